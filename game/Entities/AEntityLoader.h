#pragma once
// Creates a level's placed entities from its entity file ("entities.vrb", symbol "EntitiesMain")
// in slices of SLICE_TIME a call, then gives every entity its level-loaded call and lets the
// level's managers prepare. The loading state calls Update once a frame until it returns false.
//
// Every record is checked against the file before anything of it is used; a record that fails
// is skipped with an Error line, and a list that fails is loaded as empty.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityParams.h"

namespace Varen {
class TVRB;
}

class AEntityLoader
{
public:
	static constexpr const TCHAR* LIST_SYMBOL = "EntitiesMain";
	// Seconds of work a call does at most, but always at least one whole record.
	static constexpr TFLOAT SLICE_TIME = 0.005f;
	// The largest magnitude of a placement or extents float: far beyond any level, and small
	// enough that squares and cell indices stay finite.
	static constexpr TFLOAT PLACEMENT_LIMIT = 1.0e6f;

	// A placed entity: its class name and parameters, then its placement and links.
	struct EntityData : public AEntityParams
	{
		const TCHAR* GetClassName() const { return m_szClassName; }
		TINT GetTargetCount() const { return m_iTargetCount; }
		// -1, reported, for an index outside the list.
		TINT GetTarget(TINT a_iIndex) const;
		TINT GetWaypointSetTargetCount() const { return m_iWaypointSetTargetCount; }
		// a_iWhich 0 gives the waypoint set, 1 the node in it; -1, reported, outside the list.
		TINT GetWaypointSetTarget(TINT a_iSetIndex, TINT a_iWhich) const;

		// Whether the record and everything it leads to lie inside the file.
		TBOOL IsContainedIn(const Varen::TVRB& a_rVRB) const;
		// Whether every float of the matrix and the extents is finite and within PLACEMENT_LIMIT.
		TBOOL HasUsablePlacement() const;

		// Sixteen floats: rows 0 to 2 the axes, row 3 the position.
		Varen::TPtr32<const TFLOAT> m_pTransform;
		// Four floats: the bounding half-extents.
		Varen::TPtr32<const TFLOAT> m_pBoundingExtents;
		TINT32 m_iID;
		TINT32 m_iTargetCount;
		Varen::TPtr32<const TINT32> m_pTargets;
		TINT32 m_iWaypointSetTargetCount;
		// Pairs: waypoint set, node.
		Varen::TPtr32<const TINT32> m_pWaypointSetTargets;
	};

	struct ParamList
	{
		Varen::TPtr32<const EntityData> m_pEntities;
		TINT32 m_iEntityCount;
	};

	// The states in the order they run: 0, 1, 2, 4, 3, 5.
	enum STATE : TINT
	{
		STATE_OpenList = 0,
		STATE_CreateEntities = 1,
		STATE_StartLevelLoaded = 2,
		STATE_Challenges = 3,
		STATE_LevelLoaded = 4,
		STATE_Finish = 5,
		// After the call that returned false; the loader is not to be called again.
		STATE_Done = 6,
	};

	// Over data block 18 of the current level, with the level's IO entities (AIOObjectLoader).
	AEntityLoader();
	// Over the given entity file alone.
	explicit AEntityLoader(const Varen::TVRB* a_pEntityFile);

	AEntityLoader(const AEntityLoader&) = delete;
	AEntityLoader& operator=(const AEntityLoader&) = delete;

	// True while there is more to do; false once, when loading is complete.
	TBOOL Update();

	STATE GetState() const { return m_eState; }
	TINT GetNumRecordsTaken() const { return m_iCurEnt; }

	// Whether the current game leaves the record out ("SkipInLevelType").
	static TBOOL IsSkippedInLevelType(const EntityData& a_rRecord);
	// The skip test for a given game: multiplayer game type (-1 none) and level mode.
	static TBOOL IsSkippedIn(TINT32 a_iSkipMask, TINT a_iMultiplayerGameType, TINT a_iLevelMode);

private:
	void OpenList();
	// One slice of records; none while asset streaming is busy.
	void CreateEntities();
	void CreateEntity(const EntityData& a_rRecord);
	void StartLevelLoaded();
	void GiveLevelLoaded();
	void SetUpChallenges();

	const Varen::TVRB* m_pEntityFile;
	STATE m_eState;
	const ParamList* m_pParamList;
	TINT m_iCurEnt;
	TBOOL m_bCreateIOObjects;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(AEntityLoader::EntityData) == 40);
static_assert(offsetof(AEntityLoader::EntityData, m_pTransform) == 12);
static_assert(offsetof(AEntityLoader::EntityData, m_pBoundingExtents) == 16);
static_assert(offsetof(AEntityLoader::EntityData, m_iID) == 20);
static_assert(offsetof(AEntityLoader::EntityData, m_iTargetCount) == 24);
static_assert(offsetof(AEntityLoader::EntityData, m_pTargets) == 28);
static_assert(offsetof(AEntityLoader::EntityData, m_iWaypointSetTargetCount) == 32);
static_assert(offsetof(AEntityLoader::EntityData, m_pWaypointSetTargets) == 36);
#pragma GCC diagnostic pop
static_assert(sizeof(AEntityLoader::ParamList) == 8 && offsetof(AEntityLoader::ParamList, m_iEntityCount) == 4);
