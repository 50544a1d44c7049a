/*
 * Tests the GUI manager's mode stack, cursor switches and safe area, and the frame of bars that
 * marks the safe zone. The top of the mode stack is written to the engine's static render mask, so
 * tests compare both after each push and pop. The fixture opens the GUI before creating the
 * manager, which hangs its safe area under the root element, and tears them down in reverse. The
 * bar test works on a bare parent element and needs neither.
 */
#include <gtest/gtest.h>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/GUI/ASafeZone.h"
#include "tests/support/AssertCapture.h"

namespace {

class AGUIManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(nullptr);
		m_pManager = new AGUIManager;
	}

	void TearDown() override
	{
		delete m_pManager;
		Varen::T2GUI::Close();
		// Pushes and pops overwrite this static mask, so it is restored for tests that run later
		// in the same process.
		Varen::T2GUIElement::s_uiGlobalVisMask = 0xFF;
	}

	AGUIManager* m_pManager = nullptr;
};

TEST_F(AGUIManagerTest, ModeStackDrivesTheRenderMask)
{
	EXPECT_EQ(m_pManager->GetMode(), AGUIManager::MODE_BASE);
	EXPECT_EQ(Varen::T2GUIElement::s_uiGlobalVisMask, AGUIManager::MODE_BASE);

	EXPECT_TRUE(m_pManager->PushMode(0x19));
	EXPECT_EQ(Varen::T2GUIElement::s_uiGlobalVisMask, 0x19);
	// PopMode returns the mode that is now on top, not the one removed, and 0 once the stack is
	// empty.
	EXPECT_EQ(m_pManager->PopMode(), AGUIManager::MODE_BASE);
	EXPECT_EQ(Varen::T2GUIElement::s_uiGlobalVisMask, AGUIManager::MODE_BASE);

	// The constructor's mode popped: nothing is drawn.
	EXPECT_EQ(m_pManager->PopMode(), 0);
	EXPECT_EQ(Varen::T2GUIElement::s_uiGlobalVisMask, 0);

	// A pop on the empty stack is reported and changes nothing; a push still lands at the bottom.
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_EQ(m_pManager->PopMode(), 0);
		EXPECT_TRUE(oCapture.Saw("bIsEmpty"));
	}
	EXPECT_EQ(m_pManager->GetModeCount(), 0);
	EXPECT_TRUE(m_pManager->PushMode(0x10));
	EXPECT_EQ(m_pManager->GetModeCount(), 1);
	EXPECT_EQ(m_pManager->GetMode(), 0x10);
}

TEST_F(AGUIManagerTest, EleventhPushIsRefusedAndKeepsTheMask)
{
	// The constructor already pushed one mode, so starting at 1 fills the ten places exactly with
	// 1 to 9 on top of it. The last value pushed, MODE_STACK_SIZE - 1, is therefore both the mode
	// and the mask that the refused push has to leave in place.
	for (TINT i = 1; i < AGUIManager::MODE_STACK_SIZE; i++)
		EXPECT_TRUE(m_pManager->PushMode(i));
	EXPECT_EQ(m_pManager->GetModeCount(), AGUIManager::MODE_STACK_SIZE);
	{
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(m_pManager->PushMode(0x18));
		EXPECT_EQ(oCapture.Count(), 1u);
	}
	EXPECT_EQ(m_pManager->GetModeCount(), AGUIManager::MODE_STACK_SIZE);
	EXPECT_EQ(m_pManager->GetMode(), AGUIManager::MODE_STACK_SIZE - 1);
	EXPECT_EQ(Varen::T2GUIElement::s_uiGlobalVisMask, AGUIManager::MODE_STACK_SIZE - 1);
}

struct AGUIManagerCursorSwitchCase
{
	const char* m_szName;
	void (*m_fnApply)(AGUIManager&);
	TBOOL m_bEnabled;
	TINT m_iActiveCount;
};

// Enabling and activity are separate states: SetActiveCursors(2) makes the count 4 but leaves the
// cursors disabled, while EnableCursors changes both. Its second flag makes no difference to
// either result.
const AGUIManagerCursorSwitchCase s_aGUIManagerCursorSwitches[] = {
    {"EnableCursors on", [](AGUIManager& r) { r.EnableCursors(TTRUE, TFALSE); }, TTRUE, 4},
    {"EnableCursors on, second flag set", [](AGUIManager& r) { r.EnableCursors(TTRUE, TTRUE); }, TTRUE, 4},
    {"EnableCursors off, second flag set", [](AGUIManager& r) { r.EnableCursors(TFALSE, TTRUE); }, TFALSE, 0},
    {"EnableCursor off", [](AGUIManager& r) { r.EnableCursor(TFALSE); }, TFALSE, 0},
    {"SetActiveCursors 2", [](AGUIManager& r) { r.SetActiveCursors(2); }, TFALSE, 4},
    {"SetActiveCursors 0", [](AGUIManager& r) { r.SetActiveCursors(0); }, TFALSE, 0},
};

