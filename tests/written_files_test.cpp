// The files that the judges' programs write, end to end: the Kattis
// validator's judgemessage.txt and judgeerror.txt, the visualizers' pictures
// and testlib's report, each there whole or not at all. Two runs that share a
// folder never mix their files; a link at a file's name is replaced, and what
// it leads to is left alone; a write that a file-size limit, a full disk or a
// signal stops leaves the old file as it was and no temporary beside it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "front_variants.h"
#include "harness.h"
#include "picture_reader.h"

namespace fs = std::filesystem;
using namespace front_variants;

namespace {

const std::string PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string ANSWER = "X..X\n.X..\n..X.\n";
const std::string WRONG_ANSWER = "X..X\n.X..\n....\n";
const std::string OLD_CONTENT = "the file as it was before the run\n";

// One file that a program writes, the program's call that writes it into a
// folder, and the status of a run that writes it.
enum class Written { judge_message, judge_error, judge_image, testcase_image, testlib_report };

struct Writer {
	const char *label;
	Written written;
	Front front;
	const char *name;  // the file's name in its folder
	int status;         // where the file was written
	int unwritten;      // where it could not be
};

const Writer WRITERS[] = {
	{"judge_message", Written::judge_message, Front::kattis, "judgemessage.txt", 42, 1},
	// The judge's own failure is said in judgeerror.txt too: standard input a folder.
	{"judge_error", Written::judge_error, Front::kattis, "judgeerror.txt", 1, 1},
	{"judge_image", Written::judge_image, Front::visualizer, "judgeimage.svg", 0, 1},
	{"testcase_image", Written::testcase_image, Front::input_visualizer, "testcase.svg", 0, 1},
	{"testlib_report", Written::testlib_report, Front::testlib, "report", 0, 3},
};

// The files of one case: the puzzle and the answers beside a folder of its
// own, where the program writes.
struct Scene {
	TempDir dir;
	std::string puzzle = dir.path + "/puzzle";
	std::string answer = dir.path + "/answer";
	std::string wrong = dir.path + "/wrong";
	std::string folder = dir.path + "/out";

	Scene()
	{
		write_file(puzzle, PUZZLE);
		write_file(answer, ANSWER);
		write_file(wrong, WRONG_ANSWER);
		fs::create_directory(folder);
	}
};

// The call of the program that writes the file into folder, the team's output answer.
struct Call {
	std::vector<std::string> args;
	std::string stdin_path;
	std::string cwd;
};

Call call_of(const Writer &writer, const Scene &scene, const std::string &folder, const std::string &answer)
{
	switch (writer.written) {
	case Written::judge_message:
	case Written::judge_image:
		return {{scene.puzzle, scene.answer, folder}, answer, ""};
	case Written::judge_error:
		return {{scene.puzzle, scene.answer, folder}, scene.dir.path, ""};
	case Written::testcase_image:
		return {{scene.puzzle, answer}, "/dev/null", folder};
	case Written::testlib_report:
		break;
	}
	return {{scene.puzzle, answer, scene.answer, folder + "/" + writer.name, "-appes"}, "/dev/null", ""};
}

using WriterCase = RowOnVariant<Writer>;

std::vector<WriterCase> writer_table()
{
	std::vector<WriterCase> cases;
	for (const Writer &writer : WRITERS)
		for (const Variant &variant : variants_of(writer.front))
			if (variant.wine.empty())
				cases.push_back({&writer, variant});
	return cases;
}

std::string case_name(const testing::TestParamInfo<WriterCase> &param_info)
{
	return std::string(param_info.param.row->label) + "_" + short_name(param_info.param.variant);
}

RunResult run_writer(const WriterCase &c, const Scene &scene, const std::string &answer,
                     const std::vector<std::string> &wrapper = {})
{
	const Call call = call_of(*c.row, scene, scene.folder, answer);
	return run_variant(c.variant, call.args, call.stdin_path, call.cwd, wrapper);
}

// What a finished file holds: the verdict line, the report, or a picture
// that a viewer can read.
void expect_whole(const Writer &writer, const std::string &path)
{
	const std::string text = read_all(path);
	switch (writer.written) {
	case Written::judge_message:
		EXPECT_EQ(text, "OK\n");
		break;
	case Written::judge_error:
		EXPECT_EQ(text.rfind("Error: Can't read standard input: ", 0), 0u) << text;
		break;
	case Written::judge_image:
	case Written::testcase_image:
		EXPECT_NO_THROW(read_picture(text)) << path;
		break;
	case Written::testlib_report:
		EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"accepted\">"
		                "every digit is satisfied</result>\n");
		break;
	}
}

