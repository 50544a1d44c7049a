#pragma once
// A button whose record describes a message box ("XuiMessageBoxButton"): it presses as a plain
// button; its message-box values stay in the record and nothing applies them.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIButton.h"

namespace Varen {

class TXUIMsgBoxButton : public TXUIButton
{
	TDECLARE_CLASS(TXUIMsgBoxButton, TXUIButton)

public:
	// ---- TXUIElement ----
	// Object 0 is its own level, whose keys change nothing; higher ones go to the button.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
};

} // namespace Varen
