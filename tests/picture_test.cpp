// The picture unit in process: its PNG decoded by zlib, every chunk's CRC
// and the stream's Adler-32 checked, at every depth its colours take, for
// rows on both sides of a byte's and a stored block's edge; its base64 at
// every padding, in pieces of any size and around the edge of its buffer;
// its text escaped so that any title still makes a file that an XML reader
// takes; and its file put in place whole or not at all.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// What a writer over a stream in memory was handed.
struct Captured {
	char *text = nullptr;
	size_t size = 0;
	FILE *stream = open_memstream(&text, &size);
	byte_writer writer{};
	Captured() { start_stream_writer(writer, stream); }
	~Captured()
	{
		fclose(stream);
		free(text);
	}
	Captured(const Captured &) = delete;
	Captured &operator=(const Captured &) = delete;
	std::string taken()
	{
		EXPECT_TRUE(end_writer(writer));
		fflush(stream);
		return std::string(text, size);
	}
};

// How the cells are painted: each a random one of the first colours, or all
// but the first cell the last of them.
enum Paint { RANDOM, ALL_BUT_ONE };

// A grid painted in the given number of the palette's colours, spread over
// it, and digits that a legible picture writes out.
std::vector<int> paint(int rows, int cols, int colours, Paint how, unsigned seed)
{
	std::mt19937 rng(seed);
	// The colours are spread over the palette, so that the PNG's own holds
	// other indices than the plan's.
	const int spread = PALETTE_MAX / colours;
	std::uniform_int_distribution<int> pick(0, colours - 1);
	row_count = rows;
	col_count = cols;
	std::vector<int> painted;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			const int n = how == RANDOM ? pick(rng) : r + c == 0 ? 0 : colours - 1;
			painted.push_back(n * spread);
			raster_row(r)[c] = static_cast<unsigned char>(painted.back());
			count_grid[r][c] = '0' + (r + c) % 10;
		}
	return painted;
}

std::vector<int> paint_random(int rows, int cols, unsigned seed)
{
	return paint(rows, cols, PALETTE_MAX, RANDOM, seed);
}

Rgb rgb(const rgb_colour &colour)
{
	return {colour.red, colour.green, colour.blue};
}

