#pragma once
// An integer value in [RangeMin, RangeMax] set by the player ("XuiSlider"). The group named
// "SliderBody" in its visual holds two 100-frame segments from its "Normal" and "Focus" named
// frames (the unfocused and focused looks); the body is parked along the segment of the current
// look at the value's fraction of the range. Direction commands step the value by Step; a mouse
// press captures the UI system's input and drags the value with the pointer until the pointer
// button is released. The value's decimal text goes to the visual's text presenters of data
// index 1.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUITimelineControl;

class TXUISliderBar : public TXUIControl
{
	TDECLARE_CLASS(TXUISliderBar, TXUIControl)

public:
	static constexpr TINT VALUE_TEXT_SIZE = 256;
	// The length of each look's segment of the body timeline: 100 frames at 60 per second.
	static constexpr TFLOAT SEGMENT_SECONDS = 1.6666667f;

	TXUISliderBar();
	// Releases the UI system's capture when the slider holds it.
	~TXUISliderBar() override;

	// ---- T2GUIElement ----
	// Outside the normal and focused states the drag ends (the capture stays).
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// The control, the record's range, step and orientation, the body (its timeline taken out
	// of the visual's state frames), then the record's value.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the slider level: Value, Step, AccelInc and AccelTime take the interpolated
	// key (Value unclamped, nothing redrawn), Vertical the stepped key; the range has no effect.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- TXUIControl ----
	// Accept from the mouse starts a drag (capturing input) and jumps to the pointer when it
	// hovers the slider; up and down (vertical) or left and right step the value.
	TBOOL HandleButtonDown(TINT a_iCommand, TINT a_iController) override;
	// Button 0 ends a drag and releases the capture, also one kept after the drag ended.
	TBOOL HandlePointerButton(TINT a_iButton, TINT a_iController) override;
	// While dragging: the value at the pointer's fraction along the slider. A slider whose
	// screen transform cannot be inverted ignores the move.
	TBOOL HandlePointerMove(TINT a_iX, TINT a_iY, TINT a_iController) override;
	// Losing focus ends a drag; the body moves to the segment of the new look.
	void SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill) override;

	// ---- Slider ----
	virtual TINT GetValue() { return m_iValue; }
	// A different value is clamped into the range, stored, written and shown on the body.
	virtual void SetValue(TINT a_iValue);
	// Writes the value's text and hands it to the visual's presenters of data index 1.
	virtual void UpdateValueText();
	// Parks the body at the value along the current look's segment.
	void UpdateThumb();

	TINT GetRangeMin() const { return m_iRangeMin; }
	TINT GetRangeMax() const { return m_iRangeMax; }
	TINT GetStep() const { return m_iStep; }
	TBOOL IsVertical() const { return m_bVertical; }
	TBOOL IsDragging() const { return m_bDragging; }
	TINT GetAccelInc() const { return m_iAccelInc; }
	TINT GetAccelTime() const { return m_iAccelTime; }
	const TWCHAR* GetValueText() const { return m_wszValueText; }
	TXUIElement* GetBody() const { return m_pBody; }
	TXUITimelineControl* GetBodyTimeline() const { return m_pBodyTimeline; }
	TFLOAT GetNormalTime() const { return m_fNormalTime; }
	TFLOAT GetFocusTime() const { return m_fFocusTime; }

private:
	// The mouse branch of accept: capture, drag, jump to a hovering pointer.
	void StartDrag();

	TWCHAR m_wszValueText[VALUE_TEXT_SIZE];
	TINT m_iValue;
	TINT m_iRangeMin;
	TINT m_iRangeMax;
	TINT m_iStep;
	TXUITimelineControl* m_pBodyTimeline;
	TFLOAT m_fNormalTime;
	TFLOAT m_fFocusTime;
	TBOOL m_bVertical;
	TINT m_iAccelInc;
	TINT m_iAccelTime;
	TBOOL m_bDragging;
	TXUIElement* m_pBody;
	TXUIElement* m_pThumb;
};

} // namespace Varen
