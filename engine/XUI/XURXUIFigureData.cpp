/*
 * Reads a figure record with its nested stroke, fill and gradient out of a big-endian block, and
 * answers timeline queries about their properties. Load and MeasureLoad share one reading routine
 * per level; a non-null size pointer makes that routine also add up the heap bytes of the arrays
 * it allocates. Values are consumed in ascending mask-bit order, so the order of the reads is the
 * file format. A value whose bit is clear keeps what the constructor gave it, and a failed read
 * ends the whole load. Points come from the custom data instead, are converted to integer units
 * and then get their curved flags in a second pass.
 */
#include "engine/XUI/XURXUIFigureData.h"

#include <cstddef>
#include <cstring>

#include "engine/Core/TMemory.h"
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// Pairs a timeline path with a property index that counts only within the record owning the table.
struct XURFigurePropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

// The prefix is part of the name: lookups compare the whole path, so "StrokeWidth" alone finds
// nothing.
constexpr XURFigurePropName s_aXURStrokePropNames[] = {
    {"Stroke.StrokeWidth", XURXUIStrokeData::Prop_StrokeWidth},
    {"Stroke.StrokeColor", XURXUIStrokeData::Prop_StrokeColor},
};

// StopPos and StopColor name the indices the other way round from the payload's arrays.
constexpr XURFigurePropName s_aXURGradientPropNames[] = {
    {"Fill.Gradient.Radial", XURXUIGradientData::Prop_Radial},
    {"Fill.Gradient.NumStops", XURXUIGradientData::Prop_NumStops},
    {"Fill.Gradient.StopPos", XURXUIGradientData::Prop_StopColours},
    {"Fill.Gradient.StopColor", XURXUIGradientData::Prop_StopPositions},
};

// Prop_Gradient and Prop_Unnamed have no entry, so neither can be reached by name; the gradient's
// members go through its own table.
constexpr XURFigurePropName s_aXURFillPropNames[] = {
    {"Fill.FillType", XURXUIFillData::Prop_FillType},
    {"Fill.FillColor", XURXUIFillData::Prop_FillColor},
    {"Fill.TextureFileName", XURXUIFillData::Prop_TextureFileName},
    {"Fill.Translation", XURXUIFillData::Prop_Translation},
    {"Fill.Scale", XURXUIFillData::Prop_Scale},
    {"Fill.Rotation", XURXUIFillData::Prop_Rotation},
    {"Fill.WrapX", XURXUIFillData::Prop_WrapX},
    {"Fill.WrapY", XURXUIFillData::Prop_WrapY},
    {"Fill.BrushFlags", XURXUIFillData::Prop_BrushFlags},
};

// Stroke and Fill as whole records have no name here; only their members can be looked up, through
// their own tables.
constexpr XURFigurePropName s_aXURFigurePropNames[] = {
    {"Closed", XURXUIFigureData::Prop_Closed},
    {"Points", XURXUIFigureData::Prop_Points},
};

