#include "companion/check_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "companion/case_toml/case_toml.h"
#include "model/format/fixed_field.h"
#include "model/input/input.h"
#include "model/state/model_state.h"
#include "model/state/stop.h"

namespace companion {

namespace {

// ---------------------------------------------------------------------------
// What each value of the input file is, in the words of the field reference.
struct Term {
  const char* name;     // as the reader and the report name it
  const char* label;    // short plain name for tables and warnings
  const char* unit;     // "" when dimensionless
  const char* meaning;
};

constexpr Term TERMS[] = {
    {"NLINES", "comment lines", "", "number of comment lines that follow"},
    {"IPROFL", "IPROFL", "", "profile evolution"},
    {"ISEDAV", "ISEDAV", "", "hard bottom limits the sediment"},
    {"IPRM", "IPRM", "", "permeable stone layer"},
    {"IOVER", "IOVER", "", "wet and dry zone and overtopping"},
    {"IWTRAN", "IWTRAN", "", "landward water body"},
    {"IPND", "IPND", "", "ponded water in a runnel"},
    {"INFILT", "INFILT", "", "infiltration into the sand"},
    {"IWCI", "IWCI", "", "wave and current interaction"},
    {"IRLR", "IRLR", "", "roller"},
    {"IWND", "IWND", "", "wind"},
    {"IDEDY", "IDEDY", "", "alongshore water level gradient"},
    {"IJOINT", "IJOINT", "", "layout of waves and water level"},
    {"ILSWL", "ILSWL", "", "landward still water level"},
    {"DX", "DX", "m", "node spacing of the computational grid"},
    {"GAMMA", "GAMMA", "", "breaker ratio parameter"},
    {"D50", "D50", "mm", "median grain diameter"},
    {"Wf", "Wf", "m/s", "sediment fall velocity"},
    {"Sg", "Sg", "", "sediment specific gravity"},
    {"eB", "eB", "", "suspension efficiency due to wave breaking"},
    {"EFB", "EFB", "", "suspension efficiency due to bottom friction"},
    {"SLP", "SLP", "", "suspended load parameter"},
    {"SLPOT", "SLPOT", "", "suspended load parameter of the wet and dry zone"},
    {"TANPHI", "TANPHI", "", "tangent of the sediment friction angle"},
    {"BLP", "BLP", "", "bedload parameter b"},
    {"RWH", "RWH", "m", "runup wire height"},
    {"NP", "NP", "", "stone porosity"},
    {"DN50", "DN50", "m", "nominal stone diameter"},
    {"NWAVE", "NWAVE", "", "number of records of the wave table or series"},
    {"NSURG", "NSURG", "", "number of intervals of the water level series"},
    {"NBINP", "NBINP", "", "number of bottom points"},
    {"NPINP", "NPINP", "", "number of hard-bottom points (the first is the first bottom point)"},
    {"NWIND", "NWIND", "", "number of intervals of the wind series"},
    {"NSWLSL", "NSWLSL", "", "number of intervals of the landward still water level series"},
    {"NTIDE", "NTIDE", "", "number of intervals of the alongshore gradient series"},
    {"TIMEBC", "end time", "s", "end time of the record"},
    {"TPBC", "Tp", "s", "peak period"},
    {"HRMSBC", "Hrms", "m", "root-mean-square wave height"},
    {"WSETBC", "setup", "m", "wave setup at the seaward boundary"},
    {"SWLBC", "SWL", "m", "still water level above datum"},
    {"WANGBC", "angle", "deg", "incident wave angle"},
    {"TWAVE", "time", "s", "time of the wave point"},
    {"TPIN", "Tp", "s", "peak period"},
    {"HRMSIN", "Hrms", "m", "root-mean-square wave height"},
    {"WANGIN", "angle", "deg", "incident wave angle"},
    {"TSURG", "time", "s", "time of the water level point"},
    {"SWLIN", "SWL", "m", "still water level above datum"},
    {"XBINP", "x", "m", "cross-shore distance, positive landward"},
    {"ZBINP", "z", "m", "bottom elevation above datum"},
    {"FBINP", "friction", "", "bottom friction factor of the segment ending at the point"},
    {"XPINP", "x", "m", "cross-shore distance of the hard bottom"},
    {"ZPINP", "z", "m", "hard-bottom elevation above datum"},
    {"TWIND", "time", "s", "time of the wind point"},
    {"W10IN", "wind speed", "m/s", "wind speed at 10 m"},
    {"WDIRIN", "direction", "deg", "wind direction from shore normal"},
    {"TSWLSL", "time", "s", "time of the landward level point"},
    {"SWLSIN", "landward SWL", "m", "landward still water level above datum"},
    {"TTIDE", "time", "s", "time of the gradient point"},
    {"DETAIN", "gradient", "", "alongshore water level gradient"},
};

const Term& term(const char* name) {
  for (const Term& t : TERMS)
    if (std::strcmp(t.name, name) == 0) return t;
  static const Term unknown{"?", "?", "", ""};
  return unknown;
}

// What a flag switches, off and on.
struct FlagText {
  const char* name;
  const char* off;
  const char* on;
};
constexpr FlagText FLAGS[] = {
    {"IPROFL", "fixed bottom", "the bottom profile evolves (sediment transport computed)"},
    {"ISEDAV", "sediment everywhere", "a hard bottom limits the sediment available"},
    {"IPRM", "impermeable bottom", "permeable stone layer over an impermeable hard bottom"},
    {"IOVER", "no wet and dry zone", "wet and dry zone with overtopping, overflow and seepage"},
    {"IWTRAN", "no landward water body", "waves transmitted into a landward water body"},
    {"IPND", "no ponding", "ponded water in a runnel"},
    {"INFILT", "no infiltration", "infiltration into the sand"},
    {"IWCI", "no wave and current interaction", "wave and current interaction (off for oblique waves)"},
    {"IRLR", "no roller", "roller included (roller slope 0.1)"},
    {"IWND", "no wind", "wind shear stresses (wind series at the end of the file)"},
    {"IDEDY", "no alongshore gradient", "alongshore water level gradient (series at the end of the file)"},
    {"IJOINT", "waves and water level as two point series", "waves and water level in one table of records"},
    {"ILSWL", "landward level equals the seaward one", "landward still water level series"},
};

const FlagText* flag_text(const char* name) {
  for (const FlagText& f : FLAGS)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// Usual ranges, beyond which a value is more likely a slip than a case.
constexpr double USUAL_ANGLE = 60.0;         // degrees either side of normal incidence
constexpr double MIN_STEEPNESS = 0.001;      // Hrms over the deep-water wave length
constexpr double MAX_STEEPNESS = 0.05;
constexpr int SLOW_NODES_FIXED = 20000;      // grid nodes beyond which a fixed-bottom run is slow
constexpr int SLOW_NODES_PROFILE = 5000;     // the same with profile evolution
constexpr int COMMENT_WIDTH = 70;
constexpr int INTEGER_COLS = 8;
constexpr double GRAVITY = 9.81;
constexpr double TWO_PI = 2.0 * 3.14159;

// ---------------------------------------------------------------------------
// Numbers as a person writes them.
std::string num(double v) {
  if (v == 0.0) return "0";
  char b[40];
  std::snprintf(b, sizeof b, "%.6g", v);
  return b;
}

std::string pad(const std::string& t, std::size_t w) { return t.size() >= w ? t : t + std::string(w - t.size(), ' '); }
std::string rpad(const std::string& t, std::size_t w) { return t.size() >= w ? t : std::string(w - t.size(), ' ') + t; }

std::string with_unit(double v, const char* unit) { return *unit ? num(v) + " " + unit : num(v); }

std::string trimmed(std::string_view t) {
  const auto b = t.find_first_not_of(" \t");
  if (b == std::string_view::npos) return "";
  const auto e = t.find_last_not_of(" \t");
  return std::string(t.substr(b, e - b + 1));
}

struct Warning {
  int line;
  int from, to;  // columns; 0 when the warning is about the whole line
  std::string text;
};

// The name of a field with its point or record, in plain words.
std::string field_name(const InputField& f) {
  const Term& t = term(f.name);
  std::string n = t.label;
  if (f.index == 0) return n;
  const std::string name = f.name;
  if (name == "FBINP") return n + " of segment " + std::to_string(f.index);
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "BC") == 0)
    return n + " of record " + std::to_string(f.index);
  return n + " of point " + std::to_string(f.index);
}

// Warnings about the layout of every line read: text that is not read, a
// number whose decimals are implied. When the reading stopped at the last
// line (`cut`), its fields after the one that stopped it were not read.
void layout_warnings(const InputRecord& rec, bool cut, std::vector<Warning>& w) {
  for (const InputLine& l : rec.lines) {
    const std::string& t = l.text;
    const bool whole = !(cut && &l == &rec.lines.back());
    int end = 0;
    if (l.kind == LineKind::comment) {
      end = COMMENT_WIDTH;
    } else {
      for (const InputField& f : l.fields) end = std::max(end, f.col + f.width - 1);
    }
    if (whole && static_cast<int>(t.size()) > end) {
      const auto b = t.find_first_not_of(" \t", static_cast<std::size_t>(end));
      if (b != std::string::npos) {
        const auto e = t.find_last_not_of(" \t");
        const std::string extra = t.substr(b, e - b + 1);
        std::string why;
        if (l.kind == LineKind::comment) {
          why = "the comment is cut at column 70: \"" + extra + "\" is not in the report";
        } else if (l.kind == LineKind::integer && !l.fields.empty() &&
                   trimmed(fixed_field::columns(t, 1, INTEGER_COLS)).empty()) {
          why = std::string(l.fields[0].name) + " is read as 0 from blank columns 1-8; \"" + extra +
                "\" is not read (an integer must end by column 8)";
        } else {
          std::string what = l.fields.empty() ? l.what : field_name(l.fields.back());
          if (l.kind == LineKind::integer) what = std::string(l.fields[0].name) + " = " + num(l.fields[0].value);
          why = "text after column " + std::to_string(end) + ", \"" + extra + "\", is not read (the line ends with " +
                what + ")";
        }
        w.push_back({l.number, static_cast<int>(b) + 1, static_cast<int>(e) + 1, why});
      }
    }
    for (const InputField& f : l.fields) {
      if (f.implied == 0) continue;
      const std::string_view cols = fixed_field::columns(t, f.col, f.width);
      std::string digits;
      for (char c : cols)
        if (c != ' ' && c != '\t') digits += c;
      if (digits.empty() || digits.find('.') != std::string::npos || f.value == 0.0) continue;
      const auto as_written = fixed_field::real(digits, 0);
      const Term& tm = term(f.name);
      w.push_back({l.number, f.col, f.col + f.width - 1,
                   "\"" + digits + "\" has no decimal point, so its last " + std::to_string(f.implied) +
                       " digits are decimals: " + field_name(f) + " is read as " + with_unit(f.value, tm.unit) +
                       (as_written ? "; write \"" + digits + ".\" for " + with_unit(*as_written, tm.unit) : "")});
    }
  }
}

const InputField* find_field(const InputLine& l, const char* name) {
  for (const InputField& f : l.fields)
    if (std::strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

// A D-exponent field of the model's messages ("-0.8500D+02") as a number;
// `n` is the length taken, 0 when `t` does not start with one.
double d_number(std::string_view t, std::size_t& n) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
  if (t.substr(i, 2) != "0.") return n = 0, 0.0;
  i += 2;
  const std::size_t digits = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  if (i == digits || i + 1 >= t.size() || t[i] != 'D' || (t[i + 1] != '+' && t[i + 1] != '-')) return n = 0, 0.0;
  std::size_t j = i + 2;
  while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ++j;
  if (j == i + 2) return n = 0, 0.0;
  std::string e(t.substr(0, j));
  e[i] = 'E';
  n = j;
  return std::strtod(e.c_str(), nullptr);
}

// Warnings about values that read but are unusual for a case.
void value_warnings(const ModelState& s, const InputRecord& rec, const std::string& console,
                    std::vector<Warning>& w) {
  double z_seaward = 0.0;
  for (const InputLine& l : rec.lines)
    if (const InputField* z = find_field(l, "ZBINP"); z != nullptr && z->index == 1) z_seaward = z->value;

  for (const InputLine& l : rec.lines) {
    for (const InputField& f : l.fields) {
      const std::string name = f.name;
      const int to = f.col + f.width - 1;
      if (name == "XBINP" && f.index == 1 && f.value != 0.0) {
        w.push_back({l.number, f.col, to,
                     "the profile starts at x = " + num(f.value) +
                         " m; the model puts its first point at x = 0 and keeps the other points where they are, "
                         "which changes the profile: shift every x by " + num(-f.value) + " m"});
      }
      if ((name == "WANGBC" || name == "WANGIN") && std::fabs(f.value) > USUAL_ANGLE) {
        w.push_back({l.number, f.col, to,
                     "a wave angle of " + num(f.value) + " degrees is outside the usual range of -60 to 60 degrees"});
      }
      if ((name == "SWLBC" || name == "SWLIN") && f.value < z_seaward) {
        w.push_back({l.number, f.col, to,
                     "the still water level, " + num(f.value) + " m, is below the seaward end of the bottom, " +
                         num(z_seaward) + " m: the seaward boundary is dry"});
      }
      if (name == "GAMMA" && f.value < 0.0) {
        w.push_back({l.number, f.col, to,
                     "GAMMA is negative: the breaker ratio is not " + num(f.value) +
                         " but computed from the waves of each record"});
      }
    }
    const InputField* tp = find_field(l, "TPBC");
    const InputField* hr = find_field(l, "HRMSBC");
    if (tp == nullptr) tp = find_field(l, "TPIN");
    if (hr == nullptr) hr = find_field(l, "HRMSIN");
    if (tp != nullptr && hr != nullptr && tp->value > 0.0 && hr->value > 0.0) {
      const double L0 = GRAVITY * tp->value * tp->value / TWO_PI;
      const double steep = hr->value / L0;
      if (steep < MIN_STEEPNESS || steep > MAX_STEEPNESS) {
        w.push_back({l.number, tp->col, hr->col + hr->width - 1,
                     "a wave steepness Hrms/L0 of " + num(steep) + " (Hrms " + num(hr->value) + " m, Tp " +
                         num(tp->value) + " s, deep-water wave length " + num(L0) +
                         " m) is outside the usual range of 0.001 to 0.05"});
      }
    }
  }

  const int slow = s.IPROFL == 1 ? SLOW_NODES_PROFILE : SLOW_NODES_FIXED;
  if (s.JMAX > slow) {
    int line = 0;
    for (const InputLine& l : rec.lines)
      if (find_field(l, "DX") != nullptr) line = l.number;
    w.push_back({line, 1, 11,
                 "the grid has " + std::to_string(s.JMAX) + " nodes of " + num(s.DX) + " m: every time step " +
                     "marches over all of them, so the run will be slow (more than " + std::to_string(slow) +
                     " nodes" + (s.IPROFL == 1 ? " with profile evolution" : "") + ")"});
  }
  // the model's own warning (strong wind) in plain words
  std::istringstream lines(console);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("Wind speed at 10m =", 0) == 0) {
      std::size_t n = 0;
      const double v = d_number(trimmed(l.substr(19)), n);
      w.push_back({0, 0, 0,
                   "a record's mean wind speed of " + num(v) +
                       " m/s is above 25 m/s, the upper limit of the drag formula (used as it is)"});
    }
  }
}

