/*
 * Builds and tears down the interface system, runs its frame, and loads its scene files, skins and
 * default font. The constructor makes a root element with the canvas below it, and Update and
 * Render walk that tree from the root with the system's own renderer swapped into the 2D GUI.
 * Skins and fonts arrive in containers whose memory comes from the callbacks at the end; a skin is
 * then looked up by name among the registered assets. The heaps and the default font name are
 * static, so they are shared state that exists apart from the instance.
 */
#include "engine/XUI/TXUI.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Core/TMemory.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TVRB.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIFontManager.h"
#include "engine/Platform/DX11/TXUIRenderer_DX11.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TMissingAssets.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIAudio.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIElement.h"
#include "engine/XUI/TXUIPointerInputListener.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIShapeCache.h"

namespace Varen {

// Read at each allocation, so whoever redirects it for a while must put it back, or later objects
// land on the wrong heap.
TMemoryHeap* TXUI::s_pHeap = TNULL;
TMemoryHeap* TXUI::s_pFileHeap = TNULL;
// Points at the caller's characters, which must therefore stay in memory for as long as the name
// is set.
const TCHAR* TXUI::s_szDefaultFont = TNULL;
TCHAR TXUI::s_szDefaultFontPrefix[DEFAULT_FONT_PREFIX_SIZE] = {};

namespace {

// The current display in pixels; 0 x 0 without one (tools and tests).
void GetXUIDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight)
{
	TRender* pRender = TRender::GetSingleton();
	const TRender::DisplayParams* pDisplay = pRender != TNULL ? pRender->GetCurrentDisplayParams() : TNULL;
	a_rfWidth = pDisplay != TNULL ? TFLOAT(pDisplay->m_iWidth) : 0.0f;
	a_rfHeight = pDisplay != TNULL ? TFLOAT(pDisplay->m_iHeight) : 0.0f;
}

// Puts a renderer into the 2D GUI for as long as it lives.
class TXUIRendererScope
{
public:
	// The previous renderer is read in the initialiser list, before the body replaces it; the
	// destructor puts it back on every way out of the scope.
	TXUIRendererScope(T2GUI* a_pGUI, T2GUIRenderer* a_pRenderer) : m_pGUI(a_pGUI), m_pPrevious(a_pGUI->GetRenderer())
	{
		a_pGUI->SetRenderer(a_pRenderer);
	}
	~TXUIRendererScope() { m_pGUI->SetRenderer(m_pPrevious); }

private:
	T2GUI* m_pGUI;
	T2GUIRenderer* m_pPrevious;
};

} // namespace

TXUI::TXUI(TXUIRenderDevice* a_pDevice)
    : m_szBasePath{}, m_pFontVRB(new TVRB), m_pCommonSkinVRB(new TVRB), m_pSecondSkinVRB(new TVRB),
      m_pCommonSkin(TNULL), m_pSecondSkin(TNULL), m_pCanvas(TNULL), m_pActiveScene(TNULL), m_pTransToScene(TNULL),
      m_pTransBackFromScene(TNULL), m_pRootElement(TNULL), m_pRenderer(TNULL), m_pPointerListener(TNULL),
      m_iDefaultController(0),
      m_fnCreateMovie(TNULL), m_pAudio(TNULL), m_pFirstPersistent(TNULL), m_pLastPersistent(TNULL), m_bPopup(TFALSE),
      m_bPressPending(TFALSE), m_pCapturedControl(TNULL)
{
	// The containers need their memory functions before the first Load, so that file data comes
	// from the file heap.
	for (TVRB* pVRB : {m_pFontVRB, m_pCommonSkinVRB, m_pSecondSkinVRB})
		pVRB->SetMemoryFunctions(&AllocateFile, &FreeFile, TNULL);

	TFLOAT fWidth, fHeight;
	GetXUIDisplaySize(fWidth, fHeight);
	m_pRootElement = new (s_pHeap) T2GUIElement;
	m_pRootElement->SetDimensions(fWidth, fHeight);
	// Checks that each class in the table derives from TXUIElement.
	for (TINT i = 0; i < s_iNumXUIClasses; ++i) TASSERT(s_apXUIClasses[i]->IsA(&TGetClass(TXUIElement)));
	m_pCanvas = new (s_pHeap) TXUICanvas;
	m_pCanvas->SetDimensions(fWidth, fHeight);
	m_pRootElement->AddChildTail(m_pCanvas);
	m_pRenderer = a_pDevice != TNULL ? new (s_pHeap) TXUIRenderer(a_pDevice) : new (s_pHeap) TXUIRenderer;
	m_pPointerListener = new (s_pHeap) TXUIPointerInputListener;
	// The pointer is not kept here: the cache is reached through its singleton, which the
	// destructor uses to delete it.
	new (s_pHeap) TXUIShapeCache(s_pHeap);
	TXUIResource::SetAssetHandlers(TTRUE);
}

