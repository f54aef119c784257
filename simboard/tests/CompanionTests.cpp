// The simulated companions: their windows and installation values, and what they
// apply to the shared firmware for each of the program's messages.
#include "oc/AcpiLibrary.h"
#include "simboard/companions/ProfileCatalog.h"
#include "simboard/tests/TestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace simboard::test {
namespace {

// The board items the companions change (active profile, frequency and power-saving mode), which
// the tests read back with ReadItemOr and a fallback value.
constexpr uint32_t ActiveProfile = 0x11060008, Frequency = 0x03010011, Mode = 0x0B000001;
// The wParam that every accepted message carries; any other value, such as 0x155, is logged as
// "ignored wParam" and changes nothing.
constexpr WPARAM U = 0x55;

// Both companions use the same window class, so only the caption tells them apart; FindWindowA
// gives null when no such window exists.
HWND Companion(const char* caption) { return FindWindowA("TMainForm", caption); }

// Removes the trailing '\r' from each line so CRLF logs compare equal to the expected text; an
// empty file gives no lines.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadTextFile(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The words of one log line after the time.
std::string WithoutTime(const std::string& line) { return line.substr(line.find(' ') + 1); }

// Writes a profile file: first word, version, count, then (id, value) records.
void WriteProfileFile(const std::string& path, std::vector<uint32_t> words) {
  // The words' bytes are written as they lie in memory, four per word, so {0, 0, 1, Frequency, 90}
  // gives a 20-byte file; the std::string length keeps the zero bytes.
  WriteTextFile(path, std::string(reinterpret_cast<const char*>(words.data()), words.size() * 4));
}

// Each test gets its own copy of the default board and a temporary folder that holds the log;
// TearDown removes the registry key and any profile files the test made.
class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A leftover companion would make Start find its window at once, and a new instance refuses to
    // run while one exists (see QuitEndsTheRunningInstance), so the test stops here.
    ASSERT_EQ(Companion("Zentrik"), nullptr) << "a companion left running";
    ASSERT_EQ(Companion("Oktan Engine"), nullptr) << "a companion left running";
  }
  void TearDown() override {
    // The result is ignored, so tests that never created the key are not affected.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kovra\\Zentrik Profile");
    for (const std::string& file : m_profileFiles) DeleteFileA(file.c_str());
  }
  std::unique_ptr<ChildProcess> Start(const char* program, const std::string& options, const char* window) {
    // The log path is quoted so that a path with spaces stays one argument.
    auto child = std::make_unique<ChildProcess>(SimboardProgram(program), "--log \"" + m_log + "\" " + options);
    EXPECT_TRUE(child->Started());
    // A failed start or a missing window is recorded, but the child is still returned to the
    // caller.
    EXPECT_TRUE(zrtest::WaitUntil([&] { return Companion(window) != nullptr; }, 10000)) << program;
    return child;
  }
  std::string ProfileFile(const std::string& name) {
    // Only the catalog folder and its Default subfolder are created, and their results are
    // ignored, so folders that already exist are fine; the path is kept for TearDown to delete.
    const std::string path = companions::ProfileCatalog::ProfileFolder() + name;
    CreateDirectoryA(companions::ProfileCatalog::ProfileFolder().c_str(), nullptr);
    CreateDirectoryA((companions::ProfileCatalog::ProfileFolder() + "Default").c_str(), nullptr);
    m_profileFiles.push_back(path);
    return path;
  }
  bool LogReaches(size_t lines) {
    // Waits up to 10 s for the log to hold at least this many lines.
    return zrtest::WaitUntil([&] { return LogLines(m_log).size() >= lines; }, 10000);
  }

  BoardFixture m_board = BoardFixture::DefaultBoardCopy();
  TempFolder m_folder;
  // m_folder is declared first, so it is built before m_log asks it for a file path.
  std::string m_log = m_folder.File("companion.log");
  std::vector<std::string> m_profileFiles;
};

