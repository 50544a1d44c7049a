/*
 * Draws one texture in an element's rectangle. Create reads the record, looks up the texture by
 * file name, builds a material for it and ends with Fit, which turns the size mode into texture
 * coordinates; Render only uses those stored results. Tick compares the element's size with the
 * size at the last fit and fits again on a difference. Timeline keys can change the mode or the
 * path, and both run Fit at once. The texture pointer and the material's texture have to be
 * changed together, as SetImagePath does.
 */
#include "engine/XUI/TXUIImage.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIImageData.h"

namespace Varen {

namespace {

// Images live on the current XUI heap like every XUI object.
TObject* CreateXUIImage()
{
	return new (TXUI::s_pHeap) TXUIImage;
}

// While XUI draws, the XUI system's renderer is the 2D GUI's current one.
T2GUIRenderer* XUIImageRenderer()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	return pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
}

TTexture* XUIImageFallbackTexture()
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	return pManager != TNULL ? pManager->GetInvalidTexture() : TNULL;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIImage, TXUIElement, &CreateXUIImage, &TCreateObjectInPlace<TXUIImage>, &TClassNoOperation,
                   &TClassNoOperation, 0, 1, alignof(TXUIImage));

TXUIImage::TXUIImage()
    : m_eSizeMode(SIZEMODE_TOPLEFT), m_pMaterial(TNULL), m_bOwnsMaterial(TTRUE), m_pTexture(TNULL),
      m_vUV0(0.0f, 0.0f), m_vUV1(0.0f, 0.0f), m_wszImagePath(TNULL), m_uiBrushFlags(0), m_iFittedWidth(0),
      m_iFittedHeight(0)
{
}

TXUIImage::~TXUIImage()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	// Without a 2D GUI there is nothing to hand the material back to, so it is skipped. The
	// texture is only pointed at, and its pointer is simply cleared.
	if (m_bOwnsMaterial && m_pMaterial != TNULL && pGUI != TNULL) pGUI->DestroyMaterial(m_pMaterial);
	m_pMaterial = TNULL;
	m_pTexture = TNULL;
}

TTexture* TXUIImage::FindPathTexture(const TWCHAR* a_wszPath)
{
	TTextureManager* pManager = TTextureManager::GetSingleton();
	if (pManager == TNULL) return TNULL;

	const TWCHAR* pwcName = a_wszPath != TNULL ? a_wszPath : u"";
	const TWCHAR* pwcSlash = TNULL;
	// One pass finds both candidates. "ui/Menu.PNG" has no backslash, so the part after the slash
	// is used and ends as "menu.png". In "a\b/c.png" the backslash wins and the name is "b/c.png",
	// slash included.
	for (const TWCHAR* pwc = pwcName; *pwc != 0; ++pwc) {
		if (*pwc == u'\\') pwcName = pwc + 1;
		else if (*pwc == u'/') pwcSlash = pwc + 1;
	}
	// Slashes count only in a path without backslashes.
	if (pwcName == a_wszPath && pwcSlash != TNULL) pwcName = pwcSlash;

	TCHAR szName[TEXTURE_NAME_LENGTH + 1];
	TINT iLength = 0;
	for (; iLength < TEXTURE_NAME_LENGTH && pwcName[iLength] != 0; ++iLength) {
		// Only the low byte survives, so character 0x0141 becomes 0x41 ('A') and then 'a'. Names
		// that differ only in high bytes therefore find the same texture.
		TCHAR c = TCHAR(pwcName[iLength] & 0xFF);
		szName[iLength] = (c >= 'A' && c <= 'Z') ? TCHAR(c - 'A' + 'a') : c;
	}
	szName[iLength] = 0;
	return pManager->FindTexture(szName);
}

