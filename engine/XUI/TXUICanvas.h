#pragma once
// The root element of every scene file ("XuiCanvas" records) and of the XUI system, under
// which the live scenes hang. Its timelines name children by id; a child added later with such
// an id becomes the element that timeline drives. The canvas ticks only its children: its own
// timelines never advance by themselves.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUITimelineControl.h"

namespace Varen {

class T2GUIElement;

class TXUICanvas : public TXUIElement
{
	TDECLARE_CLASS(TXUICanvas, TXUIElement)

public:
	TXUICanvas();
	// The timelines go first, then the element and its children.
	~TXUICanvas() override;

	// The element's create, then the named frames and timelines of the record.
	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;

	// Appends a_pElement as the last child; the first timeline whose controlled id is the
	// child's id then drives the child. A child without the XUI flag is asserted against and
	// drives nothing.
	void AddChild(T2GUIElement* a_pElement);

	TXUITimelineControl* GetTimelineControl() { return &m_oTimelineControl; }
	const TXUITimelineControl* GetTimelineControl() const { return &m_oTimelineControl; }

private:
	TXUITimelineControl m_oTimelineControl;
};

} // namespace Varen
