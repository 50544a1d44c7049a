/*
 * Drives a level map in three steps: a level button, then play or one of two sprints on the level
 * panel, then a track on the music panel. Free paint skips the middle step. The current step is
 * held by m_bLevelChosen and IsMusicPanelOpen(); back, pointer hits and focus changes all consult
 * them, so they have to change together with the panel frames and the focus. The chosen level
 * lives in the game status, and a destination is handed to the menu state before a level can
 * start.
 */
#include "game/XUI/FrontEnd/APlomLevelSelection.h"

#include <cmath>
#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIText.h"
#include "game/App/ALevelInformation.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfile.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"
#include "game/Sound/ASoundLoadHelper.h"
#include "game/Sound/AStreamingSoundPlayer.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomMainMenu.h"
#include "game/XUI/FrontEnd/APlomSplash.h"
#include "game/XUI/FrontEnd/APlomTrackList.h"

using namespace Varen;

TDEFINE_CLASS(APlomLevelSelection, APlomMenu);

// Element ids by level number. The scene's order is not the level order: level 0 is element 5 and
// level 1 is element 4.
const TINT APlomLevelSelection::s_aiLevelButtonIDs[NUM_LEVELS] = {5, 4, 6, 7, 8, 13, 12, 10, 9, 11};

// File name and locale string of each level. The row is the level number, which also indexes the
// profile's scores, medals and flags.
const APlomLevelSelection::Destination APlomLevelSelection::s_aLevels[NUM_LEVELS] = {
    {"LastResort", 124}, {"Bridge", 125},      {"Slums", 126},       {"Dam", 127},         {"Prismoor", 128},
    {"Sootydocks", 129}, {"Abyss", 130},       {"Ink_Harvest", 131}, {"Military_02", 132}, {"Spaceship", 133},
};

// The name strings of sprints 2 and 3 are crossed.
const APlomLevelSelection::Destination APlomLevelSelection::s_aSprints[NUM_SPRINTS] = {
    {"Plom_In_Venice_Sprint", 134},       {"Top_Of_The_World_Sprint", 135},     {"Ship2Ship_Sprint", 137},
    {"Cannons_Above_Sprint", 136},        {"HotPlates_R_US_Sprint", 138},       {"Lost_Highway_Sprint", 139},
    {"Sooty_Academy_Sprint", 140},        {"Mile_High_Fight_Club_Sprint", 141}, {"Hells_Angels_Attack_Sprint", 142},
    {"Trainspotting_Sprint", 143},        {"Miles_O_Silos_Sprint", 144},        {"Forest_Sprint", 145},
    {"Billboard_Orama_Sprint", 146},      {"Full_Metal_Sooty_Sprint", 147},     {"Stamps_Sprint", 148},
    {"Sootyball_Sprint", 149},            {"Hill_Climb_Sprint", 150},           {"Deep_Down_Sprint", 151},
    {"St_Peters_Square_Sprint", 152},     {"Tower_Of_Babel_Sprint", 153},
};

namespace {

// Link indices for GetNavLink and SetNavLink.
constexpr TINT kLevelSelectionNavLeft = 0;
constexpr TINT kLevelSelectionNavRight = 1;
constexpr TINT kLevelSelectionNavUp = 2;
constexpr TINT kLevelSelectionNavDown = 3;
constexpr TINT kLevelSelectionFreePaint = AGameStatus::Mode_FreePaint;
// Event number that ProcessEvent reacts to, and only together with the name "Reveal".
constexpr TINT kLevelSelectionReveal = 9;

constexpr const TWCHAR* s_wszLevelSelectionLandmarkIcon = u"../Images/Icon_LevelSelect_Landmark.tga";
constexpr const TWCHAR* s_wszLevelSelectionPaintIcon = u"../Images/Icon_LevelSelect_Paint.tga";
constexpr const TWCHAR* s_wszLevelSelectionCombatIcon = u"../Images/Icon_LevelSelect_Combat.tga";
constexpr const TWCHAR* s_wszLevelSelectionRaceIcon = u"../Images/Icon_LevelSelect_Race.tga";
constexpr const TWCHAR* s_wszLevelSelectionLockedIcon = u"../Images/Icon_LevelSelect_Locked.tga";

// Null when the manager, the profile or its data is missing. Readers then treat nothing as
// unlocked or completed, and writers skip the write.
EnSaveData::ProfileData* LevelSelectionProfile()
{
	APlayerProfileManager* pManager = APlayerProfileManager::GetSingleton();
	APlayerProfile* pProfile = pManager != TNULL ? pManager->GetCurrentProfile() : TNULL;
	return pProfile != TNULL ? pProfile->GetData() : TNULL;
}

TXUIControl* LevelSelectionControl(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)) ? static_cast<TXUIControl*>(a_pElement)
	                                                                        : TNULL;
}

TXUIScene* LevelSelectionScene(TXUIElement* a_pElement)
{
	return a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIScene)) ? static_cast<TXUIScene*>(a_pElement) : TNULL;
}

void LevelSelectionSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	// Text elements and controls take their text through different calls; an element of neither
	// kind is left alone.
	if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
	else if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
}

void LevelSelectionPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void LevelSelectionSetVisible(TXUIElement* a_pElement, TBOOL a_bVisible)
{
	if (a_pElement != TNULL) a_pElement->SetVisible(a_bVisible);
}

// Scenes with the flag cleared are skipped by pointer hit tests.
void LevelSelectionAcceptPointer(TXUIElement* a_pElement, TBOOL a_bAccept)
{
	TXUIScene* pScene = LevelSelectionScene(a_pElement);
	if (pScene == TNULL) return;
	// The bit is cleared first and added back only on request, so the scene's other flags keep
	// their values.
	const TUINT8 uiFlags = pScene->GetSceneFlags() & ~TXUIScene::SCENEFLAG_HITTEST;
	pScene->SetSceneFlags(a_bAccept ? TUINT8(uiFlags | TXUIScene::SCENEFLAG_HITTEST) : uiFlags);
}

// A named child of a control's visual.
TXUIElement* LevelSelectionVisualChild(TXUIControl* a_pControl, const TWCHAR* a_wszName)
{
	TXUIElement* pVisual = a_pControl != TNULL ? a_pControl->GetVisual() : TNULL;
	return pVisual != TNULL ? pVisual->FindChildElement(a_wszName) : TNULL;
}

TBOOL LevelSelectionIsInside(TXUIElement* a_pElement, TXUIElement* a_pAncestor)
{
	if (a_pAncestor == TNULL) return TFALSE;
	// The walk starts at the element itself, so a panel counts as inside itself.
	for (T2GUIElement* p = a_pElement; p != TNULL; p = p->GetParent())
		if (p == a_pAncestor) return TTRUE;
	return TFALSE;
}

void LevelSelectionPauseMusic(TBOOL a_bPause, TFLOAT a_fFade)
{
	if (AMusicManager* pMusic = AMusicManager::GetSingleton()) pMusic->PauseMusic(a_bPause, a_fFade);
}

void LevelSelectionFrameName(TWCHAR* a_wszOut, TINT a_iSize, const TWCHAR* a_wszFormat, TINT a_iLevel)
{
	// Levels count from 0 here and from 1 in frame names: level 0 with "Level%d" gives "Level1".
	T2String16::Format(a_wszOut, a_iSize, a_wszFormat, a_iLevel + 1);
}

