#include "picture_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

[[noreturn]] void refuse(const std::string &why)
{
	throw PictureError(why);
}

int base64_value(char ch)
{
	static const std::string ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	size_t at = ALPHABET.find(ch);
	if (at == std::string::npos)
		refuse(std::string("not a base64 character: ") + ch);
	return static_cast<int>(at);
}

uint32_t big_endian(const std::string &bytes, size_t at)
{
	if (at + 4 > bytes.size())
		refuse("the PNG ends inside a number");
	uint32_t value = 0;
	for (size_t i = 0; i < 4; ++i)
		value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
	return value;
}

struct Chunk {
	std::string type;
	std::string data;
};

std::vector<Chunk> png_chunks(const std::string &bytes)
{
	static const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";
	if (bytes.compare(0, SIGNATURE.size(), SIGNATURE) != 0)
		refuse("no PNG signature");
	std::vector<Chunk> chunks;
	size_t at = SIGNATURE.size();
	while (at < bytes.size()) {
		const uint32_t len = big_endian(bytes, at);
		if (at + 12 + len > bytes.size())
			refuse("a PNG chunk runs past the end");
		const std::string typed = bytes.substr(at + 4, 4 + len);
		const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()));
		if (crc != big_endian(bytes, at + 8 + len))
			refuse("a CRC does not match in chunk " + typed.substr(0, 4));
		chunks.push_back({typed.substr(0, 4), typed.substr(4)});
		at += 12 + len;
	}
	if (chunks.empty() || chunks.front().type != "IHDR" || chunks.back().type != "IEND")
		refuse("the PNG does not start with IHDR and end with IEND");
	return chunks;
}

int paeth(int left, int up, int up_left)
{
	const int p = left + up - up_left;
	const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - up_left);
	return pa <= pb && pa <= pc ? left : pb <= pc ? up : up_left;
}

// Each filter looks at the byte to the left, one pixel's bytes back (a
// whole byte where pixels are smaller), the byte above, and the one above left.
std::vector<unsigned char> unfilter(const std::string &raw, size_t stride, int height)
{
	if (raw.size() != (stride + 1) * static_cast<size_t>(height))
		refuse("the image data has " + std::to_string(raw.size()) + " bytes, not " +
		       std::to_string((stride + 1) * static_cast<size_t>(height)));
	std::vector<unsigned char> out(stride * static_cast<size_t>(height));
	for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
		const int filter = static_cast<unsigned char>(raw[y * (stride + 1)]);
		if (filter > 4)
			refuse("an unknown row filter " + std::to_string(filter));
		for (size_t x = 0; x < stride; ++x) {
			const int byte = static_cast<unsigned char>(raw[y * (stride + 1) + 1 + x]);
			const size_t at = y * stride + x;
			const int left = x > 0 ? out[at - 1] : 0;
			const int up = y > 0 ? out[at - stride] : 0;
			const int up_left = x > 0 && y > 0 ? out[at - stride - 1] : 0;
			const int predictions[] = {0, left, up, (left + up) / 2, paeth(left, up, up_left)};
			out[at] = static_cast<unsigned char>(byte + predictions[filter]);
		}
	}
	return out;
}

// The palette index of each pixel, from rows of pixels packed from each
// byte's highest bit; the bits past a row's last pixel must be 0.
std::vector<unsigned> unpack(const std::vector<unsigned char> &rows, size_t stride, int width, int height, int depth)
{
	std::vector<unsigned> indices;
	for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
		for (size_t bit = 0; bit < stride * 8; bit += static_cast<size_t>(depth)) {
			const unsigned byte = rows[y * stride + bit / 8];
			const unsigned index = byte >> (8 - static_cast<int>(bit % 8) - depth) & ((1u << depth) - 1);
			if (bit / static_cast<size_t>(depth) < static_cast<size_t>(width))
				indices.push_back(index);
			else if (index != 0)
				refuse("bits past a row's last pixel that are not 0");
		}
	}
	return indices;
}

std::string inflate_all(const std::string &stream, size_t expected)
{
	std::string out(expected + 1, '\0');
	uLongf out_len = static_cast<uLongf>(out.size());
	if (uncompress(reinterpret_cast<Bytef *>(out.data()), &out_len, reinterpret_cast<const Bytef *>(stream.data()),
	               static_cast<uLong>(stream.size())) != Z_OK)
		refuse("the image data is no zlib stream, or its Adler-32 does not match");
	out.resize(out_len);
	return out;
}

