/*
 * Shows one help topic or message over a paused game, as tabs paged with Next, Prev or the accept
 * button. SetTopic fills the tabs from a table of string ids, while SetTitle switches to message
 * mode, where accept simply closes. Much of the closing path depends on the back scene: over the
 * letterbox Close starts a fade that Tick finishes, otherwise the scene is popped at once. The
 * transition callbacks move the cursor trails, resume play when the back scene is the HUD or
 * letterbox, and fire the help prop's targets.
 */
#include "game/XUI/InGame/APlomHelpFullScreen.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputInterface.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITabScene.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Input/APlomInputMap.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/ElementTypes/APlomTextReveal.h"
#include "game/XUI/InGame/APlomHelp.h"
#include "game/XUI/InGame/APlomInGame.h"
#include "game/XUI/InGame/APlomTextPages.h"
#include "game/XUI/InGame/HUD/APlomHud.h"
#include "game/XUI/InGame/HUD/APlomLetterBoxHud.h"

using namespace Varen;

TDEFINE_CLASS(APlomHelpFullScreen, TXUIScene);

namespace {

// Page strings of the topics, by topic.
constexpr TINT s_aiHelpZJump[] = {523, 524, 525, 526, 560};
constexpr TINT s_aiHelpPlomVision[] = {528, 529, 530};
constexpr TINT s_aiHelpCompass[] = {500, 501, 502, 503};
constexpr TINT s_aiHelpGetColour[] = {490, 491, 558};
constexpr TINT s_aiHelpGrymCameras[] = {562, 563, 564, 565};
constexpr TINT s_aiHelpJump[] = {493, 494, 495};
constexpr TINT s_aiHelpLandmarks[] = {519, 520, 521};
constexpr TINT s_aiHelpMixColour[] = {497, 498};
constexpr TINT s_aiHelpFightBack[] = {738, 739, 740};
// The same strings as topic 5 without 564, so a change to 562, 563 or 565 shows in both topics.
constexpr TINT s_aiHelpCameras[] = {562, 563, 565};
constexpr TINT s_aiHelpSooties[] = {515, 516, 517};
constexpr TINT s_aiHelpHeavySooties[] = {537, 538, 539};
constexpr TINT s_aiHelpEliteSooties[] = {554, 555, 556, 557};
constexpr TINT s_aiHelpJetBikes[] = {549, 550, 551, 552};
constexpr TINT s_aiHelpTurrets[] = {545, 546, 547};
constexpr TINT s_aiHelpTanks[] = {541, 542, 543};
constexpr TINT s_aiHelpLeechBots[] = {532, 533, 534, 535};

// Takes the page count from the array itself, so adding a string needs no second edit. It works
// only on a real array, not on a pointer.
#define HELPFULLSCREEN_PAGES(ARRAY) {ARRAY, TINT(TARRAYSIZE(ARRAY))}

constexpr const TWCHAR* s_wszHelpMessage = u"Message";
constexpr const TWCHAR* s_wszHelpGeneralScene = u"HelpFullscreen";
constexpr const TWCHAR* s_wszHelpLoadTransition = u"Transition";
constexpr const TCHAR* s_szHelpMusicSnapshot = "instruction";
// The in-game sound category that stops while help is open.
constexpr TINT kHelpSoundCategory = 2;
constexpr TINT kHelpFadeViewport = 0;

const char* const s_szHelpStateAssert = "TTRUE == pState->IsA( &TGetClass( AInGameState ) )";

// The in-game state, reported when the current state is another.
AInGameState* HelpInGameState()
{
	AInGameState* pState = AInGameState::GetCurrent();
	// Reports a missing state but still returns null, so callers have to test the result.
	TASSERT_SITE(pState != TNULL, s_szHelpStateAssert, "TASSERT");
	return pState;
}

TBOOL HelpMusicFollows(AMusicManager* a_pMusic)
{
	// Asked afresh on entering and on leaving: while the music is held silent or the inked
	// snapshot is active, help neither sets nor ends a snapshot.
	return a_pMusic != TNULL && !a_pMusic->IsHeldSilent() && !a_pMusic->IsInkedSnapshotActive();
}

void HelpSetPointerInput(TBOOL a_bEnabled)
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetPointerInputEnabled(a_bEnabled);
}

