// The front ends end to end: every message of the checker, run through every
// front end as its judge calls it, in every form the kit hands out (the
// program CMake builds, the single-file source compiled alone with each
// compiler, the Kattis folder built by its own script, the static CMS
// checker). Each case checks the exit code, both output streams and the
// files the judge reads; a visualizer's picture is read back cell by cell.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "front_variants.h"
#include "harness.h"
#include "model.h"
#include "pair_text.h"
#include "picture_reader.h"

namespace fs = std::filesystem;
using namespace front_variants;

namespace {


const Front ALL_FRONTS[] = {Front::gridcheck, Front::kattis,     Front::input_validator, Front::testlib,
                            Front::testlib_validator, Front::cms, Front::tps, Front::visualizer,
                            Front::input_visualizer};

bool is_validator(Front front)
{
	return front == Front::input_validator || front == Front::testlib_validator;
}

bool is_visualizer(Front front)
{
	return front == Front::visualizer || front == Front::input_visualizer;
}

// Kattis output validator and testlib exit codes, and what CMS is told.
constexpr int KA = 42, KW = 43, KJ = 1;
constexpr int TOK = 0, TWA = 1, TPE = 2, TFAIL = 3;
const char *const FULL = "1.0";
const char *const ZERO = "0.0";
const char *const CMS_FAILS = nullptr;  // a judge error: no score, exit status 1

const std::string MISSING = "\x01missing";  // the file is not there at all
const std::string PUZZLE = "3 4\n2221\n2332\n1221\n";
const std::string ANSWER = "X..X\n.X..\n..X.\n";

// One message of the checker ("" for an accepted run) and what each judge makes
// of it. "{answer}" stands for the answer's path.
struct MessageCase {
	const char *name;
	std::string puzzle;
	std::string answer;
	std::string message;
	int kattis;
	int testlib;
	const char *cms;
};

const MessageCase MESSAGES[] = {
	{"accepted", PUZZLE, ANSWER, "", KA, TOK, FULL},
	{"input_cant_open", MISSING, ANSWER, "Can't open the input file {puzzle}", KJ, TFAIL, CMS_FAILS},
	{"input_cant_read", "three four\n", ANSWER, "Can't read the input file on line 1", KJ, TFAIL, CMS_FAILS},
	{"input_bad_size", "0 4\n", ANSWER, "Invalid input file line 1", KJ, TFAIL, CMS_FAILS},
	{"input_ends", "3 4\n2221\n2332\n", ANSWER, "Unexpected end of input file on line 4", KJ, TFAIL, CMS_FAILS},
	{"input_short", "3 4\n2221\n23\n1221\n", ANSWER, "Input file line 3 too short", KJ, TFAIL, CMS_FAILS},
	{"input_bad_char", "3 4\n2221\n2a32\n1221\n", ANSWER, "Invalid character on input file line 3", KJ, TFAIL,
	 CMS_FAILS},
	{"input_long", "3 4\n22210\n2332\n1221\n", ANSWER, "Input file line line 2 too long", KJ, TFAIL, CMS_FAILS},
	{"input_trailing", PUZZLE + "1\n", ANSWER, "Unexpected lines at end of input file", KJ, TFAIL, CMS_FAILS},
	{"output_cant_open", PUZZLE, MISSING, "Can't open the output file {answer}", KW, TPE, ZERO},
	{"output_ends", PUZZLE, "X..X\n.X..\n", "Unexpected end of output file on line 3", KW, TPE, ZERO},
	{"output_empty", PUZZLE, "", "Unexpected end of output file on line 1", KW, TPE, ZERO},
	{"output_short", PUZZLE, "X..X\n.X\n..X.\n", "Output file line 2 too short", KW, TPE, ZERO},
	{"output_bad_char", PUZZLE, "x..X\n.X..\n..X.\n", "Invalid character on output file line 1", KW, TPE, ZERO},
	{"output_long", PUZZLE, "X..X.\n.X..\n..X.\n", "Output file line 1 too long", KW, TPE, ZERO},
	{"output_trailing", PUZZLE, ANSWER + "....\n", "Unexpected lines at end of output file", KW, TPE, ZERO},
	{"wrong_count", PUZZLE, "X..X\n.X..\n....\n", "Wrong count on line 2, pos 2", KW, TWA, ZERO},
	// The byte 0x1A, which would end a file read in text mode on Windows, is
	// a byte like any other wherever it stands, and a carriage return before
	// a line feed whitespace, in every build.
	{"sub_after_answer", PUZZLE, ANSWER + "\x1a" + "garbage\n", "Unexpected lines at end of output file", KW, TPE,
	 ZERO},
	{"sub_alone_after_answer", PUZZLE, ANSWER + "\x1a", "Unexpected lines at end of output file", KW, TPE, ZERO},
	{"sub_in_answer_row", PUZZLE, "X..X\n.X\x1a.\n..X.\n", "Invalid character on output file line 2", KW, TPE, ZERO},
	{"sub_after_answer_cells", PUZZLE, "X..X\n.X..\x1a\n..X.\n", "Output file line 2 too long", KW, TPE, ZERO},
	{"sub_opens_answer_row", PUZZLE, "X..X\n.X..\n\x1a..X.\n", "Invalid character on output file line 3", KW, TPE,
	 ZERO},
	{"sub_alone", PUZZLE, "\x1a", "Invalid character on output file line 1", KW, TPE, ZERO},
	{"sub_in_header", "3 4\x1a\n2221\n2332\n1221\n", ANSWER, "Invalid character on input file line 2", KJ, TFAIL,
	 CMS_FAILS},
	{"sub_between_dimensions", "3\x1a" "4\n2221\n2332\n1221\n", ANSWER, "Can't read the input file on line 1", KJ,
	 TFAIL, CMS_FAILS},
	{"sub_in_puzzle_row", "3 4\n22\x1a" "1\n2332\n1221\n", ANSWER, "Invalid character on input file line 2", KJ,
	 TFAIL, CMS_FAILS},
	{"sub_after_puzzle", PUZZLE + "\x1a", ANSWER, "Unexpected lines at end of input file", KJ, TFAIL, CMS_FAILS},
	{"crlf_answer", PUZZLE, "X..X\r\n.X..\r\n..X.\r\n", "", KA, TOK, FULL},
};

using TableCase = RowOnVariant<MessageCase>;

// The files of one case, in a folder of its own.
struct Files {
	TempDir dir;
	std::string puzzle = dir.path + "/puzzle";
	std::string answer = dir.path + "/answer";
	std::string judge_answer = dir.path + "/judge-answer";
	std::string feedback = dir.path + "/feedback";
	std::string report = dir.path + "/report";
	std::string work = dir.path + "/working";  // an input visualizer's working folder

	explicit Files(const MessageCase &c)
	{
		if (c.puzzle != MISSING)
			write_file(puzzle, c.puzzle);
		if (c.answer != MISSING)
			write_file(answer, c.answer);
		write_file(judge_answer, ANSWER);
		fs::create_directory(feedback);
		fs::create_directory(work);
	}

	std::string expand(const std::string &text) const
	{
		return replace_all(replace_all(text, "{puzzle}", puzzle), "{answer}", answer);
	}
};

std::string verdict_line(const std::string &message)
{
	return message.empty() ? "OK\n" : "Error: " + message + "\n";
}

const char *testlib_words(int status)
{
	static const char *const WORDS[] = {"ok", "wrong answer", "wrong output format", "FAIL"};
	return WORDS[status];
}

const char *appes_outcome(int status)
{
	static const char *const OUTCOMES[] = {"accepted", "wrong-answer", "presentation-error", "fail"};
	return OUTCOMES[status];
}

const std::string TESTLIB_OK_MESSAGE = "every digit is satisfied";

void expect_gridcheck(const RunResult &run, const std::string &message)
{
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, verdict_line(message));
	EXPECT_EQ(run.err, "");
}

// The verdict goes to judgemessage.txt alone, a judge error's too: DOMjudge
// adds standard error to the same message.
void expect_kattis(const RunResult &run, const Files &files, int status, const std::string &message)
{
	EXPECT_EQ(exit_code(run), status);
	EXPECT_EQ(read_all(files.feedback + "/judgemessage.txt"), verdict_line(message));
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, "");
}

void expect_testlib(const RunResult &run, const std::string &report, int status, std::string message)
{
	if (status == TOK)
		message = TESTLIB_OK_MESSAGE;
	EXPECT_EQ(exit_code(run), status);
	EXPECT_EQ(run.err, std::string(testlib_words(status)) + " " + message + "\n");
	EXPECT_EQ(run.out, message + "\n") << "DMOJ shows standard output";
	EXPECT_EQ(report, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"" +
	                                      std::string(appes_outcome(status)) + "\">" + message + "</result>\n");
}

void expect_cms(const RunResult &run, const char *score, const std::string &message)
{
	if (score == CMS_FAILS) {
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, verdict_line(message));
		return;
	}
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, std::string(score) + "\n");
	EXPECT_EQ(run.err, (message.empty() ? "translate:success" : message) + "\n");
}

// TPS reads the score, a verdict line in testlib's words and the message.
void expect_tps(const RunResult &run, const char *score, const std::string &message)
{
	if (score == CMS_FAILS) {
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, verdict_line(message));
		return;
	}
	const bool accepted = message.empty();
	EXPECT_EQ(exit_code(run), 0);
	EXPECT_EQ(run.out, accepted ? "1\n" : "0\n");
	EXPECT_EQ(run.err, std::string(accepted ? "Output is correct" : "Output isn't correct") + "\n" + message + "\n");
}

