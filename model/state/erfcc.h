// The model's complementary error function: the rational approximation with
// fractional error below 1.2e-7 everywhere. The bottom stress, the wet and dry
// zone friction and the sand transport probabilities all use this one
// evaluation, so their results agree to the last bit.
#pragma once

#include <cmath>

inline double ERFCC(double x) {
  const double z = std::fabs(x);
  const double t = 1.0 / (1.0 + 0.5 * z);
  const double y =
      t * std::exp(-z * z - 1.26551223 +
                   t * (1.00002368 +
                        t * (0.37409196 +
                             t * (0.09678418 +
                                  t * (-0.18628806 +
                                       t * (0.27886807 +
                                            t * (-1.13520398 +
                                                 t * (1.48851587 + t * (-0.82215223 + t * 0.17087277)))))))));
  return x >= 0.0 ? y : 2.0 - y;
}
