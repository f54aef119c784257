// The simulated service, kovraservice.dll and the virtual remote: registration while
// the service runs or not, and the remote's messages reaching a registered window.
#include "app/KovraService.h"
#include "simboard/remote/RemoteCommands.h"
#include "simboard/service/ServiceProtocol.h"
#include "simboard/tests/TestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace simboard::test {
namespace {

// The same id is used for every registration and unregistration in these tests.
constexpr wchar_t Guid[] = L"7416C3CD-C93B-4555-82FE-3A4C4ECE0084";

// One recorded message. The cases compare its three fields with their expected values.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window of the test that records what reaches it.
class RecordingWindow {
 public:
  RecordingWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &RecordingWindow::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"SimboardTestClient";
    RegisterClassW(&windowClass);
    // `this` travels as the create parameter for WindowProc, so the object must stay at this
    // address while the window lives. When a second RecordingWindow is made, RegisterClassW fails
    // because the class exists, but creation still uses that class.
    m_window.Reset(CreateWindowExW(0, L"SimboardTestClient", L"client", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   windowClass.hInstance, this));
  }
  HWND Handle() const { return m_window.Get(); }
  std::vector<Received> received;

 private:
  // WM_NCCREATE is the message that carries the create parameters; earlier messages find no object
  // and are not recorded. Recording only messages at or above WM_USER, plus WM_POWERBROADCAST,
  // keeps the window's own system traffic out of received[0].
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && (message >= WM_USER || message == WM_POWERBROADCAST)) self->received.push_back({message, wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
  }
  win32::WindowHandle m_window;
};

// Any window of this class, from any process, counts as a running service.
bool ServiceRuns() { return FindWindowW(service::WindowClass, nullptr) != nullptr; }

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts its own service and counts registrations, so one already running would
    // spoil the results.
    ASSERT_FALSE(ServiceRuns()) << "a service left running by someone else";
  }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning void.
  // The returned ChildProcess terminates the service when it is destroyed.
  std::unique_ptr<ChildProcess> StartService() {
    auto child = std::make_unique<ChildProcess>(SimboardProgram("KovraSimService"), "");
    EXPECT_TRUE(child->Started());
    EXPECT_TRUE(zrtest::WaitUntil(ServiceRuns, 10000));
    return child;
  }
};

// The two rounds check that registration is refused before the service starts, accepted while it
// runs, and refused again once it stops. Registering the same window and id twice still counts as
// one registration.
TEST_F(ServiceTest, RegistrationWorksOnlyWhileTheServiceRuns) {
  RecordingWindow client;
  ASSERT_TRUE(client.Handle());
  EXPECT_EQ(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0) << "no service yet";
  for (int round = 0; round < 2; ++round) {
    auto service = StartService();
    EXPECT_NE(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0) << round;
    EXPECT_NE(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0) << round << ": again, still one registration";
    EXPECT_EQ(RunProgram("ZentrikVirtualRemote", "status").output, "registered windows: 1\n") << round;
    // --stop runs as a separate instance. It exits 0, and the service started here then exits 0
    // within the default 15000 ms.
    ProgramResult stop = RunProgram("KovraSimService", "--stop");
    EXPECT_EQ(stop.exitCode, 0u) << round << stop.output;
    EXPECT_EQ(service->WaitForExit(), 0u) << round;
    EXPECT_EQ(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0) << round << ": stopped";
  }
  // After the loop no service runs, so --stop exits with 1.
  EXPECT_EQ(RunProgram("KovraSimService", "--stop").exitCode, 1u) << "nothing to stop";
}

// A null window, a null id, a 64-character id and unregistering a pair that was never registered
// all return 0. A second service instance exits with 1.
TEST_F(ServiceTest, RefusesBadRegistrations) {
  auto service = StartService();
  RecordingWindow client;
  const std::wstring tooLong(64, L'x');
  EXPECT_EQ(KvSysSvr_RegisterNotify(nullptr, Guid), 0);
  EXPECT_EQ(KvSysSvr_RegisterNotify(client.Handle(), nullptr), 0);
  EXPECT_EQ(KvSysSvr_RegisterNotify(client.Handle(), tooLong.c_str()), 0);
  EXPECT_EQ(KvSysSvr_UnregisterNotify(client.Handle(), Guid), 0) << "never registered";
  EXPECT_EQ(RunProgram("KovraSimService", "").exitCode, 1u) << "a second instance";
}

