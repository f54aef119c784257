/*
 * Gives each user a fresh folder under the system temporary folder, named from its purpose, the
 * process id and a serial number within the process. The destructor removes the folder with
 * everything in it. Paths inside are relative and joined by operator/, and the writers create
 * missing parent folders first. Failures throw, except in the destructor, which ignores them.
 */
#include "plinth/tests/TestFolder.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace plinth::test {

namespace fs = std::filesystem;

TestFolder::TestFolder(std::string_view purpose) {
  // Atomic, so folders made on different threads get distinct serials.
  static std::atomic<unsigned> serial{0};
  char temp[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof temp, temp);
  // A result above MAX_PATH is the size the path would need, so the path did not fit. The path
  // ends in a backslash, so the name is appended directly.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
  m_path = std::string(temp) + "zr-" + std::string(purpose) + "-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(serial++);
  // Clears a leftover folder of the same name from an earlier run.
  fs::remove_all(m_path);
  fs::create_directories(m_path);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  fs::remove_all(m_path, ignored);
}

std::string TestFolder::operator/(std::string_view relative) const { return m_path + "\\" + std::string(relative); }

void TestFolder::MakeFolder(std::string_view relative) const { fs::create_directories(*this / relative); }

void TestFolder::WriteFile(std::string_view relative, std::string_view bytes) const {
  const fs::path path = *this / relative;
  fs::create_directories(path.parent_path());
  // Binary mode writes the bytes as given, CRLF included, and trunc replaces any earlier contents.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void TestFolder::CopyFileIn(const std::string& source, std::string_view relative) const {
  const fs::path target = *this / relative;
  fs::create_directories(target.parent_path());
  fs::copy_file(source, target, fs::copy_options::overwrite_existing);
}

void TestFolder::CopyTreeIn(const std::string& source, std::string_view relative) const {
  fs::create_directories(*this / relative);
  // Copies into an existing folder and merges with what is already there, replacing files of the
  // same name.
  fs::copy(source, *this / relative, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void TestFolder::Remove(std::string_view relative) const { fs::remove_all(*this / relative); }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // Reads every byte; a file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace plinth::test
