// The pictures: each visualizer's picture of the grid as one SVG file. The
// cells are a raster of one pixel a cell, each pixel a colour of the
// picture's palette, embedded as a PNG, with the colours that few cells take
// drawn over it; the title, the key, a small grid's digits, the markers and
// the outlines are drawn over it as vector shapes and text. The picture
// units call down into the checker's road for the grids, the count check
// and the verdict's words.
#ifndef GRIDCHECK_PICTURE_H
#define GRIDCHECK_PICTURE_H

#include "gridcheck.h"

namespace picture {

// judge_image.cpp and testcase_image.cpp: each visualizer's picture of the
// run that has just ended with this verdict, written as folder/name. Null
// when it was written; otherwise the reason, in one line.
const char *draw_judge_image(const char *folder, const char *name, verdict_class verdict, const char *message);
const char *draw_testcase_image(const char *folder, const char *name, verdict_class verdict, const char *message);

struct rgb_colour {
	unsigned char red;
	unsigned char green;
	unsigned char blue;
};

// A PNG palette holds at most this many colours.
[[gnu::unused]] constexpr int PALETTE_MAX = 256;

// The colour of a key entry that shows the outline or a fault's marker
// rather than a cell, and of one that shows a note, as a small figure in a
// swatch's corner: the latter is shown only where notes are drawn.
[[gnu::unused]] constexpr int KEY_OUTLINE = -1;
[[gnu::unused]] constexpr int KEY_NOTE = -2;
[[gnu::unused]] constexpr int KEY_MARKER = -3;

// One entry of the picture's key: a swatch of a palette colour, or of the
// outline, with a digit drawn in it or none ('\0'), and a caption after it,
// which may be "". The id names the swatch in the file, for whoever reads the
// picture back.
struct picture_key {
	const char *id;
	int colour;
	char digit;
	const char *caption;
};

// A cell, from (0, 0).
struct cell_place {
	int row;
	int col;
};

// Cells from (row, col), both from 0, rows x cols of them.
struct cell_box {
	int row;
	int col;
	int rows;
	int cols;
};

// Cells drawn around with the outline, named in the file by the id. A box
// may stand one column past the grid's last, where a row holds more than
// its cells.
struct cell_block {
	const char *id;
	cell_box cells;
};

// What a picture shows beside its raster. The grid is row_count x col_count
// and its digits are count_grid's, drawn where the cells are large enough to
// read them. The fault lines stand under the key. Each framed box has a
// marker's frame around it, larger than its cells, so that it is found in
// the largest grid. The note is a small figure in a cell's corner, or '\0'
// for none, and is asked for only where digits are drawn.
struct picture_plan {
	const rgb_colour *palette;
	int colours;
	const picture_key *keys;
	int key_count;
	const char *title;
	const char *subtitle;
	const char *const *fault_lines;
	int fault_line_count;
	const cell_box *framed;
	int framed_count;
	const cell_block *outlines;
	int outline_count;
	char (*note)(int row, int col);  // null for none
};

// The colours that both pictures give the same things, first in both
// palettes, so that their keys' entries are the same: a mark, and a wrong
// digit, blank and marked. The data page shows a fault in a wrong digit's.
enum shared_colour { COLOUR_MARK, COLOUR_WRONG, COLOUR_WRONG_MARK, SHARED_COLOURS };
[[gnu::unused]] constexpr rgb_colour SHARED_PALETTE[SHARED_COLOURS] = {
	{0x23, 0x3a, 0x5e}, {0xff, 0x9c, 0x9c}, {0xa3, 0x00, 0x1b}};

// wrong_digits.cpp: the digits that an answer puts wrong, as both pictures
// show them, gathered in row-major order and joined in regions. Two wrong
// digits at most two rows and two columns apart, whose blocks share a cell,
// so that one mark could put both wrong, are of one region, and so are all
// that such pairs join. A wrong mark puts wrong only the digits of its own
// block, all of them within two rows and two columns of each other: they are
// one region, or are of one with those of the wrong marks near it. Regions
// go in reading order, by their first wrong digit: the first REGIONS_FRAMED
// are framed, and the first REGIONS_LISTED listed with the lines and
// positions they span, as the verdict names a cell.
[[gnu::unused]] constexpr int REGIONS_FRAMED = 1000;
[[gnu::unused]] constexpr int REGIONS_LISTED = 10;
// The most lines the list takes: what a region is, a line a region, and how
// many more regions there are.
[[gnu::unused]] constexpr int FAULT_LINES_MAX = REGIONS_LISTED + 2;
struct wrong_digits {
	int count;
	cell_place first;  // the first wrong digit, which the verdict names
	int region_count;
	const cell_box *framed;
	int framed_count;
	const char *const *lines;
	int line_count;
};
void forget_wrong_digits();
void add_wrong_digit(int row, int col);
wrong_digits gathered_wrong_digits();
// The answer as either picture paints it: paint_row paints a row's cells as
// if its digits were all right and returns how many it marks; each wrong
// digit is then painted over it in its shared colour, and gathered.
struct painted_answer {
	int marks;
	wrong_digits wrong;
};
painted_answer paint_answer(int (*paint_row)(int row));
// The key's entries for wrong digits, the same in both pictures: their two
// colours, the regions' frames, the verdict's outline and the notes.
[[gnu::unused]] constexpr int WRONG_DIGIT_KEY_COUNT = 5;
extern const picture_key WRONG_DIGIT_KEYS[WRONG_DIGIT_KEY_COUNT];
// The words of a fault list's line, "line L, pos P: ", as the verdict names a
// cell, and the most a line of the list takes.
[[gnu::unused]] constexpr size_t FAULT_LINE_MAX = 128;
void format_fault_place(char *text, size_t size, int row, int col);
// How both pictures' subtitles say where some digits are wrong: how many, in
// how many regions, which are framed, and that the first digit is outlined.
[[gnu::unused]] constexpr size_t WRONG_WORDS_MAX = 128;
void format_wrong_words(char *text, size_t size, const wrong_digits &wrong);

// svg_text.cpp: where a picture's bytes go.

// A picture is written through a byte_writer, into a stream as its bytes
// stand, or as their base64 into another writer: so the raster's PNG goes
// into the picture's data URI, and the picture into the data page's, as each
// is made. A base64 writer's text is handed on from a buffer that holds the
// text of BASE64_BUFFER_BYTES bytes, where the tests look for its edge. Once
// a writer fails it takes nothing more.
[[gnu::unused]] constexpr size_t BASE64_BUFFER_BYTES = 3 * 4096;
[[gnu::unused]] constexpr size_t BASE64_GROUP_BYTES = 3;
[[gnu::unused]] constexpr size_t BASE64_GROUP_CHARS = 4;
struct byte_writer {
	FILE *stream;            // where the bytes go as they stand
	byte_writer *base64_to;  // or, where this is set, their base64
	unsigned char held[BASE64_GROUP_BYTES];
	size_t held_len;
	char text[BASE64_BUFFER_BYTES / BASE64_GROUP_BYTES * BASE64_GROUP_CHARS];
	size_t text_len;
	bool failed;
};
void start_stream_writer(byte_writer &writer, FILE *stream);
void start_base64_writer(byte_writer &writer, byte_writer &to);
void put_bytes(byte_writer &writer, const void *bytes, size_t len);
void put_text(byte_writer &writer, const char *text);
void put_format(byte_writer &writer, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Text as XML takes it, as the road escapes it.
void put_xml_text(byte_writer &writer, const char *text);
// Hands on what the writer holds, a base64 writer's last group padded.
// False where any of its bytes, or any that it handed on, was not taken.
bool end_writer(byte_writer &writer);

// raster_png.cpp: the raster, and the PNG that holds it.

// A row of the raster, to paint and read a row at a time: each cell's
// colour, an index into the plan's palette.
unsigned char *raster_row(int row);
// A stored deflate block holds at most this many bytes.
[[gnu::unused]] constexpr size_t STORED_BLOCK_MAX = 65535;
// About what the picture's text takes for a colour drawn over the raster,
// and for each run of its cells side by side in a row.
[[gnu::unused]] constexpr int64_t DRAWN_OVER_BYTES = 100;
[[gnu::unused]] constexpr int64_t RUN_BYTES = 20;
// Chooses, once the cells are painted, which colours the PNG holds and which
// are drawn over it, whichever the picture's text takes less for.
void choose_raster_colours(const picture_plan &plan);
bool is_drawn_over(int colour);
// Writes the PNG of the raster in the plan's palette, as the picture embeds
// it, in the colours chosen.
void write_raster_png(byte_writer &out, const picture_plan &plan);

// testcase_image.cpp: what the input visualizer's picture shows of the run
// that has just ended with this verdict, for a picture written elsewhere,
// as the data page holds it.
picture_plan testcase_plan(verdict_class verdict, const char *message);

// svg_page.cpp: the layout, the key and the page.

// Writes the picture; false where the writer did not take it all.
bool write_svg(byte_writer &out, const picture_plan &plan);
// Writes the picture as folder/name, whole or not at all. Null when it was
// written; otherwise the reason, in one line.
const char *write_picture(const char *folder, const char *name, const picture_plan &plan);

} // namespace picture

#endif
