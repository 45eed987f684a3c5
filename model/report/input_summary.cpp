#include <algorithm>
#include <string>

#include "model/format/fixed_format.h"
#include "model/report/report_parts.h"

namespace {

using fixed_format::append_F;
using fixed_format::E;
using fixed_format::F;
using fixed_format::I;

// The wave table shows its first and last ROWS_KEPT rows, the other time
// tables their first ROWS_HEAD rows and, in long runs, the last ROWS_KEPT.
constexpr int ROWS_KEPT = 10000;
constexpr int ROWS_HEAD = 10;
// Geometry tables show their first and last GEOMETRY_ROWS points.
constexpr int GEOMETRY_ROWS = 5;

// First row of the tail of a time table: rows 1..head and tail..NTIME are
// written, and with fewer than 2*ROWS_KEPT records the tail starts at
// ROWS_KEPT + 1.
int time_tail(int NTIME) { return std::max(NTIME, 2 * ROWS_KEPT) - (ROWS_KEPT - 1); }
int geometry_tail(int n) { return std::max(n, 2 * GEOMETRY_ROWS) - (GEOMETRY_ROWS - 1); }

void flush(std::ostream& out, std::string& line) {
  line += '\n';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  line.clear();
}

void computation_option(const ModelState& s, std::ostream& o) {
  o << "COMPUTATION OPTION IPROFL =" << I(s.IPROFL, 3) << '\n';
  if (s.IPROFL == 1) {
    o << "Profile evolution is computed from Time = 0.0\n";
    o << "to Time = " << F(s.TIMEBC[s.NTIME], 13, 3) << "  for NTIME = " << I(s.NTIME, 4) << '\n';
    o << '\n';
  } else {
    o << "Bottom profile is fixed and No sediment transport is computed\n";
    o << '\n';
  }
  if (s.ISEDAV == 1) {
    o << '\n';
    o << "ISEDAV=" << I(s.ISEDAV, 3) << " for hard bottom with bedload reduction factor BEDLM="
      << F(s.BEDLM, 4, 1) << '\n';
    o << '\n';
  }
}

void physics_options(const ModelState& s, std::ostream& o) {
  if (s.IRLR == 1) {
    o << "ROLLER is included in computation\n";
    o << "ROLLER slope Betazero =" << F(s.BETA0, 9, 3) << '\n';
  } else {
    o << "NO ROLLER is included in computation\n";
  }
  o << '\n';

  o << (s.IWCI == 1 ? "WAVE and current interaction included\n" : "NO wave and current interaction included\n");
  o << '\n';

  if (s.IOVER != 1) {
    o << "NO wave overtopping, overflow and seepage\n";
  } else if (s.IPND == 1) {
    o << "PONDED WATER IN RUNNEL\n";
    o << "Runup wire height (m)               RWH=" << F(s.RWH, 9, 3) << '\n';
    o << "Swash velocity parameter            AWD=" << F(s.AWD, 9, 3) << '\n';
    o << "Output exceedance probability       EWD=" << F(s.EWD, 9, 3) << '\n';
    o << "Initial ponded water level (m)       ZW=" << F(s.ZW, 9, 3) << '\n';
  } else {
    o << "WAVE OVERTOPPING, OVERFLOW AND SEEPAGE\n";
    o << "Runup wire height (m)               RWH=" << F(s.RWH, 9, 3) << '\n';
    o << "Initial crest location           JCREST=" << I(s.JCREST, 6) << '\n';
    o << "Initial crest height (m)         RCREST=" << F(s.RCREST, 9, 3) << '\n';
    o << "Swash velocity parameter            AWD=" << F(s.AWD, 9, 3) << '\n';
    o << "Output exceedance probability       EWD=" << F(s.EWD, 9, 3) << '\n';
  }
  o << '\n';

  if (s.IPRM == 1) {
    o << "PERMEABLE BOTTOM consisting of\n";
    o << "Stone porosity                       NP=" << F(s.NP, 9, 3) << '\n';
    o << "Nominal stone diameter (m)         DN50=" << F(s.DN50, 9, 4) << '\n';
    o << "Water kinematic viscosity(m*m/s)       =" << F(s.WNU, 9, 7) << '\n';
    o << "Maximum seepage velocity (m/s)      WPM=" << F(s.WPM, 9, 5) << '\n';
  } else {
    o << "IMPERMEABLE BOTTOM assumed\n";
  }
  o << '\n';

  if (s.IWND == 1) {
    o << "WIND shear stresses in momentum equations\n";
    o << "Number of wind speed and direction input =" << I(s.NWIND, 4) << '\n';
  } else {
    o << "NO wind shear stresses included\n";
  }
  o << '\n';

  o << "BREAKER RATIO PARAMETER\n";
  o << "Input Gamma =" << F(s.GAMMA, 5, 2) << '\n';
  o << '\n';
}

// No empty line closes the block unless an overtopping line follows: the
// next section's own empty line comes right after "Bedload parameter".
void sediment_parameters(const ModelState& s, std::ostream& o) {
  if (s.IPROFL != 1) return;
  o << "SEDIMENT PARAMETERS if IPROFL=1\n";
  o << "Median diameter (mm)                D50=   " << F(s.D50 * 1000.0, 5, 2) << '\n';
  o << "Fall velocity (m/s)                  Wf=    " << F(s.Wf, 6, 4) << '\n';
  o << "Specific gravity                     Sg=   " << F(s.Sg, 5, 2) << '\n';
  o << "Suspension efficiency                eB=   " << F(s.eB, 6, 3) << '\n';
  o << "Suspended load parameter               =   " << F(s.SLP, 5, 2) << '\n';
  o << "Tangent(friction angle)                =   " << F(s.TANPHI, 5, 2) << '\n';
  o << "Bedload parameter                     b=    " << F(s.BLP, 6, 4) << '\n';
  if (s.IOVER == 1) {
    o << "Susp.load para. (IOVER=1)              =   " << F(s.SLPOT, 5, 2) << '\n';
    o << '\n';
    if (s.INFILT == 1) {
      o << "INFILT=1 and infiltr. velocity (m/s)   =   " << F(s.WPM, 7, 5) << '\n';
      o << '\n';
    }
  }
}

void wave_table(const ModelState& s, std::ostream& o) {
  o << '\n';
  o << "INPUT WAVE AND WATER LEVEL:NTIME=" << I(s.NTIME, 6) << " from TIME=0.0\n";
  o << "Output lines are limited to first and last" << I(ROWS_KEPT, 6) << " lines\n";
  o << "End Time(sec) Tp (sec)  Hrms(m) Wave Setup(m)"
    << "Storm tide(m) ANGLE(deg)\n";
  o << '\n';
  const int tail = time_tail(s.NTIME);
  std::string line;
  for (int i = 1; i <= s.NTIME; ++i) {
    if (i > ROWS_KEPT && i < tail) continue;
    append_F(line, s.TIMEBC[i], 11, 1);
    append_F(line, s.TPBC[i], 11, 4);
    append_F(line, s.HRMSBC[i], 11, 4);
    append_F(line, s.WSETBC[i], 11, 4);
    append_F(line, s.SWLBC[i], 11, 4);
    append_F(line, s.WANGBC[i], 11, 4);
    flush(o, line);
  }
}

void geometry(const ModelState& s, std::ostream& o) {
  o << '\n';
  o << "INPUT BEACH AND STRUCTURE GEOMETRY\n";
  o << "Depth at seaward boundary (m)          =  " << F(-s.ZBINP[1], 13, 6) << '\n';
  o << "Number of input points            NBINP=" << I(s.NBINP, 8) << '\n';
  o << "Output lines are limited to first and last 5 lines\n";
  o << "Node spaceing (m)                    DX=  " << F(s.DX, 13, 6) << '\n';
  o << "Shoreline location (m) of Zb=0       Xs=  " << F(s.Xs, 13, 6) << '\n';
  o << "Maximum landward node              JMAX=" << I(s.JMAX, 8) << '\n';
  o << '\n';
  o << "X  (m)        Zb  (m)    Fric.factor\n";
  std::string line;
  const int tail = geometry_tail(s.NBINP);
  for (int i = 1; i <= s.NBINP; ++i) {
    if (i > GEOMETRY_ROWS && i < tail) continue;
    append_F(line, s.XBINP[i], 10, 3);
    append_F(line, s.ZBINP[i], 10, 3);
    if (i >= 2) append_F(line, s.FBINP[i - 1], 10, 3);  // friction of the segment ending at point i
    flush(o, line);
  }

  if (s.IPRM != 1 && s.ISEDAV != 1) return;
  o << '\n';
  o << "INPUT IMPERMEABLE HARD BOTTOM GEOMETRY\n";
  o << "Number of input points            NPINP=   " << I(s.NPINP, 5) << '\n';
  o << '\n';
  o << "X  (m)        ZP  (m)  \n";
  const int ptail = geometry_tail(s.NPINP);
  for (int i = 1; i <= s.NPINP; ++i) {
    if (i > GEOMETRY_ROWS && i < ptail) continue;
    append_F(line, s.XPINP[i], 10, 3);
    append_F(line, s.ZPINP[i], 10, 3);
    flush(o, line);
  }
}

// Rows of the wind, landward level and alongshore gradient tables: each
// starts with the interval's start and end time.
template <class Fields>
void time_rows(const ModelState& s, std::ostream& o, Fields fields) {
  const int tail = time_tail(s.NTIME);
  std::string line;
  for (int i = 1; i <= s.NTIME; ++i) {
    if (i > ROWS_HEAD && i < tail) continue;
    append_F(line, s.TIMEBC[i - 1], 11, 1);
    append_F(line, s.TIMEBC[i], 11, 1);
    fields(line, i);
    flush(o, line);
  }
}

void time_tables(const ModelState& s, std::ostream& o) {
  if (s.IWND == 1) {
    o << '\n';
    o << "INPUT WIND SPEED, DIRECTION AND STRESSES\n";
    o << "Start & End Time(s) Speed(m/s) Dir(deg) DragCoef\n";
    o << '\n';
    time_rows(s, o, [&s](std::string& line, int i) {
      append_F(line, s.W10[i], 11, 2);
      append_F(line, s.WDIR[i], 11, 2);
      line += E(s.CDW[i], 11, 4);
    });
  }
  if (s.IWTRAN == 1) {
    o << '\n';
    o << "INPUT LANDWARD STILL WATER LEVEL\n";
    if (s.ILSWL == 0) {
      o << "same as input seaward still water level\n";
      o << '\n';
    } else {
      o << "Start & End Time(s) SWL(m) above datum\n";
      o << '\n';
      time_rows(s, o, [&s](std::string& line, int i) { append_F(line, s.SWLAND[i], 11, 4); });
    }
  }
  if (s.IDEDY == 1) {
    o << '\n';
    o << "INPUT ALONGSHORE WATER LEVEL GRADIENT\n";
    o << "Start & End Time(s)      DETA/DY alongshore\n";
    o << '\n';
    time_rows(s, o, [&s](std::string& line, int i) { append_F(line, s.DETADY[i], 11, 7); });
  }
}

}  // namespace

void write_input_summary(const ModelState& s, std::ostream& ODOC) {
  computation_option(s, ODOC);
  physics_options(s, ODOC);
  sediment_parameters(s, ODOC);
  wave_table(s, ODOC);
  geometry(s, ODOC);
  time_tables(s, ODOC);
}
