// The digits that an answer puts wrong, as both pictures show them: painted
// in the colours that both give them, joined in regions, each region framed,
// so that the eye finds it in the largest grid, and listed with the lines and
// positions that it spans, so that the list leads to every wrong mark,
// however far apart they lie.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

const picture_key WRONG_DIGIT_KEYS[WRONG_DIGIT_KEY_COUNT] = {
	{"key-wrong", COLOUR_WRONG, '\0', "wrong digit"},
	{"key-wrong-mark", COLOUR_WRONG_MARK, '\0', "wrong digit, marked"},
	{"key-marker", KEY_MARKER, '\0', "around each region of wrong digits"},
	{"key-outline", KEY_OUTLINE, '\0', "the first wrong digit, which the verdict names"},
	{"key-note", KEY_NOTE, '1', "small figures: what the marks count to"},
};

// Two wrong digits this many rows and columns apart at most are of one region.
constexpr int REGION_REACH = 2;

struct digit_region {
	cell_box box;
	int32_t count;
	cell_place first;
};

// The wrong digits, as they come in row-major order, in stretches of a row
// where each lies within REGION_REACH columns of the one before, each
// stretch of one region then, with the stretch it is joined to, the last of
// them its region's own; and each region, in the order of its first
// stretch. A row holds at most a third of its cells' stretches, and a grid
// as many regions as stretches.
constexpr int32_t STRETCHES_MAX = int32_t{GRID_MAX} * ((GRID_MAX + REGION_REACH) / (REGION_REACH + 1));
struct digit_stretch {
	int16_t row;
	int16_t first;
	int16_t last;
	int16_t count;
};
static digit_stretch stretches[STRETCHES_MAX];
static int32_t joined_to[STRETCHES_MAX];
static int32_t region_of[STRETCHES_MAX];
static int32_t stretch_count;
static int32_t wrong_count;
static int32_t row_start[GRID_MAX + 1];
static digit_region regions[STRETCHES_MAX];
static cell_box framed_boxes[REGIONS_FRAMED];
static char fault_text[FAULT_LINES_MAX][FAULT_LINE_MAX];
static const char *fault_lines[FAULT_LINES_MAX];

void forget_wrong_digits()
{
	stretch_count = 0;
	wrong_count = 0;
}

void add_wrong_digit(int row, int col)
{
	++wrong_count;
	digit_stretch *last = stretch_count > 0 ? &stretches[stretch_count - 1] : nullptr;
	if (last != nullptr && last->row == row && col - last->last <= REGION_REACH) {
		last->last = static_cast<int16_t>(col);
		++last->count;
		return;
	}
	stretches[stretch_count++] = {static_cast<int16_t>(row), static_cast<int16_t>(col), static_cast<int16_t>(col), 1};
}

static int32_t region_root(int32_t stretch)
{
	while (joined_to[stretch] != stretch) {
		joined_to[stretch] = joined_to[joined_to[stretch]];
		stretch = joined_to[stretch];
	}
	return stretch;
}

// The later root goes under the earlier, so that a region's root is its first stretch.
static void join_stretches(int32_t a, int32_t b)
{
	const int32_t root_a = region_root(a);
	const int32_t root_b = region_root(b);
	if (root_a < root_b)
		joined_to[root_b] = root_a;
	else
		joined_to[root_a] = root_b;
}

// Where each row's stretches begin; a row without any has none between its start and the next's.
static void index_rows()
{
	int32_t stretch = 0;
	for (int row = 0; row <= row_count; ++row) {
		while (stretch < stretch_count && stretches[stretch].row < row)
			++stretch;
		row_start[row] = stretch;
	}
}

// Joins each stretch of the row to the stretches of an earlier row that lie
// within reach of it: their columns come within REGION_REACH of its own.
// Both rows' stretches go from left to right, so that those within reach of
// the next stretch start no further left.
static void join_rows(int row, int earlier)
{
	int32_t from = row_start[earlier];
	for (int32_t stretch = row_start[row]; stretch < row_start[row + 1]; ++stretch) {
		const int reach_first = stretches[stretch].first - REGION_REACH;
		const int reach_last = stretches[stretch].last + REGION_REACH;
		while (from < row_start[earlier + 1] && stretches[from].last < reach_first)
			++from;
		for (int32_t other = from; other < row_start[earlier + 1] && stretches[other].first <= reach_last; ++other)
			join_stretches(stretch, other);
	}
}

// Each region's box, count and first digit, from its stretches, in the
// order of their first stretches: reading order.
static int32_t gather_regions()
{
	int32_t count = 0;
	for (int32_t stretch = 0; stretch < stretch_count; ++stretch) {
		const int32_t root = region_root(stretch);
		const digit_stretch &s = stretches[stretch];
		if (root == stretch) {
			region_of[stretch] = count;
			regions[count++] = {{s.row, s.first, 1, s.last - s.first + 1}, 0, {s.row, s.first}};
		}
		digit_region &region = regions[region_of[root]];
		const int left = std::min<int>(region.box.col, s.first);
		const int right = std::max<int>(region.box.col + region.box.cols - 1, s.last);
		region.box = {region.box.row, left, s.row - region.box.row + 1, right - left + 1};
		region.count += s.count;
	}
	return count;
}

