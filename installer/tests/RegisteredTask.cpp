/*
 * Reads one scheduled task's state through the Task Scheduler COM interface for a test.
 * FindRegisteredTask opens a COM apartment, connects to the service, and takes the root folder and
 * then the named task. It copies the task's enabled flag and a few of its settings into a
 * RegisteredTask. ComPtr, Bstr and ComApartment release what each step acquired when the function
 * returns, in reverse order of declaration.
 */
#include "installer/tests/RegisteredTask.h"

#include <windows.h>

#include <taskschd.h>

namespace zrtest {
namespace {

// Releases a COM interface when it goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() {
    if (m_pointer) m_pointer->Release();
  }
  T** Out() { return &m_pointer; }
  T* operator->() const { return m_pointer; }
  explicit operator bool() const { return m_pointer != nullptr; }

 private:
  T* m_pointer = nullptr;
};

class Bstr {
 public:
  // A null text leaves the BSTR null; SysFreeString accepts null, so the destructor needs no
  // check.
  explicit Bstr(const wchar_t* text = nullptr) : m_text(text ? SysAllocString(text) : nullptr) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(m_text); }
  BSTR Get() const { return m_text; }
  BSTR* Out() { return &m_text; }

 private:
  BSTR m_text;
};

class ComApartment {
 public:
  // S_FALSE, which means the thread was already initialised, also counts as success and is
  // balanced by CoUninitialize; a failed call is not balanced.
  ComApartment() : m_result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(m_result)) CoUninitialize();
  }

 private:
  HRESULT m_result;
};

std::string Narrow(BSTR text) {
  std::string result;
  // Each UTF-16 unit becomes one char by plain truncation; a null BSTR yields an empty string.
  for (const wchar_t* c = text; c && *c; ++c) result.push_back(static_cast<char>(*c));
  return result;
}

}  // namespace

std::optional<RegisteredTask> FindRegisteredTask(const std::wstring& name) {
  // Declared first so it is destroyed last, after every interface below has been released.
  ComApartment apartment;
  ComPtr<ITaskService> service;
  if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskService,
                              reinterpret_cast<void**>(service.Out()))))
    return std::nullopt;
  // Empty VARIANTs leave server, user, domain and password unset, which means the local service
  // under the caller's own account.
  VARIANT none;
  VariantInit(&none);
  if (FAILED(service->Connect(none, none, none, none))) return std::nullopt;
  ComPtr<ITaskFolder> root;
  Bstr rootPath(L"\\");
  if (FAILED(service->GetFolder(rootPath.Get(), root.Out()))) return std::nullopt;
  ComPtr<IRegisteredTask> task;
  Bstr taskName(name.c_str());
  if (FAILED(root->GetTask(taskName.Get(), task.Out()))) return std::nullopt;

  RegisteredTask found;
  // A getter that fails leaves its field at the struct default: disabled, both battery flags true,
  // multipleInstances -1.
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (SUCCEEDED(task->get_Enabled(&flag))) found.enabled = flag != VARIANT_FALSE;
  ComPtr<ITaskDefinition> definition;
  ComPtr<ITaskSettings> settings;
  if (SUCCEEDED(task->get_Definition(definition.Out())) && SUCCEEDED(definition->get_Settings(settings.Out()))) {
    Bstr limit;
    if (SUCCEEDED(settings->get_ExecutionTimeLimit(limit.Out()))) found.executionTimeLimit = Narrow(limit.Get());
    if (SUCCEEDED(settings->get_DisallowStartIfOnBatteries(&flag)))
      found.disallowStartIfOnBatteries = flag != VARIANT_FALSE;
    if (SUCCEEDED(settings->get_StopIfGoingOnBatteries(&flag))) found.stopIfGoingOnBatteries = flag != VARIANT_FALSE;
    TASK_INSTANCES_POLICY policy;
    if (SUCCEEDED(settings->get_MultipleInstances(&policy))) found.multipleInstances = policy;
  }
  return found;
}

}  // namespace zrtest
