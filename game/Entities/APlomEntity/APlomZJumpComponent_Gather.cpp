// Gathering targets and deciding whether a record may stay locked or be attacked.

#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Varen/TClass.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// The view cone's range for every target test.
constexpr TFLOAT VIEW_RANGE = 200.0f;
// Grouped landmark triggers and nodes stay lockable up to 1.1 times the lock range.
constexpr TFLOAT KEEP_RANGE_SQ_FACTOR = 1.21f;
// Pressure switches whose up axis leans below this are pressed down.
constexpr TFLOAT PLOM_Z_JUMP_COMPONENT_GATHER_PRESSED_SWITCH_Y = 0.8f;
constexpr TUINT32 PLOM_Z_JUMP_COMPONENT_GATHER_TRIGGERFLAG_RAISED = 0x20;
// The one car type that GatherEntity still accepts while the hero is standing on it.
constexpr TINT CARTYPE_PAINTTANKER = 7;

// One layer for each ray of IsVisible: down onto the target from the raised point, from the hero
// to the raised point, and from the camera to the target.
constexpr TUINT32 RAYLAYER_TARGET_DROP = 163;
constexpr TUINT32 RAYLAYER_HERO_TO_TARGET = 161;
constexpr TUINT32 RAYLAYER_CAMERA = 16;
// Below this squared distance the raised point is the target point itself.
constexpr TFLOAT RAISE_EPSILON_SQ = 0.01f;

// Without common properties the range is 0. The distance tests are strict, so no landmark trigger
// passes them, while the boss is still offered because it has no distance limit.
TFLOAT ZTargetRange()
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZTargetRadius : 0.0f;
}

TFLOAT ZTargetHeightLimit()
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZTargetHeightLimit : 0.0f;
}

TFLOAT ZJumpSlamHeight()
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZTargetHeightOffset : 0.0f;
}

TUINT HeroColourRaw(const APlomEntity* a_pOwner)
{
	// A hero without a colour component counts as white, which HasRealColour refuses.
	const APlomColourComponent* pColour = a_pOwner->GetColourComponent();
	return pColour != TNULL ? pColour->GetColour() : TUINT(APlomColourComponent::COLOUR_WHITE);
}

// 0 white, 1 .. 15 colours, 16 ink.
TINT HeroColour(const APlomEntity* a_pOwner)
{
	return TINT(APlomColourComponent::GetLookupColour(HeroColourRaw(a_pOwner)));
}

TBOOL PlomZJumpComponentGatherIsInked(const APlomEntity* a_pOwner)
{
	return (HeroColourRaw(a_pOwner) & APlomColourComponent::COLOUR_InkBit) != 0;
}

TBOOL HasRealColour(const APlomEntity* a_pOwner)
{
	const TINT iColour = HeroColour(a_pOwner);
	return iColour > TINT(APlomColourComponent::COLOUR_WHITE) && iColour < TINT(APlomColourComponent::COLOUR_BLACK);
}

TBOOL IsRainbow(const APlomEntity* a_pOwner)
{
	return (a_pOwner->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0;
}

// The serial a record keeps for an entity: its pool serial while pooled, else -1.
TINT PlomZJumpComponentGatherPoolSerialOf(const ABaseEntity* a_pEntity)
{
	return a_pEntity->IsPooled() ? TINT(a_pEntity->GetPoolIndex()) : -1;
}

TBOOL IsPressedSwitch(ABaseEntity* a_pEntity)
{
	return APlomNeighbours::Get().IsPressureSwitch(a_pEntity) &&
	       a_pEntity->GetTransform().AsBasisVector4(1).y <= PLOM_Z_JUMP_COMPONENT_GATHER_PRESSED_SWITCH_Y;
}

TBOOL IsLoweredTrigger(ABaseEntity* a_pEntity)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	return rN.IsPropTrigger(a_pEntity) && (rN.GetPropTriggerFlags(a_pEntity) & PLOM_Z_JUMP_COMPONENT_GATHER_TRIGGERFLAG_RAISED) == 0;
}

TBOOL IsBoss(const ABaseEntity* a_pEntity)
{
	// The null test comes first because GetBoss can return null, and a null entity would otherwise
	// match an absent boss.
	return a_pEntity != TNULL && a_pEntity == APlomNeighbours::Get().GetBoss();
}

TBOOL IsWaterHydrant(ABaseEntity* a_pEntity)
{
	TClass* pHydrant = APlomNeighbours::Get().GetNavEntityClass(APlomNeighbours::NAVENTITY_Hydrant);
	// Compares the exact class, so a class derived from the hydrant's does not match; when no
	// hydrant class is known, nothing does.
	return pHydrant != TNULL && a_pEntity->GetClass() == pHydrant;
}

// The landmark trigger's target point: its matrix applied to (0.5, 0, 0, 1).
TVector4 TriggerTargetPoint(const ALandmarkInstance* a_pLandmark, TINT a_iTrigger)
{
	const TMatrix44& rMatrix = a_pLandmark->GetTriggerMatrix(a_iTrigger);
	TVector4 vPoint = rMatrix.GetTranslation();
	const TVector4& rvAxis = rMatrix.AsBasisVector4(0);
	vPoint.x += 0.5f * rvAxis.x;
	vPoint.y += 0.5f * rvAxis.y;
	vPoint.z += 0.5f * rvAxis.z;
	vPoint.w = 1.0f;
	return vPoint;
}

TVector4 InstancePosition(const TerrainTypes::Instance* a_pInstance)
{
	if (a_pInstance == TNULL || a_pInstance->transform.Get() == TNULL) return TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	// Terrain transforms are packed floats, not aligned as a TMatrix44: the row is copied.
	TVector4 vTranslation;
	// The translation is the fourth row, so it starts at float 12. Its w is then set to 1 to make
	// it a point whatever the terrain data holds there.
	std::memcpy(&vTranslation, a_pInstance->transform.Get() + 12, sizeof(vTranslation));
	vTranslation.w = 1.0f;
	return vTranslation;
}

} // namespace

