/*
 * Holds the process-wide application object, made on the first call to Application() and never
 * deleted, with a hidden window made on first use by Handle. The window's procedure finds the
 * object through its user data, drains the synchronisation queue on the framework's message and
 * turns WM_CLOSE into closing the main form. Run opens the queue, pumps messages until Terminate,
 * WM_QUIT or the main form's destruction ends its loop, then closes the queue. Exceptions end in a
 * message box titled from the program file's name.
 */
#include "formkit/Application.h"

#include "formkit/Assert.h"
#include "formkit/Form.h"
#include "formkit/SyncQueue.h"
#include "formkit/WindowClass.h"
#include "win32/ProgramPath.h"

namespace formkit {

namespace {
constexpr char ApplicationClassName[] = "TApplication";
}

TApplication* Application() {
  // Made on first use and kept to the end of the process, like the forms it owns.
  static TApplication* application = new TApplication;
  return application;
}

// The constructing thread, the first caller of Application(), is taken as the main thread.
TApplication::TApplication() : TComponent(nullptr), m_mainThreadId(GetCurrentThreadId()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() { Handle(); }

HWND TApplication::Handle() {
  if (!m_window) {
    // Messages to a window run on the thread that made it, so synchronised calls run on the main
    // thread.
    ZR_ASSERT(GetCurrentThreadId() == m_mainThreadId);
    if (!detail::EnsureWindowClass(ApplicationClassName, &WindowProcedure))
      throw Exception("Cannot register window class " + std::string(ApplicationClassName));
    m_window.Reset(CreateWindowExA(0, ApplicationClassName, Title().c_str(),
                                   WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0,
                                   0, 0, nullptr, nullptr, detail::ModuleInstance(), nullptr));
    if (!m_window) throw Exception("Cannot create the application window");
    // Until this runs, messages sent during creation find no pointer and go to DefWindowProcA.
    SetWindowLongPtrA(m_window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  return m_window.Get();
}

HWND TApplication::SynchronizeWindow() const {
  ZR_ASSERT(m_window.IsValid());
  return m_window.Get();
}

LRESULT CALLBACK TApplication::WindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (application) {
    switch (msg) {
      case detail::WM_FORMKIT_SYNCHRONIZE:
        detail::SyncQueue::Instance().RunPending();
        return 0;
      case WM_CLOSE:
        // The application window lives as long as the program: closing it closes
        // the main form instead.
        if (application->m_mainForm) application->m_mainForm->Close();
        return 0;
      default:
        break;
    }
  }
  return DefWindowProcA(window, msg, wParam, lParam);
}

void TApplication::FormCreated(TForm* form) {
  if (!m_mainForm) m_mainForm = form;
}

void TApplication::FormDestroyed(TForm* form) {
  if (m_mainForm == form) m_mainForm = nullptr;
}

bool TApplication::HandleMessage() {
  MSG message;
  const BOOL got = GetMessageA(&message, nullptr, 0, 0);
  if (got == 0 || got == -1) return false;  // WM_QUIT, or no queue to read
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void TApplication::Run() {
  detail::SyncQueue& queue = detail::SyncQueue::Instance();
  queue.Open();
  if (m_mainForm) {
    if (m_showMainForm) m_mainForm->SetVisible(true);
    // Stops when Terminate sets the flag, when FormDestroyed clears the main form, or when
    // HandleMessage fails.
    while (!m_terminated && m_mainForm) {
      if (!HandleMessage()) m_terminated = true;
    }
  }
  // The program is quitting: nobody will run the calls still waiting.
  queue.Close();
  // Cleared so a later Run loops again.
  m_terminated = false;
}

void TApplication::Terminate() {
  m_terminated = true;
  // Wakes Run if it waits in GetMessage.
  if (m_window) PostMessageA(m_window.Get(), WM_NULL, 0, 0);
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The removed WM_QUIT is not left for Run; the flag makes Run stop at its next check.
    if (message.message == WM_QUIT) {
      m_terminated = true;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void TApplication::ShowException(const Exception& error) {
  MessageBoxA(nullptr, error.Message().c_str(), Title().c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::HandleException() {
  try {
    // Rethrows the exception being handled; called outside a catch block this ends the program
    // with std::terminate.
    throw;
  } catch (const Exception& error) {
    ShowException(error);
  } catch (const std::bad_alloc&) {
    ShowException(Exception("Out of memory"));
  } catch (const std::exception& error) {
    ShowException(Exception(error.what()));
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

std::string TApplication::ExeName() const { return win32::ProgramFile(); }

std::string TApplication::Title() const {
  std::string name = ExeName();
  // With no separator, npos + 1 wraps to 0 and nothing is erased; C:\app\tool.exe gives tool.exe,
  // then tool.
  name.erase(0, name.find_last_of("\\/:") + 1);
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace formkit
