#pragma once
// What a revolutionary asks of the challenges: its challenge's type, flags and data flags, the
// challenges linked from it, and the challenge manager's current and pending challenge and
// briefing. One instance is installed at a time (tests install a fake); the default asks the
// challenges and their manager, and answers as a level without challenges when there is none.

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

	// AChallenge::GetType (0 paint .. 8 uber); -1 without a challenge.
	virtual TINT GetChallengeType(const AChallenge* a_pChallenge);
	// AChallenge::GetFlags (FLAG_Completed 0x1, FLAG_Available 0x4); 0 without a challenge.
	virtual TUINT32 GetChallengeFlags(const AChallenge* a_pChallenge);
	// The flags of AChallenge::GetData's record (DATA_AltMarkerMesh 0x80, DATA_SubChallenge
	// 0x100); 0 without a challenge.
	virtual TUINT32 GetChallengeDataFlags(const AChallenge* a_pChallenge);
	// The null challenge's revolutionary kind, the first word after its record's common header;
	// -1 for another kind or without one.
	virtual TINT GetNullChallengeColour(const AChallenge* a_pChallenge);
	// AChallenge::RefreshAvailability(true, false) on every challenge linked from this one.
	virtual void RefreshLinkedChallenges(AChallenge* a_pChallenge);
	// AChallengeManager::GetCurrentChallenge, IsBriefingActive and GetPendingChallenge; null and
	// false without the manager.
	virtual AChallenge* GetCurrentChallenge();
	virtual TBOOL IsBriefingActive();
	virtual AChallenge* GetPendingChallenge();

private:
	static ARevolutionaryNeighbours* ms_pInstalled;
};
