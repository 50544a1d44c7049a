/*
 * Keeps an entity's identity, state, flags and transform. Ids and names live in two tables shared
 * by all entities: an id selects a slot that holds one entity, and a name leads to an id, so an
 * entity needs its id before its name. Pooled entities stay out of both tables and use the same
 * field for their pool index. SetTicking and SetHashed also inform the factory or the hash, if one
 * exists.
 */
#include "game/Entities/ABaseEntity.h"

#include "engine/Core/T2Allocator.h"
#include "engine/Varen/T2Map.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/AEntityPoseController.h"
#include "game/Entities/AEntityStateComponent.h"

using namespace Varen;

TDEFINE_CLASS_ABSTRACT(ABaseEntity, TObject);

namespace {

struct NameComparator
{
	TINT Compare(const TString8& a_rA, const TString8& a_rB) const
	{
		return T2String8::CompareNoCase(a_rA.GetString(), a_rB.GetString());
	}
};

typedef T2Map<TString8, TINT, NameComparator> NameMap;

// Names need not be unique: the map may hold several pairs with one name.
NameMap& Names()
{
	// Built on the first call, so it is ready even for an entity made during static
	// initialisation.
	static NameMap s_oNames(GetGlobalAllocator());
	return s_oNames;
}

ABaseEntity* s_apEntityHash[ABaseEntity::ENTITY_HASH_SIZE];

TBOOL IsValidID(TINT a_iID)
{
	return a_iID >= 0 && a_iID < ABaseEntity::ENTITY_HASH_SIZE;
}

} // namespace

ABaseEntity::ABaseEntity()
    : m_iState(-1), m_iID(-1), m_oTransform(TMatrix44::IDENTITY), m_vBoundingExtents(0, 0, 0, 1), m_iHitPoints(0),
      m_uiGroupFlags(0xFFFF), m_uiHashQueryStamp(0), m_fBoundingRadius(1.0f), m_fStateTime(0.0f),
      m_Flags(INITIAL_FLAGS), m_pEntityType(TNULL), m_pHashRef(TNULL), m_pEntityCellPair(new AEntityCellPair(this))
{
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->CountEntity();
}

ABaseEntity::~ABaseEntity()
{
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Remove(*this);
	// For a pooled entity m_iID is a pool index; treated as an id, it would remove the names of
	// whichever entity has that id.
	if (!IsPooled() && m_iID >= 0) {
		TASSERT(m_iID < ENTITY_HASH_SIZE);
		TASSERT(s_apEntityHash[m_iID] == this);
		if (IsValidID(m_iID) && s_apEntityHash[m_iID] == this) s_apEntityHash[m_iID] = TNULL;
		RemoveNames();
	}
	delete m_pEntityCellPair;
}

// Names are the keys, so finding those of one id takes a walk over the whole map. The next
// iterator is taken before Remove, after which the current one is not used again.
void ABaseEntity::RemoveNames()
{
	NameMap& rNames = Names();
	for (NameMap::Iterator it = rNames.Begin(); it != rNames.End();) {
		NameMap::Iterator itNext = it;
		itNext++;
		if (it->second == m_iID) rNames.Remove(it);
		it = itNext;
	}
}

ABaseEntity* ABaseEntity::FindIDEntity(TINT a_iID)
{
	TASSERT(a_iID >= 0 && a_iID < ENTITY_HASH_SIZE);
	return IsValidID(a_iID) ? s_apEntityHash[a_iID] : TNULL;
}

TINT ABaseEntity::FindNameID(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return -1;
	NameMap& rNames = Names();
	NameMap::Iterator it = rNames.Find(TString8(a_szName));
	return it != rNames.End() ? it->second : -1;
}

