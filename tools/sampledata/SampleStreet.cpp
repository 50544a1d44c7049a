#include "tools/sampledata/SampleStreet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/LightingDataWriter.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/PaintableBlockWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/formats/ZJumpDataWriter.h"
#include "tools/sampledata/SampleEnvironment.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleIO.h"
#include "tools/sampledata/SampleStreetProps.h"
#include "tools/sampledata/SampleStreetTextures.h"

namespace SampleData {

namespace {

using VarenFormats::CollisionModelBuilder;
using VarenFormats::PlacedEntityBuilder;
using VarenFormats::RecordImage;
using VarenFormats::SkinModelWriter;
using VarenFormats::TerrainBuilder;
using VarenFormats::WorldModelWriter;

// ---- Layout ----
// The world is y-down, the ground at y 0. The street runs north along +z at x 0: road from x -6
// to 6, paving to 9 on either side; the west buildings' fronts at x -9, the east side's podiums
// from the road's edge to their buildings' fronts at x 11.
constexpr float STREET_ROAD_HALF = 6.0f;
constexpr float STREET_FRONT = 9.0f;
// The road ends at the dead end's building.
constexpr float STREET_ROAD_START = -75.0f;
constexpr float STREET_ROAD_END = 110.0f;
// 3 x 3 cells of 150 from (-225, -75): the street in the middle column.
constexpr float STREET_GRID_X = -225.0f;
constexpr float STREET_GRID_Z = -75.0f;
constexpr uint8_t STREET_GRID_SIZE = 3;
constexpr float STREET_CELL = TerrainBuilder::CELL_SIZE;
// Ground tiles are cut at most this long, so that fog and light, reckoned per vertex, follow
// the distance.
constexpr float STREET_TILE = 15.0f;
// World units of one texture repeat: the road's tile spans its width.
constexpr float STREET_ROAD_REPEAT = 2.0f * STREET_ROAD_HALF;
constexpr float STREET_PAVING_REPEAT = 6.0f;
constexpr float STREET_GRASS_REPEAT = 8.0f;
constexpr float STREET_ROOF_REPEAT = 8.0f;
// The podiums of the east side, from the road's edge to the facades: 5 deep, 2.5 high.
constexpr float STREET_PODIUM = 5.0f;
constexpr float STREET_PODIUM_HEIGHT = 2.5f;
// A facade texture is one bay, a floor high.
constexpr float STREET_BAY = 5.0f;
constexpr float STREET_FLOOR = 4.0f;

// The sun: the way its light travels (down and towards +x and +z), warm white.
const float STREET_LIGHT_DIRECTION[3] = {0.45f, 0.75f, 0.5f};

struct StreetBuilding
{
	// Its owner number is unused: each building owns its boxes by its index.
	StreetBox m_oBox;
	// Facade texture 0..3.
	int m_iFacade;
	// The depth of the podium along its west wall (toward -x), 0 for none.
	float m_fPodium;
};

// East side (the hero's side, x 11 to 29, one wall from the start to the dead end, its podiums one
// ledge over the paving that the hero rolls along: the camera behind the hero then keeps clear of
// the facades), west side with gaps of grass, the wall behind the start, the dead end across the
// road, and a few blocks beyond the grass to either side.
const StreetBuilding s_aStreetBuildings[] = {
    {{11.0f, 29.0f, -75.0f, -30.0f, 14.0f}, 0, STREET_PODIUM}, {{11.0f, 29.0f, -30.0f, 5.0f, 22.0f}, 1, STREET_PODIUM},
    {{11.0f, 29.0f, 5.0f, 40.0f, 16.0f}, 2, STREET_PODIUM},    {{11.0f, 29.0f, 40.0f, 75.0f, 26.0f}, 3, STREET_PODIUM},
    {{11.0f, 29.0f, 75.0f, 110.0f, 18.0f}, 0, STREET_PODIUM},  {{-27.0f, -9.0f, -68.0f, -20.0f, 18.0f}, 1, 0.0f},
    {{-27.0f, -9.0f, 10.0f, 45.0f, 26.0f}, 0, 0.0f},           {{-27.0f, -9.0f, 45.0f, 75.0f, 14.0f}, 3, 0.0f},
    {{-27.0f, -9.0f, 80.0f, 110.0f, 24.0f}, 1, 0.0f},          {{-30.0f, 6.0f, -75.0f, -68.0f, 10.0f}, 3, 0.0f},
    {{-30.0f, 30.0f, 110.0f, 130.0f, 12.0f}, 0, 0.0f},         {{-95.0f, -70.0f, 60.0f, 95.0f, 30.0f}, 2, 0.0f},
    {{-110.0f, -80.0f, 170.0f, 200.0f, 20.0f}, 0, 0.0f},       {{70.0f, 100.0f, 20.0f, 50.0f, 26.0f}, 1, 0.0f},
    {{80.0f, 105.0f, 150.0f, 185.0f, 34.0f}, 3, 0.0f},
};
constexpr size_t STREET_NUM_BUILDINGS = sizeof(s_aStreetBuildings) / sizeof(s_aStreetBuildings[0]);
// The challenge's three buildings: the second to fourth on the east side, the ones the hero paints
// right after the paint bot.
const size_t STREET_CHALLENGE_TARGETS[] = {1, 2, 3};
// Facade greys and window styles.
const uint32_t STREET_FACADE_GREYS[4] = {196, 172, 212, 184};
const int STREET_FACADE_STYLES[4] = {0, 1, 2, 0};

// ---- Entities ----
constexpr int32_t STREET_ID_PAINT_BOT = 10;
constexpr int32_t STREET_ID_PAINT_BOT_REFILL = 11;
constexpr int32_t STREET_ID_SOLDIER = 20;
constexpr int32_t STREET_ID_EXIT_DOOR = 30;
constexpr int32_t STREET_ID_EXIT_GRATE = 31;
constexpr int32_t STREET_ID_EXIT = 32;
constexpr int32_t STREET_ID_CHALLENGE = 300;
// The hero's start, the challenge's revolutionary beside the road just ahead, its paint bot (red)
// ahead on its line, the soldier across the road by the last buildings, and the exit in front of
// the dead end's building, the short street's end.
constexpr float STREET_START_X = 4.0f;
constexpr float STREET_START_Z = -52.0f;
// The bot stands against the east podiums, where the hero rolls, past the first east building:
// the hero rolls by that one white.
constexpr float STREET_PAINT_BOT_X = 4.5f;
constexpr float STREET_PAINT_BOT_Z = -26.0f;
// A second red bot halfway along the challenge's buildings tops the hero's paint up.
constexpr float STREET_PAINT_REFILL_Z = 38.0f;
constexpr int32_t STREET_PAINT_BOT_COLOUR = 4;
constexpr float STREET_CHALLENGE_X = -2.0f;
constexpr float STREET_CHALLENGE_Z = -42.0f;
constexpr int16_t STREET_CHALLENGE_SECONDS = 150;
// The soldier stands across the road by the last challenge building: it sees the hero come and
// walks towards its line. While the hero is 20 to 30 short of it the exit lies beyond the lock's
// range (40), so a lock takes the soldier and the Z-jump's slam knocks it over (its kill points
// float up). Placed on the line it would run at the hero, and whether the rolling hero knocks it
// over or its strike lands first (throwing the hero at the podium and turning the camera round) is
// a race of a few frames that a keyed route cannot count on.
constexpr float STREET_SOLDIER_X = -3.0f;
constexpr float STREET_SOLDIER_Z = 70.0f;
// The exit on the hero's line just before the dead end, its door behind it: where the hero comes
// to rest, the exit lies ahead of the camera, in the view that a lock searches.
constexpr float STREET_EXIT_X = 4.0f;
constexpr float STREET_EXIT_Z = 104.0f;
constexpr float STREET_EXIT_DOOR_BEHIND = EXIT_DOOR_GRATE_DISTANCE;
// The exit's door sequence takes the hero on through the door into the dead end's building.
static_assert(STREET_EXIT_Z + STREET_EXIT_DOOR_BEHIND + EXIT_DOOR_WALL_DISTANCE == STREET_ROAD_END);
// Challenge flags: two stars, briefed on entering its sphere, painted while rolling.
constexpr uint32_t STREET_CHALLENGE_FLAGS = 0x004 | 0x020 | 0x400;
// "Paint the grey buildings to bring the city back".
constexpr int32_t STREET_CHALLENGE_TEXT = 168;

// ---- Terrain flags (TerrainBuilder.h) ----
constexpr uint32_t STREET_CELL_FLAGS = 0x2 | 0x8;
// A building: light-mapped, its materials in the cell's file, its collision on the static layer
// (the follow camera's probes stop at its walls), changing colour through the transition,
// paintable, solid.
constexpr uint32_t STREET_BUILDING_FLAGS = 1 | 0x10 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800;

std::string StreetBuildingName(size_t a_uiBuilding)
{
	char szName[32];
	std::snprintf(szName, sizeof(szName), "street_bld_%02u", unsigned(a_uiBuilding));
	return szName;
}

std::string StreetFacadeMaterial(int a_iFacade) { return "street_facade_" + std::to_string(a_iFacade); }

const char* const STREET_ROOF_MATERIAL = "street_roof";

StreetSun StreetSunOfLevel()
{
	StreetSun oSun;
	std::copy(STREET_LIGHT_DIRECTION, STREET_LIGHT_DIRECTION + 3, oSun.m_afDirection);
	for (size_t b = 0; b < STREET_NUM_BUILDINGS; b++) {
		const StreetBuilding& rBuilding = s_aStreetBuildings[b];
		StreetBox oBox = rBuilding.m_oBox;
		oBox.m_iOwner = int(b);
		oSun.m_vecBoxes.push_back(oBox);
		if (rBuilding.m_fPodium > 0.0f)
			oSun.m_vecBoxes.push_back(
			    {oBox.m_fX0 - rBuilding.m_fPodium, oBox.m_fX0, oBox.m_fZ0, oBox.m_fZ1, STREET_PODIUM_HEIGHT, int(b)});
	}
	return oSun;
}

// The cell of the grid square that holds a point.
int StreetCellAt(float a_fX, float a_fZ)
{
	const int iX = std::clamp(int((a_fX - STREET_GRID_X) / STREET_CELL), 0, STREET_GRID_SIZE - 1);
	const int iZ = std::clamp(int((a_fZ - STREET_GRID_Z) / STREET_CELL), 0, STREET_GRID_SIZE - 1);
	return iX + iZ * STREET_GRID_SIZE;
}

std::string StreetCellName(int a_iCell)
{
	return "cell_" + std::to_string(a_iCell % STREET_GRID_SIZE) + "_" + std::to_string(a_iCell / STREET_GRID_SIZE);
}

// ---- Meshes ----

WorldModelWriter::Vertex StreetVertex(const float (&a_afAt)[3], const float (&a_afNormal)[3], float a_fU0, float a_fV0,
                                      float a_fU1, float a_fV1)
{
	WorldModelWriter::Vertex oVertex{};
	std::copy(a_afAt, a_afAt + 3, oVertex.m_afPosition);
	std::copy(a_afNormal, a_afNormal + 3, oVertex.m_afNormal);
	std::fill(oVertex.m_afColour, oVertex.m_afColour + 3, 1.0f);
	oVertex.m_afUV0[0] = a_fU0;
	oVertex.m_afUV0[1] = a_fV0;
	oVertex.m_afUV1[0] = a_fU1;
	oVertex.m_afUV1[1] = a_fV1;
	return oVertex;
}

// Adds a quad of four vertices, wound so that its front faces along its normal.
void StreetQuad(WorldModelWriter::Mesh& a_rMesh, const WorldModelWriter::Vertex (&a_aCorners)[4])
{
	const uint16_t uiBase = uint16_t(a_rMesh.m_vecVertices.size());
	for (const WorldModelWriter::Vertex& rCorner : a_aCorners) a_rMesh.m_vecVertices.push_back(rCorner);
	float afEdge1[3], afEdge2[3];
	for (int c = 0; c < 3; c++) {
		afEdge1[c] = a_aCorners[1].m_afPosition[c] - a_aCorners[0].m_afPosition[c];
		afEdge2[c] = a_aCorners[2].m_afPosition[c] - a_aCorners[0].m_afPosition[c];
	}
	const float afCross[3] = {afEdge1[1] * afEdge2[2] - afEdge1[2] * afEdge2[1], afEdge1[2] * afEdge2[0] - afEdge1[0] * afEdge2[2],
	                          afEdge1[0] * afEdge2[1] - afEdge1[1] * afEdge2[0]};
	const float* pfNormal = a_aCorners[0].m_afNormal;
	const bool bAlong = afCross[0] * pfNormal[0] + afCross[1] * pfNormal[1] + afCross[2] * pfNormal[2] > 0.0f;
	const uint16_t auiAlong[6] = {0, 1, 2, 0, 2, 3};
	const uint16_t auiAgainst[6] = {0, 2, 1, 0, 3, 2};
	for (uint16_t uiIndex : bAlong ? auiAlong : auiAgainst) a_rMesh.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
}

// A rectangle of the ground in world units, of one surface.
struct StreetPatch
{
	float m_fX0, m_fX1, m_fZ0, m_fZ1;
	// Index into the cell's surfaces (road, paving, grass).
	int m_iSurface;
};

enum StreetSurface : int
{
	STREET_SURFACE_Road = 0,
	STREET_SURFACE_Paving = 1,
	STREET_SURFACE_Grass = 2,
	STREET_NUM_SURFACES = 3,
};

// Texture, texture repeat and collision surface of each surface.
const char* const STREET_SURFACE_TEXTURES[STREET_NUM_SURFACES] = {"street_asphalt.tga", "street_paving.tga",
                                                                   "street_grass.tga"};
const char* const STREET_SURFACE_KINDS[STREET_NUM_SURFACES] = {"road", "stone", "grass"};
const float STREET_SURFACE_REPEATS[STREET_NUM_SURFACES] = {STREET_ROAD_REPEAT, STREET_PAVING_REPEAT, STREET_GRASS_REPEAT};
const char* const STREET_SURFACE_NAMES[STREET_NUM_SURFACES] = {"road", "paving", "grass"};

// The ground of a cell's square, cut into patches along the street's lines.
std::vector<StreetPatch> StreetCellPatches(float a_fX0, float a_fZ0)
{
	const float fX1 = a_fX0 + STREET_CELL;
	const float fZ1 = a_fZ0 + STREET_CELL;
	std::vector<StreetPatch> vecPatches;
	const float fRoadZ1 = std::clamp(STREET_ROAD_END, a_fZ0, fZ1);
	const float fRoadZ0 = std::clamp(STREET_ROAD_START, a_fZ0, fZ1);
	const float afLines[6] = {a_fX0, -STREET_FRONT, -STREET_ROAD_HALF, STREET_ROAD_HALF, STREET_FRONT, fX1};
	const int aiStrips[5] = {STREET_SURFACE_Grass, STREET_SURFACE_Paving, STREET_SURFACE_Road, STREET_SURFACE_Paving,
	                         STREET_SURFACE_Grass};
	const bool bStreet = a_fX0 < -STREET_FRONT && fX1 > STREET_FRONT && fRoadZ1 > fRoadZ0;
	if (bStreet) {
		for (int s = 0; s < 5; s++) vecPatches.push_back({afLines[s], afLines[s + 1], fRoadZ0, fRoadZ1, aiStrips[s]});
	}
	if (!bStreet || fRoadZ1 < fZ1) vecPatches.push_back({a_fX0, fX1, bStreet ? fRoadZ1 : a_fZ0, fZ1, STREET_SURFACE_Grass});
	if (bStreet && fRoadZ0 > a_fZ0) vecPatches.push_back({a_fX0, fX1, a_fZ0, fRoadZ0, STREET_SURFACE_Grass});
	return vecPatches;
}

// The cell's ground: one mesh per surface in tiles, in the cell's own frame (its centre at the
// origin); the light map spans the square.
WorldModelWriter::Model StreetGroundModel(int a_iCell, const std::string& a_strModel)
{
	const float fX0 = STREET_GRID_X + float(a_iCell % STREET_GRID_SIZE) * STREET_CELL;
	const float fZ0 = STREET_GRID_Z + float(a_iCell / STREET_GRID_SIZE) * STREET_CELL;
	const float fCentreX = fX0 + 0.5f * STREET_CELL;
	const float fCentreZ = fZ0 + 0.5f * STREET_CELL;
	const float afUp[3] = {0.0f, -1.0f, 0.0f};
	std::vector<WorldModelWriter::Mesh> vecMeshes(STREET_NUM_SURFACES);
	CollisionModelBuilder oCollision;
	for (int s = 0; s < STREET_NUM_SURFACES; s++) {
		vecMeshes[s].m_strMaterial = std::string("street_") + STREET_SURFACE_NAMES[s] + "_" + std::to_string(a_iCell);
		CollisionModelBuilder::Model oSurface;
		oSurface.m_vecMaterials = {STREET_SURFACE_KINDS[s]};
		oSurface.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
		oCollision.m_vecModels.push_back(oSurface);
	}
	for (const StreetPatch& rPatch : StreetCellPatches(fX0, fZ0)) {
		WorldModelWriter::Mesh& rMesh = vecMeshes[rPatch.m_iSurface];
		const float fRepeat = STREET_SURFACE_REPEATS[rPatch.m_iSurface];
		const int iAcross = std::max(1, int(std::ceil((rPatch.m_fX1 - rPatch.m_fX0) / STREET_TILE)));
		const int iAlong = std::max(1, int(std::ceil((rPatch.m_fZ1 - rPatch.m_fZ0) / STREET_TILE)));
		for (int a = 0; a < iAlong; a++) {
			for (int c = 0; c < iAcross; c++) {
				const float afX[2] = {rPatch.m_fX0 + (rPatch.m_fX1 - rPatch.m_fX0) * float(c) / float(iAcross),
				                      rPatch.m_fX0 + (rPatch.m_fX1 - rPatch.m_fX0) * float(c + 1) / float(iAcross)};
				const float afZ[2] = {rPatch.m_fZ0 + (rPatch.m_fZ1 - rPatch.m_fZ0) * float(a) / float(iAlong),
				                      rPatch.m_fZ0 + (rPatch.m_fZ1 - rPatch.m_fZ0) * float(a + 1) / float(iAlong)};
				WorldModelWriter::Vertex aCorners[4];
				const int aiX[4] = {0, 1, 1, 0};
				const int aiZ[4] = {0, 0, 1, 1};
				for (int k = 0; k < 4; k++) {
					const float fX = afX[aiX[k]];
					const float fZ = afZ[aiZ[k]];
					const float afAt[3] = {fX - fCentreX, 0.0f, fZ - fCentreZ};
					// The road's tile spans its width from its west edge.
					const float fU0 = rPatch.m_iSurface == STREET_SURFACE_Road ? (fX + STREET_ROAD_HALF) / fRepeat : fX / fRepeat;
					aCorners[k] = StreetVertex(afAt, afUp, fU0, fZ / fRepeat, (fX - fX0) / STREET_CELL, (fZ - fZ0) / STREET_CELL);
				}
				StreetQuad(rMesh, aCorners);
			}
		}
		CollisionModelBuilder::Model& rSurface = oCollision.m_vecModels[size_t(rPatch.m_iSurface)];
		const uint32_t uiBase = uint32_t(rSurface.m_vecVertices.size() / 3);
		const float afCorners[4][2] = {{rPatch.m_fX0, rPatch.m_fZ0}, {rPatch.m_fX1, rPatch.m_fZ0},
		                               {rPatch.m_fX1, rPatch.m_fZ1}, {rPatch.m_fX0, rPatch.m_fZ1}};
		for (const auto& rCorner : afCorners)
			rSurface.m_vecVertices.insert(rSurface.m_vecVertices.end(), {rCorner[0] - fCentreX, 0.0f, rCorner[1] - fCentreZ});
		for (uint32_t uiIndex : {0u, 1u, 2u, 0u, 2u, 3u}) rSurface.m_vecIndices.push_back(uiBase + uiIndex);
		rSurface.m_vecTriangleMaterials.insert(rSurface.m_vecTriangleMaterials.end(), {0, 0});
	}
	WorldModelWriter::Model oModel;
	oModel.m_strName = a_strModel;
	WorldModelWriter::Cell oCell;
	for (WorldModelWriter::Mesh& rMesh : vecMeshes)
		if (!rMesh.m_vecIndices.empty()) oCell.m_vecMeshes.push_back(std::move(rMesh));
	oModel.m_vecCells = {oCell};
	std::erase_if(oCollision.m_vecModels, [](const CollisionModelBuilder::Model& a_rModel) { return a_rModel.m_vecIndices.empty(); });
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

// The building's faces in world units: its four walls (-z, +x, +z, -x, each from its left corner
// to its right one seen from outside, top down), then its roof and, with a podium, the podium's
// front (-x), top and two ends.
constexpr uint32_t STREET_WALL_FACES = 4;

std::vector<StreetFace> StreetBuildingFaces(const StreetBuilding& a_rBuilding)
{
	const StreetBox& rBox = a_rBuilding.m_oBox;
	const float fH = rBox.m_fHeight;
	const float fW = rBox.m_fX1 - rBox.m_fX0;
	const float fD = rBox.m_fZ1 - rBox.m_fZ0;
	std::vector<StreetFace> vecFaces = {
	    {{rBox.m_fX0, -fH, rBox.m_fZ0}, {fW, 0.0f, 0.0f}, {0.0f, fH, 0.0f}, {0.0f, 0.0f, -1.0f}},
	    {{rBox.m_fX1, -fH, rBox.m_fZ0}, {0.0f, 0.0f, fD}, {0.0f, fH, 0.0f}, {1.0f, 0.0f, 0.0f}},
	    {{rBox.m_fX1, -fH, rBox.m_fZ1}, {-fW, 0.0f, 0.0f}, {0.0f, fH, 0.0f}, {0.0f, 0.0f, 1.0f}},
	    {{rBox.m_fX0, -fH, rBox.m_fZ1}, {0.0f, 0.0f, -fD}, {0.0f, fH, 0.0f}, {-1.0f, 0.0f, 0.0f}},
	    {{rBox.m_fX0, -fH, rBox.m_fZ0}, {fW, 0.0f, 0.0f}, {0.0f, 0.0f, fD}, {0.0f, -1.0f, 0.0f}},
	};
	const float fP = a_rBuilding.m_fPodium;
	if (fP > 0.0f) {
		const float fX = rBox.m_fX0 - fP;
		const float fPH = STREET_PODIUM_HEIGHT;
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ1}, {0.0f, 0.0f, -fD}, {0.0f, fPH, 0.0f}, {-1.0f, 0.0f, 0.0f}});
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ0}, {fP, 0.0f, 0.0f}, {0.0f, 0.0f, fD}, {0.0f, -1.0f, 0.0f}});
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ0}, {fP, 0.0f, 0.0f}, {0.0f, fPH, 0.0f}, {0.0f, 0.0f, -1.0f}});
		vecFaces.push_back({{rBox.m_fX0, -fPH, rBox.m_fZ1}, {-fP, 0.0f, 0.0f}, {0.0f, fPH, 0.0f}, {0.0f, 0.0f, 1.0f}});
	}
	return vecFaces;
}

