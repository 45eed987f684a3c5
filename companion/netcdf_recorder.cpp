#include "companion/netcdf_recorder.h"

#include <netcdf.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>

#include "companion/output_fields.h"

#ifndef VORLAX_VERSION
#define VORLAX_VERSION "unknown"
#endif

namespace companion {

namespace {

constexpr std::size_t TIME_CHUNK = 512;  // scalars of 512 output times per chunk
constexpr const char* DEFAULT_INSTITUTION = "VORLAX cross-shore profile model project";
constexpr const char* DEFAULT_REFERENCES =
    "VORLAX README: the model, its input file infile and the layout of this file (section The netCDF file)";

void put_text(const NcFile& f, int ncid, int varid, const char* name, const std::string& value) {
  f.check(nc_put_att_text(ncid, varid, name, value.size(), value.c_str()), name);
}

std::string utc_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string rtrim(std::string t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\t' || t.back() == '\n'))
    t.pop_back();
  return t;
}

// Compressed, one time row per chunk (a file in memory is left uncompressed:
// it is read at once and compression would only cost time).
void compress(const NcFile& f, int varid, std::size_t chunk_nodes) {
  const std::size_t chunks[2] = {1, chunk_nodes};
  f.check(nc_def_var_chunking(f.id(), varid, NC_CHUNKED, chunks), "chunking");
  if (!f.in_memory()) f.check(nc_def_var_deflate(f.id(), varid, 1, 1, 1), "deflate");
}

// A node array over (time, x) in the file's precision, with its attributes
// and fill value, compressed; empty texts leave their attribute out.
int define_node_array(const NcFile& f, int time_dim, int x_dim, bool float32, std::size_t n, const char* name,
                      const char* long_name, const char* standard_name, const char* units, const char* cell_methods,
                      const std::string& comment) {
  const int id = f.id();
  const int dims[2] = {time_dim, x_dim};
  int v = -1;
  f.check(nc_def_var(id, name, float32 ? NC_FLOAT : NC_DOUBLE, 2, dims, &v), name);
  put_text(f, id, v, "long_name", long_name);
  if (standard_name[0] != '\0') put_text(f, id, v, "standard_name", standard_name);
  put_text(f, id, v, "units", units);
  if (cell_methods[0] != '\0') put_text(f, id, v, "cell_methods", cell_methods);
  put_text(f, id, v, "coordinates", "node");
  put_text(f, id, v, "comment", comment);
  if (float32) {
    const float fill = NC_FILL_FLOAT;
    f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
  } else {
    const double fill = NC_FILL_DOUBLE;
    f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
  }
  compress(f, v, n);
  return v;
}

int define_time_series(const NcFile& f, int time_dim, nc_type type, const char* name) {
  int v = -1;
  f.check(nc_def_var(f.id(), name, type, 1, &time_dim, &v), name);
  const std::size_t chunk = TIME_CHUNK;
  f.check(nc_def_var_chunking(f.id(), v, NC_CHUNKED, &chunk), "chunking");
  if (!f.in_memory()) f.check(nc_def_var_deflate(f.id(), v, 1, 1, 1), "deflate");
  return v;
}

// The comment of a variable: its description, then where it holds values.
std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "; " + b;
}

// A variable written once, right after the definitions.
struct StaticData {
  int ncid;
  int varid;
  std::vector<double> values;
};

// Defines a variable over the given dimensions with its description; its
// values follow after the definitions.
class StaticWriter {
 public:
  explicit StaticWriter(const NcFile& f) : f_(f) {}
  int define(int ncid, const char* name, nc_type type, std::vector<int> dims, const char* units,
             const char* long_name, const std::string& comment, std::vector<double> values) {
    int v = -1;
    f_.check(nc_def_var(ncid, name, type, static_cast<int>(dims.size()), dims.empty() ? nullptr : dims.data(), &v),
             name);
    if (long_name[0] != '\0') put_text(f_, ncid, v, "long_name", long_name);
    if (units[0] != '\0') put_text(f_, ncid, v, "units", units);
    if (!comment.empty()) put_text(f_, ncid, v, "comment", comment);
    data_.push_back({ncid, v, std::move(values)});
    return v;
  }
  void write() const {
    for (const StaticData& d : data_)
      if (!d.values.empty()) f_.check(nc_put_var_double(d.ncid, d.varid, d.values.data()), "write");
  }

