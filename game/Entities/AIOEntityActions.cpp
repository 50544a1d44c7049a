#include "game/Entities/AIOEntityActions.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TVector4.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/MemoryCard/AAutosaveManager.h"
#include "game/Render/AModelInstance2.h"

using Varen::TVector4;

namespace {

using Actions = AIOEntityActions;

// The screen fades of actions 31 and 32 darken the first viewport.
constexpr TINT FADE_VIEWPORT = 0;

// The entries of the action's link record; none without one.
struct LinkEntries
{
	AIOEntity::EntityLink* m_pLinks = TNULL;
	TINT m_iCount = 0;

	ABaseEntity* At(TINT a_iIndex) const { return a_iIndex < m_iCount ? m_pLinks[a_iIndex].m_pEntity : TNULL; }
	// Entry 0, or with a_bRandom the entry at a random index; null without entries.
	ABaseEntity* Pick(TBOOL a_bRandom) const
	{
		if (m_iCount <= 0) return TNULL;
		return At(a_bRandom ? AIOEntity::GetRandomIndex(0, m_iCount) : 0);
	}
};

LinkEntries LinksOf(AIOEntity* a_pEntity, const AIOEventData* a_pEvent, const AIOActionData* a_pAction)
{
	const AIOEntity::LinkRecord* pRecord = a_pEntity->FindLinks(a_pEvent, a_pAction);
	if (pRecord == TNULL || pRecord->m_pLinks == TNULL) return {};
	return {pRecord->m_pLinks, pRecord->m_iNumLinks};
}

// Calls a_fnAct on the entity, every non-null link entry, the caller or the last target, as the
// selector says; a_pCaller is null for the rows that do not list the caller.
template <class F>
void ForEachTarget(TINT a_iSelector, const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity,
                   ABaseEntity* a_pCaller, F a_fnAct)
{
	switch (a_iSelector) {
	case Actions::IOTARGET_Self: a_fnAct(a_pEntity); break;
	case Actions::IOTARGET_Links: {
		const LinkEntries oLinks = LinksOf(a_pEntity, a_pEvent, a_pAction);
		for (TINT i = 0; i < oLinks.m_iCount; i++)
			if (ABaseEntity* pTarget = oLinks.At(i)) a_fnAct(pTarget);
		break;
	}
	case Actions::IOTARGET_Caller:
		if (a_pCaller != TNULL) a_fnAct(a_pCaller);
		break;
	case Actions::IOTARGET_Last:
		if (ABaseEntity* pLast = a_pEntity->GetLastTarget()) a_fnAct(pLast);
		break;
	default: break;
	}
}

// ---- Signals, counter, flags ----

// Message 33 carries the address of {number, 0}: the receiver raises that event.
void SendSignal(AIOEntity* a_pEntity, ABaseEntity* a_pTarget, TINT32 a_iNumber)
{
	const TINT32 aiKey[2] = {a_iNumber, 0};
	AEntityIOPacket oPacket(AIOEntity::MESSAGE_RaiseEvent, reinterpret_cast<TINTPTR>(aiKey));
	a_pEntity->SetLastTarget(a_pTarget);
	a_pTarget->OnMessage(a_pEntity, &oPacket);
}

// 12-15 and 74-77: the event of the action's own number, on the entity or by message 33.
void RaiseSignal(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	const AIOSignalArgs* pArgs = a_pAction->GetArguments<AIOSignalArgs>();
	if (pArgs == TNULL) return;
	switch (pArgs->selector) {
	case Actions::IOTARGET_Self: a_pEntity->FireEvent(a_pAction, a_pEntity); break;
	case Actions::IOTARGET_Links: {
		const LinkEntries oLinks = LinksOf(a_pEntity, a_pEvent, a_pAction);
		if (pArgs->random != 0) {
			if (ABaseEntity* pTarget = oLinks.Pick(TTRUE)) SendSignal(a_pEntity, pTarget, a_pAction->action);
			break;
		}
		for (TINT i = 0; i < oLinks.m_iCount; i++)
			if (ABaseEntity* pTarget = oLinks.At(i)) SendSignal(a_pEntity, pTarget, a_pAction->action);
		break;
	}
	case Actions::IOTARGET_Last:
		if (ABaseEntity* pLast = a_pEntity->GetLastTarget()) SendSignal(a_pEntity, pLast, a_pAction->action);
		break;
	default: break;
	}
}

void SetCounter(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOCounterArgs* pArgs = a_pAction->GetArguments<AIOCounterArgs>()) a_pEntity->SetCounter(pArgs->value);
}

