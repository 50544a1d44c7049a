#pragma once
// The map of the ten story levels and the road from the menus into a level ("LevelSelection" of
// "levelselection.xur", a persistent scene under the front-end root). The main menu pushes it in
// story or free-paint mode. A level button opens the level panel (name, best time, score and
// medal, two sprint buttons); its play button, or a level button in free paint, opens the music
// panel, whose track carousel previews the track under the cursor. A chosen track, or a sprint
// button, hands the level to the menu state, which fades out and loads it.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

namespace Varen {
class TXUIControl;
class TXUIElement;
} // namespace Varen
class APlomFrontEnd;
class APlomTrackList;
class AXUIState;

class APlomLevelSelection : public APlomMenu
{
	TDECLARE_CLASS(APlomLevelSelection, APlomMenu)

public:
	static constexpr TINT NUM_LEVELS = 10;
	static constexpr TINT NUM_SPRINTS = 20;
	static constexpr TINT SPRINTS_PER_LEVEL = 2;
	// Wide characters of the time and score texts, terminator included.
	static constexpr TINT TEXT_SIZE = 128;
	// Characters of a named frame formed from a level number.
	static constexpr TINT FRAME_NAME_SIZE = 32;

	// Load-order ids in "levelselection.xur".
	enum : TINT
	{
		ID_FreePaintIndicator = 1,
		ID_LevelPanel = 15,
		ID_NameText = 20,
		ID_TimeText = 23,
		ID_MedalsControl = 24,
		ID_ScoreText = 25,
		ID_Sprint1Button = 32,
		ID_Sprint0Button = 33,
		ID_PlayButton = 34,
		ID_LevelPreview = 35,
		ID_MusicPanel = 56,
		ID_TrackList = 58,
		ID_TrackField = 59,
		ID_TrackNameText = 60,
		ID_NextArrow = 61,
		ID_PrevArrow = 62,
		ID_Speaker0 = 63,
		ID_Speaker1 = 85,
		ID_Sprint0Marker = 107,
		ID_Sprint1Marker = 108,
		ID_FirstNewMarker = 111,
	};
	static const TINT s_aiLevelButtonIDs[NUM_LEVELS];

	// Background movies of the front end: map stage n moves in with 27 + n, loops 37 + n and
	// moves back with 10 + n.
	enum : TINT
	{
		MOVIE_MAINMENU_LOOP = 8,
		MOVIE_MAP_BACK = 10,
		MOVIE_MAP_TRANS = 27,
		MOVIE_MAP_LOOP = 37,
		MOVIE_MULTIPLAYER_LOOP = 52,
	};

	// The track field sits at the carousel's position plus this offset.
	static constexpr TFLOAT TRACK_FIELD_X = 51.0f;
	static constexpr TFLOAT TRACK_FIELD_Y = 12.0f;
	static constexpr TFLOAT MUSIC_PAUSE_FADE = 0.5f;
	static constexpr TFLOAT MUSIC_RESUME_FADE = 0.5f;
	static constexpr TINT EXIT_LOAD_LEVEL = 2;
	// The main menu's element flags behind the level selection entered after a level.
	static constexpr TUINT32 MAINMENU_AFTER_LEVEL_FLAGS = 8;
	// New-item bits of a level by mode: story 64 << L, free paint 0x10000 << L.
	static constexpr TUINT32 NEWFLAG_STORY_LEVEL = 0x40;
	static constexpr TUINT32 NEWFLAG_FREEPAINT_LEVEL = 0x10000;
	// The level button's focus sound.
	static constexpr TINT SOUNDGROUP_GUI = 4;
	static constexpr TINT SOUND_LEVEL_FOCUS = 80;
	static constexpr const TCHAR* LOCKED_PREVIEW = "Track_Locked_static.wav";

	// A level or sprint of the map: the file name the level table knows and its name string
	// (-1 none).
	struct Destination
	{
		const TCHAR* m_szFileName;
		TINT m_iNameString;
	};
	static const Destination s_aLevels[NUM_LEVELS];
	static const Destination s_aSprints[NUM_SPRINTS];
	// The level table holds the file: only such a level or sprint is offered, whatever the
	// profile unlocked, so that no menu leads to a level that cannot load.
	static TBOOL IsInLevelTable(const TCHAR* a_szFileName);

	APlomLevelSelection();

	// ---- T2GUIElement ----
	// With a level chosen and the menus idle, the level buttons lose the focus every frame.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// With a level chosen the open panel takes the hit test.
	Varen::TXUIElement* GetElementAt(const Varen::TVector2& a_rvPoint, const Varen::TVector2& a_rvScale,
	                                 TINT a_iController) override;
	// A timeline's "Reveal" frame reveals the chosen level's new sprint markers.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	// With a level chosen, focus stays inside the open panel.
	void SetControllerFocus(Varen::TXUIElement* a_pElement, TINT a_iController) override;
	void TransTo() override;
	void TransBackFrom() override;
	void OnTransToComplete() override;
	void OnTransBackFromComplete() override;

	// The first scene of the front end rebuilt after a level: it enters over the main menu
	// ("MainMenu", hidden; back leads there, and from there to "Splash") and the loop of the
	// stage of the unlocked levels plays.
	void EnterAfterLevel(APlomFrontEnd* a_pFrontEnd);