 private:
  const NcFile& f_;
  std::vector<StaticData> data_;
};

}  // namespace

std::vector<std::string> comment_lines(const std::string& infile_text, int NLINES) {
  std::vector<std::string> out;
  std::size_t pos = infile_text.find('\n');  // the first line holds NLINES
  for (int k = 0; k < NLINES && pos != std::string::npos; ++k) {
    const std::size_t start = pos + 1;
    if (start >= infile_text.size()) break;
    pos = infile_text.find('\n', start);
    std::string line = infile_text.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(rtrim(line.substr(0, std::min<std::size_t>(line.size(), 70))));
  }
  return out;
}

double fill_double() { return NC_FILL_DOUBLE; }

NetcdfRecorder::NetcdfRecorder(std::filesystem::path path, RunDescription run, NetcdfTarget target)
    : path_(std::move(path)), run_(std::move(run)), target_(target) {}

NetcdfRecorder::~NetcdfRecorder() = default;

void NetcdfRecorder::create(const ModelState& s) {
  file_ = std::make_unique<NcFile>(path_, target_ == NetcdfTarget::Memory ? NcFile::Mode::Memory : NcFile::Mode::Create);
  define_mode_ = true;
  const NcFile& f = *file_;
  const int id = f.id();
  nodes_ = s.JMAX;
  const auto n = static_cast<std::size_t>(nodes_);
  StaticWriter statics(f);

  f.check(nc_def_dim(id, "time", NC_UNLIMITED, &time_dim_), "time dimension");
  f.check(nc_def_dim(id, "x", n, &x_dim_), "x dimension");

  // Global attributes.
  put_text(f, id, NC_GLOBAL, "Conventions", "CF-1.8");
  put_text(f, id, NC_GLOBAL, "title", "VORLAX cross-shore profile model run " + run_.case_name);
  put_text(f, id, NC_GLOBAL, "institution", run_.institution.empty() ? DEFAULT_INSTITUTION : run_.institution);
  put_text(f, id, NC_GLOBAL, "source", "VORLAX_Runup model engine run by the vorlax companion program");
  put_text(f, id, NC_GLOBAL, "references", run_.references.empty() ? DEFAULT_REFERENCES : run_.references);
  put_text(f, id, NC_GLOBAL, "program_version", VORLAX_VERSION);
  put_text(f, id, NC_GLOBAL, "input_file", run_.input_file);
  std::string comment;
  for (const std::string& line : comment_lines(run_.infile_text, s.NLINES)) {
    if (!comment.empty()) comment += '\n';
    comment += line;
  }
  put_text(f, id, NC_GLOBAL, "comment", comment);
  put_text(f, id, NC_GLOBAL, "history", utc_now() + " " + run_.command);
  put_text(f, id, NC_GLOBAL, "run_status", RUN_STATUS_RUNNING);

  // Time: seconds since the start date, or plain elapsed seconds (a time
  // span, not a date) when the run has none.
  const std::string time_units = run_.start.empty() ? "seconds" : "seconds since " + run_.start;
  f.check(nc_def_var(id, "time", NC_DOUBLE, 1, &time_dim_, &time_var_), "time");
  put_text(f, id, time_var_, "standard_name", "time");
  put_text(f, id, time_var_, "long_name", run_.start.empty() ? "time since the start of the run" : "time");
  put_text(f, id, time_var_, "units", time_units);
  if (!run_.start.empty()) put_text(f, id, time_var_, "calendar", "standard");
  put_text(f, id, time_var_, "axis", "T");
  put_text(f, id, time_var_, "comment",
           run_.start.empty() ? "output times of the run report, elapsed model time; vorlax run --start gives "
                                "calendar dates"
                              : "output times of the run report; the run starts at " + run_.start + " UTC");
  const std::size_t chunk = TIME_CHUNK;
  f.check(nc_def_var_chunking(id, time_var_, NC_CHUNKED, &chunk), "chunking");
  if (!f.in_memory()) f.check(nc_def_var_deflate(id, time_var_, 1, 1, 1), "deflate");

  // The cross-shore axis and the node numbers along it.
  {
    std::vector<double> x(n), numbers(n);
    for (int j = 1; j <= nodes_; ++j) {
      x[static_cast<std::size_t>(j - 1)] = s.XB[j];
      numbers[static_cast<std::size_t>(j - 1)] = j;
    }
    const int xv = statics.define(id, "x", NC_DOUBLE, {x_dim_}, "m", "cross-shore distance",
                                  "from the seaward boundary node 1, positive landward", std::move(x));
    put_text(f, id, xv, "axis", "X");
    statics.define(id, "node", NC_INT, {x_dim_}, "1", "node number",
                   "model node number: 1 at the seaward boundary, JMAX at the landward end", std::move(numbers));
  }

  // The forcing of every input record, with the record's time bounds.
  const int ntime = std::clamp(s.NTIME, 1, NB);
  const auto nrec = static_cast<std::size_t>(ntime);
  {
    int record_dim = -1, nv_dim = -1;
    f.check(nc_def_dim(id, "record", nrec, &record_dim), "record dimension");
    f.check(nc_def_dim(id, "nv", 2, &nv_dim), "nv dimension");
    auto per_record = [&](const InputArray& a) {
      std::vector<double> v(nrec);
      for (int i = 1; i <= ntime; ++i) v[static_cast<std::size_t>(i - 1)] = a[static_cast<std::size_t>(i)];
      return v;
    };
    std::vector<double> number(nrec), bounds(2 * nrec);
    for (int i = 1; i <= ntime; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      number[k] = i;
      bounds[2 * k] = s.TIMEBC[k];
      bounds[2 * k + 1] = s.TIMEBC[k + 1];
    }
    statics.define(id, "record", NC_INT, {record_dim}, "1", "input time record",
                   "number of the input record (interval of the wave and water level series)", std::move(number));
    const int rt = statics.define(id, "record_time", NC_DOUBLE, {record_dim}, time_units.c_str(), "record end time",
                                  "end of the record; record_time_bnds holds its start and end",
                                  per_record(s.TIMEBC));
    put_text(f, id, rt, "standard_name", "time");
    if (!run_.start.empty()) put_text(f, id, rt, "calendar", "standard");
    put_text(f, id, rt, "bounds", "record_time_bnds");
    const int rb = statics.define(id, "record_time_bnds", NC_DOUBLE, {record_dim, nv_dim}, time_units.c_str(),
                                  "record start and end time", "", std::move(bounds));
    if (!run_.start.empty()) put_text(f, id, rb, "calendar", "standard");
    const std::string each = "value for the whole record";
    statics.define(id, "record_tp", NC_DOUBLE, {record_dim}, "s", "peak wave period",
                   "at the seaward boundary, " + each, per_record(s.TPBC));
    statics.define(id, "record_hrms", NC_DOUBLE, {record_dim}, "m", "rms wave height at the boundary",
                   "root-mean-square wave height at the seaward boundary, " + each, per_record(s.HRMSBC));
    statics.define(id, "record_wsetup", NC_DOUBLE, {record_dim}, "m", "wave setup at the boundary",
                   "wave setup at the seaward boundary, " + each, per_record(s.WSETBC));
    statics.define(id, "record_swl", NC_DOUBLE, {record_dim}, "m", "still water level",
                   "storm tide at the seaward boundary above the datum Z = 0 of the input profile, " + each,
                   per_record(s.SWLBC));
    statics.define(id, "record_angle", NC_DOUBLE, {record_dim}, "degree", "incident wave angle",
                   "at the seaward boundary, " + each, per_record(s.WANGBC));
    if (s.IWND == 1) {
      statics.define(id, "record_wind_speed", NC_DOUBLE, {record_dim}, "m s-1", "wind speed at 10 m", each,
                     per_record(s.W10));
      statics.define(id, "record_wind_direction", NC_DOUBLE, {record_dim}, "degree", "wind direction",
                     "as in the input, " + each, per_record(s.WDIR));
    }
    if (s.IWTRAN == 1)
      statics.define(id, "record_swl_landward", NC_DOUBLE, {record_dim}, "m", "landward still water level",
                     "above the datum Z = 0 of the input profile, " + each, per_record(s.SWLAND));
    if (s.IDEDY == 1)
      statics.define(id, "record_detady", NC_DOUBLE, {record_dim}, "1", "alongshore water level gradient", each,
                     per_record(s.DETADY));
  }

  // The input profile points as the reader stored them.
  {
    const int nb = std::clamp(s.NBINP, 0, NB);
    if (nb > 0) {
      int dim = -1;
      f.check(nc_def_dim(id, "bottom_point", static_cast<std::size_t>(nb), &dim), "bottom_point dimension");
      std::vector<double> xs(static_cast<std::size_t>(nb)), zs(xs.size()), fs(xs.size(), NC_FILL_DOUBLE);
      for (int j = 1; j <= nb; ++j) {
        const auto k = static_cast<std::size_t>(j - 1);
        xs[k] = s.XBINP[static_cast<std::size_t>(j)];
        zs[k] = s.ZBINP[static_cast<std::size_t>(j)];
        if (j >= 2) fs[k] = s.FBINP[static_cast<std::size_t>(j - 1)];
      }
      const std::string adjusted = "input bottom point as the reader stored it (the first at x = 0)";
      statics.define(id, "xbinp", NC_DOUBLE, {dim}, "m", "input bottom point x", adjusted, std::move(xs));
      statics.define(id, "zbinp", NC_DOUBLE, {dim}, "m", "input bottom point elevation",
                     adjusted + ", above the datum Z = 0", std::move(zs));
      const int fv = statics.define(id, "fbinp", NC_DOUBLE, {dim}, "1", "bottom friction factor",
                                    "of the input segment that ends at the point; fill value at the first point",
                                    std::move(fs));
      const double fill = NC_FILL_DOUBLE;
      f.check(nc_def_var_fill(id, fv, 0, &fill), "fill value");
    }
    const int np = std::clamp(s.NPINP, 0, NB);
    if ((s.IPRM == 1 || s.ISEDAV == 1) && np > 0) {
      int dim = -1;
      f.check(nc_def_dim(id, "hard_bottom_point", static_cast<std::size_t>(np), &dim), "hard_bottom_point dimension");
      std::vector<double> xs(static_cast<std::size_t>(np)), zs(xs.size());
      for (int j = 1; j <= np; ++j) {
        xs[static_cast<std::size_t>(j - 1)] = s.XPINP[static_cast<std::size_t>(j)];
        zs[static_cast<std::size_t>(j - 1)] = s.ZPINP[static_cast<std::size_t>(j)];
      }
      const std::string adjusted = "input hard bottom point as the reader stored it";
      statics.define(id, "xpinp", NC_DOUBLE, {dim}, "m", "input hard bottom point x", adjusted, std::move(xs));
      statics.define(id, "zpinp", NC_DOUBLE, {dim}, "m", "input hard bottom point elevation",
                     adjusted + ", above the datum Z = 0", std::move(zs));
    }
  }

  // The options and parameters of the run, one scalar each, named as the
  // run report names them.
  {
    int g = -1;
    f.check(nc_def_grp(id, "parameters", &g), "parameters group");
    put_text(f, g, NC_GLOBAL, "comment",
             "options (1 on, 0 off) and parameters of the run as the model used them at its first output time");
    const struct {
      const char* name;
      int value;
      const char* meaning;
    } options[] = {
        {"IPROFL", s.IPROFL, "profile evolution with sediment transport"},
        {"ISEDAV", s.ISEDAV, "hard bottom limits the available sediment"},
        {"IPRM", s.IPRM, "permeable layer over an impermeable hard bottom"},
        {"IOVER", s.IOVER, "wave overtopping, overflow and seepage"},
        {"IWTRAN", s.IWTRAN, "wave transmission into a landward water body"},
        {"IPND", s.IPND, "ponded water in a runnel"},
        {"INFILT", s.INFILT, "infiltration into the sand"},
        {"IWCI", s.IWCI, "wave and current interaction"},
        {"IRLR", s.IRLR, "roller"},
        {"IWND", s.IWND, "wind shear stresses"},
        {"IDEDY", s.IDEDY, "alongshore water level gradient"},
        {"IJOINT", s.IJOINT, "waves and water level in one joint table"},
        {"ILSWL", s.ILSWL, "landward still water level series (non-zero: given)"},
    };
    for (const auto& o : options) {
      const int v = statics.define(g, o.name, NC_INT, {}, "1", o.meaning, "", {double(o.value)});
      if (std::string(o.name) != "ILSWL") {
        const int flags[2] = {0, 1};
        f.check(nc_put_att_int(g, v, "flag_values", NC_INT, 2, flags), "flag_values");
        put_text(f, g, v, "flag_meanings", "off on");
      }
    }
    struct Parameter {
      const char* name;
      double value;
      const char* units;
      const char* meaning;
      bool present;
    };
    const bool sed = s.IPROFL == 1, over = s.IOVER == 1, perm = s.IPRM == 1;
    const Parameter parameters[] = {
        {"DX", s.DX, "m", "node spacing", true},
        {"GAMMA", s.GAMMA, "1", "breaker ratio parameter", true},
        {"D50", s.D50, "m", "median grain diameter", sed},
        {"Wf", s.Wf, "m s-1", "sediment fall velocity", sed},
        {"Sg", s.Sg, "1", "sediment specific gravity", sed},
        {"eB", s.eB, "1", "suspension efficiency, wave breaking", sed},
        {"EFB", s.EFB, "1", "suspension efficiency, bottom friction", sed},
        {"SLP", s.SLP, "1", "suspended load parameter", sed},
        {"SLPOT", s.SLPOT, "1", "second suspended load parameter", sed && over},
        {"TANPHI", s.TANPHI, "1", "tangent of the sediment friction angle", sed},
        {"BLP", s.BLP, "1", "bedload parameter", sed},
        {"BEDLM", s.BEDLM, "1", "bedload reduction factor on a hard bottom", sed && s.ISEDAV == 1},
        {"RWH", s.RWH, "m", "runup wire height", over},
        {"AWD", s.AWD, "1", "swash velocity parameter", over},
        {"EWD", s.EWD, "1", "output exceedance probability", over},
        {"NP", s.NP, "1", "stone porosity", perm},
        {"DN50", s.DN50, "m", "nominal stone diameter", perm},
        {"WNU", s.WNU, "m2 s-1", "water kinematic viscosity", perm},
        {"WPM", s.WPM, "m s-1", "maximum seepage velocity", perm || s.INFILT == 1},
        {"BETA0", s.BETA0, "1", "roller slope", s.IRLR == 1},
    };
    for (const Parameter& p : parameters)
      if (p.present) statics.define(g, p.name, NC_DOUBLE, {}, p.units, p.meaning, "", {p.value});
  }

  const RunOptions options = run_options(s);
  const auto fields = node_fields();
  node_vars_.assign(fields.size(), -1);
  node_wanted_.assign(fields.size(), false);
  for (std::size_t k = 0; k < fields.size(); ++k) node_wanted_[k] = fields[k].in_file(options);
  scalar_vars_.assign(scalar_fields().size(), -1);
  change_var_ = -1;
  if (options.evolution) {
    change_var_ = define_node_array(f, time_dim_, x_dim_, run_.float32, n, "bottom_change",
                                    "bottom change since the start", "", "m", "",
                                    joined("bottom elevation less that of the first output time",
                                           range_comment(NodeRange::Grid)));
  }

  storm_.start(s);
  define_new_variables(s);
  f.check(nc_enddef(id), "end of definitions");
  define_mode_ = false;
  statics.write();

  row_.assign(n, NC_FILL_DOUBLE);
  first_bottom_.assign(n, NC_FILL_DOUBLE);
  for (int j = 1; j <= nodes_; ++j) first_bottom_[static_cast<std::size_t>(j - 1)] = shown_bottom(s, j);
}

