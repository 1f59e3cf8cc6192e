// The solver: whether a puzzle has an answer at all, whether it has only one,
// and, for a puzzle without one, where it goes wrong when that has a place.
//
// A block sum is a sum over three rows of sums over three columns, so with
// T_n the n x n tridiagonal matrix of ones the digits D and the marks X
// satisfy D = T_R X T_C. T_n is singular exactly when n % 3 == 2, with its
// null space spanned by u = (1, -1, 0, 1, -1, 0, ...), and has determinant 1
// or -1 otherwise. A three-term recurrence down every column and then along
// every row gives an integer solution B whenever there is one at all. Every
// other integer solution is B + u p^T + q u^T, the first term only where T_R
// is singular and the second only where T_C is. Such a solution is fixed by
// its marks in row 0 and column 0, and each of its cells is B plus terms in
// one mark of row 0, one mark of column 0 and the corner. Once the corner is
// chosen, asking every cell to be 0 or 1 is a 2-SAT instance over the other
// marks of row 0 and column 0, whose clauses each join one mark of row 0 and
// one of column 0. The answers are the solutions of the two corners'
// instances, and an instance has only one solution when every variable is
// forced, which the closure of its implication graph tells.
//
// All storage is static and sized for the largest grid.
#include "gridcheck.h"

// The null vector of a singular T_n repeats with this period, and T_n is
// singular exactly when n leaves this remainder.
constexpr int SOLVER_PERIOD = 3;
constexpr int SOLVER_SINGULAR_REMAINDER = 2;
static const int32_t SOLVER_NULL_PATTERN[SOLVER_PERIOD] = {1, -1, 0};

// An index that stands for none: no row, no column, no literal.
constexpr int SOLVER_NONE = -1;
constexpr int32_t SOLVER_DIGIT_MAX = 9;

// How large the values of the recurrences can grow. The recurrence's response
// to one right-hand value is periodic in 1, -1, 0, so before its start value
// is set a value at step k is at most k m in size, m the largest right-hand
// value in size. The residual of the last equation is then at most
// (2n + 1) m, the start value as much, and every final value at most
// (3n + 1) m. The column pass has the digits on its right-hand side and the
// row pass the column pass's results, and a cell's value in the 2-SAT adds at
// most four such values and three marks, so 32 bits hold all of them.
constexpr int64_t SOLVER_LINE_GROWTH = 3 * int64_t{GRID_MAX} + 1;
constexpr int64_t SOLVER_WINDOW_BOUND = SOLVER_LINE_GROWTH * SOLVER_DIGIT_MAX;
constexpr int64_t SOLVER_BASE_BOUND = SOLVER_LINE_GROWTH * SOLVER_WINDOW_BOUND;
static_assert(4 * SOLVER_BASE_BOUND + 3 < INT32_MAX, "the recurrences could overflow int32_t");

// First the column pass's results, the marks summed over three columns; then,
// row by row, the integer solution B.
static grid_t solver_values;
// The start value of each column that meets its last equation.
static int32_t solver_column_start[GRID_MAX];
// One row of the column pass's results, while the row pass overwrites it.
static int32_t solver_line[GRID_MAX];

// The 2-SAT's variables are the marks of row 0 after the corner, when T_R is
// singular, and those of column 0 after the corner, when T_C is; a mark of a
// side that is not singular changes nothing and is left out. Each variable
// has two literals, 2 v for the mark's being 0 and 2 v + 1 for its being 1,
// numbered within its side; overall, row 0's literals come first.
constexpr int SOLVER_WORD_BITS = 64;
constexpr int SOLVER_SIDE_LITERALS = 2 * (GRID_MAX - 1);
constexpr int SOLVER_SIDE_WORDS = (SOLVER_SIDE_LITERALS + SOLVER_WORD_BITS - 1) / SOLVER_WORD_BITS;
constexpr int SOLVER_LITERAL_MAX = 2 * SOLVER_SIDE_LITERALS;
constexpr int SOLVER_REACH_WORDS = (SOLVER_LITERAL_MAX + SOLVER_WORD_BITS - 1) / SOLVER_WORD_BITS;
constexpr int32_t SOLVER_UNVISITED = -1;
// Where a literal's implications have not been looked at yet.
constexpr int32_t SOLVER_NEGATION_FIRST = -1;
static int solver_top_vars;
static int solver_left_vars;
static int solver_literal_total;
// How much a cell of row r moves with the free marks of row 0, and a cell of
// column c with those of column 0: the null vector where that side is
// singular, nothing where it is not.
static int32_t solver_row_weights[GRID_MAX];
static int32_t solver_col_weights[GRID_MAX];

