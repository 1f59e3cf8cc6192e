// The answer: no header, one row of marked and blank cells a line.
#include "gridcheck.h"

constexpr int ANSWER_FIRST_ROW_LINE = 1;

int32_t answer_rows_read;

// The cells are the two marks, ['.', 'X'] and, wrapping, ['X', '.'].
constexpr byte_spans ANSWER_CELLS = {UNMARKED, MARKED - UNMARKED, MARKED,
                                     static_cast<unsigned char>(UNMARKED - MARKED)};

constexpr file_messages ANSWER_MESSAGES = {
	"Can't open the output file %s",
	"Unexpected end of output file on line %d",
	"Output file line %d too short",
	"Invalid character on output file line %d",
	"Output file line %d too long",
	"Unexpected lines at end of output file",
	"Can't open the output file %.4095s: %s",
	"Can't read the output file %.4095s: %s",
};
static_assert(formats_fit(ANSWER_MESSAGES), "each message holds the placeholder it is handed");

void read_output_stream(FILE *stream)
{
	start_grid_stream(stream);
	prepare_rows(mark_grid, row_count);
	for (int row = 0; row < row_count; ++row) {
		answer_rows_read = row;
		read_grid_row(mark_grid, row, ANSWER_CELLS, row + ANSWER_FIRST_ROW_LINE, ANSWER_MESSAGES);
	}
	answer_rows_read = row_count;
	check_file_end(ANSWER_MESSAGES);
}

void read_output_file(const char *path)
{
	read_grid_file(path, ANSWER_MESSAGES, read_output_stream);
}
