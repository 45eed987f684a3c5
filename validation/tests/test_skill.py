"""Skill measures, output-file reading and the regression guard of the
validation run."""
import math
import os
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import cases  # noqa: E402
import skill  # noqa: E402


class Errors(unittest.TestCase):
    def test_table(self):
        rows = [  # name, model, measured, n, rmse, rel_rmse, bias
            ("exact", [1, 2, 3], [1, 2, 3], 3, 0.0, 0.0, 0.0),
            ("offset", [2, 3, 4], [1, 2, 3], 3, 1.0, 1.0 / math.sqrt(14 / 3), 1.0),
            ("signs_cancel_in_bias", [0, 2], [1, 1], 2, 1.0, 1.0, 0.0),
            ("nan_pairs_left_out", [1, math.nan, 5], [2, 3, math.nan], 1, 1.0, 0.5, -1.0),
        ]
        for name, m, o, n, rmse, rel, bias in rows:
            with self.subTest(name):
                e = skill.errors(m, o)
                self.assertEqual(e["n"], n)
                self.assertAlmostEqual(e["rmse"], rmse)
                self.assertAlmostEqual(e["rel_rmse"], rel)
                self.assertAlmostEqual(e["bias"], bias)

    def test_no_pairs(self):
        e = skill.errors([math.nan], [1.0])
        self.assertEqual(e["n"], 0)
        self.assertTrue(math.isnan(e["rmse"]))


class BrierSkill(unittest.TestCase):
    def test_table(self):
        z0 = np.array([0.0, 1.0, 2.0, 3.0])
        zo = np.array([0.0, 0.5, 1.5, 3.0])
        rows = [("perfect", zo, 1.0), ("no_change", z0, 0.0),
                ("half_way", 0.5 * (z0 + zo), 0.75),
                ("twice_the_change", 2 * zo - z0, 0.0),
                ("wrong_way", 2 * z0 - zo, -3.0)]
        for name, zm, want in rows:
            with self.subTest(name):
                self.assertAlmostEqual(skill.brier_skill(zm, zo, z0), want)

    def test_no_measured_change_has_no_score(self):
        self.assertTrue(math.isnan(skill.brier_skill([1, 2], [1, 2], [1, 2])))


class ErodedVolume(unittest.TestCase):
    def test_table(self):
        x = np.arange(0.0, 5.0)
        dune = np.array([-1.0, 0.0, 2.0, 2.0, 2.0])
        rows = [  # name, profile, level, volume
            ("unchanged", dune, 0.0, 0.0),
            ("dune_cut_to_level", np.array([-1.0, 0.0, 0.0, 2.0, 2.0]), 0.0, 2.0),
            ("change_below_level_counts_nothing", np.array([-2.0, 0.0, 2.0, 2.0, 2.0]), 0.0, 0.0),
            ("deposit_above_level_counts_against",
             np.array([-1.0, 1.0, 2.0, 2.0, 2.0]), 0.0, -1.0),
            ("level_above_the_dune_sees_no_sand", np.array([-1.0, 0.0, 0.0, 0.0, 0.0]), 3.0, 0.0),
        ]
        for name, z, level, want in rows:
            with self.subTest(name):
                self.assertAlmostEqual(skill.eroded_volume(x, z, dune, level), want)


class AtPoints(unittest.TestCase):
    def test_interpolates_inside_and_leaves_outside_out(self):
        v = skill.at_points([0.0, 1.0, 2.0], [0.0, 10.0, 20.0], [-0.5, 0.25, 2.0, 2.5])
        self.assertTrue(math.isnan(v[0]))
        self.assertAlmostEqual(v[1], 2.5)
        self.assertAlmostEqual(v[2], 20.0)
        self.assertTrue(math.isnan(v[3]))


class ReadFiles(unittest.TestCase):
    def test_blocks_of_osetup_with_a_field_out_of_room(self):
        f17 = "%17.9f"
        text = ("%8d%11.1f\n" % (2, 0.0) + f17 % 0.0 + f17 % 0.1 + f17 % 4.0 + f17 % 0.3 + "\n"
                + f17 % 1.0 + "*" * 17 + f17 % 3.5 + f17 % 0.2 + "\n"
                + "%8d%11.1f\n" % (1, 3600.0) + f17 % 0.0 + f17 % 0.2 + f17 % 4.1 + f17 % 0.4
                + "\n")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "OSETUP")
            with open(path, "w") as f:
                f.write(text)
            blocks = skill.read_blocks(path)
        self.assertEqual([t for t, _ in blocks], [0.0, 3600.0])
        self.assertEqual(blocks[0][1].shape, (2, 4))
        self.assertTrue(math.isnan(blocks[0][1][1, 1]))
        self.assertAlmostEqual(blocks[1][1][0, 3], 0.4)

    def test_block_cut_short_is_an_error(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "OBPROF")
            with open(path, "w") as f:
                f.write("%8d%11.1f\n" % (3, 0.0) + "%17.9f%17.9f\n" % (0.0, -1.0))
            with self.assertRaises(ValueError):
                skill.read_blocks(path)

    def test_report_values_in_order(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "ODOC")
            with open(path, "w") as f:
                f.write("2 percent runup height above Z=0 (m)         R2P=       1.250000\n"
                        "other line\n"
                        "2 percent runup height above Z=0 (m)         R2P=  *************\n")
            v = skill.read_report_values(path, "R2P=")
        self.assertEqual(v[0], 1.25)
        self.assertTrue(math.isnan(v[1]))


