/*
 * Does the table-driven work behind the record levels: reading values, matching property names and
 * testing a record's type. The functions keep no state; a level passes in its table and an array
 * with one slot per property, and slots that are not read keep what the caller put there.
 */
#include "engine/XUI/XURXUILevelData.h"

#include <cstring>

#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIResource.h"

namespace Varen {

TBOOL XURLoadByteMaskLevel(TUINT16 a_uiPropertyWord, const TXUIResource* a_pResource, TXUIReader& a_rReader,
                           const XURLevelProp* a_pProps, TUINT32 a_uiCount, TUINT32* a_puiValues)
{
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	// With a property word of 0 no mask byte follows, so reading one here would take a byte
	// belonging to what comes next.
	if (uiPresent == 0 || a_uiPropertyWord == 0) return TTRUE;
	TUINT8 uiMask;
	if (!a_rReader.ReadUInt8(uiMask)) return TFALSE;

	// With the kinds Bool, String, Integer, a mask of 5 reads one byte and then four, and slot 1
	// is untouched.
	for (TUINT32 uiProp = 0; uiProp < a_uiCount; ++uiProp) {
		if ((uiMask & (1u << uiProp)) == 0) continue;
		switch (a_pProps[uiProp].m_eKind) {
			case XURPropKind::Bool: {
				TUINT8 uiValue;
				if (!a_rReader.ReadUInt8(uiValue)) return TFALSE;
				a_puiValues[uiProp] = uiValue != 0 ? 1 : 0;
				break;
			}
			case XURPropKind::String: {
				TUINT16 uiIndex;
				if (!a_rReader.ReadUInt16(uiIndex)) return TFALSE;
				if (!a_pResource->IsStringIndex(uiIndex)) return a_rReader.Fail("control string index past the table");
				a_puiValues[uiProp] = uiIndex;
				break;
			}
			default:
				if (!a_rReader.ReadUInt32(a_puiValues[uiProp])) return TFALSE;
				break;
		}
	}
	return TTRUE;
}

TBOOL XURLoadEmptyLevel(TXUIReader& a_rReader)
{
	TUINT8 uiPresent;
	if (!a_rReader.ReadUInt8(uiPresent)) return TFALSE;
	return uiPresent == 0 ? TTRUE : a_rReader.Fail("a level without properties marked present");
}

TUINT32 XURFindLevelProp(const XURLevelProp* a_pProps, TUINT32 a_uiCount, const TCHAR* a_szName)
{
	for (TUINT32 i = 0; i < a_uiCount; ++i)
		if (strcmp(a_pProps[i].m_szName, a_szName) == 0) return i;
	return a_uiCount;
}

TBOOL XURIsRecordOfType(const XURXUIElementData* a_pRecord, const XURXUITypeInfo* a_pTypeInfo)
{
	if (a_pRecord == TNULL) return TFALSE;
	// Types are compared by address along the base chain, so each type needs exactly one info
	// object.
	for (const XURXUITypeInfo* pInfo = a_pRecord->GetTypeInfo(); pInfo != TNULL; pInfo = pInfo->m_pBaseTypeInfo)
		if (pInfo == a_pTypeInfo) return TTRUE;
	return TFALSE;
}

} // namespace Varen
