#pragma once
// Files held in memory, for tests and fuzz targets of the file-format readers: a file system
// "mem" whose files are byte vectors kept by name, so that what a writer produced can be
// inspected and read back without touching the disk.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/File/TFile.h"
#include "engine/File/TFileManager.h"

namespace VarenFormatsTest {

class MemoryFile : public Varen::TFile
{
public:
	MemoryFile(Varen::TFileSystem* a_pFileSystem, std::vector<uint8_t>& a_rBytes)
		: TFile(a_pFileSystem), m_rBytes(a_rBytes), m_iPosition(0)
	{
	}

	TINT Read(void* a_pDestination, TINT a_iSize) override
	{
		TINT iCount = std::clamp(TINT(m_rBytes.size()) - m_iPosition, 0, std::max(a_iSize, 0));
		if (iCount > 0)
			memcpy(a_pDestination, m_rBytes.data() + m_iPosition, iCount);
		m_iPosition += iCount;
		return iCount;
	}

	TINT Write(const void* a_pSource, TINT a_iSize) override
	{
		if (a_iSize <= 0)
			return 0;
		if (m_rBytes.size() < size_t(m_iPosition + a_iSize))
			m_rBytes.resize(m_iPosition + a_iSize);
		memcpy(m_rBytes.data() + m_iPosition, a_pSource, a_iSize);
		m_iPosition += a_iSize;
		return a_iSize;
	}

	TBOOL SeekFrom(TINT a_iOffset, TINT a_iOrigin) override
	{
		TINT iBase = a_iOrigin == TSEEK_CUR ? m_iPosition : a_iOrigin == TSEEK_END ? TINT(m_rBytes.size()) : 0;
		m_iPosition = std::max(iBase + a_iOffset, 0);
		return TTRUE;
	}

	TINT Tell() override { return m_iPosition; }
	TINT GetSize() override { return TINT(m_rBytes.size()); }

	TINT GetCChar() override
	{
		TUINT8 uiByte;
		return Read(&uiByte, 1) == 1 ? uiByte : -1;
	}

	TINT GetWChar() override
	{
		TUINT16 uiUnit;
		return Read(&uiUnit, 2) == 2 ? uiUnit : -1;
	}

	TINT PutCChar(TCHAR a_cCharacter) override { return Write(&a_cCharacter, 1) == 1 ? a_cCharacter : -1; }
	TINT PutWChar(TWCHAR a_cCharacter) override { return Write(&a_cCharacter, 2) == 2 ? a_cCharacter : -1; }
	TINT VPrintf(const TCHAR*, va_list) override { return 0; }
	TINT VWPrintf(const TWCHAR*, va_list) override { return 0; }

private:
	std::vector<uint8_t>& m_rBytes;
	TINT m_iPosition;
};

// Mounts itself as "mem" while it lives. Needs the file manager.
class MemoryFileSystem : public Varen::TFileSystem
{
public:
	MemoryFileSystem() : TFileSystem("mem") { Varen::TFileManager::GetSingleton()->MountFileSystem(this); }
	~MemoryFileSystem() override { Varen::TFileManager::GetSingleton()->UnmountFileSystem(this); }

	// Creating a file empties it; opening a missing file for reading fails.
	Varen::TFile* CreateFile(const Varen::TString8& a_rPath, TUINT16 a_uiMode) override
	{
		std::string strName(a_rPath.GetString());
		if (a_uiMode & Varen::TFile::MODE_CREATE)
			m_mapFiles[strName].clear();
		else if (!m_mapFiles.count(strName))
			return TNULL;
		return new MemoryFile(this, m_mapFiles[strName]);
	}

	void DestroyFile(Varen::TFile* a_pFile) override { delete a_pFile; }
	Varen::TString8 MakeInternalPath(const Varen::TString8& a_rName) override { return a_rName; }

	std::vector<uint8_t>& Bytes(const std::string& a_strName) { return m_mapFiles[a_strName]; }

	// A file of this system over the bytes; released with TFile::Destroy.
	Varen::TFile* Wrap(std::vector<uint8_t>& a_rBytes) { return new MemoryFile(this, a_rBytes); }

private:
	std::map<std::string, std::vector<uint8_t>> m_mapFiles;
};

// Starts the file manager unless it runs, mounts "mem", and undoes both.
class MemoryFiles
{
public:
	MemoryFiles() : m_bOwnManager(!Varen::TFileManager::IsSingletonCreated())
	{
		if (m_bOwnManager)
			Varen::TFileManager::Create();
		m_pSystem = new MemoryFileSystem();
	}

	~MemoryFiles()
	{
		delete m_pSystem;
		if (m_bOwnManager)
			Varen::TFileManager::Destroy();
	}

	MemoryFileSystem& System() { return *m_pSystem; }

private:
	bool m_bOwnManager;
	MemoryFileSystem* m_pSystem;
};

} // namespace VarenFormatsTest
