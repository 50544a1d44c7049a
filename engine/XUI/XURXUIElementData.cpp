/*
 * Builds the tree of records for a scene file from a bounds-checked cursor, and can total the
 * memory it needs on the way. ReadBlock creates a record from its type and hands over to
 * LoadBlock, which reads the payload, then children, named frames and timelines; children come
 * back through ReadBlock, so the tree is read depth first. A null size pointer selects plain
 * loading, any other adds to a running total over the same bytes. Each record owns its children
 * and arrays, and a failure at any depth makes its ancestors fail too. The element record adds the
 * basic properties and ends the timeline name search.
 */
#include "engine/XUI/XURXUIElementData.h"

#include <cstring>

#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryHeap.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUITimeline.h"

namespace Varen {

namespace {

// A vector or rotation index of a payload: u32 below 65536, kept in 16 bits, where 0xFFFF is
// none (-1). False (failed) for a value past 16 bits or an entry the table does not hold.
TBOOL ReadTableIndex(TXUIReader& a_rReader, TBOOL a_bRotation, const TXUIResource* a_pResource, TINT16& a_riIndex)
{
	TUINT32 uiValue;
	if (!a_rReader.ReadUInt32(uiValue)) return TFALSE;
	if (uiValue >= (1u << 16)) return a_rReader.Fail("table index past 16 bits");
	// Going through 16 signed bits turns 65535 into -1 before the table check sees it.
	TINT iIndex = TINT16(TUINT16(uiValue));
	TBOOL bValid = a_bRotation ? a_pResource->IsRotationIndex(iIndex) : a_pResource->IsVectorIndex(iIndex);
	if (!bValid) return a_rReader.Fail(a_bRotation ? "rotation index past the table" : "vector index past the table");
	a_riIndex = TINT16(iIndex);
	return TTRUE;
}

// A length in pixels stored as sixths, truncated toward zero; false (failed) when it does not
// fit 16 bits.
TBOOL ReadSixths(TXUIReader& a_rReader, TINT16& a_riValue)
{
	TFLOAT fPixels;
	if (!a_rReader.ReadFloat(fPixels)) return TFALSE;
	TFLOAT fSixths = fPixels * 6.0f;
	// The test is written as a negated range so that NaN fails it too. The lower bound is -32769
	// because truncation still brings -32768.5 to -32768, which fits. A length of 10.25 pixels
	// gives 61.5 and is kept as 61.
	if (!(fSixths > -32769.0f && fSixths < 32768.0f)) return a_rReader.Fail("length out of range");
	a_riValue = TINT16(fSixths);
	return TTRUE;
}

// A bool byte into one bit of a_ruiFlags.
TBOOL ReadFlag(TXUIReader& a_rReader, TUINT16 a_uiBit, TUINT16& a_ruiFlags)
{
	TUINT8 uiValue;
	if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
	// The bit is cleared first because the flag may be set by default, as Flags_Show is; a zero
	// byte must be able to turn it off.
	a_ruiFlags = TUINT16(a_ruiFlags & ~a_uiBit);
	if (uiValue != 0) a_ruiFlags = TUINT16(a_ruiFlags | a_uiBit);
	return TTRUE;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// XURXUIObjectData

XURXUIObjectData::XURXUIObjectData()
    : m_apChildren(TNULL), m_pNamedFrames(TNULL), m_pTimelines(TNULL), m_uiNumNamedFrames(0), m_uiHasPropertyMasks(0),
      m_uiTypeIndex(0), m_uiNumChildren(0), m_uiNumTimelines(0), m_pClass(TNULL)
{
}

XURXUIObjectData::~XURXUIObjectData()
{
	DeleteChildren();
	delete[] m_pNamedFrames;
	delete[] m_pTimelines;
}

void XURXUIObjectData::DeleteChildren()
{
	// Slots may be null after a child was refused; deleting null does nothing. Each child's
	// destructor frees its own subtree in turn.
	for (TUINT32 i = 0; i < m_uiNumChildren; ++i) delete m_apChildren[i];
	delete[] m_apChildren;
	m_apChildren = TNULL;
	m_uiNumChildren = 0;
}

// The property word has to be read before any class level, since ReadLevelMask consults it to know
// whether mask bytes exist.
TBOOL XURXUIObjectData::Load(TXUIResource*, TXUIReader& a_rReader)
{
	return a_rReader.ReadUInt16(m_uiHasPropertyMasks);
}

// The qualified call keeps to the property word; an unqualified one would run the derived class's
// whole Load.
TBOOL XURXUIObjectData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader);
}

TBOOL XURXUIObjectData::ValidateTimelineProp(TUINT32, TUINT32) const { return TFALSE; }

// End of the name search. By now every level passed has raised the object index, so the caller
// must not use it after a false result.
TBOOL XURXUIObjectData::TranslateTimelineProp(const TCHAR*, TUINT32&, TUINT32&) const { return TFALSE; }

TUINT32 XURXUIObjectData::GetTimelinePropSize(TUINT32, TUINT32) const { return 0; }

TBOOL XURXUIObjectData::IsFloatTimelineProp(TUINT32, TUINT32) const { return TFALSE; }

TBOOL XURXUIObjectData::IsColourTimelineProp(TUINT32, TUINT32) const { return TFALSE; }

TBOOL XURXUIObjectData::ValidateSubProp(TUINT32, TUINT32) const { return TFALSE; }

TUINT32 XURXUIObjectData::GetSubPropSize(TUINT32, TUINT32) const { return 0; }

TBOOL XURXUIObjectData::IsFloatSubProp(TUINT32, TUINT32) const { return TFALSE; }

TBOOL XURXUIObjectData::IsColourSubProp(TUINT32, TUINT32) const { return TFALSE; }

TBOOL XURXUIObjectData::ReadLevelMask(TXUIReader& a_rReader, TUINT32 a_uiMaskBytes, TUINT32& a_ruiMask) const
{
	a_ruiMask = 0;
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	// In both cases no mask bytes are in the payload, so none may be consumed. The zero mask makes
	// the level's loop skip every property, and the result is still success.
	if (uiPresent == 0 || m_uiHasPropertyMasks == 0) return TTRUE;
	if (a_uiMaskBytes == 1) {
		TUINT8 uiMask;
		if (!a_rReader.ReadUInt8(uiMask)) return TFALSE;
		a_ruiMask = uiMask;
		return TTRUE;
	}
	TUINT16 uiMask;
	if (!a_rReader.ReadUInt16(uiMask)) return TFALSE;
	a_ruiMask = uiMask;
	return TTRUE;
}

TBOOL XURXUIObjectData::ReadCount(TXUIReader& a_rReader, TUINT32 a_uiLimit, const TCHAR* a_szWhat, TUINT32& a_ruiCount)
{
	if (!a_rReader.ReadUInt32(a_ruiCount)) return TFALSE;
	// The limit itself is refused. With limits of 256 and 1000 the largest counts are 255 and 999,
	// which lets callers narrow them to 8 or 16 bits without loss.
	if (a_ruiCount >= a_uiLimit) return a_rReader.Fail(a_szWhat);
	return TTRUE;
}

TBOOL XURXUIObjectData::LoadBlock(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT8 uiFlags;
	if (!a_rReader.ReadUInt8(uiFlags)) return TFALSE;
	// Both calls are virtual and must consume the same bytes, because the parts that follow are
	// found only by where the cursor stops.
	TBOOL bPayload = a_pruiSize ? MeasureLoad(a_pResource, a_rReader, *a_pruiSize) : Load(a_pResource, a_rReader);
	if (!bPayload) return a_rReader.Fail("bad record payload");
	if ((uiFlags & BLOCKFLAG_CHILDREN) && !ReadChildren(a_pResource, a_rReader, a_pruiSize)) return TFALSE;
	if (uiFlags & BLOCKFLAG_NAMEDFRAMES) {
		if (!ReadNamedFrames(a_pResource, a_rReader, a_pruiSize)) return TFALSE;
		// Timelines have no flag of their own: flags of 6 bring children, named frames and
		// timelines, while 4 brings named frames alone. They come last, when the children are
		// already in place.
		if (uiFlags & BLOCKFLAG_CHILDREN) {
			return a_pruiSize ? MeasureTimelines(a_pResource, a_rReader, *a_pruiSize)
			                  : LoadTimelines(a_pResource, a_rReader);
		}
	}
	return TTRUE;
}

XURXUIObjectData* XURXUIObjectData::ReadBlock(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT16 uiType;
	if (!a_rReader.ReadUInt16(uiType)) return TNULL;
	XURXUIObjectData* pRecord = TXUIResource::CreateObjectData(a_pResource, uiType);
	if (pRecord == TNULL) {
		a_rReader.Fail("object type without a record class");
		return TNULL;
	}
	pRecord->m_uiTypeIndex = uiType;
	// The record object itself is counted here, so MeasureLoad adds only what a payload needs
	// beyond it.
	if (a_pruiSize) *a_pruiSize += TXUIResource::GetObjectDataSize(a_pResource, uiType);
	if (!pRecord->LoadBlock(a_pResource, a_rReader, a_pruiSize)) {
		// A pile gives nothing back: the refused tree goes with it.
		TBOOL bPile = TXUI::s_pHeap != TNULL && (TXUI::s_pHeap->flags & TMEMORYHEAP_ALLOCASPILE) != 0;
		// The destructor also releases the children and arrays read before the failure.
		if (!bPile) delete pRecord;
		return TNULL;
	}
	return pRecord;
}

TBOOL XURXUIObjectData::ReadChildren(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT32 uiCount;
	if (!ReadCount(a_rReader, MAX_CHILDREN, "256 or more children", uiCount)) return TFALSE;
	// A second array would orphan the first. An earlier count of zero allocates nothing and so
	// does not trip this.
	if (m_apChildren != TNULL) return a_rReader.Fail("children read twice");
	if (uiCount == 0) return TTRUE;
	// Checked before allocating, so a false count cannot ask for more slots than the data could
	// fill. With 12 bytes left, 12 / 5 = 2, and a count of 3 is refused.
	if (uiCount > a_rReader.GetRemaining() / MIN_BLOCK_FILE_SIZE) return a_rReader.Fail("children past the end");
	if (!a_rReader.EnterBlock()) return TFALSE;

	m_apChildren = new (TXUI::s_pHeap) XURXUIObjectData*[uiCount];
	// Slots are cleared and the count is set before any child is read, so that the destructor can
	// run on a half-filled array.
	memset(m_apChildren, 0, uiCount * sizeof(XURXUIObjectData*));
	m_uiNumChildren = TUINT8(uiCount);
	if (a_pruiSize) *a_pruiSize += ArraySize(uiCount, sizeof(XURXUIObjectData*));

	TBOOL bRead = TTRUE;
	// The loop ends on failure instead of returning, so that LeaveBlock always matches the
	// EnterBlock above.
	for (TUINT32 i = 0; i < uiCount && bRead; ++i) {
		m_apChildren[i] = ReadBlock(a_pResource, a_rReader, a_pruiSize);
		bRead = m_apChildren[i] != TNULL;
	}
	a_rReader.LeaveBlock();
	return bRead;
}

TBOOL XURXUIObjectData::ReadNamedFrames(const TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT32 uiCount;
	if (!ReadCount(a_rReader, MAX_NAMED_FRAMES, "1000 or more named frames", uiCount)) return TFALSE;
	if (m_pNamedFrames != TNULL) return a_rReader.Fail("named frames read twice");
	if (uiCount == 0) return TTRUE;
	if (uiCount > a_rReader.GetRemaining() / NAMED_FRAME_FILE_SIZE) return a_rReader.Fail("named frames past the end");

	m_pNamedFrames = new (TXUI::s_pHeap) XURXUINamedFrame[uiCount];
	m_uiNumNamedFrames = TUINT16(uiCount);
	// An entry takes 8 bytes in memory, 7 of fields and 1 of padding: three entries are 24,
	// rounded up to 32, and 36 with the added 4.
	if (a_pruiSize) *a_pruiSize += ArraySize(uiCount, sizeof(XURXUINamedFrame)) + 4;
	for (TUINT32 i = 0; i < uiCount; ++i) {
		XURXUINamedFrame& rFrame = m_pNamedFrames[i];
		TUINT32 uiFrame;
		// File order differs from the order in memory: name (2), frame (4), command (1), target
		// (2), which makes the 9 bytes used in the bound above.
		if (!a_rReader.ReadUInt16(rFrame.m_uiName) || !a_rReader.ReadUInt32(uiFrame) ||
		    !a_rReader.ReadUInt8(rFrame.m_uiCommand) || !a_rReader.ReadUInt16(rFrame.m_uiTarget))
			return TFALSE;
		// The file holds 32 bits but the record keeps 16, so a larger frame is refused rather than
		// wrapped.
		if (uiFrame >= (1u << 16)) return a_rReader.Fail("named frame past 16 bits");
		if (!a_pResource->IsStringIndex(rFrame.m_uiName) || !a_pResource->IsStringIndex(rFrame.m_uiTarget))
			return a_rReader.Fail("named frame string index past the table");
		rFrame.m_uiFrame = TUINT16(uiFrame);
	}
	return TTRUE;
}

TBOOL XURXUIObjectData::LoadChildren(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return ReadChildren(a_pResource, a_rReader, TNULL);
}

TBOOL XURXUIObjectData::MeasureChildren(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	return ReadChildren(a_pResource, a_rReader, &a_ruiSize);
}

TBOOL XURXUIObjectData::LoadNamedFrames(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return ReadNamedFrames(a_pResource, a_rReader, TNULL);
}

TBOOL XURXUIObjectData::MeasureNamedFrames(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	return ReadNamedFrames(a_pResource, a_rReader, &a_ruiSize);
}

TBOOL XURXUIObjectData::ReadTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	TUINT32 uiCount;
	if (!ReadCount(a_rReader, MAX_TIMELINES, "256 or more timelines", uiCount)) return TFALSE;
	if (m_pTimelines != TNULL) return a_rReader.Fail("timelines read twice");
	if (uiCount == 0) return TTRUE;
	if (uiCount > a_rReader.GetRemaining() / TXUITimelineData::MIN_FILE_SIZE)
		return a_rReader.Fail("timelines past the end");

