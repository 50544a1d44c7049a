#pragma once
// File systems over the operating system's files below a directory prefix. Names use '/'
// or '\'; a name that starts with two slashes or whose second character is ':' ignores the
// prefix. Path components match case-insensitively where the exact name does not exist.

#include "engine/File/TFile.h"
#include "platform/win32/Win32File.h"

namespace Varen {

class TNativeFileSystem : public TFileSystem
{
public:
	// Mounts itself with the file manager; the destructor unmounts it.
	explicit TNativeFileSystem(const TCHAR* a_szName);
	~TNativeFileSystem() override;

	TFile* CreateFile(const TString8& a_rPath, TUINT16 a_uiMode) override;
	void DestroyFile(TFile* a_pFile) override;
	// The path itself, without the prefix.
	TBOOL RemoveFile(const TString8& a_rPath) override;
	TString8 MakeInternalPath(const TString8& a_rName) override;
	// Lists the directory a_rDirectory itself (no prefix). An entry refused by the flags
	// gives false and leaves the listing open.
	TBOOL GetFirstFile(const TString8& a_rDirectory, TString8& a_rFileName, TINT a_iFlags) override;
	TBOOL GetNextFile(TString8& a_rFileName, TINT a_iFlags) override;
	// The path itself, without the prefix.
	virtual TBOOL MakeDirectory(const TString8& a_rPath);

private:
	TBOOL AcceptFound(TString8& a_rFileName, TINT a_iFlags) const;
	void CloseSearch();

	Win32::HANDLE m_hFind;
	Win32::WIN32_FIND_DATAA m_oFindData;
};

// Refuses every mode that writes, and removing and making anything.
class TReadOnlyNativeFileSystem : public TNativeFileSystem
{
public:
	explicit TReadOnlyNativeFileSystem(const TCHAR* a_szName) : TNativeFileSystem(a_szName) {}

	TFile* CreateFile(const TString8& a_rPath, TUINT16 a_uiMode) override;
	TBOOL RemoveFile(const TString8& a_rPath) override;
	TBOOL MakeDirectory(const TString8& a_rPath) override;
};

} // namespace Varen
