#pragma once
// The level kit: a sample level described as data (its layout, route, entities, challenges and
// end) and the writers that turn the description into the level's files and its region pack's
// models. docs/sample-levels.md shows the pieces and how a level is added.
//
// The world is y-down, the ground at y 0. The level's terrain is a grid of streamed cells of
// TerrainBuilder::CELL_SIZE; each cell's file ("<folder>/cell_X_Z.vrb") holds its ground (a world
// model of the ground rectangles, cut into tiles, with their collision and the cell's light map)
// and the material lists of the buildings standing in it. Buildings are paintable terrain
// instances whose world models, facades and light maps go into the region pack. The light maps
// are baked from the level's sun and the buildings' boxes (SampleStreetTextures.h).
//
// Names: the level's prefix P names what it writes into the shared region pack and its cells'
// materials: "P_bld_NN" (a building's model, "lm_P_bld_NN" its light map, "P_mats_N" its material
// list), "P_facade_N" and "P_roof" (materials, with ".tga" their textures), "P_<surface>_<cell>"
// (a cell's ground material), "lm_P_cell_X_Z" (a cell's light map).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/LandmarkDataWriter.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/PaintableBlockWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/WaypointSetWriter.h"
#include "tools/formats/ZJumpDataWriter.h"
#include "tools/sampledata/SampleEnvironment.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleStreetTextures.h"

namespace SampleData {

// A kind of ground: its texture in the region pack, made by m_fnTexture, and the collision
// surface of its triangles ("road", "stone", "grass", "water", ...). Its texture repeats every
// m_fRepeat world units, u counted from x m_fOriginX, v from z 0.
struct KitSurface
{
	const char* m_szName;
	const char* m_szTexture;
	const char* m_szCollision;
	float m_fRepeat;
	float m_fOriginX;
	VarenFormats::SkinModelWriter::Texture (*m_fnTexture)(const std::string& a_strName);
};

// A rectangle of the ground (world x and z) of surface m_iSurface; rectangles are laid apart
// (where two overlap, both are drawn over each other). The grid's ground that no rectangle covers
// is of the level's fill surface.
struct KitGround
{
	float m_fX0, m_fX1, m_fZ0, m_fZ1;
	int m_iSurface;
};

// A facade texture: one bay of a wall of grey m_uiGrey (0..255) with a window of style m_iStyle
// (StreetFacade).
struct KitFacade
{
	uint32_t m_uiGrey;
	int m_iStyle;
};

// A building: its box (its owner number unused: each building owns its boxes by its index), its
// facade, and a podium along its west wall (toward -x), m_fPodium deep and m_fPodiumHeight high,
// none when 0. Its walls are of its facade; roof and podium of the level's roof material. Roof
// and podium top are "stone" to roll on (a flat roof is a route of its own), the walls "glass": a
// jumping hero slides down them. An unpaintable one is a wall, a step, a platform or a quay: solid
// and lit as a building, but never painted.
struct KitBuilding
{
	StreetBox m_oBox;
	int m_iFacade;
	float m_fPodium = 0.0f;
	float m_fPodiumHeight = 0.0f;
	bool m_bPaintable = true;
	// Multiplayer: its rank as a target of game type 2 (the lowest rank above 0 is picked first; 0
	// never a target), and the quarter (1 to 4; 0 none) whose player owns it from the start of game
	// type 3. Written to "MP_data.vrb" (its building score there is -1: a building's usual points).
	int32_t m_iMPRank = 0;
	int8_t m_iMPQuarter = 0;
};

// A ramp up to a roof, a podium or a platform: its footprint, rising from the ground at its low
// end to m_fHeight at its high end, towards m_eRise. Of the level's ramp material ("<prefix>_ramp",
// the roof's texture), solid, never painted, not light-mapped; its slope "stone" to roll up, its
// end and sides "glass". Its model is "<prefix>_ramp_NN".
enum KitRise : int
{
	KITRISE_North, // +z
	KITRISE_South, // -z
	KITRISE_East,  // +x
	KITRISE_West,  // -x
};

struct KitRamp
{
	float m_fX0, m_fX1, m_fZ0, m_fZ1;
	float m_fHeight;
	KitRise m_eRise;
};

// The camera: one zone of follow-camera distances over the level, and round the start a region
// whose fixed camera (general, level start and respawn; looking at the hero) the level start and
// a respawn snap the follow camera to; it holds the view while the hero is in the region.
struct KitCamera
{
	std::array<float, 3> m_afZoneCentre;
	std::array<float, 3> m_afZoneHalfExtents;
	std::array<float, 3> m_afDistances;
	std::array<float, 3> m_afStartCentre;
	std::array<float, 3> m_afStartHalfExtents;
	std::array<float, 3> m_afStartCamera;
	float m_fStartFOV;
};

// A node of a Z-jump set (KitLevel::m_oZJumps): a terrain instance (type 7) at (x, z), a_fHeight
// above the ground, with no model unless m_szModel names one (a pad to land on, with its
// collision). A set's nodes link in their order; the hero takes a set at a point's node and hops
// node to node.
struct KitZJumpNode
{
	float m_fX, m_fHeight, m_fZ;
	int16_t m_iSet, m_iNode;
	const char* m_szModel = "";
};

// A landmark: a terrain instance of the landmark kind, of model m_szModel standing at (x, z) on the
// ground, with its data (its idle and transformed accessories, its triggers placed in world
// coordinates, the paints each takes). Not light-mapped, never painted as a building: its
// triggers are painted, and the last one transforms it.
struct KitLandmark
{
	float m_fX, m_fZ;
	const char* m_szModel;
	VarenFormats::LandmarkSpec m_oData;
};

struct KitLevel
{
	// ---- Names ----
	// The level's folder below the data folder, and the prefix of its names (above).
	const char* m_szFolder = nullptr;
	const char* m_szPrefix = nullptr;
	// Its environment, "envfx/<name>.vrb": the grey city and the painted one.
	const char* m_szEnvironment = nullptr;
	EnvironmentLook m_oGreyLook = {};
	EnvironmentLook m_oPaintedLook = {};