// A box of world-mesh triangles facing out, from a_afMin to a_afMax: its top and bottom of
// "stone", its walls of "glass", which a jumping hero slides down instead of sticking to.
CollisionModelBuilder::Model StreetCollisionBox(const float (&a_afMin)[3], const float (&a_afMax)[3])
{
	CollisionModelBuilder::Model oBox;
	oBox.m_vecMaterials = {"stone", "glass"};
	oBox.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	// The upper face (lower y) then the lower one, each (-x, -z), (+x, -z), (+x, +z), (-x, +z).
	for (const float fY : {a_afMin[1], a_afMax[1]})
		for (int i = 0; i < 4; i++)
			oBox.m_vecVertices.insert(oBox.m_vecVertices.end(),
			                          {(i == 1 || i == 2) ? a_afMax[0] : a_afMin[0], fY, i >= 2 ? a_afMax[2] : a_afMin[2]});
	oBox.m_vecIndices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
	oBox.m_vecTriangleMaterials = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
	return oBox;
}

// A building's model round its footprint's centre on the ground: its walls of its facade
// material (material 0), its roof and podium of the roof's (material 1); collision boxes to roll
// against.
WorldModelWriter::Model StreetBuildingModel(size_t a_uiBuilding)
{
	const StreetBuilding& rBuilding = s_aStreetBuildings[a_uiBuilding];
	const StreetBox& rBox = rBuilding.m_oBox;
	const float afCentre[3] = {0.5f * (rBox.m_fX0 + rBox.m_fX1), 0.0f, 0.5f * (rBox.m_fZ0 + rBox.m_fZ1)};
	const std::vector<StreetFace> vecFaces = StreetBuildingFaces(rBuilding);
	WorldModelWriter::Mesh oWalls;
	oWalls.m_strMaterial = StreetFacadeMaterial(rBuilding.m_iFacade);
	WorldModelWriter::Mesh oRoof;
	oRoof.m_strMaterial = STREET_ROOF_MATERIAL;
	for (uint32_t f = 0; f < vecFaces.size(); f++) {
		const StreetFace& rFace = vecFaces[f];
		const bool bWall = f < STREET_WALL_FACES;
		const float fAcross = std::hypot(rFace.m_afAcross[0], rFace.m_afAcross[2]);
		const float fDown = std::hypot(rFace.m_afDown[1], rFace.m_afDown[2]);
		// Top left, top right, bottom right, bottom left.
		const float afS[4] = {0.0f, 1.0f, 1.0f, 0.0f};
		const float afT[4] = {0.0f, 0.0f, 1.0f, 1.0f};
		WorldModelWriter::Vertex aCorners[4];
		for (int k = 0; k < 4; k++) {
			float afAt[3];
			for (int c = 0; c < 3; c++)
				afAt[c] = rFace.m_afOrigin[c] + afS[k] * rFace.m_afAcross[c] + afT[k] * rFace.m_afDown[c] - afCentre[c];
			float fU1, fV1;
			StreetFaceLightMapUV(f, uint32_t(vecFaces.size()), afS[k], afT[k], fU1, fV1);
			const float fU0 = afS[k] * fAcross / (bWall ? STREET_BAY : STREET_ROOF_REPEAT);
			const float fV0 = afT[k] * fDown / (bWall ? STREET_FLOOR : STREET_ROOF_REPEAT);
			aCorners[k] = StreetVertex(afAt, rFace.m_afNormal, fU0, fV0, fU1, fV1);
		}
		StreetQuad(bWall ? oWalls : oRoof, aCorners);
	}
	CollisionModelBuilder oCollision;
	const float afHalf[2] = {0.5f * (rBox.m_fX1 - rBox.m_fX0), 0.5f * (rBox.m_fZ1 - rBox.m_fZ0)};
	oCollision.m_vecModels = {StreetCollisionBox({-afHalf[0], -rBox.m_fHeight, -afHalf[1]}, {afHalf[0], 0.0f, afHalf[1]})};
	if (rBuilding.m_fPodium > 0.0f)
		oCollision.m_vecModels.push_back(StreetCollisionBox({-afHalf[0] - rBuilding.m_fPodium, -STREET_PODIUM_HEIGHT, -afHalf[1]},
		                                                    {-afHalf[0], 0.0f, afHalf[1]}));
	WorldModelWriter::Model oModel;
	oModel.m_strName = StreetBuildingName(a_uiBuilding) + ".txs";
	oModel.m_vecCells = {WorldModelWriter::Cell{{oWalls, oRoof}, {}, {}}};
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

// A building's material list in its cell's file: facade and roof with its light map, after the
// model-space box (centre, half extents) of the building.
void StreetMaterialList(RecordImage& a_rImage, size_t a_uiBuilding)
{
	const StreetBuilding& rBuilding = s_aStreetBuildings[a_uiBuilding];
	const StreetBox& rBox = rBuilding.m_oBox;
	const uint32_t uiList = a_rImage.AppendWord(2);
	a_rImage.AppendWord(0);
	const float fPodium = rBuilding.m_fPodium;
	const float afBox[6] = {-0.5f * fPodium, -0.5f * rBox.m_fHeight, 0.0f, 0.5f * (rBox.m_fX1 - rBox.m_fX0 + fPodium),
	                        0.5f * rBox.m_fHeight, 0.5f * (rBox.m_fZ1 - rBox.m_fZ0)};
	a_rImage.AppendFloats(afBox, 6);
	const uint32_t uiEntries = a_rImage.AppendZeros(2 * 28);
	a_rImage.PatchPointer(uiList + 4, uiEntries);
	const std::string astrMaterials[2] = {StreetFacadeMaterial(rBuilding.m_iFacade), STREET_ROOF_MATERIAL};
	const uint32_t uiLightMap = a_rImage.AppendText("lm_" + StreetBuildingName(a_uiBuilding));
	for (uint32_t e = 0; e < 2; e++) {
		const uint32_t uiEntry = uiEntries + 28 * e;
		a_rImage.PatchPointer(uiEntry + 4, a_rImage.AppendText(astrMaterials[e]));
		a_rImage.PatchPointer(uiEntry + 8, uiLightMap);
		a_rImage.PatchWord(uiEntry + 20, e);
	}
	a_rImage.Align(4);
	a_rImage.Symbol("street_mats_" + std::to_string(a_uiBuilding), uiList);
}

// A cell's file: its light map and ground materials, its ground model, and the material lists
// of the buildings that stand in it.
std::vector<uint8_t> StreetCellFile(int a_iCell)
{
	const std::string strCell = StreetCellName(a_iCell);
	const float fX0 = STREET_GRID_X + float(a_iCell % STREET_GRID_SIZE) * STREET_CELL;
	const float fZ0 = STREET_GRID_Z + float(a_iCell / STREET_GRID_SIZE) * STREET_CELL;
	SkinModelWriter oFile;
	const std::string strLightMap = "lm_street_" + strCell;
	oFile.AddTexture(StreetGroundLightMap(strLightMap, StreetSunOfLevel(), fX0, fZ0, STREET_CELL));
	for (int s = 0; s < STREET_NUM_SURFACES; s++) {
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = std::string("street_") + STREET_SURFACE_NAMES[s] + "_" + std::to_string(a_iCell);
		oMaterial.m_uiFlags = 0;
		oMaterial.m_vecTextures = {STREET_SURFACE_TEXTURES[s], strLightMap};
		oFile.AddMaterial(oMaterial);
	}
	RecordImage oImage;
	WorldModelWriter::Write(oImage, StreetGroundModel(a_iCell, strCell + ".txs"));
	for (size_t b = 0; b < STREET_NUM_BUILDINGS; b++) {
		const StreetBox& rBox = s_aStreetBuildings[b].m_oBox;
		if (StreetCellAt(0.5f * (rBox.m_fX0 + rBox.m_fX1), 0.5f * (rBox.m_fZ0 + rBox.m_fZ1)) == a_iCell)
			StreetMaterialList(oImage, b);
	}
	WorldModelWriter::AppendImage(oFile.Models().Builder(), oFile.Models().Section(), oImage);
	return oFile.Finish();
}

std::string StreetCellFilePath(int a_iCell) { return std::string(STREET_FOLDER) + "/" + StreetCellName(a_iCell) + ".vrb"; }

// The terrain: every cell streams its file with its ground and collision; each building stands
// in the cell of its footprint's centre. Fills in the terrain index of each building.
TerrainBuilder StreetTerrain(std::vector<int32_t>& a_rBuildingIndices)
{
	TerrainBuilder::RegionSpec oRegion =
	    TerrainBuilder::GridRegion(STREET_GRID_X, STREET_GRID_Z, STREET_GRID_SIZE, STREET_GRID_SIZE);
	for (size_t c = 0; c < oRegion.m_vecCells.size(); c++) {
		oRegion.m_vecCells[c].m_uiFlags = STREET_CELL_FLAGS;
		oRegion.m_vecCells[c].m_strStreamFile = "data/" + StreetCellFilePath(int(c));
	}
	std::vector<std::pair<int, size_t>> vecPlaced;
	for (size_t b = 0; b < STREET_NUM_BUILDINGS; b++) {
		const StreetBox& rBox = s_aStreetBuildings[b].m_oBox;
		TerrainBuilder::InstanceSpec oInstance;
		oInstance.m_uiFlags = STREET_BUILDING_FLAGS;
		oInstance.m_strModel = StreetBuildingName(b);
		oInstance.m_strSymbol = "street_mats_" + std::to_string(b);
		oInstance.m_afPosition[0] = 0.5f * (rBox.m_fX0 + rBox.m_fX1);
		oInstance.m_afPosition[2] = 0.5f * (rBox.m_fZ0 + rBox.m_fZ1);
		const int iCell = StreetCellAt(oInstance.m_afPosition[0], oInstance.m_afPosition[2]);
		oRegion.m_vecCells[size_t(iCell)].m_vecInstances.push_back(oInstance);
		vecPlaced.push_back({iCell, oRegion.m_vecCells[size_t(iCell)].m_vecInstances.size() - 1});
	}
	// The header's array holds the cells' instances cell by cell.
	a_rBuildingIndices.clear();
	for (const auto& [iCell, uiPlace] : vecPlaced) {
		size_t uiBefore = 0;
		for (int c = 0; c < iCell; c++) uiBefore += oRegion.m_vecCells[size_t(c)].m_vecInstances.size();
		a_rBuildingIndices.push_back(int32_t(uiBefore + uiPlace));
	}
	// One shared visibility object per building model; the soldier's pool.
	oRegion.m_uiNumWorldVis = uint32_t(STREET_NUM_BUILDINGS);
	oRegion.m_vecEnemies = {{0, 1}};
	TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(oRegion);
	return oTerrain;
}

std::vector<uint8_t> StreetTerrainFile(const TerrainBuilder& a_rTerrain)
{
	RecordImage oImage = a_rTerrain.Build();
	VarenFormats::LightingDataSpec oLighting;
	std::copy(STREET_LIGHT_DIRECTION, STREET_LIGHT_DIRECTION + 3, oLighting.m_afDirection);
	const float fLength = std::sqrt(oLighting.m_afDirection[0] * oLighting.m_afDirection[0] +
	                                oLighting.m_afDirection[1] * oLighting.m_afDirection[1] +
	                                oLighting.m_afDirection[2] * oLighting.m_afDirection[2]);
	for (int i = 0; i < 3; i++) oLighting.m_afDirection[i] /= fLength;
	const float afColour[4] = {1.0f, 0.96f, 0.88f, 1.0f};
	std::copy(afColour, afColour + 4, oLighting.m_afColour);
	oLighting.m_vecAmbientScales = {1.0f};
	VarenFormats::WriteLightingData(oImage, oLighting);
	return oImage.ToVRB();
}

// ---- Entities, challenge and points ----

PlacedEntityBuilder::Entity StreetPlaced(const char* a_szClass, int32_t a_iID, float a_fX, float a_fY, float a_fZ,
                                         std::vector<PlacedEntityBuilder::Param> a_vecParams)
{
	PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_szClass;
	oEntity.m_iID = a_iID;
	oEntity.SetPosition(a_fX, a_fY, a_fZ);
	oEntity.m_afExtents = {0.5f, 1.0f, 0.5f, 1.0f};
	oEntity.m_vecParams = std::move(a_vecParams);
	return oEntity;
}

// The paint bot on the hero's line (its capsule standing on the ground), the soldier, and the
// exit: its door (opened by the challenge's completion), its grate and its trigger.
std::vector<uint8_t> StreetEntities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	oBuilder.m_vecEntities.push_back(StreetPlaced("ABigPaintBot", STREET_ID_PAINT_BOT, STREET_PAINT_BOT_X, 0.0f, STREET_PAINT_BOT_Z,
	                                              {P::Int("Colour", STREET_PAINT_BOT_COLOUR)}));
	oBuilder.m_vecEntities.push_back(StreetPlaced("ABigPaintBot", STREET_ID_PAINT_BOT_REFILL, STREET_PAINT_BOT_X, 0.0f,
	                                              STREET_PAINT_REFILL_Z, {P::Int("Colour", STREET_PAINT_BOT_COLOUR)}));
	oBuilder.m_vecEntities.push_back(
	    StreetPlaced("AEnemyWrapper", STREET_ID_SOLDIER, STREET_SOLDIER_X, -1.0f, STREET_SOLDIER_Z, {P::Int("EnemyType", 0)}));
	oBuilder.m_vecEntities.push_back(StreetPlaced("APropDoor", STREET_ID_EXIT_DOOR, STREET_EXIT_X, -1.0f,
	                                              STREET_EXIT_Z + STREET_EXIT_DOOR_BEHIND, {P::Text("Mesh", "exit_door")}));
	oBuilder.m_vecEntities.push_back(
	    StreetPlaced("AProp", STREET_ID_EXIT_GRATE, STREET_EXIT_X, -1.0f, STREET_EXIT_Z, {P::Text("Mesh", "exit_grate")}));
	PlacedEntityBuilder::Entity oExit = StreetPlaced("APropTriggerLevelComplete", STREET_ID_EXIT, STREET_EXIT_X, -1.0f,
	                                                 STREET_EXIT_Z, {P::Int("TriggerOnEntityTouch", 1)});
	oExit.m_vecTargets = {STREET_ID_EXIT_DOOR, STREET_ID_EXIT_GRATE};
	oBuilder.m_vecEntities.push_back(oExit);
	AddStreetProps(oBuilder);
	return oBuilder.Build().ToVRB();
}

