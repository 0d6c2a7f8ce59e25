#include "potential/series.hpp"

#include <cfloat>
#include <cmath>

// The last bits of every value below depend on the exact sequence of
// roundings. -ffast-math would let the compiler reorder and contract them.
#if defined(__FAST_MATH__)
#error "the potential series must be compiled with IEEE semantics (no -ffast-math)"
#endif
static_assert(FLT_EVAL_METHOD == 0,
              "each operation must be rounded once to its own type, with no wider intermediates");

namespace potential {

double F1(int n) {
  return (1.0 - std::pow(-1.0, static_cast<double>(n))) * (1.0 / n);
}

double F2(int n, float x) {
  return std::sin(((n * std::acos(-1.0)) * x) / 1.0);
}

// sinh(u) as (e^u - e^-u) / 2, with u = n pi (1 - y). The negative exponent is
// built from -pi, not by negating u; each exponential takes its own pi.
double F3(int n, float y) {
  return (std::exp(((n * std::acos(-1.0)) / 1.0) * (1.0 - y)) -
          std::exp(((-std::acos(-1.0) * n) / 1.0) * (1.0 - y))) /
         2.0;
}

// sinh(n pi), built the same way as F3. At n = 99 it is about 5.9e134: the
// exponent stays near 311, far from overflow.
double F4(int n) {
  return (std::exp(((n * std::acos(-1.0)) * 1.0) / 1.0) -
          std::exp(((-std::acos(-1.0) * n) * 1.0) / 1.0)) /
         2.0;
}

SeriesSum Va_with_term_count(float x, float y) {
  double sum = 0.0;
  int terms = 0;
  int n = 1;
  // The bound is 101, so the last odd term is n = 99: at most 50 terms.
  while (n < 101) {
    const double pi = std::acos(-1.0);
    const double k = 20.0 / pi;
    double term = k * F1(n);
    term = term * F2(n, x);
    term = term * F3(n, y);
    term = term / F4(n);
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

double Va(float x, float y) {
  return Va_with_term_count(x, y).value;
}

}  // namespace potential
