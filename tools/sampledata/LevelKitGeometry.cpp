/*
 * Builds the level's geometry from a KitLevel: ground cells, buildings and ramps, each as a drawn
 * model with its collision. The ground goes cell by cell: KitCellPatches cuts the level's ground
 * to the cell and fills the gaps, KitGroundModel tiles the result, and KitCellFile packs it with
 * its light map, its materials and the material lists of the buildings centred in that cell.
 * Buildings and ramps become models round their own centres, so their world position is not in the
 * vertices. The parts refer to each other by name, so the small name functions must give the same
 * string for the model that uses a material and the file that defines it.
 */
#include "tools/sampledata/LevelKitGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/TerrainBuilder.h"

namespace SampleData {

namespace {

using VarenFormats::CollisionModelBuilder;
using VarenFormats::RecordImage;
using VarenFormats::SkinModelWriter;
using VarenFormats::TerrainBuilder;
using VarenFormats::WorldModelWriter;

constexpr float KIT_CELL = TerrainBuilder::CELL_SIZE;
// The faces before a building's roof are its walls, of its facade material.
constexpr uint32_t KIT_WALL_FACES = 4;

// Cells are numbered row by row along x: in a grid 4 wide, cell 6 is column 6 % 4 = 2 of row 6 / 4
// = 1. KitCellAt does the reverse.
float KitCellX0(const KitLevel& a_rLevel, int a_iCell)
{
	return a_rLevel.m_fGridX + float(a_iCell % a_rLevel.m_uiGridWidth) * KIT_CELL;
}

float KitCellZ0(const KitLevel& a_rLevel, int a_iCell)
{
	return a_rLevel.m_fGridZ + float(a_iCell / a_rLevel.m_uiGridWidth) * KIT_CELL;
}

// The cell number is part of the name because each cell's ground material carries that cell's own
// light map, even where the surface texture is the same.
std::string KitGroundMaterial(const KitLevel& a_rLevel, size_t a_uiSurface, int a_iCell)
{
	return std::string(a_rLevel.m_szPrefix) + "_" + a_rLevel.m_vecSurfaces[a_uiSurface].m_szName + "_" + std::to_string(a_iCell);
}

// The first texture coordinates repeat the surface's texture, the second address the light map;
// the colour is plain white.
WorldModelWriter::Vertex KitVertex(const float (&a_afAt)[3], const float (&a_afNormal)[3], float a_fU0, float a_fV0, float a_fU1,
                                   float a_fV1)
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
void KitQuad(WorldModelWriter::Mesh& a_rMesh, const WorldModelWriter::Vertex (&a_aCorners)[4])
{
	// Indices are 16 bits wide, so one mesh can address at most 65536 vertices, which is 16384 of
	// these quads.
	const uint16_t uiBase = uint16_t(a_rMesh.m_vecVertices.size());
	for (const WorldModelWriter::Vertex& rCorner : a_aCorners) a_rMesh.m_vecVertices.push_back(rCorner);
	float afEdge1[3], afEdge2[3];
	for (int c = 0; c < 3; c++) {
		afEdge1[c] = a_aCorners[1].m_afPosition[c] - a_aCorners[0].m_afPosition[c];
		afEdge2[c] = a_aCorners[2].m_afPosition[c] - a_aCorners[0].m_afPosition[c];
	}
	// The cross product of the edges from corner 0 to corners 1 and 2. Corner 3 plays no part, so
	// the quad has to be flat, and it may coincide with corner 2, as it does for a ramp's sides.
	const float afCross[3] = {afEdge1[1] * afEdge2[2] - afEdge1[2] * afEdge2[1], afEdge1[2] * afEdge2[0] - afEdge1[0] * afEdge2[2],
	                          afEdge1[0] * afEdge2[1] - afEdge1[1] * afEdge2[0]};
	const float* pfNormal = a_aCorners[0].m_afNormal;
	// Tells whether the corners already run the right way round. For a ground tile with corners
	// (0, 0), (1, 0), (1, 1) in x and z, the cross product is (0, -1, 0); against the up normal
	// (0, -1, 0) that gives 1, so the order stays as it is.
	const bool bAlong = afCross[0] * pfNormal[0] + afCross[1] * pfNormal[1] + afCross[2] * pfNormal[2] > 0.0f;
	const uint16_t auiAlong[6] = {0, 1, 2, 0, 2, 3};
	const uint16_t auiAgainst[6] = {0, 2, 1, 0, 3, 2};
	// Both orders split the quad along the diagonal from corner 0 to corner 2 and differ only in
	// winding.
	for (uint16_t uiIndex : bAlong ? auiAlong : auiAgainst) a_rMesh.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
}

// Edges that touch count as covered. The exact comparisons work because the rectangles tested are
// cut at the patches' own edges, so equal edges are the same float.
bool KitCovers(const KitGround& a_rPatch, float a_fX0, float a_fX1, float a_fZ0, float a_fZ1)
{
	return a_rPatch.m_fX0 <= a_fX0 && a_fX1 <= a_rPatch.m_fX1 && a_rPatch.m_fZ0 <= a_fZ0 && a_fZ1 <= a_rPatch.m_fZ1;
}

// Gives the sorted, distinct coordinates where a patch begins or ends along one axis, with both
// ends of the range. No patch edge falls between two neighbouring lines, so a rectangle between
// them is either wholly inside a patch or wholly outside it. A range of 0 to 30 with a patch from
// 10 to 20 gives 0, 10, 20, 30.
std::vector<float> KitLines(float a_fFrom, float a_fTo, const std::vector<KitGround>& a_rPatches, bool a_bAlongZ)
{
	std::vector<float> vecLines = {a_fFrom, a_fTo};
	for (const KitGround& rPatch : a_rPatches) {
		vecLines.push_back(a_bAlongZ ? rPatch.m_fZ0 : rPatch.m_fX0);
		vecLines.push_back(a_bAlongZ ? rPatch.m_fZ1 : rPatch.m_fX1);
	}
	std::sort(vecLines.begin(), vecLines.end());
	vecLines.erase(std::unique(vecLines.begin(), vecLines.end()), vecLines.end());
	return vecLines;
}

// The cell's ground: one mesh per surface in tiles, in the cell's own frame (its centre at the
// origin); the light map spans the square.
WorldModelWriter::Model KitGroundModel(const KitLevel& a_rLevel, int a_iCell)
{
	const float fX0 = KitCellX0(a_rLevel, a_iCell);
	const float fZ0 = KitCellZ0(a_rLevel, a_iCell);
	const float fCentreX = fX0 + 0.5f * KIT_CELL;
	const float fCentreZ = fZ0 + 0.5f * KIT_CELL;
	// Up is -y, as the world is y-down.
	const float afUp[3] = {0.0f, -1.0f, 0.0f};
	const size_t uiSurfaces = a_rLevel.m_vecSurfaces.size();
	// Meshes and collision models are both indexed by surface while the patches are laid, so each
	// surface gets one of each here, used or not; the empty ones go at the end.
	std::vector<WorldModelWriter::Mesh> vecMeshes(uiSurfaces);
	CollisionModelBuilder oCollision;
	for (size_t s = 0; s < uiSurfaces; s++) {
		vecMeshes[s].m_strMaterial = KitGroundMaterial(a_rLevel, s, a_iCell);
		CollisionModelBuilder::Model oSurface;
		oSurface.m_vecMaterials = {a_rLevel.m_vecSurfaces[s].m_szCollision};
		oSurface.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
		oCollision.m_vecModels.push_back(oSurface);
	}
	const float fTile = a_rLevel.m_fTile;
	for (const KitGround& rPatch : KitCellPatches(a_rLevel, a_iCell)) {
		WorldModelWriter::Mesh& rMesh = vecMeshes[size_t(rPatch.m_iSurface)];
		const KitSurface& rSurface = a_rLevel.m_vecSurfaces[size_t(rPatch.m_iSurface)];
		// Rounding up keeps a tile no longer than m_fTile, and a patch gets at least one. A patch
		// 25 across with a tile of 10 gives ceil(2.5) = 3 tiles of 8.33 each.
		const int iAcross = std::max(1, int(std::ceil((rPatch.m_fX1 - rPatch.m_fX0) / fTile)));
		const int iAlong = std::max(1, int(std::ceil((rPatch.m_fZ1 - rPatch.m_fZ0) / fTile)));
		for (int a = 0; a < iAlong; a++) {
			for (int c = 0; c < iAcross; c++) {
				// Both edges are computed from the patch's start by the same formula, so one
				// tile's far edge is exactly the next one's near edge and no crack opens between
				// them. Adding up tile widths would let rounding drift.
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
					// The surface's texture is laid by level coordinates, not by patch, so it runs
					// on unbroken over patch and cell borders: u counts from the surface's own
					// origin, v from z = 0. The light map coordinates run from 0 to 1 across the
					// cell, the same square KitCellFile has the light map made for.
					aCorners[k] = KitVertex(afAt, afUp, (fX - rSurface.m_fOriginX) / rSurface.m_fRepeat, fZ / rSurface.m_fRepeat,
					                        (fX - fX0) / KIT_CELL, (fZ - fZ0) / KIT_CELL);
				}
				KitQuad(rMesh, aCorners);
			}
		}
		// Collision needs no tiles: the patch is flat, so one quad of two triangles stands for all
		// of it.
		CollisionModelBuilder::Model& rCollision = oCollision.m_vecModels[size_t(rPatch.m_iSurface)];
		// Collision vertices are a flat list of floats, three to a vertex, hence the division.
		const uint32_t uiBase = uint32_t(rCollision.m_vecVertices.size() / 3);
		const float afCorners[4][2] = {{rPatch.m_fX0, rPatch.m_fZ0}, {rPatch.m_fX1, rPatch.m_fZ0},
		                               {rPatch.m_fX1, rPatch.m_fZ1}, {rPatch.m_fX0, rPatch.m_fZ1}};
		for (const auto& rCorner : afCorners)
			rCollision.m_vecVertices.insert(rCollision.m_vecVertices.end(), {rCorner[0] - fCentreX, 0.0f, rCorner[1] - fCentreZ});
		// This order makes the triangles' cross products point up (-y), like the drawn quads.
		for (uint32_t uiIndex : {0u, 1u, 2u, 0u, 2u, 3u}) rCollision.m_vecIndices.push_back(uiBase + uiIndex);
		rCollision.m_vecTriangleMaterials.insert(rCollision.m_vecTriangleMaterials.end(), {0, 0});
	}
	WorldModelWriter::Model oModel;
	oModel.m_strName = KitCellName(a_rLevel, a_iCell) + ".txs";
	WorldModelWriter::Cell oCell;
	// Only surfaces that occur in this cell are written. The meshes are moved from, so vecMeshes
	// is of no use after this loop.
	for (WorldModelWriter::Mesh& rMesh : vecMeshes)
		if (!rMesh.m_vecIndices.empty()) oCell.m_vecMeshes.push_back(std::move(rMesh));
	oModel.m_vecCells = {oCell};
	// Dropping models shifts the indices of those behind them, so this must wait until every patch
	// has been added by its surface index.
	std::erase_if(oCollision.m_vecModels, [](const CollisionModelBuilder::Model& a_rModel) { return a_rModel.m_vecIndices.empty(); });
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

} // namespace

// With y down, a_afMin[1] is the top of the box and a_afMax[1] its bottom. Vertices 0 to 3 are the
// upper face and 4 to 7 lie below them in the same order, which the index list relies on.
CollisionModelBuilder::Model KitCollisionBox(const float (&a_afMin)[3], const float (&a_afMax)[3])
{
	CollisionModelBuilder::Model oBox;
	oBox.m_vecMaterials = {"stone", "glass"};
	oBox.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	// The upper face (lower y) then the lower one, each (-x, -z), (+x, -z), (+x, +z), (-x, +z).
	for (const float fY : {a_afMin[1], a_afMax[1]})
		for (int i = 0; i < 4; i++)
			oBox.m_vecVertices.insert(oBox.m_vecVertices.end(),
			                          {(i == 1 || i == 2) ? a_afMax[0] : a_afMin[0], fY, i >= 2 ? a_afMax[2] : a_afMin[2]});
	// Two triangles per face: upper, lower, then the sides at -z, +x, +z and -x, all wound so that
	// their cross products point out of the box.
	oBox.m_vecIndices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
	// One entry per triangle, an index into m_vecMaterials: the four of the upper and lower faces
	// are stone, the eight of the sides glass.
	oBox.m_vecTriangleMaterials = {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
	return oBox;
}

namespace {

// A building's material list in its cell's file: facade and roof with its light map, after the
// model-space box (centre, half extents) of the building.
void KitMaterialList(RecordImage& a_rImage, const KitLevel& a_rLevel, size_t a_uiBuilding)
{
	const KitBuilding& rBuilding = a_rLevel.m_vecBuildings[a_uiBuilding];
	const StreetBox& rBox = rBuilding.m_oBox;
	// The list starts with its entry count and a word left 0, to be patched with the entries'
	// place once they have been appended; the box's six floats follow.
	const uint32_t uiList = a_rImage.AppendWord(2);
	a_rImage.AppendWord(0);
	const float fPodium = rBuilding.m_fPodium;
	// The model's origin is the middle of the main box at ground level, and a podium sticks out on
	// the -x side only, so the box shifts by half of it. A width of 10 with a podium of 4 spans -9
	// to 5: centre -2, half extent 7. The height is the main box's alone, so a podium is enclosed
	// only up to that height.
	const float afBox[6] = {-0.5f * fPodium, -0.5f * rBox.m_fHeight, 0.0f, 0.5f * (rBox.m_fX1 - rBox.m_fX0 + fPodium),
	                        0.5f * rBox.m_fHeight, 0.5f * (rBox.m_fZ1 - rBox.m_fZ0)};
	a_rImage.AppendFloats(afBox, 6);
	const uint32_t uiEntries = a_rImage.AppendZeros(2 * 28);
	a_rImage.PatchPointer(uiList + 4, uiEntries);
	// Facade first, roof second, the order in which KitBuildingModel puts its two meshes.
	const std::string astrMaterials[2] = {KitFacadeMaterial(a_rLevel, rBuilding.m_iFacade), KitRoofMaterial(a_rLevel)};
	// Appended once; both entries point at the same text.
	const uint32_t uiLightMap = a_rImage.AppendText("lm_" + KitBuildingName(a_rLevel, a_uiBuilding));
	for (uint32_t e = 0; e < 2; e++) {
		const uint32_t uiEntry = uiEntries + 28 * e;
		a_rImage.PatchPointer(uiEntry + 4, a_rImage.AppendText(astrMaterials[e]));
		a_rImage.PatchPointer(uiEntry + 8, uiLightMap);
		a_rImage.PatchWord(uiEntry + 20, e);
	}
	// The texts can end at any offset; this brings the image back to a multiple of 4 for whatever
	// is appended next, such as another building's list.
	a_rImage.Align(4);
	a_rImage.Symbol(KitMaterialListSymbol(a_rLevel, a_uiBuilding), uiList);
}

// ---- Ramps ----

float KitRampLength(const KitRamp& a_rRamp)
{
	// The length is measured along the rise: z for north and south, x for east and west.
	// KitRampWidth takes the other axis.
	return a_rRamp.m_eRise == KITRISE_North || a_rRamp.m_eRise == KITRISE_South ? a_rRamp.m_fZ1 - a_rRamp.m_fZ0 : a_rRamp.m_fX1 - a_rRamp.m_fX0;
}

float KitRampWidth(const KitRamp& a_rRamp)
{
	return a_rRamp.m_eRise == KITRISE_North || a_rRamp.m_eRise == KITRISE_South ? a_rRamp.m_fX1 - a_rRamp.m_fX0 : a_rRamp.m_fZ1 - a_rRamp.m_fZ0;
}

// A point of a ramp in its model's frame (round its footprint's centre, y down): a_fAlong from its
// low end up the rise, a_fAcross from its middle line, a_fUp above the ground.
std::array<float, 3> KitRampPoint(const KitRamp& a_rRamp, float a_fAlong, float a_fAcross, float a_fUp)
{
	const float fHalf = 0.5f * KitRampLength(a_rRamp);
	// North rises towards +z, south towards -z, east towards +x and west towards -x. The sign of
	// a_fAcross changes along with the direction, so the four cases are turns of one shape and
	// never mirror it. On a north ramp 10 long, the low end (along 0) lies at z = -5 and the high
	// end at z = 5.
	switch (a_rRamp.m_eRise) {
	case KITRISE_North: return {a_fAcross, -a_fUp, a_fAlong - fHalf};
	case KITRISE_South: return {-a_fAcross, -a_fUp, fHalf - a_fAlong};
	case KITRISE_East: return {a_fAlong - fHalf, -a_fUp, -a_fAcross};
	case KITRISE_West: break;
	}
	return {fHalf - a_fAlong, -a_fUp, a_fAcross};
}

// The ramp's faces, each 3 or 4 points (along, across, up): the slope, the high end's wall and
// the two sides.
std::vector<std::vector<std::array<float, 3>>> KitRampFaces(const KitRamp& a_rRamp)
{
	// The slope must stay the first face, as KitRampCollision picks the material by that index.
	// The points are not wound in any consistent way; KitOutward settles which side is out. The
	// underside has no face.
	const float fL = KitRampLength(a_rRamp);
	const float fW = 0.5f * KitRampWidth(a_rRamp);
	const float fH = a_rRamp.m_fHeight;
	return {{{0.0f, -fW, 0.0f}, {0.0f, fW, 0.0f}, {fL, fW, fH}, {fL, -fW, fH}},
	        {{fL, -fW, 0.0f}, {fL, fW, 0.0f}, {fL, fW, fH}, {fL, -fW, fH}},
	        {{0.0f, -fW, 0.0f}, {fL, -fW, 0.0f}, {fL, -fW, fH}},
	        {{0.0f, fW, 0.0f}, {fL, fW, 0.0f}, {fL, fW, fH}}};
}

// The cross product of AB and AC. Its direction depends on the order of the points, its length is
// twice the triangle's area.
std::array<float, 3> KitCross(const std::array<float, 3>& a_rA, const std::array<float, 3>& a_rB, const std::array<float, 3>& a_rC)
{
	const float afE1[3] = {a_rB[0] - a_rA[0], a_rB[1] - a_rA[1], a_rB[2] - a_rA[2]};
	const float afE2[3] = {a_rC[0] - a_rA[0], a_rC[1] - a_rA[1], a_rC[2] - a_rA[2]};
	return {afE1[1] * afE2[2] - afE1[2] * afE2[1], afE1[2] * afE2[0] - afE1[0] * afE2[2], afE1[0] * afE2[1] - afE1[1] * afE2[0]};
}

// The unit normal of a face of model points, turned away from a point inside the ramp.
std::array<float, 3> KitOutward(const std::vector<std::array<float, 3>>& a_rFace, const std::array<float, 3>& a_rInside)
{
	// The first three points must not lie on one line, or the length is 0 and the division below
	// fails. For a ramp this means a length, width and height above 0.
	std::array<float, 3> afNormal = KitCross(a_rFace[0], a_rFace[1], a_rFace[2]);
	const float fLength = std::sqrt(afNormal[0] * afNormal[0] + afNormal[1] * afNormal[1] + afNormal[2] * afNormal[2]);
	// Positive when the normal points from the inside point towards the face, negative when it
	// points inwards and has to be turned.
	const float fAway = afNormal[0] * (a_rFace[0][0] - a_rInside[0]) + afNormal[1] * (a_rFace[0][1] - a_rInside[1]) +
	                    afNormal[2] * (a_rFace[0][2] - a_rInside[2]);
	for (float& rValue : afNormal) rValue *= (fAway < 0.0f ? -1.0f : 1.0f) / fLength;
	return afNormal;
}

// The ramp's faces in its model's frame, and a point inside it.
std::vector<std::vector<std::array<float, 3>>> KitRampModelFaces(const KitRamp& a_rRamp, std::array<float, 3>& a_rInside)
{
	const float fL = KitRampLength(a_rRamp);
	// Two thirds up the rise the slope is two thirds of the height, so a sixth of the height is
	// well below it. With length 6 and height 3 the point is at 4 along and 0.5 up, where the
	// slope stands at 2.
	a_rInside = KitRampPoint(a_rRamp, 2.0f * fL / 3.0f, 0.0f, a_rRamp.m_fHeight / 6.0f);
	std::vector<std::vector<std::array<float, 3>>> vecFaces;
	for (const auto& rFace : KitRampFaces(a_rRamp)) {
		std::vector<std::array<float, 3>>& rPoints = vecFaces.emplace_back();
		for (const auto& rPoint : rFace) rPoints.push_back(KitRampPoint(a_rRamp, rPoint[0], rPoint[1], rPoint[2]));
	}
	return vecFaces;
}

} // namespace

std::vector<KitGround> KitCellPatches(const KitLevel& a_rLevel, int a_iCell)
{
	const float fX0 = KitCellX0(a_rLevel, a_iCell);
	const float fZ0 = KitCellZ0(a_rLevel, a_iCell);
	const float fX1 = fX0 + KIT_CELL;
	const float fZ1 = fZ0 + KIT_CELL;
	std::vector<KitGround> vecPatches;
	// Ground outside the cell clamps to zero width or depth and is dropped: in a cell from 0 to
	// 100, ground from 120 to 150 becomes 100 to 100. Patches that overlap are both kept.
	for (const KitGround& rGround : a_rLevel.m_vecGround) {
		const KitGround oCut = {std::clamp(rGround.m_fX0, fX0, fX1), std::clamp(rGround.m_fX1, fX0, fX1),
		                        std::clamp(rGround.m_fZ0, fZ0, fZ1), std::clamp(rGround.m_fZ1, fZ0, fZ1), rGround.m_iSurface};
		if (oCut.m_fX0 < oCut.m_fX1 && oCut.m_fZ0 < oCut.m_fZ1) vecPatches.push_back(oCut);
	}
	const std::vector<float> vecZ = KitLines(fZ0, fZ1, vecPatches, true);
	const std::vector<float> vecX = KitLines(fX0, fX1, vecPatches, false);
	// Fill patches go into the same vector, so the count of laid ones is fixed here and Covered
	// looks at those alone. It also calls begin() anew each time, since push_back can move the
	// storage.
	const size_t uiLaid = vecPatches.size();
	for (size_t z = 0; z + 1 < vecZ.size(); z++) {
		for (size_t x = 0; x + 1 < vecX.size();) {
			const auto Covered = [&](size_t a_uiX) {
				return std::any_of(vecPatches.begin(), vecPatches.begin() + std::ptrdiff_t(uiLaid), [&](const KitGround& a_rPatch) {
					return KitCovers(a_rPatch, vecX[a_uiX], vecX[a_uiX + 1], vecZ[z], vecZ[z + 1]);
				});
			};
			// x moves on inside the loop body, either by one covered rectangle or past a whole
			// uncovered run.
			if (Covered(x)) {
				x++;
				continue;
			}
			// Neighbouring gaps along x join into one fill patch. With a patch from 10 to 20 in
			// both axes of a 0 to 30 cell, the strips before and behind it get one fill from 0 to
			// 30 each, and the middle strip gets two, 0 to 10 and 20 to 30. The run ends at the
			// last line at the latest, so vecX[x] stays in range.
			const size_t uiRun = x;
			while (x + 1 < vecX.size() && !Covered(x)) x++;
			vecPatches.push_back({vecX[uiRun], vecX[x], vecZ[z], vecZ[z + 1], a_rLevel.m_iFillSurface});
		}
	}
	return vecPatches;
}

std::string KitCellName(const KitLevel& a_rLevel, int a_iCell)
{
	return "cell_" + std::to_string(a_iCell % a_rLevel.m_uiGridWidth) + "_" + std::to_string(a_iCell / a_rLevel.m_uiGridWidth);
}

std::string KitCellFilePath(const KitLevel& a_rLevel, int a_iCell)
{
	return std::string(a_rLevel.m_szFolder) + "/" + KitCellName(a_rLevel, a_iCell) + ".vrb";
}

// Points outside the grid go to the nearest border cell. In a grid 4 wide, a point 2.5 cells along
// x and 1.5 along z is in cell 2 + 1 * 4 = 6. The grid must be at least one cell each way, as
// std::clamp needs its upper bound not below its lower one.
int KitCellAt(const KitLevel& a_rLevel, float a_fX, float a_fZ)
{
	const int iX = std::clamp(int((a_fX - a_rLevel.m_fGridX) / KIT_CELL), 0, a_rLevel.m_uiGridWidth - 1);
	const int iZ = std::clamp(int((a_fZ - a_rLevel.m_fGridZ) / KIT_CELL), 0, a_rLevel.m_uiGridHeight - 1);
	return iX + iZ * a_rLevel.m_uiGridWidth;
}

int KitNumCells(const KitLevel& a_rLevel)
{
	return a_rLevel.m_uiGridWidth * a_rLevel.m_uiGridHeight;
}

StreetSun KitSun(const KitLevel& a_rLevel)
{
	StreetSun oSun;
	std::copy(a_rLevel.m_afSunDirection.begin(), a_rLevel.m_afSunDirection.end(), oSun.m_afDirection);
	// A podium adds a second box right after its building's, so positions in m_vecBoxes don't
	// match building indices; m_iOwner holds the building for both boxes.
	for (size_t b = 0; b < a_rLevel.m_vecBuildings.size(); b++) {
		const KitBuilding& rBuilding = a_rLevel.m_vecBuildings[b];
		StreetBox oBox = rBuilding.m_oBox;
		oBox.m_iOwner = int(b);
		oSun.m_vecBoxes.push_back(oBox);
		if (rBuilding.m_fPodium > 0.0f)
			oSun.m_vecBoxes.push_back(
			    {oBox.m_fX0 - rBuilding.m_fPodium, oBox.m_fX0, oBox.m_fZ0, oBox.m_fZ1, rBuilding.m_fPodiumHeight, int(b)});
	}
	return oSun;
}

std::string KitBuildingName(const KitLevel& a_rLevel, size_t a_uiBuilding)
{
	// Two digits at least, more from building 100 on; 16 characters hold any 32-bit number.
	char szNumber[16];
	std::snprintf(szNumber, sizeof(szNumber), "%02u", unsigned(a_uiBuilding));
	return std::string(a_rLevel.m_szPrefix) + "_bld_" + szNumber;
}

std::string KitMaterialListSymbol(const KitLevel& a_rLevel, size_t a_uiBuilding)
{
	return std::string(a_rLevel.m_szPrefix) + "_mats_" + std::to_string(a_uiBuilding);
}

std::string KitFacadeMaterial(const KitLevel& a_rLevel, int a_iFacade)
{
	return std::string(a_rLevel.m_szPrefix) + "_facade_" + std::to_string(a_iFacade);
}

std::string KitRoofMaterial(const KitLevel& a_rLevel)
{
	return std::string(a_rLevel.m_szPrefix) + "_roof";
}

// Each face is an origin corner, the vectors across and down from it, and its normal. The order
// matters: the first KIT_WALL_FACES are the main walls, and KitBuildingModel gives everything
// after them the roof's material, the podium's walls included. Face index and count also select
// the place in the light map.
std::vector<StreetFace> KitBuildingFaces(const KitBuilding& a_rBuilding)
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
	// The podium leans against the -x wall, so it has no face on its +x side. It takes the count
	// from 5 faces to 9.
	if (fP > 0.0f) {
		const float fX = rBox.m_fX0 - fP;
		const float fPH = a_rBuilding.m_fPodiumHeight;
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ1}, {0.0f, 0.0f, -fD}, {0.0f, fPH, 0.0f}, {-1.0f, 0.0f, 0.0f}});
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ0}, {fP, 0.0f, 0.0f}, {0.0f, 0.0f, fD}, {0.0f, -1.0f, 0.0f}});
		vecFaces.push_back({{fX, -fPH, rBox.m_fZ0}, {fP, 0.0f, 0.0f}, {0.0f, fPH, 0.0f}, {0.0f, 0.0f, -1.0f}});
		vecFaces.push_back({{rBox.m_fX0, -fPH, rBox.m_fZ1}, {-fP, 0.0f, 0.0f}, {0.0f, fPH, 0.0f}, {0.0f, 0.0f, 1.0f}});
	}
	return vecFaces;
}

