/*
 * Builds the on-screen pointer as an XUI scene and moves it to the position held by the XUI
 * pointer-input listener. The constructor and Rebuild both go through BuildScene, which looks up
 * the parts of the visual that later calls show, hide or tint. Update places and ticks the scene
 * and Render draws it, and neither does anything while the cursor is inactive. The listener is
 * shared with the rest of the XUI system: it holds the ring as its click element and has to let go
 * of it before the scene is deleted.
 */
#include "game/GUI/AGUICursor.h"

#include "engine/GUI/T2GUI.h"
#include "engine/Math/TVector2.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"

using namespace Varen;

namespace {

// Null while the XUI system does not exist, so callers test the result.
TXUIPointerInputListener* PointerListener()
{
	TXUI* pXUI = TXUI::GetSingleton();
	return pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
}

constexpr TWCHAR s_awszGUICursorLabels[4][2] = {{u'1', 0}, {u'2', 0}, {u'3', 0}, {u'4', 0}};

} // namespace

AGUICursor::AGUICursor(TInputDevice* a_pDevice, TINT /*a_iUnused*/, TINT a_iPlayerIndex)
    : m_pScene(TNULL), m_pDevice(a_pDevice), m_bActive(TTRUE), m_fHotSpotX(0.0f), m_fHotSpotY(0.0f),
      m_pPlayerLabel(TNULL), m_pRing(TNULL), m_pRingImage(TNULL), m_apVisionImages{TNULL, TNULL}, m_iColour(-1),
      m_iPlayerIndex(a_iPlayerIndex), m_bColourSet(TFALSE)
{
	BuildScene(a_iPlayerIndex);
	SetPointerInputEnabled(TFALSE);
	m_pScene->SetVisible(TTRUE);
}

AGUICursor::~AGUICursor()
{
	DestroyScene();
}

void AGUICursor::DestroyScene()
{
	TXUIPointerInputListener* pListener = PointerListener();
	// Cleared only while it is still this cursor's ring, so an element that someone else has set
	// stays. This has to come before the delete, after which the listener would hold a dangling
	// pointer.
	if (pListener != TNULL && m_pRing != TNULL && pListener->GetClickElement() == m_pRing)
		pListener->SetClickElement(TNULL);
	delete m_pScene;
	m_pScene = TNULL;
	m_pPlayerLabel = m_pRing = m_pRingImage = TNULL;
	m_apVisionImages[0] = m_apVisionImages[1] = TNULL;
}

void AGUICursor::BuildScene(TINT a_iPlayerIndex)
{
	m_iPlayerIndex = a_iPlayerIndex;
	m_pScene = new TXUIScene;
	m_pScene->SetAnchorAndPivot(T2GUIElement::ANCHOR_CENTRE, T2GUIElement::ANCHOR_CENTRE);
	m_pScene->SetDimensions(SIZE, SIZE);
	// The offset runs from the scene's centre: with a size of 40, x is -20 + 5.49 = -14.51 and y
	// is -20 + 9.69 = -10.31.
	m_fHotSpotX = m_pScene->GetWidth() * -0.5f + 5.49f;
	m_fHotSpotY = m_pScene->GetHeight() * -0.5f + 9.69f;

	m_pScene->CreateVisual(TNULL, u"Cursor");
	// The parts are the visual's, which a search of the scene passes over.
	TXUIElement* pVisual = m_pScene->GetVisual();
	// A part the skin lacks stays null, and the methods that use it skip it.
	m_pRing = pVisual != TNULL ? pVisual->FindChildElement(u"CircleGroup") : TNULL;
	m_pRingImage = m_pRing != TNULL ? m_pRing->FindChildElement(u"XuiImage1") : TNULL;
	m_apVisionImages[0] = pVisual != TNULL ? pVisual->FindChildElement(u"PlomVisionGroup") : TNULL;
	m_apVisionImages[1] = pVisual != TNULL ? pVisual->FindChildElement(u"PlomVisionGroup1") : TNULL;
	for (TXUIElement* pVision : m_apVisionImages)
		if (pVision != TNULL) pVision->SetVisible(TFALSE);
	m_pScene->PlayVisualState(TTRUE, TFALSE, TFALSE);
	TXUIPointerInputListener* pListener = PointerListener();
	if (pListener != TNULL) pListener->SetClickElement(m_pRing);

	// Index 0 shows "1" and index 3 shows "4"; an index outside 0 to 3 sets no text.
	if (a_iPlayerIndex >= 0 && a_iPlayerIndex < 4) m_pScene->SetText(s_awszGUICursorLabels[a_iPlayerIndex], 1);
	m_pPlayerLabel = pVisual != TNULL ? pVisual->FindChildElement(u"PlayerIndex") : TNULL;
	if (m_pPlayerLabel != TNULL) m_pPlayerLabel->SetVisible(TFALSE);
	m_bColourSet = TFALSE;
}

