// Times the solver in process on the largest puzzles of each kind of side:
// for each, the median and the slowest of ROUNDS runs of solve_puzzle on the
// same digits, after one run that warms the caches; then the same on the
// puzzle with one digit changed so that it has no answer, where the time is
// that of the search for the digit that repairs it.
//
//   solver_time [ROUNDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <vector>

#include "setter.h"
#include "model.h"

using namespace setter;

namespace {

constexpr int DEFAULT_ROUNDS = 21;
constexpr unsigned SEED = 1;

struct Workload {
	int rows;
	int cols;
	double density;
};

// Regular sides, both sides singular, and one of each; a sparse answer on
// singular sides leaves many marks free.
const Workload WORKLOADS[] = {
    {600, 600, 0.5}, {598, 600, 0.5}, {599, 599, 0.5}, {599, 599, 0.05},
    {599, 600, 0.5}, {600, 599, 0.5}, {1, 600, 0.5},   {600, 1, 0.5},
};

double now_ms()
{
	timespec t{};
	clock_gettime(CLOCK_MONOTONIC, &t);
	return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void load(const Rows &digits)
{
	row_count = static_cast<int32_t>(digits.size());
	col_count = static_cast<int32_t>(digits[0].size());
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			count_grid[r][c] = digits[static_cast<size_t>(r)][static_cast<size_t>(c)];
}

const char *verdict_name(answer_count answers)
{
	return answers == NO_ANSWER ? "no answer" : answers == ONE_ANSWER ? "one answer" : "many answers";
}

struct Timing {
	answer_count answers;
	double median;
	double slowest;
};

Timing time_solver(int rounds)
{
	const answer_count answers = solve_puzzle().answers;
	std::vector<double> times;
	for (int i = 0; i < rounds; ++i) {
		const double start = now_ms();
		solve_puzzle();
		times.push_back(now_ms() - start);
	}
	std::sort(times.begin(), times.end());
	return {answers, times[times.size() / 2], times.back()};
}

// The digits with one changed at a random cell, so that they have no answer.
Rows one_digit_off(std::mt19937 &rng, const Rows &digits)
{
	std::uniform_int_distribution<size_t> pick_row(0, digits.size() - 1);
	std::uniform_int_distribution<size_t> pick_col(0, digits[0].size() - 1);
	for (;;) {
		Rows off = digits;
		char &digit = off[pick_row(rng)][pick_col(rng)];
		digit = static_cast<char>(digit == '9' ? '0' : digit + 1);
		load(off);
		if (solve_puzzle().answers == NO_ANSWER)
			return off;
	}
}

void print_timing(const Workload &w, const char *what, const Timing &t)
{
	printf("%3d x %3d  density %.2f  %-12s  %-18s  median %7.2f ms  slowest %7.2f ms\n", w.rows, w.cols, w.density,
	       verdict_name(t.answers), what, t.median, t.slowest);
}

} // namespace

int main(int argc, char **argv)
{
	const int rounds = argc > 1 ? atoi(argv[1]) : DEFAULT_ROUNDS;
	if (rounds < 1) {
		fprintf(stderr, "usage: solver_time [ROUNDS]\n");
		return 2;
	}
	std::mt19937 rng(SEED);
	for (const Workload &w : WORKLOADS) {
		const Rows digits = expected_digits(random_answer(rng, w.rows, w.cols, w.density));
		load(digits);
		print_timing(w, "as made", time_solver(rounds));
		load(one_digit_off(rng, digits));
		print_timing(w, "one digit changed", time_solver(rounds));
	}
	return 0;
}
