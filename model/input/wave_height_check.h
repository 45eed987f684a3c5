// The range of the records' rms wave heights, checked in two places: a
// record without waves is rejected as the series are read, a wave height of
// more nodes than the largest grid once the grid's own size has passed.
#pragma once

// Stops the run for record i: HRMSBC(i) = hrms must be positive and at most
// NN*DX.
[[noreturn]] void wave_height_stop(int i, double hrms, double DX);
