// ZentrikBench.exe: runs the real program on the simulated board and prints how
// fast it answers a button and what it costs: the first overlay after a fresh start
// (several fresh starts), then rounds of the six kinds of overlay (the time from the
// service's button message to the player's first request and to the overlay on the
// screen, the processor and wall time of each fade-out, the working set after each),
// the processor time of the idle program over 10 s and its working set after start.
// It ends with one line per figure: the figure, its goal and whether it holds.
//
//   ZentrikBench.exe --figures FILE    also writes the figures to FILE (name=value lines)
//   ZentrikBench.exe --summary FILE... prints the closing lines for the runs' figures
#include "bench/BenchFigures.h"
#include "bench/UnixProcessMeter.h"
#include "tests/support/PlayerLogReader.h"
#include "tests/support/SimWorld.h"
#include "tests/support/Waiting.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using zrbench::Figures;
using zrbench::Spread;
using zrtest::PlayerEvent;
using zrtest::SimWorld;

constexpr int FreshStarts = 5;
constexpr int Rounds = 3;
constexpr DWORD IdleMs = 10000;
constexpr DWORD SettleMs = 500;
constexpr DWORD OverlayTimeoutMs = 20000;
constexpr DWORD AnswerTimeoutMs = 10000;
// How often the overlay and the player log are looked at while a display runs.
constexpr DWORD PollMs = 1;

// The start of an externalCommand request whose argument starts with `word`.
std::string CommandStart(const std::string& word) {
  const std::string request = zrtest::CommandRequest(word);
  return request.substr(0, request.find("</string>"));
}

// One kind of overlay and how it ends: its closing request starts with `closing`.
struct OverlayKind {
  const char* name;
  uint32_t button;
  std::string closing;
  zrbench::OverlayGroup group;
};

struct Overlay {
  double toRequestMs = -1;
  double toVisibleMs = -1;
  double fadeWallMs = -1;
  double fadeCpuMs = -1;
  double workingSetMiB = -1;
};

double WorkingSetMiB(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return -1;
  return static_cast<double>(counters.WorkingSetSize) / (1024.0 * 1024.0);
}

const char* BuildName() { return sizeof(void*) == 4 ? "32-bit" : "x86-64"; }

// Prints as it goes: each figure as soon as it is measured.
class Bench {
 public:
  bool Prepare();
  bool StartProgram();
  bool QuitProgram();
  void MeasureIdle();
  std::optional<Overlay> Measure(const OverlayKind& kind);
  double WorkingSet() const { return WorkingSetMiB(m_world.Program()->Handle()); }
  double StartupCpuMs() const { return m_startupCpuMs; }

 private:
  std::vector<PlayerEvent> EventsAfter(size_t cursor) const {
    std::vector<PlayerEvent> events = zrtest::ReadPlayerLog(m_world.PlayerLogPath());
    events.erase(events.begin(), events.begin() + std::min(cursor, events.size()));
    return events;
  }
  // Polls until `found` holds; false on time-out. With `sample`, the processor
  // meter is read at every round, so that no thread's end goes unseen.
  bool Poll(const std::function<bool()>& found, DWORD timeoutMs, bool sample = false) {
    const double deadline = zrtest::NowMs() + timeoutMs;
    while (!found()) {
      if (zrtest::NowMs() > deadline) return false;
      if (sample) m_meter->Sample();
      Sleep(PollMs);
    }
    return true;
  }
  // Lets the program settle and waits until its main thread answers messages again:
  // each measurement starts from a quiet program. (Under Xvfb, with no window
  // manager, Wine waits up to 2 s for one when a full-screen window is hidden.)
  bool Settle() {
    zrtest::PumpFor(SettleMs);
    DWORD_PTR result = 0;
    const HWND main = m_world.ProgramWindow(nullptr, "Zentrik Remote");
    return main && SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_BLOCK, AnswerTimeoutMs, &result) != 0;
  }

  // The overlay form's window, searched for among all windows only until found: a
  // search every millisecond would cost the program processor time on a small
  // machine, and add its own time to what is measured.
  bool OverlayVisible() {
    if (!m_overlay || !IsWindow(m_overlay)) m_overlay = m_world.Overlay();
    return m_overlay && IsWindowVisible(m_overlay);
  }

  SimWorld m_world;
  HWND m_overlay = nullptr;
  std::optional<zrbench::ProcessorMeter> m_meter;
  double m_startupCpuMs = 0;
};

bool Bench::Prepare() {
  m_world.InstallOcCompanion();
  m_world.InstallQpsCompanion();
  m_world.SetThresholds(6);
  m_world.AssignProfile('A', 0, "Gaming");
  m_world.AssignProfile('B', 1, "Balanced");
  m_world.AssignProfile('C', 2, "Silent");
  m_world.WriteProfileFile("Default/Default", 101);
  if (!m_world.StartService() || !m_world.StartOcCompanion() || !m_world.StartQpsCompanion()) {
    std::fprintf(stderr, "ZentrikBench: the simulated machine did not start\n");
    return false;
  }
  return true;
}