TXUI::~TXUI()
{
	// The name and prefix are static and would otherwise outlive this object.
	SetDefaultFontName(TNULL);
	DestroyPersistentScenes();
	delete m_pRenderer;
	// The canvas goes with the scenes still below it.
	DeleteCanvasScenes();
	delete m_pCanvas;
	delete m_pRootElement;
	// Last: deleted controls let go of its hover.
	delete m_pPointerListener;
	delete TXUIShapeCache::GetSingleton();
	// Must come before the containers are deleted below, since releasing a skin deinitialises and
	// closes its container. It does nothing for a skin that was not loaded.
	ReleaseSkin(*m_pCommonSkinVRB, m_pCommonSkin);
	ReleaseSkin(*m_pSecondSkinVRB, m_pSecondSkin);
	TAssetInit::DeinitAssets(m_pFontVRB);
	m_pFontVRB->Close();
	delete m_pFontVRB;
	delete m_pAudio;
	delete m_pCommonSkinVRB;
	delete m_pSecondSkinVRB;
	// Switched off only after the containers' assets have been deinitialised above.
	TXUIResource::SetAssetHandlers(TFALSE);
}

// ---- Frame ----

void TXUI::Update(TFLOAT a_fDeltaTime)
{
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI == TNULL) return;
	TXUIRendererScope oScope(pGUI, m_pRenderer);
	m_pRootElement->Tick(a_fDeltaTime);
}

void TXUI::Render()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI == TNULL) return;
	TXUIRendererScope oScope(pGUI, m_pRenderer);
	// The three passes over the tree have to lie between BeginScene and EndScene, with the
	// renderer already in the 2D GUI.
	m_pRenderer->BeginScene();
	m_pRootElement->PreRender();
	m_pRootElement->Render();
	m_pRootElement->PostRender();
	m_pRenderer->EndScene();
}

// ---- Canvas ----

TXUIElement* TXUI::GetCanvas() const
{
	return m_pCanvas;
}

void TXUI::SetCanvasSize(TFLOAT a_fWidth, TFLOAT a_fHeight)
{
	m_pCanvas->SetDimensions(a_fWidth, a_fHeight);
}

void TXUI::SetCanvasScale(TFLOAT a_fScaleX, TFLOAT a_fScaleY)
{
	m_pCanvas->SetScale(a_fScaleX, a_fScaleY);
}

TFLOAT TXUI::GetCanvasScaleFor(TFLOAT a_fDisplay, TFLOAT a_fAuthored)
{
	TASSERT(a_fAuthored > 0.0f);
	// Rounding up makes the scaled canvas cover the display instead of falling short. For 1440
	// over 1080 the ratio times 256 is 341.33, which becomes 342, so the scale is 1.3359 and 1080
	// units span about 1442.8 pixels.
	return std::ceil(a_fDisplay / a_fAuthored * 256.0f) / 256.0f;
}

// ---- Resources and skins ----

TXUIResource* TXUI::FindResource(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	TASSERT_SITE(a_szName != TNULL && T2String8::IsLowerCase(a_szName), "T2String8::IsLowerCase( a_szName )",
	             "TASSERT");
	TXUIResource* pResource = TXUIResource::FindResource(a_szName);
	if (pResource == TNULL)
		TMissingAssets::Report(TMissingAssets::KIND_SCENE, a_szName, a_szRequester, "no scene is shown");
	return pResource;
}

