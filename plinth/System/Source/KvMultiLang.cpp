/*
 * Looks up user-visible texts by key in INI files under the program's LangFiles folder.
 * LanguageName maps the system default LANGID to a language name through the index file
 * KvMultiLang.ini, trying the four-digit id first and then the two-digit primary id.
 * LanguageFilePath builds LangFiles\<name>\<name>.ini from that name, and GetText reads it before
 * falling back to the English file. Every lookup opens the files again.
 */
#include "plinth/System/Source/KvMultiLang.h"

#include <windows.h>

#include "plinth/System/Source/IniAccess.h"
#include "win32/ProgramPath.h"

namespace plinth {

namespace {

constexpr char kMissingText[] = "Error 737";
constexpr char kEnglish[] = "English";

std::string LangFilesFolder() { return win32::ProgramFolder() + "LangFiles\\"; }

}  // namespace

KvMultiLang* KvMultiLang::Instance() {
  static KvMultiLang instance;
  return &instance;
}

std::string KvMultiLang::GetText(const char* key) const {
  std::string text = ReadTranslation(LanguageFilePath().c_str(), key);
  // A language file may also say "Error 737" itself: it counts as missing.
  if (text == kMissingText) text = ReadTranslation((EnglishFolder() + kEnglish + ".ini").c_str(), key);
  return text;
}

std::string KvMultiLang::LanguageName() const {
  const LANGID id = GetSystemDefaultLangID();
  // Starting with the missing marker means an index that cannot be opened leaves it in place, so
  // the check below falls back to English.
  std::string name = kMissingText;
  IniAccessor index;
  if (index.Open((LangFilesFolder() + "KvMultiLang.ini").c_str())) {
    // For id 0x0409 this holds "0409"; the fifth, zero-initialised byte is the NUL that HexDigits
    // does not write.
    char full[5] = {};
    HexDigits(id, full, 4);
    index.ReadString("Languages", full, kMissingText, name);
    if (name == kMissingText) {
      char primary[3] = {};
      // For the same id the primary part is 0x09, which gives "09".
      HexDigits(PRIMARYLANGID(id), primary, 2);
      index.ReadString("Languages", primary, kMissingText, name);
    }
  }
  if (name == kMissingText) name = kEnglish;
  return name;
}

std::string KvMultiLang::LanguageFilePath() const {
  const std::string name = LanguageName();
  return LangFilesFolder() + name + "\\" + name + ".ini";
}

std::string KvMultiLang::EnglishFolder() const { return LangFilesFolder() + kEnglish + "\\"; }

std::string KvMultiLang::ReadTranslation(const char* path, const char* key) const {
  IniAccessor file;
  if (!file.Open(path)) return kMissingText;
  std::string text;
  file.ReadString("Translations", key, kMissingText, text);
  return text;
}

void HexDigits(unsigned value, char* buffer, int count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int position = count - 1; position >= 0; --position) {
    buffer[position] = kDigits[value & 0xF];
    value >>= 4;
  }
}

}  // namespace plinth
