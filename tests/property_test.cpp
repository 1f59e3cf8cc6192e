// Random answers of random sizes: the matching puzzle is accepted, and one
// flipped mark is reported at the first cell whose count it changes.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "harness.h"
#include "model.h"
#include "pair_text.h"

namespace {

constexpr int MAX_SIDE = 600;
constexpr unsigned SEED = 20261220;
constexpr int RANDOM_SIZES = 24;

std::string first_difference(const Rows &want, const Rows &got)
{
	for (size_t r = 0; r < want.size(); ++r)
		for (size_t c = 0; c < want[r].size(); ++c)
			if (want[r][c] != got[r][c])
				return "Error: Wrong count on line " + std::to_string(r + 1) + ", pos " +
				       std::to_string(c + 1) + "\n";
	return "no difference";
}

void check_random_grid(std::mt19937 &rng, int rows, int cols)
{
	SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
	double density = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
	Rows answer = random_answer(rng, rows, cols, density);
	Rows digits = expected_digits(answer);
	TempDir dir;
	std::string puzzle = dir.path + "/puzzle";
	std::string marks = dir.path + "/answer";
	write_file(puzzle, puzzle_text(digits));
	write_file(marks, answer_text(answer));
	EXPECT_EQ(run_gridcheck({puzzle, marks}).out, "OK\n");

	int fr = std::uniform_int_distribution<int>(0, rows - 1)(rng);
	int fc = std::uniform_int_distribution<int>(0, cols - 1)(rng);
	char &cell = answer[static_cast<size_t>(fr)][static_cast<size_t>(fc)];
	cell = cell == 'X' ? '.' : 'X';
	write_file(marks, answer_text(answer));
	std::string expected = first_difference(digits, expected_digits(answer));
	SCOPED_TRACE("flipped line " + std::to_string(fr + 1) + ", pos " + std::to_string(fc + 1));
	EXPECT_EQ(run_gridcheck({puzzle, marks}).out, expected);
}

TEST(Property, ExtremeShapes)
{
	std::mt19937 rng(SEED);
	const int shapes[][2] = {{1, 1}, {1, 2}, {2, 1}, {1, MAX_SIDE}, {MAX_SIDE, 1},
	                         {2, 2}, {3, 3}, {MAX_SIDE, MAX_SIDE}};
	for (const auto &shape : shapes)
		check_random_grid(rng, shape[0], shape[1]);
}

TEST(Property, RandomSizes)
{
	std::mt19937 rng(SEED + 1);
	std::uniform_int_distribution<int> side(1, MAX_SIDE);
	for (int i = 0; i < RANDOM_SIZES; ++i)
		check_random_grid(rng, side(rng), side(rng));
}

} // namespace