TEST_F(CompanionTest, ProfileButtonsApplyTheFirmwareProfiles) {
  auto companion = Start("ZentrikCompanion", "", "ZentrikHelp");
  HWND helper = Companion("ZentrikHelp");
  ASSERT_TRUE(helper);
  struct Case {
    LPARAM profile;
    uint32_t active, frequency;
  } cases[] = {{1, 1, 121}, {2, 2, 101}, {3, 4, 67}};
  for (const Case& c : cases) {
    // PostMessageA returns before the companion handles the message, so the board is polled until
    // the active value changes.
    ASSERT_TRUE(PostMessageA(helper, 0x425, U, c.profile));
    EXPECT_TRUE(zrtest::WaitUntil([&] { return ReadItemOr(ActiveProfile, 0) == c.active; }, 10000)) << c.profile;
    EXPECT_EQ(ReadItemOr(Frequency, 0), c.frequency) << c.profile;
  }
  ASSERT_TRUE(LogReaches(3));
  // The expected text is exactly 62 characters, so only this prefix of the first line is compared
  // and anything after "active=1" is free.
  EXPECT_EQ(WithoutTime(LogLines(m_log)[0]).substr(0, 62),
            "posted 0x0425 0x00000055 0x00000001 applied profile=1 active=1");
}

TEST_F(CompanionTest, RegistryChoosesAProfileFile) {
  // Header words 0, 1 and a count of 2, then the records (0x03000010, 5) and (Frequency, 222).
  WriteProfileFile(ProfileFile("Turbo.oc"), {0, 1, 2, 0x03000010, 5, Frequency, 222});
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kovra\\Zentrik Profile", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  win32::RegistryKey owned(key);
  const DWORD position = 3;  // past the three firmware profiles
  RegSetValueExA(key, "ZRProfileBIndex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&position), sizeof position);
  // Six bytes, so the name's terminating zero is included.
  RegSetValueExA(key, "ZRProfileBName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Turbo"), 6);

  auto companion = Start("ZentrikCompanion", "", "ZentrikHelp");
  // With the registry pointing at this file, profile 2 sets active to 2 but takes its frequency
  // from the file: 222 instead of the 101 it has without the file.
  ASSERT_TRUE(PostMessageA(Companion("ZentrikHelp"), 0x425, U, 2));
  EXPECT_TRUE(zrtest::WaitUntil([&] { return ReadItemOr(ActiveProfile, 0) == 2; }, 10000));
  EXPECT_EQ(ReadItemOr(Frequency, 0), 222u);
}

TEST_F(CompanionTest, ProfileOffGoesBackToTheDefaultProfile) {
  auto companion = Start("ZentrikCompanion", "", "ZentrikHelp");
  HWND helper = Companion("ZentrikHelp");
  ASSERT_TRUE(PostMessageA(helper, 0x425, U, 1));
  ASSERT_TRUE(zrtest::WaitUntil([&] { return ReadItemOr(ActiveProfile, 0) == 1; }, 10000));
  ASSERT_TRUE(PostMessageA(helper, 0x425, U, 0));
  // The fallback 9 keeps a failed read from looking like the expected 0.
  ASSERT_TRUE(zrtest::WaitUntil([&] { return ReadItemOr(ActiveProfile, 9) == 0; }, 10000));
  // Profile 1 left 121, and with no Default.oc file, profile 0 changes only the active value.
  EXPECT_EQ(ReadItemOr(Frequency, 0), 121u) << "no default profile: the frequency stays";

  // Once the default file exists, the same profile-0 message sets the frequency to 90.
  WriteProfileFile(ProfileFile("Default\\Default.oc"), {0, 0, 1, Frequency, 90});
  ASSERT_TRUE(PostMessageA(helper, 0x425, U, 0));
  EXPECT_TRUE(zrtest::WaitUntil([&] { return ReadItemOr(Frequency, 0) == 90; }, 10000));
}

