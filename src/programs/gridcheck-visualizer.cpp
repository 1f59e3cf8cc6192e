// The output visualizer of the Kattis problem format, as BAPCtools runs it
// after each verdict: called as the output validator is, the team's output
// on standard input, it leaves judgeimage.svg in the feedback folder, a
// picture of the grid with the team's marks and the verdict. No teamimage is
// made: the picture shows the secret puzzle whole. A fault of the puzzle or
// of the call leaves no picture, and one line on standard error says why.
#include <cerrno>
#include <cstring>

#include "front.h"
#include "picture.h"

static const char JUDGE_IMAGE[] = "judgeimage.svg";
static const char USAGE_ARGS[] = "input judge-answer feedback-dir [args...] < team-output";

static const char *feedback_folder;

void end_run(verdict_class verdict, const char *message)
{
	front::end_undrawn_run(verdict, message);
}

// BAPCtools, since its visualizers took the form of the 2025-09 problem
// format (commit a65a440) and as of b6e8c80 still, hands the input over as a
// path relative to the folder that bt works from, but starts the visualizer
// in the feedback folder, where that path leads nowhere; the answer's path it
// hands over whole. In a problem package the input and the answer stand side
// by side under one name: an input path that is relative and leads to no
// file is looked for beside the answer. Any other input is read from the
// path as given, and where neither is there, the fault names that path. A
// path that is there but fails to open for any other reason (no descriptor
// left, no permission) is read where it is, so that the failure is told as
// the system's, on that path.
constexpr char PATH_SEPARATOR = '/';
static char input_beside_answer[PATH_ROOM];

static bool is_missing(const char *path)
{
	FILE *stream = fopen(path, "rb");
	if (stream == nullptr)
		return errno == ENOENT;
	fclose(stream);
	return false;
}

static const char *input_path(const char *given, const char *answer)
{
	const char *answer_folder_end = strrchr(answer, PATH_SEPARATOR);
	if (given[0] == PATH_SEPARATOR || answer_folder_end == nullptr || !is_missing(given))
		return given;
	const char *name_start = strrchr(given, PATH_SEPARATOR);
	const char *name = name_start == nullptr ? given : name_start + 1;
	// A path that names no file, but a folder, is no file's name beside the answer.
	if (name[0] == '\0')
		return given;
	const int folder_len = static_cast<int>(answer_folder_end - answer);
	const int len = snprintf(input_beside_answer, sizeof input_beside_answer, "%.*s%c%s", folder_len, answer,
	                         PATH_SEPARATOR, name);
	if (len < 0 || static_cast<size_t>(len) >= sizeof input_beside_answer || is_missing(input_beside_answer))
		return given;
	return input_beside_answer;
}

static void check_team_output(const void *what)
{
	char *const *argv = static_cast<char *const *>(what);
	run_check(input_path(argv[1], argv[2]), nullptr);
}

static const char *draw_judge_image(verdict_class verdict, const char *message)
{
	return picture::draw_judge_image(feedback_folder, JUDGE_IMAGE, verdict, message);
}

// The picture shows any verdict on the team's output, a malformed one too.
static const front::drawn_check JUDGE_IMAGE_CHECK = {check_team_output, judges_the_answer, draw_judge_image};

int main(int argc, char **argv)
{
	if (argc < front::FEEDBACK_MIN_ARGC)
		fail_usage(argc, argv, USAGE_ARGS);
	feedback_folder = argv[front::FEEDBACK_DIR_ARG];
	report_system_failures();
	return front::run_drawn_check(JUDGE_IMAGE_CHECK, argv);
}
