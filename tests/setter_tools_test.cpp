// The setter's two programs end to end, a fresh process a case, from tables:
// the generator's calls, good and bad, its files checked by the validator
// and the checker, and its bytes compared between the program CMake builds
// and the kit's single source compiled by each compiler; and the check of a
// package's data, on fixture packages laid out in a folder of their own.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "picture_reader.h"

namespace fs = std::filesystem;

namespace {

std::string program(const char *name)
{
	return build_dir() + "/" + name;
}

std::vector<std::string> split(const std::string &list, char separator)
{
	std::vector<std::string> items;
	std::stringstream in(list);
	for (std::string item; std::getline(in, item, separator);)
		if (!item.empty())
			items.push_back(item);
	return items;
}

// One line on standard error, and nothing on standard output.
void expect_one_line_refusal(const RunResult &run, const std::string &says)
{
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err.rfind("Error: ", 0), 0u) << run.err;
	EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
	EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
}

// --- The generator -------------------------------------------------------------------

const std::string GENERATOR = "gridcheck-generator";

// With stdout_path, the puzzle is written to that file, made anew.
RunResult generate(const std::vector<std::string> &args, const std::string &binary = program("gridcheck-generator"),
                   const std::string &stdout_path = "")
{
	if (stdout_path.rfind("/", 0) == 0 && stdout_path.rfind("/dev/", 0) != 0)
		write_file(stdout_path, "");
	std::vector<std::string> argv{GENERATOR};
	argv.insert(argv.end(), args.begin(), args.end());
	return run_program(binary, argv, "/dev/null", nullptr, stdout_path);
}

struct BadCall {
	const char *name;
	std::vector<std::string> args;
	const char *says;
	int status = 2;
};

std::vector<BadCall> bad_calls()
{
	return {
	    {"NoArguments", {}, "Usage: gridcheck-generator ROWS COLS --seed N"},
	    {"OneSide", {"5", "--seed", "1"}, "Usage: gridcheck-generator ROWS COLS --seed N"},
	    {"ThreeSides", {"5", "5", "5", "--seed", "1"}, "Unexpected argument '5'"},
	    {"NoSeed", {"5", "5"}, "No seed: give one as --seed N"},
	    {"SeedWithoutValue", {"5", "5", "--seed"}, "The option --seed needs a value"},
	    {"NegativeSeed", {"5", "5", "--seed", "-1"}, "The seed must be a whole number from 0 to 2^64 - 1, not '-1'"},
	    {"WordSeed", {"5", "5", "--seed", "abc"}, "not 'abc'"},
	    {"EmptySeed", {"5", "5", "--seed="}, "The seed must be a whole number"},
	    {"SeedPastTwoToThe64", {"5", "5", "--seed", "18446744073709551616"}, "not '18446744073709551616'"},
	    {"HugeSeed", {"5", "5", "--seed", "99999999999999999999999"}, "The seed must be a whole number"},
	    {"SeedTwice", {"5", "5", "--seed", "1", "--seed=2"}, "The option --seed is given twice"},
	    {"ZeroRows", {"0", "5", "--seed", "1"}, "ROWS must be a whole number from 1 to 600, not '0'"},
	    {"RowsPast600", {"601", "5", "--seed", "1"}, "ROWS must be a whole number from 1 to 600, not '601'"},
	    {"ColsPast600", {"5", "601", "--seed", "1"}, "COLS must be a whole number from 1 to 600, not '601'"},
	    {"HugeCols", {"5", "100000000000000000000", "--seed", "1"}, "COLS must be a whole number from 1 to 600"},
	    {"NegativeRows", {"-3", "5", "--seed", "1"}, "ROWS must be a whole number from 1 to 600, not '-3'"},
	    {"RowsWithUnit", {"5x", "5", "--seed", "1"}, "not '5x'"},
	    {"EmptyRows", {"", "5", "--seed", "1"}, "ROWS must be a whole number from 1 to 600, not ''"},
	    {"DensityAboveOne", {"5", "5", "--seed", "1", "--density", "1.5"}, "The density must be a decimal from 0 to 1"},
	    {"DensityJustAboveOne", {"5", "5", "--seed", "1", "--density", "1.000000001"}, "not '1.000000001'"},
	    {"DensityTwo", {"5", "5", "--seed", "1", "--density", "2"}, "not '2'"},
	    {"NegativeDensity", {"5", "5", "--seed", "1", "--density", "-0.1"}, "not '-0.1'"},
	    {"DensityPointAlone", {"5", "5", "--seed", "1", "--density", "."}, "not '.'"},
	    {"DensityEmpty", {"5", "5", "--seed", "1", "--density", ""}, "not ''"},
	    {"DensityTenDigits", {"5", "5", "--seed", "1", "--density", "0.1234567891"}, "at most 9 digits after its point"},
	    {"DensityComma", {"5", "5", "--seed", "1", "--density", "0,5"}, "not '0,5'"},
	    {"DensityExponent", {"5", "5", "--seed", "1", "--density", "1e-1"}, "not '1e-1'"},
	    {"DensityWithoutValue", {"5", "5", "--seed", "1", "--density"}, "The option --density needs a value"},
	    {"UnknownFamily", {"5", "5", "--seed", "1", "--family", "spiral"},
	     "Unknown family 'spiral': the families are random, blank, marked, row-stripes, column-stripes, "
	     "checkerboard, clusters, ambiguous"},
	    {"FamilyInCapitals", {"5", "5", "--seed", "1", "--family", "RANDOM"}, "Unknown family 'RANDOM'"},
	    {"UnknownOption", {"5", "5", "--seed", "1", "--size", "3"}, "Unknown option '--size'"},
	    {"ShortOption", {"5", "5", "-s", "1"}, "Unknown option '-s'"},
	    {"UniqueWithValue", {"5", "5", "--seed", "1", "--unique=yes"}, "The option --unique takes no value"},
	    {"UniqueTwice", {"5", "5", "--seed", "1", "--unique", "--unique"}, "The option --unique is given twice"},
	    {"AmbiguousOnRegularShape", {"4", "6", "--seed", "1", "--family", "ambiguous"},
	     "The family ambiguous needs ROWS or COLS that leaves 2 when divided by 3"},
	    {"AmbiguousAndUnique", {"5", "5", "--seed", "1", "--family", "ambiguous", "--unique"},
	     "The family ambiguous makes puzzles of many answers, which --unique refuses"},
	    {"EmptyAnswerName", {"5", "5", "--seed", "1", "--answer="}, "The option --answer needs a file name"},
	    {"AnswerInNoFolder", {"5", "5", "--seed", "1", "--answer", "no-such-folder/a.ans"},
	     "Can't write the answer file no-such-folder/a.ans: No such file or directory", 1},
	};
}

