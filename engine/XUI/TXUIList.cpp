/*
 * Builds a list's items and scroll markers from a skin visual and moves focus among them. Create
 * only looks up the visual and remembers its template and marker records; OnCreated then makes the
 * objects, so m_uiNumItems must be set by that time. Commands run through HandleButtonDown,
 * NextIndex and MoveFocus, while SetFocussedItem, ChangeFocussedItem and GetElementAt change the
 * focused index by paths of their own. Scrolling shifts the positions of the items instead of
 * keeping an offset, and the markers are judged from which items are visible.
 */
#include "engine/XUI/TXUIList.h"

#include <cmath>
#include <cstdint>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScrollEnd.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIListData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUIScrollEndData.h"

namespace Varen {

namespace {

TObject* CreateXUIList()
{
	return new (TXUI::s_pHeap) TXUIList;
}

// Visual names meant for the second skin begin with this prefix.
constexpr TINT XUILIST_SECOND_SKIN_PREFIX_LENGTH = 5;
// Records store sizes in sixths of a pixel.
constexpr TFLOAT XUILIST_SIXTHS_PER_PIXEL = 6.0f;
// Items per grid row are bounded so that a degenerate item width cannot overflow the count.
constexpr TFLOAT XUILIST_MAX_ITEMS_PER_ROW = 65536.0f;

// The record's type info is, or descends from, a_pInfo.
TBOOL XUIListHasTypeInfo(XURXUIElementData* a_pRecord, const XURXUITypeInfo* a_pInfo)
{
	// Type infos are compared by address while walking up the base chain, so a record of a derived
	// type matches as well.
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == a_pInfo) return TTRUE;
	return TFALSE;
}

// The record when its class makes scroll ends and it carries the scroll-end level.
XURXUIScrollEndData* AsScrollEndRecord(XURXUIObjectData* a_pRecord)
{
	TClass* pClass = a_pRecord != TNULL ? a_pRecord->GetClass() : TNULL;
	// Two separate checks come before the cast: the class says what object the record makes, the
	// type info says which fields the record carries.
	if (pClass == TNULL || !pClass->IsA(&TGetClass(TXUIScrollEnd))) return TNULL;
	XURXUIElementData* pElement = static_cast<XURXUIElementData*>(a_pRecord);
	if (!XUIListHasTypeInfo(pElement, &XURXUIScrollEndData::ms_oTypeInfo)) return TNULL;
	return static_cast<XURXUIScrollEndData*>(pElement);
}

} // namespace

TDEFINE_CLASS_FULL(TXUIList, TXUIControl, &CreateXUIList, &TCreateObjectInPlace<TXUIList>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIList));

TXUIList::TXUIList()
    : m_uiNumItems(0), m_uiFocussedItem(0), m_pItemTemplate(TNULL), m_aItems(TNULL), m_apScrollEndData{},
      m_apScrollEnds{}, m_vItemSpacing(0.0f, 0.0f), m_pHoverItem(TNULL), m_pVisualData(TNULL), m_bWrap(TFALSE),
      m_bScrollable(TFALSE), m_bSecondSkin(TFALSE)
{
}

TXUIList::~TXUIList()
{
	// Each item and marker leaves the list as it is destroyed.
	m_pHoverItem = TNULL;
	// The items were allocated as one array, so they must be released with delete[] here and never
	// one by one as children.
	delete[] m_aItems;
	m_aItems = TNULL;
	// The loop variable is a reference to the slot, so the null is stored in the array itself.
	// Slots without a marker hold null, which delete accepts.
	for (TXUIScrollEnd*& rpScrollEnd : m_apScrollEnds) {
		delete rpScrollEnd;
		rpScrollEnd = TNULL;
	}
}

// ---- Creation ----

XURXUIElementData* TXUIList::AsItemTemplate(XURXUIObjectData* a_pRecord)
{
	TClass* pClass = a_pRecord != TNULL ? a_pRecord->GetClass() : TNULL;
	if (pClass == TNULL || !pClass->IsA(&TGetClass(TXUIListItem))) return TNULL;
	XURXUIElementData* pElement = static_cast<XURXUIElementData*>(a_pRecord);
	// CreateItems and GetLayout later cast the template to XURXUIListItemData without checking
	// again, so they depend on this test.
	return XUIListHasTypeInfo(pElement, &XURXUIListItemData::ms_oTypeInfo) ? pElement : TNULL;
}

