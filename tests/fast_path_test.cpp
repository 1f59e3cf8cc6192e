// The checker's fast paths, pinned: every width on both sides of a lane
// boundary, every cell made wrong, every column holding a bad byte, and
// faults planted at the reader's own block, piece and refill edges. Each case
// runs in process, so that thousands of them cost a second or two.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__) && defined(__linux__)
#include <cpuid.h>
#include <elf.h>
#include <sys/auxv.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#endif

#include <gtest/gtest.h>

#include "gridcheck.h"
#include "in_process.h"
#include "model.h"
#include "pair_text.h"

using namespace std::string_literals;

namespace {

// Widths on both sides of every lane boundary up to 40, and the widest ones.
std::vector<int> widths()
{
	std::vector<int> all;
	for (int w = 1; w <= 40; ++w)
		all.push_back(w);
	for (int w = GRID_MAX - 2; w <= GRID_MAX; ++w)
		all.push_back(w);
	return all;
}

constexpr int MAX_ROWS = 5;

std::string line_name(const char *file, int line)
{
	return std::string(file) + " file line " + std::to_string(line);
}

std::string wrong_count(size_t row, size_t col)
{
	return "Error: Wrong count on line " + std::to_string(row + 1) + ", pos " + std::to_string(col + 1);
}

// A random answer of the shape and its digits, the density varied by shape.
struct Pair {
	Rows answer;
	Rows digits;
};

Pair random_pair(int rows, int cols)
{
	std::mt19937 rng(static_cast<unsigned>(rows * 1000 + cols));
	const double densities[] = {0.5, 0.15, 0.85};
	Pair pair;
	pair.answer = random_answer(rng, rows, cols, densities[(rows + cols) % 3]);
	pair.digits = expected_digits(pair.answer);
	return pair;
}

// A digit one off the right one, still a digit.
char one_off(char digit, size_t salt)
{
	if (digit == '0')
		return '1';
	if (digit == '9')
		return '8';
	return static_cast<char>(salt % 2 == 0 ? digit + 1 : digit - 1);
}

// Two digits made wrong by one each, the one up and the other down, still
// digits both: their blocks' sums then miss by as much above as below. False
// where both digits are 0, or both 9, which no such pair can leave digits.
bool cancelling_pair(int32_t &first, int32_t &second)
{
	const int32_t up = first < '9' && second > '0' ? 1 : -1;
	if (first + up < '0' || first + up > '9' || second - up < '0' || second - up > '9')
		return false;
	first += up;
	second -= up;
	return true;
}

// The first cell of a shape where the count check does not give the expected
// line, or "" when it gives it everywhere.
template <typename Expect> std::string first_miss(const Pair &pair, Expect expect)
{
	for (size_t r = 0; r < pair.answer.size(); ++r)
		for (size_t c = 0; c < pair.answer[0].size(); ++c) {
			std::string want;
			std::string got = expect(r, c, &want);
			if (got != want)
				return "cell " + std::to_string(r) + "," + std::to_string(c) + ": " + got + " (want " + want + ")";
		}
	return "";
}

TEST(FastPath, EveryCountAtEveryWidth)
{
	for (int rows = 1; rows <= MAX_ROWS; ++rows)
		for (int cols : widths()) {
			SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
			Pair pair = random_pair(rows, cols);
			load_grids(pair.answer, pair.digits);
			ASSERT_EQ(check_counts_in_process(), "OK");
			// One digit wrong: that very cell is named.
			EXPECT_EQ(first_miss(pair,
			                     [&](size_t r, size_t c, std::string *want) {
				                     const int32_t right = count_grid[r][c];
				                     count_grid[r][c] = one_off(static_cast<char>(right), r + c);
				                     std::string got = check_counts_in_process();
				                     count_grid[r][c] = right;
				                     *want = wrong_count(r, c);
				                     return got;
			                     }),
			          "");
			// Two digits of a row wrong, and by as much above as below: the
			// first of them is named, wherever the pair stands among the runs
			// of inner columns.
			EXPECT_EQ(first_miss(pair,
			                     [&](size_t r, size_t c, std::string *want) {
				                     *want = "";
				                     if (cols == 1)
					                     return std::string();
				                     const size_t other = c + 1 < static_cast<size_t>(cols) ? c + 1 : c - 1;
				                     const int32_t right = count_grid[r][c];
				                     const int32_t other_right = count_grid[r][other];
				                     if (!cancelling_pair(count_grid[r][c], count_grid[r][other]))
					                     return std::string();
				                     std::string got = check_counts_in_process();
				                     count_grid[r][c] = right;
				                     count_grid[r][other] = other_right;
				                     *want = wrong_count(r, std::min(c, other));
				                     return got;
			                     }),
			          "");
			// One mark flipped: every block around it is off by one, so the
			// first of them in row-major order is named.
			EXPECT_EQ(first_miss(pair,
			                     [&](size_t r, size_t c, std::string *want) {
				                     const int32_t right = mark_grid[r][c];
				                     mark_grid[r][c] = right == MARKED ? UNMARKED : MARKED;
				                     std::string got = check_counts_in_process();
				                     mark_grid[r][c] = right;
				                     *want = wrong_count(r == 0 ? 0 : r - 1, c == 0 ? 0 : c - 1);
				                     return got;
			                     }),
			          "");
		}
}

// The count takes its wider path exactly where the C library tells that AVX2
// may be used. The count's tests run once more with AVX2 masked from the
// library's view, and then this holds them to the narrower path.
TEST(FastPath, CountPathAsTheLibraryTellsIt)
{
#if defined(__x86_64__) && defined(__GLIBC__)
	const char *tunables = getenv("GLIBC_TUNABLES");
	const bool masked = tunables != nullptr && strstr(tunables, "-AVX2") != nullptr;
	EXPECT_EQ(wide_count_active(), __builtin_cpu_supports("avx2") && !masked);
#else
	EXPECT_FALSE(wide_count_active());
#endif
}

#if defined(__x86_64__) && defined(__linux__)
// Whether the processor has AVX2 and the system keeps the 256-bit registers
// across a switch, as the processor itself reports both, read here without
// the C library's view or the project's code.
bool processor_and_system_allow_avx2()
{
	unsigned a = 0, b = 0, c = 0, d = 0;
	if (__get_cpuid(1, &a, &b, &c, &d) == 0 || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0)
		return false;
	unsigned saved_low = 0, saved_high = 0;
	__asm__("xgetbv" : "=a"(saved_low), "=d"(saved_high) : "c"(0));
	constexpr unsigned SSE_AND_AVX_STATE = 0x6;
	if ((saved_low & SSE_AND_AVX_STATE) != SSE_AND_AVX_STATE)
		return false;
	return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & bit_AVX2) != 0;
}

