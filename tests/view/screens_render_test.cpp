// The screens drawn in a real GL context with the game's typeface: the start, win and lose screens
// put their texts and buttons where the canvas lays them out, at a phone-sized window and at a
// small one; the tuning panel opens as a window; without the font file the screens still read.
#include <gtest/gtest.h>

#include <set>

#include "engine/ui/ui.h"
#include "game/ui/screens_game.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using screens_test::ScreensGame;

// Plays the game to a chosen screen, draws it offscreen and counts pixels of expected colours
// inside the rectangles the layout reports. A test drives a ScreensGame with clicks, events and
// time; Render then runs one more frame at the window's size and returns the picture as a Shot.
// The Expect helpers look up a rectangle by name and compare counts with a share of its area, so
// the same limits hold for both window sizes. The font test stands apart with its own context and
// presenter, because it changes the target's size as it goes.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  // Does no bounds check: x and y must lie inside the picture.
  const uint8_t* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  // Pixels of a screen rectangle that `match`.
  template <class Match>
  int Count(const engine::UiRect& r, Match match) const {
    int n = 0;
    // The rectangle is cut to the picture, so one that hangs over the edge cannot read outside the
    // pixels. The far edges are exclusive, and fractions are dropped.
    for (int y = std::max(0, static_cast<int>(r.min.y)); y < std::min(h, static_cast<int>(r.Max().y)); ++y)
      for (int x = std::max(0, static_cast<int>(r.min.x)); x < std::min(w, static_cast<int>(r.Max().x)); ++x)
        n += match(At(x, y));
    return n;
  }
  size_t Colours() const {
    std::set<uint32_t> seen;
    // Sixteen bytes are four pixels, so every fourth pixel is sampled. The channels are packed
    // into one number to compare whole colours: (77, 204, 92) becomes 0x4DCC5C.
    for (size_t i = 0; i < px.size(); i += 16) seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
    return seen.size();
  }
};

// Every channel must be closer than tol. With the default of 40, an expected 255 accepts 216 to
// 255, which leaves room for smoothed edges.
bool Near(const uint8_t* p, int r, int g, int b, int tol = 40) {
  return std::abs(p[0] - r) < tol && std::abs(p[1] - g) < tol && std::abs(p[2] - b) < tol;
}
// Blue may be a little higher than red and green, so a bluish black still counts as outline.
bool Ink(const uint8_t* p) { return p[0] < 70 && p[1] < 70 && p[2] < 90; }

class ScreensDrawn : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    if (!viewtest::HaveDisplay())
      GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
    std::tie(w_, h_) = GetParam();
    context_ = viewtest::HiddenContext(w_, h_);
    ASSERT_TRUE(context_);
    std::string error;
    ASSERT_TRUE(presenter_.Init(*context_, error)) << error;
    ASSERT_TRUE(target_.Resize(w_, h_, error)) << error;
  }
  // One frame laid out for the window, then drawn.
  Shot Render(ScreensGame& g) {
    // Set before the frame, because that frame lays the canvas out for this size.
    g.E().pointer.screenSize = {static_cast<float>(w_), static_cast<float>(h_)};
    g.Frames(1);
    target_.Bind();
    presenter_.Draw(g.E(), w_, h_);
    view::Offscreen::Unbind();
    return {w_, h_, target_.ReadPixels()};
  }
  // Returns the rectangle in window pixels as last laid out, so it has to be read after Render for
  // it to match the picture.
  engine::UiRect RectOf(ScreensGame& g, const char* name) {
    return g.Screen(name)->GetComponent<engine::RectNode>()->ScreenRect();
  }
  // A label shows: its text colour and its dark outline both fill part of its rectangle.
  void ExpectText(const Shot& s, ScreensGame& g, const char* name, int r, int gr, int b) {
    const engine::UiRect rect = RectOf(g, name);
    const float area = rect.size.x * rect.size.y;
    const int fill = s.Count(rect, [&](const uint8_t* p) { return Near(p, r, gr, b); });
    const int rim = s.Count(rect, Ink);
    // Letters cover little of their rectangle, hence the low share: a label of 200 by 50 needs
    // more than 200 matching pixels.
    EXPECT_GT(fill, area * 0.02f) << name << ": its letters";
    EXPECT_GT(rim, area * 0.02f) << name << ": their outline";
  }
  void ExpectButton(const Shot& s, ScreensGame& g, const char* name, int r, int gr, int b) {
    const engine::UiRect rect = RectOf(g, name);
    const int face = s.Count(rect, [&](const uint8_t* p) { return Near(p, r, gr, b, 30); });
    // The caption covers part of the face, so well under the full area is asked for.
    EXPECT_GT(face, rect.size.x * rect.size.y * 0.4f) << name << ": its face";
    // Outside the rectangle, a little to its left, the button's colour is gone.
    const engine::UiRect left{{rect.min.x - rect.size.x * 0.2f, rect.min.y}, {rect.size.x * 0.1f, rect.size.y}};
    // The strip leaves a gap of a tenth of the button's width: for a button 200 wide at x = 100 it
    // spans x = 60 to 80. This catches a face drawn too wide or shifted, which the count above
    // would miss.
    EXPECT_LT(s.Count(left, [&](const uint8_t* p) { return Near(p, r, gr, b, 30); }), left.size.x * left.size.y * 0.05f)
        << name;
  }

  int w_ = 0, h_ = 0;
  std::unique_ptr<view::GlContext> context_;  // outlives the GL objects below
  view::Presenter presenter_;
  view::Offscreen target_;
};

