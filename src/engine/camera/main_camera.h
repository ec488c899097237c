#pragma once
// Camera: the lens the scene is drawn through. Its object's world pose is the eye; the camera
// brain (camera_brain.h) moves it. Aspect comes from the engine's pointer.screenSize, so the
// window only has to keep that up to date.
//
// For the window: ViewMatrix() maps the world to OpenGL eye space (x right, y up, looking down
// -z) and ProjectionMatrix() to OpenGL clip space (depth -1..1). The world's forward is +z, so the
// view matrix mirrors z: triangles that are counter-clockwise seen from outside in the world come
// out clockwise on screen; draw with glFrontFace(GL_CW) or without face culling.
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

class Scene;

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  STICKSTACK_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;

  // The first enabled camera (in enable order) of the active scene or of `scene`; nullptr when
  // there is none.
  static Camera* Main();
  static Camera* Main(const Scene& scene);

  float Aspect() const;  // width / height of engine::Get().pointer.screenSize
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // Viewport coordinates run 0,0 bottom-left to 1,1 top-right. z is the distance in front of
  // the camera along its forward axis (negative behind it).
  Vec3 WorldToViewport(const Vec3& world) const;
  // The point at viewport x, y and distance z in front of the camera.
  Vec3 ViewportToWorld(const Vec3& viewport) const;
  // The ray from the eye through a viewport point.
  Ray ViewportPointToRay(const Vec2& viewport) const;
  // Screen points are pixels of pointer.screenSize with 0,0 at the bottom-left, as Pointer has.
  Vec2 ScreenToViewport(const Vec2& screen) const;
  Vec3 WorldToScreen(const Vec3& world) const;

  void OnEnable() override;
  void OnDisable() override;
  static void Reflect(TypeBuilder<Camera>& b);
};

}  // namespace engine
