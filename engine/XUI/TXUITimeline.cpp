/*
 * Reads keyframed animation from a resource and plays it on an element. TXUITimelineData loads a
 * list of property references and a table of keyframe values, and refuses data that breaks its
 * limits. TXUITimeline keeps a pointer to that data and to the resource, so both must outlive it.
 * Its Create binds it to an element, SetTime finds the pair of keys around a time, and Update
 * blends their values and hands them to the element. SetTime changes nothing on the element by
 * itself, and Update does nothing until a time has been set.
 */
#include "engine/XUI/TXUITimeline.h"

#include <cmath>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

// First bytes of the two longer reference forms.
constexpr TUINT8 XUITIMELINE_REF_WITH_INDEX = 0x83;
// Unlike 0x83, which just marks its form, this byte is also the top byte of the reference word.
constexpr TUINT8 XUITIMELINE_REF_FULL_WORD = 0x02;

// About one over the square root of two: a vector with this x and y has length one and points
// along the diagonal.
constexpr TFLOAT XUITIMELINE_UNIT_DIAGONAL = 0.7071f;

// Reads the same 32 bits as a float, where a cast would convert the number: 0x3F800000 becomes
// 1.0. Values are stored as plain words, and the record says which of them are floats.
TFLOAT BitsToFloat(TUINT32 a_uiBits)
{
	TFLOAT fValue;
	memcpy(&fValue, &a_uiBits, sizeof(fValue));
	return fValue;
}

// The cast drops the fraction towards zero. Ease divides by the same EASE_ONE to get the value
// back.
TINT16 ToEaseFixed(TFLOAT a_fValue)
{
	return TINT16(a_fValue * TXUITimeline::EASE_ONE);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TXUITimelineData

TXUITimelineData::TXUITimelineData()
    : m_pOwner(TNULL), m_pControlledChild(TNULL), m_aKeyframeData(TNULL), m_aPropRefs(TNULL), m_auiValues(TNULL),
      m_uiNumProperties(0), m_uiNumKeyframes(0), m_uiObjectNameIndex(0)
{
}

// The keyframes' row pointers lead into m_auiValues, so the rows are not freed one by one.
TXUITimelineData::~TXUITimelineData()
{
	delete[] m_aKeyframeData;
	delete[] m_aPropRefs;
	delete[] m_auiValues;
}

// The owner must be set and its children already present, since the controlled child is looked up
// here and the later checks and value sizes depend on it. A failed read leaves what was allocated
// so far to the destructor.
TBOOL TXUITimelineData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TASSERT(m_pOwner != TNULL);
	// A second read would overwrite the array pointers and leak the first arrays.
	if (m_aPropRefs != TNULL || m_aKeyframeData != TNULL) return a_rReader.Fail("timeline read twice");

	TUINT32 uiNumProperties;
	if (!a_rReader.ReadUInt16(m_uiObjectNameIndex) || !a_rReader.ReadUInt32(uiNumProperties)) return TFALSE;
	if (m_uiObjectNameIndex == 0) return a_rReader.Fail("timeline without a controlled child");
	// The count is checked before the allocation and before it is narrowed to 16 bits below. The
	// next test compares it with the bytes left: 30 bytes can hold at most 10 references.
	if (uiNumProperties >= MAX_PROPERTIES) return a_rReader.Fail("10000 or more timeline properties");
	// Each reference takes at least three bytes.
	if (uiNumProperties > a_rReader.GetRemaining() / 3) return a_rReader.Fail("timeline properties past the end");
	m_pControlledChild = m_pOwner->FindChildByIdIndex(m_uiObjectNameIndex);
	if (m_pControlledChild == TNULL) return a_rReader.Fail("timeline controlled child is not a child of its owner");

	m_uiNumProperties = TUINT16(uiNumProperties);
	if (m_uiNumProperties > 0) m_aPropRefs = new (TXUI::s_pHeap) TXUITimelinePropRef[m_uiNumProperties];
	for (TUINT32 i = 0; i < m_uiNumProperties; ++i) {
		if (!ReadPropRef(a_pResource, a_rReader, m_aPropRefs[i])) return TFALSE;
	}
	return ReadKeyframes(a_rReader);
}

