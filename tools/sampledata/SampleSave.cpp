/*
 * Fills one save spec in memory, two profiles and the options, and returns the bytes
 * SaveImageWriter makes of it; fields not set here keep the spec's defaults.
 */
#include "tools/sampledata/SampleSave.h"

#include "tools/formats/SaveImageWriter.h"

namespace SampleData {

std::vector<uint8_t> SaveFile()
{
	VarenFormats::SaveImageSpec oSpec;
	VarenFormats::SaveProfileSpec& rAnn = oSpec.m_aSlots[0];
	rAnn.m_bUsed = true;
	rAnn.m_strName = u"Ann";
	rAnn.m_uiLevelsUnlocked = 0x3;
	rAnn.m_aucLevelState[0] = 0x3;
	rAnn.m_aucLevelModes[0] = 0x1;
	rAnn.m_auiLevelMedals[0] = 0x4 | 0x80;
	rAnn.m_iNumMedals = 1;
	rAnn.m_afLevelTimes[0][2] = 312.5f;
	rAnn.m_auiLevelScores[0] = 25000;
	// The first gallery, the opening cut-scene and movies 0 and 4.
	rAnn.m_usGalleriesUnlocked = 0x1;
	rAnn.m_uiCutscenesUnlocked = 0x1;
	rAnn.m_uiMoviesUnlocked = 0x11;
	// Both masks get the same value, 0x20 | 0x80 | 0x10000 = 0x100A0.
	rAnn.m_uiNewFlags = rAnn.m_uiRevealFlags = 0x20 | (0x40 << 1) | 0x10000;
	// Slot 1 stays untouched between the two used ones; marking another slot used means raising
	// SAVE_PROFILES_IN_USE too.
	VarenFormats::SaveProfileSpec& rBo = oSpec.m_aSlots[2];
	rBo.m_bUsed = true;
	rBo.m_strName = u"Bo";
	oSpec.m_oOptions.m_iSfxVolume = 6;
	oSpec.m_oOptions.m_iMusicVolume = 4;
	oSpec.m_oOptions.m_fCameraSpeed = 0.75f;
	oSpec.m_oOptions.m_uiFlags = 0x12;
	return VarenFormats::SaveImageWriter::Write(oSpec);
}

} // namespace SampleData
