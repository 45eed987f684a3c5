#include "companion/netcdf_recorder.h"

#include <netcdf.h>

#include <algorithm>
#include <ctime>

#include "companion/output_fields.h"

#ifndef VORLAX_VERSION
#define VORLAX_VERSION "unknown"
#endif

namespace companion {

namespace {

constexpr std::size_t TIME_CHUNK = 512;  // scalars of 512 output times per chunk

void put_text(const NcFile& f, int varid, const char* name, const std::string& value) {
  f.check(nc_put_att_text(f.id(), varid, name, value.size(), value.c_str()), name);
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
  while (!t.empty() && (t.back() == ' ' || t.back() == '\r' || t.back() == '\t')) t.pop_back();
  return t;
}

// Compressed, one time row per chunk.
void compress(const NcFile& f, int varid, std::size_t chunk_nodes) {
  const std::size_t chunks[2] = {1, chunk_nodes};
  f.check(nc_def_var_chunking(f.id(), varid, NC_CHUNKED, chunks), "chunking");
  f.check(nc_def_var_deflate(f.id(), varid, 1, 1, 1), "deflate");
}

int define_time_series(const NcFile& f, int time_dim, nc_type type, const char* name) {
  int v = -1;
  f.check(nc_def_var(f.id(), name, type, 1, &time_dim, &v), name);
  const std::size_t chunk = TIME_CHUNK;
  f.check(nc_def_var_chunking(f.id(), v, NC_CHUNKED, &chunk), "chunking");
  f.check(nc_def_var_deflate(f.id(), v, 1, 1, 1), "deflate");
  return v;
}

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

NetcdfRecorder::NetcdfRecorder(std::filesystem::path path, RunDescription run)
    : path_(std::move(path)), run_(std::move(run)) {}

NetcdfRecorder::~NetcdfRecorder() = default;

void NetcdfRecorder::create(const ModelState& s) {
  file_ = std::make_unique<NcFile>(path_, NcFile::Mode::Create);
  const NcFile& f = *file_;
  const int id = f.id();
  nodes_ = s.JMAX;
  const auto n = static_cast<std::size_t>(nodes_);

  int time_dim = -1;
  int node_dim = -1;
  f.check(nc_def_dim(id, "time", NC_UNLIMITED, &time_dim), "time dimension");
  f.check(nc_def_dim(id, "node", n, &node_dim), "node dimension");
  const int dims[2] = {time_dim, node_dim};

  // Global attributes.
  put_text(f, NC_GLOBAL, "Conventions", "CF-1.8");
  put_text(f, NC_GLOBAL, "title", "VORLAX cross-shore profile model run " + run_.case_name);
  put_text(f, NC_GLOBAL, "source", "VORLAX_Runup model engine run by the vorlax companion program");
  put_text(f, NC_GLOBAL, "program_version", VORLAX_VERSION);
  put_text(f, NC_GLOBAL, "input_file", run_.input_file);
  std::string comment;
  for (const std::string& line : comment_lines(run_.infile_text, s.NLINES)) {
    if (!comment.empty()) comment += '\n';
    comment += line;
  }
  put_text(f, NC_GLOBAL, "comment", comment);
  put_text(f, NC_GLOBAL, "history", utc_now() + " " + run_.command);

  // Coordinates.
  f.check(nc_def_var(id, "time", NC_DOUBLE, 1, &time_dim, &time_var_), "time");
  put_text(f, time_var_, "standard_name", "time");
  put_text(f, time_var_, "long_name", "model time from the start of the run");
  put_text(f, time_var_, "units", "seconds since 1970-01-01 00:00:00");
  put_text(f, time_var_, "calendar", "standard");
  put_text(f, time_var_, "axis", "T");
  put_text(f, time_var_, "comment",
           "the run has no calendar date: the reference date only completes the units, and the values are "
           "seconds since the start of the run");
  const std::size_t chunk = TIME_CHUNK;
  f.check(nc_def_var_chunking(id, time_var_, NC_CHUNKED, &chunk), "chunking");
  f.check(nc_def_var_deflate(id, time_var_, 1, 1, 1), "deflate");

  int node_var = -1;
  f.check(nc_def_var(id, "node", NC_INT, 1, &node_dim, &node_var), "node");
  put_text(f, node_var, "long_name", "model node number, 1 at the seaward boundary");
  put_text(f, node_var, "units", "1");
  int x_var = -1;
  f.check(nc_def_var(id, "x", NC_DOUBLE, 1, &node_dim, &x_var), "x");
  put_text(f, x_var, "long_name", "cross-shore distance from the seaward boundary node, positive landward");
  put_text(f, x_var, "units", "m");
  put_text(f, x_var, "axis", "X");

  const RunOptions options = run_options(s);
  const double fill = NC_FILL_DOUBLE;
  auto define_node_var = [&](const char* name, const char* units, const char* long_name, const char* standard,
                             const std::string& comment_text) {
    int v = -1;
    f.check(nc_def_var(id, name, NC_DOUBLE, 2, dims, &v), name);
    put_text(f, v, "long_name", long_name);
    if (standard[0] != '\0') put_text(f, v, "standard_name", standard);
    put_text(f, v, "units", units);
    put_text(f, v, "coordinates", "x");
    put_text(f, v, "comment", comment_text);
    f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
    compress(f, v, n);
    return v;
  };
  node_vars_.clear();
  for (const NodeField& field : node_fields()) {
    node_vars_.push_back(field.in_file(options) ? define_node_var(field.name, field.units, field.long_name,
                                                                  field.standard_name, range_comment(field.range))
                                                : -1);
  }
  change_var_ = -1;
  if (options.evolution)
    change_var_ = define_node_var("bottom_change", "m", "bottom elevation change since the start of the run", "",
                                  range_comment(NodeRange::Grid));

  scalar_vars_.clear();
  const int int_fill = NC_FILL_INT;
  for (const ScalarField& field : scalar_fields()) {
    const int v = define_time_series(f, time_dim, field.is_node_number ? NC_INT : NC_DOUBLE, field.name);
    put_text(f, v, "long_name", field.long_name);
    put_text(f, v, "units", field.units);
    if (field.is_node_number)
      f.check(nc_def_var_fill(id, v, 0, &int_fill), "fill value");
    else
      f.check(nc_def_var_fill(id, v, 0, &fill), "fill value");
    put_text(f, v, "comment", "fill value at output times where the run report has no such value");
    scalar_vars_.push_back(v);
  }
  storm_.define(f, time_dim, s);
  f.check(nc_enddef(id), "end of definitions");

  std::vector<int> numbers(n);
  std::vector<double> x(n);
  for (int j = 1; j <= nodes_; ++j) {
    numbers[static_cast<std::size_t>(j - 1)] = j;
    x[static_cast<std::size_t>(j - 1)] = s.XB[j];
  }
  f.check(nc_put_var_int(id, node_var, numbers.data()), "node");
  f.check(nc_put_var_double(id, x_var, x.data()), "x");

  row_.assign(n, fill);
  first_bottom_.assign(n, fill);
  for (int j = 1; j <= nodes_; ++j) first_bottom_[static_cast<std::size_t>(j - 1)] = shown_bottom(s, j);
}

void NetcdfRecorder::put_row(int varid, const std::vector<double>& row) {
  const std::size_t start[2] = {static_cast<std::size_t>(times_), 0};
  const std::size_t count[2] = {1, row.size()};
  file_->check(nc_put_vara_double(file_->id(), varid, start, count, row.data()), "write");
}

void NetcdfRecorder::output_time(const ModelState& s, int /*IREC*/) {
  if (!file_) create(s);
  const NcFile& f = *file_;
  const double fill = NC_FILL_DOUBLE;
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
    const ScalarField& field = scalars[k];
    const bool now = field.computed_now(s);
    if (field.is_node_number) {
      const int v = now ? static_cast<int>(field.value(s)) : NC_FILL_INT;
      f.check(nc_put_var1_int(f.id(), scalar_vars_[k], &t, &v), field.name);
    } else {
      const double v = now ? field.value(s) : fill;
      f.check(nc_put_var1_double(f.id(), scalar_vars_[k], &t, &v), field.name);
    }
  }
  storm_.put(f, t, s);
  ++times_;
}

void NetcdfRecorder::finish() {
  if (file_) file_->close();
}

}  // namespace companion
