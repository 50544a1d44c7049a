/*
 * Checks the renderer's parameter table, which keeps vectors, matrices and textures in three
 * separate handle ranges. A name is looked up once per kind to get a handle, and values are then
 * read and written by that handle. A failed lookup returns 0. Vector slot 0 can be read but not
 * written, whereas the matrix and texture setters accept 0 as an ordinary handle, so there the
 * result alone does not tell a miss from a hit.
 */
#include <gtest/gtest.h>

#include "engine/Render/TRenderParamTable.h"
#include "tests/support/AssertCapture.h"

using Varen::TMatrix44;
using Varen::TRenderParamTable;
using Varen::TVector4;

namespace VarenTest {
namespace {

// The ASSERT leaves only this helper, not the calling test; it is there to stop the null pointer
// from being dereferenced below.
void ExpectVector(const TVector4* a_pvValue, const TVector4& a_rvExpected)
{
	ASSERT_NE(a_pvValue, nullptr);
	EXPECT_TRUE(a_pvValue->IsEqual(a_rvExpected))
	    << a_pvValue->x << ", " << a_pvValue->y << ", " << a_pvValue->z << ", " << a_pvValue->w;
}

TEST(TRenderParamTable, HandlesAreSortedNameIndexes)
{
	AssertCapture oCapture;
	TRenderParamTable oTable;
	// Every enumerator is checked against its name at construction.
	EXPECT_EQ(oCapture.Count(), 0u);

	struct Case
	{
		const char* m_szName;
		TINT m_iV4;
		TINT m_iM44;
		TINT m_iTex;
	};
	// A handle is the position of a name among the sorted names of its own kind: tproj is 4 among
	// the matrices and 0, not found, in the other two. Adding a name shifts the handles of those
	// sorted after it, and the enumerators must follow.
	const Case aCases[] = {
	    {"tambcolour", 1, 0, 0},      {"tspotlight1param", 30, 0, 0}, {"tspotlight2param", 34, 0, 0},
	    {"tmodelview", 0, 1, 0},      {"tproj", 0, 4, 0},             {"tcubeenvmap", 0, 0, 1},
	    {"tshadowtex", 0, 0, 5},      {"tnotaparam", 0, 0, 0},        {"a", 0, 0, 0},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_szName);
		EXPECT_EQ(oTable.FindParameterV4Handle(rCase.m_szName), rCase.m_iV4);
		EXPECT_EQ(oTable.FindParameterM44Handle(rCase.m_szName), rCase.m_iM44);
		EXPECT_EQ(oTable.FindParameterTexHandle(rCase.m_szName), rCase.m_iTex);
	}
	EXPECT_EQ(oTable.GetNumV4Params(), 36);
	EXPECT_EQ(oTable.GetNumMatrixParams(), 6);
	EXPECT_EQ(oTable.GetNumTexParams(), 7);
}

TEST(TRenderParamTable, StartsWithTheDefaultLights)
{
	TRenderParamTable oTable;
	struct Case
	{
		TINT m_iHandle;
		TVector4 m_vValue;
	};
	// The bare 34 is the handle of tspotlight2param from the lookup test above.
	const Case aCases[] = {
	    {TRenderParamTable::V4PARAM_AMBIENTCOLOUR, TVector4(0.0f, 0.0f, 0.0f, 1.0f)},
	    {TRenderParamTable::V4PARAM_DIRLIGHT0, TVector4(0.47f, -0.74f, 0.47f, 0.0f)},
	    {TRenderParamTable::V4PARAM_DIRLIGHT0COLOUR, TVector4(1.0f, 1.0f, 0.73f, 0.0f)},
	    {TRenderParamTable::V4PARAM_DIRLIGHT1, TVector4(0.0f, 0.0f, 0.0f, 0.0f)},
	    {TRenderParamTable::V4PARAM_DIRLIGHT2COLOUR, TVector4(0.0f, 0.0f, 0.0f, 0.0f)},
	    {TRenderParamTable::V4PARAM_EYEPOSMS, TVector4(0.0f, 0.0f, 0.0f, 1.0f)},
	    {34, TVector4(0.0f, 0.0f, 0.0f, 1.0f)},
	};
	for (const Case& rCase : aCases)
	{
		SCOPED_TRACE(rCase.m_iHandle);
		ExpectVector(oTable.GetParameterV4(rCase.m_iHandle), rCase.m_vValue);
	}
	EXPECT_TRUE(*oTable.GetParameterM44(TRenderParamTable::M44PARAM_PROJ) == TMatrix44::IDENTITY);
	EXPECT_EQ(oTable.GetParameterTex(TRenderParamTable::TEXPARAM_SHADOWTEX), nullptr);
}

TEST(TRenderParamTable, OutOfRangeHandlesAreReportedAndTouchNothing)
{
	TRenderParamTable oTable;
	const TVector4 vValue(1.0f, 2.0f, 3.0f, 4.0f);
	const TMatrix44 oScale = TMatrix44(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
	// A made-up address: the table stores and returns the pointer, and the test only compares it.
	Varen::TTexture* pTexture = reinterpret_cast<Varen::TTexture*>(0x1000);

	{
		AssertCapture oCapture;
		oTable.SetParameterV4(0, vValue);
		EXPECT_TRUE(oCapture.Saw("a_Handle > 0 && a_Handle < m_iNumV4Params"));
		ExpectVector(oTable.GetParameterV4(0), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		EXPECT_EQ(oCapture.Count(), 1u) << "handle 0 may be read";
	}
	{
		AssertCapture oCapture;
		// With 36 vectors the last handle is 35, so 36 is the first one past the end. Reading a
		// bad handle is reported and still returns a usable (0, 0, 0, 1) rather than null.
		oTable.SetParameterV4(36, vValue);
		ExpectVector(oTable.GetParameterV4(36), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		ExpectVector(oTable.GetParameterV4(-1), TVector4(0.0f, 0.0f, 0.0f, 1.0f));
		oTable.SetParameterM44(6, oScale);
		oTable.SetParameterTex(-1, pTexture);
		oTable.SetParameterTex(7, pTexture);
		EXPECT_TRUE(oCapture.Saw("a_Handle >= 0 && a_Handle < m_iNumV4Params"));
		EXPECT_TRUE(oCapture.Saw("a_Handle >= 0 && a_Handle < m_iNumMatrixParams"));
		EXPECT_TRUE(oCapture.Saw("a_Handle >= 0 && a_Handle < m_iNumTexParams"));
		// Slot 0 is read back to show that the refused writes to -1, 7 and 6 were dropped and not
		// redirected to the first entry.
		EXPECT_EQ(oTable.GetParameterTex(0), nullptr);
		EXPECT_TRUE(*oTable.GetParameterM44(0) == TMatrix44::IDENTITY);
	}

	// A new capture starts from zero, so a count above 0 below would mean that a legal handle was
	// refused. Handle 35 covers the upper edge.
	AssertCapture oCapture;
	oTable.SetParameterV4(35, vValue);
	oTable.SetParameterM44(TRenderParamTable::M44PARAM_MODELWORLD, oScale);
	oTable.SetParameterTex(TRenderParamTable::TEXPARAM_SHADOWTEX, pTexture);
	EXPECT_EQ(oCapture.Count(), 0u);
	ExpectVector(oTable.GetParameterV4(35), vValue);
	EXPECT_TRUE(*oTable.GetParameterM44(TRenderParamTable::M44PARAM_MODELWORLD) == oScale);
	EXPECT_EQ(oTable.GetParameterTex(TRenderParamTable::TEXPARAM_SHADOWTEX), pTexture);
}

} // namespace
} // namespace VarenTest
