#pragma once
// Writes a level's camera sets ("SSCamera.vrb", symbol "SSCamHeader") into a record image.
// All little-endian; pointers are 32-bit words relocated against the section; sets and keys are
// 16-aligned.
//   "SSCamHeader"  0 sets (pointer), 4 set count.
//   set, 80 bytes: 0 axis start, 16 axis end (4 floats each, w 1), 32 id, 36 keys (pointer),
//     40 key count, 44 next set id (-1 none), 48 flags (0x1 smooth, 0x2 help), 52 help topic,
//     56 help string id, 60 position rate, 64 rotation rate, 68 squared hold distance, 72 hold
//     rotation tolerance, 76 four bytes 0.
//   key, 80 bytes: 0 rotation quaternion (x, y, z, w), 16 position (w 1), 32 FOV, 36 time,
//     40 blend time, 44 tension, 48 fade, 52 position ease and 56 rotation ease (pointers to
//     (x, y) float pairs, null for none), 60 and 64 their point counts, 68 use-previous-key and
//     72 use-next-key (int32 0 or 1), 76 four bytes 0.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace VarenFormats {

class RecordImage;

// Counts written as the lists' sizes unless set (malformed containers).
constexpr int32_t SS_LIST_SIZE = INT32_MIN;

struct SSKeySpec
{
	std::array<float, 4> m_afRotation = {0.0f, 0.0f, 0.0f, 1.0f};
	std::array<float, 3> m_afPosition = {};
	float m_fFOV = 1.0f;
	float m_fTime = 0.0f;
	float m_fBlendTime = 0.0f;
	float m_fTension = 1.0f;
	float m_fFade = 0.0f;
	std::vector<std::pair<float, float>> m_vecPositionEase;
	std::vector<std::pair<float, float>> m_vecRotationEase;
	int32_t m_iNumPositionEase = SS_LIST_SIZE;
	int32_t m_iNumRotationEase = SS_LIST_SIZE;
	bool m_bUsePrevKey = true;
	bool m_bUseNextKey = true;
};

struct SSSetSpec
{
	std::array<float, 3> m_afAxisStart = {};
	std::array<float, 3> m_afAxisEnd = {0.0f, -1.0f, 0.0f};
	int32_t m_iID = 0;
	std::vector<SSKeySpec> m_vecKeys;
	int32_t m_iNumKeys = SS_LIST_SIZE;
	int32_t m_iNextID = -1;
	uint32_t m_uiFlags = 0;
	int32_t m_iHelpTopic = -1;
	int32_t m_iHelpStringID = -1;
	float m_fPositionRate = 1.0f;
	float m_fRotationRate = 1.0f;
	float m_fHoldDistanceSq = 0.0f;
	float m_fHoldRotationTolerance = 0.0f;
};

struct SSCameraSpec
{
	std::vector<SSSetSpec> m_vecSets;
	int32_t m_iNumSets = SS_LIST_SIZE;
};

// Appends the header, the sets and what they point to, and names the header "SSCamHeader";
// returns the header's offset.
uint32_t WriteSSCamera(RecordImage& a_rImage, const SSCameraSpec& a_rSpec);

} // namespace VarenFormats