// Finds the size by doing the complete load, so the object is filled afterwards. The result is
// added to a_ruiSize, which the caller must have initialised. Three keyframes of two properties
// count as 3 keyframes, 6 value words and 2 references. On failure the total is left alone.
TBOOL TXUITimelineData::GetLoadedSize(TXUIResource* a_pResource, TXUIReader& a_rReader, XURXUIObjectData* a_pOwner,
                                      TUINT32& a_ruiSize)
{
	m_pOwner = a_pOwner;
	if (!Load(a_pResource, a_rReader)) return TFALSE;
	a_ruiSize += XURXUIObjectData::ArraySize(m_uiNumKeyframes, sizeof(TXUITimelineKeyframe)) +
	             XURXUIObjectData::ArraySize(TUINT32(m_uiNumKeyframes) * m_uiNumProperties, sizeof(TUINT32)) +
	             XURXUIObjectData::ArraySize(m_uiNumProperties, sizeof(TXUITimelinePropRef));
	return TTRUE;
}

// A reference takes one of three forms, chosen by its first byte. 0x83 is followed by a full word
// and an index, nine bytes in all. 0x02 is followed by three more bytes of the word. Any other
// byte is followed by two, and the low byte is 0: 0x01 and then 0x0203 give 0x01020300.
TBOOL TXUITimelineData::ReadPropRef(TXUIResource* a_pResource, TXUIReader& a_rReader, TXUITimelinePropRef& a_rRef) const
{
	a_rRef.m_uiWord = 0;
	// -1 stands for no index. Only the 0x83 form can replace it, and a gradient property that
	// still has -1 is refused below.
	a_rRef.m_iIndex = -1;
	TUINT8 uiForm;
	if (!a_rReader.ReadUInt8(uiForm)) return TFALSE;
	if (uiForm == XUITIMELINE_REF_WITH_INDEX) {
		TUINT32 uiIndex;
		if (!a_rReader.ReadUInt32(a_rRef.m_uiWord) || !a_rReader.ReadUInt32(uiIndex)) return TFALSE;
		a_rRef.m_iIndex = TINT32(uiIndex);
	} else {
		TUINT16 uiMiddle;
		if (!a_rReader.ReadUInt16(uiMiddle)) return TFALSE;
		a_rRef.m_uiWord = (TUINT32(uiForm) << 24) | (TUINT32(uiMiddle) << 8);
		TUINT8 uiLow = 0;
		if (uiForm == XUITIMELINE_REF_FULL_WORD && !a_rReader.ReadUInt8(uiLow)) return TFALSE;
		a_rRef.m_uiWord |= uiLow;
	}

	// The reference is checked against the child's record once, at load time. ApplyProperty later
	// uses the same numbers without asking again.
	if (!a_rRef.IsFigureProp()) {
		if (!m_pControlledChild->ValidateTimelineProp(a_rRef.GetObject(), a_rRef.GetProperty()))
			return a_rReader.Fail("timeline property its controlled child does not have");
	} else {
		const TWCHAR* wszType = a_pResource->GetString(m_pControlledChild->GetTypeIndex());
		if (T2String16::Compare(wszType, u"XuiFigure") != 0)
			return a_rReader.Fail("figure timeline property on a child that is no figure");
		if (!m_pControlledChild->ValidateSubProp(a_rRef.GetProperty(), a_rRef.GetSub()))
			return a_rReader.Fail("figure timeline property the figure does not have");
		if (a_rRef.IsGradientProp() && a_rRef.m_iIndex == -1)
			return a_rReader.Fail("gradient timeline property without a stop");
	}
	// ReadKeyframes reads four bytes for any size other than 1 or 2, so a size outside these three
	// has to be stopped here or the reader would lose its place.
	const TUINT32 uiSize = GetValueSize(a_rRef);
	if (uiSize != 1 && uiSize != 2 && uiSize != 4) return a_rReader.Fail("timeline property of no value size");
	return TTRUE;
}

TUINT32 TXUITimelineData::GetValueSize(const TXUITimelinePropRef& a_rRef) const
{
	if (a_rRef.IsFigureProp()) return m_pControlledChild->GetSubPropSize(a_rRef.GetProperty(), a_rRef.GetSub());
	return m_pControlledChild->GetTimelinePropSize(a_rRef.GetObject(), a_rRef.GetProperty());
}

