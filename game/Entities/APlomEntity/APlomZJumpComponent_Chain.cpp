// The jump side of the Z-jump: state entry work, the start of an attack or hop, what the hero
// aims at, the chain of hops over a Z-jump set, the flight checks and what a landing means.

#include "game/Entities/APlomEntity/APlomZJumpComponent.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

// A hop that lands within this distance (minus the hero's radius) of its node reached it.
constexpr TFLOAT NODE_REACH = 3.0f;
// The camera shake of a landing on a chain node, at full strength for every player.
constexpr TINT SHAKE_ZJUMP_LANDING = 5;
// The ray that finds what a landing on a node paints: along the node's forward axis, this far to
// each side, against the paintable layer.
constexpr TFLOAT PAINT_RAY_REACH = 3.0f;
constexpr TUINT32 RAYLAYER_PAINT = 129;
// Room for more than one hit, because the ray runs through the node's own position and may report
// the node instance itself. PaintBesideNode skips that hit and goes on to the next usable one.
constexpr TINT PAINT_RAY_HITS = 4;
// The hero's attack or touch message.
constexpr TINT32 MESSAGE_ATTACK = 7;
// Pressure switches whose up axis leans below this are pressed down; trigger props without the
// raised flag lie flat. The hero touches either instead of slamming it.
constexpr TFLOAT PRESSED_SWITCH_Y = 0.8f;
constexpr TUINT32 TRIGGERFLAG_RAISED = 0x20;
const TCHAR* const FAIL_EFFECT = "Plom_ZJump_Fail";

APlomSoundComponent* SoundOf(const APlomEntity* a_pOwner)
{
	return a_pOwner->GetSoundComponent();
}

// This is a range test on the enum values, so it relies on STATE_ATPOINT to STATE_AIMNODE staying
// contiguous. A state added between the two counts as part of the chain, and SetState then keeps
// the point's marker off while it lasts.
TBOOL IsChainState(TINT a_eState)
{
	return a_eState >= APlomZJumpComponent::STATE_ATPOINT && a_eState <= APlomZJumpComponent::STATE_AIMNODE;
}

// Terrain transforms are packed floats, not aligned as a TMatrix44: they are copied out.
TBOOL GetInstanceMatrix(const void* a_pInstance, TMatrix44& a_rMatrix)
{
	const TerrainTypes::Instance* pInstance = static_cast<const TerrainTypes::Instance*>(a_pInstance);
	// On failure a_rMatrix is left untouched, so a caller must test the result before it reads the
	// matrix.
	if (pInstance == TNULL || pInstance->transform.Get() == TNULL) return TFALSE;
	std::memcpy(&a_rMatrix, pInstance->transform.Get(), sizeof(a_rMatrix));
	return TTRUE;
}

TVector4 InstancePosition(const void* a_pInstance)
{
	TMatrix44 oMatrix;
	return GetInstanceMatrix(a_pInstance, oMatrix) ? oMatrix.GetTranslation() : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
}

TBOOL IsInstanceNode(const AZJumpData::Node* a_pNode)
{
	return a_pNode != TNULL && a_pNode->m_eType == AZJumpData::NodeType_Instance;
}

// Unlike the instance test, this also asks for a non-null m_pStandOn, because
// GetTargetHeightOffset casts that pointer to an entity and reads its extents straight away.
TBOOL IsEntityNode(const AZJumpData::Node* a_pNode)
{
	return a_pNode != TNULL && a_pNode->m_eType == AZJumpData::NodeType_Entity && a_pNode->m_pStandOn.Get() != TNULL;
}

// A switch or trigger prop that the hero touches rather than slams.
TBOOL IsTouchTarget(ABaseEntity* a_pEntity)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	// With a unit axis the y part is the cosine of the lean: at 30 degrees it is about 0.87 and
	// the switch still counts as raised, at 40 degrees it is about 0.77 and the switch counts as
	// pressed.
	if (rN.IsPressureSwitch(a_pEntity) && a_pEntity->GetTransform().AsBasisVector4(1).y <= PRESSED_SWITCH_Y)
		return TTRUE;
	return rN.IsPropTrigger(a_pEntity) && (rN.GetPropTriggerFlags(a_pEntity) & TRIGGERFLAG_RAISED) == 0;
}

// The serial stored beside the object pointer in a record. GetTargetPoint and IsTargetValid
// compute it again and reject the record when the entity now has another pool index; an unpooled
// entity gives -1 both times and so matches.
TINT PoolSerialOf(const ABaseEntity* a_pEntity)
{
	return a_pEntity->IsPooled() ? TINT(a_pEntity->GetPoolIndex()) : -1;
}

