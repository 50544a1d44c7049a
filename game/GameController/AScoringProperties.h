#pragma once
// The scoring record: the symbol "PlomScoringProperties" of "Data/Scoring/ScoreProperties.vrb",
// a flat array of 32-bit fields read by index and used in place in its container. Fields 0 to 2
// are floats, the others integers.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}

struct AScoringProperties
{
	enum FIELD : TINT
	{
		FIELD_ComboTime = 0,            // seconds a combo runs after its last event
		FIELD_RepaintFactor = 1,        // single player: repainting a painted building or tree
		FIELD_MPFirstPaintFactor = 2,   // multiplayer: the first paint of a building
		FIELD_BuildingPoints = 3,
		FIELD_UncountedBuildingPoints = 4, // terrain instance flag 0x40000
		FIELD_ComboMultiplier2 = 5,     // fields 5 .. 11: combos of 2 .. 8 events
		FIELD_ComboMultiplierMax = 11,  // 9 or more events
		FIELD_LandmarkUnitPoints = 17,
		FIELD_PointsPerSecondLeft = 19,
		FIELD_Completion25 = 21,        // fields 21 .. 24: the 25, 50, 75 and 100 % awards
		FIELD_Completion50 = 22,
		FIELD_Completion75 = 23,
		FIELD_Completion100 = 24,
		FIELD_PatternPickup = 25,
		FIELD_ChallengeReward1 = 26,    // fields 26 .. 28: challenge difficulty 1 .. 3
		FIELD_ChallengeReward2 = 27,
		FIELD_ChallengeReward3 = 28,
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
		FIELD_KnockOutPlayer = 42,      // multiplayer: knocking out a player who does not lead
		FIELD_KnockOutLeader = 43,
		FIELD_KnockedOutPenalty = 44,   // multiplayer: given to the player knocked or timed out
		FIELD_NUMOF = 45
	};

	static constexpr const TCHAR* FILE_NAME = "Data/Scoring/ScoreProperties.vrb";
	static constexpr const TCHAR* SYMBOL = "PlomScoringProperties";

	TFLOAT GetFloat(FIELD a_eField) const;
	TINT GetInt(TINT a_iField) const;

	// The record of an open container; null, with one Error line, when the symbol is missing or
	// holds fewer than FIELD_NUMOF words.
	static const AScoringProperties* Find(const Varen::TVRB& a_rVRB);
	// Opens FILE_NAME into a_rVRB and finds the record; null, with one Error line, when the file
	// does not open or the record is unsound (the container is then closed).
	static const AScoringProperties* Load(Varen::TVRB& a_rVRB);

	TUINT32 m_auiFields[FIELD_NUMOF];
};

static_assert(sizeof(AScoringProperties) == AScoringProperties::FIELD_NUMOF * 4);
