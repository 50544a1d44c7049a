/*
 * Keeps compiled shaders in memory and mirrors their byte code on disk, one file per variant, with
 * the variant's key spelled out in the file name. Initialise hashes both shader sources and
 * compares the result with a stored hash file. If they match, the byte code is loaded from the
 * cache folder or from its counterpart under the game directory; if not, each variant is
 * recompiled from the key in its file name. All routes end in AddVertexShader and AddPixelShader,
 * which take ownership of the objects. The TRenderDX11 singleton must exist before Initialise,
 * since it creates the shaders.
 */
#include "engine/Platform/DX11/TShaderCache.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Core/TDebug.h"
#include "engine/File/TFileManager.h"
#include "engine/File/TNativeFileSystem.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "platform/win32/Win32File.h"

using namespace D3D11;

namespace Varen {

namespace {

TBOOL IsSeparator(TCHAR a_cCharacter)
{
	return a_cCharacter == '\\' || a_cCharacter == '/';
}

// Every text the cache writes goes to a temporary name first, so that a crash never leaves
// half a file under the real one.
TBOOL WriteWholeFile(const TString8& a_rPath, const void* a_pData, TUINT32 a_uiSize)
{
	TString8 sTemp = TString8::FromFormat("%s.~tmp", a_rPath.GetString());
	Win32::HANDLE hFile = Win32::CreateFileA(sTemp, Win32::GENERIC_WRITE, 0, Win32::CREATE_ALWAYS,
	                                         Win32::FILE_ATTRIBUTE_NORMAL);
	if (hFile == Win32::INVALID_HANDLE_VALUE)
		return TFALSE;
	TUINT32 uiWritten = 0;
	// A short write counts as failure, so a truncated file is never moved into place.
	TBOOL bWritten = Win32::WriteFile(hFile, a_pData, a_uiSize, &uiWritten) && uiWritten == a_uiSize;
	// The handle was opened without sharing, so it must be closed before the file can be renamed
	// or deleted.
	Win32::CloseFileHandle(hFile);
	if (bWritten && Win32::MoveFileReplaceA(sTemp, a_rPath))
		return TTRUE;
	Win32::DeleteFileA(sTemp);
	return TFALSE;
}

// Accepts a folder with or without a trailing separator: "a" and "a\" both give "a\name".
TString8 JoinPath(const TString8& a_rFolder, const TCHAR* a_szName)
{
	const TINT iLength = a_rFolder.Length();
	if (iLength > 0 && IsSeparator(a_rFolder[iLength - 1]))
		return a_rFolder + a_szName;
	return TString8::FromFormat("%s\\%s", a_rFolder.GetString(), a_szName);
}

// Calls back with the bare file name, without the folder. The name lives in the search record,
// which the next step overwrites, so a callback that needs it longer must copy it. A folder with
// no match simply gives no calls.
template <class Callback>
void ForEachFile(const TString8& a_rFolder, const TCHAR* a_szPattern, Callback a_fnCallback)
{
	Win32::WIN32_FIND_DATAA oData;
	TString8 sPattern = JoinPath(a_rFolder, a_szPattern);
	Win32::HANDLE hFind = Win32::FindFirstFileA(sPattern, &oData);
	if (hFind == Win32::INVALID_HANDLE_VALUE)
		return;
	do
	{
		// Windows sets the archive attribute on files as they are written; entries without it are
		// passed over.
		if (oData.dwFileAttributes & Win32::FILE_ATTRIBUTE_ARCHIVE)
			a_fnCallback(oData.cFileName);
	} while (Win32::FindNextFileA(hFind, &oData));
	Win32::FindClose(hFind);
}

} // namespace

// Orders by the first word that differs. Equal keys give false both ways, in agreement with
// operator==.
TBOOL TShaderCache::VertexKey::operator<(const VertexKey& a_rOther) const
{
	for (TINT i = 0; i < 3; i++)
	{
		if (m_auiWords[i] != a_rOther.m_auiWords[i])
			return m_auiWords[i] < a_rOther.m_auiWords[i];
	}
	return TFALSE;
}

TBOOL TShaderCache::VertexKey::operator==(const VertexKey& a_rOther) const
{
	return std::memcmp(m_auiWords, a_rOther.m_auiWords, sizeof(m_auiWords)) == 0;
}

// memcmp compares the passes as unsigned bytes, so an unset pass, stored as 0xFF, sorts after all
// others. The flags decide only between equal passes.
TBOOL TShaderCache::PixelKey::operator<(const PixelKey& a_rOther) const
{
	TINT iPasses = std::memcmp(m_auiPasses, a_rOther.m_auiPasses, sizeof(m_auiPasses));
	if (iPasses != 0)
		return iPasses < 0;
	return m_uiFlags < a_rOther.m_uiFlags;
}

TBOOL TShaderCache::PixelKey::operator==(const PixelKey& a_rOther) const
{
	return std::memcmp(m_auiPasses, a_rOther.m_auiPasses, sizeof(m_auiPasses)) == 0 && m_uiFlags == a_rOther.m_uiFlags;
}

TShaderCache::~TShaderCache()
{
	Destroy();
}

// Releases the objects in memory; the files on disk stay. Clearing the maps makes a second call
// harmless, which matters because the destructor calls this again after an explicit Destroy.
void TShaderCache::Destroy()
{
	for (auto& rEntry : m_PixelShaders)
		TRenderDX11::ReleaseAndClear(rEntry.second);
	for (auto& rEntry : m_VertexShaders)
	{
		TRenderDX11::ReleaseAndClear(rEntry.second.m_pShader);
		TRenderDX11::ReleaseAndClear(rEntry.second.m_pLayout);
	}
	m_PixelShaders.clear();
	m_VertexShaders.clear();
}

// Multiplies by 33 and adds each character, wrapping at 32 bits: "a" gives 5381 * 33 + 97 =
// 177670. The cast to signed char keeps the result the same whatever the compiler's plain char is.
// The value is stored on disk, so changing the formula makes every existing cache stale.
TUINT32 TShaderCache::HashSource(const TCHAR* a_szSource)
{
	TUINT32 uiHash = 5381;
	for (const TCHAR* pc = a_szSource; *pc != '\0'; pc++)
		uiHash = uiHash * 33 + TUINT32(TINT32(static_cast<signed char>(*pc)));
	return uiHash;
}

TString8 TShaderCache::GetVertexFileName(const VertexKey& a_rKey)
{
	return TString8::FromFormat("%u_%u_%u.vs", a_rKey.m_auiWords[0], a_rKey.m_auiWords[1], a_rKey.m_auiWords[2]);
}

// Passes are printed as signed numbers, so 0xFF appears as -1: passes 0, 0xFF, 0xFF, 0xFF, 0xFF
// with flags 5 give "0_-1_-1_-1_-1_5.ps". ParsePixelFileName must read the same order, as the name
// is the only record of the key.
TString8 TShaderCache::GetPixelFileName(const PixelKey& a_rKey)
{
	const TUINT8* p = a_rKey.m_auiPasses;
	return TString8::FromFormat("%d_%d_%d_%d_%d_%u.ps", TINT(TINT8(p[0])), TINT(TINT8(p[1])), TINT(TINT8(p[2])),
	                            TINT(TINT8(p[3])), TINT(TINT8(p[4])), a_rKey.m_uiFlags);
}

// Succeeds only if all three numbers are read. The extension does not count towards the three, so
// callers select files by extension beforehand.
TBOOL TShaderCache::ParseVertexFileName(const TCHAR* a_szName, VertexKey& a_rKey)
{
	a_rKey = {};
	return std::sscanf(a_szName, "%u_%u_%u.vs", &a_rKey.m_auiWords[0], &a_rKey.m_auiWords[1], &a_rKey.m_auiWords[2]) == 3;
}

// Fields missing at the end keep their defaults, -1 for a pass and 0 for the flags, and one number
// is enough for success: "2_5.ps" gives passes 2, 5, -1, -1, -1. The conversion to a byte turns -1
// back into 0xFF.
TBOOL TShaderCache::ParsePixelFileName(const TCHAR* a_szName, PixelKey& a_rKey)
{
	TINT aiPasses[5] = {-1, -1, -1, -1, -1};
	a_rKey.m_uiFlags = 0;
	TINT iFields = std::sscanf(a_szName, "%d_%d_%d_%d_%d_%u.ps", &aiPasses[0], &aiPasses[1], &aiPasses[2], &aiPasses[3],
	                           &aiPasses[4], &a_rKey.m_uiFlags);
	for (TINT i = 0; i < 5; i++)
		a_rKey.m_auiPasses[i] = TUINT8(aiPasses[i]);
	return iFields > 0;
}

// Chooses between loading and recompiling. The three callbacks compile a key to byte code or build
// an input layout; the compile callbacks are used only when no current cache is found.
void TShaderCache::Initialise(const TCHAR* a_szFolder, const TCHAR* a_szVertexSource, const TCHAR* a_szPixelSource,
                              t_CompileVertex a_fnCompileVertex, t_CreateLayout a_fnCreateLayout,
                              t_CompilePixel a_fnCompilePixel)
{
	m_strPath = a_szFolder;
	// File names are appended to m_strPath directly, so it has to end in a separator.
	if (m_strPath.Length() == 0 || m_strPath[m_strPath.Length() - 1] != '\\')
		m_strPath += "\\";
	TUINT32 uiVertexHash = HashSource(a_szVertexSource);
	TUINT32 uiPixelHash = HashSource(a_szPixelSource);

	// Must come first: recompiled shaders, the hash file and later additions are all written to
	// this folder, and writing does not create it.
	MakeFolders(TString8(a_szFolder));
	TString8 sLoadFolder = m_strPath;
	TBOOL bStale = !IsHashFileCurrent(m_strPath, uiVertexHash, uiPixelHash);
	if (bStale)
	{
		TFileManager* pManager = TFileManager::GetSingleton();
		TFileSystem* pGameDir = pManager != TNULL ? pManager->FindFileSystem("gamedir") : TNULL;
		if (pGameDir != TNULL)
		{
			TString8 sGameFolder = pGameDir->GetPrefix();
			if (sGameFolder.Length() > 0 && !IsSeparator(sGameFolder[sGameFolder.Length() - 1]))
				sGameFolder += "\\";
			// The cache path is appended to the game directory's prefix, so this fallback finds
			// something only when the cache path is relative.
			sGameFolder += m_strPath;
			if (IsHashFileCurrent(sGameFolder, uiVertexHash, uiPixelHash))
			{
				// Only the reading moves to the game folder; AddVertexShader and AddPixelShader go
				// on writing to m_strPath.
				sLoadFolder = sGameFolder;
				bStale = TFALSE;
			}
		}
	}

	if (bStale)
	{
		Recompile(a_fnCompileVertex, a_fnCreateLayout, a_fnCompilePixel);
		// Written last: if recompiling is cut short, the old hash remains and the next start
		// recompiles again instead of loading a mixture of old and new shaders.
		WriteHashFile(m_strPath, uiVertexHash, uiPixelHash);
	}
	else
	{
		Load(sLoadFolder, a_fnCreateLayout);
	}
}

// Creates the folders from the outermost inwards, since CreateDirectory makes only one level at a
// time: "a\b\c" creates "a", then "a\b", then "a\b\c".
void TShaderCache::MakeFolders(const TString8& a_rFolder)
{
	// Each prefix that ends before a separator, then the whole folder; errors (the folder
	// exists) do not matter.
	std::string sFolder(a_rFolder.GetString());
	for (size_t i = 0; i < sFolder.size(); i++)
	{
		if (IsSeparator(sFolder[i]) && i > 0)
			Win32::CreateDirectoryA(sFolder.substr(0, i).c_str());
	}
	Win32::CreateDirectoryA(sFolder.c_str());
}

// A missing file, unreadable text or a difference in either hash all count as stale. The vertex
// hash comes first, as WriteHashFile puts it.
TBOOL TShaderCache::IsHashFileCurrent(const TString8& a_rFolder, TUINT32 a_uiVertexHash, TUINT32 a_uiPixelHash)
{
	std::string sPath = Win32::ResolvePath(JoinPath(a_rFolder, HASH_FILE_NAME));
	FILE* pFile = std::fopen(sPath.c_str(), "rb");
	if (pFile == TNULL)
		return TFALSE;
	TUINT32 uiVertexHash = 0;
	TUINT32 uiPixelHash = 0;
	TBOOL bRead = std::fscanf(pFile, "0x%x\n", &uiVertexHash) == 1 && std::fscanf(pFile, "0x%x", &uiPixelHash) == 1;
	std::fclose(pFile);
	return bRead && uiVertexHash == a_uiVertexHash && uiPixelHash == a_uiPixelHash;
}

void TShaderCache::WriteHashFile(const TString8& a_rFolder, TUINT32 a_uiVertexHash, TUINT32 a_uiPixelHash)
{
	TString8 sText = TString8::FromFormat("0x%x\n0x%x\n", a_uiVertexHash, a_uiPixelHash);
	WriteWholeFile(JoinPath(a_rFolder, HASH_FILE_NAME), sText.GetString(),
	               TUINT32(sText.Length()));
}

// Returns a new blob that the caller must release, or null if any step fails. The size is found by
// seeking to the end, and the blob is created only after the seek back to the start has worked.
ID3DBlob* TShaderCache::ReadFile(const TString8& a_rPath)
{
	Win32::HANDLE hFile = Win32::CreateFileA(a_rPath, Win32::GENERIC_READ, Win32::FILE_SHARE_READ, Win32::OPEN_EXISTING,
	                                         Win32::FILE_ATTRIBUTE_NORMAL);
	TASSERT_SITE(hFile != Win32::INVALID_HANDLE_VALUE, "pFile != TNULL", "TASSERT");
	if (hFile == Win32::INVALID_HANDLE_VALUE)
		return TNULL;
	TUINT32 uiSize = Win32::SetFilePointer(hFile, 0, Win32::FILE_END);
	ID3DBlob* pBlob = TNULL;
	TBOOL bRead = uiSize != Win32::INVALID_SET_FILE_POINTER &&
	              Win32::SetFilePointer(hFile, 0, Win32::FILE_BEGIN) == 0 && D3DCreateBlob(uiSize, &pBlob) == S_OK;
	TUINT32 uiRead = 0;
	bRead = bRead && Win32::ReadFile(hFile, pBlob->GetBufferPointer(), uiSize, &uiRead) && uiRead == uiSize;
	Win32::CloseFileHandle(hFile);
	// The blob may exist although the read failed or came up short; it must not be returned half
	// filled.
	if (!bRead && pBlob != TNULL)
		TRenderDX11::ReleaseAndClear(pBlob);
	return pBlob;
}

// On a miss the output pointers are left untouched. On a hit they are borrowed: no reference is
// added, and Destroy ends their life.
TBOOL TShaderCache::FindVertexShader(const VertexKey& a_rKey, ID3D11VertexShader** a_ppShader,
                                     ID3D11InputLayout** a_ppLayout) const
{
	auto it = m_VertexShaders.find(a_rKey);
	if (it == m_VertexShaders.end())
		return TFALSE;
	*a_ppShader = it->second.m_pShader;
	*a_ppLayout = it->second.m_pLayout;
	return TTRUE;
}

TBOOL TShaderCache::FindPixelShader(const PixelKey& a_rKey, ID3D11PixelShader** a_ppShader) const
{
	auto it = m_PixelShaders.find(a_rKey);
	if (it == m_PixelShaders.end())
		return TFALSE;
	*a_ppShader = it->second;
	return TTRUE;
}

// Takes over the caller's references to shader and layout. If the key is already present the
// passed pair is released, so a caller should fetch the pair again with FindVertexShader rather
// than go on using its own pointers. Null byte code means there is nothing to write, as for
// shaders that were just loaded from disk.
void TShaderCache::AddVertexShader(const VertexKey& a_rKey, ID3D11VertexShader* a_pShader, ID3D11InputLayout* a_pLayout,
                                   const void* a_pByteCode, TUINT32 a_uiSize)
{
	if (!m_VertexShaders.emplace(a_rKey, VertexEntry{a_pShader, a_pLayout}).second)
	{
		// The first entry stays; the cache owns what it holds, so the second pair goes.
		TRenderDX11::ReleaseAndClear(a_pShader);
		TRenderDX11::ReleaseAndClear(a_pLayout);
	}
	if (a_pByteCode != TNULL)
		WriteWholeFile(m_strPath + GetVertexFileName(a_rKey), a_pByteCode, a_uiSize);
}

// Same ownership rule as AddVertexShader: for a duplicate key the first shader stays and the
// passed one is released.
void TShaderCache::AddPixelShader(const PixelKey& a_rKey, ID3D11PixelShader* a_pShader, const void* a_pByteCode,
                                  TUINT32 a_uiSize)
{
	if (!m_PixelShaders.emplace(a_rKey, a_pShader).second)
		TRenderDX11::ReleaseAndClear(a_pShader);
	if (a_pByteCode != TNULL)
		WriteWholeFile(m_strPath + GetPixelFileName(a_rKey), a_pByteCode, a_uiSize);
}

// Works on the disk only; shaders already in memory stay usable. The pattern covers every name, so
// a hash file in the folder is deleted as well.
void TShaderCache::DeleteAll(const TCHAR* a_szFolder)
{
	TString8 sFolder(a_szFolder);
	ForEachFile(sFolder, "*.*", [&sFolder](const TCHAR* a_szName) {
		Win32::DeleteFileA(JoinPath(sFolder, a_szName));
	});
}

// The old files serve as the list of variants to build: only their names are used and their
// contents are never read. A variant without a file in m_strPath is not built here.
void TShaderCache::Recompile(t_CompileVertex a_fnCompileVertex, t_CreateLayout a_fnCreateLayout,
                             t_CompilePixel a_fnCompilePixel)
{
	ForEachFile(m_strPath, "*.vs", [&](const TCHAR* a_szName) {
		RecompileVertexFile(a_szName, a_fnCompileVertex, a_fnCreateLayout);
	});
	ForEachFile(m_strPath, "*.ps", [&](const TCHAR* a_szName) { RecompilePixelFile(a_szName, a_fnCompilePixel); });
}

void TShaderCache::RecompileVertexFile(const TCHAR* a_szFileName, t_CompileVertex a_fnCompileVertex,
                                       t_CreateLayout a_fnCreateLayout)
{
	VertexKey oKey;
	if (!ParseVertexFileName(a_szFileName, oKey))
		return;
	std::printf("Recompiling %s\n", a_szFileName);
	// The new byte code goes back under the same name, since the name depends on the key alone,
	// and so replaces the outdated file.
	AddVertexCode(oKey, a_fnCompileVertex(oKey), a_fnCreateLayout, TTRUE);
}

void TShaderCache::RecompilePixelFile(const TCHAR* a_szFileName, t_CompilePixel a_fnCompilePixel)
{
	PixelKey oKey;
	if (!ParsePixelFileName(a_szFileName, oKey))
		return;
	std::printf("Recompiling %s\n", a_szFileName);
	AddPixelCode(oKey, a_fnCompilePixel(oKey), TTRUE);
}

// Takes ownership of a_pCode and releases it whether or not the shader could be created. Null,
// from a failed compile or read, is passed over, so one bad variant does not stop the rest.
void TShaderCache::AddVertexCode(const VertexKey& a_rKey, ID3DBlob* a_pCode, t_CreateLayout a_fnCreateLayout,
                                 TBOOL a_bWriteFile)
{
	if (a_pCode == TNULL)
		return;
	ID3D11VertexShader* pShader = TNULL;
	HRESULT hr = TRenderDX11::GetSingleton()->CreateVertexShader(a_pCode->GetBufferPointer(), a_pCode->GetBufferSize(), &pShader);
	TASSERT(hr == S_OK);
	if (hr == S_OK)
	{
		// The layout is built from the byte code too, so the blob may be released only after this
		// and after AddVertexShader has written the file.
		ID3D11InputLayout* pLayout = a_fnCreateLayout(a_rKey, a_pCode);
		AddVertexShader(a_rKey, pShader, pLayout, a_bWriteFile ? a_pCode->GetBufferPointer() : TNULL,
		                a_bWriteFile ? TUINT32(a_pCode->GetBufferSize()) : 0);
	}
	a_pCode->Release();
}

void TShaderCache::AddPixelCode(const PixelKey& a_rKey, ID3DBlob* a_pCode, TBOOL a_bWriteFile)
{
	if (a_pCode == TNULL)
		return;
	ID3D11PixelShader* pShader = TNULL;
	HRESULT hr = TRenderDX11::GetSingleton()->CreatePixelShader(a_pCode->GetBufferPointer(), a_pCode->GetBufferSize(), &pShader);
	TASSERT(hr == S_OK);
	if (hr == S_OK)
		AddPixelShader(a_rKey, pShader, a_bWriteFile ? a_pCode->GetBufferPointer() : TNULL,
		               a_bWriteFile ? TUINT32(a_pCode->GetBufferSize()) : 0);
	a_pCode->Release();
}

// Goes through every entry of the folder and picks the loader by extension; names with neither
// extension, such as the hash file's, are skipped. Nothing is written back, as the byte code came
// from disk.
void TShaderCache::Load(const TString8& a_rFolder, t_CreateLayout a_fnCreateLayout)
{
	// Mounting and unmounting take the file manager's lock, so files opened meanwhile by the
	// streaming thread never see a half-changed list.
	TNativeFileSystem* pListing = new TNativeFileSystem(LISTING_FILE_SYSTEM_NAME);
	TString8 sName;
	TBOOL bFound = pListing->GetFirstFile(a_rFolder, sName, TFileSystem::FINDFILE_FILES | TFileSystem::FINDFILE_DIRECTORIES);
	while (bFound)
	{
		// The search asks for directories as well, so the two dot entries turn up and have to be
		// left out.
		if (std::strcmp(sName, ".") != 0 && std::strcmp(sName, "..") != 0)
		{
			if (std::strstr(sName.GetString(), ".vs") != TNULL)
				LoadVertexFile(a_rFolder, sName, a_fnCreateLayout);
			else if (std::strstr(sName.GetString(), ".ps") != TNULL)
				LoadPixelFile(a_rFolder, sName);
		}
		bFound = pListing->GetNextFile(sName, TFileSystem::FINDFILE_FILES | TFileSystem::FINDFILE_DIRECTORIES);
	}
	delete pListing;
}

void TShaderCache::LoadVertexFile(const TString8& a_rFolder, const TCHAR* a_szFileName, t_CreateLayout a_fnCreateLayout)
{
	VertexKey oKey;
	if (!ParseVertexFileName(a_szFileName, oKey))
		return;
	// Joined without a separator, because both folders Initialise can pass end in one. A failed
	// read gives null, which AddVertexCode ignores.
	AddVertexCode(oKey, ReadFile(a_rFolder + a_szFileName), a_fnCreateLayout, TFALSE);
}

void TShaderCache::LoadPixelFile(const TString8& a_rFolder, const TCHAR* a_szFileName)
{
	PixelKey oKey;
	ParsePixelFileName(a_szFileName, oKey);
	AddPixelCode(oKey, ReadFile(a_rFolder + a_szFileName), TFALSE);
}

} // namespace Varen
