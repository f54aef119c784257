// The application object: form creation, the message loop and its end, the
// exception display, the hidden owner window and the program's file name.
#include "formkit/Application.h"
#include "formkit/Form.h"
#include "formkit/Screen.h"
#include "formkit/Timer.h"
#include "formkit/tests/TestSupport.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace formkit {
namespace {

// TGlobalForm is declared ahead so that GlobalForm can be declared before the class, and its
// constructor can read that pointer while CreateForm is still constructing it.
class TGlobalForm;
TGlobalForm* GlobalForm = nullptr;
// Holds the value of the form reference as the constructor saw it. The tests compare it with the
// pointer CreateForm leaves behind.
TForm* SeenInConstructor = nullptr;

class TGlobalForm : public TForm {
 public:
  explicit TGlobalForm(TComponent* owner) : TForm(owner) { SeenInConstructor = GlobalForm; }
};

class TFailingForm : public TForm {
 public:
  // Stores its static reference the way TGlobalForm does, then throws. CreateForm must therefore
  // have set the reference, and must then clear it and let the exception through.
  explicit TFailingForm(TComponent* owner) : TForm(owner) {
    SeenInConstructor = GlobalFailing;
    throw std::runtime_error("constructor failed");
  }
  static TFailingForm* GlobalFailing;
};
TFailingForm* TFailingForm::GlobalFailing = nullptr;

// Closes the main form from the message loop after a short time, noting what it
// saw at that moment.
class TClosingForm : public TForm {
 public:
  // The timer is owned by the form, so deleting the form deletes the timer. A 20 ms interval makes
  // it fire soon after Run starts.
  explicit TClosingForm(TComponent* owner) : TForm(owner), m_timer(new TTimer(this)) {
    m_timer->SetInterval(20);
    m_timer->SetOnTimer(Bind(this, &TClosingForm::OnTimer));
  }
  bool visibleInRun = false;
  int ticks = 0;

 private:
  // When the form is the main form, Close ends Run, so a finished run expects exactly one tick.
  // The visibility read here is the window's real state at that moment, not the Visible property.
  void OnTimer(TObject*) {
    ++ticks;
    visibleInRun = IsWindowVisible(Handle()) != FALSE;
    Close();
  }
  TTimer* m_timer;
};

// Makes sure each test leaves no main form behind for the next one.
class ApplicationTest : public ::testing::Test {
 protected:
  // Deleting the main form has to clear Application's MainForm, or the next test's first
  // CreateForm would not become the main form. ShowMainForm is set back to true because one test
  // turns it off.
  void TearDown() override {
    delete GlobalForm;
    GlobalForm = nullptr;
    ASSERT_EQ(Application()->MainForm(), nullptr);
    Application()->SetShowMainForm(true);
  }
};

// CreateForm receives the reference variable itself. It fills the variable before the constructor
// body runs, makes Application the owner, and makes the first such form the main form.
TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeTheConstructorRuns) {
  SeenInConstructor = nullptr;
  Application()->CreateForm(GlobalForm);
  ASSERT_NE(GlobalForm, nullptr);
  EXPECT_EQ(SeenInConstructor, GlobalForm);
  EXPECT_EQ(GlobalForm->Owner(), Application());
  EXPECT_EQ(Application()->MainForm(), GlobalForm);
}

// A second CreateForm leaves MainForm unchanged, and so does deleting that second form.
TEST_F(ApplicationTest, OnlyTheFirstFormIsTheMainForm) {
  Application()->CreateForm(GlobalForm);
  TGlobalForm* second = nullptr;
  Application()->CreateForm(second);
  EXPECT_EQ(Application()->MainForm(), GlobalForm);
  delete second;
  EXPECT_EQ(Application()->MainForm(), GlobalForm);
}

// The unchanged ComponentCount shows that the half-built form is not left in Application's owned
// list.
TEST_F(ApplicationTest, ConstructorFailureClearsTheReferenceAndPassesTheException) {
  SeenInConstructor = nullptr;
  const int before = Application()->ComponentCount();
  EXPECT_THROW(Application()->CreateForm(TFailingForm::GlobalFailing), std::runtime_error);
  EXPECT_NE(SeenInConstructor, nullptr) << "the reference was set during construction";
  EXPECT_EQ(TFailingForm::GlobalFailing, nullptr);
  EXPECT_EQ(Application()->MainForm(), nullptr);
  EXPECT_EQ(Application()->ComponentCount(), before);
}

