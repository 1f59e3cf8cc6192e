// Text as XML takes it, wherever a picture, a page or a report shows
// outside text.
#include <cstring>

#include "gridcheck.h"

// The ranges of the byte after the lead byte leave out overlong forms,
// surrogates and code points past U+10FFFF, which an XML reader refuses as it
// refuses any other byte that is not UTF-8; so does it U+FFFE and U+FFFF,
// which are UTF-8 but no characters of XML.
int utf8_length(const unsigned char *text)
{
	const unsigned lead = text[0];
	unsigned low = 0x80;
	unsigned high = 0xbf;
	int len = 0;
	if (lead < 0x80) {
		return 1;
	} else if (lead >= 0xc2 && lead <= 0xdf) {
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
		const int len = utf8_length(at);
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