// A model check's message on one line, with plain numbers and single blanks.
std::string plain_message(const std::string& msg) {
  std::string out;
  for (std::size_t i = 0; i < msg.size();) {
    std::size_t n = 0;
    const double v = d_number(std::string_view(msg).substr(i), n);
    if (n > 0) {
      out += ' ' + num(v) + ' ';
      i += n;
    } else {
      out += std::isspace(static_cast<unsigned char>(msg[i])) ? ' ' : msg[i];
      ++i;
    }
  }
  std::string single;
  for (char c : out)
    if (!(c == ' ' && (single.empty() || single.back() == ' '))) single += c;
  return trimmed(single);
}

// The model's stop messages whose cause can be said in plain words; any
// other is shown flattened, with plain numbers.
std::string reworded(const std::string& msg, const ModelState& s) {
  if (const auto at = msg.find("End Node ="); at != std::string::npos) {
    const std::string count = trimmed(msg.substr(at + 10, msg.find(';', at) - at - 10));
    return "the grid would have " + count + " nodes of " + num(s.DX) + " m over the " + num(s.XBINP[s.NBINP]) +
           " m of the profile, more than the model's limit of 200000: use a larger DX";
  }
  if (const auto at = msg.find("Incident Wave Angle="); at != std::string::npos) {
    return "a wave angle of " + plain_message(msg.substr(at + 20, 11)) +
           " degrees is outside the range of -80 to 80 degrees the model accepts";
  }
  return plain_message(msg);
}

