// Grid rows, one physical line a row, each validated against the cells it
// is handed and stored in the grid it is handed, from the bytes that the
// byte source has read; and whitespace, where it stretches on.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "gridcheck.h"

constexpr int LINE_PIECE_MAX = LINE_BUF_SIZE - 1;
static char line_buf[LINE_BUF_SIZE];

// Whether the system's failures on a file named by a path are told from its faults.
static bool system_failures_reported;

// How many bytes the latest piece left in line_buf, and whether the physical
// line goes on past them.
static int line_len;
static bool line_goes_on;

// How far past each span's low end the bytes seen so far reach at most: the
// greatest distance over many bytes tells at once whether all of them lie in
// the span.
struct span_reach {
	unsigned char first;
	unsigned char second;
};

static void reach_over(const byte_spans &set, span_reach &reach, unsigned char ch)
{
	reach.first = std::max(reach.first, distance_from(set.first_low, ch));
	reach.second = std::max(reach.second, distance_from(set.second_low, ch));
}

static bool within_set(const byte_spans &set, const span_reach &reach)
{
	return reach.first <= set.first_width && reach.second <= set.second_width;
}

// Bytes looked at side by side: the width of the narrowest vector registers in
// common use. Each loop over bytes runs over a whole number of such runs and
// then over the last run of the text once more, as looking at some bytes twice
// changes no answer. A count that is a multiple of the vector width is what
// GCC asks before it vectorises at -O2, and a loop whose body reads each byte
// once is what every compiler vectorises.
constexpr size_t BYTE_LANES = 16;

static size_t whole_lane_runs(size_t len)
{
	return len & ~(BYTE_LANES - 1);
}

static bool all_in_set(const byte_spans &set, const char *text, size_t len)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
	span_reach reach = {0, 0};
	if (len < BYTE_LANES) {
		for (size_t i = 0; i < len; ++i)
			reach_over(set, reach, bytes[i]);
		return within_set(set, reach);
	}
	const size_t runs = whole_lane_runs(len);
	for (size_t i = 0; i < runs; ++i)
		reach_over(set, reach, bytes[i]);
	const unsigned char *last_run = bytes + len - BYTE_LANES;
	for (size_t i = 0; i < BYTE_LANES; ++i)
		reach_over(set, reach, last_run[i]);
	return within_set(set, reach);
}

static bool all_blank(const char *text, size_t len)
{
	return all_in_set(BLANKS, text, len);
}

// A long stretch of whitespace is in practice one byte over and over, or one
// blank line over and over: a block of it is its first period bytes repeated,
// the period being 1 or the distance from one line feed to the next. The C
// library compares a block with itself moved on by the period about as fast as
// memory can be read; only a block that repeats neither pattern is looked at
// byte by byte. The blocks are short, so that one that breaks its pattern late
// costs little.

static bool repeats_with_period(const char *text, size_t len, size_t period)
{
	return memcmp(text, text + period, len - period) == 0;
}

// The distance from the block's first line feed to the next one, each looked
// for within half a block, or 0 where there are not two.
static size_t line_period(const char *text, size_t len)
{
	const char *first = static_cast<const char *>(memchr(text, '\n', len / 2));
	if (first == nullptr)
		return 0;
	const char *next = static_cast<const char *>(memchr(first + 1, '\n', len / 2));
	return next == nullptr ? 0 : static_cast<size_t>(next - first);
}

static bool block_is_blank(const char *text, size_t len)
{
	if (repeats_with_period(text, len, 1))
		return is_blank_byte(static_cast<unsigned char>(text[0]));
	const size_t period = line_period(text, len);
	if (period != 0 && repeats_with_period(text, len, period))
		return all_blank(text, period);
	return all_blank(text, len);
}

static bool stretch_is_blank(const char *text, size_t len)
{
	size_t i = 0;
	for (; len - i >= REPEAT_BLOCK; i += REPEAT_BLOCK)
		if (!block_is_blank(text + i, REPEAT_BLOCK))
			return false;
	return all_blank(text + i, len - i);
}

// Runs of BLANK_STEP bytes are passed over whole while they are all blank.
static_assert(BLANK_STEP % BYTE_LANES == 0, "a blank step is whole runs of lanes");