XURXUIObjectData* TXUIList::FindSkinVisual(const TWCHAR* a_wszName, TBOOL a_bStripPrefix, TBOOL& a_rbSecondSkin)
{
	// Cleared first so that every early return, including a hit in the common skin, leaves the
	// flag false.
	a_rbSecondSkin = TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || a_wszName == TNULL) return TNULL;
	// The common skin is asked for the full name, prefix included; only the second skin's lookup
	// drops it.
	if (TXUIResource* pCommon = pXUI->GetCommonSkin()) {
		if (XURXUIObjectData* pVisual = pCommon->FindVisualData(a_wszName)) return pVisual;
	}
	TXUIResource* pSecond = pXUI->GetSecondSkin();
	if (pSecond == TNULL) return TNULL;
	const TWCHAR* wszName = a_wszName;
	if (a_bStripPrefix) {
		// The prefix is not compared, its five characters are just skipped, so "skin2Button" is
		// looked up as "Button". The length check keeps the pointer from moving past the end of a
		// shorter name.
		if (T2String16::Length(a_wszName) < XUILIST_SECOND_SKIN_PREFIX_LENGTH) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI list: a visual name too short for the second skin\n");
			return TNULL;
		}
		wszName += XUILIST_SECOND_SKIN_PREFIX_LENGTH;
	}
	XURXUIObjectData* pVisual = pSecond->FindVisualData(wszName);
	a_rbSecondSkin = pVisual != TNULL;
	return pVisual;
}

XURXUIObjectData* TXUIList::FindTypeVisual(TXUIResource* a_pResource, XURXUIElementData* a_pRecord,
                                           TBOOL& a_rbSecondSkin)
{
	a_rbSecondSkin = TFALSE;
	const XURXUITypeInfo* pTypeInfo = a_pRecord->GetTypeInfo();
	TASSERT_SITE(0 == T2String16::Compare(pTypeInfo->m_wszTypeName, a_pResource->GetString(a_pRecord->GetTypeIndex())),
	             "0 == TStringManager::String16Compare( pTypeInfo->GetXuiType(), a_rResource.GetString( "
	             "pListData->m_uiTypeIndex ) )",
	             "TASSERT");
	// Each step falls back to the base type, so a derived list without a visual of its own gets
	// the one of its nearest ancestor that has one.
	for (; pTypeInfo != TNULL; pTypeInfo = pTypeInfo->m_pBaseTypeInfo) {
		XURXUIObjectData* pVisual = FindSkinVisual(pTypeInfo->m_wszTypeName, TFALSE, a_rbSecondSkin);
		if (pVisual != TNULL) return pVisual;
	}
	return TNULL;
}

TBOOL TXUIList::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL)
{
	// The children are requested from the control whatever the caller passed, which is why the
	// parameter has no name.
	TXUIControl::Create(a_pResource, a_pRecord, TTRUE);
	XURXUIListData* pRecord = XURXUIListData::FromElementData(a_pRecord);
	m_bWrap = pRecord != TNULL && pRecord->m_bWrap;

	TXUI* pXUI = TXUI::GetSingleton();
	// Having no skin is not a failure: the list is created without a visual and therefore without
	// items or markers.
	if (pXUI == TNULL || (pXUI->GetCommonSkin() == TNULL && pXUI->GetSecondSkin() == TNULL)) return TTRUE;

	// A visual index of 0 means that the record names no visual, and the type names decide
	// instead.
	if (pRecord != TNULL && pRecord->m_uiVisual != 0)
		m_pVisualData = FindSkinVisual(a_pResource->GetString(pRecord->m_uiVisual), TTRUE, m_bSecondSkin);
	else
		m_pVisualData = FindTypeVisual(a_pResource, a_pRecord, m_bSecondSkin);
	if (m_pVisualData != TNULL) TakeVisualChildren();
	return TTRUE;
}

void TXUIList::TakeVisualChildren()
{
	for (TUINT32 i = 0; i < m_pVisualData->GetNumChildren(); ++i) {
		XURXUIObjectData* pChild = m_pVisualData->GetChild(i);
		if (XURXUIElementData* pTemplate = AsItemTemplate(pChild)) {
			m_pItemTemplate = pTemplate;
			continue;
		}
		XURXUIScrollEndData* pScrollEnd = AsScrollEndRecord(pChild);
		if (pScrollEnd == TNULL) continue;
		// The direction comes from the data and indexes an array of four slots, so it has to be
		// checked before use.
		if (pScrollEnd->m_uiDirection >= TUINT32(SCROLL_NUMOF)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI list: a scroll end of direction %u is ignored\n",
			           pScrollEnd->m_uiDirection);
			continue;
		}
		if (m_apScrollEndData[pScrollEnd->m_uiDirection] == TNULL)
			m_apScrollEndData[pScrollEnd->m_uiDirection] = pScrollEnd;
	}
}

TXUIResource* TXUIList::GetSkinResource() const
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL) return TNULL;
	// Vector indices and other references in the visual's records belong to the resource that
	// holds them, so items and markers must be created from that same skin.
	return m_bSecondSkin ? pXUI->GetSecondSkin() : pXUI->GetCommonSkin();
}

