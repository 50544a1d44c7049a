// The heat constant on the headless device: what a hot plate writes to pixel-shader register 18
// through its neighbours reaches a pixel program that reads c18, drawn into the fixture's target.
#include <gtest/gtest.h>

#include "engine/Platform/DX11/TRenderDX11.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"

namespace {

using namespace D3D11;

// Outputs pixel constant register 18 as the colour, opaque.
const char* const s_szHeatReader = R"(
cbuffer PSConstants : register(b0)
{
	float4 g_vHeat : packoffset(c18);
};
struct PSIn { float4 pos : SV_POSITION; float4 col : COLOR; float2 uv : TEXCOORD0; };
float4 main(PSIn i) : SV_TARGET { return float4(g_vHeat.xyz, 1.0); }
)";

// A hot plate whose heat writes the test makes directly.
class AHeatHazard : public APropHazard
{
public:
	void Heat(TFLOAT a_fStrength) { WriteHeat(a_fStrength); }
};

class APropHazardHeatGLTest : public VarenTest::RenderFixture
{
protected:
	void SetUp() override
	{
		RenderFixture::SetUp();
		if (HasFatalFailure()) return;
		ID3DBlob* pCode = m_pRender->CompileShader(s_szHeatReader, "main", "ps_4_0", nullptr);
		ASSERT_NE(pCode, nullptr);
		ASSERT_TRUE(SUCCEEDED(m_pRender->CreatePixelShader(pCode->GetBufferPointer(), pCode->GetBufferSize(), &m_pReader)));
		pCode->Release();
		m_pContext->PSSetShader(m_pReader, nullptr, 0);
	}
	void TearDown() override
	{
		if (m_pReader != nullptr) m_pReader->Release();
		RenderFixture::TearDown();
	}
	// The register's x, y and z as red, green and blue bytes.
	TUINT32 Register18()
	{
		Clear({0, 0, 0, 0});
		DrawFullScreen(0.5f, {0, 0, 0, 1});
		return ReadPixel(8, 8);
	}

	ID3D11PixelShader* m_pReader = nullptr;
};

TEST_F(APropHazardHeatGLTest, TheHeatStrengthAndItsScaleReachRegister18AndTheIdleValueFollows)
{
	AHeatHazard oPlate;
	oPlate.Heat(0.6f);
	// (0.6, 2^-5, 0, 0) as bytes.
	EXPECT_TRUE(VarenTest::PixelNear(Register18(), VarenTest::RGBA(153, 8, 0, 255)));
	oPlate.Heat(APropHazard::HEAT_IDLE_STRENGTH);
	EXPECT_TRUE(VarenTest::PixelNear(Register18(), VarenTest::RGBA(128, 4, 0, 255)));
}

} // namespace
