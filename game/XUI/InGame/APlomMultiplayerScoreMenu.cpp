/*
 * Builds the result table of a multiplayer game once, when the scene is created. OnCreated first
 * has FreezePlay pause the game and report the player count, and that number then decides the
 * layout, the medals shown and how many rows are filled or hidden. Each filled row joins a rank
 * record from AGameStatus with the player's colour from APlayerManager. The elements are found by
 * numeric id, so the id table and the scene must match.
 */
#include "game/XUI/InGame/APlomMultiplayerScoreMenu.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUIVisual.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"

using namespace Varen;

TDEFINE_CLASS(APlomMultiplayerScoreMenu, APlomMenu);

// One entry per table row, top index first. Each id is four lower than in the row before, for
// example 19, 15, 11, 7 in the first column.
const APlomMultiplayerScoreMenu::RowIds APlomMultiplayerScoreMenu::s_aRowIds[NUMROWS] = {
    {19, 22, 20},
    {15, 18, 16},
    {11, 14, 12},
    {7, 10, 8},
};

namespace {

// The named frames of the layouts, by player count 2..4.
const TWCHAR* const s_awszMPScoreLayouts[] = {u"2Player", u"3Player", u"4Player"};
// Runs parallel to the layout names. ShowLayout checks its index against the other array alone, so
// both must keep the same length and order.
const TWCHAR* const s_awszMPScoreCounts[] = {u"2P", u"3P", u"4P"};
// Subtracted from the player count to get the array index: 3 players give index 1, "3Player" and
// "3P".
constexpr TINT kMPScoreFirstLayout = 2;

const TWCHAR* MPScoreString(TINT a_iStringId)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	return pLocale != TNULL ? pLocale->GetString(a_iStringId) : u"";
}

// Texts go to controls and to plain text elements alike.
void MPScoreSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
	else if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
}

void MPScoreSetOpacity(TXUIElement* a_pElement, TFLOAT a_fOpacity)
{
	if (a_pElement != TNULL) a_pElement->SetOpacity(a_fOpacity);
}

// The timeline an element plays its own named frames on: a scene's, group's or visual's own,
// a control's visual's; null for any other element.
TXUITimelineControl* MPScoreTimeline(TXUIElement* a_pElement)
{
	if (a_pElement == TNULL) return TNULL;
	// The scene and group tests come before the control test, so that such an element gives its
	// own timeline and not that of a visual.
	if (a_pElement->IsA(&TGetClass(TXUIScene))) return static_cast<TXUIScene*>(a_pElement)->GetTimelineControl();
	if (a_pElement->IsA(&TGetClass(TXUIGroup))) return static_cast<TXUIGroup*>(a_pElement)->GetTimelineControl();
	if (a_pElement->IsA(&TGetClass(TXUIControl))) a_pElement = static_cast<TXUIControl*>(a_pElement)->GetVisual();
	// The null test is repeated because a control may have been replaced by its visual, which can
	// be missing.
	if (a_pElement == TNULL || !a_pElement->IsA(&TGetClass(TXUIVisual))) return TNULL;
	return static_cast<TXUIVisual*>(a_pElement)->GetTimelineControl();
}

} // namespace

APlomMultiplayerScoreMenu::APlomMultiplayerScoreMenu() : APlomMenu(NO_MOVIE), m_awszPoints(), m_apMedals()
{
}

APlomMultiplayerScoreMenu::~APlomMultiplayerScoreMenu() = default;

const TWCHAR* APlomMultiplayerScoreMenu::GetPointsText(TINT a_iRow) const
{
	// An index outside the table gives null, whereas a row that was not filled gives an empty
	// text.
	return a_iRow >= 0 && a_iRow < NUMROWS ? m_awszPoints[a_iRow] : TNULL;
}

TXUIElement* APlomMultiplayerScoreMenu::GetMedal(TINT a_iPlace) const
{
	return a_iPlace >= 0 && a_iPlace < NUMMEDALS ? m_apMedals[a_iPlace] : TNULL;
}

void APlomMultiplayerScoreMenu::OnCreated()
{
	APlomMenu::OnCreated();
	// Play is frozen before anything is read for the table, and the returned count drives the rest
	// of this method.
	const TINT iNumPlayers = FreezePlay();

	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	TASSERT_SITE(pStatus != TNULL && pStatus->IsMultiplayer(),
	             "AGameStatus::GetSingleton()->GetLevelData().m_bMultiplayer", "TASSERT");

	// The medal elements have consecutive ids starting at ID_FirstMedal, so place 0 is the first
	// id and place 2 the third.
	for (TINT i = 0; i < NUMMEDALS; ++i) m_apMedals[i] = FindChildElementByID(ID_FirstMedal + i);
	// Two players leave the third place empty, so its medal is made transparent.
	if (iNumPlayers == 2) MPScoreSetOpacity(m_apMedals[2], 0.0f);

	TXUIElement* pGold = m_apMedals[0];
	// The cast below is valid just for a control. Otherwise the assert reports it and the gold
	// frame is skipped, while the table is still filled.
	const TBOOL bControl = pGold != TNULL && pGold->IsA(&TGetClass(TXUIControl));
	TASSERT_SITE(bControl, "m_apMedals[ 0 ]->IsA( &TGetClass( TXUIControl ) )", "TASSERT");
	TXUIElement* pGoldVisual = bControl ? static_cast<TXUIControl*>(pGold)->GetVisual() : TNULL;
	if (TXUIElement* pMedals = pGoldVisual != TNULL ? pGoldVisual->FindChildElement(u"Medals") : TNULL)
		pMedals->PlayNamedFrameRangeByName(u"Gold", u"Gold");

	ShowLayout(iNumPlayers);

	// Only the records a result table has rows for are read.
	const TINT iRows = std::clamp(iNumPlayers, 0, TINT(NUMROWS));
	for (TINT i = 0; i < iRows; ++i) FillRow(i);
	// Filled and hidden rows together cover the table: with 3 players rows 0 to 2 are filled and
	// row 3 is hidden; with 0 players all four are hidden.
	for (TINT i = iRows; i < NUMROWS; ++i) HideRow(i);
}

