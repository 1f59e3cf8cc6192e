// The checker against the tests' own statement of the whole rule: thousands of
// generated pairs, most of them good pairs with a fault put in, each run in a
// fresh process, each verdict line compared with the model's. Faults are put
// where the reader's own sizes make an edge, and one byte either side of it:
// its refills of 128 KiB, its line pieces of 699 bytes, its whitespace blocks
// of 4096 bytes and its steps of 64 bytes over blanks. Every group of cases
// also shows that it met the messages it is there for, so that a generator
// that drifts into making only easy pairs is noticed.
#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "model.h"
#include "pair_text.h"

using namespace std::string_literals;

namespace {

constexpr int SIDE_MAX = 600;
constexpr unsigned SEED = 20261221;

// Bytes at and next to the edges of whitespace, digits and marks, and bytes
// that are none of them but lie close to one.
const char EDGE_BYTES[] = {'\0', '\x08', '\t', '\n', '\v', '\f', '\r', '\x0E', '\x1F',
                           ' ',  '\x21', '+', '-',  '.',  '/',  '0',  '1',    '8',
                           '9',  ':',    'W', 'X',  'Y',  'x',  '\x7F', '\x80', '\xFF'};

// What runs of bytes are made of: whitespace of each kind, blank lines, and
// garbage that repeats as whitespace does.
const std::string RUN_UNITS[] = {" ",    "\t",  "\r\n", "\n",  " \t\v\f\r", "\v\f", "  \n",
                                 "x",    "0",   "X",    ".",   "\0"s,       "\x80", " x\n",
                                 "\n\0"s, "\x0E", "\x1F"};

const std::string VERDICT_FORMS[] = {
    "OK",
    "Error: Can't read the input file on line #",
    "Error: Invalid input file line #",
    "Error: Unexpected end of input file on line #",
    "Error: Input file line # too short",
    "Error: Invalid character on input file line #",
    "Error: Input file line line # too long",
    "Error: Unexpected lines at end of input file",
    "Error: Unexpected end of output file on line #",
    "Error: Output file line # too short",
    "Error: Invalid character on output file line #",
    "Error: Output file line # too long",
    "Error: Unexpected lines at end of output file",
    "Error: Wrong count on line #, pos #",
};

// Indices into VERDICT_FORMS, for the groups to name what they reach.
enum Form {
	ACCEPTED,
	CANT_READ,
	INVALID_HEADER,
	PUZZLE_END,
	PUZZLE_SHORT,
	PUZZLE_INVALID,
	PUZZLE_LONG,
	PUZZLE_TRAILING,
	ANSWER_END,
	ANSWER_SHORT,
	ANSWER_INVALID,
	ANSWER_LONG,
	ANSWER_TRAILING,
	WRONG_COUNT,
};

const std::vector<Form> ROW_FORMS = {PUZZLE_END,  PUZZLE_SHORT,  PUZZLE_INVALID, PUZZLE_LONG,
                                     PUZZLE_TRAILING, ANSWER_END, ANSWER_SHORT, ANSWER_INVALID,
                                     ANSWER_LONG, ANSWER_TRAILING};

// A verdict with its numbers taken out.
std::string form_of(const std::string &verdict)
{
	std::string form;
	for (size_t i = 0; i < verdict.size(); ++i) {
		const bool digit = verdict[i] >= '0' && verdict[i] <= '9';
		if (!digit)
			form += verdict[i];
		else if (i == 0 || verdict[i - 1] < '0' || verdict[i - 1] > '9')
			form += '#';
	}
	return form;
}

using Rng = std::mt19937;

size_t pick(Rng &rng, size_t count)
{
	return std::uniform_int_distribution<size_t>(0, count - 1)(rng);
}

int between(Rng &rng, int low, int high)
{
	return std::uniform_int_distribution<int>(low, high)(rng);
}

bool chance(Rng &rng, double p)
{
	return std::bernoulli_distribution(p)(rng);
}

template <typename T, size_t N> const T &one_of(Rng &rng, const T (&items)[N])
{
	return items[pick(rng, N)];
}

// An edge, or the byte on either side of it.
size_t around(Rng &rng, size_t edge)
{
	const size_t step = pick(rng, 3);
	return edge + step >= 1 ? edge + step - 1 : 0;
}

std::string shown_byte(char byte)
{
	char text[8];
	snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(byte));
	return text;
}

