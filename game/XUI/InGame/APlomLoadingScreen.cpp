/*
 * Builds the level-loading scene from what the game status says about the level, then moves
 * through its layers as buttons are pressed. OnCreated picks the arrangement, allocates the
 * per-layer arrays, looks up the elements and starts the first layer; after that Tick watches the
 * loading state while OnPress and HandleButtonDown advance the layers. Two numberings meet here: a
 * position counts reveals, a layer index follows the "Layer%d" ids, and m_piOrder maps the first
 * to the second. Elements missing from the scene stay null in the arrays, and the helpers skip
 * them.
 */
#include "game/XUI/InGame/APlomLoadingScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Input/TInputDevice.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUIPlatformElements.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/App/ALevelInformation.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/XUI/APlomCursorTrail.h"
#include "game/XUI/InGame/APlomTextPages.h"

using namespace Varen;

TDEFINE_CLASS(APlomLoadingScreen, TXUIScene);

// Also the upper bound for positions in GetLayerTextID, so a count and the texts of its level have
// to change together.
const TINT APlomLoadingScreen::sm_aiStoryLayerCounts[NUM_STORY_LEVELS] = {5, 7, 8, 8, 9, 9, 9, 9, 11, 9};
// Each id from level 2 on is the previous level's id plus its layer count: level 1 has 7 layers
// from 657, so level 2 starts at 664. Level 0's -1 is not read, because GetLayerTextID uses
// sm_aiStoryLevel0Texts for that level.
const TINT APlomLoadingScreen::sm_aiStoryFirstTexts[NUM_STORY_LEVELS] = {-1, 657, 664, 672, 680, 689, 698, 707, 716, 727};
const TINT APlomLoadingScreen::sm_aiStoryLevel0Texts[NUM_DEFAULT_LAYERS] = {934, 938, 933, 936, 935};
const TINT APlomLoadingScreen::sm_aiDefaultTexts[NUM_DEFAULT_LAYERS] = {166, 170, 165, 168, 167};
// Maps position to layer index: the first reveal is layer 2, "Layer3". The matching texts are
// listed by position, so 303 lands in layer 2's bubble.
const TINT APlomLoadingScreen::sm_aiFreePaintOrder[NUM_ORDERED_LAYERS] = {2, 3, 0, 1};
const TINT APlomLoadingScreen::sm_aiFreePaintTexts[NUM_ORDERED_LAYERS] = {303, 304, 305, 306};
// The -1 row still counts as a known game type. FindLayers skips its entries and leaves those
// bubbles' text untouched.
const TINT APlomLoadingScreen::sm_aiMultiplayerTexts[NUM_MP_GAME_TYPES][NUM_ORDERED_LAYERS] = {
    {830, 831, 832, 833}, {838, 839, 840, 841}, {834, 835, 836, 837}, {-1, -1, -1, -1}};

// Every row has to be a permutation of 0 to 3. A repeated index would leave another layer's entry
// null in FindLayers and out of the reveal.
const TINT APlomLoadingScreen::sm_aiSprintOrder[NUM_SPRINTS][NUM_ORDERED_LAYERS] = {
    {2, 1, 0, 3}, {3, 2, 1, 0}, {2, 0, 1, 3}, {2, 0, 3, 1}, {2, 3, 1, 0}, {2, 1, 0, 3}, {2, 1, 0, 3},
    {2, 3, 1, 0}, {2, 0, 3, 1}, {2, 1, 3, 0}, {2, 0, 3, 1}, {0, 3, 2, 1}, {2, 3, 0, 1}, {2, 1, 0, 3},
    {1, 2, 3, 0}, {2, 0, 3, 1}, {2, 1, 0, 3}, {3, 0, 1, 2}, {2, 1, 0, 3}, {2, 1, 0, 3}};

// Columns are positions, not layer indices. In row 0, text 1807 belongs to layer 2, the first
// entry of the same row in sm_aiSprintOrder.
const TINT APlomLoadingScreen::sm_aiSprintTexts[NUM_SPRINTS][NUM_ORDERED_LAYERS] = {
    {1807, 1808, 1809, 1810}, {597, 598, 599, 600}, {605, 606, 607, 608}, {601, 602, 603, 604},
    {609, 610, 611, 612},     {1849, 1850, 1851, 1852}, {1797, 1798, 1799, 1800}, {613, 614, 615, 616},
    {617, 618, 619, 620},     {621, 622, 623, 624}, {625, 626, 627, 628}, {629, 630, 631, 632},
    {633, 634, 635, 636},     {637, 638, 639, 640}, {641, 642, 643, 644}, {645, 646, 647, 648},
    {1818, 1819, 1820, 1821}, {649, 650, 651, 652}, {653, 654, 655, 656}, {1783, 1784, 1785, 1786}};

