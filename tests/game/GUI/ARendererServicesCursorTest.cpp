/*
 * Shows that the cursor step of the user-interface pass lends the 2D GUI the XUI renderer while
 * the cursor draws, then puts the former renderer back. A probe hung in the cursor's scene notes
 * the renderer current at each draw, and the recording renderer counts the scene's begin and end
 * around it. The objects are taken down in the reverse order of their creation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"
#include "game/GUI/AGUICursor.h"
#include "game/GUI/AGUIManager.h"
#include "game/Render/ARendererServices.h"
#include "tests/engine/GUI/RecordingGUIRenderer.h"

namespace {

// Notes the 2D GUI's current renderer whenever it is drawn.
class ARendererServicesCursorProbe : public Varen::T2GUIElement
{
public:
	void Render() override { m_vecRenderers.push_back(Varen::T2GUI::GetInstance()->GetRenderer()); }

	std::vector<Varen::T2GUIRenderer*> m_vecRenderers;
};

TEST(ARendererServicesCursorTest, TheActiveCursorDrawsWithTheXUIRendererInsideTheGUIScene)
{
	using CursorOp = Varen::RecordingGUIRenderer::Op;
	Varen::T2GUI::Open(nullptr);
	Varen::RecordingGUIRenderer oGUIRenderer;
	Varen::T2GUI::GetInstance()->SetRenderer(&oGUIRenderer);
	Varen::TXUI* pXUI = new Varen::TXUI;
	AGUIManager* pManager = new AGUIManager;
	AGUICursor* pCursor = pManager->GetCursor();
	ARendererServicesCursorProbe oProbe;
	oProbe.SetVisible(TTRUE);
	pCursor->GetScene()->AddChildTail(&oProbe);

	// Only an active cursor is drawn, so the probe is first expected to run once and, after
	// deactivation, not again.
	pCursor->SetActive(TTRUE, TFALSE);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_Cursor);
	ASSERT_EQ(oProbe.m_vecRenderers.size(), 1u);
	EXPECT_EQ(oProbe.m_vecRenderers[0], static_cast<Varen::T2GUIRenderer*>(pXUI->GetRenderer()));
	EXPECT_EQ(Varen::T2GUI::GetInstance()->GetRenderer(), &oGUIRenderer) << "the 2D GUI renderer is put back";
	EXPECT_EQ(oGUIRenderer.Count(CursorOp::BeginScene), 1);
	EXPECT_EQ(oGUIRenderer.Count(CursorOp::EndScene), 1);

	pCursor->SetActive(TFALSE, TFALSE);
	ARendererServices::Get().RenderUI(ARendererServices::UISTEP_Cursor);
	EXPECT_EQ(oProbe.m_vecRenderers.size(), 1u) << "an inactive cursor is not drawn";

	// The probe is a local object, so it leaves the cursor's scene before the manager is deleted;
	// otherwise the scene would still link to it during its own removal.
	oProbe.Unlink();
	delete pManager;
	delete pXUI;
	Varen::T2GUI::Close();
}

} // namespace