// The values lie in one flat array, one row per keyframe and one word per property. With 3
// properties the row of keyframe 2 starts at word 6. Update indexes the rows in the order of the
// property references.
TBOOL TXUITimelineData::ReadKeyframes(TXUIReader& a_rReader)
{
	TUINT32 uiNumKeyframes;
	if (!a_rReader.ReadUInt32(uiNumKeyframes)) return TFALSE;
	if (uiNumKeyframes >= MAX_KEYFRAMES) return a_rReader.Fail("1000 or more keyframes");
	// The next-key search needs a pair of keyframes to stand between.
	if (uiNumKeyframes < 2) return a_rReader.Fail("timeline of fewer than two keyframes");
	// Each keyframe takes eight bytes and at least one per value.
	if (TUINT64(uiNumKeyframes) * (8 + m_uiNumProperties) > a_rReader.GetRemaining())
		return a_rReader.Fail("keyframes past the end");

	m_uiNumKeyframes = TUINT16(uiNumKeyframes);
	m_aKeyframeData = new (TXUI::s_pHeap) TXUITimelineKeyframe[m_uiNumKeyframes];
	const TUINT32 uiNumValues = TUINT32(m_uiNumKeyframes) * m_uiNumProperties;
	// A timeline without properties is accepted. Its rows are then null, and the loops over the
	// properties do not touch them.
	if (uiNumValues > 0) m_auiValues = new (TXUI::s_pHeap) TUINT32[uiNumValues];

	for (TUINT32 k = 0; k < m_uiNumKeyframes; ++k) {
		TXUITimelineKeyframe& rKey = m_aKeyframeData[k];
		TUINT32* puiRow = m_auiValues ? m_auiValues + k * m_uiNumProperties : TNULL;
		rKey.m_puiValues = puiRow;
		TUINT32 uiTime;
		TUINT8 uiEaseIn, uiEaseOut;
		if (!a_rReader.ReadUInt32(uiTime) || !a_rReader.ReadUInt8(rKey.m_uiInterpolation) ||
		    !a_rReader.ReadUInt8(uiEaseIn) || !a_rReader.ReadUInt8(uiEaseOut) || !a_rReader.ReadUInt8(rKey.m_uiEaseScale))
			return TFALSE;
		if (uiTime >= MAX_KEYFRAME_TIME) return a_rReader.Fail("keyframe time of 5000 frames or more");
		// Equal or falling times would give segments of no length.
		if (k > 0 && uiTime <= m_aKeyframeData[k - 1].m_uiKeyframeTime) return a_rReader.Fail("keyframe times do not rise");
		rKey.m_uiKeyframeTime = TUINT16(uiTime);
		// The ease bytes are signed, so a stored 0xCE means -50.
		rKey.m_iEaseIn = TINT8(uiEaseIn);
		rKey.m_iEaseOut = TINT8(uiEaseOut);

		// The values have no size of their own in the data; the property tells how many bytes to
		// take. Shorter values are widened with zero bits to fill the word.
		for (TUINT32 p = 0; p < m_uiNumProperties; ++p) {
			TBOOL bRead;
			switch (GetValueSize(m_aPropRefs[p])) {
				case 1: {
					TUINT8 uiValue;
					bRead = a_rReader.ReadUInt8(uiValue);
					puiRow[p] = uiValue;
					break;
				}
				case 2: {
					TUINT16 uiValue;
					bRead = a_rReader.ReadUInt16(uiValue);
					puiRow[p] = uiValue;
					break;
				}
				default: bRead = a_rReader.ReadUInt32(puiRow[p]); break;
			}
			if (!bRead) return TFALSE;
		}
	}
	return TTRUE;
}

// ---------------------------------------------------------------------------------------------
// TXUITimeline

