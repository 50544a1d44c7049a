// The confirmation dialogs built in code with controls at the dialog's load-order ids: the
// yes/no answer over fade-on-yes x close-on-answer x yes/no, the single-button notice, a dialog
// without owner, and the save/load question with and without "Cancel".

#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/XURXUIControlData.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/XUI/APlomConfirmationMenu.h"
#include "tests/support/LogCapture.h"

using namespace Varen;

namespace {

// Drives the confirmation dialogs by hand: the fixture opens the UI and the state controller that
// holds the fades, MakeDialog puts a dialog on the canvas, and the tests press its buttons or send
// commands and compare what the recording owner was told. Time moves just where a test passes this
// step to the dialog's Tick and to UpdateFades, so a faded Yes stays pending until both have run.
// Owner and state controller outlive the single dialog, so answers and fades are cleared where one
// test builds several.
constexpr TFLOAT kConfirmationFrame = 1.0f / 60.0f;

// A control with a scene file's id and load-order id.
class APlomConfirmationControl : public TXUIControl
{
public:
	// Writes the inherited id fields directly, since no scene file is loaded to fill them. The
	// dialog looks its controls up by the load-order id.
	APlomConfirmationControl(const TWCHAR* a_wszId, TINT a_iUID)
	{
		m_wszId = a_wszId;
		m_iUID = a_iUID;
	}
};

// Records every answer.
class APlomConfirmationOwner : public APlomMenu
{
public:
	// Appends instead of overwriting, so a comparison with a one-element vector fails on a lost
	// answer as well as on a repeated one.
	void OnConfirm(TBOOL a_bYes) override { m_vecAnswers.push_back(a_bYes); }
	std::vector<TBOOL> m_vecAnswers;
};

class APlomConfirmationTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// T2GUI comes first and the state controller last; TearDown undoes them in reverse. The
		// TXUI needs no member because it is reached, and destroyed, through its singleton.
		T2GUI::Open(TNULL);
		new TXUI;
		m_pStates = new AGameStateController(TNULL);
		m_pStates->Create();
	}
	void TearDown() override
	{
		m_pStates->Destroy();
		delete m_pStates;
		TXUI::DestroySingleton();
		T2GUI::Close();
	}

	// A dialog with the first element, No, Yes, title and message at their ids.
	APlomConfirmationMenu* MakeDialog()
	{
		APlomConfirmationMenu* pDialog = new APlomConfirmationMenu();
		const struct
		{
			const TWCHAR* m_wszId;
			TINT m_iUID;
		} aControls[] = {{u"Back", APlomConfirmationMenu::ID_FIRSTELEMENT},
		                 {u"No", APlomConfirmationMenu::ID_NO},
		                 {u"Yes", APlomConfirmationMenu::ID_YES},
		                 {u"Title", APlomConfirmationMenu::ID_TITLE},
		                 {u"Message", APlomConfirmationMenu::ID_MESSAGE}};
		// The controls must be in place before OnCreated below, which looks them up once by id and
		// logs a warning for one it cannot find.
		for (const auto& rControl : aControls)
			pDialog->AddChildTail(new APlomConfirmationControl(rControl.m_wszId, rControl.m_iUID));
		TXUI::GetSingleton()->GetCanvas()->AddChildTail(pDialog);
		pDialog->OnCreated();
		return pDialog;
	}

	TBOOL IsClosing(APlomConfirmationMenu* a_pDialog) const
	{
		// True as soon as the UI system has begun the transition away from the dialog; it does not
		// wait for the transition to end.
		return TXUI::GetSingleton()->GetTransBackFromScene() == a_pDialog;
	}

	AGameStateController* m_pStates = TNULL;
	APlomConfirmationOwner m_oOwner;
};

