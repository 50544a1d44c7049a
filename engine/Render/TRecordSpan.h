#pragma once
// Checks that the pointers and sizes of an asset record, once relocated, stay inside the
// sections of the container being initialised, so that a malformed container cannot make a
// record reader leave its memory. Outside an initialisation (no container to check against)
// every span but a null one is accepted: the record was checked when its container was
// initialised.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVRB;

class TRecordSpan
{
public:
	// Each overload taking a container falls back to the one below without it when given null.
	// a_uiSize bytes from a_pData lie inside one loaded section of the container.
	static TBOOL IsInside(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize);
	// A zero-terminated string starting and ending inside one loaded section.
	static TBOOL IsString(const TVRB* a_pVRB, const TCHAR* a_szText);
	// An array of a_iCount records of a_uiRecordSize bytes; a negative count is refused and
	// a count of 0 needs no memory.
	static TBOOL IsArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);
	// A record, or an array of records, of 4-byte fields: as above, and aligned to 4 bytes.
	static TBOOL IsRecord(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize);
	static TBOOL IsRecordArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);

	// The same against the initialising container; without one only null is refused.
	static TBOOL IsInside(const void* a_pData, TUINT32 a_uiSize);
	static TBOOL IsString(const TCHAR* a_szText);
	static TBOOL IsArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);
	static TBOOL IsRecord(const void* a_pData, TUINT32 a_uiSize);
	static TBOOL IsRecordArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);
};

} // namespace Varen
