#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "model/format/fixed_format.h"
#include "model/input/input.h"
#include "model/input/wave_height_check.h"
#include "model/state/stop.h"

namespace {

// round(x) for counts that may not fit an int: halves away from zero.
long long nint_ll(double x) { return static_cast<long long>(x >= 0.0 ? x + 0.5 : x - 0.5); }

constexpr long long MIN_NODES = 3;  // smallest grid: one interior node

// round(x) as a smoothing half-width in nodes. A window never reaches beyond
// the grid, so widths of more than NN nodes act as NN and are stored so.
int nodes(double x) {
  if (!(x <= NN)) return NN;
  if (!(x >= -NN)) return -NN;
  return NINT(x);
}

// Finds, for node positions taken in increasing order, the first input
// segment k (1..n-1) with X(k) < x <= X(k+1). When the points never go
// seaward the segments do not overlap and the answer only moves landward, so
// one forward sweep gives the same segment as a scan from k = 1.
class SegmentFinder {
 public:
  SegmentFinder(const double* X, int n, bool increasing_queries) : X_(X), n_(n) {
    sweep_ = increasing_queries;
    for (int k = 1; k < n && sweep_; ++k) sweep_ = X[k + 1] >= X[k];
  }

  int find(double x) {  // 0 when no segment holds x
    if (sweep_) {
      while (k_ <= n_ - 1 && X_[k_ + 1] < x) ++k_;
      return k_ <= n_ - 1 && X_[k_] < x ? k_ : 0;
    }
    for (int k = 1; k <= n_ - 1; ++k)
      if (X_[k] < x && x <= X_[k + 1]) return k;
    return 0;
  }

 private:
  const double* X_;
  int n_;
  bool sweep_ = false;
  int k_ = 1;
};

// OUT(i) = plain mean of IN(i-w..i+w), w = min(NSMOOTH, i-1, JMAX-i): the
// window is symmetric and shrinks to the node itself at both ends.
void window_mean(int JMAX, int NSMOOTH, const double* IN, double* OUT) {
  for (int i = 1; i <= JMAX; ++i) {
    const int w = std::min({NSMOOTH, i - 1, JMAX - i});
    double sum = 0.0;
    for (int k = i - w; k <= i + w; ++k) sum += IN[k];
    OUT[i] = sum / (2 * w + 1);
  }
}

// Highest node, scanning landward with >= so that of equal maxima the most
// landward wins; node 1 when it alone is the highest.
void crest(ModelState& s, const double* Z) {
  double top = Z[1];
  s.JCREST = 1;
  for (int m = 2; m <= s.JMAX; ++m) {
    if (Z[m] >= top) {
      top = Z[m];
      s.JCREST = m;
    }
  }
  s.RCREST = top;
}

}  // namespace

// the landward node never lies beyond the last input point
long long grid_nodes(double xend, double DX) {
  const double r = xend / DX;
  if (!(r < 1.0e15 && r > -1.0e15)) return LLONG_MAX;
  const long long n = nint_ll(r);
  return static_cast<double>(n) * DX > xend ? n : n + 1;
}

