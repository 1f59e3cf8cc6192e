// The setter's two programs end to end, a fresh process a case, from tables:
// the generator's calls, good and bad, its files checked by the validator
// and the checker, and its bytes compared between the program CMake builds
// and the kit's single source compiled by each compiler; and the check of a
// package's data, on fixture packages laid out in a folder of their own.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "model.h"
#include "picture_reader.h"

namespace fs = std::filesystem;

extern char **environ;

namespace {

std::string program(const char *name)
{
	return build_dir() + "/" + name;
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
	std::string name;
	std::vector<std::string> args;
	std::string says;
	int status = 2;
};

// Every side outside 1 to 600, however it is written, on either side.
struct BadSide {
	const char *name;
	const char *text;
	const char *says;
};

const BadSide BAD_SIDES[] = {
    {"Zero", "0", "must be a whole number from 1 to 600, not '0'"},
    {"Past600", "601", "must be a whole number from 1 to 600, not '601'"},
    {"SixThousand", "6000", "must be a whole number from 1 to 600, not '6000'"},
    {"LeadingZero", "0600", "must be written without a leading zero, not '0600'"},
    {"ZeroZero", "00", "must be a whole number from 1 to 600, not '00'"},
    {"LeadingZeroOfOne", "01", "must be written without a leading zero, not '01'"},
    {"Plus", "+5", "must be a whole number from 1 to 600, not '+5'"},
    {"MinusOne", "-1", "must be a whole number from 1 to 600, not '-1'"},
    {"Exponent", "1e3", "must be a whole number from 1 to 600, not '1e3'"},
    {"LeadingBlank", " 5", "must be a whole number from 1 to 600, not ' 5'"},
    {"TrailingBlank", "5 ", "must be a whole number from 1 to 600, not '5 '"},
    {"Empty", "", "must be a whole number from 1 to 600, not ''"},
    {"Huge", "99999999999999999999", "must be a whole number from 1 to 600, not '99999999999999999999'"},
};

std::vector<BadCall> bad_side_calls()
{
	std::vector<BadCall> calls;
	for (const BadSide &side : BAD_SIDES) {
		calls.push_back({std::string("Rows") + side.name, {side.text, "5", "--seed", "1"},
		                 std::string("ROWS ") + side.says});
		calls.push_back({std::string("Cols") + side.name, {"5", side.text, "--seed", "1"},
		                 std::string("COLS ") + side.says});
	}
	return calls;
}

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
	    {"HelpWithValue", {"--help=all"}, "The option --help takes no value"},
	    {"VersionTwice", {"--version", "--version"}, "The option --version is given twice"},
	    {"FromWithSides", {"--from", "d.txt", "5", "5"}, "Unexpected argument '5': --from takes the size from the drawing"},
	    {"FromWithSeed", {"--from", "d.txt", "--seed", "1"},
	     "The option --seed has no use with --from, whose drawing is the answer"},
	    {"FromWithDensity", {"--density=0.5", "--from", "d.txt"},
	     "The option --density has no use with --from, whose drawing is the answer"},
	    {"FromWithFamily", {"--from", "d.txt", "--family", "random"},
	     "The option --family has no use with --from, whose drawing is the answer"},
	    {"FromWithoutName", {"--from="}, "The option --from needs a file name"},
	    {"FromWithoutValue", {"--from"}, "The option --from needs a value"},
	    {"FromTwice", {"--from", "a.txt", "--from", "b.txt"}, "The option --from is given twice"},
	    {"FromNoFile", {"--from", "no-such-drawing.txt"},
	     "Can't open the drawing no-such-drawing.txt: No such file or directory"},
	};
}

