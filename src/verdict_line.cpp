// The verdict line as its reader sees it: "OK", or "Error: " and the message.
#include "gridcheck.h"

bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message)
{
	int written = verdict == VERDICT_ACCEPTED ? fputs("OK\n", stream) : fprintf(stream, "Error: %s\n", message);
	return written >= 0 && fflush(stream) == 0 && !ferror(stream);
}
