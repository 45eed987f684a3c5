#include "model/report/report.h"

#include <algorithm>
#include <cmath>

#include "model/format/fixed_format.h"
#include "model/report/report_parts.h"
#include "model/sediment/node_array.h"
#include "model/wetdry/wetdry.h"

namespace {

using fixed_format::E;
using fixed_format::F;
using fixed_format::I;

void heading(const ModelState& s, std::ostream& o, double TOUT) {
  o << '\n';
  o << "**********COMPUTED CROSS-SHORE VARIATIONS**********\n";
  if (s.IPROFL == 0)
    o << "on input bottom profile at TIME =" << F(TOUT, 11, 1) << '\n';
  else
    o << "on bottom profile computed at TIME (s) = " << F(TOUT, 11, 1) << '\n';
  o << '\n';
}

void wet_limit(const ModelState& s, std::ostream& o) {
  o << "LANDWARD WET COMPUTATION LIMIT\n";
  o << "Most landward node of wet zone computation    JR=" << I(s.JR, 8) << '\n';
  o << "X-coordinate at JR (m)                        XR=  " << F(s.XR, 13, 6) << '\n';
  o << "Bottom elevation at JR (m)                    ZR=  " << F(s.ZR, 13, 6) << '\n';
  o << "Mean water depth at this node (m)          H(JR)=  " << F(s.H[s.JR], 13, 6) << '\n';
  o << '\n';
}

// Ratio of the wave energy flux at the still-water shoreline to that at node
// 1, as an amplitude ratio; the division by SIGMA(1) comes last.
void reflection(ModelState& s, std::ostream& o) {
  const int J = s.JSWL;
  double REFL = std::sqrt(s.CPH[J] * s.CGRAT[J] * (s.SIGMA[J] * s.SIGMA[J]) / (s.CGRAT[1] * s.CPH[1]));
  if (s.IOBL == 1) REFL = REFL / std::sqrt(s.COSTH[1] / s.COSTH[J]);
  REFL = REFL / s.SIGMA[1];
  s.REFL = REFL;
  o << "WAVE REFLECTION COEFFICIENT\n";
  o << "Wave reflection coefficient (at x=0) = " << F(REFL, 9, 6) << '\n';
  o << "Still water shoreline node location JSWL =" << I(J, 5) << '\n';
  o << '\n';
}

// Longshore sand transport integrated across the profile, and the CERC
// coefficient it implies at the node of the largest waves.
void longshore_transport(ModelState& s, std::ostream& o) {
  // trapezoid over the profile: interior nodes 2..JDRY-1, half weights at
  // node 1 and at JR
  double inner = 0.0;
  for (int j = 2; j <= s.JDRY - 1; ++j) inner += s.QBEDY[j] + s.QSUSY[j];
  const double QLONG = s.DX * (0.5 * (s.QBEDY[1] + s.QSUSY[1]) + inner +
                               0.5 * (s.QBEDY[s.JR] + s.QSUSY[s.JR]));
  int JB = 1;
  for (int j = 2; j <= s.JR; ++j)
    if (s.SIGMA[j] > s.SIGMA[JB]) JB = j;  // the first of equal maxima
  const double CERCK = (s.Sg - 1.0) * QLONG /
                       ((s.SIGMA[JB] * s.SIGMA[JB]) * s.CPH[JB] * s.CGRAT[JB] * s.COSTH[JB] * s.SINTH[JB]);
  s.QLONG = QLONG;
  s.CERCK = CERCK;
  o << "LONGSHORE SUSPENDED AND BEDLOAD SAND TRANSPORT RATE\n";
  o << "Transport Rate (m**3/s) =" << E(QLONG, 14, 5) << '\n';
  o << "CERC Formula K=" << F(CERCK, 11, 3) << '\n';
  o << "sin(breaker angle)=" << F(s.SINTH[JB], 11, 5) << '\n';
  o << '\n';
}

// Erosion of a stone layer relative to the profile at TIME = 0 (ZB0), in
// stone diameters: damage S (eroded area / DN50**2) and the largest depth E.
void stone_damage(ModelState& s, std::ostream& o) {
  // the bottom at TIME = 0; nodes beyond JMAX are never read
  if (s.TIME == 0.0) std::copy(&s.ZB[1], &s.ZB[s.JMAX] + 1, &s.ZB0[1]);
  double emax = 0.0;
  for (int j = 1; j <= s.JMAX; ++j) {
    s.EDEP[j] = std::max(s.ZB0[j] - s.ZB[j], 0.0);
    emax = std::max(emax, s.EDEP[j]);
  }
  const double depth = emax / s.DN50;
  double area = 0.0;
  SIMPSON(s.JMAX, s.DX, s.EDEP.data(), area);
  const double damage = area / s.DN50 / s.DN50;
  const double Nmo = s.RT2 * s.HRMS1 / s.DN50 / (s.Sg - 1.0);
  s.SDAMAGE = damage;
  s.EDAMAGE = depth;
  s.STABNMO = Nmo;
  o << "STONE STRUCTURE DAMAGE\n";
  o << "Damage S=" << F(damage, 10, 3) << '\n';
  o << "Normalized erosion depth E=" << F(depth, 10, 3) << '\n';
  o << "Stability number Nmo=" << F(Nmo, 8, 3) << '\n';
  o << '\n';
}

}  // namespace

