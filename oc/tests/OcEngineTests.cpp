// The overclocking engine on a board file, registry values and profile files made
// here, talking to a stand-in for the companion's "ZentrikHelp" window.
//
// The engine keeps the frequency item for the whole run, so every TEST runs in a
// process of its own (the tests are discovered and run one per process).
#include "oc/Config.h"
#include "oc/OcEngine.h"
#include "oc/tests/CompanionWindow.h"
#include "oc/tests/ScratchProfileFolder.h"
#include "oc/tests/ScratchRegistryKey.h"
#include "plinth/kovra/tests/TestBoard.h"
#include "tests/support/MessageBoxWatcher.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using zrtest::CompanionMessage;
using zrtest::U;
using zrtest::MessageBoxRecord;

// Message numbers as the helper window receives them: profile requests are posted, and the
// frequency commit is sent.
constexpr UINT ProfileRequest = 0x425;
constexpr UINT FrequencyCommitMessage = 0x424;
// Frequency index i >= 1 is 99 + i MHz; index 0 is the extra string "Auto".
std::string FrequencyGroup(uint32_t value, const char* failures = "") {
  return "group 3\nitem 0x03010011 number min=10000 step=100 count=401 extra=\"Auto\" value=" +
         std::to_string(value) + " " + failures + "\n";
}

// Three firmware names, the item 0x11060008 whose value IsProfileActive compares and
// ResetActiveProfile clears, and one slot per firmware profile. Slot 0 has another pair before its
// frequency, so the reader has to search past it.
constexpr const char* NamesAndProfiles =
    "group 5\n"
    "item 0x05080002 string text=\"Gaming\" text=\"Balanced\" text=\"Silent\"\n"
    "group 0x11\n"
    "item 0x11060008 number min=0 step=1 count=5 value=0\n"
    "profile 0 pair=0x03000010:0 pair=0x03010011:121\n"  // 220 MHz
    "profile 1 pair=0x03010011:101\n"                     // 200 MHz
    "profile 2 pair=0x03010011:67\n";                     // 166 MHz

// The usual board: current frequency index 121, which is 220 MHz.
std::string StandardBoard() {
  return FrequencyGroup(121) + NamesAndProfiles;
}

// The message box shown when a frequency index lands on the extra string "Auto".
const MessageBoxRecord ExtraToValue{"IndexToValue Fail", "Can not convert extra string to value"};

// Registry values, profile folder and profile names fresh for each test.
class OcEngineTest : public testing::Test {
 protected:
  // Drops the cached firmware names, which outlive each test within the process.
  OcEngineTest() { Config::Instance()->Invalidate(); }

  // Assigns a button's position and name in the profile list.
  void Assign(int button, DWORD index, const std::string& name) {
    // Buttons 1 to 3 become letters A to C. For example, button 2 writes ZRProfileBIndex and
    // ZRProfileBName.
    const std::string letter(1, static_cast<char>('A' + button - 1));
    m_key.SetDword(("ZRProfile" + letter + "Index").c_str(), index);
    m_key.SetString(("ZRProfile" + letter + "Name").c_str(), name);
  }

  // The same key Config reads, made fresh for each test.
  zrtest::ScratchRegistryKey m_key{Config::ProfileKeyRoot(), "Software\\Kovra\\Zentrik Profile"};
  zrtest::ScratchProfileFolder m_folder;
};

// Thread messages: what a post to no window would leave in this thread's queue.
bool ThreadQueueHolds(UINT message) {
  // A window handle of -1 makes PeekMessage look only at thread messages, and PM_REMOVE takes the
  // message out of the queue.
  MSG queued;
  return PeekMessageA(&queued, reinterpret_cast<HWND>(-1), message, message, PM_REMOVE) != FALSE;
}

