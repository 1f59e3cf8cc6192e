// The count that a wrong digit should have been, for whoever shows it
// beside the digit.
#include "gridcheck.h"

char wrong_count_note(int row, int col)
{
	return cell_is_wrong(row, col) ? mark_count_digit(row, col) : '\0';
}
