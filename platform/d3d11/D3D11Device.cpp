/*
 * Creates the device and the objects it hands out, carrying out D3D11 device calls with OpenGL
 * 4.5. D3D11CreateDevice picks a feature level and calls Device::Create, whose steps depend on
 * their order: video subsystem, hidden window, GL context, function loading, then capability
 * queries and fixed GL state. The Create methods for objects share one pattern: clear the out
 * pointer, check the input, build the object and pass it through Hand. Lifetime rests on two
 * counters, external references and internal ones, and the device is deleted when both are zero.
 */
#include "platform/d3d11/D3D11Device.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>

#include "platform/d3d11/D3D11Context.h"
#include "platform/d3d11/D3D11ShaderTranslator.h"
#include "platform/win32/Win32GLDriver.h"

namespace D3D11 {

using namespace GL;

const GUID WKPDID_D3DDebugObjectName = { 0x429b8c22, 0x9188, 0x4b0c, { 0x87, 0x42, 0xac, 0xb0, 0xbf, 0x85, 0xc2, 0x00 } };

namespace {

// A software GL driver builds every frame's bins and vertex data in C heap blocks of some
// megabytes and frees them after the frame. With the C library's default thresholds each frame
// then maps fresh pages (page faults, zero fill) and hands them back (trim, munmap, TLB
// shootdowns to every rasteriser thread), which cost the main thread more than the frame's work.
// Keeping freed memory in the heap up to these sizes lets the next frame reuse it.
constexpr int DRIVER_HEAP_KEPT_BYTES = 64 << 20;
constexpr int DRIVER_HEAP_MMAP_BYTES = 32 << 20;

void KeepDriverHeapMemory()
{
	// Blocks below 32 MiB now come from the heap instead of their own mapping. Setting either
	// threshold also stops glibc from adjusting both by itself, so the values stay as given.
	mallopt(M_MMAP_THRESHOLD, DRIVER_HEAP_MMAP_BYTES);
	mallopt(M_TRIM_THRESHOLD, DRIVER_HEAP_KEPT_BYTES);
}

// Halves the larger side until it reaches 1 and counts the levels, the first included. For 256 by
// 64 that is eight halvings and 9 levels; for 5 by 3 it goes 5, 2, 1 and gives 3.
UINT FullMipCount(UINT a_uiWidth, UINT a_uiHeight)
{
	UINT uiLargest = std::max(a_uiWidth, a_uiHeight);
	UINT uiCount = 1;
	while (uiLargest > 1)
	{
		uiLargest >>= 1;
		++uiCount;
	}
	return uiCount;
}

// Passes a new object's first reference to the caller. With no out pointer the call was just a
// check of the parameters: the object is released again and S_FALSE says the input was valid.
// Callers name T explicitly because the object has the concrete type and the out pointer the
// interface type, so T could not be deduced.
template <class T>
HRESULT Hand(T* a_pObject, T** a_ppOut)
{
	if (a_ppOut == TNULL)
	{
		a_pObject->Release();
		return S_FALSE;
	}
	*a_ppOut = a_pObject;
	return S_OK;
}

// Asks for the names one by one, since a core profile no longer offers the single extension
// string. Needs a current GL context and loaded functions.
TBOOL HasExtension(const char* a_szName)
{
	GLint iCount = 0;
	glGetIntegerv(GL_NUM_EXTENSIONS, &iCount);
	for (GLint i = 0; i < iCount; ++i)
	{
		if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))), a_szName) == 0)
			return TTRUE;
	}
	return TFALSE;
}

// The most anisotropy a sampler gets. Mesa's llvmpipe can spend minutes in one draw sampling
// anisotropically where a surface is seen nearly edge-on (a roof from its own height, a twisted
// ribbon), so there filtering stays trilinear.
FLOAT SamplerAnisotropyLimit()
{
	const GLubyte* szRenderer = glGetString(GL_RENDERER);
	if (szRenderer != TNULL && std::strstr(reinterpret_cast<const char*>(szRenderer), "llvmpipe") != TNULL)
		return 1.0f;
	// Starts at 16, the platform's own maximum, so a query that leaves the variable alone still
	// gives a usable limit. The clamp keeps a larger driver value, say 32, at 16.
	GLint iLimit = 16;
	glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &iLimit);
	return FLOAT(std::clamp(iLimit, 1, 16));
}

// Semantic names compare without regard to case, as the platform does, but the index must match
// exactly: texcoord 1 fits TEXCOORD 1 and not TEXCOORD 0. An element without a name matches
// nothing.
TBOOL SameSemantic(const VertexInput& a_rInput, const D3D11_INPUT_ELEMENT_DESC& a_rElement)
{
	return a_rElement.SemanticName != TNULL && SDL_strcasecmp(a_rInput.oSemantic.c_str(), a_rElement.SemanticName) == 0 &&
	       a_rInput.uiIndex == a_rElement.SemanticIndex;
}

} // namespace