TINT APlomMultiplayerScoreMenu::FreezePlay()
{
	AInGameState* pState = AInGameState::GetCurrent();
	TASSERT_SITE(pState != TNULL, "TTRUE == pState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
	// The assert above doesn't replace this test; without an in-game state the sound and cursor
	// steps still run.
	if (pState != TNULL) pState->SetPaused(TTRUE);

	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->SetSnapshot(MUSIC_SNAPSHOT);
	ASoundInterface::SetCategoryPaused(SOUND_CATEGORY_INGAME, TTRUE);

	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a player manager the count is 0, which the assert reports and the callers treat as
	// an empty table.
	const TINT iNumPlayers = pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0;
	TASSERT_SITE(iNumPlayers >= 1, "iNumDesiredPlayes >= 1", "TASSERT");
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) pGUI->SetActiveCursors(iNumPlayers);
	return iNumPlayers;
}

void APlomMultiplayerScoreMenu::ShowLayout(TINT a_iNumPlayers)
{
	const TINT iLayout = a_iNumPlayers - kMPScoreFirstLayout;
	// A count outside 2 to 4 has no layout: 1 player gives index -1, and the timelines are left as
	// they are.
	if (iLayout < 0 || iLayout >= TINT(TARRAYSIZE(s_awszMPScoreLayouts))) return;
	const TWCHAR* wszLayout = s_awszMPScoreLayouts[iLayout];
	GetTimelineControl()->PlayRange(wszLayout, wszLayout);
	// The count element plays on and stops when it reaches its frame.
	TXUITimelineControl* pCount = MPScoreTimeline(FindChildElementByID(ID_PlayerCount));
	TXUITimelineControl::NamedFrame* pFrame = pCount != TNULL ? pCount->FindNamedFrame(s_awszMPScoreCounts[iLayout]) : TNULL;
	// The stop command is written into the timeline's own frame. Without that frame nothing is
	// changed.
	if (pFrame != TNULL) pFrame->m_uiCommand = TXUITimelineControl::COMMAND_STOP;
}

void APlomMultiplayerScoreMenu::FillRow(TINT a_iRow)
{
	// OnCreated asserts that the status exists but carries on without it, so the row tests again
	// and is then left untouched.
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (pStatus == TNULL) return;
	// The row index is also the rank index, so the rows appear in the order in which AGameStatus
	// ranks them.
	const AGameStatus::Rank& rRank = pStatus->GetRank(a_iRow);
	const RowIds& rIds = s_aRowIds[a_iRow];

	// The text is kept in a member for each row, which is what GetPointsText hands out later.
	T2String16::Format(m_awszPoints[a_iRow], POINTSLENGTH, u"%d", rRank.m_iPoints);
	TXUIElement* pPoints = FindChildElementByID(rIds.m_iPoints);
	MPScoreSetText(pPoints, m_awszPoints[a_iRow]);
	MPScoreSetOpacity(pPoints, 1.0f);

	// A record without a player of the table (fewer records than players) shows no name or colour.
	const TBOOL bPlayer = rRank.m_iPlayer >= 0 && rRank.m_iPlayer < NUMROWS;
	TXUIElement* pName = FindChildElementByID(rIds.m_iName);
	MPScoreSetOpacity(pName, 1.0f);
	// The player names are consecutive locale strings, so player 2 uses STRING_PLAYER + 2. An
	// empty text replaces whatever the scene had there.
	MPScoreSetText(pName, bPlayer ? MPScoreString(STRING_PLAYER + rRank.m_iPlayer) : u"");

	TXUIElement* pSwatch = FindChildElementByID(rIds.m_iSwatch);
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// The fill colour exists on figures alone, hence the class test before the cast. If a
	// condition fails, the swatch keeps the colour from the scene.
	if (bPlayer && pPlayers != TNULL && pSwatch != TNULL && pSwatch->IsA(&TGetClass(TXUIFigure))) {
		const TINT iColour = pPlayers->GetPlayerColour(rRank.m_iPlayer);
		static_cast<TXUIFigure*>(pSwatch)->SetFillColour(APlomColourComponent::GetPaintARGB(TUINT(iColour)));
	}
}

void APlomMultiplayerScoreMenu::HideRow(TINT a_iRow)
{
	// The elements stay in the scene at zero opacity, and ids that aren't found are ignored.
	// FillRow sets the same two elements back to 1.
	MPScoreSetOpacity(FindChildElementByID(s_aRowIds[a_iRow].m_iPoints), 0.0f);
	MPScoreSetOpacity(FindChildElementByID(s_aRowIds[a_iRow].m_iName), 0.0f);
}