const TWCHAR* LevelSelectionString(TINT a_iString)
{
	T2Locale* pLocale = T2Locale::GetSingleton();
	// A negative id or a missing locale gives an empty text.
	return pLocale != TNULL && a_iString >= 0 ? pLocale->GetString(a_iString) : u"";
}

} // namespace

APlomLevelSelection::APlomLevelSelection()
    : APlomMenu(NO_MOVIE), m_apLevelButtons{}, m_apNewMarkers{}, m_pLevelPanel(TNULL), m_pPlayButton(TNULL),
      m_apSprintButtons{}, m_apSprintMarkers{}, m_pNameText(TNULL), m_pLevelPreview(TNULL), m_pMusicPanel(TNULL),
      m_pTrackList(TNULL), m_pTrackField(TNULL), m_pPrevArrow(TNULL), m_pNextArrow(TNULL), m_pTrackNameText(TNULL),
      m_apSpeakers{}, m_pTimeText(TNULL), m_pScoreText(TNULL), m_pMedalsControl(TNULL), m_pMedals(TNULL),
      m_pFreePaintIndicator(TNULL), m_pSavedFocus(TNULL), m_bLevelChosen(TFALSE), m_bStatsShown(TFALSE),
      m_bLevelHandedOver(TFALSE), m_wszTime{}, m_wszScore{}
{
}

// ---- Tables and texts ----

TINT APlomLevelSelection::GetMapStage(TINT a_iLevelMode, TUINT32 a_uiLevelsUnlocked)
{
	// Counts the set bits of the ten levels. Unlock word 0x7 gives stage 3, but 2 in free paint,
	// where a level is offered only once the following one is unlocked. Counts of 0, 1 and 10 are
	// the same in both modes.
	TINT iUnlocked = 0;
	for (TINT i = 0; i < NUM_LEVELS; ++i) iUnlocked += (a_uiLevelsUnlocked >> i) & 1u;
	if (a_iLevelMode == kLevelSelectionFreePaint && iUnlocked > 1 && iUnlocked < NUM_LEVELS) return iUnlocked - 1;
	return iUnlocked;
}

TBOOL APlomLevelSelection::IsInLevelTable(const TCHAR* a_szFileName)
{
	// Without the level table no level counts as present, which hides its button or locks its
	// sprint.
	ALevelInformation* pLevels = ALevelInformation::GetSingleton();
	return pLevels != TNULL && a_szFileName != TNULL && pLevels->GetLevelIndex(a_szFileName) >= 0;
}

void APlomLevelSelection::FormatTime(TWCHAR* a_wszOut, TINT a_iOutSize, TFLOAT a_fSeconds, TBOOL a_bTenths)
{
	if (a_wszOut == TNULL || a_iOutSize <= 0) return;
	a_wszOut[0] = 0;
	// -1 marks a missing time and leaves the text empty.
	if (a_fSeconds == -1.0f) return;
	const TINT iMinutes = TINT(a_fSeconds / 60.0f);
	const TFLOAT fInMinute = std::fmod(a_fSeconds, 60.0f);
	const TINT iSeconds = TINT(fInMinute);
	TWCHAR wszClock[TEXT_SIZE];
	// The second format pads seconds below ten: 65.5 seconds gives "1:05", or "1:05.5" with
	// tenths.
	T2String16::Format(wszClock, TEXT_SIZE, iSeconds > 9 ? u"%d:%d" : u"%d:0%d", iMinutes, iSeconds);
	if (!a_bTenths) {
		T2String16::CopySafe(a_wszOut, wszClock, a_iOutSize);
		return;
	}
	TWCHAR wszTenth[TEXT_SIZE];
	// Tenths are cut off, not rounded, so 59.99 gives "0:59.9" and the seconds do not carry over.
	T2String16::Format(wszTenth, TEXT_SIZE, u"%d", TINT(std::fmod(fInMinute, 1.0f) * 10.0f));
	T2String16::Format(a_wszOut, a_iOutSize, u"%ls.%ls", wszClock, wszTenth);
}

const TWCHAR* APlomLevelSelection::GetSprintIcon(TINT a_iSprint, TBOOL a_bUnlocked)
{
	// Being locked hides the sprint's kind. The paint icon stands for a sprint that is none of the
	// three kinds tested.
	if (!a_bUnlocked) return s_wszLevelSelectionLockedIcon;
	if (AGameStatus::IsLandmarkSprint(a_iSprint)) return s_wszLevelSelectionLandmarkIcon;
	if (AGameStatus::IsCombatSprint(a_iSprint)) return s_wszLevelSelectionCombatIcon;
	if (AGameStatus::IsRaceSprint(a_iSprint)) return s_wszLevelSelectionRaceIcon;
	return s_wszLevelSelectionPaintIcon;
}

// ---- Creation ----

void APlomLevelSelection::OnCreated()
{
	APlomMenu::OnCreated();
	// The multiplayer scene shares this class and is told apart by its id. The value holds until
	// OnTransToComplete sets the map's loop.
	if (GetID() != TNULL && T2String16::Compare(GetID(), u"MultiplayerLevelSelection") == 0)
		m_iBackgroundMovie = MOVIE_MULTIPLAYER_LOOP;
	FindElements();
	for (TINT i = 0; i < NUM_LEVELS; ++i)
		if (m_apLevelButtons[i] != TNULL) m_apLevelButtons[i]->SetText(LevelSelectionString(s_aLevels[i].m_iNameString), -1);
	// Nothing is chosen yet, so the panels are out of reach. ChooseLevel enables the level panel,
	// and OpenMusicPanel opens the music panel to the pointer.
	if (m_pLevelPanel != TNULL) m_pLevelPanel->SetEnabled(TFALSE);
	if (m_pMedalsControl != TNULL) m_pMedalsControl->SetEnabled(TFALSE);
	LevelSelectionAcceptPointer(m_pLevelPreview, TFALSE);
	LevelSelectionAcceptPointer(m_pMusicPanel, TFALSE);

	if (m_pTrackList != TNULL) {
		m_pTrackList->SetStartsLevel(TTRUE);
		// Stays inactive until OpenMusicPanel; HandleBack makes it inactive again.
		m_pTrackList->SetActive(TFALSE);
		m_pTrackList->SetSelectionElement(m_pTrackField);
		if (m_pTrackField != TNULL)
			m_pTrackField->SetPosition(m_pTrackList->GetX() + TRACK_FIELD_X, m_pTrackList->GetY() + TRACK_FIELD_Y);
	}
	UpdateTrackName();
	// OpenMusicPanel pauses the music and, in this class, HandleBack alone resumes it, so a pause
	// left over from any other way out is lifted here.
	LevelSelectionPauseMusic(TFALSE, 0.0f);

	// The same name as start and end holds the timeline on that one frame.
	LevelSelectionPlay(m_pMedals, u"NoMedal", u"NoMedal");
	m_wszTime[0] = 0;
	m_wszScore[0] = 0;
	LevelSelectionSetText(m_pTimeText, m_wszTime);
	LevelSelectionSetText(m_pScoreText, m_wszScore);
	for (TXUIElement* pMarker : m_apSprintMarkers) LevelSelectionSetVisible(pMarker, TFALSE);

	// A missing track list counts as locked, so the speakers then show the static loop.
	const TBOOL bUnlocked = m_pTrackList != TNULL && m_pTrackList->IsItemUnlocked(m_pTrackList->GetFocussedItem());
	if (bUnlocked)
		PlaySpeakers(u"Loop", u"EndLoop");
	else
		PlaySpeakers(u"StaticLoop", u"StaticLoopEnd");
}

