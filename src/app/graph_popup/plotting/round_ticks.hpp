// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace potential {

// Tick marks at round values, shared by the window's axes and the text
// graph's: the step is 1, 2 or 5 times a power of ten, the smallest such
// step that puts at most `max_ticks` ticks in [lower, upper], and the ticks
// are its multiples. The step is never finer than a few units in the last
// place of the values, so that neighbouring ticks are distinct doubles with
// distinct labels, and the search ends for any finite range, denormal or
// near the largest double.
double round_tick_step(double lower, double upper, int max_ticks);

struct RoundTicks {
  double step;
  std::vector<double> values;  // empty when [lower, upper] has no extent
};
RoundTicks round_ticks(double lower, double upper, int max_ticks);

// 10 to the power `exponent`, correctly rounded (0 below the smallest
// double, infinity above the largest): the same double on every platform,
// whose pow() need not be (MinGW's is off by a unit in the last place for
// most negative exponents and many positive ones).
double power_of_ten(int exponent);

// A tick value as a label, with as many decimals as its step needs and no
// trailing zeros: 0, 0.2, 1, 2.5, -10; very large or small values in
// exponent form, with enough significant digits that neighbouring ticks
// read differently (1000000000000005 next to 1000000000000010). Always
// with a point before the decimals, whatever the process's locale.
std::string tick_label(double value, double step);

}  // namespace potential
