#include "seam.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gridcheck.h"

namespace {

char *out_buf = nullptr;
size_t out_len = 0;

int puzzle_fd = -1;
int answer_fd = -1;
constexpr size_t PATH_SIZE = 64;
char puzzle_path[PATH_SIZE];
char answer_path[PATH_SIZE];

int make_file(const char *name, char *path)
{
	int fd = memfd_create(name, 0);
	if (fd < 0)
		abort();
	snprintf(path, PATH_SIZE, "/proc/self/fd/%d", fd);
	return fd;
}

void fill(int fd, const std::string &content)
{
	if (ftruncate(fd, 0) != 0 ||
	    pwrite(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()))
		abort();
}

} // namespace

void seam_init()
{
	puzzle_fd = make_file("puzzle", puzzle_path);
	answer_fd = make_file("answer", answer_path);
	stdout = open_memstream(&out_buf, &out_len);
	if (stdout == nullptr)
		abort();
}

// A verdict outside a run that the harness caught is a fault of the harness.
void end_run(verdict_class, const char *message)
{
	fprintf(stderr, "the checker ended a run that the harness did not start: %s\n", message);
	abort();
}

namespace {

struct pair_paths {
	const char *puzzle;
	const char *answer;
};

void check_paths(const void *what)
{
	const pair_paths *paths = static_cast<const pair_paths *>(what);
	run_check(paths->puzzle, paths->answer);
}

} // namespace

// The run as the stand-alone checker makes it, its verdict line on standard
// output, but handed back by the road, which closes the files it opened.
std::string seam_run(const std::string &puzzle, const std::string &answer)
{
	fill(puzzle_fd, puzzle);
	fill(answer_fd, answer);
	const pair_paths paths = {puzzle_path, answer_path};
	const check_verdict ended = run_caught(check_paths, &paths);
	if (!write_verdict_line(stdout, ended.verdict, ended.message)) {
		fprintf(stderr, "the verdict line could not be written\n");
		abort();
	}
	std::string out(out_buf, out_len);
	rewind(stdout);
	out_len = 0;
	return out;
}
