// The answer that a setter drew, which the generator makes a puzzle of. A
// drawing is either rows of X and '.', read as the checker reads an answer,
// its size taken from the drawing itself, or a PBM image, plain (P1) or raw
// (P4), whose black pixels are the marks. Its first fault is named by the
// file's line and the position in that line, each counted from 1 in bytes,
// as the validators name a puzzle's: a setter finds it in any editor.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "setter.h"

namespace setter {

// What can be wrong at a place of a drawing, each said once.
static const char NOT_A_CELL[] = "a byte that is neither X nor '.'";
static const char BLANK_FOR_CELL[] = "whitespace where a cell belongs";
static const char NO_CELLS_BEFORE_LAST_ROW[] = "a line without cells before the last row";
static const char EMPTY_DRAWING[] = "no row: the drawing is empty";
static const char ENDS_IN_HEADER[] = "the file ends in the image's header";
static const char NO_GAP_AFTER_MAGIC[] = "expected whitespace after the magic number";
static const char NO_GAP_AFTER_HEIGHT[] = "expected one whitespace after the height";
static const char NOT_A_PIXEL[] = "a byte that is neither 0 nor 1 in the raster";
static const char AFTER_IMAGE[] = "more than whitespace after the image";
// Where a read of the drawing fails: its path, and the system's reason.
static const char DRAWING_UNREADABLE[] = "Can't read the drawing %s: %s";
static const char SHOWN_FORMATS[] = "a drawing is rows of X and '.', or a PBM image (P1 or P4)";

// The dimension each of the image's two numbers sets, in the order they stand.
static const char *const DIMENSION_NAMES[] = {"width", "height"};

// The file's first bytes that tell an image of a type that is no drawing,
// so that a setter who saved a picture in another format is told so.
struct image_signature {
	const char *bytes;
	size_t len;
	const char *type;
};
static const image_signature OTHER_IMAGES[] = {
	{"P2", 2, "PGM"},        {"P5", 2, "PGM"},    {"P3", 2, "PPM"},       {"P6", 2, "PPM"},
	{"P7", 2, "PAM"},        {"PF", 2, "PFM"},    {"Pf", 2, "PFM"},       {"\x89PNG", 4, "PNG"},
	{"GIF8", 4, "GIF"},      {"\xff\xd8\xff", 3, "JPEG"}, {"BM", 2, "BMP"}, {"II*\0", 4, "TIFF"},
	{"MM\0*", 4, "TIFF"},
};
constexpr size_t SIGNATURE_MAX = 4;

constexpr int PBM_MAGIC_LEAD = 'P';
constexpr int PLAIN_PBM = '1';
constexpr int RAW_PBM = '4';
constexpr int PBM_COMMENT = '#';
constexpr int BLACK_PIXEL = '1';
constexpr int WHITE_PIXEL = '0';
constexpr int BITS_PER_BYTE = 8;
constexpr int HIGHEST_BIT = 0x80;

static const char *drawing_path;
static FILE *drawing_stream;
// Where the next byte stands.
static long long drawing_line;
static long long drawing_pos;

[[noreturn]] static void drawing_fault(long long line, long long pos, const char *what)
{
	fail("Drawing %s line %lld, pos %lld: %s", drawing_path, line, pos, what);
}

[[noreturn]] static void drawing_fault_here(const char *what)
{
	drawing_fault(drawing_line, drawing_pos, what);
}

// The words of a fault that holds numbers of its own.
constexpr size_t FAULT_WORDS_MAX = 160;

[[noreturn]] __attribute__((format(printf, 3, 4))) static void drawing_fault_as(long long line, long long pos,
                                                                               const char *format, ...)
{
	char what[FAULT_WORDS_MAX];
	va_list args;
	va_start(args, format);
	vsnprintf(what, sizeof what, format, args);
	va_end(args);
	drawing_fault(line, pos, what);
}

// Whether nothing but whitespace is left, however long it is. A drawing's
// tail is looked at a byte at a time: the row reader's fast pass over
// whitespace would bring the whole row reader into the generator.
static bool rest_is_blank()
{
	int ch = peek_byte();
	while (is_blank(ch))
		ch = next_byte();
	return ch == EOF;
}

static void take()
{
	if (peek_byte() == '\n') {
		++drawing_line;
		drawing_pos = 1;
	} else {
		++drawing_pos;
	}
	next_byte();
}

// --- Rows of X and '.' --------------------------------------------------------------

static bool is_cell(int ch)
{
	return ch == MARKED || ch == UNMARKED;
}

static bool ends_line(int ch)
{
	return ch == '\n' || ch == EOF;
}

[[noreturn]] static void row_too_short(int cells, int width)
{
	drawing_fault_as(drawing_line, cells + 1, "the row ends after %d cells, where line 1 has %d", cells, width);
}

// The first line's row sets the width, which it may not take past GRID_MAX;
// every later row must end there.
[[noreturn]] static void row_too_long(int row, int width)
{
	if (row == 0)
		drawing_fault_as(1, drawing_pos, "a row of more than %d cells", GRID_MAX);
	drawing_fault_as(drawing_line, drawing_pos, "the row goes on past the %d cells of line 1", width);
}

// Reads the cells of the line that starts here into row row, width_max of
// them at most, and the whitespace after them, up to the line feed or the
// end of the file, which it leaves unread. Returns how many cells it read.
static int read_cells(int row, int width_max)
{
	int cells = 0;
	int ch = peek_byte();
	for (; is_cell(ch); ch = peek_byte()) {
		if (cells == width_max)
			row_too_long(row, width_max);
		mark_grid[row][cells++] = ch;
		take();
	}
	const long long first_blank = drawing_pos;
	while (is_blank(ch) && ch != '\n') {
		take();
		ch = peek_byte();
	}
	if (ends_line(ch))
		return cells;
	if (!is_cell(ch))
		drawing_fault_here(NOT_A_CELL);
	if (row > 0 && cells == width_max)
		row_too_long(row, width_max);
	drawing_fault(drawing_line, first_blank, BLANK_FOR_CELL);
}

// A line without cells ends the drawing where only whitespace follows it.
static void end_rows_at_empty_line()
{
	const long long line = drawing_line;
	if (!rest_is_blank())
		drawing_fault(line, 1, NO_CELLS_BEFORE_LAST_ROW);
}

// The first line's row sets the width; a line past the last row that the
// grid holds starts with no cell, and is read into none.
static void read_text_drawing()
{
	int width = GRID_MAX;
	int rows = 0;
	while (peek_byte() != EOF) {
		if (is_cell(peek_byte()) && rows == GRID_MAX)
			drawing_fault_as(drawing_line, 1, "more than %d rows", GRID_MAX);
		const int cells = read_cells(rows < GRID_MAX ? rows : GRID_MAX - 1, width);
		if (cells == 0) {
			end_rows_at_empty_line();
			break;
		}
		if (rows > 0 && cells < width)
			row_too_short(cells, width);
		width = cells;
		++rows;
		if (peek_byte() == '\n')
			take();
	}
	if (rows == 0)
		drawing_fault(1, 1, EMPTY_DRAWING);
	row_count = rows;
	col_count = width;
}

// --- PBM images ------------------------------------------------------------------------

// A comment runs from its '#' through the carriage return or line feed that
// ends it, which stands for the whitespace that the comment is.
static void skip_comment()
{
	int ch = PBM_COMMENT;
	while (ch != '\n' && ch != '\r' && ch != EOF) {
		take();
		ch = peek_byte();
	}
	if (ch != EOF)
		take();
}

// Whitespace and comments, as many as stand here.
static void skip_pbm_gap()
{
	for (int ch = peek_byte(); is_blank(ch) || ch == PBM_COMMENT; ch = peek_byte())
		if (ch == PBM_COMMENT)
			skip_comment();
		else
			take();
}

// One of the header's numbers, after the whitespace before it. Every value
// above GRID_MAX is too large alike, so the value is held at GRID_MAX + 1.
static int read_pbm_dimension(int which)
{
	skip_pbm_gap();
	const long long line = drawing_line;
	const long long pos = drawing_pos;
	int ch = peek_byte();
	if (ch == EOF)
		drawing_fault_here(ENDS_IN_HEADER);
	if (!is_decimal_digit(ch))
		drawing_fault_as(line, pos, "expected the %s, a decimal number", DIMENSION_NAMES[which]);
	int value = 0;
	for (; is_decimal_digit(ch); ch = peek_byte()) {
		value = value * 10 + (ch - '0');
		if (value > GRID_MAX)
			value = GRID_MAX + 1;
		take();
	}
	if (!dimension_fits(value))
		drawing_fault_as(line, pos, "the %s must be from 1 to %d pixels", DIMENSION_NAMES[which], GRID_MAX);
	return value;
}

static void read_pbm_size()
{
	const int ch = peek_byte();
	if (ch == EOF)
		drawing_fault_here(ENDS_IN_HEADER);
	if (!is_blank(ch) && ch != PBM_COMMENT)
		drawing_fault_here(NO_GAP_AFTER_MAGIC);
	col_count = read_pbm_dimension(0);
	row_count = read_pbm_dimension(1);
}

[[noreturn]] static void raster_ends(int row)
{
	drawing_fault_as(drawing_line, drawing_pos, "the image ends in its row %d of %d", row + 1, row_count);
}

// A plain image's pixels are the digits 0 and 1, whitespace and comments
// between them, or none.
static void read_plain_raster()
{
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c) {
			skip_pbm_gap();
			const int ch = peek_byte();
			if (ch == EOF)
				raster_ends(r);
			if (ch != BLACK_PIXEL && ch != WHITE_PIXEL)
				drawing_fault_here(NOT_A_PIXEL);
			mark_grid[r][c] = ch == BLACK_PIXEL ? MARKED : UNMARKED;
			take();
		}
	skip_pbm_gap();
}

