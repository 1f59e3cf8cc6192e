// The solver in process: against a count of the answers by trying them all on
// every shape of up to twelve cells, against a count row by row on narrow
// grids, and on large grids whose answers or faults are known by how they are
// made. Where a puzzle has no answer, the digit the solver names is changed
// as it says and the puzzle is counted again: on the small shapes the first
// such digit in reading order is known from every answer, on the narrow ones
// every puzzle one digit away from an answer must be named and a puzzle
// named by none must have no one digit that repairs it, and on the large
// ones the answer the solver finds to the repaired puzzle is recounted.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "setter.h"
#include "model.h"

using namespace setter;

namespace {

constexpr unsigned SEED = 20260314;

struct Shape {
	int rows;
	int cols;
};

std::string shape_name(const testing::TestParamInfo<Shape> &param)
{
	return std::to_string(param.param.rows) + "x" + std::to_string(param.param.cols);
}

const char *verdict_text(answer_count answers)
{
	switch (answers) {
	case NO_ANSWER:
		return "no answer";
	case ONE_ANSWER:
		return "one answer";
	case MANY_ANSWERS:
		break;
	}
	return "many answers";
}

answer_count verdict_of(int answers)
{
	return answers == 0 ? NO_ANSWER : answers == 1 ? ONE_ANSWER : MANY_ANSWERS;
}

size_t at(int i)
{
	return static_cast<size_t>(i);
}

int height(const Rows &grid)
{
	return static_cast<int>(grid.size());
}

int width(const Rows &grid)
{
	return static_cast<int>(grid[0].size());
}

std::string grid_text(const Rows &grid)
{
	std::string text = std::to_string(height(grid)) + "x" + std::to_string(width(grid));
	if (grid.size() * grid[0].size() > 64)
		return text;
	for (const std::string &row : grid)
		text += " " + row;
	return text;
}

// The unused cells of mark_grid hold a character that is neither mark, so
// that a solver that leaves no answer behind is seen.
constexpr int32_t NOT_A_MARK = '?';

void load_puzzle(const Rows &digits)
{
	row_count = height(digits);
	col_count = width(digits);
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c) {
			count_grid[r][c] = digits[at(r)][at(c)];
			mark_grid[r][c] = NOT_A_MARK;
		}
}

Rows solved_marks()
{
	Rows marks(at(row_count), std::string(at(col_count), ' '));
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			marks[at(r)][at(c)] = static_cast<char>(mark_grid[r][c]);
	return marks;
}

// Whether count_grid still holds the digits: the solver tries changed digits
// in it, and must put every one back.
bool digits_kept(const Rows &digits)
{
	for (int r = 0; r < height(digits); ++r)
		for (int c = 0; c < width(digits); ++c)
			if (count_grid[r][c] != digits[at(r)][at(c)])
				return false;
	return true;
}

Rows answer_from_bits(int rows, int cols, uint32_t bits)
{
	Rows answer(at(rows), std::string(at(cols), '.'));
	for (int i = 0; i < rows * cols; ++i)
		if (bits & (uint32_t{1} << i))
			answer[at(i / cols)][at(i % cols)] = 'X';
	return answer;
}

std::string flatten(const Rows &grid)
{
	std::string flat;
	for (const std::string &row : grid)
		flat += row;
	return flat;
}

Rows unflatten(int rows, int cols, const std::string &flat)
{
	Rows grid;
	for (int r = 0; r < rows; ++r)
		grid.push_back(flat.substr(at(r * cols), at(cols)));
	return grid;
}

// A digit to change and what it becomes, as the solver names it.
struct Repair {
	int row;
	int col;
	int digit;
};

const Repair NO_REPAIR{-1, -1, -1};

bool operator==(const Repair &a, const Repair &b)
{
	return a.row == b.row && a.col == b.col && a.digit == b.digit;
}

bool operator!=(const Repair &a, const Repair &b)
{
	return !(a == b);
}

// Reading order, and the least digit at one place.
bool comes_before(const Repair &a, const Repair &b)
{
	if (a.row != b.row)
		return a.row < b.row;
	return a.col != b.col ? a.col < b.col : a.digit < b.digit;
}

std::string repair_text(const Repair &repair)
{
	if (repair == NO_REPAIR)
		return "no digit";
	return "(" + std::to_string(repair.row) + ", " + std::to_string(repair.col) + ") as " +
	       std::to_string(repair.digit);
}

Repair repair_of(const solve_result &got)
{
	return {got.row, got.col, got.digit};
}

Rows repaired(const Rows &digits, const Repair &repair)
{
	Rows changed = digits;
	changed[at(repair.row)][at(repair.col)] = static_cast<char>('0' + repair.digit);
	return changed;
}