void TXUIList::OnCreated()
{
	TXUIResource* pSkin = GetSkinResource();
	if (pSkin != TNULL) {
		// Items are made before the markers, and both before the anchoring below, so that they are
		// already children when it runs.
		if (m_uiNumItems != 0 && m_pItemTemplate != TNULL) CreateItems();
		CreateScrollEnds();
	}
	if (m_pVisualData == TNULL) return;
	// The visual's design size is the reference of the children's anchors.
	const XURXUIElementData* pVisual = static_cast<const XURXUIElementData*>(m_pVisualData);
	// The delta is design size minus actual size. A visual 1200 sixths wide is 200 pixels, so in a
	// list 260 pixels wide the x delta is -60.
	TVector2 vDelta(TFLOAT(pVisual->m_iWidth) / XUILIST_SIXTHS_PER_PIXEL - GetWidth(),
	                TFLOAT(pVisual->m_iHeight) / XUILIST_SIXTHS_PER_PIXEL - GetHeight());
	ApplyAnchors(vDelta);
}

void TXUIList::CreateItems()
{
	TXUIResource* pSkin = GetSkinResource();
	const XURXUIListItemData* pTemplate = static_cast<const XURXUIListItemData*>(m_pItemTemplate);
	// m_aItems is set before the loop because the base GetItemText and GetItemImage, called inside
	// it, read from the array. GetItemIndex also relies on the items lying next to each other.
	m_aItems = new (TXUI::s_pHeap) TXUIListItem[m_uiNumItems];

	TINT32 iSpacing = pTemplate->m_iInterItemSpacing;
	// The spacing is an index into the skin's vector table. An index of -1 stands for no spacing
	// and passes silently; any other index outside the table is logged and also gives zero.
	if (iSpacing >= 0 && TUINT32(iSpacing) < pSkin->GetNumVectors()) {
		m_vItemSpacing = pSkin->GetVector(iSpacing);
	} else {
		if (iSpacing != -1) TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI list: item spacing %d is no vector\n", iSpacing);
		m_vItemSpacing = TVector2(0.0f, 0.0f);
	}

	TUINT32 uiLayout = pTemplate->m_uiLayout;
	TFLOAT fX = 0.0f;
	TFLOAT fY = 0.0f;
	for (TUINT32 i = 0; i < m_uiNumItems; ++i) {
		TXUIListItem& rItem = m_aItems[i];
		TBOOL bRes = rItem.Create(pSkin, m_pItemTemplate, TFALSE);
		TASSERT_SITE(TTRUE == bRes, "TTRUE == bRes", "TASSERT");
		rItem.SetFocus(TFALSE, TFALSE, TFALSE);
		AddChildTail(&rItem);
		// An item without a visual stays a child but gets no position, text or image, and takes up
		// no room in the layout.
		if (rItem.GetVisual() == TNULL) continue;

		// The running offset is added to the position that the item got from the template, so the
		// template's own position is where the layout starts.
		TFLOAT fNewX = rItem.GetX() + fX;
		TFLOAT fNewY = rItem.GetY() + fY;
		rItem.SetPosition(fNewX, fNewY);
		// Text and image come through virtual calls, which is where a derived class supplies its
		// content.
		rItem.SetText(GetItemText(TINT(i)), -1);
		rItem.SetImagePath(GetItemImage(TINT(i)));

		TFLOAT fWidth = rItem.GetWidth();
		TFLOAT fHeight = rItem.GetHeight();
		TBOOL bColumn = uiLayout == LAYOUT_COLUMN || uiLayout == LAYOUT_COLUMN_ALT;
		TBOOL bRow = uiLayout == LAYOUT_ROW || uiLayout == LAYOUT_ROW_ALT;
		// The first item stays visible even when it is larger than the list. With a height of 100,
		// items of 40 and a spacing of 5, the items start at 0, 45 and 90; the third would end at
		// 130, so it is hidden and the list becomes scrollable. Grid layouts are not tested here
		// and do not become scrollable.
		if (i > 0 && ((bColumn && fNewY + fHeight > GetHeight()) || (bRow && fNewX + fWidth > GetWidth()))) {
			rItem.SetVisible(TFALSE);
			m_bScrollable = TTRUE;
		}

		if (bColumn) {
			fY += fHeight + m_vItemSpacing.y;
		} else if (bRow) {
			fX += fWidth + m_vItemSpacing.x;
		} else if (uiLayout == LAYOUT_ROWS) {
			fX += fWidth + m_vItemSpacing.x;
			// A row ends once the next item would start within one pixel of the right edge or
			// beyond it. With a width of 300 and items of 100 without spacing, the offset reaches
			// 300 after the third item and the fourth opens a new row.
			if (fX + 1.0f >= GetWidth()) {
				fX = 0.0f;
				fY += fHeight + m_vItemSpacing.y;
			}
		} else if (uiLayout == LAYOUT_COLUMNS) {
			fY += fHeight + m_vItemSpacing.y;
			if (fY + 1.0f >= GetHeight()) {
				fY = 0.0f;
				fX += fWidth + m_vItemSpacing.x;
			}
		}
	}
	m_uiFocussedItem = 0;
}

