/*
 * Drives the overlay on behalf of its callers through a single instance. LoadBackground prepares
 * the form (layered-window maker, background image, screen size, window) and starts loading the
 * player library; the movies themselves are made on the first PlaceMovie. The Show methods select
 * a movie by its row in Movies, send its label or content requests and a show request, then make
 * the form visible, while the level and digit methods send further requests. SetAlpha and HideAll
 * do their work on the main thread through TThread::Synchronize. FlashOsdForm must exist before
 * any call, and ApplyAlpha asserts that LoadBackground has run.
 */
#include "osd/OsdPresenter.h"

#include "osd/FlashLibraryPreload.h"
#include "osd/Flashosd.h"
#include "osd/InvokeRequest.h"
#include "osd/PngReader.h"

#include "formkit/Assert.h"
#include "formkit/Screen.h"
#include "formkit/Thread.h"

namespace {

struct MovieInfo {
  const char* key;
  const char* file;
  unsigned width;
  unsigned height;
};

// In slot order: the row number is the movie's index.
constexpr MovieInfo Movies[OsdPresenter::MovieCount] = {
    {"ZentrikProfileOn", "ZentrikProfileOn.swf", 400, 650},
    {"ZentrikProfileOff", "ZentrikProfileOff.swf", 400, 650},
    {"QPSAuto", "QPSAuto.swf", 400, 650},
    {"QPSManual", "QPSManual.swf", 750, 650},
    {"OCTuning", "OCTuning.swf", 550, 400},
    {"Warning", "Warning.swf", 400, 650},
};

std::string LabelRequest(const char* label) {
  // A null text is sent as empty, fitted to LabelCapacity.
  return FittedInvokeRequest("changeLabel", label ? label : "", OsdPresenter::LabelCapacity);
}

std::string ContentRequest(const char* content) {
  return FittedInvokeRequest("changeContent", content ? content : "", OsdPresenter::ContentCapacity);
}

}  // namespace

OsdPresenter* OsdPresenter::Instance() {
  // The function-local static is made once, thread-safely, and is never deleted, so the `this`
  // captured by the Synchronize lambdas stays valid.
  static OsdPresenter* instance = new OsdPresenter;
  return instance;
}

void OsdPresenter::LoadBackground() {
  m_eliminator = std::make_unique<plinth::FlickerEliminator>();
  m_eliminator->Attach(FlashOsdForm);
  m_maker = std::make_unique<plinth::LayeredWindowMaker>();
  // Nothing is applied yet: the form stays opaque until the first SetAlpha.
  m_maker->SetUseAlpha(true);
  m_maker->SetClickThrough(false);
  // Decoded straight into the form's image, which stretches it over the screen.
  LoadPng(ResourceFolder() + "bg_smoke01.png", FlashOsdForm->Background->Picture());
  FlashOsdForm->SetVisible(false);
  // The form's window is made now, hidden and already of the screen's size, rather
  // than by the first display (which fits it to the screen again, in case the
  // screen has changed since).
  FitToScreen();
  FlashOsdForm->Handle();
  // Runs after the window exists; the library loads on its own thread while the program waits.
  PreloadFlashLibrary();
}

void OsdPresenter::FitToScreen() {
  const int width = formkit::Screen()->Width();
  const int height = formkit::Screen()->Height();
  // Returns when the form already matches the screen, so calling this again costs nothing. The
  // background keeps its left and top.
  if (FlashOsdForm->Width() == width && FlashOsdForm->Height() == height) return;
  // One move of the window instead of one for each property: the same result, and
  // the first display does not wait for four repositionings of a full-screen window.
  formkit::TImage* background = FlashOsdForm->Background;
  background->SetBounds(background->Left(), background->Top(), width, height);
  FlashOsdForm->SetBounds(0, 0, width, height);
  FlashOsdForm->Invalidate();
}

void OsdPresenter::LoadMovies() {
  for (const MovieInfo& movie : Movies) FlashOsdForm->LoadMovie(movie.key, movie.file, movie.width, movie.height);
  // Leaves the digit movie selected and preset to PresetDigitValue, and HideAll then takes every
  // player off the screen.
  PresetDigits(PresetDigitValue);
  HideAll();
}

