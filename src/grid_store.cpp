// The dimensions, the two grids and the read buffer.
#include <cstdint>

#include "gridcheck.h"

int32_t row_count;
int32_t col_count;
puzzle_block count_block;
grid_block mark_block;

static_assert(sizeof(grid_block) % GRID_ALIGNMENT == 0, "a grid's block ends on a boundary");
static_assert(sizeof(puzzle_block) == sizeof(grid_block) || GRID_ALIGNMENT < sizeof(grid_t),
              "where a block is a huge page, the read buffer fits in the puzzle's");
