// The setter's check of a package's whole test data in one command:
//
//   gridcheck-data-check DIR [--html FILE]
//
// DIR is a problem package or its data folder. Each case's input goes
// through the strict validator, which also says whether its answer is
// unique, and its answer, the .ans beside it, through the checker, and so
// does the .out of a case that tests the output validator; a case that
// tests a validator must be refused by it. The table on standard output has
// a line a case, and a line under it for each fault or refusal; with
// --html, FILE is one page with every case and its picture. The exit status
// is 0 when every case passes, 1 when any has a fault, and 2 for a wrong
// call, a DIR that is no package, or a page that cannot be written, with
// one line on standard error.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "setter.h"

using namespace setter;

constexpr int ALL_PASS = 0;
constexpr int SOME_FAULT = 1;

static const char PROGRAM[] = "gridcheck-data-check";
// The usage is the help's first line, which a wrong call is refused with.
static const char HELP[] =
    "Usage: gridcheck-data-check DIR [--html FILE]\n"
    "Checks the test data of a problem package: DIR is the package, or its data\n"
    "folder. Every .in below sample/ and secret/ goes through the strict input\n"
    "validator, which also says whether its answer is unique, and the .ans\n"
    "beside it through the checker. The cases of invalid_input/ must be refused\n"
    "by the validator, those of invalid_answer/ have their .ans refused by the\n"
    "checker, and those of invalid_output/ their .out, after the checks before\n"
    "pass; the .out of valid_output/ must be accepted. A table on standard\n"
    "output has a line for each case and one under it for each fault or\n"
    "refusal.\n"
    "\n"
    "  --html FILE, --html=FILE\n"
    "               also write FILE, one page with every case and its picture\n"
    "  --help       write this help and exit\n"
    "  --version    write the program's name and version and exit\n"
    "\n"
    "Exit status: 0 when every case passes, 1 when any case has a fault, 2 when\n"
    "the package cannot be gone through or the page cannot be written.\n";
static const char HTML_OPTION[] = "--html";
static const char HELP_OPTION[] = "--help";
static const char VERSION_OPTION[] = "--version";

// A verdict that reaches here, outside the checks of a case, is the call's.
void end_run(verdict_class verdict, const char *message)
{
	write_verdict_line(stderr, verdict, message);
	exit(verdict == VERDICT_ACCEPTED ? ALL_PASS : BAD_CALL);
}

// --- The table -----------------------------------------------------------------------

static const char *const COLUMN_TITLES[] = {"case", "size", "input", "unique", "answer", "output"};
// "600 x 600" and "unreadable" are the widest of their columns.
constexpr int SIZE_COLUMN = 9;
constexpr int VERDICT_COLUMN = 10;
constexpr int UNIQUE_COLUMN = 6;

// A character of a C1 control, U+0080 to U+009F, is UTF-8 and taken by the
// page, but a terminal acts on it as it does on a control byte.
constexpr unsigned char C1_LEAD = 0xc2;
constexpr unsigned char C1_LAST = 0x9f;

// Goes through text as the terminal shows it, as the page does: a control
// byte or character, or a byte that is not UTF-8, would break the table or
// the terminal and is shown as '?'. Writes it where asked, and returns how
// many characters it takes, which is what lines up the columns.
static int show_text(const char *text, bool write)
{
	int characters = 0;
	for (const unsigned char *at = reinterpret_cast<const unsigned char *>(text); *at != '\0'; ++characters) {
		const int len = utf8_length(at);
		const bool control = (len == 1 && is_control_byte(*at)) || (len == 2 && at[0] == C1_LEAD && at[1] <= C1_LAST);
		if (write && (len == 0 || control))
			putchar('?');
		else if (write)
			fwrite(at, 1, static_cast<size_t>(len), stdout);
		at += len == 0 ? 1 : len;
	}
	return characters;
}

static void write_shown(const char *text, int width)
{
	const int shown = show_text(text, true);
	printf("%*s", width > shown ? width - shown : 0, "");
}

static int name_width(int cases)
{
	int width = show_text(COLUMN_TITLES[0], false);
	for (int i = 0; i < cases; ++i) {
		const int len = show_text(case_name(i), false);
		width = len > width ? len : width;
	}
	return width;
}

// The output column is there only where some case has a .out checked, so
// that a package with none has the table it always had.
static bool any_output(int cases)
{
	for (int i = 0; i < cases; ++i)
		if (checks_output(case_purpose_of(i)))
			return true;
	return false;
}