// The board is rewritten for each case and the answer follows it, so the item is read on every
// call. A refused read counts as value 0, so code 2 is not active.
TEST_F(OcEngineTest, ActiveProfileIsTheItemsValue) {
  struct ActiveCase {
    const char* name;
    const char* value;
    uint32_t code;
    bool active;
  };
  const ActiveCase cases[] = {
      {"profile C holds 4", "value=4", 4, true},
      {"3 is not profile C", "value=3", 4, false},
      {"profile C is not 3", "value=4", 3, false},
      {"profile A", "value=1", 1, true},
      {"A is not B", "value=1", 2, false},
      {"refused read compares 0", "value=2 fail=read", 2, false},
  };
  zrtest::TestBoard board("group 0x11\n");
  for (const ActiveCase& c : cases) {
    board.Rewrite(std::string("group 0x11\nitem 0x11060008 number min=0 step=1 count=5 ") + c.value + "\n");
    EXPECT_EQ(OcEngine::Instance()->IsProfileActive(c.code), c.active) << c.name;
  }
}

// Only the class TMainForm with the caption exactly "ZentrikHelp" counts. The search is redone on
// each call: nothing is found before the first case's window exists, or once the last case's
// window is out of scope.
TEST_F(OcEngineTest, HelperWindowIsFoundByClassAndCaption) {
  struct WindowCase {
    const char* name;
    const char* className;
    const char* caption;
    bool found;
  };
  const WindowCase cases[] = {
      {"the helper window", "TMainForm", "ZentrikHelp", true},
      {"the companion's main window", "TMainForm", "Zentrik", false},
      {"another class", "TForm", "ZentrikHelp", false},
      {"a caption with a trailing blank", "TMainForm", "ZentrikHelp ", false},
  };
  OcEngine* engine = OcEngine::Instance();
  EXPECT_FALSE(engine->FindHelperWindow());
  for (const WindowCase& c : cases) {
    zrtest::CompanionWindow window(c.className, c.caption);
    ASSERT_NE(window.Handle(), nullptr) << c.name;
    EXPECT_EQ(engine->FindHelperWindow(), c.found) << c.name;
  }
  EXPECT_FALSE(engine->FindHelperWindow());
}

// Posted requests arrive only when the helper's queue is drained. They keep their order, and
// RequestProfileOff posts profile number 0.
TEST_F(OcEngineTest, ProfileRequestsArePostedWithTheProfileNumber) {
  zrtest::CompanionWindow helper("TMainForm", "ZentrikHelp");
  ASSERT_NE(helper.Handle(), nullptr);
  OcEngine* engine = OcEngine::Instance();
  ASSERT_TRUE(engine->FindHelperWindow());
  engine->RequestProfile(1);
  engine->RequestProfile(2);
  engine->RequestProfile(3);
  engine->RequestProfileOff();
  ASSERT_TRUE(helper.Drain());
  const std::vector<CompanionMessage> expected{{ProfileRequest, U, 1, false},
                                               {ProfileRequest, U, 2, false},
                                               {ProfileRequest, U, 3, false},
                                               {ProfileRequest, U, 0, false}};
  EXPECT_EQ(helper.Messages(), expected);
}

// With no helper found, neither message is posted to this thread's queue, and the commit reports
// that nothing answered.
TEST_F(OcEngineTest, NoRequestWithoutTheHelperWindow) {
  OcEngine* engine = OcEngine::Instance();
  ASSERT_FALSE(engine->FindHelperWindow());
  engine->RequestProfile(1);
  engine->RequestProfileOff();
  EXPECT_FALSE(engine->PendingCommit().Send());
  EXPECT_FALSE(ThreadQueueHolds(ProfileRequest));
  EXPECT_FALSE(ThreadQueueHolds(FrequencyCommitMessage));
}

// Stepping moves 1 MHz at a time from the firmware's 220. The commit carries the index of the
// current 221 MHz, 221 - 99 = 122, and since it is sent, the message is recorded without draining.
TEST_F(OcEngineTest, StepsStartFromTheFirmwareAndTheCommitSendsTheIndex) {
  zrtest::TestBoard board(StandardBoard());
  zrtest::CompanionWindow helper("TMainForm", "ZentrikHelp");
  OcEngine* engine = OcEngine::Instance();
  ASSERT_TRUE(engine->FindHelperWindow());
  EXPECT_EQ(engine->ReadFrequency(), 220u);
  EXPECT_EQ(engine->StepFrequencyUp(), 221u);
  EXPECT_EQ(engine->StepFrequencyUp(), 222u);
  EXPECT_EQ(engine->StepFrequencyDown(), 221u);
  EXPECT_TRUE(engine->PendingCommit().Send());
  // Sent, not posted: handled by the time the call returns.
  const std::vector<CompanionMessage> expected{{FrequencyCommitMessage, U, 122, true}};
  EXPECT_EQ(helper.Messages(), expected);
}

