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
#include <cstddef>
#include <cstdint>
#include <cstdio>

// The constants in these headers hold in every standard from C++14 on, the
// lowest that a judge compiles the kit's single sources at: each unit has a
// copy of its own, and one that a program's single source leaves unused is
// marked so, that its compiler warns of none.

// The largest number of rows and of columns, and the row stride of both grids.
[[gnu::unused]] constexpr int GRID_MAX = 600;

using grid_t = int32_t[GRID_MAX][GRID_MAX];

// verdict.cpp: every run ends here, through fail or through accept_run.

// What a verdict means to a judge: the class of the fault, or none.
enum verdict_class {
	VERDICT_ACCEPTED,
	VERDICT_USAGE,             // the program was called the wrong way
	VERDICT_PUZZLE_FAULT,      // the input file is unusable: the judge's own fault
	VERDICT_ANSWER_FAULT,      // the output file is missing, unreadable or malformed
	VERDICT_WRONG_COUNT,       // the answer is well formed but breaks a digit
	VERDICT_UNREADABLE,        // a file that the judge hands over could not be opened or read: the system's failure
};

// The words before a fault's message on the verdict line.
[[gnu::unused]] constexpr char FAULT_PREFIX[] = "Error: ";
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
// fail for a message from one of the files' tables, whose formats are held
// to their placeholders when the table is compiled (formats_fit).
[[noreturn]] void fail_with_table_message(const char *format, ...);
// Ends an accepted run; the note is for whoever runs it by hand, often "".
[[noreturn]] void accept_run(const char *note);

// The one-line verdict, "OK" or the fault prefix and the message, as every
// front end that shows it writes it. False when it could not be written and
// flushed in full.
bool write_verdict_line(FILE *stream, verdict_class verdict, const char *message);
// The same line without its line feed, into text, cut to fit size bytes.
void format_verdict_line(char *text, size_t size, verdict_class verdict, const char *message);
// Whether a verdict judges the answer (accepted, malformed, a wrong count),
// rather than the judge's own files or the call.
bool judges_the_answer(verdict_class verdict);
// Whether the run that ended in a verdict read both files whole, so that
// both grids hold them: an accepted answer, or a wrong count.
bool grids_read_whole(verdict_class verdict);
// A byte that would break a line of text, shown as '?' wherever outside text
// is shown.
bool is_control_byte(unsigned char ch);
void show_controls(char *text);
// Text as XML takes it, in a picture, a page or a report: its markup
// escaped, and a control byte or a byte that is not UTF-8, either of which
// would make the whole file unreadable, shown as '?'.
void write_xml_text(FILE *stream, const char *text);
// The same text handed to take piece by piece, for a writer that is no stream.
void hand_xml_text(const char *text, void (*take)(void *to, const char *piece, size_t len), void *to);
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
// While a caller runs a check in process, the verdict jumps back to its
// catch point instead of ending the run: run_caught's alone.
void catch_verdicts(jmp_buf *point);
check_verdict caught_verdict();

// The room that a path takes, its NUL included: as long as any path that the
// system opens.
[[gnu::unused]] constexpr size_t PATH_ROOM = 4096;

// whole_file.cpp: every file that a program writes, there whole or not at all.

// Each writes the file through write, which is handed the stream and what,
// under a new name of its own beside the file's place, and then renames it
// into place: a link that stands there is replaced, not written through, and
// a failure, a signal that ends the program or a file-size limit leaves the
// old file as it was, and no temporary. They return 0, or the system's
// reason (an errno value). A device or a pipe in the place is written as it
// stands.
// path is the caller's own, from its command line: a link there that leads
// to a device or a pipe, such as /dev/stdout, is followed, as it was named.
int write_named_file(const char *path, bool (*write)(FILE *stream, const void *what), const void *what);
// name is the program's own, in a folder that the caller named: nothing at
// it is followed.
int write_file_in(const char *folder, const char *name, bool (*write)(FILE *stream, const void *what),
                  const void *what);
// folder/name into path; false where it does not fit in size bytes.
bool join_path(char *path, size_t size, const char *folder, const char *name);

// run_order.cpp: the phases in their fixed order.

