// The bytes of the file being read, one at a time, for whatever reads a
// file byte by byte: the puzzle's header, and the strict validator's whole
// reading of a puzzle. The row reader takes its rows from the same buffer.
#include <cerrno>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <poll.h>
#endif

#include "gridcheck.h"

// Both files are read in turn through the read buffer, filled by fread
// straight from the file: the stream itself is left unbuffered, so that each
// byte is copied once on its way in, and a whitespace tail of any length is
// read in these steps and never held whole.
size_t refill_pos;
size_t refill_len;
static FILE *source;
static bool source_ended;
const char *source_path;
const char *source_read_failed;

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
}

void start_grid_stream(FILE *stream)
{
	// Nothing has been read from the stream yet, so its buffering may still be set.
	setvbuf(stream, nullptr, _IONBF, 0);
	prepare_read_buffer();
	source = stream;
	refill_pos = 0;
	refill_len = 0;
	source_ended = false;
}

#if defined(__unix__) || defined(__APPLE__)
// A stream set not to block, as a judge may hand over a pipe, has no data yet
// rather than none at all.
static bool read_would_block(FILE *stream)
{
	return ferror(stream) && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Waits until the stream has data or is closed; false where it cannot wait.
static bool wait_for_input(FILE *stream)
{
	pollfd ready = {fileno(stream), POLLIN, 0};
	while (poll(&ready, 1, -1) < 0)
		if (errno != EINTR)
			return false;
	return true;
}
#else
// Elsewhere a stream always blocks.
static bool read_would_block(FILE *)
{
	return false;
}

static bool wait_for_input(FILE *)
{
	return false;
}
#endif

// fread comes back short at the end of the file, on a read error, or where it
// would have to wait. The first two end the file for good; the last only
// hands over what has come so far, or waits for more.
static bool refill()
{
	refill_pos = 0;
	refill_len = 0;
	while (!source_ended) {
		refill_len = fread(read_buffer, 1, REFILL_SIZE, source);
		if (refill_len == REFILL_SIZE)
			break;
		const int error = errno;
		if (!read_would_block(source)) {
			if (ferror(source))
				end_unreadable_source(error);
			source_ended = true;
			break;
		}
		clearerr(source);
		if (refill_len > 0)
			break;
		if (!wait_for_input(source))
			source_ended = true;
	}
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
