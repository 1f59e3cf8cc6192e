// The visualizers' pictures, SVG files that every current browser opens as
// they stand. A shape a cell would make a picture of 600 x 600 cells tens of
// megabytes large, so the cells are a raster of one pixel a cell instead: a
// PNG made here without a compressor, its zlib stream of "stored" blocks,
// embedded as a data URI, which the browser scales up without smoothing.
// Text and outlines are vectors over it, sharp at any size. The file is
// written under a temporary name beside its place and then renamed into it,
// so that a reader finds the whole picture there or none.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gridcheck.h"

// Each row of the raster as PNG stores it: a filter byte, 0 for none, then one
// palette index a pixel.
constexpr size_t RASTER_MAX = size_t{GRID_MAX} * (GRID_MAX + 1);
static unsigned char raster[RASTER_MAX];

static size_t raster_stride()
{
	return static_cast<size_t>(col_count) + 1;
}

static size_t raster_size()
{
	return static_cast<size_t>(row_count) * raster_stride();
}

static size_t cell_offset(int row, int col)
{
	return static_cast<size_t>(row) * raster_stride() + 1 + static_cast<size_t>(col);
}

void paint_cell(int row, int col, int colour)
{
	raster[cell_offset(row, col)] = static_cast<unsigned char>(colour);
}

static int colour_of_cell(int row, int col)
{
	return raster[cell_offset(row, col)];
}

static void clear_filter_bytes()
{
	for (int row = 0; row < row_count; ++row)
		raster[static_cast<size_t>(row) * raster_stride()] = 0;
}

// A stored block holds at most this many bytes, after a header of five: its
// type, then its length and the length's complement, two bytes each.
constexpr size_t STORED_BLOCK_MAX = 65535;
constexpr size_t STORED_HEADER = 5;
constexpr size_t STORED_BLOCKS_MAX = RASTER_MAX / STORED_BLOCK_MAX + 1;
constexpr unsigned LAST_STORED_BLOCK = 1;
constexpr unsigned STORED_BLOCK = 0;

// The zlib header says deflate with a 32 KiB window (0x78), and the fastest
// level with the check bits that make the two bytes a multiple of 31 (0x01).
constexpr unsigned ZLIB_METHOD = 0x78;
constexpr unsigned ZLIB_FLAGS = 0x01;
constexpr size_t ZLIB_HEADER = 2;
constexpr size_t ADLER_SIZE = 4;

// Every PNG chunk is framed by its length, its type and its CRC.
constexpr size_t CHUNK_FRAME = 12;
constexpr size_t CHUNK_TYPE_SIZE = 4;
constexpr size_t HEADER_CHUNK_SIZE = 13;
constexpr size_t PNG_SIGNATURE_SIZE = 8;
static const unsigned char PNG_SIGNATURE[PNG_SIGNATURE_SIZE] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Eight bits a pixel, each an index into the palette.
constexpr unsigned BIT_DEPTH = 8;
constexpr unsigned INDEXED_COLOUR = 3;

constexpr size_t PNG_MAX = PNG_SIGNATURE_SIZE + CHUNK_FRAME + HEADER_CHUNK_SIZE + CHUNK_FRAME + 3 * PALETTE_MAX +
                           CHUNK_FRAME + ZLIB_HEADER + STORED_HEADER * STORED_BLOCKS_MAX + RASTER_MAX + ADLER_SIZE +
                           CHUNK_FRAME;
static unsigned char png[PNG_MAX];
static size_t png_len;
// Where the open chunk's type begins: its CRC covers the type and the data.
static size_t chunk_start;

static void put_byte(uint32_t value)
{
	png[png_len++] = static_cast<unsigned char>(value & 0xff);
}

static void put_u32(uint32_t value)
{
	put_byte(value >> 24);
	put_byte(value >> 16);
	put_byte(value >> 8);
	put_byte(value);
}

static void put_bytes(const void *bytes, size_t len)
{
	memcpy(png + png_len, bytes, len);
	png_len += len;
}

