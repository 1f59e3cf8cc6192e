// The puzzle: a header with the two dimensions, then one row of digits a line.
#include "gridcheck.h"

// The input file's rows stand one line below the header.
constexpr int HEADER_LINE = 1;
constexpr int PUZZLE_FIRST_ROW_LINE = HEADER_LINE + 1;

// The cells are the decimal digits, in both spans.
constexpr byte_spans PUZZLE_CELLS = {'0', '9' - '0', '0', '9' - '0'};

constexpr file_messages PUZZLE_MESSAGES = {
	"Can't open the input file %s",
	"Unexpected end of input file on line %d",
	"Input file line %d too short",
	"Invalid character on input file line %d",
	"Input file line line %d too long",
	"Unexpected lines at end of input file",
	"Can't open the input file %.4095s: %s",
	"Can't read the input file %.4095s: %s",
};
static_assert(formats_fit(PUZZLE_MESSAGES), "each message holds the placeholder it is handed");

// Reads one decimal integer as a "%d" conversion would: leading whitespace,
// line breaks included, an optional sign, then at least one digit. The byte
// after the digits is left unread.
static bool read_dimension(int32_t *value)
{
	int ch = skip_blanks();
	bool negative = ch == '-';
	if (ch == '-' || ch == '+')
		ch = next_byte();
	if (!is_decimal_digit(ch))
		return false;
	const int32_t magnitude = read_header_digits().value;
	*value = negative ? -magnitude : magnitude;
	return true;
}

// Both of the header's faults name its line alone.
[[noreturn]] static void fail_header(const char *message)
{
	set_fault_place(HEADER_LINE, 0);
	fail("%s", message);
}

static void read_header()
{
	if (!read_dimension(&row_count) || !read_dimension(&col_count))
		fail_header("Can't read the input file on line 1");
	// Judged before anything after them is read, which may not have come yet.
	if (!dimension_fits(row_count) || !dimension_fits(col_count))
		fail_header("Invalid input file line 1");
	// Whatever whitespace follows the header, blank lines and the blanks that
	// open the first row included, belongs to the header.
	skip_blanks();
}

void read_input_stream(FILE *stream)
{
	start_grid_stream(stream);
	read_header();
	prepare_rows(count_grid, row_count);
	for (int row = 0; row < row_count; ++row)
		read_grid_row(count_grid, row, PUZZLE_CELLS, row + PUZZLE_FIRST_ROW_LINE, PUZZLE_MESSAGES);
	check_file_end(PUZZLE_MESSAGES);
}

void read_input_file(const char *path)
{
	read_grid_file(path, PUZZLE_MESSAGES, read_input_stream);
}
