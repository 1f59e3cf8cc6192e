// libFuzzer harness for the strict validator and the solver: every verdict
// must be the one that the harness's own reading of the strict form and its
// own search for answers work out, and every answer the solver leaves behind
// must satisfy every digit.
//
// Input layout: a file of any content, taken as it is, unless its first byte
// is STRUCTURED_MODE, which no well-formed file starts with. Then the rest is
//   rows, columns    two bytes each, little-endian: with bit 15 set,
//                    1 + (value & 0x7FFF) % 600, otherwise 1 + value % 8, so
//                    that the shapes where every answer is tried are common
//   seed             four bytes, little-endian, for the random answer
//   density          one byte: the share of marked cells, value / 256
//   edits            up to MAX_EDITS of EDIT_SIZE bytes each, see Edit
// The answer is random, the puzzle holds its digits in the strict form, and
// the edits are applied in turn, so that valid puzzles of every shape, and
// puzzles one digit or one byte away from valid, are common.
//
// The verdict is checked four ways:
// - the form: a file that breaks it must be refused with exactly the first
//   fault's message, line and position;
// - the answers: on shapes of at most BRUTE_FORCE_CELLS cells every answer is
//   tried, and the verdict must say none, exactly one or more than one as the
//   search does; the one answer of a puzzle that has one must be the
//   solver's. On larger shapes what is known must hold: the structured mode's
//   own answer fits, an answer that differs from it is a second one, and
//   unless both sides are 3k + 2 cells long, whether the solver's answer is
//   the only one is decided exactly;
// - the repair: a puzzle refused for having no answer names a digit and what
//   it becomes, and the puzzle so changed must have an answer, by the
//   search on the small shapes and by the validator and the harness's own
//   count of its answer on the others; where it names none, the search must
//   find no one digit whose change gives an answer on the small shapes, and
//   a structured puzzle one digit away from its own answer must be named;
// - the solver's answer: after every acceptance, mark_grid must satisfy every
//   digit by the harness's own count, on every shape up to 600 x 600.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "gridcheck.h"
#include "input_reader.h"
#include "model.h"
#include "pair_text.h"
#include "setter.h"