// A clause joins one mark of row 0 and one of column 0, since each cell
// depends on at most one of each, so the implications are kept as bit rows:
// for each literal of row 0, the literals of column 0 it implies, and the
// other way round.
static uint64_t solver_top_implies[SOLVER_SIDE_LITERALS][SOLVER_SIDE_WORDS];
static uint64_t solver_left_implies[SOLVER_SIDE_LITERALS][SOLVER_SIDE_WORDS];
// For each mark of row 0 or column 0, the values that some cell depending on
// it alone rules out, bit value: such a literal implies its negation.
static uint8_t solver_top_barred[GRID_MAX];
static uint8_t solver_left_barred[GRID_MAX];

// Tarjan's algorithm, without recursion: the visit numbers, the depth-first
// path with each literal's next implication, and the stack of open components.
static int32_t solver_visit[SOLVER_LITERAL_MAX];
static int32_t solver_low[SOLVER_LITERAL_MAX];
static int32_t solver_cursor[SOLVER_LITERAL_MAX];
static int32_t solver_path[SOLVER_LITERAL_MAX];
static int32_t solver_open[SOLVER_LITERAL_MAX];
static bool solver_is_open[SOLVER_LITERAL_MAX];
static int solver_path_depth;
static int solver_open_size;
static int32_t solver_visits;
// Components are numbered as they close, every one after all those it
// reaches; the closed literals are listed component by component.
static int32_t solver_component[SOLVER_LITERAL_MAX];
static int32_t solver_closed[SOLVER_LITERAL_MAX];
static int solver_closed_count;
static int32_t solver_component_total;
// For each component, the components it reaches, itself included.
static uint64_t solver_reach[SOLVER_LITERAL_MAX][SOLVER_REACH_WORDS];

static bool solver_is_singular(int n)
{
	return n % SOLVER_PERIOD == SOLVER_SINGULAR_REMAINDER;
}

static int32_t solver_null_entry(int k)
{
	return SOLVER_NULL_PATTERN[k % SOLVER_PERIOD];
}

static int32_t solver_row_weight(int r)
{
	return solver_row_weights[r];
}

static int32_t solver_col_weight(int c)
{
	return solver_col_weights[c];
}

// The coefficient of the start value in a line's last equation: 1 or -1 when
// T_n is regular, so that it is its own inverse, and 0 when it is singular.
static int32_t solver_start_coefficient(int n)
{
	int32_t coefficient = solver_null_entry(n - 1);
	if (n >= 2)
		coefficient += solver_null_entry(n - 2);
	return coefficient;
}

static bool solver_is_mark_value(int32_t value)
{
	return value == 0 || value == 1;
}

static solve_result solver_place(answer_count answers, int row, int col)
{
	solve_result result;
	result.answers = answers;
	result.row = row;
	result.col = col;
	return result;
}

// The bounds on the recurrences hold for digits only, so anything else is
// turned away before they run.
static bool solver_find_non_digit(int *row, int *col)
{
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			if (!is_decimal_digit(count_grid[r][c])) {
				*row = r;
				*col = c;
				return true;
			}
	return false;
}

// A line's digits have a solution, as a puzzle of that one line, exactly when
// T_n is regular or their sum weighted by u is 0; the whole grid has an
// integer solution exactly when each of its columns and rows has one.
static int solver_first_broken_column()
{
	if (!solver_is_singular(row_count))
		return SOLVER_NONE;
	for (int c = 0; c < col_count; ++c) {
		int32_t sum = 0;
		for (int r = 0; r < row_count; ++r)
			sum += solver_null_entry(r) * (count_grid[r][c] - '0');
		if (sum != 0)
			return c;
	}
	return SOLVER_NONE;
}

static int solver_first_broken_row()
{
	if (!solver_is_singular(col_count))
		return SOLVER_NONE;
	for (int r = 0; r < row_count; ++r) {
		int32_t sum = 0;
		for (int c = 0; c < col_count; ++c)
			sum += solver_null_entry(c) * (count_grid[r][c] - '0');
		if (sum != 0)
			return r;
	}
	return SOLVER_NONE;
}

