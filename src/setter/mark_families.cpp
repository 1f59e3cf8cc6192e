// Test puzzles for the setter: the marks of an answer laid out by a family
// of patterns from a seed, and the digits that they count to, so that the
// answer is known. The same request makes the same puzzle on every platform
// and with every compiler: the random numbers come from a generator written
// here, every choice is drawn from them in integer arithmetic alone, and the
// choices are drawn in a fixed order.
#include <cstring>

#include "setter.h"

namespace setter {

static const char *const FAMILY_NAMES[] = {
	"random", "blank", "marked", "row-stripes", "column-stripes", "checkerboard", "clusters", "ambiguous",
};
static_assert(sizeof FAMILY_NAMES / sizeof FAMILY_NAMES[0] == FAMILY_COUNT, "every family has its name");

// --- The random numbers ------------------------------------------------------

// xoshiro256** by Blackman and Vigna, its state filled from the seed by
// splitmix64, as its authors advise: any seed, 0 included, gives a state
// that is not all zero.
constexpr uint64_t SPLITMIX_STEP = 0x9e3779b97f4a7c15;
constexpr uint64_t SPLITMIX_FIRST_MULTIPLIER = 0xbf58476d1ce4e5b9;
constexpr uint64_t SPLITMIX_SECOND_MULTIPLIER = 0x94d049bb133111eb;
constexpr int STATE_WORDS = 4;

static uint64_t random_state[STATE_WORDS];

static uint64_t splitmix64(uint64_t *x)
{
	uint64_t z = (*x += SPLITMIX_STEP);
	z = (z ^ (z >> 30)) * SPLITMIX_FIRST_MULTIPLIER;
	z = (z ^ (z >> 27)) * SPLITMIX_SECOND_MULTIPLIER;
	return z ^ (z >> 31);
}

static uint64_t rotate_left(uint64_t x, int k)
{
	return (x << k) | (x >> (64 - k));
}

static void seed_random(uint64_t seed)
{
	for (int i = 0; i < STATE_WORDS; ++i)
		random_state[i] = splitmix64(&seed);
}

static uint64_t next_random()
{
	uint64_t *s = random_state;
	const uint64_t result = rotate_left(s[1] * 5, 7) * 9;
	const uint64_t t = s[1] << 17;
	s[2] ^= s[0];
	s[3] ^= s[1];
	s[1] ^= s[2];
	s[0] ^= s[3];
	s[2] ^= t;
	s[3] = rotate_left(s[3], 45);
	return result;
}

// A number from 0 to n - 1, each as likely as the next: the 2^64 mod n
// lowest values, which would make the small remainders likelier, are drawn
// again.
static uint64_t random_below(uint64_t n)
{
	const uint64_t excess = (0 - n) % n;
	uint64_t x = next_random();
	while (x < excess)
		x = next_random();
	return x % n;
}

static int random_int_below(int n)
{
	return static_cast<int>(random_below(static_cast<uint64_t>(n)));
}

static bool random_chance(uint32_t parts)
{
	return random_below(DENSITY_SCALE) < parts;
}

// --- The families --------------------------------------------------------------

// Stripes and squares are 1 to this many cells wide, as the seed chooses.
constexpr int BAND_WIDTH_MAX = 3;
// A blot's radius is at most the grid's shorter side over this, and at least 1.
constexpr int BLOT_RADIUS_DIVISOR = 8;
// Blots are laid until their share is marked, or this many are laid: a dense
// share on a large grid is reached well before, whatever the seed.
constexpr int BLOTS_MAX = 1 << 16;
static int32_t mark_of(bool marked)
{
	return marked ? MARKED : UNMARKED;
}

static void fill_marks(bool marked)
{
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			mark_grid[r][c] = mark_of(marked);
}

static void lay_random(uint32_t density)
{
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			mark_grid[r][c] = mark_of(random_chance(density));
}

// Whether place k lies in a marked band, the bands width cells wide and
// moved on by phase.
static bool in_marked_band(int k, int width, int phase)
{
	return (k + phase) / width % 2 == 0;
}

static void lay_stripes(bool of_rows)
{
	const int width = 1 + random_int_below(BAND_WIDTH_MAX);
	const int phase = random_int_below(2 * width);
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			mark_grid[r][c] = mark_of(in_marked_band(of_rows ? r : c, width, phase));
}

static void lay_checkerboard()
{
	const int width = 1 + random_int_below(BAND_WIDTH_MAX);
	const int row_phase = random_int_below(2 * width);
	const int col_phase = random_int_below(2 * width);
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			mark_grid[r][c] = mark_of(in_marked_band(r, width, row_phase) == in_marked_band(c, width, col_phase));
}

// Marks the cells of a round blot, and says how many of them were blank.
static int64_t lay_blot(int row, int col, int radius)
{
	int64_t newly_marked = 0;
	for (int r = row - radius; r <= row + radius; ++r)
		for (int c = col - radius; c <= col + radius; ++c) {
			const int dr = r - row;
			const int dc = c - col;
			if (r < 0 || r >= row_count || c < 0 || c >= col_count || dr * dr + dc * dc > radius * radius)
				continue;
			newly_marked += mark_grid[r][c] == UNMARKED;
			mark_grid[r][c] = MARKED;
		}
	return newly_marked;
}

static void lay_clusters(uint32_t density)
{
	fill_marks(false);
	const int64_t cells = int64_t{row_count} * col_count;
	const int64_t wanted = cells * density / DENSITY_SCALE;
	const int shorter = row_count < col_count ? row_count : col_count;
	const int radius_max = shorter / BLOT_RADIUS_DIVISOR > 1 ? shorter / BLOT_RADIUS_DIVISOR : 1;
	int64_t marked = 0;
	for (int blot = 0; blot < BLOTS_MAX && marked < wanted; ++blot) {
		const int row = random_int_below(row_count);
		const int col = random_int_below(col_count);
		const int radius = 1 + random_int_below(radius_max);
		marked += lay_blot(row, col, radius);
	}
}

// A line along a singular side can flip: where the side's null vector u is
// 1 the line is blank and where it is -1 marked, so that adding u to it
// gives marks again, whose blocks count the same. Each such line doubles
// the puzzle's answers.
static void make_line_flippable(bool is_column, int line)
{
	const int length = is_column ? row_count : col_count;
	for (int k = 0; k < length; ++k) {
		if (null_entry(k) == 0)
			continue;
		int32_t &cell = is_column ? mark_grid[k][line] : mark_grid[line][k];
		cell = mark_of(null_entry(k) < 0);
	}
}

// Random marks, then about one in FLIP_ODDS of the lines along a singular
// side made to flip, one of them at least: the columns where the rows are
// singular, and else the rows. The rest keep the random look.
constexpr uint64_t FLIP_ODDS = 4;

static void lay_ambiguous(uint32_t density)
{
	lay_random(density);
	const bool flip_columns = side_is_singular(row_count);
	const int lines = flip_columns ? col_count : row_count;
	bool flipped = false;
	for (int line = 0; line < lines; ++line)
		if (random_below(FLIP_ODDS) == 0) {
			make_line_flippable(flip_columns, line);
			flipped = true;
		}
	if (!flipped)
		make_line_flippable(flip_columns, random_int_below(lines));
}

static void lay_marks(const puzzle_request &request)
{
	seed_random(request.seed);
	switch (request.family) {
	case FAMILY_RANDOM:
		lay_random(request.density);
		return;
	case FAMILY_BLANK:
	case FAMILY_MARKED:
		fill_marks(request.family == FAMILY_MARKED);
		return;
	case FAMILY_ROW_STRIPES:
	case FAMILY_COLUMN_STRIPES:
		lay_stripes(request.family == FAMILY_ROW_STRIPES);
		return;
	case FAMILY_CHECKERBOARD:
		lay_checkerboard();
		return;
	case FAMILY_CLUSTERS:
		lay_clusters(request.density);
		return;
	case FAMILY_AMBIGUOUS:
		lay_ambiguous(request.density);
		return;
	case FAMILY_COUNT:
		break;
	}
	fail("No family of marks numbered %d", static_cast<int>(request.family));
}

void count_digits()
{
	prepare_rows(count_grid, row_count);
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			count_grid[r][c] = mark_count_digit(r, c);
}

// --- One answer ----------------------------------------------------------------

// The answers of a puzzle differ by u p^T + q u^T, the first term only where
// the rows are singular and the second only where the columns are (see
// solver.cpp). Row 1 made equal to row 0 rules the first out: a column's
// cells in rows 0 and 1 would move by p_c and -p_c from one value, and both
// stay 0 or 1 only for p_c = 0. Column 1 made equal to column 0 rules the
// second out in the same way.
//
// Where both sides are singular the two terms can make up for each other.
// With the rows equal, the two cells of column c move by amounts that differ
// by 2 p_c + (q_0 - q_1) u_c, which is at most 1 in size; with the columns
// equal, so is 2 q_r + (p_0 - p_1) u_r for row r. From columns and rows 0
// and 1, p_0 - p_1 = q_1 - q_0 = d. Adding s u to p and taking it from q is
// the same change, and moves d by 2 s, so d may be taken as 0 or 1. At 0
// every p_c is 0, and then every q_r. At 1 the four corner cells, which now
// share one value, move by amounts in {0, 1} or all in {0, -1} that add up
// to 0, so all are 0, which asks p_1 = -p_0 and so an even d. Either way
// the marks are the only answer to their new digits.
static void mend_marks()
{
	if (side_is_singular(row_count))
		for (int c = 0; c < col_count; ++c)
			mark_grid[1][c] = mark_grid[0][c];
	if (side_is_singular(col_count))
		for (int r = 0; r < row_count; ++r)
			mark_grid[r][1] = mark_grid[r][0];
}

// The solver decides. Where it finds one answer, it has left that answer,
// the family's marks, in mark_grid; where it finds more, the marks are laid
// again and mended, and the solver asked once more.
static void settle_one_answer(const puzzle_request &request)
{
	if (solve_puzzle().answers == ONE_ANSWER)
		return;
	lay_marks(request);
	mend_marks();
	count_digits();
	if (solve_puzzle().answers != ONE_ANSWER)
		fail("The mended marks of this %d x %d puzzle still leave it more than one answer", row_count, col_count);
}

void make_puzzle(const puzzle_request &request)
{
	row_count = request.rows;
	col_count = request.cols;
	prepare_rows(mark_grid, row_count);
	lay_marks(request);
	count_digits();
	if (request.unique)
		settle_one_answer(request);
}

// --- Names -------------------------------------------------------------------------

bool family_named(const char *name, mark_family *family)
{
	for (int f = 0; f < FAMILY_COUNT; ++f)
		if (strcmp(name, FAMILY_NAMES[f]) == 0) {
			*family = static_cast<mark_family>(f);
			return true;
		}
	return false;
}

const char *family_name(mark_family family)
{
	return FAMILY_NAMES[family];
}

constexpr size_t NAME_LIST_MAX = 256;
static char name_list[NAME_LIST_MAX];

const char *family_names()
{
	name_list[0] = '\0';
	for (int f = 0; f < FAMILY_COUNT; ++f) {
		if (f > 0)
			strncat(name_list, ", ", sizeof name_list - strlen(name_list) - 1);
		strncat(name_list, FAMILY_NAMES[f], sizeof name_list - strlen(name_list) - 1);
	}
	return name_list;
}

bool family_fits_shape(mark_family family, int rows, int cols)
{
	return family != FAMILY_AMBIGUOUS || side_is_singular(rows) || side_is_singular(cols);
}

} // namespace setter