void TXUIList::CreateScrollEnds()
{
	TXUIResource* pSkin = GetSkinResource();
	for (TINT iDirection = 0; iDirection < SCROLL_NUMOF; ++iDirection) {
		// A direction without a record keeps a null slot, which UpdateScrollIndicator skips.
		if (m_apScrollEndData[iDirection] == TNULL) continue;
		TXUIScrollEnd* pScrollEnd = new (TXUI::s_pHeap) TXUIScrollEnd;
		m_apScrollEnds[iDirection] = pScrollEnd;
		TBOOL bRes = pScrollEnd->Create(pSkin, m_apScrollEndData[iDirection], TTRUE);
		TASSERT_SITE(TTRUE == bRes, "TTRUE == bRes", "TASSERT");
		AddChildTail(pScrollEnd);
	}
}

// ---- Items ----

TBOOL TXUIList::IsItemIndex(TINT a_iItemIndex) const
{
	TBOOL bInside = a_iItemIndex >= 0 && TUINT32(a_iItemIndex) < m_uiNumItems;
	TASSERT_SITE(bInside, "a_iItemIndex >= 0 && TUINT32( a_iItemIndex ) < m_uiNumItems", "TASSERT");
	// A bad index is asserted, but a missing item array only gives false, since a list without a
	// skin or template may well have a count and no items.
	return bInside && m_aItems != TNULL;
}

TXUIListItem* TXUIList::GetItem(TINT a_iItemIndex) const
{
	// Unlike IsItemIndex this does not assert, so callers may probe with an index that could be
	// out of range.
	if (m_aItems == TNULL || a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumItems) return TNULL;
	return &m_aItems[a_iItemIndex];
}

TXUIScrollEnd* TXUIList::GetScrollEnd(TINT a_iDirection) const
{
	if (a_iDirection < 0 || a_iDirection >= SCROLL_NUMOF) return TNULL;
	return m_apScrollEnds[a_iDirection];
}

const TWCHAR* TXUIList::GetItemText(TINT a_iItemIndex)
{
	return IsItemIndex(a_iItemIndex) ? m_aItems[a_iItemIndex].GetText() : TNULL;
}

void TXUIList::SetItemText(TINT a_iItemIndex, const TWCHAR* a_wszText)
{
	TASSERT_SITE(TNULL != a_wszText, "TNULL != a_pText", "TASSERT");
	if (IsItemIndex(a_iItemIndex)) m_aItems[a_iItemIndex].SetText(a_wszText, -1);
}

const TWCHAR* TXUIList::GetItemImage(TINT a_iItemIndex)
{
	return IsItemIndex(a_iItemIndex) ? m_aItems[a_iItemIndex].GetImagePath() : TNULL;
}

void TXUIList::SetItemImage(TINT a_iItemIndex, const TWCHAR* a_wszImagePath)
{
	TASSERT_SITE(TNULL != a_wszImagePath, "TNULL != a_pImagePath", "TASSERT");
	if (IsItemIndex(a_iItemIndex)) m_aItems[a_iItemIndex].SetImagePath(a_wszImagePath);
}

TBOOL TXUIList::IsItemChecked(TINT a_iItemIndex)
{
	return IsItemIndex(a_iItemIndex) && m_aItems[a_iItemIndex].IsChecked();
}

void TXUIList::SetItemChecked(TINT a_iItemIndex, TBOOL a_bChecked)
{
	if (IsItemIndex(a_iItemIndex)) m_aItems[a_iItemIndex].SetChecked(a_bChecked);
}

TBOOL TXUIList::IsItemEnabled(TINT a_iItemIndex)
{
	return IsItemIndex(a_iItemIndex) && m_aItems[a_iItemIndex].IsEnabled();
}

void TXUIList::SetItemEnabled(TINT a_iItemIndex, TBOOL a_bEnabled)
{
	// The qualified name bypasses virtual dispatch, so the control's version runs whatever the
	// item class overrides.
	if (IsItemIndex(a_iItemIndex)) m_aItems[a_iItemIndex].TXUIControl::SetEnabled(a_bEnabled);
}

void TXUIList::SetItemVisible(TINT a_iItemIndex, TBOOL a_bVisible)
{
	// The markers count hidden items as content to scroll to, so hiding an item here affects them.
	// The next scroll that calls ShowItemsInside sets the visibility of all items anew.
	if (IsItemIndex(a_iItemIndex)) m_aItems[a_iItemIndex].SetVisible(a_bVisible);
}

TINT TXUIList::GetFocussedItem()
{
	return TINT(m_uiFocussedItem);
}

