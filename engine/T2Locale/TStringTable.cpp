/*
 * Looks names up by binary search in a sorted array and turns indices back into names after a
 * range check. The search trusts the order and case of the names, and Validate is where both are
 * asserted.
 */
#include "engine/T2Locale/TStringTable.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

TINT TStringTable::GetStringID(const TCHAR* a_pString) const
{
	TASSERT_SITE(T2String8::IsLowerCase(a_pString), "T2String8::IsLowerCase( a_pString )", "TASSERT");

	// A count above 32767 truncates to a value no larger than the count, or to a negative
	// one, which finds nothing: the search never leaves the array.
	TINT16 iLow = 0;
	TINT16 iHigh = static_cast<TINT16>(m_iNumStrings);
	TINT16 iMiddle = static_cast<TINT16>(iHigh / 2);
	while (iMiddle >= 0 && iMiddle < iHigh) {
		TINT iCompare = T2String8::Compare(a_pString, m_pStrings[iMiddle]);
		if (iCompare == 0) return iMiddle;
		if (iCompare > 0)
			iLow = static_cast<TINT16>(iMiddle + 1);
		else
			iHigh = iMiddle;
		// The names still in question are [iLow, iHigh). With three names and a search beyond the
		// last, the middle goes 1, 2, 3, and 3 fails the loop test, which gives -1.
		iMiddle = static_cast<TINT16>(iLow + (iHigh - iLow) / 2);
		if (iLow > iMiddle) break;
	}
	return -1;
}

const TCHAR* TStringTable::GetStringFromID(TINT a_ID) const
{
	TBOOL bValid = a_ID >= 0 && a_ID < m_iNumStrings;
	TASSERT_SITE(bValid, "a_ID >= 0 && a_ID < m_iNumStrings", "TASSERT");
	return bValid ? m_pStrings[a_ID] : "";
}

void TStringTable::Validate() const
{
	TASSERT_SITE(m_iNumStrings > 0, "m_iNumStrings > 0", "TASSERT");
	TASSERT(m_iNumStrings <= MAX_STRINGS);
	for (TINT i = 0; i < m_iNumStrings; ++i) {
		TASSERT_SITE(T2String8::IsLowerCase(m_pStrings[i]), "T2String8::IsLowerCase( m_pStrings[ i ] )", "TASSERT");
		// Equal neighbours fail too: with duplicates, the index found would depend on where the
		// search lands.
		if (i + 1 < m_iNumStrings)
			TASSERT_SITE(T2String8::Compare(m_pStrings[i], m_pStrings[i + 1]) < 0,
			             "T2String8::Compare( m_pStrings[ i ], m_pStrings[ i + 1 ] ) < 0", "TASSERT");
	}
}

} // namespace Varen