static size_t blank_prefix(const char *text, size_t len)
{
	size_t i = 0;
	while (len - i >= BLANK_STEP && all_blank(text + i, BLANK_STEP))
		i += BLANK_STEP;
	while (i < len && is_blank_byte(static_cast<unsigned char>(text[i])))
		++i;
	return i;
}

void report_system_failures()
{
	system_failures_reported = true;
}

int skip_blanks()
{
	while (bytes_left()) {
		refill_pos += blank_prefix(read_buffer + refill_pos, refill_len - refill_pos);
		if (refill_pos < refill_len)
			return static_cast<unsigned char>(read_buffer[refill_pos]);
	}
	return EOF;
}

// Hands over the next piece of the current physical line in line_buf: through
// its line feed, or LINE_PIECE_MAX bytes if the line is longer, or up to the
// end of the file. False when the file has no byte left.
static bool read_line()
{
	size_t len = 0;
	bool line_ended = false;
	while (!line_ended && len < LINE_PIECE_MAX && bytes_left()) {
		const char *from = read_buffer + refill_pos;
		size_t take = refill_len - refill_pos;
		if (take > LINE_PIECE_MAX - len)
			take = LINE_PIECE_MAX - len;
		const char *line_feed = static_cast<const char *>(memchr(from, '\n', take));
		if (line_feed != nullptr) {
			take = static_cast<size_t>(line_feed - from) + 1;
			line_ended = true;
		}
		memcpy(line_buf + len, from, take);
		len += take;
		refill_pos += take;
	}
	line_len = static_cast<int>(len);
	line_goes_on = !line_ended && len == LINE_PIECE_MAX;
	return len > 0;
}

// What is left of a line too long for line_buf is looked at where it lies in
// the refill buffer, up to its line feed, however far that is.
static bool long_line_rest_is_blank()
{
	while (bytes_left()) {
		const char *from = read_buffer + refill_pos;
		size_t len = refill_len - refill_pos;
		const char *line_feed = static_cast<const char *>(memchr(from, '\n', len));
		if (line_feed != nullptr)
			len = static_cast<size_t>(line_feed - from) + 1;
		refill_pos += len;
		if (!stretch_is_blank(from, len))
			return false;
		if (line_feed != nullptr)
			return true;
	}
	return true;
}

// Looks at the whole physical line from pos on, however long it is. It may read
// the line to its end, so it is only asked once a row's verdict is due.
static bool rest_is_blank(int pos)
{
	if (!all_blank(line_buf + pos, static_cast<size_t>(line_len - pos)))
		return false;
	return !line_goes_on || long_line_rest_is_blank();
}

static int first_non_cell(const byte_spans &cells, int len)
{
	int c = 0;
	while (c < len && in_set(cells, static_cast<unsigned char>(line_buf[c])))
		++c;
	return c;
}

// Cells are widened in a loop of their own, as all_in_set reads bytes: one
// loop that tested and widened at once would be vectorised four lanes wide by
// clang, for the widest of its types. The grid is never the buffer that the
// bytes are in, line_buf or the read buffer, which the compiler is told, so
// that it need not check.
static void widen_run(int32_t *__restrict cells, const unsigned char *__restrict bytes, size_t len)
{
	for (size_t c = 0; c < len; ++c)
		cells[c] = bytes[c];
}

static void copy_cells(int32_t *cells, const char *text, int cols)
{
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(text);
	const size_t len = static_cast<size_t>(cols);
	if (len < BYTE_LANES) {
		widen_run(cells, bytes, len);
		return;
	}
	widen_run(cells, bytes, whole_lane_runs(len));
	const size_t last_run = len - BYTE_LANES;
	widen_run(cells + last_run, bytes + last_run, BYTE_LANES);
}

int32_t row_fault_col;