WorldModelWriter::Model KitBuildingModel(const KitLevel& a_rLevel, size_t a_uiBuilding)
{
	const KitBuilding& rBuilding = a_rLevel.m_vecBuildings[a_uiBuilding];
	const StreetBox& rBox = rBuilding.m_oBox;
	// The middle of the main box, podium left out, with y kept at the ground; KitMaterialList's
	// box assumes the same origin.
	const float afCentre[3] = {0.5f * (rBox.m_fX0 + rBox.m_fX1), 0.0f, 0.5f * (rBox.m_fZ0 + rBox.m_fZ1)};
	const std::vector<StreetFace> vecFaces = KitBuildingFaces(rBuilding);
	WorldModelWriter::Mesh oWalls;
	oWalls.m_strMaterial = KitFacadeMaterial(a_rLevel, rBuilding.m_iFacade);
	WorldModelWriter::Mesh oRoof;
	oRoof.m_strMaterial = KitRoofMaterial(a_rLevel);
	for (uint32_t f = 0; f < vecFaces.size(); f++) {
		const StreetFace& rFace = vecFaces[f];
		const bool bWall = f < KIT_WALL_FACES;
		// Across is always horizontal and down runs either along y or, on a flat top, along z, so
		// the component left out of each length is 0.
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
			// Walls repeat their texture by bay and floor, the other faces by the roof's repeat in
			// both directions. A wall 12 wide with bays of 4 runs from u = 0 to 3.
			const float fU0 = afS[k] * fAcross / (bWall ? a_rLevel.m_fBay : a_rLevel.m_fRoofRepeat);
			const float fV0 = afT[k] * fDown / (bWall ? a_rLevel.m_fFloor : a_rLevel.m_fRoofRepeat);
			aCorners[k] = KitVertex(afAt, rFace.m_afNormal, fU0, fV0, fU1, fV1);
		}
		KitQuad(bWall ? oWalls : oRoof, aCorners);
	}
	CollisionModelBuilder oCollision;
	const float afHalf[2] = {0.5f * (rBox.m_fX1 - rBox.m_fX0), 0.5f * (rBox.m_fZ1 - rBox.m_fZ0)};
	// The main box stands on the ground, from -height to 0 in y; a podium gets a box of its own
	// that meets it at the -x wall.
	oCollision.m_vecModels = {KitCollisionBox({-afHalf[0], -rBox.m_fHeight, -afHalf[1]}, {afHalf[0], 0.0f, afHalf[1]})};
	if (rBuilding.m_fPodium > 0.0f)
		oCollision.m_vecModels.push_back(KitCollisionBox({-afHalf[0] - rBuilding.m_fPodium, -rBuilding.m_fPodiumHeight, -afHalf[1]},
		                                                 {-afHalf[0], 0.0f, afHalf[1]}));
	WorldModelWriter::Model oModel;
	oModel.m_strName = KitBuildingName(a_rLevel, a_uiBuilding) + ".txs";
	oModel.m_vecCells = {WorldModelWriter::Cell{{oWalls, oRoof}, {}, {}}};
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

