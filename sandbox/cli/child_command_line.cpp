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
                 [&](const OptionSlot<std::string>& field) {
                   const std::string& value = field.In(options);
                   if (!value.empty() && value != field.In(kDefaults)) with_value(value);
                 },
                 [&](const OptionSlot<bool>& field) {
                   if (field.In(options)) args.push_back(name);
                 },
                 [&](const OptionSlot<int>& field) {
                   if (field.In(options) != field.In(kDefaults))
                     with_value(std::to_string(field.In(options)));
                 },
                 [&](const OptionSlot<std::optional<int>>& field) {
                   if (field.In(options)) with_value(std::to_string(*field.In(options)));
                 },
                 [&](const OptionSlot<std::optional<std::uint32_t>>& field) {
                   if (field.In(options)) with_value(std::to_string(*field.In(options)));
                 },
                 [&](const OptionSlot<std::optional<std::string>>& field) {
                   const std::optional<std::string>& value = field.In(options);
                   if (!value) return;
                   if (value->empty()) {
                     args.push_back(name);
                     open = true;
                   } else {
                     with_value(*value);
                   }
                 },
                 [&](const OptionSlot<std::vector<std::string>>& field) {
                   for (const std::string& value : field.In(options)) with_value(value);
                 },
                 [&](ClearsText clears) {
                   if (clears.field.In(options).empty() && !clears.field.In(kDefaults).empty())
                     args.push_back(name);
                 },
                 [&](FormatAndPath table) {
                   if (table.path.In(options).empty()) return;
                   args.insert(args.end(), {name, table.format.In(options), table.path.In(options)});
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
    } else if (const auto* field = std::get_if<OptionSlot<std::string>>(&entry.field);
               field != nullptr && !field->In(options).empty()) {
      positionals.push_back(field->In(options));
    }
  }
  if (!positionals.empty()) {
    if (open) args.push_back("--");  // ends the values of the option before
    args.push_back("--");            // what follows is a path even when it begins with a dash
    args.insert(args.end(), positionals.begin(), positionals.end());
  }
  return args;
}

std::vector<std::string> ChildCommandLine(const RunRequest& run) {
  Options options;
  options.run = run;
  // A run's figures line in place of its summary, as a sweep's run is repeated by hand; the module
  // commands run no frames and have none.
  options.figures = !run.print_params && run.save_module_path.empty() && !run.describe;
  return ChildCommandLine(options);
}

}  // namespace sandbox
