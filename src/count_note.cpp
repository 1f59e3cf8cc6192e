// The wrong digits as whoever shows them asks for them: the count that a
// wrong digit should have been, and whether a row holds one at all.
#include "gridcheck.h"

char wrong_count_note(int row, int col)
{
	return cell_is_wrong(row, col) ? mark_count_digit(row, col) : '\0';
}

bool row_has_wrong_digit(int row)
{
	return row_is_wrong(row, wide_count_active());
}
