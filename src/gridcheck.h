// The checker's road: what its units share, grouped by the unit that owns
// each name. A run goes down the road: a front end's main hands the run
// order the paths of the run's files, and the run order runs the phases in
// their fixed order: the puzzle, the answer and the count. The file phases
// read their rows through the row reader into the grids. Every check that
// fails reports to the verdict.
//
// The layers above the road call only down into it: the judges' front ends
// (src/front), the setter's tools (src/setter), the pictures (src/picture)
// and the programs (src/programs). A verdict leaves the road in one of two
// ways. A run ends through end_run, the one call upward, which the program
// defines, so that the verdict reaches its judge in the judge's own terms. A
// caller that goes on after a check, such as a visualizer, which then draws
// the check, runs it through run_caught, which hands the verdict back.
#ifndef GRIDCHECK_H
#define GRIDCHECK_H

#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

// The constants in these headers hold in every standard from C++14 on, the
// lowest that a judge compiles the kit's single sources at: each unit has a
// copy of its own, and one that a program's single source leaves unused is
// marked so, that its compiler warns of none.

// The largest number of rows and of columns, and the row stride of both grids.
[[gnu::unused]] constexpr int GRID_MAX = 600;

using grid_t = int32_t[GRID_MAX][GRID_MAX];

// verdict.cpp: every run ends here, through fail or through accept_run.
// verdict_line.cpp and xml_text.cpp: how a verdict is shown.

// What a verdict means to a judge: the class of the fault, or none.
enum verdict_class {
	VERDICT_ACCEPTED,
	VERDICT_USAGE,             // the program was called the wrong way
	VERDICT_PUZZLE_FAULT,      // the input file is unusable: the judge's own fault
	VERDICT_ANSWER_FAULT,      // the output file is missing, unreadable or malformed
	VERDICT_WRONG_COUNT,       // the answer is well formed but breaks a digit
	VERDICT_UNREADABLE,        // a file that the judge hands over could not be opened or read: the system's failure
};

// The words before a fault's message on the verdict line, and the whole
// line of an accepted run.
[[gnu::unused]] constexpr char FAULT_PREFIX[] = "Error: ";
[[gnu::unused]] constexpr char ACCEPTED_LINE[] = "OK";
// The room a verdict's message takes, its terminating NUL included: a longer
// one is cut, so that the verdict still fits on its one line. It is long
// enough for any path the system can open and the longest message around it.
[[gnu::unused]] constexpr size_t VERDICT_MESSAGE_MAX = 8192;
// The room the whole verdict line takes, without its line feed.
[[gnu::unused]] constexpr size_t VERDICT_LINE_MAX = sizeof FAULT_PREFIX - 1 + VERDICT_MESSAGE_MAX;

// The class of fault that the current phase raises.
void set_fault_class(verdict_class verdict);
// Where the fault about to be raised lies, as its message names it: the
// line, and the position in it, or 0 for a message that names none.
void set_fault_place(int line, int pos);
[[noreturn]] void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
// fail in two steps, for a caller that has the message's arguments as a
// list: the message is kept, cut to fit, and then the fault is raised with it.
void keep_fault_message(const char *format, va_list args) __attribute__((format(printf, 1, 0)));
[[noreturn]] void fail_with_kept_message();
// Ends an accepted run; the note is for whoever runs it by hand, often "".
[[noreturn]] void accept_run(const char *note);

// Whether a verdict judges the answer (accepted, malformed, a wrong count),
// rather than the judge's own files or the call.
inline bool judges_the_answer(verdict_class verdict)
{
	return verdict == VERDICT_ACCEPTED || verdict == VERDICT_ANSWER_FAULT || verdict == VERDICT_WRONG_COUNT;
}
// Whether the run that ended in a verdict read both files whole, so that
// both grids hold them: an accepted answer, or a wrong count.
inline bool grids_read_whole(verdict_class verdict)
{
	return verdict == VERDICT_ACCEPTED || verdict == VERDICT_WRONG_COUNT;
}
// A byte that would break a line of text, shown as '?' wherever outside text
// is shown.
bool is_control_byte(unsigned char ch);
void show_controls(char *text);
// A reader of the program's output that has gone away makes the write fail,
// which the program then reports, rather than ending it unasked.
void keep_broken_pipes_from_killing();