// Named after the revolutionaries' kinds.
const TWCHAR* const APlomLoadingScreen::sm_awszCharacterButtons[NUM_ORDERED_LAYERS] = {
    u"RaceButton", u"PlainButton", u"LandmarkButton", u"CombatButton"};
const TWCHAR* const APlomLoadingScreen::sm_awszCharacterPulses[NUM_ORDERED_LAYERS] = {
    u"RacePulse", u"PlainPulse", u"LandmarkPulse", u"CombatPulse"};

const TWCHAR APlomLoadingScreen::sm_awszInteractGlyphs[4][3] = {
    {0x0087, u' ', 0}, {0x03F8, u' ', 0}, {0x0408, u' ', 0}, {0x044C, u' ', 0}};

namespace {

constexpr const TWCHAR* s_awszLoadingPlatformIds[] = {u"XuiImage1_wii", u"XuiImage1_360", u"XuiImage1_key",
                                                       u"XuiImage1_ps4", u"XuiFigure_wii", u"XuiFigure_360",
                                                       u"XuiFigure_key", u"XuiFigure_ps4"};
constexpr const TWCHAR* s_wszLoadingInteract = u"XuiLabel_Interact";
constexpr const TWCHAR* s_wszLoadingEndIntro = u"EndIntro";
// Characters of a formatted element id ("Layer11", "CursorTrail4").
constexpr TINT kLoadingIdSize = 32;

// A checked downcast: null or an element that is no control gives null, so callers can chain
// lookups without testing the type themselves.
TXUIControl* LoadingControlOf(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsControl()) ? static_cast<TXUIControl*>(a_pElement) : TNULL;
}

TBOOL LoadingIsSmallScript(TINT a_iLanguage)
{
	return a_iLanguage == LOCALE_LANG_JP || a_iLanguage == LOCALE_LANG_KO || a_iLanguage == LOCALE_LANG_ZH;
}

void LoadingPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

TXUIElement* LoadingVisualOf(TXUIControl* a_pControl)
{
	return a_pControl != TNULL ? a_pControl->GetVisual() : TNULL;
}

void LoadingSetVisible(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

// Hides by visibility and by zero scale, so the prompt keeps no size even if something turns its
// visibility back on.
void LoadingHidePrompt(TXUIElement* a_pElement)
{
	a_pElement->SetVisible(TFALSE);
	a_pElement->SetScale(0.0f, 0.0f);
}

TBOOL LoadingIsPlatformId(const TWCHAR* a_wszId)
{
	for (const TWCHAR* wszPlatform : s_awszLoadingPlatformIds)
		if (T2String16::Compare(a_wszId, wszPlatform) == 0) return TTRUE;
	return TFALSE;
}

} // namespace

// The layer count of -1 makes the index checks in GetLayer, GetButton and GetSpeechBubble fail
// until OnCreated has allocated the arrays.
APlomLoadingScreen::APlomLoadingScreen()
    : m_apButtons(TNULL), m_apSpeechBubbles(TNULL), m_apLayers(TNULL), m_pContinue(TNULL), m_pPointRemote(TNULL),
      m_pLoadingIndicator(TNULL), m_pLevelName(TNULL), m_bWaitingForOK(TFALSE), m_pLoadLevelState(TNULL),
      m_apCursorTrails{}, m_iNumLayers(-1), m_iCurrentLayer(0), m_iLayerCount(0), m_apPulses{},
      m_fInputDelay(REVEAL_INPUT_DELAY), m_bAllShown(TFALSE), m_piOrder(TNULL), m_eTexts(TEXTS_None), m_iTextRow(0),
      m_pLayerHeap(TNULL)
{
}

APlomLoadingScreen::~APlomLoadingScreen()
{
	// The three arrays share the first one's block.
	if (m_apButtons == TNULL) return;
	// The block must go back to the allocator it came from; m_pLayerHeap records that choice from
	// AllocateLayers. Only the pointer arrays are released, not the elements they point to.
	if (m_pLayerHeap != TNULL)
		TMemory::FreeOnHeap(m_pLayerHeap, m_apButtons);
	else
		TMemory::Free(m_apButtons);
}

