// Skin draws on the headless device, read back pixel by pixel. The render context keeps an
// identity projection, so positions given with an identity model view are clip coordinates:
// x and y -1..1 (y up), z 0..1.
#include <gtest/gtest.h>

#include "engine/Math/TMatrix44.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using namespace SkinTest;
using Varen::TMatrix44;
using Varen::TVector4;

constexpr TUINT32 GL_CULL_NONE = 0x1;

class SkinShaderGLTest : public SkinDeviceTest
{
protected:
	void SetUp() override
	{
		SkinDeviceTest::SetUp();
		m_pContext3D->SetAmbientColour(TVector4(1.0f, 1.0f, 1.0f, 1.0f));
	}

	// Two triangles of a rectangle, clockwise on screen, all of one palette slot.
	static std::vector<VarenFormats::SkinModelWriter::Vertex> Rect(float a_fX0, float a_fY0, float a_fX1, float a_fY1,
	                                                               int a_iSlot)
	{
		return {SkinVertex(a_fX0, a_fY0, 0.5f, a_iSlot), SkinVertex(a_fX0, a_fY1, 0.5f, a_iSlot),
		        SkinVertex(a_fX1, a_fY1, 0.5f, a_iSlot), SkinVertex(a_fX1, a_fY0, 0.5f, a_iSlot)};
	}
};

// Screen pixels of clip-space points on the 32 x 32 target.
int PixelX(float a_fX)
{
	return int((a_fX + 1.0f) * 0.5f * SkinDeviceTest::SIZE);
}
int PixelY(float a_fY)
{
	return int((1.0f - a_fY) * 0.5f * SkinDeviceTest::SIZE);
}

TEST_F(SkinShaderGLTest, BlendIndicesPickTheirPaletteSlotsBones)
{
	const TUINT32 GREEN = RGBA(0, 255, 0);
	ASkinMaterialHAL* pMaterial = Material(0, {Texture(GREEN)});
	pMaterial->SetFlags(GL_CULL_NONE, TTRUE);
	// Two rectangles at the bottom left, one skinned by slot 1 (index byte 3), one by slot 2 (6).
	std::vector<VarenFormats::SkinModelWriter::Vertex> vecVertices = Rect(-0.9f, -0.9f, -0.6f, -0.6f, 1);
	for (const auto& rVertex : Rect(-0.9f, -0.5f, -0.6f, -0.2f, 2)) vecVertices.push_back(rVertex);
	ASkinMeshHAL* pMesh = Mesh(pMaterial, vecVertices, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, {0, 3, 6});
	// Bone 3 moves right by 1.2, bone 6 up by 1.2; the other bones stay.
	Varen::TSkeletonInstance* pSkeleton = Skeleton(8);
	pSkeleton->GetBoneMatrices()[3].SetTranslation(TVector4(1.2f, 0.0f, 0.0f, 1.0f));
	pSkeleton->GetBoneMatrices()[6].SetTranslation(TVector4(0.0f, 1.2f, 0.0f, 1.0f));
	m_pContext3D->SetSkeletonInstance(pSkeleton);

	Clear(RGBA(0, 0, 0));
	Draw(pMesh);
	EXPECT_TRUE(PixelNear(ReadPixel(PixelX(-0.75f + 1.2f), PixelY(-0.75f)), GREEN)) << "slot 1 moved by bone 3";
	EXPECT_TRUE(PixelNear(ReadPixel(PixelX(-0.75f), PixelY(-0.35f + 1.2f)), GREEN)) << "slot 2 moved by bone 6";
	EXPECT_TRUE(PixelNear(ReadPixel(PixelX(-0.75f), PixelY(-0.75f)), RGBA(0, 0, 0)));
	EXPECT_TRUE(PixelNear(ReadPixel(PixelX(-0.75f), PixelY(-0.35f)), RGBA(0, 0, 0)));
	EXPECT_EQ(TakeDraws().size(), 1u);
}

// The stencil shadow and the jelly volume draw a mesh twice, culling front then back faces:
// which winding counts as front must hold. Clockwise on screen is front.
TEST_F(SkinShaderGLTest, CullFrontHidesAClockwiseTriangleThatCullBackKeeps)
{
	const TUINT32 RED = RGBA(255, 0, 0);
	ASkinMaterialHAL* pMaterial = Material(0, {Texture(RED)});
	// Clockwise on screen: bottom left, top, bottom right (y up in clip space).
	ASkinMeshHAL* pMesh = Mesh(pMaterial, {SkinVertex(-0.8f, -0.8f, 0.5f, 0), SkinVertex(0.0f, 0.8f, 0.5f, 0),
	                                       SkinVertex(0.8f, -0.8f, 0.5f, 0)},
	                           {0, 1, 2}, {0});
	m_pContext3D->SetSkeletonInstance(Skeleton(1));
	struct Case
	{
		TUINT32 m_uiCullFlag;
		TUINT32 m_uiExpected;
	};
	const Case aCases[] = {{0x2, RGBA(0, 0, 0)}, {0x4, RED}, {0x1, RED}};
	for (const Case& rCase : aCases) {
		pMaterial->SetFlags(rCase.m_uiCullFlag, TTRUE);
		Clear(RGBA(0, 0, 0));
		Draw(pMesh);
		EXPECT_TRUE(PixelNear(ReadPixel(16, 20), rCase.m_uiExpected)) << "cull field " << rCase.m_uiCullFlag;
	}
}

} // namespace
