// Input and set-up: opening the files, reading and checking infile, turning
// point series into per-record values, building the grid and bottom, and the
// derived parameters.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "model/state/run_files.h"

// The kinds of line of infile.
enum class LineKind {
  integer,  // one integer in columns 1-8
  value,    // up to four real fields of 11 columns, 4 implied decimals
  series,   // a time field (1 implied decimal), then real fields of 11 columns
  comment,  // 70 characters of free text
};

// One field as the reader took it: the name of the value (as the report
// prints it) and its index (record, point or series point; 0 for a scalar).
struct InputField {
  const char* name;
  int index;
  int col, width;  // 1-based first column and width of the field
  int implied;     // implied decimals (0 for an integer)
  double value;    // as stored by the reader (before any later change)
};

// One line of infile: its number, kind, the record the reader expected there
// (`what`, with `k` of `n` for the lines of a list), its text and its fields.
struct InputLine {
  int number = 0;
  LineKind kind = LineKind::integer;
  std::string what;
  int k = 0, n = 0;
  std::string text;
  std::vector<InputField> fields;
};

// The lines READIN took, in file order; filled only when asked for.
struct InputRecord {
  std::vector<InputLine> lines;
};

// Opens infile (12-character blank-padded name, trailing blanks removed) for
// reading and creates or rewrites ODOC, OBPROF and OSETUP in the working
// folder. Throws InputError when a file cannot be opened.
void OPENER(RunFiles& f, const std::string& name);

// Reads infile top to bottom, echoes the comment lines to ODOC at once, runs
// the input checks (throws Stop with the message on a fatal one, writes the
// wind warning to the console and the layout warnings to f.warnings), fills
// the per-record arrays, makes record 1 current and closes infile. Throws
// InputError on a missing line, a field that is not a number or a value
// outside its valid range.
void READIN(ModelState& s, RunFiles& f);

// The same reading from any stream: `in` holds the text of infile, the
// comment lines go to `odoc` and the wind warning to `console`. Messages of
// InputError name the input `name`. With `warnings`, text the model reads
// differently from how it is laid out (a first bottom point off x = 0,
// characters beyond the fields of a value line) is reported there, one line
// each, naming `name`, line and columns; the reading is the same. With
// `record`, every line taken is appended to it. Leaves `in` open.
void READIN(ModelState& s, std::istream& in, std::ostream& odoc, std::ostream& console,
            const std::string& name = "infile", std::ostream* warnings = nullptr,
            InputRecord* record = nullptr);

// Point series (N intervals, T(1..N+1), V(1..N+1)) to one value per record,
// OUT(1..NTIME): the mean of the linear interpolant at the two record ends.
// Uses the scratch array P of the state.
void INTERVAL(ModelState& s, int N, const double* T, const double* V, double* OUT);

// Number of nodes of the grid of spacing DX whose landward node lies at or
// seaward of the last input point xend; LLONG_MAX when xend/DX is beyond 1e15.
long long grid_nodes(double xend, double DX);

// Computational grid and bottom geometry from the input points. Throws Stop
// with the grid-size message when the grid would exceed NN nodes, and then
// when a record's wave height spans more than NN nodes.
void BOTTOM(ModelState& s);

// Constants, the deep-water wave number of record 1, seepage coefficients and
// wet and dry zone parameters.
void PARAM(ModelState& s);