// What a test of changed digits found, for its report: how many puzzles it
// tried, how many of them have no answer, and how many of those the solver
// named a repairing digit for.
struct Tally {
	long tried = 0;
	long without_answer = 0;
	long named = 0;
};

void report(const std::string &what, const Tally &tally)
{
	printf("[ tally    ] %s: %ld puzzles, %ld without an answer, %ld of them named by a repairing digit, %ld "
	       "without a place\n",
	       what.c_str(), tally.tried, tally.without_answer, tally.named, tally.without_answer - tally.named);
}

// --- Small shapes: every answer tried -------------------------------------------------

// A grid of digits 0 to 9 as a number, digit i of the flat grid times 10^i:
// twelve digits fit.
using Code = uint64_t;

Code code_of(const std::string &flat)
{
	Code code = 0;
	for (size_t i = flat.size(); i-- > 0;)
		code = code * 10 + static_cast<Code>(flat[i] - '0');
	return code;
}

// Every grid that an answer gives, with how many answers give it, counted up
// to 2; and every grid one digit away from one of those that no answer gives,
// with its first repair: the digits of a shape, all worked out from its
// answers alone.
struct ShapeTable {
	int rows = 0;
	int cols = 0;
	std::unordered_map<Code, int> answers;
	std::unordered_map<Code, Repair> first_repair;
};

ShapeTable table_of(int rows, int cols)
{
	ShapeTable table;
	table.rows = rows;
	table.cols = cols;
	std::vector<std::string> reached;
	for (uint32_t bits = 0; bits < (uint32_t{1} << (rows * cols)); ++bits) {
		const std::string flat = flatten(expected_digits(answer_from_bits(rows, cols, bits)));
		int &count = table.answers[code_of(flat)];
		if (count == 0)
			reached.push_back(flat);
		count = std::min(2, count + 1);
	}
	for (const std::string &flat : reached)
		for (size_t i = 0; i < flat.size(); ++i)
			for (char digit = '0'; digit <= '9'; ++digit) {
				std::string near = flat;
				near[i] = digit;
				const Code code = code_of(near);
				if (digit == flat[i] || table.answers.count(code) > 0)
					continue;
				const Repair back{static_cast<int>(i) / cols, static_cast<int>(i) % cols, flat[i] - '0'};
				auto found = table.first_repair.find(code);
				if (found == table.first_repair.end())
					table.first_repair.emplace(code, back);
				else if (comes_before(back, found->second))
					found->second = back;
			}
	return table;
}

int answers_in(const ShapeTable &table, const std::string &flat)
{
	auto found = table.answers.find(code_of(flat));
	return found == table.answers.end() ? 0 : found->second;
}

Repair first_repair_in(const ShapeTable &table, const std::string &flat)
{
	auto found = table.first_repair.find(code_of(flat));
	return found == table.first_repair.end() ? NO_REPAIR : found->second;
}

// Where the solver has found more than one answer, the second answer it
// leaves must differ from the first and fit the digits too.
testing::AssertionResult other_answer_differs(const Rows &digits)
{
	const Rows first = solved_marks();
	if (solve_puzzle(ANOTHER_ANSWER).answers != MANY_ANSWERS)
		return testing::AssertionFailure() << grid_text(digits) << ": no second answer found";
	const Rows second = solved_marks();
	if (second == first || expected_digits(second) != digits)
		return testing::AssertionFailure() << grid_text(digits) << ": the second answer, " << grid_text(second)
		                                   << ", is the first or gives other digits";
	return testing::AssertionSuccess();
}

// Solves the digits and holds the verdict, the repair and the answer left
// behind to the shape's table.
testing::AssertionResult solved_like(const ShapeTable &table, const std::string &flat, Tally &tally)
{
	const Rows digits = unflatten(table.rows, table.cols, flat);
	load_puzzle(digits);
	const solve_result got = solve_puzzle();
	const int answers = answers_in(table, flat);
	const Repair want = answers == 0 ? first_repair_in(table, flat) : NO_REPAIR;
	++tally.tried;
	tally.without_answer += answers == 0;
	tally.named += answers == 0 && got.row >= 0;
	if (got.answers != verdict_of(answers) || repair_of(got) != want)
		return testing::AssertionFailure() << grid_text(digits) << ": " << verdict_text(verdict_of(answers))
		                                   << ", repaired by " << repair_text(want) << ", but the solver says "
		                                   << verdict_text(got.answers) << ", repaired by "
		                                   << repair_text(repair_of(got));
	if (!digits_kept(digits))
		return testing::AssertionFailure() << grid_text(digits) << ": the solver left other digits behind";
	if (answers > 0 && expected_digits(solved_marks()) != digits)
		return testing::AssertionFailure() << grid_text(digits) << ": the answer left behind, "
		                                   << grid_text(solved_marks()) << ", gives other digits";
	if (answers > 1)
		return other_answer_differs(digits);
	return testing::AssertionSuccess();
}