void OsdPresenter::PlaceMovie(unsigned index) {
  // All movies are loaded on the first call whatever the index, so an out-of-range index still
  // loads them and is then ignored.
  if (!m_moviesLoaded) {
    m_moviesLoaded = true;
    LoadMovies();
  }
  if (index >= MovieCount) return;
  const MovieInfo& movie = Movies[index];
  FlashOsdForm->CentreMovie(movie.key, movie.width, movie.height);
}

void OsdPresenter::SetAlpha(BYTE alpha) {
  // Synchronize runs ApplyAlpha on the main thread.
  formkit::TThread::Synchronize([this, alpha] { ApplyAlpha(alpha); });
}

void OsdPresenter::ApplyAlpha(BYTE alpha) {
  ZR_ASSERT(m_maker != nullptr);
  m_maker->SetAlpha(alpha);
  m_maker->SetUseAlpha(true);
  m_maker->Apply(FlashOsdForm->Handle());
}

void OsdPresenter::ShowNotice(Movie movie, const char* label) {
  const std::string request = LabelRequest(label);
  // Sets MovieState to 0 or 1 for the profile notices, so their first call-back fires
  // noticeMovieReady; the QPS auto notice (2) calls back to the movie event.
  FlashOsdForm->SelectMovie(movie);
  FlashOsdForm->SendRequest(request);
  FlashOsdForm->SendShow();
  // The form is shown only after the player has been sent its show request.
  FlashOsdForm->SetVisible(true);
}

void OsdPresenter::ShowProfileOn(const char* label) { ShowNotice(MovieProfileOn, label); }

void OsdPresenter::ShowProfileOff(const char* label) { ShowNotice(MovieProfileOff, label); }

void OsdPresenter::ShowQpsAuto(const char* label) { ShowNotice(MovieQpsAuto, label); }

void OsdPresenter::ShowWarning(const char* label, const char* content) {
  const std::string labelRequest = LabelRequest(label);
  const std::string contentRequest = ContentRequest(content);
  FlashOsdForm->SelectMovie(MovieWarning);
  FlashOsdForm->SendRequest(labelRequest);
  // Each SendRequest waits 100 ms, so the show request goes out about 200 ms after selection.
  FlashOsdForm->SendRequest(contentRequest);
  FlashOsdForm->SendShow();
  FlashOsdForm->SetVisible(true);
}

void OsdPresenter::EndMovie() { FlashOsdForm->SendEnd(); }

void OsdPresenter::ShowQpsManual(int level) {
  FlashOsdForm->SelectMovie(MovieQpsManual);
  FlashOsdForm->SendShowLevel(level);
  FlashOsdForm->SetVisible(true);
}

void OsdPresenter::PlayLevel(int level) { FlashOsdForm->SendPlay(level); }

void OsdPresenter::EndLevel(int level) { FlashOsdForm->SendEndLevel(level); }

void OsdPresenter::PresetDigits(int value) {
  // Selects the digit movie and sets its value but shows nothing; MovieState becomes the digit
  // index.
  FlashOsdForm->SelectMovie(MovieDigits);
  FlashOsdForm->SendSet2Digit(value);
}

void OsdPresenter::ShowDigits(int value) {
  FlashOsdForm->SelectMovie(MovieDigits);
  FlashOsdForm->SendSet2Digit(value);
  // MovieState stays at the digit index, so this movie's call-backs fire digitMovieReady.
  FlashOsdForm->SendIn();
  FlashOsdForm->SetVisible(true);
}

// Sends to whichever movie is current, without selecting one, unlike PresetDigits and ShowDigits.
void OsdPresenter::SetDigits(int value) { FlashOsdForm->SendSet2Digit(value); }

void OsdPresenter::LeaveDigits() { FlashOsdForm->SendOut(); }

void OsdPresenter::SetHideTimer(bool on) {
  if (on) {
    FlashOsdForm->Timer->SetInterval(TFlashOsdForm::HideTimeoutMs);
    FlashOsdForm->Timer->SetEnabled(true);
  } else {
    FlashOsdForm->Timer->SetEnabled(false);
  }
}

void OsdPresenter::HideAll() {
  formkit::TThread::Synchronize([this] { HideOnMainThread(); });
}

void OsdPresenter::HideOnMainThread() {
  // The players are taken off the screen before the form itself is hidden.
  FlashOsdForm->HideCurrent();
  FlashOsdForm->SetVisible(false);
}
