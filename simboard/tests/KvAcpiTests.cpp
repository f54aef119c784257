// KVACPI.DLL through its ordinals, as the program uses it.
#include "oc/AcpiLibrary.h"
#include "simboard/kvacpi/BoardParser.h"
#include "simboard/tests/TestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace simboard::test {
namespace {

// Copies with memcpy rather than casting the pointer, so no alignment or aliasing rule is relied
// on.
uint32_t U32(const void* data) {
  uint32_t v = 0;
  std::memcpy(&v, data, sizeof v);
  return v;
}

// One item's descriptor as the traversers see it: u32 elements and texts.
struct Descriptor {
  std::vector<uint32_t> words;  // every element read as a u32 (texts: 0)
  std::vector<std::string> texts;
  // The element count that AcpiElementCount reported for the list.
  uint32_t count = 0;
};

// Reads count elements. An element whose first header word is 2 is text: it is stored in texts and
// a 0 goes into words, so words stays indexed by element position. For example, the frequency item
// has 9 words, one of them the text "Auto".
Descriptor Decode(const uint8_t* list) {
  Descriptor d;
  d.count = AcpiElementCount(list);
  void* e = AcpiFirstElement(list);
  // After ++i the walk moves on only while i < count, so AcpiNextElement is never called past the
  // last element.
  for (uint32_t i = 0; i < d.count; ++i, e = (i < d.count ? AcpiNextElement(e) : e)) {
    const uint8_t* header = static_cast<const uint8_t*>(e);
    if (U32(header) == 2) {
      d.texts.emplace_back(static_cast<const char*>(AcpiElementData(e)));
      d.words.push_back(0);
    } else {
      d.words.push_back(U32(AcpiElementData(e)));
    }
  }
  return d;
}

// A group walked the way the program's group and item traversers walk it:
// read the group, then for each element its data handed on to AcpiReadItemInfo,
// advancing only while the index is below the count.
std::map<uint32_t, Descriptor> WalkGroup(uint32_t group, bool* opened = nullptr) {
  std::map<uint32_t, Descriptor> items;
  auto buffer = std::make_unique<uint8_t[]>(AcpiBufferSize);
  auto info = std::make_unique<uint8_t[]>(AcpiBufferSize);
  uint32_t size = AcpiBufferSize;
  const bool ok = AcpiReadGroup(group, buffer.get(), &size) != 0;
  // opened tells the caller whether the group read succeeded; if it failed, the map is empty.
  if (opened) *opened = ok;
  if (!ok) return items;
  // The count is cast to int for the loop, whose index stops at count before moving on.
  const int count = static_cast<int>(AcpiElementCount(buffer.get()));
  void* current = AcpiFirstElement(buffer.get());
  for (int index = 0; index < count;) {
    // The size is set again for each item because every call overwrites it.
    uint32_t infoSize = AcpiBufferSize;
    // An item whose descriptor is refused is skipped, so the map can hold fewer items than the
    // group.
    if (AcpiReadItemInfo(AcpiElementData(current), info.get(), &infoSize)) {
      Descriptor d = Decode(info.get());
      // Items are keyed by their first word, the item id; a repeated id keeps the later
      // descriptor.
      items[d.words.at(0)] = d;
    }
    ++index;
    if (index < count) current = AcpiNextElement(current);
  }
  return items;
}

TEST(KvAcpiDefaultBoard, WalksEveryItemTheProgramUses) {
  BoardFixture board = BoardFixture::DefaultBoardCopy();
  EXPECT_EQ(AcpiOpen(), 1u);
  EXPECT_EQ(AcpiOpen(), 1u) << "a repeated open changes nothing";

  // The frequency setting: group 3, element 0x11, a number of kind 1 with "Auto".
  auto group3 = WalkGroup(3);
  ASSERT_TRUE(group3.count(0x03010011));
  const Descriptor& frequency = group3[0x03010011];
  ASSERT_EQ(frequency.count, 9u);
  // The kind is taken from bits 16–19 of the id itself.
  EXPECT_EQ((0x03010011u >> 16) & 0xF, 1u);
  EXPECT_EQ(frequency.words[4] & 0xFFFFFF, 10000u) << "minimum";
  EXPECT_EQ(frequency.words[4] >> 24, 0u) << "exponent";
  EXPECT_EQ(frequency.words[5] & 0xFFFFFF, 100u) << "step of 1 MHz in hundredths";
  EXPECT_EQ(frequency.words[6], 401u);
  EXPECT_EQ(frequency.words[7], 1u);
  EXPECT_EQ(frequency.texts, std::vector<std::string>{"Auto"});

  // The firmware profile names: group 5, element 2, a string item.
  auto group5 = WalkGroup(5);
  ASSERT_TRUE(group5.count(0x05080002));
  // The fifth word matches the three names that follow.
  EXPECT_EQ(group5[0x05080002].words[4], 3u);
  EXPECT_EQ(group5[0x05080002].texts, (std::vector<std::string>{"Gaming", "Balanced", "Silent"}));

  // The power-saving mode: group 0x0B, element 1.
  auto group11 = WalkGroup(0x0B);
  ASSERT_EQ(group11.size(), 1u);
  // The low 16 bits of the only id in the group.
  EXPECT_EQ(group11.begin()->first & 0xFFFF, 1u);

  // Each id's top byte equals its group, for example 0x0E0A0017 in group 0x0E.
  struct Present {
    uint32_t id;
    uint32_t group;
  } present[] = {{0x00060008, 0}, {0x00060009, 0}, {0x0E0A0017, 0x0E}, {0x0E0A0018, 0x0E},
                 {0x0E0A0019, 0x0E}, {0x11060008, 0x11}, {0x11070010, 0x11}};
  for (const Present& p : present) {
    EXPECT_TRUE(WalkGroup(p.group).count(p.id)) << std::hex << p.id;
  }
  EXPECT_EQ(WalkGroup(0x11)[0x11070010].count, 4u) << "an on/off item: id, two unused words, info word";
  // An all-ones fallback has bit value 4 set, so a failed read fails the check instead of passing
  // it.
  EXPECT_EQ(ReadItemOr(0x00060008, 0xFFFFFFFF) & 4, 0u) << "no start-up warning";
  EXPECT_EQ(ReadItemOr(0x00060009, 0xFFFFFFFF) & 4, 0u) << "no start-up warning";
  EXPECT_EQ(ReadItemOr(0x11060008, 0xFFFFFFFF), 0u);
  // Here the fallback is 0, so a failed read fails the "not zero" check.
  EXPECT_NE(ReadItemOr(0x11070010, 0), 0u) << "automatic mode allowed";

  // Three firmware profiles, each with a frequency; no fourth.
  const uint32_t expected[] = {121, 101, 67};
  for (uint32_t slot = 0; slot < 3; ++slot) {
    uint32_t words[AcpiBufferSize / 4];
    uint32_t size = AcpiBufferSize;
    ASSERT_EQ(AcpiCallMethod(0x05080002, slot, words, &size) & 1, 1u) << slot;
    // The reply is one header word, n pairs and one end word, 2n + 2 words, which is 8(n + 1)
    // bytes.
    ASSERT_EQ(size % 8, 0u) << "header, pairs and the end word: " << slot;
    EXPECT_EQ(words[size / 4 - 1], 0xFFFFFFFFu) << slot;
    bool found = false;
    // The scan starts after the header, and j + 1 < size / 4 keeps the end word out of any pair.
    for (uint32_t j = 1; j + 1 < size / 4; j += 2) found = found || (words[j] == 0x03010011 && words[j + 1] == expected[slot]);
    EXPECT_TRUE(found) << slot;
  }
  uint32_t words[AcpiBufferSize / 4];
  uint32_t size = AcpiBufferSize;
  // Slot 3 does not exist, so the low bit of the result is clear.
  EXPECT_EQ(AcpiCallMethod(0x05080002, 3, words, &size) & 1, 0u);
}

TEST(KvAcpiDefaultBoard, SeedsTheDefaultLocationWhenItHasNoBoard) {
  char folder[MAX_PATH];
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)));
  const std::string path = std::string(folder) + "\\Kovra SimBoard\\Board.txt";
  const std::string kept = path + ".kept-by-test";
  // The board that other runs left there is put back afterwards.
  const bool hadBoard = MoveFileExA(path.c_str(), kept.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  // With ZR_BOARD cleared, AcpiOpen must create the default board as a copy of DefaultBoard.txt.
  SetEnvironmentVariableA("ZR_BOARD", nullptr);
  EXPECT_EQ(AcpiOpen(), 1u);
  EXPECT_EQ(ReadTextFile(path), ReadTextFile(SimboardFile("DefaultBoard.txt")));
  // The board that was kept replaces the one just created; if there was no board before, the
  // created one stays.
  if (hadBoard) MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Each fail= switch names the one operation that fails: a read, write or descriptor for an item,
// the group read for group 2, and the call for profile slot 1.
constexpr char SwitchBoard[] =
    "group 1\n"
    "item 0x01000001 number min=0 step=1 count=9 value=5\n"
    "item 0x01000002 onoff value=1 fail=read\n"
    "item 0x01000003 onoff value=2 fail=write\n"
    "item 0x01000004 onoff value=3 fail=info\n"
    "group 2 fail=read\n"
    "item 0x02000001 onoff value=4\n"
    "profile 0 pair=0x03010011:10\n"
    "profile 1 fail=call\n";

TEST(KvAcpiFailures, EachSwitchFailsItsOperationOnly) {
  BoardFixture board(SwitchBoard);
  struct Case {
    const char* name;
    uint32_t id;
    bool reads, writes, described;
  } cases[] = {
      {"plain", 0x01000001, true, true, true},
      {"read fails", 0x01000002, false, true, true},
      {"write fails", 0x01000003, true, false, true},
      {"descriptor refused", 0x01000004, true, true, false},
      {"in an unreadable group", 0x02000001, true, true, true},
      {"unknown item", 0x01000099, false, false, false},
  };
  for (const Case& c : cases) {
    // The sentinel 0xDEAD shows whether a failed read wrote to the output.
    uint32_t value = 0xDEAD;
    EXPECT_EQ(AcpiReadItem(c.id, &value) & 1, c.reads ? 1u : 0u) << c.name;
    if (!c.reads) {
      EXPECT_EQ(value, 0xDEADu) << c.name << ": output untouched";
    }
    EXPECT_EQ(AcpiWriteItem(c.id, 7, 1) & 1, c.writes ? 1u : 0u) << c.name;
    if (c.reads) {
      // After writing 7, a readable item holds 7 when the write succeeded, or otherwise its old
      // value; the only such case is the write-fails item, which starts at 2.
      EXPECT_EQ(ReadItemOr(c.id, 0), c.writes ? 7u : 2u) << c.name;
    }
    uint32_t size = AcpiBufferSize;
    uint8_t info[AcpiBufferSize];
    // The id's address is passed as element data, just as WalkGroup passes an element's data.
    EXPECT_EQ(AcpiReadItemInfo(&c.id, info, &size) != 0, c.described) << c.name;
  }
  bool opened = true;
  // Group 1 has four items, and the one with a refused descriptor is skipped.
  EXPECT_EQ(WalkGroup(1, &opened).size(), 3u) << "the refused descriptor is passed over";
  EXPECT_TRUE(opened);
  WalkGroup(2, &opened);
  EXPECT_FALSE(opened) << "group 2 is unreadable";
  WalkGroup(7, &opened);
  EXPECT_FALSE(opened) << "group 7 does not exist";

  uint32_t words[16];
  uint32_t size = sizeof words;
  // One pair gives header, pair and end word: 4 words, 16 bytes.
  EXPECT_EQ(AcpiCallMethod(0x05080002, 0, words, &size), 1u);
  EXPECT_EQ(size, 16u);
  size = sizeof words;
  EXPECT_EQ(AcpiCallMethod(0x05080002, 1, words, &size), 0u) << "failing slot";
  EXPECT_EQ(AcpiCallMethod(0x05080003, 0, words, &size), 0u) << "unknown method";
}

TEST(KvAcpiFailures, ListsThatDoNotFitWriteNothingAndFail) {
  // 8 header bytes + 16 for the u32 id element... a descriptor of 8 + 4 × 12 bytes.
  BoardFixture board("group 1\nitem 0x01000001 number min=0 step=1 count=9\nprofile 0 pair=1:2\n");
  struct Case {
    const char* name;
    uint32_t needed;
    std::function<uint32_t(void*, uint32_t*)> call;
  } cases[] = {
      {"group", 8 + 12, [](void* b, uint32_t* s) { return AcpiReadGroup(1, b, s); }},
      {"descriptor", 8 + 7 * 12,
       [](void* b, uint32_t* s) {
         uint32_t id = 0x01000001;
         return AcpiReadItemInfo(&id, b, s);
       }},
      {"method", 16, [](void* b, uint32_t* s) { return AcpiCallMethod(0x05080002, 0, b, s); }},
  };
  for (const Case& c : cases) {
    // The buffer has 16 more bytes than needed and is filled with 0xCC, so any byte written beyond
    // the reported size shows up.
    std::vector<uint8_t> buffer(c.needed + 16, 0xCC);
    // One byte short: the call must fail, leave the size unchanged and write nothing.
    uint32_t size = c.needed - 1;
    EXPECT_EQ(c.call(buffer.data(), &size), 0u) << c.name;
    EXPECT_EQ(size, c.needed - 1) << c.name << ": size left as it was";
    for (uint8_t b : buffer) ASSERT_EQ(b, 0xCC) << c.name << ": nothing written";
    size = c.needed;
    EXPECT_NE(c.call(buffer.data(), &size), 0u) << c.name;
    EXPECT_EQ(size, c.needed) << c.name;
    for (size_t i = c.needed; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCC) << c.name << ": past the size";
    // Size now equals needed, so only the missing pointer makes each of these calls fail.
    EXPECT_EQ(c.call(nullptr, &size), 0u) << c.name << ": no buffer";
    EXPECT_EQ(c.call(buffer.data(), nullptr), 0u) << c.name << ": no size";
  }
}

TEST(KvAcpiFailures, StrayPointersFailInsteadOfCrashing) {
  BoardFixture board("group 1\nitem 0x01000001 onoff\n");
  uint8_t info[AcpiBufferSize];
  uint32_t size = AcpiBufferSize;
  EXPECT_EQ(AcpiReadItemInfo(nullptr, info, &size), 0u);
  // A small non-null address that is not a real element must also be refused.
  EXPECT_EQ(AcpiReadItemInfo(reinterpret_cast<const void*>(uintptr_t{0x10}), info, &size), 0u);
  EXPECT_EQ(AcpiReadItem(0x01000001, nullptr), 0u);
  EXPECT_EQ(AcpiFirstElement(nullptr), nullptr);
  EXPECT_EQ(AcpiElementCount(nullptr), 0u);
  EXPECT_EQ(AcpiElementData(nullptr), nullptr);
  EXPECT_EQ(AcpiNextElement(nullptr), nullptr);
}

TEST(KvAcpiBrokenBoard, ReportsFileAndLineAndFailsUntilMended) {
  BoardFixture board("group 1\nitem 0x01000001 onoff value=3\nitem 0x01000002 onof\n");
  const std::string log = board.Path() + ".log";
  ProgramResult child = RunProgram("SimBoardTool", "read 0x01000001");
  EXPECT_EQ(child.exitCode, 1u);
  const std::string message = "KVACPI: " + board.Path() + "(3): unknown form \"onof\"";
  EXPECT_NE(child.output.find(message), std::string::npos) << child.output;
  // The message also goes to a log file named after the board with ".log" added.
  EXPECT_NE(ReadTextFile(log).find(message), std::string::npos);

  EXPECT_EQ(AcpiOpen(), 0u);
  EXPECT_EQ(ReadItemOr(0x01000001, 99), 99u);
  EXPECT_EQ(AcpiWriteItem(0x01000001, 1, 1), 0u);
  // A second open of the same broken file must not add anything to the log.
  const size_t logged = ReadTextFile(log).size();
  EXPECT_EQ(AcpiOpen(), 0u);
  EXPECT_EQ(ReadTextFile(log).size(), logged) << "the same broken file is reported once";

  // Once the text is mended, the next open succeeds and the item holds its value of 3.
  board.Rewrite("group 1\nitem 0x01000001 onoff value=3\n");
  EXPECT_EQ(AcpiOpen(), 1u);
  EXPECT_EQ(ReadItemOr(0x01000001, 99), 3u);
}

TEST(KvAcpiBrokenBoard, MissingFileIsReportedAndNeverCreated) {
  TempFolder folder;
  const std::string path = folder.File("absent.txt");
  // The variable is set before the start so the child sees it, and cleared right after so that
  // this process and later tests use their usual board.
  SetEnvironmentVariableA("ZR_BOARD", path.c_str());
  ProgramResult child = RunProgram("SimBoardTool", "open");
  SetEnvironmentVariableA("ZR_BOARD", nullptr);
  EXPECT_EQ(child.exitCode, 1u);
  EXPECT_NE(child.output.find("KVACPI: " + path + ": cannot be read (error 2)"), std::string::npos) << child.output;
  // The missing file must not have been created by the failed open.
  EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(KvAcpiSharedState, TwoProcessesSeeEachOthersWrites) {
  BoardFixture board = BoardFixture::DefaultBoardCopy();
  // This process writes and a separate process reads the value; then the roles are reversed.
  ASSERT_EQ(AcpiWriteItem(0x11060008, 4, 1), 1u);
  ProgramResult read = RunProgram("SimBoardTool", "read 0x11060008");
  EXPECT_EQ(read.exitCode, 0u);
  EXPECT_EQ(read.output, "4\n");

  EXPECT_EQ(RunProgram("SimBoardTool", "write 0x03010011 150").exitCode, 0u);
  EXPECT_EQ(ReadItemOr(0x03010011, 0), 150u);
  // The comment line is still in the file after the writes, so writing changes the value and keeps
  // the rest of the text.
  EXPECT_NE(board.Text().find("# Default board"), std::string::npos) << "comments survive writes";
}

// If the file cannot be opened, the result is a zeroed FILETIME.
FILETIME LastWriteTime(const std::string& path) {
  FILETIME time{};
  win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  if (file) GetFileTime(file.Get(), nullptr, nullptr, &time);
  return time;
}

bool SetLastWriteTime(const std::string& path, const FILETIME& time) {
  // FILE_WRITE_ATTRIBUTES is the access SetFileTime needs, and the sharing flags let the call
  // succeed while the library has the file open.
  win32::FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  return file && SetFileTime(file.Get(), nullptr, nullptr, &time);
}

// For values 0 to 9 the text always has the same length.
std::string OneItemBoard(uint32_t value) { return "group 1\nitem 0x01000001 onoff value=" + std::to_string(value) + "\n"; }

TEST(KvAcpiSharedState, SeesEveryNewVersionOfTheFile) {
  // All versions have the same size: only the file's identity or its time tells them
  // apart, and file times are coarse (a write soon after another may keep its time).
  BoardFixture board(OneItemBoard(1));
  ASSERT_EQ(ReadItemOr(0x01000001, 99), 1u);
  struct Case {
    const char* name;
    std::function<bool(const std::string& path, uint32_t value)> write;
  } cases[] = {
      {"replaced by another file of the same time",
       [](const std::string& path, uint32_t value) {
         // The new file gets the old file's time before it replaces it, so only the file's
         // identity differs.
         const std::string other = path + ".other";
         return WriteTextFile(other, OneItemBoard(value)) && SetLastWriteTime(other, LastWriteTime(path)) &&
                MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
       }},
      {"rewritten in place at another time",
       [](const std::string& path, uint32_t value) {
         FILETIME later = LastWriteTime(path);
         later.dwHighDateTime += 1;  // about 7 minutes on
         return WriteTextFile(path, OneItemBoard(value)) && SetLastWriteTime(path, later);
       }},
      {"written by another process through the library",
       [](const std::string&, uint32_t value) {
         // The write goes through the library in another process, which also writes the file.
         return RunProgram("SimBoardTool", "write 0x01000001 " + std::to_string(value)).exitCode == 0;
       }},
  };
  // The values written are 2, 3 and 4, all single digits, so every version has the same size.
  uint32_t value = 1;
  for (const Case& c : cases) {
    ++value;
    ASSERT_TRUE(c.write(board.Path(), value)) << c.name;
    EXPECT_EQ(ReadItemOr(0x01000001, 99), value) << c.name;
  }
}

TEST(KvAcpiSharedState, ConcurrentWritersLoseNoUpdate) {
  BoardFixture board = BoardFixture::DefaultBoardCopy();
  {
    // Each child runs the tool's count command on its own item; both items must end at 40, so no
    // process overwrote the other's writes.
    ChildProcess first(SimboardProgram("SimBoardTool"), "count 0x0E0A0014 40");
    ChildProcess second(SimboardProgram("SimBoardTool"), "count 0x0E0A0015 40");
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_EQ(first.WaitForExit(60000), 0u);
    EXPECT_EQ(second.WaitForExit(60000), 0u);
  }
  EXPECT_EQ(ReadItemOr(0x0E0A0014, 0), 40u);
  EXPECT_EQ(ReadItemOr(0x0E0A0015, 0), 40u);
}

TEST(KvAcpiSharedState, WriteSurvivesTheWriterBeingKilled) {
  BoardFixture board = BoardFixture::DefaultBoardCopy();
  // The process id in the name keeps the event separate from other test runs.
  const std::string eventName = "SimboardWritten." + std::to_string(GetCurrentProcessId());
  // Manual reset with an initial state of unset: it stays set once the writer has signaled it.
  win32::KernelHandle written(CreateEventA(nullptr, TRUE, FALSE, eventName.c_str()));
  ASSERT_TRUE(written);
  // --hold with the event name lets the test end the writer only after it has signaled that its
  // write was done.
  ChildProcess writer(SimboardProgram("SimBoardTool"), "write 0x11060008 2 --hold " + eventName);
  ASSERT_TRUE(writer.Started());
  ASSERT_TRUE(zrtest::WaitUntil([&] { return WaitForSingleObject(written.Get(), 0) == WAIT_OBJECT_0; }, 15000));
  writer.Terminate();

  BoardParseError error;
  // The file text is parsed directly, so the test checks the file itself as well as reading
  // through the library.
  auto parsed = BoardParser::Parse(board.Text(), error);
  ASSERT_TRUE(parsed) << error.line << ": " << error.message;
  EXPECT_EQ(parsed->FindItem(0x11060008)->value, 2u);
  EXPECT_EQ(ReadItemOr(0x11060008, 0), 2u);
}

}  // namespace
}  // namespace simboard::test
