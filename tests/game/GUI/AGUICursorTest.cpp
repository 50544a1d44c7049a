/*
 * Tests when the mouse cursor is shown and hidden, by feeding the GUI manager one pointer input
 * per frame at a fixed 60 frames a second. Most cases are table rows: a scenario is a list of
 * steps, and a step repeats one input for a number of frames before the shown flag is checked. One
 * manager serves all scenarios, so each begins by resetting and enabling the cursor and sending a
 * default input that must leave it hidden.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"

namespace {

constexpr TFLOAT kGUICursorFrame = 1.0f / 60.0f;

// Separate bits, so a step can combine inputs. The scene bit is inverted: 0 means an active scene,
// which keeps the usual steps short.
enum AGUICursorTestInput : TUINT
{
	GCI_KEY = 1,
	GCI_PAD = 2,
	GCI_BUTTON = 4,
	GCI_REMOTE = 8,
	GCI_NOSCENE = 16,
};

// A run of identical frames, then the shown flag expected after the last one and, when
// m_iShownFrames >= 0, how many of the run's frames ended with the cursor shown.
struct AGUICursorTestStep
{
	TINT m_iFrames;
	TINT m_iX;
	TINT m_iY;
	TUINT m_uiInput;
	TBOOL m_bShownAfter;
	TINT m_iShownFrames;
};

struct AGUICursorTestScenario
{
	const char* m_szName;
	std::vector<AGUICursorTestStep> m_vecSteps;
};

// 180 frames are 3 s at the game's frame rate: a cursor shown by a move at frame 0 still shows
// 2.98 s later and is gone two frames after. A held key keeps it through the press frame and
// the 0.1 s grace: 7 frames.
const AGUICursorTestScenario s_aGUICursorScenarios[] = {
    {"a still mouse hides the cursor after 3 s",
     {{1, 10, 20, 0, TTRUE, 1}, {178, 10, 20, 0, TTRUE, 178}, {2, 10, 20, 0, TFALSE, -1}}},
    {"a move shows it again for a fresh 3 s",
     {{1, 10, 20, 0, TTRUE, -1}, {200, 10, 20, 0, TFALSE, -1}, {1, 11, 20, 0, TTRUE, -1},
      {178, 11, 20, 0, TTRUE, 178}, {2, 11, 20, 0, TFALSE, -1}}},
    {"a mouse button shows a hidden cursor",
     {{1, 10, 20, 0, TTRUE, -1}, {200, 10, 20, 0, TFALSE, -1}, {1, 10, 20, GCI_BUTTON, TTRUE, -1}}},
    {"a held key keeps it about 0.1 s",
     {{1, 10, 20, 0, TTRUE, -1}, {30, 10, 20, GCI_KEY, TFALSE, 7}, {60, 10, 20, GCI_KEY, TFALSE, 0}}},
    {"a held pad button acts as a key",
     {{1, 10, 20, 0, TTRUE, -1}, {30, 10, 20, GCI_PAD, TFALSE, 7}}},
    {"a one-frame tap hides it when 2.99 passes 3.0",
     {{1, 10, 20, 0, TTRUE, -1}, {1, 10, 20, GCI_KEY, TTRUE, -1}, {1, 10, 20, 0, TFALSE, -1},
      {60, 10, 20, 0, TFALSE, 0}}},
    {"a key after hiding does nothing",
     {{1, 10, 20, 0, TTRUE, -1}, {200, 10, 20, 0, TFALSE, -1}, {30, 10, 20, GCI_KEY, TFALSE, 0}}},
    {"a move in the key's frame keeps the cursor",
     {{1, 10, 20, 0, TTRUE, -1}, {1, 12, 20, GCI_KEY, TTRUE, -1}}},
    {"no active scene hides it",
     {{1, 10, 20, 0, TTRUE, -1}, {1, 11, 20, GCI_NOSCENE, TFALSE, -1}}},
    {"a remote pointer shows it while a scene is active",
     {{400, 0, 0, GCI_REMOTE, TTRUE, 400}, {1, 0, 0, GCI_REMOTE | GCI_NOSCENE, TFALSE, -1},
      {1, 0, 0, GCI_REMOTE, TTRUE, -1}}},
};

class AGUICursorTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(nullptr);
		m_pManager = new AGUIManager;
	}

	void TearDown() override
	{
		// The manager goes before the GUI, whose root element is the parent of its safe area. The
		// render mask is a static that the manager writes, so it is put back for later tests.
		delete m_pManager;
		Varen::T2GUI::Close();
		Varen::T2GUIElement::s_uiGlobalVisMask = 0xFF;
	}

	AGUIManager* m_pManager = nullptr;
};

TEST_F(AGUICursorTest, IdleClockScenarios)
{
	for (const AGUICursorTestScenario& rScenario : s_aGUICursorScenarios) {
		SCOPED_TRACE(rScenario.m_szName);
		m_pManager->ResetCursor();
		m_pManager->EnableCursors(TTRUE, TFALSE);
		m_pManager->UpdateCursorDisplay({}, kGUICursorFrame);
		ASSERT_FALSE(m_pManager->IsCursorShown()) << "hidden until the pointer is used";
		for (size_t uiStep = 0; uiStep < rScenario.m_vecSteps.size(); uiStep++) {
			SCOPED_TRACE(uiStep);
			const AGUICursorTestStep& rStep = rScenario.m_vecSteps[uiStep];
			AGUIManager::PointerInput oInput;
			oInput.iX = rStep.m_iX;
			oInput.iY = rStep.m_iY;
			oInput.bKeyDown = (rStep.m_uiInput & GCI_KEY) != 0;
			oInput.bPadDown = (rStep.m_uiInput & GCI_PAD) != 0;
			oInput.bMouseButtonDown = (rStep.m_uiInput & GCI_BUTTON) != 0;
			oInput.bRemotePointer = (rStep.m_uiInput & GCI_REMOTE) != 0;
			oInput.bSceneActive = (rStep.m_uiInput & GCI_NOSCENE) == 0;
			TINT iShown = 0;
			for (TINT i = 0; i < rStep.m_iFrames; i++) {
				m_pManager->UpdateCursorDisplay(oInput, kGUICursorFrame);
				iShown += m_pManager->IsCursorShown() ? 1 : 0;
				// Checked on every frame, so the cursor element and the manager's flag may not
				// drift apart even in the middle of a step.
				EXPECT_EQ(m_pManager->GetCursor()->IsActive(), m_pManager->IsCursorShown());
			}
			EXPECT_EQ(m_pManager->IsCursorShown(), rStep.m_bShownAfter);
			// A negative count means that only the state after the last frame matters.
			if (rStep.m_iShownFrames >= 0) {
				EXPECT_EQ(iShown, rStep.m_iShownFrames);
			}
		}
	}
}

TEST_F(AGUICursorTest, DisabledCursorsHideAndIgnoreThePointer)
{
	m_pManager->EnableCursors(TTRUE, TFALSE);
	AGUIManager::PointerInput oInput;
	oInput.iX = 5;
	oInput.bSceneActive = TTRUE;
	m_pManager->UpdateCursorDisplay(oInput, kGUICursorFrame);
	ASSERT_TRUE(m_pManager->IsCursorShown());
	m_pManager->EnableCursors(TFALSE, TFALSE);
	// The jump from 5 to 50 is a move that would show an enabled cursor, so staying hidden comes
	// from the switch and not from an idle pointer.
	oInput.iX = 50;
	m_pManager->UpdateCursorDisplay(oInput, kGUICursorFrame);
	EXPECT_FALSE(m_pManager->IsCursorShown());
	EXPECT_EQ(m_pManager->GetActiveCursorCount(), 0);
}

} // namespace