void HelpPopScene(TXUIScene* a_pScene)
{
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(a_pScene);
}

APlomTextReveal* HelpRevealOf(TXUIElement* a_pMessage)
{
	return (a_pMessage != TNULL && a_pMessage->IsA(&TGetClass(APlomTextReveal))) ? static_cast<APlomTextReveal*>(a_pMessage)
	                                                                            : TNULL;
}

TXUIControl* HelpControlOf(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsControl()) ? static_cast<TXUIControl*>(a_pElement) : TNULL;
}

// A string id's text, or empty without a locale.
const TWCHAR* HelpString(TINT a_iStringID)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iStringID) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

void HelpSetLocaleText(TXUIControl* a_pControl, TINT a_iStringID)
{
	if (a_pControl == TNULL) return;
	// Text and format record are set as a pair for the same string id; offset 0 because the string
	// is shown from its start.
	a_pControl->SetText(HelpString(a_iStringID), -1);
	const void* pFormat;
	const void* pShared;
	APlomTextPages::GetStringFormat(a_iStringID, 0, pFormat, pShared);
	a_pControl->SetTextData(pFormat, pShared);
}

} // namespace

// Indexed by topic number, so the order must match the numbers used elsewhere, such as 6 for the
// jump topic in the help menu. Entry 0 has no strings and fills no page.
const APlomHelpFullScreen::PageStrings APlomHelpFullScreen::sm_aPageStrings[NUM_TOPICS] = {
    {TNULL, 0},
    HELPFULLSCREEN_PAGES(s_aiHelpZJump),
    HELPFULLSCREEN_PAGES(s_aiHelpPlomVision),
    HELPFULLSCREEN_PAGES(s_aiHelpCompass),
    HELPFULLSCREEN_PAGES(s_aiHelpGetColour),
    HELPFULLSCREEN_PAGES(s_aiHelpGrymCameras),
    HELPFULLSCREEN_PAGES(s_aiHelpJump),
    HELPFULLSCREEN_PAGES(s_aiHelpLandmarks),
    HELPFULLSCREEN_PAGES(s_aiHelpMixColour),
    HELPFULLSCREEN_PAGES(s_aiHelpFightBack),
    HELPFULLSCREEN_PAGES(s_aiHelpCameras),
    HELPFULLSCREEN_PAGES(s_aiHelpSooties),
    HELPFULLSCREEN_PAGES(s_aiHelpHeavySooties),
    HELPFULLSCREEN_PAGES(s_aiHelpEliteSooties),
    HELPFULLSCREEN_PAGES(s_aiHelpJetBikes),
    HELPFULLSCREEN_PAGES(s_aiHelpTurrets),
    HELPFULLSCREEN_PAGES(s_aiHelpTanks),
    HELPFULLSCREEN_PAGES(s_aiHelpLeechBots),
};

#undef HELPFULLSCREEN_PAGES

APlomHelpFullScreen::APlomHelpFullScreen()
    : m_pHelpProp(TNULL), m_pNext(TNULL), m_pPrev(TNULL), m_pTabScene(TNULL), m_pTabFrame(TNULL),
      m_bMessageMode(TFALSE), m_iTopic(-1), m_bClosing(TFALSE), m_bOverPlay(TFALSE)
{
}

APlomHelpFullScreen::~APlomHelpFullScreen()
{
	// Teardown also ends the full-screen help, and undoes the pause if OnTransToComplete had found
	// the HUD or letterbox behind this scene.
	APropTriggerHelp::CloseFullscreenHelp();
	if (m_bOverPlay) LeaveHelp();
}

// ---- Pause ----

void APlomHelpFullScreen::EnterHelp()
{
	// Held buttons stop repeating first, so a repeat begun in play doesn't carry on into the help
	// pages.
	if (TInputInterface* pInput = TInputInterface::GetSingleton()) pInput->StopAllRepeats();
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TTRUE, TTRUE);
	if (AInGameState* pState = HelpInGameState()) pState->SetPaused(TTRUE);
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (HelpMusicFollows(pMusic)) pMusic->SetSnapshot(s_szHelpMusicSnapshot);
	ASoundInterface::SetCategoryPaused(kHelpSoundCategory, TTRUE);
}

