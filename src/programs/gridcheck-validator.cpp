// The output validator of the Kattis problem format, as problemtools,
// DOMjudge and BAPCtools run it: the team's output arrives on standard input,
// and the verdict line is left in the feedback folder for the jury.
#include <cstdlib>

#include "front.h"

constexpr int KATTIS_ACCEPTED = 42;
constexpr int KATTIS_WRONG_ANSWER = 43;
constexpr int KATTIS_JUDGE_ERROR = 1;

static const char JUDGE_MESSAGE_FILE[] = "judgemessage.txt";
// Standard input that cannot be read is no fault of any file, and is also
// said where the judges that tell such a failure apart look for it
// (BAPCtools shows this file in place of the message). Every other verdict
// goes to judgemessage.txt alone, as it always has.
static const char JUDGE_ERROR_FILE[] = "judgeerror.txt";
constexpr size_t FEEDBACK_PATH_MAX = 4096;
static char feedback_path[FEEDBACK_PATH_MAX];
static const char *feedback_dir;

static const char USAGE_ARGS[] = "input judge-answer feedback-dir [flags...] < team-output";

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
	case VERDICT_INPUT_UNREADABLE:
		break;
	}
	return KATTIS_JUDGE_ERROR;
}

// The jury reads judgemessage.txt, judge errors included. Nothing more goes to
// standard error: DOMjudge adds what a validator writes there to the same
// message, which would then say everything twice.
static bool write_feedback_file(const char *name, verdict_class verdict, const char *message)
{
	int len = snprintf(feedback_path, sizeof feedback_path, "%s/%s", feedback_dir, name);
	if (len < 0 || static_cast<size_t>(len) >= sizeof feedback_path)
		return false;
	FILE *stream = fopen(feedback_path, "w");
	if (stream == nullptr)
		return false;
	bool written = write_verdict_line(stream, verdict, message);
	return fclose(stream) == 0 && written;
}

// The name of the file that could not be written, or null when all were.
static const char *write_feedback(verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_INPUT_UNREADABLE && !write_feedback_file(JUDGE_ERROR_FILE, verdict, message))
		return JUDGE_ERROR_FILE;
	if (!write_feedback_file(JUDGE_MESSAGE_FILE, verdict, message))
		return JUDGE_MESSAGE_FILE;
	return nullptr;
}

void end_run(verdict_class verdict, const char *message)
{
	// A call without a feedback folder has nowhere else to say so.
	if (feedback_dir == nullptr) {
		write_verdict_line(stderr, verdict, message);
		exit(KATTIS_JUDGE_ERROR);
	}
	const char *unwritten = write_feedback(verdict, message);
	if (unwritten != nullptr) {
		fprintf(stderr, "%sCan't write %s/%s, so the verdict goes here: ", FAULT_PREFIX, feedback_dir, unwritten);
		write_verdict_line(stderr, verdict, message);
		exit(KATTIS_JUDGE_ERROR);
	}
	exit(kattis_status(verdict));
}

int main(int argc, char **argv)
{
	if (argc < front::FEEDBACK_MIN_ARGC)
		fail_usage(argc, argv, USAGE_ARGS);
	feedback_dir = argv[front::FEEDBACK_DIR_ARG];
	run_check(argv[1], nullptr);
}