// ---- Layers ----

TXUIControl* APlomLoadingScreen::GetLayer(TINT a_iLayer) const
{
	// Takes a layer index, not a reveal position: 2 means "Layer3" whenever that layer is shown.
	return (a_iLayer >= 0 && a_iLayer < m_iNumLayers) ? m_apLayers[a_iLayer] : TNULL;
}

TXUIControl* APlomLoadingScreen::GetButton(TINT a_iLayer) const
{
	return (a_iLayer >= 0 && a_iLayer < m_iNumLayers) ? m_apButtons[a_iLayer] : TNULL;
}

TXUIControl* APlomLoadingScreen::GetSpeechBubble(TINT a_iLayer) const
{
	return (a_iLayer >= 0 && a_iLayer < m_iNumLayers) ? m_apSpeechBubbles[a_iLayer] : TNULL;
}

TXUIElement* APlomLoadingScreen::GetPulse(TINT a_iLayer) const
{
	// Pulses exist only for the character buttons. In the other arrangements this returns null,
	// which lets OfferLayer and its helpers treat a missing pulse like any missing element.
	return (IsOrdered() && a_iLayer >= 0 && a_iLayer < NUM_ORDERED_LAYERS) ? m_apPulses[a_iLayer] : TNULL;
}

void APlomLoadingScreen::SetLevelName(const TWCHAR* a_wszName)
{
	if (m_pLevelName != TNULL) m_pLevelName->SetText(a_wszName != TNULL ? a_wszName : u"", -1);
}

// A layer without a bubble is ignored, and a missing locale or string clears the bubble's text.
void APlomLoadingScreen::SetLayerText(TINT a_iLayer, TINT a_iStringID)
{
	TXUIControl* pBubble = GetSpeechBubble(a_iLayer);
	if (pBubble == TNULL) return;
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iStringID) : TNULL;
	pBubble->SetText(wszText != TNULL ? wszText : u"", -1);
	const void* pFormat;
	const void* pShared;
	APlomTextPages::GetStringFormat(a_iStringID, 0, pFormat, pShared);
	pBubble->SetTextData(pFormat, pShared);
}

// Works in three steps: the layer count, then the order, then the source of the texts. Any index
// the tables cannot serve clears bKnown, and the end of the method then replaces all the choices
// at once, so that count, order and texts agree.
void APlomLoadingScreen::ChooseArrangement()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TBOOL bSprint = pStatus != TNULL && pStatus->IsSprint();
	const TBOOL bMultiplayer = pStatus != TNULL && pStatus->IsMultiplayer();
	const TINT iStoryLevel = pStatus != TNULL ? pStatus->GetSPLevel() : -1;
	const TINT iMode = pStatus != TNULL ? pStatus->GetLevelMode() : -1;
	const TBOOL bFreePaint = iMode == AGameStatus::Mode_FreePaint;
	const TINT iSprint = pStatus != TNULL ? pStatus->GetSprintLevel() : -1;
	const TINT iGameType = pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : -1;
	const TBOOL bStoryKnown = iStoryLevel >= 0 && iStoryLevel < NUM_STORY_LEVELS;

	m_iNumLayers = NUM_DEFAULT_LAYERS;
	// A story level outside the table keeps the default count here; whether it is also reported
	// depends on the mode, checked further down.
	if (!bSprint && !bMultiplayer && iStoryLevel != -1) {
		if (bFreePaint)
			m_iNumLayers = NUM_ORDERED_LAYERS;
		else if (bStoryKnown)
			m_iNumLayers = sm_aiStoryLayerCounts[iStoryLevel];
	} else if (bMultiplayer || bSprint) {
		m_iNumLayers = NUM_ORDERED_LAYERS;
	}

	TBOOL bKnown = TTRUE;
	m_piOrder = TNULL;
	if (bSprint || bFreePaint) {
		TASSERT(m_iNumLayers == NUM_ORDERED_LAYERS);
		if (bSprint) TASSERT(iSprint >= 0);
		const TBOOL bSprintKnown = iSprint >= 0 && iSprint < NUM_SPRINTS;
		// An order row holds four entries, so another layer count cannot use it. Free paint with
		// story level -1, outside sprint and multiplayer, still has five layers here and so ends
		// in the default arrangement.
		if (m_iNumLayers == NUM_ORDERED_LAYERS && (!bSprint || bSprintKnown))
			m_piOrder = bSprint ? sm_aiSprintOrder[iSprint] : sm_aiFreePaintOrder;
		else
			bKnown = TFALSE;
	}

	// Sprint wins over multiplayer, and multiplayer over the level mode. A multiplayer level in
	// free paint therefore takes multiplayer texts together with the free-paint order. A mode that
	// matches no branch keeps TEXTS_None, and FindLayers then sets no text.
	m_eTexts = TEXTS_None;
	m_iTextRow = 0;
	if (bSprint) {
		m_eTexts = TEXTS_Sprint;
		m_iTextRow = iSprint;
	} else if (bMultiplayer) {
		m_eTexts = TEXTS_Multiplayer;
		m_iTextRow = iGameType;
		bKnown = bKnown && iGameType >= 0 && iGameType < NUM_MP_GAME_TYPES;
	} else if (iMode == -1 || iMode == AGameStatus::Mode_Normal) {
		m_eTexts = iStoryLevel == -1 ? TEXTS_Default : TEXTS_Story;
		m_iTextRow = iStoryLevel;
		bKnown = bKnown && (iStoryLevel == -1 || bStoryKnown);
	} else if (bFreePaint) {
		m_eTexts = TEXTS_FreePaint;
	}

	if (bKnown) return;
	TUtil::Log(TUtil::LOGLEVEL_WARNING,
	           "Loading screen: the layer tables hold no sprint %d, game type %d or story level %d in mode %d "
	           "with %d layers; the default layers are shown\n",
	           iSprint, iGameType, iStoryLevel, iMode, m_iNumLayers);
	// All four members are reset together, since a leftover order or text row would not fit the
	// five default layers.
	m_iNumLayers = NUM_DEFAULT_LAYERS;
	m_piOrder = TNULL;
	m_eTexts = TEXTS_Default;
	m_iTextRow = 0;
}

