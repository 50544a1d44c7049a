/*
 * Writes entity data records for street spawners and enemy groups, plus the spawner's timed
 * states. Texts are appended before the record that points at them, and the symbol is built from
 * the type name and a fixed suffix.
 */
#include "tools/formats/StreetSpawnerDataWriter.h"

#include <vector>

#include "tools/formats/EntityDataBuilder.h"

namespace VarenFormats {

uint32_t WriteStreetSpawnerData(RecordImage& a_rImage, const std::string& a_strType, const StreetSpawnerData& a_rData)
{
	const uint32_t uiClass = a_rImage.AppendText(a_rData.m_strClass);
	// An empty model or effect becomes a null pointer instead of a pointer to an empty text; the
	// class name is written even when empty.
	const uint32_t uiModel = a_rData.m_strModel.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_rData.m_strModel);
	const uint32_t uiEffect =
	    a_rData.m_strDespawnEffect.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_rData.m_strDespawnEffect);
	a_rImage.Align(4);
	// Only the pointers at 0, 4 and 80 are filled in; the rest of the record stays 0.
	const std::vector<uint8_t> vecRecord(StreetSpawnerData::RECORD_SIZE, 0);
	const uint32_t uiRecord = a_rImage.Append(vecRecord.data(), vecRecord.size());
	a_rImage.PatchPointer(uiRecord + 0, uiClass);
	a_rImage.PatchPointer(uiRecord + 4, uiModel);
	a_rImage.PatchPointer(uiRecord + 80, uiEffect);
	a_rImage.Symbol(a_strType + "_data_EntityData", uiRecord);
	return uiRecord;
}

uint32_t WriteStreetSpawnerStates(RecordImage& a_rImage, const std::string& a_strType, const StreetSpawnerData& a_rData)
{
	// The open and close times go here, second and fourth of the four values, and not into the
	// record above.
	return WriteTimedStates(a_rImage, a_strType, {0.0f, a_rData.m_fOpenTime, 0.0f, a_rData.m_fCloseTime});
}

uint32_t WriteEnemyGroupData(RecordImage& a_rImage, const std::string& a_strType, float a_fPickupChance, float a_fHealthChance)
{
	const uint32_t uiClass = a_rImage.AppendText("APropTriggerEnemyGroup");
	a_rImage.Align(4);
	// Built front to back without patching: class at 0, null at 4, 0.0 at 8, pickup chance at 12,
	// health chance at 16.
	const uint32_t uiRecord = a_rImage.AppendPointer(uiClass);
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendFloat(0.0f);
	a_rImage.AppendFloat(a_fPickupChance);
	a_rImage.AppendFloat(a_fHealthChance);
	a_rImage.Symbol(a_strType + "_data_EntityData", uiRecord);
	return uiRecord;
}

} // namespace VarenFormats