// CRC-32 as PNG's chunks carry it, a byte at a time through a table of every
// byte's remainder, which the compiler works out.
constexpr uint32_t CRC_POLYNOMIAL = 0xedb88320;
constexpr uint32_t CRC_ALL_ONES = 0xffffffff;
constexpr int BYTE_VALUES = 256;

struct crc_table {
	uint32_t entry[BYTE_VALUES];
};

static constexpr crc_table make_crc_table()
{
	crc_table table{};
	for (uint32_t n = 0; n < BYTE_VALUES; ++n) {
		uint32_t c = n;
		for (int bit = 0; bit < 8; ++bit)
			c = (c & 1) != 0 ? CRC_POLYNOMIAL ^ (c >> 1) : c >> 1;
		table.entry[n] = c;
	}
	return table;
}

static constexpr crc_table CRC_TABLE = make_crc_table();

static uint32_t crc32_of(const unsigned char *bytes, size_t len)
{
	uint32_t c = CRC_ALL_ONES;
	for (size_t i = 0; i < len; ++i)
		c = CRC_TABLE.entry[(c ^ bytes[i]) & 0xff] ^ (c >> 8);
	return c ^ CRC_ALL_ONES;
}

// Adler-32, which closes a zlib stream. The sums are reduced only every
// ADLER_RUN bytes, the most after which the larger one still fits 32 bits.
constexpr uint32_t ADLER_MODULUS = 65521;
constexpr size_t ADLER_RUN = 5552;

static uint32_t adler32_of(const unsigned char *bytes, size_t len)
{
	uint32_t low = 1;
	uint32_t high = 0;
	while (len > 0) {
		const size_t run = len < ADLER_RUN ? len : ADLER_RUN;
		for (size_t i = 0; i < run; ++i) {
			low += bytes[i];
			high += low;
		}
		low %= ADLER_MODULUS;
		high %= ADLER_MODULUS;
		bytes += run;
		len -= run;
	}
	return high << 16 | low;
}

static void begin_chunk(const char *type)
{
	put_u32(0);
	chunk_start = png_len;
	put_bytes(type, CHUNK_TYPE_SIZE);
}

static void end_chunk()
{
	const size_t data_len = png_len - chunk_start - CHUNK_TYPE_SIZE;
	const size_t end = png_len;
	png_len = chunk_start - 4;
	put_u32(static_cast<uint32_t>(data_len));
	png_len = end;
	put_u32(crc32_of(png + chunk_start, png_len - chunk_start));
}

static void put_header_chunk()
{
	begin_chunk("IHDR");
	put_u32(static_cast<uint32_t>(col_count));
	put_u32(static_cast<uint32_t>(row_count));
	put_byte(BIT_DEPTH);
	put_byte(INDEXED_COLOUR);
	// The only compression, filter method and interlace (none) that PNG has.
	put_byte(0);
	put_byte(0);
	put_byte(0);
	end_chunk();
}

static void put_palette_chunk(const picture_plan &plan)
{
	begin_chunk("PLTE");
	for (int i = 0; i < plan.colours; ++i) {
		put_byte(plan.palette[i].red);
		put_byte(plan.palette[i].green);
		put_byte(plan.palette[i].blue);
	}
	end_chunk();
}

// The bytes in blocks that deflate keeps as they are; a decoder copies them.
static void put_stored_blocks(const unsigned char *bytes, size_t len)
{
	do {
		const size_t block = len < STORED_BLOCK_MAX ? len : STORED_BLOCK_MAX;
		put_byte(block == len ? LAST_STORED_BLOCK : STORED_BLOCK);
		put_byte(static_cast<uint32_t>(block));
		put_byte(static_cast<uint32_t>(block >> 8));
		put_byte(static_cast<uint32_t>(~block));
		put_byte(static_cast<uint32_t>(~block >> 8));
		put_bytes(bytes, block);
		bytes += block;
		len -= block;
	} while (len > 0);
}