void APlomLevelSelection::FindElements()
{
	// Lookups go through the two helpers below, so each absent element is counted while the search
	// goes on, and one log line sums them up.
	TUINT32 uiMissing = 0;
	auto Element = [&](TINT a_iID) {
		TXUIElement* pElement = FindChildElementByID(a_iID);
		if (pElement == TNULL) ++uiMissing;
		return pElement;
	};
	auto Control = [&](TINT a_iID) { return LevelSelectionControl(Element(a_iID)); };
	for (TINT i = 0; i < NUM_LEVELS; ++i) {
		// Button ids need the table, while the new markers have consecutive ids.
		m_apLevelButtons[i] = Control(s_aiLevelButtonIDs[i]);
		m_apNewMarkers[i] = Element(ID_FirstNewMarker + i);
	}
	m_pLevelPanel = LevelSelectionScene(Element(ID_LevelPanel));
	m_pPlayButton = Control(ID_PlayButton);
	m_apSprintButtons[0] = Control(ID_Sprint0Button);
	m_apSprintButtons[1] = Control(ID_Sprint1Button);
	m_apSprintMarkers[0] = Element(ID_Sprint0Marker);
	m_apSprintMarkers[1] = Element(ID_Sprint1Marker);
	m_pNameText = Element(ID_NameText);
	m_pLevelPreview = Element(ID_LevelPreview);
	m_pMusicPanel = LevelSelectionScene(Element(ID_MusicPanel));
	TXUIElement* pList = Element(ID_TrackList);
	m_pTrackList = pList != TNULL && pList->IsA(&TGetClass(APlomTrackList)) ? static_cast<APlomTrackList*>(pList) : TNULL;
	m_pTrackField = Control(ID_TrackField);
	m_pPrevArrow = Control(ID_PrevArrow);
	m_pNextArrow = Control(ID_NextArrow);
	m_pTrackNameText = Element(ID_TrackNameText);
	m_apSpeakers[0] = Element(ID_Speaker0);
	m_apSpeakers[1] = Element(ID_Speaker1);
	m_pTimeText = Element(ID_TimeText);
	m_pScoreText = Element(ID_ScoreText);
	m_pMedalsControl = Control(ID_MedalsControl);
	// The medals sit inside their control, so they are looked up by name there and do not enter
	// the count.
	m_pMedals = m_pMedalsControl != TNULL ? m_pMedalsControl->FindChildElement(u"Medals") : TNULL;
	m_pFreePaintIndicator = Element(ID_FreePaintIndicator);
	// A wrong type is not counted by the helpers, so the two panels and the track list are tested
	// on their own.
	if (uiMissing != 0 || m_pLevelPanel == TNULL || m_pMusicPanel == TNULL || m_pTrackList == TNULL)
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level selection: %u elements missing or of the wrong kind; they are skipped",
		           uiMissing);
}

// ---- Profile and game status ----

TINT APlomLevelSelection::LevelMode()
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	return pStatus != TNULL ? pStatus->GetLevelMode() : 0;
}

TINT APlomLevelSelection::MapStage() const
{
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	return GetMapStage(LevelMode(), pData != TNULL ? pData->m_uiLevelsUnlocked : 0);
}

TINT APlomLevelSelection::SelectedLevel() const
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iLevel = pStatus != TNULL ? pStatus->GetSelectedLevel() : -1;
	// Out-of-range values become -1, so callers need only a test for negative before they index
	// the tables.
	return iLevel >= 0 && iLevel < NUM_LEVELS ? iLevel : -1;
}

TUINT32 APlomLevelSelection::LevelNewFlag(TINT a_iLevel) const
{
	// A level that is not offered shows no new marker.
	if (!IsInLevelTable(s_aLevels[a_iLevel].m_szFileName)) return 0;
	// The mode picks the base flag and the level shifts it, three bits up for level 3. The 0 above
	// matches no profile flag and clears none.
	return (IsFreePaint() ? NEWFLAG_FREEPAINT_LEVEL : NEWFLAG_STORY_LEVEL) << a_iLevel;
}

TBOOL APlomLevelSelection::IsLevelCompleted(TINT a_iLevel) const
{
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	return pData != TNULL && pData->IsLevelCompleted(a_iLevel);
}

TBOOL APlomLevelSelection::IsMusicPanelOpen() const
{
	// Visibility alone is not enough: going back from the story music panel clears the pointer
	// flag at once, and the panel stops counting as open whatever its closing frames still show.
	return m_pMusicPanel != TNULL && m_pMusicPanel->IsVisible() &&
	       (m_pMusicPanel->GetSceneFlags() & SCENEFLAG_HITTEST) != 0;
}

// Null when the parent is another kind of scene; callers then leave out movies, slides and cursor
// trails.
APlomFrontEnd* APlomLevelSelection::FrontEnd()
{
	TXUIScene* pParent = GetParentScene();
	return pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd)) ? static_cast<APlomFrontEnd*>(pParent) : TNULL;
}

// ---- Transitions ----

void APlomLevelSelection::EnterAfterLevel(APlomFrontEnd* a_pFrontEnd)
{
	if (a_pFrontEnd == TNULL) return;
	SetScale(1.0f, 1.0f);
	SetTransition(TRANSITION_TO, u"TransTo");
	// The back chain is linked by hand: this scene goes back to the main menu, and the main menu
	// to the splash. A missing splash leaves the main menu's back scene null.
	TXUIScene* pMainMenu = FindSceneByID(a_pFrontEnd, u"MainMenu");
	if (pMainMenu != TNULL) {
		pMainMenu->SetFlags(MAINMENU_AFTER_LEVEL_FLAGS, 15, 6);
		pMainMenu->SetVisible(TFALSE);
		SetBackScene(pMainMenu);
		TXUIScene* pSplash = FindSceneByID(a_pFrontEnd, u"Splash");
		if (pSplash != TNULL && pSplash->IsA(&TGetClass(APlomSplash))) APlomMainMenu::HideSplashBehind(static_cast<APlomSplash*>(pSplash));
		pMainMenu->SetBackScene(pSplash);
	} else {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level selection: the front end has no \"MainMenu\" to go back to");
	}
	// The loop of the unlocked levels' stage, whatever the mode.
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	const TINT iStage = GetMapStage(AGameStatus::Mode_Normal, pData != TNULL ? pData->m_uiLevelsUnlocked : 0);
	// Stage and movie run in step: with three levels unlocked the movie is MOVIE_MAP_LOOP + 3. It
	// loops from the start, with no entry movie before it.
	a_pFrontEnd->PlayBackgroundMovie(MOVIE_MAP_LOOP + iStage, NO_MOVIE, TTRUE, TFALSE, TFALSE);
}

void APlomLevelSelection::TransTo()
{
	ShowLevelButtons();
	const TINT iStage = MapStage();
	if (APlomFrontEnd* pFrontEnd = FrontEnd()) {
		// The entry, loop and exit movies are each indexed by the same stage, so all three have to
		// keep one order.
		pFrontEnd->PlayBackgroundMovie(MOVIE_MAP_TRANS + iStage, MOVIE_MAP_LOOP + iStage, TFALSE, TFALSE, TFALSE);
		pFrontEnd->PlayNormalFrames();
	}
	LevelSelectionSetVisible(m_pFreePaintIndicator, IsFreePaint());
	TXUIElement* pOld = GetFocusElement(0);
	// Each entry starts on level 0's button. The old focus is dropped first, so that two controls
	// do not show it.
	if (pOld != m_apLevelButtons[0]) {
		DropFocus(pOld);
		SetFocusElement(m_apLevelButtons[0], 0);
	}
	TXUIScene::TransTo();
}