// Without common properties the hop time is 0, so the first update with a positive time step
// already takes the timer below zero and fails the chain.
TFLOAT HopTime()
{
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	return pCommon != TNULL ? pCommon->m_fZJumpHopTime : 0.0f;
}

} // namespace

// The new state is stored last, so the tests at the top still see the old m_eState beside the
// requested one. Several cases clear the point or the nodes, so a caller that needs them
// afterwards has to read them before the call.
void APlomZJumpComponent::SetState(TINT a_eState)
{
	// Leaving the chain turns the point's marker back on. This has to come before the switch,
	// because STATE_NONE and STATE_ATTACKFLIGHT clear m_pPoint and the marker could then no longer
	// be found.
	if (IsChainState(m_eState) && !IsChainState(a_eState) && m_pPoint != TNULL) SetPointMarker(m_pPoint, TTRUE);

	// Waiting at a point or on a node marks the next instance node. Aiming leaves the effect as it
	// is, so a change from STATE_ONNODE to STATE_AIMNODE does not remove it, while other changes
	// do, including arrival at a point whose next node is an entity.
	if ((a_eState == STATE_ATPOINT || a_eState == STATE_ONNODE) && IsInstanceNode(m_pNextNode))
		PlaceScreenEffect(m_pNextNode);
	else if (a_eState != STATE_AIMNODE)
		KillScreenEffect();

	switch (a_eState) {
	case STATE_NONE:
		m_pPoint = TNULL;
		m_pCurrentNode = m_pNextNode = TNULL;
		HideLockHud();
		break;
	case STATE_ATPOINT:
		TASSERT(m_pPoint);
		if (m_pPoint != TNULL) SetPointMarker(m_pPoint, TFALSE);
		break;
	// Both endings drop the nodes but keep m_pPoint. OnHopLanded clears it after its own call;
	// otherwise it stays until a state that clears it follows.
	case STATE_COMPLETE:
	case STATE_FAILED:
		m_pCurrentNode = m_pNextNode = TNULL;
		break;
	case STATE_ATTACKFLIGHT:
		m_pPoint = TNULL;
		break;
	default:
		break;
	}
	m_eState = a_eState;
}

void APlomZJumpComponent::SetPointMarker(const AZJumpData::Point* a_pPoint, TBOOL a_bOn)
{
	AZJumpData* pData = AZJumpData::GetSingleton();
	if (pData == TNULL) return;
	// A point the data does not know gives -1. That trips the assert, and the test after it keeps
	// the bad index away from SetMarkerActive where asserts are compiled out.
	const TINT iIndex = pData->GetPointIndex(a_pPoint);
	TASSERT(-1 < iIndex);
	if (iIndex > -1) pData->SetMarkerActive(iIndex, a_bOn);
}

// The screen effect stands at the node, its up axis along the node instance's forward axis.
void APlomZJumpComponent::PlaceScreenEffect(const AZJumpData::Node* a_pNode)
{
	TMatrix44 oInstance;
	TParticleSystem* pParticles = TParticleSystem::GetSingleton();
	if (!GetInstanceMatrix(a_pNode->m_pStandOn.Get(), oInstance)) return;
	// The instance is created once and then reused: while m_hScreenEffectInstance is set, a step
	// to the next node only moves the existing effect.
	if (m_hScreenEffectInstance == TNULL && pParticles != TNULL)
		m_hScreenEffectInstance = pParticles->GetEffectManager()->CreateInstance(m_pScreenEffect);
	if (m_hScreenEffectInstance == TNULL) return;
	const TMatrix44& rInstance = oInstance;
	TASSERT_SITE(rInstance.AsBasisVector4(0).w == 0.0f, "rInstance.m_f14 == 0.0f", "TASSERT");
	TASSERT_SITE(rInstance.AsBasisVector4(2).w == 0.0f, "rInstance.m_f34 == 0.0f", "TASSERT");
	TASSERT_SITE(rInstance.AsBasisVector4(1).w == 0.0f, "rInstance.m_f24 == 0.0f", "TASSERT");
	TMatrix44 oEffect = m_hScreenEffectInstance->GetMatrix();
	// Axis 0 is kept while axes 1 and 2 change places, which lays the effect's up axis along the
	// node's forward axis. Swapping two axes also mirrors the basis relative to the instance, so
	// this is not a pure rotation.
	oEffect.SetBasisVector(0, rInstance.AsBasisVector4(0));
	oEffect.SetBasisVector(1, rInstance.AsBasisVector4(2));
	oEffect.SetBasisVector(2, rInstance.AsBasisVector4(1));
	oEffect.SetTranslation(AZJumpData::GetNodePosition(a_pNode));
	m_hScreenEffectInstance->SetMatrix(oEffect);
}