// Uniform grid of spacing DX from x = 0 to the last node at or seaward of the
// landward input point; bottom, friction, slope, hard bottom and layer
// thickness at the nodes; shoreline, crest, landward-wall flag, grid
// constants and the smoothing widths of record 1. Leaves the input points
// unchanged.
void BOTTOM(ModelState& s) {
  const int NBINP = s.NBINP;
  const int NPINP = s.NPINP;
  const double DX = s.DX;
  const bool hard = s.IPRM == 1 || s.ISEDAV == 1;

  for (int k = 1; k <= NBINP - 1; ++k)
    s.SLPINP[k] = (s.ZBINP[k + 1] - s.ZBINP[k]) / (s.XBINP[k + 1] - s.XBINP[k]);
  s.ILWALL = 0;
  if (hard) {
    for (int k = 1; k <= NPINP - 1; ++k)
      s.SLPPINP[k] = (s.ZPINP[k + 1] - s.ZPINP[k]) / (s.XPINP[k + 1] - s.XPINP[k]);
    // a last hard-bottom segment steeper than the sediment friction slope
    const double last = NPINP >= 1 ? s.SLPPINP[NPINP - 1] : 0.0;
    s.ILWALL = last > s.TANPHI ? 1 : 0;
  }

  // shoreline: the first input segment that reaches Zb = 0
  s.Xs = s.XBINP[NBINP];
  for (int k = 1; k <= NBINP - 1; ++k) {
    if (s.ZBINP[k] * s.ZBINP[k + 1] <= 0.0) {
      s.Xs = s.XBINP[k + 1] - s.ZBINP[k + 1] / s.SLPINP[k];
      break;
    }
  }

  const double xend = s.XBINP[NBINP];
  const double r = xend / DX;
  const long long jmax = grid_nodes(xend, DX);
  // the profile must reach landward of the seaward boundary
  if (!(xend > 0.0)) {
    STOP("\nData input is stopped because the landward bottom point XBINP(NBINP) = " +
         fixed_format::D(xend, 11, 4) + " is not landward of the seaward boundary at x = 0\n");
  }
  if (jmax > NN) {
    // beyond 1e15 nodes the count is shown to the precision of a double
    char count[32];
    if (jmax == LLONG_MAX) std::snprintf(count, sizeof count, " %.0f", std::floor(r) + 1.0);
    STOP("\n End Node =" + (jmax == LLONG_MAX ? std::string(count) : fixed_format::I_wide(jmax, 8)) +
         "; NN =" + fixed_format::I(NN, 8) + "\n Bottom length is too long.\n Cut it, or change PARAMETER NN.\n");
  }
  // centred slopes and the landward march need at least one interior node
  if (jmax < MIN_NODES) {
    STOP("\nData input is stopped because the bottom profile gives only" + fixed_format::I(jmax, 8) +
         " nodes: XBINP(NBINP) =" + fixed_format::D(xend, 11, 4) + " with DX =" + fixed_format::D(DX, 11, 4) +
         "; at least" + fixed_format::I(MIN_NODES, 2) + " nodes are needed\n");
  }
  // a wave height of more nodes than the largest grid cannot be turned into
  // a smoothing width; checked after the grid size, which a tiny DX exceeds first
  for (int i = 1; i <= s.NTIME; ++i)
    if (!(s.HRMSBC[i] <= NN * DX)) wave_height_stop(i, s.HRMSBC[i], DX);
  const int JMAX = static_cast<int>(jmax);
  s.JMAX = JMAX;

  s.DXDX = DX * DX;
  s.DXD2 = 0.5 * DX;
  s.DX2 = 2.0 * DX;
  // HRMS1/DX is at most NN (checked above)
  s.NSMOOTH = NINT(s.HRMS1 / DX) + 1;
  if (s.IPROFL == 1 && s.IPRM == 1) s.NSMOOTH = nodes(2.0 * s.DN50 / DX) + NINT(s.HRMS1 / DX) + 1;
  s.NTAPER = NINT(s.HRMS1 / (2.0 * DX)) + 1;

  for (int j = 1; j <= JMAX; ++j) s.XB[j] = (j - 1) * DX;

  // input profile at the nodes; a node on an input point takes the segment
  // seaward of it
  s.ZBRAW[1] = s.ZBINP[1];
  s.FB2[1] = 0.5 * s.FBINP[1];
  {
    SegmentFinder seg(s.XBINP.data(), NBINP, DX > 0.0);
    for (int m = 2; m <= JMAX; ++m) {
      const int k = seg.find(s.XB[m]);
      if (k == 0) continue;
      s.ZBRAW[m] = s.ZBINP[k] + (s.XB[m] - s.XBINP[k]) * s.SLPINP[k];
      s.FB2[m] = 0.5 * s.FBINP[k];
    }
  }
  if (s.IPROFL == 0) crest(s, s.ZBRAW.data());

  if (hard) {
    s.ZPRAW[1] = s.ZPINP[1];
    SegmentFinder seg(s.XPINP.data(), NPINP, DX > 0.0);
    for (int m = 2; m <= JMAX; ++m) {
      const int k = seg.find(s.XB[m]);
      if (k == 0) continue;
      s.ZPRAW[m] = s.ZPINP[k] + (s.XB[m] - s.XPINP[k]) * s.SLPPINP[k];
    }
  }

  window_mean(JMAX, s.NSMOOTH, s.ZBRAW.data(), s.ZB.data());
  if (hard) window_mean(JMAX, s.NSMOOTH, s.ZPRAW.data(), s.ZP.data());

  s.BSLOPE[1] = (s.ZB[2] - s.ZB[1]) / DX;
  if (JMAX >= 1) s.BSLOPE[JMAX] = (s.ZB[JMAX] - s.ZB[JMAX - 1]) / DX;
  for (int j = 2; j <= JMAX - 1; ++j) s.BSLOPE[j] = (s.ZB[j + 1] - s.ZB[j - 1]) / (2.0 * DX);

  if (s.IPROFL == 1) {
    if (s.IPND == 0) {
      crest(s, s.ZB.data());
    } else {
      s.RCREST = s.ZB[1];  // the ponding computation finds the ridge crest
    }
  }

  if (hard) {
    for (int j = 1; j <= JMAX; ++j) {
      s.HPERM[j] = s.ZB[j] - s.ZP[j];
      if (s.HPERM[j] < 0.0) {  // hard bottom above the sand: no layer
        s.HPERM[j] = 0.0;
        s.ZP[j] = s.ZB[j];
      }
    }
  }
}
