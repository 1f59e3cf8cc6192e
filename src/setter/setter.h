// The setter's tools: a puzzle held to the one form that a problem statement
// promises, whether it has an answer, and only one, and test puzzles made
// from a seed with an answer that they are known to have. They call down
// into the checker's road for its reader, its grids, its count and its
// verdict.
#ifndef GRIDCHECK_SETTER_H
#define GRIDCHECK_SETTER_H

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "gridcheck.h"

namespace setter {

// solver.cpp: whether a puzzle has an answer, whether only one, and where it fails.
enum answer_count { NO_ANSWER, ONE_ANSWER, MANY_ANSWERS };
// The 0-based place of a contradiction, or row == -1 when it has none.
struct solve_result {
	answer_count answers;
	int row;
	int col;
};
// Whether a side of this length makes the sums over blocks singular, so
// that answers may differ along it: a length that leaves 2 when divided by 3.
bool side_is_singular(int length);
// The entry k of such a side's null vector u: 1, -1, 0, repeated. Adding
// u down a column, or along a row, of an answer changes no digit.
int32_t null_entry(int k);
// Reads row_count, col_count and count_grid (cells hold the digit characters
// '0' to '9'). When there is an answer, leaves one of them in mark_grid.
solve_result solve_puzzle();

// strict_input.cpp: the puzzle as a statement promises it, with an answer.

// A stream read or written as bytes, as they stand: a text-mode stream on
// Windows would turn a carriage return and line feed into a line feed, on
// the way in before it could be refused, and a line feed into both on the
// way out.
inline void use_bytes_as_they_are(FILE *stream)
{
#if defined(_WIN32)
	_setmode(_fileno(stream), _O_BINARY);
#else
	(void)stream;
#endif
}

// Validates the puzzle on stream, which fails unless it has an answer: one
// answer or more.
answer_count validate_input_stream(FILE *stream);
// What the validators say of a valid puzzle's answers.
const char *answer_note(answer_count answers);
// The validators' run: the puzzle on stream, the verdict with the note.
[[noreturn]] void run_validation_stream(FILE *stream);
// The same run on standard input, as the validators' front ends make it.
[[noreturn]] void run_validation();

// puzzle_writer.cpp: the grids in the form that the strict validator holds
// a puzzle to. False when the stream could not take them.

// The header and count_grid's digits.
bool write_puzzle(FILE *stream);
// mark_grid's marks, one row a line.
bool write_answer(FILE *stream);

// mark_families.cpp: test puzzles, the same on every platform for the same request.

// The layouts of the marks that a puzzle is made from.
enum mark_family {
	FAMILY_RANDOM,          // each cell marked alone, with the density's chance
	FAMILY_BLANK,           // no cell marked
	FAMILY_MARKED,          // every cell marked
	FAMILY_ROW_STRIPES,     // bands of whole rows, marked and blank in turn
	FAMILY_COLUMN_STRIPES,  // the same of whole columns
	FAMILY_CHECKERBOARD,    // squares, marked and blank in turn
	FAMILY_CLUSTERS,        // round blots until the density's share is marked
	FAMILY_AMBIGUOUS,       // random, with lines that can flip: many answers
	FAMILY_COUNT
};
// The density, the share of cells marked, is a whole number of parts in
// DENSITY_SCALE, which is a decimal with DENSITY_DIGITS digits after its point.
[[gnu::unused]] constexpr int DENSITY_DIGITS = 9;
constexpr uint32_t power_of_ten(int exponent)
{
	return exponent == 0 ? 1 : 10 * power_of_ten(exponent - 1);
}
[[gnu::unused]] constexpr uint32_t DENSITY_SCALE = power_of_ten(DENSITY_DIGITS);

struct puzzle_request {
	int rows;
	int cols;
	uint64_t seed;
	uint32_t density;
	mark_family family;
	bool unique;  // only a puzzle with exactly one answer
};

// The family that a name on the command line stands for; false for none.
bool family_named(const char *name, mark_family *family);
const char *family_name(mark_family family);
// Every family's name, separated by commas, for a message.
const char *family_names();
// Whether the family can lay out its marks on a grid of this shape: one of
// many answers needs a singular side.
bool family_fits_shape(mark_family family, int rows, int cols);
// Sets the dimensions, lays the marks of the request out in mark_grid and
// writes their digits into count_grid, so that mark_grid is an answer to
// the puzzle. A unique request whose marks leave the puzzle more than one
// answer has them mended until it has only this one.
void make_puzzle(const puzzle_request &request);

} // namespace setter

#endif