// Bytes for a case's description, each that is not printable as its value.
std::string shown(const std::string &bytes)
{
	std::string text;
	for (char byte : bytes)
		text += byte >= ' ' && byte <= '~' ? std::string(1, byte) : "<" + shown_byte(byte) + ">";
	return text;
}

char fault_byte(Rng &rng)
{
	return chance(rng, 0.8) ? one_of(rng, EDGE_BYTES) : static_cast<char>(pick(rng, 256));
}

std::string whitespace_run(Rng &rng, size_t length, bool with_line_feeds)
{
	static const char BLANKS[] = {' ', '\t', '\v', '\f', '\r', '\n'};
	const std::string unit = chance(rng, 0.5) ? std::string(1, one_of(rng, BLANKS)) : "";
	std::string run;
	run.reserve(length);
	while (run.size() < length) {
		char blank = unit.empty() ? one_of(rng, BLANKS) : unit[0];
		run += blank == '\n' && !with_line_feeds ? ' ' : blank;
	}
	return run;
}

std::string repeated(const std::string &unit, size_t length)
{
	std::string run;
	run.reserve(length + unit.size());
	while (run.size() < length)
		run += unit;
	run.resize(length);
	return run;
}

// Lengths of runs: short ones, and ones at each of the reader's edges.
size_t run_length(Rng &rng)
{
	static const size_t EDGES[] = {BLANK_STEP_BYTES, LINE_PIECE_BYTES, WHITESPACE_BLOCK_BYTES,
	                               2 * WHITESPACE_BLOCK_BYTES};
	if (chance(rng, 0.4))
		return 1 + pick(rng, 8);
	if (chance(rng, 0.2))
		return pick(rng, 3 * WHITESPACE_BLOCK_BYTES);
	return around(rng, one_of(rng, EDGES));
}

struct Pair {
	std::string puzzle;
	std::string answer;
	std::string what;
};

// One fault at a byte of a file: the byte replaced, a byte put before it, the
// byte taken out, a run of bytes put before it, or the file cut there.
std::string put_fault(Rng &rng, std::string &text, size_t at)
{
	at = std::min(at, text.size());
	const std::string where = " at " + std::to_string(at);
	const char byte = fault_byte(rng);
	switch (pick(rng, 5)) {
	case 0:
		if (at == text.size())
			break;
		text[at] = byte;
		return "byte " + shown_byte(byte) + where;
	case 1:
		if (at == text.size())
			break;
		text.erase(at, 1);
		return "removed" + where;
	case 2: {
		const std::string &unit = one_of(rng, RUN_UNITS);
		const size_t length = run_length(rng);
		text.insert(at, repeated(unit, length));
		return std::to_string(length) + " of [" + shown(unit) + "]" + where;
	}
	case 3:
		text.resize(at);
		return "cut" + where;
	default:
		break;
	}
	text.insert(at, 1, byte);
	return "inserted " + shown_byte(byte) + where;
}

// Where a fault goes when no edge of the reader calls for a place: anywhere,
// next to a line feed, next to a carriage return, near the start, or near the
// end.
size_t fault_place(Rng &rng, const std::string &text)
{
	if (text.empty())
		return 0;
	const size_t anywhere = pick(rng, text.size() + 1);
	const size_t line_feed = std::min(text.find('\n', anywhere), text.size() - 1);
	switch (pick(rng, 5)) {
	case 0:
		return anywhere;
	case 1:
		return around(rng, text.size() - 1);
	case 2:
		return around(rng, line_feed);
	case 3: {
		const size_t cr = text.rfind('\r', line_feed);
		return cr == std::string::npos ? line_feed : around(rng, cr);
	}
	default:
		return pick(rng, std::min<size_t>(text.size(), 16));
	}
}