std::string KitRampName(const KitLevel& a_rLevel, size_t a_uiRamp)
{
	char szNumber[16];
	std::snprintf(szNumber, sizeof(szNumber), "%02u", unsigned(a_uiRamp));
	return std::string(a_rLevel.m_szPrefix) + "_ramp_" + szNumber;
}

std::string KitRampMaterial(const KitLevel& a_rLevel)
{
	return std::string(a_rLevel.m_szPrefix) + "_ramp";
}

// Each triangle brings its own three vertices. The slope and the high wall give two triangles each
// and the sides one each: 6 triangles, 18 vertices.
CollisionModelBuilder::Model KitRampCollision(const KitRamp& a_rRamp)
{
	CollisionModelBuilder::Model oModel;
	oModel.m_vecMaterials = {"stone", "glass"};
	oModel.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	std::array<float, 3> afInside;
	const auto vecFaces = KitRampModelFaces(a_rRamp, afInside);
	for (size_t f = 0; f < vecFaces.size(); f++) {
		const std::vector<std::array<float, 3>>& rFace = vecFaces[f];
		const std::array<float, 3> afOut = KitOutward(rFace, afInside);
		// A fan from the first point: a face of 4 points gives triangles 0 1 2 and 0 2 3, a side
		// of 3 points just the first.
		for (size_t t = 0; t + 2 < rFace.size(); t++) {
			std::array<std::array<float, 3>, 3> aTriangle = {rFace[0], rFace[t + 1], rFace[t + 2]};
			const std::array<float, 3> afCross = KitCross(aTriangle[0], aTriangle[1], aTriangle[2]);
			// KitRampFaces doesn't wind its points consistently, so a triangle whose cross product
			// points inwards has two corners swapped.
			if (afCross[0] * afOut[0] + afCross[1] * afOut[1] + afCross[2] * afOut[2] < 0.0f) std::swap(aTriangle[1], aTriangle[2]);
			for (const auto& rPoint : aTriangle) {
				// The index is taken before the vertex is appended, so it is the number of the
				// vertex about to be added.
				oModel.m_vecIndices.push_back(uint32_t(oModel.m_vecVertices.size() / 3));
				oModel.m_vecVertices.insert(oModel.m_vecVertices.end(), rPoint.begin(), rPoint.end());
			}
			// The slope, face 0, is stone; the high wall and the sides are glass.
			oModel.m_vecTriangleMaterials.push_back(uint8_t(f == 0 ? 0 : 1));
		}
	}
	return oModel;
}

