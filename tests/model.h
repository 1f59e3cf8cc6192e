// The tests' own statement of the rule, kept apart from the checker's code:
// the digits an answer calls for, the whole verdict on a pair of files, and
// the random answers they are tried on.
#ifndef GRIDCHECK_MODEL_H
#define GRIDCHECK_MODEL_H

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

using Rows = std::vector<std::string>;

inline Rows expected_digits(const Rows &answer)
{
	int rows = static_cast<int>(answer.size());
	int cols = static_cast<int>(answer[0].size());
	Rows digits(answer.size(), std::string(answer[0].size(), '0'));
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c)
			for (int rr = r - 1; rr <= r + 1; ++rr)
				for (int cc = c - 1; cc <= c + 1; ++cc)
					if (rr >= 0 && rr < rows && cc >= 0 && cc < cols &&
					    answer[static_cast<size_t>(rr)][static_cast<size_t>(cc)] == 'X')
						++digits[static_cast<size_t>(r)][static_cast<size_t>(c)];
	return digits;
}

// How many cells the block of (r, c) holds, clipped to the grid: the most
// that its digit may count.
inline int block_cells(int rows, int cols, int r, int c)
{
	auto span = [](int n, int i) { return 1 + (i > 0) + (i < n - 1); };
	return span(rows, r) * span(cols, c);
}

// The grid turned over its diagonal: its rows become columns.
inline Rows transposed(const Rows &grid)
{
	Rows turned(grid[0].size(), std::string(grid.size(), ' '));
	for (size_t r = 0; r < grid.size(); ++r)
		for (size_t c = 0; c < grid[0].size(); ++c)
			turned[c][r] = grid[r][c];
	return turned;
}

