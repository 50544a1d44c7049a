/*
 * Runs a collectable bomb from waiting, through armed, to a timed cut-scene when the hero slams
 * it. Outside free paint, bombs wait in a static list sorted by required score; OnPointsChanged
 * walks it and makes the reached ones available, either arming them at once or after a queued
 * camera shot. Armed bombs move to a second static array. A direct slam calls Use, which starts a
 * clock that UpdateSequence advances and RunStep turns into steps, one state at a time.
 * FinishSequence gives control back, and OnReset returns the bomb to waiting.
 */
#include "game/Entities/APropGrassBomb.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityActLog.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropNeighbours.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundInterface.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropGrassBomb, AProp);

Varen::TParticleEffect* APropGrassBomb::sm_pIdleEffect = TNULL;
Varen::TParticleEffect* APropGrassBomb::sm_pPickupEffect = TNULL;
APropGrassBomb::ListNode* APropGrassBomb::sm_pFirstPending = TNULL;
std::vector<ABaseEntity*> APropGrassBomb::sm_vArmedArray;

namespace {

constexpr TINT LEVELMODE_FreePaint = 1;
constexpr TINT PLAYER_Main = 0;
// The gap a missing or refused sequence time keeps above the one before it.
constexpr TFLOAT SEQUENCE_STEP = 1.0f;

// The order must match the member pointers in ReadSequenceTimes, which pairs the two arrays by
// index.
const TCHAR* const SEQUENCE_KEYS[APropGrassBomb::NUM_SEQUENCE_TIMES] = {
	"Stop Player Time", "Start Transition Time", "Trigger Time", "End Transition Time", "Return To Game Time",
};
// The checks that report a badly ordered time, one per time after the first.
const TCHAR* const SEQUENCE_CHECKS[APropGrassBomb::NUM_SEQUENCE_TIMES] = {
	TNULL,
	"m_fStartTransitionTime > m_fStopPlayerTime",
	"m_fTriggerTime > m_fStartTransitionTime",
	"m_fEndTransitionTime > m_fTriggerTime",
	"m_fReturnToGameTime > m_fEndTransitionTime",
};

TBOOL IsFreePaint() { return AEntityNeighbours::Get().GetLevelMode() == LEVELMODE_FreePaint; }

Varen::TParticleEffect* FindEffect(const TCHAR* a_szName)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	return pEffects != TNULL ? pEffects->FindEffect(a_szName) : TNULL;
}

Varen::TParticleEffectHandle StartEffect(Varen::TParticleEffect* a_pEffect, const TMatrix44& a_rMatrix)
{
	Varen::TParticleEffectManager* pEffects = AFXCompositionInstance::GetEffectManager();
	Varen::TParticleEffectHandle hInstance = pEffects != TNULL ? pEffects->CreateInstance(a_pEffect) : TNULL;
	hInstance->SetMatrix(a_rMatrix);
	return hInstance;
}

} // namespace

APropGrassBomb::APropGrassBomb()
    : m_uiGrassBombFlags(0), m_iRequiredScore(0), m_iCameraRegion(-1), m_iScriptedSequence(-1), m_fTime(-1.0f),
      m_oListNode{TNULL, TNULL, this}, m_eList(BOMBLIST_None), m_fStopPlayerTime(0.0f),
      m_fStartTransitionTime(0.0f), m_fTriggerTime(0.0f), m_fEndTransitionTime(0.0f), m_fReturnToGameTime(0.0f),
      m_eSequenceState(SEQUENCE_Start), m_fHintTime(HINT_TIME)
{
	// Replaces the high byte with the priority and keeps the low byte: 0x1234 becomes the priority
	// followed by 0x34.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
}

APropGrassBomb::~APropGrassBomb()
{
	KillIdleEffect();
	StopHum();
	LeaveList();
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	// Another bomb may have taken over the boss role since, so the registration is cleared only
	// while it still names this one.
	if (rNeighbours.GetBossGrassBomb() == this) rNeighbours.SetBossGrassBomb(TNULL);
}

