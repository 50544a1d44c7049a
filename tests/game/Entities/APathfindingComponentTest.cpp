// The pathfinding component's shared state: which moves its abilities allow the probes, the probe
// flags set bit by bit, and the blocker record.
#include <gtest/gtest.h>

#include "game/Collision/ACollisionObject.h"
#include "game/Entities/APathfindingComponent.h"

namespace {

using Varen::TVector4;

// Builds a new component for each row, so bits from one row cannot carry into the next, and adds
// the abilities to a mask that starts at 0.
TEST(APathfindingComponent, AbilitiesDecideWhichMovesAreProbed)
{
	struct Case
	{
		TUINT8 m_uiAbilities;
		TBOOL m_bJump;
		TBOOL m_bFly;
	};
	// The jump bit alone does not decide: together with NoJump the answer is false, and JumpArc
	// without Jump does not count as jumping. UseNetwork leaves the fly answer true.
	const Case aCases[] = {
	    {MOVEABILITY_Walk, TFALSE, TFALSE},
	    {MOVEABILITY_Walk | MOVEABILITY_Jump, TTRUE, TFALSE},
	    {MOVEABILITY_Jump | MOVEABILITY_NoJump, TFALSE, TFALSE},
	    {MOVEABILITY_JumpArc, TFALSE, TFALSE},
	    {MOVEABILITY_Fly | MOVEABILITY_UseNetwork, TFALSE, TTRUE},
	};
	for (const Case& rCase : aCases) {
		APathfindingComponent oPathfinding(nullptr, nullptr);
		EXPECT_EQ(oPathfinding.GetMoveAbilities(), 0);
		oPathfinding.AddMoveAbilities(rCase.m_uiAbilities);
		EXPECT_EQ(oPathfinding.AbleToJump(), rCase.m_bJump) << int(rCase.m_uiAbilities);
		EXPECT_EQ(oPathfinding.AbleToFly(), rCase.m_bFly) << int(rCase.m_uiAbilities);
	}
}

TEST(APathfindingComponent, ProbeFlagsAndTheBlockerAreKeptBitByBitAndClearedTogether)
{
	APathfindingComponent oPathfinding(nullptr, nullptr);
	EXPECT_EQ(oPathfinding.GetFlags(), 0u);
	oPathfinding.SetProbeFlag(APathfindingComponent::FLAG_MoveMaskNarrow, TTRUE);
	oPathfinding.SetProbeFlag(APathfindingComponent::FLAG_MoveSkipsLayer4, TTRUE);
	oPathfinding.SetProbeFlag(APathfindingComponent::FLAG_MoveMaskNarrow, TFALSE);
	// Narrow was set and cleared again, so what is left is the layer 4 bit, 0x20; clearing one bit
	// leaves the other alone.
	EXPECT_EQ(oPathfinding.GetFlags(), 0x20u);

	EXPECT_EQ(oPathfinding.GetBlocker(), nullptr);
	EXPECT_EQ(oPathfinding.GetBlockerNormal().w, 1.0f);
	ACollisionObject oWall(nullptr, ACollisionObject::OwnerType::World, 255);
	oPathfinding.SetBlocker(&oWall, TVector4(-1, 0, 0, 0));
	EXPECT_EQ(oPathfinding.GetBlockerRecord().m_pObject, &oWall);
	oPathfinding.ClearBlocker();
	EXPECT_EQ(oPathfinding.GetBlocker(), nullptr);
	// The wall's normal had w = 0, so reading (0, 0, 0, 1) here shows that clearing resets the
	// normal as well as the object.
	const TVector4& rvNormal = oPathfinding.GetBlockerNormal();
	EXPECT_TRUE(rvNormal.x == 0 && rvNormal.y == 0 && rvNormal.z == 0 && rvNormal.w == 1);
	// Without its movement parts the component updates and resets nothing.
	oPathfinding.OnUpdate(0.1f);
	oPathfinding.OnReset();
}

} // namespace
