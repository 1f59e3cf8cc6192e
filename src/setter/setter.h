// The setter's tools: a puzzle held to the one form that a problem statement
// promises, whether it has an answer, and only one, test puzzles made from a
// seed with an answer that they are known to have, and the check of a whole
// package's test data. They call down into the checker's road for its
// reader, its grids, its count and its verdict, and the data check's page
// into the pictures.
#ifndef GRIDCHECK_SETTER_H
#define GRIDCHECK_SETTER_H

#include "gridcheck.h"

namespace setter {

// solver.cpp: whether a puzzle has an answer, whether only one, and, for one
// without, which digit would give it one.
enum answer_count { NO_ANSWER, ONE_ANSWER, MANY_ANSWERS };
// For a puzzle without an answer, the 0-based place of a digit that, changed
// to digit, gives a puzzle with one: the first such place in reading order,
// and the least digit there. row, col and digit are -1 where no change of one
// digit gives an answer, and for a puzzle with an answer.
struct solve_result {
	answer_count answers;
	int row;
	int col;
	int digit;
};
// Whether a side of this length makes the sums over blocks singular, so
// that answers may differ along it: a length that leaves 2 when divided by 3.
bool side_is_singular(int length);
// The entry k of such a side's null vector u: 1, -1, 0, repeated. Adding
// u down a column, or along a row, of an answer changes no digit.
int32_t null_entry(int k);
// Which of a puzzle's answers the solver leaves: the one it finds first, or,
// where there are more, another, which differs from that first one in a mark
// of row 0 or column 0. Asked for another, it counts only the answers that it
// can show: a puzzle of which it finds no second is said to have one.
enum answer_wanted { FIRST_ANSWER, ANOTHER_ANSWER };
// Reads row_count, col_count and count_grid (cells hold the digit characters
// '0' to '9'), which it leaves as they were. When there is an answer, leaves
// the one wanted in mark_grid.
solve_result solve_puzzle(answer_wanted wanted = FIRST_ANSWER);

// strict_input.cpp: the puzzle as a statement promises it, with an answer.

// Validates the puzzle on stream, which fails unless it has an answer: one
// answer or more.
answer_count validate_input_stream(FILE *stream);
// What the validators say of a valid puzzle's answers.
const char *answer_note(answer_count answers);
// What they say of a puzzle without one: the digit whose change gives one,
// where a change of one digit does.
[[noreturn]] void fail_without_answer(const solve_result &solved);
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
// The same as the writer of a file written whole, which hands it nothing more.
bool write_answer_file(FILE *stream, const void *);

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
// Writes the digits that mark_grid's marks count to into count_grid.
void count_digits();

// drawing.cpp: the answer that a setter drew, a puzzle's marks.

// Reads the drawing in file, rows of X and '.' or a PBM image, into the
// dimensions and mark_grid. Fails, naming the file, the line and the
// position, where it is no drawing, as the class of fault set before.
void read_drawing(const char *file);

// conventions.cpp: how the setter's programs read their command lines.

// The exit status of a bad call, the same in each of the setter's programs.
[[gnu::unused]] constexpr int BAD_CALL = 2;

// An option, and the name of its value in the help, or null for an option
// that takes none.
struct option_form {
	const char *name;
	const char *value;
	const char *help;
};
// Takes the option at argv[at], as "--name value" or "--name=value", into
// values, one for each of the count options: null where it is not given, ""
// for one that takes no value. Returns the place of the last argument it
// took; an option that is unknown, given twice, or given a value where it
// takes none or none where it takes one, is a fault of the call.
int take_option(const option_form *options, int count, const char **values, int argc, char **argv, int at);
// Whether file names the file that standard output goes to, which a file of
// the program's own would take the place of, or run into. A terminal or the
// null device loses neither, and is not counted.
bool names_standard_output(const char *file);
// What the setter's programs answer to --help and --version, on standard
// output, after which they end with status 0.
[[noreturn]] void show_help(const char *help);
// The program's name and the project's version, on one line.
[[noreturn]] void show_version(const char *program);

// The check of a whole package's test data: every case that the judges run,
// its input held to the strict form and its answer checked, and every case
// that tests the validators, refused where it should be, for a table on the
// terminal and, when asked, one page with each case's picture.

// data_cases.cpp: the cases of a package, in the byte order of their names.

// At most this many cases, whose names take at most CASE_NAMES_MAX bytes in all.
[[gnu::unused]] constexpr int CASE_MAX = 8192;
[[gnu::unused]] constexpr size_t CASE_NAMES_MAX = size_t{1} << 20;

// What the cases of a folder of the data folder are for, by its name.
enum case_purpose {
	CASE_JUDGED,          // sample, secret: the input valid, the answer accepted
	CASE_INVALID_INPUT,   // invalid_input: the input refused
	CASE_INVALID_ANSWER,  // invalid_answer: the input valid, the answer refused
	CASE_INVALID_OUTPUT,  // invalid_output: the input valid, the answer accepted, the .out refused
	CASE_VALID_OUTPUT,    // valid_output: the input valid, the answer and the .out accepted
};

// Finds the data folder of dir, and returns its path: dir/data for a
// package, or dir itself where it holds sample/ or secret/. Fails when dir
// is neither.
const char *find_data_folder(const char *dir);
// Finds every case below the data folder's folders of cases: each file
// whose name ends in .in, in folders at any depth, and each .ans with no .in
// beside it. Returns how many.
int collect_cases();
// The case's name: its input's path below the data folder, without .in.
const char *case_name(int index);
case_purpose case_purpose_of(int index);
// Whether the case is an answer with no input beside it.
bool case_is_stray(int index);
// The name of the folder whose cases are for purpose.
const char *group_folder(case_purpose purpose);
// The path of the case's file with this extension (".in", ".ans", ".out").
void case_file(char *path, size_t size, int index, const char *extension);

// data_check.cpp: the checks of a case, and what each found.
enum input_state { INPUT_VALID, INPUT_INVALID, INPUT_UNREADABLE, INPUT_MISSING };
// What the checker found of the case's answer, or of its .out; NOT_ASKED
// where the case's purpose has no such file checked.
enum answer_state {
	ANSWER_ACCEPTED,
	ANSWER_REJECTED,
	ANSWER_MISSING,
	ANSWER_UNREADABLE,
	ANSWER_UNCHECKED,
	ANSWER_NOT_ASKED
};

struct case_report {
	const char *name;
	int rows;  // both 0 where the size is not known
	int cols;
	input_state input;
	bool unique;  // for a valid input
	// Each file's message, or "": why its check refused it, why it cannot
	// be read, or why a check that accepts it is at fault, in a case that
	// tests a validator.
	const char *input_message;
	answer_state answer;
	const char *answer_message;
	// The checker's own message, without the fault prefix, of the file that
	// the grids hold: a picture's title is its verdict line, which the picture
	// puts together itself.
	const char *verdict_message;
	// The checker's verdict on that file, where it judged it, and otherwise a
	// fault of the puzzle's: whether both grids hold a case to draw.
	verdict_class verdict;
	case_purpose purpose;
	answer_state output;  // the .out, of a case of invalid_output or valid_output
	const char *output_message;
};

// Checks the case and reports what its checks found: its strings last until
// the next case is checked.
case_report check_case(int index);
// The words of the table and of the page, and the word for a size or a
// uniqueness that is not known.
[[gnu::unused]] constexpr char NOT_KNOWN[] = "-";
const char *input_word(input_state input);
const char *answer_word(answer_state answer);
const char *unique_word(const case_report &report);
// Whether the case's purpose has a .out checked.
bool checks_output(case_purpose purpose);
// Whether a check found other than what the case's purpose wants of it, and
// for has_fault whether any did.
bool input_at_fault(const case_report &report);
bool answer_at_fault(const case_report &report);
bool output_at_fault(const case_report &report);
bool has_fault(const case_report &report);

// data_page.cpp: the page, one HTML file with every picture in it.

// Each returns null, or the reason why the page cannot be written; once one
// has failed, the others do nothing. The table has an output column where
// outputs is true, as the terminal's table has where some case has a .out
// checked.
const char *begin_page(const char *path, const char *shown_dir, bool outputs);
// The case's row, with its picture drawn from the grids where they were read whole.
const char *add_page_case(const case_report &report);
// Puts the whole page in place.
const char *finish_page();

} // namespace setter

#endif