class WrittenFile : public testing::TestWithParam<WriterCase> {};

// A link at the file's name, whether what it leads to is there or not, is
// replaced by the file itself; what it leads to is left as it was, or not
// made. So is a link at the name that a fixed temporary would have had.
TEST_P(WrittenFile, ReplacesALinkAndLeavesItsTarget)
{
	const Writer &writer = *GetParam().row;
	for (const bool dangling : {false, true}) {
		SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to a file");
		Scene scene;
		const std::string target = scene.dir.path + "/target";
		const std::string temporary_target = scene.dir.path + "/temporary-target";
		if (!dangling) {
			write_file(target, OLD_CONTENT);
			write_file(temporary_target, OLD_CONTENT);
		}
		const std::string path = scene.folder + "/" + writer.name;
		fs::create_symlink(target, path);
		fs::create_symlink(temporary_target, scene.folder + "/." + writer.name + ".part");
		const RunResult run = run_writer(GetParam(), scene, scene.answer);
		EXPECT_EQ(exit_code(run), writer.status) << run.err;
		EXPECT_FALSE(fs::is_symlink(path));
		EXPECT_TRUE(fs::is_regular_file(path));
		expect_whole(writer, path);
		for (const std::string &left : {target, temporary_target}) {
			if (dangling) {
				EXPECT_FALSE(fs::exists(left)) << left << " was made through the link";
			} else {
				EXPECT_EQ(read_all(left), OLD_CONTENT) << left << " was written through the link";
			}
		}
	}
}

// The program that a kit's run script starts, which the script's own
// commands, whose writes come first, must not stand in for.
Variant without_script(Variant variant)
{
	const std::string script = "/run";
	const std::string &program = variant.program;
	if (program.size() > script.size() && program.compare(program.size() - script.size(), script.size(), script) == 0)
		variant.program = program.substr(0, program.size() - script.size()) + "/" + program_name(variant.front);
	return variant;
}

// How a write is stopped before the file is whole.
enum class Stop { size_limit, full_disk, no_space, signal };

struct StopCase {
	const char *name;
	Stop stop;
	int signal;               // the signal that ends the run, or 0
	const char *signal_name;  // as strace names it
};

const StopCase STOPS[] = {
	{"file_size_limit", Stop::size_limit, 0, ""},
	{"full_disk", Stop::full_disk, 0, ""},
	{"no_space_at_the_write", Stop::no_space, 0, ""},
	{"interrupted", Stop::signal, SIGINT, "SIGINT"},
	{"terminated", Stop::signal, SIGTERM, "SIGTERM"},
	{"hung_up", Stop::signal, SIGHUP, "SIGHUP"},
};

// A program started with a signal ignored, as nohup starts it with hangups
// ignored, is not ended by that signal mid-write: the file is written whole.
TEST_P(WrittenFile, IgnoredSignalDoesNotStopTheWrite)
{
	if (on_path("strace").empty())
		GTEST_SKIP() << "strace is not installed: no signal can be sent at the system call";
	const Writer &writer = *GetParam().row;
	for (const StopCase &stop : STOPS) {
		if (stop.stop != Stop::signal)
			continue;
		SCOPED_TRACE(stop.name);
		Scene scene;
		const std::string path = scene.folder + "/" + writer.name;
		write_file(path, OLD_CONTENT);
		std::vector<std::string> wrapper = {"/bin/sh", "-c",
		                                    std::string("trap '' ") + (stop.signal_name + 3) + " && exec \"$@\"", "sh"};
		for (const std::string &word :
		     under_strace({"-e", std::string("inject=write:signal=") + stop.signal_name + ":when=1"}))
			wrapper.push_back(word);
		const Call call = call_of(writer, scene, scene.folder, scene.answer);
		const RunResult run =
		    run_variant(without_script(GetParam().variant), call.args, call.stdin_path, call.cwd, wrapper);
		EXPECT_EQ(exit_code(run), writer.status) << run.err;
		expect_whole(writer, path);
		for (const std::string &name : listing(scene.folder))
			EXPECT_NE(name[0], '.') << name << ": a temporary left behind";
	}
}

