// The task definition the installer registered with the Task Scheduler and keeps
// beside the program (ZentrikRemoteTask.xml, UTF-16): what the task starts, where,
// when and with which rights.
#pragma once

#include <optional>
#include <string>

namespace zrtest {

struct TaskDefinition {
  std::string command;           // the program the task starts
  std::string arguments;         // empty: none
  std::string workingDirectory;
  std::string runLevel;          // "HighestAvailable": the user's highest privileges
  std::string groupId;           // the principal's group: "S-1-5-32-545", every user
  bool logonTrigger = false;     // starts at logon
  std::string logonUser;         // empty: at the logon of any user
  std::string actionsContext;    // the principal the actions run as
  std::string principalId;
};

// Nothing when the file cannot be read or is no task definition.
std::optional<TaskDefinition> ReadTaskDefinition(const std::string& path);

}  // namespace zrtest