void APlomZJumpComponent::KillScreenEffect()
{
	m_hScreenEffectInstance->Kill();
	m_hScreenEffectInstance = TNULL;
}

// A false return leaves both the state and the flight clock as they were. States without a case of
// their own still restart the clock and return true.
TBOOL APlomZJumpComponent::StartAttack(TFLOAT a_fDuration)
{
	switch (m_eState) {
	case STATE_ATPOINT:
		// A set of one node has nowhere to go.
		if (m_pNextNode == TNULL) return TFALSE;
		if (m_pNextNode->m_eType == AZJumpData::NodeType_Entity) {
			// LockEntityNode must run first: it clears m_pNextNode, so RecordFlightPositions then
			// takes its target from the new lock and not from the node. If it fails, the hero
			// stays at the point with the chain intact.
			if (!LockEntityNode()) return TFALSE;
			SetState(STATE_ATTACKFLIGHT);
			RecordFlightPositions();
		} else {
			SetState(STATE_HOP);
		}
		break;
	case STATE_AIMNODE:
		SetState(STATE_HOP);
		break;
	case STATE_ONNODE:
		// An attack from a node without aiming gives up the chain: the end sound plays and the
		// state returns to STATE_NONE, yet the call still reports success.
		if (APlomSoundComponent* pSound = SoundOf(m_pOwner)) pSound->PlayZJumpChainEndSound();
		SetState(STATE_NONE);
		break;
	case STATE_TARGETING:
	case STATE_TARGETLMARK:
		if (!StartLockAttack()) return TFALSE;
		break;
	default:
		break;
	}
	m_fFlightDuration = a_fDuration;
	m_fFlightTime = 0.0f;
	return TTRUE;
}

// The entity node after an entry point becomes a sticky lock of class 37; false when no record
// can be had for it.
TBOOL APlomZJumpComponent::LockEntityNode()
{
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(m_pNextNode->m_pStandOn.Get());
	if (pEntity == TNULL) return TFALSE;
	// The record is obtained before any member changes, so running out of records leaves the
	// current and next node usable.
	PriorityTarget* pTarget = AllocTarget(0.0f);
	if (pTarget == TNULL) return TFALSE;
	// Saved before m_pCurrentNode is cleared below. GatherEntity compares platforms with
	// m_pPlatformNode, so a platform on this node or on an adjacent one counts as linked to the
	// hero.
	m_pPlatformNode = m_pCurrentNode;
	pTarget->m_eType = PriorityTarget::TARGET_ENTITY;
	pTarget->m_pObject = pEntity;
	pTarget->m_iIndex = PoolSerialOf(pEntity);
	pTarget->m_iClass = ZPRIORITY_ZJUMPNODE;
	pTarget->m_iPriority = GetPriority(ZPRIORITY_ZJUMPNODE, m_pOwner);
	pTarget->m_uiFlags = PTFLAG_STICKY | PTFLAG_NOPAINTNEEDED;
	pTarget->m_fScore = 0.0f;
	PriorityGroup& rGroup = GroupOf(ZPRIORITY_ZJUMPNODE);
	InsertIntoGroup(rGroup.m_Targets, *pTarget);
	// The group may already be active because of other records of its class; the IsLinked test
	// keeps it from being inserted a second time.
	if (!rGroup.IsLinked()) InsertGroup(*m_pActiveGroups, rGroup);
	m_pCurrentPriorityLock = pTarget;
	// GetTargetPosition and GetTargetHeightOffset prefer m_pNextNode over the lock, so the nodes
	// have to go for the flight to follow the new record.
	m_pCurrentNode = m_pNextNode = TNULL;
	return TTRUE;
}

TBOOL APlomZJumpComponent::StartLockAttack()
{
	PriorityTarget* pLock = m_pCurrentPriorityLock;
	if (pLock == TNULL || (pLock->m_uiFlags & PTFLAG_CANNOTATTACK)) return TFALSE;
	HideArrows();
	switch (pLock->m_eType) {
	case PriorityTarget::TARGET_LMARK:
		SetState(STATE_ATTACKLMARK);
		return TTRUE;
	case PriorityTarget::TARGET_ENTITY:
		// Pressed switches and lowered triggers get a state of their own, so that the landing goes
		// to OnSwitchLanded. Other entities leave the switch and share the ordinary attack flight
		// with node targets.
		if (IsTouchTarget(static_cast<ABaseEntity*>(pLock->m_pObject))) {
			SetState(STATE_ATTACKSWITCH);
			RecordFlightPositions();
			return TTRUE;
		}
		break;
	case PriorityTarget::TARGET_ZJUMPNODE:
		break;
	default:
		return TFALSE;
	}
	SetState(STATE_ATTACKFLIGHT);
	m_pOwner->ClearAttackTarget();
	RecordFlightPositions();
	return TTRUE;
}

