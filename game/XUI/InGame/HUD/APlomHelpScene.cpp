/*
 * Runs a speech bubble that stops play until the player has read it. The text and speaker are set
 * first; Tick then waits until the main HUD is the active scene, and Open pushes the bubble and
 * pauses the game and its sounds. Accept or back first completes the text reveal, then turns the
 * page, and after the last page closes the scene. Close undoes the pauses of Open, and its closed
 * flag keeps the scene from opening again.
 */
#include "game/XUI/InGame/HUD/APlomHelpScene.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/HUD/APlomHelpHud.h"
#include "game/XUI/InGame/HUD/APlomHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomHelpScene, TXUIScene);

namespace {

void HelpScenePlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void HelpSceneSetOpacity(TXUIElement* a_pElement, TFLOAT a_fOpacity)
{
	if (a_pElement != TNULL) a_pElement->SetOpacity(a_fOpacity);
}

void HelpSceneSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
}

// Gives an empty string instead of null, so callers can pass the result straight on.
const TWCHAR* HelpSceneString(TINT a_iStringID)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iStringID) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

// The in-game state's paused flag; the help scene holds play only over the in-game state.
void HelpScenePauseGame(TBOOL a_bPaused)
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	if (pState != TNULL) pState->SetPaused(a_bPaused);
}

} // namespace

APlomHelpScene::APlomHelpScene()
    : m_pHelpProp(TNULL), m_pBubble(TNULL), m_pPrompt(TNULL), m_pText(TNULL), m_apFaces(), m_pCountIcon(TNULL),
      m_pCountText(TNULL), m_bPaged(TFALSE), m_bClosed(TFALSE), m_iCurrentPage(0), m_iStringID(-1),
      m_pTextFormat(TNULL), m_wszCountText()
{
}

APlomHelpScene::~APlomHelpScene()
{
	// Done on destruction rather than in Close, so the mark is cleared even for a bubble that
	// never opened.
	APropTriggerHelp::ClearHelpShown();
}

void APlomHelpScene::OnCreated()
{
	TXUIScene::OnCreated();
	m_pBubble = FindChildElementByID(ID_Bubble);
	m_pPrompt = FindChildElementByID(ID_Prompt);
	TXUIElement* pText = FindChildElementByID(ID_Text);
	// The type is checked before the cast; with any other element the bubble runs without text and
	// IsRevealing stays false.
	m_pText = (pText != TNULL && pText->IsA(&TGetClass(APlomTextReveal))) ? static_cast<APlomTextReveal*>(pText) : TNULL;
	// The faces have consecutive ids, so speaker i is found at ID_Face0 + i.
	for (TINT i = 0; i < iMAXFACES; ++i) m_apFaces[i] = FindChildElementByID(ID_Face0 + i);
	m_pCountIcon = FindChildElementByID(ID_CountIcon);
	m_pCountText = FindChildElementByID(ID_CountText);
	// The prompt stays hidden until Tick finds the text fully revealed. Face 0 is the speaker
	// until SetSpeaker or ShowCountPage changes it.
	if (m_pPrompt != TNULL) m_pPrompt->SetVisible(TFALSE);
	HelpSceneSetOpacity(m_apFaces[0], 1.0f);
	HelpSceneSetOpacity(m_pCountIcon, 0.0f);
	HelpSceneSetOpacity(m_pCountText, 0.0f);
}

TXUIElement* APlomHelpScene::GetFace(TINT a_iSpeaker) const
{
	return (a_iSpeaker >= 0 && a_iSpeaker < iMAXFACES) ? m_apFaces[a_iSpeaker] : TNULL;
}

void APlomHelpScene::SetText(TINT a_iStringID, const TWCHAR* a_wszText)
{
	// A text given directly wins over the id, which then becomes -1. With neither, the pages
	// already set are kept.
	m_iStringID = a_wszText != TNULL ? -1 : a_iStringID;
	if (m_iStringID == -1 && a_wszText == TNULL) return;
	const TWCHAR* wszText = a_wszText != TNULL ? a_wszText : HelpSceneString(a_iStringID);
	m_bPaged = APlomTextPages::IsPaged(wszText);
	m_oPages.Split(wszText);
	ShowPage(0);
}

void APlomHelpScene::ShowPage(TINT a_iPage)
{
	// Stored before the check for a text control, so paging still reaches the last page without
	// one.
	m_iCurrentPage = a_iPage;
	if (m_pText == TNULL) return;
	m_pText->SetText(m_oPages.GetPage(a_iPage), -1);
	const void* pShared = TNULL;
	// The lookup takes the page's start within the whole string, because the page's own text no
	// longer tells where it began.
	APlomTextPages::GetStringFormat(m_iStringID, m_oPages.GetPageStart(a_iPage), m_pTextFormat, pShared);
	m_pText->SetTextData(m_pTextFormat, pShared);
}

void APlomHelpScene::SetSpeaker(TINT a_iSpeaker)
{
	for (TXUIElement* pFace : m_apFaces) HelpSceneSetOpacity(pFace, 0.0f);
	TASSERT_SITE(a_iSpeaker >= 0 && a_iSpeaker < iMAXFACES, "a_iSpeaker >= 0 && a_iSpeaker < iMAXFACES", "TASSERT");
	// The assertion reports a bad speaker, and the clamp then picks the nearest face, so -1 shows
	// face 0.
	HelpSceneSetOpacity(m_apFaces[std::clamp(a_iSpeaker, 0, iMAXFACES - 1)], 1.0f);
}