TINT TXUIList::GetItemIndex(TXUIListItem* a_pItem)
{
	if (m_aItems == TNULL || a_pItem == TNULL) return -1;
	// Addresses are compared as integers because ordering unrelated pointers is not defined by the
	// language.
	std::uintptr_t uiItem = reinterpret_cast<std::uintptr_t>(a_pItem);
	std::uintptr_t uiFirst = reinterpret_cast<std::uintptr_t>(m_aItems);
	if (uiItem < uiFirst) return -1;
	std::uintptr_t uiIndex = (uiItem - uiFirst) / sizeof(TXUIListItem);
	// The division rounds down, so a pointer into the middle of item 2 also gives 2; comparing the
	// exact address rejects it.
	if (uiIndex >= m_uiNumItems || &m_aItems[uiIndex] != a_pItem) return -1;
	return TINT(uiIndex);
}

TUINT32 TXUIList::GetNumItems()
{
	return m_uiNumItems;
}

void TXUIList::OnItemChecked(TXUIListItem*) {}
void TXUIList::OnItemPress(TXUIListItem*) {}

TBOOL TXUIList::ReservedItemQuery(TINT)
{
	return TFALSE;
}

TUINT32 TXUIList::GetLayout() const
{
	// Without a template no arrangement navigates.
	if (m_pItemTemplate == TNULL) return ~0u;
	return static_cast<const XURXUIListItemData*>(m_pItemTemplate)->m_uiLayout;
}

TUINT32 TXUIList::GetItemsPerRow()
{
	if (m_aItems == TNULL) return 1;
	TFLOAT fItem = m_aItems[0].GetWidth() + m_vItemSpacing.x;
	// One spacing is added to the width because a row of n items has only n - 1 gaps. With a width
	// of 320, items of 100 and a spacing of 10, this is 330 / 110 = 3.
	TFLOAT fPerRow = fItem > 0.0f ? std::round((GetWidth() + m_vItemSpacing.x) / fItem) : 1.0f;
	// Written as a negation so that a NaN also gives 1. NextIndex takes a remainder by this value,
	// so it must not be 0.
	if (!(fPerRow >= 1.0f)) return 1;
	return TUINT32(fPerRow < XUILIST_MAX_ITEMS_PER_ROW ? fPerRow : XUILIST_MAX_ITEMS_PER_ROW);
}

// ---- Focus and input ----

TBOOL TXUIList::NextIndex(TINT a_iCommand, TUINT32 a_uiOld, TUINT32& a_ruiNew)
{
	TUINT32 uiLayout = GetLayout();
	TBOOL bColumn = uiLayout == LAYOUT_COLUMN || uiLayout == LAYOUT_COLUMN_ALT;
	TBOOL bRow = uiLayout == LAYOUT_ROW || uiLayout == LAYOUT_ROW_ALT;
	TBOOL bGrid = uiLayout == LAYOUT_ROWS || uiLayout == LAYOUT_COLUMNS;
	// Needs at least one item, or the subtraction would wrap around; HandleButtonDown makes sure
	// of that.
	TUINT32 uiLast = m_uiNumItems - 1;
	TUINT32 n = bGrid ? GetItemsPerRow() : 1;

	// Back toward the start along a line, or forward along it.
	TBOOL bBack = a_iCommand == COMMAND_UP || a_iCommand == COMMAND_LEFT;
	// A column answers only up and down, a row only left and right. The other axis falls through
	// to the grid test and is refused there.
	TBOOL bLine = (a_iCommand == COMMAND_UP || a_iCommand == COMMAND_DOWN) ? bColumn : bRow;
	if (bLine) {
		if (bBack) {
			if (a_uiOld > 0) a_ruiNew = a_uiOld - 1;
			else if (m_bWrap) a_ruiNew = uiLast;
			else return TFALSE;
		} else {
			if (a_uiOld < uiLast) a_ruiNew = a_uiOld + 1;
			else if (m_bWrap) a_ruiNew = 0;
			else return TFALSE;
		}
		return TTRUE;
	}
	if (!bGrid) return TFALSE;

	switch (a_iCommand) {
		case COMMAND_UP:
			// With 6 items and 3 per row, up from 1 wraps to 1 - 3 + 6 = 4. The unsigned
			// intermediate value underflows, but adding the count brings it back.
			if (a_uiOld >= n) a_ruiNew = a_uiOld - n;
			else if (m_bWrap) a_ruiNew = a_uiOld - n + m_uiNumItems;
			else return TFALSE;
			return TTRUE;
		case COMMAND_DOWN:
			// In the same grid, down from 4 is not below 6 - 3, so it wraps to 4 + 3 - 6 = 1.
			if (a_uiOld < m_uiNumItems - n) a_ruiNew = a_uiOld + n;
			else if (m_bWrap) a_ruiNew = a_uiOld + n - m_uiNumItems;
			else return TFALSE;
			return TTRUE;
		case COMMAND_LEFT:
			// Left and right wrap within their own row: left from 3 gives 5, right from 5 gives 3.
			// If the last row is short the result can lie past the last item, and MoveFocus then
			// clamps it.
			if (a_uiOld % n != 0) a_ruiNew = a_uiOld - 1;
			else if (m_bWrap) a_ruiNew = a_uiOld + n - 1;
			else return TFALSE;
			return TTRUE;
		case COMMAND_RIGHT:
			if (a_uiOld % n != n - 1) a_ruiNew = a_uiOld + 1;
			else if (m_bWrap) a_ruiNew = a_uiOld - n + 1;
			else return TFALSE;
			return TTRUE;
		default: return TFALSE;
	}
}