namespace {

constexpr uint8_t STRUCTURED_MODE = 0xFF;

// The strict form's words, as the validator must say them.
const char EXPECTED_DIGIT[] = "expected a digit";
const char SIGN[] = "a sign before a number";
const char LEADING_ZERO[] = "a leading zero";
const char EXPECTED_ONE_BLANK[] = "expected one blank between the two numbers";
const char EXPECTED_LINE_FEED[] = "expected the line feed that ends the line";
const char CARRIAGE_RETURN[] = "a carriage return before the line feed";
const char TRAILING_BLANK[] = "a blank after the last digit";
const char SHORT_ROW[] = "the row ends before its last digit";
const char LONG_ROW[] = "the row has more digits than the header says";
const char NO_FINAL_LINE_FEED[] = "the last line has no line feed";
const char NOTHING_AFTER[] = "nothing may follow the last row";
const char BAD_SHAPE[] = "Input file line 1: the rows and the columns must each number 1 to 600";
const char NO_REPAIR[] = "No answer fits the digits, nor does one fit with any one digit changed";
const char REPAIR_FORMAT[] = "No answer fits the digits, but one fits with the digit at line %d, pos %d changed to %d";
const char ONE_ANSWER[] = "The puzzle has exactly one answer";
const char MANY_ANSWERS[] = "The puzzle has more than one answer";

constexpr int SIDE_MAX = 600;
constexpr int HEADER_LINE = 1;
constexpr int FIRST_ROW_LINE = 2;

// A puzzle as the strict form reads it: its digits, or the first fault.
struct Reading {
	bool well_formed = false;
	std::string fault;
	Rows digits;
};

// The byte at i, or -1 past the end.
int byte_at(const std::string &text, size_t i)
{
	return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
}

bool is_digit(int ch)
{
	return ch >= '0' && ch <= '9';
}

std::string at_place(int line, size_t pos, const std::string &what)
{
	return "Input file line " + std::to_string(line) + ", pos " + std::to_string(pos) + ": " + what;
}

// What is wrong with the byte after a line's last digit, where only a line
// feed may stand.
std::string line_end_fault(int line, size_t pos, int ch)
{
	if (ch < 0)
		return at_place(line, pos, NO_FINAL_LINE_FEED);
	if (ch == '\r')
		return at_place(line, pos, CARRIAGE_RETURN);
	if (ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f')
		return at_place(line, pos, TRAILING_BLANK);
	return at_place(line, pos, EXPECTED_LINE_FEED);
}

// What is wrong with a byte that is not a digit where a digit belongs.
std::string non_digit_fault(int line, size_t pos, int ch)
{
	return at_place(line, pos, ch == '\r' ? CARRIAGE_RETURN : EXPECTED_DIGIT);
}

// One number of the header, starting at text[i], which is column pos.
// Returns its fault, or "" and moves i past its digits.
std::string header_number(const std::string &text, size_t &i, size_t pos, int &value)
{
	const int first = byte_at(text, i);
	if (first == '+' || first == '-')
		return at_place(HEADER_LINE, pos, SIGN);
	if (!is_digit(first))
		return non_digit_fault(HEADER_LINE, pos, first);
	size_t end = i;
	while (is_digit(byte_at(text, end)))
		++end;
	if (first == '0' && end - i > 1)
		return at_place(HEADER_LINE, pos, LEADING_ZERO);
	// Four digits without a leading zero are past 600 already.
	value = end - i > 3 ? SIDE_MAX + 1 : std::stoi(text.substr(i, end - i));
	i = end;
	return "";
}


Reading fault_of(const std::string &fault)
{
	Reading reading;
	reading.fault = fault;
	return reading;
}

// The header, "R C" and a line feed; moves i past it.
std::string strict_header(const std::string &text, size_t &i, int &rows, int &cols)
{
	std::string fault = header_number(text, i, 1, rows);
	if (!fault.empty())
		return fault;
	const size_t after_rows = i + 1;
	if (byte_at(text, i) != ' ')
		return at_place(HEADER_LINE, after_rows, EXPECTED_ONE_BLANK);
	++i;
	fault = header_number(text, i, after_rows + 1, cols);
	if (!fault.empty())
		return fault;
	if (byte_at(text, i) != '\n')
		return line_end_fault(HEADER_LINE, i + 1, byte_at(text, i));
	++i;
	if (rows < 1 || rows > SIDE_MAX || cols < 1 || cols > SIDE_MAX)
		return BAD_SHAPE;
	return "";
}

// Row r of a puzzle of rows x cols, from text[i] on, into row; moves i past
// its line feed.
std::string strict_row(const std::string &text, size_t &i, int r, int rows, int cols, std::string &row)
{
	const int line = r + FIRST_ROW_LINE;
	if (i == text.size())
		return "Input file line " + std::to_string(line) + ": the file ends where row " + std::to_string(r + 1) +
		       " of " + std::to_string(rows) + " belongs";
	for (int c = 0; c < cols; ++c, ++i) {
		const int ch = byte_at(text, i);
		const size_t pos = static_cast<size_t>(c) + 1;
		if (ch == '\n' || ch < 0)
			return at_place(line, pos, SHORT_ROW);
		if (!is_digit(ch))
			return non_digit_fault(line, pos, ch);
		const int size = block_cells(rows, cols, r, c);
		if (ch - '0' > size)
			return at_place(line, pos, "the digit is more than its block's size of " + std::to_string(size));
		row += static_cast<char>(ch);
	}
	const size_t pos = static_cast<size_t>(cols) + 1;
	if (is_digit(byte_at(text, i)))
		return at_place(line, pos, LONG_ROW);
	if (byte_at(text, i) != '\n')
		return line_end_fault(line, pos, byte_at(text, i));
	++i;
	return "";
}

Reading read_strict(const std::string &text)
{
	size_t i = 0;
	int rows = 0, cols = 0;
	const std::string fault = strict_header(text, i, rows, cols);
	if (!fault.empty())
		return fault_of(fault);
	Reading reading;
	for (int r = 0; r < rows; ++r) {
		std::string row;
		const std::string row_fault = strict_row(text, i, r, rows, cols, row);
		if (!row_fault.empty())
			return fault_of(row_fault);
		reading.digits.push_back(row);
	}
	if (i != text.size())
		return fault_of(at_place(rows + FIRST_ROW_LINE, 1, NOTHING_AFTER));
	reading.well_formed = true;
	return reading;
}

// Every shape of the structured mode's small sides, and raw files as small:
// the narrow side is 8 or less, and the search takes well under a
// millisecond on each of them.
constexpr size_t BRUTE_FORCE_CELLS = 64;

bool is_marked(const Rows &marks, int r, int c)
{
	return marks[static_cast<size_t>(r)][static_cast<size_t>(c)] == 'X';
}

int block_marks(const Rows &marks, int r, int c)
{
	const int rows = static_cast<int>(marks.size());
	const int cols = static_cast<int>(marks[0].size());
	int count = 0;
	for (int i = std::max(r - 1, 0); i <= std::min(r + 1, rows - 1); ++i)
		for (int j = std::max(c - 1, 0); j <= std::min(c + 1, cols - 1); ++j)
			count += is_marked(marks, i, j);
	return count;
}

// Every answer is tried, one cell at a time in row-major order; a partial
// answer is given up once the digits whose whole blocks are set disagree with
// it in more places than the search spares, which no way of setting the
// remaining cells can mend. A block's last cell in that order is the one
// below and right of its centre, held to the grid. A grid wider than tall is
// searched turned, so that its rows are short and a digit is tried soon after
// the first cell of its block is set.
struct Search {
	Rows digits;
	int rows = 0;
	int cols = 0;
	// For each cell, the digits whose blocks it completes.
	std::vector<std::vector<std::pair<int, int>>> completes;
	// How many digits an answer may disagree with, how many the marks set so
	// far do, and how many answers are enough.
	int spare = 0;
	int disagreed = 0;
	int enough = 2;
	Rows marks;
	int found = 0;
	Rows first;
};

int completed_digits_missed(const Search &search, int cell)
{
	int missed = 0;
	for (const auto &[r, c] : search.completes[static_cast<size_t>(cell)])
		missed += block_marks(search.marks, r, c) != search.digits[static_cast<size_t>(r)][static_cast<size_t>(c)] - '0';
	return missed;
}

void try_cells_from(Search &search, int cell)
{
	if (cell == search.rows * search.cols) {
		if (search.found++ == 0)
			search.first = search.marks;
		return;
	}
	char &mark = search.marks[static_cast<size_t>(cell / search.cols)][static_cast<size_t>(cell % search.cols)];
	for (const char value : {'.', 'X'}) {
		mark = value;
		const int missed = completed_digits_missed(search, cell);
		if (search.disagreed + missed <= search.spare) {
			search.disagreed += missed;
			try_cells_from(search, cell + 1);
			search.disagreed -= missed;
		}
		if (search.found >= search.enough)
			break;
	}
	mark = '.';
}

// How many answers fit, up to 2, and the first one found.
struct Count {
	int answers;
	Rows first;
};

// How many marked grids disagree with at most spare of the digits, up to
// enough of them.
Count count_near_answers(const Rows &digits, int spare, int enough)
{
	const bool turn = digits[0].size() > digits.size();
	Search search;
	search.spare = spare;
	search.enough = enough;
	search.digits = turn ? transposed(digits) : digits;
	search.rows = static_cast<int>(search.digits.size());
	search.cols = static_cast<int>(search.digits[0].size());
	search.marks.assign(static_cast<size_t>(search.rows), std::string(static_cast<size_t>(search.cols), '.'));
	search.completes.resize(static_cast<size_t>(search.rows * search.cols));
	for (int r = 0; r < search.rows; ++r)
		for (int c = 0; c < search.cols; ++c) {
			const int last = std::min(r + 1, search.rows - 1) * search.cols + std::min(c + 1, search.cols - 1);
			search.completes[static_cast<size_t>(last)].emplace_back(r, c);
		}
	try_cells_from(search, 0);
	Count count{std::min(search.found, enough), search.first};
	if (turn && search.found > 0)
		count.first = transposed(count.first);
	return count;
}

Count count_answers(const Rows &digits)
{
	return count_near_answers(digits, 0, 2);
}

// Whether some one digit of a puzzle without an answer, changed, gives it
// one: whether a marked grid disagrees with one digit alone.
bool one_change_fits(const Rows &digits)
{
	return count_near_answers(digits, 1, 1).answers > 0;
}

// Two answers of a shape differ by a grid of 1, 0 and -1 whose block sums
// are all 0. A line of n cells carries such a pattern, 1, -1, 0 repeated,
// exactly when n % 3 == 2: its sums of three neighbours are 0 all along, the
// ends included. So where the rows number such an n, the pattern can be
// added to a column, or taken from it, whenever the column's marks allow it,
// and every block sum stays as it was; columns likewise. Where only the rows
// number such an n, every difference of two answers is such a pattern down
// each column, each column on its own, so a second answer exists exactly when
// some column allows one; columns likewise. Where both do, differences mix
// the two kinds, and a column or row that allows one is enough for a second
// answer but not needed.
enum Knowledge { NONE_OTHER, OTHER_EXISTS, UNKNOWN };

constexpr int PATTERN[3] = {1, -1, 0};

bool carries_pattern(int side)
{
	return side % 3 == 2;
}

// Whether adding sign times the pattern along a line of cells keeps every
// cell 0 or 1; cell(k) is the line's k-th mark.
template <typename Cell> bool line_moves(int length, int sign, Cell cell)
{
	for (int k = 0; k < length; ++k) {
		const int value = cell(k) + sign * PATTERN[k % 3];
		if (value != 0 && value != 1)
			return false;
	}
	return true;
}

bool some_column_moves(const Rows &marks)
{
	const int rows = static_cast<int>(marks.size());
	for (int c = 0; c < static_cast<int>(marks[0].size()); ++c)
		for (const int sign : {1, -1})
			if (line_moves(rows, sign, [&](int r) { return static_cast<int>(is_marked(marks, r, c)); }))
				return true;
	return false;
}


Knowledge second_answer(const Rows &answer)
{
	const bool rows_carry = carries_pattern(static_cast<int>(answer.size()));
	const bool cols_carry = carries_pattern(static_cast<int>(answer[0].size()));
	const bool column_moves = rows_carry && some_column_moves(answer);
	const bool row_moves = cols_carry && some_column_moves(transposed(answer));
	if (column_moves || row_moves)
		return OTHER_EXISTS;
	return rows_carry && cols_carry ? UNKNOWN : NONE_OTHER;
}

struct Verdict {
	verdict_class verdict;
	std::string message;
	// The solver's answer, after an acceptance.
	Rows marks;
};

// The file in memory, with a descriptor of its own, which the reader reads
// as it reads any file.
FILE *memory_file(const std::string &content)
{
	const int fd = memfd_create("puzzle", MFD_CLOEXEC);
	if (fd < 0)
		abort();
	FILE *stream = fdopen(fd, "rb");
	if (stream == nullptr || pwrite(fd, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()))
		abort();
	return stream;
}

Rows solver_marks(int rows, int cols)
{
	Rows marks(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), ' '));
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			const int32_t cell = mark_grid[r][c];
			// Anything but the two marks shows as '?', which no count takes for a mark.
			marks[static_cast<size_t>(r)][static_cast<size_t>(c)] =
			    cell == MARKED ? 'X' : cell == UNMARKED ? '.' : '?';
		}
	return marks;
}

