/*
 * Lets the user change an integer within a range by dragging or by direction commands, and shows
 * it as text and as a thumb. The thumb is not placed directly: the value picks a time in the
 * body's stopped timeline, whose keys hold the positions. Input goes through SetValue, which
 * clamps and refreshes both displays, while timeline keys write the fields straight. A drag is a
 * flag plus the UI's pointer capture; losing focus clears just the flag, and the button handler
 * releases the capture.
 */
#include "engine/XUI/TXUISliderBar.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Input/TInputDXDeviceMouse.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUISliderBarData.h"

namespace Varen {

namespace {

TObject* CreateXUISliderBar()
{
	return new (TXUI::s_pHeap) TXUISliderBar;
}

constexpr TWCHAR s_wszSliderBody[] = u"SliderBody";
constexpr TWCHAR s_wszSliderNormal[] = u"Normal";
constexpr TWCHAR s_wszSliderFocus[] = u"Focus";

// An interpolated key of the slider level: the keys are signed, a + (b - a) * t truncated.
TINT SliderBarKeyValue(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// The bits are read as signed, and a double holds any 32-bit integer exactly. From -10 to 5 at
	// 0.5 the result is -2.5, truncated to -2. A NaN scalar counts as 0, since fmax returns its
	// other argument.
	const double dFrom = TINT32(a_uiFrom);
	const double dTo = TINT32(a_uiTo);
	const double dScalar = std::fmin(std::fmax(double(a_fScalar), 0.0), 1.0);
	return TINT(std::trunc(dFrom + (dTo - dFrom) * dScalar));
}

// Where a value lies in the range, 0..1; an empty range counts as its start, and a keyed value
// outside the range keeps the body within its segment.
TFLOAT SliderBarFraction(TINT a_iValue, TINT a_iMin, TINT a_iMax)
{
	// The differences are taken in doubles because a range such as the lowest to the highest int
	// would overflow an int. A range whose maximum lies below its minimum is treated like an empty
	// one.
	const double dSpan = double(a_iMax) - double(a_iMin);
	if (dSpan <= 0.0) return 0.0f;
	return TFLOAT(std::fmin(std::fmax((double(a_iValue) - double(a_iMin)) / dSpan, 0.0), 1.0));
}

// The value one step up or down, kept within the values an int holds.
TINT SliderBarStep(TINT a_iValue, TINT a_iStep, TBOOL a_bDown)
{
	const TINT64 iSum = TINT64(a_iValue) + (a_bDown ? -TINT64(a_iStep) : TINT64(a_iStep));
	if (iSum > TINT64(TINT32_MAX)) return TINT32_MAX;
	if (iSum < TINT64(TINT32_MIN)) return TINT32_MIN;
	return TINT(iSum);
}

// The command comes from the mouse: the device that last drove the UI is one.
TBOOL IsSliderMouseCommand()
{
	const TInputDevice* pDevice =
	    TInputDevice::GetRegisteredDevice(TXUIPointerInputListener::GetLastUIInputDevice());
	// The accept command can also come from other devices, which have no pointer to drag with.
	return pDevice != TNULL && pDevice->IsA(&TGetClass(TInputDXDeviceMouse));
}

} // namespace

TDEFINE_CLASS_FULL(TXUISliderBar, TXUIControl, &CreateXUISliderBar, &TCreateObjectInPlace<TXUISliderBar>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUISliderBar));

TXUISliderBar::TXUISliderBar()
    : m_wszValueText{}, m_iValue(0), m_iRangeMin(0), m_iRangeMax(0), m_iStep(1), m_pBodyTimeline(TNULL),
      m_fNormalTime(0.0f), m_fFocusTime(0.0f), m_bVertical(TFALSE), m_iAccelInc(0), m_iAccelTime(0),
      m_bDragging(TFALSE), m_pBody(TNULL), m_pThumb(TNULL)
{
}

TXUISliderBar::~TXUISliderBar()
{
	TXUI* pXUI = TXUI::GetSingleton();
	// Otherwise the UI would go on holding a pointer to a destroyed control. The singleton may
	// already be gone during shutdown, hence the null test.
	if (pXUI != TNULL && pXUI->GetCapturedControl() == this) pXUI->SetCapturedControl(TNULL);
}

