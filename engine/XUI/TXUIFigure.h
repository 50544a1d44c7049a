#pragma once
// The XUI element of an "XuiFigure" record: an outline shared through the shape cache, drawn as
// a fill (solid, a linear or radial gradient texture, or an image texture) and a stroke strip.
// Resizing, recolouring and animating only mark what must be rebuilt; PreRender rebuilds it
// once per frame. See docs/xui-figures.md.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/XUI/TXUIElement.h"

namespace Varen {

class T2GUIMaterial;
class T2GUIRenderer;
class TTexture;
class TVector2;
class TXUIShape;
class XURXUIFillData;
class XURXUIGradientData;

class TXUIFigure : public TXUIElement
{
	TDECLARE_CLASS(TXUIFigure, TXUIElement)

public:
	// Two signed 16-bit values, value = stored / 128.
	struct ScaleVector2
	{
		static constexpr TFLOAT ONE = 128.0f;

		ScaleVector2() : m_iX(TINT16(ONE)), m_iY(TINT16(ONE)) {}

		TFLOAT GetX() const { return TFLOAT(m_iX) / ONE; }
		TFLOAT GetY() const { return TFLOAT(m_iY) / ONE; }
		// Values * 128, truncated toward zero, low 16 bits kept; outside the 32-bit range (or
		// not a number) 0.
		void Set(TFLOAT a_fX, TFLOAT a_fY);

		TINT16 m_iX;
		TINT16 m_iY;
	};

	enum : TUINT32
	{
		FLAGS_CREATED = 0x001,
		FLAGS_GRADIENTDIRTY = 0x002,
		FLAGS_STROKEDIRTY = 0x004,
		FLAGS_UVSDIRTY = 0x008,
		FLAGS_FILLTRANSFORMDIRTY = 0x010,
		FLAGS_FILLMESHDIRTY = 0x020,
		FLAGS_COLOURDIRTY = 0x040,
		FLAGS_CLOSED = 0x080,
		// The first or the last point of the outline is curved.
		FLAGS_CURVEDEND = 0x100,
		FLAGS_FILLTYPE_SHIFT = 9,
		// Bit 9 alone tells a radial gradient (3) from a linear one (2).
		FLAGS_RADIAL = 1u << FLAGS_FILLTYPE_SHIFT,
	};

	// Fill types; the field holds 0..6.
	enum : TUINT32
	{
		FILL_NONE,
		FILL_SOLID,
		FILL_LINEAR,
		FILL_RADIAL,
		FILL_TEXTURE,
		FILL_MASK = 7,
	};

	static constexpr TUINT32 GRADIENT_WIDTH = 32;
	static constexpr TUINT32 RADIAL_GRADIENT_HEIGHT = 32;
	static constexpr TFLOAT DEGREES_TO_RADIANS = 0.017453292f;
	// The texture-space point the fill transform turns about.
	static constexpr TFLOAT FILL_CENTRE = 0.5f;
	// The XUI renderer draws fewer vertices than this in one indexed draw.
	static constexpr TUINT32 MAX_DRAW_VERTS = 1024;

	// Draw the fill mesh of solid figures (on); draw white lines along outlines and strokes
	// (off).
	static TBOOL ms_bDrawFillMesh;
	static TBOOL ms_bDebugOutline;

	TXUIFigure();
	// Releases the gradient texture, the material, the arrays, the shape and the fill mesh.
	~TXUIFigure() override;