// Takes a snapshot of both ends of the flight. Y grows downwards, so subtracting the landing
// height raises the target: a point at y = 10 with an offset of 3 becomes y = 7, above the object.
void APlomZJumpComponent::RecordFlightPositions()
{
	GetTargetPosition(m_vTargetPos);
	m_vTargetPos.y -= GetTargetHeightOffset();
	m_vAimPos = m_vTargetPos;
	m_vLaunchPos = m_pOwner->GetBodyPosition();
}

// The next node comes first, then the lock, then the hero's own body position.
// GetTargetHeightOffset follows the same order, so point and height belong to the same target.
void APlomZJumpComponent::GetTargetPosition(TVector4& a_rvPoint) const
{
	if (m_pNextNode != TNULL) {
		// A node that is neither an instance nor an entity with an object leaves a_rvPoint as the
		// caller passed it in.
		if (IsInstanceNode(m_pNextNode) || IsEntityNode(m_pNextNode)) a_rvPoint = AZJumpData::GetNodePosition(m_pNextNode);
		return;
	}
	if (m_pCurrentPriorityLock != TNULL) {
		GetTargetPoint(*m_pCurrentPriorityLock, a_rvPoint);
		return;
	}
	a_rvPoint = m_pOwner->GetBodyPosition();
}

TFLOAT APlomZJumpComponent::GetTargetHeightOffset() const
{
	if (m_pNextNode != TNULL) {
		if (!IsEntityNode(m_pNextNode)) return 0.0f;
		return GetEntityLandingHeight(static_cast<ABaseEntity*>(m_pNextNode->m_pStandOn.Get()),
		                              m_pOwner->GetBoundingRadius());
	}
	TFLOAT fHeight = 0.0f;
	// A record that gives no height, for instance because its entity's pool serial changed, counts
	// as height 0.
	if (m_pCurrentPriorityLock != TNULL && GetLandingHeight(*m_pCurrentPriorityLock, fHeight)) return fHeight;
	return 0.0f;
}

TBOOL APlomZJumpComponent::GetAimTarget(TVector4& a_rvPoint, TFLOAT& a_rfHeightOffset) const
{
	a_rfHeightOffset = 0.0f;
	if (!HasAimTarget()) return TFALSE;
	GetTargetPosition(a_rvPoint);
	a_rfHeightOffset = GetTargetHeightOffset();
	return TTRUE;
}

TBOOL APlomZJumpComponent::GetFlightPoints(TVector4& a_rvLaunch, TVector4& a_rvTarget) const
{
	if (!IsFlying()) return TFALSE;
	a_rvLaunch = m_vLaunchPos;
	a_rvTarget = m_vTargetPos;
	return TTRUE;
}

ABaseEntity* APlomZJumpComponent::GetLockedEntity() const
{
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	// The type test has to precede the cast, because landmark and node records keep other kinds of
	// object behind the same pointer.
	if (pLock == TNULL || pLock->m_eType != PriorityTarget::TARGET_ENTITY) return TNULL;
	return static_cast<ABaseEntity*>(pLock->m_pObject);
}

TBOOL APlomZJumpComponent::IsLockedOnPlayer() const
{
	ABaseEntity* pEntity = GetLockedEntity();
	return pEntity != TNULL && pEntity->IsFlagged(ABaseEntity::FLAG_Player);
}

TINT APlomZJumpComponent::GetLockClass() const
{
	return m_pCurrentPriorityLock != TNULL ? m_pCurrentPriorityLock->m_iClass : TINT(ZPRIORITY_INVALID);
}

TBOOL APlomZJumpComponent::IsInstanceOnlySet(const AZJumpData::Point* a_pPoint)
{
	const AZJumpData::Set* pSet = a_pPoint != TNULL ? a_pPoint->m_pSet.Get() : TNULL;
	// A missing point or set counts as instance-only; a single entity node in the set is enough
	// for a false result.
	if (pSet == TNULL) return TTRUE;
	for (TINT i = 0; i < pSet->m_iNodeCount; i++) {
		if (pSet->m_pNodes.Get()[i].m_eType == AZJumpData::NodeType_Entity) return TFALSE;
	}
	return TTRUE;
}

