#pragma once
// Whether what a container's record points to (a record, an array of records, a text) lies
// inside one loaded section of the container, so that no reader of records leaves its memory
// on a malformed container. Every reader of records in the engine and the game checks with it.
//
// Each check taking a container falls back, given null, to the form without one, which checks
// against the container being initialised (TAssetInit). Outside an initialisation there is
// nothing to check against and only null is refused: the record was checked when its
// container was initialised.

#include "engine/Core/TTypes.h"

namespace Varen {

class TVRB;

class TVRBSpan
{
public:
	// Stored records are made of 4-byte fields.
	static constexpr TUINTPTR RECORD_ALIGNMENT = 4;
	// a_uiSize bytes from a_pData lie inside one loaded section.
	static TBOOL IsInside(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize);
	// A zero-terminated text starting and ending inside one loaded section.
	static TBOOL IsString(const TVRB* a_pVRB, const TCHAR* a_szText);
	// a_iCount records of a_uiRecordSize bytes; a negative count is refused, a count of 0
	// needs no memory.
	static TBOOL IsArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);
	// A record, or an array of records, of 4-byte fields: as above, and aligned to 4 bytes.
	static TBOOL IsRecord(const TVRB* a_pVRB, const void* a_pData, TUINT32 a_uiSize);
	static TBOOL IsRecordArray(const TVRB* a_pVRB, const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize);
	// a_iCount objects of type T: as IsArray, and on a boundary of T's alignment.
	template <class T>
	static TBOOL IsArrayOf(const TVRB* a_pVRB, const T* a_pData, TINT64 a_iCount)
	{
		if (a_iCount > 0 && reinterpret_cast<TUINTPTR>(a_pData) % alignof(T) != 0) return TFALSE;
		return a_iCount <= TINT64(TINT32_MAX) && IsArray(a_pVRB, a_pData, TINT(a_iCount), sizeof(T));
	}

	// The same against the initialising container.
	static TBOOL IsInside(const void* a_pData, TUINT32 a_uiSize) { return IsInside(TNULL, a_pData, a_uiSize); }
	static TBOOL IsString(const TCHAR* a_szText) { return IsString(TNULL, a_szText); }
	static TBOOL IsArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
	{
		return IsArray(TNULL, a_pData, a_iCount, a_uiRecordSize);
	}
	static TBOOL IsRecord(const void* a_pData, TUINT32 a_uiSize) { return IsRecord(TNULL, a_pData, a_uiSize); }
	static TBOOL IsRecordArray(const void* a_pData, TINT a_iCount, TUINT32 a_uiRecordSize)
	{
		return IsRecordArray(TNULL, a_pData, a_iCount, a_uiRecordSize);
	}

	// A path read from a record that stays below the folder it is joined to: not empty, no
	// root, no drive and no ".." component.
	static TBOOL IsContainedPath(const TCHAR* a_szPath);
};

} // namespace Varen