TINT APlomZJumpComponent::GetEntityClass(const ABaseEntity* a_pEntity)
{
	// The class sits above the low eight bits of the group flags: 0x2500 gives 37 and 0x0512 gives
	// 5.
	const TINT iClass = TINT(a_pEntity->GetGroupFlags() >> 8);
	// 0xFF is no class; a class past the table is treated as none too.
	if (iClass >= ZPRIORITY_COUNT) return ZPRIORITY_INVALID;
	return iClass;
}

TBOOL APlomZJumpComponent::PassesColourRule(TUINT32 a_uiFlags) const
{
	// Three cases: without PTFLAG_NEEDCOLOUR any hero passes; with colour 5 in the low bits the
	// hero must have colour 5 or be a rainbow; with 0 there, any real colour will do. In the last
	// case the rainbow flag alone is not enough.
	if ((a_uiFlags & PTFLAG_NEEDCOLOUR) == 0) return TTRUE;
	const TINT iRequired = TINT(a_uiFlags & PTFLAG_COLOURMASK);
	if (iRequired != 0) return IsRainbow(m_pOwner) || HeroColour(m_pOwner) == iRequired;
	return HasRealColour(m_pOwner);
}

TBOOL APlomZJumpComponent::MayAttackHero(ABaseEntity* a_pEntity) const
{
	TASSERT_SITE(a_pEntity == TNULL || a_pEntity->IsA(&TGetClass(APlomEntity)),
	             "pPlom == TNULL || pPlom->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	return a_pEntity != TNULL && APlomNeighbours::Get().CanAttackHero(m_pOwner, a_pEntity);
}

void APlomZJumpComponent::UpdateCannotAttack(PriorityTarget& a_rTarget)
{
	// The flag is cleared and worked out afresh, so the result follows the hero's present paint
	// and colour. The class, the type and the other flags must be set before this call, because
	// the decision reads them.
	a_rTarget.m_uiFlags &= ~PTFLAG_CANNOTATTACK;
	TBOOL bCan = (m_pOwner->GetPoints() != 0 || (a_rTarget.m_uiFlags & PTFLAG_NOPAINTNEEDED) != 0) &&
	             PassesColourRule(a_rTarget.m_uiFlags);
	if (bCan) {
		// The two branches exclude each other: an inked hero is barred by the class range alone,
		// and only a hero without ink has the MayAttackHero test applied to hero targets.
		if (PlomZJumpComponentGatherIsInked(m_pOwner))
			bCan = a_rTarget.m_iClass < ZPRIORITY_NOINK_FIRST || a_rTarget.m_iClass > ZPRIORITY_NOINK_LAST;
		else if (a_rTarget.m_iClass == ZPRIORITY_HERO)
			bCan = a_rTarget.m_eType == PriorityTarget::TARGET_ENTITY &&
			       MayAttackHero(static_cast<ABaseEntity*>(a_rTarget.m_pObject));
	}
	if (!bCan) a_rTarget.m_uiFlags |= PTFLAG_CANNOTATTACK;
}

TBOOL APlomZJumpComponent::IsSameOrAdjacentNode(const AZJumpData::Node* a_pA, const AZJumpData::Node* a_pB)
{
	// Links are checked to stay inside their set when the data loads, so a neighbour shares b's set.
	if (a_pA == TNULL || a_pB == TNULL) return TFALSE;
	// Only the two links of a_pB are read. GatherEntity passes m_pPlatformNode there, which is
	// null while the hero stands on no node, so no platform counts as linked then.
	return a_pA == a_pB || a_pB->m_apLinks[0].Get() == a_pA || a_pB->m_apLinks[1].Get() == a_pA;
}

const AZJumpData::Node* APlomZJumpComponent::GetInstanceNode(const TerrainTypes::Instance* a_pInstance)
{
	// The type test comes first, because the zjump indices belong to node instances only.
	if (a_pInstance == TNULL || a_pInstance->GetType() != TerrainTypes::InstanceType_ZJumpNode) return TNULL;
	TASSERT_SITE(a_pInstance->zjump.m_iSet >= 0 && a_pInstance->zjump.m_iNode >= 0,
	             "a_pInstance->zjump.m_iSet >= 0 && a_pInstance->zjump.m_iNode >= 0", "TASSERT");
	AZJumpData* pData = AZJumpData::GetSingleton();
	if (pData == TNULL || a_pInstance->zjump.m_iSet < 0 || a_pInstance->zjump.m_iNode < 0 ||
	    a_pInstance->zjump.m_iSet >= pData->GetSetCount())
		return TNULL;
	return pData->GetInstanceNode(a_pInstance->zjump.m_iSet, a_pInstance->zjump.m_iNode);
}

TFLOAT APlomZJumpComponent::ScoreZJumpNode(const AZJumpData::Node* a_pNode) const
{
	// The node under the hero scores 2. Once a previous node is known, that one scores 1 and any
	// other 0: after a move from A to B, the way back to A gets 1 and the way on to C gets 0.
	if (a_pNode == m_pPlatformNode) return 2.0f;
	if (m_pPrevPlatformNode != TNULL) return a_pNode == m_pPrevPlatformNode ? 1.0f : 0.0f;
	const ACamera* pCamera = m_pOwner->GetCamera();
	if (pCamera == TNULL) return 1.0f;
	const TMatrix44& rView = pCamera->GetMatrix().m_mTransform;
	TVector4 vDirection = AZJumpData::GetNodePosition(a_pNode) - rView.GetTranslation();
	// A node exactly at the camera position gives no direction, so it is handled before Normalise
	// would divide by zero.
	if (vDirection.MagnitudeSq() <= 0.0f) return 1.0f;
	vDirection.Normalise();
	// With no previous node the camera decides: a node along the camera's third axis scores 0, one
	// at right angles to it 1 and one directly opposite 2.
	return 1.0f - TVector4::DotProduct3(rView.AsBasisVector4(2), vDirection);
}

TVector4 APlomZJumpComponent::GetEntityTargetPoint(ABaseEntity* a_pEntity)
{
	return a_pEntity->GetFootPosition() + a_pEntity->GetZJumpTargetOffset();
}

TFLOAT APlomZJumpComponent::GetEntityLandingHeight(ABaseEntity* a_pEntity, TFLOAT a_fHeroRadius)
{
	// Things the hero touches, and the boss, get no height, so the aim goes straight at their
	// target point.
	if (IsPressedSwitch(a_pEntity) || IsLoweredTrigger(a_pEntity) || IsBoss(a_pEntity)) return 0.0f;
	TFLOAT fSlam = a_pEntity->GetAttackSlamHeight();
	// An entity without a positive slam height of its own uses the common one.
	if (fSlam <= 0.0f) fSlam = ZJumpSlamHeight();
	// GetEntityTargetPoint starts at the feet, so the whole height, twice the half extent, must be
	// cleared. With a half height of 1.5, a hero radius of 1 and a slam height of 2 the hero aims
	// 3 + 1 + 2 = 6 above that point.
	return 2.0f * a_pEntity->GetBoundingExtents().y + a_fHeroRadius + fSlam;
}

TBOOL APlomZJumpComponent::GetTargetPoint(const PriorityTarget& a_rTarget, TVector4& a_rvPoint) const
{
	switch (a_rTarget.m_eType) {
	case PriorityTarget::TARGET_ENTITY: {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
		// The serial shows whether the pooled entity is still the one that was recorded. On a
		// mismatch the point is set to the origin and the call fails, so the position of a reused
		// object is never returned.
		if (pEntity == TNULL || PlomZJumpComponentGatherPoolSerialOf(pEntity) != a_rTarget.m_iIndex) {
			a_rvPoint = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
			return TFALSE;
		}
		a_rvPoint = GetEntityTargetPoint(pEntity);
		return TTRUE;
	}
	case PriorityTarget::TARGET_LMARK:
		// For landmarks m_iIndex is the trigger number, whereas for entities it holds the pool
		// serial. The field can only be read together with m_eType.
		a_rvPoint = TriggerTargetPoint(static_cast<const ALandmarkInstance*>(a_rTarget.m_pObject), a_rTarget.m_iIndex);
		return TTRUE;
	case PriorityTarget::TARGET_ZJUMPNODE:
		a_rvPoint = InstancePosition(static_cast<const TerrainTypes::Instance*>(a_rTarget.m_pObject));
		return TTRUE;
	default:
		return TFALSE;
	}
}

TBOOL APlomZJumpComponent::GetLandingHeight(const PriorityTarget& a_rTarget, TFLOAT& a_rfHeight) const
{
	a_rfHeight = 0.0f;
	switch (a_rTarget.m_eType) {
	case PriorityTarget::TARGET_ENTITY: {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
		if (pEntity == TNULL || PlomZJumpComponentGatherPoolSerialOf(pEntity) != a_rTarget.m_iIndex) return TFALSE;
		a_rfHeight = GetEntityLandingHeight(pEntity, m_pOwner->GetBoundingRadius());
		return TTRUE;
	}
	case PriorityTarget::TARGET_LMARK:
		// Landmark triggers keep the height of 0 set above and still count as success; false is
		// kept for stale entities and unknown types.
		return TTRUE;
	case PriorityTarget::TARGET_ZJUMPNODE:
		a_rfHeight = ZJumpSlamHeight() + m_pOwner->GetBoundingRadius();
		return TTRUE;
	default:
		return TFALSE;
	}
}

TBOOL APlomZJumpComponent::ShouldSkipForRainbow(TINT a_iClass) const
{
	// A rainbow hero passes over this whole range of classes, apart from ZPRIORITY_RAINBOW, which
	// lies in or near it and stays available.
	return IsRainbow(m_pOwner) && a_iClass >= ZPRIORITY_RAINBOWSKIP_FIRST && a_iClass <= ZPRIORITY_RAINBOWSKIP_LAST &&
	       a_iClass != ZPRIORITY_RAINBOW;
}

// Class 5 in multiplayer game type 1: only the highest-numbered player's hero with a real colour
// (or anyone when there is none) may take it.
TBOOL APlomZJumpComponent::IsNamedHeroAllowed() const
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (rN.GetMultiPlayerGameType() != 1 || !rN.HasPlayerManager()) return TTRUE;
	// Counts down so that the highest number wins: when the heroes of players 1 and 2 both have a
	// real colour, only player 2's hero may take the target.
	for (TINT i = 3; i >= 0; i--) {
		APlomEntity* pHero = rN.GetPlayerHero(i);
		if (pHero != TNULL && HasRealColour(pHero)) return pHero == m_pOwner;
	}
	return TTRUE;
}

