/*
 * Manages a scene's pages, child scenes named "Tab1", "Tab2" and so on, and moves between them by
 * playing named ranges of the scene's own timeline. HandleButtonDown asks FindNextTab for the
 * target and SwitchTo moves the focus and starts the range. The switching state then lasts until
 * OnTabChanged, which ProcessEvent calls at the range's end frame and Tick calls after a timeout.
 * The current index names the new page from the start of the switch, while the scene's focus
 * element follows only at its end.
 */
#include "engine/XUI/TXUITabScene.h"

#include "engine/Varen/T2String16.h"
#include "engine/Varen/TClass.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUITabSceneData.h"

namespace Varen {

namespace {

TObject* CreateXUITabScene()
{
	return new (TXUI::s_pHeap) TXUITabScene;
}

TINT TabSceneDefaultController()
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Without a UI system, controller 0 stands in.
	return pXUI != TNULL ? pXUI->GetDefaultController() : 0;
}

// Characters of a page id ("Tab64") or a start-frame name ("64To63"), terminator included.
constexpr TINT TABSCENE_NAMELENGTH = 16;

} // namespace

TDEFINE_CLASS_FULL(TXUITabScene, TXUIScene, &CreateXUITabScene, &TCreateObjectInPlace<TXUITabScene>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUITabScene));

TXUITabScene::TXUITabScene()
    : m_apTabs(TNULL), m_uiNumTabs(0), m_uiCurrentTab(0), m_bVerticalTabs(TFALSE), m_bWrap(TFALSE),
      m_fSwitchTime(0.0f), m_wszEndName{}
{
}

TXUITabScene::~TXUITabScene()
{
	// Frees only the array of pointers; the pages are child elements that were looked up by name,
	// not created here.
	delete[] m_apTabs;
}

TXUIScene* TXUITabScene::GetTab(TUINT32 a_uiIndex) const
{
	// Null means either an index out of range or a page that was missing at creation, so callers
	// must test for it.
	return a_uiIndex < m_uiNumTabs ? m_apTabs[a_uiIndex] : TNULL;
}

// ---- Creation ----

TBOOL TXUITabScene::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	// Comes first because the pages looked up below are children of this scene; they are requested
	// whatever the caller's flag says.
	TXUIScene::Create(a_pResource, a_pRecord, TTRUE);

	// A record without the tab level gives one page, the first current, no wrap.
	const XURXUITabSceneData* pRecord = XURRecordAs<XURXUITabSceneData>(a_pRecord);
	m_uiNumTabs = pRecord != TNULL ? pRecord->m_uiTabCount : 1;
	if (m_uiNumTabs > MAX_TABS) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: tab scene with %u pages; only the first %u are used\n", m_uiNumTabs,
		           MAX_TABS);
		m_uiNumTabs = MAX_TABS;
	}
	// With no pages the array stays null, which HandleButtonDown tests for.
	if (m_uiNumTabs > 0) m_apTabs = new (TXUI::s_pHeap) TXUIScene*[m_uiNumTabs];

	for (TUINT32 i = 0; i < m_uiNumTabs; ++i) {
		TWCHAR wszName[TABSCENE_NAMELENGTH];
		// Names count from 1 and indices from 0: index 0 is "Tab1".
		T2String16::Format(wszName, TABSCENE_NAMELENGTH, u"Tab%d", TINT(i + 1));
		TXUIElement* pElement = FindChildElement(wszName);
		// The new array is uninitialised, so the slot is set to null before a missing page can be
		// skipped.
		m_apTabs[i] = TNULL;
		// The type test is what makes the cast to TXUIScene below valid.
		if (pElement == TNULL || !pElement->IsA(&TGetClass(TXUIScene))) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: tab scene page %u is %s; it is stepped over\n", i + 1,
			           pElement == TNULL ? "missing" : "no scene");
			continue;
		}
		m_apTabs[i] = static_cast<TXUIScene*>(pElement);
		m_apTabs[i]->SetVisible(TTRUE);
	}

	m_uiCurrentTab = pRecord != TNULL ? pRecord->m_uiDefaultTab : 0;
	// The default page is an index from 0: with 3 pages a record's 5 becomes 2.
	if (m_uiNumTabs > 0 && m_uiCurrentTab >= m_uiNumTabs) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: tab scene default page %u of %u; the last is used\n",
		           m_uiCurrentTab + 1, m_uiNumTabs);
		m_uiCurrentTab = m_uiNumTabs - 1;
	}
	m_bVerticalTabs = pRecord != TNULL && pRecord->m_bVerticalTabs;
	m_bWrap = pRecord != TNULL && pRecord->m_bWrap;

	// If the default page is missing, no page gets the focus here.
	if (TXUIScene* pPage = GetCurrentTabScene()) {
		SetFocusElement(pPage, TabSceneDefaultController());
		pPage->SetFocus(TTRUE, TTRUE, TTRUE);
	}
	return TTRUE;
}