// A case is shown by its name where it fails.
void PrintTo(const BadCall &call, std::ostream *out)
{
	*out << call.name;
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
	if (call.name == "EmptyAnswerName" || call.name == "AnswerInNoFolder")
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
INSTANTIATE_TEST_SUITE_P(Sides, GeneratorRefuses, testing::ValuesIn(bad_side_calls()), bad_call_name);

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

// FNV-1a of 64 bits: a digest short enough for a table, which any change of
// the bytes changes with all but certainty.
uint64_t digest_of(const std::string &bytes)
{
	uint64_t hash = 0xcbf29ce484222325;
	for (char byte : bytes) {
		hash ^= static_cast<unsigned char>(byte);
		hash *= 0x100000001b3;
	}
	return hash;
}

std::string hex_of(uint64_t value)
{
	char text[19];
	snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
	return text;
}

// The calls whose bytes are pinned: every family, the README's example, the
// smallest, the largest and the narrowest grids, --unique where it mends the
// marks and where it need not, a density at its smallest, and the largest
// seed, each with the digests of the puzzle and of the answer it writes. A
// setter regenerates data from seeds, so a change of these bytes is a new
// version of the generator, with its entry in the changelog: a test that
// fails here prints the digests that the build writes now.
struct PinnedCall {
	std::vector<std::string> args;
	uint64_t puzzle;
	uint64_t answer;
};

const std::vector<PinnedCall> PINNED_CALLS = {
    {{"3", "5", "--seed", "7"}, 0x068f37271e623d1b, 0x0e3853ae5b1c9331},
    {{"1", "1", "--seed", "0"}, 0xe4d8bed63af26750, 0x095d9e07b5e99037},
    {{"600", "600", "--seed", "5"}, 0xeb1bad86a849518c, 0xbf815a7a4994a243},
    {{"599", "599", "--seed", "7", "--unique"}, 0x7640d0e0f4a6742b, 0xb2d0ede83c80826f},
    {{"5", "5", "--seed", "4", "--unique", "--density", "0.25"}, 0x4ec08bf7899d2371, 0xbc83b8caf8405c31},
    {{"600", "600", "--seed", "12", "--density", "0.000000001"}, 0xbd67611a800055b7, 0xdd7fb5e37ab0fc65},
    {{"600", "600", "--seed", "9", "--family", "clusters", "--density", "0.3"}, 0xd231d53a1d367eb5,
     0x9f019eeb6c5f6703},
    {{"40", "50", "--seed", "2", "--family", "clusters"}, 0xb1875bb7fed41647, 0xa88a78a11a018675},
    {{"599", "600", "--seed", "3", "--family", "ambiguous", "--density", "0.7"}, 0x58065df2985df410,
     0xeacd6d257551edcd},
    {{"5", "5", "--seed", "1", "--family", "ambiguous"}, 0x54ead07c1611253c, 0x7fe054eb8a0388c7},
    {{"1", "600", "--seed", "18446744073709551615", "--family", "checkerboard"}, 0x84e3f39ee646137f,
     0x30f2f11bbf41519d},
    {{"60", "80", "--seed", "4", "--family", "checkerboard"}, 0x03fbfbfe1e6f8069, 0xaf78b280d5773005},
    {{"600", "1", "--seed", "2", "--family", "row-stripes"}, 0xc180d4115946bf34, 0xf8a82df9f7b5bba5},
    {{"60", "80", "--seed", "3", "--family", "row-stripes"}, 0x49b6f180c0e01e5d, 0xb2088be3800d5145},
    {{"300", "452", "--seed", "11", "--family", "column-stripes", "--unique"}, 0x8889d6236e91a821,
     0xcbaeaa0886ae5a05},
    {{"1", "600", "--seed", "8", "--family", "column-stripes"}, 0x4157d3e61b84f4c1, 0x726d12814e62aebd},
    {{"600", "600", "--seed", "1", "--family", "marked", "--unique"}, 0x5b0283d7d3efe2a3, 0xca62ff54030c3f65},
    {{"2", "600", "--seed", "6", "--family", "blank"}, 0xa49fa32da202978b, 0x9f1d3e1fa16c5f55},
};

std::string shown_call(const std::vector<std::string> &args)
{
	std::string shown;
	for (const std::string &arg : args)
		shown += (shown.empty() ? "" : " ") + arg;
	return shown;
}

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

// Runs the build with args, under wine for a Windows build, with wine's own
// notes kept off standard error.
RunResult run_build(const Build &build, const std::vector<std::string> &args)
{
	std::vector<std::string> argv;
	if (!build.wine.empty()) {
		setenv("WINEDEBUG", "-all", 1);
		argv.push_back(build.wine);
	}
	argv.push_back(build.program);
	argv.insert(argv.end(), args.begin(), args.end());
	return run_program(argv[0], argv);
}

Generated generated_by(const Build &build, const std::vector<std::string> &call)
{
	TempDir dir;
	const std::string answer = dir.path + "/answer.ans";
	std::vector<std::string> args = {"--answer", answer};
	args.insert(args.end(), call.begin(), call.end());
	const RunResult run = run_build(build, args);
	EXPECT_EQ(exit_code(run), 0) << build.label << ": " << run.err;
	EXPECT_EQ(run.err, "");
	return {run.out, read_file(answer)};
}

// The build's bytes for every pinned call, held to the table's digests.
void expect_pinned_bytes(const Build &build)
{
	for (const PinnedCall &call : PINNED_CALLS) {
		const Generated made = generated_by(build, call.args);
		const uint64_t puzzle = digest_of(made.puzzle);
		const uint64_t answer = digest_of(made.answer);
		EXPECT_TRUE(puzzle == call.puzzle && answer == call.answer)
		    << build.label << " " << shown_call(call.args) << " now writes " << hex_of(puzzle) << ", "
		    << hex_of(answer);
	}
}

TEST(Generator, PinnedBytes)
{
	expect_pinned_bytes({"cmake", program("gridcheck-generator")});
}

// The README's example, whose digits it shows.
TEST(Generator, ReadmeExample)
{
	EXPECT_EQ(generate({"3", "5", "--seed", "7"}).out, "3 5\n35442\n46442\n34221\n");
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
// the pinned bytes, line feeds and all, as the program CMake builds does.
TEST(Generator, EveryBuildWritesTheSameBytes)
{
	const std::vector<Build> builds = single_source_builds();
	ASSERT_FALSE(builds.empty()) << "no compiler built the kit's single source";
	for (const Build &build : builds)
		expect_pinned_bytes(build);
}

TEST(Generator, FilesPassTheValidatorAndTheChecker)
{
	TempDir dir;
	for (const PinnedCall &call : PINNED_CALLS) {
		const std::string puzzle = dir.path + "/puzzle.in";
		const std::string answer = dir.path + "/answer.ans";
		std::vector<std::string> args = call.args;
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

// --- Help and version ---------------------------------------------------------------

const std::string PROJECT_VERSION = GRIDCHECK_PROJECT_VERSION;

// --help lists every option and family, wherever it stands, and --version
// names the program and the build's version; both on standard output.
TEST(Generator, HelpAndVersion)
{
	const char *const shown[] = {"--seed N", "--density P", "--family NAME", "--from FILE", "--unique",
	                             "--answer FILE", "--help", "--version", "random", "blank", "marked",
	                             "row-stripes", "column-stripes", "checkerboard", "clusters", "ambiguous"};
	for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
	         {"--help"},
	         {"600", "600", "--seed", "1", "--help"},
	         {"--seed", "1", "--help"},
	         {"--from", "no-such-drawing", "--help"}}) {
		const RunResult run = generate(args);
		EXPECT_EQ(exit_code(run), 0) << run.err;
		EXPECT_EQ(run.err, "");
		EXPECT_EQ(run.out.rfind("Usage: gridcheck-generator ROWS COLS --seed N", 0), 0u) << run.out;
		EXPECT_NE(run.out.find("\n   or: gridcheck-generator --from FILE"), std::string::npos) << run.out;
		for (const char *text : shown)
			EXPECT_NE(run.out.find(text), std::string::npos) << text;
	}
	const RunResult version = generate({"--version"});
	EXPECT_EQ(exit_code(version), 0);
	EXPECT_EQ(version.out, "gridcheck-generator " + PROJECT_VERSION + "\n");
	EXPECT_EQ(version.err, "");
	// What cannot be written is said by the status alone.
	if (fs::exists("/dev/full")) {
		for (const char *option : {"--help", "--version"}) {
			const std::vector<std::string> args = {option};
			EXPECT_EQ(exit_code(generate(args, program("gridcheck-generator"), "/dev/full")), 1) << option;
		}
	}
}

// --- The answer file ------------------------------------------------------------------

const std::string DRAWN = "X..X\n.X..\n..X.\n";

// The answer cannot go to the file that standard output goes to: it would
// take the file's place, and the puzzle would go on into a file that no name
// leads to, or into one pipe behind the answer. A terminal or the null
// device loses neither. A drawn puzzle is refused alike.
TEST(Generator, AnswerWherePuzzleGoes)
{
	struct Place {
		const char *name;
		std::string answer;  // in the case's folder, or the system's path
		std::string out;     // in the case's folder, the system's path, or "" for the test's pipe
		const char *link;    // how the answer's name leads to out: "", "symbolic" or "hard"
		bool refused;
	};
	const Place places[] = {
	    {"SameFile", "f", "f", "", true},
	    {"SymbolicLinkToIt", "g", "f", "symbolic", true},
	    {"HardLinkToIt", "g", "f", "hard", true},
	    {"DevStdoutIntoAPipe", "/dev/stdout", "", "", true},
	    {"DevStdoutIntoTheNullDevice", "/dev/stdout", "/dev/null", "", false},
	    {"AnotherFile", "a", "f", "", false},
	};
	for (const bool drawn : {false, true})
		for (const Place &place : places) {
			TempDir dir;
			const std::string drawing = dir.path + "/d.txt";
			write_file(drawing, DRAWN);
			const std::string out = place.out.empty() || place.out[0] == '/' ? place.out : dir.path + "/" + place.out;
			const std::string answer = place.answer[0] == '/' ? place.answer : dir.path + "/" + place.answer;
			if (out.rfind(dir.path, 0) == 0)
				write_file(out, "");
			if (place.link == std::string("symbolic"))
				fs::create_symlink(out, answer);
			if (place.link == std::string("hard"))
				fs::create_hard_link(out, answer);
			std::vector<std::string> args = drawn ? std::vector<std::string>{"--from", drawing}
			                                      : std::vector<std::string>{"3", "4", "--seed", "1"};
			args.insert(args.end(), {"--answer", answer});
			const RunResult run = generate(args, program("gridcheck-generator"), out);
			const std::string label = std::string(place.name) + (drawn ? " drawn" : "");
			if (!place.refused) {
				EXPECT_EQ(exit_code(run), 0) << label << ": " << run.err;
				continue;
			}
			EXPECT_EQ(exit_code(run), 2) << label;
			expect_one_line_refusal(run, "The answer file " + answer + " is standard output, where the puzzle goes");
			if (!out.empty()) {
				EXPECT_EQ(read_file(out), "") << label;
			}
		}
}

// An answer that is there already stays as it was when the new one cannot
// be written whole, with nothing left beside it.
const std::string OLD_ANSWER = "X.\n.X\n";

void expect_old_answer_alone(const std::string &dir, const std::string &answer)
{
	EXPECT_EQ(read_file(answer), OLD_ANSWER);
	EXPECT_EQ(listing(dir), std::vector<std::string>{"a.ans"});
}

// strace, where it is installed and may trace a program here: its child or,
// detached, its parent, which a system may forbid.
std::string usable_strace(bool detached)
{
	const std::string strace = on_path("strace");
	std::vector<std::string> argv = {"strace", "-qq", "-o", "/dev/null", "/bin/true"};
	if (detached)
		argv.insert(argv.begin() + 1, "-D");
	if (strace.empty() || !exited_cleanly(run_program(strace, argv)))
		return "";
	return strace;
}

// This process's environment, where a traced program's sanitizer looks for
// no leaks, which it cannot do under a tracer.
std::vector<std::string> traced_environment()
{
	std::vector<std::string> env;
	for (char **setting = environ; *setting != nullptr; ++setting)
		if (std::string(*setting).rfind("ASAN_OPTIONS=", 0) != 0)
			env.push_back(*setting);
	env.push_back("ASAN_OPTIONS=detect_leaks=0");
	return env;
}

TEST(Generator, FileSizeLimitKeepsTheOldAnswer)
{
	TempDir dir;
	const std::string answer = dir.path + "/a.ans";
	write_file(answer, OLD_ANSWER);
	const RunResult run = run_program("/bin/sh", {"sh", "-c", "ulimit -f 64 && exec \"$0\" \"$@\"",
	                                              program("gridcheck-generator"), "600", "600", "--seed", "1",
	                                              "--answer", answer});
	EXPECT_EQ(exit_code(run), 1);
	expect_one_line_refusal(run, "Can't write the answer file " + answer + ": File too large");
	expect_old_answer_alone(dir.path, answer);
}

// The disk is full for the answer's first write, as the system reports it.
TEST(Generator, FullDiskKeepsTheOldAnswer)
{
	const std::string strace = usable_strace(false);
	if (strace.empty())
		GTEST_SKIP() << "no strace that can trace a program here";
	TempDir dir;
	const std::string answer = dir.path + "/a.ans";
	write_file(answer, OLD_ANSWER);
	const std::vector<std::string> env = traced_environment();
	const RunResult run =
	    run_program(strace,
	                {"strace", "-qq", "-o", "/dev/null", "-e", "trace=write", "-e", "inject=write:error=ENOSPC:when=1",
	                 program("gridcheck-generator"), "600", "600", "--seed", "1", "--answer", answer},
	                "/dev/null", &env);
	EXPECT_EQ(exit_code(run), 1);
	expect_one_line_refusal(run, "Can't write the answer file " + answer + ": No space left on device");
	expect_old_answer_alone(dir.path, answer);
}

// Each write of the answer is slowed, so that the run is ended while its
// temporary is there and half written: the old answer stays, whole, and the
// temporary goes with the run.
TEST(Generator, EndedMidWriteKeepsTheOldAnswer)
{
	const std::string strace = usable_strace(true);
	if (strace.empty())
		GTEST_SKIP() << "no strace that can trace a program here";
	TempDir dir;
	const std::string answer = dir.path + "/a.ans";
	write_file(answer, OLD_ANSWER);
	// With -D the generator is the shell's own child, which the signal is for.
	const std::string script = "\"$0\" -D -qq -o /dev/null -e trace=write -e inject=write:delay_enter=100000 "
	                           "\"$1\" 600 600 --seed 1 --answer \"$2/a.ans\" >/dev/null &\n"
	                           "pid=$!\n"
	                           "tries=0\n"
	                           "until ls -A \"$2\" | grep -q '\\.part$'; do\n"
	                           "  tries=$((tries + 1)); [ $tries -lt 1000 ] || { kill $pid; exit 3; }; sleep 0.01\n"
	                           "done\n"
	                           "kill -TERM $pid\n"
	                           "wait $pid\n"
	                           "echo \"ended with $?\"\n";
	const std::vector<std::string> env = traced_environment();
	const RunResult run = run_program("/bin/sh", {"sh", "-c", script, strace, program("gridcheck-generator"), dir.path},
	                                  "/dev/null", &env);
	EXPECT_EQ(run.out, "ended with 143\n") << run.err;
	expect_old_answer_alone(dir.path, answer);
}

// A link at the answer's name is replaced, and what it leads to is left alone.
TEST(Generator, LinkAtTheAnswersName)
{
	TempDir dir;
	const std::string theirs = dir.path + "/theirs.txt";
	const std::string answer = dir.path + "/a.ans";
	const std::string puzzle = dir.path + "/p.in";
	write_file(theirs, OLD_ANSWER);
	fs::create_symlink("theirs.txt", answer);
	const RunResult run = generate({"4", "5", "--seed", "1", "--answer", answer}, program("gridcheck-generator"), puzzle);
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(read_file(theirs), OLD_ANSWER);
	EXPECT_FALSE(fs::is_symlink(answer));
	expect_valid_pair(puzzle, answer);
}

// A link of the caller's naming that leads to one of the program's own
// descriptors, as /dev/stdout does, is written through and kept: replacing
// such a link would take /dev/stdout from every program on the system.
TEST(Generator, LinkToADescriptorIsWrittenThroughAndKept)
{
	TempDir dir;
	const std::string plain = dir.path + "/plain.ans";
	const std::string puzzle = dir.path + "/p.in";
	const RunResult made = generate({"4", "5", "--seed", "1", "--answer", plain}, program("gridcheck-generator"), puzzle);
	ASSERT_EQ(exit_code(made), 0) << made.err;
	const std::string link = dir.path + "/to-standard-error";
	fs::create_symlink("/proc/self/fd/2", link);
	const std::string err = dir.path + "/err.txt";
	const RunResult run = run_program("/bin/sh",
	                                  {"sh", "-c", "\"$0\" 4 5 --seed 1 --answer \"$1\" >\"$2\" 2>\"$3\"",
	                                   program("gridcheck-generator"), link, puzzle, err},
	                                  "/dev/null");
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_TRUE(fs::is_symlink(link));
	EXPECT_EQ(read_file(err), read_file(plain));
}

// --- Drawings ------------------------------------------------------------------------

Rows rows_of(const std::string &answer)
{
	return split(answer, '\n');
}

std::string text_of(const Rows &rows)
{
	std::string text;
	for (const std::string &row : rows)
		text += row + "\n";
	return text;
}

// The puzzle of an answer, by the tests' own count of its blocks.
std::string puzzle_of(const Rows &answer)
{
	return std::to_string(answer.size()) + " " + std::to_string(answer[0].size()) + "\n" +
	       text_of(expected_digits(answer));
}

std::string pbm_header(const char *magic, const Rows &rows)
{
	return std::string(magic) + "\n" + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) + "\n";
}

std::string as_plain_pbm(const Rows &rows)
{
	std::string image = pbm_header("P1", rows);
	for (const std::string &row : rows) {
		for (char cell : row)
			image += cell == 'X' ? "1 " : "0 ";
		image += "\n";
	}
	return image;
}

// Each row in whole bytes, its first pixel in the highest bit; the bits past
// the row's end, which mean nothing, set where asked.
std::string as_raw_pbm(const Rows &rows, bool padding_set)
{
	std::string image = pbm_header("P4", rows);
	for (const std::string &row : rows)
		for (size_t at = 0; at < row.size(); at += 8) {
			unsigned byte = 0;
			for (size_t bit = 0; bit < 8; ++bit)
				if (at + bit < row.size() ? row[at + bit] == 'X' : padding_set)
					byte |= 0x80u >> bit;
			image += static_cast<char>(byte);
		}
	return image;
}

// Drawn, in every form, the answers of the pinned calls give back their
// puzzles and answers byte for byte, at every shape from 1 x 1 to 600 x 600;
// --unique keeps a drawing of one answer and refuses one of many.
TEST(Generator, DrawingsOfGeneratedAnswers)
{
	const Build cmake_build = {"cmake", program("gridcheck-generator")};
	for (const PinnedCall &call : PINNED_CALLS) {
		const Generated made = generated_by(cmake_build, call.args);
		const Rows rows = rows_of(made.answer);
		const bool unique = std::count(call.args.begin(), call.args.end(), "--unique") > 0;
		const bool ambiguous = std::count(call.args.begin(), call.args.end(), "ambiguous") > 0;
		for (const std::string &drawing :
		     {made.answer, as_plain_pbm(rows), as_raw_pbm(rows, false), as_raw_pbm(rows, true)}) {
			TempDir dir;
			write_file(dir.path + "/d", drawing);
			std::vector<std::string> args = {"--from", dir.path + "/d"};
			if (unique || ambiguous)
				args.push_back("--unique");
			const std::string shown = shown_call(call.args) + " drawn as " + drawing.substr(0, 2);
			if (ambiguous) {
				const RunResult run = generate(args);
				EXPECT_EQ(exit_code(run), 1) << shown;
				expect_one_line_refusal(run, "The drawing " + dir.path + "/d has more than one answer");
				continue;
			}
			const Generated drawn = generated_by(cmake_build, args);
			EXPECT_TRUE(drawn.puzzle == made.puzzle && drawn.answer == made.answer) << shown;
		}
	}
}

const Rows EXAMPLE = {"X..X", ".X..", "..X."};
// Two bytes a row in a raw image, the second holding pixels and bits that mean nothing.
const Rows TWO_BYTES_WIDE = {"X........X", ".X......X."};

struct GoodDrawing {
	const char *name;
	std::string bytes;
	Rows answer;
};

std::vector<GoodDrawing> good_drawings()
{
	using namespace std::string_literals;
	return {
	    {"Rows", "X..X\n.X..\n..X.\n", EXAMPLE},
	    {"RowsCrlfBlanksAndNoLastLineFeed", "X..X\r\n.X..  \t\r\n..X.", EXAMPLE},
	    {"RowsThenWhitespace", "X..X\n.X..\n..X.\n\n \t\n\v\f  ", EXAMPLE},
	    {"OneCell", "X", {"X"}},
	    {"OneBlankCell", ".\n", {"."}},
	    {"Plain", "P1\n4 3\n1001\n0100\n0010\n", EXAMPLE},
	    {"PlainOnOneLine", "P1 4 3 100101000010", EXAMPLE},
	    {"PlainCommentsAndCrlf", "P1 # drawn by hand\r\n#\r\n4 # wide\r\n3\r\n1 0 0 1\r\n0100 # a row\r\n 0 0 1 0\r\n",
	     EXAMPLE},
	    {"PlainCommentInsideANumber", "P1\n4 #three\n3 100101000010\n", EXAMPLE},
	    {"Raw", "P4\n4 3\n\x90\x40\x20"s, EXAMPLE},
	    {"RawPaddingBitsSet", "P4\n4 3\n\x9f\x4f\x2f"s, EXAMPLE},
	    {"RawCommentEndsTheHeader", "P4 #made\n4\t3#then the raster\n\x90\x40\x20"s, EXAMPLE},
	    {"RawCarriageReturnEndsTheHeader", "P4\r4 3\r\x90\x40\x20"s, EXAMPLE},
	    {"RawCommentEndedByCarriageReturn", "P4 #made\r4 3\n\x90\x40\x20"s, EXAMPLE},
	    {"RawThenWhitespace", "P4\n4 3\n\x90\x40\x20\n\n"s, EXAMPLE},
	    {"RawTwoBytesARow", "P4\n10 2\n\x80\x40\x40\x80"s, TWO_BYTES_WIDE},
	    {"RawTwoBytesARowPaddingSet", "P4\n10 2\n\x80\x7f\x40\xbf"s, TWO_BYTES_WIDE},
	    {"Widest", std::string(600, 'X') + "\n", {std::string(600, 'X')}},
	};
}

void PrintTo(const GoodDrawing &drawing, std::ostream *out)
{
	*out << drawing.name;
}

class GoodDrawings : public testing::TestWithParam<GoodDrawing> {};

TEST_P(GoodDrawings, MakeTheirPuzzles)
{
	const GoodDrawing &drawing = GetParam();
	TempDir dir;
	write_file(dir.path + "/d", drawing.bytes);
	const RunResult run = generate({"--from", dir.path + "/d", "--answer", dir.path + "/a"});
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(run.err, "");
	EXPECT_EQ(run.out, puzzle_of(drawing.answer));
	EXPECT_EQ(read_file(dir.path + "/a"), text_of(drawing.answer));
}

std::string good_drawing_name(const testing::TestParamInfo<GoodDrawing> &param)
{
	return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Drawing, GoodDrawings, testing::ValuesIn(good_drawings()), good_drawing_name);

TEST(Drawing, ExamplePuzzle)
{
	const RunResult run = generate({"--from", std::string(GRIDCHECK_EXAMPLES_DIR) + "/answer.txt"});
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(run.out, read_file(std::string(GRIDCHECK_EXAMPLES_DIR) + "/puzzle.txt"));
}

std::string repeated(const std::string &text, int times)
{
	std::string all;
	for (int i = 0; i < times; ++i)
		all += text;
	return all;
}

struct BadDrawing {
	const char *name;
	std::string bytes;
	std::string says;  // the whole line, after "Error: Drawing d "
};

std::vector<BadDrawing> bad_drawings()
{
	using namespace std::string_literals;
	const std::string formats = "where a drawing is rows of X and '.', or a PBM image (P1 or P4)";
	return {
	    {"NotACell", "X..X\n.Xa.\n", "line 2, pos 3: a byte that is neither X nor '.'"},
	    {"SmallX", "x\n", "line 1, pos 1: a byte that is neither X nor '.'"},
	    {"Nul", "X.\0.\n"s, "line 1, pos 3: a byte that is neither X nor '.'"},
	    {"ByteOfUtf8", "X.\xc3\x97\n", "line 1, pos 3: a byte that is neither X nor '.'"},
	    {"BlankAmongCells", "X. X\n", "line 1, pos 3: whitespace where a cell belongs"},
	    {"BlankBeforeCells", "X..X\n .X.\n", "line 2, pos 1: whitespace where a cell belongs"},
	    {"TabAmongCells", "X..X\n.X\t.\n", "line 2, pos 3: whitespace where a cell belongs"},
	    {"RaggedShort", "X..X\n.X.\n..X.\n", "line 2, pos 4: the row ends after 3 cells, where line 1 has 4"},
	    {"RaggedShortWithBlanks", "X..X\n.X.  \n..X.\n", "line 2, pos 4: the row ends after 3 cells, where line 1 has 4"},
	    {"RaggedShortAtTheEnd", "X..X\n.X..\n..X", "line 3, pos 4: the row ends after 3 cells, where line 1 has 4"},
	    {"RaggedLong", "X..X\n.X..X\n", "line 2, pos 5: the row goes on past the 4 cells of line 1"},
	    {"RaggedLongAfterBlank", "X..X\n.X.. X\n", "line 2, pos 6: the row goes on past the 4 cells of line 1"},
	    {"ByteAfterRow", "X..X\n.X.. ;\n", "line 2, pos 6: a byte that is neither X nor '.'"},
	    {"BlankLineAmongRows", "X..X\n\n..X.\n", "line 2, pos 1: a line without cells before the last row"},
	    {"BlankLinesThenARow", "X.\n \n\t\n..\n", "line 2, pos 1: a line without cells before the last row"},
	    {"BlankFirstLine", "\nX..X\n", "line 1, pos 1: a line without cells before the last row"},
	    {"Empty", "", "line 1, pos 1: no row: the drawing is empty"},
	    {"Whitespace", " \n\n\t", "line 1, pos 1: no row: the drawing is empty"},
	    {"TooWide", std::string(601, '.') + "\n", "line 1, pos 601: a row of more than 600 cells"},
	    {"TooTall", repeated("X\n", 601), "line 601, pos 1: more than 600 rows"},
	    {"Png", "\x89PNG\r\n\x1a\n"s, "line 1, pos 1: a PNG image, " + formats},
	    {"Ppm", "P6\n4 3\n255\n", "line 1, pos 1: a PPM image, " + formats},
	    {"Pgm", "P2\n4 3\n", "line 1, pos 1: a PGM image, " + formats},
	    {"Jpeg", "\xff\xd8\xff\xe0"s, "line 1, pos 1: a JPEG image, " + formats},
	    {"OtherP", "P9\n", "line 1, pos 1: a byte that is neither X nor '.'"},
	    {"MagicAlone", "P4", "line 1, pos 3: the file ends in the image's header"},
	    {"MagicRunsOn", "P14 3\n", "line 1, pos 3: expected whitespace after the magic number"},
	    {"NoHeight", "P1\n4", "line 2, pos 2: the file ends in the image's header"},
	    {"NoHeightAfterComment", "P4 4 # no height\n", "line 2, pos 1: the file ends in the image's header"},
	    {"WidthZero", "P1\n0 3\n", "line 2, pos 1: the width must be from 1 to 600 pixels"},
	    {"WidthPast600", "P1\n601 3\n", "line 2, pos 1: the width must be from 1 to 600 pixels"},
	    {"HeightPast600", "P4\n4 0601\n", "line 2, pos 3: the height must be from 1 to 600 pixels"},
	    {"HugeWidth", "P4\n99999999999999999999 1\n", "line 2, pos 1: the width must be from 1 to 600 pixels"},
	    {"SignedWidth", "P1\n-4 3\n", "line 2, pos 1: expected the width, a decimal number"},
	    {"WordForHeight", "P1 4 x\n", "line 1, pos 6: expected the height, a decimal number"},
	    {"PlainBadPixel", "P1\n4 3\n1001\n0120\n", "line 4, pos 3: a byte that is neither 0 nor 1 in the raster"},
	    {"PlainCut", "P1\n4 3\n1001\n0100\n001\n", "line 6, pos 1: the image ends in its row 3 of 3"},
	    {"PlainMore", "P1\n4 3\n1001\n0100\n0010\n1\n", "line 6, pos 1: more than whitespace after the image"},
	    {"RawNoGapAfterHeight", "P4\n4 3x\x90\x40\x20"s, "line 2, pos 4: expected one whitespace after the height"},
	    {"RawCut", "P4\n4 3\n\x90\x40"s, "line 3, pos 3: the image ends in its row 3 of 3"},
	    {"RawCutInARow", "P4\n10 2\n\x80\x40\x40"s, "line 3, pos 4: the image ends in its row 2 of 2"},
	    {"RawCutInTheHeader", "P4\n10 2"s, "line 2, pos 5: the file ends in the image's header"},
	    {"RawSecondImage", "P4\n4 3\n\x90\x40\x20P4\n4 3\n\x90\x40\x20"s,
	     "line 3, pos 4: more than whitespace after the image"},
	};
}

void PrintTo(const BadDrawing &drawing, std::ostream *out)
{
	*out << drawing.name;
}

class BadDrawings : public testing::TestWithParam<BadDrawing> {};

// One line that names the file, the line and the position, status 2 as for
// any bad argument, and nothing written.
TEST_P(BadDrawings, AreNamedWhereTheyGoWrong)
{
	const BadDrawing &drawing = GetParam();
	TempDir dir;
	write_file(dir.path + "/d", drawing.bytes);
	const RunResult run =
	    run_program_in(dir.path, program("gridcheck-generator"), {GENERATOR, "--from", "d", "--answer", "a"});
	EXPECT_EQ(exit_code(run), 2);
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, "Error: Drawing d " + drawing.says + "\n");
	EXPECT_EQ(listing(dir.path), std::vector<std::string>{"d"});
}