std::vector<Shape> shapes_up_to_12_cells()
{
	std::vector<Shape> shapes;
	for (int rows = 1; rows <= 12; ++rows)
		for (int cols = 1; rows * cols <= 12; ++cols)
			shapes.push_back({rows, cols});
	return shapes;
}

class SmallShape : public testing::TestWithParam<Shape> {
protected:
	ShapeTable table = table_of(GetParam().rows, GetParam().cols);
	std::string name = shape_name({GetParam(), 0});
};

TEST_P(SmallShape, EveryGridThatAnAnswerGivesIsSolved)
{
	Tally tally;
	for (uint32_t bits = 0; bits < (uint32_t{1} << (table.rows * table.cols)); ++bits)
		ASSERT_TRUE(solved_like(table, flatten(expected_digits(answer_from_bits(table.rows, table.cols, bits))),
		                        tally));
	EXPECT_EQ(tally.without_answer, 0);
}

// Every digit of every grid that an answer gives, changed to every other
// digit, those above their block's size included: each of these has a repair,
// the digit changed back at least, and the first one must be named.
TEST_P(SmallShape, EveryDigitOfEveryAnswerChangedToEveryOther)
{
	Tally tally;
	for (const auto &entry : table.answers) {
		std::string flat(at(table.rows * table.cols), '0');
		Code code = entry.first;
		for (char &digit : flat) {
			digit = static_cast<char>('0' + code % 10);
			code /= 10;
		}
		for (size_t i = 0; i < flat.size(); ++i)
			for (char digit = '0'; digit <= '9'; ++digit) {
				if (digit == flat[i])
					continue;
				std::string near = flat;
				near[i] = digit;
				ASSERT_TRUE(solved_like(table, near, tally));
			}
	}
	EXPECT_GT(tally.without_answer, 0);
	EXPECT_EQ(tally.named, tally.without_answer) << "a puzzle one digit away from an answer was not named";
	report(name + ", one digit of an answer's changed", tally);
}

// Shapes with at most this many digit grids, each digit from 0 to its block's
// size, have them all tried; the others a random sample of that many. Most
// are many digits away from any answer, and must be named by none.
constexpr int64_t EXHAUSTIVE_GRIDS = 2400000;
constexpr int SAMPLED_GRIDS = 50000;

TEST_P(SmallShape, EveryDigitGridOrASampleIsJudged)
{
	const int rows = table.rows;
	const int cols = table.cols;
	std::vector<int> radix;
	int64_t grids = 1;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			radix.push_back(block_cells(rows, cols, r, c) + 1);
			grids *= radix.back();
		}
	std::string flat(radix.size(), '0');
	Tally tally;
	if (grids <= EXHAUSTIVE_GRIDS) {
		for (int64_t g = 0; g < grids; ++g) {
			int64_t rest = g;
			for (size_t i = 0; i < radix.size(); ++i) {
				flat[i] = static_cast<char>('0' + rest % radix[i]);
				rest /= radix[i];
			}
			ASSERT_TRUE(solved_like(table, flat, tally));
		}
	} else {
		std::mt19937 rng(SEED + static_cast<unsigned>(rows * 100 + cols));
		for (int g = 0; g < SAMPLED_GRIDS; ++g) {
			for (size_t i = 0; i < radix.size(); ++i)
				flat[i] = static_cast<char>('0' + std::uniform_int_distribution<int>(0, radix[i] - 1)(rng));
			ASSERT_TRUE(solved_like(table, flat, tally));
		}
	}
	report(name + ", every grid of digits within their blocks" + (grids > EXHAUSTIVE_GRIDS ? " (sampled)" : ""),
	       tally);
}

INSTANTIATE_TEST_SUITE_P(UpTo12Cells, SmallShape, testing::ValuesIn(shapes_up_to_12_cells()), shape_name);

// --- Narrow grids: counted row by row ---------------------------------------------------

// Counts the answers of a grid at most NARROW_COLS wide, up to 2, row by row:
// a state is the marks of the last two rows, and a row's digits are checked
// once the row below it is chosen.
constexpr int NARROW_COLS = 6;

