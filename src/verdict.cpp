// The verdict line: every run ends here, through fail or through the closing OK.
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "gridcheck.h"

// The name shown in the usage line when the platform hands over no name at all.
static const char FALLBACK_NAME[] = "gridcheck";
static const char CUT_MARK[] = "...";

// Long enough for any path the system can open and the longest message around it;
// a longer argument is cut, so that the verdict still fits on its one line.
constexpr int MESSAGE_MAX = 8192;
static char message[MESSAGE_MAX];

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
	int len = vsnprintf(message, sizeof message, format, args);
	va_end(args);
	if (len < 0)
		message[0] = '\0';
	else if (len >= MESSAGE_MAX)
		memcpy(message + MESSAGE_MAX - sizeof CUT_MARK, CUT_MARK, sizeof CUT_MARK);
	show_controls(message);
	printf("Error: %s\n", message);
	exit(EXIT_SUCCESS);
}

void run_checker(int argc, char **argv)
{
	if (argc != 3)
		fail("Usage: %s input-file output-file",
		     argc > 0 && argv[0] != nullptr ? argv[0] : FALLBACK_NAME);
	read_input_file(argv[1]);
	read_output_file(argv[2]);
	verify_counts();
	puts("OK");
}