// The window's thread blocks on `released` and never reads messages, so Send has to give up on its
// own. The thread is released after the wait is measured so that it can destroy its own window. It
// is joined before the asserts, so a failed assert never leaves it running.
TEST(FrequencyCommitTest, ACompanionThatDoesNotAnswerIsGivenUpOn) {
  // A window whose thread stops reading its messages: a hung companion.
  std::promise<HWND> made;
  std::promise<void> release;
  std::thread hung([&made, released = release.get_future()] {
    const HWND window = CreateWindowExA(0, "STATIC", "ZentrikHelp", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                        nullptr, nullptr);
    made.set_value(window);
    released.wait();
    if (window != nullptr) DestroyWindow(window);
  });
  const HWND window = made.get_future().get();
  const ULONGLONG start = GetTickCount64();
  const bool answered = FrequencyCommit(window, 150).Send();
  const ULONGLONG waited = GetTickCount64() - start;
  release.set_value();
  hung.join();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(answered);
  EXPECT_LE(waited, FrequencyCommit::TimeoutMs + 1000u) << "the wait is bounded";
}

// Index 401 is the last value, 99 + 401 = 500 MHz. Steps carry on past it to 502, and the commit
// sends index 502 - 99 = 403.
TEST_F(OcEngineTest, StepsPastTheLastValueKeepCounting) {
  zrtest::TestBoard board(FrequencyGroup(401) + NamesAndProfiles);
  zrtest::CompanionWindow helper("TMainForm", "ZentrikHelp");
  OcEngine* engine = OcEngine::Instance();
  ASSERT_TRUE(engine->FindHelperWindow());
  EXPECT_EQ(engine->ReadFrequency(), 500u);
  EXPECT_EQ(engine->StepFrequencyUp(), 501u);
  EXPECT_EQ(engine->StepFrequencyUp(), 502u);
  EXPECT_TRUE(engine->PendingCommit().Send());
  const std::vector<CompanionMessage> expected{{FrequencyCommitMessage, U, 403, true}};
  EXPECT_EQ(helper.Messages(), expected);
}

// Index 1 is 100 MHz. One step down lands on index 0, the extra string, which shows its message
// before giving 99.
TEST_F(OcEngineTest, StepOntoTheExtraStringShowsItsMessage) {
  zrtest::TestBoard board(FrequencyGroup(1) + NamesAndProfiles);
  zrtest::MessageBoxWatcher boxes;
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(engine->ReadFrequency(), 100u);
  EXPECT_TRUE(boxes.Seen().empty());
  // The number before the first value: 9900 hundredths.
  EXPECT_EQ(engine->StepFrequencyDown(), 99u);
  EXPECT_EQ(boxes.Seen(), std::vector<MessageBoxRecord>{ExtraToValue});
}

// A refused read leaves the last index, 121 (220 MHz), in place, and steps start from it. Once
// reads work again, index 150 gives 249 MHz.
TEST_F(OcEngineTest, FailedReadKeepsTheIndex) {
  zrtest::TestBoard board(StandardBoard());
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(engine->ReadFrequency(), 220u);
  board.Rewrite(FrequencyGroup(150, "fail=read") + NamesAndProfiles);
  EXPECT_EQ(engine->ReadFrequency(), 220u);
  EXPECT_EQ(engine->StepFrequencyUp(), 221u);
  board.Rewrite(FrequencyGroup(150) + NamesAndProfiles);
  EXPECT_EQ(engine->ReadFrequency(), 249u);
}

