// The raster's bytes as a zlib stream, compressed by deflate: LZ77 matches
// found along hash chains, then each block in Huffman codes made for it, or
// kept as it stands where that is smaller. A match is taken only where it
// costs fewer bits than the literals it stands for would, judged by how often
// each byte occurs: the raster of a random answer, two colours in no order,
// is best left as literals of a bit or two each, and a blank one is a few
// long matches.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "picture.h"

namespace picture {

// The zlib header says deflate with a 32 KiB window (0x78), and the fast
// level with the check bits that make the two bytes a multiple of 31 (0x5e).
constexpr unsigned ZLIB_METHOD = 0x78;
constexpr unsigned ZLIB_FLAGS = 0x5e;

// LZ77 as deflate has it: a match is 3 to 258 bytes long and lies at most
// 32 KiB back.
constexpr int MATCH_MIN = 3;
constexpr int MATCH_MAX = 258;
constexpr size_t WINDOW_SIZE = 32768;
constexpr size_t WINDOW_MASK = WINDOW_SIZE - 1;

// Each position is found again through the hash of its first three bytes:
// head holds the latest position of each hash, and prev, for a position in
// the window, the one before it of the same hash. The search looks at no more
// than CHAIN_MAX of them, and stops at a match of NICE_MATCH bytes.
constexpr int HASH_BITS = 15;
constexpr size_t HASH_SIZE = size_t{1} << HASH_BITS;
constexpr int CHAIN_MAX = 8;
constexpr int NICE_MATCH = 128;
constexpr int32_t NO_POSITION = -1;
static int32_t hash_head[HASH_SIZE];
static int32_t hash_prev[WINDOW_SIZE];

// Costs in sixteenths of a bit. No Huffman code is shorter than a bit. A
// match is judged to cost its extra bits and about MATCH_SYMBOLS_COST for its
// length's and its distance's codes together.
constexpr uint32_t COST_UNIT = 16;
constexpr uint32_t MATCH_SYMBOLS_COST = 12 * COST_UNIT;
constexpr int LITERAL_VALUES = 256;
static uint32_t literal_cost[LITERAL_VALUES];

// The alphabets of a block's codes: literals, the end of the block and the
// lengths in one; distances in the other; and the code lengths of both, which
// the block's header sends in a code of their own.
constexpr int END_OF_BLOCK = 256;
constexpr int FIRST_LENGTH_CODE = 257;
constexpr int LENGTH_CODES = 29;
constexpr int LITLEN_CODES = FIRST_LENGTH_CODE + LENGTH_CODES;
constexpr int DISTANCE_CODES = 30;
constexpr int CODE_LENGTH_CODES = 19;
constexpr int LITLEN_BITS_MAX = 15;
constexpr int CODE_LENGTH_BITS_MAX = 7;
constexpr int ALPHABET_MAX = LITLEN_CODES;

// RFC 1951, 3.2.5: where each length and distance code starts, and the extra
// bits that say how far past its start a value lies.
constexpr uint16_t LENGTH_BASE[LENGTH_CODES] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t LENGTH_EXTRA[LENGTH_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t DISTANCE_BASE[DISTANCE_CODES] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,
                                                       33,   49,   65,   97,   129,  193,   257,   385,   513,   769,
                                                       1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t DISTANCE_EXTRA[DISTANCE_CODES] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the header sends the code lengths' own code lengths,
// the likeliest first, so that the unused ones at the end can be left out.
static const uint8_t CODE_LENGTH_ORDER[CODE_LENGTH_CODES] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
// The code lengths' repeat codes: the previous length 3 to 6 times, a zero
// length 3 to 10 times, and 11 to 138 times.
constexpr int REPEAT_PREVIOUS = 16;
constexpr int REPEAT_ZERO = 17;
constexpr int REPEAT_ZERO_LONG = 18;
constexpr int REPEAT_PREVIOUS_MIN = 3;
constexpr int REPEAT_PREVIOUS_MAX = 6;
constexpr int REPEAT_ZERO_MIN = 3;
constexpr int REPEAT_ZERO_MAX = 10;
constexpr int REPEAT_ZERO_LONG_MIN = 11;
constexpr int REPEAT_ZERO_LONG_MAX = 138;
static_assert(REPEAT_ZERO_MAX + 1 == REPEAT_ZERO_LONG_MIN, "a zero run too short for one repeat code fits the other");
static const uint8_t REPEAT_EXTRA[CODE_LENGTH_CODES] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                        0, 0, 0, 0, 0, 0, 2, 3, 7};

// The code of each match length, 3 to 258, and of each distance, 1 to
// 32768: a distance up to 256 looks itself up, a longer one its bits above
// the lowest seven, as in zlib.
constexpr int DISTANCE_SHORT = 256;
constexpr int DISTANCE_SHIFT = 7;
struct code_tables {
	uint8_t length[MATCH_MAX + 1];
	uint8_t distance[2 * DISTANCE_SHORT];
};

static constexpr code_tables make_code_tables()
{
	code_tables tables{};
	for (int code = 0; code < LENGTH_CODES; ++code)
		for (int len = LENGTH_BASE[code]; len < LENGTH_BASE[code] + (1 << LENGTH_EXTRA[code]) && len <= MATCH_MAX;
		     ++len)
			tables.length[len] = static_cast<uint8_t>(code);
	for (int code = 0; code < DISTANCE_CODES; ++code)
		for (int dist = DISTANCE_BASE[code]; dist < DISTANCE_BASE[code] + (1 << DISTANCE_EXTRA[code]); ++dist)
			tables.distance[dist <= DISTANCE_SHORT ? dist - 1 : DISTANCE_SHORT + ((dist - 1) >> DISTANCE_SHIFT)] =
			    static_cast<uint8_t>(code);
	return tables;
}

static constexpr code_tables CODE_TABLES = make_code_tables();

static int length_code(int len)
{
	return CODE_TABLES.length[len];
}

static int distance_code(int dist)
{
	return CODE_TABLES.distance[dist <= DISTANCE_SHORT ? dist - 1 : DISTANCE_SHORT + ((dist - 1) >> DISTANCE_SHIFT)];
}

// A block holds at most BLOCK_SYMBOLS literals and matches, each a literal
// byte with no distance or a length with its distance.
struct lz_symbol {
	uint16_t value;
	uint16_t distance;
};
static lz_symbol block_symbols[BLOCK_SYMBOLS];
static int block_symbol_count;
static uint32_t litlen_freq[LITLEN_CODES];
static uint32_t distance_freq[DISTANCE_CODES];

// --- Bits out, the lowest first ---------------------------------------------

static unsigned char *stream_at;
static uint64_t bit_buffer;
static int bit_count;

static void put_bits(uint32_t value, int count)
{
	bit_buffer |= uint64_t{value} << bit_count;
	bit_count += count;
	while (bit_count >= 8) {
		*stream_at++ = static_cast<unsigned char>(bit_buffer & 0xff);
		bit_buffer >>= 8;
		bit_count -= 8;
	}
}

static void align_to_byte()
{
	if (bit_count > 0)
		put_bits(0, 8 - bit_count);
}

// --- Huffman codes ------------------------------------------------------------

// The leaves of a Huffman tree, lightest first, and the nodes made from them,
// which come out in order of weight too: two queues in place of a heap.
struct huffman_queues {
	uint32_t weight[2 * ALPHABET_MAX];
	int parent[2 * ALPHABET_MAX];
	int depth[2 * ALPHABET_MAX];
	int leaves;
	int nodes;
	int next_leaf;
	int next_node;
};
static huffman_queues tree;

static int take_lightest()
{
	if (tree.next_leaf < tree.leaves &&
	    (tree.next_node == tree.nodes || tree.weight[tree.next_leaf] <= tree.weight[tree.next_node]))
		return tree.next_leaf++;
	return tree.next_node++;
}

// The depth of each used symbol in a Huffman tree of its weights, 0 for an
// unused one; returns the greatest.
static int huffman_depths(const uint32_t *weight, int n, uint8_t *depth)
{
	int leaf_symbol[ALPHABET_MAX];
	tree.leaves = 0;
	for (int sym = 0; sym < n; ++sym) {
		depth[sym] = 0;
		if (weight[sym] == 0)
			continue;
		int at = tree.leaves++;
		for (; at > 0 && weight[leaf_symbol[at - 1]] > weight[sym]; --at)
			leaf_symbol[at] = leaf_symbol[at - 1];
		leaf_symbol[at] = sym;
	}
	for (int i = 0; i < tree.leaves; ++i)
		tree.weight[i] = weight[leaf_symbol[i]];
	tree.nodes = tree.leaves;
	tree.next_leaf = 0;
	tree.next_node = tree.leaves;
	while (tree.nodes < 2 * tree.leaves - 1) {
		const int a = take_lightest();
		const int b = take_lightest();
		tree.weight[tree.nodes] = tree.weight[a] + tree.weight[b];
		tree.parent[a] = tree.nodes;
		tree.parent[b] = tree.nodes;
		++tree.nodes;
	}
	// Every node's parent was made after it, so depths are set from the root down.
	tree.depth[tree.nodes - 1] = 0;
	for (int node = tree.nodes - 2; node >= 0; --node)
		tree.depth[node] = tree.depth[tree.parent[node]] + 1;
	int deepest = 0;
	for (int i = 0; i < tree.leaves; ++i) {
		depth[leaf_symbol[i]] = static_cast<uint8_t>(tree.depth[i]);
		deepest = tree.depth[i] > deepest ? tree.depth[i] : deepest;
	}
	return deepest;
}

// Code lengths of at most max_bits: where the tree is too deep, the weights
// are halved, each kept at least 1, until it is not. Halving so ends with
// every weight 1 or 2, and weights no more than twice one another make a
// tree about as shallow as a balanced one, which every alphabet here fits.
static void limited_code_lengths(const uint32_t *freq, int n, int max_bits, uint8_t *lengths)
{
	static uint32_t weight[ALPHABET_MAX];
	memcpy(weight, freq, sizeof weight[0] * static_cast<size_t>(n));
	while (huffman_depths(weight, n, lengths) > max_bits)
		for (int sym = 0; sym < n; ++sym)
			if (weight[sym] > 0)
				weight[sym] = weight[sym] / 2 + 1;
}

static uint32_t reversed_bits(uint32_t code, int len)
{
	uint32_t reversed = 0;
	for (int i = 0; i < len; ++i, code >>= 1)
		reversed = reversed << 1 | (code & 1);
	return reversed;
}

// The canonical codes of RFC 1951, 3.2.2, bit-reversed, as the stream sends
// a Huffman code from its first bit while it sends everything else from its
// lowest.
static void canonical_codes(const uint8_t *lengths, int n, uint16_t *codes)
{
	uint32_t length_count[LITLEN_BITS_MAX + 1] = {};
	uint32_t next_code[LITLEN_BITS_MAX + 1] = {};
	for (int sym = 0; sym < n; ++sym)
		++length_count[lengths[sym]];
	length_count[0] = 0;
	uint32_t code = 0;
	for (int bits = 1; bits <= LITLEN_BITS_MAX; ++bits) {
		code = (code + length_count[bits - 1]) << 1;
		next_code[bits] = code;
	}
	for (int sym = 0; sym < n; ++sym)
		if (lengths[sym] != 0)
			codes[sym] = static_cast<uint16_t>(reversed_bits(next_code[lengths[sym]]++, lengths[sym]));
}

// A code of one symbol is incomplete, which not every decoder takes: an
// alphabet that uses fewer than two symbols is given a second, never sent.
static void use_two_symbols(uint32_t *freq, int n)
{
	int used = 0;
	for (int sym = 0; sym < n; ++sym)
		used += freq[sym] > 0;
	for (int sym = 0; sym < n && used < 2; ++sym)
		if (freq[sym] == 0) {
			freq[sym] = 1;
			++used;
		}
}

// --- A block's codes, and its header ---------------------------------------------

struct block_code {
	uint8_t litlen_len[LITLEN_CODES];
	uint16_t litlen_code[LITLEN_CODES];
	uint8_t distance_len[DISTANCE_CODES];
	uint16_t distance_code[DISTANCE_CODES];
	uint8_t length_len[CODE_LENGTH_CODES];
	uint16_t length_code[CODE_LENGTH_CODES];
	int litlen_sent;
	int distance_sent;
	int length_sent;
	// The code lengths of both alphabets, run-length coded: each a code
	// length symbol and the value of its extra bits.
	uint8_t run_symbol[LITLEN_CODES + DISTANCE_CODES];
	uint8_t run_extra[LITLEN_CODES + DISTANCE_CODES];
	int runs;
};
static block_code code;

static void add_run(int symbol, int extra)
{
	code.run_symbol[code.runs] = static_cast<uint8_t>(symbol);
	code.run_extra[code.runs] = static_cast<uint8_t>(extra);
	++code.runs;
}

static int at_most(int value, int most)
{
	return value < most ? value : most;
}

// count equal lengths: zeros in runs of 11 to 138 and of 3 to 10, any other
// length once and then in repeats of 3 to 6; what is left over, one by one.
static void add_length_runs(uint8_t len, int count)
{
	if (len == 0) {
		while (count >= REPEAT_ZERO_LONG_MIN) {
			const int run = at_most(count, REPEAT_ZERO_LONG_MAX);
			add_run(REPEAT_ZERO_LONG, run - REPEAT_ZERO_LONG_MIN);
			count -= run;
		}
		if (count >= REPEAT_ZERO_MIN) {
			add_run(REPEAT_ZERO, count - REPEAT_ZERO_MIN);
			count = 0;
		}
	} else {
		add_run(len, 0);
		--count;
		while (count >= REPEAT_PREVIOUS_MIN) {
			const int run = at_most(count, REPEAT_PREVIOUS_MAX);
			add_run(REPEAT_PREVIOUS, run - REPEAT_PREVIOUS_MIN);
			count -= run;
		}
	}
	for (; count > 0; --count)
		add_run(len, 0);
}

// The lengths that the header sends, both alphabets' in one sequence, which
// a run may cross.
static void run_length_code()
{
	uint8_t lengths[LITLEN_CODES + DISTANCE_CODES];
	memcpy(lengths, code.litlen_len, static_cast<size_t>(code.litlen_sent));
	memcpy(lengths + code.litlen_sent, code.distance_len, static_cast<size_t>(code.distance_sent));
	const int total = code.litlen_sent + code.distance_sent;
	code.runs = 0;
	for (int i = 0; i < total;) {
		int run = 1;
		while (i + run < total && lengths[i + run] == lengths[i])
			++run;
		add_length_runs(lengths[i], run);
		i += run;
	}
}

static int sent_count(const uint8_t *lengths, int n, int least)
{
	while (n > least && lengths[n - 1] == 0)
		--n;
	return n;
}

static void make_block_code()
{
	litlen_freq[END_OF_BLOCK] = 1;
	use_two_symbols(litlen_freq, LITLEN_CODES);
	use_two_symbols(distance_freq, DISTANCE_CODES);
	limited_code_lengths(litlen_freq, LITLEN_CODES, LITLEN_BITS_MAX, code.litlen_len);
	limited_code_lengths(distance_freq, DISTANCE_CODES, LITLEN_BITS_MAX, code.distance_len);
	canonical_codes(code.litlen_len, LITLEN_CODES, code.litlen_code);
	canonical_codes(code.distance_len, DISTANCE_CODES, code.distance_code);
	code.litlen_sent = sent_count(code.litlen_len, LITLEN_CODES, FIRST_LENGTH_CODE);
	code.distance_sent = sent_count(code.distance_len, DISTANCE_CODES, 1);
	run_length_code();
	uint32_t run_freq[CODE_LENGTH_CODES] = {};
	for (int i = 0; i < code.runs; ++i)
		++run_freq[code.run_symbol[i]];
	use_two_symbols(run_freq, CODE_LENGTH_CODES);
	limited_code_lengths(run_freq, CODE_LENGTH_CODES, CODE_LENGTH_BITS_MAX, code.length_len);
	canonical_codes(code.length_len, CODE_LENGTH_CODES, code.length_code);
	uint8_t in_order[CODE_LENGTH_CODES];
	for (int i = 0; i < CODE_LENGTH_CODES; ++i)
		in_order[i] = code.length_len[CODE_LENGTH_ORDER[i]];
	code.length_sent = sent_count(in_order, CODE_LENGTH_CODES, 4);
}

// The block header's fields: its type, the three counts, then the lengths.
constexpr int BLOCK_TYPE_BITS = 3;
constexpr int LITLEN_COUNT_BITS = 5;
constexpr int DISTANCE_COUNT_BITS = 5;
constexpr int LENGTH_COUNT_BITS = 4;
constexpr int LENGTH_LENGTH_BITS = 3;
constexpr int LENGTH_COUNT_LEAST = 4;
constexpr uint32_t STORED_TYPE = 0;
constexpr uint32_t DYNAMIC_TYPE = 2;

static uint64_t huffman_block_bits()
{
	uint64_t bits = BLOCK_TYPE_BITS + LITLEN_COUNT_BITS + DISTANCE_COUNT_BITS + LENGTH_COUNT_BITS +
	                uint64_t{LENGTH_LENGTH_BITS} * static_cast<uint64_t>(code.length_sent);
	for (int i = 0; i < code.runs; ++i)
		bits += code.length_len[code.run_symbol[i]] + REPEAT_EXTRA[code.run_symbol[i]];
	for (int sym = 0; sym < LITLEN_CODES; ++sym) {
		const uint64_t extra = sym >= FIRST_LENGTH_CODE ? LENGTH_EXTRA[sym - FIRST_LENGTH_CODE] : 0;
		bits += uint64_t{litlen_freq[sym]} * (code.litlen_len[sym] + extra);
	}
	for (int sym = 0; sym < DISTANCE_CODES; ++sym)
		bits += uint64_t{distance_freq[sym]} * (code.distance_len[sym] + DISTANCE_EXTRA[sym]);
	return bits;
}

// A stored block holds at most STORED_BLOCK_MAX bytes, after its type, the
// padding to a whole byte, and its length and the length's complement.
constexpr size_t STORED_LENGTH_BITS = 32;

static size_t stored_pieces(size_t len)
{
	return len == 0 ? 1 : (len + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX;
}

static uint64_t stored_block_bits(size_t len)
{
	const int first_padding = (8 - (bit_count + BLOCK_TYPE_BITS) % 8) % 8;
	const int later_padding = 8 - BLOCK_TYPE_BITS;
	return uint64_t{8} * len + (BLOCK_TYPE_BITS + STORED_LENGTH_BITS) * stored_pieces(len) +
	       static_cast<uint64_t>(first_padding) + static_cast<uint64_t>(later_padding) * (stored_pieces(len) - 1);
}

static void put_stored_block(const unsigned char *bytes, size_t len, bool last)
{
	do {
		const size_t piece = len < STORED_BLOCK_MAX ? len : STORED_BLOCK_MAX;
		put_bits(last && piece == len ? 1 : 0, 1);
		put_bits(STORED_TYPE, BLOCK_TYPE_BITS - 1);
		align_to_byte();
		put_bits(static_cast<uint32_t>(piece), 16);
		put_bits(static_cast<uint32_t>(~piece & 0xffff), 16);
		// An empty stream is one empty block, whose bytes may be no buffer at all.
		if (piece > 0)
			memcpy(stream_at, bytes, piece);
		stream_at += piece;
		bytes += piece;
		len -= piece;
	} while (len > 0);
}

static void put_code_lengths()
{
	put_bits(static_cast<uint32_t>(code.litlen_sent - FIRST_LENGTH_CODE), LITLEN_COUNT_BITS);
	put_bits(static_cast<uint32_t>(code.distance_sent - 1), DISTANCE_COUNT_BITS);
	put_bits(static_cast<uint32_t>(code.length_sent - LENGTH_COUNT_LEAST), LENGTH_COUNT_BITS);
	for (int i = 0; i < code.length_sent; ++i)
		put_bits(code.length_len[CODE_LENGTH_ORDER[i]], LENGTH_LENGTH_BITS);
	for (int i = 0; i < code.runs; ++i) {
		const int sym = code.run_symbol[i];
		put_bits(code.length_code[sym], code.length_len[sym]);
		put_bits(code.run_extra[i], REPEAT_EXTRA[sym]);
	}
}

static void put_litlen(int sym)
{
	put_bits(code.litlen_code[sym], code.litlen_len[sym]);
}

static void put_match(int len, int dist)
{
	const int len_code = length_code(len);
	put_litlen(FIRST_LENGTH_CODE + len_code);
	put_bits(static_cast<uint32_t>(len - LENGTH_BASE[len_code]), LENGTH_EXTRA[len_code]);
	const int dist_code = distance_code(dist);
	put_bits(code.distance_code[dist_code], code.distance_len[dist_code]);
	put_bits(static_cast<uint32_t>(dist - DISTANCE_BASE[dist_code]), DISTANCE_EXTRA[dist_code]);
}

static void put_huffman_block(bool last)
{
	put_bits(last ? 1 : 0, 1);
	put_bits(DYNAMIC_TYPE, BLOCK_TYPE_BITS - 1);
	put_code_lengths();
	for (int i = 0; i < block_symbol_count; ++i) {
		const lz_symbol &symbol = block_symbols[i];
		if (symbol.distance == 0)
			put_litlen(symbol.value);
		else
			put_match(symbol.value, symbol.distance);
	}
	put_litlen(END_OF_BLOCK);
}

// The block of the symbols gathered so far, which stand for bytes, in
// whichever form is the shorter.
static void put_block(const unsigned char *bytes, size_t len, bool last)
{
	make_block_code();
	if (huffman_block_bits() < stored_block_bits(len))
		put_huffman_block(last);
	else
		put_stored_block(bytes, len, last);
	block_symbol_count = 0;
	memset(litlen_freq, 0, sizeof litlen_freq);
	memset(distance_freq, 0, sizeof distance_freq);
}

// --- Matches -------------------------------------------------------------------

static size_t hash_of(const unsigned char *at)
{
	const uint32_t three = uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16;
	return (three * 2654435761u) >> (32 - HASH_BITS);
}

static void insert_position(const unsigned char *bytes, size_t pos)
{
	const size_t hash = hash_of(bytes + pos);
	hash_prev[pos & WINDOW_MASK] = hash_head[hash];
	hash_head[hash] = static_cast<int32_t>(pos);
}

// Each byte value's cost as a literal, from how often it occurs: the cost of
// the code that a Huffman code of these frequencies would come close to.
static void weigh_literals(const unsigned char *bytes, size_t len)
{
	uint32_t count[LITERAL_VALUES] = {};
	for (size_t i = 0; i < len; ++i)
		++count[bytes[i]];
	for (int value = 0; value < LITERAL_VALUES; ++value) {
		const double bits = count[value] == 0 ? 0.0 : std::log2(static_cast<double>(len) / count[value]);
		const uint32_t cost = static_cast<uint32_t>(bits * COST_UNIT + 0.5);
		literal_cost[value] = cost < COST_UNIT ? COST_UNIT : cost;
	}
}

// The shortest match that could cost less than its literals: even at no
// extra bits, a shorter one costs more than its bytes at the dearest. A value
// that never occurs costs the least, COST_UNIT, so the dearest in the table
// is the dearest among the bytes.
static int shortest_match_worth()
{
	uint32_t dearest = COST_UNIT;
	for (uint32_t cost : literal_cost)
		dearest = cost > dearest ? cost : dearest;
	const int shortest = static_cast<int>(MATCH_SYMBOLS_COST / dearest) + 1;
	return shortest < MATCH_MIN ? MATCH_MIN : at_most(shortest, MATCH_MAX);
}

struct lz_match {
	int len;
	int dist;
};

static uint64_t eight_bytes(const unsigned char *at)
{
	uint64_t bytes;
	memcpy(&bytes, at, sizeof bytes);
	return bytes;
}

// Eight bytes at a time while they agree, then byte by byte: the first
// difference is found the same on a machine of either byte order.
static int common_length(const unsigned char *a, const unsigned char *b, int most)
{
	int len = 0;
	while (len + 8 <= most && eight_bytes(a + len) == eight_bytes(b + len))
		len += 8;
	while (len < most && a[len] == b[len])
		++len;
	return len;
}

// The longest match for the bytes at pos among those of its chain within the
// window, and at least as long as shortest; len 0 where there is none.
static lz_match longest_match(const unsigned char *bytes, size_t len, size_t pos, int shortest)
{
	lz_match best = {0, 0};
	const int most = len - pos < size_t{MATCH_MAX} ? static_cast<int>(len - pos) : MATCH_MAX;
	if (most < shortest)
		return best;
	int best_len = shortest - 1;
	int32_t candidate = hash_head[hash_of(bytes + pos)];
	for (int chain = 0; chain < CHAIN_MAX && candidate != NO_POSITION; ++chain) {
		const size_t dist = pos - static_cast<size_t>(candidate);
		if (dist > WINDOW_SIZE)
			break;
		const unsigned char *from = bytes + candidate;
		if (from[best_len] == bytes[pos + static_cast<size_t>(best_len)]) {
			const int found = common_length(from, bytes + pos, most);
			if (found > best_len) {
				best_len = found;
				best = {found, static_cast<int>(dist)};
				if (found >= NICE_MATCH || found == most)
					break;
			}
		}
		candidate = hash_prev[static_cast<size_t>(candidate) & WINDOW_MASK];
	}
	return best;
}

static bool match_pays(const unsigned char *at, lz_match match)
{
	uint32_t literals = 0;
	for (int i = 0; i < match.len; ++i)
		literals += literal_cost[at[i]];
	const uint32_t extra = LENGTH_EXTRA[length_code(match.len)] + DISTANCE_EXTRA[distance_code(match.dist)];
	return MATCH_SYMBOLS_COST + extra * COST_UNIT < literals;
}

static void add_literal(unsigned char byte)
{
	block_symbols[block_symbol_count++] = {byte, 0};
	++litlen_freq[byte];
}

static void add_match(lz_match match)
{
	block_symbols[block_symbol_count++] = {static_cast<uint16_t>(match.len), static_cast<uint16_t>(match.dist)};
	++litlen_freq[FIRST_LENGTH_CODE + length_code(match.len)];
	++distance_freq[distance_code(match.dist)];
}

// --- The stream ------------------------------------------------------------------

static void put_big_endian(uint32_t value)
{
	for (int shift = 24; shift >= 0; shift -= 8)
		*stream_at++ = static_cast<unsigned char>(value >> shift & 0xff);
}

// Adler-32, which closes a zlib stream. The sums are reduced only every
// ADLER_RUN bytes, the most after which the larger one still fits 32 bits.
constexpr uint32_t ADLER_MODULUS = 65521;
constexpr size_t ADLER_RUN = 5552;

static uint32_t adler32_of(const unsigned char *bytes, size_t len)
{
	uint32_t low = 1;
	uint32_t high = 0;
	while (len > 0) {
		const size_t run = len < ADLER_RUN ? len : ADLER_RUN;
		for (size_t i = 0; i < run; ++i) {
			low += bytes[i];
			high += low;
		}
		low %= ADLER_MODULUS;
		high %= ADLER_MODULUS;
		bytes += run;
		len -= run;
	}
	return high << 16 | low;
}

// Where search after search finds nothing worth a match, as in the raster
// of a random answer, the bytes are searched from ever fewer positions, at
// most one in SEARCH_GAP_MAX: the first match that pays brings the search
// back to every position.
constexpr int MISSES_PER_GAP = 32;
constexpr int SEARCH_GAP_MAX = 16;
struct search_pace {
	int misses;
	int until_search;
};

static bool time_to_search(search_pace &pace)
{
	if (pace.until_search == 0)
		return true;
	--pace.until_search;
	return false;
}

static void count_search(search_pace &pace, bool found)
{
	pace.misses = found ? 0 : pace.misses + 1;
	const int gap = pace.misses / MISSES_PER_GAP;
	pace.until_search = gap < SEARCH_GAP_MAX ? gap : SEARCH_GAP_MAX - 1;
}

static void deflate_bytes(const unsigned char *bytes, size_t len)
{
	memset(hash_head, 0xff, sizeof hash_head);
	weigh_literals(bytes, len);
	const int shortest = shortest_match_worth();
	size_t block_start = 0;
	size_t pos = 0;
	bool ended = false;
	search_pace pace = {0, 0};
	while (pos < len) {
		const bool searched = time_to_search(pace);
		const lz_match match = searched ? longest_match(bytes, len, pos, shortest) : lz_match{0, 0};
		const size_t step = match.len > 0 && match_pays(bytes + pos, match) ? static_cast<size_t>(match.len) : 1;
		if (step > 1)
			add_match(match);
		else
			add_literal(bytes[pos]);
		if (searched)
			count_search(pace, step > 1);
		for (size_t end = pos + step; pos < end; ++pos)
			if (pos + MATCH_MIN <= len)
				insert_position(bytes, pos);
		if (block_symbol_count == BLOCK_SYMBOLS) {
			ended = pos == len;
			put_block(bytes + block_start, pos - block_start, ended);
			block_start = pos;
		}
	}
	if (!ended)
		put_block(bytes + block_start, len - block_start, true);
	align_to_byte();
}

size_t zlib_compress(const unsigned char *bytes, size_t len, unsigned char *out)
{
	stream_at = out;
	bit_buffer = 0;
	bit_count = 0;
	block_symbol_count = 0;
	memset(litlen_freq, 0, sizeof litlen_freq);
	memset(distance_freq, 0, sizeof distance_freq);
	*stream_at++ = ZLIB_METHOD;
	*stream_at++ = ZLIB_FLAGS;
	deflate_bytes(bytes, len);
	put_big_endian(adler32_of(bytes, len));
	return static_cast<size_t>(stream_at - out);
}

} // namespace picture