// The new slot is checked before the old one is given up, so a refused call changes nothing: an
// entity with id 5 that asks for the taken id 9 keeps 5.
void ABaseEntity::SetID(TINT a_iID)
{
	TASSERT(!IsPooled());
	TASSERT_SITE(IsValidID(a_iID), "a_iID >= 0 && a_iID < ENTITY_HASH_SIZE", "TASSERT");
	if (IsPooled()) return;
	if (!IsValidID(a_iID)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity id %d refused: ids run from 0 to %d", a_iID, ENTITY_HASH_SIZE - 1);
		return;
	}
	if (s_apEntityHash[a_iID] == this) return;
	TASSERT_SITE(s_apEntityHash[a_iID] == TNULL, "sm_EntityHash[ a_iID ] == 0", "TASSERT");
	if (s_apEntityHash[a_iID] != TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Entity id %d refused: another entity holds it", a_iID);
		return;
	}
	if (m_iID >= 0) {
		TASSERT(m_iID >= 0 && m_iID < ENTITY_HASH_SIZE);
		TASSERT(s_apEntityHash[m_iID] == this);
		if (IsValidID(m_iID) && s_apEntityHash[m_iID] == this) s_apEntityHash[m_iID] = TNULL;
	}
	m_iID = TINT16(a_iID);
	s_apEntityHash[a_iID] = this;
}

TUINT16 ABaseEntity::GetPoolIndex() const
{
	TASSERT(IsPooled());
	return TUINT16(m_iID);
}

TUINT16 ABaseEntity::GetUnpooledID() const
{
	TASSERT(!IsPooled());
	return TUINT16(m_iID);
}

void ABaseEntity::SetPoolIndex(TUINT16 a_uiIndex)
{
	TASSERT(IsPooled());
	// An index above 32767 is stored as a negative number and GetPoolIndex turns it back: 40000
	// becomes -25536, then 40000 again.
	m_iID = TINT16(a_uiIndex);
}

void ABaseEntity::ClearPoolIndex()
{
	TASSERT(IsPooled());
	m_iID = -1;
}

void ABaseEntity::SetName(const TCHAR* a_szName)
{
	TASSERT(!IsPooled());
	// Names are kept by id: without one, nothing could find the entity by its name.
	if (IsPooled() || m_iID < 0 || a_szName == TNULL || a_szName[0] == '\0') return;
	Names().Insert(TString8(a_szName), m_iID);
}

TUINT32 ABaseEntity::GetLOD() const
{
	TUINT32 uiLOD = m_Flags & FLAG_LODMask_Level;
	TASSERT(uiLOD == FLAG_LowLOD || uiLOD == FLAG_MediumLOD || uiLOD == FLAG_HighLOD);
	return uiLOD;
}

// OnExitState runs while m_iState still holds the old state, -1 on the first change; OnEnterState
// runs with the new state and a time of 0. Setting the current state again does not restart the
// clock.
void ABaseEntity::SetState(TINT a_State)
{
	TASSERT(a_State >= 0);
	if (a_State < 0 || a_State == m_iState) return;
	OnExitState(m_iState);
	m_iState = TINT16(a_State);
	m_fStateTime = 0.0f;
	OnEnterState(a_State);
}

// A positive duration decides alone: with 2 seconds, 1.9 is unfinished and 2 is finished, whatever
// the pose does. Otherwise the pose decides.
TBOOL ABaseEntity::IsStateFinished()
{
	AEntityStateComponent* pStates = GetStateComponent();
	const TFLOAT fDuration = pStates != TNULL ? pStates->GetStateDuration(m_iState) : 0.0f;
	if (fDuration > 0.0f) return m_fStateTime >= fDuration;
	return IsStatePoseFinished();
}

// The controller must be on this state, or its duration would belong to another one. Without a
// controller the answer is false.
TBOOL ABaseEntity::IsStatePoseFinished()
{
	AEntityPoseController* pPoses = GetPoseController();
	return pPoses != TNULL && pPoses->GetCurrentState() == m_iState && m_fStateTime >= pPoses->GetCurrentDuration();
}

void ABaseEntity::SetTicking(TBOOL a_bTick)
{
	if (a_bTick) {
		TASSERT(!IsFlagged(FLAG_DontTick));
		// Returning early here and in the other branch means the factory is told only about a real
		// change.
		if (IsFlagged(FLAG_AlwaysTick)) return;
		m_Flags |= FLAG_AlwaysTick;
	} else {
		if (!IsFlagged(FLAG_AlwaysTick)) return;
		m_Flags &= ~FLAG_AlwaysTick;
	}
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->MarkStale(this);
}

