/*
 * Builds models in one section of m_oBuilder, largely children before parents so that offsets are
 * known when pointers are written. Model() drives it: Library() pools the animation keys,
 * Skeleton() writes bones, tracks and sequences that index that pool, LOD() calls Mesh() for each
 * mesh, and the header then ties them together. Library() has to run first, as it sets the key
 * counts that Model() copies into the skeleton header. Records are appended as zeros and patched
 * in place, so a field left unpatched stays 0.
 */
#include "tools/formats/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VarenFormats {

namespace {

constexpr uint32_t LIBRARY_SIZE = 52;
constexpr uint32_t LIBRARY_TKEY_COUNT = 0x10;
constexpr uint32_t LIBRARY_QKEY_COUNT = 0x14;
constexpr uint32_t LIBRARY_TKEYS = 0x28;
constexpr uint32_t LIBRARY_QKEYS = 0x2C;
// The identity rotations resting bones read, first in the library.
constexpr uint32_t RESTING_QKEYS = 2;
// A multiple of 16, so with the first bone at a 16-byte boundary every bone and both its matrices
// are too.
constexpr uint32_t BONE_SIZE = 176;
constexpr uint32_t BONE_TRANSFORM = 0x10;
constexpr uint32_t BONE_TRANSFORM_INV = 0x50;
constexpr uint32_t BONE_NAME = 0x90;
constexpr uint32_t BONE_PARENT = 0x94;
constexpr uint32_t BONE_POSITION = 0x98;
// Float index of a matrix's translation row.
constexpr int MATRIX_TRANSLATION = 12;
constexpr uint32_t MODEL_WRITER_TRACK_SIZE = 8;
constexpr uint32_t TRACK_TRANSLATE = 0x1;
constexpr uint32_t KEY_SIZE_ROTATION = 4;
constexpr uint32_t KEY_SIZE_TRANSLATION = 6;
constexpr uint32_t SEQUENCE_SIZE = 24;
// Flags in the low half-word, the play mode in the high one.
constexpr uint32_t SEQUENCE_FLAGS = 0x04;
constexpr uint32_t SEQUENCE_DURATION = 0x0C;
constexpr uint32_t SEQUENCE_TRACKS = 0x10;
constexpr uint32_t SEQUENCE_SPHERE = 0x14;
constexpr uint32_t SKELETON_SIZE = 0x48;
constexpr uint32_t SKELETON_BONES = 0x34;
constexpr uint32_t SKELETON_SEQUENCES = 0x38;
constexpr uint32_t SKELETON_INTERPOLATION = 0x3C;
constexpr uint32_t INTERP_SLERP = 1;
constexpr uint32_t SKELETON_HEADER_SIZE = 0x1C;
constexpr uint32_t SKELETON_HEADER_TKEYS = 4;
constexpr uint32_t SKELETON_HEADER_QKEYS = 8;
constexpr uint32_t SUBMESH_SIZE = 52;
constexpr uint32_t MESH_SIZE = 0x18;
constexpr uint32_t LOD_COUNTS_SIZE = 0x1C;
constexpr uint32_t LOD_COUNTS_RADIUS = 0x18;
constexpr uint32_t LOD_SIZE = 12;
constexpr uint32_t MODEL_HEADER_SIZE = 0x1C;
constexpr uint32_t COLLISION_MODEL_SIZE = 160;
constexpr uint32_t COLLISION_SIZE = 8;
constexpr uint32_t MATRIX_TRANSLATION_X = 48;
// An address low in memory, where no container is loaded.
constexpr uint32_t DANGLING_ADDRESS = 0x100;

const float IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

ModelWriter::ModelWriter()
    : m_iSection(m_oBuilder.AddSection(16)), m_vecBones{"Bone0", "Bone1", "Bone2"},
      m_vecSequences{{"Idle", 1.0f}, {"Walk", 1.0f}}
{
}

// Appending zero bytes is a way to ask for the current size. At size 10 an alignment of 4 adds 2
// zeros; at 12 it adds none.
void ModelWriter::Align(uint32_t a_uiAlignment)
{
	const uint32_t uiSize = m_oBuilder.AppendZeros(m_iSection, 0);
	if (uiSize % a_uiAlignment) m_oBuilder.AppendZeros(m_iSection, a_uiAlignment - uiSize % a_uiAlignment);
}

uint32_t ModelWriter::String(const std::string& a_strText)
{
	return m_oBuilder.Append(m_iSection, a_strText.c_str(), a_strText.size() + 1);
}

// PatchWord() takes an integer, so the float's bits are copied unchanged: 1.0f goes in as
// 0x3F800000.
void ModelWriter::PatchFloat(uint32_t a_uiOffset, float a_fValue)
{
	uint32_t uiWord;
	memcpy(&uiWord, &a_fValue, 4);
	m_oBuilder.PatchWord(m_iSection, a_uiOffset, uiWord);
}

uint32_t ModelWriter::Library()
{
	// The resting bones' identity rotations, then the keys of every track in sequence and track
	// order, which Skeleton() follows when it indexes them.
	std::vector<float> vecQKeys = {0, 0, 0, 1, 0, 0, 0, 1};
	std::vector<float> vecTKeys;
	for (const Sequence& rSequence : m_vecSequences) {
		for (const Track& rTrack : rSequence.m_vecTracks) {
			for (const Key& rKey : rTrack.m_vecKeys) {
				vecQKeys.insert(vecQKeys.end(), rKey.m_afRotation.begin(), rKey.m_afRotation.end());
				if (rTrack.m_bTranslate)
					vecTKeys.insert(vecTKeys.end(), rKey.m_afTranslation.begin(), rKey.m_afTranslation.end());
			}
		}
	}
	// Four floats a rotation and three a translation. With a single translating track of 3 keys
	// the counts are 5 rotations, 2 of them the resting ones, and 3 translations.
	m_uiQKeyCount = uint32_t(vecQKeys.size() / 4);
	m_uiTKeyCount = uint32_t(vecTKeys.size() / 3);
	Align();
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, LIBRARY_SIZE);
	m_oBuilder.Pointer(m_iSection, uiRecord, m_iSection, String(m_strLibrary));
	m_oBuilder.PatchWord(m_iSection, uiRecord + LIBRARY_TKEY_COUNT, m_uiTKeyCount);
	m_oBuilder.PatchWord(m_iSection, uiRecord + LIBRARY_QKEY_COUNT, m_uiQKeyCount);
	Align();
	m_oBuilder.Pointer(m_iSection, uiRecord + LIBRARY_QKEYS, m_iSection,
	                   m_oBuilder.Append(m_iSection, vecQKeys.data(), vecQKeys.size() * 4));
	if (!vecTKeys.empty())
		m_oBuilder.Pointer(m_iSection, uiRecord + LIBRARY_TKEYS, m_iSection,
		                   m_oBuilder.Append(m_iSection, vecTKeys.data(), vecTKeys.size() * 4));
	m_oBuilder.Symbol("tkey_" + m_strLibrary, m_iSection, uiRecord);
	return uiRecord;
}

