// The raster of one pixel a cell, and the PNG that holds it. Its bytes are
// kept as they stand, in stored deflate blocks, so that each colour must pay
// its way in bits: the PNG's palette holds the colours that most cells take,
// at the fewest bits a pixel that PNG allows for them, and a colour that few
// cells take, such as a wrong digit's, is drawn over the raster instead, in
// runs of cells, where that costs less than the wider pixels would. A
// picture of marks and blanks is a bit a cell. The bytes are written as they
// are made, into the picture.
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

// Each cell's colour, an index into the plan's palette.
static unsigned char raster[GRID_MAX][GRID_MAX];

unsigned char *raster_row(int row)
{
	return raster[row];
}

// The palette as the PNG holds it, in the plan's order: each of the plan's
// colours has its index in it, and each of its entries the plan's colour
// that it holds. A colour drawn over the raster has the index of the
// commonest colour, under its runs.
static unsigned char png_index[PALETTE_MAX];
static int png_entry[PALETTE_MAX];
static int png_colours;
static bool drawn_over[PALETTE_MAX];
// The bits a pixel, and a row's bytes: its filter byte, 0 for none, then its
// pixels, packed from each byte's highest bit.
static int pixel_bits;
static unsigned char packed_row[1 + GRID_MAX];

static size_t packed_row_size(int bits)
{
	return 1 + (static_cast<size_t>(col_count) * static_cast<size_t>(bits) + 7) / 8;
}

// --- The colours that the PNG holds ---------------------------------------------------

struct colour_use {
	int64_t cells;
	int64_t runs;  // of cells of the colour side by side in a row
};
static colour_use uses[PALETTE_MAX];
// The colours that cells take, the commonest first.
static int by_use[PALETTE_MAX];
static int used_colours;

// Cells side by side are counted in lanes of their own, a column in each
// lane in turn, so that a run of one colour does not wait on its own count
// from one cell to the next; the lanes are added up at the end.
constexpr int COUNT_LANES = 4;
static uint32_t lane_cells[COUNT_LANES][PALETTE_MAX];
static uint32_t lane_runs[COUNT_LANES][PALETTE_MAX];

static void count_row_uses(const unsigned char *__restrict cells, int cols)
{
	int before = PALETTE_MAX;
	int col = 0;
	for (; col + COUNT_LANES <= cols; col += COUNT_LANES)
		for (int lane = 0; lane < COUNT_LANES; ++lane) {
			const int colour = cells[col + lane];
			++lane_cells[lane][colour];
			lane_runs[lane][colour] += colour != before;
			before = colour;
		}
	for (; col < cols; ++col) {
		const int colour = cells[col];
		++lane_cells[0][colour];
		lane_runs[0][colour] += colour != before;
		before = colour;
	}
}

static void count_uses(const picture_plan &plan)
{
	memset(lane_cells, 0, sizeof lane_cells);
	memset(lane_runs, 0, sizeof lane_runs);
	for (int row = 0; row < row_count; ++row)
		count_row_uses(raster[row], col_count);
	used_colours = 0;
	for (int colour = 0; colour < plan.colours; ++colour) {
		uses[colour] = {0, 0};
		for (int lane = 0; lane < COUNT_LANES; ++lane) {
			uses[colour].cells += lane_cells[lane][colour];
			uses[colour].runs += lane_runs[lane][colour];
		}
		if (uses[colour].cells > 0)
			by_use[used_colours++] = colour;
	}
	// Few colours: a plain insertion keeps the order of the plan among equals.
	for (int i = 1; i < used_colours; ++i)
		for (int j = i; j > 0 && uses[by_use[j]].cells > uses[by_use[j - 1]].cells; --j) {
			const int commoner = by_use[j];
			by_use[j] = by_use[j - 1];
			by_use[j - 1] = commoner;
		}
}

// What the picture's text takes for a PNG of that many bits a pixel, in
// base64, with the colours that it cannot hold drawn over it.
static int64_t picture_cost(int bits)
{
	const int64_t png = static_cast<int64_t>(packed_row_size(bits)) * row_count;
	int64_t cost = png * static_cast<int64_t>(BASE64_GROUP_CHARS) / static_cast<int64_t>(BASE64_GROUP_BYTES);
	for (int i = 1 << bits; i < used_colours; ++i)
		cost += DRAWN_OVER_BYTES + uses[by_use[i]].runs * RUN_BYTES;
	return cost;
}

// The depths that PNG allows a palette image, each twice the one before;
// the least that holds every colour is the most worth trying.
constexpr int LEAST_PIXEL_BITS = 1;
constexpr int MOST_PIXEL_BITS = 8;

static int cheapest_bits()
{
	int cheapest = LEAST_PIXEL_BITS;
	for (int bits = LEAST_PIXEL_BITS; bits <= MOST_PIXEL_BITS; bits *= 2) {
		if (picture_cost(bits) < picture_cost(cheapest))
			cheapest = bits;
		if (used_colours <= 1 << bits)
			break;
	}
	return cheapest;
}

