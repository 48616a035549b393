/*
 * Damages input in two ways: byte edits on any text, or a change to one node of a parsed JSON tree
 * that is then dumped back to text, so it still gets past a JSON parser. Both draw each choice
 * from the caller's Mutator, whose generator advances with every draw. A case therefore depends on
 * the seed and on all draws before it: adding, removing or reordering one changes the cases that
 * follow.
 */
#pragma once
// Seeded mutations of the texts the sandbox reads from outside: byte edits and tokens that break
// parsers, and scenes with one field of their JSON tree replaced, removed or grown.

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace wpl::testing {

using Json = nlohmann::json;

// Texts that break parsers: overflowing and special numbers, wrong types, line ends, NULs.
inline const std::vector<std::string>& Tokens() {
  // The NUL entry is built by count, because the literal "\0" would convert to an empty string.
  static const std::vector<std::string> tokens = {
      "1e39",
      "-1e39",
      "1e400",
      "-1e400",
      "-0",
      "nan",
      "-nan",
      "inf",
      "-inf",
      "NaN",
      "1e-50",
      "0x1p3",
      "2147483648",
      "-2147483649",
      "4294967296",
      "-1",
      "0",
      "1e9",
      "1e7",
      "null",
      "true",
      "\"\"",
      "[]",
      "{}",
      "\r\n",
      "\r",
      "\n",
      "//",
      "=",
      " = ",
      "  ",
      std::string(1, '\0'),
      "\"x\":",
      ",",
      "]",
      "}",
      "9223372036854775808",
      "18446744073709551616",
  };
  return tokens;
}

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  // The result lies in [0, n). For n == 0 it is 0 and nothing is drawn, so the caller must still
  // not index an empty container with it.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }

  // One to three random edits of the text.
  std::string Mutate(std::string text) {
    const std::size_t edits = 1 + Below(3);
    for (std::size_t i = 0; i < edits; ++i) Edit(text);
    return text;
  }

  const std::string& Token() { return Tokens()[Below(Tokens().size())]; }

 private:
  void Edit(std::string& text) {
    // The position may equal the size, which insert, resize and erase accept as the end; the cases
    // that index a byte check for it. Empty text thus works too.
    const std::size_t at = Below(text.size() + 1);
    switch (Below(11)) {
      case 0:
        if (at < text.size()) text[at] = static_cast<char>(text[at] ^ (1 << Below(8)));
        break;
      case 1:
        if (at < text.size()) text[at] = static_cast<char>(Below(256));
        break;
      case 2:
        text.resize(at);
        break;
      case 3:
        text.insert(at, Token());
        break;
      case 4:
        ReplaceNumber(text, at);
        break;
      case 5:
        text.erase(at, 1 + Below(64));
        break;
      case 6:
        // substr returns a copy, so the text can be inserted into itself.
        text.insert(at, text.substr(Below(text.size() + 1), Below(200)));
        break;
      case 7: {
        const std::size_t eol = text.find('\n', at);
        if (eol != std::string::npos) text.insert(eol, Below(2) == 0 ? "\r" : "\r\r");
        break;
      }
      case 8:
        text.insert(at, std::string(10000, "a0 =[{\"-."[Below(9)]));
        break;
      case 9:
        // Up to 20000 brackets opened and not closed, to strain a parser's nesting.
        text.insert(at, std::string(1 + Below(20000), "[{"[Below(2)]));
        break;
      default:
        text.insert(at, "\n" + std::string(10000, 'x') + "\n");
        break;
    }
  }

  // Puts a token where a number starts at or after at.
  void ReplaceNumber(std::string& text, std::size_t at) {
    // The position may fall inside a number, and then only its tail goes: "12.5" entered at index
    // 1 keeps the "1" and has "2.5" replaced.
    const std::size_t begin = text.find_first_of("-0123456789", at);
    if (begin == std::string::npos) return;
    const std::size_t end = text.find_first_not_of("-+.0123456789eE", begin);
    text.replace(begin, (end == std::string::npos ? text.size() : end) - begin, Token());
  }

  std::mt19937_64 rng_;
};

// Values to put anywhere in a scene's JSON tree.
inline Json AbsurdValue(Mutator& m) {
  switch (m.Below(14)) {
    case 0:
      return 1e39;
    case 1:
      return -0.0;
    case 2:
      return 2147483648LL;
    case 3:
      return -2147483649LL;
    case 4:
      return 1'000'000'000;
    case 5:
      return 10'000'000;
    case 6:
      return -1;
    case 7:
      return Json::array({1e38, -1e38, 3.4e38});
    case 8:
      return std::string(10000, 'z');
    case 9:
      return nullptr;
    case 10:
      return Json::object();
    case 11:
      return Json(std::vector<double>(20'000, 1.0));
    case 12:
      return Json::parse(std::string(5000, '[') + std::string(5000, ']'));
    default:
      return 18446744073709551615ULL;
  }
}

inline void CollectPointers(const Json& value, const Json::json_pointer& at,
                            std::vector<Json::json_pointer>& out) {
  // A parent is added before its children, so the first pointer is the root.
  out.push_back(at);
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) CollectPointers(child, at / key, out);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) CollectPointers(value[i], at / i, out);
  }
}

// A scene with one field replaced, removed, or an array grown by thousands of copies.
inline std::string MutateSceneTree(const Json& scene, Mutator& m) {
  Json copy = scene;
  std::vector<Json::json_pointer> pointers;
  CollectPointers(copy, Json::json_pointer(), pointers);
  // Skips the root, which has no parent to edit; the scene must therefore hold at least one member
  // or element.
  const Json::json_pointer at = pointers[1 + m.Below(pointers.size() - 1)];
  Json& parent = copy[at.parent_pointer()];
  // The cases fall through when the parent's type does not fit. An object's member is removed one
  // time in four, else replaced; an array's element is copied or replaced equally often.
  switch (m.Below(4)) {
    case 0:
      if (parent.is_object()) {
        parent.erase(at.back());
        break;
      }
      [[fallthrough]];
    case 1:
      if (parent.is_array()) {
        // A copy, since push_back may reallocate the array that holds the element.
        const Json item = copy[at];
        for (int i = 0; i < 2000; ++i) parent.push_back(item);
        break;
      }
      [[fallthrough]];
    default:
      copy[at] = AbsurdValue(m);
      break;
  }
  return copy.dump();
}

}  // namespace wpl::testing
