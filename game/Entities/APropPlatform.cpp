/*
 * Runs a solid level prop that either follows a waypoint path, stays in place with a vertical
 * offset from a drop, an oscillation or a spring, or acts as a conveyor. ReadParams turns the
 * level data into flag bits, optional helper objects, a path and a body; OnLevelLoaded then
 * records the placed pose that OnReset goes back to. Each update takes one of two routes, chosen
 * by m_uiStopped: UpdateStopped counts the waits down, UpdateMotion moves the platform. Messages
 * wake, restart, reset or damage the platform, and a player's touch starts the drop or bounce.
 * Loop sounds follow a small state of silent, idle or moving, except on conveyors, whose loop
 * follows the belt speed and the level of detail.
 */
#include "game/Entities/APropPlatform.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APlatformBob.h"
#include "game/Entities/APlatformNeighbours.h"
#include "game/Entities/ASpring.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/Enemies/AEnemyRecordView.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropPlatform, AProp);

namespace {

// Byte 80 of an entity type's record: the despawn effect's name.
constexpr TUINT32 DATA_DespawnEffectName = 80;
// The name field takes 4 bytes, so the record has to reach byte 84 (80 + 4) before
// ReadDespawnEffect can use it.
constexpr TUINT32 PROP_PLATFORM_DATA_RecordSize = DATA_DespawnEffectName + 4;
// The high byte of the group word: Z-jump target priority.
constexpr TUINT16 PROP_PLATFORM_ZJUMP_PRIORITY = 1;
constexpr TUINT32 ENTITYFLAG_Platform = 0x40;
constexpr TUINT32 LAYER_Camera = 0x10;
constexpr TUINT32 LAYER_ConveyorCleared = 0x8;
constexpr TINT16 CONVEYOR_SOUND_GROUP = 35;
constexpr TINT16 CONVEYOR_SOUND_ID = 395;
constexpr const TCHAR* VENTSTEAM_EFFECT = "Plom_VentSteam";

// One level-data key and the platform flag bit that its value sets or clears.
struct ChainedFlag
{
	const TCHAR* m_szKey;
	TUINT32 m_uiFlag;
};

// Keys that share one scratch value in this order: an absent key repeats the value before it.
// Level data was authored against this.
constexpr ChainedFlag FALSE_CHAIN[] = {
	{"Linear", APropPlatform::PLATFORMFLAG_Linear},
	{"Continuous", APropPlatform::PLATFORMFLAG_Continuous},
	{"Reset", APropPlatform::PLATFORMFLAG_Reset},
	{"ResetToRoot", APropPlatform::PLATFORMFLAG_ResetToRoot},
	{"Reverse", APropPlatform::PLATFORMFLAG_Reverse},
	{"RotateYOnly", APropPlatform::PLATFORMFLAG_RotateYOnly},
	{"LockAllAxis", APropPlatform::PLATFORMFLAG_LockAllAxis},
};
// Read after the scratch value is set to true.
constexpr ChainedFlag TRUE_CHAIN[] = {
	{"LinearSpeed", APropPlatform::PLATFORMFLAG_LinearSpeed},
	{"DamageOnTouch", APropPlatform::PLATFORMFLAG_DamageOnTouch},
	{"UnbalancePlayers", APropPlatform::PLATFORMFLAG_UnbalancePlayers},
	{"Targetable", APropPlatform::PLATFORMFLAG_Targetable},
	{"TargetableFromBelow", APropPlatform::PLATFORMFLAG_TargetableFromBelow},
};
// Inside a conveyor, continuing from "EnableConveyor".
constexpr ChainedFlag CONVEYOR_CHAIN[] = {
	{"StartOff", APropPlatform::PLATFORMFLAG_StartOff},
	{"ReverseWhenTriggered", APropPlatform::PLATFORMFLAG_ReverseWhenTriggered},
	{"StopWhenTriggered", APropPlatform::PLATFORMFLAG_StopWhenTriggered},
};

// Carries a_rbScratch from key to key and back to the caller, so the order of the table is part of
// the data format. With only "Continuous" present and true after a false start, Linear is cleared,
// Continuous is set, and Reset through LockAllAxis are set too, because nothing turned the scratch
// value back to false. Inserting or reordering entries changes existing levels.
void ReadChain(const AEntityLoader::EntityData& a_rData, const ChainedFlag* a_pFlags, TINT a_iCount, TBOOL& a_rbScratch,
               TUINT32& a_ruiFlags)
{
	for (TINT i = 0; i < a_iCount; i++) {
		a_rData.GetBool(a_rbScratch, a_pFlags[i].m_szKey);
		// The bit is written both ways, so each flag in a table ends up as the chain says,
		// whatever DEFAULT_FLAGS held.
		a_ruiFlags = a_rbScratch ? (a_ruiFlags | a_pFlags[i].m_uiFlag) : (a_ruiFlags & ~a_pFlags[i].m_uiFlag);
	}
}

} // namespace

// Indices, sequences and hit points use -1 for none, and the optional helpers stay null until
// their parameter asks for them; the rest of the class tests these pointers before use.
APropPlatform::APropPlatform()
    : m_vStartPosition(0, 0, 0, 1), m_oStartOrientation(TMatrix44::IDENTITY), m_vP0(0, 0, 0, 0), m_vT0(0, 0, 0, 0),
      m_vP1(0, 0, 0, 0), m_vT1(0, 0, 0, 0), m_vFromEnd(0, 0, 0, 1), m_vToEnd(0, 0, 0, 1), m_vVelocity(0, 0, 0, 1),
      m_uiPlatformFlags(DEFAULT_FLAGS), m_iIdleSequence(-1), m_iTouchSequence(-1), m_fSpeed(DEFAULT_SPEED),
      m_fLongestLinkLength(0.0f), m_pWaypointSet(TNULL), m_iCurPoint(-1), m_iNextPoint(-1), m_pConveyor(TNULL),
      m_fLinkParam(0.0f), m_fConfiguredSpeed(DEFAULT_SPEED), m_iStartPoint(-1), m_fWaitTimer(0.0f), m_fLinkSpeedScale(0.0f),
      m_fBounceTimer(0.0f), m_pDropBob(TNULL), m_fDistance(0.0f), m_fAccelDown(DEFAULT_ACCEL_DOWN), m_fAccelUp(DEFAULT_ACCEL_UP),
      m_fDampeningSpeed(DEFAULT_DAMPENING_SPEED), m_pOscillator(TNULL), m_iPlatformHitPoints(-1), m_iSavedHitPoints(-1),
      m_fDamageRadius(0.0f), m_iDamage(0), m_iRecoil(0), m_iSoundState(SOUNDSTATE_Silent), m_fAttackSlamHeight(0.0f),
      m_pTargetOffsets(TNULL), m_fTriggerDelay(0.0f), m_fTriggerDelayTimer(0.0f), m_oPlatformNode(this),
      m_pBounceSpring(TNULL), m_pDespawnEffect(TNULL), m_pZJumpNode(TNULL), m_pWarningEffect(TNULL), m_uiStopped(0),
      m_uiExtraFlags(0)
{
	// The pair -1, -1 means no sound was chosen, which SetDefaultMovingSound checks before it
	// fills in the conveyor's loop.
	for (SoundPair& rSound : m_aSounds) rSound = {-1, -1};
	m_Flags |= ENTITYFLAG_Platform;
	// Replaces the high byte and keeps the low one: 0x02CD becomes 0x01CD.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (PROP_PLATFORM_ZJUMP_PRIORITY << 8));
}