// Defined by the program: ends the run with its verdict. The message is the
// fault without the fault prefix, or, for an accepted run, the note.
[[noreturn]] void end_run(verdict_class verdict, const char *message);

// A verdict handed back by run_caught: its class, its message, which lasts
// until the next check, and the place that the message names, or 0 and 0.
struct check_verdict {
	verdict_class verdict;
	const char *message;
	int line;
	int pos;
};
// While a caller runs a check in process, the verdict jumps back to the
// catch's point instead of ending the run, and is kept in it. The verdict
// owns the catch; run_caught alone sets its point.
struct verdict_catch {
	jmp_buf *point;
	check_verdict caught;
};
extern verdict_catch current_catch;

// verdict_line.cpp: the one-line verdict, "OK" or the fault prefix and the
// message, as every front end that shows it writes it. False when it could
// not be written and flushed in full.
bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message);
// The same line without its line feed, into text, cut to fit size bytes, for
// the few callers that show it inside a file of their own.
inline void format_verdict_line(char *text, size_t size, verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED)
		snprintf(text, size, "%s", ACCEPTED_LINE);
	else
		snprintf(text, size, "%s%s", FAULT_PREFIX, message);
}

// xml_text.cpp: outside text as it is shown. The byte count of the
// character that text starts with, 1 for an ASCII byte, or 0 where it starts
// with no UTF-8 that XML takes: the one test of whether outside text is
// UTF-8, wherever it is shown.
int utf8_length(const unsigned char *text);
// Text as XML takes it, in a picture, a page or a report: its markup escaped, and a control byte or a byte that is not UTF-8, either of
// which would make the whole file unreadable, shown as '?'.
void write_xml_text(FILE *stream, const char *text);
// The same text handed to take piece by piece, for a writer that is no stream.
void hand_xml_text(const char *text, void (*take)(void *to, const char *piece, size_t len), void *to);

// The room that a path takes, its NUL included: as long as any path that the
// system opens.
[[gnu::unused]] constexpr size_t PATH_ROOM = 4096;

// whole_file.cpp: every file that a program writes, there whole or not at all.

// Writes the file at path through write, which is handed the stream and
// what, under a new name of its own beside the file's place, and then
// renames it into place: a link that stands there is replaced, not written
// through, and a failure, a signal that ends the program or a file-size
// limit leaves the old file as it was, and no temporary. It returns 0, or the
// system's reason (an errno value). A device or a pipe in the place is
// written as it stands. Where follow_links is true, the caller named the
// path, and a link there that leads to a device or a pipe, or to one of the
// program's own descriptors, as /dev/stdout does, is written through, as it
// was named, and never replaced.
using file_writer = bool (*)(FILE *stream, const void *what);
int write_whole_file(const char *path, bool follow_links, file_writer write, const void *what);
// folder/name into path; false where it does not fit in size bytes.
inline bool join_path(char *path, size_t size, const char *folder, const char *name)
{
	const int len = snprintf(path, size, "%s/%s", folder, name);
	return len >= 0 && static_cast<size_t>(len) < size;
}

// named_file.cpp: path is the caller's own, from its command line: a link
// there that leads to a device or a pipe, or to a descriptor, as /dev/stdout
// does, is written through, as it was named.
int write_named_file(const char *path, file_writer write, const void *what);

// file_in_folder.cpp: name is the program's own, in a folder that the caller
// named: nothing at it is followed.
int write_file_in(const char *folder, const char *name, file_writer write, const void *what);

// run_order.cpp: the phases in their fixed order.

// Refuses the call: the usage line names the program and its arguments.
[[noreturn]] void fail_usage(int argc, char **argv, const char *usage_args);
// Checks the answer against the puzzle, each file read from the stream that
// the caller opened for it or, where that is null, from its path; an answer
// with neither is read from standard input.
[[noreturn]] void run_phases(const char *input_path, FILE *input, const char *output_path, FILE *output);
// The check of two files named by their paths. The answer is read from
// standard input where output_path is null.
[[noreturn]] void run_check(const char *input_path, const char *output_path);

// stream_check.cpp: the same check of two files that the caller has opened,
// and closes once the check has ended.
[[noreturn]] void run_check_streams(FILE *input, FILE *output);
// Whether a read of a stream that the caller opened failed in the check that
// run_caught ran last, so that the file seemed to end where it did not.
bool read_failed_on(FILE *stream);

