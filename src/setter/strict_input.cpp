// The puzzle as a problem statement promises it, for the setter's validators:
// exactly one form of the file, every digit within its block, and at least
// one answer. The checker's own reading of the puzzle is more forgiving; this
// is the form that every test file of a problem must have.
#include "setter.h"

namespace setter {

constexpr int HEADER_LINE = 1;
constexpr int FIRST_ROW_LINE = 2;

// What is wrong at a place of the file, each said once.
static const char EXPECTED_DIGIT[] = "expected a digit";
static const char SIGN[] = "a sign before a number";
static const char LEADING_ZERO[] = "a leading zero";
static const char EXPECTED_ONE_BLANK[] = "expected one blank between the two numbers";
static const char EXPECTED_LINE_FEED[] = "expected the line feed that ends the line";
static const char CARRIAGE_RETURN[] = "a carriage return before the line feed";
static const char TRAILING_BLANK[] = "a blank after the last digit";
static const char SHORT_ROW[] = "the row ends before its last digit";
static const char LONG_ROW[] = "the row has more digits than the header says";
static const char NO_FINAL_LINE_FEED[] = "the last line has no line feed";
static const char NOTHING_AFTER[] = "nothing may follow the last row";

[[noreturn]] static void fault_at(int line, int pos, const char *what)
{
	set_fault_place(line, pos);
	fail("Input file line %d, pos %d: %s", line, pos, what);
}

// The fault of a byte that stands where a digit belongs.
[[noreturn]] static void not_a_digit(int line, int pos, int ch)
{
	if (ch == '\r')
		fault_at(line, pos, CARRIAGE_RETURN);
	fault_at(line, pos, EXPECTED_DIGIT);
}

// The fault of a byte that stands where a line's line feed belongs. The line
// feed and the carriage return are named before any other blank.
[[noreturn]] static void not_a_line_feed(int line, int pos, int ch)
{
	if (ch == EOF)
		fault_at(line, pos, NO_FINAL_LINE_FEED);
	if (ch == '\r')
		fault_at(line, pos, CARRIAGE_RETURN);
	if (is_blank(ch))
		fault_at(line, pos, TRAILING_BLANK);
	fault_at(line, pos, EXPECTED_LINE_FEED);
}

// Reads one number of the header from pos on, and returns the position after it.
static int read_number(int pos, int32_t *value)
{
	int ch = peek_byte();
	if (ch == '+' || ch == '-')
		fault_at(HEADER_LINE, pos, SIGN);
	if (!is_decimal_digit(ch))
		not_a_digit(HEADER_LINE, pos, ch);
	const header_number number = read_header_digits();
	if (number.leading_zero)
		fault_at(HEADER_LINE, pos, LEADING_ZERO);
	*value = number.value;
	return pos + number.digits;
}

static void read_strict_header()
{
	int pos = read_number(1, &row_count);
	int ch = peek_byte();
	if (ch != ' ')
		fault_at(HEADER_LINE, pos, EXPECTED_ONE_BLANK);
	next_byte();
	pos = read_number(pos + 1, &col_count);
	ch = peek_byte();
	if (ch != '\n')
		not_a_line_feed(HEADER_LINE, pos, ch);
	// Judged before the line feed is taken, which shows the next byte, one
	// that may not have come yet.
	if (!dimension_fits(row_count) || !dimension_fits(col_count)) {
		set_fault_place(HEADER_LINE, 0);
		fail("Input file line %d: the rows and the columns must each number 1 to %d", HEADER_LINE, GRID_MAX);
	}
	next_byte();
}

// How many cells the block of (row, col) holds once it is cut off at the edges.
static int block_size(int row, int col)
{
	const int rows = (row > 0) + 1 + (row < row_count - 1);
	const int cols = (col > 0) + 1 + (col < col_count - 1);
	return rows * cols;
}

static void read_strict_row(int row)
{
	const int line = row + FIRST_ROW_LINE;
	for (int col = 0; col < col_count; ++col) {
		int ch = peek_byte();
		if (!is_decimal_digit(ch)) {
			if (ch == '\n' || ch == EOF)
				fault_at(line, col + 1, SHORT_ROW);
			not_a_digit(line, col + 1, ch);
		}
		if (ch - '0' > block_size(row, col)) {
			set_fault_place(line, col + 1);
			fail("Input file line %d, pos %d: the digit is more than its block's size of %d", line, col + 1,
			     block_size(row, col));
		}
		count_grid[row][col] = ch;
		next_byte();
	}
	int ch = peek_byte();
	if (is_decimal_digit(ch))
		fault_at(line, col_count + 1, LONG_ROW);
	if (ch != '\n')
		not_a_line_feed(line, col_count + 1, ch);
	next_byte();
}

void fail_without_answer(const solve_result &solved)
{
	if (solved.row < 0)
		fail("No answer fits the digits, nor does one fit with any one digit changed");
	const int line = solved.row + FIRST_ROW_LINE;
	const int pos = solved.col + 1;
	set_fault_place(line, pos);
	fail("No answer fits the digits, but one fits with the digit at line %d, pos %d changed to %d", line, pos,
	     solved.digit);
}

// Whether the puzzle's answer files hold its only answer; a puzzle without
// one fails here.
static answer_count count_puzzle_answers()
{
	const solve_result solved = solve_puzzle();
	if (solved.answers == NO_ANSWER)
		fail_without_answer(solved);
	return solved.answers;
}

const char *answer_note(answer_count answers)
{
	return answers == ONE_ANSWER ? "The puzzle has exactly one answer" : "The puzzle has more than one answer";
}

answer_count validate_input_stream(FILE *stream)
{
	start_grid_stream(stream);
	read_strict_header();
	prepare_rows(count_grid, row_count);
	for (int row = 0; row < row_count; ++row) {
		if (peek_byte() == EOF) {
			set_fault_place(row + FIRST_ROW_LINE, 0);
			fail("Input file line %d: the file ends where row %d of %d belongs", row + FIRST_ROW_LINE, row + 1,
			     row_count);
		}
		read_strict_row(row);
	}
	if (peek_byte() != EOF)
		fault_at(row_count + FIRST_ROW_LINE, 1, NOTHING_AFTER);
	return count_puzzle_answers();
}

void run_validation_stream(FILE *stream)
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	accept_run(answer_note(validate_input_stream(stream)));
}

void run_validation()
{
	run_validation_stream(stdin);
}

} // namespace setter
