// The conventions of a command line that no judge fixes, which the setter's
// programs keep: --help and --version, each answered on standard output.
#include <cstdlib>

#include "gridcheck_version.h"
#include "setter.h"

namespace setter {

// A reader that has gone away or a full disk is said by the status alone,
// which is all that is left to say it with.
[[noreturn]] static void end_answer()
{
	exit(fflush(stdout) == 0 && !ferror(stdout) ? EXIT_SUCCESS : EXIT_FAILURE);
}

void show_help(const char *help)
{
	fputs(help, stdout);
	end_answer();
}

void show_version(const char *program)
{
	printf("%s %s\n", program, GRIDCHECK_VERSION);
	end_answer();
}

} // namespace setter
