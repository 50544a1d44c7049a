// Platform groups ticking as wholes, the surface motion a mover gives its riders, and the
// players-only hash filter.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Math/TMatrix44.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/APlayerMoverComponent.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace {

using EntityTest::ATestEntity;
using Varen::TMatrix44;
using Varen::TQuaternion;
using Varen::TVector4;
typedef ABaseEntity E;

// An entity paired with its own platform node. m_oEntity must stay declared before m_oNode:
// members are built in declaration order, and the reference is bound to a node taken from the
// entity.
struct Platform
{
	Platform() : m_oNode(m_oEntity.GetPlatformNode()) {}
	bool Ticking() const { return m_oEntity.IsFlagged(E::FLAG_AlwaysTick); }
	// Clears the detail level and the hold flag before adding the new ones, so nothing of the
	// previous case's set-up is left. FLAG_AlwaysTick is not touched, so turning it off again is
	// up to UpdateTicking.
	void Set(TUINT32 a_uiFlags) { m_oEntity.SetFlags((m_oEntity.GetFlags() & ~(E::FLAG_LODMask_Level | E::FLAG_DontTick)) | a_uiFlags); }

	APropPlatform m_oEntity;
	APlatformManager::PlatformNode& m_oNode;
};

TEST(APlatformManagerTest, AGroupTicksAsAWholeWhileAnyMemberIsActive)
{
	APlatformManager oManager;
	// Both keys hold 0 on purpose: the two groups counted below show that a set is told apart by
	// its address and not by its value.
	const int aiSetA = 0;
	const int aiSetB = 0;
	Platform aPlatforms[4];
	oManager.AddPlatform(aPlatforms[0].m_oNode, &aiSetA);
	oManager.AddPlatform(aPlatforms[1].m_oNode, &aiSetA);
	oManager.AddPlatform(aPlatforms[2].m_oNode, &aiSetB);
	oManager.AddPlatform(aPlatforms[3].m_oNode, &aiSetB);
	EXPECT_EQ(oManager.GetGroupCount(), 2);

	// Platforms 0 and 1 form set A, 2 and 3 set B. The cases run on the same platforms in this
	// order, so platforms 2 and 3 tick in the first, must stop in the second and start again in
	// the third, where one member at medium detail is enough to carry the set.
	const struct
	{
		const char* m_szCase;
		TUINT32 m_auiFlags[4];
		bool m_abTicking[4];
	} aCases[] = {
		{ "a held platform beside an active one", { E::FLAG_DontTick, E::FLAG_HighLOD, E::FLAG_HighLOD, E::FLAG_HighLOD },
		  { false, true, true, true } },
		{ "a low-detail member is carried by an active one", { E::FLAG_LowLOD, E::FLAG_HighLOD, E::FLAG_LowLOD, E::FLAG_LowLOD },
		  { true, true, false, false } },
		{ "all at low detail stop", { E::FLAG_LowLOD, E::FLAG_LowLOD, E::FLAG_MediumLOD, E::FLAG_LowLOD },
		  { false, false, true, true } },
	};
	for (const auto& rCase : aCases) {
		for (int i = 0; i < 4; i++) aPlatforms[i].Set(rCase.m_auiFlags[i]);
		// Called once all four platforms are set, since one member's result depends on the flags
		// of the others in its group.
		oManager.UpdateTicking();
		for (int i = 0; i < 4; i++) EXPECT_EQ(aPlatforms[i].Ticking(), rCase.m_abTicking[i]) << rCase.m_szCase << " " << i;
	}

	oManager.RemovePlatform(aPlatforms[0].m_oNode);
	EXPECT_EQ(aPlatforms[0].m_oNode.m_Group, nullptr);
	EXPECT_FALSE(aPlatforms[0].m_oNode.IsLinked());
	oManager.ClearGroups();
	EXPECT_EQ(oManager.GetGroupCount(), 2) << "the groups stay";
	EXPECT_FALSE(aPlatforms[3].m_oNode.IsLinked());
	VarenTest::AssertCapture oAsserts;
	// ClearGroups unlinked this node, so it can join again. The second call adds it while it is
	// still in a group, which the manager reports.
	oManager.AddPlatform(aPlatforms[1].m_oNode, &aiSetA);
	oManager.AddPlatform(aPlatforms[1].m_oNode, &aiSetA);
	EXPECT_TRUE(oAsserts.Saw("TNULL == a_rNode.m_Group"));
	// The platforms are declared after the manager and so destroyed before it; this unlinks their
	// nodes while both still exist.
	oManager.ClearGroups();
}

