// The verdict: every check ends the run here, through fail or through the
// closing acceptance, and the front end linked into the program says what the
// verdict means to its judge. This unit also owns the verdict line's words,
// and how outside text is made safe for the places a verdict is shown.
#include <csignal>
#include <cstdarg>
#include <cstring>

#include "gridcheck.h"

static const char ACCEPTED_LINE[] = "OK";
static const char CUT_MARK[] = "...";

static char verdict_text[VERDICT_MESSAGE_MAX];

// Until the run order names a phase, a fault lies in how the program was called.
static verdict_class fault_class = VERDICT_USAGE;
static int fault_line;
static int fault_pos;

// Set while a check runs under run_caught, with the verdict it handed back.
static jmp_buf *catch_point;
static check_verdict last_caught;

void set_fault_class(verdict_class verdict)
{
	fault_class = verdict;
}

void set_fault_place(int line, int pos)
{
	fault_line = line;
	fault_pos = pos;
}

void catch_verdicts(jmp_buf *point)
{
	catch_point = point;
	fault_class = VERDICT_USAGE;
	set_fault_place(0, 0);
}

check_verdict caught_verdict()
{
	return last_caught;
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
	if (catch_point != nullptr) {
		last_caught = {verdict, message, fault_line, fault_pos};
		longjmp(*catch_point, 1);
	}
	keep_broken_pipes_from_killing();
	end_run(verdict, message);
}

__attribute__((format(printf, 1, 0))) static void keep_message(const char *format, va_list args)
{
	int len = vsnprintf(verdict_text, sizeof verdict_text, format, args);
	if (len < 0)
		verdict_text[0] = '\0';
	else if (static_cast<size_t>(len) >= sizeof verdict_text)
		memcpy(verdict_text + sizeof verdict_text - sizeof CUT_MARK, CUT_MARK, sizeof CUT_MARK);
	show_controls(verdict_text);
}

void fail(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	keep_message(format, args);
	va_end(args);
	end_with(fault_class, verdict_text);
}

// A table's formats are held to their placeholders where the table is
// compiled, which stands in for the compiler's own check of a literal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void fail_with_table_message(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	keep_message(format, args);
	va_end(args);
	end_with(fault_class, verdict_text);
}
#pragma GCC diagnostic pop

void accept_run(const char *note)
{
	set_fault_place(0, 0);
	end_with(VERDICT_ACCEPTED, note);
}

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

bool grids_read_whole(verdict_class verdict)
{
	return verdict == VERDICT_ACCEPTED || verdict == VERDICT_WRONG_COUNT;
}

// The byte count of the UTF-8 sequence that text starts with, or 0 where it
// starts with none. The ranges of the byte after the lead byte leave out
// overlong forms, surrogates and code points past U+10FFFF, which an XML
// reader refuses as it refuses any other byte that is not UTF-8; so does it
// U+FFFE and U+FFFF, which are UTF-8 but no characters of XML.
static int utf8_length(const unsigned char *text)
{
	const unsigned lead = text[0];
	unsigned low = 0x80;
	unsigned high = 0xbf;
	int len = 0;
	if (lead >= 0xc2 && lead <= 0xdf) {
		len = 2;
	} else if (lead >= 0xe0 && lead <= 0xef) {
		len = 3;
		low = lead == 0xe0 ? 0xa0 : low;
		high = lead == 0xed ? 0x9f : high;
	} else if (lead >= 0xf0 && lead <= 0xf4) {
		len = 4;
		low = lead == 0xf0 ? 0x90 : low;
		high = lead == 0xf4 ? 0x8f : high;
	} else {
		return 0;
	}
	if (text[1] < low || text[1] > high)
		return 0;
	for (int i = 2; i < len; ++i)
		if ((text[i] & 0xc0) != 0x80)
			return 0;
	if (lead == 0xef && text[1] == 0xbf && text[2] >= 0xbe)
		return 0;
	return len;
}

static const char *xml_entity(unsigned char ch)
{
	switch (ch) {
	case '<':
		return "&lt;";
	case '>':
		return "&gt;";
	case '&':
		return "&amp;";
	case '"':
		return "&quot;";
	default:
		return nullptr;
	}
}

void hand_xml_text(const char *text, void (*take)(void *to, const char *piece, size_t len), void *to)
{
	const unsigned char *at = reinterpret_cast<const unsigned char *>(text);
	while (*at != '\0') {
		const unsigned char ch = *at;
		const int len = ch < 0x80 ? 1 : utf8_length(at);
		const char *entity = xml_entity(ch);
		if (entity != nullptr)
			take(to, entity, strlen(entity));
		else if (is_control_byte(ch) || len == 0)
			take(to, "?", 1);
		else
			take(to, reinterpret_cast<const char *>(at), static_cast<size_t>(len));
		at += len == 0 ? 1 : len;
	}
}

static void take_into_stream(void *stream, const char *piece, size_t len)
{
	fwrite(piece, 1, len, static_cast<FILE *>(stream));
}

void write_xml_text(FILE *stream, const char *text)
{
	hand_xml_text(text, take_into_stream, stream);
}