static void put_data_chunk()
{
	begin_chunk("IDAT");
	put_byte(ZLIB_METHOD);
	put_byte(ZLIB_FLAGS);
	put_stored_blocks(raster, raster_size());
	put_u32(adler32_of(raster, raster_size()));
	end_chunk();
}

const unsigned char *raster_png(const picture_plan &plan, size_t *len)
{
	clear_filter_bytes();
	png_len = 0;
	put_bytes(PNG_SIGNATURE, PNG_SIGNATURE_SIZE);
	put_header_chunk();
	put_palette_chunk(plan);
	put_data_chunk();
	begin_chunk("IEND");
	end_chunk();
	*len = png_len;
	return png;
}

// Base64 is written a buffer at a time: each group of three bytes becomes
// four characters, and a short last group is padded with '='.
static const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t BASE64_GROUP_BYTES = 3;
constexpr size_t BASE64_GROUP_CHARS = 4;
constexpr size_t BASE64_BUFFER_GROUPS = 4096;
static char base64_text[BASE64_BUFFER_GROUPS * BASE64_GROUP_CHARS];

static char base64_digit(uint32_t group, int shift)
{
	return BASE64_ALPHABET[(group >> shift) & 0x3f];
}

static void encode_base64_group(const unsigned char *bytes, size_t len, char *text)
{
	const uint32_t group = uint32_t{bytes[0]} << 16 | (len > 1 ? uint32_t{bytes[1]} << 8 : 0) |
	                       (len > 2 ? uint32_t{bytes[2]} : 0);
	text[0] = base64_digit(group, 18);
	text[1] = base64_digit(group, 12);
	text[2] = len > 1 ? base64_digit(group, 6) : '=';
	text[3] = len > 2 ? base64_digit(group, 0) : '=';
}

static bool write_base64(FILE *stream, const unsigned char *bytes, size_t len)
{
	size_t filled = 0;
	for (size_t i = 0; i < len; i += BASE64_GROUP_BYTES) {
		const size_t left = len - i;
		encode_base64_group(bytes + i, left < BASE64_GROUP_BYTES ? left : BASE64_GROUP_BYTES, base64_text + filled);
		filled += BASE64_GROUP_CHARS;
		if (filled == sizeof base64_text) {
			if (fwrite(base64_text, 1, filled, stream) != filled)
				return false;
			filled = 0;
		}
	}
	return fwrite(base64_text, 1, filled, stream) == filled;
}

// The layout, in CSS pixels. The grid is drawn at most GRID_SPAN wide and
// high, its cells square and a whole number of pixels each, so that on a
// screen every cell is as large as every other.
constexpr int GRID_SPAN = 1200;
constexpr int CELL_MIN = 2;
constexpr int CELL_MAX = 32;
// Cells at least this large have their digits written in them.
constexpr int LEGIBLE_CELL = 14;
constexpr int MARGIN = 16;
constexpr int MIN_WIDTH = 560;
constexpr int TITLE_SIZE = 18;
constexpr int SUBTITLE_SIZE = 13;
constexpr int TITLE_BASELINE = MARGIN + TITLE_SIZE;
constexpr int SUBTITLE_BASELINE = TITLE_BASELINE + 22;
// Rough widths of a character of the title and of the key, so that the
// picture is wide enough for its text without measuring any font.
constexpr int TITLE_CHAR_WIDTH = 11;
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
// A digit's size, and a note's, in tenths of the cell.
constexpr int DIGIT_TENTHS = 6;
constexpr int NOTE_TENTHS = 4;
constexpr int NOTE_INSET = 2;

// The outline is a dark band with a bright one inside it, so that it shows
// against any colour, drawn wholly outside its cells, so that it hides none
// of their colour. A block smaller than RING_BELOW on screen is ringed as
// well, so that the eye finds it in a large grid.
constexpr int OUTLINE_OFFSET = 3;
constexpr int OUTLINE_DARK_WIDTH = 4;
constexpr int OUTLINE_BRIGHT_WIDTH = 2;
constexpr int RING_BELOW = 12;
constexpr int RING_RADIUS = 14;
static const char OUTLINE_DARK[] = "#000000";
static const char OUTLINE_BRIGHT[] = "#ffd400";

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
};

