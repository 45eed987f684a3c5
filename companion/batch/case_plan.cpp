// The list played through on names, as VORLAX_Batch would move the files.
#include <algorithm>
#include <istream>
#include <unordered_map>

#include "companion/batch/parallel_batch.h"

namespace {

// What a name holds at some point of the sequential run.
struct Held {
  bool present = false;
  int result_of = 0;  // > 0: a result file of that line's case
  std::string from;   // the name whose original content this is
};

}  // namespace

std::vector<PlannedCase> plan_cases(std::istream& list,
                                    const std::function<bool(const std::string&)>& exists) {
  std::unordered_map<std::string, Held> changed;  // names an earlier case moved or wrote
  const auto look = [&](const std::string& name) {
    const auto it = changed.find(name);
    if (it != changed.end()) return it->second;
    if (!name.empty() && exists(name)) return Held{true, 0, name};
    return Held{};
  };

  std::vector<PlannedCase> plan;
  std::string line;
  for (int n = 1; n <= MAX_CASES && std::getline(list, line); ++n) {
    PlannedCase c;
    c.line = n;
    c.files = case_files(line);
    const Held h = look(c.files.input);
    if (!h.present) {
      // the model would find no infile: nothing is written under this case's names
      c.source = CaseSource::Missing;
    } else if (h.result_of > 0) {
      c.source = CaseSource::EarlierResult;
      c.result_of = h.result_of;
    } else {
      c.source = CaseSource::File;
      c.from = h.from;
      // the case file goes to infile and on to the _infile name (possibly its
      // own name back); the model's three files go to the result names
      changed[c.files.input] = Held{};
      changed[c.files.infile] = Held{true, 0, h.from};
      for (const std::string* out : {&c.files.ODOC, &c.files.OBPROF, &c.files.OSETUP})
        changed[*out] = Held{true, n, {}};
    }
    plan.push_back(std::move(c));
  }
  if (list.bad()) throw ListError{"cannot read the list of cases"};
  return plan;
}

std::vector<std::string> names_touched(const PlannedCase& c) {
  std::vector<std::string> names{c.files.infile, c.files.ODOC, c.files.OBPROF, c.files.OSETUP};
  if (c.files.input != c.files.infile) names.push_back(c.files.input);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}
