/*
 * Runs a flying platform that follows a waypoint route, hunts the nearest hero, drops leech bots
 * behind it and can explode on contact. OnUpdate runs the timers, then the target search, the base
 * update and a shape query that turns overlaps into touch messages or an explosion. The states
 * lead from waiting through cruising and spotted to the attack run, with rammed as an
 * interruption; m_uiJetFlags holds what outlasts a state. A jet launched by a spawner stays parked
 * and dead, its query phantom outside the simulation, until ResumeMoving launches it.
 */
#include "game/Entities/AInkJet/AInkJet.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMathCollision.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/GameController/APlayerManager.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TVector4;

TDEFINE_CLASS(AInkJet, APropPlatform);

Varen::TParticleEffect* AInkJet::sm_pExplosionEffect = TNULL;
// Cleared by every constructor, so that after new jets are made the next OnLevelLoaded adds the
// material pass again.
TBOOL AInkJet::sm_bMaterialsDone = TFALSE;

namespace {

constexpr const TCHAR* INK_JET_EXPLOSION_EFFECT = "Plom_Explosion";
constexpr TFLOAT INK_JET_SHADOW_SIZE = 4.0f;
constexpr TFLOAT INK_JET_SHADOW_STRENGTH = 0.75f;
// The sphere-mapped second pass of the jet model, as the civilians have it.
constexpr const TCHAR* INK_JET_SPHERE_MAP_TEXTURE = "spheremap_sooty.tga";
constexpr TINT BLEND_Jet = 13;
// The rear capsule of the body: tilted about x and placed under the tail.
constexpr TFLOAT TAIL_HEIGHT = 3.0f;
constexpr TFLOAT TAIL_RADIUS = 1.1f;
// In radians: a right angle plus 0.2, about 101.5 degrees.
constexpr TFLOAT TAIL_TILT = 1.7707964f;
constexpr TINT16 MOVING_SOUND_GROUP = 26;
constexpr TINT16 MOVING_SOUND_ID = 297;
constexpr TINT INK_JET_EXPLOSION_SOUND_GROUP = 1;
constexpr TINT EXPLOSION_SOUND_ID = 34;
constexpr TINT BIKE_SOUND_GROUP = 26;
constexpr TINT BIKE_EXPLOSION_SOUND_ID = 298;
constexpr TINT LEECH_SOUND_GROUP = 31;
constexpr TINT LEECH_DROP_SOUND_ID = 330;
constexpr TUINT8 NO_DROP = 255;
constexpr TINT ZJUMPSTATE_AttackFlight = 9;
constexpr TUINT32 HEROFLAG_BouncingOff = 0x8000;
constexpr TINT COMBO_Running = 2;
constexpr TINT ATTACK_RECOIL = 3;
// Up is negative y, which is why heights are subtracted from y in this code.
const TVector4 INK_JET_UP(0.0f, -1.0f, 0.0f, 0.0f);

// The x-z cross product.
TFLOAT CrossXZ(const TVector4& a_rvA, const TVector4& a_rvB) { return a_rvA.x * a_rvB.z - a_rvA.z * a_rvB.x; }

TFLOAT DotXZ(const TVector4& a_rvA, const TVector4& a_rvB) { return a_rvA.x * a_rvB.x + a_rvA.z * a_rvB.z; }

} // namespace

// Negative timers are idle. The unseen time starts at UNSEEN_MAX, where it no longer grows, so a
// new jet counts as having seen nobody.
AInkJet::AInkJet()
    : m_iTargetPlayer(-1), m_uiJetFlags(0), m_fRandomness(DEFAULT_RANDOMNESS), m_fArmingTimer(-1.0f), m_fUnseenTime(UNSEEN_MAX),
      m_fHitCooldown(-1.0f), m_pCollisionQueryHelper(TNULL), m_bLevelLoaded(TFALSE)
{
	if (sm_pExplosionEffect == TNULL) {
		Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
		sm_pExplosionEffect = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(INK_JET_EXPLOSION_EFFECT) : TNULL;
	}
	CreateShadow(INK_JET_SHADOW_SIZE, INK_JET_SHADOW_STRENGTH);
	sm_bMaterialsDone = TFALSE;
	SetFlags(GetFlags() & ~FLAG_Dead);
	m_iHitPoints = MAX_HIT_POINTS;
	// Replaces the high byte with the priority and keeps the flags in the low byte.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
}

AInkJet::~AInkJet()
{
	if (m_pCollisionQueryHelper != TNULL) {
		if (TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton()) pPhysics->DestroyPhantom(m_pCollisionQueryHelper);
	}
	// The pointer is shared by all jets; clearing it makes the next constructor look the effect up
	// again instead of reusing an old one.
	sm_pExplosionEffect = TNULL;
}

// ---- Set-up ------------------------------------------------------------------------------------

