// Console: printed text goes to the sink (stdout without one); variables are made once
// per name and never freed, so their addresses stay valid for the life of the library.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host_api.h"
#include "internal.h"

namespace host {
namespace {

// The default text is kept beside the variable so ResetConsole can restore it.
struct VarRecord {
  vexVariable var;
  std::string default_text;
};

ConsoleSink& Sink() {
  static ConsoleSink* sink = new ConsoleSink;
  return *sink;
}

// Never destroyed: variables must outlive every static destructor that might read one.
std::vector<std::unique_ptr<VarRecord>>& Vars() {
  // Holds pointers, not records, so a growing vector moves only the pointers and addresses already
  // handed out stay good.
  static auto* vars = new std::vector<std::unique_ptr<VarRecord>>;
  return *vars;
}

// Copies at most size - 1 characters and always terminates.
void CopyBounded(char* out, std::size_t size, const char* text) {
  // Text goes through "%s", so percent signs in it are copied, not read as a format.
  std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// NaN, the one value unequal to itself, gives 0. The limits are tested before the cast because
// converting an out-of-range double is undefined; 3e9 gives INT32_MAX.
std::int32_t ClampToInt(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Sets the text and the two numbers read from it.
void AssignText(vexVariable& var, const char* text) {
  CopyBounded(var.text, sizeof(var.text), text);
  // Parsed from the stored copy, so the numbers agree with the text even when it was cut short.
  var.float_value = std::strtof(var.text, nullptr);
  if (var.type == PARAM_FLOAT) {
    var.int_value = ClampToInt(var.float_value);
  } else {
    // Other types read a whole decimal number and stop at the first other character: "1e3" gives 1
    // here, but 1000 for PARAM_FLOAT.
    const long long value = std::strtoll(var.text, nullptr, 10);
    var.int_value = ClampToInt(static_cast<double>(value));
  }
}

VarRecord* Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (auto& record : Vars()) {
    if (internal::SameName(record->var.name, name)) return record.get();
  }
  return nullptr;
}

}  // namespace

void SetConsoleSink(ConsoleSink sink) {
  Sink() = std::move(sink);
}

vexVariable* FindVar(const char* name) {
  VarRecord* record = Find(name);
  return record != nullptr ? &record->var : nullptr;
}

void SetVarInt(const char* name, std::int32_t value) {
  VarRecord* record = Find(name);
  if (record == nullptr) return;
  char text[32];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
  AssignText(record->var, text);
  // Set again from the argument because a float variable's integer passes through float, which
  // would turn 16777217 into 16777216.
  record->var.int_value = value;
  // Runs last, so the callback sees the text and both numbers already updated.
  if (record->var.on_change != nullptr) record->var.on_change(record->var.name, record->var.text);
}

namespace internal {
bool SameName(const char* a, const char* b) {
  const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (fold(*a) != fold(*b)) return false;
  }
  // True only when both names ended together, so a name never matches its own prefix.
  return *a == *b;
}

// Variables go back to their defaults in place, without running their change callbacks.
void ResetConsole() {
  Sink() = nullptr;
  for (auto& record : Vars()) AssignText(record->var, record->default_text.c_str());
}
}  // namespace internal

}  // namespace host

extern "C" {

std::int32_t vexConsole_Print(const char* format, ...) {
  if (format == nullptr) return 0;
  char small[512];
  std::va_list args;
  va_start(args, format);
  // Returns the full length even when the text was cut, which gives the size for the second pass:
  // 511 characters fit, 512 do not.
  const int needed = std::vsnprintf(small, sizeof(small), format, args);
  va_end(args);
  if (needed < 0) return 0;

  std::string text;
  if (static_cast<std::size_t>(needed) < sizeof(small)) {
    text.assign(small, static_cast<std::size_t>(needed));
  } else {
    text.resize(static_cast<std::size_t>(needed) + 1);
    // The first pass used up the argument list, so it has to be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<std::size_t>(needed));
  }

  const host::ConsoleSink& sink = host::Sink();
  if (sink) {
    sink(text);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  return needed;
}

vexVariable* vexConsole_GetVar(const char* name, PARAM_TYPE kind, const char* default_text,
                               vexVarCallback on_change) {
  if (name == nullptr || *name == '\0') return nullptr;
  // The first registration wins: a later call with the same name, in either case, gets the
  // existing variable, and its type, default and callback are ignored.
  if (vexVariable* existing = host::FindVar(name)) return existing;

  auto record = std::make_unique<host::VarRecord>();
  record->var = {};
  record->var.type = kind;
  record->var.on_change = on_change;
  host::CopyBounded(record->var.name, sizeof(record->var.name), name);
  record->default_text = default_text != nullptr ? default_text : "";
  host::AssignText(record->var, record->default_text.c_str());
  host::Vars().push_back(std::move(record));
  return &host::Vars().back()->var;
}

}  // extern "C"