TEST_F(CompanionTest, MessagesWithoutTheSentinelAreLoggedAndIgnored) {
  auto companion = Start("ZentrikCompanion", "", "ZentrikHelp");
  HWND helper = Companion("ZentrikHelp");
  // Three messages that are each refused in a different way: a wrong wParam, profile 7, and
  // message 0x430, which the helper does not take.
  ASSERT_TRUE(PostMessageA(helper, 0x425, 0x155, 1));
  ASSERT_TRUE(PostMessageA(helper, 0x425, U, 7));
  ASSERT_TRUE(PostMessageA(helper, 0x430, U, 1));
  ASSERT_TRUE(LogReaches(3));
  const std::vector<std::string> expected = {"posted 0x0425 0x00000155 0x00000001 ignored wParam",
                                             "posted 0x0425 0x00000055 0x00000007 ignored profile",
                                             "posted 0x0430 0x00000055 0x00000001 ignored message"};
  auto lines = LogLines(m_log);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(WithoutTime(lines[i]), expected[i]) << i;
  // None of them changed the board, so the active profile keeps 0.
  EXPECT_EQ(ReadItemOr(ActiveProfile, 9), 0u);
}

TEST_F(CompanionTest, SentFrequencyIsAppliedBeforeTheSenderGoesOn) {
  auto companion = Start("ZentrikCompanion", "", "ZentrikHelp");
  // SendMessageA returns only after the companion has handled the message, so the frequency is
  // read without any waiting; 150 appears in the log as 0x00000096.
  SendMessageA(Companion("ZentrikHelp"), 0x424, U, 150);
  EXPECT_EQ(ReadItemOr(Frequency, 0), 150u);
  ASSERT_TRUE(LogReaches(1));
  EXPECT_EQ(WithoutTime(LogLines(m_log)[0]), "sent 0x0424 0x00000055 0x00000096 applied frequency=150");
}

TEST_F(CompanionTest, HangsOnTheSentFrequencyWhenAsked) {
  struct Case {
    const char* hang;
    uint32_t index;
    bool answers;
  } cases[] = {{"4000", 160, true}, {"forever", 170, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hang);
    auto companion = Start("ZentrikCompanion", std::string("--hang-ms ") + c.hang, "ZentrikHelp");
    DWORD_PTR result = 0;
    // A tenth of the hang: the companion is still asleep when the wait gives up.
    EXPECT_EQ(SendMessageTimeoutA(Companion("ZentrikHelp"), 0x424, U, c.index, SMTO_NORMAL, 400, &result), 0);
    // The 20 s wait outlasts the 4 s hang, and the 6 s wait shows that the endless case never
    // writes.
    const bool applied = zrtest::WaitUntil([&] { return ReadItemOr(Frequency, 0) == c.index; }, c.answers ? 20000 : 6000);
    EXPECT_EQ(applied, c.answers);
    // The companion is ended directly, because a hung one may never handle --quit.
    companion->Terminate();
  }
}

TEST_F(CompanionTest, StartsWithoutTheHelperWindowWhenAsked) {
  // Start waits for the main window here, since the helper window must not appear.
  auto companion = Start("ZentrikCompanion", "--no-helper", "Zentrik");
  EXPECT_EQ(Companion("ZentrikHelp"), nullptr);
}

TEST_F(CompanionTest, QuitEndsTheRunningInstance) {
  struct Case {
    const char* program;
    const char* window;
  } cases[] = {{"ZentrikCompanion", "Zentrik"}, {"OktanEngineCompanion", "Oktan Engine"}};
  for (const Case& c : cases) {
    auto companion = Start(c.program, "", c.window);
    // While one instance runs, a second plain start exits with 1; once it is gone, --quit finds
    // nothing and also exits with 1.
    EXPECT_EQ(RunProgram(c.program, "").exitCode, 1u) << c.program << ": one instance only";
    EXPECT_EQ(RunProgram(c.program, "--quit").exitCode, 0u) << c.program;
    EXPECT_EQ(companion->WaitForExit(), 0u) << c.program;
    EXPECT_EQ(Companion(c.window), nullptr) << c.program;
    EXPECT_EQ(RunProgram(c.program, "--quit").exitCode, 1u) << c.program << ": nothing to quit";
  }
}