// The helper objects and the offset array are owned here and deleted. The waypoint set, the
// despawn effect and the Z-jump node were looked up in other systems and are left alone.
APropPlatform::~APropPlatform()
{
	DestroyConveyor();
	delete[] m_pTargetOffsets;
	delete m_pOscillator;
	delete m_pDropBob;
	delete m_pWarningEffect;
	delete m_pBounceSpring;
	TASSERT(!m_oPlatformNode.IsLinked());
	// A platform destroyed inside a group (a level torn down without its manager) must not leave
	// the group pointing at freed memory.
	if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->RemovePlatform(m_oPlatformNode);
}

// Scales a configured speed by a path length, 4 over a length of 8 giving 0.5. A length at or
// below MIN_SPEED gives 0, so a path without a usable link never produces an infinite or huge
// speed.
TFLOAT APropPlatform::DivideByLength(TFLOAT a_fValue, TFLOAT a_fLength)
{
	return a_fLength > MIN_SPEED ? a_fValue / a_fLength : 0.0f;
}

// A trigger delay is counted down in UpdateStopped during updates, so a distant platform that got
// none would stay asleep after being triggered.
TBOOL APropPlatform::UpdatesAtLowLOD()
{
	return IsPlatformFlagged(PLATFORMFLAG_ForceAlwaysTick | PLATFORMFLAG_TriggerDelay);
}

// --- Parameters and set-up ---

void APropPlatform::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	// A prop meant to be seen from far away must not have its model removed by the distance cull.
	if (IsFlagged(FLAG_UseLargeLODDistance)) {
		if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetFlag(AModelInstance2::FLAG_NoDistanceCull, TTRUE);
	}
	ReadDespawnEffect();

	TBOOL bValue = TFALSE;
	// High detail at all times needs updates at all times, so this key sets both flags.
	if (a_rData.GetBool(bValue, "ForceAlwaysHighLOD") && bValue)
		m_uiPlatformFlags |= PLATFORMFLAG_ForceAlwaysHighLOD | PLATFORMFLAG_ForceAlwaysTick;
	bValue = TFALSE;
	if (a_rData.GetBool(bValue, "ForceAlwaysTick") && bValue) m_uiPlatformFlags |= PLATFORMFLAG_ForceAlwaysTick;
	// Starts from true because only an explicit false matters here. The choice is also kept in
	// m_uiExtraFlags, since OnReset hashes the platform again and would otherwise lose it.
	bValue = TTRUE;
	if (a_rData.GetBool(bValue, "Hashed") && !bValue) {
		m_uiExtraFlags |= EXTRAFLAG_NotHashed;
		SetHashed(TFALSE);
	}
	a_rData.GetSoundID(m_aSounds[SOUND_Idle].m_iGroup, m_aSounds[SOUND_Idle].m_iID, "IdleSoundID");
	a_rData.GetSoundID(m_aSounds[SOUND_OnActive].m_iGroup, m_aSounds[SOUND_OnActive].m_iID, "OnActiveSoundID");
	a_rData.GetSoundID(m_aSounds[SOUND_Start].m_iGroup, m_aSounds[SOUND_Start].m_iID, "StartSoundID");
	a_rData.GetSoundID(m_aSounds[SOUND_Moving].m_iGroup, m_aSounds[SOUND_Moving].m_iID, "MovingSoundID");
	a_rData.GetSoundID(m_aSounds[SOUND_Stop].m_iGroup, m_aSounds[SOUND_Stop].m_iID, "StopSoundID");
	a_rData.GetFloat(m_fSpeed, "Speed");
	a_rData.GetFloat(m_fDistance, "Distance");
	a_rData.GetFloat(m_fAccelDown, "AccelDown");
	a_rData.GetFloat(m_fAccelUp, "AccelUp");
	a_rData.GetFloat(m_fDampeningSpeed, "DampeningSpeed");

	// BobOnEnd does double duty: it can set its own flag, and its value seeds the first chain.
	// With BobOnEnd true and "Linear" absent, Linear is set as well.
	TBOOL bChain = TFALSE;
	if (a_rData.GetBool(bChain, "BobOnEnd") && bChain) m_uiPlatformFlags |= PLATFORMFLAG_BobOnEnd;
	ReadChain(a_rData, FALSE_CHAIN, sizeof(FALSE_CHAIN) / sizeof(FALSE_CHAIN[0]), bChain, m_uiPlatformFlags);
	// The second chain starts from true, so with none of its keys present all five flags are set.
	bChain = TTRUE;
	ReadChain(a_rData, TRUE_CHAIN, sizeof(TRUE_CHAIN) / sizeof(TRUE_CHAIN[0]), bChain, m_uiPlatformFlags);

	a_rData.GetFloat(m_fAttackSlamHeight, "AttackSlamHeight");
	a_rData.GetInt(m_iPlatformHitPoints, "HitPoints");
	// The hit points may drop to -1 or below through damage, so being indestructible is decided
	// once here and kept as a flag rather than tested from the count later.
	if (m_iPlatformHitPoints == -1) m_uiPlatformFlags |= PLATFORMFLAG_Indestructible;
	a_rData.GetFloat(m_fDamageRadius, "DamageRadius");
	a_rData.GetInt(m_iDamage, "Damage");
	a_rData.GetInt16(m_iRecoil, "Recoil");

	// bChain still holds the last value of the chain above, so an absent "EnableConveyor" repeats
	// it: the platform becomes a conveyor when that value is true.
	a_rData.GetBool(bChain, "EnableConveyor");
	if (bChain) {
		m_uiPlatformFlags |= PLATFORMFLAG_Conveyor;
		CreateConveyor(a_rData);
		ReadChain(a_rData, CONVEYOR_CHAIN, sizeof(CONVEYOR_CHAIN) / sizeof(CONVEYOR_CHAIN[0]), bChain, m_uiPlatformFlags);
		// Comes after the conveyor chain, so the start and trigger flags are settled by the time
		// the belt is reset.
		ResetConveyor();
		SetDefaultMovingSound(CONVEYOR_SOUND_GROUP, CONVEYOR_SOUND_ID);
	}

	bValue = TFALSE;
	if (a_rData.GetBool(bValue, "PlayTouchAnimation") && bValue) m_iTouchSequence = TINT16(GetSequenceID("anim_touch"));
	bValue = TFALSE;
	if (a_rData.GetBool(bValue, "PlayIdleAnimation") && bValue) m_iIdleSequence = TINT16(GetSequenceID("anim_idle"));

	bValue = TFALSE;
	if (a_rData.GetBool(bValue, "Oscillation") && bValue) ReadOscillation(a_rData);
	bValue = TFALSE;
	if (a_rData.GetBool(bValue, "Bounce") && bValue) ReadBounce(a_rData);
	a_rData.GetFloat(m_fTriggerDelay, "DelayOnTrigger");

	// The path is attached after the speeds and movement flags have been read, because
	// AttachPlacedSet already starts the platform moving.
	if (a_rData.GetWaypointSetTargetCount() > 0)
		AttachPlacedSet(a_rData.GetWaypointSetTarget(0, 0), a_rData.GetWaypointSetTarget(0, 1));

	bValue = TFALSE;
	const TBOOL bCollideWithCamera = a_rData.GetBool(bValue, "CollideWithCamera") && bValue;
	ReadZJumpNode(a_rData);
	// Needs the conveyor flag and the idle sequence from above, as both decide how the body is
	// made and what it follows.
	CreatePlatformPhysics(a_rData, bCollideWithCamera);
	// Follows the physics set-up because the vent steam effect marks the body, which has to exist
	// by then.
	ReadWarningEffect(a_rData);
	InitFromParams();
}