TBOOL TXUISliderBar::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	const XURXUISliderBarData* pRecord = XURXUISliderBarData::FromElementData(a_pRecord);
	if (pRecord != TNULL) {
		m_iRangeMin = pRecord->m_iRangeMin;
		m_iRangeMax = pRecord->m_iRangeMax;
		m_iStep = pRecord->m_iStep;
		m_bVertical = pRecord->m_bVertical;
	}
	// Written here for the initial 0 because SetValue returns early when the record's value is 0
	// as well, and the text would then never be set.
	T2String16::Format(m_wszValueText, VALUE_TEXT_SIZE, u"%d", m_iValue);

	TXUIElement* pVisual = GetVisual();
	if (pVisual != TNULL) {
		pVisual->SetTextPresenters(m_wszValueText, 1, -1);
		m_pBody = pVisual->FindChildElement(s_wszSliderBody);
	}
	// The visual's state frames no longer reach the body.
	if (m_pBody != TNULL) m_pBody->SetDisableTimelineRecursion(TTRUE);
	TXUIGroup* pGroup = TObject::DynamicCast<TXUIGroup>(m_pBody);
	if (pGroup != TNULL) {
		m_pBodyTimeline = pGroup->GetTimelineControl();
		m_pBodyTimeline->PlayNamedFrameRange(TXUITimelineControl::FRAME_NORMAL, TXUITimelineControl::FRAME_ENDNORMAL, 0);
		// Playing selects the normal frames and stopping freezes them, so from here on the time
		// changes when UpdateThumb sets it.
		m_pBodyTimeline->Stop();
		// A missing frame starts its segment at the beginning.
		m_fNormalTime = std::fmax(m_pBodyTimeline->GetNamedFrameTime(s_wszSliderNormal), 0.0f);
		m_fFocusTime = std::fmax(m_pBodyTimeline->GetNamedFrameTime(s_wszSliderFocus), 0.0f);
		m_pThumb = static_cast<TXUIElement*>(pGroup->GetFirstChild());
	}
	// Comes last: clamping needs the range, and UpdateThumb needs the body, its timeline and the
	// segment times.
	if (pRecord != TNULL) SetValue(pRecord->m_iValue);
	return TTRUE;
}

void TXUISliderBar::SetValue(TINT a_iValue)
{
	// The comparison uses the value before clamping. At a maximum of 10, setting 15 passes it, is
	// clamped to 10 and refreshes the display without a change.
	if (a_iValue == m_iValue) return;
	if (a_iValue < m_iRangeMin) a_iValue = m_iRangeMin;
	else if (a_iValue > m_iRangeMax) a_iValue = m_iRangeMax;
	m_iValue = a_iValue;
	UpdateValueText();
	UpdateThumb();
}

void TXUISliderBar::UpdateValueText()
{
	T2String16::Format(m_wszValueText, VALUE_TEXT_SIZE, u"%d", m_iValue);
	if (GetVisual() != TNULL) GetVisual()->SetTextPresenters(m_wszValueText, 1, -1);
}

void TXUISliderBar::UpdateThumb()
{
	// The thumb keeps the position the body's keys give it.
	if (m_pBody == TNULL || m_pThumb == TNULL || m_pBodyTimeline == TNULL) return;
	// Each state has its own segment of SEGMENT_SECONDS covering the whole range. A value of 25 in
	// 0 to 100 lands a quarter of the way into the segment of the current state.
	const TFLOAT fBase = GetState() == STATE_FOCUSED ? m_fFocusTime : m_fNormalTime;
	m_pBodyTimeline->SetTime(fBase + SEGMENT_SECONDS * SliderBarFraction(m_iValue, m_iRangeMin, m_iRangeMax), TFALSE);
}

void TXUISliderBar::StartDrag()
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (!m_bDragging && pXUI != TNULL) pXUI->SetCapturedControl(this);
	// Set before the move below, which does nothing without a drag. With the pointer over the
	// slider the press itself brings the value to the pointer; otherwise the value waits for the
	// next move.
	m_bDragging = TTRUE;
	const TXUIPointerInputListener* pListener = pXUI != TNULL ? pXUI->GetPointerInputListener() : TNULL;
	if (pListener != TNULL && pListener->GetHoveredControl() == this)
		HandlePointerMove(pListener->GetPointerX(), pListener->GetPointerY(), pXUI->GetDefaultController());
}

TBOOL TXUISliderBar::HandleButtonDown(TINT a_iCommand, TINT)
{
	TBOOL bTaken = TFALSE;
	if (a_iCommand == TXUIPointerInputListener::COMMAND_ACCEPT && IsSliderMouseCommand()) {
		StartDrag();
		bTaken = TTRUE;
	}

	// Up lowers the value of a vertical slider, in line with dragging, where the fraction grows
	// with local y.
	TINT iDown = m_bVertical ? TXUIPointerInputListener::COMMAND_UP : TXUIPointerInputListener::COMMAND_LEFT;
	TINT iUp = m_bVertical ? TXUIPointerInputListener::COMMAND_DOWN : TXUIPointerInputListener::COMMAND_RIGHT;
	if (a_iCommand == iDown || a_iCommand == iUp) {
		SetValue(SliderBarStep(m_iValue, m_iStep, a_iCommand == iDown));
		// SetValue skips the text when the value stays the same. A value set by a timeline key has
		// not been shown yet, so the text is written in any case.
		UpdateValueText();
		return TTRUE;
	}
	if (bTaken) UpdateValueText();
	return bTaken;
}

