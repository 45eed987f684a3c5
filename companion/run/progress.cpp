#include "companion/run/progress.h"

#include <cstdio>

namespace companion {

namespace {
constexpr auto REFRESH = std::chrono::milliseconds(200);  // at most five redraws a second
}

std::string progress_text(int IREC, int NTIME, double TIME, long steps) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "record %d of %d, time %.1f s, %ld step%s", IREC, NTIME, TIME, steps,
                steps == 1 ? "" : "s");
  return buf;
}

Progress::Progress(std::ostream& out, bool enabled) : out_(out), enabled_(enabled) {}

void Progress::show() {
  const std::string text = progress_text(irec_, ntime_, time_, steps_);
  // blanks over the rest of a longer previous line
  const std::size_t pad = width_ > text.size() ? width_ - text.size() : 0;
  out_ << '\r' << text << std::string(pad, ' ') << std::flush;
  width_ = text.size();
  shown_ = true;
  last_ = std::chrono::steady_clock::now();
}

void Progress::time_step(const ModelState& s, int IREC) {
  ++steps_;
  irec_ = IREC;
  ntime_ = s.NTIME;
  time_ = s.TIME;
  if (!enabled_) return;
  if (!shown_ || std::chrono::steady_clock::now() - last_ >= REFRESH) show();
}

void Progress::finish() {
  if (!enabled_ || steps_ == 0) return;
  show();  // the final count
  out_ << '\n' << std::flush;
  steps_ = 0;
}

}  // namespace companion
