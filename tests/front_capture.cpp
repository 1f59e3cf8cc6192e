// A front end for tests that run the checker in their own process: the
// verdict is kept here and the run comes back to the test, rather than ending
// the process. The checker's units hold nothing that would need unwinding.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "gridcheck.h"
#include "in_process.h"
#include "setter.h"

namespace {

std::jmp_buf run_end;
bool in_run = false;
std::string verdict;
std::string note;

// A file held in memory, read as the checker reads any stream.
FILE *memory_file(const std::string &content)
{
	FILE *stream = content.empty() ? fopen("/dev/null", "r")
	                               : fmemopen(const_cast<char *>(content.data()), content.size(), "r");
	if (stream == nullptr)
		throw std::runtime_error("cannot open a file in memory");
	return stream;
}

template <typename Phases> std::string run_captured(Phases phases)
{
	verdict = "no verdict";
	note = "";
	in_run = true;
	if (setjmp(run_end) == 0) {
		phases();
		accept_run("");
	}
	in_run = false;
	return verdict;
}

} // namespace

void end_run(verdict_class verdict_kind, const char *message)
{
	if (!in_run) {
		fprintf(stderr, "the checker ended a run that no test started: %s\n", message);
		abort();
	}
	verdict = verdict_kind == VERDICT_ACCEPTED ? "OK" : std::string("Error: ") + message;
	note = verdict_kind == VERDICT_ACCEPTED ? message : "";
	std::longjmp(run_end, 1);
}

std::string check_pair_in_process(const std::string &puzzle, FILE *answer)
{
	FILE *puzzle_file = memory_file(puzzle);
	std::string line = run_captured([&] {
		read_input_stream(puzzle_file);
		read_output_stream(answer);
		verify_counts();
	});
	fclose(puzzle_file);
	fclose(answer);
	return line;
}

std::string check_pair_in_process(const std::string &puzzle, const std::string &answer)
{
	return check_pair_in_process(puzzle, memory_file(answer));
}

Validation validate_input_in_process(const std::string &puzzle)
{
	FILE *puzzle_file = memory_file(puzzle);
	Validation validation;
	validation.verdict = run_captured([&] { setter::run_validation_stream(puzzle_file); });
	validation.note = note;
	fclose(puzzle_file);
	return validation;
}

std::string check_counts_in_process()
{
	return run_captured([] { verify_counts(); });
}

void load_grids(const Rows &answer, const Rows &digits)
{
	row_count = static_cast<int32_t>(answer.size());
	col_count = static_cast<int32_t>(answer[0].size());
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c) {
			mark_grid[r][c] = answer[static_cast<size_t>(r)][static_cast<size_t>(c)];
			count_grid[r][c] = digits[static_cast<size_t>(r)][static_cast<size_t>(c)];
		}
}