	m_pTimelines = new (TXUI::s_pHeap) TXUITimelineData[uiCount];
	m_uiNumTimelines = TUINT8(uiCount);
	if (a_pruiSize) *a_pruiSize += ArraySize(uiCount, sizeof(TXUITimelineData)) + ARRAY_COOKIE_SIZE;
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TXUITimelineData& rTimeline = m_pTimelines[i];
		rTimeline.SetOwner(this);
		// The sizing call also reads the timeline, and adds to the same running total.
		TBOOL bRead = a_pruiSize ? rTimeline.GetLoadedSize(a_pResource, a_rReader, this, *a_pruiSize)
		                         : rTimeline.Load(a_pResource, a_rReader);
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIObjectData::LoadTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return ReadTimelines(a_pResource, a_rReader, TNULL);
}

TBOOL XURXUIObjectData::MeasureTimelines(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32& a_ruiSize)
{
	return ReadTimelines(a_pResource, a_rReader, &a_ruiSize);
}

XURXUIObjectData* XURXUIObjectData::FindChildByIdIndex(TUINT16 a_uiIdIndex) const
{
	for (TUINT32 i = 0; i < m_uiNumChildren; ++i) {
		// Indices are compared, not text. Index 0 finds the first child that is unnamed or has no
		// element level.
		if (m_apChildren[i] && m_apChildren[i]->GetIdIndex() == a_uiIdIndex) return m_apChildren[i];
	}
	return TNULL;
}

