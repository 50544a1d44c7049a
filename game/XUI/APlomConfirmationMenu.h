#pragma once
// Dialogs that ask a question or show a notice and hand the answer to the menu that opened
// them through APlomMenu::OnConfirm.
// APlomConfirmationMenu: the yes/no dialog of "confirmation.xur". Yes can first fade the screen
// to black (the owner hears once the fade has ended) and closes the dialog unless told not to;
// No, or back, closes it always.
// APlomSaveLoadConfirm: a save/load question answered with accept (yes) and, when the scene has
// a "Cancel" control, back (no); the owner closes it.
// APlomSaveLoadMessage: a save/load panel without input of its own.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"
#include "game/XUI/APlomMenu.h"

class APlomConfirmationMenu : public APlomMenu
{
	TDECLARE_CLASS(APlomConfirmationMenu, APlomMenu)

public:
	// Load-order ids of the dialog's elements.
	enum : TINT
	{
		ID_FIRSTELEMENT = 1,
		ID_NO = 4,
		ID_YES = 5,
		ID_TITLE = 6,
		ID_MESSAGE = 7,
	};
	static constexpr TFLOAT YES_FADE_TIME = 0.5f;
	// A fade that has ended at this alpha or above counts as black.
	static constexpr TFLOAT FULLY_BLACK_ALPHA = 0.999f;
	// Locale string of the single button's caption.
	static constexpr TINT STRING_SINGLEBUTTON = 3;

	APlomConfirmationMenu();
	~APlomConfirmationMenu() override;

	// ---- T2GUIElement ----
	// A faded Yes is answered once the viewport-0 fade has ended.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	void OnCreated() override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;

	// ---- TXUIControl ----
	// Back answers as the No button, unless a faded Yes is under way.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	void SetOwner(APlomMenu* a_pOwner) { m_pOwner = a_pOwner; }
	APlomMenu* GetOwner() const { return m_pOwner; }
	void SetTitle(const TWCHAR* a_wszText);
	void SetMessage(const TWCHAR* a_wszText);
	void SetFadeOnYes(TBOOL a_bFade) { m_bFadeOnYes = a_bFade; }
	void SetCloseOnAnswer(TBOOL a_bClose) { m_bCloseOnAnswer = a_bClose; }
	// A one-button notice: Yes hidden, No takes the focus and locale string 3, and no move leads
	// to the hidden Yes. Called before the dialog is shown.
	void SetSingleButton();
	void HideFirstElement();
	TBOOL IsAnswerPending() const { return m_bAnswerPending; }

	Varen::TXUIControl* GetYesButton() const { return m_pYesButton; }
	Varen::TXUIControl* GetNoButton() const { return m_pNoButton; }

private:
	// The control of that load-order id; a missing one is logged and gives null.
	Varen::TXUIControl* FindControl(TINT a_iID);
	static void SetControlText(Varen::TXUIControl* a_pControl, const TWCHAR* a_wszText);

	Varen::TXUIControl* m_pYesButton;
	Varen::TXUIControl* m_pNoButton;
	APlomMenu* m_pOwner;
	Varen::TXUIControl* m_pTitle;
	Varen::TXUIControl* m_pMessage;
	TBOOL m_bFadeOnYes;
	TBOOL m_bCloseOnAnswer;
	TBOOL m_bAnswerPending;
	Varen::TXUIElement* m_pFirstElement;
};

class APlomSaveLoadConfirm : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomSaveLoadConfirm, Varen::TXUIScene)

public:
	APlomSaveLoadConfirm();
	~APlomSaveLoadConfirm() override;

	// ---- TXUIElement ----
	// Notes a "Cancel" control and tints the panel; not the scene's own step.
	void OnCreated() override;

	// ---- TXUIControl ----
	// Accept answers yes, back (with "Cancel") no; nothing else, and nothing without an owner.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	void SetOwner(APlomMenu* a_pOwner) { m_pOwner = a_pOwner; }
	TBOOL HasCancel() const { return m_bHasCancel; }

private:
	APlomMenu* m_pOwner;
	TBOOL m_bHasCancel;
};

class APlomSaveLoadMessage : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomSaveLoadMessage, Varen::TXUIScene)

public:
	APlomSaveLoadMessage();
	~APlomSaveLoadMessage() override;

	// ---- TXUIElement ----
	// Tints the panel; not the scene's own step.
	void OnCreated() override;
};

// The packed ARGB tint of the save/load panels' "XuiNineGrid1".
constexpr TUINT32 SAVELOAD_PANEL_COLOUR = 0xFF3B839C;
