// The front ends end to end: every message of the checker, run through every
// front end as its judge calls it, in every form the kit hands out (the
// program CMake builds, the single-file source compiled alone with each
// compiler, the Kattis folder built by its own script, the static CMS
// checker). Each case checks the exit code, both output streams and the
// files the judge reads.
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

enum class Front { gridcheck, kattis, input_validator, testlib, testlib_validator, cms };

const char *program_name(Front front)
{
	switch (front) {
	case Front::gridcheck:
		return "gridcheck";
	case Front::kattis:
		return "gridcheck-validator";
	case Front::input_validator:
		return "gridcheck-input-validator";
	case Front::testlib:
		return "gridcheck-testlib";
	case Front::testlib_validator:
		return "gridcheck-testlib-validator";
	case Front::cms:
		break;
	}
	return "gridcheck-cms";
}

// One form of a front end, and the program that runs it: directly, or, for a
// Windows build, under the wine given.
struct Variant {
	Front front;
	std::string label;
	std::string program;
	std::string wine = "";
};

std::vector<std::string> split(const std::string &list)
{
	std::vector<std::string> items;
	std::stringstream in(list);
	for (std::string item; std::getline(in, item, ',');)
		if (!item.empty())
			items.push_back(item);
	return items;
}

std::vector<Variant> variants_of(Front front)
{
	std::string name = program_name(front);
	std::vector<Variant> variants = {{front, "cmake", build_dir() + "/" + name}};
	if (front == Front::gridcheck)
		return variants;
	for (const std::string &compiler : split(GRIDCHECK_SINGLE_COMPILERS))
		variants.push_back({front, compiler, std::string(GRIDCHECK_SINGLE_DIR) + "/" + compiler + "/" + name});
	if (front == Front::kattis)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/output_validator/run"});
	if (front == Front::input_validator)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_BUILT_DIR) + "/input_validator/run"});
	if (front == Front::cms)
		variants.push_back({front, "kit", std::string(GRIDCHECK_KIT_DIR) + "/cms/checker"});
#ifdef GRIDCHECK_WINE
	// Polygon and Codeforces build the testlib sources on Windows.
	if (front == Front::testlib || front == Front::testlib_validator)
		variants.push_back({front, "mingw", std::string(GRIDCHECK_SINGLE_DIR) + "/mingw/" + name + ".exe",
		                    GRIDCHECK_WINE});
#endif
	return variants;
}

const Front ALL_FRONTS[] = {Front::gridcheck,         Front::kattis, Front::input_validator,
                            Front::testlib,           Front::testlib_validator, Front::cms};

// Kattis output validator and testlib exit codes, and what CMS is told.
constexpr int KA = 42, KW = 43, KJ = 1;
constexpr int TOK = 0, TWA = 1, TPE = 2, TFAIL = 3;
const char *const FULL = "1.0";
const char *const ZERO = "0.0";
const char *const CMS_FAILS = nullptr;  // a judge error: no score, exit status 1

const std::string MISSING = "\x01missing";  // the file is not there at all
const std::string PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string ANSWER = "X..X\n.X..\n..X.\n";

// One message of the checker ("" for an accepted run) and what each judge makes
// of it. "{answer}" stands for the answer's path.
struct MessageCase {
	const char *name;
	std::string puzzle;
	std::string answer;
	std::string message;
	int kattis;
	int testlib;
	const char *cms;
};

