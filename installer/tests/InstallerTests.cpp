// The installer and the uninstaller as a user or a deployment tool meets them: a
// silent install, the installed program started by its logon task, an upgrade over
// the running program, and a silent uninstall.
#include "installer/tests/InstallerFixture.h"
#include "installer/tests/RegisteredTask.h"
#include "tests/support/FileText.h"
#include "tests/support/PlayerLogReader.h"
#include "tests/support/Waiting.h"
#include "win32/Handles.h"

#include <windows.h>

#include <shlobj.h>
#include <taskschd.h>

#include <algorithm>

namespace zrtest {
namespace {

// Bound for each wait on a reaction from the program or the companions.
constexpr DWORD ReadyMs = 20000;
// The message id looked for in the overclocking companion's log in the task test.
constexpr DWORD OcProfileMessage = 0x425;

// A text of the version resource's English block.
std::string VersionText(const std::string& file, const char* name) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
  std::vector<char> info(size);
  // A file with no version resource gives a size of 0, and so an empty text.
  if (!size || !GetFileVersionInfoA(file.c_str(), 0, size, info.data())) return "";
  char* text = nullptr;
  UINT length = 0;
  // Only the 040904B0 translation is read; strings kept under another language give an empty text.
  const std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueA(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length) || !text) return "";
  return text;
}

std::string ImageOf(DWORD processId) {
  win32::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  char path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  // The path is empty when the process is gone or cannot be queried, so the comparison fails
  // instead of the test stopping.
  if (!process || !QueryFullProcessImageNameA(process.Get(), 0, path, &length)) return "";
  return path;
}

