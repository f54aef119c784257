// The installer run by a person: its texts in the language the program would choose,
// and what it says when something holds the installed files.
#include "installer/tests/InstallerFixture.h"
#include "installer/tests/RegisteredTask.h"
#include "installer/tests/SetupDialogs.h"
#include "win32/Handles.h"
#include "win32/ProgramPath.h"

#include <windows.h>

namespace zrtest {
namespace {

constexpr DWORD DialogTimeoutMs = 30000;

std::wstring Wide(const std::string& text) {
  std::wstring wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// Starts setup without /S; nothing when it cannot start. Its system language is
// this process's (the locale of the wine process; see CMakeLists.txt).
std::unique_ptr<ChildProgram> StartSetup() { return ChildProgram::Start(InstallerTest::SetupPath()); }

struct LanguageCase {
  LANGID language;         // the system's default language
  const wchar_t* caption;  // the wizard's, from NSIS
  const wchar_t* message;  // ours, up to the file's name
};

// The program's languages; any other system language gets the English texts.
const LanguageCase Languages[] = {
    {0x0409, L"Zentrik Remote Setup", L"The file "},
    {0x0407, L"Installation von Zentrik Remote", L"Die Datei "},
    {0x040C, L"Installation de Zentrik Remote", L"Le fichier "},
    {0x0C0A, L"Instalación de Zentrik Remote", L"Otro programa retiene el archivo "},
    {0x0411, L"Zentrik Remote セットアップ", L"ファイル "},
    {0x0804, L"Zentrik Remote 安装", L"文件 "},
};

const LanguageCase& CaseForThisSystem() {
  for (const LanguageCase& c : Languages) {
    if (c.language == GetSystemDefaultLangID()) return c;
  }
  return Languages[0];
}

TEST_F(InstallerTest, SpeaksTheProgramsLanguageAndNamesTheFileThatIsHeld) {
  const LanguageCase& expected = CaseForThisSystem();
  SCOPED_TRACE(testing::Message() << "system language 0x" << std::hex << GetSystemDefaultLangID());
  Install();
  // This process holds one of the installed libraries, as another program might.
  const std::string held = InstallFolder() + "pngio.dll";
  win32::ModuleHandle library(LoadLibraryA(held.c_str()));
  ASSERT_TRUE(library);

  std::unique_ptr<ChildProgram> setup = StartSetup();
  ASSERT_TRUE(setup);
  const std::vector<DialogSeen> dialogs = AnswerDialogs(*setup, 2, DialogTimeoutMs);
  ASSERT_EQ(dialogs.size(), 2u) << "the wizard, then the message";
  EXPECT_EQ(dialogs[0].caption, expected.caption);
  const std::wstring& message = dialogs[1].text;
  EXPECT_EQ(message.substr(0, wcslen(expected.message)), expected.message) << "in the system's language";
  EXPECT_NE(message.find(Wide(held)), std::wstring::npos) << "names the file that is held";

  setup.reset();
  library.Reset();
  EXPECT_EQ(InstalledFiles(), ExpectedFiles()) << "nothing was replaced or removed";
  EXPECT_TRUE(FindRegisteredTask(TaskName));
}

LRESULT CALLBACK IgnoreEverything(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(InstallerTest, NamesTheRunningProgramThatDoesNotEndAndChangesNothing) {
  Install();
  // A "Zentrik Remote" main window in this process, which takes no notice of the
  // quit message: the process does not end.
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &IgnoreEverything;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "TFormkitForm";
  ASSERT_TRUE(RegisterClassA(&windowClass));
  win32::WindowHandle stubborn(CreateWindowExA(0, "TFormkitForm", "Zentrik Remote", WS_POPUP, 0, 0, 10, 10, nullptr,
                                                 nullptr, GetModuleHandleA(nullptr), nullptr));
  ASSERT_TRUE(stubborn);

  std::unique_ptr<ChildProgram> setup = StartSetup();
  ASSERT_TRUE(setup);
  const std::vector<DialogSeen> dialogs = AnswerDialogs(*setup, 2, DialogTimeoutMs);
  ASSERT_EQ(dialogs.size(), 2u) << "the wizard, then the message";
  const std::wstring expected = L"Zentrik Remote (process " + std::to_wstring(GetCurrentProcessId()) + L", " +
                                Wide(win32::ProgramFile()) + L") did not end within 10 seconds and holds its files.";
  EXPECT_EQ(dialogs[1].text.substr(0, expected.size()), expected);
  EXPECT_EQ(InstalledFiles(), ExpectedFiles()) << "nothing was replaced or removed";
}

}  // namespace
}  // namespace zrtest
