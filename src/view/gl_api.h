#pragma once
// The one place that picks the OpenGL API. The desktop window uses OpenGL 3.3 core through
// libepoxy; the browser build uses OpenGL ES 3.0, which WebGL 2 provides, with emscripten's own
// headers (libepoxy has no WebAssembly build). The renderer keeps to what both offer, and its
// shaders to the subset shared by GLSL 3.30 core and GLSL ES 3.00: each source is written
// without a #version line, and Shader puts kGlslHeader in front of it.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace view {

#ifdef __EMSCRIPTEN__
// ES has no default float precision in fragment shaders; highp is what desktop GL always uses.
inline constexpr const char* kGlslVersion = "#version 300 es";
inline constexpr const char* kGlslHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
inline constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace view
