#include "game/GameInterface/AGameState.h"

#include "game/GameInterface/AGameStateController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/Input/AInputManager2.h"

TDEFINE_CLASS(AGameState, Varen::TObject);

AGameState::AGameState() : m_pParent(TNULL), m_uiFlags(0)
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	Varen::TInputDevice* pKeyboard = pInputManager != TNULL ? pInputManager->GetKeyboard() : TNULL;
	m_oInputHelper.Create(1, pKeyboard);
	m_oInputHelper.AddCode(CONSOLE_KEY_CODE);
}

AGameState::~AGameState()
{
	m_oChildStates.DeleteAll();
}

void AGameState::OnFadeComplete(TINT, TBOOL) {}

TINT AGameState::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_oInputHelper.Update();
	if (m_oInputHelper.IsPressed(CONSOLE_KEY_CODE) && CanOpenConsole()) {
		AGameStateController* pController = AGameStateController::GetSingleton();
		if (pController != TNULL) pController->RequestConsole();
	}
	// Not built yet: AAssetStreaming and the load icon (T2GUIRectangle); once streaming has no
	// active jobs the icon is hidden here.
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnUpdate(a_fDeltaTime);
	return 0;
}

void AGameState::OnInsertion()
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnInsertion();
}

void AGameState::OnRemoval()
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnRemoval();
	m_oChildStates.DeleteAll();
}

void AGameState::OnSuspend()
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnDeactivate();
}

void AGameState::OnResume(AGameState* a_pPoppedState)
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnResume(a_pPoppedState);
}

void AGameState::OnActivate()
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnActivate();
}

void AGameState::OnDeactivate()
{
	for (auto it = m_oChildStates.Begin(); it != m_oChildStates.End(); ++it) it->OnDeactivate();
}

void AGameState::Remove()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	TBOOL bCurrent = pController != TNULL && pController->GetCurrentGameState() == this;
	TASSERT_SITE(bCurrent, "AGameStateController::GetSingleton()->GetCurrentGameState() == this", "TASSERT");
	if (bCurrent) pController->PopCurrentState();
}

void AGameState::AddChildState(AGameState* a_pChild)
{
	m_oChildStates.PushBack(a_pChild);
	a_pChild->m_pParent = this;
	a_pChild->OnInsertion();
}