std::vector<uint8_t> StreetChallenges(const std::vector<int32_t>& a_rBuildingIndices)
{
	using namespace VarenFormats;
	ChallengeSpec oPaint;
	oPaint.m_eKind = CHALLENGEKIND_Paint;
	oPaint.m_iGUID = STREET_ID_CHALLENGE;
	oPaint.m_afTransform = ChallengePlacement(STREET_CHALLENGE_X, 0.0f, STREET_CHALLENGE_Z);
	oPaint.m_uiFlags = STREET_CHALLENGE_FLAGS;
	oPaint.m_iDescriptionText = STREET_CHALLENGE_TEXT;
	oPaint.m_iTime = STREET_CHALLENGE_SECONDS;
	for (size_t uiTarget : STREET_CHALLENGE_TARGETS) {
		oPaint.m_vecTargets.push_back(a_rBuildingIndices[uiTarget]);
		oPaint.m_vecTargetValues.push_back(-1);
	}
	oPaint.m_vecEntities = {STREET_ID_EXIT_DOOR};
	ChallengeDataSpec oSpec;
	oSpec.m_vecChallenges = {oPaint};
	RecordImage oImage;
	WriteChallengeData(oImage, oSpec);
	return oImage.ToVRB();
}

// The start facing north and the respawn point at the start. The level start places the camera
// by the start region's fixed camera.
std::vector<uint8_t> StreetPoints()
{
	const auto Point = [](uint16_t a_uiType, float a_fZ) {
		VarenFormats::PointSpec oPoint;
		oPoint.m_uiType = a_uiType;
		oPoint.m_afPosition[0] = STREET_START_X;
		oPoint.m_afPosition[1] = -1.0f;
		oPoint.m_afPosition[2] = a_fZ;
		return oPoint;
	};
	RecordImage oImage;
	VarenFormats::WritePointData(oImage, {Point(1, STREET_START_Z), Point(9, STREET_START_Z)});
	return oImage.ToVRB();
}

