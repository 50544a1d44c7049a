#pragma once
// Writes a landmark's data record (32 bytes) and its trigger records (12 bytes each) into a
// terrain image, as a terrain instance's type data points to them:
//   0 idle model name, 4 transform model name (texts, null when empty), 8 paint texture names,
//   12 paint texture files (arrays of text pointers), 16 triggers, 20 flags (bit 0 billboard),
//   21 trigger count, 22 paint texture count, 23 paints per trigger, 24 letterbox seconds,
//   28 camera delay seconds.
// A trigger: 0 matrix (16 floats), 4 path (two points of 4 floats, or null), 8 required colour
// (int16), 10 two bytes of padding.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace VarenFormats {

class RecordImage;

struct LandmarkTriggerSpec
{
	std::array<float, 16> m_afMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	bool m_bPath = false;
	std::array<float, 8> m_afPath = {};
	int16_t m_iRequiredColour = 4;
};

struct LandmarkSpec
{
	std::string m_strIdleModel;
	std::string m_strTransformModel;
	std::vector<std::string> m_vecPaintTextureNames;
	std::vector<std::string> m_vecPaintTextureFiles;
	std::vector<LandmarkTriggerSpec> m_vecTriggers;
	bool m_bBillboard = false;
	uint8_t m_uiPaintsPerTrigger = 3;
	float m_fLetterboxTime = 2.0f;
	float m_fCameraDelay = 0.0f;
	// Written as the counts when set; the lists' own sizes otherwise (bad-input tests).
	int m_iTriggerCount = -1;
	int m_iPaintTextureCount = -1;
};

// Appends the record and what it points to; returns the record's offset.
uint32_t WriteLandmarkData(RecordImage& a_rImage, const LandmarkSpec& a_rSpec);

} // namespace VarenFormats
