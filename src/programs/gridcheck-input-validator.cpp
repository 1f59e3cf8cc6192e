// The input validator of the Kattis problem format, as problemtools, DOMjudge
// and BAPCtools run it: the puzzle arrives on standard input and is held to
// the one form a statement promises, and proved to have an answer, so that a
// bad test file is found before the contest. The verdict line goes to
// standard output; for a valid puzzle, standard error says whether its answer
// is unique. Any flags the judge passes are ignored.
#include <cstdlib>

#include "setter.h"

constexpr int INPUT_VALID = 42;
constexpr int INPUT_INVALID = 43;
// Any other status says that the validator itself failed.
constexpr int VALIDATOR_FAILED = EXIT_FAILURE;

void end_run(verdict_class verdict, const char *message)
{
	if (!write_verdict_line(stdout, verdict, message))
		exit(VALIDATOR_FAILED);
	if (verdict == VERDICT_UNREADABLE)
		exit(VALIDATOR_FAILED);
	if (verdict != VERDICT_ACCEPTED)
		exit(INPUT_INVALID);
	if (*message != '\0')
		fprintf(stderr, "%s\n", message);
	exit(INPUT_VALID);
}

int main()
{
	setter::run_validation();
}
