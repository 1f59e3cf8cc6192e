// The grids written out in the one form that a problem statement promises
// and the strict validator holds a puzzle to: the header "R C", then one
// row a line, each line ended by a line feed alone. The stream must write
// bytes as they are, so that a line feed never becomes two bytes.
#include "setter.h"

namespace setter {

// A row's cells and its line feed.
static char line_text[GRID_MAX + 1];

static bool write_rows(FILE *stream, const grid_t &grid)
{
	const size_t len = static_cast<size_t>(col_count) + 1;
	for (int r = 0; r < row_count; ++r) {
		for (int c = 0; c < col_count; ++c)
			line_text[c] = static_cast<char>(grid[r][c]);
		line_text[col_count] = '\n';
		if (fwrite(line_text, 1, len, stream) != len)
			return false;
	}
	return true;
}

bool write_puzzle(FILE *stream)
{
	return fprintf(stream, "%d %d\n", row_count, col_count) > 0 && write_rows(stream, count_grid);
}

bool write_answer(FILE *stream)
{
	return write_rows(stream, mark_grid);
}

bool write_answer_file(FILE *stream, const void *)
{
	return write_answer(stream);
}

} // namespace setter