// The button colours of the screens template (RGB 0..255).
constexpr int kGreen[] = {77, 204, 92}, kOrange[] = {255, 148, 41};

TEST_P(ScreensDrawn, TheStartScreenShowsItsTitleAndPlayButton) {
  ScreensGame g;
  g.Seconds(1.1f);  // the pop-in has settled
  const Shot s = Render(g);
  EXPECT_FALSE(presenter_.Fonts().UsingFallback()) << "the TrueType face is installed (scripts/deps.sh)";
  EXPECT_GT(s.Colours(), 50u);
  ExpectText(s, g, "Title", 255, 255, 255);
  ExpectText(s, g, "StartButtonCaption", 255, 255, 255);
  ExpectButton(s, g, "StartButton", kGreen[0], kGreen[1], kGreen[2]);
}

TEST_P(ScreensDrawn, TheWinScreenShowsItsResultsAndNextButton) {
  ScreensGame g;
  g.Click("StartButton");
  for (int i = 0; i < 7; ++i) g.End()->IncreaseCoinCount();
  g.End()->IncreaseCoinMultiplier();
  // The event is raised directly, so the test does not have to play the level to its end.
  game::EventManager::OnWinEvent();
  // Longer than on the other screens, since the total's bar must have finished fading in by the
  // time it is checked.
  g.Seconds(3.2f);
  const Shot s = Render(g);
  ExpectText(s, g, "WinTitle", 255, 219, 51);
  ExpectText(s, g, "CoinResult", 255, 219, 51);
  ExpectButton(s, g, "NextButton", kGreen[0], kGreen[1], kGreen[2]);
  ExpectText(s, g, "NextButtonCaption", 255, 255, 255);
  const engine::UiRect bar = RectOf(g, "TotalBar");
  // The tight tolerance accepts only 244 to 255, so a bar that is still partly transparent over a
  // darker scene does not pass.
  EXPECT_GT(s.Count(bar, [](const uint8_t* p) { return Near(p, 255, 255, 255, 12); }), bar.size.x * bar.size.y * 0.4f)
      << "the total's white bar has faded in";
}

TEST_P(ScreensDrawn, TheLoseScreenShowsItsTitleAndRetryButton) {
  ScreensGame g;
  g.Click("StartButton");
  game::EventManager::OnLoseEvent();
  g.Seconds(1.1f);
  const Shot s = Render(g);
  ExpectText(s, g, "LoseTitle", 255, 107, 92);
  ExpectButton(s, g, "TryAgainButton", kOrange[0], kOrange[1], kOrange[2]);
  ExpectText(s, g, "TryAgainCaption", 255, 255, 255);
}

