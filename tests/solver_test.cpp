// The solver in process: against a count of the answers by trying them all on
// every shape of up to twelve cells, against a count row by row on narrow
// grids, and on large grids whose answers or fault are known by how they are
// made. Where a puzzle has no answer, the place is checked against exact
// linear algebra on the whole grid and on each of its lines.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <numeric>
#include <random>
#include <string>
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

using Place = std::pair<int, int>;
const Place NO_PLACE{-1, -1};

std::string place_text(Place place)
{
	return "(" + std::to_string(place.first) + ", " + std::to_string(place.second) + ")";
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

// Exact rationals for the elimination. Any overflow fails the test rather
// than giving a wrong expectation.
struct Ratio {
	int64_t num;
	int64_t den;
};

int64_t checked_mul(int64_t a, int64_t b)
{
	int64_t out = 0;
	if (__builtin_mul_overflow(a, b, &out))
		ADD_FAILURE() << "the linear algebra overflows";
	return out;
}

int64_t checked_sub(int64_t a, int64_t b)
{
	int64_t out = 0;
	if (__builtin_sub_overflow(a, b, &out))
		ADD_FAILURE() << "the linear algebra overflows";
	return out;
}

int64_t checked_add(int64_t a, int64_t b)
{
	int64_t out = 0;
	if (__builtin_add_overflow(a, b, &out))
		ADD_FAILURE() << "the linear algebra overflows";
	return out;
}

Ratio ratio(int64_t num, int64_t den)
{
	if (den < 0) {
		num = -num;
		den = -den;
	}
	const int64_t g = std::gcd(num, den);
	return {num / g, den / g};
}

Ratio times(Ratio a, Ratio b)
{
	const int64_t g1 = std::gcd(a.num, b.den);
	const int64_t g2 = std::gcd(b.num, a.den);
	return ratio(checked_mul(a.num / g1, b.num / g2), checked_mul(a.den / g2, b.den / g1));
}

Ratio over(Ratio a, Ratio b)
{
	return times(a, ratio(b.den, b.num));
}

Ratio minus(Ratio a, Ratio b)
{
	const int64_t den = std::lcm(a.den, b.den);
	return ratio(checked_sub(checked_mul(a.num, den / a.den), checked_mul(b.num, den / b.den)), den);
}

// A shape's system of equations, brought to reduced row echelon form once: a
// puzzle's digits d have an integer or rational solution exactly when every
// row without a pivot maps them to 0, and a pivot's cell has the same value
// in every solution when its row has no other entry.
struct Elimination {
	std::vector<int> pivot;  // the cell a row solves for, or -1
	std::vector<bool> fixed;
	std::vector<std::vector<int64_t>> transform;  // row i of the elimination, times scale[i]
	std::vector<int64_t> scale;
};

bool in_block(int cols, int i, int j)
{
	return std::abs(i / cols - j / cols) <= 1 && std::abs(i % cols - j % cols) <= 1;
}

Elimination eliminate(int rows, int cols)
{
	const int n = rows * cols;
	std::vector<std::vector<Ratio>> m(at(n), std::vector<Ratio>(at(2 * n), Ratio{0, 1}));
	for (int i = 0; i < n; ++i) {
		for (int j = 0; j < n; ++j)
			if (in_block(cols, i, j))
				m[at(i)][at(j)] = {1, 1};
		m[at(i)][at(n + i)] = {1, 1};
	}
	Elimination e;
	e.pivot.assign(at(n), -1);
	int row = 0;
	for (int col = 0; col < n && row < n; ++col) {
		int found = row;
		while (found < n && m[at(found)][at(col)].num == 0)
			++found;
		if (found == n)
			continue;
		std::swap(m[at(found)], m[at(row)]);
		const Ratio lead = m[at(row)][at(col)];
		for (Ratio &x : m[at(row)])
			x = over(x, lead);
		for (int other = 0; other < n; ++other) {
			const Ratio factor = m[at(other)][at(col)];
			if (other == row || factor.num == 0)
				continue;
			for (int j = 0; j < 2 * n; ++j)
				m[at(other)][at(j)] = minus(m[at(other)][at(j)], times(factor, m[at(row)][at(j)]));
		}
		e.pivot[at(row)] = col;
		++row;
	}
	for (int i = 0; i < n; ++i) {
		bool alone = e.pivot[at(i)] >= 0;
		for (int j = 0; j < n && alone; ++j)
			alone = j == e.pivot[at(i)] || m[at(i)][at(j)].num == 0;
		e.fixed.push_back(alone);
		int64_t scale = 1;
		for (int j = n; j < 2 * n; ++j)
			scale = std::lcm(scale, m[at(i)][at(j)].den);
		std::vector<int64_t> line;
		for (int j = n; j < 2 * n; ++j)
			line.push_back(checked_mul(m[at(i)][at(j)].num, scale / m[at(i)][at(j)].den));
		e.transform.push_back(line);
		e.scale.push_back(scale);
	}
	return e;
}

const Elimination &elimination_of(int rows, int cols)
{
	static std::map<std::pair<int, int>, Elimination> known;
	auto found = known.find({rows, cols});
	if (found == known.end())
		found = known.emplace(std::make_pair(rows, cols), eliminate(rows, cols)).first;
	return found->second;
}

int64_t mapped(const Elimination &e, int i, const std::vector<int> &values)
{
	int64_t sum = 0;
	for (size_t j = 0; j < values.size(); ++j)
		sum = checked_add(sum, checked_mul(e.transform[at(i)][j], values[j]));
	return sum;
}

bool has_solution(const Elimination &e, const std::vector<int> &values)
{
	for (size_t i = 0; i < values.size(); ++i)
		if (e.pivot[i] < 0 && mapped(e, static_cast<int>(i), values) != 0)
			return false;
	return true;
}

// The first cell, row-major, that has one value in every solution and whose
// value is neither 0 nor 1, or -1.
int first_fixed_fault(const Elimination &e, const std::vector<int> &values)
{
	int first = -1;
	for (size_t i = 0; i < values.size(); ++i) {
		if (!e.fixed[i])
			continue;
		const int64_t value = mapped(e, static_cast<int>(i), values);
		if (value != 0 && value != e.scale[i] && (first < 0 || e.pivot[i] < first))
			first = e.pivot[i];
	}
	return first;
}

std::vector<int> digit_values(const Rows &digits)
{
	std::vector<int> values;
	for (const std::string &row : digits)
		for (char ch : row)
			values.push_back(ch - '0');
	return values;
}

// Where a puzzle without an answer goes wrong: the last cell of the first
// column that has no solution as a one-column puzzle, else the last cell of
// the first such row, else the first cell that every solution of the whole
// grid fixes to something other than 0 or 1, else nowhere.
Place expected_place(const Rows &digits)
{
	const int rows = height(digits);
	const int cols = width(digits);
	const Rows columns = transposed(digits);
	for (int c = 0; c < cols; ++c)
		if (!has_solution(elimination_of(rows, 1), digit_values(transposed({columns[at(c)]}))))
			return {rows - 1, c};
	for (int r = 0; r < rows; ++r)
		if (!has_solution(elimination_of(1, cols), digit_values({digits[at(r)]})))
			return {r, cols - 1};
	const Elimination &whole = elimination_of(rows, cols);
	const std::vector<int> values = digit_values(digits);
	if (!has_solution(whole, values)) {
		ADD_FAILURE() << grid_text(digits) << ": every line has a solution but the grid has none";
		return {-2, -2};
	}
	const int cell = first_fixed_fault(whole, values);
	return cell < 0 ? NO_PLACE : Place{cell / cols, cell % cols};
}

// Solves the digits and sets the verdict, the place and the answer left
// behind against the number of answers, counted up to 2.
testing::AssertionResult solved_like(const Rows &digits, int answers)
{
	load_puzzle(digits);
	const solve_result got = solve_puzzle();
	const Place place{got.row, got.col};
	const Place want_place = answers == 0 ? expected_place(digits) : NO_PLACE;
	if (got.answers != verdict_of(answers) || place != want_place)
		return testing::AssertionFailure()
		       << grid_text(digits) << ": " << verdict_text(verdict_of(answers)) << " at "
		       << place_text(want_place) << ", but the solver says " << verdict_text(got.answers)
		       << " at " << place_text(place);
	if (answers > 0 && expected_digits(solved_marks()) != digits)
		return testing::AssertionFailure() << grid_text(digits) << ": the answer left behind, "
		                                   << grid_text(solved_marks()) << ", gives other digits";
	return testing::AssertionSuccess();
}

// How many answers give each digit grid of a shape, by trying every answer.
std::map<std::string, int> answers_by_digits(int rows, int cols)
{
	std::map<std::string, int> counts;
	for (uint32_t bits = 0; bits < (uint32_t{1} << (rows * cols)); ++bits)
		++counts[flatten(expected_digits(answer_from_bits(rows, cols, bits)))];
	return counts;
}

int answers_of(const std::map<std::string, int> &counts, const std::string &flat)
{
	auto found = counts.find(flat);
	return found == counts.end() ? 0 : found->second;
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
	int rows = GetParam().rows;
	int cols = GetParam().cols;
	std::map<std::string, int> counts = answers_by_digits(rows, cols);
};

TEST_P(SmallShape, EveryGridThatAnAnswerGivesIsSolved)
{
	for (const auto &entry : counts)
		ASSERT_TRUE(solved_like(unflatten(rows, cols, entry.first), entry.second));
}

// Puzzles one step from a real one: every digit of every grid that an answer
// gives, one up and one down, digits above their block's size included.
TEST_P(SmallShape, EveryGridOneDigitOffIsJudged)
{
	for (const auto &entry : counts)
		for (size_t i = 0; i < entry.first.size(); ++i)
			for (int offset : {-1, 1}) {
				std::string flat = entry.first;
				const int digit = flat[i] - '0' + offset;
				if (digit < 0 || digit > 9)
					continue;
				flat[i] = static_cast<char>('0' + digit);
				ASSERT_TRUE(solved_like(unflatten(rows, cols, flat), answers_of(counts, flat)));
			}
}

// Shapes with at most this many digit grids, each digit from 0 to its block's
// size, have them all tried; the others a random sample of that many.
constexpr int64_t EXHAUSTIVE_GRIDS = 2400000;
constexpr int SAMPLED_GRIDS = 50000;

TEST_P(SmallShape, EveryDigitGridOrASampleIsJudged)
{
	std::vector<int> radix;
	int64_t grids = 1;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			radix.push_back(block_cells(rows, cols, r, c) + 1);
			grids *= radix.back();
		}
	std::string flat(radix.size(), '0');
	if (grids <= EXHAUSTIVE_GRIDS) {
		for (int64_t g = 0; g < grids; ++g) {
			int64_t rest = g;
			for (size_t i = 0; i < radix.size(); ++i) {
				flat[i] = static_cast<char>('0' + rest % radix[i]);
				rest /= radix[i];
			}
			ASSERT_TRUE(solved_like(unflatten(rows, cols, flat), answers_of(counts, flat)));
		}
		return;
	}
	std::mt19937 rng(SEED + static_cast<unsigned>(rows * 100 + cols));
	for (int g = 0; g < SAMPLED_GRIDS; ++g) {
		for (size_t i = 0; i < radix.size(); ++i)
			flat[i] = static_cast<char>('0' + std::uniform_int_distribution<int>(0, radix[i] - 1)(rng));
		ASSERT_TRUE(solved_like(unflatten(rows, cols, flat), answers_of(counts, flat)));
	}
}

