// The puzzle: a header with the two dimensions, then one row of digits a line.
#include "gridcheck.h"

// The input file's rows stand one line below the header.
constexpr int PUZZLE_FIRST_ROW_LINE = 2;

// The cells are the decimal digits, in both spans.
constexpr byte_spans PUZZLE_CELLS = {'0', '9' - '0', '0', '9' - '0'};

// Every value above GRID_MAX is rejected alike, so a dimension's digits are
// gathered only up to this ceiling and can never overflow.
constexpr int32_t DIMENSION_CEILING = GRID_MAX + 1;

[[noreturn]] static void report_input_row(row_fault fault, int line_no)
{
	switch (fault) {
	case ROW_UNEXPECTED_END:
		fail("Unexpected end of input file on line %d", line_no);
	case ROW_TOO_SHORT:
		fail("Input file line %d too short", line_no);
	case ROW_INVALID_CHAR:
		fail("Invalid character on input file line %d", line_no);
	case ROW_TOO_LONG:
		break;
	}
	fail("Input file line line %d too long", line_no);
}

bool is_decimal_digit(int ch)
{
	return ch >= '0' && ch <= '9';
}

// Reads one decimal integer as a "%d" conversion would: leading whitespace,
// line breaks included, an optional sign, then at least one digit. The byte
// after the digits is left unread.
static bool read_dimension(int32_t *value)
{
	int ch = skip_whitespace();
	bool negative = ch == '-';
	if (ch == '-' || ch == '+')
		ch = next_byte();
	if (!is_decimal_digit(ch))
		return false;
	int32_t magnitude = 0;
	for (; is_decimal_digit(ch); ch = next_byte())
		if (magnitude < DIMENSION_CEILING)
			magnitude = magnitude * 10 + (ch - '0');
	if (magnitude > DIMENSION_CEILING)
		magnitude = DIMENSION_CEILING;
	*value = negative ? -magnitude : magnitude;
	return true;
}

static bool dimension_fits(int32_t value)
{
	return value >= 1 && value <= GRID_MAX;
}

static void read_header()
{
	if (!read_dimension(&row_count) || !read_dimension(&col_count))
		fail("Can't read the input file on line 1");
	// Whatever whitespace follows the header, blank lines and the blanks that
	// open the first row included, belongs to the header.
	skip_whitespace();
	if (!dimension_fits(row_count) || !dimension_fits(col_count))
		fail("Invalid input file line 1");
}

void read_input_stream(FILE *stream)
{
	start_grid_stream(stream);
	read_header();
	prepare_rows(count_grid, row_count);
	for (int row = 0; row < row_count; ++row)
		read_grid_row(count_grid, row, PUZZLE_CELLS, row + PUZZLE_FIRST_ROW_LINE, report_input_row);
	check_file_end("Unexpected lines at end of input file");
}

void read_input_file(const char *path)
{
	FILE *stream = open_grid_file(path);
	if (stream == nullptr)
		fail("Can't open the input file %s", path);
	read_input_stream(stream);
	fclose(stream);
}
