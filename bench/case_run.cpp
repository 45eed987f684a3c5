#include "bench/case_run.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace bench {

namespace {

struct StopHere {};

class Counter : public RunObserver {
 public:
  Counter(RunCount& count, int stop_record) : count_(count), stop_record_(stop_record) {}
  void output_time(const ModelState&, int) override {}
  void time_step(const ModelState& s, int IREC) override {
    ++count_.steps;
    count_.passes += s.ITEQO;
    count_.node_passes += static_cast<long>(s.ITEQO) * s.JR;
    if (stop_record_ > 0 && IREC >= stop_record_) throw StopHere{};
  }

 private:
  RunCount& count_;
  int stop_record_;
};

// Working folder of the process for the lifetime of the object.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& dir) : back_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder() { std::filesystem::current_path(back_); }

 private:
  std::filesystem::path back_;
};

}  // namespace

std::filesystem::path cases_dir() { return VORLAX_BENCH_CASES; }

CaseFolder::CaseFolder(const std::string& name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vorlax_bench_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  dir_ = tmpl;
  std::filesystem::copy_file(cases_dir() / name / "infile", dir_ / "infile");
}

CaseFolder::~CaseFolder() {
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

RunCount run_case(ModelState& s, const std::string& name, int stop_record) {
  CaseFolder folder(name);
  InFolder in(folder.path());
  RunCount count;
  Counter counter(count, stop_record);
  RunFiles files;
  try {
    VORLAX_RUNUP(s, files, &counter);
  } catch (const StopHere&) {
  }
  return count;
}

}  // namespace bench
