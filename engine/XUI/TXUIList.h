#pragma once
// The list control of the XUI element tree. At creation it finds its skin visual, takes the
// visual's list-item record as the template of a fixed number of items, lays the items out in a
// column, a row or a grid, and makes the scroll-end markers the visual holds. It then owns focus
// among its items: the four direction commands move the focused item (optionally wrapping), a
// focused item outside the list's area scrolls every item by one step, and the markers show
// whether more items lie beyond each edge. A pointer over an item focuses it.
//
// The list has no item source of its own: a derived class sets m_uiNumItems before creation
// and supplies texts and images through GetItemText and GetItemImage.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIListItem;
class TXUIScrollEnd;
class XURXUIObjectData;

class TXUIList : public TXUIControl
{
	TDECLARE_CLASS(TXUIList, TXUIControl)

public:
	// Scroll-end directions, the markers' slots.
	enum : TINT
	{
		SCROLL_UP,
		SCROLL_DOWN,
		SCROLL_LEFT,
		SCROLL_RIGHT,
		SCROLL_NUMOF,
	};

	// Item arrangements (the template's Layout); any other value stacks every item on the
	// template's position and takes no navigation.
	enum : TUINT32
	{
		LAYOUT_COLUMN = 0,
		LAYOUT_ROW = 1,
		LAYOUT_COLUMN_ALT = 2,
		LAYOUT_ROW_ALT = 3,
		// Rows, left to right, a new row when the next column would not fit the width.
		LAYOUT_ROWS = 4,
		// Columns, top to bottom, a new column when the next row would not fit the height.
		LAYOUT_COLUMNS = 5,
	};

	// UI commands.
	enum : TINT
	{
		COMMAND_PRESS,
		COMMAND_BACK,
		COMMAND_UP,
		COMMAND_DOWN,
		COMMAND_LEFT,
		COMMAND_RIGHT,
	};

	// No items, no template, no markers, no wrap.
	TXUIList();
	// Deletes the items and the markers, then the control.
	~TXUIList() override;

	// ---- TXUIElement ----
	// The control, Wrap, then the skin visual's item template and scroll-end records.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Creates and places the items and the markers, then anchors the children for the size
	// difference between the visual's design size and the list.
	void OnCreated() override;
	// The list itself when the point is over it (focusing the item under the point), else null.
	TXUIElement* GetElementAt(const TVector2& a_rvPoint, const TVector2& a_rvScale, TINT a_iController) override;
	// Object 0 is the list level (Wrap); higher ones go to the control level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// Press goes to the focused item; the directions move focus by the layout. False when the
	// layout does not move that way or an end was reached without wrap.
	TBOOL HandleButtonDown(TINT a_iCommand, TINT a_iController) override;
	// The focused item takes the focus change, then the list.
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override;

	// ---- List operations ----
	// A checkable item changed its check; nothing here.
	virtual void OnItemChecked(TXUIListItem* a_pItem);
	// Not called by the system.
	virtual TBOOL ReservedItemQuery(TINT a_iArgument);
	// Some item before, or at and after, the focused one is hidden.
	virtual TBOOL CanScrollBack();
	virtual TBOOL CanScrollForward();
	// Plays on the marker of that direction "Scrolling" (a_bScrolling) or "ScrollMore" while
	// the list can scroll that way, else "Normal".
	virtual void UpdateScrollIndicator(TINT a_iDirection, TBOOL a_bScrolling);
	// Item accessors; an index outside [0, GetNumItems()) is reported and ignored (null,
	// false, nothing done).
	virtual const TWCHAR* GetItemText(TINT a_iItemIndex);
	virtual void SetItemText(TINT a_iItemIndex, const TWCHAR* a_wszText);
	virtual const TWCHAR* GetItemImage(TINT a_iItemIndex);
	virtual void SetItemImage(TINT a_iItemIndex, const TWCHAR* a_wszImagePath);
	virtual TBOOL IsItemChecked(TINT a_iItemIndex);
	virtual void SetItemChecked(TINT a_iItemIndex, TBOOL a_bChecked);
	virtual TBOOL IsItemEnabled(TINT a_iItemIndex);
	virtual void SetItemEnabled(TINT a_iItemIndex, TBOOL a_bEnabled);
	virtual void SetItemVisible(TINT a_iItemIndex, TBOOL a_bVisible);
	virtual TINT GetFocussedItem();
	// Moves the list's focused index, scrolling horizontally when the new item lies outside
	// the width; the new item gains focus when the list next does.
	virtual void SetFocussedItem(TINT a_iFocussedItem);
	// -1 when the item is not one of the list's.
	virtual TINT GetItemIndex(TXUIListItem* a_pItem);
	virtual TUINT32 GetNumItems();
	// An item's press completed; nothing here.
	virtual void OnItemPress(TXUIListItem* a_pItem);

