// ZentrikCompanion.exe: the simulated overclocking companion.
#include "simboard/companions/CompanionProgram.h"
#include "simboard/companions/OcCompanion.h"

#include <cstdio>

int main(int argc, char** argv) {
  using namespace simboard::companions;
  // The two captions differ, so messages arrive at the helper window while the main window is what
  // Quit and the duplicate check look for; helper options are accepted.
  const CompanionIdentity identity{"ZentrikCompanion", L"Zentrik", L"ZentrikHelp", "Software\\Kovra\\Zentrik ZIR",
                                   "Zentrik", true};
  std::string error;
  auto options = ParseCompanionOptions(identity, argc, argv, error);
  if (!options) {
    std::fprintf(stderr,
                 "ZentrikCompanion: %s\nusage: ZentrikCompanion.exe [--log PATH] [--no-helper] [--hang-ms N|forever] | --quit | "
                 "--install | --uninstall\n",
                 error.c_str());
    // Bad usage gives exit code 2, the same code RunCompanion documents.
    return 2;
  }
  // The companion lives in main's frame for the whole message loop, and the behaviour lambda holds
  // it by reference.
  OcCompanion companion(options->hangMs);
  return RunCompanion(identity, *options, [&](UINT message, WPARAM wParam, LPARAM lParam, bool sent) {
    return companion.OnMessage(message, wParam, lParam, sent);
  });
}