// Each pass needs a fresh form, because the form is deleted at the end of the pass and TearDown
// expects no main form. Terminated must be false after Run so the next pass can run again.
TEST_F(ApplicationTest, RunEndsWhenTheMainFormClosesAndShowsItOnlyIfAsked) {
  for (bool show : {true, false}) {
    TClosingForm* form = nullptr;
    Application()->SetShowMainForm(show);
    Application()->CreateForm(form);
    Application()->Run();
    EXPECT_EQ(form->ticks, 1) << "show " << show;
    EXPECT_EQ(form->visibleInRun, show) << "show " << show;
    EXPECT_FALSE(Application()->Terminated()) << "ready for the next run";
    delete form;
  }
}

// Three ways Run must end: with no main form at all, with Terminate called beforehand, and with a
// WM_QUIT already queued by PostQuitMessage. After the last two, Terminated reads false again.
TEST_F(ApplicationTest, RunReturnsAtOnceWithoutMainFormAfterTerminateOrOnQuit) {
  // Each Run below would wait for messages for ever if it did not end.
  Application()->Run();
  Application()->CreateForm(GlobalForm);
  Application()->Terminate();
  Application()->Run();
  EXPECT_FALSE(Application()->Terminated());
  PostQuitMessage(0);
  Application()->Run();
  EXPECT_FALSE(Application()->Terminated());
}

// The application window is a hidden top-level window of size 0 × 0. Handle() returns the same
// window each time, and its text equals Title().
TEST_F(ApplicationTest, ApplicationWindowIsAHiddenEmptyTopLevelWindow) {
  HWND window = Application()->Handle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(Application()->Handle(), window);
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow());
  EXPECT_FALSE(IsWindowVisible(window));
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 0);
  EXPECT_EQ(rect.bottom - rect.top, 0);
  char caption[64] = {};
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_EQ(std::string(caption), Application()->Title());
}

// WM_CLOSE sent to the application window keeps that window but marks the application terminated.
// The following Run therefore returns before the form's 20 ms timer can fire, which leaves ticks
// at 0.
TEST_F(ApplicationTest, ClosingTheApplicationWindowClosesTheMainForm) {
  TClosingForm* form = nullptr;
  Application()->CreateForm(form);
  SendMessageA(Application()->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(Application()->Handle()));
  EXPECT_TRUE(Application()->Terminated());
  Application()->Run();
  EXPECT_EQ(form->ticks, 0);
  delete form;
}

