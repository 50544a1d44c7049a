/*
 * Runs the event and action data of a placed level entity. An object record gives it its id,
 * transform, components and links, and a template gives it its events. OnCreate sizes the pools
 * and prepares effects and animations; OnLevelLoaded resolves links, creates updaters and raises
 * the level-loaded event. After that, messages, timers and state changes become events, FireEvent
 * picks the matching records, and their actions run at once, wait in a delay slot or start an
 * updater. OnUpdate advances the pending work and stops ticking when none is left.
 */
#include "game/Entities/AIOEntity.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TRandom.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/App/ARandom.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/AIOCollisionComponent.h"
#include "game/Entities/AIOData.h"
#include "game/Entities/AIOEntityActions.h"
#include "game/Entities/AIOEntityComponent.h"
#include "game/Entities/AIOMeshComponent.h"
#include "game/Entities/AIOMessageUpdater.h"
#include "game/Entities/AIOTemplateManager.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TUtil;
using Varen::TVector3;
using Varen::TVector4;

TDEFINE_CLASS_EX(AIOEntity, ABaseEntity, &AIOEntity::InitialiseClass, &Varen::TClassNoOperation, 0, 1);

AIOEntity::ActionHandler AIOEntity::ms_aActionHandlers[AIOEntity::NUM_ACTIONS];
// The chain state is static, so events that pass from one entity to another count against the same
// budget. The depth is back at 0 once the outermost event has returned.
TINT AIOEntity::ms_iChainDepth = 0;
TINT AIOEntity::ms_iChainEvents = 0;
TBOOL AIOEntity::ms_bChainDepthReported = TFALSE;
TBOOL AIOEntity::ms_bChainBudgetReported = TFALSE;

// One effect per key of the template's start actions. The nodes are made in OnCreate and live as
// long as the entity; starting and stopping look them up by key.
struct AIOEntity::EffectNode
{
	TINT32 m_iKey = 0;
	// Points into the template's data and is not a copy, so that data must outlive the node.
	const TCHAR* m_szName = TNULL;
	AFXCompositionInstance m_oFX;
	// The effect moves with its entity.
	TBOOL m_bFollow = TFALSE;
	// Null until started.
	ABaseEntity* m_pEntity = TNULL;
	EffectNode* m_pNext = TNULL;
};

namespace {

// The low byte of an IO entity's group word.
constexpr TUINT16 IO_GROUP = 0x20;

// Indexed by an event's flagCondition; each mask holds the low IO flag bits that must all be set.
// Index 6 gives 0xB, so bits 0, 1 and 3 are required and bit 2 is ignored.
constexpr TUINT32 s_auiFlagConditionMasks[AIOEntity::NUM_FLAG_CONDITIONS] = {
    0x1, 0x2, 0x4, 0x8, 0x3, 0x7, 0xB, 0x5, 0xD, 0x9, 0x6, 0xE, 0xA, 0xC, 0xF,
};

// The actions that the set-up passes look for in the template, because they need an updater,
// effect, animation node or projectile pool before they can run.
enum IOACTION : TINT32
{
	IOACTION_PlayAnimation = 27,
	IOACTION_StartEffect = 28,
	IOACTION_Shake = 39,
	IOACTION_Rotate = 59,
	IOACTION_Move = 60,
	IOACTION_Fade = 62,
	IOACTION_Scale = 63,
	IOACTION_FireProjectile = 65,
};

// A timed action's duration: the first float of its argument block (0 without one).
TFLOAT DurationOf(const AIOActionData* a_pAction)
{
	// CreateUpdaters calls this for each action, whatever its number, so the four bytes may not be
	// a float at all; the result counts just for the timed actions. The read stays in bounds
	// because a block that is there holds at least four bytes in a checked template.
	const TFLOAT* pDuration = a_pAction->GetArguments<TFLOAT>();
	return pDuration != TNULL ? *pDuration : 0.0f;
}

// Rotation and move updaters exist for timed and speed-mode durations.
TBOOL IsTimedOrSpeed(TFLOAT a_fDuration)
{
	// -1 is an exact marker for speed mode. Any other negative duration gets no updater, and
	// StartUpdater then finds nothing to start.
	return a_fDuration > 0.0f || a_fDuration == -1.0f;
}

TMatrix44& RotateAbout(TMatrix44& a_rMatrix, TINT a_iAxis, TFLOAT a_fRadians)
{
	switch (a_iAxis) {
	case 0: return a_rMatrix.RotateX(a_fRadians);
	case 1: return a_rMatrix.RotateZ(a_fRadians);
	case 2: return a_rMatrix.RotateY(a_fRadians);
	default: return a_rMatrix;
	}
}

// The file's vectors are only 4-aligned.
TVector4 ReadVector(const TFLOAT* a_pValues)
{
	TVector4 vOut;
	std::memcpy(&vOut, a_pValues, sizeof(vOut));
	return vOut;
}

} // namespace

// ---- Construction ----