// "FILE: line N, columns a-b: text" of the reader becomes "...: error: text",
// and a point's value goes by its plain name: "(XBINP in the bottom point
// 3 of 4)" becomes "(x in the bottom point 3 of 4)".
std::string as_error(const std::string& raw) {
  std::string msg = raw;
  const auto open = msg.rfind('(');
  const auto in = msg.find(" in the ", open == std::string::npos ? msg.size() : open);
  if (open != std::string::npos && in != std::string::npos && msg.back() == ')' &&
      msg.find(" point ", in) != std::string::npos) {
    const std::string name = msg.substr(open + 1, in - open - 1);
    msg = msg.substr(0, open + 1) + term(name.c_str()).label + msg.substr(in);
  }
  const auto cols = msg.find(", columns ");
  auto at = cols != std::string::npos ? msg.find(": ", cols) : msg.find(": ", msg.find(": line ") + 2);
  if (at == std::string::npos) return "error: " + msg;
  return msg.substr(0, at + 2) + "error: " + msg.substr(at + 2);
}

// ---------------------------------------------------------------------------
// The table.

void print_heading(std::ostream& out, const std::string& h) { out << '\n' << h << '\n'; }

std::string line_no(int n) { return "  line " + rpad(std::to_string(n), 4) + "  "; }

