// SPDX-License-Identifier: GPL-3.0-or-later
#include "potential/series.hpp"

#include <cmath>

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
  return sum_series([x, y](int n) {
    const double pi = std::acos(-1.0);
    const double k = 20.0 / pi;
    double term = k * F1(n);
    term = term * F2(n, x);
    term = term * F3(n, y);
    term = term / F4(n);
    return term;
  });
}

double Va(float x, float y) {
  return Va_with_term_count(x, y).value;
}

}  // namespace potential
