// The profile folder in the prefix's common application data folder, its listing,
// and the frequency setting read from real profile files.
#include "oc/ProfileFiles.h"
#include "oc/tests/ScratchProfileFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Takes the vector by value and sorts the copy, so tests compare listings without depending on the
// order in which the folder is enumerated.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// The folder is removed first so that the first ProfileFolder call has to create it, and the
// second call shows that a folder that already exists is accepted and gives the same path.
TEST(ProfileFolder, IsInTheCommonApplicationDataFolderAndIsCreated) {
  const std::string expected = "C:\\ProgramData\\Kovra OC Profiles\\";
  RemoveDirectoryA(expected.c_str());  // fails harmlessly when it holds files
  EXPECT_EQ(ProfileFolder(), expected);
  const DWORD attributes = GetFileAttributesA(expected.c_str());
  // ASSERT stops the test here because INVALID_FILE_ATTRIBUTES has every bit set, so the
  // directory-bit check below would pass even for a missing folder.
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // An existing folder is fine.
  EXPECT_EQ(ProfileFolder(), expected);
}

// Only plain files ending in ".oc" at the top level are listed, and each is named without that
// extension: "Fast.OC" gives "Fast" and "my.fast.oc" gives "my.fast". Subfolders and their
// profiles are skipped, and so is a folder named "folder.oc".
TEST(ListProfileFiles, OnlyOcFilesDirectlyInTheFolder) {
  zrtest::ScratchProfileFolder folder;
  for (const char* file : {"Fast.OC", "my.fast.oc", "x.ocx", "noext"}) folder.WriteBytes(file, "");
  folder.MakeFolder("Sub");
  folder.WriteProfile("Sub\\inner", 1);
  folder.MakeFolder("Default");
  folder.WriteProfile("Default\\Default", 1);
  folder.MakeFolder("folder.oc");

  // Starting with an entry shows that ListProfileFiles replaces the vector's contents rather than
  // appending to them.
  std::vector<std::string> names{"left over"};
  ListProfileFiles(names);
  EXPECT_EQ(Sorted(names), Sorted({"Fast", "my.fast"}));
}

// Only an extension of exactly the two letters, in any mix of case, matches: ".o", ".occ" and
// ".xoc" do not, and a bare "oc" has no extension at all.
TEST(ListProfileFiles, ExtensionMustBeOcInAnyCase) {
  zrtest::ScratchProfileFolder folder;
  for (const char* file : {"a.o", "b.Oc", "c.occ", "d.oC", "e.xoc", "oc"}) folder.WriteBytes(file, "");
  std::vector<std::string> names;
  ListProfileFiles(names);
  EXPECT_EQ(Sorted(names), Sorted({"b", "d"}));
}

TEST(ListProfileFiles, EmptyFolderListsNothing) {
  zrtest::ScratchProfileFolder folder;
  folder.MakeFolder("Default");
  folder.WriteProfile("Default\\Default", 1);
  std::vector<std::string> names{"left over"};
  ListProfileFiles(names);
  EXPECT_TRUE(names.empty());
}

// Short alias so that the word rows below stay readable.
constexpr uint32_t F = FrequencyItemId;

struct FileCase {
  const char* name;
  // WriteWords stores each word as four little-endian bytes; each record is an id word followed by
  // its value word.
  std::vector<uint32_t> words;  // first word, version, count, records
  uint32_t value;
};

