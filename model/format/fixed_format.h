// Fixed-format output fields of the report files and messages: number to text.
//
// Every field is right-justified in exactly w characters; a value that does
// not fit is written as w asterisks. Rounding is to nearest on the exact
// binary value, an exact half to the even digit (as C's printf and Fortran
// write it: 2.15625 in F6.4 is 2.1562). A negative value keeps its minus sign
// also when it rounds to zero (-0.0001 in F6.3 is "-0.000").
#pragma once

#include <string>
#include <string_view>

namespace fixed_format {

std::string I(long long v, int w);          // Iw
std::string I_wide(long long v, int w);     // Iw; a longer value as a blank and all its digits (counts in messages)
std::string F(double v, int w, int d);      // Fw.d: zero before the point when it fits
std::string E(double v, int w, int d);      // Ew.d: 0.ddddE+xx
std::string D(double v, int w, int d);      // Dw.d: 0.ddddD+xx
std::string A(std::string_view t, int w);   // Aw: cut to w, or blanks in front

// Appending forms for hot writers: the same text, appended to `out`.
void append_F(std::string& out, double v, int w, int d);

}  // namespace fixed_format
