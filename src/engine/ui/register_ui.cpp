#include "engine/ui/ui.h"

namespace engine {

void RegisterUi() {
  DeclareEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}});
  DeclareEnum<TextAlign>({{"TopLeft", TextAlign::TopLeft},
                          {"Top", TextAlign::Top},
                          {"TopRight", TextAlign::TopRight},
                          {"Left", TextAlign::Left},
                          {"Center", TextAlign::Center},
                          {"Right", TextAlign::Right},
                          {"BottomLeft", TextAlign::BottomLeft},
                          {"Bottom", TextAlign::Bottom},
                          {"BottomRight", TextAlign::BottomRight}});
  RegisterComponent<Canvas>();
  RegisterComponent<RectNode>();
  RegisterComponent<Image>();
  RegisterComponent<Label>();
  RegisterComponent<Text3D>();
  RegisterComponent<Button>();
}

}  // namespace engine
