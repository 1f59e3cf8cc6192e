#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>


extern char **environ;

namespace {

void make_pipe(int fds[2])
{
	if (pipe2(fds, O_CLOEXEC) != 0)
		throw std::runtime_error("pipe2 failed");
}

// Both pipes are drained together, so that neither can fill up and stall the child.
void drain(int out_fd, int err_fd, RunResult &run)
{
	pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
	std::string *sinks[2] = {&run.out, &run.err};
	int open_fds = 2;
	char buf[65536];
	while (open_fds > 0) {
		if (poll(fds, 2, -1) < 0)
			throw std::runtime_error("poll failed");
		for (int i = 0; i < 2; ++i) {
			if (fds[i].fd < 0 || fds[i].revents == 0)
				continue;
			ssize_t got = read(fds[i].fd, buf, sizeof buf);
			if (got > 0) {
				sinks[i]->append(buf, static_cast<size_t>(got));
			} else {
				close(fds[i].fd);
				fds[i].fd = -1;
				--open_fds;
			}
		}
	}
}

// How the child's standard input and output are set up.
struct Streams {
	const char *stdin_path = "/dev/null";
	int stdin_fd = -1;  // a descriptor to read from instead of stdin_path
	std::string stdout_path;
	std::string cwd;  // the child's working folder, or "" for this process's
};

// Every child starts with SIGPIPE at its default, as a judge starts it, even
// where this process ignores the signal.
void default_sigpipe(posix_spawnattr_t *attr)
{
	sigset_t defaults;
	sigemptyset(&defaults);
	sigaddset(&defaults, SIGPIPE);
	posix_spawnattr_init(attr);
	posix_spawnattr_setsigdefault(attr, &defaults);
	posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF);
}

pid_t start(const char *program, char *const argv[], const Streams &streams, char *const envp[], int out_fd,
            int err_fd)
{
	int broken[2] = {-1, -1};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	if (streams.stdin_fd >= 0)
		posix_spawn_file_actions_adddup2(&actions, streams.stdin_fd, 0);
	else if (streams.stdin_path == STDIN_CLOSED)
		posix_spawn_file_actions_addclose(&actions, 0);
	else
		posix_spawn_file_actions_addopen(&actions, 0, streams.stdin_path, O_RDONLY, 0);
	if (streams.stdout_path.empty()) {
		posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
	} else if (streams.stdout_path == STDOUT_CLOSED) {
		posix_spawn_file_actions_addclose(&actions, 1);
	} else if (streams.stdout_path == STDOUT_BROKEN) {
		make_pipe(broken);
		close(broken[0]);
		posix_spawn_file_actions_adddup2(&actions, broken[1], 1);
	} else {
		posix_spawn_file_actions_addopen(&actions, 1, streams.stdout_path.c_str(), O_WRONLY, 0);
	}
	posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
	if (!streams.cwd.empty())
		posix_spawn_file_actions_addchdir_np(&actions, streams.cwd.c_str());
	posix_spawnattr_t attr;
	default_sigpipe(&attr);
	pid_t pid;
	int rc = posix_spawn(&pid, program, &actions, &attr, argv, envp);
	posix_spawnattr_destroy(&attr);
	posix_spawn_file_actions_destroy(&actions);
	if (broken[1] >= 0)
		close(broken[1]);
	return rc == 0 ? pid : -1;
}

// Starts the program, then hands its input over through feed, which may be
// empty, and collects what it wrote.
template <typename Feed>
RunResult spawn_fed(const char *program, char *const argv[], const Streams &streams, char *const envp[], Feed feed)
{
	int out[2], err[2];
	make_pipe(out);
	try {
		make_pipe(err);
	} catch (...) {
		close(out[0]);
		close(out[1]);
		throw;
	}
	pid_t pid = start(program, argv, streams, envp, out[1], err[1]);
	close(out[1]);
	close(err[1]);
	if (pid < 0) {
		// No child holds the writing ends, and no one else will close the reading ends.
		close(out[0]);
		close(err[0]);
		throw std::runtime_error(std::string("cannot start ") + program);
	}
	feed();
	RunResult run;
	drain(out[0], err[0], run);
	waitpid(pid, &run.wait_status, 0);
	return run;
}

RunResult spawn(const char *program, char *const argv[], const char *stdin_path, char *const envp[],
                const std::string &stdout_path = "")
{
	Streams streams;
	streams.stdin_path = stdin_path;
	streams.stdout_path = stdout_path;
	return spawn_fed(program, argv, streams, envp, [] {});
}

std::vector<char *> c_strings(const std::vector<std::string> &strings)
{
	std::vector<char *> out;
	for (const std::string &s : strings)
		out.push_back(const_cast<char *>(s.c_str()));
	out.push_back(nullptr);
	return out;
}

} // namespace

RunResult run_gridcheck(const std::vector<std::string> &args, const char *name)
{
	std::vector<std::string> argv{name};
	argv.insert(argv.end(), args.begin(), args.end());
	return run_program(GRIDCHECK_BINARY, argv);
}

RunResult run_gridcheck_without_argv()
{
	char *argv[] = {nullptr};
	return spawn(GRIDCHECK_BINARY, argv, "/dev/null", environ);
}