// Trusts m_iTextRow, which ChooseArrangement has already checked against the tables; only the
// position is checked here. Story level 3, position 2 gives 672 + 2 = 674, while position 8 gives
// -1 because that level has 8 layers.
TINT APlomLoadingScreen::GetLayerTextID(TINT a_iPosition) const
{
	if (a_iPosition < 0) return -1;
	switch (m_eTexts) {
	case TEXTS_Default: return a_iPosition < NUM_DEFAULT_LAYERS ? sm_aiDefaultTexts[a_iPosition] : -1;
	case TEXTS_Story:
		if (a_iPosition >= sm_aiStoryLayerCounts[m_iTextRow]) return -1;
		return m_iTextRow == 0 ? sm_aiStoryLevel0Texts[a_iPosition] : sm_aiStoryFirstTexts[m_iTextRow] + a_iPosition;
	case TEXTS_Multiplayer:
		return a_iPosition < NUM_ORDERED_LAYERS ? sm_aiMultiplayerTexts[m_iTextRow][a_iPosition] : -1;
	case TEXTS_Sprint: return a_iPosition < NUM_ORDERED_LAYERS ? sm_aiSprintTexts[m_iTextRow][a_iPosition] : -1;
	case TEXTS_FreePaint: return a_iPosition < NUM_ORDERED_LAYERS ? sm_aiFreePaintTexts[a_iPosition] : -1;
	default: return -1;
	}
}

// Needs the final layer count from ChooseArrangement. With 4 layers the block holds 12 pointers:
// buttons at 0 to 3, bubbles at 4 to 7, layers at 8 to 11.
void APlomLoadingScreen::AllocateLayers()
{
	const TUINT32 uiSize = TUINT32(3 * m_iNumLayers * sizeof(TXUIControl*));
	m_pLayerHeap = AMemory::GetPool(AMemory::POOL_XUI);
	void* pBlock = m_pLayerHeap != TNULL ? TMemory::AllocOnHeap(m_pLayerHeap, uiSize) : TMemory::Alloc(uiSize);
	m_apButtons = static_cast<TXUIControl**>(pBlock);
	m_apSpeechBubbles = m_apButtons + m_iNumLayers;
	m_apLayers = m_apSpeechBubbles + m_iNumLayers;
	// FindLayers does not write the bubble and button entries of a layer it cannot find, so they
	// have to start as null.
	std::fill(m_apButtons, m_apButtons + 3 * m_iNumLayers, static_cast<TXUIControl*>(TNULL));
}