void AInkJet::OnCreate()
{
	// The cone's half angle is below a right angle; a refused record leaves the jet its defaults.
	static constexpr AEnemyRecordView::FloatRange s_aRanges[] = {
	    {DATA_ConeHalfAngle, 0.0f, 1.5707962f},          AEnemyRecordView::Finite(DATA_ConeLength),
	    AEnemyRecordView::Finite(DATA_UnseenLimit),      AEnemyRecordView::Finite(DATA_CruiseSpeed),
	    AEnemyRecordView::Finite(DATA_AttackSpeed),      AEnemyRecordView::Finite(DATA_LeechCheckRadius)};
	m_oData = AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize);
	// With the emptied view, the later GetFloat calls depend on their fallback argument, which is
	// 0 for speeds, cone, limit and radius.
	if (!m_oData.CheckFloats(s_aRanges)) m_oData = AEnemyRecordView();
	APropPlatform::OnCreate();
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// A phantom that already exists is kept, so a repeated call does not create a second one.
	if (pPhysics == TNULL || m_pCollisionQueryHelper != TNULL) return;
	m_pCollisionQueryHelper = pPhysics->CreateShapePhantom(Varen::TCapsuleData(QUERY_HEIGHT, QUERY_RADIUS));
	// The phantom exists now but is not in the simulation yet; OnLevelLoaded or ResumeMoving adds
	// it through AddQueryHelper.
	if (m_pCollisionQueryHelper != TNULL) pPhysics->SetPhantomFilterInfo(m_pCollisionQueryHelper, FILTER_Arming);
}

void AInkJet::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropPlatform::ReadParams(a_rData);
	a_rData.GetFloat(m_fRandomness, "Randomness");
	CreateJetPhysics(a_rData);
	SetMovingSound(MOVING_SOUND_GROUP, MOVING_SOUND_ID);
	m_uiPropFlags &= ~PROPFLAG_Paintable;
	CreatePoseController();
	CreateStateComponent();
	CreateFXBreakpointComponent(GetModelName());
}

// Builds the body from the type's physics description, combined with the physics data of the level
// parameters or, when they have none, with two default capsules.
void AInkJet::CreateJetPhysics(const AEntityLoader::EntityData& a_rData)
{
	AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	const AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), sizeof(AEntityPhysicsData::Description));
	// Without the whole description (a short record has been reported) the jet has no body.
	if (!oRecord.HasRecord() || oRecord.IsShort()) return;
	const auto* pDescription = static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord());
	const AEntityParam::Physics* pParam = TNULL;
	if (a_rData.GetPhysicsData(pParam)) {
		CreatePhysicsFromData(pDescription, pVRB, *pParam, TFALSE);
	} else {
		AEntityPhysicsData::Shape aShapes[2];
		aShapes[0].m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
		aShapes[0].m_oMatrix = TMatrix44::IDENTITY;
		aShapes[0].m_vParams = TVector4(QUERY_HEIGHT, QUERY_RADIUS, 0.0f, 0.0f);
		aShapes[1].m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
		aShapes[1].m_oMatrix = TMatrix44::IDENTITY;
		aShapes[1].m_oMatrix.RotateX(TAIL_TILT);
		aShapes[1].m_oMatrix.SetTranslation(TVector4(0.0f, -1.25f, 3.5f, 1.0f));
		aShapes[1].m_vParams = TVector4(TAIL_HEIGHT, TAIL_RADIUS, 0.0f, 0.0f);
		CreatePhysicsData(*pDescription, aShapes, 2, TFALSE);
	}
	// The mover works on the physics data, so it is made only when one of the two branches above
	// produced some.
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

void AInkJet::OnLevelLoaded()
{
	APropPlatform::OnLevelLoaded();
	m_bLevelLoaded = TTRUE;
	SetState(STATE_Waiting);
	// The spawner may have claimed the jet before the level finished loading. The phantom has not
	// been added at this point, so setting the flag and dying is enough, without the removal that
	// Park does.
	if (m_uiJetFlags & JETFLAG_LaunchedBySpawner) {
		m_uiJetFlags |= JETFLAG_Parked;
		Die();
	} else {
		TASSERT_SITE(!TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper),
		             "!IsQueryHelperInSimulation( m_pCollisionQueryHelper )", "TASSERT");
		AddQueryHelper(FILTER_Armed);
	}
	if (!sm_bMaterialsDone) {
		// The jet model's materials are shared: one jet gives them all the pass.
		if (AModelInstance2* pInstance = GetModelInstance())
			pInstance->AddSphereMapPasses(ASkinMaterialHAL::FindSphereMap(INK_JET_SPHERE_MAP_TEXTURE), BLEND_Jet);
		sm_bMaterialsDone = TTRUE;
	}
}

// May be called before or after OnLevelLoaded. Before it, only the flag is set and OnLevelLoaded
// does the parking; after it, the jet is parked at once. Further calls do nothing.
void AInkJet::SetLaunchedBySpawner()
{
	if (m_uiJetFlags & JETFLAG_LaunchedBySpawner) return;
	m_uiJetFlags |= JETFLAG_LaunchedBySpawner;
	if (m_bLevelLoaded) Park();
}

