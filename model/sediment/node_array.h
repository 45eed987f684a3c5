// Conditioning of cross-shore node arrays, used by every subsystem. Arrays are
// indexed by node number (element [j] is node j, [0] unused).
#pragma once

#include <span>

#include "model/state/model_state.h"

// Centred moving average of IN over nodes 1..N into OUT, with half-width
// min(NSMOOTH, j-1, N-j) at node j. IN and OUT must be distinct.
void SMOOTH(const ModelState& s, int N, std::span<const double> IN, std::span<double> OUT);

// Joins the seaward-zone array A (valid 1..J) with the wet and dry zone array
// B (valid K..M): the gap J..K is bridged linearly, an overlap K..J averaged,
// and B copied from there to M. Nodes above M are left as they are.
void JOIN(std::span<double> A, int J, std::span<const double> B, int K, int M);

// Brings A linearly to zero over NTAPER nodes from J0 on (starting from
// A(J0-1)) and zeroes it from there to N.
void TAPER(const ModelState& s, int J0, int N, std::span<double> A);

// Smooths A in place over nodes 1..N through the state's scratch array:
// copies nodes 1..N (all that SMOOTH reads) and smooths the copy back.
void SMOOTH_IN_PLACE(ModelState& s, int N, std::span<double> A);
