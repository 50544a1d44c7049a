#pragma once
// A control with nothing of its own, so that scene files can place plain controls (texts
// through their visuals) that the game may derive from.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUILabel : public TXUIControl
{
	TDECLARE_CLASS(TXUILabel, TXUIControl)

public:
	TXUILabel() = default;
	~TXUILabel() override = default;

	// Object 0 (the label level) has no properties; higher ones go to the control level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 (label) and 1 (control) have no float properties; higher ones go to the element.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

} // namespace Varen