// Writes each track's key records and returns their offsets by sequence and track position. It
// recounts the pool indices instead of looking them up, so its loops must visit sequences, tracks
// and keys exactly as Library() does; changing one order alone would make bones read other tracks'
// keys.
std::vector<std::vector<uint32_t>> ModelWriter::TrackKeys()
{
	std::vector<std::vector<uint32_t>> vecOffsets(m_vecSequences.size());
	uint32_t uiQKey = RESTING_QKEYS;
	uint32_t uiTKey = 0;
	for (size_t s = 0; s < m_vecSequences.size(); s++) {
		const Sequence& rSequence = m_vecSequences[s];
		for (const Track& rTrack : rSequence.m_vecTracks) {
			std::vector<uint16_t> vecFields;
			for (const Key& rKey : rTrack.m_vecKeys) {
				// Time is stored as a 16-bit fraction of the sequence: a key at 0.5 s of 2 s gives
				// 0.25 * 65535 = 16383.75, rounded to 16384. Times outside the sequence are
				// clamped to its ends, and a duration of 0 puts each key at the start instead of
				// dividing by it.
				const float fRatio = rSequence.m_fDuration > 0.0f ? rKey.m_fTime / rSequence.m_fDuration : 0.0f;
				vecFields.push_back(uint16_t(std::lround(std::clamp(fRatio, 0.0f, 1.0f) * 65535.0f)));
				vecFields.push_back(uint16_t(uiQKey++));
				if (rTrack.m_bTranslate) vecFields.push_back(uint16_t(uiTKey++));
			}
			Align();
			// A track without keys still gets an entry, so positions here match m_vecTracks;
			// Skeleton() treats it as resting and doesn't read the 0.
			vecOffsets[s].push_back(vecFields.empty() ? 0 : m_oBuilder.Append(m_iSection, vecFields.data(), vecFields.size() * 2));
		}
	}
	return vecOffsets;
}