bool Bench::StartProgram() {
  if (!m_world.StartProgram()) {
    std::fprintf(stderr, "ZentrikBench: the program did not start\n");
    return false;
  }
  const auto pid = zrbench::FindUnixProcess("ZentrikRemote.exe", zrbench::OwnPrefix());
  if (!pid) {
    std::fprintf(stderr, "ZentrikBench: cannot find the program's Linux process\n");
    return false;
  }
  m_meter.emplace(*pid);
  if (!Settle()) {
    std::fprintf(stderr, "ZentrikBench: the program does not answer after its start\n");
    return false;
  }
  m_meter->Sample();
  m_startupCpuMs = m_meter->TotalMs();
  return true;
}

bool Bench::QuitProgram() {
  zrtest::ChildProgram* program = m_world.Program();
  if (!program) return true;
  m_world.Deliver(zrtest::QuitMessage, zrtest::Sentinel, 0);
  const bool ended = program->WaitForExit(OverlayTimeoutMs).has_value();
  m_world.End(program);
  return ended;
}

void Bench::MeasureIdle() {
  m_meter->Sample();
  const double before = m_meter->TotalMs();
  const double deadline = zrtest::NowMs() + IdleMs;
  while (zrtest::NowMs() < deadline) {
    m_meter->Sample();
    zrtest::PumpFor(100);
  }
  m_meter->Sample();
  const double idle = m_meter->TotalMs() - before;
  std::printf("idle processor time over %u s: %.2f ms\n", static_cast<unsigned>(IdleMs / 1000), idle);
  std::fflush(stdout);
  Figures::Current().Set("idle", idle);
}

std::optional<Overlay> Bench::Measure(const OverlayKind& kind) {
  if (!Settle()) return std::nullopt;
  Overlay figures;
  const size_t cursor = zrtest::ReadPlayerLog(m_world.PlayerLogPath()).size();
  const DWORD pressedTick = GetTickCount();
  const double pressed = zrtest::NowMs();
  if (!m_world.Press(kind.button)) return std::nullopt;
  if (!Poll([&] { return OverlayVisible(); }, OverlayTimeoutMs)) return std::nullopt;
  figures.toVisibleMs = zrtest::NowMs() - pressed;
  for (const PlayerEvent& e : EventsAfter(cursor)) {
    if (e.kind != PlayerEvent::Request) continue;
    figures.toRequestMs = static_cast<double>(e.tick - pressedTick);
    break;
  }
  // The fade starts at the movie's call-back after its closing request.
  size_t closing = 0;
  if (!Poll([&] {
        const auto events = EventsAfter(cursor);
        for (size_t i = 0; i < events.size(); ++i) {
          if (events[i].kind == PlayerEvent::Request && events[i].text.rfind(kind.closing, 0) == 0) {
            closing = cursor + i + 1;
            return true;
          }
        }
        return false;
      }, OverlayTimeoutMs))
    return std::nullopt;
  DWORD callbackTick = 0;
  if (!Poll([&] {
        for (const PlayerEvent& e : EventsAfter(closing)) {
          if (e.kind != PlayerEvent::Callback) continue;
          callbackTick = e.tick;
          return true;
        }
        return false;
      }, OverlayTimeoutMs))
    return std::nullopt;
  m_meter->Sample();
  const double cpuBefore = m_meter->TotalMs();
  if (!Poll([&] { return !OverlayVisible(); }, OverlayTimeoutMs, true)) return std::nullopt;
  const DWORD hiddenTick = GetTickCount();
  m_meter->Sample();
  figures.fadeCpuMs = m_meter->TotalMs() - cpuBefore;
  figures.fadeWallMs = static_cast<double>(hiddenTick - callbackTick);
  if (!Settle()) return std::nullopt;
  figures.workingSetMiB = WorkingSet();
  return figures;
}

void PrintRow(const std::string& name, const Overlay& f) {
  std::printf("%-36s %9.0f ms %9.1f ms %7.0f ms %7.2f ms %8.1f MiB\n", name.c_str(), f.toRequestMs, f.toVisibleMs,
              f.fadeWallMs, f.fadeCpuMs, f.workingSetMiB);
  std::fflush(stdout);
}

void PrintSpread(const char* what, const Spread& s, const char* unit) {
  std::printf("  %-44s median %7.1f %s  (%.1f to %.1f, %d runs)\n", what, s.median, unit, s.min, s.max, s.count);
}