// The rows of a grid file: the puzzle's after its header line, the answer's all.
Rows file_rows(const std::string &text, bool header)
{
	Rows rows;
	std::stringstream in(text);
	std::string line;
	if (header)
		std::getline(in, line);
	while (std::getline(in, line))
		rows.push_back(line);
	return rows;
}

// The line a message names, or 0 where it names none.
int named_line(const std::string &message)
{
	std::smatch match;
	return std::regex_search(message, match, std::regex("line (\\d+)")) ? std::stoi(match[1]) : 0;
}

int named_pos(const std::string &message)
{
	std::smatch match;
	return std::regex_search(message, match, std::regex("pos (\\d+)")) ? std::stoi(match[1]) : 0;
}

std::string title_of(const std::string &message)
{
	return message.empty() ? "OK" : "Error: " + message;
}

// Each cell's colour is its key's, and the keys it takes differ from each
// other, so that a viewer can tell them apart.
template <typename KeyOf> void expect_cells(const Picture &picture, int rows, int cols, KeyOf key_of)
{
	ASSERT_EQ(picture.rows, rows);
	ASSERT_EQ(picture.cols, cols);
	std::map<std::string, Rgb> used;
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c) {
			const std::string key = key_of(r, c);
			ASSERT_EQ(picture.keys.count(key), 1u) << "no key " << key;
			EXPECT_EQ(picture.cell(r, c), picture.keys.at(key)) << "cell " << r << ", " << c << ": " << key;
			used[key] = picture.keys.at(key);
		}
	for (const auto &[a, colour_a] : used)
		for (const auto &[b, colour_b] : used)
			EXPECT_TRUE(a == b || colour_a != colour_b) << a << " and " << b << " share a colour";
}

void expect_outline(const Picture &picture, const std::vector<Outline> &expected)
{
	ASSERT_EQ(picture.outlines.size(), expected.size());
	for (size_t i = 0; i < expected.size(); ++i) {
		EXPECT_EQ(picture.outlines[i].id, expected[i].id);
		EXPECT_EQ(picture.outlines[i].row, expected[i].row);
		EXPECT_EQ(picture.outlines[i].col, expected[i].col);
		EXPECT_EQ(picture.outlines[i].rows, expected[i].rows);
		EXPECT_EQ(picture.outlines[i].cols, expected[i].cols);
	}
}

// A visualizer that makes no picture says why in one line and leaves nothing.
void expect_no_picture(const RunResult &run, const std::string &folder, const std::string &message)
{
	EXPECT_EQ(exit_code(run), 1);
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, verdict_line(message));
	EXPECT_EQ(listing(folder), std::vector<std::string>{});
}

Picture expect_one_picture(const RunResult &run, const std::string &folder, const std::string &name)
{
	EXPECT_EQ(exit_code(run), 0) << run.err;
	EXPECT_EQ(run.out, "");
	EXPECT_EQ(run.err, "");
	EXPECT_EQ(listing(folder), std::vector<std::string>{name}) << "a picture and nothing else";
	return read_picture(read_all(folder + "/" + name));
}

bool is_wrong_count(const std::string &message)
{
	return message.rfind("Wrong count", 0) == 0;
}

using Cells = std::vector<std::pair<int, int>>;

char at(const Rows &grid, int r, int col)
{
	return grid[static_cast<size_t>(r)][static_cast<size_t>(col)];
}

// The cells whose digit differs from what the marks around them count to, in row-major order.
Cells wrong_cells(const Rows &digits, const Rows &counts)
{
	Cells wrong;
	for (int r = 0; r < static_cast<int>(digits.size()); ++r)
		for (int col = 0; col < static_cast<int>(digits[0].size()); ++col)
			if (at(digits, r, col) != at(counts, r, col))
				wrong.push_back({r, col});
	return wrong;
}

// The wrong digits' regions, each framed by a marker, and listed in reading
// order after the words that say what a region is, the first ten with the
// lines and positions they span, as the verdict names a cell, or a region of
// one digit as that digit, and then how many more there are.
constexpr size_t REGIONS_LISTED = 10;
constexpr size_t REGIONS_FRAMED = 1000;

void expect_wrong_digits_shown(const Picture &picture, const Rows &digits, const Rows &counts)
{
	const Cells wrong = wrong_cells(digits, counts);
	std::vector<std::vector<bool>> is_wrong(digits.size(), std::vector<bool>(digits[0].size()));
	for (const auto &[r, col] : wrong)
		is_wrong[static_cast<size_t>(r)][static_cast<size_t>(col)] = true;
	const std::vector<Region> regions = wrong_digit_regions(is_wrong);
	ASSERT_EQ(picture.markers.size(), std::min(regions.size(), REGIONS_FRAMED));
	std::vector<std::string> lines;
	if (!regions.empty())
		lines.push_back(region_words());
	for (size_t i = 0; i < regions.size(); ++i) {
		const Region &region = regions[i];
		EXPECT_TRUE(i >= REGIONS_FRAMED ||
		            picture.frames(picture.markers[i], region.row, region.col, region.rows, region.cols))
		    << "marker " << i << " does not frame the region at line " << region.row + 1 << ", pos " << region.col + 1;
		if (i < REGIONS_LISTED)
			lines.push_back(region_line(region, at(digits, region.row, region.col), at(counts, region.row, region.col)));
	}
	if (regions.size() > REGIONS_LISTED)
		lines.push_back("and " + std::to_string(regions.size() - REGIONS_LISTED) + " more region" +
		                (regions.size() - REGIONS_LISTED == 1 ? "" : "s"));
	EXPECT_EQ(picture.fault_lines, lines);
}

// Where the answer's row at fault goes wrong: its first character that is no
// cell, the column count where it holds more than its cells, or -1 where the
// line is not there.
int fault_column(const Rows &answer, int row, int cols)
{
	if (row >= static_cast<int>(answer.size()))
		return -1;
	const std::string &line = answer[static_cast<size_t>(row)];
	int c = 0;
	while (c < cols && c < static_cast<int>(line.size()) && (line[static_cast<size_t>(c)] == 'X' || line[static_cast<size_t>(c)] == '.'))
		++c;
	return c;
}

std::string fault_line_text(int row, int col, int cols)
{
	const std::string line = "line " + std::to_string(row + 1);
	if (col < 0)
		return line + ": the output ends before it";
	return line + ", pos " + std::to_string(col + 1) + ": " +
	       (col == cols ? "more than the row's cells" : "the row goes wrong here");
}

// The output picture: the team's marks, and every digit they put wrong,
// each region of them framed and listed, where the output was read whole;
// where it broke off, what was read, its line at fault and where that line
// goes wrong.
void expect_output_picture(const RunResult &run, const Files &files, const MessageCase &c, const std::string &message)
{
	if (c.kattis == KJ) {
		expect_no_picture(run, files.feedback, message);
		return;
	}
	const Picture picture = expect_one_picture(run, files.feedback, "judgeimage.svg");
	EXPECT_EQ(picture.title, title_of(message));
	const Rows digits = file_rows(c.puzzle, true);
	const Rows answer = file_rows(c.answer, false);
	const int rows = static_cast<int>(digits.size()), cols = static_cast<int>(digits[0].size());
	if (message.empty() || is_wrong_count(message)) {
		const Rows counts = expected_digits(answer);
		expect_cells(picture, rows, cols, [&](int r, int col) {
			const bool marked = at(answer, r, col) == 'X';
			if (at(counts, r, col) != at(digits, r, col))
				return marked ? "key-wrong-mark" : "key-wrong";
			return marked ? "key-mark" : "key-blank";
		});
		expect_wrong_digits_shown(picture, digits, counts);
		if (message.empty())
			expect_outline(picture, {});
		else
			expect_outline(picture, {{"verdict-cell", named_line(message) - 1, named_pos(message) - 1, 1, 1}});
		return;
	}
	// A fault on a row's line: the rows above it were read, and that row as
	// far as it goes right. After the last row: all were.
	const int fault_line = named_line(message);
	const int rows_read = fault_line > 0 ? fault_line - 1 : rows;
	const int fault_col = fault_line > 0 ? fault_column(answer, rows_read, cols) : -1;
	expect_cells(picture, rows, cols, [&](int r, int col) {
		if (r > rows_read || (r == rows_read && col >= fault_col))
			return "key-unread";
		return at(answer, r, col) == 'X' ? "key-mark" : "key-blank";
	});
	EXPECT_TRUE(picture.markers.empty());
	if (fault_line == 0) {
		expect_outline(picture, {});
		EXPECT_TRUE(picture.fault_lines.empty());
		return;
	}
	if (fault_col < 0)
		expect_outline(picture, {{"fault-line", rows_read, 0, 1, cols}});
	else
		expect_outline(picture, {{"fault-line", rows_read, 0, 1, cols}, {"fault-cell", rows_read, fault_col, 1, 1}});
	EXPECT_EQ(picture.fault_lines, std::vector<std::string>{fault_line_text(rows_read, fault_col, cols)});
}

// The input picture: the digits' shades where the answer leaves a cell
// blank, the mark's colour where it marks one; the digits that the answer
// puts wrong red, as in the output picture, each region framed and listed,
// and the first digit outlined.
void expect_input_picture(const RunResult &run, const Files &files, const MessageCase &c, const std::string &message)
{
	if (!message.empty() && !is_wrong_count(message)) {
		expect_no_picture(run, files.work, message);
		return;
	}
	const Picture picture = expect_one_picture(run, files.work, "testcase.svg");
	const Rows digits = file_rows(c.puzzle, true);
	const Rows answer = file_rows(c.answer, false);
	const int rows = static_cast<int>(digits.size()), cols = static_cast<int>(digits[0].size());
	EXPECT_EQ(picture.title, message.empty() ? std::to_string(rows) + " \u00d7 " + std::to_string(cols) +
	                                               " puzzle with its answer"
	                                         : title_of(message));
	const Rows counts = expected_digits(answer);
	expect_cells(picture, rows, cols, [&](int r, int col) {
		const bool marked = at(answer, r, col) == 'X';
		if (at(counts, r, col) != at(digits, r, col))
			return std::string(marked ? "key-wrong-mark" : "key-wrong");
		return marked ? std::string("key-mark") : std::string("key-digit-") + at(digits, r, col);
	});
	expect_wrong_digits_shown(picture, digits, counts);
	if (message.empty())
		expect_outline(picture, {});
	else
		expect_outline(picture, {{"verdict-cell", named_line(message) - 1, named_pos(message) - 1, 1, 1}});
}