int answers_row_by_row(const Rows &digits)
{
	const int rows = height(digits);
	const int cols = width(digits);
	const uint32_t choices = uint32_t{1} << cols;
	std::vector<std::vector<int>> triple(choices, std::vector<int>(at(cols)));
	for (uint32_t bits = 0; bits < choices; ++bits)
		for (int c = 0; c < cols; ++c)
			for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, cols - 1); ++cc)
				triple[bits][at(c)] += (bits >> cc) & 1 ? 1 : 0;
	std::vector<int> now(choices * choices, 0);
	for (uint32_t row0 = 0; row0 < choices; ++row0)
		now[row0 * choices] = 1;  // the row above the grid has no marks
	for (int r = 0; r < rows; ++r) {
		std::vector<int> next(choices * choices, 0);
		const uint32_t below_choices = r == rows - 1 ? 1 : choices;
		for (uint32_t state = 0; state < choices * choices; ++state) {
			if (now[state] == 0)
				continue;
			const uint32_t current = state / choices;
			const uint32_t above = state % choices;
			for (uint32_t below = 0; below < below_choices; ++below) {
				bool fits = true;
				for (int c = 0; c < cols && fits; ++c)
					fits = triple[above][at(c)] + triple[current][at(c)] + triple[below][at(c)] ==
					       digits[at(r)][at(c)] - '0';
				if (fits) {
					int &count = next[below * choices + current];
					count = std::min(2, count + now[state]);
				}
			}
		}
		now = next;
	}
	int total = 0;
	for (int count : now)
		total = std::min(2, total + count);
	return total;
}

int answers_of_narrow(const Rows &digits)
{
	return width(digits) <= NARROW_COLS ? answers_row_by_row(digits) : answers_row_by_row(transposed(digits));
}

// Whether any one digit of a puzzle changed gives it an answer, by counting
// every such puzzle.
bool one_digit_repairs(const Rows &digits)
{
	for (int r = 0; r < height(digits); ++r)
		for (int c = 0; c < width(digits); ++c)
			for (int digit = 0; digit <= 9; ++digit)
				if (digit != digits[at(r)][at(c)] - '0' && answers_of_narrow(repaired(digits, {r, c, digit})) > 0)
					return true;
	return false;
}

// Solves a narrow puzzle and holds it to the count row by row: where it has
// no answer, the digit named must give it one once changed, and a puzzle
// named by none must have no such digit, which is looked for only where
// search_every_digit says.
testing::AssertionResult judged_like_narrow(const Rows &digits, bool search_every_digit, Tally &tally)
{
	const int answers = answers_of_narrow(digits);
	load_puzzle(digits);
	const solve_result got = solve_puzzle();
	const Repair repair = repair_of(got);
	++tally.tried;
	tally.without_answer += answers == 0;
	tally.named += answers == 0 && repair != NO_REPAIR;
	if (got.answers != verdict_of(answers))
		return testing::AssertionFailure() << grid_text(digits) << ": " << verdict_text(verdict_of(answers))
		                                   << ", but the solver says " << verdict_text(got.answers);
	if (!digits_kept(digits))
		return testing::AssertionFailure() << grid_text(digits) << ": the solver left other digits behind";
	if (answers > 0) {
		if (expected_digits(solved_marks()) != digits)
			return testing::AssertionFailure() << grid_text(digits) << ": the answer left behind gives other digits";
		if (repair != NO_REPAIR)
			return testing::AssertionFailure() << grid_text(digits) << ": a repair named where none is needed";
		return answers > 1 ? other_answer_differs(digits) : testing::AssertionSuccess();
	}
	if (repair != NO_REPAIR) {
		if (repair.digit < 0 || repair.digit > 9 || repair.digit == digits[at(repair.row)][at(repair.col)] - '0' ||
		    answers_of_narrow(repaired(digits, repair)) == 0)
			return testing::AssertionFailure() << grid_text(digits) << ": " << repair_text(repair)
			                                   << " is named, but gives no answer";
		return testing::AssertionSuccess();
	}
	if (search_every_digit && one_digit_repairs(digits))
		return testing::AssertionFailure() << grid_text(digits)
		                                   << ": no digit named, but one digit changed gives an answer";
	return testing::AssertionSuccess();
}

class NarrowGrid : public testing::TestWithParam<Shape> {
protected:
	std::mt19937 rng{SEED + static_cast<unsigned>(GetParam().rows * 1000 + GetParam().cols)};
};

constexpr int ANSWERS_PER_DENSITY = 40;
constexpr int DIGITS_OFF_PER_ANSWER = 4;