void APropPlatform::ReadDespawnEffect()
{
	const AEnemyRecordView oRecord = AEnemyRecordView::ForType(GetEntityType(), PROP_PLATFORM_DATA_RecordSize);
	const TCHAR* szName = oRecord.GetText(DATA_DespawnEffectName);
	if (szName == TNULL || szName[0] == '\0') return;
	m_pDespawnEffect = APlatformNeighbours::Get().FindParticleEffect(szName);
	// Shared by all platforms, so a missing effect is logged once per run and further misses stay
	// quiet.
	static TBOOL s_bReported = TFALSE;
	if (m_pDespawnEffect != TNULL || s_bReported) return;
	s_bReported = TTRUE;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Couldn't find despawn particle effect %s for platform!", szName);
}

void APropPlatform::ReadOscillation(const AEntityLoader::EntityData& a_rData)
{
	TFLOAT fDistance = 0.0f;
	TFLOAT fSpeed = DEFAULT_OSCILLATION_SPEED;
	a_rData.GetFloat(fDistance, "OscillationDistance");
	a_rData.GetFloat(fSpeed, "OscillationSpeed");
	// An existing bob is reused, so reading the parameters again neither leaks it nor leaves two
	// of them.
	if (m_pOscillator == TNULL) m_pOscillator = new APlatformBob();
	m_pOscillator->StartContinuous(fSpeed, fDistance);
	m_uiPlatformFlags |= PLATFORMFLAG_Oscillation;
}

void APropPlatform::ReadBounce(const AEntityLoader::EntityData& a_rData)
{
	TFLOAT fStiffness = 0.0f;
	TFLOAT fDamping = 0.0f;
	a_rData.GetFloat(fStiffness, "SpringStiffness");
	a_rData.GetFloat(fDamping, "SpringDamping");
	if (m_pBounceSpring == TNULL) m_pBounceSpring = new APlatformSpring();
	APlatformSpring& rSpring = *m_pBounceSpring;
	rSpring.m_fStiffness = fStiffness;
	// "SpringDamping" is a ratio, not a raw damping force, and is applied once the spring has its
	// stiffness. Keep the two in this order.
	rSpring.SetDampingRatio(fDamping);
	a_rData.GetFloat(rSpring.m_fMinCompression, "MinCompression");
	a_rData.GetFloat(rSpring.m_fMaxCompression, "MaxCompression");
	a_rData.GetFloat(rSpring.m_fMaxSpringTravel, "MaxSpringTravel");
	a_rData.GetFloat(rSpring.m_fMinWeightTransfer, "MinWeightTransfer");
	a_rData.GetFloat(rSpring.m_fMaxWeightTransfer, "MaxWeightTransfer");
	m_uiPlatformFlags |= PLATFORMFLAG_Bounce;
}

void APropPlatform::AttachPlacedSet(TINT a_iSet, TINT a_iNode)
{
	// The pair comes from the level's data: a set that was skipped or a node outside it leaves
	// the platform without a path rather than reading outside the set.
	AWaypointData* pWaypoints = AWaypointData::GetSingleton();
	if (pWaypoints == TNULL || !pWaypoints->IsNode(a_iSet, a_iNode)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Platform %d: waypoint set %d node %d does not exist; the platform stays in place", GetID(),
		                  a_iSet, a_iNode);
		return;
	}
	m_pWaypointSet = pWaypoints->GetSet(a_iSet);
	// Kept apart from m_iCurPoint, which changes along the way, so that OnReset can return to the
	// placed node.
	m_iStartPoint = a_iNode;
	// The longest link is the length by which InitFromParams and OnReset scale the speed, so it
	// must be known before either runs.
	m_fLongestLinkLength = GetLongestLinkLength(m_pWaypointSet);
	if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->AddPlatform(m_oPlatformNode, m_pWaypointSet);
	// The set and the current point are assigned before StartMoving, an order that OnReset and
	// Restart keep as well.
	m_iCurPoint = m_iStartPoint;
	StartMoving();
}

void APropPlatform::ReadZJumpNode(const AEntityLoader::EntityData& a_rData)
{
	TINT32 iSet = -1;
	TINT32 iNode = -1;
	// Both keys must be present and not negative; half a pair leaves the platform without a node.
	if (!a_rData.GetInt(iSet, "ZJumpSetID") || !a_rData.GetInt(iNode, "ZJumpNodeID") || iSet < 0 || iNode < 0) return;
	AZJumpData* pZJump = AZJumpData::GetSingleton();
	m_pZJumpNode = pZJump != TNULL ? pZJump->GetNode(iSet, iNode) : TNULL;
	if (m_pZJumpNode == TNULL) return;
	TASSERT_SITE(m_pZJumpNode->m_eType == AZJumpData::NodeType_Entity, "GetZJumpNode()->m_eType == AZJumpData::NodeType_Entity",
	             "TASSERT");
	// Links the other way round, so the node names this platform as the entity to stand on.
	m_pZJumpNode->m_pStandOn = this;
}

