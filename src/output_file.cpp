// The answer: no header, one row of marked and blank cells a line.
#include "gridcheck.h"

constexpr int ANSWER_FIRST_ROW_LINE = 1;

int32_t answer_rows_read;

// The cells are the two marks, ['.', 'X'] and, wrapping, ['X', '.'].
constexpr byte_spans ANSWER_CELLS = {UNMARKED, MARKED - UNMARKED, MARKED,
                                     static_cast<unsigned char>(UNMARKED - MARKED)};

[[noreturn]] static void report_output_row(row_fault fault, int line_no)
{
	switch (fault) {
	case ROW_UNEXPECTED_END:
		fail("Unexpected end of output file on line %d", line_no);
	case ROW_TOO_SHORT:
		fail("Output file line %d too short", line_no);
	case ROW_INVALID_CHAR:
		fail("Invalid character on output file line %d", line_no);
	case ROW_TOO_LONG:
		break;
	}
	fail("Output file line %d too long", line_no);
}

void read_output_stream(FILE *stream)
{
	start_grid_stream(stream);
	prepare_rows(mark_grid, row_count);
	for (int row = 0; row < row_count; ++row) {
		answer_rows_read = row;
		read_grid_row(mark_grid, row, ANSWER_CELLS, row + ANSWER_FIRST_ROW_LINE, report_output_row);
	}
	answer_rows_read = row_count;
	check_file_end("Unexpected lines at end of output file");
}

void read_output_file(const char *path)
{
	FILE *stream = open_grid_file(path);
	if (stream == nullptr)
		fail("Can't open the output file %s", path);
	read_output_stream(stream);
	fclose(stream);
}
