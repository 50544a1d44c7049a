/*
 * Checks the rectangles that the state controller puts into the GUI: a fade for each viewport and
 * two letterbox bars. A recording renderer stands behind the GUI, so the tests can count quads and
 * read their colours and corners. The fades are left out of the normal GUI drawing and appear
 * through RenderFades, while the bars are drawn with the ordinary tree. The first fixture has a
 * bare GUI root; the second adds the game's viewports and the GUI manager, so that fades take the
 * size of their viewport and bars hang on the safe area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TViewport.h"
#include "game/GUI/AGUIManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/ATestState.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"

namespace VarenTest {
namespace {

using OverlayOp = Varen::RecordingGUIRenderer::Op;

// The controller over a 1280 x 720 GUI root drawn by a recording renderer, without the game's
// viewports: every fade covers the root.
class AGameStateControllerOverlayTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Varen::T2GUI::Open(TNULL);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		m_pRoot = Varen::T2GUI::GetInstance()->GetRootElement();
		// The size has to be set before Create, because the fades and bars take theirs from the
		// root.
		m_pRoot->SetDimensions(1280.0f, 720.0f);
		m_pController = new AGameStateController(TNULL);
		m_pController->Create();
	}
	void TearDown() override
	{
		// The controller gives up its rectangles while the GUI root still exists.
		m_pController->Destroy();
		delete m_pController;
		Varen::T2GUI::Close();
	}

	// Lists the children in the order in which they hang. The cast holds because in this fixture
	// the root has nothing but the controller's fades and bars, which are rectangles.
	std::vector<Varen::T2GUIRectangle*> RootChildren() const
	{
		std::vector<Varen::T2GUIRectangle*> vecChildren;
		for (Varen::T2GUIElement* pChild = m_pRoot->GetFirstChild(); pChild != TNULL; pChild = m_pRoot->GetNextChild(pChild))
			vecChildren.push_back(static_cast<Varen::T2GUIRectangle*>(pChild));
		return vecChildren;
	}

	// Runs a_fnDraw in a scene of its own and returns the rectangles it drew. The pointers refer
	// to the renderer's recorded calls, so they must not be used after the next ClearCalls. The
	// parameter is a plain function pointer, so a lambda passed here cannot capture.
	std::vector<const Varen::RecordingGUIRenderer::Call*> Draw(void (*a_fnDraw)(AGameStateController*))
	{
		m_oRenderer.ClearCalls();
		m_oRenderer.BeginScene();
		a_fnDraw(m_pController);
		m_oRenderer.EndScene();
		EXPECT_TRUE(m_oRenderer.GetErrors().empty());
		return m_oRenderer.GetCalls(OverlayOp::RenderRectangle);
	}

	Varen::RecordingGUIRenderer m_oRenderer;
	Varen::T2GUIElement* m_pRoot = TNULL;
	AGameStateController* m_pController = TNULL;
};

TEST_F(AGameStateControllerOverlayTest, CreateHangsTwelveHiddenBlackFadesAndTwoBarsUnderTheRoot)
{
	const std::vector<Varen::T2GUIRectangle*> vecChildren = RootChildren();
	// Twelve fades and two bars make 14 children. The fixed indexes below depend on this count,
	// hence the assert.
	ASSERT_EQ(vecChildren.size(), size_t(AGameStateController::NUM_FADEVIEWPORT + 2));
	// Viewport 11 first.
	EXPECT_EQ(vecChildren[0], m_pController->GetFadeViewport(11).m_pFade);
	EXPECT_EQ(vecChildren[11], m_pController->GetFadeViewport(0).m_pFade);
	// The index is the place among the children, which runs against the viewport number: child 0
	// is viewport 11 and child 11 is viewport 0.
	for (TINT i = 0; i < AGameStateController::NUM_FADEVIEWPORT; i++) {
		Varen::T2GUIRectangle* pFade = vecChildren[i];
		EXPECT_EQ(pFade->GetColour(), 0x00000000u) << i;
		EXPECT_FALSE(pFade->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE)) << i;
		EXPECT_EQ(pFade->GetRenderMask(), 29) << i;
		EXPECT_EQ(pFade->GetAnchor(), Varen::T2GUIElement::ANCHOR_TOPLEFT) << i;
		EXPECT_FLOAT_EQ(pFade->GetWidth(), 1280.0f) << i;
		EXPECT_FLOAT_EQ(pFade->GetHeight(), 720.0f) << i;
	}
	Varen::T2GUIRectangle* pTop = vecChildren[12];
	Varen::T2GUIRectangle* pBottom = vecChildren[13];
	EXPECT_EQ(pTop, m_pController->GetLetterboxBar(0).m_pBar);
	EXPECT_EQ(pTop->GetAnchor(), Varen::T2GUIElement::ANCHOR_TOPCENTRE);
	EXPECT_EQ(pBottom->GetAnchor(), Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE);
	EXPECT_EQ(pTop->GetColour(), 0xFF000000u);
	EXPECT_FALSE(pTop->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	// The full heights are the root's height times 54/448 and 74/448, about 86.8 and 118.9, so the
	// bottom bar is the taller one.
	EXPECT_FLOAT_EQ(m_pController->GetLetterboxBar(0).m_fFullHeight, 720.0f * 54.0f / 448.0f);
	EXPECT_FLOAT_EQ(m_pController->GetLetterboxBar(1).m_fFullHeight, 720.0f * 74.0f / 448.0f);

	// Nothing of it shows in the root's own drawing while hidden.
	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	EXPECT_EQ(m_oRenderer.Count(OverlayOp::RenderRectangle), 0);
}

TEST_F(AGameStateControllerOverlayTest, FadesKeepTheirAlphaInTheRectangleAndDrawOnlyThroughRenderFades)
{
	// 0.5 * 255 is 127.5, cut to 127 or 0x7F in the top byte of the colour. The alpha is read back
	// from the rectangle, so it is 127 / 255, about 0.498, and not 0.5.
	m_pController->SetFadeAlpha(0.5f, 0);
	EXPECT_EQ(m_pController->GetFadeViewport(0).m_pFade->GetColour(), 0x7F000000u);
	EXPECT_FLOAT_EQ(m_pController->GetFadeAlpha(0), 127.0f / 255.0f);
	m_pController->SetFadeColour(0xFFFFFFFF, 3);
	// A fade-in starts opaque, so with the white colour the rectangle is 0xFFFFFFFF as long as no
	// update has lowered it.
	m_pController->FadeIn(1.0f, 3);

	// Viewport 3 first, white and opaque, then viewport 0.
	std::vector<const Varen::RecordingGUIRenderer::Call*> vecDraws =
	    Draw([](AGameStateController* a_pController) { a_pController->RenderFades(); });
	ASSERT_EQ(vecDraws.size(), 2u);
	EXPECT_EQ(vecDraws[0]->m_uiColour, 0xFFFFFFFFu);
	EXPECT_EQ(vecDraws[1]->m_uiColour, 0x7F000000u);
	// Top left anchored, pivot top left: the quad covers the root from its corner.
	const Varen::RecordingGUIRenderer::Call& rFull = *vecDraws[1];
	// Both corners go through the recorded transform, so this is the width on the root and not a
	// local one.
	EXPECT_FLOAT_EQ(rFull.m_oTop.Apply(rFull.m_avArgs[1]).x - rFull.m_oTop.Apply(rFull.m_avArgs[0]).x, 1280.0f);
	// Both fades are still showing for RenderFades, but the ordinary GUI drawing must leave them
	// out.
	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	EXPECT_EQ(m_oRenderer.Count(OverlayOp::RenderRectangle), 0);

	// Alpha 0 hides a fade; a reset hides all and clears the rectangles.
	m_pController->SetFadeAlpha(0.0f, 3);
	// Viewport 0 at half alpha is the one left.
	EXPECT_EQ(Draw([](AGameStateController* a_pController) { a_pController->RenderFades(); }).size(), 1u);
	m_pController->ResetFades();
	EXPECT_EQ(m_pController->GetFadeAlpha(0), 0.0f);
	EXPECT_EQ(m_pController->GetFadeViewport(0).m_pFade->GetColour() >> 24, 0u);
	EXPECT_TRUE(Draw([](AGameStateController* a_pController) { a_pController->RenderFades(); }).empty());
}

TEST_F(AGameStateControllerOverlayTest, LetterboxBarsShowAndGrowInTheGUITree)
{
	// The bars start at a height of about 1 and grow to their full height over 0.5 s.
	m_pController->SetLetterbox(TTRUE, 0.5f);
	Varen::T2GUIRectangle* pTop = m_pController->GetLetterboxBar(0).m_pBar;
	EXPECT_TRUE(pTop->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	EXPECT_NEAR(pTop->GetHeight(), 1.0f, 0.2f);
	// Half of the 0.5 s has passed, so the top bar stands at half of 86.8, about 43.4.
	m_pController->UpdateLetterbox(0.25f);
	EXPECT_NEAR(pTop->GetHeight(), m_pController->GetLetterboxBar(0).m_fFullHeight * 0.5f, 0.2f);

	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	EXPECT_EQ(m_oRenderer.Count(OverlayOp::RenderRectangle), 2);

	// With a duration of 0 there is no shrinking: the bars are hidden without a further update.
	m_pController->SetLetterbox(TFALSE, 0.0f);
	EXPECT_FALSE(pTop->GetFlag(Varen::T2GUIElement::FLAGS_VISIBLE));
	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	EXPECT_EQ(m_oRenderer.Count(OverlayOp::RenderRectangle), 0);
}

TEST_F(AGameStateControllerOverlayTest, DestroyTakesTheOverlaysOffTheRoot)
{
	m_pController->Destroy();
	EXPECT_EQ(m_pRoot->GetFirstChild(), nullptr);
	EXPECT_EQ(m_pController->GetFadeViewport(0).m_pFade, nullptr);
	// Without the overlays the fades keep their state alone.
	m_pController->SetFadeAlpha(0.5f, 0);
	// Compared exactly: with no rectangle to round it to 127 / 255, the alpha stays at 0.5.
	EXPECT_EQ(m_pController->GetFadeAlpha(0), 0.5f);
	// Created again so that TearDown destroys a created controller, as it does after the other
	// tests.
	m_pController->Create();
}

// The controller as the application makes it: over the game renderer's viewports of a 1280 x 720
// display and the GUI manager's safe-area frame.
class AGameStateControllerViewportOverlayTest : public AGameStateControllerOverlayTest
{
protected:
	// Replaces the base SetUp instead of calling it, because the viewports and the GUI manager
	// have to exist before Create builds the overlays over them.
	void SetUp() override
	{
		m_pRenderer = new ARenderer;
		Varen::TRenderDX11* pRender = new Varen::TRenderDX11();
		// The display size has to be known before CreateViewports divides it up.
		pRender->GetCurrentDisplayParams()->m_iWidth = 1280;
		pRender->GetCurrentDisplayParams()->m_iHeight = 720;
		m_pRenderer->AdoptRender(pRender);
		m_pRenderer->CreateViewports();
		Varen::T2GUI::Open(TNULL);
		Varen::T2GUI::GetInstance()->SetRenderer(&m_oRenderer);
		m_pRoot = Varen::T2GUI::GetInstance()->GetRootElement();
		m_pRoot->SetDimensions(1280.0f, 720.0f);
		m_pGUIManager = new AGUIManager;
		m_pController = new AGameStateController(TNULL);
		m_pController->Create();
	}
	// Undoes SetUp backwards: the controller, the GUI manager, the GUI and last the renderer with
	// its viewports.
	void TearDown() override
	{
		m_pController->Destroy();
		delete m_pController;
		delete m_pGUIManager;
		Varen::T2GUI::Close();
		// The mask is static and would carry over into later tests, so it is set to 0xFF here.
		Varen::T2GUIElement::s_uiGlobalVisMask = 0xFF;
		m_pRenderer->DestroyRenderAssets();
		delete m_pRenderer;
	}

	// The drawn quad's corners in GUI coordinates: left, top, right, bottom.
	static std::array<TFLOAT, 4> Corners(const Varen::RecordingGUIRenderer::Call& a_rCall)
	{
		// The two recorded corners may come in either order, so min and max sort them on each
		// axis.
		const Varen::TVector2 vA = a_rCall.m_oTop.Apply(a_rCall.m_avArgs[0]);
		const Varen::TVector2 vB = a_rCall.m_oTop.Apply(a_rCall.m_avArgs[1]);
		return {std::min(vA.x, vB.x), std::min(vA.y, vB.y), std::max(vA.x, vB.x), std::max(vA.y, vB.y)};
	}

	ARenderer* m_pRenderer = TNULL;
	AGUIManager* m_pGUIManager = TNULL;
};

TEST_F(AGameStateControllerViewportOverlayTest, EachFadeCoversItsViewport)
{
	const TINT aiViewports[] = {AXYZViewportManager::VIEWPORT_FullScreen, AXYZViewportManager::VIEWPORT_BottomRight,
	                            AXYZViewportManager::VIEWPORT_LeftThird};
	for (TINT iViewport : aiViewports) {
		// Hides the fade of the viewport tested before, so that exactly one rectangle is drawn.
		m_pController->ResetFades();
		m_pController->SetFadeAlpha(1.0f, iViewport);
		std::vector<const Varen::RecordingGUIRenderer::Call*> vecDraws =
		    Draw([](AGameStateController* a_pController) { a_pController->RenderFades(); });
		ASSERT_EQ(vecDraws.size(), 1u) << iViewport;
		EXPECT_EQ(vecDraws[0]->m_uiColour, 0xFF000000u) << iViewport;

		// Viewports count from the display's bottom left, the GUI from its centre downward.
		const Varen::TViewport& rViewport = *m_pRenderer->GetViewportManager()->GetViewport(iViewport);
		// Moves the origin to the centre of the display and turns y round. A viewport at (0, 0) of
		// 1280 x 720 gives left -640 and top 360 - 720 = -360, and so right 640 and bottom 360.
		const TFLOAT fLeft = rViewport.GetX() - 640.0f;
		const TFLOAT fTop = 360.0f - (rViewport.GetY() + rViewport.GetHeight());
		const std::array<TFLOAT, 4> afCorners = Corners(*vecDraws[0]);
		EXPECT_NEAR(afCorners[0], fLeft, 0.5f) << iViewport;
		EXPECT_NEAR(afCorners[1], fTop, 0.5f) << iViewport;
		EXPECT_NEAR(afCorners[2], fLeft + rViewport.GetWidth(), 0.5f) << iViewport;
		EXPECT_NEAR(afCorners[3], fTop + rViewport.GetHeight(), 0.5f) << iViewport;
	}
}

TEST_F(AGameStateControllerViewportOverlayTest, LetterboxBarsHangOnTheSafeAreaAndDrawInsideIt)
{
	Varen::T2GUIElement* pSafeArea = m_pGUIManager->GetSafeArea();
	EXPECT_EQ(m_pController->GetLetterboxBar(0).m_pBar->GetParent(), pSafeArea);
	EXPECT_EQ(m_pController->GetLetterboxBar(1).m_pBar->GetParent(), pSafeArea);

	// Duration 0 brings the bars to their full height without an update.
	m_pController->SetLetterbox(TTRUE, 0.0f);
	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	const std::vector<const Varen::RecordingGUIRenderer::Call*> vecDraws = m_oRenderer.GetCalls(OverlayOp::RenderRectangle);
	ASSERT_EQ(vecDraws.size(), 2u);
	const TFLOAT afHeights[2] = {720.0f * 54.0f / 448.0f, 720.0f * 74.0f / 448.0f};
	const std::array<TFLOAT, 4> afTop = Corners(*vecDraws[0]);
	const std::array<TFLOAT, 4> afBottom = Corners(*vecDraws[1]);
	// The origin is the centre and y runs downward, so the safe area reaches from -fHalfW to
	// fHalfW and from -fHalfH to fHalfH.
	const TFLOAT fHalfW = pSafeArea->GetWidth() * 0.5f;
	const TFLOAT fHalfH = pSafeArea->GetHeight() * 0.5f;
	for (const std::array<TFLOAT, 4>& rBar : {afTop, afBottom}) {
		EXPECT_NEAR(rBar[0], -fHalfW, 0.5f);
		EXPECT_NEAR(rBar[2], fHalfW, 0.5f);
	}
	// The top bar reaches about 86.8 down from the upper edge, and the bottom bar about 118.9 up
	// from the lower one.
	EXPECT_NEAR(afTop[1], -fHalfH, 0.5f);
	EXPECT_NEAR(afTop[3], -fHalfH + afHeights[0], 0.5f);
	EXPECT_NEAR(afBottom[1], fHalfH - afHeights[1], 0.5f);
	EXPECT_NEAR(afBottom[3], fHalfH, 0.5f);
}

TEST_F(AGameStateControllerViewportOverlayTest, TheTestStateShowsItsGreenSquareUntilItIsDeleted)
{
	// The controller takes over the new state, so the test fetches it back from there.
	ASSERT_TRUE(m_pController->PushState(new ATestState));
	const ATestState* pState = static_cast<const ATestState*>(m_pController->GetCurrentGameState());
	// Refers into the state, so it must not be used after ResetToBase has deleted it.
	const Varen::T2GUIRectangle& rSquare = pState->GetRectangle();
	EXPECT_EQ(rSquare.GetParent(), m_pGUIManager->GetSafeArea());
	EXPECT_EQ(rSquare.GetColour(), ATestState::RECTANGLE_COLOUR);

	m_oRenderer.ClearCalls();
	Varen::T2GUI::GetInstance()->Render();
	const std::vector<const Varen::RecordingGUIRenderer::Call*> vecDraws = m_oRenderer.GetCalls(OverlayOp::RenderRectangle);
	// The letterbox bars are hidden, so the square is the one rectangle drawn. Its size is taken
	// from the corners before the transform.
	ASSERT_EQ(vecDraws.size(), 1u);
	EXPECT_FLOAT_EQ(vecDraws[0]->m_avArgs[1].x - vecDraws[0]->m_avArgs[0].x, ATestState::RECTANGLE_SIZE);
	EXPECT_EQ(vecDraws[0]->m_uiColour, ATestState::RECTANGLE_COLOUR);

	m_pController->ResetToBase();
	// The square would hang behind the bottom bar, so a bar with no next sibling shows that the
	// square has left the safe area.
	EXPECT_EQ(m_pGUIManager->GetSafeArea()->GetNextChild(m_pController->GetLetterboxBar(1).m_pBar), nullptr);
}

} // namespace
} // namespace VarenTest
