// Timelines, host calls and levels on a clock the test sets.
#include "animplayer/movie/MovieParser.h"
#include "animplayer/movie/MoviePlayback.h"

#include <gtest/gtest.h>

#include <memory>

namespace animplayer {
namespace {

// Two elements; every timeline has a known length.
std::shared_ptr<const Movie> SmallMovie(const wchar_t* callsHost) {
  // The movie has two elements, card (StateOf(0)) and bar (StateOf(1)), in the order of their rect
  // lines. The tests below read each animate line as target, property, from, to, start and
  // duration. For example, "animate card dx 50 0 100 300" holds 50 until 100 ms and then reaches 0
  // at 400 ms, so at 250 ms it is halfway, at 25. A "*" target covers every element, and a "*"
  // from value is the value the element has when the timeline begins. The calls-host line lists
  // the timelines after which the host is called.
  const std::wstring text = std::wstring(L"zentrik-movie 1\nsize 100 100\ncalls-host ") + callsHost +
                            L"\n"
                            L"rect card 0 0 100 100 fill=#000000\n"
                            L"rect bar 0 0 10 10 level=2 fill=#000000 lit-fill=#FFFFFF\n"
                            L"timeline show 400\n"
                            L"  animate * opacity 0 1 0 200\n"
                            L"  animate card dx 50 0 100 300\n"
                            L"timeline end 300\n"
                            L"  animate * opacity * 0 0 300\n"
                            L"timeline in 200\n"
                            L"  animate card dx -80 0 0 200\n"
                            L"timeline out 250\n"
                            L"  animate card dx * 80 0 250\n"
                            L"timeline play 100\n"
                            L"  animate bar scale 2 1 0 100\n"
                            L"timeline digits 120\n"
                            L"  animate card dy 10 0 0 120\n";
  MovieParseError error;
  std::optional<Movie> movie = ParseMovie(text, &error);
  // A parse failure is reported with the parser's own message.
  EXPECT_TRUE(movie.has_value()) << error.message;
  return std::make_shared<const Movie>(std::move(*movie));
}

// Builds a command with no text. Its number stays empty unless one is given, and the contract test
// below treats numbered and bare commands as different forms.
MovieCommand Command(CommandKind kind, std::optional<int32_t> number = std::nullopt) { return {kind, number, {}}; }

TEST(MoviePlayback, CallsTheHostOnlyWhenTheAnimationThatClosesAPointHasRun) {
  // Each step: command at a time, then the host calls counted up to a later time.
  const struct {
    const char* name;
    const wchar_t* callsHost;
    CommandKind kind;
    // Matches the length of the command's timeline in SmallMovie, so the call is checked one
    // millisecond before that end and exactly at it.
    uint32_t durationMs;
    // Whether the calls-host list names this command's timeline; in "show, not called after show"
    // it names only end.
    bool calls;
  } cases[] = {
      {"show, called after show", L"show end", CommandKind::Show, 400, true},
      {"show, not called after show", L"end", CommandKind::Show, 400, false},
      {"end", L"show end", CommandKind::End, 300, true},
      {"in", L"in out", CommandKind::In, 200, true},
      {"out", L"in out", CommandKind::Out, 250, true},
      {"out, not called", L"in", CommandKind::Out, 250, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<const Movie> movie = SmallMovie(c.callsHost);
    MoviePlayback playback(movie, movie->contract);
    // The clock starts at 1000, so each duration is measured from the command and not from zero.
    playback.Apply(Command(c.kind), 1000);
    EXPECT_TRUE(playback.IsAnimating());
    // One millisecond short of the timeline's end, so any call here would be early.
    playback.Advance(1000 + c.durationMs - 1);
    EXPECT_EQ(playback.TakeHostCalls(), 0) << "not before the animation is over";
    playback.Advance(1000 + c.durationMs);
    EXPECT_EQ(playback.TakeHostCalls(), c.calls ? 1 : 0);
    EXPECT_FALSE(playback.IsAnimating()) << "at rest nothing runs";
    // TakeHostCalls hands over only the calls gathered since the last take, so a call repeated
    // later would show up here.
    playback.Advance(5000);
    EXPECT_EQ(playback.TakeHostCalls(), 0) << "once only";
  }
}

TEST(MoviePlayback, ACommandCuttingAnAnimationShortStillGivesItsCall) {
  const std::shared_ptr<const Movie> movie = SmallMovie(L"show end");
  MoviePlayback playback(movie, movie->contract);
  // The show timeline is 400 ms long, so the end command at 100 ms cuts it short.
  playback.Apply(Command(CommandKind::Show), 0);
  // The call the cut show owed is due at once, before any Advance.
  playback.Apply(Command(CommandKind::End), 100);
  EXPECT_EQ(playback.TakeHostCalls(), 1) << "owed by the cut show";
  // The end timeline is 300 ms from 100, so by 400 it has closed and brought its own call.
  playback.Advance(400);
  EXPECT_EQ(playback.TakeHostCalls(), 1) << "the end's own";
}

TEST(MoviePlayback, ACommandTheMovieDoesNotAnswerDoesNothing) {
  const std::shared_ptr<const Movie> movie = SmallMovie(L"show end");
  // Copied from the movie and then narrowed, so only the bare show and the bare end are answered.
  // Numbered forms, play, in and out are not.
  MovieContract contract = movie->contract;
  contract.answers = FormsOf({CommandForm::Show, CommandForm::End});
  MoviePlayback playback(movie, contract);
  playback.Apply(Command(CommandKind::Show), 0);
  playback.Advance(400);
  EXPECT_EQ(playback.TakeHostCalls(), 1);
  // Each ignored command must start nothing and leave no call, and after the loop no level may
  // have been set.
  for (const MovieCommand& other : {Command(CommandKind::End, 2), Command(CommandKind::Show, 1),
                                    Command(CommandKind::Play, 3), Command(CommandKind::In), Command(CommandKind::Out)}) {
    playback.Apply(other, 500);
    EXPECT_FALSE(playback.IsAnimating());
    playback.Advance(2000);
    EXPECT_EQ(playback.TakeHostCalls(), 0);
  }
  EXPECT_FALSE(playback.Texts().level.has_value()) << "not even the level changed";
  // A bare end at 3000 runs its 300 ms timeline and calls at 3300.
  playback.Apply(Command(CommandKind::End), 3000);
  playback.Advance(3300);
  EXPECT_EQ(playback.TakeHostCalls(), 1) << "its own end is answered";
}

TEST(MoviePlayback, WithoutAMovieEveryCommandTakesTheFallbackTime) {
  // A default contract with both after-flags set, so with no movie a call is due after show and
  // after end.
  MovieContract contract;
  contract.afterShow = contract.afterEnd = true;
  MoviePlayback playback(nullptr, contract);
  // With no movie, show lasts kFallbackAnimationMs; the checks one millisecond before and at that
  // time bracket the call.
  playback.Apply(Command(CommandKind::Show), 0);
  playback.Advance(kFallbackAnimationMs - 1);
  EXPECT_EQ(playback.TakeHostCalls(), 0);
  playback.Advance(kFallbackAnimationMs);
  EXPECT_EQ(playback.TakeHostCalls(), 1);
  // Play and SetDigits only change values, so with no movie they start no animation.
  playback.Apply(Command(CommandKind::Play, 2), 1000);
  playback.Apply(Command(CommandKind::SetDigits, 5), 1000);
  EXPECT_FALSE(playback.IsAnimating()) << "value changes have nothing to animate";
  // End with a number still runs the fallback animation and brings a call.
  playback.Apply(Command(CommandKind::End, 2), 1000);
  playback.Advance(1000 + kFallbackAnimationMs);
  EXPECT_EQ(playback.TakeHostCalls(), 1);
}

TEST(MoviePlayback, TracksHoldTheirStartValuesAndLeaveTheirEndValues) {
  const std::shared_ptr<const Movie> movie = SmallMovie(L"end");
  MoviePlayback playback(movie, movie->contract);
  // From the show command on, opacity is 0 and card's dx is 50, without waiting for an Advance.
  playback.Apply(Command(CommandKind::Show), 0);
  EXPECT_FLOAT_EQ(playback.StateOf(0).opacity, 0) << "from the command on, not only from the next frame";
  EXPECT_FLOAT_EQ(playback.StateOf(0).offsetX, 50);
  // At 50 ms opacity is 50/200 of the way from 0 to 1, while dx has not yet started because its
  // track begins at 100.
  playback.Advance(50);
  EXPECT_FLOAT_EQ(playback.StateOf(0).offsetX, 50) << "before its start a track holds its first value";
  EXPECT_NEAR(playback.StateOf(0).opacity, 0.25f, 1e-5);
  // At 250 ms dx is (250 − 100)/300, halfway from 50 to 0.
  playback.Advance(250);
  EXPECT_NEAR(playback.StateOf(0).offsetX, 25, 1e-4);
  // At 400 ms every track is past its end and keeps its last value; the "*" target brought bar's
  // opacity to 1 as well.
  playback.Advance(400);
  EXPECT_FLOAT_EQ(playback.StateOf(0).offsetX, 0);
  EXPECT_FLOAT_EQ(playback.StateOf(1).opacity, 1);
  // "out" starts from where the card is ("*"), the others keep their values.
  playback.Apply(Command(CommandKind::Out), 1000);
  // The out timeline starts at 1000 and takes dx from its current 0 to 80 over 250 ms, so at 125
  // ms it is at 40.
  playback.Advance(1125);
  EXPECT_NEAR(playback.StateOf(0).offsetX, 40, 1e-4);
  // Out animates only card's dx, so bar's opacity stays at 1.
  EXPECT_FLOAT_EQ(playback.StateOf(1).opacity, 1);
  playback.Advance(2000);
  EXPECT_FLOAT_EQ(playback.StateOf(0).offsetX, 80);
}

TEST(MoviePlayback, AccentsPlayOnlyOnScreenAndReturnToNeutral) {
  const std::shared_ptr<const Movie> movie = SmallMovie(L"in out");
  MoviePlayback playback(movie, movie->contract);
  // Setting digits before anything is shown only stores the value.
  playback.Apply(Command(CommandKind::SetDigits, 133), 0);
  EXPECT_FALSE(playback.IsAnimating()) << "a preset value is not animated";
  EXPECT_EQ(playback.Texts().digits, 133);
  // In at 100 with its 200 ms timeline closes at 300, and calls-host names in.
  playback.Apply(Command(CommandKind::In), 100);
  playback.Advance(300);
  EXPECT_EQ(playback.TakeHostCalls(), 1);
  // The version is recorded so the next SetDigits can be seen to change it.
  const uint32_t version = playback.Texts().version;
  // A digits change while shown plays the 120 ms digits timeline, taking dy from 10 to 0, so it
  // reads 5 at 1060.
  playback.Apply(Command(CommandKind::SetDigits, 4200), 1000);
  EXPECT_NE(playback.Texts().version, version);
  playback.Advance(1060);
  EXPECT_NEAR(playback.StateOf(0).offsetY, 5, 1e-4);
  playback.Advance(1120);
  EXPECT_FLOAT_EQ(playback.StateOf(0).offsetY, 0);
  EXPECT_FALSE(playback.IsAnimating());
  EXPECT_EQ(playback.TakeHostCalls(), 0) << "value changes never call the host";
}

TEST(MoviePlayback, TheLevelLightsItsElements) {
  const std::shared_ptr<const Movie> movie = SmallMovie(L"end");
  MoviePlayback playback(movie, movie->contract);
  // Show with level 2 lights bar, which carries level=2, at once; card has no level.
  playback.Apply(Command(CommandKind::Show, 2), 0);
  EXPECT_FLOAT_EQ(playback.StateOf(1).lit, 1) << "shown with its level at once";
  EXPECT_FLOAT_EQ(playback.StateOf(0).lit, 0) << "elements without a level never light";
  playback.Advance(500);
  // Play 3 sets the level to 3 and runs the 100 ms play timeline, which takes bar's scale from 2
  // to 1, so it is 1.5 at 50 ms.
  playback.Apply(Command(CommandKind::Play, 3), 1000);
  EXPECT_EQ(playback.Texts().level, 3);
  playback.Advance(1050);
  const float half = playback.StateOf(1).lit;
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 1) << "the light fades over the play timeline";
  EXPECT_NEAR(playback.StateOf(1).scale, 1.5f, 1e-4) << "with the play accent";
  // By 1100 the play timeline is over and bar's lit has faded to 0.
  playback.Advance(1100);
  EXPECT_FLOAT_EQ(playback.StateOf(1).lit, 0);
  // End with level 2 lights bar again and runs the 300 ms end timeline, so its call comes at 2300
  // and not before.
  playback.Apply(Command(CommandKind::End, 2), 2000);
  EXPECT_FLOAT_EQ(playback.StateOf(1).lit, 1) << "End with a level sets it";
  EXPECT_EQ(playback.TakeHostCalls(), 0);
  playback.Advance(2300);
  EXPECT_EQ(playback.TakeHostCalls(), 1);
}

}  // namespace
}  // namespace animplayer
