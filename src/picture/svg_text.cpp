// Where a picture's bytes go: into a stream as they stand, or as base64 into
// another writer, a piece at a time, so that the raster's PNG goes into its
// picture, and each picture into the data page, as it is made.
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

// Each group of three bytes becomes four characters, and a short last group
// is padded with '='.
static const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(BASE64_BUFFER_BYTES % BASE64_GROUP_BYTES == 0, "the buffer holds whole groups");
// The longest text that one formatted piece takes: the pictures' formats
// are short, and a longer piece fails the writer rather than go out cut.
constexpr size_t FORMATTED_MAX = 1024;

void start_stream_writer(byte_writer &writer, FILE *stream)
{
	writer.stream = stream;
	writer.base64_to = nullptr;
	writer.held_len = 0;
	writer.text_len = 0;
	writer.failed = false;
}

void start_base64_writer(byte_writer &writer, byte_writer &to)
{
	start_stream_writer(writer, nullptr);
	writer.base64_to = &to;
}

static char base64_digit(uint32_t group, int shift)
{
	return BASE64_ALPHABET[(group >> shift) & 0x3f];
}

static void encode_base64_group(const unsigned char *bytes, size_t len, char *text)
{
	const uint32_t group = uint32_t{bytes[0]} << 16 | (len > 1 ? uint32_t{bytes[1]} << 8 : 0) |
	                       (len > 2 ? uint32_t{bytes[2]} : 0);
	text[0] = base64_digit(group, 18);
	text[1] = base64_digit(group, 12);
	text[2] = len > 1 ? base64_digit(group, 6) : '=';
	text[3] = len > 2 ? base64_digit(group, 0) : '=';
}

static void hand_on_text(byte_writer &writer)
{
	put_bytes(*writer.base64_to, writer.text, writer.text_len);
	writer.text_len = 0;
}

// The group in hand is whole, or the last: its characters join the text,
// which is handed on once its buffer is full.
static void encode_held_group(byte_writer &writer)
{
	encode_base64_group(writer.held, writer.held_len, writer.text + writer.text_len);
	writer.text_len += BASE64_GROUP_CHARS;
	writer.held_len = 0;
	if (writer.text_len == sizeof writer.text)
		hand_on_text(writer);
}

// Bytes come in pieces of any length: a group that a piece leaves short is
// held until the next piece fills it. Whole groups are encoded straight from
// the piece, as many as the text's buffer takes before it is handed on.
static void put_base64(byte_writer &writer, const unsigned char *bytes, size_t len)
{
	size_t at = 0;
	while (writer.held_len > 0 && at < len) {
		writer.held[writer.held_len++] = bytes[at++];
		if (writer.held_len == BASE64_GROUP_BYTES)
			encode_held_group(writer);
	}
	while (len - at >= BASE64_GROUP_BYTES) {
		const size_t room = (sizeof writer.text - writer.text_len) / BASE64_GROUP_CHARS;
		const size_t whole = (len - at) / BASE64_GROUP_BYTES;
		const size_t groups = whole < room ? whole : room;
		char *text = writer.text + writer.text_len;
		for (size_t group = 0; group < groups; ++group)
			encode_base64_group(bytes + at + group * BASE64_GROUP_BYTES, BASE64_GROUP_BYTES,
			                    text + group * BASE64_GROUP_CHARS);
		at += groups * BASE64_GROUP_BYTES;
		writer.text_len += groups * BASE64_GROUP_CHARS;
		if (writer.text_len == sizeof writer.text)
			hand_on_text(writer);
	}
	while (at < len)
		writer.held[writer.held_len++] = bytes[at++];
}

void put_bytes(byte_writer &writer, const void *bytes, size_t len)
{
	if (writer.failed || len == 0)
		return;
	if (writer.base64_to != nullptr)
		put_base64(writer, static_cast<const unsigned char *>(bytes), len);
	else if (fwrite(bytes, 1, len, writer.stream) != len)
		writer.failed = true;
}

void put_text(byte_writer &writer, const char *text)
{
	put_bytes(writer, text, strlen(text));
}

void put_format(byte_writer &writer, const char *format, ...)
{
	char text[FORMATTED_MAX];
	va_list args;
	va_start(args, format);
	const int len = vsnprintf(text, sizeof text, format, args);
	va_end(args);
	if (len < 0 || static_cast<size_t>(len) >= sizeof text)
		writer.failed = true;
	else
		put_bytes(writer, text, static_cast<size_t>(len));
}

static void take_xml_piece(void *writer, const char *piece, size_t len)
{
	put_bytes(*static_cast<byte_writer *>(writer), piece, len);
}

// A writer into a stream hands the text straight to it, whose own error
// the file's writer finds out at its end.
void put_xml_text(byte_writer &writer, const char *text)
{
	if (writer.base64_to == nullptr && !writer.failed)
		write_xml_text(writer.stream, text);
	else
		hand_xml_text(text, take_xml_piece, &writer);
}

bool end_writer(byte_writer &writer)
{
	if (writer.base64_to == nullptr)
		return !writer.failed;
	if (writer.held_len > 0)
		encode_held_group(writer);
	if (writer.text_len > 0)
		hand_on_text(writer);
	return !writer.failed && !writer.base64_to->failed;
}

} // namespace picture