// The two effects are looked up once by name and shared by all bombs; ReleaseEffects only forgets
// the pointers.
void APropGrassBomb::LoadEffects()
{
	sm_pIdleEffect = FindEffect(EFFECT_Idle);
	sm_pPickupEffect = FindEffect(EFFECT_Pickup);
}

void APropGrassBomb::ReleaseEffects()
{
	sm_pIdleEffect = TNULL;
	sm_pPickupEffect = TNULL;
}

// ---- Set-up ----

void APropGrassBomb::OnCreate()
{
	AProp::OnCreate();
	SetVisible(TTRUE);
	APropNeighbours::Get().AddLevelGrassBomb();
}

void APropGrassBomb::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	CreateBody(a_rData);
	if (AModelInstance2* pInstance = GetModelInstance()) {
		if (Varen::TModelInstance* pModel = pInstance->GetModelInstance()) {
			pModel->SetAlpha(PENDING_ALPHA);
			pModel->EnableAlphaBlend(TTRUE);
		}
	}
	// The body exists from the start but stays disabled until Arm, so a waiting bomb takes no part
	// in physics.
	SetPhysicsEnabled(TFALSE);
	a_rData.GetInt(m_iRequiredScore, "Required Score");
	a_rData.GetInt(m_iCameraRegion, "Camera Region");
	a_rData.GetInt(m_iScriptedSequence, "Scripted Sequence");
	ReadSequenceTimes(a_rData);
	TBOOL bBoss = TFALSE;
	if (a_rData.GetBool(bBoss, "Trigger Boss Level Completion") && bBoss) {
		SetFlag(GRASSBOMBFLAG_BossLevelCompletion, TTRUE);
		APropNeighbours& rNeighbours = APropNeighbours::Get();
		APropGrassBomb* pOld = rNeighbours.GetBossGrassBomb();
		if (pOld != TNULL && pOld != this)
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Grass bomb %d: the level already has a boss-completion bomb; this one replaces it", GetID());
		rNeighbours.SetBossGrassBomb(this);
		// Hides only the model. The entity's own visible flag stays set, because MakeAvailable
		// refuses a bomb without it.
		if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	}
	// The list is sorted by required score, so this has to come after the score is read. In free
	// paint the bomb skips the list and OnLevelLoaded makes it available.
	if (!IsFreePaint()) InsertPending();
}

// Fills the five times so that they strictly increase, whatever the data holds. A missing,
// negative, non-finite or badly ordered time is replaced by the previous accepted time plus one
// second. For example 2, missing, 2.5, 6, 7 becomes 2, 3, 4, 6, 7: the 2.5 is refused because it
// is compared with the 3 already taken. RunStep relies on this order.
void APropGrassBomb::ReadSequenceTimes(const AEntityLoader::EntityData& a_rData)
{
	TFLOAT* apTimes[NUM_SEQUENCE_TIMES] = {&m_fStopPlayerTime, &m_fStartTransitionTime, &m_fTriggerTime,
	                                       &m_fEndTransitionTime, &m_fReturnToGameTime};
	TFLOAT fPrevious = 0.0f;
	for (TINT i = 0; i < NUM_SEQUENCE_TIMES; i++) {
		// The first time has nothing before it, so its replacement is one second flat; a given
		// value of 0 is accepted there.
		const TFLOAT fLadder = i == 0 ? SEQUENCE_STEP : fPrevious + SEQUENCE_STEP;
		TFLOAT fTime = 0.0f;
		if (!a_rData.GetFloat(fTime, SEQUENCE_KEYS[i])) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Grass bomb %d: no \"%s\"; %.2f s taken", GetID(), SEQUENCE_KEYS[i], fLadder);
			fTime = fLadder;
		} else if (!std::isfinite(fTime) || fTime < 0.0f) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Grass bomb %d: \"%s\" %g refused; %.2f s taken", GetID(), SEQUENCE_KEYS[i], fTime, fLadder);
			fTime = fLadder;
		} else if (i > 0 && !(fTime > fPrevious)) {
			TASSERT_SITE(fTime > fPrevious, SEQUENCE_CHECKS[i], "TASSERT");
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Grass bomb %d: \"%s\" %g not after the step before; %.2f s taken", GetID(),
			                  SEQUENCE_KEYS[i], fTime, fLadder);
			fTime = fLadder;
		}
		*apTimes[i] = fTime;
		fPrevious = fTime;
	}
}