// Returns null on failure with the reason in a_pszError, which must not be null. Once the Device
// exists, failures go through delete, so the destructor has to cope with a half-built device.
Device* Device::Create(D3D_FEATURE_LEVEL a_eLevel, const char** a_pszError)
{
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		*a_pszError = SDL_GetError();
		return TNULL;
	}
	Device* pDevice = new Device();
	// Set before anything else can fail, so that deleting the device gives back the subsystem
	// reference just taken.
	pDevice->m_bVideoInitialised = TTRUE;
	pDevice->m_eFeatureLevel = a_eLevel;
	// Only the context attributes are set: the pixel format of windows made before stays usable.
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
	// GL needs a window to create a context on. This one stays hidden, and MakeCurrent falls back
	// to it when no other window is given.
	pDevice->m_pWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (pDevice->m_pWindow != TNULL)
		pDevice->m_pGLContext = SDL_GL_CreateContext(pDevice->m_pWindow);
	const char* szMissing = TNULL;
	// SDL makes a new context current, which LoadFunctions depends on; the short circuit keeps it
	// from running without one. A name in szMissing tells a missing GL function from an SDL
	// failure.
	if (pDevice->m_pGLContext == TNULL || !LoadFunctions(&szMissing))
	{
		*a_pszError = szMissing != TNULL ? szMissing : SDL_GetError();
		delete pDevice;
		return TNULL;
	}
	Win32::KeepGLDriverLoaded();
	KeepDriverHeapMemory();
	// The queries from here on call GL through the loaded functions, so they cannot move above
	// LoadFunctions.
	pDevice->m_bS3TC = HasExtension("GL_EXT_texture_compression_s3tc");
	pDevice->m_fMaxAnisotropy = SamplerAnisotropyLimit();
	// The platform's conventions: depth 0..1, window row 0 at the top, first-vertex flat shading,
	// strip cuts at the all-ones index.
	glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
	glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
	glEnable(GL_PRIMITIVE_RESTART_FIXED_INDEX);
	// Encoding applies to targets with an sRGB format and leaves others alone, so it can stay on
	// as in D3D11, where the view's format decides.
	glEnable(GL_FRAMEBUFFER_SRGB);
	glEnable(GL_MULTISAMPLE);
	// Rows are tightly packed. With GL's default alignment of 4, a row of three one-byte texels
	// would be taken as 4 bytes long and the image would come out skewed.
	glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	pDevice->m_pContext = new Context(pDevice);
	return pDevice;
}

