/*
 * Checks the starting state of the shadow map settings, the orthographic light projection built
 * from width, height, near and far, and the range check on the active frustum index.
 */
#include <gtest/gtest.h>

#include "engine/Platform/DX11/TVarianceShadowMaps.h"
#include "tests/support/AssertCapture.h"

using Varen::TVarianceShadowMaps;

namespace {

TEST(TVarianceShadowMapsTest, DefaultsAndOrthographicProjection)
{
	TVarianceShadowMaps oMaps;
	EXPECT_EQ(oMaps.GetNumFrustums(), 1);
	EXPECT_EQ(oMaps.GetActiveFrustum(), 0);
	EXPECT_EQ(oMaps.GetMapSize(), 1024);
	EXPECT_FLOAT_EQ(oMaps.GetLightDirection().y, 0.5316346f);
	// Width and height 10, depth 0..1.
	const Varen::TMatrix44& rDefault = oMaps.GetLightProjection();
	// The scale is 2 / size, here 2 / 10 = 0.2.
	EXPECT_FLOAT_EQ(rDefault.m_f11, 0.2f);
	EXPECT_FLOAT_EQ(rDefault.m_f22, 0.2f);
	EXPECT_FLOAT_EQ(rDefault.m_f33, 1.0f);
	EXPECT_FLOAT_EQ(rDefault.m_f43, 0.0f);
	EXPECT_FLOAT_EQ(rDefault.m_f44, 1.0f);

	// Near 2, far 6: z maps 2..6 to 0..1.
	oMaps.SetOrthoProjection(4.0f, 8.0f, 2.0f, 6.0f);
	const Varen::TMatrix44& rProjection = oMaps.GetLightProjection();
	EXPECT_FLOAT_EQ(rProjection.m_f11, 0.5f);
	EXPECT_FLOAT_EQ(rProjection.m_f22, 0.25f);
	// Depth scale is 1 / (6 - 2) = 0.25 and offset -2 * 0.25 = -0.5, so 2 gives 0 and 6 gives 1.
	EXPECT_FLOAT_EQ(2.0f * rProjection.m_f33 + rProjection.m_f43, 0.0f);
	EXPECT_FLOAT_EQ(6.0f * rProjection.m_f33 + rProjection.m_f43, 1.0f);

	oMaps.SetPosition(1.0f, 2.0f, 3.0f);
	EXPECT_FLOAT_EQ(oMaps.GetPosition().z, 3.0f);
	EXPECT_FLOAT_EQ(oMaps.GetPosition().w, 1.0f);
}

TEST(TVarianceShadowMapsTest, ActiveFrustumOutsideTheSetIsReportedAndRefused)
{
	VarenTest::AssertCapture oCapture;
	TVarianceShadowMaps oMaps;
	oMaps.SetActiveFrustum(0);
	EXPECT_EQ(oCapture.Count(), 0u);
	// With one frustum, 0 is the only valid index; a refused value leaves the active one
	// unchanged.
	oMaps.SetActiveFrustum(1);
	EXPECT_TRUE(oCapture.Saw("a_iActiveFrustum < m_iNumFrustums"));
	oMaps.SetActiveFrustum(-1);
	EXPECT_TRUE(oCapture.Saw("a_iActiveFrustum >= 0"));
	EXPECT_EQ(oMaps.GetActiveFrustum(), 0);
}

} // namespace
