// The page of a picture: an SVG file that every current browser opens as it
// stands. A shape a cell would make a picture of 600 x 600 cells tens of
// megabytes large, so the cells are the raster, one pixel a cell, embedded as
// a data URI, which the browser scales up without smoothing. Text, numbers,
// markers and outlines are vectors over it, sharp at any size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

// The layout, in CSS pixels. The grid is drawn about as large as a square
// GRID_SPAN on a side, its cells square and a whole number of pixels each, so
// that on a screen every cell is as large as every other. A thin grid's cells
// are sized by its area, so that a strip is no row of specks, but its longer
// side is at most LONG_SPAN: the longest row's cells at the least size at
// which their digits are written.
constexpr int GRID_SPAN = 1200;
constexpr int CELL_MIN = 2;
constexpr int CELL_MAX = 32;
// Cells at least this large have their digits written in them.
constexpr int LEGIBLE_CELL = 14;
constexpr int LONG_SPAN = GRID_MAX * LEGIBLE_CELL;
constexpr int MARGIN = 16;
constexpr int MIN_WIDTH = 560;
constexpr int TITLE_SIZE = 18;
constexpr int SUBTITLE_SIZE = 13;
constexpr int TITLE_BASELINE = MARGIN + TITLE_SIZE;
constexpr int SUBTITLE_BASELINE = TITLE_BASELINE + 22;
// Rough widths of a character of the title, the subtitle and the key, so that
// the picture is wide enough for its text without measuring any font.
constexpr int TITLE_CHAR_WIDTH = 11;
constexpr int SUBTITLE_CHAR_WIDTH = 7;
constexpr int KEY_CHAR_WIDTH = 7;
constexpr int KEY_TEXT_SIZE = 12;
constexpr int KEY_DIGIT_SIZE = 11;
constexpr int KEY_NOTE_SIZE = 10;
constexpr int KEY_TOP = SUBTITLE_BASELINE + 14;
constexpr int SWATCH = 18;
constexpr int KEY_LINE = SWATCH + 8;
constexpr int SWATCH_GAP = 4;
constexpr int CAPTION_GAP = 6;
constexpr int CAPTION_END_GAP = 18;
constexpr int GRID_GAP = 14;
// The list of faults, a line each, under the key.
constexpr int FAULT_TEXT_SIZE = 12;
constexpr int FAULT_LINE = 17;
// A digit's size, and a note's, in tenths of the cell.
constexpr int DIGIT_TENTHS = 6;
constexpr int NOTE_TENTHS = 4;
constexpr int NOTE_INSET = 2;

// The outline is a dark band with a bright one inside it, so that it shows
// against any colour, drawn wholly outside its cells, so that it hides none
// of their colour. Where cells are smaller than RING_BELOW, too small to make
// out alone, it runs a cell further out, so that it hides none of the cells
// around them either, and a block smaller than RING_BELOW on screen is
// ringed as well, so that the eye finds it in a large grid.
constexpr int OUTLINE_OFFSET = 3;
constexpr int OUTLINE_DARK_WIDTH = 4;
constexpr int OUTLINE_BRIGHT_WIDTH = 2;
constexpr int RING_BELOW = 12;
constexpr int RING_RADIUS = 14;
static const char OUTLINE_DARK[] = "#000000";
static const char OUTLINE_BRIGHT[] = "#ffd400";

// A marker is a frame around a box of cells, a region of wrong digits, as the
// outline is, bright in a colour of its own. Where markers crowd, each would
// hide the cells that the next one frames, so the cells inside every frame
// are drawn again over them all: every region shows whole inside its frame.
static const char MARKER_BRIGHT[] = "#00e0ff";

