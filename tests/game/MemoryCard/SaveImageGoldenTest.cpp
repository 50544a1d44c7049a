/*
 * Compares the save image that EnSaveData builds in memory, byte for byte, with one that
 * SaveImageWriter builds on its own from a plain description. A test fills the save through its
 * methods and the description with raw bit values, so a field that moves or a bit that changes
 * meaning shows up as a difference. The save has to be finished by Written before the comparison,
 * because the header and checksum are part of the image.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/MemoryCard/EnSaveData.h"
#include "tools/formats/SaveImageWriter.h"

namespace {

using VarenFormats::SaveImageSpec;
using VarenFormats::SaveImageWriter;

std::vector<TUINT8> Written(EnSaveData& a_rSave)
{
	// The header goes in before the checksum is taken, so that the sum is worked out over the
	// final bytes.
	a_rSave.WriteHeader();
	a_rSave.UpdateChecksum();
	return std::vector<TUINT8>(a_rSave.GetBuffer(), a_rSave.GetBuffer() + a_rSave.GetBufferSize());
}

// The first differing offset, for a readable failure.
size_t FirstDifference(const std::vector<TUINT8>& a_rA, const std::vector<TUINT8>& a_rB)
{
	// When one image is a prefix of the other, this ends at the shorter length.
	size_t i = 0;
	while (i < a_rA.size() && i < a_rB.size() && a_rA[i] == a_rB[i]) i++;
	return i;
}

} // namespace

TEST(SaveImageGoldenTest, AFreshImageIsHeaderDefaultsAndEmptySlots)
{
	EnSaveData oSave;
	const std::vector<TUINT8> vecGolden = SaveImageWriter::Write(SaveImageSpec());
	const std::vector<TUINT8> vecImage = Written(oSave);
	EXPECT_EQ(vecImage, vecGolden) << "first difference at " << FirstDifference(vecImage, vecGolden);
}

TEST(SaveImageGoldenTest, EveryFieldLandsAtItsOffset)
{
	EnSaveData oSave;
	SaveImageSpec oSpec;

	EnSaveData::SaveGameSlot& rSlot = *oSave.GetSlot(1);
	rSlot.m_bUsedSlot = 1;
	rSlot.m_oData.Reset();
	// Six bytes are the three UTF-16 units without a terminator; the units after them stay as
	// Reset left them.
	memcpy(rSlot.m_oData.m_wszName, u"Ann", 6);
	EnSaveData::ProfileData& rData = rSlot.m_oData;
	rData.UnlockLevel(3, TNULL);
	rData.SetLevelMedals(2, EnSaveData::RANK_4 | EnSaveData::MEDAL_Paint75 | EnSaveData::MEDAL_Vista, TNULL);
	rData.RecordLevelResult(2, 1, 95.5f, 12000, 2);
	rData.SetLevelStateBit(2, EnSaveData::LEVELSTATE_Completed, TNULL);
	rData.UnlockSprint(2, 5, TNULL);
	rData.SetSprintMedals(5, EnSaveData::RANK_2);
	rData.RecordSprintTime(5, 40.25f, 1);
	rData.RecordSprintCount(5, 7, 9);
	rData.UnlockMPLevel(6, TNULL);
	rData.UnlockGallery(10, TNULL);
	rData.UnlockMovie(1, TNULL);
	rData.UnlockCutscene(4, TNULL);
	rData.SetTopicSeen(3);
	rData.m_uiMusicTracks = 0x6;

	VarenFormats::SaveProfileSpec& rSpec = oSpec.m_aSlots[1];
	rSpec.m_bUsed = true;
	rSpec.m_strName = u"Ann";
	// Bit 3 is the level unlocked above; bit 0 is already set by Reset.
	rSpec.m_uiLevelsUnlocked = 0x9;
	rSpec.m_auiLevelMedals[2] = 0x4 | 0x40 | 0x10000;
	// Three bits are set in the medal word, but the rank bit 0x4 is not counted.
	rSpec.m_iNumMedals = 2;
	rSpec.m_aucLevelModes[2] = 0x2;
	rSpec.m_auiLevelScores[2] = 12000;
	rSpec.m_afLevelTimes[2][2] = 95.5f;
	rSpec.m_aucLevelState[2] = 0x3;
	rSpec.m_uiSprintsUnlocked = 0x20;
	rSpec.m_uiSprintNewFlags = rSpec.m_uiSprintRevealFlags = 0x20;
	rSpec.m_auiSprintMedals[5] = 0x2;
	rSpec.m_afSprintTimes[5][1] = 40.25f;
	rSpec.m_aiSprintBest[5] = 7;
	rSpec.m_aiSprintTotal[5] = 9;
	// UnlockMPLevel(6) adds bit 6 (0x40) to the 27 that a reset profile starts with, giving 0x5B.
	rSpec.m_uiMPLevelsUnlocked = 27 | 0x40;
	rSpec.m_uiNewFlagsExtended = rSpec.m_uiRevealFlagsExtended = 0x240;
	rSpec.m_usGalleriesUnlocked = 0x400;
	rSpec.m_uiMoviesUnlocked = 0x2;
	rSpec.m_uiCutscenesUnlocked = 0x11;
	// The parts add up to 0x40337: 0x200, 0x20, 0x40000, 0x100 and 0x17.
	rSpec.m_uiNewFlags = rSpec.m_uiRevealFlags = (0x40 << 3) | 0x20 | (0x10000 << 2) | (0x40 << 2) | 0x17;
	rSpec.m_uiTopicsSeen = 0x8;
	rSpec.m_uiMusicTracks = 0x6;

	EnSaveData::SaveGameSlot& rLast = *oSave.GetSlot(3);
	rLast.m_bUsedSlot = 1;
	rLast.m_oData.Reset();
	// Twelve units fill 24 bytes, again with no terminator copied.
	memcpy(rLast.m_oData.m_wszName, u"ABCDEFGHIJKL", 24);
	oSpec.m_aSlots[3].m_bUsed = true;
	oSpec.m_aSlots[3].m_strName = u"ABCDEFGHIJKL";

	EnSaveData::OptionsData& rOptions = *oSave.GetOptions();
	rOptions.m_iSfxVolume = 6;
	rOptions.m_iMusicVolume = 3;
	rOptions.m_fCameraSpeed = 0.75f;
	rOptions.m_uiFlags = 0x12;
	rOptions.m_iScreenWidth = 1280;
	rOptions.m_iScreenHeight = 720;
	oSpec.m_oOptions = {2, 6, 3, 0.75f, 0x12, 1280, 720};

	const std::vector<TUINT8> vecGolden = SaveImageWriter::Write(oSpec);
	const std::vector<TUINT8> vecImage = Written(oSave);
	EXPECT_EQ(vecImage, vecGolden) << "first difference at " << FirstDifference(vecImage, vecGolden);
	// The two checksum routines are also compared directly, the writer's over the finished image
	// and the game's over its own buffer.
	EXPECT_EQ(SaveImageWriter::Checksum(vecImage), oSave.CalculateChecksum());
	EXPECT_TRUE(oSave.GetSaveData()->Validate());
}