Layout random_layout(Rng &rng)
{
	static const char *const BEFORE[] = {"", "", " ", "\n\n", "\t\v\f\r\n "};
	static const char *const PREFIXES[] = {"", "", "", "+", "0", "+00"};
	static const char *const BETWEEN[] = {" ", " ", "\n", "\t\r\n ", "   ", "\v"};
	static const char *const AFTER[] = {"\n", "\n", "\r\n", "\n\n  ", " ", "\n\t\f"};
	static const char *const LINE_ENDS[] = {"\n", "\n", "\r\n"};
	static const char *const PADDING[] = {"", "", "", " ", "\t", " \t\r", "\v\f"};
	static const char *const TAILS[] = {"", "", "\n", " \n\n", "\r\n\t", "\f"};
	Layout layout;
	layout.before_header = one_of(rng, BEFORE);
	layout.rows_prefix = one_of(rng, PREFIXES);
	layout.cols_prefix = one_of(rng, PREFIXES);
	layout.between_numbers = one_of(rng, BETWEEN);
	layout.after_header = one_of(rng, AFTER);
	layout.line_end = one_of(rng, LINE_ENDS);
	layout.row_padding = one_of(rng, PADDING);
	layout.final_line_feed = chance(rng, 0.8);
	layout.tail = one_of(rng, TAILS);
	return layout;
}

// The plainest layout, for cases that must know where each row stands.
Layout plain_layout(Rng &rng)
{
	Layout layout;
	layout.line_end = chance(rng, 0.7) ? "\n" : "\r\n";
	layout.final_line_feed = chance(rng, 0.8);
	return layout;
}

struct Grid {
	Rows marks;
	Rows digits;
};

Grid random_grid(Rng &rng, int rows, int cols)
{
	const double density = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
	Grid grid;
	grid.marks = random_answer(rng, rows, cols, density);
	grid.digits = expected_digits(grid.marks);
	return grid;
}

Pair laid_out(const Grid &grid, const Layout &puzzle, const Layout &answer)
{
	return {puzzle_text(grid.digits, puzzle), answer_text(grid.marks, answer),
	        std::to_string(grid.marks.size()) + " x " + std::to_string(grid.marks[0].size())};
}

Pair good_pair(Rng &rng, int rows, int cols)
{
	return laid_out(random_grid(rng, rows, cols), random_layout(rng), random_layout(rng));
}

// The file a fault goes into, with its name for the case's description.
std::string &either_file(Rng &rng, Pair &pair)
{
	const bool puzzle = chance(rng, 0.5);
	pair.what += puzzle ? "; puzzle " : "; answer ";
	return puzzle ? pair.puzzle : pair.answer;
}

// The offset in text where line `line` (from 0) starts.
size_t line_start(const std::string &text, size_t line)
{
	size_t at = 0;
	for (size_t i = 0; i < line && at < text.size(); ++i) {
		const size_t line_feed = text.find('\n', at);
		at = line_feed == std::string::npos ? text.size() : line_feed + 1;
	}
	return at;
}

// Runs each pair through the built checker and compares its line with the
// model's, and keeps the forms of the verdicts met.
class Differential {
public:
	Differential() : puzzle_path_(dir_.path + "/puzzle"), answer_path_(dir_.path + "/answer") {}

	// False once enough mismatches have been shown to tell what is wrong.
	bool check(const Pair &pair)
	{
		write_file(puzzle_path_, pair.puzzle);
		write_file(answer_path_, pair.answer);
		const std::string want = model_verdict(pair.puzzle, pair.answer);
		const RunResult run = run_gridcheck({puzzle_path_, answer_path_});
		forms_.insert(form_of(want));
		++cases_;
		if (run.out == want + "\n" && run.err.empty() && exited_cleanly(run))
			return true;
		ADD_FAILURE() << pair.what << " (puzzle " << pair.puzzle.size() << " bytes, answer "
		              << pair.answer.size() << " bytes)\n  model:   " << want << "\n  checker: " << run.out
		              << "  stderr: " << run.err << "  wait status " << run.wait_status;
		return ++mismatches_ < MISMATCHES_SHOWN;
	}

