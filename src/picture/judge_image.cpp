// The output visualizer's picture: the grid with the team's marks, every
// digit that they break marked and the first few listed, the verdict's cell
// outlined, and the verdict line as its title; a malformed output is shown as
// far as it was read, its line at fault and the cell where that line goes
// wrong outlined.
#include <cstring>

#include "picture.h"

namespace picture {

// A cell's colour says whether it is marked and whether its digit is right;
// in a malformed output, only whether it was read and marked. Light and dark
// tell a blank from a mark, grey and red a right digit from a wrong one.
enum output_colour { SHOWN_BLANK, SHOWN_MARK, WRONG_BLANK, WRONG_MARK, NOT_READ, OUTPUT_COLOURS };

// In the order of output_colour: an off-white blank, a dark blue mark, a
// light red blank and a dark red mark where the digit is wrong, and a grey
// that is neither, for a cell not read.
static const rgb_colour OUTPUT_PALETTE[OUTPUT_COLOURS] = {
	{0xf4, 0xf4, 0xf4}, {0x23, 0x3a, 0x5e}, {0xff, 0x9c, 0x9c}, {0xa3, 0x00, 0x1b}, {0xc4, 0xc4, 0xc4},
};

static const picture_key JUDGED_KEYS[] = {
	{"key-blank", SHOWN_BLANK, '\0', "blank"},
	{"key-mark", SHOWN_MARK, '\0', "mark"},
	{"key-wrong", WRONG_BLANK, '\0', "wrong digit"},
	{"key-wrong-mark", WRONG_MARK, '\0', "wrong digit, marked"},
	{"key-marker", KEY_MARKER, '\0', "around each wrong digit"},
	{"key-outline", KEY_OUTLINE, '\0', "the verdict's cell"},
	{"key-note", KEY_NOTE, '1', "small figures: what the marks count to"},
};
constexpr int JUDGED_KEY_COUNT = sizeof JUDGED_KEYS / sizeof JUDGED_KEYS[0];
// An accepted answer has no wrong digit and no verdict's cell: its key shows
// the blank and the mark alone.
constexpr int ACCEPTED_KEY_COUNT = 2;

static const picture_key UNREAD_KEYS[] = {
	{"key-blank", SHOWN_BLANK, '\0', "blank"},
	{"key-mark", SHOWN_MARK, '\0', "mark"},
	{"key-unread", NOT_READ, '\0', "not read"},
	{"key-outline", KEY_OUTLINE, '\0', "the line at fault, and where it goes wrong"},
};
constexpr int UNREAD_KEY_COUNT = sizeof UNREAD_KEYS / sizeof UNREAD_KEYS[0];
// An output whose rows were all read has no row unread and no line at fault
// among them.
constexpr int ALL_READ_KEY_COUNT = 2;

static bool is_team_mark(int row, int col)
{
	return mark_grid[row][col] == MARKED;
}

struct judged_grid {
	int marks;
	wrong_digits wrong;
};

static judged_grid paint_judged_cells()
{
	int marks = 0;
	forget_wrong_digits();
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col) {
			const bool marked = is_team_mark(row, col);
			const bool wrong = cell_is_wrong(row, col);
			paint_cell(row, col, wrong ? (marked ? WRONG_MARK : WRONG_BLANK) : (marked ? SHOWN_MARK : SHOWN_BLANK));
			if (wrong)
				add_wrong_digit(row, col);
			marks += marked;
		}
	return {marks, gathered_wrong_digits()};
}

// The cells read: every row above the one at fault, and that row's up to
// the column where it went wrong.
static bool cell_was_read(int row, int col)
{
	return row < answer_rows_read || (row == answer_rows_read && col < row_fault_col);
}

static int paint_read_cells()
{
	int marks = 0;
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col) {
			const bool read = cell_was_read(row, col);
			const bool marked = read && is_team_mark(row, col);
			paint_cell(row, col, !read ? NOT_READ : marked ? SHOWN_MARK : SHOWN_BLANK);
			marks += marked;
		}
	return marks;
}

