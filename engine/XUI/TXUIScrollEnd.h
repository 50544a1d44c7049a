#pragma once
// The scroll marker at one end of a scrollable XUI list ("XuiScrollEnd"), made by its list from
// a scroll-end record of the list's skin visual, one per direction. The list plays its
// "ScrollMore", "Scrolling" and "Normal" frames; when its "Scrolling" frames reach
// "EndScrolling" the marker asks its list to refresh it, so that it settles on "ScrollMore" or
// "Normal". The list is reached through a checked cast: a marker whose parent is not a list
// reports it and asks nothing.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIScrollEnd : public TXUIControl
{
	TDECLARE_CLASS(TXUIScrollEnd, TXUIControl)

public:
	// Direction 0 (up).
	TXUIScrollEnd();

	// ---- TXUIElement ----
	// The control, then the record's Direction.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The scroll-end level has no timeline effect (Direction cannot be keyframed); higher
	// objects go to the control level, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// "EndScrolling" reached: the list refreshes this marker, not scrolling. Always taken.
	TBOOL OnScrollEnd() override;

	// 0 up, 1 down, 2 left, 3 right.
	TUINT32 GetDirection() const { return m_uiDirection; }

private:
	TUINT32 m_uiDirection;
};

} // namespace Varen