void APlomLevelSelection::ShowLevelButtons()
{
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	const TUINT32 uiUnlocked = pData != TNULL ? pData->m_uiLevelsUnlocked : 0;
	const TBOOL bFreePaint = IsFreePaint();
	for (TINT i = 0; i < NUM_LEVELS; ++i) {
		TXUIControl* pButton = m_apLevelButtons[i];
		// Free paint reads the next level's bit, so level 2 is offered once bit 3 is set. Story
		// mode reads the level's own bit.
		const TINT iBit = bFreePaint ? i + 1 : i;
		const TBOOL bOffered = ((uiUnlocked >> iBit) & 1u) != 0 && IsInLevelTable(s_aLevels[i].m_szFileName);
		if (pButton != TNULL) pButton->SetVisible(bOffered);
		const TBOOL bCompleted = IsLevelCompleted(i);
		TXUIElement* pGrey = LevelSelectionVisualChild(pButton, u"Grey");
		TXUIElement* pClr = LevelSelectionVisualChild(pButton, u"Clr");
		// In free paint the last level is hidden with all its parts, whatever the bit after the
		// tenth level holds.
		if (bFreePaint && i == NUM_LEVELS - 1) {
			LevelSelectionSetVisible(pButton, TFALSE);
			LevelSelectionSetVisible(pGrey, TFALSE);
			LevelSelectionSetVisible(pClr, TFALSE);
			LevelSelectionSetVisible(m_apNewMarkers[i], TFALSE);
			continue;
		}
		LevelSelectionSetVisible(pGrey, !bCompleted);
		LevelSelectionSetVisible(pClr, bCompleted);
		ShowNewFlagIcon(LevelSelectionControl(m_apNewMarkers[i]), LevelNewFlag(i));
	}
}

void APlomLevelSelection::OnTransToComplete()
{
	// Leaves out the last level in free paint, because ShowLevelButtons hid its marker.
	const TINT iLast = IsFreePaint() ? NUM_LEVELS - 1 : NUM_LEVELS;
	for (TINT i = 0; i < iLast; ++i) RevealNewFlagIcon(LevelSelectionControl(m_apNewMarkers[i]), LevelNewFlag(i));
	// Set before the base class completes the transition, so that it finds the current stage's
	// loop here.
	m_iBackgroundMovie = TINT8(MOVIE_MAP_LOOP + MapStage());
	if (APlomFrontEnd* pFrontEnd = FrontEnd()) pFrontEnd->SetCursorTrailsVisible(TFALSE);
	APlomMenu::OnTransToComplete();
}

void APlomLevelSelection::OnTransBackFromComplete()
{
	// The trails were hidden when the map had come in; they return only once leaving it is
	// complete.
	if (APlomFrontEnd* pFrontEnd = FrontEnd()) pFrontEnd->SetCursorTrailsVisible(TTRUE);
	TXUIScene::OnTransBackFromComplete();
}

void APlomLevelSelection::TransBackFrom()
{
	if (APlomFrontEnd* pFrontEnd = FrontEnd()) {
		pFrontEnd->PlayNormalFrames();
		// Has to come before the status is reset below: MapStage() depends on the level mode. In
		// free paint, unlock word 0x7 would give stage 3 instead of 2 after the reset.
		pFrontEnd->PlayBackgroundMovie(MOVIE_MAP_BACK + MapStage(), MOVIE_MAINMENU_LOOP, TFALSE, TFALSE, TFALSE);
	}
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		// Clearing the selection makes SelectedLevel() return -1, so focus changes bring up no
		// stats until a level is chosen again.
		pStatus->SetSelectedLevel(-1);
		pStatus->SetSPLevel(-1);
		pStatus->SetSprintLevel(-1);
		pStatus->SetLevelMode(AGameStatus::Mode_Normal);
	}
	APlomMenu::TransBackFrom();
}

// ---- Presses ----

TBOOL APlomLevelSelection::OnPress(TXUIControl* a_pControl, TINT a_iController)
{
	if (m_bIdleMovieShowing) return TFALSE;
	TXUIControl* pControl = a_pControl;
	const TBOOL bArrow = pControl != TNULL && (pControl == m_pPrevArrow || pControl == m_pNextArrow);
	// Scrolling with left or right leaves the focus on an arrow, so a confirming press would
	// scroll once more. When the cursor's device is a keyboard or controller, the press is turned
	// into one on the track field, which starts the level. Other devices keep pressing the arrow
	// itself.
	if (m_bLevelChosen && bArrow && IsMusicPanelOpen() && m_pTrackList != TNULL &&
	    !m_pTrackList->IsMoving() && pControl != GetBackButton()) {
		AGUIManager* pGUI = AGUIManager::GetSingleton();
		AGUICursor* pCursor = pGUI != TNULL ? pGUI->GetCursor() : TNULL;
		TInputDevice* pDevice = pCursor != TNULL ? pCursor->GetDevice() : TNULL;
		if (pDevice != TNULL &&
		    (pDevice->IsA(&TGetClass(TInputDeviceKeyboard)) || pDevice->IsA(&TGetClass(TInputDeviceController)))) {
			DropFocus(m_pPrevArrow);
			DropFocus(m_pNextArrow);
			TakeFocus(m_pTrackField);
			SetFocusElement(m_pTrackField, 0);
			pControl = m_pTrackField;
		}
	}

	// A level press ends here, while play and sprint presses go on to the base class after their
	// own work.
	for (TINT i = 0; i < NUM_LEVELS; ++i) {
		if (pControl != TNULL && pControl == m_apLevelButtons[i]) {
			ChooseLevel(i, a_iController);
			return TTRUE;
		}
	}
	if (pControl != TNULL && pControl == m_pPlayButton) {
		OpenMusicPanel(MOOD_STORY);
		return APlomMenu::OnPress(pControl, a_iController);
	}
	for (TINT k = 0; k < SPRINTS_PER_LEVEL; ++k) {
		if (pControl != TNULL && pControl == m_apSprintButtons[k]) {
			StartSprint(k);
			return APlomMenu::OnPress(pControl, a_iController);
		}
	}
	if (pControl != TNULL && pControl == m_pPrevArrow) {
		Scroll(TFALSE);
		return TTRUE;
	}
	if (pControl != TNULL && pControl == m_pNextArrow) {
		Scroll(TTRUE);
		return TTRUE;
	}
	if (pControl != TNULL && pControl == m_pTrackField) {
		PressTrackField();
		return TTRUE;
	}
	return APlomMenu::OnPress(pControl, a_iController);
}

