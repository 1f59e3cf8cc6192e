// Times a list of commands in rounds: each round runs every command once, so
// that each command's time can be set against the first command's time of the
// same round. The machine's speed drifts over seconds; within one round it
// hardly moves, so the median of those per-round ratios stays steady where the
// ratio of two separately taken medians does not.
//
//   rounds [-r ROUNDS] [-w WARMUP] [-s SEED] [-g GROUP] [-f OFFSET]... [-i FILE] [-e STATUS]
//          [--shuffle] COMMAND [ARG...] [-- COMMAND [ARG...]]...
//
// Commands are separated by a lone "--" and run without a shell, with standard
// input and output on /dev/null; with -i, standard input is FILE, read from
// its start by every run, as a judge hands a program the team's output. A
// run must exit with status 0, or with -e, with STATUS, which is how some
// judges' programs say that they accept. --shuffle runs each round in a
// fresh random order (seeded, so reproducible), so that no command always
// follows another.
// For each command, in the order given, one line on standard output:
//
//   MEDIAN_MS <tab> RATIO <tab> RATIO_Q1 <tab> RATIO_Q3
//
// where RATIO is the median over the rounds of the command's time divided by
// its reference's time in the same round, and RATIO_Q1 and RATIO_Q3 its
// quartiles. The reference is the first command, or with -g, the first of each
// group of GROUP consecutive commands: a series of workloads can then share its
// rounds, each workload's commands set against its own reference. Each -f
// adds three columns to every line, the same ratio and quartiles against
// another reference: the command OFFSET places after the first of its group.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr int MAX_COMMANDS = 128;
constexpr int MAX_WORDS = 16;
constexpr int MAX_ROUNDS = 10000;
constexpr int DEFAULT_ROUNDS = 100;
constexpr int DEFAULT_WARMUP = 3;
constexpr unsigned DEFAULT_SEED = 1;
constexpr double MS_PER_S = 1e3;
constexpr double MS_PER_NS = 1e-6;
constexpr int EXEC_FAILED = 127;
constexpr int MAX_STATUS = 255;

static const char SEPARATOR[] = "--";

// Each command's words, NULL-terminated for execvp.
static char *words[MAX_COMMANDS][MAX_WORDS + 1];
static int command_count;
static int group_size;
// Where the further references stand in each group, after its first.
constexpr int MAX_FURTHER = 4;
static int further_offsets[MAX_FURTHER];
static int further_count;

static double times_ms[MAX_COMMANDS][MAX_ROUNDS];
static double ratios[MAX_COMMANDS][MAX_ROUNDS];
static double further_ratios[MAX_FURTHER][MAX_COMMANDS][MAX_ROUNDS];
static int order[MAX_COMMANDS];
static double scratch[MAX_ROUNDS];

static int dev_null;
// Every run's standard input, and the status that a run must end with.
static int input_fd = -1;
static int expected_status;

[[noreturn]] static void usage()
{
	fprintf(stderr, "usage: rounds [-r ROUNDS] [-w WARMUP] [-s SEED] [-g GROUP] [-f OFFSET]... [-i FILE]"
	                " [-e STATUS] [--shuffle] COMMAND [ARG...] [-- COMMAND [ARG...]]...\n");
	exit(2);
}

[[noreturn]] static void die(const char *what, const char *detail)
{
	fprintf(stderr, "rounds: %s: %s\n", what, detail);
	exit(1);
}

static int parse_count(const char *text, int low, int high)
{
	char *end;
	long value = strtol(text, &end, 10);
	if (*text == '\0' || *end != '\0' || value < low || value > high)
		usage();
	return static_cast<int>(value);
}

// A file that every run reads from its start.
static int open_input(const char *path)
{
	int fd = open(path, O_RDONLY);
	if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0)
		die(path, strerror(errno));
	return fd;
}

// Splits argv[first..argc) into commands at each lone separator.
static void parse_commands(int argc, char **argv, int first)
{
	int word = 0;
	command_count = 1;
	for (int i = first; i < argc; ++i) {
		if (strcmp(argv[i], SEPARATOR) == 0) {
			if (word == 0 || command_count == MAX_COMMANDS)
				usage();
			words[command_count - 1][word] = nullptr;
			++command_count;
			word = 0;
			continue;
		}
		if (word == MAX_WORDS)
			usage();
		words[command_count - 1][word++] = argv[i];
	}
	if (word == 0)
		usage();
	words[command_count - 1][word] = nullptr;
}

static double now_ms()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return static_cast<double>(ts.tv_sec) * MS_PER_S + static_cast<double>(ts.tv_nsec) * MS_PER_NS;
}

