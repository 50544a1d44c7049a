/*
 * Runs the split-screen HUD for two to four players from one implementation, with a constant table
 * of element ids telling the variants apart. OnCreated finds the parts, binds each panel's scenes
 * to a player index, holds player input and registers the HUD with the in-game state.
 * PlayReadySetGo starts the countdown; Tick then polls its timeline and, once that stops,
 * OnReadySetGoFinished gives back input, timer and music. The destructor withdraws the pointers
 * given to the game status and the in-game state.
 */
#include "game/XUI/InGame/HUD/APlomHud_MP.h"

#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AInGameState.h"
#include "game/XUI/InGame/HUD/AMultiPlayerHudNeighbours.h"
#include "game/XUI/InGame/HUD/APlomMultiPlayerHud.h"
#include "game/XUI/InGame/HUD/APlomPlacingHud.h"
#include "game/XUI/InGame/HUD/APlomScoreFloatHud.h"
#include "game/XUI/InGame/HUD/APlomScoreHud.h"
#include "game/XUI/InGame/HUD/APlomSizeHud.h"
#include "game/XUI/InGame/HUD/APlomTimerHud.h"

using namespace Varen;

// The registered parent is APlomHud because APlomHud_MP declares no class record, so an IsA test
// can't ask for APlomHud_MP.
TDEFINE_CLASS(APlomHud_2P, APlomHud);
TDEFINE_CLASS(APlomHud_3P, APlomHud);
TDEFINE_CLASS(APlomHud_4P, APlomHud);

// Within a row the ids keep fixed distances from the panel: score +2, tint +1, size +7, placing
// +8, score float +5, and the gauge +4. Player 1's panel 11 thus gives 13, 12, 18, 19, 16 and
// gauge 15. Rows of absent players are zero and stay unread, since access is bounded by
// m_iPlayers.
const APlomHud_MP::Layout APlomHud_2P::s_oLayout = {
    2, 23, {{11, 13, 12, 18, 19, 16}, {1, 3, 2, 8, 9, 6}, {}, {}}, {15, 5, 0, 0}, 39, 24, 90, 91, 92,
    "a_iPlayer >= 0 && a_iPlayer < 2"};
const APlomHud_MP::Layout APlomHud_3P::s_oLayout = {
    3, 51, {{38, 40, 39, 45, 46, 43}, {28, 30, 29, 35, 36, 33}, {18, 20, 19, 25, 26, 23}, {}}, {42, 32, 22, 0}, 67, 52,
    118, 119, 120, "a_iPlayer >= 0 && a_iPlayer < 3"};
const APlomHud_MP::Layout APlomHud_4P::s_oLayout = {
    4, 44, {{31, 33, 32, 38, 39, 36}, {21, 23, 22, 28, 29, 26}, {11, 13, 12, 18, 19, 16}, {1, 3, 2, 8, 9, 6}},
    {35, 25, 15, 5}, 60, 45, 111, 112, 113, "a_iPlayer >= 0 && a_iPlayer < APlayerManager::MAX_PLAYERS"};

namespace {

// Checked cast: null or an element of another class gives null, so a lookup and its type test need
// a single check.
template <class T>
T* SplitHudAs(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(T)) ? static_cast<T*>(a_pElement) : TNULL;
}

TXUIElement* SplitHudFind(TXUIElement* a_pParent, TINT a_iID)
{
	return a_pParent != TNULL ? a_pParent->FindChildElementByID(a_iID) : TNULL;
}

// The timeline the countdown plays on: a group's own, else a scene's, visual's or control's.
TXUITimelineControl* SplitHudTimeline(TXUIElement* a_pElement)
{
	if (TXUIGroup* pGroup = SplitHudAs<TXUIGroup>(a_pElement)) return pGroup->GetTimelineControl();
	return AGameStatus::GetElementTimeline(a_pElement);
}

// A control's ranges are its visual's; any other element plays its own.
void SplitHudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement == TNULL) return;
	TXUIControl* pControl = SplitHudAs<TXUIControl>(a_pElement);
	TXUIElement* pTarget = pControl != TNULL && pControl->GetVisual() != TNULL ? pControl->GetVisual() : a_pElement;
	pTarget->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

} // namespace

APlomHud_MP::~APlomHud_MP()
{
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetWingElement(TNULL);
	AInGameState* pState = AInGameState::GetCurrent();
	// The state's pointer is cleared only if it still names this HUD, so another HUD registered
	// since then stays in place.
	if (pState != TNULL && pState->GetHud() == this) pState->SetHud(TNULL);
}

APlomScoreHud* APlomHud_MP::GetScoreHud(TINT a_iPlayer) const
{
	return (a_iPlayer >= 0 && a_iPlayer < m_rLayout.m_iPlayers) ? m_apScoreHuds[a_iPlayer] : TNULL;
}