// One camera zone over the street; round the start a fixed camera low behind the hero, looking at
// it up the street with the far end and the buildings of both sides in view. The level's start and
// a respawn snap the follow camera to it, and it holds the view while the hero is in the start
// region (a general fixed camera); the follow camera takes over when the hero rolls out.
std::vector<uint8_t> StreetCamera()
{
	constexpr uint32_t GENERAL = 0x1, LEVELSTART = 0x4, RESPAWN = 0x8, LOOKATHERO = 0x4000, ALWAYS = 0x10000;
	VarenFormats::NedRegionSpec oZone;
	oZone.m_uiFlags = GENERAL;
	oZone.m_iID = 1;
	oZone.m_afCentre = {0.0f, -10.0f, 0.5f * (STREET_ROAD_START + STREET_ROAD_END)};
	oZone.m_afHalfExtents = {40.0f, 20.0f, 0.5f * (STREET_ROAD_END - STREET_ROAD_START)};
	oZone.m_afDistances = {6.0f, 9.0f, 14.0f};
	VarenFormats::NedRegionSpec oStart;
	oStart.m_uiFlags = GENERAL | LEVELSTART | RESPAWN;
	oStart.m_iID = 2;
	oStart.m_afCentre = {STREET_START_X, -5.0f, STREET_START_Z};
	oStart.m_afHalfExtents = {8.0f, 10.0f, 8.0f};
	oStart.m_afDistances = oZone.m_afDistances;
	VarenFormats::NedFixedCamSpec oStartCam;
	oStartCam.m_afPosition = {STREET_START_X, -3.0f, STREET_START_Z - 12.0f};
	oStartCam.m_uiFlags = GENERAL | LEVELSTART | RESPAWN | LOOKATHERO | ALWAYS;
	oStartCam.m_fFOV = 1.1f;
	oStart.m_vecFixedCams = {oStartCam};
	VarenFormats::NedCameraSpec oSpec;
	oSpec.m_vecRegions = {oZone, oStart};
	RecordImage oImage;
	VarenFormats::WriteNedCamera(oImage, oSpec);
	return oImage.ToVRB();
}

