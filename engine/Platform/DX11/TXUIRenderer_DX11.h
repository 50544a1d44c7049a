#pragma once
// The XUI system's back end of the 2D GUI renderer on the Direct3D 11 renderer. Most primitives
// are batches of the primitive shader, each kind with its own fixed blend setting; the two
// indexed operations (figure fills and fringes) fill one static vertex array and draw it on the
// device with the primitive shader's programs. Clipping brackets children with the depth test:
// while a clip is open only pixels whose depth equals the incoming depth pass.
//
// Everything the renderer asks of the render back end and the primitive shader goes through a
// TXUIRenderDevice: the Direct3D 11 one by default, a recording one in tests.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIRenderer.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Platform/DX11/TPrimShader_DX11.h"
#include "platform/d3d11/D3D11Types.h"

namespace Varen {

class TRenderContextDX11;

class TXUIRenderDevice
{
public:
	virtual ~TXUIRenderDevice() = default;

	// Render back end: display size in pixels, scene bracket, order tables and context.
	virtual void GetDisplaySize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight) = 0;
	virtual TBOOL IsInScene() = 0;
	virtual void FlushOrderTables() = 0;
	virtual TRenderContextDX11* GetRenderContext() = 0;

	// Pending render-state keys, applied at the next draw.
	virtual void SetZMode(TBOOL a_bEnable, D3D11::D3D11_COMPARISON_FUNC a_eComparison, TBOOL a_bWrite) = 0;
	virtual void SetBlendMode(TBOOL a_bEnable, D3D11::D3D11_BLEND_OP a_eOperation, D3D11::D3D11_BLEND a_eSource,
	                          D3D11::D3D11_BLEND a_eDest) = 0;
	// The whole 64-bit depth-state key.
	virtual TUINT64 GetDepthState() = 0;
	virtual void SetDepthState(TUINT64 a_uiKey) = 0;
	virtual void SetCullMode(D3D11::D3D11_CULL_MODE a_eMode) = 0;
	// One of the back end's preset samplers on a pixel-shader stage.
	virtual void SetSampler(TUINT32 a_uiStage, TUINT32 a_uiSampler) = 0;
	virtual void SetVertexShaderConstants(TINT a_iFirst, const void* a_pData, TINT a_iCount) = 0;
	virtual void SelectTexture(TTexture* a_pTexture, TUINT32 a_uiStage) = 0;
	// Copies indices and vertices into the back end's dynamic buffers and draws them.
	virtual void DrawIndexedImmediate(D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology, TUINT32 a_uiIndexCount,
	                                  const void* a_pIndices, D3D11::DXGI_FORMAT a_eIndexFormat,
	                                  const void* a_pVertices, TUINT32 a_uiStride, TUINT32 a_uiVertexCount) = 0;

	// The immediate device context.
	virtual void SetViewport(const D3D11::D3D11_VIEWPORT& a_rViewport) = 0;
	// The primitive shader's programs and input layout, set on the context directly.
	virtual void SetPrimVertexShader() = 0;
	virtual void SetPrimPixelShader(TBOOL a_bTextured) = 0;
	virtual void SetPrimInputLayout() = 0;

	// The primitive shader's batches.
	virtual void SetPrimBlendMode(TUINT32 a_eBlendMode) = 0;
	virtual void SetPrimTexture(TTexture* a_pTexture) = 0;
	virtual void StartRendering(TUINT32 a_ePrimType) = 0;
	virtual TPrimShader::Vertex* GetCurrentVertex() = 0;
	virtual void AddVert() = 0;
	virtual void EndRendering() = 0;
};

class TXUIRenderer : public T2GUIRenderer
{
public:
	// A strip or indexed draw holds at most MAXVERTS - 1 vertices.
	static constexpr TINT MAXVERTS = 1024;

	// Draws through the Direct3D 11 renderer and its primitive shader.
	TXUIRenderer();
	// Draws through a_pDevice, which outlives the renderer.
	explicit TXUIRenderer(TXUIRenderDevice* a_pDevice);
	~TXUIRenderer() override;