// Both members are at low detail, which alone would stop the group. The forced flag on one makes
// it count as active, and its neighbour has to tick with it.
TEST(APlatformManagerTest, APlatformUpdatingAtLowDetailKeepsItsGroupMoving)
{
	APlatformManager oManager;
	const int iSet = 0;
	APropPlatform oLow, oOther;
	// A platform that ticks at any detail.
	oLow.SetPlatformFlag(APropPlatform::PLATFORMFLAG_ForceAlwaysTick, TTRUE);
	APlatformManager::PlatformNode& oLowNode = oLow.GetPlatformNode();
	APlatformManager::PlatformNode& oOtherNode = oOther.GetPlatformNode();
	oManager.AddPlatform(oLowNode, &iSet);
	oManager.AddPlatform(oOtherNode, &iSet);
	oLow.SetFlags((oLow.GetFlags() & ~E::FLAG_LODMask_Level) | E::FLAG_LowLOD);
	oOther.SetFlags((oOther.GetFlags() & ~E::FLAG_LODMask_Level) | E::FLAG_LowLOD);
	oManager.UpdateTicking();
	EXPECT_TRUE(oOther.IsFlagged(E::FLAG_AlwaysTick));
	struct Test
	{
		// The match is made on untyped addresses, so it relies on the ABaseEntity part lying at
		// the start of the platform object.
		static TBOOL BlocksIfOther(ABaseEntity* a_pPlatform, void* a_pOther) { return a_pPlatform == a_pOther; }
	};
	EXPECT_TRUE(APlatformManager::IsBlockedOnLink(oLowNode.m_Group, Test::BlocksIfOther, &oOther));
	// With a null argument the callback matches no member, so the group as a whole does not block.
	EXPECT_FALSE(APlatformManager::IsBlockedOnLink(oLowNode.m_Group, Test::BlocksIfOther, nullptr));
	oManager.ClearGroups();
}

// Takes degrees and turns them to radians for RotateY: 90 becomes about 1.5708. The translation is
// written after the turn, so the position goes in exactly as given.
TMatrix44 TurnedAboutY(float a_fDegrees, const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	oMatrix.RotateY(a_fDegrees * 3.14159265f / 180.0f);
	oMatrix.SetTranslation(a_rvPosition);
	return oMatrix;
}