TEST_F(CompanionTest, PowerSavingModesFollowTheProgramsMapping) {
  auto companion = Start("OktanEngineCompanion", "", "Oktan Engine");
  HWND engine = Companion("Oktan Engine");
  struct Case {
    UINT message;
    uint32_t raw;
    const char* logged;
  } cases[] = {
      {0x420, 1, "applied mode=2 raw=0x1"},        {0x421, 2, "applied mode=3 raw=0x2"},
      {0x422, 0x4000, "applied mode=0 raw=0x4000"}, {0x41F, 0x8000, "applied mode=1 raw=0x8000"},
      {0x423, 0, "applied mode=auto raw=0x0"},
  };
  size_t lines = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(PostMessageA(engine, c.message, U, 0));
    // Each message adds exactly one log line, so the expected count grows by one per case; the
    // fallback 0xFFFF matches none of the raw values.
    ASSERT_TRUE(LogReaches(++lines)) << std::hex << c.message;
    EXPECT_EQ(ReadItemOr(Mode, 0xFFFF), c.raw) << std::hex << c.message;
    const std::string line = LogLines(m_log).back();
    EXPECT_NE(line.find(c.logged), std::string::npos) << line;
  }
}

TEST_F(CompanionTest, AutoModeRefusedWhenTheFirmwareForbidsIt) {
  // Writing 0 to this item before the start forbids automatic mode, so the 0x423 message is logged
  // as failed and the mode keeps 0x8000.
  ASSERT_EQ(AcpiWriteItem(0x11070010, 0, 1), 1u);
  auto companion = Start("OktanEngineCompanion", "", "Oktan Engine");
  ASSERT_TRUE(PostMessageA(Companion("Oktan Engine"), 0x423, U, 0));
  ASSERT_TRUE(LogReaches(1));
  EXPECT_NE(LogLines(m_log)[0].find("failed auto mode not available"), std::string::npos);
  EXPECT_EQ(ReadItemOr(Mode, 0), 0x8000u);
}

// --install must write CaptionName as REG_SZ with the window caption under HKLM, and --uninstall
// must remove it so that the same read then fails.
TEST(CompanionInstallation, WritesAndRemovesTheCaptionName) {
  struct Case {
    const char* program;
    const char* key;
    const char* caption;
  } cases[] = {{"ZentrikCompanion", "Software\\Kovra\\Zentrik ZIR", "Zentrik"},
               {"OktanEngineCompanion", "Software\\Kovra\\QPS-6 Engine", "Oktan Engine"}};
  for (const Case& c : cases) {
    ASSERT_EQ(RunProgram(c.program, "--install").exitCode, 0u) << c.program;
    char text[64] = {};
    DWORD type = 0, size = sizeof text;
    EXPECT_EQ(RegGetValueA(HKEY_LOCAL_MACHINE, c.key, "CaptionName", RRF_RT_ANY, &type, text, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << c.program;
    EXPECT_STREQ(text, c.caption);
    ASSERT_EQ(RunProgram(c.program, "--uninstall").exitCode, 0u) << c.program;
    // RegGetValueA overwrote size with the bytes it read, so the buffer size is set again before
    // the second read.
    size = sizeof text;
    EXPECT_NE(RegGetValueA(HKEY_LOCAL_MACHINE, c.key, "CaptionName", RRF_RT_ANY, &type, text, &size), ERROR_SUCCESS);
  }
}

}  // namespace
}  // namespace simboard::test