void APlomZJumpComponent::ShowZJumpFailEffect(APlomEntity* a_pOwner)
{
	APlomNeighbours& rN = APlomNeighbours::Get();
	HideHopMeter();
	const TVector4 vBody = a_pOwner->GetBodyPosition();
	TASSERT_SITE(vBody.w == 1.0f, "a_pOwner->GetBodyPosition().w == 1.0f", "TASSERT");
	rN.StartEffect(a_pOwner, FAIL_EFFECT, vBody, 1.0f);
}

TBOOL APlomZJumpComponent::IsFlying() const
{
	// STATE_ATTACKSLAM is left out on purpose of this test: once the slam begins, GetFlightPoints
	// no longer hands out launch and target.
	return m_eState == STATE_HOP || m_eState == STATE_ATTACKFLIGHT || m_eState == STATE_ATTACKLMARK ||
	       m_eState == STATE_ATTACKSWITCH;
}

// Per-frame work of the chain, flight and fall states.
void APlomZJumpComponent::UpdateChainState(TFLOAT a_fDeltaTime)
{
	switch (m_eState) {
	case STATE_HOP:
		m_fFlightTime += a_fDeltaTime;
		if (m_pNextNode != TNULL) PlaceLockHud(a_fDeltaTime, AZJumpData::GetNodePosition(m_pNextNode));
		return;
	case STATE_ONNODE:
	case STATE_AIMNODE:
		UpdateHopTimer(a_fDeltaTime);
		return;
	case STATE_ATTACKSLAM:
	case STATE_COMPLETE:
	case STATE_FAILED:
		// These states end here when the hero is floating again, or in OnHeroLanded on ground
		// contact, whichever happens first.
		if (m_pOwner->GetPlomState() == APlomEntity::STATE_FLOAT) SetState(STATE_NONE);
		return;
	case STATE_ATTACKFLIGHT:
	case STATE_ATTACKSWITCH:
		UpdateAttackFlight(a_fDeltaTime);
		return;
	case STATE_ATTACKLMARK:
		m_fFlightTime += a_fDeltaTime;
		if (m_pCurrentPriorityLock != TNULL) {
			TVector4 vPoint;
			GetTargetPoint(*m_pCurrentPriorityLock, vPoint);
			PlaceLockHud(a_fDeltaTime, vPoint);
		}
		return;
	default:
		return;
	}
}

// On a node the next hop must start before the hop time runs out; only a hero that is not aiming
// plays the fall.
void APlomZJumpComponent::UpdateHopTimer(TFLOAT a_fDeltaTime)
{
	if (m_pCurrentNode == TNULL) return;
	m_fHopTimer -= a_fDeltaTime;
	UpdateHopMeter();
	// Remembered now, because SetState(STATE_FAILED) below overwrites m_eState before the last
	// test of this flag.
	const TBOOL bAiming = m_eState == STATE_AIMNODE;
	// A timer of exactly 0 still counts as in time: with 0.1 left and a step of 0.1 the hero keeps
	// the node for one more update.
	if (!(m_fHopTimer < 0.0f)) {
		if (bAiming && m_pNextNode != TNULL) PlaceLockHud(a_fDeltaTime, AZJumpData::GetNodePosition(m_pNextNode));
		return;
	}
	ShowZJumpFailEffect(m_pOwner);
	if (APlomSoundComponent* pSound = SoundOf(m_pOwner)) pSound->PlayZJumpChainEndSound();
	if (!bAiming) APlomNeighbours::Get().SetAnimState(m_pOwner, APlomAnimationComponent::STATE_ZJUMPFAIL);
	SetState(STATE_FAILED);
	m_pOwner->ReleaseFromWall();
	if (bAiming) HideLockHud();
}

void APlomZJumpComponent::UpdateAttackFlight(TFLOAT a_fDeltaTime)
{
	m_fFlightTime += a_fDeltaTime;
	PriorityTarget* pLock = m_pCurrentPriorityLock;
	if (pLock == TNULL) return;
	// The target can die or return to its pool during the flight, so it is checked before its
	// position is read below. In STATE_ATTACKFLIGHT, OnAttackEnded(TFALSE) then turns the flight
	// into a requested slam.
	if (!IsTargetValid(*pLock)) {
		UnlinkAndFree(*pLock);
		OnAttackEnded(TFALSE);
		return;
	}
	TVector4 vPoint(0.0f, 0.0f, 0.0f, 1.0f);
	if (pLock->m_eType == PriorityTarget::TARGET_ENTITY)
		vPoint = GetEntityTargetPoint(static_cast<ABaseEntity*>(pLock->m_pObject));
	else if (pLock->m_eType == PriorityTarget::TARGET_ZJUMPNODE)
		vPoint = InstancePosition(pLock->m_pObject);
	PlaceLockHud(a_fDeltaTime, vPoint);
}

