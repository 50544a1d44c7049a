#pragma once
// The result of a won sprint level (scene 0 of "sprintsummarymenu.xur", hosted by the in-game
// root): time, result count, medal and new-record marker. Once the screen has faded in it hands
// the result to the current profile, which fills the reward screen it holds; the summary's
// animation ends on "EndSprintsSum", which saves and enables Continue. Continue pushes the reward
// screen when something was unlocked, else the sprint game-over screen.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomRewardScreen;

class APlomSprintSummaryMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomSprintSummaryMenu, APlomMenu)

public:
	// Load-order ids of the scene's parts.
	enum : TINT
	{
		ID_Continue = 3,
		ID_MedalText = 4,
		ID_Medal = 5,
		ID_Result = 6,
		ID_Kind = 7,
		ID_Time = 12,
		ID_NewRecord = 14,
		ID_Title = 16,
	};

	// Locale strings: the medal names, and the result of a race sprint.
	enum : TINT
	{
		STRING_BRONZE = 57,
		STRING_SILVER = 58,
		STRING_GOLD = 59,
		STRING_RACE_RESULT = 210,
	};

	// Medal bits of the award word and of a profile's sprint word.
	enum : TUINT32
	{
		MEDAL_Bronze = 0x1,
		MEDAL_Silver = 0x2,
		MEDAL_Gold = 0x4,
	};

	enum SPRINTKIND : TINT
	{
		SPRINTKIND_None = -1,
		SPRINTKIND_Landmark,
		SPRINTKIND_Paint,
		SPRINTKIND_Combat,
		SPRINTKIND_Race,
	};

	// Wide characters of the time and result texts, the terminator included.
	static constexpr TINT TEXT_LENGTH = 32;
	static constexpr TFLOAT FADE_IN_TIME = 0.5f;
	// The level mode in which nothing is recorded.
	static constexpr TINT LEVELMODE_NONE = -1;
	static constexpr const TWCHAR* END_SUMMARY_FRAME = u"EndSprintsSum";
	static constexpr const TCHAR* REWARD_SCREEN_FILE = "rewardscreen.xur";
	static constexpr const TCHAR* GAME_OVER_FILE = "sprintgameover.xur";

	APlomSprintSummaryMenu();
	~APlomSprintSummaryMenu() override;

	// ---- T2GUIElement ----
	// Waits for the fade-in, then commits the result once no transition or press runs.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// Continue opens the reward screen or the sprint game-over; nothing before the commit.
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	// "EndSprintsSum" saves and enables Continue.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;

	// Minutes and seconds as the score screen shows them, then "." and the tenths.
	static void FormatSprintTime(TINT a_iMinutes, TINT a_iSeconds, TINT a_iTenths, TWCHAR* a_pBuffer, TINT a_iSize);
	// A shown time in seconds as FormatSprintTime writes it.
	static void FormatLevelTime(TFLOAT a_fSeconds, TWCHAR* a_pBuffer, TINT a_iSize);
	// The time shown for a level time: cut to the time limit (none when negative), never below 0.
	static TFLOAT ShownTime(TFLOAT a_fLevelTime, TFLOAT a_fTimeLimit);
	// The kind of a sprint index; none outside the sprint levels.
	static SPRINTKIND GetSprintKind(TINT a_iSprint);
	// The locale string of a sprint's title; -1 outside the sprint levels.
	static TINT GetSprintTitleString(TINT a_iSprint);
	// Whether the new-record marker shows for the medal bits earned, those the profile held on
	// the sprint, the profile's best time with its best medal (0 without one) and the time.
	static TBOOL IsNewRecord(TUINT32 a_uiEarned, TUINT32 a_uiHeld, TFLOAT a_fBestTime, TFLOAT a_fTime);

	TBOOL IsCommitPending() const { return m_bCommitPending; }
	TBOOL IsWaitingForFade() const { return m_bWaitingForFade; }
	APlomRewardScreen* GetRewardScreen() const { return m_pRewardScreen; }
	Varen::TXUIControl* GetContinue() const { return m_pContinue; }
	const TWCHAR* GetTimeText() const { return m_wszTime; }
	const TWCHAR* GetResultText() const { return m_wszResult; }

private:
	void ShowTime();
	void ShowResult(TINT a_iSprint);
	void ShowMedal(TUINT32 a_uiAwards);
	void ShowNewRecord(TINT a_iSprint, TUINT32 a_uiAwards);
	void CreateRewardScreen();
	void Commit();
	void Save();
	void EnableContinue();
	// Deletes the held reward screen, which is not in the element tree.
	void DestroyRewardScreen();
	void OpenGameOver();
	Varen::TXUIControl* FindControl(TINT a_iID);

	Varen::TXUIControl* m_pContinue;
	APlomRewardScreen* m_pRewardScreen;
	TWCHAR m_wszTime[TEXT_LENGTH];
	TWCHAR m_wszResult[TEXT_LENGTH];
	TBOOL m_bCommitPending;
	TBOOL m_bWaitingForFade;
};
