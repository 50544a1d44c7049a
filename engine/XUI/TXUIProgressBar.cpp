/*
 * Shows an integer as a position on the body's timeline and as decimal text in the visual. Create
 * reads the value and range, finds the body, stops its timeline and notes the time it starts from.
 * Later changes, from callers or from timeline keys of the Value property, pass through SetValue,
 * which clamps them and lets ShowValue seek the timeline. Without a body timeline SetValue still
 * stores the value but redraws nothing.
 */
#include "engine/XUI/TXUIProgressBar.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "engine/XUI/XURXUIProgressBarData.h"

namespace Varen {

namespace {

TObject* CreateXUIProgressBar()
{
	return new (TXUI::s_pHeap) TXUIProgressBar;
}

constexpr TWCHAR s_wszProgressBody[] = u"ProgressBody";

// An interpolated key of the progress level: the keys are signed, a + (b - a) * t truncated.
TINT ProgressBarKeyValue(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	// The cast restores the sign, so a key of 0xFFFFFFFF is -1. From -10 to 5 at 0.5 the result is
	// -2.5, truncated towards zero to -2.
	const double dFrom = TINT32(a_uiFrom);
	const double dTo = TINT32(a_uiTo);
	const double dScalar = std::fmin(std::fmax(double(a_fScalar), 0.0), 1.0);
	return TINT(std::trunc(dFrom + (dTo - dFrom) * dScalar));
}

// Where a value lies in the range, 0..1; an empty range counts as its start.
TFLOAT ProgressBarFraction(TINT a_iValue, TINT a_iMin, TINT a_iMax)
{
	// Doubles keep the difference of two far-apart bounds from overflowing. The test below also
	// catches a maximum under the minimum and prevents a division by zero.
	const double dSpan = double(a_iMax) - double(a_iMin);
	if (dSpan <= 0.0) return 0.0f;
	return TFLOAT((double(a_iValue) - double(a_iMin)) / dSpan);
}

} // namespace

TDEFINE_CLASS_FULL(TXUIProgressBar, TXUIControl, &CreateXUIProgressBar, &TCreateObjectInPlace<TXUIProgressBar>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUIProgressBar));

TXUIProgressBar::TXUIProgressBar()
    : m_wszValueText{}, m_iValue(0), m_iRangeMin(0), m_iRangeMax(0), m_pBodyTimeline(TNULL), m_fBodyStartTime(0.0f),
      m_pBody(TNULL)
{
}

TBOOL TXUIProgressBar::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIControl::Create(a_pResource, a_pRecord, a_bCreateChildren);
	const XURXUIProgressBarData* pRecord = XURXUIProgressBarData::FromElementData(a_pRecord);
	if (pRecord != TNULL) {
		m_iValue = pRecord->m_iValue;
		m_iRangeMin = pRecord->m_iRangeMin;
		m_iRangeMax = pRecord->m_iRangeMax;
	}
	T2String16::Format(m_wszValueText, VALUE_TEXT_SIZE, u"%d", m_iValue);
	TXUIElement* pVisual = GetVisual();
	if (pVisual == TNULL) return TTRUE;
	// The text is set before the body is looked up, so a visual without a "ProgressBody" still
	// shows the starting number.
	pVisual->SetTextPresenters(m_wszValueText, 1, -1);

	m_pBody = pVisual->FindChildElement(s_wszProgressBody);
	TXUIGroup* pGroup = TObject::DynamicCast<TXUIGroup>(m_pBody);
	if (pGroup != TNULL) {
		m_pBodyTimeline = pGroup->GetTimelineControl();
		// The bar's state frames no longer move the body.
		pGroup->SetDisableTimelineRecursion(TTRUE);
		m_pBodyTimeline->Stop();
		m_fBodyStartTime = std::fmax(m_pBodyTimeline->GetTime(), 0.0f);
	}
	if (m_pBodyTimeline != TNULL) ShowValue(m_iValue);
	return TTRUE;
}

void TXUIProgressBar::ShowValue(TINT a_iValue)
{
	const TFLOAT fFraction = ProgressBarFraction(a_iValue, m_iRangeMin, m_iRangeMax);
	// With a start time of 2, a duration of 10 and 30 in a range of 0 to 100, the body is parked
	// at 2 + 10 * 0.3 = 5. The timeline and the visual are not tested here; callers must have
	// both.
	m_pBodyTimeline->SetTime(m_fBodyStartTime + m_pBodyTimeline->GetDuration() * fFraction, TFALSE);
	T2String16::Format(m_wszValueText, VALUE_TEXT_SIZE, u"%d", a_iValue);
	GetVisual()->SetTextPresenters(m_wszValueText, 1, -1);
}

void TXUIProgressBar::SetValue(TINT a_iValue)
{
	if (a_iValue > m_iRangeMax) a_iValue = m_iRangeMax;
	else if (a_iValue < m_iRangeMin) a_iValue = m_iRangeMin;
	// An equal value skips the redraw, so keys that hold the same value cost no seek or text
	// update.
	if (m_pBodyTimeline != TNULL && GetVisual() != TNULL && a_iValue != m_iValue) ShowValue(a_iValue);
	m_iValue = a_iValue;
}

void TXUIProgressBar::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                        TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		// Each class level takes one object index for itself, so the base counts from one lower.
		TXUIControl::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TASSERT_SITE(a_uiPropIndex < XURXUIProgressBarData::Prop_NUMOF, "a_uiPropIndex < Prop_NUMOF", "TASSERT");
	if (a_uiPropIndex == XURXUIProgressBarData::Prop_Value)
		SetValue(ProgressBarKeyValue(a_uiFrom, a_uiTo, a_fScalar));
}

void TXUIProgressBar::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                             TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// Two levels are skipped at once, progress bar and control, so object 2 is object 0 of the
	// element.
	if (a_uiObjectIndex < 2) return;
	TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 2, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