void AddToCounter(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOCounterArgs* pArgs = a_pAction->GetArguments<AIOCounterArgs>())
		a_pEntity->SetCounter(a_pEntity->GetCounter() + pArgs->value);
}

// Script flags 0 to 3; other indexes change nothing.
void SetFlag(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	const AIOSetFlagArgs* pArgs = a_pAction->GetArguments<AIOSetFlagArgs>();
	if (pArgs == TNULL || pArgs->flagIndex < 0 || pArgs->flagIndex > 3) return;
	a_pEntity->SetIOFlag(1u << pArgs->flagIndex, pArgs->value != 0);
}

// ---- Presence ----

// OnDestroy hides the entity and takes it out of the hash and the physics world.
void Remove(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>();
	if (pArgs == TNULL) return;
	ABaseEntity* pTarget = TNULL;
	if (pArgs->selector == Actions::IOTARGET_Self) {
		pTarget = a_pEntity;
	} else if (pArgs->selector == Actions::IOTARGET_Links) {
		pTarget = a_pEntity->GetLinkedEntity(a_pEvent, a_pAction, 0);
		if (pTarget != TNULL) a_pEntity->SetLastTarget(pTarget);
	} else if (pArgs->selector == Actions::IOTARGET_Last) {
		pTarget = a_pEntity->GetLastTarget();
	}
	if (AIOEntity* pIOTarget = AIOEntity::AsIOEntity(pTarget)) pIOTarget->OnDestroy();
}

void SetVisible(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOSetVisibleArgs* pArgs = a_pAction->GetArguments<AIOSetVisibleArgs>();
	if (pArgs == TNULL) return;
	const TBOOL bVisible = pArgs->visible != 0;
	ForEachTarget(pArgs->selector, a_pAction, a_pEvent, a_pEntity, a_pCaller,
	              [bVisible](ABaseEntity* a_pTarget) { a_pTarget->SetVisible(bVisible); });
}

void Activate(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>())
		ForEachTarget(pArgs->selector, a_pAction, a_pEvent, a_pEntity, TNULL,
		              [](ABaseEntity* a_pTarget) { a_pTarget->SetActive(TTRUE); });
}

void Deactivate(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>())
		ForEachTarget(pArgs->selector, a_pAction, a_pEvent, a_pEntity, TNULL,
		              [](ABaseEntity* a_pTarget) { a_pTarget->SetActive(TFALSE); });
}

// The targets are reset with the acting entity as their caller.
void Reset(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>())
		ForEachTarget(pArgs->selector, a_pAction, a_pEvent, a_pEntity, TNULL,
		              [a_pEntity](ABaseEntity* a_pTarget) { a_pTarget->OnReset(a_pEntity); });
}

// ---- Model and effects ----

void PlayAnimation(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->PlayAnimationAction(a_pAction);
}

// The effect's name and follow flag were taken when the entity was created.
void StartEffect(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOStartEffectArgs* pArgs = a_pAction->GetArguments<AIOStartEffectArgs>();
	if (pArgs == TNULL) return;
	ABaseEntity* pTarget = TNULL;
	switch (pArgs->selector) {
	case Actions::IOTARGET_Self: pTarget = a_pEntity; break;
	case Actions::IOTARGET_Links:
		pTarget = LinksOf(a_pEntity, a_pEvent, a_pAction).Pick(pArgs->random != 0);
		if (pTarget != TNULL) a_pEntity->SetLastTarget(pTarget);
		break;
	case Actions::IOTARGET_Caller: pTarget = a_pCaller; break;
	case Actions::IOTARGET_Last: pTarget = a_pEntity->GetLastTarget(); break;
	default: break;
	}
	if (pTarget != TNULL) a_pEntity->StartEffect(pArgs->key, pTarget);
}

void StopEffect(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOStopEffectArgs* pArgs = a_pAction->GetArguments<AIOStopEffectArgs>())
		a_pEntity->StopEffect(pArgs->key, pArgs->immediately != 0);
}

void SetModelFlag(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	const AIOSwitchArgs* pArgs = a_pAction->GetArguments<AIOSwitchArgs>();
	AEntityModelComponent* pModel = a_pEntity->GetModelComponent();
	AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	if (pArgs != TNULL && pInstance != TNULL) pInstance->SetFlag(Actions::MODELFLAG_Action61, pArgs->on != 0);
}

