#include "bench/BenchFigures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace zrbench {

namespace {

// The goals: what the display prescribes (the 100 ms waits after a label or content
// request, "show N" and set2Digit) plus about one screen refresh.
constexpr double FirstOverlayGoalMs = 215;    // set2Digit 133 while the movies load, then the label
constexpr double OneRequestGoalMs = 115;      // the label, or "show N", or set2Digit
constexpr double WarningGoalMs = 215;         // the label and the content
constexpr double GrowthGoalMiB = 8;           // after all six kinds, beyond the working set after start
constexpr double LargeScreenGoalMiB = 35;     // after all six kinds, at 1920 x 1080
constexpr double FadeMeanGoalMs = 4;
constexpr double FadeMaxGoalMs = 8;
constexpr double IdleGoalMs = 0.5;            // rounds to 0 ms

bool IsLargeScreen(const Figures& run) { return run.Get("screen-width") >= 1920 && run.Get("screen-height") >= 1080; }

std::string ScreenName(const Figures& run) {
  return std::to_string(static_cast<int>(run.Get("screen-width"))) + " x " +
         std::to_string(static_cast<int>(run.Get("screen-height")));
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A figure judged in the runs that `applies` selects: each run's value (as `show`
// writes it) must satisfy `holds`. The other runs' values are shown beside it.
struct Verdict {
  const char* figure;
  const char* goal;
  std::function<bool(const Figures&)> applies;
  std::function<bool(const Figures&)> holds;
  std::function<std::string(const Figures&)> show;
};

bool Measured(const Figures& run, const char* name) { return run.Get(name) >= 0; }

std::function<bool(const Figures&)> AtMost(const char* name, double goal) {
  return [=](const Figures& run) { return Measured(run, name) && run.Get(name) <= goal; };
}

std::function<std::string(const Figures&)> Milliseconds(const char* name) {
  return [=](const Figures& run) { return Format("%.0f ms", run.Get(name)); };
}

}  // namespace

Spread Spread::Of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  s.min = values.front();
  s.max = values.back();
  s.count = static_cast<int>(n);
  return s;
}

Figures& Figures::Current() {
  static Figures figures;
  return figures;
}

double Figures::Get(const std::string& name) const {
  const auto found = m_values.find(name);
  return found == m_values.end() ? -1 : found->second;
}

bool Figures::Write(const std::string& path) const {
  std::ofstream file(path);
  for (const auto& [name, value] : m_values) file << name << '=' << value << '\n';
  return static_cast<bool>(file);
}

std::optional<Figures> Figures::Read(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  Figures figures;
  std::string line;
  while (std::getline(file, line)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    figures.Set(line.substr(0, equals), std::strtod(line.c_str() + equals + 1, nullptr));
  }
  return figures;
}

bool PrintVerdicts(const std::vector<Figures>& runs) {
  // The table's answer times, fade and idle figures were set for the headless screen
  // of 1024 x 768; its one goal for 1920 x 1080 is the working set.
  const auto atTableScreen = [](const Figures& run) { return !IsLargeScreen(run); };
  const Verdict verdicts[] = {
      {"first overlay after start (profile on, loads the movies), button to visible, median of fresh starts",
       "<= 215 ms", atTableScreen, AtMost("first-visible", FirstOverlayGoalMs), Milliseconds("first-visible")},
      {"later one-request notices (profile on/off, power-saving auto), button to visible, median", "<= 115 ms",
       atTableScreen, AtMost("notice-visible", OneRequestGoalMs), Milliseconds("notice-visible")},
      {"warning (label and content requests), button to visible, median", "<= 215 ms", atTableScreen,
       AtMost("warning-visible", WarningGoalMs), Milliseconds("warning-visible")},
      {"level and digit displays, button to visible, median", "<= 115 ms", atTableScreen,
       AtMost("level-visible", OneRequestGoalMs), Milliseconds("level-visible")},
      {"working set after start -> after all six kinds have been shown", "growth <= 8 MiB",
       [](const Figures& run) { return !IsLargeScreen(run); },
       [](const Figures& run) {
         return Measured(run, "start-ws") && Measured(run, "six-ws") &&
                run.Get("six-ws") - run.Get("start-ws") <= GrowthGoalMiB;
       },
       [](const Figures& run) {
         return Format("%.1f", run.Get("start-ws")) + Format(" -> %.1f MiB", run.Get("six-ws")) +
                Format(" (%+.1f)", run.Get("six-ws") - run.Get("start-ws"));
       }},
      {"working set after all six kinds have been shown, at 1920 x 1080", "<= 35 MiB", IsLargeScreen,
       AtMost("six-ws", LargeScreenGoalMiB), [](const Figures& run) { return Format("%.1f MiB", run.Get("six-ws")); }},
      {"processor time of one fade-out, mean / max", "<= 4 / <= 8 ms", atTableScreen,
       [](const Figures& run) {
         return AtMost("fade-mean", FadeMeanGoalMs)(run) && AtMost("fade-max", FadeMaxGoalMs)(run);
       },
       [](const Figures& run) { return Format("%.1f", run.Get("fade-mean")) + Format(" / %.1f ms", run.Get("fade-max")); }},
      {"idle processor time over 10 s", "0 ms", atTableScreen, AtMost("idle", IdleGoalMs),
       [](const Figures& run) { return Format("%.2f ms", run.Get("idle")); }},
  };
  bool all = true;
  std::printf("figures against their goals:\n");
  for (const Verdict& v : verdicts) {
    std::string values, shown;
    bool holds = true, judged = false;
    for (const Figures& run : runs) {
      if (!v.applies(run)) continue;
      judged = true;
      holds = holds && v.holds(run);
      if (!values.empty()) values += ", ";
      values += v.show(run) + " at " + ScreenName(run);
    }
    if (!judged) continue;  // a figure of a screen size this run did not measure
    for (const Figures& run : runs) {
      if (v.applies(run)) continue;
      if (!shown.empty()) shown += ", ";
      shown += v.show(run) + " at " + ScreenName(run);
    }
    if (!shown.empty()) values += " (not judged: " + shown + ")";
    all = all && holds;
    std::printf("%s: %s; goal %s; %s\n", v.figure, values.c_str(), v.goal, holds ? "holds" : "DOES NOT HOLD");
  }
  std::fflush(stdout);
  return all;
}

}  // namespace zrbench
