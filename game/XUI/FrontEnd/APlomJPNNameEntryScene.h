#pragma once
// The Japanese name entry: a kana keyboard (the list "JPNAlphabet") and nine buttons for the
// kana marks, the keyboard's pages, backspace, a long dash, a space and done. The name is
// applied before it is saved and holds at most ten characters.

#include "engine/Core/TTypes.h"
#include "game/XUI/FrontEnd/APlomNameEntryCommon.h"

class APlomJPNAlphabetList;

class APlomJPNNameEntryScene : public APlomNameEntryCommon
{
	TDECLARE_CLASS(APlomJPNNameEntryScene, APlomMenu)

public:
	static constexpr TINT MAX_NAME_LENGTH = 10;
	static constexpr TWCHAR LONG_DASH = 0x30FC;

	// The named buttons, in the order of their name and label tables.
	enum BUTTON : TINT
	{
		BUTTON_TENTEN,
		BUTTON_CIRCLE,
		BUTTON_SMALL,
		BUTTON_HIRAGANA,
		BUTTON_KATAKANA,
		BUTTON_ENGLISH,
		BUTTON_BACKSPACE,
		BUTTON_DASH,
		BUTTON_SPACE,
		NUM_BUTTONS,
	};
	static constexpr const TWCHAR* s_awszButtonNames[NUM_BUTTONS] = {
	    u"JPNModTenten", u"JPNModCircle", u"JPNModSmall",  u"JPNModHira",  u"JPNModKata",
	    u"JPNModEnglish", u"JPNBackSpace", u"JPNCharDash", u"JPNCharSpace",
	};
	static constexpr const TWCHAR* s_awszButtonLabels[NUM_BUTTONS] = {
	    u"゛", u"゜", u"小字", u"かな", u"カナ", u"ABC", u"←", u"ー", u"空白",
	};

	APlomJPNNameEntryScene();

	// ---- TXUIElement ----
	// Finds and labels the buttons (a missing one is skipped) and shows the empty name.
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- Name entry ----
	TINT GetMaxNameLength() const override { return MAX_NAME_LENGTH; }

	Varen::TXUIControl* GetButton(BUTTON a_eButton) const { return m_apButtons[a_eButton]; }
	Varen::TXUIControl* GetDoneButton() const { return m_pDone; }
	APlomJPNAlphabetList* GetAlphabet() const { return m_pAlphabet; }

protected:
	void OnNameChanged() override;

private:
	void PressButton(BUTTON a_eButton);

	Varen::TXUIControl* m_apButtons[NUM_BUTTONS];
	APlomJPNAlphabetList* m_pAlphabet;
	Varen::TXUIElement* m_pNameText;
	Varen::TXUIControl* m_pDone;
};
