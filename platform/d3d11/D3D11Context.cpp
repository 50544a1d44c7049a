/*
 * Keeps the pipeline state that callers bind, holds a reference on each bound object, and turns
 * state, transfers and draws into OpenGL calls. Fixed-function state, constant buffers, shader
 * stages and render targets reach GL as soon as they are set. Vertex input and textures are only
 * marked dirty and wait for PrepareDraw, because the right GL bindings depend on the layout and
 * shaders in use at the draw. Clears, resolves and presents share the same GL state as draws, so
 * they override parts of it in BeginClear and put it back from the bound objects in EndClear.
 * Views are also tracked by texture, so that one texture is not sampled and rendered to at once.
 */
#include "platform/d3d11/D3D11Context.h"

#include <cstring>

#include "platform/d3d11/D3D11Device.h"
#include "platform/d3d11/D3D11ShaderTranslator.h"

namespace D3D11 {

using namespace GL;

namespace {

// One flag for the whole process, not per context. While set, draws and view clears return early;
// state changes, transfers and presents still run.
TBOOL s_bDrawsSkipped = TFALSE;

// Moves a slot's reference from the old object to the new one; null on either side is allowed. The
// GL side is left to the caller.
template <class T>
void Rebind(T*& a_rpSlot, T* a_pNew)
{
	// Rebinding the same object must not touch its count, so a slot holds exactly one reference
	// however often it is set.
	if (a_rpSlot == a_pNew)
		return;
	// The new object is referenced before the old one is released, in case the old one holds the
	// last reference to it.
	if (a_pNew != TNULL)
		a_pNew->AddRef();
	if (a_rpSlot != TNULL)
		a_rpSlot->Release();
	a_rpSlot = a_pNew;
}

// State used while no blend object is bound: blending off, source replaces destination, and all
// channels written on every target.
const D3D11_BLEND_DESC& DefaultBlend()
{
	static const D3D11_BLEND_DESC s_oDesc = [] {
		// Zeroing leaves alpha-to-coverage and independent blending off. The targets still need
		// filling, since a zero write mask would block all colour output.
		D3D11_BLEND_DESC oDesc = {};
		for (D3D11_RENDER_TARGET_BLEND_DESC& rTarget : oDesc.RenderTarget)
			rTarget = { 0, D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_BLEND_ONE, D3D11_BLEND_ZERO,
			            D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL };
		return oDesc;
	}();
	return s_oDesc;
}

// State used while no depth-stencil object is bound: depth test LESS with writes on, stencil off.
// The stencil masks and operations are still valid values, because ApplyDepthStencil passes them
// to GL even when the test is disabled.
const D3D11_DEPTH_STENCIL_DESC& DefaultDepthStencil()
{
	static const D3D11_DEPTH_STENCIL_DESC s_oDesc = {
		1, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS, 0, 0xFF, 0xFF,
		{ D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS },
		{ D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS },
	};
	return s_oDesc;
}

// State used while no rasteriser object is bound: solid fill, back faces culled, clockwise front,
// no bias, depth clipping on, scissor off.
const D3D11_RASTERIZER_DESC& DefaultRasterizer()
{
	static const D3D11_RASTERIZER_DESC s_oDesc = { D3D11_FILL_SOLID, D3D11_CULL_BACK, 0, 0, 0.0f, 0.0f, 1, 0, 0, 0 };
	return s_oDesc;
}

// Serves colour and alpha factors alike: as an alpha factor, GL_CONSTANT_COLOR reads the alpha of
// the blend colour.
GLenum GLBlend(D3D11_BLEND a_eBlend)
{
	switch (a_eBlend)
	{
	case D3D11_BLEND_ZERO: return GL_ZERO;
	case D3D11_BLEND_ONE: return GL_ONE;
	case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
	case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
	case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
	case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
	case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
	case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
	case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
	case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
	case D3D11_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
	case D3D11_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
	case D3D11_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
	case D3D11_BLEND_SRC1_COLOR: return GL_SRC1_COLOR;
	case D3D11_BLEND_INV_SRC1_COLOR: return GL_ONE_MINUS_SRC1_COLOR;
	case D3D11_BLEND_SRC1_ALPHA: return GL_SRC1_ALPHA;
	case D3D11_BLEND_INV_SRC1_ALPHA: return GL_ONE_MINUS_SRC1_ALPHA;
	}
	// Reached by values outside the enumeration, such as the 0 of a zero-filled description, so GL
	// still gets a valid factor.
	return GL_ONE;
}

GLenum GLBlendOp(D3D11_BLEND_OP a_eOp)
{
	switch (a_eOp)
	{
	case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
	case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
	case D3D11_BLEND_OP_MIN: return GL_MIN;
	case D3D11_BLEND_OP_MAX: return GL_MAX;
	default: return GL_FUNC_ADD;
	}
}

GLenum GLStencilOp(D3D11_STENCIL_OP a_eOp)
{
	// Indexed by the enumeration value less 1, so the order must follow D3D11_STENCIL_OP. Value 4
	// (INCR_SAT) gives entry 3, GL_INCR, which clamps; value 7 (INCR) gives entry 6, GL_INCR_WRAP,
	// which wraps. Values outside 1 to 8 keep the stencil.
	static const GLenum s_aOps[] = { GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP };
	return (a_eOp >= 1 && a_eOp <= 8) ? s_aOps[a_eOp - 1] : GL_KEEP;
}

GLenum GLTopology(D3D11_PRIMITIVE_TOPOLOGY a_eTopology)
{
	switch (a_eTopology)
	{
	case D3D11_PRIMITIVE_TOPOLOGY_POINTLIST: return GL_POINTS;
	case D3D11_PRIMITIVE_TOPOLOGY_LINELIST: return GL_LINES;
	case D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP: return GL_LINE_STRIP;
	case D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
	// Triangle lists come here, and so does the UNDEFINED topology that ClearState leaves behind.
	default: return GL_TRIANGLES;
	}
}

void SetCapability(GLenum a_eCap, TBOOL a_bOn)
{
	if (a_bOn)
		glEnable(a_eCap);
	else
		glDisable(a_eCap);
}

} // namespace

// Needs a current GL context. The framebuffer and program pipeline made here are bound once and
// then edited by name, so code that binds others must bind these again before the next draw.
Context::Context(Device* a_pDevice) : m_pDevice(a_pDevice)
{
	glCreateFramebuffers(1, &m_uiFramebuffer);
	glCreateFramebuffers(1, &m_uiClearFramebuffer);
	glCreateProgramPipelines(1, &m_uiPipeline);
	// The core profile refuses to draw without a vertex array bound, so this one stands in when no
	// input layout is set.
	glCreateVertexArrays(1, &m_uiEmptyVertexArray);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiFramebuffer);
	glBindProgramPipeline(m_uiPipeline);
	glBindVertexArray(m_uiEmptyVertexArray);
	// GL starts with depth test and culling off, unlike the defaults here, so the three state
	// groups are written once before the first draw.
	ApplyBlend();
	ApplyDepthStencil();
	ApplyRasterizer();
}