// The fewest bits a pixel that PNG allows for that many colours.
int depth_for(int colours)
{
	return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// The zlib stream of bytes kept as they stand: its header, a header for
// each stored block, and the Adler-32.
size_t stored_stream_size(size_t len)
{
	return 2 + 5 * std::max<size_t>(1, (len + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX) + len + 4;
}

// Grids painted in as many colours as each depth holds and one more, in
// widths on both sides of a byte's edge at each depth, and in shapes whose
// rows, a filter byte and the packed pixels each, come to one byte short of
// a stored block, a block exactly, a byte over it and two blocks exactly, at
// a byte a pixel (434 x 151, 257 x 255, 256 x 256 and 257 x 510 bytes) and
// at two bits (434 x 151 and 435 x 151); the fewest and the most rows and
// columns there can be; and rows of nothing but set bits, whose Adler-32
// sums grow fastest.
struct PngCase {
	int rows;
	int cols;
	int colours;
	Paint how;
};

std::vector<PngCase> png_cases()
{
	std::vector<PngCase> cases = {
	    {1, 1, 1, RANDOM},           {434, 150, 256, RANDOM},  {257, 254, 256, RANDOM},
	    {256, 255, 256, RANDOM},     {257, 509, 256, RANDOM},  {434, GRID_MAX, 3, RANDOM},
	    {435, GRID_MAX, 4, RANDOM},  {GRID_MAX, GRID_MAX, 2, RANDOM},
	    {GRID_MAX, GRID_MAX, 2, ALL_BUT_ONE}, {GRID_MAX, GRID_MAX, 16, ALL_BUT_ONE},
	    {GRID_MAX, GRID_MAX, 256, ALL_BUT_ONE}, {1, GRID_MAX, 5, RANDOM}, {GRID_MAX, 1, 17, RANDOM},
	};
	for (int colours : {1, 2, 3, 4, 5, 16, 17, 256})
		for (int cols = 1; cols <= 17; ++cols)
			cases.push_back({3, cols, colours, RANDOM});
	return cases;
}

TEST(Picture, PngDecodesToEveryPaintedCell)
{
	unsigned seed = 1;
	for (const PngCase &c : png_cases()) {
		SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " in " + std::to_string(c.colours) +
		             " colours");
		const std::vector<int> painted = paint(c.rows, c.cols, c.colours, c.how, seed++);
		Captured png;
		choose_raster_colours(plain_plan(""));
		write_raster_png(png.writer, plain_plan(""));
		const DecodedPng decoded = decode_png(png.taken());
		ASSERT_EQ(decoded.width, c.cols);
		ASSERT_EQ(decoded.height, c.rows);
		for (size_t i = 0; i < painted.size(); ++i)
			ASSERT_EQ(decoded.pixels[i], rgb(PALETTE[static_cast<size_t>(painted[i])])) << "cell " << i;
		// Its palette holds only the colours that cells take.
		const int used = static_cast<int>(std::set<int>(painted.begin(), painted.end()).size());
		EXPECT_EQ(decoded.palette_size, used);
		EXPECT_EQ(decoded.depth, depth_for(used));
		const size_t row_bytes = 1 + (static_cast<size_t>(c.cols) * static_cast<size_t>(decoded.depth) + 7) / 8;
		EXPECT_EQ(decoded.idat_size, stored_stream_size(row_bytes * static_cast<size_t>(c.rows)));
	}
}

// A colour that few cells take is drawn over the raster in runs, and the
// PNG holds fewer colours at fewer bits a pixel; one that many take is in
// the PNG. Whichever it is, every cell shows in its own colour. A colour is
// drawn over where its runs cost less than the wider pixels: scattered cells
// and a cell alone at either end of a row, and rows of a colour, whole or in
// part, one run each, however many cells they hold, over rasters of two
// colours and of four, which take one bit a pixel and two. Four thousand
// cells of a colour, each a run of its own, cost more than the second bit
// of every pixel, and are held in the PNG; so are three colours that each
// take a third of the cells.
TEST(Picture, FewCellsOfAColourAreDrawnOverTheRaster)
{
	struct OverCase {
		const char *name;
		int base_colours;
		std::vector<std::pair<int, int>> rare;  // (row, col) of cells of a rare colour
		int whole_rows;                         // rows of another, from the last up
		int depth;
		bool drawn_over;  // or held in the PNG
	};
	const std::vector<std::pair<int, int>> scattered = {{0, 0}, {0, 599}, {150, 200}, {150, 201}, {151, 200},
	                                                    {599, 0}, {599, 599}, {300, 17}};
	std::vector<std::pair<int, int>> thousands;
	for (int r = 0; r < 100; ++r)
		for (int col = r % 3; col < GRID_MAX; col += 15)
			thousands.push_back({r, col});
	const OverCase cases[] = {
	    {"scattered", 2, scattered, 0, 1, true},      {"whole rows", 2, {}, 6, 1, true},
	    {"both", 2, scattered, 1, 1, true},           {"four colours", 4, scattered, 0, 2, true},
	    {"four thousand runs", 2, thousands, 0, 2, false}, {"three colours", 3, {}, 0, 2, false},
	};
	for (const OverCase &c : cases) {
		SCOPED_TRACE(c.name);
		std::vector<int> painted = paint(GRID_MAX, GRID_MAX, c.base_colours, RANDOM, 3);
		for (const auto &[r, col] : c.rare) {
			painted[static_cast<size_t>(r * GRID_MAX + col)] = 250;
			raster_row(r)[col] = 250;
		}
		for (int r = GRID_MAX - c.whole_rows; r < GRID_MAX; ++r)
			for (int col = r == GRID_MAX - 1 ? 100 : 0; col < GRID_MAX; ++col) {
				painted[static_cast<size_t>(r * GRID_MAX + col)] = 251;
				raster_row(r)[col] = 251;
			}
		const auto rare = std::count_if(painted.begin(), painted.end(), [](int colour) { return colour >= 250; });
		Captured svg;
		ASSERT_TRUE(write_svg(svg.writer, plain_plan("")));
		const Picture picture = read_picture(svg.taken());
		EXPECT_EQ(picture.raster_depth, c.depth);
		EXPECT_EQ(picture.drawn_over, c.drawn_over ? rare : 0);
		for (size_t i = 0; i < painted.size(); ++i)
			ASSERT_EQ(picture.cells[i], rgb(PALETTE[static_cast<size_t>(painted[i])])) << "cell " << i;
	}
}

struct RegionCase {
	std::string name;
	std::vector<std::vector<bool>> wrong;
};

std::vector<std::vector<bool>> cells_wrong(int rows, int cols, const std::vector<std::pair<int, int>> &cells)
{
	std::vector<std::vector<bool>> wrong(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(cols)));
	for (const auto &[r, c] : cells)
		wrong[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
	return wrong;
}

std::vector<RegionCase> region_cases()
{
	std::vector<RegionCase> cases = {
	    // Two digits two apart, in a row, a column and a diagonal, are one
	    // region; three apart, two. So are two runs a cell apart in a row.
	    {"two_apart", cells_wrong(9, 9, {{0, 0}, {0, 2}, {4, 4}, {6, 4}, {2, 7}, {4, 5}})},
	    {"three_apart", cells_wrong(9, 9, {{0, 0}, {0, 3}, {4, 4}, {7, 4}, {1, 8}, {4, 5}})},
	    {"runs_in_a_row", cells_wrong(1, 20, {{0, 0}, {0, 1}, {0, 3}, {0, 4}, {0, 7}, {0, 8}, {0, 12}})},
	    // A row's last digit and the next row's first are a grid apart.
	    {"row_ends", cells_wrong(3, 600, {{0, 599}, {1, 0}, {2, 598}})},
	    // Two regions that a digit further down joins: the first stays first,
	    // and the box takes in both arms.
	    {"joined_below", cells_wrong(5, 30, {{0, 20}, {1, 3}, {2, 8}, {3, 13}, {4, 18}})},
	    // A run two rows down that reaches back past the start of the one above.
	    {"reaching_back", cells_wrong(5, 30, {{0, 10}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}})},
	    {"one_cell", cells_wrong(1, 1, {{0, 0}})},
	    {"none", cells_wrong(4, 4, {})},
	};
	// As many regions as the list names, one more and two more: single
	// digits three apart.
	for (int regions : {REGIONS_LISTED, REGIONS_LISTED + 1, REGIONS_LISTED + 2}) {
		std::vector<std::pair<int, int>> cells;
		for (int i = 0; i < regions; ++i)
			cells.push_back({1, 3 * i});
		cases.push_back({std::to_string(regions) + "_regions", cells_wrong(3, 3 * regions, cells)});
	}
	std::mt19937 rng(11);
	for (int share : {2, 20, 100, 500}) {
		for (const auto &[rows, cols] : {std::pair{GRID_MAX, GRID_MAX}, std::pair{1, GRID_MAX}, std::pair{GRID_MAX, 2},
		                                  std::pair{37, 91}}) {
			std::bernoulli_distribution is_wrong(share / 1000.0);
			std::vector<std::vector<bool>> wrong = cells_wrong(rows, cols, {});
			for (auto &row : wrong)
				for (size_t c = 0; c < row.size(); ++c)
					row[c] = is_wrong(rng);
			cases.push_back(
			    {"random_" + std::to_string(share) + "_in_1000_" + std::to_string(rows) + "x" + std::to_string(cols),
			     wrong});
		}
	}
	return cases;
}