std::array<float, 3> ModelWriter::BonePosition(uint32_t a_uiBone) const
{
	return a_uiBone < m_vecBonePositions.size() ? m_vecBonePositions[a_uiBone] : std::array<float, 3>{};
}

// Names go first, and TrackKeys() runs between the bone and track arrays, because bones, tracks
// and sequences are found by index and can't have other data between their entries. Library() must
// have pooled the same sequences before.
uint32_t ModelWriter::Skeleton()
{
	const uint32_t uiBoneCount = uint32_t(m_vecBones.size());
	const uint32_t uiSequenceCount = uint32_t(m_vecSequences.size());
	std::vector<uint32_t> vecBoneNames;
	for (const std::string& rName : m_vecBones) vecBoneNames.push_back(String(rName));
	std::vector<uint32_t> vecSequenceNames;
	for (const Sequence& rSequence : m_vecSequences) vecSequenceNames.push_back(String(rSequence.m_strName));

	Align(16);
	const uint32_t uiBones = m_oBuilder.AppendZeros(m_iSection, uiBoneCount * BONE_SIZE);
	for (uint32_t i = 0; i < uiBoneCount; i++) {
		const uint32_t uiBone = uiBones + i * BONE_SIZE;
		// Rest rotation: the identity quaternion.
		PatchFloat(uiBone + 12, 1.0f);
		for (int k = 0; k < 16; k++) {
			PatchFloat(uiBone + BONE_TRANSFORM + 4 * k, IDENTITY[k]);
			PatchFloat(uiBone + BONE_TRANSFORM_INV + 4 * k, IDENTITY[k]);
		}
		// Each bone is the child of the one before: its position is the offset from that one.
		const std::array<float, 3> afRest = BonePosition(i);
		const std::array<float, 3> afParent = i > 0 ? BonePosition(i - 1) : std::array<float, 3>{};
		for (int k = 0; k < 3; k++) {
			PatchFloat(uiBone + BONE_TRANSFORM + 4 * (MATRIX_TRANSLATION + k), afRest[k]);
			// The rest pose has no rotation, so negating the position inverts the matrix.
			// Subtracting from 0.0f keeps a zero as +0.0, where a minus sign would give -0.0 and
			// other bytes.
			PatchFloat(uiBone + BONE_TRANSFORM_INV + 4 * (MATRIX_TRANSLATION + k), 0.0f - afRest[k]);
			// Bones at x = 0, 3 and 5 store offsets 0, 3 and 2.
			PatchFloat(uiBone + BONE_POSITION + 4 * k, afRest[k] - afParent[k]);
		}
		m_oBuilder.Pointer(m_iSection, uiBone + BONE_NAME, m_iSection, vecBoneNames[i]);
		// For bone 0 the subtraction wraps and the inner cast leaves 0xFFFF as its parent. Cutting
		// to 16 bits before widening keeps the upper half of the word 0.
		m_oBuilder.PatchWord(m_iSection, uiBone + BONE_PARENT, uint32_t(uint16_t(i - 1)));
	}
	// A resting bone's track: one key at time 0 reading rotation key 0.
	const uint32_t uiKeys = m_oBuilder.AppendZeros(m_iSection, 4);
	const std::vector<std::vector<uint32_t>> vecTrackKeys = TrackKeys();
	Align();
	// A full grid, one track for each bone in each sequence: with 3 bones, bone 2 of sequence 1 is
	// entry 1 * 3 + 2 = 5, at byte 40.
	const uint32_t uiTracks = m_oBuilder.AppendZeros(m_iSection, uiSequenceCount * uiBoneCount * MODEL_WRITER_TRACK_SIZE);
	for (uint32_t s = 0; s < uiSequenceCount; s++) {
		const std::vector<Track>& rTracks = m_vecSequences[s].m_vecTracks;
		for (uint32_t b = 0; b < uiBoneCount; b++) {
			const uint32_t uiTrack = uiTracks + (s * uiBoneCount + b) * MODEL_WRITER_TRACK_SIZE;
			const auto itTrack =
			    std::find_if(rTracks.begin(), rTracks.end(), [b](const Track& a_rTrack) { return a_rTrack.m_uiBone == b; });
			// A bone without a track, or with a track without keys, rests.
			if (itTrack == rTracks.end() || itTrack->m_vecKeys.empty()) {
				// Flags 0, key size 4 in the second byte, one key in the high half: 0x00010400.
				// All resting bones share the one key record.
				m_oBuilder.PatchWord(m_iSection, uiTrack, KEY_SIZE_ROTATION << 8 | 1u << 16);
				m_oBuilder.Pointer(m_iSection, uiTrack + 4, m_iSection, uiKeys);
				continue;
			}
			const uint32_t uiFlags = itTrack->m_bTranslate ? TRACK_TRANSLATE : 0;
			const uint32_t uiKeySize = itTrack->m_bTranslate ? KEY_SIZE_TRANSLATION : KEY_SIZE_ROTATION;
			// A translating track of 5 keys packs to 1 | 6 << 8 | 5 << 16 = 0x00050601. The key
			// size must match what TrackKeys() wrote: two 16-bit fields, or three with a
			// translation.
			m_oBuilder.PatchWord(m_iSection, uiTrack, uiFlags | uiKeySize << 8 | uint32_t(itTrack->m_vecKeys.size()) << 16);
			// The offsets are indexed by the track's place in the list, not by its bone.
			m_oBuilder.Pointer(m_iSection, uiTrack + 4, m_iSection, vecTrackKeys[s][size_t(itTrack - rTracks.begin())]);
		}
	}
	const uint32_t uiSequences = m_oBuilder.AppendZeros(m_iSection, uiSequenceCount * SEQUENCE_SIZE);
	for (uint32_t s = 0; s < uiSequenceCount; s++) {
		const uint32_t uiSequence = uiSequences + s * SEQUENCE_SIZE;
		m_oBuilder.Pointer(m_iSection, uiSequence, m_iSection, vecSequenceNames[s]);
		m_oBuilder.PatchWord(m_iSection, uiSequence + SEQUENCE_FLAGS, (uint32_t(m_vecSequences[s].m_uiMode) << 16) | m_vecSequences[s].m_uiFlags);
		PatchFloat(uiSequence + SEQUENCE_DURATION, m_vecSequences[s].m_fDuration);
		m_oBuilder.Pointer(m_iSection, uiSequence + SEQUENCE_TRACKS, m_iSection, uiTracks + s * uiBoneCount * MODEL_WRITER_TRACK_SIZE);
		m_oBuilder.PatchWord(m_iSection, uiSequence + SEQUENCE_SPHERE, uint32_t(-1));
	}
	// A negative m_iSlots means as many slots as sequences. They share a word below, slots in the
	// high half: 2 and 2 give 0x00020002.
	const uint32_t uiSlots = m_iSlots >= 0 ? uint32_t(m_iSlots) : uiSequenceCount;
	const uint32_t uiSkeleton = m_oBuilder.AppendZeros(m_iSection, SKELETON_SIZE);
	m_oBuilder.PatchWord(m_iSection, uiSkeleton, uiBoneCount);
	m_oBuilder.PatchWord(m_iSection, uiSkeleton + 4, uiSequenceCount | uiSlots << 16);
	m_oBuilder.Pointer(m_iSection, uiSkeleton + SKELETON_BONES, m_iSection, uiBones);
	m_oBuilder.Pointer(m_iSection, uiSkeleton + SKELETON_SEQUENCES, m_iSection, uiSequences);
	m_oBuilder.PatchWord(m_iSection, uiSkeleton + SKELETON_INTERPOLATION, INTERP_SLERP);
	return uiSkeleton;
}