XURXUIObjectData* XURXUIObjectData::FindChildByName(const TXUIResource* a_pResource, const TWCHAR* a_wszName) const
{
	for (TUINT32 i = 0; i < m_uiNumChildren; ++i) {
		XURXUIObjectData* pChild = m_apChildren[i];
		// Comparing text also finds a child whose Id uses another index with an equal string,
		// which the search by index would miss.
		if (pChild && T2String16::Compare(a_pResource->GetString(pChild->GetIdIndex()), a_wszName) == 0) return pChild;
	}
	return TNULL;
}

// ---------------------------------------------------------------------------------------------
// XURXUIElementData

namespace {

struct XURElementPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

// In table order; bit 12 has no name.
constexpr XURElementPropName s_aXURElementPropNames[] = {
    {"Id", XURXUIElementData::Prop_Id},
    {"Width", XURXUIElementData::Prop_Width},
    {"Height", XURXUIElementData::Prop_Height},
    {"Position", XURXUIElementData::Prop_Position},
    {"Scale", XURXUIElementData::Prop_Scale},
    {"Rotation", XURXUIElementData::Prop_Rotation},
    {"Opacity", XURXUIElementData::Prop_Opacity},
    {"Anchor", XURXUIElementData::Prop_Anchor},
    {"Pivot", XURXUIElementData::Prop_Pivot},
    {"Show", XURXUIElementData::Prop_Show},
    {"BlendMode", XURXUIElementData::Prop_BlendMode},
    {"DisableTimelineRecursion", XURXUIElementData::Prop_DisableTimelineRecursion},
    {"ColorWriteFlags", XURXUIElementData::Prop_ColorWriteFlags},
    {"ClipChildren", XURXUIElementData::Prop_ClipChildren},
};

} // namespace