void APropGrassBomb::CreateBody(const AEntityLoader::EntityData& a_rData)
{
	const Varen::TVRB* pVRB;
	const AEntityPhysicsData::Description* pDescription = FindPhysicsDescription("Grass bomb", pVRB);
	if (pDescription == TNULL) return;
	const AEntityParam::Physics* pParam = TNULL;
	if (a_rData.GetPhysicsData(pParam)) {
		CreatePhysicsFromData(pDescription, pVRB, *pParam, TFALSE);
	} else {
		AEntityPhysicsData::Shape oSphere;
		oSphere.m_eType = Varen::TShapeBaseClass::SHAPE_SPHERE;
		oSphere.m_oMatrix = TMatrix44::IDENTITY;
		// Y grows downwards, so moving the centre by minus the radius rests the sphere's lowest
		// point on the entity's origin.
		oSphere.m_oMatrix.SetTranslation(TVector4(0.0f, -SPHERE_RADIUS, 0.0f, 1.0f));
		oSphere.m_vParams = TVector4(SPHERE_RADIUS, 0.0f, 0.0f, 0.0f);
		CreatePhysicsData(*pDescription, &oSphere, 1, TFALSE);
	}
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

void APropGrassBomb::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	if (IsFreePaint()) MakeAvailable();
}

// ---- Availability ----

void APropGrassBomb::OnPointsChanged(TINT a_iPoints)
{
	// Scores arm bombs only when the game type is -1; with another type the pending list is left
	// alone.
	if (AEntityNeighbours::Get().GetMultiPlayerGameType() != -1) return;
	ListNode* pNode = sm_pFirstPending;
	// The sorted order lets the walk stop at the first score not yet reached. With 10, 20, 20 and
	// 50 pending, 20 points handles the first three and never looks past the 50.
	while (pNode != TNULL && pNode->m_pOwner->m_iRequiredScore <= a_iPoints) {
		// MakeAvailable unlinks the node.
		ListNode* pNext = pNode->m_pNext;
		// Boss bombs are passed over and stay pending, whatever the score; reaching their score
		// doesn't arm them.
		if (!pNode->m_pOwner->IsBossLevelCompletion()) pNode->m_pOwner->MakeAvailable();
		pNode = pNext;
	}
}

// Takes a waiting bomb out of its list and arms it, or queues its camera shot first and leaves the
// arming to UpdateQueuedShot. Calling it again on an armed or queued bomb does nothing.
void APropGrassBomb::MakeAvailable()
{
	if (m_uiGrassBombFlags & (GRASSBOMBFLAG_Armed | GRASSBOMBFLAG_CameraQueued)) return;
	// A used bomb is invisible until a reset, so it can't be made available a second time.
	if (!IsFlagged(FLAG_Visible)) return;
	LeaveList();
	// A negative sequence number means the bomb has no shot, while 0 is a valid one. Free paint
	// skips the shot.
	if (m_iScriptedSequence >= 0 && !IsFreePaint()) {
		APropNeighbours::Get().QueueSSCamera(m_iScriptedSequence);
		SetFlag(GRASSBOMBFLAG_CameraQueued, TTRUE);
	} else {
		Arm();
	}
}

void APropGrassBomb::Arm()
{
	SetFlag(GRASSBOMBFLAG_CameraQueued, TFALSE);
	SetFlag(GRASSBOMBFLAG_Armed, TTRUE);
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModelInstance* pModel = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pModel != TNULL) pModel->SetAlpha(1.0f);
	SetPhysicsEnabled(TTRUE);
	// Leaving first means the bomb can't end up in the armed array twice, which a later LeaveList
	// would only half undo, as it erases a single entry.
	LeaveList();
	JoinArmed();
	// An idle effect that is already held is kept rather than doubled.
	if (m_hIdleEffect == TNULL) {
		TMatrix44 oAt = TMatrix44::IDENTITY;
		oAt.SetTranslation(GetFootPosition());
		m_hIdleEffect = StartEffect(sm_pIdleEffect, oAt);
	}
	// Brings back the boss bomb's model, hidden since ReadParams or the last reset.
	if (IsBossLevelCompletion() && IsFlagged(FLAG_Visible) && m_pModelComponent != TNULL) ApplyModelVisibility(TTRUE);
	AEntityActLog::Line("grass bomb %d armed", GetID());
}