Context::~Context()
{
	// Must come before the deletions: it drops the references held by the slots and still edits
	// the framebuffer and pipeline by name.
	ClearState();
	glBindFramebuffer(GL_FRAMEBUFFER, 0);
	glBindProgramPipeline(0);
	glBindVertexArray(0);
	glDeleteFramebuffers(1, &m_uiFramebuffer);
	glDeleteFramebuffers(1, &m_uiClearFramebuffer);
	glDeleteProgramPipelines(1, &m_uiPipeline);
	glDeleteVertexArrays(1, &m_uiEmptyVertexArray);
}

// The context has no count of its own. Its references are counted on the device, so holding either
// one keeps the device alive.
ULONG Context::AddRef()
{
	return m_pDevice->AddRef();
}

ULONG Context::Release()
{
	return m_pDevice->Release();
}

void Context::GetDevice(ID3D11Device** a_ppDevice)
{
	m_pDevice->AddRef();
	*a_ppDevice = m_pDevice;
}

// ---------------------------------------------------------------- input assembly

void Context::IASetInputLayout(ID3D11InputLayout* a_pLayout)
{
	InputLayout* pLayout = static_cast<InputLayout*>(a_pLayout);
	if (pLayout == m_pLayout)
		return;
	// Vertex and index buffer bindings live inside the layout's vertex array, so a new layout
	// needs them written again before the next draw.
	Rebind(m_pLayout, pLayout);
	m_bVertexInputDirty = TTRUE;
}

void Context::IASetVertexBuffers(UINT a_uiStartSlot, UINT a_uiNumBuffers, ID3D11Buffer* const* a_ppBuffers,
                                 const UINT* a_puiStrides, const UINT* a_puiOffsets)
{
	// Slots past the limit are dropped silently; the ones before it are still set.
	for (UINT i = 0; i < a_uiNumBuffers && a_uiStartSlot + i < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++i)
	{
		VertexBinding& rBinding = m_aVertexBuffers[a_uiStartSlot + i];
		Rebind(rBinding.pBuffer, static_cast<Buffer*>(a_ppBuffers[i]));
		rBinding.uiStride = a_puiStrides[i];
		rBinding.uiOffset = a_puiOffsets[i];
	}
	// Set even when the buffers are unchanged, since strides and offsets belong to the same GL
	// binding.
	m_bVertexInputDirty = TTRUE;
}

void Context::IASetIndexBuffer(ID3D11Buffer* a_pBuffer, DXGI_FORMAT a_eFormat, UINT a_uiOffset)
{
	Buffer* pBuffer = static_cast<Buffer*>(a_pBuffer);
	// Only the buffer is part of the vertex array. Format and offset are read by DrawIndexed at
	// each draw, so changing them alone needs no new vertex input.
	if (pBuffer != m_pIndexBuffer)
	{
		Rebind(m_pIndexBuffer, pBuffer);
		m_bVertexInputDirty = TTRUE;
	}
	m_eIndexFormat = a_eFormat;
	m_uiIndexOffset = a_uiOffset;
}

// Writes the recorded buffers into the layout's vertex array, or only the index buffer into the
// empty one. Called from PrepareDraw when the dirty flag is set.
void Context::ApplyVertexInput()
{
	GLuint uiVertexArray = m_pLayout != TNULL ? m_pLayout->m_uiVertexArray : m_uiEmptyVertexArray;
	glBindVertexArray(uiVertexArray);
	if (m_pLayout != TNULL)
	{
		for (UINT uiSlot = 0; uiSlot < D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT; ++uiSlot)
		{
			// Only slots the layout reads are written: a mask of 5 (binary 101) touches slots 0
			// and 2.
			if ((m_pLayout->m_uiSlotMask & (1u << uiSlot)) == 0)
				continue;
			const VertexBinding& rBinding = m_aVertexBuffers[uiSlot];
			// Name 0 detaches whatever buffer an earlier use of this layout left in the slot, as
			// the vertex array remembers it.
			GLuint uiName = rBinding.pBuffer != TNULL ? rBinding.pBuffer->m_uiName : 0;
			glVertexArrayVertexBuffer(uiVertexArray, uiSlot, uiName, rBinding.uiOffset, GLsizei(rBinding.uiStride));
		}
	}
	glVertexArrayElementBuffer(uiVertexArray, m_pIndexBuffer != TNULL ? m_pIndexBuffer->m_uiName : 0);
	m_bVertexInputDirty = TFALSE;
}

// ---------------------------------------------------------------- shaders and resources

void Context::VSSetShader(ID3D11VertexShader* a_pShader, ID3D11ClassInstance* const*, UINT)
{
	VertexShader* pShader = static_cast<VertexShader*>(a_pShader);
	if (pShader == m_pVertexShader)
		return;
	Rebind(m_pVertexShader, pShader);
	// Program 0 takes the stage out of the pipeline.
	glUseProgramStages(m_uiPipeline, GL_VERTEX_SHADER_BIT, pShader != TNULL ? pShader->m_uiProgram : 0);
	// Each shader carries its own list of texture units, so the same bound views may have to go to
	// other units after a change.
	m_bTexturesDirty = TTRUE;
}

void Context::PSSetShader(ID3D11PixelShader* a_pShader, ID3D11ClassInstance* const*, UINT)
{
	PixelShader* pShader = static_cast<PixelShader*>(a_pShader);
	if (pShader == m_pPixelShader)
		return;
	Rebind(m_pPixelShader, pShader);
	glUseProgramStages(m_uiPipeline, GL_FRAGMENT_SHADER_BIT, pShader != TNULL ? pShader->m_uiProgram : 0);
	m_bTexturesDirty = TTRUE;
}

// Binds at once and needs no dirty flag, because the GL binding point depends on stage and slot
// only, not on the shader in use. Both stages share GL's one range of uniform buffer bindings,
// which is why UniformBlockBinding takes the stage as well.
void Context::SetConstantBuffers(TBOOL a_bPixel, UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers)
{
	Stage& rStage = a_bPixel ? m_oPixelStage : m_oVertexStage;
	for (UINT i = 0; i < a_uiNum && a_uiStartSlot + i < D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT; ++i)
	{
		UINT uiSlot = a_uiStartSlot + i;
		Buffer* pBuffer = static_cast<Buffer*>(a_ppBuffers[i]);
		Rebind(rStage.apConstantBuffers[uiSlot], pBuffer);
		glBindBufferBase(GL_UNIFORM_BUFFER, UniformBlockBinding(a_bPixel, uiSlot), pBuffer != TNULL ? pBuffer->m_uiName : 0);
	}
}

void Context::VSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers)
{
	SetConstantBuffers(TFALSE, a_uiStartSlot, a_uiNum, a_ppBuffers);
}

void Context::PSSetConstantBuffers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11Buffer* const* a_ppBuffers)
{
	SetConstantBuffers(TTRUE, a_uiStartSlot, a_uiNum, a_ppBuffers);
}