void print_scalar(std::ostream& out, const InputLine& l, const InputField& f, bool joint) {
  const Term& t = term(f.name);
  std::string value = num(f.value);
  std::string note;
  if (std::strcmp(f.name, "GAMMA") == 0 && f.value < 0.0) note = " (negative: computed from the waves of each record)";
  if (std::strcmp(f.name, "NSURG") == 0 && joint) note = " (read, not used with the table of records)";
  out << line_no(l.number) << pad(f.name, 8) << rpad(value, 10) << "  " << pad(t.unit, 4) << "  " << t.meaning << note
      << '\n';
}

void print_flag(std::ostream& out, const InputLine& l, const InputField& f) {
  const FlagText* ft = flag_text(f.name);
  std::string what = ft == nullptr ? term(f.name).meaning : (f.value != 0.0 ? ft->on : ft->off);
  out << line_no(l.number) << pad(f.name, 8) << rpad(num(f.value), 3) << "  " << what << '\n';
}

// A run of lines of one kind (a series or a list of points) as a table.
void print_table(std::ostream& out, const std::vector<const InputLine*>& rows, bool slopes) {
  // the header from the row with the most fields (the first bottom point
  // has no friction)
  const InputLine* widest = rows.front();
  for (const InputLine* r : rows)
    if (r->fields.size() > widest->fields.size()) widest = r;
  std::vector<std::string> head{"line"};
  for (const InputField& f : widest->fields) {
    const Term& t = term(f.name);
    head.push_back(*t.unit ? std::string(t.label) + " (" + t.unit + ")" : t.label);
  }
  if (slopes) head.push_back("slope to next point");
  std::vector<std::vector<std::string>> cells;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::vector<std::string> c{std::to_string(rows[r]->number)};
    for (const InputField& f : rows[r]->fields) c.push_back(num(f.value));
    while (c.size() < head.size() - (slopes ? 1 : 0)) c.push_back("");
    if (slopes) {
      std::string sl;
      if (r + 1 < rows.size() && rows[r]->fields.size() >= 2 && rows[r + 1]->fields.size() >= 2) {
        const InputField& here = rows[r]->fields[0];
        const bool first = std::strcmp(here.name, "XBINP") == 0 && here.index == 1;
        const double x0 = first ? 0.0 : here.value;  // the first bottom point is taken as x = 0
        const double dz = rows[r + 1]->fields[1].value - rows[r]->fields[1].value;
        const double dx = rows[r + 1]->fields[0].value - x0;
        if (dx > 0.0) {
          const double m = dz / dx;
          sl = num(m);
          if (m != 0.0) sl += " (1:" + num(std::round(10.0 / std::fabs(m)) / 10.0) + (m > 0 ? " up)" : " down)");
        }
      }
      c.push_back(sl);
    }
    cells.push_back(c);
  }
  std::vector<std::size_t> width(head.size());
  for (std::size_t k = 0; k < head.size(); ++k) {
    width[k] = head[k].size();
    for (const auto& c : cells) width[k] = std::max(width[k], c[k].size());
  }
  cells.insert(cells.begin(), head);
  for (const auto& c : cells) {
    std::string row;
    for (std::size_t k = 0; k < c.size(); ++k) {
      row += "  ";
      row += rpad(c[k], width[k]);
    }
    out << row.substr(0, row.find_last_not_of(' ') + 1) << '\n';
  }
}

