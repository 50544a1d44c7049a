#pragma once
// The decal suites' renderer: a Direct3D 11 renderer on the process's headless device whose
// context records the draw calls it forwards, a 16 x 16 colour target with a depth buffer, a
// current render context (identity projection and model-view until a case sets them) and the
// texture manager; with read-back of the decal ring and of target pixels.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Varen/TSystemManager.h"
#include "game/Render/Decal/ADecalShader_DX11.h"
#include "platform/d3d11/D3D11.h"
#include "tests/platform/d3d11/ForwardingContext.h"

namespace VarenTest {

// Passes every call on to the real context and notes each Draw as (first vertex, count).
class DrawRecordingContext final : public ForwardingContext
{
public:
	using ForwardingContext::ForwardingContext;

	std::vector<std::pair<D3D11::UINT, D3D11::UINT>> m_vecDraws;

	void Draw(D3D11::UINT a_uiCount, D3D11::UINT a_uiFirst) override
	{
		m_vecDraws.emplace_back(a_uiFirst, a_uiCount);
		ForwardingContext::Draw(a_uiCount, a_uiFirst);
	}
};

// A renderer whose scene can be entered without a display.
class SceneRenderDX11 final : public Varen::TRenderDX11
{
public:
	void SetInScene(TBOOL a_bInScene) { m_bInScene = a_bInScene; }
};

class DecalRenderTest : public ::testing::Test
{
protected:
	enum
	{
		SIZE = 16,
	};

	void SetUp() override;
	void TearDown() override;

	// A 2 x 2 texture of one R8G8B8A8 colour (bytes R, G, B, A from the low end).
	Varen::TTexture* MakeTexture(TUINT32 a_uiRGBA);
	// Every vertex of the mesh's ring, read through a staging copy.
	std::vector<ADecalVertex> ReadRing(const ADecalMesh* a_pMesh);
	// R, G, B, A bytes of the target at (x, y), row 0 at the top.
	TUINT32 ReadPixel(int a_iX, int a_iY);
	void ClearTarget();

	SceneRenderDX11* m_pRender = nullptr;
	DrawRecordingContext* m_pRecorder = nullptr;
	D3D11::ID3D11Device* m_pDevice = nullptr;
	Varen::TRenderContextDX11* m_pRenderContext = nullptr;
	Varen::TTextureManager* m_pTextures = nullptr;
	std::vector<Varen::TTexture*> m_vecTextures;
	D3D11::ID3D11ShaderResourceView* m_pTargetView = nullptr;
	D3D11::ID3D11RenderTargetView* m_pTarget = nullptr;
	D3D11::ID3D11DepthStencilView* m_pDepth = nullptr;
};

} // namespace VarenTest
