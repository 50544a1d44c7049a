#pragma once
// The game's Direct3D 11 back end of the 2D GUI renderer, installed as the 2D GUI's renderer at
// start-up. GUI coordinates are display pixels with the origin at the display's centre and y
// pointing up. Every call is one batch of the primitive shader (no batching across calls) under
// a stack of TRANSFORMSTACKSIZE transforms in the GUI's fixed-point format; the blend state is
// whatever the primitive shader holds.
//
// A push onto the full stack and a pop at its base are reported and refused. A refused push also
// takes the pop that pairs with it, so a tree nested too deep draws its deeper elements under the
// last transform that fitted and the stack comes back balanced.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"

namespace Varen {
class T2GUIMaterial;
class T2GUITransform;
class TMatrix44;
class TTexture;
class TVector2;
} // namespace Varen

class A2GUIRenderer : public Varen::T2GUIRenderer
{
public:
	// A strip holds fewer vertices than this; a longer one is reported and not drawn.
	static constexpr TINT MAXVERTS = 128;
	// Texture names are lower-cased in a buffer of this many characters, terminator included.
	static constexpr TINT TEXTURE_NAME_SIZE = 512;

	// What the back end asks of the GPU. The default one drives the primitive shader, the
	// renderer's current context and the device viewport; tests record the calls instead.
	class Device
	{
	public:
		virtual ~Device() = default;
		// The current display in pixels.
		virtual void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) = 0;
		virtual void FlushOrderTables() = 0;
		// Model-view and world-view matrices of the current render context.
		virtual void SetViewMatrix(const Varen::TMatrix44& a_rMatrix) = 0;
		// The current context's projection made orthographic with this centre and scale, near 0
		// and far 1 (its other parameters kept); the context then updates its matrices.
		virtual void SetOrthographic(const Varen::TVector2& a_rvCentre, const Varen::TVector2& a_rvScale) = 0;
		// The device viewport in pixels from the top-left corner, depth 0 to 1.
		virtual void SetViewport(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fWidth, TFLOAT a_fHeight) = 0;
		// The primitive shader's texture; null draws untextured.
		virtual void SetTexture(Varen::TTexture* a_pTexture) = 0;
		// One batch of the primitive shader (a TPrimShader::PRIMTYPE).
		virtual void Draw(TUINT32 a_ePrimType, const Varen::TPrimShader::Vertex* a_pVertices, TINT a_iCount) = 0;
		// The texture manager's texture of that (lower-case) name, or its invalid texture; a miss
		// is reported in the requester's name (TMissingAssets).
		virtual Varen::TTexture* FindTexture(const TCHAR* a_szName, const TCHAR* a_szRequester) = 0;
	};

	// Draws through the primitive shader and the Direct3D 11 renderer.
	A2GUIRenderer();
	// Draws through a_pDevice, which must outlive the renderer.
	explicit A2GUIRenderer(Device* a_pDevice);
	~A2GUIRenderer() override;

	// The lower-cased file name after the last '\' or '/', found in the requester's name; a name
	// that does not fit the buffer is reported and gives null.
	Varen::TTexture* GetTexture(const TCHAR* a_szTextureName, const TCHAR* a_szRequester);
	// The GUI renderer's slot: a caller through T2GUIRenderer names no class, so its misses name
	// the interface it called.
	Varen::TTexture* GetTexture(const TCHAR* a_szTextureName) override;
	void BeginScene() override;
	void EndScene() override;
	// A material of another class than T2GUIMaterial is reported and changes nothing.
	void SetMaterial(Varen::T2GUIMaterial* a_pMaterial) override;
	void PushTransform(const Varen::T2GUITransform& a_rTransform, const Varen::TVector2& a_rAnchor,
	                   const Varen::TVector2& a_rPivot) override;
	void PopTransform() override;
	void SetTransform(const Varen::T2GUITransform& a_rTransform) override;
	void SetColour(TUINT32 a_uiColour) override { m_uiColour = a_uiColour; }
	void RenderRectangle(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB, const Varen::TVector2& a_rvUVA,
	                     const Varen::TVector2& a_rvUVB) override;
	// Null texture coordinates give (0, 0); the scales are not used by this back end.
	void RenderTriStrip(const Varen::TVector2* a_pvPoints, const Varen::TVector2* a_pvUVs, TINT a_iCount,
	                    TFLOAT a_fScaleX, TFLOAT a_fScaleY) override;
	void RenderLine(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB) override;
	void RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	// Three segments: (x1, y1), (x2, y2), (x1, y2), (x1, y1).
	void RenderOutline(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB) override;
	void RenderFilledRectangle(const Varen::TVector2& a_rvA, const Varen::TVector2& a_rvB) override;
	// Neither indexed form is supported here: each reports once and draws nothing.
	void RenderIndexedTriList(const Varen::TVector2* a_pvPoints, const Varen::TVector2* a_pvUVs, const void* a_pIndices,
	                          TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                          TFLOAT a_fScaleY) override;
	void RenderIndexedTriStripColoured(const Varen::TVector2* a_pvPoints, const Varen::TVector2* a_pvUVs,
	                                   const TUINT32* a_puiColours, const void* a_pIndices, TINT a_iIndexCount,
	                                   TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                                   TFLOAT a_fScaleY) override;
	// Divides by display size / GUI root size; unchanged while there is no sized root.
	void ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	// The device viewport becomes the rectangle's display pixels (at least 1 x 1); the model-view
	// goes to identity until the next push, pop or set.
	void BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	// The whole display again; the rectangle is not used.
	void EndClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;

	// A new T2GUIMaterial of the texture GetTexture finds for the name in the requester's name.
	// Not virtual, so that the requester's default is the caller's file whatever the static type;
	// the texture form below is the one to override.
	Varen::T2GUIMaterial* CreateMaterial(const TCHAR* a_szTextureName, const TCHAR* a_szRequester = __builtin_FILE());
	// A new, created T2GUIMaterial of the texture, from the frequent-allocations pool.
	virtual Varen::T2GUIMaterial* CreateMaterial(Varen::TTexture* a_pTexture);
	// OnDestroy, then delete; null is ignored.
	virtual void DestroyMaterial(Varen::T2GUIMaterial* a_pMaterial);
	// The material's texture size, 0 without texture.
	virtual TUINT32 GetMaterialWidth(Varen::T2GUIMaterial* a_pMaterial);
	virtual TUINT32 GetMaterialHeight(Varen::T2GUIMaterial* a_pMaterial);

	// Hands a changed top transform to the render context.
	void FlushTransform();

	TINT GetTransformStackPointer() const { return m_iTransformStackPointer; }
	const Varen::T2GUITransform& GetTopTransform() const;
	TUINT32 GetColour() const { return m_uiColour; }
	Varen::T2GUIMaterial* GetMaterial() const { return m_pMaterial; }

private:
	// One batch of a_iCount vertices at the points, untextured for the call (the material is
	// restored after it).
	void RenderUntextured(TUINT32 a_ePrimType, const Varen::TVector2* a_pvPoints, TINT a_iCount);
	void FillVertex(Varen::TPrimShader::Vertex& a_rVertex, TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fU, TFLOAT a_fV) const;

	Device* m_pOwnDevice;
	Device* m_pDevice;
	Varen::T2GUITransform* m_pTransformStack;
	TINT m_iTransformStackPointer;
	// Pushes refused on the full stack whose pops are still to come.
	TINT m_iRefusedPushes;
	TUINT32 m_uiColour;
	TBOOL m_bDirty;
	Varen::T2GUIMaterial* m_pMaterial;
};
