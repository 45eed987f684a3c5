// Line-by-line comparison of a produced text file with its expected text.
#pragma once

#include <string>

// Empty when the two texts are identical; otherwise a readable account of the
// first differences: "line N: want |...| got |...|", and a note when one text
// is shorter.
std::string compare_text(const std::string& want, const std::string& got, int max_lines = 10);
