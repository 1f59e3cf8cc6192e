// The setter's solver end to end, a fresh process a case, from tables: puzzles
// in every form the checker reads, of one answer, of many and of none, bad
// calls and files that cannot be written, and the generator's puzzles of
// every family, each answer held to the checker itself.
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

const std::string SOLVE = "gridcheck-solve";
const std::string ONE = "The puzzle has exactly one answer\n";
const std::string MANY = "The puzzle has more than one answer\n";

std::string program(const std::string &name)
{
	return build_dir() + "/" + name;
}

// The checker's verdict on a pair of files.
std::string checked(const std::string &puzzle, const std::string &answer)
{
	return run_program(program("gridcheck"), {"gridcheck", puzzle, answer}).out;
}

// Where a case's files stand in its arguments.
const std::string PUZZLE = "@puzzle";
const std::string OTHER = "@other";

struct SolveCase {
	const char *name;
	std::string puzzle;             // the puzzle file's bytes
	std::vector<std::string> args;  // PUZZLE and OTHER stand for the files' paths
	int status;
	std::string err;                // standard error, exactly
	// Standard output, exactly, or null for any answer that the checker
	// accepts, of a puzzle with many.
	const char *out;
	bool other_written;             // a second answer in OTHER, different and accepted too
};

const std::string UNIQUE = "3 4\n2221\n2332\n1221\n";
const char UNIQUE_ANSWER[] = "X..X\n.X..\n..X.\n";
// Marks that can move along a singular side: many answers.
const std::string AMBIGUOUS = "1 2\n11\n";
const std::string NO_ANSWER_BUT = "Error: No answer fits the digits, but one fits with the digit at line ";
// What OTHER holds before a run: a run that must leave it alone keeps it.
const std::string OTHER_BEFORE = "left alone\n";

const SolveCase CASES[] = {
    // Puzzles with answers, by path, from standard input and in the forms
    // that the checker reads and the validators do not.
    {"unique_by_path", UNIQUE, {PUZZLE}, 0, ONE, UNIQUE_ANSWER, false},
    {"unique_from_standard_input", UNIQUE, {}, 0, ONE, UNIQUE_ANSWER, false},
    {"checker_form_crlf_and_blanks", " 3\r\n 4 \r\n2221  \r\n2332\r\n1221\r\n\r\n", {PUZZLE}, 0, ONE, UNIQUE_ANSWER,
     false},
    {"checker_form_no_final_line_feed", "3 4\n2221\n2332\n1221", {}, 0, ONE, UNIQUE_ANSWER, false},
    {"one_cell", "1 1\n1\n", {PUZZLE}, 0, ONE, "X\n", false},
    {"unique_blank_both_singular", "2 2\n00\n00\n", {PUZZLE}, 0, ONE, "..\n..\n", false},
    {"many", AMBIGUOUS, {PUZZLE}, 0, MANY, nullptr, false},
    {"many_with_other", AMBIGUOUS, {PUZZLE, "--other", OTHER}, 0, MANY, nullptr, true},
    {"many_with_other_joined", AMBIGUOUS, {"--other=" + OTHER}, 0, MANY, nullptr, true},
    {"many_both_singular", "2 2\n11\n11\n", {PUZZLE, "--other", OTHER}, 0, MANY, nullptr, true},
    // A unique puzzle leaves OTHER alone, and says so.
    {"unique_with_other", UNIQUE, {PUZZLE, "--other", OTHER}, 0,
     ONE + "No other answer to write: " + OTHER + " is left as it was\n", UNIQUE_ANSWER, false},
    // No answer: the validators' words, nothing written.
    {"no_answer_repaired", "1 3\n202\n", {PUZZLE, "--other", OTHER}, 1, NO_ANSWER_BUT + "2, pos 2 changed to 3\n",
     "", false},
    {"no_answer_digit_above_block", "2 2\n91\n11\n", {PUZZLE}, 1, NO_ANSWER_BUT + "2, pos 1 changed to 1\n", "",
     false},
    {"no_answer_without_place", "1 5\n10001\n", {}, 1,
     "Error: No answer fits the digits, nor does one fit with any one digit changed\n", "", false},
    // Malformed puzzles: the checker's own messages.
    {"row_short", "3 4\n2221\n233\n1221\n", {PUZZLE, "--other", OTHER}, 1, "Error: Input file line 3 too short\n",
     "", false},
    {"letter", "3 4\n2221\n2x32\n1221\n", {PUZZLE}, 1, "Error: Invalid character on input file line 3\n", "",
     false},
    {"rows_missing", "3 4\n2221\n", {}, 1, "Error: Unexpected end of input file on line 3\n", "", false},
    {"header_out_of_range", "0 4\n", {PUZZLE}, 1, "Error: Invalid input file line 1\n", "", false},
    {"empty", "", {}, 1, "Error: Can't read the input file on line 1\n", "", false},
    // Bad calls: one line, status 2, nothing read or written.
    {"unknown_option", UNIQUE, {PUZZLE, "--all"}, 2, "Error: Unknown option '--all'\n", "", false},
    {"short_option", UNIQUE, {"-o", OTHER}, 2, "Error: Unknown option '-o'\n", "", false},
    {"two_puzzles", UNIQUE, {PUZZLE, PUZZLE}, 2,
     "Error: Unexpected argument '" + PUZZLE + "': the puzzle is given already\n", "", false},
    {"other_without_file", UNIQUE, {PUZZLE, "--other"}, 2, "Error: The option --other needs a value\n", "",
     false},
    {"other_empty", AMBIGUOUS, {PUZZLE, "--other="}, 2, "Error: The option --other needs a file name\n", "", false},
    {"other_twice", AMBIGUOUS, {"--other", OTHER, "--other", OTHER}, 2,
     "Error: The option --other is given twice\n", "", false},
    {"help_with_value", UNIQUE, {"--help=yes"}, 2, "Error: The option --help takes no value\n", "", false},
};