TXUITimeline::TXUITimeline()
    : m_wszControlledID(TNULL), m_pControlledElement(TNULL), m_pRetargetElement(TNULL), m_fEndTime(0.0f),
      m_fCurrentTime(-1.0f), m_uiNextXUIKey(0), m_pResource(TNULL), m_pData(TNULL), m_iEaseIn(0), m_iEaseOut(0),
      m_uiEaseScale(50)
{
	// The first and last control points stay at (0, 0) and (1, 1). SetEase replaces the two
	// between them.
	const TINT16 iDiagonal = ToEaseFixed(XUITIMELINE_UNIT_DIAGONAL);
	const TINT16 iOne = ToEaseFixed(1.0f);
	m_aEaseCurve[0] = {0, 0};
	m_aEaseCurve[1] = {iDiagonal, iDiagonal};
	m_aEaseCurve[2] = {TINT16(-iDiagonal), TINT16(-iDiagonal)};
	m_aEaseCurve[3] = {iOne, iOne};
}

TBOOL TXUITimeline::Create(TXUIResource* a_pResource, const TXUITimelineData* a_pData, TXUIElement* a_pOwner)
{
	TASSERT(0 < a_pData->GetObjectNameIndex());
	m_wszControlledID = a_pResource->GetString(a_pData->GetObjectNameIndex());
	// The element is found by name and may be missing. Update and Reset then work only if there is
	// a retarget element.
	m_pControlledElement = a_pOwner->FindChildElement(m_wszControlledID);
	m_pResource = a_pResource;
	m_pData = a_pData;
	const TUINT32 uiNumKeyframes = a_pData->GetNumKeyframes();
	m_fEndTime = (uiNumKeyframes > 0) ? GetKeyTime(uiNumKeyframes - 1) : 0.0f;
	return TTRUE;
}

TFLOAT TXUITimeline::GetKeyTime(TUINT32 a_uiKey) const
{
	// Keys are stored in whole frames; the rest of the class works in seconds.
	return TFLOAT(m_pData->GetKeyframe(a_uiKey).m_uiKeyframeTime) / FRAMES_PER_SECOND;
}

void TXUITimeline::SetTime(TFLOAT a_fTime, TBOOL a_bLoop)
{
	// Loaded data holds two keyframes or more, at rising times, so the end lies after 0.
	if (m_pData == TNULL || m_pData->GetNumKeyframes() < 2) return;
	const TUINT32 uiLastKey = m_pData->GetNumKeyframes() - 1;
	const TFLOAT fEnd = GetKeyTime(uiLastKey);
	// Only a time past the end is changed. With an end of 2 seconds, 2.5 becomes 0.5 when looping
	// and 2 otherwise, while exactly 2 stays and shows the last key.
	if (a_fTime > fEnd) a_fTime = a_bLoop ? std::fmod(a_fTime, fEnd) : fEnd;
	m_fCurrentTime = a_fTime;
	TASSERT(m_uiNextXUIKey <= uiLastKey);

	// Forward moves resume from the previous segment, backward ones from the start.
	TUINT32 uiKey = 0;
	// With keys at 0, 1, 2 and 3 seconds and next key 3, a time of 2.5 resumes at key 2 and finds
	// key 3 at once. A time of 0.5 lies before key 2, so the search starts again at key 0 and ends
	// at next key 1.
	if (m_uiNextXUIKey >= 2) {
		uiKey = m_uiNextXUIKey - 1;
		if (a_fTime < GetKeyTime(uiKey)) uiKey = 0;
	}
	// The next key is at least 1 and at most the last, so Update can read the key before it as
	// well, even at the very end.
	++uiKey;
	while (a_fTime >= GetKeyTime(uiKey) && uiKey < uiLastKey) ++uiKey;
	m_uiNextXUIKey = uiKey;
	TASSERT(m_uiNextXUIKey > 0 && m_uiNextXUIKey <= uiLastKey);
}

