#pragma once
// Every option of the command line, declared once: names, help, group, the field it sets (the
// options' own or their run's), the check of its value, and whether a sweep's child runs are
// given it. The parser, the list of known names and a child run's argument vector are all made
// from this table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "cli/options.h"

namespace sandbox {

// A field an option sets: one of the options' own, or one of the requests of the run or the sweep
// they hold.
// Made from either member without a cast, so the table names the field alone.
template <typename T>
struct OptionSlot {
  OptionSlot(T Options::*own) : own_(own) {}
  OptionSlot(T RunRequest::*run) : run_(run) {}
  OptionSlot(T SweepRequest::*sweep) : sweep_(sweep) {}

  T& In(Options& options) const {
    return own_ != nullptr ? options.*own_ : run_ != nullptr ? options.run.*run_ : options.sweep.*sweep_;
  }
  const T& In(const Options& options) const {
    return own_ != nullptr ? options.*own_ : run_ != nullptr ? options.run.*run_ : options.sweep.*sweep_;
  }

 private:
  T Options::*own_ = nullptr;
  T RunRequest::*run_ = nullptr;
  T SweepRequest::*sweep_ = nullptr;
};

// A flag that empties a text field (--no-png: no picture).
struct ClearsText {
  OptionSlot<std::string> field;
};

// Two values, a format and a file (--table csv FILE).
struct FormatAndPath {
  OptionSlot<std::string> format;
  OptionSlot<std::string> path;
};

// The field an option sets; an optional text takes its value or none (--describe [KEY]).
using OptionField =
    std::variant<OptionSlot<std::string>, OptionSlot<bool>, OptionSlot<int>, OptionSlot<std::optional<int>>,
                 OptionSlot<std::optional<std::uint32_t>>, OptionSlot<std::optional<std::string>>,
                 OptionSlot<std::vector<std::string>>, ClearsText, FormatAndPath>;

enum class ValueCheck {
  kNone,
  kExistingFile,
  kRange,        // from low to high
  kNonNegative,  // a number of zero or more
  kTableFormat,  // "csv" or "json"
  kShard,        // "K/N" and a file
  kManyFiles,    // one or more existing files, up to the next option
};

enum class ToChild {
  kPassedOn,   // written into a sweep's child argument vector
  kSweepOnly,  // read by the sweep itself (or a worker of it), never by a run
};

struct OptionEntry {
  const char* names;  // as the parser spells them: "-m,--module"; a name without dashes is positional
  const char* help;
  OptionField field;
  ValueCheck check = ValueCheck::kNone;
  int low = 0;
  int high = 0;
  const char* group = "Options";  // its heading in --help, by what it does; "": not shown by --help
  const char* needs = nullptr;    // an option this one is given only with
  ToChild child = ToChild::kPassedOn;
};

std::span<const OptionEntry> OptionTable();

// The name an option is called by in messages and argument vectors: "--module"; a positional's own.
std::string LongName(const OptionEntry& entry);
bool IsPositional(const OptionEntry& entry);
// Every spelling of every option with its dashes ("-m", "--module").
std::vector<std::string> OptionSpellings();

}  // namespace sandbox
