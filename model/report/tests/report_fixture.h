// A small hand-made state for the report tests and helpers to read the text
// the report writes.
#pragma once

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "model/state/model_state.h"

namespace report_test {

// A fixed bottom of JMAX nodes 1 m apart rising from -2 m by 0.5 m per node;
// two records of one hour; the still water level at 0 m, so JSWL = 6 with
// the default JMAX; the wet computation ends at node JR = 4.
inline StatePtr small_state(int JMAX = 8) {
  StatePtr s = new_state();
  s->PI = 3.14159;
  s->PI2 = 6.28318;
  s->RT2 = std::sqrt(2.0);
  s->RT8 = std::sqrt(8.0);
  s->GAMMA = 0.8;
  s->NTIME = 2;
  for (int i = 1; i <= 2; ++i) {
    s->TIMEBC[i] = 3600.0 * i;
    s->TPBC[i] = 8.0;
    s->HRMSBC[i] = 1.0;
    s->SWLBC[i] = 0.0;
  }
  s->NBINP = 2;
  s->XBINP[2] = JMAX - 1.0;
  s->ZBINP[1] = -2.0;
  s->ZBINP[2] = -2.0 + 0.5 * (JMAX - 1);
  s->FBINP[1] = 0.015;
  s->DX = 1.0;
  s->Xs = 4.0;
  s->JMAX = JMAX;
  s->NSMOOTH = 1;
  s->HRMS1 = 1.0;
  for (int j = 1; j <= JMAX; ++j) {
    s->XB[j] = j - 1.0;
    s->ZB[j] = -2.0 + 0.5 * (j - 1);
    s->H[j] = std::max(0.0, 0.1 - s->ZB[j]);
    s->SIGMA[j] = 0.25 * s->H[j];
    s->CPH[j] = std::sqrt(s->GACC * std::max(s->H[j], 0.01));
    s->CGRAT[j] = 1.0;
    s->COSTH[j] = 1.0;
  }
  s->JSWL = 6;
  s->JR = 4;
  s->JWD = s->JDRY = s->JR;
  s->XR = s->XB[4];
  s->ZR = s->ZB[4];
  return s;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Index of the first line equal to `want` at or after `from`, or -1.
inline int find_line(const std::vector<std::string>& v, const std::string& want, int from = 0) {
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    if (v[i] == want) return i;
  return -1;
}

// Number of lines starting with `prefix`.
inline int count_prefix(const std::vector<std::string>& v, const std::string& prefix) {
  int n = 0;
  for (const auto& l : v) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace report_test
