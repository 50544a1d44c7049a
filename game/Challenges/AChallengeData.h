#pragma once
// A level's challenge records, read in place from its "ChallengeData.vrb" (symbol "Challenges"):
// nine arrays of fixed-size records, one per kind, each record a common header followed by the
// kind's fields (each kind's record holds the header as its first member). Pointer fields are 32 bits wide and relocated when the container loads. Building
// the challenges replaces ids (challenge GUIDs, entity ids, terrain, landmark and Z-jump set
// indices) by object pointers in the same 4-byte fields, so a record is built once per load and
// the container stays loaded while the level runs. Check validates everything a build reads
// before anything is replaced.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "game/Entities/AZJumpData.h"

namespace Varen {
class TMatrix44;
class TVector4;
class TVRB;
} // namespace Varen

namespace TerrainTypes {
struct Instance;
}

class ABaseEntity;
class AChallenge;
class ACar;
class ACiv;
class ALandmarkInstance;

// An id of the file that building replaces by the object it names.
template <class T>
union ChallengeLink
{
	TINT32 m_iID;
	Varen::TPtr32<T> m_pObject;
};

struct ChallengeData
{
	enum DATA : TUINT32
	{
		DATA_FailOnDeath = 0x001,
		DATA_Difficulty1 = 0x002,
		DATA_Difficulty2 = 0x004,
		DATA_Difficulty3 = 0x008,
		DATA_Quittable = 0x010,
		DATA_AutoBriefing = 0x020,
		DATA_BriefingLayout = 0x040,
		DATA_AltMarkerMesh = 0x080,
		DATA_SubChallenge = 0x100,
		DATA_OutroOnlyWhenDone = 0x200,
		DATA_FreePainting = 0x400,
		DATA_LockedBuildings = 0x800,
	};

	// A challenge GUID is also its revolutionary's entity id.
	static constexpr TINT MAX_GUID = 1023;
	static constexpr TINT16 UNTIMED = -1;

	struct TriggerBox
	{
		Varen::TPtr32<Varen::TMatrix44> m_pTransform;
		// x, y and z are the half extents.
		Varen::TPtr32<Varen::TVector4> m_pHalfExtents;
	};

	TBOOL IsTimed() const { return m_iTime != UNTIMED; }
	TBOOL IsSubChallenge() const { return (m_uiFlags & DATA_SubChallenge) != 0; }
	TBOOL HasFlag(TUINT32 a_uiFlag) const { return (m_uiFlags & a_uiFlag) != 0; }

	// Placement; building removes its scale.
	Varen::TPtr32<Varen::TMatrix44> m_pTransform;
	// GUIDs of the challenges this one unlocks.
	Varen::TPtr32<ChallengeLink<AChallenge>> m_apLinkedChallenges;
	// Ids of fixed-camera regions that belong to the challenge.
	Varen::TPtr32<TINT16> m_aiCameraRegions;
	Varen::TPtr32<TriggerBox> m_aTriggerBoxes;
	// Ids of the entities told of the challenge's life (0 .. MAX_GUID).
	Varen::TPtr32<ChallengeLink<ABaseEntity>> m_aiEntities;
	TUINT32 m_uiFlags;
	// String ids; -1 none.
	TINT32 m_iDescriptionText;
	TINT32 m_iSummaryText;
	TINT32 m_iAlreadyDoneText;
	TINT32 m_iGUID;
	// Whole seconds; UNTIMED.
	TINT16 m_iTime;
	TINT16 m_iReserved42;
	// Key-frame camera shots; -1 none.
	TINT16 m_iIntroShot;
	TINT16 m_iOutroShot;
	TINT16 m_iReserved48;
	TINT8 m_iNumCameraRegions;
	TUINT8 m_uiNumEntities;
	TUINT8 m_uiNumLinkedChallenges;
	TUINT8 m_uiNumTriggerBoxes;
	// 0 in the file; set once the record's ids are replaced, so that it is never built twice.
	TUINT16 m_uiBuilt;
};