static int larger_of(int a, int b)
{
	return a > b ? a : b;
}

static int cell_size()
{
	const int cell = GRID_SPAN / larger_of(row_count, col_count);
	return cell < CELL_MIN ? CELL_MIN : cell > CELL_MAX ? CELL_MAX : cell;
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

static void write_colour(FILE *stream, const rgb_colour &colour)
{
	fprintf(stream, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
}

static bool takes_light_ink(const rgb_colour &colour)
{
	const int luminance = (299 * colour.red + 587 * colour.green + 114 * colour.blue) / 1000;
	return luminance < LIGHT_INK_BELOW;
}

// The byte count of the UTF-8 sequence that text starts with, or 0 where it
// starts with none. The ranges of the byte after the lead byte leave out
// overlong forms, surrogates and code points past U+10FFFF, which an XML
// reader refuses as it refuses any other byte that is not UTF-8.
static int utf8_length(const unsigned char *text)
{
	const unsigned lead = text[0];
	unsigned low = 0x80;
	unsigned high = 0xbf;
	int len = 0;
	if (lead >= 0xc2 && lead <= 0xdf) {
		len = 2;
	} else if (lead >= 0xe0 && lead <= 0xef) {
		len = 3;
		low = lead == 0xe0 ? 0xa0 : low;
		high = lead == 0xed ? 0x9f : high;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		len = 4;
		low = lead == 0xf0 ? 0x90 : low;
		high = lead == 0xf4 ? 0x8f : high;
	} else {
		return 0;
	}
	if (text[1] < low || text[1] > high)
		return 0;
	for (int i = 2; i < len; ++i)
		if ((text[i] & 0xc0) != 0x80)
			return 0;
	return len;
}

static const char *xml_entity(unsigned char ch)
{
	switch (ch) {
	case '<':
		return "&lt;";
	case '>':
		return "&gt;";
	case '&':
		return "&amp;";
	case '"':
		return "&quot;";
	default:
		return nullptr;
	}
}

// Text as XML takes it: its own markup escaped, and a control byte or a byte
// that is not UTF-8, either of which would make the whole file unreadable,
// shown as '?'.
static void write_text(FILE *stream, const char *text)
{
	const unsigned char *at = reinterpret_cast<const unsigned char *>(text);
	while (*at != '\0') {
		const unsigned char ch = *at;
		const int len = ch < 0x80 ? 1 : utf8_length(at);
		if (xml_entity(ch) != nullptr)
			fputs(xml_entity(ch), stream);
		else if (ch < ' ' || ch == 0x7f || len == 0)
			putc('?', stream);
		else
			fwrite(at, 1, static_cast<size_t>(len), stream);
		at += len == 0 ? 1 : len;
	}
}

static void write_outline_rect(FILE *stream, int x, int y, int width, int height)
{
	fprintf(stream, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y,
	        width, height, OUTLINE_DARK, OUTLINE_DARK_WIDTH);
	fprintf(stream, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y,
	        width, height, OUTLINE_BRIGHT, OUTLINE_BRIGHT_WIDTH);
}

static void write_note_swatch(FILE *stream, const picture_key &key, int x, int y)
{
	fprintf(stream, "<rect id=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\" stroke=\"%s\" "
	        "stroke-width=\"1\"/>\n",
	        key.id, x, y, SWATCH, SWATCH, BACKGROUND, FRAME_COLOUR);
	fprintf(stream, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"end\" fill=\"%s\">%c</text>\n",
	        x + SWATCH - NOTE_INSET, y + SWATCH - NOTE_INSET, KEY_NOTE_SIZE, DARK_INK, key.digit);
}

static void write_swatch(FILE *stream, const picture_plan &plan, const picture_key &key, int x, int y)
{
	if (key.colour == KEY_NOTE) {
		write_note_swatch(stream, key, x, y);
		return;
	}
	if (key.colour == KEY_OUTLINE) {
		fprintf(stream, "<g id=\"%s\" fill=\"none\">\n", key.id);
		write_outline_rect(stream, x + OUTLINE_OFFSET, y + OUTLINE_OFFSET, SWATCH - 2 * OUTLINE_OFFSET,
		                   SWATCH - 2 * OUTLINE_OFFSET);
		fputs("</g>\n", stream);
		return;
	}
	const rgb_colour &colour = plan.palette[key.colour];
	fprintf(stream, "<rect id=\"%s\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"", key.id, x, y, SWATCH, SWATCH);
	write_colour(stream, colour);
	fprintf(stream, "\" stroke=\"%s\" stroke-width=\"1\"/>\n", FRAME_COLOUR);
	if (key.digit != '\0')
		fprintf(stream,
		        "<text x=\"%d\" y=\"%d\" font-size=\"%d\" text-anchor=\"middle\" dominant-baseline=\"central\" "
		        "fill=\"%s\">%c</text>\n",
		        x + SWATCH / 2, y + SWATCH / 2, KEY_DIGIT_SIZE, takes_light_ink(colour) ? LIGHT_INK : DARK_INK,
		        key.digit);
}

static void write_key_entry(FILE *stream, const picture_plan &plan, const picture_key &key, int x, int y)
{
	write_swatch(stream, plan, key, x, y);
	if (key.caption[0] == '\0')
		return;
	fprintf(stream, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" dominant-baseline=\"central\" fill=\"%s\">",
	        x + SWATCH + CAPTION_GAP, y + SWATCH / 2, KEY_TEXT_SIZE, TEXT_COLOUR);
	write_text(stream, key.caption);
	fputs("</text>\n", stream);
}

// Lays the key out in lines across the picture, each group wrapped whole, and
// draws it where a stream is given. Returns the number of lines.
static int flow_key(const picture_plan &plan, int width, bool legible, FILE *stream)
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
		if (stream != nullptr)
			write_key_entry(stream, plan, key, x, KEY_TOP + line * KEY_LINE);
		x += SWATCH + caption_width(key);
		group_start = key.caption[0] != '\0';
	}
	return plan.key_count > 0 ? line + 1 : 0;
}

static picture_layout lay_out(const picture_plan &plan)
{
	picture_layout layout{};
	layout.cell = cell_size();
	layout.legible = layout.cell >= LEGIBLE_CELL;
	const int grid_width = col_count * layout.cell;
	const int title_width = static_cast<int>(strlen(plan.title)) * TITLE_CHAR_WIDTH;
	layout.width = larger_of(MIN_WIDTH, larger_of(grid_width, title_width) + 2 * MARGIN);
	layout.left = (layout.width - grid_width) / 2;
	layout.top = KEY_TOP + flow_key(plan, layout.width, layout.legible, nullptr) * KEY_LINE + GRID_GAP;
	layout.height = layout.top + row_count * layout.cell + MARGIN;
	return layout;
}

static void write_head(FILE *stream, const picture_plan &plan, const picture_layout &layout)
{
	fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", stream);
	fprintf(stream,
	        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
	        "font-family=\"DejaVu Sans, Verdana, Arial, sans-serif\">\n<title>",
	        layout.width, layout.height, layout.width, layout.height);
	write_text(stream, plan.title);
	fprintf(stream, "</title>\n<rect width=\"%d\" height=\"%d\" fill=\"%s\"/>\n", layout.width, layout.height,
	        BACKGROUND);
	fprintf(stream, "<text x=\"%d\" y=\"%d\" font-size=\"%d\" font-weight=\"bold\" fill=\"%s\">", MARGIN,
	        TITLE_BASELINE, TITLE_SIZE, TEXT_COLOUR);
	write_text(stream, plan.title);
	fprintf(stream, "</text>\n<text x=\"%d\" y=\"%d\" font-size=\"%d\" fill=\"%s\">", MARGIN, SUBTITLE_BASELINE,
	        SUBTITLE_SIZE, SUBTITLE_COLOUR);
	write_text(stream, plan.subtitle);
	fputs("</text>\n", stream);
}

// The raster, scaled up by whole pixels: every browser is asked, in the words
// it knows, to keep each pixel a sharp square.
static bool write_cells(FILE *stream, const picture_plan &plan, const picture_layout &layout)
{
	fprintf(stream,
	        "<image id=\"cells\" data-rows=\"%d\" data-cols=\"%d\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" "
	        "preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" "
	        "style=\"image-rendering:crisp-edges;image-rendering:pixelated\" href=\"data:image/png;base64,",
	        row_count, col_count, layout.left, layout.top, col_count * layout.cell, row_count * layout.cell);
	size_t len = 0;
	const unsigned char *bytes = raster_png(plan, &len);
	if (!write_base64(stream, bytes, len))
		return false;
	fputs("\"/>\n", stream);
	fprintf(stream,
	        "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"%s\" stroke-width=\"1\" "
	        "shape-rendering=\"crispEdges\"/>\n",
	        layout.left - 1, layout.top - 1, col_count * layout.cell + 2, row_count * layout.cell + 2, FRAME_COLOUR);
	return true;
}

static void write_grid_lines(FILE *stream, const picture_layout &layout)
{
	const int width = col_count * layout.cell;
	const int height = row_count * layout.cell;
	fprintf(stream, "<path fill=\"none\" stroke=\"%s\" stroke-width=\"1\" shape-rendering=\"crispEdges\" d=\"",
	        LINE_COLOUR);
	for (int col = 1; col < col_count; ++col)
		fprintf(stream, "M%d %dv%d", layout.left + col * layout.cell, layout.top, height);
	for (int row = 1; row < row_count; ++row)
		fprintf(stream, "M%d %dh%d", layout.left, layout.top + row * layout.cell, width);
	fputs("\"/>\n", stream);
}

static bool cell_takes_light_ink(const picture_plan &plan, int row, int col)
{
	return takes_light_ink(plan.palette[colour_of_cell(row, col)]);
}

// The digits, dark ones and light ones in a group each, so that a cell's text
// need not name its colour.
static void write_digits(FILE *stream, const picture_plan &plan, const picture_layout &layout, bool light)
{
	const int cell = layout.cell;
	fprintf(stream, "<g font-size=\"%d\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"%s\">\n",
	        cell * DIGIT_TENTHS / 10, light ? LIGHT_INK : DARK_INK);
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col)
			if (cell_takes_light_ink(plan, row, col) == light)
				fprintf(stream, "<text x=\"%d\" y=\"%d\">%c</text>\n", layout.left + col * cell + cell / 2,
				        layout.top + row * cell + cell / 2, static_cast<char>(count_grid[row][col]));
	fputs("</g>\n", stream);
}

