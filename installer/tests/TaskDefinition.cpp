/*
 * Pulls a few fields out of a task-definition XML file with plain string searches rather than a
 * parser. ReadTaskDefinition converts the UTF-16 file to UTF-8. Block then cuts out an element by
 * tag, Element takes the decoded text of a child tag within it, and Attribute reads an attribute
 * from its opening tag. Any missing piece yields an empty string.
 */
#include "installer/tests/TaskDefinition.h"

#include "tests/support/FileText.h"

#include <windows.h>

#include <cstring>

namespace zrtest {
namespace {

// &amp; is decoded last, so "&amp;lt;" becomes "&lt;" rather than "<". The search resumes after
// each replacement, so "&amp;amp;" becomes "&amp;".
std::string Decode(std::string text) {
  const struct {
    const char* entity;
    char c;
  } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  for (const auto& e : entities) {
    for (size_t at = text.find(e.entity); at != std::string::npos; at = text.find(e.entity, at + 1))
      text.replace(at, std::strlen(e.entity), 1, e.c);
  }
  return text;
}

// The text of the first <tag>...</tag> inside `scope`, decoded.
std::string Element(const std::string& scope, const std::string& tag) {
  const std::string open = "<" + tag + ">", close = "</" + tag + ">";
  const size_t start = scope.find(open);
  if (start == std::string::npos) return "";
  const size_t end = scope.find(close, start);
  if (end == std::string::npos) return "";
  return Decode(scope.substr(start + open.size(), end - start - open.size()));
}

// The whole <tag ...>...</tag>, or empty.
std::string Block(const std::string& text, const std::string& tag) {
  size_t start = text.find("<" + tag);
  // <Principal> and not <Principals>.
  while (start != std::string::npos && text[start + tag.size() + 1] != '>' && text[start + tag.size() + 1] != ' ')
    start = text.find("<" + tag, start + 1);
  if (start == std::string::npos) return "";
  const size_t end = text.find("</" + tag + ">", start);
  if (end == std::string::npos) return "";
  return text.substr(start, end - start);
}

std::string Attribute(const std::string& block, const std::string& name) {
  const std::string key = name + "=\"";
  const size_t start = block.find(key);
  // Only the opening tag counts: a match after the first '>' lies in the content, and an empty
  // block finds nothing.
  if (start == std::string::npos || start > block.find('>')) return "";
  return block.substr(start + key.size(), block.find('"', start + key.size()) - start - key.size());
}

}  // namespace

std::optional<TaskDefinition> ReadTaskDefinition(const std::string& path) {
  const std::string bytes = ReadFileText(path);
  // UTF-16, little-endian, with its byte-order mark.
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') return std::nullopt;
  // Each two bytes after the mark form one wchar_t; an odd last byte is dropped.
  std::wstring wide(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
  // The first call asks for the UTF-8 size, and the second fills a string of that size.
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
  // A file holding only the mark converts to empty text and is rejected here too.
  if (Block(text, "Task").empty()) return std::nullopt;

  TaskDefinition definition;
  const std::string exec = Block(text, "Exec");
  definition.command = Element(exec, "Command");
  definition.arguments = Element(exec, "Arguments");
  definition.workingDirectory = Element(exec, "WorkingDirectory");
  const std::string principal = Block(text, "Principal");
  definition.principalId = Attribute(principal, "id");
  definition.runLevel = Element(principal, "RunLevel");
  definition.groupId = Element(principal, "GroupId");
  const std::string logon = Block(text, "LogonTrigger");
  // A LogonTrigger without an Enabled element counts as enabled.
  definition.logonTrigger = !logon.empty() && Element(logon, "Enabled") != "false";
  definition.logonUser = Element(logon, "UserId");
  definition.actionsContext = Attribute(Block(text, "Actions"), "Context");
  return definition;
}

}  // namespace zrtest
