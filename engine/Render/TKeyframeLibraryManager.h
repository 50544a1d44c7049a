#pragma once
// The renderer's keyframe libraries, newest first. While it exists it installs the "tkey"
// asset handlers, which create libraries from container records and unload them again.

#include "engine/Core/TTypes.h"
#include "engine/Render/TKeyframeLibrary.h"
#include "engine/Varen/TDList.h"

namespace Varen {

class TVRB;

class TKeyframeLibraryManager
{
public:
	TKeyframeLibraryManager();
	// Unlinks the libraries still listed without deleting them.
	~TKeyframeLibraryManager();

	TKeyframeLibraryManager(const TKeyframeLibraryManager&) = delete;
	TKeyframeLibraryManager& operator=(const TKeyframeLibraryManager&) = delete;

	// The manager whose handlers are installed; null when none exists.
	static TKeyframeLibraryManager* GetSingleton() { return ms_pSingleton; }

	// The newest library of the name, ignoring case; null when none.
	TKeyframeLibrary* GetLibrary(const TCHAR* a_szName) const;
	// Whether the library is one of the manager's.
	TBOOL Holds(const TKeyframeLibrary* a_pLibrary) const;
	TKeyframeLibrary* LoadLibraryFromRecord(const TKeyframeLibraryRecord* a_pRecord);
	TKeyframeLibrary* LoadLibraryFromVRB(TVRB* a_pVRB, const TCHAR* a_szSymbol);
	// Loads a whole container file and makes a library of its "tkey" symbol; the library owns the
	// container. Null, with nothing left behind, when the file does not load or has no sound
	// "tkey" record.
	TKeyframeLibrary* LoadLibrary(const TCHAR* a_szFileName);
	// Unlinks, uncounts and deletes the library.
	void UnloadLibrary(TKeyframeLibrary* a_pLibrary);

	TINT GetNumLibraries() const { return m_iNumLibraries; }

private:
	TKeyframeLibrary* Add(TKeyframeLibrary* a_pLibrary);
	// The library made from this record, if any.
	TKeyframeLibrary* FindRecordLibrary(const TKeyframeLibraryRecord* a_pRecord) const;

	static void InitRecord(void* a_pRecord);
	static void DeinitRecord(void* a_pRecord);

	static inline TKeyframeLibraryManager* ms_pSingleton = TNULL;

	TDList<TKeyframeLibrary> m_oLibraries;
	TINT32 m_iNumLibraries;
};

} // namespace Varen