// Defines the node arrays and scalars that have their first value at this
// output time; earlier output times read as fill values.
void NetcdfRecorder::define_new_variables(const ModelState& s) {
  const NcFile& f = *file_;
  const int id = f.id();
  auto enter_define_mode = [&]() {
    if (define_mode_) return;
    f.check(nc_redef(id), "define mode");
    define_mode_ = true;
  };

  const auto fields = node_fields();
  const auto n = static_cast<std::size_t>(nodes_);
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const NodeField& field = fields[k];
    if (node_vars_[k] >= 0 || !node_wanted_[k] || !field.computed_now(s)) continue;
    const NodeSpans spans = node_spans(s, field.range, nodes_);
    if (spans.last1 < spans.first1 && spans.last2 < spans.first2) continue;
    enter_define_mode();
    const int v = define_node_array(f, time_dim_, x_dim_, run_.float32, n, field.name, field.long_name,
                                    field.standard_name, field.units, field.cell_methods,
                                    joined(field.detail, range_comment(field.range)));
    node_vars_[k] = v;
  }

  const auto scalars = scalar_fields();
  for (std::size_t k = 0; k < scalars.size(); ++k) {
    const ScalarField& field = scalars[k];
    if (scalar_vars_[k] >= 0 || !field.computed_now(s)) continue;
    enter_define_mode();
    const int v = define_time_series(f, time_dim_, field.is_node_number ? NC_INT : NC_DOUBLE, field.name);
    put_text(f, id, v, "long_name", field.long_name);
    put_text(f, id, v, "units", field.units);
    if (field.is_node_number) {
      const int fill = NC_FILL_INT;
      f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
    } else {
      const double fill = NC_FILL_DOUBLE;
      f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
    }
    put_text(f, id, v, "comment",
             joined(field.detail, "fill value at output times where the run report has no such value"));
    scalar_vars_[k] = v;
  }
  storm_.define_new(f, time_dim_, s, enter_define_mode);
}

