// The input validator of the Kattis problem format, as problemtools and
// DOMjudge run it: the puzzle arrives on standard input and is held to the
// checker's own rules, so that a bad puzzle is found before the contest.
// Any flags the judge passes are ignored.
#include <cstdlib>

#include "gridcheck.h"

constexpr int INPUT_VALID = 42;
constexpr int INPUT_INVALID = 43;

const char USAGE_ARGS[] = "[flags...] < input";

bool plan_run(int, char **, run_plan *plan)
{
	*plan = {nullptr, nullptr, false};
	return true;
}

void end_run(verdict_class verdict, const char *message)
{
	if (!write_verdict_line(stdout, verdict, message))
		exit(EXIT_FAILURE);
	exit(verdict == VERDICT_ACCEPTED ? INPUT_VALID : INPUT_INVALID);
}
