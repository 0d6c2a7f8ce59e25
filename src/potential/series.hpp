// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "potential/series_sum.hpp"

// The potential inside the square 0 <= x, y <= 1 whose edge y = 0 is held at
// 10 and whose other three edges are held at 0. Separation of variables in
// Laplace's equation gives
//
//   V(x, y) = 20/pi * sum over n of  F1(n) * F2(n, x) * F3(n, y) / F4(n)
//
//   F1(n) = (1 - (-1)^n) / n        2/n for odd n, 0 for even n
//   F2(n, x) = sin(n pi x)
//   F3(n, y) = sinh(n pi (1 - y))
//   F4(n) = sinh(n pi)
//
// so only odd n contribute, each with coefficient 40 / (n pi). Every factor
// is evaluated in IEEE double precision, in the order written, left to right.
//
// The literal 1.0 in F2, F3 and F4 (as a divisor, as a factor, and as the
// edge y = 1 from which y is subtracted) is the side of the square. Dividing
// or multiplying by it changes no value, but it stays: it is part of the
// order of operations that fixes every rounding, and so every last bit.

namespace potential {

double F1(int n);
double F2(int n, float x);
double F3(int n, float y);
double F4(int n);

// The truncated series at (x, y), with the number of terms it summed. Each
// term is built left to right: 20/pi × F1(n), × F2(n, x), × F3(n, y),
// / F4(n). This is the definition; the grid's faster fill must give the same
// bits.
SeriesSum Va_with_term_count(float x, float y);

// The potential at (x, y): the value of Va_with_term_count.
double Va(float x, float y);

}  // namespace potential
