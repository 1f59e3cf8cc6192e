// The pictures: each visualizer's picture of the grid as one SVG file. The
// cells are a raster of one pixel a cell, each pixel a colour of the
// picture's palette, embedded as a PNG; the title, the key, a small grid's
// digits and the outlines are drawn over it as vector shapes and text. The
// picture units call down into the checker's road for the grids, the count
// check and the verdict's words.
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

// Cells drawn around with the outline, from (row, col), both from 0, named
// in the file by the id. A block may stand one column past the grid's last,
// where a row holds more than its cells.
struct cell_block {
	const char *id;
	int row;
	int col;
	int rows;
	int cols;
};

// What a picture shows beside its raster. The grid is row_count x col_count
// and its digits are count_grid's, drawn where the cells are large enough to
// read them. The fault lines stand under the key. Each marked cell has a
// marker larger than a cell around it, so that it is found in the largest
// grid. The note is a small figure in a cell's corner, or '\0' for none, and
// is asked for only where digits are drawn.
struct picture_plan {
	const rgb_colour *palette;
	int colours;
	const picture_key *keys;
	int key_count;
	const char *title;
	const char *subtitle;
	const char *const *fault_lines;
	int fault_line_count;
	const cell_place *marked;
	int marked_count;
	const cell_block *outlines;
	int outline_count;
	char (*note)(int row, int col);  // null for none
};

// wrong_digits.cpp: the digits that an answer breaks, as both pictures show
// them, gathered in row-major order: every one counted, the first MARKED_MAX
// marked, and the first FAULTS_LISTED listed with their line and position,
// as the verdict names a cell, and what the marks around them count to.
[[gnu::unused]] constexpr int MARKED_MAX = 1000;
[[gnu::unused]] constexpr int FAULTS_LISTED = 5;
// The most lines the list takes: the faults, and how many more there are.
[[gnu::unused]] constexpr int FAULT_LINES_MAX = FAULTS_LISTED + 1;
struct wrong_digits {
	int count;
	const cell_place *marked;
	int marked_count;
	const char *const *lines;
	int line_count;
};
void forget_wrong_digits();
void add_wrong_digit(int row, int col);
wrong_digits gathered_wrong_digits();
// The words of a fault list's line, "line L, pos P: ", as the verdict names a
// cell, and the most a line of the list takes.
[[gnu::unused]] constexpr size_t FAULT_LINE_MAX = 96;
void format_fault_place(char *text, size_t size, int row, int col);
// How both pictures' subtitles end where some digits are wrong: which of
// them are marked, and that the first is outlined.
[[gnu::unused]] constexpr size_t MARKED_WORDS_MAX = 64;
void format_marked_words(char *text, size_t size, const wrong_digits &wrong);

// raster_png.cpp: the raster, and the PNG that holds it.

// Sets a cell's colour, an index into the plan's palette.
void paint_cell(int row, int col, int colour);
int colour_of_cell(int row, int col);
// The PNG of the raster in the plan's palette, as the picture embeds it. Its
// length goes to *len.
const unsigned char *raster_png(const picture_plan &plan, size_t *len);

// deflate.cpp: bytes as a zlib stream, compressed.

// A deflate block holds at most BLOCK_SYMBOLS literals and matches; one kept
// as it stands, at most STORED_BLOCK_MAX bytes, after a header of
// STORED_HEADER bytes at most.
[[gnu::unused]] constexpr int BLOCK_SYMBOLS = 65536;
[[gnu::unused]] constexpr size_t STORED_BLOCK_MAX = 65535;
[[gnu::unused]] constexpr size_t STORED_HEADER = 5;
// The most room a zlib stream of len bytes takes: no block is sent in a form
// longer than the one that keeps its bytes as they stand, and each block's
// bytes are kept in pieces of STORED_BLOCK_MAX, then the zlib frame's six.
constexpr size_t zlib_bound(size_t len)
{
	return len + STORED_HEADER * (len / STORED_BLOCK_MAX + len / BLOCK_SYMBOLS + 2) + 6;
}
// Compresses len bytes into out, which holds at least zlib_bound(len) bytes,
// as one zlib stream, and returns its length.
size_t zlib_compress(const unsigned char *bytes, size_t len, unsigned char *out);

// svg_text.cpp: bytes as the SVG file holds them.

// Bytes as base64, as a data URI holds them. False when they could not be
// written. The text is written from a buffer that holds the text of
// BASE64_BUFFER_BYTES bytes, where the tests look for its edge.
[[gnu::unused]] constexpr size_t BASE64_BUFFER_BYTES = 3 * 4096;
bool write_base64(FILE *stream, const unsigned char *bytes, size_t len);

// svg_page.cpp: the layout, the key and the page.

// Writes the picture as folder/name, whole or not at all. Null when it was
// written; otherwise the reason, in one line.
const char *write_picture(const char *folder, const char *name, const picture_plan &plan);

} // namespace picture

#endif