// Appends the data first, then the sub-mesh records and the mesh record, whose offset it returns.
// Empty lists in a_rDesc are replaced by generated content sized by its counts. The counts written
// come straight from a_rDesc, not from list lengths, so a caller giving its own lists must set
// matching counts.
uint32_t ModelWriter::Mesh(const MeshDesc& a_rDesc)
{
	const int iMesh = m_iMeshes++;
	const uint32_t uiName = String(a_rDesc.m_strMaterial);
	Align();
	std::vector<uint32_t> vecBones = a_rDesc.m_vecBones;
	if (vecBones.empty()) {
		vecBones.resize(a_rDesc.m_uiBoneCount);
		const uint32_t uiBoneCount = m_vecBones.empty() ? 1 : uint32_t(m_vecBones.size());
		// Bones are dealt out in turn: 5 bones from a skeleton of 3 give 0, 1, 2, 0, 1. An empty
		// skeleton counts as 1 to keep the modulo valid.
		for (uint32_t b = 0; b < a_rDesc.m_uiBoneCount; b++) vecBones[b] = b % uiBoneCount;
	}
	const uint32_t uiBones = m_oBuilder.Append(m_iSection, vecBones.data(), vecBones.size() * 4);
	std::vector<uint8_t> vecVertices = a_rDesc.m_vecVertices;
	if (vecVertices.empty()) {
		vecVertices.resize(a_rDesc.m_uiSubVertices * VERTEX_SIZE);
		for (size_t i = 0; i < vecVertices.size(); i++) vecVertices[i] = VertexByte(iMesh, int(i));
	}
	const uint32_t uiVertices = m_oBuilder.Append(m_iSection, vecVertices.data(), vecVertices.size());
	std::vector<uint16_t> vecIndices = a_rDesc.m_vecIndices;
	if (vecIndices.empty()) {
		vecIndices.resize(a_rDesc.m_uiSubIndices);
		for (size_t i = 0; i < vecIndices.size(); i++) vecIndices[i] = Index(iMesh, int(i));
	}
	const uint32_t uiIndices = m_oBuilder.Append(m_iSection, vecIndices.data(), vecIndices.size() * 2);
	Align();
	const uint32_t uiSubMeshes = m_oBuilder.AppendZeros(m_iSection, a_rDesc.m_uiSubMeshCount * SUBMESH_SIZE);
	for (uint32_t j = 0; j < a_rDesc.m_uiSubMeshCount; j++) {
		const uint32_t uiSub = uiSubMeshes + j * SUBMESH_SIZE;
		// The sub-meshes share one set of bones, vertices and indices, but only the first claims
		// the vertices, so their sum is m_uiSubVertices.
		m_oBuilder.PatchWord(m_iSection, uiSub, j == 0 ? a_rDesc.m_uiSubVertices : 0);
		m_oBuilder.PatchWord(m_iSection, uiSub + 4, 7);
		m_oBuilder.PatchWord(m_iSection, uiSub + 8, a_rDesc.m_uiSubIndices);
		m_oBuilder.PatchWord(m_iSection, uiSub + 12, a_rDesc.m_uiBoneCount);
		m_oBuilder.Pointer(m_iSection, uiSub + 16, m_iSection, uiBones);
		m_oBuilder.Pointer(m_iSection, uiSub + 20, m_iSection, uiVertices);
		if (a_rDesc.m_bDanglingIndices) m_oBuilder.PatchWord(m_iSection, uiSub + 24, DANGLING_ADDRESS);
		else m_oBuilder.Pointer(m_iSection, uiSub + 24, m_iSection, uiIndices);
		m_oBuilder.PatchWord(m_iSection, uiSub + 28, 0xA0 + j);
	}
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, MESH_SIZE);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 4, a_rDesc.m_uiSubMeshCount);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 8, a_rDesc.m_uiIndexCount);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 12, a_rDesc.m_uiVertexCount);
	m_oBuilder.Pointer(m_iSection, uiRecord + 16, m_iSection, uiName);
	m_oBuilder.Pointer(m_iSection, uiRecord + 20, m_iSection, uiSubMeshes);
	return uiRecord;
}

