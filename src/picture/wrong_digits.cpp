// The digits that an answer breaks, as both pictures show them: a marker
// around each of the first MARKED_MAX, so that the eye finds them in the
// largest grid, and a list of the first few with their line and position in
// the verdict's words.
#include <cstring>

#include "picture.h"

namespace picture {

static cell_place marked_cells[MARKED_MAX];
static int wrong_count;
static char digit_fault_text[FAULT_LINES_MAX][FAULT_LINE_MAX];
static const char *digit_fault_lines[FAULT_LINES_MAX];

void forget_wrong_digits()
{
	wrong_count = 0;
}

void add_wrong_digit(int row, int col)
{
	if (wrong_count < MARKED_MAX)
		marked_cells[wrong_count] = {row, col};
	++wrong_count;
}

// A cell's line is its row's number from 1, the one that the verdict and the
// output file's messages give it, and its position its column from 1.
void format_fault_place(char *text, size_t size, int row, int col)
{
	snprintf(text, size, "line %d, pos %d: ", row + 1, col + 1);
}

static void format_wrong_digit(char *text, const cell_place &cell)
{
	format_fault_place(text, FAULT_LINE_MAX, cell.row, cell.col);
	const size_t len = strlen(text);
	snprintf(text + len, FAULT_LINE_MAX - len, "the digit %c, the marks count %c",
	         static_cast<char>(count_grid[cell.row][cell.col]), mark_count_digit(cell.row, cell.col));
}

void format_marked_words(char *text, size_t size, const wrong_digits &wrong)
{
	if (wrong.count == wrong.marked_count)
		snprintf(text, size, ", each marked, the first outlined");
	else
		snprintf(text, size, ", the first %d marked, the first outlined", wrong.marked_count);
}

wrong_digits gathered_wrong_digits()
{
	const int marked = wrong_count < MARKED_MAX ? wrong_count : MARKED_MAX;
	const int listed = wrong_count < FAULTS_LISTED ? wrong_count : FAULTS_LISTED;
	for (int i = 0; i < listed; ++i)
		format_wrong_digit(digit_fault_text[i], marked_cells[i]);
	int lines = listed;
	if (wrong_count > listed)
		snprintf(digit_fault_text[lines++], FAULT_LINE_MAX, "and %d more", wrong_count - listed);
	for (int i = 0; i < lines; ++i)
		digit_fault_lines[i] = digit_fault_text[i];
	return {wrong_count, marked_cells, marked, digit_fault_lines, lines};
}

} // namespace picture
