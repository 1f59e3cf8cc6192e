// The floors under gridcheck's own work: starting a program and filling its
// two grids the way gridcheck does, from the very storage it uses, and, given
// the two files, reading both through a buffer of the size gridcheck reads in.
//
//   floor_grids ROWS COLS [PUZZLE ANSWER]
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gridcheck.h"

// Any cell byte will do; gridcheck stores what it read, a mark or a digit.
constexpr int32_t CELL = UNMARKED;
// gridcheck widens each row's bytes into its cells a vector's worth at a time.
constexpr int CELL_LANES = 16;
constexpr size_t READ_SIZE = 128 * 1024;
static char read_buf[READ_SIZE];

[[noreturn]] static void usage()
{
	fprintf(stderr, "usage: floor_grids ROWS COLS [PUZZLE ANSWER] (ROWS and COLS 1 to %d)\n", GRID_MAX);
	exit(2);
}

static int parse_side(const char *text)
{
	char *end;
	long value = strtol(text, &end, 10);
	if (*text == '\0' || *end != '\0' || value < 1 || value > GRID_MAX)
		usage();
	return static_cast<int>(value);
}

static void fill_grid(grid_t &grid, int rows, int cols)
{
	prepare_rows(grid, rows);
	const int runs = cols & ~(CELL_LANES - 1);
	for (int r = 0; r < rows; ++r) {
		for (int c = 0; c < runs; ++c)
			grid[r][c] = CELL;
		for (int c = runs; c < cols; ++c)
			grid[r][c] = CELL;
	}
}

// Reads the file to its end, unbuffered as gridcheck reads it, and keeps a
// byte of every read so that the reads cannot be dropped.
static unsigned read_file(const char *path)
{
	FILE *stream = fopen(path, "rb");
	if (stream == nullptr) {
		fprintf(stderr, "floor_grids: can't open %s\n", path);
		exit(2);
	}
	setvbuf(stream, nullptr, _IONBF, 0);
	unsigned seen = 0;
	for (size_t got; (got = fread(read_buf, 1, READ_SIZE, stream)) > 0;)
		seen += static_cast<unsigned char>(read_buf[got - 1]);
	fclose(stream);
	return seen;
}

int main(int argc, char **argv)
{
	if (argc != 3 && argc != 5)
		usage();
	int rows = parse_side(argv[1]);
	int cols = parse_side(argv[2]);
	unsigned seen = 0;
	// gridcheck fills the puzzle's grid before it opens the answer.
	if (argc == 5)
		seen += read_file(argv[3]);
	fill_grid(count_grid, rows, cols);
	if (argc == 5)
		seen += read_file(argv[4]);
	fill_grid(mark_grid, rows, cols);
	// Nothing reads the grids, so without this the compiler could drop the stores.
	asm volatile("" : : "r"(&count_grid), "r"(&mark_grid), "r"(seen) : "memory");
	// gridcheck ends with its verdict line, and so does its floor.
	fputs("OK\n", stdout);
	return 0;
}