std::string unescape(std::string text)
{
	const std::pair<std::string, std::string> entities[] = {
	    {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
	for (const auto &[entity, ch] : entities)
		for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
			text.replace(at, entity.size(), ch);
	return text;
}

Rgb hex_colour(const std::string &hex)
{
	return {std::stoi(hex.substr(0, 2), nullptr, 16), std::stoi(hex.substr(2, 2), nullptr, 16),
	        std::stoi(hex.substr(4, 2), nullptr, 16)};
}

// The text of each <text> in the group of that id, its entities resolved.
std::vector<std::string> group_texts(const std::string &svg, const std::string &id)
{
	std::vector<std::string> texts;
	const size_t start = svg.find("<g id=\"" + id + "\"");
	if (start == std::string::npos)
		return texts;
	const std::string group = svg.substr(start, svg.find("</g>", start) - start);
	const std::regex text("<text [^>]*>([^<]*)</text>");
	for (auto it = std::sregex_iterator(group.begin(), group.end(), text); it != std::sregex_iterator(); ++it)
		texts.push_back(unescape((*it)[1]));
	return texts;
}

// Each number of the group of that id, and the coordinate it stands at.
std::vector<std::pair<int, int>> numbered_texts(const std::string &svg, const std::string &id, const std::string &axis)
{
	std::vector<std::pair<int, int>> numbers;
	const size_t start = svg.find("<g id=\"" + id + "\"");
	if (start == std::string::npos)
		return numbers;
	const std::string group = svg.substr(start, svg.find("</g>", start) - start);
	const std::regex text("<text x=\"(\\d+)\" y=\"(\\d+)\">(\\d+)</text>");
	for (auto it = std::sregex_iterator(group.begin(), group.end(), text); it != std::sregex_iterator(); ++it)
		numbers.push_back({std::stoi((*it)[3]), std::stoi((*it)[axis == "x" ? 1 : 2])});
	return numbers;
}

// The markers' frames, one rectangle each.
std::vector<Marker> markers_of(const std::string &svg)
{
	std::vector<Marker> markers;
	std::smatch match;
	if (!std::regex_search(svg, match, std::regex("<path id=\"marker-frames\" [^>]*d=\"([^\"]*)\"")))
		return markers;
	const std::string path = match[1];
	const std::regex frame("M(-?\\d+) (-?\\d+)h(\\d+)v(\\d+)h-(\\d+)z");
	for (auto it = std::sregex_iterator(path.begin(), path.end(), frame); it != std::sregex_iterator(); ++it) {
		if (std::stoi((*it)[5]) != std::stoi((*it)[3]))
			refuse("a marker that is no rectangle");
		markers.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
	}
	return markers;
}

// The runs of cells drawn over the raster, each path in a colour of its own,
// each run a rectangle of whole cells in one row.
void draw_over(Picture &picture, const std::string &cells_group)
{
	// Found without a pattern over the whole path, whose text may be long.
	const std::string path_start = "<path class=\"drawn-over\" fill=\"#";
	const std::regex run("M(\\d+) (\\d+)h(\\d+)v(\\d+)h-(\\d+)z");
	for (size_t at = cells_group.find(path_start); at != std::string::npos; at = cells_group.find(path_start, at)) {
		at += path_start.size();
		const Rgb colour = hex_colour(cells_group.substr(at, 6));
		const size_t d_start = cells_group.find(" d=\"", at);
		if (d_start == std::string::npos || d_start > cells_group.find('>', at))
			refuse("a path drawn over the cells without its runs");
		const size_t d_end = cells_group.find('"', d_start + 4);
		const std::string d = cells_group.substr(d_start + 4, d_end - d_start - 4);
		for (auto r = std::sregex_iterator(d.begin(), d.end(), run); r != std::sregex_iterator(); ++r) {
			const int x = std::stoi((*r)[1]) - picture.left, y = std::stoi((*r)[2]) - picture.top;
			const int width = std::stoi((*r)[3]), cell = picture.cell_size;
			if (std::stoi((*r)[5]) != width || std::stoi((*r)[4]) != cell || x % cell != 0 || y % cell != 0 ||
			    width % cell != 0 || x < 0 || y < 0 || x + width > picture.cols * cell || y >= picture.rows * cell)
				refuse("a run drawn over the cells that is not of whole cells in one row of the grid");
			for (int col = x / cell; col < (x + width) / cell; ++col) {
				picture.cells[static_cast<size_t>(y / cell * picture.cols + col)] = colour;
				++picture.drawn_over;
			}
		}
	}
}

} // namespace

std::string decode_base64(const std::string &text)
{
	if (text.size() % 4 != 0)
		refuse("base64 of a length that is not a multiple of 4");
	std::string out;
	for (size_t i = 0; i < text.size(); i += 4) {
		const bool last = i + 4 == text.size();
		const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
		uint32_t group = 0;
		for (size_t j = 0; j < 4; ++j)
			group = group << 6 | static_cast<uint32_t>(j >= 4 - static_cast<size_t>(pad) ? 0 : base64_value(text[i + j]));
		out += static_cast<char>(group >> 16);
		if (pad < 2)
			out += static_cast<char>(group >> 8 & 0xff);
		if (pad < 1)
			out += static_cast<char>(group & 0xff);
	}
	return out;
}

DecodedPng decode_png(const std::string &bytes)
{
	const std::vector<Chunk> chunks = png_chunks(bytes);
	const std::string &header = chunks.front().data;
	if (header.size() != 13)
		refuse("an IHDR that is not 13 bytes");
	DecodedPng png;
	png.width = static_cast<int>(big_endian(header, 0));
	png.height = static_cast<int>(big_endian(header, 4));
	png.depth = header[8];
	if ((png.depth != 1 && png.depth != 2 && png.depth != 4 && png.depth != 8) || header[9] != 3 || header[10] != 0 ||
	    header[11] != 0 || header[12] != 0)
		refuse("not a palette image of a depth PNG allows, or one compressed, filtered or interlaced in an unknown way");
	std::string palette, data;
	for (const Chunk &chunk : chunks) {
		if (chunk.type == "PLTE")
			palette = chunk.data;
		if (chunk.type == "IDAT")
			data += chunk.data;
		png.idat_size += chunk.type == "IDAT" ? chunk.data.size() : 0;
	}
	png.palette_size = static_cast<int>(palette.size() / 3);
	if (palette.empty() || palette.size() % 3 != 0 || png.palette_size > 1 << png.depth)
		refuse("no palette of whole colours, or more than the depth allows");
	const size_t stride = (static_cast<size_t>(png.width) * static_cast<size_t>(png.depth) + 7) / 8;
	const std::vector<unsigned char> rows =
	    unfilter(inflate_all(data, static_cast<size_t>(png.height) * (stride + 1)), stride, png.height);
	for (unsigned index : unpack(rows, stride, png.width, png.height, png.depth)) {
		if (3u * index >= palette.size())
			refuse("a pixel outside the palette");
		const auto channel = [&](unsigned i) { return static_cast<int>(static_cast<unsigned char>(palette[3u * index + i])); };
		png.pixels.push_back({channel(0), channel(1), channel(2)});
	}
	return png;
}

bool Picture::frames(const Marker &marker, int row, int col, int rows_framed, int cols_framed) const
{
	const int margin = left + col * cell_size - marker.x;
	return margin > 0 && marker.y == top + row * cell_size - margin &&
	       marker.width == cols_framed * cell_size + 2 * margin && marker.height == rows_framed * cell_size + 2 * margin;
}

Picture read_picture(const std::string &svg)
{
	if (svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0) != 0)
		refuse("the file does not start as an SVG");
	if (svg.size() < 7 || svg.compare(svg.size() - 7, 7, "</svg>\n") != 0)
		refuse("the file does not end with </svg>: cut short?");
	Picture picture;
	const size_t group = svg.find("<g id=\"cells\">\n<image id=\"raster\" data-rows=\"");
	const size_t data = svg.find("href=\"data:image/png;base64,", group);
	const size_t group_end = svg.find("</g>", data);
	if (group == std::string::npos || data == std::string::npos || group_end == std::string::npos)
		refuse("no image of the cells");
	// The key stands before the cells and the outlines after them: the
	// patterns are not run over the long text of the image.
	const std::string before = svg.substr(0, group);
	std::smatch match;
	if (!std::regex_search(before, match, std::regex("<title>([^<]*)</title>")))
		refuse("no title");
	picture.title = unescape(match[1]);
	const std::regex swatch("<rect id=\"(key-[a-z0-9-]+)\"[^>]* fill=\"#([0-9a-f]{6})\"");
	for (auto it = std::sregex_iterator(before.begin(), before.end(), swatch); it != std::sregex_iterator(); ++it)
		picture.keys[(*it)[1]] = hex_colour((*it)[2]);
	const size_t data_end = svg.find('"', data + 6);
	const std::string over = svg.substr(data_end, group_end - data_end);
	const std::string after = svg.substr(group_end);
	const std::regex outline(
	    "<g id=\"([a-z-]+)\" data-row=\"(\\d+)\" data-col=\"(\\d+)\" data-rows=\"(\\d+)\" data-cols=\"(\\d+)\"");
	for (auto it = std::sregex_iterator(after.begin(), after.end(), outline); it != std::sregex_iterator(); ++it)
		picture.outlines.push_back(
		    {(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4]), std::stoi((*it)[5])});
	const std::string head = svg.substr(group, data - group);
	if (!std::regex_search(head, match,
	                       std::regex("data-rows=\"(\\d+)\" data-cols=\"(\\d+)\" x=\"(\\d+)\" y=\"(\\d+)\" "
	                                  "width=\"(\\d+)\" height=\"(\\d+)\"")))
		refuse("the image does not say its rows and columns and where it lies");
	picture.rows = std::stoi(match[1]);
	picture.cols = std::stoi(match[2]);
	picture.left = std::stoi(match[3]);
	picture.top = std::stoi(match[4]);
	picture.cell_size = std::stoi(match[5]) / picture.cols;
	if (picture.cell_size * picture.cols != std::stoi(match[5]) || picture.cell_size * picture.rows != std::stoi(match[6]))
		refuse("cells of no whole number of pixels");
	picture.fault_lines = group_texts(before, "faults");
	for (const auto &[number, at] : numbered_texts(after, "row-numbers", "y"))
		picture.row_numbers.push_back({number, at});
	for (const auto &[number, at] : numbered_texts(after, "col-numbers", "x"))
		picture.col_numbers.push_back({number, at});
	picture.markers = markers_of(after);
	const size_t start = data + std::string("href=\"data:image/png;base64,").size();
	const DecodedPng png = decode_png(decode_base64(svg.substr(start, data_end - start)));
	if (png.width != picture.cols || png.height != picture.rows)
		refuse("the image is " + std::to_string(png.width) + " x " + std::to_string(png.height) + " pixels for " +
		       std::to_string(picture.cols) + " x " + std::to_string(picture.rows) + " cells");
	picture.raster_depth = png.depth;
	picture.cells = png.pixels;
	draw_over(picture, over);
	return picture;
}