// The validators' whole run, on the file as standard input: the entry that
// both validators' front ends call, so that the run is theirs to the last line.
Verdict validate(const std::string &file, int rows, int cols)
{
	FILE *stream = memory_file(file);
	FILE *const saved = stdin;
	stdin = stream;
	const check_verdict ended = run_caught([](const void *) { setter::run_validation(); }, nullptr);
	stdin = saved;
	fclose(stream);
	Verdict got{ended.verdict, ended.message, {}};
	if (got.verdict == VERDICT_ACCEPTED)
		got.marks = solver_marks(rows, cols);
	return got;
}

[[noreturn]] void mismatch(const std::string &file, const Verdict &got, const std::string &want)
{
	fprintf(stderr, "file of %zu bytes", file.size());
	if (file.size() <= 200)
		fprintf(stderr, ":\n%s", file.c_str());
	fprintf(stderr, "\nexpected: %s\ngot:      %s (verdict class %d)\n", want.c_str(), got.message.c_str(),
	        static_cast<int>(got.verdict));
	abort();
}

// What is known of a well-formed puzzle's answers, beyond its form.
struct Known {
	// An answer that fits, when the harness made one.
	const Rows *answer = nullptr;
	// Whether the puzzle is the harness's own with one digit changed, which
	// changed back gives it an answer again.
	bool one_digit_off = false;
};