AIOEntity::AIOEntity()
    : m_mInitialTransform(TMatrix44::IDENTITY), m_pIOData(TNULL), m_pLinks(TNULL), m_uiNumLinks(0),
      m_pAnimations(TNULL), m_pFXBreakpointComponent(TNULL), m_iNumActionDelays(0), m_pActionDelays(TNULL),
      m_iNumInputCooldowns(0), m_pInputCooldowns(TNULL), m_uiIOFlags(IOFLAG_SyncVisibility), m_uiColour(0xFFFFFF00),
      m_fTimerPeriod(0.0f), m_fTimerElapsed(0.0f), m_iCounter(0), m_pEffects(TNULL), m_pComponents(TNULL),
      m_pUpdaters(TNULL), m_pLastTarget(TNULL), m_iEventDepth(0)
{
	SetBoundingExtents(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
}

AIOEntity::~AIOEntity()
{
	// The entity owns every updater in its list, including shake updaters that another entity
	// added to it. The head moves on before the delete because the next pointer lives inside the
	// deleted object.
	while (IIOMessageUpdater* pUpdater = m_pUpdaters) {
		m_pUpdaters = pUpdater->GetNext();
		delete pUpdater;
	}
	while (EffectNode* pEffect = m_pEffects) {
		m_pEffects = pEffect->m_pNext;
		delete pEffect;
	}
	while (AIOEntityComponent* pComponent = m_pComponents) {
		m_pComponents = pComponent->GetNext();
		delete pComponent;
	}
	for (TINT i = 0; i < m_uiNumLinks; i++) delete[] m_pLinks[i].m_pLinks;
	delete[] m_pLinks;
	while (AnimationNode* pAnimation = m_pAnimations) {
		m_pAnimations = pAnimation->m_pNext;
		delete pAnimation;
	}
	delete[] m_pInputCooldowns;
	delete[] m_pActionDelays;
	delete m_pFXBreakpointComponent;
}

void AIOEntity::InitialiseClass()
{
	// The table is cleared before it is filled, so an action without a handler stays null, and
	// RunAction takes null as the sign to ask the components.
	for (ActionHandler& rHandler : ms_aActionHandlers) rHandler = TNULL;
	AIOEntityActions::FillTable(ms_aActionHandlers);
}

// ---- Set-up ----

void AIOEntity::InitFromObjectRecord(const ObjectRecord* a_pRecord, Varen::TVRB* a_pContainer)
{
	TASSERT(a_pRecord != TNULL);
	if (a_pRecord == TNULL) return;
	SetID(a_pRecord->id);
	SetName(a_pRecord->name.Get());
	if (const TCHAR* szTemplate = a_pRecord->templateName.Get()) {
		const AIOTemplateManager* pTemplates = AIOTemplateManager::GetSingleton();
		// Without a template the entity still gets its transform, components and links, and its
		// events then go straight to the components.
		m_pIOData = pTemplates != TNULL ? pTemplates->FindTemplate(szTemplate) : TNULL;
		if (m_pIOData == TNULL) TUtil::Log(TUtil::LOGLEVEL_WARNING, "IO entity %d: no template '%s': it has no IO data", a_pRecord->id, szTemplate);
	}
	// Replaces the low byte and keeps the high one: 0x1234 becomes 0x1220.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | IO_GROUP);
	// Components must exist before the transform is set, since SetTransform and SetPosition pass
	// it on to the collision component, and the model lookup further down needs the mesh
	// component.
	CreateComponents(a_pRecord, a_pContainer);

	const TFLOAT* pfRotation = a_pRecord->rotation.Get();
	const TQuaternion oRotation(pfRotation[0], pfRotation[1], pfRotation[2], pfRotation[3]);
	TMatrix44 oTransform;
	oTransform.SetFromQuaternion(oRotation);
	oTransform.SetTranslation(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	SetTransform(oTransform);
	SetPosition(ReadVector(a_pRecord->position.Get()));
	// Taken after both the rotation and the position are set, because OnReset and moves from the
	// initial position return to this transform.
	m_mInitialTransform = GetTransform();

	CreateLinks(a_pRecord);
	if (AEntityModelComponent* pModel = GetModelComponent()) {
		const AModelInstance2* pInstance = pModel->GetModelInstance();
		const AModel2* pModelFile = pInstance != TNULL ? pInstance->GetModel() : TNULL;
		const TCHAR* szFile = pModelFile != TNULL ? pModelFile->GetName().GetStringOrNull(0) : TNULL;
		TASSERT_SITE(szFile != TNULL, "pModel->GetFileName().IsIndexValid( 0 )", "TASSERT");
		if (szFile != TNULL) m_pFXBreakpointComponent = AFXBreakpointComponent::Create(szFile, this, TNULL);
	}
	SetVisible(TTRUE);
	// Activation comes last because it raises the activated event, whose undelayed actions run
	// right here and may use the components and transform set above.
	SetActive(TTRUE);
}

void AIOEntity::CreateComponents(const ObjectRecord* a_pRecord, Varen::TVRB* a_pContainer)
{
	const AIOComponentData* pRecords = a_pRecord->components.Get();
	for (TINT i = 0; i < a_pRecord->numComponents; i++) {
		// AddComponent puts each new component at the front, so records 0, 1, 2 end up in the list
		// as 2, 1, 0. Of two components of one type, FindComponent returns the one recorded last.
		if (AIOEntityComponent* pComponent = AIOEntityComponent::CreateFromRecord(&pRecords[i], this, a_pContainer))
			AddComponent(pComponent);
	}
}

// Copies the link table with ids alone; the entity pointers are filled in by ResolveLinks once the
// level is loaded.
void AIOEntity::CreateLinks(const ObjectRecord* a_pRecord)
{
	m_uiNumLinks = a_pRecord->numLinks;
	if (m_uiNumLinks == 0) return;
	const AIOLinkData* pRecords = a_pRecord->links.Get();
	m_pLinks = new LinkRecord[m_uiNumLinks];
	for (TINT i = 0; i < m_uiNumLinks; i++) {
		LinkRecord& rLink = m_pLinks[i];
		rLink.m_iEventIndex = pRecords[i].eventIndex;
		rLink.m_iActionIndex = pRecords[i].actionIndex;
		rLink.m_iNumLinks = pRecords[i].numIds;
		// A record without ids keeps its place in the table, and GetLinkedEntity returns null for
		// it.
		if (rLink.m_iNumLinks <= 0) continue;
		rLink.m_pLinks = new EntityLink[rLink.m_iNumLinks];
		const TINT32* pIDs = pRecords[i].ids.Get();
		for (TINT j = 0; j < rLink.m_iNumLinks; j++) rLink.m_pLinks[j].m_iID = pIDs[j];
	}
}

void AIOEntity::OnCreate()
{
	if (m_pIOData != TNULL) {
		CreatePools();
		ScanEventFlags();
		CreateEffects();
		CreateAnimations();
		CreateProjectilePools();
	}
	ABaseEntity::OnCreate();
}

// Counts first, then allocates one cooldown slot per event with a cooldown and one delay slot per
// delayed action. An event with cooldown 2 and actions delayed by 0, 0.5 and 1 adds one cooldown
// slot and two delay slots. The pools do not grow later.
void AIOEntity::CreatePools()
{
	const AIOEventData* pEvents = m_pIOData->events.Get();
	TINT iCooldowns = 0;
	TINT iDelays = 0;
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		if (pEvents[i].cooldown > 0.0f) iCooldowns++;
		const AIOActionData* pActions = pEvents[i].actions.Get();
		for (TINT j = 0; j < pEvents[i].numActions; j++)
			if (pActions[j].delay > 0.0f) iDelays++;
	}
	m_iNumInputCooldowns = iCooldowns;
	if (iCooldowns > 0) m_pInputCooldowns = new InputCooldown[iCooldowns];
	m_iNumActionDelays = iDelays;
	if (iDelays > 0) m_pActionDelays = new ActionDelay[iDelays];
}

void AIOEntity::ScanEventFlags()
{
	const AIOEventData* pEvents = m_pIOData->events.Get();
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		switch (pEvents[i].event) {
		case IOEVENT_Message3: m_uiIOFlags |= IOFLAG_Message3; break;
		// An entity whose template reacts to an attack or to its destruction becomes a target that
		// can be damaged; without one of these four events this scan leaves both flags alone.
		case IOEVENT_Attack:
		case IOEVENT_Attack2:
		case IOEVENT_Attack3:
		case IOEVENT_Destroyed:
			m_uiIOFlags |= IOFLAG_Targetable;
			m_Flags |= ENTITYFLAG_Damageable;
			break;
		default: break;
		}
	}
}

// Makes one effect per key rather than per action. Start actions with keys 5, 5 and 7 give two
// nodes, and the first action with key 5 decides the effect name and whether it follows. Adding at
// the tail keeps the order of the data.
void AIOEntity::CreateEffects()
{
	EffectNode** ppTail = &m_pEffects;
	const AIOEventData* pEvents = m_pIOData->events.Get();
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		const AIOActionData* pActions = pEvents[i].actions.Get();
		for (TINT j = 0; j < pEvents[i].numActions; j++) {
			const AIOStartEffectArgs* pArgs = pActions[j].GetArguments<AIOStartEffectArgs>();
			// The block was cast before the action number was known, so it must not be read until
			// this test has passed.
			if (pActions[j].action != IOACTION_StartEffect || pArgs == TNULL) continue;
			TBOOL bKnown = TFALSE;
			for (const EffectNode* pNode = m_pEffects; pNode != TNULL && !bKnown; pNode = pNode->m_pNext)
				bKnown = pNode->m_iKey == pArgs->key;
			if (bKnown) continue;
			EffectNode* pNode = new EffectNode;
			pNode->m_iKey = pArgs->key;
			pNode->m_szName = pArgs->effectName.Get();
			pNode->m_bFollow = pArgs->follow != 0;
			if (pNode->m_szName != TNULL) pNode->m_oFX.Create(pNode->m_szName);
			*ppTail = pNode;
			ppTail = &pNode->m_pNext;
		}
	}
}

