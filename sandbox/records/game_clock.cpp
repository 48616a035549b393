/*
 * Turns a frame number into seconds by working on the shortest decimal text of time_per_frame, not
 * its binary value. Decimal splits that text into an integer and a power of ten; FrameSeconds
 * multiplies the integer by the frame count and scales once. Values too large for exact operands
 * fall back to plain double multiplication.
 */
#include "records/game_clock.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace sandbox {
namespace {

// value = digits x 10^-scale, from its shortest decimal text; false for one that does not fit.
bool Decimal(float value, std::int64_t& digits, int& scale) {
  char text[48];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  if (error != std::errc()) return false;
  // "d.ddde+XX" or "de-XX"
  digits = 0;
  int fraction = 0;
  bool point = false;
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    digits = digits * 10 + (*p - '0');
    if (point) ++fraction;
  }
  // "inf" and "nan" have no 'e', so the loop reaches the end and they are refused here.
  if (p >= end) return false;
  const int exponent = std::atoi(p + 1);
  // 0.033 is written 3.3e-02: digits 33, fraction 1, exponent -2, so scale is 3.
  scale = fraction - exponent;
  if (negative) digits = -digits;
  return true;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLargestExactPower = 22;
constexpr std::int64_t kLargestExactInteger = std::int64_t{1} << 53;

}  // namespace

double FrameSeconds(int frame, float time_per_frame) {
  const double frames = static_cast<double>(frame) + 1.0;
  std::int64_t digits = 0;
  int scale = 0;
  // One correctly rounded operation on exact operands: the double nearest the decimal product.
  if (frame >= 0 && Decimal(time_per_frame, digits, scale) && scale >= -kLargestExactPower &&
      scale <= kLargestExactPower && std::llabs(digits) < kLargestExactInteger / (std::int64_t{frame} + 1)) {
    // The guard keeps this product below 2^53, so the conversion is exact: frame 22 gives 33 x 23
    // = 759, then 759 / 1000.
    const double product = static_cast<double>(digits * (std::int64_t{frame} + 1));
    return scale >= 0 ? product / kPowersOfTen[scale] : product * kPowersOfTen[-scale];
  }
  return static_cast<double>(time_per_frame) * frames;
}

}  // namespace sandbox