TEST_F(AGUIManagerTest, CursorSwitchesAndActiveCount)
{
	// Constructed: cursors not enabled, the cursor itself active.
	EXPECT_FALSE(m_pManager->AreCursorsEnabled());
	EXPECT_EQ(m_pManager->GetActiveCursorCount(), 4);
	for (const AGUIManagerCursorSwitchCase& rCase : s_aGUIManagerCursorSwitches) {
		SCOPED_TRACE(rCase.m_szName);
		// Brings each case back to disabled with a count of 0, so a result cannot be carried over
		// from the row before.
		m_pManager->EnableCursor(TFALSE);
		rCase.m_fnApply(*m_pManager);
		EXPECT_EQ(m_pManager->AreCursorsEnabled(), rCase.m_bEnabled);
		EXPECT_EQ(m_pManager->GetActiveCursorCount(), rCase.m_iActiveCount);
	}
}

TEST_F(AGUIManagerTest, SafeAreaAndCursorHotSpot)
{
	Varen::T2GUIElement* pSafeArea = m_pManager->GetSafeArea();
	ASSERT_NE(pSafeArea, nullptr);
	EXPECT_EQ(pSafeArea->GetParent(), Varen::T2GUI::GetInstance()->GetRootElement());
	EXPECT_EQ(pSafeArea->GetRenderMask(), AGUIManager::SAFE_AREA_RENDER_MASK);
	EXPECT_EQ(pSafeArea->GetAnchor(), Varen::T2GUIElement::ANCHOR_CENTRE);
	EXPECT_EQ(m_pManager->GetSafeZone()->GetParent(), pSafeArea);
	EXPECT_FALSE(m_pManager->GetSafeZone()->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	// The toggle is static and returns the new state; the zone starts hidden, so the first call
	// shows it.
	EXPECT_TRUE(AGUIManager::ToggleSafeZone());
	EXPECT_TRUE(m_pManager->GetSafeZone()->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));

	AGUICursor* pCursor = m_pManager->GetCursor();
	EXPECT_NEAR(pCursor->GetHotSpotX(), -14.51f, 1e-4f);
	EXPECT_NEAR(pCursor->GetHotSpotY(), -10.31f, 1e-4f);
	EXPECT_EQ(pCursor->GetScene()->GetWidth(), AGUICursor::SIZE);
	EXPECT_EQ(pCursor->GetColour(), -1);
	EXPECT_FALSE(pCursor->IsColourSet());
	pCursor->SetColour(0xFF00FF00);
	EXPECT_TRUE(pCursor->IsColourSet());
	// The cursor object stays the same and only its scene is rebuilt, which is why the pointer
	// taken earlier is still used after the reset.
	m_pManager->ResetCursor();
	EXPECT_FALSE(pCursor->IsColourSet()) << "a rebuilt scene starts uncoloured";
}

struct AGUIManagerSafeZoneBar
{
	TFLOAT m_fWidth;
	TFLOAT m_fHeight;
	TUINT8 m_uiAnchor;
	TUINT8 m_uiPivot;
};

TEST(AGUIManagerSafeZoneTest, OneBarOutsideEachEdge)
{
	// Declared before the zone that becomes its child, so the child is destroyed first.
	Varen::T2GUIElement oFrame;
	oFrame.SetDimensions(1152.0f, 648.0f);
	ASafeZone oZone;
	oZone.Create(&oFrame);
	EXPECT_EQ(oZone.GetWidth(), 1152.0f);
	EXPECT_EQ(oZone.GetHeight(), 648.0f);
	EXPECT_FALSE(oZone.GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));

	using E = Varen::T2GUIElement;
	// The bars are 4 units thick and reach past the frame by that much at both ends, 648 + 2 * 4 =
	// 656 and 1152 + 2 * 4 = 1160, which closes the corners. Each is anchored to the middle of one
	// edge by the middle of its own opposite edge, so it lies wholly outside the frame. The order
	// is left, right, top, bottom.
	const AGUIManagerSafeZoneBar aBars[ASafeZone::BAR_COUNT] = {
	    {4.0f, 656.0f, E::ANCHOR_MIDDLELEFT, E::ANCHOR_MIDDLERIGHT},
	    {4.0f, 656.0f, E::ANCHOR_MIDDLERIGHT, E::ANCHOR_MIDDLELEFT},
	    {1160.0f, 4.0f, E::ANCHOR_TOPCENTRE, E::ANCHOR_BOTTOMCENTRE},
	    {1160.0f, 4.0f, E::ANCHOR_BOTTOMCENTRE, E::ANCHOR_TOPCENTRE},
	};
	for (TINT i = 0; i < ASafeZone::BAR_COUNT; i++) {
		SCOPED_TRACE(i);
		Varen::T2GUIRectangle& rBar = oZone.GetBar(i);
		EXPECT_EQ(rBar.GetParent(), &oZone);
		EXPECT_EQ(rBar.GetWidth(), aBars[i].m_fWidth);
		EXPECT_EQ(rBar.GetHeight(), aBars[i].m_fHeight);
		EXPECT_EQ(rBar.GetAnchor(), aBars[i].m_uiAnchor);
		EXPECT_EQ(rBar.GetPivotIndex(), aBars[i].m_uiPivot);
		EXPECT_EQ(rBar.GetColour(), 0xFFFFFFFFu);
	}
}

} // namespace