// Scans linearly for an exact, case-sensitive match; N is deduced from the table. On a miss the
// output index stays untouched, which lets callers chain several tables with ||.
template <size_t N>
TBOOL FindFigurePropName(const XURFigurePropName (&a_raNames)[N], const TCHAR* a_szName, TUINT32& a_ruiPropIndex)
{
	for (const XURFigurePropName& rName : a_raNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	return TFALSE;
}

// The heap bytes of an array, as the sizing pass counts them.
TUINT32 FigureArraySize(TUINT32 a_uiCount, TUINT32 a_uiElementSize)
{
	// Rounds up to a multiple of 16: 5 elements of 4 bytes are 20, plus 15 is 35, masked to 32. An
	// exact 16 stays 16, and 0 stays 0.
	return (a_uiCount * a_uiElementSize + 15) & ~15u;
}

// A u32 whose value must fit below a_uiLimit; false (failed) otherwise.
TBOOL ReadBelow(TXUIReader& a_rReader, TUINT32 a_uiLimit, const TCHAR* a_szWhat, TUINT32& a_ruiValue)
{
	if (!a_rReader.ReadUInt32(a_ruiValue)) return TFALSE;
	// The limit itself is refused: with 1 << 16 the largest accepted value is 65535, so the
	// callers' narrowing to 16 bits loses nothing.
	if (a_ruiValue >= a_uiLimit) return a_rReader.Fail(a_szWhat);
	return TTRUE;
}

// A fill's vector index: u32 below 32768; false (failed) past that or past the table.
TBOOL ReadFillVector(TXUIReader& a_rReader, const TXUIResource* a_pResource, TINT16& a_riIndex)
{
	TUINT32 uiValue;
	// The 15-bit limit keeps the index non-negative once it is a TINT16, so a stored index can
	// never look like the -1 that stands for none.
	if (!ReadBelow(a_rReader, 1u << 15, "fill vector index past 15 bits", uiValue)) return TFALSE;
	if (!a_pResource->IsVectorIndex(TINT(uiValue))) return a_rReader.Fail("fill vector index past the table");
	a_riIndex = TINT16(uiValue);
	return TTRUE;
}

// A path length in pixels as sixths, truncated; false when they do not fit 16 bits.
TBOOL ToPathSixths(TFLOAT a_fPixels, TINT16& a_riValue)
{
	TFLOAT fSixths = a_fPixels * 6.0f;
	// Truncation goes toward zero, so everything strictly between -32769 and 32768 lands in the
	// 16-bit range: 100 pixels give 600, and 32767.5 sixths give 32767. Written as a negated range
	// test so that NaN, which fails both comparisons, is refused as well.
	if (!(fSixths > -32769.0f && fSixths < 32768.0f)) return TFALSE;
	a_riValue = TINT16(fSixths);
	return TTRUE;
}

// Reads x, then y. Both floats are read before either output is written, so a failure leaves the
// pair as it was.
TBOOL ReadPointCoordinates(TXUIReader& a_rReader, TINT16& a_riX, TINT16& a_riY)
{
	TFLOAT fX, fY;
	if (!a_rReader.ReadFloat(fX) || !a_rReader.ReadFloat(fY)) return TFALSE;
	a_riX = TXUIFigurePoint::ToUnits(fX);
	a_riY = TXUIFigurePoint::ToUnits(fY);
	return TTRUE;
}

// Converts back to pixels before subtracting, so the result compares directly with
// CURVED_DISTANCE_SQ. Staying squared avoids a square root.
TFLOAT PointDistanceSq(TINT16 a_iX1, TINT16 a_iY1, TINT16 a_iX2, TINT16 a_iY2)
{
	TFLOAT fDX = TXUIFigurePoint::ToPixels(a_iX1) - TXUIFigurePoint::ToPixels(a_iX2);
	TFLOAT fDY = TXUIFigurePoint::ToPixels(a_iY1) - TXUIFigurePoint::ToPixels(a_iY2);
	return fDX * fDX + fDY * fDY;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XURXUIStrokeData

XURXUIStrokeData::XURXUIStrokeData() : m_fStrokeWidth(0.0f), m_uiStrokeColour(XURXUIFigureData::DEFAULT_COLOUR) {}

TBOOL XURXUIStrokeData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!XURXUIObjectData::Load(a_pResource, a_rReader) || !ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;
	// The width must be tried before the colour: with both bits set they stand in that order, and
	// a clear bit means no bytes at all.
	if ((uiMask & (1u << Prop_StrokeWidth)) && !a_rReader.ReadFloat(m_fStrokeWidth)) return TFALSE;
	if ((uiMask & (1u << Prop_StrokeColor)) && !a_rReader.ReadUInt32(m_uiStrokeColour)) return TFALSE;
	return TTRUE;
}

// The stroke owns no heap arrays, so the running size is left alone and a plain load is enough.
TBOOL XURXUIStrokeData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIStrokeData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32&, TUINT32& a_ruiPropIndex) const
{
	return FindFigurePropName(s_aXURStrokePropNames, a_szName, a_ruiPropIndex);
}

// ---------------------------------------------------------------------------------------------
// XURXUIGradientData

XURXUIGradientData::XURXUIGradientData()
    : m_uiRadial(0), m_uiNumStops(0), m_puiStopColours(TNULL), m_pfStopPositions(TNULL)
{
}

XURXUIGradientData::~XURXUIGradientData()
{
	// Either pointer may still be null, when its array was absent or had a count of 0; delete[]
	// ignores null.
	delete[] m_puiStopColours;
	delete[] m_pfStopPositions;
}

TBOOL XURXUIGradientData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader) && ReadGradientLevel(a_rReader, TNULL);
}

// Performs a real load, allocations included, and adds the array sizes to the caller's running
// total rather than setting it.
TBOOL XURXUIGradientData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader) && ReadGradientLevel(a_rReader, &a_ruiSize);
}

