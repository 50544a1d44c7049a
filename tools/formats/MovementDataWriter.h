#pragma once
// Writes the characters' movement tuning record ("GlobalData_AMovementComponentData_EntityData")
// into an entity-data image: a word (unused), the gravity, then four pointers to vectors of four
// floats (ground traction, air traction, ground friction, air friction), the vectors after it.

#include <array>
#include <cstdint>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct MovementData
{
	static constexpr const char* SYMBOL = "GlobalData_AMovementComponentData_EntityData";

	float m_fGravity;
	std::array<float, 4> m_afGroundTraction;
	std::array<float, 4> m_afAirTraction;
	std::array<float, 4> m_afGroundFriction;
	std::array<float, 4> m_afAirFriction;
};

// Appends the record and its vectors; the record's offset. Offsets of the four pointer words
// are the record's + 8, 12, 16 and 20.
uint32_t WriteMovementData(RecordImage& a_rImage, const MovementData& a_rData);

} // namespace VarenFormats