// Adds the phantom at the jet's position. One that is already in the simulation is left as it is,
// and its filter is not changed either.
void AInkJet::AddQueryHelper(TUINT32 a_uiFilter)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL || m_pCollisionQueryHelper == TNULL) return;
	if (TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper)) return;
	pPhysics->SetPhantomFilterInfo(m_pCollisionQueryHelper, a_uiFilter);
	pPhysics->AddPhantom(m_pCollisionQueryHelper, GetPosition());
}

// Takes the jet out of play until ResumeMoving launches it. The phantom has to leave the
// simulation, because AddQueryHelper would otherwise return early at the next launch without
// setting the arming filter.
void AInkJet::Park()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL && TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper))
		pPhysics->RemovePhantom(m_pCollisionQueryHelper);
	m_uiJetFlags |= JETFLAG_Parked;
	Die();
}

// ---- Life ----------------------------------------------------------------------------------------

void AInkJet::Revive()
{
	SetVisible(TTRUE);
	SetFlags(GetFlags() & ~FLAG_Dead);
	m_iHitPoints = TINT16(GetMaxHitPoints());
	// Only a half-finished strike is forgotten; the parked, armed, dropped and spawner flags stay
	// as they are.
	m_uiJetFlags &= ~JETFLAG_Struck;
	m_fHitCooldown = -1.0f;
}

// Hides the jet and marks it dead without any effect or sound, which Explode adds. The object
// itself stays, so that Revive can bring it back.
void AInkJet::Die()
{
	SetVisible(TFALSE);
	SetFlags(GetFlags() | FLAG_Dead);
	m_iHitPoints = 0;
}

void AInkJet::Explode()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	const TVector4 vPosition = GetPosition();
	const TVector4& vAhead = GetTransform().AsBasisVector4(2);
	const TVector4 vEffect(vPosition.x + vAhead.x * EXPLOSION_AHEAD, vPosition.y + vAhead.y * EXPLOSION_AHEAD,
	                       vPosition.z + vAhead.z * EXPLOSION_AHEAD, 1.0f);
	if (sm_pExplosionEffect != TNULL) rN.PlayEffectInstance(sm_pExplosionEffect, vEffect);
	rN.PlaySound3D(INK_JET_EXPLOSION_SOUND_GROUP, EXPLOSION_SOUND_ID, vPosition);
	rN.PlaySound3D(BIKE_SOUND_GROUP, BIKE_EXPLOSION_SOUND_ID, vPosition);
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		pCameras->GetCameraShakeFunction().StartShake(CAMERA_SHAKE, vPosition, 1.0f, -1);
	rN.ForgetZJumpTarget(this);
	// These jets go back to the root or the start of their route instead of dying on the spot; the
	// Die below is for jets that do not reset.
	if ((m_uiJetFlags & JETFLAG_LaunchedBySpawner) || IsPlatformFlagged(PLATFORMFLAG_Reset)) {
		if (IsPlatformFlagged(PLATFORMFLAG_ResetToRoot)) RestartAtRoot();
		else RestartAtStart();
		return;
	}
	Die();
}

// ---- States and the route ------------------------------------------------------------------------

void AInkJet::SetSpeedFromData(TUINT32 a_uiOffset)
{
	const TFLOAT fSpeed = m_oData.GetFloat(a_uiOffset, 0.0f);
	// On a route the speed is measured against the longest link: a data speed of 20 with a longest
	// link of 40 becomes 0.5.
	m_fSpeed = m_pWaypointSet != TNULL ? DivideByLength(fSpeed, m_fLongestLinkLength) : fSpeed;
}

void AInkJet::OnEnterState(TINT a_iState)
{
	switch (a_iState) {
	case STATE_Cruising: SetSpeedFromData(DATA_CruiseSpeed); break;
	case STATE_Spotted:
		AEntityActLog::Line("ink jet %d spots a hero", GetID());
		m_fSpeed = 0.0f;
		// Each sighting arms one drop. UpdateTarget calls UpdateDrop only while the jet is armed
		// and has not dropped, so one sighting releases at most one group of leech bots.
		m_uiJetFlags = TUINT8((m_uiJetFlags & ~JETFLAG_Dropped) | JETFLAG_Armed);
		break;
	case STATE_AttackRun:
		// Restarted here so that the time spent in the spotted or rammed state does not count
		// towards the unseen limit.
		m_fUnseenTime = 0.0f;
		SetSpeedFromData(DATA_AttackSpeed);
		break;
	default: break;
	}
}

