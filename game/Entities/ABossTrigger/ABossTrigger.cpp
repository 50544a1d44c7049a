/*
 * Carries one boss round through its targets: each operation walks the entity target list, picks
 * targets by exact class, and sends them messages or flips flags on their building instances.
 * Raise or Reset starts a move; OnUpdate then polls until the platforms halt, watches for the
 * required colour, and completion sends the platforms off again before the boss is told. The
 * position is held in m_uiBTState, while BTFLAG_MovingUp decides how the end of a move is read.
 * Targets are looked up anew at each call except the boss, whose pointer OnLevelLoaded must fill
 * first.
 */
#include "game/Entities/ABossTrigger/ABossTrigger.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Terrain2/TerrainTypes.h"

TDEFINE_CLASS(ABossTrigger, ABaseEntity);

ABossTrigger::ABossTrigger()
    : m_uiBTState(BTState_Down), m_uiTriggerFlags(0), m_uiRequiredColour(DEFAULT_REQUIRED_COLOUR), m_uiBossStage(0),
      m_pBoss(TNULL)
{
	// An idle trigger is outside the hash and does not tick; Raise or Reset turns ticking on when
	// the boss needs it.
	SetHashed(TFALSE);
	SetTicking(TFALSE);
	m_Flags |= FLAG_DontTick;
}

void ABossTrigger::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	ATriggerUtil::ReadParams(a_rData);
	a_rData.GetUInt8(m_uiBossStage, "BossStage");
	a_rData.GetUInt8(m_uiRequiredColour, "Required Colour");
}

void ABossTrigger::OnLevelLoaded()
{
	ATriggerUtil::OnLevelLoaded();
	// The null is also the loop's condition to go on: a pointer kept from an earlier load would
	// end the search before it began.
	m_pBoss = TNULL;
	for (TINT i = 0; i < GetNumEntityTargets() && m_pBoss == TNULL; i++)
		m_pBoss = static_cast<ABoss*>(GetTargetOfClass(i, TGetClass(ABoss)));
	// A missing boss is reported but not fatal, because Complete tests the pointer before it
	// calls.
	if (m_pBoss == TNULL)
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Boss trigger %d: no boss among its targets; its completion tells no one", GetID());
	LockInstances();
}

void ABossTrigger::OnReset(ABaseEntity* a_pCaller)
{
	// The glint slots go back to the shared pool before the flags are zeroed. Clearing
	// BTFLAG_GlintsActive alone would leave the slots attached to their buildings.
	ReleaseGlints();
	LockInstances();
	ABaseEntity::OnReset(a_pCaller);
	m_uiTriggerFlags = 0;
	StopTicking();
	SetBTState(BTState_Down);
}

void ABossTrigger::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
	switch (m_uiBTState) {
	case BTState_Up:
		// Glints are updated before the paint test, so that a completion in UpdateUp, which
		// releases them, has the last word in this frame.
		UpdateGlints(a_fDeltaTime);
		UpdateUp();
		break;
	case BTState_Moving: UpdateMoving(); break;
	default: break;
	}
}

// --- Operations of the boss ---

void ABossTrigger::Raise()
{
	// Ticking has to be on, since the end of the move is noticed only by polling in OnUpdate.
	// BTFLAG_MovingUp then makes UpdateMoving finish in BTState_Up instead of BTState_Down.
	StartTicking();
	m_uiTriggerFlags |= BTFLAG_MovingUp;
	SetBTState(BTState_Moving);
	SendToPlatforms();
	GlintsOn();
	UnlockInstances();
	ForEachBuilding([](ABuildingInstance& a_rBuilding) { a_rBuilding.SetPaintCollision(TFALSE); });
}

void ABossTrigger::Reset()
{
	TASSERT_SITE(BTState_Down == GetBTState(), "BTState_Down == GetBTState()", "TASSERT");
	StartTicking();
	SetBTState(BTState_Moving);
	// Clears Completed and sets MovingUp in one write, leaving the glint bit alone: 0x01 becomes
	// 0x02. Completed must go, because UpdateMoving asserts against it on arrival and UpdateUp
	// would return early instead of completing a second time.
	m_uiTriggerFlags = TUINT8((m_uiTriggerFlags & ~(BTFLAG_Completed | BTFLAG_MovingUp)) | BTFLAG_MovingUp);
	const TUINT32 uiUnpainted = APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_WHITE);
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		APropPlatform* pPlatform = GetPlatform(i);
		if (pPlatform == TNULL) continue;
		AEntityIOPacket oPacket(MESSAGE_Trigger, 0);
		pPlatform->OnMessage(this, &oPacket);
		ForEachBuildingOf(*pPlatform, [uiUnpainted](ABuildingInstance& a_rBuilding) {
			// The colour index and the displayed ARGB are separate values, so both are wiped
			// together; changing one alone would let the look and the recorded colour disagree.
			a_rBuilding.m_uiCurrentColour = APlomColourComponent::COLOUR_WHITE;
			a_rBuilding.SetAmbientColour(uiUnpainted);
		});
	}
	GlintsOn();
	UnlockInstances();
}

