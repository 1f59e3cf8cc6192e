// The checker of CMS: the score on standard output, and the message for the
// contestant on standard error.
#include "front.h"

// CMS shows this in the contestant's language.
static const char ACCEPTED_MESSAGE[] = "translate:success";

static void write_cms_message(FILE *stream, bool accepted, const char *message)
{
	fprintf(stream, "%s\n", accepted ? ACCEPTED_MESSAGE : message);
}

static const front::score_words CMS_SCORES = {"1.0", "0.0", write_cms_message};

void end_run(verdict_class verdict, const char *message)
{
	front::end_scored_run(verdict, message, CMS_SCORES);
}

int main(int argc, char **argv)
{
	front::run_scored_check(argc, argv);
}
