// What the judges' front ends share. Each judge's program in src/programs
// hands the run to the road or to the setter's tools, and its end_run is
// where the verdict ends the run, in its judge's own terms.
#ifndef GRIDCHECK_FRONT_H
#define GRIDCHECK_FRONT_H

#include "gridcheck.h"

namespace front {

// The Kattis problem format calls output validators and visualizers alike:
// input judge_answer feedback_dir, then any flags the judge adds, with the
// team's output on standard input.
[[gnu::unused]] constexpr int FEEDBACK_MIN_ARGC = 4;
[[gnu::unused]] constexpr int FEEDBACK_DIR_ARG = 3;

// scored_check.cpp: CMS and TPS call a checker alike, as checker INPUT
// CORRECT_OUTPUT CONTESTANT_OUTPUT, and read the score it writes on standard
// output and its message on standard error.
[[noreturn]] void run_scored_check(int argc, char **argv);

// How a judge reads a scored checker: the score for an accepted answer and
// for any other, and what goes to standard error, which holds the message.
struct score_words {
	const char *full_score;
	const char *no_score;
	void (*write_message)(FILE *stream, bool accepted, const char *message);
};
// A verdict on the answer as its score and message; any other, the judge's
// own fault or a wrong call, as no score and a failed checker.
[[noreturn]] void end_scored_run(verdict_class verdict, const char *message, const score_words &words);

// drawn_check.cpp: the visualizers' run, a check and then its picture.

// How a visualizer draws its check: run checks what it is handed; the verdict
// it ends with is drawn by draw where drawable says that the picture can
// show it, and is otherwise the one line on standard error.
struct drawn_check {
	void (*run)(const void *what);
	bool (*drawable)(verdict_class verdict);
	// Null when the picture was written; otherwise the reason, in one line.
	const char *(*draw)(verdict_class verdict, const char *message);
};
// The run of a visualizer: its exit status, 0 when the picture was written.
int run_drawn_check(const drawn_check &check, const void *what);
// The visualizers' end_run, which a verdict reaches outside the check, from
// a wrong call, and a verdict that no picture shows: no picture, and the
// verdict line on standard error.
[[noreturn]] void end_undrawn_run(verdict_class verdict, const char *message);

} // namespace front

#endif
