// The verdict: every check ends the run here, through fail or through the
// closing acceptance, and the front end linked into the program says what the
// verdict means to its judge.
#include <cstdarg>
#include <cstring>

#include "gridcheck.h"

static const char CUT_MARK[] = "...";

// Long enough for any path the system can open and the longest message around it;
// a longer argument is cut, so that the verdict still fits on its one line.
constexpr int MESSAGE_MAX = 8192;
static char verdict_text[MESSAGE_MAX];

// Until the run order names a phase, a fault lies in how the program was called.
static verdict_class fault_class = VERDICT_USAGE;

void set_fault_class(verdict_class verdict)
{
	fault_class = verdict;
}

// Paths and the invocation name are outside text: a line feed or other control
// byte in one must not break the one-line verdict, so it is shown as '?'.
static void show_controls(char *text)
{
	for (; *text != '\0'; ++text) {
		unsigned char ch = static_cast<unsigned char>(*text);
		if (ch < ' ' || ch == 0x7f)
			*text = '?';
	}
}

void fail(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	int len = vsnprintf(verdict_text, sizeof verdict_text, format, args);
	va_end(args);
	if (len < 0)
		verdict_text[0] = '\0';
	else if (len >= MESSAGE_MAX)
		memcpy(verdict_text + MESSAGE_MAX - sizeof CUT_MARK, CUT_MARK, sizeof CUT_MARK);
	show_controls(verdict_text);
	end_run(fault_class, verdict_text);
}

void accept_run(const char *note)
{
	end_run(VERDICT_ACCEPTED, note);
}
