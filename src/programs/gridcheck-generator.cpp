// The setter's generator of test data, called as testlib's generators are:
//
//   gridcheck-generator ROWS COLS --seed N [--density P] [--family NAME] [--unique] [--answer FILE]
//   gridcheck-generator --from FILE [--unique] [--answer FILE]
//
// Everything it is told comes from its arguments, and the puzzle goes to
// standard output, with nothing else there, so that Polygon, TPS's gen and
// BAPCtools' generators.yaml can call it as they call any generator. With
// --answer it also writes the answer that the puzzle was made from, which
// the checker accepts. The same arguments give the same bytes everywhere.
// With --from the answer is one that a setter drew, and the puzzle is its
// own. A bad argument, or a drawing that is none, is one line on standard
// error and exit status 2, before anything is written.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "setter.h"

constexpr int NOT_WRITTEN = 1;

static const char PROGRAM[] = "gridcheck-generator";
static const char SEEDED_ARGUMENTS[] = "ROWS COLS --seed N [--density P] [--family NAME] [--unique] [--answer FILE]";
static const char DRAWN_ARGUMENTS[] = "--from FILE [--unique] [--answer FILE]";
static const char DEFAULT_DENSITY[] = "0.5";

void end_run(verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED)
		exit(EXIT_SUCCESS);
	write_verdict_line(stderr, verdict, message);
	exit(verdict == VERDICT_USAGE ? setter::BAD_CALL : NOT_WRITTEN);
}

// --- The arguments -------------------------------------------------------------

enum option_id {
	OPTION_SEED,
	OPTION_DENSITY,
	OPTION_FAMILY,
	OPTION_FROM,
	OPTION_UNIQUE,
	OPTION_ANSWER,
	OPTION_HELP,
	OPTION_VERSION,
	OPTION_COUNT
};

static const setter::option_form OPTIONS[OPTION_COUNT] = {
	{"--seed", "N", "the seed, a whole number from 0 to 2^64 - 1"},
	{"--density", "P", "the share of cells marked, a decimal from 0 to 1 (0.5)"},
	{"--family", "NAME", "how the marks are laid out (random): a family below"},
	{"--from", "FILE", "the marks drawn in FILE: rows of X and '.', or a PBM image"},
	{"--unique", nullptr, "only a puzzle with exactly one answer"},
	{"--answer", "FILE", "also write the answer to FILE"},
	{"--help", nullptr, "show this help and exit"},
	{"--version", nullptr, "show the version and exit"},
};
// The options that lay marks out from the seed, which a drawing has no use for.
static const option_id SEEDED_OPTIONS[] = {OPTION_SEED, OPTION_DENSITY, OPTION_FAMILY};

// What the command line said: each option's value, or null where it was not
// given ("" for one that takes none), and the sides.
static const char *option_values[OPTION_COUNT];
static const char *sides[2];
static int sides_given;

static bool given(option_id id)
{
	return option_values[id] != nullptr;
}

// An argument that starts with a dash is an option, but for a number, which
// is a side that is out of range.
static bool is_option(const char *arg)
{
	return arg[0] == '-' && !is_decimal_digit(arg[1]);
}

// --help: the usage, every option, and the families, from the tables that
// the command line is read by.
constexpr size_t HELP_MAX = 4096;
constexpr int HELP_COLUMN = 16;
static char help_text[HELP_MAX];

__attribute__((format(printf, 1, 2))) static void add_help(const char *format, ...)
{
	const size_t len = strlen(help_text);
	va_list args;
	va_start(args, format);
	vsnprintf(help_text + len, sizeof help_text - len, format, args);
	va_end(args);
}

static const char *help()
{
	add_help("Usage: %s %s\n", PROGRAM, SEEDED_ARGUMENTS);
	add_help("   or: %s %s\n", PROGRAM, DRAWN_ARGUMENTS);
	add_help("Writes a test puzzle on standard output: one of ROWS x COLS cells, each side\n"
	         "from 1 to %d, made of marks that the seed lays out, or the puzzle of the\n"
	         "answer drawn in FILE.\n\n",
	         GRID_MAX);
	for (const setter::option_form &option : OPTIONS) {
		char shown[HELP_COLUMN];
		snprintf(shown, sizeof shown, "%s %s", option.name, option.value != nullptr ? option.value : "");
		add_help("  %-*s%s\n", HELP_COLUMN, shown, option.help);
	}
	add_help("\nThe families: %s.\n", setter::family_names());
	return help_text;
}

