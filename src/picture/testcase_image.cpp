// The input visualizer's picture: the puzzle's digits with the judge's
// answer over them. Each digit is a shade of grey, and a marked cell takes a
// tint over its shade; where the cells are large enough the digits are
// written in them too. An answer that breaks a digit is still drawn, the
// verdict as its title: each broken digit red and marked, the first few
// listed and the first outlined.
#include "picture.h"

namespace picture {

// Digits 0 to 9 as shades from white to dark grey, the colours 0 to 9; the
// same shades under the mark's tint are the colours 10 to 19; a broken
// digit, unmarked and marked, the two after them.
constexpr int DIGIT_VALUES = 10;
constexpr int MARKED_SHADES = DIGIT_VALUES;
constexpr int BROKEN = 2 * DIGIT_VALUES;
constexpr int BROKEN_MARKED = BROKEN + 1;
constexpr int INPUT_COLOURS = BROKEN_MARKED + 1;
constexpr int LIGHTEST_SHADE = 255;
constexpr int DARKEST_SHADE = 48;
constexpr rgb_colour MARK_TINT = {0xe8, 0x59, 0x0c};
// How much of a marked cell's colour is the tint, in hundredths.
constexpr int TINT_HUNDREDTHS = 65;
// Reds as the output picture's, but far enough from every tint to tell.
constexpr rgb_colour BROKEN_RED = {0xff, 0x3b, 0x6e};
constexpr rgb_colour BROKEN_MARKED_RED = {0x9e, 0x00, 0x2e};

static rgb_colour input_palette[INPUT_COLOURS];

static unsigned char blend(int shade, int tint)
{
	return static_cast<unsigned char>((shade * (100 - TINT_HUNDREDTHS) + tint * TINT_HUNDREDTHS) / 100);
}

static void fill_input_palette()
{
	for (int digit = 0; digit < DIGIT_VALUES; ++digit) {
		const int shade = LIGHTEST_SHADE - digit * (LIGHTEST_SHADE - DARKEST_SHADE) / (DIGIT_VALUES - 1);
		const unsigned char grey = static_cast<unsigned char>(shade);
		input_palette[digit] = {grey, grey, grey};
		input_palette[MARKED_SHADES + digit] = {blend(shade, MARK_TINT.red), blend(shade, MARK_TINT.green),
		                                        blend(shade, MARK_TINT.blue)};
	}
	input_palette[BROKEN] = BROKEN_RED;
	input_palette[BROKEN_MARKED] = BROKEN_MARKED_RED;
}

// The key: a row of the ten shades, then a row of the ten marked ones, each
// swatch with its digit in it, and, when the answer breaks any digit, the
// broken ones' reds, their markers, the outline and the notes.
constexpr int KEY_ID_MAX = 16;
constexpr int SHADE_KEYS = 2 * DIGIT_VALUES;
constexpr int BROKEN_KEYS = 5;
static char input_key_ids[SHADE_KEYS][KEY_ID_MAX];
static picture_key input_keys[SHADE_KEYS + BROKEN_KEYS];

static void fill_input_keys()
{
	for (int colour = 0; colour < SHADE_KEYS; ++colour) {
		const bool marked = colour >= MARKED_SHADES;
		const int digit = colour % DIGIT_VALUES;
		snprintf(input_key_ids[colour], KEY_ID_MAX, "key-%s-%d", marked ? "mark" : "digit", digit);
		const bool last = digit == DIGIT_VALUES - 1;
		input_keys[colour] = {input_key_ids[colour], colour, static_cast<char>('0' + digit),
		                      last ? (marked ? "marked" : "unmarked") : ""};
	}
	input_keys[SHADE_KEYS] = {"key-broken", BROKEN, '\0', "broken digit"};
	input_keys[SHADE_KEYS + 1] = {"key-broken-mark", BROKEN_MARKED, '\0', "broken digit, marked"};
	input_keys[SHADE_KEYS + 2] = {"key-marker", KEY_MARKER, '\0', "around each broken digit"};
	input_keys[SHADE_KEYS + 3] = {"key-outline", KEY_OUTLINE, '\0', "the first digit the answer breaks"};
	input_keys[SHADE_KEYS + 4] = {"key-note", KEY_NOTE, '1', "small figures: what the marks count to"};
}

static bool is_answer_mark(int row, int col)
{
	return mark_grid[row][col] == MARKED;
}

static int cell_colour(int row, int col, bool marked, bool broken)
{
	if (broken)
		return marked ? BROKEN_MARKED : BROKEN;
	return (marked ? MARKED_SHADES : 0) + (count_grid[row][col] - '0');
}

struct answer_summary {
	int marks;
	wrong_digits broken;
};

static answer_summary paint_puzzle_cells()
{
	int marks = 0;
	forget_wrong_digits();
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col) {
			const bool marked = is_answer_mark(row, col);
			const bool broken = cell_is_wrong(row, col);
			paint_cell(row, col, cell_colour(row, col, marked, broken));
			marks += marked;
			if (broken)
				add_wrong_digit(row, col);
		}
	return {marks, gathered_wrong_digits()};
}

static char input_title[VERDICT_LINE_MAX];
static char input_subtitle[VERDICT_LINE_MAX];
static cell_block first_broken_cell;

static void describe_broken(const answer_summary &summary)
{
	const int broken = summary.broken.count;
	char marked_words[MARKED_WORDS_MAX];
	format_marked_words(marked_words, sizeof marked_words, summary.broken);
	snprintf(input_subtitle, sizeof input_subtitle,
	         "%d \u00d7 %d puzzle; the answer marks %d cell%s and breaks %d digit%s%s", row_count, col_count,
	         summary.marks, summary.marks == 1 ? "" : "s", broken, broken == 1 ? "" : "s", marked_words);
}

static picture_plan puzzle_plan(verdict_class verdict, const char *message, const answer_summary &summary)
{
	const bool satisfied = summary.broken.count == 0;
	if (satisfied) {
		snprintf(input_title, sizeof input_title, "%d \u00d7 %d puzzle with its answer", row_count, col_count);
		snprintf(input_subtitle, sizeof input_subtitle, "%d cell%s marked: every digit is satisfied", summary.marks,
		         summary.marks == 1 ? "" : "s");
	} else {
		format_verdict_line(input_title, sizeof input_title, verdict, message);
		describe_broken(summary);
		first_broken_cell = {"verdict-cell", summary.broken.marked[0].row, summary.broken.marked[0].col, 1, 1};
	}
	return {input_palette,
	        INPUT_COLOURS,
	        input_keys,
	        satisfied ? SHADE_KEYS : SHADE_KEYS + BROKEN_KEYS,
	        input_title,
	        input_subtitle,
	        summary.broken.lines,
	        summary.broken.line_count,
	        summary.broken.marked,
	        summary.broken.marked_count,
	        &first_broken_cell,
	        satisfied ? 0 : 1,
	        wrong_count_note};
}

static picture_plan testcase_plan(verdict_class verdict, const char *message)
{
	fill_input_palette();
	fill_input_keys();
	return puzzle_plan(verdict, message, paint_puzzle_cells());
}

const char *draw_testcase_image(const char *folder, const char *name, verdict_class verdict, const char *message)
{
	return write_picture(folder, name, testcase_plan(verdict, message));
}

bool write_testcase_image(byte_writer &out, verdict_class verdict, const char *message)
{
	return write_svg(out, testcase_plan(verdict, message));
}

} // namespace picture
