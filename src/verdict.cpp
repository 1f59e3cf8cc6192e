// The verdict: every check ends the run here, through fail or through the
// closing acceptance, and the front end linked into the program says what the
// verdict means to its judge, or the check hands it back to the caller that
// runs it in process. This unit also owns how outside text is made safe for
// the verdict's message.
#include <csignal>
#include <cstdarg>
#include <cstring>

#include "gridcheck.h"

static const char CUT_MARK[] = "...";

static char verdict_text[VERDICT_MESSAGE_MAX];

// Until the run order names a phase, a fault lies in how the program was called.
static verdict_class fault_class = VERDICT_USAGE;
static int fault_line;
static int fault_pos;

verdict_catch current_catch;

void set_fault_class(verdict_class verdict)
{
	fault_class = verdict;
}

void set_fault_place(int line, int pos)
{
	fault_line = line;
	fault_pos = pos;
}

bool is_control_byte(unsigned char ch)
{
	return ch < ' ' || ch == 0x7f;
}

// Paths and the invocation name are outside text: a line feed or other control
// byte in one must not break the one-line verdict.
void show_controls(char *text)
{
	for (; *text != '\0'; ++text)
		if (is_control_byte(static_cast<unsigned char>(*text)))
			*text = '?';
}

// A reader that has gone away must not kill the run before it can end with
// the status that says its verdict was lost: the write then fails instead.
void keep_broken_pipes_from_killing()
{
#if defined(SIGPIPE)
	signal(SIGPIPE, SIG_IGN);
#endif
}

[[noreturn]] static void end_with(verdict_class verdict, const char *message)
{
	if (current_catch.point != nullptr) {
		current_catch.caught = {verdict, message, fault_line, fault_pos};
		longjmp(*current_catch.point, 1);
	}
	keep_broken_pipes_from_killing();
	end_run(verdict, message);
}

void keep_fault_message(const char *format, va_list args)
{
	int len = vsnprintf(verdict_text, sizeof verdict_text, format, args);
	if (len < 0)
		verdict_text[0] = '\0';
	else if (static_cast<size_t>(len) >= sizeof verdict_text)
		memcpy(verdict_text + sizeof verdict_text - sizeof CUT_MARK, CUT_MARK, sizeof CUT_MARK);
	show_controls(verdict_text);
}

void fail_with_kept_message()
{
	end_with(fault_class, verdict_text);
}

void fail(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	keep_fault_message(format, args);
	va_end(args);
	fail_with_kept_message();
}

void accept_run(const char *note)
{
	set_fault_place(0, 0);
	end_with(VERDICT_ACCEPTED, note);
}