// ---- Game flow ----

void FadeOut(const AIOActionData* a_pAction, AIOEventData*, AIOEntity*, ABaseEntity*)
{
	const AIOFloatArgs* pArgs = a_pAction->GetArguments<AIOFloatArgs>();
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (pArgs != TNULL && pController != TNULL) pController->FadeOut(pArgs->value, FADE_VIEWPORT);
}

void FadeIn(const AIOActionData* a_pAction, AIOEventData*, AIOEntity*, ABaseEntity*)
{
	const AIOFloatArgs* pArgs = a_pAction->GetArguments<AIOFloatArgs>();
	AGameStateController* pController = AGameStateController::GetSingleton();
	if (pArgs != TNULL && pController != TNULL) pController->FadeIn(pArgs->value, FADE_VIEWPORT);
}

void Autosave(const AIOActionData*, AIOEventData*, AIOEntity*, ABaseEntity*)
{
	if (AAutosaveManager* pAutosave = AAutosaveManager::GetSingleton()) pAutosave->TriggerAutosave();
}

// The in-game state leaves for the front end on its next updates.
void QuitToFrontEnd(const AIOActionData*, AIOEventData*, AIOEntity*, ABaseEntity*)
{
	if (AInGameState* pInGame = AInGameState::GetCurrent()) pInGame->RequestExit();
}

void CheckPointOn(const AIOActionData*, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	AGameStatus::CheckPointOn(a_pEntity);
}

void CheckPointOff(const AIOActionData*, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	AGameStatus::CheckPointOff(a_pEntity);
}

// The event's parameter record says whether the entity is listed (first int 1); an event
// without one lists nothing.
void CheckPoint(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>();
	const TINT32* pFirst = a_pEvent != TNULL ? a_pEvent->GetParameters<TINT32>() : TNULL;
	AGameStatus::RegisterCheckPoint(a_pEntity, pFirst != TNULL ? *pFirst : 0, pArgs != TNULL ? pArgs->selector : 0);
}

// ---- Caller ----

void MoveCallerTo(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOSelectorArgs* pArgs = a_pAction->GetArguments<AIOSelectorArgs>();
	if (pArgs == TNULL || a_pCaller == TNULL) return;
	ABaseEntity* pPlace = TNULL;
	if (pArgs->selector == Actions::IOTARGET_Self) pPlace = a_pEntity;
	else if (pArgs->selector == Actions::IOTARGET_Links) pPlace = a_pEntity->GetLinkedEntity(a_pEvent, a_pAction, 0);
	else if (pArgs->selector == Actions::IOTARGET_Last) pPlace = a_pEntity->GetLastTarget();
	if (pPlace != TNULL) a_pCaller->SetTransform(pPlace->GetTransform());
}

// An attack of type 0 at the caller, pointing away from the entity when the entity stands
// upright and along its up axis otherwise.
void AttackCaller(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOAttackArgs* pArgs = a_pAction->GetArguments<AIOAttackArgs>();
	if (pArgs == TNULL || a_pCaller == TNULL) return;
	const TVector4& rvUp = a_pEntity->GetTransform().AsBasisVector4(1);
	TVector4 vDirection(rvUp.x, rvUp.y, rvUp.z, 0.0f);
	if (rvUp.DotProduct3(TVector4(0.0f, 1.0f, 0.0f, 0.0f)) == 1.0f) {
		const TVector4& rvFrom = a_pEntity->GetPosition();
		const TVector4& rvTo = a_pCaller->GetPosition();
		vDirection = TVector4(rvTo.x - rvFrom.x, rvTo.y - rvFrom.y, rvTo.z - rvFrom.z, 0.0f);
	}
	vDirection.Normalise();
	AAttackMessage oAttack;
	oAttack.Init(0, a_pCaller->GetPosition(), pArgs->damage, pArgs->value2, vDirection, TFALSE);
	AEntityIOPacket oPacket(AAttackMessage::MESSAGE_Attack, reinterpret_cast<TINTPTR>(&oAttack));
	a_pCaller->OnMessage(a_pEntity, &oPacket);
}

void NotifyCaller(const AIOActionData*, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	if (a_pCaller == TNULL) return;
	AEntityIOPacket oPacket(AIOEntity::MESSAGE_Notify, 0);
	a_pCaller->OnMessage(a_pEntity, &oPacket);
}