// A refusal for having no answer, as the harness reads it: whether it is
// one, and the digit it names, a place in the grid and what it becomes.
struct Refusal {
	bool no_answer = false;
	bool named = false;
	int row = -1;
	int col = -1;
	int digit = -1;
};

Refusal read_refusal(const std::string &message, int rows, int cols)
{
	Refusal refusal;
	if (message == NO_REPAIR) {
		refusal.no_answer = true;
		return refusal;
	}
	// The numbers read back, written out again, must give the message
	// itself: nothing before or after them, and no sign or leading zero.
	int line = 0, pos = 0, digit = 0;
	if (sscanf(message.c_str(), REPAIR_FORMAT, &line, &pos, &digit) != 3)
		return refusal;
	char again[sizeof REPAIR_FORMAT + 64];
	snprintf(again, sizeof again, REPAIR_FORMAT, line, pos, digit);
	if (again != message || line < FIRST_ROW_LINE || line >= rows + FIRST_ROW_LINE || pos < 1 || pos > cols ||
	    digit < 0 || digit > 9)
		return refusal;
	refusal.no_answer = true;
	refusal.named = true;
	refusal.row = line - FIRST_ROW_LINE;
	refusal.col = pos - 1;
	refusal.digit = digit;
	return refusal;
}

// The puzzle with the digit that the refusal names changed as it says.
Rows repaired_digits(const Rows &digits, const Refusal &refusal)
{
	Rows changed = digits;
	changed[static_cast<size_t>(refusal.row)][static_cast<size_t>(refusal.col)] = static_cast<char>('0' + refusal.digit);
	return changed;
}