const MessageCase MESSAGES[] = {
	{"accepted", PUZZLE, ANSWER, "", KA, TOK, FULL},
	{"input_cant_open", MISSING, ANSWER, "Can't open the input file {puzzle}", KJ, TFAIL, CMS_FAILS},
	{"input_cant_read", "three four\n", ANSWER, "Can't read the input file on line 1", KJ, TFAIL, CMS_FAILS},
	{"input_bad_size", "0 4\n", ANSWER, "Invalid input file line 1", KJ, TFAIL, CMS_FAILS},
	{"input_ends", "3 4\n2221\n2332\n", ANSWER, "Unexpected end of input file on line 4", KJ, TFAIL, CMS_FAILS},
	{"input_short", "3 4\n2221\n23\n1221\n", ANSWER, "Input file line 3 too short", KJ, TFAIL, CMS_FAILS},
	{"input_bad_char", "3 4\n2221\n2a32\n1221\n", ANSWER, "Invalid character on input file line 3", KJ, TFAIL,
	 CMS_FAILS},
	{"input_long", "3 4\n22210\n2332\n1221\n", ANSWER, "Input file line line 2 too long", KJ, TFAIL, CMS_FAILS},
	{"input_trailing", PUZZLE + "1\n", ANSWER, "Unexpected lines at end of input file", KJ, TFAIL, CMS_FAILS},
	{"output_cant_open", PUZZLE, MISSING, "Can't open the output file {answer}", KW, TPE, ZERO},
	{"output_ends", PUZZLE, "X..X\n.X..\n", "Unexpected end of output file on line 3", KW, TPE, ZERO},
	{"output_empty", PUZZLE, "", "Unexpected end of output file on line 1", KW, TPE, ZERO},
	{"output_short", PUZZLE, "X..X\n.X\n..X.\n", "Output file line 2 too short", KW, TPE, ZERO},
	{"output_bad_char", PUZZLE, "x..X\n.X..\n..X.\n", "Invalid character on output file line 1", KW, TPE, ZERO},
	{"output_long", PUZZLE, "X..X.\n.X..\n..X.\n", "Output file line 1 too long", KW, TPE, ZERO},
	{"output_trailing", PUZZLE, ANSWER + "....\n", "Unexpected lines at end of output file", KW, TPE, ZERO},
	{"wrong_count", PUZZLE, "X..X\n.X..\n....\n", "Wrong count on line 2, pos 2", KW, TWA, ZERO},
};

bool is_puzzle_message(const MessageCase &c)
{
	return c.kattis == KJ;
}

struct TableCase {
	const MessageCase *message;
	Variant variant;
};

std::string read_all(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
	for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
		s.replace(at, from.size(), to);
	return s;
}

int exit_code(const RunResult &run)
{
	return WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : -1;
}

// The files of one case, in a folder of its own.
struct Files {
	TempDir dir;
	std::string puzzle = dir.path + "/puzzle";
	std::string answer = dir.path + "/answer";
	std::string judge_answer = dir.path + "/judge-answer";
	std::string feedback = dir.path + "/feedback";
	std::string report = dir.path + "/report";

	explicit Files(const MessageCase &c)
	{
		if (c.puzzle != MISSING)
			write_file(puzzle, c.puzzle);
		if (c.answer != MISSING)
			write_file(answer, c.answer);
		write_file(judge_answer, ANSWER);
		fs::create_directory(feedback);
	}

	std::string expand(const std::string &text) const
	{
		return replace_all(replace_all(text, "{puzzle}", puzzle), "{answer}", answer);
	}
};

std::string verdict_line(const std::string &message)
{
	return message.empty() ? "OK\n" : "Error: " + message + "\n";
}

const char *testlib_words(int status)
{
	static const char *const WORDS[] = {"ok", "wrong answer", "wrong output format", "FAIL"};
	return WORDS[status];
}

const char *appes_outcome(int status)
{
	static const char *const OUTCOMES[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
	return OUTCOMES[status];
}

const std::string TESTLIB_OK_MESSAGE = "every digit is satisfied";

void expect_gridcheck(const RunResult &run, const std::string &message)
{
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, verdict_line(message));
	EXPECT_EQ(run.err, "");
}

void expect_kattis(const RunResult &run, const Files &files, int status, const std::string &message)
{
	EXPECT_EQ(exit_code(run), status);
	EXPECT_EQ(read_all(files.feedback + "/judgemessage.txt"), verdict_line(message));
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, status == KJ ? verdict_line(message) : "") << "a judge error says why";
}

void expect_input_validator(const RunResult &run, bool valid, const std::string &message)
{
	EXPECT_EQ(exit_code(run), valid ? KA : KW);
	EXPECT_EQ(run.out, verdict_line(valid ? "" : message));
	EXPECT_EQ(run.err, "");
}

