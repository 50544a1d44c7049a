#pragma once
// Writes a level's environment file ("envfx/<name>.vrb"). All in one section, little-endian,
// pointers relocated:
//   "settings": a null-terminated array of pointers to settings records (the game uses the
//               first two: the grey city, then the painted one).
//   settings record, 648 bytes: 157 floats (bytes 0-627; colours stored 0-255 at 80, 144-256
//               every 16, 272-496 every 32, 528 and 544; fog start 568, fog end 572, draw
//               distances 576-588, the sky value 612), a pointer to the ambient particle
//               effect's name or null (628), two words the game fills (632, 636), a word (640)
//               and a float (644).
//   "skyspace" (optional): six words: the transition time in seconds, then five values for the
//               sky (the first of them the cloud descent time).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class EnvFXWriter
{
public:
	static constexpr uint32_t RECORD_SIZE = 648;
	static constexpr uint32_t NUM_FLOATS = 157;

	struct Record
	{
		std::array<float, NUM_FLOATS> m_afValues{};
		// Empty: no effect.
		std::string m_strEffect;
		uint32_t m_uiWord640 = 0;
		float m_fValue644 = 0.0f;

		void Set(uint32_t a_uiOffset, float a_fValue) { m_afValues[a_uiOffset / 4] = a_fValue; }
		void SetVector(uint32_t a_uiOffset, float a_fX, float a_fY, float a_fZ, float a_fW);
		float Get(uint32_t a_uiOffset) const { return m_afValues[a_uiOffset / 4]; }
	};

	std::vector<Record> m_vecRecords;
	bool m_bSettings = true;
	bool m_bSkySpace = false;
	std::array<float, 6> m_afSkySpace{};

	RecordImage Image() const;
	std::vector<uint8_t> Finish() const { return Image().ToVRB(); }
};

} // namespace VarenFormats
