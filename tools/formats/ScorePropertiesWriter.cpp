/*
 * Builds the default scoring table and writes a table of this kind as a flat run of 32-bit words.
 * The spec stores raw words, so the setters convert on the way in and a slot no setter touches
 * stays 0. The writer copies the words in index order without knowing what they mean, then names
 * their first byte.
 */
#include "tools/formats/ScorePropertiesWriter.h"

namespace VarenFormats {

ScorePropertiesSpec DefaultScoreProperties()
{
	using S = ScorePropertiesSpec;
	S oSpec;
	oSpec.SetFloat(S::FIELD_ComboTime, 3.0f);           // seconds a combo waits for its next event
	oSpec.SetFloat(S::FIELD_RepaintFactor, 0.5f);       // repainting pays half
	oSpec.SetFloat(S::FIELD_MPFirstPaintFactor, 1.5f);  // first paint in multiplayer pays more
	oSpec.SetInt(S::FIELD_BuildingPoints, 100);
	oSpec.SetInt(S::FIELD_UncountedBuildingPoints, 25);
	const int32_t aiMultipliers[] = {2, 3, 4, 5, 6, 8, 10}; // combos of 2 .. 8, then 9 or more
	// Slot 5 + i serves combos of i + 2 events: i = 0 puts 2 in slot 5, and i = 6 puts 10 in slot
	// 11, FIELD_ComboMultiplierMax.
	for (uint32_t i = 0; i < 7; i++) oSpec.SetInt(S::FIELD_ComboMultiplier2 + i, aiMultipliers[i]);
	oSpec.SetInt(S::FIELD_LandmarkUnitPoints, 50);
	oSpec.SetInt(S::FIELD_PointsPerSecondLeft, 10);
	const int32_t aiCompletion[] = {1000, 2500, 5000, 10000};
	for (uint32_t i = 0; i < 4; i++) oSpec.SetInt(S::FIELD_Completion25 + i, aiCompletion[i]);
	oSpec.SetInt(S::FIELD_PatternPickup, 500);
	for (uint32_t i = 0; i < 3; i++) oSpec.SetInt(S::FIELD_ChallengeReward1 + i, 1000 * int32_t(i + 1));
	oSpec.SetInt(S::FIELD_CitizenFreed, 150);
	oSpec.SetInt(S::FIELD_CarPainted, 75);
	oSpec.SetInt(S::FIELD_CritterPainted, 25);
	oSpec.SetInt(S::FIELD_LandmarkTransformed, 2000);
	oSpec.SetInt(S::FIELD_LandmarkTransformedMP, 500);
	oSpec.SetInt(S::FIELD_KillBatonSoldier, 200);
	oSpec.SetInt(S::FIELD_KillLeechRobot, 300);
	oSpec.SetInt(S::FIELD_KillPenSoldier, 250);
	oSpec.SetInt(S::FIELD_InkJetDestroyed, 400);
	oSpec.SetInt(S::FIELD_TreePoints, 20);
	oSpec.SetInt(S::FIELD_TextureSwapPoints, 50);
	oSpec.SetInt(S::FIELD_KnockOutPlayer, 200);
	oSpec.SetInt(S::FIELD_KnockOutLeader, 500);
	oSpec.SetInt(S::FIELD_KnockedOutPenalty, -100);
	return oSpec;
}

uint32_t WriteScoreProperties(RecordImage& a_rImage, const ScorePropertiesSpec& a_rSpec)
{
	a_rImage.Align(4);
	const uint32_t uiOffset = a_rImage.Size();
	// A smaller word count cuts the record short; the second bound stops a count above 45 from
	// reading past the array.
	for (uint32_t i = 0; i < a_rSpec.m_uiWrittenWords && i < ScorePropertiesSpec::WORDS; i++)
		a_rImage.AppendWord(a_rSpec.m_auiWords[i]);
	if (!a_rSpec.m_bOmitSymbol) a_rImage.Symbol(ScorePropertiesSpec::SYMBOL, uiOffset);
	return uiOffset;
}

} // namespace VarenFormats