void expect_testlib(const RunResult &run, const std::string &report, int status, std::string message)
{
	if (status == TOK)
		message = TESTLIB_OK_MESSAGE;
	EXPECT_EQ(exit_code(run), status);
	EXPECT_EQ(run.err, std::string(testlib_words(status)) + " " + message + "\n");
	EXPECT_EQ(run.out, message + "\n") << "DMOJ shows standard output";
	EXPECT_EQ(report, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"" +
	                                      std::string(appes_outcome(status)) + "\">" + message + "</result>\n");
}

void expect_testlib_validator(const RunResult &run, bool valid, const std::string &message)
{
	EXPECT_EQ(exit_code(run), valid ? 0 : TFAIL);
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, valid ? "" : "FAIL " + message + "\n");
}

void expect_cms(const RunResult &run, const char *score, const std::string &message)
{
	if (score == CMS_FAILS) {
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, verdict_line(message));
		return;
	}
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, std::string(score) + "\n");
	EXPECT_EQ(run.err, (message.empty() ? "translate:success" : message) + "\n");
}

std::vector<TableCase> table()
{
	std::vector<TableCase> cases;
	for (Front front : ALL_FRONTS)
		for (const Variant &variant : variants_of(front))
			for (const MessageCase &c : MESSAGES) {
				bool reads_puzzle_from_stdin = front == Front::input_validator || front == Front::testlib_validator;
				// Standard input is always there: it cannot fail to open.
				if (reads_puzzle_from_stdin && c.puzzle == MISSING)
					continue;
				if (front == Front::kattis && c.answer == MISSING)
					continue;
				cases.push_back({&c, variant});
			}
	return cases;
}

void PrintTo(const Variant &v, std::ostream *os) { *os << program_name(v.front) << " (" << v.label << ")"; }
void PrintTo(const TableCase &c, std::ostream *os)
{
	PrintTo(c.variant, os);
	*os << " " << c.message->name;
}

// Windows ends its text-mode lines in a carriage return and a line feed.
std::string unix_lines(const std::string &text)
{
	return replace_all(text, "\r\n", "\n");
}

RunResult run_variant(const Variant &v, const std::vector<std::string> &args, const std::string &stdin_path)
{
	std::vector<std::string> argv;
	if (!v.wine.empty()) {
		setenv("WINEDEBUG", "-all", 1);
		argv.push_back(v.wine);
	}
	argv.push_back(v.program);
	argv.insert(argv.end(), args.begin(), args.end());
	RunResult run = run_program(argv[0], argv, stdin_path);
	if (!v.wine.empty()) {
		run.out = unix_lines(run.out);
		run.err = unix_lines(run.err);
	}
	return run;
}

// A short name for test listings: the program without the project's prefix.
std::string short_name(const Variant &v)
{
	std::string name = program_name(v.front);
	const std::string prefix = "gridcheck-";
	if (name.rfind(prefix, 0) == 0)
		name = name.substr(prefix.size());
	return replace_all(name + "_" + v.label, "-", "_");
}

class Message : public testing::TestWithParam<TableCase> {};

TEST_P(Message, Verdict)
{
	const MessageCase &c = *GetParam().message;
	const Variant &v = GetParam().variant;
	Files files(c);
	std::string message = files.expand(c.message);
	bool puzzle_valid = !is_puzzle_message(c);

	switch (v.front) {
	case Front::gridcheck:
		expect_gridcheck(run_variant(v, {files.puzzle, files.answer}, "/dev/null"), message);
		break;
	case Front::kattis:
		expect_kattis(run_variant(v, {files.puzzle, files.judge_answer, files.feedback, "case_sensitive",
		                              "space_change_sensitive"},
		                          files.answer),
		              files, c.kattis, message);
		break;
	case Front::input_validator:
		expect_input_validator(run_variant(v, {}, files.puzzle), puzzle_valid, message);
		break;
	case Front::testlib: {
		RunResult run = run_variant(v, {files.puzzle, files.answer, files.judge_answer, files.report, "-appes"},
		                            "/dev/null");
		std::string report = read_all(files.report);
		expect_testlib(run, v.wine.empty() ? report : unix_lines(report), c.testlib, message);
		break;
	}
	case Front::testlib_validator:
		expect_testlib_validator(run_variant(v, {"--testset", "tests", "--group", "1"}, files.puzzle), puzzle_valid,
		                         message);
		break;
	case Front::cms:
		expect_cms(run_variant(v, {files.puzzle, files.judge_answer, files.answer}, "/dev/null"), c.cms, message);
		break;
	}
}

