/*
 * Fills a video element's record from its block and tells how wide each of its timeline properties
 * is. Load reads the element part first, then the video level, whose mask picks the values that
 * are present; the rest keep the constructor's defaults. The first failed read or refused value
 * ends the load with a false result.
 */
#include "engine/XUI/XURXUIVideoData.h"

#include <cmath>
#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

// The target is written only after a good read, so a failure leaves the earlier value standing.
TBOOL ReadVideoBool(TXUIReader& a_rReader, TBOOL& a_rbValue)
{
	TUINT8 uiByte;
	if (!a_rReader.ReadUInt8(uiByte)) return TFALSE;
	a_rbValue = uiByte != 0;
	return TTRUE;
}

} // namespace

const XURXUITypeInfo XURXUIVideoData::ms_oTypeInfo = {u"XuiVideo", &XURXUIElementData::ms_oTypeInfo};

XURXUIVideoData::XURXUIVideoData()
    : m_uiFile(0), m_uiSizeMode(0), m_bPause(TFALSE), m_bLoop(TFALSE), m_fVolume(DEFAULT_VOLUME_DB)
{
	m_pClass = TClass::Find("TXUIVideo", &TGetClass(TXUIElement));
}

TBOOL XURXUIVideoData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadVideoLevel(a_pResource, a_rReader);
}

TBOOL XURXUIVideoData::LoadVideoLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		TBOOL bRead = TTRUE;
		switch (uiProp) {
			case Prop_File:
				bRead = a_rReader.ReadUInt16(m_uiFile);
				if (bRead && !a_pResource->IsStringIndex(m_uiFile))
					bRead = a_rReader.Fail("video file index past the string table");
				break;
			case Prop_SizeMode: bRead = a_rReader.ReadUInt32(m_uiSizeMode); break;
			case Prop_Pause: bRead = ReadVideoBool(a_rReader, m_bPause); break;
			case Prop_Loop: bRead = ReadVideoBool(a_rReader, m_bLoop); break;
			case Prop_Volume:
				bRead = a_rReader.ReadFloat(m_fVolume);
				// Infinity is refused as well as NaN, but no range is imposed on a finite volume.
				if (bRead && !std::isfinite(m_fVolume)) bRead = a_rReader.Fail("video volume not a number");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TUINT32 XURXUIVideoData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	// Object 0 is this level and higher numbers belong to the element record, which counts from 0
	// itself: object 1 here is its object 0.
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_File: return 2;
		case Prop_Pause: return 1;
		// Loop falls in here too: its timeline value is 4 bytes wide, though the block stores it
		// as one byte.
		default: return 4;
	}
}

} // namespace Varen