	// The map stage of a level mode and level-unlock word: the unlocked levels among bits 0..9,
	// one less in free paint unless that count is 1 or 10.
	static TINT GetMapStage(TINT a_iLevelMode, TUINT32 a_uiLevelsUnlocked);
	// "m:ss", with "m:ss.d" when a_bTenths; -1 seconds gives an empty text.
	static void FormatTime(TWCHAR* a_wszOut, TINT a_iOutSize, TFLOAT a_fSeconds, TBOOL a_bTenths);
	// The sprint button's image: its type's icon when unlocked, else the locked icon.
	static const TWCHAR* GetSprintIcon(TINT a_iSprint, TBOOL a_bUnlocked);

	TBOOL IsLevelChosen() const { return m_bLevelChosen; }
	TBOOL IsStatsShown() const { return m_bStatsShown; }
	const TWCHAR* GetTimeText() const { return m_wszTime; }
	const TWCHAR* GetScoreText() const { return m_wszScore; }
	Varen::TXUIControl* GetLevelButton(TINT a_iLevel) const;
	Varen::TXUIControl* GetSprintButton(TINT a_iIndex) const;
	Varen::TXUIControl* GetPlayButton() const { return m_pPlayButton; }
	Varen::TXUIControl* GetTrackField() const { return m_pTrackField; }
	Varen::TXUIControl* GetPrevArrow() const { return m_pPrevArrow; }
	Varen::TXUIControl* GetNextArrow() const { return m_pNextArrow; }
	Varen::TXUIScene* GetLevelPanel() const { return m_pLevelPanel; }
	Varen::TXUIScene* GetMusicPanel() const { return m_pMusicPanel; }
	APlomTrackList* GetTrackList() const { return m_pTrackList; }

private:
	enum MOOD : TINT
	{
		MOOD_STORY,
		MOOD_FREEPAINT,
	};

	void FindElements();
	static TINT LevelMode();
	TBOOL IsFreePaint() const { return LevelMode() == 1; }
	TINT MapStage() const;
	TINT SelectedLevel() const;
	TUINT32 LevelNewFlag(TINT a_iLevel) const;
	TBOOL IsLevelCompleted(TINT a_iLevel) const;
	APlomFrontEnd* FrontEnd();
	// Shown and taking pointer input: opened and not yet left.
	TBOOL IsMusicPanelOpen() const;

	void ShowLevelButtons();
	void ChooseLevel(TINT a_iLevel, TINT a_iController);
	void ShowLevelPanel(TINT a_iLevel);
	void ShowSprintButton(TINT a_iLevel, TINT a_iIndex);
	void OpenMusicPanel(MOOD a_eMood);
	void StartSprint(TINT a_iIndex);
	void PressTrackField();
	void Scroll(TBOOL a_bForward);
	// Preview of the carousel's current track, or the locked preview and static speakers.
	void PreviewCurrentTrack(TBOOL a_bScrolled);
	void PreviewStream(const TCHAR* a_szTrack);
	void PlaySpeakers(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	void UpdateTrackName();
	TBOOL HandleBack();
	TBOOL HandleMusicPanelInput(TINT a_iButton, TINT a_iController);
	void ShowLevelStats(TINT a_iLevel);
	void ShowSprintStats(TINT a_iSprint);
	void PlayMedal(TUINT32 a_uiMedals);
	void SetStatsShown(TBOOL a_bShown);
	void RevealSprintMarkers();
	// Focus element of this scene and every ancestor scene.
	void SetFocusChain(Varen::TXUIElement* a_pElement);
	void TakeFocus(Varen::TXUIElement* a_pElement);
	void DropFocus(Varen::TXUIElement* a_pElement);

	// The menu state that receives the level; null (logged) when the current state is another.
	static AXUIState* MenuState();
	// The destination handed to the menu state; false (logged) when the level table lacks it or
	// the current state is not the menu state.
	static TBOOL HandOver(const Destination& a_rDestination);

	Varen::TXUIControl* m_apLevelButtons[NUM_LEVELS];
	Varen::TXUIElement* m_apNewMarkers[NUM_LEVELS];
	Varen::TXUIScene* m_pLevelPanel;
	Varen::TXUIControl* m_pPlayButton;
	Varen::TXUIControl* m_apSprintButtons[SPRINTS_PER_LEVEL];
	Varen::TXUIElement* m_apSprintMarkers[SPRINTS_PER_LEVEL];
	Varen::TXUIElement* m_pNameText;
	Varen::TXUIElement* m_pLevelPreview;
	Varen::TXUIScene* m_pMusicPanel;
	APlomTrackList* m_pTrackList;
	Varen::TXUIControl* m_pTrackField;
	Varen::TXUIControl* m_pPrevArrow;
	Varen::TXUIControl* m_pNextArrow;
	Varen::TXUIElement* m_pTrackNameText;
	Varen::TXUIElement* m_apSpeakers[2];
	Varen::TXUIElement* m_pTimeText;
	Varen::TXUIElement* m_pScoreText;
	Varen::TXUIControl* m_pMedalsControl;
	Varen::TXUIElement* m_pMedals;
	Varen::TXUIElement* m_pFreePaintIndicator;

	Varen::TXUIElement* m_pSavedFocus;
	TBOOL m_bLevelChosen;
	TBOOL m_bStatsShown;
	// The chosen level reached the menu state; a track choice may start it.
	TBOOL m_bLevelHandedOver;
	TWCHAR m_wszTime[TEXT_SIZE];
	TWCHAR m_wszScore[TEXT_SIZE];
};