void APlomHelpFullScreen::LeaveHelp()
{
	AInGameState* pState = HelpInGameState();
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (HelpMusicFollows(pMusic)) pMusic->EndSnapshot();
	ASoundInterface::SetCategoryPaused(kHelpSoundCategory, TFALSE);
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->EnableCursors(TFALSE, TTRUE);
	// The snapshot, sound category and cursors are put back in any case, but a level start still
	// pending keeps the game paused and its audio unresumed.
	if (pState != TNULL && !pState->IsLevelStartPending()) {
		AInGameState::ResumeAudio();
		pState->SetPaused(TFALSE);
	}
}

// ---- Filling ----

void APlomHelpFullScreen::SetTopic(TINT a_iTopic)
{
	// Rejected before anything is stored, so m_iTopic keeps its former value, -1 for a new scene.
	if (a_iTopic < 0 || a_iTopic >= NUM_TOPICS) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Help: topic %d is outside the table; the pages stay as they are\n",
		           a_iTopic);
		return;
	}
	m_iTopic = TINT8(a_iTopic);

	APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pProfiles != TNULL ? pProfiles->GetCurrentProfile() : TNULL;
	// Comes before the tab scene check, so the topic counts as seen even when the scene has no
	// tabs to fill.
	if (pProfile != TNULL && pProfile->GetData() != TNULL) pProfile->GetData()->SetTopicSeen(a_iTopic);

	if (m_pTabScene == TNULL) return;
	const PageStrings& rPages = sm_aPageStrings[a_iTopic];
	const TINT iNumTabs = TINT(m_pTabScene->GetNumTabs());
	// The story topics keep their last page as the scene file has it.
	TINT iFilled = iNumTabs;
	if (a_iTopic < FIRST_ENEMY_TOPIC) {
		TASSERT_SITE(iNumTabs <= rPages.m_iNumPages + 1,
		             "m_pTabScene->GetNumTabs() <= paPageStrings[ a_iTopic ].m_iNumPages + 1", "TASSERT");
		iFilled = iNumTabs - 1;
	}
	// Pages beyond the topic's strings keep the scene file's text.
	if (iFilled > rPages.m_iNumPages) iFilled = rPages.m_iNumPages;
	for (TINT i = 0; i < iFilled; ++i)
		HelpSetLocaleText(HelpControlOf(GetPageMessage(TUINT32(i))), rPages.m_piStrings[i]);
}

void APlomHelpFullScreen::SetTitle(const TWCHAR* a_wszTitle)
{
	// The title is written only in the general help scene, but message mode is switched on
	// whatever the scene's id.
	if (GetID() != TNULL && T2String16::Compare(GetID(), s_wszHelpGeneralScene) == 0) {
		if (TXUIControl* pTitle = HelpControlOf(FindChildElementByID(ID_GeneralTitle))) pTitle->SetText(a_wszTitle, -1);
	}
	m_bMessageMode = TTRUE;
}

void APlomHelpFullScreen::SetHelpProp(APropTriggerHelp* a_pProp)
{
	// Only the pointer is kept; the destructor doesn't delete the prop. It must stay valid until
	// OnTransBackFromComplete sends to its targets.
	m_pHelpProp = a_pProp;
}

// ---- Pages ----

TBOOL APlomHelpFullScreen::IsSwitchingTabs() const
{
	return m_pTabScene != TNULL && m_pTabScene->IsSwitching();
}

TBOOL APlomHelpFullScreen::IsOnLastPage() const
{
	// Tabs count from 0, so with four tabs the last is 3, as 3 + 1 >= 4. No tab scene also counts
	// as the last page, which lets OnPress close such a scene and use m_pTabScene freely after
	// this test.
	return m_pTabScene == TNULL || m_pTabScene->GetCurrentTab() + 1 >= m_pTabScene->GetNumTabs();
}

TXUIElement* APlomHelpFullScreen::GetPageMessage(TUINT32 a_uiPage) const
{
	// Null when the tab scene, the page or its message is absent; the helpers that receive the
	// result accept that.
	TXUIScene* pPage = m_pTabScene != TNULL ? m_pTabScene->GetTab(a_uiPage) : TNULL;
	return pPage != TNULL ? pPage->FindChildElement(s_wszHelpMessage) : TNULL;
}