std::vector<TableCase> table()
{
	std::vector<TableCase> cases;
	for (Front front : ALL_FRONTS) {
		// The validators hold the puzzle to a stricter form, in a table of their own.
		if (is_validator(front))
			continue;
		for (const Variant &variant : variants_of(front))
			for (const MessageCase &c : MESSAGES) {
				// Standard input is always there: it cannot fail to open.
				if ((front == Front::kattis || front == Front::visualizer) && c.answer == MISSING)
					continue;
				cases.push_back({&c, variant});
			}
	}
	return cases;
}

class Message : public testing::TestWithParam<TableCase> {};

TEST_P(Message, Verdict)
{
	const MessageCase &c = *GetParam().row;
	const Variant &v = GetParam().variant;
	Files files(c);
	std::string message = files.expand(c.message);

	switch (v.front) {
	case Front::gridcheck:
		expect_gridcheck(run_variant(v, {files.puzzle, files.answer}, "/dev/null"), message);
		break;
	case Front::kattis:
		expect_kattis(run_variant(v, {files.puzzle, files.judge_answer, files.feedback, "case_sensitive",
		                              "space_change_sensitive"},
		                          files.answer),
		              files, c.kattis, message);
		break;
	case Front::testlib: {
		RunResult run = run_variant(v, {files.puzzle, files.answer, files.judge_answer, files.report, "-appes"},
		                            "/dev/null");
		std::string report = read_all(files.report);
		expect_testlib(run, v.wine.empty() ? report : unix_lines(report), c.testlib, message);
		break;
	}
	case Front::cms:
		expect_cms(run_variant(v, {files.puzzle, files.judge_answer, files.answer}, "/dev/null"), c.cms, message);
		break;
	case Front::tps:
		expect_tps(run_variant(v, {files.puzzle, files.judge_answer, files.answer}, "/dev/null"), c.cms, message);
		break;
	case Front::visualizer:
		expect_output_picture(run_variant(v, {files.puzzle, files.judge_answer, files.feedback, "some_arg"}, files.answer),
		                      files, c, message);
		break;
	case Front::input_visualizer:
		expect_input_picture(run_variant(v, {files.puzzle, files.answer, "some_arg"}, "/dev/null", files.work), files, c,
		                     message);
		break;
	case Front::input_validator:
	case Front::testlib_validator:
		FAIL() << "a validator in the checkers' table";
	}
}

INSTANTIATE_TEST_SUITE_P(Front, Message, testing::ValuesIn(table()),
                         [](const testing::TestParamInfo<TableCase> &param_info) {
	                         return short_name(param_info.param);
                         });

// The calls that fit no judge's convention, and the verdicts that cannot be
// delivered, for every variant of the front end concerned.
class Call : public testing::TestWithParam<Variant> {
protected:
	Files files{MESSAGES[0]};
	std::string program() const { return GetParam().program; }
};

class LostVerdict : public Call {};

// The native ones: a Windows build is only tried on the message table.
std::vector<Variant> all_variants()
{
	std::vector<Variant> all;
	for (Front front : ALL_FRONTS)
		for (const Variant &variant : variants_of(front))
			if (variant.wine.empty())
				all.push_back(variant);
	return all;
}

// Those that write a verdict on standard output when a run is accepted.
std::vector<Variant> writing_variants()
{
	std::vector<Variant> writing;
	for (const Variant &variant : all_variants())
		if (variant.front != Front::testlib_validator && !is_visualizer(variant.front))
			writing.push_back(variant);
	return writing;
}

TEST_P(Call, WrongArguments)
{
	RunResult run = run_program(program(), {program(), files.puzzle}, files.puzzle);
	switch (GetParam().front) {
	case Front::gridcheck:
		EXPECT_EQ(exit_code(run), 0);
		EXPECT_EQ(run.out, "Error: Usage: " + program() + " input-file output-file\n");
		break;
	case Front::kattis:
		EXPECT_EQ(exit_code(run), KJ);
		EXPECT_EQ(run.out, "");
		// One line, whatever name the kit's run script hands over.
		EXPECT_TRUE(std::regex_match(
		    run.err, std::regex("Error: Usage: [^ \n]+ input judge-answer feedback-dir \\[flags\\.\\.\\.\\] < team-output\n")))
		    << run.err;
		break;
	case Front::testlib:
		EXPECT_EQ(exit_code(run), TFAIL);
		EXPECT_EQ(run.err.rfind("FAIL Usage: ", 0), 0u) << run.err;
		break;
	case Front::cms:
	case Front::tps:
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, "Error: Usage: " + program() + " input correct-output contestant-output\n");
		break;
	case Front::input_validator:
	case Front::testlib_validator:
		// They take the puzzle on standard input and any flags at all.
		EXPECT_EQ(exit_code(run), GetParam().front == Front::input_validator ? KA : TOK);
		break;
	case Front::visualizer:
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_TRUE(std::regex_match(
		    run.err, std::regex("Error: Usage: [^ \n]+ input judge-answer feedback-dir \\[args\\.\\.\\.\\] < team-output\n")))
		    << run.err;
		break;
	case Front::input_visualizer:
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		EXPECT_TRUE(std::regex_match(run.err, std::regex("Error: Usage: [^ \n]+ input answer \\[args\\.\\.\\.\\]\n")))
		    << run.err;
		break;
	}
}

// Standard output full: a verdict that no caller can read is never a success.
TEST_P(LostVerdict, IsNeverSuccess)
{
	std::vector<std::string> argv = {program()};
	std::string stdin_path = "/dev/null";
	int lost = 1;
	switch (GetParam().front) {
	case Front::gridcheck:
		argv.insert(argv.end(), {files.puzzle, files.answer});
		break;
	case Front::kattis:
		// Its verdict goes to the feedback folder, not to standard output.
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.dir.path + "/no-such-folder"});
		stdin_path = files.answer;
		break;
	case Front::input_validator:
		stdin_path = files.puzzle;
		break;
	case Front::testlib:
		argv.insert(argv.end(), {files.puzzle, files.answer, files.judge_answer});
		lost = TFAIL;
		break;
	case Front::testlib_validator:
		FAIL() << "a valid puzzle gives the testlib validator no output to lose";
	case Front::visualizer:
	case Front::input_visualizer:
		FAIL() << "a visualizer's picture is lost in its folder, not on standard output";
	case Front::cms:
	case Front::tps:
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.answer});
		break;
	}
	for (const std::string &out : {std::string("/dev/full"), STDOUT_CLOSED, STDOUT_BROKEN}) {
		RunResult run = run_program(program(), argv, stdin_path, nullptr, out);
		EXPECT_TRUE(WIFEXITED(run.wait_status)) << "stdout " << out << ": ended by signal "
		                                       << (WIFSIGNALED(run.wait_status) ? WTERMSIG(run.wait_status) : 0);
		EXPECT_EQ(exit_code(run), lost) << "stdout " << out << ": " << run.err;
		// Standard error gives the outcome that the status gives, and why.
		const std::string lost_words = std::string("Can't write standard output: ") +
		                               strerror(out == STDOUT_BROKEN ? EPIPE : out == STDOUT_CLOSED ? EBADF : ENOSPC);
		if (GetParam().front == Front::testlib) {
			EXPECT_EQ(run.err, "FAIL " + lost_words + "\n");
		}
		if (GetParam().front == Front::cms || GetParam().front == Front::tps) {
			EXPECT_EQ(run.err, "Error: " + lost_words + "\n");
		}
	}
}

// A judge may hand over standard input as a pipe set not to block: data that
// has not come yet is not the end of the file.
class SlowInput : public Call {};

std::vector<Variant> stdin_variants()
{
	std::vector<Variant> reading;
	for (const Variant &variant : all_variants())
		if (variant.front == Front::kattis || variant.front == Front::input_validator ||
		    variant.front == Front::testlib_validator || variant.front == Front::visualizer)
			reading.push_back(variant);
	return reading;
}

// The file in pieces that end mid-line, mid-header and mid-number.
std::vector<std::string> pieces(const std::string &text)
{
	std::vector<std::string> out;
	for (size_t at = 0; at < text.size(); at += 3)
		out.push_back(text.substr(at, 3));
	return out;
}

TEST_P(SlowInput, WaitsForItsData)
{
	const Variant &v = GetParam();
	std::vector<std::string> argv = {program()};
	RunResult run;
	switch (v.front) {
	case Front::kattis:
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.feedback});
		run = run_program_fed(program(), argv, pieces(ANSWER));
		EXPECT_EQ(exit_code(run), KA) << read_all(files.feedback + "/judgemessage.txt");
		break;
	case Front::input_validator:
		run = run_program_fed(program(), argv, pieces(PUZZLE));
		EXPECT_EQ(exit_code(run), KA) << run.out;
		break;
	case Front::visualizer:
		argv.insert(argv.end(), {files.puzzle, files.judge_answer, files.feedback});
		run = run_program_fed(program(), argv, pieces(ANSWER));
		EXPECT_EQ(exit_code(run), 0) << run.err;
		EXPECT_EQ(read_picture(read_all(files.feedback + "/judgeimage.svg")).title, "OK");
		break;
	default:
		run = run_program_fed(program(), argv, pieces(PUZZLE));
		EXPECT_EQ(exit_code(run), TOK) << run.err;
		break;
	}
}