// Whether the environment masks AVX2 from the C library's view: an entry
// glibc.cpu.hwcaps of GLIBC_TUNABLES whose list holds -AVX2.
bool tunables_mask_avx2()
{
	const char *tunables = getenv("GLIBC_TUNABLES");
	if (tunables == nullptr)
		return false;
	std::string entries = tunables;
	for (size_t at = 0; at <= entries.size();) {
		size_t end = entries.find(':', at);
		end = end == std::string::npos ? entries.size() : end;
		const std::string entry = entries.substr(at, end - at);
		const std::string name = "glibc.cpu.hwcaps=";
		if (entry.rfind(name, 0) == 0 && ("," + entry.substr(name.size()) + ",").find(",-AVX2,") != std::string::npos)
			return true;
		at = end + 1;
	}
	return false;
}

// Whether the instruction at bytes is a 256-bit one in the VEX encoding, as
// only code compiled for AVX2 holds: the prefixes that may stand before a VEX
// prefix are passed over, and the L bit of its last byte tells the width.
bool is_wide_vex(const unsigned char *bytes, size_t len)
{
	size_t at = 0;
	while (at < len && (bytes[at] == 0x26 || bytes[at] == 0x2e || bytes[at] == 0x36 || bytes[at] == 0x3e ||
	                    bytes[at] == 0x64 || bytes[at] == 0x65 || bytes[at] == 0x67))
		++at;
	constexpr unsigned char VEX2 = 0xc5, VEX3 = 0xc4, VEX_L = 0x04;
	if (at + 1 < len && bytes[at] == VEX2)
		return (bytes[at + 1] & VEX_L) != 0;
	if (at + 2 < len && bytes[at] == VEX3)
		return (bytes[at + 2] & VEX_L) != 0;
	return false;
}

// Where the functions of this program whose names hold the text lie once it
// is loaded, clones included, as its own symbol table tells, which a
// debugger reads: the program is read from its file, not from its code.
struct CodeRange {
	uintptr_t start;
	uintptr_t end;
};

std::vector<CodeRange> functions_named(const std::string &part)
{
	std::ifstream file("/proc/self/exe", std::ios::binary);
	const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	std::vector<CodeRange> found;
	if (image.size() < sizeof(Elf64_Ehdr))
		return found;
	const auto *header = reinterpret_cast<const Elf64_Ehdr *>(image.data());
	const auto *sections = reinterpret_cast<const Elf64_Shdr *>(image.data() + header->e_shoff);
	// Where the program was loaded, against where its file says it starts.
	const uintptr_t bias = getauxval(AT_ENTRY) - header->e_entry;
	for (size_t i = 0; i < header->e_shnum; ++i) {
		if (sections[i].sh_type != SHT_SYMTAB)
			continue;
		const char *names = image.data() + sections[sections[i].sh_link].sh_offset;
		const auto *symbols = reinterpret_cast<const Elf64_Sym *>(image.data() + sections[i].sh_offset);
		for (size_t k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k)
			if (ELF64_ST_TYPE(symbols[k].st_info) == STT_FUNC && symbols[k].st_size > 0 &&
			    strstr(names + symbols[k].st_name, part.c_str()) != nullptr)
				found.push_back({bias + symbols[k].st_value, bias + symbols[k].st_value + symbols[k].st_size});
	}
	return found;
}

// What a traced run of the count did: whether it entered the code of the
// wider path, and whether any instruction it ran was a 256-bit one.
struct CountTrace {
	bool entered_wide = false;
	bool ran_wide_instruction = false;
};

