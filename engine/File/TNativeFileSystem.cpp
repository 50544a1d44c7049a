/*
 * Maps names to operating system paths, opens and destroys files under them, and walks one
 * directory listing at a time. Construction mounts the object with the file manager and
 * destruction ends the listing and unmounts it. GetFirstFile stores a find handle and the current
 * entry in the object, GetNextFile advances that same state, and both pass each entry through
 * AcceptFound. Starting a second listing on the same object therefore ends the first. The
 * read-only variant rejects modes that write before handing over to the base class.
 */
#include "engine/File/TNativeFileSystem.h"

#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFile.h"

namespace Varen {

namespace {


} // namespace

TNativeFileSystem::TNativeFileSystem(const TCHAR* a_szName)
    : TFileSystem(a_szName)
    , m_hFind(Win32::INVALID_HANDLE_VALUE)
    , m_oFindData()
{
	TFileManager* pManager = TFileManager::GetSingleton();
	TASSERT(pManager != TNULL);
	if (pManager != TNULL)
		pManager->MountFileSystem(this);
}

TNativeFileSystem::~TNativeFileSystem()
{
	CloseSearch();
	if (TFileManager* pManager = TFileManager::GetSingleton())
		pManager->UnmountFileSystem(this);
}

TFile* TNativeFileSystem::CreateFile(const TString8& a_rPath, TUINT16 a_uiMode)
{
	TNativeFile* pFile = new TNativeFile(this);
	if (!pFile->Open(a_rPath, a_uiMode))
	{
		delete pFile;
		return TNULL;
	}
	return pFile;
}

void TNativeFileSystem::DestroyFile(TFile* a_pFile)
{
	if (a_pFile == TNULL)
		return;
	TASSERT(a_pFile->GetFileSystem() == this);
	TNativeFile* pFile = static_cast<TNativeFile*>(a_pFile);
	// Must come before the delete: the destructor does not write out pending bytes or move a
	// temporarily named file over its target.
	pFile->Close();
	delete pFile;
}

TBOOL TNativeFileSystem::RemoveFile(const TString8& a_rPath)
{
	return Win32::DeleteFileA(a_rPath);
}

TBOOL TNativeFileSystem::MakeDirectory(const TString8& a_rPath)
{
	return Win32::CreateDirectoryA(a_rPath);
}

TString8 TNativeFileSystem::MakeInternalPath(const TString8& a_rName)
{
	TString8 sPath;
	// The second character is read only after the first matched a slash, or after the length
	// check. "C:/maps/a.dat" takes this way and ends as "C:\maps\a.dat".
	TBOOL bAbsolute = (a_rName[0] == '/' && a_rName[1] == '/') || (a_rName[0] == '\\' && a_rName[1] == '\\') ||
	                  (a_rName.Length() >= 2 && a_rName[1] == ':');
	if (bAbsolute)
	{
		sPath = a_rName;
	}
	else
	{
		const TString8& rPrefix = GetPrefix();
		TINT iPrefixLength = rPrefix.Length();
		// One trailing slash is left out of the copy so that the path appended next does not
		// double it: "data/" has length 5 and only "data" is copied.
		if (iPrefixLength > 0 && TFile::IsSlash(rPrefix[iPrefixLength - 1]))
			iPrefixLength--;
		sPath.Copy(rPrefix, iPrefixLength);
		TFileManager* pManager = TFileManager::GetSingleton();
		sPath += pManager != TNULL ? pManager->MakeAbsolutePath(a_rName) : TFile::ConcatPath("/", a_rName);
	}
	for (TINT i = 0; i < sPath.Length(); i++)
	{
		if (sPath[i] == '/')
			sPath[i] = '\\';
	}
	return sPath;
}

TBOOL TNativeFileSystem::GetFirstFile(const TString8& a_rDirectory, TString8& a_rFileName, TINT a_iFlags)
{
	// A listing left open by an earlier search is not leaked.
	CloseSearch();
	TString8 sPattern(a_rDirectory);
	TINT iLength = sPattern.Length();
	sPattern += (iLength > 0 && TFile::IsSlash(sPattern[iLength - 1])) ? "*" : "\\*";
	m_hFind = Win32::FindFirstFileA(sPattern, &m_oFindData);
	if (m_hFind == Win32::INVALID_HANDLE_VALUE)
		return TFALSE;
	return AcceptFound(a_rFileName, a_iFlags);
}

TBOOL TNativeFileSystem::GetNextFile(TString8& a_rFileName, TINT a_iFlags)
{
	if (m_hFind == Win32::INVALID_HANDLE_VALUE)
		return TFALSE;
	if (!Win32::FindNextFileA(m_hFind, &m_oFindData))
	{
		// Closing at the end resets the handle, so further calls return false without asking the
		// system again.
		CloseSearch();
		return TFALSE;
	}
	return AcceptFound(a_rFileName, a_iFlags);
}

TBOOL TNativeFileSystem::AcceptFound(TString8& a_rFileName, TINT a_iFlags) const
{
	TUINT32 uiAttributes = m_oFindData.dwFileAttributes;
	// Each flag is tested on its own, so with both set either kind passes. "." and ".." carry the
	// directory attribute and are accepted as directories. A refused entry leaves a_rFileName
	// unchanged.
	TBOOL bAccept = ((a_iFlags & FINDFILE_FILES) && (uiAttributes & Win32::FILE_ATTRIBUTE_ARCHIVE)) ||
	                ((a_iFlags & FINDFILE_DIRECTORIES) && (uiAttributes & Win32::FILE_ATTRIBUTE_DIRECTORY));
	if (bAccept)
		a_rFileName = m_oFindData.cFileName;
	return bAccept;
}

void TNativeFileSystem::CloseSearch()
{
	if (m_hFind == Win32::INVALID_HANDLE_VALUE)
		return;
	Win32::FindClose(m_hFind);
	m_hFind = Win32::INVALID_HANDLE_VALUE;
}

TFile* TReadOnlyNativeFileSystem::CreateFile(const TString8& a_rPath, TUINT16 a_uiMode)
{
	if (a_uiMode & (TFile::MODE_WRITE | TFile::MODE_READWRITE | TFile::MODE_CREATE))
		return TNULL;
	return TNativeFileSystem::CreateFile(a_rPath, a_uiMode);
}

TBOOL TReadOnlyNativeFileSystem::RemoveFile(const TString8& /*a_rPath*/)
{
	return TFALSE;
}

TBOOL TReadOnlyNativeFileSystem::MakeDirectory(const TString8& /*a_rPath*/)
{
	return TFALSE;
}

} // namespace Varen
