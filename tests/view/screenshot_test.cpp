// `stickstack --screenshot FILE --at SECONDS` under a display (Xvfb with Mesa's software renderer
// in scripts/test.sh): the first level's frame is not blank, and where the player army's stickmen
// project the picture shows their colour. Where they are comes from the same run played headless
// in-process: the game advances identically in both.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/camera/camera.h"
#include "engine/render/render.h"
#include "runner/session.h"
#include "view_test_support.h"

namespace {

// Runs the built program to write a picture of the first level, then checks that picture against a
// headless session stepped to the same moment in this process. The session supplies the camera,
// the heads and the body colours; the PNG supplies the pixels. Both runs must share content, time
// and picture size, or the projected points would miss the stickmen. Each run has its own
// preferences file, so neither affects what the other starts from.
constexpr int kWidth = 540, kHeight = 960;
constexpr double kAt = 4.5;  // past the logo and loading scenes, on the first level's start screen

// Owns the pixels and frees them once, so an Image must not be copied. After a failed load px
// stays null, which is harmless to free.
struct Image {
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Image() { stbi_image_free(px); }
  // Counts four bytes a pixel, which holds because the file is loaded with four channels forced.
  // There is no bounds check.
  const unsigned char* At(int x, int y) const {
    return px + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
  }
};

// Lets a path with spaces pass through the shell as one word. The string itself must not contain a
// single quote.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

TEST(Screenshot, FirstLevelShowsThePlayerArmyInItsColour) {
  if (!viewtest::HaveDisplay())
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
  // The process id keeps test runs at the same time out of each other's files.
  const std::string dir = ::testing::TempDir() + "/stickstack_screenshot_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/level.png";
  // Where everything is: the same run, played headless.
  runner::Options options;
  options.content = STICKSTACK_CONTENT_DIR;
  options.prefs = dir + "/prefs_headless.json";
  std::string error;
  auto session = runner::Session::Open(options, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  engine::Engine& engine = session->GetEngine();
  engine.pointer.screenSize = {kWidth, kHeight};  // as the window keeps it
  // Rounds up to whole frames. The small subtraction stops a quotient such as 270.0000001 from
  // becoming 271 frames, which would put this run one step ahead.
  const long frames = static_cast<long>(std::ceil(kAt / options.dt - 1e-6));
  for (long f = 0; f < frames; ++f) session->Step();
  engine::Scene* scene = engine.ActiveScene();
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->BuildIndex(), 2) << "the first level is on screen at " << kAt << " s";
  const engine::Camera* camera = engine::Camera::Main(*scene);
  if (!camera) GTEST_SKIP() << "the first level has no camera yet: nothing to look at";

  const std::string command = Quote(STICKSTACK_BINARY) + " --content " + Quote(STICKSTACK_CONTENT_DIR) + " --prefs " +
                              Quote(dir + "/prefs.json") + " --screenshot " + Quote(png) + " --at " +
                              std::to_string(kAt) + " --width " + std::to_string(kWidth) + " --height " +
                              std::to_string(kHeight) + " > " + Quote(dir + "/out.txt") + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  Image img;
  int channels = 0;
  img.px = stbi_load(png.c_str(), &img.w, &img.h, &channels, 4);
  ASSERT_TRUE(img.px) << "no PNG at " << png;
  // The sample points below are computed from kWidth and kHeight, so the picture must have exactly
  // that size.
  ASSERT_EQ(img.w, kWidth);
  ASSERT_EQ(img.h, kHeight);
  std::set<uint32_t> colours;
  // Every fourth pixel each way gives 135 * 240 = 32400 samples.
  for (int y = 0; y < img.h; y += 4)
    for (int x = 0; x < img.w; x += 4) {
      const unsigned char* p = img.At(x, y);
      colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  EXPECT_GT(colours.size(), 50u) << "a lit level is more than a cleared screen";

  int seen = 0, matching = 0;
  for (const auto& o : scene->Objects()) {
    if (!o->ActiveInHierarchy() || !o->CompareTag("PlayerStickman")) continue;
    const auto* body = o->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    const engine::SceneObject* head = viewtest::FindBelow(*o, "Head");
    if (!body || !head) continue;
    const engine::Vec3 v = camera->WorldToViewport(head->TransformPoint({0, 0.1f, 0}));
    // Drops heads behind the camera or near the border. The margin of 0.02 is about 10 pixels
    // across and 19 down, so the 3 by 3 block read below stays inside the picture.
    if (v.z <= 0 || v.x < 0.02f || v.x > 0.98f || v.y < 0.02f || v.y > 0.98f) continue;
    ++seen;
    const int px = static_cast<int>(v.x * kWidth), py = static_cast<int>((1 - v.y) * kHeight);
    bool match = false;
    // Accepts a match in any neighbouring pixel, since rounding or a thin edge can shift the
    // colour by one. The search stops at the first hit.
    for (int dy = -1; dy <= 1 && !match; ++dy)
      for (int dx = -1; dx <= 1 && !match; ++dx)
        match = viewtest::ShowsColour(img.At(px + dx, py + dy), body->Colour());
    matching += match;
  }
  // Without this, an empty view would pass the next check as 0 >= 0.
  EXPECT_GT(seen, 0) << "the player army is in view at " << kAt << " s";
  // Asks for three quarters without dividing: of 8 seen, 6 must match, as 24 >= 24. The rest may
  // be hidden behind others.
  EXPECT_GE(matching * 4, seen * 3) << matching << " of " << seen << " player stickmen show their colour";
}

}  // namespace
