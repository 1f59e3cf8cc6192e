// The numbers of the puzzle's header, read as both readers of the puzzle
// read them: the checker's, which takes a sign and any whitespace around
// them, and the strict validator's, which takes neither.
#include "gridcheck.h"

// Every value above GRID_MAX is out of range alike.
constexpr int32_t DIMENSION_CEILING = GRID_MAX + 1;

header_number read_header_digits()
{
	header_number number = {0, 0, peek_byte() == '0'};
	for (int ch = peek_byte(); is_decimal_digit(ch); ch = next_byte()) {
		if (number.value < DIMENSION_CEILING)
			number.value = number.value * 10 + (ch - '0');
		++number.digits;
	}
	if (number.value > DIMENSION_CEILING)
		number.value = DIMENSION_CEILING;
	number.leading_zero = number.leading_zero && number.digits > 1;
	return number;
}
