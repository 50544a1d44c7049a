#pragma once
// The scoring container "Data/Scoring/ScoreProperties.vrb" of the sample data: the writer's
// default table (tools/formats/ScorePropertiesWriter.cpp).

#include <cstdint>
#include <vector>

namespace SampleData {

constexpr const char* SCORE_PROPERTIES_PATH = "Scoring/ScoreProperties.vrb";

std::vector<uint8_t> ScoreProperties();

} // namespace SampleData
