// libFuzzer harness for files of any content: one input holds a puzzle and an
// answer, and every verdict must be exactly one line of one of the checker's
// own forms.
//
// Input layout: two bytes, little-endian, give the length of the puzzle; the
// puzzle follows, and the rest is the answer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gridcheck.h"
#include "seam.h"

namespace {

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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	seam_init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < 2)
		return -1;
	size_t puzzle_len = data[0] | static_cast<size_t>(data[1]) << 8;
	if (puzzle_len > size - 2)
		puzzle_len = size - 2;
	const char *bytes = reinterpret_cast<const char *>(data) + 2;
	check_verdict(seam_run(std::string(bytes, puzzle_len), std::string(bytes + puzzle_len, size - 2 - puzzle_len)));
	return 0;
}
