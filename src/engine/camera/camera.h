#pragma once
// Cameras: the public header for the game and the window.
//
//   Camera         the main camera's lens: field of view, clip planes, view and projection
//                  matrices, world ↔ viewport mapping (main_camera.h)
//   VirtualCamera  a view that follows a target with an offset and per-axis damping, looking at
//                  a target or keeping its rotation (virtual_camera.h)
//   CameraBrain    on the main camera: picks the live virtual camera from an animator's state
//                  and blends to it (camera_brain.h)
//
// A camera rig in a scene file:
//   {"name": "Main Camera", "components": [{"type": "Camera"},
//     {"type": "CameraBrain", "animator": "CameraManager", "states": [
//        {"state": "StartCamera", "camera": "StartVirtualCamera"},
//        {"state": "PlayCamera", "camera": "PlayVirtualCamera"},
//        {"state": "DeathCamera", "camera": "DeathVirtualCamera", "blend": 1}]}]}
//   {"name": "PlayVirtualCamera", "components": [{"type": "VirtualCamera",
//     "follow": "PlayCameraTarget", "offset": [0, 9, -11], "damping": [2, 0.5, 0.5],
//     "lookAt": "PlayCameraTarget"}]}
#include "engine/camera/camera_brain.h"
#include "engine/camera/main_camera.h"
#include "engine/camera/virtual_camera.h"

namespace engine {

// Makes Camera, VirtualCamera and CameraBrain loadable by name.
void RegisterCamera();

}  // namespace engine
