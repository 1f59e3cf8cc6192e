// Runs the checker's phases, or the setter's strict validator, in this
// process, on files held in memory, and hands back the verdict line that the
// stand-alone program would write, without its line feed. Much faster than
// a process a case, so that every cell and every byte edge of the fast paths
// can be tried.
#ifndef GRIDCHECK_IN_PROCESS_H
#define GRIDCHECK_IN_PROCESS_H

#include <cstdio>
#include <string>

#include "model.h"

// Both files through the puzzle, answer and count phases.
std::string check_pair_in_process(const std::string &puzzle, const std::string &answer);
// The same with the answer, or both files, read from streams of the test's
// own, which it closes.
std::string check_pair_in_process(const std::string &puzzle, FILE *answer);
std::string check_pair_in_process(FILE *puzzle, FILE *answer);
// The count phase alone, on the dimensions and grids as the test left them.
std::string check_counts_in_process();
// Sets the dimensions and both grids as a count check would find them.
void load_grids(const Rows &answer, const Rows &digits);

// What the setter's strict validator makes of a puzzle: the verdict line, and
// for an accepted puzzle the note that says how many answers it has.
struct Validation {
	std::string verdict;
	std::string note;
};
Validation validate_input_in_process(const std::string &puzzle);
// The same of a stream of the test's own, which it closes.
Validation validate_input_in_process(FILE *puzzle);

#endif
