/*
 * Maps file names to mounted file systems and builds the standard set at start-up. A name with a
 * mounted prefix goes straight to that file system; other names walk the ordered list, which is
 * rebuilt from the search path when needed. Changing the path or mounting just clears a flag, and
 * the next open or info query does the rebuild. Locked methods call one another, CreateFile
 * calling ValidateSearchPath for example, so m_oMutex must let its holder lock it again.
 */
#include "engine/File/TFileManager.h"

#include <cstring>

#include "engine/File/TNativeFileSystem.h"
#include "engine/File/TNullFile.h"
#include "engine/Varen/T2String8.h"
#include "platform/win32/Win32Debug.h"

namespace Varen {

namespace {

// Room for the current directory; Linux paths may be far longer than Windows' 260.
constexpr TINT CURRENT_DIRECTORY_SIZE = 4096;

// The file systems Destroy deletes, in this order. Nothing makes "mem"; it is never found.
const TCHAR* const s_aStandardFileSystems[] = { "gamedir", "mem", "null", "abs", "local" };

// Walks the entries of a ';'-separated search path; empty entries are visited too.
class TSysPathIter
{
public:
	// Keeps a reference, so the path string must outlive the iterator and stay unchanged during
	// the walk.
	explicit TSysPathIter(const TString8& a_rPath) : m_rPath(a_rPath), m_iEnd(-1) {}

	TBOOL First(TString8& a_rName)
	{
		// Without this test an empty path would yield one empty entry.
		if (m_rPath.Length() == 0)
			return TFALSE;
		m_iEnd = -1;
		return Next(a_rName);
	}

	TBOOL Next(TString8& a_rName)
	{
		// For "local;gamedir" the end index goes 5, then 13, the length, which stops the third
		// call.
		if (m_iEnd >= m_rPath.Length())
			return TFALSE;
		TINT iStart = m_iEnd + 1;
		m_iEnd = m_rPath.Find(';', iStart);
		if (m_iEnd < 0)
			m_iEnd = m_rPath.Length();
		a_rName = m_rPath.Mid(iStart, m_iEnd - iStart);
		return TTRUE;
	}

private:
	const TString8& m_rPath;
	// Index of the ';' that ended the current entry, or the length after the last one.
	TINT m_iEnd;
};

} // namespace

// Holds the mutex for a scope, so each early return in the locked methods releases it.
class TFileManager::TLock
{
public:
	explicit TLock(TMutex& a_rMutex) : m_rMutex(a_rMutex) { m_rMutex.Lock(); }
	~TLock() { m_rMutex.Unlock(); }

