// The run order: the puzzle, the answer and the count, each to its end
// before the next begins.
#include "gridcheck.h"

// The name shown in the usage line when the platform hands over no name at all.
static const char FALLBACK_NAME[] = "gridcheck";

static const char *program_name(int argc, char **argv)
{
	return argc > 0 && argv[0] != nullptr ? argv[0] : FALLBACK_NAME;
}

void fail_usage(int argc, char **argv, const char *usage_args)
{
	set_fault_class(VERDICT_USAGE);
	fail("Usage: %s %s", program_name(argc, argv), usage_args);
}

// Each file comes from its path, or from a stream that the caller opened;
// an answer with neither comes from standard input.
static void read_puzzle(const char *path, FILE *stream)
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	if (stream != nullptr)
		read_input_stream(stream);
	else
		read_input_file(path);
}

static void read_answer(const char *path, FILE *stream)
{
	set_fault_class(VERDICT_ANSWER_FAULT);
	if (stream != nullptr)
		read_output_stream(stream);
	else if (path == nullptr)
		read_output_stream(stdin);
	else
		read_output_file(path);
}

void run_phases(const char *input_path, FILE *input, const char *output_path, FILE *output)
{
	read_puzzle(input_path, input);
	read_answer(output_path, output);
	set_fault_class(VERDICT_WRONG_COUNT);
	verify_counts();
	accept_run("");
}

void run_check(const char *input_path, const char *output_path)
{
	run_phases(input_path, nullptr, output_path, nullptr);
}
