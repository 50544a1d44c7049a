#pragma once
// The results of a finished story level (scene 0 of "scoremenu.xur"), or of another single
// player level that is no sprint: title, points, time, level medal and ten award rows. Once its
// panel has come in it records the result in the current profile and saves; the profile's
// unlocks fill a hidden reward screen. Continue pushes that screen, or, when nothing was
// unlocked, fades to black and leaves the level.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlayerProfile;
class APlomRewardScreen;

class APlomScoreMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomScoreMenu, APlomMenu)

public:
	static constexpr TINT MAXACHIEVEMENTS = 10;
	static constexpr TINT TEXT_SIZE = 16;
	static constexpr TFLOAT FADE_TIME = 0.5f;
	static constexpr TFLOAT MUSIC_FADE_TIME = 0.75f;
	static constexpr const TCHAR* MUSIC_SNAPSHOT = "vistacam";
	static constexpr const TCHAR* REWARD_SCREEN_FILE = "rewardscreen.xur";

	// Load-order ids of the parts in "scoremenu.xur".
	enum : TINT
	{
		ID_Panel = 2,
		ID_Level = 6,
		ID_Time = 10,
		ID_Points = 12,
		ID_BestScoreCompanion = 13,
		ID_BestScore = 14,
		ID_NewRecordCompanion = 15,
		ID_NewRecord = 16,
		ID_Medal = 17,
		ID_Continue = 39,
		// The award rows count down from the paint row.
		ID_LastAwardRow = 40,
		ID_FirstAwardRow = 49,
	};

	// Locale strings.
	enum : TINT
	{
		STRING_PAINT_TITLE = 71,
		STRING_FIRST_LEVEL_NAME = 124,
		STRING_POINTS = 190,
	};

	enum : TINT
	{
		SOUND_AWARD_EARNED = 77,
		SOUND_AWARD_MISSED = 79,
	};

	APlomScoreMenu();
	~APlomScoreMenu() override;

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// An award row's focus sounds whether it was earned.
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	// Accept, once the result is recorded and the continue prompt fully shown, slides the panel
	// out; the continue itself waits for the panel's timeline to stop.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	void OnTransBackToComplete() override;

	// "m:ss" of whole minutes and seconds into the buffer.
	static void FormatTime(TINT a_iMinutes, TINT a_iSeconds, TWCHAR* a_pOut, TINT a_iOutSize);
	// FormatTime of a time in seconds.
	static void FormatSeconds(TFLOAT a_fSeconds, TWCHAR* a_pOut, TINT a_iOutSize);
	// Whether the new-record marker shows for the medal bits earned (1, 2, 4) and held by the
	// profile, the profile's best time for its best medal (0 for none) and the level's time.
	static TBOOL IsNewRecord(TUINT32 a_uiEarned, TUINT32 a_uiHeld, TFLOAT a_fBestTime, TFLOAT a_fTime);
	// The "Medals" frame of the level medal bits.
	static const TWCHAR* GetMedalFrame(TUINT32 a_uiAwards);
	// The title of story level a_iLevel (its name string), or of the current level when it is none
	// of the story's (the title string of its record); empty without one.
	static const TWCHAR* GetTitle(TINT a_iLevel);

	APlomRewardScreen* GetRewardScreen() const { return m_pRewardScreen; }
	TBOOL IsCommitting() const { return m_bCommitting; }
	TBOOL IsDone() const { return m_bDone; }
	TBOOL IsContinueRequested() const { return m_bContinueRequested; }
	TBOOL IsLeaving() const { return m_bLeaving; }
	TBOOL IsWaitingForFade() const { return m_bWaitingForFade; }
	TBOOL IsAchieved(TINT a_iRow) const { return m_abAchieved[a_iRow] != 0; }
	const TWCHAR* GetPointsText() const { return m_wszPoints; }
	const TWCHAR* GetTimeText() const { return m_wszTime; }
	const TWCHAR* GetAwardText(TINT a_iRow) const { return m_awszAwards[a_iRow]; }
	Varen::TXUIElement* GetAwardRow(TINT a_iRow) const { return m_apAwardRows[a_iRow]; }

private:
	void PauseLevel();
	void ShowTitle(TINT a_iLevel);
	void ShowPoints(TINT a_iPoints, const APlayerProfile* a_pProfile, TINT a_iLevel);
	void ShowTime(TFLOAT a_fTime, const APlayerProfile* a_pProfile, TINT a_iLevel);
	void ShowAwards();
	void ShowPaintRow(TUINT32 a_uiAwards);
	void ShowAwardRow(TINT a_iRow, TINT a_iAward, TUINT32 a_uiAwards);
	// The count text of a counted award row; false for an award without a count.
	TBOOL FormatAwardCount(TINT a_iRow, TUINT32 a_uiFlag, TUINT32 a_uiAwards);
	void CreateRewardScreen();
	void StartFadeIn();
	void UpdateFlow();
	void Commit();
	void Continue();
	void FinishCommit();
	void SetDefaultFocusEnabled(TBOOL a_bEnabled);
	TBOOL IsPanelPlaying() const;

	Varen::TXUIElement* m_pPanel;
	Varen::TXUIElement* m_pContinue;
	Varen::TXUIControl* m_apAwardControls[MAXACHIEVEMENTS];
	Varen::TXUIElement* m_apAwardRows[MAXACHIEVEMENTS];
	APlomRewardScreen* m_pRewardScreen;
	// The reward screen is still detached and so ours to delete.
	TBOOL m_bOwnsRewardScreen;
	TUINT8 m_abAchieved[MAXACHIEVEMENTS];
	TWCHAR m_wszPoints[TEXT_SIZE];
	TWCHAR m_wszTime[TEXT_SIZE];
	TWCHAR m_awszAwards[MAXACHIEVEMENTS][TEXT_SIZE];
	TBOOL m_bCommitting;
	TBOOL m_bDone;
	TBOOL m_bContinueRequested;
	TBOOL m_bLeaving;
	TBOOL m_bWaitingForFade;
};
