// What the visualizers share: the check runs to its verdict as in any
// checker, and hands the verdict back, so that the picture is drawn after the
// check has ended rather than from within the fault that ended it.
#include <cstdlib>

#include "front.h"

namespace front {

constexpr int NO_PICTURE = 1;

void end_undrawn_run(verdict_class verdict, const char *message)
{
	write_verdict_line(stderr, verdict, message);
	exit(NO_PICTURE);
}

int run_drawn_check(const drawn_check &check, const void *what)
{
	const check_verdict ended = run_caught(check.run, what);
	if (!check.drawable(ended.verdict))
		end_undrawn_run(ended.verdict, ended.message);
	const char *refusal = check.draw(ended.verdict, ended.message);
	if (refusal != nullptr) {
		fprintf(stderr, "%s%s\n", FAULT_PREFIX, refusal);
		return NO_PICTURE;
	}
	return EXIT_SUCCESS;
}

} // namespace front
