// Runs the checker's whole run order in process, through the road's own
// catch, which hands the verdict back with the run's files closed. Standard
// output is a memory stream, so that the exact bytes of the verdict line can
// be looked at.
#ifndef GRIDCHECK_FUZZ_SEAM_H
#define GRIDCHECK_FUZZ_SEAM_H

#include <cstddef>
#include <string>

void seam_init();

// Writes the two files, runs the checker on them and returns the verdict
// line that the stand-alone checker writes. Aborts where it cannot be written.
std::string seam_run(const std::string &puzzle, const std::string &answer);

#endif
