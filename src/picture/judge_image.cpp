// The output visualizer's picture: the grid with the team's marks, every
// digit that they put wrong shown, each region of them framed and the first
// few listed, the verdict's digit outlined, and the verdict line as its title; a malformed output is shown as
// far as it was read, its line at fault and the cell where that line goes
// wrong outlined.
#include <cstring>

#include "picture.h"

namespace picture {

// A cell's colour says whether it is marked and whether its digit is right;
// in a malformed output, only whether it was read and marked. Light and dark
// tell a blank from a mark, the palette's shared blue and reds a right digit
// from a wrong one; a grey that is neither is a cell not read.
constexpr int SHOWN_BLANK = SHARED_COLOURS;
constexpr int NOT_READ = SHOWN_BLANK + 1;
constexpr int OUTPUT_COLOURS = NOT_READ + 1;

static const rgb_colour OUTPUT_PALETTE[OUTPUT_COLOURS] = {
	SHARED_PALETTE[COLOUR_MARK], SHARED_PALETTE[COLOUR_WRONG], SHARED_PALETTE[COLOUR_WRONG_MARK],
	{0xf4, 0xf4, 0xf4},          {0xc4, 0xc4, 0xc4},
};

// The blank and the mark, then, where some digit is wrong, the entries that
// both pictures give wrong digits.
constexpr int BLANK_AND_MARK_KEYS = 2;
constexpr int JUDGED_KEY_COUNT = BLANK_AND_MARK_KEYS + WRONG_DIGIT_KEY_COUNT;
static picture_key judged_keys[JUDGED_KEY_COUNT] = {
	{"key-blank", SHOWN_BLANK, '\0', "blank"},
	{"key-mark", COLOUR_MARK, '\0', "mark"},
};

static void fill_judged_keys()
{
	for (int i = 0; i < WRONG_DIGIT_KEY_COUNT; ++i)
		judged_keys[BLANK_AND_MARK_KEYS + i] = WRONG_DIGIT_KEYS[i];
}

static const picture_key UNREAD_KEYS[] = {
	{"key-blank", SHOWN_BLANK, '\0', "blank"},
	{"key-mark", COLOUR_MARK, '\0', "mark"},
	{"key-unread", NOT_READ, '\0', "not read"},
	{"key-outline", KEY_OUTLINE, '\0', "the line at fault, and where it goes wrong"},
};
constexpr int UNREAD_KEY_COUNT = sizeof UNREAD_KEYS / sizeof UNREAD_KEYS[0];

static bool is_team_mark(int row, int col)
{
	return mark_grid[row][col] == MARKED;
}

// A row is painted from its marks alone, as if its digits were all right, as
// the check finds most: paint_answer paints its wrong digits over it.
static int paint_right_row(int row)
{
	// The raster's bytes could alias anything, as far as the compiler knows,
	// but for these names, and the mark's colour is chosen by arithmetic:
	// the row is painted many cells at a time.
	unsigned char *__restrict cells = raster_row(row);
	const int32_t *__restrict answer = mark_grid[row];
	const int cols = col_count;
	int marks = 0;
	for (int col = 0; col < cols; ++col) {
		const int32_t marked = answer[col] == MARKED;
		cells[col] = static_cast<unsigned char>(SHOWN_BLANK + marked * (COLOUR_MARK - SHOWN_BLANK));
		marks += marked;
	}
	return marks;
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
	for (int row = 0; row < row_count; ++row) {
		unsigned char *cells = raster_row(row);
		for (int col = 0; col < col_count; ++col) {
			const bool read = cell_was_read(row, col);
			const bool marked = read && is_team_mark(row, col);
			cells[col] = static_cast<unsigned char>(!read ? NOT_READ : marked ? COLOUR_MARK : SHOWN_BLANK);
			marks += marked;
		}
	}
	return marks;
}

static char title_text[VERDICT_LINE_MAX];
static char subtitle_text[VERDICT_LINE_MAX];
// The verdict's cell; or the line at fault and the cell where it goes wrong.
constexpr int OUTLINES_MAX = 2;
static cell_block outlined[OUTLINES_MAX];

static void describe_judged(const painted_answer &judged)
{
	if (judged.wrong.count == 0) {
		snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid, %d marked: every digit is right", row_count,
		         col_count, judged.marks);
		return;
	}
	char wrong_words[WRONG_WORDS_MAX];
	format_wrong_words(wrong_words, sizeof wrong_words, judged.wrong);
	snprintf(subtitle_text, sizeof subtitle_text, "%d \u00d7 %d grid, %d marked: %s", row_count, col_count,
	         judged.marks, wrong_words);
}

static picture_plan judged_plan(verdict_class verdict, const painted_answer &judged)
{
	describe_judged(judged);
	fill_judged_keys();
	const bool accepted = verdict == VERDICT_ACCEPTED;
	if (!accepted)
		outlined[0] = {"verdict-cell", {judged.wrong.first.row, judged.wrong.first.col, 1, 1}};
	return {OUTPUT_PALETTE,
	        OUTPUT_COLOURS,
	        judged_keys,
	        accepted ? BLANK_AND_MARK_KEYS : JUDGED_KEY_COUNT,
	        title_text,
	        subtitle_text,
	        judged.wrong.lines,
	        judged.wrong.line_count,
	        judged.wrong.framed,
	        judged.wrong.framed_count,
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
		outlined[outlines++] = {"fault-line", {answer_rows_read, 0, 1, col_count}};
		if (row_fault_col != LINE_MISSING)
			outlined[outlines++] = {"fault-cell", {answer_rows_read, row_fault_col, 1, 1}};
	}
	return {OUTPUT_PALETTE,
	        OUTPUT_COLOURS,
	        UNREAD_KEYS,
	        all_read ? BLANK_AND_MARK_KEYS : UNREAD_KEY_COUNT,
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
	const picture_plan plan = grids_read_whole(verdict) ? judged_plan(verdict, paint_answer(paint_right_row))
	                                                    : malformed_plan(paint_read_cells());
	return write_picture(folder, name, plan);
}

} // namespace picture