	void expect_forms(const std::vector<Form> &forms) const
	{
		for (Form form : forms)
			EXPECT_EQ(forms_.count(VERDICT_FORMS[form]), 1u)
			    << "no case of " << cases_ << " gave " << VERDICT_FORMS[form];
	}

private:
	static constexpr int MISMATCHES_SHOWN = 5;
	TempDir dir_;
	std::string puzzle_path_;
	std::string answer_path_;
	std::set<std::string> forms_;
	int cases_ = 0;
	int mismatches_ = 0;
};

template <typename Make> void run_cases(unsigned seed, int count, Make make, const std::vector<Form> &forms)
{
	Rng rng(seed);
	Differential differential;
	for (int i = 0; i < count; ++i) {
		Pair pair = make(rng);
		pair.what = "case " + std::to_string(i) + ": " + pair.what;
		if (!differential.check(pair))
			break;
	}
	differential.expect_forms(forms);
}

std::vector<Form> with(std::vector<Form> forms, std::initializer_list<Form> more)
{
	forms.insert(forms.end(), more);
	return forms;
}

// A column where the count check changes how it works: the clipped edges,
// and each side of its runs of 16 unclipped columns.
int telling_column(Rng &rng, int cols)
{
	const int picks[] = {0, 1, 2, 15, 16, 17, 18, cols - 18, cols - 17, cols - 2, cols - 1};
	const int col = chance(rng, 0.5) ? one_of(rng, picks) : between(rng, 0, cols - 1);
	return std::clamp(col, 0, cols - 1);
}

// Digits changed in a few cells, or marks flipped, or neither.
std::string spoil_counts(Rng &rng, Grid &grid)
{
	const int rows = static_cast<int>(grid.marks.size());
	const int cols = static_cast<int>(grid.marks[0].size());
	const int changes = chance(rng, 0.3) ? 0 : between(rng, 1, 3);
	const bool flip_marks = chance(rng, 0.3);
	std::string what;
	for (int i = 0; i < changes; ++i) {
		const int r = chance(rng, 0.3) ? rows - 1 : between(rng, 0, rows - 1);
		const int c = telling_column(rng, cols);
		char &cell = (flip_marks ? grid.marks : grid.digits)[static_cast<size_t>(r)][static_cast<size_t>(c)];
		if (flip_marks)
			cell = cell == 'X' ? '.' : 'X';
		else if (chance(rng, 0.7))
			cell = static_cast<char>(cell == '0' || (cell != '9' && chance(rng, 0.5)) ? cell + 1 : cell - 1);
		else
			cell = static_cast<char>('0' + pick(rng, 10));
		what += (flip_marks ? "; mark at " : "; digit at ") + std::to_string(r + 1) + "," + std::to_string(c + 1);
	}
	return what;
}

// Good pairs of the given sides, their counts perhaps spoilt, with up to three
// faults, each in either file.
Pair near_valid_pair(Rng &rng, int min_rows, int max_rows, int min_cols, int max_cols)
{
	Grid grid = random_grid(rng, between(rng, min_rows, max_rows), between(rng, min_cols, max_cols));
	const std::string spoilt = chance(rng, 0.3) ? spoil_counts(rng, grid) : "";
	Pair pair = laid_out(grid, random_layout(rng), random_layout(rng));
	pair.what += spoilt;
	const int faults = chance(rng, 0.25) ? 0 : between(rng, 1, 3);
	for (int f = 0; f < faults; ++f) {
		std::string &text = either_file(rng, pair);
		pair.what += put_fault(rng, text, fault_place(rng, text));
	}
	return pair;
}

TEST(Model, NarrowPairsWithFaults)
{
	run_cases(
	    SEED, 700, [](Rng &rng) { return near_valid_pair(rng, 1, 6, 1, 15); },
	    with(ROW_FORMS, {ACCEPTED, WRONG_COUNT, CANT_READ}));
}

