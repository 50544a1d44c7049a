#pragma once
// The elements of the HTML types ("XuiHtmlPresenter", "XuiHtmlElement", "XuiHtmlControl"):
// created, placed, animated and drawn as plain elements and controls. The HTML content their
// records name is not shown, and timeline keys of their own level change nothing.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUIHTMLPresenter : public TXUIElement
{
	TDECLARE_CLASS(TXUIHTMLPresenter, TXUIElement)

public:
	// Object 0 (its own level) is dropped; higher ones go to the element one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

class TXUIHTMLElement : public TXUIElement
{
	TDECLARE_CLASS(TXUIHTMLElement, TXUIElement)

public:
	// Object 0 (its own level) is dropped; higher ones go to the element one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

class TXUIHTMLControl : public TXUIControl
{
	TDECLARE_CLASS(TXUIHTMLControl, TXUIControl)

public:
	// Object 0 is dropped; higher ones go to the control one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 and 1 (its own level and the control level, which has no float) are dropped;
	// higher ones go to the element two lower.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

} // namespace Varen