TBOOL TXUISliderBar::HandlePointerButton(TINT a_iButton, TINT)
{
	if (a_iButton != 0) return TFALSE;
	TXUI* pXUI = TXUI::GetSingleton();
	if (m_bDragging && pXUI != TNULL)
		TASSERT_SITE(pXUI->GetCapturedControl() == this, "TXUI::GetSingleton()->GetCapturing() == this", "TASSERT");
	// A drag ended by focus loss keeps the capture: the button lets go of it all the same, so
	// that the UI does not stay held by an idle slider.
	if (pXUI != TNULL && pXUI->GetCapturedControl() == this) pXUI->SetCapturedControl(TNULL);
	m_bDragging = TFALSE;
	return TTRUE;
}

TBOOL TXUISliderBar::HandlePointerMove(TINT a_iX, TINT a_iY, TINT)
{
	if (!m_bDragging) return TFALSE;
	T2GUITransform oScreen;
	T2GUITransform oInverse;
	// Going through the inverse transform brings the pointer into the slider's own space, so
	// moved, scaled or rotated sliders need no special case.
	GetScreenTransform(&oScreen);
	// A slider scaled to nothing has no point under the pointer.
	if (!oScreen.GetInverse(oInverse)) return TFALSE;
	TVector2 vLocal;
	oInverse.Transform(TVector2(TFLOAT(a_iX), TFLOAT(a_iY)), vLocal);

	TFLOAT fWidth, fHeight;
	GetDimensions(fWidth, fHeight);
	const TFLOAT fSize = m_bVertical ? fHeight : fWidth;
	// Written as a negated test so that a NaN size is turned away along with zero and negative
	// ones.
	if (!(fSize > 0.0f)) return TFALSE;
	// Local coordinates have their origin at the slider's centre. With a width of 200, x = -50
	// gives (-50 + 100) / 200 = 0.25.
	double dFraction = ((m_bVertical ? vLocal.y : vLocal.x) + fSize / 2.0f) / fSize;
	if (!(dFraction >= 0.0)) dFraction = 0.0;
	if (dFraction > 1.0) dFraction = 1.0;
	const double dSpan = double(m_iRangeMax) - double(m_iRangeMin);
	// The added 0.5 turns truncation into rounding for values from 0 up: 0.25 of the range 0 to 10
	// is 2.5, which becomes 3.
	SetValue(TINT(std::trunc(double(m_iRangeMin) + dSpan * dFraction + 0.5)));
	return TTRUE;
}

void TXUISliderBar::Tick(TFLOAT a_fDeltaTime)
{
	// Leaving the normal and focused states ends the drag, but the capture stays until the button
	// handler or the destructor gives it up.
	if (GetState() != STATE_NORMAL && GetState() != STATE_FOCUSED) m_bDragging = TFALSE;
	TXUIControl::Tick(a_fDeltaTime);
}

void TXUISliderBar::SetFocus(TBOOL a_bFocus, TBOOL a_bInit, TBOOL a_bKill)
{
	TXUIControl::SetFocus(a_bFocus, a_bInit, a_bKill);
	if (!a_bFocus) m_bDragging = TFALSE;
	// Follows the base call because it reads the control's state to choose between the normal and
	// focus segments.
	UpdateThumb();
}

void TXUISliderBar::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                      TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// Index 0 addresses the slider's own properties. Higher ones belong to base classes, each
	// level taking off one, so 2 reaches TXUIControl as 1.
	if (a_uiObjectIndex > 0) {
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	switch (a_uiPropIndex) {
		// A keyed value is stored as it stands: neither clamped nor shown.
		case XURXUISliderBarData::Prop_Value: m_iValue = SliderBarKeyValue(a_uiFrom, a_uiTo, a_fScalar); break;
		case XURXUISliderBarData::Prop_Step: m_iStep = SliderBarKeyValue(a_uiFrom, a_uiTo, a_fScalar); break;
		case XURXUISliderBarData::Prop_Vertical: m_bVertical = StepValue(a_uiFrom, a_uiTo, a_fScalar) != 0; break;
		case XURXUISliderBarData::Prop_AccelInc: m_iAccelInc = SliderBarKeyValue(a_uiFrom, a_uiTo, a_fScalar); break;
		case XURXUISliderBarData::Prop_AccelTime: m_iAccelTime = SliderBarKeyValue(a_uiFrom, a_uiTo, a_fScalar); break;
		default: break;
	}
}

void TXUISliderBar::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                           TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// Goes past TXUIControl straight to TXUIElement, two levels up, hence the 2 taken off. Float
	// keys for the two levels below are ignored.
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