// Runs `action` against the firmware of another board file.
template <class Action>
bool ItemOnBoard(const std::string& board, Action action) {
  char own[MAX_PATH] = {};
  GetEnvironmentVariableA("ZR_BOARD", own, MAX_PATH);
  // Swapped in for the action only and then put back, so later World calls use the test's own
  // board.
  SetEnvironmentVariableA("ZR_BOARD", board.c_str());
  const bool result = action();
  SetEnvironmentVariableA("ZR_BOARD", own);
  return result;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string WithoutSlash(std::string folder) {
  // Needs a folder ending in a backslash: "...\Zentrik Remote\" becomes "...\Zentrik Remote", the
  // form the entry and the task store.
  folder.pop_back();
  return folder;
}

TEST_F(InstallerTest, SilentInstallPutsTheProgramItsTaskAndItsEntryInPlace) {
  Install();

  // Exactly the dist files plus the two made at install, with nothing extra and nothing missing.
  EXPECT_EQ(InstalledFiles(), ExpectedFiles());
  for (const std::string& file : InstalledFiles()) {
    // These two are made by the installer and have no counterpart in dist to compare with.
    if (file == "uninstall.exe" || file == "ZentrikRemoteTask.xml") continue;
    EXPECT_EQ(ReadFileText(InstallFolder() + file), ReadFileText(SimWorld::DistFolder() + file)) << file;
  }
  EXPECT_EQ(VersionText(InstalledProgram(), "ProductVersion"), ProductVersion);
  EXPECT_EQ(VersionText(InstalledProgram(), "ProductName"), "Zentrik Remote");
  EXPECT_EQ(VersionText(InstalledProgram(), "CompanyName"), "Kovra");

  auto entry = UninstallEntry();
  const std::string folder = WithoutSlash(InstallFolder());
  EXPECT_EQ(entry["DisplayName"], "Zentrik Remote");
  EXPECT_EQ(entry["DisplayVersion"], ProductVersion);
  EXPECT_EQ(entry["Publisher"], "Kovra");
  EXPECT_EQ(entry["DisplayIcon"], InstalledProgram() + ",0");
  EXPECT_EQ(entry["InstallLocation"], folder);
  EXPECT_EQ(entry["UninstallString"], "\"" + Uninstaller() + "\"");
  EXPECT_EQ(entry["QuietUninstallString"], "\"" + Uninstaller() + "\" /S");
  // Prefixed with "0" so a missing value parses as 0 and fails the check, instead of stoul
  // throwing.
  EXPECT_GT(std::stoul("0" + entry["EstimatedSize"]), 1000u) << "the size in KiB";

  const auto task = InstalledTask();
  ASSERT_TRUE(task) << "the task's definition beside the program";
  EXPECT_EQ(task->command, InstalledProgram());
  EXPECT_EQ(task->arguments, "");
  EXPECT_EQ(task->workingDirectory, folder);
  EXPECT_EQ(task->runLevel, "HighestAvailable");
  EXPECT_TRUE(task->logonTrigger);
  EXPECT_EQ(task->logonUser, "") << "at the logon of any user";
  EXPECT_EQ(task->groupId, "S-1-5-32-545") << "run for every user who logs on";
  // The action runs under the principal that the task defines.
  EXPECT_EQ(task->actionsContext, task->principalId);

  const auto registered = FindRegisteredTask(TaskName);
  ASSERT_TRUE(registered) << "the task in the Task Scheduler";
  EXPECT_TRUE(registered->enabled);
  EXPECT_EQ(registered->executionTimeLimit, "PT0S") << "no time limit";
  EXPECT_FALSE(registered->disallowStartIfOnBatteries);
  EXPECT_FALSE(registered->stopIfGoingOnBatteries);
  EXPECT_EQ(registered->multipleInstances, TASK_INSTANCES_IGNORE_NEW) << "one instance";

  EXPECT_EQ(MainWindow(), nullptr) << "a silent first install leaves the start to the next logon";
}

TEST_F(InstallerTest, InstalledProgramStartedByItsTaskWorksOnTheBoard) {
  Install();
  // The service and both companions are running before the program starts, since the program must
  // register with the service.
  World().WriteProfileFile("Default/Default", 101);
  World().InstallOcCompanion();
  World().InstallQpsCompanion();
  World().SetThresholds(6);
  World().AssignProfile('A', 0, "Gaming");
  ASSERT_TRUE(World().StartService());
  ASSERT_TRUE(World().StartOcCompanion());
  ASSERT_TRUE(World().StartQpsCompanion());
  ChildProgram* program = StartLikeTheTask();
  ASSERT_TRUE(program) << "the installed program starts and registers with the service";
  // The started process is the installed file, not the dist copy.
  EXPECT_EQ(ImageOf(program->Id()), InstalledProgram());

  // Pressing A on the board should lead to the overlay and to the companion request checked below.
  ASSERT_TRUE(World().Press(button::A));
  // Profile A: the firmware's first profile, 220 MHz, switched on with its notice.
  char label[256] = {};
  // The label comes from the installed English file, so a stale or missing translation there shows
  // up in the request.
  GetPrivateProfileStringA("Translations", "ProfileAOn", "", label, sizeof label,
                           (InstallFolder() + "LangFiles\\English\\English.ini").c_str());
  const std::string expectedLabel = LabelRequest(std::string(label) + " 220MHz");
  // Reads the whole player log on each call; WaitUntil polls it until both requests appear.
  const auto requested = [&](const std::string& text) {
    const auto events = ReadPlayerLog(World().PlayerLogPath());
    return std::any_of(events.begin(), events.end(), [&](const PlayerEvent& e) {
      return e.kind == PlayerEvent::Request && e.movie == "ZentrikProfileOn.swf" && e.text == text;
    });
  };
  EXPECT_TRUE(WaitUntil([&] { return requested(expectedLabel) && requested(CommandRequest("show")); }, ReadyMs))
      << "the profile-on overlay with its label";
  EXPECT_TRUE(WaitUntil(
      [&] {
        const auto log = World().OcLog();
        // An lParam of 1 stands for profile A in the companion's message.
        return std::any_of(log.begin(), log.end(),
                           [](const CompanionMessage& m) { return m.message == OcProfileMessage && m.lParam == 1; });
      },
      ReadyMs))
      << "profile A requested from the overclocking companion";
}

TEST_F(InstallerTest, UpgradeEndsTheRunningProgramThroughItsQuitPathAndStartsTheNewOne) {
  Install();
  ASSERT_TRUE(World().StartService());
  // The old program is started like the task, on the world's own board.
  ChildProgram* old = StartLikeTheTask();
  ASSERT_TRUE(old);
  // Profile A is active on the board the running program uses.
  ASSERT_TRUE(World().SetItem(ActiveProfileItem, 1));
  // An older copy: another version in its entry, a changed file.
  World().SetString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZentrikRemote",
                    "DisplayVersion", "0.9.0");
  const std::string english = "LangFiles\\English\\English.ini";
  // Cut down to a header only, so the check at the end shows that setup replaced it.
  ASSERT_TRUE(WriteFileText(InstallFolder() + english, "[Translations]\r\n"));

  // The new program runs on a board of its own, so that the old board's item shows
  // what the old program did on its way out.
  const std::string newBoard = World().Folder() + "NewBoard.txt";
  // A copy of the current board, given item value 2, so that only the new program's reset to 0
  // makes the later wait pass.
  ASSERT_TRUE(CopyFileA(World().BoardPath().c_str(), newBoard.c_str(), FALSE));
  ASSERT_TRUE(ItemOnBoard(newBoard, [&] { return World().SetItem(ActiveProfileItem, 2); }));
  // Setup's environment names the new board, while the test's own process keeps the old one.
  const auto exitCode = Run(SetupPath(), "/S", {{"ZR_BOARD", newBoard}});
  ASSERT_TRUE(exitCode);
  EXPECT_EQ(*exitCode, 0u);

  // A timeout of 0: the old program must already have ended by the time setup returned.
  const auto oldExit = old->WaitForExit(0);
  ASSERT_TRUE(oldExit) << "the old program ended";
  EXPECT_EQ(*oldExit, 0u) << "it left its message loop, as its quit message makes it";
  // Read on the old board, which held 1 before the upgrade.
  EXPECT_EQ(World().Item(ActiveProfileItem), 0u) << "its quit path cleared the active profile";

  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = MainWindow()) != nullptr; }, ReadyMs)) << "the new program runs";
  const DWORD newId = ProcessOf(window);
  // A different process id shows the program was started anew rather than left running.
  EXPECT_NE(newId, old->Id());
  EXPECT_EQ(ImageOf(newId), InstalledProgram());
  // Exactly one registration: the old program's is gone and the new program's has arrived.
  EXPECT_TRUE(WaitUntil([&] { return World().RegisteredCount().value_or(0) == 1; }, ReadyMs))
      << "the new program registered with the service";
  EXPECT_TRUE(WaitUntil([&] { return ItemOnBoard(newBoard, [&] { return World().Item(ActiveProfileItem) == 0u; }); },
                        ReadyMs))
      << "the new program started its state machine, which resets the active profile on its board";

  // The entry's version, set to 0.9.0 above, is the build's version again.
  EXPECT_EQ(UninstallEntry()["DisplayVersion"], ProductVersion);
  EXPECT_EQ(ReadFileText(InstallFolder() + english), ReadFileText(SimWorld::DistFolder() + english));
  EXPECT_EQ(InstalledFiles(), ExpectedFiles());
  EXPECT_TRUE(FindRegisteredTask(TaskName)) << "the task stays";
}

