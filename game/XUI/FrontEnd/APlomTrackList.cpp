#include "game/XUI/FrontEnd/APlomTrackList.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Math/TRandom.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIScene.h"
#include "game/App/ARandom.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/APlomMenu.h"

using namespace Varen;

TDEFINE_CLASS(APlomTrackList, APlomCarouselList);

namespace {

constexpr const TCHAR* s_szTrackListMixerResource = "musicmixer.xur";

// The menu the list belongs to: its nearest ancestor menu, else its nearest scene.
TXUIScene* TrackListMenu(TXUIControl* a_pList)
{
	TXUIScene* pNearest = a_pList->GetParentScene();
	for (TXUIScene* pScene = pNearest; pScene != TNULL; pScene = pScene->GetParentScene())
		if (pScene->IsA(&TGetClass(APlomMenu))) return pScene;
	return pNearest;
}

} // namespace

APlomTrackList::APlomTrackList()
    : m_awszItemTexts{}, m_aszTrackNames{}, m_szPreviewName{}, m_iRandomIndex(-1), m_uiNumTracks(0), m_iLevel(-1),
      m_bOpensMixer(TFALSE), m_bStartsLevel(TFALSE), m_bActive(TTRUE), m_bPreviewPending(TFALSE)
{
	BuildItems();
}

APlomTrackList::~APlomTrackList()
{
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->UnloadAll();
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(TFALSE, RESUME_FADE_IN);
}

void APlomTrackList::BuildItems()
{
	m_uiNumTracks = AMusicManager::MUSIC_NUM_SP_TRACKS;
	for (TINT i = 0; i < AMusicManager::MUSIC_NUM_SP_TRACKS; ++i) m_aszTrackNames[i] = AMusicManager::GetTrackName(i);
	m_iRandomIndex = AMusicManager::MUSIC_NUM_SP_TRACKS;
	m_aszTrackNames[m_iRandomIndex] = RANDOM_TRACK;
	m_uiNumTracks = AMusicManager::MUSIC_NUM_SP_TRACKS + 1;
	T2Locale* pLocale = T2Locale::GetSingleton();
	for (TINT i = 0; i < TINT(m_uiNumTracks); ++i) {
		if (i == m_iRandomIndex)
			m_awszItemTexts[i] = pLocale != TNULL ? pLocale->GetString(STRING_RANDOM) : u"";
		else
			m_awszItemTexts[i] = AMusicManager::GetTrackMoodName(m_aszTrackNames[i]);
	}
	m_uiNumItems = m_uiNumTracks;
}

void APlomTrackList::OnCreated()
{
	if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->LoadTrackSelectionBank();
	APlomCarouselList::OnCreated();
	SelectTrackForLevel(-1);
}

const TWCHAR* APlomTrackList::GetItemText(TINT a_iItemIndex)
{
	if (m_uiNumTracks == 0) BuildItems();
	if (a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumTracks) return TNULL;
	return m_awszItemTexts[a_iItemIndex];
}

const TCHAR* APlomTrackList::GetTrackName(TINT a_iItemIndex) const
{
	if (a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumTracks) return TNULL;
	return m_aszTrackNames[a_iItemIndex];
}

TBOOL APlomTrackList::IsItemUnlocked(TINT a_iItemIndex)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	return pMusic != TNULL && pMusic->IsTrackAvailable(GetTrackName(a_iItemIndex), m_iLevel);
}

void APlomTrackList::SelectTrackForLevel(TINT a_iLevel)
{
	m_iLevel = a_iLevel;
	const TINT iTrack = a_iLevel != 0 ? a_iLevel + 1 : 0;
	const TBOOL bInRange = iTrack >= 0 && iTrack < AMusicManager::MUSIC_NUM_SP_TRACKS;
	TASSERT_SITE(bInRange, "iTrack >= 0 && iTrack < AMusicManager::MUSIC_NUM_SP_TRACKS", "TASSERT");
	if (bInRange) SetFocussedItem(iTrack);
	for (TINT i = 0; i < TINT(GetNumItems()); ++i) {
		TXUIListItem* pItem = GetItem(i);
		TXUIElement* pVisual = pItem != TNULL ? pItem->GetVisual() : TNULL;
		if (pVisual == TNULL) continue;
		const TBOOL bLocked = !IsItemUnlocked(i);
		if (TXUIElement* pLocked = pVisual->FindChildElement(u"Locked")) pLocked->SetVisible(bLocked);
		if (TXUIElement* pStatic = pVisual->FindChildElement(u"Static")) pStatic->SetVisible(bLocked);
	}
}