void APropPlatform::CreatePlatformPhysics(const AEntityLoader::EntityData& a_rData, TBOOL a_bCollideWithCamera)
{
	// The exact class is compared, so a derived class gets no physics from here, and neither does
	// a platform without a model.
	if (GetClass() != &TGetClass(APropPlatform) || m_pModelComponent == TNULL) return;
	// A conveyor collides through its model's collision instance instead of a body from the type's
	// description. "CollideWithCamera" is applied in the other branch alone.
	if (IsPlatformFlagged(PLATFORMFLAG_Conveyor)) {
		CreateCollisionInstance(TFALSE);
		if (ACollisionInstance2* pInstance = GetCollisionInstance()) {
			Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
			for (TINT i = 0; i < pInstance->GetNumBodies() && pPhysics != TNULL; i++) {
				Varen::TPhysicsObjectContainer* pBody = pInstance->GetBodyInfo(i).m_pBody;
				if (pBody == TNULL) continue;
				// Drops one layer bit and keeps the others on each body: 0x1A becomes 0x12.
				pPhysics->SetCollisionLayer(pBody, Varen::TPhysicsManager::GetCollisionLayer(pBody) & ~TINT(LAYER_ConveyorCleared));
			}
		}
	} else {
		CreateBody(a_rData);
		if (a_bCollideWithCamera) AddToBodyLayer(LAYER_Camera);
	}
	// With an idle sequence id other than 0 (none, -1, included) the body follows bone 0 of the
	// model, so it moves with the model's animation.
	AEntityPhysicsData* pData = GetPhysicsData();
	if (m_iIdleSequence != 0 && pData != TNULL && pData->m_pPhysicsMover != TNULL) pData->m_pPhysicsMover->FollowBone(0);
}

void APropPlatform::CreateBody(const AEntityLoader::EntityData& a_rData)
{
	const AEntityFactory::EntityType* pType = GetEntityType();
	AEntityData* pData = AEntityData::GetSingleton();
	const Varen::TVRB* pVRB = pData != TNULL ? pData->GetVRB(AEntityData::FILE_EntityData) : TNULL;
	// The type's record is read here as a physics description, so the view is asked for that
	// structure's whole size.
	const AEnemyRecordView oRecord(pType != TNULL ? pType->m_pData : TNULL, pVRB, sizeof(AEntityPhysicsData::Description),
	                               pType != TNULL ? pType->m_strName.GetString() : TNULL);
	// Without the whole description (a short record has been reported) the platform has no body.
	if (!oRecord.HasRecord() || oRecord.IsShort()) return;
	const AEntityPhysicsData::Description* pDescription =
	    static_cast<const AEntityPhysicsData::Description*>(oRecord.GetRecord());
	const AEntityParam::Physics* pParam = TNULL;
	// Physics parameters placed in the level win over the box built from the bounds.
	if (a_rData.GetPhysicsData(pParam)) {
		CreatePhysicsFromData(pDescription, pVRB, *pParam, TFALSE);
	} else {
		// A box of the placed bounds resting on the entity's origin.
		AEntityPhysicsData::Shape oBox;
		oBox.m_eType = Varen::TShapeBaseClass::SHAPE_BOX;
		oBox.m_oMatrix = TMatrix44::IDENTITY;
		// Y grows downwards, so a negative offset lifts the box. With a y extent of 2 its centre
		// lies at -2 and it spans -4 to 0, its underside on the origin.
		oBox.m_oMatrix.SetTranslation(TVector4(0.0f, -m_vBoundingExtents.y, 0.0f, 1.0f));
		oBox.m_vParams = TVector4(m_vBoundingExtents.x, m_vBoundingExtents.y, m_vBoundingExtents.z, 0.0f);
		CreatePhysicsData(*pDescription, &oBox, 1, TFALSE);
	}
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

// Adds layer bits without touching those already there, and does nothing while the platform has no
// body.
void APropPlatform::AddToBodyLayer(TUINT32 a_uiLayer)
{
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	Varen::TPhysicsObjectContainer* pBody = GetPhysicsData() != TNULL ? GetPhysicsData()->m_pBody : TNULL;
	if (pPhysics == TNULL || pBody == TNULL) return;
	pPhysics->SetCollisionLayer(pBody, Varen::TPhysicsManager::GetCollisionLayer(pBody) | TINT(a_uiLayer));
}

void APropPlatform::ReadWarningEffect(const AEntityLoader::EntityData& a_rData)
{
	const TCHAR* szName = TNULL;
	if (!a_rData.GetString(szName, "Effect Name") || szName == TNULL || szName[0] == '\0') return;
	if (m_pWarningEffect == TNULL) m_pWarningEffect = new WarningEffect();
	// A missing "Warning Time" starts the effect as the wait ends.
	m_pWarningEffect->m_fWarningTime = 0.0f;
	a_rData.GetFloat(m_pWarningEffect->m_fWarningTime, "Warning Time");
	m_pWarningEffect->m_pEffect = APlatformNeighbours::Get().FindParticleEffect(szName);
	// The name is compared without regard to case. Vent steam brings its own sound and marks the
	// body; another effect gets the pair -1, -1, which StartWarning takes as no sound.
	if (Varen::T2String8::CompareNoCase(szName, VENTSTEAM_EFFECT) == 0) {
		m_pWarningEffect->m_iSoundGroup = VENTSTEAM_SOUND_GROUP;
		m_pWarningEffect->m_iSoundID = VENTSTEAM_SOUND_ID;
		if (GetPhysicsData() != TNULL && GetPhysicsData()->m_pBody != TNULL)
			GetPhysicsData()->m_pBody->m_uiProperties = VENTSTEAM_PROPERTY;
	} else {
		m_pWarningEffect->m_iSoundGroup = -1;
		m_pWarningEffect->m_iSoundID = -1;
	}
}

void APropPlatform::InitFromParams()
{
	// A "Distance" above 0 is what turns the drop on; there is no separate key for it.
	if (m_fDistance > 0.0f) {
		if (m_pDropBob == TNULL) m_pDropBob = new APlatformBob();
		m_uiPlatformFlags |= PLATFORMFLAG_DropBob;
		if (IsPlatformFlagged(PLATFORMFLAG_BobOnEnd)) m_pDropBob->SetFlag(APlatformBob::FLAG_BobOnEnd, TTRUE);
	}
	// The speed as authored is saved before it is scaled. With a speed of 3 and a longest link of
	// 6, m_fConfiguredSpeed stays 3 while m_fSpeed becomes 0.5.
	m_fConfiguredSpeed = m_fSpeed;
	if (m_pWaypointSet != TNULL) m_fSpeed = DivideByLength(m_fSpeed, m_fLongestLinkLength);
	m_iSavedHitPoints = m_iPlatformHitPoints;
	if (IsPlatformFlagged(PLATFORMFLAG_Conveyor)) InitConveyor();
}

void APropPlatform::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	// Position and rotation are stored apart, and before the platform is put on its path below, so
	// OnReset can rebuild the pose it was placed with.
	m_vStartPosition = GetPosition();
	m_oStartOrientation = GetTransform();
	m_oStartOrientation.SetTranslation(TVector4(0, 0, 0, 1));
	BuildTargetOffsets();
	if (m_pWaypointSet != TNULL) {
		// The end of the tangent serves as the point to look at, which turns the platform along
		// the start of its link.
		FaceAlong(m_vP0, m_vP0 + m_vT0);
		SetPosition(m_vP0);
	}
	// Body and model are brought to the new pose at once, rather than being left at the old one
	// until something else moves them.
	UpdatePhysicsTransform();
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
}