// Versions 0 and 1 are read and version 2 gives 0. Traced example: {7, 1, 2, 0x03000010, 5, F, 67}
// is version 1 with a count of 2; the first record's id is not F, so it is passed over, and the
// second record gives 67. The count limits the search, a shortfall of records is tolerated, and a
// missing or cut-short frequency record gives 0.
const FileCase FileCases[] = {
    {"version 0", {7, 0, 1, F, 121}, 121},
    {"version 1, frequency after another record", {7, 1, 2, 0x03000010, 5, F, 67}, 67},
    {"version 2 is unusable whatever its records", {7, 2, 1, F, 121}, 0},
    {"declares three records, holds two", {7, 1, 3, 0x03000010, 5, F, 88}, 88},
    {"first of two frequency records counts", {7, 1, 2, F, 30, F, 40}, 30},
    {"count 0", {7, 1, 0}, 0},
    {"count 0 ignores the records present", {7, 1, 0, F, 121}, 0},
    {"no frequency record", {7, 1, 2, 0x03000010, 5, 0x03020012, 6}, 0},
    {"records beyond the count are not read", {7, 1, 1, 0x03000010, 5, F, 121}, 0},
    {"header without its count", {7, 1}, 0},
    {"last record cut short", {7, 1, 2, 0x03000010, 5, F}, 0},
    {"empty file", {}, 0},
};

// One file name is rewritten for every case; the case name is streamed into the failure message so
// that a failing row can be identified.
TEST(ReadProfileFileValue, FrequencyIndexOfTheFirstFrequencyRecord) {
  zrtest::ScratchProfileFolder folder;
  for (const FileCase& c : FileCases) {
    folder.WriteWords("case.oc", c.words);
    EXPECT_EQ(ReadProfileFileValue("case"), c.value) << c.name;
  }
}

// The 22 bytes are not a whole number of words. The expected value comes from a complete record
// that lies before the cut.
TEST(ReadProfileFileValue, LastRecordCutInsideItsId) {
  zrtest::ScratchProfileFolder folder;
  folder.WriteBytes("cut.oc", std::string("\7\0\0\0\1\0\0\0\2\0\0\0\x11\0\1\3\x79\0\0\0\x11\0", 22));
  EXPECT_EQ(ReadProfileFileValue("cut"), 0x79u);
}

// "/" in a name reaches a file in a subfolder that was written with "\\". A missing file and an
// empty name both give 0, the same as an unusable file.
TEST(ReadProfileFileValue, NamesWithAFolderAndMissingFiles) {
  zrtest::ScratchProfileFolder folder;
  folder.MakeFolder("Default");
  folder.WriteProfile("Default\\Default", 101);
  folder.MakeFolder("Team");
  folder.WriteProfile("Team\\night", 55);
  folder.WriteProfile("Fast", 151);

  EXPECT_EQ(ReadProfileFileValue(DefaultProfileName), 101u);
  EXPECT_EQ(ReadProfileFileValue("Team/night"), 55u);
  EXPECT_EQ(ReadProfileFileValue("Fast"), 151u);
  EXPECT_EQ(ReadProfileFileValue("fast"), 151u);  // the file system ignores case
  EXPECT_EQ(ReadProfileFileValue("Missing"), 0u);
  EXPECT_EQ(ReadProfileFileValue(""), 0u);
}

// Each case holds a second handle with the given access and sharing while the value is read. Under
// Windows sharing rules, the read open has to share write and delete access and must not ask for
// access that those share flags deny.
TEST(ReadProfileFileValue, ReadsAFileThatAnotherProgramHasOpenForWriting) {
  zrtest::ScratchProfileFolder folder;
  folder.WriteProfile("Busy", 42);
  const std::string path = folder.Path() + "Busy.oc";
  struct Case {
    const char* name;
    DWORD access;
    DWORD share;
  } cases[] = {
      {"open for writing, readers welcome", GENERIC_WRITE, FILE_SHARE_READ},
      {"open for writing by a sharing writer", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {"open to be replaced", DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE},
  };
  for (const Case& c : cases) {
    const HANDLE other = CreateFileA(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
    // If the holder cannot open the file, the case would test nothing, so the test ends here.
    ASSERT_NE(other, INVALID_HANDLE_VALUE) << c.name;
    EXPECT_EQ(ReadProfileFileValue("Busy"), 42u) << c.name;
    CloseHandle(other);
  }
}

}  // namespace
