// How the memory of the grids and the read buffer is readied before it is
// first written.
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "gridcheck.h"

#if defined(MADV_HUGEPAGE)
// The used rows of the answer's grid are backed by a huge page only from this
// many bytes on: a huge page is cleared whole when it is first touched, and
// below this size clearing it costs more than the small pages' faults that it
// saves. Measured with the benchmark's floor on 600 columns, timed in rounds
// against cat: the huge page cost 10 % more at 150 rows, the same at 200 rows
// (480,000 bytes) and 7 % less at 250 rows than the small pages did. The
// puzzle's block is asked for its huge page at the first read, whatever its
// size, for the read buffer in it: that costs no more than the buffer's own
// small pages would.
constexpr uintptr_t HUGE_PAGE_MIN_BYTES = 200 * GRID_MAX * sizeof(int32_t);
#endif

// A block is one huge page. Asked for before the first touch, it is taken at
// the first fault where the system has transparent huge pages on request;
// elsewhere the call fails or is ignored and small pages back the block.
static void ask_huge_page(void *block)
{
#if defined(MADV_HUGEPAGE)
	madvise(block, GRID_ALIGNMENT, MADV_HUGEPAGE);
#else
	(void)block;
#endif
}

// A fresh page costs a fault when it is first written, and the grids' pages
// outnumber everything else the program touches; a read into fresh pages
// takes their faults one by one inside the read. Where the system can map
// them all in one call, that is much cheaper; where it cannot, nothing is
// lost. Each range starts on a page boundary, and the system rounds the
// length up.
static void populate(void *start, size_t len)
{
#if defined(MADV_POPULATE_WRITE)
	madvise(start, len, MADV_POPULATE_WRITE);
#else
	(void)start;
	(void)len;
#endif
}

// Both files are read through the one buffer: once its pages are there,
// they stay.
static bool read_buffer_ready;

void prepare_read_buffer()
{
	if (read_buffer_ready)
		return;
	read_buffer_ready = true;
	ask_huge_page(&count_block);
	populate(read_buffer, sizeof read_buffer);
}

void prepare_rows(grid_t &grid, int rows)
{
	const size_t used = sizeof grid[0] * static_cast<size_t>(rows);
#if defined(MADV_HUGEPAGE)
	if (used >= HUGE_PAGE_MIN_BYTES)
		ask_huge_page(&grid);
#endif
	populate(grid, used);
}