TBOOL TXUIList::HandleButtonDown(TINT a_iCommand, TINT a_iController)
{
	if (m_aItems == TNULL || m_uiNumItems == 0) return TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	// Only the default controller drives the list; without the UI singleton that is controller 0.
	if (a_iController != (pXUI != TNULL ? pXUI->GetDefaultController() : 0)) return TFALSE;

	TUINT32 uiOld = m_uiFocussedItem;
	if (a_iCommand == COMMAND_PRESS) return m_aItems[uiOld].HandleButtonDown(COMMAND_PRESS, a_iController);
	// The range test relies on the four directions being consecutive in the enum. COMMAND_BACK
	// lies below them and is left unhandled.
	if (a_iCommand < COMMAND_UP || a_iCommand > COMMAND_RIGHT) return TFALSE;

	TUINT32 uiNew;
	if (!NextIndex(a_iCommand, uiOld, uiNew)) return TFALSE;
	// The new index is stored first because MoveFocus reads it from the member and gets only the
	// old one as an argument.
	m_uiFocussedItem = uiNew;
	switch (a_iCommand) {
		case COMMAND_UP: MoveFocus(uiOld, TTRUE, SCROLL_UP, SCROLL_DOWN); break;
		case COMMAND_DOWN: MoveFocus(uiOld, TTRUE, SCROLL_DOWN, SCROLL_UP); break;
		case COMMAND_LEFT: MoveFocus(uiOld, TFALSE, SCROLL_LEFT, SCROLL_RIGHT); break;
		default: MoveFocus(uiOld, TFALSE, SCROLL_RIGHT, SCROLL_LEFT); break;
	}
	return TTRUE;
}

void TXUIList::ShowItemsInside(TBOOL a_bVertical, TBOOL a_bInclusive)
{
	TFLOAT fSize = a_bVertical ? GetHeight() : GetWidth();
	for (TUINT32 i = 0; i < m_uiNumItems; ++i) {
		TXUIListItem& rItem = m_aItems[i];
		TFLOAT fPos = a_bVertical ? rItem.GetY() : rItem.GetX();
		TFLOAT fEnd = fPos + (a_bVertical ? rItem.GetHeight() : rItem.GetWidth());
		// An item of width 100 at 200 in a list of 300 ends exactly on the edge: it is shown with
		// a_bInclusive and hidden without it. The near edge always counts as inside.
		rItem.SetVisible(fPos >= 0.0f && (a_bInclusive ? fEnd <= fSize : fEnd < fSize));
	}
}

void TXUIList::MoveFocus(TUINT32 a_uiOld, TBOOL a_bVertical, TINT a_iScrollDirection, TINT a_iOtherDirection)
{
	// Catches grid targets past the end of a short last row: with 5 items, 3 per row, left from 3
	// asks for 5 and lands on 4.
	if (m_uiFocussedItem > m_uiNumItems - 1) m_uiFocussedItem = m_uiNumItems - 1;
	if (m_uiFocussedItem == a_uiOld) return;

	TXUIListItem& rOld = m_aItems[a_uiOld];
	TXUIListItem& rNew = m_aItems[m_uiFocussedItem];
	TFLOAT fPos = a_bVertical ? rNew.GetY() : rNew.GetX();
	TFLOAT fSize = a_bVertical ? rNew.GetHeight() : rNew.GetWidth();
	TFLOAT fListSize = a_bVertical ? GetHeight() : GetWidth();

	if (m_bScrollable && (fPos < 0.0f || fPos + fSize > fListSize)) {
		// One step, each item by its own size.
		TFLOAT fSign = fPos < 0.0f ? 1.0f : -1.0f;
		// The spacing is not part of the step. In a column of height 100 with items of 40, a
		// focused item at 90 moves to 50 and then ends at 90, inside the list.
		for (TUINT32 i = 0; i < m_uiNumItems; ++i) {
			TXUIListItem& rItem = m_aItems[i];
			if (a_bVertical) rItem.SetPosition(rItem.GetX(), rItem.GetY() + fSign * rItem.GetHeight());
			else rItem.SetPosition(rItem.GetX() + fSign * rItem.GetWidth(), rItem.GetY());
		}
		ShowItemsInside(a_bVertical, TFALSE);
		rOld.SetFocus(TFALSE, TFALSE, TFALSE);
		// The markers are updated after ShowItemsInside because they look at the visibility it has
		// just set.
		UpdateScrollIndicator(a_iScrollDirection, TTRUE);
		UpdateScrollIndicator(a_iOtherDirection, TFALSE);
	} else {
		rOld.SetFocus(TFALSE, TFALSE, TTRUE);
	}
	rNew.SetFocus(TTRUE, TFALSE, TTRUE);
	// The strict test in ShowItemsInside hides an item that ends exactly on the far edge, so the
	// focused item is shown again explicitly.
	rNew.SetVisible(TTRUE);
}

