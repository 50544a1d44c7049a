#pragma once
// What the sample-level stages check of a text on screen: where an element lies on the frame,
// the presenter that shows a control's text, and the pixels inside a box that stand apart from
// the ground the text is drawn on (its glyphs).

#include <string>
#include <vector>

#include "engine/Core/TTypes.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"

namespace Varen {
class TXUIElement;
class TXUITextPresenter;
}

namespace VarenTest {
namespace SampleLevel {

// A colour of the sample data (0xAARRGGBB) as the frame holds it (red in the lowest byte).
constexpr TUINT32 FrameColour(TUINT32 a_uiARGB)
{
	return ((a_uiARGB & 0xFFu) << 16) | (a_uiARGB & 0xFF00u) | ((a_uiARGB >> 16) & 0xFFu);
}

// The pixels an element covers on the frame: columns m_iLeft up to m_iRight, rows m_iTop up to
// m_iBottom (both ends excluded), clipped to the frame.
struct PixelBox
{
	int m_iLeft = 0;
	int m_iTop = 0;
	int m_iRight = 0;
	int m_iBottom = 0;

	int Width() const { return m_iRight - m_iLeft; }
	int Height() const { return m_iBottom - m_iTop; }
};

// The box of the element as the GUI draws it on a frame of that size.
PixelBox ElementBox(Varen::TXUIElement* a_pElement, const Frame& a_rFrame);

// The text presenter of a control's visual that shows the control's own text (data association
// 0); null without one.
Varen::TXUITextPresenter* ControlTextPresenter(Varen::TXUIElement* a_pControl);

// The text the presenter holds, "" for none.
std::u16string PresentedText(const Varen::TXUITextPresenter* a_pPresenter);

// The box's pixels farther than a_iTolerance in some channel from each of the grounds (red in
// the lowest byte): the glyphs of a text drawn on one of them.
int CountPixelsApart(const Frame& a_rFrame, const PixelBox& a_rBox, const std::vector<TUINT32>& a_rvecGrounds, int a_iTolerance);

// The frame's pixels within a_iTolerance in every channel of a_uiColour (red in the lowest byte),
// those inside the boxes left out.
int CountPixelsNearOutside(const Frame& a_rFrame, TUINT32 a_uiColour, int a_iTolerance, const std::vector<PixelBox>& a_rvecBoxes);

// The box's pixels inside the frame, row by row: two equal texts drawn in the same box give
// equal lists.
std::vector<TUINT32> BoxPixels(const Frame& a_rFrame, const PixelBox& a_rBox);

} // namespace SampleLevel
} // namespace VarenTest
