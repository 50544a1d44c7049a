#pragma once
// Turns the current profile's progress into the store's achievements. Each achievement is
// reported once between resets, and only an unlock the store accepted is remembered; without
// the store client nothing is marked and a later evaluation asks again.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

class AAchievements : public Varen::TSingleton<AAchievements>
{
public:
	static constexpr TINT NUM_ACHIEVEMENTS = 23;
	// Evaluate's argument that examines every achievement.
	static constexpr TINT EVALUATE_ALL = NUM_ACHIEVEMENTS;
	static constexpr TINT NUM_STORY_LEVELS = 10;
	static constexpr TINT NUM_SPRINT_LEVELS = 20;
	static constexpr TINT NUM_PROGRESS_LEVELS = NUM_STORY_LEVELS + NUM_SPRINT_LEVELS;

	enum : TINT
	{
		ACH_AllStoryGold = 10,
		ACH_AllSprintGold = 11,
		ACH_FirstFeat = 12,
		ACH_LastFeat = 21,
		ACH_Everything = 22,
	};

	enum : TUINT32
	{
		LEVEL_COMPLETED = 1,     // completion byte
		LEVEL_GOLD = 1u << 2,    // flag word
		LEVEL_FIRST_FEAT_BIT = 7 // flag word bits 7..16: the ten per-level feats
	};

	// The progress of the current profile, NUM_PROGRESS_LEVELS entries each.
	struct Progress
	{
		const TUINT8* m_pCompletion;
		const TUINT32* m_pLevelFlags;
	};

	// Fills a_rProgress from the current profile; false when there is no current profile.
	typedef TBOOL (*t_ProgressQuery)(Progress& a_rProgress);
	// The store client's set-and-store of one achievement; true when the store accepted it.
	typedef TBOOL (*t_StoreUnlock)(const TCHAR* a_szIdentifier);

	AAchievements();
	~AAchievements() = default;

	void Reset();
	// a_iWhich: one achievement 0..22, or EVALUATE_ALL. Achievement 22 is examined every time.
	void Evaluate(TINT a_iWhich);
	void Unlock(TINT a_iIndex);
	void Update(TFLOAT) {}

	TBOOL IsUnlocked(TINT a_iIndex) const;
	static const TCHAR* GetIdentifier(TINT a_iIndex);

	// Installed by the profile manager and the store client; null means absent.
	static void SetProgressQuery(t_ProgressQuery a_fnQuery) { ms_fnProgressQuery = a_fnQuery; }
	static void SetStoreUnlock(t_StoreUnlock a_fnUnlock) { ms_fnStoreUnlock = a_fnUnlock; }

private:
	TBOOL IsExamined(TINT a_iIndex, TINT a_iWhich) const;
	static TBOOL AllLevelsHave(const Progress& a_rProgress, TINT a_iFirst, TINT a_iCount, TUINT32 a_uiMask);

	TBOOL m_abUnlocked[NUM_ACHIEVEMENTS];

	static t_ProgressQuery ms_fnProgressQuery;
	static t_StoreUnlock ms_fnStoreUnlock;
};
