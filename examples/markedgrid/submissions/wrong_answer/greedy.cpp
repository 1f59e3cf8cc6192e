/*
 * Marked Grid, wrong answer: marks cells greedily in reading order, each one
 * whose block's digits all still want another mark, and never takes a mark
 * back.  Every digit it leaves unmet is one that an earlier mark took the
 * room of, so it is right only where the marks happen to fall in that
 * order, as in a grid with nothing marked or with everything marked.
 */
#include <cstdio>

enum { MAX_SIDE = 600 };

static int rows, cols;
static int wanted[MAX_SIDE][MAX_SIDE];	/* marks each digit still wants */

static bool
inside(int r, int c)
{
	return r >= 0 && r < rows && c >= 0 && c < cols;
}

/* Whether every digit of the block around (r, c) wants one more mark. */
static bool
block_wants_mark(int r, int c)
{
	for (int i = r - 1; i <= r + 1; i++)
		for (int j = c - 1; j <= c + 1; j++)
			if (inside(i, j) && wanted[i][j] == 0)
				return false;
	return true;
}

static void
take_mark(int r, int c)
{
	for (int i = r - 1; i <= r + 1; i++)
		for (int j = c - 1; j <= c + 1; j++)
			if (inside(i, j))
				wanted[i][j]--;
}

int
main()
{
	if (std::scanf("%d %d", &rows, &cols) != 2 || rows < 1 ||
	    rows > MAX_SIDE || cols < 1 || cols > MAX_SIDE)
		return 1;
	for (int r = 0; r < rows; r++)
		for (int c = 0; c < cols; c++) {
			char digit;
			if (std::scanf(" %c", &digit) != 1)
				return 1;
			wanted[r][c] = digit - '0';
		}
	for (int r = 0; r < rows; r++) {
		for (int c = 0; c < cols; c++) {
			bool mark = block_wants_mark(r, c);
			if (mark)
				take_mark(r, c);
			std::putchar(mark ? 'X' : '.');
		}
		std::putchar('\n');
	}
	return 0;
}
