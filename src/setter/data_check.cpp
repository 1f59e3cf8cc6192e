// The checks of one case of a package's test data: its input held to the
// strict form, then its answer, the .ans beside it, and for a case that
// tests the output validator its .out, each through the checker against the
// input. The case's folder says what each check must find: a case that the
// judges run must pass every check, and a case that tests a validator must
// be refused by that validator after passing the checks before it, as the
// 2025-09 format has it. The checker stands for the answer validator too:
// the kit has none of its own, and the format then holds an answer to the
// output validator. Each check runs in this process, through run_caught,
// which hands its verdict back; the files of a case are opened here and
// closed once its checks have ended, so that nothing of one case is left
// over for the next: every phase of the road starts its own state afresh.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "setter.h"

namespace setter {

// --- What a case's folder wants of it -------------------------------------------------

struct case_rule {
	input_state input;
	answer_state answer;
	answer_state output;
};

static case_rule rule_of(case_purpose purpose)
{
	switch (purpose) {
	case CASE_JUDGED:
		break;
	case CASE_INVALID_INPUT:
		return {INPUT_INVALID, ANSWER_NOT_ASKED, ANSWER_NOT_ASKED};
	case CASE_INVALID_ANSWER:
		return {INPUT_VALID, ANSWER_REJECTED, ANSWER_NOT_ASKED};
	case CASE_INVALID_OUTPUT:
		return {INPUT_VALID, ANSWER_ACCEPTED, ANSWER_REJECTED};
	case CASE_VALID_OUTPUT:
		return {INPUT_VALID, ANSWER_ACCEPTED, ANSWER_ACCEPTED};
	}
	return {INPUT_VALID, ANSWER_ACCEPTED, ANSWER_NOT_ASKED};
}

static answer_state first_state(answer_state wanted)
{
	return wanted == ANSWER_NOT_ASKED ? ANSWER_NOT_ASKED : ANSWER_UNCHECKED;
}

// --- A check to its verdict --------------------------------------------------------

static char check_message[VERDICT_MESSAGE_MAX];
static int check_error;

// The files of the check that runs: the case's input, and the file checked
// against it, its answer or its .out.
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
// A read that fails ends its stream as the file's end would, and leaves the
// system's reason in errno, which nothing on the way back out of the check
// sets again.
static verdict_class run_to_verdict(void (*check)(const void *))
{
	errno = 0;
	const check_verdict ended = run_caught(check, nullptr);
	check_error = errno;
	snprintf(check_message, sizeof check_message, "%s", ended.message);
	return ended.verdict;
}

// --- A case's files -------------------------------------------------------------------

// Why a case's file is not read where it is no plain file: a folder says so
// in the system's own words, and a pipe or a device, which could keep the
// check waiting or never end, in these.
constexpr int NOT_A_PLAIN_FILE = -1;
static const char NOT_A_PLAIN_FILE_TEXT[] = "not a plain file";

// 0 where fd is a plain file, then set to block as reads of a file do, or
// else why it is not read.
static int plain_file_error(int fd)
{
	struct stat status;
	if (fstat(fd, &status) != 0)
		return errno;
	if (!S_ISREG(status.st_mode))
		return S_ISDIR(status.st_mode) ? EISDIR : NOT_A_PLAIN_FILE;
	const int flags = fcntl(fd, F_GETFL);
	if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
		return errno;
	return 0;
}

// Opens a case's file to read its bytes as they are, or says why it cannot
// be read: null, with errno set. The name is opened without waiting, so that
// a pipe or a device there, from the start or put in its place after the
// folder was listed, cannot keep the check waiting; then what was opened is
// looked at, not the name again.
static FILE *open_case_file(const char *path)
{
	const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
	if (fd < 0)
		return nullptr;
	const int refusal = plain_file_error(fd);
	FILE *stream = refusal == 0 ? fdopen(fd, "rb") : nullptr;
	if (stream == nullptr) {
		const int error = refusal != 0 ? refusal : errno;
		close(fd);
		errno = error;
	}
	return stream;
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

static int read_error()
{
	return check_error != 0 ? check_error : EIO;
}

// --- One case -------------------------------------------------------------------------

static char input_path[PATH_ROOM];
static char answer_path[PATH_ROOM];
static char output_path[PATH_ROOM];
static char input_text[VERDICT_LINE_MAX];
static char answer_text[VERDICT_LINE_MAX];
static char output_text[VERDICT_LINE_MAX];
static char drawn_message[VERDICT_MESSAGE_MAX];

// A file that the checker reads against the case's input: its path, the
// word its missing message names it by, and where what its check found goes.
struct checked_file {
	const char *path;
	const char *what;
	answer_state &state;
	char *text;
};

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
		say_unreadable(input_text, input_path, read_error());
	} else if (verdict == VERDICT_ACCEPTED) {
		report.input = INPUT_VALID;
		report.unique = input_answers == ONE_ANSWER;
		keep_size(report);
	} else {
		report.input = INPUT_INVALID;
		snprintf(input_text, sizeof input_text, "%s", check_message);
	}
}