// The suffix is 18 characters: 1 for the backslash, 13 for the base name and 4 for ".exe". Title
// is the file name without folder or extension.
TEST_F(ApplicationTest, ExeNameAndTitleNameTheProgramFile) {
  const std::string exe = Application()->ExeName();
  EXPECT_EQ(GetFileAttributesA(exe.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << exe;
  ASSERT_GT(exe.size(), std::string("\\formkit_tests.exe").size());
  EXPECT_EQ(exe.substr(exe.size() - 18), "\\formkit_tests.exe");
  EXPECT_EQ(Application()->Title(), "formkit_tests");
}

// Closes the first message box of this process from a timer that fires inside its
// modal loop, keeping what the box showed.
class MessageBoxCloser : public TObject {
 public:
  // ShowException blocks in a modal message box. This timer fires from that box's own message loop
  // and dismisses it, so the test goes on. The timer has no owner and is destroyed with the
  // closer.
  MessageBoxCloser() : m_timer(nullptr) {
    m_timer.SetInterval(20);
    m_timer.SetOnTimer(Bind(this, &MessageBoxCloser::OnTimer));
  }
  test::MessageBoxInfo seen;

 private:
  // Before the box exists, a tick does nothing and the next tick tries again. Once a box is found,
  // the timer is disabled so a later box is left alone, and a posted IDOK closes it.
  void OnTimer(TObject*) {
    test::MessageBoxInfo box = test::FindMessageBox(GetCurrentProcessId());
    if (!box.window) return;
    seen = box;
    m_timer.SetEnabled(false);
    PostMessageA(box.window, WM_COMMAND, IDOK, 0);
  }
  TTimer m_timer;
};

// ShowException returns only after the box closes, so the closer's record is complete when the
// checks run. The expected text is the EFOpenError message formed from the path.
TEST_F(ApplicationTest, ShowExceptionShowsTheMessageUnderTheProgramTitle) {
  MessageBoxCloser closer;
  Application()->ShowException(EFOpenError("C:\\Tools\\Resource\\bg_smoke01.png"));
  ASSERT_NE(closer.seen.window, nullptr);
  EXPECT_EQ(closer.seen.caption, Application()->Title());
  EXPECT_EQ(closer.seen.text, "Cannot open file C:\\Tools\\Resource\\bg_smoke01.png");
  EXPECT_TRUE(closer.seen.errorIcon);
}

// A form whose handling of one message throws what the test gives it.
class TThrowingForm : public TForm {
 public:
  static constexpr UINT ThrowMessage = WM_APP + 1;
  static constexpr UINT CountMessage = WM_APP + 2;
  explicit TThrowingForm(TComponent* owner) : TForm(owner) {}
  std::function<void()> thrower;
  int counted = 0;

 protected:
  // The thrower runs before TForm::Dispatch. Its exception therefore leaves Dispatch and is caught
  // by the window procedure's CallHandlingExceptions, which shows it in a message box.
  void Dispatch(TMessage& message) override {
    if (message.Msg == ThrowMessage) thrower();
    if (message.Msg == CountMessage) ++counted;
    TForm::Dispatch(message);
  }
};

// Each exception kind maps to its own text: the framework's Exception shows its message,
// std::bad_alloc shows "Out of memory", and any other std::exception shows what(). The count
// message is posted right after the throwing one, so seeing it handled proves handling goes on.
TEST_F(ApplicationTest, AnExceptionOfAMessageOrATimerIsShownAndHandlingGoesOn) {
  const struct {
    const char* name;
    std::function<void()> thrower;
    const char* shown;
  } cases[] = {
      {"the framework's", [] { throw Exception("Cannot create thread"); }, "Cannot create thread"},
      {"memory exhaustion", [] { throw std::bad_alloc(); }, "Out of memory"},
      {"another", [] { throw std::runtime_error("vector::reserve"); }, "vector::reserve"},
  };
  TThrowingForm form(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form.thrower = c.thrower;
    const int before = form.counted;
    {
      // The closer is created before the posts, so its timer already runs when the box appears.
      // Its scope ends with each case, and the next case gets a fresh one.
      MessageBoxCloser closer;
      PostMessageA(form.Handle(), TThrowingForm::ThrowMessage, 0, 0);
      PostMessageA(form.Handle(), TThrowingForm::CountMessage, 0, 0);
      ASSERT_TRUE(zrtest::WaitUntil([&] { return form.counted == before + 1; }, 5000)) << "the next message is handled";
      EXPECT_EQ(closer.seen.text, c.shown);
      EXPECT_EQ(closer.seen.caption, Application()->Title());
      EXPECT_TRUE(closer.seen.errorIcon);
    }
  }
  // A timer whose handler throws once keeps firing.
  struct ThrowingOnce : TObject {
    int ticks = 0;
    void OnTimer(TObject*) {
      if (++ticks == 1) throw Exception("Cannot create thread");
    }
  } handler;
  // Dismisses the box that the first tick's exception brings up. Without it, the wait for three
  // ticks would stall behind the modal box.
  MessageBoxCloser closer;
  TTimer timer(nullptr);
  timer.SetInterval(30);
  timer.SetOnTimer(Bind(&handler, &ThrowingOnce::OnTimer));
  ASSERT_TRUE(zrtest::WaitUntil([&] { return handler.ticks >= 3; }, 5000));
  EXPECT_EQ(closer.seen.text, "Cannot create thread");
}

// Screen's size is compared with the desktop window's rectangle, and a width above 0 rules out
// both sides being empty.
TEST(Screen, SizeIsThatOfTheDesktop) {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(Screen()->Width(), desktop.right - desktop.left);
  EXPECT_EQ(Screen()->Height(), desktop.bottom - desktop.top);
  EXPECT_GT(Screen()->Width(), 0);
}

}  // namespace
}  // namespace formkit
