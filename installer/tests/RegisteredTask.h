// What the Task Scheduler holds for one task, asked through its own interface
// (ITaskService). Wine 8 keeps a task's registration and settings but neither its
// triggers, its principal's run level nor its actions (it answers E_NOTIMPL), so
// these come from the definition the installer registered (see TaskDefinition.h).
#pragma once

#include <optional>
#include <string>

namespace zrtest {

struct RegisteredTask {
  bool enabled = false;
  std::string executionTimeLimit;  // "PT0S": none
  bool disallowStartIfOnBatteries = true;
  bool stopIfGoingOnBatteries = true;
  int multipleInstances = -1;  // TASK_INSTANCES_POLICY
};

// The task of that name in the root folder; nothing when there is none.
std::optional<RegisteredTask> FindRegisteredTask(const std::wstring& name);

}  // namespace zrtest
