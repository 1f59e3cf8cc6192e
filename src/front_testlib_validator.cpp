// The validator of testlib-based judges (Polygon, Codeforces): the puzzle on
// standard input, status 0 when it is valid, and otherwise testlib's failure
// status with the message on standard error. The test set and group flags
// those judges pass are ignored.
#include <cstdlib>

#include "gridcheck.h"

constexpr int VALIDATOR_INVALID = 3;

const char USAGE_ARGS[] = "[flags...] < input";

bool plan_run(int, char **, run_plan *plan)
{
	*plan = {RUN_VALIDATE, nullptr, nullptr};
	return true;
}

void end_run(verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED) {
		// Whether the answer is unique is for the setter alone: testlib's
		// validators say nothing else on success.
		if (*message != '\0')
			fprintf(stderr, "%s\n", message);
		exit(EXIT_SUCCESS);
	}
	fprintf(stderr, "FAIL %s\n", message);
	exit(VALIDATOR_INVALID);
}
