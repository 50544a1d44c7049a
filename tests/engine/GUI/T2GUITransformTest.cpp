/*
 * Checks the 2D transform of the GUI: two rows of 8.8 fixed-point numbers and a float position. A
 * point is treated as a row vector, so the result is x times row 0 plus y times row 1 plus the
 * position. Floats enter the rows through ToFixed, which multiplies by 256, and the expected rows
 * are therefore raw integers where 256 means 1. Most cases use values that are exact in this
 * format, so that results can be compared without a tolerance; others show where truncation and
 * wrapping set in.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TMath.h"
#include "tests/support/AssertCapture.h"

using namespace Varen;

namespace {

// Compares the raw fixed-point numbers, row 0 first and then row 1. Reading them as floats would
// hide nothing but make the expected values harder to follow.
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
	// Assigning the vector to itself through a reference must leave both numbers as they were.
	T2GUIFixedVector2& rSelf = oRaw;
	oRaw = rSelf;
	EXPECT_EQ(oRaw.m_iX, -32768);
	EXPECT_EQ(oRaw.m_iY, 385);
}

// Truncation toward zero, then the low 16 bits: no rounding and no saturation.
TEST(T2GUIFixedVector2, ToFixedTruncatesAndWraps)
{
	// The value is multiplied by 256 first: 0.3 gives 76.8 and is cut to 76, and -0.3 gives -76
	// rather than -77. Beyond the range only the low 16 bits remain: 128 gives 32768, which reads
	// as -32768, 256 gives 65536, which leaves 0, and 300.5 gives 76928 - 65536 = 11392. The
	// largest value that fits is 128 - 1/256. NaN is expected to give 0.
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

// The factors land on the diagonal and the other two numbers stay 0. They follow the rules of
// ToFixed, so a factor of 128 wraps to -32768.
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

// Starts from a transform with another scale and a position, so that SetIdentity has to overwrite
// both.
TEST(T2GUITransform, SetIdentityEqualsUnitScaleAndCopiesRowByRow)
{
	T2GUITransform oTransform(0.25f, 3.0f);
	oTransform.m_Pos = TVector2(7.5f, -2.0f);
	oTransform.SetIdentity();
	ExpectRows(oTransform, 256, 0, 0, 256);
	EXPECT_EQ(oTransform.m_Pos.x, 0.0f);
	EXPECT_EQ(oTransform.m_Pos.y, 0.0f);

	T2GUITransform oUnit(1.0f, 1.0f);
	// Compares bytes and not values, so a negative zero in the position would count as a
	// difference.
	EXPECT_EQ(std::memcmp(&oUnit, &oTransform, sizeof(T2GUITransform)), 0);

	T2GUITransform oCopy(0.0f, 0.0f);
	oTransform.m_Rot[0] = T2GUIFixedVector2(100, -200);
	oTransform.m_Pos = TVector2(1.5f, 2.5f);
	// Only row 0 was changed since SetIdentity, so the copy must bring 0 and 256 in row 1 over its
	// own zeros.
	oCopy = oTransform;
	ExpectRows(oCopy, 100, -200, 0, 256);
	EXPECT_EQ(oCopy.m_Pos.x, 1.5f);
	EXPECT_EQ(oCopy.m_Pos.y, 2.5f);
}

// Writing truncates and reading divides by 256, so 1.5 comes back exactly while -0.3 comes back as
// -76 / 256 = -0.296875.
TEST(T2GUIFixedVector2, AccessorsConvertThroughEightEightFixedPoint)
{
	T2GUIFixedVector2 oVector;
	oVector.SetX(1.5f);
	oVector.SetY(-0.3f);
	EXPECT_EQ(oVector.m_iX, 384);
	EXPECT_EQ(oVector.m_iY, -76);
	EXPECT_EQ(oVector.GetX(), 1.5f);
	EXPECT_EQ(oVector.GetY(), -76.0f / 256.0f);
	EXPECT_EQ(T2GUIFixedVector2::ToFloat(-32768), -128.0f);
	EXPECT_EQ(T2GUIFixedVector2::ToFloat(1), 1.0f / 256.0f);
}

TEST(T2GUITransform, DefaultIsIdentityAndTransformMapsThroughRowsThenPosition)
{
	T2GUITransform oTransform;
	ExpectRows(oTransform, 256, 0, 0, 256);
	EXPECT_EQ(oTransform.GetPosition().x, 0.0f);
	EXPECT_EQ(oTransform.GetPosition().y, 0.0f);

	// Rows (2, 1) and (-1, 0.5), position (10, 20): (3, 4) -> 3 (2, 1) + 4 (-1, 0.5) + (10, 20).
	oTransform.m_Rot[0] = T2GUIFixedVector2(512, 256);
	oTransform.m_Rot[1] = T2GUIFixedVector2(-256, 128);
	// GetPosition returns a reference, so this writes the transform's own position. The sums are
	// then 6 - 4 + 10 = 12 for x and 3 + 2 + 20 = 25 for y.
	oTransform.GetPosition() = TVector2(10.0f, 20.0f);
	TVector2 vOut;
	oTransform.Transform(TVector2(3.0f, 4.0f), vOut);
	EXPECT_EQ(vOut.x, 12.0f);
	EXPECT_EQ(vOut.y, 25.0f);
}

TEST(T2GUITransform, RotateAndScaleApplyBeforeTheExistingPart)
{
	T2GUITransform oRotated;
	oRotated.m_Pos = TVector2(3.0f, 4.0f);
	// A turn by an angle has the rows (cos, sin) and (-sin, cos), so a quarter turn takes (1, 0)
	// to (0, 1). The position is not turned with it.
	oRotated.Rotate(TMath::PI * 0.5f);
	// cos(pi/2) in floats is a hair off 0 and truncates to 0.
	ExpectRows(oRotated, 0, 256, -256, 0);
	EXPECT_EQ(oRotated.m_Pos.x, 3.0f);
	EXPECT_EQ(oRotated.m_Pos.y, 4.0f);

	T2GUITransform oScaled;
	oScaled.Scale(2.0f, 3.0f);
	ExpectRows(oScaled, 512, 0, 0, 768);

	// Scale after a rotation scales the rotated rows: rows (0, 2) and (-3, 0).
	oRotated.Scale(2.0f, 3.0f);
	ExpectRows(oRotated, 0, 512, -768, 0);

	// The rotation applies first: (1, 0) turns to (0, 1), which a scale of x leaves alone;
	// (0, 1) turns to (-1, 0) and is scaled to (-2, 0).
	T2GUITransform oScaleThenRotate(2.0f, 1.0f);
	// The new rows are the turn's rows sent through the old scale: (0, 1) stays and (-1, 0)
	// becomes (-2, 0).
	oScaleThenRotate.Rotate(TMath::PI * 0.5f);
	TVector2 vOut;
	oScaleThenRotate.Transform(TVector2(1.0f, 0.0f), vOut);
	EXPECT_EQ(vOut.x, 0.0f);
	EXPECT_EQ(vOut.y, 1.0f);
	oScaleThenRotate.Transform(TVector2(0.0f, 1.0f), vOut);
	EXPECT_EQ(vOut.x, -2.0f);
	EXPECT_EQ(vOut.y, 0.0f);

	// 200 does not fit the 8.8 range: it wraps as ToFixed does.
	T2GUITransform oHuge;
	oHuge.Scale(200.0f, 1.0f);
	// 200 x 256 = 51200 is stored as 51200 - 65536 = -14336, which reads back as -56.
	EXPECT_EQ(oHuge.m_Rot[0].m_iX, T2GUIFixedVector2::ToFixed(200.0f));
	EXPECT_NE(oHuge.m_Rot[0].GetX(), 200.0f);
}

// Both members change the transform in place. Multiply applies the argument before the existing
// rows and PreMultiply applies it after them; a turn and an uneven scale give different rows in
// the two orders, so a swap would show.
TEST(T2GUITransform, MultiplyAndPreMultiplyComposeInOppositeOrders)
{
	// A: rows (0, 1), (-1, 0) (quarter turn); B: scale (2, 1).
	T2GUITransform oTurn;
	oTurn.Rotate(TMath::PI * 0.5f);
	const T2GUITransform oScale(2.0f, 1.0f);

	// Turn after scale: (1, 0) -> (2, 0) -> (0, 2).
	T2GUITransform oMultiplied = oTurn;
	oMultiplied.m_Pos = TVector2(5.0f, 6.0f);
	// The rows of the scale go through the turn: (2, 0) becomes (0, 2), and (0, 1) becomes (-1,
	// 0). The position keeps its value.
	oMultiplied.Multiply(oScale);
	ExpectRows(oMultiplied, 0, 512, -256, 0);
	EXPECT_EQ(oMultiplied.m_Pos.x, 5.0f);
	EXPECT_EQ(oMultiplied.m_Pos.y, 6.0f);

	// Scale after turn: (1, 0) -> (0, 1) -> (0, 1); (0, 1) -> (-1, 0) -> (-2, 0).
	T2GUITransform oPreMultiplied = oTurn;
	oPreMultiplied.PreMultiply(oScale);
	ExpectRows(oPreMultiplied, 0, 256, -512, 0);
}

TEST(T2GUITransform, StaticMultiplyAppliesTheSecondFirst)
{
	T2GUITransform oTranslate;
	oTranslate.m_Pos = TVector2(10.0f, 0.0f);
	const T2GUITransform oScale(2.0f, 2.0f);
	T2GUITransform oOut(0.0f, 0.0f);
	// The scale comes first and the translation second: (1, 1) goes to (2, 2) and then to (12, 2).
	T2GUITransform::Multiply(oOut, oTranslate, oScale);
	TVector2 vOut;
	oOut.Transform(TVector2(1.0f, 1.0f), vOut);
	EXPECT_EQ(vOut.x, 12.0f);
	EXPECT_EQ(vOut.y, 2.0f);

	// The other order scales the translation too; the output may be an operand.
	T2GUITransform oInPlace = oScale;
	// The output is also the first operand here, so the operands have to be read before the result
	// overwrites them. (1, 1) moves to (11, 1) and is then scaled to (22, 2).
	T2GUITransform::Multiply(oInPlace, oInPlace, oTranslate);
	oInPlace.Transform(TVector2(1.0f, 1.0f), vOut);
	EXPECT_EQ(vOut.x, 22.0f);
	EXPECT_EQ(vOut.y, 2.0f);
}

// The 2D rows fill the upper left corner, the third axis passes through unchanged, and the
// position stands in the last row, which fits points multiplied from the left as row vectors.
TEST(T2GUITransform, GetMatrixPutsTheRowsFirstAndThePositionInRowThree)
{
	T2GUITransform oTransform;
	oTransform.m_Rot[1] = T2GUIFixedVector2(0, -256);
	oTransform.m_Pos = TVector2(5.0f, 7.0f);
	TMatrix44 oMatrix;
	oTransform.GetMatrix(oMatrix);
	const TMatrix44 oExpected(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 5, 7, 0, 1);
	EXPECT_TRUE(oMatrix == oExpected);
}

TEST(T2GUITransform, GetInverseUndoesTheTransformAndRefusesASingularOne)
{
	// Rows (2, 0), (0, 4) at (6, -8): exact in 8.8.
	T2GUITransform oTransform(2.0f, 4.0f);
	oTransform.m_Pos = TVector2(6.0f, -8.0f);
	T2GUITransform oInverse(0.0f, 0.0f);
	// The inverse rows are (0.5, 0) and (0, 0.25), or 128 and 64 in raw numbers. Its position is
	// the negated old one sent through them: (-6 x 0.5, 8 x 0.25) = (-3, 2).
	EXPECT_TRUE(oTransform.GetInverse(oInverse));
	ExpectRows(oInverse, 128, 0, 0, 64);
	EXPECT_EQ(oInverse.m_Pos.x, -3.0f);
	EXPECT_EQ(oInverse.m_Pos.y, 2.0f);
	TVector2 vScreen;
	TVector2 vBack;
	// (1.5, -2) goes to (9, -16), and the inverse brings it back without any loss.
	oTransform.Transform(TVector2(1.5f, -2.0f), vScreen);
	oInverse.Transform(vScreen, vBack);
	EXPECT_EQ(vBack.x, 1.5f);
	EXPECT_EQ(vBack.y, -2.0f);

	// A quarter turn inverts to the opposite turn.
	T2GUITransform oTurn;
	oTurn.Rotate(TMath::PI * 0.5f);
	EXPECT_TRUE(oTurn.GetInverse(oInverse));
	ExpectRows(oInverse, 0, -256, 256, 0);

	// Scaled to 0 (an element shrunk away): reported, identity, false, no division by 0.
	const T2GUITransform oSingulars[] = {T2GUITransform(0.0f, 1.0f), T2GUITransform(1.0f / 512.0f, 1.0f)};
	// The second case is not 0 as a float, but 1/512 x 256 = 0.5 is cut to 0 in the row, so the
	// determinant is 0 all the same.
	for (const T2GUITransform& rSingular : oSingulars) {
		// Starts with other rows and another position, so that the identity found afterwards must
		// have been written by the failed call.
		T2GUITransform oOut(3.0f, 3.0f);
		oOut.m_Pos = TVector2(1.0f, 1.0f);
		VarenTest::AssertCapture oCapture;
		EXPECT_FALSE(rSingular.GetInverse(oOut));
		EXPECT_TRUE(oCapture.Saw("m_Rot[ 0 ].GetX() * m_Rot[ 1 ].GetY() - m_Rot[ 1 ].GetX() * m_Rot[ 0 ].GetY() != 0.0f"));
		ExpectRows(oOut, 256, 0, 0, 256);
		EXPECT_EQ(oOut.m_Pos.x, 0.0f);
		EXPECT_EQ(oOut.m_Pos.y, 0.0f);
	}
}

} // namespace
