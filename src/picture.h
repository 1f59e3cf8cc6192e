// What the visualizers share: a picture of the grid as one SVG file. The
// cells are a raster of one pixel a cell, each pixel a colour of the front
// end's palette; the title, the key, a small grid's digits and the outlines
// are drawn over it as vector shapes and text.
#ifndef GRIDCHECK_PICTURE_H
#define GRIDCHECK_PICTURE_H

#include "gridcheck.h"

// picture.cpp: the raster, the file, and how it is put in place.

struct rgb_colour {
	unsigned char red;
	unsigned char green;
	unsigned char blue;
};

// A PNG palette holds at most this many colours.
constexpr int PALETTE_MAX = 256;

// The colour of a key entry that shows the outline rather than a cell, and
// of one that shows a note, as a small figure in a swatch's corner: the
// latter is shown only where notes are drawn.
constexpr int KEY_OUTLINE = -1;
constexpr int KEY_NOTE = -2;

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

// Cells drawn around with the outline, from (row, col), both from 0.
struct cell_block {
	int row;
	int col;
	int rows;
	int cols;
};

// What a front end puts in its picture beside the raster. The grid is
// row_count x col_count and its digits are count_grid's, drawn where the
// cells are large enough to read them. The note is a small figure in a
// cell's corner, or '\0' for none, and is asked for only where digits are
// drawn.
struct picture_plan {
	const rgb_colour *palette;
	int colours;
	const picture_key *keys;
	int key_count;
	const char *title;
	const char *subtitle;
	const cell_block *outline;  // null for none
	const char *outline_id;
	char (*note)(int row, int col);  // null for none
};

// Sets a cell's colour, an index into the plan's palette.
void paint_cell(int row, int col, int colour);

// Writes the picture as folder/name, whole or not at all. Null when it was
// written; otherwise the reason, in one line.
const char *write_picture(const char *folder, const char *name, const picture_plan &plan);

// The PNG of the raster, as the picture embeds it: for tests, which decode
// it. Its length goes to *len.
const unsigned char *raster_png(const picture_plan &plan, size_t *len);

#endif