Device::~Device()
{
	// The order matters: the context's GL objects go while the GL context exists, then the GL
	// context, its window and finally the subsystem. The checks below serve a device whose
	// creation stopped partway.
	delete m_pContext;
	if (m_pGLContext != TNULL)
		SDL_GL_DeleteContext(m_pGLContext);
	if (m_pWindow != TNULL)
		SDL_DestroyWindow(m_pWindow);
	if (m_bVideoInitialised)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

ULONG Device::AddRef()
{
	return ++m_uiExternalRefs;
}

// Drops an external reference. Reaching zero does not by itself delete the device: objects that
// still hold internal references keep it alive until the last of them lets go.
ULONG Device::Release()
{
	ULONG uiRefs = --m_uiExternalRefs;
	if (uiRefs == 0)
	{
		// The context's bindings keep objects (and through them the device) alive: drop them.
		AddInternalRef();
		// Unbinding can release the last internal references. The extra one taken above keeps the
		// device from being deleted inside ClearState; giving it back afterwards makes the final
		// decision.
		m_pContext->ClearState();
		ReleaseInternalRef();
	}
	// The device may be gone by now, so the count comes from the local copy and no member may be
	// read here.
	return uiRefs;
}

// Deletes the device when neither counter holds it. The flag blocks a second delete: the
// destructor can itself cause internal references to be dropped, bringing the count to zero again.
void Device::ReleaseInternalRef()
{
	if (--m_uiInternalRefs == 0 && m_uiExternalRefs == 0 && !m_bDestroying)
	{
		m_bDestroying = TTRUE;
		delete this;
	}
}

// Null selects the hidden window, so GL calls keep working with no visible window. SDL reports
// success as 0, hence the comparison.
TBOOL Device::MakeCurrent(SDL_Window* a_pWindow)
{
	return SDL_GL_MakeCurrent(a_pWindow != TNULL ? a_pWindow : m_pWindow, m_pGLContext) == 0;
}

// The reference goes on the device because the context has no count of its own. a_ppContext must
// not be null; D3D11CreateDevice checks that before calling.
void Device::GetImmediateContext(ID3D11DeviceContext** a_ppContext)
{
	AddRef();
	*a_ppContext = m_pContext;
}

// ---------------------------------------------------------------- resources

HRESULT Device::CreateBuffer(const D3D11_BUFFER_DESC* a_pDesc, const D3D11_SUBRESOURCE_DATA* a_pInitialData,
                             ID3D11Buffer** a_ppBuffer)
{
	// Clearing the result first means that a caller sees null after any failure below. The other
	// Create methods do the same.
	if (a_ppBuffer != TNULL)
		*a_ppBuffer = TNULL;
	if (a_pDesc == TNULL || a_pDesc->ByteWidth == 0)
		return E_INVALIDARG;
	const D3D11_BUFFER_DESC& rDesc = *a_pDesc;
	// Constant buffers are made of 16-byte registers: 32 bytes pass, 20 are refused.
	if ((rDesc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) != 0 && rDesc.ByteWidth % 16 != 0)
		return E_INVALIDARG;
	// An immutable buffer cannot be written later, so its contents have to come now.
	if (rDesc.Usage == D3D11_USAGE_IMMUTABLE && (a_pInitialData == TNULL || a_pInitialData->pSysMem == TNULL))
		return E_INVALIDARG;
	if (rDesc.Usage == D3D11_USAGE_DYNAMIC && (rDesc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) == 0)
		return E_INVALIDARG;
	const void* pData = a_pInitialData != TNULL ? a_pInitialData->pSysMem : TNULL;

	Buffer* pBuffer = new Buffer(this, rDesc);
	// Staging buffers exist for the CPU and live in ordinary memory, zeroed when there is no
	// initial data. Their GL name is not created, so code that takes a buffer to GL must allow for
	// that.
	if (rDesc.Usage == D3D11_USAGE_STAGING)
	{
		pBuffer->m_oMemory.assign(rDesc.ByteWidth, 0);
		if (pData != TNULL)
			std::memcpy(pBuffer->m_oMemory.data(), pData, rDesc.ByteWidth);
		return Hand<ID3D11Buffer>(pBuffer, a_ppBuffer);
	}
	glCreateBuffers(1, &pBuffer->m_uiName);
	// Dynamic buffers get mutable storage, which can be allocated afresh under the same name. The
	// others get storage of fixed size: the default usage keeps the right to be updated from
	// client memory, while immutable buffers pass 0 and give it up.
	if (rDesc.Usage == D3D11_USAGE_DYNAMIC)
		glNamedBufferData(pBuffer->m_uiName, rDesc.ByteWidth, pData, GL_DYNAMIC_DRAW);
	else
		glNamedBufferStorage(pBuffer->m_uiName, rDesc.ByteWidth, pData,
		                     rDesc.Usage == D3D11_USAGE_DEFAULT ? GL_DYNAMIC_STORAGE_BIT : 0);
	return Hand<ID3D11Buffer>(pBuffer, a_ppBuffer);
}

HRESULT Device::CreateTexture2D(const D3D11_TEXTURE2D_DESC* a_pDesc, const D3D11_SUBRESOURCE_DATA* a_pInitialData,
                                ID3D11Texture2D** a_ppTexture)
{
	if (a_ppTexture != TNULL)
		*a_ppTexture = TNULL;
	// Texture arrays are not supported: one slice is the only size accepted.
	if (a_pDesc == TNULL || a_pDesc->Width == 0 || a_pDesc->Height == 0 || a_pDesc->ArraySize != 1)
		return E_INVALIDARG;
	// A format can be in the table and still have no GL internal format; such a format cannot back
	// a texture.
	const FormatInfo* pFormat = FindFormat(a_pDesc->Format);
	if (pFormat == TNULL || pFormat->eInternal == 0)
		return E_INVALIDARG;
	// The zeros that stand for defaults are resolved in this copy, which the texture is built
	// from, so the view methods later read real mip and sample counts.
	D3D11_TEXTURE2D_DESC oDesc = *a_pDesc;
	UINT uiFullMips = FullMipCount(oDesc.Width, oDesc.Height);
	// Zero asks for the full chain, 9 levels for 256 by 256. Asking for 10 there is an error, as
	// no tenth level exists.
	if (oDesc.MipLevels == 0)
		oDesc.MipLevels = uiFullMips;
	if (oDesc.MipLevels > uiFullMips)
		return E_INVALIDARG;
	if (oDesc.SampleDesc.Count == 0)
		oDesc.SampleDesc.Count = 1;
	TBOOL bMultisample = oDesc.SampleDesc.Count > 1;
	if (bMultisample)
	{
		UINT uiLevels = 0;
		// The result code can be ignored: the call sets uiLevels to 0 before its checks, so
		// refused formats and unsupported counts both end in the test below. Multisampled textures
		// also have one level and no staging form.
		CheckMultisampleQualityLevels(oDesc.Format, oDesc.SampleDesc.Count, &uiLevels);
		if (uiLevels == 0 || oDesc.MipLevels != 1 || oDesc.Usage == D3D11_USAGE_STAGING)
			return E_INVALIDARG;
	}
	if (oDesc.Usage == D3D11_USAGE_IMMUTABLE && (a_pInitialData == TNULL || a_pInitialData[0].pSysMem == TNULL))
		return E_INVALIDARG;
	// Without the S3TC extension the driver has no storage for block-compressed formats.
	if (pFormat->bCompressed && !m_bS3TC)
		return E_INVALIDARG;

	Texture2D* pTexture = new Texture2D(this, oDesc, pFormat);
	if (oDesc.Usage == D3D11_USAGE_STAGING)
	{
		// The offset of the level after the last one equals the size of the whole chain, so a
		// single block holds all levels.
		pTexture->m_oMemory.assign(pTexture->LevelOffset(oDesc.MipLevels), 0);
		for (UINT uiLevel = 0; a_pInitialData != TNULL && uiLevel < oDesc.MipLevels; ++uiLevel)
		{
			UINT uiRowBytes = GetFormatRowPitch(oDesc.Format, pTexture->LevelWidth(uiLevel));
			// Counts rows as stored, not texel rows: a block-compressed level of 16 by 16 has 4
			// rows of 4 by 4 blocks.
			UINT uiRows = GetFormatSlicePitch(oDesc.Format, pTexture->LevelWidth(uiLevel), pTexture->LevelHeight(uiLevel)) / uiRowBytes;
			const TUINT8* pSource = static_cast<const TUINT8*>(a_pInitialData[uiLevel].pSysMem);
			TUINT8* pDest = pTexture->m_oMemory.data() + pTexture->LevelOffset(uiLevel);
			// Rows are packed in the copy but may be padded at the source, so the two sides
			// advance by different pitches. The size_t cast keeps the source offset from
			// overflowing 32 bits.
			for (UINT uiRow = 0; uiRow < uiRows; ++uiRow)
				std::memcpy(pDest + uiRow * uiRowBytes, pSource + size_t(uiRow) * a_pInitialData[uiLevel].SysMemPitch, uiRowBytes);
		}
		return Hand<ID3D11Texture2D>(pTexture, a_ppTexture);
	}

	pTexture->m_eTarget = bMultisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
	glCreateTextures(pTexture->m_eTarget, 1, &pTexture->m_uiName);
	// Both calls allocate immutable storage, which glTextureView in CreateShaderResourceView
	// requires of its source.
	if (bMultisample)
		glTextureStorage2DMultisample(pTexture->m_uiName, GLsizei(oDesc.SampleDesc.Count), pFormat->eInternal, GLsizei(oDesc.Width),
		                              GLsizei(oDesc.Height), GL_TRUE);
	else
		glTextureStorage2D(pTexture->m_uiName, GLsizei(oDesc.MipLevels), pFormat->eInternal, GLsizei(oDesc.Width), GLsizei(oDesc.Height));
	// The swizzles make shader reads match the platform's format. A format without alpha reads 1
	// there; an alpha format is stored in GL's red channel, so a stored 0.5 reads as (0, 0, 0,
	// 0.5).
	if (pFormat->eSwizzle == SWIZZLE_ALPHA_ONE)
	{
		const GLint aiSwizzle[] = { GL_RED, GL_GREEN, GL_BLUE, GL_ONE };
		glTextureParameteriv(pTexture->m_uiName, GL_TEXTURE_SWIZZLE_RGBA, aiSwizzle);
	}
	else if (pFormat->eSwizzle == SWIZZLE_ALPHA_FROM_RED)
	{
		const GLint aiSwizzle[] = { GL_ZERO, GL_ZERO, GL_ZERO, GL_RED };
		glTextureParameteriv(pTexture->m_uiName, GL_TEXTURE_SWIZZLE_RGBA, aiSwizzle);
	}
	// Multisampled textures take no initial data. A level without a pointer is skipped and its
	// contents stay undefined.
	for (UINT uiLevel = 0; a_pInitialData != TNULL && !bMultisample && uiLevel < oDesc.MipLevels; ++uiLevel)
	{
		if (a_pInitialData[uiLevel].pSysMem == TNULL)
			continue;
		UINT uiPitch = a_pInitialData[uiLevel].SysMemPitch;
		// A pitch of 0 is taken as tightly packed rows.
		if (uiPitch == 0)
			uiPitch = GetFormatRowPitch(oDesc.Format, pTexture->LevelWidth(uiLevel));
		pTexture->Upload(uiLevel, 0, 0, pTexture->LevelWidth(uiLevel), pTexture->LevelHeight(uiLevel),
		                 a_pInitialData[uiLevel].pSysMem, uiPitch);
	}
	return Hand<ID3D11Texture2D>(pTexture, a_ppTexture);
}

HRESULT Device::CreateShaderResourceView(ID3D11Resource* a_pResource, const D3D11_SHADER_RESOURCE_VIEW_DESC* a_pDesc,
                                         ID3D11ShaderResourceView** a_ppView)
{
	if (a_ppView != TNULL)
		*a_ppView = TNULL;
	Texture2D* pTexture = AsTexture(a_pResource);
	// A GL name of 0 marks a staging texture, which has nothing a shader could read.
	if (pTexture == TNULL || (pTexture->m_oDesc.BindFlags & D3D11_BIND_SHADER_RESOURCE) == 0 || pTexture->m_uiName == 0)
		return E_INVALIDARG;
	TBOOL bMultisample = pTexture->m_eTarget == GL_TEXTURE_2D_MULTISAMPLE;
	// Without a description the view covers all levels in the texture's own format.
	D3D11_SHADER_RESOURCE_VIEW_DESC oDesc = {};
	if (a_pDesc != TNULL)
	{
		oDesc = *a_pDesc;
	}
	else
	{
		oDesc.Format = pTexture->m_oDesc.Format;
		oDesc.ViewDimension = bMultisample ? D3D11_SRV_DIMENSION_TEXTURE2DMS : D3D11_SRV_DIMENSION_TEXTURE2D;
		oDesc.Texture2D = { 0, pTexture->m_oDesc.MipLevels };
	}
	const FormatInfo* pFormat = FindFormat(oDesc.Format);
	// The view has to resolve to the same GL internal format as the texture, so a view cannot
	// reinterpret the texels, for instance as sRGB. Its dimension must also agree on
	// multisampling.
	if (pFormat == TNULL || pFormat->eInternal != pTexture->m_pFormat->eInternal ||
	    (oDesc.ViewDimension == D3D11_SRV_DIMENSION_TEXTURE2DMS) != bMultisample)
		return E_INVALIDARG;
	// A multisampled view has no mip fields in its description, so its single level is filled in
	// here.
	UINT uiFirst = bMultisample ? 0 : oDesc.Texture2D.MostDetailedMip;
	UINT uiCount = bMultisample ? 1 : oDesc.Texture2D.MipLevels;
	// Also guards the subtraction below against going under zero.
	if (uiFirst >= pTexture->m_oDesc.MipLevels)
		return E_INVALIDARG;
	// All ones means every level from the first on: with 9 levels and first 2, the count becomes
	// 7. It needs its own test because 2 + 0xFFFFFFFF wraps to 1 and would pass the range check.
	// Counts that are too large are cut to the same end.
	if (uiCount == UINT(-1) || uiFirst + uiCount > pTexture->m_oDesc.MipLevels)
		uiCount = pTexture->m_oDesc.MipLevels - uiFirst;

	ShaderResourceView* pView = new ShaderResourceView(this, pTexture, oDesc);
	TBOOL bStencil = oDesc.Format == DXGI_FORMAT_X24_TYPELESS_G8_UINT;
	// A view of the whole chain can use the texture's own GL name. m_bOwnsName is set further down
	// just for names made for the view, so that the texture's name is not taken for the view's.
	if (!bStencil && uiFirst == 0 && uiCount == pTexture->m_oDesc.MipLevels)
	{
		pView->m_uiName = pTexture->m_uiName;
		return Hand<ID3D11ShaderResourceView>(pView, a_ppView);
	}
	// glTextureView wants a name that has no target yet, which is why this is not
	// glCreateTextures.
	glGenTextures(1, &pView->m_uiName);
	glTextureView(pView->m_uiName, pTexture->m_eTarget, pTexture->m_uiName, pFormat->eInternal, uiFirst, uiCount, 0, 1);
	pView->m_bOwnsName = TTRUE;
	if (bStencil)
	{
		// GL reads the stencil index in red; this format gives it in green, nothing in red.
		// An integer texture is incomplete (reads 0) unless both filters are nearest; Load
		// binds no sampler, so the view's own filters count.
		const GLint aiSwizzle[] = { GL_ZERO, GL_RED, GL_ZERO, GL_ONE };
		glTextureParameteri(pView->m_uiName, GL_DEPTH_STENCIL_TEXTURE_MODE, GL_STENCIL_INDEX);
		glTextureParameteriv(pView->m_uiName, GL_TEXTURE_SWIZZLE_RGBA, aiSwizzle);
		glTextureParameteri(pView->m_uiName, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTextureParameteri(pView->m_uiName, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	}
	return Hand<ID3D11ShaderResourceView>(pView, a_ppView);
}

HRESULT Device::CreateRenderTargetView(ID3D11Resource* a_pResource, const D3D11_RENDER_TARGET_VIEW_DESC* a_pDesc,
                                       ID3D11RenderTargetView** a_ppView)
{
	if (a_ppView != TNULL)
		*a_ppView = TNULL;
	Texture2D* pTexture = AsTexture(a_pResource);
	// Depth formats are refused here and required in CreateDepthStencilView, so a texture gets one
	// kind of target view or the other.
	if (pTexture == TNULL || (pTexture->m_oDesc.BindFlags & D3D11_BIND_RENDER_TARGET) == 0 || pTexture->m_pFormat->bDepth)
		return E_INVALIDARG;
	D3D11_RENDER_TARGET_VIEW_DESC oDesc = {};
	if (a_pDesc != TNULL)
	{
		oDesc = *a_pDesc;
	}
	else
	{
		oDesc.Format = pTexture->m_oDesc.Format;
		oDesc.ViewDimension = pTexture->m_oDesc.SampleDesc.Count > 1 ? D3D11_RTV_DIMENSION_TEXTURE2DMS : D3D11_RTV_DIMENSION_TEXTURE2D;
	}
	// The slice is checked for the plain 2D case alone, since a multisampled texture has a single
	// level and its description carries no slice.
	if (oDesc.ViewDimension == D3D11_RTV_DIMENSION_TEXTURE2D && oDesc.Texture2D.MipSlice >= pTexture->m_oDesc.MipLevels)
		return E_INVALIDARG;
	return Hand<ID3D11RenderTargetView>(new RenderTargetView(this, pTexture, oDesc), a_ppView);
}

HRESULT Device::CreateDepthStencilView(ID3D11Resource* a_pResource, const D3D11_DEPTH_STENCIL_VIEW_DESC* a_pDesc,
                                       ID3D11DepthStencilView** a_ppView)
{
	if (a_ppView != TNULL)
		*a_ppView = TNULL;
	Texture2D* pTexture = AsTexture(a_pResource);
	// Mirrors CreateRenderTargetView, with the format test reversed: the texture must have a depth
	// format.
	if (pTexture == TNULL || (pTexture->m_oDesc.BindFlags & D3D11_BIND_DEPTH_STENCIL) == 0 || !pTexture->m_pFormat->bDepth)
		return E_INVALIDARG;
	D3D11_DEPTH_STENCIL_VIEW_DESC oDesc = {};
	if (a_pDesc != TNULL)
	{
		oDesc = *a_pDesc;
	}
	else
	{
		oDesc.Format = pTexture->m_oDesc.Format;
		oDesc.ViewDimension = pTexture->m_oDesc.SampleDesc.Count > 1 ? D3D11_DSV_DIMENSION_TEXTURE2DMS : D3D11_DSV_DIMENSION_TEXTURE2D;
	}
	if (oDesc.ViewDimension == D3D11_DSV_DIMENSION_TEXTURE2D && oDesc.Texture2D.MipSlice >= pTexture->m_oDesc.MipLevels)
		return E_INVALIDARG;
	return Hand<ID3D11DepthStencilView>(new DepthStencilView(this, pTexture, oDesc), a_ppView);
}

// ---------------------------------------------------------------- shaders and input layouts

HRESULT Device::CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* a_pElements, UINT a_uiNumElements,
                                  const void* a_pShaderBytecode, SIZE_T a_uiBytecodeLength, ID3D11InputLayout** a_ppLayout)
{
	if (a_ppLayout != TNULL)
		*a_ppLayout = TNULL;
	TranslatedShader oShader;
	std::string oError;
	// Translates the vertex shader again just to learn its inputs and their locations; the GLSL is
	// thrown away. A pixel shader is refused, as the layout describes vertex input.
	if ((a_pElements == TNULL && a_uiNumElements > 0) || !TranslateShader(a_pShaderBytecode, a_uiBytecodeLength, oShader, oError) ||
	    !oShader.bVertexStage)
		return E_INVALIDARG;
	// Every input the shader reads needs an element.
	for (const VertexInput& rInput : oShader.oInputs)
	{
		if (std::none_of(a_pElements, a_pElements + a_uiNumElements,
		                 [&](const D3D11_INPUT_ELEMENT_DESC& rElement) { return SameSemantic(rInput, rElement); }))
		{
			SDL_Log("CreateInputLayout: no element for %s%u", rInput.oSemantic.c_str(), rInput.uiIndex);
			return E_INVALIDARG;
		}
	}
	// All elements are checked before the layout object exists, so the loop that fills it needs no
	// way to fail. An attribute size of 0 marks formats that cannot feed a vertex shader.
	for (UINT i = 0; i < a_uiNumElements; ++i)
	{
		const FormatInfo* pFormat = FindFormat(a_pElements[i].Format);
		if (pFormat == TNULL || pFormat->iAttribSize == 0 || a_pElements[i].InputSlot >= D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT)
			return E_INVALIDARG;
	}

	InputLayout* pLayout = new InputLayout(this);
	UINT auiNextOffset[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
	for (UINT i = 0; i < a_uiNumElements; ++i)
	{
		const D3D11_INPUT_ELEMENT_DESC& rElement = a_pElements[i];
		const FormatInfo* pFormat = FindFormat(rElement.Format);
		UINT uiSlot = rElement.InputSlot;
		// An appended element starts where the previous one in the same slot ended. With a
		// three-float position and then a two-float texture coordinate in slot 0, the offsets are
		// 0 and 12 and the next would be 20. Another slot counts from 0 by itself.
		UINT uiOffset = rElement.AlignedByteOffset == D3D11_APPEND_ALIGNED_ELEMENT ? auiNextOffset[uiSlot] : rElement.AlignedByteOffset;
		auiNextOffset[uiSlot] = uiOffset + pFormat->uiUnitBytes;
		// One bit for a used slot: elements in slots 0 and 2 give 5.
		pLayout->m_uiSlotMask |= 1u << uiSlot;
		// A divisor of 0 advances per vertex. GL keeps the divisor per slot, so elements sharing a
		// slot should agree on it; the last one is what counts.
		glVertexArrayBindingDivisor(pLayout->m_uiVertexArray, uiSlot,
		                            rElement.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? rElement.InstanceDataStepRate : 0);
		auto itInput = std::find_if(oShader.oInputs.begin(), oShader.oInputs.end(),
		                            [&](const VertexInput& rInput) { return SameSemantic(rInput, rElement); });
		// An element the shader does not read gets no attribute. The skip comes after the offset
		// has advanced, or appended elements behind it would shift.
		if (itInput == oShader.oInputs.end())
			continue;
		GLuint uiLocation = itInput->uiLocation;
		if (pFormat->bAttribInteger)
			glVertexArrayAttribIFormat(pLayout->m_uiVertexArray, uiLocation, pFormat->iAttribSize, pFormat->eAttribType, uiOffset);
		else
			glVertexArrayAttribFormat(pLayout->m_uiVertexArray, uiLocation, pFormat->iAttribSize, pFormat->eAttribType,
			                          pFormat->bAttribNormalised ? GL_TRUE : GL_FALSE, uiOffset);
		glVertexArrayAttribBinding(pLayout->m_uiVertexArray, uiLocation, uiSlot);
		glEnableVertexArrayAttrib(pLayout->m_uiVertexArray, uiLocation);
	}
	return Hand<ID3D11InputLayout>(pLayout, a_ppLayout);
}

namespace {

// Translates and links one stage; 0 on failure (the reason goes to the log).
GLuint BuildProgram(const void* a_pBytecode, SIZE_T a_uiLength, TBOOL a_bVertex, std::vector<SamplerBinding>& a_rSamplers)
{
	TranslatedShader oShader;
	std::string oError;
	if (!TranslateShader(a_pBytecode, a_uiLength, oShader, oError))
	{
		SDL_Log("Shader translation failed: %s", oError.c_str());
		return 0;
	}
	// Refuses bytecode of the other stage, for example a pixel shader given to CreateVertexShader.
	// This case is not logged.
	if (oShader.bVertexStage != a_bVertex)
		return 0;
	const char* szSource = oShader.oGLSL.c_str();
	// Makes a separable program holding one stage, so vertex and pixel shaders can be paired
	// freely in a program pipeline as the platform allows.
	GLuint uiProgram = glCreateShaderProgramv(a_bVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, 1, &szSource);
	GLint iLinked = GL_FALSE;
	glGetProgramiv(uiProgram, GL_LINK_STATUS, &iLinked);
	// Compile errors show up here too: this GL call compiles and links in one step and puts the
	// compiler's messages in the program's log.
	if (iLinked != GL_TRUE)
	{
		char acLog[1024] = {};
		glGetProgramInfoLog(uiProgram, sizeof(acLog), TNULL, acLog);
		SDL_Log("Shader link failed: %s\n%s", acLog, szSource);
		glDeleteProgram(uiProgram);
		return 0;
	}
	// The caller's list is replaced on success alone. It must match the program, as the context
	// uses it to find the textures to bind.
	a_rSamplers = std::move(oShader.oSamplers);
	return uiProgram;
}

} // namespace

HRESULT Device::CreateVertexShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage*, ID3D11VertexShader** a_ppShader)
{
	if (a_ppShader != TNULL)
		*a_ppShader = TNULL;
	std::vector<SamplerBinding> oSamplers;
	GLuint uiProgram = BuildProgram(a_pBytecode, a_uiLength, TTRUE, oSamplers);
	if (uiProgram == 0)
		return E_INVALIDARG;
	// The object is made after the program has linked, so the failure path above has nothing to
	// release.
	VertexShader* pShader = new VertexShader(this);
	pShader->m_uiProgram = uiProgram;
	pShader->m_oSamplers = std::move(oSamplers);
	return Hand<ID3D11VertexShader>(pShader, a_ppShader);
}

HRESULT Device::CreatePixelShader(const void* a_pBytecode, SIZE_T a_uiLength, ID3D11ClassLinkage*, ID3D11PixelShader** a_ppShader)
{
	if (a_ppShader != TNULL)
		*a_ppShader = TNULL;
	std::vector<SamplerBinding> oSamplers;
	GLuint uiProgram = BuildProgram(a_pBytecode, a_uiLength, TFALSE, oSamplers);
	// The reason for the failure is already in the log, apart from a wrong stage; the caller just
	// learns that the bytecode was not accepted.
	if (uiProgram == 0)
		return E_INVALIDARG;
	PixelShader* pShader = new PixelShader(this);
	pShader->m_uiProgram = uiProgram;
	pShader->m_oSamplers = std::move(oSamplers);
	return Hand<ID3D11PixelShader>(pShader, a_ppShader);
}

// ---------------------------------------------------------------- states, queries, capabilities

HRESULT Device::CreateBlendState(const D3D11_BLEND_DESC* a_pDesc, ID3D11BlendState** a_ppState)
{
	if (a_ppState != TNULL)
		*a_ppState = TNULL;
	if (a_pDesc == TNULL)
		return E_INVALIDARG;
	return Hand<ID3D11BlendState>(new BlendState(this, *a_pDesc), a_ppState);
}

HRESULT Device::CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* a_pDesc, ID3D11DepthStencilState** a_ppState)
{
	if (a_ppState != TNULL)
		*a_ppState = TNULL;
	if (a_pDesc == TNULL)
		return E_INVALIDARG;
	return Hand<ID3D11DepthStencilState>(new DepthStencilState(this, *a_pDesc), a_ppState);
}

HRESULT Device::CreateRasterizerState(const D3D11_RASTERIZER_DESC* a_pDesc, ID3D11RasterizerState** a_ppState)
{
	if (a_ppState != TNULL)
		*a_ppState = TNULL;
	// Both enumerations are checked by value, so a zeroed description is refused: 0 is neither a
	// fill mode nor a cull mode.
	if (a_pDesc == TNULL || (a_pDesc->FillMode != D3D11_FILL_SOLID && a_pDesc->FillMode != D3D11_FILL_WIREFRAME) ||
	    a_pDesc->CullMode < D3D11_CULL_NONE || a_pDesc->CullMode > D3D11_CULL_BACK)
		return E_INVALIDARG;
	return Hand<ID3D11RasterizerState>(new RasterizerState(this, *a_pDesc), a_ppState);
}

HRESULT Device::CreateSamplerState(const D3D11_SAMPLER_DESC* a_pDesc, ID3D11SamplerState** a_ppState)
{
	if (a_ppState != TNULL)
		*a_ppState = TNULL;
	// 16 is the platform's upper limit for anisotropy; the driver's own limit is kept apart in
	// m_fMaxAnisotropy.
	if (a_pDesc == TNULL || a_pDesc->MaxAnisotropy > 16)
		return E_INVALIDARG;
	return Hand<ID3D11SamplerState>(new SamplerState(this, *a_pDesc), a_ppState);
}

HRESULT Device::CreateQuery(const D3D11_QUERY_DESC* a_pDesc, ID3D11Query** a_ppQuery)
{
	if (a_ppQuery != TNULL)
		*a_ppQuery = TNULL;
	// Timing, occlusion and other query kinds are refused, so the context has to deal with event
	// queries alone.
	if (a_pDesc == TNULL || a_pDesc->Query != D3D11_QUERY_EVENT)
		return E_INVALIDARG;
	return Hand<ID3D11Query>(new Query(this, *a_pDesc), a_ppQuery);
}

// Reports 1 quality level for a supported sample count and 0 for others. An unsupported count
// still returns S_OK, so callers must look at the number, as CreateTexture2D does.
HRESULT Device::CheckMultisampleQualityLevels(DXGI_FORMAT a_eFormat, UINT a_uiSampleCount, UINT* a_puiNumQualityLevels)
{
	if (a_puiNumQualityLevels == TNULL)
		return E_INVALIDARG;
	*a_puiNumQualityLevels = 0;
	const FormatInfo* pFormat = FindFormat(a_eFormat);
	if (pFormat == TNULL || pFormat->eInternal == 0 || pFormat->bCompressed || a_uiSampleCount == 0)
		return E_INVALIDARG;
	if (a_uiSampleCount == 1)
	{
		*a_puiNumQualityLevels = 1;
		return S_OK;
	}
	GLint iCount = 0;
	// First asks how many sample counts the format has, then fetches the list. A format with none
	// leaves the list empty and the answer 0.
	glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, pFormat->eInternal, GL_NUM_SAMPLE_COUNTS, 1, &iCount);
	std::vector<GLint> oCounts(size_t(iCount > 0 ? iCount : 0));
	if (iCount > 0)
		glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, pFormat->eInternal, GL_SAMPLES, iCount, oCounts.data());
	// The count must match exactly: where the driver lists 8, 4 and 2, asking for 4 succeeds and
	// asking for 3 gives 0.
	if (std::find(oCounts.begin(), oCounts.end(), GLint(a_uiSampleCount)) != oCounts.end())
		*a_puiNumQualityLevels = 1;
	return S_OK;
}