// Fills the button array by layer index, which requires an ordered arrangement with its four
// layers allocated. The buttons start disabled and transparent and the pulses hidden, until
// OfferLayer brings up one of them.
void APlomLoadingScreen::FindCharacterButtons()
{
	for (TINT i = 0; i < NUM_ORDERED_LAYERS; ++i) {
		TXUIControl* pButton = LoadingControlOf(FindChildControl(sm_awszCharacterButtons[i]));
		m_apButtons[i] = pButton;
		m_apPulses[i] = FindChildElement(sm_awszCharacterPulses[i]);
		if (pButton != TNULL) {
			pButton->SetEnabled(TFALSE);
			pButton->SetOpacity(0.0f);
		}
		LoadingSetVisible(m_apPulses[i], TFALSE);
	}
}

// Walks the reveal positions and stores what it finds by layer index. In free paint, position 0
// looks up "Layer3", fills entry 2 of the arrays and gives that bubble text 303.
void APlomLoadingScreen::FindLayers()
{
	for (TINT i = 0; i < m_iNumLayers; ++i) {
		const TINT iLayer = IsOrdered() ? m_piOrder[i] : i;
		TWCHAR wszId[kLoadingIdSize];
		T2String16::Format(wszId, kLoadingIdSize, u"Layer%d", iLayer + 1);
		TXUIControl* pLayer = LoadingControlOf(FindChildControl(wszId));
		m_apLayers[iLayer] = pLayer;
		if (pLayer != TNULL) {
			m_apSpeechBubbles[iLayer] = LoadingControlOf(pLayer->FindChildControl(u"SpeechBubble"));
			// In an ordered arrangement FindCharacterButtons has already filled this array, and a
			// lookup inside the layer would overwrite its entry.
			if (!IsOrdered()) m_apButtons[iLayer] = LoadingControlOf(pLayer->FindChildControl(u"Button"));
		}
		const TINT iText = GetLayerTextID(i);
		if (iText < 0) continue;
		// Sprint and free-paint texts are listed by position and need mapping to a layer. The
		// other tables are indexed by layer directly, including multiplayer texts shown with the
		// free-paint order.
		const TBOOL bByOrder = m_eTexts == TEXTS_Sprint || m_eTexts == TEXTS_FreePaint;
		SetLayerText(bByOrder ? m_piOrder[i] : i, iText);
	}
}

// The parent test keeps an element nested deeper from being pulled out of its parent. A layer's
// own "Button" lies below the layer, so it stays where it is.
void APlomLoadingScreen::BringToFront(TXUIElement* a_pElement)
{
	if (a_pElement != TNULL && a_pElement->GetParent() == this) AddChildTail(a_pElement);
}

// Each call moves its element to the end of the children, so the order matters: the button comes
// last and ends above its pulse and its layer.
void APlomLoadingScreen::OfferLayer(TINT a_iLayer)
{
	TXUIControl* pButton = GetButton(a_iLayer);
	BringToFront(GetLayer(a_iLayer));
	BringToFront(GetPulse(a_iLayer));
	BringToFront(pButton);
	if (pButton != TNULL) {
		pButton->SetEnabled(TTRUE);
		pButton->SetOpacity(1.0f);
	}
	LoadingSetVisible(GetPulse(a_iLayer), TTRUE);
}

// For sprint 0, with order 2, 1, 0, 3, layer 2 becomes current and the button of layer 1 is
// offered. Needs the buttons and layers to be looked up already.
void APlomLoadingScreen::PrepareOrderedStart()
{
	m_iCurrentLayer = m_piOrder[0];
	const TINT iNextLayer = m_piOrder[1];
	TASSERT(iNextLayer >= 0 && iNextLayer < m_iNumLayers);
	OfferLayer(iNextLayer);
}

// The first trail's id has no number, the others run from "CursorTrail2" to "CursorTrail4". Trail
// i gets player index i, so "CursorTrail3" belongs to player index 2.
void APlomLoadingScreen::FindCursorTrails()
{
	for (TINT i = 0; i < NUM_CURSOR_TRAILS; ++i) {
		TWCHAR wszId[kLoadingIdSize];
		if (i == 0)
			T2String16::CopySafe(wszId, u"CursorTrail", kLoadingIdSize);
		else
			T2String16::Format(wszId, kLoadingIdSize, u"CursorTrail%d", i + 1);
		m_apCursorTrails[i] = FindChildElement(wszId);
		if (APlomCursorTrail* pTrail = TObject::DynamicCast<APlomCursorTrail>(m_apCursorTrails[i])) {
			pTrail->SetPlayerIndex(i);
			pTrail->CreateDripsAndSplats();
		}
	}
}

