#pragma once
// The medals page of the front end's extras area: one page per story level with ten medal slots
// (the level's paint medal, then the award table from its challenge row on), the level's name
// and the current profile's count of awards. The arrows turn the page through the open levels;
// the page's timeline plays the turn and calls for the new level's medals on its way. Without a
// current profile the page stays empty.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"

class APlayerProfile;

class APlomMedals : public APlomMenu
{
	TDECLARE_CLASS(APlomMedals, APlomMenu)

public:
	static constexpr TINT MAXACHIEVEMENTS = 10;
	static constexpr TINT NUMLEVELS = 10;
	// The award table's rows shown on a page besides the paint medal start here.
	static constexpr TINT FIRST_SLOT_ROW = 4;
	static constexpr TINT NUMPAINTROWS = 4;
	static constexpr TINT COUNTLENGTH = 32;
	// Background movies of the extras: the loop of this page and the transition into it.
	static constexpr TINT8 MOVIE_EXTRAS_LOOP = 27;
	static constexpr TINT MOVIE_EXTRAS_TRANSITION = 26;
	// Locale strings: level 0's name (the next levels add one) and the paint slot without a medal.
	static constexpr TINT STRING_LEVEL_NAME = 124;
	static constexpr TINT STRING_NO_PAINT_MEDAL = 420;
	static constexpr TINT SOUND_EARNED = 77;
	static constexpr TINT SOUND_NOT_EARNED = 79;
	static constexpr TFLOAT SLOT_SHAPE_HEIGHT = 51.0f;

	// Load-order ids in the scene file.
	enum : TINT
	{
		ID_Prev = 3,
		ID_Next = 4,
		ID_Count = 7,
		ID_Title = 9,
	};

	APlomMedals();
	~APlomMedals() override;

	// ---- TXUIElement ----
	// "Repopulate" from the page's timeline fills the page.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	// A slot plays its earned or not-earned sound.
	TBOOL OnChildSetFocus(Varen::TXUIControl* a_pControl) override;

	// ---- TXUIControl ----
	// Left from the left edge or an arrow turns back, right from the right edge or an arrow on.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	// ---- TXUIScene ----
	// Plays the extras transition movie on the front end, then arrives.
	void TransTo() override;

	// Turn the page unless a turn is playing.
	void Next();
	void Prev();
	// Fills title, arrows, slots and focus for the current level.
	void Populate();

	// The device that last drove the UI is a keyboard or a pad.
	static TBOOL IsPadOrKeyboardPointer();
	// The awards shown on a page of a level word: the paint medal once, then each other row.
	static TINT CountAwards(TUINT32 a_uiWord);

	TINT GetLevel() const { return m_iLevel; }
	Varen::TXUIControl* GetNext() const { return m_pNext; }
	Varen::TXUIControl* GetPrev() const { return m_pPrev; }
	Varen::TXUIControl* GetSlot(TINT a_iSlot) const;
	const TWCHAR* GetCountText() const { return m_wszCount; }

private:
	// The current profile's record; null without one.
	static const APlayerProfile* CurrentProfile();
	static TBOOL IsLevelOpen(const APlayerProfile* a_pProfile, TINT a_iLevel);
	static TUINT32 LevelWord(const APlayerProfile* a_pProfile, TINT a_iLevel);
	// The award a slot shows is earned on the current page.
	TBOOL IsSlotEarned(TINT a_iSlot) const;
	void TurnPage(TINT a_iStep, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo, Varen::TXUIControl* a_pShown);
	void ShowSlot(TINT a_iSlot, const TWCHAR* a_wszFrame, TINT a_iTitleString);
	void ShowCount(const APlayerProfile* a_pProfile);
	void FocusFirstSlot();
	TBOOL IsFocused(const Varen::TXUIControl* a_pControl) const;

	Varen::TXUIControl* m_pNext;
	Varen::TXUIControl* m_pPrev;
	Varen::TXUIControl* m_apAchievements[MAXACHIEVEMENTS];
	Varen::TXUIControl* m_pTitle;
	Varen::TXUIControl* m_pCount;
	TWCHAR m_wszCount[COUNTLENGTH];
	TINT32 m_iLevel;
};
