#include "cli/child_command_line.h"

#include "cli/option_table.h"
#include "cli/overloaded.h"

namespace sandbox {
namespace {

// Appends what asks for the field's value in options, unless it is the default's. True when what
// it wrote could take more values: the parser then takes a "--" after it as their end.
bool Write(const OptionEntry& entry, const Options& options, std::vector<std::string>& args) {
  static const Options kDefaults;
  const std::string name = LongName(entry);
  const auto with_value = [&](const std::string& value) { args.push_back(name + "=" + value); };
  bool open = false;
  std::visit(Overloaded{
                 [&](std::string Options::*field) {
                   const std::string& value = options.*field;
                   if (!value.empty() && value != kDefaults.*field) with_value(value);
                 },
                 [&](bool Options::*field) {
                   if (options.*field) args.push_back(name);
                 },
                 [&](int Options::*field) {
                   if (options.*field != kDefaults.*field) with_value(std::to_string(options.*field));
                 },
                 [&](std::optional<int> Options::*field) {
                   if (options.*field) with_value(std::to_string(*(options.*field)));
                 },
                 [&](std::optional<std::uint32_t> Options::*field) {
                   if (options.*field) with_value(std::to_string(*(options.*field)));
                 },
                 [&](std::optional<std::string> Options::*field) {
                   if (!(options.*field)) return;
                   if ((options.*field)->empty()) {
                     args.push_back(name);
                     open = true;
                   } else {
                     with_value(*(options.*field));
                   }
                 },
                 [&](std::vector<std::string> Options::*field) {
                   for (const std::string& value : options.*field) with_value(value);
                 },
                 [&](ClearsText clears) {
                   if ((options.*clears.field).empty() && !(kDefaults.*clears.field).empty())
                     args.push_back(name);
                 },
                 [&](FormatAndPath table) {
                   if ((options.*table.path).empty()) return;
                   args.insert(args.end(), {name, options.*table.format, options.*table.path});
                   open = true;
                 },
             },
             entry.field);
  return open;
}

}  // namespace

std::vector<std::string> ChildCommandLine(const Options& options) {
  std::vector<std::string> args;
  std::vector<std::string> positionals;
  bool open = false;  // the last option written could take more values
  for (const OptionEntry& entry : OptionTable()) {
    if (entry.child != ToChild::kPassedOn) continue;
    if (!IsPositional(entry)) {
      const std::size_t written = args.size();
      const bool wrote_open = Write(entry, options, args);
      if (args.size() != written) open = wrote_open;
    } else if (const auto* field = std::get_if<std::string Options::*>(&entry.field);
               field != nullptr && !(options.**field).empty()) {
      positionals.push_back(options.**field);
    }
  }
  if (!positionals.empty()) {
    if (open) args.push_back("--");  // ends the values of the option before
    args.push_back("--");            // what follows is a path even when it begins with a dash
    args.insert(args.end(), positionals.begin(), positionals.end());
  }
  return args;
}

}  // namespace sandbox