void APlomZJumpComponent::OnHeroLanded()
{
	switch (m_eState) {
	case STATE_HOP:
		OnHopLanded();
		break;
	case STATE_ATTACKSLAM:
	case STATE_COMPLETE:
	case STATE_FAILED:
		// A landing call without ground contact changes nothing, so the state and the lock wait
		// for a later call.
		if (m_pOwner->HasPhysicsGroundContact()) {
			m_pCurrentPriorityLock = TNULL;
			SetState(STATE_NONE);
		}
		break;
	case STATE_ATTACKFLIGHT:
		OnFlightLanded();
		break;
	case STATE_ATTACKLMARK:
		// Only a stamper interrupts a landmark attack here; the normal end arrives through
		// OnAttackEnded.
		if (m_pOwner->IsTouchingStamper()) StopOnStamper();
		break;
	case STATE_ATTACKSWITCH:
		OnSwitchLanded();
		break;
	default:
		break;
	}
}

void APlomZJumpComponent::OnHopLanded()
{
	AZJumpData* pData = AZJumpData::GetSingleton();
	const AZJumpData::Node* pTarget = m_pNextNode;
	// Looked up while the target is still known. A non-null pSet implies a non-null pData, which
	// the FindPointInSet calls below depend on.
	const AZJumpData::Set* pSet = pData != TNULL && pTarget != TNULL ? pData->FindSetOfNode(pTarget) : TNULL;
	// Cleared first, so that a non-null m_pNextNode further down means one thing: the chain goes
	// on.
	m_pNextNode = TNULL;
	TBOOL bComplete = TFALSE;
	TBOOL bContinue = TTRUE;
	if (pTarget != TNULL && DistanceToNode(pTarget) < NODE_REACH) {
		// The result is non-null when the node is itself an entry point. Reaching one ends the
		// chain, and remembering it as excluded keeps FindContactNode from offering the same set
		// again from that spot.
		m_pExcludedPoint = pSet != TNULL ? pData->FindPointInSet(pSet, pTarget) : TNULL;
		bComplete = TTRUE;
		// m_pCurrentNode is still the node the hop started from. In a chain A, B, C the hop from A
		// to B continues, because B also links to C; the hop from B to C completes the set when C
		// links only to B.
		bContinue = m_pExcludedPoint == TNULL && HasOtherNeighbour(pTarget, m_pCurrentNode);
		if (bContinue) bComplete = TFALSE;
	}
	if (bContinue) {
		const TerrainTypes::Instance* pInstance = ContactNodeInstance();
		if (pInstance != TNULL) {
			if (ACameraManager* pCameras = ACameraManager::GetSingleton())
				pCameras->GetCameraShakeFunction().StartShake(SHAKE_ZJUMP_LANDING, m_pOwner->GetBodyPosition(), 1.0f, -1);
			// Touching some other node shakes the camera but does not advance the chain. Both
			// flags then lead to the plain ending below, with the end sound and STATE_NONE.
			if (pTarget != TNULL && GetInstanceNode(pInstance) == pTarget) {
				PaintBesideNode(pInstance);
				// The node just left is kept before m_pCurrentNode is overwritten, since
				// NextNodeAfter needs it to avoid leading the hero back.
				const AZJumpData::Node* pPrevious = m_pCurrentNode;
				m_pCurrentNode = pTarget;
				m_pNextNode = NextNodeAfter(pTarget, pPrevious);
				// HasOtherNeighbour ignores empty links, but NextNodeAfter accepts one. With the
				// links empty and C, arriving from A, the first says there is more and the second
				// returns null, so the set completes here.
				if (m_pNextNode == TNULL) {
					bComplete = TTRUE;
					m_pExcludedPoint = pSet != TNULL ? pData->FindPointInSet(pSet, pTarget) : TNULL;
				}
			}
		}
	}
	APlomSoundComponent* pSound = SoundOf(m_pOwner);
	if (m_pNextNode != TNULL) {
		if (pSound != TNULL) {
			pSound->OnZJumpNode();
			pSound->PlayZJumpChainStepSound();
		}
		SetState(STATE_ONNODE);
		m_fHopTimer = HopTime();
	} else {
		if (bComplete) {
			// The point's set is reported when the chain began at a point, otherwise the set of
			// the node reached. This must happen before m_pPoint is cleared below.
			APlomNeighbours::Get().OnZJumpSetCompleted(m_pPoint != TNULL ? m_pPoint->m_pSet.Get() : pSet);
			if (pSound != TNULL) pSound->PlayZJumpChainCompleteSound();
			SetState(STATE_COMPLETE);
		} else {
			if (pSound != TNULL) pSound->PlayZJumpChainEndSound();
			SetState(STATE_NONE);
		}
		// Cleared only after SetState, which still needs m_pPoint to turn the marker back on.
		m_pCurrentNode = TNULL;
		m_pPoint = TNULL;
		m_pCurrentPriorityLock = TNULL;
	}
	HideLockHud();
}