TEST_P(NarrowGrid, RandomAnswersAndNearMissesAreCounted)
{
	const Shape shape = GetParam();
	std::uniform_int_distribution<int> pick_row(0, shape.rows - 1);
	std::uniform_int_distribution<int> pick_col(0, shape.cols - 1);
	std::uniform_int_distribution<int> pick_sign(0, 1);
	Tally answers;
	Tally misses;
	for (double density : {0.1, 0.3, 0.5, 0.7, 0.9})
		for (int k = 0; k < ANSWERS_PER_DENSITY; ++k) {
			const Rows digits = expected_digits(random_answer(rng, shape.rows, shape.cols, density));
			ASSERT_TRUE(judged_like_narrow(digits, false, answers));
			for (int m = 0; m < DIGITS_OFF_PER_ANSWER; ++m) {
				Rows off = digits;
				char &digit = off[at(pick_row(rng))][at(pick_col(rng))];
				const bool up = digit == '0' || (digit != '9' && pick_sign(rng) == 1);
				digit = static_cast<char>(up ? digit + 1 : digit - 1);
				ASSERT_TRUE(judged_like_narrow(off, false, misses));
			}
		}
	EXPECT_EQ(answers.without_answer, 0);
	EXPECT_EQ(misses.named, misses.without_answer) << "a puzzle one digit away from an answer was not named";
}

// Every digit of random answers' puzzles changed to every other digit: each
// such puzzle without an answer must be named, and its named digit repair it.
TEST_P(NarrowGrid, EveryDigitChangedToEveryOther)
{
	const Shape shape = GetParam();
	Tally tally;
	for (double density : {0.1, 0.5, 0.9}) {
		const Rows digits = expected_digits(random_answer(rng, shape.rows, shape.cols, density));
		for (int r = 0; r < shape.rows; ++r)
			for (int c = 0; c < shape.cols; ++c)
				for (int digit = 0; digit <= 9; ++digit) {
					if (digit == digits[at(r)][at(c)] - '0')
						continue;
					ASSERT_TRUE(judged_like_narrow(repaired(digits, {r, c, digit}), false, tally));
				}
	}
	EXPECT_GT(tally.without_answer, 0);
	EXPECT_EQ(tally.named, tally.without_answer) << "a puzzle one digit away from an answer was not named";
	report(shape_name({shape, 0}) + ", one digit of a random answer's changed", tally);
}

// Two digits changed: most such puzzles have no repair of one digit, and a
// puzzle named by none is searched for one.
constexpr int TWICE_CHANGED = 60;

TEST_P(NarrowGrid, TwoDigitsChanged)
{
	const Shape shape = GetParam();
	std::uniform_int_distribution<int> pick_row(0, shape.rows - 1);
	std::uniform_int_distribution<int> pick_col(0, shape.cols - 1);
	std::uniform_int_distribution<int> pick_digit(0, 9);
	Tally tally;
	for (int k = 0; k < TWICE_CHANGED; ++k) {
		Rows digits = expected_digits(random_answer(rng, shape.rows, shape.cols, 0.5));
		for (int change = 0; change < 2; ++change)
			digits[at(pick_row(rng))][at(pick_col(rng))] = static_cast<char>('0' + pick_digit(rng));
		ASSERT_TRUE(judged_like_narrow(digits, true, tally));
	}
	report(shape_name({shape, 0}) + ", two digits of a random answer's changed", tally);
}

// Narrow grids of every kind of shape: both sides regular, one side singular
// or the other, and both, with several periods of the null vector, up to the
// widest the count row by row takes.
const Shape NARROW_SHAPES[] = {
    {5, 5},  {5, 6},  {6, 5},  {8, 5},  {5, 8},  {6, 6},  {4, 11}, {11, 4}, {11, 5}, {5, 11}, {14, 5},
    {5, 14}, {23, 5}, {20, 2}, {2, 20}, {29, 3}, {3, 29}, {17, 6}, {6, 17}, {8, 6},  {4, 6},  {7, 6},
};

INSTANTIATE_TEST_SUITE_P(CountedByRows, NarrowGrid, testing::ValuesIn(NARROW_SHAPES), shape_name);

// --- Large grids ------------------------------------------------------------------

// A random answer's digits are solved, every kind of fault that the shape
// allows is made by hand, and digits of random answers are changed.
bool singular_side(int n)
{
	return n % 3 == 2;
}

int null_entry(int k)
{
	static const int pattern[3] = {1, -1, 0};
	return pattern[k % 3];
}

// A line of a singular side moves with the free solutions unless the null
// vector is 0 there; along a regular side every line is still.
bool still_line(int side, int k)
{
	return !singular_side(side) || null_entry(k) == 0;
}

// A random index in [0, n) for which keep holds, or -1.
template <typename Keep> int pick_index(std::mt19937 &rng, int n, Keep keep)
{
	std::vector<int> kept;
	for (int k = 0; k < n; ++k)
		if (keep(k))
			kept.push_back(k);
	if (kept.empty())
		return -1;
	return kept[at(std::uniform_int_distribution<int>(0, static_cast<int>(kept.size()) - 1)(rng))];
}