static void write_table_head(int width, bool outputs)
{
	printf("%-*s  %-*s  %-*s  %-*s  ", width, COLUMN_TITLES[0], SIZE_COLUMN, COLUMN_TITLES[1], VERDICT_COLUMN,
	       COLUMN_TITLES[2], UNIQUE_COLUMN, COLUMN_TITLES[3]);
	if (outputs)
		printf("%-*s  %s\n", VERDICT_COLUMN, COLUMN_TITLES[4], COLUMN_TITLES[5]);
	else
		printf("%s\n", COLUMN_TITLES[4]);
}

static void write_message(const char *file, const char *message)
{
	if (message[0] == '\0')
		return;
	printf("    %s: ", file);
	write_shown(message, 0);
	putchar('\n');
}

static void write_table_line(const case_report &report, int width, bool outputs)
{
	char size[SIZE_COLUMN + 1];
	if (report.rows > 0)
		snprintf(size, sizeof size, "%d x %d", report.rows, report.cols);
	else
		snprintf(size, sizeof size, "%s", NOT_KNOWN);
	write_shown(report.name, width);
	printf("  %-*s  %-*s  %-*s  ", SIZE_COLUMN, size, VERDICT_COLUMN, input_word(report.input), UNIQUE_COLUMN,
	       unique_word(report));
	if (outputs)
		printf("%-*s  %s\n", VERDICT_COLUMN, answer_word(report.answer), answer_word(report.output));
	else
		printf("%s\n", answer_word(report.answer));
	write_message("input", report.input_message);
	write_message("answer", report.answer_message);
	write_message("output", report.output_message);
}

static void write_summary(int cases, int faults)
{
	int tests = 0;
	for (int i = 0; i < cases; ++i)
		tests += case_purpose_of(i) != CASE_JUDGED;
	const char *plural = cases == 1 ? "" : "s";
	if (faults != 0)
		printf("%d case%s, %d with a fault\n", cases, plural, faults);
	else if (tests == 0)
		printf("%d case%s: every input valid, every answer accepted\n", cases, plural);
	else if (tests == 1)
		printf("%d case%s: every case passes, the one that tests a validator judged as its folder says\n", cases,
		       plural);
	else
		printf("%d cases: every case passes, the %d that test the validators judged as their folders say\n", cases,
		       tests);
}

// --- The run ---------------------------------------------------------------------------

static const char *dir_arg;
static const char *html_path;

[[noreturn]] static void refuse_call()
{
	fail("%.*s", static_cast<int>(strcspn(HELP, "\n")), HELP);
}

// The page's path, from "--html FILE" or "--html=FILE", and the place of
// the last argument that it took; -1 where the argument is no --html.
static int take_html(int argc, char **argv, int at)
{
	const size_t len = sizeof HTML_OPTION - 1;
	if (strncmp(argv[at], HTML_OPTION, len) != 0 || html_path != nullptr)
		return -1;
	if (argv[at][len] == '=') {
		html_path = argv[at] + len + 1;
		return at;
	}
	if (argv[at][len] != '\0' || at + 1 == argc)
		return -1;
	html_path = argv[at + 1];
	return at + 1;
}

static void read_arguments(int argc, char **argv)
{
	for (int at = 1; at < argc; ++at) {
		const int taken = take_html(argc, argv, at);
		if (taken >= 0)
			at = taken;
		else if (strcmp(argv[at], HELP_OPTION) == 0)
			show_help(HELP);
		else if (strcmp(argv[at], VERSION_OPTION) == 0)
			show_version(PROGRAM);
		else if (argv[at][0] != '-' && dir_arg == nullptr)
			dir_arg = argv[at];
		else
			refuse_call();
	}
	if (dir_arg == nullptr || (html_path != nullptr && html_path[0] == '\0'))
		refuse_call();
}

static void end_page_on_failure(const char *refusal)
{
	if (refusal != nullptr)
		fail("%s", refusal);
}

// The page names the folder as it stands on the machine, since "." or "data"
// would say nothing once the page is passed on.
static char folder_name[PATH_ROOM];
static_assert(PATH_ROOM >= PATH_MAX, "realpath writes up to PATH_MAX bytes");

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
		fail("No cases in %s: no .in or .ans file below any of its folders of cases", data_folder);
	const bool outputs = any_output(cases);
	if (html_path != nullptr)
		end_page_on_failure(begin_page(html_path, shown_folder(dir_arg), outputs));
	const int width = name_width(cases);
	write_table_head(width, outputs);
	int faults = 0;
	for (int i = 0; i < cases; ++i) {
		const case_report report = check_case(i);
		write_table_line(report, width, outputs);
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

int main(int argc, char **argv)
{
	return run(argc, argv);
}
