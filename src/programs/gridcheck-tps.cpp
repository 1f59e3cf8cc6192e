// The checker of TPS, the task preparation system of IOI-style contests,
// which runs it as CMS does and reads it as the CMS flavour of testlib
// writes: the score on standard output, then on standard error a line that
// TPS knows as a verdict, and the message on the line after it. CMS shows
// the first of those lines, as it stands, to the contestant.
#include "front.h"

// The verdicts that TPS reads, and CMS shows, in testlib's own words.
static const char CORRECT[] = "Output is correct";
static const char WRONG[] = "Output isn't correct";

static void write_tps_message(FILE *stream, bool accepted, const char *message)
{
	fprintf(stream, "%s\n%s\n", accepted ? CORRECT : WRONG, message);
}

static const front::score_words TPS_SCORES = {"1", "0", write_tps_message};

void end_run(verdict_class verdict, const char *message)
{
	front::end_scored_run(verdict, message, TPS_SCORES);
}

int main(int argc, char **argv)
{
	front::run_scored_check(argc, argv);
}
