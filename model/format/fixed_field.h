// Fixed-column numeric fields of the input file: text to number.
//
// A field is the text of its columns (shorter when the line ends early).
// Blanks anywhere in the field are ignored; an all-blank field reads as zero.
// A value written with a decimal point is taken as written; without one, the
// last `implied` digits of the mantissa are decimals. An exponent written with
// E or D (or a bare sign after the mantissa) is accepted.
#pragma once

#include <optional>
#include <string_view>

namespace fixed_field {

// The field of `width` columns starting at 1-based column `col`; empty when
// the line is shorter.
std::string_view columns(std::string_view line, int col, int width);

// The real value of a field, or nothing when the text is not a number.
std::optional<double> real(std::string_view field, int implied);

// The integer value of a field, or nothing when the text is not an integer
// or does not fit 32 bits.
std::optional<int> integer(std::string_view field);

}  // namespace fixed_field
