// A check run in process, its verdict handed back to the caller: the one
// catch of the tree. The verdict owns the catch; this arms it for the check.
#include "gridcheck.h"

check_verdict run_caught(void (*check)(const void *what), const void *what)
{
	jmp_buf point;
	if (setjmp(point) == 0) {
		current_catch.point = &point;
		failed_stream = nullptr;
		set_fault_class(VERDICT_USAGE);
		set_fault_place(0, 0);
		check(what);
		accept_run("");
	}
	current_catch.point = nullptr;
	close_grid_file();
	return current_catch.caught;
}
