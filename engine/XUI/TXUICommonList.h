#pragma once
// The list whose items are written in the scene file: three multi-line strings give the item
// texts, image paths and navigation paths, one line per item, each line ended by "\r\n". The
// line feeds of the text string add to the item count. Pressing an item with a navigation path
// opens scene 0 of the resource that path names and moves to it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIList.h"

namespace Varen {

class TXUICommonList : public TXUIList
{
	TDECLARE_CLASS(TXUICommonList, TXUIList)

public:
	// Line feeds of ItemsText beyond this many items are refused.
	static constexpr TUINT32 MAX_ITEMS = 1024;

	TXUICommonList();
	// Frees the copied strings, the per-item strings and their arrays, then the list.
	~TXUICommonList() override;

	// ---- TXUIElement ----
	// The list, then the item count and per-item strings of the record and its item template.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 (the item strings) cannot be animated; higher ones go to the list level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIList ----
	// The item's line of ItemsText or ItemsImage; null past the lines or outside the items.
	const TWCHAR* GetItemText(TINT a_iItemIndex) override;
	const TWCHAR* GetItemImage(TINT a_iItemIndex) override;
	// Opens scene 0 of the resource the item's navigation path names and pushes it from the
	// list's scene; nothing without a path, resource or scene.
	void OnItemPress(TXUIListItem* a_pItem) override;

	// The item's navigation path, or null.
	const TWCHAR* GetItemNavPath(TINT a_iItemIndex) const;

private:
	enum : TINT
	{
		STRINGS_TEXT,
		STRINGS_IMAGE,
		STRINGS_NAVPATH,
		STRINGS_NUMOF,
	};

	// The line of one of the three strings of an item, or null.
	const TWCHAR* GetLine(TINT a_iStrings, TINT a_iItemIndex) const;
	// Fills an array of m_uiNumItems entries with the lines of a_wszString; lines past the
	// array are dropped.
	void SplitLines(const TWCHAR* a_wszString, TWCHAR** a_apLines);
	// The record's visual record, looked up without the second-skin prefix rule.
	XURXUIObjectData* FindTemplateVisual(TXUIResource* a_pResource, XURXUIElementData* a_pRecord) const;

	// Copies of ItemsText, ItemsImage and ItemsNavPath.
	TWCHAR* m_awszItems[STRINGS_NUMOF];
	// Per item, the lines of each string (null past the string's lines).
	TWCHAR** m_aapItemLines[STRINGS_NUMOF];
	// Entries of each line array.
	TUINT32 m_uiNumLines;
};

} // namespace Varen
