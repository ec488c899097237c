/*
 * Keeps a set of font faces rasterised for the current canvas scale and picks among them by pixel
 * size. Configure only stores the spec and marks the file and atlas stale; the next Prepare reads
 * the file if needed and rebuilds. A rebuild clears the whole atlas, so font pointers obtained
 * before it must not be kept.
 */
#include "view/ui_fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace view {

namespace {

constexpr float kMinPixels = 9;
constexpr float kMaxPixels = 160;       // larger labels are drawn from this face, scaled up
constexpr float kPanelLineHeight = 30;  // canvas units, for the tool windows
constexpr float kMinPanelPixels = 15;
constexpr float kRebuildRatio = 1.0f / 6;

// Basic Latin is every character the screens write.
const ImWchar kGlyphs[] = {0x0020, 0x007E, 0};

// TrueType and OpenType files start with one of these tags.
bool LooksLikeTrueType(const std::vector<unsigned char>& b) {
  // A TrueType header takes 12 bytes, so anything shorter, an empty buffer included, is rejected
  // before the tag is read.
  if (b.size() < 12) return false;
  const unsigned tag = static_cast<unsigned>(b[0]) << 24 | static_cast<unsigned>(b[1]) << 16 |
                       static_cast<unsigned>(b[2]) << 8 | static_cast<unsigned>(b[3]);
  return tag == 0x00010000u || tag == 0x74727565u /* true */ || tag == 0x4F54544Fu /* OTTO */;
}

}  // namespace

float UiFonts::RasterPixels(float lineHeight, float pixelsPerCanvasUnit) {
  return std::clamp(std::round(lineHeight * pixelsPerCanvasUnit), kMinPixels, kMaxPixels);
}

void UiFonts::Configure(engine::UiFontSpec spec) {
  spec_ = std::move(spec);
  // A spec without sizes keeps its file but borrows the default sizes.
  if (spec_.sizes.empty()) spec_.sizes = engine::DefaultUiFontSpec().sizes;
  configured_ = true;
  loaded_ = false;
  // Zero means nothing is built, which gets the next Prepare past its ratio test.
  builtScale_ = 0;
}

void UiFonts::LoadFile() {
  loaded_ = true;
  ttf_.clear();
  std::ifstream in(spec_.file, std::ios::binary);
  if (in) ttf_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fallback_ = !LooksLikeTrueType(ttf_);
  if (fallback_) {
    ttf_.clear();
    warning_ = "the screens' font \"" + spec_.file +
               "\" is missing or not a TrueType file; the screens use Dear ImGui's built-in font "
               "(install the font package: scripts/deps.sh)";
  }
}

bool UiFonts::Prepare(float scale) {
  if (!configured_) Configure(engine::DefaultUiFontSpec());
  // Written as a negation so that NaN also becomes 1, along with zero and negative scales.
  if (!(scale > 0)) scale = 1;
  // Built at 1.5, the atlas stays in use for scales from about 1.25 to 1.75.
  if (builtScale_ > 0 && std::abs(scale / builtScale_ - 1) <= kRebuildRatio) return false;
  if (!loaded_) LoadFile();
  Build(scale);
  return true;
}

void UiFonts::Build(float scale) {
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  atlas.AddFontDefault();  // ImGui's own windows
  faces_.clear();
  auto add = [&](float pixels) -> ImFont* {
    ImFontConfig cfg;
    cfg.SizePixels = pixels;
    // Large glyphs gain nothing from horizontal oversampling, and it would triple the atlas.
    cfg.OversampleH = pixels < 40 ? 2 : 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = true;
    if (fallback_) return atlas.AddFontDefault(&cfg);
    cfg.FontDataOwnedByAtlas = false;  // ttf_ outlives the atlas's use of it
    return atlas.AddFontFromMemoryTTF(ttf_.data(), static_cast<int>(ttf_.size()), pixels, &cfg, kGlyphs);
  };
  for (float size : spec_.sizes) {
    const float px = RasterPixels(size, scale);
    // Neighbouring sizes can round or clamp to the same pixels, as small ones do at 9; they share
    // one face.
    if (!faces_.empty() && faces_.back().pixels == px) continue;
    faces_.push_back({px, add(px)});
  }
  panelPixels_ = std::max(kMinPanelPixels, std::round(kPanelLineHeight * scale));
  panel_ = add(panelPixels_);
  atlas.Build();
  builtScale_ = scale;
}

// Accepts a face up to a tenth too small: a request for 50 pixels takes one of 46. The first match
// in spec order wins, so it is the nearest only when sizes ascend.
ImFont* UiFonts::ForPixels(float pixels) const {
  for (const Face& f : faces_)
    if (f.pixels >= pixels * 0.9f) return f.font;
  return faces_.empty() ? nullptr : faces_.back().font;
}

ImFont* UiFonts::Panel() const { return panel_; }

std::string UiFonts::TakeWarning() {
  // Swapping with an empty string clears the stored warning, so a second call returns nothing
  // until another load fails.
  std::string w;
  w.swap(warning_);
  return w;
}

}  // namespace view
