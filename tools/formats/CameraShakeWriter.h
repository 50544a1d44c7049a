#pragma once
// Writes camera shakes: the level's "CameraShakeHeader" (the level's "CameraShake.vrb") and the
// twelve "CommonCameraShake" templates ("Common/CameraShakeCommon.vrb").
//
// A shake record, 80 bytes, little-endian, 16-aligned:
//   0   source position x, y, z, w                     4 floats
//   16  id                                             int32
//   20  peak strength (0.2 rad of rotation per unit)   float
//   24  full-strength radius; exactly -1 not placed    float
//   28  fall-off ring width                            float
//   32  delay, ramp-up, sustain, ramp-down, rest       5 floats, seconds
//   52  look-at weighting 0..1                         float
//   56  run time, current strength                     2 floats, written 0
//   64  status flags (0x01 on at level start, 0x02 pulse loop, 0x04 constant loop,
//       0x08 squared ramp-up, 0x10 squared ramp-down, 0x80 distance from the hero;
//       0x20 and 0x40 are run time)                    int32
//   68  player 0..3 whose camera alone shakes, -1 all  int32
//   72  reserved                                       8 bytes 0
// "CameraShakeHeader": pointer to the records (null for none), record count (int32). The
// records follow it. "CommonCameraShake" names the first of twelve consecutive records.

#include <climits>
#include <cstdint>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct CameraShakeSpec
{
	static constexpr int32_t FLAG_ENABLE_ON_START = 0x01;
	static constexpr int32_t FLAG_LOOP_PULSE = 0x02;
	static constexpr int32_t FLAG_LOOP_CONSTANT = 0x04;
	static constexpr int32_t FLAG_SQUARED_START = 0x08;
	static constexpr int32_t FLAG_SQUARED_END = 0x10;
	static constexpr int32_t FLAG_DISTANCE_FROM_HERO = 0x80;

	float m_afPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	int32_t m_iID = 0;
	float m_fStrength = 1.0f;
	float m_fFullStrengthDistance = -1.0f;
	float m_fFallOffDistance = 0.0f;
	float m_fDelay = 0.0f;
	float m_fStart = 0.1f;
	float m_fSustain = 0.2f;
	float m_fEnd = 0.3f;
	float m_fRest = 0.0f;
	float m_fLookAtDirEffect = 0.0f;
	int32_t m_iFlags = 0;
	int32_t m_iPlayer = -1;
};

// Appends one record (16-aligned) and returns its offset.
uint32_t AppendCameraShake(RecordImage& a_rImage, const CameraShakeSpec& a_rShake);

struct LevelCameraShakesSpec
{
	std::vector<CameraShakeSpec> m_vecShakes;
	static constexpr int32_t SHAKE_COUNT = INT32_MIN;
	// The count written: the number of records, or any other value for malformed headers.
	int32_t m_iCount = SHAKE_COUNT;
};

// Appends the header and its records, names the header "CameraShakeHeader" and returns its offset.
uint32_t WriteLevelCameraShakes(RecordImage& a_rImage, const LevelCameraShakesSpec& a_rSpec);
// Appends the records, names the first "CommonCameraShake" and returns its offset. The game
// reads twelve.
uint32_t WriteCommonCameraShakes(RecordImage& a_rImage, const std::vector<CameraShakeSpec>& a_rvecShakes);

} // namespace VarenFormats