// From 16 columns on the reader tests cells in runs of 16 bytes, and from 18
// on the count check takes its unclipped columns 16 at a time.
TEST(Model, WidePairsWithFaults)
{
	run_cases(
	    SEED + 1, 500, [](Rng &rng) { return near_valid_pair(rng, 1, 6, 16, 40); },
	    with(ROW_FORMS, {ACCEPTED, WRONG_COUNT}));
}

TEST(Model, FullWidthPairsWithFaults)
{
	run_cases(
	    SEED + 2, 250, [](Rng &rng) { return near_valid_pair(rng, 1, 3, SIDE_MAX - 2, SIDE_MAX); },
	    with(ROW_FORMS, {ACCEPTED, WRONG_COUNT}));
}

// A number as the header may spell it: the value itself in any of its good
// spellings, a value next to the limits, or no number at all.
std::string dimension_text(Rng &rng, int value)
{
	static const char *const PREFIXES[] = {"", "+", "0", "+000"};
	static const std::string OTHERS[] = {"0",   "-0", "601", "600",  "-1",   "+-1",
	                                     "",    "+",  "-",   "x",    "\x80", "\0"s,
	                                     "4294967297", "99999999999999999999999", "0000000000000000000601"};
	if (chance(rng, 0.75))
		return one_of(rng, PREFIXES) + std::to_string(value);
	if (chance(rng, 0.3))
		return "-" + std::to_string(value);
	return one_of(rng, OTHERS);
}

// Whitespace of a length next to the reader's step over blanks, or to its
// refill, with perhaps one byte in it that is not whitespace.
std::string header_gap(Rng &rng, bool with_line_feeds)
{
	static const size_t EDGES[] = {0, BLANK_STEP_BYTES, 2 * BLANK_STEP_BYTES, 3 * BLANK_STEP_BYTES,
	                               WHITESPACE_BLOCK_BYTES};
	const size_t edge = chance(rng, 0.05) ? REFILL_BYTES : one_of(rng, EDGES);
	std::string gap = whitespace_run(rng, around(rng, edge), with_line_feeds);
	if (!gap.empty() && chance(rng, 0.2))
		gap[around(rng, std::min(gap.size() - 1, edge))] = fault_byte(rng);
	return gap;
}

Pair header_case(Rng &rng)
{
	const int rows = between(rng, 1, 4);
	const int cols = chance(rng, 0.2) ? between(rng, 16, 40) : between(rng, 1, 6);
	const Grid grid = random_grid(rng, rows, cols);
	Layout layout = random_layout(rng);
	Pair pair = laid_out(grid, layout, random_layout(rng));
	const std::string first_row_line = chance(rng, 0.5) ? "\n" : "";
	const std::string header = header_gap(rng, true) + dimension_text(rng, rows) + header_gap(rng, true) +
	                           (chance(rng, 0.1) ? "" : " ") + dimension_text(rng, cols) +
	                           header_gap(rng, chance(rng, 0.5)) + first_row_line;
	pair.puzzle = header + rows_text(grid.digits, layout);
	pair.what += "; header [" + shown(header.substr(0, 80)) + "] of " + std::to_string(header.size()) + " bytes";
	return pair;
}

TEST(Model, Headers)
{
	run_cases(SEED + 3, 500, header_case,
	          {ACCEPTED, CANT_READ, INVALID_HEADER, PUZZLE_SHORT, PUZZLE_INVALID, PUZZLE_LONG});
}

// Grids that fill the checker's grids to their last row or column, or both.
const int LARGEST_SHAPES[][2] = {{SIDE_MAX, SIDE_MAX}, {SIDE_MAX - 1, SIDE_MAX}, {SIDE_MAX, SIDE_MAX - 1},
                                 {SIDE_MAX, 1},        {1, SIDE_MAX},            {SIDE_MAX, 18}};

