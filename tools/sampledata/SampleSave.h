#pragma once
// The sample save file "Saves/SaveData.dat" (for "-devsavedir Saves"): profiles "Ann" in slot 0
// with the first two levels unlocked and the tutorial completed at rank 4, and "Bo" in slot 2,
// fresh; effects volume 6, music volume 4, camera speed 0.75, inverted camera with hints.

#include <cstdint>
#include <vector>

namespace SampleData {

constexpr const char* SAVE_FOLDER = "Saves";
constexpr int SAVE_PROFILES_IN_USE = 2;

std::vector<uint8_t> SaveFile();

} // namespace SampleData