void APlomHelpFullScreen::RevealPage(TUINT32 a_uiPage, TBOOL a_bRevealed)
{
	if (APlomTextReveal* pReveal = HelpRevealOf(GetPageMessage(a_uiPage))) pReveal->SetRevealed(a_bRevealed);
}

void APlomHelpFullScreen::SetNextText(TINT a_iString)
{
	if (m_pNext != TNULL) m_pNext->SetText(HelpString(a_iString), -1);
}

// ---- Closing ----

TBOOL APlomHelpFullScreen::IsBackSceneLetterBox() const
{
	return m_pBackScene != TNULL && m_pBackScene->IsA(&TGetClass(APlomLetterBoxHud));
}

TBOOL APlomHelpFullScreen::IsBackSceneHud() const
{
	return m_pBackScene != TNULL && m_pBackScene->IsA(&TGetClass(APlomHud));
}

void APlomHelpFullScreen::CloseWithFade()
{
	// The fade replaces the slide-out, so the transition is swapped for the null one. The scene
	// stays open until Tick sees the fade end.
	SetTransition(TRANSITION_BACKFROM, u"TransNull");
	m_bClosing = TTRUE;
	if (AGameStateController* pStates = AGameStateController::GetSingleton()) {
		// Alpha starts at 0 so that the full alpha Tick waits for can come only from this fade. It
		// has to run during the pause, because the game is still paused under the help.
		pStates->SetFadeAlpha(0.0f, kHelpFadeViewport);
		pStates->SetFadeDuringPause(TTRUE);
		pStates->FadeOut(CLOSE_FADE_TIME, kHelpFadeViewport);
	}
	HelpSetPointerInput(TFALSE);
}

void APlomHelpFullScreen::Close()
{
	// Both routes end in PopScene; only the letterbox route delays it until the screen has faded.
	if (IsBackSceneLetterBox())
		CloseWithFade();
	else
		HelpPopScene(this);
}

// ---- Element ----

void APlomHelpFullScreen::OnCreated()
{
	TXUIScene::OnCreated();
	if (AInGameState* pState = HelpInGameState()) pState->SetPaused(TTRUE);

	m_pNext = HelpControlOf(FindChildControl(u"Next"));
	m_pPrev = HelpControlOf(FindChildControl(u"Prev"));
	// Prev stays hidden until Tick finds the last page.
	if (m_pPrev != TNULL) m_pPrev->SetVisible(TFALSE);

	TXUIElement* pTabs = FindChildElement(u"TabScene");
	m_pTabScene = (pTabs != TNULL && pTabs->IsA(&TGetClass(TXUITabScene))) ? static_cast<TXUITabScene*>(pTabs) : TNULL;
	m_pTabFrame = m_pTabScene != TNULL ? m_pTabScene->FindChildElement(u"XuiNineGridColored") : TNULL;
	if (m_pTabFrame != TNULL) m_pTabFrame->SetColour(TAB_FRAME_COLOUR);

	if (m_pBackButton != TNULL) m_pBackButton->SetEnabled(TFALSE);
	SetScale(SCENE_SCALE, SCENE_SCALE);
	if (TXUIElement* pBg1 = FindChildElement(u"bg1")) pBg1->SetPosition(pBg1->GetX() - BACKGROUND_SHIFT, pBg1->GetY());
	TXUIElement* pBg2 = FindChildElement(u"bg2");
	// The second background moves only when the scene is not at its full height; the first always
	// moves.
	if (pBg2 != TNULL && GetHeight() != BACKGROUND_FULL_HEIGHT)
		pBg2->SetPosition(pBg2->GetX() - BACKGROUND_SHIFT, pBg2->GetY());
}

