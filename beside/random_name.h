#pragma once
// The name of a file made beside another: its path, a dot and six random letters or digits. The
// exclusive create that follows is what makes a name someone else took harmless, so a name need
// only be hard to guess ahead and unlikely to meet another writer's.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace random_name {

inline constexpr int kLetters = 6;

inline std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Writes the name beside path into out; false when it does not fit in size bytes. process is the
// calling process's id, which keeps two processes' names apart.
inline bool Beside(const char* path, std::uint64_t process, char* out, std::size_t size) {
  static std::atomic<std::uint64_t> counter{0};
  const auto now = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint64_t bits =
      Mix(now ^ Mix(process ^ Mix(counter.fetch_add(1) ^ reinterpret_cast<std::uintptr_t>(&now))));
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t length = std::strlen(path);
  if (length + 1 + kLetters >= size) return false;
  std::memcpy(out, path, length);
  out[length] = '.';
  for (int i = 0; i < kLetters; ++i, bits /= sizeof(kAlphabet) - 1)
    out[length + 1 + i] = kAlphabet[bits % (sizeof(kAlphabet) - 1)];
  out[length + 1 + kLetters] = '\0';
  return true;
}

}  // namespace random_name