// Meshes go first because each appends its own data; the pointer array after them must be
// unbroken.
uint32_t ModelWriter::LOD(const LODDesc& a_rDesc)
{
	std::vector<uint32_t> vecMeshes;
	for (const MeshDesc& rMesh : a_rDesc.m_vecMeshes) vecMeshes.push_back(Mesh(rMesh));
	Align();
	const uint32_t uiArray = m_oBuilder.AppendZeros(m_iSection, 4 * vecMeshes.size());
	for (size_t i = 0; i < vecMeshes.size(); i++)
		m_oBuilder.Pointer(m_iSection, uint32_t(uiArray + 4 * i), m_iSection, vecMeshes[i]);
	const uint32_t uiCounts = m_oBuilder.AppendZeros(m_iSection, LOD_COUNTS_SIZE);
	// All but one mesh count as the first kind, the last as the second.
	const uint32_t uiMeshes = uint32_t(vecMeshes.size());
	// The test keeps 0 meshes from wrapping to 0xFFFFFFFF; 3 meshes give 2 and 1.
	m_oBuilder.PatchWord(m_iSection, uiCounts, uiMeshes > 0 ? uiMeshes - 1 : 0);
	m_oBuilder.PatchWord(m_iSection, uiCounts + 4, uiMeshes > 0 ? 1 : 0);
	m_oBuilder.PatchWord(m_iSection, uiCounts + 8, a_rDesc.m_uiUnsupported);
	PatchFloat(uiCounts + LOD_COUNTS_RADIUS, a_rDesc.m_fRadius);
	const uint32_t uiRecord = m_oBuilder.AppendZeros(m_iSection, LOD_SIZE);
	m_oBuilder.Pointer(m_iSection, uiRecord, m_iSection, uiCounts);
	if (uiMeshes > 0) m_oBuilder.Pointer(m_iSection, uiRecord + 4, m_iSection, uiArray);
	m_oBuilder.PatchWord(m_iSection, uiRecord + 8,
	                     a_rDesc.m_iMeshCountOverride >= 0 ? uint32_t(a_rDesc.m_iMeshCountOverride) : uiMeshes);
	return uiRecord;
}