void APlomLoadingScreen::PlayCurrentLayer(TBOOL a_bIntro)
{
	if (a_bIntro) LoadingPlay(GetLayer(m_iCurrentLayer), u"Intro", s_wszLoadingEndIntro);
	LoadingPlay(LoadingVisualOf(GetSpeechBubble(m_iCurrentLayer)), u"Show", u"EndShow");
	LoadingPlay(LoadingVisualOf(GetButton(m_iCurrentLayer)), u"Focus", u"EndFocus");
}

// Switches the visuals of bubbles and buttons and leaves the layers themselves alone. Hiding
// everything first means it needn't know which layer was current before.
void APlomLoadingScreen::ShowOnlyCurrentLayer()
{
	for (TINT i = 0; i < m_iNumLayers; ++i) {
		LoadingSetVisible(LoadingVisualOf(m_apSpeechBubbles[i]), TFALSE);
		LoadingSetVisible(LoadingVisualOf(m_apButtons[i]), TFALSE);
	}
	LoadingSetVisible(LoadingVisualOf(GetSpeechBubble(m_iCurrentLayer)), TTRUE);
	LoadingSetVisible(LoadingVisualOf(GetButton(m_iCurrentLayer)), TTRUE);
}

// ---- Element ----

void APlomLoadingScreen::OnCreated()
{
	TXUIScene::OnCreated();
	m_iNumLayers = -1;
	m_iCurrentLayer = 0;
	m_iLayerCount = 0;
	m_fInputDelay = REVEAL_INPUT_DELAY;
	m_bAllShown = TFALSE;
	m_bWaitingForOK = TFALSE;

	m_pContinue = FindChildElement(u"Continue");
	LoadingSetVisible(m_pContinue, TFALSE);
	m_pPointRemote = FindChildElement(u"PointRemote");
	m_pLoadingIndicator = FindChildElement(u"LoadingIndicator");
	m_pLevelName = LoadingControlOf(FindChildControl(u"LevelName"));

	// The order is fixed: the count sizes the arrays, the character buttons must be in place
	// before the layers, and the ordered start reads both. PlayCurrentLayer comes last because
	// PrepareOrderedStart changes the current layer.
	ChooseArrangement();
	AllocateLayers();
	if (IsOrdered()) FindCharacterButtons();
	FindLayers();
	if (IsOrdered()) PrepareOrderedStart();
	PlayCurrentLayer(TTRUE);

	// Stays null if the current state is of another type. Tick then never enters the wait-for-OK
	// stage, and "Continue" stays hidden.
	AGameStateController* pStates = AGameStateController::GetSingleton();
	m_pLoadLevelState = pStates != TNULL && pStates->GetNumStates() != 0
	                        ? TObject::DynamicCast<ALoadLevelState>(pStates->GetCurrentGameState())
	                        : TNULL;

	FindCursorTrails();
	const T2Locale* pLocale = T2Locale::GetSingleton();
	if (m_pLoadingIndicator != TNULL && pLocale != TNULL && LoadingIsSmallScript(pLocale->GetLanguage()))
		m_pLoadingIndicator->SetScale(SMALL_INDICATOR_SCALE, SMALL_INDICATOR_SCALE);
	HideButtonPrompts(this);

	SetScale(SCENE_SCALE, SCENE_SCALE);
	// The 0.25 is half of what SCENE_SCALE adds, (1.5 - 1) / 2, so the two belong together. For an
	// unscaled width of 800 growing to 1200 from its left edge, the shift of 200 spreads the extra
	// 400 evenly over both sides.
	SetPosition(GetX() - 0.25f * GetWidth(), GetY() - 0.25f * GetHeight());
}