// Waits for the bomb's own shot. While it plays, the bomb arms once the shot reaches its end
// phase; while it is still queued, nothing happens.
void APropGrassBomb::UpdateQueuedShot()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (rNeighbours.IsPlayingCameraShot(m_iScriptedSequence)) {
		if (rNeighbours.GetCameraShotPhase() >= CAMERA_PHASE_End) Arm();
	} else if (!rNeighbours.IsSSCameraQueued(m_iScriptedSequence)) {
		Arm();
	}
}

// ---- The level's lists ----

void APropGrassBomb::InsertPending()
{
	LeaveList();
	ListNode* pPrev = TNULL;
	ListNode* pNext = sm_pFirstPending;
	// The <= puts a bomb behind those with an equal score, so ties keep the order of insertion.
	while (pNext != TNULL && pNext->m_pOwner->m_iRequiredScore <= m_iRequiredScore) {
		pPrev = pNext;
		pNext = pNext->m_pNext;
	}
	m_oListNode.m_pPrev = pPrev;
	m_oListNode.m_pNext = pNext;
	if (pPrev != TNULL) pPrev->m_pNext = &m_oListNode;
	else sm_pFirstPending = &m_oListNode;
	if (pNext != TNULL) pNext->m_pPrev = &m_oListNode;
	m_eList = BOMBLIST_Pending;
}

void APropGrassBomb::JoinArmed()
{
	// The last armed comes first.
	sm_vArmedArray.insert(sm_vArmedArray.begin(), this);
	m_eList = BOMBLIST_Armed;
}

// Unlinks the bomb from whichever collection m_eList names and can be called at any time, since a
// bomb in neither falls through. m_eList must match the real membership: the armed branch erases
// what std::find returns without checking for the end.
void APropGrassBomb::LeaveList()
{
	if (m_eList == BOMBLIST_Armed) {
		sm_vArmedArray.erase(std::find(sm_vArmedArray.begin(), sm_vArmedArray.end(), this));
	} else if (m_eList == BOMBLIST_Pending) {
		if (m_oListNode.m_pPrev != TNULL) m_oListNode.m_pPrev->m_pNext = m_oListNode.m_pNext;
		else sm_pFirstPending = m_oListNode.m_pNext;
		if (m_oListNode.m_pNext != TNULL) m_oListNode.m_pNext->m_pPrev = m_oListNode.m_pPrev;
		m_oListNode.m_pPrev = m_oListNode.m_pNext = TNULL;
	}
	m_eList = BOMBLIST_None;
}

// The returned pointer looks straight into the vector, so it holds only until the next bomb is
// armed or leaves. With no armed bombs it is null and the count 0.
TINT APropGrassBomb::GetArmedBombs(ABaseEntity* const*& a_rpBombs)
{
	a_rpBombs = sm_vArmedArray.empty() ? TNULL : sm_vArmedArray.data();
	return TINT(sm_vArmedArray.size());
}

// ---- Effects and sound ----

void APropGrassBomb::KillIdleEffect()
{
	m_hIdleEffect->Kill();
	// An empty handle is what lets Arm start a new idle effect after a reset.
	m_hIdleEffect = TNULL;
}

// The flag pairs each start with one stop, so repeated detail changes don't stack the sound.
void APropGrassBomb::StartHum()
{
	if (m_uiGrassBombFlags & GRASSBOMBFLAG_HumPlaying) return;
	APropNeighbours::Get().StartEntitySound(this, SOUNDGROUP_Common, SOUND_Hum);
	SetFlag(GRASSBOMBFLAG_HumPlaying, TTRUE);
}