void APlomLevelSelection::ChooseLevel(TINT a_iLevel, TINT a_iController)
{
	// Stored first, because OpenMusicPanel reads it back through SelectedLevel().
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetSelectedLevel(a_iLevel);
	// Kept before a panel takes the focus, so that HandleBack can return it to the same button. A
	// controller number out of range uses slot 0.
	m_pSavedFocus = GetFocusElement(a_iController >= 0 && a_iController < MAXCONTROLLERS ? a_iController : 0);
	TWCHAR wszFrame[FRAME_NAME_SIZE];
	LevelSelectionFrameName(wszFrame, FRAME_NAME_SIZE, u"Level%d", a_iLevel);
	PlayNamedFrameRangeByName(wszFrame, wszFrame);
	// Choosing a level counts as having seen it. Only the flag of the current mode is cleared.
	if (EnSaveData::ProfileData* pData = LevelSelectionProfile()) pData->m_uiNewFlags &= ~LevelNewFlag(a_iLevel);

	if (IsFreePaint())
		OpenMusicPanel(MOOD_FREEPAINT);
	else
		ShowLevelPanel(a_iLevel);

	// From here on back, pointer hits and focus changes are confined to the open panel.
	m_bLevelChosen = TTRUE;
	LevelSelectionAcceptPointer(m_pLevelPanel, TTRUE);
	if (m_pLevelPanel != TNULL) m_pLevelPanel->SetEnabled(TTRUE);
	// The markers belong to the map; HandleBack shows them again from the profile's flags.
	for (TXUIElement* pMarker : m_apNewMarkers) LevelSelectionSetVisible(pMarker, TFALSE);
}

void APlomLevelSelection::ShowLevelPanel(TINT a_iLevel)
{
	TWCHAR wszFrame[FRAME_NAME_SIZE];
	const TBOOL bCompleted = IsLevelCompleted(a_iLevel);
	// A completed level opens with its stats and a preview frame of its own: level 2 shows
	// "Level3Tr" when completed and "Level3" otherwise.
	if (bCompleted) {
		LevelSelectionPlay(m_pLevelPanel, u"Display", u"EndDisplay");
		LevelSelectionFrameName(wszFrame, FRAME_NAME_SIZE, u"Level%dTr", a_iLevel);
	} else {
		LevelSelectionPlay(m_pLevelPanel, u"DisplayNoStats", u"EndDisplayNoStats");
		LevelSelectionFrameName(wszFrame, FRAME_NAME_SIZE, u"Level%d", a_iLevel);
	}
	LevelSelectionPlay(m_pLevelPreview, wszFrame, wszFrame);
	// Remembers which opening ran, so that later steps play the frames that fit the panel's state.
	m_bStatsShown = bCompleted;
	// The texts stay empty until play or a sprint gets the focus; OnChildSetFocus fills them.
	m_wszTime[0] = 0;
	m_wszScore[0] = 0;
	LevelSelectionSetText(m_pNameText, u"");
	LevelSelectionSetText(m_pTimeText, m_wszTime);
	LevelSelectionSetText(m_pScoreText, m_wszScore);
	for (TINT k = 0; k < SPRINTS_PER_LEVEL; ++k) ShowSprintButton(a_iLevel, k);

	DropFocus(m_apSprintButtons[0]);
	DropFocus(m_apSprintButtons[1]);
	// Three steps move the focus: the panel records play as its focus element, play takes the
	// focus state, and this scene and its parents are pointed at the panel.
	if (m_pLevelPanel != TNULL) m_pLevelPanel->SetFocusElement(m_pPlayButton, 0);
	TakeFocus(m_pPlayButton);
	SetFocusChain(m_pLevelPanel);
}

void APlomLevelSelection::ShowSprintButton(TINT a_iLevel, TINT a_iIndex)
{
	TXUIControl* pButton = m_apSprintButtons[a_iIndex];
	// Each level owns two consecutive sprints: level 3 has sprints 6 and 7.
	const TINT iSprint = SPRINTS_PER_LEVEL * a_iLevel + a_iIndex;
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	const TBOOL bUnlocked = pData != TNULL && ((pData->m_uiSprintsUnlocked >> iSprint) & 1u) != 0 &&
	                        IsInLevelTable(s_aSprints[iSprint].m_szFileName);
	if (pButton != TNULL) {
		// A locked sprint still shows its name, but with the locked icon and disabled.
		pButton->SetText(LevelSelectionString(s_aSprints[iSprint].m_iNameString), -1);
		pButton->SetImagePath(GetSprintIcon(iSprint, bUnlocked));
		pButton->SetEnabled(bUnlocked);
	}
	// Sprint 0 sits right of play, sprint 1 left of it, and the two point at each other.
	TXUIControl* pOther = m_apSprintButtons[1 - a_iIndex];
	const TINT iFromPlay = a_iIndex == 0 ? kLevelSelectionNavRight : kLevelSelectionNavLeft;
	const TINT iFromOther = a_iIndex == 0 ? kLevelSelectionNavLeft : kLevelSelectionNavRight;
	// A locked sprint is cut out of the links, so left and right do not lead to it.
	if (m_pPlayButton != TNULL) m_pPlayButton->SetNavLink(iFromPlay, bUnlocked ? pButton : TNULL);
	if (pOther != TNULL) pOther->SetNavLink(iFromOther, bUnlocked ? pButton : TNULL);
	// bUnlocked is true only with a profile, so pData is not tested again.
	LevelSelectionSetVisible(m_apSprintMarkers[a_iIndex],
	                         bUnlocked && ((pData->m_uiSprintNewFlags >> iSprint) & 1u) != 0);
}

void APlomLevelSelection::OpenMusicPanel(MOOD a_eMood)
{
	// Free paint comes straight from the map. In story mode the frames depend on whether the stats
	// are showing.
	if (a_eMood == MOOD_FREEPAINT)
		LevelSelectionPlay(m_pLevelPanel, u"ToFreePaintMood", u"EndToFreePaintMood");
	else if (m_bStatsShown)
		LevelSelectionPlay(m_pLevelPanel, u"ToMusic", u"EndToMusic");
	else
		LevelSelectionPlay(m_pLevelPanel, u"ToMusicNoStats", u"EndToMusicNoStats");

	LevelSelectionAcceptPointer(m_pMusicPanel, TTRUE);
	// The menu music gives way to the track previews.
	LevelSelectionPauseMusic(TTRUE, MUSIC_PAUSE_FADE);
	if (m_pTrackList != TNULL) m_pTrackList->SetActive(TTRUE);

	// The panel's control that had the focus (play) gives it up: only the track field shows it.
	if (m_pLevelPanel != TNULL && m_pLevelPanel->GetFocusElement(0) != m_pMusicPanel)
		DropFocus(m_pLevelPanel->GetFocusElement(0));
	// Builds the focus path this scene, level panel, music panel, track field: each one holds the
	// next as its focus element.
	SetFocusElement(m_pLevelPanel, 0);
	if (m_pMusicPanel != TNULL) m_pMusicPanel->SetFocusElement(m_pTrackField, 0);
	if (m_pLevelPanel != TNULL) m_pLevelPanel->SetFocusElement(m_pMusicPanel, 0);
	SetFocusChain(m_pLevelPanel);
	TakeFocus(m_pTrackField);

	const TINT iLevel = SelectedLevel();
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		pStatus->SetSPLevel(iLevel);
		// Free paint keeps the mode it was entered with.
		if (a_eMood == MOOD_STORY) pStatus->SetLevelMode(AGameStatus::Mode_Normal);
	}
	// Has to precede the two calls below, which read the focussed track.
	if (m_pTrackList != TNULL) m_pTrackList->SelectTrackForLevel(iLevel);
	UpdateTrackName();
	PreviewCurrentTrack(TFALSE);

	// The level is handed over when the panel opens, not when a track is picked, and
	// PressTrackField relies on this result. A level of -1 is caught before it can index the
	// table.
	m_bLevelHandedOver = iLevel >= 0 && HandOver(s_aLevels[iLevel]);
}

