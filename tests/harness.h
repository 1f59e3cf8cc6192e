// Runs the built checker in a process of its own and hands back what it wrote.
#ifndef GRIDCHECK_HARNESS_H
#define GRIDCHECK_HARNESS_H

#include <chrono>
#include <string>
#include <vector>

struct RunResult {
	std::string out;
	std::string err;
	int wait_status = 0;
};

// The invocation name is passed as argv[0]; with no name at all the checker gets
// an empty argument vector.
RunResult run_gridcheck(const std::vector<std::string> &args, const char *name = "gridcheck");
RunResult run_gridcheck_without_argv();

// Standard output is captured, unless stdout_path names a file to write it to,
// or is STDOUT_CLOSED, when the program starts without it, or STDOUT_BROKEN,
// when it is a pipe whose reader has gone.
inline const std::string STDOUT_CLOSED = "-";
inline const std::string STDOUT_BROKEN = "|";

// Standard input is read from a file, unless the path is STDIN_CLOSED, when
// the program starts without it.
inline const std::string STDIN_CLOSED = "-";

// Runs any program, argv[0] included in argv, with standard input read from
// stdin_path and, when env is given, that environment in place of this one.
RunResult run_program(const std::string &program, const std::vector<std::string> &argv,
                      const std::string &stdin_path = "/dev/null",
                      const std::vector<std::string> *env = nullptr,
                      const std::string &stdout_path = "");

// Runs any program as run_program does, in the working folder given.
RunResult run_program_in(const std::string &cwd, const std::string &program, const std::vector<std::string> &argv,
                         const std::string &stdin_path = "/dev/null");

// Runs a program whose standard input is a pipe set not to block, as some
// judges hand over, fed the chunks one by one, each after a pause long enough
// for the program to find the pipe empty.
RunResult run_program_fed(const std::string &program, const std::vector<std::string> &argv,
                          const std::vector<std::string> &chunks);

// Runs a program whose standard input is a pipe, fed the bytes and then held
// open, as a writer that has not ended holds it, until the program ends or
// the hold runs out; only then is the pipe closed.
struct HeldRun {
	RunResult run;
	bool ended_while_held = false;
};
HeldRun run_program_held(const std::string &program, const std::vector<std::string> &argv, const std::string &bytes,
                         std::chrono::milliseconds hold);

// The folder that holds the built checker and, beside it, the other front ends.
std::string build_dir();

// True when the process ended normally with status 0.
bool exited_cleanly(const RunResult &run);
// The status the process exited with, or -1 when a signal ended it.
int exit_code(const RunResult &run);

// A folder of its own for each case, removed with everything in it.
struct TempDir {
	TempDir();
	~TempDir();
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;
	std::string path;
};

void write_file(const std::string &path, const std::string &content);

// A file's bytes, or "" where it cannot be read: a test that then compares
// them fails on the comparison, which shows what was expected.
std::string read_all(const std::string &path);

// Every file and folder in a folder, hidden ones included, by name.
std::vector<std::string> listing(const std::string &folder);

// The items of a list, each ended by the separator or by the list's end,
// the empty ones left out.
std::vector<std::string> split(const std::string &list, char separator);

// Where a program is found on the search path, or "" where it is not.
std::string on_path(const std::string &program);

#endif