// Puts the jet at the beginning of its cycle but leaves it halted and waiting; ResumeMoving is
// what sends it cruising.
void AInkJet::StartMoving()
{
	m_iTargetPlayer = -1;
	m_fUnseenTime = UNSEEN_MAX;
	// Has to come before StopMoving below, which refuses to halt a jet that is in the attack run
	// or rammed.
	SetState(STATE_Waiting);
	if (m_uiJetFlags & JETFLAG_LaunchedBySpawner) Park();
	else if (IsPlatformFlagged(PLATFORMFLAG_Reset)) Die();
	APropPlatform::StartMoving();
	SetPlatformFlag(PLATFORMFLAG_Halted, TTRUE);
	StopMoving();
}

void AInkJet::ResumeMoving()
{
	SetState(STATE_Cruising);
	// What follows is the launch of a parked spawner jet. Until the arming time has run out,
	// UpdateTarget takes up no hero and the collision query uses the arming test flags.
	if (!(m_uiJetFlags & JETFLAG_LaunchedBySpawner) || !(m_uiJetFlags & JETFLAG_Parked)) return;
	m_fArmingTimer = ARMING_TIME;
	m_uiJetFlags &= ~JETFLAG_Parked;
	AEntityActLog::Line("ink jet %d launched", GetID());
	TASSERT_SITE(!TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper),
	             "!IsQueryHelperInSimulation( m_pCollisionQueryHelper )", "TASSERT");
	AddQueryHelper(FILTER_Arming);
}

// A jet in the attack run or rammed cannot be stopped: the halted flag is cleared instead and the
// state is kept.
void AInkJet::StopMoving()
{
	if (m_iState == STATE_AttackRun || m_iState == STATE_Rammed) {
		SetPlatformFlag(PLATFORMFLAG_Halted, TFALSE);
		return;
	}
	APropPlatform::StopMoving();
	SetState(STATE_Waiting);
}

ABaseEntity* AInkJet::GetTargetHero() const
{
	return m_iTargetPlayer >= 0 ? AEnemyNeighbours::Get().GetPlayerHero(m_iTargetPlayer) : TNULL;
}

// Chooses, among the links in the wanted direction, the node nearest to the target hero, which
// steers the jet after the hero. Without a hero the first link with an existing node wins. When
// nothing fits, the result is null and the index is -1.
const AWaypointNode* AInkJet::ChooseNextNode(TUINT16 a_iNode, TBOOL a_bReverse, TBOOL, TINT* a_pNextNode)
{
	*a_pNextNode = -1;
	const AWaypointNode* pNode = m_pWaypointSet != TNULL ? m_pWaypointSet->GetNode(a_iNode) : TNULL;
	if (pNode == TNULL) return TNULL;
	ABaseEntity* pHero = GetTargetHero();
	const TUINT16 uiWanted = a_bReverse ? 0 : AWaypointLink::FLAG_Forward;
	const AWaypointNode* pBest = TNULL;
	TFLOAT fBest = 0.0f;
	for (TINT i = 0; i < pNode->GetLinkCount(); i++) {
		const AWaypointLink* pLink = pNode->GetLink(i);
		if ((pLink->m_uiFlags & AWaypointLink::FLAG_Forward) != uiWanted) continue;
		const AWaypointNode* pTarget = m_pWaypointSet->GetNode(pLink->m_uiNode);
		if (pTarget == TNULL) continue;
		const TFLOAT fDistance = pHero != TNULL ? TVector4::DistanceSq(pTarget->m_vPosition, pHero->GetPosition()) : 0.0f;
		// On equal distances the earlier link is kept.
		if (pBest != TNULL && (pHero == TNULL || !(fDistance < fBest))) continue;
		pBest = pTarget;
		fBest = fDistance;
		*a_pNextNode = pLink->m_uiNode;
	}
	return pBest;
}