APlomZJumpComponent::PriorityTarget* APlomZJumpComponent::FindEntityRecord(TINT a_iClass, ABaseEntity* a_pEntity,
                                                                           TBOOL a_bBySerial)
{
	TargetList& rTargets = GroupOf(a_iClass).m_Targets;
	for (TargetList::Iterator it = rTargets.Begin(); it != rTargets.End(); ++it) {
		PriorityTarget* pTarget = it.Get();
		if (pTarget->m_eType != PriorityTarget::TARGET_ENTITY || pTarget->m_pObject != a_pEntity) continue;
		// With a_bBySerial a record of an earlier use of the same pooled object does not count as
		// a match, so the entity can be gathered again under its new serial.
		if (a_bBySerial && a_pEntity->IsPooled() && pTarget->m_iIndex != PlomZJumpComponentGatherPoolSerialOf(a_pEntity)) continue;
		return pTarget;
	}
	return TNULL;
}

// One entity of a gathering pass; false when it was skipped.
TBOOL APlomZJumpComponent::GatherEntity(ABaseEntity* a_pEntity)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (a_pEntity == m_pOwner || !a_pEntity->IsTargetable()) return TFALSE;
	TINT iClass = GetEntityClass(a_pEntity);
	if (iClass == ZPRIORITY_INVALID || ShouldSkipForRainbow(iClass)) return TFALSE;

	const AZJumpData::Node* pPlatformNode = TNULL;
	TBOOL bLinked = TFALSE;
	TINT iOtherClass = ZPRIORITY_INVALID;
	if (iClass == ZPRIORITY_PLATFORM) {
		TASSERT(rN.IsPlatform(a_pEntity));
		pPlatformNode = rN.GetPlatformZJumpNode(a_pEntity);
		// After a finished chain the excluded point keeps every platform of its set out, so the
		// hero is not drawn straight back into it.
		if (pPlatformNode != TNULL && m_pExcludedPoint != TNULL &&
		    AZJumpData::IsNodeOfSet(m_pExcludedPoint->m_pSet.Get(), pPlatformNode))
			return TFALSE;
		// A platform on the hero's node or next to it is treated as class 37 instead of a plain
		// platform. iOtherClass names the group where an older record of it may still be, for the
		// move further down.
		if (IsSameOrAdjacentNode(pPlatformNode, m_pPlatformNode)) {
			iClass = ZPRIORITY_ZJUMPNODE;
			bLinked = TTRUE;
			iOtherClass = ZPRIORITY_PLATFORM;
		} else {
			iOtherClass = ZPRIORITY_ZJUMPNODE;
		}
	}

	const TINT iPriority = GetPriority(iClass, m_pOwner);
	if (iPriority == -1) return TFALSE;
	if (iClass == ZPRIORITY_NAMEDHERO && !IsNamedHeroAllowed()) return TFALSE;
	if (iClass == ZPRIORITY_HERO) {
		TASSERT_SITE(a_pEntity->IsFlagged(ABaseEntity::FLAG_Player), "pEntity->IsPlayer()", "TASSERT");
		if (!a_pEntity->IsFlagged(ABaseEntity::FLAG_Player) || !MayAttackHero(a_pEntity)) return TFALSE;
	}

	// Never what the hero rides.
	if (rN.IsPlatform(a_pEntity) || (rN.IsCar(a_pEntity) && rN.GetCarType(a_pEntity) != CARTYPE_PAINTTANKER)) {
		// The ground body tells what carries the hero. Targeting his own platform or car would
		// have him jump at what he stands on.
		const TPhysicsObjectContainer* pGround = m_pOwner->GetMotion().m_pGroundBody;
		const ACollisionOwner* pOwner =
		    pGround != TNULL ? static_cast<const ACollisionOwner*>(pGround->m_pUserData) : TNULL;
		if (pOwner != TNULL && pOwner->m_eKind == ACollisionOwnerKind::Entity && pOwner->m_pOwner == a_pEntity)
			return TFALSE;
	}

	// A record already in its group is left alone, otherwise every pass would add the entity once
	// more.
	if (FindEntityRecord(iClass, a_pEntity, TTRUE) != TNULL) return TFALSE;

	const TVector4 vHero = m_pOwner->GetBodyPosition();
	if (iOtherClass != ZPRIORITY_INVALID) {
		// A platform whose link to the hero's node changed moves to its new group.
		if (PriorityTarget* pTarget = FindEntityRecord(iOtherClass, a_pEntity, TTRUE)) {
			// The record is unlinked before its class, priority and score change and before it
			// enters another list. Reusing the same record also keeps m_pCurrentPriorityLock valid
			// if it points here.
			pTarget->Remove();
			pTarget->m_iClass = iClass;
			pTarget->m_iPriority = iPriority;
			// The two classes are scored on different scales, linked nodes between 0 and 2 and
			// platforms by squared distance, so the old score cannot be carried over.
			pTarget->m_fScore = iClass == ZPRIORITY_ZJUMPNODE ? ScoreZJumpNode(pPlatformNode)
			                                                  : (vHero - a_pEntity->GetPosition()).MagnitudeSq();
			PriorityGroup& rGroup = GroupOf(iClass);
			InsertIntoGroup(rGroup.m_Targets, *pTarget);
			if (!rGroup.IsLinked()) InsertGroup(*m_pActiveGroups, rGroup);
			return TTRUE;
		}
	}

	const TVector4 v = vHero - a_pEntity->GetPosition();
	const TFLOAT fHeroRadius = m_pOwner->GetBoundingRadius();
	// Y grows downwards, so a positive v.y means the entity is above the hero. A linked platform
	// may be at any height; other entities more than a hero radius higher must allow targeting
	// from below.
	if (!bLinked) {
		if (a_pEntity->IsFlagged(ABaseEntity::FLAG_Player)) {
			// Players have a wider limit: with both radii at 1, another hero may be up to 4 units
			// higher.
			if (v.y > 2.0f * (fHeroRadius + a_pEntity->GetBoundingRadius())) return TFALSE;
		} else if (v.y > fHeroRadius && !a_pEntity->IsTargetableFromBelow()) {
			return TFALSE;
		}
	}
	const ACamera* pCamera = m_pOwner->GetCamera();
	if (pCamera == TNULL ||
	    !pCamera->IsSphereInViewCone(a_pEntity->GetPosition(), a_pEntity->GetBoundingRadius(), VIEW_RANGE))
		return TFALSE;

	const TFLOAT fDistanceSq = v.MagnitudeSq();
	// Allocation waits until all tests have passed, so a rejected entity uses up no record. When
	// none can be had, the entity is skipped for this pass.
	PriorityTarget* pTarget = AllocTarget(fDistanceSq);
	if (pTarget == TNULL) return TFALSE;
	pTarget->m_eType = PriorityTarget::TARGET_ENTITY;
	pTarget->m_pObject = a_pEntity;
	pTarget->m_iIndex = PlomZJumpComponentGatherPoolSerialOf(a_pEntity);
	// The mask keeps only the colour and the need-colour flag, so other bits of the entity's
	// colour value cannot be mistaken for record flags.
	pTarget->m_uiFlags = TUINT32(a_pEntity->GetColour()) & (PTFLAG_COLOURMASK | PTFLAG_NEEDCOLOUR);
	const TINT iCarType = rN.IsCar(a_pEntity) ? rN.GetCarType(a_pEntity) : -1;
	if (a_pEntity->IsFlagged(ABaseEntity::FLAG_Player) || rN.IsPlatform(a_pEntity) || rN.IsPressureSwitch(a_pEntity) ||
	    iCarType == 0 || iCarType == 5 || iCarType == 6)
		pTarget->m_uiFlags |= PTFLAG_STICKY;
	pTarget->m_iClass = iClass;
	pTarget->m_iPriority = iPriority;
	// Class 4 is missing from these ranges, so its targets need paint unless they are trigger
	// props without hit points. The flag lets a hero with no points attack.
	const TBOOL bNoPaint = (iClass >= 1 && iClass <= 3) || (iClass >= 5 && iClass <= 15) ||
	                       iClass == ZPRIORITY_ZJUMPNODE || (rN.IsPropTrigger(a_pEntity) && a_pEntity->GetHitPoints() == 0);
	if (bNoPaint) pTarget->m_uiFlags |= PTFLAG_NOPAINTNEEDED;
	// Called only now because it reads the class and the no-paint flag set above.
	UpdateCannotAttack(*pTarget);
	pTarget->m_fScore = iClass == ZPRIORITY_ZJUMPNODE ? ScoreZJumpNode(pPlatformNode) : fDistanceSq;
	pTarget->m_uiFlags |= PTFLAG_PENDING;
	InsertCandidate(*m_pCandidates, *pTarget);
	return TTRUE;
}

