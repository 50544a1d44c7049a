/*
 * Runs the end of a level as a state machine. OnLevelLoaded collects the door, the grate and their
 * sequence and bone IDs; OnUpdate moves idle to ready once the door reads open; OnMessage stores
 * the hero and enters exiting; OnUpdate then polls the hero's exit animation and completes the
 * level. During the exit, the camera and attach getters read their matrices from the door's
 * skeleton. m_hExitPoolInstance tracks the pool effect that belongs to the ready state.
 */
#include "game/Entities/APropTriggerLevelComplete.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropDoor.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropTriggerLevelComplete, APropTrigger);

namespace {

// Blend-in of the grate's closing pose on a reset.
constexpr TFLOAT GRATE_CLOSE_BLEND = 0.15f;

// Gives null at the first missing step, entity or model component, so callers may pass a door that
// was not found.
AModelInstance2* ModelOf(ABaseEntity* a_pEntity)
{
	AEntityModelComponent* pModel = a_pEntity != TNULL ? a_pEntity->GetModelComponent() : TNULL;
	return pModel != TNULL ? pModel->GetModelInstance() : TNULL;
}

TINT16 BoneOf(ABaseEntity* a_pEntity, const TCHAR* a_szBone)
{
	const AModelInstance2* pInstance = ModelOf(a_pEntity);
	// -1 means no bone; GetDoorBoneMatrix turns away negative IDs before using them.
	return pInstance != TNULL ? TINT16(pInstance->GetBoneID(a_szBone)) : TINT16(-1);
}

} // namespace

APropTriggerLevelComplete::APropTriggerLevelComplete()
    : m_oGrateMatrix(TMatrix44::IDENTITY), m_iExitState(EXITSTATE_Idle), m_pExitDoor(TNULL), m_pGrate(TNULL), m_pHero(TNULL),
      m_iGrateOpenAnimID(-1), m_iGrateCloseAnimID(-1), m_iDoorCamAnimID(-1), m_iDoorCamBoneID(-1), m_iDoorPlomBoneID(-1),
      m_fCameraWeight(0.0f), m_pExitPoolEffect(TNULL)
{
	// Single-player levels only.
	TASSERT_SITE(!AEntityNeighbours::Get().IsMultiplayerLevel(),
	             "!AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");
	// Replaces the high byte and keeps the low one: 0x0105 becomes 0x0305.
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (ZJUMP_PRIORITY << 8));
	SetHashed(TTRUE);
}

APropTriggerLevelComplete::~APropTriggerLevelComplete() { StopExitPool(TTRUE); }

void APropTriggerLevelComplete::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	APropTrigger::ReadParams(a_rData);
	SetTriggerFlags(TRIGGERFLAG_UseSlamAttack, TTRUE);
}

void APropTriggerLevelComplete::OnLevelLoaded()
{
	APropTrigger::OnLevelLoaded();
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (pTarget == TNULL) continue;
		// The exact class is required, so a prop of a derived class is not taken for the grate.
		// With several matches the last target wins.
		if (pTarget->IsExactly(&TGetClass(AProp)))
			m_pGrate = static_cast<AProp*>(pTarget);
		else if (pTarget->IsExactly(&TGetClass(APropDoor)))
			m_pExitDoor = static_cast<APropDoor*>(pTarget);
	}
	TASSERT_MSG(m_pGrate, "Trigger Level Complete not linked to an exit grate prop");
	TASSERT_MSG(m_pExitDoor, "Trigger Level Complete not linked to an exit door");

	// Without a grate or a door the IDs keep the constructor's -1, which the assertions below
	// report.
	if (m_pGrate != TNULL) {
		// OnReset restores this transform, so it has to be read before the exit sequence can move
		// the grate.
		m_oGrateMatrix = m_pGrate->GetTransform();
		m_iGrateOpenAnimID = TINT16(m_pGrate->GetSequenceID("LevelEnd_Alt"));
		m_iGrateCloseAnimID = TINT16(m_pGrate->GetSequenceID("Idle"));
	}
	if (m_pExitDoor != TNULL) {
		m_iDoorCamAnimID = TINT16(m_pExitDoor->GetSequenceID("LevelEnd_Camera_Alt"));
		m_iDoorCamBoneID = BoneOf(m_pExitDoor, "camera_loc");
		m_iDoorPlomBoneID = BoneOf(m_pExitDoor, "plomattach_loc");
	}
	TASSERT_MSG(-1 < m_iGrateOpenAnimID, "Could not find the LevelEnd animation in the exit grate model");
	TASSERT_MSG(-1 < m_iGrateCloseAnimID, "Could not find the Idle animation in the exit grate model");
	TASSERT_MSG(-1 < m_iDoorCamAnimID, "Could not find the LevelEnd_Camera animation in the exit door model");
	TASSERT_MSG(-1 < m_iDoorCamBoneID, "Could not find camera_loc bone in the exit door model");
	TASSERT_MSG(-1 < m_iDoorPlomBoneID, "Could not find plomattach_loc bone in the exit door model");

	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	// Looked up once per load; a null result makes ShowExitPool do nothing.
	m_pExitPoolEffect = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(EXIT_POOL_EFFECT) : TNULL;
}