// A raw image's height is followed by one whitespace, or a comment, and then
// by its rows, each of whole bytes, the first pixel in each byte's highest
// bit: the bits past a row's last pixel mean nothing.
static void read_raw_raster()
{
	const int ch = peek_byte();
	if (ch == EOF)
		drawing_fault_here(ENDS_IN_HEADER);
	if (ch == PBM_COMMENT)
		skip_comment();
	else if (is_blank(ch))
		take();
	else
		drawing_fault_here(NO_GAP_AFTER_HEIGHT);
	const int row_bytes = (col_count + BITS_PER_BYTE - 1) / BITS_PER_BYTE;
	for (int r = 0; r < row_count; ++r)
		for (int b = 0; b < row_bytes; ++b) {
			const int byte = peek_byte();
			if (byte == EOF)
				raster_ends(r);
			for (int bit = 0; bit < BITS_PER_BYTE && b * BITS_PER_BYTE + bit < col_count; ++bit)
				mark_grid[r][b * BITS_PER_BYTE + bit] = (byte & (HIGHEST_BIT >> bit)) != 0 ? MARKED : UNMARKED;
			take();
		}
}

// The magic number taken, the image's header and raster, and the end of the
// file. A raw image's end is named where its raster ends, before any
// whitespace, which is passed over without being counted.
static void read_pbm(int type)
{
	read_pbm_size();
	if (type == PLAIN_PBM)
		read_plain_raster();
	else
		read_raw_raster();
	const long long line = drawing_line;
	const long long pos = drawing_pos;
	if (!rest_is_blank())
		drawing_fault(line, pos, AFTER_IMAGE);
}

