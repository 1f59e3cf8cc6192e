// Reads back a visualizer's picture as a viewer would: the SVG's title, the
// colours of its key's swatches, its outlines, its markers, its list of
// faults, the numbers along its edges, and the PNG of its cells, decoded with
// zlib, every chunk's CRC checked, to the colour of each cell. Any departure
// from a well-formed file throws.
#ifndef GRIDCHECK_PICTURE_READER_H
#define GRIDCHECK_PICTURE_READER_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

struct Rgb {
	int red = 0;
	int green = 0;
	int blue = 0;
	bool operator==(const Rgb &other) const
	{
		return red == other.red && green == other.green && blue == other.blue;
	}
	bool operator!=(const Rgb &other) const { return !(*this == other); }
};

// The cells outlined, from (row, col), both from 0.
struct Outline {
	std::string id;
	int row = 0;
	int col = 0;
	int rows = 0;
	int cols = 0;
};

// A marker's frame, in pixels: where its line runs.
struct Marker {
	int x = 0;
	int y = 0;
	int width = 0;
	int height = 0;
};

// A number along an edge, and where it stands across the edge, in pixels.
struct EdgeNumber {
	int number = 0;
	int at = 0;
};

struct DecodedPng {
	int width = 0;
	int height = 0;
	int depth = 0;         // bits a pixel
	int palette_size = 0;  // colours in its palette
	size_t idat_size = 0;  // bytes of its image data, the zlib stream
	std::vector<Rgb> pixels;  // row by row
};

struct Picture {
	std::string title;               // the <title>, its entities resolved
	std::map<std::string, Rgb> keys; // each swatch's fill, by its id
	std::vector<Outline> outlines;
	std::vector<Marker> markers;
	std::vector<std::string> fault_lines;
	std::vector<EdgeNumber> row_numbers;  // at: the y of the number's middle
	std::vector<EdgeNumber> col_numbers;  // at: the x of the number's middle
	int rows = 0;
	int cols = 0;
	int left = 0;  // where the cells lie, and each one's size, in pixels
	int top = 0;
	int cell_size = 0;
	int raster_depth = 0;  // the bits a pixel of the PNG of its cells
	int drawn_over = 0;    // the cells drawn over the PNG, in runs of a colour
	std::vector<Rgb> cells;  // row by row, as they show: the PNG's, and those drawn over it
	Rgb cell(int row, int col) const { return cells[static_cast<size_t>(row * cols + col)]; }
	// Whether a marker frames those cells, its line as far out of them on every side.
	bool frames(const Marker &marker, int row, int col, int rows, int cols) const;
};

// A region of wrong digits as the tests read one: every wrong digit, in
// row-major order, starts a region where none has taken it yet, and a
// search takes in every wrong digit within two rows and two columns of one
// taken. Its box of cells, its count, and its first digit; in the order of
// their first digits.
struct Region {
	int row = 0;
	int col = 0;
	int rows = 0;
	int cols = 0;
	int count = 0;
	int first_row = 0;
	int first_col = 0;
};
std::vector<Region> wrong_digit_regions(const std::vector<std::vector<bool>> &wrong);
// The region's line in a picture's list: a region of one digit as that
// digit, with the digit and what the marks count to, and a larger one as the
// lines and positions it spans.
std::string region_line(const Region &region, char digit, char count);
// The words that a picture's list of regions opens with.
std::string region_words();

struct PictureError : std::runtime_error {
	using std::runtime_error::runtime_error;
};

std::string decode_base64(const std::string &text);
DecodedPng decode_png(const std::string &bytes);
Picture read_picture(const std::string &svg);
std::string read_file(const std::string &path);

#endif
