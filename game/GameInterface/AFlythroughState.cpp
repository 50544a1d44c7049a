/*
 * Plays a named scripted-camera sequence as a game state and gives control back when it ends or is
 * skipped. Insertion switches the camera, freezes enemy AI, pushes the movie input context and
 * shows the letterbox, and removal undoes these. Each update steps the stage from playing to
 * fading out to done, where the result 1 makes the controller remove the state. The fades belong
 * to the controller, so the last one runs on after this state has gone.
 */
#include "game/GameInterface/AFlythroughState.h"

#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AInputManager2.h"
#include "game/JobSystem/AJobQueue.h"

TDEFINE_CLASS(AFlythroughState, AGameState);

namespace {
}

AFlythroughState::AFlythroughState(const TCHAR* a_szSequence)
    : m_strSequence(a_szSequence), m_eStage(STAGE_Playing), m_bSkipRequested(TFALSE)
{
}

void AFlythroughState::OnInsertion()
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) {
		ACamera* pCamera = pCameras->SetCurrentCamera(ACamera::CT_SCRIPTED, 0, TTRUE);
		if (AScriptedCamera* pScripted = Varen::TObject::DynamicCast<AScriptedCamera>(pCamera))
			pScripted->PlaySequence(m_strSequence.GetString());
	}
	AGameStateController* pController = AGameStateController::GetSingleton();
	// FadeIn sets the screen to full black at once, which covers the cut to the scripted camera.
	pController->FadeIn(FADE_TIME, FADE_VIEWPORT);
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->SetAIFrozen(TTRUE);
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Movie);
	pController->SetLetterbox(TTRUE, 0.0f);
	AGameState::OnInsertion();
}

void AFlythroughState::OnRemoval()
{
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->SetCurrentCamera(ACamera::CT_FOLLOW, 0, TTRUE);
	if (AEnemyManager* pEnemies = AEnemyManager::GetSingleton()) pEnemies->SetAIFrozen(TFALSE);
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	AGameStateController::GetSingleton()->SetLetterbox(TFALSE, 0.0f);
	AGameState::OnRemoval();
}

void AFlythroughState::OnActivate()
{
	// The GUI mode follows activation, not insertion, so it is popped while another state covers
	// this one and pushed again afterwards.
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PushMode(GUI_MODE);
	AGameState::OnActivate();
}

void AFlythroughState::OnDeactivate()
{
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->PopMode();
	AGameState::OnDeactivate();
}

TBOOL AFlythroughState::IsSkipRequested()
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	TBOOL bHeld = pInputManager != TNULL && pInputManager->IsCommandDown(COMMAND_Skip);
	// A held skip counts only when no fade runs. This ignores it during the opening fade-in and
	// keeps it from restarting the fade-out.
	if (bHeld && !AGameStateController::GetSingleton()->IsFading(FADE_VIEWPORT)) return TTRUE;
	return m_eStage != STAGE_FadingOut && m_bSkipRequested;
}

TINT AFlythroughState::OnUpdate(TFLOAT a_fDeltaTime)
{
	AGameStateServices& rServices = AGameStateServices::Get();
	AGameStateController* pController = AGameStateController::GetSingleton();
	switch (m_eStage) {
	case STAGE_Playing:
		if (!rServices.IsCameraSequencePlaying()) {
			m_eStage = STAGE_FadingOut;
			pController->FadeOut(FADE_TIME, FADE_VIEWPORT);
		}
		break;
	case STAGE_FadingOut:
		if (!pController->IsFading(FADE_VIEWPORT)) {
			m_eStage = STAGE_Done;
			// The fade-in restarts from black in the same controller update that removes this
			// state, so the camera and letterbox change back under it.
			pController->FadeIn(END_FADE_IN, FADE_VIEWPORT);
			return 1;
		}
		break;
	case STAGE_Done: return 1;
	}

	// Skipping joins the normal ending: the sequence stops and the fade-out case above finishes
	// the state on a later update.
	if (IsSkipRequested()) {
		rServices.StopCameraSequence();
		pController->FadeOut(FADE_TIME, FADE_VIEWPORT);
		m_eStage = STAGE_FadingOut;
		m_bSkipRequested = TFALSE;
	}

	if (AEntityFactory* pEntities = AEntityFactory::GetSingleton()) pEntities->Tick(a_fDeltaTime, TFALSE);
	rServices.Tick(AGameStateServices::SYSTEM_Projectiles, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_Enemies, a_fDeltaTime);
	rServices.Tick(AGameStateServices::SYSTEM_Pickups, a_fDeltaTime);
	if (AJobQueue* pJobs = AJobQueue::GetInstance()) pJobs->Update(a_fDeltaTime);
	return AGameState::OnUpdate(a_fDeltaTime);
}