// Looks up each sequence name once and files the id under the action's address, so playing needs
// no name search. An unknown interface gives -1, which PlayAnimationAction skips.
void AIOEntity::CreateAnimations()
{
	AEntityModelComponent* pModel = GetModelComponent();
	const AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	const AVarenAnimInterface2* pAnims = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	if (pModel == TNULL) return;
	const AIOEventData* pEvents = m_pIOData->events.Get();
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		const AIOActionData* pActions = pEvents[i].actions.Get();
		for (TINT j = 0; j < pEvents[i].numActions; j++) {
			const AIOAnimationArgs* pArgs = pActions[j].GetArguments<AIOAnimationArgs>();
			if (pActions[j].action != IOACTION_PlayAnimation || pArgs == TNULL) continue;
			AnimationNode* pNode = new AnimationNode;
			pNode->m_pAction = &pActions[j];
			pNode->m_iSequence = TINT16(pAnims != TNULL ? pAnims->GetSequenceID(pArgs->sequenceName.Get()) : -1);
			pNode->m_pNext = m_pAnimations;
			m_pAnimations = pNode;
		}
	}
}

void AIOEntity::CreateProjectilePools()
{
	AProjectileManager* pProjectiles = AProjectileManager::GetSingleton();
	if (pProjectiles == TNULL) return;
	const AIOEventData* pEvents = m_pIOData->events.Get();
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		const AIOActionData* pActions = pEvents[i].actions.Get();
		for (TINT j = 0; j < pEvents[i].numActions; j++) {
			const AIOProjectileArgs* pArgs = pActions[j].GetArguments<AIOProjectileArgs>();
			// The pool is requested per action, so a projectile type fired by two actions is
			// requested twice.
			if (pActions[j].action == IOACTION_FireProjectile && pArgs != TNULL)
				pProjectiles->CreatePool(pArgs->projectileType, PROJECTILE_POOL_SIZE);
		}
	}
}

// The order matters: updaters take their targets from the resolved links, and the components must
// have finished loading before the level-loaded event runs actions that may use them.
void AIOEntity::OnLevelLoaded()
{
	ResolveLinks();
	if (m_pIOData != TNULL) CreateUpdaters();
	for (AIOEntityComponent* pComponent = m_pComponents; pComponent != TNULL; pComponent = pComponent->GetNext())
		pComponent->OnLevelLoaded();
	RaiseEvent(IOEVENT_LevelLoaded, this);
}

void AIOEntity::ResolveLinks()
{
	for (TINT i = 0; i < m_uiNumLinks; i++)
		for (TINT j = 0; j < m_pLinks[i].m_iNumLinks; j++) {
			EntityLink& rLink = m_pLinks[i].m_pLinks[j];
			// An id of -1 means no entity and is not looked up. Code that walks the links must
			// expect null pointers among them.
			rLink.m_pEntity = rLink.m_iID == -1 ? TNULL : ABaseEntity::FindIDEntity(rLink.m_iID);
		}
}

// Creates the updaters of timed actions at load, one per action, so that starting one later is
// just a search by action address. Rotate, move, fade and scale with duration 0 take effect at
// once in their action methods and need none.
void AIOEntity::CreateUpdaters()
{
	AIOEventData* pEvents = m_pIOData->events.Get();
	for (TINT i = 0; i < m_pIOData->numEvents; i++) {
		AIOEventData* pEvent = &pEvents[i];
		const AIOActionData* pActions = pEvent->actions.Get();
		for (TINT j = 0; j < pEvent->numActions; j++) {
			const AIOActionData* pAction = &pActions[j];
			const TFLOAT fDuration = DurationOf(pAction);
			IIOMessageUpdater* pUpdater = TNULL;
			switch (pAction->action) {
			case IOACTION_Shake: CreateShakeUpdaters(pAction, pEvent); break;
			case IOACTION_Rotate:
				if (IsTimedOrSpeed(fDuration)) pUpdater = new IORotateUpdater;
				break;
			case IOACTION_Move:
				if (IsTimedOrSpeed(fDuration)) {
					IOMoveUpdater* pMove = new IOMoveUpdater;
					// The target of a move to a link is fixed here, which is why ResolveLinks has
					// to run first.
					pMove->SetTarget(GetLinkedEntity(pEvent, pAction, 0));
					pUpdater = pMove;
				}
				break;
			case IOACTION_Fade:
				if (fDuration != 0.0f) pUpdater = new IOFadeUpdater;
				break;
			case IOACTION_Scale:
				if (fDuration != 0.0f) pUpdater = new IOScaleUpdater;
				break;
			default: break;
			}
			// Shake actions also leave through here, as CreateShakeUpdaters has already registered
			// theirs.
			if (pUpdater == TNULL) continue;
			pUpdater->SetOwner(this);
			pUpdater->SetAction(pAction);
			pUpdater->SetEvent(pEvent);
			AddUpdater(pUpdater);
		}
	}
}

// Gives this entity one shake updater and each linked IO entity another, so an action linked to
// two of them creates three. All share the action's address, by which FindUpdater finds the right
// one on each entity. Those on linked entities are given no event and belong to the entity whose
// list they join.
void AIOEntity::CreateShakeUpdaters(const AIOActionData* a_pAction, AIOEventData* a_pEvent)
{
	IOShakeUpdater* pOwn = new IOShakeUpdater;
	pOwn->SetOwner(this);
	pOwn->SetAction(a_pAction);
	pOwn->SetEvent(a_pEvent);
	AddUpdater(pOwn);
	const LinkRecord* pLinks = FindLinks(a_pEvent, a_pAction);
	if (pLinks == TNULL) return;
	for (TINT i = 0; i < pLinks->m_iNumLinks; i++) {
		ABaseEntity* pTarget = pLinks->m_pLinks[i].m_pEntity;
		if (pTarget == TNULL) continue;
		AIOEntity* pIOTarget = AsIOEntity(pTarget);
		TASSERT_SITE(pIOTarget != TNULL, "( pTarget == TNULL ) || pTarget->IsA( &TGetClass( AIOEntity ) )", "TASSERT");
		if (pIOTarget == TNULL) continue;
		IOShakeUpdater* pShake = new IOShakeUpdater;
		pShake->SetOwner(pIOTarget);
		pShake->SetAction(a_pAction);
		pIOTarget->AddUpdater(pShake);
	}
}

// ---- Events ----

void AIOEntity::RaiseEvent(TINT a_iEvent, ABaseEntity* a_pCaller)
{
	AIOActionData oKey;
	// The key lives on the stack for the length of this call, so nothing that receives it may keep
	// its address.
	oKey.action = a_iEvent;
	oKey.delay = 0.0f;
	oKey.arguments = TNULL;
	FireEvent(&oKey, a_pCaller);
}

