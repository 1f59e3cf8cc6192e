// What the marks of a cell's block count to: the cell and those around it
// that lie within the grid, as the digit that the rule asks of the cell.
#include "gridcheck.h"

static int is_mark(int32_t cell)
{
	return cell == MARKED;
}

char mark_count_digit(int row, int col)
{
	int k = 0;
	for (int dr = -1; dr <= 1; ++dr)
		for (int dc = -1; dc <= 1; ++dc) {
			int r = row + dr;
			int c = col + dc;
			if (r >= 0 && r <= row_count - 1 && c >= 0 && c <= col_count - 1)
				k += is_mark(mark_grid[r][c]);
		}
	return static_cast<char>('0' + k);
}