INSTANTIATE_TEST_SUITE_P(UpTo12Cells, SmallShape, testing::ValuesIn(shapes_up_to_12_cells()), shape_name);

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

class NarrowGrid : public testing::TestWithParam<Shape> {};

constexpr int ANSWERS_PER_DENSITY = 40;
constexpr int DIGITS_OFF_PER_ANSWER = 4;

TEST_P(NarrowGrid, RandomAnswersAndNearMissesAreCounted)
{
	const Shape shape = GetParam();
	std::mt19937 rng(SEED + static_cast<unsigned>(shape.rows * 1000 + shape.cols));
	std::uniform_int_distribution<int> pick_row(0, shape.rows - 1);
	std::uniform_int_distribution<int> pick_col(0, shape.cols - 1);
	std::uniform_int_distribution<int> pick_sign(0, 1);
	for (double density : {0.1, 0.3, 0.5, 0.7, 0.9})
		for (int k = 0; k < ANSWERS_PER_DENSITY; ++k) {
			const Rows digits = expected_digits(random_answer(rng, shape.rows, shape.cols, density));
			ASSERT_TRUE(solved_like(digits, answers_of_narrow(digits)));
			for (int m = 0; m < DIGITS_OFF_PER_ANSWER; ++m) {
				Rows off = digits;
				char &digit = off[at(pick_row(rng))][at(pick_col(rng))];
				const bool up = digit == '0' || (digit != '9' && pick_sign(rng) == 1);
				digit = static_cast<char>(up ? digit + 1 : digit - 1);
				ASSERT_TRUE(solved_like(off, answers_of_narrow(off)));
			}
		}
}