// Entry point for every event on this entity. An inactive entity drops the event here, before it
// counts against any limit.
void AIOEntity::FireEvent(const AIOActionData* a_pKey, ABaseEntity* a_pCaller)
{
	if (!IsIOFlagSet(IOFLAG_Active)) return;
	// Depth 0 means this is the outermost event, so a new chain begins with a full budget and may
	// log its warnings again.
	if (ms_iChainDepth == 0) {
		ms_iChainEvents = 0;
		ms_bChainDepthReported = TFALSE;
		ms_bChainBudgetReported = TFALSE;
	}
	// Admission is decided before the depth counters rise, so a refused event leaves nothing to
	// undo.
	if (!AdmitEvent(a_pKey)) return;
	m_iEventDepth++;
	ms_iChainDepth++;
	if (m_pIOData == TNULL) {
		// Without IO data the event number itself is offered to the components, and all of them
		// hear it even after one has answered.
		OfferToComponents(a_pKey, a_pCaller, TFALSE);
	} else {
		AIOEventData* pEvents = m_pIOData->events.Get();
		for (TINT i = 0; i < m_pIOData->numEvents; i++) {
			// Several records may share an event number, and they run in data order. Conditions
			// are checked just before each record runs, so the actions of an earlier one can
			// change the flags or counter that a later one tests.
			if (pEvents[i].event == a_pKey->action && CheckEventConditions(&pEvents[i], a_pCaller))
				RunActions(&pEvents[i], a_pCaller);
		}
	}
	// Each depth counter that was raised must come down again, so no path may leave between the
	// increments and these lines.
	ms_iChainDepth--;
	m_iEventDepth--;
}

// Applies two limits. The budget bounds how many events a whole chain may run across all entities;
// the depth bounds how far one entity may nest inside its own events. If A raises an event on B
// that raises one on A, A is two deep and B one deep. Each limit logs once per chain, and refused
// events are not counted.
TBOOL AIOEntity::AdmitEvent(const AIOActionData* a_pKey)
{
	if (ms_iChainEvents >= MAX_CHAIN_EVENTS) {
		if (!ms_bChainBudgetReported)
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "IO entity %d: event %d: its chain has run %d events: the rest of it is dropped",
			           GetID(), a_pKey->action, ms_iChainEvents);
		ms_bChainBudgetReported = TTRUE;
		return TFALSE;
	}
	if (m_iEventDepth >= MAX_EVENT_DEPTH) {
		if (!ms_bChainDepthReported)
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "IO entity %d: event %d raised %d deep inside its own events: dropped", GetID(),
			           a_pKey->action, m_iEventDepth);
		ms_bChainDepthReported = TTRUE;
		return TFALSE;
	}
	ms_iChainEvents++;
	return TTRUE;
}

TUINT32 AIOEntity::GetFlagConditionMask(TINT a_iType)
{
	// An index outside the table gives 0, which CheckEventConditions treats as a condition that
	// cannot be met.
	return (a_iType >= 0 && a_iType < NUM_FLAG_CONDITIONS) ? s_auiFlagConditionMasks[a_iType] : 0;
}

TBOOL AIOEntity::CheckEventConditions(const AIOEventData* a_pEvent, ABaseEntity*)
{
	// A slot that still names this event means that the event is cooling down.
	for (TINT i = 0; i < m_iNumInputCooldowns; i++)
		if (m_pInputCooldowns[i].m_pEvent == a_pEvent) return TFALSE;
	if (a_pEvent->useFlagCondition == 1) {
		const TUINT32 uiMask = GetFlagConditionMask(a_pEvent->flagCondition);
		// Every bit of the mask must be set. Condition 4 has mask 0x3: flags 0x7 pass, while 0x5
		// fails because bit 1 is missing.
		if (uiMask == 0 || (m_uiIOFlags & uiMask) != uiMask) return TFALSE;
	}
	// The pointer is taken for any event but read for the counter events alone; other events may
	// carry null or a different record here.
	const TINT32* pThreshold = a_pEvent->GetParameters<TINT32>();
	switch (a_pEvent->event) {
	// With the counter at 5 and a threshold of 5, just the equal event passes, as the other two
	// compare strictly.
	case IOEVENT_CounterEqual: return pThreshold != TNULL && m_iCounter == *pThreshold;
	case IOEVENT_CounterBelow: return pThreshold != TNULL && m_iCounter < *pThreshold;
	case IOEVENT_CounterAbove: return pThreshold != TNULL && m_iCounter > *pThreshold;
	default: return TTRUE;
	}
}

void AIOEntity::RunActions(AIOEventData* a_pEvent, ABaseEntity* a_pCaller)
{
	if (a_pEvent->cooldown > 0.0f) {
		// The cooldown starts before the actions run, so an action that raises the same event
		// again finds it blocked. A slot is free when its time has run out. There is one for each
		// event with a cooldown, and a cooling event cannot get here through FireEvent, so one is
		// found.
		for (TINT i = 0; i < m_iNumInputCooldowns; i++) {
			if (m_pInputCooldowns[i].m_fRemaining > 0.0f) continue;
			m_pInputCooldowns[i].m_pEvent = a_pEvent;
			m_pInputCooldowns[i].m_fRemaining = a_pEvent->cooldown;
			break;
		}
		SetTicking(TTRUE);
	}
	// The state is restored before the event's own actions run, so they act on the new values. A
	// reset keeps the current colour.
	if (a_pEvent->event == IOEVENT_LevelLoaded) ApplyState(a_pEvent, TTRUE);
	else if (a_pEvent->event == IOEVENT_Reset) ApplyState(a_pEvent, TFALSE);
	const AIOActionData* pActions = a_pEvent->actions.Get();
	for (TINT i = 0; i < a_pEvent->numActions; i++) {
		// Undelayed actions run now in list order, while delayed ones wait for OnUpdate. With
		// delays of 1, 0 and 0.5 the second action runs first, then the third, then the first.
		if (pActions[i].delay > 0.0f) QueueAction(&pActions[i], a_pEvent, a_pCaller);
		else RunAction(&pActions[i], a_pEvent, a_pCaller);
	}
}

void AIOEntity::ApplyState(const AIOEventData* a_pEvent, TBOOL a_bColour)
{
	const AIOStateData* pState = a_pEvent->GetParameters<AIOStateData>();
	if (pState == TNULL) return;
	// Hit points and counter are cut to 16 bits: 70000 is stored as 4464. The counter is written
	// directly, so no counter events are raised as they would be by SetCounter.
	m_iHitPoints = TINT16(pState->hitPoints);
	m_iCounter = TINT16(pState->counter);
	SetVisible(pState->visible != 0);
	// This may raise the activated or deactivated event in the middle of the current one. After a
	// deactivation the remaining actions of the current event still run, but new events are
	// dropped while the entity stays inactive.
	SetActive(pState->active != 0);
	m_fTimerPeriod = pState->timerPeriod;
	// Packs alpha, red, green and blue from the top byte down, with alpha fixed at 255: red 255,
	// green 128, blue 0 gives 0xFFFF8000.
	if (a_bColour)
		m_uiColour = 0xFF000000u | (TUINT32(pState->red & 0xFF) << 16) | (TUINT32(pState->green & 0xFF) << 8) |
		             TUINT32(pState->blue & 0xFF);
}