// Draws no random number: with a target hero, the route point is shifted sideways by at most
// m_fRandomness so that the route bends according to where the hero is. At the start, or without a
// hero, only the ride height is applied.
void AInkJet::GetRandomSplinePosition(TVector4* a_pPosition, const TVector4* a_pFrom, const TVector4* a_pBefore, TBOOL a_bStart)
{
	ABaseEntity* pHero = a_bStart ? TNULL : GetTargetHero();
	if (pHero != TNULL) {
		TVector4 d(a_pPosition->x - a_pBefore->x, 0.0f, a_pPosition->z - a_pBefore->z, 0.0f);
		const TFLOAT l = d.MagnitudeXZ();
		TASSERT_SITE(l > 0.0f, "l > 0.0f",
		             "Can't have 2 positions on a spline exactly above each other (same xz position) when getting random positions");
		// Two route points above each other give no direction to bend across: the point stays.
		if (l > 0.0f) {
			d = TVector4(d.x / l, 0.0f, d.z / l, 0.0f);
			// d x (0, -1, 0): the horizontal side direction.
			const TVector4 s(d.z, 0.0f, -d.x, 0.0f);
			const TVector4& h = pHero->GetPosition();
			const TVector4 vToHero = h - *a_pFrom;
			const TVector4 vToFrom = *a_pFrom - *a_pPosition;
			// How far the hero is ahead of the from-point along the route direction; zero or less
			// means beside or behind it.
			const TFLOAT c = DotXZ(vToHero, d);
			TFLOAT t = 0.0f;
			TBOOL bMeets = TFALSE;
			if (c > 0.0f) {
				// Where the side line through the point meets the line from the from-point to the hero.
				const TFLOAT fDenominator = CrossXZ(s, vToHero);
				if (fDenominator != 0.0f) {
					// From (0, 0), route point (0, 10) and hero (4, 20) in x-z: the numerator is
					// 40 and the denominator 20, so t is 2 and the point moves to (2, 10), on the
					// line to the hero.
					t = CrossXZ(vToFrom, vToHero) / fDenominator;
					bMeets = TTRUE;
				}
			}
			if (!bMeets) {
				// With q at 1 the point moves level with the from-point, so the path runs straight
				// on. A hero farther behind weakens this: c of -20 and l of 10 make q 2, and a
				// side offset of 3 becomes 1.5.
				const TFLOAT q = std::max(-c / l, 1.0f);
				t = DotXZ(vToFrom, s) / q;
			}
			// std::clamp needs m_fRandomness to be zero or more. A value of 3 allows a shift of up
			// to 3 to either side.
			t = std::clamp(t, -m_fRandomness, m_fRandomness);
			a_pPosition->x += s.x * t;
			a_pPosition->z += s.z * t;
		}
	}
	a_pPosition->y -= RIDE_HEIGHT;
}

// ---- Per-frame update ------------------------------------------------------------------------------

void AInkJet::OnUpdate(TFLOAT a_fDeltaTime)
{
	// Counts down only after the launch. The step below 0 gives the phantom its armed test flags
	// once; the timer then stays negative and this block is skipped until the next launch.
	if (m_fArmingTimer >= 0.0f && !IsParked()) {
		m_fArmingTimer -= a_fDeltaTime;
		if (m_fArmingTimer < 0.0f) {
			TASSERT_SITE(TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper),
			             "IsQueryHelperInSimulation( m_pCollisionQueryHelper )", "TASSERT");
			if (m_pCollisionQueryHelper != TNULL) TPhysicsManager::SetCollisionTestFlags(m_pCollisionQueryHelper, TESTFLAGS_Armed);
		}
	}
	if (m_fHitCooldown >= 0.0f) m_fHitCooldown -= a_fDeltaTime;
	// The struck flag never outlasts the cooldown, so a late bump is not taken for the follow-up
	// of an old strike.
	if (m_fHitCooldown < 0.0f) m_uiJetFlags &= ~JETFLAG_Struck;
	if ((m_iState == STATE_Spotted || m_iState == STATE_Rammed) && IsStateFinished()) SetState(STATE_AttackRun);
	// A spawner's jet is left dead here and comes back through the trigger message.
	if (IsDead() && !(m_uiJetFlags & JETFLAG_LaunchedBySpawner)) Revive();
	if (!IsFlagged(FLAG_LowLOD)) UpdateTarget(a_fDeltaTime);
	APropPlatform::OnUpdate(a_fDeltaTime);
	// Comes after the base update, so that the query uses the transform that update left behind.
	if (IsFlagged(FLAG_HighLOD) && !IsParked()) UpdateCollisionQuery();
}

void AInkJet::UpdateTarget(TFLOAT a_fDeltaTime)
{
	if (m_fUnseenTime < UNSEEN_MAX) m_fUnseenTime += a_fDeltaTime;

	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers != TNULL && pPlayers->GetNumPlayers() > 0) {
		m_iTargetPlayer = TINT8(pPlayers->GetNearestPlayer(GetPosition()));
	} else {
		// Without the player manager: the nearest of the neighbours' heroes.
		AEnemyNeighbours& rN = AEnemyNeighbours::Get();
		m_iTargetPlayer = -1;
		TFLOAT fNearest = 0.0f;
		for (TINT i = 0; i < rN.GetNumPlayers(); i++) {
			ABaseEntity* pHero = rN.GetPlayerHero(i);
			if (pHero == TNULL) continue;
			const TFLOAT fDistance = TVector4::DistanceSq(pHero->GetPosition(), GetPosition());
			if (m_iTargetPlayer >= 0 && !(fDistance < fNearest)) continue;
			m_iTargetPlayer = TINT8(i);
			fNearest = fDistance;
		}
	}

	ABaseEntity* pHero = GetTargetHero();
	// An arming timer that was never started is -1 and passes as well, so jets without a spawner
	// can take up a hero at once.
	const TBOOL bTakenUp = pHero != TNULL && !IsParked() && m_fArmingTimer <= 0.0f;
	if (bTakenUp && !AEnemyNeighbours::Get().IsHeroUntargetable(pHero) &&
	    Varen::TMath::IsPointInCone(GetPosition(), GetTransform().AsBasisVector4(2), m_oData.GetFloat(DATA_ConeHalfAngle, 0.0f),
	                                m_oData.GetFloat(DATA_ConeLength, 0.0f), pHero->GetPosition())) {
		// A halted jet wakes itself with the trigger message that others would send. This comes
		// before the state check because only a cruising jet can go to spotted.
		if (IsPlatformFlagged(PLATFORMFLAG_Halted)) {
			AEntityIOPacket oWake(MESSAGE_Trigger);
			OnMessage(this, &oWake);
		}
		if (m_iState == STATE_Cruising) SetState(STATE_Spotted);
		m_fUnseenTime = 0.0f;
	}

	if (m_iState != STATE_AttackRun) return;
	if (m_fUnseenTime > m_oData.GetFloat(DATA_UnseenLimit, 0.0f)) {
		SetState(STATE_Cruising);
		return;
	}
	if ((m_uiJetFlags & (JETFLAG_Armed | JETFLAG_Dropped)) == JETFLAG_Armed) UpdateDrop(bTakenUp ? pHero : TNULL);
}