// ---- Hit points and timer ----

// Only the entity itself takes damage here; 46 is raised with the event's caller.
void Damage(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIODamageArgs* pArgs = a_pAction->GetArguments<AIODamageArgs>();
	if (pArgs == TNULL || pArgs->selector != Actions::IOTARGET_Self) return;
	// Wraps as 16-bit hit points do, for any damage a record gives.
	a_pEntity->SetHitPoints(TINT16(TUINT32(a_pEntity->GetHitPoints()) - TUINT32(pArgs->damage)));
	if (a_pEntity->GetHitPoints() <= 0) a_pEntity->RaiseEvent(AIOEntity::IOEVENT_Destroyed, a_pCaller);
}

void SetHitPoints(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOSetHitPointsArgs* pArgs = a_pAction->GetArguments<AIOSetHitPointsArgs>())
		a_pEntity->SetHitPoints(TINT16(pArgs->hitPoints));
}

// The time since the last firing runs on.
void SetTimer(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	if (const AIOFloatArgs* pArgs = a_pAction->GetArguments<AIOFloatArgs>()) a_pEntity->SetTimerPeriod(pArgs->value);
}

// ---- Timed actions: their updaters do the work ----

// Every shaken IO entity owns a shake updater of this action record (made at level load); the
// caller becomes the updater's other entity.
void Shake(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOShakeArgs* pArgs = a_pAction->GetArguments<AIOShakeArgs>();
	if (pArgs == TNULL) return;
	ForEachTarget(pArgs->selector, a_pAction, a_pEvent, a_pEntity, a_pCaller, [a_pAction, a_pCaller](ABaseEntity* a_pTarget) {
		if (AIOEntity* pIOTarget = AIOEntity::AsIOEntity(a_pTarget)) pIOTarget->StartUpdater(a_pAction, a_pCaller);
	});
}

void Rotate(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->RotateAction(a_pAction, a_pEvent);
}

void Move(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->MoveAction(a_pAction, a_pEvent);
}

void Fade(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->FadeAction(a_pAction);
}

void Scale(const AIOActionData* a_pAction, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->ScaleAction(a_pAction);
}

void StopRotations(const AIOActionData*, AIOEventData*, AIOEntity* a_pEntity, ABaseEntity*)
{
	a_pEntity->StopRotations();
}

// ---- Projectiles and objects ----

// A target of (0, 0, 0, 1) means none: the projectile then flies along the entity's right axis.
void FireProjectile(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity* a_pCaller)
{
	const AIOProjectileArgs* pArgs = a_pAction->GetArguments<AIOProjectileArgs>();
	if (pArgs == TNULL) return;
	const TVector4 vNoTarget(0.0f, 0.0f, 0.0f, 1.0f);
	TVector4 vTarget = vNoTarget;
	ABaseEntity* pTarget = TNULL;
	if (pArgs->selector == Actions::IOTARGET_Links) pTarget = LinksOf(a_pEntity, a_pEvent, a_pAction).Pick(pArgs->random != 0);
	else if (pArgs->selector == Actions::IOTARGET_Caller) pTarget = a_pCaller;
	else if (pArgs->selector == Actions::IOTARGET_Last) pTarget = a_pEntity->GetLastTarget();
	if (pTarget != TNULL) {
		vTarget = pTarget->GetPosition();
		a_pEntity->SetLastTarget(pTarget);
	}

	// A type the data names but no pool can have fires nothing, silently like an empty pool.
	AProjectileManager* pProjectiles = AProjectileManager::GetSingleton();
	if (pProjectiles == TNULL || !AProjectileManager::IsValidType(pArgs->projectileType)) return;
	AProjectile* pProjectile = pProjectiles->GetFreeProjectile(pArgs->projectileType);
	if (pProjectile == TNULL) return;
	// The block's fields from offset 8 are the projectile's own values.
	if (pArgs->keep != 0) pProjectile->SetOverride(a_pAction->GetArguments<AProjectileOverride>());
	const TVector4& rvRight = a_pEntity->GetTransform().AsBasisVector4(0);
	TVector4 vDirection(rvRight.x, rvRight.y, rvRight.z, 0.0f);
	vDirection.Normalise();
	const TVector4& rvFrom = a_pEntity->GetPosition();
	const TBOOL bNoTarget =
	    vTarget.x == vNoTarget.x && vTarget.y == vNoTarget.y && vTarget.z == vNoTarget.z && vTarget.w == vNoTarget.w;
	if (bNoTarget) pProjectile->Fire(a_pEntity, rvFrom, vDirection, Actions::PROJECTILE_FLAGS);
	else pProjectile->FireAt(a_pEntity, rvFrom, vTarget, Actions::PROJECTILE_FLAGS);
}