std::string group_title(const std::string& what, std::size_t n) {
  const std::string count = std::to_string(n);
  if (what == "the wave and water level line") return "Waves and water level: a table of " + count + " records";
  if (what == "the wave series point") return "Wave series: " + count + " points";
  if (what == "the water level series point") return "Water level series: " + count + " points";
  if (what == "the bottom point") return "Bottom profile: " + count + " points (x of the first is taken as 0)";
  if (what == "the hard-bottom point")
    return "Hard bottom: points 2 to " + std::to_string(n + 1) + " (point 1 is the first bottom point)";
  if (what == "the wind series point") return "Wind series: " + count + " points";
  if (what == "the landward water level series point") return "Landward still water level series: " + count + " points";
  if (what == "the tide series point") return "Alongshore water level gradient series: " + count + " points";
  return what;
}

void print_record(std::ostream& out, const InputRecord& rec, bool joint) {
  std::size_t i = 0;
  const auto& L = rec.lines;
  enum class Section { none, comments, options, values, table } section = Section::none;
  while (i < L.size()) {
    const InputLine& l = L[i];
    if (l.kind == LineKind::comment) {
      if (section != Section::comments) print_heading(out, "Comment lines");
      section = Section::comments;
      const std::string shown = l.text.substr(0, std::min<std::size_t>(l.text.size(), COMMENT_WIDTH));
      out << line_no(l.number) << shown.substr(0, shown.find_last_not_of(" \t") + 1) << '\n';
      ++i;
    } else if (l.k > 0) {  // a list of points or records
      std::vector<const InputLine*> rows;
      std::size_t j = i;
      while (j < L.size() && L[j].what == l.what && L[j].k > 0) rows.push_back(&L[j++]);
      print_heading(out, group_title(l.what, rows.size()));
      print_table(out, rows, l.what == "the bottom point" || l.what == "the hard-bottom point");
      section = Section::table;
      i = j;
    } else if (l.kind == LineKind::integer && !l.fields.empty() && flag_text(l.fields[0].name) != nullptr) {
      if (section != Section::options) print_heading(out, "Options");
      section = Section::options;
      print_flag(out, l, l.fields[0]);
      ++i;
    } else {
      if (section != Section::values) print_heading(out, "Parameters and counts");
      section = Section::values;
      for (const InputField& f : l.fields) print_scalar(out, l, f, joint);
      ++i;
    }
  }
}

