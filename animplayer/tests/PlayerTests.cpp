// flashobj.dll through its exports: player windows, requests, and the host calls of
// every movie at exactly the points the host waits for.
#include "animplayer/flashobj.h"
#include "animplayer/movie/MovieFile.h"
#include "animplayer/movie/MoviePlayback.h"
#include "animplayer/tests/TestFiles.h"

#include "tests/support/CallerTrace.h"
#include "tests/support/Waiting.h"
#include "win32/Handles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <source_location>
#include <thread>

namespace animplayer {
namespace {

// Each wait for a call may take this long before failing; a call that arrives sooner ends the wait
// at once.
constexpr DWORD kArrivalTimeoutMs = 5000;  // generous: the machine may be busy
// After an externalCommand that must not call, the test pumps this long, so a call due at the end
// of any animation would have arrived.
constexpr DWORD kQuietMs = 1000;           // longer than any of the movies' animations
constexpr DWORD kSettleMs = 100;           // for requests that start no animation that could call

// What the host's call-back saw; the call-back has no context of its own.
struct HostCalls {
  // Calls so far; each step compares it with its running total.
  int count = 0;
  // Thread of the last call, compared with the thread that made the player.
  DWORD thread = 0;
  bool duringCallFunction = false;  // a call made from inside flash_callFunction
  // Set by Send only for the length of flash_callFunction, so that RecordCall can tell a call made
  // while a request is still being handled.
  bool insideCallFunction = false;
  // When set, the call-back destroys this window, imitating a host that tears the player down from
  // its call-back.
  HWND destroyOnCall = nullptr;
};
// Reset in SetUp and before each case, since it outlives every player.
HostCalls g_calls;

// The four arguments are ignored; only that a call happened, and on which thread, is recorded.
void __stdcall RecordCall(uintptr_t, uintptr_t, uintptr_t, uintptr_t) {
  ++g_calls.count;
  g_calls.thread = GetCurrentThreadId();
  if (g_calls.insideCallFunction) g_calls.duringCallFunction = true;
  // The handle is taken out before DestroyWindow runs, so only the first call destroys, and a call
  // reached during the destruction finds nothing left to destroy.
  if (g_calls.destroyOnCall != nullptr) DestroyWindow(std::exchange(g_calls.destroyOnCall, nullptr));
}

// The overlay form's stand-in: a plain visible top-level window owning the players.
class HostWindow {
 public:
  HostWindow() {
    // Registered once per process, because a second RegisterClassW for the same name would fail
    // and every fixture makes a new window.
    static const bool registered = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"PlayerTestHost";
      return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // Visible and a popup, at 100,50 and 800 by 700, so the players placed at 300,100 in Create
    // lie over it.
    m_window.Reset(CreateWindowExW(0, L"PlayerTestHost", L"host", WS_POPUP | WS_VISIBLE, 100, 50, 800, 700, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr));
  }
  HWND Get() const { return m_window.Get(); }

 private:
  win32::WindowHandle m_window;
};

class Bstr {
 public:
  // The length is passed so the BSTR holds exactly the characters of the text.
  explicit Bstr(const std::wstring& text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  // Copying is deleted so that no two objects free the same string.
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(m_text); }
  BSTR Get() const { return m_text; }

