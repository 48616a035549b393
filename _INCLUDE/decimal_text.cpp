#include "decimal_text.h"

#include <bit>
#include <cstring>

namespace {

// An unsigned number of up to 160 bits, least significant word first: a float's integer part is
// below 2^128.
constexpr int kWords = 5;
struct Wide {
  std::uint32_t word[kWords] = {};
};

// Divides n by 10 in place and returns the remainder.
unsigned DivideByTen(Wide& n) {
  std::uint64_t rest = 0;
  for (int i = kWords - 1; i >= 0; --i) {
    const std::uint64_t part = (rest << 32) | n.word[i];
    n.word[i] = static_cast<std::uint32_t>(part / 10);
    rest = part % 10;
  }
  return static_cast<unsigned>(rest);
}

bool IsZero(const Wide& n) {
  for (std::uint32_t word : n.word) {
    if (word != 0) return false;
  }
  return true;
}

// Builds a text right to left in a buffer long enough for any number.
class Backwards {
 public:
  void Put(char c) { buffer_[--start_] = c; }
  void PutDigits(Wide n) {
    do {
      Put(static_cast<char>('0' + DivideByTen(n)));
    } while (!IsZero(n));
  }
  void PutDigits(std::uint64_t n, int width) {
    for (int i = 0; i < width || (width == 0 && (i == 0 || n != 0)); ++i) {
      Put(static_cast<char>('0' + n % 10));
      n /= 10;
    }
  }
  void PutText(const char* text) {
    for (std::size_t i = std::strlen(text); i > 0; --i) Put(text[i - 1]);
  }
  // Copies the text into out (size bytes), as much as fits with its terminator.
  std::size_t CopyTo(char* out, std::size_t size) const {
    if (size == 0) return 0;
    std::size_t length = sizeof(buffer_) - start_;
    if (length > size - 1) length = size - 1;
    std::memcpy(out, buffer_ + start_, length);
    out[length] = '\0';
    return length;
  }

 private:
  char buffer_[kNumberTextSize] = {};
  std::size_t start_ = sizeof(buffer_);
};

std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

}  // namespace

std::size_t WriteFixed(char* out, std::size_t size, float value, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  Backwards text;
  if (biased == 0xFF) {
    text.PutText(fraction != 0 ? "nan" : "inf");
  } else {
    // value = mantissa * 2^exponent exactly.
    const std::uint64_t mantissa = biased == 0 ? fraction : (fraction | 0x800000u);
    const int exponent = (biased == 0 ? 1 : biased) - 150;
    Wide whole;
    std::uint64_t decimals_part = 0;
    if (exponent >= 0) {
      // An integer: the mantissa's 24 bits shifted into place, no decimals.
      const int word = exponent / 32;
      const int shift = exponent % 32;
      const std::uint64_t shifted = mantissa << shift;
      whole.word[word] = static_cast<std::uint32_t>(shifted);
      whole.word[word + 1] = static_cast<std::uint32_t>(shifted >> 32);
    } else {
      // value * 10^decimals = scaled / 2^shift; scaled < 2^24 * 10^9 < 2^54.
      const std::uint64_t power = PowerOfTen(decimals);
      const std::uint64_t scaled = mantissa * power;
      const int shift = -exponent;
      std::uint64_t units = 0;  // value * 10^decimals, rounded to the nearest, ties to even
      if (shift < 64) {
        units = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (units & 1) != 0)) ++units;
      }  // else below 2^54 / 2^64: rounds to zero
      const std::uint64_t integer = units / power;
      decimals_part = units % power;
      whole.word[0] = static_cast<std::uint32_t>(integer);
      whole.word[1] = static_cast<std::uint32_t>(integer >> 32);
    }
    if (decimals > 0) {
      text.PutDigits(decimals_part, decimals);
      text.Put('.');
    }
    text.PutDigits(whole);
  }
  if (negative) text.Put('-');
  return text.CopyTo(out, size);
}

std::size_t WriteInt(char* out, std::size_t size, std::int32_t value) {
  Backwards text;
  const std::int64_t wide = value;
  text.PutDigits(static_cast<std::uint64_t>(wide < 0 ? -wide : wide), 0);
  if (value < 0) text.Put('-');
  return text.CopyTo(out, size);
}
