/*
 * Runs, compares and waits in a loop: each finished run is set against the finished run before it,
 * and the files it read are the ones watched in the next round. The inputs' texts are kept beside
 * the last result, so that a comparison can open with what was edited before it says what moved.
 * Moved carries the output of one comparison and counts its lines, which decides the closing
 * remark.
 */
#include "studies/watch_loop.h"

#include "os/watch.h"
#include "run/figure_table.h"
#include "run/teller.h"

namespace sandbox {
namespace {

constexpr std::size_t kKeyWidth = 22;  // WriteLabel's column

struct Moved {
  std::ostream& out;
  bool any = false;
  std::size_t lines = 0;

  template <typename T>
  void Figure(const std::string& label, const T& before, const T& now) {
    if (before == now) return;
    Line(label) << before << " -> " << now << "\n";
  }
  // The heading waits for the first line, so a comparison without changes prints none. The caller
  // writes the values and the line's end to the returned stream.
  std::ostream& Line(const std::string& label) {
    if (!any) out << "changed since the last run\n";
    any = true;
    ++lines;
    WriteLabel(out, label);
    if (label.size() >= kKeyWidth) out << " ";  // a long key keeps a space before its values
    return out;
  }
};

}  // namespace

void WriteChanges(std::ostream& out, const RunTally& before, const RunTally& now,
                  const std::vector<InputChange>& inputs) {
  Moved moved{out};
  for (const InputChange& change : inputs)
    moved.Line(change.key) << change.before << " -> " << change.now << "  (" << change.file << ")\n";
  // The lines so far are edits of inputs only. With 2 edits and 1 moved figure the count ends at
  // 3, not 2, and the closing remark is left out.
  const std::size_t edits = moved.lines;
  for (const RunFigure& figure : RunFigureTable())
    moved.Figure(figure.label, figure.read(before.stats), figure.read(now.stats));
  for (std::size_t t = 0; t < now.targets.size(); ++t) {
    const std::string name = TargetLabel(now.targets[t]);
    // Targets are paired by index and must agree in label too; the index is tested first because
    // before may have fewer targets.
    if (t >= before.targets.size() || TargetLabel(before.targets[t]) != name) {
      moved.Line(name) << "new target\n";
      continue;
    }
    for (const TargetFigure& figure : TargetFigureTable()) {
      moved.Figure(TargetFigureLabel(figure, now.targets[t]), figure.read(before.targets[t]),
                   figure.read(now.targets[t]));
    }
    moved.Figure(name, TargetFate(before, t), TargetFate(now, t));
  }
  if (!moved.any) out << "nothing changed since the last run\n";
  if (edits > 0 && moved.lines == edits) out << "  no figure moved\n";
}

Outcome Watch(std::vector<std::string> files, const std::function<RunResult()>& run_once, std::ostream& out,
              Diagnostics& diagnostics) {
  Teller teller(diagnostics);
  RunResult last;
  InputTexts last_texts;
  bool have_last = false;
  Outcome outcome;
  for (;;) {
    // Watching starts before the run: a save while it runs is a change too.
    std::vector<const char*> paths;
    for (const std::string& file : files) paths.push_back(file.c_str());
    const long long watch = Platform_WatchFiles(paths.data(), static_cast<int>(paths.size()));

    // The inputs' texts as the run reads them: those known before it, then any it named (the
    // scene's module file).
    InputTexts texts = WithInputs({}, files);
    RunResult now = run_once();
    outcome = now.outcome;
    // A run that did not finish leaves last, last_texts and files alone, so the next finished run
    // is compared with the last finished one.
    if (outcome.Done()) {
      texts = WithInputs(std::move(texts), now.inputs);
      if (have_last) WriteChanges(out, last.tally, now.tally, InputChanges(last_texts, texts));
      last = std::move(now);
      last_texts = std::move(texts);
      have_last = true;
      // Taken from last, since now has been moved from.
      files = last.inputs;
    }
    if (watch == 0) {
      if (files.empty())
        return teller.End(OutcomeKind::BadInput,
                          "--watch: the scene and the module are built in: there is nothing to watch");
      return teller.End(OutcomeKind::Failed, "--watch: the files cannot be watched");
    }
    out << "watching";
    for (const std::string& file : files) out << " " << file;
    out << " (Ctrl-C ends)" << std::endl;
    Platform_CatchInterrupt();  // from the first wait on, Ctrl-C ends the watch, not the run
    const int changed = Platform_WaitForChange(watch);
    // Closed before the result is tested, so each way out of the wait releases the watch.
    Platform_CloseWatch(watch);
    if (changed == 0) return outcome;
    if (changed < 0) return teller.End(OutcomeKind::Failed, "--watch: waiting for a change failed");
    out << "\n";
  }
}

}  // namespace sandbox
