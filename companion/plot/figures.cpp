#include "companion/plot/figures.h"

#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

#include "companion/netcdf/nc_file.h"

namespace fs = std::filesystem;

namespace companion {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr PLINT WIDTH_PX = 1000;
constexpr PLINT HEIGHT_PX = 600;
// the panels' horizontal place on the page, leaving room for a right-hand
// axis and the legend
constexpr double VIEWPORT_LEFT = 0.08;
constexpr double VIEWPORT_WIDTH = 0.54;

// Fixed colours (cmap0 indices); the indices from FIRST_RAMP on hold a blue
// to red ramp for curves of successive output times.
enum Colour : PLINT {
  WHITE = 0,
  BLACK,
  BROWN,
  GREY,
  BLUE,
  LIGHT_BLUE,
  RED,
  GREEN,
  ORANGE,
  PURPLE,
  GRID,
  SAND,
  WATER,
  STONE,
  FAINT_SAND,
  DARK_BLUE,
  ERODED
};
constexpr PLINT FIRST_RAMP = ERODED + 1;
constexpr PLINT RAMP_SIZE = 64;

// PLplot line styles: 1 solid, 2 short dashes, 3 long dashes, 4 long and short dashes.
enum Style : PLINT { SOLID = 1, SHORT_DASH = 2, LONG_DASH = 3, DASH_DOT = 4 };

struct Curve {
  std::string label;
  std::vector<double> y;  // per x; NaN where there is no value
  PLINT colour;
  PLINT style = SOLID;
  bool in_legend = true;
  std::vector<double> x = {};  // own abscissae; empty: those of the figure
  bool points = false;         // a dot at every value (values at output times)
};

// A filled band between `top` and `bottom` (NaN bottom: the lower edge of the
// panel), drawn over the spans where top has values.
struct Band {
  std::vector<double> top, bottom;
  PLINT colour;
};

struct Marker {
  std::string label;
  double x, y;
  PLINT colour;
  const char* glyph;
};

struct Panel {
  std::string ylabel;
  std::vector<Curve> curves;
  std::vector<Band> bands;          // drawn first, in order
  std::vector<Marker> markers;
  std::vector<std::string> note;    // lines of a text box in the upper left corner
  std::vector<double> faint_bottom; // bottom drawn pale on its own right-hand scale
  std::string y2label;              // right-hand axis of curves2
  std::vector<Curve> curves2;
  std::vector<double> x = {};       // own abscissae of a detail (its curves and bands); empty: the figure's
};

struct Figure {
  std::string title;
  std::string xlabel;
  std::vector<double> x;
  std::vector<Panel> panels;
};

bool has_value(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Reads one time row (or a 1-D variable) and turns fill values into NaN; a
// variable the file does not hold reads as an empty vector.
std::vector<double> values(const NcFile& f, const std::string& name, std::size_t t, bool per_time = true) {
  if (!f.has_var(name)) return {};
  std::vector<double> v = per_time ? f.row(name, t) : f.all(name);
  const int id = f.var(name);
  double fill = std::numeric_limits<double>::max();
  try {
    fill = f.double_att(id, "_FillValue");
  } catch (const NetcdfError&) {
  }
  for (double& d : v)
    if (d == fill) d = NaN;
  return v;
}

std::vector<double> series(const NcFile& f, const std::string& name) { return values(f, name, 0, false); }

double at(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : NaN; }

void set_colours() {
  plscmap0n(FIRST_RAMP + RAMP_SIZE);
  const PLINT fixed[][3] = {{255, 255, 255}, {0, 0, 0},       {139, 90, 43},   {110, 110, 110},
                            {31, 119, 180},  {120, 180, 230}, {214, 39, 40},   {44, 160, 44},
                            {255, 127, 14},  {148, 103, 189}, {225, 225, 225}, {230, 205, 150},
                            {190, 220, 245}, {165, 160, 150}, {242, 234, 215}, {10, 60, 140},
                            {235, 90, 70}};
  for (PLINT i = 0; i <= ERODED; ++i) plscol0(i, fixed[i][0], fixed[i][1], fixed[i][2]);
  for (PLINT k = 0; k < RAMP_SIZE; ++k) {
    const double a = static_cast<double>(k) / (RAMP_SIZE - 1);
    plscol0(FIRST_RAMP + k, static_cast<PLINT>(30 + a * 190), static_cast<PLINT>(80 - a * 40),
            static_cast<PLINT>(200 - a * 160));
  }
}

PLINT ramp_colour(std::size_t k, std::size_t n) {
  if (n <= 1) return FIRST_RAMP;
  return FIRST_RAMP + static_cast<PLINT>(std::lround(static_cast<double>(k) * (RAMP_SIZE - 1) / (n - 1)));
}

// Draws y over x, broken where y has no value.
void draw_curve(const std::vector<double>& figure_x, const Curve& c) {
  const std::vector<double>& x = c.x.empty() ? figure_x : c.x;
  plcol0(c.colour);
  pllsty(c.style);
  std::vector<PLFLT> xs, ys;
  auto flush = [&]() {
    if (xs.size() >= 2) plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    if (xs.size() == 1) plstring(1, xs.data(), ys.data(), "•");
    xs.clear();
    ys.clear();
  };
  for (std::size_t i = 0; i < x.size() && i < c.y.size(); ++i) {
    if (std::isfinite(c.y[i]) && std::isfinite(x[i])) {
      xs.push_back(x[i]);
      ys.push_back(c.y[i]);
    } else {
      flush();
    }
  }
  flush();
  pllsty(SOLID);
  if (c.points)
    for (std::size_t i = 0; i < x.size() && i < c.y.size(); ++i)
      if (std::isfinite(c.y[i]) && std::isfinite(x[i])) {
        const PLFLT px = x[i], py = c.y[i];
        plstring(1, &px, &py, "•");
      }
}

void draw_band(const std::vector<double>& x, const Band& b, double floor) {
  plcol0(b.colour);
  std::size_t i = 0;
  const std::size_t n = std::min(x.size(), b.top.size());
  while (i < n) {
    if (!std::isfinite(b.top[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && std::isfinite(b.top[end])) ++end;
    std::vector<PLFLT> xs, ys;
    for (std::size_t k = i; k < end; ++k) {
      xs.push_back(x[k]);
      ys.push_back(b.top[k]);
    }
    for (std::size_t k = end; k-- > i;) {
      const double lower = k < b.bottom.size() && std::isfinite(b.bottom[k]) ? b.bottom[k] : floor;
      xs.push_back(x[k]);
      ys.push_back(std::min(lower, b.top[k]));
    }
    if (end - i >= 2) plfill(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    i = end;
  }
}

void legend(const Panel& p) {
  std::vector<PLINT> opts, text_colours, colours, styles, symbol_colours, symbol_numbers;
  std::vector<PLFLT> widths, symbol_scales;
  std::vector<const char*> text, symbols;
  auto add_line = [&](const Curve& c) {
    if (!c.in_legend || !has_value(c.y)) return;
    opts.push_back(PL_LEGEND_LINE);
    text_colours.push_back(BLACK);
    colours.push_back(c.colour);
    styles.push_back(c.style);
    widths.push_back(2.0);
    text.push_back(c.label.c_str());
    symbol_colours.push_back(c.colour);
    symbol_numbers.push_back(0);
    symbol_scales.push_back(1.0);
    symbols.push_back("");
  };
  for (const Curve& c : p.curves) add_line(c);
  for (const Curve& c : p.curves2) add_line(c);
  for (const Marker& m : p.markers) {
    opts.push_back(PL_LEGEND_SYMBOL);
    text_colours.push_back(BLACK);
    colours.push_back(m.colour);
    styles.push_back(SOLID);
    widths.push_back(1.0);
    text.push_back(m.label.c_str());
    symbol_colours.push_back(m.colour);
    symbol_numbers.push_back(1);
    symbol_scales.push_back(0.8);
    symbols.push_back(m.glyph);
  }
  if (text.empty()) return;
  PLFLT w = 0.0, h = 0.0;
  pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, PL_POSITION_RIGHT | PL_POSITION_OUTSIDE,
           p.curves2.empty() && p.faint_bottom.empty() ? 0.02 : 0.15, 0.0, 0.06, WHITE, BLACK, 1, 0, 0,
           static_cast<PLINT>(text.size()), opts.data(), 0.8, 0.7, 1.8, 0.0, text_colours.data(), text.data(),
           nullptr, nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), symbol_colours.data(),
           symbol_scales.data(), symbol_numbers.data(), symbols.data());
}

void bounds(const std::vector<double>& v, double& lo, double& hi) {
  for (double d : v) {
    if (!std::isfinite(d)) continue;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// Values whose spread is within this share of their size are drawn as
// constant: a record's mean period may differ from its neighbour's in the
// last bit only, and an axis over such a range has ticks closer than the
// numbers can resolve, which PLplot steps through for ever.
constexpr double NEAR_CONSTANT = 1e-9;

bool near_constant(double lo, double hi) { return !(hi - lo > NEAR_CONSTANT * std::max(std::abs(lo), std::abs(hi))); }

// A y range with a margin; [0, 1] when there is nothing to show; constant or
// nearly constant values get a range of their own around them.
void padded_range(double& lo, double& hi) {
  if (lo > hi) {
    lo = 0.0;
    hi = 1.0;
  }
  if (near_constant(lo, hi)) {
    const double mid = 0.5 * (lo + hi);
    const double half = std::max(0.1 * std::abs(mid), 1e-3);
    lo = mid - half;
    hi = mid + half;
    return;
  }
  const double pad = 0.06 * (hi - lo);
  lo -= pad;
  hi += pad;
}

// The text box of a panel, in the upper left corner of its viewport.
void draw_note(const std::vector<std::string>& lines, double viewport_height) {
  if (lines.empty()) return;
  std::size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  const double line = 19.0 / (viewport_height * HEIGHT_PX);  // about 19 pixels a line
  const double width = (9.4 * static_cast<double>(longest) + 16.0) / (VIEWPORT_WIDTH * WIDTH_PX);
  const double top = 0.97, left = 0.012;
  const double bottom = top - line * (static_cast<double>(lines.size()) + 0.4);
  plwind(0.0, 1.0, 0.0, 1.0);
  PLFLT bx[4] = {left, left + width, left + width, left};
  PLFLT by[4] = {bottom, bottom, top, top};
  plcol0(WHITE);
  plfill(4, bx, by);
  plcol0(BLACK);
  PLFLT lx[5] = {left, left + width, left + width, left, left};
  PLFLT ly[5] = {bottom, bottom, top, top, bottom};
  plline(5, lx, ly);
  for (std::size_t k = 0; k < lines.size(); ++k)
    plptex(left + 0.01, top - line * (static_cast<double>(k) + 0.85), 1.0, 0.0, 0.0, lines[k].c_str());
}

// One PNG: panels stacked, the title over the first, x label under the last.
void draw_figure(const fs::path& png, const Figure& fig) {
  PLINT stream = 0;
  plmkstrm(&stream);
  plsdev("pngcairo");
  plsfnam(png.c_str());
  plspage(0.0, 0.0, WIDTH_PX, HEIGHT_PX, 0, 0);
  set_colours();
  plinit();
  pladv(0);
  plschr(0.0, 0.85);
  plwidth(1.0);

  double xlo = std::numeric_limits<double>::max(), xhi = -xlo;
  bounds(fig.x, xlo, xhi);
  for (const Panel& p : fig.panels)
    for (const Curve& c : p.curves) bounds(c.x, xlo, xhi);
  if (near_constant(xlo, xhi)) {
    if (xlo > xhi) xlo = 0.0;
    xhi = xlo + 1.0;
  }

  const std::size_t np = fig.panels.size();
  const double top = 0.88, bottom = 0.10, gap = np > 2 ? 0.04 : 0.08;
  const double height = (top - bottom - gap * static_cast<double>(np - 1)) / static_cast<double>(np);
  const double right = VIEWPORT_LEFT + VIEWPORT_WIDTH;
  const double figure_xlo = xlo, figure_xhi = xhi;
  for (std::size_t k = 0; k < np; ++k) {
    const Panel& p = fig.panels[k];
    // a detail panel spans its own abscissae
    const std::vector<double>& px = p.x.empty() ? fig.x : p.x;
    xlo = figure_xlo;
    xhi = figure_xhi;
    if (!p.x.empty()) {
      xlo = std::numeric_limits<double>::max();
      xhi = -xlo;
      bounds(p.x, xlo, xhi);
    }
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Curve& c : p.curves) bounds(c.y, lo, hi);
    for (const Band& b : p.bands) bounds(b.top, lo, hi);
    for (const Marker& m : p.markers) bounds({m.y}, lo, hi);
    padded_range(lo, hi);
    const double ytop = top - static_cast<double>(k) * (height + gap);
    plvpor(VIEWPORT_LEFT, right, ytop - height, ytop);

    // the bottom, pale and on its own scale, behind everything else
    if (has_value(p.faint_bottom)) {
      double blo = std::numeric_limits<double>::max(), bhi = -blo;
      bounds(p.faint_bottom, blo, bhi);
      padded_range(blo, bhi);
      plwind(xlo, xhi, blo, bhi);
      draw_band(px, Band{p.faint_bottom, {}, FAINT_SAND}, blo);
      plcol0(GREY);
      plbox("", 0.0, 0, "cmstv", 0.0, 0);
      plmtex("r", 5.0, 0.5, 0.5, "bottom (m)");
    }
    plwind(xlo, xhi, lo, hi);
    for (const Band& b : p.bands) draw_band(px, b, lo);
    plcol0(GRID);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plcol0(BLACK);
    const bool right_axis = has_value(p.faint_bottom) || !p.curves2.empty();
    // numbers on the x axis of the last panel only, so that none run into the panel below
    plbox(k + 1 == np || np <= 2 ? "bcnst" : "bcst", 0.0, 0, right_axis ? "bnstv" : "bcnstv", 0.0, 0);
    pllab(k + 1 == np ? fig.xlabel.c_str() : "", p.ylabel.c_str(), "");
    if (k == 0) plmtex("t", 2.4, 0.0, 0.0, fig.title.c_str());
    plwidth(2.0);
    for (const Curve& c : p.curves) draw_curve(px, c);
    plwidth(1.0);
    for (const Marker& m : p.markers) {
      plcol0(m.colour);
      const PLFLT mx = m.x, my = m.y;
      plschr(0.0, 1.0);
      plstring(1, &mx, &my, m.glyph);
      plschr(0.0, 0.85);
    }
    if (!p.curves2.empty()) {
      double lo2 = std::numeric_limits<double>::max(), hi2 = -lo2;
      for (const Curve& c : p.curves2) bounds(c.y, lo2, hi2);
      padded_range(lo2, hi2);
      plwind(xlo, xhi, lo2, hi2);
      plcol0(BLACK);
      plbox("", 0.0, 0, "cmstv", 0.0, 0);
      plmtex("r", 5.0, 0.5, 0.5, p.y2label.c_str());
      plwidth(2.0);
      for (const Curve& c : p.curves2) draw_curve(px, c);
      plwidth(1.0);
    }
    legend(p);
    draw_note(p.note, height);
  }
  plend1();
}

std::string format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string numbered(const std::string& stem, const char* what, std::size_t k, std::size_t n) {
  const int width = std::max(3, static_cast<int>(std::to_string(n).size()));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*zu", width, k + 1);
  return stem + "_" + what + "_" + buf + ".png";
}

bool pngcairo_available() {
  // plgDevs fills arrays of the caller, at most n entries
  std::vector<const char*> menu_store(256), name_store(256);
  const char** menu = menu_store.data();
  const char** names = name_store.data();
  int n = static_cast<int>(name_store.size());
  plgDevs(&menu, &names, &n);
  for (int i = 0; i < n; ++i)
    if (std::string(names[i]) == "pngcairo") return true;
  return false;
}

// The bottom and the mean water level only where the water is deeper than
// MIN_DRAWN_DEPTH.
std::vector<double> where_deep(const std::vector<double>& v, const std::vector<double>& h) {
  std::vector<double> out(v.size(), NaN);
  for (std::size_t i = 0; i < v.size(); ++i)
    if (i < h.size() && std::isfinite(h[i]) && h[i] > MIN_DRAWN_DEPTH) out[i] = v[i];
  return out;
}

// Where the bottom first rises to elevation z between the still-water
// shoreline node jswl and the crest node jcrest (1-based; NaN: the landward
// end); NaN when it does not, as when the runup passes the crest.
double slope_crossing(const std::vector<double>& x, const std::vector<double>& zb, double jswl, double jcrest,
                      double z) {
  if (!std::isfinite(z)) return NaN;
  const std::size_t first = std::isfinite(jswl) && jswl >= 2 ? static_cast<std::size_t>(jswl) - 1 : 1;
  std::size_t last = std::min(zb.size(), x.size());
  if (std::isfinite(jcrest) && jcrest >= 1) last = std::min(last, static_cast<std::size_t>(jcrest));
  for (std::size_t i = std::max<std::size_t>(first, 1); i < last; ++i) {
    if (!std::isfinite(zb[i]) || !std::isfinite(zb[i - 1])) continue;
    if (zb[i] >= z && zb[i - 1] < z) {
      const double a = (z - zb[i - 1]) / (zb[i] - zb[i - 1]);
      return x[i - 1] + a * (x[i] - x[i - 1]);
    }
  }
  return NaN;
}

// What the figures of one file share: the axis, the output times and the
// forcing of each output time's record.
struct RunFacts {
  std::string stem;
  std::vector<double> x, time, irec;
  std::vector<double> tp, hrms, swl;  // per record
  std::vector<double> bounds;         // per record: start, end
  std::size_t records = 0;
  bool hard = false, oblique = false, evolution = false;
  std::string start;  // the date after "seconds since ", "" without one
  std::string xlabel; // the survey chainage where the file has one, else the model's x
};

FigureAxis axis_of(const NcFile& f) {
  if (f.has_var("chainage")) return {f.all("chainage"), "chainage (m)"};
  return {f.all("x"), "cross-shore distance x (m)"};
}

RunFacts facts_of(const NcFile& f, const fs::path& nc) {
  RunFacts r;
  r.stem = nc.stem().string();
  const FigureAxis axis = axis_of(f);
  r.x = axis.x;
  r.xlabel = axis.label;
  r.time = f.all("time");
  r.irec = series(f, "irec");
  r.tp = series(f, "record_tp");
  r.hrms = series(f, "record_hrms");
  r.swl = series(f, "record_swl");
  r.bounds = series(f, "record_time_bnds");
  r.records = r.tp.size();
  r.hard = f.has_var("zp");
  r.oblique = f.has_var("vmn");
  r.evolution = f.has_var("qbedx");
  const std::string units = f.text_att(f.var("time"), "units");
  const std::string since = "seconds since ";
  if (units.rfind(since, 0) == 0) r.start = units.substr(since.size());
  return r;
}

std::string time_title(const RunFacts& r, std::size_t t) {
  std::string title = r.stem;
  const double rec = at(r.irec, t);
  if (std::isfinite(rec) && rec >= 1 && static_cast<std::size_t>(rec) <= r.records) {
    const auto i = static_cast<std::size_t>(rec) - 1;
    title += ": record " + std::to_string(i + 1) + " of " + std::to_string(r.records) + ", Hrms " +
             format("%.2f m", r.hrms[i]) + " (Hm0 " + format("%.2f m", std::sqrt(2.0) * r.hrms[i]) + "), Tp " +
             format("%.1f s", r.tp[i]) + ", water level " + format("%.2f m", r.swl[i]);
  }
  return title + ", t = " + format("%.2f h", at(r.time, t) / 3600.0);
}

Figure profile_figure(const NcFile& f, const RunFacts& r, std::size_t t) {
  Figure fig{time_title(r, t), r.xlabel, r.x, {}};
  const std::vector<double> zb = values(f, "zb", t), h = values(f, "h", t), eta = values(f, "eta", t);
  const std::vector<double> zp = r.hard ? values(f, "zp", t) : std::vector<double>{};
  const std::vector<double> level = where_deep(eta, h);

  Panel levels{"elevation (m)", {}, {}, {}, {}, {}, "", {}};
  levels.bands.push_back({zb, {}, SAND});
  if (r.hard) levels.bands.push_back({zp, {}, STONE});
  levels.bands.push_back({level, zb, WATER});
  levels.curves.push_back({"bottom", zb, BROWN});
  if (r.hard) levels.curves.push_back({"hard bottom", zp, BLACK, DASH_DOT});
  levels.curves.push_back({"mean water level", level, BLUE});

  // the still water level seaward of the still-water shoreline
  const double swl = at(series(f, "swl"), t), jswl = at(series(f, "jswl"), t);
  std::vector<double> still(r.x.size(), NaN);
  if (std::isfinite(swl)) {
    const double first_dry = std::isfinite(jswl) ? jswl : static_cast<double>(r.x.size() + 1);
    for (std::size_t i = 0; i < r.x.size() && static_cast<double>(i + 1) < first_dry; ++i) still[i] = swl;
    levels.curves.push_back({"still water level " + format("%.2f m", swl), still, DARK_BLUE, SHORT_DASH});
  }

  // runup on the slope, crest and overtopping in the text box
  // water standing landward of the crest: a ponded runnel or the landward
  // still water level over a lagoon
  const double rcrest = at(series(f, "rcrest"), t), jcrest = at(series(f, "jcrest"), t);
  auto landward_water = [&](double surface_level, const std::string& label) {
    if (!std::isfinite(surface_level)) return;
    const std::size_t from = std::isfinite(jcrest) && jcrest >= 1 ? static_cast<std::size_t>(jcrest) : r.x.size();
    std::vector<double> surface(r.x.size(), NaN);
    for (std::size_t i = from; i < r.x.size() && i < zb.size(); ++i)
      if (zb[i] < surface_level) surface[i] = surface_level;
    if (!has_value(surface)) return;
    levels.bands.push_back({surface, zb, WATER});
    levels.curves.push_back({label + " " + format("%.2f m", surface_level), surface, BLUE, LONG_DASH});
  };
  landward_water(at(series(f, "zw"), t), "ponded water level");
  const std::vector<double> landward = series(f, "record_swl_landward");
  const double rec = at(r.irec, t);
  if (!landward.empty() && std::isfinite(rec) && rec >= 1 && rec <= static_cast<double>(landward.size()))
    landward_water(landward[static_cast<std::size_t>(rec) - 1], "landward still water level");

  const double r2p = at(series(f, "r2p"), t), ermean = at(series(f, "ermean"), t);
  const double x2 = slope_crossing(r.x, zb, jswl, jcrest, r2p), xm = slope_crossing(r.x, zb, jswl, jcrest, ermean);
  if (std::isfinite(x2)) levels.markers.push_back({"2 % runup " + format("%.2f m", r2p), x2, r2p, RED, "▲"});
  if (std::isfinite(xm))
    levels.markers.push_back({"mean runup " + format("%.2f m", ermean), xm, ermean, ORANGE, "●"});
  const double qotf = at(series(f, "qotf"), t);
  if (std::isfinite(rcrest)) {
    std::string crest = "crest " + format("%.2f m", rcrest);
    if (std::isfinite(jcrest) && jcrest >= 1 && jcrest <= static_cast<double>(r.x.size()))
      crest += " at " + format("%.1f m", r.x[static_cast<std::size_t>(jcrest) - 1]);
    levels.note.push_back(crest);
  }
  if (std::isfinite(qotf)) levels.note.push_back("overtopping " + format("%.3g l/s per m", qotf * 1000.0));
  if (!std::isfinite(x2) && std::isfinite(r2p)) levels.note.push_back("2 % runup " + format("%.2f m", r2p));

  Panel waves{"height (m)", {}, {}, {}, {}, {}, "", {}};
  waves.curves.push_back({"Hrms", values(f, "hrms", t), RED});
  waves.curves.push_back({"Hm0 = 4#gs", values(f, "hm0", t), ORANGE, LONG_DASH});
  waves.curves.push_back({"setup", where_deep(values(f, "wsetup", t), h), GREEN});
  fig.panels = {levels, waves};
  return fig;
}

Figure currents_figure(const NcFile& f, const RunFacts& r, std::size_t t) {
  Figure fig{time_title(r, t), r.xlabel, r.x, {}};
  Panel currents{"velocity (m/s)", {}, {}, {}, {}, values(f, "zb", t), "", {}};
  currents.curves.push_back({"undertow UMN", values(f, "umn", t), BLUE});
  if (r.oblique) currents.curves.push_back({"longshore current VMN", values(f, "vmn", t), RED});
  fig.panels = {currents};
  return fig;
}

Figure transport_figure(const NcFile& f, const RunFacts& r, std::size_t t) {
  Figure fig{time_title(r, t), r.xlabel, r.x, {}};
  Panel rates{"transport rate (m#u2#d/s)", {}, {}, {}, {}, values(f, "zb", t), "", {}};
  rates.curves.push_back({"bedload, cross-shore", values(f, "qbedx", t), BROWN});
  rates.curves.push_back({"suspended load, cross-shore", values(f, "qsusx", t), BLUE});
  if (f.has_var("qbedy")) {
    rates.curves.push_back({"bedload, longshore", values(f, "qbedy", t), ORANGE});
    rates.curves.push_back({"suspended load, longshore", values(f, "qsusy", t), PURPLE});
  }
  fig.panels = {rates};
  return fig;
}

// A per-record value as steps over the records' time bounds, in hours.
Curve record_steps(const RunFacts& r, const std::vector<double>& v, const std::string& label, PLINT colour,
                   PLINT style = SOLID) {
  Curve c{label, {}, colour, style};
  for (std::size_t i = 0; i < r.records && 2 * i + 1 < r.bounds.size(); ++i) {
    c.x.push_back(r.bounds[2 * i] / 3600.0);
    c.y.push_back(v[i]);
    c.x.push_back(r.bounds[2 * i + 1] / 3600.0);
    c.y.push_back(v[i]);
  }
  return c;
}

Figure timeseries_figure(const NcFile& f, const RunFacts& r) {
  const std::string xlabel = r.start.empty() ? "time (h)" : "time (h since " + r.start + " UTC)";
  Figure fig{r.stem + ": the run, " + std::to_string(r.records) + (r.records == 1 ? " record" : " records"), xlabel,
             {}, {}};
  std::vector<double> hours(r.time.size());
  for (std::size_t k = 0; k < r.time.size(); ++k) hours[k] = r.time[k] / 3600.0;

  Panel forcing{"Hrms, Hm0, SWL (m)", {}, {}, {}, {}, {}, "Tp (s)", {}};
  forcing.curves.push_back(record_steps(r, r.hrms, "Hrms at the boundary", RED));
  std::vector<double> hm0(r.hrms.size());
  for (std::size_t i = 0; i < hm0.size(); ++i) hm0[i] = std::sqrt(2.0) * r.hrms[i];  // 4 sigma = sqrt(2) Hrms
  forcing.curves.push_back(record_steps(r, hm0, "Hm0 at the boundary", ORANGE, LONG_DASH));
  forcing.curves.push_back(record_steps(r, r.swl, "still water level", DARK_BLUE, SHORT_DASH));
  forcing.curves2.push_back(record_steps(r, r.tp, "Tp", GREY, LONG_DASH));
  // the right-hand curves follow the steps' own abscissae
  fig.panels.push_back(forcing);

  const std::vector<double> r2p = series(f, "r2p"), rcrest = series(f, "rcrest"), swl = series(f, "swl");
  if (has_value(r2p) || has_value(rcrest)) {
    Panel levels{"elevation (m)", {}, {}, {}, {}, {}, "", {}};
    levels.curves.push_back({"2 % runup R2P", r2p, RED, SOLID, true, hours, true});
    levels.curves.push_back({"crest level", rcrest, BROWN, SOLID, true, hours, true});
    levels.curves.push_back({"still water level", swl, DARK_BLUE, SHORT_DASH, true, hours, true});
    fig.panels.push_back(levels);
  }

  const std::vector<double> qotf = series(f, "qotf");
  if (has_value(qotf)) {
    // volume per metre of crest so far: the storm summary's volume of each
    // record up to the output time (integrated over the time steps), added
    // up over the records; in a file without it, each output time's rate over
    // the time since the one before (over its record for a fixed bottom)
    const std::vector<double> record_volume = series(f, "record_overtopping_volume");
    const bool integrated = has_value(record_volume);
    std::vector<double> rate(qotf.size()), volume(qotf.size());
    double v = 0.0, before = 0.0, done = 0.0;  // done: volume of the records before the current one
    double current = -1.0;
    for (std::size_t k = 0; k < qotf.size(); ++k) {
      rate[k] = qotf[k] * 1000.0;
      if (integrated) {
        const double rec = at(r.irec, k), vk = at(record_volume, k);
        if (k > 0 && rec != current) done = volume[k - 1];
        current = rec;
        volume[k] = done + (std::isfinite(vk) ? vk : 0.0);
        continue;
      }
      const double q = std::isfinite(qotf[k]) ? qotf[k] : 0.0;
      v += q * (at(r.time, k) - before);
      before = at(r.time, k);
      volume[k] = v;
    }
    Panel over{"rate (l/s per m)", {}, {}, {}, {}, {}, "volume (m#u3#d/m)", {}};
    over.curves.push_back({"overtopping rate", rate, BLUE, SOLID, true, hours, true});
    over.curves2.push_back({"overtopping volume", volume, PURPLE, LONG_DASH, true, hours, true});
    fig.panels.push_back(over);
  }
  return fig;
}

std::vector<double> slice(const std::vector<double>& v, std::size_t from, std::size_t to) {
  if (v.size() < to) return v;
  return std::vector<double>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to));
}

// Narrows the profiles' panel to where the profile changed near and above
// the level: the nodes whose start bottom lies above 1 m below it and whose
// bottom moved by more than 5 % of the largest move there, with half that
// stretch (at least 10 m) on either side. A dune's eroded face is a few
// metres wide on a profile hundreds of metres long.
void detail(Panel& p, const std::vector<double>& x, const std::vector<double>& start, const std::vector<double>& end,
            double level) {
  if (!std::isfinite(level) || x.size() < 2) return;
  const std::size_t n = std::min({x.size(), start.size(), end.size()});
  double most = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    if (start[i] > level - 1.0 && std::isfinite(end[i])) most = std::max(most, std::abs(end[i] - start[i]));
  if (!(most > 0.0)) return;
  std::size_t first = n, last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(start[i] > level - 1.0) || !(std::abs(end[i] - start[i]) > 0.05 * most)) continue;
    first = std::min(first, i);
    last = std::max(last, i);
  }
  if (first > last) return;
  const double pad = std::max(10.0, 0.5 * (x[last] - x[first]));
  std::size_t from = first, to = last + 1;
  while (from > 0 && x[from - 1] >= x[first] - pad) --from;
  while (to < n && x[to] <= x[last] + pad) ++to;
  if (from == 0 && to == n) return;
  p.x = slice(x, from, to);
  for (Curve& c : p.curves) c.y = slice(c.y, from, to);
  for (Band& b : p.bands) {
    b.top = slice(b.top, from, to);
    b.bottom = slice(b.bottom, from, to);
  }
}

