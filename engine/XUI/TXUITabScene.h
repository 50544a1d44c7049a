#pragma once
// A scene whose pages are child scenes "Tab1", "Tab2" ... ("XuiTabScene"). Left and right switch
// pages: the scene plays its own timeline from the frame "<old>To<new>" (page numbers from 1) to
// "<old>To<new>End", swallows commands meanwhile, and when the end frame is reached the new
// page's focus becomes the scene's. Every other command goes to the current page first. How the
// pages slide or fade is entirely in the scene file's timeline.
//
// Data from the file is bounded: TabCount is capped at MAX_TABS, DefaultTab is clamped to the
// pages, a missing page is logged and stepped over, and a switch whose end frame never comes
// ends after SWITCH_TIMEOUT seconds.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {

class TXUITabScene : public TXUIScene
{
	TDECLARE_CLASS(TXUITabScene, TXUIScene)

public:
	static constexpr TUINT32 MAX_TABS = 64;
	// Characters of the pending end-frame name, terminator included.
	static constexpr TINT ENDNAMELENGTH = 256;
	// Seconds a switch may wait for its end frame before it ends without it.
	static constexpr TFLOAT SWITCH_TIMEOUT = 2.0f;

	TXUITabScene();
	// Frees the page array; the pages die with the element tree.
	~TXUITabScene() override;

	// ---- T2GUIElement ----
	// The scene's tick, then the switch timeout.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// The scene, then the pages "Tab1".."Tab<TabCount>" (all made visible), the current page
	// from DefaultTab, which takes the focus.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Only the current page is hit (scaled by this scene's scale); null while hidden.
	TXUIElement* GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController) override;
	// The pending end frame (event 9 of that name) ends the switch; the rest goes to the control.
	TBOOL ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName) override;
	// Object 0, the tab level, cannot be animated; higher objects go to the scene one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// The current page's focus becomes the scene's, the state goes back to focused and the
	// change is reported to the ancestors.
	TBOOL OnTabChanged() override;
	// Default controller only. Swallowed while switching. Left and right switch pages (unless
	// the tabs are vertical); anything else goes to the current page, then to the scene.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;

	TUINT32 GetNumTabs() const { return m_uiNumTabs; }
	TUINT32 GetCurrentTab() const { return m_uiCurrentTab; }
	// The page of that index; null past the pages or for a missing page.
	TXUIScene* GetTab(TUINT32 a_uiIndex) const;
	TXUIScene* GetCurrentTabScene() const { return GetTab(m_uiCurrentTab); }
	TBOOL IsWrap() const { return m_bWrap; }
	TBOOL IsVerticalTabs() const { return m_bVerticalTabs; }
	// While set, left and right go to the current page instead of switching pages.
	void SetVerticalTabs(TBOOL a_bVertical) { m_bVerticalTabs = a_bVertical; }
	TBOOL IsSwitching() const { return GetState() == STATE_SWITCHINGTABS; }
	// The end frame the running switch waits for; empty when none runs.
	const TWCHAR* GetPendingEndName() const { return m_wszEndName; }

private:
	// The page a left (a_iStep -1) or right (+1) command moves to: the nearest existing page
	// that way, wrapping when allowed; the current page when there is none.
	TUINT32 FindNextTab(TINT a_iStep) const;
	// Starts the switch to a_uiNext.
	void SwitchTo(TUINT32 a_uiNext, TINT a_iController);

	TXUIScene** m_apTabs;
	TUINT32 m_uiNumTabs;
	TUINT32 m_uiCurrentTab;
	TBOOL m_bVerticalTabs;
	TBOOL m_bWrap;
	// Seconds since the running switch started.
	TFLOAT m_fSwitchTime;
	TWCHAR m_wszEndName[ENDNAMELENGTH];
};

} // namespace Varen
