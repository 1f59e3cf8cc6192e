// The output validator of the Kattis problem format, as problemtools and
// DOMjudge run it: the team's output arrives on standard input, and the
// verdict line is left in the feedback folder for the jury.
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
	*plan = {argv[1], nullptr, true};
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

// The jury reads judgemessage.txt; a judge error goes to standard error as
// well, which is where a judge's own log picks it up.
static bool write_judge_message(verdict_class verdict, const char *message)
{
	if (feedback_dir == nullptr)
		return false;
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
	int status = kattis_status(verdict);
	bool recorded = write_judge_message(verdict, message);
	if (status == KATTIS_JUDGE_ERROR)
		write_verdict_line(stderr, verdict, message);
	if (!recorded) {
		fprintf(stderr, "Error: Can't write %s%s\n", feedback_dir != nullptr ? feedback_dir : "FEEDBACK_DIR",
		        JUDGE_MESSAGE_FILE);
		status = KATTIS_JUDGE_ERROR;
	}
	exit(status);
}
