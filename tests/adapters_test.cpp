// The judge adapters end to end: each case runs one adapter script in a fresh
// process and checks its exit code and the message it leaves for the judge.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

enum class Adapter { validator, testlib };

enum class Setup {
	plain,
	feedback_missing,  // the validator's feedback folder does not exist
	checker_missing,   // the adapter stands alone, and gridcheck is not on PATH
	checker_on_path,   // the adapter stands alone, and gridcheck is found on PATH
	with_report,       // testlib: a REPORT file is asked for
	answer_missing,    // testlib: the OUTPUT file does not exist
	too_few_arguments,
};

struct AdapterCase {
	const char *name;
	Adapter adapter;
	std::string puzzle;
	std::string answer;   // the team's output
	Setup setup;
	int exit_code;
	std::string message;  // judgemessage.txt, or testlib's standard error; "" for none
};

const std::string PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string ANSWER = "X..X\n.X..\n..X.\n";
const std::string WRONG = "X..X\n.X..\n....\n";

constexpr int ACCEPTED = 42, WRONG_ANSWER = 43, JUDGE_ERROR = 1;
constexpr int TL_OK = 0, TL_WA = 1, TL_PE = 2, TL_FAIL = 3;

const AdapterCase CASES[] = {
	// Kattis and DOMjudge output validator.
	{"validator_accepted", Adapter::validator, PUZZLE, ANSWER, Setup::plain, ACCEPTED, "OK"},
	{"validator_wrong_count", Adapter::validator, PUZZLE, WRONG, Setup::plain, WRONG_ANSWER,
	 "Error: Wrong count on line 2, pos 2"},
	{"validator_row_too_short", Adapter::validator, PUZZLE, "X..X\n.X\n..X.\n", Setup::plain, WRONG_ANSWER,
	 "Error: Output file line 2 too short"},
	{"validator_row_too_long", Adapter::validator, PUZZLE, "X..X.\n.X..\n..X.\n", Setup::plain, WRONG_ANSWER,
	 "Error: Output file line 1 too long"},
	{"validator_invalid_character", Adapter::validator, PUZZLE, "x..X\n.X..\n..X.\n", Setup::plain,
	 WRONG_ANSWER, "Error: Invalid character on output file line 1"},
	{"validator_extra_lines", Adapter::validator, PUZZLE, ANSWER + "....\n", Setup::plain, WRONG_ANSWER,
	 "Error: Unexpected lines at end of output file"},
	{"validator_empty_team_output", Adapter::validator, PUZZLE, "", Setup::plain, WRONG_ANSWER,
	 "Error: Unexpected end of output file on line 1"},
	{"validator_bad_puzzle_is_judge_error", Adapter::validator, "0 4\n", ANSWER, Setup::plain, JUDGE_ERROR,
	 "Error: Invalid input file line 1"},
	{"validator_short_puzzle_row_is_judge_error", Adapter::validator, "3 4\n2221\n23\n1221\n", ANSWER,
	 Setup::plain, JUDGE_ERROR, "Error: Input file line 3 too short"},
	{"validator_feedback_missing", Adapter::validator, PUZZLE, ANSWER, Setup::feedback_missing, JUDGE_ERROR, ""},
	{"validator_checker_missing", Adapter::validator, PUZZLE, ANSWER, Setup::checker_missing, JUDGE_ERROR, ""},
	{"validator_checker_on_path", Adapter::validator, PUZZLE, ANSWER, Setup::checker_on_path, ACCEPTED, "OK"},
	{"validator_too_few_arguments", Adapter::validator, PUZZLE, ANSWER, Setup::too_few_arguments, JUDGE_ERROR, ""},

	// testlib exit codes.
	{"testlib_ok", Adapter::testlib, PUZZLE, ANSWER, Setup::plain, TL_OK, "ok every digit is satisfied"},
	{"testlib_wrong_answer", Adapter::testlib, PUZZLE, WRONG, Setup::plain, TL_WA,
	 "wrong answer Wrong count on line 2, pos 2"},
	{"testlib_row_too_short", Adapter::testlib, PUZZLE, "X..X\n\n..X.\n", Setup::plain, TL_PE,
	 "wrong output format Output file line 2 too short"},
	{"testlib_invalid_character", Adapter::testlib, PUZZLE, "X..X\n.X.1\n..X.\n", Setup::plain, TL_PE,
	 "wrong output format Invalid character on output file line 2"},
	{"testlib_empty_output", Adapter::testlib, PUZZLE, "", Setup::plain, TL_PE,
	 "wrong output format Unexpected end of output file on line 1"},
	{"testlib_extra_lines", Adapter::testlib, PUZZLE, ANSWER + "X\n", Setup::plain, TL_PE,
	 "wrong output format Unexpected lines at end of output file"},
	{"testlib_bad_puzzle_fails", Adapter::testlib, "three four\n", ANSWER, Setup::plain, TL_FAIL,
	 "FAIL Can't read the input file on line 1"},
	{"testlib_report", Adapter::testlib, PUZZLE, WRONG, Setup::with_report, TL_WA,
	 "wrong answer Wrong count on line 2, pos 2"},
	{"testlib_output_missing_fails", Adapter::testlib, PUZZLE, ANSWER, Setup::answer_missing, TL_FAIL,
	 "FAIL Can't open the output file {dir}/team"},
	{"testlib_checker_missing", Adapter::testlib, PUZZLE, ANSWER, Setup::checker_missing, TL_FAIL,
	 "FAIL gridcheck not found beside {dir}/alone/gridcheck-testlib or on PATH"},
	{"testlib_checker_on_path", Adapter::testlib, PUZZLE, ANSWER, Setup::checker_on_path, TL_OK,
	 "ok every digit is satisfied"},
	{"testlib_too_few_arguments", Adapter::testlib, PUZZLE, ANSWER, Setup::too_few_arguments, TL_FAIL,
	 "FAIL usage: gridcheck-testlib INPUT OUTPUT ANSWER [REPORT]"},
};

