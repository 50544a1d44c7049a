#pragma once
// Writes a street spawner's records: its class record ("<type>_data_EntityData", 84 bytes: class
// and model name pointers at 0 and 4, the despawn effect's name pointer at 80) into an
// entity-data image, and its state data ("<type>_StateData_Main": states 0 to 3, the opening (1)
// and the closing (3) lasting the given seconds) into a state-data image. Also the enemy group
// trigger's class record (20 bytes: the class and model name pointers, the model null, a first
// value 0, then the default pickup and health chances as floats).

#include <cstdint>
#include <string>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct StreetSpawnerData
{
	static constexpr uint32_t RECORD_SIZE = 84;

	std::string m_strClass = "AStreetSpawner";
	// Empty: a null pointer.
	std::string m_strModel;
	std::string m_strDespawnEffect;
	float m_fOpenTime = 0.2f;
	float m_fCloseTime = 0.2f;
};

uint32_t WriteStreetSpawnerData(RecordImage& a_rImage, const std::string& a_strType, const StreetSpawnerData& a_rData);
uint32_t WriteStreetSpawnerStates(RecordImage& a_rImage, const std::string& a_strType, const StreetSpawnerData& a_rData);
uint32_t WriteEnemyGroupData(RecordImage& a_rImage, const std::string& a_strType, float a_fPickupChance, float a_fHealthChance);

} // namespace VarenFormats