// The profile change: the start and the final bottom and those of the
// chosen output times, the highest still water level of the storm and the
// reference level of the storm summary's measures (when the file has it),
// the area eroded above that level shaded; below, the change since the start.
Figure change_figure(const NcFile& f, const RunFacts& r, const std::vector<std::size_t>& chosen) {
  const std::size_t n = r.time.size();
  Figure fig{r.stem + ", profile change over the storm", r.xlabel, r.x, {}};
  std::vector<std::size_t> shown = {0};
  for (std::size_t t : chosen)
    if (t > 0 && t + 1 < n) shown.push_back(t);
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  if (n > 1) shown.push_back(n - 1);

  const std::vector<double> start = values(f, "zb", 0), end = values(f, "zb", n - 1);
  Panel bottoms{"elevation (m)", {}, {}, {}, {}, {}, "", {}};
  Panel change{"change since start (m)", {}, {}, {}, {}, {}, "", {}};
  const std::vector<double> level = series(f, "run_erosion_level");
  const double zref = level.empty() ? NaN : level[0];
  if (std::isfinite(zref)) {
    // eroded above the level: between the start bottom and the final one (or the level) where the start lay higher
    Band eroded{std::vector<double>(r.x.size(), NaN), std::vector<double>(r.x.size(), NaN), ERODED};
    for (std::size_t i = 0; i < r.x.size() && i < start.size() && i < end.size(); ++i) {
      const double top = std::max(start[i], zref), floor = std::max(end[i], zref);
      if (std::isfinite(top) && std::isfinite(floor) && top > floor) {
        eroded.top[i] = top;
        eroded.bottom[i] = floor;
      } else if (std::isfinite(top) && std::isfinite(floor)) {
        eroded.top[i] = floor;  // a zero-width stretch joins the shaded pieces at nodes without erosion
        eroded.bottom[i] = floor;
      }
    }
    bottoms.bands.push_back(eroded);
  }
  for (std::size_t k = 0; k < shown.size(); ++k) {
    const std::size_t t = shown[k];
    const bool first = t == 0, last = t + 1 == n && n > 1;
    const std::string when = format("%.2f h", r.time[t] / 3600.0);
    const std::string label = first ? "start" : last ? "end, t = " + when : "t = " + when;
    const PLINT c = first ? BLACK : last ? RED : ramp_colour(k, shown.size());
    bottoms.curves.push_back({label, values(f, "zb", t), c, first ? LONG_DASH : SOLID});
    if (!first) change.curves.push_back({label, values(f, "bottom_change", t), c, SOLID, false});
  }
  // the levels across the whole profile
  double peak = NaN;
  for (double z : r.swl)
    if (std::isfinite(z) && !(z <= peak)) peak = z;
  if (std::isfinite(peak))
    bottoms.curves.push_back({(zref == peak ? "peak SWL = reference level " : "peak still water level ") +
                                  format("%.2f m", peak),
                              std::vector<double>(r.x.size(), peak), DARK_BLUE, SHORT_DASH});
  if (std::isfinite(zref) && zref != peak)
    bottoms.curves.push_back({"reference level " + format("%.2f m", zref), std::vector<double>(r.x.size(), zref),
                              PURPLE, DASH_DOT});
  const std::vector<double> eroded = series(f, "run_eroded_above_level"),
                            retreat = series(f, "run_retreat_at_level");
  if (!eroded.empty() && std::isfinite(eroded[0]))
    bottoms.note.push_back("eroded above " + format("%.2f m", zref) + ": " + format("%.2f m#u3#d/m", eroded[0]));
  if (!retreat.empty() && std::isfinite(retreat[0])) bottoms.note.push_back("retreat " + format("%.2f m", retreat[0]));
  detail(bottoms, r.x, start, end, zref);
  fig.panels = {bottoms, change};
  return fig;
}

}  // namespace