struct APlomConfirmationCase
{
	TBOOL m_bFadeOnYes;
	TBOOL m_bCloseOnAnswer;
	TBOOL m_bYes;
	// The return value of OnPress. It is false just for a Yes that starts a fade.
	TBOOL m_bHandled;
	// Whether the dialog is closing right after the press, before any Tick.
	TBOOL m_bCloses;
};

// No closes the dialog whatever the flags: no owner closes it on No.
const APlomConfirmationCase kAPlomConfirmationCases[] = {
    // fade  close  yes    handled closes
    {TFALSE, TFALSE, TFALSE, TTRUE, TTRUE},
    {TFALSE, TFALSE, TTRUE, TTRUE, TFALSE},
    {TFALSE, TTRUE, TFALSE, TTRUE, TTRUE},
    {TFALSE, TTRUE, TTRUE, TTRUE, TTRUE},
    {TTRUE, TFALSE, TFALSE, TTRUE, TTRUE},
    {TTRUE, TFALSE, TTRUE, TFALSE, TFALSE},
    {TTRUE, TTRUE, TFALSE, TTRUE, TTRUE},
    {TTRUE, TTRUE, TTRUE, TFALSE, TFALSE},
};

} // namespace

TEST_F(APlomConfirmationTest, AnswersOverFadeCloseAndButton)
{
	for (const APlomConfirmationCase& rCase : kAPlomConfirmationCases) {
		SCOPED_TRACE(testing::Message() << "fade " << rCase.m_bFadeOnYes << " close " << rCase.m_bCloseOnAnswer
		                                << " yes " << rCase.m_bYes);
		m_oOwner.m_vecAnswers.clear();
		// Clears the black screen that a faded row leaves behind, so the next row starts from the
		// same state.
		m_pStates->ResetFades();
		APlomConfirmationMenu* pDialog = MakeDialog();
		ASSERT_NE(pDialog->GetYesButton(), nullptr);
		ASSERT_NE(pDialog->GetNoButton(), nullptr);
		pDialog->SetOwner(&m_oOwner);
		pDialog->SetFadeOnYes(rCase.m_bFadeOnYes);
		pDialog->SetCloseOnAnswer(rCase.m_bCloseOnAnswer);

		TXUIControl* pButton = rCase.m_bYes ? pDialog->GetYesButton() : pDialog->GetNoButton();
		EXPECT_EQ(pDialog->OnPress(pButton, 0), rCase.m_bHandled);
		EXPECT_EQ(IsClosing(pDialog), rCase.m_bCloses);

		// No ignores the fade flag. With fade, close and Yes all set, the press returns false,
		// nothing closes and the answer waits for black; with No in place of Yes the answer is
		// immediate.
		const TBOOL bFaded = rCase.m_bFadeOnYes && rCase.m_bYes;
		if (bFaded) {
			EXPECT_TRUE(m_oOwner.m_vecAnswers.empty()) << "told before the screen is black";
			EXPECT_TRUE(pDialog->IsAnswerPending());
			TINT iFrames = 0;
			// The dialog ticks before the fade advances, so each pass looks at it while the fade
			// is still running and no answer may have come yet. The limit of 600 steps, ten
			// seconds, turns a fade that never ends into a failed assertion below instead of a
			// hang.
			while (m_pStates->IsFading(0) && iFrames++ < 600) {
				pDialog->Tick(kConfirmationFrame);
				EXPECT_TRUE(m_oOwner.m_vecAnswers.empty());
				m_pStates->UpdateFades(kConfirmationFrame);
			}
			ASSERT_FALSE(m_pStates->IsFading(0));
			// The answer must have arrived by the end of these two ticks, and the comparison below
			// shows that the extra tick did not send it again.
			pDialog->Tick(kConfirmationFrame);
			pDialog->Tick(kConfirmationFrame);
			EXPECT_FALSE(pDialog->IsAnswerPending());
			EXPECT_FALSE(IsClosing(pDialog)) << "the owner acts on the black screen";
		}
		EXPECT_EQ(m_oOwner.m_vecAnswers, std::vector<TBOOL>{rCase.m_bYes});
		// Drops the closing or still open dialog, so that IsClosing in the next row cannot see
		// this one's transition.
		TXUI::GetSingleton()->Reset();
	}
}

