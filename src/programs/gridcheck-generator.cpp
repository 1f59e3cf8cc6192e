// The setter's generator of test data, called as testlib's generators are:
//
//   gridcheck-generator ROWS COLS --seed N [--density P] [--family NAME] [--unique] [--answer FILE]
//
// Everything it is told comes from its arguments, and the puzzle goes to
// standard output, with nothing else there, so that Polygon, TPS's gen and
// BAPCtools' generators.yaml can call it as they call any generator. With
// --answer it also writes the answer that the puzzle was made from, which
// the checker accepts. The same arguments give the same bytes everywhere.
// A bad argument is one line on standard error and exit status 2, before
// anything is written.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "setter.h"

constexpr int BAD_CALL = 2;
constexpr int NOT_WRITTEN = 1;

static const char USAGE[] =
    "Usage: gridcheck-generator ROWS COLS --seed N [--density P] [--family NAME] [--unique] [--answer FILE]";
static const char DEFAULT_DENSITY[] = "0.5";

void end_run(verdict_class verdict, const char *message)
{
	if (verdict == VERDICT_ACCEPTED)
		exit(EXIT_SUCCESS);
	write_verdict_line(stderr, verdict, message);
	exit(verdict == VERDICT_USAGE ? BAD_CALL : NOT_WRITTEN);
}

// --- The arguments -------------------------------------------------------------

enum option_id { OPTION_SEED, OPTION_DENSITY, OPTION_FAMILY, OPTION_UNIQUE, OPTION_ANSWER, OPTION_COUNT };

struct option_spec {
	const char *name;
	bool takes_value;
};

static const option_spec OPTIONS[OPTION_COUNT] = {
	{"--seed", true}, {"--density", true}, {"--family", true}, {"--unique", false}, {"--answer", true},
};

// What the command line said: each option's value, or null where it was not
// given ("" for one that takes none), and the sides.
static const char *option_values[OPTION_COUNT];
static const char *sides[2];
static int sides_given;

// An argument that starts with a dash is an option, but for a number, which
// is a side that is out of range.
static bool is_option(const char *arg)
{
	return arg[0] == '-' && !is_decimal_digit(arg[1]);
}

static int option_id_of(const char *arg, size_t name_len)
{
	for (int id = 0; id < OPTION_COUNT; ++id)
		if (strlen(OPTIONS[id].name) == name_len && strncmp(arg, OPTIONS[id].name, name_len) == 0)
			return id;
	fail("Unknown option '%s'", arg);
}

// Takes the option at argv[at], as "--name value" or "--name=value", and
// returns the place of the last argument it took.
static int take_option(int argc, char **argv, int at)
{
	const char *arg = argv[at];
	const char *equals = strchr(arg, '=');
	const size_t name_len = equals != nullptr ? static_cast<size_t>(equals - arg) : strlen(arg);
	const int id = option_id_of(arg, name_len);
	const option_spec &option = OPTIONS[id];
	if (option_values[id] != nullptr)
		fail("The option %s is given twice", option.name);
	if (!option.takes_value) {
		if (equals != nullptr)
			fail("The option %s takes no value", option.name);
		option_values[id] = "";
		return at;
	}
	if (equals != nullptr) {
		option_values[id] = equals + 1;
		return at;
	}
	if (at + 1 >= argc)
		fail("The option %s needs a value", option.name);
	option_values[id] = argv[at + 1];
	return at + 1;
}

static void read_arguments(int argc, char **argv)
{
	for (int at = 1; at < argc; ++at) {
		if (is_option(argv[at])) {
			at = take_option(argc, argv, at);
			continue;
		}
		if (sides_given == 2)
			fail("Unexpected argument '%s': the sides are given already", argv[at]);
		sides[sides_given++] = argv[at];
	}
	if (sides_given < 2)
		fail("%s", USAGE);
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

static int side_value(const char *text, const char *what)
{
	int value = 0;
	if (all_digits(text))
		for (const char *at = text; *at != '\0' && value <= GRID_MAX; ++at)
			value = value * 10 + (*at - '0');
	if (value < 1 || value > GRID_MAX)
		fail("%s must be a whole number from 1 to %d, not '%s'", what, GRID_MAX, text);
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
	request.unique = option_values[OPTION_UNIQUE] != nullptr;
	const char *family = setter::family_name(request.family);
	if (request.unique && request.family == setter::FAMILY_AMBIGUOUS)
		fail("The family %s makes puzzles of many answers, which --unique refuses", family);
	if (!setter::family_fits_shape(request.family, request.rows, request.cols))
		fail("The family %s needs ROWS or COLS that leaves 2 when divided by 3, such as 2, 5 or 599: every "
		     "puzzle of %d x %d has one answer at most",
		     family, request.rows, request.cols);
	if (option_values[OPTION_ANSWER] != nullptr && option_values[OPTION_ANSWER][0] == '\0')
		fail("The option --answer needs a file name");
	return request;
}

// --- The files ---------------------------------------------------------------------

// An answer file that could not be written in full is taken away again, but
// only where this run made it: a file that was there before is the caller's,
// and so is whatever is not a plain file, a device such as /dev/full or a
// pipe, which removing would take from the whole system.
static bool answer_made_here;

static void take_answer_away(const char *path)
{
	if (answer_made_here)
		remove(path);
}

static void write_answer_file(const char *path)
{
	struct stat before;
	answer_made_here = stat(path, &before) != 0;
	FILE *stream = fopen(path, "wb");
	if (stream == nullptr)
		fail("Can't write the answer file %s: %s", path, strerror(errno));
	const bool written = setter::write_answer(stream);
	const int error = errno;
	if (fclose(stream) != 0 || !written) {
		take_answer_away(path);
		fail("Can't write the answer file %s: %s", path, strerror(written ? errno : error));
	}
}

static void write_puzzle_out(const char *answer_path)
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
	if (answer_path != nullptr)
		take_answer_away(answer_path);
	fail("Can't write the puzzle on standard output: %s", strerror(error));
}

int main(int argc, char **argv)
{
	set_fault_class(VERDICT_USAGE);
	read_arguments(argc, argv);
	const setter::puzzle_request request = read_request();
	set_fault_class(VERDICT_PUZZLE_FAULT);
	setter::make_puzzle(request);
	const char *answer_path = option_values[OPTION_ANSWER];
	if (answer_path != nullptr)
		write_answer_file(answer_path);
	write_puzzle_out(answer_path);
	accept_run("");
}
