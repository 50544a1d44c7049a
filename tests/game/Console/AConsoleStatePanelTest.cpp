/*
 * Checks the console's backdrop in the GUI tree: where it hangs, its size and flip, that rendering
 * the root draws it and then the text lines, and that it goes away with the console. Host, GUI,
 * renderer and root size are set up first, and the console lives in an inner scope so that its
 * removal can be seen while the root still exists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "game/Console/AConsoleHost.h"
#include "game/Console/AConsoleState.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"

namespace VarenTest {
namespace {

// Counts the rows the console draws.
class PanelConsoleHost : public AConsoleHost
{
public:
	TBOOL IsApplicationPaused() override { return TFALSE; }
	void SetApplicationPaused(TBOOL) override {}
	TBOOL HasMessageFont() override { return TTRUE; }
	TFLOAT GetSafeAreaHeight() override { return 720.0f; }
	TFLOAT GetLineHeight() override { return 24.0f; }
	void DrawLine(const TWCHAR*, TINT a_iRow) override { m_vecRows.push_back(a_iRow); }

	std::vector<TINT> m_vecRows;
};

TEST(AConsoleStatePanel, AHalfBlackPanelOverTheGUIRootDrawsTheLinesThroughItsCallback)
{
	PanelConsoleHost oHost;
	AConsoleHost::Set(&oHost);
	Varen::T2GUI::Open(TNULL);
	Varen::RecordingGUIRenderer oRenderer;
	Varen::T2GUI::GetInstance()->SetRenderer(&oRenderer);
	Varen::T2GUIElement* pRoot = Varen::T2GUI::GetInstance()->GetRootElement();
	pRoot->SetDimensions(1280.0f, 720.0f);
	Varen::T2GUIElement oEarlier;
	// Gives the root a child before the console opens, so the panel's place behind it can be
	// checked.
	pRoot->AddChildTail(&oEarlier);

	{
		AConsoleState oConsole;
		Varen::T2GUIRectangle& rPanel = oConsole.GetPanel();
		EXPECT_EQ(rPanel.GetParent(), pRoot);
		EXPECT_EQ(pRoot->GetNextChild(&oEarlier), &rPanel) << "the panel is the root's last child";
		EXPECT_FLOAT_EQ(rPanel.GetWidth(), 1280.0f);
		// 684 is 95 percent of the root's 720.
		EXPECT_NEAR(rPanel.GetHeight(), 684.0f, 0.2f);
		EXPECT_EQ(rPanel.GetColour(), AConsoleState::PANEL_COLOUR);
		EXPECT_EQ(rPanel.GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMLEFT);
		EXPECT_EQ(rPanel.GetPivotIndex(), Varen::T2GUIElement::ANCHOR_TOPLEFT);
		// Flipped upward.
		EXPECT_EQ(rPanel.GetTransform().m_Rot[1].m_iY, -256);

		Varen::T2GUI::GetInstance()->Render();
		const std::vector<const Varen::RecordingGUIRenderer::Call*> vecDraws =
		    oRenderer.GetCalls(Varen::RecordingGUIRenderer::Op::RenderRectangle);
		ASSERT_EQ(vecDraws.size(), 1u);
		EXPECT_EQ(vecDraws[0]->m_uiColour, AConsoleState::PANEL_COLOUR);
		EXPECT_EQ(vecDraws[0]->m_pMaterial, nullptr);
		// The prompt after the panel.
		ASSERT_FALSE(oHost.m_vecRows.empty());
		// Row 0 is the prompt; output rows count up from there.
		EXPECT_EQ(oHost.m_vecRows[0], 0);
	}
	// The panel leaves the root with the console.
	EXPECT_EQ(pRoot->GetNextChild(&oEarlier), nullptr);

	// This element is on the stack, so it leaves the tree before the GUI is closed.
	oEarlier.Unlink();
	Varen::T2GUI::Close();
	AConsoleHost::Set(TNULL);
}

} // namespace
} // namespace VarenTest
