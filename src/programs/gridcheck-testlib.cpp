// The checker of testlib-based judges (Polygon, Codeforces, DMOJ):
//
//   checker INPUT OUTPUT ANSWER [REPORT [-appes]]
//
// The outcome goes out in testlib's words and exit codes. Polygon and
// Codeforces read it from standard error and from REPORT, DMOJ shows what
// the checker writes on standard output, so the message goes to all three.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gridcheck.h"

enum testlib_status { TESTLIB_OK = 0, TESTLIB_WA = 1, TESTLIB_PE = 2, TESTLIB_FAIL = 3 };

constexpr int TESTLIB_MIN_ARGC = 4;
constexpr int REPORT_ARG = 4;
constexpr int APPES_ARG = 5;
constexpr int TESTLIB_MAX_ARGC = 6;

static const char ACCEPTED_MESSAGE[] = "every digit is satisfied";

static const char *report_path;
static bool appes_report;

static const char USAGE_ARGS[] = "input output answer [report [-appes]]";

static bool is_appes_flag(const char *arg)
{
	return strcmp(arg, "-appes") == 0 || strcmp(arg, "-APPES") == 0;
}

static bool call_fits(int argc, char **argv)
{
	if (argc < TESTLIB_MIN_ARGC || argc > TESTLIB_MAX_ARGC)
		return false;
	return argc <= APPES_ARG || is_appes_flag(argv[APPES_ARG]);
}

static testlib_status testlib_outcome(verdict_class verdict)
{
	switch (verdict) {
	case VERDICT_ACCEPTED:
		return TESTLIB_OK;
	case VERDICT_WRONG_COUNT:
		return TESTLIB_WA;
	case VERDICT_ANSWER_FAULT:
		return TESTLIB_PE;
	case VERDICT_USAGE:
	case VERDICT_PUZZLE_FAULT:
	case VERDICT_UNREADABLE:
		break;
	}
	return TESTLIB_FAIL;
}

// The words testlib puts before the message, and the outcome names of its XML report.
static const char *const OUTCOME_WORDS[] = {"ok", "wrong answer", "wrong output format", "FAIL"};
static const char *const APPES_OUTCOMES[] = {"accepted", "wrong-answer", "presentation-error", "fail"};

static bool finish_stream(FILE *stream)
{
	return fflush(stream) == 0 && !ferror(stream);
}

struct outcome {
	testlib_status status;
	const char *message;
};

static bool write_report(FILE *stream, const void *what)
{
	const outcome *result = static_cast<const outcome *>(what);
	if (appes_report) {
		fprintf(stream, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>");
		fprintf(stream, "<result outcome = \"%s\">", APPES_OUTCOMES[result->status]);
		write_xml_text(stream, result->message);
		fputs("</result>\n", stream);
	} else {
		// As testlib writes it: the message alone, which judges show as it stands.
		fputs(result->message, stream);
	}
	return finish_stream(stream);
}

// Each judge reads the outcome in two places: Polygon and Codeforces the
// status and the report or standard error, DMOJ the status and standard
// output. The report is written first; a report that cannot be written, or
// then a standard output that cannot, is the outcome, and a report already
// written is written again to say so, so that every place that can be
// written gives the status's outcome.
static char write_failure[VERDICT_MESSAGE_MAX];

// The outcome that a failed write leaves, on one line, once its message is in write_failure.
static outcome write_failed()
{
	show_controls(write_failure);
	return {TESTLIB_FAIL, write_failure};
}

static int reason(int error)
{
	return error != 0 ? error : EIO;
}

static outcome report_outcome(const outcome &result)
{
	if (report_path == nullptr)
		return result;
	const int error = write_named_file(report_path, write_report, &result);
	if (error == 0)
		return result;
	snprintf(write_failure, sizeof write_failure, "Can't write the report %.4095s: %s", report_path,
	         strerror(reason(error)));
	return write_failed();
}

static outcome write_standard_output(const outcome &result)
{
	errno = 0;
	printf("%s\n", result.message);
	if (finish_stream(stdout))
		return result;
	snprintf(write_failure, sizeof write_failure, "Can't write standard output: %s", strerror(reason(errno)));
	// A report whose own write failed holds nothing to take back.
	const bool reported = result.message != write_failure;
	const outcome lost = write_failed();
	if (reported)
		report_outcome(lost);
	return lost;
}

void end_run(verdict_class verdict, const char *message)
{
	const outcome judged = {testlib_outcome(verdict), verdict == VERDICT_ACCEPTED ? ACCEPTED_MESSAGE : message};
	const outcome result = write_standard_output(report_outcome(judged));
	fprintf(stderr, "%s %s\n", OUTCOME_WORDS[result.status], result.message);
	exit(finish_stream(stderr) ? result.status : TESTLIB_FAIL);
}

int main(int argc, char **argv)
{
	if (!call_fits(argc, argv))
		fail_usage(argc, argv, USAGE_ARGS);
	report_path = argc > REPORT_ARG ? argv[REPORT_ARG] : nullptr;
	appes_report = argc > APPES_ARG;
	report_system_failures();
	run_check(argv[1], argv[2]);
}
