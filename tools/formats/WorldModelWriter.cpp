/*
 * Writes a world model into a RecordImage and copies finished images into a section of a
 * VRBBuilder. Records are written from the inside out: mesh data, mesh and object records, the
 * cell's tree and portals, the cell, then the world, the list that leads to it, and the model
 * record last, so most pointers can name something already placed. Bounding spheres rise the same
 * way, from vertices to meshes, leaves, cells and the model. The offsets gathered on the way are
 * returned as a layout.
 */
#include "tools/formats/WorldModelWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/formats/VRBBuilder.h"

namespace VarenFormats {

namespace {

// Sizes and field offsets in bytes. Records are made as zeros and then patched, so a field without
// a patch stays 0.
constexpr uint32_t MODEL_SIZE = 0x28;
constexpr uint32_t MODEL_WORLD_LIST = 0x04;
constexpr uint32_t MODEL_COLLISION = 0x08;
constexpr uint32_t MODEL_SPHERE = 0x18;
constexpr uint32_t WORLD_MODEL_WRITER_MESH_SIZE = 0x20;
constexpr uint32_t MESH_INDEX_COUNT = 0x04;
constexpr uint32_t MESH_VERTEX_COUNT = 0x08;
constexpr uint32_t MESH_MATERIAL = 0x10;
constexpr uint32_t MESH_VERTICES = 0x14;
constexpr uint32_t MESH_INDICES = 0x18;
constexpr uint32_t OBJECT_SIZE = 0x14;
constexpr uint32_t OBJECT_MESH = 0x10;
constexpr uint32_t CELL_SIZE = 0x90;
constexpr uint32_t CELL_PORTAL_COUNT = 0x70;
constexpr uint32_t CELL_PORTALS = 0x74;
constexpr uint32_t CELL_OBJECT_COUNT = 0x84;
constexpr uint32_t CELL_OBJECTS = 0x88;
constexpr uint32_t CELL_TREE = 0x8C;
constexpr uint32_t INNER_SIZE = 0x14;
constexpr uint32_t NODE_RIGHT = 0x10;
constexpr uint32_t LEAF_HEADER_SIZE = 0x18;
constexpr uint32_t LEAF_COUNT = 0x14;
constexpr uint32_t PORTAL_SIZE = 0x20;
constexpr uint32_t PORTAL_CELL_COUNT = 0x04;
constexpr uint32_t PORTAL_CELLS = 0x08;
constexpr uint32_t PORTAL_NORMAL_Z = 0x14;
constexpr uint32_t PORTAL_VERTEX_COUNT = 0x18;
constexpr uint32_t PORTAL_VERTICES = 0x1C;
constexpr uint32_t PORTAL_VERTICES_STORED = 4;

// Centre and radius.
struct Sphere
{
	float m_afCentre[3] = {0.0f, 0.0f, 0.0f};
	float m_fRadius = 0.0f;
};

// The centre of the box around the points (centre and radius of each), and the radius that
// reaches the farthest of them.
Sphere Enclose(const std::vector<Sphere>& a_rParts)
{
	Sphere oSphere;
	// No parts give a zero sphere at the origin.
	if (a_rParts.empty()) return oSphere;
	for (int c = 0; c < 3; c++) {
		float fMin = a_rParts[0].m_afCentre[c] - a_rParts[0].m_fRadius;
		float fMax = a_rParts[0].m_afCentre[c] + a_rParts[0].m_fRadius;
		for (const Sphere& rPart : a_rParts) {
			// The box spans whole spheres, not just their centres.
			fMin = std::min(fMin, rPart.m_afCentre[c] - rPart.m_fRadius);
			fMax = std::max(fMax, rPart.m_afCentre[c] + rPart.m_fRadius);
		}
		oSphere.m_afCentre[c] = (fMin + fMax) * 0.5f;
	}
	for (const Sphere& rPart : a_rParts) {
		const float dx = rPart.m_afCentre[0] - oSphere.m_afCentre[0];
		const float dy = rPart.m_afCentre[1] - oSphere.m_afCentre[1];
		const float dz = rPart.m_afCentre[2] - oSphere.m_afCentre[2];
		// For two spheres of radius 1 at x = 0 and x = 4 the box runs from -1 to 5, the centre is
		// 2 and the radius is 2 + 1 = 3.
		oSphere.m_fRadius = std::max(oSphere.m_fRadius, std::sqrt(dx * dx + dy * dy + dz * dz) + rPart.m_fRadius);
	}
	return oSphere;
}

// Treats each vertex as a sphere of radius 0, so Enclose serves for points as well.
Sphere MeshSphere(const WorldModelWriter::Mesh& a_rMesh)
{
	std::vector<Sphere> vecPoints;
	for (const WorldModelWriter::Vertex& rVertex : a_rMesh.m_vecVertices) {
		Sphere oPoint;
		std::copy(rVertex.m_afPosition, rVertex.m_afPosition + 3, oPoint.m_afCentre);
		vecPoints.push_back(oPoint);
	}
	return Enclose(vecPoints);
}

// Fills 16 bytes: the centre's three floats, then the radius.
void PatchSphere(RecordImage& a_rImage, uint32_t a_uiAt, const Sphere& a_rSphere)
{
	for (uint32_t c = 0; c < 3; c++) a_rImage.PatchFloat(a_uiAt + 4 * c, a_rSphere.m_afCentre[c]);
	a_rImage.PatchFloat(a_uiAt + 12, a_rSphere.m_fRadius);
}

// Writes an array of pointers and returns its offset, or NULL_TARGET when there are no targets, so
// that the owner does not point at whatever comes next.
uint32_t Pointers(RecordImage& a_rImage, const std::vector<uint32_t>& a_rTargets)
{
	a_rImage.Align(4);
	const uint32_t uiArray = a_rImage.Size();
	for (uint32_t uiTarget : a_rTargets) a_rImage.AppendPointer(uiTarget);
	return a_rTargets.empty() ? RecordImage::NULL_TARGET : uiArray;
}

uint32_t MeshRecord(RecordImage& a_rImage, const WorldModelWriter::Mesh& a_rMesh)
{
	// The name, vertices and indices go in ahead of the record, so their offsets are known when
	// its pointers are patched. Text can end at any byte, hence the alignment before the vertices.
	const uint32_t uiName = a_rImage.AppendText(a_rMesh.m_strMaterial);
	a_rImage.Align(4);
	const std::vector<WorldModelWriter::Vertex>& rVertices = a_rMesh.m_vecVertices;
	// Vertices are copied as raw memory, so the layout of the Vertex struct is the file's layout:
	// changing its members changes the format.
	const uint32_t uiVertices = a_rImage.Append(rVertices.data(), rVertices.size() * sizeof(WorldModelWriter::Vertex));
	const uint32_t uiIndices = a_rImage.Append(a_rMesh.m_vecIndices.data(), a_rMesh.m_vecIndices.size() * 2);
	// Indices are 2 bytes each, so an odd count ends off a word boundary.
	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.AppendZeros(WORLD_MODEL_WRITER_MESH_SIZE);
	a_rImage.PatchWord(uiRecord + MESH_INDEX_COUNT, uint32_t(a_rMesh.m_vecIndices.size()));
	a_rImage.PatchWord(uiRecord + MESH_VERTEX_COUNT, uint32_t(a_rMesh.m_vecVertices.size()));
	a_rImage.PatchPointer(uiRecord + MESH_MATERIAL, uiName);
	a_rImage.PatchPointer(uiRecord + MESH_VERTICES, uiVertices);
	a_rImage.PatchPointer(uiRecord + MESH_INDICES, uiIndices);
	return uiRecord;
}

// The indices follow the header directly, without a pointer to them. Three of them take 6 bytes
// and are padded to 8, so that the next node starts on a word.
uint32_t Leaf(RecordImage& a_rImage, const std::vector<int16_t>& a_rIndices, const Sphere& a_rSphere)
{
	const uint32_t uiLeaf = a_rImage.AppendZeros(LEAF_HEADER_SIZE);
	PatchSphere(a_rImage, uiLeaf, a_rSphere);
	a_rImage.PatchWord(uiLeaf + LEAF_COUNT, uint32_t(a_rIndices.size()));
	a_rImage.Append(a_rIndices.data(), a_rIndices.size() * sizeof(int16_t));
	a_rImage.Align(4);
	return uiLeaf;
}

// The tree of the leaves, depth first; its leaves' offsets go to a_rLayout.
void Tree(RecordImage& a_rImage, const std::vector<std::vector<int16_t>>& a_rLeaves,
          const std::vector<Sphere>& a_rObjects, WorldModelWriter::CellLayout& a_rLayout)
{
	// The leaves' spheres are worked out up front because an inner node needs those of the leaves
	// after it. An index outside the objects adds nothing to a sphere, but Leaf still writes it,
	// so malformed lists reach the file as given.
	std::vector<Sphere> vecLeaves;
	for (const std::vector<int16_t>& rLeaf : a_rLeaves) {
		std::vector<Sphere> vecObjects;
		for (int16_t iIndex : rLeaf)
			if (iIndex >= 0 && size_t(iIndex) < a_rObjects.size()) vecObjects.push_back(a_rObjects[size_t(iIndex)]);
		vecLeaves.push_back(Enclose(vecObjects));
	}
	// Where the last inner node's right pointer sits; it waits for the next node's offset.
	uint32_t uiPendingRight = RecordImage::NULL_TARGET;
	// Every leaf but the last gets an inner node in front of it, so the tree is a chain leaning
	// right. Three leaves are stored as inner 0, leaf 0, inner 1, leaf 1, leaf 2, where inner 0's
	// right pointer names inner 1 and inner 1's names leaf 2. The left child has no pointer: it
	// starts right behind its inner node, so nothing may be written between them.
	for (size_t i = 0; i < a_rLeaves.size(); i++) {
		const bool bLast = i + 1 == a_rLeaves.size();
		uint32_t uiNode = a_rImage.Size();
		if (uiPendingRight != RecordImage::NULL_TARGET) a_rImage.PatchPointer(uiPendingRight, uiNode);
		// The root is the first inner node, or the leaf itself when there is just one.
		if (i == 0) a_rLayout.m_uiRoot = uiNode;
		if (!bLast) {
			a_rImage.AppendZeros(INNER_SIZE);
			// Covers leaf i and all leaves after it, which is what hangs below this node.
			PatchSphere(a_rImage, uiNode, Enclose(std::vector<Sphere>(vecLeaves.begin() + long(i), vecLeaves.end())));
			uiPendingRight = uiNode + NODE_RIGHT;
		}
		a_rLayout.m_vecLeaves.push_back(Leaf(a_rImage, a_rLeaves[i], vecLeaves[i]));
	}
}

// The four vertices are 48 zero bytes, so the portal has no real outline; its normal points down
// the z axis.
uint32_t Portal(RecordImage& a_rImage, const std::vector<int32_t>& a_rCells)
{
	const uint32_t uiCells = a_rImage.Append(a_rCells.data(), a_rCells.size() * sizeof(int32_t));
	const uint32_t uiVertices = a_rImage.AppendZeros(PORTAL_VERTICES_STORED * 12);
	const uint32_t uiPortal = a_rImage.AppendZeros(PORTAL_SIZE);
	a_rImage.PatchWord(uiPortal + PORTAL_CELL_COUNT, uint32_t(a_rCells.size()));
	// With no cells, uiCells would name the vertices that follow, so the pointer is left unset.
	if (!a_rCells.empty()) a_rImage.PatchPointer(uiPortal + PORTAL_CELLS, uiCells);
	a_rImage.PatchFloat(uiPortal + PORTAL_NORMAL_Z, -1.0f);
	a_rImage.PatchWord(uiPortal + PORTAL_VERTEX_COUNT, PORTAL_VERTICES_STORED);
	a_rImage.PatchPointer(uiPortal + PORTAL_VERTICES, uiVertices);
	return uiPortal;
}

// The block's records copied to the image's end (16-aligned), pointers relocated; the offset of
// its entry.
uint32_t CopyCollision(RecordImage& a_rImage, const RecordImage& a_rBlock)
{
	// Placing the block on a 16-byte boundary keeps the alignment that its records had up to that
	// size.
	a_rImage.Align(16);
	const uint32_t uiBase = a_rImage.Append(a_rBlock.Data().data(), a_rBlock.Size());
	// Pointer words in the block are offsets from its own start, so both the pointer's place and
	// its target move by uiBase: with a base of 64, the pointer at 8 holding 32 becomes one at 72
	// holding 96.
	for (uint32_t uiPointer : a_rBlock.Pointers()) a_rImage.PatchPointer(uiBase + uiPointer, uiBase + a_rBlock.ReadWord(uiPointer));
	// Without a "Collision" symbol the entry is the block's start. The block's symbols are not
	// carried over into the image.
	uint32_t uiEntry = uiBase;
	for (const auto& rSymbol : a_rBlock.Symbols())
		if (rSymbol.first == "Collision") uiEntry = uiBase + rSymbol.second;
	return uiEntry;
}

// Writes a cell and all it owns, the cell record last. The cell's bounding sphere goes back
// through a_rSphere, its offsets through the result.
WorldModelWriter::CellLayout WriteCell(RecordImage& a_rImage, const WorldModelWriter::Cell& a_rCell, Sphere& a_rSphere)
{
	WorldModelWriter::CellLayout oLayout{};
	// Value initialisation would leave 0, which is a real offset. Tree sets the root only when
	// there are leaves, so this value stays for a cell without them.
	oLayout.m_uiRoot = RecordImage::NULL_TARGET;
	std::vector<Sphere> vecSpheres;
	std::vector<uint32_t> vecObjects;
	for (const WorldModelWriter::Mesh& rMesh : a_rCell.m_vecMeshes) {
		oLayout.m_vecMeshRecords.push_back(MeshRecord(a_rImage, rMesh));
		// Spheres are kept in mesh order, because the leaf indices are looked up in this vector.
		vecSpheres.push_back(MeshSphere(rMesh));
		const uint32_t uiObject = a_rImage.AppendZeros(OBJECT_SIZE);
		PatchSphere(a_rImage, uiObject, vecSpheres.back());
		a_rImage.PatchPointer(uiObject + OBJECT_MESH, oLayout.m_vecMeshRecords.back());
		vecObjects.push_back(uiObject);
	}
	a_rSphere = Enclose(vecSpheres);
	const uint32_t uiObjects = Pointers(a_rImage, vecObjects);

	std::vector<std::vector<int16_t>> vecLeaves = a_rCell.m_vecLeaves;
	// Without leaves of its own, a cell with meshes gets one leaf holding them all: three meshes
	// give {0, 1, 2}.
	if (vecLeaves.empty() && !a_rCell.m_vecMeshes.empty()) {
		vecLeaves.emplace_back();
		for (size_t i = 0; i < a_rCell.m_vecMeshes.size(); i++) vecLeaves[0].push_back(int16_t(i));
	}
	Tree(a_rImage, vecLeaves, vecSpheres, oLayout);
	for (const std::vector<int32_t>& rPortal : a_rCell.m_vecPortals)
		oLayout.m_vecPortals.push_back(Portal(a_rImage, rPortal));
	const uint32_t uiPortals = Pointers(a_rImage, oLayout.m_vecPortals);

	oLayout.m_uiCell = a_rImage.AppendZeros(CELL_SIZE);
	a_rImage.PatchWord(oLayout.m_uiCell + CELL_PORTAL_COUNT, uint32_t(oLayout.m_vecPortals.size()));
	a_rImage.PatchPointer(oLayout.m_uiCell + CELL_PORTALS, uiPortals);
	a_rImage.PatchWord(oLayout.m_uiCell + CELL_OBJECT_COUNT, uint32_t(vecObjects.size()));
	a_rImage.PatchPointer(oLayout.m_uiCell + CELL_OBJECTS, uiObjects);
	a_rImage.PatchPointer(oLayout.m_uiCell + CELL_TREE, oLayout.m_uiRoot);
	return oLayout;
}

} // namespace

WorldModelWriter::Layout WorldModelWriter::Write(RecordImage& a_rImage, const Model& a_rModel)
{
	Layout oLayout{};
	a_rImage.Align(16);
	std::vector<Sphere> vecCellSpheres;
	std::vector<uint32_t> vecCells;
	// The sphere's slot is added before the call so that WriteCell can fill it in place; spheres,
	// layouts and cell offsets stay in the model's order.
	for (const Cell& rCell : a_rModel.m_vecCells) {
		vecCellSpheres.emplace_back();
		oLayout.m_vecCells.push_back(WriteCell(a_rImage, rCell, vecCellSpheres.back()));
		vecCells.push_back(oLayout.m_vecCells.back().m_uiCell);
	}
	const uint32_t uiCells = Pointers(a_rImage, vecCells);
	// Three small records chain the cells to the model: a cell count with the cell array, a
	// one-entry array naming that world, and a list with count 1 naming the array.
	const uint32_t uiWorld = a_rImage.AppendWord(uint32_t(vecCells.size()));
	a_rImage.AppendPointer(uiCells);
	const uint32_t uiWorlds = a_rImage.AppendPointer(uiWorld);
	const uint32_t uiList = a_rImage.AppendWord(1);
	a_rImage.AppendPointer(uiWorlds);
	const uint32_t uiName = a_rImage.AppendText(a_rModel.m_strName);
	// An empty collision image yields no block, and the model's collision field then stays 0.
	const uint32_t uiCollision =
	    a_rModel.m_oCollision.Size() > 0 ? CopyCollision(a_rImage, a_rModel.m_oCollision) : RecordImage::NULL_TARGET;
	// The name and the collision block can end at any offset, so the model record is aligned
	// again.
	a_rImage.Align(16);
	oLayout.m_uiRecord = a_rImage.AppendZeros(MODEL_SIZE);
	a_rImage.PatchPointer(oLayout.m_uiRecord, uiName);
	a_rImage.PatchPointer(oLayout.m_uiRecord + MODEL_WORLD_LIST, uiList);
	if (uiCollision != RecordImage::NULL_TARGET) a_rImage.PatchPointer(oLayout.m_uiRecord + MODEL_COLLISION, uiCollision);
	// Encloses the cells' spheres, not the vertices, so it can be wider than the geometry needs.
	PatchSphere(a_rImage, oLayout.m_uiRecord + MODEL_SPHERE, Enclose(vecCellSpheres));
	a_rImage.Symbol("twld_" + a_rModel.m_strName, oLayout.m_uiRecord);
	return oLayout;
}

// Makes a mesh of two triangles from four corners. The corners must go round the outline in order,
// since the triangles 0, 1, 2 and 0, 2, 3 share the diagonal from 0 to 2.
WorldModelWriter::Mesh WorldModelWriter::Quad(const std::string& a_strMaterial, const float (&a_afCorners)[4][3])
{
	constexpr float UV[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	Mesh oMesh;
	oMesh.m_strMaterial = a_strMaterial;
	for (int i = 0; i < 4; i++) {
		Vertex oVertex{};
		std::copy(a_afCorners[i], a_afCorners[i] + 3, oVertex.m_afPosition);
		// Fixed to +z and not worked out from the corners, so it fits a quad lying in the xy
		// plane.
		oVertex.m_afNormal[2] = 1.0f;
		std::fill(oVertex.m_afColour, oVertex.m_afColour + 3, 1.0f);
		std::copy(UV[i], UV[i] + 2, oVertex.m_afUV0);
		std::copy(UV[i], UV[i] + 2, oVertex.m_afUV1);
		oMesh.m_vecVertices.push_back(oVertex);
	}
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oMesh;
}

uint32_t WorldModelWriter::AppendImage(VRBBuilder& a_rBuilder, int a_iSection, const RecordImage& a_rImage)
{
	// Appending nothing returns the section's size.
	uint32_t uiBase = a_rBuilder.AppendZeros(a_iSection, 0);
	// A section 20 bytes long gets 12 more, so the image starts at 32 and its 16-byte alignments
	// hold within the section.
	if (uiBase % 16) a_rBuilder.AppendZeros(a_iSection, 16 - uiBase % 16);
	uiBase = a_rBuilder.Append(a_iSection, a_rImage.Data().data(), a_rImage.Size());
	// The image's offsets count from its own start, so pointers, targets and symbols all move by
	// uiBase. Pointer rewrites the copied word and lists the relocation, with this section as both
	// source and target.
	for (uint32_t uiPointer : a_rImage.Pointers())
		a_rBuilder.Pointer(a_iSection, uiBase + uiPointer, a_iSection, uiBase + a_rImage.ReadWord(uiPointer));
	for (const auto& rSymbol : a_rImage.Symbols()) a_rBuilder.Symbol(rSymbol.first, a_iSection, uiBase + rSymbol.second);
	return uiBase;
}

} // namespace VarenFormats