class Regressions(unittest.TestCase):
    REC = {"case": {"Hrms": {"n": 10, "rmse": 0.10, "rel_rmse": 0.20, "bias": -0.05},
                    "profile": {"n": 50, "rmse": 0.2, "rel_rmse": 0.1, "bias": 0.0, "bss": 0.5}}}

    def current(self, q, **change):
        cur = {c: {k: dict(v) for k, v in qs.items()} for c, qs in self.REC.items()}
        cur["case"][q].update(change)
        return cur

    def test_table(self):
        rows = [  # name, quantity, change, number of messages
            ("same", "Hrms", {}, 0),
            ("better", "Hrms", {"rmse": 0.05, "rel_rmse": 0.1, "bias": 0.0}, 0),
            ("rmse_within_margin", "Hrms", {"rmse": 0.1025}, 0),
            ("rmse_beyond_margin", "Hrms", {"rmse": 0.104}, 1),
            ("rel_rmse_beyond_margin", "Hrms", {"rel_rmse": 0.21}, 1),
            ("bias_other_sign_same_size", "Hrms", {"bias": 0.05}, 0),
            ("bias_grows", "Hrms", {"bias": -0.06}, 1),
            ("nan_rmse", "Hrms", {"rmse": math.nan}, 1),
            ("fewer_points", "Hrms", {"n": 9}, 1),
            ("more_points", "Hrms", {"n": 11}, 0),
            ("bss_within_margin", "profile", {"bss": 0.49}, 0),
            ("bss_drops", "profile", {"bss": 0.47}, 1),
            ("bss_nan", "profile", {"bss": math.nan}, 1),
        ]
        for name, q, change, n in rows:
            with self.subTest(name):
                self.assertEqual(len(skill.regressions(self.REC, self.current(q, **change))), n)

    def test_missing_quantity(self):
        cur = self.current("Hrms")
        del cur["case"]["profile"]
        msgs = skill.regressions(self.REC, cur)
        self.assertEqual(msgs, ["case profile: not computed"])


class Formulas(unittest.TestCase):
    def test_stockdon_by_hand(self):
        # Hs 1 m, Tp 10 s, slope 0.1: L0 = 156.13 m, setup 0.35*0.1*12.495 = 0.437,
        # swash sqrt(156.13*(0.00563+0.004)) = 1.226
        l0 = 9.81 * 100 / (2 * math.pi)
        want = 1.1 * (0.35 * 0.1 * math.sqrt(l0) + math.sqrt(l0 * 0.00963) / 2)
        self.assertAlmostEqual(cases.stockdon2006(1.0, 10.0, 0.1), want)
        self.assertAlmostEqual(want, 1.155, places=3)

    def test_shoaling_limits(self):
        self.assertAlmostEqual(cases.shoaling_coefficient(500.0, 8.0), 1.0, places=6)
        # Green's law in shallow water: Ks ~ (cg0 / sqrt(g h))^(1/2)
        h, tp = 0.05, 10.0
        green = math.sqrt(0.5 * 9.81 * tp / (2 * math.pi) / math.sqrt(9.81 * h))
        self.assertAlmostEqual(cases.shoaling_coefficient(h, tp) / green, 1.0, places=2)
        # the minimum of Ks (about 0.913) lies near h = 0.15 L0
        l0 = 9.81 * 64 / (2 * math.pi)
        self.assertAlmostEqual(cases.shoaling_coefficient(0.15 * l0, 8.0), 0.913, places=2)

    def test_fall_velocity_of_fine_sand(self):
        # 0.2 mm quartz sand settles at about 2.3 cm/s (Ferguson and Church 2004)
        self.assertAlmostEqual(cases.fall_velocity(0.0002), 0.0232, places=3)


class Cases(unittest.TestCase):
    def test_every_case_has_its_measurements_on_its_grid(self):
        for case in cases.lab_cases():
            with self.subTest(case.name):
                length = float(case.lines[-1][:11])     # x of the last bottom point
                for q, (x, obs) in case.gauges.items():
                    self.assertEqual(len(x), len(obs), q)
                    self.assertTrue(np.all((x >= case.x0) & (x <= case.x0 + length)), q)
                if case.profiles is not None:
                    self.assertEqual(len(case.profiles), len(case.profile_times))
                    self.assertEqual(case.profile_times[0], 0.0)

    def test_runup_plane_beach(self):
        lines = cases.runup_infile("X", 2.0, 10.0, 0.05)
        # two bottom points: depth 3 Hs at x = 0, 10 Hs above still water at the end
        self.assertEqual(lines[-3].strip(), "2")
        self.assertAlmostEqual(float(lines[-2][11:22]), -6.0)
        self.assertAlmostEqual(float(lines[-1][:11]), 26.0 / 0.05)
        self.assertAlmostEqual(float(lines[-1][11:22]), 20.0)


if __name__ == "__main__":
    unittest.main()