// ---- States ----------------------------------------------------------------------------------

void APropTriggerLevelComplete::SetState(TINT32 a_iState)
{
	if (a_iState == m_iExitState) return;
	APropNeighbours& rN = APropNeighbours::Get();
	switch (a_iState) {
	case EXITSTATE_Idle:
		StopExitPool(TFALSE);
		m_pHero = TNULL;
		break;
	case EXITSTATE_Ready:
		m_pHero = TNULL;
		ShowExitPool();
		break;
	case EXITSTATE_Exiting:
		StopExitPool(TFALSE);
		rN.PlayLevelCompleteMusic();
		rN.SetLevelPaused(TTRUE);
		// The camera sequence is posed at its start before the hero is told, then runs.
		if (m_pExitDoor != TNULL) m_pExitDoor->PlayAnimation(m_iDoorCamAnimID, 0.0f, 0.0f, 1.0f, 0.0f);
		// Raised before the hero is told, so a GetExitCamera call made from within SetLevelExit
		// already gets the full weight.
		m_fCameraWeight = 1.0f;
		if (m_pHero != TNULL) m_pHero->SetLevelExit(this, GetCameraDirection());
		if (m_pGrate != TNULL) m_pGrate->PlayAnimation(m_iGrateOpenAnimID, 0.0f, 0.0f, 1.0f, 1.0f);
		if (m_pExitDoor != TNULL) m_pExitDoor->PlayAnimation(m_iDoorCamAnimID, 0.0f, 0.0f, 1.0f, 1.0f);
		break;
	case EXITSTATE_Done:
		CompleteLevel();
		return;
	default:
		TASSERT_MSG(TFALSE, "Unknown level exit state");
		return;
	}
	// Written after the case has run, so anything called above, such as SetLevelExit, still reads
	// the previous state through GetExitState.
	m_iExitState = a_iState;
}

void APropTriggerLevelComplete::CompleteLevel()
{
	APropNeighbours& rN = APropNeighbours::Get();
	rN.SetLevelPaused(TFALSE);
	rN.OnLevelComplete();
	// OnUpdate calls this method directly, without SetState, so the state has to be written here.
	m_iExitState = EXITSTATE_Done;
}

void APropTriggerLevelComplete::OnUpdate(TFLOAT a_fDeltaTime)
{
	// The door is polled, not heard. After a reset the exit therefore becomes ready again on the
	// next update if the door still reads open.
	if (m_iExitState == EXITSTATE_Idle && m_pExitDoor != TNULL && m_pExitDoor->GetDoorState() == APropDoor::DOORSTATE_Open)
		SetState(EXITSTATE_Ready);
	if (m_iExitState == EXITSTATE_Exiting && m_pHero != TNULL) {
		// Turned anew on each update of the exit, because the camera can move while the animation
		// runs.
		m_pHero->SetFacing(GetCameraDirection());
		// CompleteLevel sets the done state, which keeps this branch from running again on later
		// updates.
		if (!APropNeighbours::Get().IsHeroExitAnimationRunning(m_pHero)) CompleteLevel();
	}
	APropTrigger::OnUpdate(a_fDeltaTime);
}

void APropTriggerLevelComplete::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	if (m_iExitState != EXITSTATE_Ready || a_pPacket->GetMessage() != MESSAGE_ZJUMPHIT) return;
	if (a_pCaller == TNULL || !a_pCaller->IsExactly(&TGetClass(APlomEntity))) return;
	// Must precede SetState: its exiting case passes the exit and the camera direction to m_pHero
	// and skips that call when the pointer is null.
	m_pHero = static_cast<APlomEntity*>(a_pCaller);
	SetState(EXITSTATE_Exiting);
	m_pHero->SetPlomFlags(HEROFLAG_LEVELEXIT);
	APropNeighbours& rN = APropNeighbours::Get();
	if (!rN.IsUIChanging()) rN.PushLetterBox();
}

