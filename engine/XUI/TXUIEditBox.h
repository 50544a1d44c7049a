#pragma once
// An edit field of a scene file ("XuiEdit"): a plain control that shows its Text through its
// visual. Its record's editing properties are read and checked only; there is no text entry,
// caret movement or key handling, so every command goes on to its ancestors.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIEditBox : public TXUIControl
{
	TDECLARE_CLASS(TXUIEditBox, TXUIControl)

public:
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The edit level has no timeline effect; higher objects go to the control level, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 and 1 have no float properties; higher ones go to the element level.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

} // namespace Varen