FigureAxis figure_axis(const fs::path& nc) { return axis_of(NcFile(nc, NcFile::Mode::Read)); }

TimeSelection parse_time_selection(const std::string& text) {
  if (text == "all") return {};
  if (text == "last") return {TimeSelection::Kind::Last, 0};
  std::size_t used = 0;
  unsigned long k = 0;
  try {
    k = std::stoul(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size() || k == 0 || !std::isdigit(static_cast<unsigned char>(text[0])))
    throw std::invalid_argument("--time: '" + text + "' is not all, last or an output time number 1, 2, ...");
  return {TimeSelection::Kind::One, k};
}

std::vector<std::size_t> selected_times(const TimeSelection& sel, std::size_t n) {
  std::vector<std::size_t> out;
  switch (sel.kind) {
    case TimeSelection::Kind::All:
      for (std::size_t t = 0; t < n; ++t) out.push_back(t);
      break;
    case TimeSelection::Kind::Last:
      if (n > 0) out.push_back(n - 1);
      break;
    case TimeSelection::Kind::One:
      if (sel.k < 1 || sel.k > n)
        throw std::out_of_range("--time " + std::to_string(sel.k) + ": the file has " + std::to_string(n) +
                                " output times");
      out.push_back(sel.k - 1);
      break;
  }
  return out;
}

std::vector<fs::path> plot_file(const fs::path& nc, const fs::path& out_dir, const TimeSelection& times) {
  if (!pngcairo_available())
    throw std::runtime_error("vorlax: PLplot has no pngcairo device (Debian package plplot-driver-cairo)");
  const NcFile f(nc, NcFile::Mode::Read);
  const RunFacts r = facts_of(f, nc);
  const std::size_t n = r.time.size();
  if (n == 0) throw std::runtime_error("vorlax plot: " + nc.string() + ": no output time in the file; no figure written");
  const std::vector<std::size_t> picked = selected_times(times, n);
  fs::create_directories(out_dir);

  std::vector<fs::path> written;
  for (const std::size_t t : picked) {
    written.push_back(out_dir / numbered(r.stem, "profile", t, n));
    draw_figure(written.back(), profile_figure(f, r, t));
    written.push_back(out_dir / numbered(r.stem, "currents", t, n));
    draw_figure(written.back(), currents_figure(f, r, t));
    if (r.evolution) {
      written.push_back(out_dir / numbered(r.stem, "transport", t, n));
      draw_figure(written.back(), transport_figure(f, r, t));
    }
  }
  if (n > 0 && r.records > 0) {
    written.push_back(out_dir / (r.stem + "_timeseries.png"));
    draw_figure(written.back(), timeseries_figure(f, r));
  }
  if (r.evolution && n > 0) {
    written.push_back(out_dir / (r.stem + "_profile_change.png"));
    // the chosen output time among the start and the end
    const std::vector<std::size_t> chosen =
        times.kind == TimeSelection::Kind::One ? picked : std::vector<std::size_t>{};
    draw_figure(written.back(), change_figure(f, r, chosen));
  }
  return written;
}

}  // namespace companion