// Runs the count in a child that this process steps through one instruction
// at a time. The grids are the child's copy of this process's.
testing::AssertionResult trace_count(const std::vector<CodeRange> &wide_code, CountTrace *trace)
{
	const pid_t child = fork();
	if (child < 0)
		return testing::AssertionFailure() << "fork: " << strerror(errno);
	if (child == 0) {
		ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
		raise(SIGSTOP);
		verify_counts();
		raise(SIGSTOP);
		_exit(0);
	}
	int status = 0;
	waitpid(child, &status, 0);
	if (!WIFSTOPPED(status))
		return testing::AssertionFailure() << "the child cannot be traced";
	long steps = 0;
	for (;;) {
		if (ptrace(PTRACE_SINGLESTEP, child, nullptr, nullptr) != 0)
			break;
		waitpid(child, &status, 0);
		if (!WIFSTOPPED(status) || WSTOPSIG(status) != SIGTRAP)
			break;
		++steps;
		user_regs_struct regs;
		ptrace(PTRACE_GETREGS, child, nullptr, &regs);
		for (const CodeRange &range : wide_code)
			trace->entered_wide = trace->entered_wide || (regs.rip >= range.start && regs.rip < range.end);
		unsigned char bytes[2 * sizeof(long)];
		for (size_t word = 0; word < 2; ++word) {
			const long text = ptrace(PTRACE_PEEKTEXT, child, regs.rip + word * sizeof(long), nullptr);
			memcpy(bytes + word * sizeof(long), &text, sizeof text);
		}
		trace->ran_wide_instruction = trace->ran_wide_instruction || is_wide_vex(bytes, sizeof bytes);
	}
	const bool stopped_after_count = WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP;
	kill(child, SIGKILL);
	waitpid(child, nullptr, 0);
	if (!stopped_after_count || steps == 0)
		return testing::AssertionFailure() << "the count did not run to its end under the trace";
	return testing::AssertionSuccess() << steps << " instructions stepped";
}
#endif

// The count takes its wider path exactly where the processor and the system
// allow AVX2 and the environment does not mask it from the C library's view:
// on a machine without AVX2 the path's instructions would stop the program,
// and with AVX2 masked the narrower path is the one asked for. What runs is
// seen from outside the count, one instruction at a time, against where the
// program's symbol table puts the wider path; and where AVX2 is not allowed,
// no 256-bit instruction runs at all. A build whose checks keep the loops
// scalar, as the sanitizers' do, holds no such instruction on either path.
TEST(FastPath, WideCountRunsExactlyWhereAllowed)
{
#if defined(__AVX2__)
	GTEST_SKIP() << "the build's own target has AVX2, so every path of the count may use it";
#elif defined(__x86_64__) && defined(__linux__)
	// Wide enough that the middle row's inner columns fill the count's vector loops.
	constexpr int COLUMNS = 40;
	Pair pair = random_pair(3, COLUMNS);
	load_grids(pair.answer, pair.digits);
	ASSERT_EQ(check_counts_in_process(), "OK");
#if defined(__GLIBC__) && __has_include(<sys/platform/x86.h>)
	const bool allowed = processor_and_system_allow_avx2() && !tunables_mask_avx2();
	const std::vector<CodeRange> wide_code = functions_named("inner_columns_are_wrong_wide");
	ASSERT_FALSE(wide_code.empty()) << "the program's symbol table names no wider count path";
#else
	// Where the C library cannot tell, the count keeps to the build's own target.
	const bool allowed = false;
	const std::vector<CodeRange> wide_code;
#endif
	CountTrace trace;
	ASSERT_TRUE(trace_count(wide_code, &trace));
	const std::string why = std::string("the processor and the system ") +
	                        (processor_and_system_allow_avx2() ? "allow" : "do not allow") + " AVX2, and the environment " +
	                        (tunables_mask_avx2() ? "masks" : "does not mask") + " it";
	EXPECT_EQ(trace.entered_wide, allowed) << why;
	if (!allowed) {
		EXPECT_FALSE(trace.ran_wide_instruction) << why;
	}
#else
	GTEST_SKIP() << "the wider count path is only built for x86-64";
#endif
}

// Bytes just outside the cells' ranges and the whitespace range, and the
// bytes that are neither anywhere.
const std::string NEAR_DIGITS = "/:\x2e\x58\x00\x7f\x80\xb0\xb9\xff-+"s;
const std::string NEAR_MARKS = "-/,YWx0\x00\x7f\x80\xd8\xae\xff"s;
const std::string NOT_WHITESPACE = "\x08\x0e\x1f\x21\x00\x7f\x80\x85\xa0\xff"s;
const std::string WHITESPACE = "\t\v\f\r ";

// One file of a pair, as the tests below change it.
struct FileRole {
	const char *name;           // "input" or "output", as the messages say
	int first_line;             // the line of row 0
	const std::string &invalid; // bytes that are no cell of this file
};
const FileRole PUZZLE{"input", 2, NEAR_DIGITS};
const FileRole ANSWER{"output", 1, NEAR_MARKS};

// Both files of a pair as text, one of which a test changes.
struct PairFiles {
	explicit PairFiles(const Pair &pair)
	    : puzzle(puzzle_text(pair.digits)), answer(answer_text(pair.answer)), rows(pair.answer.size()),
	      cols(pair.answer[0].size())
	{
	}
	std::string puzzle;
	std::string answer;
	size_t rows;
	size_t cols;

	const std::string &text(const FileRole &role) const { return &role == &PUZZLE ? puzzle : answer; }
	// Where cell (r, c) of the file stands in its text.
	size_t offset(const FileRole &role, size_t r, size_t c) const
	{
		const size_t first = &role == &PUZZLE ? puzzle.find('\n') + 1 : 0;
		return first + r * (cols + 1) + c;
	}
	std::string check_with(const FileRole &role, const std::string &changed) const
	{
		return &role == &PUZZLE ? check_pair_in_process(changed, answer) : check_pair_in_process(puzzle, changed);
	}
};

std::string too_short(const FileRole &role, int line)
{
	return &role == &PUZZLE ? "Error: Input file line " + std::to_string(line) + " too short"
	                        : "Error: Output file line " + std::to_string(line) + " too short";
}