// ---------------------------------------------------------------- creation

HRESULT D3D11CreateDevice(IDXGIAdapter* a_pAdapter, D3D_DRIVER_TYPE a_eDriverType, void*, UINT, const D3D_FEATURE_LEVEL* a_peFeatureLevels,
                          UINT a_uiNumFeatureLevels, UINT a_uiSdkVersion, ID3D11Device** a_ppDevice,
                          D3D_FEATURE_LEVEL* a_peFeatureLevel, ID3D11DeviceContext** a_ppContext)
{
	if (a_ppDevice != TNULL)
		*a_ppDevice = TNULL;
	if (a_ppContext != TNULL)
		*a_ppContext = TNULL;
	// An adapter and the unknown driver type belong together: one without the other is an error,
	// as on the platform.
	if (a_uiSdkVersion != D3D11_SDK_VERSION || a_eDriverType == D3D_DRIVER_TYPE_NULL ||
	    (a_eDriverType == D3D_DRIVER_TYPE_UNKNOWN) != (a_pAdapter != TNULL))
		return E_INVALIDARG;
	// OpenGL 4.5 reaches everything up to 11_0.
	D3D_FEATURE_LEVEL eLevel = D3D_FEATURE_LEVEL_11_0;
	if (a_peFeatureLevels != TNULL && a_uiNumFeatureLevels > 0)
	{
		const D3D_FEATURE_LEVEL* pEnd = a_peFeatureLevels + a_uiNumFeatureLevels;
		// Takes the first acceptable entry in the caller's order, not the highest: 11_1, 11_0,
		// 10_0 gives 11_0, but 10_0, 11_0 gives 10_0. A list with nothing up to 11_0 fails.
		const D3D_FEATURE_LEVEL* pFound = std::find_if(a_peFeatureLevels, pEnd, [](D3D_FEATURE_LEVEL e) { return e <= D3D_FEATURE_LEVEL_11_0; });
		if (pFound == pEnd)
			return E_INVALIDARG;
		eLevel = *pFound;
	}
	const char* szError = TNULL;
	Device* pDevice = Device::Create(eLevel, &szError);
	if (pDevice == TNULL)
	{
		SDL_Log("D3D11CreateDevice: %s", szError != TNULL ? szError : "unknown error");
		return E_FAIL;
	}
	if (a_peFeatureLevel != TNULL)
		*a_peFeatureLevel = eLevel;
	// The context's reference is taken before the device's own may be dropped below. The other
	// order would bring the count to zero and delete the device when the caller wants the context
	// alone.
	if (a_ppContext != TNULL)
		pDevice->GetImmediateContext(a_ppContext);
	// The caller takes over the reference the new device came with, so there is no AddRef. If no
	// device is wanted, that reference is dropped, and with no context wanted either the device is
	// destroyed again.
	if (a_ppDevice != TNULL)
		*a_ppDevice = pDevice;
	else
		pDevice->Release();
	return S_OK;
}

} // namespace D3D11