void APlomZJumpComponent::GatherEntityTargets()
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	ABaseEntity* pBoss = APlomNeighbours::Get().GetBoss();
	TBOOL bBossSeen = TFALSE;
	if (pHash != TNULL) {
		TINT iCount = 0;
		ABaseEntity** ppEntities = pHash->GetEntitiesInRange(m_pOwner->GetBodyPosition(), ZTargetRange(), iCount, TNULL,
		                                                     TTRUE, AEntityHash::MAX_RESULTS, TFALSE, TTRUE, TFALSE);
		for (TINT i = 0; i < iCount; i++) {
			if (ppEntities[i] == pBoss) bBossSeen = TTRUE;
			GatherEntity(ppEntities[i]);
		}
	}
	// The boss is offered from any distance, once a pass.
	if (pBoss != TNULL && !bBossSeen) GatherEntity(pBoss);
}

TBOOL APlomZJumpComponent::IsLandmarkTriggerGrouped(const ALandmarkInstance* a_pLandmark, TINT a_iTrigger)
{
	// Both groups are searched, because the class given to a trigger depends on the hero's paint
	// and colour at the time it was gathered and may differ today.
	for (TINT iClass : {ZPRIORITY_LMARK_CANNOTPAINT, ZPRIORITY_LMARK_CANPAINT}) {
		TargetList& rTargets = GroupOf(iClass).m_Targets;
		for (TargetList::Iterator it = rTargets.Begin(); it != rTargets.End(); ++it) {
			if (it->m_eType == PriorityTarget::TARGET_LMARK && it->m_pObject == a_pLandmark && it->m_iIndex == a_iTrigger)
				return TTRUE;
		}
	}
	return TFALSE;
}