void TXUIImage::GetSizeModeUVs(TUINT32 a_eSizeMode, TFLOAT a_fWidth, TFLOAT a_fHeight, TFLOAT a_fTexWidth,
                               TFLOAT a_fTexHeight, TVector2& a_rvUV0, TVector2& a_rvUV1)
{
	switch (a_eSizeMode) {
		case SIZEMODE_TOPLEFT:
			a_rvUV0.Set(0.0f, 0.0f);
			// A rectangle of 200x100 on a 100x100 texture gives (2, 1): coordinates run past 1
			// where the rectangle is larger than the texture.
			a_rvUV1.Set(a_fWidth / a_fTexWidth, a_fHeight / a_fTexHeight);
			break;
		case SIZEMODE_CENTRE: {
			// Half the covered span on each side of the texture's middle: 50 pixels on 100 texels
			// give 0.25, so U runs from 0.25 to 0.75.
			TFLOAT fHalfU = 0.5f * a_fWidth / a_fTexWidth;
			TFLOAT fHalfV = 0.5f * a_fHeight / a_fTexHeight;
			a_rvUV0.Set(0.5f - fHalfU, 0.5f - fHalfV);
			a_rvUV1.Set(0.5f + fHalfU, 0.5f + fHalfV);
			break;
		}
		case SIZEMODE_ASPECT: {
			// For a 200x100 rectangle and a 100x100 texture the ratio is 0.5 and UV1 is (2, 1):
			// the texture fills the height and the left half. A 100x200 rectangle gives ratio 2
			// and UV1 (1, 2).
			TFLOAT fRatio = (a_fHeight * a_fTexWidth) / (a_fWidth * a_fTexHeight);
			a_rvUV0.Set(0.0f, 0.0f);
			// A wider rectangle than the texture is filled by its height.
			if (a_fWidth / a_fHeight > a_fTexWidth / a_fTexHeight)
				a_rvUV1.Set(1.0f / fRatio, 1.0f);
			else
				a_rvUV1.Set(1.0f, fRatio);
			break;
		}
		case SIZEMODE_ASPECT_CENTRE: {
			TFLOAT fElement = a_fWidth / a_fHeight;
			TFLOAT fTexture = a_fTexWidth / a_fTexHeight;
			TFLOAT fScaleX = 1.0f;
			TFLOAT fScaleY = 1.0f;
			// Only the axis with room to spare is widened, about 0.5. For 200x100 and a square
			// texture fScaleX is 2, so U runs from -0.5 to 1.5 and the texture sits in the middle
			// half.
			if (fElement > fTexture)
				fScaleX = fElement / fTexture;
			else
				fScaleY = fTexture / fElement;
			a_rvUV0.Set(0.5f - 0.5f * fScaleX, 0.5f - 0.5f * fScaleY);
			a_rvUV1.Set(0.5f + 0.5f * fScaleX, 0.5f + 0.5f * fScaleY);
			break;
		}
		default:
			a_rvUV0.Set(0.0f, 0.0f);
			a_rvUV1.Set(1.0f, 1.0f);
			break;
	}
}

TUINT32 TXUIImage::MakeTintColour(TFLOAT a_fOpacity)
{
	// Opacity 0.5 gives 127 and the colour 0x7FEBEBEB. The opacity should stay within 0 to 1,
	// since the shift drops bits above the low eight.
	return (TUINT32(a_fOpacity * 255.0f) << 24) | TINT_RGB;
}

