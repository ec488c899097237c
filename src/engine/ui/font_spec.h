#pragma once
// The screens' typeface, as content: `fonts.json` in the content folder names a TrueType file
// and the line heights, in canvas units, at which the window rasterises it (times the canvas
// scale; it draws each label from the nearest of them, so text stays sharp at every window size).
//
//   {"file": "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf", "sizes": [24, 40, 64, 100, 150]}
//
// A relative `file` is read from the content folder.
#include <string>
#include <vector>

namespace engine {

struct UiFontSpec {
  std::string file;
  std::vector<float> sizes;  // ascending, each above 0
};

// The face the game ships with, used when the content folder has no fonts.json.
UiFontSpec DefaultUiFontSpec();

// Reads `<contentDir>/fonts.json`. A missing file gives the default; a file that is not valid
// gives the default too, with `error` naming the file and the field.
UiFontSpec LoadUiFontSpec(const std::string& contentDir, std::string& error);

}  // namespace engine