TBOOL XURXUIGradientData::ReadGradientLevel(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	// Worked on as a local 32-bit count until the arrays are known. On a fresh record without the
	// NumStops bit it starts at 0, so no stop is kept even if both arrays are present.
	TUINT32 uiNumStops = m_uiNumStops;
	TUINT32 uiNumColours = 0;
	TUINT32 uiNumPositions = 0;
	if ((uiMask & (1u << Prop_Radial)) && !a_rReader.ReadUInt8(m_uiRadial)) return TFALSE;
	if ((uiMask & (1u << Prop_NumStops)) && !ReadBelow(a_rReader, 1u << 16, "gradient stop count past 16 bits", uiNumStops))
		return TFALSE;
	if (uiMask & (1u << Prop_StopColours)) {
		TUINT8 uiCount;
		if (!a_rReader.ReadUInt8(uiCount)) return TFALSE;
		// Checked before allocating: with 10 bytes left at most 2 colours pass. It also guarantees
		// the reads in the loop enough bytes, which is why their results are not tested.
		if (uiCount > a_rReader.GetRemaining() / 4) return a_rReader.Fail("gradient colours past the end");
		if (uiCount != 0) {
			m_puiStopColours = new (TXUI::s_pHeap) TUINT32[uiCount];
			for (TUINT32 i = 0; i < uiCount; ++i) a_rReader.ReadUInt32(m_puiStopColours[i]);
			if (a_pruiSize) *a_pruiSize += FigureArraySize(uiCount, sizeof(TUINT32));
		}
		// Set outside the allocation branch, so an empty array counts as 0 colours and brings the
		// stop count down to 0.
		uiNumColours = uiCount;
	}
	if (uiMask & (1u << Prop_StopPositions)) {
		TUINT8 uiCount;
		if (!a_rReader.ReadUInt8(uiCount)) return TFALSE;
		if (uiCount > a_rReader.GetRemaining() / 4) return a_rReader.Fail("gradient positions past the end");
		if (uiCount != 0) {
			m_pfStopPositions = new (TXUI::s_pHeap) TFLOAT[uiCount];
			for (TUINT32 i = 0; i < uiCount; ++i) a_rReader.ReadFloat(m_pfStopPositions[i]);
			if (a_pruiSize) *a_pruiSize += FigureArraySize(uiCount, sizeof(TFLOAT));
		}
		uiNumPositions = uiCount;
	}
	// Every stop needs a colour and a position: the gradient keeps what all three counts allow.
	if (uiNumColours < uiNumStops) uiNumStops = uiNumColours;
	// With a stop count of 4, 3 colours and 5 positions, the first clamp gives 3 and this one
	// leaves it at 3. The surplus positions stay allocated but lie beyond m_uiNumStops.
	if (uiNumPositions < uiNumStops) uiNumStops = uiNumPositions;
	m_uiNumStops = TUINT16(uiNumStops);
	return !a_rReader.HasFailed();
}

TBOOL XURXUIGradientData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32&, TUINT32& a_ruiPropIndex) const
{
	return FindFigurePropName(s_aXURGradientPropNames, a_szName, a_ruiPropIndex);
}

// ---------------------------------------------------------------------------------------------
// XURXUIFillData

XURXUIFillData::XURXUIFillData()
    : m_uiFillColour(XURXUIFigureData::DEFAULT_COLOUR), m_uiTextureFileName(0), m_uiFillType(FILLTYPE_SOLID),
      m_iTranslation(-1), m_iScale(-1), m_fRotation(0.0f), m_uiWrapX(0), m_uiWrapY(0)
{
}

TBOOL XURXUIFillData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader) && ReadFillLevel(a_pResource, a_rReader, TNULL);
}

TBOOL XURXUIFillData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader) && ReadFillLevel(a_pResource, a_rReader, &a_ruiSize);
}

