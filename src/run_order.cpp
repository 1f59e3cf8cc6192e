// The run order: the command line, then the puzzle, the answer and the count,
// each to its end before the next begins.
#include <csignal>

#include "gridcheck.h"

// The name shown in the usage line when the platform hands over no name at all.
static const char FALLBACK_NAME[] = "gridcheck";

static const char *program_name(int argc, char **argv)
{
	return argc > 0 && argv[0] != nullptr ? argv[0] : FALLBACK_NAME;
}

static void read_puzzle(const char *path)
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	read_input_file(path);
}

static void read_answer(const char *path)
{
	set_fault_class(VERDICT_ANSWER_FAULT);
	if (path == nullptr)
		read_output_stream(stdin);
	else
		read_output_file(path);
}

// A reader that has gone away must not kill the run before it can end with
// the status that says its verdict was lost: the write then fails instead.
static void keep_broken_pipes_from_killing()
{
#if defined(SIGPIPE)
	signal(SIGPIPE, SIG_IGN);
#endif
}

// A puzzle to validate always comes on standard input.
static const char *validate_puzzle()
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	return validate_input_stream(stdin);
}

void run_checker(int argc, char **argv)
{
	keep_broken_pipes_from_killing();
	run_plan plan{};
	if (!plan_run(argc, argv, &plan))
		fail("Usage: %s %s", program_name(argc, argv), USAGE_ARGS);
	if (plan.kind == RUN_VALIDATE)
		accept_run(validate_puzzle());
	read_puzzle(plan.input_path);
	read_answer(plan.output_path);
	set_fault_class(VERDICT_WRONG_COUNT);
	verify_counts();
	accept_run("");
}
