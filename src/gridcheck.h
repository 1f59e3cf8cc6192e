// What the units of the checker share, grouped by the unit that owns each
// name. A run goes down through them: main hands the command line to the run
// order, which asks the front end for the run's files and then runs the
// phases: the puzzle, the answer and the count. The file phases read their
// rows through the row reader into the grids. Every check that fails reports
// to the verdict, and the verdict ends the run through the one front end
// linked into the program, which writes what its judge reads.
#ifndef GRIDCHECK_H
#define GRIDCHECK_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The header's constants are inline, so that a single-file source that uses
// only some of them warns of none.

// The largest number of rows and of columns, and the row stride of both grids.
inline constexpr int GRID_MAX = 600;

using grid_t = int32_t[GRID_MAX][GRID_MAX];

// front_*.cpp: each program links exactly one front end, which says where its
// files come from and how a verdict ends the run in its judge's terms.

// What a run does: check an answer against its puzzle, or hold a puzzle to
// the one form that a problem statement promises and prove it has an answer.
enum run_kind { RUN_CHECK, RUN_VALIDATE };

// Where the run's files come from. A check's puzzle is a path; its answer is
// a path, or standard input where output_path is null. A puzzle to validate
// always comes on standard input.
struct run_plan {
	run_kind kind;
	const char *input_path;
	const char *output_path;
};

// What a verdict means to a judge: the class of the fault, or none.
enum verdict_class {
	VERDICT_ACCEPTED,
	VERDICT_USAGE,         // the program was called the wrong way
	VERDICT_PUZZLE_FAULT,  // the input file is unusable: the judge's own fault
	VERDICT_ANSWER_FAULT,  // the output file is missing, unreadable or malformed
	VERDICT_WRONG_COUNT,   // the answer is well formed but breaks a digit
};

// The usage text after the program's name, shown when plan_run refuses.
extern const char USAGE_ARGS[];
// Fills plan from the command line; false when the arguments do not fit.
bool plan_run(int argc, char **argv, run_plan *plan);
// Ends the run. The message is the fault without the "Error: " prefix, or, for
// an accepted run, a note for whoever runs it by hand, often "".
[[noreturn]] void end_run(verdict_class verdict, const char *message);

// verdict_line.cpp: the one-line verdict, "OK" or "Error: " and the message,
// as every front end that shows it writes it. False when it could not be
// written and flushed in full.
bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message);
// Whether a verdict judges the answer (accepted, malformed, a wrong count),
// rather than the judge's own files or the call.
bool judges_the_answer(verdict_class verdict);
// The same line without its line feed, into text, cut to fit size bytes.
void format_verdict_line(char *text, size_t size, verdict_class verdict, const char *message);

// run_order.cpp: the phases in their fixed order.
[[noreturn]] void run_checker(int argc, char **argv);

// verdict.cpp: every check ends the run through fail; the run order says
// which class of fault the current phase raises.
void set_fault_class(verdict_class verdict);
[[noreturn]] void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void accept_run(const char *note);

// grid_store.cpp: the dimensions and the two grids, which live for the whole run.
extern int32_t row_count;
extern int32_t col_count;

// Where the system backs memory with transparent huge pages, each grid fills
// a block of its own that starts on a huge-page boundary and ends on one, so
// that one huge page backs the grid and nothing else.
#if defined(__linux__)
inline constexpr size_t GRID_ALIGNMENT = size_t{2} << 20;
#else
inline constexpr size_t GRID_ALIGNMENT = alignof(grid_t);
#endif
struct alignas(GRID_ALIGNMENT) grid_block {
	grid_t cells;
};
extern grid_block count_block;
extern grid_block mark_block;
// The puzzle's digits and the answer's marks, each cell the character read.
inline constexpr grid_t &count_grid = count_block.cells;
inline constexpr grid_t &mark_grid = mark_block.cells;
// Readies the first rows of a grid for writing, before the first is read.
void prepare_rows(grid_t &grid, int rows);

// row_reader.cpp: the bytes of both files, and their grid rows.

// A set of bytes, told by two spans that may wrap around past 255: a byte is
// in the set when it lies in both. A span test is a subtraction and a
// comparison, which vectorises in byte lanes on any compiler.
struct byte_spans {
	unsigned char first_low;
	unsigned char first_width;
	unsigned char second_low;
	unsigned char second_width;
};

enum row_fault { ROW_UNEXPECTED_END, ROW_TOO_SHORT, ROW_INVALID_CHAR, ROW_TOO_LONG };