void APropGrassBomb::StopHum()
{
	if (!(m_uiGrassBombFlags & GRASSBOMBFLAG_HumPlaying)) return;
	APropNeighbours::Get().StopEntitySound(this, SOUNDGROUP_Common, SOUND_Hum);
	SetFlag(GRASSBOMBFLAG_HumPlaying, TFALSE);
}

void APropGrassBomb::OnLODChanged(TUINT32 a_uiNewLOD)
{
	if (a_uiNewLOD == FLAG_LowLOD || !IsFlagged(FLAG_Visible) || !IsArmed()) StopHum();
	else StartHum();
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
	AModelInstance2* pInstance = GetModelInstance();
	// Comes after the base call so that an unarmed boss bomb ends up hidden whatever that call did
	// to the model.
	if (IsBossLevelCompletion() && !IsArmed() && pInstance != TNULL) pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
}

// ---- Use ----

TBOOL APropGrassBomb::IsDead() const { return !IsFlagged(FLAG_Visible); }

TBOOL APropGrassBomb::IsTargetable() { return IsFlagged(FLAG_Visible) && IsArmed(); }

void APropGrassBomb::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (a_pPacket->GetMessage() == MESSAGE_Slam) {
		const AAttackMessage* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
		const APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pCaller);
		// A caller that isn't a hero passes this test; a hero is turned away only while the
		// no-bomb flag is set.
		const TBOOL bHeroAllowed = pHero == TNULL || (pHero->GetPlomFlags() & HEROFLAG_NoGrassBomb) == 0;
		// A negative time means no sequence is running, so a second slam during the cut-scene
		// doesn't restart it.
		if (pAttack != TNULL && pAttack->m_eType == AAttackMessage::ATTACK_PlayerSlamDirect && bHeroAllowed &&
		    IsFlagged(FLAG_Visible) && IsArmed() && m_fTime < 0.0f)
			Use();
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}

// Starts the cut-scene by setting the clock to 0, which OnUpdate takes as running. The steps
// themselves begin in the next UpdateSequence.
void APropGrassBomb::Use()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	// FinishSequence sets this flag, so it is cleared before ticking is asked for.
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
	m_fTime = 0.0f;
	m_eSequenceState = SEQUENCE_Start;
	rNeighbours.SetMusicSnapshot(MUSIC_SNAPSHOT);
	ASoundInterface::PlayEvent3D(SOUNDGROUP_Common, SOUND_Use, GetPosition());
	SetVisible(TFALSE);
	rNeighbours.OnGrassBombUsed(PLAYER_Main);
	// Raises the camera delay by one for the length of the sequence; FinishSequence takes it back.
	rNeighbours.ChangeSSCameraDelay(1);
}

// ---- Per frame ----

void APropGrassBomb::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	if (GetLOD() == FLAG_HighLOD && IsFlagged(FLAG_Visible)) {
		AModelInstance2* pInstance = GetModelInstance();
		const APickupManager* pPickups = APickupManager::GetSingleton();
		if (pInstance != TNULL && pPickups != TNULL) {
			// The rotation comes from the pickup manager, so bombs turn in step. It replaces the
			// whole model matrix, hence the position is put back; the entity's own transform isn't
			// touched.
			TMatrix44 oSpin = pPickups->GetRotation(0, TFALSE);
			oSpin.SetTranslation(GetPosition());
			pInstance->SetTransform(oSpin);
		}
	}
	UpdateHint(a_fDeltaTime);
	if (m_fTime >= 0.0f) UpdateSequence(a_fDeltaTime);
	if (IsQueued()) UpdateQueuedShot();
}

// Shows the hint once, after the bomb's own camera shot has been on screen for the hint time. The
// countdown pauses, without starting over, while the view is fading in or the letterbox is busy.
void APropGrassBomb::UpdateHint(TFLOAT a_fDeltaTime)
{
	if (!IsFlagged(FLAG_Visible) || !IsArmed() || (m_uiGrassBombFlags & GRASSBOMBFLAG_HintShown) || m_iScriptedSequence < 0)
		return;
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	if (!rNeighbours.IsPlayingCameraShot(m_iScriptedSequence) || rNeighbours.IsViewportFadingIn() ||
	    !rNeighbours.IsLetterBoxHudIdle())
		return;
	m_fHintTime -= a_fDeltaTime;
	if (m_fHintTime > 0.0f) return;
	SetFlag(GRASSBOMBFLAG_HintShown, TTRUE);
	rNeighbours.DisplayGrassBombHint();
}