void APropPlatform::SetPlatformFlag(TUINT32 a_uiFlag, TBOOL a_bSet)
{
	m_uiPlatformFlags = a_bSet ? (m_uiPlatformFlags | a_uiFlag) : (m_uiPlatformFlags & ~a_uiFlag);
}

// Without a path or a node of that index the platform's own position is returned, so a caller can
// use the result without a check.
TVector4 APropPlatform::GetNodePosition(TINT a_iNode) const
{
	const AWaypointNode* pNode = m_pWaypointSet != TNULL ? m_pWaypointSet->GetNode(a_iNode) : TNULL;
	return pNode != TNULL ? pNode->m_vPosition : GetPosition();
}

// --- Per-frame update ---

TBOOL APropPlatform::IsHighDetail() const
{
	return IsFlagged(FLAG_HighLOD) || IsPlatformFlagged(PLATFORMFLAG_ForceAlwaysHighLOD);
}

// The velocity is cleared first and rebuilt during the update, so a frame that sets none reports a
// surface at rest. A stopped platform returns early but still runs its conveyor, since the belt
// does not depend on the platform moving.
void APropPlatform::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_vVelocity = TVector4(0, 0, 0, 1);
	AProp::OnUpdate(a_fDeltaTime);
	if (m_fBounceTimer > 0.0f) {
		m_fBounceTimer -= a_fDeltaTime;
		// When the landing window closes on a bouncing platform, the spring's rest height goes
		// back to 0 and the oscillation to full strength, undoing what Bounce and OnLanded set.
		if (m_fBounceTimer <= 0.0f && IsPlatformFlagged(PLATFORMFLAG_Bounce)) {
			if (m_pBounceSpring != TNULL) m_pBounceSpring->m_fRest = 0.0f;
			if (m_pOscillator != TNULL) m_pOscillator->m_fGain = 1.0f;
		}
	}
	if (IsHighDetail()) UpdateIdleAnimation();
	if (m_uiStopped != 0) {
		UpdateStopped(a_fDeltaTime);
		UpdateConveyor(a_fDeltaTime);
		return;
	}
	// A platform without a path has no travel to take its sounds from, so the speed of its drop
	// chooses between the moving and the idle loop.
	if (m_pWaypointSet == TNULL && m_pDropBob != TNULL) {
		if (std::fabs(m_pDropBob->m_fVelocity) > BOB_MOVING_SPEED) SoundsToMoving();
		else SoundsToIdle();
	}
	UpdateMotion(a_fDeltaTime);
	UpdateConveyor(a_fDeltaTime);
}

void APropPlatform::UpdateIdleAnimation()
{
	if (m_iIdleSequence < 0) return;
	// The prop's current animation is the one last started while it runs inside its duration: a
	// finished touch gives way to the idle, and so does an idle that ran out.
	if (GetCurrentAnimation() != TNULL) return;
	Varen::TAnimation* pIdle = PlayAnimation(m_iIdleSequence, 0.0f, DEFAULT_BLEND_OUT, 1.0f, 1.0f);
	if (pIdle == TNULL) return;
	const Varen::TSkeletonSequence* pSequence = pIdle->GetSkeletonSequence();
	// Starts the idle at a random point, so that copies of a platform do not move in step: 0.25 of
	// a 4 second sequence starts it at 1 second.
	if (pSequence != TNULL) pIdle->SetTime(APlatformNeighbours::Get().GetRandomFloat() * pSequence->GetDuration());
}

void APropPlatform::UpdateStopped(TFLOAT a_fDeltaTime)
{
	// The wait at a node stands still while the platform is halted or its trigger delay runs; that
	// delay has its own timer below.
	if (!IsPlatformFlagged(PLATFORMFLAG_Halted | PLATFORMFLAG_TriggerDelay)) {
		const TFLOAT fBefore = m_fWaitTimer;
		m_fWaitTimer -= a_fDeltaTime;
		// Fires in the one frame in which the timer crosses the warning time. With a warning time
		// of 1.0, a step from 1.05 to 0.95 starts it and the next frame does not, as 0.95 is no
		// longer above 1.0. A wait that begins at or below the warning time gives no warning.
		if (m_pWarningEffect != TNULL && m_pWarningEffect->m_pEffect != TNULL && fBefore > m_pWarningEffect->m_fWarningTime &&
		    m_fWaitTimer <= m_pWarningEffect->m_fWarningTime)
			StartWarning();
		if (m_fWaitTimer <= 0.0f) {
			if (m_pWaypointSet != TNULL) SoundsToMoving();
			// OnUpdate returns after this method, so UpdateMotion takes over on the next update.
			m_uiStopped = 0;
		}
	}
	if (IsPlatformFlagged(PLATFORMFLAG_TriggerDelay)) {
		m_fTriggerDelayTimer -= a_fDeltaTime;
		if (m_fTriggerDelayTimer <= 0.0f) {
			m_fTriggerDelayTimer = 0.0f;
			if (m_pWaypointSet != TNULL) SoundsToMoving();
			m_uiPlatformFlags &= ~PLATFORMFLAG_TriggerDelay;
			m_uiStopped = 0;
		}
	}
	// Drop, oscillation and spring go on while the platform waits, so the old offsets are taken
	// off and the new ones put on even though the base stays put.
	if (m_pDropBob != TNULL || m_pOscillator != TNULL || m_pBounceSpring != TNULL) {
		TVector4 vPosition = GetBasePosition();
		AddVerticalOffsets(vPosition, a_fDeltaTime);
		SetPosition(vPosition);
	}
}