// The run in a private mount of a small file system that is full: the old
// file is put there first, and the folder's listing and the file's content
// are copied out before the file system goes with the run. A status of
// NOT_MOUNTED says that no file system could be mounted.
constexpr int NOT_MOUNTED = 125;

RunResult run_on_full_disk(const WriterCase &c, const Scene &scene, const std::string &copied)
{
	const Call call = call_of(*c.row, scene, scene.folder, scene.answer);
	const std::string not_mounted = " || exit " + std::to_string(NOT_MOUNTED) + "; ";
	const std::string script =
	    "folder=$1 name=$2 copied=$3; shift 3; "
	    "mount -t tmpfs -o size=64k tmpfs \"$folder\"" + not_mounted +
	    "printf %s \"$OLD\" >\"$folder/$name\"" + not_mounted +
	    "cat /dev/zero >\"$folder/filler\" 2>/dev/null; "
	    "if [ -n \"$CWD\" ]; then cd \"$CWD\"" + not_mounted + "fi; "
	    "\"$@\" <\"$STDIN\"; status=$?; rm \"$folder/filler\"; "
	    "ls -A \"$folder\" >\"$copied.list\"; cat \"$folder/$name\" >\"$copied\"; exit $status";
	std::vector<std::string> argv = {on_path("unshare"), "--mount", "--propagation", "private", "/bin/sh", "-c",
	                                 script, "sh", scene.folder, c.row->name, copied, c.variant.program};
	argv.insert(argv.end(), call.args.begin(), call.args.end());
	const std::vector<std::string> env = {"OLD=" + OLD_CONTENT, "STDIN=" + call.stdin_path, "CWD=" + call.cwd,
	                                      "PATH=/usr/bin:/bin"};
	return run_program(argv[0], argv, "/dev/null", &env);
}

TEST_P(WrittenFile, StoppedWriteLeavesTheOldFileAndNoTemporary)
{
	const Writer &writer = *GetParam().row;
	for (const StopCase &stop : STOPS) {
		SCOPED_TRACE(stop.name);
		Scene scene;
		const std::string path = scene.folder + "/" + writer.name;
		RunResult run;
		std::string content_after;
		std::string listing_after;
		if (stop.stop == Stop::full_disk) {
			if (on_path("unshare").empty() || geteuid() != 0) {
				std::cout << "full disk not tried: it takes root and unshare to mount a file system of the test's own\n";
				continue;
			}
			const std::string copied = scene.dir.path + "/copied";
			run = run_on_full_disk(GetParam(), scene, copied);
			if (exit_code(run) == NOT_MOUNTED) {
				std::cout << "full disk not tried: no file system can be mounted here: " << run.err << "\n";
				continue;
			}
			content_after = read_all(copied);
			listing_after = read_all(copied + ".list");
		} else {
			write_file(path, OLD_CONTENT);
			std::vector<std::string> wrapper;
			if (stop.stop == Stop::size_limit) {
				// No byte may be written to any file: the first write to the temporary fails.
				wrapper = {"/bin/sh", "-c", "ulimit -f 0 && exec \"$@\"", "sh"};
			} else {
				if (on_path("strace").empty())
					GTEST_SKIP() << "strace is not installed: no write can be stopped at the system call";
				// The first write of the run is the file's, to its temporary.
				const std::string inject =
				    stop.stop == Stop::no_space ? "error=ENOSPC" : std::string("signal=") + stop.signal_name;
				wrapper = under_strace({"-e", "inject=write:" + inject + ":when=1"});
			}
			const Call call = call_of(writer, scene, scene.folder, scene.answer);
			run = run_variant(without_script(GetParam().variant), call.args, call.stdin_path, call.cwd, wrapper);
			content_after = read_all(path);
			for (const std::string &name : listing(scene.folder))
				listing_after += name + "\n";
		}
		if (stop.stop != Stop::signal) {
			EXPECT_EQ(exit_code(run), writer.unwritten) << run.err;
		} else {
			// strace ends as its tracee did: by the signal, or with the status that tells it.
			const bool by_signal = WIFSIGNALED(run.wait_status) && WTERMSIG(run.wait_status) == stop.signal;
			EXPECT_TRUE(by_signal || exit_code(run) == 128 + stop.signal) << run.wait_status << " " << run.err;
		}
		EXPECT_EQ(content_after, OLD_CONTENT);
		EXPECT_EQ(listing_after, std::string(writer.name) + "\n") << "a temporary left behind";
	}
}

