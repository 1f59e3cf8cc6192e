// libFuzzer harness for files of any content: every verdict must be exactly
// the line that the tests' model works out for the same two files.
//
// Input layout: two bytes, little-endian, then one of two modes.
//
// Raw mode, when the two bytes are below 0x8000: they give the length of the
// puzzle, the puzzle follows, and the rest is the answer. fuzz/run keeps
// inputs shorter than 0x8000 bytes, so no raw input is lost to the other mode.
//
// Structured mode, from 0x8000 on: a few bytes stand for files of up to a few
// MB, past the reader's refills, which raw inputs held below 0x8000 bytes can
// never reach, and with grids wide enough for the count check's vector loops,
// which the mutator would take long to grow byte by byte. The rest is
//   rows, columns    two bytes each, little-endian: 1 + value % 600
//   seed             four bytes, little-endian, for the random answer
//   density          one byte: the share of marked cells, value / 256
//   change           row and column, two bytes each (taken modulo the sides),
//                    then one byte: 0 leaves the puzzle's digits right; with
//                    bit 7 set the answer's mark there is flipped; otherwise
//                    the digit there is raised by 1 + value % 9, modulo 10
//   layout           one byte of LayoutFlag
//   edits            up to MAX_EDITS of EDIT_SIZE bytes each, see Edit
// The answer is random, the puzzle holds its digits, both are laid out as the
// layout byte says, and the edits are applied in turn.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gridcheck.h"
#include "input_reader.h"
#include "model.h"
#include "pair_text.h"
#include "seam.h"

using namespace std::string_literals;

