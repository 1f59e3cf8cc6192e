// The validator of testlib-based judges (Polygon, Codeforces): the puzzle on
// standard input, status 0 when it is valid, and otherwise testlib's failure
// status with the message on standard error. The test set and group flags
// those judges pass are ignored.
#include <cstdlib>

#include "setter.h"

// testlib's _fail, which its validators give for any input they refuse, and
// for any they cannot read.
constexpr int VALIDATOR_FAIL = 3;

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
	exit(VALIDATOR_FAIL);
}

int main()
{
	setter::run_validation();
}