// --- Which kind --------------------------------------------------------------------------

static bool starts_with(const unsigned char *start, size_t len, const image_signature &image)
{
	return image.len <= len && memcmp(start, image.bytes, image.len) == 0;
}

// A file that starts with anything but a cell or whitespace is an image, or
// no drawing at all: its first bytes, taken here, tell which.
static void read_image()
{
	unsigned char start[SIGNATURE_MAX];
	size_t len = 0;
	for (int ch = peek_byte(); len < SIGNATURE_MAX && ch != EOF; ch = peek_byte()) {
		start[len++] = static_cast<unsigned char>(ch);
		take();
		if (len == 2 && start[0] == PBM_MAGIC_LEAD && (start[1] == PLAIN_PBM || start[1] == RAW_PBM)) {
			read_pbm(start[1]);
			return;
		}
	}
	for (const image_signature &image : OTHER_IMAGES)
		if (starts_with(start, len, image))
			drawing_fault_as(1, 1, "a %s image, where %s", image.type, SHOWN_FORMATS);
	drawing_fault(1, 1, NOT_A_CELL);
}

void read_drawing(const char *file)
{
	drawing_path = file;
	drawing_stream = fopen(file, "rb");
	if (drawing_stream == nullptr)
		fail("Can't open the drawing %s: %s", file, strerror(errno));
	drawing_line = 1;
	drawing_pos = 1;
	start_grid_stream(drawing_stream);
	// A read that fails is the system's failure, not the drawing's end.
	source_path = file;
	source_read_failed = DRAWING_UNREADABLE;
	const int first = peek_byte();
	if (is_cell(first) || is_blank(first) || first == EOF)
		read_text_drawing();
	else
		read_image();
	source_path = nullptr;
	source_read_failed = nullptr;
	fclose(drawing_stream);
	drawing_stream = nullptr;
}

} // namespace setter
