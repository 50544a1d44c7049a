#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/GUI/T2GUITransform.h"

using namespace Varen;

namespace {

void ExpectRows(const T2GUITransform& a_rTransform, TINT16 a_iX0, TINT16 a_iY0, TINT16 a_iX1, TINT16 a_iY1)
{
	EXPECT_EQ(a_rTransform.m_Rot[0].m_iX, a_iX0);
	EXPECT_EQ(a_rTransform.m_Rot[0].m_iY, a_iY0);
	EXPECT_EQ(a_rTransform.m_Rot[1].m_iX, a_iX1);
	EXPECT_EQ(a_rTransform.m_Rot[1].m_iY, a_iY1);
}

TEST(T2GUIFixedVector2, ConstructionAndAssignmentKeepRawNumbers)
{
	T2GUIFixedVector2 oZero;
	EXPECT_EQ(oZero.m_iX, 0);
	EXPECT_EQ(oZero.m_iY, 0);

	T2GUIFixedVector2 oRaw(-32768, 385);
	EXPECT_EQ(oRaw.m_iX, -32768);
	EXPECT_EQ(oRaw.m_iY, 385);

	oZero = oRaw;
	EXPECT_EQ(oZero.m_iX, -32768);
	EXPECT_EQ(oZero.m_iY, 385);
	T2GUIFixedVector2& rSelf = oRaw;
	oRaw = rSelf;
	EXPECT_EQ(oRaw.m_iX, -32768);
	EXPECT_EQ(oRaw.m_iY, 385);
}

// Truncation toward zero, then the low 16 bits: no rounding and no saturation.
TEST(T2GUIFixedVector2, ToFixedTruncatesAndWraps)
{
	const struct
	{
		TFLOAT m_fValue;
		TINT16 m_iFixed;
	} aCases[] = {
		{1.0f, 256},
		{0.5f, 128},
		{2.0f, 512},
		{0.3f, 76},
		{-0.3f, -76},
		{1.0f / 3.0f, 85},
		{1.0f / 256.0f, 1},
		{0.9f / 256.0f, 0},
		{-0.9f / 256.0f, 0},
		{128.0f - 1.0f / 256.0f, 32767},
		{-128.0f, -32768},
		{128.0f, -32768},
		{256.0f, 0},
		{300.5f, 11392},
		{std::numeric_limits<TFLOAT>::quiet_NaN(), 0},
		{1.0e10f, 0},
		{-1.0e10f, 0},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(T2GUIFixedVector2::ToFixed(rCase.m_fValue), rCase.m_iFixed) << rCase.m_fValue;
	// 85 reads back as 85/256, not as a third.
	EXPECT_EQ(T2GUIFixedVector2::ToFixed(1.0f / 3.0f) / 256.0f, 85.0f / 256.0f);
}

TEST(T2GUITransform, ScaleConstructorBuildsAPureScale)
{
	const struct
	{
		TFLOAT m_fX;
		TFLOAT m_fY;
		TINT16 m_iX;
		TINT16 m_iY;
	} aCases[] = {
		{1.0f, 1.0f, 256, 256},
		{0.5f, 2.0f, 128, 512},
		{0.3f, -0.3f, 76, -76},
		{0.0f, 128.0f, 0, -32768},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(testing::Message() << rCase.m_fX << ", " << rCase.m_fY);
		T2GUITransform oScale(rCase.m_fX, rCase.m_fY);
		ExpectRows(oScale, rCase.m_iX, 0, 0, rCase.m_iY);
		EXPECT_EQ(oScale.m_Pos.x, 0.0f);
		EXPECT_EQ(oScale.m_Pos.y, 0.0f);
	}
}

TEST(T2GUITransform, SetIdentityEqualsUnitScaleAndCopiesRowByRow)
{
	T2GUITransform oTransform(0.25f, 3.0f);
	oTransform.m_Pos = TVector2(7.5f, -2.0f);
	oTransform.SetIdentity();
	ExpectRows(oTransform, 256, 0, 0, 256);
	EXPECT_EQ(oTransform.m_Pos.x, 0.0f);
	EXPECT_EQ(oTransform.m_Pos.y, 0.0f);

	T2GUITransform oUnit(1.0f, 1.0f);
	EXPECT_EQ(std::memcmp(&oUnit, &oTransform, sizeof(T2GUITransform)), 0);

	T2GUITransform oCopy(0.0f, 0.0f);
	oTransform.m_Rot[0] = T2GUIFixedVector2(100, -200);
	oTransform.m_Pos = TVector2(1.5f, 2.5f);
	oCopy = oTransform;
	ExpectRows(oCopy, 100, -200, 0, 256);
	EXPECT_EQ(oCopy.m_Pos.x, 1.5f);
	EXPECT_EQ(oCopy.m_Pos.y, 2.5f);
}

} // namespace
