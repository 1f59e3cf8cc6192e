// The rule of the puzzle: every digit counts the marks in its clipped 3 x 3
// block, and every block is counted afresh from the answer's own cells.
#include "gridcheck.h"

// Where the C library tells which vector instructions the processor and the
// system let a program use, the inner columns are checked in the 256-bit
// registers of AVX2 when they may be. The library learns that once at
// start-up, for its own string functions, in every program. The compiler's
// own check would cost no more, a load of a word that its run-time caches,
// but only the library's view can be narrowed from outside: with
// GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2 in the environment it tells that
// AVX2 may not be used, which is how the tests and the benchmark run the
// narrower path on a machine that has AVX2, and how a judge keeps the
// program off it.
#if defined(__x86_64__) && defined(__GLIBC__) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
// The header is written for C, whose _Bool a C++ compiler in its strict
// modes need not know.
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#define GRIDCHECK_WIDE_COUNT 1
#endif
#endif

bool cell_is_wrong(int row, int col)
{
	return mark_count_digit(row, col) != count_grid[row][col];
}

static bool cells_are_wrong(int row, int first, int end)
{
	for (int col = first; col < end; ++col)
		if (cell_is_wrong(row, col))
			return true;
	return false;
}

// A block away from the edges holds nine cells, each marked or not. Its cells
// add up to nine unmarked cells and, for each of its k marks, the difference
// between a mark and a blank: a sum that differs for every k, so the sum is
// compared with the one that the digit asks for, without counting the marks.
constexpr int32_t BLOCK_CELLS = 9;
constexpr int32_t MARK_STEP = MARKED - UNMARKED;

static int32_t wanted_sum(int32_t digit)
{
	return BLOCK_CELLS * UNMARKED + (digit - '0') * MARK_STEP;
}

// Columns looked at side by side. A row's inner columns are checked in a whole
// number of such runs and then in their last run once more, as looking at a
// cell twice changes nothing. A count that is a multiple of the vector width
// is what GCC asks before it vectorises at -O2: sixteen cells are four 128-bit
// vectors and two of AVX2's 256-bit ones.
constexpr int CELL_LANES = 16;

// The bits by which the cells of a row's runs differ from the sums of their
// blocks, all nine cells of each read from the grid. Each of the nine is read
// through a pointer of its own, so that no compiler carries one cell's loads
// over to the next, which would keep it from vectorising the loop; no store
// goes through any of them, which the compiler is told, so that it need not
// check. Inlined, each caller's loop has a count that is a known multiple of
// its run length.
struct block_rows {
	const int32_t *__restrict above;
	const int32_t *__restrict at;
	const int32_t *__restrict below;
};

[[gnu::always_inline]] inline static int32_t block_sums_difference(block_rows rows, const int32_t *__restrict want,
                                                                   int runs, int run_length)
{
	const int32_t *__restrict above_left = rows.above - 1;
	const int32_t *__restrict above_centre = rows.above;
	const int32_t *__restrict above_right = rows.above + 1;
	const int32_t *__restrict left = rows.at - 1;
	const int32_t *__restrict centre = rows.at;
	const int32_t *__restrict right = rows.at + 1;
	const int32_t *__restrict below_left = rows.below - 1;
	const int32_t *__restrict below_centre = rows.below;
	const int32_t *__restrict below_right = rows.below + 1;
	const int count = runs * run_length;
	int32_t difference = 0;
	for (int c = 0; c < count; ++c) {
		const int32_t sum = above_left[c] + above_centre[c] + above_right[c] + left[c] + centre[c] + right[c] +
		                    below_left[c] + below_centre[c] + below_right[c];
		difference |= sum - wanted_sum(want[c]);
	}
	return difference;
}

// The blocks of a row's runs of cells from column first on, none of them clipped.
[[gnu::always_inline]] inline static int32_t inner_cells_difference(int row, int first, int runs, int run_length)
{
	const block_rows rows = {mark_grid[row - 1] + first, mark_grid[row] + first, mark_grid[row + 1] + first};
	return block_sums_difference(rows, count_grid[row] + first, runs, run_length);
}

// The columns between the first and the last of a row that has rows above and
// below it: no block among them is clipped.
[[gnu::always_inline]] inline static bool inner_columns_differ(int row)
{
	const int inner = col_count - 2;
	if (inner < CELL_LANES)
		return inner_cells_difference(row, 1, inner, 1) != 0;
	return (inner_cells_difference(row, 1, inner / CELL_LANES, CELL_LANES) |
	        inner_cells_difference(row, 1 + inner - CELL_LANES, 1, CELL_LANES)) != 0;
}

// Kept out of line, the loops are weighed by the compiler against this
// function's own entry: inlined into the loop over the rows, the guessed odds
// of a wrong count would make them look cold to GCC's link-time optimiser,
// which then leaves them scalar.
[[gnu::noinline]] static bool inner_columns_are_wrong(int row)
{
	return inner_columns_differ(row);
}

#if defined(GRIDCHECK_WIDE_COUNT)
// The same loops compiled for AVX2, whatever the build's own target.
[[gnu::noinline, gnu::target("avx2")]] static bool inner_columns_are_wrong_wide(int row)
{
	return inner_columns_differ(row);
}

bool wide_count_active()
{
	return CPU_FEATURE_ACTIVE(AVX2);
}
#else
// Where the library cannot tell, the count keeps to the build's own target.
static bool inner_columns_are_wrong_wide(int row)
{
	return inner_columns_are_wrong(row);
}

bool wide_count_active()
{
	return false;
}
#endif

bool row_is_wrong(int row, bool wide)
{
	const int cols = col_count;
	if (row == 0 || row == row_count - 1 || cols < 3)
		return cells_are_wrong(row, 0, cols);
	return cell_is_wrong(row, 0) || (wide ? inner_columns_are_wrong_wide(row) : inner_columns_are_wrong(row)) ||
	       cell_is_wrong(row, cols - 1);
}

[[noreturn]] static void report_first_wrong(int row)
{
	int col = 0;
	while (col < col_count - 1 && !cell_is_wrong(row, col))
		++col;
	set_fault_place(row + 1, col + 1);
	fail("Wrong count on line %d, pos %d", row + 1, col + 1);
}

void verify_counts()
{
	const bool wide = wide_count_active();
	for (int row = 0; row < row_count; ++row)
		if (row_is_wrong(row, wide))
			report_first_wrong(row);
}
