/*
 * Runs one frame of an empty scene and checks it is counted.
 */
#include <gtest/gtest.h>
#include "engine/engine.h"
TEST(Smoke, EngineConstructs) {
  engine::EngineOptions o; o.contentDir = ""; o.echoLog = false;
  engine::Engine e(o);
  e.NewEmptyScene();
  e.Frame(1.0f/60);
  EXPECT_EQ(e.FrameCount(), 1);
}