WorldModelWriter::Model KitRampModel(const KitLevel& a_rLevel, size_t a_uiRamp)
{
	const KitRamp& rRamp = a_rLevel.m_vecRamps[a_uiRamp];
	WorldModelWriter::Mesh oMesh;
	oMesh.m_strMaterial = KitRampMaterial(a_rLevel);
	std::array<float, 3> afInside;
	for (const auto& rFace : KitRampModelFaces(rRamp, afInside)) {
		const std::array<float, 3> afOut = KitOutward(rFace, afInside);
		const float afNormal[3] = {afOut[0], afOut[1], afOut[2]};
		WorldModelWriter::Vertex aCorners[4];
		for (size_t k = 0; k < 4; k++) {
			// A side's fourth corner repeats its third: the quad's second triangle has no area.
			const std::array<float, 3>& rPoint = rFace[std::min(k, rFace.size() - 1)];
			const float afAt[3] = {rPoint[0], rPoint[1], rPoint[2]};
			// On an upright face either x or z is constant, so their sum runs evenly along it
			// whichever way the ramp faces, and -y counts height from the ground. The light map
			// coordinates stay at 0 for every corner.
			aCorners[k] = KitVertex(afAt, afNormal, (rPoint[0] + rPoint[2]) / a_rLevel.m_fRoofRepeat, -rPoint[1] / a_rLevel.m_fRoofRepeat,
			                        0.0f, 0.0f);
		}
		KitQuad(oMesh, aCorners);
	}
	CollisionModelBuilder oCollision;
	oCollision.m_vecModels = {KitRampCollision(rRamp)};
	WorldModelWriter::Model oModel;
	oModel.m_strName = KitRampName(a_rLevel, a_uiRamp) + ".txs";
	oModel.m_vecCells = {WorldModelWriter::Cell{{oMesh}, {}, {}}};
	oModel.m_oCollision = oCollision.Build();
	return oModel;
}