// caught_check.cpp: runs check on what in this process, and hands back the
// verdict that it ends with, where end_run would have ended the run: a check
// that returns has passed, with no note. Every file that the road opened for
// the check is closed by then; files that the caller opened stay the
// caller's to close.
check_verdict run_caught(void (*check)(const void *what), const void *what);

// The reader's sizes, where the edges of its fast paths lie, which the
// tests plant faults around. Every line is handed over in pieces of at most
// LINE_BUF_SIZE - 1 bytes, which is more than the widest row. The files are
// read at most REFILL_SIZE bytes at a time. A long stretch of whitespace is
// tested in blocks of REPEAT_BLOCK bytes for a repeating pattern, and passed
// over in steps of BLANK_STEP bytes.
[[gnu::unused]] constexpr int LINE_BUF_SIZE = 700;
[[gnu::unused]] constexpr size_t REFILL_SIZE = 128 * 1024;
[[gnu::unused]] constexpr size_t REPEAT_BLOCK = 4096;
[[gnu::unused]] constexpr size_t BLANK_STEP = 64;

// grid_store.cpp: the dimensions, the two grids and the read buffer, which
// live for the whole run. grid_pages.cpp: how their memory is readied.
extern int32_t row_count;
extern int32_t col_count;

// Where the system backs memory with transparent huge pages, each grid fills
// a block of its own that starts on a huge-page boundary and ends on one, so
// that one huge page backs each grid.
#if defined(__linux__)
[[gnu::unused]] constexpr size_t GRID_ALIGNMENT = size_t{2} << 20;
#else
[[gnu::unused]] constexpr size_t GRID_ALIGNMENT = alignof(grid_t);
#endif
struct alignas(GRID_ALIGNMENT) grid_block {
	grid_t cells;
};
// Both files are read through one buffer of REFILL_SIZE bytes, which lies in
// the puzzle's block after the grid, on a page boundary of its own: the
// block's huge page backs it, and the grid's first rows with it, from the
// first read on.
[[gnu::unused]] constexpr size_t READ_BUFFER_ALIGNMENT = 4096;
struct alignas(GRID_ALIGNMENT) puzzle_block {
	grid_t cells;
	alignas(READ_BUFFER_ALIGNMENT) char read_buffer[REFILL_SIZE];
};
extern puzzle_block count_block;
extern grid_block mark_block;
// The puzzle's digits and the answer's marks, each cell the character read.
[[gnu::unused]] static constexpr grid_t &count_grid = count_block.cells;
[[gnu::unused]] static constexpr grid_t &mark_grid = mark_block.cells;
[[gnu::unused]] static constexpr char (&read_buffer)[REFILL_SIZE] = count_block.read_buffer;
// Readies the read buffer for writing, before the first read fills it; the
// later calls find it ready.
void prepare_read_buffer();
// Readies the first rows of a grid for writing, before the first is read.
void prepare_rows(grid_t &grid, int rows);

// The bytes of both files: byte_source.cpp hands them over one at a time,
// for whatever reads a file byte by byte, and row_reader.cpp takes grid rows
// from them, one physical line a row.

// A set of bytes, told by two spans that may wrap around past 255: a byte is
// in the set when it lies in both. A span test is a subtraction and a
// comparison, which vectorises in byte lanes on any compiler.
struct byte_spans {
	unsigned char first_low;
	unsigned char first_width;
	unsigned char second_low;
	unsigned char second_width;
};

constexpr unsigned char distance_from(unsigned char low, unsigned char ch)
{
	return static_cast<unsigned char>(ch - low);
}

inline bool in_set(const byte_spans &set, unsigned char ch)
{
	return distance_from(set.first_low, ch) <= set.first_width &&
	       distance_from(set.second_low, ch) <= set.second_width;
}

// Whitespace as the C locale's isspace takes it, called blank throughout:
// '\t' to '\r', and ' ', which are ['\t', ' '] and, wrapping, [' ', '\r'].
[[gnu::unused]] constexpr byte_spans BLANKS = {'\t', ' ' - '\t', ' ', static_cast<unsigned char>('\r' - ' ')};

inline bool is_blank_byte(unsigned char ch)
{
	return in_set(BLANKS, ch);
}

