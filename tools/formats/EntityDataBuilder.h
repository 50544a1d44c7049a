#pragma once
// Builds the entity-type container ("data/entities/EntityData.vrb"), for tests and sample data:
// per type a symbol "<type>_data_EntityData" on a record that starts with the class name and the
// model file name (text pointers; no model gives a null pointer). Shared records are plain
// symbols over words.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

class EntityDataBuilder
{
public:
	struct Type
	{
		std::string m_strType;
		std::string m_strClass;
		std::string m_strModel;
		// The class's part of the record after the two text pointers: words from byte 8 on, and
		// pointer fields (byte offset in the record) to 16-aligned runs of floats.
		std::vector<uint32_t> m_vecWords = {};
		std::vector<std::pair<uint32_t, std::vector<float>>> m_vecFloatPointers = {};
	};

	std::vector<Type> m_vecTypes;
	// Symbols whose records are a number of zero words (the global data records).
	std::vector<std::pair<std::string, uint32_t>> m_vecBlankRecords;
	// Symbols over records of the given words.
	std::vector<std::pair<std::string, std::vector<uint32_t>>> m_vecWordRecords;

	RecordImage Build() const;
};

// A type whose record is a whole physics description (84 bytes) of a keyframed body of mass 1,
// the rest zero (no despawn effect at byte 80): the record platforms and door spawners read.
EntityDataBuilder::Type MakePhysicsType(const std::string& a_strType, const std::string& a_strModel);

// The civilians' type "ACiv" (class ACiv): after the head, the physics description of a
// keyframed body of mass 1 (to byte 84), a pointer to the half extents at 84 and the walking
// speed (units per second) at 88; 92 bytes.
EntityDataBuilder::Type MakeCivilianType(const std::string& a_strModel, float a_fWalkSpeed,
                                         const std::vector<float>& a_rvecHalfExtents);

// The state data of a type ("<type>_StateData_Main"): one state per duration (seconds; 0 has no
// end), without transitions, default blend or flags. Returns the header's offset.
uint32_t WriteTimedStates(RecordImage& a_rImage, const std::string& a_strType, const std::vector<float>& a_rDurations);

// The pose map of a type ("<type>_PoseMap_Main"): state i plays the sequence a_rSequences[i], at
// speed 1 (no pose). Returns the header's offset.
uint32_t WritePoseMap(RecordImage& a_rImage, const std::string& a_strType, const std::vector<std::string>& a_rSequences);

} // namespace VarenFormats
