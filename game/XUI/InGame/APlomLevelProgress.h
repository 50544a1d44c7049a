#pragma once
// A page summing up player 0's progress on the current story level: its name, one medal per
// kind of award lit or dark with a done/total count, the time played, the points, the gates
// still locked and the level medal. Everything is read once, at creation, from the game status.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlomLevelProgress : public APlomMenu
{
	TDECLARE_CLASS(APlomLevelProgress, APlomMenu)

public:
	// The focusable award entries "Award1".."Award8".
	enum AWARD : TINT
	{
		AWARD_Paint,
		AWARD_Trees,
		AWARD_Citizens,
		AWARD_Billboards,
		AWARD_Landmarks,
		AWARD_Transform,
		AWARD_Challenges,
		AWARD_Styles,
		AWARD_NUMOF,
	};

	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_LevelName = 8,
		ID_Gates = 23,
		ID_Time = 24,
		ID_Points = 25,
		ID_LevelMedal = 27,
	};

	static constexpr TINT TEXTLENGTH = 16;
	// Locale string of story level 0's name; the next levels add one.
	static constexpr TINT STRING_LEVEL_NAME = 124;
	// Focus sounds of sound group 4: an earned award, one still to earn.
	static constexpr TINT SOUND_EARNED = 77;
	static constexpr TINT SOUND_NOT_EARNED = 79;

	// One award's medal: its control's id, title string, flag and lit and dark frames.
	struct Medal
	{
		TINT m_iControlID;
		TINT m_iTitleString;
		TUINT32 m_uiFlag;
		const TWCHAR* m_wszOn;
		const TWCHAR* m_wszOff;
	};
	static const Medal s_aMedals[AWARD_NUMOF];

	APlomLevelProgress();
	~APlomLevelProgress() override;

	// ---- TXUIElement ----
	void OnCreated() override;
	// An award entry plays its earned or not-earned sound; others go to the menu.
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// Minutes and seconds played, "m:ss" (whole seconds, cut).
	static void FormatTime(TWCHAR* a_wszText, TINT a_iSize, TFLOAT a_fSeconds);

	Varen::TXUIElement* GetAward(TINT a_iAward) const;
	TBOOL IsAwardEarned(TINT a_iAward) const;
	const TWCHAR* GetCountText(TINT a_iAward) const;

private:
	// The medal's frame and title; a lit medal marks its award earned.
	void ShowMedal(TINT a_iAward, const TWCHAR* a_wszFrame, TBOOL a_bLit);
	// "done/total", or "-" for a level without any.
	void ShowCount(TINT a_iAward, TINT a_iDone, TINT a_iTotal);
	void ShowPaint(TUINT32 a_uiAwards);
	void ShowTotals();
	TINT CountGatesLeft() const;
	void ShowLevelMedal(TUINT32 a_uiAwards);
	void SetTextOf(TINT a_iID, const TWCHAR* a_wszText);

	Varen::TXUIElement* m_apAwards[AWARD_NUMOF];
	TBOOL m_abAwardEarned[AWARD_NUMOF];
	TWCHAR m_awszCounts[AWARD_NUMOF][TEXTLENGTH];
	TWCHAR m_wszTime[TEXTLENGTH];
	TWCHAR m_wszPoints[TEXTLENGTH];
	TWCHAR m_wszGates[TEXTLENGTH];
};