// ---- Input ----

TBOOL TXUITabScene::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	// Commands of other controllers are reported as not handled.
	if (a_iController != TabSceneDefaultController()) return TFALSE;
	// Commands during a switch are swallowed, so a second switch cannot start before the first has
	// ended.
	if (IsSwitching()) return TTRUE;
	if (m_apTabs == TNULL) return TFALSE;

	// With vertical tabs, left and right go to the page like any other command. The page is asked
	// first and the scene only when the page declines.
	if (m_bVerticalTabs || (a_iButton != BUTTON_LEFT && a_iButton != BUTTON_RIGHT)) {
		TXUIScene* pPage = GetCurrentTabScene();
		if (pPage != TNULL && pPage->HandleButtonDown(a_iButton, a_iController)) return TTRUE;
		return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	}

	const TUINT32 uiNext = FindNextTab(a_iButton == BUTTON_LEFT ? -1 : 1);
	if (uiNext != m_uiCurrentTab) SwitchTo(uiNext, a_iController);
	// Left and right count as handled even when there is no page to move to, such as left on the
	// first page without wrap.
	return TTRUE;
}

// Walks from the current page in the direction of a_iStep. With four pages, the third missing, a
// step of 1 from index 1 passes index 2 and returns 3; one more step returns 0 with wrap and stays
// at 3 without.
TUINT32 TXUITabScene::FindNextTab(TINT a_iStep) const
{
	// Missing pages are stepped over; a full turn without an existing page stays put.
	TINT iIndex = TINT(m_uiCurrentTab);
	const TINT iLast = TINT(m_uiNumTabs) - 1;
	// As many tries as pages make one full turn, which bounds the loop when wrap is on.
	for (TUINT32 uiTried = 0; uiTried < m_uiNumTabs; ++uiTried) {
		iIndex += a_iStep;
		if (iIndex < 0 || iIndex > iLast) {
			if (!m_bWrap) return m_uiCurrentTab;
			iIndex = iIndex < 0 ? iLast : 0;
		}
		if (m_apTabs[iIndex] != TNULL) return TUINT32(iIndex);
	}
	return m_uiCurrentTab;
}

