// The checks of one case of a package's test data: its input held to the
// strict form, and its answer, the .ans beside it, through the checker. Each
// check runs in this process, through run_caught, which hands its verdict
// back; the files of a case are opened here and closed once its checks have
// ended, so that nothing of one case is left over for the next: every phase
// of the road starts its own state afresh.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "setter.h"

namespace setter {

// --- A check to its verdict --------------------------------------------------------

static char check_message[VERDICT_MESSAGE_MAX];

// The files of the check that runs: the case's input, and its answer.
static FILE *check_input;
static FILE *check_answer;
static answer_count input_answers;

static void validate_input(const void *)
{
	set_fault_class(VERDICT_PUZZLE_FAULT);
	input_answers = validate_input_stream(check_input);
}

static void check_answer_file(const void *)
{
	run_check_streams(check_input, check_answer);
}

// Runs a check to its verdict, whose message is kept for the case's report.
static verdict_class run_to_verdict(void (*check)(const void *))
{
	const check_verdict ended = run_caught(check, nullptr);
	snprintf(check_message, sizeof check_message, "%s", ended.message);
	return ended.verdict;
}

// --- One case -------------------------------------------------------------------------

static char input_path[PATH_ROOM];
static char answer_path[PATH_ROOM];
static char input_text[VERDICT_LINE_MAX];
static char answer_text[VERDICT_LINE_MAX];
static char answer_verdict[VERDICT_MESSAGE_MAX];

// Why a case's file is not opened where it is no plain file: a folder says
// so in the system's own words, and a pipe or a device, which could keep
// the check waiting or never end, in these.
constexpr int NOT_A_PLAIN_FILE = -1;
static const char NOT_A_PLAIN_FILE_TEXT[] = "not a plain file";

// Opens a case's file to read its bytes as they are, or says why it cannot
// be read: null, with errno set.
static FILE *open_case_file(const char *path)
{
	struct stat status;
	if (stat(path, &status) != 0)
		return nullptr;
	if (!S_ISREG(status.st_mode)) {
		errno = S_ISDIR(status.st_mode) ? EISDIR : NOT_A_PLAIN_FILE;
		return nullptr;
	}
	return fopen(path, "rb");
}

// A file that is not there at all, not even as a link to one that is not.
static bool is_missing(const char *path, int error)
{
	struct stat status;
	return error == ENOENT && lstat(path, &status) != 0;
}

static void say_unreadable(char *text, const char *path, int error)
{
	snprintf(text, VERDICT_LINE_MAX, "Can't read %s: %s", path,
	         error == NOT_A_PLAIN_FILE ? NOT_A_PLAIN_FILE_TEXT : strerror(error));
}

// A read that failed part of the way through ends a stream as if the file
// had ended there, and the verdict would name a fault that is not in it.
static bool read_failed(FILE *stream)
{
	return read_failed_on(stream);
}

static void keep_size(case_report &report)
{
	report.rows = row_count;
	report.cols = col_count;
}

static void run_validator(case_report &report)
{
	const verdict_class verdict = run_to_verdict(validate_input);
	if (read_failed(check_input)) {
		report.input = INPUT_UNREADABLE;
		say_unreadable(input_text, input_path, EIO);
	} else if (verdict == VERDICT_ACCEPTED) {
		report.input = INPUT_VALID;
		report.unique = input_answers == ONE_ANSWER;
		keep_size(report);
	} else {
		report.input = INPUT_INVALID;
		snprintf(input_text, sizeof input_text, "%s", check_message);
	}
}

static void run_checker(case_report &report)
{
	const verdict_class verdict = run_to_verdict(check_answer_file);
	if (read_failed(check_input) || read_failed(check_answer)) {
		report.answer = ANSWER_UNREADABLE;
		say_unreadable(answer_text, read_failed(check_input) ? input_path : answer_path, EIO);
		return;
	}
	if (verdict == VERDICT_PUZZLE_FAULT) {
		report.answer = ANSWER_UNCHECKED;
		snprintf(answer_text, sizeof answer_text, "The checker refuses the input: %s", check_message);
		return;
	}
	keep_size(report);
	report.answer = verdict == VERDICT_ACCEPTED ? ANSWER_ACCEPTED : ANSWER_REJECTED;
	format_verdict_line(answer_text, sizeof answer_text, verdict, check_message);
	snprintf(answer_verdict, sizeof answer_verdict, "%s", check_message);
	if (verdict == VERDICT_ACCEPTED)
		answer_text[0] = '\0';
	report.verdict = verdict;
}

// The answer is checked where the input can be read at all, by the
// checker's own more forgiving reading, even when it is not valid. Each
// check reads its files from their start, each opened afresh for it.
static void check_answer_of(case_report &report)
{
	check_answer = open_case_file(answer_path);
	if (check_answer == nullptr) {
		const int error = errno;
		report.answer = is_missing(answer_path, error) ? ANSWER_MISSING : ANSWER_UNREADABLE;
		if (report.answer == ANSWER_MISSING)
			snprintf(answer_text, sizeof answer_text, "No answer file %s", answer_path);
		else
			say_unreadable(answer_text, answer_path, error);
		return;
	}
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		report.answer = ANSWER_UNREADABLE;
		say_unreadable(answer_text, input_path, errno);
	} else {
		run_checker(report);
		fclose(check_input);
		check_input = nullptr;
	}
	fclose(check_answer);
	check_answer = nullptr;
}

case_report check_case(int index)
{
	case_report report = {case_name(index), 0, 0, INPUT_UNREADABLE, false, input_text,
	                      ANSWER_UNCHECKED, answer_text, answer_verdict, VERDICT_PUZZLE_FAULT};
	input_text[0] = '\0';
	answer_text[0] = '\0';
	answer_verdict[0] = '\0';
	case_file(input_path, sizeof input_path, index, ".in");
	case_file(answer_path, sizeof answer_path, index, ".ans");
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		say_unreadable(input_text, input_path, errno);
		return report;
	}
	run_validator(report);
	fclose(check_input);
	check_input = nullptr;
	if (report.input != INPUT_UNREADABLE)
		check_answer_of(report);
	return report;
}

// --- The words -----------------------------------------------------------------------

const char *input_word(input_state input)
{
	switch (input) {
	case INPUT_VALID:
		return "valid";
	case INPUT_INVALID:
		return "invalid";
	case INPUT_UNREADABLE:
		break;
	}
	return "unreadable";
}

const char *answer_word(answer_state answer)
{
	switch (answer) {
	case ANSWER_ACCEPTED:
		return "OK";
	case ANSWER_REJECTED:
		return "rejected";
	case ANSWER_MISSING:
		return "missing";
	case ANSWER_UNREADABLE:
		return "unreadable";
	case ANSWER_UNCHECKED:
		break;
	}
	return "unchecked";
}

const char *unique_word(const case_report &report)
{
	if (report.input != INPUT_VALID)
		return NOT_KNOWN;
	return report.unique ? "yes" : "no";
}

bool has_fault(const case_report &report)
{
	return report.input != INPUT_VALID || report.answer != ANSWER_ACCEPTED;
}

} // namespace setter
