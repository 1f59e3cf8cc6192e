// Writes a random answer grid and the puzzle it satisfies, for benchmarks.
//
//   gridgen ROWS COLS DENSITY SEED PUZZLE ANSWER [--wrong-last] [--row-padding BYTES ROWS]
//
// --wrong-last makes the last digit of the puzzle wrong; --row-padding puts
// BYTES blanks after each of the first ROWS rows of the answer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model.h"

namespace {

[[noreturn]] void usage()
{
	fprintf(stderr, "usage: gridgen ROWS COLS DENSITY SEED PUZZLE ANSWER"
	                " [--wrong-last] [--row-padding BYTES ROWS]\n");
	exit(2);
}

FILE *create(const char *path)
{
	FILE *f = fopen(path, "wb");
	if (f == nullptr) {
		perror(path);
		exit(1);
	}
	return f;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc < 7)
		usage();
	int rows = atoi(argv[1]);
	int cols = atoi(argv[2]);
	double density = atof(argv[3]);
	unsigned seed = static_cast<unsigned>(strtoul(argv[4], nullptr, 10));
	bool wrong_last = false;
	long padding = 0;
	int padded_rows = 0;
	for (int i = 7; i < argc; ++i) {
		if (strcmp(argv[i], "--wrong-last") == 0)
			wrong_last = true;
		else if (strcmp(argv[i], "--row-padding") == 0 && i + 2 < argc) {
			padding = atol(argv[++i]);
			padded_rows = atoi(argv[++i]);
		} else
			usage();
	}
	if (rows < 1 || cols < 1)
		usage();

	std::mt19937 rng(seed);
	Rows answer = random_answer(rng, rows, cols, density);

	FILE *puzzle = create(argv[5]);
	fprintf(puzzle, "%d %d\n", rows, cols);
	Rows digits = expected_digits(answer);
	if (wrong_last)
		digits.back().back() = digits.back().back() == '0' ? '1' : '0';
	for (const std::string &row : digits)
		fprintf(puzzle, "%s\n", row.c_str());
	fclose(puzzle);

	FILE *out = create(argv[6]);
	std::string blanks(static_cast<size_t>(padding), ' ');
	for (int r = 0; r < rows; ++r) {
		fputs(answer[static_cast<size_t>(r)].c_str(), out);
		if (r < padded_rows)
			fputs(blanks.c_str(), out);
		fputc('\n', out);
	}
	fclose(out);
	return 0;
}