void fill_block(Rows &answer, int r0, int c0, char mark)
{
	for (int r = std::max(r0 - 1, 0); r <= std::min(r0 + 1, height(answer) - 1); ++r)
		for (int c = std::max(c0 - 1, 0); c <= std::min(c0 + 1, width(answer) - 1); ++c)
			answer[at(r)][at(c)] = mark;
}

// The digits an integer grid gives that is the answer everywhere but at one
// cell, whose value is one more (or less) than the answer's mark there.
Rows digits_with_cell_off(const Rows &answer, int r0, int c0, int offset)
{
	Rows digits = expected_digits(answer);
	for (int r = std::max(r0 - 1, 0); r <= std::min(r0 + 1, height(answer) - 1); ++r)
		for (int c = std::max(c0 - 1, 0); c <= std::min(c0 + 1, width(answer) - 1); ++c)
			digits[at(r)][at(c)] = static_cast<char>(digits[at(r)][at(c)] + offset);
	return digits;
}

struct Fault {
	const char *kind;
	Rows digits;
	bool one_digit;  // whether one digit was changed, so that changing it back repairs the puzzle
};

// A cell that no free solution moves, given a value 2 or -1: a mark with its
// block otherwise empty, or a gap in a block otherwise full, counted once
// more or once less, so that every digit stays within 0..9.
bool add_fixed_cell_faults(std::mt19937 &rng, const Rows &answer, std::vector<Fault> &faults)
{
	const int rows = height(answer);
	const int cols = width(answer);
	const int r0 = pick_index(rng, rows, [&](int r) { return still_line(rows, r); });
	const int c0 = pick_index(rng, cols, [&](int c) { return still_line(cols, c); });
	if (r0 < 0 || c0 < 0)
		return false;
	Rows two = answer;
	fill_block(two, r0, c0, '.');
	two[at(r0)][at(c0)] = 'X';
	faults.push_back({"a fixed cell of value 2", digits_with_cell_off(two, r0, c0, 1), false});
	Rows minus_one = answer;
	fill_block(minus_one, r0, c0, 'X');
	minus_one[at(r0)][at(c0)] = '.';
	faults.push_back({"a fixed cell of value -1", digits_with_cell_off(minus_one, r0, c0, -1), false});
	return true;
}

// One digit one off where the null vector of a singular side is not 0 breaks
// that line's weighted sum, and that line's alone when it lies along a still
// line of the other side.
bool add_line_sum_fault(std::mt19937 &rng, const Rows &answer, bool down, std::vector<Fault> &faults)
{
	const int along = down ? height(answer) : width(answer);
	const int across = down ? width(answer) : height(answer);
	if (!singular_side(along))
		return false;
	const int line = pick_index(rng, across, [&](int k) { return down || still_line(across, k); });
	const int cell = pick_index(rng, along, [&](int k) { return null_entry(k) != 0; });
	if (line < 0)
		return false;
	Rows digits = expected_digits(answer);
	char &digit = down ? digits[at(cell)][at(line)] : digits[at(line)][at(cell)];
	digit = static_cast<char>(digit == '9' ? '8' : digit + 1);
	faults.push_back({down ? "a column's sum" : "a row's sum", digits, true});
	return true;
}

// A line along a singular side that only its own free value moves, holding a
// 2 where the null vector is 1 and a 1 just after it, where it is -1: the
// first asks the free value to be -1 or -2, the second 0 or 1. The grid has
// integer solutions and no fixed cell is wrong.
bool add_stuck_line_fault(std::mt19937 &rng, const Rows &answer, bool down, std::vector<Fault> &faults)
{
	const int along = down ? height(answer) : width(answer);
	const int across = down ? width(answer) : height(answer);
	if (!singular_side(along))
		return false;
	const int line = pick_index(rng, across, [&](int k) { return still_line(across, k); });
	const int cell = pick_index(rng, along - 1, [&](int k) { return null_entry(k) == 1; });
	if (line < 0)
		return false;
	Rows stuck = answer;
	const int r0 = down ? cell : line;
	const int c0 = down ? line : cell;
	fill_block(stuck, r0, c0, '.');
	stuck[at(r0)][at(c0)] = 'X';
	stuck[at(down ? r0 + 1 : r0)][at(down ? c0 : c0 + 1)] = 'X';
	faults.push_back({down ? "a stuck column" : "a stuck row", digits_with_cell_off(stuck, r0, c0, 1), false});
	return true;
}