void NetcdfRecorder::put_row(int varid, std::vector<double>& row) {
  const std::size_t start[2] = {static_cast<std::size_t>(times_), 0};
  const std::size_t count[2] = {1, row.size()};
  if (run_.float32) {
    // single precision: what does not fit a float is left as fill value
    for (double& v : row)
      if (std::isfinite(v) && std::abs(v) > FLT_MAX) v = NC_FILL_FLOAT;
  }
  file_->check(nc_put_vara_double(file_->id(), varid, start, count, row.data()), "write");
}

void NetcdfRecorder::output_time(const ModelState& s, int /*IREC*/) {
  const NetcdfLock lock(netcdf_mutex());
  if (!file_) {
    create(s);
  } else {
    define_new_variables(s);
    if (define_mode_) {
      file_->check(nc_enddef(file_->id()), "end of definitions");
      define_mode_ = false;
    }
  }
  const NcFile& f = *file_;
  // the fill value of the node arrays, in their own precision
  const double fill = run_.float32 ? double(NC_FILL_FLOAT) : NC_FILL_DOUBLE;
  const std::size_t t = static_cast<std::size_t>(times_);
  f.check(nc_put_var1_double(f.id(), time_var_, &t, &s.TOUT), "time");

  const auto fields = node_fields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (node_vars_[k] < 0) continue;
    const NodeField& field = fields[k];
    std::fill(row_.begin(), row_.end(), fill);
    if (field.computed_now(s)) {
      const NodeSpans spans = node_spans(s, field.range, nodes_);
      for (int j = spans.first1; j <= spans.last1; ++j) row_[static_cast<std::size_t>(j - 1)] = field.value(s, j);
      for (int j = spans.first2; j <= spans.last2; ++j) row_[static_cast<std::size_t>(j - 1)] = field.value(s, j);
    }
    put_row(node_vars_[k], row_);
  }
  if (change_var_ >= 0) {
    std::fill(row_.begin(), row_.end(), fill);
    const NodeSpans spans = node_spans(s, NodeRange::Grid, nodes_);
    for (int j = spans.first1; j <= spans.last1; ++j) {
      const auto i = static_cast<std::size_t>(j - 1);
      row_[i] = shown_bottom(s, j) - first_bottom_[i];
    }
    put_row(change_var_, row_);
  }

  const auto scalars = scalar_fields();
  for (std::size_t k = 0; k < scalars.size(); ++k) {
    if (scalar_vars_[k] < 0) continue;
    const ScalarField& field = scalars[k];
    const bool now = field.computed_now(s);
    if (field.is_node_number) {
      const int v = now ? static_cast<int>(field.value(s)) : NC_FILL_INT;
      f.check(nc_put_var1_int(f.id(), scalar_vars_[k], &t, &v), field.name);
    } else {
      const double v = now ? field.value(s) : NC_FILL_DOUBLE;
      f.check(nc_put_var1_double(f.id(), scalar_vars_[k], &t, &v), field.name);
    }
  }
  storm_.put(f, t, s);
  ++times_;
  // an interrupted run keeps every output time that the report files hold
  if (!f.in_memory()) f.check(nc_sync(f.id()), "sync");
}

void NetcdfRecorder::finish(const std::string& run_status) {
  const NetcdfLock lock(netcdf_mutex());
  if (!file_) return;
  const std::string status = rtrim(run_status);
  const int id = file_->id();
  if (!define_mode_) file_->check(nc_redef(id), "define mode");
  define_mode_ = true;
  put_text(*file_, id, NC_GLOBAL, "run_status", status);
  if (file_->in_memory())
    memory_ = file_->close_to_memory();
  else
    file_->close();
  file_.reset();
}

}  // namespace companion
