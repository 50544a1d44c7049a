#pragma once
// The class levels of the XUI records, each described by a table of XURLevelProp.
//
// XURXUILevelData<BASE, PROPS, COUNT> is such a level above the record class BASE. It answers
// the timeline queries from the table: object 0 of the addressing is this level (property
// indices are table indices), objects above go to BASE one lower. A level's own reading stays
// with its record; LoadLevel reads the common one-byte-mask form: a presence byte, a one-byte
// mask when the record's property word is not 0, then the values of the set bits in bit order
// (a bool one byte, any non-zero true; a string a u16 string index; any other kind a u32). A
// level without properties holds only its presence byte, which must be 0.

#include "engine/XUI/XURXUIControlData.h"

namespace Varen {

// What a level property holds; it gives the property's byte width and how keys on it blend.
enum class XURPropKind : TUINT8
{
	Bool,    // 1 byte
	String,  // 2 bytes, a string index
	Integer, // 4 bytes
	Float,   // 4 bytes, keys interpolated
	Colour,  // 4 bytes, keys interpolated per channel
};

// A property of a level: its timeline name and its kind.
struct XURLevelProp
{
	const TCHAR* m_szName;
	XURPropKind m_eKind;
};

// The byte width of a property of a_eKind.
constexpr TUINT32 XURPropSize(XURPropKind a_eKind)
{
	switch (a_eKind) {
		case XURPropKind::Bool: return 1;
		case XURPropKind::String: return 2;
		default: return 4;
	}
}

// Reads a level of these properties into a_puiValues (one per property; set bits only, a bool
// as 0 or 1) under the record's property word. A string index past the table fails the cursor;
// mask bits past the properties carry no value.
TBOOL XURLoadByteMaskLevel(TUINT16 a_uiPropertyWord, const TXUIResource* a_pResource, TXUIReader& a_rReader,
                           const XURLevelProp* a_pProps, TUINT32 a_uiCount, TUINT32* a_puiValues);
// A level without properties: false (the cursor failed) unless its presence byte is 0.
TBOOL XURLoadEmptyLevel(TXUIReader& a_rReader);
// The index of a_szName among a_pProps, or a_uiCount when it is none of them.
TUINT32 XURFindLevelProp(const XURLevelProp* a_pProps, TUINT32 a_uiCount, const TCHAR* a_szName);
// Whether a_pRecord's type is a_pTypeInfo or derives from it; false for null.
TBOOL XURIsRecordOfType(const XURXUIElementData* a_pRecord, const XURXUITypeInfo* a_pTypeInfo);

// a_pRecord as a RECORD when its type is, or derives from, RECORD's; null for null and for any
// other record.
template <class RECORD>
RECORD* XURRecordAs(XURXUIElementData* a_pRecord)
{
	return XURIsRecordOfType(a_pRecord, &RECORD::ms_oTypeInfo) ? static_cast<RECORD*>(a_pRecord) : TNULL;
}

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
		return a_uiPropIndex < COUNT ? XURPropSize(PROPS[a_uiPropIndex].m_eKind) : 0;
	}
	TBOOL IsFloatTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		if (a_uiObjectIndex != 0) return BASE::IsFloatTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
		return IsOwnProp(a_uiPropIndex, XURPropKind::Float);
	}
	TBOOL IsColourTimelineProp(TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex) const override
	{
		if (a_uiObjectIndex != 0) return BASE::IsColourTimelineProp(a_uiObjectIndex - 1, a_uiPropIndex);
		return IsOwnProp(a_uiPropIndex, XURPropKind::Colour);
	}

protected:
	// The base levels, then this one in the one-byte-mask form into a_puiValues (COUNT values;
	// null for no properties).
	TBOOL LoadLevel(TXUIResource* a_pResource, TXUIReader& a_rReader, TUINT32* a_puiValues)
	{
		if (!BASE::Load(a_pResource, a_rReader)) return TFALSE;
		if constexpr (COUNT == 0) return XURLoadEmptyLevel(a_rReader);
		else return XURLoadByteMaskLevel(this->GetPropertyWord(), a_pResource, a_rReader, PROPS, COUNT, a_puiValues);
	}

private:
	static TBOOL IsOwnProp(TUINT32 a_uiPropIndex, XURPropKind a_eKind)
	{
		if constexpr (COUNT == 0) return TFALSE;
		else return a_uiPropIndex < COUNT && PROPS[a_uiPropIndex].m_eKind == a_eKind;
	}
};

} // namespace Varen