void APropPlatform::StartWarning()
{
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	if (m_pWarningEffect->m_iSoundGroup != -1 && m_pWarningEffect->m_iSoundID != -1)
		rN.PlayEvent3D(m_pWarningEffect->m_iSoundGroup, m_pWarningEffect->m_iSoundID, GetPosition());
	rN.CreateEffectInstance(m_pWarningEffect->m_pEffect, GetTransform());
}

// Removes the offsets that are part of the current position: a y of 10 with a drop offset of 2
// gives a base of 8. It must run before AddVerticalOffsets, which changes the stored offsets;
// taken afterwards, the base would drift.
TVector4 APropPlatform::GetBasePosition() const
{
	TVector4 vBase = GetPosition();
	if (m_pDropBob != TNULL) vBase.y -= m_pDropBob->m_fOffset;
	if (m_pOscillator != TNULL) vBase.y -= m_pOscillator->m_fOffset;
	if (m_pBounceSpring != TNULL) vBase.y -= m_pBounceSpring->m_fPosition;
	return vBase;
}

// Advances each helper by the time step as well as adding its offset, so it may run once a frame
// and no more.
void APropPlatform::AddVerticalOffsets(TVector4& a_rvPosition, TFLOAT a_fDeltaTime)
{
	if (m_pDropBob != TNULL) a_rvPosition.y += m_pDropBob->Update(a_fDeltaTime);
	if (m_pOscillator != TNULL) a_rvPosition.y += m_pOscillator->Update(a_fDeltaTime);
	if (m_pBounceSpring != TNULL && IsPlatformFlagged(PLATFORMFLAG_Bounce)) {
		APlatformSpring& rSpring = *m_pBounceSpring;
		rSpring.Update(a_fDeltaTime);
		// Limits the spring to its travel on both sides and stops it there: with a travel of 1, a
		// position of -1.5 becomes -1 with no speed left. The limit is stored before the offset is
		// added, so GetBasePosition later takes off the same amount.
		if (std::fabs(rSpring.m_fPosition) > rSpring.m_fMaxSpringTravel) {
			rSpring.m_fPosition = rSpring.m_fPosition > 0.0f ? rSpring.m_fMaxSpringTravel : -rSpring.m_fMaxSpringTravel;
			rSpring.m_fVelocity = 0.0f;
		}
		a_rvPosition.y += rSpring.m_fPosition;
	}
}

// --- Messages ---

void APropPlatform::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// A despawned platform ignores every message, a reset included.
	if (IsFlagged(FLAG_Despawned)) return;
	const TINT iMessage = a_pPacket->GetMessage();
	switch (iMessage) {
	case MESSAGE_ATTACK: OnAttacked(static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer())); break;
	case AEntityIOPacket::MESSAGE_TOUCHED: OnTouched(a_pCaller, static_cast<const AEntityContact*>(a_pPacket->GetParamPointer())); break;
	case AEntityIOPacket::MESSAGE_TRIGGER:
	case MESSAGE_CHALLENGE_ENDED:
	case MESSAGE_TOGGLE:
		if (m_uiStopped != 0 && IsPlatformFlagged(PLATFORMFLAG_Halted)) {
			// A second trigger during the delay is dropped here, so it neither restarts the
			// countdown nor reaches the base class.
			if (IsPlatformFlagged(PLATFORMFLAG_TriggerDelay)) return;
			Wake();
		} else if (IsPlatformFlagged(PLATFORMFLAG_Conveyor)) {
			OnConveyorTriggered();
		}
		break;
	// Returns without passing the message on, because OnReset calls the base class's reset itself.
	case MESSAGE_RESET_PLATFORM: OnReset(TNULL); return;
	case MESSAGE_RESTART: Restart(); break;
	default: break;
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}

// With a delay, m_uiStopped stays set and UpdateStopped releases the platform when the timer runs
// out; without one it moves off at once.
void APropPlatform::Wake()
{
	AEntityActLog::Line("platform %d wakes", GetID());
	m_uiPlatformFlags &= ~PLATFORMFLAG_Halted;
	if (m_fTriggerDelay <= 0.0f) {
		SoundsToMoving();
		m_uiStopped = 0;
		ResumeMoving();
		return;
	}
	PlayOneShot(SOUND_OnActive);
	m_fTriggerDelayTimer = m_fTriggerDelay;
	m_uiPlatformFlags |= PLATFORMFLAG_TriggerDelay;
}

// Sends a stopped platform to the first node marked for a restart and does nothing to its path
// when no node is marked. The trigger delay is dropped as well, so a later Wake starts without
// waiting.
void APropPlatform::Restart()
{
	if (m_uiStopped == 0) return;
	m_fTriggerDelay = 0.0f;
	if (m_pWaypointSet == TNULL) return;
	for (TINT i = 0; i < m_pWaypointSet->GetNodeCount(); i++) {
		if (!(m_pWaypointSet->GetNode(i)->m_uiFlags & NODEFLAG_Restart)) continue;
		m_iCurPoint = i;
		StartMoving();
		return;
	}
}

void APropPlatform::OnAttacked(const AAttackMessage* a_pAttack)
{
	if (a_pAttack == TNULL || IsPlatformFlagged(PLATFORMFLAG_Indestructible)) return;
	m_iPlatformHitPoints -= a_pAttack->m_iValue;
	// With 3 hit points an attack of 2 leaves 1 and the platform stands; another of 2 leaves -1
	// and destroys it.
	if (m_iPlatformHitPoints >= 1) return;
	if (m_fDamageRadius > 0.0f) DamageInRadius();
	// The platform is hidden and taken out of collision but not despawned, so a reset message
	// still gets past the check in OnMessage and can bring it back.
	SetVisible(TFALSE);
	SetHashed(TFALSE);
	RemoveFromSimulation();
}

void APropPlatform::OnTouched(ABaseEntity* a_pCaller, const AEntityContact* a_pContact)
{
	if (a_pCaller == TNULL || !a_pCaller->IsFlagged(FLAG_Player)) return;
	// With y pointing down, the normal of a contact on the top has a negative y, hence the minus.
	// Damage on touch, in contrast, applies from any side.
	if (a_pContact != TNULL && -a_pContact->m_vNormal.y > ON_TOP_NORMAL_Y) OnLanded(a_pCaller, *a_pContact);
	if (IsPlatformFlagged(PLATFORMFLAG_DamageOnTouch)) DamageEntity(a_pCaller);
}

