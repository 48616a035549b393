/*
 * Builds a CLI11 parser from the option table, runs the arguments through it and fills an Options,
 * or ends with an exit code. Two scans of the raw arguments, for unknown options and for slips in
 * settings, come before the parser, so their messages win over CLI11's. Values that cannot be
 * bound straight to a field wait in Holders until the Finish steps move them over after a
 * successful parse. Rules on which options go together are checked after that, from the counts the
 * parser kept.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <functional>
#include <memory>
#include <variant>

#include "cli/messages.h"
#include "cli/option_table.h"
#include "cli/overloaded.h"
#include "cli/refusals.h"
#include "cli/unknown_option.h"
#include "cli/version.h"
#include "formats/nearest_key.h"
#include "studies/exit_codes.h"
#include "studies/shard.h"

namespace sandbox {
namespace {

constexpr const char* kDescription =
    "laser-sandbox: loads the laser plug-in the way the engine does, fires it into a scene and shows what "
    "happened.\nWith no arguments it runs the built-in scene and module and writes sandbox.png.";

// What is done once the parser has read everything: a value it holds aside is put into its field,
// or refused with a message.
using Finish = std::function<bool(std::ostream& err)>;

// The parser's holders of values that reach their field only after parsing; they stay put while
// the parser refers to them.
struct Holders {
  // Each value has its own allocation because growing the vector moves its elements: with plain
  // strings here, the references held by the parser and the Finish steps would dangle at the next
  // option registered.
  std::vector<std::unique_ptr<std::string>> texts;
  std::vector<std::unique_ptr<std::vector<std::string>>> lists;
};

// Binds one table entry to the parser by the type of its field. The generic handler takes the
// slots without one of their own, the numeric ones; for the other types the exact, non-template
// handler wins the overload.
CLI::Option* Register(CLI::App& app, const OptionEntry& entry, Options& options, Holders& holders,
                      std::vector<Finish>& finish) {
  static const Options kDefaults;
  return std::visit(
      Overloaded{
          [&](const OptionSlot<std::string>& field) {
            CLI::Option* option = app.add_option(entry.names, field.In(options), entry.help);
            // The default shown in the help is the field's value at this moment, so options must
            // still hold the defaults when the parser is built.
            if (!field.In(kDefaults).empty()) option->capture_default_str();
            return option;
          },
          [&](const OptionSlot<bool>& field) {
            return app.add_flag(entry.names, field.In(options), entry.help);
          },
          [&](const auto& field) { return app.add_option(entry.names, field.In(options), entry.help); },
          [&](const OptionSlot<std::optional<std::string>>& field) {
            std::string& key = *holders.texts.emplace_back(std::make_unique<std::string>());
            // The value may be left out, which gives three outcomes: option absent, the field
            // stays unset; "--name" alone, an empty string; "--name=x", "x". The key is empty in
            // the first two, so the step below tells them apart by the count.
            CLI::Option* option = app.add_option(entry.names, key, entry.help)->expected(0, 1);
            finish.push_back([option, &key, &options, field](std::ostream&) {
              if (option->count() > 0) field.In(options) = key;
              return true;
            });
            return option;
          },
          [&](const OptionSlot<std::vector<std::string>>& field) {
            CLI::Option* option = app.add_option(entry.names, field.In(options), entry.help);
            // Many files may follow one use of the option. Other lists take one value a use and
            // grow by repetition, so in "--name a b" the b is left for a positional.
            if (entry.check == ValueCheck::kManyFiles)
              return option->expected(1, CLI::detail::expected_max_vector_size);
            return option->allow_extra_args(false);
          },
          [&](ClearsText clears) {
            return app.add_flag_callback(
                entry.names, [&options, clears] { clears.field.In(options).clear(); }, entry.help);
          },
          [&](FormatAndPath table) {
            std::vector<std::string>& values =
                *holders.lists.emplace_back(std::make_unique<std::vector<std::string>>());
            CLI::Option* option =
                app.add_option(entry.names, values, entry.help)->expected(2)->allow_extra_args(false);
            const std::string name = LongName(entry);
            const ValueCheck check = entry.check;
            finish.push_back([&values, &options, table, name, check](std::ostream& err) {
              // Empty means the option was not given. Otherwise the parser has insisted on two
              // values, so both indexes below exist.
              if (values.empty()) return true;
              if (check == ValueCheck::kTableFormat && values[0] != "csv" && values[0] != "json") {
                WriteMessage(err, name + ": expected csv or json, found '" + values[0] + "'");
                return false;
              }
              ShardOf shard;
              std::string error;
              // Parsed only to refuse a bad shard early; the field receives the text as typed.
              if (check == ValueCheck::kShard && !ParseShard(values[0], shard, error)) {
                WriteMessage(err, error);
                return false;
              }
              table.format.In(options) = values[0];
              table.path.In(options) = values[1];
              return true;
            });
            return option;
          },
      },
      entry.field);
}

// By the UTF-8 name, as every file of the program is named.
bool PathExists(const std::string& path) {
  std::error_code error;
  // With the error code passed, a failed lookup answers false instead of throwing.
  return std::filesystem::exists(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

// CLI11's ExistingFile in its words, but asking by the UTF-8 name: on Windows its narrow call
// would read the name in the ANSI code page and miss a file named outside it.
const CLI::Validator kExistingFile(
    [](std::string& path) -> std::string {
      std::error_code error;
      // One status answers both questions below; an empty string returned tells CLI11 that the
      // value passes.
      const std::filesystem::file_status status =
          std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
      if (!std::filesystem::exists(status)) return "File does not exist: " + path;
      if (std::filesystem::is_directory(status)) return "File is actually a directory: " + path;
      return {};
    },
    "FILE");

// CLI11 applies the check to each value while parsing, so a bad one surfaces as a ParseError. Both
// ends of a range are accepted, and zero passes as non-negative.
void AddCheck(CLI::Option& option, const OptionEntry& entry) {
  switch (entry.check) {
    case ValueCheck::kExistingFile:
    case ValueCheck::kManyFiles:
      option.check(kExistingFile);
      break;
    case ValueCheck::kRange:
      option.check(CLI::Range(entry.low, entry.high));
      break;
    case ValueCheck::kNonNegative:
      option.check(CLI::NonNegativeNumber);
      break;
    case ValueCheck::kNone:
    case ValueCheck::kTableFormat:  // after parsing, by the option's own message
    case ValueCheck::kShard:
      break;
  }
}

}  // namespace

std::optional<int> ParseCommandLine(const std::vector<std::string>& args, Options& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App app{kDescription, "laser-sandbox"};
  app.allow_windows_style_options(false);  // on Windows too, "/x" is a path, not an option
  Holders holders;
  std::vector<Finish> finish;
  std::vector<std::pair<const OptionEntry*, CLI::Option*>> registered;
  for (const OptionEntry& entry : OptionTable()) {
    CLI::Option* option = Register(app, entry, options, holders, finish);
    AddCheck(*option, entry);
    option->group(entry.group);
    registered.emplace_back(&entry, option);
  }
  // A second pass, since get_option throws for a name not registered yet and an entry may need one
  // further down the table.
  for (const auto& [entry, option] : registered) {
    if (entry->needs != nullptr) option->needs(app.get_option(entry->needs));
  }

  std::vector<std::string> known = OptionSpellings();
  // The parser adds its help option itself, outside the table; without these names the scan would
  // call it unknown.
  for (const std::string& name : app.get_help_ptr()->get_lnames()) known.push_back("--" + name);
  for (const std::string& name : app.get_help_ptr()->get_snames()) known.push_back("-" + name);
  const std::string unknown = FirstUnknownOption(args, known);
  if (!unknown.empty()) {
    WriteMessage(err, "unknown option " + unknown + DidYouMean(NearestKey(unknown, known)) +
                          "\nRun with --help for more information.");
    return kExitUsage;
  }
  if (const std::string slip = SettingSlip(args, PathExists); !slip.empty()) {
    WriteMessage(err, slip);
    return kExitUsage;
  }
  std::vector<const char*> argv = {"laser-sandbox"};
  // The pointers borrow from args, which outlives the parse.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  // CLI11 throws for a help request too, with code 0, so --help also leaves through the catch; its
  // various nonzero codes all become kExitUsage.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // CLI11 prints the message (or the help); any option it refuses is bad input.
    return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;
  }
  // Earlier steps may have filled their fields when a later one refuses, so options are not to be
  // used after an exit code.
  for (const Finish& step : finish) {
    if (!step(err)) return kExitUsage;
  }
  // Long names in table order, whatever spelling or order was typed.
  std::vector<std::string> given;
  for (const auto& [entry, option] : registered) {
    if (option->count() > 0) given.push_back(LongName(*entry));
  }
  if (const std::string refusal = FirstRefusal(given); !refusal.empty()) {
    WriteMessage(err, refusal);
    return kExitUsage;
  }
  // Reached only once everything else is accepted: --version beside a refused option ends in the
  // refusal.
  if (options.version) {
    out << VersionLine() << "\n";
    return kExitOk;
  }
  return std::nullopt;
}

}  // namespace sandbox
