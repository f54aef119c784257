// The checks that can stop start-up, against board files of the simulated board and
// the real registry of the prefix.
#include "app/PreRunChecks.h"
#include "plinth/System/Source/KvMultiLang.h"
#include "tests/support/MessageBoxWatcher.h"
#include "win32/Handles.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char RunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

void RemoveRebootMarker() {
  HKEY opened = nullptr;
  // A key that cannot be opened holds no marker to remove, so the function returns quietly.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, RunOnceKey, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) return;
  const win32::RegistryKey key(opened);
  // The result is ignored: deleting a value that is absent fails, and either way no marker
  // remains.
  RegDeleteValueA(key.Get(), "MBAP_REBOOT");
}

bool WriteRebootMarker(DWORD type, const std::string& bytes) {
  HKEY created = nullptr;
  // Creates RunOnce when it does not exist yet, so a marker can be written on a fresh registry.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, RunOnceKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const win32::RegistryKey key(created);
  // Stores `bytes` exactly as given under `type`, so a case can write a string with its
  // terminating null or a four-byte DWORD.
  const LONG result = RegSetValueExA(key.Get(), "MBAP_REBOOT", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                     static_cast<DWORD>(bytes.size()));
  return result == ERROR_SUCCESS;
}

// Only a parameter that is exactly a dash followed by b or B counts; "-bx", "--b", "/b" and "b" do
// not, and the switch may follow other parameters.
TEST(QuietSwitch, OnlyDashAndTheSingleLetterB) {
  struct Case {
    const char* name;
    std::vector<const char*> parameters;
    bool quiet;
  };
  const Case cases[] = {
      {"none", {}, false},
      {"-b", {"-b"}, true},
      {"-B", {"-B"}, true},
      {"slash", {"/b"}, false},
      {"no prefix", {"b"}, false},
      {"letters after b", {"-bx"}, false},
      {"double dash", {"--b"}, false},
      {"dash alone", {"-"}, false},
      {"other letter", {"-a"}, false},
      {"among others", {"-x", "file.txt", "-b"}, true},
  };
  for (const Case& c : cases) {
    // The pointers stand in the same place as __argv + 1 in WinMain; the empty case passes a count
    // of 0.
    EXPECT_EQ(HasQuietSwitch(static_cast<int>(c.parameters.size()), c.parameters.data()), c.quiet) << c.name;
  }
}

// Board files of the test's own, chosen through the simulated library's variable,
// and no pending-reboot marker.
class PreRunFixture : public testing::Test {
 protected:
  // Removes any marker left by an earlier run, so each test starts with no pending reboot.
  void SetUp() override { RemoveRebootMarker(); }
  void TearDown() override {
    RemoveRebootMarker();
    // Clears the variable so that no later test reads a board file that is deleted below.
    SetEnvironmentVariableA("ZR_BOARD", nullptr);
    for (const std::string& path : m_paths) {
      DeleteFileA(path.c_str());
      DeleteFileA((path + ".log").c_str());
    }
  }
  // A new board whose group 0 holds `items`. Each board is a file of its own, so the
  // library never mistakes it for the previous one.
  void UseBoard(const std::string& items) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id and the number of boards made so far keep names apart across test processes
    // and across cases, e.g. zr-prerun-4312-0.txt, then zr-prerun-4312-1.txt.
    const std::string path = std::string(temp) + "zr-prerun-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(m_paths.size()) + ".txt";
    m_paths.push_back(path);
    std::ofstream board(path, std::ios::binary | std::ios::trunc);
    // Group 0 holds the items under test; group 0x11 holds the same onoff item 0x11060008, without
    // a value, in every board.
    board << "group 0\n" << items << "group 0x11\nitem 0x11060008 onoff\n";
    board.close();
    // A failed ASSERT here ends only UseBoard, so ZR_BOARD is not set to this board and the
    // calling test goes on.
    ASSERT_TRUE(board.good());
    SetEnvironmentVariableA("ZR_BOARD", path.c_str());
  }

 private:
  // Every board path made, including those of earlier cases in the same test, so TearDown can
  // delete them all.
  std::vector<std::string> m_paths;
};