// Stores the action in the first slot whose time has run out. Slots are not tied to particular
// actions, so one action may wait several times while slots are free; with none free it is not
// queued. The caller is held as a plain pointer and must still exist when the delay ends.
void AIOEntity::QueueAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent, ABaseEntity* a_pCaller)
{
	for (TINT i = 0; i < m_iNumActionDelays; i++) {
		ActionDelay& rDelay = m_pActionDelays[i];
		if (rDelay.m_fRemaining > 0.0f) continue;
		rDelay.m_fRemaining = a_pAction->delay;
		rDelay.m_pAction = a_pAction;
		rDelay.m_pEvent = a_pEvent;
		rDelay.m_pCaller = a_pCaller;
		break;
	}
	SetTicking(TTRUE);
}

AIOEntity::ActionHandler AIOEntity::GetActionHandler(TINT a_iAction)
{
	return (a_iAction >= 0 && a_iAction < NUM_ACTIONS) ? ms_aActionHandlers[a_iAction] : TNULL;
}

void AIOEntity::RunAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent, ABaseEntity* a_pCaller)
{
	// A handler in the table takes precedence; components see just the actions that have none, and
	// the first to answer ends the search.
	if (ActionHandler fnHandler = GetActionHandler(a_pAction->action)) fnHandler(a_pAction, a_pEvent, this, a_pCaller);
	else OfferToComponents(a_pAction, a_pCaller, TTRUE);
}

void AIOEntity::OfferToComponents(const AIOActionData* a_pAction, ABaseEntity* a_pCaller, TBOOL a_bStopAtAnswer)
{
	for (AIOEntityComponent* pComponent = m_pComponents; pComponent != TNULL; pComponent = pComponent->GetNext())
		if (pComponent->HandleAction(a_pAction, this, a_pCaller) && a_bStopAtAnswer) return;
}

// Raises the counter events in the order equal, above, below. Each compares the counter as it is
// at that moment, so an action of the equal event that changes it affects the two that follow. The
// value is cut to 16 bits: 40000 becomes -25536.
void AIOEntity::SetCounter(TINT a_iValue)
{
	m_iCounter = TINT16(a_iValue);
	RaiseEvent(IOEVENT_CounterEqual, this);
	RaiseEvent(IOEVENT_CounterAbove, this);
	RaiseEvent(IOEVENT_CounterBelow, this);
}

// ---- Links and targets ----

AIOEntity::LinkRecord* AIOEntity::FindLinks(const AIOEventData* a_pEvent, const AIOActionData* a_pAction)
{
	if (m_pIOData == TNULL || a_pEvent == TNULL || a_pAction == TNULL) return TNULL;
	// Links are keyed by position in the template, worked out from the pointers: the third event's
	// second action looks for the pair 2, 1. The event must therefore come from this entity's
	// template and the action from that event's own list.
	const TINT iEvent = TINT(a_pEvent - m_pIOData->events.Get());
	const TINT iAction = TINT(a_pAction - a_pEvent->actions.Get());
	for (TINT i = 0; i < m_uiNumLinks; i++)
		if (m_pLinks[i].m_iEventIndex == iEvent && m_pLinks[i].m_iActionIndex == iAction) return &m_pLinks[i];
	return TNULL;
}

ABaseEntity* AIOEntity::GetLinkedEntity(const AIOEventData* a_pEvent, const AIOActionData* a_pAction, TINT a_iIndex)
{
	const LinkRecord* pLinks = FindLinks(a_pEvent, a_pAction);
	// Null stands for a missing link record, an index out of range and a link without an entity
	// alike, so callers need one test.
	if (pLinks == TNULL || a_iIndex < 0 || a_iIndex >= pLinks->m_iNumLinks) return TNULL;
	return pLinks->m_pLinks[a_iIndex].m_pEntity;
}

TINT AIOEntity::GetRandomIndex(TINT a_iLower, TINT a_iUpper)
{
	// Equal bounds return early, so the generator is not asked for a number from an empty range.
	if (a_iLower == a_iUpper) return a_iLower;
	TASSERT(a_iUpper > a_iLower);
	ARandom* pRandom = ARandom::GetSingleton();
	// Reversed bounds would turn into a huge unsigned range in the call below, so they give the
	// lower bound, as does a missing generator. Bounds 2 and 5 ask for GetInt(3) and add 2.
	if (a_iUpper < a_iLower || pRandom == TNULL) return a_iLower;
	return a_iLower + TINT(pRandom->GetRandom().GetInt(TUINT32(a_iUpper - a_iLower)));
}

AIOEntity* AIOEntity::AsIOEntity(Varen::TObject* a_pObject)
{
	return Varen::TObject::DynamicCast<AIOEntity>(a_pObject);
}

// ---- Helpers of the actions ----

void AIOEntity::StartEffect(TINT a_iKey, ABaseEntity* a_pEntity)
{
	if (a_pEntity == TNULL) return;
	for (EffectNode* pNode = m_pEffects; pNode != TNULL; pNode = pNode->m_pNext) {
		if (pNode->m_iKey != a_iKey) continue;
		// Every node with the key is started at the entity's present transform; the entity is
		// remembered so that UpdateEffects can move the effect with it.
		pNode->m_pEntity = a_pEntity;
		pNode->m_oFX.Start(a_pEntity->GetTransform());
	}
	SetTicking(TTRUE);
}

void AIOEntity::StopEffect(TINT a_iKey, TBOOL a_bImmediately)
{
	for (EffectNode* pNode = m_pEffects; pNode != TNULL; pNode = pNode->m_pNext) {
		if (pNode->m_iKey != a_iKey) continue;
		if (a_bImmediately) pNode->m_oFX.StopImmediately();
		else pNode->m_oFX.Stop();
	}
}

IIOMessageUpdater* AIOEntity::FindUpdater(const AIOActionData* a_pAction) const
{
	for (IIOMessageUpdater* pUpdater = m_pUpdaters; pUpdater != TNULL; pUpdater = pUpdater->GetNext())
		if (pUpdater->GetAction() == a_pAction) return pUpdater;
	return TNULL;
}

void AIOEntity::StartUpdater(const AIOActionData* a_pAction, ABaseEntity* a_pOther)
{
	IIOMessageUpdater* pUpdater = FindUpdater(a_pAction);
	if (pUpdater == TNULL) return;
	// The other entity is set before Start so that it is in place when the updater begins.
	pUpdater->SetOther(a_pOther);
	pUpdater->Start();
	SetTicking(TTRUE);
}

void AIOEntity::StopRotations()
{
	for (IIOMessageUpdater* pUpdater = m_pUpdaters; pUpdater != TNULL; pUpdater = pUpdater->GetNext())
		if (pUpdater->GetAction()->action == IOACTION_Rotate) pUpdater->Stop();
}

Varen::TModelInstance* AIOEntity::GetEngineInstance()
{
	AEntityModelComponent* pModel = GetModelComponent();
	AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
}

void AIOEntity::SetAlpha(TFLOAT a_fAlpha)
{
	Varen::TModelInstance* pInstance = GetEngineInstance();
	if (pInstance == TNULL) return;
	pInstance->EnableAlphaBlend(TTRUE);
	pInstance->SetAlpha(a_fAlpha);
}