namespace {

constexpr size_t MODE_SIZE = 2;
constexpr size_t STRUCTURED_MODE = 0x8000;

void expect_model_verdict(const std::string &puzzle, const std::string &answer)
{
	const std::string want = model_verdict(puzzle, answer) + "\n";
	const std::string got = seam_run(puzzle, answer);
	if (got == want)
		return;
	fprintf(stderr, "puzzle of %zu bytes, answer of %zu bytes\nexpected: %sgot:      %s", puzzle.size(),
	        answer.size(), want.c_str(), got.c_str());
	abort();
}

void run_raw(Reader input, size_t puzzle_len)
{
	puzzle_len = std::min(puzzle_len, input.left());
	const char *bytes = reinterpret_cast<const char *>(input.at);
	expect_model_verdict(std::string(bytes, puzzle_len), std::string(bytes + puzzle_len, input.left() - puzzle_len));
}

// The good pair the header describes, with its counts perhaps spoilt.
struct Grid {
	Rows marks;
	Rows digits;
};

// The grid's description and the layout byte after it.
constexpr size_t PAIR_HEADER_SIZE = 15;

Grid grid_of(Reader &input)
{
	const int rows = 1 + static_cast<int>(input.take(2) % GRID_MAX);
	const int cols = 1 + static_cast<int>(input.take(2) % GRID_MAX);
	std::mt19937 rng(input.take(4));
	const uint32_t density = input.take(1);
	const size_t row = input.take(2) % static_cast<size_t>(rows);
	const size_t col = input.take(2) % static_cast<size_t>(cols);
	const uint32_t change = input.take(1);
	Grid grid;
	grid.marks = random_marks(rng, rows, cols, density);
	grid.digits = expected_digits(grid.marks);
	if (change & 0x80) {
		char &mark = grid.marks[row][col];
		mark = mark == 'X' ? '.' : 'X';
	} else if (change != 0) {
		char &digit = grid.digits[row][col];
		const int raise = 1 + static_cast<int>(change % 9);
		digit = static_cast<char>('0' + (digit - '0' + raise) % 10);
	}
	return grid;
}

// An edit of EDIT_SIZE bytes:
//   op       bits 0-1: the EditKind; bit 2: the answer rather than the puzzle;
//            bits 3-4: the Base the place is counted from; bits 5-6: the step,
//            an index into STEPS; bit 7: a run's length is in units of 8
//   line     the line for a Base that names one, or the last one there is
//   steps    how many steps on from the base
//   offset   a signed byte added after the steps
//   value    the byte to put, or the number of bytes to remove less one, or
//            for a run: a byte below 0x80 itself, else RUN_UNITS[value % N]
//   length   two bytes, little-endian: a run's length
// A place past either end of the file is taken as that end.
constexpr size_t EDIT_SIZE = 7;
constexpr size_t MAX_EDITS = 8;
// All runs of one input together: enough to cross several refills, and a
// bound on what a few bytes can cost.
constexpr size_t RUN_BUDGET = 1u << 20;
constexpr size_t LONG_RUN_UNIT = 8;

enum EditKind { REPLACE, INSERT, REMOVE, RUN };
enum Base { FILE_START, LINE_START, FILE_END, LINE_START_FROM_END };

// The reader's own sizes: steps over blanks, line pieces, whitespace blocks
// and refills.
const size_t STEPS[] = {BLANK_STEP_BYTES, LINE_PIECE_BYTES, WHITESPACE_BLOCK_BYTES, REFILL_BYTES};

// What runs are made of, beside single bytes: whitespace of every kind, blank
// lines, rows, and garbage that repeats as whitespace does.
const std::string RUN_UNITS[] = {" \t\v\f\r", "\r\n", "  \n",  " \n",  "\t\r\n", " x\n", "\n\0"s,
                                 "\x80",     "\xFF", "X.\n", "01\n", ".X",    "\v\f", "9\r\n"};

struct Edit {
	EditKind kind;
	bool in_answer;
	Base base;
	size_t step;
	size_t line;
	size_t steps;
	int offset;
	uint8_t value;
	size_t length;
};

Edit edit_of(Reader &input)
{
	const uint32_t op = input.take(1);
	Edit edit;
	edit.kind = static_cast<EditKind>(op & 3);
	edit.in_answer = op & 4;
	edit.base = static_cast<Base>(op >> 3 & 3);
	edit.step = STEPS[op >> 5 & 3];
	edit.line = input.take(1);
	edit.steps = input.take(1);
	edit.offset = static_cast<int8_t>(input.take(1));
	edit.value = static_cast<uint8_t>(input.take(1));
	edit.length = input.take(2) * (op & 0x80 ? LONG_RUN_UNIT : 1);
	return edit;
}

// Where line `line` starts, counted from the first line, or the last line's
// start if there are fewer.
size_t line_start(const std::string &text, size_t line)
{
	size_t start = 0;
	for (size_t i = 0; i < line; ++i) {
		const size_t line_feed = text.find('\n', start);
		if (line_feed == std::string::npos || line_feed + 1 == text.size())
			break;
		start = line_feed + 1;
	}
	return start;
}

// The same, counted back from the last line, whose start is line 0.
size_t line_start_from_end(const std::string &text, size_t line)
{
	size_t end = text.size();
	if (end > 0 && text[end - 1] == '\n')
		--end;
	for (size_t i = 0;; ++i) {
		const size_t line_feed = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
		if (line_feed == std::string::npos)
			return 0;
		if (i == line)
			return line_feed + 1;
		end = line_feed;
	}
}

size_t base_of(const Edit &edit, const std::string &text)
{
	switch (edit.base) {
	case FILE_START:
		break;
	case LINE_START:
		return line_start(text, edit.line);
	case FILE_END:
		return text.size();
	case LINE_START_FROM_END:
		return line_start_from_end(text, edit.line);
	}
	return 0;
}

size_t place_of(const Edit &edit, const std::string &text)
{
	const long long place = static_cast<long long>(base_of(edit, text) + edit.steps * edit.step) + edit.offset;
	return static_cast<size_t>(std::clamp<long long>(place, 0, static_cast<long long>(text.size())));
}

std::string run_of(const Edit &edit, size_t &budget)
{
	const std::string unit =
	    edit.value < 0x80 ? std::string(1, static_cast<char>(edit.value))
	                      : RUN_UNITS[edit.value % (sizeof RUN_UNITS / sizeof RUN_UNITS[0])];
	const size_t length = std::min(edit.length, budget);
	budget -= length;
	// Doubled rather than appended unit by unit, which cost more than the run's check.
	std::string run = unit;
	while (run.size() < length)
		run += run;
	run.resize(length);
	return run;
}

void apply(const Edit &edit, std::string &text, size_t &budget)
{
	const size_t at = place_of(edit, text);
	switch (edit.kind) {
	case REPLACE:
		if (at < text.size())
			text[at] = static_cast<char>(edit.value);
		break;
	case INSERT:
		text.insert(at, 1, static_cast<char>(edit.value));
		break;
	case REMOVE:
		text.erase(at, size_t{edit.value} + 1);
		break;
	case RUN:
		text.insert(at, run_of(edit, budget));
		break;
	}
}

// False when the input is too short to describe a pair.
bool run_structured(Reader input)
{
	if (input.left() < PAIR_HEADER_SIZE)
		return false;
	const Grid grid = grid_of(input);
	const Layout layout = layout_of(static_cast<uint8_t>(input.take(1)));
	std::string puzzle = puzzle_text(grid.digits, layout);
	std::string answer = answer_text(grid.marks, layout);
	size_t budget = RUN_BUDGET;
	for (size_t i = 0; i < MAX_EDITS && input.left() >= EDIT_SIZE; ++i) {
		const Edit edit = edit_of(input);
		apply(edit, edit.in_answer ? answer : puzzle, budget);
	}
	expect_model_verdict(puzzle, answer);
	return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	seam_init();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size < MODE_SIZE)
		return -1;
	Reader input{data, data + size};
	const size_t mode = input.take(MODE_SIZE);
	if (mode >= STRUCTURED_MODE)
		return run_structured(input) ? 0 : -1;
	run_raw(input, mode);
	return 0;
}