void APropGrassBomb::UpdateSequence(TFLOAT a_fDeltaTime)
{
	const TFLOAT fPrevious = m_fTime;
	m_fTime += a_fDeltaTime;
	if (m_fTime > VIEW_START) UpdateView(fPrevious);
	if (!RunStep()) m_fTime = fPrevious;
}

// Keeps a shockwave effect in front of the camera, at VIEW_DISTANCE along the line towards a point
// VIEW_HEIGHT above the bomb. It does nothing without a current hero or camera.
void APropGrassBomb::UpdateView(TFLOAT a_fPreviousTime)
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	APlomEntity* pHero = rNeighbours.GetCurrentPlayerHero();
	TMatrix44 oCamera;
	if (pHero == TNULL || !rNeighbours.GetCurrentCameraTransform(oCamera)) return;
	const TVector4& vCamera = oCamera.GetTranslation();
	TVector4 vAbove = GetPosition();
	vAbove.y -= VIEW_HEIGHT;
	TVector4 vToward = vAbove - vCamera;
	vToward.w = 0.0f;
	// With the camera exactly on that point there is no direction to normalise; the zero vector is
	// kept and the effect sits at the camera.
	if (vToward.MagnitudeSq() > 0.0f) vToward.Normalise();
	TVector4 vAt = vCamera;
	vAt.x += vToward.x * VIEW_DISTANCE;
	vAt.y += vToward.y * VIEW_DISTANCE;
	vAt.z += vToward.z * VIEW_DISTANCE;
	// The effect faces against the camera's third basis vector.
	const TVector4& vForward = oCamera.AsBasisVector4(2);
	const TVector4 vFacing(-vForward.x, -vForward.y, -vForward.z, 0.0f);
	// The frame that crosses VIEW_START creates the shockwave; later frames only move it.
	if (a_fPreviousTime <= VIEW_START) pHero->StartShockwave(vAt, vFacing, VIEW_DURATION, VIEW_ALPHA, TTRUE);
	else pHero->UpdateShockwave(vAt, vFacing);
}

