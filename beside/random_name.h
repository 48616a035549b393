#pragma once
// The name of a file made beside another: in its folder, a tilde and random letters or digits,
// short and of one length whatever the other's name, so it fits wherever that file's name does.
// The exclusive create that follows is what makes a name someone else took harmless, so a name
// need only be hard to guess ahead and unlikely to meet another writer's.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace random_name {

// On Windows the name is at most four characters longer than a one-letter name, so a path of the
// 255 characters a module file may have keeps within the system's 259 in the same folder.
#if defined(_WIN32)
inline constexpr int kLetters = 4;
#else
inline constexpr int kLetters = 8;
#endif

inline std::uint64_t Mix(std::uint64_t x) {  // splitmix64's finaliser
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The length of path's folder with its last separator (0 for a bare name).
inline std::size_t FolderLength(const char* path) {
  const char* slash = std::strrchr(path, '/');
#if defined(_WIN32)
  const char* back = std::strrchr(path, '\\');
  if (back != nullptr && (slash == nullptr || back > slash)) slash = back;
  if (slash == nullptr && path[0] != '\0' && path[1] == ':') slash = path + 1;  // "C:name"
#endif
  return slash != nullptr ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

// Writes the name beside path into out; false when it does not fit in size bytes. process is the
// calling process's id, which keeps two processes' names apart.
inline bool Beside(const char* path, std::uint64_t process, char* out, std::size_t size) {
  static std::atomic<std::uint64_t> counter{0};
  // The C runtime's clocks: the C++ library's clock brings its exception runtime into a DLL.
  const std::uint64_t now =
      (static_cast<std::uint64_t>(std::time(nullptr)) << 32) ^ static_cast<std::uint64_t>(std::clock());
  std::uint64_t bits =
      Mix(now ^ Mix(process ^ Mix(counter.fetch_add(1) ^ reinterpret_cast<std::uintptr_t>(&now))));
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t folder = FolderLength(path);
  if (folder + 1 + kLetters >= size) return false;
  std::memcpy(out, path, folder);
  out[folder] = '~';
  for (int i = 0; i < kLetters; ++i, bits /= sizeof(kAlphabet) - 1)
    out[folder + 1 + i] = kAlphabet[bits % (sizeof(kAlphabet) - 1)];
  out[folder + 1 + kLetters] = '\0';
  return true;
}

}  // namespace random_name
