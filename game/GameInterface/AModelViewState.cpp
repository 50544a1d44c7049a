/*
 * Shows one world model under a free camera and steps through its animation sequences. Insertion
 * sets up the resource manager, the camera and the menu input context. The update creates the
 * model instance once, when streaming is idle, and from then on calls ShowModel in each frame that
 * finds the model loaded. Removal gives back the input context, the instance and the resource
 * manager.
 */
#include "game/GameInterface/AModelViewState.h"

#include "engine/Render/TModelInstance.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Entities/AVRBResource.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Input/AInputManager2.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"

TDEFINE_CLASS(AModelViewState, AGameState);

AModelViewState::AModelViewState() : m_bLoaded(TFALSE), m_pModelInstance(TNULL), m_iCurrentSequence(-1) {}

TBOOL AModelViewState::IsCommandHeld(TINT a_iCommand)
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	return pInputManager != TNULL && pInputManager->IsCommandDown(a_iCommand, pInputManager->GetDeviceSlot(0));
}

void AModelViewState::OnInsertion()
{
	// The new manager is reached through its singleton afterwards, so the pointer is not kept.
	// OnRemoval destroys the singleton again.
	if (!AVRBResourceManager::IsSingletonCreated()) new AVRBResourceManager;
	AGameState::OnInsertion();
	if (ACameraManager* pCameras = ACameraManager::GetSingleton())
		if (ACamera* pCamera = pCameras->SetCurrentCamera(ACamera::CT_FREE, 0, TTRUE))
			pCamera->SetPositionAndTarget(Varen::TVector4(0.0f, -4.0f, -4.0f, 1.0f), Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton())
		pInputManager->PushInputContext(AInputManager2::INPUTCONTEXT_Menu);
}

void AModelViewState::OnRemoval()
{
	if (AInputManager2* pInputManager = AInputManager2::GetSingleton()) pInputManager->PopInputContext();
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	// The factory made the instance, so the factory destroys it, and it does so before the
	// resource manager goes.
	if (pFactory != TNULL && m_pModelInstance != TNULL) pFactory->DestroyInstance(m_pModelInstance);
	if (AVRBResourceManager::IsSingletonCreated()) AVRBResourceManager::DestroySingleton();
	m_pModelInstance = TNULL;
	AGameState::OnRemoval();
}

TINT AModelViewState::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (!m_bLoaded) {
		// Until streaming is idle only the base update runs, so the leave command has no effect
		// yet.
		if (!AGameStateServices::Get().IsStreamingIdle()) return AGameState::OnUpdate(a_fDeltaTime);
		if (AModelFactory* pFactory = AModelFactory::GetSingleton())
			m_pModelInstance = pFactory->CreateInstance("data/WorldModel.vrb", TTRUE, TTRUE);
		// Set even when no instance was made, so creation is tried only once. The view then stays
		// empty but can still be left.
		m_bLoaded = TTRUE;
	}
	if (m_pModelInstance != TNULL && m_pModelInstance->GetModel()->IsLoaded()) ShowModel(a_fDeltaTime);
	if (IsCommandHeld(COMMAND_Leave)) return 1;
	return AGameState::OnUpdate(a_fDeltaTime);
}

void AModelViewState::ShowModel(TFLOAT a_fDeltaTime)
{
	if (ARenderer* pRenderer = ARenderer::GetSingleton()) pRenderer->SetBackgroundColour(0, 0, 0);
	m_pModelInstance->SetTransform(Varen::TMatrix44::IDENTITY);
	Varen::TModelInstance* pEngine = m_pModelInstance->GetModelInstance();
	pEngine->EnableAlphaBlend(TTRUE);
	pEngine->SetAlpha(1.0f);
	m_pModelInstance->SetFlag(AModelInstance2::FLAG_Visible, TTRUE);
	m_pModelInstance->Update(a_fDeltaTime);

	AVarenAnimInterface2* pAnim = m_pModelInstance->GetAnimInterface();
	Varen::TSkeletonInstance* pSkeleton = pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
	const TINT iSequences = pSkeleton != TNULL ? pSkeleton->GetSkeleton()->GetSequenceCount() : 0;
	if (iSequences <= 0) return;
	// A running sequence plays on unless the command is down. The command is polled as held, not
	// as pressed, so holding it moves on one sequence per frame.
	if (m_iCurrentSequence >= 0 && pSkeleton->IsAnimating(m_iCurrentSequence) != TNULL &&
	    !IsCommandHeld(COMMAND_NextSequence))
		return;
	// The start value -1 selects sequence 0. After that the index wraps: with 3 sequences, 2
	// becomes (2 + 1) % 3 = 0.
	m_iCurrentSequence = TINT16(m_iCurrentSequence < 0 ? 0 : (m_iCurrentSequence + 1) % iSequences);
	pAnim->StopAllAnimations(0.0f);
	pAnim->PlayAnimation(m_iCurrentSequence, 0.15f, 1.0f, 1.0f);
}