// The object factory makes no object of any type, so there is nothing to place or launch.
void SpawnObject(const AIOActionData*, AIOEventData*, AIOEntity*, ABaseEntity*) {}

// 68-71 reach the linked IO entities: one with IO data raises the event of the action's
// number, one without hands the record to its components (the keyframe component plays it).
void ForwardKeyframe(const AIOActionData* a_pAction, AIOEventData* a_pEvent, AIOEntity* a_pEntity, ABaseEntity*)
{
	const LinkEntries oLinks = LinksOf(a_pEntity, a_pEvent, a_pAction);
	for (TINT i = 0; i < oLinks.m_iCount; i++) {
		ABaseEntity* pTarget = oLinks.At(i);
		if (pTarget == TNULL) continue;
		AIOEntity* pIOTarget = AIOEntity::AsIOEntity(pTarget);
		TASSERT_SITE(pIOTarget != TNULL, "( this == TNULL ) || IsA( &TGetClass( C ) )", "TASSERT");
		if (pIOTarget != TNULL) pIOTarget->FireEvent(a_pAction, a_pEntity);
	}
}

void DoNothing(const AIOActionData*, AIOEventData*, AIOEntity*, ABaseEntity*) {}

} // namespace

void AIOEntityActions::FillTable(AIOEntity::ActionHandler* a_pTable)
{
	for (TINT iSignal = 0; iSignal < 4; iSignal++) {
		a_pTable[IOACTION_RaiseSignal1 + iSignal] = &RaiseSignal;
		a_pTable[IOACTION_RaiseSignal5 + iSignal] = &RaiseSignal;
		a_pTable[IOACTION_KeyframeStart + iSignal] = &ForwardKeyframe;
	}
	a_pTable[IOACTION_SetCounter] = &SetCounter;
	a_pTable[IOACTION_AddToCounter] = &AddToCounter;
	a_pTable[IOACTION_SetFlag] = &SetFlag;
	a_pTable[IOACTION_Remove] = &Remove;
	a_pTable[IOACTION_SetVisible] = &SetVisible;
	a_pTable[IOACTION_PlayAnimation] = &PlayAnimation;
	a_pTable[IOACTION_StartEffect] = &StartEffect;
	a_pTable[IOACTION_StopEffect] = &StopEffect;
	a_pTable[IOACTION_FadeOut] = &FadeOut;
	a_pTable[IOACTION_FadeIn] = &FadeIn;
	a_pTable[IOACTION_Autosave] = &Autosave;
	a_pTable[IOACTION_MoveCallerTo] = &MoveCallerTo;
	a_pTable[IOACTION_QuitToFrontEnd] = &QuitToFrontEnd;
	a_pTable[IOACTION_Damage] = &Damage;
	a_pTable[IOACTION_Shake] = &Shake;
	a_pTable[IOACTION_None] = &DoNothing;
	a_pTable[IOACTION_Activate] = &Activate;
	a_pTable[IOACTION_Deactivate] = &Deactivate;
	a_pTable[IOACTION_SetHitPoints] = &SetHitPoints;
	a_pTable[IOACTION_Reset] = &Reset;
	a_pTable[IOACTION_SetTimer] = &SetTimer;
	a_pTable[IOACTION_AttackCaller] = &AttackCaller;
	a_pTable[IOACTION_NotifyCaller] = &NotifyCaller;
	a_pTable[IOACTION_CheckPointOn] = &CheckPointOn;
	a_pTable[IOACTION_CheckPointOff] = &CheckPointOff;
	a_pTable[IOACTION_CheckPoint] = &CheckPoint;
	a_pTable[IOACTION_Rotate] = &Rotate;
	a_pTable[IOACTION_Move] = &Move;
	a_pTable[IOACTION_SetModelFlag] = &SetModelFlag;
	a_pTable[IOACTION_Fade] = &Fade;
	a_pTable[IOACTION_Scale] = &Scale;
	a_pTable[IOACTION_FireProjectile] = &FireProjectile;
	a_pTable[IOACTION_SpawnObject] = &SpawnObject;
	a_pTable[IOACTION_StopRotations] = &StopRotations;
}
