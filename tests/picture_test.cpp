// The picture unit in process: its deflate decoded by zlib around every edge
// of the encoder; its PNG decoded, every chunk's CRC checked, for rasters on
// both sides of a stored block's edge; its base64 at every padding and
// around the edge of its buffer; its text escaped so that any title still
// makes a file that an XML reader takes; and its file put in place whole or
// not at all.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "harness.h"
#include "picture.h"
#include "picture_reader.h"

namespace fs = std::filesystem;
using namespace picture;

namespace {

// Every colour a palette can hold, each unlike the others.
std::vector<rgb_colour> full_palette()
{
	std::vector<rgb_colour> palette;
	for (int i = 0; i < PALETTE_MAX; ++i)
		palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i),
		                   static_cast<unsigned char>(i * 7)});
	return palette;
}

const std::vector<rgb_colour> PALETTE = full_palette();

picture_plan plain_plan(const char *title)
{
	return {PALETTE.data(), PALETTE_MAX, nullptr, 0, title, "", nullptr, 0, nullptr, 0, nullptr, 0, nullptr};
}

// A grid of random colours, and digits that a legible picture writes out.
std::vector<int> paint_random(int rows, int cols, unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_int_distribution<int> colour(0, PALETTE_MAX - 1);
	row_count = rows;
	col_count = cols;
	std::vector<int> painted;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			painted.push_back(colour(rng));
			paint_cell(r, c, painted.back());
			count_grid[r][c] = '0' + (r + c) % 10;
		}
	return painted;
}

Rgb rgb(const rgb_colour &colour)
{
	return {colour.red, colour.green, colour.blue};
}

// Raster sizes, a filter byte a row and a byte a cell, around the 65,535
// bytes of a stored block: 434 x 151 bytes are one short of a block, 257 x
// 255 a block exactly, 256 x 256 one byte over it, 257 x 510 two blocks
// exactly; and the fewest and the most rows and columns there can be.
struct Shape {
	int rows;
	int cols;
};
const Shape SHAPES[] = {{1, 1},     {1, 2},     {2, 1},     {1, GRID_MAX},   {GRID_MAX, 1},       {434, 150},
                        {257, 254}, {256, 255}, {257, 509}, {109, GRID_MAX}, {GRID_MAX, GRID_MAX}};

TEST(Picture, PngDecodesToEveryPaintedCell)
{
	unsigned seed = 1;
	for (const Shape &shape : SHAPES) {
		SCOPED_TRACE(std::to_string(shape.rows) + " x " + std::to_string(shape.cols));
		const std::vector<int> painted = paint_random(shape.rows, shape.cols, seed++);
		size_t len = 0;
		const unsigned char *bytes = raster_png(plain_plan(""), &len);
		const DecodedPng png = decode_png(std::string(reinterpret_cast<const char *>(bytes), len));
		ASSERT_EQ(png.width, shape.cols);
		ASSERT_EQ(png.height, shape.rows);
		for (size_t i = 0; i < painted.size(); ++i)
			ASSERT_EQ(png.pixels[i], rgb(PALETTE[static_cast<size_t>(painted[i])])) << "cell " << i;
	}
}

