#pragma once
// Builds the entity-type container ("data/entities/EntityData.vrb"), for tests and sample data:
// per type a symbol "<type>_data_EntityData" on a record that starts with the class name and the
// model file name (text pointers; no model gives a null pointer). Shared records are plain
// symbols over words.

#include <cstdint>
#include <string>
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
	};

	std::vector<Type> m_vecTypes;
	// Symbols whose records are a number of zero words (the global data records).
	std::vector<std::pair<std::string, uint32_t>> m_vecBlankRecords;
	// Symbols over records of the given words.
	std::vector<std::pair<std::string, std::vector<uint32_t>>> m_vecWordRecords;

	RecordImage Build() const;
};

} // namespace VarenFormats
