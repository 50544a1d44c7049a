/*
 * Keeps the single GUI instance and drives its element tree each frame: Tick updates the root, and
 * Render draws it between the renderer's BeginScene and EndScene. It also makes and destroys the
 * materials that carry textures, looking the textures up by bare file name in the texture manager.
 * Open comes before any use of the instance. The renderer is supplied through SetRenderer and is
 * not deleted here.
 */
#include "engine/GUI/T2GUI.h"

#include <cctype>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TRender.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

T2GUI* T2GUI::s_Instance = TNULL;
TMemoryHeap* T2GUI::s_pMaterialHeap = TNULL;

namespace {

// Null counts as a failure too and is reported, so callers that accept null must test for it
// first.
TBOOL IsGUIMaterial(const T2GUIMaterial* a_pMaterial)
{
	TBOOL bIsMaterial = a_pMaterial != TNULL && a_pMaterial->IsA(&TGetClass(T2GUIMaterial));
	TASSERT_SITE(bIsMaterial, "a_pMaterial->IsA( &TGetClass( T2GUIMaterial ) )", "TASSERT");
	return bIsMaterial;
}

} // namespace

void T2GUI::Open(TMemoryHeap* a_pHeap)
{
	s_pMaterialHeap = a_pHeap;
	TASSERT(s_Instance == TNULL);
	// A second open replaces the instance; the old one goes rather than leaks.
	delete s_Instance;
	s_Instance = new T2GUI;
}

void T2GUI::Close()
{
	delete s_Instance;
	s_Instance = TNULL;
	s_pMaterialHeap = TNULL;
}

T2GUI::T2GUI()
    : m_pRenderer(TNULL), m_pRootElement(new T2GUIElement)
{
	// Without a display (tools and tests) the root stays 0 x 0.
	TRender* pRender = TRender::GetSingleton();
	// The size is read once, here; nothing in this class resizes the root when the display mode
	// changes later.
	const TRender::DisplayParams* pDisplay = pRender != TNULL ? pRender->GetCurrentDisplayParams() : TNULL;
	if (pDisplay != TNULL) m_pRootElement->SetDimensions(TFLOAT(pDisplay->m_iWidth), TFLOAT(pDisplay->m_iHeight));
}

T2GUI::~T2GUI()
{
	delete m_pRootElement;
}

void T2GUI::Tick(TFLOAT a_fDeltaTime)
{
	if (m_pRootElement != TNULL) m_pRootElement->Tick(a_fDeltaTime);
}

void T2GUI::Render()
{
	if (m_pRootElement == TNULL || m_pRenderer == TNULL) return;
	m_pRenderer->BeginScene();
	// The root is drawn without asking its SkipRender, which elements ask only of their children.
	// Hiding the root therefore does not hide the GUI.
	m_pRootElement->PreRender();
	m_pRootElement->Render();
	m_pRootElement->PostRender();
	m_pRenderer->EndScene();
}

T2GUIMaterial* T2GUI::CreateMaterial(TTexture* a_pTexture)
{
	T2GUIMaterial* pMaterial = s_pMaterialHeap != TNULL ? new (s_pMaterialHeap) T2GUIMaterial : new T2GUIMaterial;
	pMaterial->Create();
	pMaterial->SetTexture(a_pTexture);
	return pMaterial;
}

T2GUIMaterial* T2GUI::CreateMaterial(const TCHAR* a_szTextureName, const TCHAR* a_szRequester)
{
	return CreateMaterial(FindMaterialTexture(a_szTextureName, a_szRequester));
}

// Lower-cases the name into the caller's buffer and returns a pointer into that buffer, so the
// buffer must outlive the result. "UI\Icons\Star.tga" becomes "ui\icons\star.tga" and the result
// points at index 9, "star.tga". Only backslashes separate folders; a name with forward slashes is
// returned whole. Copying stops after 127 characters, so a backslash beyond that is not seen.
const TCHAR* T2GUI::LookupName(const TCHAR* a_szName, TCHAR (&a_szBuffer)[TEXTURE_NAME_SIZE])
{
	TINT iLength = 0;
	const TCHAR* pFileName = a_szBuffer;
	for (; iLength < TEXTURE_NAME_SIZE - 1 && a_szName[iLength] != '\0'; iLength++) {
		// The cast to unsigned matters: std::tolower is undefined for negative values other than
		// EOF, which a signed character above 127 would give.
		a_szBuffer[iLength] = TCHAR(std::tolower(TUINT8(a_szName[iLength])));
		if (a_szBuffer[iLength] == '\\') pFileName = a_szBuffer + iLength + 1;
	}
	a_szBuffer[iLength] = '\0';
	return pFileName;
}

TTexture* T2GUI::FindTexture(const TCHAR* a_szName) const
{
	// The null requester marks this as a probe, unlike a lookup for a material.
	return FindMaterialTexture(a_szName, TNULL);
}

TTexture* T2GUI::FindMaterialTexture(const TCHAR* a_szName, const TCHAR* a_szRequester) const
{
	TCHAR szName[TEXTURE_NAME_SIZE];
	const TCHAR* pFileName = LookupName(a_szName, szName);
	TTextureManager* pManager = TTextureManager::GetSingleton();
	return pManager != TNULL ? pManager->FindTexture(pFileName, a_szRequester) : TNULL;
}

void T2GUI::DestroyMaterial(T2GUIMaterial* a_pMaterial)
{
	// Null is tested first so that it passes silently instead of setting off the assert in
	// IsGUIMaterial.
	if (a_pMaterial == TNULL || !IsGUIMaterial(a_pMaterial)) return;
	a_pMaterial->OnDestroy();
	delete a_pMaterial;
}

TINT T2GUI::GetTextureWidth(T2GUIMaterial* a_pMaterial) const
{
	if (!IsGUIMaterial(a_pMaterial)) return 0;
	TTexture* pTexture = a_pMaterial->GetTexture();
	return pTexture != TNULL ? TINT(pTexture->GetWidth()) : 0;
}

TINT T2GUI::GetTextureHeight(T2GUIMaterial* a_pMaterial) const
{
	if (!IsGUIMaterial(a_pMaterial)) return 0;
	TTexture* pTexture = a_pMaterial->GetTexture();
	return pTexture != TNULL ? TINT(pTexture->GetHeight()) : 0;
}

} // namespace Varen