// Walks the property bits from 0 up, which is also the order of the values in the stream. Each
// case must consume exactly its own bytes, or all later values are read from the wrong place.
TBOOL XURXUIFillData::ReadFillLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 2, uiMask)) return TFALSE;

	// Mask bits from Prop_NUMOF (11) up are never looked at and consume nothing.
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		TUINT32 uiValue = 0;
		switch (uiProp) {
			case Prop_FillType:
				// Stored in the stream as 32 bits but kept in 16, so larger values are refused
				// instead of being cut down to another type.
				bRead = ReadBelow(a_rReader, 1u << 16, "fill type past 16 bits", uiValue);
				if (bRead) m_uiFillType = TUINT16(uiValue);
				break;
			case Prop_FillColor: bRead = a_rReader.ReadUInt32(m_uiFillColour); break;
			case Prop_TextureFileName:
				// The only two-byte value at this level, in line with the 2 that GetSubPropSize
				// gives for it.
				bRead = a_rReader.ReadUInt16(m_uiTextureFileName);
				if (bRead && !a_pResource->IsStringIndex(m_uiTextureFileName))
					bRead = a_rReader.Fail("fill texture name past the string table");
				break;
			case Prop_Gradient:
				// The gradient is a whole record in the middle of the fill's values; it has to be
				// read to its end before Translation can be. The running total is passed on, so
				// its arrays are counted with the figure's.
				bRead = a_pruiSize ? m_oGradient.MeasureLoad(a_pResource, a_rReader, *a_pruiSize)
				                   : m_oGradient.Load(a_pResource, a_rReader);
				break;
			case Prop_Translation: bRead = ReadFillVector(a_rReader, a_pResource, m_iTranslation); break;
			case Prop_Scale: bRead = ReadFillVector(a_rReader, a_pResource, m_iScale); break;
			case Prop_Rotation: bRead = a_rReader.ReadFloat(m_fRotation); break;
			case Prop_WrapX:
				bRead = a_rReader.ReadUInt32(uiValue);
				// Only the low 16 bits are kept, with no range check as for the fill type:
				// 0x00010002 becomes 2.
				m_uiWrapX = TUINT16(uiValue);
				break;
			case Prop_WrapY:
				bRead = a_rReader.ReadUInt32(uiValue);
				m_uiWrapY = TUINT16(uiValue);
				break;
			default: bRead = a_rReader.Skip(4); break; // brush flags and the unnamed bit
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIFillData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                            TUINT32& a_ruiPropIndex) const
{
	// The gradient is asked first and leaves the index untouched on a miss. The index found counts
	// within the record that owns the name, so "Fill.Gradient.Radial" and "Fill.FillType" both
	// give 0.
	return m_oGradient.TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex) ||
	       FindFigurePropName(s_aXURFillPropNames, a_szName, a_ruiPropIndex);
}

// ---------------------------------------------------------------------------------------------
// XURXUIFigureData

const XURXUITypeInfo XURXUIFigureData::ms_oTypeInfo = {u"XuiFigure", &XURXUIElementData::ms_oTypeInfo};

XURXUIFigureData::XURXUIFigureData()
    : m_iPathWidth(0), m_iPathHeight(0), m_uiNumPoints(0), m_uiClosed(0), m_pPoints(TNULL)
{
	// The class is looked up by its name, so this string has to follow if TXUIFigure is ever
	// renamed.
	m_pClass = TClass::Find("TXUIFigure", &TGetClass(TXUIElement));
}

XURXUIFigureData::~XURXUIFigureData()
{
	delete[] m_pPoints;
}

TBOOL XURXUIFigureData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && ReadFigureLevel(a_pResource, a_rReader, TNULL);
}

TBOOL XURXUIFigureData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	// The element level allocates nothing.
	return XURXUIElementData::Load(a_pResource, a_rReader) && ReadFigureLevel(a_pResource, a_rReader, &a_ruiSize);
}