void PrintTo(const SolveCase &c, std::ostream *os)
{
	*os << c.name;
}

std::string placed(const std::string &arg, const std::string &puzzle, const std::string &other)
{
	std::string text = std::regex_replace(arg, std::regex(PUZZLE), puzzle);
	return std::regex_replace(text, std::regex(OTHER), other);
}

class Solve : public testing::TestWithParam<SolveCase> {};

TEST_P(Solve, Case)
{
	const SolveCase &c = GetParam();
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle.in";
	const std::string other = dir.path + "/other.ans";
	write_file(puzzle, c.puzzle);
	write_file(other, OTHER_BEFORE);
	std::vector<std::string> argv{SOLVE};
	for (const std::string &arg : c.args)
		argv.push_back(placed(arg, puzzle, other));
	const RunResult run = run_program(program(SOLVE), argv, puzzle);
	EXPECT_EQ(exit_code(run), c.status);
	EXPECT_EQ(run.err, placed(c.err, puzzle, other));
	if (c.out != nullptr) {
		EXPECT_EQ(run.out, c.out);
	} else {
		const std::string answer = dir.path + "/answer.ans";
		write_file(answer, run.out);
		EXPECT_EQ(checked(puzzle, answer), "OK\n") << run.out;
		EXPECT_TRUE(std::regex_match(run.out, std::regex("([X.]+\n)+"))) << "not in the canonical form: " << run.out;
	}
	const std::string other_now = read_all(other);
	if (c.other_written) {
		EXPECT_NE(other_now, run.out) << "the other answer is the first";
		EXPECT_EQ(checked(puzzle, other), "OK\n") << other_now;
	} else {
		EXPECT_EQ(other_now, OTHER_BEFORE) << "the other answer's file was touched";
	}
}

INSTANTIATE_TEST_SUITE_P(Solver, Solve, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<SolveCase> &param) { return param.param.name; });

// The example's puzzle has one answer, the example's own.
TEST(Solver, ExampleAnswer)
{
	const RunResult run = run_program(program(SOLVE), {SOLVE, GRIDCHECK_EXAMPLES "/puzzle.txt"});
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, read_all(GRIDCHECK_EXAMPLES "/answer.txt"));
	EXPECT_EQ(run.err, ONE);
}

TEST(Solver, HelpNamesEveryOption)
{
	const RunResult run = run_program(program(SOLVE), {SOLVE, "--help"});
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.err, "");
	EXPECT_EQ(run.out.rfind("Usage: gridcheck-solve [PUZZLE] [--other FILE]\n", 0), 0u) << run.out;
	for (const char *option : {"--other FILE", "--help", "--version"})
		EXPECT_NE(run.out.find(std::string("\n  ") + option), std::string::npos) << option;
	EXPECT_EQ(run_program(program(SOLVE), {SOLVE, "--bogus", "--help"}).err, "Error: Unknown option '--bogus'\n");
}

