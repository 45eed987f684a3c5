// Nearshore hydrodynamics: local wave, breaking, bottom-stress, seepage and
// ponding formulas at one node, and the landward-marching solution.
#pragma once

#include "model/state/model_state.h"

// Linear wave theory at node J for mean depth h and current flux UC (m2/s).
void WAVE_LINEAR(ModelState& s, int J, double h, double UC);
// Random-wave breaking at node J for mean depth h and rms wave height Hr.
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
// XR, ZR.
void LANDWARD_MARCH(ModelState& s, int IREC);
// The landward water body beyond JSL (ILSWL=1), marched after the QO passes
// when JDRY = JSLM1; sets ISEG2 = 1 and moves JR to the last node solved.
void LANDWARD_WATER_BODY(ModelState& s, int IREC);
// Velocity statistics on nodes 1..JR (and JSL..JMAX with ISEG2=1).
void VELOCITY_STATS(ModelState& s);
