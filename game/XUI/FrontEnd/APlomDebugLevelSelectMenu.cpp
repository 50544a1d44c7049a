/*
 * Starts a level chosen in a debug list. OnCreated finds the list, and a press on it makes OnPress
 * read the chosen name and index from the current AXUIState, not from the list. ChooseStart turns
 * these into one action: an exit action set on that state, a scene pushed to ask for the player
 * count, or nothing. The second class here is a plain menu scene without a movie.
 */
#include "game/XUI/FrontEnd/APlomDebugLevelSelectMenu.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugLevelSelect.h"
#include "game/XUI/FrontEnd/Lists/APlomDebugMenuList.h"

using namespace Varen;

TDEFINE_CLASS(APlomDebugLevelSelectMenu, APlomMenu);
TDEFINE_CLASS(APlomChoosePatternsMenu, APlomMenu);

APlomChoosePatternsMenu::APlomChoosePatternsMenu() : APlomMenu(NO_MOVIE) {}

APlomDebugLevelSelectMenu::APlomDebugLevelSelectMenu() : APlomMenu(NO_MOVIE), m_pList(TNULL) {}

void APlomDebugLevelSelectMenu::OnCreated()
{
	TXUIScene::OnCreated();
	TXUIElement* pElement = FindChildElementByID(ID_List);
	// The class is tested before the cast. A control of another class counts as missing, and
	// presses then go to the menu base.
	m_pList = pElement != TNULL && pElement->IsA(&TGetClass(APlomDebugLevelSelect)) ? static_cast<APlomDebugLevelSelect*>(pElement)
	                                                                                 : TNULL;
	if (m_pList == TNULL) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Debug level selection: control %d is no level list", ID_List);
	if (TXUIElement* pNote = FindChildElementByID(ID_EmptyNote)) pNote->SetVisible(m_pList != TNULL && m_pList->GetNumItems() == 0);
}

// The index matters only with the music tester on. "MP_Test" with the tester off gives
// START_PLAYER_COUNT and "Test" gives START_LOAD. With the tester on, both give START_MUSIC_TEST
// at index 4 and START_NOTHING at index -1.
APlomDebugLevelSelectMenu::START APlomDebugLevelSelectMenu::ChooseStart(const TCHAR* a_szLevelName, TINT a_iLevelIndex,
                                                                        TBOOL a_bMusicTester)
{
	if (a_szLevelName == TNULL) return START_NOTHING;
	const TBOOL bArena = std::strlen(a_szLevelName) >= 3 && std::strncmp(a_szLevelName, "MP_", 3) == 0;
	if (bArena && !a_bMusicTester) return START_PLAYER_COUNT;
	if (!a_bMusicTester) return START_LOAD;
	return a_iLevelIndex != -1 ? START_MUSIC_TEST : START_NOTHING;
}

TBOOL APlomDebugLevelSelectMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// The null test keeps a press without a control from matching a list that was not found.
	if (a_pControl == TNULL || a_pControl != m_pList) return APlomMenu::OnPress(a_pControl, a_iController);
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	if (!bMenuState) return TTRUE;
	AXUIState* pMenuState = static_cast<AXUIState*>(pState);
	const START eStart =
	    ChooseStart(pMenuState->GetLevelNameToLoad(), pMenuState->GetLevelIndexToLoad(), APlomDebugMenuList::s_bMusicTester);
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	switch (eStart) {
		case START_LOAD:
		case START_MUSIC_TEST:
			if (pStatus != TNULL) pStatus->SetLevelMode(-1);
			pMenuState->SetExitAction(eStart == START_LOAD ? EXIT_LOAD_LEVEL : EXIT_MUSIC_TEST);
			break;
		case START_PLAYER_COUNT: {
			TXUI* pXUI = TXUI::GetSingleton();
			TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(NUMBER_PLAYERS_RESOURCE) : TNULL;
			TXUIScene* pScene = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
			// A missing scene is reported by its lookup, in this class's name.
			if (pScene == TNULL) break;
			// The new scene becomes a sibling of this one. It leaves its present parent first,
			// because an element hangs under one parent at a time.
			if (TXUIScene* pParent = GetParentScene()) {
				pScene->Unlink();
				pParent->AddChildTail(pScene);
			}
			pXUI->PushScene(this, pScene);
			break;
		}
		default:
			// With the music tester, a level without a table index cannot be tested.
			if (pStatus != TNULL && pMenuState->GetLevelNameToLoad() != TNULL) pStatus->SetLevelMode(-1);
			break;
	}
	// A press on the list counts as handled even when nothing was started, so the menu base does
	// not see it.
	return TTRUE;
}