static void write_notes(FILE *stream, const picture_plan &plan, const picture_layout &layout, bool light)
{
	const int cell = layout.cell;
	fprintf(stream, "<g font-size=\"%d\" text-anchor=\"end\" fill=\"%s\">\n", cell * NOTE_TENTHS / 10,
	        light ? LIGHT_INK : DARK_INK);
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col) {
			const char note = plan.note(row, col);
			if (note != '\0' && cell_takes_light_ink(plan, row, col) == light)
				fprintf(stream, "<text x=\"%d\" y=\"%d\">%c</text>\n", layout.left + (col + 1) * cell - NOTE_INSET,
				        layout.top + (row + 1) * cell - NOTE_INSET, note);
		}
	fputs("</g>\n", stream);
}

static void write_ring(FILE *stream, int x, int y)
{
	fprintf(stream, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y, RING_RADIUS,
	        OUTLINE_DARK, OUTLINE_DARK_WIDTH);
	fprintf(stream, "<circle cx=\"%d\" cy=\"%d\" r=\"%d\" stroke=\"%s\" stroke-width=\"%d\"/>\n", x, y, RING_RADIUS,
	        OUTLINE_BRIGHT, OUTLINE_BRIGHT_WIDTH);
}

static void write_outline(FILE *stream, const picture_plan &plan, const picture_layout &layout)
{
	const cell_block &block = *plan.outline;
	const int cell = layout.cell;
	const int x = layout.left + block.col * cell;
	const int y = layout.top + block.row * cell;
	const int width = block.cols * cell;
	const int height = block.rows * cell;
	fprintf(stream, "<g id=\"%s\" data-row=\"%d\" data-col=\"%d\" data-rows=\"%d\" data-cols=\"%d\" fill=\"none\">\n",
	        plan.outline_id, block.row, block.col, block.rows, block.cols);
	write_outline_rect(stream, x - OUTLINE_OFFSET, y - OUTLINE_OFFSET, width + 2 * OUTLINE_OFFSET,
	                   height + 2 * OUTLINE_OFFSET);
	if (width < RING_BELOW && height < RING_BELOW)
		write_ring(stream, x + width / 2, y + height / 2);
	fputs("</g>\n", stream);
}

