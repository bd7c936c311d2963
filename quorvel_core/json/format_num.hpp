#pragma once

#include <boost/json/value.hpp>

#include <string>

namespace quorvel::json {

// A number as the card shows it. Integral reals read as integers (3 for 3.0,
// 0 for -0.0); other reals take the shortest decimal form that reads back to
// the same value, in exponent form below 1e-6 and from 1e21 on (2.5, 1e-7,
// 1.5e+300); non-finite values read "Infinity", "-Infinity" and "NaN".
std::string formatNum(double number);

// The same for a JSON number; integers in decimal. A value that is not a
// number gives its text form.
std::string formatNum(const boost::json::value& number);

}  // namespace quorvel::json