// The bounce timer is read by the touch animation and the bounce first and renewed near the end.
// Set any earlier, it would block both. Since each contact on top renews it, a player who stays on
// the platform does not bounce it again until the contact has ceased for BOUNCE_WINDOW.
void APropPlatform::OnLanded(ABaseEntity* a_pHero, const AEntityContact& a_rContact)
{
	if (m_iTouchSequence >= 0 && GetCurrentAnimation() == TNULL && m_fBounceTimer <= 0.0f)
		PlayAnimation(m_iTouchSequence, 0.0f, DEFAULT_BLEND_OUT, 1.0f, 1.0f);
	if (IsPlatformFlagged(PLATFORMFLAG_Bounce) && m_pBounceSpring != TNULL && m_fBounceTimer <= 0.0f &&
	    a_rContact.m_vImpactVelocity.y > MIN_BOUNCE_SPEED)
		Bounce(a_pHero, a_rContact.m_vImpactVelocity.y);
	if (IsPlatformFlagged(PLATFORMFLAG_UnbalancePlayers)) {
		AEntityIOPacket oUnbalance(MESSAGE_UNBALANCE, 0);
		a_pHero->OnMessage(this, &oUnbalance);
	}
	if (m_pDropBob != TNULL) m_pDropBob->Start(m_fAccelDown, m_fAccelUp, m_fDistance, m_fDampeningSpeed);
	m_fBounceTimer = BOUNCE_WINDOW;
	if (m_pOscillator != TNULL) m_pOscillator->m_fGain = LANDED_GAIN;
}

void APropPlatform::Bounce(ABaseEntity* a_pHero, TFLOAT a_fImpactSpeed)
{
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	APlatformSpring& rSpring = *m_pBounceSpring;
	const TFLOAT fSpeed = a_fImpactSpeed < MAX_BOUNCE_SPEED ? a_fImpactSpeed : MAX_BOUNCE_SPEED;
	// Turns the size index into a fraction that blends between the spring's limits: index 0 gives
	// 0.1, index 4 gives 0.5 and index 9 gives 1.0.
	const TFLOAT fSize = TFLOAT(rN.GetHeroSizeIndex(a_pHero) + 1) / 10.0f;
	const TFLOAT fCompression = rSpring.m_fMinCompression + (rSpring.m_fMaxCompression - rSpring.m_fMinCompression) * fSize;
	// The fraction picks a share of the capped landing speed. With limits of 0.2 and 1.0, a
	// fraction of 0.5 gives 0.6, and a landing speed of 5 then passes on 3.
	const TFLOAT fTransfer =
	    (rSpring.m_fMinWeightTransfer + (rSpring.m_fMaxWeightTransfer - rSpring.m_fMinWeightTransfer) * fSize) * fSpeed;
	rSpring.m_fVelocity += fTransfer;
	// Hero, spring and body get the same vertical speed, so the hero goes down with the platform
	// instead of parting from it. The body keeps its sideways velocity.
	rN.SetHeroVerticalVelocity(a_pHero, fTransfer);
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	Varen::TPhysicsObjectContainer* pBody = GetPhysicsData() != TNULL ? GetPhysicsData()->m_pBody : TNULL;
	if (pPhysics != TNULL && pBody != TNULL) {
		TVector4 vVelocity;
		pPhysics->GetLinearVelocity(pBody, vVelocity);
		vVelocity.y = fTransfer;
		Varen::TPhysicsManager::SetLinearVelocity(pBody, vVelocity);
	}
	// Holds the platform lowered by the compression until the bounce timer in OnUpdate puts the
	// rest height back to 0.
	rSpring.m_fRest = fCompression;
	PlayOneShot(SOUND_OnActive);
}

// --- Sounds ---

void APropPlatform::SetDefaultMovingSound(TINT16 a_iGroup, TINT16 a_iID)
{
	if (m_aSounds[SOUND_Moving].m_iGroup == -1 && m_aSounds[SOUND_Moving].m_iID == -1) SetMovingSound(a_iGroup, a_iID);
}

// The flag records that a loop is attached to this entity, which keeps a second call from adding
// it again. An event that ends by itself sets no flag, so each call plays it anew and StopLoop has
// nothing to remove.
void APropPlatform::StartLoop(SOUND a_eSound, TUINT32 a_uiPlayingFlag)
{
	const SoundPair& rSound = m_aSounds[a_eSound];
	if (!rSound.IsSet() || IsPlatformFlagged(a_uiPlayingFlag)) return;
	APlatformNeighbours& rN = APlatformNeighbours::Get();
	// An event with an end is played once where the platform is, and is not kept.
	if (!rN.IsEventLooping(rSound.m_iGroup, rSound.m_iID)) {
		rN.PlayEvent3D(rSound.m_iGroup, rSound.m_iID, GetPosition());
		return;
	}
	rN.AddCarSound(this, rSound.m_iGroup, rSound.m_iID);
	m_uiPlatformFlags |= a_uiPlayingFlag;
}

// Removes the sound now stored in the slot, so the pair must not change while its flag is set, or
// the old loop would keep playing.
void APropPlatform::StopLoop(SOUND a_eSound, TUINT32 a_uiPlayingFlag)
{
	if (!IsPlatformFlagged(a_uiPlayingFlag)) return;
	APlatformNeighbours::Get().RemoveSound(this, m_aSounds[a_eSound].m_iGroup, m_aSounds[a_eSound].m_iID);
	m_uiPlatformFlags &= ~a_uiPlayingFlag;
}

// The moving and idle loops exclude each other: starting either one first stops the other.
void APropPlatform::StartMovingSound()
{
	StopIdleSound();
	StartLoop(SOUND_Moving, PLATFORMFLAG_MovingLoop);
}

void APropPlatform::StopMovingSound() { StopLoop(SOUND_Moving, PLATFORMFLAG_MovingLoop); }

void APropPlatform::StartIdleSound()
{
	StopMovingSound();
	StartLoop(SOUND_Idle, PLATFORMFLAG_IdleLoop);
}

void APropPlatform::StopIdleSound() { StopLoop(SOUND_Idle, PLATFORMFLAG_IdleLoop); }

// A platform at low detail makes no single sounds.
void APropPlatform::PlayOneShot(SOUND a_eSound)
{
	const SoundPair& rSound = m_aSounds[a_eSound];
	if (!rSound.IsSet() || IsFlagged(FLAG_LowLOD)) return;
	APlatformNeighbours::Get().PlayEvent3D(rSound.m_iGroup, rSound.m_iID, GetPosition());
}