struct PaintChallengeData
{
	struct Target
	{
		// A terrain instance index; -1 none.
		ChallengeLink<TerrainTypes::Instance> m_oInstance;
		// -1 any colour.
		TINT16 m_iWantedColour;
		TINT16 m_iDone;
	};
	ChallengeData m_oHeader;
	Varen::TPtr32<Target> m_pTargets;
	TUINT32 m_uiNumTargets;
};

struct ZJumpChallengeData
{
	struct SetEntry
	{
		// A Z-jump set index, never -1.
		ChallengeLink<AZJumpData::Set> m_oSet;
		TUINT8 m_uiDone;
		TUINT8 m_auiReserved[3];
	};
	ChallengeData m_oHeader;
	Varen::TPtr32<SetEntry> m_aiZJumpSets;
	TUINT32 m_uiNumSets;
};

struct CombatChallengeData
{
	enum TARGET : TINT32
	{
		TARGET_EnemyGroup = 0,
		TARGET_EnemyWrapper = 1,
		TARGET_Car = 2,
		TARGET_Turret = 3,
		TARGET_TankSpawner = 4,
	};
	struct Target
	{
		TINT32 m_iEntityID;
		Varen::TPtr32<ABaseEntity> m_pEntity;
		TINT32 m_eKind;
		TINT32 m_iDone;
	};
	ChallengeData m_oHeader;
	Varen::TPtr32<Target> m_pTargets;
	TUINT32 m_uiNumTargets;
};

struct RaceChallengeData
{
	static constexpr TINT32 ANY = -1;
	ChallengeData m_oHeader;
	// -1 none.
	TINT32 m_iWaypointSet;
	// Seconds added per waypoint reached.
	TINT32 m_iTimeBonus;
	// Required at the finish; ANY.
	TINT32 m_iRequiredColour;
	TINT32 m_iRequiredSize;
};

struct LandmarkChallengeData
{
	ChallengeData m_oHeader;
	// Terrain instance indices of landmarks.
	Varen::TPtr32<ChallengeLink<ALandmarkInstance>> m_pLandmarks;
	TUINT32 m_uiNumLandmarks;
};

// Citizens and cars, ticked off by entity id.
template <class T>
struct EntityChallengeData
{
	struct Target
	{
		TINT32 m_iEntityID;
		Varen::TPtr32<T> m_pEntity;
		TINT32 m_iDone;
	};
	ChallengeData m_oHeader;
	Varen::TPtr32<Target> m_pTargets;
	TUINT32 m_uiNumTargets;
};
typedef EntityChallengeData<ACiv> CivilianChallengeData;
typedef EntityChallengeData<ACar> CarChallengeData;

struct NullChallengeData
{
	enum REVOLUTIONARY : TINT32
	{
		REVOLUTIONARY_Race = 0,
		REVOLUTIONARY_Plain = 1,
		REVOLUTIONARY_Landmark = 2,
		REVOLUTIONARY_Combat = 3,
	};
	ChallengeData m_oHeader;
	TINT32 m_eRevolutionary;
};

struct UberChallengeData
{
	ChallengeData m_oHeader;
	// The first of the chain; never -1.
	ChallengeLink<AChallenge> m_oSubChallenge;
};

// The "Challenges" symbol.
struct ChallengesData
{
	// In file order.
	enum KIND : TINT
	{
		KIND_Paint,
		KIND_ZJump,
		KIND_Combat,
		KIND_Race,
		KIND_Landmark,
		KIND_Civilian,
		KIND_Car,
		KIND_Null,
		KIND_Uber,
		KIND_NUMOF
	};
	static constexpr const TCHAR* SYMBOL = "Challenges";
	// Record sizes by kind.
	static constexpr TUINT32 STRIDES[KIND_NUMOF] = {64, 64, 64, 72, 64, 64, 64, 60, 60};
	// The challenge type (AChallenge::Type_*) built from each kind's records.
	static constexpr TINT TYPES[KIND_NUMOF] = {0, 3, 4, 5, 1, 2, 6, 7, 8};

