#pragma once
// The XUI element that draws one texture in its rectangle ("XuiImage" records). The scene file
// names the texture by an image path, found by its lower-cased file name among the loaded
// textures. A size mode fits the texture to the rectangle, and the fit follows size changes.
// The image is tinted light grey and takes the element's opacity as its alpha.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIMaterial;
class TTexture;

class TXUIImage : public TXUIElement
{
	TDECLARE_CLASS(TXUIImage, TXUIElement)

public:
	// Size modes: how the texture fits the rectangle. Any other value stretches it.
	enum : TUINT32
	{
		// One texel per pixel from the top-left corner.
		SIZEMODE_TOPLEFT = 0,
		// The element takes the texture's size.
		SIZEMODE_AUTOSIZE = 1,
		// One texel per pixel, centred.
		SIZEMODE_CENTRE = 2,
		SIZEMODE_STRETCH = 4,
		// Aspect kept, anchored top-left.
		SIZEMODE_ASPECT = 8,
		// Aspect kept, centred.
		SIZEMODE_ASPECT_CENTRE = 16,
	};

	// RGB of the tint; the alpha is the element's opacity.
	static constexpr TUINT32 TINT_RGB = 0x00EBEBEB;
	// Characters of a texture name kept, the terminator not counted.
	static constexpr TINT TEXTURE_NAME_LENGTH = 255;

	TXUIImage();
	// Destroys the material when it owns it.
	~TXUIImage() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Fits again when the size changed since the last fit, then ticks the children.
	void Tick(TFLOAT a_fDeltaTime) override;
	// One textured rectangle centred on the origin; nothing at a zero scale.
	void Render() override;
	// Object 0 is the image level, whose properties step; higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;

	// Shows the texture of another path (the pointer is kept); the same pointer changes nothing.
	void SetImagePath(const TWCHAR* a_wszPath);

	// The texture of a path's last component (after the last backslash, else the last slash),
	// low bytes lower-cased, at most TEXTURE_NAME_LENGTH characters: the texture manager's
	// fallback texture when none has that name, null without a texture manager.
	static TTexture* FindPathTexture(const TWCHAR* a_wszPath);
	// The texture coordinates of a size mode for an a_fWidth x a_fHeight rectangle and an
	// a_fTexWidth x a_fTexHeight texture. Auto-size gives the whole texture.
	static void GetSizeModeUVs(TUINT32 a_eSizeMode, TFLOAT a_fWidth, TFLOAT a_fHeight, TFLOAT a_fTexWidth,
	                           TFLOAT a_fTexHeight, TVector2& a_rvUV0, TVector2& a_rvUV1);
	// Alpha trunc(a_fOpacity * 255) over TINT_RGB.
	static TUINT32 MakeTintColour(TFLOAT a_fOpacity);

	TUINT32 GetSizeMode() const { return m_eSizeMode; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TTexture* GetTexture() const { return m_pTexture; }
	const TVector2& GetUV0() const { return m_vUV0; }
	const TVector2& GetUV1() const { return m_vUV1; }
	const TWCHAR* GetImagePath() const { return m_wszImagePath; }
	TUINT32 GetBrushFlags() const { return m_uiBrushFlags; }

private:
	// Stores the size, then sets the texture coordinates by the size mode (auto-size resizes
	// the element first). Nothing more without a named texture.
	void Fit();

	TUINT32 m_eSizeMode;
	T2GUIMaterial* m_pMaterial;
	TBOOL m_bOwnsMaterial;
	TTexture* m_pTexture;
	TVector2 m_vUV0;
	TVector2 m_vUV1;
	const TWCHAR* m_wszImagePath;
	TUINT32 m_uiBrushFlags;
	// The packed size (sixths) at the last fit.
	TINT16 m_iFittedWidth;
	TINT16 m_iFittedHeight;
};

} // namespace Varen