std::string too_long(const FileRole &role, int line)
{
	return &role == &PUZZLE ? "Error: Input file line line " + std::to_string(line) + " too long"
	                        : "Error: Output file line " + std::to_string(line) + " too long";
}

std::string unexpected_end(const FileRole &role, int line)
{
	return "Error: Unexpected end of " + std::string(role.name) + " file on line " + std::to_string(line);
}

std::string invalid_char(const FileRole &role, int line)
{
	return "Error: Invalid character on " + line_name(role.name, line);
}

// What a blank in place of cell (r, c) makes of the file. The puzzle's header
// takes the whitespace after it, so a blank that opens its first row shortens
// that row, or, where the row was one cell, the whole file by a line.
std::string blank_verdict(const FileRole &role, const PairFiles &files, size_t r, size_t c)
{
	const int line = static_cast<int>(r) + role.first_line;
	if (&role == &PUZZLE && r == 0 && c == 0) {
		if (files.cols == 1)
			return unexpected_end(role, static_cast<int>(files.rows) + 1);
		return too_short(role, line);
	}
	return c + 1 == files.cols ? too_short(role, line) : invalid_char(role, line);
}

// A bad byte in every cell of every row: a byte that is no cell is an invalid
// character; a blank is one too, unless only whitespace follows it.
TEST(FastPath, EveryColumnOfEveryRowAtEveryWidth)
{
	for (const FileRole *role : {&PUZZLE, &ANSWER})
		for (int rows = 1; rows <= MAX_ROWS; ++rows)
			for (int cols : widths()) {
				SCOPED_TRACE(std::string(role->name) + " " + std::to_string(rows) + " x " + std::to_string(cols));
				Pair pair = random_pair(rows, cols);
				const PairFiles files(pair);
				ASSERT_EQ(files.check_with(*role, files.text(*role)), "OK");
				EXPECT_EQ(first_miss(pair,
				                     [&](size_t r, size_t c, std::string *want) {
					                     std::string changed = files.text(*role);
					                     changed[files.offset(*role, r, c)] =
					                         role->invalid[(r * 7 + c) % role->invalid.size()];
					                     *want = invalid_char(*role, static_cast<int>(r) + role->first_line);
					                     return files.check_with(*role, changed);
				                     }),
				          "");
				EXPECT_EQ(first_miss(pair,
				                     [&](size_t r, size_t c, std::string *want) {
					                     std::string changed = files.text(*role);
					                     changed[files.offset(*role, r, c)] = WHITESPACE[(r + c) % WHITESPACE.size()];
					                     *want = blank_verdict(*role, files, r, c);
					                     return files.check_with(*role, changed);
				                     }),
				          "");
			}
}

// Every mark of the answer reaches the grid through the reader: one flipped
// in the file is one flipped for the count, wherever it stands in its row.
TEST(FastPath, EveryMarkThroughTheReaderAtEveryWidth)
{
	constexpr int ROWS = 3;
	for (int cols : widths()) {
		SCOPED_TRACE("3 x " + std::to_string(cols));
		Pair pair = random_pair(ROWS, cols);
		const PairFiles files(pair);
		EXPECT_EQ(first_miss(pair,
		                     [&](size_t r, size_t c, std::string *want) {
			                     std::string changed = files.answer;
			                     char &cell = changed[files.offset(ANSWER, r, c)];
			                     cell = cell == 'X' ? '.' : 'X';
			                     *want = wrong_count(r == 0 ? 0 : r - 1, c == 0 ? 0 : c - 1);
			                     return files.check_with(ANSWER, changed);
		                     }),
		          "");
		EXPECT_EQ(first_miss(pair,
		                     [&](size_t r, size_t c, std::string *want) {
			                     std::string changed = files.puzzle;
			                     char &digit = changed[files.offset(PUZZLE, r, c)];
			                     digit = one_off(digit, r + c);
			                     *want = wrong_count(r, c);
			                     return files.check_with(PUZZLE, changed);
		                     }),
		          "");
	}
}

// Rows that end early, with or without a line feed after them, rows with a
// cell too many, and a byte after the last cell, at every width.
TEST(FastPath, RowEndsAtEveryWidth)
{
	constexpr size_t ROWS = 3;
	for (const FileRole *role : {&PUZZLE, &ANSWER})
		for (int cols : widths()) {
			SCOPED_TRACE(std::string(role->name) + " 3 x " + std::to_string(cols));
			const PairFiles files(random_pair(ROWS, cols));
			const std::string &text = files.text(*role);
			const size_t last_row = files.offset(*role, ROWS - 1, 0);
			const int last_line = static_cast<int>(ROWS - 1) + role->first_line;
			for (size_t keep = 0; keep < files.cols; ++keep) {
				std::string changed = text;
				changed.erase(last_row + keep, files.cols - keep);
				ASSERT_EQ(files.check_with(*role, changed), too_short(*role, last_line)) << keep << " cells";
				// Without its line feed, as the last line of a file may be; a
				// last line of no cells at all is then no line.
				changed.pop_back();
				ASSERT_EQ(files.check_with(*role, changed),
				          keep == 0 ? unexpected_end(*role, last_line) : too_short(*role, last_line))
				    << keep << " cells, no line feed";
			}
			for (size_t r = 0; r < ROWS; ++r) {
				std::string changed = text;
				const size_t row_end = files.offset(*role, r, files.cols);
				changed.insert(row_end, 1, text[row_end - 1]);
				EXPECT_EQ(files.check_with(*role, changed), too_long(*role, static_cast<int>(r) + role->first_line));
			}
			const size_t middle_end = files.offset(*role, 1, files.cols);
			for (char byte : NOT_WHITESPACE) {
				std::string changed = text;
				changed.insert(middle_end, 1, byte);
				EXPECT_EQ(files.check_with(*role, changed), too_long(*role, 1 + role->first_line))
				    << "byte " << static_cast<int>(static_cast<unsigned char>(byte));
			}
			for (char byte : WHITESPACE) {
				std::string changed = text;
				changed.insert(middle_end, 3, byte);
				EXPECT_EQ(files.check_with(*role, changed), "OK")
				    << "byte " << static_cast<int>(static_cast<unsigned char>(byte));
			}
		}
}