void APlomLevelSelection::StartSprint(TINT a_iIndex)
{
	const TINT iLevel = SelectedLevel();
	if (iLevel < 0) return;
	const TINT iSprint = SPRINTS_PER_LEVEL * iLevel + a_iIndex;
	// Starting a sprint counts as having seen it: level 3, index 1 clears bit 7.
	if (EnSaveData::ProfileData* pData = LevelSelectionProfile()) pData->m_uiSprintNewFlags &= ~(1u << iSprint);
	if (AGameStatus* pStatus = AGameStatus::GetSingleton()) {
		// The two level numbers exclude each other here: a sprint clears the story level.
		pStatus->SetSPLevel(-1);
		pStatus->SetSprintLevel(iSprint);
		pStatus->SetLevelMode(AGameStatus::Mode_Normal);
	}
	if (!HandOver(s_aSprints[iSprint])) return;
	// HandOver succeeds only when MenuState() returned a state, so the pointer is not tested
	// again.
	MenuState()->SetExitAction(EXIT_LOAD_LEVEL);
}

void APlomLevelSelection::PressTrackField()
{
	if (m_pTrackList == TNULL) return;
	if (!m_bLevelHandedOver) {
		// The level never reached the menu state (logged there): nothing may start.
		PlayRefusedSound(m_pTrackField);
		return;
	}
	// No exit action is set here: OnCreated put the track list in its level-starting mode, and the
	// chosen item is left to it.
	m_pTrackList->OnItemChosen(m_pTrackList->GetItem(m_pTrackList->GetFocussedItem()));
}

AXUIState* APlomLevelSelection::MenuState()
{
	AGameStateController* pController = AGameStateController::GetSingleton();
	AGameState* pState = pController != TNULL ? pController->GetCurrentGameState() : TNULL;
	const TBOOL bMenuState = pState != TNULL && pState->IsA(&TGetClass(AXUIState));
	TASSERT_SITE(bMenuState, "TTRUE == pState->IsA( &TGetClass( AXUIState ) )", "TASSERT");
	// Where the run goes on after the assert, this turns the case into a log line and a null that
	// HandOver reports as failure.
	if (!bMenuState) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level selection: the current game state is not a menu state; no level is handed over");
		return TNULL;
	}
	return static_cast<AXUIState*>(pState);
}

TBOOL APlomLevelSelection::HandOver(const Destination& a_rDestination)
{
	// Tested before the menu state is touched, so a level the table lacks leaves that state
	// unchanged.
	if (!IsInLevelTable(a_rDestination.m_szFileName)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "Level selection: the level table has no level \"%s\"; it cannot be started",
		           a_rDestination.m_szFileName);
		return TFALSE;
	}
	AXUIState* pState = MenuState();
	if (pState == TNULL) return TFALSE;
	pState->SetLevelToLoad(a_rDestination.m_szFileName, a_rDestination.m_iNameString, -1);
	return TTRUE;
}

// ---- The music panel ----

void APlomLevelSelection::Scroll(TBOOL a_bForward)
{
	if (m_pTrackList == TNULL) return;
	if (a_bForward) {
		m_pTrackList->ScrollForward();
		// A step forward leaves something behind it, so the previous arrow is shown. Hiding an
		// arrow at an end of the list is not done here.
		LevelSelectionSetVisible(m_pPrevArrow, TTRUE);
	} else {
		m_pTrackList->ScrollBack();
		LevelSelectionSetVisible(m_pNextArrow, TTRUE);
	}
	UpdateTrackName();
	// True tells the preview that the player scrolled: a locked track then gets its own sound,
	// while on opening the panel it only fades the streams out.
	PreviewCurrentTrack(TTRUE);
}

void APlomLevelSelection::PreviewCurrentTrack(TBOOL a_bScrolled)
{
	if (m_pTrackList == TNULL) return;
	AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton();
	const TINT iItem = m_pTrackList->GetFocussedItem();
	// A locked track does not give its music away: the speakers turn to static whether the panel
	// was just opened or scrolled.
	if (!m_pTrackList->IsItemUnlocked(iItem)) {
		if (a_bScrolled) {
			m_pTrackList->QueuePreview(LOCKED_PREVIEW);
			PlaySpeakers(u"StaticLoop", u"StaticLoopEnd");
		} else {
			if (pStreams != TNULL) pStreams->FadeOutAll();
			PlaySpeakers(u"StaticLoop", u"StaticLoopEnd");
		}
		return;
	}
	PlaySpeakers(u"Loop", u"EndLoop");
	if (iItem == m_pTrackList->GetRandomIndex()) {
		// The random choice has no preview of its own.
		m_pTrackList->DropPreview();
		if (pStreams != TNULL) pStreams->FadeOutAll();
		return;
	}
	PreviewStream(m_pTrackList->GetTrackName(iItem));
}

void APlomLevelSelection::PreviewStream(const TCHAR* a_szTrack)
{
	if (a_szTrack == TNULL) return;
	TCHAR szStream[APlomTrackList::PREVIEW_NAME_SIZE];
	std::snprintf(szStream, sizeof(szStream), APlomTrackList::PREVIEW_FORMAT, a_szTrack);
	AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton();
	// A stream that is already playing is left to run on instead of starting over.
	if (pStreams != TNULL && pStreams->IsPlaying(szStream)) return;
	// The list is not tested here; PreviewCurrentTrack has returned already if it is missing.
	m_pTrackList->QueuePreview(szStream);
}

void APlomLevelSelection::PlaySpeakers(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	for (TXUIElement* pSpeaker : m_apSpeakers) LevelSelectionPlay(pSpeaker, a_wszFrom, a_wszTo);
}

void APlomLevelSelection::UpdateTrackName()
{
	const TWCHAR* wszText = m_pTrackList != TNULL ? m_pTrackList->GetCurrentText() : TNULL;
	// An empty text removes the previous name when there is no track to name.
	LevelSelectionSetText(m_pTrackNameText, wszText != TNULL ? wszText : u"");
}

// ---- Input ----

TBOOL APlomLevelSelection::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Buttons wait until the panel's frames have ended, so a second step cannot cut into a change
	// that is still being shown.
	if (m_pLevelPanel != TNULL && m_pLevelPanel->GetTimelineControl()->IsPlaying()) return TFALSE;
	if (a_iButton == BUTTON_BACK && m_bLevelChosen) return HandleBack();
	// Only handled buttons return here; the rest, a confirming press among them, go on to the
	// scene's own handling.
	if (m_bLevelChosen && IsMusicPanelOpen() && m_pTrackList != TNULL && !m_pTrackList->IsMoving())
		if (HandleMusicPanelInput(a_iButton, a_iController)) return TTRUE;

	TXUIControl* pFocus = LevelSelectionControl(GetFocusElement(a_iController >= 0 && a_iController < MAXCONTROLLERS ? a_iController : 0));
	if (!m_bLevelChosen && pFocus != TNULL) {
		TINT iDirection = -1;
		switch (a_iButton) {
		case BUTTON_UP: iDirection = kLevelSelectionNavUp; break;
		case BUTTON_DOWN: iDirection = kLevelSelectionNavDown; break;
		case BUTTON_LEFT: iDirection = kLevelSelectionNavLeft; break;
		case BUTTON_RIGHT: iDirection = kLevelSelectionNavRight; break;
		default: break;
		}
		// The focus never lands on a hidden level button.
		TXUIControl* pNext = iDirection >= 0 ? pFocus->GetNavLink(iDirection) : TNULL;
		if (pNext != TNULL && !pNext->IsVisible()) return TTRUE;
	}
	return TXUIScene::HandleButtonDown(a_iButton, a_iController);
}