void AIOEntity::SetScale(const TVector4& a_rScale, TBOOL a_bUpdateBounds)
{
	AEntityModelComponent* pModel = GetModelComponent();
	if (AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL) pInstance->SetScale(a_rScale);
	// Replaces the extents with the scale, which lets them shrink; UpdateBoundsFromBox below can
	// just enlarge them.
	SetBoundingExtents(a_rScale);
	if (!a_bUpdateBounds) return;
	if (AIOCollisionComponent* pCollision = GetCollisionComponent()) {
		pCollision->ReenableCollision();
		UpdateBoundsFromBox(pCollision->GetBoxTransform(), a_rScale);
	}
}

void AIOEntity::PlayAnimationAction(const AIOActionData* a_pAction)
{
	AEntityModelComponent* pModel = GetModelComponent();
	AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	AVarenAnimInterface2* pAnims = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	if (pAnims == TNULL) return;
	for (const AnimationNode* pNode = m_pAnimations; pNode != TNULL; pNode = pNode->m_pNext) {
		if (pNode->m_pAction != a_pAction) continue;
		// A sequence that was not found is stored as -1, and the action then does nothing.
		if (pNode->m_iSequence >= 0) pAnims->PlayAnimation(pNode->m_iSequence, ANIMATION_BLEND_IN, 1.0f, 1.0f);
		return;
	}
}

// Enlarges the extents until they contain the box in whatever way it is turned, by taking the
// largest absolute distance of its eight corners from the entity on each axis. An unturned box
// centred 1 to the side along x with half extents 2, 1, 1 reaches from -1 to 3, so the x extent
// becomes at least 3.
void AIOEntity::UpdateBoundsFromBox(const TMatrix44& a_rBox, const TVector4& a_rHalfExtents)
{
	const TVector4& rPosition = GetPosition();
	const TVector4& rCentre = a_rBox.GetTranslation();
	const TVector4 vD(rCentre.x - rPosition.x, rCentre.y - rPosition.y, rCentre.z - rPosition.z, 0.0f);
	const TFLOAT afHalf[3] = {a_rHalfExtents.x, a_rHalfExtents.y, a_rHalfExtents.z};
	TVector4 avAxes[3];
	for (TINT i = 0; i < 3; i++) {
		const TVector4& rRow = a_rBox.AsBasisVector4(i);
		avAxes[i] = TVector4(rRow.x * afHalf[i], rRow.y * afHalf[i], rRow.z * afHalf[i], 0.0f);
	}
	TVector4 vExtents = GetBoundingExtents();
	for (TINT iCorner = 0; iCorner < 8; iCorner++) {
		TVector4 vP = vD;
		for (TINT i = 0; i < 3; i++) {
			// The bits of the corner number choose the signs: corner 5 has bits 0 and 2 set, so it
			// subtracts the first and third axes and adds the second.
			const TFLOAT fSign = (iCorner & (1 << i)) != 0 ? -1.0f : 1.0f;
			vP.x += fSign * avAxes[i].x;
			vP.y += fSign * avAxes[i].y;
			vP.z += fSign * avAxes[i].z;
		}
		vExtents.x = std::fmax(vExtents.x, std::fabs(vP.x));
		vExtents.y = std::fmax(vExtents.y, std::fabs(vP.y));
		vExtents.z = std::fmax(vExtents.z, std::fabs(vP.z));
	}
	SetBoundingExtents(vExtents);
}

void AIOEntity::RotateAction(const AIOActionData* a_pAction, AIOEventData*)
{
	const AIORotateArgs* pArgs = a_pAction->GetArguments<AIORotateArgs>();
	if (pArgs == TNULL) return;
	if (pArgs->duration != 0.0f) {
		StartUpdater(a_pAction, TNULL);
		return;
	}
	const TFLOAT fRadians = pArgs->angle * Varen::TMath::DEGREES_TO_RADIANS;
	TMatrix44 oTransform = GetTransform();
	// A relative turn is applied to the present transform, so repeating the action adds up.
	if (pArgs->absolute == 0) {
		SetTransform(RotateAbout(oTransform, pArgs->axis, fRadians));
		return;
	}
	// The matrix is rebuilt from its Euler angles with one of them replaced, so the other two are
	// kept. The position is saved first because Identity clears it.
	const TVector4 vPosition = oTransform.GetTranslation();
	TVector3 vEuler;
	oTransform.GetEulerXYZ(vEuler);
	if (pArgs->axis == 0) vEuler.x = fRadians;
	else if (pArgs->axis == 1) vEuler.z = fRadians;
	else if (pArgs->axis == 2) vEuler.y = fRadians;
	oTransform.Identity();
	oTransform.RotateX(vEuler.x);
	oTransform.RotateY(vEuler.y);
	oTransform.RotateZ(vEuler.z);
	oTransform.SetTranslation(vPosition);
	SetTransform(oTransform);
}

void AIOEntity::MoveAction(const AIOActionData* a_pAction, AIOEventData* a_pEvent)
{
	const AIOMoveArgs* pArgs = a_pAction->GetArguments<AIOMoveArgs>();
	if (pArgs == TNULL) return;
	if (pArgs->duration != 0.0f) {
		StartUpdater(a_pAction, TNULL);
		return;
	}
	if (pArgs->toLink == 1) {
		// Without a linked entity the move is skipped; the offset is not used in its place.
		if (ABaseEntity* pTarget = GetLinkedEntity(a_pEvent, a_pAction, 0)) SetPosition(pTarget->GetPosition());
		return;
	}
	// From the initial position a repeated move ends at the same place, while from the current
	// position it adds up. Offsets 1, 2, 3 applied to 10, 10, 10 give 11, 7, 12.
	TVector4 vPosition = pArgs->fromInitial != 0 ? m_mInitialTransform.GetTranslation() : GetPosition();
	vPosition.x += pArgs->offsetX;
	vPosition.y -= pArgs->offsetZ;
	vPosition.z += pArgs->offsetY;
	SetPosition(vPosition);
}

void AIOEntity::FadeAction(const AIOActionData* a_pAction)
{
	const AIOFadeArgs* pArgs = a_pAction->GetArguments<AIOFadeArgs>();
	Varen::TModelInstance* pInstance = GetEngineInstance();
	if (pArgs == TNULL || pInstance == TNULL) return;
	if (pArgs->duration == 0.0f) {
		SetAlpha(pArgs->alpha);
		return;
	}
	// The cast holds because CreateUpdaters makes a fade updater for every fade action with a
	// duration other than 0, and an action's address is unique to it.
	IOFadeUpdater* pFade = static_cast<IOFadeUpdater*>(FindUpdater(a_pAction));
	if (pFade == TNULL) return;
	// The start value is read now, so a fade that begins during another continues from the alpha
	// reached.
	pFade->SetStartAlpha(pInstance->GetAlpha());
	pFade->Start();
	pFade->SetTime(pArgs->duration);
	SetTicking(TTRUE);
}

