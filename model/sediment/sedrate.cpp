// Probabilistic sand transport: seaward (continuously wet) zone, intermittently
// wet and dry zone, joining, landward closing and smoothing of the rates.
#include <algorithm>
#include <cmath>

#include "model/sediment/node_array.h"
#include "model/sediment/sediment.h"

namespace {

constexpr double GSF_LIMIT = 10.0;      // slope factor magnitude at and beyond the limit slopes
constexpr double F3_POWER = 0.3333;     // friction-factor exponent of the suspension threshold, wet zone
constexpr double F3_POWER_WD = 0.333333;  // the same in the wet and dry zone

// Probability that a Gaussian velocity with mean components Apar (along the
// wave direction) and Aperp (across it), all scaled by the velocity spread,
// exceeds the scaled threshold R. A threshold below the cross component is
// always exceeded.
double exceedance(double R, double Apar, double Aperp, double RT2) {
  const double rad = R * R - Aperp * Aperp;
  if (rad < 0.0) return 1.0;
  const double r = std::sqrt(rad);
  return 0.5 * (ERFCC((Apar + r) / RT2) + ERFCC((r - Apar) / RT2));
}

// Critical velocity of sediment movement at node j: from the critical Shields
// stress on sand, the stability number itself on stone.
double critical_velocity(const ModelState& s, int j) {
  return s.D50SC > s.D50 ? std::sqrt(s.CRIT / s.FB2[j]) : s.CRIT;
}

// Reduction of the available sediment where the layer above the hard bottom is
// thinner than one grain diameter.
double hard_bottom_factor(const ModelState& s, int j) {
  return s.HPERM[j] >= s.D50 ? 1.0 : std::pow(s.HPERM[j] / s.D50, s.BEDLM);
}

// Bedload slope factor GSFR and slope-corrected suspended load parameter SLPXR
// from the bottom slope, then their smoothed forms GSF and SLPX.
void slope_factors(ModelState& s) {
  const double TANPHI = s.TANPHI;
  for (int j = 1; j <= s.JMAX; ++j) {
    const double S = s.BSLOPE[j];
    if (S < 0.0) {
      s.GSFR[j] = S <= s.BSLOP1 ? GSF_LIMIT : TANPHI / (TANPHI + S);
    } else {
      s.GSFR[j] = S >= s.BSLOP2 ? -GSF_LIMIT : (TANPHI - 2.0 * S) / (TANPHI - S);
    }
    s.SLPXR[j] = S > 0.0 ? s.SLP + std::sqrt(S / TANPHI) : s.SLP;
  }
  SMOOTH(s, s.JMAX, s.GSFR, s.GSF);
  SMOOTH(s, s.JMAX, s.SLPXR, s.SLPX);
}

// Rates of the continuously wet zone at nodes j0..j1.
void seaward_zone(ModelState& s, int j0, int j1, bool gentle) {
  const bool oblique = s.IOBL == 1;
  // the overtopping flux that carries suspended sand landward
  const double QF = (s.IPND == 1 && s.NOPOND == 0) ? s.QD : s.QO;
  for (int j = j0; j <= j1; ++j) {
    const double UCRIT = critical_velocity(s, j);
    const double F3 = std::pow(s.FB2[j], F3_POWER);
    const double sig = oblique ? s.USD[j] / s.COSTH[j] : s.USD[j];
    const double RB = UCRIT / sig;
    const double RS = s.Wf / sig / F3;
    double Apar = s.UMNR[j];
    double Aperp = 0.0;
    if (oblique) {
      Apar = s.COSTH[j] * s.UMNR[j] + s.SINTH[j] * s.VMNR[j];
      Aperp = s.COSTH[j] * s.VMNR[j] - s.SINTH[j] * s.UMNR[j];
    }
    s.PMOVE[j] = exceedance(RB, Apar, Aperp, s.RT2);
    s.PSUSP[j] = std::min(exceedance(RS, Apar, Aperp, s.RT2), s.PMOVE[j]);

    const double DB = s.IRLR == 1 ? s.eB * s.RBETA[j] * s.RQF[j] : s.eB * s.DBRK[j];
    const double slope = s.BSLOPE[j];
    s.VSUSP[j] = s.PSUSP[j] * (DB + s.EFB * s.DFRIC[j]) / s.WFSGM1 * std::sqrt(1.0 + slope * slope);

    // breaking waves drive extra bedload on a gentle permeable slope at the start
    const double B = gentle ? s.BLD * (1.0 + 4.0 * s.QBRK[j]) : s.BLD;
    const double usd = s.USD[j];
    if (!oblique) {
      s.QBEDX[j] = B * s.PMOVE[j] * s.GSF[j] * (usd * usd * usd);
    } else {
      const double X = usd * usd + s.VSD[j] * s.VSD[j];
      const double T = s.PMOVE[j] * std::sqrt(X) * X * B;
      const double ur = s.UMNR[j];
      const double vr = s.VMNR[j];
      s.QBEDX[j] = T * s.GSF[j] * (1.0 + ur * (vr * vr) + 2.0 * s.SINTH[j] * Aperp);
      s.QBEDY[j] = T * (vr * (1.0 + ur * ur + vr * vr) + 2.0 * s.SINTH[j] * Apar);  // no slope factor
    }

    if (s.ISEDAV == 1) {
      const double F = hard_bottom_factor(s, j);
      s.VSUSP[j] *= F;
      s.QBEDX[j] *= F;
      if (oblique) s.QBEDY[j] *= F;
    }

    s.QSUSX[j] = s.SLPX[j] * s.UMN[j] * s.VSUSP[j];
    if (s.IOVER == 1) s.QSUSX[j] += s.SLPOT * s.VSUSP[j] * QF / std::max(s.HWDMIN, s.H[j]);
    if (oblique) s.QSUSY[j] = s.VSUSP[j] * s.VMN[j];
    s.QTOTX[j] = (s.QBEDX[j] + s.QSUSX[j]) / s.SPORO1;
  }
}

// Without a wet and dry zone: offshore transport at JR is ramped down over a
// face steeper than the friction slope, and all rates taper to zero landward.
void close_at_wet_limit(ModelState& s) {
  const int JR = s.JR;
  const int JMAX = s.JMAX;
  int JE = JR + 1;
  if (s.QTOTX[JR] < 0.0) {
    while (JE <= JMAX && s.BSLOPE[JE] > s.TANPHI) ++JE;
  }
  const int n = JE - JR;
  if (n > 1) {
    for (int k = 1; k <= n - 1; ++k)
      s.QTOTX[JR + k] = s.QTOTX[JR] * static_cast<double>(n - k) / static_cast<double>(n);
  }
  TAPER(s, JR + 1, JMAX, s.QBEDX);
  TAPER(s, JR + 1, JMAX, s.QSUSX);
  if (s.IOBL == 1) {
    TAPER(s, JR + 1, JMAX, s.QBEDY);
    TAPER(s, JR + 1, JMAX, s.QSUSY);
  }
  TAPER(s, JE, JMAX, s.QTOTX);
}

// One node of a crest scan: a local bottom peak raises the crest level zc, and
// the overflow depth is at least the depth below that level.
void overflow_node(ModelState& s, int k, double& zc) {
  const double znext = s.ZB[std::min(k + 1, NN)];  // stays inside the arrays on a grid of NN nodes
  if (s.ZB[k] > s.ZB[k - 1] && s.ZB[k] >= znext) zc = s.ZB[k];
  s.HOVFL[k] = std::max(zc - s.ZB[k], s.H[k]);
}

// Water depth under the overflow: landward from JWD up to the crest, then
// seaward from JDRY back to the node after the crest.
void overflow_depth(ModelState& s) {
  const int JWD = s.JWD;
  const int JDRY = s.JDRY;
  s.HOVFL[JWD] = s.H[JWD];
  double zc = s.ZB[JWD];
  const int kend = std::max(JWD + 1, std::min(JDRY - 1, s.JCREST));  // at least one node
  for (int k = JWD + 1; k <= kend; ++k) overflow_node(s, k, zc);
  s.HOVFL[JDRY] = s.H[JDRY];
  zc = s.ZB[JDRY];
  for (int k = JDRY - 1; k >= s.JCREST + 1; --k) overflow_node(s, k, zc);
}

// Gentle-slope flattening: the bedload seaward of JWD is held at its last peak
// up to JWD. Returns the mirror node of the peak about JWD (JWD without a peak).
int flatten_bedload_peak(ModelState& s) {
  const int JWD = s.JWD;
  for (int JP = JWD - 1; JP >= 2; --JP) {
    if (s.QBEDX[JP] > s.QBEDX[JP - 1] && s.QBEDX[JP] >= s.QBEDX[JP + 1]) {
      for (int k = JP + 1; k <= JWD; ++k) s.QBEDX[k] = s.QBEDX[JP];
      return 2 * JWD - JP;
    }
  }
  return JWD;
}

// Water flux carried through the wet and dry zone at node k.
double local_flux(const ModelState& s, int k) {
  if (s.IPRM == 1 || s.INFILT == 1) return s.QO - s.QSEEP[k];
  if (s.IPND == 1 && s.NOPOND == 0) {
    if (k <= s.JXW) return s.QO;
    if (k < s.JX2) return s.QO - (s.QO - s.QM) * (s.XB[k] - s.XB[s.JXW]) / (s.XB[s.JX2] - s.XB[s.JXW]);
    return s.QM;
  }
  return s.QO;
}

// Rates of the wet and dry zone at JWD..JDRY, made continuous with the seaward
// zone at JWD.
void wet_dry_rates(ModelState& s, bool gentle, int JM) {
  const bool oblique = s.IOBL == 1;
  const bool ponded = s.IPND == 1 && s.NOPOND == 0;
  const int JWD = s.JWD;
  double RV = 1.0;  // suspended volume ratio seaward zone / wet and dry zone at JWD
  double RQ = 1.0;  // the same for the bedload
  double RG = 1.0;  // gentle-slope bedload ratio at the mirror node
  for (int k = JWD; k <= s.JDRY; ++k) {
    const double h = s.H[k];
    const double pw = s.PWET[k];
    s.UMNWD[k] = local_flux(s, k) / h - s.AQWD * std::sqrt(s.GACC * h / pw);

    const double UCRIT = critical_velocity(s, k);
    const double A = pw / (s.AWD2 * s.GACC * h);
    const double F3 = std::pow(s.FB2[k], F3_POWER_WD);
    PWDEXC(pw, A, s.UMNWD[k], UCRIT, s.PMOVEWD[k]);
    double psusp = 0.0;
    PWDEXC(pw, A, s.UMNWD[k], s.Wf / F3, psusp);
    s.PSUSPWD[k] = std::min(s.PMOVEWD[k], psusp);

    const double slope = s.BSLOPE[k];
    const double usd = s.USD[k];
    s.VSUSPWD[k] = s.PSUSPWD[k] * RV * std::sqrt(1.0 + slope * slope);
    s.QBEDXWD[k] = s.PMOVEWD[k] * s.GSF[k] * RQ * (usd * usd * usd);
    if (k == JWD) {
      // a zone value of zero leaves the ratio at 1 (nothing to match)
      if (s.VSUSPWD[JWD] != 0.0) RV = s.VSUSP[JWD] / s.VSUSPWD[JWD];
      if (s.QBEDXWD[JWD] != 0.0) RQ = s.QBEDX[JWD] / s.QBEDXWD[JWD];
      s.VSUSPWD[JWD] = s.VSUSP[JWD];
      s.QBEDXWD[JWD] = s.QBEDX[JWD];
    }

    if (s.ISEDAV == 1) {
      const double F = hard_bottom_factor(s, k);
      s.QBEDXWD[k] *= F;
      if (s.ILWALL == 0) s.VSUSPWD[k] *= F;
    }

    const double D = s.ILWALL == 0 ? s.HOVFL[k] : h;
    const double QF = ponded ? (k < s.JX2 ? s.QD : s.QM) : s.QO;
    s.QSUSXWD[k] = s.SLPX[k] * s.UMN[k] * s.VSUSPWD[k] + s.SLPOT * s.VSUSPWD[k] * QF / std::max(s.HWDMIN, D);

    if (gentle) {
      if (k <= JM) {
        if (k == JM && s.QBEDXWD[k] != 0.0) RG = s.QBEDX[JWD] / s.QBEDXWD[k];
        s.QBEDXWD[k] = s.QBEDX[JWD];
      } else {
        s.QBEDXWD[k] *= RG;
      }
    }

    s.QTOTXWD[k] = (s.QSUSXWD[k] + s.QBEDXWD[k]) / s.SPORO1;

    if (oblique) {
      const double t = s.UMN[k] / usd;
      s.QSUSYWD[k] = s.VSUSPWD[k] * s.VMN[k];
      // a vanishing smoothed slope factor leaves no longshore bedload
      s.QBEDYWD[k] = s.GSF[k] == 0.0
                         ? 0.0
                         : s.QBEDXWD[k] * ((1.0 + t * t) * s.VMN[k] / usd + 2.0 * t * s.SINTH[k]) / s.GSF[k];
    }
  }
}

// Sand settles out in ponded water landward of JXW.
void settle_in_runnel(ModelState& s) {
  const bool oblique = s.IOBL == 1;
  const double L = std::max(s.QD / s.Wf, 0.5 * (s.XB[s.JX2] - s.XB[s.JXW]));
  for (int k = s.JXW + 1; k <= s.JDRY; ++k) {
    const double f = std::exp(-(s.XB[k] - s.XB[s.JXW]) / L);
    s.PMOVEWD[k] *= f;
    s.VSUSPWD[k] *= f;
    s.PSUSPWD[k] *= f;
    s.QBEDXWD[k] *= f;
    s.QSUSXWD[k] *= f;
    if (oblique) {
      s.QBEDYWD[k] *= f;
      s.QSUSYWD[k] *= f;
    }
    s.QTOTXWD[k] = (s.QBEDXWD[k] + s.QSUSXWD[k]) / s.SPORO1;
  }
}

// The wet and dry zone: its rates, joined into the main arrays, tapered
// landward of the zone and the probabilities smoothed.
void wet_dry_zone(ModelState& s, bool gentle) {
  if (s.ILWALL == 0) overflow_depth(s);
  const int JM = gentle ? flatten_bedload_peak(s) : s.JWD;
  wet_dry_rates(s, gentle, JM);
  if (s.IPND == 1 && s.NOPOND == 0) settle_in_runnel(s);

  const int JR = s.JR, JWD = s.JWD, JDRY = s.JDRY;
  JOIN(s.PMOVE, JR, s.PMOVEWD, JWD, JDRY);
  JOIN(s.PSUSP, JR, s.PSUSPWD, JWD, JDRY);
  JOIN(s.VSUSP, JR, s.VSUSPWD, JWD, JDRY);
  JOIN(s.QSUSX, JR, s.QSUSXWD, JWD, JDRY);
  JOIN(s.QBEDX, JR, s.QBEDXWD, JWD, JDRY);
  JOIN(s.QTOTX, JR, s.QTOTXWD, JWD, JDRY);
  if (s.IOBL == 1) {
    JOIN(s.QSUSY, JR, s.QSUSYWD, JWD, JDRY);
    JOIN(s.QBEDY, JR, s.QBEDYWD, JWD, JDRY);
  }

  // a landward water body reached by the zone keeps its own rates on the
  // nodes its march solved; beyond them the rates taper off
  const int M = (s.ILSWL == 1 && s.ISEG2 == 1 && JDRY == s.JSLM1) ? s.JSEGEND : JDRY;
  if (M < s.JMAX) {
    TAPER(s, M + 1, s.JMAX, s.QSUSX);
    TAPER(s, M + 1, s.JMAX, s.QBEDX);
    TAPER(s, M + 1, s.JMAX, s.QTOTX);
    if (s.IOBL == 1) {
      TAPER(s, M + 1, s.JMAX, s.QSUSY);
      TAPER(s, M + 1, s.JMAX, s.QBEDY);
    }
  }
  SMOOTH_IN_PLACE(s, M, s.PMOVE);
  SMOOTH_IN_PLACE(s, M, s.PSUSP);
}

}  // namespace