// Narrow grids where both sides are singular or either one is, with several
// periods of the null vector, up to the widest the count row by row takes.
const Shape NARROW_SHAPES[] = {
    {5, 5},  {5, 6},  {6, 5},  {8, 5},  {5, 8},  {6, 6},  {4, 11}, {11, 4}, {11, 5}, {5, 11},
    {14, 5}, {5, 14}, {23, 5}, {20, 2}, {2, 20}, {29, 3}, {3, 29}, {17, 6}, {6, 17}, {8, 6},
};

INSTANTIATE_TEST_SUITE_P(CountedByRows, NarrowGrid, testing::ValuesIn(NARROW_SHAPES), shape_name);

// Large grids. A random answer's digits are solved, and every kind of fault
// that the shape allows is made by hand and must be found at its place.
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

struct Fault {
	const char *kind;
	Rows digits;
	Place place;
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
	faults.push_back({"a fixed cell of value 2", digits_with_cell_off(two, r0, c0, 1), {r0, c0}});
	Rows minus_one = answer;
	fill_block(minus_one, r0, c0, 'X');
	minus_one[at(r0)][at(c0)] = '.';
	faults.push_back({"a fixed cell of value -1", digits_with_cell_off(minus_one, r0, c0, -1), {r0, c0}});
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
	if (down)
		faults.push_back({"a column's sum", digits, {along - 1, line}});
	else
		faults.push_back({"a row's sum", digits, {line, along - 1}});
	return true;
}

