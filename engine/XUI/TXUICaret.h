#pragma once
// The caret element of a scene file ("XuiCaret"): a control without properties of its own or
// behaviour beyond a control's.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUICaret : public TXUIControl
{
	TDECLARE_CLASS(TXUICaret, TXUIControl)

public:
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The caret level is empty; higher objects go to the control level, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 and 1 have no float properties; higher ones go to the element level.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

} // namespace Varen