// The same of a byte or EOF, which is none.
inline bool is_blank(int ch)
{
	return ch != EOF && is_blank_byte(static_cast<unsigned char>(ch));
}

// The words a file's faults are reported in: each a format that holds the
// placeholders named beside it.
struct file_messages {
	const char *cannot_open;     // "%s", the path
	const char *unexpected_end;  // "%d", the line, here and in the next three
	const char *too_short;
	const char *invalid_char;
	const char *too_long;
	const char *trailing;        // none
	// Where the system's failures are the judge's: "%s" the path, "%s" the reason.
	const char *open_failed;
	const char *read_failed;
};

// A path that comes before the system's reason in a message is shown as far
// as the longest path that the system opens, "%.4095s", so that a longer one
// never pushes the reason off the verdict line.
[[gnu::unused]] constexpr int SHOWN_PATH_MAX = static_cast<int>(PATH_ROOM) - 1;

// The precision that a conversion starts with, from the byte after its '%',
// or -1 where it has none.
constexpr int conversion_precision(const char *conversion)
{
	if (*conversion != '.')
		return -1;
	int precision = 0;
	for (++conversion; *conversion >= '0' && *conversion <= '9'; ++conversion)
		precision = precision * 10 + (*conversion - '0');
	return precision;
}

// Whether a format's conversions are exactly those listed, in their order:
// "d" for one "%d", "" for none. A conversion may hold a precision, and only
// SHOWN_PATH_MAX; where shown_path is set, the first conversion, the path's,
// must hold it.
constexpr bool format_takes(const char *format, const char *conversions, bool shown_path = false)
{
	for (bool first = true; *format != '\0'; ++format) {
		if (*format != '%')
			continue;
		++format;
		if (*format == '%')
			continue;
		const int precision = conversion_precision(format);
		if (precision != -1 && precision != SHOWN_PATH_MAX)
			return false;
		if (first && shown_path && precision != SHOWN_PATH_MAX)
			return false;
		while (*format == '.' || (*format >= '0' && *format <= '9'))
			++format;
		if (*conversions == '\0' || *format != *conversions)
			return false;
		++conversions;
		first = false;
	}
	return *conversions == '\0';
}

constexpr bool formats_fit(const file_messages &messages)
{
	return format_takes(messages.cannot_open, "s") && format_takes(messages.unexpected_end, "d") &&
	       format_takes(messages.too_short, "d") && format_takes(messages.invalid_char, "d") &&
	       format_takes(messages.too_long, "d") && format_takes(messages.trailing, "") &&
	       format_takes(messages.open_failed, "ss", true) && format_takes(messages.read_failed, "ss", true);
}

// byte_source.cpp: the bytes of the file being read.

// A stream read or written as bytes, as they stand, so that a verdict is the
// same on every platform: a stream in text mode on Windows would end the file
// at a byte 0x1A, and turn a carriage return and line feed into a line feed
// on the way in, before it could be refused, and a line feed into both on
// the way out. Every reader of a file puts it in this mode.
inline void use_bytes_as_they_are(FILE *stream)
{
#if defined(_WIN32)
	_setmode(_fileno(stream), _O_BINARY);
#else
	(void)stream;
#endif
}

// A file is read from the stream handed to start_grid_stream, before anything
// else has read from it, to its end or to its first fault, as bytes.
void start_grid_stream(FILE *stream);
// The read buffer's bytes from refill_pos up to refill_len are those read
// and not yet taken; bytes_left refills it where none are left, and is false
// at the end of the file.
extern size_t refill_pos;
extern size_t refill_len;
bool bytes_left();
// The next byte, left unread, or EOF.
int peek_byte();
// Takes the next byte, which must exist, and shows the one after it, or EOF.
int next_byte();
// A failed read of standard input is the judge's fault. A failed read of a
// file named by a path ends the file, as at its end, unless the file's
// reader names it here, with its message's format (read_failed), where the
// failure is the system's; both are null otherwise.
extern const char *source_path;
extern const char *source_read_failed;
// The first stream of the check that runs whose read failed, and so ended it
// as its end would, or null. run_caught clears it for each check.
extern FILE *failed_stream;
// fail for a message from one of the files' tables, whose formats are held
// to their placeholders when the table is compiled (formats_fit).
[[noreturn]] void fail_with_table_message(const char *format, ...);