// Here the board's number item is 0x03000011, with a negative minimum and no extra string. The
// unsigned results read back as int give -5 and then -4.
TEST_F(OcEngineTest, NegativeFiguresPrintAsThemselves) {
  zrtest::TestBoard board("group 3\nitem 0x03000011 number min=-5 step=1 count=10 value=0\n");
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(static_cast<int>(engine->ReadFrequency()), -5);
  EXPECT_EQ(static_cast<int>(engine->StepFrequencyUp()), -4);
}

// The board's item is 0x03010012, not the frequency item. Every frequency answer is 0, even the
// profile file's index 101, and no message box appears.
TEST_F(OcEngineTest, WithoutAFrequencyItemEveryFrequencyIsZero) {
  zrtest::TestBoard board(std::string("group 3\nitem 0x03010012 number min=1 step=1 count=9 value=3\n") +
                          NamesAndProfiles);
  m_folder.MakeFolder("Default");
  m_folder.WriteProfile("Default\\Default", 101);
  zrtest::MessageBoxWatcher boxes;
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(engine->ReadFrequency(), 0u);
  EXPECT_EQ(engine->StepFrequencyUp(), 0u);
  EXPECT_EQ(engine->StepFrequencyDown(), 0u);
  EXPECT_EQ(engine->ProfileFrequency(1), 0u);
  EXPECT_EQ(engine->DefaultFrequency(), 0u);
  // The item is looked for once per run.
  board.Rewrite(StandardBoard());
  EXPECT_EQ(engine->ReadFrequency(), 0u);
  EXPECT_EQ(engine->ProfileFrequency(1), 0u);
  EXPECT_TRUE(boxes.Seen().empty());
}

// Group 3 refuses the first read, and the frequency item is then never looked for again, even
// after the group becomes readable.
TEST_F(OcEngineTest, FrequencyItemOfAnUnreadableGroupIsNotLookedForAgain) {
  zrtest::TestBoard board(std::string("group 3 fail=read\n") +
                          "item 0x03010011 number min=10000 step=100 count=401 extra=\"Auto\" value=121\n");
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(engine->ReadFrequency(), 0u);
  board.Rewrite(StandardBoard());
  EXPECT_EQ(engine->ReadFrequency(), 0u);
}

// A slot case: the board's profile lines, the position given to button 1 (named "Gaming") and the
// MHz expected for it.
struct SlotCase {
  const char* name;
  std::string profiles;  // the board's profile lines
  DWORD position;        // profile A's position in the list
  uint32_t mhz;
};

// Slot 0 in front, so that reading gets as far as the later slots.
const std::string Slot0 = "profile 0 pair=0x03010011:121\n";

// Raw slots are a header word, id/value pairs, and 0xFFFFFFFF as the end. "16 bytes" gives index
// 10, 99 + 10 = 109 MHz. In "value words are not ids", the id sitting in a value place is skipped,
// and the next pair's 30 gives 129. A frequency id with no value word after it, or a refused or
// undeclared slot, gives 0.
const SlotCase SlotCases[] = {
    {"pairs of id and index", "profile 0 pair=0x03000010:0 pair=0x03010011:121\n", 0, 220},
    {"16 bytes: header, one pair, end", Slot0 + "profile 1 raw u32=1 u32=0x03010011 u32=10 u32=0xFFFFFFFF\n", 1, 109},
    {"the frequency id as the last word", Slot0 + "profile 1 raw u32=1 u32=0x03010011\n", 1, 0},
    {"nothing after the end word", "profile 0 raw u32=1 u32=0x03000010 u32=0 u32=0xFFFFFFFF u32=0x03010011 u32=50\n",
     0, 0},
    {"value words are not ids", "profile 0 raw u32=1 u32=0x03000010 u32=0x03010011 u32=0x03010011 u32=30\n", 0,
     129},
    {"header only", Slot0 + "profile 1 pair=0x03010011:101\nprofile 2 raw u32=1\n", 2, 0},
    {"slot without a frequency keeps the later slots in place",
     Slot0 + "profile 1 pair=0x03000010:5\nprofile 2 pair=0x03010011:67\n", 2, 166},
    {"slot with two frequencies keeps the later slots in place",
     "profile 0 pair=0x03010011:121 pair=0x03010011:41\nprofile 1 pair=0x03010011:101\n", 1, 200},
    {"the first of two frequencies counts", "profile 0 pair=0x03010011:121 pair=0x03010011:41\n", 0, 220},
    {"a slot the method can't deliver", Slot0 + "profile 1 fail=call\n", 1, 0},
    {"reading stops at that slot", Slot0 + "profile 1 fail=call\nprofile 2 pair=0x03010011:67\n", 2, 0},
    {"an undeclared slot fails too", Slot0 + "profile 2 pair=0x03010011:67\n", 2, 0},
};