TEST_F(InstallerTest, SilentUninstallEndsTheProgramAndLeavesNothingOfItsOwnBehind) {
  Install();
  // What other programs keep: the profile assignments, a companion's key, a profile.
  World().AssignProfile('A', 0, "Gaming");
  World().InstallOcCompanion();
  World().WriteProfileFile("Gaming", 121);
  ASSERT_TRUE(World().StartService());
  ChildProgram* program = StartLikeTheTask();
  ASSERT_TRUE(program);
  // Item 1 on the board, so reading 0 after the uninstall shows that the program's quit path ran.
  ASSERT_TRUE(World().SetItem(ActiveProfileItem, 1));

  const auto exitCode = Run(Uninstaller(), "/S");
  ASSERT_TRUE(exitCode);
  EXPECT_EQ(*exitCode, 0u);

  // The uninstaller must have ended the program before it returned.
  const auto programExit = program->WaitForExit(0);
  ASSERT_TRUE(programExit) << "the program ended";
  EXPECT_EQ(*programExit, 0u);
  EXPECT_EQ(World().Item(ActiveProfileItem), 0u) << "through its quit path";
  EXPECT_FALSE(FindRegisteredTask(TaskName)) << "the task is gone";
  EXPECT_TRUE(UninstallEntry().empty()) << "the entry is gone";
  EXPECT_FALSE(Exists(InstalledProgram()));
  // The uninstaller's own file and the folders go the moment it has ended.
  EXPECT_TRUE(WaitUntil([] { return !Exists(MakerFolder()); }, ReadyMs))
      << "left behind: " << testing::PrintToString(InstalledFiles());

  char name[64] = {};
  DWORD size = sizeof name;
  // The profile tool's key and the companion's key must stay, so both values must still be
  // readable.
  EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Kovra\\Zentrik Profile", "ZRProfileAName", RRF_RT_REG_SZ,
                         nullptr, name, &size),
            ERROR_SUCCESS);
  // Reset because RegGetValueA overwrote size with the length it read.
  size = sizeof name;
  EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Kovra\\Zentrik ZIR", "CaptionName", RRF_RT_REG_SZ, nullptr,
                         name, &size),
            ERROR_SUCCESS);
  char data[MAX_PATH] = {};
  // The shared application data folder, where the Gaming profile was written.
  SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, data);
  EXPECT_TRUE(Exists(std::string(data) + "\\Kovra OC Profiles\\Gaming.oc")) << "the profile folder stays";
}

}  // namespace
}  // namespace zrtest
