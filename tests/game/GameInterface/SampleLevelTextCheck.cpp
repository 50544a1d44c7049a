/*
 * Measures what a text looks like on a captured frame. ElementBox projects a live GUI element to a
 * pixel rectangle, BoxPixels reads the frame inside such a rectangle, and CountPixelsApart builds
 * on it to compare each pixel with the ground colours; CountPixelsNearOutside scans the rest of
 * the frame instead. ControlTextPresenter and PresentedText stay in the GUI tree and give the
 * string itself. Nothing is kept between calls, so a box matches a frame only while the layout is
 * still the one that was drawn.
 */
#include "tests/game/GameInterface/SampleLevelTextCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITextPresenter.h"

namespace VarenTest {
namespace SampleLevel {

PixelBox ElementBox(Varen::TXUIElement* a_pElement, const Frame& a_rFrame)
{
	PixelBox oBox;
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	// The box is still all zeros here, so a missing element or GUI gives an empty box, which holds
	// no pixels.
	if (a_pElement == nullptr || pGUI == nullptr || pGUI->GetRootElement() == nullptr) return oBox;
	// The GUI's space has its origin in the middle of the root, y down; the root fills the frame.
	const float fScaleX = float(a_rFrame.m_uiWidth) / pGUI->GetRootElement()->GetWidth();
	const float fScaleY = float(a_rFrame.m_uiHeight) / pGUI->GetRootElement()->GetHeight();
	Varen::T2GUITransform oScreen;
	a_pElement->GetScreenTransform(&oScreen);
	const float fHalfWidth = 0.5f * a_pElement->GetWidth();
	const float fHalfHeight = 0.5f * a_pElement->GetHeight();
	// Inverted extremes: the first corner replaces all four values.
	float fLeft = 1e9f, fTop = 1e9f, fRight = -1e9f, fBottom = -1e9f;
	// Bit 0 of the index picks the right side and bit 1 the bottom, so 0 to 3 visit every corner.
	// All four are needed because a rotated element can have any of them outermost.
	for (int iCorner = 0; iCorner < 4; ++iCorner) {
		const Varen::TVector2 vLocal((iCorner & 1) ? fHalfWidth : -fHalfWidth, (iCorner & 2) ? fHalfHeight : -fHalfHeight);
		Varen::TVector2 vOut;
		oScreen.Transform(vLocal, vOut);
		// With a frame 1280 wide and a root 1920 wide the scale is 2/3: x = -960 lands on column
		// 640 - 640 = 0, and x = 0 on column 640.
		const float fX = 0.5f * float(a_rFrame.m_uiWidth) + vOut.x * fScaleX;
		const float fY = 0.5f * float(a_rFrame.m_uiHeight) + vOut.y * fScaleY;
		fLeft = std::min(fLeft, fX);
		fRight = std::max(fRight, fX);
		fTop = std::min(fTop, fY);
		fBottom = std::max(fBottom, fY);
	}
	// Clamping both ends makes an element wholly off one side collapse to zero width or height.
	oBox.m_iLeft = std::clamp(int(std::lround(fLeft)), 0, int(a_rFrame.m_uiWidth));
	oBox.m_iRight = std::clamp(int(std::lround(fRight)), 0, int(a_rFrame.m_uiWidth));
	oBox.m_iTop = std::clamp(int(std::lround(fTop)), 0, int(a_rFrame.m_uiHeight));
	oBox.m_iBottom = std::clamp(int(std::lround(fBottom)), 0, int(a_rFrame.m_uiHeight));
	return oBox;
}

Varen::TXUITextPresenter* ControlTextPresenter(Varen::TXUIElement* a_pControl)
{
	if (a_pControl == nullptr || !a_pControl->IsControl()) return nullptr;
	Varen::TXUIElement* pVisual = static_cast<Varen::TXUIControl*>(a_pControl)->GetVisual();
	if (pVisual == nullptr) return nullptr;
	for (Varen::T2GUIElement* pNode = pVisual->GetFirstChild(); pNode != nullptr; pNode = pVisual->GetNextChild(pNode)) {
		auto* pElement = static_cast<Varen::TXUIElement*>(pNode);
		// The flag is tested first because the cast above is unchecked: IsA may be called only
		// once the node is known to be an XUI element.
		if (!pNode->GetFlag(Varen::T2GUIElement::FLAGS_XUIELEMENT) || !pElement->IsA(&TGetClass(Varen::TXUITextPresenter)))
			continue;
		auto* pPresenter = static_cast<Varen::TXUITextPresenter*>(pElement);
		if (pPresenter->GetDataIndex() == 0) return pPresenter;
	}
	return nullptr;
}

std::u16string PresentedText(const Varen::TXUITextPresenter* a_pPresenter)
{
	const TWCHAR* wszText = a_pPresenter != nullptr ? a_pPresenter->GetText() : nullptr;
	return wszText != nullptr ? std::u16string(wszText) : std::u16string();
}

int CountPixelsApart(const Frame& a_rFrame, const PixelBox& a_rBox, const std::vector<TUINT32>& a_rvecGrounds, int a_iTolerance)
{
	// Shifts 0, 8 and 16 cover the three colour channels; the top byte is ignored. With a
	// tolerance of 8, channel values 100 and 108 still match, while 100 and 109 are apart.
	const auto Apart = [a_iTolerance](TUINT32 a_uiPixel, TUINT32 a_uiGround) {
		for (int iShift = 0; iShift < 24; iShift += 8)
			if (std::abs(int((a_uiPixel >> iShift) & 0xFF) - int((a_uiGround >> iShift) & 0xFF)) > a_iTolerance) return true;
		return false;
	};
	int iCount = 0;
	// With no grounds given, all_of is true and the whole box is counted.
	for (TUINT32 uiPixel : BoxPixels(a_rFrame, a_rBox))
		if (std::all_of(a_rvecGrounds.begin(), a_rvecGrounds.end(), [&](TUINT32 a_uiGround) { return Apart(uiPixel, a_uiGround); }))
			++iCount;
	return iCount;
}

int CountPixelsNearOutside(const Frame& a_rFrame, TUINT32 a_uiColour, int a_iTolerance, const std::vector<PixelBox>& a_rvecBoxes)
{
	int iCount = 0;
	for (int y = 0; y < int(a_rFrame.m_uiHeight); ++y) {
		for (int x = 0; x < int(a_rFrame.m_uiWidth); ++x) {
			const bool bInside = std::any_of(a_rvecBoxes.begin(), a_rvecBoxes.end(), [x, y](const PixelBox& a_rBox) {
				return x >= a_rBox.m_iLeft && x < a_rBox.m_iRight && y >= a_rBox.m_iTop && y < a_rBox.m_iBottom;
			});
			// Overlapping boxes do no harm, since a pixel is skipped as soon as one box holds it.
			if (bInside) continue;
			const TUINT32 uiPixel = a_rFrame.m_vecPixels[size_t(y) * a_rFrame.m_uiWidth + size_t(x)];
			bool bNear = true;
			for (int iShift = 0; iShift < 24; iShift += 8)
				bNear = bNear && std::abs(int((uiPixel >> iShift) & 0xFF) - int((a_uiColour >> iShift) & 0xFF)) <= a_iTolerance;
			iCount += bNear ? 1 : 0;
		}
	}
	return iCount;
}

std::vector<TUINT32> BoxPixels(const Frame& a_rFrame, const PixelBox& a_rBox)
{
	std::vector<TUINT32> vecPixels;
	// Clipped again because a caller may pass a box that ElementBox did not make. An inverted or
	// empty box runs no iterations and gives an empty list.
	const int iRight = std::clamp(a_rBox.m_iRight, 0, int(a_rFrame.m_uiWidth));
	const int iBottom = std::clamp(a_rBox.m_iBottom, 0, int(a_rFrame.m_uiHeight));
	for (int y = std::max(a_rBox.m_iTop, 0); y < iBottom; ++y)
		for (int x = std::max(a_rBox.m_iLeft, 0); x < iRight; ++x)
			vecPixels.push_back(a_rFrame.m_vecPixels[size_t(y) * a_rFrame.m_uiWidth + size_t(x)]);
	return vecPixels;
}

} // namespace SampleLevel
} // namespace VarenTest