static char title_text[VERDICT_LINE_MAX];
static char subtitle_text[VERDICT_LINE_MAX];
// The verdict's cell; or the line at fault and the cell where it goes wrong.
constexpr int OUTLINES_MAX = 2;
static cell_block outlined[OUTLINES_MAX];

static void describe_judged(const judged_grid &judged)
{
	const int wrong = judged.wrong.count;
	if (wrong == 0) {
		snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid, %d marked: every digit is right", row_count,
		         col_count, judged.marks);
		return;
	}
	char marked_words[MARKED_WORDS_MAX];
	format_marked_words(marked_words, sizeof marked_words, judged.wrong);
	snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid, %d marked: %d digit%s wrong%s", row_count,
	         col_count, judged.marks, wrong, wrong == 1 ? "" : "s", marked_words);
}

static picture_plan judged_plan(verdict_class verdict, const judged_grid &judged)
{
	describe_judged(judged);
	const bool accepted = verdict == VERDICT_ACCEPTED;
	if (!accepted)
		outlined[0] = {"verdict-cell", judged.wrong.marked[0].row, judged.wrong.marked[0].col, 1, 1};
	return {OUTPUT_PALETTE,
	        OUTPUT_COLOURS,
	        JUDGED_KEYS,
	        accepted ? ACCEPTED_KEY_COUNT : JUDGED_KEY_COUNT,
	        title_text,
	        subtitle_text,
	        judged.wrong.lines,
	        judged.wrong.line_count,
	        judged.wrong.marked,
	        judged.wrong.marked_count,
	        outlined,
	        accepted ? 0 : 1,
	        wrong_count_note};
}

// The malformed output's one fault, in the list's words: where its line goes
// wrong, past its last cell, or that the line is not there at all.
static char row_fault_text[FAULT_LINE_MAX];
static const char *const ROW_FAULT_LINES[] = {row_fault_text};

static void describe_fault_line()
{
	if (row_fault_col == LINE_MISSING) {
		snprintf(row_fault_text, sizeof row_fault_text, "line %d: the output ends before it", answer_rows_read + 1);
		return;
	}
	format_fault_place(row_fault_text, sizeof row_fault_text, answer_rows_read, row_fault_col);
	const size_t len = strlen(row_fault_text);
	snprintf(row_fault_text + len, sizeof row_fault_text - len, "%s",
	         row_fault_col == col_count ? "more than the row's cells" : "the row goes wrong here");
}

static void describe_malformed(int marks)
{
	if (answer_rows_read == row_count)
		snprintf(subtitle_text, sizeof subtitle_text,
		         "%d \u00d7 %d grid: every row read, %d marked, then more than whitespace", row_count, col_count,
		         marks);
	else if (answer_rows_read == 0)
		snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid: no row of the output read whole",
		         row_count, col_count);
	else
		snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid: %d row%s of the output read, %d marked",
		         row_count, col_count, answer_rows_read, answer_rows_read == 1 ? "" : "s", marks);
}

static picture_plan malformed_plan(int marks)
{
	describe_malformed(marks);
	const bool all_read = answer_rows_read == row_count;
	int outlines = 0;
	if (!all_read) {
		describe_fault_line();
		outlined[outlines++] = {"fault-line", answer_rows_read, 0, 1, col_count};
		if (row_fault_col != LINE_MISSING)
			outlined[outlines++] = {"fault-cell", answer_rows_read, row_fault_col, 1, 1};
	}
	return {OUTPUT_PALETTE,
	        OUTPUT_COLOURS,
	        UNREAD_KEYS,
	        all_read ? ALL_READ_KEY_COUNT : UNREAD_KEY_COUNT,
	        title_text,
	        subtitle_text,
	        ROW_FAULT_LINES,
	        all_read ? 0 : 1,
	        nullptr,
	        0,
	        outlined,
	        outlines,
	        nullptr};
}

const char *draw_judge_image(const char *folder, const char *name, verdict_class verdict, const char *message)
{
	format_verdict_line(title_text, sizeof title_text, verdict, message);
	const picture_plan plan = grids_read_whole(verdict) ? judged_plan(verdict, paint_judged_cells())
	                                                    : malformed_plan(paint_read_cells());
	return write_picture(folder, name, plan);
}

} // namespace picture
