// The bytes of the file being read, one at a time, for whatever reads a
// file byte by byte: the puzzle's header, and the strict validator's whole
// reading of a puzzle. The row reader takes its rows from the same buffer.
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#if defined(__unix__) || defined(__APPLE__)
#include <poll.h>
#endif

#include "gridcheck.h"

// Both files are read in turn through the read buffer, filled by the
// system's own read straight from the file's descriptor: each byte is copied
// once on its way in, a whitespace tail of any length is read in these steps
// and never held whole, and a read hands over whatever has come, as it comes.
size_t refill_pos;
size_t refill_len;
static FILE *source;
static int source_fd;
static bool source_ended;
const char *source_path;
const char *source_read_failed;
FILE *failed_stream;

// A table's formats are held to their placeholders where the table is
// compiled, which stands in for the compiler's own check of a literal.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void fail_with_table_message(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	keep_fault_message(format, args);
	va_end(args);
	fail_with_kept_message();
}
#pragma GCC diagnostic pop

// Standard input is handed over by the judge: where it cannot be read, the
// fault is the judge's, not the file's. So it is for a file named by a path
// where its reader says so; otherwise the file ends where it can no longer
// be read, as it does at its end, and the fault is named by the line that is
// missing.
static void end_unreadable_source(int error)
{
	if (source == stdin) {
		set_fault_class(VERDICT_UNREADABLE);
		fail("Can't read standard input: %s", strerror(error));
	}
	if (source_read_failed != nullptr) {
		set_fault_class(VERDICT_UNREADABLE);
		fail_with_table_message(source_read_failed, source_path, strerror(error));
	}
	if (failed_stream == nullptr)
		failed_stream = source;
}

// The system's calls on a descriptor in each system's own names. A read
// gives the count of bytes read, 0 at the end of the file, or -1 with errno
// set.
#if defined(_WIN32)
static int descriptor_of(FILE *stream)
{
	return _fileno(stream);
}

static long read_some(int fd, char *into, size_t room)
{
	return _read(fd, into, static_cast<unsigned>(room));
}
#else
static int descriptor_of(FILE *stream)
{
	return fileno(stream);
}

static long read_some(int fd, char *into, size_t room)
{
	return static_cast<long>(read(fd, into, room));
}
#endif

void start_grid_stream(FILE *stream)
{
	use_bytes_as_they_are(stream);
	prepare_read_buffer();
	source = stream;
	source_fd = descriptor_of(stream);
	refill_pos = 0;
	refill_len = 0;
	source_ended = false;
}

#if defined(__unix__) || defined(__APPLE__)
// A descriptor set not to block, as a judge may hand over a pipe, has no data
// yet rather than none at all.
static bool read_would_block(int error)
{
	return error == EAGAIN || error == EWOULDBLOCK;
}

// Waits until the descriptor has data or is closed; false where it cannot wait.
static bool wait_for_input()
{
	pollfd ready = {source_fd, POLLIN, 0};
	while (poll(&ready, 1, -1) < 0)
		if (errno != EINTR)
			return false;
	return true;
}
#else
// Elsewhere a read always blocks.
static bool read_would_block(int)
{
	return false;
}

static bool wait_for_input()
{
	return false;
}
#endif

// One read into the rest of the buffer. A read interrupted before it took
// anything is made again; one that would have to wait waits for data; the
// end of the file and a read error end the file for good.
static void read_more()
{
	const long got = read_some(source_fd, read_buffer + refill_len, REFILL_SIZE - refill_len);
	if (got > 0) {
		refill_len += static_cast<size_t>(got);
		return;
	}
	const int error = errno;
	if (got < 0 && error == EINTR)
		return;
	if (got < 0 && read_would_block(error)) {
		if (!wait_for_input())
			source_ended = true;
		return;
	}
	if (got < 0)
		end_unreadable_source(error);
	source_ended = true;
}

// Whatever a read brings is taken at once, however short it is, so that the
// bytes that have come are judged while a writer that holds its end open
// still holds back the rest: a fault is found as soon as its line is in.
static bool refill()
{
	refill_pos = 0;
	refill_len = 0;
	while (refill_len == 0 && !source_ended)
		read_more();
	return refill_len > 0;
}

bool bytes_left()
{
	return refill_pos < refill_len || refill();
}

int peek_byte()
{
	return bytes_left() ? static_cast<unsigned char>(read_buffer[refill_pos]) : EOF;
}

int next_byte()
{
	++refill_pos;
	return peek_byte();
}