// Solves T_R W = D for every column at once, a row at a time. Each column
// starts at 0; when T_R is regular the start is then moved to meet the last
// equation, and when it is singular every column meets it already.
static void solver_column_pass()
{
	const int last = row_count - 1;
	const int width = col_count;
	for (int c = 0; c < width; ++c)
		solver_values[0][c] = 0;
	if (last >= 1)
		for (int c = 0; c < width; ++c)
			solver_values[1][c] = count_grid[0][c] - '0';
	for (int k = 1; k < last; ++k)
		for (int c = 0; c < width; ++c)
			solver_values[k + 1][c] =
			    count_grid[k][c] - '0' - solver_values[k][c] - solver_values[k - 1][c];
	const int32_t coefficient = solver_start_coefficient(row_count);
	if (coefficient == 0)
		return;
	for (int c = 0; c < width; ++c) {
		int32_t residual = count_grid[last][c] - '0' - solver_values[last][c];
		if (last >= 1)
			residual -= solver_values[last - 1][c];
		solver_column_start[c] = coefficient * residual;
	}
	for (int k = 0; k <= last; ++k) {
		const int32_t weight = solver_null_entry(k);
		for (int c = 0; c < width; ++c)
			solver_values[k][c] += weight * solver_column_start[c];
	}
}

// Solves T_C x = w for one row in place, the same way. Where T_C is singular
// every row meets its last equation once the digits' rows have weighted sums
// of 0: then T_R (W u) = D u = 0, so W u is 0 where T_R is regular, and a
// multiple of u where it is singular, which W's row of zeros makes 0 too.
static void solver_row_pass(int r)
{
	const int last = col_count - 1;
	int32_t *out = solver_values[r];
	for (int c = 0; c <= last; ++c)
		solver_line[c] = out[c];
	out[0] = 0;
	if (last >= 1)
		out[1] = solver_line[0];
	for (int k = 1; k < last; ++k)
		out[k + 1] = solver_line[k] - out[k] - out[k - 1];
	const int32_t coefficient = solver_start_coefficient(col_count);
	if (coefficient == 0)
		return;
	int32_t residual = solver_line[last] - out[last];
	if (last >= 1)
		residual -= out[last - 1];
	for (int k = 0; k <= last; ++k)
		out[k] += solver_null_entry(k) * coefficient * residual;
}

// A cell that no free mark moves has the same value in every integer
// solution; the first such cell that is neither 0 nor 1, or false.
static bool solver_find_fixed_fault(int *row, int *col)
{
	for (int r = 0; r < row_count; ++r) {
		if (solver_row_weight(r) != 0)
			continue;
		for (int c = 0; c < col_count; ++c)
			if (solver_col_weight(c) == 0 && !solver_is_mark_value(solver_values[r][c])) {
				*row = r;
				*col = c;
				return true;
			}
	}
	return false;
}

// The value of cell (r, c) in the integer solution with the given corner,
// mark top at (0, c) and mark left at (r, 0).
static int32_t solver_cell_value(int r, int c, int32_t corner, int32_t top, int32_t left)
{
	const int32_t rw = solver_row_weight(r);
	const int32_t cw = solver_col_weight(c);
	if (c == 0)
		top = corner;
	if (r == 0)
		left = corner;
	return solver_values[r][c] + rw * (top - solver_values[0][c]) +
	       cw * (left - solver_values[r][0]) - rw * cw * (corner - solver_values[0][0]);
}

static uint8_t solver_choice_bit(int top, int left)
{
	return static_cast<uint8_t>(1u << (2 * top + left));
}

// The values of a mark that the barred pairs rule out whatever the other
// mark is: bit value.
static uint8_t solver_barred_tops(uint8_t pairs)
{
	uint8_t values = 0;
	for (int top = 0; top <= 1; ++top)
		if ((pairs & solver_choice_bit(top, 0)) && (pairs & solver_choice_bit(top, 1)))
			values = static_cast<uint8_t>(values | 1u << top);
	return values;
}

static uint8_t solver_barred_lefts(uint8_t pairs)
{
	uint8_t values = 0;
	for (int left = 0; left <= 1; ++left)
		if ((pairs & solver_choice_bit(0, left)) && (pairs & solver_choice_bit(1, left)))
			values = static_cast<uint8_t>(values | 1u << left);
	return values;
}

static void solver_set_bit(uint64_t *row, int bit)
{
	row[bit / SOLVER_WORD_BITS] |= uint64_t{1} << (bit % SOLVER_WORD_BITS);
}

static bool solver_bit_is_set(const uint64_t *row, int bit)
{
	return (row[bit / SOLVER_WORD_BITS] >> (bit % SOLVER_WORD_BITS)) & 1u;
}

