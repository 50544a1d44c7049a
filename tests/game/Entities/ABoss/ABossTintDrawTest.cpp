// The boss's glow on the headless device: the colour-change material as the boss prepares it
// (two textures, combiner modes 0 and 22, the white texture in stage 1, blend mode 13) draws with
// the tint in pixel registers 2 and 7, as the boss's tint sets them.
#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/ABoss/ABoss.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"

namespace {

using namespace SkinTest;
using Varen::TMatrix44;
using Varen::TVector3;

class ABossTintDrawTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pSkeleton = Skeleton(1);
		m_pContext3D->SetSkeletonInstance(m_pSkeleton);
		m_pGlow = Material(0, {Texture(RGBA(255, 0, 0))});
		m_pGlow->SetTextureNum(2);
		m_pGlow->SetTevMode(0, 0);
		m_pGlow->SetTevMode(1, ABoss::SKIN_TINT_TEVMODE);
		m_pGlow->SetTexture(1, m_pTextures->GetWhiteTexture());
		m_pGlow->SetBlendMode(ABoss::SKIN_TINT_BLENDMODE, 0);
	}

	// The one draw of a triangle of the glow material.
	DrawRecord DrawGlow()
	{
		ASkinMeshHAL* pMesh =
		    Mesh(m_pGlow, {SkinVertex(-1, -1, 0.5f, 0), SkinVertex(1, 1, 0.5f, 0), SkinVertex(-1, 1, 0.5f, 0)}, {0, 1, 2}, {0});
		Varen::TRenderPacket* pPacket = m_pGlow->AddRenderPacket(pMesh);
		pPacket->SetModelViewMatrix(TMatrix44::IDENTITY);
		pPacket->SetSkeletonInstance(m_pSkeleton);
		pPacket->SetAmbientColour(TVector3(1.0f, 1.0f, 1.0f));
		pPacket->SetLightColour(TVector3(1.0f, 1.0f, 1.0f));
		pPacket->SetLightDirection(TVector3(0.0f, 0.0f, 1.0f));
		pPacket->SetAlpha(255);
		pPacket->SetLightTexMag(1.0f);
		FlushSkinTables();
		std::vector<DrawRecord> vecDraws = TakeDraws();
		EXPECT_EQ(vecDraws.size(), 1u);
		return vecDraws.empty() ? DrawRecord() : vecDraws[0];
	}

	Varen::TSkeletonInstance* m_pSkeleton = nullptr;
	ASkinMaterialHAL* m_pGlow = nullptr;
};

} // namespace

TEST_F(ABossTintDrawTest, TheTintReachesTheColourChangePassAsPixelRegisters2And7)
{
	ABoss oBoss;
	// Without a hero the glow takes colour 0's.
	const TUINT32 uiGlow = APaintNeighbours::Get().GetLandmarkGlowColour(0);
	const float afColour[4] = {((uiGlow >> 16) & 0xFF) / 255.0f, ((uiGlow >> 8) & 0xFF) / 255.0f, (uiGlow & 0xFF) / 255.0f,
	                           (uiGlow >> 24) / 255.0f};
	oBoss.SetTint(TTRUE);
	DrawRecord oDraw = DrawGlow();
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(oDraw.Pixel(2)[i], afColour[i]) << "colour " << i;
		EXPECT_EQ(oDraw.Pixel(7)[i], 1.0f) << "weight " << i;
	}
	oBoss.SetTint(TFALSE);
	oDraw = DrawGlow();
	for (int i = 0; i < 4; i++) {
		EXPECT_FLOAT_EQ(oDraw.Pixel(2)[i], afColour[i]) << "the colour stays " << i;
		EXPECT_EQ(oDraw.Pixel(7)[i], 0.0f) << "weight " << i;
	}
}
