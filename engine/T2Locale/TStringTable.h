#pragma once
// Maps between a lower-case name and its index in a sorted array of names.

#include "engine/Core/TTypes.h"

namespace Varen {

class TStringTable
{
public:
	// The names must be lower case and strictly ascending (as strcmp); the table does not own
	// them. Only the low 16 bits of the count take part in look-ups: at most 32767 names.
	TStringTable(const TCHAR* const* a_pStrings = TNULL, TINT a_iNumStrings = 0)
	    : m_pStrings(a_pStrings), m_iNumStrings(a_iNumStrings)
	{
	}

	void Set(const TCHAR* const* a_pStrings, TINT a_iNumStrings)
	{
		m_pStrings = a_pStrings;
		m_iNumStrings = a_iNumStrings;
	}

	// The index of the name, or -1. A name that is not lower case is reported and still searched.
	TINT GetStringID(const TCHAR* a_pString) const;
	// An index outside the table is reported and gives an empty name.
	const TCHAR* GetStringFromID(TINT a_ID) const;
	TINT GetNumStrings() const { return m_iNumStrings; }

	// Reports a table that is empty, too long, not lower case or not strictly ascending.
	void Validate() const;

	static constexpr TINT MAX_STRINGS = TINT16_MAX;

private:
	const TCHAR* const* m_pStrings;
	TINT m_iNumStrings;
};

} // namespace Varen