std::vector<uint8_t> KitCellFile(const KitLevel& a_rLevel, int a_iCell)
{
	const std::string strCell = KitCellName(a_rLevel, a_iCell);
	SkinModelWriter oFile;
	const std::string strLightMap = "lm_" + std::string(a_rLevel.m_szPrefix) + "_" + strCell;
	// Made from every building's boxes and not just this cell's, so that a building in a
	// neighbouring cell is taken into account here too.
	oFile.AddTexture(StreetGroundLightMap(strLightMap, KitSun(a_rLevel), KitCellX0(a_rLevel, a_iCell), KitCellZ0(a_rLevel, a_iCell),
	                                      KIT_CELL));
	// Every surface gets a material, also one the cell's ground doesn't use. The name has to be
	// the one KitGroundModel gives its meshes, and the textures come in the order of the vertices'
	// two coordinate sets.
	for (size_t s = 0; s < a_rLevel.m_vecSurfaces.size(); s++) {
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = KitGroundMaterial(a_rLevel, s, a_iCell);
		oMaterial.m_uiFlags = 0;
		oMaterial.m_vecTextures = {a_rLevel.m_vecSurfaces[s].m_szTexture, strLightMap};
		oFile.AddMaterial(oMaterial);
	}
	RecordImage oImage;
	WorldModelWriter::Write(oImage, KitGroundModel(a_rLevel, a_iCell));
	for (size_t b = 0; b < a_rLevel.m_vecBuildings.size(); b++) {
		const StreetBox& rBox = a_rLevel.m_vecBuildings[b].m_oBox;
		// A building's list goes to the one cell its main box's centre falls in, however far it
		// reaches into others. As KitCellAt clamps, a building centred outside the grid still gets
		// a cell.
		if (KitCellAt(a_rLevel, 0.5f * (rBox.m_fX0 + rBox.m_fX1), 0.5f * (rBox.m_fZ0 + rBox.m_fZ1)) == a_iCell)
			KitMaterialList(oImage, a_rLevel, b);
	}
	// The ground model and the lists share one image, so it is appended only when all of them are
	// in it.
	WorldModelWriter::AppendImage(oFile.Models().Builder(), oFile.Models().Section(), oImage);
	return oFile.Finish();
}

} // namespace SampleData
