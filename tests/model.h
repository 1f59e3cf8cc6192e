// The tests' own statement of the rule, kept apart from the checker's code,
// and the random answers it is tried on.
#ifndef GRIDCHECK_MODEL_H
#define GRIDCHECK_MODEL_H

#include <random>
#include <string>
#include <vector>

using Rows = std::vector<std::string>;

inline Rows expected_digits(const Rows &answer)
{
	int rows = static_cast<int>(answer.size());
	int cols = static_cast<int>(answer[0].size());
	Rows digits(answer.size(), std::string(answer[0].size(), '0'));
	for (int r = 0; r < rows; ++r)
		for (int c = 0; c < cols; ++c)
			for (int rr = r - 1; rr <= r + 1; ++rr)
				for (int cc = c - 1; cc <= c + 1; ++cc)
					if (rr >= 0 && rr < rows && cc >= 0 && cc < cols &&
					    answer[static_cast<size_t>(rr)][static_cast<size_t>(cc)] == 'X')
						++digits[static_cast<size_t>(r)][static_cast<size_t>(c)];
	return digits;
}

// An answer whose cells are marked independently with the given probability.
inline Rows random_answer(std::mt19937 &rng, int rows, int cols, double density)
{
	std::bernoulli_distribution marked(density);
	Rows answer(static_cast<size_t>(rows), std::string(static_cast<size_t>(cols), '.'));
	for (std::string &row : answer)
		for (char &cell : row)
			if (marked(rng))
				cell = 'X';
	return answer;
}

#endif
