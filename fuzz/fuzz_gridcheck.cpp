// libFuzzer harness: one input holds a puzzle and an answer, and the whole run
// order is driven in process. The checker ends every failing run through exit,
// which is wrapped at link time to come back here; its standard output is a
// memory stream, so the exact bytes of its verdict can be checked.
//
// Input layout: two bytes, little-endian, give the length of the puzzle; the
// puzzle follows, and the rest is the answer.
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "gridcheck.h"

extern "C" {
[[noreturn]] void __real_exit(int status);
FILE *__real_fopen(const char *path, const char *mode);
int __real_fclose(FILE *stream);
}

namespace {

jmp_buf run_end;
bool in_run = false;
int exit_status = -1;
std::set<FILE *> open_streams;

char *out_buf = nullptr;
size_t out_len = 0;

int puzzle_fd = -1;
int answer_fd = -1;
char puzzle_path[64];
char answer_path[64];

int make_file(const char *name, char *path)
{
	int fd = memfd_create(name, 0);
	if (fd < 0)
		abort();
	snprintf(path, 64, "/proc/self/fd/%d", fd);
	return fd;
}

void fill(int fd, const uint8_t *data, size_t size)
{
	if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
		abort();
}

// A verdict form: '#' stands for a number from 1 to the bound given with it.
struct Form {
	const char *text;
	int bound;
};

const Form FORMS[] = {
    {"OK", 0},
    {"Error: Can't read the input file on line 1", 0},
    {"Error: Invalid input file line 1", 0},
    {"Error: Unexpected end of input file on line #", GRID_MAX + 1},
    {"Error: Input file line # too short", GRID_MAX + 1},
    {"Error: Invalid character on input file line #", GRID_MAX + 1},
    {"Error: Input file line line # too long", GRID_MAX + 1},
    {"Error: Unexpected lines at end of input file", 0},
    {"Error: Unexpected end of output file on line #", GRID_MAX},
    {"Error: Output file line # too short", GRID_MAX},
    {"Error: Invalid character on output file line #", GRID_MAX},
    {"Error: Output file line # too long", GRID_MAX},
    {"Error: Unexpected lines at end of output file", 0},
    {"Error: Wrong count on line #, pos #", GRID_MAX},
};

bool matches(const char *form, int bound, const std::string &line)
{
	size_t at = 0;
	for (const char *f = form; *f != '\0'; ++f) {
		if (*f != '#') {
			if (at >= line.size() || line[at] != *f)
				return false;
			++at;
			continue;
		}
		size_t start = at;
		while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - start < 4)
			++at;
		if (at == start || line[start] == '0')
			return false;
		int value = std::stoi(line.substr(start, at - start));
		if (value < 1 || value > bound)
			return false;
	}
	return at == line.size();
}

void check_verdict(const std::string &out)
{
	// Exactly one line, ended by its line feed, and nothing after it.
	if (out.empty() || out.back() != '\n' || out.find('\n') != out.size() - 1) {
		fprintf(stderr, "verdict is not exactly one line: [%s]\n", out.c_str());
		abort();
	}
	std::string line = out.substr(0, out.size() - 1);
	for (const Form &form : FORMS)
		if (matches(form.text, form.bound, line))
			return;
	fprintf(stderr, "unknown verdict: [%s]\n", line.c_str());
	abort();
}

} // namespace

extern "C" {

void __wrap_exit(int status)
{
	if (!in_run)
		__real_exit(status);
	exit_status = status;
	longjmp(run_end, 1);
}

FILE *__wrap_fopen(const char *path, const char *mode)
{
	FILE *stream = __real_fopen(path, mode);
	if (stream != nullptr)
		open_streams.insert(stream);
	return stream;
}

int __wrap_fclose(FILE *stream)
{
	open_streams.erase(stream);
	return __real_fclose(stream);
}

int LLVMFuzzerInitialize(int *, char ***)
{
	puzzle_fd = make_file("puzzle", puzzle_path);
	answer_fd = make_file("answer", answer_path);
	stdout = open_memstream(&out_buf, &out_len);
	return stdout == nullptr;
}

int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return -1;
	size_t puzzle_len = data[0] | static_cast<size_t>(data[1]) << 8;
	if (puzzle_len > size - 2)
		puzzle_len = size - 2;
	fill(puzzle_fd, data + 2, puzzle_len);
	fill(answer_fd, data + 2 + puzzle_len, size - 2 - puzzle_len);

	char name[] = "gridcheck";
	char *argv[] = {name, puzzle_path, answer_path, nullptr};
	exit_status = 0;
	in_run = true;
	if (setjmp(run_end) == 0)
		run_checker(3, argv);
	in_run = false;

	// A failing run leaves its stream open: close it, as the process end would.
	for (FILE *stream : open_streams)
		__real_fclose(stream);
	open_streams.clear();

	fflush(stdout);
	std::string out(out_buf, out_len);
	rewind(stdout);
	out_len = 0;
	if (exit_status != 0) {
		fprintf(stderr, "exit status %d\n", exit_status);
		abort();
	}
	check_verdict(out);
	return 0;
}

} // extern "C"
