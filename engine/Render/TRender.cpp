/*
 * Implements the platform-independent half of the renderer: which managers it owns, the created
 * and display flags, the mode search, the adapter report and the transform stack. Create comes
 * first and makes the main context, then CreateDisplay, then BeginScene and EndScene for each
 * frame; the asserts check that order. Resources that died are deleted in Update and once more in
 * DestroyDisplay. Managers that existed before the renderer are used but not deleted.
 */
#include "engine/Render/TRender.h"

#include "engine/Core/TDebug.h"
#include "engine/File/T2ResourceManager.h"
#include "engine/File/TFile.h"
#include "engine/Platform/DX11/TOrderTable.h"
#include "engine/Render/TKeyframeLibraryManager.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TRenderParamTable.h"
#include "engine/Varen/TString8.h"

namespace Varen {

TDEFINE_CLASS_FULL(TRender, TObject, TNULL, TNULL, &TClassNoOperation, &TClassNoOperation, 1, 0, 1);

namespace {

// Indexed by DEPTHSTENCILFORMAT, so the order must follow that enum.
const TCHAR* const s_aszDepthStencilFormatNames[TRender::DEPTHSTENCILFORMAT_NUMOF] = {
	"D16_S0", "D15_S1", "D24_S0", "D24_S8", "D32_S0",
};

const TCHAR* YesNo(TBOOL a_bValue) { return a_bValue ? "Yes" : "No"; }

// Whether a device passes the colour-depth, windowed and size tests of FindMode.
TBOOL DeviceMatches(TRenderAdapter::Mode& a_rMode, TRenderAdapter::Mode::Device& a_rDevice,
                    const TRender::DisplayParams& a_rParams)
{
	// Only 32 and 16 are tested here; another colour depth lets every mode through this step.
	if (a_rParams.m_uiColourDepth == 32 && !a_rMode.Is32Bit()) return TFALSE;
	if (a_rParams.m_uiColourDepth == 16 && !a_rMode.Is16Bit()) return TFALSE;
	if (a_rParams.m_bWindowed && !a_rDevice.SupportsWindowed()) return TFALSE;

	// A negative size becomes a huge unsigned number, which no real mode reaches, so it finds
	// nothing.
	const TUINT32 uiWidth = TUINT32(a_rParams.m_iWidth);
	const TUINT32 uiHeight = TUINT32(a_rParams.m_iHeight);
	// A landscape window may sit on a portrait mode large enough to hold it.
	if (a_rParams.m_bWindowed && a_rParams.m_iHeight < a_rParams.m_iWidth && a_rMode.GetHeight() >= a_rMode.GetWidth())
		return a_rMode.GetWidth() >= uiWidth && a_rMode.GetHeight() >= uiHeight;
	// Everything else needs the exact size. The looser test above lets a 1280 x 720 window use a
	// 1440 x 2560 mode, since 1440 >= 1280 and 2560 >= 720.
	return a_rMode.GetWidth() == uiWidth && a_rMode.GetHeight() == uiHeight;
}

} // namespace

TRender::TRender()
    : m_bCreateSystemResources(TTRUE), m_bInScene(TFALSE), m_bCreated(TFALSE), m_bDisplayCreated(TFALSE),
      m_vScreenValue(0.0f, 0.0f), m_eAspectMode(ASPECT_4X3), m_pCurrentRenderContext(TNULL),
      m_pMainRenderContext(TNULL), m_aSysResources(),
      m_oLightDirection(-0.47f, -0.74f, 0.47f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      m_oLightColour(1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), m_pDisplayDestroyListener(TNULL),
      m_pParamTable(TNULL), m_oResourceTree(this), m_uiFrameCount(0), m_iTransformTop(-1),
      m_pOwnedKeyframeLibraryManager(TNULL), m_pOwnedResourceManager(TNULL), m_pOwnedModelManager(TNULL)
{
	// Tests and tools may have made a manager already; the renderer then leaves it to them.
	if (TKeyframeLibraryManager::GetSingleton() == TNULL)
		m_pOwnedKeyframeLibraryManager = new TKeyframeLibraryManager();
	// Puts the identity in slot 0, so GetTransform has a valid index even before the first
	// BeginScene.
	ResetTransformStack();
	if (T2ResourceManager::GetSingleton() == TNULL)
		m_pOwnedResourceManager = new T2ResourceManager(RESOURCE_MANAGER_SIZE);
	m_pParamTable = new TRenderParamTable();
	if (TModelManager::GetSingleton() == TNULL) m_pOwnedModelManager = new TModelManager();
}

TRender::~TRender()
{
	// A renderer deleted while created still gives its context back.
	delete m_pMainRenderContext;
	// Deleted after the main context, because a render context keeps a bare pointer to this table.
	delete m_pParamTable;
	m_pParamTable = TNULL;
	// The model list holds counted handles on the resource manager.
	delete m_pOwnedModelManager;
	// The owned pointers are null when the manager was there before this renderer, and deleting
	// null does nothing.
	delete m_pOwnedResourceManager;
	delete m_pOwnedKeyframeLibraryManager;
	m_oResourceTree.DestroyAllResources();
	m_oAdapterList.DeleteAll();
	m_iRefCount = -1;
}

// Base part of a pure virtual: a platform renderer must override it and can call it by its
// qualified name. The parameters are ignored here; only the order is checked and the flag set.
TBOOL TRender::CreateDisplay(const DisplayParams&)
{
	TASSERT(TTRUE == IsCreated());
	TASSERT(TFALSE == IsDisplayCreated());
	m_bDisplayCreated = TTRUE;
	return TTRUE;
}

// The flush and the listener both run while IsDisplayCreated still returns true, so a listener
// that asks sees the display as present.
TBOOL TRender::DestroyDisplay()
{
	FlushDyingResources();
	if (m_pDisplayDestroyListener != TNULL) m_pDisplayDestroyListener->OnDisplayDestroyed(this);
	m_bDisplayCreated = TFALSE;
	return TTRUE;
}

void TRender::Update(TFLOAT) { FlushDyingResources(); }

// The count starts at 0, so the first scene is frame 1. Resetting the stack drops any pushes the
// previous frame left unpopped.
TBOOL TRender::BeginScene()
{
	TASSERT(TTRUE == IsCreated());
	TASSERT(TTRUE == IsDisplayCreated());
	m_uiFrameCount++;
	ResetTransformStack();
	return TTRUE;
}

TBOOL TRender::EndScene()
{
	TASSERT(TTRUE == IsCreated());
	TASSERT(TTRUE == IsDisplayCreated());
	return TTRUE;
}

// On failure the created flag stays false and the current context is unchanged. Calling it again
// without Destroy would overwrite the only pointer through which the main context is deleted,
// hence the assert.
TBOOL TRender::Create()
{
	TASSERT(TFALSE == IsCreated());
	m_pMainRenderContext = CreateRenderContext();
	if (m_pMainRenderContext == TNULL) return TFALSE;
	m_pCurrentRenderContext = m_pMainRenderContext;
	m_bCreated = TTRUE;
	return TTRUE;
}

TBOOL TRender::Destroy()
{
	// Cleared whichever context is current, as it may be the main one deleted next. A context set
	// by a caller is not deleted here.
	m_pCurrentRenderContext = TNULL;
	delete m_pMainRenderContext;
	m_pMainRenderContext = TNULL;
	m_bCreated = TFALSE;
	return TTRUE;
}

TKeyframeLibraryManager* TRender::GetKeyframeLibraryManager() const
{
	return TKeyframeLibraryManager::GetSingleton();
}

TRenderContext* TRender::SetCurrentRenderContext(TRenderContext* a_pContext)
{
	TRenderContext* pPrevious = m_pCurrentRenderContext;
	m_pCurrentRenderContext = a_pContext;
	return pPrevious;
}

void TRender::GetScreenValue(TVector2& a_rvValue) const { a_rvValue = m_vScreenValue; }
void TRender::SetScreenValue(const TVector2& a_rvValue) { m_vScreenValue = a_rvValue; }
void TRender::SetLightDirectionMatrix(const TMatrix44& a_rMatrix) { m_oLightDirection = a_rMatrix; }
void TRender::SetLightColourMatrix(const TMatrix44& a_rMatrix) { m_oLightColour = a_rMatrix; }
TBOOL TRender::CreateSystemResources() { return TTRUE; }
void TRender::DestroyAllResources() { m_oResourceTree.DestroyAllResources(); }

TResource* TRender::GetSystemResource(TUINT32 a_eResource) const
{
	TASSERT(a_eResource < TRender::SYSRESOURCE_NUMOF);
	// Tested again after the assert, so that a bad index gives null instead of a read past the
	// array when execution carries on.
	if (a_eResource >= SYSRESOURCE_NUMOF) return TNULL;
	return m_aSysResources[a_eResource];
}

void TRender::SetSystemResource(TResource* a_pResource, TUINT32 a_eResource)
{
	TASSERT_MSG(a_eResource < SYSRESOURCE_NUMOF, "Unknown resource");
	if (a_eResource >= SYSRESOURCE_NUMOF) return;
	// The slot is expected to be empty; a filled one is reported and then overwritten.
	TASSERT_MSG(TNULL == m_aSysResources[a_eResource], "This resource has already been assigned!");
	m_aSysResources[a_eResource] = a_pResource;
}

void TRender::FlushOrderTables() { TOrderTable::FlushOrderTables(); }

// Gives the height-to-width ratio of one pixel when the picture fills the screen. In 4:3 mode, 640
// x 480 gives 1920 / 1920 = 1.0 and 1280 x 720 gives 2880 / 3840 = 0.75. Any mode other than
// ASPECT_16X9 counts as 4:3. The display parameters must not be null and the width must not be 0.
TFLOAT TRender::GetPixelAspect()
{
	const DisplayParams* pParams = GetCurrentDisplayParams();
	const TFLOAT fWidth = TFLOAT(pParams->m_iWidth);
	const TFLOAT fHeight = TFLOAT(pParams->m_iHeight);
	if (m_eAspectMode == ASPECT_16X9) return (fHeight * 16.0f) / (fWidth * 9.0f);
	return (fHeight * 4.0f) / (fWidth * 3.0f);
}

// Walks adapters, then modes, then device indices, and returns the first match, not the best one,
// so list order decides between equals. An empty adapter list gives null.
TRenderAdapter::Mode::Device* TRender::FindMode(const DisplayParams& a_rParams)
{
	for (auto itAdapter = m_oAdapterList.Begin(); itAdapter != m_oAdapterList.End(); ++itAdapter)
	{
		TRenderAdapter* pAdapter = &*itAdapter;
		TNodeList<TRenderAdapter::Mode>& rModes = pAdapter->GetModeList();
		for (auto itMode = rModes.Begin(); itMode != rModes.End(); ++itMode)
		{
			for (TINT i = 0; i < pAdapter->GetNumSupportedDevices(); i++)
			{
				TRenderAdapter::Mode::Device* pDevice = itMode->GetDevice(i);
				// Records without a mode link have no capabilities to test.
				if (pDevice == TNULL || pDevice->GetMode() == TNULL || pDevice->IsSoftware()) continue;
				if (!DeviceMatches(*itMode, *pDevice, a_rParams)) continue;
				if (pDevice->IsDepthStencilFormatSupported(a_rParams.m_uiDepthStencilFormat)) return pDevice;
			}
		}
	}
	return TNULL;
}

// Both bit counts must match one entry: 24 and 8 give 3, while 32 and 8 give -1.
TINT TRender::GetDepthStencilFormatIndex(TINT a_iDepthBits, TINT a_iStencilBits)
{
	struct Format
	{
		TINT m_iDepth;
		TINT m_iStencil;
	};
	static const Format s_aFormats[DEPTHSTENCILFORMAT_NUMOF] = {{16, 0}, {15, 1}, {24, 1}, {24, 8}, {32, 0}};
	for (TINT i = 0; i < DEPTHSTENCILFORMAT_NUMOF; i++)
		if (s_aFormats[i].m_iDepth == a_iDepthBits && s_aFormats[i].m_iStencil == a_iStencilBits) return i;
	return -1;
}

// An index out of range, such as the -1 of a failed GetDepthStencilFormatIndex, gives an empty
// string and not null, so the result can be printed directly.
const TCHAR* TRender::GetDepthStencilFormatName(TINT a_iIndex)
{
	if (a_iIndex < 0 || a_iIndex >= DEPTHSTENCILFORMAT_NUMOF) return "";
	return s_aszDepthStencilFormatNames[a_iIndex];
}

// Returns without a report when the file cannot be created. Software devices are listed too,
// although FindMode passes over them.
void TRender::DumpStats()
{
	TFile* pFile = TFile::Create(TString8("TRender.txt"), TFile::MODE_CREATE);
	if (pFile == TNULL) return;

	const TClass* pClass = GetClass();
	pFile->Printf("-\r\n");
	pFile->Printf("Varen rendering interface through object [\"%s\"] Version : %u.%u\r\n", pClass->GetName(),
	              TUINT32(pClass->GetVersionFirst()), TUINT32(pClass->GetVersionSecond()));
	pFile->Printf("-\r\n");

	for (auto itAdapter = m_oAdapterList.Begin(); itAdapter != m_oAdapterList.End(); ++itAdapter)
	{
		TRenderAdapter* pAdapter = &*itAdapter;
		TNodeList<TRenderAdapter::Mode>& rModes = pAdapter->GetModeList();
		pFile->Printf("Adapter       : %d\r\n", pAdapter->GetAdapterIndex());
		pFile->Printf("  Driver      : %s\r\n", pAdapter->GetDriver());
		pFile->Printf("  Description : %s\r\n", pAdapter->GetDescription());
		pFile->Printf("  Product ID  : %u\r\n", pAdapter->GetProductID());
		pFile->Printf("  Version     : %u\r\n", pAdapter->GetVersion());
		pFile->Printf("  Sub-version : %u\r\n", pAdapter->GetSubVersion());
		pFile->Printf("  Build       : %u\r\n", pAdapter->GetBuild());
		pFile->Printf("  Supports %d modes:\r\n", TINT(rModes.Count()));
		for (auto itMode = rModes.Begin(); itMode != rModes.End(); ++itMode)
		{
			pFile->Printf("    Mode %d: %ux%u , %uhz: 16/32 bit Frame Buffer [%s/%s]\r\n", itMode->GetModeIndex(),
			              itMode->GetWidth(), itMode->GetHeight(), itMode->GetRefreshRate(), YesNo(itMode->Is16Bit()),
			              YesNo(itMode->Is32Bit()));
			for (TINT i = 0; i < pAdapter->GetNumSupportedDevices(); i++)
			{
				TRenderAdapter::Mode::Device* pDevice = itMode->GetDevice(i);
				if (pDevice == TNULL) continue;
				pFile->Printf("      Supported Device [\"%s\"]: \r\n", pDevice->GetTypeName());
				pFile->Printf("        Supports Hardware TnL? [\"%s\"]: \r\n",
				              pDevice->SupportsHardwareTnL() ? "Yes!" : "No");
				pFile->Printf("        Supports Windowed? [\"%s\"]: \r\n", pDevice->SupportsWindowed() ? "Yes!" : "No");
				pFile->Printf("        Supported Depth/Stencil Modes : ");
				for (TINT iFormat = 0; iFormat < DEPTHSTENCILFORMAT_NUMOF; iFormat++)
					if (pDevice->IsDepthStencilFormatSupported(TUINT32(iFormat)))
						pFile->Printf("\"%s\" ", s_aszDepthStencilFormatNames[iFormat]);
				pFile->Printf("\r\n");
			}
		}
	}
	TFile::Destroy(pFile);
}

// Copies the matrix to the top without combining it with the one below. On a full stack, with the
// top at index 19, nothing is stored and the reference returned is to the old top, so writing
// through it changes that matrix.
TMatrix44& TRender::PushTransform(const TMatrix44& a_rMatrix)
{
	TASSERT(m_iTransformTop + 1 < TRANSFORM_STACK_SIZE);
	if (m_iTransformTop + 1 < TRANSFORM_STACK_SIZE) m_aTransforms[++m_iTransformTop] = a_rMatrix;
	return m_aTransforms[m_iTransformTop];
}

void TRender::PopTransform()
{
	TASSERT(m_iTransformTop > 0);
	// Index 0 is never popped, which keeps the index used by GetTransform from going negative.
	if (m_iTransformTop > 0) m_iTransformTop--;
}

void TRender::ResetTransformStack()
{
	// Starting from -1 makes the push land in slot 0.
	m_iTransformTop = -1;
	PushTransform(TMatrix44::IDENTITY);
}

} // namespace Varen