int RunBench() {
  Figures& out = Figures::Current();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  out.Set("screen-width", screenWidth);
  out.Set("screen-height", screenHeight);
  Bench bench;
  if (!bench.Prepare()) return 1;
  std::printf("Zentrik Remote benchmark: %sZentrikRemote.exe (%s build) on the simulated board, screen %d x %d\n",
              SimWorld::DistFolder().c_str(), BuildName(), screenWidth, screenHeight);
  std::printf("%-36s %12s %12s %10s %10s %12s\n", "overlay (button message to ...)", "to request", "to visible",
              "fade wall", "fade cpu", "working set");
  std::fflush(stdout);

  const OverlayKind first{"profile-on notice", zrtest::button::A, CommandStart("end"), zrbench::OverlayGroup::Notice};
  std::vector<double> firstVisible, startupCpu, startupWorkingSet;
  for (int start = 0; start < FreshStarts; ++start) {
    if (start > 0 && !bench.QuitProgram()) return 1;
    if (!bench.StartProgram()) return 1;
    startupCpu.push_back(bench.StartupCpuMs());
    startupWorkingSet.push_back(bench.WorkingSet());
    if (start == 0) bench.MeasureIdle();
    const std::optional<Overlay> f = bench.Measure(first);
    if (!f) {
      std::fprintf(stderr, "ZentrikBench: the first overlay after start %d did not run its course\n", start + 1);
      return 1;
    }
    firstVisible.push_back(f->toVisibleMs);
    PrintRow("first overlay after fresh start " + std::to_string(start + 1), *f);
  }
  // The last fresh start goes on: rounds of the six kinds.
  const OverlayKind kinds[] = {
      {"profile-off notice", zrtest::button::A, CommandStart("end"), zrbench::OverlayGroup::Notice},
      {"warning (5000 ms)", zrtest::button::C, CommandStart("end"), zrbench::OverlayGroup::Warning},
      {"power-saving auto", zrtest::button::Auto, CommandStart("end"), zrbench::OverlayGroup::Notice},
      {"power-saving level", zrtest::button::Manual, CommandStart("End "), zrbench::OverlayGroup::LevelDigits},
      {"frequency digits", zrtest::button::Up, CommandStart("out"), zrbench::OverlayGroup::LevelDigits},
      {"profile-on notice", zrtest::button::A, CommandStart("end"), zrbench::OverlayGroup::Notice},
  };
  std::vector<double> visible[3], fadeCpu;
  double allSixShownMiB = -1, lastMiB = -1;
  for (int round = 0; round < Rounds; ++round) {
    for (const OverlayKind& kind : kinds) {
      const std::optional<Overlay> f = bench.Measure(kind);
      if (!f) {
        std::fprintf(stderr, "ZentrikBench: the %s did not run its course\n", kind.name);
        return 1;
      }
      PrintRow(std::string(kind.name) + " (round " + std::to_string(round + 1) + ")", *f);
      visible[static_cast<int>(kind.group)].push_back(f->toVisibleMs);
      fadeCpu.push_back(f->fadeCpuMs);
      lastMiB = f->workingSetMiB;
    }
    if (round == 0) allSixShownMiB = lastMiB;
  }
  bench.QuitProgram();

  const Spread first_ = Spread::Of(firstVisible), notices = Spread::Of(visible[0]), warnings = Spread::Of(visible[1]),
               levels = Spread::Of(visible[2]), cpu = Spread::Of(startupCpu), startWs = Spread::Of(startupWorkingSet);
  std::printf("medians and spreads:\n");
  PrintSpread("start-up processor time", cpu, "ms");
  PrintSpread("working set after start", startWs, "MiB");
  PrintSpread("first overlay after start, to visible", first_, "ms");
  PrintSpread("later notices (on/off, auto), to visible", notices, "ms");
  PrintSpread("warnings, to visible", warnings, "ms");
  PrintSpread("level and digit displays, to visible", levels, "ms");
  double fadeSum = 0, fadeMax = 0;
  for (double v : fadeCpu) {
    fadeSum += v;
    fadeMax = std::max(fadeMax, v);
  }
  const double fadeMean = fadeCpu.empty() ? -1 : fadeSum / static_cast<double>(fadeCpu.size());
  std::printf("  %-44s mean %7.2f ms, max %.2f ms (%zu fades)\n", "processor time of one fade-out", fadeMean, fadeMax,
              fadeCpu.size());
  std::printf("  %-44s %.1f MiB after start, %.1f after all six kinds, %.1f at the end\n", "working set", startWs.median,
              allSixShownMiB, lastMiB);
  out.Set("first-visible", first_.median);
  out.Set("notice-visible", notices.median);
  out.Set("warning-visible", warnings.median);
  out.Set("level-visible", levels.median);
  out.Set("start-ws", startWs.median);
  out.Set("six-ws", allSixShownMiB);
  out.Set("fade-mean", fadeMean);
  out.Set("fade-max", fadeMax);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--summary") == 0) {
    std::vector<Figures> runs;
    for (int i = 2; i < argc; ++i) {
      std::optional<Figures> run = Figures::Read(argv[i]);
      if (!run) {
        std::fprintf(stderr, "ZentrikBench: cannot read the figures in %s\n", argv[i]);
        return 1;
      }
      runs.push_back(std::move(*run));
    }
    return zrbench::PrintVerdicts(runs) ? 0 : 1;
  }
  const int result = RunBench();
  if (result == 0 && argc >= 3 && std::strcmp(argv[1], "--figures") == 0 && !Figures::Current().Write(argv[2])) {
    std::fprintf(stderr, "ZentrikBench: cannot write the figures to %s\n", argv[2]);
    return 1;
  }
  if (result == 0) zrbench::PrintVerdicts({Figures::Current()});
  return result;
}