// A line along a singular side that only its own free value moves, holding a
// 2 where the null vector is 1 and a 1 just after it, where it is -1: the
// first asks the free value to be -1 or -2, the second 0 or 1. The grid has
// integer solutions and no fixed cell is wrong, so the fault has no place.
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
	faults.push_back({down ? "a stuck column" : "a stuck row", digits_with_cell_off(stuck, r0, c0, 1), NO_PLACE});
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
		return testing::AssertionFailure() << grid_text(digits) << ": the solver finds no answer, at "
		                                   << place_text({got.row, got.col});
	const Rows marks = solved_marks();
	if (expected_digits(marks) != digits)
		return testing::AssertionFailure() << grid_text(digits) << ": the answer left behind gives other digits";
	if (got.answers == ONE_ANSWER && marks != answer)
		return testing::AssertionFailure() << grid_text(digits)
		                                   << ": one answer, says the solver, but there are two";
	return testing::AssertionSuccess();
}

testing::AssertionResult finds_fault(const Fault &fault)
{
	load_puzzle(fault.digits);
	const solve_result got = solve_puzzle();
	const Place place{got.row, got.col};
	if (got.answers != NO_ANSWER || place != fault.place)
		return testing::AssertionFailure() << grid_text(fault.digits) << " with " << fault.kind
		                                   << ": no answer at " << place_text(fault.place) << ", but the solver says "
		                                   << verdict_text(got.answers) << " at " << place_text(place);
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

TEST_P(LargeGrid, EveryKindOfFaultIsPlaced)
{
	const std::vector<Fault> faults =
	    every_fault(rng, random_answer(rng, GetParam().rows, GetParam().cols, 0.5));
	ASSERT_FALSE(faults.empty());
	for (const Fault &fault : faults)
		EXPECT_TRUE(finds_fault(fault));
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

// Cells that hold no digit: the first of them, row-major, is the place.
struct NonDigit {
	int32_t cell;
	const char *name;
};

class NonDigitCell : public testing::TestWithParam<NonDigit> {};

TEST_P(NonDigitCell, IsThePlace)
{
	std::mt19937 rng(SEED);
	const Rows digits = expected_digits(random_answer(rng, 5, 7, 0.5));
	load_puzzle(digits);
	count_grid[4][1] = GetParam().cell;
	count_grid[2][3] = GetParam().cell;
	const solve_result got = solve_puzzle();
	EXPECT_EQ(got.answers, NO_ANSWER);
	EXPECT_EQ(Place(got.row, got.col), Place(2, 3));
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