TBOOL APlomLevelSelection::HandleMusicPanelInput(TINT a_iButton, TINT a_iController)
{
	switch (a_iButton) {
	case BUTTON_LEFT:
		// At the first track there is nothing before it, so the arrow stays silent.
		if (m_pTrackList->GetFocussedItem() != 0) PlayFocusSound(m_pPrevArrow);
		DropFocus(m_pNextArrow);
		DropFocus(m_pTrackField);
		// The arrow takes the focus for the scroll; OnPress makes up for this when the track is
		// confirmed.
		TakeFocus(m_pPrevArrow);
		Scroll(TFALSE);
		return TTRUE;
	case BUTTON_RIGHT:
		PlayFocusSound(m_pNextArrow);
		DropFocus(m_pPrevArrow);
		DropFocus(m_pTrackField);
		TakeFocus(m_pNextArrow);
		Scroll(TTRUE);
		return TTRUE;
	case BUTTON_UP:
		DropFocus(m_pPrevArrow);
		DropFocus(m_pNextArrow);
		TakeFocus(m_pTrackField);
		// Up returns the focus to the track field and is still passed on, unlike left and right.
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	default: return TFALSE;
	}
}

TBOOL APlomLevelSelection::HandleBack()
{
	// Read once at the start: closing the story music panel clears the flag this depends on, and
	// the shared cleanup at the end still needs the answer.
	const TBOOL bMusicPanel = IsMusicPanelOpen();
	// Free paint has no level panel step, so back leads straight to the map and the saved button
	// regains the focus.
	if (bMusicPanel && IsFreePaint()) {
		LevelSelectionPlay(m_pLevelPanel, u"FromFreePaintMood", u"EndFromFreePaintMood");
		LevelSelectionAcceptPointer(m_pLevelPanel, TFALSE);
		m_bLevelChosen = TFALSE;
		SetFocusChain(m_pSavedFocus);
		TakeFocus(m_pSavedFocus);
		m_pSavedFocus = TNULL;
	} else if (bMusicPanel) {
		// One step back only: the level panel is up again and m_bLevelChosen stays set.
		if (m_bStatsShown)
			LevelSelectionPlay(m_pLevelPanel, u"FromMusic", u"EndFromMusic");
		else
			LevelSelectionPlay(m_pLevelPanel, u"FromMusicNoStats", u"EndFromMusicNoStats");
		LevelSelectionAcceptPointer(m_pMusicPanel, TFALSE);
		SetFocusElement(m_pLevelPanel, 0);
		if (m_pLevelPanel != TNULL) m_pLevelPanel->SetFocusElement(m_pPlayButton, 0);
		DropFocus(m_pTrackField);
		TakeFocus(m_pPlayButton);
	} else {
		LevelSelectionAcceptPointer(m_pLevelPanel, TFALSE);
		if (m_pLevelPanel != TNULL) m_pLevelPanel->SetEnabled(TFALSE);
		// Picks the closing frames, so m_bStatsShown may be reset only after this.
		if (m_bStatsShown)
			LevelSelectionPlay(m_pLevelPanel, u"Hide", u"EndHide");
		else
			LevelSelectionPlay(m_pLevelPanel, u"HideNoStats", u"EndHideNoStats");
		m_bStatsShown = TFALSE;
		if (m_pLevelPanel != TNULL) {
			DropFocus(m_pLevelPanel->GetFocusElement(0));
			m_pLevelPanel->SetFocusElement(TNULL, 0);
		}
		SetFocusChain(m_pSavedFocus);
		TakeFocus(m_pSavedFocus);
		m_bLevelChosen = TFALSE;
		const EnSaveData::ProfileData* pData = LevelSelectionProfile();
		// The markers return from the profile's flags, so that of a level just looked at stays
		// hidden.
		for (TINT i = 0; i < NUM_LEVELS; ++i)
			LevelSelectionSetVisible(m_apNewMarkers[i], pData != TNULL && (pData->m_uiNewFlags & LevelNewFlag(i)) != 0);
	}
	if (bMusicPanel) {
		// Previews stop before the menu music comes back, so the two do not overlap.
		if (AStreamingSoundPlayer* pStreams = AStreamingSoundPlayer::GetSingleton()) pStreams->StopAll();
		LevelSelectionPauseMusic(TFALSE, MUSIC_RESUME_FADE);
		if (m_pTrackList != TNULL) m_pTrackList->SetActive(TFALSE);
		// The next start needs a new hand-over, which OpenMusicPanel makes when it runs again.
		m_bLevelHandedOver = TFALSE;
	}
	TXUI* pXUI = TXUI::GetSingleton();
	// The element under the pointer may belong to the panel just left, so the hover is dropped.
	if (pXUI != TNULL && pXUI->GetPointerInputListener() != TNULL) pXUI->GetPointerInputListener()->ClearHover();
	return TTRUE;
}

TBOOL APlomLevelSelection::OnChildSetFocus(TXUIControl* a_pControl)
{
	if (m_bIdleMovieShowing) return TFALSE;
	TBOOL bLevelButton = TFALSE;
	for (TXUIControl* pButton : m_apLevelButtons) bLevelButton = bLevelButton || (a_pControl != TNULL && a_pControl == pButton);
	// Level buttons have their own focus sound, so the base class is left out and the idle time is
	// reset here in its place.
	if (bLevelButton) {
		ASoundLoadHelper* pLoader = ASoundLoadHelper::GetSingleton();
		if (pLoader != TNULL && pLoader->IsGUILoaded()) ASoundInterface::PlayEvent(SOUNDGROUP_GUI, SOUND_LEVEL_FOCUS, 0, TTRUE);
		m_fIdleTime = 0.0f;
	} else {
		APlomMenu::OnChildSetFocus(a_pControl);
	}

	const TINT iLevel = SelectedLevel();
	// With no level chosen there are no stats or names to show, so a focus change on the map ends
	// here.
	if (iLevel < 0 || a_pControl == TNULL) return TFALSE;
	// Play and the two sprints share one set of texts; moving the focus between them replaces
	// name, time, score and medal.
	if (a_pControl == m_pPlayButton) {
		ShowLevelStats(iLevel);
		LevelSelectionSetText(m_pNameText, LevelSelectionString(s_aLevels[iLevel].m_iNameString));
	}
	for (TINT k = 0; k < SPRINTS_PER_LEVEL; ++k) {
		if (a_pControl != m_apSprintButtons[k]) continue;
		const TINT iSprint = SPRINTS_PER_LEVEL * iLevel + k;
		ShowSprintStats(iSprint);
		LevelSelectionSetText(m_pNameText, LevelSelectionString(s_aSprints[iSprint].m_iNameString));
	}
	return TFALSE;
}

void APlomLevelSelection::ShowLevelStats(TINT a_iLevel)
{
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	if (pData != TNULL && pData->IsLevelCompleted(a_iLevel)) {
		// Level times are shown in whole seconds, sprint times with tenths.
		FormatTime(m_wszTime, TEXT_SIZE, pData->GetBestLevelTime(a_iLevel), TFALSE);
		T2String16::Format(m_wszScore, TEXT_SIZE, u"%d", TINT(pData->m_auiLevelScores[a_iLevel]));
		PlayMedal(pData->m_auiLevelMedals[a_iLevel]);
		SetStatsShown(TTRUE);
	} else {
		m_wszTime[0] = 0;
		m_wszScore[0] = 0;
		LevelSelectionPlay(m_pMedals, u"NoMedal", u"NoMedal");
		SetStatsShown(TFALSE);
	}
	LevelSelectionSetText(m_pTimeText, m_wszTime);
	LevelSelectionSetText(m_pScoreText, m_wszScore);
}