// Writes one whole model and returns its header's offset. Further calls add models to the same
// section, each with its own library and skeleton. With a nonzero a_uiLODCountOverride, a_vecLODs
// must not be empty, as the pointer loop takes a remainder by its size.
uint32_t ModelWriter::Model(const std::vector<LODDesc>& a_vecLODs, uint32_t a_uiLODCountOverride)
{
	Library();
	const uint32_t uiSkeleton = Skeleton();
	Align();
	const uint32_t uiSkeletonHeader = m_oBuilder.AppendZeros(m_iSection, SKELETON_HEADER_SIZE);
	std::string strLibraryName = m_strLibrary;
	if (!strLibraryName.empty()) strLibraryName[0] = char(toupper(strLibraryName[0]));
	m_oBuilder.Pointer(m_iSection, uiSkeletonHeader, m_iSection, String(strLibraryName));
	Align();
	m_oBuilder.PatchWord(m_iSection, uiSkeletonHeader + SKELETON_HEADER_TKEYS, m_uiTKeyCount);
	m_oBuilder.PatchWord(m_iSection, uiSkeletonHeader + SKELETON_HEADER_QKEYS, m_uiQKeyCount);
	std::vector<uint32_t> vecLODs;
	for (const LODDesc& rLOD : a_vecLODs) vecLODs.push_back(LOD(rLOD));
	// The array always holds as many entries as the header claims, so only the count is wrong.
	const uint32_t uiLODCount = a_uiLODCountOverride != 0 ? a_uiLODCountOverride : uint32_t(vecLODs.size());
	const uint32_t uiArray = m_oBuilder.AppendZeros(m_iSection, 4 * uiLODCount);
	// Entries repeat when the claim is higher: 2 LODs claimed as 5 give 0, 1, 0, 1, 0.
	for (uint32_t i = 0; i < uiLODCount; i++)
		m_oBuilder.Pointer(m_iSection, uiArray + 4 * i, m_iSection, vecLODs[i % vecLODs.size()]);
	const uint32_t uiName = String(m_strModel);
	Align();
	const uint32_t uiHeader = m_oBuilder.AppendZeros(m_iSection, MODEL_HEADER_SIZE);
	m_oBuilder.Pointer(m_iSection, uiHeader, m_iSection, uiName);
	m_oBuilder.PatchWord(m_iSection, uiHeader + 4, uiLODCount);
	PatchFloat(uiHeader + 8, 2.5f);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x0C, m_iSection, uiSkeletonHeader);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x10, m_iSection, uiSkeleton);
	m_oBuilder.Pointer(m_iSection, uiHeader + 0x18, m_iSection, uiArray);
	m_oBuilder.Symbol("tmod_" + m_strModel, m_iSection, uiHeader);
	uint32_t uiCollision = 0;
	const bool bOwnCollision = m_oCollision.Size() != 0;
	if (bOwnCollision) {
		uiCollision = CollisionBlock();
		m_oBuilder.Pointer(m_iSection, uiHeader + 0x14, m_iSection, uiCollision);
	}
	// The three names below are defined once, for the first model. Later models are reached
	// through their headers, which point to their own skeleton and, if given, collision block.
	if (m_iModels++ > 0) return uiHeader;

	m_oBuilder.Symbol("SkeletonHeader", m_iSection, uiSkeletonHeader);
	m_oBuilder.Symbol("Skeleton", m_iSection, uiSkeleton);
	m_oBuilder.Symbol("Collision", m_iSection, bOwnCollision ? uiCollision : StandInCollision());
	return uiHeader;
}