// Each case runs the remote once and gives the message that must reach the client first. "press
// 0x97" uses a number in place of a button name. "send" passes its three numbers through
// unchanged.
TEST_F(ServiceTest, RemoteMessagesReachTheRegisteredWindow) {
  auto service = StartService();
  RecordingWindow client;
  ASSERT_NE(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0);
  struct Case {
    const char* arguments;
    Received expected;
  } cases[] = {
      {"press A", {0x408, 0x55, 0x90}},      {"press b", {0x408, 0x55, 0x91}},
      {"press C", {0x408, 0x55, 0x92}},      {"press manual", {0x408, 0x55, 0x93}},
      {"press auto", {0x408, 0x55, 0x94}},   {"press up", {0x408, 0x55, 0x95}},
      {"press down", {0x408, 0x55, 0x96}},   {"press 0x97", {0x408, 0x55, 0x97}},
      {"quit", {0x400, 0x55, 0}},            {"consumed 1", {0x401, 0x55, 0}},
      {"consumed 3", {0x403, 0x55, 0}},      {"foreground", {0x406, 0x55, 0}},
      {"resume", {WM_POWERBROADCAST, 7, 0}}, {"send 0x408 0x155 0x90", {0x408, 0x155, 0x90}},
  };
  for (const Case& c : cases) {
    // Cleared before each command so that received[0] belongs to this command.
    client.received.clear();
    ProgramResult remote = RunProgram("ZentrikVirtualRemote", c.arguments);
    EXPECT_EQ(remote.exitCode, 0u) << c.arguments << ": " << remote.output;
    // received is filled by WindowProc on this thread, so it only grows while the wait lets this
    // thread's messages be handled. ASSERT stops the test before an empty vector is indexed.
    ASSERT_TRUE(zrtest::WaitUntil([&] { return !client.received.empty(); }, 10000)) << c.arguments;
    EXPECT_EQ(client.received[0].message, c.expected.message) << c.arguments;
    EXPECT_EQ(client.received[0].wParam, c.expected.wParam) << c.arguments;
    EXPECT_EQ(client.received[0].lParam, c.expected.lParam) << c.arguments;
  }
  // Once the window is unregistered, the remote reports that no window is registered and exits
  // with 3.
  EXPECT_NE(KvSysSvr_UnregisterNotify(client.Handle(), Guid), 0);
  ProgramResult none = RunProgram("ZentrikVirtualRemote", "press A");
  EXPECT_EQ(none.exitCode, 3u) << "unregistered";
  EXPECT_NE(none.output.find("no window is registered"), std::string::npos);
}

// The window is destroyed at the end of its scope without unregistering. The service still drops
// it, so a press exits with 3 and the status shows 0 windows.
TEST_F(ServiceTest, DestroyedWindowsAreForgotten) {
  auto service = StartService();
  {
    RecordingWindow client;
    ASSERT_NE(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0);
  }
  EXPECT_EQ(RunProgram("ZentrikVirtualRemote", "press A").exitCode, 3u);
  EXPECT_EQ(RunProgram("ZentrikVirtualRemote", "status").output, "registered windows: 0\n");
}

TEST_F(ServiceTest, RemoteExitCodesTellWhatWentWrong) {
  struct Case {
    const char* arguments;
    DWORD exitCode;
    const char* message;
  } cases[] = {
      {"press A", 2, "the service is not running"},
      {"status", 2, "the service is not running"},
      {"press X", 1, "unknown button \"X\""},
      {"consumed 4", 1, "consumed needs 1, 2 or 3"},
      {"send 0x408 0x55", 1, "send needs"},
      {"jump", 1, "unknown command"},
  };
  for (const Case& c : cases) {
    ProgramResult remote = RunProgram("ZentrikVirtualRemote", c.arguments);
    EXPECT_EQ(remote.exitCode, c.exitCode) << c.arguments;
    EXPECT_NE(remote.output.find(c.message), std::string::npos) << c.arguments << ": " << remote.output;
  }
}

TEST_F(ServiceTest, RemoteWindowButtonsPressThroughTheService) {
  auto service = StartService();
  RecordingWindow client;
  ASSERT_NE(KvSysSvr_RegisterNotify(client.Handle(), Guid), 0);
  ChildProcess remote(SimboardProgram("ZentrikVirtualRemote"), "--window");
  HWND window = nullptr;
  // The buttons are made after their window: wait for the last one.
  ASSERT_TRUE(zrtest::WaitUntil([&] {
    window = FindWindowA("ZentrikVirtualRemote", nullptr);
    return window && FindWindowExA(window, nullptr, "BUTTON", "down");
  }, 10000));
  for (const remote::Button& b : remote::Buttons) {
    HWND button = FindWindowExA(window, nullptr, "BUTTON", b.name);
    ASSERT_TRUE(button) << b.name;
    client.received.clear();
    DWORD_PTR result = 0;
    // The timeout keeps a hung remote from blocking for more than 5000 ms. The call's result is
    // ignored, so a lost click shows up as the next wait failing.
    SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    ASSERT_TRUE(zrtest::WaitUntil([&] { return !client.received.empty(); }, 10000)) << b.name;
    EXPECT_EQ(client.received[0].message, 0x408u) << b.name;
    EXPECT_EQ(client.received[0].wParam, 0x55u) << b.name;
    EXPECT_EQ(client.received[0].lParam, static_cast<LPARAM>(b.code)) << b.name;
  }
}

// Button names match in any case. Hexadecimal and decimal numbers are also accepted: "150" gives
// 150. An unknown name or an empty string gives nullopt.
TEST(RemoteCommands, ButtonsByNameAndCode) {
  struct Case {
    const char* name;
    std::optional<uint32_t> code;
  } cases[] = {{"A", 0x90}, {"a", 0x90}, {"B", 0x91}, {"C", 0x92}, {"Manual", 0x93}, {"AUTO", 0x94},
               {"up", 0x95}, {"down", 0x96}, {"0x96", 0x96}, {"150", 150}, {"D", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(remote::ButtonCode(c.name), c.code) << c.name;
}

}  // namespace
}  // namespace simboard::test