TEST_P(ScreensDrawn, TheTuningPanelOpensAsAWindow) {
  ScreensGame g;
  // Given as shares of the window: at 540 by 960 it spans x = 16 to 124 and y = 106 to 154,
  // roughly.
  const engine::UiRect where{{w_ * 0.03f, h_ * 0.11f}, {w_ * 0.2f, h_ * 0.05f}};
  // The window's dark, nearly opaque background over the light track and sky.
  const auto panelBackground = [](const uint8_t* p) { return p[0] < 70 && p[1] < 70 && p[2] < 90; };
  // The scene may already have dark pixels here, so they are counted first and only the increase
  // is judged.
  const int before = Render(g).Count(where, panelBackground);
  g.Click("SettingsButton");
  const Shot s = Render(g);
  // At 540 by 960 the area is 5184 pixels, so about 1037 more dark ones are needed.
  EXPECT_GT(s.Count(where, panelBackground), before + where.size.x * where.size.y * 0.2f)
      << "the panel's dark window stands at its placement";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ScreensDrawn, ::testing::Values(std::pair{540, 960}, std::pair{270, 480}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // sizes are joined with an x, as in 540x960.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST(ScreensFont, TheAtlasFollowsTheCanvasScaleAndAMissingFileFallsBackOnce) {
  if (!viewtest::HaveDisplay()) GTEST_SKIP() << "no DISPLAY";
  auto context = viewtest::HiddenContext(540, 960);
  ASSERT_TRUE(context);
  view::Presenter presenter;
  std::string error;
  ASSERT_TRUE(presenter.Init(*context, error)) << error;
  view::Offscreen target;
  // The last argument names a font file that does not exist, which forces the fallback.
  ScreensGame g({}, screens_test::json::array(), R"({"file": "fonts/Missing.ttf"})");
  // An ASSERT leaves only the function it stands in, here the lambda, and needs it to return
  // nothing.
  auto draw = [&](int w, int h) {
    ASSERT_TRUE(target.Resize(w, h, error)) << error;
    g.E().pointer.screenSize = {static_cast<float>(w), static_cast<float>(h)};
    g.Frames(1);
    target.Bind();
    presenter.Draw(g.E(), w, h);
    view::Offscreen::Unbind();
  };
  draw(540, 960);
  EXPECT_TRUE(presenter.Fonts().UsingFallback());
  EXPECT_FLOAT_EQ(presenter.Fonts().BuiltScale(), 0.5f);
  draw(500, 900);  // a scale within a sixth: the same atlas
  // The window is only about 7 percent smaller than before, so the scale of the first build stays
  // in use.
  EXPECT_FLOAT_EQ(presenter.Fonts().BuiltScale(), 0.5f);
  // Half the first size in both directions, far enough to rebuild at half the scale.
  draw(270, 480);
  EXPECT_FLOAT_EQ(presenter.Fonts().BuiltScale(), 0.25f);
  size_t warnings = 0;
  // Each matching entry adds one. The atlas has been built twice by now, so a warning for each
  // build would give 2.
  for (auto& e : g.E().log.Entries()) warnings += e.text.find("Missing.ttf") != std::string::npos;
  EXPECT_EQ(warnings, 1u) << "one warning, however often the atlas is built";

  // The built-in face still writes the title.
  g.Seconds(1.1f);
  // Back to the first size, so the letters below come from an atlas at the larger scale again.
  draw(540, 960);
  const std::vector<uint8_t> px = target.ReadPixels();
  const engine::UiRect title = g.Screen("Title")->GetComponent<engine::RectNode>()->ScreenRect();
  int white = 0;
  // Unlike Shot::Count, this loop does not clip, so the title must lie wholly inside the 540 by
  // 960 picture.
  for (int y = static_cast<int>(title.min.y); y < static_cast<int>(title.Max().y); ++y)
    for (int x = static_cast<int>(title.min.x); x < static_cast<int>(title.Max().x); ++x) {
      const uint8_t* p = &px[(static_cast<size_t>(y) * 540 + x) * 4];
      white += p[0] > 235 && p[1] > 235 && p[2] > 235;
    }
  EXPECT_GT(white, 500);
  // Label size times canvas scale, held between 9 and 160: 150 * 0.5 = 75 passes unchanged, 150 *
  // 2 = 300 drops to 160 and 24 * 0.1 = 2.4 rises to 9.
  EXPECT_FLOAT_EQ(view::UiFonts::RasterPixels(150, 0.5f), 75);
  EXPECT_FLOAT_EQ(view::UiFonts::RasterPixels(150, 2.0f), 160) << "capped: larger labels scale the largest face";
  EXPECT_FLOAT_EQ(view::UiFonts::RasterPixels(24, 0.1f), 9);
}

}  // namespace