// How many answers give exactly these digits, by trying every marking of the
// grid, counted up to most: a count that shares nothing with the solver, for
// grids small enough to try every marking of.
inline int answers_of(const Rows &digits, int most = INT_MAX)
{
	const int rows = static_cast<int>(digits.size());
	const int cols = static_cast<int>(digits[0].size());
	int found = 0;
	for (unsigned bits = 0; bits < (1u << (rows * cols)) && found < most; ++bits) {
		Rows answer(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
		for (int i = 0; i < rows * cols; ++i)
			if (bits & (1u << i))
				answer[static_cast<size_t>(i / cols)][static_cast<size_t>(i % cols)] = 'X';
		found += expected_digits(answer) == digits;
	}
	return found;
}

// An answer whose cells are marked independently with the given probability.
inline Rows random_answer(std::mt19937 &rng, int rows, int cols, double density)
{
	std::bernoulli_distribution marked(density);
	Rows answer(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
	for (std::string &row : answer)
		for (char &cell : row)
			if (marked(rng))
				cell = 'X';
	return answer;
}

// The same, for the fuzz harnesses, whose inputs give the density as a byte:
// each cell is marked when a byte of the generator's falls below it. A
// Bernoulli draw a cell would cost more than the checker's whole run.
inline Rows random_marks(std::mt19937 &rng, int rows, int cols, uint32_t density)
{
	Rows marks(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
	for (std::string &row : marks)
		for (char &cell : row)
			if ((rng() & 0xFF) < density)
				cell = 'X';
	return marks;
}

// The whole verdict, as the checker must write it for these two files: the
// line without its line feed. It reads the files as the rule is stated, one
// step after another, and shares nothing with the checker's reader. It has a
// namespace of its own, so that no name of the checker's, in a file that
// includes both, can clash with its steps.
namespace verdict_model {

// Whitespace is exactly these six bytes: NUL and bytes from 0x80 on are not.
inline bool is_whitespace(char ch)
{
	return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

inline bool is_digit_cell(char ch)
{
	return ch >= '0' && ch <= '9';
}

inline bool is_mark_cell(char ch)
{
	return ch == 'X' || ch == '.';
}

inline bool all_whitespace(const std::string &text, size_t from, size_t to)
{
	for (size_t i = from; i < to; ++i)
		if (!is_whitespace(text[i]))
			return false;
	return true;
}

inline size_t skip_whitespace_from(const std::string &text, size_t at)
{
	while (at < text.size() && is_whitespace(text[at]))
		++at;
	return at;
}

constexpr long MODEL_SIDE_MAX = 600;

// Reads an optionally signed decimal number at or after at, leaving at just
// past its digits. Its size is held at MODEL_SIDE_MAX + 1 at most, which is
// as far out of range as any larger value. False when there is no digit.
inline bool read_dimension_at(const std::string &text, size_t &at, long &value)
{
	at = skip_whitespace_from(text, at);
	bool negative = false;
	if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
		negative = text[at] == '-';
		++at;
	}
	if (at >= text.size() || !is_digit_cell(text[at]))
		return false;
	long magnitude = 0;
	for (; at < text.size() && is_digit_cell(text[at]); ++at)
		magnitude = std::min(magnitude * 10 + (text[at] - '0'), MODEL_SIDE_MAX + 1);
	value = negative ? -magnitude : magnitude;
	return true;
}

// How each file words the faults of a row: the text before the line number
// and the text after it.
struct RowWording {
	std::string file_end[2];
	std::string too_short[2];
	std::string invalid[2];
	std::string too_long[2];
	std::string trailing;
};

inline const RowWording PUZZLE_WORDING = {
    {"Error: Unexpected end of input file on line ", ""},
    {"Error: Input file line ", " too short"},
    {"Error: Invalid character on input file line ", ""},
    {"Error: Input file line line ", " too long"},
    "Error: Unexpected lines at end of input file",
};

inline const RowWording ANSWER_WORDING = {
    {"Error: Unexpected end of output file on line ", ""},
    {"Error: Output file line ", " too short"},
    {"Error: Invalid character on output file line ", ""},
    {"Error: Output file line ", " too long"},
    "Error: Unexpected lines at end of output file",
};

inline std::string worded(const std::string (&words)[2], size_t line)
{
	return words[0] + std::to_string(line) + words[1];
}

// Reads `count` rows of `cols` cells, one physical line each, from at on,
// leaving at past the last of them. The first row is called line first_line.
// Returns the fault's message, or "" when every row is good.
inline std::string read_rows_at(const std::string &text, size_t &at, size_t count, size_t cols,
                                bool (*is_cell)(char), const RowWording &wording, size_t first_line,
                                Rows &rows)
{
	for (size_t r = 0; r < count; ++r) {
		const size_t line = first_line + r;
		if (at >= text.size())
			return worded(wording.file_end, line);
		const size_t line_feed = text.find('\n', at);
		const size_t end = line_feed == std::string::npos ? text.size() : line_feed + 1;
		size_t c = 0;
		while (c < cols && at + c < end && is_cell(text[at + c]))
			++c;
		if (c < cols)
			return worded(all_whitespace(text, at + c, end) ? wording.too_short : wording.invalid, line);
		if (!all_whitespace(text, at + cols, end))
			return worded(wording.too_long, line);
		rows.push_back(text.substr(at, cols));
		at = end;
	}
	return "";
}

// Reads one file's rows and then its end; "" when all of it is good.
inline std::string read_grid_file(const std::string &text, size_t at, size_t count, size_t cols,
                                  bool (*is_cell)(char), const RowWording &wording, size_t first_line,
                                  Rows &rows)
{
	std::string fault = read_rows_at(text, at, count, cols, is_cell, wording, first_line, rows);
	if (fault.empty() && !all_whitespace(text, at, text.size()))
		fault = wording.trailing;
	return fault;
}

inline std::string first_wrong_count(const Rows &digits, const Rows &marks)
{
	const Rows want = expected_digits(marks);
	for (size_t r = 0; r < digits.size(); ++r)
		for (size_t c = 0; c < digits[r].size(); ++c)
			if (digits[r][c] != want[r][c])
				return "Error: Wrong count on line " + std::to_string(r + 1) + ", pos " +
				       std::to_string(c + 1);
	return "OK";
}

// Rows are called by their lines in the files: the puzzle's first row stands
// below its header, the answer's has no header above it.
constexpr size_t PUZZLE_FIRST_ROW_LINE = 2;
constexpr size_t ANSWER_FIRST_ROW_LINE = 1;

inline std::string model_verdict(const std::string &puzzle, const std::string &answer)
{
	size_t at = 0;
	long rows = 0;
	long cols = 0;
	if (!read_dimension_at(puzzle, at, rows) || !read_dimension_at(puzzle, at, cols))
		return "Error: Can't read the input file on line 1";
	at = skip_whitespace_from(puzzle, at);
	if (rows < 1 || rows > MODEL_SIDE_MAX || cols < 1 || cols > MODEL_SIDE_MAX)
		return "Error: Invalid input file line 1";
	const size_t row_total = static_cast<size_t>(rows);
	const size_t col_total = static_cast<size_t>(cols);
	Rows digits;
	std::string fault =
	    read_grid_file(puzzle, at, row_total, col_total, is_digit_cell, PUZZLE_WORDING, PUZZLE_FIRST_ROW_LINE, digits);
	if (!fault.empty())
		return fault;
	Rows marks;
	fault = read_grid_file(answer, 0, row_total, col_total, is_mark_cell, ANSWER_WORDING, ANSWER_FIRST_ROW_LINE,
	                       marks);
	if (!fault.empty())
		return fault;
	return first_wrong_count(digits, marks);
}

} // namespace verdict_model

using verdict_model::model_verdict;

#endif