	struct List
	{
		TUINT32 m_uiCount;
		Varen::TPtr32<TUINT8> m_pRecords;
	};

	// The limits of the level's other data that the records index.
	struct Limits
	{
		TINT m_iNumTerrainInstances;
		TINT m_iNumZJumpSets;
		TINT m_iNumWaypointSets;
	};

	TUINT32 GetCount(TINT a_iKind) const { return m_aLists[a_iKind].m_uiCount; }
	TUINT32 GetTotalCount() const;
	// Record a_uiIndex of the kind (inside the list, checked by Check).
	ChallengeData* GetRecord(TINT a_iKind, TUINT32 a_uiIndex) const;
	// The first record with the GUID, or null.
	ChallengeData* FindRecord(TINT32 a_iGUID) const;
	// The kind whose list holds the record, or -1.
	TINT KindOf(const ChallengeData* a_pRecord) const;

	// The "Challenges" symbol of a_pVRB when every record the build reads lies inside the
	// container and holds sound values: the nine lists; each header's placement, linked GUIDs
	// (naming records of the file), camera regions, trigger boxes with their matrices and
	// extents, and entity ids (0 .. MAX_GUID); each kind's arrays; terrain, landmark, Z-jump and
	// waypoint indices within a_rLimits; uber chains that end, single-linked and without a cycle;
	// no record built before; and nothing building writes lying on anything else it reads or
	// writes. Otherwise null, with one Error line naming the fault. GUIDs are checked per
	// challenge when it is built (AChallenge::Create).
	static ChallengesData* Check(const Varen::TVRB* a_pVRB, const Limits& a_rLimits);

	List m_aLists[KIND_NUMOF];
};

static_assert(sizeof(ChallengeLink<AChallenge>) == 4);
static_assert(sizeof(ChallengeData::TriggerBox) == 8);
static_assert(sizeof(ChallengeData) == 56);
static_assert(offsetof(ChallengeData, m_apLinkedChallenges) == 4 && offsetof(ChallengeData, m_aiCameraRegions) == 8);
static_assert(offsetof(ChallengeData, m_aTriggerBoxes) == 12 && offsetof(ChallengeData, m_aiEntities) == 16);
static_assert(offsetof(ChallengeData, m_uiFlags) == 20 && offsetof(ChallengeData, m_iDescriptionText) == 24);
static_assert(offsetof(ChallengeData, m_iSummaryText) == 28 && offsetof(ChallengeData, m_iAlreadyDoneText) == 32);
static_assert(offsetof(ChallengeData, m_iGUID) == 36 && offsetof(ChallengeData, m_iTime) == 40);
static_assert(offsetof(ChallengeData, m_iIntroShot) == 44 && offsetof(ChallengeData, m_iOutroShot) == 46);
static_assert(offsetof(ChallengeData, m_iNumCameraRegions) == 50 && offsetof(ChallengeData, m_uiNumEntities) == 51);
static_assert(offsetof(ChallengeData, m_uiNumLinkedChallenges) == 52 && offsetof(ChallengeData, m_uiNumTriggerBoxes) == 53);
static_assert(sizeof(PaintChallengeData::Target) == 8 && sizeof(ZJumpChallengeData::SetEntry) == 8);
static_assert(sizeof(CombatChallengeData::Target) == 16 && sizeof(CivilianChallengeData::Target) == 12);
static_assert(sizeof(PaintChallengeData) == 64 && offsetof(PaintChallengeData, m_uiNumTargets) == 60);
static_assert(sizeof(ZJumpChallengeData) == 64 && sizeof(CombatChallengeData) == 64);
static_assert(sizeof(RaceChallengeData) == 72 && offsetof(RaceChallengeData, m_iRequiredSize) == 68);
static_assert(sizeof(LandmarkChallengeData) == 64 && sizeof(CivilianChallengeData) == 64 && sizeof(CarChallengeData) == 64);
static_assert(sizeof(NullChallengeData) == 60 && sizeof(UberChallengeData) == 60);
static_assert(sizeof(ChallengesData) == 72);