static int solver_words_for(int bits)
{
	return (bits + SOLVER_WORD_BITS - 1) / SOLVER_WORD_BITS;
}

// Rules out the mark at (0, c) being top while the one at (r, 0) is left:
// each then implies the other's other value.
static void solver_bar_pair(int r, int c, int top, int left)
{
	const int top_literal = 2 * (c - 1) + top;
	const int left_literal = 2 * (r - 1) + left;
	solver_set_bit(solver_top_implies[top_literal], left_literal ^ 1);
	solver_set_bit(solver_left_implies[left_literal], top_literal ^ 1);
}

// Records what cell (r, c) asks of the free marks for the given corner; false
// when it is neither 0 nor 1 whatever they are. The cell's value is affine in
// the mark at (0, c) and the one at (r, 0), each with a coefficient of 1, -1
// or 0, so its four values follow from the one where both are 0.
static bool solver_constrain_cell(int r, int c, int32_t corner)
{
	const int32_t top_coefficient = c > 0 ? solver_row_weight(r) : 0;
	const int32_t left_coefficient = r > 0 ? solver_col_weight(c) : 0;
	const int32_t value = solver_cell_value(r, c, corner, 0, 0);
	uint8_t pairs = 0;
	for (int top = 0; top <= 1; ++top)
		for (int left = 0; left <= 1; ++left)
			if (!solver_is_mark_value(value + top_coefficient * top + left_coefficient * left))
				pairs = static_cast<uint8_t>(pairs | solver_choice_bit(top, left));
	if (pairs == 0)
		return true;
	if (top_coefficient != 0 && left_coefficient != 0) {
		for (int top = 0; top <= 1; ++top)
			for (int left = 0; left <= 1; ++left)
				if (pairs & solver_choice_bit(top, left))
					solver_bar_pair(r, c, top, left);
	} else if (top_coefficient != 0) {
		solver_top_barred[c] = static_cast<uint8_t>(solver_top_barred[c] | solver_barred_tops(pairs));
	} else if (left_coefficient != 0) {
		solver_left_barred[r] = static_cast<uint8_t>(solver_left_barred[r] | solver_barred_lefts(pairs));
	} else {
		return false;
	}
	return true;
}

static void solver_set_weights(int32_t *weights, int n)
{
	const bool singular = solver_is_singular(n);
	for (int k = 0; k < n; ++k)
		weights[k] = singular ? solver_null_entry(k) : 0;
}

static void solver_prepare_sides()
{
	solver_set_weights(solver_row_weights, row_count);
	solver_set_weights(solver_col_weights, col_count);
	solver_top_vars = solver_is_singular(row_count) ? col_count - 1 : 0;
	solver_left_vars = solver_is_singular(col_count) ? row_count - 1 : 0;
	solver_literal_total = 2 * (solver_top_vars + solver_left_vars);
}

static void solver_clear_clauses()
{
	const int top_words = solver_words_for(2 * solver_left_vars);
	const int left_words = solver_words_for(2 * solver_top_vars);
	for (int l = 0; l < 2 * solver_top_vars; ++l)
		for (int w = 0; w < top_words; ++w)
			solver_top_implies[l][w] = 0;
	for (int l = 0; l < 2 * solver_left_vars; ++l)
		for (int w = 0; w < left_words; ++w)
			solver_left_implies[l][w] = 0;
	for (int c = 0; c < col_count; ++c)
		solver_top_barred[c] = 0;
	for (int r = 0; r < row_count; ++r)
		solver_left_barred[r] = 0;
}

static bool solver_build_clauses(int32_t corner)
{
	solver_clear_clauses();
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			if (!solver_constrain_cell(r, c, corner))
				return false;
	return true;
}

static bool solver_is_top_literal(int literal)
{
	return literal < 2 * solver_top_vars;
}

// Whether a cell depending on this literal's mark alone rules its value out.
static bool solver_implies_negation(int literal)
{
	const int value = literal & 1;
	const uint8_t barred = solver_is_top_literal(literal)
	                           ? solver_top_barred[literal / 2 + 1]
	                           : solver_left_barred[(literal - 2 * solver_top_vars) / 2 + 1];
	return (barred >> value) & 1;
}

// The literals of the other side that a literal implies: a bit row, how many
// bits it has and the overall number of its bit 0.
struct solver_implied_row {
	const uint64_t *bits;
	int size;
	int first;
};