// Refuses the call: the usage line names the program and its arguments.
[[noreturn]] void fail_usage(int argc, char **argv, const char *usage_args);
// Checks the answer against the puzzle. The answer is read from standard
// input where output_path is null.
[[noreturn]] void run_check(const char *input_path, const char *output_path);
// The same check of two files that the caller has opened, and closes once
// the check has ended.
[[noreturn]] void run_check_streams(FILE *input, FILE *output);
// Runs check on what in this process, and hands back the verdict that it
// ends with, where end_run would have ended the run: a check that returns
// has passed, with no note. Every file that the road opened for the check is
// closed by then; files that the caller opened stay the caller's to close.
check_verdict run_caught(void (*check)(const void *what), const void *what);

// row_reader.cpp's sizes, where the edges of its fast paths lie, which the
// tests plant faults around. Every line is handed over in pieces of at most
// LINE_BUF_SIZE - 1 bytes, which is more than the widest row. The files are
// read REFILL_SIZE bytes at a time. A long stretch of whitespace is tested in
// blocks of REPEAT_BLOCK bytes for a repeating pattern, and passed over in
// steps of BLANK_STEP bytes.
[[gnu::unused]] constexpr int LINE_BUF_SIZE = 700;
[[gnu::unused]] constexpr size_t REFILL_SIZE = 128 * 1024;
[[gnu::unused]] constexpr size_t REPEAT_BLOCK = 4096;
[[gnu::unused]] constexpr size_t BLANK_STEP = 64;

// grid_store.cpp: the dimensions, the two grids and the read buffer, which
// live for the whole run.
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

// row_reader.cpp: the bytes of both files, and their grid rows.
// A set of bytes, told by two spans that may wrap around past 255: a byte is
// in the set when it lies in both. A span test is a subtraction and a
// comparison, which vectorises in byte lanes on any compiler.
struct byte_spans {
	unsigned char first_low;
	unsigned char first_width;
	unsigned char second_low;
	unsigned char second_width;
};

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

// Whether a format's conversions are exactly those listed, in their order:
// "d" for one "%d", "" for none.
constexpr bool format_takes(const char *format, const char *conversions)
{
	for (; *format != '\0'; ++format) {
		if (*format != '%')
			continue;
		++format;
		if (*format == '%')
			continue;
		if (*conversions == '\0' || *format != *conversions)
			return false;
		++conversions;
	}
	return *conversions == '\0';
}

constexpr bool formats_fit(const file_messages &messages)
{
	return format_takes(messages.cannot_open, "s") && format_takes(messages.unexpected_end, "d") &&
	       format_takes(messages.too_short, "d") && format_takes(messages.invalid_char, "d") &&
	       format_takes(messages.too_long, "d") && format_takes(messages.trailing, "") &&
	       format_takes(messages.open_failed, "ss") && format_takes(messages.read_failed, "ss");
}

// Whitespace as the C locale's isspace takes it, called blank throughout:
// '\t' to '\r', and ' '. EOF is none.
bool is_blank(int ch);

// A file is read from the stream handed to start_grid_stream, before anything
// else has read from it, to its end or to its first fault.
void start_grid_stream(FILE *stream);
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
// The next byte, left unread, or EOF.
int peek_byte();
// The next byte that is not blank, left unread, or EOF.
int skip_blanks();
// Takes the next byte, which must exist, and shows the one after it, or EOF.
int next_byte();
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

// input_file.cpp: the puzzle, which sets the dimensions and the digits.

// The puzzle's cells, the decimal digits: a test that every tool of the
// puzzle's takes from here.
inline bool is_decimal_digit(int ch)
{
	return ch >= '0' && ch <= '9';
}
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
bool dimension_fits(int32_t value);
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

// count_check.cpp: the rule of the puzzle.
// Whether the count takes its wider vector path: where the C library tells
// that the processor and the system let the program use AVX2.
bool wide_count_active();
char mark_count_digit(int row, int col);
// Whether the digit of a cell differs from the count of its block.
bool cell_is_wrong(int row, int col);
// What the marks around a cell count to, where its digit is wrong, or '\0'.
char wrong_count_note(int row, int col);
// Whether any digit of the row is wrong, found as the check finds it, so
// that a picture need look no closer at a row whose digits are all right.
bool row_has_wrong_digit(int row);
void verify_counts();

#endif
