// Runs the checker's whole run order in process. exit, fopen and fclose are
// wrapped at link time, so that a failing run comes back here with its streams
// closed, and standard output is a memory stream, so that the exact bytes of
// the verdict can be looked at.
#ifndef GRIDCHECK_FUZZ_SEAM_H
#define GRIDCHECK_FUZZ_SEAM_H

#include <cstddef>
#include <string>

void seam_init();

// Writes the two files, runs the checker on them and returns what it wrote on
// standard output. Aborts if the run ended with a status other than 0.
std::string seam_run(const std::string &puzzle, const std::string &answer);

#endif