TBOOL APlomZJumpComponent::HasOtherNeighbour(const AZJumpData::Node* a_pNode, const AZJumpData::Node* a_pExcept)
{
	for (const TPtr32<AZJumpData::Node>& rLink : a_pNode->m_apLinks) {
		if (rLink.Get() != TNULL && rLink.Get() != a_pExcept) return TTRUE;
	}
	return TFALSE;
}

// The first link that does not lead back, even an empty one: an empty link ends the chain.
const AZJumpData::Node* APlomZJumpComponent::NextNodeAfter(const AZJumpData::Node* a_pNode,
                                                          const AZJumpData::Node* a_pPrevious)
{
	for (const TPtr32<AZJumpData::Node>& rLink : a_pNode->m_apLinks) {
		if (rLink.Get() != a_pPrevious) return rLink.Get();
	}
	return TNULL;
}

// The terrain instance the hero touches when it is a Z-jump node instance; null otherwise.
const TerrainTypes::Instance* APlomZJumpComponent::ContactNodeInstance() const
{
	if (m_pContact == TNULL || m_pContact->m_eKind != ACollisionOwnerKind::TerrainInstance) return TNULL;
	const TerrainTypes::Instance* pInstance = static_cast<const TerrainTypes::Instance*>(m_pContact->m_pOwner);
	if (pInstance == TNULL || pInstance->GetType() != TerrainTypes::InstanceType_ZJumpNode) return TNULL;
	return pInstance;
}

// A landing on a node paints the first other terrain instance across the node.
void APlomZJumpComponent::PaintBesideNode(const TerrainTypes::Instance* a_pInstance)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	TMatrix44 oMatrix;
	if (pPhysics == TNULL || !GetInstanceMatrix(a_pInstance, oMatrix)) return;
	const TVector4& rvAxis = oMatrix.AsBasisVector4(2);
	const TVector4& rvCentre = oMatrix.GetTranslation();
	TPhysicsRay oRay;
	// The ray is centred on the node: with a unit axis along x and a centre at x = 10 it runs from
	// 7 to 13. The references point into the local matrix copy, which outlives them.
	oRay.m_vStart = TVector4(rvCentre.x - rvAxis.x * PAINT_RAY_REACH, rvCentre.y - rvAxis.y * PAINT_RAY_REACH,
	                         rvCentre.z - rvAxis.z * PAINT_RAY_REACH, 1.0f);
	oRay.m_vEnd = TVector4(rvCentre.x + rvAxis.x * PAINT_RAY_REACH, rvCentre.y + rvAxis.y * PAINT_RAY_REACH,
	                       rvCentre.z + rvAxis.z * PAINT_RAY_REACH, 1.0f);
	oRay.m_uiCollisionLayer = RAYLAYER_PAINT;
	TPhysicsContact aHits[PAINT_RAY_HITS];
	const TINT iHits = pPhysics->CollideRay(oRay, aHits, PAINT_RAY_HITS);
	for (TINT i = 0; i < iHits && i < PAINT_RAY_HITS; i++) {
		if (aHits[i].m_pBody == TNULL) continue;
		const ACollisionOwner* pOwner = static_cast<const ACollisionOwner*>(aHits[i].m_pBody->m_pUserData);
		if (pOwner == TNULL || pOwner->m_eKind != ACollisionOwnerKind::TerrainInstance || pOwner->m_pOwner == TNULL ||
		    pOwner->m_pOwner == a_pInstance)
			continue;
		APlomNeighbours::Get().OnZJumpInstanceHit(pOwner->m_pOwner, m_pOwner, aHits[i].m_vPosition);
		return;
	}
}

void APlomZJumpComponent::StopOnStamper()
{
	m_pCurrentPriorityLock = TNULL;
	m_pOwner->ZeroVelocities();
	SetState(STATE_NONE);
}

