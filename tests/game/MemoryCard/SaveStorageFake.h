/*
 * Puts its own function table in place of the one SaveLoadSKU uses for as long as the object
 * lives, and restores the earlier table at the end. The table holds plain function pointers, so
 * its functions are static and find the object through one shared pointer. For that reason only
 * one fake may be alive at a time.
 */
#pragma once
// Save storage held in memory for the save/load tests: named files, a count of writes, a
// switch that makes writes fail, and a hook that runs inside a write.

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/MemoryCard/SaveLoadSKU.h"

namespace VarenTest {

class SaveStorageFake
{
public:
	SaveStorageFake()
	{
		// The pointer is set before the table is installed, so a call through the table finds its
		// object; the destructor undoes the two in reverse order.
		ms_pInstance = this;
		m_pPrevious = SaveLoadSKU::SetStorage(&ms_oStorage);
	}
	~SaveStorageFake()
	{
		SaveLoadSKU::SetStorage(m_pPrevious);
		ms_pInstance = nullptr;
	}
	SaveStorageFake(const SaveStorageFake&) = delete;
	SaveStorageFake& operator=(const SaveStorageFake&) = delete;

	std::map<std::string, std::vector<TUINT8>> m_mapFiles;
	int m_iWrites = 0;
	int m_iReads = 0;
	bool m_bFailWrites = false;
	std::function<void()> m_fnDuringWrite;

private:
	static TBOOL Write(const TCHAR* a_szName, const void* a_pBuffer, TINT a_iSize)
	{
		SaveStorageFake& r = *ms_pInstance;
		r.m_iWrites++;
		// The hook runs after the count and before the failure switch is read, so it can still
		// make this very write fail. The stored file is still the old one at that point.
		if (r.m_fnDuringWrite) r.m_fnDuringWrite();
		if (r.m_bFailWrites) return TFALSE;
		const TUINT8* pBytes = static_cast<const TUINT8*>(a_pBuffer);
		r.m_mapFiles[a_szName].assign(pBytes, pBytes + a_iSize);
		return TTRUE;
	}
	static TBOOL Read(const TCHAR* a_szName, void* a_pBuffer, TINT a_iSize, TINT* a_piBytes)
	{
		SaveStorageFake& r = *ms_pInstance;
		r.m_iReads++;
		*a_piBytes = 0;
		auto it = r.m_mapFiles.find(a_szName);
		if (it == r.m_mapFiles.end()) return TFALSE;
		// A file longer than the request is cut without an error: asking for 3208 bytes of a
		// 3209-byte file gives 3208 and success. Only FileSize shows the rest.
		const TINT iBytes = std::min(a_iSize, TINT(it->second.size()));
		memcpy(a_pBuffer, it->second.data(), size_t(iBytes));
		*a_piBytes = iBytes;
		// An empty file counts as a failed read.
		return iBytes > 0;
	}
	static TBOOL Rename(const TCHAR* a_szFrom, const TCHAR* a_szTo)
	{
		SaveStorageFake& r = *ms_pInstance;
		auto it = r.m_mapFiles.find(a_szFrom);
		if (it == r.m_mapFiles.end()) return TFALSE;
		// An existing file under the new name is replaced.
		r.m_mapFiles[a_szTo] = it->second;
		r.m_mapFiles.erase(a_szFrom);
		return TTRUE;
	}

	static TINT FileSize(const TCHAR* a_szName)
	{
		auto it = ms_pInstance->m_mapFiles.find(a_szName);
		// -1 means no such file, which keeps it apart from an empty file of size 0.
		return it == ms_pInstance->m_mapFiles.end() ? -1 : TINT(it->second.size());
	}

	const SaveLoadSKU::Storage* m_pPrevious;
	static inline SaveStorageFake* ms_pInstance = nullptr;
	static inline const SaveLoadSKU::Storage ms_oStorage = {&Write, &Read, &Rename, &FileSize};
};

} // namespace VarenTest