INSTANTIATE_TEST_SUITE_P(Front, Message, testing::ValuesIn(table()),
                         [](const testing::TestParamInfo<TableCase> &param_info) {
	                         return short_name(param_info.param.variant) + "_" + param_info.param.message->name;
                         });

// The calls that fit no judge's convention, and the verdicts that cannot be
// delivered, for every variant of the front end concerned.
class Call : public testing::TestWithParam<Variant> {
protected:
	Files files{MESSAGES[0]};
	std::string program() const { return GetParam().program; }
};

class LostVerdict : public Call {};

// The native ones: a Windows build is only tried on the message table.
std::vector<Variant> all_variants()
{
	std::vector<Variant> all;
	for (Front front : ALL_FRONTS)
		for (const Variant &variant : variants_of(front))
			if (variant.wine.empty())
				all.push_back(variant);
	return all;
}

// Those that write a verdict on standard output when a run is accepted.
std::vector<Variant> writing_variants()
{
	std::vector<Variant> writing;
	for (const Variant &variant : all_variants())
		if (variant.front != Front::testlib_validator)
			writing.push_back(variant);
	return writing;
}

TEST_P(Call, WrongArguments)
{
	RunResult run = run_program(program(), {program(), files.puzzle}, files.puzzle);
	switch (GetParam().front) {
	case Front::gridcheck:
		EXPECT_EQ(exit_code(run), 0);
		EXPECT_EQ(run.out, "Error: Usage: " + program() + " input-file output-file\n");
		break;
	case Front::kattis:
		EXPECT_EQ(exit_code(run), KJ);
		EXPECT_NE(run.err.find("Error: Usage: "), std::string::npos) << run.err;
		break;
	case Front::testlib:
		EXPECT_EQ(exit_code(run), TFAIL);
		EXPECT_EQ(run.err.rfind("FAIL Usage: ", 0), 0u) << run.err;
		break;
	case Front::cms:
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err.rfind("Error: Usage: ", 0), 0u) << run.err;
		break;
	case Front::input_validator:
	case Front::testlib_validator:
		// They take the puzzle on standard input and any flags at all.
		EXPECT_EQ(exit_code(run), GetParam().front == Front::input_validator ? KA : TOK);
		break;
	}
}

// Standard output full: a verdict that no caller can read is never a success.
TEST_P(LostVerdict, IsNeverSuccess)
{
	std::vector<std::string> argv = {program()};
	std::string stdin_path = "/dev/null";
	int lost = 1;
	switch (GetParam().front) {
	case Front::gridcheck:
		argv.insert(argv.end(), {files.puzzle, files.answer});
		break;
	case Front::kattis:
		// Its verdict goes to the feedback folder, not to standard output.
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.dir.path + "/no-such-folder"});
		stdin_path = files.answer;
		break;
	case Front::input_validator:
		stdin_path = files.puzzle;
		break;
	case Front::testlib:
		argv.insert(argv.end(), {files.puzzle, files.answer, files.judge_answer});
		lost = TFAIL;
		break;
	case Front::testlib_validator:
		FAIL() << "a valid puzzle gives the testlib validator no output to lose";
	case Front::cms:
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.answer});
		break;
	}
	for (const std::string &out : {std::string("/dev/full"), STDOUT_CLOSED, STDOUT_BROKEN}) {
		RunResult run = run_program(program(), argv, stdin_path, nullptr, out);
		EXPECT_TRUE(WIFEXITED(run.wait_status)) << "stdout " << out << ": ended by signal "
		                                       << (WIFSIGNALED(run.wait_status) ? WTERMSIG(run.wait_status) : 0);
		EXPECT_EQ(exit_code(run), lost) << "stdout " << out << ": " << run.err;
	}
}