	// ---- Layout ----
	// The grid's corner (x, z) and its size in cells.
	float m_fGridX = 0.0f, m_fGridZ = 0.0f;
	uint8_t m_uiGridWidth = 1, m_uiGridHeight = 1;
	// Ground tiles are cut at most this long: fog and light are reckoned per vertex.
	float m_fTile = 15.0f;
	std::vector<KitSurface> m_vecSurfaces;
	std::vector<KitGround> m_vecGround;
	int m_iFillSurface = 0;
	// Facades: a texture repeat is one bay wide and a floor high; roofs repeat every m_fRoofRepeat.
	std::vector<KitFacade> m_vecFacades;
	float m_fBay = 5.0f, m_fFloor = 4.0f, m_fRoofRepeat = 8.0f;
	std::vector<KitBuilding> m_vecBuildings;
	std::vector<KitRamp> m_vecRamps;

	// ---- Light ----
	// The way the sun's light travels (not normalised: the light record gets it normalised) and
	// its colour; the same direction bakes the light maps.
	std::array<float, 3> m_afSunDirection = {0.0f, 1.0f, 0.0f};
	std::array<float, 4> m_afSunColour = {1.0f, 1.0f, 1.0f, 1.0f};

	// ---- Route ----
	// Start points, respawn points and checkpoints (KitPoint).
	std::vector<VarenFormats::PointSpec> m_vecPoints;
	KitCamera m_oCamera = {};

