// Drawing: coverage of shapes, compositing with real alpha, text layout and fonts.
#include "animplayer/BackgroundPainter.h"
#include "animplayer/movie/MovieFile.h"
#include "animplayer/movie/MoviePlayback.h"
#include "animplayer/render/CoverageMask.h"
#include "animplayer/render/FontCollection.h"
#include "animplayer/render/FrameCompositor.h"
#include "animplayer/render/MovieRenderer.h"
#include "animplayer/render/TextLayout.h"
#include "animplayer/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

namespace animplayer {
namespace {

// Sums coverage only over the mask's own area, which can be smaller than the canvas.
float TotalCoverage(const CoverageMask& mask) {
  float sum = 0;
  for (int y = mask.Area().top; y < mask.Area().bottom; ++y) {
    for (int x = mask.Area().left; x < mask.Area().right; ++x) sum += mask.At(x, y);
  }
  return sum;
}

// Every mask in these tests is rasterised into this 200 by 200 area unless it is given its own.
const PixelRect kCanvas{0, 0, 200, 200};

TEST(Coverage, EdgesCoverExactlyTheirArea) {
  // Each rectangle's coverage must add up to its area; the sliver, 0.5 by 0.25, gives 0.125 spread
  // over the pixels it touches.
  const struct {
    const char* name;
    float x, y, w, h;
  } cases[] = {{"on the pixel grid", 10, 10, 20, 5}, {"half pixels", 10.5f, 10.5f, 20, 5}, {"a sliver", 3.25f, 7.75f, 0.5f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VectorPath path;
    path.AddRect(c.x, c.y, c.w, c.h, 0);
    const CoverageMask mask = CoverageMask::Rasterise(path, kCanvas);
    EXPECT_NEAR(TotalCoverage(mask), c.w * c.h, 1e-3);
  }
  VectorPath half;
  // The rectangle begins halfway into pixel column 10, so that column is half covered and column
  // 11 wholly.
  half.AddRect(10.5f, 10, 4, 4, 0);
  const CoverageMask mask = CoverageMask::Rasterise(half, kCanvas);
  EXPECT_NEAR(mask.At(10, 11), 0.5f, 1e-4) << "a half-covered pixel is half transparent";
  EXPECT_NEAR(mask.At(11, 11), 1.0f, 1e-4);
}

TEST(Coverage, WindingsMergeAndCutHoles) {
  VectorPath disc;
  disc.AddCircle({100, 100}, 40);
  // A disc of radius 40 covers π·1600 ≈ 5026.5; the tolerance of 3 allows for the drawn edge.
  EXPECT_NEAR(TotalCoverage(CoverageMask::Rasterise(disc, kCanvas)), std::numbers::pi * 40 * 40, 3);

  VectorPath ring;
  // The bool gives the winding; the inner circle is wound the other way, so it cuts a hole and the
  // ring covers π·(1600 − 900) ≈ 2199.1.
  ring.AddCircle({100, 100}, 40, true);
  ring.AddCircle({100, 100}, 30, false);
  const CoverageMask ringMask = CoverageMask::Rasterise(ring, kCanvas);
  EXPECT_NEAR(TotalCoverage(ringMask), std::numbers::pi * (40 * 40 - 30 * 30), 3);
  EXPECT_FLOAT_EQ(ringMask.At(100, 100), 0) << "the hole is empty";

  VectorPath overlap;  // two squares wound alike overlap without getting darker than opaque
  overlap.AddRect(10, 10, 20, 20, 0);
  overlap.AddRect(20, 20, 20, 20, 0);
  const CoverageMask overlapMask = CoverageMask::Rasterise(overlap, kCanvas);
  EXPECT_FLOAT_EQ(overlapMask.At(25, 25), 1);
  // The squares span 10..30 and 20..40, so they overlap on 20..30 in both axes; those 100 pixels
  // count once, giving 400 + 400 − 100 = 700.
  EXPECT_NEAR(TotalCoverage(overlapMask), 400 + 400 - 100, 1e-2);
}

TEST(Coverage, ClippingAndBlurKeepTheShapeInside) {
  VectorPath wide;
  // Runs from −50 to 250, past both sides of the canvas.
  wide.AddRect(-50, 10, 300, 10, 0);
  const CoverageMask clipped = CoverageMask::Rasterise(wide, kCanvas);
  EXPECT_EQ(clipped.Area().left, 0);
  EXPECT_LE(clipped.Area().right, kCanvas.right);
  // Column 0 is fully covered even though the edge that enters it lies left of the area.
  EXPECT_FLOAT_EQ(clipped.At(0, 15), 1) << "a shape begun left of the area still covers its first column";

  VectorPath dot;
  dot.AddRect(90, 90, 20, 20, 0);
  CoverageMask blurred = CoverageMask::Rasterise(dot, kCanvas);
  const float before = TotalCoverage(blurred);
  // The blur spreads coverage outward: pixel 85 lies 5 outside the square yet gains some, the
  // centre loses some, and the total stays within 1%.
  blurred.Blur(12);
  EXPECT_NEAR(TotalCoverage(blurred), before, before * 0.01f) << "a blur moves coverage, it does not add any";
  EXPECT_GT(blurred.At(85, 100), 0);
  EXPECT_LT(blurred.At(100, 100), 1);
}

TEST(Compositing, KeepsColoursPremultipliedAndBlendsOver) {
  Sprite sprite(PixelRect{0, 0, 4, 1});
  VectorPath cover;
  cover.AddRect(0, 0, 4, 1, 0);
  // The colour is red 1, green 0.5, blue 0, alpha 0.5. Pixels are stored premultiplied as blue,
  // green, red, alpha bytes, so red is 0.5·255 ≈ 128 and green 0.25·255 ≈ 64.
  sprite.Paint(CoverageMask::Rasterise(cover, {0, 0, 4, 1}), Colour{1, 0.5f, 0, 0.5f});
  const uint8_t* p = sprite.Row(0);
  EXPECT_EQ(p[2], 128) << "red, premultiplied";
  EXPECT_EQ(p[1], 64);
  EXPECT_EQ(p[3], 128);

  std::vector<uint8_t> bits(4 * 4 * 1, 0);
  // Four pixels in one row, 16 bytes to the row.
  FrameView frame{bits.data(), 4, 1, 16};
  bits[4 * 3 + 0] = 255;  // the last pixel opaque blue
  bits[4 * 3 + 3] = 255;
  // Over transparency the destination takes the sprite's values. Over opaque blue, blue becomes
  // 255·(1 − 0.5) ≈ 127, and alpha 128 + 255·(1 − 128/255) stays 255.
  CompositeSprite(frame, sprite, 1.0f, {});
  EXPECT_EQ(bits[3], 128) << "over transparent: the sprite as it is";
  EXPECT_EQ(bits[4 * 3 + 3], 255) << "over opaque stays opaque";
  EXPECT_NEAR(bits[4 * 3 + 0], 127, 1) << "the blue shows through half";
  // In premultiplied pixels no colour byte is ever above its alpha.
  for (size_t i = 0; i < bits.size(); i += 4) {
    for (int c = 0; c < 3; ++c) EXPECT_LE(bits[i + c], bits[i + 3]) << "pixel " << i / 4;
  }

  Sprite square(PixelRect{0, 0, 4, 4});
  VectorPath squarePath;
  squarePath.AddRect(0, 0, 4, 4, 0);
  square.Paint(CoverageMask::Rasterise(squarePath, {0, 0, 4, 4}), Colour{1, 1, 1, 0.5f});
  std::vector<uint8_t> big(10 * 10 * 4, 0);
  FrameView bigFrame{big.data(), 10, 10, 40};
  // The white square's alpha of 0.5, times an opacity of 0.5, gives about 64 wherever it fully
  // covers.
  CompositeSprite(bigFrame, square, 0.5f, {2.0f, {0, 0}, 1, 1});
  auto alpha = [&](int x, int y) { return big[(static_cast<size_t>(y) * 10 + x) * 4 + 3]; };
  EXPECT_NEAR(alpha(4, 4), 64, 1) << "scaled twice about the corner, moved by one, at half opacity";
  EXPECT_NEAR(alpha(7, 7), 64, 1) << "it reaches twice as far";
  EXPECT_EQ(alpha(0, 0), 0) << "and starts where it was moved to";
  EXPECT_EQ(alpha(9, 9) < 64, true) << "its far edge is soft";
}

TEST(TextLayout, WrapsShrinksAndShortens) {
  FontCollection fonts({L"DejaVu Sans"}, false);
  TextStyle style;
  style.size = 40;
  style.minSize = 10;
  // One short word fits at size 40 and is centred, so the outline's middle lies near 150 in a
  // 300-wide box.
  const LaidOutText one = LayOutText(fonts, L"Auto", style, {0, 0, 300, 100});
  EXPECT_EQ(one.lines.size(), 1u);
  EXPECT_FLOAT_EQ(one.size, 40);
  const Bounds b = one.outline.GetBounds();
  EXPECT_NEAR((b.left + b.right) / 2, 150, 3) << "centred";

  const LaidOutText wrapped = LayOutText(fonts, L"Profile A On 4200MHz", style, {0, 0, 300, 200});
  EXPECT_EQ(wrapped.lines.size(), 2u);
  // Half a pixel of slack allows for the outline's edge.
  EXPECT_LE(wrapped.outline.GetBounds().right, 300.5f);

  const std::wstring long928(928, L'x');
  // Two 300-character words cannot fit into 300 by 220 at size 40, so the size is lowered until
  // the lines stay within the box height.
  const LaidOutText shrunk = LayOutText(fonts, std::wstring(300, L'a') + L" " + std::wstring(300, L'b'), style, {0, 0, 300, 220});
  EXPECT_LT(shrunk.size, 40) << "shrunk to fit";
  EXPECT_LE(shrunk.outline.GetBounds().bottom, 220.5f);

  // 928 characters cannot fit into 200 by 40 even at minSize 10, so the size stops at 10 and the
  // text is cut with an ellipsis within the width.
  const LaidOutText cut = LayOutText(fonts, long928, style, {0, 0, 200, 40});
  EXPECT_TRUE(cut.truncated) << "what cannot fit at the smallest size ends in an ellipsis";
  EXPECT_FLOAT_EQ(cut.size, 10);
  EXPECT_LE(cut.outline.GetBounds().right, 200.5f);

  TextStyle single = style;
  single.wrap = false;
  // With wrapping off, the eight digits stay on one line and are expected to fit 120 wide without
  // being cut.
  const LaidOutText figures = LayOutText(fonts, L"12345678", single, {0, 0, 120, 60});
  EXPECT_EQ(figures.lines.size(), 1u) << "figures stay on one line";
  EXPECT_FALSE(figures.truncated);
  EXPECT_LE(figures.outline.GetBounds().right - figures.outline.GetBounds().left, 120.5f);
}

TEST(TextLayout, BreaksLinesWhereTheTextAllows) {
  FontCollection fonts({L"DejaVu Sans", L"WenQuanYi Micro Hei"}, false);
  TextStyle style;
  style.size = 30;
  style.minSize = 30;  // no shrinking: the breaks are what is tested
  // Measures a text laid out on one line, so each box below is exactly as wide as the first line
  // it should hold.
  auto widthOf = [&](const std::wstring& text) {
    TextStyle single = style;
    single.wrap = false;
    const Bounds b = LayOutText(fonts, text, single, {0, 0, 10000, 100}).outline.GetBounds();
    return b.right - b.left + 10;  // the side bearings, but less than any character
  };
  const std::wstring profileOn = L"\x30D7\x30ED\x30D5\x30A1\x30A4\x30EB A \x30AA\x30F3: 4200MHz";
  const struct {
    const char* name;
    std::wstring text;
    float boxWidth;
    // Only the text of each line is compared, not its position or width.
    std::vector<std::wstring> lines;
  } cases[] = {
      {"at spaces", L"Profile A on: 4200MHz", widthOf(L"Profile A on:"), {L"Profile A on:", L"4200MHz"}},
      {"a word too long for a line", L"4200000000MHz", widthOf(L"42000"), {L"42000", L"00000", L"MHz"}},
      {"a line feed", L"one\ntwo", 1000, {L"one", L"two"}},
      {"Japanese with spaces keeps its words", profileOn, widthOf(L"\x30D7\x30ED\x30D5\x30A1\x30A4\x30EB A \x30AA"),
       {L"\x30D7\x30ED\x30D5\x30A1\x30A4\x30EB A", L"\x30AA\x30F3: 4200MHz"}},
      {"but not at a space that leaves the line half empty", L"QPS Engine \x304C\x8D77\x52D5\x3057\x3066\x3044\x307E\x305B\x3093",
       widthOf(L"QPS Engine \x304C\x8D77\x52D5\x3057\x3066"),
       {L"QPS Engine \x304C\x8D77\x52D5\x3057\x3066", L"\x3044\x307E\x305B\x3093"}},
      {"Japanese without spaces breaks between characters", L"\x8B66\x544A\x8B66\x544A\x8B66\x544A",
       widthOf(L"\x8B66\x544A\x8B66\x544A"), {L"\x8B66\x544A\x8B66\x544A", L"\x8B66\x544A"}},
      {"no character left alone on the last line", L"\x81EA\x52D5\x7701\x96FB\x529B\x30E2\x30FC\x30C9",
       widthOf(L"\x81EA\x52D5\x7701\x96FB\x529B\x30E2\x30FC"), {L"\x81EA\x52D5\x7701\x96FB", L"\x529B\x30E2\x30FC\x30C9"}},
      {"a full stop never begins a line", L"\x8B66\x544A\x8B66\x3002", widthOf(L"\x8B66\x544A\x8B66"),
       {L"\x8B66\x544A", L"\x8B66\x3002"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The box is 1000 high, so no case is shrunk or cut for height.
    EXPECT_EQ(LayOutText(fonts, c.text, style, {0, 0, c.boxWidth, 1000}).lines, c.lines);
  }
}

TEST(Fonts, CharactersFindAFaceThatHasThem) {
  FontCollection fonts({L"No Such Face", L"DejaVu Sans", L"WenQuanYi Micro Hei"}, false);
  // The face that is not found is left out, so the indices shift: 0 is the first face found, 1 the
  // second.
  ASSERT_EQ(fonts.FaceCount(), 2u) << "missing faces are left out";
  EXPECT_EQ(fonts.FaceFor(L'A'), 0u);
  EXPECT_EQ(fonts.FaceFor(0x6F22), 1u) << "kanji from the CJK face";
  EXPECT_EQ(fonts.FaceFor(0x3042), 1u) << "kana from the CJK face";
  // The glyph is taken from face 1, the face FaceFor chose for that character.
  EXPECT_FALSE(fonts.GlyphOf(1, 0x6F22).outline.empty());
  EXPECT_GT(fonts.GlyphOf(0, L' ').advance, 0) << "a space has no outline but an advance";
}

TEST(MovieRendering, ShowsTheLabelAtRestAndNothingWithoutAMovie) {
  const LoadedMovie loaded = LoadMovie(test::ResourceFolder() + L"ZentrikProfileOn.swf");
  ASSERT_NE(loaded.movie, nullptr);
  MoviePlayback playback(loaded.movie, loaded.contract);
  // The label is set before show, and time is advanced well past every timeline, so the frame is
  // drawn at rest.
  playback.Apply({CommandKind::SetLabel, std::nullopt, L"Profile A On 4200MHz"}, 0);
  playback.Apply({CommandKind::Show, std::nullopt, {}}, 0);
  playback.Advance(5000);
  MovieRenderer renderer(loaded.movie);
  // 400 by 650, the size Create gives the player in the host.
  std::vector<uint8_t> bits(400 * 650 * 4);
  FrameView frame{bits.data(), 400, 650, 400 * 4};
  renderer.Render(playback, frame);
  size_t opaque = 0, partial = 0, bad = 0;
  for (size_t i = 0; i < bits.size(); i += 4) {
    opaque += bits[i + 3] == 255;
    partial += bits[i + 3] > 0 && bits[i + 3] < 255;
    // Counts pixels whose colour exceeds their alpha, which premultiplied data never has.
    bad += bits[i] > bits[i + 3] || bits[i + 1] > bits[i + 3] || bits[i + 2] > bits[i + 3];
  }
  EXPECT_EQ(bad, 0u) << "premultiplied everywhere";
  EXPECT_GT(partial, 1000u) << "edges, glows and translucent glass";
  EXPECT_EQ(bits[3], 0) << "the corner outside the card stays clear";
  // The label's area holds bright text.
  size_t white = 0;
  for (int y = 420; y < 540; ++y) {
    // Byte 2 is red; in premultiplied data a red above 230 also means an alpha above 230, so only
    // bright, nearly opaque pixels count.
    for (int x = 50; x < 350; ++x) white += bits[(static_cast<size_t>(y) * 400 + x) * 4 + 2] > 230;
  }
  EXPECT_GT(white, 500u);

  MoviePlayback nothing(nullptr, {});
  nothing.Apply({CommandKind::Show, std::nullopt, {}}, 0);
  MovieRenderer empty(nullptr);
  // The buffer still holds the label frame, so all-zero alpha afterwards shows that Render clears
  // what it does not draw.
  empty.Render(nothing, frame);
  for (size_t i = 3; i < bits.size(); i += 4) ASSERT_EQ(bits[i], 0) << "no movie draws nothing";
}

TEST(MovieRendering, PaintingAheadOrAgainDrawsTheSameFrame) {
  const LoadedMovie loaded = LoadMovie(test::ResourceFolder() + L"QPSManual.swf");
  ASSERT_NE(loaded.movie, nullptr);
  MoviePlayback playback(loaded.movie, loaded.contract);
  // Shown with a number, so level 3 is set and level elements are drawn lit.
  playback.Apply({CommandKind::Show, 3, {}}, 0);
  playback.Advance(5000);
  constexpr int kWidth = 750, kHeight = 650;
  auto draw = [&](MovieRenderer& renderer) {
    // Each draw starts from a fresh zeroed buffer, so results compare equal only when they are
    // drawn the same.
    std::vector<uint8_t> bits(static_cast<size_t>(kWidth) * kHeight * 4);
    FrameView frame{bits.data(), kWidth, kHeight, kWidth * 4};
    renderer.Render(playback, frame);
    return bits;
  };
  MovieRenderer direct(loaded.movie);
  const std::vector<uint8_t> expected = draw(direct);

  // Painted ahead on another thread, from copies, in the background painter's way.
  auto shared = std::make_shared<SharedRenderer>(loaded.movie);
  // The order holds copies of the texts and of each element's reveal, taken on this thread, so the
  // painting thread reads no playback state.
  PaintOrder order{shared, playback.Texts(), {}, kWidth, kHeight};
  for (size_t i = 0; i < loaded.movie->elements.size(); ++i) order.reveals.push_back(playback.StateOf(i).reveal);
  std::thread([&] {
    // Prepare runs under the shared lock, and the thread is joined before anything is drawn from
    // the prepared renderer.
    const std::lock_guard<std::mutex> guard(shared->lock);
    shared->renderer.Prepare(order.texts, order.reveals, order.width, order.height);
  }).join();
  EXPECT_TRUE(draw(shared->renderer) == expected) << "painted ahead";
  // After Release the renderer must rebuild what it had prepared and still draw the same bytes.
  shared->renderer.Release();
  EXPECT_TRUE(draw(shared->renderer) == expected) << "painted again after giving the memory back";
}

}  // namespace
}  // namespace animplayer
