// The set-up path of a run on arbitrary infile text: READIN, then BOTTOM and
// PARAM, with the model's own ways of ending a run (Stop, InputError) caught.
// Any other exception, a crash or an endless loop on this path is a fault.
// Shared by the fuzz target and the regression test of its corpus.
#pragma once

#include <cmath>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "model/input/input.h"
#include "model/state/stop.h"

namespace setup_path {

enum class End { completed, stopped, input_error, not_set_up };

// An input stream over text that it does not own.
class ViewBuf : public std::streambuf {
 public:
  explicit ViewBuf(std::string_view t) {
    char* b = const_cast<char*>(t.data());
    setg(b, b, b + t.size());
  }
};

// Node operations BOTTOM is about to do: the grid times the bottom smoothing
// window, and times the number of input segments when the points go back
// seaward somewhere (each node then scans the segments from the first).
inline double bottom_work(const ModelState& s) {
  const double nodes = s.XBINP[s.NBINP] / s.DX;
  if (!(nodes > 0.0) || nodes > NN) return 0.0;  // BOTTOM stops before its loops
  double window = 2.0 * (s.HRMS1 + 2.0 * s.DN50) / s.DX + 1.0;
  if (!(window < nodes)) window = nodes;
  bool back = false;
  for (int k = 1; k < s.NBINP && !back; ++k) back = s.XBINP[k + 1] < s.XBINP[k];
  return nodes * window + (back ? nodes * s.NBINP : 0.0);
}

// BOTTOM's work is the grid times the smoothing window by design: a grid of
// 200000 nodes smoothed over a wave height of 10000 nodes takes seconds, and
// longer under the sanitizers. Such inputs are read but not set up, so that
// a time limit on this path catches endless loops, not long smoothing.
inline constexpr double MAX_BOTTOM_WORK = 2.0e7;

// Runs the set-up path on `text` in the fresh state `s`.
inline End run(ModelState& s, std::string_view text) {
  ViewBuf buf(text);
  std::istream in(&buf);
  std::ostream null(nullptr);  // comment lines and warnings go nowhere
  try {
    READIN(s, in, null, null);
    if (bottom_work(s) > MAX_BOTTOM_WORK) return End::not_set_up;
    BOTTOM(s);
    PARAM(s);
  } catch (const Stop&) {
    return End::stopped;
  } catch (const InputError&) {
    return End::input_error;
  }
  return End::completed;
}

}  // namespace setup_path