	TLock(const TLock&) = delete;
	TLock& operator=(const TLock&) = delete;

private:
	TMutex& m_rMutex;
};

TFileManager::TFileManager()
    : m_bValidated(TFALSE)
    , m_sWorkingDirectory("/")
    , m_iNumFileSystems(0)
{
}

TBOOL TFileManager::Create()
{
	TASSERT(TFALSE == IsSingletonCreated());
	if (IsSingletonCreated())
		return TTRUE;
	// The manager comes first because file systems mount themselves on it while being constructed.
	CreateCommon();

	TCHAR szDirectory[CURRENT_DIRECTORY_SIZE];
	TINT iCharCount = static_cast<TINT>(Win32::GetCurrentDirectoryA(CURRENT_DIRECTORY_SIZE, szDirectory));
	// A count at or above the buffer size means the directory did not fit and the buffer holds no
	// usable text, so the prefix becomes empty.
	if (iCharCount >= CURRENT_DIRECTORY_SIZE)
		iCharCount = 0;
	TASSERT(iCharCount);
	szDirectory[iCharCount] = '\0';

	// The pointers are not kept: the mounted name is how Destroy finds each of these again.
	TNativeFileSystem* pLocal = new TNativeFileSystem("local");
	pLocal->SetPrefix(szDirectory);
	new TNativeFileSystem("abs");
	new TNullFileSystem("null");

	TString8 sGameDir;
	if (ParseGameDir(Win32::GetCommandLineA(), sGameDir))
	{
		TReadOnlyNativeFileSystem* pGameDir = new TReadOnlyNativeFileSystem("gamedir");
		pGameDir->SetPrefix(sGameDir);
		// "local" comes first, so a file in the current directory hides one of the same name in
		// the game folder.
		GetSingleton()->SetSystemPath("local;gamedir");
		Win32::OutputDebugStringA("TFileManager::Create - reading the game data from -gamedir\n");
	}
	else
	{
		GetSingleton()->SetSystemPath("local");
	}
	return TTRUE;
}

void TFileManager::Destroy()
{
	TFileManager* pManager = GetSingleton();
	TASSERT_MSG(TNULL != GetSingleton(), "TFileManager::Destroy, without Create");
	if (pManager == TNULL)
		return;
	// Done while the manager still exists, since each file system unmounts itself from it. A file
	// system mounted under another name is not deleted here.
	for (const TCHAR* szName : s_aStandardFileSystems)
		delete pManager->FindFileSystem(szName);
	pManager->SetSystemPath("");
	DestroyCommon();
}

TFileManager* TFileManager::CreateCommon()
{
	TFileManager* pManager = new TFileManager;
	// Has to exist before the first mount, which locks it.
	pManager->m_oMutex.Create();
	return pManager;
}

void TFileManager::DestroyCommon()
{
	TFileManager* pManager = GetSingleton();
	pManager->m_oMutex.Destroy();
	delete pManager;
}

TFile* TFileManager::CreateFile(const TString8& a_sName, TUINT16 a_uiMode)
{
	TLock oLock(m_oMutex);
	TASSERT(a_sName.Length() > 0);
	ValidateSearchPath();

	TString8 sPath;
	// A mounted prefix settles the matter: if that file system fails, the search path is not
	// tried. With no "foo" mounted, "foo:a.txt" is looked up along the path under its whole name.
	if (TFileSystem* pFileSystem = SplitFileSystemName(a_sName, sPath))
		return pFileSystem->CreateFile(sPath, a_uiMode);

	// The first file system that returns a file wins, also when the mode creates one.
	for (TGenericDList::TNode* pNode = m_oOrdered.Head(); pNode != m_oOrdered.End(); pNode = pNode->Next())
	{
		if (TFile* pFile = static_cast<TFileSystem*>(pNode)->CreateFile(a_sName, a_uiMode))
			return pFile;
	}
	return TNULL;
}

TBOOL TFileManager::GetFileInfo(const TString8& a_sFileName, TFileInfo& a_rInfo)
{
	TLock oLock(m_oMutex);
	TASSERT(a_sFileName.Length() > 0);
	ValidateSearchPath();

	TString8 sPath;
	if (TFileSystem* pFileSystem = SplitFileSystemName(a_sFileName, sPath))
		return pFileSystem->GetFileInfo(sPath, a_rInfo);

	// With a single candidate there is nothing to search, so the file need not be opened.
	if (m_iNumFileSystems == 1)
		return static_cast<TFileSystem*>(m_oOrdered.Head())->GetFileInfo(a_sFileName, a_rInfo);

	// Otherwise opening the file is how the file system holding it is found; that one is then
	// asked for the details.
	TFile* pFile = CreateFile(a_sFileName, TFile::MODE_READ | TFile::MODE_NOBUFFER);
	if (pFile == TNULL)
		return TFALSE;
	// Fetched before DestroyFile, after which the file must not be used.
	TFileSystem* pFileSystem = pFile->GetFileSystem();
	pFileSystem->DestroyFile(pFile);
	return pFileSystem->GetFileInfo(a_sFileName, a_rInfo);
}

TFileSystem* TFileManager::FindFileSystem(const TCHAR* a_szName)
{
	TLock oLock(m_oMutex);
	// Both lists are searched, so the result does not depend on whether the ordered list is up to
	// date.
	if (TFileSystem* pFileSystem = FindOnList(m_oOrdered, a_szName))
		return pFileSystem;
	return FindOnList(m_oUnordered, a_szName);
}

void TFileManager::MountFileSystem(TFileSystem* a_pFileSystem)
{
	TLock oLock(m_oMutex);
	TASSERT(FindFileSystem( a_pFileSystem->GetName() ) == TNULL);
	// Starts on the unordered list; the next rebuild moves it if the search path names it.
	m_oUnordered.InsertTail(a_pFileSystem);
	InvalidateSearchPath();
}

void TFileManager::UnmountFileSystem(TFileSystem* a_pFileSystem)
{
	TLock oLock(m_oMutex);
	// The count keeps matching the ordered list, which GetFileInfo relies on.
	for (TGenericDList::TNode* pNode = m_oOrdered.Head(); pNode != m_oOrdered.End(); pNode = pNode->Next())
	{
		if (pNode == a_pFileSystem)
		{
			m_iNumFileSystems--;
			break;
		}
	}
	// No rebuild is needed, as the remaining entries keep their order.
	a_pFileSystem->Remove();
}

void TFileManager::SetSystemPath(const TString8& a_rPath)
{
	TLock oLock(m_oMutex);
	m_sSysPath = a_rPath;
	InvalidateSearchPath();
}

void TFileManager::ValidateSearchPath()
{
	TLock oLock(m_oMutex);
	if (m_bValidated)
		return;

	// Puts everything back on one list, so the loop below can pick names from there in path order.
	while (!m_oOrdered.IsEmpty())
		m_oUnordered.InsertHead(m_oOrdered.Head()->Remove());
	m_iNumFileSystems = 0;

	TSysPathIter oIter(m_sSysPath);
	TString8 sName;
	for (TBOOL bMore = oIter.First(sName); bMore; bMore = oIter.Next(sName))
	{
		// Picked entries have left this list, so a repeated name finds nothing:
		// "local;gamedir;local" gives two file systems. Unknown names are skipped too.
		TFileSystem* pFileSystem = FindOnList(m_oUnordered, sName);
		if (pFileSystem == TNULL)
			continue;
		pFileSystem->Remove();
		m_oOrdered.InsertTail(pFileSystem);
		m_iNumFileSystems++;
	}
	m_bValidated = TTRUE;
}

// Reads the list as it stands, without a rebuild; a negative index matches nothing.
TFileSystem* TFileManager::GetFileSystem(TINT a_iIndex)
{
	TLock oLock(m_oMutex);
	TINT iIndex = 0;
	for (TGenericDList::TNode* pNode = m_oOrdered.Head(); pNode != m_oOrdered.End(); pNode = pNode->Next())
	{
		if (iIndex++ == a_iIndex)
			return static_cast<TFileSystem*>(pNode);
	}
	return TNULL;
}

TString8 TFileManager::MakeAbsolutePath(const TString8& a_rPath) const
{
	return TFile::ConcatPath(m_sWorkingDirectory, a_rPath);
}

void TFileManager::SetWorkingDirectory(const TString8& a_rPath)
{
	// The new path is joined to the old working directory before replacing it.
	m_sWorkingDirectory = MakeAbsolutePath(a_rPath);
}

TBOOL TFileManager::ParseGameDir(const TCHAR* a_szCommandLine, TString8& a_rDirectory)
{
	if (a_szCommandLine == TNULL)
		return TFALSE;
	const TCHAR* pSwitch = T2String8::FindString(a_szCommandLine, GAMEDIR_SWITCH);
	if (pSwitch == TNULL)
		return TFALSE;

	const TCHAR* pStart = pSwitch + T2String8::Length(GAMEDIR_SWITCH);
	while (*pStart == ' ' || *pStart == '\t')
		pStart++;
	const TCHAR* pEnd;
	if (*pStart == '"')
	{
		pStart++;
		pEnd = pStart;
		while (*pEnd != '\0' && *pEnd != '"')
			pEnd++;
	}
	else
	{
		pEnd = pStart;
		// A lone blank does not end the value: "-gamedir My Game -x" gives "My Game". Reading
		// pEnd[1] is fine because pEnd[0] is then a blank, not the terminator.
		while (*pEnd != '\0' && !(pEnd[0] == ' ' && pEnd[1] == '-'))
			pEnd++;
		while (pEnd > pStart && (pEnd[-1] == ' ' || pEnd[-1] == '\t'))
			pEnd--;
	}

	// An overlong value is cut, not refused. An empty one returns false and leaves a_rDirectory
	// untouched.
	TINT iLength = static_cast<TINT>(pEnd - pStart);
	if (iLength > GAMEDIR_MAX_LENGTH)
		iLength = GAMEDIR_MAX_LENGTH;
	if (iLength == 0)
		return TFALSE;
	a_rDirectory.Copy(pStart, iLength);
	return TTRUE;
}

// Takes no lock itself; callers hold m_oMutex.
TFileSystem* TFileManager::FindOnList(const TGenericDList& a_rList, const TCHAR* a_szName) const
{
	for (TGenericDList::TNode* pNode = a_rList.Head(); pNode != a_rList.End(); pNode = pNode->Next())
	{
		TFileSystem* pFileSystem = static_cast<TFileSystem*>(pNode);
		if (T2String8::Compare(pFileSystem->GetName(), a_szName) == 0)
			return pFileSystem;
	}
	return TNULL;
}

TFileSystem* TFileManager::SplitFileSystemName(const TString8& a_rName, TString8& a_rPath)
{
	// Splits at the first colon, so later ones stay in the path: "abs:C:/x" gives "abs" and
	// "C:/x".
	TINT iColon = a_rName.Find(':');
	if (iColon < 0)
		return TNULL;
	TString8 sFileSystem = a_rName.Mid(0, iColon);
	TFileSystem* pFileSystem = FindFileSystem(sFileSystem);
	if (pFileSystem != TNULL)
		a_rPath = a_rName.Mid(iColon + 1, a_rName.Length() - iColon - 1);
	return pFileSystem;
}

} // namespace Varen
