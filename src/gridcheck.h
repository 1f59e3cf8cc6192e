// What the units of the checker share: the grid limits, the grids themselves,
// the line buffer, and the calls one unit makes into another.
#ifndef GRIDCHECK_H
#define GRIDCHECK_H

#include <cstdint>
#include <cstdio>

// The largest number of rows and of columns, and the row stride of both grids.
constexpr int GRID_MAX = 600;
// Every line read takes at most LINE_BUF_SIZE - 1 bytes at a time.
constexpr int LINE_BUF_SIZE = 700;

using grid_t = int32_t[GRID_MAX][GRID_MAX];

// The hottest loops are built for AVX2 as well as for the baseline x86-64, and
// the loader picks the one the processor runs. Clang 14 cannot link such
// clones under its link-time optimisation, so it builds the baseline only.
#if defined(__x86_64__) && defined(__GLIBC__) && !defined(__clang__)
#define HOT_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define HOT_LOOP
#endif

// verdict.cpp: the verdict line and the run order.
[[noreturn]] void fail(const char *format, ...)
    __attribute__((format(printf, 1, 2)));
void run_checker(int argc, char **argv);

// row_reader.cpp: reading and validating grid rows.
extern char line_buf[LINE_BUF_SIZE];

enum row_fault { ROW_UNEXPECTED_END, ROW_TOO_SHORT, ROW_INVALID_CHAR, ROW_TOO_LONG };

// Each file reports a row fault in its own words, through a function that
// holds its four messages, so that every message is a checked literal format.
// It never returns: it ends the run through fail.
using row_fault_reporter = void (*)(row_fault fault, int line_no);

FILE *open_grid_file(const char *path);
void prefault_rows(grid_t &grid, int rows);
bool rest_is_blank(const char *text, int len);
void read_grid_row(FILE *stream, grid_t &grid, int row, bool (*is_cell_char)(unsigned char ch),
                   int line_no, row_fault_reporter report);
void check_file_end(FILE *stream, const char *message);

// input_file.cpp: the puzzle, which sets the dimensions.
extern int32_t row_count;
extern int32_t col_count;
extern grid_t count_grid;
void read_input_file(const char *path);

// output_file.cpp: the answer.
extern grid_t mark_grid;
void read_output_file(const char *path);

// count_check.cpp: the rule of the puzzle.
char mark_count_digit(int row, int col);
void verify_counts();

#endif