	// ---- Entities, challenges and end ----
	// Its placed entities (LevelKitEntities.h), the exit among them; enemy pools of its region
	// (enemy type, count).
	std::vector<VarenFormats::PlacedEntityBuilder::Entity> m_vecEntities;
	std::vector<std::pair<int32_t, int32_t>> m_vecEnemyPools;
	// Challenges; a paint challenge's targets are indices into m_vecBuildings, which the kit
	// writes as their terrain indices.
	std::vector<VarenFormats::ChallengeSpec> m_vecChallenges;
	// City blocks; their buildings too are indices into m_vecBuildings.
	std::vector<VarenFormats::PaintableBlockWriter::Block> m_vecCityBlocks;
	VarenFormats::ZJumpDataSpec m_oZJumps;
	// Its waypoint sets (a lift's, a race's, a vehicle's route: VarenFormats::MakeWaypointChain);
	// none: the test bed's sets serve it.
	std::vector<VarenFormats::WaypointSetSpec> m_vecWaypointSets;

	// ---- Region pack ----
	// Its sky (the sky models, AddSky's names) and the models of its own props; null for none.
	void (*m_fnSky)(VarenFormats::SkinModelWriter& a_rPack) = nullptr;
	void (*m_fnPropModels)(VarenFormats::SkinModelWriter& a_rPack) = nullptr;

	// ---- Z-jump nodes ----
	// The terrain instances the Z-jump data's sets stand on, after the ramps of their cells.
	std::vector<KitZJumpNode> m_vecZJumpNodes;

	// ---- Landmarks ----
	// Written after the ramps of their cells; a landmark challenge's targets are indices into
	// m_vecLandmarks, which the kit writes as their terrain indices.
	std::vector<KitLandmark> m_vecLandmarks;
};

// A point of the route (PointSpec types: 1 player 1's start, 2 to 4 the other players', 9 player
// 1's respawn, 13 any player's respawn), 1 above the ground at (x, z) unless a_fY says otherwise.
// A keyed point starts off until its key turns it on (a checkpoint).
VarenFormats::PointSpec KitPoint(uint16_t a_uiType, float a_fX, float a_fZ, float a_fY = -1.0f, int32_t a_iKey = -1);

// The follow distances and, round the start at (x, z), a fixed camera a_fHeight up and 12 behind
// the hero, looking north; the caller sets the zone.
KitCamera KitStartCamera(float a_fStartX, float a_fStartZ, float a_fHeight = 3.0f);

// The camera of a level rolled north (+z) from a_fRouteStart to a_fRouteEnd: the start's camera and
// one zone of follow distances over the route, 40 to either side.
KitCamera KitRouteCamera(float a_fStartX, float a_fStartZ, float a_fRouteStart, float a_fRouteEnd, float a_fHeight = 3.0f);

// A look whose background and base dome are a_rSky and whose cloud layers are a_rCloud, the fog the
// sky's horizon colour, turning slowly.
EnvironmentLook KitSkyLook(const EnvironmentSkyGroup& a_rSky, const EnvironmentSkyGroup& a_rCloud, const float (&a_afTint)[3],
                           float a_fFogStart, float a_fFogEnd, float a_fSkyTurn = 0.01f);

// The terrain index of a building (an index into m_vecBuildings), as the level's terrain holds it:
// what an entity's instance list names (a civilian spawner's door surround).
int32_t KitBuildingTerrainIndex(const KitLevel& a_rLevel, size_t a_uiBuilding);

// The level's files: its terrain with its light record, multiplayer block, entities, challenge
// data, point data, camera, Z-jump data and city blocks, its cells' files and its environment,
// appended to a_rFiles. The test bed's other level blocks (those below a_strTestBed, but for its
// cells and IO objects) serve it as they are.
void AddKitLevelFiles(std::vector<File>& a_rFiles, const KitLevel& a_rLevel, const std::string& a_strTestBed);

// The terrain index of each of the level's buildings (in m_vecBuildings' order), as the kit
// writes its terrain: what an entity's instance list names.
std::vector<int32_t> KitBuildingTerrainIndices(const KitLevel& a_rLevel);

// The level's models in its region pack: the ground's, facades' and roof's textures and
// materials, the buildings' world models and light maps, then its props' models.
void AddKitLevelModels(VarenFormats::SkinModelWriter& a_rPack, const KitLevel& a_rLevel);

} // namespace SampleData
