// The setter's check of a package's whole test data in one command:
//
//   gridcheck-data-check DIR [--html FILE]
//
// DIR is a problem package or its data folder. Each case's input goes
// through the strict validator, which also says whether its answer is
// unique, and its answer, the .ans beside it, through the checker. The
// table on standard output has a line a case, and a line under it for each
// fault; with --html, FILE is one page with every case and its picture. The
// exit status is 0 when every case passes, 1 when any has a fault, and 2
// for a wrong call, a DIR that is no package, or a page that cannot be
// written, with one line on standard error.
//
// Every check runs in this process, one after another. The verdict that
// ends each one comes back here through end_run, and the files of a case are
// opened here and closed once its checks have ended, so that nothing of one
// case is left over for the next: every phase of the road starts its own
// state afresh.
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "data_check.h"
#include "setter.h"

namespace data_check {

constexpr int ALL_PASS = 0;
constexpr int SOME_FAULT = 1;
constexpr int BAD_CALL = 2;

static const char USAGE[] = "Usage: gridcheck-data-check DIR [--html FILE]";
static const char HTML_OPTION[] = "--html";
static const char NO_SIZE[] = "-";

// --- A check to its verdict --------------------------------------------------------

static jmp_buf check_ended;
static bool in_check;
static verdict_class check_verdict;
static char check_message[VERDICT_MESSAGE_MAX];

// The files of the check that runs: the case's input, and its answer.
static FILE *check_input;
static FILE *check_answer;
static setter::answer_count input_answers;

[[noreturn]] static void validate_input()
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	input_answers = setter::validate_input_stream(check_input);
	accept_run("");
}

[[noreturn]] static void check_answer_file()
{
	run_check_streams(check_input, check_answer);
}

// Runs a check, which always ends in a verdict, and hands the verdict back.
static verdict_class run_to_verdict(void (*check)())
{
	in_check = true;
	if (setjmp(check_ended) == 0)
		check();
	in_check = false;
	return check_verdict;
}

} // namespace data_check

// Within a check the verdict is kept, and the check ends where it began;
// outside one a fault is the call's, and ends the program.
void end_run(verdict_class verdict, const char *message)
{
	using namespace data_check;
	if (!in_check) {
		write_verdict_line(stderr, verdict, message);
		exit(verdict == VERDICT_ACCEPTED ? ALL_PASS : BAD_CALL);
	}
	check_verdict = verdict;
	snprintf(check_message, sizeof check_message, "%s", message);
	longjmp(check_ended, 1);
}