static void read_arguments(int argc, char **argv)
{
	for (int at = 1; at < argc; ++at) {
		if (is_option(argv[at])) {
			at = setter::take_option(OPTIONS, OPTION_COUNT, option_values, argc, argv, at);
			continue;
		}
		if (sides_given == 2)
			fail("Unexpected argument '%s': the sides are given already", argv[at]);
		sides[sides_given++] = argv[at];
	}
	if (given(OPTION_HELP))
		setter::show_help(help());
	if (given(OPTION_VERSION))
		setter::show_version(PROGRAM);
	if (sides_given < 2 && !given(OPTION_FROM))
		fail("Usage: %s %s, or %s %s", PROGRAM, SEEDED_ARGUMENTS, PROGRAM, DRAWN_ARGUMENTS);
}

// --- The values ------------------------------------------------------------------

static bool all_digits(const char *text)
{
	if (*text == '\0')
		return false;
	for (; *text != '\0'; ++text)
		if (!is_decimal_digit(*text))
			return false;
	return true;
}

// A side is written as the puzzle's header has it: decimal digits alone, the
// first of them not a zero.
static int side_value(const char *text, const char *what)
{
	int value = 0;
	if (all_digits(text))
		for (const char *at = text; *at != '\0' && value <= GRID_MAX; ++at)
			value = value * 10 + (*at - '0');
	if (value < 1 || value > GRID_MAX)
		fail("%s must be a whole number from 1 to %d, not '%s'", what, GRID_MAX, text);
	if (text[0] == '0')
		fail("%s must be written without a leading zero, not '%s'", what, text);
	return value;
}

static uint64_t seed_value(const char *text)
{
	if (text == nullptr)
		fail("No seed: give one as --seed N");
	uint64_t value = 0;
	bool fits = all_digits(text);
	for (const char *at = text; fits && *at != '\0'; ++at) {
		const uint64_t digit = static_cast<uint64_t>(*at - '0');
		fits = value <= (UINT64_MAX - digit) / 10;
		value = value * 10 + digit;
	}
	if (!fits)
		fail("The seed must be a whole number from 0 to 2^64 - 1, not '%s'", text);
	return value;
}

// A decimal from 0 to 1 read exactly, as parts of DENSITY_SCALE: digits, or
// digits and a point and at most DENSITY_DIGITS digits, either side of the
// point holding one at least.
static bool read_density(const char *text, uint32_t *parts)
{
	uint32_t whole = 0;
	const char *at = text;
	for (; is_decimal_digit(*at); ++at) {
		whole = whole * 10 + static_cast<uint32_t>(*at - '0');
		if (whole > 1)
			return false;
	}
	bool any_digit = at != text;
	uint32_t fraction = 0;
	uint32_t scale = setter::DENSITY_SCALE;
	if (*at == '.')
		for (++at; is_decimal_digit(*at); ++at) {
			if (scale == 1)
				return false;
			scale /= 10;
			fraction += scale * static_cast<uint32_t>(*at - '0');
			any_digit = true;
		}
	*parts = whole * setter::DENSITY_SCALE + fraction;
	return any_digit && *at == '\0' && *parts <= setter::DENSITY_SCALE;
}

static uint32_t density_value(const char *text)
{
	uint32_t parts = 0;
	if (!read_density(text, &parts))
		fail("The density must be a decimal from 0 to 1 with at most %d digits after its point, not '%s'",
		     setter::DENSITY_DIGITS, text);
	return parts;
}

static setter::mark_family family_value(const char *text)
{
	setter::mark_family family = setter::FAMILY_RANDOM;
	if (text != nullptr && !setter::family_named(text, &family))
		fail("Unknown family '%s': the families are %s", text, setter::family_names());
	return family;
}

static setter::puzzle_request read_request()
{
	setter::puzzle_request request;
	request.rows = side_value(sides[0], "ROWS");
	request.cols = side_value(sides[1], "COLS");
	request.seed = seed_value(option_values[OPTION_SEED]);
	const char *density = option_values[OPTION_DENSITY];
	request.density = density_value(density != nullptr ? density : DEFAULT_DENSITY);
	request.family = family_value(option_values[OPTION_FAMILY]);
	request.unique = given(OPTION_UNIQUE);
	const char *family = setter::family_name(request.family);
	if (request.unique && request.family == setter::FAMILY_AMBIGUOUS)
		fail("The family %s makes puzzles of many answers, which --unique refuses", family);
	if (!setter::family_fits_shape(request.family, request.rows, request.cols))
		fail("The family %s needs ROWS or COLS that leaves 2 when divided by 3, such as 2, 5 or 599: every "
		     "puzzle of %d x %d has one answer at most",
		     family, request.rows, request.cols);
	return request;
}