void APlomLoadingScreen::HideButtonPrompts(TXUIScene* a_pScene)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const TBOOL bMulti = pPlayers != TNULL && pPlayers->GetNumPlayers() >= 2;
	TINT iDevice = TInputDevice::GetActiveDeviceType();
	// The device type indexes the glyph table, so a value outside it is replaced before the
	// lookup.
	if (iDevice < 0 || iDevice >= TINT(TARRAYSIZE(sm_awszInteractGlyphs))) iDevice = TInputDevice::Gamepad_XInput;
	auto fnVisit = [bMulti, iDevice](TXUIElement* a_pElement) {
		const TWCHAR* wszId = a_pElement->GetID();
		if (wszId == TNULL) return TTRUE;
		if (LoadingIsPlatformId(wszId)) {
			LoadingHidePrompt(a_pElement);
		} else if (T2String16::Compare(wszId, s_wszLoadingInteract) == 0) {
			if (!bMulti)
				LoadingHidePrompt(a_pElement);
			else if (TXUIControl* pLabel = LoadingControlOf(a_pElement))
				pLabel->SetText(sm_awszInteractGlyphs[iDevice], -1);
		}
		return TTRUE;
	};
	TXUIPlatformElements::VisitElementTree(a_pScene, TTRUE, fnVisit);
}

TBOOL APlomLoadingScreen::IsTransitionRunning() const
{
	const TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL &&
	       (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending());
}

// While a transition runs, only the base class ticks: the input delay stands still and the
// wait-for-OK stage goes unnoticed until the transition is over.
void APlomLoadingScreen::Tick(TFLOAT a_fDeltaTime)
{
	if (IsTransitionRunning()) {
		TXUIScene::Tick(a_fDeltaTime);
		return;
	}
	// m_bWaitingForOK lets this block run once per creation and opens the accept path in
	// HandleButtonDown.
	if (!m_bWaitingForOK && m_pLoadLevelState != TNULL &&
	    m_pLoadLevelState->GetState() == ALoadLevelState::STATE_WaitForOK) {
		LoadingSetVisible(m_pContinue, TTRUE);
		LoadingSetVisible(m_pPointRemote, TFALSE);
		LoadingSetVisible(m_pLoadingIndicator, TFALSE);
		m_bWaitingForOK = TTRUE;
		Varen::TInputDeviceKeyboard::NoteDevMark(DEVMARK_CONTINUE);
	}
	// Stops once below zero, while OnPress accepts from zero on. With ticks of 0.25, a delay of
	// 0.75 reaches 0 after three ticks and presses count again.
	if (m_fInputDelay >= 0.0f) m_fInputDelay -= a_fDeltaTime;
	TXUIScene::Tick(a_fDeltaTime);
	// Repeated after the base Tick so that prompts made visible during it are hidden again, and so
	// that the multiplayer label follows a change of the active device.
	HideButtonPrompts(this);
}

TBOOL APlomLoadingScreen::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	if (a_iEvent == TXUITimelineControl::EVENT_NAMEDFRAME && pStatus != TNULL && pStatus->GetSprintLevel() != -1) {
		TASSERT_SITE(pStatus->IsSprint() || pStatus->GetLevelMode() == AGameStatus::Mode_FreePaint,
		             "AGameStatus::GetSingleton()->GetLevelData().m_pLevelProps->m_sprintLevel || "
		             "AGameStatus::GetSingleton()->GetLevelMode() == AGameStatus::Mode_FreePaint",
		             "TASSERT");
		// Only character buttons wait for their layer's intro.
		if (IsOrdered() && a_wszName != TNULL && T2String16::Compare(a_wszName, s_wszLoadingEndIntro) == 0) {
			if (TXUIControl* pButton = GetButton(m_iCurrentLayer)) pButton->SetEnabled(TTRUE);
			return TTRUE;
		}
	}
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

// Null is rejected first because a missing button is a null entry in the array and would otherwise
// match.
TINT APlomLoadingScreen::FindButton(const TXUIControl* a_pControl) const
{
	if (a_pControl == TNULL) return -1;
	for (TINT i = 0; i < m_iNumLayers; ++i)
		if (m_apButtons[i] == a_pControl) return i;
	return -1;
}

// Moves by position and ignores which button was pressed. With order 2, 1, 0, 3 the first three
// presses reveal layers 1, 0 and 3; the fourth wraps to layer 2 and starts the cycling. The last
// layer has no successor to offer.
void APlomLoadingScreen::AdvanceOrdered()
{
	const TBOOL bWasAllShown = m_bAllShown;
	TBOOL bWrapped = TFALSE;
	if (++m_iLayerCount >= NUM_ORDERED_LAYERS) {
		m_bAllShown = TTRUE;
		m_iLayerCount = 0;
		bWrapped = TTRUE;
	}
	m_iCurrentLayer = m_piOrder[m_iLayerCount];
	if (bWrapped || bWasAllShown) {
		ShowOnlyCurrentLayer();
		return;
	}
	BringToFront(GetLayer(m_iCurrentLayer));
	if (m_iLayerCount < m_iNumLayers - 1) OfferLayer(m_piOrder[m_iLayerCount + 1]);
}

