// The count check in process, against the tests' own rule: every answer of the
// small shapes where clipping and the unclipped inner columns meet.
#include <string>

#include <gtest/gtest.h>

#include "gridcheck.h"
#include "in_process.h"
#include "model.h"

namespace {

Rows answer_from_bits(int rows, int cols, unsigned bits)
{
	Rows answer(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
	for (int i = 0; i < rows * cols; ++i)
		if (bits & (1u << i))
			answer[static_cast<size_t>(i / cols)][static_cast<size_t>(i % cols)] = 'X';
	return answer;
}

const int SMALL_SHAPES[][2] = {{1, 1}, {1, 4}, {4, 1}, {2, 2}, {2, 5}, {3, 4}, {4, 3}};

template <typename Visit> void for_every_small_answer(Visit visit)
{
	for (const auto &shape : SMALL_SHAPES)
		for (unsigned bits = 0; bits < (1u << (shape[0] * shape[1])); ++bits)
			visit(answer_from_bits(shape[0], shape[1], bits), bits);
}

TEST(CountCheck, EveryBlockOfSmallShapesIsCounted)
{
	for_every_small_answer([](const Rows &answer, unsigned bits) {
		Rows digits = expected_digits(answer);
		load_grids(answer, digits);
		for (int r = 0; r < row_count; ++r)
			for (int c = 0; c < col_count; ++c)
				ASSERT_EQ(mark_count_digit(r, c), digits[static_cast<size_t>(r)][static_cast<size_t>(c)])
				    << row_count << "x" << col_count << " answer " << bits << " at " << r << "," << c;
	});
}

TEST(CountCheck, EveryAnswerOfSmallShapesIsAccepted)
{
	for_every_small_answer([](const Rows &answer, unsigned bits) {
		load_grids(answer, expected_digits(answer));
		ASSERT_EQ(check_counts_in_process(), "OK") << row_count << "x" << col_count << " answer " << bits;
	});
}

// A wrong digit anywhere, even in the unclipped inner columns, ends the run
// with that very cell named.
TEST(CountCheck, AnyWrongDigitIsTheOneNamed)
{
	Rows answer = {"X..X.", ".XX..", "..X.X"};
	Rows digits = expected_digits(answer);
	for (size_t r = 0; r < answer.size(); ++r)
		for (size_t c = 0; c < answer[0].size(); ++c) {
			Rows wrong = digits;
			++wrong[r][c];
			load_grids(answer, wrong);
			EXPECT_EQ(check_counts_in_process(), "Error: Wrong count on line " + std::to_string(r + 1) + ", pos " +
			                                         std::to_string(c + 1));
		}
}

} // namespace
