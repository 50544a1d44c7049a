#pragma once
// An integer value in [RangeMin, RangeMax] shown by a timeline ("XuiProgressBar"): the group
// named "ProgressBody" in its visual is parked at the time of the value along the body's
// timeline, so the scene author animates the fill over that timeline, and the value's decimal
// text goes to the visual's text presenters of data index 1. It takes no command and no pointer
// input; it changes through SetValue and timelines only. The body's children keep the positions
// its keys give them.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIControl.h"

namespace Varen {

class TXUITimelineControl;

class TXUIProgressBar : public TXUIControl
{
	TDECLARE_CLASS(TXUIProgressBar, TXUIControl)

public:
	// Wide characters of the value text, terminator included.
	static constexpr TINT VALUE_TEXT_SIZE = 256;

	TXUIProgressBar();

	// ---- TXUIElement ----
	// The control, the record's range and value, then the body: its timeline is stopped (the
	// bar's state frames no longer reach it) and parked at the value.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Object 0 is the progress level: Value (interpolated) goes through SetValue, the range has
	// no effect; higher objects go to the control level, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	// Objects 0 and 1 have no float properties; higher ones go to the element level.
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// ---- Progress bar ----
	virtual TINT GetValue() { return m_iValue; }
	// Clamped into the range and stored; a change moves the body and rewrites the text.
	virtual void SetValue(TINT a_iValue);
	virtual TINT GetRangeMin() { return m_iRangeMin; }
	// The range setters store the bound only: nothing is clamped or redrawn.
	virtual void SetRangeMin(TINT a_iRangeMin) { m_iRangeMin = a_iRangeMin; }
	virtual TINT GetRangeMax() { return m_iRangeMax; }
	virtual void SetRangeMax(TINT a_iRangeMax) { m_iRangeMax = a_iRangeMax; }

	const TWCHAR* GetValueText() const { return m_wszValueText; }
	TXUIElement* GetBody() const { return m_pBody; }
	TXUITimelineControl* GetBodyTimeline() const { return m_pBodyTimeline; }
	TFLOAT GetBodyStartTime() const { return m_fBodyStartTime; }

private:
	// Parks the body at the value's time and shows the value's text.
	void ShowValue(TINT a_iValue);

	TWCHAR m_wszValueText[VALUE_TEXT_SIZE];
	TINT m_iValue;
	TINT m_iRangeMin;
	TINT m_iRangeMax;
	TXUITimelineControl* m_pBodyTimeline;
	TFLOAT m_fBodyStartTime;
	TXUIElement* m_pBody;
};

} // namespace Varen
