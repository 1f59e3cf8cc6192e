// The stand-alone checker: two paths in, one verdict line out, status 0 for
// every verdict that reaches its reader.
#include <cstdlib>

#include "gridcheck.h"

constexpr int GRIDCHECK_ARGC = 3;

// A verdict that cannot be written reaches no caller; only the status can
// still tell that something went wrong.
constexpr int VERDICT_LOST = 1;

void end_run(verdict_class verdict, const char *message)
{
	exit(write_verdict_line(stdout, verdict, message) ? EXIT_SUCCESS : VERDICT_LOST);
}

int main(int argc, char **argv)
{
	if (argc != GRIDCHECK_ARGC)
		fail_usage(argc, argv, "input-file output-file");
	run_check(argv[1], argv[2]);
}