// row_reader.cpp: grid rows, one physical line a row.

// By default a file named by a path ends where it can no longer be read, as
// at its end, and one that cannot be opened is its cannot_open fault, as the
// stand-alone checker's format has it. A judge's program asks instead that
// the system's failures be told from the files' faults: only a file that is
// not there is the file's fault, and any other failure to open it, and any
// failed read, is VERDICT_UNREADABLE, with the system's reason.
void report_system_failures();
// Opens path, reads it through read_stream and closes it; a file that cannot
// be opened is its cannot_open fault.
void read_grid_file(const char *path, const file_messages &messages, void (*read_stream)(FILE *));
// Closes the file that read_grid_file opened, where a fault ended its read.
void close_grid_file();
// The next byte that is not blank, left unread, or EOF.
int skip_blanks();
// Reads the next physical line as row row of grid, each of its first
// col_count bytes one of cells.
void read_grid_row(grid_t &grid, int row, const byte_spans &cells, int line_no, const file_messages &messages);
// Where the row at fault went wrong, for whoever shows the fault: the column
// of its first byte that is not a cell, col_count where it holds every cell
// and then more, or LINE_MISSING where the file ends before it. Its cells
// before that column are in the grid. Set only when a row fails.
[[gnu::unused]] constexpr int32_t LINE_MISSING = -1;
extern int32_t row_fault_col;
// Nothing but whitespace may follow the last row.
void check_file_end(const file_messages &messages);

// The puzzle's cells, the decimal digits: a test that every tool of the
// puzzle's takes from here.
inline bool is_decimal_digit(int ch)
{
	return ch >= '0' && ch <= '9';
}

// header_number.cpp: the numbers of the puzzle's header, as both readers of
// the puzzle take them.

// The digits of a number in the puzzle's header, from the next byte on,
// which is a digit, up to the first byte that is not, which is left unread.
// Every value above GRID_MAX is out of range alike, so the value is held at
// GRID_MAX + 1 once it would pass it, and never overflows.
struct header_number {
	int32_t value;
	int digits;
	bool leading_zero;
};
header_number read_header_digits();
// Whether a dimension lies in 1 to GRID_MAX.
inline bool dimension_fits(int32_t value)
{
	return value >= 1 && value <= GRID_MAX;
}

// input_file.cpp: the puzzle, which sets the dimensions and the digits.
void read_input_file(const char *path);
void read_input_stream(FILE *stream);

// output_file.cpp: the answer, whose cells are marked or blank.
[[gnu::unused]] constexpr int32_t MARKED = 'X';
[[gnu::unused]] constexpr int32_t UNMARKED = '.';
// How many rows of the answer have been read in full and found well formed:
// all of them once the answer has passed, else those above the row at fault.
extern int32_t answer_rows_read;
void read_output_file(const char *path);
void read_output_stream(FILE *stream);

// What the marks of a cell's block, clipped at the grid's edges, count to,
// as the digit that the rule asks of it: the count check, the generator and
// the pictures each count one cell at a time with it, and each has it here
// to inline where it counts.
inline char mark_count_digit(int row, int col)
{
	int k = 0;
	for (int dr = -1; dr <= 1; ++dr)
		for (int dc = -1; dc <= 1; ++dc) {
			int r = row + dr;
			int c = col + dc;
			if (r >= 0 && r <= row_count - 1 && c >= 0 && c <= col_count - 1)
				k += mark_grid[r][c] == MARKED;
		}
	return static_cast<char>('0' + k);
}

// count_check.cpp: the rule of the puzzle.
// Whether the count takes its wider vector path: where the C library tells
// that the processor and the system let the program use AVX2.
bool wide_count_active();
// Whether the digit of a cell differs from the count of its block.
bool cell_is_wrong(int row, int col);
// Whether any digit of the row is wrong, with the wide path or the narrow.
bool row_is_wrong(int row, bool wide);
void verify_counts();

// count_note.cpp: the wrong digits, for whoever shows them. What the marks
// around a cell count to, where its digit is wrong, or '\0'.
char wrong_count_note(int row, int col);
// Whether any digit of the row is wrong, found as the check finds it, so
// that a picture need look no closer at a row whose digits are all right.
bool row_has_wrong_digit(int row);

#endif
