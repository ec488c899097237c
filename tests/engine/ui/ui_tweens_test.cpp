/*
 * Checks the tweens that fade, tint and fill an image or fade a label: how far each has moved its
 * value at a given moment, and when its completion callback runs. The fixture builds one object
 * carrying both an image and a label, and the tests advance the engine in steps of 0.1 s. A
 * one-second tween is therefore half done after five frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec4;

struct Fades : ::testing::Test {
  engine::Engine e{uitest::QuietOptions()};
  engine::Image* image = nullptr;
  engine::Label* label = nullptr;
  void SetUp() override {
    engine::Scene& s = e.NewEmptyScene();
    engine::SceneObject* canvas = s.CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* o = s.CreateObject("BarImg", canvas);
    o->AddComponent<engine::RectNode>();
    image = o->AddComponent<engine::Image>();
    label = o->AddComponent<engine::Label>();
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(0.1f);
  }
};

// Default easing is out-quad: at half time 1 − 0.5² = 0.75 of the way.
TEST_F(Fades, FadeImageDrivesAlphaFromItsValueAtTheStart) {
  image->SetAlpha(0);
  bool done = false;
  engine::FadeImage(e.tweens, *image, 1, 1.0f)->SetDelay(0.2f).OnComplete([&] { done = true; });
  image->SetAlpha(0.2f);  // changed before the tween starts: the tween starts from here
  // Two frames use up the 0.2 s delay. The next five are half of the one-second fade, so alpha is
  // 0.2 + 0.8 × 0.75 = 0.8.
  Run(2);
  Run(5);
  EXPECT_NEAR(image->Alpha(), 0.2f + 0.8f * 0.75f, 1e-4f);
  EXPECT_EQ(image->color.x, 1);  // the colour itself untouched
  EXPECT_FALSE(done);
  Run(5);
  EXPECT_FLOAT_EQ(image->Alpha(), 1);
  EXPECT_TRUE(done);
}

TEST_F(Fades, TintsFillsAndLabelFadesMoveTheirOwnValue) {
  label->color = {1, 1, 1, 1};
  engine::TintImage(e.tweens, *image, {0, 0.5f, 1, 0.5f}, 1.0f)->SetEase(engine::Ease::Linear);
  engine::FadeLabel(e.tweens, *label, 0, 1.0f)->SetEase(engine::Ease::Linear);
  image->fillAmount = 0;
  engine::FillImage(e.tweens, *image, 1, 1.0f)->SetEase(engine::Ease::Linear);
  Run(5);
  EXPECT_NEAR(glm::distance(image->color, Vec4(0.5f, 0.75f, 1, 0.75f)), 0, 1e-4f);
  EXPECT_NEAR(label->Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(label->color.x, 1, 1e-6f);
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
}

TEST_F(Fades, ATweenOfADestroyedImageEndsQuietly) {
  bool done = false;
  engine::FadeImage(e.tweens, *image, 0, 1.0f)->OnComplete([&] { done = true; });
  Run(2);
  e.ActiveScene()->Destroy(&image->Object());
  // Two seconds run past the fade's end, so a tween still alive would have completed by now.
  Run(20);
  EXPECT_FALSE(done);
  EXPECT_EQ(e.tweens.Count(), 0u);
}

}  // namespace
