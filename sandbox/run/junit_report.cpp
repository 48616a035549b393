/*
 * Turns the verdicts of goals into a JUnit XML report and writes it to a file. JunitXml makes a
 * testsuite of each suite and a testcase of each verdict, and counts cases and failures beforehand
 * because the totals stand in the opening tags. Names, goals and causes pass through Escaped,
 * which uses SequenceAt to keep only characters that XML can hold. WriteJunit builds the whole
 * text before writing it.
 */
#include "run/junit_report.h"

#include <algorithm>
#include <cstdint>

#include "formats/output_file.h"

namespace sandbox {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the UTF-8 sequence at text[i], or 0 when none starts there. Overlong forms,
// surrogates and code points past U+10FFFF are none.
std::size_t SequenceAt(const std::string& text, std::size_t i) {
  const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences need no overlong test
  // below. A continuation byte, 0x80 to 0xBF, cannot begin a sequence and gives 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is none; the loop below can then read every byte it
  // needs.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    code = (code << 6) | (byte(i + k) & 0x3Fu);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // The lead 0xF4 can still go too far: F4 90 80 80 gives 0x110000. U+FFFE and U+FFFF are
  // well-formed UTF-8, but XML 1.0 does not allow them.
  if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

// Text for an attribute or element: markup escaped, what XML 1.0 cannot hold as U+FFFD.
std::string Escaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t length = SequenceAt(text, i);
    // Only one byte is skipped, so a good character right after a bad byte is kept.
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    ++i;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // Written as references because an XML parser turns a plain tab or line break in an
      // attribute into a space.
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // XML 1.0 allows the remaining control characters not even as references.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += kReplacement;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::size_t Failures(const JunitSuite& suite) {
  std::size_t failures = 0;
  for (const std::vector<GoalVerdict>& run : suite.runs)
    failures += static_cast<std::size_t>(
        std::count_if(run.begin(), run.end(), [](const GoalVerdict& v) { return !v.pass; }));
  return failures;
}

// Counts verdicts, not distinct goals: 3 runs of 2 goals make 6 cases.
std::size_t Cases(const JunitSuite& suite) {
  std::size_t cases = 0;
  for (const std::vector<GoalVerdict>& run : suite.runs) cases += run.size();
  return cases;
}

}  // namespace

std::string JunitXml(const std::vector<JunitSuite>& suites) {
  std::size_t tests = 0, failures = 0;
  for (const JunitSuite& suite : suites) {
    tests += Cases(suite);
    failures += Failures(suite);
  }
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  xml += "<testsuites name=\"laser-sandbox goals\" tests=\"" + std::to_string(tests) + "\" failures=\"" +
         std::to_string(failures) + "\">\n";
  for (const JunitSuite& suite : suites) {
    const std::string name = Escaped(suite.name);
    xml += "  <testsuite name=\"" + name + "\" tests=\"" + std::to_string(Cases(suite)) + "\" failures=\"" +
           std::to_string(Failures(suite)) + "\" errors=\"0\" skipped=\"0\">\n";
    for (const std::vector<GoalVerdict>& run : suite.runs) {
      for (const GoalVerdict& v : run) {
        // The seed in the name tells apart the cases of one goal judged in runs with different
        // seeds.
        xml += "    <testcase classname=\"" + name + "\" name=\"" +
               Escaped(v.text + " (seed " + std::to_string(v.seed) + ")") + "\"";
        if (v.pass) {
          xml += "/>\n";
          continue;
        }
        xml += ">\n      <failure message=\"" + Escaped(CauseText(v)) + "\" type=\"goal\">" +
               Escaped(v.text + ": " + v.measured + "; " + CauseText(v)) + "</failure>\n    </testcase>\n";
      }
    }
    xml += "  </testsuite>\n";
  }
  xml += "</testsuites>\n";
  return xml;
}

bool WriteJunit(const std::string& path, const std::vector<JunitSuite>& suites, std::string& error) {
  OutputFile file;
  // Each step runs only if the one before it succeeded, so Commit follows a complete write.
  // Whichever step fails, the error is the same; on success it is left alone.
  if (file.Open(path) && file.Write(JunitXml(suites)) && file.Commit()) return true;
  error = path + ": cannot write the JUnit report";
  return false;
}

}  // namespace sandbox