class GeneratorRefuses : public testing::TestWithParam<BadCall> {};

// A bad call writes nothing at all: no puzzle, and no answer file where one
// was asked for ahead of the fault.
TEST_P(GeneratorRefuses, WithOneLine)
{
	const BadCall &call = GetParam();
	TempDir dir;
	const std::string answer = dir.path + "/answer.ans";
	std::vector<std::string> args{"--answer", answer};
	if (call.name == std::string("EmptyAnswerName") || call.name == std::string("AnswerInNoFolder"))
		args.clear();
	args.insert(args.end(), call.args.begin(), call.args.end());
	const RunResult run = run_program_in(dir.path, program("gridcheck-generator"),
	                                     [&] {
		                                     std::vector<std::string> argv{GENERATOR};
		                                     argv.insert(argv.end(), args.begin(), args.end());
		                                     return argv;
	                                     }());
	EXPECT_EQ(exit_code(run), call.status);
	expect_one_line_refusal(run, call.says);
	EXPECT_TRUE(fs::is_empty(dir.path)) << "a refused call left a file";
}

std::string bad_call_name(const testing::TestParamInfo<BadCall> &param)
{
	return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Generator, GeneratorRefuses, testing::ValuesIn(bad_calls()), bad_call_name);

// The puzzle passes the kit's input validator as a judge runs it, and the
// answer file the checker.
void expect_valid_pair(const std::string &puzzle_path, const std::string &answer_path)
{
	const RunResult validated =
	    run_program(program("gridcheck-input-validator"), {"gridcheck-input-validator"}, puzzle_path);
	EXPECT_EQ(exit_code(validated), 42) << validated.out;
	const RunResult checked = run_program(program("gridcheck"), {"gridcheck", puzzle_path, answer_path});
	EXPECT_EQ(checked.out, "OK\n");
}

TEST(Generator, DensitiesOfEveryForm)
{
	TempDir dir;
	for (const char *density : {"0", "1", "0.", "1.", ".5", "0.5", "00.25", "1.000000000", "0.000000001"}) {
		const std::string puzzle = dir.path + "/puzzle.in";
		const std::string answer = dir.path + "/answer.ans";
		const RunResult run = generate({"7", "9", "--seed", "3", "--density", density, "--answer", answer},
		                               program("gridcheck-generator"), puzzle);
		ASSERT_EQ(exit_code(run), 0) << density << ": " << run.err;
		EXPECT_EQ(run.err, "");
		expect_valid_pair(puzzle, answer);
	}
	const RunResult none = generate({"4", "4", "--seed", "3", "--density", "0"});
	EXPECT_EQ(none.out, "4 4\n0000\n0000\n0000\n0000\n");
	const RunResult all = generate({"3", "3", "--seed", "3", "--density", "1.000000000"});
	EXPECT_EQ(all.out, "3 3\n464\n696\n464\n");
}

// The same arguments, in any order and either form of an option, give the
// same bytes; another seed gives others.
TEST(Generator, SameArgumentsSameBytes)
{
	const RunResult first = generate({"40", "50", "--seed", "12", "--family", "clusters", "--density", "0.4"});
	ASSERT_EQ(exit_code(first), 0) << first.err;
	EXPECT_EQ(generate({"40", "50", "--seed", "12", "--family", "clusters", "--density", "0.4"}).out, first.out);
	EXPECT_EQ(generate({"--density=0.4", "--family=clusters", "--seed=12", "40", "50"}).out, first.out);
	EXPECT_EQ(generate({"40", "--seed", "12", "50", "--density", "0.40", "--family", "clusters"}).out, first.out);
	EXPECT_NE(generate({"40", "50", "--seed", "13", "--family", "clusters", "--density", "0.4"}).out, first.out);
	EXPECT_EQ(generate({"40", "50", "--seed", "12"}).out, generate({"40", "50", "--seed", "12", "--family", "random",
	                                                                "--density", "0.5"})
	                                                          .out);
}

