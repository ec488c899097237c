#pragma once
// The rules of the player's drag, as pure functions. Distances are fractions of the screen
// (viewport units).
namespace game::drag {

enum class VerticalStep { None, Down, Up };

// At most one vertical step per frame: down when the finger has moved down from the anchor by more
// than `downThreshold` (`dy` = anchor y - finger y), else up when it has moved up by more than
// `upThreshold`. A drag of exactly a threshold does nothing.
VerticalStep ChooseVerticalStep(float dy, float downThreshold, float upThreshold);

// True strictly inside the steering bounds: at a bound the tower does not bend.
bool InsideBounds(float x, float minX, float maxX);

// The army's x after one frame of sideways steering by the pointer axis `axis`.
float SteeredX(float x, float axis, float sensitivity, float dt, float minX, float maxX);

}  // namespace game::drag
