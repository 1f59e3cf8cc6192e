// The checker of TPS, the task preparation system of IOI-style contests,
// which runs it as CMS does (checker INPUT CORRECT_OUTPUT CONTESTANT_OUTPUT)
// and reads it as the CMS flavour of testlib writes: the score on standard
// output, then on standard error a line that TPS knows as a verdict, and the
// message on the line after it. CMS shows the first of those lines, as it
// stands, to the contestant.
#include <cstdlib>

#include "gridcheck.h"

constexpr int TPS_ARGC = 4;
constexpr int CONTESTANT_OUTPUT_ARG = 3;
constexpr int TPS_JUDGE_ERROR = 1;

// The verdicts that TPS reads, and CMS shows, in testlib's own words.
static const char CORRECT[] = "Output is correct";
static const char WRONG[] = "Output isn't correct";

const char USAGE_ARGS[] = "input correct-output contestant-output";

bool plan_run(int argc, char **argv, run_plan *plan)
{
	if (argc != TPS_ARGC)
		return false;
	*plan = {RUN_CHECK, argv[1], argv[CONTESTANT_OUTPUT_ARG]};
	return true;
}

void end_run(verdict_class verdict, const char *message)
{
	// A fault of the puzzle gives no score: TPS reports the failed checker.
	if (!judges_the_answer(verdict)) {
		write_verdict_line(stderr, verdict, message);
		exit(TPS_JUDGE_ERROR);
	}
	bool accepted = verdict == VERDICT_ACCEPTED;
	puts(accepted ? "1" : "0");
	fprintf(stderr, "%s\n%s\n", accepted ? CORRECT : WRONG, message);
	bool written = fflush(stdout) == 0 && !ferror(stdout);
	exit(written ? EXIT_SUCCESS : TPS_JUDGE_ERROR);
}