	void BeginScene() override;
	void EndScene() override;
	void SetMaterial(T2GUIMaterial* a_pMaterial) override;
	// A push onto a full stack, or a pop at the base, is reported and refused. A refused push
	// also takes the pop that pairs with it, so the stack comes back balanced.
	void PushTransform(const T2GUITransform& a_rTransform, const TVector2& a_rAnchor, const TVector2& a_rPivot) override;
	void PopTransform() override;
	void SetTransform(const T2GUITransform& a_rTransform) override;
	void SetColour(TUINT32 a_uiColour) override { m_uiColour = a_uiColour; }
	void RenderRectangle(const TVector2& a_rvA, const TVector2& a_rvB, const TVector2& a_rvUVA,
	                     const TVector2& a_rvUVB) override;
	void RenderTriStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, TINT a_iCount, TFLOAT a_fScaleX,
	                    TFLOAT a_fScaleY) override;
	void RenderLine(const TVector2& a_rvA, const TVector2& a_rvB) override;
	void RenderLine(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	void RenderOutline(const TVector2& a_rvA, const TVector2& a_rvB) override;
	void RenderFilledRectangle(const TVector2& a_rvA, const TVector2& a_rvB) override;
	// Both indexed forms refuse (reported) a vertex count outside 0..MAXVERTS - 1, an index size
	// other than 2 or 4, and an index at or past the vertex count, drawing nothing.
	void RenderIndexedTriList(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const void* a_pIndices,
	                          TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                          TFLOAT a_fScaleY) override;
	void RenderIndexedTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
	                                   const TUINT32* a_puiColours, const void* a_pIndices, TINT a_iIndexCount,
	                                   TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX,
	                                   TFLOAT a_fScaleY) override;
	void ScaleToGUI(TFLOAT& a_rfX, TFLOAT& a_rfY) override;
	// The rectangle is not used: children drawn between the two pass the depth test only where
	// their depth equals what is already there.
	void BeginClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;
	void EndClip(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2) override;

	// Width and height of the material's texture, 0 without one.
	virtual TUINT32 GetMaterialWidth(T2GUIMaterial* a_pMaterial);
	virtual TUINT32 GetMaterialHeight(T2GUIMaterial* a_pMaterial);
	virtual void RenderTriStripColoured(const TVector2* a_pvPoints, const TVector2* a_pvUVs,
	                                    const TUINT32* a_puiColours, TINT a_iCount, TFLOAT a_fScaleX,
	                                    TFLOAT a_fScaleY);

	// Writes the top of the stack into the render context's model-view and world-view matrices.
	void FlushTransform();
	// Makes the rectangle with corners (x1, y1) and (x2, y2) in the top transform's space, in
	// display pixels clamped to the display, the device viewport; an empty one changes nothing.
	void SetViewport(TFLOAT a_fX1, TFLOAT a_fY1, TFLOAT a_fX2, TFLOAT a_fY2);
	// The whole display, depth 0 to 1.
	void ResetViewport();

	TINT GetTransformStackPointer() const { return m_iTransformStackPointer; }
	const T2GUITransform& GetTopTransform() const { return m_pTransforms[m_iTransformStackPointer]; }
	TBOOL IsTransformDirty() const { return m_bTransformDirty; }
	TUINT32 GetColour() const { return m_uiColour; }
	T2GUIMaterial* GetMaterial() const { return m_pMaterial; }
	TUINT64 GetOldDepthState() const { return m_uiOldDepthState; }

private:
	void FlushTransformIfDirty()
	{
		if (m_bTransformDirty) FlushTransform();
	}
	// Opens a primitive-shader batch of the given kind and blend mode.
	void StartBatch(TUINT32 a_eBlendMode, TUINT32 a_ePrimType);
	void AddVertex(TFLOAT a_fX, TFLOAT a_fY, TUINT32 a_uiColour, TFLOAT a_fU, TFLOAT a_fV);
	// Strips with a colour each (a_puiColours) or all in m_uiColour.
	void DrawStrip(const TVector2* a_pvPoints, const TVector2* a_pvUVs, const TUINT32* a_puiColours, TINT a_iCount,
	               TFLOAT a_fScaleX, TFLOAT a_fScaleY);
	// An untextured opaque batch through the given corners; the material is put back after it.
	void DrawUntextured(TUINT32 a_ePrimType, const TVector2* a_pvCorners, TINT a_iCount);
	// True when the indexed draw lies within the vertex array and its indices within the count.
	TBOOL CheckIndexedDraw(const void* a_pIndices, TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount);
	void DrawIndexed(D3D11::D3D11_PRIMITIVE_TOPOLOGY a_eTopology, const TVector2* a_pvPoints,
	                 const TVector2* a_pvUVs, const TUINT32* a_puiColours, const void* a_pIndices,
	                 TINT a_iIndexCount, TINT a_iIndexSize, TINT a_iVertexCount, TFLOAT a_fScaleX, TFLOAT a_fScaleY);
	void GetGUISize(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);

	TXUIRenderDevice* m_pDevice;
	T2GUITransform* m_pTransforms;
	TINT m_iTransformStackPointer;
	// Pushes refused on the full stack whose pops are still to come.
	TINT m_iRefusedPushes;
	TUINT32 m_uiColour;
	TBOOL m_bTransformDirty;
	T2GUIMaterial* m_pMaterial;
	TUINT64 m_uiOldDepthState;
};

} // namespace Varen
