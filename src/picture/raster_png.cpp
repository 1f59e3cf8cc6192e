// The raster of one pixel a cell, and the PNG that holds it. Its palette
// holds only the colours that some cell takes, so that its pixels take the
// fewest bits that PNG allows for them: a picture of marks and blanks is a
// bit a cell. Its bytes are kept as they stand, in stored deflate blocks:
// packed so, they are as small as a compressor makes them of grids as random
// as a puzzle's, and they are written as they are made, into the picture.
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

// Each cell's colour, an index into the plan's palette.
static unsigned char raster[GRID_MAX][GRID_MAX];

void paint_cell(int row, int col, int colour)
{
	raster[row][col] = static_cast<unsigned char>(colour);
}

int colour_of_cell(int row, int col)
{
	return raster[row][col];
}

// The palette as the PNG holds it: the colours that cells take, in the
// plan's order. Each of the plan's colours has its index in it, and each of
// its entries the plan's colour that it holds.
static unsigned char png_index[PALETTE_MAX];
static int png_entry[PALETTE_MAX];
static int png_colours;
// The bits a pixel, and a row's bytes: its filter byte, 0 for none, then its
// pixels, packed from each byte's highest bit.
static int pixel_bits;
static unsigned char packed_row[1 + GRID_MAX];

static void index_used_colours(const picture_plan &plan)
{
	bool used[PALETTE_MAX] = {};
	for (int row = 0; row < row_count; ++row)
		for (int col = 0; col < col_count; ++col)
			used[raster[row][col]] = true;
	png_colours = 0;
	for (int colour = 0; colour < plan.colours; ++colour)
		if (used[colour]) {
			png_index[colour] = static_cast<unsigned char>(png_colours);
			png_entry[png_colours++] = colour;
		}
}

// The depths that PNG allows a palette image: each holds twice the bits of the one before.
constexpr int LEAST_PIXEL_BITS = 1;
constexpr int MOST_PIXEL_BITS = 8;

static int bits_for(int colours)
{
	int bits = LEAST_PIXEL_BITS;
	while (bits < MOST_PIXEL_BITS && colours > 1 << bits)
		bits *= 2;
	return bits;
}

static size_t packed_row_size()
{
	return 1 + (static_cast<size_t>(col_count) * static_cast<size_t>(pixel_bits) + 7) / 8;
}

// The bits left over at the end of a row are 0.
static void pack_row(int row)
{
	size_t at = 0;
	packed_row[at++] = 0;
	unsigned byte = 0;
	int filled = 0;
	for (int col = 0; col < col_count; ++col) {
		byte = byte << pixel_bits | png_index[raster[row][col]];
		filled += pixel_bits;
		if (filled == 8) {
			packed_row[at++] = static_cast<unsigned char>(byte);
			byte = 0;
			filled = 0;
		}
	}
	if (filled > 0)
		packed_row[at] = static_cast<unsigned char>(byte << (8 - filled));
}

// --- The PNG's frame --------------------------------------------------------------------

// Every PNG chunk is framed by its length, its type and its CRC, which
// covers the type and the data.
constexpr size_t CHUNK_TYPE_SIZE = 4;
constexpr size_t HEADER_CHUNK_SIZE = 13;
static const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned INDEXED_COLOUR = 3;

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

static byte_writer *png_out;
static uint32_t chunk_crc;

static void put_chunk_bytes(const unsigned char *bytes, size_t len)
{
	uint32_t c = chunk_crc;
	for (size_t i = 0; i < len; ++i)
		c = CRC_TABLE.entry[(c ^ bytes[i]) & 0xff] ^ (c >> 8);
	chunk_crc = c;
	put_bytes(*png_out, bytes, len);
}

static void big_endian(unsigned char *bytes, uint32_t value)
{
	bytes[0] = static_cast<unsigned char>(value >> 24);
	bytes[1] = static_cast<unsigned char>(value >> 16 & 0xff);
	bytes[2] = static_cast<unsigned char>(value >> 8 & 0xff);
	bytes[3] = static_cast<unsigned char>(value & 0xff);
}

static void put_chunk_u32(uint32_t value)
{
	unsigned char bytes[4];
	big_endian(bytes, value);
	put_chunk_bytes(bytes, sizeof bytes);
}

static void begin_chunk(const char *type, size_t data_len)
{
	unsigned char length[4];
	big_endian(length, static_cast<uint32_t>(data_len));
	put_bytes(*png_out, length, sizeof length);
	chunk_crc = CRC_ALL_ONES;
	put_chunk_bytes(reinterpret_cast<const unsigned char *>(type), CHUNK_TYPE_SIZE);
}

static void end_chunk()
{
	unsigned char crc[4];
	big_endian(crc, chunk_crc ^ CRC_ALL_ONES);
	put_bytes(*png_out, crc, sizeof crc);
}

