// The verdict line as its reader sees it: "OK", or "Error: " and the message.
#include "gridcheck.h"

static const char ACCEPTED_LINE[] = "OK";
static const char FAULT_PREFIX[] = "Error: ";

bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message)
{
	int written = verdict == VERDICT_ACCEPTED ? fprintf(stream, "%s\n", ACCEPTED_LINE)
	                                          : fprintf(stream, "%s%s\n", FAULT_PREFIX, message);
	return written >= 0 && fflush(stream) == 0 && !ferror(stream);
}

void format_verdict_line(char *text, size_t size, verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED)
		snprintf(text, size, "%s", ACCEPTED_LINE);
	else
		snprintf(text, size, "%s%s", FAULT_PREFIX, message);
}

bool judges_the_answer(verdict_class verdict)
{
	return verdict == VERDICT_ACCEPTED || verdict == VERDICT_ANSWER_FAULT || verdict == VERDICT_WRONG_COUNT;
}