// Value 3 (binary 011) lacks bit 2, while 4 and 0xFFFFFFFF have it; a missing item or fail=read on
// either item gives no warning.
TEST_F(PreRunFixture, IxtuWarningNeedsBothItemsReadableWithBitTwo) {
  struct Case {
    const char* name;
    const char* items;
    bool warning;
  };
  const Case cases[] = {
      {"4 and 0", "item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=0\n", false},
      {"both 4", "item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=4\n", true},
      {"both all bits", "item 0x00060008 onoff value=0xFFFFFFFF\nitem 0x00060009 onoff value=0xFFFFFFFF\n", true},
      {"first without bit 2", "item 0x00060008 onoff value=3\nitem 0x00060009 onoff value=4\n", false},
      {"second missing", "item 0x00060008 onoff value=4\n", false},
      {"first missing", "item 0x00060009 onoff value=4\n", false},
      {"first unreadable", "item 0x00060008 onoff value=4 fail=read\nitem 0x00060009 onoff value=4\n", false},
      {"second unreadable", "item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=4 fail=read\n", false},
  };
  for (const Case& c : cases) {
    UseBoard(c.items);
    EXPECT_EQ(NeedsIxtuWarning(), c.warning) << c.name;
  }
}

TEST_F(PreRunFixture, RebootWarningForAnyStringValueWhateverItsText) {
  struct Case {
    const char* name;
    bool present;
    DWORD type;
    std::string bytes;
    bool warning;
  };
  // The byte counts include the terminating null: 21 for the 20 characters of the setup text and 7
  // for the 6 of %TEMP%.
  const Case cases[] = {
      {"absent", false, REG_SZ, "", false},
      {"empty string", true, REG_SZ, std::string(1, '\0'), true},
      {"text", true, REG_SZ, std::string("C:\\setup.exe /resume\0", 21), true},
      {"expandable string", true, REG_EXPAND_SZ, std::string("%TEMP%\0", 7), true},
      {"dword", true, REG_DWORD, std::string("\1\0\0\0", 4), false},
  };
  for (const Case& c : cases) {
    // The cases share one registry value, so each one first removes the previous case's marker.
    RemoveRebootMarker();
    if (c.present) {
      ASSERT_TRUE(WriteRebootMarker(c.type, c.bytes)) << c.name;
    }
    EXPECT_EQ(NeedsRebootWarning(), c.warning) << c.name;
  }
}

// Both checks are positive, yet only the IXTU warning's box appears and the call returns false, so
// the reboot text is never shown.
TEST_F(PreRunFixture, OnlyTheFirstPositiveCheckIsShown) {
  UseBoard("item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=4\n");
  ASSERT_TRUE(WriteRebootMarker(REG_SZ, std::string(1, '\0')));
  zrtest::MessageBoxWatcher boxes;
  EXPECT_FALSE(RunPreRunChecks(false));
  // The expected text comes from the same KvMultiLang lookup, so the test holds whatever language
  // is active.
  const std::string text = plinth::KvMultiLang::Instance()->GetText("IXTUWarning");
  EXPECT_EQ(boxes.Seen(), (std::vector<zrtest::MessageBoxRecord>{{"Zentrik Remote", text}}));
}

TEST_F(PreRunFixture, RebootMarkerAloneShowsItsOwnText) {
  // 0x00060009 is 0, so the IXTU check is negative and the reboot marker alone decides.
  UseBoard("item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=0\n");
  ASSERT_TRUE(WriteRebootMarker(REG_SZ, std::string(1, '\0')));
  zrtest::MessageBoxWatcher boxes;
  EXPECT_FALSE(RunPreRunChecks(false));
  const std::string text = plinth::KvMultiLang::Instance()->GetText("NeedReboot");
  EXPECT_EQ(boxes.Seen(), (std::vector<zrtest::MessageBoxRecord>{{"Zentrik Remote", text}}));
}

TEST_F(PreRunFixture, QuietStopsWithoutAnyBox) {
  // SetUp removed the reboot marker, so only the IXTU check fires; quiet mode still stops
  // start-up.
  UseBoard("item 0x00060008 onoff value=4\nitem 0x00060009 onoff value=4\n");
  zrtest::MessageBoxWatcher boxes;
  // A box shown would have kept the call waiting until the watcher answered it.
  EXPECT_FALSE(RunPreRunChecks(true));
  EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(PreRunFixture, NothingPendingLetsStartUpGoOn) {
  // 3 (binary 011) and 1 both lack bit 2, and SetUp removed the marker, so neither check fires.
  UseBoard("item 0x00060008 onoff value=3\nitem 0x00060009 onoff value=1\n");
  zrtest::MessageBoxWatcher boxes;
  EXPECT_TRUE(RunPreRunChecks(false));
  EXPECT_TRUE(boxes.Seen().empty());
}

}  // namespace