// The offsets around the edges of a stretch of whitespace that starts at
// start, up to size: the reader looks at what each refill brings in blocks,
// from where the stretch starts in the first refill and from the refill's
// start in the others, with a shorter last block. Around the first blocks,
// the last blocks and the refill edges themselves.
std::vector<size_t> edges(size_t start, size_t size)
{
	std::vector<size_t> at;
	for (size_t chunk = start; chunk < size; chunk = (chunk / REFILL_BYTES + 1) * REFILL_BYTES) {
		const size_t chunk_end = std::min((chunk / REFILL_BYTES + 1) * REFILL_BYTES, size);
		const size_t last_block = chunk + (chunk_end - chunk) / WHITESPACE_BLOCK_BYTES * WHITESPACE_BLOCK_BYTES;
		for (size_t edge : {chunk, chunk + WHITESPACE_BLOCK_BYTES, chunk + 2 * WHITESPACE_BLOCK_BYTES, last_block - WHITESPACE_BLOCK_BYTES,
		                    last_block, chunk_end})
			for (size_t near : {edge - 1, edge, edge + 1})
				at.push_back(near);
	}
	std::sort(at.begin(), at.end());
	at.erase(std::unique(at.begin(), at.end()), at.end());
	at.erase(std::remove_if(at.begin(), at.end(), [&](size_t o) { return o < start || o >= size; }), at.end());
	return at;
}

std::string repeated(const std::string &unit, size_t size)
{
	std::string text;
	while (text.size() < size)
		text += unit;
	text.resize(size);
	return text;
}

// A good row is taken where it lies in the read buffer while its line,
// through the line feed, fits one piece, and in pieces through line_buf when
// it is longer: either way the whole line is the row's. Padded with blanks to
// just under, just at and just over a piece, the middle row passes; a byte
// that is no whitespace just before its line feed makes it too long, at every
// width.
TEST(FastPath, RowsAtThePieceEdgeAtEveryWidth)
{
	constexpr size_t ROWS = 3;
	for (const FileRole *role : {&PUZZLE, &ANSWER})
		for (int cols : widths()) {
			SCOPED_TRACE(std::string(role->name) + " 3 x " + std::to_string(cols));
			const PairFiles files(random_pair(ROWS, cols));
			const std::string &text = files.text(*role);
			const size_t middle_end = files.offset(*role, 1, files.cols);
			const int middle_line = 1 + role->first_line;
			for (size_t line = LINE_PIECE_BYTES - 1; line <= LINE_PIECE_BYTES + 1; ++line) {
				const size_t padding = line - files.cols - 1;
				std::string changed = text;
				changed.insert(middle_end, repeated(" \t", padding));
				EXPECT_EQ(files.check_with(*role, changed), "OK") << "a line of " << line << " bytes";
				changed[middle_end + padding - 1] = 'x';
				EXPECT_EQ(files.check_with(*role, changed), too_long(*role, middle_line))
				    << "a line of " << line << " bytes, ending in garbage";
			}
		}
}

// The bytes past the end of what the last read brought are what an earlier
// read left there, and no row is ever taken from them: here they hold a line
// feed and a whole row, just where a row that ends the file, without its line
// feed, stops, and still the next row is missing.
TEST(FastPath, NoRowFromBytesPastTheLastRead)
{
	const std::string row = "XXX";
	const std::string puzzle = "5 3\n464\n696\n696\n696\n464\n";
	std::string answer = row + "\n" + row + "\n" + row;
	answer += std::string(REFILL_BYTES - 1 - answer.size(), ' ') + "\n" + row;
	ASSERT_EQ(answer.size(), REFILL_BYTES + row.size());
	ASSERT_EQ(check_pair_in_process(puzzle, answer), "Error: Unexpected end of output file on line 5");
	EXPECT_EQ(check_pair_in_process(puzzle, answer + "\n" + row + "\n"), "OK");
}

// A judge may hand the answer over through a pipe set not to block, where a
// read ends wherever the data that has come so far ends: here just after a
// row's cells, with its line feed still to come, and with the puzzle's line
// feed left past them in the buffer by the read before. The row waits for its
// own line feed.
TEST(FastPath, RowCutByAShortReadWaitsForItsLineFeed)
{
	const std::string puzzle = "3 3\n464\n696\n464\n";
	const std::string first = "XXX\nXXX";
	const std::string rest = "\nXXX\n";
	ASSERT_EQ(puzzle[first.size()], '\n');
	// A reader that ended early must fail the case, not end the tests.
	signal(SIGPIPE, SIG_IGN);
	int ends[2];
	ASSERT_EQ(pipe(ends), 0);
	ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
	ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
	// The rest comes once the first bytes have been read, and well after the
	// read that found no more, so that the reader has to wait for it.
	std::thread writer([&] {
		for (int unread = 1; unread > 0;) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			ioctl(ends[0], FIONREAD, &unread);
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(100));
		(void)!write(ends[1], rest.data(), rest.size());
		close(ends[1]);
	});
	const std::string verdict = check_pair_in_process(puzzle, fdopen(ends[0], "r"));
	writer.join();
	EXPECT_EQ(verdict, "OK");
}

