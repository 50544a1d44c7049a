#pragma once
// Writes a skinned model container: in one section, a keyframe library ("tkey_<library>")
// of two identity rotation keys followed by the keys of the sequences' tracks, a skeleton of
// named bones (each the child of the one before) whose named sequences read that library (a bone
// without a track in a sequence rests: one key of identity rotation), and a model ("tmod_<model>") with the given LODs of
// skin meshes; the skeleton also goes under "SkeletonHeader" and "Skeleton", and one collision
// model under "Collision" (a stand-in, or the block set by SetCollision, which the model header
// then points to). Further models (with names, bones and a library of their own) go
// into the same section; the stand-alone symbols stay the first model's.
//
// Record layouts, all fields little-endian 32-bit unless noted, pointers relocated:
//   library (52): name, 3 floats, translation / rotation / scale key counts, 3 words,
//                 translation / rotation / scale key arrays (rotation keys 16 bytes).
//   bone (176): rest rotation (quaternion), bind matrix, inverse bind matrix, name, parent
//               (16 bits, -1 for the root), 16 bits, position (3 floats), 12 bytes.
//   track (8): flags (8 bits, 0x1 translates), key size (8 bits: 4, or 6 when translating),
//              key count (16 bits), keys. Key: time (0..65535 across the sequence),
//              rotation-key index, translation-key index when translating (16 bits each).
//   sequence (24): name, flags (16 bits), mode (16 bits), word, duration (float), tracks (one
//                  per bone), bounding sphere (-1).
//   skeleton (72): bones, manual bones, sequences, animation slots (16 bits each), instances
//                  (16 bits), 16 bits, 40 bytes of library binding, bones, sequences,
//                  rotation interpolation (1 slerp), spheres, sphere count.
//   skeleton header (28): library name, key counts (3), first keys (3).
//   sub-mesh (52): vertices carried, 7, indices, bone count, bones, vertices, indices, 24
//                  bytes (word 0xA0 + sub-mesh index). Vertices (44 bytes, see SkinModelWriter):
//                  position, normal, blend weights, blend indices, uv, colour.
//   skin mesh (24): flags, sub-mesh count, index capacity, vertex capacity, material name,
//                   sub-meshes.
//   LOD counts (28): first-kind meshes, second-kind meshes, unsupported meshes, bounding
//                    sphere (centre, radius). LOD (12): counts, mesh pointers, mesh count.
//   model header (28): name, LOD count, float 2.5, skeleton header, skeleton, collision,
//                      LOD pointers.
//   collision (8): count, models; collision model (160, 16-byte aligned): matrix, 96 bytes.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/RecordImage.h"
#include "tools/formats/VRBBuilder.h"

namespace VarenFormats {

class ModelWriter
{
public:
	static constexpr uint32_t VERTEX_SIZE = 44;

	// Counts of one skin mesh record and its sub-meshes.
	struct MeshDesc
	{
		uint32_t m_uiVertexCount = 4;
		uint32_t m_uiIndexCount = 6;
		uint32_t m_uiSubMeshCount = 2;
		uint32_t m_uiBoneCount = 2;
		// Vertices and indices carried by every sub-mesh (vertices only by the first).
		uint32_t m_uiSubVertices = 4;
		uint32_t m_uiSubIndices = 6;
		std::string m_strMaterial = "Skin";
		// When given, the vertex bytes (m_uiSubVertices x VERTEX_SIZE) and indices written in
		// place of the patterns below.
		std::vector<uint8_t> m_vecVertices;
		std::vector<uint16_t> m_vecIndices;
		// When given, the bone map of every sub-mesh in place of bone b % the skeleton's bones.
		std::vector<uint32_t> m_vecBones;
		// The index pointer written as a raw address that no relocation fixes: it leads nowhere.
		bool m_bDanglingIndices = false;
	};

	struct LODDesc
	{
		std::vector<MeshDesc> m_vecMeshes;
		float m_fRadius = 1.0f;
		uint32_t m_uiUnsupported = 0;
		// Written as the record's mesh count when not -1.
		int64_t m_iMeshCountOverride = -1;
	};

	// A key of a bone's track: seconds into the sequence, the bone's rotation (quaternion x, y,
	// z, w) and, on a translating track, its translation from its parent.
	struct Key
	{
		float m_fTime = 0.0f;
		std::array<float, 4> m_afRotation = {0.0f, 0.0f, 0.0f, 1.0f};
		std::array<float, 3> m_afTranslation = {0.0f, 0.0f, 0.0f};
	};

	// The keys of one bone in a sequence, in time order.
	struct Track
	{
		uint32_t m_uiBone = 0;
		bool m_bTranslate = false;
		std::vector<Key> m_vecKeys;
	};

