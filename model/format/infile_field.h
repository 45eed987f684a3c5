// Fixed-column fields of the input file: number to text, such that the
// model's reader (fixed_field) reads back the number that was meant.
//
// Reals are always written with a decimal point, so the implied decimals of
// the field never come into play; the reader is still told them to check the
// text the way the model will read it.
#pragma once

#include <optional>
#include <string>

namespace infile_field {

// The real field of `width` columns for v, right-justified. The first text
// that the reader (with `implied` decimals) reads back as exactly v, trying
// Fw.`decimals`, then more decimals, then fewer (for large values), then the
// exponent form 0.ddddE+xx; always with a digit before the point, and with a
// blank in front unless only the full width holds the value. When no text
// reads back v exactly, the nearest one. Nothing when v is not finite; -0 is
// written as 0.
std::optional<std::string> real(double v, int width, int decimals, int implied);

// The integer field of `width` columns, right-justified; nothing when v needs
// more columns.
std::optional<std::string> integer(long long v, int width);

}  // namespace infile_field