void print_grid(std::ostream& out, const ModelState& s) {
  print_heading(out, "Grid");
  out << "  " << s.JMAX << " nodes of " << num(s.DX) << " m from x = 0 to " << num(s.XB[s.JMAX]) << " m\n";
  out << "  shoreline of the input profile (z = 0) at x = " << num(s.Xs) << " m\n";
}

// The per-record values the run uses (the means of point series over each
// record), with the deep-water steepness of the waves.
void print_records(std::ostream& out, const ModelState& s) {
  print_heading(out, "Records as the model runs them: " + std::to_string(s.NTIME) + ", from 0 to " +
                         num(s.TIMEBC[s.NTIME]) + " s");
  std::vector<std::vector<std::string>> rows{
      {"record", "from (s)", "to (s)", "Tp (s)", "Hrms (m)", "setup (m)", "SWL (m)", "angle (deg)", "Hrms/L0"}};
  for (int i = 1; i <= s.NTIME; ++i) {
    const double L0 = GRAVITY * s.TPBC[i] * s.TPBC[i] / TWO_PI;
    rows.push_back({std::to_string(i), num(s.TIMEBC[i - 1]), num(s.TIMEBC[i]), num(s.TPBC[i]), num(s.HRMSBC[i]),
                    num(s.WSETBC[i]), num(s.SWLBC[i]), num(s.WANGBC[i]), num(s.HRMSBC[i] / L0)});
  }
  std::vector<std::size_t> width(rows[0].size(), 0);
  for (const auto& r : rows)
    for (std::size_t k = 0; k < r.size(); ++k) width[k] = std::max(width[k], r[k].size());
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t k = 0; k < r.size(); ++k) {
      line += "  ";
      line += rpad(r[k], width[k]);
    }
    out << line << '\n';
  }
}

