#pragma once
// The goals as a JUnit XML report, the form CI servers read: <testsuites> holding a <testsuite>
// per run or per variant of a sweep, a <testcase> per goal and seed, a failed goal's <failure>
// with its cause as the message. Written through the sandbox's output file.

#include <string>
#include <vector>

#include "run/goals.h"

namespace sandbox {

struct JunitSuite {
  std::string name;                            // "laser-sandbox", or a variant's settings
  std::vector<std::vector<GoalVerdict>> runs;  // each run's verdicts, in seed order
};

// The report's text: UTF-8, every name and message escaped, bytes that are no UTF-8 (or no XML
// character) as U+FFFD.
std::string JunitXml(const std::vector<JunitSuite>& suites);
// Writes it to path whole or not at all; false with error on a fault.
bool WriteJunit(const std::string& path, const std::vector<JunitSuite>& suites, std::string& error);

}  // namespace sandbox
