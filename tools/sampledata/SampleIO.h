#pragma once
// The sample data of level scripting: the IO templates ("IO/IOTemplates.vrb") and the sample
// level's IO objects ("<level>/IOObjects.vrb"). A lift that a hero's touch sends up through the
// keys of a keyframe driver, counting the touch and signalling the autosave trigger; the
// level's first checkpoint, which registers with the game status; and the autosave trigger.

#include <cstdint>
#include <vector>

namespace SampleData {

// ---- IO entities ----
// The lift (template "lift"), its keyframe driver, the checkpoint "CheckPoint1" (template
// "checkpoint") and the autosave trigger (template "autosave").
constexpr int32_t ID_IO_LIFT = 320;
constexpr int32_t ID_IO_LIFT_KEYS = 321;
constexpr int32_t ID_IO_CHECKPOINT = 322;
constexpr int32_t ID_IO_AUTOSAVE = 323;
// The lift's box (half-extents 1) stands on the floor between the water pool and the hot plate,
// away from the hero's course; the keys lift it IO_LIFT_RISE (toward -y, up) over
// IO_LIFT_RISE_TIME, through a key halfway.
constexpr float IO_LIFT_X = -100.0f;
constexpr float IO_LIFT_Y = -1.0f;
constexpr float IO_LIFT_Z = 50.0f;
constexpr float IO_LIFT_RISE = 4.0f;
constexpr float IO_LIFT_RISE_TIME = 2.0f;
constexpr int IO_LIFT_KEYS = 3;
// The checkpoint and the autosave trigger stand beside the lift, IO_SPACING apart along +z.
constexpr float IO_SPACING = 10.0f;
constexpr const char* IO_TEMPLATES_PATH = "IO/IOTemplates.vrb";
constexpr const char* IO_OBJECTS_FILE = "IOObjects.vrb";
// ---- End of IO entities ----

std::vector<uint8_t> IOTemplates();
std::vector<uint8_t> IOObjects();

} // namespace SampleData