// Copies the finished image into the section and rebases its pointers. In the image a pointer word
// holds an offset from the image's start: with uiBase 0x400, a word at 0x20 holding 0x60 becomes a
// pointer at 0x420 to 0x460. Returns where the "Collision" symbol lands, or the block's start
// without one.
uint32_t ModelWriter::CollisionBlock()
{
	Align(16);
	const uint32_t uiBase = m_oBuilder.Append(m_iSection, m_oCollision.Data().data(), m_oCollision.Size());
	for (uint32_t uiPointer : m_oCollision.Pointers())
		m_oBuilder.Pointer(m_iSection, uiBase + uiPointer, m_iSection, uiBase + m_oCollision.ReadWord(uiPointer));
	uint32_t uiEntry = uiBase;
	for (const auto& rSymbol : m_oCollision.Symbols())
		if (rSymbol.first == "Collision") uiEntry = uiBase + rSymbol.second;
	// Reset so that the next Model() call doesn't write the same block again; it has to come after
	// the last read above.
	m_oCollision = RecordImage();
	return uiEntry;
}

// Makes a list of one collision model, all zeros except for 7.0 at byte 48.
uint32_t ModelWriter::StandInCollision()
{
	Align(16);
	const uint32_t uiCollisionModel = m_oBuilder.AppendZeros(m_iSection, COLLISION_MODEL_SIZE);
	PatchFloat(uiCollisionModel + MATRIX_TRANSLATION_X, 7.0f);
	const uint32_t uiCollision = m_oBuilder.AppendZeros(m_iSection, COLLISION_SIZE);
	m_oBuilder.PatchWord(m_iSection, uiCollision, 1);
	m_oBuilder.Pointer(m_iSection, uiCollision + 4, m_iSection, uiCollisionModel);
	return uiCollision;
}

ModelWriter::MeshDesc ModelWriter::Cube(float a_fHalfExtent, const std::string& a_strMaterial)
{
	MeshDesc oMesh;
	oMesh.m_uiVertexCount = 8;
	oMesh.m_uiSubVertices = 8;
	oMesh.m_uiIndexCount = 36;
	oMesh.m_uiSubIndices = 36;
	oMesh.m_uiSubMeshCount = 1;
	oMesh.m_strMaterial = a_strMaterial;
	oMesh.m_vecVertices.assign(8 * VERTEX_SIZE, 0);
	for (int v = 0; v < 8; v++) {
		// Bits 0, 1 and 2 of the corner number choose the sign of x, y and z: corner 5 is (+, -,
		// +).
		const float afPosition[3] = {(v & 1) ? a_fHalfExtent : -a_fHalfExtent, (v & 2) ? a_fHalfExtent : -a_fHalfExtent,
		                             (v & 4) ? a_fHalfExtent : -a_fHalfExtent};
		memcpy(&oMesh.m_vecVertices[v * VERTEX_SIZE], afPosition, sizeof(afPosition));
	}
	// Two triangles a face, in the order -z, +z, -y, +y, -x, +x. With a positive half extent the
	// cross product (b - a) x (c - a) of each triangle points outward, so an edit must keep that
	// winding.
	oMesh.m_vecIndices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
	                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
	return oMesh;
}

} // namespace VarenFormats
