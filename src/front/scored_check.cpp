// What the CMS and TPS checkers share: the call, and how a verdict becomes a
// score. A fault of the puzzle is no score at all: a non-zero status makes
// the judge fail the evaluation and tell the admins.
#include <cstdlib>

#include "front.h"

namespace front {

constexpr int SCORED_ARGC = 4;
constexpr int CONTESTANT_OUTPUT_ARG = 3;
constexpr int SCORED_JUDGE_ERROR = 1;

static const char SCORED_USAGE[] = "input correct-output contestant-output";

void run_scored_check(int argc, char **argv)
{
	if (argc != SCORED_ARGC)
		fail_usage(argc, argv, SCORED_USAGE);
	report_system_failures();
	run_check(argv[1], argv[CONTESTANT_OUTPUT_ARG]);
}

void end_scored_run(verdict_class verdict, const char *message, const score_words &words)
{
	if (!judges_the_answer(verdict)) {
		write_verdict_line(stderr, verdict, message);
		exit(SCORED_JUDGE_ERROR);
	}
	const bool accepted = verdict == VERDICT_ACCEPTED;
	puts(accepted ? words.full_score : words.no_score);
	words.write_message(stderr, accepted, message);
	const bool written = fflush(stdout) == 0 && !ferror(stdout);
	exit(written ? EXIT_SUCCESS : SCORED_JUDGE_ERROR);
}

} // namespace front
