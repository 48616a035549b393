// Values are parsed into a pending list first and applied only when the whole file is good;
// ParamChanged follows each value that really changed, as the engine does after its writes.

#include "formats/module_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "../../_INCLUDE/param_text_form.h"
#include "../../_INCLUDE/zorObjClass.h"
#include "formats/file_bytes.h"
#include "formats/module_lines.h"
#include "formats/nearest_key.h"
#include "formats/warnings.h"

namespace sandbox {
namespace {

// Counts the closing NUL, so a module name may have one character fewer.
constexpr std::size_t kModuleNameSize = sizeof(vexModuleClass::module);

struct Pending {
  vexParam* param = nullptr;  // null: the module line
  std::string bytes;          // the new value's bytes, exactly as they go into the field
};

std::vector<std::string> Words(const std::string& value) {
  std::vector<std::string> words;
  std::istringstream in(value);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Whole-word integer; "bad number" or "value out of range" in error otherwise.
bool ParseInt(const std::string& word, long long low, long long high, long long& out, std::string& error) {
  // strtoll reports overflow through errno and does not clear it on success, so an old ERANGE
  // would otherwise be taken for this word's.
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(word.c_str(), &end, 10);
  // Anything left after the digits, as in "12abc", spoils the whole word. An empty word leaves end
  // on its NUL and needs its own test.
  if (word.empty() || *end != '\0') {
    error = "bad number '" + word + "'";
    return false;
  }
  // low and high are both allowed. A number too big for long long comes back clamped, which errno
  // catches even if the limits would not.
  if (errno == ERANGE || n < low || n > high) {
    error = "value out of range '" + word + "' (" + std::to_string(low) + " to " + std::to_string(high) + ")";
    return false;
  }
  out = n;
  return true;
}

// True when the number's digits before its exponent are not all zero: such a number that reads
// as 0 was too small for a float, not meant as 0.
bool HasNonZeroDigits(const std::string& word) {
  const std::size_t sign = word.find_first_not_of("+-");
  if (sign == std::string::npos) return false;
  // In hex e is a digit, so the exponent there begins with p.
  const bool hex = word.compare(sign, 2, "0x") == 0 || word.compare(sign, 2, "0X") == 0;
  const std::size_t from = hex ? sign + 2 : sign;
  const std::size_t exponent = word.find_first_of(hex ? "pP" : "eE", from);
  // For "1e-60" the first non-zero digit is at 0 and the exponent at 1, so true; for "0e5" they
  // are at 2 and 1, so false. Without an exponent the right side is npos, and "0.0" gives npos <
  // npos, false.
  return word.find_first_of(hex ? "123456789abcdefABCDEF" : "123456789", from) < exponent;
}

bool ParseFloat(const std::string& word, float& out, std::string& error) {
  errno = 0;
  char* end = nullptr;
  const float f = std::strtof(word.c_str(), &end);
  // strtof accepts "nan", which is refused here as no number.
  if (word.empty() || *end != '\0' || std::isnan(f)) {
    error = "bad number '" + word + "'";
    return false;
  }
  if (std::isinf(f)) {  // overflow, or an explicit "inf"
    error = "value out of range '" + word + "'";
    return false;
  }
  out = f;
  return true;
}

template <typename T>
void Append(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

bool ExpectCount(const std::vector<std::string>& words, std::size_t count, std::string& error) {
  if (words.size() == count) return true;
  error = "expected " + std::to_string(count) + (count == 1 ? " value" : " values") + ", found " +
          std::to_string(words.size());
  return false;
}

// The bytes the value text stands for in a field of the parameter's kind; tiny holds a number
// that was too small for a float and reads as 0, or stays empty.
bool Encode(const vexParam& param, const std::string& value, std::string& bytes, std::string& error,
            std::string& tiny) {
  const ParamTextForm form = TextFormOf(param.type);
  if (form.word == ParamWord::None) return false;  // no text form: the caller warns
  if (form.word == ParamWord::Text) {
    // capacity includes the NUL: with 64, a text of 63 characters fits and one of 64 is refused.
    if (value.size() + 1 > param.capacity) {
      error = "string too long (" + std::to_string(value.size()) + " characters, at most " +
              std::to_string(param.capacity - 1) + ")";
      return false;
    }
    bytes = value;
    bytes.push_back('\0');
    return true;
  }
  const std::vector<std::string> words = Words(value);
  if (!ExpectCount(words, static_cast<std::size_t>(form.count), error)) return false;
  std::uint32_t argb = 0;
  for (const std::string& word : words) {
    if (form.word == ParamWord::Float) {
      float f = 0;
      if (!ParseFloat(word, f, error)) return false;
      // Only the first such number is kept, enough for one warning per line.
      if (f == 0.0f && tiny.empty() && HasNonZeroDigits(word)) tiny = word;
      Append(bytes, f);
      continue;
    }
    long long n = 0;
    if (!ParseInt(word, form.low, form.high, n, error)) return false;
    if (form.word == ParamWord::Byte) {
      // Each byte pushes the earlier ones up: "255 0 128 64" becomes 0xFF008040, alpha on top.
      argb = (argb << 8) | static_cast<std::uint32_t>(n);
    } else {
      Append(bytes, static_cast<std::int32_t>(n));
    }
  }
  // The bytes share one 32-bit value, so it is appended once, after the loop.
  if (form.word == ParamWord::Byte) Append(bytes, argb);
  return true;
}

// The number a one-number value's bytes hold, for the range check; none for other kinds.
std::optional<double> NumberOf(const vexParam& param, const std::string& bytes) {
  if (param.type == PARAM_INT && bytes.size() == sizeof(std::int32_t)) {
    std::int32_t n = 0;
    std::memcpy(&n, bytes.data(), sizeof n);
    return n;
  }
  if (param.type == PARAM_FLOAT && bytes.size() == sizeof(float)) {
    float f = 0;
    std::memcpy(&f, bytes.data(), sizeof f);
    return f;
  }
  return std::nullopt;
}

// Every key a module file may name, for the hint on an unknown one.
std::vector<std::string> KnownKeys(vexObjClass& cls) {
  // module is no parameter of the class, so it is added by hand.
  std::vector<std::string> keys{"module"};
  for (int i = 0; i < cls.num_params; ++i) {
    if (const vexParam* param = cls.GetParam(i); param != nullptr) keys.emplace_back(param->name);
  }
  return keys;
}

}  // namespace

bool LooksLikeModuleText(const std::string& text) {
  for (const ModuleLine& line : ReadModuleLines(text)) {
    if (line.Blank() || line.Comment()) continue;
    const auto word = [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; };
    return line.has_value && !line.key.empty() && std::all_of(line.key.begin(), line.key.end(), word);
  }
  return false;
}

namespace {

// One line that is neither blank nor a comment: its value kept in pending, or its error or
// warning in result.
void ReadLine(vexObjClass& cls, const ModuleLine& line, const std::string& label, ModuleReadResult& result,
              std::vector<Pending>& pending) {
  const std::string where = label + ":" + std::to_string(line.number) + ": ";
  // The parsers and the fields stop at a NUL: "damage = 5<NUL>junk" would read as 5.
  if (line.text.find('\0') != std::string::npos) {
    result.errors.push_back(where + "malformed line, contains a NUL byte");
    return;
  }
  const std::string& key = line.key;
  if (!line.has_value || key.empty() || key.find_first_of(kModuleBlanks) != std::string::npos) {
    result.errors.push_back(where + "malformed line, expected 'key = value'");
    return;
  }
  const std::string& value = line.value;

  if (CompareKeys(key.c_str(), "module") == 0) {
    if (value.size() + 1 > kModuleNameSize) {
      result.errors.push_back(where + "string too long (" + std::to_string(value.size()) +
                              " characters, at most " + std::to_string(kModuleNameSize - 1) + ") for module");
      return;
    }
    pending.push_back({nullptr, value});
    return;
  }
  vexParam* param = cls.GetParam(key.c_str());
  if (param == nullptr) {
    result.warnings.push_back(where + "warning: unknown key '" + key + "' ignored" +
                              DidYouMean(NearestKey(key, KnownKeys(cls))));
    return;
  }
  if (!HasTextForm(param->type) || param->data == nullptr) {
    result.warnings.push_back(where + "warning: '" + key + "' cannot be set from a module file");
    return;
  }
  Pending item{param, {}};
  std::string error;
  std::string tiny;
  if (!Encode(*param, value, item.bytes, error, tiny)) {
    result.errors.push_back(where + error + " for " + param->name);
    return;
  }
  if (!tiny.empty()) {
    result.warnings.push_back(where + "warning: '" + tiny + "' is too small for a float and reads as 0 for " +
                              param->name);
  }
  if (const std::optional<double> number = NumberOf(*param, item.bytes)) {
    if (std::optional<std::string> warning =
            RangeWarning(label + ":" + std::to_string(line.number), param->name, *number))
      result.warnings.push_back(std::move(*warning));
  }
  pending.push_back(std::move(item));
}

// The values read, set on the class: only those that change it count and are told to it.
void SetPending(vexObjClass& cls, const std::vector<Pending>& pending, ModuleReadResult& result) {
  for (const Pending& item : pending) {
    if (item.param == nullptr) {
      if (item.bytes != cls.GetModule()) cls.SetModule(item.bytes.c_str());
      continue;
    }
    if (std::memcmp(item.param->data, item.bytes.data(), item.bytes.size()) == 0) continue;
    std::memcpy(item.param->data, item.bytes.data(), item.bytes.size());
    ++result.changed;
    cls.ParamChanged(item.param);
  }
}

}  // namespace

ModuleReadResult ReadModuleText(vexObjClass& cls, const std::string& text, const std::string& label) {
  ModuleReadResult result;
  std::vector<Pending> pending;
  for (const ModuleLine& line : ReadModuleLines(text)) {
    if (line.Blank() || line.Comment()) continue;
    ReadLine(cls, line, label, result, pending);
  }
  if (!result.Ok()) return result;
  SetPending(cls, pending, result);
  return result;
}

ModuleReadResult ReadModuleFile(vexObjClass& cls, const std::string& path) {
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case ReadStatus::Read:
      // The path serves as the label, so messages about a line start with the file it is in.
      return ReadModuleText(cls, text, path);
    case ReadStatus::CannotOpen: {
      ModuleReadResult result;
      result.errors.push_back(path + ": cannot open the module file");
      return result;
    }
    case ReadStatus::CannotRead:
      break;
  }
  ModuleReadResult result;
  result.errors.push_back(path + ": cannot read the module file");
  return result;
}

}  // namespace sandbox