void APlomZJumpComponent::GatherLandmarkTargets()
{
	ABuildingManager* pManager = ABuildingManager::GetSingleton();
	const ACamera* pCamera = m_pOwner->GetCamera();
	if (pManager == TNULL || pCamera == TNULL) return;
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	const TFLOAT fRange = ZTargetRange();
	// Smaller y is higher, so this is the upper limit: a hero at y = 20 with a limit of 15 ignores
	// triggers at y = 5 or above that height.
	const TFLOAT fMinY = vHero.y - ZTargetHeightLimit();
	const TINT iHeroColour = HeroColour(m_pOwner);
	for (TINT l = 0; l < pManager->GetNumLandmarks(); l++) {
		ABuildingInstance* pBuilding = pManager->GetLandmark(l);
		ALandmarkInstance* pLandmark = pBuilding != TNULL ? ALandmarkInstance::Of(pBuilding->GetTerrainInstance()) : TNULL;
		if (pLandmark == TNULL || (pLandmark->GetFlags() & ALandmarkInstance::Flags_TriggersDisabled) != 0 ||
		    pLandmark->GetNumActiveTriggers() == 0)
			continue;
		for (TINT j = 0; j < pLandmark->GetNumTriggers(); j++) {
			if (!pLandmark->IsTriggerActive(j)) continue;
			const TVector4 vPoint = TriggerTargetPoint(pLandmark, j);
			if (!(vPoint.y > fMinY)) continue;
			const TFLOAT fDistanceSq = (vHero - vPoint).MagnitudeSq();
			if (!(fDistanceSq < fRange * fRange)) continue;
			// Skips triggers that already have a record. IsStillLockable decides about those, with
			// its slightly wider range.
			if (IsLandmarkTriggerGrouped(pLandmark, j)) continue;
			if (!pCamera->IsPointInViewCone(vPoint, VIEW_RANGE)) continue;
			PriorityTarget* pTarget = AllocTarget(fDistanceSq);
			if (pTarget == TNULL) continue;
			// The record keeps four bits of the colour; the class looks at all of it (16 is ink).
			const TINT iColour = pLandmark->GetTriggerColour(j);
			pTarget->m_eType = PriorityTarget::TARGET_LMARK;
			pTarget->m_pObject = pLandmark;
			pTarget->m_iIndex = j;
			pTarget->m_fScore = fDistanceSq;
			pTarget->m_uiFlags = (TUINT32(iColour) & PTFLAG_COLOURMASK) | PTFLAG_NEEDCOLOUR | PTFLAG_PENDING;
			const TBOOL bFits = iColour != 0 ? (iHeroColour == iColour || IsRainbow(m_pOwner)) : HasRealColour(m_pOwner);
			// The hero needs points as well as a fitting colour; when either is missing, the
			// trigger is still listed, but in the group of those he cannot paint.
			pTarget->m_iClass = m_pOwner->GetPoints() != 0 && bFits ? ZPRIORITY_LMARK_CANPAINT : ZPRIORITY_LMARK_CANNOTPAINT;
			pTarget->m_iPriority = GetPriority(pTarget->m_iClass, m_pOwner);
			UpdateCannotAttack(*pTarget);
			InsertCandidate(*m_pCandidates, *pTarget);
		}
	}
}

