// Storms over a dune with a level crest: wherever the 2 % runup reaches above
// the crest, some water must go over it. A crest close to critical flow once
// ended the wet and dry zone at the crest and lost the overtopping of whole
// groups of storms while their neighbours overtopped by tens of litres per
// second per metre.
#include <gtest/gtest.h>

#include <string>

#include "model/input/tests/infile_builder.h"
#include "tests/run_in_folder.h"

namespace {

struct Storm {
  double hrms, swl, tp;
};

// A 1:37.5 foreshore, a dune front of 1:6 up to a level crest of 3 m that is
// 10 m wide, and a low backshore; one hour of constant waves and water level.
infile_test::Infile level_crest_dune(const Storm& st) {
  infile_test::Infile f;
  f.comments = {"level dune crest storm"};
  f.IOVER = 1;
  f.IRLR = 1;
  f.DX = 0.5;
  f.GAMMA = 0.7;
  f.RWH = 0.01;
  f.waves = {{0, st.tp, st.hrms, 0}, {3600, st.tp, st.hrms, 0}};
  f.levels = {{0, st.swl}, {3600, st.swl}};
  f.bottom = {{0, -4, 0},         {120, -0.8, 0.002}, {160, 1.2, 0.002}, {172, 3.0, 0.002},
              {182, 3.0, 0.002}, {200, 0.8, 0.002},  {240, 0.6, 0.002}};
  return f;
}

TEST(LevelCrest, RunupAboveCrestOvertops) {
  int above = 0;
  for (double hrms : {1.0, 1.4})
    for (double swl : {1.2, 1.5, 1.8})
      for (double tp : {8.0, 11.0}) {
        const Storm st{hrms, swl, tp};
        SCOPED_TRACE("Hrms " + std::to_string(hrms) + " m, SWL " + std::to_string(swl) + " m, Tp " +
                     std::to_string(tp) + " s");
        const run_in_folder::Result r = run_in_folder::run(level_crest_dune(st).text());
        ASSERT_EQ(r.stop, "");
        const ModelState* s = r.s.get();
        ASSERT_DOUBLE_EQ(s->RCREST, 3.0);
        if (s->R2P <= s->RCREST) continue;
        ++above;
        EXPECT_GT(s->QOTF, 0.0) << "R2P " << s->R2P;
        EXPECT_GT(s->QO, 0.0);
      }
  EXPECT_EQ(above, 12);  // every storm of the grid reaches above the crest
}

}  // namespace