namespace data_check {

// --- One case -------------------------------------------------------------------------

static char input_path[CASE_PATH_MAX];
static char answer_path[CASE_PATH_MAX];
static char input_text[VERDICT_LINE_MAX];
static char answer_text[VERDICT_LINE_MAX];
static char answer_verdict[VERDICT_MESSAGE_MAX];

// Why a case's file is not opened where it is no plain file: a folder says
// so in the system's own words, and a pipe or a device, which could keep
// the check waiting or never end, in these.
constexpr int NOT_A_PLAIN_FILE = -1;
static const char NOT_A_PLAIN_FILE_TEXT[] = "not a plain file";

// Opens a case's file to read its bytes as they are, or says why it cannot
// be read: null, with errno set.
static FILE *open_case_file(const char *path)
{
	struct stat status;
	if (stat(path, &status) != 0)
		return nullptr;
	if (!S_ISREG(status.st_mode)) {
		errno = S_ISDIR(status.st_mode) ? EISDIR : NOT_A_PLAIN_FILE;
		return nullptr;
	}
	return fopen(path, "rb");
}

// A file that is not there at all, not even as a link to one that is not.
static bool is_missing(const char *path, int error)
{
	struct stat status;
	return error == ENOENT && lstat(path, &status) != 0;
}

static void say_unreadable(char *text, const char *path, int error)
{
	snprintf(text, VERDICT_LINE_MAX, "Can't read %s: %s", path,
	         error == NOT_A_PLAIN_FILE ? NOT_A_PLAIN_FILE_TEXT : strerror(error));
}

// A read that failed part of the way through ends a stream as if the file
// had ended there, and the verdict would name a fault that is not in it.
static bool read_failed(FILE *stream)
{
	return stream != nullptr && ferror(stream);
}

static void keep_size(case_report &report)
{
	report.rows = row_count;
	report.cols = col_count;
}

static void run_validator(case_report &report)
{
	const verdict_class verdict = run_to_verdict(validate_input);
	if (read_failed(check_input)) {
		report.input = INPUT_UNREADABLE;
		say_unreadable(input_text, input_path, EIO);
	} else if (verdict == VERDICT_ACCEPTED) {
		report.input = INPUT_VALID;
		report.unique = input_answers == setter::ONE_ANSWER;
		keep_size(report);
	} else {
		report.input = INPUT_INVALID;
		snprintf(input_text, sizeof input_text, "%s", check_message);
	}
}

static void run_checker(case_report &report)
{
	const verdict_class verdict = run_to_verdict(check_answer_file);
	if (read_failed(check_input) || read_failed(check_answer)) {
		report.answer = ANSWER_UNREADABLE;
		say_unreadable(answer_text, read_failed(check_input) ? input_path : answer_path, EIO);
		return;
	}
	if (verdict == VERDICT_PUZZLE_FAULT) {
		report.answer = ANSWER_UNCHECKED;
		snprintf(answer_text, sizeof answer_text, "The checker refuses the input: %s", check_message);
		return;
	}
	keep_size(report);
	report.answer = verdict == VERDICT_ACCEPTED ? ANSWER_ACCEPTED : ANSWER_REJECTED;
	format_verdict_line(answer_text, sizeof answer_text, verdict, check_message);
	snprintf(answer_verdict, sizeof answer_verdict, "%s", check_message);
	if (verdict == VERDICT_ACCEPTED)
		answer_text[0] = '\0';
	report.verdict = verdict;
}

// The answer is checked where the input can be read at all, by the
// checker's own more forgiving reading, even when it is not valid. Each
// check reads its files from their start, each opened afresh for it.
static void check_answer_of(case_report &report)
{
	check_answer = open_case_file(answer_path);
	if (check_answer == nullptr) {
		const int error = errno;
		report.answer = is_missing(answer_path, error) ? ANSWER_MISSING : ANSWER_UNREADABLE;
		if (report.answer == ANSWER_MISSING)
			snprintf(answer_text, sizeof answer_text, "No answer file %s", answer_path);
		else
			say_unreadable(answer_text, answer_path, error);
		return;
	}
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		report.answer = ANSWER_UNREADABLE;
		say_unreadable(answer_text, input_path, errno);
	} else {
		run_checker(report);
		fclose(check_input);
		check_input = nullptr;
	}
	fclose(check_answer);
	check_answer = nullptr;
}

static case_report check_case(int index)
{
	case_report report = {case_name(index), 0, 0, INPUT_UNREADABLE, false, input_text,
	                      ANSWER_UNCHECKED, answer_text, answer_verdict, VERDICT_PUZZLE_FAULT};
	input_text[0] = '\0';
	answer_text[0] = '\0';
	answer_verdict[0] = '\0';
	case_file(input_path, sizeof input_path, index, ".in");
	case_file(answer_path, sizeof answer_path, index, ".ans");
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		say_unreadable(input_text, input_path, errno);
		return report;
	}
	run_validator(report);
	fclose(check_input);
	check_input = nullptr;
	if (report.input != INPUT_UNREADABLE)
		check_answer_of(report);
	return report;
}

// --- The words -----------------------------------------------------------------------

const char *input_word(input_state input)
{
	switch (input) {
	case INPUT_VALID:
		return "valid";
	case INPUT_INVALID:
		return "invalid";
	case INPUT_UNREADABLE:
		break;
	}
	return "unreadable";
}

const char *answer_word(answer_state answer)
{
	switch (answer) {
	case ANSWER_ACCEPTED:
		return "OK";
	case ANSWER_REJECTED:
		return "rejected";
	case ANSWER_MISSING:
		return "missing";
	case ANSWER_UNREADABLE:
		return "unreadable";
	case ANSWER_UNCHECKED:
		break;
	}
	return "unchecked";
}

const char *unique_word(const case_report &report)
{
	if (report.input != INPUT_VALID)
		return NO_SIZE;
	return report.unique ? "yes" : "no";
}

bool has_fault(const case_report &report)
{
	return report.input != INPUT_VALID || report.answer != ANSWER_ACCEPTED;
}

// --- The table -----------------------------------------------------------------------

static const char *const COLUMN_TITLES[] = {"case", "size", "input", "unique", "answer"};
// "600 x 600" and "unreadable" are the widest of their columns.
constexpr int SIZE_COLUMN = 9;
constexpr int VERDICT_COLUMN = 10;
constexpr int UNIQUE_COLUMN = 6;

