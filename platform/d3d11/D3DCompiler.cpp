/*
 * Compiles HLSL text to SPIR-V words through glslang and returns them in a reference-counted blob.
 * D3DCompile picks the stage from the profile's prefix, passes the macros as a preamble, then
 * parses, links, maps the bindings and generates the code. A step that reports an error leaves
 * through Fail, which stores the messages for the caller. The binding shifts are shared constants,
 * so code that reads the bindings must use the same ones.
 */
#include "platform/d3d11/D3DCompiler.h"

// The installed libraries carry the HLSL front end; the flag only exposes its settings.
#define ENABLE_HLSL 1
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d11/D3D11ShaderTranslator.h"

namespace glslang {
bool InitProcess();
}

namespace D3D11 {

namespace {

// Starts with one reference, which belongs to whoever receives the pointer. The vector zero-fills
// its bytes and never changes size, so the buffer pointer stays valid until the last Release.
class Blob final : public ID3DBlob
{
public:
	explicit Blob(SIZE_T a_uiSize) : m_oBytes(a_uiSize) {}
	void* GetBufferPointer() override { return m_oBytes.data(); }
	SIZE_T GetBufferSize() override { return m_oBytes.size(); }
	ULONG AddRef() override { return ++m_uiRefs; }
	ULONG Release() override
	{
		ULONG uiRefs = --m_uiRefs;
		if (uiRefs == 0)
			delete this;
		return uiRefs;
	}

private:
	std::vector<TUINT8> m_oBytes;
	ULONG m_uiRefs = 1;
};

Blob* MakeBlob(const void* a_pData, SIZE_T a_uiSize)
{
	Blob* pBlob = new Blob(a_uiSize);
	if (a_uiSize > 0)
		std::memcpy(pBlob->GetBufferPointer(), a_pData, a_uiSize);
	return pBlob;
}

// The extra byte keeps the terminating zero: "unsupported profile gs_4_0" has 26 characters and
// gives a 27-byte blob.
HRESULT Fail(const std::string& a_rMessages, ID3DBlob** a_ppErrors)
{
	if (a_ppErrors != TNULL)
		*a_ppErrors = MakeBlob(a_rMessages.c_str(), a_rMessages.size() + 1);
	return E_FAIL;
}

void InitialiseOnce()
{
	// Named here so that the linker takes GlslangProcess.cpp from the static library.
	static const bool s_bInitialised = glslang::InitProcess() && glslang::InitializeProcess();
	(void)s_bInitialised;
}

} // namespace

HRESULT D3DCompile(const void* a_pSource, SIZE_T a_uiSourceSize, LPCSTR, const D3D_SHADER_MACRO* a_pDefines, ID3DInclude*,
                   LPCSTR a_szEntryPoint, LPCSTR a_szTarget, UINT, UINT, ID3DBlob** a_ppCode, ID3DBlob** a_ppErrors)
{
	// Both outputs are cleared before the arguments are checked, so a caller sees null after
	// E_INVALIDARG too.
	if (a_ppCode != TNULL)
		*a_ppCode = TNULL;
	if (a_ppErrors != TNULL)
		*a_ppErrors = TNULL;
	if (a_pSource == TNULL || a_szEntryPoint == TNULL || a_szTarget == TNULL || a_ppCode == TNULL)
		return E_INVALIDARG;
	EShLanguage eStage;
	if (std::strncmp(a_szTarget, "vs_", 3) == 0)
		eStage = EShLangVertex;
	else if (std::strncmp(a_szTarget, "ps_", 3) == 0)
		eStage = EShLangFragment;
	else
		return Fail(std::string("unsupported profile ") + a_szTarget, a_ppErrors);

	InitialiseOnce();
	std::string oPreamble;
	// Each macro becomes one line ahead of the source; a null definition counts as 1, so { "FOG",
	// null } gives "#define FOG 1".
	for (const D3D_SHADER_MACRO* pMacro = a_pDefines; pMacro != TNULL && pMacro->Name != TNULL; ++pMacro)
	{
		oPreamble += "#define ";
		oPreamble += pMacro->Name;
		oPreamble += " ";
		oPreamble += pMacro->Definition != TNULL ? pMacro->Definition : "1";
		oPreamble += "\n";
	}

	glslang::TShader oShader(eStage);
	const char* szSource = static_cast<const char*>(a_pSource);
	int iLength = int(a_uiSourceSize);
	// glslang keeps these pointers instead of copying the text, so szSource, iLength and oPreamble
	// must live until parse has run.
	oShader.setStringsWithLengths(&szSource, &iLength, 1);
	oShader.setPreamble(oPreamble.c_str());
	oShader.setEntryPoint("main");
	// The HLSL function of this name becomes "main" in the SPIR-V, whatever the source calls it.
	oShader.setSourceEntryPoint(a_szEntryPoint);
	oShader.setEnvInput(glslang::EShSourceHlsl, eStage, glslang::EShClientVulkan, 100);
	oShader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
	oShader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
	oShader.setEnvTargetHlslFunctionality1();
	oShader.setHlslIoMapping(true);
	oShader.setAutoMapBindings(true);
	oShader.setAutoMapLocations(true);
	// HLSL numbers t, s and b registers separately, so t0, s0 and b0 would share binding 0 without
	// a different shift for each kind.
	oShader.setShiftBinding(glslang::EResTexture, SHADER_TEXTURE_BINDING_SHIFT);
	oShader.setShiftBinding(glslang::EResSampler, SHADER_SAMPLER_BINDING_SHIFT);
	oShader.setShiftBinding(glslang::EResUbo, SHADER_CBUFFER_BINDING_SHIFT);
	EShMessages eMessages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl | EShMsgHlslOffsets);
	if (!oShader.parse(GetDefaultResources(), 100, false, eMessages))
		return Fail(std::string(oShader.getInfoLog()) + oShader.getInfoDebugLog(), a_ppErrors);

	// Declared after oShader so that it is destroyed first: the program refers to the shader it
	// was given.
	glslang::TProgram oProgram;
	oProgram.addShader(&oShader);
	if (!oProgram.link(eMessages) || !oProgram.mapIO())
		return Fail(std::string(oProgram.getInfoLog()) + oProgram.getInfoDebugLog(), a_ppErrors);

	std::vector<unsigned int> oWords;
	glslang::SpvOptions oOptions;
	oOptions.disableOptimizer = true;
	glslang::GlslangToSpv(*oProgram.getIntermediate(eStage), oWords, &oOptions);
	if (oWords.empty())
		return Fail("no code generated", a_ppErrors);
	*a_ppCode = MakeBlob(oWords.data(), oWords.size() * sizeof(unsigned int));
	return S_OK;
}

HRESULT D3DCreateBlob(SIZE_T a_uiSize, ID3DBlob** a_ppBlob)
{
	if (a_ppBlob == TNULL)
		return E_INVALIDARG;
	*a_ppBlob = new Blob(a_uiSize);
	return S_OK;
}

} // namespace D3D11

#undef ENABLE_HLSL
