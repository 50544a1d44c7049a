#pragma once
// A control's skin ("XuiVisual" records at the root of a skin scene file): a small element tree
// of frames, highlights and presenters, made by name for every control that names it. It plays
// its own timelines (the control's visual states are its named frames) and hands the control's
// text and image to the presenters inside it, matched by data index.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUITimelineControl.h"

namespace Varen {

class TXUIVisual : public TXUIElement
{
	TDECLARE_CLASS(TXUIVisual, TXUIElement)

public:
	TXUIVisual();
	// The timelines go first, then the element and its children.
	~TXUIVisual() override;

	// Advances the own timelines, then ticks the children.
	void Tick(TFLOAT a_fDeltaTime) override;
	// Always creates the children; then reads the named frames and timelines and plays them
	// whole.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// The own timelines first, then the XUI children.
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void StopTimeline() override;
	// Object 0 is the visual level, which has no properties: its values are dropped. Higher
	// objects go to the element level, one lower.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// Text presenters of a_iTextIndex show the text (visible when it is not null), the other
	// text presenters hide; image presenters likewise with the image; other XUI children are
	// asked the same.
	void SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex, TINT a_iImageIndex,
	                   TINT a_iTextFlags) override;
	// With a text, the text presenters of a_iIndex show it; a null text changes nothing.
	void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength) override;
	// Colour indices (TUINT8 per character) and colour table (TUINT32) for the text presenters
	// of a_iIndex; their visibility stays.
	void SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex) override;
	// Image presenters of a_iIndex show the image (visible when it is not null); the others hide.
	void SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex) override;

	// Seconds of the named frame of that name; -1 when there is none.
	TFLOAT GetNamedFrameTime(const TWCHAR* a_wszName) const;
	// Poses the timelines at a_fTime without wrap when it differs from the current time.
	void SetTime(TFLOAT a_fTime);

	TXUITimelineControl* GetTimelineControl() { return &m_oTimelineControl; }
	const TXUITimelineControl* GetTimelineControl() const { return &m_oTimelineControl; }

private:
	TXUITimelineControl m_oTimelineControl;
};

} // namespace Varen