void AIOEntity::ScaleAction(const AIOActionData* a_pAction)
{
	const AIOScaleArgs* pArgs = a_pAction->GetArguments<AIOScaleArgs>();
	if (pArgs == TNULL) return;
	if (pArgs->duration == 0.0f) {
		SetScale(TVector4(pArgs->x, pArgs->y, pArgs->z, 1.0f), pArgs->growBounds != 0);
		return;
	}
	IOScaleUpdater* pScale = static_cast<IOScaleUpdater*>(FindUpdater(a_pAction));
	if (pScale == TNULL) return;
	AEntityModelComponent* pModel = GetModelComponent();
	const AModelInstance2* pInstance = pModel != TNULL ? pModel->GetModelInstance() : TNULL;
	// A scale runs even without a model, starting from 1, because SetScale also changes the
	// bounds.
	pScale->SetStartScale(pInstance != TNULL ? pInstance->GetScale() : TVector4(1.0f, 1.0f, 1.0f, 1.0f));
	pScale->Start();
	pScale->SetTime(pArgs->duration);
	SetTicking(TTRUE);
}

AIOEntityComponent* AIOEntity::FindComponent(TINT a_iType) const
{
	for (AIOEntityComponent* pComponent = m_pComponents; pComponent != TNULL; pComponent = pComponent->GetNext())
		if (pComponent->GetType() == a_iType) return pComponent;
	return TNULL;
}

AIOMeshComponent* AIOEntity::GetMeshComponent() const
{
	return static_cast<AIOMeshComponent*>(FindComponent(AIOComponentData::MESH_COMPONENT));
}

AIOCollisionComponent* AIOEntity::GetCollisionComponent() const
{
	return static_cast<AIOCollisionComponent*>(FindComponent(AIOComponentData::COLLISION_COMPONENT));
}

void AIOEntity::SetIOFlag(TUINT32 a_uiMask, TBOOL a_bSet)
{
	m_uiIOFlags = a_bSet ? (m_uiIOFlags | a_uiMask) : (m_uiIOFlags & ~a_uiMask);
}

void AIOEntity::AddComponent(AIOEntityComponent* a_pComponent)
{
	a_pComponent->SetNext(m_pComponents);
	m_pComponents = a_pComponent;
}

void AIOEntity::AddUpdater(IIOMessageUpdater* a_pUpdater)
{
	a_pUpdater->SetNext(m_pUpdaters);
	m_pUpdaters = a_pUpdater;
}

// ---- Entity operations ----

void AIOEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (IsIOFlagSet(IOFLAG_Active)) {
		// An inactive entity skips all of this, so its cooldowns, delays and timer stand still and
		// resume when it is active again.
		TBOOL bBusy = UpdateCooldowns(a_fDeltaTime);
		// The results are combined with |= rather than ||, so each part is updated even when an
		// earlier one was busy.
		bBusy |= UpdateDelays(a_fDeltaTime);
		bBusy |= UpdateUpdaters(a_fDeltaTime);
		bBusy |= UpdateTimer(a_fDeltaTime);
		bBusy |= UpdateComponents(a_fDeltaTime);
		bBusy |= UpdateEffects(a_fDeltaTime);
		// A part that runs actions also reports busy in that frame, so work they start gets at
		// least one more update before ticking can stop.
		if (!bBusy) SetTicking(TFALSE);
		if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->OnUpdate(a_fDeltaTime);
		m_uiIOFlags &= ~IOFLAG_SyncVisibility;
	}
	// Touching lasts from enter to exit, while touched is set by each touch message and cleared
	// below. After a touch the first update clears touched; if no touch arrives before the next
	// update, the player has left and the exit event is raised.
	if (IsIOFlagSet(IOFLAG_PlayerTouching) && !IsIOFlagSet(IOFLAG_PlayerTouched)) {
		RaiseEvent(IOEVENT_PlayerExit, this);
		m_uiIOFlags &= ~IOFLAG_PlayerTouching;
	}
	m_uiIOFlags &= ~IOFLAG_PlayerTouched;
	ABaseEntity::OnUpdate(a_fDeltaTime);
}

TBOOL AIOEntity::UpdateCooldowns(TFLOAT a_fDeltaTime)
{
	TBOOL bBusy = TFALSE;
	for (TINT i = 0; i < m_iNumInputCooldowns; i++) {
		InputCooldown& rCooldown = m_pInputCooldowns[i];
		if (rCooldown.m_fRemaining <= 0.0f) continue;
		bBusy = TTRUE;
		rCooldown.m_fRemaining -= a_fDeltaTime;
		// CheckEventConditions compares just the event pointer, so it must be cleared for the
		// event to run again.
		if (rCooldown.m_fRemaining <= 0.0f) rCooldown.m_pEvent = TNULL;
	}
	return bBusy;
}

TBOOL AIOEntity::UpdateDelays(TFLOAT a_fDeltaTime)
{
	TBOOL bBusy = TFALSE;
	for (TINT i = 0; i < m_iNumActionDelays; i++) {
		ActionDelay& rDelay = m_pActionDelays[i];
		if (rDelay.m_fRemaining <= 0.0f) continue;
		bBusy = TTRUE;
		rDelay.m_fRemaining -= a_fDeltaTime;
		// The action may queue into this slot again.
		if (rDelay.m_fRemaining <= 0.0f) RunAction(rDelay.m_pAction, rDelay.m_pEvent, rDelay.m_pCaller);
	}
	return bBusy;
}

TBOOL AIOEntity::UpdateUpdaters(TFLOAT a_fDeltaTime)
{
	TBOOL bBusy = TFALSE;
	for (IIOMessageUpdater* pUpdater = m_pUpdaters; pUpdater != TNULL; pUpdater = pUpdater->GetNext()) {
		if (!pUpdater->IsActive()) continue;
		pUpdater->Update(a_fDeltaTime);
		bBusy = TTRUE;
	}
	return bBusy;
}

TBOOL AIOEntity::UpdateTimer(TFLOAT a_fDeltaTime)
{
	if (m_fTimerPeriod <= 0.0f) return TFALSE;
	m_fTimerElapsed += a_fDeltaTime;
	// Raises at most one timer event per update and drops the overshoot. With a period of 1 and
	// steps of 0.4 it fires at 1.2 and starts again from 0.
	if (m_fTimerElapsed >= m_fTimerPeriod) {
		RaiseEvent(IOEVENT_Timer, this);
		m_fTimerElapsed = 0.0f;
	}
	return TTRUE;
}

TBOOL AIOEntity::UpdateComponents(TFLOAT a_fDeltaTime)
{
	TBOOL bBusy = TFALSE;
	for (AIOEntityComponent* pComponent = m_pComponents; pComponent != TNULL; pComponent = pComponent->GetNext()) {
		if (!pComponent->WantsUpdate()) continue;
		pComponent->OnUpdate(a_fDeltaTime);
		bBusy = TTRUE;
	}
	return bBusy;
}

TBOOL AIOEntity::UpdateEffects(TFLOAT a_fDeltaTime)
{
	TBOOL bBusy = TFALSE;
	for (EffectNode* pNode = m_pEffects; pNode != TNULL; pNode = pNode->m_pNext) {
		// The transform is handed over before the update, so the effect advances at the entity's
		// present place. The entity is null until the effect has been started.
		if (pNode->m_bFollow && pNode->m_pEntity != TNULL) pNode->m_oFX.SetTransform(pNode->m_pEntity->GetTransform());
		if (pNode->m_oFX.Update(a_fDeltaTime)) bBusy = TTRUE;
	}
	return bBusy;
}