void TXUITimeline::Update()
{
	if (m_pControlledElement == TNULL && m_pRetargetElement == TNULL) return;
	// A time of -1 marks a timeline that has not been started, or was reset.
	if (m_pData == TNULL || m_pData->GetNumKeyframes() < 2 || m_fCurrentTime == -1.0f) return;
	TASSERT(m_uiNextXUIKey > 0);
	// Without this return the index of the earlier key would fall below zero and wrap round.
	if (m_uiNextXUIKey == 0) return;

	// The earlier key of the pair decides how the segment is interpolated and eased.
	const TXUITimelineKeyframe& rA = m_pData->GetKeyframe(m_uiNextXUIKey - 1);
	const TXUITimelineKeyframe& rB = m_pData->GetKeyframe(m_uiNextXUIKey);
	TUINT8 uiMode = rA.m_uiInterpolation;
	// The curve is rebuilt only when the ease settings differ from those last used, which spares
	// the rotations on most updates of one segment.
	if (uiMode == TXUITimelineKeyframe::INTERP_EASED &&
	    (rA.m_iEaseIn != m_iEaseIn || rA.m_iEaseOut != m_iEaseOut || rA.m_uiEaseScale != m_uiEaseScale)) {
		m_iEaseIn = rA.m_iEaseIn;
		m_iEaseOut = rA.m_iEaseOut;
		m_uiEaseScale = rA.m_uiEaseScale;
		SetEase(m_iEaseIn, m_iEaseOut, m_uiEaseScale);
	}

	const TFLOAT fTimeA = GetKeyTime(m_uiNextXUIKey - 1);
	const TFLOAT fTimeB = GetKeyTime(m_uiNextXUIKey);
	// Keys one frame apart step from one value to the next.
	if (rB.m_uiKeyframeTime - rA.m_uiKeyframeTime == 1) uiMode = TXUITimelineKeyframe::INTERP_HOLD;

	// The divisor cannot be zero because loading demands rising key times. The clamp matters
	// before the first key: with keys at 1 and 2 seconds, a time of 0.5 gives -0.5, which becomes
	// 0 and shows the first key.
	TFLOAT fT = (m_fCurrentTime - fTimeA) / (fTimeB - fTimeA);
	if (fT > 1.0f) fT = 1.0f;
	else if (fT < 0.0f) fT = 0.0f;

	// A held segment keeps the earlier value until the timeline's end. There the factor jumps to
	// 1, since no later segment would show the last key: with keys at 0 and 2 seconds, 1.9 gives
	// the first value and 2 the second. Modes other than eased and hold keep the linear factor.
	if (uiMode == TXUITimelineKeyframe::INTERP_EASED) fT = Ease(fT);
	else if (uiMode == TXUITimelineKeyframe::INTERP_HOLD) fT = (m_fEndTime > m_fCurrentTime) ? 0.0f : 1.0f;

	for (TUINT32 p = 0; p < m_pData->GetNumProperties(); ++p)
		ApplyProperty(p, rA.m_puiValues[p], rB.m_puiValues[p], fT);
}

// Puts the first key's values back on the element and forgets the segment, so the next SetTime
// searches from the start. The second value is passed as 0 with a factor of 0, so a blend takes
// nothing from it.
void TXUITimeline::Reset()
{
	m_uiNextXUIKey = 0;
	if (m_pData != TNULL && m_pData->GetNumKeyframes() > 0 &&
	    (m_pControlledElement != TNULL || m_pRetargetElement != TNULL)) {
		const TXUITimelineKeyframe& rFirst = m_pData->GetKeyframe(0);
		for (TUINT32 p = 0; p < m_pData->GetNumProperties(); ++p) ApplyProperty(p, rFirst.m_puiValues[p], 0, 0.0f);
	}
	m_fCurrentTime = -1.0f;
}