// Drops the leech bots once the jet's rear has passed the hero and no leech bot that is still
// filling is near. With a null hero the first condition falls away.
void AInkJet::UpdateDrop(ABaseEntity* a_pHero)
{
	const TVector4& z = GetTransform().AsBasisVector4(2);
	if (a_pHero != TNULL) {
		// The jet's rear must have passed the hero.
		const TFLOAT r = GetBoundingRadius();
		const TVector4 vRear(GetPosition().x - z.x * r, GetPosition().y - z.y * r, GetPosition().z - z.z * r, 1.0f);
		// Negative while the rear is still short of the hero along the flight direction: a jet at
		// 10 with radius 3 has its rear at 7, and a hero at 8 gives -1, so the drop waits.
		if (TVector4::DotProduct3(vRear - a_pHero->GetPosition(), z) < 0.0f) return;
	}
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) {
		LeechOnlyFilter oFilter;
		TINT iCount = 0;
		pHash->GetEntitiesInRange(GetPosition(), m_oData.GetFloat(DATA_LeechCheckRadius, 0.0f), iCount, &oFilter, TFALSE, 1,
		                          TFALSE, TFALSE, TFALSE);
		if (iCount > 0) return;
	}
	DropLeechBots();
}

void AInkJet::DropLeechBots()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	const TVector4& x = GetTransform().AsBasisVector4(0);
	const TVector4& z = GetTransform().AsBasisVector4(2);
	const TVector4& vPosition = GetPosition();
	TVector4 avDrops[3];
	// The middle drop lies DROP_DISTANCE behind the jet; the other two sit one unit to either side
	// of it.
	avDrops[0] = TVector4(vPosition.x - z.x * DROP_DISTANCE, vPosition.y - z.y * DROP_DISTANCE, vPosition.z - z.z * DROP_DISTANCE, 1.0f);
	avDrops[1] = TVector4(avDrops[0].x - x.x, avDrops[0].y - x.y, avDrops[0].z - x.z, 1.0f);
	avDrops[2] = TVector4(avDrops[0].x + x.x, avDrops[0].y + x.y, avDrops[0].z + x.z, 1.0f);
	// Raised by a little random height each, the middle one least, so they do not land as one.
	for (TINT i = 0; i < 3; i++) avDrops[i].y -= 0.2f * TFLOAT(i) + 0.2f * rN.GetRandomFloat();
	const TVector4 vFacing(z.x, z.y, z.z, 1.0f);
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) {
		for (const TVector4& vDrop : avDrops)
			pManager->Spawn(ENEMYTYPE_LeechBot, vDrop, vFacing, TNULL, NO_DROP, 0, TFALSE, TNULL, ENEMYTYPE_LeechBot);
	}
	rN.PlaySound3D(LEECH_SOUND_GROUP, LEECH_DROP_SOUND_ID, vPosition);
	// Set whether or not a manager was there to spawn, so the drop is not tried again until the
	// next sighting or a reset.
	m_uiJetFlags |= JETFLAG_Dropped;
}

// Matches the exact class, not classes derived from it, and only while the fill is below 1; a full
// leech bot does not hold back a new drop.
TBOOL AInkJet::LeechOnlyFilter::Accept(ABaseEntity* a_pEntity)
{
	return a_pEntity->GetClass() == &TGetClass(ALeechBot2) && static_cast<ALeechBot2*>(a_pEntity)->GetFill() < 1.0f;
}

