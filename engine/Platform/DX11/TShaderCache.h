#pragma once
// Programs a generating shader has built: in memory by key, and on disk as one file of byte
// code per key, so that a later run creates them from the files instead of compiling. A
// "hash.txt" beside the files holds hashes of the two sources; when they no longer match,
// every key that has a file is compiled again from the new sources.

#include <map>

#include "engine/Core/TTypes.h"
#include "engine/Varen/TString8.h"
#include "platform/d3d11/D3D11.h"
#include "platform/d3d11/D3DCompiler.h"

namespace Varen {

class TShaderCache
{
public:
	struct VertexKey
	{
		TUINT32 m_auiWords[3];

		TBOOL operator<(const VertexKey& a_rOther) const;
		TBOOL operator==(const VertexKey& a_rOther) const;
	};

	// Pass bytes 255 stand for passes not in use (-1 in file names).
	struct PixelKey
	{
		TUINT8 m_auiPasses[5];
		TUINT32 m_uiFlags;

		TBOOL operator<(const PixelKey& a_rOther) const;
		TBOOL operator==(const PixelKey& a_rOther) const;
	};

	// The callbacks hand over compiled code, which the cache releases.
	typedef D3D11::ID3DBlob* (*t_CompileVertex)(const VertexKey& a_rKey);
	typedef D3D11::ID3D11InputLayout* (*t_CreateLayout)(const VertexKey& a_rKey, D3D11::ID3DBlob* a_pCode);
	typedef D3D11::ID3DBlob* (*t_CompilePixel)(const PixelKey& a_rKey);

	static constexpr const TCHAR* HASH_FILE_NAME = "hash.txt";
	static constexpr const TCHAR* LISTING_FILE_SYSTEM_NAME = "SkinShaders";

	TShaderCache() = default;
	// Releases every program and layout it holds.
	~TShaderCache();

	TShaderCache(const TShaderCache&) = delete;
	TShaderCache& operator=(const TShaderCache&) = delete;

	// Fills the cache from the folder, recompiling every file there when the sources changed.
	void Initialise(const TCHAR* a_szFolder, const TCHAR* a_szVertexSource, const TCHAR* a_szPixelSource,
	                t_CompileVertex a_fnCompileVertex, t_CreateLayout a_fnCreateLayout, t_CompilePixel a_fnCompilePixel);
	void Destroy();

	TBOOL FindVertexShader(const VertexKey& a_rKey, D3D11::ID3D11VertexShader** a_ppShader,
	                       D3D11::ID3D11InputLayout** a_ppLayout) const;
	TBOOL FindPixelShader(const PixelKey& a_rKey, D3D11::ID3D11PixelShader** a_ppShader) const;
	// A key already present keeps its first entry. With byte code, the code is written to the
	// key's file; a file that cannot be written is skipped.
	void AddVertexShader(const VertexKey& a_rKey, D3D11::ID3D11VertexShader* a_pShader, D3D11::ID3D11InputLayout* a_pLayout,
	                     const void* a_pByteCode, TUINT32 a_uiSize);
	void AddPixelShader(const PixelKey& a_rKey, D3D11::ID3D11PixelShader* a_pShader, const void* a_pByteCode,
	                    TUINT32 a_uiSize);
	// Deletes every file of the folder.
	static void DeleteAll(const TCHAR* a_szFolder);

	// djb2 over the bytes, taken as signed chars.
	static TUINT32 HashSource(const TCHAR* a_szSource);
	static TString8 GetVertexFileName(const VertexKey& a_rKey);
	static TString8 GetPixelFileName(const PixelKey& a_rKey);
	static TBOOL ParseVertexFileName(const TCHAR* a_szName, VertexKey& a_rKey);
	// Fields the name lacks keep 255 (passes) and 0 (flags).
	static TBOOL ParsePixelFileName(const TCHAR* a_szName, PixelKey& a_rKey);

	const TString8& GetPath() const { return m_strPath; }
	TINT GetNumVertexShaders() const { return TINT(m_VertexShaders.size()); }
	TINT GetNumPixelShaders() const { return TINT(m_PixelShaders.size()); }

private:
	struct VertexEntry
	{
		D3D11::ID3D11VertexShader* m_pShader;
		D3D11::ID3D11InputLayout* m_pLayout;
	};

	static void MakeFolders(const TString8& a_rFolder);
	static TBOOL IsHashFileCurrent(const TString8& a_rFolder, TUINT32 a_uiVertexHash, TUINT32 a_uiPixelHash);
	static void WriteHashFile(const TString8& a_rFolder, TUINT32 a_uiVertexHash, TUINT32 a_uiPixelHash);
	static D3D11::ID3DBlob* ReadFile(const TString8& a_rPath);

	void Recompile(t_CompileVertex a_fnCompileVertex, t_CreateLayout a_fnCreateLayout, t_CompilePixel a_fnCompilePixel);
	void RecompileVertexFile(const TCHAR* a_szFileName, t_CompileVertex a_fnCompileVertex, t_CreateLayout a_fnCreateLayout);
	void RecompilePixelFile(const TCHAR* a_szFileName, t_CompilePixel a_fnCompilePixel);
	void Load(const TString8& a_rFolder, t_CreateLayout a_fnCreateLayout);
	void LoadVertexFile(const TString8& a_rPath, const TCHAR* a_szFileName, t_CreateLayout a_fnCreateLayout);
	void LoadPixelFile(const TString8& a_rPath, const TCHAR* a_szFileName);
	// Creates the program from the code (null: nothing) and adds it, with the code written to
	// its file when asked; the code is released.
	void AddVertexCode(const VertexKey& a_rKey, D3D11::ID3DBlob* a_pCode, t_CreateLayout a_fnCreateLayout,
	                   TBOOL a_bWriteFile);
	void AddPixelCode(const PixelKey& a_rKey, D3D11::ID3DBlob* a_pCode, TBOOL a_bWriteFile);

	std::map<PixelKey, D3D11::ID3D11PixelShader*> m_PixelShaders;
	std::map<VertexKey, VertexEntry> m_VertexShaders;
	TString8 m_strPath;
};

} // namespace Varen