// The node the hero stands on: a platform's, or an entry point's node instance.
const AZJumpData::Node* APlomZJumpComponent::FindContactNode() const
{
	if (m_pContact == TNULL || m_pContact->m_pOwner == TNULL) return TNULL;
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (m_pContact->m_eKind == ACollisionOwnerKind::Entity) {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(m_pContact->m_pOwner);
		// A platform without a node gives null, the same as standing on no node at all.
		return rN.IsPlatform(pEntity) ? rN.GetPlatformZJumpNode(pEntity) : TNULL;
	}
	if (m_pContact->m_eKind != ACollisionOwnerKind::TerrainInstance) return TNULL;
	const TerrainTypes::Instance* pInstance = static_cast<const TerrainTypes::Instance*>(m_pContact->m_pOwner);
	if (pInstance->GetType() != TerrainTypes::InstanceType_ZJumpNode) return TNULL;
	TASSERT_SITE(pInstance->zjump.m_iSet >= 0 && pInstance->zjump.m_iNode >= 0,
	             "pInstance->zjump.m_iSet >= 0 && pInstance->zjump.m_iNode >= 0", "TASSERT");
	const AZJumpData::Node* pNode = GetInstanceNode(pInstance);
	AZJumpData* pData = AZJumpData::GetSingleton();
	if (pNode == TNULL || pData == TNULL) return TNULL;
	const AZJumpData::Point* pPoint = pData->FindPointInSet(pData->FindSetOfNode(pNode), pNode);
	// Of the node instances only entry points count; standing on an inner node starts nothing. The
	// excluded point is refused until m_pExcludedPoint changes.
	return pPoint != TNULL && pPoint != m_pExcludedPoint ? pNode : TNULL;
}

void APlomZJumpComponent::GatherZJumpNodeTargets()
{
	const AZJumpData::Node* pNode = FindContactNode();
	if (pNode == TNULL) {
		// Leaving the nodes forgets both, so the next arrival is scored by the camera and not by
		// an old direction.
		m_pPlatformNode = m_pPrevPlatformNode = TNULL;
		return;
	}
	// Shifts only when the node changes. Without this test, standing still for a second pass would
	// make the present node its own predecessor and lose the direction of travel.
	if (pNode != m_pPlatformNode) {
		m_pPrevPlatformNode = m_pPlatformNode;
		m_pPlatformNode = pNode;
	}
	AZJumpData* pData = AZJumpData::GetSingleton();
	// A previous node from another set says nothing about the direction in this one, so it is
	// dropped.
	if (m_pPrevPlatformNode != TNULL &&
	    (pData == TNULL || !AZJumpData::IsNodeOfSet(pData->FindSetOfNode(pNode), m_pPrevPlatformNode)))
		m_pPrevPlatformNode = TNULL;

	const TINT iPriority = GetPriority(ZPRIORITY_ZJUMPNODE, m_pOwner);
	if (iPriority == -1) return;
	for (const TPtr32<AZJumpData::Node>& rLink : pNode->m_apLinks) {
		const AZJumpData::Node* pNeighbour = rLink.Get();
		// Only instance nodes are added here. Neighbours that are platforms arrive through
		// GatherEntity, which puts them into the same class.
		if (pNeighbour == TNULL || pNeighbour->m_eType != AZJumpData::NodeType_Instance ||
		    pNeighbour->m_pStandOn.Get() == TNULL)
			continue;
		const TFLOAT fScore = ScoreZJumpNode(pNeighbour);
		PriorityTarget* pTarget = AllocTarget(fScore);
		if (pTarget == TNULL) continue;
		pTarget->m_eType = PriorityTarget::TARGET_ZJUMPNODE;
		pTarget->m_pObject = pNeighbour->m_pStandOn.Get();
		pTarget->m_iIndex = -1;
		pTarget->m_iClass = ZPRIORITY_ZJUMPNODE;
		pTarget->m_iPriority = iPriority;
		pTarget->m_uiFlags = PTFLAG_PENDING | PTFLAG_STICKY | PTFLAG_NOPAINTNEEDED;
		pTarget->m_fScore = fScore;
		InsertCandidate(*m_pCandidates, *pTarget);
	}
}

