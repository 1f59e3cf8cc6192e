// The generator's families in process: every family at every shape of a
// table from 1 x 1 to 600 x 600, with and without --unique, made into the
// files that the program writes, each puzzle held to the strict validator
// and each answer checked by the checker. The validator's solver says how
// many answers each puzzle has; --unique decides by that solver too, so on
// small grids the answers are also counted by trying every marking.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "in_process.h"
#include "model.h"
#include "setter.h"

using namespace setter;

namespace {

struct Shape {
	int rows;
	int cols;
};

const Shape SHAPES[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2},   {3, 3},     {1, 600},   {600, 1},
                        {2, 600}, {5, 5}, {4, 7}, {8, 11}, {599, 599}, {600, 599}, {600, 600}};

const uint32_t HALF = DENSITY_SCALE / 2;

struct Made {
	std::string puzzle;
	std::string answer;
};

std::string written(bool (*write)(FILE *))
{
	char *text = nullptr;
	size_t len = 0;
	FILE *stream = open_memstream(&text, &len);
	if (stream == nullptr)
		abort();
	const bool ok = write(stream);
	fclose(stream);
	std::string result(text, len);
	free(text);
	EXPECT_TRUE(ok);
	return result;
}

Made make(const puzzle_request &request)
{
	make_puzzle(request);
	return {written(write_puzzle), written(write_answer)};
}

puzzle_request request_of(Shape shape, mark_family family, bool unique, uint64_t seed = 1, uint32_t density = HALF)
{
	return {shape.rows, shape.cols, seed, density, family, unique};
}

bool is_singular(Shape shape)
{
	return shape.rows % 3 == 2 || shape.cols % 3 == 2;
}

std::string name_of(const puzzle_request &request)
{
	return std::string(family_name(request.family)) + " " + std::to_string(request.rows) + "x" +
	       std::to_string(request.cols) + (request.unique ? " unique" : "") + " seed " + std::to_string(request.seed);
}

// The answer's rows, one string a row.
std::vector<std::string> rows_of(const std::string &answer)
{
	std::vector<std::string> rows;
	size_t at = 0;
	for (size_t end = answer.find('\n'); end != std::string::npos; at = end + 1, end = answer.find('\n', at))
		rows.push_back(answer.substr(at, end - at));
	return rows;
}

double marked_share(const std::string &answer)
{
	size_t marks = 0;
	size_t cells = 0;
	for (char ch : answer)
		if (ch != '\n') {
			marks += ch == 'X';
			++cells;
		}
	return static_cast<double>(marks) / static_cast<double>(cells);
}

// Grids that every marking of can be tried on.
constexpr int BRUTE_FORCE_CELLS = 16;

// A puzzle's digits, read back from its file.
Rows digits_of(const std::string &puzzle)
{
	std::istringstream in(puzzle);
	int rows = 0;
	int cols = 0;
	in >> rows >> cols;
	Rows digits(static_cast<size_t>(rows));
	for (std::string &row : digits)
		in >> row;
	return digits;
}

// The answers of a small puzzle, counted up to two by trying every marking
// of its grid, a way that shares nothing with the solver.
int answers_by_brute_force(const std::string &puzzle)
{
	return answers_of(digits_of(puzzle), 2);
}

bool is_small(Shape shape)
{
	return shape.rows * shape.cols <= BRUTE_FORCE_CELLS;
}

class Family : public testing::TestWithParam<mark_family> {};

// Every puzzle passes the strict validator with the right count of answers,
// and every answer the checker; a family that makes many answers is refused
// where it cannot make them, as the command line refuses it.
TEST_P(Family, EveryShapeIsValidAndAnswered)
{
	const mark_family family = GetParam();
	for (const Shape &shape : SHAPES)
		for (bool unique : {false, true}) {
			const bool fits = family != FAMILY_AMBIGUOUS || is_singular(shape);
			ASSERT_EQ(family_fits_shape(family, shape.rows, shape.cols), fits);
			if (!fits || (unique && family == FAMILY_AMBIGUOUS))
				continue;
			const puzzle_request request = request_of(shape, family, unique);
			const Made made = make(request);
			const Validation validation = validate_input_in_process(made.puzzle);
			ASSERT_EQ(validation.verdict, "OK") << name_of(request);
			const std::string &note = validation.note;
			ASSERT_EQ(check_pair_in_process(made.puzzle, made.answer), "OK") << name_of(request);
			if (unique || !is_singular(shape)) {
				EXPECT_EQ(note, "The puzzle has exactly one answer") << name_of(request);
			}
			if (family == FAMILY_AMBIGUOUS) {
				EXPECT_EQ(note, "The puzzle has more than one answer") << name_of(request);
			}
			EXPECT_EQ(rows_of(made.answer).size(), static_cast<size_t>(shape.rows));
		}
}