TEST(Solver, Version)
{
	const RunResult run = run_program(program(SOLVE), {SOLVE, "--version"});
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.err, "");
	EXPECT_TRUE(std::regex_match(run.out, std::regex("gridcheck-solve [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
}

// Files that cannot be written: each is one line with the system's reason,
// and a status that is not 0.
struct Unwritable {
	const char *name;
	std::string stdout_path;  // "" for a pipe the harness reads
	std::vector<std::string> args;
	std::string err;
	bool answered;  // whether standard output holds the answer all the same
};

const Unwritable UNWRITABLE[] = {
    {"standard_output_full", "/dev/full", {}, "Error: Can't write the answer on standard output: No space left on "
                                              "device\n", false},
    {"standard_output_closed", STDOUT_CLOSED, {}, "Error: Can't write the answer on standard output: Bad file "
                                                  "descriptor\n", false},
    {"standard_output_broken", STDOUT_BROKEN, {}, "Error: Can't write the answer on standard output: Broken "
                                                  "pipe\n", false},
    {"other_in_no_folder", "", {"--other", "@dir/no/such/other.ans"},
     "Error: Can't write the other answer to @dir/no/such/other.ans: No such file or directory\n", true},
    {"other_full", "", {"--other", "/dev/full"},
     "Error: Can't write the other answer to /dev/full: No space left on device\n", true},
};

class SolveUnwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(SolveUnwritable, SaysWhy)
{
	const Unwritable &c = GetParam();
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle.in";
	write_file(puzzle, AMBIGUOUS);
	std::vector<std::string> argv{SOLVE, puzzle};
	for (const std::string &arg : c.args)
		argv.push_back(std::regex_replace(arg, std::regex("@dir"), dir.path));
	const RunResult run = run_program(program(SOLVE), argv, "/dev/null", nullptr, c.stdout_path);
	EXPECT_EQ(exit_code(run), 1);
	EXPECT_EQ(run.err, std::regex_replace(c.err, std::regex("@dir"), dir.path));
	if (c.answered) {
		const std::string answer = dir.path + "/answer.ans";
		write_file(answer, run.out);
		EXPECT_EQ(checked(puzzle, answer), "OK\n") << run.out;
	}
	EXPECT_FALSE(fs::exists(dir.path + "/no")) << "a folder was made for the other answer";
}

INSTANTIATE_TEST_SUITE_P(Solver, SolveUnwritable, testing::ValuesIn(UNWRITABLE),
                         [](const testing::TestParamInfo<Unwritable> &param) { return param.param.name; });

// A second answer written where standard output goes would take the first
// one's place, or run into it: the call is refused before anything is read.
TEST(Solver, OtherWhereStandardOutputGoes)
{
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle.in";
	const std::string out = dir.path + "/out.ans";
	write_file(puzzle, AMBIGUOUS);
	write_file(out, OTHER_BEFORE);
	const std::string link = dir.path + "/link.ans";
	fs::create_symlink(out, link);
	for (const std::string &other : {out, link, std::string("/dev/stdout")}) {
		const RunResult run = run_program(program(SOLVE), {SOLVE, puzzle, "--other", other}, "/dev/null", nullptr, out);
		EXPECT_EQ(exit_code(run), 2) << other;
		EXPECT_EQ(run.err, "Error: The option --other names " + other + ", where standard output goes already\n");
		EXPECT_EQ(read_all(out), OTHER_BEFORE) << other;
	}
}

// The generator's puzzles of every family, at the largest shapes of each
// kind of side: every answer is one the checker accepts, and the ambiguous
// family's second answer too.
struct Generated {
	const char *family;
	const char *rows;
	const char *cols;
	bool many;  // made with many answers, or made unique
};

const Generated GENERATED[] = {
    {"random", "600", "600", false},       {"random", "599", "599", false},
    {"blank", "599", "600", false},        {"marked", "600", "599", false},
    {"row-stripes", "600", "600", false},  {"column-stripes", "598", "599", false},
    {"checkerboard", "599", "599", false}, {"clusters", "600", "600", false},
    {"ambiguous", "599", "599", true},     {"ambiguous", "600", "599", true},
};

class SolveGenerated : public testing::TestWithParam<Generated> {};

TEST_P(SolveGenerated, AnswersAreAccepted)
{
	const Generated &g = GetParam();
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle.in";
	const std::string answer = dir.path + "/answer.ans";
	const std::string other = dir.path + "/other.ans";
	write_file(puzzle, "");
	std::vector<std::string> call{"gridcheck-generator", g.rows, g.cols, "--seed", "5", "--family", g.family};
	if (!g.many)
		call.push_back("--unique");
	ASSERT_EQ(exit_code(run_program(program("gridcheck-generator"), call, "/dev/null", nullptr, puzzle)), 0);
	write_file(answer, "");
	const RunResult run =
	    run_program(program(SOLVE), {SOLVE, puzzle, "--other", other}, "/dev/null", nullptr, answer);
	EXPECT_EQ(exit_code(run), 0);
	const std::string &note = g.many ? MANY : ONE;
	EXPECT_EQ(run.err.substr(0, note.size()), note);
	EXPECT_EQ(checked(puzzle, answer), "OK\n");
	if (g.many) {
		EXPECT_EQ(checked(puzzle, other), "OK\n");
		EXPECT_NE(read_all(other), read_all(answer));
	} else {
		EXPECT_FALSE(fs::exists(other));
	}
}

INSTANTIATE_TEST_SUITE_P(Solver, SolveGenerated, testing::ValuesIn(GENERATED),
                         [](const testing::TestParamInfo<Generated> &param) {
	                         const std::string family =
	                             std::regex_replace(param.param.family, std::regex("-"), std::string("_"));
	                         return family + "_" + param.param.rows + "x" + param.param.cols;
                         });

} // namespace
