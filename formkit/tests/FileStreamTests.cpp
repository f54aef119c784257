// The read-only file stream and its file-open error.
#include "formkit/Exception.h"
#include "formkit/FileStream.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace formkit {
namespace {

// A file in the temporary folder, removed again at the end of the test.
class TempFile {
 public:
  // GetTempFileNameA with 0 creates an empty file under a unique name. CREATE_ALWAYS then rewrites
  // it with the content, and the handle closes as the constructor ends, so the data is on disk
  // before any stream opens it.
  explicit TempFile(const std::string& content) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    char name[MAX_PATH];
    GetTempFileNameA(folder, "fks", 0, name);
    m_path = name;
    win32::FileHandle file(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.Get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  }
  ~TempFile() { DeleteFileA(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A read asks for at most the given count and returns what it got: 4, then the remaining 6 of a
// request for 8, then 0 at the end. A request for 0 bytes returns 0.
TEST(FileStream, ReadsTheFileInPiecesUpToItsEnd) {
  TempFile file("0123456789");
  TFileStream stream(file.Path(), fmOpenRead);
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(stream.Read(buffer, 8), 6);
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(stream.Read(buffer, 8), 0);
  EXPECT_EQ(stream.Read(buffer, 0), 0);
}

// The second open succeeds only if the first one shares read access.
TEST(FileStream, OthersMayReadTheOpenFile) {
  TempFile file("x");
  TFileStream first(file.Path(), fmOpenRead);
  TFileStream second(file.Path(), fmOpenRead);
  char c = 0;
  EXPECT_EQ(second.Read(&c, 1), 1);
}

TEST(FileStream, UnopenableFileRaisesTheFileOpenErrorWithItsPath) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  TempFile locked("y");
  // Share mode 0 means no other open of this file succeeds while this handle is held.
  win32::FileHandle exclusive(CreateFileA(locked.Path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(exclusive);
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", std::string(folder) + "Resource\\bg_smoke01.png"},
      {"folder", folder},
      {"file locked by another", locked.Path()},
      {"empty path", ""},
  };
  // Every case must raise EFOpenError whose message is "Cannot open file " plus the path as given,
  // including the empty path. The same text must come back through the Exception base's what().
  for (const auto& c : cases) {
    try {
      TFileStream stream(c.path, fmOpenRead);
      ADD_FAILURE() << c.name << ": no error raised";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Message(), "Cannot open file " + c.path) << c.name;
      const Exception& general = error;  // caught as the framework's exception class too
      EXPECT_STREQ(general.what(), error.Message().c_str()) << c.name;
    }
  }
}

}  // namespace
}  // namespace formkit
