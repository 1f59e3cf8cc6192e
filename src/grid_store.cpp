// The dimensions and the two grids, and how the grids' memory is readied.
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "gridcheck.h"

int32_t row_count;
int32_t col_count;
grid_block count_block;
grid_block mark_block;

static_assert(sizeof(grid_block) % GRID_ALIGNMENT == 0, "a grid's block ends on a boundary");

#if defined(MADV_POPULATE_WRITE)
// The used rows of a grid are backed by a huge page only from this many bytes
// on: a huge page is cleared whole when it is first touched, and below this
// size clearing it costs more than the small pages' faults that it saves.
// Measured with the benchmark's floor on 600 columns, timed in rounds against
// cat: the huge page cost 10 % more at 150 rows, the same at 200 rows (480,000
// bytes) and 7 % less at 250 rows than the small pages did.
constexpr uintptr_t HUGE_PAGE_MIN_BYTES = 200 * GRID_MAX * sizeof(int32_t);

// The grid's block is one huge page. Asked for before the first touch, it is
// taken at the first fault where the system has transparent huge pages on
// request; elsewhere the call fails or is ignored and small pages back the
// grid as before.
static void ask_huge_page(uintptr_t start, uintptr_t used)
{
#if defined(MADV_HUGEPAGE)
	if (used >= HUGE_PAGE_MIN_BYTES)
		madvise(reinterpret_cast<void *>(start), GRID_ALIGNMENT, MADV_HUGEPAGE);
#else
	(void)start;
	(void)used;
#endif
}
#endif

// A fresh page costs a fault when it is first written, and the grids' pages
// outnumber everything else the program touches. Where the system can map
// them all in one call, that is much cheaper; where it cannot, nothing is lost.
void prepare_rows(grid_t &grid, int rows)
{
#if defined(MADV_POPULATE_WRITE)
	const uintptr_t start = reinterpret_cast<uintptr_t>(grid);
	const uintptr_t end = reinterpret_cast<uintptr_t>(grid + rows);
	ask_huge_page(start, end - start);
	// The block starts on a page boundary, and the system rounds the length up.
	madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
	(void)grid;
	(void)rows;
#endif
}
