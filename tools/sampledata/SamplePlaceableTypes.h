#pragma once
// The type records of the placeable classes that the test bed places none of, so that level data
// can name them: the boss and its stage trigger, the ink jet and its launcher, the jetbike
// spawner, the FX surface, the sky transition, the switch, and the enemy-death, HUD-message,
// instant-death, respawn and voice-over triggers. The triggers, the switch, the FX surface and
// the sky transition read nothing past the record's head; the boss, the jet and the spawners name
// models of the region pack (AddPlaceableModels).

#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"

namespace SampleData {

// Models of the records: the boss (its aim's four bones and nine sequences), the ink jet (a
// material of its own with one texture, to which the jets add their sphere-mapped pass), the
// jet's launcher and the jetbike spawner.
constexpr const char* BOSS_MODEL = "boss";
// The boss's skin material (its glow's; the pack names it with its "ss_" prefix) and the model
// of its intro and death shots.
constexpr const char* BOSS_SKIN_MATERIAL = "mat_colourchangerbit";
constexpr const char* BOSS_CAMERA_MODEL = "bossmech_camera";
constexpr const char* INK_JET_MODEL = "inkjet";
constexpr const char* INK_JET_LAUNCHER_MODEL = "inkjet_launcher";
constexpr const char* JETBIKE_SPAWNER_MODEL = "jetbike_spawner";

void AddPlaceableTypes(VarenFormats::EntityDataBuilder& a_rData);
// The state data of the boss (its fight's timed states), the ink jet (its spotted and rammed
// animations), its launcher (launch and closing) and the jetbike spawner (opening and closing).
void WritePlaceableStates(VarenFormats::RecordImage& a_rImage);
// The pose map of the boss: every state plays its idle sequence.
void WritePlaceablePoseMaps(VarenFormats::RecordImage& a_rImage);
// The models above, on the cube's level of detail a_rCube.
void AddPlaceableModels(VarenFormats::SkinModelWriter& a_rPack, const VarenFormats::ModelWriter::LODDesc& a_rCube);

} // namespace SampleData