// The calls that the determinism of every build is shown on: every family,
// the largest and the narrowest grids, and the largest seed.
const std::vector<std::vector<std::string>> SHOWN_CALLS = {
    {"1", "1", "--seed", "0"},
    {"600", "600", "--seed", "5"},
    {"599", "599", "--seed", "7", "--unique"},
    {"600", "600", "--seed", "9", "--family", "clusters", "--density", "0.3"},
    {"599", "600", "--seed", "3", "--family", "ambiguous", "--density", "0.7"},
    {"1", "600", "--seed", "18446744073709551615", "--family", "checkerboard"},
    {"600", "1", "--seed", "2", "--family", "row-stripes"},
    {"300", "452", "--seed", "11", "--family", "column-stripes", "--unique"},
    {"5", "5", "--seed", "4", "--unique", "--density", "0.25"},
    {"600", "600", "--seed", "1", "--family", "marked", "--unique"},
    {"2", "600", "--seed", "6", "--family", "blank"},
};

struct Generated {
	std::string puzzle;
	std::string answer;
};

// A build of the generator, run directly or, for a Windows build, under wine.
struct Build {
	std::string label;
	std::string program;
	std::string wine = "";
};

Generated generated_by(const Build &build, const std::vector<std::string> &call)
{
	TempDir dir;
	const std::string answer = dir.path + "/answer.ans";
	std::vector<std::string> argv;
	if (!build.wine.empty()) {
		setenv("WINEDEBUG", "-all", 1);
		argv.push_back(build.wine);
	}
	argv.insert(argv.end(), {build.program, "--answer", answer});
	argv.insert(argv.end(), call.begin(), call.end());
	const RunResult run = run_program(argv[0], argv);
	EXPECT_EQ(exit_code(run), 0) << build.label << ": " << run.err;
	EXPECT_EQ(run.err, "");
	return {run.out, read_file(answer)};
}

std::vector<Build> single_source_builds()
{
	std::vector<Build> builds;
	for (const std::string &compiler : split(GRIDCHECK_SINGLE_COMPILERS, ','))
		builds.push_back({compiler, std::string(GRIDCHECK_SINGLE_DIR) + "/" + compiler + "/gridcheck-generator"});
#ifdef GRIDCHECK_WINE
	builds.push_back({"mingw", std::string(GRIDCHECK_SINGLE_DIR) + "/mingw/gridcheck-generator.exe", GRIDCHECK_WINE});
#endif
	return builds;
}

// The kit's source, built by each compiler at hand, and for Windows, writes
// the bytes of the program CMake builds, line feeds and all.
TEST(Generator, EveryBuildWritesTheSameBytes)
{
	const std::vector<Build> builds = single_source_builds();
	ASSERT_FALSE(builds.empty()) << "no compiler built the kit's single source";
	const Build cmake_build = {"cmake", program("gridcheck-generator")};
	for (const std::vector<std::string> &call : SHOWN_CALLS) {
		std::string shown;
		for (const std::string &arg : call)
			shown += " " + arg;
		const Generated reference = generated_by(cmake_build, call);
		ASSERT_FALSE(reference.puzzle.empty()) << shown;
		EXPECT_EQ(generated_by(cmake_build, call).puzzle, reference.puzzle) << shown;
		for (const Build &build : builds) {
			const Generated single = generated_by(build, call);
			EXPECT_EQ(single.puzzle, reference.puzzle) << build.label << shown;
			EXPECT_EQ(single.answer, reference.answer) << build.label << shown;
		}
	}
}

TEST(Generator, FilesPassTheValidatorAndTheChecker)
{
	TempDir dir;
	for (const std::vector<std::string> &call : SHOWN_CALLS) {
		const std::string puzzle = dir.path + "/puzzle.in";
		const std::string answer = dir.path + "/answer.ans";
		std::vector<std::string> args = call;
		args.insert(args.end(), {"--answer", answer});
		const RunResult run = generate(args, program("gridcheck-generator"), puzzle);
		ASSERT_EQ(exit_code(run), 0) << run.err;
		expect_valid_pair(puzzle, answer);
	}
}

// A puzzle that cannot be written in full is a failure, and takes its
// answer file with it.
TEST(Generator, LostPuzzleIsAFailure)
{
	std::vector<std::string> outs = {STDOUT_CLOSED, STDOUT_BROKEN};
	if (fs::exists("/dev/full"))
		outs.push_back("/dev/full");
	for (const std::string &out : outs) {
		TempDir dir;
		const std::string answer = dir.path + "/answer.ans";
		const RunResult run =
		    generate({"600", "600", "--seed", "1", "--answer", answer}, program("gridcheck-generator"), out);
		EXPECT_EQ(exit_code(run), 1) << out;
		EXPECT_EQ(run.err.rfind("Error: Can't write the puzzle on standard output", 0), 0u) << out << ": " << run.err;
		EXPECT_FALSE(fs::exists(answer)) << out;
	}
	if (!fs::exists("/dev/full"))
		return;
	const RunResult answer_full = generate({"600", "600", "--seed", "1", "--answer", "/dev/full"});
	EXPECT_EQ(exit_code(answer_full), 1);
	expect_one_line_refusal(answer_full, "Can't write the answer file /dev/full");
	EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device that could not be written is not taken away";
}

// Only a file that the run made is taken away: one that was there before is
// the caller's.
TEST(Generator, LostPuzzleLeavesAFileThatWasThere)
{
	TempDir dir;
	const std::string answer = dir.path + "/answer.ans";
	write_file(answer, "kept\n");
	const RunResult run =
	    generate({"4", "4", "--seed", "1", "--answer", answer}, program("gridcheck-generator"), STDOUT_CLOSED);
	EXPECT_EQ(exit_code(run), 1) << run.err;
	EXPECT_TRUE(fs::exists(answer));
}

// --- The check of a package's data ------------------------------------------------------