// Files named after the firmware profiles hold 301, which would be 400 MHz, and are ignored for
// positions 0 to 2. ResetActiveProfile is called in each pass because it is what makes the
// firmware slots be read again.
TEST_F(OcEngineTest, FirmwareProfilesGiveTheirSlotsFrequency) {
  zrtest::TestBoard board(StandardBoard());
  // Files named like the firmware profiles are not looked at for them.
  for (const char* name : {"Gaming", "Balanced", "Silent"}) m_folder.WriteProfile(name, 301);
  zrtest::MessageBoxWatcher boxes;
  OcEngine* engine = OcEngine::Instance();
  for (const SlotCase& c : SlotCases) {
    board.Rewrite(FrequencyGroup(121) +
                  "group 5\nitem 0x05080002 string text=\"Gaming\" text=\"Balanced\" text=\"Silent\"\n" +
                  "group 0x11\nitem 0x11060008 number min=0 step=1 count=5\n" + c.profiles);
    // What the controller's start does: the names and the firmware profiles are read anew.
    Config::Instance()->Invalidate();
    engine->ResetActiveProfile();
    Assign(1, c.position, "Gaming");
    EXPECT_EQ(engine->ProfileFrequency(1), c.mhz) << c.name;
  }
  EXPECT_TRUE(boxes.Seen().empty());
}

// Read by the first press, or prepared ahead of it: the same reading either way.
class FirmwareProfilesReadOnce : public OcEngineTest, public testing::WithParamInterface<bool> {};

// Whether the slots are read ahead by PrepareProfileFrequencies or by the first press, a later
// board change goes unseen until ResetActiveProfile.
TEST_P(FirmwareProfilesReadOnce, UntilTheReset) {
  zrtest::TestBoard board(StandardBoard());
  OcEngine* engine = OcEngine::Instance();
  if (GetParam()) {
    engine->PrepareProfileFrequencies();
  } else {
    EXPECT_EQ(engine->ProfileFrequency(1), 220u);
  }
  std::string changed = StandardBoard();
  // The board's first "0x03010011:121" is slot 0's pair, since the item's own line reads
  // "0x03010011 number". Its 14 characters become index 201, which is 300 MHz.
  changed.replace(changed.find("0x03010011:121"), 14, "0x03010011:201");
  board.Rewrite(changed + "# slot 0 now 300 MHz\n");
  EXPECT_EQ(engine->ProfileFrequency(1), 220u);
  engine->ResetActiveProfile();
  EXPECT_EQ(engine->ProfileFrequency(1), 300u);
}

INSTANTIATE_TEST_SUITE_P(ReadBy, FirmwareProfilesReadOnce, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           // Parameter true runs PrepareProfileFrequencies first; false leaves the
                           // reading to the first ProfileFrequency call.
                           return info.param ? "PreparedAhead" : "TheFirstPress";
                         });

// Positions past the three firmware profiles read the file named by the stored name: Fast at 151
// gives 250 MHz. "Team/night" finds the file written under Team\, and 55 gives 154 MHz. Position
// 9, far past the list, still reads its file.
TEST_F(OcEngineTest, ProfilesPastTheFirmwaresComeFromTheirFiles) {
  zrtest::TestBoard board(StandardBoard());
  m_folder.WriteProfile("Fast", 151);
  m_folder.MakeFolder("Team");
  m_folder.WriteProfile("Team\\night", 55);
  m_folder.WriteProfile("Gaming", 301);
  Assign(1, 3, "Fast");
  Assign(2, 9, "Team/night");
  // A position past the firmware's profiles with a firmware profile's name: the file.
  Assign(3, 4, "Gaming");
  zrtest::MessageBoxWatcher boxes;
  OcEngine* engine = OcEngine::Instance();
  EXPECT_EQ(engine->ProfileFrequency(1), 250u);
  EXPECT_EQ(engine->ProfileFrequency(2), 154u);
  EXPECT_EQ(engine->ProfileFrequency(3), 400u);
  EXPECT_TRUE(boxes.Seen().empty());
}