// The icon and the count take the place of the faces; 3 found of 10 prints "3/10". SetSpeaker does
// not hide them again.
void APlomHelpScene::ShowCountPage(TINT a_iFound, TINT a_iTotal)
{
	for (TXUIElement* pFace : m_apFaces) HelpSceneSetOpacity(pFace, 0.0f);
	HelpSceneSetOpacity(m_pCountIcon, 1.0f);
	HelpSceneSetOpacity(m_pCountText, 1.0f);
	T2String16::Format(m_wszCountText, COUNTTEXT_SIZE, u"%d/%d", a_iFound, a_iTotal);
	HelpSceneSetText(m_pCountText, m_wszCountText);
}

TBOOL APlomHelpScene::IsRevealing() const
{
	// Characters remain to be shown.
	return m_pText != TNULL && m_pText->IsRevealing() && m_pText->GetRevealedCount() < m_pText->GetLength();
}

void APlomHelpScene::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// A closed scene gets only the base step. Otherwise it would open itself again as soon as the
	// HUD became active.
	if (pXUI == TNULL || m_bClosed) {
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}
	TXUIScene* pActive = pXUI->GetActiveScene();
	const TBOOL bBusy = pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending();
	// True while the bubble is on top and already while the transition to it is running.
	if (pActive == this || (bBusy && pXUI->GetTransToScene() == this)) {
		// The world stands still, but the players and the buildings go on.
		if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->Update(a_fDeltaTime);
		if (ABuildingManager* pBuildings = ABuildingManager::GetSingleton()) pBuildings->Update(a_fDeltaTime);
		if (m_pPrompt != TNULL) m_pPrompt->SetVisible(!IsRevealing());
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}
	// Tested on each tick until it holds: a running transition, a pending press or another active
	// scene only delays the opening.
	if (!bBusy && pActive != TNULL && pActive->IsA(&TGetClass(APlomHud))) Open();
}

void APlomHelpScene::Open()
{
	APlomHelpHud* pBox = APropTriggerHelp::GetHudHelpBox();
	// A prompt still showing in the HUD is closed first. PlayHide does not touch the trigger's
	// showing mark, so it is cleared here.
	if (pBox != TNULL && APropTriggerHelp::IsBoxShowing()) {
		pBox->PlayHide();
		APropTriggerHelp::SetBoxShowing(TFALSE);
	}
	TXUI::GetSingleton()->PushScene(TNULL, this);
	// The pause flag and the sound category stay set until Close releases both, so each must be
	// matched there.
	HelpScenePauseGame(TTRUE);
	ASoundInterface::SetCategoryPaused(SOUNDCATEGORY_GAME, TTRUE);
}

TBOOL APlomHelpScene::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Back acts as accept: the bubble has no other way out, and Escape must leave it.
	if (a_iButton != BUTTON_ACCEPT && a_iButton != BUTTON_BACK) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	// A press after closing is swallowed, so the scene cannot be closed and popped twice.
	if (m_bClosed) return TTRUE;
	// The first press only completes the text; it takes another to turn the page or close.
	// IsRevealing has already checked that the text control exists.
	if (IsRevealing()) {
		m_pText->SetRevealed(TTRUE);
		return TTRUE;
	}
	const TINT iLastPage = m_oPages.GetNumPages() - 1;
	if (m_bPaged && m_iCurrentPage < iLastPage) {
		ShowPage(m_iCurrentPage + 1);
		// ShowPage has already moved m_iCurrentPage, so this tests the new page. With three pages,
		// going to the second sets the "next" string and going to the third the "last" one.
		HelpSceneSetText(m_pPrompt, HelpSceneString(m_iCurrentPage == iLastPage ? STRING_LAST : STRING_NEXT));
		if (m_pPrompt != TNULL) m_pPrompt->SetVisible(TFALSE);
		return TTRUE;
	}
	// Close comes before the pop, so the closed flag is set by the time the HUD can become active
	// again.
	Close();
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
	return TTRUE;
}

void APlomHelpScene::Close()
{
	m_bClosed = TTRUE;
	APlomInputMap* pInput = APlomInputMap::GetInstance();
	if (pInput != TNULL) pInput->SuspendFor(CLOSE_INPUT_HOLD);
	ASoundInterface::SetCategoryPaused(SOUNDCATEGORY_GAME, TFALSE);
	HelpScenePauseGame(TFALSE);
	// The maximum keeps a longer hold the hero already has; CLOSE_HERO_HOLD is only the least he
	// gets.
	if (APlomEntity* pHero = APlayerManager::FindPlayerPlom(0))
		pHero->SetHoldTime(std::max(pHero->GetHoldTime(), CLOSE_HERO_HOLD));
	// The targets are told only after the game and its sounds have resumed, so whatever they start
	// does not begin under the pause.
	if (m_pHelpProp != TNULL) m_pHelpProp->SendToTargets(TNULL);
	// Player 1's interact bit is cleared last, so one left over from before the close is not acted
	// on afterwards.
	if (pInput != TNULL) pInput->ClearActionBits(0, APlomInputMap::FLAG_Interact);
}

void APlomHelpScene::TransBackFrom()
{
	HelpScenePlay(m_pBubble, u"HideSpeech", u"EndHideSpeech");
	TXUIScene::TransBackFrom();
}

// The speech range starts when the transition to the bubble is complete; TransBackFrom plays its
// counterpart at the start of the way back.
void APlomHelpScene::OnTransToComplete()
{
	HelpScenePlay(m_pBubble, u"ShowSpeech", u"EndShowSpeech");
	TXUIScene::OnTransToComplete();
}