void APlomLevelSelection::ShowSprintStats(TINT a_iSprint)
{
	const EnSaveData::ProfileData* pData = LevelSelectionProfile();
	// The stats depend on a medal: a sprint without one shows empty texts, as a missing profile
	// does.
	const TBOOL bMedal = pData != TNULL && pData->HasSprintMedal(a_iSprint, EnSaveData::RANK_ANY);
	if (bMedal) {
		FormatTime(m_wszTime, TEXT_SIZE, pData->GetBestSprintTime(a_iSprint), TTRUE);
		// Best result against total, for example "12/20".
		T2String16::Format(m_wszScore, TEXT_SIZE, u"%d/%d", TINT(pData->m_aiSprintBest[a_iSprint]),
		                   TINT(pData->m_aiSprintTotal[a_iSprint]));
		SetStatsShown(TTRUE);
		PlayMedal(pData->m_auiSprintMedals[a_iSprint]);
	} else {
		m_wszTime[0] = 0;
		m_wszScore[0] = 0;
		LevelSelectionPlay(m_pMedals, u"NoMedal", u"NoMedal");
		SetStatsShown(TFALSE);
	}
	LevelSelectionSetText(m_pTimeText, m_wszTime);
	LevelSelectionSetText(m_pScoreText, m_wszScore);
}

void APlomLevelSelection::PlayMedal(TUINT32 a_uiMedals)
{
	// The best medal wins, so a mask that holds both RANK_1 and RANK_4 shows gold. A mask with
	// none of the three leaves the frame as it was.
	if (a_uiMedals & EnSaveData::RANK_4)
		LevelSelectionPlay(m_pMedals, u"Gold", u"Gold");
	else if (a_uiMedals & EnSaveData::RANK_2)
		LevelSelectionPlay(m_pMedals, u"Silver", u"Silver");
	else if (a_uiMedals & EnSaveData::RANK_1)
		LevelSelectionPlay(m_pMedals, u"Bronze", u"Bronze");
}

void APlomLevelSelection::SetStatsShown(TBOOL a_bShown)
{
	// Frames play only on a change, so moving between two entries that both have stats does not
	// replay them.
	if (a_bShown == m_bStatsShown) return;
	if (a_bShown)
		LevelSelectionPlay(m_pLevelPanel, u"ShowStats", u"EndShowStats");
	else
		LevelSelectionPlay(m_pLevelPanel, u"HideStats", u"EndHideStats");
	m_bStatsShown = a_bShown;
}

TBOOL APlomLevelSelection::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	if (a_iEvent == kLevelSelectionReveal && a_wszName != TNULL && T2String16::Compare(a_wszName, u"Reveal") == 0)
		RevealSprintMarkers();
	// The event goes on to the control class even after the markers were revealed.
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

void APlomLevelSelection::RevealSprintMarkers()
{
	const TINT iLevel = SelectedLevel();
	EnSaveData::ProfileData* pData = LevelSelectionProfile();
	if (iLevel < 0 || pData == TNULL) return;
	for (TINT k = 0; k < SPRINTS_PER_LEVEL; ++k) {
		// Level 3 with k = 1 gives bit 7, the same numbering as the unlock word.
		const TUINT32 uiBit = 1u << (SPRINTS_PER_LEVEL * iLevel + k);
		if ((pData->m_uiSprintRevealFlags & uiBit) == 0) continue;
		// Cleared before the marker is looked up, so the reveal is used up even if the marker is
		// missing.
		pData->m_uiSprintRevealFlags &= ~uiBit;
		TXUIElement* pReveal = m_apSprintMarkers[k] != TNULL ? m_apSprintMarkers[k]->FindChildElement(u"Reveal") : TNULL;
		LevelSelectionPlay(pReveal, u"Reveal", u"EndReveal");
	}
}

void APlomLevelSelection::SetControllerFocus(TXUIElement* a_pElement, TINT a_iController)
{
	if (m_bLevelChosen) {
		TXUIElement* pPanel = IsMusicPanelOpen() ? static_cast<TXUIElement*>(m_pMusicPanel) : m_pLevelPanel;
		// While a panel is open, focus on anything outside it is turned away. A null element
		// counts as outside too, so the focus cannot be cleared this way.
		if (!LevelSelectionIsInside(a_pElement, pPanel)) return;
	}
	TXUIScene::SetControllerFocus(a_pElement, a_iController);
}

TXUIElement* APlomLevelSelection::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	if (!m_bLevelChosen) return TXUIScene::GetElementAt(a_rvPoint, a_rvScale, a_iController);
	// Asking the open panel directly keeps the level buttons behind it from being hit.
	if (IsMusicPanelOpen()) return m_pMusicPanel->GetElementAt(a_rvPoint, a_rvScale, a_iController);
	return m_pLevelPanel != TNULL ? m_pLevelPanel->GetElementAt(a_rvPoint, a_rvScale, a_iController) : TNULL;
}

void APlomLevelSelection::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Waits until no transition, popup or press is under way, then keeps the map's buttons
	// unfocused on each tick for as long as a panel is open.
	const TBOOL bIdle = pXUI != TNULL && pXUI->GetTransToScene() == TNULL && pXUI->GetTransBackFromScene() == TNULL &&
	                    !pXUI->IsPopup() && !pXUI->IsPressPending();
	if (bIdle && m_bLevelChosen)
		for (TXUIControl* pButton : m_apLevelButtons) DropFocus(pButton);
	TXUIScene::Tick(a_fDeltaTime);
}

// ---- Focus ----

void APlomLevelSelection::SetFocusChain(TXUIElement* a_pElement)
{
	SetFocusElement(a_pElement, 0);
	// Each scene above gets the same focus element, for controller 0 only.
	for (TXUIScene* pScene = GetParentScene(); pScene != TNULL; pScene = pScene->GetParentScene())
		pScene->SetFocusElement(a_pElement, 0);
}

void APlomLevelSelection::TakeFocus(TXUIElement* a_pElement)
{
	if (TXUIControl* pControl = LevelSelectionControl(a_pElement)) pControl->SetFocus(TTRUE, TFALSE, TFALSE);
}

void APlomLevelSelection::DropFocus(TXUIElement* a_pElement)
{
	TXUIControl* pControl = LevelSelectionControl(a_pElement);
	// A control in state 0 is left alone, so the repeated calls from Tick do not send it the same
	// change again.
	if (pControl != TNULL && pControl->GetState() != 0) pControl->SetFocus(TFALSE, TFALSE, TFALSE);
}

TXUIControl* APlomLevelSelection::GetLevelButton(TINT a_iLevel) const
{
	// A number outside the table gives null, the same answer as a button the scene lacks.
	return a_iLevel >= 0 && a_iLevel < NUM_LEVELS ? m_apLevelButtons[a_iLevel] : TNULL;
}

TXUIControl* APlomLevelSelection::GetSprintButton(TINT a_iIndex) const
{
	return a_iIndex >= 0 && a_iIndex < SPRINTS_PER_LEVEL ? m_apSprintButtons[a_iIndex] : TNULL;
}
