// The benchmark's figures: what one run measured (by name, written to a file so that
// runs at two screen sizes can be judged together), medians and spreads, and the
// closing lines that hold each figure against its goal.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zrbench {

// The overlays whose answer times share a goal.
enum class OverlayGroup { Notice, Warning, LevelDigits };

struct Spread {
  double median = -1, min = -1, max = -1;
  int count = 0;
  static Spread Of(std::vector<double> values);
};

class Figures {
 public:
  // The figures of this run, filled as it measures.
  static Figures& Current();

  void Set(const std::string& name, double value) { m_values[name] = value; }
  // -1 when the run did not measure it.
  double Get(const std::string& name) const;

  bool Write(const std::string& path) const;
  static std::optional<Figures> Read(const std::string& path);

 private:
  std::map<std::string, double> m_values;
};

// One line per figure: its value in every run, its goal, and whether it holds in all
// of them. False when a figure does not hold or was not measured.
bool PrintVerdicts(const std::vector<Figures>& runs);

}  // namespace zrbench
