// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cfloat>
#include <cmath>

// The last bits of the series depend on the exact sequence of roundings, and
// whoever includes this header compiles the summation. -ffast-math would let
// the compiler reorder and contract it.
#if defined(__FAST_MATH__)
#error "the potential series must be compiled with IEEE semantics (no -ffast-math)"
#endif
static_assert(FLT_EVAL_METHOD == 0,
              "each operation must be rounded once to its own type, with no wider intermediates");

namespace potential {

// The truncated series at one point, together with the number of terms that
// went into it (1 to 50: n = 1, 3, ..., 99).
struct SeriesSum {
  double value;
  int terms;
};

// The summation and its stopping rule, the one place they are written: adds
// term(n) for n = 1, 3, 5, ... while n < 101, and stops after the first term
// whose ratio to the running sum falls below 1e-20. Both Va and the grid's
// tabulated fill sum through here, so they stop on the same term.
template <class Term>
SeriesSum sum_series(Term term_of) {
  double sum = 0.0;
  int terms = 0;
  int n = 1;
  // The bound is 101, so the last odd term is n = 99: at most 50 terms.
  while (n < 101) {
    const double term = term_of(n);
    sum = sum + term;
    ++terms;

    // The term is in the sum before the test, so the term that ends the loop
    // counts. 1e-20 is far below double resolution (2.2e-16): the loop stops
    // only on a term that no longer matters at all. Where every term is zero
    // (x = 0, y = 1) the ratio is 0/0 = NaN, the comparison is false, and all
    // 50 terms are summed.
    const double ratio = std::fabs(term / sum);
    const double threshold = std::pow(10.0, -20.0);
    if (ratio < threshold) {
      break;
    }
    n = n + 2;
  }
  return {sum, terms};
}

}  // namespace potential