void REPORT(ModelState& s, std::ostream& ODOC, std::ostream& OBPROF, std::ostream& OSETUP, int IREC,
            int ITEQO, int flag) {
  // the comment lines and the input summary reach the file before the first
  // block is computed into it, so that a run cut short keeps them
  if (s.TIME == 0.0) {
    write_input_summary(s, ODOC);
    ODOC.flush();
  }

  double TOUT = s.TIME == 0.0 ? 0.0 : s.TIME + s.DTSTEP;
  if (s.IPROFL == 0) TOUT = s.TIMEBC[IREC];
  s.TOUT = TOUT;
  heading(s, ODOC, TOUT);

  wet_limit(s, ODOC);
  if (s.IOVER == 0 && s.JSWL < s.JR && s.JSWL < s.JMAX) reflection(s, ODOC);
  if (s.IOVER == 1) OVERTOP(s, IREC, ITEQO, flag, 1, &ODOC);

  if (s.IPROFL == 1) {
    if (s.IOBL == 1) longshore_transport(s, ODOC);
    if (s.IPRM == 1) stone_damage(s, ODOC);
  }

  write_profile_files(s, OBPROF, OSETUP, TOUT);
  // each output time is in the three files before the run goes on
  ODOC.flush();
  OBPROF.flush();
  OSETUP.flush();

  // The driver accumulates the transport volumes from these smoothed rates.
  if (s.IPROFL == 1) {
    SMOOTH_IN_PLACE(s, s.JMAX, s.QBEDX);
    SMOOTH_IN_PLACE(s, s.JMAX, s.QSUSX);
    if (s.IOBL == 1) {
      SMOOTH_IN_PLACE(s, s.JMAX, s.QBEDY);
      SMOOTH_IN_PLACE(s, s.JMAX, s.QSUSY);
    }
  }
}

void SIMPSON(int N, double DX, const double* F, double& RESULT) {
  // Fewer than three nodes: the trapezoid rule (a single node has no length).
  if (N < 3) {
    RESULT = N == 2 ? 0.5 * (F[1] + F[2]) * DX : 0.0;
    return;
  }
  // Simpson needs an even number of intervals; an odd last one is a trapezoid.
  const int M = (N - 1) % 2 == 0 ? N : N - 1;
  double sum4 = 0.0;  // F(2) + F(4) + ... + F(M-1)
  double sum2 = 0.0;  // F(3) + F(5) + ... + F(M-2)
  for (int j = 2; j <= M - 1; j += 2) sum4 += F[j];
  for (int j = 3; j <= M - 2; j += 2) sum2 += F[j];
  RESULT = DX / 3.0 * (F[1] + F[M] + 4.0 * sum4 + 2.0 * sum2);
  if (M < N) RESULT = RESULT + 0.5 * (F[N - 1] + F[N]) * DX;
}