std::string base64_of(const std::string &bytes)
{
	char *text = nullptr;
	size_t size = 0;
	FILE *stream = open_memstream(&text, &size);
	const bool written = write_base64(stream, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
	fclose(stream);
	std::string encoded(text, size);
	free(text);
	EXPECT_TRUE(written);
	return encoded;
}

// A last group of one, two and three bytes, as RFC 4648 gives them, and
// lengths around the edge of the buffer that the text is written from.
TEST(Picture, Base64AtEveryPaddingAndBufferEdge)
{
	const std::pair<std::string, std::string> vectors[] = {
	    {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
	    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\0", 3), "//4A"},
	};
	for (const auto &[bytes, text] : vectors)
		EXPECT_EQ(base64_of(bytes), text) << bytes;
	std::mt19937 rng(5);
	for (size_t len : {BASE64_BUFFER_BYTES - 1, BASE64_BUFFER_BYTES, BASE64_BUFFER_BYTES + 1, BASE64_BUFFER_BYTES + 2,
	                   2 * BASE64_BUFFER_BYTES, 2 * BASE64_BUFFER_BYTES + 1}) {
		std::string bytes(len, '\0');
		for (char &ch : bytes)
			ch = static_cast<char>(rng());
		const std::string text = base64_of(bytes);
		EXPECT_EQ(text.size(), (len + 2) / 3 * 4) << len;
		EXPECT_EQ(decode_base64(text), bytes) << len;
	}
}

using Bytes = std::vector<unsigned char>;

// zlib's own reading of a stream, which must be whole and hold exactly the
// bytes expected.
void expect_inflates_to(const Bytes &stream, const Bytes &expected)
{
	Bytes out(expected.size() + 1);
	uLongf out_len = static_cast<uLongf>(out.size());
	ASSERT_EQ(uncompress(out.data(), &out_len, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
	out.resize(out_len);
	EXPECT_TRUE(out == expected) << "the stream inflates to other bytes";
}

Bytes compressed(const Bytes &bytes)
{
	Bytes out(zlib_bound(bytes.size()));
	out.resize(zlib_compress(bytes.data(), bytes.size(), out.data()));
	return out;
}

Bytes random_bytes(size_t len, unsigned values, unsigned seed)
{
	std::mt19937 rng(seed);
	std::uniform_int_distribution<unsigned> value(0, values - 1);
	Bytes bytes(len);
	for (unsigned char &b : bytes)
		b = static_cast<unsigned char>(value(rng));
	return bytes;
}

Bytes run_of(size_t len, unsigned char value)
{
	return Bytes(len, value);
}

Bytes joined(std::initializer_list<Bytes> parts)
{
	Bytes all;
	for (const Bytes &part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}

// Each of the byte values given, count times, in a random order.
Bytes shuffled_values(const std::vector<unsigned> &values, const std::vector<size_t> &counts, unsigned seed)
{
	Bytes bytes;
	for (size_t i = 0; i < values.size(); ++i)
		bytes.insert(bytes.end(), counts[i], static_cast<unsigned char>(values[i]));
	std::shuffle(bytes.begin(), bytes.end(), std::mt19937(seed));
	return bytes;
}

std::vector<unsigned> span_of_values(unsigned first, unsigned count)
{
	std::vector<unsigned> values;
	for (unsigned v = first; v < first + count; ++v)
		values.push_back(v);
	return values;
}

// Symbols whose counts grow as the Fibonacci numbers: a Huffman code of
// them, left alone, would be deeper than the 15 bits that deflate allows.
Bytes fibonacci_counts(unsigned symbols)
{
	std::vector<size_t> counts = {1, 1};
	while (counts.size() < symbols)
		counts.push_back(counts[counts.size() - 1] + counts[counts.size() - 2]);
	return shuffled_values(span_of_values(0, symbols), counts, 7);
}

// Byte values 0 and gap, alike often: the code lengths between them are a
// run of gap - 1 zeros, which the header sends in its repeat codes.
Bytes values_apart(unsigned gap)
{
	return shuffled_values({0, gap}, {500, 500}, gap);
}

// The first count byte values alike often: a run of equal code lengths.
Bytes values_alike(unsigned count)
{
	return shuffled_values(span_of_values(0, count), std::vector<size_t>(count, 64), count);
}

constexpr size_t WINDOW = 32768;
constexpr size_t MATCH_LONGEST = 258;

// The size of a zlib stream that keeps len bytes as they stand, in blocks of
// BLOCK_SYMBOLS bytes, each kept in pieces of STORED_BLOCK_MAX: the most that
// bytes no match or code shortens may take.
size_t stored_size(size_t len)
{
	size_t pieces = 0;
	for (size_t left = len; left > 0;) {
		const size_t block = std::min(left, size_t{BLOCK_SYMBOLS});
		pieces += (block + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
		left -= block;
	}
	return len + STORED_HEADER * pieces + 6;
}

// A random chunk, random bytes, then the chunk again from distance back.
Bytes repeat_at(size_t distance, size_t chunk)
{
	const Bytes first = random_bytes(chunk, 256, 11);
	return joined({first, random_bytes(distance - chunk, 256, 12), first});
}

// A random chunk of period bytes over and over: matches at that distance,
// as long as they come.
Bytes periodic(size_t period, size_t len)
{
	const Bytes chunk = random_bytes(period, 256, static_cast<unsigned>(period));
	Bytes bytes;
	while (bytes.size() < len)
		bytes.push_back(chunk[bytes.size() % period]);
	return bytes;
}

// Short chunks of rare bytes, each met again a little later, among runs of a
// common one: matches of every length from the shortest on, at short
// distances, that cost less than their literals.
Bytes short_repeats()
{
	Bytes bytes;
	for (unsigned len = 3; len <= 40; ++len) {
		Bytes chunk = random_bytes(len, 255, len);
		for (unsigned char &b : chunk)
			++b;
		bytes = joined({bytes, chunk, run_of(len % 7, 0), chunk, run_of(5, 0)});
	}
	return bytes;
}

struct DeflateCase {
	std::string name;
	Bytes bytes;
	size_t most;  // the stream's most bytes, or 0 where only zlib_bound holds it
};

// Around every edge of the encoder: no bytes and fewer than a match; runs
// and repeats at the longest match and past it; chunks repeated at the
// distances where a distance code starts or ends, and matches of lengths
// from the shortest on; a repeat at the window's far edge and one byte
// beyond it; incompressible bytes around a stored block's size and a block's
// count of symbols, which then stay stored; two colours in no order around a
// block's count of symbols, and four, which literals of a bit or two each
// suit best; Huffman codes that must be held to 15 bits; and the runs of zero
// and of equal code lengths that the block header's repeat codes send.
std::vector<DeflateCase> deflate_cases()
{
	std::vector<DeflateCase> cases = {
	    {"empty", {}, 16},
	    {"one_byte", {7}, 16},
	    {"two_bytes", {7, 7}, 16},
	    {"three_alike", {7, 7, 7}, 16},
	    {"every_value_once", shuffled_values(span_of_values(0, 256), std::vector<size_t>(256, 1), 3), 0},
	};
	const size_t run_lengths[] = {3, 4, 257, 258, 259, 260, 261, 516, 517, 518, 100000};
	for (size_t len : run_lengths)
		cases.push_back({"run_" + std::to_string(len), run_of(len, 0), 24 + len / 100});
	for (size_t chunk : {MATCH_LONGEST - 1, MATCH_LONGEST, MATCH_LONGEST + 1, MATCH_LONGEST + 3})
		cases.push_back({"repeat_" + std::to_string(chunk), repeat_at(1000, chunk), 0});
	// A repeating chunk costs little more than its first period.
	const size_t periods[] = {1, 2, 3, 4, 5, 255, 256, 257, 4097, 24577};
	for (size_t period : periods)
		cases.push_back({"period_" + std::to_string(period), periodic(period, 3 * period + 2000),
		                 period * 17 / 16 + 80});
	cases.push_back({"short_repeats", short_repeats(), 0});
	cases.push_back({"repeat_at_window_edge", repeat_at(WINDOW, MATCH_LONGEST), 0});
	cases.push_back({"repeat_past_window_edge", repeat_at(WINDOW + 1, MATCH_LONGEST), 0});
	for (size_t len : {STORED_BLOCK_MAX - 1, STORED_BLOCK_MAX, STORED_BLOCK_MAX + 1, size_t{BLOCK_SYMBOLS},
	                   size_t{BLOCK_SYMBOLS} + 1, 2 * size_t{BLOCK_SYMBOLS} + 1})
		cases.push_back({"incompressible_" + std::to_string(len), random_bytes(len, 256, static_cast<unsigned>(len)),
		                 stored_size(len)});
	for (size_t len : {size_t{BLOCK_SYMBOLS} - 1, size_t{BLOCK_SYMBOLS}, size_t{BLOCK_SYMBOLS} + 1,
	                   2 * size_t{BLOCK_SYMBOLS}})
		cases.push_back({"two_colours_" + std::to_string(len), random_bytes(len, 2, static_cast<unsigned>(len)),
		                 len / 5});
	// Four colours in no order, as the raster of an answer that breaks nearly
	// every digit: little more than their two bits each, which matches that
	// cost more than their literals would spoil.
	const size_t raster = size_t{GRID_MAX} * (GRID_MAX + 1);
	cases.push_back({"four_colours", random_bytes(raster, 4, 9), raster * 23 / 80});
	cases.push_back({"deeper_than_15_bits", fibonacci_counts(26), 0});
	for (unsigned gap : {1u, 2u, 3u, 4u, 10u, 11u, 12u, 138u, 139u, 140u, 149u, 150u, 255u})
		cases.push_back({"values_apart_" + std::to_string(gap), values_apart(gap), 0});
	for (unsigned count : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 16u, 255u, 256u})
		cases.push_back({"values_alike_" + std::to_string(count), values_alike(count), 0});
	return cases;
}

TEST(Deflate, InflatesToItsBytesAroundEveryEdge)
{
	for (const DeflateCase &c : deflate_cases()) {
		SCOPED_TRACE(c.name);
		const Bytes stream = compressed(c.bytes);
		EXPECT_LE(stream.size(), zlib_bound(c.bytes.size()));
		if (c.most != 0) {
			EXPECT_LE(stream.size(), c.most);
		}
		expect_inflates_to(stream, c.bytes);
	}
}

// A chunk met again at the window's far edge is sent as a match, not again
// as its bytes; one byte further back, it cannot be. The bytes around it are
// incompressible: without the match they are kept as they stand, and with
// it they take a Huffman code of a little more than 8 bits each.
TEST(Deflate, MatchesReachTheWindowsFarEdge)
{
	const size_t alone = compressed(random_bytes(WINDOW, 256, 12)).size();
	const size_t with_repeat = compressed(repeat_at(WINDOW, MATCH_LONGEST)).size();
	EXPECT_LT(with_repeat, alone + MATCH_LONGEST / 2) << "the repeat was not found";
	const size_t past_edge = compressed(repeat_at(WINDOW + 1, MATCH_LONGEST)).size();
	EXPECT_GE(past_edge, alone + MATCH_LONGEST) << "a repeat beyond the window cannot be a match";
}

// The raster of a random answer: two colours in no order, a filter byte a
// row. Literals of one or two bits each keep its picture small.
TEST(Deflate, RandomMarksTakeLittleMoreThanABitEach)
{
	Bytes raster;
	const Bytes marks = random_bytes(size_t{GRID_MAX} * GRID_MAX, 2, 5);
	for (int row = 0; row < GRID_MAX; ++row) {
		raster.push_back(0);
		raster.insert(raster.end(), marks.begin() + row * GRID_MAX, marks.begin() + (row + 1) * GRID_MAX);
	}
	const Bytes stream = compressed(raster);
	EXPECT_LE(stream.size(), raster.size() * 16 / 10 / 8);
	expect_inflates_to(stream, raster);
}

struct Folder {
	TempDir dir;
	std::string path(const char *name) const { return dir.path + "/" + name; }
};

// A random answer of the given shape in mark_grid, and the digits it satisfies in count_grid.
void set_random_pair(int rows, int cols, unsigned seed)
{
	std::mt19937 rng(seed);
	row_count = rows;
	col_count = cols;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c)
			mark_grid[r][c] = rng() % 2 == 0 ? MARKED : UNMARKED;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c)
			count_grid[r][c] = mark_count_digit(r, c);
}

Picture judged_picture(const Folder &folder, verdict_class verdict, const char *message)
{
	const char *refused = draw_judge_image(folder.dir.path.c_str(), "judge.svg", verdict, message);
	if (refused != nullptr)
		throw PictureError(refused);
	return read_picture(read_file(folder.path("judge.svg")));
}

struct Grid {
	int rows;
	int cols;
};

// Cells are never smaller than a 600 x 600 grid's, and a thin grid's are
// sized by its area: a strip of 1 x 600 is large enough for its digits, and
// no longer than the longest row at that size.
TEST(Picture, ThinGridsCanBeRead)
{
	struct SizeCase {
		Grid grid;
		int least_cell;
		int most_cell;
	};
	const SizeCase cases[] = {
	    {{GRID_MAX, GRID_MAX}, 2, 2}, {{1, GRID_MAX}, 14, 14}, {{GRID_MAX, 1}, 14, 14}, {{2, GRID_MAX}, 14, 14},
	    {{20, GRID_MAX}, 10, 11},     {{85, 85}, 14, 14},     {{1, 1}, 32, 32},         {{11, 17}, 32, 32},
	};
	for (const SizeCase &c : cases) {
		SCOPED_TRACE(std::to_string(c.grid.rows) + " x " + std::to_string(c.grid.cols));
		set_random_pair(c.grid.rows, c.grid.cols, 4);
		Folder folder;
		const Picture picture = judged_picture(folder, VERDICT_ACCEPTED, "");
		EXPECT_GE(picture.cell_size, c.least_cell);
		EXPECT_LE(picture.cell_size, c.most_cell);
	}
}

// The rows' and columns' numbers stand at the middles of the rows and the
// columns they name, from 1, far enough apart to read and near enough to
// find any row by them.
void expect_numbers(const std::vector<EdgeNumber> &numbers, int count, int start, int cell, int least_gap)
{
	ASSERT_FALSE(numbers.empty());
	EXPECT_LE(numbers.front().number, 20);
	EXPECT_GT(numbers.back().number, count - 21);
	for (size_t i = 0; i < numbers.size(); ++i) {
		EXPECT_EQ(numbers[i].at, start + (numbers[i].number - 1) * cell + cell / 2) << numbers[i].number;
		if (i == 0)
			continue;
		const int gap = numbers[i].at - numbers[i - 1].at;
		EXPECT_GE(gap, least_gap) << numbers[i].number;
		EXPECT_LE(numbers[i].number - numbers[i - 1].number, 20) << numbers[i].number;
	}
}

int decimal_digits(int n)
{
	return static_cast<int>(std::to_string(n).size());
}

TEST(Picture, NumbersStandAtTheirRowsAndColumns)
{
	for (Grid grid : {Grid{1, 1}, Grid{3, 4}, Grid{1, GRID_MAX}, Grid{GRID_MAX, 1}, Grid{GRID_MAX, GRID_MAX},
	                  Grid{85, 85}, Grid{599, 17}}) {
		SCOPED_TRACE(std::to_string(grid.rows) + " x " + std::to_string(grid.cols));
		set_random_pair(grid.rows, grid.cols, 5);
		Folder folder;
		const Picture picture = judged_picture(folder, VERDICT_ACCEPTED, "");
		expect_numbers(picture.row_numbers, grid.rows, picture.top, picture.cell_size, 12);
		expect_numbers(picture.col_numbers, grid.cols, picture.left, picture.cell_size,
		               6 * decimal_digits(grid.cols) + 2);
	}
}


// The picture's own text, and any title a message could bring: XML's markup
// escaped, control bytes and bytes that are not UTF-8 or no character of XML
// shown as '?', UTF-8 kept. The file's own bytes are looked at as well as
// what a reader makes of them, which would take a bare '&' back as it stands.
TEST(Picture, TitleIsEscaped)
{
	struct TitleCase {
		std::string title;
		std::string shown;
		std::string in_file;
	};
	const TitleCase cases[] = {
	    {"OK", "OK", "OK"},
	    {"a<b>&\"c\"", "a<b>&\"c\"", "a&lt;b&gt;&amp;&quot;c&quot;"},
	    {"tab\there\nline", "tab?here?line", "tab?here?line"},
	    {"3 \u00d7 4 \U0001F600", "3 \u00d7 4 \U0001F600", "3 \u00d7 4 \U0001F600"},
	    {"lone \x80 byte", "lone ? byte", "lone ? byte"},
	    {"cut \xe2\x82", "cut ??", "cut ??"},
	    {"overlong \xc0\xaf", "overlong ??", "overlong ??"},
	    {"surrogate \xed\xa0\x80", "surrogate ???", "surrogate ???"},
	    {"past the end \xf4\x90\x80\x80", "past the end ????", "past the end ????"},
	    {"no character \xef\xbf\xbe \xef\xbf\xbf", "no character ??? ???", "no character ??? ???"},
	    {"last character \xef\xbf\xbd", "last character \ufffd", "last character \ufffd"},
	};
	paint_random(2, 3, 9);
	for (const TitleCase &c : cases) {
		Folder folder;
		ASSERT_EQ(write_picture(folder.dir.path.c_str(), "p.svg", plain_plan(c.title.c_str())), nullptr);
		const std::string svg = read_file(folder.path("p.svg"));
		EXPECT_EQ(read_picture(svg).title, c.shown);
		EXPECT_NE(svg.find("<title>" + c.in_file + "</title>"), std::string::npos) << c.in_file;
	}
}

// Written whole: the picture alone is in the folder afterwards, and a
// picture that cannot be put in place leaves nothing, its reason in one line.
TEST(Picture, PutInPlaceWholeOrNotAtAll)
{
	paint_random(4, 4, 3);
	Folder folder;
	ASSERT_EQ(write_picture(folder.dir.path.c_str(), "p.svg", plain_plan("")), nullptr);
	EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir.path), fs::directory_iterator()), 1);
	EXPECT_EQ(read_picture(read_file(folder.path("p.svg"))).rows, 4);

	const std::string odd = folder.path("no\nsuch");
	const char *reason = write_picture(odd.c_str(), "p.svg", plain_plan(""));
	ASSERT_NE(reason, nullptr);
	EXPECT_EQ(std::string(reason), "Can't write the picture " + folder.dir.path + "/no?such/p.svg: " + strerror(ENOENT));

	fs::create_directory(folder.path("taken.svg"));
	reason = write_picture(folder.dir.path.c_str(), "taken.svg", plain_plan(""));
	ASSERT_NE(reason, nullptr);
	EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir.path), fs::directory_iterator()), 2)
	    << "the temporary file is removed";
}

// A pipe or a device in the picture's place is written as it stands, never
// replaced by a plain file: a rename there would take it from whoever else
// uses it.
TEST(Picture, SpecialFileInPlaceIsWrittenAsItStands)
{
	paint_random(2, 3, 5);
	Folder folder;
	const std::string fifo = folder.path("p.svg");
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	// Opened for reading first, so that the picture's open for writing does not wait.
	const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	ASSERT_GE(reader, 0);
	EXPECT_EQ(write_picture(folder.dir.path.c_str(), "p.svg", plain_plan("")), nullptr);
	std::string written;
	char chunk[4096];
	for (ssize_t got; (got = read(reader, chunk, sizeof chunk)) > 0;)
		written.append(chunk, static_cast<size_t>(got));
	close(reader);
	EXPECT_TRUE(fs::is_fifo(fifo));
	EXPECT_EQ(read_picture(written).rows, 2);
	EXPECT_EQ(std::distance(fs::directory_iterator(folder.dir.path), fs::directory_iterator()), 1);
}

} // namespace
