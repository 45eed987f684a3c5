// What the companion program records of one output time: the node arrays and
// the scalars of the run report, each with its units, names and the nodes on
// which it holds values of that time.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/state/model_state.h"

namespace companion {

// Nodes on which an array holds values of the current output time.
enum class NodeRange {
  Grid,    // 1..JMAX
  Setup,   // 1..NSET, the nodes of the OSETUP block
  Wet,     // 1..JR, and JSL..JSEGEND when the landward water body was marched
  WetDry,  // 1..JDRY, and JSL..JSEGEND when the landward water body was marched
};

// One or two runs of consecutive nodes; an empty run has last < first.
struct NodeSpans {
  int first1 = 1, last1 = 0;
  int first2 = 1, last2 = 0;
  bool contains(int j) const { return (first1 <= j && j <= last1) || (first2 <= j && j <= last2); }
};

// Number of OSETUP node lines: JR without overtopping, JDRY with it, and every
// node when the wet and dry zone reaches the landward water body.
int setup_nodes(const ModelState& s);

// The nodes of range r at the current output time, cut to 1..nodes (the size
// of the file's node dimension).
NodeSpans node_spans(const ModelState& s, NodeRange r, int nodes);

// Run-level facts fixed when the file is created.
struct RunOptions {
  bool evolution;    // IPROFL = 1
  bool hard_bottom;  // IPRM = 1 or ISEDAV = 1
  bool overtopping;  // IOVER = 1
  bool permeable;    // IPRM = 1
  bool roller;       // IRLR = 1
  bool oblique;      // some record has a non-zero wave angle
};
RunOptions run_options(const ModelState& s);

// A node array of the output file.
struct NodeField {
  const char* name;
  const char* units;
  const char* long_name;      // at most 40 characters, for axis labels
  const char* detail;         // the rest of the description, for the comment
  const char* standard_name;  // "" where no CF standard name matches
  const char* cell_methods;   // "" for values that are not time statistics
  NodeRange range;
  bool (*in_file)(const RunOptions&);
  bool (*computed_now)(const ModelState&);  // false: all fill at this output time
  double (*value)(const ModelState&, int j);
};

// A scalar of the run report per output time.
struct ScalarField {
  const char* name;
  const char* units;      // "1" for node numbers and counts
  const char* long_name;  // at most 40 characters, for axis labels
  const char* detail;     // the rest of the description, for the comment
  bool is_node_number;                      // stored as an integer
  bool (*computed_now)(const ModelState&);  // false: fill value at this output time
  double (*value)(const ModelState&);
};

std::span<const NodeField> node_fields();
std::span<const ScalarField> scalar_fields();

// One time row of node field `f` over the nodes 1..row.size(): its values on
// the nodes that hold values now, `fill` elsewhere (everywhere when it is not
// computed at this output time).
void node_row(const ModelState& s, const NodeField& f, double fill, std::vector<double>& row);

// The comment attribute of a node field: which nodes hold values.
std::string range_comment(NodeRange r);

// Bottom elevation as OBPROF shows it: ZB + DZB, the profile at the end of the
// step, during profile evolution after TIME 0; ZB otherwise.
double shown_bottom(const ModelState& s, int j);

// Mean water level as OSETUP shows it: ZB + H, or ZW + H on a ponded node.
double mean_water_level(const ModelState& s, int j);

}  // namespace companion