// Handles one state per call, so even a long frame that passes several times runs the steps in
// order over the following frames. Returns false when a step's time has come but the game isn't
// ready, which makes UpdateSequence hold the clock.
TBOOL APropGrassBomb::RunStep()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	APlomEntity* pHero = rNeighbours.GetPlayerHero(PLAYER_Main);
	switch (m_eSequenceState) {
	case SEQUENCE_Start:
		StartEffect(sm_pPickupEffect, GetTransform());
		SetVisible(TFALSE);
		LeaveList();
		KillIdleEffect();
		rNeighbours.SetLevelPaused(TTRUE);
		if (pHero != TNULL) pHero->SetState(APlomEntity::STATE_GRASSBOMB);
		m_eSequenceState = SEQUENCE_StopPlayer;
		break;
	case SEQUENCE_StopPlayer:
		if (m_fTime < m_fStopPlayerTime) break;
		// The hero may have changed state since the first step, so it is put back before the
		// sequence goes on.
		if (pHero != TNULL && pHero->GetPlomState() != APlomEntity::STATE_GRASSBOMB) pHero->SetState(APlomEntity::STATE_GRASSBOMB);
		// Returns before the letterbox is pushed, so retries over several frames push it only
		// once.
		if (rNeighbours.IsHeroBodyInSimulation(pHero) || !rNeighbours.IsHudIdle())
			return TFALSE;
		rNeighbours.PushLetterBox();
		if (pHero != TNULL && pHero->GetAnimationComponent() != TNULL)
			pHero->GetAnimationComponent()->SetState(HERO_ANIMSTATE_GrassBomb);
		rNeighbours.SetPlayerInSequence(PLAYER_Main, TTRUE);
		m_eSequenceState = SEQUENCE_StartTransition;
		break;
	case SEQUENCE_StartTransition:
		if (m_fTime < m_fStartTransitionTime) break;
		rNeighbours.SetForcedCameraRegion(m_iCameraRegion);
		m_eSequenceState = SEQUENCE_Trigger;
		break;
	case SEQUENCE_Trigger:
		if (m_fTime < m_fTriggerTime) break;
		SendToTargets(this);
		if (pHero != TNULL && (pHero->GetColour() & APlomEntity::COLOUR_INK)) pHero->WashColour();
		m_eSequenceState = SEQUENCE_EndTransition;
		if (IsBossLevelCompletion()) {
			// The fade is timed to end with the sequence: triggered at 4.02 s with a return at 6
			// s, it lasts 1.98 s. A long frame can carry the clock past the return time, and the
			// minimum is used then.
			const TFLOAT fFade = m_fReturnToGameTime - m_fTime;
			rNeighbours.FadeToWhite(fFade < 0.0f ? MIN_FADE_TIME : fFade);
		}
		break;
	case SEQUENCE_EndTransition:
		if (m_fTime < m_fEndTransitionTime) break;
		if (!rNeighbours.IsLetterBoxHudIdle()) return TFALSE;
		// A boss bomb keeps its letterbox up, as the level is about to be marked complete.
		if (!IsBossLevelCompletion()) rNeighbours.PopLetterBox();
		rNeighbours.SetForcedCameraRegion(-1);
		m_eSequenceState = SEQUENCE_ReturnToGame;
		break;
	case SEQUENCE_ReturnToGame:
		if (m_fTime >= m_fReturnToGameTime) FinishSequence();
		break;
	default: break;
	}
	return TTRUE;
}

// Undoes what Use and RunStep took hold of: music, pause, camera delay and the hero's sequence
// flag. The bomb stays invisible and in no list, so only a reset brings it back.
void APropGrassBomb::FinishSequence()
{
	APropNeighbours& rNeighbours = APropNeighbours::Get();
	rNeighbours.EndMusicSnapshot();
	// Marks the sequence as over; OnUpdate and OnMessage both test the sign.
	m_fTime = -1.0f;
	SetTicking(TFALSE);
	m_Flags |= FLAG_DontTick;
	if (APlomEntity* pHero = rNeighbours.GetPlayerHero(PLAYER_Main)) pHero->SetState(APlomEntity::STATE_BALLISTIC);
	rNeighbours.SetLevelPaused(TFALSE);
	rNeighbours.ChangeSSCameraDelay(-1);
	if (IsBossLevelCompletion()) rNeighbours.SetBossLevelComplete(TTRUE);
	rNeighbours.SetPlayerInSequence(PLAYER_Main, TFALSE);
}

// ---- Reset ----

void APropGrassBomb::OnReset(ABaseEntity*)
{
	StopHum();
	// These flags and the visibility are restored before MakeAvailable below, which returns early
	// for an armed, queued or invisible bomb.
	SetFlag(GRASSBOMBFLAG_Armed | GRASSBOMBFLAG_HintShown | GRASSBOMBFLAG_CameraQueued, TFALSE);
	SetVisible(TTRUE);
	AModelInstance2* pInstance = GetModelInstance();
	Varen::TModelInstance* pModel = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pModel != TNULL) pModel->SetAlpha(PENDING_ALPHA);
	if (IsBossLevelCompletion() && pInstance != TNULL) pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	SetPhysicsEnabled(TFALSE);
	SetTicking(TFALSE);
	m_Flags &= ~FLAG_DontTick;
	m_eSequenceState = SEQUENCE_Start;
	LeaveList();
	// Must come before MakeAvailable, since Arm starts an idle effect only when none is held.
	KillIdleEffect();
	m_fTime = -1.0f;
	// A reset can fall in the middle of the sequence, when the bomb's camera region is still
	// forced.
	APropNeighbours::Get().SetForcedCameraRegion(-1);
	if (IsFreePaint()) MakeAvailable();
	else InsertPending();
	m_fHintTime = HINT_TIME;
}