void choose_raster_colours(const picture_plan &plan)
{
	count_uses(plan);
	pixel_bits = cheapest_bits();
	const int held = used_colours < 1 << pixel_bits ? used_colours : 1 << pixel_bits;
	bool holds[PALETTE_MAX] = {};
	for (int i = 0; i < held; ++i)
		holds[by_use[i]] = true;
	png_colours = 0;
	for (int colour = 0; colour < plan.colours; ++colour) {
		drawn_over[colour] = uses[colour].cells > 0 && !holds[colour];
		if (holds[colour]) {
			png_index[colour] = static_cast<unsigned char>(png_colours);
			png_entry[png_colours++] = colour;
		}
	}
	for (int colour = 0; colour < plan.colours; ++colour)
		if (drawn_over[colour])
			png_index[colour] = png_index[by_use[0]];
}

bool is_drawn_over(int colour)
{
	return drawn_over[colour];
}

// The bits left over at the end of a row are 0.
static void pack_row(int row)
{
	const unsigned char *__restrict cells = raster[row];
	unsigned char *__restrict packed = packed_row;
	const int cols = col_count;
	const int bits = pixel_bits;
	size_t at = 0;
	packed[at++] = 0;
	unsigned byte = 0;
	int filled = 0;
	for (int col = 0; col < cols; ++col) {
		byte = byte << bits | png_index[cells[col]];
		filled += bits;
		if (filled == 8) {
			packed[at++] = static_cast<unsigned char>(byte);
			byte = 0;
			filled = 0;
		}
	}
	if (filled > 0)
		packed[at] = static_cast<unsigned char>(byte << (8 - filled));
}

// --- The PNG's frame --------------------------------------------------------------------

// Every PNG chunk is framed by its length, its type and its CRC, which
// covers the type and the data.
constexpr size_t CHUNK_TYPE_SIZE = 4;
constexpr size_t HEADER_CHUNK_SIZE = 13;
static const unsigned char PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr unsigned INDEXED_COLOUR = 3;

// CRC-32 as PNG's chunks carry it, through tables of every byte's remainder
// that the compiler works out: the first for one byte at a time, the others
// for a byte that stands that many bytes further back, so that eight bytes
// are taken in one step, and the last few one at a time.
constexpr uint32_t CRC_POLYNOMIAL = 0xedb88320;
constexpr uint32_t CRC_ALL_ONES = 0xffffffff;
constexpr int BYTE_VALUES = 256;
constexpr int CRC_STEP = 8;

struct crc_tables {
	uint32_t entry[CRC_STEP][BYTE_VALUES];
};

static constexpr crc_tables make_crc_tables()
{
	crc_tables tables{};
	for (uint32_t n = 0; n < BYTE_VALUES; ++n) {
		uint32_t c = n;
		for (int bit = 0; bit < 8; ++bit)
			c = (c & 1) != 0 ? CRC_POLYNOMIAL ^ (c >> 1) : c >> 1;
		tables.entry[0][n] = c;
	}
	for (int back = 1; back < CRC_STEP; ++back)
		for (int n = 0; n < BYTE_VALUES; ++n) {
			const uint32_t before = tables.entry[back - 1][n];
			tables.entry[back][n] = (before >> 8) ^ tables.entry[0][before & 0xff];
		}
	return tables;
}

static constexpr crc_tables CRC_TABLES = make_crc_tables();

static uint32_t little_endian(const unsigned char *bytes)
{
	return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

static uint32_t crc_of_step(uint32_t c, const unsigned char *bytes)
{
	const uint32_t low = little_endian(bytes) ^ c;
	const uint32_t high = little_endian(bytes + 4);
	const auto &t = CRC_TABLES.entry;
	return t[7][low & 0xff] ^ t[6][low >> 8 & 0xff] ^ t[5][low >> 16 & 0xff] ^ t[4][low >> 24] ^
	       t[3][high & 0xff] ^ t[2][high >> 8 & 0xff] ^ t[1][high >> 16 & 0xff] ^ t[0][high >> 24];
}

static byte_writer *png_out;
static uint32_t chunk_crc;

static void put_chunk_bytes(const unsigned char *bytes, size_t len)
{
	uint32_t c = chunk_crc;
	size_t i = 0;
	for (; i + CRC_STEP <= len; i += CRC_STEP)
		c = crc_of_step(c, bytes + i);
	for (; i < len; ++i)
		c = CRC_TABLES.entry[0][(c ^ bytes[i]) & 0xff] ^ (c >> 8);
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
	const size_t row_size = packed_row_size(pixel_bits);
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
	png_out = &out;
	put_bytes(out, PNG_SIGNATURE, sizeof PNG_SIGNATURE);
	put_header_chunk();
	put_palette_chunk(plan);
	put_data_chunk();
	begin_chunk("IEND", 0);
	end_chunk();
}

} // namespace picture
