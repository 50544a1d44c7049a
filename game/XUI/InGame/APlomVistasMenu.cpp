/*
 * Builds the screen shown over a finished level and reacts to its buttons. OnCreated pauses the
 * game, fetches Continue, names the level and lets RateVistas fetch, rate and label the vista
 * buttons. OnPress compares the pressed control with the pointers stored then, so creation has to
 * come first. The player manager does the scoring and runs the vista sequence, while this code
 * only maps button numbers to cameras and ranks to locale strings.
 */
#include "game/XUI/InGame/APlomVistasMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Sound/AMusicManager.h"
#include "game/XUI/InGame/APlomInGame.h"

using namespace Varen;

TDEFINE_CLASS(APlomVistasMenu, APlomMenu);

namespace {

// The longest name built is "XuiButton4", ten characters and a terminator, so 16 leaves room.
constexpr TINT kVistasMenuNameLength = 16;

// The downcast is unchecked, so any name passed here must belong to a TXUIControl in the scene
// file.
TXUIControl* VistasMenuControl(TXUIElement* a_pScene, const TWCHAR* a_wszName)
{
	TXUIElement* pElement = a_pScene->FindChildControl(a_wszName);
	return pElement != TNULL ? static_cast<TXUIControl*>(pElement) : TNULL;
}

const TWCHAR* VistasMenuString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

// Null covers both a missing camera manager and a vista the level doesn't have; callers treat the
// two alike.
ANedCameraFunction::FixedCam* VistasMenuCamera(TINT a_iVista)
{
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	return pCameras != TNULL ? pCameras->GetNedCameraFunction().FindVistaCamera(a_iVista) : TNULL;
}

TBOOL VistasMenuFreePaint()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL && pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint;
}

} // namespace

// The null pointers match no pressed control until OnCreated fills them in.
APlomVistasMenu::APlomVistasMenu() : APlomMenu(NO_MOVIE), m_apButtons{}, m_pContinue(TNULL)
{
}

void APlomVistasMenu::OnCreated()
{
	if (AInGameState* pState = AInGameState::GetCurrent()) {
		const AGameStatus* pStatus = AGameStatus::GetSingleton();
		TASSERT_SITE(pStatus == TNULL || !pStatus->IsMultiplayer(), "TFALSE == AGameStatus::GetSingleton()->IsMultiplayer()",
		             "TASSERT");
		pState->SetPaused(TTRUE);
		if (AMusicManager* pMusic = AMusicManager::GetSingleton()) {
			pMusic->PauseMusic(TFALSE, MUSIC_FADE_IN_TIME);
			pMusic->SetSnapshot(MUSIC_SNAPSHOT);
		}
		// Fetched only while an in-game state is current; otherwise it stays null and OnPress
		// leaves Continue to the base menu.
		m_pContinue = VistasMenuControl(this, u"XuiNavButton1");
	}
	ShowLevelName();
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->GetCursor()->SetActive(TTRUE, TTRUE);
	RateVistas();
}

// Level 0 gives string 124 and level 9 gives 133; level 10 or -1 gives -1, which ShowLevelName
// turns into an empty label.
TINT APlomVistasMenu::GetLevelNameString(TINT a_iLevel)
{
	return a_iLevel >= 0 && a_iLevel < NUM_NAMED_LEVELS ? STRING_FIRST_LEVEL_NAME + a_iLevel : -1;
}

void APlomVistasMenu::ShowLevelName()
{
	TXUIControl* pName = VistasMenuControl(this, u"LevelName2");
	if (pName == TNULL) return;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iString = GetLevelNameString(pStatus != TNULL ? pStatus->GetSPLevel() : -1);
	pName->SetText(iString >= 0 ? VistasMenuString(iString) : u"", -1);
}

void APlomVistasMenu::RateVistas()
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	for (TINT i = 0; i < NUM_VISTAS; ++i) {
		TWCHAR wszName[kVistasMenuNameLength];
		T2String16::Format(wszName, kVistasMenuNameLength, u"XuiButton%d", i + 1);
		m_apButtons[i] = VistasMenuControl(this, wszName);
		if (m_apButtons[i] == TNULL) continue;
		const ANedCameraFunction::FixedCam* pCamera = VistasMenuCamera(i);
		// A vista without a camera loses its button, whereas a missing player manager only leaves
		// the scene's own label in place.
		if (pCamera == TNULL) {
			m_apButtons[i]->SetVisible(TFALSE);
			continue;
		}
		if (pPlayers == TNULL) continue;
		// The score is kept per player, not per vista, so each rank must be read before the next
		// camera is scored. The rank itself serves as the locale string id.
		pPlayers->CalculateVistaScore(VISTA_PLAYER, pCamera);
		m_apButtons[i]->SetText(VistasMenuString(pPlayers->GetVistaScore(VISTA_PLAYER).m_iRank), -1);
	}
}

TBOOL APlomVistasMenu::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// Entries for missing buttons are null, so a null control would match them in the loop below.
	if (a_pControl == TNULL) return APlomMenu::OnPress(a_pControl, a_iController);
	for (TINT i = 0; i < NUM_VISTAS; ++i) {
		if (a_pControl != m_apButtons[i] || VistasMenuCamera(i) == TNULL) continue;
		if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) {
			// The vista is selected first so that the update already works on it. There is no
			// return here: the press also goes on to the base menu.
			pPlayers->SelectVista(i);
			pPlayers->UpdateVista();
		}
	}
	if (m_pContinue != TNULL && a_pControl == m_pContinue) {
		if (!VistasMenuFreePaint()) {
			OpenScoreMenu();
			return TTRUE;
		}
		if (AInGameState* pState = AInGameState::GetCurrent()) {
			pState->RequestExit();
			return TTRUE;
		}
	}
	return APlomMenu::OnPress(a_pControl, a_iController);
}

void APlomVistasMenu::OpenScoreMenu()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(SCORE_MENU_FILE) : TNULL;
	TXUIScene* pScore = pResource != TNULL ? pXUI->CreateSceneByIndex(pResource, 0) : TNULL;
	// A missing scene is reported by its lookup, in this class's name.
	if (pScore == TNULL) return;
	if (TXUIScene* pParent = GetParentScene()) {
		// The new scene leaves any list it is in before it joins the parent's children, next to
		// this menu.
		pScore->Unlink();
		pParent->AddChildTail(pScore);
	}
	pXUI->PushScene(this, pScore);
}

void APlomVistasMenu::OnTransToComplete()
{
	// Under any parent other than the in-game root the movie is skipped, but the menu's own step
	// still runs.
	if (APlomInGame* pRoot = TObject::DynamicCast<APlomInGame>(GetParentScene()))
		pRoot->PlayBackgroundMovie(BACKGROUND_MOVIE, TTRUE);
	APlomMenu::OnTransToComplete();
}