RunResult run_program(const std::string &program, const std::vector<std::string> &argv,
                      const std::string &stdin_path, const std::vector<std::string> *env,
                      const std::string &stdout_path)
{
	std::vector<char *> args = c_strings(argv);
	if (env == nullptr)
		return spawn(program.c_str(), args.data(), stdin_path.c_str(), environ, stdout_path);
	std::vector<char *> envp = c_strings(*env);
	return spawn(program.c_str(), args.data(), stdin_path.c_str(), envp.data(), stdout_path);
}

RunResult run_program_in(const std::string &cwd, const std::string &program, const std::vector<std::string> &argv,
                         const std::string &stdin_path)
{
	std::vector<char *> args = c_strings(argv);
	Streams streams;
	streams.stdin_path = stdin_path.c_str();
	streams.cwd = cwd;
	return spawn_fed(program.c_str(), args.data(), streams, environ, [] {});
}

RunResult run_program_fed(const std::string &program, const std::vector<std::string> &argv,
                          const std::vector<std::string> &chunks)
{
	constexpr auto PAUSE = std::chrono::milliseconds(30);
	// A program that ends before it has taken all it is fed fails its case:
	// the write then fails, rather than killing the tests with SIGPIPE.
	signal(SIGPIPE, SIG_IGN);
	int in[2];
	make_pipe(in);
	fcntl(in[0], F_SETFL, fcntl(in[0], F_GETFL) | O_NONBLOCK);
	std::vector<char *> args = c_strings(argv);
	Streams streams;
	streams.stdin_fd = in[0];
	struct Closer {
		int *fds;
		~Closer()
		{
			for (int i = 0; i < 2; ++i)
				if (fds[i] >= 0)
					close(fds[i]);
		}
	} closer{in};
	RunResult run = spawn_fed(program.c_str(), args.data(), streams, environ, [&] {
		close(in[0]);
		in[0] = -1;
		for (const std::string &chunk : chunks) {
			std::this_thread::sleep_for(PAUSE);
			if (write(in[1], chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
				break;
		}
		close(in[1]);
		in[1] = -1;
	});
	return run;
}

HeldRun run_program_held(const std::string &program, const std::vector<std::string> &argv, const std::string &bytes,
                         std::chrono::milliseconds hold)
{
	// A program that ends before it has taken all it is fed fails its case.
	signal(SIGPIPE, SIG_IGN);
	int in[2];
	make_pipe(in);
	std::vector<char *> args = c_strings(argv);
	Streams streams;
	streams.stdin_fd = in[0];
	std::mutex mutex;
	std::condition_variable ended;
	bool program_ended = false;
	bool ran_out = false;
	// The writing end is closed by the holder once it has begun, else here.
	std::thread holder;
	const auto let_go = [&] {
		if (!holder.joinable()) {
			close(in[1]);
			return;
		}
		{
			std::lock_guard<std::mutex> lock(mutex);
			program_ended = true;
		}
		ended.notify_one();
		holder.join();
	};
	HeldRun held;
	try {
		held.run = spawn_fed(program.c_str(), args.data(), streams, environ, [&] {
			close(in[0]);
			in[0] = -1;
			(void)!write(in[1], bytes.data(), bytes.size());
			holder = std::thread([&] {
				std::unique_lock<std::mutex> lock(mutex);
				ran_out = !ended.wait_for(lock, hold, [&] { return program_ended; });
				close(in[1]);
			});
		});
	} catch (...) {
		if (in[0] >= 0)
			close(in[0]);
		let_go();
		throw;
	}
	let_go();
	held.ended_while_held = !ran_out;
	return held;
}

std::string build_dir()
{
	return std::filesystem::path(GRIDCHECK_BINARY).parent_path().string();
}

bool exited_cleanly(const RunResult &run)
{
	return exit_code(run) == 0;
}

int exit_code(const RunResult &run)
{
	return WIFEXITED(run.wait_status) ? WEXITSTATUS(run.wait_status) : -1;
}

TempDir::TempDir()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "gridcheck-test-XXXXXX").string();
	if (mkdtemp(pattern.data()) == nullptr)
		throw std::runtime_error("mkdtemp failed");
	path = pattern;
}

TempDir::~TempDir()
{
	std::error_code ignored;
	std::filesystem::remove_all(path, ignored);
}

void write_file(const std::string &path, const std::string &content)
{
	FILE *f = fopen(path.c_str(), "wb");
	if (f == nullptr)
		throw std::runtime_error("cannot write " + path);
	size_t written = fwrite(content.data(), 1, content.size(), f);
	if (fclose(f) != 0 || written != content.size())
		throw std::runtime_error("cannot write " + path);
}

std::string read_all(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream s;
	s << in.rdbuf();
	return s.str();
}

std::vector<std::string> listing(const std::string &folder)
{
	std::vector<std::string> names;
	for (const auto &entry : std::filesystem::directory_iterator(folder))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end());
	return names;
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

std::string on_path(const std::string &program)
{
	const char *path = getenv("PATH");
	for (const std::string &folder : split(path == nullptr ? "" : path, ':'))
		if (access((folder + "/" + program).c_str(), X_OK) == 0)
			return folder + "/" + program;
	return "";
}
