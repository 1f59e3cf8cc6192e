// Bytes as the SVG file holds them: text as XML takes it, and the raster's
// PNG as base64 for its data URI.
#include <cstdint>

#include "picture.h"

namespace picture {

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

void write_xml_text(FILE *stream, const char *text)
{
	const unsigned char *at = reinterpret_cast<const unsigned char *>(text);
	while (*at != '\0') {
		const unsigned char ch = *at;
		const int len = ch < 0x80 ? 1 : utf8_length(at);
		if (xml_entity(ch) != nullptr)
			fputs(xml_entity(ch), stream);
		else if (is_control_byte(ch) || len == 0)
			putc('?', stream);
		else
			fwrite(at, 1, static_cast<size_t>(len), stream);
		at += len == 0 ? 1 : len;
	}
}

// Base64 is written a buffer at a time: each group of three bytes becomes
// four characters, and a short last group is padded with '='.
static const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t BASE64_GROUP_BYTES = 3;
constexpr size_t BASE64_GROUP_CHARS = 4;
static_assert(BASE64_BUFFER_BYTES % BASE64_GROUP_BYTES == 0, "the buffer holds whole groups");
static char base64_text[BASE64_BUFFER_BYTES / BASE64_GROUP_BYTES * BASE64_GROUP_CHARS];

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

bool write_base64(FILE *stream, const unsigned char *bytes, size_t len)
{
	size_t filled = 0;
	for (size_t i = 0; i < len; i += BASE64_GROUP_BYTES) {
		const size_t left = len - i;
		encode_base64_group(bytes + i, left < BASE64_GROUP_BYTES ? left : BASE64_GROUP_BYTES, base64_text + filled);
		filled += BASE64_GROUP_CHARS;
		if (filled == sizeof base64_text) {
			if (fwrite(base64_text, 1, filled, stream) != filled)
				return false;
			filled = 0;
		}
	}
	return fwrite(base64_text, 1, filled, stream) == filled;
}

} // namespace picture