const std::string PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string ANSWER = "X..X\n.X..\n..X.\n";
const std::string MANY_PUZZLE = "2 3\n121\n121\n";
const std::string MANY_ANSWER = "X..\n..X\n";
const std::string LEGACY_YAML = "name: Marked Grid\nvalidation: custom\n";
const std::string CURRENT_YAML = "problem_format_version: 2025-09\ntype: pass-fail\nname: Marked Grid\n";

// A file of the fixture: its content, or, for a name that ends in '/', an
// empty folder, or, for content that starts with "->", a link to the rest,
// or, for the content PIPE, a named pipe.
using Files = std::map<std::string, std::string>;
const std::string PIPE = "|";

void lay_out(const std::string &root, const Files &files)
{
	for (const auto &[name, content] : files) {
		const fs::path path = fs::path(root) / name;
		if (name.back() == '/') {
			fs::create_directories(path);
			continue;
		}
		fs::create_directories(path.parent_path());
		if (content == PIPE)
			ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
		else if (content.rfind("->", 0) == 0)
			fs::create_symlink(content.substr(2), path);
		else
			write_file(path.string(), content);
	}
}

Files good_package(const std::string &yaml)
{
	return {{"problem.yaml", yaml},
	        {"data/sample/1.in", PUZZLE},
	        {"data/sample/1.ans", ANSWER},
	        {"data/secret/a.in", MANY_PUZZLE},
	        {"data/secret/a.ans", MANY_ANSWER},
	        {"data/secret/group1/b.in", PUZZLE},
	        {"data/secret/group1/b.ans", ANSWER}};
}

Files with(Files files, const Files &more)
{
	for (const auto &[name, content] : more)
		files[name] = content;
	return files;
}

Files without(Files files, const std::string &name)
{
	files.erase(name);
	return files;
}

// The table's lines of the good package's cases, each a regular expression.
const std::string HEAD = R"(^case +size +input +unique +answer$)";
const std::string SAMPLE_OK = R"(^sample/1 +3 x 4 +valid +yes +OK$)";
const std::string SECRET_A_OK = R"(^secret/a +2 x 3 +valid +no +OK$)";
const std::string SECRET_B_OK = R"(^secret/group1/b +3 x 4 +valid +yes +OK$)";
const std::vector<std::string> GOOD_LINES = {HEAD, SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
                                             R"(^3 cases: every input valid, every answer accepted$)"};
const std::string ONE_FAULT = R"(^3 cases, 1 with a fault$)";
const std::string FOUR_CASES_ONE_FAULT = R"(^4 cases, 1 with a fault$)";

struct DataCase {
	const char *name;
	Files files;
	std::string dir;  // where the package's folder is pkg
	int status;
	// Every line of the table, each a regular expression, in their order.
	std::vector<std::string> lines;
	const char *err = "";
};