void AGUICursor::Rebuild(TINT a_iPlayerIndex)
{
	// BuildScene overwrites m_pScene without deleting it, so the old scene goes first. The active
	// flag and the recorded colour outlive a rebuild, but m_bColourSet does not.
	DestroyScene();
	BuildScene(a_iPlayerIndex);
}

void AGUICursor::Update(TFLOAT a_fDeltaTime)
{
	if (!m_bActive) return;
	TXUIPointerInputListener* pListener = PointerListener();
	// Subtracting the offset puts the drawn tip on the pointer: pointer x 100 gives scene x
	// 114.51, and GetPosition adds -14.51 to get 100 back.
	if (pListener != TNULL)
		m_pScene->SetPosition(TFLOAT(pListener->GetPointerX()) - m_fHotSpotX,
		                      TFLOAT(pListener->GetPointerY()) - m_fHotSpotY);

	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a player manager the game counts as having one player, which hides the label and
	// drops the colour flag.
	TINT iPlayers = pPlayers != TNULL ? pPlayers->GetNumPlayers() : 1;
	if (m_pPlayerLabel != TNULL) m_pPlayerLabel->SetVisible(iPlayers > 1);
	if (iPlayers <= 1 || (pPlayers != TNULL && pPlayers->GetPlayerColour(m_iPlayerIndex) == 0)) m_bColourSet = TFALSE;

	TXUI* pXUI = TXUI::GetSingleton();
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pXUI == TNULL || pGUI == TNULL) {
		m_pScene->Tick(a_fDeltaTime);
		return;
	}
	// The tick runs with the XUI renderer as the GUI's current one. The previous renderer must be
	// put back on every way out, or later GUI work would use the wrong one.
	T2GUIRenderer* pPrevious = pGUI->GetRenderer();
	pGUI->SetRenderer(pXUI->GetRenderer());
	m_pScene->Tick(a_fDeltaTime);
	pGUI->SetRenderer(pPrevious);
}

void AGUICursor::Render()
{
	if (!m_bActive || !m_pScene->IsVisible()) return;
	m_pScene->PreRender();
	m_pScene->Render();
	m_pScene->PostRender();
}

void AGUICursor::SetActive(TBOOL a_bActive, TBOOL /*a_bUnused*/)
{
	m_bActive = a_bActive;
	TXUIPointerInputListener* pListener = PointerListener();
	if (pListener != TNULL) pListener->SetActive(a_bActive);
}

void AGUICursor::SetPointerInputEnabled(TBOOL a_bEnabled)
{
	TXUIPointerInputListener* pListener = PointerListener();
	if (pListener != TNULL) pListener->SetEnabled(a_bEnabled);
}

void AGUICursor::GetPosition(TVector2& a_rvPosition) const
{
	a_rvPosition.Set(m_pScene->GetX() + m_fHotSpotX, m_pScene->GetY() + m_fHotSpotY);
}

void AGUICursor::SetColour(TUINT32 a_uiColour)
{
	// ApplyColour alone tints the ring and leaves the recorded colour and its flag as they were.
	m_iColour = TINT(a_uiColour);
	ApplyColour(a_uiColour);
	m_bColourSet = TTRUE;
}

void AGUICursor::ApplyColour(TUINT32 a_uiColour)
{
	if (m_pRingImage != TNULL) m_pRingImage->SetColour(a_uiColour);
}

void AGUICursor::SetVisionMode(TBOOL a_bOn)
{
	// The vision look wears the paint of player 0's hero (ink as ink); without a hero its tint
	// stays as it was.
	const APlomEntity* pHero = a_bOn ? APlayerManager::FindPlayerPlom(0) : TNULL;
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	// Colour 0 is used for a hero without a colour component. Without a hero the tint is worked
	// out but not applied.
	const TUINT32 uiTint = APlomColourComponent::GetPaintARGB(pColour != TNULL ? pColour->GetColour() : 0);
	for (TXUIElement* pVision : m_apVisionImages) {
		if (pVision == TNULL) continue;
		pVision->SetVisible(a_bOn);
		TXUIElement* pImage = pHero != TNULL ? pVision->FindChildElement(u"image") : TNULL;
		if (pImage != TNULL) pImage->SetColour(uiTint);
	}
	if (m_pRing != TNULL) m_pRing->SetVisible(!a_bOn);
}
