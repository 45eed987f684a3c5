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

// Lines of one file are gathered and handed to the stream in blocks of about
// this many bytes: one stream call per block instead of one per node line.
constexpr std::size_t BLOCK_BYTES = 1 << 16;

class BlockWriter {
 public:
  explicit BlockWriter(std::ostream& out) : out_(out) { text_.reserve(BLOCK_BYTES + 4 * NODE_W + 64); }
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  ~BlockWriter() { flush(); }

  std::string& text() { return text_; }
  void end_line() {
    text_ += '\n';
    if (text_.size() >= BLOCK_BYTES) flush();
  }
  void flush() {
    if (text_.empty()) return;
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

 private:
  std::ostream& out_;
  std::string text_;
};

void header(BlockWriter& out, int count, double TOUT) {
  out.text() += I(count, 8);
  append_F(out.text(), TOUT, 11, 1);
  out.end_line();
}

// One node line: x, mean water level eta = surface + H, mean depth H and
// SIGMA. A negative mean depth (landward of a water body's level, where the
// bottom rises above it) is written as 0, with the level on the bottom, and
// counted in the run's warnings.
void setup_line(ModelState& s, BlockWriter& out, int j, double surface) {
  double h = s.H[j];
  if (h < 0.0) {
    h = 0.0;
    s.SUMMARY.WARN.NHNEG += 1;
  }
  std::string& line = out.text();
  append_F(line, s.XB[j], NODE_W, NODE_D);
  append_F(line, surface + h, NODE_W, NODE_D);
  append_F(line, h, NODE_W, NODE_D);
  append_F(line, s.SIGMA[j], NODE_W, NODE_D);
  out.end_line();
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
  BlockWriter prof(OBPROF);
  BlockWriter setup(OSETUP);

  header(prof, s.JMAX, TOUT);
  header(setup, NSET, TOUT);

  // During profile evolution the profile shown is the one at the end of the
  // step, TIME + DTSTEP; the first block and a fixed bottom show ZB as it is.
  const bool moved = s.TIME != 0.0 && s.IPROFL == 1;
  const bool hard_bottom = s.IPRM == 1 || s.ISEDAV == 1;
  for (int j = 1; j <= s.JMAX; ++j) {
    std::string& line = prof.text();
    append_F(line, s.XB[j], NODE_W, NODE_D);
    append_F(line, moved ? s.ZB[j] + s.DZB[j] : s.ZB[j], NODE_W, NODE_D);
    if (hard_bottom) append_F(line, s.ZP[j], NODE_W, NODE_D);
    prof.end_line();
  }
  prof.flush();

  SMOOTH_IN_PLACE(s, NSET, s.VSUSP);
  if (s.ILWALL > 0) s.ZB[s.JMAX] = std::max(s.ZB[s.JMAX], s.ZP[s.JMAX]);

  for (int j = 1; j <= s.JR; ++j) setup_line(s, setup, j, s.ZB[j]);
  if (s.IOVER != 1) return;

  // Ponded runnel nodes show the ponded water level and count as wet.
  const bool ponded = s.IPND == 1 && s.NOPOND == 0 && s.JX2 < s.JMAX;
  for (int j = s.JR + 1; j <= NSET; ++j) {
    if (ponded && s.JXW <= j && j <= s.JX2) {
      s.PWET[j] = 1.0;
      setup_line(s, setup, j, s.ZW);
    } else {
      setup_line(s, setup, j, s.ZB[j]);
    }
  }
}
