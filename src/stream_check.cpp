// The check of two files that the caller has opened itself, as a tool that
// checks many cases in one process opens each case's files, and whether a
// read of one of them failed, which the reader takes for the file's end.
#include "gridcheck.h"

void run_check_streams(FILE *input, FILE *output)
{
	run_phases(nullptr, input, nullptr, output);
}

bool read_failed_on(FILE *stream)
{
	return stream != nullptr && stream == failed_stream;
}
