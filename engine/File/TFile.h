#pragma once
// The abstract file, the file systems that hand files out, and the path helpers. Files come
// from TFile::Create (through the file manager) and are released with TFile::Destroy, which
// gives them back to their own file system; they are never deleted directly.

#include <cstdarg>

#include "engine/Core/TTypes.h"
#include "engine/Varen/TDList.h"
#include "engine/Varen/TString8.h"

namespace Varen {

class TFileSystem;

struct TFileInfo
{
	// The native path of the name.
	TString8 m_sPath;
	// Not given a meaning; always 0.
	TUINT32 m_uiReserved1 = 0;
	TUINT32 m_uiReserved2 = 0;
};

class TFile
{
public:
	// Mode flags; a mode is a 16-bit word of them.
	enum : TUINT16
	{
		MODE_READ = 0x01,
		MODE_WRITE = 0x02,
		MODE_READWRITE = 0x04,
		// Creates the file, replacing an existing one.
		MODE_CREATE = 0x08,
		MODE_NOBUFFER = 0x10,
	};

	// Origins of Seek.
	enum : TINT
	{
		TSEEK_SET = 0,
		TSEEK_CUR = 1,
		TSEEK_END = 2,
	};

	// Printf and VPrintf format into this many characters, terminator included.
	static constexpr TINT PRINTF_BUFFER_SIZE = 512;

	explicit TFile(TFileSystem* a_pFileSystem) : m_pFileSystem(a_pFileSystem) {}
	virtual ~TFile() = default;

	TFile(const TFile&) = default;
	TFile& operator=(const TFile&) = default;

	// Bytes read; 0 at the end, a negative count where a file never gives data.
	virtual TINT Read(void* a_pDestination, TINT a_iSize) = 0;
	// Bytes accepted; 0 when writing failed.
	virtual TINT Write(const void* a_pSource, TINT a_iSize) = 0;
	// Moves the position by a_iOffset from the origin; the default is taken here alone, where
	// the static type cannot pick another.
	TBOOL Seek(TINT a_iOffset, TINT a_iOrigin = TSEEK_SET) { return SeekFrom(a_iOffset, a_iOrigin); }
	virtual TINT Tell() = 0;
	virtual void Flush() {}
	virtual TINT GetSize() = 0;
	// Last-write time in 100-ns ticks since 1601-01-01 UTC; 0 when unknown.
	virtual TUINT64 GetDate() { return 0; }
	// The next byte as 0..255, or -1.
	virtual TINT GetCChar() = 0;
	// The next 16-bit unit as 0..65535, or -1.
	virtual TINT GetWChar() = 0;
	// The character sign-extended, or -1.
	virtual TINT PutCChar(TCHAR a_cCharacter) = 0;
	// The unit as 0..65535, or -1.
	virtual TINT PutWChar(TWCHAR a_cCharacter) = 0;
	// Bytes written.
	virtual TINT VPrintf(const TCHAR* a_szFormat, va_list a_vargs) = 0;
	// Characters written.
	virtual TINT VWPrintf(const TWCHAR* a_szFormat, va_list a_vargs) = 0;

	// Opens a_rName through the file manager; null when no file system opens it or no
	// manager exists. The mode is cut to 16 bits.
	static TFile* Create(const TString8& a_rName, TUINT32 a_uiMode);
	// Hands the file back to its file system, which closes and deletes it.
	void Destroy();
	// The same; nothing happens for null.
	static void Destroy(TFile* a_pFile);

	TFileSystem* GetFileSystem() const { return m_pFileSystem; }
	static TBOOL GetFileInfo(const TString8& a_rName, TFileInfo& a_rInfo);

	TINT Printf(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);

	// Reads one line byte by byte into a_pBuffer, which holds a_iLength characters plus the
	// terminator. Line breaks before the first other character are skipped; the first one
	// after it ends the line. Returns the characters stored.
	TINT ReadLine(TCHAR* a_pBuffer, TINT a_iLength);

	// Joins a_rPath to a_rBase unless it is absolute, keeping a device prefix ("x:"), and
	// simplifies the result.
	static TString8 ConcatPath(const TString8& a_rBase, const TString8& a_rPath);
	// Either path separator.
	static TBOOL IsSlash(TCHAR a_cCharacter) { return a_cCharacter == '/' || a_cCharacter == '\\'; }
	// '\' becomes '/', "./" segments go and ".." segments take the one before them away.
	static TString8 SimplifyPath(const TString8& a_rPath);
	// Splits after the last ':', '/' or '\'.
	static void SplitPath(const TString8& a_rPath, TString8& a_rDirectory, TString8& a_rFileName);

protected:
	// What Seek does in each kind of file.
	virtual TBOOL SeekFrom(TINT a_iOffset, TINT a_iOrigin) = 0;

	// The character operations of a file that builds them on its own Write.
	TINT WriteCChar(TCHAR a_cCharacter);
	TINT WriteWChar(TWCHAR a_cCharacter);
	// Formats into PRINTF_BUFFER_SIZE characters and writes the text without its terminator;
	// a longer text is cut. Returns what Write returns (halved for 16-bit units).
	TINT WriteFormatted(const TCHAR* a_szFormat, va_list a_vargs);
	TINT WriteFormattedW(const TWCHAR* a_szFormat, va_list a_vargs);

private:
	TFileSystem* m_pFileSystem;
};

class TFileSystem : public TGenericDList::TNode
{
public:
	// Accept flags of GetFirstFile and GetNextFile.
	enum : TINT
	{
		FINDFILE_FILES = 0x01,
		FINDFILE_DIRECTORIES = 0x02,
	};

	explicit TFileSystem(const TCHAR* a_szName);
	virtual ~TFileSystem() = default;

	const TString8& GetName() const { return m_sName; }
	const TString8& GetPrefix() const { return m_sPrefix; }

	virtual TFile* CreateFile(const TString8& a_rPath, TUINT16 a_uiMode) = 0;
	virtual void DestroyFile(TFile* a_pFile) = 0;
	virtual TBOOL RemoveFile(const TString8& a_rPath);
	virtual TString8 MakeInternalPath(const TString8& a_rName) = 0;
	virtual TBOOL GetFirstFile(const TString8& a_rDirectory, TString8& a_rFileName, TINT a_iFlags);
	virtual TBOOL GetNextFile(TString8& a_rFileName, TINT a_iFlags);
	// Stores the prefix with every '/' turned into '\'.
	virtual void SetPrefix(const TString8& a_rPrefix);
	// Fills the path with MakeInternalPath of the name without looking at the disk.
	virtual TBOOL GetFileInfo(const TString8& a_rName, TFileInfo& a_rInfo);

private:
	TString8 m_sName;
	TString8 m_sPrefix;
};

} // namespace Varen