const auto variant_name = [](const testing::TestParamInfo<Variant> &param_info) {
	return short_name(param_info.param);
};

// Standard input is the judge's to hand over: where it cannot be read at all,
// with a folder in its place or no descriptor 0, the fault is the judge's,
// named in the system's own words for the error, and the answer is not judged.
class UnreadableInput : public testing::TestWithParam<Variant> {};

std::vector<Variant> unreadable_input_variants()
{
	std::vector<Variant> reading;
	for (Front front : {Front::kattis, Front::input_validator, Front::testlib_validator, Front::visualizer})
		for (const Variant &variant : variants_of(front))
			reading.push_back(variant);
	return reading;
}

struct UnreadableCase {
	const char *name;
	int error;  // what reading standard input fails with
};

const UnreadableCase UNREADABLE[] = {{"a_folder", EISDIR}, {"closed", EBADF}};

TEST_P(UnreadableInput, IsTheJudgesFault)
{
	const Variant &v = GetParam();
	for (const UnreadableCase &c : UNREADABLE) {
		SCOPED_TRACE(c.name);
		Files files(MESSAGES[0]);
		const std::string stdin_path = c.error == EISDIR ? files.work : STDIN_CLOSED;
		const std::string message = std::string("Can't read standard input: ") + strerror(c.error);
		RunResult run;
		switch (v.front) {
		case Front::kattis:
			run = run_variant(v, {files.puzzle, files.judge_answer, files.feedback}, stdin_path);
			EXPECT_EQ(exit_code(run), KJ);
			EXPECT_EQ(read_all(files.feedback + "/judgeerror.txt"), verdict_line(message));
			EXPECT_EQ(read_all(files.feedback + "/judgemessage.txt"), verdict_line(message));
			EXPECT_EQ(run.out, "");
			EXPECT_EQ(run.err, "");
			break;
		case Front::input_validator:
			run = run_variant(v, {}, stdin_path);
			EXPECT_EQ(exit_code(run), KJ);
			EXPECT_EQ(run.out, verdict_line(message));
			EXPECT_EQ(run.err, "");
			break;
		case Front::testlib_validator:
			run = run_variant(v, {"--testset", "tests", "--group", "1"}, stdin_path);
			EXPECT_EQ(exit_code(run), TFAIL);
			EXPECT_EQ(run.out, "");
			if (v.wine.empty()) {
				EXPECT_EQ(run.err, "FAIL " + message + "\n");
			} else {
				// Under wine the words are the Windows C library's, for
				// whichever error wine turns the failed read into.
				EXPECT_TRUE(std::regex_match(run.err, std::regex("FAIL Can't read standard input: [^\n]+\n")))
				    << run.err;
			}
			break;
		case Front::visualizer:
			run = run_variant(v, {files.puzzle, files.judge_answer, files.feedback}, stdin_path);
			if (v.wine.empty()) {
				expect_no_picture(run, files.feedback, message);
			} else {
				EXPECT_EQ(exit_code(run), 1);
				EXPECT_TRUE(std::regex_match(run.err, std::regex("Error: Can't read standard input: [^\n]+\n")))
				    << run.err;
				EXPECT_EQ(listing(files.feedback), std::vector<std::string>{});
			}
			break;
		default:
			FAIL() << "a front end that does not read standard input";
		}
	}
}

// A file that the judge hands over by its path and that opens but cannot be
// read, a folder here, is the system's failure and no fault of the file: a
// judge's program says so in its judge's terms, with the system's reason.
class UnreadableFile : public testing::TestWithParam<Variant> {};

std::vector<Variant> path_reader_variants()
{
	std::vector<Variant> reading;
	for (const Variant &variant : all_variants())
		if (variant.front == Front::kattis || variant.front == Front::testlib || variant.front == Front::cms ||
		    variant.front == Front::tps)
			reading.push_back(variant);
	return reading;
}

TEST_P(UnreadableFile, IsTheJudgesFault)
{
	const Variant &v = GetParam();
	// The Kattis validator reads the team's output on standard input.
	for (const bool puzzle : {true, false}) {
		if (!puzzle && v.front == Front::kattis)
			continue;
		SCOPED_TRACE(puzzle ? "the puzzle" : "the team's output");
		Files files(MESSAGES[0]);
		const std::string &input = puzzle ? files.work : files.puzzle;
		const std::string &output = puzzle ? files.answer : files.work;
		const std::string message = std::string("Can't read the ") + (puzzle ? "input" : "output") + " file " +
		                            files.work + ": " + strerror(EISDIR);
		RunResult run;
		switch (v.front) {
		case Front::kattis:
			run = run_variant(v, {input, files.judge_answer, files.feedback}, files.answer);
			EXPECT_EQ(exit_code(run), KJ);
			EXPECT_EQ(read_all(files.feedback + "/judgeerror.txt"), verdict_line(message));
			break;
		case Front::testlib:
			run = run_variant(v, {input, output, files.judge_answer}, "/dev/null");
			EXPECT_EQ(exit_code(run), TFAIL);
			EXPECT_EQ(run.err, "FAIL " + message + "\n");
			break;
		case Front::cms:
		case Front::tps:
			run = run_variant(v, {input, files.judge_answer, output}, "/dev/null");
			EXPECT_EQ(exit_code(run), 1);
			EXPECT_EQ(run.out, "");
			EXPECT_EQ(run.err, verdict_line(message));
			break;
		default:
			FAIL() << "a front end that reads no file by its path";
		}
	}
}

// A writer that has written a fault and holds its end of the pipe open, as a
// contestant's program may before it ends, is given the verdict at once: the
// program ends while the pipe is still held, whichever build it is.
class HeldInput : public testing::TestWithParam<Variant> {};

// The hold is far longer than any run takes, and a run that outlasts it
// waited for the writer.
constexpr std::chrono::seconds HOLD_LIMIT{20};

struct HeldInputCase {
	const char *name;
	std::string bytes;
	std::string message;  // the verdict's message, "" for none
};

const HeldInputCase HELD_ANSWERS[] = {
	{"garbage", "garbage\n", "Invalid character on output file line 1"},
	{"answer_then_junk", ANSWER + "junk\n", "Unexpected lines at end of output file"},
};

const HeldInputCase HELD_PUZZLES[] = {
	{"garbage", "garbage\n", "Input file line 1, pos 1: expected a digit"},
	{"puzzle_then_junk", PUZZLE + "junk\n", "Input file line 5, pos 1: nothing may follow the last row"},
};

HeldRun run_variant_held(const Variant &v, const std::vector<std::string> &args, const std::string &bytes)
{
	const std::vector<std::string> argv = variant_argv(v, args);
	HeldRun held = run_program_held(argv[0], argv, bytes, HOLD_LIMIT);
	held.run = in_unix_lines(v, held.run);
	return held;
}

TEST_P(HeldInput, FaultEndsTheRunAtOnce)
{
	const Variant &v = GetParam();
	const bool reads_answer = v.front == Front::kattis || v.front == Front::visualizer;
	for (const HeldInputCase &c : reads_answer ? HELD_ANSWERS : HELD_PUZZLES) {
		SCOPED_TRACE(c.name);
		Files files(MESSAGES[0]);
		HeldRun held;
		switch (v.front) {
		case Front::kattis:
			held = run_variant_held(v, {files.puzzle, files.judge_answer, files.feedback}, c.bytes);
			EXPECT_EQ(exit_code(held.run), KW);
			EXPECT_EQ(read_all(files.feedback + "/judgemessage.txt"), verdict_line(c.message));
			break;
		case Front::visualizer:
			held = run_variant_held(v, {files.puzzle, files.judge_answer, files.feedback}, c.bytes);
			EXPECT_EQ(exit_code(held.run), 0) << held.run.err;
			EXPECT_EQ(read_picture(read_all(files.feedback + "/judgeimage.svg")).title, title_of(c.message));
			break;
		case Front::input_validator:
			held = run_variant_held(v, {}, c.bytes);
			EXPECT_EQ(exit_code(held.run), KW);
			EXPECT_EQ(held.run.out, verdict_line(c.message));
			break;
		case Front::testlib_validator:
			held = run_variant_held(v, {"--testset", "tests", "--group", "1"}, c.bytes);
			EXPECT_EQ(exit_code(held.run), TFAIL);
			EXPECT_EQ(held.run.err, "FAIL " + c.message + "\n");
			break;
		default:
			FAIL() << "a front end that does not read standard input";
		}
		EXPECT_TRUE(held.ended_while_held) << "the run waited for the writer to let go of the pipe";
	}
}