	struct Sequence
	{
		// Written as {name, duration[, mode[, flags[, tracks]]]}.
		Sequence(std::string a_strName, float a_fDuration, uint16_t a_uiMode = 0, uint16_t a_uiFlags = 0,
		         std::vector<Track> a_vecTracks = {})
		    : m_strName(std::move(a_strName)), m_fDuration(a_fDuration), m_uiMode(a_uiMode), m_uiFlags(a_uiFlags),
		      m_vecTracks(std::move(a_vecTracks))
		{
		}

		std::string m_strName;
		float m_fDuration;
		// 0 loops; another value plays once.
		uint16_t m_uiMode = 0;
		// 0x1: an overlay.
		uint16_t m_uiFlags = 0;
		// Bones without a track rest.
		std::vector<Track> m_vecTracks;
	};

	// The skeleton and names of the engine's model tests: three bones, two one-second
	// sequences, model and library "hero".
	ModelWriter();

	void SetModelName(const std::string& a_strName) { m_strModel = a_strName; }
	void SetLibraryName(const std::string& a_strName) { m_strLibrary = a_strName; }
	// Every bone rests at the model's origin until SetBonePositions.
	void SetBones(const std::vector<std::string>& a_vecBones)
	{
		m_vecBones = a_vecBones;
		m_vecBonePositions.clear();
	}
	// Rest positions in model space, one per bone in SetBones' order (bones past the list rest at
	// the origin): the bind matrices translate to them, their inverses back, and each bone's
	// position is its offset from its parent.
	void SetBonePositions(const std::vector<std::array<float, 3>>& a_vecPositions) { m_vecBonePositions = a_vecPositions; }
	void SetSequences(const std::vector<Sequence>& a_vecSequences) { m_vecSequences = a_vecSequences; }
	// Animation slots per skeleton instance; the sequence count when not set.
	void SetAnimationSlots(int a_iSlots) { m_iSlots = a_iSlots; }

	// The next model's collision block: a_rBlock's records, entered at its "Collision" symbol.
	void SetCollision(const RecordImage& a_rBlock) { m_oCollision = a_rBlock; }
	// Returns the offset of the model header, whose word 4 is the LOD count.
	uint32_t Model(const std::vector<LODDesc>& a_vecLODs, uint32_t a_uiLODCountOverride = 0);
	std::vector<uint8_t> Finish() const { return m_oBuilder.Finish(); }
	VRBBuilder& Builder() { return m_oBuilder; }
	int Section() const { return m_iSection; }

	// Vertex bytes of a sub-mesh: byte i is (mesh * 16 + i) & 0xFF; index i is mesh * 100 + i.
	static uint8_t VertexByte(int a_iMesh, int a_iByte) { return uint8_t((a_iMesh * 16 + a_iByte) & 0xFF); }
	static uint16_t Index(int a_iMesh, int a_iIndex) { return uint16_t(a_iMesh * 100 + a_iIndex); }
	// The eight corners of a cube of the half extent (position in the first 12 bytes of each
	// vertex) and its twelve triangles.
	static MeshDesc Cube(float a_fHalfExtent, const std::string& a_strMaterial);

private:
	void Align(uint32_t a_uiAlignment = 4);
	uint32_t String(const std::string& a_strText);
	void PatchFloat(uint32_t a_uiOffset, float a_fValue);
	std::array<float, 3> BonePosition(uint32_t a_uiBone) const;
	// Sets the key counts the skeleton header gives.
	uint32_t Library();
	// Each sequence's track key arrays, in its track order.
	std::vector<std::vector<uint32_t>> TrackKeys();
	uint32_t Skeleton();
	uint32_t Mesh(const MeshDesc& a_rDesc);
	uint32_t LOD(const LODDesc& a_rDesc);
	// The set collision block copied in (16-aligned), relocated; the offset of its entry.
	uint32_t CollisionBlock();
	// One stand-in collision model at x 7; the offset of the block.
	uint32_t StandInCollision();

	VRBBuilder m_oBuilder;
	int m_iSection;
	int m_iMeshes = 0;
	int m_iModels = 0;
	std::string m_strModel = "hero";
	std::string m_strLibrary = "hero";
	std::vector<std::string> m_vecBones;
	std::vector<std::array<float, 3>> m_vecBonePositions;
	std::vector<Sequence> m_vecSequences;
	int m_iSlots = -1;
	RecordImage m_oCollision;
	uint32_t m_uiQKeyCount = 0;
	uint32_t m_uiTKeyCount = 0;
};

} // namespace VarenFormats