Pair count_case(Rng &rng)
{
	static const int WIDTHS[] = {1, 2, 3, 16, 17, 18, 19, 33, 34, 35, 40, SIDE_MAX - 2, SIDE_MAX - 1, SIDE_MAX};
	int cols = chance(rng, 0.5) ? one_of(rng, WIDTHS) : between(rng, 1, 40);
	int rows = chance(rng, 0.2) ? between(rng, 1, 2) : between(rng, 3, cols > 40 ? 12 : 40);
	if (chance(rng, 0.05)) {
		const auto &shape = one_of(rng, LARGEST_SHAPES);
		rows = shape[0];
		cols = shape[1];
	}
	Grid grid = random_grid(rng, rows, cols);
	const std::string what = spoil_counts(rng, grid);
	Pair pair = laid_out(grid, random_layout(rng), random_layout(rng));
	pair.what += what;
	return pair;
}

TEST(Model, Counts)
{
	run_cases(SEED + 4, 600, count_case, {ACCEPTED, WRONG_COUNT});
}

// Where a fault lies in a line too long for one piece: at the end of the
// first piece, or at the end of a whitespace block after it.
size_t long_line_edge(Rng &rng)
{
	const size_t blocks = pick(rng, 4);
	return around(rng, LINE_PIECE_BYTES + blocks * WHITESPACE_BLOCK_BYTES);
}

// Blanks put after the first row's cells, so that the byte `offset` bytes
// into line `line` lands next to a refill's edge: where a line piece or a
// whitespace block ends just as the refill does.
std::string move_to_refill_edge(Rng &rng, std::string &text, size_t first_row_line, size_t cols,
                                size_t line, size_t offset)
{
	const size_t edge = around(rng, (1 + pick(rng, 2)) * REFILL_BYTES);
	const size_t at = line_start(text, line) + offset;
	if (at >= edge)
		return "";
	text.insert(line_start(text, first_row_line) + cols, whitespace_run(rng, edge - at, false));
	return "; its byte " + std::to_string(offset) + " moved to " + std::to_string(edge);
}

// A row's line stretched with whitespace to near one of the reader's edges,
// perhaps past a refill or next to one, with perhaps one byte put at an edge
// of it. The row may also lose its last cells, so that the stretch follows a
// short row.
Pair long_line_case(Rng &rng)
{
	static const int WIDTHS[] = {1, 3, 15, 16, 17, 40, SIDE_MAX - 1, SIDE_MAX};
	const size_t cols = static_cast<size_t>(one_of(rng, WIDTHS));
	const int rows = between(rng, 1, 4);
	Pair pair = laid_out(random_grid(rng, rows, static_cast<int>(cols)), plain_layout(rng), plain_layout(rng));
	const bool puzzle = chance(rng, 0.5);
	std::string &text = puzzle ? pair.puzzle : pair.answer;
	const size_t first_row_line = puzzle ? 1 : 0;
	const size_t row = pick(rng, static_cast<size_t>(rows));
	const size_t line = first_row_line + row;
	size_t kept = cols;
	if (chance(rng, 0.15)) {
		kept -= 1 + pick(rng, std::min<size_t>(cols, 3));
		text.erase(line_start(text, line) + kept, cols - kept);
	}
	const size_t line_length = chance(rng, 0.1) ? REFILL_BYTES + pick(rng, REFILL_BYTES) : long_line_edge(rng);
	text.insert(line_start(text, line) + kept, whitespace_run(rng, line_length > kept ? line_length - kept : 0, false));
	pair.what += (puzzle ? "; puzzle" : "; answer") + std::string(" row ") + std::to_string(row + 1) +
	             " line of " + std::to_string(line_length) + " bytes";
	if (row > 0 && chance(rng, 0.3)) {
		const size_t offsets[] = {LINE_PIECE_BYTES, LINE_PIECE_BYTES + WHITESPACE_BLOCK_BYTES, line_length};
		pair.what += move_to_refill_edge(rng, text, first_row_line, cols, line, one_of(rng, offsets));
	}
	if (chance(rng, 0.7)) {
		const size_t at = line_start(text, line) + (chance(rng, 0.7) ? long_line_edge(rng) : line_length - 1);
		const char byte = fault_byte(rng);
		if (at < text.size())
			text[at] = byte;
		pair.what += "; byte " + shown_byte(byte) + " at " + std::to_string(at);
	}
	return pair;
}

