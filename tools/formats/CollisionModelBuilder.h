#pragma once
// Builds a model's collision block (symbol "Collision") for tests and sample data.
//
// Block, 8 bytes: int32 model count, pointer to the models (16-aligned).
// Collision model, 160 bytes, little-endian:
//   0x00 local matrix (16 floats, row-major, rows 0-2 the basis, row 3 the position)
//   0x40 int32 bone index (-1 for none)
//   0x44 pointer to the vertices (three floats each), 0x48 int32 vertex count,
//   0x4C int32 strip count (0), 0x50 pointer to the indices, 0x54 int32 index count
//   0x58 byte mesh kind (2: a world mesh), 0x59 byte vertex stride (12), 0x5A byte vertex
//        format (0: floats), 0x5B byte shift (0), 0x5C byte index size (4), 0x5D byte index
//        stride (4), 0x5E byte primitive (3: triangle list), 0x5F byte 0
//   0x60 int32 material count, 0x64 pointer to the materials (one text pointer each, the
//        material's surface name), 0x68 word 0, 0x6C pointer to a tree record (null)
//   0x70 box half extents (4 floats, w 0), 0x80 box centre (4 floats, w 1)
//   0x90 pointer to the strip array (null), 0x94 pointer to one material number per triangle
//        (bytes; null when the model has one material), 0x98 float bounding radius, 0x9C word 0
// A model without triangles has no vertices or indices (primitive shapes only).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class CollisionModelBuilder
{
public:
	static constexpr uint32_t MODEL_SIZE = 160;
	static constexpr uint8_t MESHKIND_WORLD = 2;

	struct Model
	{
		float m_afLocalMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
		int32_t m_iBone = -1;
		uint8_t m_uiMeshKind = 0;
		std::vector<std::string> m_vecMaterials = {"default"};
		// x, y, z per vertex; three indices per triangle.
		std::vector<float> m_vecVertices;
		std::vector<uint32_t> m_vecIndices;
		// One material number per triangle; empty gives every triangle material 0.
		std::vector<uint8_t> m_vecTriangleMaterials;
		// Taken from the vertices when m_bExplicitBox is false.
		bool m_bExplicitBox = false;
		float m_afHalfExtents[3] = {};
		float m_afCentre[3] = {};
		float m_fBoundingRadius = 0.0f;
	};

	// Where Build put the records, for tests that break them.
	struct Layout
	{
		uint32_t m_uiBlock = 0;
		std::vector<uint32_t> m_vecModels;
	};

	// A model of one box's half extents at a centre, without triangles.
	static Model Box(const float a_afHalfExtents[3], const float a_afCentre[3], const std::string& a_strMaterial);
	// A flat square of two triangles, a_fSize wide, at height a_fY (its normal up, -y).
	static Model Square(float a_fSize, float a_fY, const std::string& a_strMaterial);

	std::vector<Model> m_vecModels;

	// Appends the block and its models to a_rImage under the symbol "Collision".
	void Build(RecordImage& a_rImage, Layout* a_pLayout = nullptr) const;
	RecordImage Build(Layout* a_pLayout = nullptr) const;
};

} // namespace VarenFormats
