#include <algorithm>
#include <string>

#include "model/format/fixed_format.h"
#include "model/report/report_parts.h"
#include "model/sediment/node_array.h"

namespace {

using fixed_format::append_F;
using fixed_format::I;

// Every number of a node line: F17.9.
constexpr int NODE_W = 17;
constexpr int NODE_D = 9;

void put_line(std::ostream& out, std::string& line) {
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  line.clear();
}

void header(std::ostream& out, std::string& line, int count, double TOUT) {
  line += I(count, 8);
  append_F(line, TOUT, 11, 1);
  put_line(out, line);
}

void setup_line(const ModelState& s, std::ostream& out, std::string& line, int j, double eta) {
  append_F(line, s.XB[j], NODE_W, NODE_D);
  append_F(line, eta, NODE_W, NODE_D);
  append_F(line, s.H[j], NODE_W, NODE_D);
  append_F(line, s.SIGMA[j], NODE_W, NODE_D);
  put_line(out, line);
}

// Number of OSETUP node lines: the wet zone, the wet and dry zone, or every
// node when the wet and dry zone reaches the landward water body.
int setup_nodes(const ModelState& s) {
  if (s.IOVER != 1) return s.JR;
  if (s.IWTRAN == 1 && s.JDRY == s.JSL - 1) return s.JMAX;
  return s.JDRY;
}

}  // namespace

void write_profile_files(ModelState& s, std::ostream& OBPROF, std::ostream& OSETUP, double TOUT) {
  const int NSET = setup_nodes(s);
  std::string line;
  line.reserve(4 * NODE_W + 1);

  header(OBPROF, line, s.JMAX, TOUT);
  header(OSETUP, line, NSET, TOUT);

  // During profile evolution the profile shown is the one at the end of the
  // step, TIME + DTSTEP; the first block and a fixed bottom show ZB as it is.
  const bool moved = s.TIME != 0.0 && s.IPROFL == 1;
  const bool hard_bottom = s.IPRM == 1 || s.ISEDAV == 1;
  for (int j = 1; j <= s.JMAX; ++j) {
    append_F(line, s.XB[j], NODE_W, NODE_D);
    append_F(line, moved ? s.ZB[j] + s.DZB[j] : s.ZB[j], NODE_W, NODE_D);
    if (hard_bottom) append_F(line, s.ZP[j], NODE_W, NODE_D);
    put_line(OBPROF, line);
  }

  SMOOTH_IN_PLACE(s, NSET, s.VSUSP);
  if (s.ILWALL > 0) s.ZB[s.JMAX] = std::max(s.ZB[s.JMAX], s.ZP[s.JMAX]);

  for (int j = 1; j <= s.JR; ++j) setup_line(s, OSETUP, line, j, s.ZB[j] + s.H[j]);
  if (s.IOVER != 1) return;

  // Ponded runnel nodes show the ponded water level and count as wet.
  const bool ponded = s.IPND == 1 && s.NOPOND == 0 && s.JX2 < s.JMAX;
  for (int j = s.JR + 1; j <= NSET; ++j) {
    if (ponded && s.JXW <= j && j <= s.JX2) {
      s.PWET[j] = 1.0;
      setup_line(s, OSETUP, line, j, s.ZW + s.H[j]);
    } else {
      setup_line(s, OSETUP, line, j, s.ZB[j] + s.H[j]);
    }
  }
}