	TBOOL Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren) override;
	// Rebuilds what the flags mark, then the element's PreRender.
	void PreRender() override;
	// Nothing at a zero scale; else the fill, the stroke, then the children.
	void Render() override;
	// Size scale = size / the size at creation; the stroke, the texture coordinates and the fill
	// mesh follow at the next PreRender.
	void SetWidth(TFLOAT a_fWidth) override;
	void SetHeight(TFLOAT a_fHeight) override;
	void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight) override;
	void SetAlpha(TFLOAT a_fAlpha) override;
	// Object 0 is the figure level (only Closed acts); higher ones go to the element level.
	void ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar) override;
	void ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
	                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar) override;
	// A property of the stroke (sub-object 0), the gradient (3) or the fill (any other);
	// a_uiIndex is the stop of a gradient property.
	void ApplySubFloatProp(TXUIResource* a_pResource, TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex, TFLOAT a_fFrom,
	                       TFLOAT a_fTo, TFLOAT a_fScalar, TUINT32 a_uiIndex);
	void ApplySubProp(TXUIResource* a_pResource, TUINT32 a_uiSubObject, TUINT32 a_uiPropIndex, TUINT32 a_uiFrom,
	                  TUINT32 a_uiTo, TFLOAT a_fScalar, TUINT32 a_uiIndex);

	void SetStrokeWidth(TFLOAT a_fWidth);
	void SetStrokeColour(TUINT32 a_uiColour) { m_uiStrokeColour = a_uiColour; }
	void SetFillColour(TUINT32 a_uiColour);
	// Degrees.
	void SetFillRotation(TFLOAT a_fDegrees);
	// Ignored for an index past the stops or an unchanged value.
	void SetStopPosition(TUINT32 a_uiIndex, TFLOAT a_fPosition);
	void SetStopColour(TUINT32 a_uiIndex, TUINT32 a_uiColour);
	// A type of FILL_MASK or more is reported and changes nothing.
	void SetFillType(TUINT32 a_uiType);
	// The texture of the name's lower-cased file part; an empty name gives the texture
	// manager's invalid texture. The name is kept, not copied.
	void SetFillTexture(const TWCHAR* a_wszName);
	void SetFlag(TUINT32 a_uiBits, TBOOL a_bSet);

	TUINT32 GetFillType() const { return (m_uiFigureFlags >> FLAGS_FILLTYPE_SHIFT) & FILL_MASK; }
	TUINT32 GetFigureFlags() const { return m_uiFigureFlags; }
	TFLOAT GetStrokeWidth() const { return m_fStrokeWidth; }
	TUINT32 GetStrokeColour() const { return m_uiStrokeColour; }
	TUINT32 GetFillColour() const { return m_uiFillColour; }
	TFLOAT GetFillRotation() const { return m_fFillRotation; }
	const ScaleVector2& GetFillScale() const { return m_vFillScale; }
	const T2GUITransform& GetFillTransform() const { return m_oFillTransform; }
	const ScaleVector2& GetSizeScale() const { return m_vSizeScale; }
	const ScaleVector2& GetShapeScale() const { return m_vShapeScale; }
	const PackedPosition& GetFigureDims() const { return m_vFigureDims; }
	TXUIShape* GetShape() const { return m_pShape; }
	TXUIShape* GetFillMesh() const { return m_pFillMesh; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TTexture* GetGradientTexture() const { return m_pGradientTexture; }
	TTexture* GetFillImageTexture() const { return m_pFillImageTexture; }
	const TVector2* GetStrokeVertices() const { return m_pStrokeVerts; }
	TUINT16 GetNumStrokeVertices() const { return m_uiNumStrokeVerts; }
	// The strip vertices Render draws: all for a closed figure, without the closing segment
	// for an open one (none when the strip is shorter than that segment).
	TUINT32 GetNumDrawnStrokeVertices() const;
	TUINT16 GetNumStops() const { return m_uiNumStops; }
	const TUINT32* GetStopColours() const { return m_puiStopColours; }
	const TFLOAT* GetStopPositions() const { return m_pfStopPositions; }
	const ScaleVector2* GetFillUVs() const { return m_pFillUVs; }
	// Width x height texels, ARGB, row 0 first; null before the first build.
	const TUINT32* GetGradientPixels() const { return m_puiGradientPixels; }
	TUINT32 GetGradientWidth() const { return m_uiGradientWidth; }
	TUINT32 GetGradientHeight() const { return m_uiGradientHeight; }
	TUINT16 GetWrapX() const { return m_uiWrapX; }
	TUINT16 GetWrapY() const { return m_uiWrapY; }

	// Per channel ((b - a) * trunc(t * 255) + a * 256) >> 8 in 32-bit unsigned arithmetic: t = 1
	// reaches 255/256 of the way. b when a equals b.
	static TUINT32 LerpColour(TUINT32 a_uiA, TUINT32 a_uiB, TFLOAT a_fT);
	// The name narrowed to 8 bits, cut after its last backslash and lower-cased into a_szOut
	// (a_iSize bytes with the terminator).
	static void StripTexturePath(const TWCHAR* a_wszName, TCHAR* a_szOut, TINT a_iSize);

private:
	TBOOL LoadFill(TXUIResource* a_pResource, const XURXUIFillData& a_rFill);
	TBOOL LoadGradient(const XURXUIGradientData& a_rGradient, TBOOL a_bRadial);
	// Fills the pixels and, the first time, makes the device texture and the material; later
	// builds upload the new pixels to the same texture.
	TBOOL BuildGradientTexture(TBOOL a_bRadial);
	// The gradient's colour at a fraction 0..1 of its length.
	TUINT32 GetGradientColour(TFLOAT a_fFrac, TBOOL a_bRadial) const;
	void UpdateFillUVs();
	void RebuildFillTransform();
	void BuildStroke();
	// The texture manager's texture of the name, null without a manager.
	static TTexture* FindFillTexture(const TWCHAR* a_wszName);
	void ReleaseGradientTexture();
	// Size scale from the current size over the size at creation; marks what follows it.
	void UpdateSizeScale(TBOOL a_bX, TFLOAT a_fSize);
	// The outline's scale when drawn: shape scale times size scale.
	TFLOAT GetDrawScaleX() const { return m_vShapeScale.GetX() * m_vSizeScale.GetX(); }
	TFLOAT GetDrawScaleY() const { return m_vShapeScale.GetY() * m_vSizeScale.GetY(); }
	// White lines along the outline, its triangles and the stroke strip.
	void RenderDebugOutline(T2GUIRenderer* a_pRenderer);

	TUINT32 m_uiFigureFlags;
	ScaleVector2* m_pFillUVs;
	T2GUIMaterial* m_pMaterial;
	TTexture* m_pGradientTexture;
	TFLOAT m_fStrokeWidth;
	TUINT32 m_uiStrokeColour;
	T2GUITransform m_oFillTransform;
	TVector2* m_pStrokeVerts;
	TUINT16 m_uiNumStrokeVerts;
	TUINT16 m_uiNumStops;
	TUINT32* m_puiStopColours;
	TFLOAT* m_pfStopPositions;
	PackedPosition m_vFigureDims;
	ScaleVector2 m_vSizeScale;
	ScaleVector2 m_vShapeScale;
	TXUIShape* m_pShape;
	TXUIShape* m_pFillMesh;
	TUINT32* m_puiGradientPixels;
	TUINT32 m_uiGradientWidth;
	TUINT32 m_uiGradientHeight;
	TFLOAT m_fFillRotation;
	ScaleVector2 m_vFillScale;
	TTexture* m_pFillImageTexture;
	const TWCHAR* m_wszFillTextureName;
	TUINT32 m_uiFillColour;
	TUINT16 m_uiWrapX;
	TUINT16 m_uiWrapY;
};

} // namespace Varen