void TXUIList::SetFocussedItem(TINT a_iFocussedItem)
{
	TASSERT_SITE(a_iFocussedItem >= 0 && TUINT32(a_iFocussedItem) < m_uiNumItems,
	             "a_iFocussedItem >= 0 && TUINT32( a_iFocussedItem ) < m_uiNumItems", "TASSERT");
	if (a_iFocussedItem < 0 || TUINT32(a_iFocussedItem) >= m_uiNumItems || m_aItems == TNULL) return;
	if (TUINT32(a_iFocussedItem) == m_uiFocussedItem) return;

	TXUIListItem& rOld = m_aItems[m_uiFocussedItem];
	TXUIListItem& rNew = m_aItems[a_iFocussedItem];
	if (m_bScrollable && (rNew.GetX() < 0.0f || rNew.GetX() + rNew.GetWidth() > GetWidth())) {
		// Signed distance in items: going from 1 to 4 gives -3, so items of width 100 move 300 to
		// the left.
		TFLOAT fSteps = TFLOAT(TINT(m_uiFocussedItem) - a_iFocussedItem);
		for (TUINT32 i = 0; i < m_uiNumItems; ++i) {
			TXUIListItem& rItem = m_aItems[i];
			rItem.SetPosition(rItem.GetX() + rItem.GetWidth() * fSteps, rItem.GetY());
		}
		ShowItemsInside(TFALSE, TFALSE);
		rOld.SetFocus(TFALSE, TFALSE, TFALSE);
	} else {
		rOld.SetFocus(TFALSE, TFALSE, TTRUE);
	}
	// The index has to change before the markers are updated, since CanScrollBack and
	// CanScrollForward divide the items at the focused one.
	m_uiFocussedItem = TUINT32(a_iFocussedItem);
	for (TINT iDirection = 0; iDirection < SCROLL_NUMOF; ++iDirection) UpdateScrollIndicator(iDirection, TFALSE);
}

void TXUIList::ChangeFocussedItem(TUINT32 a_uiFocussedItem)
{
	TASSERT_SITE(a_uiFocussedItem < m_uiNumItems, "a_uiFocussedItem < m_uiNumItems", "TASSERT");
	if (a_uiFocussedItem >= m_uiNumItems || m_aItems == TNULL || a_uiFocussedItem == m_uiFocussedItem) return;

	m_aItems[m_uiFocussedItem].SetFocus(TFALSE, TFALSE, TTRUE);
	TXUIListItem& rNew = m_aItems[a_uiFocussedItem];
	rNew.SetFocus(TTRUE, TFALSE, TTRUE);
	m_uiFocussedItem = a_uiFocussedItem;

	TUINT32 uiLayout = GetLayout();
	// The values 0 to 3 are the single-line layouts. Grids, and the ~0u that GetLayout returns
	// without a template, skip the scrolling.
	if (uiLayout <= LAYOUT_ROW_ALT) {
		TBOOL bVertical = uiLayout == LAYOUT_COLUMN || uiLayout == LAYOUT_COLUMN_ALT;
		TFLOAT fPos = bVertical ? rNew.GetY() : rNew.GetX();
		TFLOAT fSize = bVertical ? rNew.GetHeight() : rNew.GetWidth();
		if (fPos < 0.0f || fPos + fSize > (bVertical ? GetHeight() : GetWidth())) {
			// Shifts everything so that the new item starts at 0, instead of moving by steps:
			// items at 0, 45 and 90 with the third one chosen end up at -90, -45 and 0.
			for (TUINT32 i = 0; i < m_uiNumItems; ++i) {
				TXUIListItem& rItem = m_aItems[i];
				if (bVertical) rItem.SetPosition(rItem.GetX(), rItem.GetY() - fPos);
				else rItem.SetPosition(rItem.GetX() - fPos, rItem.GetY());
			}
		}
		ShowItemsInside(bVertical, TTRUE);
	}
	for (TINT iDirection = 0; iDirection < SCROLL_NUMOF; ++iDirection) UpdateScrollIndicator(iDirection, TFALSE);
}

