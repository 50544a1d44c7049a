/*
 * Packs depth-stencil, rasterizer and blend settings into small keys and turns each distinct key
 * into one D3D11 state object, kept in a cache until DestroyStates. The setters only edit pending
 * values. ApplyStates compares these with the values last bound and binds just the groups that
 * differ, so a setter has no effect on a draw until ApplyStates has run. Samplers take another
 * path: they are built up front from a fixed table and bound at once. CreateStates needs the
 * device and fills the pending values with defaults; DestroyStates releases the objects and resets
 * the bookkeeping.
 */
#include <cfloat>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Platform/DX11/TRenderDX11.h"

using namespace D3D11;

namespace Varen {

namespace {

// Depth-stencil key: byte 0 holds depth enable (bit 0), depth write (1), comparison (2-5),
// stencil enable (6); bytes 1 and 2 the read and write masks; bytes 3-6 the front and back
// faces, each a byte of fail / depth-fail operations and a byte of pass operation /
// comparison, low nibble first.
enum : TUINT32
{
	DS_DEPTHENABLE = 0x01,
	DS_DEPTHWRITE = 0x02,
	DS_DEPTHFUNC_SHIFT = 2,
	DS_STENCILENABLE = 0x40,
	DS_BYTE_READMASK = 1,
	DS_BYTE_WRITEMASK = 2,
	DS_BYTE_FRONTOPS = 3,
	DS_BYTE_FRONTPASS = 4,
	DS_BYTE_BACKOPS = 5,
	DS_BYTE_BACKPASS = 6,
};

// Blend key: low half write mask (0-3), enable (4), source (5-9), destination (10-14);
// high half, from bit 16: operation (0-2), alpha operation (3-5), alpha source (6-10),
// alpha destination (11-15).
enum : TUINT32
{
	BLEND_WRITEMASK_RGB = 0x7,
	BLEND_WRITEMASK_A = 0x8,
	BLEND_ENABLE = 0x10,
	BLEND_SRC_SHIFT = 5,
	BLEND_DEST_SHIFT = 10,
	BLEND_OP_SHIFT = 16,
	BLEND_ALPHAOP_SHIFT = 19,
	BLEND_ALPHASRC_SHIFT = 22,
	BLEND_ALPHADEST_SHIFT = 27,
	BLEND_ALPHA_MASK = 0xFFF80000u,
	// The two field masks are unshifted, as GetField and SetField expect. Five bits hold any
	// D3D11_BLEND value and three any D3D11_BLEND_OP, so the enum values are stored as they are.
	BLEND_FIELD5 = 0x1F,
	BLEND_FIELD3 = 0x7,
};

// Rasterizer flags fit one byte: fill mode in bits 0-1 and cull mode in bits 2-3, both as raw
// D3D11 enum values, then one bit for each switch. The two depth biases do not fit and stay
// separate fields of RASTERIZERSTATE.
enum : TUINT32
{
	RS_FILL_MASK = 0x03,
	RS_CULL_SHIFT = 2,
	RS_CULL_MASK = 0x03,
	RS_FRONTCCW = 0x10,
	RS_DEPTHCLIP = 0x20,
	RS_SCISSOR = 0x40,
	RS_MULTISAMPLE = 0x80,
};

// Bytes 0B FF FF 11 81 11 81 00: depth test and write, less, stencil off, full masks,
// keep everywhere, comparison always.
constexpr TUINT64 DEFAULT_DEPTHSTENCIL_KEY = 0x0081118111FFFF0Bull;
// 0x2F is fill 3 (solid), cull 3 (back) and depth clip on; front counter-clockwise, scissor and
// multisample are off.
constexpr TUINT8 DEFAULT_RASTERIZER_FLAGS = 0x2F;
// Low half 0x044F: all four channels written, blending off, source 2 (one), destination 1 (zero).
// High half 0x0889: add for colour and alpha, alpha source one, alpha destination zero.
constexpr TUINT32 DEFAULT_BLEND_KEY = 0x0889044Fu;

// Shifts in 64 bits before narrowing, so bytes 4 to 7 can be reached as well.
TUINT32 GetByte(TUINT64 a_uiKey, TUINT32 a_uiByte) { return TUINT32(a_uiKey >> (a_uiByte * 8)) & 0xFF; }

// Replaces one byte and keeps the other seven. Both operands are widened to 64 bits first, because
// the shift reaches 32 and more from byte 4 upwards.
TUINT64 SetByte(TUINT64 a_uiKey, TUINT32 a_uiByte, TUINT32 a_uiValue)
{
	const TUINT32 uiShift = a_uiByte * 8;
	return (a_uiKey & ~(TUINT64(0xFF) << uiShift)) | (TUINT64(a_uiValue & 0xFF) << uiShift);
}

TUINT32 GetField(TUINT32 a_uiKey, TUINT32 a_uiShift, TUINT32 a_uiMask) { return (a_uiKey >> a_uiShift) & a_uiMask; }

// The mask is given unshifted, and a value too large for it is cut rather than spilling into the
// next field. For example, shift 5, mask 0x1F and value 2 put 0x40 into the key.
TUINT32 SetField(TUINT32 a_uiKey, TUINT32 a_uiShift, TUINT32 a_uiMask, TUINT32 a_uiValue)
{
	return (a_uiKey & ~(a_uiMask << a_uiShift)) | ((a_uiValue & a_uiMask) << a_uiShift);
}

// The alpha half takes the colour operation, source and destination.
TUINT32 AlphaFollowsColour(TUINT32 a_uiKey)
{
	a_uiKey = SetField(a_uiKey, BLEND_ALPHAOP_SHIFT, BLEND_FIELD3, GetField(a_uiKey, BLEND_OP_SHIFT, BLEND_FIELD3));
	a_uiKey = SetField(a_uiKey, BLEND_ALPHASRC_SHIFT, BLEND_FIELD5, GetField(a_uiKey, BLEND_SRC_SHIFT, BLEND_FIELD5));
	return SetField(a_uiKey, BLEND_ALPHADEST_SHIFT, BLEND_FIELD5, GetField(a_uiKey, BLEND_DEST_SHIFT, BLEND_FIELD5));
}

// The alpha source doubles as the marker that SetAlphaUpdate has fixed the alpha rule;
// SetBlendMode and ApplyStates both decide by it, so no separate flag has to be kept in step.
TBOOL IsAlphaFromFactor(TUINT32 a_uiKey)
{
	return GetField(a_uiKey, BLEND_ALPHASRC_SHIFT, BLEND_FIELD5) == D3D11_BLEND_BLEND_FACTOR;
}

// Both arguments must be single bytes, as GetByte returns them: the high nibbles are taken by a
// plain shift with no mask. A pass byte of 0x81 gives operation 1 (keep) and comparison 8
// (always).
D3D11_DEPTH_STENCILOP_DESC UnpackFace(TUINT32 a_uiOps, TUINT32 a_uiPass)
{
	D3D11_DEPTH_STENCILOP_DESC oFace;
	oFace.StencilFailOp = D3D11_STENCIL_OP(a_uiOps & 0xF);
	oFace.StencilDepthFailOp = D3D11_STENCIL_OP(a_uiOps >> 4);
	oFace.StencilPassOp = D3D11_STENCIL_OP(a_uiPass & 0xF);
	oFace.StencilFunc = D3D11_COMPARISON_FUNC(a_uiPass >> 4);
	return oFace;
}

// Assigns every member of the description, which starts uninitialised; a member left out would
// reach the device as garbage. Flags of 0x0B give depth test on, write mask all and (0x0B >> 2) &
// 0xF = 2, which is less.
D3D11_DEPTH_STENCIL_DESC UnpackDepthStencilKey(TUINT64 a_uiKey)
{
	const TUINT32 uiFlags = GetByte(a_uiKey, 0);
	D3D11_DEPTH_STENCIL_DESC oDesc;
	oDesc.DepthEnable = (uiFlags & DS_DEPTHENABLE) != 0;
	oDesc.DepthWriteMask = (uiFlags & DS_DEPTHWRITE) ? D3D11_DEPTH_WRITE_MASK_ALL : D3D11_DEPTH_WRITE_MASK_ZERO;
	oDesc.DepthFunc = D3D11_COMPARISON_FUNC((uiFlags >> DS_DEPTHFUNC_SHIFT) & 0xF);
	oDesc.StencilEnable = (uiFlags & DS_STENCILENABLE) != 0;
	oDesc.StencilReadMask = TUINT8(GetByte(a_uiKey, DS_BYTE_READMASK));
	oDesc.StencilWriteMask = TUINT8(GetByte(a_uiKey, DS_BYTE_WRITEMASK));
	oDesc.FrontFace = UnpackFace(GetByte(a_uiKey, DS_BYTE_FRONTOPS), GetByte(a_uiKey, DS_BYTE_FRONTPASS));
	oDesc.BackFace = UnpackFace(GetByte(a_uiKey, DS_BYTE_BACKOPS), GetByte(a_uiKey, DS_BYTE_BACKPASS));
	return oDesc;
}

// Clamp and line antialiasing are constant and so need no place in the key. Anything made variable
// here must also enter RasterizerStateComparator, or two different states would share one cached
// object.
D3D11_RASTERIZER_DESC UnpackRasterizerState(const TRenderDX11::RASTERIZERSTATE& a_rState)
{
	const TUINT32 uiFlags = a_rState.m_uiFlags;
	D3D11_RASTERIZER_DESC oDesc;
	oDesc.FillMode = D3D11_FILL_MODE(uiFlags & RS_FILL_MASK);
	oDesc.CullMode = D3D11_CULL_MODE((uiFlags >> RS_CULL_SHIFT) & RS_CULL_MASK);
	oDesc.FrontCounterClockwise = (uiFlags & RS_FRONTCCW) != 0;
	oDesc.DepthBias = a_rState.m_iDepthBias;
	oDesc.DepthBiasClamp = 0.0f;
	oDesc.SlopeScaledDepthBias = a_rState.m_fSlopeScaledDepthBias;
	oDesc.DepthClipEnable = (uiFlags & RS_DEPTHCLIP) != 0;
	oDesc.ScissorEnable = (uiFlags & RS_SCISSOR) != 0;
	oDesc.MultisampleEnable = (uiFlags & RS_MULTISAMPLE) != 0;
	oDesc.AntialiasedLineEnable = 0;
	return oDesc;
}

// Only target 0 is filled: with independent blending off, D3D11 applies it to all render targets.
// The zero initialisation covers the other entries.
D3D11_BLEND_DESC UnpackBlendKey(TUINT32 a_uiKey)
{
	D3D11_BLEND_DESC oDesc = {};
	oDesc.AlphaToCoverageEnable = 0;
	oDesc.IndependentBlendEnable = 0;
	D3D11_RENDER_TARGET_BLEND_DESC& rTarget = oDesc.RenderTarget[0];
	rTarget.BlendEnable = (a_uiKey & BLEND_ENABLE) != 0;
	rTarget.SrcBlend = D3D11_BLEND(GetField(a_uiKey, BLEND_SRC_SHIFT, BLEND_FIELD5));
	rTarget.DestBlend = D3D11_BLEND(GetField(a_uiKey, BLEND_DEST_SHIFT, BLEND_FIELD5));
	rTarget.BlendOp = D3D11_BLEND_OP(GetField(a_uiKey, BLEND_OP_SHIFT, BLEND_FIELD3));
	rTarget.SrcBlendAlpha = D3D11_BLEND(GetField(a_uiKey, BLEND_ALPHASRC_SHIFT, BLEND_FIELD5));
	rTarget.DestBlendAlpha = D3D11_BLEND(GetField(a_uiKey, BLEND_ALPHADEST_SHIFT, BLEND_FIELD5));
	rTarget.BlendOpAlpha = D3D11_BLEND_OP(GetField(a_uiKey, BLEND_ALPHAOP_SHIFT, BLEND_FIELD3));
	rTarget.RenderTargetWriteMask = TUINT8(a_uiKey & (BLEND_WRITEMASK_RGB | BLEND_WRITEMASK_A));
	return oDesc;
}

// One row of the sampler table, holding just the values that differ between samplers;
// CreateSamplers adds the common ones.
struct SamplerSetup
{
	D3D11_FILTER m_eFilter;
	D3D11_TEXTURE_ADDRESS_MODE m_eAddressU;
	D3D11_TEXTURE_ADDRESS_MODE m_eAddressV;
	D3D11_TEXTURE_ADDRESS_MODE m_eAddressW;
	TFLOAT m_fMipLODBias;
	TUINT32 m_uiMaxAnisotropy;
};

// Trilinear requests are made anisotropic with 16 samples; index 8 asks for anisotropic
// filtering directly and keeps 1.
constexpr D3D11_FILTER POINT = D3D11_FILTER_MIN_MAG_MIP_POINT;
// Linear within a mip level, but the nearest level is taken, with no blend between levels.
constexpr D3D11_FILTER LINEAR = D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT;
constexpr D3D11_FILTER ANISO = D3D11_FILTER_ANISOTROPIC;
constexpr D3D11_TEXTURE_ADDRESS_MODE CLAMP = D3D11_TEXTURE_ADDRESS_CLAMP;
constexpr D3D11_TEXTURE_ADDRESS_MODE WRAP = D3D11_TEXTURE_ADDRESS_WRAP;
constexpr D3D11_TEXTURE_ADDRESS_MODE MIRROR = D3D11_TEXTURE_ADDRESS_MIRROR;

// A row's position is the index that callers pass to SetSamplerState, so reordering rows changes
// what existing indices mean. Row 7 is row 6 with a mip bias of -1, which picks a more detailed
// level; rows 9 to 11 wrap in U and clamp in V.
constexpr SamplerSetup s_aSamplers[TRenderDX11::NUM_SAMPLERS] = {
	{POINT, CLAMP, CLAMP, CLAMP, 0.0f, 1},     {ANISO, CLAMP, CLAMP, CLAMP, 0.0f, 16},
	{POINT, WRAP, WRAP, WRAP, 0.0f, 1},        {ANISO, WRAP, WRAP, WRAP, 0.0f, 16},
	{ANISO, MIRROR, MIRROR, MIRROR, 0.0f, 16}, {LINEAR, CLAMP, CLAMP, CLAMP, 0.0f, 1},
	{LINEAR, WRAP, WRAP, WRAP, 0.0f, 1},       {LINEAR, WRAP, WRAP, WRAP, -1.0f, 1},
	{ANISO, CLAMP, CLAMP, CLAMP, 0.0f, 1},     {POINT, WRAP, CLAMP, WRAP, 0.0f, 1},
	{ANISO, WRAP, CLAMP, WRAP, 0.0f, 16},      {LINEAR, WRAP, CLAMP, WRAP, 0.0f, 1},
};

// Three-way result of -1, 0 or 1 using only operator<. Subtracting instead would wrap for unsigned
// keys.
template <class K>
TINT CompareValues(const K& a_rA, const K& a_rB)
{
	if (a_rA < a_rB) return -1;
	return (a_rB < a_rA) ? 1 : 0;
}

// Returns the cached object for the key, or creates and stores it on a miss. STATE occurs only in
// the result and the body, so it cannot be deduced and callers must spell out the first three
// template arguments. The cache keeps the one reference; callers get a borrowed pointer.
template <class MAP, class KEY, class STATE, class CREATE>
STATE* FindOrCreate(MAP& a_rCache, const KEY& a_rKey, CREATE a_fnCreate)
{
	typename MAP::Iterator it = a_rCache.Find(a_rKey);
	if (it != a_rCache.End()) return it->second;
	STATE* pState = TNULL;
	HRESULT hr = a_fnCreate(&pState);
	TASSERT(SUCCEEDED( hr ));
	// A failure is cached as null too, so a key the device rejects is tried once and not again at
	// every bind. Binding null selects the D3D11 default state.
	if (FAILED(hr)) pState = TNULL;
	return *a_rCache.Insert(a_rKey, pState);
}

// Null entries are failed creations stored by FindOrCreate and have nothing to release.
template <class MAP>
void ReleaseAll(MAP& a_rCache)
{
	for (typename MAP::Iterator it = a_rCache.Begin(); it != a_rCache.End(); it++)
		if (it->second != TNULL) it->second->Release();
	a_rCache.Clear();
}

} // namespace

// Compares the upper halves first and the lower only on a tie, which gives the same order as
// comparing the whole unsigned 64-bit keys.
TINT TRenderDX11::DepthStateComparator::Compare(const TUINT64& a_rA, const TUINT64& a_rB) const
{
	const TINT iHigh = CompareValues(TUINT32(a_rA >> 32), TUINT32(a_rB >> 32));
	if (iHigh != 0) return iHigh;
	return CompareValues(TUINT32(a_rA), TUINT32(a_rB));
}

// Flags decide first, then constant bias, then slope bias. ApplyRasterizerState also uses a result
// of 0 as its test for equality, so every field that affects the state object has to take part.
TINT TRenderDX11::RasterizerStateComparator::Compare(const RASTERIZERSTATE& a_rA, const RASTERIZERSTATE& a_rB) const
{
	TINT iResult = CompareValues(a_rA.m_uiFlags, a_rB.m_uiFlags);
	if (iResult != 0) return iResult;
	iResult = CompareValues(a_rA.m_iDepthBias, a_rB.m_iDepthBias);
	if (iResult != 0) return iResult;
	return CompareValues(a_rA.m_fSlopeScaledDepthBias, a_rB.m_fSlopeScaledDepthBias);
}

TINT TRenderDX11::BlendStateComparator::Compare(const TUINT32& a_rA, const TUINT32& a_rB) const
{
	return CompareValues(a_rA, a_rB);
}

// Edits the pending key only. From the default key, enabling add with source alpha (5) and inverse
// source alpha (6) gives 0x314918BF: the low half holds the colour factors and write mask, the
// high half the operations and the copied alpha factors.
void TRenderDX11::SetBlendMode(TBOOL a_bEnable, D3D11_BLEND_OP a_eOperation, D3D11_BLEND a_eSource,
                               D3D11_BLEND a_eDest)
{
	TUINT32 uiKey = m_uiPendingBlendKey;
	uiKey = SetField(uiKey, BLEND_OP_SHIFT, BLEND_FIELD3, a_eOperation);
	uiKey = a_bEnable ? (uiKey | BLEND_ENABLE) : (uiKey & ~TUINT32(BLEND_ENABLE));
	uiKey = SetField(uiKey, BLEND_SRC_SHIFT, BLEND_FIELD5, a_eSource);
	uiKey = SetField(uiKey, BLEND_DEST_SHIFT, BLEND_FIELD5, a_eDest);
	// A fixed alpha rule set by SetAlphaUpdate survives changes of the colour blend; otherwise
	// alpha is kept equal to colour.
	if (!IsAlphaFromFactor(uiKey)) uiKey = AlphaFollowsColour(uiKey);
	m_uiPendingBlendKey = uiKey;
}

// Zero or more fixes the alpha rule to source alpha times a_fValue, with nothing taken from the
// target; a negative value lets alpha follow colour again. The default key 0x0889044F becomes
// 0x0B89044F, as the alpha source changes from 2 to 14 (blend factor).
void TRenderDX11::SetAlphaUpdate(TFLOAT a_fValue)
{
	if (a_fValue >= 0.0f)
	{
		// For the alpha channel D3D11 reads the fourth component of the blend factor; the other
		// three are left as they were.
		m_afPendingBlendFactor[3] = a_fValue;
		TUINT32 uiKey = SetField(m_uiPendingBlendKey, BLEND_ALPHAOP_SHIFT, BLEND_FIELD3, D3D11_BLEND_OP_ADD);
		uiKey = SetField(uiKey, BLEND_ALPHASRC_SHIFT, BLEND_FIELD5, D3D11_BLEND_BLEND_FACTOR);
		m_uiPendingBlendKey = SetField(uiKey, BLEND_ALPHADEST_SHIFT, BLEND_FIELD5, D3D11_BLEND_ZERO);
	}
	else
	{
		m_uiPendingBlendKey = AlphaFollowsColour(m_uiPendingBlendKey);
	}
}

// Switches red, green and blue together and leaves the alpha bit alone: turning colour off takes
// the default key from 0x0889044F to 0x08890448.
void TRenderDX11::SetColourWrite(TBOOL a_bEnable)
{
	m_uiPendingBlendKey = a_bEnable ? (m_uiPendingBlendKey | BLEND_WRITEMASK_RGB) : (m_uiPendingBlendKey & ~TUINT32(BLEND_WRITEMASK_RGB));
}

void TRenderDX11::SetAlphaWrite(TBOOL a_bEnable)
{
	m_uiPendingBlendKey = a_bEnable ? (m_uiPendingBlendKey | BLEND_WRITEMASK_A) : (m_uiPendingBlendKey & ~TUINT32(BLEND_WRITEMASK_A));
}

// Rebuilds the depth bits from nothing, so each call must give all three settings. On, less (2)
// and write yield 1 | 2 | (2 << 2) = 0x0B, the low byte of the default key.
void TRenderDX11::SetZMode(TBOOL a_bEnable, D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite)
{
	// Byte 0 is shared with the stencil switch, which has to survive a change of depth mode.
	TUINT32 uiFlags = GetByte(m_uiPendingDepthStencilKey, 0) & (DS_STENCILENABLE | 0x80);
	if (a_bEnable) uiFlags |= DS_DEPTHENABLE;
	if (a_bWrite) uiFlags |= DS_DEPTHWRITE;
	uiFlags |= (TUINT32(a_eComparison) & 0xF) << DS_DEPTHFUNC_SHIFT;
	m_uiPendingDepthStencilKey = SetByte(m_uiPendingDepthStencilKey, 0, uiFlags);
}

// One mask serves for reading and writing, and the operations go to both faces. The reference
// value is no part of the key, since D3D11 takes it when binding; changing it alone needs no new
// state object.
void TRenderDX11::SetStencil(TBOOL a_bEnable, D3D11_COMPARISON_FUNC a_eComparison, TUINT32 a_uiReference,
                             TUINT8 a_uiMask, D3D11_STENCIL_OP a_eFail, D3D11_STENCIL_OP a_eDepthFail,
                             D3D11_STENCIL_OP a_ePass)
{
	TUINT64 uiKey = m_uiPendingDepthStencilKey;
	TUINT32 uiFlags = GetByte(uiKey, 0) & ~TUINT32(DS_STENCILENABLE);
	if (a_bEnable) uiFlags |= DS_STENCILENABLE;
	uiKey = SetByte(uiKey, 0, uiFlags);
	uiKey = SetByte(uiKey, DS_BYTE_READMASK, a_uiMask);
	uiKey = SetByte(uiKey, DS_BYTE_WRITEMASK, a_uiMask);
	// The fail operation goes in the low nibble and depth-fail in the high one, the layout
	// UnpackFace reads. Keep (1) for both gives 0x11.
	const TUINT32 uiOps = (TUINT32(a_eFail) & 0xF) | ((TUINT32(a_eDepthFail) & 0xF) << 4);
	uiKey = SetByte(uiKey, DS_BYTE_FRONTOPS, uiOps);
	uiKey = SetByte(uiKey, DS_BYTE_BACKOPS, uiOps);
	uiKey = SetByte(uiKey, DS_BYTE_FRONTPASS, (TUINT32(a_ePass) & 0xF) | ((TUINT32(a_eComparison) & 0xF) << 4));
	// The back face keeps its comparison.
	uiKey = SetByte(uiKey, DS_BYTE_BACKPASS, (TUINT32(a_ePass) & 0xF) | (GetByte(uiKey, DS_BYTE_BACKPASS) & 0xF0));
	m_uiPendingDepthStencilKey = uiKey;
	m_uiPendingStencilRef = a_uiReference;
}

// Turns 1 - a_fA + a_fB into a whole number of steps of 1/2^24, dropping the fraction. With 1 and
// 0.0001 the result is 1677; with 1 and 0 there is no bias. The sum must stay within ±128 to fit
// 32 bits. The slope-scaled bias is not touched.
void TRenderDX11::SetDepthBias(TFLOAT a_fA, TFLOAT a_fB)
{
	m_oPendingRasterizerState.m_iDepthBias = TINT32((1.0f - a_fA + a_fB) * 16777216.0f);
}

// The D3D11 value is stored unchanged: none (1) turns the default flags 0x2F into 0x27.
void TRenderDX11::SetCullMode(D3D11_CULL_MODE a_eMode)
{
	// Cull mode in bits 2-3.
	m_oPendingRasterizerState.m_uiFlags = TUINT8((m_oPendingRasterizerState.m_uiFlags & ~0x0Cu) | ((a_eMode & 3u) << 2));
}

void TRenderDX11::SetSamplerState(TUINT32 a_uiSlot, TUINT32 a_uiSamplerIndex, TBOOL a_bPixelStage)
{
	TASSERT(a_uiSamplerIndex < NUM_SAMPLERS);
	if (a_uiSamplerIndex >= NUM_SAMPLERS) return;
	SetSampler(a_uiSlot, m_apSamplerStates[a_uiSamplerIndex], a_bPixelStage);
}

// Goes straight to the device context, with no pending value and no check for a repeated bind, so
// it takes effect without ApplyStates.
void TRenderDX11::SetSampler(TUINT32 a_uiSlot, ID3D11SamplerState* a_pSampler, TBOOL a_bPixelStage)
{
	if (a_bPixelStage)
		m_pDeviceContext->PSSetSamplers(a_uiSlot, 1, &a_pSampler);
	else
		m_pDeviceContext->VSSetSamplers(a_uiSlot, 1, &a_pSampler);
}

// The pointer is borrowed: the reference stays with the renderer until DestroyStates. An index out
// of range gives null.
ID3D11SamplerState* TRenderDX11::GetSamplerState(TUINT32 a_uiIndex) const
{
	TASSERT(a_uiIndex < NUM_SAMPLERS);
	return (a_uiIndex < NUM_SAMPLERS) ? m_apSamplerStates[a_uiIndex] : TNULL;
}

// Binds the pending settings that changed since the last call. The blend key is adjusted before
// ApplyBlendState, which compares and caches whatever key it finds.
void TRenderDX11::ApplyStates()
{
	ApplyDepthStencilState();
	ApplyRasterizerState();
	// With alpha taken from the blend factor, blending must run for the alpha rule to take
	// effect; colour then passes unchanged.
	if (IsAlphaFromFactor(m_uiPendingBlendKey) && (m_uiPendingBlendKey & BLEND_ENABLE) == 0)
	{
		TUINT32 uiKey = SetField(m_uiPendingBlendKey, BLEND_OP_SHIFT, BLEND_FIELD3, D3D11_BLEND_OP_ADD);
		uiKey = SetField(uiKey, BLEND_SRC_SHIFT, BLEND_FIELD5, D3D11_BLEND_ONE);
		uiKey = SetField(uiKey, BLEND_DEST_SHIFT, BLEND_FIELD5, D3D11_BLEND_ZERO);
		// Stored back as pending, so later calls find blending already on and the key unchanged.
		// 0x0B89044F becomes 0x0B89045F here, and it stays so until a setter alters it.
		m_uiPendingBlendKey = uiKey | BLEND_ENABLE;
	}
	ApplyBlendState();
}

// A new reference value with the same key still has to be bound, but it finds its state object in
// the cache.
void TRenderDX11::ApplyDepthStencilState()
{
	if (m_uiPendingDepthStencilKey == m_uiCurrentDepthStencilKey && m_uiPendingStencilRef == m_uiCurrentStencilRef)
		return;
	const TUINT64 uiKey = m_uiPendingDepthStencilKey;
	ID3D11DepthStencilState* pState = FindOrCreate<DepthStencilCache, TUINT64, ID3D11DepthStencilState>(
	    m_oDepthStencilCache, uiKey, [this, uiKey](ID3D11DepthStencilState** a_ppState) {
		    const D3D11_DEPTH_STENCIL_DESC oDesc = UnpackDepthStencilKey(uiKey);
		    return m_pDevice->CreateDepthStencilState(&oDesc, a_ppState);
	    });
	m_pDeviceContext->OMSetDepthStencilState(pState, m_uiPendingStencilRef);
	m_uiCurrentDepthStencilKey = m_uiPendingDepthStencilKey;
	m_uiCurrentStencilRef = m_uiPendingStencilRef;
}

// The current state is updated only after the bind, from the same copy that served as the cache
// key, so it describes what the context holds.
void TRenderDX11::ApplyRasterizerState()
{
	if (RasterizerStateComparator().Compare(m_oPendingRasterizerState, m_oCurrentRasterizerState) == 0) return;
	const RASTERIZERSTATE oKey = m_oPendingRasterizerState;
	ID3D11RasterizerState* pState = FindOrCreate<RasterizerCache, RASTERIZERSTATE, ID3D11RasterizerState>(
	    m_oRasterizerCache, oKey, [this, &oKey](ID3D11RasterizerState** a_ppState) {
		    const D3D11_RASTERIZER_DESC oDesc = UnpackRasterizerState(oKey);
		    return m_pDevice->CreateRasterizerState(&oDesc, a_ppState);
	    });
	m_pDeviceContext->RSSetState(pState);
	m_oCurrentRasterizerState = oKey;
}

// The factor is compared apart from the key because it is an argument of the bind, not of the
// state object: a new factor rebinds the cached object.
void TRenderDX11::ApplyBlendState()
{
	TBOOL bSameFactor = TTRUE;
	for (TUINT32 i = 0; i < 4; i++) bSameFactor = bSameFactor && m_afPendingBlendFactor[i] == m_afCurrentBlendFactor[i];
	if (m_uiPendingBlendKey == m_uiCurrentBlendKey && bSameFactor) return;
	const TUINT32 uiKey = m_uiPendingBlendKey;
	ID3D11BlendState* pState = FindOrCreate<BlendCache, TUINT32, ID3D11BlendState>(
	    m_oBlendCache, uiKey, [this, uiKey](ID3D11BlendState** a_ppState) {
		    const D3D11_BLEND_DESC oDesc = UnpackBlendKey(uiKey);
		    return m_pDevice->CreateBlendState(&oDesc, a_ppState);
	    });
	// The full sample mask lets every sample be written.
	m_pDeviceContext->OMSetBlendState(pState, m_afPendingBlendFactor, 0xFFFFFFFF);
	m_uiCurrentBlendKey = uiKey;
	for (TUINT32 i = 0; i < 4; i++) m_afCurrentBlendFactor[i] = m_afPendingBlendFactor[i];
}

// The device must exist by now. Nothing is bound here; the defaults reach the context with the
// next ApplyStates.
void TRenderDX11::CreateStates()
{
	CreateSamplers();
	CreateConstantBuffers();
	SetDefaultStates();
}

void TRenderDX11::CreateSamplers()
{
	for (TUINT32 i = 0; i < NUM_SAMPLERS; i++)
	{
		const SamplerSetup& rSetup = s_aSamplers[i];
		D3D11_SAMPLER_DESC oDesc = {};
		oDesc.Filter = rSetup.m_eFilter;
		oDesc.AddressU = rSetup.m_eAddressU;
		oDesc.AddressV = rSetup.m_eAddressV;
		oDesc.AddressW = rSetup.m_eAddressW;
		oDesc.MipLODBias = rSetup.m_fMipLODBias;
		oDesc.MaxAnisotropy = rSetup.m_uiMaxAnisotropy;
		// No filter in the table is a comparison filter, so this value is never consulted.
		oDesc.ComparisonFunc = D3D11_COMPARISON_NEVER;
		oDesc.MinLOD = 0.0f;
		oDesc.MaxLOD = FLT_MAX;
		HRESULT hr = m_pDevice->CreateSamplerState(&oDesc, &m_apSamplerStates[i]);
		TASSERT(SUCCEEDED( hr ));
		// A null entry can still be passed to SetSampler; D3D11 then uses its default sampler.
		if (FAILED(hr)) m_apSamplerStates[i] = TNULL;
	}
}

// Sets up a CPU-side block of constants for each shader stage, NUM_CONSTANT_BUFFERS GPU buffers
// per stage, and the buffers for immediate geometry. All GPU buffers are dynamic with CPU write
// access, so that they can be mapped and refilled.
void TRenderDX11::CreateConstantBuffers()
{
	T2Allocator* pAllocator = GetRenderStateAllocator();
	// Both blocks are 16-byte aligned and must go back to this same allocator, as DestroyStates
	// does.
	m_pVertexConstants = static_cast<TUINT8*>(pAllocator->Malloc(VERTEX_CONSTANT_BUFFER_SIZE, 16));
	m_pPixelConstants = static_cast<TUINT8*>(pAllocator->Malloc(PIXEL_CONSTANT_BUFFER_SIZE, 16));
	TMemory::Set(m_pVertexConstants, 0, VERTEX_CONSTANT_BUFFER_SIZE);
	TMemory::Set(m_pPixelConstants, 0, PIXEL_CONSTANT_BUFFER_SIZE);
	m_bVertexConstantsDirty = TFALSE;
	m_bPixelConstantsDirty = TFALSE;
	m_uiVertexConstantBufferIndex = 0;
	m_uiPixelConstantBufferIndex = 0;
	for (TUINT32 i = 0; i < NUM_CONSTANT_BUFFERS; i++)
	{
		m_apVertexConstantBuffers[i] =
		    CreateBuffer(2, VERTEX_CONSTANT_BUFFER_SIZE, TNULL, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
		m_apPixelConstantBuffers[i] =
		    CreateBuffer(2, PIXEL_CONSTANT_BUFFER_SIZE, TNULL, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	}
	m_pImmediateVertexBuffer =
	    CreateBuffer(BUFFER_VERTEX, IMMEDIATE_VERTEX_BUFFER_SIZE, TNULL, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	m_pImmediateIndexBuffer =
	    CreateBuffer(BUFFER_INDEX, IMMEDIATE_INDEX_BUFFER_SIZE, TNULL, D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	m_uiImmediateVertexOffset = 0;
	m_uiImmediateIndexOffset = 0;
}

// Changes pending values only. The stencil reference and the blend factor are not reset and keep
// what was last set.
void TRenderDX11::SetDefaultStates()
{
	m_uiPendingDepthStencilKey = DEFAULT_DEPTHSTENCIL_KEY;
	m_oPendingRasterizerState.m_uiFlags = DEFAULT_RASTERIZER_FLAGS;
	m_oPendingRasterizerState.m_iDepthBias = 0;
	m_oPendingRasterizerState.m_fSlopeScaledDepthBias = 0.0f;
	m_uiPendingBlendKey = DEFAULT_BLEND_KEY;
}

// Counterpart of CreateStates. It also empties the state caches, so pointers obtained from
// GetSamplerState or FindOrCreate are no longer valid afterwards.
void TRenderDX11::DestroyStates()
{
	for (TUINT32 i = 0; i < NUM_SAMPLERS; i++) ReleaseAndClear(m_apSamplerStates[i]);
	for (TUINT32 i = 0; i < NUM_CONSTANT_BUFFERS; i++)
	{
		ReleaseAndClear(m_apVertexConstantBuffers[i]);
		ReleaseAndClear(m_apPixelConstantBuffers[i]);
	}
	GetRenderStateAllocator()->Free(m_pVertexConstants);
	GetRenderStateAllocator()->Free(m_pPixelConstants);
	m_pVertexConstants = TNULL;
	m_pPixelConstants = TNULL;
	ReleaseAndClear(m_pImmediateVertexBuffer);
	ReleaseAndClear(m_pImmediateIndexBuffer);
	m_uiPendingDepthStencilKey = 0;
	m_uiPendingStencilRef = 0;
	ReleaseAll(m_oDepthStencilCache);
	ReleaseAll(m_oRasterizerCache);
	ReleaseAll(m_oBlendCache);
	// The released objects may still be bound: the next states created must be bound anew.
	m_uiCurrentDepthStencilKey = 0;
	m_uiCurrentStencilRef = 0;
	m_oCurrentRasterizerState = RASTERIZERSTATE();
	// Zero differs from the default key that SetDefaultStates puts back, so the first ApplyStates
	// after a new CreateStates binds a fresh blend state.
	m_uiCurrentBlendKey = 0;
}

} // namespace Varen
