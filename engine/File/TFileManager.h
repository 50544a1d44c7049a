#pragma once
// The one file manager: the mounted file systems, the ';'-separated search path naming some
// of them, and a working directory. A name "fs:path" opens on the file system "fs" only;
// any other name is tried on each file system of the search path in order.
// The manager does not own its file systems: each mounts itself when constructed and
// unmounts itself when destroyed. Its mutex guards the lists, so a file system may be
// mounted while another thread opens files.

#include "engine/Core/TTypes.h"
#include "engine/File/TFile.h"
#include "engine/Thread/TMutex.h"
#include "engine/Varen/TDList.h"
#include "engine/Varen/TSingleton.h"
#include "engine/Varen/TString8.h"

namespace Varen {

class TFileManager : public TSingleton<TFileManager>
{
public:
	// The command-line switch that names a read-only data folder.
	static constexpr const TCHAR* GAMEDIR_SWITCH = "-gamedir";
	// Longest "-gamedir" value kept.
	static constexpr TINT GAMEDIR_MAX_LENGTH = 260;

	// Makes the manager and mounts "local" (the current directory), "abs", "null" and, with
	// "-gamedir <folder>" on the command line, a read-only "gamedir". Always true.
	static TBOOL Create();
	// Deletes the standard file systems and the manager.
	static void Destroy();

	// Null when no file system opens the name.
	TFile* CreateFile(const TString8& a_sName, TUINT16 a_uiMode);
	TBOOL GetFileInfo(const TString8& a_sFileName, TFileInfo& a_rInfo);

	// The ordered list first, then the others; case-sensitive, whole name.
	TFileSystem* FindFileSystem(const TCHAR* a_szName);
	void MountFileSystem(TFileSystem* a_pFileSystem);
	void UnmountFileSystem(TFileSystem* a_pFileSystem);

	void SetSystemPath(const TString8& a_rPath);
	const TString8& GetSystemPath() const { return m_sSysPath; }
	// Rebuilds the ordered list from the search path when it is out of date.
	void ValidateSearchPath();
	void InvalidateSearchPath() { m_bValidated = TFALSE; }

	// File systems on the ordered list and the one at an index of it (null outside it).
	TINT GetNumFileSystems() const { return m_iNumFileSystems; }
	TFileSystem* GetFileSystem(TINT a_iIndex);

	TString8 MakeAbsolutePath(const TString8& a_rPath) const;
	void SetWorkingDirectory(const TString8& a_rPath);
	const TString8& GetWorkingDirectory() const { return m_sWorkingDirectory; }

	// The folder after "-gamedir" on a command line: blanks and tabs skipped, then a quoted
	// value up to the closing quote, or a value up to a blank followed by '-', trailing
	// blanks removed; at most GAMEDIR_MAX_LENGTH characters. False when absent or empty.
	static TBOOL ParseGameDir(const TCHAR* a_szCommandLine, TString8& a_rDirectory);

private:
	class TLock;

	TFileManager();
	~TFileManager() = default;

	static TFileManager* CreateCommon();
	static void DestroyCommon();

	TFileSystem* FindOnList(const TGenericDList& a_rList, const TCHAR* a_szName) const;
	// "fs:path" with a mounted "fs": that file system and the path; else null.
	TFileSystem* SplitFileSystemName(const TString8& a_rName, TString8& a_rPath);

	TBOOL m_bValidated;
	TString8 m_sSysPath;
	TString8 m_sWorkingDirectory;
	TINT32 m_iNumFileSystems;
	TGenericDList m_oOrdered;
	TGenericDList m_oUnordered;
	TMutex m_oMutex;
};

} // namespace Varen
