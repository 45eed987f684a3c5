#include "companion/plot_command.h"

#include <plplot.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <string>

#include "companion/nc_file.h"
#include "companion/time_check.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace companion {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr PLINT WIDTH_PX = 1000;
constexpr PLINT HEIGHT_PX = 600;

// Fixed colours (cmap0 indices); the indices from FIRST_RAMP on hold a blue
// to red ramp for curves of successive output times.
enum Colour : PLINT { WHITE = 0, BLACK, BROWN, GREY, BLUE, LIGHT_BLUE, RED, GREEN, ORANGE, PURPLE, GRID };
constexpr PLINT FIRST_RAMP = 16;
constexpr PLINT RAMP_SIZE = 64;

struct Curve {
  std::string label;
  std::vector<double> y;  // per node; NaN where the file has no value
  PLINT colour;
  PLINT style = 1;        // 1 solid, 2 dashed
  bool in_legend = true;
};

struct Panel {
  std::string ylabel;
  std::vector<Curve> curves;
};

bool has_value(const std::vector<double>& v) {
  return std::any_of(v.begin(), v.end(), [](double d) { return std::isfinite(d); });
}

// Reads one time row (or a 1-D variable) and turns fill values into NaN.
std::vector<double> values(const NcFile& f, const std::string& name, std::size_t t, bool per_time = true) {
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

void set_colours() {
  plscmap0n(FIRST_RAMP + RAMP_SIZE);
  const PLINT fixed[][3] = {{255, 255, 255}, {0, 0, 0},     {139, 90, 43},  {110, 110, 110},
                            {31, 119, 180},  {120, 180, 230}, {214, 39, 40}, {44, 160, 44},
                            {255, 127, 14},  {148, 103, 189}, {225, 225, 225}};
  for (PLINT i = 0; i <= GRID; ++i) plscol0(i, fixed[i][0], fixed[i][1], fixed[i][2]);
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
void draw_curve(const std::vector<double>& x, const Curve& c) {
  plcol0(c.colour);
  pllsty(c.style);
  std::vector<PLFLT> xs, ys;
  auto flush = [&]() {
    if (xs.size() >= 2) plline(static_cast<PLINT>(xs.size()), xs.data(), ys.data());
    xs.clear();
    ys.clear();
  };
  for (std::size_t i = 0; i < x.size() && i < c.y.size(); ++i) {
    if (std::isfinite(c.y[i])) {
      xs.push_back(x[i]);
      ys.push_back(c.y[i]);
    } else {
      flush();
    }
  }
  flush();
  pllsty(1);
}

void legend(const std::vector<Curve>& curves) {
  std::vector<PLINT> opts, text_colours, colours, styles;
  std::vector<PLFLT> widths;
  std::vector<const char*> text;
  for (const Curve& c : curves) {
    if (!c.in_legend || !has_value(c.y)) continue;
    opts.push_back(PL_LEGEND_LINE);
    text_colours.push_back(BLACK);
    colours.push_back(c.colour);
    styles.push_back(c.style);
    widths.push_back(2.0);
    text.push_back(c.label.c_str());
  }
  if (text.empty()) return;
  PLFLT w = 0.0, h = 0.0;
  pllegend(&w, &h, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_RIGHT | PL_POSITION_OUTSIDE, 0.02, 0.0, 0.06, WHITE, BLACK, 1, 0, 0,
           static_cast<PLINT>(text.size()), opts.data(), 0.8, 0.7, 1.8, 0.0, text_colours.data(), text.data(),
           nullptr, nullptr, nullptr, nullptr, colours.data(), styles.data(), widths.data(), nullptr, nullptr,
           nullptr, nullptr);
}

void bounds(const std::vector<double>& v, double& lo, double& hi) {
  for (double d : v) {
    if (!std::isfinite(d)) continue;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// One PNG: panels stacked, the title over the first, x label under the last.
void draw_figure(const fs::path& png, const std::string& title, const std::vector<double>& x,
                 const std::vector<Panel>& panels) {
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
  bounds(x, xlo, xhi);
  if (!(xlo < xhi)) xhi = xlo + 1.0;

  const double top = 0.87, bottom = 0.10, gap = 0.10;
  const double height = (top - bottom - gap * static_cast<double>(panels.size() - 1)) / static_cast<double>(panels.size());
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const Panel& p = panels[k];
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Curve& c : p.curves) bounds(c.y, lo, hi);
    if (lo > hi) {
      lo = 0.0;
      hi = 1.0;
    }
    const double pad = hi > lo ? 0.06 * (hi - lo) : std::max(0.1 * std::abs(hi), 1e-3);
    const double ytop = top - static_cast<double>(k) * (height + gap);
    plvpor(0.09, 0.68, ytop - height, ytop);
    plwind(xlo, xhi, lo - pad, hi + pad);
    plcol0(GRID);
    plbox("g", 0.0, 0, "g", 0.0, 0);
    plcol0(BLACK);
    plbox("bcnst", 0.0, 0, "bcnstv", 0.0, 0);
    pllab(k + 1 == panels.size() ? "cross-shore distance x (m)" : "", p.ylabel.c_str(), "");
    if (k == 0) plmtex("t", 2.2, 0.5, 0.5, title.c_str());
    plwidth(2.0);
    for (const Curve& c : p.curves) draw_curve(x, c);
    plwidth(1.0);
    legend(p.curves);
  }
  plend1();
}

std::string time_title(const std::string& name, double t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, ", t = %.1f s", t);
  return name + buf;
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

}  // namespace

std::vector<fs::path> plot_file(const fs::path& nc, const fs::path& out_dir) {
  if (!pngcairo_available())
    throw std::runtime_error("vorlax: PLplot has no pngcairo device (Debian package plplot-driver-cairo)");
  const NcFile f(nc, NcFile::Mode::Read);
  const std::vector<double> x = f.all("x");
  const std::vector<double> time = f.all("time");
  const std::size_t n = time.size();
  if (n == 0) throw std::runtime_error("vorlax plot: " + nc.string() + ": no output time in the file; no figure written");
  const std::string stem = nc.stem().string();
  const bool hard = f.has_var("zp");
  const bool oblique = f.has_var("vmn");
  const bool evolution = f.has_var("qbedx");
  fs::create_directories(out_dir);
  const std::vector<double> swl = values(f, "swl", 0, false);
  const std::vector<double> jswl = values(f, "jswl", 0, false);

  std::vector<fs::path> written;
  for (std::size_t t = 0; t < n; ++t) {
    const std::string title = time_title(stem, time[t]);
    const std::vector<double> zb = values(f, "zb", t);

    Panel levels{"elevation (m)", {}};
    levels.curves.push_back({"bottom", zb, BROWN});
    if (hard) levels.curves.push_back({"hard bottom", values(f, "zp", t), GREY, 2});
    levels.curves.push_back({"mean water level", values(f, "eta", t), BLUE});
    // the still water level over the nodes seaward of the still-water shoreline
    std::vector<double> still(x.size(), NaN);
    if (t < swl.size() && std::isfinite(swl[t])) {
      const double first_dry = t < jswl.size() && std::isfinite(jswl[t]) ? jswl[t] : 0.0;
      for (std::size_t i = 0; i < x.size() && static_cast<double>(i + 1) < first_dry; ++i) still[i] = swl[t];
    }
    levels.curves.push_back({"still water level", still, LIGHT_BLUE, 2});
    Panel waves{"height (m)", {}};
    waves.curves.push_back({"Hrms", values(f, "hrms", t), RED});
    waves.curves.push_back({"setup", values(f, "wsetup", t), GREEN});
    written.push_back(out_dir / numbered(stem, "profile", t, n));
    draw_figure(written.back(), title, x, {levels, waves});

    Panel currents{"velocity (m/s)", {}};
    currents.curves.push_back({"undertow UMN", values(f, "umn", t), BLUE});
    if (oblique) currents.curves.push_back({"longshore current VMN", values(f, "vmn", t), RED});
    written.push_back(out_dir / numbered(stem, "currents", t, n));
    draw_figure(written.back(), title, x, {currents});

    if (evolution) {
      Panel rates{"transport rate (m#u2#d/s)", {}};
      rates.curves.push_back({"bedload, cross-shore", values(f, "qbedx", t), BROWN});
      rates.curves.push_back({"suspended load, cross-shore", values(f, "qsusx", t), BLUE});
      if (f.has_var("qbedy")) {
        rates.curves.push_back({"bedload, longshore", values(f, "qbedy", t), ORANGE});
        rates.curves.push_back({"suspended load, longshore", values(f, "qsusy", t), PURPLE});
      }
      written.push_back(out_dir / numbered(stem, "transport", t, n));
      draw_figure(written.back(), title, x, {rates});
    }
  }

  if (evolution && n > 0) {
    // Legend entries for at most eight output times, always the first and last.
    const std::size_t shown = std::min<std::size_t>(n, 8);
    auto labelled = [&](std::size_t t) {
      if (shown == n) return true;
      for (std::size_t k = 0; k < shown; ++k)
        if (t == (k * (n - 1)) / (shown - 1)) return true;
      return false;
    };
    Panel bottoms{"bottom elevation (m)", {}};
    Panel change{"change since start (m)", {}};
    for (std::size_t t = 0; t < n; ++t) {
      char label[48];
      std::snprintf(label, sizeof label, "t = %.0f s", time[t]);
      const PLINT c = ramp_colour(t, n);
      bottoms.curves.push_back({label, values(f, "zb", t), c, 1, labelled(t)});
      change.curves.push_back({label, values(f, "bottom_change", t), c, 1, false});
    }
    written.push_back(out_dir / (stem + "_profile_change.png"));
    draw_figure(written.back(), stem + ", bottom profile at every output time", x, {bottoms, change});
  }
  return written;
}

void add_plot_command(CLI::App& app) {
  CLI::App* plot = app.add_subcommand(
      "plot",
      "PNG figures of a netCDF file of `vorlax run`: per output time the profile with Hrms and setup, the "
      "currents and (with profile evolution) the transport rates, and the profile change over time.\n"
      "Output times holding NaN or infinite values are drawn and named in a warning on standard error; a "
      "file that cannot be read or has no output time is an error (exit status 2).");
  auto file = std::make_shared<std::string>();
  auto dir = std::make_shared<std::string>();
  plot->add_option("FILE", *file, "netCDF file written by vorlax run")->required();
  plot->add_option("-o,--output", *dir, "folder for the figures (default: the folder of FILE)");
  plot->callback([file, dir]() {
    const fs::path nc(*file);
    const fs::path out = dir->empty() ? fs::absolute(nc).parent_path() : fs::path(*dir);
    try {
      // times with NaN or infinite values are still drawn (their curves
      // break there), but said
      for (const std::string& w : non_finite_times(NcFile(nc, NcFile::Mode::Read)))
        std::cerr << "vorlax plot: " << nc.string() << ": warning: " << w << '\n';
      for (const fs::path& p : plot_file(nc, out)) std::cout << p.string() << '\n';
    } catch (const std::exception& e) {
      std::cerr << e.what() << '\n';
      throw CLI::RuntimeError(EXIT_INPUT_ERROR);
    }
  });
}

}  // namespace companion
