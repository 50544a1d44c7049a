#pragma once
// Stand-in for the run-time HLSL compiler: HLSL (shader model 4 style: cbuffers with
// packoffset, Texture2D / SamplerState pairs, semantics) goes through glslang's HLSL front end
// to SPIR-V. The byte code is those SPIR-V words; the device turns it into GLSL when a shader
// is created, so byte code can be stored and reloaded like the platform's.

#include "platform/d3d11/D3D11Types.h"

namespace D3D11 {

class ID3DBlob
{
public:
	virtual void* GetBufferPointer() = 0;
	virtual SIZE_T GetBufferSize() = 0;
	virtual ULONG AddRef() = 0;
	virtual ULONG Release() = 0;

protected:
	virtual ~ID3DBlob() = default;
};
typedef ID3DBlob ID3D10Blob;

struct D3D_SHADER_MACRO
{
	LPCSTR Name;
	LPCSTR Definition;
};

// Not supported: #include in shader text fails to compile. Stands for the include handler.
class ID3DInclude;

constexpr UINT D3DCOMPILE_ENABLE_BACKWARDS_COMPATIBILITY = 0x1000;

// Compiles a_uiSourceSize bytes of HLSL (the text need not end in a zero). Profiles "vs_*"
// compile a vertex shader, "ps_*" a pixel shader (any 4.0 / 5.0 profile, level-9 forms
// included); the macro list ends with a null name; flags are accepted and change nothing.
// On success *a_ppCode holds the byte code and *a_ppErrors is null; on failure *a_ppCode is
// null, E_FAIL is returned and *a_ppErrors (when asked for) holds the compiler's messages as a
// zero-terminated text.
HRESULT D3DCompile(const void* a_pSource, SIZE_T a_uiSourceSize, LPCSTR a_szSourceName,
                   const D3D_SHADER_MACRO* a_pDefines, ID3DInclude* a_pInclude, LPCSTR a_szEntryPoint,
                   LPCSTR a_szTarget, UINT a_uiFlags1, UINT a_uiFlags2, ID3DBlob** a_ppCode, ID3DBlob** a_ppErrors);

// A buffer of a_uiSize bytes (uninitialised), for byte code read back from a cache.
HRESULT D3DCreateBlob(SIZE_T a_uiSize, ID3DBlob** a_ppBlob);

} // namespace D3D11
