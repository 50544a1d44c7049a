#pragma once
// The XUI element that draws the image its owner hands down ("XuiImagePresenter" records): a
// control's image path or a list item's image, passed on by the presenter distribution of
// scenes, groups and visuals, which matches presenters by their data association. It fits the
// texture by a size mode as the image does and has no material until it is given an image.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIMaterial;
class TTexture;

class TXUIImagePresenter : public TXUIElement
{
	TDECLARE_CLASS(TXUIImagePresenter, TXUIElement)

public:
	TXUIImagePresenter();
	// Destroys the material, if any.
	~TXUIImagePresenter() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Fits again when the size changed since the last fit, then ticks the children.
	void Tick(TFLOAT a_fDeltaTime) override;
	// One textured rectangle centred on the origin; nothing at a zero scale or without an image.
	void Render() override;
	// Object 0 is the presenter level, whose properties step; higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// Shows the texture of a path (named as TXUIImage names it), creating the material on first
	// use. A null or empty path keeps the image shown.
	void SetImage(const TWCHAR* a_wszPath);

	TUINT32 GetSizeMode() const { return m_eSizeMode; }
	TUINT32 GetDataAssoc() const { return m_iDataAssoc; }
	TUINT32 GetBrushFlags() const { return m_uiBrushFlags; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TTexture* GetTexture() const { return m_pTexture; }
	const TVector2& GetUV0() const { return m_vUV0; }
	const TVector2& GetUV1() const { return m_vUV1; }

private:
	// Stores the size, then sets the texture coordinates by the size mode (auto-size resizes
	// the element first). Nothing more without a texture.
	void Fit();

	TUINT32 m_eSizeMode;
	T2GUIMaterial* m_pMaterial;
	TTexture* m_pTexture;
	TVector2 m_vUV0;
	TVector2 m_vUV1;
	TUINT32 m_iDataAssoc;
	TUINT32 m_uiBrushFlags;
	// The packed size (sixths) at the last fit.
	TINT16 m_iFittedWidth;
	TINT16 m_iFittedHeight;
};

} // namespace Varen