// Reads the stroke, the fill, Closed and Points in that order, whichever the mask announces. Mask
// bits 4 to 7 are not examined.
TBOOL XURXUIFigureData::ReadFigureLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	// An absent level is no error: the figure keeps its defaults, with no points and not closed.
	if (uiPresent == 0) return TTRUE;
	// This level's mask does not depend on the property word.
	TUINT8 uiMask;
	if (!a_rReader.ReadUInt8(uiMask)) return TFALSE;

	if (uiMask & (1u << Prop_Stroke)) {
		TBOOL bRead = a_pruiSize ? m_oStroke.MeasureLoad(a_pResource, a_rReader, *a_pruiSize)
		                         : m_oStroke.Load(a_pResource, a_rReader);
		if (!bRead) return TFALSE;
	}
	if (uiMask & (1u << Prop_Fill)) {
		TBOOL bRead = a_pruiSize ? m_oFill.MeasureLoad(a_pResource, a_rReader, *a_pruiSize)
		                         : m_oFill.Load(a_pResource, a_rReader);
		if (!bRead) return TFALSE;
	}
	if ((uiMask & (1u << Prop_Closed)) && !a_rReader.ReadUInt8(m_uiClosed)) return TFALSE;
	if (uiMask & (1u << Prop_Points)) {
		TUINT32 uiOffset;
		// Only the 4-byte offset is taken from the main stream; the points are read through a
		// cursor of their own, so this reader's position does not depend on how many there are.
		if (!a_rReader.ReadUInt32(uiOffset) || !ReadPoints(a_pResource, a_rReader, uiOffset, a_pruiSize)) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIFigureData::ReadPoints(const TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32 a_uiOffset,
                                   TUINT32* a_pruiSize)
{
	// A second array would overwrite the pointer to the first and leak it.
	if (m_pPoints != TNULL) return a_rReader.Fail("figure points read twice");
	// The size word and the bytes it declares must lie inside the custom data.
	TUINT32 uiCustSize = a_pResource->GetCustDataSize();
	// The first test must come before the subtraction, which would wrap for an offset past the
	// end. In 100 bytes of custom data, offset 97 leaves 3 bytes and is refused for want of a size
	// word.
	if (a_uiOffset >= uiCustSize || uiCustSize - a_uiOffset < 4) return a_rReader.Fail("figure points past the custom data");
	const TUINT8* pSizeWord = a_pResource->GetCustData(a_uiOffset, 4);
	TUINT32 uiDeclared = (TUINT32(pSizeWord[0]) << 24) | (TUINT32(pSizeWord[1]) << 16) | (TUINT32(pSizeWord[2]) << 8) |
	                     TUINT32(pSizeWord[3]);
	// Subtracting 4 cannot wrap after the check above. With 100 bytes and offset 60, up to 36
	// declared bytes fit: the header and one point.
	if (uiDeclared > uiCustSize - a_uiOffset - 4) return a_rReader.Fail("figure points' size past the custom data");
	if (uiDeclared < POINTS_HEADER_SIZE) return a_rReader.Fail("figure points' size below their header");

	// Nothing below reads past the declared bytes: the header fits, and the points are read
	// only once the size matches their count. Errors are reported on the block's cursor.
	TXUIReader oCust(pSizeWord + 4, uiDeclared);
	TFLOAT fWidth, fHeight;
	TUINT32 uiCount;
	oCust.ReadFloat(fWidth);
	oCust.ReadFloat(fHeight);
	oCust.ReadUInt32(uiCount);
	// Has to precede the size comparison, whose 32-bit product could otherwise wrap: 24 * 2^29 is
	// a multiple of 2^32, so that count would match a declared size of just 12. Below 65536 the
	// product stays under 1.6 million.
	if (uiCount >= (1u << 16)) return a_rReader.Fail("point count past 16 bits");
	if (uiDeclared != POINTS_HEADER_SIZE + POINT_FILE_SIZE * uiCount)
		return a_rReader.Fail("figure points' size does not match their count");
	if (!ToPathSixths(fWidth, m_iPathWidth) || !ToPathSixths(fHeight, m_iPathHeight))
		return a_rReader.Fail("figure path size out of range");

	m_uiNumPoints = TUINT16(uiCount);
	// An empty list is valid: the count is 0 and the pointer stays null.
	if (uiCount == 0) return TTRUE;
	m_pPoints = new (TXUI::s_pHeap) TXUIFigurePoint[uiCount];
	// Whatever the coordinate reads and the flag pass do not set starts out as zero.
	memset(m_pPoints, 0, uiCount * sizeof(TXUIFigurePoint));
	if (a_pruiSize) *a_pruiSize += FigureArraySize(uiCount, sizeof(TXUIFigurePoint));
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TXUIFigurePoint& rPoint = m_pPoints[i];
		// The results need no test, since the declared size was matched to the count: each turn
		// takes 24 bytes, in the order anchor, outgoing handle, incoming handle.
		ReadPointCoordinates(oCust, rPoint.m_iX, rPoint.m_iY);
		ReadPointCoordinates(oCust, rPoint.m_iHandleOutX, rPoint.m_iHandleOutY);
		ReadPointCoordinates(oCust, rPoint.m_iHandleInX, rPoint.m_iHandleInY);
	}
	// Must wait until all points are read, because the first point is compared with the last one.
	ComputeCurvedFlags();
	return TTRUE;
}

