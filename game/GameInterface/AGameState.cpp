/*
 * Supplies the default behaviour of a game state: it passes life-cycle calls and updates on to
 * child states, watches the console key and manages one load icon shared by all states. The
 * controller calls the notifications, and overriding states call these versions to keep their
 * children and the console key working. The icon lives in a static pointer, so its create, draw
 * and destroy functions need no state.
 */
#include "game/GameInterface/AGameState.h"

#include "game/GameInterface/AGameStateController.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Input/AInputManager2.h"

TDEFINE_CLASS(AGameState, Varen::TObject);

Varen::T2GUIRectangle* AGameState::sm_pLoadIconRect = TNULL;

void AGameState::CreateLoadIcon()
{
	TASSERT_SITE(sm_pLoadIconRect == TNULL, "TNULL == sm_pLoadIconRect", "TASSERT");
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	// A second call keeps the existing icon. Without a GUI there is no icon, and the code that
	// uses it tests for null.
	if (sm_pLoadIconRect != TNULL || pGUI == TNULL) return;
	sm_pLoadIconRect = new Varen::T2GUIRectangle;
	sm_pLoadIconRect->Create(LOAD_ICON_SIZE, LOAD_ICON_SIZE);
	sm_pLoadIconRect->SetColour(0xFFFFFFFF);
	sm_pLoadIconRect->SetMaterial(pGUI->CreateMaterial(LOAD_ICON_TEXTURE));
	sm_pLoadIconRect->SetAnchorAndPivot(Varen::T2GUIElement::ANCHOR_BOTTOMLEFT, Varen::T2GUIElement::ANCHOR_BOTTOMLEFT);
}

void AGameState::DestroyLoadIcon()
{
	if (sm_pLoadIconRect == TNULL) return;
	// The material is read before the rectangle is deleted and destroyed after it, so the
	// rectangle never refers to a dead material.
	Varen::T2GUIMaterial* pMaterial = sm_pLoadIconRect->GetMaterial();
	sm_pLoadIconRect->Unlink();
	delete sm_pLoadIconRect;
	sm_pLoadIconRect = TNULL;
	if (Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance()) pGUI->DestroyMaterial(pMaterial);
}

void AGameState::RenderLoadIcon()
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	Varen::T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (sm_pLoadIconRect == TNULL || pRenderer == TNULL || sm_pLoadIconRect->SkipRender()) return;
	// The icon is in no GUI tree, so it needs its own scene around the three render calls.
	pRenderer->BeginScene();
	sm_pLoadIconRect->PreRender();
	sm_pLoadIconRect->Render();
	sm_pLoadIconRect->PostRender();
	pRenderer->EndScene();
}

AGameState::AGameState() : m_pParent(TNULL), m_uiFlags(0)
{
	AInputManager2* pInputManager = AInputManager2::GetSingleton();
	Varen::TInputDevice* pKeyboard = pInputManager != TNULL ? pInputManager->GetKeyboard() : TNULL;
	m_oInputHelper.Create(1, pKeyboard);
	m_oInputHelper.AddCode(CONSOLE_KEY_CODE);
}

AGameState::~AGameState()
{
	// Covers states deleted without a removal, such as one that PushState refuses. Its children
	// then get no OnRemoval.
	m_oChildStates.DeleteAll();
}

void AGameState::OnFadeComplete(TINT, TBOOL) {}

TINT AGameState::OnUpdate(TFLOAT a_fDeltaTime)
{
	m_oInputHelper.Update();
	if (m_oInputHelper.IsPressed(CONSOLE_KEY_CODE) && CanOpenConsole()) {
		AGameStateController* pController = AGameStateController::GetSingleton();
		// Only a request: the controller acts on it in CheckConsoleRequest, after the current
		// state's update has returned.
		if (pController != TNULL) pController->RequestConsole();
	}
	AAssetStreaming* pStreaming = AAssetStreaming::GetSingleton();
	if (sm_pLoadIconRect != TNULL && (pStreaming == TNULL || !pStreaming->HasActiveJobs()))
		sm_pLoadIconRect->SetVisible(TFALSE);
	// The children's results are dropped, so a child cannot get itself removed by returning 1.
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
	// The children are deleted only after each has had its OnRemoval. The list is then empty,
	// which leaves the destructor nothing to delete.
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
	// The pop deletes this state, so a caller must not touch it afterwards. If another state is
	// current, nothing is popped.
	if (bCurrent) pController->PopCurrentState();
}

void AGameState::AddChildState(AGameState* a_pChild)
{
	m_oChildStates.PushBack(a_pChild);
	a_pChild->m_pParent = this;
	// The child is inserted at once but not activated. It gets OnActivate the next time the parent
	// does. The child must not be null, and the parent owns it from here on.
	a_pChild->OnInsertion();
}
