#pragma once
// The challenge briefing (scene 0 of "challenge.xur"): a revolutionary's spoken description of
// the pending challenge, page by page, with its type icon, difficulty stars and time limit, then
// an answer panel (Ok, or yes and no). While it is open the hero is hidden and frozen. Once the
// revolutionary has gone back to idle the answer is handed to the challenge manager; an accepted
// challenge may first play its intro camera shot, after which the letterbox takes over.

#include "engine/Core/TTypes.h"
#include "game/XUI/APlomMenu.h"
#include "game/XUI/InGame/APlomTextPages.h"

class AChallenge;
class APlomTextReveal;
namespace Varen {
class TXUIControl;
}

class APlomChallengeScene : public APlomMenu
{
	TDECLARE_CLASS(APlomChallengeScene, APlomMenu)

public:
	static constexpr TINT MAXPAGES = APlomTextPages::MAXPAGES;
	static constexpr TINT TIMETEXT_SIZE = 128;
	static constexpr TINT ALREADY_DONE_LINES = 8;
	static constexpr TFLOAT QUESTION_SHIFT = 20.0f;

	enum ANSWER : TINT8
	{
		ANSWER_NONE = -1,
		ANSWER_ACKNOWLEDGE = 0,
		ANSWER_ACCEPT = 1,
		// Abandon the running challenge and accept.
		ANSWER_REPLACE = 2,
		ANSWER_DECLINE = 3,
	};

	// Load-order ids of the parts in "challenge.xur".
	enum : TINT
	{
		ID_Buttons = 3,
		ID_No = 4,
		ID_Yes = 5,
		ID_Ok = 6,
		ID_Element9 = 9,
		ID_Text = 10,
		ID_More = 11,
		ID_Question = 20,
		ID_Stars = 21,
		ID_Type = 22,
		ID_Time = 23,
	};

	// Locale strings.
	enum : TINT
	{
		STRING_OK = 3,
		STRING_ABANDON_TITLE = 183,
		STRING_ABANDON_QUESTION = 187,
		STRING_UNTIMED = 188,
		STRING_TIME = 189,
		STRING_ALREADY_DONE = 96,
		STRING_ALREADY_DONE_COMBAT = 228,
	};

	// The camera mode of player 0 once a camera shot is over.
	static constexpr TINT CAMERA_MODE_IDLE = 5;

	APlomChallengeScene();
	~APlomChallengeScene() override;

	// ---- TXUIScene ----
	void OnCreated() override;
	void Tick(TFLOAT a_fDeltaTime) override;
	TBOOL OnPress(Varen::TXUIControl* a_pControl, TINT a_iController) override;
	// Back answers at once, the way back to play: no to a challenge that may be declined, else
	// the briefing's only answer, Ok. A briefing already answered swallows it.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	void OnTransFromComplete() override;
	void OnTransBackToComplete() override;

	// ---- APlomMenu ----
	// The abandon confirmation's answer.
	void OnConfirm(TBOOL a_bYes) override;

	// Mirrors the scene, keeping element 9 and the answer panel unmirrored and moving element
	// 20 right.
	void UpdateLayout();
	void ShowOk();
	void ShowYesNo();
	// Gives the hero back its physics, sounds, guide ribbon and a short hold.
	void RestoreHero();
	// Lets the in-game state's controller popup appear while a UI press is pending.
	static void SetControllerPopupOverride(TBOOL a_bOverride);

	// The time line of a limit in seconds (-1 untimed) from the locale's texts.
	static void FormatTimeText(TWCHAR* a_pOut, TINT a_iOutSize, TINT a_iTimeLimit);
	// The icon frame of a challenge type; null for types without one.
	static const TWCHAR* GetTypeFrame(TINT a_iType);
	// The stars (1..3) of the data flags.
	static TINT GetStarCount(TUINT32 a_uiFlags);

	ANSWER GetAnswer() const { return ANSWER(m_eAnswer); }
	TBOOL IsPaged() const { return m_bPaged; }
	TBOOL IsAlreadyDone() const { return m_bAlreadyDone; }
	TBOOL IsTextDone() const { return m_bTextDone; }
	TBOOL IsWaitingForCamera() const { return m_bWaitingForCamera; }
	TINT GetNumPages() const { return m_oPages.GetNumPages(); }
	TINT GetCurrentPage() const { return m_iCurrentPage; }
	TINT GetPageStart(TINT a_iPage) const { return m_oPages.GetPageStart(a_iPage); }
	const TWCHAR* GetPage(TINT a_iPage) const { return m_oPages.GetPage(a_iPage); }
	const TWCHAR* GetTimeText() const { return m_wszTime; }
	// The format record handed to the text with the page shown (null for none).
	const void* GetTextFormat() const { return m_pTextFormat; }
	APlomTextReveal* GetTextControl() const { return m_pText; }
	Varen::TXUIControl* GetYes() const { return m_pYes; }
	Varen::TXUIControl* GetNo() const { return m_pNo; }
	Varen::TXUIControl* GetOk() const { return m_pOk; }
	Varen::TXUIElement* GetButtons() const { return m_pButtons; }
	Varen::TXUIElement* GetQuestion() const { return m_pQuestion; }
	Varen::TXUIElement* GetMore() const { return m_pMore; }
	Varen::TXUIElement* GetElement9() const { return m_pElement9; }

private:
	void FindParts();
	void ShowTypeAndStars(const AChallenge* a_pChallenge);
	void ShowAlreadyDone(const AChallenge* a_pChallenge);
	void ReadDescription(TINT a_iStringID);
	void ShowPage(TINT a_iPage);
	// The text control shows the text with the string's format record advanced by a_iOffset.
	void SetSpokenText(const TWCHAR* a_wszText, TINT a_iStringID, TINT a_iOffset);
	void FreezeHero();
	// The answer taken: the scene is disabled, the revolutionary leaves, the scene slides out.
	void TakeAnswer(ANSWER a_eAnswer, Varen::TXUIControl* a_pPressed);
	// Yes or Ok (a_pPressed): acknowledge, accept, or first ask to abandon the running challenge.
	void AnswerYes(Varen::TXUIControl* a_pPressed);
	TBOOL HandleBack();
	void ShowAnswerPanel(Varen::TXUIControl* a_pFocus, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	// Hands the answer to the challenge manager once the revolutionary is idle.
	void ProcessAnswer();
	void FinishAfterCamera();
	void OpenAbandonConfirmation();
	TBOOL IsRevealing() const;
	TBOOL IsNullChallenge() const;
	TBOOL PendingHasFlag(TUINT32 a_uiFlag) const;

	Varen::TXUIControl* m_pYes;
	Varen::TXUIControl* m_pNo;
	Varen::TXUIControl* m_pOk;
	APlomTextReveal* m_pText;
	APlomTextPages m_oPages;
	TINT8 m_iCurrentPage;
	TINT8 m_eAnswer;
	TBOOL m_bAbandonConfirmed;
	TBOOL m_bPaged;
	TBOOL m_bAlreadyDone;
	TBOOL m_bTextDone;
	TBOOL m_bWaitingForCamera;
	// The answer went to the challenge manager.
	TBOOL m_bProcessed;
	TINT m_iStringID;
	const void* m_pTextFormat;
	Varen::TXUIElement* m_pElement9;
	Varen::TXUIElement* m_pQuestion;
	Varen::TXUIElement* m_pButtons;
	TWCHAR m_wszTime[TIMETEXT_SIZE];
	Varen::TXUIElement* m_pMore;
};