void APlomHud_MP::OnCreated()
{
	AGameStatus* pStatus = AGameStatus::GetSingleton();
	AMultiPlayerHudNeighbours& rN = AMultiPlayerHudNeighbours::Get();
	TXUIElement* pTimer = FindChildControlByID(m_rLayout.m_iTimer);
	SetTimerHud(SplitHudAs<APlomTimerHud>(pTimer));
	// A limit of -1 means the level is untimed, so the timer is hidden; it is hidden too without a
	// game status.
	if (pTimer != TNULL) pTimer->SetVisible(pStatus != TNULL && pStatus->GetLevelData().m_fTimeLimit != -1.0f);
	for (TINT i = 0; i < m_rLayout.m_iPlayers; ++i)
		m_apScoreHuds[i] = SetupPlayerPanel(i, m_apPanels[i], m_rLayout.m_aaiPanels[i]);
	// Runs after the loop above because it searches the panels which that loop stores.
	for (TINT i = 0; i < m_rLayout.m_iPlayers; ++i) SetupZJumpGauge(i, m_apPanels[i], m_rLayout.m_aiZJumpGauges[i]);
	if (!rN.IsWidescreen()) {
		TXUI* pXUI = TXUI::GetSingleton();
		TXUIElement* pCanvas = pXUI != TNULL ? pXUI->GetCanvas() : TNULL;
		// Without widescreen the right-hand gauges are shifted by the canvas's X, or by 0 when
		// there is no canvas.
		const TFLOAT fOffset = pCanvas != TNULL ? pCanvas->GetX() : 0.0f;
		// The right-hand players: player 2, and player 4 of four.
		rN.SetZJumpOffsetX(1, fOffset);
		if (m_rLayout.m_iPlayers == 4) rN.SetZJumpOffsetX(3, fOffset);
	}
	m_pReadySetGo = FindChildElementByID(m_rLayout.m_iReadySetGo);
	// Input is held from here, before the countdown starts, until OnReadySetGoFinished releases
	// it.
	rN.IgnorePlayerInput();
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "TTRUE == pCurrState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	// The state starts the countdown once the level's opening fade-in completes.
	if (pState != TNULL) pState->SetHud(this);
	m_pWinner = FindChildControlByID(m_rLayout.m_iWinner);
	if (pStatus != TNULL) pStatus->SetWingElement(FindChildElementByID(m_rLayout.m_iWings));
	APlomHud::OnCreated();
}

// The panel and the tint element are looked up in the HUD scene, the rest inside the panel. Each
// part is optional: one that is missing or of another class is skipped, and a missing score HUD
// returns null.
APlomScoreHud* APlomHud_MP::SetupPlayerPanel(TINT a_iPlayer, TXUIElement*& a_rpPanel, const TINT* a_piIDs)
{
	const TUINT8 uiPlayer = TUINT8(a_iPlayer);
	a_rpPanel = FindChildElementByID(a_piIDs[PANEL_Panel]);
	if (APlomMultiPlayerHud* pPanel = SplitHudAs<APlomMultiPlayerHud>(a_rpPanel)) pPanel->SetPlayer(uiPlayer);
	APlomScoreHud* pScore = SplitHudAs<APlomScoreHud>(SplitHudFind(a_rpPanel, a_piIDs[PANEL_Score]));
	if (pScore != TNULL) pScore->SetPlayer(uiPlayer);
	TXUIElement* pTint = FindChildElementByID(a_piIDs[PANEL_Tint]);
	if (APlomSizeHud* pSize = SplitHudAs<APlomSizeHud>(SplitHudFind(a_rpPanel, a_piIDs[PANEL_Size]))) {
		pSize->SetPlayer(uiPlayer);
		// A split-screen panel supplies one tint element, so slot 0 takes it and the other slots
		// are cleared.
		pSize->SetTintElement(0, pTint);
		for (TINT i = 1; i < APlomSizeHud::NUMTINTELEMENTS; ++i) pSize->SetTintElement(i, TNULL);
	}
	if (APlomPlacingHud* pPlacing = SplitHudAs<APlomPlacingHud>(SplitHudFind(a_rpPanel, a_piIDs[PANEL_Placing])))
		pPlacing->SetPlayer(uiPlayer);
	TXUIElement* pFloatControl = a_rpPanel != TNULL ? a_rpPanel->FindChildControlByID(a_piIDs[PANEL_ScoreFloat]) : TNULL;
	if (APlomScoreFloatHud* pFloat = SplitHudAs<APlomScoreFloatHud>(pFloatControl)) {
		pFloat->SetPlayer(uiPlayer);
		if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().SetScoreFloat(a_iPlayer, pFloat);
	}
	return pScore;
}

