#pragma once
// Writes a world model ("twld_<name>") into a record image: the model record, its world list
// of one world, the world's cells with their portals, render objects and sphere trees, and one
// world-mesh record (vertices, 16-bit indices, material name) per render object. The engine
// makes one LOD of it, a mesh per leaf index in cell order and tree order, each with the world
// material of its name ("tmat_<name>" records, written elsewhere). Every sphere is computed:
// an object's encloses its vertices, a node's its objects or children, the model's its cells.
//
// Record layouts, all fields little-endian 32-bit unless noted, pointers relocated:
//   model (40): name, world list, collision (0 unless the model has one: the block copied in,
//               16-aligned, its entry at its "Collision" symbol), skeleton header (0),
//               skeleton (0), float 0, bounding sphere (centre, radius).
//   world list (8): world count (1), worlds. World (8): cell count, cells.
//   cell (144): 16 bits, flags (16 bits), 108 bytes, portal count, portals, 8 bytes, visit
//               record (0), render-object count, render objects, sphere-tree root.
//   portal (32): word, adjacent-cell count, adjacent cells (32-bit indices), normal (3 floats),
//                vertex count (4), vertices (4 x 3 floats, all 0).
//   render object (20): sphere, world-mesh record.
//   tree, depth first: inner node (20): sphere, right child (its left child follows it); leaf
//                      (24 + 2 per index, 4-aligned): sphere, 0, index count, int16 indices.
//                      Leaves past the first hang off a chain of inner nodes, each with one
//                      leaf on its left.
//   world mesh (32): mesh (0), index count, vertex count, 0, material name, vertices, indices,
//                    flags (0). Vertex (52): position, normal, colour (3 floats each), uv0, uv1.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class VRBBuilder;

class WorldModelWriter
{
public:
	struct Vertex
	{
		float m_afPosition[3];
		float m_afNormal[3];
		float m_afColour[3];
		float m_afUV0[2];
		float m_afUV1[2];
	};
	static_assert(sizeof(Vertex) == 52);

	struct Mesh
	{
		std::string m_strMaterial;
		std::vector<Vertex> m_vecVertices;
		std::vector<uint16_t> m_vecIndices;
	};

	struct Cell
	{
		std::vector<Mesh> m_vecMeshes;
		// The tree's leaves, each a list of mesh indices; none: one leaf of every mesh in order.
		std::vector<std::vector<int16_t>> m_vecLeaves;
		// Each portal's adjacent cells.
		std::vector<std::vector<int32_t>> m_vecPortals;
	};

	struct Model
	{
		// The model manager's name of the model; the symbol is "twld_" + the name.
		std::string m_strName;
		std::vector<Cell> m_vecCells;
		// The collision block (CollisionModelBuilder's); empty for none. Its symbols are not copied.
		RecordImage m_oCollision = {};
	};

	// Offsets in the image of what was written, for tests that damage it.
	struct CellLayout
	{
		uint32_t m_uiCell;
		std::vector<uint32_t> m_vecMeshRecords;
		uint32_t m_uiRoot;
		std::vector<uint32_t> m_vecLeaves;
		std::vector<uint32_t> m_vecPortals;
	};
	struct Layout
	{
		uint32_t m_uiRecord;
		std::vector<CellLayout> m_vecCells;
	};

	static Layout Write(RecordImage& a_rImage, const Model& a_rModel);

	// Two triangles (0 1 2, 0 2 3) of the four corners, white, normal +z, uv0 = uv1 from the corner's
	// place in the square: (0, 0), (1, 0), (1, 1), (0, 1).
	static Mesh Quad(const std::string& a_strMaterial, const float (&a_afCorners)[4][3]);

	// Copies the image to the end of the builder's section (16-aligned): its pointers relocated,
	// its symbols kept. Returns the image's base offset.
	static uint32_t AppendImage(VRBBuilder& a_rBuilder, int a_iSection, const RecordImage& a_rImage);
};

} // namespace VarenFormats