// The rows' and the columns' numbers, from 1 as the verdict counts lines and
// positions, along the grid's left and top edges, each at a tick and beyond
// the reach of a frame around an edge cell: every one's where they fit, else
// every step's, the step the first of LABEL_STEPS at which they stand far
// enough apart to read, and the 1 where it stands far enough from the next.
constexpr int LABEL_SIZE = 10;
constexpr int LABEL_CHAR_WIDTH = 6;
constexpr int LABEL_GAP = 2;
constexpr int TICK = 4;
constexpr int LABEL_PAD = 6;
constexpr int ROW_LABEL_SPACE = LABEL_SIZE + 2;
static const int LABEL_STEPS[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
constexpr int LABEL_STEP_COUNT = sizeof LABEL_STEPS / sizeof LABEL_STEPS[0];
static const char LABEL_COLOUR[] = "#404040";

static const char BACKGROUND[] = "#ffffff";
static const char TEXT_COLOUR[] = "#000000";
static const char SUBTITLE_COLOUR[] = "#404040";
static const char LINE_COLOUR[] = "#8c8c8c";
static const char FRAME_COLOUR[] = "#606060";
static const char DARK_INK[] = "#000000";
static const char LIGHT_INK[] = "#ffffff";
// Below this luminance, of 255, a colour takes light text: the weights are
// those of Rec. 601, in thousandths.
constexpr int LIGHT_INK_BELOW = 128;

struct picture_layout {
	int cell;
	int left;
	int top;
	int width;
	int height;
	bool legible;
	int faults_top;
	int row_step;
	int col_step;
};

static int cell_size()
{
	const int64_t cells = int64_t{row_count} * col_count;
	int cell = std::min(CELL_MAX, LONG_SPAN / std::max(row_count, col_count));
	while (cell > CELL_MIN && int64_t{cell} * cell * cells > int64_t{GRID_SPAN} * GRID_SPAN)
		--cell;
	return std::max(cell, CELL_MIN);
}

static int digit_count(int number)
{
	int digits = 1;
	for (; number >= 10; number /= 10)
		++digits;
	return digits;
}

static int col_label_space()
{
	return digit_count(col_count) * LABEL_CHAR_WIDTH + LABEL_PAD;
}

static int label_step(int cell, int space)
{
	for (int step : LABEL_STEPS)
		if (step * cell >= space)
			return step;
	return LABEL_STEPS[LABEL_STEP_COUNT - 1];
}

static bool is_labelled(int number, int step, int cell, int space)
{
	return number % step == 0 || (number == 1 && (step - 1) * cell >= space);
}

// How far outside its cells an outline or a marker runs, along the middle
// of its bands, and how far its dark band reaches.
static int frame_offset(int cell)
{
	return cell < RING_BELOW ? cell + OUTLINE_OFFSET : OUTLINE_OFFSET;
}

static int frame_reach(int cell)
{
	return frame_offset(cell) + OUTLINE_DARK_WIDTH / 2;
}

static int label_distance(int cell)
{
	return std::max(TICK, frame_reach(cell)) + LABEL_GAP;
}

// The room beside the grid: on the left for the rows' numbers, and on the
// right as much, for the outline of a row's cell past its last.
static int side_room(int cell)
{
	const int numbers = digit_count(row_count) * LABEL_CHAR_WIDTH + label_distance(cell);
	return std::max(numbers, cell + frame_reach(cell));
}

static int top_room(int cell)
{
	return LABEL_SIZE + label_distance(cell);
}

static int caption_width(const picture_key &key)
{
	const int len = static_cast<int>(strlen(key.caption));
	return len == 0 ? SWATCH_GAP : CAPTION_GAP + len * KEY_CHAR_WIDTH + CAPTION_END_GAP;
}

// A note's entry is shown only where notes are drawn.
static bool key_is_shown(const picture_plan &plan, const picture_key &key, bool legible)
{
	return key.colour != KEY_NOTE || (legible && plan.note != nullptr);
}

// Entries without a caption stay on one line with those up to the next
// caption, which names them all; such a group is wrapped as a whole.
static int key_group_width(const picture_plan &plan, int first)
{
	int width = 0;
	for (int i = first; i < plan.key_count; ++i) {
		width += SWATCH + caption_width(plan.keys[i]);
		if (plan.keys[i].caption[0] != '\0')
			break;
	}
	return width;
}

static void write_colour(byte_writer &out, const rgb_colour &colour)
{
	put_format(out, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
}

static bool takes_light_ink(const rgb_colour &colour)
{
	const int luminance = (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000;
	return luminance < LIGHT_INK_BELOW;
}

static void write_outline_rect(byte_writer &out, int x, int y, int width, int height, const char *bright)
{
	put_format(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y,
	           width, height, OUTLINE_DARK, OUTLINE_DARK_WIDTH);
	put_format(out, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y,
	           width, height, bright, OUTLINE_BRIGHT_WIDTH);
}

static void write_note_swatch(byte_writer &out, const picture_key &key, int x, int y)
{
	put_format(out, "<rect id=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"%s\" "
	           "stroke-width=\"1\"/>\n",
	           key.id, x, y, SWATCH, SWATCH, BACKGROUND, FRAME_COLOUR);
	put_format(out, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"end\" fill=\"%s\">%c</text>\n",
	           x + SWATCH - NOTE_INSET, y + SWATCH - NOTE_INSET, KEY_NOTE_SIZE, DARK_INK, key.digit);
}

static void write_swatch(byte_writer &out, const picture_plan &plan, const picture_key &key, int x, int y)
{
	if (key.colour == KEY_NOTE) {
		write_note_swatch(out, key, x, y);
		return;
	}
	if (key.colour == KEY_OUTLINE || key.colour == KEY_MARKER) {
		put_format(out, "<g id=\"%s\" fill=\"none\">\n", key.id);
		write_outline_rect(out, x + OUTLINE_OFFSET, y + OUTLINE_OFFSET, SWATCH - 2 * OUTLINE_OFFSET,
		                   SWATCH - 2 * OUTLINE_OFFSET, key.colour == KEY_OUTLINE ? OUTLINE_BRIGHT : MARKER_BRIGHT);
		put_text(out, "</g>\n");
		return;
	}
	const rgb_colour &colour = plan.palette[key.colour];
	put_format(out, "<rect id=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"", key.id, x, y, SWATCH,
	           SWATCH);
	write_colour(out, colour);
	put_format(out, "\" stroke=\"%s\" stroke-width=\"1\"/>\n", FRAME_COLOUR);
	if (key.digit != '\0')
		put_format(out, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"middle\" dominant-baseline=\"central\" "
		           "fill=\"%s\">%c</text>\n",
		           x + SWATCH / 2, y + SWATCH / 2, KEY_DIGIT_SIZE, takes_light_ink(colour) ? LIGHT_INK : DARK_INK,
		           key.digit);
}

static void write_key_entry(byte_writer &out, const picture_plan &plan, const picture_key &key, int x, int y)
{
	write_swatch(out, plan, key, x, y);
	if (key.caption[0] == '\0')
		return;
	put_format(out, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" dominant-baseline=\"central\" fill=\"%s\">",
	           x + SWATCH + CAPTION_GAP, y + SWATCH / 2, KEY_TEXT_SIZE, TEXT_COLOUR);
	put_xml_text(out, key.caption);
	put_text(out, "</text>\n");
}

// Lays the key out in lines across the picture, each group wrapped whole, and
// draws it where a writer is given. Returns the number of lines.
static int flow_key(const picture_plan &plan, int width, bool legible, byte_writer *out)
{
	int x = MARGIN;
	int line = 0;
	bool group_start = true;
	for (int i = 0; i < plan.key_count; ++i) {
		const picture_key &key = plan.keys[i];
		if (!key_is_shown(plan, key, legible))
			continue;
		if (group_start && x > MARGIN && x + key_group_width(plan, i) - CAPTION_END_GAP > width - MARGIN) {
			x = MARGIN;
			++line;
		}
		if (out != nullptr)
			write_key_entry(*out, plan, key, x, KEY_TOP + line * KEY_LINE);
		x += SWATCH + caption_width(key);
		group_start = key.caption[0] != '\0';
	}
	return plan.key_count > 0 ? line + 1 : 0;
}

static int text_width(const char *text, int char_width)
{
	return static_cast<int>(strlen(text)) * char_width;
}

static int widest_fault_line(const picture_plan &plan)
{
	int widest = 0;
	for (int i = 0; i < plan.fault_line_count; ++i)
		widest = std::max(widest, text_width(plan.fault_lines[i], KEY_CHAR_WIDTH));
	return widest;
}

static picture_layout lay_out(const picture_plan &plan)
{
	picture_layout layout{};
	layout.cell = cell_size();
	layout.legible = layout.cell >= LEGIBLE_CELL;
	layout.row_step = label_step(layout.cell, ROW_LABEL_SPACE);
	layout.col_step = label_step(layout.cell, col_label_space());
	const int grid_width = col_count * layout.cell;
	const int text = std::max(std::max(text_width(plan.title, TITLE_CHAR_WIDTH),
	                                   text_width(plan.subtitle, SUBTITLE_CHAR_WIDTH)),
	                          widest_fault_line(plan));
	layout.width = std::max(MIN_WIDTH, std::max(grid_width + 2 * side_room(layout.cell), text) + 2 * MARGIN);
	layout.left = (layout.width - grid_width) / 2;
	layout.faults_top = KEY_TOP + flow_key(plan, layout.width, layout.legible, nullptr) * KEY_LINE;
	layout.top = layout.faults_top + plan.fault_line_count * FAULT_LINE + GRID_GAP + top_room(layout.cell);
	layout.height = layout.top + row_count * layout.cell + MARGIN;
	return layout;
}

static void write_head(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	put_text(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
	put_format(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
	           "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n<title>",
	           layout.width, layout.height, layout.width, layout.height);
	put_xml_text(out, plan.title);
	put_format(out, "</title>\n<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", layout.width, layout.height,
	           BACKGROUND);
	put_format(out, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" font-weight=\"bold\" fill=\"%s\">", MARGIN,
	           TITLE_BASELINE, TITLE_SIZE, TEXT_COLOUR);
	put_xml_text(out, plan.title);
	put_format(out, "</text>\n<text x=\"%d\" y=\"%d\" font-size=\"%d\" fill=\"%s\">", MARGIN, SUBTITLE_BASELINE,
	           SUBTITLE_SIZE, SUBTITLE_COLOUR);
	put_xml_text(out, plan.subtitle);
	put_text(out, "</text>\n");
}

// The base64 writer of the raster's PNG, which goes into the picture's text.
static byte_writer png_text;

// The raster, scaled up by whole pixels: every browser is asked, in the words
// it knows, to keep each pixel a sharp square. The colours that it does not
// hold are drawn over it in runs of cells, on whole pixels too. Both are one
// group, which the cells inside the markers' frames are drawn again from.
static bool write_raster(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	put_format(out,
	           "<image id=\"raster\" data-rows=\"%d\" data-cols=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
	           "preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" "
	           "style=\"image-rendering:crisp-edges;image-rendering:pixelated\" href=\"data:image/png;base64,",
	           row_count, col_count, layout.left, layout.top, col_count * layout.cell, row_count * layout.cell);
	start_base64_writer(png_text, out);
	write_raster_png(png_text, plan);
	if (!end_writer(png_text))
		return false;
	put_text(out, "\"/>\n");
	return true;
}

static void write_runs_of(byte_writer &out, int colour, const picture_layout &layout)
{
	const int cell = layout.cell;
	for (int row = 0; row < row_count; ++row) {
		const unsigned char *cells = raster_row(row);
		for (int col = 0; col < col_count; ++col) {
			if (cells[col] != colour)
				continue;
			const int first = col;
			while (col + 1 < col_count && cells[col + 1] == colour)
				++col;
			const int width = (col - first + 1) * cell;
			put_format(out, "M%d %dh%dv%dh-%dz", layout.left + first * cell, layout.top + row * cell, width, cell,
			           width);
		}
	}
}

static void write_drawn_over(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	for (int colour = 0; colour < plan.colours; ++colour) {
		if (!is_drawn_over(colour))
			continue;
		put_text(out, "<path class=\"drawn-over\" fill=\"");
		write_colour(out, plan.palette[colour]);
		put_text(out, "\" shape-rendering=\"crispEdges\" d=\"");
		write_runs_of(out, colour, layout);
		put_text(out, "\"/>\n");
	}
}

static bool write_cells(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	choose_raster_colours(plan);
	put_text(out, "<g id=\"cells\">\n");
	if (!write_raster(out, plan, layout))
		return false;
	write_drawn_over(out, plan, layout);
	put_text(out, "</g>\n");
	put_format(out,
	           "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"%s\" stroke-width=\"1\" "
	           "shape-rendering=\"crispEdges\"/>\n",
	           layout.left - 1, layout.top - 1, col_count * layout.cell + 2, row_count * layout.cell + 2, FRAME_COLOUR);
	return true;
}

static void write_grid_lines(byte_writer &out, const picture_layout &layout)
{
	const int width = col_count * layout.cell;
	const int height = row_count * layout.cell;
	put_format(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1\" shape-rendering=\"crispEdges\" d=\"",
	           LINE_COLOUR);
	for (int col = 1; col < col_count; ++col)
		put_format(out, "M%d %dv%d", layout.left + col * layout.cell, layout.top, height);
	for (int row = 1; row < row_count; ++row)
		put_format(out, "M%d %dh%d", layout.left, layout.top + row * layout.cell, width);
	put_text(out, "\"/>\n");
}

static bool cell_takes_light_ink(const picture_plan &plan, int row, int col)
{
	return takes_light_ink(plan.palette[raster_row(row)[col]]);
}

// The digits, dark ones and light ones in a group each, so that a cell's text
// need not name its colour.
static void write_digits(byte_writer &out, const picture_plan &plan, const picture_layout &layout, bool light)
{
	const int cell = layout.cell;
	put_format(out, "<g font-size=\"%d\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"%s\">\n",
	           cell * DIGIT_TENTHS / 10, light ? LIGHT_INK : DARK_INK);
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col)
			if (cell_takes_light_ink(plan, row, col) == light)
				put_format(out, "<text x=\"%d\" y=\"%d\">%c</text>\n", layout.left + col * cell + cell / 2,
				           layout.top + row * cell + cell / 2, static_cast<char>(count_grid[row][col]));
	put_text(out, "</g>\n");
}

static void write_notes(byte_writer &out, const picture_plan &plan, const picture_layout &layout, bool light)
{
	const int cell = layout.cell;
	put_format(out, "<g font-size=\"%d\" text-anchor=\"end\" fill=\"%s\">\n", cell * NOTE_TENTHS / 10,
	           light ? LIGHT_INK : DARK_INK);
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col) {
			const char note = plan.note(row, col);
			if (note != '\0' && cell_takes_light_ink(plan, row, col) == light)
				put_format(out, "<text x=\"%d\" y=\"%d\">%c</text>\n", layout.left + (col + 1) * cell - NOTE_INSET,
				           layout.top + (row + 1) * cell - NOTE_INSET, note);
		}
	put_text(out, "</g>\n");
}

static void write_fault_lines(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	if (plan.fault_line_count == 0)
		return;
	put_format(out, "<g id=\"faults\" font-size=\"%d\" fill=\"%s\">\n", FAULT_TEXT_SIZE, TEXT_COLOUR);
	for (int i = 0; i < plan.fault_line_count; ++i) {
		put_format(out, "<text x=\"%d\" y=\"%d\">", MARGIN, layout.faults_top + i * FAULT_LINE + FAULT_TEXT_SIZE);
		put_xml_text(out, plan.fault_lines[i]);
		put_text(out, "</text>\n");
	}
	put_text(out, "</g>\n");
}

static void write_row_numbers(byte_writer &out, const picture_layout &layout)
{
	const int cell = layout.cell;
	const int x = layout.left - label_distance(cell);
	put_format(out, "<g id=\"row-numbers\" font-size=\"%d\" text-anchor=\"end\" dominant-baseline=\"central\" "
	           "fill=\"%s\">\n", LABEL_SIZE, LABEL_COLOUR);
	for (int number = 1; number <= row_count; ++number)
		if (is_labelled(number, layout.row_step, cell, ROW_LABEL_SPACE))
			put_format(out, "<text x=\"%d\" y=\"%d\">%d</text>\n", x, layout.top + (number - 1) * cell + cell / 2,
			           number);
	put_text(out, "</g>\n");
}

static void write_col_numbers(byte_writer &out, const picture_layout &layout)
{
	const int cell = layout.cell;
	const int y = layout.top - label_distance(cell);
	put_format(out, "<g id=\"col-numbers\" font-size=\"%d\" text-anchor=\"middle\" fill=\"%s\">\n", LABEL_SIZE,
	           LABEL_COLOUR);
	for (int number = 1; number <= col_count; ++number)
		if (is_labelled(number, layout.col_step, cell, col_label_space()))
			put_format(out, "<text x=\"%d\" y=\"%d\">%d</text>\n", layout.left + (number - 1) * cell + cell / 2, y,
			           number);
	put_text(out, "</g>\n");
}

static void write_ticks(byte_writer &out, const picture_layout &layout)
{
	const int cell = layout.cell;
	put_format(out, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1\" shape-rendering=\"crispEdges\" d=\"",
	           LABEL_COLOUR);
	for (int number = 1; number <= row_count; ++number)
		if (is_labelled(number, layout.row_step, cell, ROW_LABEL_SPACE))
			put_format(out, "M%d %dh%d", layout.left - TICK - 1, layout.top + (number - 1) * cell + cell / 2, TICK);
	for (int number = 1; number <= col_count; ++number)
		if (is_labelled(number, layout.col_step, cell, col_label_space()))
			put_format(out, "M%d %dv%d", layout.left + (number - 1) * cell + cell / 2, layout.top - TICK - 1, TICK);
	put_text(out, "\"/>\n");
}

// Each framed box's frame, offset that far out of its cells.
static void write_frames(byte_writer &out, const picture_plan &plan, const picture_layout &layout, int offset)
{
	for (int i = 0; i < plan.framed_count; ++i) {
		const cell_box &box = plan.framed[i];
		const int width = box.cols * layout.cell + 2 * offset;
		put_format(out, "M%d %dh%dv%dh-%dz", layout.left + box.col * layout.cell - offset,
		           layout.top + box.row * layout.cell - offset, width, box.rows * layout.cell + 2 * offset, width);
	}
}

// The frames' path is written once and drawn twice, a band each time.
static void write_marker_frames(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	if (plan.framed_count == 0)
		return;
	put_text(out, "<defs><path id=\"marker-frames\" fill=\"none\" d=\"");
	write_frames(out, plan, layout, frame_offset(layout.cell));
	put_text(out, "\"/></defs>\n");
	put_format(out,
	           "<g id=\"markers\" fill=\"none\">\n<use href=\"#marker-frames\" stroke=\"%s\" stroke-width=\"%d\"/>\n"
	           "<use href=\"#marker-frames\" stroke=\"%s\" stroke-width=\"%d\"/>\n</g>\n",
	           OUTLINE_DARK, OUTLINE_DARK_WIDTH, MARKER_BRIGHT, OUTLINE_BRIGHT_WIDTH);
}

// The cells inside the markers' frames, up to their dark bands, are the cells drawn again.
static void write_marked_cells(byte_writer &out, const picture_plan &plan, const picture_layout &layout)
{
	if (plan.framed_count == 0)
		return;
	put_text(out, "<defs><clipPath id=\"marked-cells\"><path d=\"");
	write_frames(out, plan, layout, frame_offset(layout.cell) - OUTLINE_DARK_WIDTH / 2);
	put_text(out, "\"/></clipPath></defs>\n<use href=\"#cells\" clip-path=\"url(#marked-cells)\"/>\n");
}

static void write_ring(byte_writer &out, int x, int y)
{
	put_format(out, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y, RING_RADIUS,
	           OUTLINE_DARK, OUTLINE_DARK_WIDTH);
	put_format(out, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y, RING_RADIUS,
	           OUTLINE_BRIGHT, OUTLINE_BRIGHT_WIDTH);
}

// Around small cells, an outline's frame runs over the cells around its own,
// and is drawn with the markers, under the cells drawn again inside theirs,
// so that it hides none of a cluster of faults; its ring, which lies further
// out, goes over everything. Around larger cells it touches only their edges,
// and is drawn over the cells.
static void write_outline_frame(byte_writer &out, const cell_block &block, const picture_layout &layout)
{
	const int cell = layout.cell;
	const int offset = frame_offset(cell);
	const cell_box &box = block.cells;
	put_format(out, "<g id=\"%s\" data-row=\"%d\" data-col=\"%d\" data-rows=\"%d\" data-cols=\"%d\" fill=\"none\">\n",
	           block.id, box.row, box.col, box.rows, box.cols);
	write_outline_rect(out, layout.left + box.col * cell - offset, layout.top + box.row * cell - offset,
	                   box.cols * cell + 2 * offset, box.rows * cell + 2 * offset, OUTLINE_BRIGHT);
	put_text(out, "</g>\n");
}

static void write_outline_ring(byte_writer &out, const cell_block &block, const picture_layout &layout)
{
	const int cell = layout.cell;
	const cell_box &box = block.cells;
	const int width = box.cols * cell;
	const int height = box.rows * cell;
	if (width >= RING_BELOW || height >= RING_BELOW)
		return;
	put_format(out, "<g id=\"%s-ring\" fill=\"none\">\n", block.id);
	write_ring(out, layout.left + box.col * cell + width / 2, layout.top + box.row * cell + height / 2);
	put_text(out, "</g>\n");
}

bool write_svg(byte_writer &out, const picture_plan &plan)
{
	const picture_layout layout = lay_out(plan);
	write_head(out, plan, layout);
	flow_key(plan, layout.width, layout.legible, &out);
	write_fault_lines(out, plan, layout);
	if (!write_cells(out, plan, layout))
		return false;
	write_row_numbers(out, layout);
	write_col_numbers(out, layout);
	write_ticks(out, layout);
	const bool small_cells = layout.cell < RING_BELOW;
	write_marker_frames(out, plan, layout);
	for (int i = 0; small_cells && i < plan.outline_count; ++i)
		write_outline_frame(out, plan.outlines[i], layout);
	write_marked_cells(out, plan, layout);
	if (layout.legible) {
		write_grid_lines(out, layout);
		for (int ink = 0; ink < 2; ++ink) {
			const bool light = ink == 1;
			write_digits(out, plan, layout, light);
			if (plan.note != nullptr)
				write_notes(out, plan, layout, light);
		}
	}
	for (int i = 0; !small_cells && i < plan.outline_count; ++i)
		write_outline_frame(out, plan.outlines[i], layout);
	for (int i = 0; i < plan.outline_count; ++i)
		write_outline_ring(out, plan.outlines[i], layout);
	put_text(out, "</svg>\n");
	return !out.failed;
}

// The writer of a picture's own file.
static byte_writer file_text;

static bool write_planned_svg(FILE *stream, const void *plan)
{
	start_stream_writer(file_text, stream);
	return write_svg(file_text, *static_cast<const picture_plan *>(plan)) && end_writer(file_text);
}

static char failure_text[2 * PATH_ROOM];

const char *write_picture(const char *folder, const char *name, const picture_plan &plan)
{
	const int error = write_file_in(folder, name, write_planned_svg, &plan);
	if (error == 0)
		return nullptr;
	// The reason goes on one line, whatever the folder's name holds, and after
	// a folder longer than any the system opens, which is cut at that length.
	snprintf(failure_text, sizeof failure_text, "Can't write the picture %.4095s/%s: %s", folder, name, strerror(error));
	show_controls(failure_text);
	return failure_text;
}

} // namespace picture
