// The output validator of the Kattis problem format, as problemtools,
// DOMjudge and BAPCtools run it: the team's output arrives on standard input,
// and the verdict line is left in the feedback folder for the jury.
#include <cstdlib>
#include <cstring>

#include "front.h"

constexpr int KATTIS_ACCEPTED = 42;
constexpr int KATTIS_WRONG_ANSWER = 43;
constexpr int KATTIS_JUDGE_ERROR = 1;

static const char JUDGE_MESSAGE_FILE[] = "judgemessage.txt";
// A file that the system cannot open or read, standard input among them, is
// no fault of any file, and is also said where the judges that tell such a
// failure apart look for it (BAPCtools shows this file in place of the
// message). Every other verdict goes to judgemessage.txt alone, as it always
// has.
static const char JUDGE_ERROR_FILE[] = "judgeerror.txt";
static const char *feedback_dir;
// The unwritten file's path as the message shows it, on one line.
static char shown_path[PATH_ROOM];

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
	case VERDICT_UNREADABLE:
		break;
	}
	return KATTIS_JUDGE_ERROR;
}

struct feedback_line {
	verdict_class verdict;
	const char *message;
};

static bool write_line(FILE *stream, const void *what)
{
	const feedback_line *line = static_cast<const feedback_line *>(what);
	return write_verdict_line(stream, line->verdict, line->message);
}

// The jury reads judgemessage.txt, judge errors included. Nothing more goes to
// standard error: DOMjudge adds what a validator writes there to the same
// message, which would then say everything twice. 0, or the system's reason.
static int write_feedback_file(const char *name, verdict_class verdict, const char *message)
{
	const feedback_line line = {verdict, message};
	const int error = write_file_in(feedback_dir, name, write_line, &line);
	if (error != 0) {
		snprintf(shown_path, sizeof shown_path, "%s/%s", feedback_dir, name);
		show_controls(shown_path);
	}
	return error;
}

// 0 when every file was written, or why one was not.
static int write_feedback(verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_UNREADABLE) {
		const int error = write_feedback_file(JUDGE_ERROR_FILE, verdict, message);
		if (error != 0)
			return error;
	}
	return write_feedback_file(JUDGE_MESSAGE_FILE, verdict, message);
}

void end_run(verdict_class verdict, const char *message)
{
	// A call without a feedback folder has nowhere else to say so.
	if (feedback_dir == nullptr) {
		write_verdict_line(stderr, verdict, message);
		exit(KATTIS_JUDGE_ERROR);
	}
	const int error = write_feedback(verdict, message);
	if (error != 0) {
		fprintf(stderr, "%sCan't write %s: %s, so the verdict goes here: ", FAULT_PREFIX, shown_path, strerror(error));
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
	report_system_failures();
	run_check(argv[1], nullptr);
}