static bool write_svg(FILE *stream, const picture_plan &plan)
{
	const picture_layout layout = lay_out(plan);
	write_head(stream, plan, layout);
	flow_key(plan, layout.width, layout.legible, stream);
	if (!write_cells(stream, plan, layout))
		return false;
	if (layout.legible) {
		write_grid_lines(stream, layout);
		for (int ink = 0; ink < 2; ++ink) {
			const bool light = ink == 1;
			write_digits(stream, plan, layout, light);
			if (plan.note != nullptr)
				write_notes(stream, plan, layout, light);
		}
	}
	if (plan.outline != nullptr)
		write_outline(stream, plan, layout);
	fputs("</svg>\n", stream);
	return ferror(stream) == 0;
}

// The picture's place, and the name it is written under first: hidden, so
// that a tool listing the folder passes over it should it ever be left.
constexpr size_t PICTURE_PATH_MAX = 4096;
static char final_path[PICTURE_PATH_MAX];
static char part_path[PICTURE_PATH_MAX];
static char failure_text[2 * PICTURE_PATH_MAX];

static bool name_paths(const char *folder, const char *name)
{
	const int final_len = snprintf(final_path, sizeof final_path, "%s/%s", folder, name);
	const int part_len = snprintf(part_path, sizeof part_path, "%s/.%s.part", folder, name);
	return final_len >= 0 && part_len >= 0 && static_cast<size_t>(part_len) < sizeof part_path;
}

// The reason goes on one line, whatever the folder's name holds.
static const char *write_failure(int error)
{
	snprintf(failure_text, sizeof failure_text, "Can't write the picture %s: %s", final_path,
	         strerror(error != 0 ? error : EIO));
	for (char *at = failure_text; *at != '\0'; ++at)
		if (static_cast<unsigned char>(*at) < ' ' || *at == 0x7f)
			*at = '?';
	return failure_text;
}

const char *write_picture(const char *folder, const char *name, const picture_plan &plan)
{
	if (!name_paths(folder, name))
		return write_failure(ENAMETOOLONG);
	FILE *stream = fopen(part_path, "wb");
	if (stream == nullptr)
		return write_failure(errno);
	errno = 0;
	bool written = write_svg(stream, plan);
	int error = errno;
	if (fclose(stream) != 0) {
		written = false;
		error = errno;
	}
	if (written && rename(part_path, final_path) == 0)
		return nullptr;
	if (written)
		error = errno;
	remove(part_path);
	return write_failure(error);
}

char wrong_count_note(int row, int col)
{
	return cell_is_wrong(row, col) ? mark_count_digit(row, col) : '\0';
}