std::vector<uint8_t> StreetEmptyZJumpData()
{
	RecordImage oImage;
	VarenFormats::WriteZJumpData(oImage, VarenFormats::ZJumpDataSpec{});
	return oImage.ToVRB();
}

// The grey street under a pale overcast; painted, a clear blue sky. The fog's colour is the
// horizon's, so that the ground fades into the sky where the street runs out of sight.
EnvironmentLook StreetLook(bool a_bPainted)
{
	EnvironmentLook oLook{};
	const EnvironmentSkyGroup oGreySky{{104.0f, 124.0f, 150.0f}, {184.0f, 198.0f, 218.0f}};
	const EnvironmentSkyGroup oBlueSky{{52.0f, 112.0f, 196.0f}, {188.0f, 214.0f, 236.0f}};
	const EnvironmentSkyGroup oGreyCloud{{168.0f, 172.0f, 180.0f}, {236.0f, 238.0f, 240.0f}};
	const EnvironmentSkyGroup oWhiteCloud{{206.0f, 214.0f, 226.0f}, {255.0f, 255.0f, 255.0f}};
	const EnvironmentSkyGroup& rSky = a_bPainted ? oBlueSky : oGreySky;
	const EnvironmentSkyGroup& rCloud = a_bPainted ? oWhiteCloud : oGreyCloud;
	std::copy(rSky.m_afHorizon, rSky.m_afHorizon + 3, oLook.m_afFog);
	oLook.m_aSky[0] = rSky;
	oLook.m_aSky[1] = rSky;
	oLook.m_aSky[2] = rCloud;
	oLook.m_aSky[3] = rCloud;
	const float afTint[3] = {235.0f, 235.0f, 240.0f};
	std::copy(afTint, afTint + 3, oLook.m_afTintA);
	oLook.m_fFogStart = 70.0f;
	oLook.m_fFogEnd = 200.0f;
	oLook.m_fSkyTurn = 0.01f;
	return oLook;
}

} // namespace

void AddStreetModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(StreetAsphalt(STREET_SURFACE_TEXTURES[STREET_SURFACE_Road]));
	a_rPack.AddTexture(StreetPaving(STREET_SURFACE_TEXTURES[STREET_SURFACE_Paving]));
	a_rPack.AddTexture(StreetGrass(STREET_SURFACE_TEXTURES[STREET_SURFACE_Grass]));
	a_rPack.AddTexture(StreetRoof("street_roof.tga"));
	for (int f = 0; f < 4; f++) {
		const std::string strTexture = StreetFacadeMaterial(f) + ".tga";
		a_rPack.AddTexture(StreetFacade(strTexture, STREET_FACADE_GREYS[f], STREET_FACADE_STYLES[f]));
		SkinModelWriter::Material oFacade;
		oFacade.m_strName = StreetFacadeMaterial(f);
		oFacade.m_uiFlags = 0;
		oFacade.m_vecTextures = {strTexture};
		a_rPack.AddMaterial(oFacade);
	}
	SkinModelWriter::Material oRoof;
	oRoof.m_strName = STREET_ROOF_MATERIAL;
	oRoof.m_uiFlags = 0;
	oRoof.m_vecTextures = {"street_roof.tga"};
	a_rPack.AddMaterial(oRoof);
	const StreetSun oSun = StreetSunOfLevel();
	for (size_t b = 0; b < STREET_NUM_BUILDINGS; b++) {
		a_rPack.AddTexture(
		    StreetBuildingLightMap("lm_" + StreetBuildingName(b), oSun, StreetBuildingFaces(s_aStreetBuildings[b]), int(b)));
		RecordImage oImage;
		WorldModelWriter::Write(oImage, StreetBuildingModel(b));
		WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
	}
	AddStreetPropModels(a_rPack);
}