static solver_implied_row solver_implied_by(int literal)
{
	solver_implied_row row;
	if (solver_is_top_literal(literal)) {
		row.bits = solver_top_implies[literal];
		row.size = 2 * solver_left_vars;
		row.first = 2 * solver_top_vars;
	} else {
		row.bits = solver_left_implies[literal - 2 * solver_top_vars];
		row.size = 2 * solver_top_vars;
		row.first = 0;
	}
	return row;
}

// The next literal that a literal implies, its negation first, or none when
// there is none left; the literal's cursor keeps the place.
static int solver_next_implied(int literal)
{
	int32_t &cursor = solver_cursor[literal];
	if (cursor == SOLVER_NEGATION_FIRST) {
		cursor = 0;
		if (solver_implies_negation(literal))
			return literal ^ 1;
	}
	const solver_implied_row row = solver_implied_by(literal);
	if (cursor >= row.size)
		return SOLVER_NONE;
	int word = cursor / SOLVER_WORD_BITS;
	uint64_t pending = row.bits[word] & (~uint64_t{0} << (cursor % SOLVER_WORD_BITS));
	while (pending == 0) {
		++word;
		if (word * SOLVER_WORD_BITS >= row.size) {
			cursor = row.size;
			return SOLVER_NONE;
		}
		pending = row.bits[word];
	}
	const int bit = word * SOLVER_WORD_BITS + __builtin_ctzll(pending);
	cursor = bit + 1;
	return row.first + bit;
}

static void solver_enter(int literal)
{
	solver_visit[literal] = solver_visits;
	solver_low[literal] = solver_visits;
	++solver_visits;
	solver_cursor[literal] = SOLVER_NEGATION_FIRST;
	solver_open[solver_open_size++] = literal;
	solver_is_open[literal] = true;
	solver_path[solver_path_depth++] = literal;
}

static void solver_close_component(int root)
{
	int member;
	do {
		member = solver_open[--solver_open_size];
		solver_is_open[member] = false;
		solver_component[member] = solver_component_total;
		solver_closed[solver_closed_count++] = member;
	} while (member != root);
	++solver_component_total;
}

static void solver_strong_connect(int root)
{
	solver_enter(root);
	while (solver_path_depth > 0) {
		const int literal = solver_path[solver_path_depth - 1];
		const int next = solver_next_implied(literal);
		if (next != SOLVER_NONE) {
			if (solver_visit[next] == SOLVER_UNVISITED)
				solver_enter(next);
			else if (solver_is_open[next] && solver_visit[next] < solver_low[literal])
				solver_low[literal] = solver_visit[next];
			continue;
		}
		--solver_path_depth;
		if (solver_low[literal] == solver_visit[literal])
			solver_close_component(literal);
		if (solver_path_depth > 0) {
			const int parent = solver_path[solver_path_depth - 1];
			if (solver_low[literal] < solver_low[parent])
				solver_low[parent] = solver_low[literal];
		}
	}
}

static bool solver_satisfiable()
{
	solver_visits = 0;
	solver_path_depth = 0;
	solver_open_size = 0;
	solver_closed_count = 0;
	solver_component_total = 0;
	for (int l = 0; l < solver_literal_total; ++l)
		solver_visit[l] = SOLVER_UNVISITED;
	for (int l = 0; l < solver_literal_total; ++l)
		if (solver_visit[l] == SOLVER_UNVISITED)
			solver_strong_connect(l);
	for (int l = 0; l < solver_literal_total; l += 2)
		if (solver_component[l] == solver_component[l + 1])
			return false;
	return true;
}

// A variable is 1 when its literal for 1 lies in the component nearer the
// sinks: nothing that is true then implies anything false.
static int32_t solver_chosen(int literal_of_0)
{
	return solver_component[literal_of_0 + 1] < solver_component[literal_of_0] ? 1 : 0;
}

static int32_t solver_chosen_top(int c)
{
	return c > 0 && solver_top_vars > 0 ? solver_chosen(2 * (c - 1)) : 0;
}

static int32_t solver_chosen_left(int r)
{
	return r > 0 && solver_left_vars > 0 ? solver_chosen(2 * (solver_top_vars + r - 1)) : 0;
}

// Adds what the literal's component reaches, unless that is in already: a
// reach set is closed, so holding a component means holding all it reaches.
static void solver_take_reach(uint64_t *reach, int literal, int words)
{
	const int32_t k = solver_component[literal];
	if (solver_bit_is_set(reach, k))
		return;
	const uint64_t *further = solver_reach[k];
	for (int w = 0; w < words; ++w)
		reach[w] |= further[w];
}