void TXUIList::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill)
{
	if (m_aItems != TNULL && m_uiNumItems != 0) {
		TASSERT_SITE(m_uiFocussedItem < m_uiNumItems, "m_uiFocussedItem < m_uiNumItems", "TASSERT");
		// The item is given TTRUE as its last argument whatever a_bKill is; only the control below
		// receives the caller's value.
		m_aItems[m_uiFocussedItem].SetFocus(a_bFocus, a_bInit, TTRUE);
		// The scrollable test matters because UpdateScrollIndicator asserts it for every direction
		// that has a marker.
		if (a_bFocus && m_bScrollable)
			for (TINT iDirection = 0; iDirection < SCROLL_NUMOF; ++iDirection)
				UpdateScrollIndicator(iDirection, TFALSE);
	}
	TXUIControl::SetFocus(a_bFocus, a_bInit, a_bKill);
}

TXUIElement* TXUIList::GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController)
{
	if (!IsVisible()) return TNULL;
	TXUIElement* pHit = TXUIElement::GetElementAt(a_rvPoint, a_rvScale, a_iController);
	if (pHit == TNULL) {
		m_pHoverItem = TNULL;
		return TNULL;
	}
	// The hit may also be the list itself or another child. The hover item is then null,
	// GetItemIndex gives -1, and focus stays where it is.
	m_pHoverItem = pHit->IsA(&TGetClass(TXUIListItem)) ? static_cast<TXUIListItem*>(pHit) : TNULL;
	TINT iIndex = GetItemIndex(m_pHoverItem);
	if (iIndex >= 0 && TUINT32(iIndex) != m_uiFocussedItem) {
		m_aItems[m_uiFocussedItem].SetFocus(TFALSE, TFALSE, TTRUE);
		m_uiFocussedItem = TUINT32(iIndex);
		m_aItems[iIndex].SetFocus(TTRUE, TFALSE, TTRUE);
	}
	// The list answers for its items, so callers never get the item itself. Focus moved by the
	// pointer does not scroll the items or update the markers.
	return this;
}

// ---- Scroll markers ----

TBOOL TXUIList::CanScrollBack()
{
	// With item 2 focused, only items 0 and 1 are looked at. A missing item array ends the loop at
	// once.
	for (TUINT32 i = 0; i < m_uiFocussedItem && i < m_uiNumItems && m_aItems != TNULL; ++i)
		if (!m_aItems[i].IsVisible()) return TTRUE;
	return TFALSE;
}

TBOOL TXUIList::CanScrollForward()
{
	for (TUINT32 i = m_uiFocussedItem; i < m_uiNumItems && m_aItems != TNULL; ++i)
		if (!m_aItems[i].IsVisible()) return TTRUE;
	return TFALSE;
}

void TXUIList::UpdateScrollIndicator(TINT a_iDirection, TBOOL a_bScrolling)
{
	TXUIScrollEnd* pScrollEnd = GetScrollEnd(a_iDirection);
	// Checked before the assertion, so a list without a marker in this direction may be updated
	// even if it is not scrollable.
	if (pScrollEnd == TNULL) return;
	TASSERT_SITE(TTRUE == m_bScrollable, "TTRUE == m_bScrollable", "TASSERT");
	TBOOL bForward = a_iDirection == SCROLL_DOWN || a_iDirection == SCROLL_RIGHT;
	if (bForward ? CanScrollForward() : CanScrollBack()) {
		if (a_bScrolling)
			pScrollEnd->PlayNamedFrameRange(TXUITimelineControl::FRAME_SCROLLING, TXUITimelineControl::FRAME_ENDSCROLLING);
		else
			pScrollEnd->PlayNamedFrameRange(TXUITimelineControl::FRAME_SCROLLMORE,
			                                TXUITimelineControl::FRAME_ENDSCROLLMORE);
	} else {
		pScrollEnd->PlayNamedFrameRange(TXUITimelineControl::FRAME_NORMAL, TXUITimelineControl::FRAME_ENDNORMAL);
	}
}

// ---- Timelines ----

void TXUIList::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                 TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex == XURXUIListData::Prop_Wrap, "a_uiPropIndex == XURXUIListData::Prop_Wrap", "TASSERT");
	// A flag cannot be blended, so the value of the starting key holds and a_uiTo and a_fScalar
	// are ignored. Only the value 1 turns wrapping on.
	if (a_uiPropIndex == XURXUIListData::Prop_Wrap) m_bWrap = a_uiFrom == 1;
}

void TXUIList::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                      TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The list and control levels carry no float properties.
	if (a_uiObjectIndex < 2) return;
	// Goes straight to the element, so both skipped levels come off the index: 2 becomes element
	// level 0.
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
