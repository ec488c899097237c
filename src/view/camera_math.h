#pragma once
// From the world's conventions (x right, y up, z forward) to OpenGL's (the camera looks down −z):
// the view matrix takes the camera's right, up and forward axes to x, y and −z, which mirrors
// the world's handedness once, here and nowhere else.
#include "engine/core/math.h"
#include "view/draw_list.h"

namespace view {

// The rotation whose forward (+z) axis points along `forward`, with +y as near `up` as it can be.
engine::Quat LookRotation(const engine::Vec3& forward, const engine::Vec3& up = engine::kUp);

engine::Mat4 ViewMatrix(const engine::Vec3& position, const engine::Quat& rotation);
// `fovDegrees` is the vertical field of view.
engine::Mat4 Projection(float fovDegrees, float aspect, float nearPlane, float farPlane);
CameraView MakeCameraView(const engine::Vec3& position, const engine::Quat& rotation, float fovDegrees, float aspect,
                          float nearPlane = 0.1f, float farPlane = 500.0f);

// Where a world point lands in the viewport (0,0 bottom-left, 1,1 top-right); z > 0 when the
// point is in front of the camera.
engine::Vec3 WorldToViewport(const CameraView& camera, const engine::Vec3& world);

}  // namespace view
