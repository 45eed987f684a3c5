#include "model/driver/storm_summary.h"

#include <algorithm>

#include "model/wetdry/wetdry.h"

namespace {

// A dune toe lies at least this far below the line from the shoreline to the
// crest (m); a plane or convex profile has none.
constexpr double TOE_DEPTH = EPS1;

// Bottom elevation at node j as OBPROF shows it at the end of the step.
double bottom_now(const ModelState& s, int j) {
  return s.TIME != 0.0 && s.IPROFL == 1 ? s.ZB[j] + s.DZB[j] : s.ZB[j];
}

// Shape of one profile: crest and shoreline, and the dune toe between them.
struct Shape {
  double crest;
  int jcrest;  // most seaward node of the highest elevation
  int shore;   // 1: the profile reaches swl
  double xshore;
  int toe;     // 1: a dune toe was found
  double xtoe;
};

// Shoreline: the first crossing of swl landward from node 1, interpolated
// between nodes. Dune toe: the node between the shoreline and the crest that
// lies farthest below the straight line joining them.
template <class Z>
Shape shape_of(const ModelState& s, double swl, Z z) {
  Shape p{z(1), 1, 0, 0.0, 0, 0.0};
  for (int j = 2; j <= s.JMAX; ++j) {
    if (z(j) > p.crest) {
      p.crest = z(j);
      p.jcrest = j;
    }
  }
  int js = 0;
  for (int j = 1; j <= s.JMAX; ++j) {
    if (z(j) > swl) {
      js = j;
      break;
    }
  }
  if (js == 0) return p;
  p.shore = 1;
  p.xshore = js == 1 ? s.XB[1] : s.XB[js - 1] + (swl - z(js - 1)) / (z(js) - z(js - 1)) * s.DX;
  if (p.jcrest <= js) return p;
  const double slope = (p.crest - swl) / (s.XB[p.jcrest] - p.xshore);
  double deepest = TOE_DEPTH;
  for (int j = js; j < p.jcrest; ++j) {
    const double below = swl + slope * (s.XB[j] - p.xshore) - z(j);
    if (below > deepest) {
      deepest = below;
      p.toe = 1;
      p.xtoe = s.XB[j];
    }
  }
  return p;
}

void add_step(StormStats& t, int counted, double dt, double R2P, double swl, double QOTF, double QP, double QO) {
  t.SPAN += dt;
  if (counted == 0) return;
  if (t.NRUN == 0) {
    t.R2PMAX = R2P;
    t.R2PSWL = R2P - swl;
    t.QOTFMAX = QOTF;
    t.QPMAX = QP;
    t.QOMAX = QO;
  } else {
    t.R2PMAX = std::max(t.R2PMAX, R2P);
    t.R2PSWL = std::max(t.R2PSWL, R2P - swl);
    t.QOTFMAX = std::max(t.QOTFMAX, QOTF);
    t.QPMAX = std::max(t.QPMAX, QP);
    t.QOMAX = std::max(t.QOMAX, QO);
  }
  t.NRUN += 1;
  t.VOTF += QOTF * dt;
  t.VP += QP * dt;
  t.VO += QO * dt;
}

void profile_change(ModelState& s) {
  ProfileChange& c = s.SUMMARY.PROF;
  const double swl = c.SWLREF;
  double eu = 0.0, ed = 0.0, du = 0.0, dd = 0.0;
  for (int j = 1; j <= s.JMAX; ++j) {
    const double z0 = s.ZBSTART[j];
    const double z1 = bottom_now(s, j);
    const double lo = std::min(z0, z1), hi = std::max(z0, z1);
    // the part of the changed column above and below the reference level
    const double up = std::max(0.0, hi - std::max(lo, swl));
    const double down = std::max(0.0, std::min(hi, swl) - lo);
    if (z1 < z0) {
      eu += up;
      ed += down;
    } else {
      du += up;
      dd += down;
    }
  }
  c.EROUP = eu * s.DX;
  c.ERODN = ed * s.DX;
  c.DEPUP = du * s.DX;
  c.DEPDN = dd * s.DX;
  const Shape now = shape_of(s, swl, [&](int j) { return bottom_now(s, j); });
  c.CREST = now.crest;
  c.ISHORE = now.shore;
  c.XSHORE = now.xshore;
  c.ITOE = now.toe;
  c.XTOE = now.xtoe;
}

void start_run(ModelState& s) {
  s.SUMMARY = StormSummary{};
  if (s.IPROFL != 1) return;
  for (int j = 1; j <= s.JMAX; ++j) s.ZBSTART[j] = s.ZB[j];
  ProfileChange& c = s.SUMMARY.PROF;
  c.SWLREF = s.SWLBC[1];
  const Shape start = shape_of(s, c.SWLREF, [&](int j) { return s.ZBSTART[j]; });
  c.CREST0 = start.crest;
  c.ISHORE0 = start.shore;
  c.XSHORE0 = start.xshore;
  c.ITOE0 = start.toe;
  c.XTOE0 = start.xtoe;
}

}  // namespace

void STORM_STEP(ModelState& s, int IREC) {
  StormSummary& m = s.SUMMARY;
  if (m.IREC == 0) start_run(s);
  if (m.IREC != IREC) {
    m.IREC = IREC;
    m.REC = StormStats{};
  }
  m.NSTEP += 1;
  const double dt = s.IPROFL == 1 ? s.DTSTEP : s.TIMEBC[IREC] - s.TIMEBC[IREC - 1];
  const double swl = s.SWLBC[IREC];
  const double QOTF = s.QO - s.QP;
  add_step(m.REC, s.IOVER, dt, s.R2P, swl, QOTF, s.QP, s.QO);
  add_step(m.RUN, s.IOVER, dt, s.R2P, swl, QOTF, s.QP, s.QO);
  if (s.IPROFL == 1) profile_change(s);
}

void STORM_SUMMARY(ModelState& s, int IREC) {
  if (s.IOVER == 1) {
    int flag = 0;
    OVERTOP(s, IREC, s.ITEQO, flag, 1, nullptr);
  }
  STORM_STEP(s, IREC);
}