void APropTriggerLevelComplete::OnReset(ABaseEntity* a_pCaller)
{
	APropTrigger::OnReset(a_pCaller);
	// The state is written directly here, so no case of SetState runs during a reset.
	if (m_iExitState != EXITSTATE_Idle) {
		StopExitPool(TFALSE);
		m_pHero = TNULL;
		m_iExitState = EXITSTATE_Idle;
	}
	if (m_pGrate != TNULL) {
		m_pGrate->SetTransform(m_oGrateMatrix);
		m_pGrate->SetVisible(TTRUE);
		// The opening sequence is cut with no blend before Idle starts, so the two do not play
		// together.
		m_pGrate->StopAllAnimations(0.0f);
		m_pGrate->PlayAnimation(m_iGrateCloseAnimID, 0.0f, GRATE_CLOSE_BLEND, 1.0f, 1.0f);
	}
	m_pHero = TNULL;
	m_fCameraWeight = 0.0f;
	StopExitPool(TTRUE);
}

// ---- Camera and hero -------------------------------------------------------------------------

TVector4 APropTriggerLevelComplete::GetCameraDirection() const
{
	// Seeded with the trigger's own point, so a camera position left unwritten gives a difference
	// of zero below.
	TVector4 vCamera = GetPosition();
	APropNeighbours::Get().GetCurrentCameraPosition(vCamera);
	const TVector4& rvFrom = GetPosition();
	// Without a camera the direction is zero, which normalises to (0, 0, 1).
	TVector4 vDirection(vCamera.x - rvFrom.x, 0.0f, vCamera.z - rvFrom.z, 0.0f);
	// Height is already dropped, so the length is purely horizontal: a trigger at x 2, z 1 and a
	// camera at x 5, z 5 differ by (3, 4), which becomes (0.6, 0.8).
	vDirection.NormaliseXZ();
	return vDirection;
}

TBOOL APropTriggerLevelComplete::GetDoorBoneMatrix(TINT16 a_iBone, TMatrix44& a_rOut) const
{
	AModelInstance2* pInstance = ModelOf(m_pExitDoor);
	// Each false return leaves a_rOut untouched; both callers then fill it with the trigger's own
	// transform.
	if (pInstance == TNULL || a_iBone < 0) return TFALSE;
	Varen::TModelInstance* pEngine = pInstance->GetModelInstance();
	Varen::TSkeletonInstance* pSkeleton = pEngine != TNULL ? pEngine->GetSkeletonInstance() : TNULL;
	// Updated before the bone is read, so the matrix follows the current pose of the door's
	// sequence.
	if (pSkeleton != TNULL) pSkeleton->UpdateState(TFALSE);
	TMatrix44 oBone;
	if (!pInstance->GetBoneWorldMatrix(a_iBone, oBone)) return TFALSE;
	a_rOut.Multiply(oBone, APropDoor::BONE_CORRECTION);
	return TTRUE;
}

TFLOAT APropTriggerLevelComplete::GetExitCamera(TMatrix44& a_rOut) const
{
	if (!GetDoorBoneMatrix(m_iDoorCamBoneID, a_rOut)) {
		a_rOut = GetTransform();
		return 0.0f;
	}
	// 1 from the start of the exit and still 1 in the done state, until OnReset puts it back to 0.
	return m_fCameraWeight;
}

TFLOAT APropTriggerLevelComplete::GetExitCameraTime() const
{
	const AModelInstance2* pInstance = ModelOf(m_pExitDoor);
	const AVarenAnimInterface2* pAnim = pInstance != TNULL ? pInstance->GetAnimInterface() : TNULL;
	return pAnim != TNULL && m_iDoorCamAnimID >= 0 ? pAnim->GetAnimationTime(m_iDoorCamAnimID) : 0.0f;
}

void APropTriggerLevelComplete::GetHeroAttachMatrix(TMatrix44& a_rOut) const
{
	if (!GetDoorBoneMatrix(m_iDoorPlomBoneID, a_rOut)) a_rOut = GetTransform();
}

// ---- Exit pool -------------------------------------------------------------------------------

void APropTriggerLevelComplete::ShowExitPool()
{
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	// A running instance is kept: creating a second would overwrite the handle needed to stop the
	// first.
	if (m_hExitPoolInstance != TNULL || m_pExitPoolEffect == TNULL || pParticles == TNULL) return;
	m_hExitPoolInstance = pParticles->GetEffectManager()->CreateInstance(m_pExitPoolEffect);
	if (m_hExitPoolInstance == TNULL) return;
	m_hExitPoolInstance->SetMatrix(GetTransform());
}

void APropTriggerLevelComplete::StopExitPool(TBOOL a_bKill)
{
	Varen::TParticleEffectHandle hInstance = m_hExitPoolInstance;
	if (hInstance == TNULL) return;
	// Forgotten before it is ended, so a repeated call returns early, as when OnReset calls this
	// twice.
	m_hExitPoolInstance = TNULL;
	if (a_bKill)
		hInstance->Kill();
	else
		hInstance->Stop();
}