void print_warnings(std::ostream& out, const std::string& path, std::vector<Warning> w) {
  std::stable_sort(w.begin(), w.end(), [](const Warning& a, const Warning& b) { return a.line < b.line; });
  for (const Warning& x : w) {
    out << path;
    if (x.line > 0) out << ": line " << x.line;
    if (x.from > 0) out << ", columns " << x.from << "-" << x.to;
    out << ": warning: " << x.text << '\n';
  }
}

}  // namespace

int check_case(const std::string& arg, std::ostream& out, std::ostream& err) {
  // a case folder stands for the infile in it, as for `vorlax run`
  std::error_code ec;
  const std::string path =
      std::filesystem::is_directory(arg, ec) ? (std::filesystem::path(arg) / "infile").string() : arg;
  std::ifstream file;
  std::istringstream written;
  std::istream* input = &file;
  std::string shown = path;
  if (case_toml::is_case_file(path)) {
    // a TOML case is checked as the infile it writes: its lines and columns
    // are those of `vorlax infile CASE.toml`
    try {
      written.str(case_toml::infile_text(case_toml::read_case(path, path)));
    } catch (const case_toml::CaseFileError& e) {
      err << e.what() << '\n';
      return 2;
    }
    input = &written;
    shown = path + " (as its infile)";
  } else {
    file.open(path, std::ios::binary);
    if (!file) {
      err << "vorlax check: cannot open " << path << ": " << std::strerror(errno) << '\n';
      return 2;
    }
  }
  return check_infile(*input, shown, out, err);
}

int check_infile(std::istream& in, const std::string& name, std::ostream& out, std::ostream& err) {
  StatePtr s = new_state();
  InputRecord rec;
  std::ostringstream odoc, console;
  std::string error;
  bool cut = true;  // an error of the reader stops it inside its last line
  try {
    READIN(*s, in, odoc, console, name, nullptr, &rec);
    BOTTOM(*s);
  } catch (const InputError& e) {
    error = as_error(e.msg);
  } catch (const Stop& e) {
    const int after = rec.lines.empty() ? 0 : rec.lines.back().number;
    error = name + ": after line " + std::to_string(after) + ": error: " + reworded(e.msg, *s);
    cut = false;
  }
  std::vector<Warning> warnings;
  layout_warnings(rec, cut, warnings);
  if (!error.empty()) {
    print_warnings(out, name, warnings);
    err << error << '\n';
    return 2;
  }
  value_warnings(*s, rec, console.str(), warnings);

  out << name << ": " << rec.lines.size() << " lines read\n";
  print_record(out, rec, s->IJOINT == 1);
  print_records(out, *s);
  print_grid(out, *s);
  if (warnings.empty()) {
    out << "\nNo warnings.\n";
    return 0;
  }
  out << "\nWarnings:\n";
  print_warnings(out, name, warnings);
  return 1;
}

void add_check_command(CLI::App& app) {
  CLI::App* check = app.add_subcommand(
      "check",
      "Read an input file with the model's reader and checks and show every value with its name, unit and "
      "meaning, then warnings: a number without a decimal point where decimals are implied, text the reader "
      "skips, a profile that does not start at x = 0, unusual wave angles and steepness, a still water level "
      "below the seaward bottom, a negative GAMMA, a grid that will be slow.\n"
      "A TOML case file is checked as the infile that vorlax infile writes of it.\n"
      "Exit status: 0 nothing to say, 1 warnings, 2 an error (the case cannot run).");
  auto file = std::make_shared<std::string>();
  check->add_option("FILE", *file, "input file (fixed-column infile), a TOML case file, or a case folder holding infile")->required();
  check->callback([file]() {
    const int status = check_case(*file, std::cout, std::cerr);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace companion