	// Null outside [0, GetNumItems()) and before the items exist.
	TXUIListItem* GetItem(TINT a_iItemIndex) const;
	// Focuses the item and scrolls it into view (column and row layouts).
	void ChangeFocussedItem(TUINT32 a_uiFocussedItem);
	TXUIScrollEnd* GetScrollEnd(TINT a_iDirection) const;
	TBOOL IsWrap() const { return m_bWrap; }
	TBOOL IsScrollable() const { return m_bScrollable; }
	TBOOL IsSecondSkin() const { return m_bSecondSkin; }
	TXUIListItem* GetHoverItem() const { return m_pHoverItem; }
	const TVector2& GetItemSpacing() const { return m_vItemSpacing; }
	XURXUIObjectData* GetVisualData() const { return m_pVisualData; }
	XURXUIElementData* GetItemTemplate() const { return m_pItemTemplate; }
	// The template's Layout; an arrangement without navigation when there is no template.
	TUINT32 GetLayout() const;
	// Items per row (or column) of a grid, never 0.
	TUINT32 GetItemsPerRow();

protected:
	// The skin resource the items and markers are made from: the second skin when the visual
	// came from there, else the common skin.
	TXUIResource* GetSkinResource() const;
	// The index is reported and refused (false) outside [0, GetNumItems()) or without items.
	TBOOL IsItemIndex(TINT a_iItemIndex) const;
	// The visual record of a name: the common skin, then the second skin (without the name's
	// "skin2" prefix when a_bStripPrefix). a_rbSecondSkin tells where it was found.
	static XURXUIObjectData* FindSkinVisual(const TWCHAR* a_wszName, TBOOL a_bStripPrefix, TBOOL& a_rbSecondSkin);
	// The visual record of the record's XUI types, most derived first, each tried in the common
	// skin and then the second skin.
	static XURXUIObjectData* FindTypeVisual(TXUIResource* a_pResource, XURXUIElementData* a_pRecord,
	                                        TBOOL& a_rbSecondSkin);
	// The record when it is a list-item record that makes list items; else null.
	static XURXUIElementData* AsItemTemplate(XURXUIObjectData* a_pRecord);

	TUINT32 m_uiNumItems;
	TUINT32 m_uiFocussedItem;
	XURXUIElementData* m_pItemTemplate;
	TXUIListItem* m_aItems;
	XURXUIElementData* m_apScrollEndData[SCROLL_NUMOF];
	TXUIScrollEnd* m_apScrollEnds[SCROLL_NUMOF];
	TVector2 m_vItemSpacing;
	TXUIListItem* m_pHoverItem;
	XURXUIObjectData* m_pVisualData;
	TBOOL m_bWrap;
	TBOOL m_bScrollable;
	TBOOL m_bSecondSkin;

private:
	void CreateItems();
	void CreateScrollEnds();
	// Takes the last list-item record of the visual as the template and the first scroll-end
	// record of each direction.
	void TakeVisualChildren();
	// The new index of a direction command; false when the layout does not move that way or
	// an end was reached without wrap.
	TBOOL NextIndex(TINT a_iCommand, TUINT32 a_uiOld, TUINT32& a_ruiNew);
	// Clamps the focused index, scrolls by one step when the new item lies outside the list on
	// that axis, and moves the item focus.
	void MoveFocus(TUINT32 a_uiOld, TBOOL a_bVertical, TINT a_iScrollDirection, TINT a_iOtherDirection);
	// Every item shown exactly when it lies within the list along that axis; a_bInclusive
	// counts an item ending on the far edge as inside.
	void ShowItemsInside(TBOOL a_bVertical, TBOOL a_bInclusive);
};

} // namespace Varen
