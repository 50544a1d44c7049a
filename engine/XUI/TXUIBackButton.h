#pragma once
// A button that also answers the back command ("XuiBackButton"): from the default controller,
// back (or accept while focused) presses it when its scene has a scene to return to, and the
// press end pops the scene before the ancestors hear of the press.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIButton.h"

namespace Varen {

class TXUIBackButton : public TXUIButton
{
	TDECLARE_CLASS(TXUIBackButton, TXUIButton)

public:
	// ---- TXUIElement ----
	// Object 0 is its own level, which has no properties; higher ones go to the button.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// Back, or accept while focused, from the default controller: presses when the scene has a
	// back scene, else refuses. Anything else as a plain button.
	TBOOL HandleButtonDown(TINT a_iButton, TINT a_iController) override;
	// Pops the scene, ends the press as a button does, then loses focus; true.
	TBOOL OnPressEnd() override;
};

} // namespace Varen