void ABossTrigger::TriggerSpawners()
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pSpawner = GetTargetOfClass(i, TGetClass(AStreetSpawner));
		if (pSpawner == TNULL) continue;
		// The packet is built inside the loop, so nothing a receiver writes into it can reach the
		// next receiver.
		AEntityIOPacket oPacket(MESSAGE_Trigger, 0);
		pSpawner->OnMessage(this, &oPacket);
	}
}

void ABossTrigger::SetHazards(TBOOL a_bOn)
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pContainer = GetTargetOfClass(i, TGetClass(AContainerHazard));
		if (pContainer == TNULL) continue;
		AEntityIOPacket oPacket(a_bOn ? MESSAGE_HazardsOn : MESSAGE_HazardsOff, 0);
		pContainer->OnMessage(this, &oPacket);
	}
}

void ABossTrigger::StopSpawners(TBOOL a_bDespawn)
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		if (AStreetSpawner* pSpawner = static_cast<AStreetSpawner*>(GetTargetOfClass(i, TGetClass(AStreetSpawner)))) {
			pSpawner->StopSpawning();
			if (a_bDespawn) pSpawner->DespawnAll();
			continue;
		}
		// Without a_bDespawn the trigger volumes are left alone. A target has one exact class, so
		// a spawner has already moved on to the next index.
		if (!a_bDespawn) continue;
		APropTrigger* pTrigger = static_cast<APropTrigger*>(GetTargetOfClass(i, TGetClass(APropTrigger)));
		if (pTrigger == TNULL) continue;
		// Firing a trigger volume makes it send whatever message the level gave it, so the assert
		// checks that this message is the despawn one.
		TASSERT_SITE(AEntityIOPacket::MESSAGE_DESPAWN == static_cast<ATriggerUtil*>(pTrigger)->GetMessageToSend(),
		             "AEntityIOPacket::MESSAGE_DESPAWN == TSTATICCAST( ATriggerUtil, TSTATICCAST( APropTrigger, pTarget ) )->GetMessageToSend()",
		             "TASSERT");
		AEntityIOPacket oPacket(MESSAGE_Trigger, 0);
		pTrigger->OnMessage(this, &oPacket);
	}
}

// --- Targets and their building instances ---

ABaseEntity* ABossTrigger::GetTargetOfClass(TINT a_iIndex, const Varen::TClass& a_rClass) const
{
	ABaseEntity* pTarget = GetEntityTarget(a_iIndex);
	// Null stands for both an empty target and a class mismatch, so callers need one test. The
	// exact match is also what allows their static_cast without a further check.
	return pTarget != TNULL && pTarget->IsExactly(&a_rClass) ? pTarget : TNULL;
}

APropPlatform* ABossTrigger::GetPlatform(TINT a_iIndex) const
{
	return static_cast<APropPlatform*>(GetTargetOfClass(a_iIndex, TGetClass(APropPlatform)));
}

// Both visitor templates are defined in this source file rather than in the header, which works as
// long as their callers live here too.
template <typename t_Function>
void ABossTrigger::ForEachBuildingOf(APropPlatform& a_rPlatform, t_Function a_fnVisit)
{
	for (TINT i = 0; i < a_rPlatform.GetNumInstances(); i++) {
		const TerrainTypes::Instance* pInstance = a_rPlatform.GetInstance(i);
		// The mask strips the other flag bits before the kind is compared, so a building link
		// counts whatever else is set on it.
		if (pInstance == TNULL || (pInstance->m_uiFlags & TerrainTypes::InstanceType_Mask) != TerrainTypes::InstanceType_Building)
			continue;
		// Only a building model holds paint; an instance without one is skipped.
		if (ABuildingInstance* pBuilding = ABuildingManager::AsBuilding(pInstance)) a_fnVisit(*pBuilding);
	}
}

// There is no check for duplicates: a building linked from two platforms is visited once for each
// link.
template <typename t_Function>
void ABossTrigger::ForEachBuilding(t_Function a_fnVisit) const
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++)
		if (APropPlatform* pPlatform = GetPlatform(i)) ForEachBuildingOf(*pPlatform, a_fnVisit);
}

// The same message serves the way up and the way down. The direction is not in the packet; it is
// known here only from BTFLAG_MovingUp, which callers set or clear beforehand.
void ABossTrigger::SendToPlatforms()
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		APropPlatform* pPlatform = GetPlatform(i);
		if (pPlatform == TNULL) continue;
		AEntityIOPacket oPacket(MESSAGE_Trigger, 0);
		pPlatform->OnMessage(this, &oPacket);
	}
}

// One platform still under way is enough for false. With no platform targets the result is true,
// so a move ends at the next update.
TBOOL ABossTrigger::ArePlatformsHalted() const
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		const APropPlatform* pPlatform = GetPlatform(i);
		if (pPlatform != TNULL && !pPlatform->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Halted)) return TFALSE;
	}
	return TTRUE;
}

// This too is true with no platform targets, so such a trigger would complete in the first update
// after it reaches BTState_Up.
TBOOL ABossTrigger::ArePlatformsPainted() const
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		APropPlatform* pPlatform = GetPlatform(i);
		if (pPlatform != TNULL && !pPlatform->AreInstancesColour(m_uiRequiredColour)) return TFALSE;
	}
	return TTRUE;
}

