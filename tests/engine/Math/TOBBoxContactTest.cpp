/*
 * Checks the contact reported for two overlapping oriented boxes: a normal pointing from the first
 * box to the second, a penetration depth and a point. Axis-aligned pairs have known answers; a
 * turned box that meets an edge is checked by sign and length alone.
 */
#include <gtest/gtest.h>

#include "engine/Math/TMath.h"
#include "engine/Math/TOBBox.h"

using namespace Varen;

namespace {

TOBBox UnitBoxAt(const TVector4& a_rvCentre, TFLOAT a_fTurnZ = 0.0f)
{
	TMatrix44 oTransform = TMatrix44::IDENTITY;
	oTransform.RotateZ(a_fTurnZ);
	oTransform.SetTranslation(a_rvCentre);
	return TOBBox(oTransform, TVector4(1, 1, 1, 0));
}

TEST(TOBBoxContact, FaceContacts)
{
	struct
	{
		TVector4 m_vCentreB;
		TVector4 m_vNormal;
		// Depth is the sum of both half extents minus the centre distance along the normal: 1 + 1
		// - 1.9 = 0.1. In the second case y overlaps by 0.2 and z by 1.5, so the smaller overlap
		// picks the axis.
		TFLOAT m_fDepth;
		TVector4 m_vPoint;
	} const kCases[] = {
		{ TVector4(1.9f, 0, 0, 1), TVector4(1, 0, 0, 1), 0.1f, TVector4(0.9f, 1, 1, 1) },
		{ TVector4(0, 1.8f, 0.5f, 1), TVector4(0, 1, 0, 1), 0.2f, TVector4(1, 0.8f, -0.5f, 1) },
		{ TVector4(0, 0, -1.5f, 1), TVector4(0, 0, -1, 1), 0.5f, TVector4(-1, -1, -0.5f, 1) },
	};
	for (const auto& rCase : kCases)
	{
		TContact oContact;
		ASSERT_TRUE(TOBBox::OBBContact(UnitBoxAt(TVector4(0, 0, 0, 1)), UnitBoxAt(rCase.m_vCentreB), oContact));
		EXPECT_TRUE(oContact.m_vNormal.IsEqual(rCase.m_vNormal));
		EXPECT_NEAR(oContact.m_fDepth, rCase.m_fDepth, 1e-6f);
		// The clipped face is the reference face; the contact lies on the incident face.
		EXPECT_NEAR(TVector4::DotProduct3(oContact.m_vPoint, rCase.m_vNormal),
		            TVector4::DotProduct3(rCase.m_vPoint, rCase.m_vNormal), 1e-6f);
		EXPECT_TRUE(UnitBoxAt(TVector4(0, 0, 0, 1)).ContainsPoint(oContact.m_vPoint));
	}
}

TEST(TOBBoxContact, EdgeContactAndSeparation)
{
	TContact oContact;
	// The half extents reach 2 together, so a distance of 2.01 leaves a gap.
	EXPECT_FALSE(TOBBox::OBBContact(UnitBoxAt(TVector4(0, 0, 0, 1)), UnitBoxAt(TVector4(2.01f, 0, 0, 1)), oContact));
	// b turned about x and z, reaching a across its edge x = y = 1.
	TMatrix44 oTurn = TMatrix44::IDENTITY;
	oTurn.RotateX(TMath::PI / 4.0f);
	oTurn.RotateZ(TMath::PI / 4.0f);
	oTurn.SetTranslation(TVector4(1.6f, 1.6f, 0, 1));
	ASSERT_TRUE(TOBBox::OBBContact(UnitBoxAt(TVector4(0, 0, 0, 1)), TOBBox(oTurn, TVector4(1, 1, 1, 0)), oContact));
	EXPECT_GT(oContact.m_fDepth, 0.0f);
	EXPECT_GT(oContact.m_vNormal.x, 0.0f); // from a towards b
	EXPECT_GT(oContact.m_vNormal.y, 0.0f);
	EXPECT_EQ(oContact.m_vNormal.w, 1.0f);
	// Magnitude leaves w out; with w = 1 counted, a unit normal would measure about 1.414.
	EXPECT_NEAR(oContact.m_vNormal.Magnitude(), 1.0f, 1e-5f);
}

} // namespace