static void solver_gather_reach(uint64_t *reach, int literal, int words)
{
	if (solver_implies_negation(literal))
		solver_take_reach(reach, literal ^ 1, words);
	const solver_implied_row row = solver_implied_by(literal);
	for (int w = 0; w < solver_words_for(row.size); ++w)
		for (uint64_t pending = row.bits[w]; pending != 0; pending &= pending - 1)
			solver_take_reach(reach, row.first + w * SOLVER_WORD_BITS + __builtin_ctzll(pending), words);
}

// Fills solver_reach, each component after all those it reaches.
static void solver_close_reach()
{
	const int words = solver_words_for(solver_component_total);
	int i = 0;
	for (int32_t k = 0; k < solver_component_total; ++k) {
		uint64_t *reach = solver_reach[k];
		for (int w = 0; w < words; ++w)
			reach[w] = 0;
		solver_set_bit(reach, k);
		for (; i < solver_closed_count && solver_component[solver_closed[i]] == k; ++i)
			solver_gather_reach(reach, solver_closed[i], words);
	}
}

// A satisfiable instance has no other solution exactly when every variable
// is forced, that is when its value's negation implies its value. Every
// variable is a mark itself, so a second solution is a second answer.
static bool solver_every_mark_forced()
{
	solver_close_reach();
	for (int l = 0; l < solver_literal_total; l += 2) {
		const int chosen = l + solver_chosen(l);
		if (!solver_bit_is_set(solver_reach[solver_component[chosen ^ 1]], solver_component[chosen]))
			return false;
	}
	return true;
}

static void solver_write_marks(int32_t corner)
{
	for (int r = 0; r < row_count; ++r) {
		const int32_t left = solver_chosen_left(r);
		for (int c = 0; c < col_count; ++c) {
			const int32_t value = solver_cell_value(r, c, corner, solver_chosen_top(c), left);
			mark_grid[r][c] = value == 1 ? MARKED : UNMARKED;
		}
	}
}

// Tries both corners. The answers of one corner are the solutions of its
// 2-SAT instance, and the two corners share none.
static solve_result solver_count_answers()
{
	bool found = false;
	for (int32_t corner = 0; corner <= 1; ++corner) {
		if (!solver_build_clauses(corner) || !solver_satisfiable())
			continue;
		if (found)
			return solver_place(MANY_ANSWERS, SOLVER_NONE, SOLVER_NONE);
		found = true;
		solver_write_marks(corner);
		if (!solver_every_mark_forced())
			return solver_place(MANY_ANSWERS, SOLVER_NONE, SOLVER_NONE);
	}
	return solver_place(found ? ONE_ANSWER : NO_ANSWER, SOLVER_NONE, SOLVER_NONE);
}

// Where a puzzle without an answer goes wrong, looked for in this order:
// - a cell that holds no digit: the first one in row-major order;
// - with T_R singular, a column whose digits have no solution even as a
//   one-column puzzle (their sum weighted by u, d0 - d1 + d3 - d4 ..., is not
//   0): the first such column's last cell, whose digit is in that sum;
// - with T_C singular, a row whose digits have none as a one-row puzzle: the
//   first such row's last cell;
// - a cell whose value is the same in every integer solution, and neither 0
//   nor 1: the first one in row-major order. Such a cell's row is on a
//   regular side or where u is 0, and so is its column; when no side is
//   singular that is every cell.
// A puzzle that fails none of these has integer solutions but no choice of
// the free marks makes every cell 0 or 1, which has no one place.
solve_result solve_puzzle()
{
	int row = SOLVER_NONE;
	int col = SOLVER_NONE;
	solver_prepare_sides();
	if (solver_find_non_digit(&row, &col))
		return solver_place(NO_ANSWER, row, col);
	col = solver_first_broken_column();
	if (col != SOLVER_NONE)
		return solver_place(NO_ANSWER, row_count - 1, col);
	row = solver_first_broken_row();
	if (row != SOLVER_NONE)
		return solver_place(NO_ANSWER, row, col_count - 1);
	solver_column_pass();
	for (int r = 0; r < row_count; ++r)
		solver_row_pass(r);
	if (solver_find_fixed_fault(&row, &col))
		return solver_place(NO_ANSWER, row, col);
	if (!solver_is_singular(row_count) && !solver_is_singular(col_count)) {
		solver_write_marks(0);
		return solver_place(ONE_ANSWER, SOLVER_NONE, SOLVER_NONE);
	}
	return solver_count_answers();
}