TXUIResource* TXUI::LoadResource(TBOOL a_bLoadStringTable, const TCHAR* a_szName, TBOOL a_bPacked,
                                 TVRB* a_pContainer)
{
	static constexpr TINT PATH_SIZE = 512;
	TCHAR szFileName[PATH_SIZE];
	TCHAR szStringTable[PATH_SIZE];
	const TINT iFile = snprintf(szFileName, PATH_SIZE, a_bPacked ? "Data/XUI/%s.vrb" : "Data/XUI/%s.xur", a_szName);
	const TINT iTable = snprintf(szStringTable, PATH_SIZE, a_bPacked ? "%s/StringTables/%s/%s.vrb" : "%s/StringTables/%s/%s.xus",
	                             m_szBasePath, GetLanguageFolder(), a_szName);
	// snprintf returns the length the whole text would have had, so a result of PATH_SIZE or more
	// means the path was cut off. The table path is checked even when no string table is asked
	// for.
	if (iFile < 0 || iFile >= PATH_SIZE || iTable < 0 || iTable >= PATH_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the resource name \"%s\" is too long\n", a_szName);
		return TNULL;
	}
	TXUIResource* pResource = new (s_pHeap) TXUIResource;
	if (!pResource->Load(a_bLoadStringTable, szFileName, a_bLoadStringTable ? szStringTable : TNULL, a_bPacked,
	                     a_pContainer)) {
		delete pResource;
		return TNULL;
	}
	return pResource;
}

void TXUI::SetBasePath(const TCHAR* a_szBasePath)
{
	// The longest path that fits has 127 characters, which leaves one place for the terminator. A
	// longer one is reported and the old path stays.
	const TBOOL bFits = T2String8::Length(a_szBasePath) < BASE_PATH_SIZE;
	TASSERT_SITE(bFits, "T2String8::Length( a_szBasePath ) < 128", "TASSERT");
	if (bFits) T2String8::Copy(m_szBasePath, a_szBasePath);
}

TBOOL TXUI::LoadCommonSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	return LoadSkin(*m_pCommonSkinVRB, m_pCommonSkin, a_szFileName, a_szResourceName);
}

TBOOL TXUI::LoadSecondSkin(const TCHAR* a_szFileName, const TCHAR* a_szResourceName)
{
	return LoadSkin(*m_pSecondSkinVRB, m_pSecondSkin, a_szFileName, a_szResourceName);
}

void TXUI::UnloadSecondSkin()
{
	ReleaseSkin(*m_pSecondSkinVRB, m_pSecondSkin);
}

void TXUI::ReleaseSkin(TVRB& a_rContainer, TXUIResource*& a_rpSkin)
{
	// The skin pointer also tells whether the container is loaded, so a second release does
	// nothing.
	if (a_rpSkin == TNULL) return;
	// The assets lie in the container's memory and must be deinitialised before it closes. The
	// skin belongs to them, so its pointer is cleared and not deleted.
	TAssetInit::DeinitAssets(&a_rContainer);
	a_rContainer.Close();
	a_rpSkin = TNULL;
}

TBOOL TXUI::LoadSkin(TVRB& a_rContainer, TXUIResource*& a_rpSkin, const TCHAR* a_szFileName,
                     const TCHAR* a_szResourceName)
{
	// The old skin goes first because the container is reused; after a failed load there is no
	// skin at all, not the previous one.
	ReleaseSkin(a_rContainer, a_rpSkin);
	const TINT iError = a_rContainer.Load(a_szFileName, 0);
	if (iError != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the skin %s did not load (error %d)\n", a_szFileName, iError);
		return TFALSE;
	}
	// FindResource searches registered assets, so this has to run before the lookup.
	TAssetInit::InitAssets(&a_rContainer, TTRUE, 0);
	// A skin that does not hold its resource is refused with an Error line below.
	a_rpSkin = FindResource(a_szResourceName, TNULL);
	if (a_rpSkin == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the skin %s holds no resource %s\n", a_szFileName, a_szResourceName);
		// Undone by hand, because ReleaseSkin returns at once while the skin pointer is null.
		TAssetInit::DeinitAssets(&a_rContainer);
		a_rContainer.Close();
		return TFALSE;
	}
	return TTRUE;
}

