// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "potential/series_sum.hpp"

// The series is separable: of the factors of term n, 20/pi, F1(n) and F4(n)
// depend on n alone, F2(n, x) on n and x, F3(n, y) on n and y. On a lattice
// of points each factor can be evaluated once and looked up after, instead
// of once per point. Every entry is the very double that Va computes for that
// factor, and Va_from_factors multiplies and divides them in Va's order, so
// its sums are Va's to the last bit.

namespace potential {

// Term t of the series has n = 2t + 1: t = 0 … 49 for n = 1 … 99.
inline constexpr int series_terms = 50;

// What each term takes from n alone: k × F1(n) with k = 20/pi, the first
// product of the term, and the divisor F4(n).
struct TermFactors {
  std::array<double, series_terms> k_F1;
  std::array<double, series_terms> F4;
};

// F2(n, x) for every term, at one x.
struct SineFactors {
  std::array<double, series_terms> F2;
};

// F3(n, y) for every term, at one y.
struct SinhFactors {
  std::array<double, series_terms> F3;
};

TermFactors term_factors();
SineFactors sine_factors(float x);
SinhFactors sinh_factors(float y);

// The series at the point whose factors these are: the same value and term
// count as Va_with_term_count(x, y).
SeriesSum Va_from_factors(const TermFactors& per_term, const SineFactors& at_x,
                          const SinhFactors& at_y);

}  // namespace potential
