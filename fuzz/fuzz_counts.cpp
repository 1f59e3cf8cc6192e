// libFuzzer harness for well-formed pairs: the input describes an answer grid
// and how its files are laid out; the harness writes the answer and the puzzle
// it satisfies, by its own count, and the checker must accept them. With one
// digit of the puzzle changed, it must name exactly that cell.
//
// Input layout: rows and columns (two bytes each, taken modulo 600), a byte of
// layout choices, the cell to change (two bytes each) and whether to change it,
// then the marks, one bit a cell in row-major order ('.' where bits run out).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gridcheck.h"
#include "model.h"
#include "pair_text.h"
#include "seam.h"

namespace {

constexpr size_t HEADER_SIZE = 10;

int side(const uint8_t *p)
{
	return 1 + (p[0] | p[1] << 8) % GRID_MAX;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	seam_init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < HEADER_SIZE)
		return -1;
	const int rows = side(data), cols = side(data + 2);
	const uint8_t layout = data[4];
	const int change_row = (data[5] | data[6] << 8) % rows;
	const int change_col = (data[7] | data[8] << 8) % cols;
	const bool change = data[9] & 1;
	const uint8_t *bits = data + HEADER_SIZE;
	const size_t nbits = (size - HEADER_SIZE) * 8;

	Rows answer(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
	for (size_t i = 0; i < nbits && i < static_cast<size_t>(rows) * static_cast<size_t>(cols); ++i)
		if (bits[i / 8] >> (i % 8) & 1)
			answer[i / static_cast<size_t>(cols)][i % static_cast<size_t>(cols)] = 'X';

	Rows digits = expected_digits(answer);

	std::string expected = "OK\n";
	if (change) {
		char &digit = digits[static_cast<size_t>(change_row)][static_cast<size_t>(change_col)];
		digit = static_cast<char>('0' + (digit - '0' + 1 + (data[9] >> 1) % 9) % 10);
		expected = "Error: Wrong count on line " + std::to_string(change_row + 1) + ", pos " +
		           std::to_string(change_col + 1) + "\n";
	}

	const Layout files = layout_of(layout);
	std::string out = seam_run(puzzle_text(digits, files), answer_text(answer, files));
	if (out != expected) {
		fprintf(stderr, "%d x %d: expected [%s], got [%s]\n", rows, cols, expected.c_str(), out.c_str());
		abort();
	}
	return 0;
}