std::string bad_drawing_name(const testing::TestParamInfo<BadDrawing> &param)
{
	return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Drawing, BadDrawings, testing::ValuesIn(bad_drawings()), bad_drawing_name);

// A drawing that cannot be read is the system's failure: status 1, with the
// system's reason.
TEST(Drawing, ThatCannotBeRead)
{
	TempDir dir;
	const RunResult folder = generate({"--from", dir.path});
	EXPECT_EQ(exit_code(folder), 1);
	expect_one_line_refusal(folder, "Can't read the drawing " + dir.path + ": Is a directory");
	if (!fs::exists("/proc/self/mem"))
		return;
	const RunResult failing = generate({"--from", "/proc/self/mem"});
	EXPECT_EQ(exit_code(failing), 1);
	expect_one_line_refusal(failing, "Can't read the drawing /proc/self/mem: Input/output error");
}

// Every build reads a drawing as its bytes: on Windows too, a carriage
// return and line feed in a raw image's raster are pixels, and 0x1A, where a
// text-mode read would end the file, is one more byte. Its messages and its
// version are the same, in lines that end as the system's text lines do.
std::string without_carriage_returns(std::string text)
{
	text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
	return text;
}

TEST(Generator, EveryBuildWritesTheSameBytesFromDrawings)
{
	using namespace std::string_literals;
	TempDir dir;
	const std::string raw = dir.path + "/raw.pbm";
	const std::string rows = dir.path + "/rows.txt";
	write_file(raw, "P4\r\n8 3\n\r\n\x1a"s);
	write_file(rows, "X..X\r\n.X..\r\n..X.\r\n\x1a");
	const Build cmake_build = {"cmake", program("gridcheck-generator")};
	const Generated raw_drawn = generated_by(cmake_build, {"--from", raw});
	EXPECT_EQ(raw_drawn.answer, "....XX.X\n....X.X.\n...XX.X.\n");
	const RunResult refused = generate({"--from", rows});
	EXPECT_EQ(refused.err, "Error: Drawing " + rows + " line 4, pos 1: a byte that is neither X nor '.'\n");
	for (const Build &build : single_source_builds()) {
		const Generated drawn = generated_by(build, {"--from", raw});
		EXPECT_TRUE(drawn.puzzle == raw_drawn.puzzle && drawn.answer == raw_drawn.answer) << build.label;
		EXPECT_EQ(without_carriage_returns(run_build(build, {"--from", rows}).err), refused.err) << build.label;
		EXPECT_EQ(without_carriage_returns(run_build(build, {"--version"}).out),
		          "gridcheck-generator " + PROJECT_VERSION + "\n")
		    << build.label;
	}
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
const std::string ONE_TEST_PASSES =
    R"(^4 cases: every case passes, the one that tests a validator judged as its folder says$)";

// The table grows an output column where some case has a .out checked: a
// line of the good package's as it stands then, with no .out to check.
const std::string HEAD_WITH_OUTPUT = R"(^case +size +input +unique +answer +output$)";
std::string with_output(const std::string &line)
{
	return line.substr(0, line.size() - 1) + " +-$";
}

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
	const std::vector<std::string> current_lines = {
	    HEAD_WITH_OUTPUT,
	    R"(^invalid_input/leading-zero +- +invalid +- +- +-$)",
	    R"(^    input: Input file line 1, pos 1: a leading zero$)",
	    R"(^invalid_output/blank +3 x 4 +valid +yes +OK +rejected$)",
	    R"(^    output: Error: Wrong count on line 1, pos 1$)",
	    with_output(SAMPLE_OK),
	    with_output(SECRET_A_OK),
	    with_output(SECRET_B_OK),
	    R"(^5 cases: every case passes, the 2 that test the validators judged as their folders say$)"};
	const std::string refused_answer = "x..X\n.X..\n..X.\n";
	const std::string blank_answer = "....\n....\n....\n";
	return {
	    {"LegacyPackage", with(legacy, {{"data/secret/testdata.yaml", "grading: default\n"}}), "pkg", 0, GOOD_LINES},
	    {"CurrentPackageWithItsRefusedCases", current, "pkg", 0, current_lines},
	    {"DataFolderGiven", legacy, "pkg/data", 0, GOOD_LINES},
	    {"DataFolderGivenWithSlash", current, "pkg/data/", 0, current_lines},
	    // The folders of cases that test the validators, in a legacy
	    // package as in a current one: each must be refused by its validator
	    // after the checks before it pass.
	    {"InvalidInputAccepted", with(legacy, {{"data/invalid_input/fine.in", PUZZLE}}), "pkg", 1,
	     {HEAD, R"(^invalid_input/fine +3 x 4 +valid +yes +-$)",
	      R"(^    input: The validator accepts it, but an input in invalid_input must be refused$)", SAMPLE_OK,
	      SECRET_A_OK, SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
	    {"InvalidAnswerRefused",
	     with(legacy, {{"data/invalid_answer/lower.in", PUZZLE}, {"data/invalid_answer/lower.ans", refused_answer}}),
	     "pkg", 0,
	     {HEAD, R"(^invalid_answer/lower +3 x 4 +valid +yes +rejected$)",
	      R"(^    answer: Error: Invalid character on output file line 1$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      ONE_TEST_PASSES}},
	    {"InvalidAnswerAccepted",
	     with(legacy, {{"data/invalid_answer/right.in", PUZZLE}, {"data/invalid_answer/right.ans", ANSWER}}), "pkg",
	     1,
	     {HEAD, R"(^invalid_answer/right +3 x 4 +valid +yes +OK$)",
	      R"(^    answer: The checker accepts it, but an answer in invalid_answer must be refused$)", SAMPLE_OK,
	      SECRET_A_OK, SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
	    {"InvalidAnswerOfAnInvalidInput",
	     with(legacy, {{"data/invalid_answer/zero.in", "03 4\n2221\n2332\n1221\n"},
	                   {"data/invalid_answer/zero.ans", refused_answer}}),
	     "pkg", 1,
	     {HEAD, R"(^invalid_answer/zero +3 x 4 +invalid +- +rejected$)",
	      R"(^    input: Input file line 1, pos 1: a leading zero$)",
	      R"(^    answer: Error: Invalid character on output file line 1$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
	    {"InvalidAnswerWithoutItsAnswer", with(legacy, {{"data/invalid_answer/gone.in", PUZZLE}}), "pkg", 1,
	     {HEAD, R"(^invalid_answer/gone +3 x 4 +valid +yes +missing$)",
	      R"(^    answer: No answer file .*/pkg/data/invalid_answer/gone.ans$)", SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
	    {"InvalidOutputAccepted",
	     with(legacy, {{"data/invalid_output/same.in", PUZZLE},
	                   {"data/invalid_output/same.ans", ANSWER},
	                   {"data/invalid_output/same.out", ANSWER}}),
	     "pkg", 1,
	     {HEAD_WITH_OUTPUT, R"(^invalid_output/same +3 x 4 +valid +yes +OK +OK$)",
	      R"(^    output: The checker accepts it, but an output in invalid_output must be refused$)",
	      with_output(SAMPLE_OK), with_output(SECRET_A_OK), with_output(SECRET_B_OK), FOUR_CASES_ONE_FAULT}},
	    {"InvalidOutputWithoutItsOutput",
	     with(legacy, {{"data/invalid_output/gone.in", PUZZLE}, {"data/invalid_output/gone.ans", ANSWER}}), "pkg", 1,
	     {HEAD_WITH_OUTPUT, R"(^invalid_output/gone +3 x 4 +valid +yes +OK +missing$)",
	      R"(^    output: No output file .*/pkg/data/invalid_output/gone.out$)", with_output(SAMPLE_OK),
	      with_output(SECRET_A_OK), with_output(SECRET_B_OK), FOUR_CASES_ONE_FAULT}},
	    {"InvalidOutputOfAWrongAnswer",
	     with(legacy, {{"data/invalid_output/both.in", PUZZLE},
	                   {"data/invalid_output/both.ans", blank_answer},
	                   {"data/invalid_output/both.out", blank_answer}}),
	     "pkg", 1,
	     {HEAD_WITH_OUTPUT, R"(^invalid_output/both +3 x 4 +valid +yes +rejected +rejected$)",
	      R"(^    answer: Error: Wrong count on line 1, pos 1$)",
	      R"(^    output: Error: Wrong count on line 1, pos 1$)",
	      with_output(SAMPLE_OK), with_output(SECRET_A_OK), with_output(SECRET_B_OK), FOUR_CASES_ONE_FAULT}},
	    {"ValidOutputAccepted",
	     with(legacy, {{"data/valid_output/same.in", PUZZLE},
	                   {"data/valid_output/same.ans", ANSWER},
	                   {"data/valid_output/same.out", ANSWER}}),
	     "pkg", 0,
	     {HEAD_WITH_OUTPUT, with_output(SAMPLE_OK), with_output(SECRET_A_OK), with_output(SECRET_B_OK),
	      R"(^valid_output/same +3 x 4 +valid +yes +OK +OK$)", ONE_TEST_PASSES}},
	    {"ValidOutputRejected",
	     with(legacy, {{"data/valid_output/blank.in", PUZZLE},
	                   {"data/valid_output/blank.ans", ANSWER},
	                   {"data/valid_output/blank.out", blank_answer}}),
	     "pkg", 1,
	     {HEAD_WITH_OUTPUT, with_output(SAMPLE_OK), with_output(SECRET_A_OK), with_output(SECRET_B_OK),
	      R"(^valid_output/blank +3 x 4 +valid +yes +OK +rejected$)",
	      R"(^    output: Error: Wrong count on line 1, pos 1$)", FOUR_CASES_ONE_FAULT}},
	    // An answer with no input beside it, in any folder, is a case of its
	    // own; one beside an input that cannot be read is that input's.
	    {"StrayAnswer", with(legacy, {{"data/secret/lost.ans", ANSWER}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, SECRET_A_OK, SECRET_B_OK, R"(^secret/lost +- +missing +- +unchecked$)",
	      R"(^    input: No input file .*/pkg/data/secret/lost.in for the answer file beside it$)",
	      FOUR_CASES_ONE_FAULT}},
	    {"StrayAnswerAmongRefusedInputs", with(legacy, {{"data/invalid_input/lost.ans", ANSWER}}), "pkg", 1,
	     {HEAD, R"(^invalid_input/lost +- +missing +- +-$)",
	      R"(^    input: No input file .*/pkg/data/invalid_input/lost.in for the answer file beside it$)", SAMPLE_OK,
	      SECRET_A_OK, SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
	    {"AnswerBesideAFolderNamedAsAnInput",
	     with(legacy, {{"data/secret/odd.in/", ""}, {"data/secret/odd.ans", ANSWER}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, SECRET_A_OK, SECRET_B_OK, R"(^secret/odd +- +missing +- +unchecked$)",
	      R"(^    input: No input file .*/pkg/data/secret/odd.in for the answer file beside it$)",
	      FOUR_CASES_ONE_FAULT}},
	    {"AnswerBesideABrokenLink", with(legacy, {{"data/sample/2.in", "->nowhere.in"}, {"data/sample/2.ans", ANSWER}}),
	     "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^sample/2 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/2.in: No such file or directory$)", SECRET_A_OK, SECRET_B_OK,
	      FOUR_CASES_ONE_FAULT}},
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
	    {"AnswerIsALinkToAPipe", with(legacy, {{"data/secret/pipe", PIPE}, {"data/secret/a.ans", "->pipe"}}), "pkg", 1,
	     {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	      R"(^    answer: Can't read .*/data/secret/a.ans: not a plain file$)", SECRET_B_OK, ONE_FAULT}},
	    {"InputIsALinkLoop", with(legacy, {{"data/sample/0.in", "->0.in"}}), "pkg", 1,
	     {HEAD, R"(^sample/0 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/0.in: Too many levels of symbolic links$)", SAMPLE_OK, SECRET_A_OK,
	      SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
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
	    // The system's own reason, whatever it is: this file cannot be read
	    // by anyone, and only the superuser may open it.
	    {"InputThatFailsToReadForAnotherReason", with(legacy, {{"data/sample/0.in", "->/proc/self/clear_refs"}}),
	     "pkg", 1,
	     {HEAD, R"(^sample/0 +- +unreadable +- +unchecked$)",
	      R"(^    input: Can't read .*/data/sample/0.in: (Invalid argument|Permission denied)$)", SAMPLE_OK,
	      SECRET_A_OK, SECRET_B_OK, FOUR_CASES_ONE_FAULT}},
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
	    {"NoSuchFolder", {}, "missing", 2, {}, "/missing is no folder: No such file or directory"},
	    {"FileForAFolder", {{"notes.txt", "nothing here\n"}}, "pkg/notes.txt", 2, {},
	     "/pkg/notes.txt is no folder: Not a directory"},
	    {"NoCases", {{"data/sample/", ""}, {"data/secret/notes.txt", "no cases\n"}}, "pkg/", 2, {},
	     "No cases in "},
	    {"NoCasesAnywhere", {{"data/secret/", ""}, {"data/invalid_input/notes.txt", "no cases\n"}}, "pkg", 2, {},
	     "no .in or .ans file below any of its folders of cases"},
	};
}

// The data check, held to a time that no check of these small packages
// comes near, so that one that waits for ever fails instead of stalling the
// tests.
const std::string TIMEOUT = "/usr/bin/timeout";

RunResult run_data_check(const std::vector<std::string> &args, const std::vector<std::string> *env = nullptr,
                         const std::string &stdout_path = "")
{
	std::vector<std::string> argv{"gridcheck-data-check"};
	if (fs::exists(TIMEOUT))
		argv = {"timeout", "10", program("gridcheck-data-check")};
	argv.insert(argv.end(), args.begin(), args.end());
	return run_program(fs::exists(TIMEOUT) ? TIMEOUT : program("gridcheck-data-check"), argv, "/dev/null", env,
	                   stdout_path);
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
	const RunResult run = run_data_check({dir});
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
	const RunResult paged = run_data_check({dir, "--html", page});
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
	    {pkg, "--html", ""}, {pkg, "--html", "a.html", "--html", "b.html"}, {pkg, "--html="},
	    {pkg, "--htmlx", "a.html"}, {pkg, "--html=a.html", "--html", "b.html"}, {pkg, "--Help"}};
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

// In a case that tests a validator, the fault is a file that its validator
// accepts: the page marks that file, in its row and in the index, and not
// the file that was refused as it should be; the .out has a column of its
// own, as on the terminal.
TEST(DataCheck, PageMarksTheFaultsOfCasesThatTestAValidator)
{
	TempDir root;
	lay_out(root.path + "/pkg", with(good_package(LEGACY_YAML), {{"data/invalid_input/refused.in", "2 03\n121\n121\n"},
	                                                             {"data/invalid_input/taken.in", PUZZLE},
	                                                             {"data/invalid_output/refused.in", PUZZLE},
	                                                             {"data/invalid_output/refused.ans", ANSWER},
	                                                             {"data/invalid_output/refused.out", "X...\n.X..\n..X.\n"},
	                                                             {"data/invalid_output/taken.in", PUZZLE},
	                                                             {"data/invalid_output/taken.ans", ANSWER},
	                                                             {"data/invalid_output/taken.out", ANSWER}}));
	const std::string page = root.path + "/data.html";
	const RunResult run =
	    run_program(program("gridcheck-data-check"), {"gridcheck-data-check", root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 1) << run.err;
	const std::string html = read_file(page);
	EXPECT_NE(html.find("<th>answer</th><th>output</th><th>picture</th>"), std::string::npos) << html.substr(0, 3000);
	const size_t index_start = html.find("<ul id=\"faults\">");
	ASSERT_NE(index_start, std::string::npos);
	const std::string index = html.substr(index_start, html.find("</ul>", index_start) - index_start);
	EXPECT_NE(index.find(">invalid_input/taken</a>: input valid</li>"), std::string::npos) << index;
	EXPECT_NE(index.find(">invalid_output/taken</a>: output OK</li>"), std::string::npos) << index;
	EXPECT_EQ(index.find("refused"), std::string::npos) << index;
	const std::pair<std::string, std::vector<std::string>> rows[] = {
	    {"invalid_input/refused", {"data-fault=\"no\"", "<td class=\"input\">"}},
	    {"invalid_input/taken", {"data-fault=\"yes\"", "<td class=\"input fault\">"}},
	    {"invalid_output/refused", {"data-fault=\"no\"", "<td class=\"answer\">", "<td class=\"output\">"}},
	    {"invalid_output/taken", {"data-fault=\"yes\"", "<td class=\"answer\">", "<td class=\"output fault\">"}},
	};
	for (const auto &[name, marks] : rows) {
		const size_t name_cell = html.find("<td class=\"name\">" + name + "</td>");
		ASSERT_NE(name_cell, std::string::npos) << name;
		const size_t start = html.rfind("<tr ", name_cell);
		const std::string row = html.substr(start, html.find("</tr>", name_cell) - start);
		for (const std::string &mark : marks)
			EXPECT_NE(row.find(mark), std::string::npos) << name << " has no " << mark << " in " << row;
	}
}

// Each case's picture on the page is titled by its own verdict line, as the
// visualizer titles it, and leaves nothing where temporary files go.
TEST(DataCheck, PicturesTitledByTheirVerdicts)
{
	TempDir root;
	TempDir temporary;
	lay_out(root.path + "/pkg", with(good_package(LEGACY_YAML), {{"data/secret/group1/b.ans", "X..X\n.X..\n....\n"},
	                                                             {"data/invalid_output/o.in", PUZZLE},
	                                                             {"data/invalid_output/o.ans", ANSWER},
	                                                             {"data/invalid_output/o.out", "X...\n.X..\n..X.\n"},
	                                                             {"data/invalid_output/u.in", PUZZLE},
	                                                             {"data/invalid_output/u.ans", ANSWER},
	                                                             {"data/invalid_output/u.out", "->/proc/self/mem"}}));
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
	// A case of invalid_output is drawn with its .out, the file that the
	// checker read last, and not at all where that could not be read.
	const std::vector<std::string> expected = {
	    "Error: Wrong count on line 1, pos 3", "3 \u00d7 4 puzzle with its answer",
	    "2 \u00d7 3 puzzle with its answer", "Error: Wrong count on line 2, pos 2"};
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

// The characters of UTF-8 text, each byte that starts one or stands alone.
size_t characters_of(const std::string &text)
{
	return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
		return (static_cast<unsigned char>(ch) & 0xc0) != 0x80;
	}));
}

// A name of more bytes than any other, and fewer characters than some.
#define NAME_IN_KANJI "\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d\xe5\x90\x8d"

// A file's name is outside text: the table shows a control byte or
// character, or a byte that is not UTF-8, as '?', as the page does, and
// lines its columns up in characters, the names' as wide as the widest;
// the page escapes its markup.
TEST(DataCheck, NamesAreShownSafely)
{
	TempDir root;
	Files files;
	for (const char *name : {"a&b <c>", "line\nbreak", "\xc3\xa9t\xc3\xa9-" NAME_IN_KANJI, "\xff", "c1\xc2\x9b",
	                         "esc\x1b[2J", "del\x7f"}) {
		files[std::string("data/sample/") + name + ".in"] = PUZZLE;
		files[std::string("data/sample/") + name + ".ans"] = ANSWER;
	}
	lay_out(root.path + "/pkg", files);
	const std::string page = root.path + "/data.html";
	const RunResult run = run_data_check({root.path + "/pkg", "--html", page});
	EXPECT_EQ(exit_code(run), 0) << run.out;
	const std::string valid = R"( +3 x 4 +valid +yes +OK$)";
	expect_lines(run.out, {HEAD, "^sample/a&b <c>" + valid, R"(^sample/c1\?)" + valid, R"(^sample/del\?)" + valid,
	                       R"(^sample/esc\?\[2J)" + valid, R"(^sample/line\?break)" + valid,
	                       "^sample/\xc3\xa9t\xc3\xa9-" NAME_IN_KANJI + valid, R"(^sample/\?)" + valid,
	                       R"(^7 cases: every input valid, every answer accepted$)"});
	const std::string head = split(run.out, '\n')[0];
	size_t widest = 0;
	for (const std::string &line : split(run.out, '\n')) {
		if (line.rfind("sample/", 0) == 0)
			widest = std::max(widest, characters_of(line.substr(0, line.find("  "))));
	}
	EXPECT_EQ(head.find("size"), widest + 2) << run.out;
	for (const std::string &line : split(run.out, '\n')) {
		EXPECT_EQ(std::count_if(line.begin(), line.end(),
		                        [](char ch) {
			                        const unsigned char byte = static_cast<unsigned char>(ch);
			                        return byte < ' ' || byte == 0x7f || byte == 0xff || byte == 0x9b;
		                        }),
		          0)
		    << line;
		if (line.rfind("sample/", 0) == 0) {
			EXPECT_EQ(characters_of(line.substr(0, line.find("3 x 4"))), head.find("size")) << line;
		}
	}
	const std::string html = read_file(page);
	EXPECT_NE(html.find("<td class=\"name\">sample/a&amp;b &lt;c&gt;</td>"), std::string::npos);
	EXPECT_NE(html.find("<td class=\"name\">sample/line?break</td>"), std::string::npos);
	EXPECT_NE(html.find("<td class=\"name\">sample/?</td>"), std::string::npos);
	EXPECT_NE(html.find("<td class=\"name\">sample/\xc3\xa9t\xc3\xa9-" NAME_IN_KANJI "</td>"), std::string::npos);
	EXPECT_EQ(html.find("<c>"), std::string::npos);
}

// A path in a message is masked as the verdict line masks it, and the
// message gives the system's reason.
TEST(DataCheck, PathsInMessagesAreMasked)
{
	TempDir root;
	const std::string folder = root.path + "/p\x1b[2Jkg";
	lay_out(folder, with(good_package(LEGACY_YAML), {{"data/secret/a.ans", "->nowhere.ans"}}));
	const RunResult run = run_data_check({folder});
	EXPECT_EQ(exit_code(run), 1) << run.err;
	expect_lines(run.out, {HEAD, SAMPLE_OK, R"(^secret/a +2 x 3 +valid +no +unreadable$)",
	                       R"(^    answer: Can't read .*/p\?\[2Jkg/data/secret/a.ans: No such file or directory$)",
	                       SECRET_B_OK, ONE_FAULT});
	const RunResult missing = run_data_check({root.path + "/no\x1b" "folder"});
	EXPECT_EQ(exit_code(missing), 2);
	EXPECT_EQ(missing.err, "Error: " + root.path + "/no?folder is no folder: No such file or directory\n");
}

// A case's file that is put in a pipe's place as it is opened, after the
// walk through the folders saw a plain file there, is refused, and the check
// goes on to its end.
TEST(DataCheck, FileSwappedForAPipeAsItIsOpened)
{
	TempDir root;
	const std::string secret = root.path + "/pkg/data/secret";
	lay_out(root.path + "/pkg", with(good_package(LEGACY_YAML), {{"data/secret/swapped-for-a-pipe.in", PUZZLE},
	                                                             {"data/secret/swapped-for-a-pipe.ans", ANSWER}}));
	const std::vector<std::string> env = {"PATH=/usr/bin:/bin",
	                                      std::string("LD_PRELOAD=") + GRIDCHECK_SWAP_BEFORE_OPEN};
	const RunResult run = run_data_check({root.path + "/pkg"}, &env);
	EXPECT_EQ(exit_code(run), 1) << run.err;
	expect_lines(run.out, {HEAD, SAMPLE_OK, SECRET_A_OK, SECRET_B_OK,
	                       R"(^secret/swapped-for-a-pipe +- +unreadable +- +unchecked$)",
	                       R"(^    input: Can't read .*/secret/swapped-for-a-pipe.in: not a plain file$)",
	                       FOUR_CASES_ONE_FAULT});
	EXPECT_TRUE(fs::is_fifo(secret + "/swapped-for-a-pipe.in")) << "the file was not swapped: the test tried nothing";
}

// --help and --version answer on standard output, whatever else is given,
// and a lost answer is said by the status.
TEST(DataCheck, HelpAndVersion)
{
	for (const std::vector<std::string> &call : std::vector<std::vector<std::string>>{{"--help"}, {"pkg", "--help"}}) {
		const RunResult help = run_data_check(call);
		EXPECT_EQ(exit_code(help), 0);
		EXPECT_EQ(help.err, "");
		EXPECT_EQ(help.out.rfind("Usage: gridcheck-data-check DIR [--html FILE]\n", 0), 0u) << help.out;
		for (const char *option : {"--html FILE", "--html=FILE", "--help", "--version"})
			EXPECT_NE(help.out.find(option), std::string::npos) << option;
	}
	const RunResult version = run_data_check({"--version"});
	EXPECT_EQ(exit_code(version), 0);
	EXPECT_EQ(version.err, "");
	EXPECT_TRUE(std::regex_match(version.out, std::regex("gridcheck-data-check [0-9]+\\.[0-9]+\\.[0-9]+\n")))
	    << version.out;
	if (fs::exists("/dev/full")) {
		EXPECT_EQ(exit_code(run_data_check({"--help"}, nullptr, "/dev/full")), 1);
	}
}

// The page may be named as --html=FILE too.
TEST(DataCheck, PageNamedWithAnEqualsSign)
{
	TempDir root;
	lay_out(root.path + "/pkg", good_package(LEGACY_YAML));
	const std::string page = root.path + "/data.html";
	const RunResult run = run_data_check({"--html=" + page, root.path + "/pkg"});
	EXPECT_EQ(exit_code(run), 0) << run.err;
	expect_lines(run.out, GOOD_LINES);
	EXPECT_EQ(read_file(page).rfind("<!DOCTYPE html>", 0), 0u);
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