TEST_F(APlomConfirmationTest, FadedYesStaysPendingWhenTheFadeIsResetShortOfBlack)
{
	APlomConfirmationMenu* pDialog = MakeDialog();
	pDialog->SetOwner(&m_oOwner);
	pDialog->SetFadeOnYes(TTRUE);
	pDialog->OnPress(pDialog->GetYesButton(), 0);
	// One step starts the fade and the reset then stops it before black. The fade is no longer
	// running, yet that alone must not release the answer: the dialog has to tell a finished fade
	// from a cancelled one.
	m_pStates->UpdateFades(kConfirmationFrame);
	m_pStates->ResetFades();
	pDialog->Tick(kConfirmationFrame);
	EXPECT_TRUE(pDialog->IsAnswerPending());
	EXPECT_TRUE(m_oOwner.m_vecAnswers.empty());
}

// A dialog that opens on Yes (the sample's, whose No lies right of Yes and below it): as a notice
// the focus is on No, and no move leads back to the hidden Yes.
TEST_F(APlomConfirmationTest, SingleButtonMovesTheFocusToNoAndKeepsItThere)
{
	APlomConfirmationMenu* pDialog = MakeDialog();
	TXUIControl* pNo = pDialog->GetNoButton();
	TXUIControl* pYes = pDialog->GetYesButton();
	pNo->SetNavLink(XURXUIControlData::NAV_LEFT, pYes);
	pNo->SetNavLink(XURXUIControlData::NAV_UP, pYes);
	pYes->SetNavLink(XURXUIControlData::NAV_RIGHT, pNo);
	pDialog->SetDefaultFocus(pYes);
	pDialog->SetFocusElement(pYes, 0);
	// Called after the links and the focus are set to Yes, so it has something to undo: focus,
	// default focus and the links that lead from No to Yes.
	pDialog->SetSingleButton();
	EXPECT_FALSE(pYes->IsVisible());
	EXPECT_TRUE(pNo->IsVisible());
	EXPECT_EQ(pDialog->GetDefaultFocus(), pNo);
	EXPECT_EQ(pDialog->GetFocusElement(0), pNo);
	for (TINT iDirection : {XURXUIControlData::NAV_UP, XURXUIControlData::NAV_DOWN}) EXPECT_EQ(pNo->GetNavName(iDirection), nullptr);
	for (TINT iButton : {TXUIScene::BUTTON_UP, TXUIScene::BUTTON_DOWN, TXUIScene::BUTTON_LEFT, TXUIScene::BUTTON_RIGHT}) {
		pDialog->HandleButtonDown(iButton, 0);
		EXPECT_EQ(pDialog->GetFocusElement(0), pNo) << iButton;
	}
}

TEST_F(APlomConfirmationTest, WithoutOwnerYesAndNoStillClose)
{
	// No flag is set here, so this covers the dialog's defaults. There is nobody to tell, but the
	// press still counts as handled.
	for (const TBOOL bYes : {TFALSE, TTRUE}) {
		APlomConfirmationMenu* pDialog = MakeDialog();
		EXPECT_TRUE(pDialog->OnPress(bYes ? pDialog->GetYesButton() : pDialog->GetNoButton(), 0));
		EXPECT_TRUE(IsClosing(pDialog)) << bYes;
		TXUI::GetSingleton()->Reset();
	}
}