// Compares textures, not views or levels, so a texture being rendered to at one mip level counts
// as bound for all its levels.
TBOOL Context::IsBoundAsTarget(const Texture2D* a_pTexture) const
{
	for (const RenderTargetView* pTarget : m_apTargets)
	{
		if (pTarget != TNULL && pTarget->m_pTexture == a_pTexture)
			return TTRUE;
	}
	return m_pDepthView != TNULL && m_pDepthView->m_pTexture == a_pTexture;
}

// Records the views for ApplyTextures. Together with UnbindViewsOf it keeps one rule: a texture
// bound as target or depth buffer is in no shader slot. Here the slot is left null; there the
// older shader binding gives way.
void Context::SetShaderResources(Stage& a_rStage, UINT a_uiStartSlot, UINT a_uiNum,
                                 ID3D11ShaderResourceView* const* a_ppViews)
{
	for (UINT i = 0; i < a_uiNum && a_uiStartSlot + i < D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT; ++i)
	{
		ShaderResourceView* pView = static_cast<ShaderResourceView*>(a_ppViews[i]);
		// As on the platform, a resource bound for output cannot be read at the same time.
		if (pView != TNULL && IsBoundAsTarget(pView->m_pTexture))
			pView = TNULL;
		Rebind(a_rStage.apViews[a_uiStartSlot + i], pView);
	}
	m_bTexturesDirty = TTRUE;
}

void Context::VSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum, ID3D11ShaderResourceView* const* a_ppViews)
{
	SetShaderResources(m_oVertexStage, a_uiStartSlot, a_uiNum, a_ppViews);
}

void Context::PSSetShaderResources(UINT a_uiStartSlot, UINT a_uiNum, ID3D11ShaderResourceView* const* a_ppViews)
{
	SetShaderResources(m_oPixelStage, a_uiStartSlot, a_uiNum, a_ppViews);
}

// Only recorded here. A sampler reaches GL with the texture it is paired with, once ApplyTextures
// knows the shader's pairs.
void Context::SetSamplers(Stage& a_rStage, UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers)
{
	for (UINT i = 0; i < a_uiNum && a_uiStartSlot + i < D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT; ++i)
		Rebind(a_rStage.apSamplers[a_uiStartSlot + i], static_cast<SamplerState*>(a_ppSamplers[i]));
	m_bTexturesDirty = TTRUE;
}

void Context::VSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers)
{
	SetSamplers(m_oVertexStage, a_uiStartSlot, a_uiNum, a_ppSamplers);
}

void Context::PSSetSamplers(UINT a_uiStartSlot, UINT a_uiNum, ID3D11SamplerState* const* a_ppSamplers)
{
	SetSamplers(m_oPixelStage, a_uiStartSlot, a_uiNum, a_ppSamplers);
}

// GL joins texture and sampler in one unit, while here they sit in separate slots. Each entry of
// the shader's list names a unit and the two slots that feed it, so one texture read through two
// samplers can take two units.
void Context::ApplyTextures(const std::vector<SamplerBinding>& a_rBindings, const Stage& a_rStage)
{
	for (const SamplerBinding& rBinding : a_rBindings)
	{
		const ShaderResourceView* pView = a_rStage.apViews[rBinding.iTextureSlot];
		// Empty slots bind 0, so that a unit does not keep the texture of an earlier draw.
		glBindTextureUnit(rBinding.uiUnit, pView != TNULL ? pView->m_uiName : 0);
		// A negative sampler slot means the texture is read without a sampler. Sampler 0 then
		// leaves the unit to the texture's own parameters.
		const SamplerState* pSampler = rBinding.iSamplerSlot >= 0 ? a_rStage.apSamplers[rBinding.iSamplerSlot] : TNULL;
		glBindSampler(rBinding.uiUnit, pSampler != TNULL ? pSampler->m_uiName : 0);
	}
}

// ---------------------------------------------------------------- output merger, rasteriser

void Context::UnbindViewsOf(const Texture2D* a_pTexture)
{
	for (Stage* pStage : { &m_oVertexStage, &m_oPixelStage })
	{
		for (ShaderResourceView*& rpView : pStage->apViews)
		{
			if (rpView != TNULL && rpView->m_pTexture == a_pTexture)
			{
				// The cast gives the template a typed null, from which it can deduce T.
				Rebind(rpView, static_cast<ShaderResourceView*>(TNULL));
				m_bTexturesDirty = TTRUE;
			}
		}
	}
}

