#pragma once
// The sample data of the entity framework and of the sample level "tutorial": the six entity-data
// containers, the data blocks the level road reads (empty where no reader exists yet), the
// level's terrain and its placed entities. Region data, asset packs and loading screens are
// written beside them by makesampledata.

#include <cstdint>
#include <string>
#include <vector>

namespace SampleData {

struct File
{
	// Below the data folder.
	std::string m_strPath;
	std::vector<uint8_t> m_vecBytes;
};

std::vector<File> LevelFiles();

} // namespace SampleData