INSTANTIATE_TEST_SUITE_P(Front, WrittenFile, testing::ValuesIn(writer_table()), case_name);

// Two output visualizers at once in one feedback folder, two hundred times:
// each run succeeds, and the picture left is always one of the two whole, as
// each run alone makes it.
class SharedFolder : public testing::TestWithParam<Variant> {};

constexpr int RACE_ROUNDS = 200;

TEST_P(SharedFolder, TwoVisualizersNeverMixTheirPictures)
{
	Scene scene;
	const Variant &v = GetParam();
	const std::string picture = scene.folder + "/judgeimage.svg";
	std::vector<std::string> alone;
	for (const std::string &answer : {scene.answer, scene.wrong}) {
		const RunResult run = run_variant(v, {scene.puzzle, scene.answer, scene.folder}, answer);
		ASSERT_EQ(exit_code(run), 0) << run.err;
		alone.push_back(read_all(picture));
	}
	ASSERT_NE(alone[0], alone[1]);
	for (int round = 0; round < RACE_ROUNDS; ++round) {
		auto first = std::async(std::launch::async, [&] {
			return run_variant(v, {scene.puzzle, scene.answer, scene.folder}, scene.answer);
		});
		auto second = std::async(std::launch::async, [&] {
			return run_variant(v, {scene.puzzle, scene.answer, scene.folder}, scene.wrong);
		});
		const RunResult runs[] = {first.get(), second.get()};
		for (const RunResult &run : runs)
			ASSERT_EQ(exit_code(run), 0) << "round " << round << ": " << run.err;
		const std::string left = read_all(picture);
		ASSERT_TRUE(left == alone[0] || left == alone[1]) << "round " << round << ": a picture of neither run";
		ASSERT_NO_THROW(read_picture(left)) << "round " << round;
		ASSERT_EQ(listing(scene.folder), std::vector<std::string>{"judgeimage.svg"}) << "round " << round;
	}
}

std::vector<Variant> output_visualizers()
{
	std::vector<Variant> native;
	for (const Variant &variant : variants_of(Front::visualizer))
		if (variant.wine.empty())
			native.push_back(variant);
	return native;
}

INSTANTIATE_TEST_SUITE_P(Front, SharedFolder, testing::ValuesIn(output_visualizers()),
                         [](const testing::TestParamInfo<Variant> &param_info) { return short_name(param_info.param); });

// A judge host on Windows runs the output visualizer after each verdict in
// the same feedback folder: the picture of the latest run replaces the one
// before it.
TEST(WindowsVisualizer, ReplacesThePictureBeforeIt)
{
	std::vector<Variant> windows;
	for (const Variant &variant : variants_of(Front::visualizer))
		if (!variant.wine.empty())
			windows.push_back(variant);
	if (windows.empty())
		GTEST_SKIP() << "no MinGW-w64 build under wine";
	for (const Variant &v : windows) {
		Scene scene;
		const std::string picture = scene.folder + "/judgeimage.svg";
		const char *const titles[] = {"OK", "Error: Wrong count on line 2, pos 2", "OK"};
		const std::string answers[] = {scene.answer, scene.wrong, scene.answer};
		for (int i = 0; i < 3; ++i) {
			SCOPED_TRACE(i);
			const RunResult run = run_variant(v, {scene.puzzle, scene.answer, scene.folder}, answers[i]);
			ASSERT_EQ(exit_code(run), 0) << run.err;
			EXPECT_EQ(read_picture(read_all(picture)).title, titles[i]);
			EXPECT_EQ(listing(scene.folder), std::vector<std::string>{"judgeimage.svg"});
		}
	}
}

} // namespace