void PWDEXC(double P, double A, double U, double R, double& OUT) {
  if (R >= std::fabs(U)) {
    OUT = P * std::exp(-A * ((R - U) * (R - U)));
  } else if (U > R) {
    OUT = P;
  } else {  // seaward flow faster than the threshold
    OUT = P * (1.0 - std::exp(-A * ((U + R) * (U + R))) + std::exp(-A * ((R - U) * (R - U))));
  }
}

void SEDRATE(ModelState& s) {
  // limit slopes once; the gentle-slope adjustments act only at the start
  bool gentle = false;
  if (s.TIME == 0.0) {
    s.BSLOP1 = s.TANPHI * 9.0 / (-10.0);
    s.BSLOP2 = s.TANPHI * 11.0 / 12.0;
    gentle = s.IPRM == 1 && s.BSLOPE[s.JSWL] < 0.5 * s.TANPHI;
  }

  // an exposed landward wall leaves a one-sided slope before it and none on it
  const int JMAX = s.JMAX;
  if (s.ILWALL == 2) {
    s.BSLOPE[JMAX - 1] = (s.ZB[JMAX - 1] - s.ZB[JMAX - 2]) / s.DX;
    s.BSLOPE[JMAX] = 0.0;
  }

  slope_factors(s);

  seaward_zone(s, 1, s.JR, gentle);
  if (s.ISEG2 == 1) seaward_zone(s, s.JSL, s.JSEGEND, gentle);

  if (s.IOVER == 0 || s.JDRY <= s.JR) {
    close_at_wet_limit(s);
  } else {
    wet_dry_zone(s, gentle);
  }

  // end nodes copy their neighbours; the longshore rates keep theirs
  s.QSUSX[1] = s.QSUSX[2];
  s.QBEDX[1] = s.QBEDX[2];
  s.QTOTX[1] = s.QTOTX[2];
  s.QSUSX[JMAX] = s.QSUSX[JMAX - 1];
  s.QBEDX[JMAX] = s.QBEDX[JMAX - 1];
  s.QTOTX[JMAX] = s.QTOTX[JMAX - 1];
  SMOOTH(s, JMAX, s.QTOTX, s.QTOTXS);
}