std::vector<Fault> every_fault(std::mt19937 &rng, const Rows &answer)
{
	std::vector<Fault> faults;
	add_fixed_cell_faults(rng, answer, faults);
	for (bool down : {true, false}) {
		add_line_sum_fault(rng, answer, down, faults);
		add_stuck_line_fault(rng, answer, down, faults);
	}
	return faults;
}

testing::AssertionResult solves_answer(const Rows &answer)
{
	const Rows digits = expected_digits(answer);
	load_puzzle(digits);
	const solve_result got = solve_puzzle();
	if (got.answers == NO_ANSWER || got.row != -1)
		return testing::AssertionFailure() << grid_text(digits) << ": the solver finds no answer";
	const Rows marks = solved_marks();
	if (expected_digits(marks) != digits)
		return testing::AssertionFailure() << grid_text(digits) << ": the answer left behind gives other digits";
	if (got.answers == ONE_ANSWER && marks != answer)
		return testing::AssertionFailure() << grid_text(digits)
		                                   << ": one answer, says the solver, but there are two";
	return testing::AssertionSuccess();
}

// A puzzle without an answer, on a grid too large to count: a digit that the
// solver names must give the solver an answer once changed, which is then
// recounted here; with must_name, one must be named.
testing::AssertionResult repaired_as_named(const Rows &digits, const char *kind, bool must_name, Tally &tally)
{
	load_puzzle(digits);
	const solve_result got = solve_puzzle();
	const Repair repair = repair_of(got);
	++tally.tried;
	if (got.answers != NO_ANSWER) {
		if (expected_digits(solved_marks()) != digits)
			return testing::AssertionFailure() << grid_text(digits) << " with " << kind
			                                   << ": the answer left behind gives other digits";
		return testing::AssertionSuccess();
	}
	++tally.without_answer;
	if (!digits_kept(digits))
		return testing::AssertionFailure() << grid_text(digits) << ": the solver left other digits behind";
	if (repair == NO_REPAIR)
		return must_name ? testing::AssertionFailure() << grid_text(digits) << " with " << kind
		                                               << ": no digit named, but one changed back repairs it"
		                 : testing::AssertionSuccess();
	++tally.named;
	const Rows changed = repaired(digits, repair);
	load_puzzle(changed);
	if (repair.digit == digits[at(repair.row)][at(repair.col)] - '0' || solve_puzzle().answers == NO_ANSWER ||
	    expected_digits(solved_marks()) != changed)
		return testing::AssertionFailure() << grid_text(digits) << " with " << kind << ": " << repair_text(repair)
		                                   << " is named, but gives no answer";
	return testing::AssertionSuccess();
}

class LargeGrid : public testing::TestWithParam<Shape> {
protected:
	std::mt19937 rng{SEED + static_cast<unsigned>(GetParam().rows * 1000 + GetParam().cols)};
};

TEST_P(LargeGrid, RandomAnswersAreFound)
{
	for (double density : {0.05, 0.5, 0.95})
		EXPECT_TRUE(solves_answer(random_answer(rng, GetParam().rows, GetParam().cols, density)));
}

TEST_P(LargeGrid, MadeFaultsAreRepairedOrLeftUnnamed)
{
	const std::vector<Fault> faults = every_fault(rng, random_answer(rng, GetParam().rows, GetParam().cols, 0.5));
	ASSERT_FALSE(faults.empty());
	Tally tally;
	for (const Fault &fault : faults)
		EXPECT_TRUE(repaired_as_named(fault.digits, fault.kind, fault.one_digit, tally));
	EXPECT_EQ(tally.without_answer, tally.tried) << "a made fault leaves an answer";
}

// Digits of answers of every density, blank and full grids among them,
// changed one at a time to a random other digit.
constexpr int CHANGES_PER_DENSITY = 4;

TEST_P(LargeGrid, OneDigitChangedIsRepaired)
{
	const int rows = GetParam().rows;
	const int cols = GetParam().cols;
	std::uniform_int_distribution<int> pick_row(0, rows - 1);
	std::uniform_int_distribution<int> pick_col(0, cols - 1);
	std::uniform_int_distribution<int> pick_step(1, 9);
	Tally tally;
	for (double density : {0.0, 0.05, 0.5, 0.95, 1.0}) {
		const Rows digits = expected_digits(random_answer(rng, rows, cols, density));
		for (int k = 0; k < CHANGES_PER_DENSITY; ++k) {
			Rows changed = digits;
			char &digit = changed[at(pick_row(rng))][at(pick_col(rng))];
			digit = static_cast<char>('0' + (digit - '0' + pick_step(rng)) % 10);
			ASSERT_TRUE(repaired_as_named(changed, "one digit changed", true, tally));
		}
	}
	report(shape_name({GetParam(), 0}) + ", one digit of an answer's changed", tally);
}