void APlomHud_MP::SetupZJumpGauge(TINT a_iPlayer, TXUIElement* a_pPanel, TINT a_iID)
{
	TXUIElement* pGauge = a_pPanel != TNULL ? a_pPanel->FindChildControlByID(a_iID) : TNULL;
	AMultiPlayerHudNeighbours::Get().SetZJumpGauge(a_iPlayer, pGauge);
}

void APlomHud_MP::Tick(TFLOAT a_fDeltaTime)
{
	if (m_bReadySetGoRunning) {
		const TXUITimelineControl* pTimeline = SplitHudTimeline(m_pReadySetGo);
		// A missing timeline counts as finished; otherwise input would stay held for good.
		if (pTimeline == TNULL || !pTimeline->IsPlaying()) OnReadySetGoFinished();
	}
	APlomHud::Tick(a_fDeltaTime);
}

void APlomHud_MP::PlayReadySetGo()
{
	m_bReadySetGoRunning = TTRUE;
	AMultiPlayerHudNeighbours::Get().PlaySound(READYSETGO_SOUNDGROUP, READYSETGO_SOUND);
	SplitHudPlay(m_pReadySetGo, u"ReadySetGo", u"EndReadySetGo");
}

void APlomHud_MP::OnReadySetGoFinished()
{
	AMultiPlayerHudNeighbours& rN = AMultiPlayerHudNeighbours::Get();
	rN.StopIgnoringPlayerInput();
	// Clearing the flag keeps Tick from finishing the same countdown again.
	m_bReadySetGoRunning = TFALSE;
	if (AGameStateController* pController = AGameStateController::GetSingleton()) pController->SetFadeBelowUI(TTRUE);
	// Panels of absent players are null and fail the cast, so they are passed over.
	for (TXUIElement* pPanel : {GetPlayer1Panel(), GetPlayer2Panel(), GetPlayer3Panel(), GetPlayer4Panel()}) {
		if (APlomMultiPlayerHud* pMultiPlayer = SplitHudAs<APlomMultiPlayerHud>(pPanel)) pMultiPlayer->ShowPlayerMarker();
	}
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->GetLevelData().m_bTimerPaused = TFALSE;
	rN.ResumeMusic();
}

void APlomHud_MP::ShowWinner(TINT a_iPlayer)
{
	static const TWCHAR* const s_awszWinFrames[MAXPLAYERS] = {u"Player1Win", u"Player2Win", u"Player3Win", u"Player4Win"};
	const TBOOL bValid = a_iPlayer >= 0 && a_iPlayer < m_rLayout.m_iPlayers;
	TASSERT_SITE(bValid, m_rLayout.m_szWinnerRange, "TASSERT");
	// a_iPlayer counts from 0, so 0 plays Player1Win.
	if (bValid) GetTimelineControl()->PlayRange(s_awszWinFrames[a_iPlayer], s_awszWinFrames[a_iPlayer]);
	// The winner display plays even without a valid player.
	SplitHudPlay(m_pWinner, u"Winner", u"EndWinner");
}

TXUIElement* APlomHud_MP::GetMessageElement(TXUIElement*& a_rpText)
{
	TXUIElement* pMessage = FindChildElementByID(m_rLayout.m_iMessage);
	// The text element is sought in the HUD scene, not under the message, and may be null even
	// when the message is found.
	if (pMessage != TNULL) a_rpText = FindChildElementByID(m_rLayout.m_iMessageText);
	return pMessage;
}

void APlomHud_MP::ResetForLevel()
{
	for (TINT i = 0; i < m_rLayout.m_iPlayers; ++i) {
		if (m_apScoreHuds[i] != TNULL) m_apScoreHuds[i]->Reset();
	}
	SplitHudPlay(m_pReadySetGo, u"Normal", u"EndNormal");
	APlomHud::ResetForLevel();
}

TXUIElement* APlomHud_MP::GetPanel(TINT a_iPlayer)
{
	// Testing the upper bound is enough, as the four getters pass 0 to 3. In the two-player HUD, 2
	// and 3 give null.
	return a_iPlayer < m_rLayout.m_iPlayers ? m_apPanels[a_iPlayer] : TNULL;
}

TXUIElement* APlomHud_MP::GetPlayer1Panel()
{
	return GetPanel(0);
}

TXUIElement* APlomHud_MP::GetPlayer2Panel()
{
	return GetPanel(1);
}

TXUIElement* APlomHud_MP::GetPlayer3Panel()
{
	return GetPanel(2);
}

TXUIElement* APlomHud_MP::GetPlayer4Panel()
{
	return GetPanel(3);
}
