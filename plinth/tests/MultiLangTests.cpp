/*
 * Tests the language lookup through the probe program. Each case writes an optional index and the
 * language files, starts the probe, and checks the text it answers for one key. The cases cover
 * the fall-back order: the four-digit language id, then the primary id, then English, then the
 * text "Error 737". Further tests cover files rewritten while the probe runs, a long program path,
 * and HexDigits.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "plinth/System/Source/KvMultiLang.h"
#include "plinth/tests/LangLayout.h"

namespace {

using plinth::test::IniEntries;
using plinth::test::LangLayout;

std::string Hex(unsigned value, int digits) {
  char text[16];
  // Zero-padded uppercase hex of at least digits characters, so 0x0409 with 4 gives "0409". Wider
  // values keep all their digits, unlike HexDigits below, and 16 bytes hold any unsigned.
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// The index keys for the language this process runs under.
const std::string kFullId = Hex(GetSystemDefaultLangID(), 4);
// For the id 0x0409 the primary id is 0x09, written "09".
const std::string kPrimaryId = Hex(PRIMARYLANGID(GetSystemDefaultLangID()), 2);

const IniEntries kEnglish = {{"Warning", "Warning (English)"},
                             {"OnlyEnglish", "only in English"},
                             {"Marked", "Marked (English)"},
                             {"Empty", "not empty in English"}};
// Test has no OnlyEnglish and no Nowhere. Its Marked text equals the text the lookup gives when
// nothing is found, and its Empty text is empty.
const IniEntries kTest = {{"Warning", "Warning (Test)"}, {"Marked", "Error 737"}, {"Empty", ""}};
const IniEntries kOther = {{"Warning", "Warning (Other)"}};

void WriteLanguages(const LangLayout& layout) {
  layout.WriteLanguage("English", kEnglish);
  layout.WriteLanguage("Test", kTest);
  layout.WriteLanguage("Other", kOther);
}

TEST(MultiLangTest, LookupFallsBackInOrder) {
  struct Case {
    const char* name;
    std::optional<IniEntries> index;  // none: no index file
    bool languageFiles;
    const char* key;
    const char* expected;
  };
  // The case "id not in the index" takes 7F7F unless that is the real id, so the key never
  // matches. "Language file saying Error 737" expects English: a translation with that text counts
  // as missing.
  const Case cases[] = {
      {"four-digit id", IniEntries{{kFullId, "Test"}}, true, "Warning", "Warning (Test)"},
      {"primary id when the four-digit one is missing", IniEntries{{kPrimaryId, "Test"}}, true, "Warning",
       "Warning (Test)"},
      {"four-digit id before the primary one", IniEntries{{kFullId, "Test"}, {kPrimaryId, "Other"}}, true, "Warning",
       "Warning (Test)"},
      {"id not in the index", IniEntries{{kFullId == "7F7F" ? "7F7E" : "7F7F", "Test"}}, true, "Warning",
       "Warning (English)"},
      {"no index file", std::nullopt, true, "Warning", "Warning (English)"},
      {"language named without its folder", IniEntries{{kFullId, "Klingon"}}, true, "Warning", "Warning (English)"},
      {"English chosen", IniEntries{{kFullId, "English"}}, true, "Warning", "Warning (English)"},
      {"key only in the English file", IniEntries{{kFullId, "Test"}}, true, "OnlyEnglish", "only in English"},
      {"key in neither file", IniEntries{{kFullId, "Test"}}, true, "Nowhere", "Error 737"},
      {"language file saying Error 737", IniEntries{{kFullId, "Test"}}, true, "Marked", "Marked (English)"},
      {"empty text is a text", IniEntries{{kFullId, "Test"}}, true, "Empty", ""},
      {"no language files at all", std::nullopt, false, "Warning", "Error 737"},
  };
  for (const Case& c : cases) {
    // A fresh layout for each case; the probe starts only after the files are written, and it is
    // terminated when its Session leaves scope at the end of the iteration.
    LangLayout layout;
    if (c.index) layout.WriteIndex(*c.index);
    if (c.languageFiles) WriteLanguages(layout);
    LangLayout::Session probe = layout.StartProbe();
    ASSERT_TRUE(probe.IsRunning()) << c.name;
    EXPECT_EQ(probe.Lookup(c.key), c.expected) << c.name;
  }
}

TEST(MultiLangTest, FilesRewrittenBetweenLookupsCountAtTheNext) {
  LangLayout layout;
  layout.WriteIndex({{kFullId, "Test"}});
  WriteLanguages(layout);
  LangLayout::Session probe = layout.StartProbe();
  ASSERT_TRUE(probe.IsRunning());
  EXPECT_EQ(probe.Lookup("Warning"), "Warning (Test)");

  // The probe keeps running, so each answer shows that the files are read again at each lookup
  // rather than once at start.
  layout.WriteLanguage("Test", {{"Warning", "Rewritten"}});
  EXPECT_EQ(probe.Lookup("Warning"), "Rewritten") << "language file";

  layout.WriteIndex({{kFullId, "Other"}});
  EXPECT_EQ(probe.Lookup("Warning"), "Warning (Other)") << "index";

  // The index still names Other, but with its folder gone the lookup falls back to English.
  layout.Remove("LangFiles\\Other");
  EXPECT_EQ(probe.Lookup("Warning"), "Warning (English)") << "language folder removed";

  layout.WriteLanguage("English", {{"Warning", "New English"}});
  EXPECT_EQ(probe.Lookup("Warning"), "New English") << "English file";
}

// The program's path is longer than the first buffer of 128 chars for its name.
TEST(MultiLangTest, ProgramInADeepFolder) {
  // 40 + 1 + 40 + 1 + 40 = 122 characters before the temporary folder and the program name are
  // added, so the full path exceeds 128.
  const std::string deep = std::string(40, 'd') + "\\" + std::string(40, 'e') + "\\" + std::string(40, 'f');
  LangLayout layout(deep);
  layout.WriteIndex({{kFullId, "Test"}});
  WriteLanguages(layout);
  LangLayout::Session probe = layout.StartProbe();
  ASSERT_TRUE(probe.IsRunning());
  EXPECT_EQ(probe.Lookup("Warning"), "Warning (Test)");
}

TEST(MultiLangTest, HexDigitsWritesExactlyCountDigits) {
  struct Case {
    unsigned value;
    int count;
    const char* digits;
  };
  const Case cases[] = {
      {0x0409, 4, "0409"}, {0x0C0A, 4, "0C0A"}, {0x0804, 2, "04"},
      {0xABCDEF, 4, "CDEF"}, {0, 2, "00"},      {0x1F, 1, "F"},
  };
  for (const Case& c : cases) {
    // Pre-filled with 'x' so that any byte written past count would show.
    char buffer[8] = "xxxxxxx";
    plinth::HexDigits(c.value, buffer, c.count);
    EXPECT_EQ(std::string(buffer, c.count), c.digits) << std::hex << c.value;
    EXPECT_EQ(buffer[c.count], 'x') << "no NUL is written, " << std::hex << c.value;
  }
}

}  // namespace