void PrintTo(const AdapterCase &c, std::ostream *os) { *os << c.name; }

std::string read_all(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

std::string with_dir(std::string s, const std::string &dir)
{
	for (size_t at = s.find("{dir}"); at != std::string::npos; at = s.find("{dir}", at))
		s.replace(at, 5, dir);
	return s;
}

class AdapterTest : public testing::TestWithParam<AdapterCase> {};

TEST_P(AdapterTest, ReportsInTheJudgesTerms)
{
	const AdapterCase &c = GetParam();
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle", team = dir.path + "/team";
	const std::string feedback = dir.path + "/feedback", tmp = dir.path + "/tmp";
	const std::string report = dir.path + "/report";
	write_file(puzzle, c.puzzle);
	if (c.setup != Setup::answer_missing)
		write_file(team, c.answer);
	fs::create_directory(tmp);
	if (c.setup != Setup::feedback_missing)
		fs::create_directory(feedback);

	const char *name = c.adapter == Adapter::validator ? "gridcheck-validator" : "gridcheck-testlib";
	std::string script = build_dir() + "/" + name;
	std::string path_var = "PATH=/usr/bin:/bin";
	if (c.setup == Setup::checker_missing || c.setup == Setup::checker_on_path) {
		fs::create_directory(dir.path + "/alone");
		fs::copy_file(script, dir.path + "/alone/" + name);
		script = dir.path + "/alone/" + name;
		if (c.setup == Setup::checker_on_path)
			path_var = "PATH=" + build_dir() + ":/usr/bin:/bin";
	}
	std::vector<std::string> env = {path_var, "TMPDIR=" + tmp};

	std::vector<std::string> argv = {script};
	std::string stdin_path = "/dev/null";
	if (c.adapter == Adapter::validator) {
		argv.insert(argv.end(), {puzzle, dir.path + "/judge-answer", feedback, "case_sensitive"});
		stdin_path = team;
	} else {
		argv.insert(argv.end(), {puzzle, team, dir.path + "/judge-answer"});
		if (c.setup == Setup::with_report)
			argv.push_back(report);
	}
	if (c.setup == Setup::too_few_arguments)
		argv.resize(3);

	RunResult run = run_program(script, argv, stdin_path, &env);

	ASSERT_TRUE(WIFEXITED(run.wait_status)) << "wait status " << run.wait_status;
	EXPECT_EQ(WEXITSTATUS(run.wait_status), c.exit_code) << "stderr: " << run.err;
	EXPECT_EQ(run.out, "");
	std::string expected = c.message.empty() ? "" : with_dir(c.message, dir.path) + "\n";
	if (c.adapter == Adapter::validator) {
		std::string message_file = feedback + "/judgemessage.txt";
		EXPECT_EQ(fs::exists(message_file) ? read_all(message_file) : "", expected);
		if (c.exit_code == JUDGE_ERROR) {
			EXPECT_NE(run.err, "") << "a judge error says why";
		}
		EXPECT_TRUE(fs::is_empty(tmp)) << "the saved team output is removed";
	} else {
		EXPECT_EQ(run.err, expected);
		if (c.setup == Setup::with_report) {
			EXPECT_EQ(read_all(report), expected);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Table, AdapterTest, testing::ValuesIn(CASES),
                         [](const testing::TestParamInfo<AdapterCase> &param_info) {
	                         return param_info.param.name;
                         });

} // namespace