const XURXUITypeInfo XURXUIElementData::ms_oTypeInfo = {u"XuiElement", TNULL};

// These values stand for any property the payload omits: 60 by 30 pixels, shown, fully opaque, and
// no vector or rotation.
XURXUIElementData::XURXUIElementData()
    : m_iWidth(DEFAULT_WIDTH), m_iHeight(DEFAULT_HEIGHT), m_iPosition(-1), m_iScale(-1), m_iRotation(-1), m_iPivot(-1),
      m_uiId(0), m_uiFlags(Flags_Show), m_uiOpacity(255)
{
}

TBOOL XURXUIElementData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIObjectData::Load(a_pResource, a_rReader) && LoadElementLevel(a_pResource, a_rReader);
}

TBOOL XURXUIElementData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// The virtual call covers the levels of a derived class; the size stays unchanged.
	return Load(a_pResource, a_rReader);
}

TBOOL XURXUIElementData::LoadElementLevel(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 2, uiMask)) return TFALSE;

	// Each set bit must consume exactly its own value, or every later property would be read from
	// the wrong place.
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		TUINT32 uiValue = 0;
		switch (uiProp) {
			case Prop_Id:
				bRead = a_rReader.ReadUInt16(m_uiId);
				if (bRead && !a_pResource->IsStringIndex(m_uiId)) bRead = a_rReader.Fail("Id past the string table");
				break;
			case Prop_Width: bRead = ReadSixths(a_rReader, m_iWidth); break;
			case Prop_Height: bRead = ReadSixths(a_rReader, m_iHeight); break;
			case Prop_Position: bRead = ReadTableIndex(a_rReader, TFALSE, a_pResource, m_iPosition); break;
			case Prop_Scale: bRead = ReadTableIndex(a_rReader, TFALSE, a_pResource, m_iScale); break;
			case Prop_Rotation: bRead = ReadTableIndex(a_rReader, TTRUE, a_pResource, m_iRotation); break;
			case Prop_Pivot: bRead = ReadTableIndex(a_rReader, TFALSE, a_pResource, m_iPivot); break;
			case Prop_Opacity: {
				TFLOAT fOpacity;
				bRead = a_rReader.ReadFloat(fOpacity);
				// Written so that NaN is refused as well. The range keeps the scaled value within
				// a byte: 0.5 gives 127.5, kept as 127, and 1.0 gives 255.
				if (bRead && !(fOpacity >= 0.0f && fOpacity <= 1.0f)) bRead = a_rReader.Fail("Opacity outside 0..1");
				if (bRead) m_uiOpacity = TUINT8(fOpacity * 255.0f);
				break;
			}
			case Prop_Anchor:
				bRead = a_rReader.ReadUInt32(uiValue);
				if (bRead && uiValue > Flags_AnchorMask) bRead = a_rReader.Fail("Anchor above 63");
				// Anchor fills bits 3 to 8, just above the blend mode in bits 0 to 2; an anchor of
				// 5 adds 40. Plain OR is enough because these bits start clear and a record is
				// loaded once. The check against 63 keeps the value off the single-bit flags from
				// 0x0800 up.
				if (bRead) m_uiFlags = TUINT16(m_uiFlags | (uiValue << Flags_AnchorShift));
				break;
			case Prop_BlendMode:
				bRead = a_rReader.ReadUInt32(uiValue);
				if (bRead && uiValue > Flags_BlendModeMask) bRead = a_rReader.Fail("BlendMode above 7");
				if (bRead) m_uiFlags = TUINT16(m_uiFlags | uiValue);
				break;
			case Prop_Show: bRead = ReadFlag(a_rReader, Flags_Show, m_uiFlags); break;
			case Prop_DisableTimelineRecursion:
				bRead = ReadFlag(a_rReader, Flags_DisableTimelineRecursion, m_uiFlags);
				break;
			case Prop_ClipChildren: bRead = ReadFlag(a_rReader, Flags_ClipChildren, m_uiFlags); break;
			// The value is not kept, but its four bytes must be passed to reach ClipChildren.
			case Prop_ColorWriteFlags: bRead = a_rReader.Skip(4); break;
			default: break; // Prop_Unnamed carries no value
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIElementData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	return a_uiObjectIndex == 0 && a_uiPropIndex < Prop_NUMOF;
}

TBOOL XURXUIElementData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                               TUINT32& a_ruiPropIndex) const
{
	for (const XURElementPropName& rName : s_aXURElementPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	// Raised even though the base knows no names, so a failed search leaves the index one higher
	// and the property index untouched.
	++a_ruiObjectIndex;
	return XURXUIObjectData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIElementData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// The element level's own check: a derived level numbers its objects differently.
	if (!XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex, a_uiPropIndex)) return 0;
	switch (a_uiPropIndex) {
		case Prop_Id: return 2;
		case Prop_Show:
		case Prop_DisableTimelineRecursion:
		case Prop_ClipChildren: return 1;
		// Covers floats, table indices and 32-bit values alike. Width keyframes take 4 bytes
		// although the record itself keeps 16 bits.
		default: return 4;
	}
}

TBOOL XURXUIElementData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// Size alone cannot tell these from Position or Scale, which also take 4 bytes but hold table
	// indices.
	return a_uiObjectIndex == 0 &&
	       (a_uiPropIndex == Prop_Width || a_uiPropIndex == Prop_Height || a_uiPropIndex == Prop_Opacity);
}

TBOOL XURXUIElementData::IsColourTimelineProp(TUINT32, TUINT32) const { return TFALSE; }

} // namespace Varen
