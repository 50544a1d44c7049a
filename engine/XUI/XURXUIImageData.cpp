/*
 * Implements the level that image and image presenter records share, and the two thin records on
 * top of it. Load runs the element record first, then LoadImageLevel, which hands property 1 to
 * the concrete record through SetSource. The name and string flag given to the constructor decide
 * how that property is named, read and sized, so the timeline width agrees with the bytes
 * consumed.
 */
#include "engine/XUI/XURXUIImageData.h"

#include <cstring>

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

// Both types link straight to the element type, so XURIsRecordOfType does not take an image for a
// presenter or the reverse.
const XURXUITypeInfo XURXUIImageData::ms_oTypeInfo = {u"XuiImage", &XURXUIElementData::ms_oTypeInfo};
const XURXUITypeInfo XURXUIImagePresenterData::ms_oTypeInfo = {u"XuiImagePresenter",
                                                               &XURXUIElementData::ms_oTypeInfo};

XURXUIImageLevel::XURXUIImageLevel(const TCHAR* a_szClassName, const TCHAR* a_szSourceName, TBOOL a_bStringSource)
    : m_uiSizeMode(0), m_uiBrushFlags(0), m_szSourceName(a_szSourceName), m_bStringSource(a_bStringSource)
{
	// The lookup is repeated for each record and not kept in a local static: both record types run
	// this constructor, and a static would hold the class of whichever came first.
	m_pClass = TClass::Find(a_szClassName, &TGetClass(TXUIElement));
}

TBOOL XURXUIImageLevel::LoadImageLevel(const TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	TUINT32 uiMask;
	if (!ReadLevelMask(a_rReader, 1, uiMask)) return TFALSE;

	// Values lie in bit order, so these blocks must keep their order. A mask of 5 means SizeMode
	// then BrushFlags, eight bytes, with the source left as it was.
	if (uiMask & (1u << Prop_SizeMode)) {
		if (!a_rReader.ReadUInt32(m_uiSizeMode)) return TFALSE;
	}
	if (uiMask & (1u << Prop_Source)) {
		TUINT32 uiValue;
		if (m_bStringSource) {
			TUINT16 uiIndex;
			if (!a_rReader.ReadUInt16(uiIndex)) return TFALSE;
			// The check comes before SetSource, so an index past the table does not reach the
			// record.
			if (!a_pResource->IsStringIndex(uiIndex)) return a_rReader.Fail("image path string index past the table");
			uiValue = uiIndex;
		}
		else if (!a_rReader.ReadUInt32(uiValue)) {
			return TFALSE;
		}
		SetSource(uiValue);
	}
	if (uiMask & (1u << Prop_BrushFlags)) {
		if (!a_rReader.ReadUInt32(m_uiBrushFlags)) return TFALSE;
	}
	return TTRUE;
}

TBOOL XURXUIImageLevel::ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex == 0) return a_uiPropIndex < Prop_NUMOF;
	return XURXUIElementData::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
}

TBOOL XURXUIImageLevel::TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
                                              TUINT32& a_ruiPropIndex) const
{
	const TCHAR* aszNames[Prop_NUMOF] = {"SizeMode", m_szSourceName, "BrushFlags"};
	for (TUINT32 uiProp = 0; uiProp < Prop_NUMOF; ++uiProp) {
		if (strcmp(aszNames[uiProp], a_szName) == 0) {
			a_ruiPropIndex = uiProp;
			return TTRUE;
		}
	}
	// Raised only after no own name matched; a hit leaves the caller's object index on this level.
	++a_ruiObjectIndex;
	return XURXUIElementData::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
}

TUINT32 XURXUIImageLevel::GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
	if (a_uiPropIndex >= Prop_NUMOF) return 0;
	// Index 1 is 2 bytes for an image and 4 for a presenter, matching what LoadImageLevel reads.
	return (a_uiPropIndex == Prop_Source && m_bStringSource) ? 2 : 4;
}

TBOOL XURXUIImageLevel::IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

TBOOL XURXUIImageLevel::IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const
{
	if (a_uiObjectIndex != 0) return XURXUIElementData::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	return TFALSE;
}

XURXUIImageData::XURXUIImageData() : XURXUIImageLevel("TXUIImage", "ImagePath", TTRUE), m_uiImagePath(0) {}

TBOOL XURXUIImageData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadImageLevel(a_pResource, a_rReader);
}

TBOOL XURXUIImageData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	// Neither level allocates.
	return Load(a_pResource, a_rReader);
}

XURXUIImagePresenterData::XURXUIImagePresenterData()
    : XURXUIImageLevel("TXUIImagePresenter", "DataAssoc", TFALSE), m_uiDataAssoc(0)
{
}

TBOOL XURXUIImagePresenterData::Load(TXUIResource* a_pResource, TXUIReader& a_rReader)
{
	return XURXUIElementData::Load(a_pResource, a_rReader) && LoadImageLevel(a_pResource, a_rReader);
}

TBOOL XURXUIImagePresenterData::MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&)
{
	return Load(a_pResource, a_rReader);
}

} // namespace Varen
