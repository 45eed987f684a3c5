#include "companion/cli/infile_command.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include "companion/case/case_toml.h"
#include "model/state/stop.h"

namespace fs = std::filesystem;

namespace companion {

using case_toml::case_infile_text;
using case_toml::CaseFileError;

int write_infile(const std::string& case_arg, const std::string& out) {
  std::string text;
  try {
    std::error_code ec;
    if (!fs::is_regular_file(case_arg, ec)) throw CaseFileError("vorlax: no such case file: " + case_arg);
    text = case_infile_text(case_arg, case_arg);
    if (out != "-") {
      if (fs::equivalent(case_arg, out, ec))
        throw CaseFileError("vorlax: the infile would replace the case file " + case_arg);
    }
  } catch (const CaseFileError& e) {
    std::cerr << e.what() << '\n';
    return EXIT_INPUT_ERROR;
  }
  if (out == "-") {
    std::cout << text << std::flush;
    return std::cout ? 0 : EXIT_INPUT_ERROR;
  }
  // written beside the target and renamed onto it: never a half-written infile
  const fs::path target(out);
  const fs::path part = target.parent_path() / ("." + target.filename().string() + ".part");
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << text;
    f.close();
    if (!f) {
      std::cerr << "vorlax: cannot write " << out << ": " << std::strerror(errno) << '\n';
      std::error_code ec;
      fs::remove(part, ec);
      return EXIT_INPUT_ERROR;
    }
  }
  std::error_code ec;
  fs::rename(part, target, ec);
  if (ec) {
    std::cerr << "vorlax: cannot write " << out << ": " << ec.message() << '\n';
    fs::remove(part, ec);
    return EXIT_INPUT_ERROR;
  }
  return 0;
}

void add_infile_command(CLI::App& app) {
  CLI::App* cmd = app.add_subcommand(
      "infile",
      "Write the fixed-column infile of a TOML case file (keys in doc/case-toml.md): the profile and series "
      "from its CSV files, the profile shifted so that its seaward point is x = 0, wave heights given as Hm0 "
      "written as Hrms = Hm0/sqrt(2); both are stated in added comment lines.\n"
      "Exit status: 0, or 2 when the case cannot be read (nothing is written then).");
  auto case_arg = std::make_shared<std::string>();
  auto out = std::make_shared<std::string>("infile");
  cmd->add_option("CASE", *case_arg, "case file (.toml)")->required();
  cmd->add_option("-o,--output", *out, "the infile to write (default: infile; -: standard output)");
  cmd->callback([case_arg, out]() {
    const int status = write_infile(*case_arg, *out);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace companion
