#pragma once
// The one-byte-mask class levels of the button and radio records: a presence byte, a one-byte
// mask when the record's property word is not 0, then the values of the set bits in bit order
// (a bool one byte, any non-zero true; a string a u16 string index; an integer a u32). A level
// without properties holds only its presence byte, which must be 0.
//
// XURXUILevelData<BASE, PROPS, COUNT> is such a level above the record class BASE: object 0 of
// its timeline addressing is this level, objects above go to BASE one lower. None of these
// properties is a float or a colour.

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

// A property of a level: its timeline name and its byte width (1 bool, 2 string, 4 integer).
struct XURLevelProp
{
	const TCHAR* m_szName;
	TUINT32 m_uiSize;
};

// Reads a level of these properties into a_puiValues (one per property; set bits only, a bool
// as 0 or 1) under the record's property word. A string index past the table fails the cursor;
// mask bits past the properties carry no value.
TBOOL XURLoadByteMaskLevel(TUINT16 a_uiPropertyWord, const TXUIResource* a_pResource, TXUIReader& a_rReader,
                           const XURLevelProp* a_pProps, TUINT32 a_uiCount, TUINT32* a_puiValues);
// A level without properties: false (the cursor failed) unless its presence byte is 0.
TBOOL XURLoadEmptyLevel(TXUIReader& a_rReader);
// The index of a_szName among a_pProps, or a_uiCount when it is none of them.
TUINT32 XURFindLevelProp(const XURLevelProp* a_pProps, TUINT32 a_uiCount, const TCHAR* a_szName);

template <class BASE, const XURLevelProp* PROPS, TUINT32 COUNT>
class XURXUILevelData : public BASE
{
public:
	// No level allocates.
	TBOOL MeasureLoad(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32&) override
	{
		return this->Load(a_pResource, a_rReader);
	}
	TBOOL ValidateTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		if (a_uiObjectIndex == 0) return a_uiPropIndex < COUNT;
		return BASE::ValidateTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	}
	TBOOL TranslateTimelineProp(const TCHAR* a_szName, TUINT32& a_ruiObjectIndex,
	                            TUINT32& a_ruiPropIndex) const override
	{
		const TUINT32 uiProp = XURFindLevelProp(PROPS, COUNT, a_szName);
		if (uiProp < COUNT) {
			a_ruiPropIndex = uiProp;
			return TTRUE;
		}
		++a_ruiObjectIndex;
		return BASE::TranslateTimelineProp(a_szName, a_ruiObjectIndex, a_ruiPropIndex);
	}
	TUINT32 GetTimelinePropSize(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		if (a_uiObjectIndex != 0) return BASE::GetTimelinePropSize(a_uiObjectIndex - 1, a_uiPropIndex);
		return a_uiPropIndex < COUNT ? PROPS[a_uiPropIndex].m_uiSize : 0;
	}
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		return a_uiObjectIndex != 0 && BASE::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	}
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		return a_uiObjectIndex != 0 && BASE::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
	}

protected:
	// The base levels, then this one into a_puiValues (COUNT values; null for no properties).
	TBOOL LoadLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_puiValues)
	{
		if (!BASE::Load(a_pResource, a_rReader)) return TFALSE;
		if constexpr (COUNT == 0) return XURLoadEmptyLevel(a_rReader);
		else return XURLoadByteMaskLevel(this->GetPropertyWord(), a_pResource, a_rReader, PROPS, COUNT, a_puiValues);
	}
};

} // namespace Varen
