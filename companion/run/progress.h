// Progress of a long run on one terminal line: record i of N, model time and
// time steps so far. Shown only when standard error is a terminal.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "model/driver/vorlax_runup.h"

namespace companion {

// The text of one progress line (without the carriage return).
std::string progress_text(int IREC, int NTIME, double TIME, long steps);

class Progress final : public RunObserver {
 public:
  // Writes to `out` only when `enabled` (the program passes isatty(2)).
  Progress(std::ostream& out, bool enabled);
  void output_time(const ModelState&, int) override {}
  void time_step(const ModelState& s, int IREC) override;
  // Shows the final count and ends the line, so that later messages start on
  // a line of their own.
  void finish();

 private:
  void show();

  std::ostream& out_;
  bool enabled_;
  bool shown_ = false;
  long steps_ = 0;
  int irec_ = 0;
  int ntime_ = 0;
  double time_ = 0.0;
  std::size_t width_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

// Sees nothing.
class NoObserver final : public RunObserver {
 public:
  void output_time(const ModelState&, int) override {}
};

// Passes the engine's calls on to two observers.
class BothObservers final : public RunObserver {
 public:
  BothObservers(RunObserver& a, RunObserver& b) : a_(a), b_(b) {}
  void output_time(const ModelState& s, int IREC) override {
    a_.output_time(s, IREC);
    b_.output_time(s, IREC);
  }
  void time_step(const ModelState& s, int IREC) override {
    a_.time_step(s, IREC);
    b_.time_step(s, IREC);
  }

 private:
  RunObserver& a_;
  RunObserver& b_;
};

}  // namespace companion
