// Where the running program lies.
#include "win32/ProgramPath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProgramPath, TheFolderEndsWithABackslashAndHoldsTheProgramFile) {
  const std::string file = win32::ProgramFile();
  const std::string folder = win32::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  // rfind with position 0 can return only 0 or npos, so this checks that the file path starts with
  // the folder.
  EXPECT_EQ(file.rfind(folder, 0), 0u);
  EXPECT_EQ(file.substr(folder.size()), "win32_tests.exe");
  EXPECT_EQ(GetFileAttributesA(file.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << file;
}

// The path "C:ZentrikRemote.exe" has no backslash, so its folder stops at the drive colon; a path
// that ends in a backslash is its own folder; a bare name and the empty string give empty.
TEST(ProgramPath, TheFolderOfAPathKeepsItsDelimiter) {
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"C:\\Tools\\ZentrikRemote.exe", "C:\\Tools\\"},
      {"C:ZentrikRemote.exe", "C:"},
      {"\\\\server\\share\\a.exe", "\\\\server\\share\\"},
      {"ZentrikRemote.exe", ""},
      {"C:\\Tools\\", "C:\\Tools\\"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(win32::FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
