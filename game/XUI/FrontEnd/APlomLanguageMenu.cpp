#include "game/XUI/FrontEnd/APlomLanguageMenu.h"

#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Main/SteamManager.h"

using namespace Varen;

TDEFINE_CLASS(APlomLanguageMenu, APlomMenu);

APlomLanguageMenu::APlomLanguageMenu() : APlomMenu(NO_MOVIE), m_iSelection(-1)
{
}

void APlomLanguageMenu::OnCreated()
{
	m_iSelection = -1;
}

TBOOL APlomLanguageMenu::OnPress(TXUIControl*, TINT)
{
	return TFALSE;
}

void APlomLanguageMenu::Render()
{
}

void APlomLanguageMenu::Tick(TFLOAT)
{
	// The step belongs to the menu state that shows it: while another state covers that one,
	// it waits.
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	if (pState == TNULL || !pState->IsA(&TGetClass(AXUIState)) || static_cast<AXUIState*>(pState)->GetScene() != this)
		return;
	if (ALocaleManager* pLocale = ALocaleManager::GetSingleton()) pLocale->SetLanguage(GetGameLanguage());
	// The language folder of every path below follows the language just set.
	AXUIState::LoadCommonSkin("commonskin.vrb", "commonskin.xur");
	AXUIState::LoadFrontEndSkin("frontendskin.vrb", "frontendskin.xur");
	AXUIState::LoadCommonPackage("common.vrb");
	AXUIState::LoadFrontEndPackage("frontend.vrb", TFALSE);
	if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) pGUIManager->ResetCursor();
	static_cast<AXUIState*>(pState)->SetExitAction(AXUIState::EXITACTION_LoadSaveFile);
}