// A missing file gives index 0, so the value converts through the extra string: a message box,
// then 99 MHz.
TEST_F(OcEngineTest, UnreadableProfileFileGivesIndexZero) {
  zrtest::TestBoard board(StandardBoard());
  Assign(1, 3, "Missing");
  zrtest::MessageBoxWatcher boxes;
  // Index 0 is the extra string "Auto": its message, then the number before the first value.
  EXPECT_EQ(OcEngine::Instance()->ProfileFrequency(1), 99u);
  EXPECT_EQ(boxes.Seen(), std::vector<MessageBoxRecord>{ExtraToValue});
}

// Default\Default.oc holds 101, so the default is 99 + 101 = 200 MHz.
TEST_F(OcEngineTest, DefaultFrequencyIsTheDefaultProfileFiles) {
  zrtest::TestBoard board(StandardBoard());
  m_folder.MakeFolder("Default");
  m_folder.WriteProfile("Default\\Default", 101);
  EXPECT_EQ(OcEngine::Instance()->DefaultFrequency(), 200u);
}

// The assigned profile's MHz is compared with the default's 200 MHz, and being equal counts as at
// least. For positions 0 to 2 the slot is read, so the rewritten file's index does not matter.
TEST_F(OcEngineTest, ProfileAtLeastAsFastAsTheDefault) {
  zrtest::TestBoard board(StandardBoard());
  m_folder.MakeFolder("Default");
  m_folder.WriteProfile("Default\\Default", 101);  // 200 MHz
  struct DefaultCase {
    const char* name;
    DWORD position;
    uint32_t fileIndex;
    bool atLeast;
  };
  const DefaultCase cases[] = {
      {"file, equal to the default", 3, 101, true},
      {"file, one MHz below", 3, 100, false},
      {"file, one MHz above", 3, 102, true},
      {"firmware profile above", 0, 0, true},  // 220 MHz
      {"firmware profile equal", 1, 0, true},  // 200 MHz
      {"firmware profile below", 2, 0, false}, // 166 MHz
  };
  OcEngine* engine = OcEngine::Instance();
  for (const DefaultCase& c : cases) {
    m_folder.WriteProfile("Mine", c.fileIndex);
    Assign(2, c.position, "Mine");
    EXPECT_EQ(engine->IsAtLeastDefault(2), c.atLeast) << c.name;
  }
}

// A successful reset writes 0 into item 0x11060008, as the board text afterwards shows.
TEST_F(OcEngineTest, ResetClearsTheActiveProfile) {
  zrtest::TestBoard board(FrequencyGroup(121) + "group 0x11\nitem 0x11060008 number min=0 step=1 count=5 value=4\n");
  OcEngine* engine = OcEngine::Instance();
  EXPECT_TRUE(engine->IsProfileActive(4));
  EXPECT_TRUE(engine->ResetActiveProfile());
  EXPECT_FALSE(engine->IsProfileActive(4));
  EXPECT_TRUE(engine->IsProfileActive(0));
  EXPECT_NE(board.Text().find("item 0x11060008 number min=0 step=1 count=5 value=0\n"), std::string::npos);
}

// When the write is refused, the reset reports false and the item still holds 2.
TEST_F(OcEngineTest, RefusedResetReportsFailure) {
  zrtest::TestBoard board("group 0x11\nitem 0x11060008 number min=0 step=1 count=5 value=2 fail=write\n");
  OcEngine* engine = OcEngine::Instance();
  EXPECT_FALSE(engine->ResetActiveProfile());
  EXPECT_TRUE(engine->IsProfileActive(2));
}

}  // namespace