void APlomHelpFullScreen::Tick(TFLOAT a_fDeltaTime)
{
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->UpdateInput(a_fDeltaTime);

	AGameStateController* pStates = AGameStateController::GetSingleton();
	// Both tests are needed: a viewport that isn't fading may simply be clear, so full alpha shows
	// that the fade out has finished.
	if (m_bClosing && pStates != TNULL && !pStates->IsFading(kHelpFadeViewport) &&
	    pStates->GetFadeAlpha(kHelpFadeViewport) >= 1.0f) {
		// Cleared before the pop so that the scene is popped once. The pause fading and pointer
		// input changed by CloseWithFade are put back here too.
		m_bClosing = TFALSE;
		pStates->SetFadeDuringPause(TFALSE);
		HelpSetPointerInput(TTRUE);
		HelpPopScene(this);
	}

	// Prev's visibility doubles as the mark that this was done, so the last-page label is set once
	// per arrival. Pressing Prev hides it and arms the step again.
	if (m_pTabScene != TNULL && !m_bMessageMode && IsOnLastPage() && m_pPrev != TNULL && !m_pPrev->IsVisible()) {
		m_pPrev->SetVisible(TTRUE);
		SetNextText(STRING_NEXT_LAST);
	}

	TXUIScene::Tick(a_fDeltaTime);
}

TBOOL APlomHelpFullScreen::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	// A press during a tab switch is dropped, since the current tab is about to change.
	if (IsSwitchingTabs()) return TFALSE;
	APlomMenu::PlayPressSound(this);

	// Prev is shown only on the last page and leads back to page 0, whose text is set to
	// unrevealed first. The right press below counts on the tab scene going on from the last tab
	// to the first.
	if (a_pControl != TNULL && a_pControl == m_pPrev) {
		m_pPrev->SetVisible(TFALSE);
		SetNextText(STRING_NEXT);
		RevealPage(0, TFALSE);
		const TFLOAT fEnd = GetNamedFrameTime(u"EndTransTo");
		// A negative time means the scene has no such frame, and the timeline is then left where
		// it is.
		if (fEnd >= 0.0f) SetTimelineTime(fEnd);
		// Prev has just been hidden, so the focus must be taken off it.
		SetFocusElement(TNULL, a_iController);
		m_pPrev->SetFocus(TFALSE, TFALSE, TTRUE);
		if (m_pTabScene != TNULL) m_pTabScene->HandleButtonDown(BUTTON_RIGHT, a_iController);
		return TTRUE;
	}
	if (a_pControl == TNULL || a_pControl != m_pNext) return TFALSE;

	if (IsOnLastPage()) {
		APlomCursorTrail::HideAll();
		Close();
		return TTRUE;
	}
	const TUINT32 uiCurrent = m_pTabScene->GetCurrentTab();
	// The page being left is shown in full and the coming one starts unrevealed; OnChildTabChanged
	// restarts its reveal once it is current.
	RevealPage(uiCurrent, TTRUE);
	RevealPage(uiCurrent + 1, TFALSE);
	m_pTabScene->HandleButtonDown(BUTTON_RIGHT, a_iController);
	return TTRUE;
}

TBOOL APlomHelpFullScreen::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (IsSwitchingTabs()) return TFALSE;
	if (a_iButton != BUTTON_ACCEPT) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	// A message has no pages to step through, so accept pops the scene directly, without the
	// letterbox fade.
	if (m_bMessageMode || m_pTabScene == TNULL) {
		HelpPopScene(this);
		return TTRUE;
	}

	if (IsOnLastPage()) {
		// Accept closes only enemy topics here. On the last page of a story topic it is swallowed,
		// and closing is left to Next in OnPress.
		if (m_iTopic >= FIRST_ENEMY_TOPIC) Close();
		return TTRUE;
	}
	const TUINT32 uiNext = m_pTabScene->GetCurrentTab() + 1;
	RevealPage(uiNext, TFALSE);
	// With four tabs and tab 2 current, uiNext is 3 and 3 + 1 == 4, so the last page is coming. A
	// story topic then plays its confirm animation and focuses Next, the control that closes it.
	if (uiNext + 1 == m_pTabScene->GetNumTabs() && m_iTopic < FIRST_ENEMY_TOPIC) {
		m_oTimelineControl.PlayRange(u"Confirm", u"EndConfirm");
		SetControllerFocus(m_pNext, a_iController);
	}
	m_pTabScene->HandleButtonDown(BUTTON_RIGHT, a_iController);
	return TTRUE;
}

TBOOL APlomHelpFullScreen::OnChildSetFocus(TXUIControl*)
{
	APlomMenu::PlayFocusSound(this);
	return TFALSE;
}