// A good row whose line, through its line feed, lies whole in the read buffer
// and within one piece is the line that read_line would hand over: it is tested
// and widened where it lies, without the copy through line_buf. Any other
// line, and any line found at fault, is left where it is for read_line, so
// that every fault is named from the same bytes.
static bool take_whole_row(int32_t *cells, const byte_spans &set)
{
	const size_t cols = static_cast<size_t>(col_count);
	const char *from = read_buffer + refill_pos;
	const size_t reach = std::min(refill_len - refill_pos, size_t{LINE_PIECE_MAX});
	if (reach <= cols || !all_in_set(set, from, cols))
		return false;
	const char *line_feed = static_cast<const char *>(memchr(from + cols, '\n', reach - cols));
	if (line_feed == nullptr || !all_blank(from + cols, static_cast<size_t>(line_feed - from) - cols))
		return false;
	copy_cells(cells, from, col_count);
	refill_pos += static_cast<size_t>(line_feed - from) + 1;
	return true;
}

// A row's faults name its line alone.
[[noreturn]] static void fail_row(const char *format, int line_no)
{
	set_fault_place(line_no, 0);
	fail_with_table_message(format, line_no);
}

// The common case of a good row is tested without a branch a byte; a bad row
// is looked at again only to name its fault, and to keep the cells it held
// before it went wrong. Kept out of line, the row's loops are weighed by the
// compiler against this function's own entry: inlined into a file's loop
// over its rows, the guessed odds of each fault branch would make them look
// cold to GCC's link-time optimiser, which then leaves them scalar.
[[gnu::noinline]] void read_grid_row(grid_t &grid, int row, const byte_spans &cells, int line_no,
                                     const file_messages &messages)
{
	if (take_whole_row(grid[row], cells))
		return;
	if (!read_line()) {
		row_fault_col = LINE_MISSING;
		fail_row(messages.unexpected_end, line_no);
	}
	const int cols = col_count;
	if (line_len < cols || !all_in_set(cells, line_buf, static_cast<size_t>(cols))) {
		int c = first_non_cell(cells, line_len < cols ? line_len : cols);
		copy_cells(grid[row], line_buf, c);
		row_fault_col = c;
		fail_row(rest_is_blank(c) ? messages.too_short : messages.invalid_char, line_no);
	}
	copy_cells(grid[row], line_buf, cols);
	if (!rest_is_blank(cols)) {
		row_fault_col = cols;
		fail_row(messages.too_long, line_no);
	}
}

void check_file_end(const file_messages &messages)
{
	while (bytes_left()) {
		if (!stretch_is_blank(read_buffer + refill_pos, refill_len - refill_pos))
			fail_with_table_message(messages.trailing);
		refill_pos = refill_len;
	}
}

// The file that read_grid_file has open: a fault that hands its verdict back
// to a caller leaves it for close_grid_file.
static FILE *opened_file;

// Only a file that is not there is the file's own fault where the system's
// failures are told apart; a name too long, a folder on the way, no room or
// no descriptor left, or no permission, are the system's.
#if defined(_WIN32)
// Windows's C library says that a name longer than the system takes is not
// there. A program built for Windows without a manifest that asks for long
// paths opens none longer than this, its NUL included.
constexpr size_t WINDOWS_PATH_MAX = 260;

static int open_error(const char *path, int error)
{
	return error == ENOENT && strlen(path) >= WINDOWS_PATH_MAX ? ENAMETOOLONG : error;
}
#else
static int open_error(const char *, int error)
{
	return error;
}
#endif

[[noreturn]] static void fail_to_open(const char *path, const file_messages &messages, int error)
{
	error = open_error(path, error);
	if (system_failures_reported && error != ENOENT) {
		set_fault_class(VERDICT_UNREADABLE);
		fail_with_table_message(messages.open_failed, path, strerror(error));
	}
	fail_with_table_message(messages.cannot_open, path);
}

void read_grid_file(const char *path, const file_messages &messages, void (*read_stream)(FILE *))
{
	opened_file = fopen(path, "rb");
	if (opened_file == nullptr)
		fail_to_open(path, messages, errno);
	if (system_failures_reported) {
		source_path = path;
		source_read_failed = messages.read_failed;
	}
	read_stream(opened_file);
	close_grid_file();
}

void close_grid_file()
{
	if (opened_file != nullptr)
		fclose(opened_file);
	opened_file = nullptr;
	source_path = nullptr;
	source_read_failed = nullptr;
}