TEST(Model, LongLines)
{
	run_cases(SEED + 5, 400, long_line_case,
	          {ACCEPTED, PUZZLE_SHORT, PUZZLE_INVALID, PUZZLE_LONG, ANSWER_SHORT, ANSWER_INVALID,
	           ANSWER_LONG});
}

// One line over and over, with one byte in it that is perhaps garbage, begun
// anywhere in the line. Such a tail repeats as blank lines do, so a block of
// it passes the test for a repeating block and must still fail the test of
// the bytes it repeats.
std::string garbage_lines(Rng &rng, size_t length)
{
	const size_t line_length = 2 + pick(rng, chance(rng, 0.5) ? 8 : WHITESPACE_BLOCK_BYTES / 2 - 2);
	std::string line = whitespace_run(rng, line_length - 1, false) + "\n";
	line[pick(rng, line_length - 1)] = fault_byte(rng);
	std::rotate(line.begin(), line.begin() + static_cast<long>(pick(rng, line_length)), line.end());
	return repeated(line, length);
}

// What follows the last row: one byte over and over, one blank line over and
// over, whitespace of every kind, or lines of garbage.
std::string tail_run(Rng &rng, size_t length)
{
	switch (pick(rng, 5)) {
	case 0:
		return repeated(one_of(rng, RUN_UNITS), length);
	case 1: {
		const size_t line = 1 + pick(rng, chance(rng, 0.5) ? 8 : 3 * WHITESPACE_BLOCK_BYTES / 4);
		return repeated(whitespace_run(rng, line - 1, false) + "\n", length);
	}
	case 2:
		return garbage_lines(rng, length);
	default:
		return whitespace_run(rng, length, true);
	}
}

// How long a tail is: next to a whitespace block's or a refill's length, or
// just as long as a whole number of whitespace blocks, or as long as ends the
// file at a refill's edge, so that no shorter stretch is left at its end to
// be looked at byte by byte.
size_t tail_length(Rng &rng, size_t tail_start)
{
	static const size_t LENGTHS[] = {WHITESPACE_BLOCK_BYTES, 2 * WHITESPACE_BLOCK_BYTES, REFILL_BYTES,
	                                 2 * REFILL_BYTES + WHITESPACE_BLOCK_BYTES};
	switch (pick(rng, 4)) {
	case 0:
		return (1 + pick(rng, 3)) * WHITESPACE_BLOCK_BYTES;
	case 1:
		return (1 + pick(rng, 2)) * REFILL_BYTES - tail_start;
	default:
		return around(rng, one_of(rng, LENGTHS)) + (chance(rng, 0.3) ? pick(rng, REFILL_BYTES) : 0);
	}
}

// The offset, in a file, of a fault in its tail: at a whitespace block's
// edge counted from where the tail starts or from a refill's edge.
size_t tail_edge(Rng &rng, size_t tail_start, size_t file_size)
{
	const size_t blocks = pick(rng, 4) * WHITESPACE_BLOCK_BYTES;
	const size_t refills = file_size / REFILL_BYTES;
	if (refills > 0 && chance(rng, 0.5))
		return around(rng, (1 + pick(rng, refills)) * REFILL_BYTES + (chance(rng, 0.5) ? 0 : blocks));
	return around(rng, tail_start + blocks);
}

Pair tail_case(Rng &rng)
{
	Pair pair = good_pair(rng, between(rng, 1, 4), chance(rng, 0.5) ? between(rng, 1, 40) : SIDE_MAX);
	std::string &text = either_file(rng, pair);
	const size_t tail_start = text.size();
	const size_t length = tail_length(rng, tail_start);
	text += tail_run(rng, length);
	pair.what += "tail of " + std::to_string(length) + " bytes";
	if (chance(rng, 0.5)) {
		const size_t at = std::min(tail_edge(rng, tail_start, text.size()), text.size() - 1);
		const char byte = fault_byte(rng);
		text[at] = byte;
		pair.what += "; byte " + shown_byte(byte) + " at " + std::to_string(at);
	}
	return pair;
}

