#include "engine/XUI/XURXUIVideoData.h"

#include <cmath>
#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

namespace {

struct XURVideoPropName
{
	const TCHAR* m_szName;
	TUINT32 m_uiProp;
};

constexpr XURVideoPropName s_aXURVideoPropNames[] = {
    {"File", XURXUIVideoData::Prop_File},   {"SizeMode", XURXUIVideoData::Prop_SizeMode},
    {"Pause", XURXUIVideoData::Prop_Pause}, {"Loop", XURXUIVideoData::Prop_Loop},
    {"Volume", XURXUIVideoData::Prop_Volume},
};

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

TBOOL XURXUIVideoData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Neither level allocates.
	return Load(a_pResource, a_rReader);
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
				if (bRead && !std::isfinite(m_fVolume)) bRead = a_rReader.Fail("video volume not a number");
				break;
			default: break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIVideoData::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIVideoData::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                             TUINT32& a_ruiPropIndex) const
{
	for (const XURVideoPropName& rName : s_aXURVideoPropNames) {
		if (strcmp(rName.m_szName, a_szName) == 0) {
			a_ruiPropIndex = rName.m_uiProp;
			return TTRUE;
		}
	}
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIVideoData::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	switch (a_uiPropIndex) {
		case Prop_File: return 2;
		case Prop_Pause: return 1;
		default: return 4;
	}
}

TBOOL XURXUIVideoData::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return a_uiPropIndex == Prop_Volume;
}

TBOOL XURXUIVideoData::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

} // namespace Varen
