// Bytes as the SVG file holds them: the raster's PNG as base64 for its data
// URI.
#include <cstdint>

#include "picture.h"

namespace picture {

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