 private:
  BSTR m_text;
};

// Builds the XML request the player parses: one function name and one string argument.
std::wstring Invoke(const std::wstring& function, const std::wstring& argument) {
  return L"<invoke name=\"" + function + L"\" returntype=\"xml\"><arguments><string>" + argument +
         L"</string></arguments></invoke>";
}

int Send(HWND player, const std::wstring& function, const std::wstring& argument) {
  Bstr request(Invoke(function, argument));
  FlashCallArgs args{};
  args.request = request.Get();
  // RecordCall reads this flag to catch a call made synchronously inside the request.
  g_calls.insideCallFunction = true;
  const int result = flash_callFunction(player, args);
  g_calls.insideCallFunction = false;
  // 1 when the player took the request, 0 when it refused it.
  return result;
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts with no calls counted and no window to destroy.
    g_calls = HostCalls{};
    ASSERT_NE(m_host.Get(), nullptr);
  }
  // Creates a player owned by the host window and hooks RecordCall before showing it, so no call
  // can be missed. It is placed at 300,100, 400 by 650, the bounds the visibility test expects
  // back.
  HWND Create(const std::wstring& path) {
    const HWND player = flash_create(m_host.Get(), path.c_str());
    if (player != nullptr) {
      flash_setFlashCallCallbackFunc(player, RecordCall);
      // As the host does: placed, sized and shown with SetWindowPos.
      SetWindowPos(player, nullptr, 300, 100, 400, 650, SWP_NOZORDER | SWP_SHOWWINDOW);
    }
    return player;
  }
  HostWindow m_host;
};

// One step of a movie's life: a request, and the host calls counted once it has
// played out. `closes` names the timeline whose end the new call must wait for.
struct Step {
  const wchar_t* function;
  const wchar_t* argument;
  // The running total of host calls expected once this step has played out, not the calls of this
  // step alone.
  int callsAfter;
  // Must be set on every step whose total rises, because RunSteps dereferences it to find the
  // timeline the call waits for.
  std::optional<TimelineKind> closes;
};

struct ContractCase {
  const char* name;
  const wchar_t* file;  // in the Resource folder, or a full path when `path` is set
  std::vector<Step> steps;
};

// Built once, on first use, and shared by every loop over the cases.
const std::vector<ContractCase>& ContractCases() {
  // In the power-saving cases the numbered End and the plain end are different requests, and each
  // movie's steps say which of them calls. The auto case calls only on the plain end, the manual
  // case only on End 0. In the frequency case, a digit change after in and a later end add no
  // call; out brings the second.
  static const std::vector<ContractCase> cases = {
      {"profile on", L"ZentrikProfileOn.swf",
       {{L"changeLabel", L"Profile A On 4200MHz", 0, {}},
        {L"externalCommand", L"show", 1, TimelineKind::Show},
        {L"externalCommand", L"end", 2, TimelineKind::End}}},
      {"profile off", L"ZentrikProfileOff.swf",
       {{L"changeLabel", L"Profile B Off 3600MHz", 0, {}},
        {L"externalCommand", L"show", 1, TimelineKind::Show},
        {L"externalCommand", L"end", 2, TimelineKind::End}}},
      {"power saving, auto", L"QPSAuto.swf",
       {{L"changeLabel", L"Auto", 0, {}},
        {L"externalCommand", L"show", 0, {}},
        {L"externalCommand", L"End 1", 0, {}},
        {L"externalCommand", L"end", 1, TimelineKind::End}}},
      {"power saving, manual", L"QPSManual.swf",
       {{L"externalCommand", L"show 2", 0, {}},
        {L"externalCommand", L"play 3", 0, {}},
        {L"externalCommand", L"play 0", 0, {}},
        {L"externalCommand", L"end", 0, {}},
        {L"externalCommand", L"End 0", 1, TimelineKind::End}}},
      {"frequency", L"OCTuning.swf",
       {{L"set2Digit", L"133", 0, {}},
        {L"set2Digit", L"4200", 0, {}},
        {L"externalCommand", L"in", 1, TimelineKind::In},
        {L"set2Digit", L"4300", 1, {}},
        {L"externalCommand", L"end", 1, {}},
        {L"externalCommand", L"out", 2, TimelineKind::Out}}},
      {"warning", L"Warning.swf",
       {{L"changeLabel", L"Warning", 0, {}},
        {L"changeContent", L"The companion program is not running.", 0, {}},
        {L"externalCommand", L"show", 0, {}},
        {L"externalCommand", L"End 2", 0, {}},
        {L"externalCommand", L"end", 1, TimelineKind::End}}},
  };
  return cases;
}

// The caller's location goes into the trace, so a failing step points at the test that ran it.
void RunSteps(HWND player, const std::vector<Step>& steps, const Movie* movie, std::source_location caller = std::source_location::current()) {
  const zrtest::CallerTrace trace(caller);
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.argument, step.argument + wcslen(step.argument)));
    const int before = g_calls.count;
    // Taken before Send, because the animation may already start inside it.
    const double sent = zrtest::NowMs();
    ASSERT_EQ(Send(player, step.function, step.argument), 1);
    // A rising total means this step must bring a call. The code waits for it and then checks that
    // it did not come before the timeline it closes had run.
    if (step.callsAfter > before) {
      ASSERT_TRUE(zrtest::WaitUntil([&] { return g_calls.count >= step.callsAfter; }, kArrivalTimeoutMs));
      const double waited = zrtest::NowMs() - sent;
      // With no movie, every closing animation lasts kFallbackAnimationMs; otherwise the length
      // comes from the movie's timeline of the step's closes kind.
      const uint32_t animation = movie == nullptr ? kFallbackAnimationMs : movie->TimelineFor(*step.closes)->durationMs;
      EXPECT_GE(waited, animation) << "the call comes after the animation it closes";
    } else {
      // No call is expected, so the test waits as long as one would take to arrive: kQuietMs after
      // a command that may animate, kSettleMs after a value change.
      zrtest::PumpFor(std::wstring_view(step.function) == L"externalCommand" ? kQuietMs : kSettleMs);
    }
    // Checked for equality, so a step that brings one call too many fails as well.
    EXPECT_EQ(g_calls.count, step.callsAfter);
  }
  // A last quiet pause catches any call owed by something still animating after the final step.
  zrtest::PumpFor(kQuietMs);
  EXPECT_EQ(g_calls.count, steps.back().callsAfter) << "and no call beyond them";
  EXPECT_EQ(g_calls.thread, GetCurrentThreadId()) << "calls come on the thread that made the player";
  EXPECT_FALSE(g_calls.duringCallFunction) << "never from inside flash_callFunction";
}

