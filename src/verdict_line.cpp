// The verdict line, as every front end that shows a verdict on one line
// writes it: "OK", or the fault prefix and the message.
#include "gridcheck.h"

// The longest line: the prefix and the longest message that a verdict keeps.
static char verdict_line[VERDICT_LINE_MAX + 1];

void format_verdict_line(char *text, size_t size, verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED)
		snprintf(text, size, "%s", ACCEPTED_LINE);
	else
		snprintf(text, size, "%s%s", FAULT_PREFIX, message);
}

bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message)
{
	format_verdict_line(verdict_line, sizeof verdict_line, verdict, message);
	return fprintf(stream, "%s\n", verdict_line) >= 0 && fflush(stream) == 0 && !ferror(stream);
}
