// The output validator of the Kattis problem format, as problemtools,
// DOMjudge and BAPCtools run it: the team's output arrives on standard input,
// and the verdict line is left in the feedback folder for the jury.
#include <cstdlib>
#include <cstring>

#include "gridcheck.h"

constexpr int KATTIS_ACCEPTED = 42;
constexpr int KATTIS_WRONG_ANSWER = 43;
constexpr int KATTIS_JUDGE_ERROR = 1;

// input judge_answer feedback_dir, then any flags the judge adds.
constexpr int KATTIS_MIN_ARGC = 4;
constexpr int FEEDBACK_DIR_ARG = 3;

static const char JUDGE_MESSAGE_FILE[] = "/judgemessage.txt";
constexpr size_t FEEDBACK_PATH_MAX = 4096;
static char feedback_path[FEEDBACK_PATH_MAX];
static const char *feedback_dir;

const char USAGE_ARGS[] = "input judge-answer feedback-dir [flags...] < team-output";

bool plan_run(int argc, char **argv, run_plan *plan)
{
	if (argc < KATTIS_MIN_ARGC)
		return false;
	feedback_dir = argv[FEEDBACK_DIR_ARG];
	*plan = {RUN_CHECK, argv[1], nullptr};
	return true;
}

static int kattis_status(verdict_class verdict)
{
	switch (verdict) {
	case VERDICT_ACCEPTED:
		return KATTIS_ACCEPTED;
	case VERDICT_ANSWER_FAULT:
	case VERDICT_WRONG_COUNT:
		return KATTIS_WRONG_ANSWER;
	case VERDICT_USAGE:
	case VERDICT_PUZZLE_FAULT:
		break;
	}
	return KATTIS_JUDGE_ERROR;
}

// The jury reads judgemessage.txt, judge errors included. Nothing more goes to
// standard error: DOMjudge adds what a validator writes there to the same
// message, which would then say everything twice.
static bool write_judge_message(verdict_class verdict, const char *message)
{
	int len = snprintf(feedback_path, sizeof feedback_path, "%s%s", feedback_dir, JUDGE_MESSAGE_FILE);
	if (len < 0 || static_cast<size_t>(len) >= sizeof feedback_path)
		return false;
	FILE *stream = fopen(feedback_path, "w");
	if (stream == nullptr)
		return false;
	bool written = write_verdict_line(stream, verdict, message);
	return fclose(stream) == 0 && written;
}

void end_run(verdict_class verdict, const char *message)
{
	// A call without a feedback folder has nowhere else to say so.
	if (feedback_dir == nullptr) {
		write_verdict_line(stderr, verdict, message);
		exit(KATTIS_JUDGE_ERROR);
	}
	if (!write_judge_message(verdict, message)) {
		fprintf(stderr, "Error: Can't write %s%s, so the verdict goes here: ", feedback_dir, JUDGE_MESSAGE_FILE);
		write_verdict_line(stderr, verdict, message);
		exit(KATTIS_JUDGE_ERROR);
	}
	exit(kattis_status(verdict));
}
