// What the CMS and TPS checkers share: the call, and how a verdict becomes a
// score. A fault of the puzzle is no score at all: a non-zero status makes
// the judge fail the evaluation and tell the admins.
#include <cerrno>
#include <cstdlib>
#include <cstring>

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
	errno = 0;
	puts(accepted ? words.full_score : words.no_score);
	// A score that cannot be written is a failed checker, and standard error
	// says why, rather than give the message of a score that no one reads.
	if (fflush(stdout) != 0 || ferror(stdout)) {
		fprintf(stderr, "%sCan't write standard output: %s\n", FAULT_PREFIX, strerror(errno != 0 ? errno : EIO));
		exit(SCORED_JUDGE_ERROR);
	}
	words.write_message(stderr, accepted, message);
	exit(EXIT_SUCCESS);
}

} // namespace front