void AddStreetFiles(std::vector<File>& a_rFiles, const std::string& a_strTutorial)
{
	const std::string strStreet = std::string(STREET_FOLDER) + "/";
	std::vector<int32_t> vecBuildingIndices;
	const TerrainBuilder oTerrain = StreetTerrain(vecBuildingIndices);
	std::vector<File> vecOwn = {
	    {"terrain.vrb", StreetTerrainFile(oTerrain)},
	    {"MP_data.vrb", oTerrain.BuildMPData().ToVRB()},
	    {"entities.vrb", StreetEntities()},
	    {"ChallengeData.vrb", StreetChallenges(vecBuildingIndices)},
	    {"PointData.vrb", StreetPoints()},
	    {"NEDCamera.vrb", StreetCamera()},
	    {"ZJumpData.vrb", StreetEmptyZJumpData()},
	    {"PaintableBlockData.vrb", VarenFormats::PaintableBlockWriter::Write({}).ToVRB()},
	};
	// The tutorial's other blocks serve the street as they are; its IO entities and cells are its own.
	const size_t uiCount = a_rFiles.size();
	for (size_t i = 0; i < uiCount; i++) {
		if (a_rFiles[i].m_strPath.rfind(a_strTutorial, 0) != 0) continue;
		const std::string strName = a_rFiles[i].m_strPath.substr(a_strTutorial.size());
		if (strName == IO_OBJECTS_FILE || strName.rfind("cell_", 0) == 0) continue;
		const bool bOwn = std::any_of(vecOwn.begin(), vecOwn.end(), [&](const File& a_rOwn) { return a_rOwn.m_strPath == strName; });
		if (!bOwn) a_rFiles.push_back({strStreet + strName, a_rFiles[i].m_vecBytes});
	}
	for (File& rOwn : vecOwn) a_rFiles.push_back({strStreet + rOwn.m_strPath, std::move(rOwn.m_vecBytes)});
	for (int c = 0; c < STREET_GRID_SIZE * STREET_GRID_SIZE; c++) a_rFiles.push_back({StreetCellFilePath(c), StreetCellFile(c)});
	a_rFiles.push_back({std::string("envfx/") + STREET_ENVIRONMENT + ".vrb", EnvironmentFile(StreetLook(false), StreetLook(true))});
}

} // namespace SampleData