// The grids hold the file of the latest check that judged it, which the
// case's picture draws.
static void run_checker(case_report &report, const checked_file &file)
{
	report.verdict = VERDICT_PUZZLE_FAULT;
	const verdict_class verdict = run_to_verdict(check_answer_file);
	if (read_failed(check_input) || read_failed(check_answer)) {
		file.state = ANSWER_UNREADABLE;
		say_unreadable(file.text, read_failed(check_input) ? input_path : file.path, read_error());
		return;
	}
	if (verdict == VERDICT_PUZZLE_FAULT) {
		file.state = ANSWER_UNCHECKED;
		snprintf(file.text, VERDICT_LINE_MAX, "The checker refuses the input: %s", check_message);
		return;
	}
	keep_size(report);
	file.state = verdict == VERDICT_ACCEPTED ? ANSWER_ACCEPTED : ANSWER_REJECTED;
	format_verdict_line(file.text, VERDICT_LINE_MAX, verdict, check_message);
	if (verdict == VERDICT_ACCEPTED)
		file.text[0] = '\0';
	snprintf(drawn_message, sizeof drawn_message, "%s", check_message);
	report.verdict = verdict;
}

// The file is checked where the input can be read at all, by the checker's
// own more forgiving reading, even when it is not valid. Each check reads
// its files from their start, each opened afresh for it.
static void check_file(case_report &report, const checked_file &file)
{
	check_answer = open_case_file(file.path);
	if (check_answer == nullptr) {
		const int error = errno;
		file.state = is_missing(file.path, error) ? ANSWER_MISSING : ANSWER_UNREADABLE;
		if (file.state == ANSWER_MISSING)
			snprintf(file.text, VERDICT_LINE_MAX, "No %s file %s", file.what, file.path);
		else
			say_unreadable(file.text, file.path, error);
		return;
	}
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		file.state = ANSWER_UNREADABLE;
		say_unreadable(file.text, input_path, errno);
	} else {
		run_checker(report, file);
		fclose(check_input);
		check_input = nullptr;
	}
	fclose(check_answer);
	check_answer = nullptr;
}

// A check that accepts what the case's folder holds to be refused finds a
// fault of the data, which its message says in place of none.
static void say_wrongly_accepted(const case_report &report, const case_rule &wanted)
{
	const char *folder = group_folder(report.purpose);
	if (wanted.input == INPUT_INVALID && report.input == INPUT_VALID)
		snprintf(input_text, sizeof input_text, "The validator accepts it, but an input in %s must be refused", folder);
	if (wanted.answer == ANSWER_REJECTED && report.answer == ANSWER_ACCEPTED)
		snprintf(answer_text, sizeof answer_text, "The checker accepts it, but an answer in %s must be refused",
		         folder);
	if (wanted.output == ANSWER_REJECTED && report.output == ANSWER_ACCEPTED)
		snprintf(output_text, sizeof output_text, "The checker accepts it, but an output in %s must be refused",
		         folder);
}

static void check_files(case_report &report, const case_rule &wanted)
{
	check_input = open_case_file(input_path);
	if (check_input == nullptr) {
		say_unreadable(input_text, input_path, errno);
		return;
	}
	run_validator(report);
	fclose(check_input);
	check_input = nullptr;
	if (report.input == INPUT_UNREADABLE)
		return;
	if (wanted.answer != ANSWER_NOT_ASKED)
		check_file(report, {answer_path, "answer", report.answer, answer_text});
	if (wanted.output != ANSWER_NOT_ASKED)
		check_file(report, {output_path, "output", report.output, output_text});
}

case_report check_case(int index)
{
	const case_purpose purpose = case_purpose_of(index);
	const case_rule wanted = rule_of(purpose);
	case_report report = {case_name(index), 0, 0, INPUT_UNREADABLE, false, input_text,
	                      first_state(wanted.answer), answer_text, drawn_message, VERDICT_PUZZLE_FAULT,
	                      purpose, first_state(wanted.output), output_text};
	input_text[0] = '\0';
	answer_text[0] = '\0';
	output_text[0] = '\0';
	drawn_message[0] = '\0';
	case_file(input_path, sizeof input_path, index, ".in");
	case_file(answer_path, sizeof answer_path, index, ".ans");
	case_file(output_path, sizeof output_path, index, ".out");
	if (case_is_stray(index)) {
		report.input = INPUT_MISSING;
		snprintf(input_text, sizeof input_text, "No input file %s for the answer file beside it", input_path);
		return report;
	}
	check_files(report, wanted);
	say_wrongly_accepted(report, wanted);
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
	case INPUT_MISSING:
		return "missing";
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
	case ANSWER_NOT_ASKED:
		return NOT_KNOWN;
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

bool checks_output(case_purpose purpose)
{
	return rule_of(purpose).output != ANSWER_NOT_ASKED;
}

bool input_at_fault(const case_report &report)
{
	return report.input != rule_of(report.purpose).input;
}

bool answer_at_fault(const case_report &report)
{
	return report.answer != rule_of(report.purpose).answer;
}

bool output_at_fault(const case_report &report)
{
	return report.output != rule_of(report.purpose).output;
}

bool has_fault(const case_report &report)
{
	return input_at_fault(report) || answer_at_fault(report) || output_at_fault(report);
}

} // namespace setter
