// The stand-alone checker: two paths in, one verdict line out, status 0 for
// every verdict that reaches its reader.
#include <cstdlib>

#include "gridcheck.h"

// A verdict that cannot be written reaches no caller; only the status can
// still tell that something went wrong.
constexpr int VERDICT_LOST = 1;

const char USAGE_ARGS[] = "input-file output-file";

bool plan_run(int argc, char **argv, run_plan *plan)
{
	if (argc != 3)
		return false;
	*plan = {RUN_CHECK, argv[1], argv[2]};
	return true;
}

void end_run(verdict_class verdict, const char *message)
{
	exit(write_verdict_line(stdout, verdict, message) ? EXIT_SUCCESS : VERDICT_LOST);
}