// Acts on at most one foreign body per call, the first one in the results. A body outside the
// touchable layer makes the jet explode, an entity's body becomes a touch message, and a body with
// any other owner ends the search.
void AInkJet::UpdateCollisionQuery()
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	Varen::TPhysicsPhantomContainer* pHelper =
	    TPhysicsManager::IsQueryHelperInSimulation(m_pCollisionQueryHelper) ? m_pCollisionQueryHelper : TNULL;
	const TUINT32 uiTestFlags = m_fArmingTimer < 0.0f ? TESTFLAGS_Armed : TESTFLAGS_Arming;
	Varen::TPhysicsContact aHits[MAX_QUERY_RESULTS];
	const TINT iHits = pPhysics->CollideShape(Varen::TCapsuleData(QUERY_HEIGHT, QUERY_RADIUS), GetTransform(), uiTestFlags, aHits,
	                                          MAX_QUERY_RESULTS, pHelper);
	// The jet's own body is always among the results.
	if (iHits < 2) return;
	const Varen::TPhysicsObjectContainer* pOwnBody = GetPhysicsData() != TNULL ? GetPhysicsData()->m_pBody : TNULL;
	for (TINT i = 0; i < iHits; i++) {
		const Varen::TPhysicsObjectContainer* pBody = aHits[i].m_pBody;
		if (pBody == TNULL || pBody == pOwnBody) continue;
		if (!(TUINT32(TPhysicsManager::GetCollisionLayer(pBody)) & LAYER_Touchable)) {
			Explode();
			return;
		}
		const auto* pOwner = static_cast<const ACollisionOwner*>(pBody->m_pUserData);
		if (pOwner == TNULL || pOwner->m_eKind != ACollisionOwnerKind::Entity || pOwner->m_pOwner == TNULL) return;
		// The touch carries the contact as a touch record, velocity zero.
		AEntityContact oContact{aHits[i].m_vPosition, aHits[i].m_vNormal, TVector4(0, 0, 0, 0)};
		AEntityIOPacket oTouch(MESSAGE_Touched, reinterpret_cast<TINTPTR>(&oContact));
		// The jet sends the message to itself with the other entity as the caller, as if that
		// entity had touched it. The packet points to the local contact, which is valid only
		// during this call.
		OnMessage(static_cast<ABaseEntity*>(pOwner->m_pOwner), &oTouch);
		return;
	}
}

// ---- Messages ------------------------------------------------------------------------------------

void AInkJet::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 iMessage = a_pPacket->GetMessage();
	switch (iMessage) {
	case MESSAGE_Trigger:
		if (IsDead()) Revive();
		break;
	case MESSAGE_Touched:
	case MESSAGE_Strike:
		// Returns without reaching the base call below, because OnTouch decides whether the base
		// class gets the message. A dead jet ignores touches.
		if (!IsDead()) OnTouch(a_pCaller, iMessage, a_pPacket);
		return;
	case MESSAGE_Hit:
	case MESSAGE_Rammed:
		if (IsDead()) break;
		Explode();
		if (a_pCaller != TNULL && !a_pCaller->IsDead()) {
			// Dead while the answer is passed back, so that it cannot reach the jet.
			const TUINT32 uiFlags = GetFlags();
			SetFlags(uiFlags | FLAG_Dead);
			a_pCaller->OnMessage(this, a_pPacket);
			// Only the dead bit goes back to its value from after the explosion; other flags
			// changed during the call are kept.
			SetFlags((GetFlags() & ~FLAG_Dead) | (uiFlags & FLAG_Dead));
		}
		break;
	default: break;
	}
	APropPlatform::OnMessage(a_pCaller, a_pPacket);
}

// Sorts a contact by its caller. A hero goes to OnHeroTouch, and the jet's own spawner is ignored
// so that touching it does not destroy the jet. Anything else makes the jet explode, and a living
// caller is then told that it was rammed.
void AInkJet::OnTouch(ABaseEntity* a_pCaller, TINT32 a_iMessage, AEntityIOPacket* a_pPacket)
{
	if (a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
		if (OnHeroTouch(a_pCaller, a_iMessage)) APropPlatform::OnMessage(a_pCaller, a_pPacket);
		return;
	}
	if (a_pCaller != TNULL && a_pCaller->GetClass() == &TGetClass(AJetbikeSpawner) &&
	    static_cast<AJetbikeSpawner*>(a_pCaller)->GetInkJet() == this)
		return;
	Explode();
	if (a_pCaller == TNULL || a_pCaller->IsDead()) return;
	const TUINT32 uiFlags = GetFlags();
	// Marked dead while the message is out, so that a touch or ram sent straight back does not set
	// off a second explosion.
	SetFlags(uiFlags | FLAG_Dead);
	AEntityIOPacket oRammed(MESSAGE_Rammed);
	a_pCaller->OnMessage(this, &oRammed);
	SetFlags((GetFlags() & ~FLAG_Dead) | (uiFlags & FLAG_Dead));
}