static void put_header_chunk()
{
	begin_chunk("IHDR", HEADER_CHUNK_SIZE);
	put_chunk_u32(static_cast<uint32_t>(col_count));
	put_chunk_u32(static_cast<uint32_t>(row_count));
	// The depth and the colour type, then the only compression and filter
	// methods that PNG has, and no interlace.
	const unsigned char rest[] = {static_cast<unsigned char>(pixel_bits), INDEXED_COLOUR, 0, 0, 0};
	put_chunk_bytes(rest, sizeof rest);
	end_chunk();
}

static void put_palette_chunk(const picture_plan &plan)
{
	begin_chunk("PLTE", 3 * static_cast<size_t>(png_colours));
	for (int entry = 0; entry < png_colours; ++entry) {
		const rgb_colour &colour = plan.palette[png_entry[entry]];
		const unsigned char rgb[] = {colour.red, colour.green, colour.blue};
		put_chunk_bytes(rgb, sizeof rgb);
	}
	end_chunk();
}

// --- The zlib stream of the rows ---------------------------------------------------------

// A zlib stream: its two header bytes (deflate with a 32 KiB window, and a
// check that makes them a multiple of 31), blocks that keep the bytes as
// they stand, each STORED_BLOCK_MAX bytes at most after a header of its own,
// and the Adler-32 of the bytes.
static const unsigned char ZLIB_HEADER[] = {0x78, 0x01};
constexpr size_t ADLER_SIZE = 4;
constexpr size_t STORED_HEADER = 5;
constexpr unsigned FINAL_BLOCK = 1;
// Adler-32's two sums are taken modulo the largest prime below 2^16, but
// only once for each row's bytes: after ADLER_RUN bytes of 0xff the larger
// sum would no longer fit in 32 bits, and a row is shorter.
constexpr uint32_t ADLER_MODULUS = 65521;
constexpr size_t ADLER_RUN = 5552;
static_assert(sizeof packed_row <= ADLER_RUN, "a row's sums fit in 32 bits");

static size_t stream_left;  // the rows' bytes not yet in a block
static size_t block_left;   // the bytes that the open block still takes
static uint32_t adler_low;
static uint32_t adler_high;

static size_t zlib_size(size_t len)
{
	const size_t blocks = len == 0 ? 1 : (len + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
	return sizeof ZLIB_HEADER + blocks * STORED_HEADER + len + ADLER_SIZE;
}

static void add_to_adler(const unsigned char *bytes, size_t len)
{
	uint32_t low = adler_low;
	uint32_t high = adler_high;
	for (size_t i = 0; i < len; ++i) {
		low += bytes[i];
		high += low;
	}
	adler_low = low % ADLER_MODULUS;
	adler_high = high % ADLER_MODULUS;
}

static void begin_stored_block()
{
	const size_t len = stream_left < STORED_BLOCK_MAX ? stream_left : STORED_BLOCK_MAX;
	const unsigned complement = ~static_cast<unsigned>(len) & 0xffff;
	const unsigned char header[STORED_HEADER] = {
	    static_cast<unsigned char>(len == stream_left ? FINAL_BLOCK : 0), static_cast<unsigned char>(len & 0xff),
	    static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(complement & 0xff),
	    static_cast<unsigned char>(complement >> 8)};
	put_chunk_bytes(header, sizeof header);
	block_left = len;
	stream_left -= len;
}

// The bytes of one row.
static void put_stream_bytes(const unsigned char *bytes, size_t len)
{
	add_to_adler(bytes, len);
	while (len > 0) {
		if (block_left == 0)
			begin_stored_block();
		const size_t taken = len < block_left ? len : block_left;
		put_chunk_bytes(bytes, taken);
		bytes += taken;
		len -= taken;
		block_left -= taken;
	}
}

static void begin_stream(size_t len)
{
	put_chunk_bytes(ZLIB_HEADER, sizeof ZLIB_HEADER);
	stream_left = len;
	block_left = 0;
	adler_low = 1;
	adler_high = 0;
	// An empty stream is one empty final block.
	if (len == 0)
		begin_stored_block();
}

static void end_stream()
{
	put_chunk_u32(adler_high << 16 | adler_low);
}

static void put_data_chunk()
{
	const size_t row_size = packed_row_size();
	const size_t len = row_size * static_cast<size_t>(row_count);
	begin_chunk("IDAT", zlib_size(len));
	begin_stream(len);
	for (int row = 0; row < row_count; ++row) {
		pack_row(row);
		put_stream_bytes(packed_row, row_size);
	}
	end_stream();
	end_chunk();
}

void write_raster_png(byte_writer &out, const picture_plan &plan)
{
	index_used_colours(plan);
	pixel_bits = bits_for(png_colours);
	png_out = &out;
	put_bytes(out, PNG_SIGNATURE, sizeof PNG_SIGNATURE);
	put_header_chunk();
	put_palette_chunk(plan);
	put_data_chunk();
	begin_chunk("IEND", 0);
	end_chunk();
}

} // namespace picture