TEST(Model, Tails)
{
	run_cases(SEED + 6, 400, tail_case, {ACCEPTED, PUZZLE_TRAILING, ANSWER_TRAILING});
}

// Tails of one short line over and over with one byte of garbage in it,
// exactly one or two whitespace blocks long, each block begun at every place
// in the line in turn: a block that repeats its first line must still have
// all of that line looked at.
TEST(Model, RepeatingTailsOfGarbage)
{
	constexpr size_t LONGEST_LINE = 6;
	Rng rng(SEED + 8);
	Differential differential;
	for (size_t length = 2; length <= LONGEST_LINE; ++length)
		for (size_t garbage = 0; garbage + 1 < length; ++garbage)
			for (size_t begin = 0; begin < length; ++begin) {
				std::string line = whitespace_run(rng, length - 1, false) + "\n";
				line[garbage] = chance(rng, 0.5) ? 'x' : '\0';
				std::rotate(line.begin(), line.begin() + static_cast<long>(begin), line.end());
				Pair pair = good_pair(rng, between(rng, 1, 3), between(rng, 1, 20));
				pair.what = "line [" + shown(line) + "] over and over";
				std::string &text = either_file(rng, pair);
				text += repeated(line, (1 + pick(rng, 2)) * WHITESPACE_BLOCK_BYTES);
				if (!differential.check(pair))
					return;
			}
	differential.expect_forms({PUZZLE_TRAILING, ANSWER_TRAILING});
}

// Whitespace put where a good file takes it, so that the byte that was at
// `from` moves to `to`: before the header in the puzzle, after the first row's
// cells in the answer.
void shift_to(std::string &text, bool puzzle, size_t cols, size_t from, size_t to)
{
	if (to <= from)
		return;
	text.insert(puzzle ? 0 : cols, std::string(to - from, ' '));
}

// A large pair, with a line feed perhaps moved onto a refill's edge, and a
// fault at that edge or next to the line feed nearest to it.
Pair refill_case(Rng &rng)
{
	const int cols = SIDE_MAX - static_cast<int>(pick(rng, 3));
	// Even the narrowest of these files is longer than one refill.
	const int rows = chance(rng, 0.7) ? between(rng, 220, 240) : between(rng, 440, SIDE_MAX);
	Pair pair = laid_out(random_grid(rng, rows, cols), plain_layout(rng), plain_layout(rng));
	const bool puzzle = chance(rng, 0.5);
	std::string &text = puzzle ? pair.puzzle : pair.answer;
	const size_t edge = (1 + pick(rng, text.size() / REFILL_BYTES)) * REFILL_BYTES;
	const size_t line_feed = text.rfind('\n', edge - 2);
	pair.what += (puzzle ? "; puzzle" : "; answer") + std::string(" refill edge ") + std::to_string(edge);
	if (chance(rng, 0.5)) {
		const size_t to = around(rng, edge);
		shift_to(text, puzzle, static_cast<size_t>(cols), line_feed, to);
		pair.what += "; line feed moved to " + std::to_string(to);
	}
	if (chance(rng, 0.8)) {
		const size_t near_line_feed = text.find('\n', edge - 2);
		const size_t at = chance(rng, 0.5) || near_line_feed == std::string::npos ? around(rng, edge)
		                                                                          : around(rng, near_line_feed);
		pair.what += "; " + put_fault(rng, text, at);
	}
	return pair;
}

TEST(Model, RefillEdges)
{
	run_cases(SEED + 7, 250, refill_case,
	          {ACCEPTED, WRONG_COUNT, PUZZLE_SHORT, PUZZLE_INVALID, PUZZLE_LONG, PUZZLE_END, ANSWER_SHORT,
	           ANSWER_INVALID, ANSWER_LONG, ANSWER_END});
}

} // namespace
