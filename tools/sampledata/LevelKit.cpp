/*
 * Turns a KitLevel description into the bytes of a level's files and the models of its region
 * pack. KitTerrain runs first, because it spreads buildings, ramps, Z-jump nodes and landmarks
 * over the grid's cells and so settles the terrain index of each building and landmark. The
 * multiplayer data, challenges and city blocks are then written with those indices in place of the
 * description's own list positions. AddKitLevelFiles gathers the results and fills up with the
 * test bed's blocks, while AddKitLevelModels separately adds textures, materials and world models
 * under the same names the terrain instances carry.
 */
#include "tools/sampledata/LevelKit.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/LightingDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/LevelKitGeometry.h"
#include "tools/sampledata/SampleIO.h"

namespace SampleData {

namespace {

using VarenFormats::PlacedEntityBuilder;
using VarenFormats::RecordImage;
using VarenFormats::SkinModelWriter;
using VarenFormats::TerrainBuilder;
using VarenFormats::WorldModelWriter;

// Every cell streams its file (0x2: a file with a cell model) and has collision (0x8).
constexpr uint32_t KIT_CELL_FLAGS = 0x2 | 0x8;
// A building: light-mapped, its materials in the cell's file, its collision on the static layer
// (the follow camera's probes stop at its walls), changing colour through the transition,
// paintable, solid.
constexpr uint32_t KIT_BUILDING_FLAGS = 1 | 0x10 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800;
// What an unpaintable one leaves out: the colour change and the paint.
constexpr uint32_t KIT_PAINT_FLAGS = 0x100 | 0x400;
// A ramp: its collision on the static layer, solid; its model's own material, no light map.
constexpr uint32_t KIT_RAMP_FLAGS = 1 | 0x80 | 0x800;
// A Z-jump node (type 7); with a model, a pad that is solid.
constexpr uint32_t KIT_ZJUMP_NODE = 7;
// Added to the node type when the node has a model, giving 0x807. It is the bit that also makes
// buildings and ramps solid.
constexpr uint32_t KIT_ZJUMP_PAD = 0x800;

// A landmark: its kind, no light map, no colour change.
constexpr uint32_t KIT_LANDMARK_FLAGS = 2;

// The terrain indices of what the kit places, in the order of the level's lists.
struct KitTerrainIndices
{
	// Entry b is the terrain index of the level's building b, so the description's building
	// numbers can be looked up directly.
	std::vector<int32_t> m_vecBuildings;
	// Entry n is the terrain index of the level's landmark n.
	std::vector<int32_t> m_vecLandmarks;
};

// The terrain: every cell streams its file with its ground and collision; each building stands
// in the cell of its footprint's centre, then the ramps and landmarks of the cell. Fills in the
// terrain index of each building and landmark.
TerrainBuilder KitTerrain(const KitLevel& a_rLevel, KitTerrainIndices& a_rIndices)
{
	// Instances are appended to their cell in a fixed order: buildings, ramps, Z-jump nodes,
	// landmarks. Changing the order of these loops renumbers the terrain's instances, and with
	// them what other blocks refer to.
	TerrainBuilder::RegionSpec oRegion =
	    TerrainBuilder::GridRegion(a_rLevel.m_fGridX, a_rLevel.m_fGridZ, a_rLevel.m_uiGridWidth, a_rLevel.m_uiGridHeight);
	for (size_t c = 0; c < oRegion.m_vecCells.size(); c++) {
		oRegion.m_vecCells[c].m_uiFlags = KIT_CELL_FLAGS;
		// The stream path carries the "data/" folder, while AddKitLevelFiles stores the same cell
		// file under KitCellFilePath alone.
		oRegion.m_vecCells[c].m_strStreamFile = "data/" + KitCellFilePath(a_rLevel, int(c));
	}
	// Remembers cell and place within the cell for each building. The final index can't be known
	// yet, since a later instance put into an earlier cell still shifts it.
	std::vector<std::pair<int, size_t>> vecPlaced;
	for (size_t b = 0; b < a_rLevel.m_vecBuildings.size(); b++) {
		const StreetBox& rBox = a_rLevel.m_vecBuildings[b].m_oBox;
		TerrainBuilder::InstanceSpec oInstance;
		// A paintable building gets 0xDD1; an unpaintable one loses 0x100 and 0x400 and gets
		// 0x8D1, staying light-mapped and solid.
		oInstance.m_uiFlags = a_rLevel.m_vecBuildings[b].m_bPaintable ? KIT_BUILDING_FLAGS : KIT_BUILDING_FLAGS & ~KIT_PAINT_FLAGS;
		// The model and symbol names must match what AddKitLevelModels and the cell's file write,
		// so both sides take them from the same naming functions.
		oInstance.m_strModel = KitBuildingName(a_rLevel, b);
		oInstance.m_strSymbol = KitMaterialListSymbol(a_rLevel, b);
		// The instance stands at the middle of its box: x from 10 to 30 gives 20. A building that
		// crosses a cell border belongs wholly to the cell of this point.
		oInstance.m_afPosition[0] = 0.5f * (rBox.m_fX0 + rBox.m_fX1);
		oInstance.m_afPosition[2] = 0.5f * (rBox.m_fZ0 + rBox.m_fZ1);
		oInstance.m_iMPStartSlot = a_rLevel.m_vecBuildings[b].m_iMPQuarter;
		const int iCell = KitCellAt(a_rLevel, oInstance.m_afPosition[0], oInstance.m_afPosition[2]);
		oRegion.m_vecCells[size_t(iCell)].m_vecInstances.push_back(oInstance);
		// The instance was just appended, so its place is the last one in the cell.
		vecPlaced.push_back({iCell, oRegion.m_vecCells[size_t(iCell)].m_vecInstances.size() - 1});
	}
	// Ramps after the buildings of their cells.
	for (size_t r = 0; r < a_rLevel.m_vecRamps.size(); r++) {
		const KitRamp& rRamp = a_rLevel.m_vecRamps[r];
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = KIT_RAMP_FLAGS;
		oInstance.m_strModel = KitRampName(a_rLevel, r);
		oInstance.m_afPosition[0] = 0.5f * (rRamp.m_fX0 + rRamp.m_fX1);
		oInstance.m_afPosition[2] = 0.5f * (rRamp.m_fZ0 + rRamp.m_fZ1);
		// No index is kept for a ramp, but it still takes up a place and so moves the indices of
		// all instances in later cells.
		oRegion.m_vecCells[size_t(KitCellAt(a_rLevel, oInstance.m_afPosition[0], oInstance.m_afPosition[2]))].m_vecInstances.push_back(oInstance);
	}
	// Z-jump nodes after the ramps.
	for (const KitZJumpNode& rNode : a_rLevel.m_vecZJumpNodes) {
		TerrainBuilder::InstanceSpec oInstance;
		// The model name is tested by its first character, so "no model" is the empty string and
		// never a null pointer.
		oInstance.m_uiFlags = rNode.m_szModel[0] != '\0' ? KIT_ZJUMP_NODE | KIT_ZJUMP_PAD : KIT_ZJUMP_NODE;
		oInstance.m_strModel = rNode.m_szModel;
		oInstance.m_afPosition[0] = rNode.m_fX;
		// Height counts upward and the world is y-down: a node 6 above the ground stands at y -6.
		oInstance.m_afPosition[1] = -rNode.m_fHeight;
		oInstance.m_afPosition[2] = rNode.m_fZ;
		oInstance.m_iZJumpSet = rNode.m_iSet;
		oInstance.m_iZJumpNode = rNode.m_iNode;
		oRegion.m_vecCells[size_t(KitCellAt(a_rLevel, rNode.m_fX, rNode.m_fZ))].m_vecInstances.push_back(oInstance);
	}
	std::vector<std::pair<int, size_t>> vecLandmarks;
	for (const KitLandmark& rLandmark : a_rLevel.m_vecLandmarks) {
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = KIT_LANDMARK_FLAGS;
		oInstance.m_strModel = rLandmark.m_szModel;
		oInstance.m_afPosition[0] = rLandmark.m_fX;
		oInstance.m_afPosition[2] = rLandmark.m_fZ;
		const VarenFormats::LandmarkSpec oData = rLandmark.m_oData;
		// The callback is stored in the instance and outlives this turn of the loop, so it holds
		// its own copy of the landmark's data.
		oInstance.m_fnTypeData = [oData](RecordImage& a_rImage) { return VarenFormats::WriteLandmarkData(a_rImage, oData); };
		const int iCell = KitCellAt(a_rLevel, rLandmark.m_fX, rLandmark.m_fZ);
		oRegion.m_vecCells[size_t(iCell)].m_vecInstances.push_back(oInstance);
		vecLandmarks.push_back({iCell, oRegion.m_vecCells[size_t(iCell)].m_vecInstances.size() - 1});
	}
	// The header's array holds the cells' instances cell by cell.
	const auto IndexOf = [&oRegion](int a_iCell, size_t a_uiPlace) {
		// An index is the number of instances in all earlier cells plus the place in its own. With
		// 3 instances in cell 0 and 2 in cell 1, place 1 of cell 2 is 3 + 2 + 1 = 6.
		size_t uiBefore = 0;
		for (int c = 0; c < a_iCell; c++) uiBefore += oRegion.m_vecCells[size_t(c)].m_vecInstances.size();
		return int32_t(uiBefore + a_uiPlace);
	};
	// Cleared first so that a struct used before doesn't keep old entries. The indices are worked
	// out only now, when no further instance will be added.
	a_rIndices = {};
	for (const auto& [iCell, uiPlace] : vecPlaced) a_rIndices.m_vecBuildings.push_back(IndexOf(iCell, uiPlace));
	for (const auto& [iCell, uiPlace] : vecLandmarks) a_rIndices.m_vecLandmarks.push_back(IndexOf(iCell, uiPlace));
	// One shared visibility object per building model.
	oRegion.m_uiNumWorldVis = uint32_t(a_rLevel.m_vecBuildings.size());
	oRegion.m_vecEnemies = a_rLevel.m_vecEnemyPools;
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(oRegion);
	return oTerrain;
}

// The terrain header and the light record: the sun's direction normalised, its colour.
std::vector<uint8_t> KitTerrainFile(const KitLevel& a_rLevel, const TerrainBuilder& a_rTerrain)
{
	// The light record goes into the same image as the terrain, so terrain.vrb holds both.
	RecordImage oImage = a_rTerrain.Build();
	VarenFormats::LightingDataSpec oLighting;
	std::copy(a_rLevel.m_afSunDirection.begin(), a_rLevel.m_afSunDirection.end(), oLighting.m_afDirection);
	const float fLength = std::sqrt(oLighting.m_afDirection[0] * oLighting.m_afDirection[0] +
	                                oLighting.m_afDirection[1] * oLighting.m_afDirection[1] +
	                                oLighting.m_afDirection[2] * oLighting.m_afDirection[2]);
	// The direction (3, 4, 0) has length 5 and becomes (0.6, 0.8, 0). A direction of all zeros has
	// no length to divide by, so the level must give a real one.
	for (int i = 0; i < 3; i++) oLighting.m_afDirection[i] /= fLength;
	std::copy(a_rLevel.m_afSunColour.begin(), a_rLevel.m_afSunColour.end(), oLighting.m_afColour);
	oLighting.m_vecAmbientScales = {1.0f};
	VarenFormats::WriteLightingData(oImage, oLighting);
	return oImage.ToVRB();
}

// The multiplayer data: a (score, rank) pair per terrain instance, the buildings' ranks by their
// terrain indices; -1 points (a building's usual points) and rank 0 (never a target) elsewhere.
std::vector<uint8_t> KitMPData(const KitLevel& a_rLevel, const TerrainBuilder& a_rTerrain,
                               const std::vector<int32_t>& a_rBuildingIndices)
{
	// Starts with rank 0 for every terrain instance, which is what ramps, nodes and landmarks
	// keep.
	std::vector<int32_t> vecRanks(a_rTerrain.NumInstances(), 0);
	// Building b's rank moves to its terrain index: if building 0 has index 4 and rank 2, record 4
	// holds rank 2.
	for (size_t b = 0; b < a_rBuildingIndices.size(); b++) vecRanks[size_t(a_rBuildingIndices[b])] = a_rLevel.m_vecBuildings[b].m_iMPRank;
	RecordImage oImage;
	// The header's first word is a placeholder for the pointer to the records, whose offset is
	// known only once the header's two words are written.
	const uint32_t uiHeader = oImage.AppendWord(0);
	oImage.AppendWord(uint32_t(vecRanks.size()));
	const uint32_t uiRecords = oImage.Size();
	for (int32_t iRank : vecRanks) {
		oImage.AppendWord(uint32_t(-1));
		oImage.AppendWord(uint32_t(iRank));
	}
	// With no instances there are no records to point at, so the pointer is null and the count
	// beside it is 0.
	oImage.PatchPointer(uiHeader, vecRanks.empty() ? RecordImage::NULL_TARGET : uiRecords);
	oImage.Symbol("MP_Data_Header", uiHeader);
	return oImage.ToVRB();
}

// Entities are written as they are described. Terrain instances they name must already be terrain
// indices, got from KitBuildingTerrainIndices, because nothing is translated here.
std::vector<uint8_t> KitEntities(const KitLevel& a_rLevel)
{
	PlacedEntityBuilder oBuilder;
	oBuilder.m_vecEntities = a_rLevel.m_vecEntities;
	return oBuilder.Build().ToVRB();
}

// Works on a copy of the challenges, so the level keeps its list positions and can be written
// again with the same result.
std::vector<uint8_t> KitChallenges(const KitLevel& a_rLevel, const KitTerrainIndices& a_rIndices)
{
	VarenFormats::ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = a_rLevel.m_vecChallenges;
	for (VarenFormats::ChallengeSpec& rChallenge : oSpec.m_vecChallenges) {
		const std::vector<int32_t>* pIndices = nullptr;
		if (rChallenge.m_eKind == VarenFormats::CHALLENGEKIND_Paint) pIndices = &a_rIndices.m_vecBuildings;
		if (rChallenge.m_eKind == VarenFormats::CHALLENGEKIND_Landmark) pIndices = &a_rIndices.m_vecLandmarks;
		// Targets of other kinds, such as the set numbers of a Z-jump challenge, aren't list
		// positions and stay unchanged.
		if (pIndices == nullptr) continue;
		// With building indices {4, 7, 9}, the targets {0, 2} become {4, 9}. Each target must be a
		// valid position in the level's list, as the lookup isn't range-checked.
		for (int32_t& rTarget : rChallenge.m_vecTargets) rTarget = (*pIndices)[size_t(rTarget)];
	}
	RecordImage oImage;
	VarenFormats::WriteChallengeData(oImage, oSpec);
	return oImage.ToVRB();
}

std::vector<uint8_t> KitPoints(const KitLevel& a_rLevel)
{
	RecordImage oImage;
	VarenFormats::WritePointData(oImage, a_rLevel.m_vecPoints);
	return oImage.ToVRB();
}

// Writes two regions: the zone with follow distances only, and the start region, which holds the
// fixed camera as well. Both use the same distances, so the follow camera's distances don't change
// between them.
std::vector<uint8_t> KitCameraFile(const KitCamera& a_rCamera)
{
	constexpr uint32_t GENERAL = 0x1, LEVELSTART = 0x4, RESPAWN = 0x8, LOOKATHERO = 0x4000, ALWAYS = 0x10000;
	VarenFormats::NedRegionSpec oZone;
	oZone.m_uiFlags = GENERAL;
	oZone.m_iID = 1;
	oZone.m_afCentre = a_rCamera.m_afZoneCentre;
	oZone.m_afHalfExtents = a_rCamera.m_afZoneHalfExtents;
	oZone.m_afDistances = a_rCamera.m_afDistances;
	VarenFormats::NedRegionSpec oStart;
	oStart.m_uiFlags = GENERAL | LEVELSTART | RESPAWN;
	oStart.m_iID = 2;
	oStart.m_afCentre = a_rCamera.m_afStartCentre;
	oStart.m_afHalfExtents = a_rCamera.m_afStartHalfExtents;
	oStart.m_afDistances = oZone.m_afDistances;
	VarenFormats::NedFixedCamSpec oStartCam;
	oStartCam.m_afPosition = a_rCamera.m_afStartCamera;
	// The camera carries the region's own general, start and respawn bits, plus the two that aim
	// it at the hero and keep it in force.
	oStartCam.m_uiFlags = GENERAL | LEVELSTART | RESPAWN | LOOKATHERO | ALWAYS;
	oStartCam.m_fFOV = a_rCamera.m_fStartFOV;
	oStart.m_vecFixedCams = {oStartCam};
	VarenFormats::NedCameraSpec oSpec;
	oSpec.m_vecRegions = {oZone, oStart};
	RecordImage oImage;
	VarenFormats::WriteNedCamera(oImage, oSpec);
	return oImage.ToVRB();
}

// Set and node numbers are written as given; the instances that KitTerrain places for the nodes
// carry the numbers of m_vecZJumpNodes, so the two lists have to agree.
std::vector<uint8_t> KitZJumps(const KitLevel& a_rLevel)
{
	RecordImage oImage;
	VarenFormats::WriteZJumpData(oImage, a_rLevel.m_oZJumps);
	return oImage.ToVRB();
}

// As with paint targets, the blocks are copied and their building positions replaced by terrain
// indices, leaving the level unchanged.
std::vector<uint8_t> KitCityBlocks(const KitLevel& a_rLevel, const std::vector<int32_t>& a_rBuildingIndices)
{
	std::vector<VarenFormats::PaintableBlockWriter::Block> vecBlocks = a_rLevel.m_vecCityBlocks;
	for (VarenFormats::PaintableBlockWriter::Block& rBlock : vecBlocks)
		for (uint32_t& rBuilding : rBlock.m_vecBuildings) rBuilding = uint32_t(a_rBuildingIndices[rBuilding]);
	return VarenFormats::PaintableBlockWriter::Write(vecBlocks).ToVRB();
}

// A plain material with one texture and no flags, used for facades and the roof. The texture is
// referred to by name, so the name must be the one the texture was added under, ".tga" included.
void AddKitMaterial(SkinModelWriter& a_rPack, const std::string& a_strName, const std::string& a_strTexture)
{
	SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = a_strName;
	oMaterial.m_uiFlags = 0;
	oMaterial.m_vecTextures = {a_strTexture};
	a_rPack.AddMaterial(oMaterial);
}

} // namespace

// The parameters run x, z, y so that the height can be left out, but the position is stored as x,
// y, z.
VarenFormats::PointSpec KitPoint(uint16_t a_uiType, float a_fX, float a_fZ, float a_fY, int32_t a_iKey)
{
	VarenFormats::PointSpec oPoint;
	oPoint.m_uiType = a_uiType;
	oPoint.m_afPosition[0] = a_fX;
	oPoint.m_afPosition[1] = a_fY;
	oPoint.m_afPosition[2] = a_fZ;
	oPoint.m_iKey = a_iKey;
	// As the level's start leaves them: a keyed point is off.
	oPoint.m_fEnabled = a_iKey == -1 ? 1.0f : -1.0f;
	return oPoint;
}

// For a start at (10, 20) and height 3 the camera stands at (10, -3, 8). The start region reaches
// 8 to each side and from y -15 to 5, so it holds the ground and 15 above it. The zone's centre
// and extents stay zero here and must be set before the camera is written.
KitCamera KitStartCamera(float a_fStartX, float a_fStartZ, float a_fHeight)
{
	KitCamera oCamera{};
	oCamera.m_afDistances = {6.0f, 9.0f, 14.0f};
	oCamera.m_afStartCentre = {a_fStartX, -5.0f, a_fStartZ};
	oCamera.m_afStartHalfExtents = {8.0f, 10.0f, 8.0f};
	oCamera.m_afStartCamera = {a_fStartX, -a_fHeight, a_fStartZ - 12.0f};
	oCamera.m_fStartFOV = 1.1f;
	return oCamera;
}

// A route from 0 to 200 gets a zone centred at z 100 with half extent 100, from y -30 to 10. The
// end must lie beyond the start, or the half extent comes out negative.
KitCamera KitRouteCamera(float a_fStartX, float a_fStartZ, float a_fRouteStart, float a_fRouteEnd, float a_fHeight)
{
	KitCamera oCamera = KitStartCamera(a_fStartX, a_fStartZ, a_fHeight);
	oCamera.m_afZoneCentre = {0.0f, -10.0f, 0.5f * (a_fRouteStart + a_fRouteEnd)};
	oCamera.m_afZoneHalfExtents = {40.0f, 20.0f, 0.5f * (a_fRouteEnd - a_fRouteStart)};
	return oCamera;
}

// Sky layers 0 and 1 share the sky group, 2 and 3 the cloud group. Taking the fog from the sky's
// horizon lets distant geometry fade into the dome's lower edge. What isn't set here stays zero.
EnvironmentLook KitSkyLook(const EnvironmentSkyGroup& a_rSky, const EnvironmentSkyGroup& a_rCloud, const float (&a_afTint)[3],
                           float a_fFogStart, float a_fFogEnd, float a_fSkyTurn)
{
	EnvironmentLook oLook{};
	std::copy(a_rSky.m_afHorizon, a_rSky.m_afHorizon + 3, oLook.m_afFog);
	oLook.m_aSky[0] = a_rSky;
	oLook.m_aSky[1] = a_rSky;
	oLook.m_aSky[2] = a_rCloud;
	oLook.m_aSky[3] = a_rCloud;
	std::copy(a_afTint, a_afTint + 3, oLook.m_afTintA);
	oLook.m_fFogStart = a_fFogStart;
	oLook.m_fFogEnd = a_fFogEnd;
	oLook.m_fSkyTurn = a_fSkyTurn;
	return oLook;
}

// The level's own blocks win over test bed files of the same name; test bed cells and IO objects
// are left out altogether.
void AddKitLevelFiles(std::vector<File>& a_rFiles, const KitLevel& a_rLevel, const std::string& a_strTestBed)
{
	const std::string strFolder = std::string(a_rLevel.m_szFolder) + "/";
	KitTerrainIndices oIndices;
	// Must come before the list below, since it fills oIndices, which three of the writers read.
	const TerrainBuilder oTerrain = KitTerrain(a_rLevel, oIndices);
	std::vector<File> vecOwn = {
	    {"terrain.vrb", KitTerrainFile(a_rLevel, oTerrain)},
	    {"MP_data.vrb", KitMPData(a_rLevel, oTerrain, oIndices.m_vecBuildings)},
	    {"entities.vrb", KitEntities(a_rLevel)},
	    {"ChallengeData.vrb", KitChallenges(a_rLevel, oIndices)},
	    {"PointData.vrb", KitPoints(a_rLevel)},
	    {"NEDCamera.vrb", KitCameraFile(a_rLevel.m_oCamera)},
	    {"ZJumpData.vrb", KitZJumps(a_rLevel)},
	    {"PaintableBlockData.vrb", KitCityBlocks(a_rLevel, oIndices.m_vecBuildings)},
	};
	// Without sets, "Waypoints.vrb" stays out of the own list, and the loop below then copies the
	// test bed's file if there is one.
	if (!a_rLevel.m_vecWaypointSets.empty()) {
		RecordImage oWaypoints;
		VarenFormats::WriteWaypoints(oWaypoints, a_rLevel.m_vecWaypointSets);
		vecOwn.push_back({"Waypoints.vrb", oWaypoints.ToVRB()});
	}
	// The loop appends to the list it reads, so the count is fixed beforehand and only files
	// present at the start are looked at. Entries are reached by index because an append may move
	// them.
	const size_t uiCount = a_rFiles.size();
	for (size_t i = 0; i < uiCount; i++) {
		if (a_rFiles[i].m_strPath.rfind(a_strTestBed, 0) != 0) continue;
		// The prefix must end in a slash for the bare names to match: "bed/" turns
		// "bed/terrain.vrb" into "terrain.vrb".
		const std::string strName = a_rFiles[i].m_strPath.substr(a_strTestBed.size());
		if (strName == IO_OBJECTS_FILE || strName.rfind("cell_", 0) == 0) continue;
		const bool bOwn = std::any_of(vecOwn.begin(), vecOwn.end(), [&](const File& a_rOwn) { return a_rOwn.m_strPath == strName; });
		if (!bOwn) a_rFiles.push_back({strFolder + strName, a_rFiles[i].m_vecBytes});
	}
	// The bytes are moved out, so this has to follow the loop above, which still needs the own
	// files' names.
	for (File& rOwn : vecOwn) a_rFiles.push_back({strFolder + rOwn.m_strPath, std::move(rOwn.m_vecBytes)});
	for (int c = 0; c < KitNumCells(a_rLevel); c++) a_rFiles.push_back({KitCellFilePath(a_rLevel, c), KitCellFile(a_rLevel, c)});
	a_rFiles.push_back({std::string("envfx/") + a_rLevel.m_szEnvironment + ".vrb",
	                    EnvironmentFile(a_rLevel.m_oGreyLook, a_rLevel.m_oPaintedLook)});
}

// Lays out the whole terrain and keeps only the indices. Entities aren't read, so it can be called
// while they are still being made, but buildings, ramps, Z-jump nodes and landmarks must be final:
// one more ramp in cell 0 raises the index of each building in later cells by one.
std::vector<int32_t> KitBuildingTerrainIndices(const KitLevel& a_rLevel)
{
	KitTerrainIndices oIndices;
	KitTerrain(a_rLevel, oIndices);
	return oIndices.m_vecBuildings;
}

// Lays out the terrain anew on each call; for several buildings, fetch the list once. The building
// number must be below the number of buildings.
int32_t KitBuildingTerrainIndex(const KitLevel& a_rLevel, size_t a_uiBuilding)
{
	return KitBuildingTerrainIndices(a_rLevel)[a_uiBuilding];
}

// Textures and materials are added before the models that use them, and the roof's texture serves
// the ramps too.
void AddKitLevelModels(SkinModelWriter& a_rPack, const KitLevel& a_rLevel)
{
	for (const KitSurface& rSurface : a_rLevel.m_vecSurfaces) a_rPack.AddTexture(rSurface.m_fnTexture(rSurface.m_szTexture));
	const std::string strRoof = KitRoofMaterial(a_rLevel);
	a_rPack.AddTexture(StreetRoof(strRoof + ".tga"));
	for (size_t f = 0; f < a_rLevel.m_vecFacades.size(); f++) {
		const std::string strMaterial = KitFacadeMaterial(a_rLevel, int(f));
		a_rPack.AddTexture(StreetFacade(strMaterial + ".tga", a_rLevel.m_vecFacades[f].m_uiGrey, a_rLevel.m_vecFacades[f].m_iStyle));
		AddKitMaterial(a_rPack, strMaterial, strMaterial + ".tga");
	}
	AddKitMaterial(a_rPack, strRoof, strRoof + ".tga");
	const StreetSun oSun = KitSun(a_rLevel);
	for (size_t b = 0; b < a_rLevel.m_vecBuildings.size(); b++) {
		// The building's number is passed on as the owner of its boxes, so that the light map can
		// tell its own boxes from its neighbours'.
		a_rPack.AddTexture(StreetBuildingLightMap("lm_" + KitBuildingName(a_rLevel, b), oSun,
		                                          KitBuildingFaces(a_rLevel.m_vecBuildings[b]), int(b)));
		// Each model is written into an image of its own and then appended to the pack's models
		// section.
		RecordImage oImage;
		WorldModelWriter::Write(oImage, KitBuildingModel(a_rLevel, b));
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
	// The ramp material exists only if there are ramps. It reuses the roof's texture, added above,
	// and has an explicit pass because ramps draw with their model's own material instead of a
	// cell's list.
	if (!a_rLevel.m_vecRamps.empty()) {
		SkinModelWriter::Material oRamp;
		oRamp.m_strName = KitRampMaterial(a_rLevel);
		oRamp.m_vecTextures = {strRoof + ".tga"};
		oRamp.m_vecPasses = {SkinModelWriter::Pass{}};
		oRamp.m_vecPasses[0].m_strTexture = strRoof + ".tga";
		a_rPack.AddMaterial(oRamp);
	}
	for (size_t r = 0; r < a_rLevel.m_vecRamps.size(); r++) {
		RecordImage oImage;
		WorldModelWriter::Write(oImage, KitRampModel(a_rLevel, r));
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
	if (a_rLevel.m_fnPropModels != nullptr) a_rLevel.m_fnPropModels(a_rPack);
}

} // namespace SampleData