// --- Per frame ---

void ABossTrigger::UpdateUp()
{
	if (!ArePlatformsPainted()) {
		m_uiTriggerFlags &= ~BTFLAG_Completed;
		return;
	}
	if (IsCompleted()) return;
	Complete();
}

void ABossTrigger::Complete()
{
	m_uiTriggerFlags |= BTFLAG_Completed;
	TASSERT_SITE(BTState_Up == GetBTState(), "BTState_Up == GetBTState()", "TASSERT");
	// With MovingUp cleared, the next halt is read as having arrived down. Starting from 0x06
	// (moving up, glints active) the flags go to 0x07, then 0x05, and ReleaseGlints leaves 0x01.
	m_uiTriggerFlags &= ~BTFLAG_MovingUp;
	SetBTState(BTState_Moving);
	SendToPlatforms();
	ReleaseGlints();
	LockInstances();
	// The boss is told last, when flags, glints and locks are settled and can be read from its
	// callback. The state is still BTState_Moving then, so Reset has to wait until the platforms
	// halt.
	if (m_pBoss != TNULL) m_pBoss->OnTriggerCompleted();
}

void ABossTrigger::UpdateMoving()
{
	if (!ArePlatformsHalted()) return;
	if (m_uiTriggerFlags & BTFLAG_MovingUp) {
		TASSERT_SITE(!IsCompleted(), "!IsCompleted()", "TASSERT");
		SetBTState(BTState_Up);
		return;
	}
	SetBTState(BTState_Down);
	// A completed trigger has nothing left to poll once down, so it sleeps until Reset starts it
	// again.
	if (IsCompleted()) StopTicking();
}

// --- Glints and locks ---

void ABossTrigger::GlintsOn()
{
	m_uiTriggerFlags |= BTFLAG_GlintsActive;
	ForEachBuilding([](ABuildingInstance& a_rBuilding) { a_rBuilding.m_uiFlags |= ABuildingInstance::Flags_BossLinked; });
}

// An instance still lacking the colour keeps its glint moving, or gets a free slot once its colour
// change has settled; without a free slot it is tried again next frame.
void ABossTrigger::UpdateGlints(TFLOAT a_fDeltaTime)
{
	if (!(m_uiTriggerFlags & BTFLAG_GlintsActive)) return;
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ACamera* pCamera = rN.GetCurrentCamera();
	const TUINT8 uiRequired = m_uiRequiredColour;
	ForEachBuilding([&rN, pCamera, uiRequired, a_fDeltaTime](ABuildingInstance& a_rBuilding) {
		// A building that already wears the colour is passed over; this method does not detach its
		// glint.
		if (!(a_rBuilding.m_uiFlags & ABuildingInstance::Flags_BossLinked) || a_rBuilding.GetCurrentColour() == uiRequired)
			return;
		if (a_rBuilding.m_iGlintIndex >= 0) {
			rN.AnimateGlint(&a_rBuilding, a_fDeltaTime);
			rN.UpdateGlint(&a_rBuilding, pCamera, uiRequired);
			return;
		}
		if (rN.IsBuildingInTransition(&a_rBuilding)) return;
		const TINT iSlot = rN.PopFreeProjection();
		// This return leaves the visitor for one building only; the walk goes on with the next.
		if (iSlot < 0) return;
		rN.AttachGlint(&a_rBuilding, iSlot);
		if (!(a_rBuilding.m_uiFlags & ABuildingInstance::Flags_Inked))
			a_rBuilding.SetAmbientColour(APlomColourComponent::GetPaintARGB(a_rBuilding.GetCurrentColour()));
	});
}

void ABossTrigger::ReleaseGlints()
{
	AEnemyNeighbours& rN = AEnemyNeighbours::Get();
	ForEachBuilding([&rN](ABuildingInstance& a_rBuilding) {
		const TINT iSlot = rN.DetachGlint(&a_rBuilding);
		// A negative slot means there was nothing to detach. Pushing it would hand a bogus index
		// to the next taker.
		if (iSlot >= 0) rN.PushFreeProjection(iSlot);
		a_rBuilding.m_uiFlags &= ~ABuildingInstance::Flags_BossLinked;
	});
	m_uiTriggerFlags &= ~BTFLAG_GlintsActive;
}

// Loading, reset and completion lock; Raise and Reset unlock. Instances are therefore paintable
// from the start of the upward move until completion.
void ABossTrigger::LockInstances()
{
	ForEachBuilding([](ABuildingInstance& a_rBuilding) { a_rBuilding.m_uiFlags |= ABuildingInstance::Flags_Unpaintable; });
}

void ABossTrigger::UnlockInstances()
{
	ForEachBuilding([](ABuildingInstance& a_rBuilding) { a_rBuilding.m_uiFlags &= ~ABuildingInstance::Flags_Unpaintable; });
}

void ABossTrigger::StartTicking()
{
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
}

void ABossTrigger::StopTicking()
{
	SetTicking(TFALSE);
	m_Flags |= FLAG_DontTick;
}
