#pragma once
// Numbers as the module files and the console show them, written the same in every locale: a
// dot before the decimals, no grouping. The same digits as the C library's "%d" and "%.Nf" in
// the "C" locale, without reading the process's locale and without the C++ heap.

#include <cstddef>
#include <cstdint>

// The longest text WriteFixed or WriteInt writes: a float's 39 integer digits, a sign, the dot,
// the decimals (at most kMaxDecimals) and the terminator.
constexpr int kMaxDecimals = 9;
constexpr std::size_t kNumberTextSize = 1 + 39 + 1 + kMaxDecimals + 1;

// Writes value with `decimals` digits after the dot (0 to kMaxDecimals), correctly rounded, ties
// to even, into out (size bytes, always terminated). Infinities are "inf"/"-inf", NaNs
// "nan"/"-nan". Returns the characters written, less the terminator.
std::size_t WriteFixed(char* out, std::size_t size, float value, int decimals);

// Writes value in decimal into out (size bytes, always terminated); returns the characters written.
std::size_t WriteInt(char* out, std::size_t size, std::int32_t value);
