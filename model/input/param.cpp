#include <cmath>

#include "model/input/input.h"

namespace {

constexpr double FOUR_PI_SQUARED = 39.478350912399996;  // 4*3.14159**2, for the deep-water wave number
constexpr double WATER_NU = 1.0e-6;                     // kinematic viscosity of water (m*m/s)
constexpr double AGWD_VALUE = 1.3293398267561234;
constexpr double BGWD_COEF = 0.232855625;
constexpr double VWD_COEF = 0.8862265511707489;

}  // namespace

// Constants, WK0 of record 1 from TPER, the seepage resistance coefficients
// of the stone layer (IPRM = 1) or of the sand (INFILT = 1), and the wet and
// dry zone parameters (IOVER = 1). Checks nothing; leaves the input alone.
void PARAM(ModelState& s) {
  s.PI = 3.14159;
  s.PI2 = 6.28318;
  s.RT2 = 1.4142135623730951;
  s.RT8 = 2.8284271247461903;
  s.RTG1 = 0.7978848977752073;
  s.RTG2 = 1.5957697955504146;

  s.WK0 = FOUR_PI_SQUARED / (s.TPER * s.TPER * s.GACC);

  if (s.IPRM == 1 || s.INFILT == 1) {
    s.WNU = WATER_NU;
    // porosity and grain size of the layer the water flows through
    const double n = s.IPRM == 1 ? s.NP : 1.0 - s.SPORO1;
    const double D = s.IPRM == 1 ? s.DN50 : s.D50;
    s.ALSTA = 0.001 * ((1.0 - n) * (1.0 - n)) / ((n * D) * (n * D));
    s.BESTA1 = 5.0 * (1.0 - n) / (n * n * n * D);
    s.BESTA2 = 37.5 * (1.0 - n) / (s.RT2 * (n * n));
    s.ALPHA = s.ALSTA / s.GACC;
    s.BETA1 = s.BESTA1 / s.GACC;
    s.BETA2 = s.BESTA2 / s.GACC;
    s.ALPHA2 = s.ALPHA * s.ALPHA;
    s.BETA12 = 2.0 * s.BETA1;
    s.BETA14 = 4.0 * s.BETA1;
    // seepage velocity with ALPHA*W + BETA1*W**2 = 1
    s.WPM = (std::sqrt(s.ALPHA * s.ALPHA + 4.0 * s.BETA1) - s.ALPHA) / (2.0 * s.BETA1);
  }

  if (s.IOVER == 1) {
    s.AWD = s.IPROFL != 0 && s.IPRM != 1 ? 1.6 : 2.0;
    s.EWD = s.IPRM == 1 ? 0.01 : 0.015;
    s.AGWD = AGWD_VALUE;
    s.AQWD = s.AGWD * s.AWD;
    s.BGWD = 1.0 + BGWD_COEF * (s.AWD * s.AWD);
    s.AWD2 = s.AWD * s.AWD;
    s.VWD = VWD_COEF * s.AWD;
  }
}
