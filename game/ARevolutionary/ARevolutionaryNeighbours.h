#pragma once
// What a revolutionary asks of the challenges, which do not exist yet: its challenge's type,
// flags and data flags, the challenges linked from it, and the challenge manager's current and
// pending challenge and briefing. One instance is installed at a time (tests install a fake);
// the default answers as a level without challenges. Each operation moves to its real owner
// once that exists.

#include "engine/Core/TTypes.h"

class AChallenge;

class ARevolutionaryNeighbours
{
public:
	ARevolutionaryNeighbours() = default;
	virtual ~ARevolutionaryNeighbours() = default;

	ARevolutionaryNeighbours(const ARevolutionaryNeighbours&) = delete;
	ARevolutionaryNeighbours& operator=(const ARevolutionaryNeighbours&) = delete;

	// The installed instance, or the default one.
	static ARevolutionaryNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static ARevolutionaryNeighbours* Install(ARevolutionaryNeighbours* a_pNeighbours);

	// Not built yet: AChallenge::GetType (0 paint .. 8 uber); -1 without a challenge.
	virtual TINT GetChallengeType(const AChallenge*) { return -1; }
	// Not built yet: AChallenge::GetFlags (FLAG_Completed 0x1, FLAG_Available 0x4).
	virtual TUINT32 GetChallengeFlags(const AChallenge*) { return 0; }
	// Not built yet: the flags of AChallenge::GetData's record (DATA_AltMarkerMesh 0x80,
	// DATA_SubChallenge 0x100).
	virtual TUINT32 GetChallengeDataFlags(const AChallenge*) { return 0; }
	// Not built yet: the null challenge's colour index, the first word after its record's
	// common header; -1 without one.
	virtual TINT GetNullChallengeColour(const AChallenge*) { return -1; }
	// Not built yet: AChallenge::RefreshAvailability(true, false) on every challenge linked
	// from this one's data.
	virtual void RefreshLinkedChallenges(AChallenge*) {}
	// Not built yet: AChallengeManager::GetCurrentChallenge, IsBriefingActive and
	// GetPendingChallenge.
	virtual AChallenge* GetCurrentChallenge() { return TNULL; }
	virtual TBOOL IsBriefingActive() { return TFALSE; }
	virtual AChallenge* GetPendingChallenge() { return TNULL; }

private:
	static ARevolutionaryNeighbours* ms_pInstalled;
};
