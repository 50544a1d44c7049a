#pragma once
// The level exit's door "exit_door.txs": the cube's level of detail on the bone "Root", and the
// exit's two bones with the sequence that moves them. "camera_loc" is the exit's camera (the
// bone's y axis is the view, its z axis the screen's up): in front of the door, to its side and
// above it, looking down at the door and its grate, and closing in over the sequence.
// "plomattach_loc" carries the hero from the grate, where its Z-jump lands it, up and into the
// door, and on through it into the building behind, which hides it. Door space: y down, the
// door's front towards +z, where its grate stands (a placed entity's model is turned half round
// from the entity, so a door placed unturned faces the world's -z).

#include "tools/formats/ModelWriter.h"

namespace SampleData {

// The grate stands this far in front of the door (+z in door space); the hero's path starts above it.
constexpr float EXIT_DOOR_GRATE_DISTANCE = 3.0f;
// The building the door stands before has its facade this far behind the door (-z).
constexpr float EXIT_DOOR_WALL_DISTANCE = 3.0f;
// The sequence the exit plays on its door, and its length.
constexpr const char* EXIT_DOOR_CAMERA_SEQUENCE = "LevelEnd_Camera_Alt";
constexpr float EXIT_DOOR_CAMERA_SECONDS = 3.0f;

// The door with its "anim_open" and "anim_close" (no tracks: the door itself does not move) and
// its camera sequence.
void AddExitDoorModel(VarenFormats::ModelWriter& a_rModels, const VarenFormats::ModelWriter::LODDesc& a_rLOD);

} // namespace SampleData