void APlomZJumpComponent::OnFlightLanded()
{
	if (m_pOwner->IsTouchingStamper()) {
		StopOnStamper();
		return;
	}
	PriorityTarget* pLock = m_pCurrentPriorityLock;
	// With nothing left to aim at, the hero falls back to an ordinary slam.
	if (pLock == TNULL) {
		m_pOwner->RequestSlam();
		SetState(STATE_NONE);
		return;
	}
	// Landmark and node locks are not resolved by this contact; they stay in flight until
	// OnAttackHit or OnAttackEnded reports the outcome.
	if (pLock->m_eType != PriorityTarget::TARGET_ENTITY || pLock->m_pObject == TNULL) return;
	ABaseEntity* pEntity = static_cast<ABaseEntity*>(pLock->m_pObject);
	if (pEntity->IsFlagged(ABaseEntity::FLAG_Player)) {
		m_pCurrentPriorityLock = TNULL;
		m_pOwner->ClearAttackTarget();
		m_pOwner->RequestSlam();
		SetState(STATE_NONE);
		return;
	}
	// Slam down on a target whose top lies below the hero (y grows downwards) within reach.
	const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(m_pOwner->GetPlomSize());
	if (pSize == TNULL) return;
	const TVector4 vBody = m_pOwner->GetBodyPosition();
	const TVector4 vEntity = pEntity->GetPosition();
	// For an entity at y = 10 with a half height of 2 the top is at 8. A hero at y = 5 with radius
	// 1 reaches down to 6, so he is above it, and a horizontal offset of (1, 1) passes for a slam
	// radius of 2, since 2 is less than 4. When the test fails the flight simply continues.
	const TFLOAT fTop = vEntity.y - pEntity->GetBoundingExtents().y;
	const TFLOAT fDx = vEntity.x - vBody.x;
	const TFLOAT fDz = vEntity.z - vBody.z;
	if (fTop > vBody.y + pSize->m_fRadius && fDx * fDx + fDz * fDz < pSize->m_fSlamRadius * pSize->m_fSlamRadius) {
		m_pCurrentPriorityLock = TNULL;
		SetState(STATE_ATTACKSLAM);
	}
}

void APlomZJumpComponent::OnSwitchLanded()
{
	PriorityTarget* pLock = m_pCurrentPriorityLock;
	APlomNeighbours& rN = APlomNeighbours::Get();
	if (pLock != TNULL && pLock->m_eType == PriorityTarget::TARGET_ENTITY && pLock->m_pObject != TNULL) {
		ABaseEntity* pTrigger = static_cast<ABaseEntity*>(pLock->m_pObject);
		const TFLOAT fRadius = m_pOwner->GetBoundingRadius();
		// Only trigger props get the message, and only when the centres are less than one hero
		// radius apart; a radius of 1.5 compares against 2.25. The lock and the state are dropped
		// whether or not the touch counted.
		if (rN.IsPropTrigger(pTrigger) &&
		    (m_pOwner->GetBodyPosition() - pTrigger->GetPosition()).MagnitudeSq() < fRadius * fRadius) {
			AEntityIOPacket oTouch(MESSAGE_ATTACK, 0);
			pTrigger->OnMessage(m_pOwner, &oTouch);
		}
	}
	m_pCurrentPriorityLock = TNULL;
	SetState(STATE_NONE);
}

void APlomZJumpComponent::OnAttackHit()
{
	if (m_eState != STATE_ATTACKSLAM && m_eState != STATE_ATTACKFLIGHT) return;
	const PriorityTarget* pLock = m_pCurrentPriorityLock;
	AZJumpData* pData = AZJumpData::GetSingleton();
	if (pLock != TNULL && pData != TNULL && pLock->m_eType == PriorityTarget::TARGET_ZJUMPNODE &&
	    pLock->m_iClass == ZPRIORITY_ZJUMPNODE) {
		const AZJumpData::Node* pNode = GetInstanceNode(static_cast<const TerrainTypes::Instance*>(pLock->m_pObject));
		const AZJumpData::Set* pSet = pNode != TNULL ? pData->FindSetOfNode(pNode) : TNULL;
		// Hitting a node that is an entry point excludes that point, so the hero who now stands on
		// it is not offered its chain at once.
		if (pSet != TNULL) m_pExcludedPoint = pData->FindPointInSet(pSet, pNode);
	}
	SetState(STATE_NONE);
}

void APlomZJumpComponent::OnAttackEnded(TBOOL a_bSlam)
{
	if (m_eState == STATE_ATTACKFLIGHT) {
		if (a_bSlam) {
			SetState(STATE_ATTACKSLAM);
		} else {
			SetState(STATE_NONE);
			m_pOwner->RequestSlam();
		}
		m_pOwner->ClearAttackTarget();
	} else if (m_eState == STATE_ATTACKLMARK) {
		SetState(STATE_NONE);
		// A landmark attack that ends without a slam stops the hero dead, so no speed from the
		// flight carries over.
		if (!a_bSlam) m_pOwner->ZeroVelocities();
	}
	HideLockHud();
}