// An acceptance leaves an answer of marks and blanks that satisfies every
// digit; a refusal of a well-formed puzzle can only say that none fits, and
// name a digit other than the one there, or none.
void expect_answer_or_none(const std::string &file, const Rows &digits, const Verdict &got)
{
	const int rows = static_cast<int>(digits.size());
	const int cols = static_cast<int>(digits[0].size());
	if (got.verdict != VERDICT_ACCEPTED) {
		const Refusal refusal = read_refusal(got.message, rows, cols);
		if (got.verdict != VERDICT_PUZZLE_FAULT || !refusal.no_answer)
			mismatch(file, got, "acceptance, or \"No answer fits the digits\" with a digit to change or none");
		if (refusal.named && repaired_digits(digits, refusal) == digits)
			mismatch(file, got, "a named digit that is changed");
		return;
	}
	if (got.message != ONE_ANSWER && got.message != MANY_ANSWERS)
		mismatch(file, got, "one of the two notes");
	for (const std::string &row : got.marks)
		if (row.find('?') != std::string::npos)
			mismatch(file, got, "an answer in mark_grid of marks and blanks only");
	if (expected_digits(got.marks) != digits)
		mismatch(file, got, "an answer in mark_grid that satisfies every digit");
}

void expect_search_result(const std::string &file, const Rows &digits, const Verdict &got)
{
	const Count count = count_answers(digits);
	if (count.answers == 0 && got.verdict == VERDICT_ACCEPTED)
		mismatch(file, got, "no answer (every answer tried)");
	if (count.answers == 1 && (got.message != ONE_ANSWER || got.marks != count.first))
		mismatch(file, got, std::string(ONE_ANSWER) + ", with the one answer in mark_grid");
	if (count.answers == 2 && got.message != MANY_ANSWERS)
		mismatch(file, got, MANY_ANSWERS);
	if (count.answers == 0) {
		const Refusal refusal = read_refusal(got.message, static_cast<int>(digits.size()),
		                                     static_cast<int>(digits[0].size()));
		if (refusal.named && count_answers(repaired_digits(digits, refusal)).answers == 0)
			mismatch(file, got, "a named digit that, changed as named, gives an answer (every answer tried)");
		if (!refusal.named && one_change_fits(digits))
			mismatch(file, got, "a digit named: one digit changed gives an answer (every answer tried)");
	}
	// The harness's two ways of telling must agree where the second is sure.
	const Knowledge other = count.answers > 0 ? second_answer(count.first) : UNKNOWN;
	if ((other == NONE_OTHER && count.answers != 1) || (other == OTHER_EXISTS && count.answers != 2)) {
		fprintf(stderr, "the harness's search and its patterns disagree on %zu x %zu\n", digits.size(),
		        digits[0].size());
		abort();
	}
}