// Goes by the pressed button's layer rather than by m_iCurrentLayer, and leaves m_iLayerCount
// alone. With five layers, pressing button 1 leads to layer 2, and pressing button 4 returns to
// layer 0 and starts the cycling.
void APlomLoadingScreen::AdvanceInOrder(TINT a_iPressed)
{
	if (a_iPressed == m_iNumLayers - 1) {
		m_bAllShown = TTRUE;
		m_iCurrentLayer = 0;
		ShowOnlyCurrentLayer();
		return;
	}
	m_iCurrentLayer = a_iPressed + 1;
	if (m_bAllShown)
		ShowOnlyCurrentLayer();
	else
		BringToFront(GetLayer(m_iCurrentLayer));
}

TBOOL APlomLoadingScreen::OnPress(TXUIControl* a_pControl, TINT)
{
	// Reports the press as handled during the delay, whichever control it came from. After the
	// delay, a control that is no layer button returns false.
	if (m_fInputDelay > 0.0f) return TTRUE;
	const TINT iPressed = FindButton(a_pControl);
	if (iPressed < 0) return TFALSE;

	// Has to come before the advance. An offered character button belongs to the layer that
	// becomes current next, so stopping its timeline or disabling the button later would undo what
	// PlayCurrentLayer and the end of the intro do.
	if (TXUIControl* pLayer = GetLayer(iPressed)) pLayer->StopTimeline();
	a_pControl->SetFocus(TFALSE, TFALSE, TTRUE);
	a_pControl->SetEnabled(TFALSE);

	if (IsOrdered())
		AdvanceOrdered();
	else
		AdvanceInOrder(iPressed);

	// Reads m_bAllShown after the advance, so the press that completes the round already skips the
	// intro and gets the shorter delay.
	PlayCurrentLayer(!m_bAllShown);
	m_fInputDelay = m_bAllShown ? CYCLE_INPUT_DELAY : REVEAL_INPUT_DELAY;
	return TTRUE;
}

TBOOL APlomLoadingScreen::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Tick sets m_bWaitingForOK only with a non-null loading state, which is why the state is used
	// here without a null test. Accept is consumed even after the state has moved on.
	if (m_bWaitingForOK && a_iButton == BUTTON_ACCEPT) {
		// A second accept before the state leaves would ask it to finish twice.
		if (m_pLoadLevelState->GetState() == ALoadLevelState::STATE_WaitForOK) {
			if (AGameStateController* pStates = AGameStateController::GetSingleton())
				pStates->FadeOut(CONTINUE_FADE_TIME, FADE_VIEWPORT);
			m_pLoadLevelState->Continue();
		}
		return TTRUE;
	}
	// Stands in for a press on the current layer's button, whatever the command was, and the input
	// delay applies as usual. If that button is missing, FindButton returns -1 and nothing
	// advances. The base class gets the command in either case.
	OnPress(GetButton(m_iCurrentLayer), a_iController);
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

// Only buttons play the loading sound and move to the front; focus on any other control returns
// false.
TBOOL APlomLoadingScreen::OnChildSetFocus(TXUIControl* a_pControl)
{
	if (a_pControl == TNULL || !a_pControl->IsA(&TGetClass(TXUIButton))) return TFALSE;
	if (ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton()) pLoader->PlayLoadingSound();
	BringToFront(a_pControl);
	return TTRUE;
}

// ---- Scene ----

void APlomLoadingScreen::TransTo()
{
	if (AGUIManager* pGUI = AGUIManager::GetSingleton()) {
		pGUI->SetPointerInputEnabled(TTRUE);
		const APlayerManager* pPlayers = APlayerManager::GetSingleton();
		// Keeps at least one cursor active: no player manager or zero players gives 1, three
		// players give 3.
		pGUI->SetActiveCursors(std::max(1, pPlayers != TNULL ? pPlayers->GetNumPlayers() : 0));
	}
	TXUIScene::TransTo();
}
