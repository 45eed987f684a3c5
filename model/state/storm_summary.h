// The storm summary the engine keeps while it runs: overtopping and runup of
// the current record and of the whole run, and the change of the profile
// since the start of the run. Written by STORM_SUMMARY (model/driver) after
// every time step; read by the companion program's writers.
#pragma once

// Overtopping rates and runup over a stretch of the run (a record so far, or
// the whole run so far). Rates are those of the run report: QOTF as printed
// (QO - QP), the seepage rate QP and the total QO, each taken as constant over
// its time step.
struct StormStats {
  double SPAN;     // time covered by the steps counted (s)
  int NRUN;        // steps with overtopping and runup computed (IOVER=1); 0: the values below are not defined
  double R2PMAX;   // largest 2 percent runup R2P (m above Z=0)
  double R2PSWL;   // largest R2P - SWL of its step (m)
  double QOTFMAX;  // peak combined overtopping and overflow rate (m*m/s)
  double QPMAX;    // peak seepage rate (m*m/s)
  double QOMAX;    // peak total rate (m*m/s)
  double VOTF;     // QOTF integrated over the time steps (m*m/s times s: m3 per m of crest)
  double VP;       // QP integrated over the time steps (m3 per m)
  double VO;       // QO integrated over the time steps (m3 per m)
};

// The bottom at the end of the latest step against the bottom at the start of
// the run (IPROFL=1). Volumes are the bottom change times DX summed over the
// nodes, split at the reference still water level.
struct ProfileChange {
  double SWLREF;     // reference still water level: that of record 1 (m)
  double EROUP;      // eroded volume above SWLREF (m3 per m)
  double ERODN;      // eroded volume below SWLREF (m3 per m)
  double DEPUP;      // deposited volume above SWLREF (m3 per m)
  double DEPDN;      // deposited volume below SWLREF (m3 per m)
  double CREST0;     // highest bottom elevation at the start (m)
  double CREST;      // highest bottom elevation now (m)
  int ISHORE0;       // 1: the start profile reaches SWLREF
  int ISHORE;        // 1: the profile reaches SWLREF now
  double XSHORE0;    // shoreline at the start: first crossing of SWLREF, landward from node 1 (m)
  double XSHORE;     // shoreline now (m)
  int ITOE0;         // 1: a dune toe was found on the start profile
  int ITOE;          // 1: a dune toe is found now
  double XTOE0;      // dune toe at the start (m)
  double XTOE;       // dune toe now (m)
};

// Conditions met during the run where the model's relations leave the range
// they were validated for, or where a written value was mended. Counted by the
// routines that meet them (results unchanged unless said); the driver warns on
// the warnings stream at the first of each kind, and the companion writes the
// counts into the run's status and summary.
struct RunWarnings {
  int NOTUNC;       // time steps whose overtopping iteration ended at its last pass unconverged
  int NOTUNCOUT;    // output times among them
  int IRECUNC;      // record of the latest such step
  double TIMEUNC;   // its time (s)
  double QOUNC;     // QO of its last pass (m*m/s)
  double DQOUNC;    // QO of its last pass minus QO of the pass before (m*m/s)
  int NSWEMPTY;     // time steps of profile change whose wet and dry zone was empty
  int NOTRANGE;     // time steps whose overtopping lies outside the validated range
  int NHNEG;        // node values of a negative mean depth written as 0 (landward water body)
  int NKTHIGH;      // output times whose transmission coefficient exceeded 1
  double KTMAX;     // largest such coefficient
};

struct StormSummary {
  int IREC;           // record of REC; 0 before the first step
  int NSTEP;          // time steps summarised
  StormStats REC;     // the current record up to the end of the latest step
  StormStats RUN;     // the whole run up to the end of the latest step
  ProfileChange PROF;
  RunWarnings WARN;
};