// A name as the terminal shows it: a control byte in it would break the table.
static void write_shown(const char *text, int width)
{
	int len = 0;
	for (; text[len] != '\0'; ++len)
		putchar(is_control_byte(static_cast<unsigned char>(text[len])) ? '?' : text[len]);
	printf("%*s", width > len ? width - len : 0, "");
}

static int name_width(int cases)
{
	int width = static_cast<int>(strlen(COLUMN_TITLES[0]));
	for (int i = 0; i < cases; ++i) {
		const int len = static_cast<int>(strlen(case_name(i)));
		width = len > width ? len : width;
	}
	return width;
}

static void write_table_head(int width)
{
	printf("%-*s  %-*s  %-*s  %-*s  %s\n", width, COLUMN_TITLES[0], SIZE_COLUMN, COLUMN_TITLES[1], VERDICT_COLUMN,
	       COLUMN_TITLES[2], UNIQUE_COLUMN, COLUMN_TITLES[3], COLUMN_TITLES[4]);
}

static void write_table_line(const case_report &report, int width)
{
	char size[SIZE_COLUMN + 1];
	if (report.rows > 0)
		snprintf(size, sizeof size, "%d x %d", report.rows, report.cols);
	else
		snprintf(size, sizeof size, "%s", NO_SIZE);
	write_shown(report.name, width);
	printf("  %-*s  %-*s  %-*s  %s\n", SIZE_COLUMN, size, VERDICT_COLUMN, input_word(report.input), UNIQUE_COLUMN,
	       unique_word(report), answer_word(report.answer));
	if (report.input_message[0] != '\0') {
		printf("    input: ");
		write_shown(report.input_message, 0);
		putchar('\n');
	}
	if (report.answer_message[0] != '\0') {
		printf("    answer: ");
		write_shown(report.answer_message, 0);
		putchar('\n');
	}
}

static void write_summary(int cases, int faults)
{
	if (faults == 0)
		printf("%d case%s: every input valid, every answer accepted\n", cases, cases == 1 ? "" : "s");
	else
		printf("%d case%s, %d with a fault\n", cases, cases == 1 ? "" : "s", faults);
}

// --- The run ---------------------------------------------------------------------------

static const char *dir_arg;
static const char *html_path;

static void read_arguments(int argc, char **argv)
{
	for (int at = 1; at < argc; ++at) {
		if (strcmp(argv[at], HTML_OPTION) == 0 && html_path == nullptr && at + 1 < argc)
			html_path = argv[++at];
		else if (argv[at][0] != '-' && dir_arg == nullptr)
			dir_arg = argv[at];
		else
			fail("%s", USAGE);
	}
	if (dir_arg == nullptr || (html_path != nullptr && html_path[0] == '\0'))
		fail("%s", USAGE);
}

static void end_page_on_failure(const char *refusal)
{
	if (refusal != nullptr)
		fail("%s", refusal);
}

// The page names the folder as it stands on the machine, since "." or "data"
// would say nothing once the page is passed on.
static char folder_name[PATH_MAX];

static const char *shown_folder(const char *dir)
{
	return realpath(dir, folder_name) != nullptr ? folder_name : dir;
}

static int run(int argc, char **argv)
{
	set_fault_class(VERDICT_USAGE);
	read_arguments(argc, argv);
	const char *data_folder = find_data_folder(dir_arg);
	const int cases = collect_cases();
	if (cases == 0)
		fail("No cases in %s: no .in file below its sample or secret folder", data_folder);
	if (html_path != nullptr)
		end_page_on_failure(begin_page(html_path, shown_folder(dir_arg)));
	const int width = name_width(cases);
	write_table_head(width);
	int faults = 0;
	for (int i = 0; i < cases; ++i) {
		const case_report report = check_case(i);
		write_table_line(report, width);
		faults += has_fault(report);
		if (html_path != nullptr)
			end_page_on_failure(add_page_case(report));
	}
	write_summary(cases, faults);
	if (html_path != nullptr)
		end_page_on_failure(finish_page());
	if (fflush(stdout) != 0 || ferror(stdout))
		fail("Can't write the table on standard output");
	return faults == 0 ? ALL_PASS : SOME_FAULT;
}

} // namespace data_check

int main(int argc, char **argv)
{
	return data_check::run(argc, argv);
}