class SingularGrid : public LargeGrid {};

// Along a singular side a line whose marks are the null vector's -1s moves by
// the null vector to another answer.
TEST_P(SingularGrid, AnAnswerMovedAlongTheNullVectorMakesTwo)
{
	const int rows = GetParam().rows;
	const int cols = GetParam().cols;
	for (bool down : {true, false}) {
		const int along = down ? rows : cols;
		if (!singular_side(along))
			continue;
		Rows answer = random_answer(rng, rows, cols, 0.5);
		Rows moved = answer;
		const int line = std::uniform_int_distribution<int>(0, (down ? cols : rows) - 1)(rng);
		for (int k = 0; k < along; ++k) {
			char &mark = down ? answer[at(k)][at(line)] : answer[at(line)][at(k)];
			char &other = down ? moved[at(k)][at(line)] : moved[at(line)][at(k)];
			if (null_entry(k) != 0) {
				mark = null_entry(k) < 0 ? 'X' : '.';
				other = null_entry(k) < 0 ? '.' : 'X';
			} else {
				other = mark;
			}
		}
		ASSERT_EQ(expected_digits(moved), expected_digits(answer));
		load_puzzle(expected_digits(answer));
		EXPECT_EQ(solve_puzzle().answers, MANY_ANSWERS) << (down ? "column " : "row ") << line;
		EXPECT_EQ(expected_digits(solved_marks()), expected_digits(answer));
		EXPECT_TRUE(other_answer_differs(expected_digits(answer)));
	}
}

// The largest grids of each kind of side, the thinnest, and random sizes with
// every pair of remainders modulo 3.
std::vector<Shape> large_shapes()
{
	std::vector<Shape> shapes = {
	    {600, 600}, {599, 599}, {598, 600}, {599, 600}, {600, 599}, {598, 599}, {1, 600},
	    {600, 1},   {1, 599},   {599, 1},   {2, 600},   {600, 2},   {2, 599},   {599, 2},
	};
	std::mt19937 rng(SEED);
	std::uniform_int_distribution<int> thirds(0, 199);
	for (int remainders = 0; remainders < 9; ++remainders) {
		const int rows = 3 * thirds(rng) + remainders % 3;
		const int cols = 3 * thirds(rng) + remainders / 3;
		shapes.push_back({rows == 0 ? 3 : rows, cols == 0 ? 3 : cols});
	}
	return shapes;
}

std::vector<Shape> large_singular_shapes()
{
	std::vector<Shape> shapes;
	for (const Shape &shape : large_shapes())
		if (singular_side(shape.rows) || singular_side(shape.cols))
			shapes.push_back(shape);
	return shapes;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeGrid, testing::ValuesIn(large_shapes()), shape_name);
INSTANTIATE_TEST_SUITE_P(Sizes, SingularGrid, testing::ValuesIn(large_singular_shapes()), shape_name);

// Cells that hold no digit: one of them is where the repair must be, as the
// least digit that gives an answer there; two have none.
struct NonDigit {
	int32_t cell;
	const char *name;
};

class NonDigitCell : public testing::TestWithParam<NonDigit> {};

TEST_P(NonDigitCell, IsTheOnlyPlaceOfARepair)
{
	std::mt19937 rng(SEED);
	const Rows digits = expected_digits(random_answer(rng, 5, 7, 0.5));
	load_puzzle(digits);
	count_grid[2][3] = GetParam().cell;
	solve_result got = solve_puzzle();
	EXPECT_EQ(got.answers, NO_ANSWER);
	EXPECT_EQ(count_grid[2][3], GetParam().cell) << "the cell was not put back";
	Repair least = NO_REPAIR;
	for (int digit = 9; digit >= 0; --digit)
		if (answers_of_narrow(repaired(digits, {2, 3, digit})) > 0)
			least = {2, 3, digit};
	EXPECT_EQ(repair_text(repair_of(got)), repair_text(least));
	count_grid[4][1] = GetParam().cell;
	got = solve_puzzle();
	EXPECT_EQ(got.answers, NO_ANSWER);
	EXPECT_EQ(repair_text(repair_of(got)), repair_text(NO_REPAIR));
}

const NonDigit NON_DIGITS[] = {
    {'0' - 1, "below_zero"}, {'9' + 1, "above_nine"}, {'X', "mark"}, {' ', "blank"},
    {0, "nul"},              {-1, "negative"},       {'0' + 256, "wide"},
};

std::string non_digit_name(const testing::TestParamInfo<NonDigit> &param)
{
	return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Cells, NonDigitCell, testing::ValuesIn(NON_DIGITS), non_digit_name);

}  // namespace