// A judge may hand over standard input as a pipe set not to block: data that
// has not come yet is not the end of the file.
class SlowInput : public Call {};

std::vector<Variant> stdin_variants()
{
	std::vector<Variant> reading;
	for (const Variant &variant : all_variants())
		if (variant.front == Front::kattis || variant.front == Front::input_validator ||
		    variant.front == Front::testlib_validator)
			reading.push_back(variant);
	return reading;
}

// The file in pieces that end mid-line, mid-header and mid-number.
std::vector<std::string> pieces(const std::string &text)
{
	std::vector<std::string> out;
	for (size_t at = 0; at < text.size(); at += 3)
		out.push_back(text.substr(at, 3));
	return out;
}

TEST_P(SlowInput, WaitsForItsData)
{
	const Variant &v = GetParam();
	std::vector<std::string> argv = {program()};
	RunResult run;
	switch (v.front) {
	case Front::kattis:
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.feedback});
		run = run_program_fed(program(), argv, pieces(ANSWER));
		EXPECT_EQ(exit_code(run), KA) << read_all(files.feedback + "/judgemessage.txt");
		break;
	case Front::input_validator:
		run = run_program_fed(program(), argv, pieces(PUZZLE));
		EXPECT_EQ(exit_code(run), KA) << run.out;
		break;
	default:
		run = run_program_fed(program(), argv, pieces(PUZZLE));
		EXPECT_EQ(exit_code(run), TOK) << run.err;
		break;
	}
}

const auto variant_name = [](const testing::TestParamInfo<Variant> &param_info) {
	return short_name(param_info.param);
};

INSTANTIATE_TEST_SUITE_P(Front, Call, testing::ValuesIn(all_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, LostVerdict, testing::ValuesIn(writing_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, SlowInput, testing::ValuesIn(stdin_variants()), variant_name);


// testlib's optional report: plain text without -appes, any other sixth
// argument refused, and a path in a message escaped for XML.
TEST(Testlib, ReportForms)
{
	Files files(MESSAGES[0]);
	std::string program = build_dir() + "/gridcheck-testlib";
	RunResult plain = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report});
	EXPECT_EQ(exit_code(plain), TOK);
	EXPECT_EQ(read_all(files.report), TESTLIB_OK_MESSAGE);

	RunResult upper = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report,
	                                        "-APPES"});
	EXPECT_EQ(exit_code(upper), TOK);

	RunResult other = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report,
	                                        "-xml"});
	EXPECT_EQ(exit_code(other), TFAIL);

	std::string odd = files.dir.path + "/a&b<c>\"d";
	RunResult escaped = run_program(program, {program, files.puzzle, odd, files.judge_answer, files.report,
	                                          "-appes"});
	EXPECT_EQ(exit_code(escaped), TPE);
	EXPECT_EQ(read_all(files.report),
	          "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"presentation-error\">"
	          "Can't open the output file " + files.dir.path + "/a&amp;b&lt;c&gt;&quot;d</result>\n");
}

// The example package's data through the kit, as a judge host runs it: every
// puzzle passes the input validator and every answer file the output validator.
TEST(ExamplePackage, KitAcceptsItsData)
{
	const std::string kit = GRIDCHECK_KIT_BUILT_DIR;
	int pairs = 0;
	for (const auto &entry : fs::recursive_directory_iterator(GRIDCHECK_EXAMPLE_DATA)) {
		if (entry.path().extension() != ".in")
			continue;
		std::string in = entry.path().string();
		std::string ans = fs::path(in).replace_extension(".ans").string();
		RunResult valid = run_program(kit + "/input_validator/run", {kit + "/input_validator/run"}, in);
		EXPECT_EQ(exit_code(valid), KA) << in << ": " << valid.out;
		TempDir feedback;
		std::string run = kit + "/output_validator/run";
		RunResult judged = run_program(run, {run, in, ans, feedback.path + "/"}, ans);
		EXPECT_EQ(exit_code(judged), KA) << ans << ": " << read_all(feedback.path + "/judgemessage.txt");
		++pairs;
	}
	EXPECT_GT(pairs, 0) << "no data found in " << GRIDCHECK_EXAMPLE_DATA;
}

} // namespace