void APlomTrackList::QueuePreview(const TCHAR* a_szStreamName)
{
	if (a_szStreamName == TNULL) return;
	T2String8::CopySafe(m_szPreviewName, a_szStreamName, PREVIEW_NAME_SIZE);
	m_bPreviewPending = TTRUE;
}

void APlomTrackList::Tick(TFLOAT a_fDeltaTime)
{
	AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton();
	if (m_bActive && pStreams != TNULL) {
		// While the stream of that name still plays, the request waits.
		if (m_bPreviewPending && pStreams->AreBanksReady() && !pStreams->IsPlaying(m_szPreviewName)) {
			// Without its stream (the miss reported), the previous track's preview must not play on
			// as if it were this one's.
			if (!pStreams->PlayByName(m_szPreviewName, AStreamingSoundPlayer::PLAY_FADE)) pStreams->FadeOutAll();
			m_bPreviewPending = TFALSE;
		}
		pStreams->Update(a_fDeltaTime);
	}
	APlomCarouselList::Tick(a_fDeltaTime);
}

TINT APlomTrackList::PickRandomItem()
{
	TBOOL abAvailable[MAX_ITEMS] = {};
	TINT iAvailable = 0;
	// Every item but the last, the random one.
	for (TINT i = 0; i + 1 < TINT(m_uiNumTracks); ++i) {
		abAvailable[i] = IsItemUnlocked(i);
		iAvailable += abAvailable[i] ? 1 : 0;
	}
	if (iAvailable == 0) return -1;
	ARandom* pRandom = ARandom::GetSingleton();
	const TINT iDraw = pRandom != TNULL ? TINT(pRandom->GetRandom().GetInt(0, TUINT32(iAvailable))) : 0;
	for (TINT i = 0, iSeen = 0; i + 1 < TINT(m_uiNumTracks); ++i) {
		if (!abAvailable[i]) continue;
		if (iSeen++ == iDraw) return i;
	}
	TASSERT_SITE(TFALSE, "bFoundItem", "TASSERT");
	return -1;
}

void APlomTrackList::OnItemPress(TXUIListItem* a_pItem)
{
	OnItemChosen(a_pItem);
}

void APlomTrackList::OnItemChosen(TXUIElement* a_pItem)
{
	TINT iItem = -1;
	for (TINT i = 0; i < TINT(GetNumItems()) && iItem < 0; ++i)
		if (GetItem(i) == a_pItem) iItem = i;
	if (iItem < 0) return;

	if (iItem != m_iRandomIndex || m_iLevel == BOSS_LEVEL) {
		if (!IsItemUnlocked(iItem)) {
			PulseLocked();
			return;
		}
	} else {
		TASSERT_SITE(m_uiNumItems > 0, "m_uiNumItems > 0", "TASSERT");
		iItem = PickRandomItem();
		if (iItem < 0) {
			// Nothing to draw from: refused like a locked track, the override untouched.
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "Track list: no track is available for a random choice");
			PulseLocked();
			return;
		}
	}
	SetOverride(iItem);
	Leave(a_pItem);
}

void APlomTrackList::SetOverride(TINT a_iItemIndex)
{
	AMusicManager* pMusic = AMusicManager::GetSingleton();
	if (pMusic == TNULL) return;
	if (m_iLevel == BOSS_LEVEL)
		pMusic->SetBossMusicOverride();
	else
		pMusic->SetMusicOverride(GetTrackName(a_iItemIndex));
}

void APlomTrackList::Leave(TXUIElement* a_pItem)
{
	if (m_bStartsLevel)
		StartLevel(a_pItem);
	else if (m_bOpensMixer)
		OpenMixer();
	else if (TXUI* pXUI = TXUI::GetSingleton())
		pXUI->PopScene(TrackListMenu(this));
}

void APlomTrackList::StartLevel(TXUIElement* a_pItem)
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	if (!bMenuState) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Track list: the current game state is not a menu state; no level starts");
		return;
	}
	static_cast<AXUIState*>(pState)->SetExitAction(EXIT_LOAD_LEVEL);
	APlomMenu::PlayPressSound(a_pItem);
}

void APlomTrackList::OpenMixer()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIScene* pMenu = TrackListMenu(this);
	if (pXUI == TNULL || pMenu == TNULL) return;
	TXUIScene* pMixer = pXUI->CreateSceneByIndex(pXUI->FindResource(s_szTrackListMixerResource), 0);
	// A missing scene is reported by its lookup, in this class's name.
	if (pMixer == TNULL) return;
	if (T2GUIElement* pRoot = pMenu->GetParent()) pRoot->AddChildTail(pMixer);
	pXUI->PushScene(pMenu, pMixer);
}
