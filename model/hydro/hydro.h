// Nearshore hydrodynamics: local wave, breaking, bottom-stress, seepage and
// ponding formulas at one node, and the landward-marching solution.
#pragma once

#include "model/state/model_state.h"

// Linear wave theory at node J for mean depth h and current flux UC (m2/s):
// WKNUM, TNODE, CPH, CGRAT, SINTH, COSTH (Snell's law from node 1), FSXX,
// FSXY, FEF; WKSIN at node 1; roller factors with IRLR=1.
void WAVE_LINEAR(ModelState& s, int J, double h, double UC);
// Random-wave breaking at node J for mean depth h and rms wave height Hr:
// BRF(J), QBRK(J), DBRK(J); the breaker ratio is computed when GAMMA < 0.
void WAVE_BREAK(ModelState& s, int J, double h, double Hr);
// Gaussian bottom-stress statistics at node J: GBXF(J) and GFF(J) from the
// cosine c and sine sn of the wave angle and the normalised mean velocities.
void BOTTOM_STRESS(ModelState& s, int J, double c, double sn, double US, double VS);
// Inverts c*V|V| + (1+sn**2)*RTG1*V = b for V (0 when there is no root of
// the right sign).
double SIGNED_ROOT(const ModelState& s, double c, double sn, double b);
// Flow in the permeable layer at node J: SSEEP, USEEP, QSEEP, DSEEP.
void SEEPAGE(ModelState& s, int J, double G, double I);
// Ponded water level of a runnel: ZW, JXW, JX2, RCREST, JCREST, NOPOND.
void POND_LEVEL(ModelState& s);

// One landward pass from node 1 for record IREC with the current QO; sets JR,
// XR, ZR and the hydrodynamic node arrays on 1..JR.
void LANDWARD_MARCH(ModelState& s, int IREC);
// The landward water body beyond JSL (ILSWL=1), marched after the QO passes
// when JDRY = JSLM1, from the wet and dry zone values at JDRY to JMAX; sets
// ISEG2 = 1 and leaves JR, XR, ZR (the end of the seaward segment) unchanged.
void LANDWARD_WATER_BODY(ModelState& s, int IREC);
// Velocity statistics (USD, UMN, UMNR; VSD, VMNR with IOBL=1) on nodes 1..JR
// and, with ISEG2=1, on JSL..JMAX.
void VELOCITY_STATS(ModelState& s);