// Settles contact with a hero and returns whether the base class should still get the message. A
// hero in an attack flight or slam pays paint against the jet's hit points; one who is merely
// touched gets rammed.
TBOOL AInkJet::OnHeroTouch(ABaseEntity* a_pHero, TINT32 a_iMessage)
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	if (m_fHitCooldown > 0.0f) {
		// Within the cooldown only the bump after a strike bounces the hero off.
		if (a_iMessage == MESSAGE_Touched && (m_uiJetFlags & JETFLAG_Struck)) {
			m_fHitCooldown = HIT_COOLDOWN;
			m_uiJetFlags &= ~JETFLAG_Struck;
			SendRecoil(a_pHero);
		}
		return TFALSE;
	}
	// Started before the checks below, so even a contact that leads to nothing uses up the
	// cooldown.
	m_fHitCooldown = HIT_COOLDOWN;
	if (rN.GetHeroFlags(a_pHero) & HEROFLAG_BouncingOff) return TTRUE;
	const TINT iZJumpState = rN.GetHeroZJumpState(a_pHero);
	if (iZJumpState == ZJUMPSTATE_AttackFlight || iZJumpState == AEnemyNeighbours::ZJUMPSTATE_AttackSlam) {
		// The result is the unpaid part of the cost: with 3 hit points and 1 unpaid, the jet is
		// left with 1, and 0 destroys it. The max keeps a negative count from turning into a huge
		// unsigned cost.
		const TUINT32 uiMissing = rN.SpendHeroPaint(a_pHero, TUINT32(std::max<TINT16>(m_iHitPoints, 0)), TFALSE);
		if (uiMissing == 0) {
			const TINT iPlayer = rN.GetPlayerIndex(a_pHero);
			if (rN.GetComboState(iPlayer) == COMBO_Running) rN.IncrementCombo(iPlayer);
			else rN.StartCombo(iPlayer, COMBO_Running);
			TVector4 vScore = GetPosition();
			vScore.y -= 2.0f * GetBoundingExtents().y;
			rN.AddComboScore(iPlayer, vScore, rN.GetScoringInt(SCORING_JetPoints));
			Explode();
			return TFALSE;
		}
		m_iHitPoints = TINT16(uiMissing);
		// A touch is answered with the recoil at once. A strike only sets the flag, and the bump
		// that follows within the cooldown sends the recoil from the top of this method.
		if (a_iMessage == MESSAGE_Touched) SendRecoil(a_pHero);
		else m_uiJetFlags |= JETFLAG_Struck;
		m_uiJetFlags &= ~JETFLAG_Armed;
	} else if (a_iMessage == MESSAGE_Touched) {
		AAttackMessage oRam;
		oRam.Init(ATTACK_Rammed, GetPosition(), 1, ATTACK_RECOIL, GetTransform().AsBasisVector4(2), TFALSE);
		AEntityIOPacket oPacket(MESSAGE_Rammed, reinterpret_cast<TINTPTR>(&oRam));
		a_pHero->OnMessage(this, &oPacket);
		// A ram uses up the chance to drop leech bots until the next sighting arms the jet again.
		m_uiJetFlags &= ~JETFLAG_Armed;
		if (m_iState != STATE_Rammed) SetState(STATE_Rammed);
	}
	return TTRUE;
}

// Throws the hero off with an upward recoil. The packet points to a local message, so the hero
// must be done with it when OnMessage returns.
void AInkJet::SendRecoil(ABaseEntity* a_pHero)
{
	AAttackMessage oRecoil;
	oRecoil.Init(AAttackMessage::ATTACK_SlamFailedRecoil, GetPosition(), 0, ATTACK_RECOIL, INK_JET_UP, TFALSE);
	AEntityIOPacket oPacket(MESSAGE_Recoil, reinterpret_cast<TINTPTR>(&oRecoil));
	a_pHero->OnMessage(this, &oPacket);
}

// ---- Level of detail, bounds, reset ----------------------------------------------------------------

void AInkJet::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// At low detail OnUpdate no longer calls UpdateTarget, so the unseen limit could not end an
	// attack. The hero is therefore forgotten and the jet sent back to cruising here.
	if (a_uiNewLOD & FLAG_LowLOD) {
		m_iTargetPlayer = -1;
		m_fUnseenTime = UNSEEN_MAX;
		if (m_iState == STATE_AttackRun || m_iState == STATE_Rammed) SetState(STATE_Cruising);
	}
	APropPlatform::OnLODChanged(a_uiNewLOD);
}

void AInkJet::OnOutOfBounds()
{
	// Restarts the route directly, without the effect, sounds and camera shake of Explode.
	if (IsPlatformFlagged(PLATFORMFLAG_ResetToRoot)) RestartAtRoot();
	else RestartAtStart();
}

void AInkJet::OnReset(ABaseEntity* a_pCaller)
{
	APropPlatform::OnReset(a_pCaller);
	m_iTargetPlayer = -1;
	m_fUnseenTime = UNSEEN_MAX;
	SetState(STATE_Waiting);
	m_uiJetFlags &= ~(JETFLAG_Armed | JETFLAG_Dropped);
	// A spawner's jet waits parked for its next launch, while any other is alive again at once,
	// with full hit points.
	if (m_uiJetFlags & JETFLAG_LaunchedBySpawner) Park();
	else Revive();
}
