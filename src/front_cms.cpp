// The checker of CMS: called as checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT,
// it writes the score on standard output and the message for the contestant
// on standard error. A fault of the puzzle is no score at all: a non-zero
// status makes CMS fail the evaluation and tell the admins.
#include <cstdlib>

#include "gridcheck.h"

constexpr int CMS_ARGC = 4;
constexpr int CONTESTANT_OUTPUT_ARG = 3;
constexpr int CMS_JUDGE_ERROR = 1;

// CMS shows this in the contestant's language.
static const char ACCEPTED_MESSAGE[] = "translate:success";

const char USAGE_ARGS[] = "input correct-output contestant-output";

bool plan_run(int argc, char **argv, run_plan *plan)
{
	if (argc != CMS_ARGC)
		return false;
	*plan = {RUN_CHECK, argv[1], argv[CONTESTANT_OUTPUT_ARG]};
	return true;
}

void end_run(verdict_class verdict, const char *message)
{
	if (!judges_the_answer(verdict)) {
		write_verdict_line(stderr, verdict, message);
		exit(CMS_JUDGE_ERROR);
	}
	bool accepted = verdict == VERDICT_ACCEPTED;
	puts(accepted ? "1.0" : "0.0");
	fprintf(stderr, "%s\n", accepted ? ACCEPTED_MESSAGE : message);
	bool written = fflush(stdout) == 0 && !ferror(stdout);
	exit(written ? EXIT_SUCCESS : CMS_JUDGE_ERROR);
}