TEST(APlayerMoverComponentTest, RidersTakeTheFiniteDifferenceOfTheLastFrame)
{
	ATestEntity oMover;
	oMover.SetTransform(TurnedAboutY(0.0f, TVector4(5.0f, 0.0f, 0.0f, 1.0f)));
	APlayerMoverComponent oComponent(&oMover);
	// The mover has not moved since the component was made, so this sample must give zero velocity
	// and the identity rotation.
	oComponent.OnUpdate(0.0f);
	const TVector4 vStill = oComponent.GetSurfaceVelocityAt(TVector4(6.0f, 0.0f, 0.0f, 1.0f), 1.0f / 30.0f);
	EXPECT_EQ(vStill.x, 0.0f);
	EXPECT_EQ(vStill.z, 0.0f);
	const TQuaternion qStill = oComponent.GetSurfaceRotationOver(1.0f / 30.0f);
	EXPECT_FLOAT_EQ(qStill.w, 1.0f);

	oMover.SetTransform(TurnedAboutY(90.0f, TVector4(5.0f, 0.0f, 0.0f, 1.0f)));
	oComponent.OnUpdate(0.0f);
	const TVector4 vTurn = oComponent.GetSurfaceVelocityAt(TVector4(6.0f, 0.0f, 0.0f, 1.0f), 1.0f / 30.0f);
	const float fSpeed = std::sqrt(vTurn.x * vTurn.x + vTurn.y * vTurn.y + vTurn.z * vTurn.z);
	// The point lies 1 unit from the pivot at x = 5. A quarter turn moves it along a chord of
	// 1.4142, and over 1/30 s that is 42.43; the arc of 1.5708 would give 47.1.
	EXPECT_NEAR(fSpeed, 42.43f, 0.05f) << "the finite difference, not the exact 47.1";
	const TQuaternion qTurn = oComponent.GetSurfaceRotationOver(1.0f / 30.0f);
	// A quarter turn has sin(45 degrees) = 0.7071 as its y part. The sign is dropped because a
	// quaternion and its negative are the same rotation.
	EXPECT_NEAR(std::fabs(qTurn.y), std::sqrt(0.5f), 1e-4f);

	// A frame of no time: no motion rather than an infinite or undefined one.
	for (float fFrame : { 0.0f, -0.01f }) {
		const TVector4 vNone = oComponent.GetSurfaceVelocityAt(TVector4(6.0f, 0.0f, 0.0f, 1.0f), fFrame);
		EXPECT_EQ(vNone.x, 0.0f);
		EXPECT_EQ(vNone.z, 0.0f);
		EXPECT_EQ(vNone.w, 1.0f);
		EXPECT_EQ(oComponent.GetSurfaceRotationOver(fFrame).w, 1.0f);
	}

	oMover.SetTransform(TurnedAboutY(90.0f, TVector4(8.0f, 0.0f, 0.0f, 1.0f)));
	oComponent.OnUpdate(0.0f);
	// The angle is the same in both samples, so only the move from x = 5 to 8 counts, and a point
	// far from the pivot gets the same 3 / 0.5 = 6.
	EXPECT_FLOAT_EQ(oComponent.GetSurfaceVelocityAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f), 0.5f).x, 6.0f) << "3 units in 0.5 s";
}

TEST(APlayerMoverComponentTest, ARotationSampledWithTheOppositeSignGivesNoSpin)
{
	ATestEntity oMover;
	oMover.SetTransform(TurnedAboutY(179.0f, TVector4(0.0f, 0.0f, 0.0f, 1.0f)));
	APlayerMoverComponent oComponent(&oMover);
	oComponent.OnUpdate(0.0f);
	// Across half a turn the matrix's quaternion changes sign: 2 degrees in the frame, not 358.
	oMover.SetTransform(TurnedAboutY(181.0f, TVector4(0.0f, 0.0f, 0.0f, 1.0f)));
	oComponent.OnUpdate(0.0f);
	const TVector4 vVelocity = oComponent.GetSurfaceVelocityAt(TVector4(1.0f, 0.0f, 0.0f, 1.0f), 1.0f / 30.0f);
	const float fSpeed = std::sqrt(vVelocity.x * vVelocity.x + vVelocity.z * vVelocity.z);
	// 2 degrees is 0.0349 radians; at radius 1 and 30 frames a second that is about 1.05 units a
	// second.
	EXPECT_NEAR(fSpeed, 2.0f * 3.14159265f / 180.0f * 30.0f, 0.05f);
}

// The two entities are of the same class and differ only in the flag added, so the filter must
// decide by FLAG_Player.
TEST(APlayerOnlyHashFilterTest, AcceptsPlayersOnly)
{
	ATestEntity oPlayer, oEnemy;
	oPlayer.SetFlags(oPlayer.GetFlags() | E::FLAG_Player);
	oEnemy.SetFlags(oEnemy.GetFlags() | E::FLAG_Enemy);
	APlayerOnlyHashFilter oFilter;
	EXPECT_TRUE(oFilter.Accept(&oPlayer));
	EXPECT_FALSE(oFilter.Accept(&oEnemy));
}

} // namespace
