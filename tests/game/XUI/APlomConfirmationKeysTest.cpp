// The sample's yes/no dialog answered with menu commands, as keys and pads send them: as a
// question and as a one-button notice (the pause menu's locked challenge), every answer closes
// it and reaches the owner once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/XUI/APlomConfirmationMenu.h"
#include "tests/game/XUI/TitleScenesTestSupport.h"
#include "tools/sampledata/SampleUI.h"

using namespace Varen;
using namespace TitleScenesTest;

namespace {

// Records every answer.
class ConfirmationKeysOwner : public APlomMenu
{
public:
	void OnConfirm(TBOOL a_bYes) override { m_vecAnswers.push_back(a_bYes); }
	std::vector<TBOOL> m_vecAnswers;
};

class APlomConfirmationKeysTest : public TitleScenesFixture
{
protected:
	// The sample's skin dresses the buttons: a press plays its frames before it reaches the dialog.
	void SetUp() override
	{
		TitleScenesFixture::SetUp();
		using namespace SampleData;
		m_oFiles.System().Bytes("confirmationkeys.vrb") = WriteUIPackage(
		    {"confirmationkeys.vrb",
		     {UIPackages().front().m_vecFiles.front(), FrontEndSceneFile(), SplashSceneFile(), ConfirmationSceneFile()},
		     {}});
		m_pXUI->Reset();
		ASSERT_TRUE(m_pXUI->LoadCommonSkin("mem:confirmationkeys.vrb", "commonskin.xur"));
		ResetFrontEnd();
	}

	// The sample's dialog over the title, as the menus open it (a popup: the front end's root stays
	// the active scene and its focus leads into the dialog).
	APlomConfirmationMenu* Ask(TBOOL a_bNotice)
	{
		m_pBase = MakeChildScene("splash.xur");
		m_pXUI->PushScene(nullptr, m_pBase);
		EXPECT_TRUE(SettleTransitions());
		TXUIScene* pScene = m_pXUI->CreateScene(m_pXUI->FindResource("confirmation.xur"), u"Confirmation", TFALSE);
		EXPECT_TRUE(pScene != nullptr && pScene->IsA(&TGetClass(APlomConfirmationMenu)));
		if (pScene == nullptr || !pScene->IsA(&TGetClass(APlomConfirmationMenu))) return nullptr;
		auto* pDialog = static_cast<APlomConfirmationMenu*>(pScene);
		pDialog->Unlink();
		m_pRoot->AddChildTail(pDialog);
		pDialog->SetOwner(&m_oOwner);
		if (a_bNotice) {
			pDialog->SetSingleButton();
			pDialog->SetCloseOnAnswer(TFALSE);
		}
		m_pXUI->PushPopup(m_pBase, pDialog);
		EXPECT_TRUE(SettleTransitions());
		return pDialog;
	}

	ConfirmationKeysOwner m_oOwner;
	TXUIScene* m_pBase = nullptr;
};

} // namespace

TEST_F(APlomConfirmationKeysTest, EveryAnswerByCommandClosesTheDialogAndReachesTheOwnerOnce)
{
	using B = TXUIScene;
	const struct
	{
		const char* m_szRow;
		TBOOL m_bNotice;
		std::vector<TINT> m_vecCommands;
		TBOOL m_bYes;
	} kConfirmationKeysRows[] = {
	    {"question: accept on Yes", TFALSE, {B::BUTTON_ACCEPT}, TTRUE},
	    {"question: right, accept on No", TFALSE, {B::BUTTON_RIGHT, B::BUTTON_ACCEPT}, TFALSE},
	    {"question: back", TFALSE, {B::BUTTON_BACK}, TFALSE},
	    {"notice: accept on the one button", TTRUE, {B::BUTTON_ACCEPT}, TFALSE},
	    {"notice: no move reaches the hidden Yes", TTRUE, {B::BUTTON_LEFT, B::BUTTON_UP, B::BUTTON_ACCEPT}, TFALSE},
	    {"notice: back", TTRUE, {B::BUTTON_BACK}, TFALSE},
	};
	for (const auto& rRow : kConfirmationKeysRows) {
		SCOPED_TRACE(rRow.m_szRow);
		m_oOwner.m_vecAnswers.clear();
		APlomConfirmationMenu* pDialog = Ask(rRow.m_bNotice);
		ASSERT_NE(pDialog, nullptr);
		ASSERT_TRUE(m_pXUI->IsPopup());
		if (rRow.m_bNotice) {
			EXPECT_EQ(pDialog->GetFocusElement(0), pDialog->GetNoButton());
		}
		for (TINT iCommand : rRow.m_vecCommands) {
			m_pXUI->HandleButtonDown(iCommand, 0);
			Frames(30);
		}
		ASSERT_TRUE(SettleTransitions());
		EXPECT_EQ(m_oOwner.m_vecAnswers, std::vector<TBOOL>{rRow.m_bYes});
		EXPECT_FALSE(m_pXUI->IsPopup()) << "closed";
		ResetFrontEnd();
	}
}