// Back (ESC, a pad's back button) answers No, as the dialog's No button and the save/load
// question's Cancel do; while a faded Yes is under way it does nothing.
TEST_F(APlomConfirmationTest, BackAnswersNoAndClosesUnlessAFadedYesIsUnderWay)
{
	APlomConfirmationMenu* pDialog = MakeDialog();
	pDialog->SetOwner(&m_oOwner);
	// With this flag off a Yes would leave the dialog open, so the closing seen below comes from
	// Back being treated as No.
	pDialog->SetCloseOnAnswer(TFALSE);
	EXPECT_TRUE(pDialog->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_EQ(m_oOwner.m_vecAnswers, std::vector<TBOOL>{TFALSE});
	EXPECT_TRUE(IsClosing(pDialog));
	TXUI::GetSingleton()->Reset();

	m_oOwner.m_vecAnswers.clear();
	pDialog = MakeDialog();
	pDialog->SetOwner(&m_oOwner);
	pDialog->SetFadeOnYes(TTRUE);
	pDialog->OnPress(pDialog->GetYesButton(), 0);
	// The pending Yes is neither replaced by a No nor dropped, and the command is reported as not
	// handled.
	EXPECT_FALSE(pDialog->HandleButtonDown(TXUIScene::BUTTON_BACK, 0));
	EXPECT_TRUE(m_oOwner.m_vecAnswers.empty());
	EXPECT_FALSE(IsClosing(pDialog));
}

TEST_F(APlomConfirmationTest, MissingControlsAreSkipped)
{
	// Built without MakeDialog, which would add the controls. The log capture has to exist before
	// OnCreated, where the warnings are written.
	APlomConfirmationMenu* pDialog = new APlomConfirmationMenu();
	TXUI::GetSingleton()->GetCanvas()->AddChildTail(pDialog);
	VarenTest::LogCapture oLog;
	pDialog->OnCreated();
	EXPECT_GT(oLog.Count(Varen::TUtil::LOGLEVEL_WARNING, "APlomConfirmationMenu: no control with id"), 0u);
	pDialog->SetTitle(u"t");
	pDialog->SetMessage(u"m");
	pDialog->SetSingleButton();
	pDialog->HideFirstElement();
	EXPECT_EQ(pDialog->GetYesButton(), nullptr);
	// The Yes button is null here and so is the pressed control. A plain comparison of the two
	// would match, so the dialog must not take this for a Yes.
	EXPECT_FALSE(pDialog->OnPress(TNULL, 0));
}

TEST_F(APlomConfirmationTest, SaveLoadConfirmAnswersAcceptAndBackOnlyWithCancel)
{
	for (TBOOL bCancel : {TFALSE, TTRUE}) {
		SCOPED_TRACE(bCancel);
		APlomSaveLoadConfirm oConfirm;
		// Cancel is optional and is looked for in OnCreated, so it has to be added before that
		// call.
		if (bCancel) oConfirm.AddChildTail(new APlomConfirmationControl(u"Cancel", 3));
		oConfirm.OnCreated();
		EXPECT_EQ(oConfirm.HasCancel(), bCancel);

		// Without an owner the accept is refused, not kept for later: the owner set below receives
		// just the second accept.
		EXPECT_FALSE(oConfirm.HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0)) << "no owner";
		m_oOwner.m_vecAnswers.clear();
		oConfirm.SetOwner(&m_oOwner);
		EXPECT_TRUE(oConfirm.HandleButtonDown(TXUIScene::BUTTON_ACCEPT, 0));
		EXPECT_EQ(oConfirm.HandleButtonDown(TXUIScene::BUTTON_BACK, 0), bCancel);
		for (TINT iButton : {TXUIScene::BUTTON_UP, TXUIScene::BUTTON_DOWN, TXUIScene::BUTTON_LEFT, TXUIScene::BUTTON_RIGHT})
			EXPECT_FALSE(oConfirm.HandleButtonDown(iButton, 0));
		// Without Cancel the owner hears {yes}; with it, {yes, no}, in the order the commands were
		// sent. The direction commands add nothing.
		std::vector<TBOOL> vecExpected{TTRUE};
		if (bCancel) vecExpected.push_back(TFALSE);
		EXPECT_EQ(m_oOwner.m_vecAnswers, vecExpected);
	}
}
