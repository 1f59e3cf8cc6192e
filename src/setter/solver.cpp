// The solver: whether a puzzle has an answer at all, whether it has only one,
// and, for a puzzle without one, which one digit changed would give it one,
// where any does (the repair, below).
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
#include "setter.h"

namespace setter {

// The null vector of a singular T_n repeats with this period, and T_n is
// singular exactly when n leaves this remainder.
constexpr int PERIOD = 3;
constexpr int SINGULAR_REMAINDER = 2;
static const int32_t NULL_PATTERN[PERIOD] = {1, -1, 0};

// An index that stands for none: no row, no column, no literal.
constexpr int NONE = -1;
constexpr int32_t DIGIT_MAX = 9;

// How large the values of the recurrences can grow. The recurrence's response
// to one right-hand value is periodic in 1, -1, 0, so before its start value
// is set a value at step k is at most k m in size, m the largest right-hand
// value in size. The residual of the last equation is then at most
// (2n + 1) m, the start value as much, and every final value at most
// (3n + 1) m. The column pass has the digits on its right-hand side and the
// row pass the column pass's results, and a cell's value in the 2-SAT adds at
// most four such values and three marks, so 32 bits hold all of them.
constexpr int64_t LINE_GROWTH = 3 * int64_t{GRID_MAX} + 1;
constexpr int64_t WINDOW_BOUND = LINE_GROWTH * DIGIT_MAX;
constexpr int64_t BASE_BOUND = LINE_GROWTH * WINDOW_BOUND;
static_assert(4 * BASE_BOUND + 3 < INT32_MAX, "the recurrences could overflow int32_t");

// First the column pass's results, the marks summed over three columns; then,
// row by row, the integer solution B.
static grid_t solution;
// The start value of each column that meets its last equation.
static int32_t column_start[GRID_MAX];
// One row of the column pass's results, while the row pass overwrites it.
static int32_t pass_line[GRID_MAX];

// The 2-SAT's variables are the marks of row 0 after the corner, when T_R is
// singular, and those of column 0 after the corner, when T_C is; a mark of a
// side that is not singular changes nothing and is left out. Each variable
// has two literals, 2 v for the mark's being 0 and 2 v + 1 for its being 1,
// numbered within its side; overall, row 0's literals come first.
constexpr int WORD_BITS = 64;
constexpr int SIDE_LITERALS = 2 * (GRID_MAX - 1);
constexpr int SIDE_WORDS = (SIDE_LITERALS + WORD_BITS - 1) / WORD_BITS;
constexpr int LITERAL_MAX = 2 * SIDE_LITERALS;
constexpr int REACH_WORDS = (LITERAL_MAX + WORD_BITS - 1) / WORD_BITS;
constexpr int32_t UNVISITED = -1;
// Where a literal's implications have not been looked at yet.
constexpr int32_t NEGATION_FIRST = -1;
static int top_vars;
static int left_vars;
static int literal_total;
// How much a cell of row r moves with the free marks of row 0, and a cell of
// column c with those of column 0: the null vector where that side is
// singular, nothing where it is not.
static int32_t row_weights[GRID_MAX];
static int32_t col_weights[GRID_MAX];

// A clause joins one mark of row 0 and one of column 0, since each cell
// depends on at most one of each, so the implications are kept as bit rows:
// for each literal of row 0, the literals of column 0 it implies, and the
// other way round.
static uint64_t top_implies[SIDE_LITERALS][SIDE_WORDS];
static uint64_t left_implies[SIDE_LITERALS][SIDE_WORDS];
// For each mark of row 0 or column 0, the values that some cell depending on
// it alone rules out, bit value: such a literal implies its negation.
static uint8_t top_barred[GRID_MAX];
static uint8_t left_barred[GRID_MAX];

// Tarjan's algorithm, without recursion: the visit numbers, the depth-first
// path with each literal's next implication, and the stack of open components.
static int32_t visit[LITERAL_MAX];
static int32_t low[LITERAL_MAX];
static int32_t edge_cursor[LITERAL_MAX];
static int32_t path[LITERAL_MAX];
static int32_t open_stack[LITERAL_MAX];
static bool is_open[LITERAL_MAX];
static int path_depth;
static int open_size;
static int32_t visits;
// Components are numbered as they close, every one after all those it
// reaches; the closed literals are listed component by component.
static int32_t component[LITERAL_MAX];
static int32_t closed[LITERAL_MAX];
static int closed_count;
static int32_t component_total;
// For each component, the components it reaches, itself included.
static uint64_t reach_of[LITERAL_MAX][REACH_WORDS];

bool side_is_singular(int n)
{
	return n % PERIOD == SINGULAR_REMAINDER;
}

int32_t null_entry(int k)
{
	return NULL_PATTERN[k % PERIOD];
}

static int32_t row_weight(int r)
{
	return row_weights[r];
}

static int32_t col_weight(int c)
{
	return col_weights[c];
}

// The coefficient of the start value in a line's last equation: 1 or -1 when
// T_n is regular, so that it is its own inverse, and 0 when it is singular.
static int32_t start_coefficient(int n)
{
	int32_t coefficient = null_entry(n - 1);
	if (n >= 2)
		coefficient += null_entry(n - 2);
	return coefficient;
}

static bool is_mark_value(int32_t value)
{
	return value == 0 || value == 1;
}

// The bounds on the recurrences hold for digits only, so anything else is
// turned away before they run.
static bool holds_non_digit()
{
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			if (!is_decimal_digit(count_grid[r][c]))
				return true;
	return false;
}

static int32_t digit_at(int r, int c)
{
	return count_grid[r][c] - '0';
}

// The digits of a column, and of a row, summed with the weights of u: what
// one digit changed by d moves by d u_k, k its place along the line. Where
// the side is singular, a line has a solution, as a puzzle of that one line,
// exactly when its sum is 0.
static int32_t column_sum(int c)
{
	int32_t sum = 0;
	for (int r = 0; r < row_count; ++r)
		sum += null_entry(r) * digit_at(r, c);
	return sum;
}

static int32_t row_sum(int r)
{
	int32_t sum = 0;
	for (int c = 0; c < col_count; ++c)
		sum += null_entry(c) * digit_at(r, c);
	return sum;
}

static int first_broken_column()
{
	if (side_is_singular(row_count))
		for (int c = 0; c < col_count; ++c)
			if (column_sum(c) != 0)
				return c;
	return NONE;
}

static int first_broken_row()
{
	if (side_is_singular(col_count))
		for (int r = 0; r < row_count; ++r)
			if (row_sum(r) != 0)
				return r;
	return NONE;
}

// Solves T_R W = D for every column at once, a row at a time. Each column
// starts at 0; when T_R is regular the start is then moved to meet the last
// equation, and when it is singular every column meets it already.
static void column_pass()
{
	const int last = row_count - 1;
	const int width = col_count;
	for (int c = 0; c < width; ++c)
		solution[0][c] = 0;
	if (last >= 1)
		for (int c = 0; c < width; ++c)
			solution[1][c] = count_grid[0][c] - '0';
	for (int k = 1; k < last; ++k)
		for (int c = 0; c < width; ++c)
			solution[k + 1][c] =
			    count_grid[k][c] - '0' - solution[k][c] - solution[k - 1][c];
	const int32_t coefficient = start_coefficient(row_count);
	if (coefficient == 0)
		return;
	for (int c = 0; c < width; ++c) {
		int32_t residual = count_grid[last][c] - '0' - solution[last][c];
		if (last >= 1)
			residual -= solution[last - 1][c];
		column_start[c] = coefficient * residual;
	}
	for (int k = 0; k <= last; ++k) {
		const int32_t weight = null_entry(k);
		for (int c = 0; c < width; ++c)
			solution[k][c] += weight * column_start[c];
	}
}

// Solves T_C x = w for one row in place, the same way. Where T_C is singular
// every row meets its last equation once the digits' rows have weighted sums
// of 0: then T_R (W u) = D u = 0, so W u is 0 where T_R is regular, and a
// multiple of u where it is singular, which W's row of zeros makes 0 too.
static void row_pass(int r)
{
	const int last = col_count - 1;
	int32_t *out = solution[r];
	for (int c = 0; c <= last; ++c)
		pass_line[c] = out[c];
	out[0] = 0;
	if (last >= 1)
		out[1] = pass_line[0];
	for (int k = 1; k < last; ++k)
		out[k + 1] = pass_line[k] - out[k] - out[k - 1];
	const int32_t coefficient = start_coefficient(col_count);
	if (coefficient == 0)
		return;
	int32_t residual = pass_line[last] - out[last];
	if (last >= 1)
		residual -= out[last - 1];
	for (int k = 0; k <= last; ++k)
		out[k] += null_entry(k) * coefficient * residual;
}

// Both passes over the digits, which leave in solution the integer solution
// B, where the digits have one.
static void solve_over_integers()
{
	column_pass();
	for (int r = 0; r < row_count; ++r)
		row_pass(r);
}

// A cell that no free mark moves has the same value in every integer
// solution: whether some such cell is neither 0 nor 1.
static bool holds_fixed_fault()
{
	for (int r = 0; r < row_count; ++r) {
		if (row_weight(r) != 0)
			continue;
		for (int c = 0; c < col_count; ++c)
			if (col_weight(c) == 0 && !is_mark_value(solution[r][c]))
				return true;
	}
	return false;
}

// The value of cell (r, c) in the integer solution with the given corner,
// mark top at (0, c) and mark left at (r, 0).
static int32_t cell_value(int r, int c, int32_t corner, int32_t top, int32_t left)
{
	const int32_t rw = row_weight(r);
	const int32_t cw = col_weight(c);
	if (c == 0)
		top = corner;
	if (r == 0)
		left = corner;
	return solution[r][c] + rw * (top - solution[0][c]) +
	       cw * (left - solution[r][0]) - rw * cw * (corner - solution[0][0]);
}

static uint8_t choice_bit(int top, int left)
{
	return static_cast<uint8_t>(1u << (2 * top + left));
}

// The values of a mark that the barred pairs rule out whatever the other
// mark is: bit value.
static uint8_t barred_tops(uint8_t pairs)
{
	uint8_t values = 0;
	for (int top = 0; top <= 1; ++top)
		if ((pairs & choice_bit(top, 0)) && (pairs & choice_bit(top, 1)))
			values = static_cast<uint8_t>(values | 1u << top);
	return values;
}

static uint8_t barred_lefts(uint8_t pairs)
{
	uint8_t values = 0;
	for (int left = 0; left <= 1; ++left)
		if ((pairs & choice_bit(0, left)) && (pairs & choice_bit(1, left)))
			values = static_cast<uint8_t>(values | 1u << left);
	return values;
}

static void set_bit(uint64_t *row, int bit)
{
	row[bit / WORD_BITS] |= uint64_t{1} << (bit % WORD_BITS);
}

static bool bit_is_set(const uint64_t *row, int bit)
{
	return (row[bit / WORD_BITS] >> (bit % WORD_BITS)) & 1u;
}

static int words_for(int bits)
{
	return (bits + WORD_BITS - 1) / WORD_BITS;
}

// Rules out the mark at (0, c) being top while the one at (r, 0) is left:
// each then implies the other's other value.
static void bar_pair(int r, int c, int top, int left)
{
	const int top_literal = 2 * (c - 1) + top;
	const int left_literal = 2 * (r - 1) + left;
	set_bit(top_implies[top_literal], left_literal ^ 1);
	set_bit(left_implies[left_literal], top_literal ^ 1);
}

// Records what cell (r, c) asks of the free marks for the given corner; false
// when it is neither 0 nor 1 whatever they are. The cell's value is affine in
// the mark at (0, c) and the one at (r, 0), each with a coefficient of 1, -1
// or 0, so its four values follow from the one where both are 0.
static bool constrain_cell(int r, int c, int32_t corner)
{
	const int32_t top_coefficient = c > 0 ? row_weight(r) : 0;
	const int32_t left_coefficient = r > 0 ? col_weight(c) : 0;
	const int32_t value = cell_value(r, c, corner, 0, 0);
	uint8_t pairs = 0;
	for (int top = 0; top <= 1; ++top)
		for (int left = 0; left <= 1; ++left)
			if (!is_mark_value(value + top_coefficient * top + left_coefficient * left))
				pairs = static_cast<uint8_t>(pairs | choice_bit(top, left));
	if (pairs == 0)
		return true;
	if (top_coefficient != 0 && left_coefficient != 0) {
		for (int top = 0; top <= 1; ++top)
			for (int left = 0; left <= 1; ++left)
				if (pairs & choice_bit(top, left))
					bar_pair(r, c, top, left);
	} else if (top_coefficient != 0) {
		top_barred[c] = static_cast<uint8_t>(top_barred[c] | barred_tops(pairs));
	} else if (left_coefficient != 0) {
		left_barred[r] = static_cast<uint8_t>(left_barred[r] | barred_lefts(pairs));
	} else {
		return false;
	}
	return true;
}

static void set_weights(int32_t *weights, int n)
{
	const bool singular = side_is_singular(n);
	for (int k = 0; k < n; ++k)
		weights[k] = singular ? null_entry(k) : 0;
}

static void prepare_sides()
{
	set_weights(row_weights, row_count);
	set_weights(col_weights, col_count);
	top_vars = side_is_singular(row_count) ? col_count - 1 : 0;
	left_vars = side_is_singular(col_count) ? row_count - 1 : 0;
	literal_total = 2 * (top_vars + left_vars);
}

static void clear_clauses()
{
	const int top_words = words_for(2 * left_vars);
	const int left_words = words_for(2 * top_vars);
	for (int l = 0; l < 2 * top_vars; ++l)
		for (int w = 0; w < top_words; ++w)
			top_implies[l][w] = 0;
	for (int l = 0; l < 2 * left_vars; ++l)
		for (int w = 0; w < left_words; ++w)
			left_implies[l][w] = 0;
	for (int c = 0; c < col_count; ++c)
		top_barred[c] = 0;
	for (int r = 0; r < row_count; ++r)
		left_barred[r] = 0;
}

static bool build_clauses(int32_t corner)
{
	clear_clauses();
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			if (!constrain_cell(r, c, corner))
				return false;
	return true;
}

static bool is_top_literal(int literal)
{
	return literal < 2 * top_vars;
}

// Where a literal's mark stands along its side: its column, for a mark of
// row 0, or its row, for one of column 0.
static int literal_place(int literal)
{
	return is_top_literal(literal) ? literal / 2 + 1 : (literal - 2 * top_vars) / 2 + 1;
}

// The values of the literal's mark that cells depending on it alone rule out.
static uint8_t &barred_of(int literal)
{
	return is_top_literal(literal) ? top_barred[literal_place(literal)] : left_barred[literal_place(literal)];
}

// Whether a cell depending on this literal's mark alone rules its value out.
static bool implies_negation(int literal)
{
	const int value = literal & 1;
	return (barred_of(literal) >> value) & 1;
}

// The literals of the other side that a literal implies: a bit row, how many
// bits it has and the overall number of its bit 0.
struct implied_row {
	const uint64_t *bits;
	int size;
	int first;
};

static implied_row implied_by(int literal)
{
	implied_row row;
	if (is_top_literal(literal)) {
		row.bits = top_implies[literal];
		row.size = 2 * left_vars;
		row.first = 2 * top_vars;
	} else {
		row.bits = left_implies[literal - 2 * top_vars];
		row.size = 2 * top_vars;
		row.first = 0;
	}
	return row;
}

// The next literal that a literal implies, its negation first, or none when
// there is none left; the literal's cursor keeps the place.
static int next_implied(int literal)
{
	int32_t &cursor = edge_cursor[literal];
	if (cursor == NEGATION_FIRST) {
		cursor = 0;
		if (implies_negation(literal))
			return literal ^ 1;
	}
	const implied_row row = implied_by(literal);
	if (cursor >= row.size)
		return NONE;
	int word = cursor / WORD_BITS;
	uint64_t pending = row.bits[word] & (~uint64_t{0} << (cursor % WORD_BITS));
	while (pending == 0) {
		++word;
		if (word * WORD_BITS >= row.size) {
			cursor = row.size;
			return NONE;
		}
		pending = row.bits[word];
	}
	const int bit = word * WORD_BITS + __builtin_ctzll(pending);
	cursor = bit + 1;
	return row.first + bit;
}

static void enter(int literal)
{
	visit[literal] = visits;
	low[literal] = visits;
	++visits;
	edge_cursor[literal] = NEGATION_FIRST;
	open_stack[open_size++] = literal;
	is_open[literal] = true;
	path[path_depth++] = literal;
}

static void close_component(int root)
{
	int member;
	do {
		member = open_stack[--open_size];
		is_open[member] = false;
		component[member] = component_total;
		closed[closed_count++] = member;
	} while (member != root);
	++component_total;
}

static void strong_connect(int root)
{
	enter(root);
	while (path_depth > 0) {
		const int literal = path[path_depth - 1];
		const int next = next_implied(literal);
		if (next != NONE) {
			if (visit[next] == UNVISITED)
				enter(next);
			else if (is_open[next] && visit[next] < low[literal])
				low[literal] = visit[next];
			continue;
		}
		--path_depth;
		if (low[literal] == visit[literal])
			close_component(literal);
		if (path_depth > 0) {
			const int parent = path[path_depth - 1];
			if (low[literal] < low[parent])
				low[parent] = low[literal];
		}
	}
}

static bool satisfiable()
{
	visits = 0;
	path_depth = 0;
	open_size = 0;
	closed_count = 0;
	component_total = 0;
	for (int l = 0; l < literal_total; ++l)
		visit[l] = UNVISITED;
	for (int l = 0; l < literal_total; ++l)
		if (visit[l] == UNVISITED)
			strong_connect(l);
	for (int l = 0; l < literal_total; l += 2)
		if (component[l] == component[l + 1])
			return false;
	return true;
}

// A variable is 1 when its literal for 1 lies in the component nearer the
// sinks: nothing that is true then implies anything false.
static int32_t chosen_value(int literal_of_0)
{
	return component[literal_of_0 + 1] < component[literal_of_0] ? 1 : 0;
}

static int32_t chosen_top(int c)
{
	return c > 0 && top_vars > 0 ? chosen_value(2 * (c - 1)) : 0;
}

static int32_t chosen_left(int r)
{
	return r > 0 && left_vars > 0 ? chosen_value(2 * (top_vars + r - 1)) : 0;
}

// Adds what the literal's component reaches, unless that is in already: a
// reach set is closed, so holding a component means holding all it reaches.
static void take_reach(uint64_t *reach, int literal, int words)
{
	const int32_t k = component[literal];
	if (bit_is_set(reach, k))
		return;
	const uint64_t *further = reach_of[k];
	for (int w = 0; w < words; ++w)
		reach[w] |= further[w];
}

static void gather_reach(uint64_t *reach, int literal, int words)
{
	if (implies_negation(literal))
		take_reach(reach, literal ^ 1, words);
	const implied_row row = implied_by(literal);
	for (int w = 0; w < words_for(row.size); ++w)
		for (uint64_t pending = row.bits[w]; pending != 0; pending &= pending - 1)
			take_reach(reach, row.first + w * WORD_BITS + __builtin_ctzll(pending), words);
}

// Fills reach_of, each component after all those it reaches.
static void close_reach()
{
	const int words = words_for(component_total);
	int i = 0;
	for (int32_t k = 0; k < component_total; ++k) {
		uint64_t *reach = reach_of[k];
		for (int w = 0; w < words; ++w)
			reach[w] = 0;
		set_bit(reach, k);
		for (; i < closed_count && component[closed[i]] == k; ++i)
			gather_reach(reach, closed[i], words);
	}
}

// A satisfiable instance has no other solution exactly when every variable
// is forced, that is when its value's negation implies its value. Every
// variable is a mark itself, so a second solution is a second answer.
static bool every_mark_forced()
{
	close_reach();
	for (int l = 0; l < literal_total; l += 2) {
		const int chosen = l + chosen_value(l);
		if (!bit_is_set(reach_of[component[chosen ^ 1]], component[chosen]))
			return false;
	}
	return true;
}

// The chosen marks of row 0, looked up once for every row that they move.
static int32_t chosen_tops[GRID_MAX];

static void write_marks(int32_t corner)
{
	for (int c = 0; c < col_count; ++c)
		chosen_tops[c] = chosen_top(c);
	for (int r = 0; r < row_count; ++r) {
		const int32_t left = chosen_left(r);
		for (int c = 0; c < col_count; ++c) {
			const int32_t value = cell_value(r, c, corner, chosen_tops[c], left);
			mark_grid[r][c] = value == 1 ? MARKED : UNMARKED;
		}
	}
}

// Tries both corners. The answers of one corner are the solutions of its
// 2-SAT instance, and the two corners share none.
static answer_count count_answers()
{
	bool found = false;
	for (int32_t corner = 0; corner <= 1; ++corner) {
		if (!build_clauses(corner) || !satisfiable())
			continue;
		if (found)
			return MANY_ANSWERS;
		found = true;
		write_marks(corner);
		if (!every_mark_forced())
			return MANY_ANSWERS;
	}
	return found ? ONE_ANSWER : NO_ANSWER;
}

// Whether the digits have integer solutions whose fixed cells are all 0 or
// 1, with the integer solution B left in solution. A line's digits have a
// solution, as a puzzle of that one line, exactly when T_n is regular or
// their sum weighted by u is 0; the whole grid has an integer solution
// exactly when each of its columns and rows has one.
static bool fits_fixed_cells()
{
	if (holds_non_digit() || first_broken_column() != NONE || first_broken_row() != NONE)
		return false;
	solve_over_integers();
	return !holds_fixed_fault();
}

static answer_count judge_answers()
{
	if (!fits_fixed_cells())
		return NO_ANSWER;
	if (!side_is_singular(row_count) && !side_is_singular(col_count)) {
		write_marks(0);
		return ONE_ANSWER;
	}
	return count_answers();
}

// Whether some answer fits, without asking whether only one: what a trial of
// a changed digit needs.
static bool fits_some_answer()
{
	if (!fits_fixed_cells())
		return false;
	if (!side_is_singular(row_count) && !side_is_singular(col_count))
		return true;
	for (int32_t corner = 0; corner <= 1; ++corner)
		if (build_clauses(corner) && satisfiable())
			return true;
	return false;
}

// --- A second answer -----------------------------------------------------------------

// The literal for the value that the answer in mark_grid gives a variable's
// mark: the mark at (0, c) for a variable of row 0, at (r, 0) for one of
// column 0.
static int literal_in_answer(int literal_of_0)
{
	const int k = literal_place(literal_of_0);
	const int32_t mark = is_top_literal(literal_of_0) ? mark_grid[0][k] : mark_grid[k][0];
	return literal_of_0 + (mark == MARKED ? 1 : 0);
}

static void bar_literal(int literal)
{
	const int value = literal & 1;
	uint8_t &barred = barred_of(literal);
	barred = static_cast<uint8_t>(barred | 1u << value);
}

// Once more than one answer is known and the first is in mark_grid, leaves
// another there in its place; false only where there is none. An answer of
// the other corner differs from this one there. Otherwise a mark of row 0 or
// column 0 that the 2-SAT does not force can take its other value: in a
// 2-SAT that has solutions, a literal holds in one of them exactly when it
// does not imply its negation, and barring the answer's value of that mark
// leaves the instance those solutions. The count that found many answers
// has left B in solution, which the clauses only read.
static bool find_other_answer()
{
	const int32_t corner = mark_grid[0][0] == MARKED ? 1 : 0;
	if (build_clauses(1 - corner) && satisfiable()) {
		write_marks(1 - corner);
		return true;
	}
	if (!build_clauses(corner) || !satisfiable())
		return false;
	close_reach();
	for (int l = 0; l < literal_total; l += 2) {
		const int kept = literal_in_answer(l);
		if (bit_is_set(reach_of[component[kept ^ 1]], component[kept]))
			continue;
		bar_literal(kept);
		if (!satisfiable())
			return false;
		write_marks(corner);
		return true;
	}
	return false;
}

// --- The repair of a puzzle without an answer ------------------------------------
//
// A puzzle without an answer is named by a digit that, changed, gives one:
// the first such digit in reading order, and the least digit it may become.
// Changing digit (i, j) by d changes D by d e_i e_j^T, so the search asks for
// which (i, j, d) the digits D - d e_i e_j^T have an answer.
//
// Where the columns' side is regular, V = D T_C^-1 is an integer grid and
// the marks X fit D exactly when T_R X = V: every column of V is a puzzle of
// one line on its own. The change moves column c of V by d b_c e_i, with b
// = T_C^-1 e_j, whose entries are 0, 1 or -1: along the line the change is
// one value moved at place i. A line of values y has, for each place i, at
// most four changes e that let T x = y - e e_i be met by marks: the marks
// before i follow from the line's first mark and the equations before i,
// those after it from its last mark and the equations after it, and the two
// must meet at i. So one walk from each end of every line gives, for every
// place, the changes each line allows, and a place i and a change d are a
// repair at column j exactly when every line c allows d b_c there. The
// entries of b are those of u up to j and of u shifted by j + 1 after it,
// each times a start that depends on j modulo 3 alone, so running tests from
// both ends find every such j of a place and a change at once. Where the
// rows' side is regular instead, the same holds with rows and columns
// exchanged.
//
// Where both sides are singular, the integer solutions are B + u p^T + q u^T
// with B from the passes over the digits, and the change moves B by
// d h_i h_j^T, h_k = T^+ e_k from the forward walk: 0 up to k, then u shifted
// by k + 1. A change where u_i is not 0 breaks the sum of column j, and one
// where u_j is not 0 the sum of row i, so the broken sums say which line the
// digit lies on and how much it is off, up to the sign of u there. A change
// where both are 0 breaks no sum. Each row of X is held against row 0 by
// the row's own marks and those of row 0 alone: that pair of rows has
// marks exactly when the cells' values, less their parts in row 0's marks,
// fit in a window of the row's free value, a test that a change moving a
// row's columns after j by one amount keeps or breaks for every j at once.
// These tests of every row and every column leave few places, and each one
// left is tried by solving its changed puzzle.

// A digit changes by at most this much, either way.
constexpr int32_t CHANGE_MAX = DIGIT_MAX;

static bool is_change(int32_t change)
{
	return change >= -CHANGE_MAX && change <= CHANGE_MAX;
}

static uint32_t change_bit(int32_t change)
{
	return uint32_t{1} << (change + CHANGE_MAX);
}

static int32_t periodic_entry(int k)
{
	return null_entry((k % PERIOD + PERIOD) % PERIOD);
}

static solve_result unrepaired(answer_count answers)
{
	solve_result result;
	result.answers = answers;
	result.row = NONE;
	result.col = NONE;
	result.digit = NONE;
	return result;
}

// The repair found so far: the first place in reading order, and its least
// digit.
static solve_result best_repair;

static void offer_repair(int row, int col, int32_t digit)
{
	solve_result &best = best_repair;
	const bool better = best.row == NONE || row < best.row || (row == best.row && col < best.col) ||
	                    (row == best.row && col == best.col && digit < best.digit);
	if (better) {
		best.row = row;
		best.col = col;
		best.digit = digit;
	}
}

// Whether the puzzle has an answer once the digit at (row, col) is digit;
// the cell is put back.
static bool repaired_by(int row, int col, int32_t digit)
{
	const int32_t kept = count_grid[row][col];
	count_grid[row][col] = '0' + digit;
	const bool fits = fits_some_answer();
	count_grid[row][col] = kept;
	return fits;
}

// The digit that a change of d makes of the digit at (row, col), if it is one.
static bool changed_digit(int row, int col, int32_t d, int32_t *digit)
{
	*digit = digit_at(row, col) - d;
	return d != 0 && *digit >= 0 && *digit <= DIGIT_MAX;
}

// A cell that holds no digit is the only place a repair can be, when it is
// the only such cell.
static void repair_non_digit()
{
	int cells = 0;
	int row = NONE;
	int col = NONE;
	for (int r = 0; r < row_count; ++r)
		for (int c = 0; c < col_count; ++c)
			if (!is_decimal_digit(count_grid[r][c]) && cells++ == 0) {
				row = r;
				col = c;
			}
	if (cells != 1)
		return;
	for (int32_t digit = 0; digit <= DIGIT_MAX; ++digit)
		if (repaired_by(row, col, digit)) {
			offer_repair(row, col, digit);
			return;
		}
}

// --- Lines along one side, across a regular side

// The lines are the columns of V, or the rows of T_R^-1 D: held in solution
// as solution[k][line], k the place along the line.
static bool lines_are_rows;
static int line_length;
static int line_total;

// A mark that the walk could not keep 0 or 1, and every mark after it.
constexpr int8_t BROKEN = -1;
// Each line walked from its far end, from either last mark: [mark][k][line].
static int8_t walked_back[2][GRID_MAX][GRID_MAX];
// The walk from the near end, from either first mark, at the place and the
// one before it.
static int8_t walk_here[2][GRID_MAX];
static int8_t walk_before[2][GRID_MAX];
// The changes that each line allows at the current place, bit e + CHANGE_MAX.
static uint32_t line_changes[GRID_MAX];
// Whether every line from the given one on allows its change, for each start
// of the inverse's columns, by the column modulo 3.
static bool tail_allows[PERIOD][GRID_MAX + 1];

// Squares over the longer side, so that every cell of either grid is moved.
static void transpose_solution()
{
	const int size = row_count > col_count ? row_count : col_count;
	for (int a = 0; a < size; ++a)
		for (int b = a + 1; b < size; ++b) {
			const int32_t kept = solution[a][b];
			solution[a][b] = solution[b][a];
			solution[b][a] = kept;
		}
}

static void lay_out_lines(bool rows)
{
	lines_are_rows = rows;
	if (rows) {
		column_pass();
		transpose_solution();
		line_length = col_count;
		line_total = row_count;
		return;
	}
	for (int r = 0; r < row_count; ++r) {
		for (int c = 0; c < col_count; ++c)
			solution[r][c] = digit_at(r, c);
		row_pass(r);
	}
	line_length = row_count;
	line_total = col_count;
}

// The next mark of a walk, from a line's value and the two marks beside it.
static int8_t next_mark(int32_t value, int8_t near, int8_t far)
{
	if (near == BROKEN || far == BROKEN)
		return BROKEN;
	const int32_t mark = value - near - far;
	return is_mark_value(mark) ? static_cast<int8_t>(mark) : BROKEN;
}

static void walk_back_lines()
{
	const int last = line_length - 1;
	for (int mark = 0; mark <= 1; ++mark) {
		int8_t(*walk)[GRID_MAX] = walked_back[mark];
		for (int line = 0; line < line_total; ++line) {
			walk[last][line] = static_cast<int8_t>(mark);
			if (last >= 1)
				walk[last - 1][line] = next_mark(solution[last][line], walk[last][line], 0);
		}
		for (int k = last - 1; k >= 1; --k)
			for (int line = 0; line < line_total; ++line)
				walk[k - 1][line] = next_mark(solution[k][line], walk[k][line], walk[k + 1][line]);
	}
}

// Moves the walk from the near end on to place k.
static void walk_on(int k)
{
	for (int mark = 0; mark <= 1; ++mark)
		for (int line = 0; line < line_total; ++line) {
			const int8_t here = walk_here[mark][line];
			const int8_t before = walk_before[mark][line];
			walk_before[mark][line] = here;
			walk_here[mark][line] = k == 0 ? static_cast<int8_t>(mark)
			                               : next_mark(solution[k - 1][line], here, k >= 2 ? before : 0);
		}
}

// The changes that line allows at place k: the walks from both ends that
// meet at k, and what they leave the equation at k short of.
static uint32_t changes_of_line(int k, int line)
{
	uint32_t changes = 0;
	for (int first = 0; first <= 1; ++first) {
		const int8_t here = walk_here[first][line];
		if (here == BROKEN)
			continue;
		const int32_t before = k >= 1 ? walk_before[first][line] : 0;
		for (int last = 0; last <= 1; ++last) {
			if (walked_back[last][k][line] != here)
				continue;
			const int32_t after = k + 1 < line_length ? walked_back[last][k + 1][line] : 0;
			const int32_t change = solution[k][line] - before - here - after;
			if (is_change(change))
				changes |= change_bit(change);
		}
	}
	return changes;
}

// Entry k of column j of the inverse of a regular T_n is the forward walk's
// response to e_j, 0 up to j and u shifted by j + 1 after it, plus this
// start times u_k: the start that meets the last equation, which the
// response leaves short by 1 at j = n - 1 and by the sum of its last two
// entries otherwise.
static int32_t inverse_start(int n, int j)
{
	return -start_coefficient(n) * (periodic_entry(n - 2 - j) + periodic_entry(n - 3 - j));
}

static bool line_allows(int line, int32_t change)
{
	return is_change(change) && (line_changes[line] & change_bit(change)) != 0;
}

// Every j across at which a change of d at place k repairs every line: up to
// j the inverse's column is its start times u, which the running tests keep
// for each start, and after it the tails tested beforehand.
static void repair_across(int k, int32_t d)
{
	const int n = line_total;
	for (int phase = 0; phase < PERIOD; ++phase) {
		const int32_t start = inverse_start(n, phase);
		tail_allows[phase][n] = true;
		for (int line = n - 1; line >= 0; --line)
			tail_allows[phase][line] =
			    tail_allows[phase][line + 1] &&
			    line_allows(line, d * (periodic_entry(line - phase - 1) + start * null_entry(line)));
	}
	bool head_allows[3] = {true, true, true};
	for (int j = 0; j < n; ++j) {
		for (int32_t start = -1; start <= 1; ++start)
			head_allows[start + 1] = head_allows[start + 1] && line_allows(j, d * start * null_entry(j));
		if (!head_allows[inverse_start(n, j) + 1] || !tail_allows[j % PERIOD][j + 1])
			continue;
		const int row = lines_are_rows ? j : k;
		const int col = lines_are_rows ? k : j;
		int32_t digit = 0;
		if (changed_digit(row, col, d, &digit))
			offer_repair(row, col, digit);
	}
}

static void repair_along_lines(bool rows)
{
	lay_out_lines(rows);
	walk_back_lines();
	int stuck = NONE;
	for (int k = 0; k < line_length; ++k) {
		walk_on(k);
		for (int line = 0; line < line_total; ++line)
			line_changes[line] = changes_of_line(k, line);
		// A line that no place allows as it stands must be repaired too,
		// by d times an entry of 1 or -1: its own changes are all the
		// amounts that can be.
		if (k == 0)
			for (int line = 0; line < line_total && stuck == NONE; ++line)
				if ((line_changes[line] & change_bit(0)) == 0)
					stuck = line;
		if (stuck == NONE)
			return;
		const uint32_t amounts = line_changes[stuck];
		for (int32_t d = -CHANGE_MAX; d <= CHANGE_MAX; ++d)
			if (d != 0 && (amounts & (change_bit(d) | change_bit(-d))) != 0)
				repair_across(k, d);
	}
}

// --- Both sides singular

// The grid that the tests read is solution, B or its transpose, with
// grid_rows rows and grid_cols columns.
static int grid_rows;
static int grid_cols;

// A window of allowed shifts, empty when low > high.
struct shift_window {
	int32_t low;
	int32_t high;
};

static const shift_window NO_SHIFT = {1, 0};

static bool window_holds(const shift_window &window, int32_t shift)
{
	return shift >= window.low && shift <= window.high;
}

static shift_window window_meet(const shift_window &a, const shift_window &b)
{
	return {a.low > b.low ? a.low : b.low, a.high < b.high ? a.high : b.high};
}

// The window scaled by a sign: the values s x for x in it.
static shift_window window_times(const shift_window &window, int32_t sign)
{
	if (sign >= 0)
		return window;
	return {-window.high, -window.low};
}

// How one row is held against row 0. With X_0c = B_0c + p_c + u_c q_0 and
// X_rc = B_rc + u_r p_c + u_c q_r, X_rc - u_r X_0c = E_rc + u_c t with
// E_rc = B_rc - u_r B_0c and t = q_r - u_r q_0, and it must lie in
// [least, least + slack]: [-1, 1] where u_r is 1, [0, 2] where it is -1 and
// [0, 1] where it is 0. A column where u_c is 0 asks that of E_rc alone; any
// other asks t to lie in [low_c, low_c + slack], so the row fits when its
// lows span no more than the slack.
struct row_hold {
	bool cells_fit;  // the columns where u_c is 0
	int32_t slack;
};

static int32_t row_least(int r)
{
	return null_entry(r) == 1 ? -1 : 0;
}

static int32_t row_slack(int r)
{
	return null_entry(r) != 0 ? 2 : 1;
}

// The low of column c of row r, written into lows[c] for the columns where
// u_c is not 0.
static row_hold hold_row(int r, int32_t *lows)
{
	row_hold hold = {true, row_slack(r)};
	const int32_t weight = null_entry(r);
	const int32_t least = row_least(r);
	for (int c = 0; c < grid_cols; ++c) {
		const int32_t value = solution[r][c] - weight * solution[0][c];
		const int32_t col_weight_here = null_entry(c);
		if (col_weight_here == 0)
			hold.cells_fit = hold.cells_fit && value >= least && value <= least + hold.slack;
		else
			lows[c] = col_weight_here == 1 ? least - value : value - least - hold.slack;
	}
	return hold;
}

static int32_t row_lows[GRID_MAX];
// The least and the greatest low of the columns up to c, and from c on.
static int32_t head_least[GRID_MAX];
static int32_t head_most[GRID_MAX];
static int32_t tail_least[GRID_MAX + 1];
static int32_t tail_most[GRID_MAX + 1];

static void gather_lows(int cols)
{
	int32_t least = INT32_MAX;
	int32_t most = INT32_MIN;
	for (int c = 0; c < cols; ++c) {
		if (null_entry(c) != 0) {
			least = row_lows[c] < least ? row_lows[c] : least;
			most = row_lows[c] > most ? row_lows[c] : most;
		}
		head_least[c] = least;
		head_most[c] = most;
	}
	tail_least[cols] = INT32_MAX;
	tail_most[cols] = INT32_MIN;
	for (int c = cols - 1; c >= 0; --c) {
		const bool counted = null_entry(c) != 0;
		tail_least[c] = counted && row_lows[c] < tail_least[c + 1] ? row_lows[c] : tail_least[c + 1];
		tail_most[c] = counted && row_lows[c] > tail_most[c + 1] ? row_lows[c] : tail_most[c + 1];
	}
}

// The shifts of the lows of the columns after j that leave the row held,
// for a column j where u_j is 0, so that columns both before and after it
// have lows.
static shift_window split_window(const row_hold &hold, int j)
{
	const int32_t slack = hold.slack;
	if (!hold.cells_fit || head_most[j] - head_least[j] > slack || tail_most[j + 1] - tail_least[j + 1] > slack)
		return NO_SHIFT;
	return {head_most[j] - tail_least[j + 1] - slack, head_least[j] + slack - tail_most[j + 1]};
}

static bool row_holds(const row_hold &hold, int cols)
{
	return hold.cells_fit && head_most[cols - 1] - head_least[cols - 1] <= hold.slack;
}

static void lay_out_singular_grid(bool turned)
{
	solve_over_integers();
	grid_rows = row_count;
	grid_cols = col_count;
	if (turned) {
		transpose_solution();
		grid_rows = col_count;
		grid_cols = row_count;
	}
}

// The digit at place i of the grid's rows and j of its columns, which are the
// puzzle's columns and rows where the grid is turned.
static int puzzle_row(bool turned, int i, int j)
{
	return turned ? j : i;
}

static int puzzle_col(bool turned, int i, int j)
{
	return turned ? i : j;
}

// A broken column j (of the grid) where u_j is 0, off by sum: the digit lies
// on it at a row i where u_i is not 0, changed by d = sum u_i, and the change
// moves the lows of row r > i after column j by d u_(r - i - 1). The rows
// that allow it are found for every i at once; each i left is tried.
static int tried_rows[GRID_MAX];

static void repair_on_broken_line(bool turned, int j, int32_t sum)
{
	lay_out_singular_grid(turned);
	static shift_window windows[GRID_MAX];
	static bool rows_hold_from[PERIOD][GRID_MAX + 1];
	for (int r = 1; r < grid_rows; ++r) {
		const row_hold hold = hold_row(r, row_lows);
		gather_lows(grid_cols);
		windows[r] = split_window(hold, j);
	}
	for (int phase = 0; phase < PERIOD; ++phase) {
		const int32_t d = sum * null_entry(phase);
		rows_hold_from[phase][grid_rows] = true;
		for (int r = grid_rows - 1; r >= 1; --r)
			rows_hold_from[phase][r] =
			    rows_hold_from[phase][r + 1] && window_holds(windows[r], d * periodic_entry(r - phase - 1));
	}
	int tried = 0;
	bool rows_held = true;
	for (int i = 0; i < grid_rows && rows_held; ++i) {
		if (i >= 1)
			rows_held = window_holds(windows[i], 0);
		const int32_t d = sum * null_entry(i);
		if (rows_held && d != 0 && rows_hold_from[i % PERIOD][i + 1])
			tried_rows[tried++] = i;
	}
	for (int t = 0; t < tried; ++t) {
		const int i = tried_rows[t];
		const int row = puzzle_row(turned, i, j);
		const int col = puzzle_col(turned, i, j);
		int32_t digit = 0;
		if (changed_digit(row, col, sum * null_entry(i), &digit) && repaired_by(row, col, digit)) {
			offer_repair(row, col, digit);
			return;
		}
	}
}

// A change where u_i and u_j are both 0 breaks no sum and moves the lows of
// every row r > i after column j by d u_r, and likewise of every column after
// row i. The windows of d that every row allows, for each pair of places
// (i, j), each place 3s + 2, are met by those that every column allows.
constexpr int SPLITS = GRID_MAX / PERIOD;

struct split_windows {
	// The windows of d that the lines after i allow at split j, [i][j].
	int8_t low[SPLITS][SPLITS];
	int8_t high[SPLITS][SPLITS];
	// The first line from 1 on that its pair with line 0 does not hold as
	// it stands, or the lines' count.
	int first_unheld;
	// Whether a line where u is 0, which such a change leaves as it stands,
	// is not held.
	bool still_line_unheld;
};

static split_windows row_splits;
static split_windows col_splits;

static int8_t clamped_change(int32_t value)
{
	const int32_t bound = CHANGE_MAX + 1;
	return static_cast<int8_t>(value < -bound ? -bound : value > bound ? bound : value);
}

static void find_split_windows(split_windows &out)
{
	static shift_window running[SPLITS];
	const int splits_across = (grid_cols - 1) / PERIOD;
	for (int s = 0; s < splits_across; ++s)
		running[s] = {-CHANGE_MAX, CHANGE_MAX};
	out.first_unheld = grid_rows;
	out.still_line_unheld = false;
	for (int r = grid_rows - 1; r >= 1; --r) {
		if (r % PERIOD == SINGULAR_REMAINDER)
			for (int s = 0; s < splits_across; ++s) {
				out.low[r / PERIOD][s] = clamped_change(running[s].low);
				out.high[r / PERIOD][s] = clamped_change(running[s].high);
			}
		const row_hold hold = hold_row(r, row_lows);
		gather_lows(grid_cols);
		if (!row_holds(hold, grid_cols)) {
			out.first_unheld = r;
			out.still_line_unheld = out.still_line_unheld || null_entry(r) == 0;
		}
		if (null_entry(r) != 0)
			for (int s = 0; s < splits_across; ++s)
				running[s] = window_meet(running[s],
				                         window_times(split_window(hold, PERIOD * s + SINGULAR_REMAINDER), null_entry(r)));
	}
}

static void repair_inside()
{
	lay_out_singular_grid(false);
	find_split_windows(row_splits);
	lay_out_singular_grid(true);
	find_split_windows(col_splits);
	if (row_splits.still_line_unheld || col_splits.still_line_unheld)
		return;
	for (int i = SINGULAR_REMAINDER; i < row_count - 1 && i < row_splits.first_unheld; i += PERIOD)
		for (int j = SINGULAR_REMAINDER; j < col_count - 1 && j < col_splits.first_unheld; j += PERIOD) {
			const int si = i / PERIOD;
			const int sj = j / PERIOD;
			const shift_window allowed =
			    window_meet({row_splits.low[si][sj], row_splits.high[si][sj]},
			                {col_splits.low[sj][si], col_splits.high[sj][si]});
			for (int32_t digit = 0; digit <= DIGIT_MAX; ++digit) {
				const int32_t d = digit_at(i, j) - digit;
				if (d != 0 && window_holds(allowed, d) && repaired_by(i, j, digit)) {
					offer_repair(i, j, digit);
					return;
				}
			}
		}
}

// Both sides singular: the broken sums say which kind of change it can be.
static void repair_singular_sides()
{
	int broken_col = NONE;
	int broken_row = NONE;
	for (int c = 0; c < col_count; ++c)
		if (column_sum(c) != 0) {
			if (broken_col != NONE)
				return;
			broken_col = c;
		}
	for (int r = 0; r < row_count; ++r)
		if (row_sum(r) != 0) {
			if (broken_row != NONE)
				return;
			broken_row = r;
		}
	if (broken_col != NONE && broken_row != NONE) {
		const int32_t d = column_sum(broken_col) * null_entry(broken_row);
		int32_t digit = 0;
		if (null_entry(broken_col) != 0 && row_sum(broken_row) == d * null_entry(broken_col) &&
		    changed_digit(broken_row, broken_col, d, &digit) && repaired_by(broken_row, broken_col, digit))
			offer_repair(broken_row, broken_col, digit);
		return;
	}
	if (broken_col != NONE) {
		if (null_entry(broken_col) == 0)
			repair_on_broken_line(false, broken_col, column_sum(broken_col));
		return;
	}
	if (broken_row != NONE) {
		if (null_entry(broken_row) == 0)
			repair_on_broken_line(true, broken_row, row_sum(broken_row));
		return;
	}
	repair_inside();
}

static solve_result find_repair()
{
	best_repair = unrepaired(NO_ANSWER);
	if (holds_non_digit())
		repair_non_digit();
	else if (!side_is_singular(col_count))
		repair_along_lines(false);
	else if (!side_is_singular(row_count))
		repair_along_lines(true);
	else
		repair_singular_sides();
	return best_repair;
}

solve_result solve_puzzle(answer_wanted wanted)
{
	prepare_sides();
	const answer_count answers = judge_answers();
	if (answers == MANY_ANSWERS && wanted == ANOTHER_ANSWER && !find_other_answer())
		return unrepaired(ONE_ANSWER);
	if (answers != NO_ANSWER)
		return unrepaired(answers);
	return find_repair();
}

} // namespace setter
