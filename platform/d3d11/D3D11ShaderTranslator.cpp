/*
 * Turns SPIR-V byte code into GLSL 4.50 through the SPIRV-Cross C API and records which texture
 * units and vertex attributes the result uses. TranslateShader parses the module, rewrites its
 * binding and location decorations, then compiles, so the text it emits already carries the GL
 * numbers. Varying locations come from a table that outlives the call, which lets two stages
 * translated separately agree by semantic.
 */
#include "platform/d3d11/D3D11ShaderTranslator.h"

#include <spirv_cross/spirv_cross_c.h>

#include <cctype>
#include <cstring>
#include <map>

namespace D3D11 {

namespace {

constexpr TUINT32 SPIRV_MAGIC = 0x07230203u;
// Varyings past the fixed table get locations from here, in order of first sight.
constexpr GLuint FIRST_FREE_VARYING_LOCATION = 12;
// Upper bound for varying locations: the highest one handed out is 31.
constexpr GLuint VARYING_LOCATION_COUNT = 32;

// "TEXCOORD3" -> ("TEXCOORD", 3); no digits -> index 0. Upper case.
void SplitSemantic(const char* a_szSemantic, std::string& a_rName, UINT& a_ruiIndex)
{
	size_t uiLength = std::strlen(a_szSemantic);
	size_t uiDigits = uiLength;
	// Walks back over trailing digits only, so a digit inside the name stays part of it.
	while (uiDigits > 0 && std::isdigit(static_cast<unsigned char>(a_szSemantic[uiDigits - 1])))
		--uiDigits;
	a_rName.assign(a_szSemantic, uiDigits);
	for (char& c : a_rName)
		c = char(std::toupper(static_cast<unsigned char>(c)));
	a_ruiIndex = uiDigits < uiLength ? UINT(std::strtoul(a_szSemantic + uiDigits, TNULL, 10)) : 0;
}

// The location a varying of this semantic takes in every stage: COLOR0-1 and TEXCOORD0-9 fixed,
// others in order of first sight in this process.
GLuint VaryingLocation(const std::string& a_rName, UINT a_uiIndex)
{
	// COLOR takes 0-1 and TEXCOORD 2-11, so TEXCOORD3 gets 5 and the first other semantic gets 12.
	if (a_rName == "COLOR" && a_uiIndex < 2)
		return a_uiIndex;
	if (a_rName == "TEXCOORD" && a_uiIndex < 10)
		return 2 + a_uiIndex;
	// Static because the vertex and pixel shader arrive in separate calls: whichever comes second
	// must find the location the first one was given.
	static std::map<std::string, GLuint> s_oOthers;
	std::string oKey = a_rName + std::to_string(a_uiIndex);
	auto it = s_oOthers.find(oKey);
	if (it != s_oOthers.end())
		return it->second;
	GLuint uiLocation = FIRST_FREE_VARYING_LOCATION + GLuint(s_oOthers.size());
	if (uiLocation >= VARYING_LOCATION_COUNT)
		uiLocation = VARYING_LOCATION_COUNT - 1;
	s_oOthers.emplace(oKey, uiLocation);
	return uiLocation;
}

// Destroys the context on every return path. The context owns the parsed module, compiler,
// resource lists and strings made from it, so none of them may be used after TranslateShader
// returns.
struct ContextHolder
{
	spvc_context pContext = TNULL;
	~ContextHolder()
	{
		if (pContext != TNULL)
			spvc_context_destroy(pContext);
	}
};

// SPIRV-Cross passes back the pointer registered with the callback, here the caller's error
// string; a later message replaces an earlier one.
void ErrorCallback(void* a_pUserData, const char* a_szError)
{
	*static_cast<std::string*>(a_pUserData) = a_szError;
}

TBOOL ResourceList(spvc_resources a_pResources, spvc_resource_type a_eType, const spvc_reflected_resource** a_ppList, size_t* a_puiCount)
{
	return spvc_resources_get_resource_list_for_type(a_pResources, a_eType, a_ppList, a_puiCount) == SPVC_SUCCESS;
}

} // namespace

// Inputs and samplers are appended to a_rOut, so pass a fresh one. After a failure it may be
// partly filled and must not be used.
TBOOL TranslateShader(const void* a_pCode, size_t a_uiLength, TranslatedShader& a_rOut, std::string& a_rError)
{
	// 20 bytes is the five-word SPIR-V header. The size is tested before the first word is read,
	// and the module must be whole 32-bit words.
	if (a_pCode == TNULL || a_uiLength < 20 || a_uiLength % 4 != 0 || *static_cast<const TUINT32*>(a_pCode) != SPIRV_MAGIC)
	{
		a_rError = "not SPIR-V byte code";
		return TFALSE;
	}
	ContextHolder oHolder;
	if (spvc_context_create(&oHolder.pContext) != SPVC_SUCCESS)
		return TFALSE;
	spvc_context ctx = oHolder.pContext;
	spvc_context_set_error_callback(ctx, ErrorCallback, &a_rError);
	spvc_parsed_ir pIR = TNULL;
	spvc_compiler pCompiler = TNULL;
	// The parser counts words, not bytes, hence the division by 4.
	if (spvc_context_parse_spirv(ctx, static_cast<const SpvId*>(a_pCode), a_uiLength / 4, &pIR) != SPVC_SUCCESS ||
	    spvc_context_create_compiler(ctx, SPVC_BACKEND_GLSL, pIR, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP, &pCompiler) != SPVC_SUCCESS)
		return TFALSE;
	SpvExecutionModel eModel = spvc_compiler_get_execution_model(pCompiler);
	if (eModel != SpvExecutionModelVertex && eModel != SpvExecutionModelFragment)
	{
		a_rError = "only vertex and pixel shaders are supported";
		return TFALSE;
	}
	TBOOL bVertex = eModel == SpvExecutionModelVertex;
	a_rOut.bVertexStage = bVertex;

	spvc_compiler_options pOptions = TNULL;
	spvc_compiler_create_compiler_options(pCompiler, &pOptions);
	spvc_compiler_options_set_uint(pOptions, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
	spvc_compiler_options_set_bool(pOptions, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
	spvc_compiler_options_set_bool(pOptions, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
	// Each stage becomes its own GL program, so the stages are matched by explicit location.
	spvc_compiler_options_set_bool(pOptions, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_TRUE);
	spvc_compiler_install_compiler_options(pCompiler, pOptions);
	// The window origin is already the top left (clip control): pixel y counts from the top.
	if (!bVertex)
		spvc_compiler_unset_execution_mode(pCompiler, SpvExecutionModeOriginUpperLeft);

	spvc_resources pResources = TNULL;
	if (spvc_compiler_create_shader_resources(pCompiler, &pResources) != SPVC_SUCCESS)
		return TFALSE;
	const spvc_reflected_resource* pList = TNULL;
	size_t uiCount = 0;

	if (ResourceList(pResources, SPVC_RESOURCE_TYPE_UNIFORM_BUFFER, &pList, &uiCount))
	{
		for (size_t i = 0; i < uiCount; ++i)
		{
			UINT uiBinding = spvc_compiler_get_decoration(pCompiler, pList[i].id, SpvDecorationBinding);
			// Undoes the compiler's register shift: b2 arrives as 66 and gives slot 2, which
			// becomes binding 2 for a vertex shader and 16 for a pixel shader.
			UINT uiSlot = uiBinding >= SHADER_CBUFFER_BINDING_SHIFT ? uiBinding - SHADER_CBUFFER_BINDING_SHIFT : uiBinding;
			// GL has no descriptor sets; the binding alone identifies the block.
			spvc_compiler_unset_decoration(pCompiler, pList[i].id, SpvDecorationDescriptorSet);
			spvc_compiler_set_decoration(pCompiler, pList[i].id, SpvDecorationBinding, UniformBlockBinding(!bVertex, uiSlot));
		}
	}

	// Vertex inputs keep their locations (the input layout maps to them); varyings meet by semantic.
	struct
	{
		spvc_resource_type eType;
		// True on the side that faces the other stage: pixel inputs and vertex outputs. Pixel
		// outputs are left with the locations they came with.
		TBOOL bVarying;
	} aInterfaces[] = { { SPVC_RESOURCE_TYPE_STAGE_INPUT, !bVertex }, { SPVC_RESOURCE_TYPE_STAGE_OUTPUT, bVertex } };
	for (const auto& rInterface : aInterfaces)
	{
		if (!ResourceList(pResources, rInterface.eType, &pList, &uiCount))
			continue;
		for (size_t i = 0; i < uiCount; ++i)
		{
			const char* szSemantic = spvc_compiler_get_decoration_string(pCompiler, pList[i].id, SpvDecorationUserSemantic);
			// Without a semantic there is nothing to match by, so the variable keeps its location.
			if (szSemantic == TNULL || szSemantic[0] == '\0')
				continue;
			std::string oName;
			UINT uiIndex = 0;
			SplitSemantic(szSemantic, oName, uiIndex);
			if (rInterface.bVarying)
			{
				spvc_compiler_set_decoration(pCompiler, pList[i].id, SpvDecorationLocation, VaryingLocation(oName, uiIndex));
			}
			else if (bVertex && rInterface.eType == SPVC_RESOURCE_TYPE_STAGE_INPUT)
			{
				// Read, not changed: the input layout finds the attribute through this semantic
				// and location.
				GLuint uiLocation = spvc_compiler_get_decoration(pCompiler, pList[i].id, SpvDecorationLocation);
				a_rOut.oInputs.push_back({ oName, uiIndex, uiLocation });
			}
		}
	}

	spvc_variable_id uiDummySampler = 0;
	// Must come before the combined samplers are built. Textures that are only fetched have no
	// sampler of their own and are paired with this dummy; the id stays 0 when none is needed.
	spvc_compiler_build_dummy_sampler_for_combined_images(pCompiler, &uiDummySampler);
	spvc_compiler_build_combined_image_samplers(pCompiler);
	const spvc_combined_image_sampler* pCombined = TNULL;
	size_t uiCombined = 0;
	spvc_compiler_get_combined_image_samplers(pCompiler, &pCombined, &uiCombined);
	GLuint uiUnitBase = bVertex ? VERTEX_TEXTURE_UNIT_BASE : PIXEL_TEXTURE_UNIT_BASE;
	for (size_t i = 0; i < uiCombined; ++i)
	{
		// The original texture and sampler still hold their register bindings; only the combined
		// variable gets a new one below.
		UINT uiTexture = spvc_compiler_get_decoration(pCompiler, pCombined[i].image_id, SpvDecorationBinding) - SHADER_TEXTURE_BINDING_SHIFT;
		TINT iSampler = -1;
		// A real sampler loses its shift, so s3 arrives as 35 and gives 3. The dummy has no
		// register and leaves -1.
		if (pCombined[i].sampler_id != uiDummySampler || uiDummySampler == 0)
			iSampler = TINT(spvc_compiler_get_decoration(pCompiler, pCombined[i].sampler_id, SpvDecorationBinding)) -
			           TINT(SHADER_SAMPLER_BINDING_SHIFT);
		if (uiTexture >= D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT || iSampler >= TINT(D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT) ||
		    iSampler < -1)
		{
			a_rError = "texture or sampler register out of range";
			return TFALSE;
		}
		// One unit per pair, not per texture: a texture read through two samplers takes two units.
		// The third pair of a vertex shader gets unit 66.
		GLuint uiUnit = uiUnitBase + GLuint(i);
		spvc_compiler_unset_decoration(pCompiler, pCombined[i].combined_id, SpvDecorationDescriptorSet);
		spvc_compiler_set_decoration(pCompiler, pCombined[i].combined_id, SpvDecorationBinding, uiUnit);
		a_rOut.oSamplers.push_back({ uiUnit, TINT(uiTexture), iSampler });
	}

	const char* szSource = TNULL;
	// Comes last, since the decorations set above decide the layout qualifiers in the generated
	// text.
	if (spvc_compiler_compile(pCompiler, &szSource) != SPVC_SUCCESS)
		return TFALSE;
	// Copies the text, which belongs to the context and goes away with oHolder.
	a_rOut.oGLSL = szSource;
	return TTRUE;
}

} // namespace D3D11