TEST(Picture, RegionsAreTheWrongDigitsWithinReachOfEachOther)
{
	for (const RegionCase &c : region_cases()) {
		SCOPED_TRACE(c.name);
		row_count = static_cast<int>(c.wrong.size());
		col_count = static_cast<int>(c.wrong[0].size());
		forget_wrong_digits();
		for (int r = 0; r < row_count; ++r)
			for (int col = 0; col < col_count; ++col)
				if (c.wrong[static_cast<size_t>(r)][static_cast<size_t>(col)])
					add_wrong_digit(r, col);
		const wrong_digits found = gathered_wrong_digits();
		const std::vector<Region> expected = wrong_digit_regions(c.wrong);
		ASSERT_EQ(found.region_count, static_cast<int>(expected.size()));
		int wrong = 0;
		for (const Region &region : expected)
			wrong += region.count;
		EXPECT_EQ(found.count, wrong);
		if (!expected.empty()) {
			EXPECT_EQ(found.first.row, expected[0].first_row);
			EXPECT_EQ(found.first.col, expected[0].first_col);
		}
		// The list: what a region is, a line for each of the first regions,
		// and how many more there are.
		const size_t listed = std::min(expected.size(), size_t{REGIONS_LISTED});
		const size_t more = expected.size() - listed;
		ASSERT_EQ(static_cast<size_t>(found.line_count), expected.empty() ? 0 : 1 + listed + (more > 0));
		if (more > 0) {
			EXPECT_EQ(std::string(found.lines[found.line_count - 1]),
			          "and " + std::to_string(more) + " more region" + (more == 1 ? "" : "s"));
		}
		// Each listed region of more than one digit says how many it holds.
		for (size_t i = 0; i < expected.size() && i < size_t{REGIONS_LISTED}; ++i) {
			const std::string line = found.lines[i + 1];
			if (expected[i].count > 1) {
				EXPECT_EQ(line.substr(line.rfind(": ") + 2), std::to_string(expected[i].count) + " wrong digits");
			}
		}
		ASSERT_EQ(found.framed_count, std::min(found.region_count, REGIONS_FRAMED));
		for (int i = 0; i < found.framed_count; ++i) {
			const cell_box &box = found.framed[i];
			const Region &want = expected[static_cast<size_t>(i)];
			ASSERT_TRUE(box.row == want.row && box.col == want.col && box.rows == want.rows && box.cols == want.cols)
			    << "region " << i << " is " << box.rows << " x " << box.cols << " at " << box.row << ", " << box.col
			    << ", not " << want.rows << " x " << want.cols << " at " << want.row << ", " << want.col;
		}
	}
}