// The callers make sure that at least one of the two elements exists. Values travel as raw words
// and are turned into floats only where the child's record says so.
void TXUITimeline::ApplyProperty(TUINT32 a_uiProp, TUINT32 a_uiBefore, TUINT32 a_uiAfter, TFLOAT a_fT)
{
	const TXUITimelinePropRef& rRef = m_pData->GetProperty(a_uiProp);
	const XURXUIObjectData* pRecord = m_pData->GetControlledChild();

	if (rRef.IsFigureProp()) {
		// Figure properties go to the controlled element alone; the retarget element is not used
		// for them. They are skipped quietly if that element is missing or is no figure.
		if (m_pControlledElement == TNULL || !m_pControlledElement->IsA(&TGetClass(TXUIFigure))) return;
		TASSERT(!rRef.IsGradientProp() || rRef.m_iIndex != -1);
		TXUIFigure* pFigure = static_cast<TXUIFigure*>(m_pControlledElement);
		const TUINT32 uiIndex = TUINT32(rRef.m_iIndex);
		if (pRecord->IsFloatSubProp(rRef.GetProperty(), rRef.GetSub())) {
			pFigure->ApplySubFloatProp(m_pResource, rRef.GetProperty(), rRef.GetSub(), BitsToFloat(a_uiBefore),
			                           BitsToFloat(a_uiAfter), a_fT, uiIndex);
		} else {
			pFigure->ApplySubProp(m_pResource, rRef.GetProperty(), rRef.GetSub(), a_uiBefore, a_uiAfter, a_fT, uiIndex);
		}
		return;
	}

	TXUIElement* pTarget = m_pControlledElement;
	TUINT32 uiObject = rRef.GetObject();
	if (m_pRetargetElement != TNULL) {
		pTarget = m_pRetargetElement;
		// The retarget element gets the object number one higher. In a class that keeps object 0
		// for its own level, as TXUIText does, object 0 of the record then reaches the level
		// below.
		++uiObject;
	}
	// The record describes the original child, so it is asked with the unshifted object number.
	if (pRecord->IsFloatTimelineProp(rRef.GetObject(), rRef.GetProperty())) {
		pTarget->ApplyTimelineFloatProp(m_pResource, uiObject, rRef.GetProperty(), BitsToFloat(a_uiBefore),
		                                BitsToFloat(a_uiAfter), a_fT);
	} else {
		pTarget->ApplyTimelineProp(m_pResource, uiObject, rRef.GetProperty(), a_uiBefore, a_uiAfter, a_fT);
	}
}

// An ease of 100 turns the tangent by 45 degrees, as PI / 4 is an eighth of a full turn, and 50
// turns it by 22.5. The scale is a percentage of the tangent's length: with ease in 0 and scale 50
// the first inner point is about (0.354, 0.354).
void TXUITimeline::SetEase(TINT8 a_iEaseIn, TINT8 a_iEaseOut, TUINT8 a_uiEaseScale)
{
	const TFLOAT fScale = TFLOAT(a_uiEaseScale) / 100.0f;
	const TFLOAT fQuarterTurn = TMath::PI / 4.0f;

	TVector2 vIn(XUITIMELINE_UNIT_DIAGONAL, XUITIMELINE_UNIT_DIAGONAL);
	vIn.Rotate(TFLOAT(a_iEaseIn) / 100.0f * fQuarterTurn);
	vIn.Normalise();
	// The out tangent is turned about the end point, but the stored point is the normalised
	// sum at distance s from the origin, not an offset from (1, 1).
	TVector2 vOut(-XUITIMELINE_UNIT_DIAGONAL, -XUITIMELINE_UNIT_DIAGONAL);
	vOut.Rotate(TFLOAT(a_iEaseOut) / 100.0f * fQuarterTurn);
	vOut.Set(vOut.x + 1.0f, vOut.y + 1.0f);
	// The sum cannot be zero: (1, 1) is about 1.414 long and the turned vector has length one, so
	// at least 0.414 remains to normalise.
	vOut.Normalise();

	m_aEaseCurve[1] = {ToEaseFixed(vIn.x * fScale), ToEaseFixed(vIn.y * fScale)};
	m_aEaseCurve[2] = {ToEaseFixed(vOut.x * fScale), ToEaseFixed(vOut.y * fScale)};
}

TFLOAT TXUITimeline::Ease(TFLOAT a_fT) const
{
	// Only the y coordinates take part: x of the control points never reaches the result.
	TFLOAT afY[4];
	for (TINT i = 0; i < 4; ++i) afY[i] = TFLOAT(m_aEaseCurve[i].m_iY) / EASE_ONE;
	// The two ends return the stored points directly, so a key's own value is met without rounding
	// from the polynomial.
	if (a_fT == 0.0f) return afY[0];
	if (a_fT == 1.0f) return afY[3];
	const TFLOAT fU = 1.0f - a_fT;
	// A cubic Bezier in y, with the time factor used directly as the curve parameter. At 0.5 the
	// four points weigh 0.125, 0.375, 0.375 and 0.125.
	return fU * fU * fU * afY[0] + 3.0f * a_fT * fU * fU * afY[1] + 3.0f * a_fT * a_fT * fU * afY[2] +
	       a_fT * a_fT * a_fT * afY[3];
}

} // namespace Varen