// The test for keeping a record in its group, applied by PruneGroups. It asks for range and view
// as well as for a living target, and so is stricter than IsTargetValid.
TBOOL APlomZJumpComponent::IsStillLockable(PriorityTarget& a_rTarget)
{
	const ACamera* pCamera = m_pOwner->GetCamera();
	const TVector4 vHero = m_pOwner->GetBodyPosition();
	const TFLOAT fRange = ZTargetRange();
	switch (a_rTarget.m_eType) {
	case PriorityTarget::TARGET_ENTITY: {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
		if (pEntity == TNULL || pEntity == m_pOwner || pEntity->IsFlagged(ABaseEntity::FLAG_Dead) ||
		    !pEntity->IsTargetable())
			return TFALSE;
		// A different serial means the pooled object now stands for something else, so the record
		// is dropped even though the pointer still leads to an entity.
		if (PlomZJumpComponentGatherPoolSerialOf(pEntity) != a_rTarget.m_iIndex) return TFALSE;
		const TINT iClass = GetEntityClass(pEntity);
		if (iClass == ZPRIORITY_INVALID) return TFALSE;
		if (iClass == ZPRIORITY_NAMEDHERO && !IsNamedHeroAllowed()) return TFALSE;
		if (iClass == ZPRIORITY_HERO && (!pEntity->IsFlagged(ABaseEntity::FLAG_Player) || !MayAttackHero(pEntity)))
			return TFALSE;
		if (GetPriority(iClass, m_pOwner) == -1) return TFALSE;
		// Hydrants stay lockable only while the hero is inked, so the lock goes once he is clean.
		if (!PlomZJumpComponentGatherIsInked(m_pOwner) && IsWaterHydrant(pEntity)) return TFALSE;
		const TVector4 v = vHero - pEntity->GetPosition();
		if (iClass != ZPRIORITY_ZJUMPNODE && v.y > m_pOwner->GetBoundingRadius() &&
		    !pEntity->IsTargetableFromBelow())
			return TFALSE;
		// The boss is exempt from the range, matching GatherEntityTargets, which offers it from
		// any distance; it must still be in view.
		if (!IsBoss(pEntity) && !(v.Magnitude() < fRange)) return TFALSE;
		return pCamera != TNULL &&
		       pCamera->IsSphereInViewCone(pEntity->GetPosition(), pEntity->GetBoundingRadius(), VIEW_RANGE);
	}
	case PriorityTarget::TARGET_LMARK: {
		const ALandmarkInstance* pLandmark = static_cast<const ALandmarkInstance*>(a_rTarget.m_pObject);
		if (pLandmark == TNULL || !pLandmark->IsTriggerActive(a_rTarget.m_iIndex)) return TFALSE;
		const TMatrix44& rMatrix = pLandmark->GetTriggerMatrix(a_rTarget.m_iIndex);
		const TVector4& rvPoint = rMatrix.GetTranslation();
		if (!(rvPoint.y > vHero.y - ZTargetHeightLimit())) return TFALSE;
		const TVector4 vToHero = vHero - rvPoint;
		// The hero has to be on the side the trigger's first axis points to. At right angles the
		// product is 0, which fails too.
		if (!(TVector4::DotProduct3(vToHero, rMatrix.AsBasisVector4(0)) > 0.0f)) return TFALSE;
		// With a lock range of 50 a record is kept up to 55, while gathering stops at 50. The gap
		// prevents a target at the very edge from being dropped and gathered again on alternate
		// passes.
		if (!(vToHero.MagnitudeSq() < KEEP_RANGE_SQ_FACTOR * fRange * fRange)) return TFALSE;
		return pCamera != TNULL && pCamera->IsPointInViewCone(rvPoint, VIEW_RANGE);
	}
	case PriorityTarget::TARGET_ZJUMPNODE: {
		const TVector4 vPoint = InstancePosition(static_cast<const TerrainTypes::Instance*>(a_rTarget.m_pObject));
		if (!((vHero - vPoint).MagnitudeSq() < KEEP_RANGE_SQ_FACTOR * fRange * fRange)) return TFALSE;
		return pCamera != TNULL && pCamera->IsPointInViewCone(vPoint, VIEW_RANGE);
	}
	default:
		return TFALSE;
	}
}

// A ray passes when it hits nothing, or the record's own object.
TBOOL APlomZJumpComponent::RayPasses(const TVector4& a_rvFrom, const TVector4& a_rvTo, TUINT32 a_uiLayer,
                                     const PriorityTarget& a_rTarget) const
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// Without a physics manager nothing can block the view, so the ray passes.
	if (pPhysics == TNULL) return TTRUE;
	TPhysicsRay oRay;
	oRay.m_vStart = a_rvFrom;
	oRay.m_vEnd = a_rvTo;
	oRay.m_vStart.w = oRay.m_vEnd.w = 1.0f;
	oRay.m_uiCollisionLayer = a_uiLayer;
	TPhysicsContact oContact;
	if (!pPhysics->CollideRay(oRay, oContact) || oContact.m_pBody == TNULL) return TTRUE;
	const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(oContact.m_pBody->m_pUserData);
	// A body without owner data cannot be the target, so it counts as an obstacle.
	if (pOwner == TNULL) return TFALSE;
	switch (a_rTarget.m_eType) {
	case PriorityTarget::TARGET_ENTITY:
		return pOwner->m_eKind == ACollisionOwnerKind::Entity && pOwner->m_pOwner == a_rTarget.m_pObject;
	case PriorityTarget::TARGET_LMARK:
		// A landmark record points to the landmark, but its collision belongs to the terrain
		// instance, so the comparison goes through GetTerrainInstance.
		return pOwner->m_eKind == ACollisionOwnerKind::TerrainInstance &&
		       pOwner->m_pOwner == static_cast<const ALandmarkInstance*>(a_rTarget.m_pObject)->GetTerrainInstance();
	case PriorityTarget::TARGET_ZJUMPNODE:
		return pOwner->m_eKind == ACollisionOwnerKind::TerrainInstance && pOwner->m_pOwner == a_rTarget.m_pObject;
	default:
		return TFALSE;
	}
}