TXUIVisual* TXUI::CreateSkinVisual(const TWCHAR* a_wszName, TBOOL a_bSecondSkin)
{
	TXUIResource* pSkin = a_bSecondSkin ? m_pSecondSkin : m_pCommonSkin;
	return pSkin != TNULL ? pSkin->CreateVisual(a_wszName) : TNULL;
}

// ---- Fonts ----

TBOOL TXUI::SetDefaultFont(const TCHAR* a_szFileName, const TCHAR* a_szFontName)
{
	TASSERT_SITE(s_szDefaultFont == TNULL, "TNULL == m_pDefaultFont && TNULL == m_sDefaultFont", "TASSERT");
	// A name set directly through SetDefaultFontName counts as well and makes this call fail.
	if (s_szDefaultFont != TNULL) return TFALSE;
	// The name is checked before the container is loaded, so a bad name costs no file access.
	if (!SetDefaultFontName(a_szFontName)) return TFALSE;
	const TINT iError = m_pFontVRB->Load(a_szFileName, 0);
	if (iError != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the font container %s did not load (error %d)\n", a_szFileName, iError);
		// Forgetting the name lets a later call try again.
		SetDefaultFontName(TNULL);
		return TFALSE;
	}
	TAssetInit::InitAssets(m_pFontVRB, TTRUE, 0);
	return TTRUE;
}

TBOOL TXUI::SetDefaultFontName(const TCHAR* a_szName)
{
	if (a_szName == TNULL) {
		s_szDefaultFont = TNULL;
		s_szDefaultFontPrefix[0] = 0;
		return TTRUE;
	}
	const TCHAR* pcLast = strrchr(a_szName, '_');
	TASSERT_SITE(pcLast != TNULL, "iIndex >= 0", "TASSERT");
	if (pcLast == TNULL) return TFALSE;
	// For "Arial_Unicode_MS_14" the last underscore is at index 16, so the prefix is the 16
	// characters "Arial_Unicode_MS". Both checks come before the first assignment, so a refused
	// name leaves the old one in place.
	size_t uiLength = size_t(pcLast - a_szName);
	if (uiLength >= size_t(DEFAULT_FONT_PREFIX_SIZE)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: default font name \"%s\" too long\n", a_szName);
		return TFALSE;
	}
	s_szDefaultFont = a_szName;
	memcpy(s_szDefaultFontPrefix, a_szName, uiLength);
	s_szDefaultFontPrefix[uiLength] = 0;
	return TTRUE;
}

T2GUIFont* TXUI::GetDefaultFont()
{
	return s_szDefaultFont ? T2GUIFontManager::FindFont(s_szDefaultFont) : TNULL;
}

TXUIMovie* TXUI::CreateMovie()
{
	return m_fnCreateMovie != TNULL ? m_fnCreateMovie(this) : TNULL;
}

void TXUI::SetAudio(TXUIAudio* a_pAudio)
{
	// Setting the current audio again must not delete it. Passing null deletes the current one and
	// leaves the system without audio.
	if (a_pAudio == m_pAudio) return;
	delete m_pAudio;
	m_pAudio = a_pAudio;
}

// ---- Memory of the containers ----

void* TXUI::AllocateFile(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void*)
{
	// An alignment of zero or less becomes 4. The file heap is read at each call, so changing it
	// affects only later allocations.
	return TMemory::AllocAligned(TUINT32(a_iAlignment > 0 ? a_iAlignment : 4), a_uiSize, s_pFileHeap);
}

void TXUI::FreeFile(TINT, void* a_pMem, TINT, TUINT32, void*)
{
	TMemory::Free(a_pMem);
}

} // namespace Varen