TBOOL TXUIImage::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TBOOL bImageRecord = a_pRecord->GetTypeInfo() == &XURXUIImageData::ms_oTypeInfo;
	TASSERT_SITE(bImageRecord, "a_pRecord->GetTypeInfo() == &XURXUIImageData::ms_oTypeInfo", "TASSERT");
	// With another record type the element stays a plain one without a material, which Render
	// skips, and creation still reports success.
	if (!bImageRecord) return TTRUE;
	const XURXUIImageData* pRecord = static_cast<const XURXUIImageData*>(a_pRecord);

	TTexture* pMaterialTexture;
	if (pRecord->m_uiImagePath != 0) {
		m_wszImagePath = a_pResource->GetString(pRecord->m_uiImagePath);
		m_pTexture = FindPathTexture(m_wszImagePath);
		pMaterialTexture = m_pTexture;
	}
	else {
		// Only the material gets the fallback; m_pTexture is not set, so Fit leaves the texture
		// coordinates alone.
		pMaterialTexture = XUIImageFallbackTexture();
	}
	T2GUI* pGUI = T2GUI::GetInstance();
	if (pGUI != TNULL) {
		// Releases the material of an earlier Create, which would otherwise be lost when the
		// pointer is overwritten.
		if (m_bOwnsMaterial && m_pMaterial != TNULL) pGUI->DestroyMaterial(m_pMaterial);
		m_pMaterial = pGUI->CreateMaterial(pMaterialTexture);
		m_bOwnsMaterial = TTRUE;
	}

	SetColour(MakeTintColour(GetFlags_Opacity()));
	m_eSizeMode = pRecord->m_uiSizeMode;
	m_uiBrushFlags = pRecord->m_uiBrushFlags;
	Fit();
	return TTRUE;
}

void TXUIImage::Fit()
{
	// Stored before the null test so that an image without a texture does not fit again on each
	// tick. Auto-size may change the size after this, so the next Tick fits once more and then
	// settles. It also undoes a later resize of an auto-sized image.
	m_iFittedWidth = m_iWidth;
	m_iFittedHeight = m_iHeight;
	if (m_pTexture == TNULL) return;

	TFLOAT fTexWidth = TFLOAT(m_pTexture->GetWidth());
	TFLOAT fTexHeight = TFLOAT(m_pTexture->GetHeight());
	if (m_eSizeMode == SIZEMODE_AUTOSIZE) SetDimensions(fTexWidth, fTexHeight);
	GetSizeModeUVs(m_eSizeMode, GetWidth(), GetHeight(), fTexWidth, fTexHeight, m_vUV0, m_vUV1);
}

void TXUIImage::Tick(TFLOAT a_fDeltaTime)
{
	if (m_iWidth != m_iFittedWidth || m_iHeight != m_iFittedHeight) Fit();
	T2GUIElement::Tick(a_fDeltaTime);
}

void TXUIImage::Render()
{
	if (m_vScale.GetX() == 0.0f || m_vScale.GetY() == 0.0f) return;
	T2GUIRenderer* pRenderer = XUIImageRenderer();
	if (pRenderer == TNULL || m_pMaterial == TNULL) return;

	TFLOAT fHalfWidth = GetWidth() * 0.5f;
	TFLOAT fHalfHeight = GetHeight() * 0.5f;
	pRenderer->SetMaterial(m_pMaterial);
	pRenderer->SetColour(GetColour());
	pRenderer->RenderRectangle(TVector2(-fHalfWidth, -fHalfHeight), TVector2(fHalfWidth, fHalfHeight), m_vUV0, m_vUV1);
}

void TXUIImage::SetImagePath(const TWCHAR* a_wszPath)
{
	// Compares pointers, not text: new text in the same buffer goes unnoticed. The string must
	// outlive its use here, as only the pointer is kept.
	if (a_wszPath == m_wszImagePath) return;
	m_wszImagePath = a_wszPath;
	m_pTexture = FindPathTexture(a_wszPath);
	if (m_pMaterial != TNULL) m_pMaterial->SetTexture(m_pTexture);
	Fit();
}

void TXUIImage::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                  TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TUINT32 uiValue = StepValue(a_uiFrom, a_uiTo, a_fScalar);
	switch (a_uiPropIndex) {
		case XURXUIImageData::Prop_SizeMode:
			m_eSizeMode = uiValue;
			// Tick reacts to size changes only, so a new mode has to be fitted here.
			Fit();
			break;
		case XURXUIImageData::Prop_Source:
			// A key naming no string of the file is passed by.
			if (a_pResource->IsStringIndex(uiValue)) SetImagePath(a_pResource->GetString(TUINT16(uiValue)));
			break;
		case XURXUIImageData::Prop_BrushFlags: m_uiBrushFlags = uiValue; break;
		default: break;
	}
}

void TXUIImage::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// The image level has no float property.
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