// A small pair, one of whose files a test hands over through a pipe.
const std::string HELD_PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string HELD_ANSWER = "X..X\n.X..\n..X.\n";

// The system call that a thread of this process is blocked in, by number,
// or -1 where it runs.
long blocking_call_of(pid_t thread)
{
	std::ifstream state("/proc/self/task/" + std::to_string(thread) + "/syscall");
	std::string call;
	state >> call;
	return call == "running" || call.empty() ? -1 : std::stol(call);
}

// A signal that comes while the reader waits in a read, one whose handler
// does not ask for the call to be made again, interrupts the read: that is
// no end of the file and no failure of it, and the read is made again.
TEST(FastPath, ReadInterruptedBySignalGoesOn)
{
	struct sigaction quiet = {};
	quiet.sa_handler = [](int) {};
	sigemptyset(&quiet.sa_mask);
	struct sigaction kept = {};
	ASSERT_EQ(sigaction(SIGUSR1, &quiet, &kept), 0);
	// A reader that ended early must fail the case, not end the tests.
	signal(SIGPIPE, SIG_IGN);
	int ends[2];
	ASSERT_EQ(pipe(ends), 0);
	const std::string first = "X..X\n";
	const std::string rest = ".X..\n..X.\n";
	ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
	const pid_t reader = static_cast<pid_t>(syscall(SYS_gettid));
	const pthread_t reader_thread = pthread_self();
	bool interrupted = false;
	std::thread writer([&] {
		// The signal is sent once the reader has taken the first row and waits
		// in a read for more.
		for (int waits = 0; waits < 5000 && !interrupted; ++waits) {
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
			int unread = 1;
			ioctl(ends[0], FIONREAD, &unread);
			if (unread == 0 && blocking_call_of(reader) == SYS_read) {
				pthread_kill(reader_thread, SIGUSR1);
				interrupted = true;
			}
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		(void)!write(ends[1], rest.data(), rest.size());
		close(ends[1]);
	});
	const std::string verdict = check_pair_in_process(HELD_PUZZLE, fdopen(ends[0], "rb"));
	writer.join();
	sigaction(SIGUSR1, &kept, nullptr);
	ASSERT_TRUE(interrupted) << "the reader was never seen waiting in a read";
	EXPECT_EQ(verdict, "OK");
}

// A pipe whose writer has written its bytes and holds its end open, as a
// contestant's program may before it ends, until the test lets it go or a
// generous hold runs out.
class HeldPipe {
public:
	explicit HeldPipe(const std::string &bytes)
	{
		int ends[2];
		if (pipe(ends) != 0)
			throw std::runtime_error("pipe failed");
		if (write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
			throw std::runtime_error("the pipe did not take the bytes");
		reader = fdopen(ends[0], "rb");
		writer_ = ends[1];
		holder_ = std::thread([this] {
			std::unique_lock<std::mutex> lock(mutex_);
			ran_out_ = !let_go_.wait_for(lock, HOLD, [this] { return released_; });
			close(writer_);
		});
	}
	~HeldPipe()
	{
		if (holder_.joinable())
			release();
	}
	HeldPipe(const HeldPipe &) = delete;
	HeldPipe &operator=(const HeldPipe &) = delete;

	// Lets the writing end go: true where it was still held until now.
	bool release()
	{
		{
			std::lock_guard<std::mutex> lock(mutex_);
			released_ = true;
		}
		let_go_.notify_one();
		holder_.join();
		return !ran_out_;
	}

	FILE *reader;

private:
	static constexpr std::chrono::seconds HOLD{5};
	int writer_;
	std::mutex mutex_;
	std::condition_variable let_go_;
	bool released_ = false;
	bool ran_out_ = false;
	std::thread holder_;
};

// Which reader a held pipe is handed to: the checker's, for the answer or
// the puzzle, or the strict validator's.
enum class HeldReader { answer, puzzle, strict };

struct HeldCase {
	const char *name;
	HeldReader reader;
	std::string bytes;
	std::string verdict;
};

const HeldCase HELD_CASES[] = {
	{"garbage for an answer", HeldReader::answer, "garbage\n", "Error: Invalid character on output file line 1"},
	{"an answer's row too short", HeldReader::answer, "X..X\n.X\n", "Error: Output file line 2 too short"},
	{"an answer's row too long", HeldReader::answer, "X..X.\n", "Error: Output file line 1 too long"},
	{"an answer, then a junk line", HeldReader::answer, HELD_ANSWER + "junk\n",
	 "Error: Unexpected lines at end of output file"},
	{"garbage for a puzzle", HeldReader::puzzle, "garbage\n", "Error: Can't read the input file on line 1"},
	{"a header out of range", HeldReader::puzzle, "0 4\n", "Error: Invalid input file line 1"},
	{"a puzzle, then a junk line", HeldReader::puzzle, HELD_PUZZLE + "junk\n",
	 "Error: Unexpected lines at end of input file"},
	{"garbage for the strict validator", HeldReader::strict, "garbage\n",
	 "Error: Input file line 1, pos 1: expected a digit"},
	{"a strict header out of range", HeldReader::strict, "0 4\n",
	 "Error: Input file line 1: the rows and the columns must each number 1 to 600"},
	{"a strict puzzle, then a junk line", HeldReader::strict, HELD_PUZZLE + "junk\n",
	 "Error: Input file line 5, pos 1: nothing may follow the last row"},
};

// A fault is judged as soon as its line is in: the verdict comes while the
// writer still holds the pipe open, however much more the reader could take.
TEST(FastPath, FaultJudgedWhileThePipeIsHeldOpen)
{
	for (const HeldCase &c : HELD_CASES) {
		SCOPED_TRACE(c.name);
		HeldPipe held(c.bytes);
		std::string verdict;
		switch (c.reader) {
		case HeldReader::answer:
			verdict = check_pair_in_process(HELD_PUZZLE, held.reader);
			break;
		case HeldReader::puzzle:
			verdict = check_pair_in_process(held.reader, fopen("/dev/null", "rb"));
			break;
		case HeldReader::strict:
			verdict = validate_input_in_process(held.reader).verdict;
			break;
		}
		EXPECT_TRUE(held.release()) << "the verdict waited until the writer let go";
		EXPECT_EQ(verdict, c.verdict);
	}
}

const std::string ONE_ROW_PUZZLE = "1 3\n221\n";
const std::string ONE_ROW_ANSWER = "XX.";
// Past two refills, so that a tail is read in three.
constexpr size_t TAIL_FILE_SIZE = 2 * REFILL_BYTES + 3 * WHITESPACE_BLOCK_BYTES + 5;

// A letter, the byte after the whitespace range, NUL and a high byte.
const std::string BAD_IN_TAIL = "x\x0e\0\x80"s;

// Whitespace of every common pattern after the last row, with one bad byte
// planted at each edge: the tail is rejected, and without the bad byte passes.
TEST(FastPath, GarbageAtEveryTailEdge)
{
	const std::string fillers[] = {" ", "\n", "\r\n", " \t", "  \n", "\t\t\t\n", "\v\f", " \n\n"};
	const std::string row = ONE_ROW_ANSWER + "\n";
	for (const std::string &filler : fillers) {
		SCOPED_TRACE("filler of " + std::to_string(filler.size()) + " bytes");
		std::string answer = row + repeated(filler, TAIL_FILE_SIZE - row.size());
		ASSERT_EQ(check_pair_in_process(ONE_ROW_PUZZLE, answer), "OK");
		const std::vector<size_t> at_edges = edges(row.size(), answer.size());
		for (size_t i = 0; i < at_edges.size(); ++i) {
			const size_t at = at_edges[i];
			const char bad = BAD_IN_TAIL[i % BAD_IN_TAIL.size()];
			std::string changed = answer;
			changed[at] = bad;
			EXPECT_EQ(check_pair_in_process(ONE_ROW_PUZZLE, changed), "Error: Unexpected lines at end of output file")
			    << "byte " << static_cast<int>(static_cast<unsigned char>(bad)) << " at " << at;
		}
	}
}

// The same in the puzzle's tail, which the same reader reads.
TEST(FastPath, GarbageAtEveryPuzzleTailEdge)
{
	std::string puzzle = ONE_ROW_PUZZLE + repeated("\r\n", TAIL_FILE_SIZE - ONE_ROW_PUZZLE.size());
	ASSERT_EQ(check_pair_in_process(puzzle, ONE_ROW_ANSWER), "OK");
	for (size_t at : edges(ONE_ROW_PUZZLE.size(), puzzle.size())) {
		std::string changed = puzzle;
		changed[at] = '7';
		EXPECT_EQ(check_pair_in_process(changed, ONE_ROW_ANSWER), "Error: Unexpected lines at end of input file")
		    << "at " << at;
	}
}

// A row whose line goes on far past its cells: whitespace to the end is
// fine, a bad byte at any edge of the line's pieces, blocks or refills is not.
TEST(FastPath, GarbageAtEveryLongLineEdge)
{
	const std::string fillers[] = {" ", "\t", " \r", "\v\f "};
	for (const std::string &filler : fillers) {
		SCOPED_TRACE("filler of " + std::to_string(filler.size()) + " bytes");
		std::string answer = ONE_ROW_ANSWER + repeated(filler, TAIL_FILE_SIZE - ONE_ROW_ANSWER.size() - 1) + "\n";
		ASSERT_EQ(check_pair_in_process(ONE_ROW_PUZZLE, answer), "OK");
		std::vector<size_t> at = edges(LINE_PIECE_BYTES, answer.size() - 1);
		for (size_t near : {LINE_PIECE_BYTES - 1, LINE_PIECE_BYTES, LINE_PIECE_BYTES + 1, ONE_ROW_ANSWER.size()})
			at.push_back(near);
		for (size_t o : at) {
			std::string changed = answer;
			changed[o] = 'x';
			EXPECT_EQ(check_pair_in_process(ONE_ROW_PUZZLE, changed), "Error: Output file line 1 too long")
			    << "at " << o;
		}
	}
}

// A tail that turns into a repeating pattern of garbage, starting at every
// phase of a block: the blocks repeat with a period, but not a blank one.
TEST(FastPath, RepeatingGarbageAtEveryPhase)
{
	const std::string units[] = {"\nx", " x", "x\n", "x ", "  \nx", "x  \n", "\n\nx", "x"};
	const std::string row = ONE_ROW_ANSWER + "\n";
	for (const std::string &unit : units)
		for (size_t lead = 0; lead < 2 * unit.size() + 2; ++lead)
			for (size_t blocks : {size_t{0}, size_t{1}, size_t{31}}) {
				std::string blanks(lead + blocks * WHITESPACE_BLOCK_BYTES, ' ');
				std::string answer = row + blanks + repeated(unit, 3 * WHITESPACE_BLOCK_BYTES);
				EXPECT_EQ(check_pair_in_process(ONE_ROW_PUZZLE, answer),
				          "Error: Unexpected lines at end of output file")
				    << "unit of " << unit.size() << " bytes after " << blanks.size() << " blanks";
			}
}

// Whitespace before the first row is passed over in steps: a byte that is
// not whitespace is never stepped over, wherever it stands, and whatever
// whitespace follows it.
TEST(FastPath, GarbageAtEveryBlankPrefixOffset)
{
	const std::string fillers[] = {" ", "\n", " \n", "\r\n", "\t"};
	const std::string after(2 * BLANK_STEP_BYTES + 1, ' ');
	for (const std::string &filler : fillers)
		for (size_t lead = 0; lead <= 3 * BLANK_STEP_BYTES + 2; ++lead) {
			std::string blanks = repeated(filler, lead);
			EXPECT_EQ(check_pair_in_process("1 3" + blanks + "\n221\n", ONE_ROW_ANSWER), "OK") << lead;
			EXPECT_EQ(check_pair_in_process("1 3\n" + blanks + "x" + after + "221\n", ONE_ROW_ANSWER),
			          "Error: Invalid character on input file line 2")
			    << lead << " bytes before the row";
			EXPECT_EQ(check_pair_in_process(blanks + "x" + after + "1 3\n221\n", ONE_ROW_ANSWER),
			          "Error: Can't read the input file on line 1")
			    << lead << " bytes before the header";
			EXPECT_EQ(check_pair_in_process("1" + blanks + " x" + after + "3\n221\n", ONE_ROW_ANSWER),
			          "Error: Can't read the input file on line 1")
			    << lead << " bytes between the numbers";
		}
}

// A long line that starts just before a refill edge is taken in pieces that
// straddle the edge: wherever the edge cuts its first piece, the line is one
// row, blank to its end or not.
TEST(FastPath, LongLinesAcrossTheRefillEdge)
{
	const std::string puzzle = "3 3\n464\n696\n464\n";
	const std::string row = "XXX";
	const std::string long_tail(2 * LINE_PIECE_BYTES, ' ');
	for (size_t before = 1; before <= LINE_PIECE_BYTES + 2; ++before) {
		if (before > 4 && before + 4 < LINE_PIECE_BYTES)
			continue;
		// Row 0 padded so that row 1 starts before bytes before the edge.
		std::string first = row + std::string(REFILL_BYTES - before - row.size() - 1, ' ') + "\n";
		std::string answer = first + row + long_tail + "\n" + row + "\n";
		EXPECT_EQ(check_pair_in_process(puzzle, answer), "OK") << before << " bytes before the edge";
		std::string garbage = first + row + long_tail + "x\n" + row + "\n";
		EXPECT_EQ(check_pair_in_process(puzzle, garbage), "Error: Output file line 2 too long")
		    << before << " bytes before the edge";
	}
}

// Full-width files that cross the refill edges: a bad byte at each edge is
// found in its row, and so is a row that ends a cell early there.
TEST(FastPath, RowsAcrossRefillEdges)
{
	Pair pair = random_pair(GRID_MAX, GRID_MAX);
	const std::string puzzle = puzzle_text(pair.digits);
	const std::string answer = answer_text(pair.answer);
	ASSERT_EQ(check_pair_in_process(puzzle, answer), "OK");
	const size_t header = puzzle.find('\n') + 1;
	const size_t line = GRID_MAX + 1;
	for (const FileRole *role : {&PUZZLE, &ANSWER}) {
		const std::string &file = role == &PUZZLE ? puzzle : answer;
		const size_t first = role == &PUZZLE ? header : 0;
		for (size_t refill = REFILL_BYTES; refill < file.size(); refill += REFILL_BYTES)
			for (size_t at = refill - 2; at <= refill + 2; ++at) {
				const size_t row = (at - first) / line;
				const size_t col = (at - first) % line;
				const int line_no = static_cast<int>(row) + role->first_line;
				std::string changed = file;
				std::string want;
				if (col == GRID_MAX) {
					// The line feed itself: two rows run together.
					changed[at] = role == &PUZZLE ? '1' : '.';
					want = too_long(*role, line_no);
				} else {
					changed[at] = role->invalid[at % role->invalid.size()];
					want = invalid_char(*role, line_no);
				}
				std::string got = role == &PUZZLE ? check_pair_in_process(changed, answer)
				                                  : check_pair_in_process(puzzle, changed);
				EXPECT_EQ(got, want) << role->name << " byte at " << at;
				// A row a cell short, its line feed where its last cell was.
				std::string shorter = file;
				const size_t row_start = first + row * line;
				shorter.erase(row_start + GRID_MAX - 1, 1);
				got = role == &PUZZLE ? check_pair_in_process(shorter, answer) : check_pair_in_process(puzzle, shorter);
				EXPECT_EQ(got, too_short(*role, line_no)) << role->name << " row ending near " << at;
			}
	}
}

} // namespace
