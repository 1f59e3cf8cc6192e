// The setter's solver:
//
//   gridcheck-solve [PUZZLE] [--other FILE]
//
// Reads a puzzle as the checker reads it, from PUZZLE or from standard input
// where no path is given, and writes an answer that the checker accepts on
// standard output, in the form the generator writes answers: one row a
// line, each ended by a line feed. Standard error says, in the validators'
// words, whether it is the only answer. With --other, a puzzle of more than
// one answer has a second, different from the first, written to FILE; a
// puzzle of one answer leaves FILE as it was, which standard error says on a
// second line, and the status is still 0, since the answer is written. A
// puzzle that is malformed or has no answer is the checker's message, or the
// validators' with the digit that would give it one, on standard error and
// status 1, and so is a file that cannot be written; a bad call is one line
// and status 2, before anything is read or written.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "setter.h"

constexpr int NOT_SOLVED = 1;

static const char PROGRAM[] = "gridcheck-solve";
static const char HELP[] =
    "Usage: gridcheck-solve [PUZZLE] [--other FILE]\n"
    "\n"
    "Solves the puzzle in PUZZLE, or on standard input where no PUZZLE is given,\n"
    "read as the checker reads it. An answer that the checker accepts goes to\n"
    "standard output, one row a line, and standard error says whether it is the\n"
    "puzzle's only answer.\n"
    "\n"
    "  --other FILE  for a puzzle with more than one answer, also write a second\n"
    "                answer, different from the first, to FILE; for a puzzle with\n"
    "                one answer, FILE is left as it was, and standard error says so\n"
    "  --help        write this text and exit\n"
    "  --version     write the program's name and version and exit\n"
    "\n"
    "A puzzle without an answer is named by the first digit that, changed, gives\n"
    "it one, where any does.\n"
    "\n"
    "Exit status: 0 with the answer written; 1 for a puzzle that is malformed or\n"
    "has no answer, or a file that cannot be written; 2 for a bad call.\n";

void end_run(verdict_class verdict, const char *message)
{
	write_verdict_line(stderr, verdict, message);
	exit(verdict == VERDICT_USAGE ? setter::BAD_CALL : NOT_SOLVED);
}

// --- The arguments -------------------------------------------------------------

enum option_id { OPTION_OTHER, OPTION_HELP, OPTION_VERSION, OPTION_COUNT };

static const setter::option_form OPTIONS[OPTION_COUNT] = {
	{"--other", "FILE", nullptr}, {"--help", nullptr, nullptr}, {"--version", nullptr, nullptr}};

// Each option's value, or null where it was not given ("" for one that takes
// none), and the puzzle's path, or null for standard input.
static const char *option_values[OPTION_COUNT];
static const char *puzzle_path;

static bool is_option(const char *arg)
{
	return arg[0] == '-';
}

static void read_arguments(int argc, char **argv)
{
	for (int at = 1; at < argc; ++at) {
		if (is_option(argv[at])) {
			at = setter::take_option(OPTIONS, OPTION_COUNT, option_values, argc, argv, at);
			continue;
		}
		if (puzzle_path != nullptr)
			fail("Unexpected argument '%s': the puzzle is given already", argv[at]);
		puzzle_path = argv[at];
	}
}

// --- The answers ------------------------------------------------------------------

static void read_puzzle()
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	report_system_failures();
	if (puzzle_path != nullptr) {
		read_input_file(puzzle_path);
		return;
	}
	use_bytes_as_they_are(stdin);
	read_input_stream(stdin);
}

static void write_answer_out()
{
	use_bytes_as_they_are(stdout);
	if (!setter::write_answer(stdout) || fflush(stdout) != 0 || ferror(stdout))
		fail("Can't write the answer on standard output: %s", strerror(errno));
}

// The solver finds the first answer again, and leaves another in its place.
static void write_other_answer(const char *path)
{
	if (setter::solve_puzzle(setter::ANOTHER_ANSWER).answers != setter::MANY_ANSWERS)
		fail("No second answer of the puzzle was found to write to %s", path);
	const int error = write_named_file(path, setter::write_answer_file, nullptr);
	if (error != 0)
		fail("Can't write the other answer to %s: %s", path, strerror(error));
}

int main(int argc, char **argv)
{
	set_fault_class(VERDICT_USAGE);
	read_arguments(argc, argv);
	if (option_values[OPTION_HELP] != nullptr)
		setter::show_help(HELP);
	if (option_values[OPTION_VERSION] != nullptr)
		setter::show_version(PROGRAM);
	const char *other_path = option_values[OPTION_OTHER];
	// Standard output holds the first answer already, and the second would
	// take its place, or run into it.
	if (other_path != nullptr && other_path[0] == '\0')
		fail("The option --other needs a file name");
	if (other_path != nullptr && setter::names_standard_output(other_path))
		fail("The option --other names %s, where standard output goes already", other_path);
	// A reader of the answer that has gone away is said so, not left to end
	// the program unasked.
	keep_broken_pipes_from_killing();
	read_puzzle();
	// The answer is written into mark_grid, which is readied as the checker
	// readies it for an answer it reads.
	prepare_rows(mark_grid, row_count);
	const setter::solve_result solved = setter::solve_puzzle();
	if (solved.answers == setter::NO_ANSWER)
		setter::fail_without_answer(solved);
	write_answer_out();
	if (other_path != nullptr && solved.answers == setter::MANY_ANSWERS)
		write_other_answer(other_path);
	fprintf(stderr, "%s\n", setter::answer_note(solved.answers));
	if (other_path != nullptr && solved.answers == setter::ONE_ANSWER)
		fprintf(stderr, "No other answer to write: %s is left as it was\n", other_path);
	return EXIT_SUCCESS;
}
