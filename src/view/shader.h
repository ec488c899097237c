#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <string>

namespace view {

class Shader {
 public:
  Shader() = default;
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  // Compiles and links; on failure fills `error` with the stage and the driver's log. Sources
  // start without a #version line: the platform's (kGlslHeader in gl_api.h) is put in front.
  bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
  unsigned Id() const { return program_; }
  int Uniform(const char* name) const;  // -1 when the program has no such uniform
  void Use() const;

 private:
  unsigned program_ = 0;
};

}  // namespace view