// What a base64 writer hands on of the bytes, given it in pieces of the sizes
// that the generator picks.
template <typename Pieces> std::string base64_of(const std::string &bytes, Pieces next_piece)
{
	Captured text;
	byte_writer encoder{};
	start_base64_writer(encoder, text.writer);
	for (size_t at = 0; at < bytes.size();) {
		const size_t piece = std::min(bytes.size() - at, next_piece());
		put_bytes(encoder, bytes.data() + at, piece);
		at += piece;
	}
	EXPECT_TRUE(end_writer(encoder));
	return text.taken();
}

std::string base64_of(const std::string &bytes)
{
	return base64_of(bytes, [&] { return bytes.size(); });
}

// A last group of one, two and three bytes, as RFC 4648 gives them, in one
// piece and a byte at a time; and lengths around the edge of the buffer
// that the text is handed on from, in pieces of random sizes that split
// groups anywhere, and encoded twice over, as a picture in the page holds
// its raster.
TEST(Picture, Base64AtEveryPaddingAndBufferEdge)
{
	const std::pair<std::string, std::string> vectors[] = {
	    {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
	    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\0", 3), "//4A"},
	};
	for (const auto &[bytes, text] : vectors) {
		EXPECT_EQ(base64_of(bytes), text) << bytes;
		EXPECT_EQ(base64_of(bytes, [] { return size_t{1}; }), text) << bytes;
	}
	std::mt19937 rng(5);
	std::uniform_int_distribution<size_t> piece(1, 700);
	for (size_t len : {BASE64_BUFFER_BYTES - 1, BASE64_BUFFER_BYTES, BASE64_BUFFER_BYTES + 1, BASE64_BUFFER_BYTES + 2,
	                   2 * BASE64_BUFFER_BYTES, 2 * BASE64_BUFFER_BYTES + 1}) {
		std::string bytes(len, '\0');
		for (char &ch : bytes)
			ch = static_cast<char>(rng());
		const std::string text = base64_of(bytes, [&] { return piece(rng); });
		EXPECT_EQ(text.size(), (len + 2) / 3 * 4) << len;
		EXPECT_EQ(decode_base64(text), bytes) << len;

		Captured twice;
		byte_writer outer{};
		byte_writer inner{};
		start_base64_writer(outer, twice.writer);
		start_base64_writer(inner, outer);
		put_text(outer, "<");
		put_bytes(inner, bytes.data(), bytes.size());
		EXPECT_TRUE(end_writer(inner));
		put_text(outer, ">");
		EXPECT_TRUE(end_writer(outer));
		EXPECT_EQ(decode_base64(twice.taken()), "<" + text + ">") << len;
	}
}

// A piece too long to format is no piece cut short: the writer fails, and
// takes nothing more.
TEST(Picture, WriterRefusesWhatItCannotFormat)
{
	Captured out;
	put_text(out.writer, "<a/>");
	put_format(out.writer, "<b>%s</b>", std::string(5000, 'x').c_str());
	put_text(out.writer, "<c/>");
	EXPECT_FALSE(end_writer(out.writer));
	fflush(out.stream);
	EXPECT_EQ(std::string(out.text, out.size), "<a/>");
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

// What the marks around a cell count to, as the tests count them.
char counted(int row, int col)
{
	int marks = 0;
	for (int r = std::max(0, row - 1); r <= std::min(row_count - 1, row + 1); ++r)
		for (int c = std::max(0, col - 1); c <= std::min(col_count - 1, col + 1); ++c)
			marks += mark_grid[r][c] == MARKED;
	return static_cast<char>('0' + marks);
}

// Both pictures of an answer with three marks flipped far apart, each a
// region of nine wrong digits, and one digit of the puzzle changed, a region
// of one: every cell in its key's colour, a right one in a row of wrong ones
// too, and the regions listed in reading order, the single digit with its
// digit and what the marks count to.
TEST(Picture, RowsWithWrongDigitsShowEveryCell)
{
	set_random_pair(GRID_MAX, GRID_MAX, 8);
	for (const auto &[r, c] : {std::pair{40, 300}, std::pair{250, 20}, std::pair{560, 580}})
		mark_grid[r][c] = mark_grid[r][c] == MARKED ? UNMARKED : MARKED;
	count_grid[400][10] = count_grid[400][10] == '9' ? '8' : count_grid[400][10] + 1;
	std::vector<std::vector<bool>> wrong(GRID_MAX, std::vector<bool>(GRID_MAX));
	for (int r = 0; r < GRID_MAX; ++r)
		for (int c = 0; c < GRID_MAX; ++c)
			wrong[static_cast<size_t>(r)][static_cast<size_t>(c)] = counted(r, c) != count_grid[r][c];
	const std::vector<Region> regions = wrong_digit_regions(wrong);
	ASSERT_EQ(regions.size(), 4u);
	std::vector<std::string> lines = {region_words()};
	for (const Region &region : regions)
		lines.push_back(region_line(region, static_cast<char>(count_grid[region.row][region.col]),
		                            counted(region.row, region.col)));
	Folder folder;
	for (const bool output : {true, false}) {
		SCOPED_TRACE(output ? "output picture" : "input picture");
		const char *name = output ? "judge.svg" : "testcase.svg";
		const char *refused = (output ? draw_judge_image : draw_testcase_image)(folder.dir.path.c_str(), name,
		                                                                      VERDICT_WRONG_COUNT, "Wrong count");
		ASSERT_EQ(refused, nullptr);
		const Picture picture = read_picture(read_file(folder.path(name)));
		EXPECT_EQ(picture.fault_lines, lines);
		EXPECT_EQ(picture.markers.size(), regions.size());
		for (int r = 0; r < GRID_MAX; ++r)
			for (int c = 0; c < GRID_MAX; ++c) {
				const bool marked = mark_grid[r][c] == MARKED;
				std::string key = marked ? "key-mark" : output ? "key-blank" : "key-digit-";
				if (wrong[static_cast<size_t>(r)][static_cast<size_t>(c)])
					key = marked ? "key-wrong-mark" : "key-wrong";
				else if (!marked && !output)
					key += static_cast<char>(count_grid[r][c]);
				ASSERT_EQ(picture.cell(r, c), picture.keys.at(key)) << "cell " << r << ", " << c << ": " << key;
			}
	}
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