void APropPlatform::SoundsToMoving()
{
	if (m_iSoundState == SOUNDSTATE_Moving) return;
	StopIdleSound();
	StartMovingSound();
	// The start sound belongs to the change from idle to moving. Coming from silence, as after a
	// return from low detail, the loop begins without it. The state is therefore updated last,
	// once the old value has been used.
	if (m_iSoundState == SOUNDSTATE_Idle) PlayOneShot(SOUND_Start);
	m_iSoundState = SOUNDSTATE_Moving;
}

void APropPlatform::SoundsToIdle()
{
	if (m_iSoundState == SOUNDSTATE_Idle) return;
	StopMovingSound();
	StartIdleSound();
	if (m_iSoundState == SOUNDSTATE_Moving) PlayOneShot(SOUND_Stop);
	m_iSoundState = SOUNDSTATE_Idle;
}

void APropPlatform::SoundsToSilent()
{
	if (m_iSoundState == SOUNDSTATE_Silent) return;
	StopIdleSound();
	StopMovingSound();
	m_iSoundState = SOUNDSTATE_Silent;
}

void APropPlatform::StopMoving()
{
	m_uiStopped = 1;
	SoundsToIdle();
}

// --- Level of detail, surface, lifecycle ---

void APropPlatform::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AProp::OnLODChanged(a_uiNewLOD);
	const TBOOL bLow = (a_uiNewLOD & FLAG_LowLOD) != 0;
	// A conveyor's loop depends on whether the belt runs, not on the platform's travel, so it is
	// handled here through the flag alone and m_iSoundState is not touched.
	if (IsPlatformFlagged(PLATFORMFLAG_Conveyor)) {
		const TBOOL bRunning = m_pConveyor != TNULL && m_pConveyor->m_fCurrentConveyorSpeed != 0.0f;
		if (bLow || !bRunning) {
			if (IsPlatformFlagged(PLATFORMFLAG_MovingLoop))
				APlatformNeighbours::Get().RemoveSound(this, m_aSounds[SOUND_Moving].m_iGroup, m_aSounds[SOUND_Moving].m_iID);
			m_uiPlatformFlags &= ~PLATFORMFLAG_MovingLoop;
		} else if (!IsPlatformFlagged(PLATFORMFLAG_MovingLoop) && m_aSounds[SOUND_Moving].IsSet()) {
			APlatformNeighbours::Get().AddEntitySound(this, m_aSounds[SOUND_Moving].m_iGroup, m_aSounds[SOUND_Moving].m_iID);
			m_uiPlatformFlags |= PLATFORMFLAG_MovingLoop;
		}
		return;
	}
	if (bLow) SoundsToSilent();
	else if (m_uiStopped == 0) {
		if (m_pWaypointSet != TNULL) SoundsToMoving();
		else SoundsToIdle();
	} else if (!(m_fTriggerDelayTimer > 0.0f)) {
		SoundsToIdle();
	}
}

TVector4 APropPlatform::GetSurfaceVelocity(const TVector4&, ABaseEntity*)
{
	// The belt carries what stands on it while its body does not travel, so its speed comes from
	// m_vVelocity. Other platforms report the speed of their body, or zero when that is not being
	// simulated.
	if (IsPlatformFlagged(PLATFORMFLAG_Conveyor)) return m_vVelocity;
	Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
	Varen::TPhysicsObjectContainer* pBody = GetPhysicsData() != TNULL ? GetPhysicsData()->m_pBody : TNULL;
	TVector4 vVelocity(0, 0, 0, 1);
	if (pPhysics != TNULL && Varen::TPhysicsObjectContainer::IsInSimulation(pBody)) pPhysics->GetLinearVelocity(pBody, vVelocity);
	return vVelocity;
}

// Puts back the placed pose, the hit points and the timers, and undoes the hiding done by
// OnAttacked.
void APropPlatform::OnReset(ABaseEntity* a_pCaller)
{
	SetHashed(!(m_uiExtraFlags & EXTRAFLAG_NotHashed));
	m_uiStopped = 0;
	m_uiPlatformFlags &= ~(PLATFORMFLAG_Backward | PLATFORMFLAG_TriggerDelay | PLATFORMFLAG_TurnAround);
	// Goes back to the authored speed before it is scaled again below. Scaling the old result
	// would shrink it at every reset: 3 over 6 gives 0.5, and 0.5 over 6 only about 0.08.
	m_fSpeed = m_fConfiguredSpeed;
	m_iCurPoint = -1;
	m_fLinkParam = m_fWaitTimer = m_fBounceTimer = m_fTriggerDelayTimer = 0.0f;
	m_iPlatformHitPoints = m_iSavedHitPoints;
	m_vVelocity = TVector4(0, 0, 0, 1);
	if (GetCurrentAnimation() != TNULL) StopAllAnimations(-1.0f);
	// The stored rotation has no translation, so the placed position is put in to complete the
	// pose.
	TMatrix44 oStart = m_oStartOrientation;
	oStart.SetTranslation(m_vStartPosition);
	SetTransform(oStart);
	if (m_pWaypointSet != TNULL) {
		m_iCurPoint = m_iStartPoint;
		m_fSpeed = DivideByLength(m_fSpeed, m_fLongestLinkLength);
		StartMoving();
	}
	if (m_pDropBob != TNULL) m_pDropBob->Rest();
	if (m_pOscillator != TNULL) m_pOscillator->Rest();
	if (m_pConveyor != TNULL) ResetConveyor();
	if (m_pBounceSpring != TNULL) m_pBounceSpring->m_fPosition = m_pBounceSpring->m_fRest = m_pBounceSpring->m_fVelocity = 0.0f;
	SetVisible(TTRUE);
	AProp::OnReset(a_pCaller);
}

void APropPlatform::OnReturnedToPool()
{
	// Leaves the platform group before the path pointer is dropped, so a pooled platform is no
	// longer listed under a set it has left. The set itself belongs to the waypoint data.
	if (APlatformManager* pManager = APlatformManager::GetSingleton()) pManager->RemovePlatform(m_oPlatformNode);
	m_pWaypointSet = TNULL;
}

void APropPlatform::OnDestroy()
{
	// The loops are attached to this entity, so they are ended before the base class tears it
	// down.
	SoundsToSilent();
	AProp::OnDestroy();
}

void APropPlatform::Despawn(TBOOL a_bPlayEffect)
{
	// Stops both loops by their flags rather than through SoundsToSilent, which returns early in
	// the silent state and would pass over a conveyor loop begun in OnLODChanged.
	StopMovingSound();
	StopIdleSound();
	AProp::Despawn(a_bPlayEffect);
}
