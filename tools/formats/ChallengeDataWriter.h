#pragma once
// Writes a level's challenge data ("ChallengeData.vrb", symbol "Challenges") into an image:
//   symbol (72): nine (count, pointer) pairs, one per kind in the order paint, Z-jump, combat,
//     race, landmark, civilian, car, null, uber;
//   records: each kind's array, 64 bytes a record (race 72, null and uber 60), each starting
//     with the header (56): 0 placement matrix, 4 linked GUIDs, 8 camera region ids (16-bit),
//     12 trigger boxes (8: matrix, half extents), 16 linked entity ids, 20 flags, 24 description,
//     28 summary, 32 already-done text, 36 GUID, 40 time (16-bit), 44 intro shot, 46 outro shot,
//     50 region count (8-bit), 51 entity count, 52 linked count, 53 box count, 54 zero;
//   kind fields from 56: paint targets (8: instance, wanted colour 16-bit, done 16-bit) and count;
//     Z-jump set entries (8: set index, done byte) and count; combat targets (16: entity id,
//     entity pointer, kind, done) and count; race set, time bonus, colour, size; landmark
//     instance indices and count; civilian and car targets (12: entity id, pointer, done) and
//     count; null revolutionary kind; uber first sub-challenge GUID.
// Matrices and vectors are 16-aligned; run-time fields are written as 0.

#include <array>
#include <cstdint>
#include <vector>

namespace VarenFormats {

class RecordImage;

enum ChallengeKind : int
{
	CHALLENGEKIND_Paint,
	CHALLENGEKIND_ZJump,
	CHALLENGEKIND_Combat,
	CHALLENGEKIND_Race,
	CHALLENGEKIND_Landmark,
	CHALLENGEKIND_Civilian,
	CHALLENGEKIND_Car,
	CHALLENGEKIND_Null,
	CHALLENGEKIND_Uber,
	CHALLENGEKIND_NUMOF
};

// Row-major 4x4, the translation in the last row.
typedef std::array<float, 16> ChallengeMatrix;

ChallengeMatrix ChallengePlacement(float a_fX, float a_fY, float a_fZ, float a_fScale = 1.0f);

struct ChallengeBoxSpec
{
	ChallengeMatrix m_afTransform = ChallengePlacement(0.0f, 0.0f, 0.0f);
	std::array<float, 4> m_afHalfExtents = {1.0f, 1.0f, 1.0f, 0.0f};
};

struct ChallengeSpec
{
	ChallengeKind m_eKind = CHALLENGEKIND_Paint;
	ChallengeMatrix m_afTransform = ChallengePlacement(0.0f, 0.0f, 0.0f);
	std::vector<int32_t> m_vecLinkedGUIDs;
	std::vector<int16_t> m_vecCameraRegions;
	std::vector<ChallengeBoxSpec> m_vecTriggerBoxes;
	std::vector<int32_t> m_vecEntities;
	uint32_t m_uiFlags = 0;
	int32_t m_iDescriptionText = -1;
	int32_t m_iSummaryText = -1;
	int32_t m_iAlreadyDoneText = -1;
	int32_t m_iGUID = 0;
	int16_t m_iTime = -1;
	int16_t m_iIntroShot = -1;
	int16_t m_iOutroShot = -1;
	// Paint: terrain instances; Z-jump: sets; combat, civilian, car: entity ids; landmark:
	// terrain instances.
	std::vector<int32_t> m_vecTargets;
	// Paint: wanted colours; combat: target kinds; one per target (missing ones are -1 and 0).
	std::vector<int32_t> m_vecTargetValues;
	// Race: set, time bonus, colour, size; null: revolutionary kind; uber: first sub-challenge.
	std::array<int32_t, 4> m_aiWords = {-1, 0, -1, -1};
};

struct ChallengeDataSpec
{
	std::vector<ChallengeSpec> m_vecChallenges;
};

// Record sizes by kind.
uint32_t ChallengeRecordSize(ChallengeKind a_eKind);

// Appends the symbol, the records (kind by kind, in spec order within a kind) and their arrays;
// returns the symbol's offset.
uint32_t WriteChallengeData(RecordImage& a_rImage, const ChallengeDataSpec& a_rSpec);

} // namespace VarenFormats