// A drawing sets the size and the marks: nothing on the command line may
// seem to choose either.
static const char *drawing_path()
{
	const char *path = option_values[OPTION_FROM];
	if (sides_given > 0)
		fail("Unexpected argument '%s': --from takes the size from the drawing", sides[0]);
	for (option_id id : SEEDED_OPTIONS)
		if (given(id))
			fail("The option %s has no use with --from, whose drawing is the answer", OPTIONS[id].name);
	if (path[0] == '\0')
		fail("The option --from needs a file name");
	return path;
}

// --- The answer's place ----------------------------------------------------------

static const char *answer_path()
{
	const char *path = option_values[OPTION_ANSWER];
	if (path == nullptr)
		return nullptr;
	if (path[0] == '\0')
		fail("The option --answer needs a file name");
	// The answer is put in place of the file, so that the puzzle would be
	// written to a file that no name leads to any more, or after the answer.
	if (setter::names_standard_output(path))
		fail("The answer file %s is standard output, where the puzzle goes: give the answer a file of its own", path);
	return path;
}

// --- The puzzle --------------------------------------------------------------------

// The drawing is an answer: --unique can only find whether it is the only one.
static void make_drawn_puzzle(const char *path)
{
	setter::read_drawing(path);
	setter::count_digits();
	set_fault_class(VERDICT_PUZZLE_FAULT);
	if (!given(OPTION_UNIQUE))
		return;
	const setter::answer_count answers = setter::solve_puzzle().answers;
	if (answers == setter::MANY_ANSWERS)
		fail("The drawing %s has more than one answer, which --unique refuses: other marks, which can differ from "
		     "its own only along a side that leaves 2 when divided by 3, fit its digits too",
		     path);
	if (answers == setter::NO_ANSWER)
		fail("The solver finds no answer to the digits of the drawing %s, though its own marks are one", path);
}

// --- The files ---------------------------------------------------------------------

// An answer file that the puzzle could not follow is taken away again, but
// only where this run made it: whatever was at its name before is the
// caller's, and so is whatever is not a plain file, a device such as
// /dev/full or a pipe, which removing would take from the whole system.
static bool answer_made_here;

static bool something_is_at(const char *path)
{
	struct stat place;
#if defined(_WIN32)
	return stat(path, &place) == 0;
#else
	return lstat(path, &place) == 0;
#endif
}

static void take_answer_away(const char *path)
{
	if (answer_made_here)
		remove(path);
}

static void write_answer_file(const char *path)
{
	answer_made_here = !something_is_at(path);
	const int error = write_named_file(path, setter::write_answer_file, nullptr);
	if (error != 0)
		fail("Can't write the answer file %s: %s", path, strerror(error));
}

static void write_puzzle_out(const char *answer)
{
	// A reader of the puzzle that has gone away must not kill the generator
	// before it can take the answer file away and say so.
	keep_broken_pipes_from_killing();
	// The puzzle goes out as bytes, so that a line ends in a line feed alone
	// on every platform, as the strict validator asks.
	use_bytes_as_they_are(stdout);
	if (setter::write_puzzle(stdout) && fflush(stdout) == 0 && !ferror(stdout))
		return;
	const int error = errno;
	if (answer != nullptr)
		take_answer_away(answer);
	fail("Can't write the puzzle on standard output: %s", strerror(error));
}

int main(int argc, char **argv)
{
	set_fault_class(VERDICT_USAGE);
	read_arguments(argc, argv);
	const bool drawn = given(OPTION_FROM);
	const char *drawing = drawn ? drawing_path() : nullptr;
	const setter::puzzle_request request = drawn ? setter::puzzle_request{} : read_request();
	const char *answer = answer_path();
	if (drawn) {
		make_drawn_puzzle(drawing);
	} else {
		set_fault_class(VERDICT_PUZZLE_FAULT);
		setter::make_puzzle(request);
	}
	if (answer != nullptr)
		write_answer_file(answer);
	write_puzzle_out(answer);
	accept_run("");
}
