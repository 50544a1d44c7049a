#pragma once
// The end-of-level reward screen (scene 0 of "rewardscreen.xur"): what a finished story level or
// sprint unlocked, three rewards a page. The score screen and the sprint summary make it hidden
// and hand it to the profile, whose unlocks append their rewards; they push it when it holds
// one. Accept turns the page; after the last page a sprint opens the sprint game-over screen and
// a story level fades to black and leaves.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomRewardScreen : public APlomMenu
{
	TDECLARE_CLASS(APlomRewardScreen, APlomMenu)

public:
	static constexpr TINT MAXREWARDS = 10;
	static constexpr TINT NUMROWS = 3;
	static constexpr TINT NUMSPARKLES = 5;
	static constexpr TINT DESCRIPTION_SIZE = 256;
	static constexpr TFLOAT FADE_TIME = 0.5f;

	// Reward types; the value is the index of what was unlocked.
	enum : TINT
	{
		REWARD_LEVEL_UNLOCKED = 0,
		REWARD_LEVEL_COMPLETED = 1,
		REWARD_SPRINT_UNLOCKED = 2,
		REWARD_CUTSCENE_UNLOCKED = 3,
		REWARD_MOVIE_UNLOCKED = 4,
		REWARD_GALLERY_UNLOCKED = 5,
		REWARD_PARTY_UNLOCKED = 6,
		REWARD_NUMTYPES = 7,
	};

	// Load-order ids of the parts in "rewardscreen.xur".
	enum : TINT
	{
		ID_Page = 9,
		ID_FirstRow = 10,
	};

	enum : TINT
	{
		SOUND_REWARD = 84,
	};

	struct Reward
	{
		TINT m_iType;
		TINT m_iValue;
	};

	APlomRewardScreen();

	// ---- T2GUIElement ----
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// The "Bling1".."Bling3" frames of the page light their row up.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;

	// ---- TXUIControl ----
	// Accept turns the page once the page's "Display" has ended, or leaves after the last one.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	// Background movie, then the first page.
	void OnTransToComplete() override;

	// Appends a reward; a full list keeps its entries and drops the new one (reported). Virtual
	// so that the save record's tests can watch what it sends.
	virtual void AddReward(TINT a_iType, TINT a_iValue);
	TINT GetNumRewards() const { return m_iNumRewards; }
	const Reward& GetReward(TINT a_iIndex) const { return m_aRewards[a_iIndex]; }
	TINT GetNextReward() const { return m_iNextReward; }

	// One page: up to three rewards in the rows, the rest of the rows hidden.
	void ShowNextRewards();
	// Ends the level from an end screen: the boss end sequence finishes, play returns to the
	// front end's level selection.
	static void LeaveLevel();
	// Whether the own timeline of a group, scene or visual plays; false for other elements.
	static TBOOL IsTimelinePlaying(Varen::TXUIElement* a_pElement);

	// The text a row shows for a reward; empty for a type or value outside the tables.
	static const TWCHAR* GetRewardText(const Reward& a_rReward);
	// The locale string of the reward's kind label; -1 for an unknown type.
	static TINT GetKindStringID(TINT a_iType);
	// The frame range the row's visual plays for the type; false for an unknown type.
	static TBOOL GetRowFrames(TINT a_iType, const TWCHAR*& a_rwszFrom, const TWCHAR*& a_rwszTo);

	Varen::TXUIElement* GetPage() const { return m_pPage; }
	Varen::TXUIElement* GetRow(TINT a_iRow) const { return m_apRows[a_iRow]; }
	const TWCHAR* GetDescription(TINT a_iRow) const { return m_awszDescriptions[a_iRow]; }
	TBOOL IsFading() const { return m_bFading; }
	TBOOL IsLeaving() const { return m_bLeaving; }

private:
	void FindRow(TINT a_iRow);
	void ShowReward(TINT a_iRow, const Reward& a_rReward);
	void Sparkle(TINT a_iRow);
	TBOOL IsPageShowing() const;
	void OpenSprintGameOver();
	void FadeOutAndLeave();

	Reward m_aRewards[MAXREWARDS];
	TINT m_iNumRewards;
	TINT m_iNextReward;
	Varen::TXUIElement* m_pPage;
	Varen::TXUIElement* m_apRows[NUMROWS];
	Varen::TXUIControl* m_apItemTypes[NUMROWS];
	Varen::TXUIControl* m_apDescriptionControls[NUMROWS];
	Varen::TXUIElement* m_apBlings[NUMROWS];
	Varen::TXUIElement* m_apSparkles[NUMROWS][NUMSPARKLES];
	TWCHAR m_awszDescriptions[NUMROWS][DESCRIPTION_SIZE];
	TBOOL m_bFading;
	TBOOL m_bLeaving;
};
