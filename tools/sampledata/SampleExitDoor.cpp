#include "tools/sampledata/SampleExitDoor.h"

#include <array>
#include <cmath>
#include <vector>

namespace SampleData {

namespace {

using VarenFormats::ModelWriter;
using ExitDoorPoint = std::array<float, 3>;

// Bones in chain order: each is the child of the one before.
constexpr uint32_t kExitDoorCameraBone = 1;
constexpr uint32_t kExitDoorHeroBone = 2;
// The camera looks at a point between the grate and the door from the front and the side of the
// open road (+x), turned this far from the door's front (radians) and looking down this far; it
// moves along that line of sight towards the point.
constexpr float kExitDoorYaw = 0.6f;
constexpr float kExitDoorPitch = 0.35f;
constexpr float kExitDoorQuarterTurn = 1.5707964f;
constexpr ExitDoorPoint kExitDoorAim = {0.0f, -0.9f, 0.5f * EXIT_DOOR_GRATE_DISTANCE};

// Where the camera stands from the aim and where the hero is, at a time of the sequence. The hero
// starts one unit above the grate (the exit's Z-jump target), hops up and on to the door's face,
// goes into the cube and on through it into the building behind (the dead end's facade stands
// EXIT_DOOR_WALL_DISTANCE behind the door), where the facade hides it.
struct ExitDoorStep
{
	float m_fTime;
	float m_fCameraDistance;
	ExitDoorPoint m_afHero;
};
constexpr ExitDoorStep s_aExitDoorSteps[] = {
    {0.0f, 9.0f, {0.0f, -1.0f, EXIT_DOOR_GRATE_DISTANCE}},
    {0.6f, 8.8f, {0.0f, -1.8f, 1.8f}},
    {1.2f, 8.5f, {0.0f, -0.7f, 0.7f}},
    {1.7f, 8.3f, {0.0f, -0.4f, -0.3f}},
    {2.5f, 7.8f, {0.0f, -0.4f, -EXIT_DOOR_WALL_DISTANCE - 1.2f}},
    {EXIT_DOOR_CAMERA_SECONDS, 7.5f, {0.0f, -0.4f, -EXIT_DOOR_WALL_DISTANCE - 1.2f}},
};

float ExitDoorDot(const ExitDoorPoint& a_rA, const ExitDoorPoint& a_rB)
{
	return a_rA[0] * a_rB[0] + a_rA[1] * a_rB[1] + a_rA[2] * a_rB[2];
}

// The camera bone's axes in door space: x to the screen's right, y the view, z the screen's up
// (y points down, so looking down is +y; the camera looks along -z at the door when unturned).
const ExitDoorPoint s_afExitDoorView = {-std::sin(kExitDoorYaw) * std::cos(kExitDoorPitch), std::sin(kExitDoorPitch),
                                        -std::cos(kExitDoorYaw) * std::cos(kExitDoorPitch)};
const ExitDoorPoint s_afExitDoorUp = {-std::sin(kExitDoorYaw) * std::sin(kExitDoorPitch), -std::cos(kExitDoorPitch),
                                      -std::cos(kExitDoorYaw) * std::sin(kExitDoorPitch)};
const ExitDoorPoint s_afExitDoorRight = {-std::cos(kExitDoorYaw), 0.0f, std::sin(kExitDoorYaw)};

ExitDoorPoint ExitDoorCamera(const ExitDoorStep& a_rStep)
{
	ExitDoorPoint afCamera;
	for (int i = 0; i < 3; i++) afCamera[i] = kExitDoorAim[i] - s_afExitDoorView[i] * a_rStep.m_fCameraDistance;
	return afCamera;
}

// The quaternion (x, y, z, w) whose rotation has the camera's axes as its rows: unturned, a half
// turn about the axis (0, cos a, -sin a), a the half of the view's angle from straight down; then
// the turn by the yaw about y.
std::array<float, 4> ExitDoorCameraRotation()
{
	const float fHalf = 0.5f * (kExitDoorQuarterTurn - kExitDoorPitch);
	const float fYaw = 0.5f * kExitDoorYaw;
	return {-std::sin(fYaw) * std::sin(fHalf), std::cos(fYaw) * std::cos(fHalf), -std::cos(fYaw) * std::sin(fHalf),
	        -std::sin(fYaw) * std::cos(fHalf)};
}

// The hero's bone hangs from the camera's: its translation is the hero's offset from the camera
// in the camera's axes. Both tracks keep keys at the same times, so that between keys, where
// both translations move linearly, the hero moves linearly in door space too.
ModelWriter::Sequence ExitDoorCameraSequence()
{
	ModelWriter::Track oCamera{kExitDoorCameraBone, true, {}};
	ModelWriter::Track oHero{kExitDoorHeroBone, true, {}};
	for (const ExitDoorStep& rStep : s_aExitDoorSteps) {
		const ExitDoorPoint afCamera = ExitDoorCamera(rStep);
		oCamera.m_vecKeys.push_back({rStep.m_fTime, ExitDoorCameraRotation(), afCamera});
		ExitDoorPoint afOffset;
		for (int i = 0; i < 3; i++) afOffset[i] = rStep.m_afHero[i] - afCamera[i];
		const ExitDoorPoint afLocal = {ExitDoorDot(afOffset, s_afExitDoorRight), ExitDoorDot(afOffset, s_afExitDoorView),
		                               ExitDoorDot(afOffset, s_afExitDoorUp)};
		oHero.m_vecKeys.push_back({rStep.m_fTime, {0.0f, 0.0f, 0.0f, 1.0f}, afLocal});
	}
	return {EXIT_DOOR_CAMERA_SEQUENCE, EXIT_DOOR_CAMERA_SECONDS, 1, 0, {oCamera, oHero}};
}

} // namespace

void AddExitDoorModel(ModelWriter& a_rModels, const ModelWriter::LODDesc& a_rLOD)
{
	a_rModels.SetModelName("exit_door.txs");
	a_rModels.SetLibraryName("exit_door");
	a_rModels.SetBones({"Root", "camera_loc", "plomattach_loc"});
	// At rest (no sequence playing) the bones stand where the camera sequence starts.
	const ExitDoorStep& rFirst = s_aExitDoorSteps[0];
	a_rModels.SetBonePositions({{0.0f, 0.0f, 0.0f}, ExitDoorCamera(rFirst), rFirst.m_afHero});
	a_rModels.SetSequences({{"anim_open", 1.0f, 1}, {"anim_close", 1.0f, 1}, ExitDoorCameraSequence()});
	a_rModels.Model({a_rLOD});
}

} // namespace SampleData