// Marks an anchor as curved when its outgoing handle is off the anchor or away from the previous
// point's incoming handle, the one just before this anchor. A handle 1.5 pixels off gives 2.25 and
// counts as curved; exactly 1 pixel does not.
void XURXUIFigureData::ComputeCurvedFlags()
{
	for (TUINT32 j = 0; j < m_uiNumPoints; ++j) {
		TXUIFigurePoint& rPoint = m_pPoints[j];
		// The first point wraps round to the last, whether or not the figure is closed. A single
		// point is its own predecessor.
		const TXUIFigurePoint& rPrevious = m_pPoints[j == 0 ? m_uiNumPoints - 1 : j - 1];
		TBOOL bOffAnchor =
		    PointDistanceSq(rPoint.m_iHandleOutX, rPoint.m_iHandleOutY, rPoint.m_iX, rPoint.m_iY) > CURVED_DISTANCE_SQ;
		TBOOL bOffPrevious = PointDistanceSq(rPoint.m_iHandleOutX, rPoint.m_iHandleOutY, rPrevious.m_iHandleInX,
		                                     rPrevious.m_iHandleInY) > CURVED_DISTANCE_SQ;
		rPoint.m_uiCurved = (bOffAnchor || bOffPrevious) ? 1 : 0;
	}
}

// Object index 0 means the figure level; higher ones are passed to the element level reduced by
// one, so 2 here is 1 there. The other timeline queries below count the same way.
TBOOL XURXUIFigureData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIFigureData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                              TUINT32& a_ruiPropIndex) const
{
	if (m_oStroke.TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex) ||
	    m_oFill.TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex) ||
	    FindFigurePropName(s_aXURFigurePropNames, a_szName, a_ruiPropIndex))
		return TTRUE;
	// Raised before the element is asked, as the counterpart of the minus one in the queries that
	// take an object index.
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

// At the figure level everything but Closed answers 4, without a range check; ValidateTimelineProp
// is what tells whether the index exists.
TUINT32 XURXUIFigureData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	return a_uiPropIndex == Prop_Closed ? 1 : 4;
}

TBOOL XURXUIFigureData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	// None of the four figure-level properties is a float; widths, rotations and stop positions
	// are answered by IsFloatSubProp.
	return TFALSE;
}

TBOOL XURXUIFigureData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

// The same property index means something different in each record, so the sub-object has to be
// settled first: index 2 is refused for the stroke, which has two properties, but accepted for the
// gradient and the fill.
TBOOL XURXUIFigureData::ValidateSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const
{
	if (a_uiSubObject == SUBOBJECT_STROKE) return m_oStroke.IsValidSubProp(a_uiPropIndex);
	if (a_uiSubObject == SUBOBJECT_GRADIENT) return m_oFill.m_oGradient.IsValidSubProp(a_uiPropIndex);
	return m_oFill.IsValidSubProp(a_uiPropIndex);
}

// Property 0 shows the difference: 4 bytes for the stroke's width, 1 for the gradient's radial
// flag, 4 for the fill's type.
TUINT32 XURXUIFigureData::GetSubPropSize(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const
{
	if (a_uiSubObject == SUBOBJECT_STROKE) return m_oStroke.GetSubPropSize(a_uiPropIndex);
	if (a_uiSubObject == SUBOBJECT_GRADIENT) return m_oFill.m_oGradient.GetSubPropSize(a_uiPropIndex);
	return m_oFill.GetSubPropSize(a_uiPropIndex);
}

// True for exactly one index per record: 0 in the stroke, 3 in the gradient, 6 in the fill.
TBOOL XURXUIFigureData::IsFloatSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const
{
	if (a_uiSubObject == SUBOBJECT_STROKE) return m_oStroke.IsFloatSubProp(a_uiPropIndex);
	if (a_uiSubObject == SUBOBJECT_GRADIENT) return m_oFill.m_oGradient.IsFloatSubProp(a_uiPropIndex);
	return m_oFill.IsFloatSubProp(a_uiPropIndex);
}

// True for index 1 in the stroke and the fill and for index 2 in the gradient, following the
// payload's order and not the name table's.
TBOOL XURXUIFigureData::IsColourSubProp(TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex) const
{
	if (a_uiSubObject == SUBOBJECT_STROKE) return m_oStroke.IsColourSubProp(a_uiPropIndex);
	if (a_uiSubObject == SUBOBJECT_GRADIENT) return m_oFill.m_oGradient.IsColourSubProp(a_uiPropIndex);
	return m_oFill.IsColourSubProp(a_uiPropIndex);
}

} // namespace Varen