// Each file reports a row fault in its own words, through a function that
// holds its four messages, so that every message is a checked literal format.
// It never returns: it ends the run through fail.
using row_fault_reporter = void (*)(row_fault fault, int line_no);

// A file is read from the stream handed to start_grid_stream, before anything
// else has read from it, to its end or to its first fault.
FILE *open_grid_file(const char *path);
void start_grid_stream(FILE *stream);
// The next byte, left unread, or EOF.
int peek_byte();
// The next byte that is not whitespace, left unread, or EOF.
int skip_whitespace();
// Takes the next byte, which must exist, and shows the one after it, or EOF.
int next_byte();
// Reads the next physical line as row row of grid, each of its first
// col_count bytes one of cells.
void read_grid_row(grid_t &grid, int row, const byte_spans &cells, int line_no, row_fault_reporter report);
void check_file_end(const char *message);

// input_file.cpp: the puzzle, which sets the dimensions and the digits.
bool is_decimal_digit(int ch);
void read_input_file(const char *path);
void read_input_stream(FILE *stream);

// strict_input.cpp: the puzzle as a statement promises it, with an answer;
// the note says whether it has only one.
const char *validate_input_stream(FILE *stream);

// output_file.cpp: the answer, whose cells are marked or blank.
inline constexpr int32_t MARKED = 'X';
inline constexpr int32_t UNMARKED = '.';
// How many rows of the answer have been read in full and found well formed:
// all of them once the answer has passed, else those above the row at fault.
// A picture of a malformed answer shows these rows and no others.
extern int32_t answer_rows_read;
void read_output_file(const char *path);
void read_output_stream(FILE *stream);

// count_check.cpp: the rule of the puzzle.
char mark_count_digit(int row, int col);
// Whether the digit of a cell differs from the count of its block.
bool cell_is_wrong(int row, int col);
void verify_counts();

// solver.cpp: whether a puzzle has an answer, whether only one, and where it fails.
// 0-based place of a contradiction, or row == -1 when it has none.
enum answer_count { NO_ANSWER, ONE_ANSWER, MANY_ANSWERS };
struct solve_result { answer_count answers; int row; int col; };
// Reads row_count, col_count and count_grid (cells hold the digit characters '0'..'9').
// When there is an answer, leaves one of them in mark_grid ('X' / '.').
solve_result solve_puzzle();

// picture.cpp: what the visualizers share, a picture of the grid as one SVG
// file. The cells are a raster of one pixel a cell, each pixel a colour of the
// front end's palette; the title, the key, a small grid's digits and the
// outlines are drawn over it as vector shapes and text.
struct rgb_colour {
	unsigned char red;
	unsigned char green;
	unsigned char blue;
};

// A PNG palette holds at most this many colours.
inline constexpr int PALETTE_MAX = 256;

// The colour of a key entry that shows the outline rather than a cell, and
// of one that shows a note, as a small figure in a swatch's corner: the
// latter is shown only where notes are drawn.
inline constexpr int KEY_OUTLINE = -1;
inline constexpr int KEY_NOTE = -2;

// One entry of the picture's key: a swatch of a palette colour, or of the
// outline, with a digit drawn in it or none ('\0'), and a caption after it,
// which may be "". The id names the swatch in the file, for whoever reads the
// picture back.
struct picture_key {
	const char *id;
	int colour;
	char digit;
	const char *caption;
};

// Cells drawn around with the outline, from (row, col), both from 0.
struct cell_block {
	int row;
	int col;
	int rows;
	int cols;
};

// What a front end puts in its picture beside the raster. The grid is
// row_count x col_count and its digits are count_grid's, drawn where the
// cells are large enough to read them. The note is a small figure in a
// cell's corner, or '\0' for none, and is asked for only where digits are
// drawn.
struct picture_plan {
	const rgb_colour *palette;
	int colours;
	const picture_key *keys;
	int key_count;
	const char *title;
	const char *subtitle;
	const cell_block *outline;  // null for none
	const char *outline_id;
	char (*note)(int row, int col);  // null for none
};

// A plan's note for a cell whose digit is wrong: what its marks count to.
char wrong_count_note(int row, int col);
// Sets a cell's colour, an index into the plan's palette.
void paint_cell(int row, int col, int colour);

// Writes the picture as folder/name, whole or not at all. Null when it was
// written; otherwise the reason, in one line.
const char *write_picture(const char *folder, const char *name, const picture_plan &plan);

// The PNG of the raster, as the picture embeds it: for tests, which decode
// it. Its length goes to *len.
const unsigned char *raster_png(const picture_plan &plan, size_t *len);

#endif
