#pragma once
// An element that gathers others under one node with a timeline of its own. Every timeline
// request is carried out on the group's own timeline, then passed to the children. Presenter
// data handed down by a control's visual is passed on to the text and image presenters among
// the group's children, so presenters may sit at any depth below a visual.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUITimelineControl.h"

namespace Varen {

class TXUIGroup : public TXUIElement
{
	TDECLARE_CLASS(TXUIGroup, TXUIElement)

public:
	TXUIGroup();
	~TXUIGroup() override;

	// ---- T2GUIElement ----
	// The group's timeline, then the children.
	void Tick(TFLOAT a_fDeltaTime) override;

	// ---- TXUIElement ----
	// The element with its children, then the group's timeline, started from its beginning.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Each acts on the group's timeline, then passes to the children.
	void PlayNamedFrameRange(TINT a_iFrom, TINT a_iTo) override;
	void PlayNamedFrameRangeByName(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo) override;
	void SetTimelineRange(TFLOAT a_fBegin, TFLOAT a_fEnd) override;
	void StopTimeline() override;
	// Object 0 (the group level) has no properties; higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	// Presenter children of a matching association take the data and are shown, the others
	// are hidden; any other child gets the call (SetTextPresenterData with association 0).
	void SetPresenters(const TWCHAR* a_wszText, const TWCHAR* a_wszImage, TINT a_iTextIndex, TINT a_iImageIndex,
	                   TINT a_iTextFlags) override;
	void SetTextPresenters(const TWCHAR* a_wszText, TINT a_iIndex, TINT a_iLength) override;
	void SetTextPresenterData(const void* a_pData, const void* a_pExtra, TINT a_iIndex) override;
	void SetImagePresenters(const TWCHAR* a_wszImage, TINT a_iIndex) override;
	// Passed to every XUI child.
	void ResolveNavLinks(TXUIElement* a_pRoot) override;

	TXUITimelineControl* GetTimelineControl() { return &m_oTimelineControl; }

private:
	TXUITimelineControl m_oTimelineControl;
};

} // namespace Varen