// Replaces the whole set: targets from a_uiNumViews on are unbound, so a call with 0 views may
// pass a null array. Attachments change only where the view differs, but shader slots are checked
// every time.
void Context::OMSetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView* const* a_ppViews,
                                 ID3D11DepthStencilView* a_pDepthView)
{
	GLenum aeDrawBuffers[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
	for (UINT i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
	{
		RenderTargetView* pView = i < a_uiNumViews ? static_cast<RenderTargetView*>(a_ppViews[i]) : TNULL;
		if (pView != m_apTargets[i])
		{
			Rebind(m_apTargets[i], pView);
			glNamedFramebufferTexture(m_uiFramebuffer, GL_COLOR_ATTACHMENT0 + i, pView != TNULL ? pView->m_pTexture->m_uiName : 0,
			                          pView != TNULL ? GLint(pView->m_uiLevel) : 0);
		}
		if (pView != TNULL)
			UnbindViewsOf(pView->m_pTexture);
		// The list is indexed by shader output, so an empty target in the middle keeps its place
		// as GL_NONE. With targets 0 and 2 set, output 2 still goes to attachment 2.
		aeDrawBuffers[i] = pView != TNULL ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
	}
	glNamedFramebufferDrawBuffers(m_uiFramebuffer, D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT, aeDrawBuffers);

	DepthStencilView* pDepth = static_cast<DepthStencilView*>(a_pDepthView);
	if (pDepth != m_pDepthView)
	{
		// The old view is detached first, while its reference still holds, because the attachment
		// point is asked of the view. The new view may use another point, and then attaching it
		// would not replace the old one.
		if (m_pDepthView != TNULL)
			glNamedFramebufferTexture(m_uiFramebuffer, m_pDepthView->Attachment(), 0, 0);
		Rebind(m_pDepthView, pDepth);
		if (pDepth != TNULL)
			glNamedFramebufferTexture(m_uiFramebuffer, pDepth->Attachment(), pDepth->m_pTexture->m_uiName, GLint(pDepth->m_uiLevel));
	}
	if (pDepth != TNULL)
		UnbindViewsOf(pDepth->m_pTexture);
}

void Context::OMGetRenderTargets(UINT a_uiNumViews, ID3D11RenderTargetView** a_ppViews,
                                 ID3D11DepthStencilView** a_ppDepthView)
{
	for (UINT i = 0; a_ppViews != TNULL && i < a_uiNumViews; ++i)
	{
		// Entries past the supported target count are set to null, so the caller's array is filled
		// completely.
		a_ppViews[i] = i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT ? m_apTargets[i] : TNULL;
		if (a_ppViews[i] != TNULL)
			a_ppViews[i]->AddRef();
	}
	if (a_ppDepthView != TNULL)
	{
		*a_ppDepthView = m_pDepthView;
		if (m_pDepthView != TNULL)
			m_pDepthView->AddRef();
	}
}

void Context::OMSetBlendState(ID3D11BlendState* a_pState, const FLOAT a_afFactor[4], UINT a_uiSampleMask)
{
	Rebind(m_pBlend, static_cast<BlendState*>(a_pState));
	// The factor and mask are kept as members because EndClear runs ApplyBlend again and must find
	// the same values.
	for (TINT i = 0; i < 4; ++i)
		m_afBlendFactor[i] = a_afFactor != TNULL ? a_afFactor[i] : 1.0f;
	m_uiSampleMask = a_uiSampleMask;
	ApplyBlend();
}

// Writes the whole blend state from the bound object or the defaults. It also serves to restore
// the colour mask after BeginClear, so it must not skip values that seem unchanged.
void Context::ApplyBlend()
{
	const D3D11_BLEND_DESC& rDesc = m_pBlend != TNULL ? m_pBlend->m_oDesc : DefaultBlend();
	for (GLuint i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i)
	{
		// Without independent blending, entry 0 of the description governs all targets and the
		// others are ignored.
		const D3D11_RENDER_TARGET_BLEND_DESC& rTarget = rDesc.RenderTarget[rDesc.IndependentBlendEnable ? i : 0];
		if (rTarget.BlendEnable)
			glEnablei(GL_BLEND, i);
		else
			glDisablei(GL_BLEND, i);
		glBlendFuncSeparatei(i, GLBlend(rTarget.SrcBlend), GLBlend(rTarget.DestBlend), GLBlend(rTarget.SrcBlendAlpha),
		                     GLBlend(rTarget.DestBlendAlpha));
		glBlendEquationSeparatei(i, GLBlendOp(rTarget.BlendOp), GLBlendOp(rTarget.BlendOpAlpha));
		UINT uiMask = rTarget.RenderTargetWriteMask;
		// Bits 1, 2, 4 and 8 are red, green, blue and alpha. A mask of 7 writes colour and leaves
		// the target's alpha alone.
		glColorMaski(i, (uiMask & 1) != 0, (uiMask & 2) != 0, (uiMask & 4) != 0, (uiMask & 8) != 0);
	}
	glBlendColor(m_afBlendFactor[0], m_afBlendFactor[1], m_afBlendFactor[2], m_afBlendFactor[3]);
	SetCapability(GL_SAMPLE_ALPHA_TO_COVERAGE, rDesc.AlphaToCoverageEnable != 0);
	// An all-ones mask keeps every sample, so the test is enabled only for other masks.
	SetCapability(GL_SAMPLE_MASK, m_uiSampleMask != 0xFFFFFFFFu);
	glSampleMaski(0, m_uiSampleMask);
}

void Context::OMSetDepthStencilState(ID3D11DepthStencilState* a_pState, UINT a_uiStencilRef)
{
	Rebind(m_pDepthStencil, static_cast<DepthStencilState*>(a_pState));
	m_uiStencilRef = a_uiStencilRef;
	ApplyDepthStencil();
}

// Writes the whole depth and stencil state. EndClear relies on it to bring back the depth and
// stencil write masks that BeginClear opened.
void Context::ApplyDepthStencil()
{
	const D3D11_DEPTH_STENCIL_DESC& rDesc = m_pDepthStencil != TNULL ? m_pDepthStencil->m_oDesc : DefaultDepthStencil();
	SetCapability(GL_DEPTH_TEST, rDesc.DepthEnable != 0);
	glDepthFunc(GLComparison(rDesc.DepthFunc));
	glDepthMask(rDesc.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
	SetCapability(GL_STENCIL_TEST, rDesc.StencilEnable != 0);
	// Which triangles count as GL_FRONT is decided by the winding set in ApplyRasterizer. Both
	// faces share the reference value and the masks.
	const struct
	{
		GLenum eFace;
		const D3D11_DEPTH_STENCILOP_DESC* pOps;
	} aFaces[] = { { GL_FRONT, &rDesc.FrontFace }, { GL_BACK, &rDesc.BackFace } };
	for (const auto& rFace : aFaces)
	{
		glStencilFuncSeparate(rFace.eFace, GLComparison(rFace.pOps->StencilFunc), GLint(m_uiStencilRef), rDesc.StencilReadMask);
		glStencilOpSeparate(rFace.eFace, GLStencilOp(rFace.pOps->StencilFailOp), GLStencilOp(rFace.pOps->StencilDepthFailOp),
		                    GLStencilOp(rFace.pOps->StencilPassOp));
		glStencilMaskSeparate(rFace.eFace, rDesc.StencilWriteMask);
	}
}

void Context::RSSetState(ID3D11RasterizerState* a_pState)
{
	Rebind(m_pRasterizer, static_cast<RasterizerState*>(a_pState));
	ApplyRasterizer();
}

// Writes the whole rasteriser state, including the scissor enable that BeginClear turns off.
void Context::ApplyRasterizer()
{
	const D3D11_RASTERIZER_DESC& rDesc = m_pRasterizer != TNULL ? m_pRasterizer->m_oDesc : DefaultRasterizer();
	glPolygonMode(GL_FRONT_AND_BACK, rDesc.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
	SetCapability(GL_CULL_FACE, rDesc.CullMode != D3D11_CULL_NONE);
	// With culling disabled the face set here has no effect, so CULL_NONE can fall through to
	// GL_BACK.
	glCullFace(rDesc.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
	// With the upper-left origin GL's winding is judged as seen on screen, as on the platform.
	glFrontFace(rDesc.FrontCounterClockwise ? GL_CCW : GL_CW);
	// Offset is enabled for filled and line polygons alike, so that the bias also holds in
	// wireframe mode.
	TBOOL bBias = rDesc.DepthBias != 0 || rDesc.SlopeScaledDepthBias != 0.0f;
	SetCapability(GL_POLYGON_OFFSET_FILL, bBias);
	SetCapability(GL_POLYGON_OFFSET_LINE, bBias);
	// GL takes the slope factor first and the constant units second, the reverse of the order in
	// the description.
	glPolygonOffset(rDesc.SlopeScaledDepthBias, FLOAT(rDesc.DepthBias));
	// Depth clipping and GL's depth clamp are opposites: switching clipping off means clamping
	// depth to the viewport's range.
	SetCapability(GL_DEPTH_CLAMP, rDesc.DepthClipEnable == 0);
	SetCapability(GL_SCISSOR_TEST, rDesc.ScissorEnable != 0);
}

// Only the first viewport is used. A count of 0 changes just what RSGetViewports reports; GL keeps
// the last rectangle.
void Context::RSSetViewports(UINT a_uiNum, const D3D11_VIEWPORT* a_pViewports)
{
	m_uiNumViewports = a_uiNum > 0 ? 1 : 0;
	if (a_uiNum == 0)
		return;
	m_oViewport = a_pViewports[0];
	glViewportIndexedf(0, m_oViewport.TopLeftX, m_oViewport.TopLeftY, m_oViewport.Width, m_oViewport.Height);
	glDepthRangeIndexed(0, m_oViewport.MinDepth, m_oViewport.MaxDepth);
}

void Context::RSGetViewports(UINT* a_puiNum, D3D11_VIEWPORT* a_pViewports)
{
	// The capacity has to be read before the same variable is overwritten with the count. A null
	// array just asks for the count.
	if (a_pViewports != TNULL && *a_puiNum > 0 && m_uiNumViewports > 0)
		a_pViewports[0] = m_oViewport;
	*a_puiNum = m_uiNumViewports;
}

void Context::RSSetScissorRects(UINT a_uiNum, const D3D11_RECT* a_pRects)
{
	if (a_uiNum == 0)
		return;
	// Only the first rectangle is used. Edges become origin and size: left 10, top 20, right 110,
	// bottom 70 gives 100 by 50 at (10, 20). Whether it clips at all is up to the rasteriser
	// state.
	m_oScissor = a_pRects[0];
	glScissorIndexed(0, m_oScissor.left, m_oScissor.top, m_oScissor.right - m_oScissor.left, m_oScissor.bottom - m_oScissor.top);
}

// ---------------------------------------------------------------- transfers

HRESULT Context::Map(ID3D11Resource* a_pResource, UINT a_uiSubresource, D3D11_MAP a_eMapType, UINT,
                     D3D11_MAPPED_SUBRESOURCE* a_pMapped)
{
	if (a_pMapped == TNULL)
		return E_INVALIDARG;
	*a_pMapped = {};
	if (Buffer* pBuffer = AsBuffer(a_pResource))
	{
		if (pBuffer->m_bMapped)
			return E_INVALIDARG;
		if (pBuffer->m_oDesc.Usage == D3D11_USAGE_STAGING)
		{
			a_pMapped->pData = pBuffer->m_oMemory.data();
		}
		else if (pBuffer->m_oDesc.Usage == D3D11_USAGE_DYNAMIC &&
		         (a_eMapType == D3D11_MAP_WRITE_DISCARD || a_eMapType == D3D11_MAP_WRITE_NO_OVERWRITE))
		{
			// Discard lets the driver supply fresh storage instead of waiting for the GPU, so the
			// old contents are lost. No-overwrite skips synchronisation altogether: the caller
			// must not write bytes that pending draws still read.
			GLbitfield uiAccess = GL_MAP_WRITE_BIT |
			    (a_eMapType == D3D11_MAP_WRITE_DISCARD ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_UNSYNCHRONIZED_BIT);
			a_pMapped->pData = glMapNamedBufferRange(pBuffer->m_uiName, 0, pBuffer->m_oDesc.ByteWidth, uiAccess);
			if (a_pMapped->pData == TNULL)
				return E_FAIL;
		}
		else
		{
			return E_INVALIDARG;
		}
		a_pMapped->RowPitch = pBuffer->m_oDesc.ByteWidth;
		a_pMapped->DepthPitch = pBuffer->m_oDesc.ByteWidth;
		pBuffer->m_bMapped = TTRUE;
		return S_OK;
	}

	Texture2D* pTexture = AsTexture(a_pResource);
	if (pTexture == TNULL || pTexture->m_bMapped || a_uiSubresource >= pTexture->m_oDesc.MipLevels)
		return E_INVALIDARG;
	UINT uiLevel = a_uiSubresource;
	UINT uiRowPitch = GetFormatRowPitch(pTexture->m_oDesc.Format, pTexture->LevelWidth(uiLevel));
	UINT uiSlicePitch = GetFormatSlicePitch(pTexture->m_oDesc.Format, pTexture->LevelWidth(uiLevel), pTexture->LevelHeight(uiLevel));
	if (pTexture->IsStaging())
	{
		// All levels of a staging texture lie in one memory block, and the level's offset picks
		// the start.
		a_pMapped->pData = pTexture->m_oMemory.data() + pTexture->LevelOffset(uiLevel);
	}
	else if (pTexture->m_oDesc.Usage == D3D11_USAGE_DYNAMIC && a_eMapType == D3D11_MAP_WRITE_DISCARD && uiLevel == 0)
	{
		// The buffer is kept between maps and may hold older texels. Unmap uploads the whole
		// level, so the caller must fill all of it.
		pTexture->m_oMemory.resize(uiSlicePitch);
		a_pMapped->pData = pTexture->m_oMemory.data();
	}
	else
	{
		return E_INVALIDARG;
	}
	// Rows are tightly packed. For block-compressed formats the pitch covers one row of blocks.
	a_pMapped->RowPitch = uiRowPitch;
	a_pMapped->DepthPitch = uiSlicePitch;
	pTexture->m_bMapped = TTRUE;
	return S_OK;
}

void Context::Unmap(ID3D11Resource* a_pResource, UINT a_uiSubresource)
{
	if (Buffer* pBuffer = AsBuffer(a_pResource))
	{
		// Staging buffers were never mapped in GL, and a buffer that is not mapped must not be
		// unmapped there either.
		if (pBuffer->m_bMapped && pBuffer->m_oDesc.Usage != D3D11_USAGE_STAGING)
			glUnmapNamedBuffer(pBuffer->m_uiName);
		pBuffer->m_bMapped = TFALSE;
		return;
	}
	Texture2D* pTexture = AsTexture(a_pResource);
	if (pTexture == TNULL || !pTexture->m_bMapped)
		return;
	pTexture->m_bMapped = TFALSE;
	// Staging memory is the resource itself, so nothing needs sending. For the rest, Map allowed
	// level 0 only, hence the sizes of level 0.
	if (!pTexture->IsStaging())
	{
		pTexture->Upload(a_uiSubresource, 0, 0, pTexture->LevelWidth(0), pTexture->LevelHeight(0), pTexture->m_oMemory.data(),
		                 GetFormatRowPitch(pTexture->m_oDesc.Format, pTexture->LevelWidth(0)));
	}
}

// Writes straight from the caller's memory, without Map. Empty or out-of-range boxes are ignored
// as a whole, not clipped.
void Context::UpdateSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, const D3D11_BOX* a_pBox,
                                const void* a_pData, UINT a_uiRowPitch, UINT)
{
	if (Buffer* pBuffer = AsBuffer(a_pDest))
	{
		UINT uiBegin = a_pBox != TNULL ? a_pBox->left : 0;
		UINT uiEnd = a_pBox != TNULL ? a_pBox->right : pBuffer->m_oDesc.ByteWidth;
		// With a box of left 16 and right 48, 32 bytes are written at offset 16. Only buffers of
		// default usage are written this way.
		if (uiBegin >= uiEnd || uiEnd > pBuffer->m_oDesc.ByteWidth || pBuffer->m_oDesc.Usage != D3D11_USAGE_DEFAULT)
			return;
		glNamedBufferSubData(pBuffer->m_uiName, uiBegin, uiEnd - uiBegin, a_pData);
		return;
	}
	Texture2D* pTexture = AsTexture(a_pDest);
	if (pTexture == TNULL || pTexture->IsStaging() || a_uiDestSubresource >= pTexture->m_oDesc.MipLevels)
		return;
	UINT uiLevel = a_uiDestSubresource;
	UINT uiLeft = a_pBox != TNULL ? a_pBox->left : 0;
	UINT uiTop = a_pBox != TNULL ? a_pBox->top : 0;
	UINT uiRight = a_pBox != TNULL ? a_pBox->right : pTexture->LevelWidth(uiLevel);
	UINT uiBottom = a_pBox != TNULL ? a_pBox->bottom : pTexture->LevelHeight(uiLevel);
	if (uiLeft >= uiRight || uiTop >= uiBottom || uiRight > pTexture->LevelWidth(uiLevel) || uiBottom > pTexture->LevelHeight(uiLevel))
		return;
	pTexture->Upload(uiLevel, uiLeft, uiTop, uiRight - uiLeft, uiBottom - uiTop, a_pData, a_uiRowPitch);
}

// Copies buffer to buffer or texture to texture; a mixed pair does nothing.
void Context::CopyResource(ID3D11Resource* a_pDest, ID3D11Resource* a_pSource)
{
	Buffer* pDestBuffer = AsBuffer(a_pDest);
	Buffer* pSourceBuffer = AsBuffer(a_pSource);
	if (pDestBuffer != TNULL && pSourceBuffer != TNULL)
	{
		// The smaller size bounds the copy, so neither side is overrun when the buffers differ.
		UINT uiSize = pDestBuffer->m_oDesc.ByteWidth < pSourceBuffer->m_oDesc.ByteWidth ? pDestBuffer->m_oDesc.ByteWidth
		                                                                                 : pSourceBuffer->m_oDesc.ByteWidth;
		// The four cases follow where each side lives: staging buffers in memory, the others in
		// GL. Reading a GL buffer back makes the CPU wait for pending GPU writes to it.
		if (pDestBuffer->m_oDesc.Usage == D3D11_USAGE_STAGING && pSourceBuffer->m_oDesc.Usage != D3D11_USAGE_STAGING)
			glGetNamedBufferSubData(pSourceBuffer->m_uiName, 0, uiSize, pDestBuffer->m_oMemory.data());
		else if (pDestBuffer->m_oDesc.Usage != D3D11_USAGE_STAGING && pSourceBuffer->m_oDesc.Usage == D3D11_USAGE_STAGING)
			glNamedBufferSubData(pDestBuffer->m_uiName, 0, uiSize, pSourceBuffer->m_oMemory.data());
		else if (pDestBuffer->m_oDesc.Usage == D3D11_USAGE_STAGING)
			std::memcpy(pDestBuffer->m_oMemory.data(), pSourceBuffer->m_oMemory.data(), uiSize);
		else
			glCopyNamedBufferSubData(pSourceBuffer->m_uiName, pDestBuffer->m_uiName, 0, 0, uiSize);
		return;
	}
	Texture2D* pDest = AsTexture(a_pDest);
	Texture2D* pSource = AsTexture(a_pSource);
	if (pDest == TNULL || pSource == TNULL || pDest->m_oDesc.MipLevels != pSource->m_oDesc.MipLevels)
		return;
	// A null box copies each level in full. A level that does not fit its destination is skipped
	// by the callee's own checks.
	for (UINT uiLevel = 0; uiLevel < pDest->m_oDesc.MipLevels; ++uiLevel)
		CopySubresourceRegion(pDest, uiLevel, 0, 0, 0, pSource, uiLevel, TNULL);
}

// Copies a box of one texture level to a position in another, on the GPU when both sides are GL
// textures, otherwise through memory. The box must lie inside the source and fit the destination,
// or nothing is copied.
void Context::CopySubresourceRegion(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, UINT a_uiDestX, UINT a_uiDestY,
                                    UINT, ID3D11Resource* a_pSource, UINT a_uiSourceSubresource,
                                    const D3D11_BOX* a_pSourceBox)
{
	Texture2D* pDest = AsTexture(a_pDest);
	Texture2D* pSource = AsTexture(a_pSource);
	if (pDest == TNULL || pSource == TNULL || a_uiDestSubresource >= pDest->m_oDesc.MipLevels ||
	    a_uiSourceSubresource >= pSource->m_oDesc.MipLevels)
		return;
	UINT uiSourceLevel = a_uiSourceSubresource;
	UINT uiDestLevel = a_uiDestSubresource;
	UINT uiLeft = a_pSourceBox != TNULL ? a_pSourceBox->left : 0;
	UINT uiTop = a_pSourceBox != TNULL ? a_pSourceBox->top : 0;
	UINT uiRight = a_pSourceBox != TNULL ? a_pSourceBox->right : pSource->LevelWidth(uiSourceLevel);
	UINT uiBottom = a_pSourceBox != TNULL ? a_pSourceBox->bottom : pSource->LevelHeight(uiSourceLevel);
	// The order matters: the box is known not to be empty before its unsigned width and height are
	// computed, so they cannot wrap.
	if (uiRight > pSource->LevelWidth(uiSourceLevel) || uiBottom > pSource->LevelHeight(uiSourceLevel) || uiLeft >= uiRight ||
	    uiTop >= uiBottom || a_uiDestX + (uiRight - uiLeft) > pDest->LevelWidth(uiDestLevel) ||
	    a_uiDestY + (uiBottom - uiTop) > pDest->LevelHeight(uiDestLevel))
		return;
	UINT uiWidth = uiRight - uiLeft;
	UINT uiHeight = uiBottom - uiTop;

	if (!pDest->IsStaging() && !pSource->IsStaging())
	{
		glCopyImageSubData(pSource->m_uiName, pSource->m_eTarget, GLint(uiSourceLevel), GLint(uiLeft), GLint(uiTop), 0,
		                   pDest->m_uiName, pDest->m_eTarget, GLint(uiDestLevel), GLint(a_uiDestX), GLint(a_uiDestY), 0,
		                   GLsizei(uiWidth), GLsizei(uiHeight), 1);
		return;
	}

	// Through memory: a whole source level, then the rows of the box.
	std::vector<TUINT8> oLevel;
	const TUINT8* pSourceBytes;
	UINT uiSourcePitch = GetFormatRowPitch(pSource->m_oDesc.Format, pSource->LevelWidth(uiSourceLevel));
	if (pSource->IsStaging())
	{
		pSourceBytes = pSource->m_oMemory.data() + pSource->LevelOffset(uiSourceLevel);
	}
	else
	{
		// A GL texture is read back as a whole level, even for a small box, which makes the CPU
		// wait for the GPU.
		oLevel.resize(GetFormatSlicePitch(pSource->m_oDesc.Format, pSource->LevelWidth(uiSourceLevel), pSource->LevelHeight(uiSourceLevel)));
		pSource->Download(uiSourceLevel, oLevel.data(), oLevel.size());
		pSourceBytes = oLevel.data();
	}
	UINT uiUnit = pSource->m_pFormat->uiUnitBytes;
	TBOOL bBlocks = pSource->m_pFormat->bCompressed;
	// Compressed formats are addressed in blocks of 4 by 4 texels, others texel by texel.
	UINT uiRowOf = bBlocks ? 4 : 1;
	// For 8-byte blocks, a box at left 8, top 4 starts one block row down and 2 blocks in: the
	// pitch plus 16 bytes. Division rounds down, so compressed boxes should start on multiples of
	// 4.
	const TUINT8* pBoxStart = pSourceBytes + (uiTop / uiRowOf) * uiSourcePitch + (uiLeft / uiRowOf) * uiUnit;
	if (!pDest->IsStaging())
	{
		// The source pitch is passed along because the box's rows lie within the wider rows of the
		// full level.
		pDest->Upload(uiDestLevel, a_uiDestX, a_uiDestY, uiWidth, uiHeight, pBoxStart, uiSourcePitch);
		return;
	}
	UINT uiDestPitch = GetFormatRowPitch(pDest->m_oDesc.Format, pDest->LevelWidth(uiDestLevel));
	// The source's unit size is used for the destination too, so both formats must have texels or
	// blocks of the same size.
	TUINT8* pDestStart = pDest->m_oMemory.data() + pDest->LevelOffset(uiDestLevel) + (a_uiDestY / uiRowOf) * uiDestPitch +
	                     (a_uiDestX / uiRowOf) * uiUnit;
	UINT uiRowBytes = GetFormatRowPitch(pSource->m_oDesc.Format, uiWidth);
	// The row count rounds up to whole blocks: a height of 6 in a compressed format is (6 + 3) / 4
	// = 2 block rows.
	for (UINT uiRow = 0; uiRow < (uiHeight + uiRowOf - 1) / uiRowOf; ++uiRow)
		std::memcpy(pDestStart + uiRow * uiDestPitch, pBoxStart + uiRow * uiSourcePitch, uiRowBytes);
}

// The blit from a multisampled framebuffer to a single-sampled one merges the samples. GL demands
// equal rectangles for that, so the source level's size serves for both.
void Context::ResolveSubresource(ID3D11Resource* a_pDest, UINT a_uiDestSubresource, ID3D11Resource* a_pSource,
                                 UINT a_uiSourceSubresource, DXGI_FORMAT)
{
	Texture2D* pDest = AsTexture(a_pDest);
	Texture2D* pSource = AsTexture(a_pSource);
	if (pDest == TNULL || pSource == TNULL || pDest->IsStaging() || pSource->IsStaging())
		return;
	GLint iWidth = GLint(pSource->LevelWidth(a_uiSourceSubresource));
	GLint iHeight = GLint(pSource->LevelHeight(a_uiSourceSubresource));
	// The scissor test also limits blits, so it has to be off here.
	BeginClear();
	glBlitNamedFramebuffer(pSource->LevelFramebuffer(a_uiSourceSubresource), pDest->LevelFramebuffer(a_uiDestSubresource), 0, 0,
	                       iWidth, iHeight, 0, 0, iWidth, iHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	EndClear();
}

void SetDrawsSkipped(TBOOL a_bSkipped)
{
	s_bDrawsSkipped = a_bSkipped;
}

TBOOL AreDrawsSkipped()
{
	return s_bDrawsSkipped;
}

// Blits level 0 to the window's framebuffer, scaled to the window size.
void Context::PresentTexture(Texture2D* a_pSource, TINT a_iWindowWidth, TINT a_iWindowHeight)
{
	BeginClear();
	// The destination's vertical edges are swapped because GL windows count rows from the bottom
	// while textures here keep row 0 at the top. In a window 720 high, source row 0 lands at y =
	// 720, the upper edge.
	glBlitNamedFramebuffer(a_pSource->LevelFramebuffer(0), 0, 0, 0, GLint(a_pSource->m_oDesc.Width), GLint(a_pSource->m_oDesc.Height),
	                       0, a_iWindowHeight, a_iWindowWidth, 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
	EndClear();
}

// Opens the state that would restrict a clear or blit: scissor test and write masks. Each call
// must be paired with EndClear, or later draws run with these values.
void Context::BeginClear()
{
	glDisable(GL_SCISSOR_TEST);
	// Mask 0 is enough, since clears go to draw buffer 0 of a framebuffer with a single colour
	// attachment.
	glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glDepthMask(GL_TRUE);
	glStencilMaskSeparate(GL_FRONT_AND_BACK, 0xFF);
}

// Rebuilds the state from the bound objects instead of reading it back from GL.
void Context::EndClear()
{
	ApplyBlend();
	ApplyDepthStencil();
	ApplyRasterizer();
}

void Context::ClearRenderTargetView(ID3D11RenderTargetView* a_pView, const FLOAT a_afColour[4])
{
	RenderTargetView* pView = static_cast<RenderTargetView*>(a_pView);
	if (pView == TNULL || s_bDrawsSkipped)
		return;
	// The separate framebuffer lets a view be cleared without being bound and leaves the current
	// targets untouched.
	glNamedFramebufferTexture(m_uiClearFramebuffer, GL_COLOR_ATTACHMENT0, pView->m_pTexture->m_uiName, GLint(pView->m_uiLevel));
	glNamedFramebufferDrawBuffer(m_uiClearFramebuffer, GL_COLOR_ATTACHMENT0);
	BeginClear();
	glClearNamedFramebufferfv(m_uiClearFramebuffer, GL_COLOR, 0, a_afColour);
	EndClear();
	// Detached again so that the framebuffer does not hold on to a texture the caller may release.
	glNamedFramebufferTexture(m_uiClearFramebuffer, GL_COLOR_ATTACHMENT0, 0, 0);
}

void Context::ClearDepthStencilView(ID3D11DepthStencilView* a_pView, UINT a_uiClearFlags, FLOAT a_fDepth, UINT8 a_uiStencil)
{
	DepthStencilView* pView = static_cast<DepthStencilView*>(a_pView);
	if (pView == TNULL || s_bDrawsSkipped)
		return;
	GLenum eAttachment = pView->Attachment();
	glNamedFramebufferTexture(m_uiClearFramebuffer, eAttachment, pView->m_pTexture->m_uiName, GLint(pView->m_uiLevel));
	// There is no colour attachment here, so no draw buffer may be selected.
	glNamedFramebufferDrawBuffer(m_uiClearFramebuffer, GL_NONE);
	BeginClear();
	// The stencil flag is ignored for formats without stencil, so asking for both on a depth-only
	// texture clears depth alone. With neither part left, nothing is cleared.
	TBOOL bStencil = pView->m_pTexture->m_pFormat->bStencil && (a_uiClearFlags & D3D11_CLEAR_STENCIL) != 0;
	if ((a_uiClearFlags & D3D11_CLEAR_DEPTH) != 0 && bStencil)
		glClearNamedFramebufferfi(m_uiClearFramebuffer, GL_DEPTH_STENCIL, 0, a_fDepth, a_uiStencil);
	else if ((a_uiClearFlags & D3D11_CLEAR_DEPTH) != 0)
		glClearNamedFramebufferfv(m_uiClearFramebuffer, GL_DEPTH, 0, &a_fDepth);
	else if (bStencil)
	{
		GLint iStencil = a_uiStencil;
		glClearNamedFramebufferiv(m_uiClearFramebuffer, GL_STENCIL, 0, &iStencil);
	}
	EndClear();
	glNamedFramebufferTexture(m_uiClearFramebuffer, eAttachment, 0, 0);
}

void Context::GenerateMips(ID3D11ShaderResourceView* a_pView)
{
	ShaderResourceView* pView = static_cast<ShaderResourceView*>(a_pView);
	// Only textures created with the generate-mips flag are processed; others are left as they
	// are. The levels are rebuilt from the texture's base level.
	if (pView != TNULL && (pView->m_pTexture->m_oDesc.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) != 0)
		glGenerateTextureMipmap(pView->m_pTexture->m_uiName);
}

// ---------------------------------------------------------------- draws

TBOOL Context::PrepareDraw()
{
	if (m_pVertexShader == TNULL)
		return TFALSE;
	if (m_bVertexInputDirty)
		ApplyVertexInput();
	if (m_bTexturesDirty)
	{
		ApplyTextures(m_pVertexShader->m_oSamplers, m_oVertexStage);
		// Without a pixel shader the draw still goes ahead, for depth-only passes. Clearing the
		// flag is fine then, because PSSetShader sets it again.
		if (m_pPixelShader != TNULL)
			ApplyTextures(m_pPixelShader->m_oSamplers, m_oPixelStage);
		m_bTexturesDirty = TFALSE;
	}
	return TTRUE;
}

void Context::Draw(UINT a_uiVertexCount, UINT a_uiStartVertex)
{
	// The skip flag is tested first, so dirty state stays pending and the next real draw applies
	// it.
	if (s_bDrawsSkipped || !PrepareDraw())
		return;
	glDrawArrays(GLTopology(m_eTopology), GLint(a_uiStartVertex), GLsizei(a_uiVertexCount));
}

void Context::DrawIndexed(UINT a_uiIndexCount, UINT a_uiStartIndex, INT a_iBaseVertex)
{
	if (s_bDrawsSkipped || m_pIndexBuffer == TNULL || !PrepareDraw())
		return;
	TBOOL bWide = m_eIndexFormat == DXGI_FORMAT_R32_UINT;
	// Byte offset into the index buffer: with 16-bit indices, a bound offset of 100 and start
	// index 6, it is 100 + 6 * 2 = 112. The start index is widened first so the product cannot
	// overflow 32 bits.
	size_t uiOffset = m_uiIndexOffset + size_t(a_uiStartIndex) * (bWide ? 4 : 2);
	// With an index buffer bound to the vertex array, GL reads the pointer argument as a byte
	// offset.
	glDrawElementsBaseVertex(GLTopology(m_eTopology), GLsizei(a_uiIndexCount), bWide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
	                         reinterpret_cast<const void*>(uiOffset), a_iBaseVertex);
}

// ---------------------------------------------------------------- queries

void Context::End(ID3D11Asynchronous* a_pAsync)
{
	Query* pQuery = static_cast<Query*>(a_pAsync);
	if (pQuery == TNULL)
		return;
	if (pQuery->m_pSync != TNULL)
		glDeleteSync(pQuery->m_pSync);
	pQuery->m_pSync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Polls the fence with a timeout of 0 and never blocks. A query that was never ended has no fence
// and is an invalid call.
HRESULT Context::GetData(ID3D11Asynchronous* a_pAsync, void* a_pData, UINT a_uiDataSize, UINT a_uiFlags)
{
	Query* pQuery = static_cast<Query*>(a_pAsync);
	if (pQuery == TNULL || pQuery->m_pSync == TNULL)
		return DXGI_ERROR_INVALID_CALL;
	// Without a flush the fence could sit in the command queue and a polling loop might never see
	// it pass, so callers using DONOTFLUSH must flush themselves.
	GLbitfield uiFlush = (a_uiFlags & D3D11_ASYNC_GETDATA_DONOTFLUSH) != 0 ? 0 : GL_SYNC_FLUSH_COMMANDS_BIT;
	GLenum eResult = glClientWaitSync(pQuery->m_pSync, uiFlush, 0);
	if (eResult != GL_ALREADY_SIGNALED && eResult != GL_CONDITION_SATISFIED)
		return S_FALSE;
	// A null or too small buffer is left alone, and the return value still tells the result.
	if (a_pData != TNULL && a_uiDataSize >= sizeof(BOOL))
		*static_cast<BOOL*>(a_pData) = 1;
	return S_OK;
}

void Context::Flush()
{
	glFlush();
}

// Goes through the public setters, so references are dropped and GL is updated together. The
// destructor uses it too.
void Context::ClearState()
{
	IASetInputLayout(TNULL);
	for (VertexBinding& rBinding : m_aVertexBuffers)
		Rebind(rBinding.pBuffer, static_cast<Buffer*>(TNULL));
	IASetIndexBuffer(TNULL, DXGI_FORMAT_R16_UINT, 0);
	// The vertex buffers above were released without IASetVertexBuffers, so the flag is set by
	// hand.
	m_bVertexInputDirty = TTRUE;
	m_eTopology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
	VSSetShader(TNULL, TNULL, 0);
	PSSetShader(TNULL, TNULL, 0);
	// The setters read one array entry per slot, so they need real arrays of nulls rather than a
	// null pointer.
	static ID3D11Buffer* const s_apNoBuffers[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
	static ID3D11ShaderResourceView* const s_apNoViews[D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT] = {};
	static ID3D11SamplerState* const s_apNoSamplers[D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT] = {};
	for (TBOOL bPixel : { TFALSE, TTRUE })
	{
		Stage& rStage = bPixel ? m_oPixelStage : m_oVertexStage;
		SetConstantBuffers(bPixel, 0, D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT, s_apNoBuffers);
		SetShaderResources(rStage, 0, D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT, s_apNoViews);
		SetSamplers(rStage, 0, D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT, s_apNoSamplers);
	}
	// With a count of 0 the null array is never read, and all targets are unbound.
	OMSetRenderTargets(0, TNULL, TNULL);
	OMSetBlendState(TNULL, TNULL, 0xFFFFFFFFu);
	OMSetDepthStencilState(TNULL, 0);
	RSSetState(TNULL);
	m_uiNumViewports = 0;
}

} // namespace D3D11