// Needs a_uiNext to be an existing page other than the current one. FindNextTab returns either
// such a page or the current index, and HandleButtonDown filters out the latter.
void TXUITabScene::SwitchTo(TUINT32 a_uiNext, TINT a_iController)
{
	TWCHAR wszStart[TABSCENE_NAMELENGTH];
	// From index 0 to index 1 the range starts at "1To2" and ends at "1To2End". The name is built
	// while m_uiCurrentTab still holds the old page.
	T2String16::Format(wszStart, TABSCENE_NAMELENGTH, u"%dTo%d", TINT(m_uiCurrentTab + 1), TINT(a_uiNext + 1));
	T2String16::CopySafe(m_wszEndName, wszStart, ENDNAMELENGTH);
	T2String16::Concat(m_wszEndName, u"End");

	// Also relies on the old index: the page being left loses its focus before the new one gains
	// it.
	if (TXUIScene* pPage = GetCurrentTabScene()) pPage->SetFocus(TFALSE, TFALSE, TTRUE);
	m_apTabs[a_uiNext]->SetFocus(TTRUE, TFALSE, TTRUE);
	m_oTimelineControl.PlayRange(wszStart, m_wszEndName);

	m_uiCurrentTab = a_uiNext;
	// Tick measures the timeout from here.
	m_fSwitchTime = 0.0f;
	SetFlags(STATE_SWITCHINGTABS, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	// The scene has no focus element during the switch; OnTabChanged sets it from the new page.
	SetFocusElement(TNULL, a_iController);
}

TBOOL TXUITabScene::ProcessEvent(TINT a_iEvent, const TWCHAR* a_wszName)
{
	// Only the end frame of the switch under way counts. An empty stored name means that no end
	// frame is awaited.
	if (a_iEvent == TXUITimelineControl::EVENT_NAMEDFRAME && a_wszName != TNULL && m_wszEndName[0] != 0 &&
	    T2String16::Compare(a_wszName, m_wszEndName) == 0)
		return OnTabChanged();
	return TXUIControl::ProcessEvent(a_iEvent, a_wszName);
}

TBOOL TXUITabScene::OnTabChanged()
{
	// The end frame counts once: a later pass of the timeline over it changes nothing.
	m_wszEndName[0] = 0;
	const TINT iController = TabSceneDefaultController();
	// The scene takes over the element that the new page itself has in focus for this controller.
	if (TXUIScene* pPage = GetCurrentTabScene()) SetFocusElement(pPage->GetFocusElement(iController), iController);
	// Replaces the switching state within the same flag bits, so commands are accepted again.
	SetFlags(STATE_FOCUSED, XUIFLAGS_STATE_MASK, XUIFLAGS_STATE_SHIFT);
	return TXUIControl::OnTabChanged();
}

void TXUITabScene::Tick(TFLOAT a_fDeltaTime)
{
	TXUIScene::Tick(a_fDeltaTime);
	// Asked after the base class's Tick, so a switch that ended during it is not timed any
	// further.
	if (!IsSwitching()) return;
	m_fSwitchTime += a_fDeltaTime;
	if (m_fSwitchTime < SWITCH_TIMEOUT) return;
	// The file lacks the end frame (or never reaches it): the switch ends without it rather than
	// swallowing every command from now on.
	TCHAR szEndName[ENDNAMELENGTH];
	// Copied out for the log before OnTabChanged empties the stored name.
	T2String16::UnicodeToChar(szEndName, m_wszEndName);
	TUtil::Log(TUtil::LOGLEVEL_WARNING, "XUI: tab switch did not reach \"%s\" in %.1f s; it ends without it\n",
	           szEndName, SWITCH_TIMEOUT);
	OnTabChanged();
}

TXUIElement* TXUITabScene::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	// Only the current page is searched, so other pages cannot be hit even though they were made
	// visible at creation. During a switch this is already the new page.
	if (!IsVisible()) return TNULL;
	TXUIScene* pPage = GetCurrentTabScene();
	if (pPage == TNULL) return TNULL;
	// Scales multiply down the tree: 2 from the parent and 0.5 here give the page 1.
	const TVector2 vScale(a_rvScale.x * GetScaleX(), a_rvScale.y * GetScaleY());
	return pPage->GetElementAt(a_rvPoint, vScale, a_iController);
}

// ---- Timeline ----

void TXUITabScene::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                     TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Object 0 is the tab level, whose keys have no effect; the others move down by one, so 1 here
	// is object 0 of TXUIScene.
	if (a_uiObjectIndex > 0)
		TXUIScene::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
}

void TXUITabScene::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                          TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The same shift as for the stepped properties; the two must agree on what an object index
	// means.
	if (a_uiObjectIndex > 0)
		TXUIScene::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
