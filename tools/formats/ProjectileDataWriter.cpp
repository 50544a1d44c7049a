/*
 * Builds a projectile record in a zeroed buffer, appends it behind the texts it uses, then patches
 * in the text pointers and names the record.
 */
#include "tools/formats/ProjectileDataWriter.h"

#include <cstring>
#include <vector>

namespace VarenFormats {

uint32_t WriteProjectileData(RecordImage& a_rImage, const std::string& a_strSymbol, const ProjectileData& a_rData)
{
	// The order fixes the pointer slots: entry 0 lands at +4, entry 4 at +20.
	const std::string* apTexts[] = {&a_rData.m_strModel, &a_rData.m_strFlightFX1, &a_rData.m_strFlightFX2,
	                                &a_rData.m_strTrailEffect, &a_rData.m_strImpactFX};
	uint32_t auiTexts[5];
	for (int i = 0; i < 5; i++) auiTexts[i] = apTexts[i]->empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(*apTexts[i]);

	// Bytes that get no value below, such as 0 to 3 and 41 to 43, stay 0.
	std::vector<uint8_t> vecRecord(ProjectileData::RECORD_SIZE, 0);
	auto PutWord = [&](uint32_t a_uiOffset, const void* a_pValue) { std::memcpy(vecRecord.data() + a_uiOffset, a_pValue, 4); };
	PutWord(24, &a_rData.m_fSweepRadius);
	PutWord(28, &a_rData.m_fSplashRadius);
	PutWord(32, &a_rData.m_iDamage);
	PutWord(36, &a_rData.m_iRecoil);
	vecRecord[40] = a_rData.m_uiAttackFlag;
	PutWord(44, &a_rData.m_fSpeed);
	PutWord(48, &a_rData.m_fLobAngle);
	PutWord(52, &a_rData.m_fGravity);
	PutWord(56, &a_rData.m_fLifetime);

	a_rImage.Align(4);
	const uint32_t uiRecord = a_rImage.Append(vecRecord.data(), vecRecord.size());
	// The pointers go through PatchPointer and not the buffer, because it also lists each non-null
	// one for relocation.
	for (uint32_t i = 0; i < 5; i++) a_rImage.PatchPointer(uiRecord + 4 + 4 * i, auiTexts[i]);
	a_rImage.Symbol(a_strSymbol, uiRecord);
	return uiRecord;
}

} // namespace VarenFormats