TBOOL APlomHelpFullScreen::OnChildTabChanged(TXUIControl* a_pControl)
{
	// Only this scene's own tab scene is answered; other children's tab changes are passed on as
	// unhandled.
	if (m_pTabScene == TNULL || a_pControl != m_pTabScene) return TFALSE;
	if (APlomTextReveal* pReveal = HelpRevealOf(GetPageMessage(m_pTabScene->GetCurrentTab()))) pReveal->RestartReveal();
	return TTRUE;
}

// ---- Transitions ----

void APlomHelpFullScreen::TransTo()
{
	// The trails are drawn right after the gradient; a scene without one keeps them in the root.
	TXUIElement* pGradient = FindChildElement(u"bg-gradient");
	APlomInGame* pRoot = APlomInGame::Find();
	if (pRoot != TNULL && pGradient != TNULL) {
		// Coming from the help menu the move is requested rather than made at once; TransBackFrom
		// makes the same choice, so the two must stay in step.
		if (m_pBackScene != TNULL && m_pBackScene->IsA(&TGetClass(APlomHelp)))
			APlomInGame::RequestMoveCursorTrails(pGradient->GetParent(), pGradient);
		else
			pRoot->MoveCursorTrails(pGradient->GetParent(), pGradient);
	}
	// Hidden for the length of the slide; OnTransToComplete shows them again.
	if (pRoot != TNULL) pRoot->SetCursorTrailsVisible(TFALSE);
	TXUIScene::TransTo();
}

void APlomHelpFullScreen::TransBackFrom()
{
	TXUIScene::TransBackFrom();
	if (IsBackSceneLetterBox()) {
		// IsBackSceneLetterBox has already ruled out a null back scene.
		if (TXUIElement* pHidden = m_pBackScene->FindChildElementByID(APlomLetterBoxHud::ID_Hidden))
			pHidden->SetVisible(TTRUE);
	}
	if (APlomInGame* pRoot = APlomInGame::Find()) {
		if (m_pBackScene != TNULL && m_pBackScene->IsA(&TGetClass(APlomHelp))) {
			APlomInGame::RequestRestoreCursorTrails();
		} else {
			pRoot->RestoreCursorTrails();
			pRoot->SetCursorTrailsVisible(TFALSE);
		}
	}
}

void APlomHelpFullScreen::OnTransToComplete()
{
	// A loading transition left behind this scene is cut out of the chain: its own back scene is
	// taken over before it is deleted. This must precede the m_bOverPlay test, which would
	// otherwise look at the transition instead of the HUD or letterbox.
	if (m_pBackScene != TNULL && m_pBackScene->GetID() != TNULL &&
	    T2String16::Compare(m_pBackScene->GetID(), s_wszHelpLoadTransition) == 0) {
		TXUIScene* pTransition = m_pBackScene;
		m_pBackScene = pTransition->GetBackScene();
		delete pTransition;
	}
	m_bOverPlay = IsBackSceneHud() || IsBackSceneLetterBox();
	if (APlomInGame* pRoot = APlomInGame::Find()) pRoot->SetCursorTrailsVisible(TTRUE);
	TXUIScene::OnTransToComplete();
}

void APlomHelpFullScreen::OnTransBackFromComplete()
{
	// Play resumes only when the HUD or letterbox is behind; over a menu the game stays paused and
	// the prop's targets aren't triggered.
	if (IsBackSceneHud() || IsBackSceneLetterBox()) {
		AInGameState* pState = HelpInGameState();
		if (pState != TNULL && !pState->IsLevelStartPending()) {
			AInGameState::ResumeAudio();
			pState->SetPaused(TFALSE);
		}
		// Done even when a pending level start keeps the game paused.
		if (APlomInputMap* pMap = APlomInputMap::GetInstance()) pMap->SetActionBits(0, HELD_ACTION_MASK);
		if (m_pHelpProp != TNULL) m_pHelpProp->SendToTargets(m_pHelpProp);
	}
	// Runs for every kind of back scene, so the shown mark doesn't outlast the help.
	APropTriggerHelp::ClearHelpShown();
	TXUIScene::OnTransBackFromComplete();
}
