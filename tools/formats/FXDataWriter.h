#pragma once
// Writes an FX container ("fxdata.vrb"): the marker symbol "FXData" and one symbol per
// composition. All in one section, little-endian, pointers relocated:
//   composition: model list, particle list, command count, then one pointer per command.
//   model list / particle list: count, then one pointer per name (zero-terminated text).
//   command: start time (float), kind (16 bits), flags (8 bits; bit 0 smooth), a reserved
//            byte, then the kind's parameter words; a bone name is a pointer word among them.
//   "FXData": one word, the number of compositions.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/formats/VRBBuilder.h"

namespace VarenFormats {

class FXDataWriter
{
public:
	struct Command
	{
		float m_fStart = 0.0f;
		int16_t m_iKind = 0;
		uint8_t m_uiFlags = 0;
		// Parameter words from offset 8 (floats as their bits).
		std::vector<uint32_t> m_vecParams;
		// The parameter word that points to m_strBone; -1 for none.
		int m_iBoneParam = -1;
		std::string m_strBone;
	};

	struct Composition
	{
		std::string m_strName;
		std::vector<std::string> m_vecModels;
		std::vector<std::string> m_vecParticles;
		std::vector<Command> m_vecCommands;
	};

	static uint32_t Float(float a_fValue);
	static uint32_t Int(int32_t a_iValue) { return uint32_t(a_iValue); }

	void Add(const Composition& a_rComposition) { m_vecCompositions.push_back(a_rComposition); }
	// Without the marker, the container is not an FX container.
	std::vector<uint8_t> Finish(bool a_bMarker = true) const;

private:
	std::vector<Composition> m_vecCompositions;
};

} // namespace VarenFormats
