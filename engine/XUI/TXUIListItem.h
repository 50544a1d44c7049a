#pragma once
// The item of an XUI list ("XuiListItem"), made by its list from the list-item record of the
// list's skin visual. A checkable item (the record's Checkable) behaves as a check box and also
// tells its list that its check changed; any other item behaves as a push button: accept plays
// "Press" with the UI's press pending, and at "EndPress" the list hears OnItemPress before the
// item's ancestors get OnPress. The layout values the list reads stay in the record.
//
// The list is reached through a checked cast: an item whose parent is not a list reports it
// and calls no list hook.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUICheckBox.h"

namespace Varen {

class TXUIList;

class TXUIListItem : public TXUICheckBox
{
	TDECLARE_CLASS(TXUIListItem, TXUICheckBox)

public:
	// Not checkable until created from a record that says so.
	TXUIListItem();

	// ---- TXUIElement ----
	// The check box, then checkable exactly when the record's Checkable is set.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The item level has no timeline effect; higher objects go to the check box, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// A non-checkable item sets the UI's press pending; then the check box's toggle.
	TBOOL OnPressEvent() override;
	// The list's OnItemPress, then the check box's press end.
	TBOOL OnPressEnd() override;
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override;

	// ---- Check box ----
	// Checkable: the check box's change, then the list's OnItemChecked (even when unchanged).
	// Otherwise the value is ignored and the item enters the pressed state, playing "Press".
	void SetChecked(TBOOL a_bChecked) override;

	// The parent as a list; null (reported) when it is none.
	TXUIList* GetParentList();
};

} // namespace Varen
