// SPDX-License-Identifier: GPL-3.0-or-later
#include "potential/factor_tables.hpp"

#include <cmath>

#include "potential/series.hpp"

namespace potential {

namespace {

// Tabulates the factors of the series by term index t, so that a sum at a point needs only
// lookups. The three table builders turn t into the odd n with n_of_term, and Va_from_factors
// turns n back into t.
int n_of_term(int t) {
  return 2 * t + 1;
}

}  // namespace

TermFactors term_factors() {
  TermFactors factors{};
  for (int t = 0; t < series_terms; ++t) {
    const int n = n_of_term(t);
    // As Va does it: pi and k afresh for each term.
    const double pi = std::acos(-1.0);
    const double k = 20.0 / pi;
    factors.k_F1[t] = k * F1(n);
    factors.F4[t] = F4(n);
  }
  return factors;
}

SineFactors sine_factors(float x) {
  SineFactors factors{};
  for (int t = 0; t < series_terms; ++t) {
    factors.F2[t] = F2(n_of_term(t), x);
  }
  return factors;
}

SinhFactors sinh_factors(float y) {
  SinhFactors factors{};
  for (int t = 0; t < series_terms; ++t) {
    factors.F3[t] = F3(n_of_term(t), y);
  }
  return factors;
}

SeriesSum Va_from_factors(const TermFactors& per_term, const SineFactors& at_x,
                          const SinhFactors& at_y) {
  return sum_series([&](int n) {
    // Undoes n_of_term: n = 7 gives t = 3. An odd n from 1 to 99 stays within the tables.
    const int t = (n - 1) / 2;
    double term = per_term.k_F1[t];
    // One operation per statement keeps the order of rounding; regrouping them could change the
    // last bits.
    term = term * at_x.F2[t];
    term = term * at_y.F3[t];
    term = term / per_term.F4[t];
    return term;
  });
}

}  // namespace potential
