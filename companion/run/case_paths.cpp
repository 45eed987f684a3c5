#include "companion/run/case_paths.h"

namespace fs = std::filesystem;

namespace companion {

CasePlan plan_case(const std::string& arg) {
  const fs::path given(arg);
  std::error_code ec;
  const fs::file_status st = fs::status(given, ec);
  if (ec || !fs::exists(st)) throw CaseError("vorlax: no such case folder or input file: " + arg);

  CasePlan p;
  if (fs::is_directory(st) || given.filename() == "infile") {
    const bool folder = fs::is_directory(st);
    p.out_dir = fs::canonical(folder ? given : fs::absolute(given).parent_path());
    p.name = p.out_dir.filename().string();
    p.input = p.out_dir / "infile";
    p.input_shown = folder ? (given / "infile").lexically_normal().string() : arg;
    p.nc = p.out_dir / (p.name + ".nc");
    return p;
  }
  if (!fs::is_regular_file(st)) throw CaseError("vorlax: not a folder or a regular file: " + arg);
  p.input = fs::canonical(given);
  p.out_dir = p.input.parent_path();
  p.name = given.stem().string();
  p.input_shown = arg;
  p.private_dir = true;
  p.prefix = p.name + "_";
  p.nc = p.out_dir / (p.name + ".nc");
  return p;
}

}  // namespace companion
