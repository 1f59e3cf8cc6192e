// The input visualizer of the Kattis problem format, as BAPCtools runs it
// when it generates the test data: called as "input answer [args...]" in a
// folder of its own, it leaves testcase.svg there, a picture of the puzzle's
// digits with the judge's answer over them. An answer that breaks a digit is
// still drawn; an unusable puzzle or answer, or a wrong call, leaves no
// picture, and one line on standard error says why.
#include "front.h"
#include "picture.h"

constexpr int INPUT_PICTURE_MIN_ARGC = 3;

static const char TESTCASE_IMAGE[] = "testcase.svg";
static const char WORKING_FOLDER[] = ".";
static const char USAGE_ARGS[] = "input answer [args...]";

void end_run(verdict_class verdict, const char *message)
{
	front::end_undrawn_run(verdict, message);
}

static void check_answer(const void *what)
{
	char *const *argv = static_cast<char *const *>(what);
	run_check(argv[1], argv[2]);
}

static const char *draw_testcase_image(verdict_class verdict, const char *message)
{
	return picture::draw_testcase_image(WORKING_FOLDER, TESTCASE_IMAGE, verdict, message);
}

// The picture is of a puzzle with a whole answer: one that fits, or one that
// breaks some digits.
static const front::drawn_check TESTCASE_IMAGE_CHECK = {check_answer, grids_read_whole, draw_testcase_image};

int main(int argc, char **argv)
{
	if (argc < INPUT_PICTURE_MIN_ARGC)
		fail_usage(argc, argv, USAGE_ARGS);
	report_system_failures();
	return front::run_drawn_check(TESTCASE_IMAGE_CHECK, argv);
}
