#pragma once
// The screens' typeface in Dear ImGui's font atlas: the TrueType file that content/fonts.json
// names, rasterised at each of its line heights times the canvas scale, so that labels are drawn
// from glyphs of about their own size at every window size. The atlas is built again when the
// canvas scale moves notably (the window was resized). Without the file (or with a file that is
// not TrueType) the faces fall back to ImGui's built-in font, with one warning.
//
// ImGui's own first font stays its small built-in one, for the F1 overlay and the pause panel.
#include <string>
#include <vector>

#include "engine/ui/font_spec.h"

struct ImFont;

namespace view {

class UiFonts {
 public:
  // The face and sizes to use; the atlas is built at the next Prepare.
  void Configure(engine::UiFontSpec spec);
  // Call before ImGui's frame starts. Builds the atlas for `pixelsPerCanvasUnit` when none is built
  // or the scale has moved by more than a sixth since the last build. True when the atlas was
  // built: its texture must then be uploaded again.
  bool Prepare(float pixelsPerCanvasUnit);

  // The face rasterised nearest above `pixels` (else the largest); nullptr before Prepare.
  ImFont* ForPixels(float pixels) const;
  // The tool windows' face and its size in pixels.
  ImFont* Panel() const;
  float PanelPixels() const { return panelPixels_; }
  bool UsingFallback() const { return fallback_; }
  // A warning to log once (the file is missing or not TrueType); empty when there is none.
  std::string TakeWarning();
  float BuiltScale() const { return builtScale_; }

  // The pixel size each line height is rasterised at for a scale (clamped to what reads well and
  // what an atlas holds).
  static float RasterPixels(float lineHeight, float pixelsPerCanvasUnit);

 private:
  struct Face {
    float pixels = 0;
    ImFont* font = nullptr;
  };
  void LoadFile();
  void Build(float scale);

  engine::UiFontSpec spec_;
  bool configured_ = false;
  bool loaded_ = false;
  std::vector<unsigned char> ttf_;  // kept: the atlas reads it in place
  bool fallback_ = false;
  std::string warning_;
  float builtScale_ = 0;
  std::vector<Face> faces_;
  ImFont* panel_ = nullptr;
  float panelPixels_ = 0;
};

}  // namespace view
