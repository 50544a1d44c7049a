/*
 * Writes enemy records by filling a zeroed byte buffer at fixed offsets and appending it to the
 * image in one piece. Bytes that no field covers stay zero. Pointers can't be put into the buffer:
 * WriteEnemyData appends their targets first, then patches them into the appended record. The
 * manager's record holds no pointers and needs no such step.
 */
#include "tools/formats/EnemyDataWriter.h"

#include <cstring>

namespace VarenFormats {

namespace {

// Copies the bytes in the host's order; the caller must keep a_uiOffset + 4 within the record.
void PutWord(std::vector<uint8_t>& a_rRecord, uint32_t a_uiOffset, uint32_t a_uiWord)
{
	std::memcpy(a_rRecord.data() + a_uiOffset, &a_uiWord, 4);
}

void PutFloat(std::vector<uint8_t>& a_rRecord, uint32_t a_uiOffset, float a_fValue)
{
	std::memcpy(a_rRecord.data() + a_uiOffset, &a_fValue, 4);
}

} // namespace

uint32_t WriteEnemyData(RecordImage& a_rImage, const std::string& a_strType, const EnemyData& a_rData)
{
	const uint32_t uiClass = a_rImage.AppendText(a_rData.m_strClass);
	const uint32_t uiModel = a_rData.m_strModel.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_rData.m_strModel);
	a_rImage.Align(16);
	const uint32_t uiExtents =
	    a_rData.m_bHalfExtents ? a_rImage.AppendFloats(a_rData.m_afHalfExtents.data(), 4) : RecordImage::NULL_TARGET;

	std::vector<uint8_t> vecRecord(EnemyData::RECORD_SIZE, 0);
	PutWord(vecRecord, 84, uint32_t(a_rData.m_iHitPoints));
	PutWord(vecRecord, 96, uint32_t(a_rData.m_iEnemyType));
	const float afTuning[] = {a_rData.m_fSightRadius, a_rData.m_fWalkSpeed, a_rData.m_fRunSpeed, a_rData.m_fTurnSpeedScale};
	// Four floats at bytes 100 to 112; the order of afTuning fixes which field each value lands
	// in.
	for (uint32_t i = 0; i < 4; i++) PutFloat(vecRecord, 100 + 4 * i, afTuning[i]);
	PutFloat(vecRecord, 120, a_rData.m_fAlertDuration);
	PutFloat(vecRecord, 124, a_rData.m_fPathTimeLimit);
	PutFloat(vecRecord, 128, a_rData.m_fReplanInterval);
	const float afDistances[] = {a_rData.m_fAttackDistanceMin, a_rData.m_fAttackDistanceMax, a_rData.m_fApproachDistanceMin,
	                             a_rData.m_fApproachDistanceMax, a_rData.m_fApproachReach, a_rData.m_fRecoverTime,
	                             a_rData.m_fPatrolTimeLimit, a_rData.m_fMinDist, a_rData.m_fMaxDist, a_rData.m_fFidgetChance,
	                             a_rData.m_fLeashRadius, a_rData.m_fHomeRange};
	// Twelve floats at bytes 172 to 216, ending just before the word at 220. Inserting a value
	// into afDistances would shift all later ones by 4 bytes.
	for (uint32_t i = 0; i < 12; i++) PutFloat(vecRecord, 172 + 4 * i, afDistances[i]);
	PutWord(vecRecord, 220, uint32_t(a_rData.m_iFirstProjectileType));
	PutWord(vecRecord, 272, uint32_t(a_rData.m_iSecondProjectileType));
	// Written in list order after the defaults, so of two words at the same offset the last one
	// stays.
	for (const auto& rExtra : a_rData.m_vecExtraWords)
		if (rExtra.first + 4 <= EnemyData::RECORD_SIZE) PutWord(vecRecord, rExtra.first, rExtra.second);

	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.Append(vecRecord.data(), vecRecord.size());
	const std::pair<uint32_t, uint32_t> aPointers[] = {{0, uiClass}, {4, uiModel}, {92, uiExtents}};
	for (const auto& rPointer : aPointers) {
		bool bRaw = false;
		// An extra word at exactly this pointer's offset suppresses the patch, so the word copied
		// in with the buffer remains. An extra at 4, for example, leaves the model pointer raw
		// while 0 and 92 are still patched.
		for (const auto& rExtra : a_rData.m_vecExtraWords) bRaw = bRaw || rExtra.first == rPointer.first;
		if (!bRaw) a_rImage.PatchPointer(uiRecord + rPointer.first, rPointer.second);
	}
	a_rImage.Symbol(a_strType + "_data_EntityData", uiRecord);
	return uiRecord;
}

uint32_t WriteEnemyManagerData(RecordImage& a_rImage, const EnemyManagerData& a_rData)
{
	std::vector<uint8_t> vecRecord(EnemyManagerData::RECORD_SIZE, 0);
	PutWord(vecRecord, 8, uint32_t(a_rData.m_iPerceptionPeriod));
	PutWord(vecRecord, 12, uint32_t(a_rData.m_iThinkPeriod));
	PutFloat(vecRecord, 24, a_rData.m_fArriveDistance);
	// Six floats at bytes 32 to 52, followed directly by the penalty step at 56.
	for (uint32_t i = 0; i < 6; i++) PutFloat(vecRecord, 32 + 4 * i, a_rData.m_afThreatTuning[i]);
	PutFloat(vecRecord, 56, a_rData.m_fApproachPenaltyStep);
	PutFloat(vecRecord, 60, a_rData.m_fApproachPenaltyCap);
	PutFloat(vecRecord, 84, a_rData.m_fRemovalDelay);
	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.Append(vecRecord.data(), vecRecord.size());
	a_rImage.Symbol(EnemyManagerData::SYMBOL, uiRecord);
	return uiRecord;
}

} // namespace VarenFormats