// The same request gives the same files, and --unique leaves a puzzle that
// has one answer already as it is: it mends only what it must.
TEST_P(Family, SameRequestSameFiles)
{
	const mark_family family = GetParam();
	for (const Shape &shape : SHAPES) {
		if (!family_fits_shape(family, shape.rows, shape.cols))
			continue;
		const puzzle_request request = request_of(shape, family, false, 7);
		const Made first = make(request);
		const Made again = make(request);
		ASSERT_EQ(first.puzzle, again.puzzle) << name_of(request);
		ASSERT_EQ(first.answer, again.answer) << name_of(request);
		const Validation validation = validate_input_in_process(first.puzzle);
		ASSERT_EQ(validation.verdict, "OK");
		const std::string &note = validation.note;
		if (family == FAMILY_AMBIGUOUS || note != "The puzzle has exactly one answer")
			continue;
		const Made unique = make(request_of(shape, family, true, 7));
		EXPECT_EQ(unique.puzzle, first.puzzle) << name_of(request);
		EXPECT_EQ(unique.answer, first.answer) << name_of(request);
	}
}

std::string family_param_name(const testing::TestParamInfo<mark_family> &param)
{
	std::string name = family_name(param.param);
	for (char &ch : name)
		if (ch == '-')
			ch = '_';
	return name;
}

INSTANTIATE_TEST_SUITE_P(Generator, Family,
                         testing::Values(FAMILY_RANDOM, FAMILY_BLANK, FAMILY_MARKED, FAMILY_ROW_STRIPES,
                                         FAMILY_COLUMN_STRIPES, FAMILY_CHECKERBOARD, FAMILY_CLUSTERS,
                                         FAMILY_AMBIGUOUS),
                         family_param_name);

// Where a side leaves 2 when divided by 3, random marks often leave many
// answers: --unique must leave exactly one for every seed, also where both
// sides are singular and the mending of one side alone would not do.
TEST(Generator, UniqueOnEverySingularShape)
{
	const Shape singular[] = {{1, 2}, {2, 1}, {2, 2}, {1, 5}, {2, 3}, {3, 5}, {2, 5},
	                          {5, 2}, {5, 5}, {5, 8}, {8, 8}, {8, 4}, {11, 11}};
	int mended = 0;
	for (const Shape &shape : singular)
		for (uint64_t seed = 0; seed < 200; ++seed)
			for (uint32_t density : {HALF, DENSITY_SCALE / 4}) {
				const puzzle_request plain = request_of(shape, FAMILY_RANDOM, false, seed, density);
				const puzzle_request request = request_of(shape, FAMILY_RANDOM, true, seed, density);
				const Validation plain_note_validation = validate_input_in_process(make(plain).puzzle);
				ASSERT_EQ(plain_note_validation.verdict, "OK");
				const std::string &plain_note = plain_note_validation.note;
				const Made made = make(request);
				const Validation validation = validate_input_in_process(made.puzzle);
				ASSERT_EQ(validation.verdict, "OK") << name_of(request);
				const std::string &note = validation.note;
				ASSERT_EQ(note, "The puzzle has exactly one answer") << name_of(request);
				ASSERT_EQ(check_pair_in_process(made.puzzle, made.answer), "OK") << name_of(request);
				if (is_small(shape) && seed < 20) {
					ASSERT_EQ(answers_by_brute_force(made.puzzle), 1) << name_of(request);
				}
				mended += plain_note != note;
			}
	// The table is only a test of the mending if the mending was needed.
	EXPECT_GT(mended, 1000);
}

TEST(Generator, DensityIsTheShareMarked)
{
	const Shape large = {600, 600};
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_RANDOM, false, 3, 0)).answer), 0.0);
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_RANDOM, false, 3, DENSITY_SCALE)).answer), 1.0);
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_CLUSTERS, false, 3, 0)).answer), 0.0);
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_CLUSTERS, false, 3, DENSITY_SCALE)).answer), 1.0);
	for (uint32_t density : {DENSITY_SCALE / 10, 3 * (DENSITY_SCALE / 10), 9 * (DENSITY_SCALE / 10)}) {
		const double wanted = static_cast<double>(density) / DENSITY_SCALE;
		const double random = marked_share(make(request_of(large, FAMILY_RANDOM, false, 3, density)).answer);
		EXPECT_NEAR(random, wanted, 0.005) << density;
		// Blots are laid until their share is reached, and the last may
		// overshoot it by a blot of radius 600 / 8, under 5 % of the grid.
		const double clusters = marked_share(make(request_of(large, FAMILY_CLUSTERS, false, 3, density)).answer);
		EXPECT_GE(clusters, wanted) << density;
		EXPECT_LT(clusters, wanted + 0.05) << density;
	}
}