void AIOEntity::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_Message3: RaiseEvent(IOEVENT_Message3, a_pCaller); break;
	case MESSAGE_Touch:
		if (a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
			// The first touch raises enter and then touch; later ones raise touch alone until
			// OnUpdate notices the exit.
			if (!IsIOFlagSet(IOFLAG_PlayerTouching)) {
				m_uiIOFlags |= IOFLAG_PlayerTouching;
				RaiseEvent(IOEVENT_PlayerEnter, a_pCaller);
			}
			m_uiIOFlags |= IOFLAG_PlayerTouched;
			RaiseEvent(IOEVENT_PlayerTouch, a_pCaller);
		} else if (a_pCaller != TNULL && a_pCaller->IsFlagged(ENTITYFLAG_Toucher)) {
			RaiseEvent(IOEVENT_OtherTouch, a_pCaller);
		}
		break;
	case MESSAGE_Attack: TakeAttack(IOEVENT_Attack, a_pCaller, a_pPacket); break;
	case MESSAGE_Attack2: TakeAttack(IOEVENT_Attack2, a_pCaller, a_pPacket); break;
	case MESSAGE_Attack3: TakeAttack(IOEVENT_Attack3, a_pCaller, a_pPacket); break;
	case MESSAGE_RaiseEvent:
		// The packet carries the event number to raise; without a parameter nothing is raised.
		if (const TINT32* pEvent = static_cast<const TINT32*>(a_pPacket->GetParamPointer()))
			RaiseEvent(*pEvent, a_pCaller);
		break;
	default: break;
	}
	// Components get every message, after the events it caused, even if the entity is inactive and
	// those events were dropped.
	for (AIOEntityComponent* pComponent = m_pComponents; pComponent != TNULL; pComponent = pComponent->GetNext())
		pComponent->OnEntityEvent(a_pCaller, a_pPacket);
}

void AIOEntity::TakeAttack(TINT a_iEvent, ABaseEntity* a_pCaller, const AEntityIOPacket* a_pPacket)
{
	// The attack event runs before the damage, so its actions still see the old hit points.
	RaiseEvent(a_iEvent, a_pCaller);
	const AAttackMessage* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
	if (pAttack == TNULL) return;
	// Wraps as 16-bit hit points do, for any value a record gives.
	m_iHitPoints = TINT16(TUINT32(m_iHitPoints) - TUINT32(pAttack->m_iValue));
	// 10 hit points less 15 leave -5 and raise the destroyed event. Each further attack that
	// leaves them at 0 or below raises it again.
	if (m_iHitPoints <= 0) RaiseEvent(IOEVENT_Destroyed, a_pCaller);
}

void AIOEntity::OnLODChanged(TUINT32 a_uiLODFlags)
{
	AIOMeshComponent* pMesh = GetMeshComponent();
	if ((a_uiLODFlags & FLAG_HighLOD) != 0) {
		if (pMesh != TNULL) {
			// Low LOD hides the mesh without touching the entity's own visible flag, so that flag
			// can decide here whether the mesh comes back.
			const TBOOL bVisible = IsFlagged(FLAG_Visible);
			pMesh->SetVisible(bVisible);
			if (bVisible) pMesh->SetTransform(GetTransform());
		}
		RaiseEvent(IOEVENT_HighLOD, this);
		return;
	}
	if (pMesh != TNULL) pMesh->SetVisible(TFALSE);
	RaiseEvent(IOEVENT_LowLOD, this);
}

void AIOEntity::OnDestroy()
{
	SetVisible(TFALSE);
	SetHashed(TFALSE);
	RemoveFromSimulation();
}

void AIOEntity::SetVisible(TBOOL a_bVisible)
{
	ABaseEntity::SetVisible(a_bVisible);
	if (AIOMeshComponent* pMesh = GetMeshComponent()) {
		pMesh->SetVisible(a_bVisible);
		// OnRender passes on the transform only when it has changed, so a mesh being shown is
		// given the current one directly.
		if (a_bVisible) pMesh->SetTransform(GetTransform());
	} else {
		m_uiIOFlags |= IOFLAG_SyncVisibility;
	}
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->SetEnabled(a_bVisible);
}

void AIOEntity::SetPosition(const TVector4& a_rvPosition)
{
	ABaseEntity::SetPosition(a_rvPosition);
	UpdateCollision();
}

void AIOEntity::SetTransform(const TMatrix44& a_rTransform)
{
	ABaseEntity::SetTransform(a_rTransform);
	UpdateCollision();
}

void AIOEntity::UpdateCollision()
{
	AIOCollisionComponent* pCollision = GetCollisionComponent();
	if (pCollision == TNULL) return;
	// The component gets the new transform before its box is read, so the bounds are measured
	// against the box in its new place.
	pCollision->SetWorldTransform(GetTransform());
	UpdateBoundsFromBox(pCollision->GetBoxTransform(), pCollision->GetBoxHalfExtents());
}

AEntityModelComponent* AIOEntity::GetModelComponent()
{
	AIOMeshComponent* pMesh = GetMeshComponent();
	return pMesh != TNULL ? pMesh->GetModelComponent() : TNULL;
}

TVector4 AIOEntity::GetSurfaceVelocity(const TVector4& a_rvPosition, ABaseEntity* a_pOther)
{
	AIOCollisionComponent* pCollision = GetCollisionComponent();
	// Without a collision component the surface carries nothing along.
	return pCollision != TNULL ? pCollision->GetSurfaceVelocity(a_rvPosition, a_pOther) : TVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

TQuaternion AIOEntity::GetSurfaceRotation(ABaseEntity* a_pOther)
{
	AIOCollisionComponent* pCollision = GetCollisionComponent();
	return pCollision != TNULL ? pCollision->GetSurfaceRotation(a_pOther) : TQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
}

void AIOEntity::OnRender()
{
	if (!IsFlagged(FLAG_TransformChanged)) return;
	if (AIOMeshComponent* pMesh = GetMeshComponent()) pMesh->SetTransform(GetTransform());
}

ACollisionObject* AIOEntity::GetCollisionObject()
{
	AIOCollisionComponent* pCollision = GetCollisionComponent();
	return pCollision != TNULL ? pCollision->GetCollisionObject() : TNULL;
}

TVector4 AIOEntity::GetFootPosition() const
{
	return GetTransform().GetTranslation();
}

void AIOEntity::OnReset(ABaseEntity* a_pCaller)
{
	SetTransform(m_mInitialTransform);
	SetPosition(m_mInitialTransform.GetTranslation());
	// Updaters stop before the reset event is raised, so that movements started by its actions are
	// not stopped again. Delays and cooldowns are not touched here.
	for (IIOMessageUpdater* pUpdater = m_pUpdaters; pUpdater != TNULL; pUpdater = pUpdater->GetNext()) pUpdater->Stop();
	RaiseEvent(IOEVENT_Reset, a_pCaller);
}

// The flag is set before the activated event and cleared after the deactivated one, because
// FireEvent drops events while it is clear; the other order would lose both. Setting the state the
// entity already has raises nothing.
void AIOEntity::SetActive(TBOOL a_bActive)
{
	if (a_bActive && !IsIOFlagSet(IOFLAG_Active)) {
		m_uiIOFlags |= IOFLAG_Active;
		RaiseEvent(IOEVENT_Activated, this);
	} else if (!a_bActive && IsIOFlagSet(IOFLAG_Active)) {
		RaiseEvent(IOEVENT_Deactivated, this);
		m_uiIOFlags &= ~IOFLAG_Active;
	}
}
