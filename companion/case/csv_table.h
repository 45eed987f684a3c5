// A CSV table of numbers with named columns, as a case file refers to it.
//
// The first line that is neither blank nor a comment (starting with #) names
// the columns; every further such line is one row with as many fields as
// the header. Fields are separated by commas; blanks around a field and
// double quotes around it are dropped; an empty field is kept as empty. A
// byte order mark and CRLF line ends are accepted.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace case_toml {

struct CsvTable {
  std::string shown;                                      // the file as messages name it
  std::vector<std::string> names;                         // column names, in file order
  int header_line = 0;                                    // file line of the header
  std::vector<int> line;                                  // file line of each row
  std::vector<std::vector<std::optional<double>>> cells;  // [row][column]; empty field: nothing

  // Index of the named column, or nothing.
  std::optional<std::size_t> column(const std::string& name) const;
};

// Reads the table; throws CaseFileError naming `shown` and the line on a file
// that cannot be read, a missing header, a row of another length, a field
// that is not a number or a number that is not finite.
CsvTable read_csv(const std::filesystem::path& path, const std::string& shown);

// The same from text (for tests and for files already read).
CsvTable parse_csv(const std::string& text, const std::string& shown);

}  // namespace case_toml