void ABaseEntity::SetHashed(TBOOL a_bHashed)
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (a_bHashed) {
		if (IsFlagged(FLAG_Hashed)) return;
		m_Flags |= FLAG_Hashed;
		if (pHash != TNULL) pHash->Insert(*this);
		return;
	}
	m_Flags &= ~FLAG_Hashed;
	if (pHash != TNULL) pHash->Remove(*this);
}

void ABaseEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_fStateTime += a_fDeltaTime;
}

void ABaseEntity::OnCreate()
{
	TASSERT(0 == (m_Flags & FLAG_Created));
	m_Flags |= FLAG_Created;
}

// The pair must be unlinked before this runs; only its cell pointer is dropped here, and the
// destructor deletes the pair itself.
void ABaseEntity::OnDestroy()
{
	TASSERT(0 != (m_Flags & FLAG_Created));
	TASSERT(!m_pEntityCellPair->IsLinked());
	m_pEntityCellPair->m_pCell = TNULL;
}

void ABaseEntity::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	TBOOL bValue;
	// When GetBool returns false the flag keeps its value.
	if (a_rData.GetBool(bValue, "IgnoreCellForLOD"))
		m_Flags = bValue ? (m_Flags | FLAG_IgnoreCellForLOD) : (m_Flags & ~FLAG_IgnoreCellForLOD);
	if (a_rData.GetBool(bValue, "UseLargeLODDistance"))
		m_Flags = bValue ? (m_Flags | FLAG_UseLargeLODDistance) : (m_Flags & ~FLAG_UseLargeLODDistance);
}

void ABaseEntity::SetVisible(TBOOL a_bVisible)
{
	m_Flags = a_bVisible ? (m_Flags | FLAG_Visible) : (m_Flags & ~FLAG_Visible);
}

void ABaseEntity::SetPosition(const TVector4& a_rvPosition)
{
	m_oTransform.SetTranslation(a_rvPosition);
	m_Flags |= FLAG_TransformChanged;
}

void ABaseEntity::SetFacing(const TVector4& a_rvDirection)
{
	m_oTransform.LookAtDirection(a_rvDirection, TVector4(0.0f, -1.0f, 0.0f, 0.0f));
	m_Flags |= FLAG_TransformChanged;
}

void ABaseEntity::SetTransform(const TMatrix44& a_rTransform)
{
	m_oTransform = a_rTransform;
	m_Flags |= FLAG_TransformChanged;
}

void ABaseEntity::SetBoundingExtents(TVector4 a_vHalfExtents)
{
	m_vBoundingExtents = a_vHalfExtents;
	m_fBoundingRadius = a_vHalfExtents.Magnitude();
}

// Steps from the centre against the entity's own up axis, so a tilt also moves the foot sideways.
// With an identity rotation, a y of 5 and a half height of 1, it lies at y 4.
TVector4 ABaseEntity::GetFootPosition() const
{
	const TVector4& rvPosition = GetPosition();
	const TVector4& rvUp = m_oTransform.AsBasisVector4(1);
	const TFLOAT fHalfHeight = m_vBoundingExtents.y;
	return TVector4(rvPosition.x - rvUp.x * fHalfHeight, rvPosition.y - rvUp.y * fHalfHeight,
	                rvPosition.z - rvUp.z * fHalfHeight, rvPosition.w);
}

void ABaseEntity::SetPhysicsEnabled(TBOOL a_bEnabled)
{
	m_Flags = a_bEnabled ? (m_Flags | FLAG_PhysicsEnabled) : (m_Flags & ~FLAG_PhysicsEnabled);
}

void ABaseEntity::OnReset(ABaseEntity*)
{
	// The whole level mask is cleared before FLAG_LowLOD is set, because GetLOD expects exactly
	// one level; a high bit left over would fail its assertion.
	m_Flags &= ~(FLAG_LODMask_Level | FLAG_LODValid);
	m_Flags |= FLAG_LowLOD;
}
