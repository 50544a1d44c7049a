#pragma once
// A button that navigates by itself ("XuiNavButton"): when its press completes it opens the
// first scene of the scene file its PressPath names and pushes it over its own scene, with the
// transition variants its record gives for the old and the new scene.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIButton.h"

namespace Varen {

class TXUINavButton : public TXUIButton
{
	TDECLARE_CLASS(TXUINavButton, TXUIButton)

public:
	// Longest press path taken, in characters.
	static constexpr TINT MAX_PRESS_PATH = 255;

	TXUINavButton();

	// ---- TXUIElement ----
	// The button's creation, then the press path and the two transition indices of the record.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0: SrcTransIndex and DestTransIndex (stepped) replace the stored indices; PressPath
	// and StayVisible change nothing. Higher objects go to the button.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// The button's press end (OnPress to the ancestors), then scene 0 of the press path's
	// resource (looked up in lower case) is created and pushed: beside the button's scene when
	// that lies inside another scene, else on the canvas. Returns the press end's result.
	TBOOL OnPressEnd() override;

	const TWCHAR* GetPressPath() const { return m_wszPressPath; }
	TUINT32 GetSrcTransIndex() const { return m_uiSrcTransIndex; }
	TUINT32 GetDestTransIndex() const { return m_uiDestTransIndex; }

private:
	// Creates and pushes the scene of the press path; nothing when it names no loaded scene file.
	void OpenPressPath();

	const TWCHAR* m_wszPressPath;
	TUINT32 m_uiSrcTransIndex;
	TUINT32 m_uiDestTransIndex;
};

} // namespace Varen