// The wall time of one run, from just before the fork to just after the child is reaped.
static double run_once(int command)
{
	double start = now_ms();
	pid_t pid = fork();
	if (pid < 0)
		die("fork", strerror(errno));
	if (pid == 0) {
		// The runs share the file's offset, and each takes it from the start.
		if (input_fd >= 0 && lseek(input_fd, 0, SEEK_SET) != 0)
			_exit(EXEC_FAILED);
		dup2(input_fd >= 0 ? input_fd : dev_null, STDIN_FILENO);
		dup2(dev_null, STDOUT_FILENO);
		execvp(words[command][0], words[command]);
		_exit(EXEC_FAILED);
	}
	int status;
	while (waitpid(pid, &status, 0) < 0)
		if (errno != EINTR)
			die("waitpid", strerror(errno));
	double elapsed = now_ms() - start;
	// A command that fails would be timed doing something else than what it is meant to.
	if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_status)
		die(words[command][0], "did not exit with the status of a run that does its work");
	return elapsed;
}

static void run_round(int round, bool shuffle, std::mt19937 &rng, bool keep)
{
	if (shuffle)
		std::shuffle(order, order + command_count, rng);
	double round_ms[MAX_COMMANDS];
	for (int i = 0; i < command_count; ++i)
		round_ms[order[i]] = run_once(order[i]);
	if (!keep)
		return;
	for (int c = 0; c < command_count; ++c) {
		times_ms[c][round] = round_ms[c];
		const int first = c - c % group_size;
		ratios[c][round] = round_ms[c] / round_ms[first];
		for (int f = 0; f < further_count; ++f)
			further_ratios[f][c][round] = round_ms[c] / round_ms[first + further_offsets[f]];
	}
}

// The value below which the given fraction of the samples lies, interpolated
// between the two nearest samples.
static double quantile(const double *samples, int count, double fraction)
{
	std::copy(samples, samples + count, scratch);
	std::sort(scratch, scratch + count);
	double pos = fraction * (count - 1);
	int below = static_cast<int>(pos);
	int above = std::min(below + 1, count - 1);
	return scratch[below] + (pos - below) * (scratch[above] - scratch[below]);
}

static void report(int rounds)
{
	constexpr double MEDIAN = 0.5;
	constexpr double Q1 = 0.25;
	constexpr double Q3 = 0.75;
	for (int c = 0; c < command_count; ++c) {
		printf("%.4f\t%.4f\t%.4f\t%.4f", quantile(times_ms[c], rounds, MEDIAN),
		       quantile(ratios[c], rounds, MEDIAN), quantile(ratios[c], rounds, Q1),
		       quantile(ratios[c], rounds, Q3));
		for (int f = 0; f < further_count; ++f)
			printf("\t%.4f\t%.4f\t%.4f", quantile(further_ratios[f][c], rounds, MEDIAN),
			       quantile(further_ratios[f][c], rounds, Q1), quantile(further_ratios[f][c], rounds, Q3));
		putchar('\n');
	}
}

int main(int argc, char **argv)
{
	int rounds = DEFAULT_ROUNDS;
	int warmup = DEFAULT_WARMUP;
	unsigned seed = DEFAULT_SEED;
	bool shuffle = false;
	int i = 1;
	for (; i < argc && argv[i][0] == '-'; ++i) {
		if (strcmp(argv[i], "--shuffle") == 0)
			shuffle = true;
		else if (i + 1 >= argc)
			usage();
		else if (strcmp(argv[i], "-r") == 0)
			rounds = parse_count(argv[++i], 1, MAX_ROUNDS);
		else if (strcmp(argv[i], "-w") == 0)
			warmup = parse_count(argv[++i], 0, MAX_ROUNDS);
		else if (strcmp(argv[i], "-g") == 0)
			group_size = parse_count(argv[++i], 1, MAX_COMMANDS);
		else if (strcmp(argv[i], "-f") == 0 && further_count < MAX_FURTHER)
			further_offsets[further_count++] = parse_count(argv[++i], 1, MAX_COMMANDS - 1);
		else if (strcmp(argv[i], "-s") == 0)
			seed = static_cast<unsigned>(parse_count(argv[++i], 0, RAND_MAX));
		else if (strcmp(argv[i], "-e") == 0)
			expected_status = parse_count(argv[++i], 0, MAX_STATUS);
		else if (strcmp(argv[i], "-i") == 0 && input_fd < 0)
			input_fd = open_input(argv[++i]);
		else
			usage();
	}
	parse_commands(argc, argv, i);
	if (group_size == 0)
		group_size = command_count;
	else if (command_count % group_size != 0)
		usage();
	for (int f = 0; f < further_count; ++f)
		if (further_offsets[f] >= group_size)
			usage();

	dev_null = open("/dev/null", O_RDWR);
	if (dev_null < 0)
		die("/dev/null", strerror(errno));
	for (int c = 0; c < command_count; ++c)
		order[c] = c;
	std::mt19937 rng(seed);
	for (int r = 0; r < warmup; ++r)
		run_round(r, shuffle, rng, false);
	for (int r = 0; r < rounds; ++r)
		run_round(r, shuffle, rng, true);
	report(rounds);
	return 0;
}