static int32_t find_regions()
{
	for (int32_t stretch = 0; stretch < stretch_count; ++stretch)
		joined_to[stretch] = stretch;
	index_rows();
	for (int row = 1; row < row_count; ++row)
		for (int earlier = std::max(0, row - REGION_REACH); earlier < row; ++earlier)
			join_rows(row, earlier);
	return gather_regions();
}

// A cell's line is its row's number from 1, the one that the verdict and the
// output file's messages give it, and its position its column from 1.
void format_fault_place(char *text, size_t size, int row, int col)
{
	snprintf(text, size, "line %d, pos %d: ", row + 1, col + 1);
}

// A span of lines or of positions, from 1: one, or the first and the last,
// as "lines 598–600" at most.
constexpr size_t SPAN_MAX = 32;
static void format_span(char *text, size_t size, const char *one, const char *many, int first, int count)
{
	if (count == 1)
		snprintf(text, size, "%s %d", one, first + 1);
	else
		snprintf(text, size, "%s %d\u2013%d", many, first + 1, first + count);
}

// A region of one digit is that digit, as the verdict would name it; a
// larger one is the lines and positions it spans.
static void format_region(char *text, const digit_region &region)
{
	if (region.count == 1) {
		const cell_place cell = region.first;
		format_fault_place(text, FAULT_LINE_MAX, cell.row, cell.col);
		const size_t len = strlen(text);
		snprintf(text + len, FAULT_LINE_MAX - len, "the digit %c, the marks count %c",
		         static_cast<char>(count_grid[cell.row][cell.col]), mark_count_digit(cell.row, cell.col));
		return;
	}
	char lines[SPAN_MAX];
	char positions[SPAN_MAX];
	format_span(lines, sizeof lines, "line", "lines", region.box.row, region.box.rows);
	format_span(positions, sizeof positions, "pos", "pos", region.box.col, region.box.cols);
	snprintf(text, FAULT_LINE_MAX, "%s, %s: %d wrong digits", lines, positions, region.count);
}

static int list_regions(int found)
{
	if (found == 0)
		return 0;
	int lines = 0;
	snprintf(fault_text[lines++], FAULT_LINE_MAX,
	         "Regions, in reading order: wrong digits joined where two lie within %d rows and %d columns, as a "
	         "wrong mark's do",
	         REGION_REACH, REGION_REACH);
	const int listed = std::min(found, REGIONS_LISTED);
	for (int i = 0; i < listed; ++i)
		format_region(fault_text[lines++], regions[i]);
	if (found > listed)
		snprintf(fault_text[lines++], FAULT_LINE_MAX, "and %d more region%s", found - listed,
		         found - listed == 1 ? "" : "s");
	for (int i = 0; i < lines; ++i)
		fault_lines[i] = fault_text[i];
	return lines;
}

void format_wrong_words(char *text, size_t size, const wrong_digits &wrong)
{
	char framed[WRONG_WORDS_MAX / 2];
	if (wrong.region_count == 1)
		snprintf(framed, sizeof framed, "1 region, framed");
	else if (wrong.region_count == wrong.framed_count)
		snprintf(framed, sizeof framed, "%d regions, each framed", wrong.region_count);
	else
		snprintf(framed, sizeof framed, "%d regions, the first %d framed", wrong.region_count, wrong.framed_count);
	snprintf(text, size, "%d digit%s wrong in %s, the first digit outlined", wrong.count, wrong.count == 1 ? "" : "s",
	         framed);
}

wrong_digits gathered_wrong_digits()
{
	const int32_t found = find_regions();
	const int framed = static_cast<int>(std::min<int32_t>(found, REGIONS_FRAMED));
	for (int i = 0; i < framed; ++i)
		framed_boxes[i] = regions[i].box;
	const cell_place first = found > 0 ? regions[0].first : cell_place{0, 0};
	return {wrong_count, first, static_cast<int>(found), framed_boxes, framed, fault_lines,
	        list_regions(static_cast<int>(found))};
}

// A wrong digit's colour by whether it is marked, looked up rather than
// branched to: in a row of wrong digits a mark is as likely as a blank.
static const unsigned char WRONG_COLOURS[2] = {COLOUR_WRONG, COLOUR_WRONG_MARK};

// Only a row that holds a wrong digit has its cells' blocks counted again.
static void paint_wrong_digits(int row)
{
	unsigned char *cells = raster_row(row);
	for (int col = 0; col < col_count; ++col)
		if (cell_is_wrong(row, col)) {
			cells[col] = WRONG_COLOURS[mark_grid[row][col] == MARKED];
			add_wrong_digit(row, col);
		}
}

painted_answer paint_answer(int (*paint_row)(int row))
{
	int marks = 0;
	forget_wrong_digits();
	for (int row = 0; row < row_count; ++row) {
		marks += paint_row(row);
		if (row_has_wrong_digit(row))
			paint_wrong_digits(row);
	}
	return {marks, gathered_wrong_digits()};
}

} // namespace picture
