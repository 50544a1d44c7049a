/*
 * Builds the pieces that the arena levels have in common and hands them back as values, keeping no
 * state between calls. The points and the camera are worked out from the same array of starts, in
 * which index 0 is player 1. Pickup entities refer to their models by name only, so a level that
 * places them also needs AddArenaPickupModels run on its pack. Up is negative y throughout.
 */
#include "tools/sampledata/SampleArena.h"

#include <algorithm>

#include "tools/formats/SkinModelWriter.h"
#include "tools/sampledata/SampleMeshes.h"

namespace SampleData {

namespace {

using VarenFormats::SkinModelWriter;

constexpr float ARENA_CONCRETE_REPEAT = 6.0f;
constexpr float ARENA_ASPHALT_REPEAT = 12.0f;
// The start camera: this far behind the hero and above the ground, and at least this far in from
// the arena's edge, where the warehouses' fronts stand.
constexpr float ARENA_START_CAMERA_BACK = 12.0f;
constexpr float ARENA_START_CAMERA_HEIGHT = 3.0f;
constexpr float ARENA_START_CAMERA_WALL_GAP = 2.0f;
// The start zone reaches this far round the starts.
constexpr float ARENA_START_ZONE_MARGIN = 8.0f;
constexpr float ARENA_PICKUP_HALF = 0.6f;
// The reach of a pickup's touch: its box's half size.
constexpr float ARENA_PICKUP_REACH = 2.0f;
constexpr int32_t ARENA_POWERUP_TYPE = 0;
constexpr float ARENA_POWERUP_SECONDS = 10.0f;

// One name serves the model, its mesh, its material and, with ".tga" added, its texture. The
// colour comes in as 0xRRGGBB, so red and blue trade places: 0x40E0FF becomes the opaque texel
// 0xFFFFE040.
void AddArenaBoxModel(SkinModelWriter& a_rPack, const char* a_szName, uint32_t a_uiRGB)
{
	// Texels are 0xAABBGGRR.
	const uint32_t uiTexel = 0xFF000000u | ((a_uiRGB & 0xFFu) << 16) | (a_uiRGB & 0xFF00u) | ((a_uiRGB >> 16) & 0xFFu);
	const std::string strTexture = std::string(a_szName) + ".tga";
	a_rPack.AddTexture(SkinModelWriter::Solid(strTexture, uiTexel));
	AddSampleMaterial(a_rPack, a_szName, strTexture);
	// The factor 1.75 is just over the square root of 3, so the last argument, 1.05, slightly
	// exceeds the 1.04 from the box's centre to its corners.
	AddSampleModel(a_rPack.Models(), a_szName,
	               {SampleBoxMesh(a_szName, {0.0f, 0.0f, 0.0f}, {ARENA_PICKUP_HALF, ARENA_PICKUP_HALF, ARENA_PICKUP_HALF})},
	               1.75f * ARENA_PICKUP_HALF);
}

} // namespace

// The order must match ArenaSurface, whose values are positions in this list.
std::vector<KitSurface> ArenaSurfaces()
{
	return {
	    {"concrete", "arena_concrete.tga", "stone", ARENA_CONCRETE_REPEAT, 0.0f, StreetPaving},
	    {"asphalt", "arena_asphalt.tga", "road", ARENA_ASPHALT_REPEAT, 0.0f, StreetAsphalt},
	};
}

EnvironmentLook ArenaLook(bool a_bPainted)
{
	// The fog takes the horizon's colour, so that the ground fades into the sky.
	EnvironmentLook oLook = a_bPainted
	                            ? UniformSkyLook({240, 180, 130}, {90, 110, 190}, {240, 180, 130}, {255, 236, 214}, 80.0f, 260.0f)
	                            : UniformSkyLook({170, 170, 180}, {100, 104, 120}, {170, 170, 180}, {226, 226, 232}, 70.0f, 240.0f);
	oLook.m_fSkyTurn = 0.01f;
	return oLook;
}

std::vector<VarenFormats::PointSpec> ArenaPoints(const ArenaStarts& a_rStarts)
{
	std::vector<VarenFormats::PointSpec> vecPoints;
	// Types follow the index, so the whole list comes out as 1, 2, 3, 4, 9, 13, 13, 13.
	for (uint16_t p = 0; p < 4; p++) vecPoints.push_back(KitPoint(uint16_t(1 + p), a_rStarts[p][0], a_rStarts[p][1]));
	vecPoints.push_back(KitPoint(9, a_rStarts[0][0], a_rStarts[0][1]));
	for (size_t p = 1; p < 4; p++) vecPoints.push_back(KitPoint(13, a_rStarts[p][0], a_rStarts[p][1]));
	return vecPoints;
}

KitCamera ArenaCamera(const KitGround& a_rArena, const ArenaStarts& a_rStarts)
{
	// Seeding the bounds with a real start keeps them right wherever the arena lies, negative
	// coordinates included.
	float fX0 = a_rStarts[0][0], fX1 = fX0, fZ0 = a_rStarts[0][1], fZ1 = fZ0;
	for (const std::array<float, 2>& rStart : a_rStarts) {
		fX0 = std::min(fX0, rStart[0]);
		fX1 = std::max(fX1, rStart[0]);
		fZ0 = std::min(fZ0, rStart[1]);
		fZ1 = std::max(fZ1, rStart[1]);
	}
	KitCamera oCamera;
	// With the half extent below, the zone spans y from -30 to 10.
	oCamera.m_afZoneCentre = {0.5f * (a_rArena.m_fX0 + a_rArena.m_fX1), -10.0f, 0.5f * (a_rArena.m_fZ0 + a_rArena.m_fZ1)};
	oCamera.m_afZoneHalfExtents = {0.5f * (a_rArena.m_fX1 - a_rArena.m_fX0), 20.0f, 0.5f * (a_rArena.m_fZ1 - a_rArena.m_fZ0)};
	oCamera.m_afDistances = {6.0f, 9.0f, 14.0f};
	oCamera.m_afStartCentre = {0.5f * (fX0 + fX1), -5.0f, 0.5f * (fZ0 + fZ1)};
	// The margin gives the zone width even when all starts share one x: it is then still 16
	// across.
	oCamera.m_afStartHalfExtents = {0.5f * (fX1 - fX0) + ARENA_START_ZONE_MARGIN, 10.0f, 0.5f * (fZ1 - fZ0) + ARENA_START_ZONE_MARGIN};
	// South is the smaller z, so the larger value is the one further in. With the southernmost
	// start at -40 and the edge at -50, -52 gives way to -48.
	const float fCameraZ = std::max(fZ0 - ARENA_START_CAMERA_BACK, a_rArena.m_fZ0 + ARENA_START_CAMERA_WALL_GAP);
	oCamera.m_afStartCamera = {0.5f * (fX0 + fX1), -ARENA_START_CAMERA_HEIGHT, fCameraZ};
	oCamera.m_fStartFOV = 1.1f;
	return oCamera;
}

std::vector<VarenFormats::PaintableBlockWriter::Block> ArenaBlocks(const std::vector<std::vector<uint32_t>>& a_rBlocks)
{
	// Sized up front, so block b always matches list b, even an empty one.
	std::vector<VarenFormats::PaintableBlockWriter::Block> vecBlocks(a_rBlocks.size());
	for (size_t b = 0; b < a_rBlocks.size(); b++) vecBlocks[b].m_vecBuildings = a_rBlocks[b];
	return vecBlocks;
}

KitEntity ArenaEnergy(int32_t a_iID, float a_fX, float a_fHeight, float a_fZ)
{
	// The touch box's half size of 2 exceeds the visible box's 0.6, so the touch reaches well
	// beyond what is drawn.
	return KitPickup("APickupEnergy", a_iID, a_fX, a_fHeight, a_fZ, "arena_energy", ARENA_PICKUP_REACH,
	                 {KitParam::Int("Energy", ARENA_ENERGY_POINTS)});
}

KitEntity ArenaPowerUp(int32_t a_iID, float a_fX, float a_fHeight, float a_fZ)
{
	return KitPickup("APickupPowerUp", a_iID, a_fX, a_fHeight, a_fZ, "arena_powerup", ARENA_PICKUP_REACH,
	                 {KitParam::Int("PickupType", ARENA_POWERUP_TYPE), KitParam::Float("EffectTime", ARENA_POWERUP_SECONDS)});
}

void AddArenaPickupModels(SkinModelWriter& a_rPack)
{
	// These names must stay equal to those ArenaEnergy and ArenaPowerUp pass to KitPickup.
	AddArenaBoxModel(a_rPack, "arena_energy", ARENA_ENERGY_RGB);
	AddArenaBoxModel(a_rPack, "arena_powerup", ARENA_POWERUP_RGB);
}

} // namespace SampleData