TBOOL APlomZJumpComponent::IsVisible(PriorityTarget& a_rTarget)
{
	TASSERT_SITE(IsStillLockable(a_rTarget), "IsStillLockable( a_rTarget )", "TASSERT");
	TVector4 vTarget;
	TFLOAT fHeight = 0.0f;
	if (!GetTargetPoint(a_rTarget, vTarget) || !GetLandingHeight(a_rTarget, fHeight)) return TFALSE;
	TVector4 vRaised = vTarget;
	// Y grows downwards, so this moves the point up to where the hero arrives before he drops onto
	// the target.
	vRaised.y -= fHeight;
	// With a height of 0 both points coincide and there is no drop to test, so that ray is left
	// out.
	if ((vRaised - vTarget).MagnitudeSq() > RAISE_EPSILON_SQ && !RayPasses(vRaised, vTarget, RAYLAYER_TARGET_DROP, a_rTarget))
		return TFALSE;
	// The hero's path leads to the raised point, so an obstacle in front of the target but below
	// this line does not hide it.
	if (!RayPasses(m_pOwner->GetFootPosition(), vRaised, RAYLAYER_HERO_TO_TARGET, a_rTarget)) return TFALSE;
	const ACamera* pCamera = m_pOwner->GetCamera();
	if (pCamera == TNULL) return TFALSE;
	return RayPasses(pCamera->GetMatrix().m_mTransform.GetTranslation(), vTarget, RAYLAYER_CAMERA, a_rTarget);
}

// The looser test for a target already under attack: range, height and view are not asked for, so
// a flight goes on when the camera turns away. UpdateAttackFlight drops the record when this
// fails.
TBOOL APlomZJumpComponent::IsTargetValid(PriorityTarget& a_rTarget)
{
	switch (a_rTarget.m_eType) {
	case PriorityTarget::TARGET_LMARK: {
		const ALandmarkInstance* pLandmark = static_cast<const ALandmarkInstance*>(a_rTarget.m_pObject);
		return pLandmark != TNULL && pLandmark->IsTriggerActive(a_rTarget.m_iIndex);
	}
	case PriorityTarget::TARGET_ZJUMPNODE:
		return TTRUE;
	case PriorityTarget::TARGET_ENTITY: {
		ABaseEntity* pEntity = static_cast<ABaseEntity*>(a_rTarget.m_pObject);
		TASSERT_SITE(pEntity != m_pOwner, "pEntity != m_pOwner", "pCurEntity!=&m_rPlom");
		if (pEntity == TNULL || pEntity == m_pOwner || pEntity->IsFlagged(ABaseEntity::FLAG_Dead) ||
		    !pEntity->IsTargetable())
			return TFALSE;
		if (PlomZJumpComponentGatherPoolSerialOf(pEntity) != a_rTarget.m_iIndex) return TFALSE;
		const TINT iClass = GetEntityClass(pEntity);
		return iClass != ZPRIORITY_INVALID && GetPriority(iClass, m_pOwner) != -1;
	}
	default:
		return TFALSE;
	}
}

void APlomZJumpComponent::PruneGroups()
{
	PriorityTarget* pOldLock = m_pCurrentPriorityLock;
	GroupList::Iterator itG = m_pActiveGroups->Begin();
	while (itG != m_pActiveGroups->End()) {
		PriorityGroup* pGroup = itG.Get();
		// Both iterators move on before anything is removed, because unlinking the element they
		// stand on would cut them off from the rest of the list.
		++itG;
		TargetList& rTargets = pGroup->m_Targets;
		TargetList::Iterator it = rTargets.Begin();
		while (it != rTargets.End()) {
			PriorityTarget* pTarget = it.Get();
			++it;
			if (IsStillLockable(*pTarget)) continue;
			// Compared before the record is freed. If the record that inherits the lock fails its
			// own test in the next round, it is the lock by then and passes it on again. The
			// group's first record is used only at the end of the list, where it has already been
			// tested.
			const TBOOL bWasLock = pTarget == m_pCurrentPriorityLock;
			pTarget->Remove();
			FreeTarget(*pTarget);
			if (bWasLock) {
				// The lock moves to the record that followed it, or to the group's first.
				if (it != rTargets.End()) m_pCurrentPriorityLock = it.Get();
				else m_pCurrentPriorityLock = rTargets.IsEmpty() ? TNULL : rTargets.Front();
			}
		}
		// An empty group leaves the active list; the code that adds records links it again when
		// needed.
		if (rTargets.IsEmpty()) pGroup->Remove();
	}
	// Sound and display react once, after all groups are done, so a lock that passed through
	// several records in this call is announced only for the final one.
	if (m_pCurrentPriorityLock != pOldLock && m_pCurrentPriorityLock != TNULL) {
		if (APlomSoundComponent* pSound = m_pOwner->GetSoundComponent()) pSound->PlayZJumpLockSound();
		HideArrow(*m_pCurrentPriorityLock);
		HideLockHud();
		ShowLockHudAt(*m_pCurrentPriorityLock);
	}
}
