/*
 * Draws an image that is supplied from outside, where TXUIImage takes its own from the record.
 * Create reads only the tint, size mode, association and brush flags; the material does not exist
 * until the first SetImage, and Render draws nothing before that. TXUIGroup compares the
 * association with the one it is given, then calls SetImage and shows the presenter, or hides it.
 * Texture lookup, tint and size mode arithmetic are borrowed from TXUIImage's static methods, so a
 * change there affects both classes.
 */
#include "engine/XUI/TXUIImagePresenter.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIMaterial.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIImage.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/XURXUIImageData.h"

namespace Varen {

namespace {

// Presenters live on the current XUI heap like every XUI object.
TObject* CreateXUIImagePresenter()
{
	return new (TXUI::s_pHeap) TXUIImagePresenter;
}

} // namespace

TDEFINE_CLASS_FULL(TXUIImagePresenter, TXUIElement, &CreateXUIImagePresenter,
                   &TCreateObjectInPlace<TXUIImagePresenter>, &TClassNoOperation, &TClassNoOperation, 0, 1,
                   alignof(TXUIImagePresenter));

TXUIImagePresenter::TXUIImagePresenter()
    : m_eSizeMode(TXUIImage::SIZEMODE_TOPLEFT), m_pMaterial(TNULL), m_pTexture(TNULL), m_vUV0(0.0f, 0.0f),
      m_vUV1(0.0f, 0.0f), m_iDataAssoc(0), m_uiBrushFlags(0), m_iFittedWidth(0), m_iFittedHeight(0)
{
}

TXUIImagePresenter::~TXUIImagePresenter()
{
	T2GUI* pGUI = T2GUI::GetInstance();
	// The material is made by SetImage and belongs to this object; the texture is not released
	// here.
	if (m_pMaterial != TNULL && pGUI != TNULL) pGUI->DestroyMaterial(m_pMaterial);
}

TBOOL TXUIImagePresenter::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIElement::Create(a_pResource, a_pRecord, a_bCreateChildren);
	TBOOL bPresenterRecord = a_pRecord->GetTypeInfo() == &XURXUIImagePresenterData::ms_oTypeInfo;
	TASSERT_SITE(bPresenterRecord, "a_pRecord->GetTypeInfo() == &XURXUIImagePresenterData::ms_oTypeInfo",
	             "TASSERT");
	// A record of another type leaves the constructor's defaults: top-left mode and association 0.
	if (!bPresenterRecord) return TTRUE;
	const XURXUIImagePresenterData* pRecord = static_cast<const XURXUIImagePresenterData*>(a_pRecord);

	SetColour(TXUIImage::MakeTintColour(GetFlags_Opacity()));
	// No Fit is needed at this point: SetImage fits with this mode once there is a texture.
	m_eSizeMode = pRecord->m_uiSizeMode;
	m_iDataAssoc = pRecord->m_uiDataAssoc;
	m_uiBrushFlags = pRecord->m_uiBrushFlags;
	return TTRUE;
}

void TXUIImagePresenter::SetImage(const TWCHAR* a_wszPath)
{
	// A null or empty path keeps the image already set; it does not clear it.
	if (a_wszPath == TNULL || a_wszPath[0] == 0) return;
	m_pTexture = TXUIImage::FindPathTexture(a_wszPath);
	// The first image creates the material and later ones only swap its texture, so there is one
	// material per presenter. Without a 2D GUI none is made, and the next SetImage tries again.
	// The path itself is not kept.
	if (m_pMaterial != TNULL) {
		m_pMaterial->SetTexture(m_pTexture);
	}
	else {
		T2GUI* pGUI = T2GUI::GetInstance();
		if (pGUI != TNULL) m_pMaterial = pGUI->CreateMaterial(m_pTexture);
	}
	Fit();
}

void TXUIImagePresenter::Fit()
{
	// Recorded even without a texture, which keeps Tick from calling this on each frame. When
	// auto-size then changes the size, the record is out of date on purpose of nothing more than
	// one extra fit at the next Tick.
	m_iFittedWidth = m_iWidth;
	m_iFittedHeight = m_iHeight;
	if (m_pTexture == TNULL) return;

	TFLOAT fTexWidth = TFLOAT(m_pTexture->GetWidth());
	TFLOAT fTexHeight = TFLOAT(m_pTexture->GetHeight());
	if (m_eSizeMode == TXUIImage::SIZEMODE_AUTOSIZE) SetDimensions(fTexWidth, fTexHeight);
	TXUIImage::GetSizeModeUVs(m_eSizeMode, GetWidth(), GetHeight(), fTexWidth, fTexHeight, m_vUV0, m_vUV1);
}

void TXUIImagePresenter::Tick(TFLOAT a_fDeltaTime)
{
	// Runs before the children tick, so they already see the size that auto-size gives.
	if (m_iWidth != m_iFittedWidth || m_iHeight != m_iFittedHeight) Fit();
	T2GUIElement::Tick(a_fDeltaTime);
}

void TXUIImagePresenter::Render()
{
	if (m_vScale.GetX() == 0.0f || m_vScale.GetY() == 0.0f || m_pMaterial == TNULL) return;
	T2GUI* pGUI = T2GUI::GetInstance();
	T2GUIRenderer* pRenderer = pGUI != TNULL ? pGUI->GetRenderer() : TNULL;
	if (pRenderer == TNULL) return;

	// The rectangle is centred on the origin: a 200x100 element spans -100 to 100 and -50 to 50.
	TFLOAT fHalfWidth = GetWidth() * 0.5f;
	TFLOAT fHalfHeight = GetHeight() * 0.5f;
	pRenderer->SetMaterial(m_pMaterial);
	pRenderer->SetColour(GetColour());
	pRenderer->RenderRectangle(TVector2(-fHalfWidth, -fHalfHeight), TVector2(fHalfWidth, fHalfHeight), m_vUV0, m_vUV1);
}

void TXUIImagePresenter::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                           TUINT32 a_uiPropIndex, TUINT32 a_uiFrom, TUINT32 a_uiTo,
                                           TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIElement::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	TUINT32 uiValue = StepValue(a_uiFrom, a_uiTo, a_fScalar);
	switch (a_uiPropIndex) {
		case XURXUIImagePresenterData::Prop_SizeMode:
			m_eSizeMode = uiValue;
			// Before the first image this only records the size; the stored mode takes effect when
			// SetImage fits.
			Fit();
			break;
		// Only stores the new association. Visibility and texture stay as they are until the next
		// presenter call compares against it.
		case XURXUIImagePresenterData::Prop_Source: m_iDataAssoc = uiValue; break;
		case XURXUIImagePresenterData::Prop_BrushFlags: m_uiBrushFlags = uiValue; break;
		default: break;
	}
}

void TXUIImagePresenter::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex,
                                                TUINT32 a_uiPropIndex, TFLOAT a_fFrom, TFLOAT a_fTo,
                                                TFLOAT a_fScalar)
{
	// The presenter level has no float property.
	if (a_uiObjectIndex > 0)
		TXUIElement::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
