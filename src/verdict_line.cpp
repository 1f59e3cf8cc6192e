// The verdict line, as every front end that shows a verdict on one line
// writes it: "OK", or the fault prefix and the message.
#include "gridcheck.h"

bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message)
{
	const int written = verdict == VERDICT_ACCEPTED ? fprintf(stream, "%s\n", ACCEPTED_LINE)
	                                                : fprintf(stream, "%s%s\n", FAULT_PREFIX, message);
	return written >= 0 && fflush(stream) == 0 && !ferror(stream);
}
