// A front end for tests that run the checker in their own process: each run
// goes through the road's catch, which hands the verdict back to the test
// rather than ending the process.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "gridcheck.h"
#include "in_process.h"
#include "setter.h"

namespace {

std::string note;

// A file held in memory, with a descriptor of its own, which the checker
// reads as it reads any file.
FILE *memory_file(const std::string &content)
{
	const int fd = memfd_create("gridcheck-test", MFD_CLOEXEC);
	if (fd < 0)
		throw std::runtime_error("cannot make a file in memory");
	FILE *stream = fdopen(fd, "rb");
	if (stream == nullptr || pwrite(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size())) {
		if (stream != nullptr)
			fclose(stream);
		else
			close(fd);
		throw std::runtime_error("cannot fill a file in memory");
	}
	return stream;
}

// The phases are a callable of the test's, run within the catch: they hold
// no object that the jump back would leave undestroyed.
template <typename Phases> std::string run_captured(Phases phases)
{
	const check_verdict ended =
	    run_caught([](const void *what) { (*static_cast<const Phases *>(what))(); }, &phases);
	const bool accepted = ended.verdict == VERDICT_ACCEPTED;
	note = accepted ? ended.message : "";
	return accepted ? "OK" : std::string(FAULT_PREFIX) + ended.message;
}

} // namespace

// Every run of a test is caught and handed back: one that ends here is a
// fault of the test.
void end_run(verdict_class, const char *message)
{
	fprintf(stderr, "the checker ended a run that no test started: %s\n", message);
	abort();
}

std::string check_pair_in_process(FILE *puzzle, FILE *answer)
{
	std::string line = run_captured([&] {
		read_input_stream(puzzle);
		read_output_stream(answer);
		verify_counts();
	});
	fclose(puzzle);
	fclose(answer);
	return line;
}

std::string check_pair_in_process(const std::string &puzzle, FILE *answer)
{
	return check_pair_in_process(memory_file(puzzle), answer);
}

std::string check_pair_in_process(const std::string &puzzle, const std::string &answer)
{
	return check_pair_in_process(puzzle, memory_file(answer));
}

Validation validate_input_in_process(FILE *puzzle)
{
	Validation validation;
	validation.verdict = run_captured([&] { setter::run_validation_stream(puzzle); });
	validation.note = note;
	fclose(puzzle);
	return validation;
}

Validation validate_input_in_process(const std::string &puzzle)
{
	return validate_input_in_process(memory_file(puzzle));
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