INSTANTIATE_TEST_SUITE_P(Front, Call, testing::ValuesIn(all_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, LostVerdict, testing::ValuesIn(writing_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, SlowInput, testing::ValuesIn(stdin_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, UnreadableInput, testing::ValuesIn(unreadable_input_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, HeldInput, testing::ValuesIn(unreadable_input_variants()), variant_name);
INSTANTIATE_TEST_SUITE_P(Front, UnreadableFile, testing::ValuesIn(path_reader_variants()), variant_name);

// Whose failure it is. Of the files that a judge names, only a team's output
// that is not there counts against the team, as every judge scores a missing
// output. Any other failure of the system on a file, to open it or to read
// it, and any failure on one of the judge's own files, is the judge's: named
// with the system's reason, and no score, no picture and no verdict on the
// answer come of it. The failures that no file can make are the system's own,
// put in by strace.
enum class Breakage { open_fails, read_fails, long_name, folder, no_permission, missing };

struct SystemFailure {
	const char *name;
	Breakage breakage;
	int error;
	const char *error_name;  // as strace names it, for the failures that it puts in
};

const SystemFailure SYSTEM_FAILURES[] = {
	{"no_memory", Breakage::open_fails, ENOMEM, "ENOMEM"},
	{"no_descriptor", Breakage::open_fails, EMFILE, "EMFILE"},
	{"io_error", Breakage::read_fails, EIO, "EIO"},
	{"name_too_long", Breakage::long_name, ENAMETOOLONG, ""},
	{"a_folder", Breakage::folder, EISDIR, ""},
	{"no_permission", Breakage::no_permission, EACCES, ""},
	{"missing", Breakage::missing, ENOENT, ""},
};

// The file that fails: the team's output, or one of the judge's own. The
// input visualizer reads the judge's answer as the checker reads an output.
enum class Broken { team_output, puzzle, judge_answer };

struct FailureCase {
	const SystemFailure *failure;
	Broken file;
	Variant variant;
};

std::vector<Broken> files_named(Front front)
{
	switch (front) {
	case Front::cms:
	case Front::tps:
	case Front::testlib:
		return {Broken::team_output, Broken::puzzle};
	case Front::kattis:
	case Front::visualizer:
		return {Broken::puzzle};
	case Front::input_visualizer:
		return {Broken::puzzle, Broken::judge_answer};
	default:
		return {};
	}
}

std::vector<FailureCase> failure_table()
{
	std::vector<FailureCase> cases;
	for (Front front : ALL_FRONTS)
		for (const Variant &variant : variants_of(front))
			for (Broken file : files_named(front))
				for (const SystemFailure &failure : SYSTEM_FAILURES)
					cases.push_back({&failure, file, variant});
	return cases;
}

const char *file_label(Broken file)
{
	switch (file) {
	case Broken::team_output:
		return "team_output";
	case Broken::puzzle:
		return "puzzle";
	case Broken::judge_answer:
		break;
	}
	return "judge_answer";
}

void PrintTo(const FailureCase &c, std::ostream *os)
{
	PrintTo(c.variant, os);
	*os << " " << file_label(c.file) << " " << c.failure->name;
}

// A path at least as long as the longest that the system opens, as the message shows it.
constexpr size_t LONG_NAME_SIZE = 10000;
constexpr size_t SHOWN_PATH_MAX = 4095;

std::string regex_quoted(const std::string &text)
{
	static const std::string SPECIAL = "\\^$.|?*+()[]{}";
	std::string quoted;
	for (char ch : text) {
		if (SPECIAL.find(ch) != std::string::npos)
			quoted += '\\';
		quoted += ch;
	}
	return quoted;
}

class FileFailure : public testing::TestWithParam<FailureCase> {};

// A program run as another user is copied where that user may read it: the
// build may lie in a folder that only its owner may enter, such as a fresh
// scratch folder, and a script is read by its shell as the user that runs
// it. A script takes its folder with it, where the program it starts lies.
std::string reachable_copy(const std::string &program, const std::string &folder)
{
	const fs::path from(program);
	if (read_all(program).rfind("#!", 0) != 0) {
		const fs::path to = fs::path(folder) / from.filename();
		fs::copy_file(from, to);
		return to.string();
	}
	const fs::path to = fs::path(folder) / from.parent_path().filename();
	fs::copy(from.parent_path(), to, fs::copy_options::recursive);
	return (to / from.filename()).string();
}

TEST_P(FileFailure, IsTheJudgesUnlessTheOutputIsMissing)
{
	const SystemFailure &failure = *GetParam().failure;
	const Broken broken = GetParam().file;
	Variant v = GetParam().variant;
	const bool under_wine = !v.wine.empty();
	if ((failure.breakage == Breakage::open_fails || failure.breakage == Breakage::read_fails) && on_path("strace").empty())
		GTEST_SKIP() << "strace is not installed: the system's failures cannot be put in";
	if (under_wine && failure.breakage == Breakage::open_fails)
		GTEST_SKIP() << "wine opens a file in its server, a process of its own that strace does not reach";
	if (under_wine && failure.breakage == Breakage::no_permission)
		GTEST_SKIP() << "wine runs only as the user that owns its prefix";
	const bool as_root = geteuid() == 0;
	if (failure.breakage == Breakage::no_permission && as_root && on_path("setpriv").empty())
		GTEST_SKIP() << "no setpriv to drop root's rights, which read every file";

	Files files(MESSAGES[0]);
	std::string path = broken == Broken::puzzle ? files.puzzle : files.answer;
	std::vector<std::string> wrapper;
	switch (failure.breakage) {
	case Breakage::open_fails:
	case Breakage::read_fails:
		wrapper = under_strace({"-P", fs::canonical(path).string(), "-e",
		                        std::string("inject=") + (failure.breakage == Breakage::open_fails ? "openat" : "read") +
		                            ":error=" + failure.error_name});
		break;
	case Breakage::long_name:
		path = files.dir.path + "/" + std::string(LONG_NAME_SIZE - files.dir.path.size() - 1, 'n');
		break;
	case Breakage::folder:
		fs::remove(path);
		fs::create_directory(path);
		break;
	case Breakage::no_permission:
		fs::permissions(path, fs::perms::none);
		// Everything else is open to the user the program runs as.
		for (const std::string &folder : {files.dir.path, files.feedback, files.work})
			fs::permissions(folder, fs::perms::all);
		if (as_root) {
			wrapper = {on_path("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
			v.program = reachable_copy(v.program, files.dir.path);
		}
		break;
	case Breakage::missing:
		fs::remove(path);
		break;
	}
	const std::string &puzzle = broken == Broken::puzzle ? path : files.puzzle;
	const std::string &answer = broken == Broken::puzzle ? files.answer : path;

	const bool opens = failure.breakage != Breakage::read_fails && failure.breakage != Breakage::folder;
	const bool missing = failure.breakage == Breakage::missing;
	const std::string shown = path.size() > SHOWN_PATH_MAX ? path.substr(0, SHOWN_PATH_MAX) : path;
	const std::string start = std::string("Can't ") + (opens ? "open" : "read") + " the " +
	                          (broken == Broken::puzzle ? "input" : "output") + " file " + shown;
	std::string message = missing ? start : start + ": " + strerror(failure.error);
	const bool teams = missing && broken == Broken::team_output;

	RunResult run;
	switch (v.front) {
	case Front::cms:
	case Front::tps:
		run = run_variant(v, {puzzle, files.judge_answer, answer}, "/dev/null", "", wrapper);
		break;
	case Front::testlib:
		run = run_variant(v, {puzzle, answer, files.judge_answer, files.report, "-appes"}, "/dev/null", "", wrapper);
		break;
	case Front::kattis:
	case Front::visualizer:
		run = run_variant(v, {puzzle, files.judge_answer, files.feedback}, files.judge_answer, "", wrapper);
		break;
	case Front::input_visualizer:
		run = run_variant(v, {puzzle, answer}, "/dev/null", files.work, wrapper);
		break;
	default:
		FAIL() << "a front end that names no file";
	}
	if (under_wine && !missing) {
		// The Windows C library has words of its own for the reason, and takes a
		// folder for a file that it may not open.
		std::smatch shown_message;
		const std::string words = broken == Broken::puzzle ? "input" : "output";
		ASSERT_TRUE(std::regex_search(run.err, shown_message,
		                              std::regex("Can't (open|read) the " + words + " file " + regex_quoted(shown) +
		                                         ": [^\n]+")))
		    << run.err;
		message = shown_message[0];
	}
	switch (v.front) {
	case Front::cms:
		expect_cms(run, teams ? ZERO : CMS_FAILS, message);
		break;
	case Front::tps:
		expect_tps(run, teams ? ZERO : CMS_FAILS, message);
		break;
	case Front::testlib: {
		const std::string report = read_all(files.report);
		expect_testlib(run, under_wine ? unix_lines(report) : report, teams ? TPE : TFAIL, message);
		break;
	}
	case Front::kattis:
		EXPECT_EQ(exit_code(run), KJ);
		EXPECT_EQ(read_all(files.feedback + "/judgemessage.txt"), verdict_line(message));
		// A missing puzzle is the puzzle's fault; every other failure is the system's.
		EXPECT_EQ(fs::exists(files.feedback + "/judgeerror.txt"), !missing);
		if (!missing) {
			EXPECT_EQ(read_all(files.feedback + "/judgeerror.txt"), verdict_line(message));
		}
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, "");
		break;
	case Front::visualizer:
		expect_no_picture(run, files.feedback, message);
		break;
	default:
		expect_no_picture(run, files.work, message);
		break;
	}
}

INSTANTIATE_TEST_SUITE_P(Front, FileFailure, testing::ValuesIn(failure_table()),
                         [](const testing::TestParamInfo<FailureCase> &param_info) {
	                         return short_name(param_info.param.variant) + "_" + file_label(param_info.param.file) +
	                                "_" + param_info.param.failure->name;
                         });

// A verdict's file that cannot be written: the Kattis validator's
// judgemessage.txt and testlib's report. The path is shown on one line, as far
// as the longest that the system opens, with the system's reason, and the
// status is the judge's failure; testlib's streams say FAIL with it.
class UnwrittenVerdict : public Call {};

std::vector<Variant> verdict_file_variants()
{
	std::vector<Variant> writing;
	for (const Variant &variant : all_variants())
		if (variant.front == Front::kattis || variant.front == Front::testlib)
			writing.push_back(variant);
	return writing;
}

TEST_P(UnwrittenVerdict, SaysWhyOnOneLine)
{
	struct Place {
		const char *name;
		std::string folder;  // the feedback folder, or the report's
		int error;
	};
	const std::string root = files.dir.path;
	const Place places[] = {
	    {"missing_folder_with_controls", root + "/no\nsuch\x1b\x7f", ENOENT},
	    {"a_folder_in_its_place", files.feedback, EISDIR},
	    {"folder_name_too_long", root + "/" + std::string(LONG_NAME_SIZE, 'f'), ENAMETOOLONG},
	};
	const bool kattis = GetParam().front == Front::kattis;
	const std::string name = kattis ? "judgemessage.txt" : "report";
	for (const Place &place : places) {
		SCOPED_TRACE(place.name);
		if (place.error == EISDIR)
			fs::create_directories(place.folder + "/" + name);
		const std::string target = place.folder + "/" + name;
		std::string shown = target.substr(0, std::min(target.size(), SHOWN_PATH_MAX));
		std::replace_if(shown.begin(), shown.end(), [](char ch) { return ch == '\n' || ch == '\x1b' || ch == '\x7f'; },
		                '?');
		const std::string reason = strerror(place.error);
		RunResult run;
		if (kattis) {
			run = run_variant(GetParam(), {files.puzzle, files.judge_answer, place.folder}, files.answer);
			EXPECT_EQ(exit_code(run), KJ);
			EXPECT_EQ(run.out, "");
			EXPECT_EQ(run.err, "Error: Can't write " + shown + ": " + reason + ", so the verdict goes here: OK\n");
		} else {
			run = run_variant(GetParam(), {files.puzzle, files.answer, files.judge_answer, target, "-appes"},
			                  "/dev/null");
			const std::string message = "Can't write the report " + shown + ": " + reason;
			EXPECT_EQ(exit_code(run), TFAIL);
			EXPECT_EQ(run.err, "FAIL " + message + "\n");
			EXPECT_EQ(run.out, message + "\n");
		}
		if (place.error == EISDIR) {
			EXPECT_TRUE(fs::is_directory(target));
			EXPECT_EQ(listing(place.folder), std::vector<std::string>{name}) << "no temporary left";
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Front, UnwrittenVerdict, testing::ValuesIn(verdict_file_variants()), variant_name);

// A report that was written before standard output failed is written again,
// so that it gives the status's outcome, as standard error does.
TEST(Testlib, LostOutputTakesTheReportBack)
{
	Files files(MESSAGES[0]);
	const std::string program = build_dir() + "/gridcheck-testlib";
	const RunResult run = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report,
	                                             "-appes"},
	                                  "/dev/null", nullptr, "/dev/full");
	const std::string message = std::string("Can't write standard output: ") + strerror(ENOSPC);
	EXPECT_EQ(exit_code(run), TFAIL);
	EXPECT_EQ(run.err, "FAIL " + message + "\n");
	EXPECT_EQ(read_all(files.report), "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"fail\">" +
	                                      message + "</result>\n");
}

// A picture that cannot be put in place: no folder, a file where the folder
// should be, a folder where the picture should be. Each is one line on
// standard error and a failure status, and leaves nothing behind, not even
// the picture's temporary file.
class PictureFolder : public Call {};

std::vector<Variant> visualizer_variants()
{
	std::vector<Variant> visualizers;
	for (const Variant &variant : all_variants())
		if (is_visualizer(variant.front))
			visualizers.push_back(variant);
	return visualizers;
}

struct FolderCase {
	const char *name;
	const char *reason;
};

const FolderCase FOLDER_CASES[] = {
	{"missing", "No such file or directory"},
	{"a_file", "Not a directory"},
	{"picture_is_a_folder", "Is a directory"},
};

TEST_P(PictureFolder, LeavesNothing)
{
	const bool output = GetParam().front == Front::visualizer;
	const std::string image = output ? "judgeimage.svg" : "testcase.svg";
	for (const FolderCase &c : FOLDER_CASES) {
		SCOPED_TRACE(c.name);
		const std::string folder = files.dir.path + "/" + c.name;
		const std::string name = std::string(c.name);
		if (name == "a_file")
			write_file(folder, "");
		if (name == "picture_is_a_folder")
			fs::create_directories(folder + "/" + image);
		RunResult run;
		std::string shown = folder;
		if (output) {
			run = run_program(program(), {program(), files.puzzle, files.judge_answer, folder}, files.answer);
		} else if (name == "missing") {
			// A working folder that is gone by the time the program starts.
			fs::create_directory(folder);
			const std::string script = "cd \"$1\" && rmdir \"$1\" && exec \"$2\" \"$3\" \"$4\"";
			run = run_program("/bin/sh", {"/bin/sh", "-c", script, "sh", folder, program(), files.puzzle, files.answer});
			shown = ".";
		} else if (name == "a_file") {
			continue;  // no program can start in a file
		} else {
			run = run_program_in(folder, program(), {program(), files.puzzle, files.answer});
			shown = ".";
		}
		EXPECT_EQ(exit_code(run), 1);
		EXPECT_EQ(run.out, "");
		const std::string reason = "Error: Can't write the picture " + shown + "/" + image + ": " + c.reason + "\n";
		if (GetParam().label == "kit" && name == "missing") {
			// The kit's run script is a shell script, and the shell says on
			// its own line that it has no working folder before it starts the
			// program.
			EXPECT_TRUE(run.err.size() >= reason.size() && run.err.compare(run.err.size() - reason.size(),
			                                                                reason.size(), reason) == 0)
			    << run.err;
		} else {
			EXPECT_EQ(run.err, reason);
		}
		if (name == "missing") {
			EXPECT_FALSE(fs::exists(folder));
		}
		if (name == "picture_is_a_folder") {
			EXPECT_EQ(listing(folder), std::vector<std::string>{image});
			EXPECT_TRUE(fs::is_directory(folder + "/" + image));
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Front, PictureFolder, testing::ValuesIn(visualizer_variants()), variant_name);

// BAPCtools starts the output visualizer in the feedback folder and hands it
// the input's path relative to the folder bt works from, the answer's whole:
// the input is found beside the answer, whose name it shares. An input path
// that opens, or one that is not relative, is taken as given, and where
// nothing opens the fault names the path as given.
class RelativeInput : public Call {};

std::vector<Variant> output_visualizer_variants()
{
	std::vector<Variant> visualizers;
	for (const Variant &variant : all_variants())
		if (variant.front == Front::visualizer)
			visualizers.push_back(variant);
	return visualizers;
}

TEST_P(RelativeInput, IsFoundBesideTheAnswer)
{
	struct RelativeCase {
		const char *name;
		std::string input;  // as handed over; the feedback folder is the working folder
		bool beside;        // whether the input file stands beside the answer under that name
		bool drawn;
	};
	const std::string data = files.dir.path + "/data/secret";
	const RelativeCase cases[] = {
	    {"as_bapctools_hands_it", "data/secret/case.in", true, true},
	    {"a_bare_name", "case.in", true, true},
	    {"nowhere", "data/secret/case.in", false, false},
	    {"opens_where_it_is_given", "../given.in", false, true},
	    {"absolute_and_missing", files.dir.path + "/elsewhere/case.in", true, false},
	    // A path that ends in a folder names no file to look for beside the answer.
	    {"names_a_folder", "data/secret/", true, false},
	};
	for (const RelativeCase &c : cases) {
		SCOPED_TRACE(c.name);
		fs::remove_all(files.dir.path + "/data");
		fs::create_directories(data);
		write_file(data + "/case.ans", ANSWER);
		if (c.beside)
			write_file(data + "/case.in", PUZZLE);
		write_file(files.dir.path + "/given.in", PUZZLE);
		fs::remove_all(files.feedback);
		fs::create_directory(files.feedback);
		const RunResult run = run_program_in(files.feedback, program(),
		                                     {program(), c.input, data + "/case.ans", files.feedback}, files.answer);
		if (c.drawn) {
			EXPECT_EQ(exit_code(run), 0) << run.err;
			EXPECT_EQ(run.err, "");
			EXPECT_EQ(read_picture(read_all(files.feedback + "/judgeimage.svg")).title, "OK");
		} else {
			EXPECT_EQ(exit_code(run), 1);
			EXPECT_EQ(run.err, "Error: Can't open the input file " + c.input + "\n");
			EXPECT_EQ(listing(files.feedback), std::vector<std::string>{});
		}
	}
}

// A relative input path that is there, but that the system fails to open, is
// no input that is missing: the failure is the system's, on that path, and
// no other file beside the answer stands in for it.
TEST_P(RelativeInput, ThatFailsToOpenIsNotLookedForElsewhere)
{
	if (on_path("strace").empty())
		GTEST_SKIP() << "strace is not installed: the system's failures cannot be put in";
	const std::string data = files.dir.path + "/data/secret";
	fs::create_directories(data);
	fs::create_directories(files.feedback + "/data/secret");
	write_file(files.feedback + "/data/secret/case.in", PUZZLE);
	// The puzzle beside the answer is another, which the team's output breaks.
	write_file(data + "/case.in", "3 4\n2221\n2332\n1220\n");
	write_file(data + "/case.ans", ANSWER);
	const std::string input = "data/secret/case.in";
	const std::vector<std::string> wrapper = under_strace({"-P", input, "-e", "inject=openat:error=EMFILE"});
	const RunResult run = run_variant(GetParam(), {input, data + "/case.ans", files.feedback}, files.answer,
	                                  files.feedback, wrapper);
	EXPECT_EQ(exit_code(run), 1);
	// strace says on a line of its own where the relative path leads.
	const std::string reason = "Error: Can't open the input file " + input + ": " + strerror(EMFILE) + "\n";
	EXPECT_TRUE(run.err.size() >= reason.size() &&
	            run.err.compare(run.err.size() - reason.size(), reason.size(), reason) == 0)
	    << run.err;
	EXPECT_EQ(listing(files.feedback), std::vector<std::string>{"data"}) << "no picture";
}

INSTANTIATE_TEST_SUITE_P(Front, RelativeInput, testing::ValuesIn(output_visualizer_variants()), variant_name);

// The largest pictures stay small enough to send and to open. At 600 x 600
// the output picture of an accepted answer, of one with five wrong marks far
// apart and of one cut short takes at most 100 kB, and the input picture at
// most 300 kB; the output picture of an answer that puts nearly every digit
// wrong, and the largest grid whose digits are written out, with a note in
// nearly every cell, at most 1 MB. Five wrong marks make five regions,
// framed and listed; nearly every digit wrong, one.
constexpr uintmax_t OUTPUT_PICTURE_MAX = 100000;
constexpr uintmax_t INPUT_PICTURE_MAX = 300000;
constexpr uintmax_t ANY_PICTURE_MAX = 1000000;

Rows flipped(Rows answer, const Cells &cells)
{
	for (const auto &[r, col] : cells) {
		char &cell = answer[static_cast<size_t>(r)][static_cast<size_t>(col)];
		cell = cell == 'X' ? '.' : 'X';
	}
	return answer;
}

TEST(Picture, LargestStayWithinTheirSizes)
{
	struct Drawn {
		const char *name;
		int side;
		bool output;  // or the input picture
		std::function<Rows(const Rows &judge, std::mt19937 &rng)> answer;
		uintmax_t most;
		int regions;  // -1 where any number will do
	};
	const Cells five_apart = {{20, 30}, {150, 500}, {300, 300}, {450, 80}, {580, 590}};
	const Drawn pictures[] = {
	    {"accepted", 600, true, [](const Rows &judge, std::mt19937 &) { return judge; }, OUTPUT_PICTURE_MAX, 0},
	    {"five wrong marks", 600, true, [&](const Rows &judge, std::mt19937 &) { return flipped(judge, five_apart); },
	     OUTPUT_PICTURE_MAX, 5},
	    {"cut short", 600, true, [](const Rows &judge, std::mt19937 &) { return Rows(judge.begin(), judge.end() - 1); },
	     OUTPUT_PICTURE_MAX, -1},
	    {"nearly every digit wrong", 600, true,
	     [](const Rows &, std::mt19937 &rng) { return random_answer(rng, 600, 600, 0.5); }, ANY_PICTURE_MAX, 1},
	    {"puzzle", 600, false, [](const Rows &judge, std::mt19937 &) { return judge; }, INPUT_PICTURE_MAX, 0},
	    {"puzzle, five wrong marks", 600, false,
	     [&](const Rows &judge, std::mt19937 &) { return flipped(judge, five_apart); }, INPUT_PICTURE_MAX, 5},
	    {"legible, nearly every digit wrong", 85, true,
	     [](const Rows &, std::mt19937 &rng) { return random_answer(rng, 85, 85, 0.5); }, ANY_PICTURE_MAX, -1},
	    {"legible puzzle", 85, false, [](const Rows &judge, std::mt19937 &) { return judge; }, ANY_PICTURE_MAX, 0},
	};
	std::mt19937 rng(7);
	for (const Drawn &drawn : pictures) {
		SCOPED_TRACE(drawn.name);
		TempDir dir;
		const Rows judge = random_answer(rng, drawn.side, drawn.side, 0.5);
		const Rows answer = drawn.answer(judge, rng);
		write_file(dir.path + "/puzzle", puzzle_text(expected_digits(judge)));
		write_file(dir.path + "/answer", answer_text(answer));
		const std::string output = build_dir() + "/gridcheck-visualizer";
		const std::string input = build_dir() + "/gridcheck-input-visualizer";
		const std::string puzzle = dir.path + "/puzzle", answer_path = dir.path + "/answer";
		const RunResult run = drawn.output ? run_program(output, {output, puzzle, "/dev/null", dir.path}, answer_path)
		                                   : run_program_in(dir.path, input, {input, puzzle, answer_path});
		ASSERT_EQ(exit_code(run), 0) << run.err;
		const std::string name = dir.path + (drawn.output ? "/judgeimage.svg" : "/testcase.svg");
		EXPECT_LE(fs::file_size(name), drawn.most);
		const Picture picture = read_picture(read_all(name));
		EXPECT_EQ(picture.rows, drawn.side);
		if (drawn.regions >= 0) {
			EXPECT_EQ(picture.markers.size(), static_cast<size_t>(drawn.regions));
			EXPECT_EQ(picture.fault_lines.size(), drawn.regions == 0 ? 0u : static_cast<size_t>(drawn.regions) + 1);
		}
		// Every cell of a whole answer in its key's colour, a row with a wrong
		// digit and a right one alike.
		if (answer.size() != judge.size())
			continue;
		const Rows digits = expected_digits(judge), counts = expected_digits(answer);
		expect_cells(picture, drawn.side, drawn.side, [&](int r, int col) {
			const bool marked = at(answer, r, col) == 'X';
			if (at(counts, r, col) != at(digits, r, col))
				return std::string(marked ? "key-wrong-mark" : "key-wrong");
			if (marked)
				return std::string("key-mark");
			return drawn.output ? std::string("key-blank") : std::string("key-digit-") + at(digits, r, col);
		});
	}
}

// testlib's optional report: plain text without -appes, any other sixth
// argument refused, and a path in a message escaped for XML.
TEST(Testlib, ReportForms)
{
	Files files(MESSAGES[0]);
	std::string program = build_dir() + "/gridcheck-testlib";
	RunResult plain = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report});
	EXPECT_EQ(exit_code(plain), TOK);
	EXPECT_EQ(read_all(files.report), TESTLIB_OK_MESSAGE);

	RunResult upper = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report,
	                                        "-APPES"});
	EXPECT_EQ(exit_code(upper), TOK);

	RunResult other = run_program(program, {program, files.puzzle, files.answer, files.judge_answer, files.report,
	                                        "-xml"});
	EXPECT_EQ(exit_code(other), TFAIL);

	std::string odd = files.dir.path + "/a&b<c>\"d";
	RunResult escaped = run_program(program, {program, files.puzzle, odd, files.judge_answer, files.report,
	                                          "-appes"});
	EXPECT_EQ(exit_code(escaped), TPE);
	EXPECT_EQ(read_all(files.report),
	          "<?xml version=\"1.0\" encoding=\"windows-1251\"?><result outcome = \"presentation-error\">"
	          "Can't open the output file " + files.dir.path + "/a&amp;b&lt;c&gt;&quot;d</result>\n");
}

// The example package's data through the kit, as a judge host runs it: every
// puzzle passes the input validator and every answer file the output
// validator, and both visualizers draw every pair.
TEST(ExamplePackage, KitAcceptsItsData)
{
	const std::string kit = GRIDCHECK_KIT_BUILT_DIR;
	int pairs = 0;
	for (const auto &entry : fs::recursive_directory_iterator(GRIDCHECK_EXAMPLE_DATA)) {
		if (entry.path().extension() != ".in")
			continue;
		std::string in = entry.path().string();
		std::string ans = fs::path(in).replace_extension(".ans").string();
		RunResult valid = run_program(kit + "/input_validator/run", {kit + "/input_validator/run"}, in);
		EXPECT_EQ(exit_code(valid), KA) << in << ": " << valid.out;
		TempDir feedback;
		std::string run = kit + "/output_validator/run";
		RunResult judged = run_program(run, {run, in, ans, feedback.path + "/"}, ans);
		EXPECT_EQ(exit_code(judged), KA) << ans << ": " << read_all(feedback.path + "/judgemessage.txt");
		// The visualizers draw each pair: the answer file as a team's output, and the puzzle under it.
		TempDir pictures;
		std::string output = kit + "/output_visualizer/run";
		RunResult drawn = run_program(output, {output, in, ans, pictures.path}, ans);
		EXPECT_EQ(exit_code(drawn), 0) << ans << ": " << drawn.err;
		EXPECT_EQ(read_picture(read_all(pictures.path + "/judgeimage.svg")).title, "OK");
		std::string input = kit + "/input_visualizer/run";
		RunResult shaded = run_program_in(pictures.path, input, {input, in, ans});
		EXPECT_EQ(exit_code(shaded), 0) << in << ": " << shaded.err;
		EXPECT_EQ(read_picture(read_all(pictures.path + "/testcase.svg")).title.find("Error"), std::string::npos);
		++pairs;
	}
	EXPECT_GT(pairs, 0) << "no data found in " << GRIDCHECK_EXAMPLE_DATA;
}

} // namespace

namespace {

// The setter's validators: the one form of a puzzle that a statement promises,
// every way to stray from it, and every kind of puzzle that no answer fits,
// through every form of both validators.
struct StrictCase {
	const char *name;
	std::string puzzle;
	std::string message;  // "" for a valid puzzle
	std::string note;     // what a valid puzzle's answers are
};

const std::string ONE = "The puzzle has exactly one answer";
const std::string MANY = "The puzzle has more than one answer";
const std::string VALID = "3 4\n2221\n2332\n1221\n";
const std::string AT = "Input file line ";
const std::string NO_ANSWER_BUT = "No answer fits the digits, but one fits with the digit at line ";

const StrictCase STRICT[] = {
	{"unique", VALID, "", ONE},
	{"many", "1 2\n11\n", "", MANY},
	{"one_cell", "1 1\n0\n", "", ONE},
	{"singular_both_sides", "2 2\n44\n44\n", "", ONE},
	// The header.
	{"empty", "", AT + "1, pos 1: expected a digit", ""},
	{"leading_space", " " + VALID, AT + "1, pos 1: expected a digit", ""},
	{"byte_order_mark", "\xEF\xBB\xBF" + VALID, AT + "1, pos 1: expected a digit", ""},
	{"leading_plus", "+" + VALID, AT + "1, pos 1: a sign before a number", ""},
	{"negative_columns", "3 -4\n", AT + "1, pos 3: a sign before a number", ""},
	{"leading_zero_rows", "03 4\n", AT + "1, pos 1: a leading zero", ""},
	{"leading_zero_columns", "3 004\n", AT + "1, pos 3: a leading zero", ""},
	{"two_blanks", "3  4\n", AT + "1, pos 3: expected a digit", ""},
	{"tab_between", "3\t4\n", AT + "1, pos 2: expected one blank between the two numbers", ""},
	{"header_on_two_lines", "3\n4\n2221\n2332\n1221\n", AT + "1, pos 2: expected one blank between the two numbers", ""},
	{"one_number", "3\n", AT + "1, pos 2: expected one blank between the two numbers", ""},
	{"blank_after_header", "3 4 \n2221\n2332\n1221\n", AT + "1, pos 4: a blank after the last digit", ""},
	{"row_on_header_line", "3 4 2221\n2332\n1221\n", AT + "1, pos 4: a blank after the last digit", ""},
	{"text_after_header", "3 4x\n", AT + "1, pos 4: expected the line feed that ends the line", ""},
	{"crlf_header", "3 4\r\n2221\n2332\n1221\n", AT + "1, pos 4: a carriage return before the line feed", ""},
	{"header_without_line_feed", "3 4", AT + "1, pos 4: the last line has no line feed", ""},
	{"no_rows", "0 4\n", AT + "1: the rows and the columns must each number 1 to 600", ""},
	{"columns_601", "3 601\n", AT + "1: the rows and the columns must each number 1 to 600", ""},
	{"rows_overflow", "99999999999999999999 1\n", AT + "1: the rows and the columns must each number 1 to 600", ""},
	// The rows.
	{"rows_missing", "3 4\n", AT + "2: the file ends where row 1 of 3 belongs", ""},
	{"last_row_missing", "3 4\n2221\n2332\n", AT + "4: the file ends where row 3 of 3 belongs", ""},
	{"row_short", "3 4\n2221\n233\n1221\n", AT + "3, pos 4: the row ends before its last digit", ""},
	{"row_long", "3 4\n2221\n23321\n1221\n", AT + "3, pos 5: the row has more digits than the header says", ""},
	{"letter", "3 4\n2221\n2x32\n1221\n", AT + "3, pos 2: expected a digit", ""},
	{"sign_in_row", "3 4\n-221\n2332\n1221\n", AT + "2, pos 1: expected a digit", ""},
	{"nul_in_row", std::string("3 4\n22\0" "1\n2332\n1221\n", 18), AT + "2, pos 3: expected a digit", ""},
	{"sub_in_row", "3 4\n22\x1a" "1\n2332\n1221\n", AT + "2, pos 3: expected a digit", ""},
	{"blank_inside_row", "3 4\n2221\n2 32\n1221\n", AT + "3, pos 2: expected a digit", ""},
	{"blank_before_row", "3 4\n 2221\n2332\n1221\n", AT + "2, pos 1: expected a digit", ""},
	{"blank_after_row", "3 4\n2221 \n2332\n1221\n", AT + "2, pos 5: a blank after the last digit", ""},
	{"tab_after_row", "3 4\n2221\n2332\t\n1221\n", AT + "3, pos 5: a blank after the last digit", ""},
	{"crlf_rows", "3 4\n2221\r\n2332\r\n1221\r\n", AT + "2, pos 5: a carriage return before the line feed", ""},
	{"no_final_line_feed", "3 4\n2221\n2332\n1221", AT + "4, pos 5: the last line has no line feed", ""},
	{"short_last_row_no_line_feed", "3 4\n2221\n2332\n122", AT + "4, pos 4: the row ends before its last digit", ""},
	{"blank_line_between_rows", "3 4\n2221\n\n2332\n1221\n", AT + "3, pos 1: the row ends before its last digit", ""},
	{"blank_line_after_header", "3 4\n\n2221\n2332\n1221\n", AT + "2, pos 1: the row ends before its last digit", ""},
	{"extra_row", VALID + "1221\n", AT + "5, pos 1: nothing may follow the last row", ""},
	{"blank_line_after_rows", VALID + "\n", AT + "5, pos 1: nothing may follow the last row", ""},
	{"blanks_after_rows", VALID + "  ", AT + "5, pos 1: nothing may follow the last row", ""},
	// The byte 0xFF is no end of the file, as a signed char would make it.
	{"high_byte_after_rows", VALID + "\xff", AT + "5, pos 1: nothing may follow the last row", ""},
	{"sub_after_rows", VALID + "\x1a", AT + "5, pos 1: nothing may follow the last row", ""},
	// Digits that no block can hold.
	{"one_cell_two", "1 1\n2\n", AT + "2, pos 1: the digit is more than its block's size of 1", ""},
	{"one_cell_five", "1 1\n5\n", AT + "2, pos 1: the digit is more than its block's size of 1", ""},
	{"corner_five", "2 2\n54\n44\n", AT + "2, pos 1: the digit is more than its block's size of 4", ""},
	{"border_seven", "3 3\n464\n796\n464\n", AT + "3, pos 1: the digit is more than its block's size of 6", ""},
	{"row_end_three", "1 3\n233\n", AT + "2, pos 3: the digit is more than its block's size of 2", ""},
	// Puzzles that no answer fits, named by the first digit that, changed,
	// gives one, or by none where no one digit does.
	{"no_answer_unique_side", "1 3\n202\n", NO_ANSWER_BUT + "2, pos 2 changed to 3", ""},
	{"no_answer_singular_side", "1 2\n12\n", NO_ANSWER_BUT + "2, pos 1 changed to 2", ""},
	{"no_answer_both_singular", "2 2\n01\n00\n", NO_ANSWER_BUT + "2, pos 2 changed to 0", ""},
	{"no_answer_digit_inside", "1 5\n00100\n", NO_ANSWER_BUT + "2, pos 3 changed to 0", ""},
	{"no_answer_without_place", "1 5\n10001\n",
	 "No answer fits the digits, nor does one fit with any one digit changed", ""},
};

using StrictTableCase = RowOnVariant<StrictCase>;

std::vector<StrictTableCase> strict_table()
{
	std::vector<StrictTableCase> cases;
	for (Front front : {Front::input_validator, Front::testlib_validator})
		for (const Variant &variant : variants_of(front))
			for (const StrictCase &c : STRICT)
				cases.push_back({&c, variant});
	return cases;
}

class Strict : public testing::TestWithParam<StrictTableCase> {};

TEST_P(Strict, Verdict)
{
	const StrictCase &c = *GetParam().row;
	const Variant &v = GetParam().variant;
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle";
	write_file(puzzle, c.puzzle);
	const bool valid = c.message.empty();
	if (v.front == Front::input_validator) {
		RunResult run = run_variant(v, {"some_flag"}, puzzle);
		EXPECT_EQ(exit_code(run), valid ? KA : KW);
		EXPECT_EQ(run.out, verdict_line(c.message));
		EXPECT_EQ(run.err, valid ? c.note + "\n" : "") << "only a valid puzzle has a note";
	} else {
		RunResult run = run_variant(v, {"--testset", "tests", "--group", "1"}, puzzle);
		EXPECT_EQ(exit_code(run), valid ? TOK : TFAIL);
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(run.err, valid ? c.note + "\n" : "FAIL " + c.message + "\n");
	}
}

INSTANTIATE_TEST_SUITE_P(Validator, Strict, testing::ValuesIn(strict_table()),
                         [](const testing::TestParamInfo<StrictTableCase> &param_info) {
	                         return short_name(param_info.param);
                         });

// Every grid of digits within their blocks, for the small shapes, through the
// built input validator: accepted exactly when some answer gives those digits,
// and said to be unique exactly when one does.
TEST(Validator, EverySmallPuzzleAgainstBruteForce)
{
	const int shapes[][2] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 1}, {3, 1}, {4, 1}, {2, 2}};
	const std::string program = build_dir() + "/gridcheck-input-validator";
	TempDir dir;
	const std::string puzzle = dir.path + "/puzzle";
	int tried = 0;
	for (const auto &shape : shapes) {
		const int rows = shape[0], cols = shape[1], cells = rows * cols;
		std::vector<int> digit(static_cast<size_t>(cells), 0);
		for (bool more = true; more; ++tried) {
			Rows digits(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '0'));
			for (int i = 0; i < cells; ++i)
				digits[static_cast<size_t>(i / cols)][static_cast<size_t>(i % cols)] =
				    static_cast<char>('0' + digit[static_cast<size_t>(i)]);
			std::string text = std::to_string(rows) + " " + std::to_string(cols) + "\n";
			for (const std::string &row : digits)
				text += row + "\n";
			write_file(puzzle, text);
			const int answers = answers_of(digits);
			RunResult run = run_program(program, {program}, puzzle);
			ASSERT_EQ(exit_code(run), answers > 0 ? KA : KW) << text << run.out;
			if (answers > 0)
				ASSERT_EQ(run.err, (answers == 1 ? ONE : MANY) + "\n") << text;
			else
				ASSERT_EQ(run.out.rfind("Error: No answer fits the digits", 0), 0u) << text << run.out;
			// The next grid, as an odometer whose wheels stop at each block's size.
			more = false;
			for (int i = 0; i < cells && !more; ++i) {
				size_t at = static_cast<size_t>(i);
				if (digit[at] < block_cells(rows, cols, i / cols, i % cols)) {
					++digit[at];
					more = true;
				} else {
					digit[at] = 0;
				}
			}
		}
	}
	EXPECT_GT(tried, 1000);
}

} // namespace