// What a known answer and the solver's own answer tell on any shape.
void expect_known_answers(const std::string &file, const Verdict &got, const Known &known)
{
	const bool accepted = got.verdict == VERDICT_ACCEPTED;
	if (known.answer != nullptr) {
		if (!accepted)
			mismatch(file, got, "acceptance: the harness's own answer fits");
		if (got.message == ONE_ANSWER && got.marks != *known.answer)
			mismatch(file, got, MANY_ANSWERS + std::string(": mark_grid holds an answer other than the harness's"));
	}
	if (!accepted)
		return;
	const Knowledge other = second_answer(got.marks);
	if (other == NONE_OTHER && got.message != ONE_ANSWER)
		mismatch(file, got, ONE_ANSWER);
	if (other == OTHER_EXISTS && got.message != MANY_ANSWERS)
		mismatch(file, got, MANY_ANSWERS);
}

// On a shape too large to search, a named digit changed as named must give
// the validator a puzzle that it accepts, with an answer in mark_grid that
// the harness's own count holds to the changed digits.
void expect_repair_accepted(const std::string &file, const Rows &digits, const Verdict &got)
{
	const int rows = static_cast<int>(digits.size());
	const int cols = static_cast<int>(digits[0].size());
	const Refusal refusal = read_refusal(got.message, rows, cols);
	if (got.verdict == VERDICT_ACCEPTED || !refusal.named)
		return;
	const Rows changed = repaired_digits(digits, refusal);
	const Verdict again = validate(puzzle_text(changed), rows, cols);
	if (again.verdict != VERDICT_ACCEPTED || expected_digits(again.marks) != changed)
		mismatch(file, got, "a named digit that, changed as named, gives a puzzle the validator accepts");
}

// The validator's verdict on the file, which the harness has read as reading.
void expect_verdict(const std::string &file, const Reading &reading, const Known &known)
{
	const int rows = reading.well_formed ? static_cast<int>(reading.digits.size()) : 0;
	const int cols = reading.well_formed ? static_cast<int>(reading.digits[0].size()) : 0;
	const Verdict got = validate(file, rows, cols);
	if (!reading.well_formed) {
		if (got.verdict != VERDICT_PUZZLE_FAULT || got.message != reading.fault)
			mismatch(file, got, reading.fault);
		return;
	}
	expect_answer_or_none(file, reading.digits, got);
	if (reading.digits.size() * reading.digits[0].size() <= BRUTE_FORCE_CELLS)
		expect_search_result(file, reading.digits, got);
	else
		expect_repair_accepted(file, reading.digits, got);
	expect_known_answers(file, got, known);
	if (known.one_digit_off && got.verdict != VERDICT_ACCEPTED && !read_refusal(got.message, rows, cols).named)
		mismatch(file, got, "a digit named: the harness's own answer fits with one digit changed back");
}

constexpr size_t SHAPE_SIZE = 9;
constexpr uint32_t LARGE_SIDE = 0x8000;
constexpr uint32_t SMALL_SIDE_MAX = 8;

int side_of(uint32_t value)
{
	if (value & LARGE_SIDE)
		return 1 + static_cast<int>((value & (LARGE_SIDE - 1)) % SIDE_MAX);
	return 1 + static_cast<int>(value % SMALL_SIDE_MAX);
}

