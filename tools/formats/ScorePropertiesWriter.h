#pragma once
// Writes the scoring container ("Data/Scoring/ScoreProperties.vrb") into a record image: one
// symbol, "PlomScoringProperties", a flat run of 45 little-endian 32-bit fields read by index.
// Fields 0 to 2 are floats, the others integers; 12 to 16, 18, 20, 34 and 40 are read by
// nothing and written as 0.

#include <array>
#include <cstdint>

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

struct ScorePropertiesSpec
{
	static constexpr uint32_t WORDS = 45;
	static constexpr const char* SYMBOL = "PlomScoringProperties";

	enum Field : uint32_t
	{
		FIELD_ComboTime = 0,
		FIELD_RepaintFactor = 1,
		FIELD_MPFirstPaintFactor = 2,
		FIELD_BuildingPoints = 3,
		FIELD_UncountedBuildingPoints = 4,
		// Multipliers of combos of 2 .. 8 events; 9 or more use the last.
		FIELD_ComboMultiplier2 = 5,
		FIELD_ComboMultiplierMax = 11,
		FIELD_LandmarkUnitPoints = 17,
		FIELD_PointsPerSecondLeft = 19,
		// Completion bonus of the 25 %, 50 %, 75 % and 100 % awards.
		FIELD_Completion25 = 21,
		FIELD_Completion100 = 24,
		FIELD_PatternPickup = 25,
		// Challenge reward of difficulty 1 .. 3.
		FIELD_ChallengeReward1 = 26,
		FIELD_CitizenFreed = 29,
		FIELD_CarPainted = 30,
		FIELD_CritterPainted = 31,
		FIELD_LandmarkTransformed = 32,
		FIELD_LandmarkTransformedMP = 33,
		FIELD_KillBatonSoldier = 35,
		FIELD_KillLeechRobot = 36,
		FIELD_KillPenSoldier = 37,
		FIELD_InkJetDestroyed = 38,
		FIELD_TreePoints = 39,
		FIELD_TextureSwapPoints = 41,
		FIELD_KnockOutPlayer = 42,
		FIELD_KnockOutLeader = 43,
		FIELD_KnockedOutPenalty = 44,
	};

	void SetFloat(Field a_eField, float a_fValue) { m_auiWords[a_eField] = FloatWord(a_fValue); }
	void SetInt(uint32_t a_uiField, int32_t a_iValue) { m_auiWords[a_uiField] = uint32_t(a_iValue); }

	std::array<uint32_t, WORDS> m_auiWords{};
	// Words written: WORDS, or fewer for a record cut short.
	uint32_t m_uiWrittenWords = WORDS;
	// No symbol at all.
	bool m_bOmitSymbol = false;
};

// The table the sample data ships (values in ScorePropertiesWriter.cpp, one line each).
ScorePropertiesSpec DefaultScoreProperties();

// Appends the record and names it; the offset of the record.
uint32_t WriteScoreProperties(RecordImage& a_rImage, const ScorePropertiesSpec& a_rSpec);

} // namespace VarenFormats