TEST_F(PlayerTest, EachMovieCallsTheHostAtItsPoints) {
  for (const ContractCase& c : ContractCases()) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, so the calls are reset for each case.
    g_calls = HostCalls{};
    const std::wstring path = test::ResourceFolder() + c.file;
    // Loaded apart from the player, to read the timeline lengths that RunSteps checks against.
    const LoadedMovie movie = LoadMovie(path);
    ASSERT_NE(movie.movie, nullptr);
    const HWND player = Create(path);
    ASSERT_NE(player, nullptr);
    RunSteps(player, c.steps, movie.movie.get());
    // Destroyed before the next case, so nothing of this player runs into the next count.
    DestroyWindow(player);
  }
}

TEST_F(PlayerTest, MissingAndBrokenMoviesStillCallTheHostAtTheirPoints) {
  // The host's own way of writing the path, with doubled forward slashes.
  const std::wstring missing = test::ResourceFolder() + L"//NoSuchFolder//ZentrikProfileOn.swf";
  // A scratch file under a level movie's file name, with content this case calls broken. The steps
  // below are that movie's own: only End 2 calls.
  test::ScratchFile broken(L"QPSManual.swf", "zentrik-movie 1\nsize 750 650\nrect oops\n");
  const struct {
    const char* name;
    std::wstring path;
    std::vector<Step> steps;
  } cases[] = {
      {"missing profile movie", missing,
       {{L"changeLabel", L"x", 0, {}}, {L"externalCommand", L"show", 1, TimelineKind::Show}, {L"externalCommand", L"end", 2, TimelineKind::End}}},
      {"broken level movie", broken.Path(),
       {{L"externalCommand", L"show 1", 0, {}}, {L"externalCommand", L"play 2", 0, {}}, {L"externalCommand", L"end", 0, {}},
        {L"externalCommand", L"End 2", 1, TimelineKind::End}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls = HostCalls{};
    const HWND player = Create(c.path);
    ASSERT_NE(player, nullptr) << "a player is made all the same";
    // Run with no movie, so each closing call is measured against kFallbackAnimationMs.
    RunSteps(player, c.steps, nullptr);
    DestroyWindow(player);
  }
}

TEST_F(PlayerTest, FindsMoviesThroughTheHostsDoubledSlashes) {
  std::wstring folder = test::ResourceFolder();  // "...\tests\..\dist\Resource\"
  // Drops the trailing "Resource\" so the path can be rebuilt in the host's form, with doubled
  // forward slashes.
  folder.resize(folder.size() - wcslen(L"Resource\\"));
  const HWND player = Create(folder + L"//Resource//QPSAuto.swf");
  ASSERT_NE(player, nullptr);
  // With the movie found, the call waits for its real closing animation, longer
  // than a missing movie's. The animation starts inside the send, so the wait is
  // measured from before it (on the player's own clock).
  const double sent = zrtest::NowMs();
  ASSERT_EQ(Send(player, L"externalCommand", L"end"), 1);
  ASSERT_TRUE(zrtest::WaitUntil([] { return g_calls.count == 1; }, kArrivalTimeoutMs));
  // The movie is loaded here through the ordinary backslash path to read the length of its End
  // timeline.
  EXPECT_GE(zrtest::NowMs() - sent, LoadMovie(folder + L"Resource\\QPSAuto.swf").movie->TimelineFor(TimelineKind::End)->durationMs);
  DestroyWindow(player);
}

TEST_F(PlayerTest, RefusesTheWindowsOfTheMoviesThatTheTestVariableNames) {
  // The cases show the rule: names match the file name regardless of case, several names are split
  // by semicolons, "*" refuses every movie, and a name without its extension refuses nothing. The
  // profile path's leading doubled slashes do not stop that player being made.
  const struct {
    const wchar_t* refuse;  // FLASHOBJ_REFUSE, or null when unset
    bool profileOnMade;
    bool warningMade;
  } cases[] = {
      {nullptr, true, true},
      {L"warning.SWF", true, false},
      {L"QPSAuto.swf;Warning.swf", true, false},
      {L"*", false, false},
      {L"Warning", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refuse ? std::string(c.refuse, c.refuse + wcslen(c.refuse)) : std::string("unset"));
    // Set only around the two flash_create calls and cleared right after, so it is read when a
    // player is made and cannot reach later tests.
    SetEnvironmentVariableW(L"FLASHOBJ_REFUSE", c.refuse);
    const HWND profileOn = flash_create(m_host.Get(), (test::ResourceFolder() + L"//ZentrikProfileOn.swf").c_str());
    const HWND warning = flash_create(m_host.Get(), (test::ResourceFolder() + L"Warning.swf").c_str());
    SetEnvironmentVariableW(L"FLASHOBJ_REFUSE", nullptr);
    EXPECT_EQ(profileOn != nullptr, c.profileOnMade);
    EXPECT_EQ(warning != nullptr, c.warningMade);
    // Only players that were made are destroyed.
    if (profileOn) DestroyWindow(profileOn);
    if (warning) DestroyWindow(warning);
  }
}

// The window's place and size on the screen.
void ExpectBounds(HWND window, int left, int top, int width, int height) {
  // GetWindowRect gives screen coordinates, which is where a popup player is placed.
  RECT r{};
  ASSERT_TRUE(GetWindowRect(window, &r));
  EXPECT_EQ(r.left, left);
  EXPECT_EQ(r.top, top);
  EXPECT_EQ(r.right - r.left, width);
  EXPECT_EQ(r.bottom - r.top, height);
}

TEST_F(PlayerTest, IsALayeredToolWindowAboveItsOwnerThatNeverTakesTheFocus) {
  // The host is made active first, so the test can see that neither showing nor clicking the
  // player takes activation from it.
  SetForegroundWindow(m_host.Get());
  SetActiveWindow(m_host.Get());
  // Made with flash_create directly rather than Create, so nothing has shown or placed it yet.
  const HWND player = flash_create(m_host.Get(), (test::ResourceFolder() + L"Warning.swf").c_str());
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(IsWindowVisible(player)) << "made hidden";
  const LONG_PTR exStyle = GetWindowLongPtrW(player, GWL_EXSTYLE);
  // Each bit is checked alone, so a failure names the missing style.
  const LONG_PTR kStyles[] = {WS_EX_LAYERED, WS_EX_TOOLWINDOW, WS_EX_NOACTIVATE, WS_EX_TOPMOST};
  for (LONG_PTR bit : kStyles) {
    EXPECT_EQ(exStyle & bit, bit) << "extended style " << std::hex << bit;
  }
  EXPECT_EQ(GetWindow(player, GW_OWNER), m_host.Get());
  EXPECT_EQ(GetWindowLongPtrW(player, GWL_STYLE) & WS_CHILD, 0) << "a popup, placed in screen coordinates";

  // Shown the way the host shows it: without SWP_NOACTIVATE.
  ASSERT_TRUE(SetWindowPos(player, nullptr, 460, 372, 400, 650, SWP_NOZORDER | SWP_SHOWWINDOW));
  zrtest::PumpFor(100);
  EXPECT_TRUE(IsWindowVisible(player));
  ExpectBounds(player, 460, 372, 400, 650);
  EXPECT_EQ(GetActiveWindow(), m_host.Get()) << "showing the player leaves the host active";
  // The message a click on the player would send; MA_NOACTIVATE means the player takes the click
  // without becoming active.
  EXPECT_EQ(SendMessageW(player, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_host.Get()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_NOACTIVATE);
  ASSERT_TRUE(SetWindowPos(player, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
  EXPECT_FALSE(IsWindowVisible(player));

  // Destroying an owner destroys the windows it owns, so this holds only while the player is owned
  // by the host.
  DestroyWindow(m_host.Get());
  EXPECT_FALSE(IsWindow(player)) << "the player ends with its owner";
}

TEST_F(PlayerTest, HiddenAndShownAgainIsTheSameLayeredWindowInTheSamePlace) {
  // Hiding gives back what the system keeps for a layered window; nothing of that
  // may show in the window's styles, place or size, and it plays on when shown.
  const HWND player = Create(test::ResourceFolder() + L"QPSAuto.swf");
  ASSERT_NE(player, nullptr);
  const LONG_PTR exStyle = GetWindowLongPtrW(player, GWL_EXSTYLE);
  // Two rounds, so a second hide after a show is checked too.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(SetWindowPos(player, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW));
    EXPECT_FALSE(IsWindowVisible(player));
    // The extended style must stay as first read, layered bit included.
    EXPECT_EQ(GetWindowLongPtrW(player, GWL_EXSTYLE), exStyle);
    ASSERT_TRUE(SetWindowPos(player, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_TRUE(IsWindowVisible(player));
    EXPECT_EQ(GetWindowLongPtrW(player, GWL_EXSTYLE), exStyle);
    // The bounds are still the ones Create set.
    ExpectBounds(player, 300, 100, 400, 650);
  }
  // A call still arrives after the rounds, so the movie goes on playing through the hiding.
  ASSERT_EQ(Send(player, L"externalCommand", L"end"), 1);
  EXPECT_TRUE(zrtest::WaitUntil([] { return g_calls.count == 1; }, kArrivalTimeoutMs));
  DestroyWindow(player);
}

TEST_F(PlayerTest, RefusesWhatIsNotAPlayerOrNotARequest) {
  const HWND player = Create(test::ResourceFolder() + L"QPSAuto.swf");
  ASSERT_NE(player, nullptr);
  // The host window is a real window, but not a player.
  EXPECT_EQ(Send(m_host.Get(), L"externalCommand", L"show"), 0) << "not a player";
  EXPECT_EQ(Send(nullptr, L"externalCommand", L"show"), 0);
  // Setting a call-back on, or playing, a window that is not a player is refused with 0.
  EXPECT_EQ(flash_setFlashCallCallbackFunc(m_host.Get(), RecordCall), 0);
  EXPECT_EQ(flash_play(m_host.Get()), 0);
  // The arguments carry no request string at all.
  FlashCallArgs noRequest{};
  EXPECT_EQ(flash_callFunction(player, noRequest), 0);
  EXPECT_EQ(Send(player, L"gotoAndPlay", L"1"), 0) << "unknown function";
  EXPECT_EQ(Send(player, L"externalCommand", L"fly"), 0) << "unknown command";
  // One character over kMaxRequestChars is refused, whatever the content.
  Bstr tooLong(std::wstring(kMaxRequestChars + 1, L'<'));
  FlashCallArgs args{};
  args.request = tooLong.Get();
  EXPECT_EQ(flash_callFunction(player, args), 0);
  // A well-formed, known request is still accepted after the refusals, and a label change never
  // calls.
  EXPECT_EQ(Send(player, L"changeLabel", L"fine"), 1);
  zrtest::PumpFor(200);
  EXPECT_EQ(g_calls.count, 0);
}

TEST_F(PlayerTest, RequestsFromAnotherThreadRunOnThePlayersThread) {
  const HWND player = Create(test::ResourceFolder() + L"OCTuning.swf");
  ASSERT_NE(player, nullptr);
  std::atomic<int> result = -1;
  std::atomic<bool> finished = false;
  // Send runs on a worker thread, but the call must still come on the thread that made the player.
  std::thread worker([&] {
    result = Send(player, L"externalCommand", L"in");
    finished = true;
  });
  const bool arrived = zrtest::WaitUntil([&] { return finished && g_calls.count == 1; }, kArrivalTimeoutMs);
  // Joined before the ASSERT, so an early return never destroys a joinable std::thread, which
  // would call std::terminate.
  worker.join();
  ASSERT_TRUE(arrived);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(g_calls.thread, GetCurrentThreadId());
  DestroyWindow(player);
}

TEST_F(PlayerTest, StopHoldsTheAnimationAndPlayResumesIt) {
  const HWND player = Create(test::ResourceFolder() + L"QPSAuto.swf");
  ASSERT_NE(player, nullptr);
  // Stopped before the command, so the end animation never gets its time.
  EXPECT_EQ(flash_stop(player), 1);
  ASSERT_EQ(Send(player, L"externalCommand", L"end"), 1);
  zrtest::PumpFor(kQuietMs);
  EXPECT_EQ(g_calls.count, 0) << "a stopped player's time stands still";
  // After play, the same end runs to its close and calls.
  EXPECT_EQ(flash_play(player), 1);
  EXPECT_TRUE(zrtest::WaitUntil([] { return g_calls.count == 1; }, kArrivalTimeoutMs));
  DestroyWindow(player);
}

TEST_F(PlayerTest, AHostThatDestroysThePlayerFromItsCallBackIsSafe) {
  const HWND player = Create(test::ResourceFolder() + L"ZentrikProfileOn.swf");
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(Send(player, L"externalCommand", L"show"), 1);
  ASSERT_EQ(Send(player, L"externalCommand", L"end"), 1);  // cuts the show short: two calls due together
  // Set only after both sends, so neither Send is interrupted, and the first call delivered
  // destroys the player.
  g_calls.destroyOnCall = player;
  EXPECT_TRUE(zrtest::WaitUntil([&] { return !IsWindow(player); }, kArrivalTimeoutMs));
  zrtest::PumpFor(200);
  // The second call that was due is dropped along with the window.
  EXPECT_EQ(g_calls.count, 1) << "nothing is delivered for a player that is gone";
}

}  // namespace
}  // namespace animplayer
