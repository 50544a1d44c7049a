#pragma once
// Writes a level's camera regions ("NEDCamera.vrb", symbol "CameraHeader") into a record image.
// All little-endian; pointers are 32-bit words relocated against the section; records holding
// 4-float vectors are 16-aligned.
//   "CameraHeader"  0 regions (pointer), 4 region count.
//   region, 52 bytes: 0 volume, 4 fixed cameras, 8 sequence triggers, 12 spline references
//     (pointers, null for empty lists), 16 min, 20 ideal, 24 max distance, 28 reserved float,
//     32 flags, 36 region id, 40 fixed camera count, 44 sequence count, 48 spline count.
//   volume: a box, 76 bytes: 0 centre (4 floats), 16/32/48 unit axes (4 floats each), 64/68/72
//     half extents; or, with flag 0x8000, a cylinder, 24 bytes: 0 centre, 16 radius, 20 height
//     (it spans y from centre.y - height to centre.y).
//   fixed camera, 96 bytes: 0 rotation quaternion (x, y, z, w), 16 position (w 1), 32 FOV,
//     36 FOV blend rate, 40 enter delay, 44 hold time, 48 max swing angle, 52 flags, 56 max uses
//     (int16, -1 unlimited), 58 uses (int16), 60 vista id (int16), 62 two bytes 0, 64 terrain
//     instance indices (pointer to int32s), 68 their count, 72 acceleration, 76 max speed,
//     80 dampening distance, 84 smoothing rate, 88 eight bytes 0.
//   sequence trigger, 16 bytes: set id, flags, max uses (-1 unlimited), uses.
//   spline reference, 56 bytes: 0 set id, 4 flags, then 12 floats: radius, min offset, offset
//     angle, track rate, turn rate, FOV blend rate, enter delay, hold time, acceleration, max
//     speed, dampening distance, smoothing rate.

#include <array>
#include <cstdint>
#include <vector>

namespace VarenFormats {

class RecordImage;

// Counts written as the lists' sizes unless set (malformed containers).
constexpr int32_t NED_LIST_SIZE = INT32_MIN;

struct NedFixedCamSpec
{
	std::array<float, 4> m_afRotation = {0.0f, 0.0f, 0.0f, 1.0f};
	std::array<float, 3> m_afPosition = {};
	float m_fFOV = 1.0f;
	float m_fFOVBlendRate = 0.0f;
	float m_fEnterDelay = 0.0f;
	float m_fHoldTime = 0.0f;
	float m_fMaxSwingAngle = 0.0f;
	uint32_t m_uiFlags = 0;
	int16_t m_iMaxUses = -1;
	int16_t m_iUses = 0;
	int16_t m_iVistaID = 0;
	std::vector<int32_t> m_vecInstances;
	int32_t m_iNumInstances = NED_LIST_SIZE;
	// Acceleration, max speed, dampening distance, smoothing rate.
	std::array<float, 4> m_afTravel = {};
};

struct NedSequenceSpec
{
	int32_t m_iSetID = 0;
	uint32_t m_uiFlags = 0;
	int32_t m_iMaxUses = -1;
	int32_t m_iUses = 0;
};

struct NedSplineSpec
{
	int32_t m_iSetID = 0;
	uint32_t m_uiFlags = 0;
	// Radius, min offset, offset angle, track rate, turn rate, FOV blend rate, enter delay, hold
	// time, acceleration, max speed, dampening distance, smoothing rate.
	std::array<float, 12> m_afValues = {};
};

struct NedRegionSpec
{
	static constexpr uint32_t FLAG_CYLINDER = 0x8000;

	// A cylinder when the flags carry FLAG_CYLINDER.
	uint32_t m_uiFlags = 0;
	int32_t m_iID = 0;
	std::array<float, 3> m_afCentre = {};
	std::array<std::array<float, 3>, 3> m_aafAxes = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
	std::array<float, 3> m_afHalfExtents = {1.0f, 1.0f, 1.0f};
	float m_fRadius = 1.0f;
	float m_fHeight = 1.0f;
	// Min, ideal, max.
	std::array<float, 3> m_afDistances = {5.0f, 10.0f, 15.0f};
	std::vector<NedFixedCamSpec> m_vecFixedCams;
	std::vector<NedSequenceSpec> m_vecSequences;
	std::vector<NedSplineSpec> m_vecSplines;
	int32_t m_iNumFixedCams = NED_LIST_SIZE;
	int32_t m_iNumSequences = NED_LIST_SIZE;
	int32_t m_iNumSplines = NED_LIST_SIZE;
	// No volume record: a null pointer.
	bool m_bNoVolume = false;
};

struct NedCameraSpec
{
	std::vector<NedRegionSpec> m_vecRegions;
	int32_t m_iNumRegions = NED_LIST_SIZE;
};

// Appends the header, the region array and what it points to, and names the header
// "CameraHeader"; returns the header's offset.
uint32_t WriteNedCamera(RecordImage& a_rImage, const NedCameraSpec& a_rSpec);

} // namespace VarenFormats
