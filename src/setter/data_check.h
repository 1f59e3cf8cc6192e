// The check of a whole package's test data in one command: every case that
// the judges run, its input held to the strict form and its answer checked,
// as a table on the terminal and, when asked, as one page with each case's
// picture. These are the units of gridcheck-data-check alone.
#ifndef GRIDCHECK_DATA_CHECK_H
#define GRIDCHECK_DATA_CHECK_H

#include "gridcheck.h"

namespace data_check {

// data_cases.cpp: the cases of a package, in the byte order of their names.

// At most this many cases, whose names take at most CASE_NAMES_MAX bytes in all.
[[gnu::unused]] constexpr int CASE_MAX = 8192;
[[gnu::unused]] constexpr size_t CASE_NAMES_MAX = size_t{1} << 20;
// The longest path to a file that a case's check opens, its NUL included.
[[gnu::unused]] constexpr size_t CASE_PATH_MAX = 4096;

// Finds the data folder of dir, and returns its path: dir/data for a
// package, or dir itself where it holds sample/ or secret/. Fails when dir
// is neither.
const char *find_data_folder(const char *dir);
// Finds every case below the data folder's sample/ and secret/: each file
// whose name ends in .in, in folders at any depth. Returns how many.
int collect_cases();
// The case's name: its input's path below the data folder, without .in.
const char *case_name(int index);
// The path of the case's file with this extension (".in", ".ans").
void case_file(char *path, size_t size, int index, const char *extension);

// data_check.cpp: what each check of a case found.
enum input_state { INPUT_VALID, INPUT_INVALID, INPUT_UNREADABLE };
enum answer_state { ANSWER_ACCEPTED, ANSWER_REJECTED, ANSWER_MISSING, ANSWER_UNREADABLE, ANSWER_UNCHECKED };

struct case_report {
	const char *name;
	int rows;  // both 0 where the size is not known
	int cols;
	input_state input;
	bool unique;  // for a valid input
	const char *input_message;  // why the input is not valid, or ""
	answer_state answer;
	const char *answer_message;  // why the answer is not accepted, or ""
	// The checker's own message, without the fault prefix: a picture's title
	// is its verdict line, which the picture puts together itself.
	const char *verdict_message;
	// The checker's verdict, where it judged the answer, and otherwise a
	// fault of the puzzle's: whether both grids hold a case to draw.
	verdict_class verdict;
};

// The words of the table and of the page.
const char *input_word(input_state input);
const char *answer_word(answer_state answer);
const char *unique_word(const case_report &report);
bool has_fault(const case_report &report);

// data_page.cpp: the page, one HTML file with every picture in it.

// Each returns null, or the reason why the page cannot be written; once one
// has failed, the others do nothing.
const char *begin_page(const char *path, const char *shown_dir);
// The case's row, with its picture drawn from the grids where they were read whole.
const char *add_page_case(const case_report &report);
// Puts the whole page in place.
const char *finish_page();

} // namespace data_check

#endif