TEST(Generator, FamiliesLookAsNamed)
{
	const Shape large = {600, 600};
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_BLANK, false)).answer), 0.0);
	EXPECT_EQ(marked_share(make(request_of(large, FAMILY_MARKED, false)).answer), 1.0);
	for (uint64_t seed = 0; seed < 8; ++seed) {
		const std::string stripes = make(request_of(large, FAMILY_ROW_STRIPES, false, seed)).answer;
		for (const std::string &row : rows_of(stripes))
			ASSERT_EQ(row.find_first_not_of(row[0]), std::string::npos) << "a row of row stripes is not one mark";
		EXPECT_NEAR(marked_share(stripes), 0.5, 0.01);
		const std::vector<std::string> cols =
		    rows_of(make(request_of(large, FAMILY_COLUMN_STRIPES, false, seed)).answer);
		for (const std::string &row : cols)
			ASSERT_EQ(row, cols[0]) << "the rows of column stripes differ";
		EXPECT_NEAR(marked_share(make(request_of(large, FAMILY_CHECKERBOARD, false, seed)).answer), 0.5, 0.01);
	}
	// A checkerboard's squares: a cell's mark is its neighbour's across a
	// square's edge, negated, and every cell has a neighbour of each kind.
	const std::vector<std::string> board = rows_of(make(request_of(large, FAMILY_CHECKERBOARD, false, 5)).answer);
	int changes_across = 0;
	int changes_down = 0;
	for (size_t r = 0; r + 1 < board.size(); ++r)
		for (size_t c = 0; c + 1 < board[r].size(); ++c) {
			changes_across += board[r][c] != board[r][c + 1];
			changes_down += board[r][c] != board[r + 1][c];
			ASSERT_EQ(board[r][c] == board[r][c + 1], board[r + 1][c] == board[r + 1][c + 1]);
		}
	EXPECT_GT(changes_across, 599 * 599 / 3 - 600);
	EXPECT_GT(changes_down, 599 * 599 / 3 - 600);
}

TEST(Generator, SeedsMakeDifferentPuzzles)
{
	// 20 leaves 2 when divided by 3, as the family of many answers asks.
	const Shape shape = {20, 20};
	for (mark_family family : {FAMILY_RANDOM, FAMILY_CLUSTERS, FAMILY_AMBIGUOUS, FAMILY_CHECKERBOARD}) {
		const std::string first = make(request_of(shape, family, false, 1)).puzzle;
		bool differs = false;
		for (uint64_t seed : {uint64_t{2}, uint64_t{3}, uint64_t{1} << 32 | 1})
			differs = differs || first != make(request_of(shape, family, false, seed)).puzzle;
		EXPECT_TRUE(differs) << family_name(family);
		EXPECT_NE(first, make(request_of(shape, family, false, uint64_t{1} << 32 | 1)).puzzle) << family_name(family);
	}
}

// The family of many answers has more than one, along either side.
TEST(Generator, AmbiguousHasManyAnswersOnEitherSide)
{
	for (Shape shape : {Shape{5, 6}, Shape{6, 5}, Shape{2, 2}, Shape{1, 2}, Shape{2, 5}, Shape{5, 3},
	                    Shape{599, 600}, Shape{600, 599}})
		for (uint64_t seed = 0; seed < 20; ++seed) {
			const Made made = make(request_of(shape, FAMILY_AMBIGUOUS, false, seed));
			const Validation validation = validate_input_in_process(made.puzzle);
			ASSERT_EQ(validation.verdict, "OK");
			const std::string &note = validation.note;
			ASSERT_EQ(note, "The puzzle has more than one answer") << shape.rows << "x" << shape.cols << " " << seed;
			if (is_small(shape)) {
				EXPECT_EQ(answers_by_brute_force(made.puzzle), 2) << shape.rows << "x" << shape.cols << " " << seed;
			}
		}
}

TEST(Generator, FamilyNames)
{
	std::string all = family_names();
	for (int f = 0; f < FAMILY_COUNT; ++f) {
		mark_family found = FAMILY_COUNT;
		ASSERT_TRUE(family_named(family_name(static_cast<mark_family>(f)), &found));
		EXPECT_EQ(found, f);
		EXPECT_NE(all.find(family_name(static_cast<mark_family>(f))), std::string::npos);
	}
	mark_family found = FAMILY_COUNT;
	EXPECT_FALSE(family_named("Random", &found));
	EXPECT_FALSE(family_named("", &found));
}

} // namespace
