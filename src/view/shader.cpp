/*
 * Build compiles the two stages, links them and takes ownership of the program, which the
 * destructor deletes. Each failure path frees the GL objects made so far and leaves the driver's
 * log in `error`.
 */
#include "view/shader.h"

#include <vector>

#include "view/gl_api.h"

namespace view {

namespace {

// The buffer has at least one zero byte, so an empty log gives an empty string.
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  program ? glGetProgramInfoLog(object, length, nullptr, text.data())
          : glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

// Returns 0 on failure, which GL never uses as a shader's name.
GLuint Compile(GLenum stage, const char* source, const char* name, std::string& error) {
  GLuint s = glCreateShader(stage);
  // GL joins the two strings in order, which puts the header's #version first.
  const char* parts[] = {kGlslHeader, source};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + InfoLog(s, false);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

Shader::~Shader() {
  if (program_) glDeleteProgram(program_);
}

bool Shader::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked here and goes when its program does, so this holds whether
  // or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = std::string(name) + " shader does not link: " + InfoLog(p, true);
    glDeleteProgram(p);
    return false;
  }
  // The old program is replaced only after a successful link; a failed rebuild leaves it usable.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return true;
}

int Shader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
void Shader::Use() const { glUseProgram(program_); }

}  // namespace view