std::vector<DataCase> data_cases()
{
	const Files legacy = good_package(LEGACY_YAML);
	const Files current = with(good_package(CURRENT_YAML),
	                           {{"data/test_group.yaml", "output_validator_args: [case_sensitive]\n"},
	                            {"data/invalid_input/leading-zero.in", "03 4\n2221\n2332\n1221\n"},
	                            {"data/invalid_output/blank.in", PUZZLE},
	                            {"data/invalid_output/blank.ans", ANSWER},
	                            {"data/invalid_output/blank.out", "....\n....\n....\n"},
	                            {"data/sample/1.in.statement", "3 4\n...\n"},
	                            {"data/sample/1.interaction", "<3 4\n"},
	                            {"data/secret/a.in.download", "2 3\n"}});
	return {
	    {"LegacyPackage", with(legacy, {{"data/secret/testdata.yaml", "grading: default\n"}}), "pkg", 0, GOOD_LINES},
	    {"CurrentPackageSkipsTheFoldersOfRefusedCases", current, "pkg", 0, GOOD_LINES},
	    {"DataFolderGiven", legacy, "pkg/data", 0, GOOD_LINES},
	    {"DataFolderGivenWithSlash", current, "pkg/data/", 0, GOOD_LINES},
	    {"InvalidInput", with(legacy, {{"data/secret/a.in", "2 03\n121\n121\n"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +invalid +- +OK$)",
	      R"(^    input: Input file line 1, pos 3: a leading zero$)", SECRET_B_OK, ONE_FAULT}},
	    {"CarriageReturns", with(legacy, {{"data/sample/1.in", "3 4\r\n2221\r\n2332\r\n1221\r\n"}}), "pkg", 1,
	     {HEAD, R"(^sample/1 +3 x 4 +invalid +- +OK$)",
	      R"(^    input: Input file line 1, pos 4: a carriage return before the line feed$)", SECRET_A_OK, SECRET_B_OK,
	      ONE_FAULT}},
	    {"WrongAnswer", with(legacy, {{"data/secret/group1/b.ans", "X..X\n.X..\n....\n"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, SECRET_A_OK, R"(^secret/group1/b +3 x 4 +valid +yes +rejected$)",
	      R"(^    answer: Error: Wrong count on line 2, pos 2$)", ONE_FAULT}},
	    {"MalformedAnswer", with(legacy, {{"data/sample/1.ans", "X..X\n.X\n..X.\n"}}), "pkg", 1,
	     {HEAD, R"(^sample/1 +3 x 4 +valid +yes +rejected$)", R"(^    answer: Error: Output file line 2 too short$)",
	      SECRET_A_OK, SECRET_B_OK, ONE_FAULT}},
	    {"AnswerIsABrokenLink", with(legacy, {{"data/secret/a.ans", "->a.out"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	      R"(^    answer: Can't read .*/data/secret/a.ans: No such file or directory$)", SECRET_B_OK, ONE_FAULT}},
	    {"AnswerLeftOut", without(legacy, "data/secret/a.ans"), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +missing$)",
	      R"(^    answer: No answer file .*/pkg/data/secret/a.ans$)", SECRET_B_OK, ONE_FAULT}},
	    {"AnswerIsAFolder", with(without(legacy, "data/secret/a.ans"), {{"data/secret/a.ans/", ""}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	      R"(^    answer: Can't read .*/data/secret/a.ans: Is a directory$)", SECRET_B_OK, ONE_FAULT}},
	    // A pipe, which no one writes to, would keep the check waiting.
	    {"AnswerIsAPipe", with(legacy, {{"data/secret/a.ans", PIPE}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	      R"(^    answer: Can't read .*/data/secret/a.ans: not a plain file$)", SECRET_B_OK, ONE_FAULT}},
	    {"InputIsAPipe", with(legacy, {{"data/sample/0.in", PIPE}}), "pkg", 1,
	     {HEAD, R"(^sample/0 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/0.in: not a plain file$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
	    // Each case's words are its own: a case that stops early says
	    // nothing that the case before it said.
	    {"InputIsABrokenLink",
	     with(legacy, {{"data/sample/1.ans", "X..X\n.X..\n....\n"}, {"data/sample/2.in", "->nowhere.in"}}), "pkg",
	     1,
	     {HEAD, R"(^sample/1 +3 x 4 +valid +yes +rejected$)", R"(^    answer: Error: Wrong count on line 2, pos 2$)",
	      R"(^sample/2 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/2.in: No such file or directory$)", SECRET_A_OK, SECRET_B_OK,
	      R"(^4 cases, 2 with a fault$)"}},
	    // A read that fails part of the way through is no fault of the file.
	    {"InputThatFailsToRead", with(legacy, {{"data/sample/0.in", "->/proc/self/mem"}}), "pkg", 1,
	     {HEAD, R"(^sample/0 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/0.in: Input/output error$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
	    {"AnswerThatFailsToRead", with(legacy, {{"data/secret/a.ans", "->/proc/self/mem"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	      R"(^    answer: Can't read .*/data/secret/a.ans: Input/output error$)", SECRET_B_OK, ONE_FAULT}},
	    {"InputTheCheckerRefuses", with(legacy, {{"data/secret/a.in", "two by three\n"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +- +invalid +- +unchecked$)",
	      R"(^    input: Input file line 1, pos 1: expected a digit$)",
	      R"(^    answer: The checker refuses the input: Can't read the input file on line 1$)", SECRET_B_OK,
	      ONE_FAULT}},
	    {"InputWithoutAnswer", with(legacy, {{"data/secret/a.in", "1 1\n9\n"}, {"data/secret/a.ans", "X\n"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +1 x 1 +invalid +- +rejected$)",
	      R"(^    input: Input file line 2, pos 1: the digit is more than its block's size of 1$)",
	      R"(^    answer: Error: Wrong count on line 1, pos 1$)", SECRET_B_OK, ONE_FAULT}},
	    // A fault that stops the reader part of the way through its buffer
	    // leaves nothing behind for the next case.
	    {"FaultThenGoodCase",
	     with(legacy, {{"data/sample/0.in", "3 4\n2221\n" + std::string(200000, '2') + "\n1221\n"},
	                   {"data/sample/0.ans", "X..X\n" + std::string(300000, '.') + "\n..X.\n"}}),
	     "pkg", 1,
	     {HEAD, R"(^sample/0 +- +invalid +- +unchecked$)",
	      R"(^    input: Input file line 3, pos 5: the row has more digits than the header says$)",
	      R"(^    answer: The checker refuses the input: Input file line line 3 too long$)", SAMPLE_OK, SECRET_A_OK,
	      SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
	    {"WrongAnswerThenGoodCase",
	     with(legacy, {{"data/sample/0.in", PUZZLE}, {"data/sample/0.ans", "X..X\n.X..\n..X.\n" + std::string(200000, ' ') + "x\n"}}),
	     "pkg", 1,
	     {HEAD, R"(^sample/0 +3 x 4 +valid +yes +rejected$)",
	      R"(^    answer: Error: Unexpected lines at end of output file$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
	    {"NoPackage", {{"notes.txt", "nothing here\n"}}, "pkg", 2, {},
	     "is no problem package: it holds no data folder, and no sample or secret folder of a data folder"},
	    {"NoSuchFolder", {}, "missing", 2, {}, "/missing is no folder"},
	    {"NoCases", {{"data/sample/", ""}, {"data/secret/notes.txt", "no cases\n"}}, "pkg/", 2, {},
	     "No cases in "},
	};
}

class DataCheck : public testing::TestWithParam<DataCase> {};

void expect_lines(const std::string &out, const std::vector<std::string> &patterns)
{
	const std::vector<std::string> lines = split(out, '\n');
	ASSERT_EQ(lines.size(), patterns.size()) << out;
	for (size_t i = 0; i < lines.size(); ++i)
		EXPECT_TRUE(std::regex_search(lines[i], std::regex(patterns[i]))) << "line " << i + 1 << " is not "
		                                                                  << patterns[i] << " in:\n" << out;
}

TEST_P(DataCheck, Table)
{
	const DataCase &data = GetParam();
	TempDir root;
	lay_out(root.path + "/pkg", data.files);
	const std::string dir = root.path + "/" + data.dir;
	const RunResult run = run_program(program("gridcheck-data-check"), {"gridcheck-data-check", dir});
	EXPECT_EQ(exit_code(run), data.status) << run.out << run.err;
	if (data.status == 2) {
		expect_one_line_refusal(run, data.err);
		return;
	}
	EXPECT_EQ(run.err, "");
	expect_lines(run.out, data.lines);
	// The page lists the same cases, and leaves nothing behind but itself.
	TempDir page_dir;
	const std::string page = page_dir.path + "/data.html";
	const RunResult paged =
	    run_program(program("gridcheck-data-check"), {"gridcheck-data-check", dir, "--html", page});
	EXPECT_EQ(exit_code(paged), data.status);
	EXPECT_EQ(paged.out, run.out);
	const std::string html = read_file(page);
	EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
	for (const std::string &line : split(run.out, '\n')) {
		if (line[0] == ' ' || line.rfind("case ", 0) == 0 || line.find(" case") != std::string::npos)
			continue;
		EXPECT_NE(html.find("<td class=\"name\">" + line.substr(0, line.find(' ')) + "</td>"), std::string::npos)
		    << line;
	}
	EXPECT_EQ(std::distance(fs::directory_iterator(page_dir.path), fs::directory_iterator()), 1);
}

std::string data_case_name(const testing::TestParamInfo<DataCase> &param)
{
	return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Data, DataCheck, testing::ValuesIn(data_cases()), data_case_name);

TEST(DataCheck, WrongCalls)
{
	TempDir root;
	const std::string pkg = root.path + "/pkg";
	lay_out(pkg, good_package(LEGACY_YAML));
	const std::vector<std::vector<std::string>> calls = {
	    {}, {pkg, pkg}, {pkg, "--html"}, {"--html", root.path + "/x.html"}, {pkg, "--pages", "x"},
	    {pkg, "--html", ""}, {pkg, "--html", "a.html", "--html", "b.html"}};
	for (const std::vector<std::string> &call : calls) {
		std::vector<std::string> argv{"gridcheck-data-check"};
		argv.insert(argv.end(), call.begin(), call.end());
		const RunResult run = run_program(program("gridcheck-data-check"), argv);
		EXPECT_EQ(exit_code(run), 2) << call.size();
		expect_one_line_refusal(run, "Usage: gridcheck-data-check DIR [--html FILE]");
	}
}

// A page that cannot be put in place is a failure of its own, and leaves
// nothing in the package or beside it, or where temporary files go.
TEST(DataCheck, PageThatCannotBeWritten)
{
	TempDir root;
	TempDir temporary;
	const std::string pkg = root.path + "/pkg";
	lay_out(pkg, good_package(LEGACY_YAML));
	const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMPDIR=" + temporary.path};
	struct PageCase {
		std::string page;
		std::string says;
	};
	const PageCase cases[] = {
	    {root.path + "/no-folder/data.html",
	     "Error: Can't write the page " + root.path + "/no-folder/data.html: No such file or directory"},
	    {root.path + "/", "Error: Can't write the page " + root.path + "/: Is a directory"},
	};
	for (const PageCase &c : cases) {
		const RunResult run = run_program(program("gridcheck-data-check"), {"gridcheck-data-check", pkg, "--html", c.page},
		                                  "/dev/null", &env);
		EXPECT_EQ(exit_code(run), 2);
		EXPECT_EQ(run.err, c.says + "\n");
		EXPECT_EQ(run.out, "") << "the page is refused before any case is checked";
		size_t files = 0;
		for (const auto &entry : fs::recursive_directory_iterator(root.path))
			files += entry.is_regular_file();
		EXPECT_EQ(files, good_package(LEGACY_YAML).size());
		EXPECT_TRUE(fs::is_empty(temporary.path)) << c.page;
	}
	// Each picture is drawn straight into the page, which needs no folder for
	// temporary files.
	const std::vector<std::string> no_room = {"PATH=/usr/bin:/bin", "TMPDIR=" + root.path + "/no-such-folder"};
	const RunResult run = run_program(program("gridcheck-data-check"),
	                                  {"gridcheck-data-check", pkg, "--html", root.path + "/data.html"}, "/dev/null",
	                                  &no_room);
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(run.err, "");
	EXPECT_NE(read_file(root.path + "/data.html").find("src=\"data:image/svg+xml;base64,"), std::string::npos);
}

// The page's name is the caller's: a link that stands there is replaced by
// the page, and what it leads to is left as it was.
TEST(DataCheck, PageReplacesALinkAtItsName)
{
	TempDir root;
	lay_out(root.path + "/pkg", good_package(LEGACY_YAML));
	const std::string target = root.path + "/precious.txt";
	write_file(target, "not the page\n");
	const std::string page = root.path + "/data.html";
	fs::create_symlink(target, page);
	const RunResult run =
	    run_program(program("gridcheck-data-check"), {"gridcheck-data-check", root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(read_file(target), "not the page\n");
	EXPECT_FALSE(fs::is_symlink(page));
	EXPECT_EQ(read_file(page).rfind("<!DOCTYPE html>", 0), 0u);
}

// A data check killed on its way leaves nothing behind: nothing where
// temporary files go, nothing beside the page, and the old page as it was,
// which is only replaced at the end. The run is long, the same large case
// two thousand times over, and is killed once it is under way, a little
// after it has made the file that its rows go to.
TEST(DataCheck, KilledOnItsWayLeavesNothing)
{
	TempDir root;
	TempDir temporary;
	const std::string secret = root.path + "/pkg/data/secret";
	fs::create_directories(secret);
	write_file(root.path + "/pkg/problem.yaml", LEGACY_YAML);
	ASSERT_EQ(exit_code(generate({"600", "600", "--seed", "1", "--answer", secret + "/0.ans"},
	                             program("gridcheck-generator"), secret + "/0.in")),
	          0);
	for (int i = 1; i < 2000; ++i)
		for (const char *extension : {".in", ".ans"})
			fs::create_hard_link(secret + "/0" + extension, secret + "/" + std::to_string(i) + extension);
	const std::string site = root.path + "/site";
	fs::create_directory(site);
	const std::string page = site + "/data.html";
	write_file(page, "the old page\n");
	struct stat before {};
	ASSERT_EQ(stat(page.c_str(), &before), 0);
	const char *script = R"("$0" "$1" --html "$2" >/dev/null & pid=$!
until ls -l /proc/$pid/fd 2>/dev/null | grep -q '(deleted)' || ! kill -0 $pid 2>/dev/null; do sleep 0.01; done
sleep 0.2
kill -KILL $pid
wait $pid
echo $?)";
	const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMPDIR=" + temporary.path};
	const RunResult run = run_program(
	    "/bin/sh", {"sh", "-c", script, program("gridcheck-data-check"), root.path + "/pkg", page}, "/dev/null", &env);
	EXPECT_EQ(run.out, "137\n") << "the data check was not killed on its way: " << run.err;
	EXPECT_TRUE(fs::is_empty(temporary.path));
	EXPECT_EQ(read_file(page), "the old page\n");
	struct stat after {};
	ASSERT_EQ(stat(page.c_str(), &after), 0);
	EXPECT_EQ(after.st_ino, before.st_ino);
	EXPECT_EQ(std::distance(fs::directory_iterator(site), fs::directory_iterator()), 1);
}

// The page's marks for the cases at fault, pinned: an index at its head
// lists each, in order, as a link to its row and what is at fault in it;
// each row says whether it has a fault, and its faulty verdicts are of the
// class that shows them, in the pictures' colour of a wrong digit; a row
// without a fault has none of these.
TEST(DataCheck, PageMarksEveryFault)
{
	TempDir root;
	lay_out(root.path + "/pkg", with(good_package(LEGACY_YAML), {{"data/secret/a.in", "2 03\n121\n121\n"},
	                                                             {"data/secret/group1/b.ans", "X..X\n.X..\n....\n"},
	                                                             {"data/secret/group1/c.in", PUZZLE}}));
	const std::string page = root.path + "/data.html";
	const RunResult run =
	    run_program(program("gridcheck-data-check"), {"gridcheck-data-check", root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 1) << run.err;
	const std::string html = read_file(page);
	const std::string index = "<h2>Cases at fault</h2>\n<ul id=\"faults\">\n"
	                          "<li><a href=\"#case-2\">secret/a</a>: input invalid</li>\n"
	                          "<li><a href=\"#case-3\">secret/group1/b</a>: answer rejected</li>\n"
	                          "<li><a href=\"#case-4\">secret/group1/c</a>: answer missing</li>\n</ul>\n";
	const size_t listed = html.find(index);
	ASSERT_NE(listed, std::string::npos) << html.substr(0, 3000);
	EXPECT_LT(listed, html.find("<table id=\"cases\">"));
	const std::pair<int, std::vector<std::string>> rows[] = {
	    {1, {"<tr class=\"case\" id=\"case-1\" data-fault=\"no\">", "<td class=\"input\">", "<td class=\"answer\">"}},
	    {2, {"<tr class=\"case\" id=\"case-2\" data-fault=\"yes\">", "<td class=\"input fault\">",
	         "<td class=\"answer\">"}},
	    {3, {"<tr class=\"case\" id=\"case-3\" data-fault=\"yes\">", "<td class=\"input\">",
	         "<td class=\"answer fault\">"}},
	    {4, {"<tr class=\"case\" id=\"case-4\" data-fault=\"yes\">", "<td class=\"input\">",
	         "<td class=\"answer fault\">"}},
	};
	for (const auto &[number, marks] : rows) {
		const size_t start = html.find("<tr class=\"case\" id=\"case-" + std::to_string(number) + "\"");
		ASSERT_NE(start, std::string::npos) << number;
		const std::string row = html.substr(start, html.find("</tr>", start) - start);
		for (const std::string &mark : marks)
			EXPECT_NE(row.find(mark), std::string::npos) << "row " << number << " has no " << mark;
	}
	// The fault's colour is the one that the rejected case's picture gives a wrong digit.
	const std::string uri = "src=\"data:image/svg+xml;base64,";
	const size_t third = html.find(uri, html.find("id=\"case-3\""));
	ASSERT_NE(third, std::string::npos);
	const std::string svg = decode_base64(html.substr(third + uri.size(), html.find('"', third + uri.size()) - third - uri.size()));
	const Picture picture = read_picture(svg);
	ASSERT_EQ(picture.keys.count("key-wrong"), 1u);
	const Rgb wrong = picture.keys.at("key-wrong");
	char colour[8];
	snprintf(colour, sizeof colour, "#%02x%02x%02x", wrong.red, wrong.green, wrong.blue);
	EXPECT_NE(html.find(std::string("td.fault { background: ") + colour + "; }"), std::string::npos);
	EXPECT_NE(html.find(std::string("border-left: 0.6em solid ") + colour + "; }"), std::string::npos);
}

// Each case's picture on the page is titled by its own verdict line, as the
// visualizer titles it, and leaves nothing where temporary files go.
TEST(DataCheck, PicturesTitledByTheirVerdicts)
{
	TempDir root;
	TempDir temporary;
	lay_out(root.path + "/pkg",
	        with(good_package(LEGACY_YAML), {{"data/secret/group1/b.ans", "X..X\n.X..\n....\n"}}));
	const std::string page = root.path + "/data.html";
	const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TMPDIR=" + temporary.path};
	const RunResult run = run_program(program("gridcheck-data-check"),
	                                  {"gridcheck-data-check", root.path + "/pkg", "--html", page}, "/dev/null", &env);
	EXPECT_EQ(exit_code(run), 1) << run.err;
	const std::string html = read_file(page);
	const std::string uri = "src=\"data:image/svg+xml;base64,";
	std::vector<std::string> titles;
	for (size_t at = html.find(uri); at != std::string::npos; at = html.find(uri, at)) {
		at += uri.size();
		titles.push_back(read_picture(decode_base64(html.substr(at, html.find('"', at) - at))).title);
	}
	const std::vector<std::string> expected = {"3 \u00d7 4 puzzle with its answer",
	                                           "2 \u00d7 3 puzzle with its answer",
	                                           "Error: Wrong count on line 2, pos 2"};
	EXPECT_EQ(titles, expected);
	EXPECT_TRUE(fs::is_empty(temporary.path));
}

// Every case's files are closed once its checks end, whichever fault ended
// them: many cases run in a process that may hold few files open at once.
TEST(DataCheck, ManyCasesFewOpenFiles)
{
	TempDir root;
	Files files = {{"problem.yaml", LEGACY_YAML}};
	const std::string faults[] = {"2 03\n121\n121\n", "3 4\n2221\n2332\n1221\n", "3 4\n22\n"};
	for (int i = 0; i < 150; ++i) {
		const std::string name = "data/secret/" + std::to_string(1000 + i);
		files[name + ".in"] = i % 4 == 0 ? MANY_PUZZLE : faults[i % 3];
		files[name + ".ans"] = i % 5 == 0 ? "X..\n..X\n" : i % 5 == 1 ? "X..X\n.X..\n..X.\n" : "XX\n";
	}
	lay_out(root.path + "/pkg", files);
	const std::string page = root.path + "/data.html";
	const RunResult run =
	    run_program("/bin/sh", {"sh", "-c", "ulimit -n 16 && exec \"$0\" \"$@\"", program("gridcheck-data-check"),
	                            root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 1) << run.err;
	EXPECT_EQ(run.err, "");
	EXPECT_EQ(run.out.find("unreadable"), std::string::npos) << run.out;
	EXPECT_NE(run.out.find("150 cases, "), std::string::npos) << run.out;
	EXPECT_TRUE(fs::exists(page));
}

// A file's name is outside text: the table shows its control bytes as '?',
// and the page escapes its markup.
TEST(DataCheck, NamesAreShownSafely)
{
	TempDir root;
	lay_out(root.path + "/pkg", {{"data/sample/a&b <c>.in", PUZZLE},
	                             {"data/sample/a&b <c>.ans", ANSWER},
	                             {"data/sample/line\nbreak.in", PUZZLE},
	                             {"data/sample/line\nbreak.ans", ANSWER}});
	const std::string page = root.path + "/data.html";
	const RunResult run = run_program(program("gridcheck-data-check"),
	                                  {"gridcheck-data-check", root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 0) << run.out;
	expect_lines(run.out, {HEAD, R"(^sample/a&b <c> +3 x 4 +valid +yes +OK$)", R"(^sample/line\?break +3 x 4 +valid)",
	                       R"(^2 cases: every input valid, every answer accepted$)"});
	const std::string html = read_file(page);
	EXPECT_NE(html.find("<td class=\"name\">sample/a&amp;b &lt;c&gt;</td>"), std::string::npos);
	EXPECT_NE(html.find("<td class=\"name\">sample/line?break</td>"), std::string::npos);
	EXPECT_EQ(html.find("<c>"), std::string::npos);
}

// The cases are listed in the bytes' order of their paths, however the
// system lists the folder, and the generator's files pass every check.
TEST(DataCheck, GeneratedDataInPathOrder)
{
	TempDir root;
	const std::string secret = root.path + "/pkg/data/secret";
	fs::create_directories(secret);
	std::vector<std::string> names;
	const char *families[] = {"random", "blank", "marked", "row-stripes", "column-stripes", "checkerboard", "clusters"};
	for (int i = 0; i < 40; ++i) {
		const std::string name = std::string(i % 2 ? "B" : "a") + "-" + std::to_string(40 - i);
		names.push_back("secret/" + name);
		const RunResult run =
		    generate({std::to_string(1 + i * 7), std::to_string(1 + (i * 13) % 600), "--seed", std::to_string(i),
		              "--family", families[i % 7], "--answer", secret + "/" + name + ".ans"},
		             program("gridcheck-generator"), secret + "/" + name + ".in");
		ASSERT_EQ(exit_code(run), 0) << run.err;
	}
	std::sort(names.begin(), names.end());
	const RunResult run = run_program(program("gridcheck-data-check"), {"gridcheck-data-check", root.path + "/pkg"});
	EXPECT_EQ(exit_code(run), 0) << run.out;
	std::vector<std::string> listed;
	for (const std::string &line : split(run.out, '\n'))
		if (line.rfind("secret/", 0) == 0) {
			listed.push_back(line.substr(0, line.find(' ')));
			EXPECT_NE(line.find(" valid "), std::string::npos) << line;
			EXPECT_EQ(line.substr(line.size() - 3), " OK") << line;
		}
	EXPECT_EQ(listed, names);
}

} // namespace
