#pragma once
// Rendering as data: what to draw, never how. The window reads these components each frame; no GL
// or SDL here.
//
// What the window draws, per frame, for every renderer with IsVisible():
// - MeshRenderer: its `mesh` primitive of `size`, centred on `center`, in the object's local space,
//   placed by Object().LocalToWorld() (scale included). Primitive sizes: see renderer.h.
// - SkinnedMeshRenderer: the capsules of AppendCapsules() (world space, one instanced shape for
//   all stickmen: a capsule from a to b of radius r, a sphere when a == b); and, when `mesh` is not
//   None, that primitive as above with DeformedSize() in place of `size`.
// - Colour: Renderer::Colour(), RGBA 0 to 1 (alpha below 1 asks for blending).
// - A soft shadow straight below every drawn stickman and primitive, on the ground under it.
// - ParticleEmitter: particles of its effect; Scenery: side ground and props along the level.
// - Effects (effects.h): the bursts and view shakes the game asked for, taken when drawing.
// Renderers are found like any component (Scene::FindAll<MeshRenderer>() and so on).
#include "engine/render/effects.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/render/scenery.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

// Makes the render components loadable by name from scene and template files.
void RegisterRender();

}  // namespace engine