std::vector<Region> wrong_digit_regions(const std::vector<std::vector<bool>> &wrong)
{
	const int rows = static_cast<int>(wrong.size()), cols = rows > 0 ? static_cast<int>(wrong[0].size()) : 0;
	const auto at = [](auto &grid, int r, int c) { return grid[static_cast<size_t>(r)][static_cast<size_t>(c)]; };
	std::vector<std::vector<bool>> taken(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(cols)));
	std::vector<Region> regions;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			if (!at(wrong, r, c) || at(taken, r, c))
				continue;
			int top = r, bottom = r, left = c, right = c;
			std::vector<std::pair<int, int>> queue = {{r, c}};
			taken[static_cast<size_t>(r)][static_cast<size_t>(c)] = true;
			for (size_t next = 0; next < queue.size(); ++next) {
				const auto [qr, qc] = queue[next];
				top = std::min(top, qr), bottom = std::max(bottom, qr);
				left = std::min(left, qc), right = std::max(right, qc);
				for (int nr = std::max(0, qr - 2); nr <= std::min(rows - 1, qr + 2); ++nr)
					for (int nc = std::max(0, qc - 2); nc <= std::min(cols - 1, qc + 2); ++nc)
						if (at(wrong, nr, nc) && !at(taken, nr, nc)) {
							taken[static_cast<size_t>(nr)][static_cast<size_t>(nc)] = true;
							queue.push_back({nr, nc});
						}
			}
			regions.push_back({top, left, bottom - top + 1, right - left + 1, static_cast<int>(queue.size()), r, c});
		}
	return regions;
}

std::string region_line(const Region &region, char digit, char count)
{
	if (region.count == 1)
		return "line " + std::to_string(region.row + 1) + ", pos " + std::to_string(region.col + 1) + ": the digit " +
		       digit + ", the marks count " + count;
	const auto span = [](const std::string &one, const std::string &many, int first, int cells) {
		return cells == 1 ? one + " " + std::to_string(first + 1)
		                  : many + " " + std::to_string(first + 1) + "\u2013" + std::to_string(first + cells);
	};
	return span("line", "lines", region.row, region.rows) + ", " + span("pos", "pos", region.col, region.cols) + ": " +
	       std::to_string(region.count) + " wrong digits";
}

std::string region_words()
{
	return "Regions, in reading order: wrong digits joined where two lie within 2 rows and 2 columns, as a wrong "
	       "mark's do";
}

std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		refuse("cannot open " + path);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}