// An edit of EDIT_SIZE bytes:
//   kind     one byte, taken modulo the number of EditKinds
//   line     two bytes, little-endian: for DIGIT, the row, modulo the rows;
//            otherwise the file's line, from 0 for the header, modulo the
//            rows and three more, a place past the end being the end
//   pos      two bytes, little-endian: for DIGIT, the column, modulo the
//            columns; otherwise the byte of the line from 0, modulo the
//            columns and three more, and never past the end of the file
//   value    for DIGIT, raises the digit by 1 + value % 9, modulo 10; for
//            REPLACE and INSERT, the byte put; for REMOVE, the number of
//            bytes taken out less one, modulo 4
constexpr size_t EDIT_SIZE = 6;
constexpr size_t MAX_EDITS = 3;
enum EditKind { NO_EDIT, DIGIT, REPLACE, INSERT, REMOVE, EDIT_KINDS };

// Where line `line` starts, counted from 0, or the end of the text.
size_t line_start(const std::string &text, size_t line)
{
	size_t start = 0;
	for (size_t i = 0; i < line && start < text.size(); ++i) {
		const size_t line_feed = text.find('\n', start);
		start = line_feed == std::string::npos ? text.size() : line_feed + 1;
	}
	return start;
}

void apply_edit(Reader &input, Rows &digits, std::string &text)
{
	const uint32_t kind = input.take(1) % EDIT_KINDS;
	const uint32_t line = input.take(2);
	const uint32_t pos = input.take(2);
	const uint8_t value = static_cast<uint8_t>(input.take(1));
	const size_t rows = digits.size(), cols = digits[0].size();
	if (kind == DIGIT) {
		char &digit = digits[line % rows][pos % cols];
		digit = static_cast<char>('0' + (digit - '0' + 1 + value % 9) % 10);
		text = puzzle_text(digits);
		return;
	}
	const size_t at = std::min(line_start(text, line % (rows + 3)) + pos % (cols + 3), text.size());
	switch (kind) {
	case REPLACE:
		if (at < text.size())
			text[at] = static_cast<char>(value);
		break;
	case INSERT:
		text.insert(at, 1, static_cast<char>(value));
		break;
	case REMOVE:
		text.erase(at, size_t{value} % 4 + 1);
		break;
	default:
		break;
	}
}

// In how many cells two grids of one shape differ.
size_t digits_apart(const Rows &a, const Rows &b)
{
	size_t apart = 0;
	for (size_t r = 0; r < a.size(); ++r)
		for (size_t c = 0; c < a[r].size(); ++c)
			apart += a[r][c] != b[r][c];
	return apart;
}

// False when the input is too short to describe a puzzle.
bool run_structured(Reader input)
{
	if (input.left() < SHAPE_SIZE)
		return false;
	const int rows = side_of(input.take(2));
	const int cols = side_of(input.take(2));
	std::mt19937 rng(input.take(4));
	const uint32_t density = input.take(1);
	const Rows marks = random_marks(rng, rows, cols, density);
	const Rows made = expected_digits(marks);
	Rows digits = made;
	std::string text = puzzle_text(digits);
	// A digit changed after a byte was spoilt writes the file afresh, and
	// undoes that byte: the file's own reading decides what it holds.
	for (size_t i = 0; i < MAX_EDITS && input.left() >= EDIT_SIZE; ++i)
		apply_edit(input, digits, text);
	Known known;
	const Reading reading = read_strict(text);
	if (reading.well_formed && reading.digits == made)
		known.answer = &marks;
	if (reading.well_formed && reading.digits.size() == made.size() && reading.digits[0].size() == made[0].size())
		known.one_digit_off = digits_apart(reading.digits, made) == 1;
	expect_verdict(text, reading, known);
	return true;
}

} // namespace

// Every run is caught by the road and handed back: a verdict that ends one
// here is a fault of the harness.
void end_run(verdict_class, const char *message)
{
	fprintf(stderr, "the validator ended a run that the harness did not start: %s\n", message);
	abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size > 0 && data[0] == STRUCTURED_MODE)
		return run_structured(Reader{data + 1, data + size}) ? 0 : -1;
	const std::string file(reinterpret_cast<const char *>(data), size);
	expect_verdict(file, read_strict(file), Known());
	return 0;
}
