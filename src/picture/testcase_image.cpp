// The input visualizer's picture: the puzzle's digits with the judge's
// answer over them. A blank cell is its digit's shade of grey, and a mark is
// the mark's blue, as in the output visualizer's picture; where the cells are
// large enough the digits are written in them too. An answer that puts a
// digit wrong is still drawn, the verdict as its title: each wrong digit red,
// each region of them framed, the first few listed and the first digit
// outlined, as in the output visualizer's picture.
#include "picture.h"

namespace picture {

// The palette: the colours that both pictures share, then the digits 0 to 9
// as shades from white to a grey well apart from the mark's blue.
constexpr int DIGIT_VALUES = 10;
constexpr int FIRST_SHADE = SHARED_COLOURS;
constexpr int INPUT_COLOURS = FIRST_SHADE + DIGIT_VALUES;
constexpr int LIGHTEST_SHADE = 255;
constexpr int DARKEST_SHADE = 104;

static rgb_colour input_palette[INPUT_COLOURS];

static void fill_input_palette()
{
	for (int colour = 0; colour < SHARED_COLOURS; ++colour)
		input_palette[colour] = SHARED_PALETTE[colour];
	for (int digit = 0; digit < DIGIT_VALUES; ++digit) {
		const int shade = LIGHTEST_SHADE - digit * (LIGHTEST_SHADE - DARKEST_SHADE) / (DIGIT_VALUES - 1);
		const unsigned char grey = static_cast<unsigned char>(shade);
		input_palette[FIRST_SHADE + digit] = {grey, grey, grey};
	}
}

// The key: the ten shades, each swatch with its digit in it, the mark, and,
// when the answer puts any digit wrong, the entries that both pictures give
// wrong digits.
constexpr int KEY_ID_MAX = 16;
constexpr int SHADE_AND_MARK_KEYS = DIGIT_VALUES + 1;
static char input_key_ids[DIGIT_VALUES][KEY_ID_MAX];
static picture_key input_keys[SHADE_AND_MARK_KEYS + WRONG_DIGIT_KEY_COUNT];

static void fill_input_keys()
{
	for (int digit = 0; digit < DIGIT_VALUES; ++digit) {
		snprintf(input_key_ids[digit], KEY_ID_MAX, "key-digit-%d", digit);
		input_keys[digit] = {input_key_ids[digit], FIRST_SHADE + digit, static_cast<char>('0' + digit),
		                     digit == DIGIT_VALUES - 1 ? "blank, in its digit's shade" : ""};
	}
	input_keys[DIGIT_VALUES] = {"key-mark", COLOUR_MARK, '\0', "mark"};
	for (int i = 0; i < WRONG_DIGIT_KEY_COUNT; ++i)
		input_keys[SHADE_AND_MARK_KEYS + i] = WRONG_DIGIT_KEYS[i];
}

// A row is painted from its marks and digits alone, as if its digits were
// all right, as the judge's answer makes every row: paint_answer paints its
// wrong digits over it.
static int paint_right_row(int row)
{
	// The raster's bytes could alias anything, as far as the compiler knows,
	// but for these names, and the mark's colour is chosen by arithmetic:
	// the row is painted many cells at a time.
	unsigned char *__restrict cells = raster_row(row);
	const int32_t *__restrict answer = mark_grid[row];
	const int32_t *__restrict digits = count_grid[row];
	const int cols = col_count;
	int marks = 0;
	for (int col = 0; col < cols; ++col) {
		const int32_t marked = answer[col] == MARKED;
		const int32_t shade = FIRST_SHADE + digits[col] - '0';
		cells[col] = static_cast<unsigned char>(shade + marked * (COLOUR_MARK - shade));
		marks += marked;
	}
	return marks;
}

static char input_title[VERDICT_LINE_MAX];
static char input_subtitle[VERDICT_LINE_MAX];
static cell_block first_wrong_cell;

static void describe_wrong(const painted_answer &summary)
{
	char wrong_words[WRONG_WORDS_MAX];
	format_wrong_words(wrong_words, sizeof wrong_words, summary.wrong);
	snprintf(input_subtitle, sizeof input_subtitle, "%d \u00d7 %d puzzle; the answer marks %d cell%s: %s", row_count,
	         col_count, summary.marks, summary.marks == 1 ? "" : "s", wrong_words);
}

static picture_plan puzzle_plan(verdict_class verdict, const char *message, const painted_answer &summary)
{
	const bool satisfied = summary.wrong.count == 0;
	if (satisfied) {
		snprintf(input_title, sizeof input_title, "%d \u00d7 %d puzzle with its answer", row_count, col_count);
		snprintf(input_subtitle, sizeof input_subtitle, "%d cell%s marked: every digit is right", summary.marks,
		         summary.marks == 1 ? "" : "s");
	} else {
		format_verdict_line(input_title, sizeof input_title, verdict, message);
		describe_wrong(summary);
		first_wrong_cell = {"verdict-cell", {summary.wrong.first.row, summary.wrong.first.col, 1, 1}};
	}
	return {input_palette,
	        INPUT_COLOURS,
	        input_keys,
	        satisfied ? SHADE_AND_MARK_KEYS : SHADE_AND_MARK_KEYS + WRONG_DIGIT_KEY_COUNT,
	        input_title,
	        input_subtitle,
	        summary.wrong.lines,
	        summary.wrong.line_count,
	        summary.wrong.framed,
	        summary.wrong.framed_count,
	        &first_wrong_cell,
	        satisfied ? 0 : 1,
	        wrong_count_note};
}

picture_plan testcase_plan(verdict_class verdict, const char *message)
{
	fill_input_palette();
	fill_input_keys();
	return puzzle_plan(verdict, message, paint_answer(paint_right_row));
}

const char *draw_testcase_image(const char *folder, const char *name, verdict_class verdict, const char *message)
{
	return write_picture(folder, name, testcase_plan(verdict, message));
}

} // namespace picture
