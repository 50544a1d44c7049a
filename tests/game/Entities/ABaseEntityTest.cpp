/*
 * Checks the base entity through a test subclass: the table that maps ids to entities, the names
 * that lead to ids, state changes, bounds and foot position, facing, and the filing of ticking
 * entities, with a short check of a component at the end. Entities mostly live on the stack, so
 * their destructors give back id slots before the next test. The fixture captures the log and
 * empties the shared call log, to which the test entity writes its state changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityCellPair.h"
#include "game/Entities/AEntityComponent2.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using EntityTest::ATestEntity;
using EntityTest::CallLog;
using Varen::TMatrix44;
using Varen::TVector4;

namespace {

int CountContaining(const std::vector<std::string>& a_rLines, const std::string& a_strText)
{
	int iCount = 0;
	// Adding the bool counts matching lines, not matches: a line that holds the text twice still
	// adds one.
	for (const std::string& rLine : a_rLines) iCount += rLine.find(a_strText) != std::string::npos;
	return iCount;
}

class ABaseEntityTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
		CallLog().clear();
	}
	void TearDown() override
	{
		CallLog().clear();
	}

	VarenTest::LogCapture m_oLog;
};

TEST_F(ABaseEntityTest, NewEntityStartsUnnumberedUnnamedAtLowDetail)
{
	ATestEntity oEntity;
	EXPECT_EQ(oEntity.GetID(), -1);
	EXPECT_EQ(oEntity.GetState(), -1);
	EXPECT_EQ(oEntity.GetFlags(), 0x208202u);
	EXPECT_EQ(oEntity.GetBoundingRadius(), 1.0f);
	EXPECT_TRUE(oEntity.GetBoundingExtents() == TVector4(0, 0, 0, 1));
	EXPECT_TRUE(oEntity.GetTransform() == TMatrix44::IDENTITY);
	EXPECT_EQ(oEntity.GetLOD(), ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(oEntity.GetGroupFlags(), 0xFFFF);
	EXPECT_FALSE(oEntity.GetCellPair().IsLinked());
	// 0 and 1023 are the first and last slots of the table; an entity without an id must sit in
	// none of those tried.
	for (TINT iID : {0, 5, 1023}) EXPECT_EQ(ABaseEntity::FindIDEntity(iID), nullptr);
}

TEST_F(ABaseEntityTest, SetIDMovesTheEntityToItsNewSlot)
{
	ATestEntity oEntity;
	oEntity.SetID(5);
	oEntity.SetID(7);
	EXPECT_EQ(ABaseEntity::FindIDEntity(5), nullptr);
	EXPECT_EQ(ABaseEntity::FindIDEntity(7), &oEntity);
	EXPECT_EQ(oEntity.GetID(), 7);
	EXPECT_TRUE(m_oLog.Errors().empty());
}

// An id from the file outside the table, or one another entity holds, must never be written:
// the holder keeps its slot, and destroying the newcomer leaves the holder's slot alone.
TEST_F(ABaseEntityTest, BadOrTakenIdsAreRefusedAndTheHolderKeepsItsSlot)
{
	VarenTest::AssertCapture oAsserts;
	struct Case
	{
		TINT m_iID;
		const char* m_szLine;
	};
	// -1 and 1024 lie one step outside the range 0 to 1023, while 3 is within it but taken by
	// oHolder, so it must fail with the other message.
	const Case aCases[] = {{-1, "ids run from 0"}, {1024, "ids run from 0"}, {70000, "ids run from 0"}, {3, "holds it"}};

	ATestEntity oHolder;
	oHolder.SetID(3);
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iID);
		m_oLog.Clear();
		{
			// The inner block ends the newcomer's life before the holder's slot is looked up, so
			// its destructor is tested too.
			ATestEntity oNewcomer;
			oNewcomer.SetID(rCase.m_iID);
			EXPECT_EQ(oNewcomer.GetID(), -1);
			EXPECT_EQ(CountContaining(m_oLog.Errors(), "Entity id"), 1);
			EXPECT_EQ(CountContaining(m_oLog.Errors(), rCase.m_szLine), 1);
		}
		EXPECT_EQ(ABaseEntity::FindIDEntity(3), &oHolder);
	}
	EXPECT_TRUE(oAsserts.Saw("a_iID >= 0 && a_iID < ENTITY_HASH_SIZE"));
	EXPECT_TRUE(oAsserts.Saw("sm_EntityHash[ a_iID ] == 0"));
}

TEST_F(ABaseEntityTest, ARefusedIdKeepsTheEntitysOwnSlot)
{
	VarenTest::AssertCapture oAsserts;
	ATestEntity oHolder;
	ATestEntity oOther;
	oHolder.SetID(8);
	oOther.SetID(9);
	// The refusal must come before slot 9 is given up; otherwise oOther would drop out of the
	// table with nothing gained.
	oOther.SetID(8);
	EXPECT_EQ(oOther.GetID(), 9);
	EXPECT_EQ(ABaseEntity::FindIDEntity(9), &oOther);
	EXPECT_EQ(ABaseEntity::FindIDEntity(8), &oHolder);
}

TEST_F(ABaseEntityTest, SetStateRunsExitThenEnterAndLeavesTheCurrentStateAlone)
{
	ATestEntity oEntity;
	oEntity.SetState(3);
	// Half a second in state 3 makes a wrongly restarted state visible: its time would fall back
	// to 0.
	oEntity.OnUpdate(0.5f);
	CallLog().clear();

	oEntity.SetState(3);
	EXPECT_TRUE(CallLog().empty());
	EXPECT_EQ(oEntity.GetStateTime(), 0.5f);

	oEntity.SetState(4);
	// The exit still sees the old state's 0.5 s and the enter sees 0, so the time is reset between
	// the two calls.
	EXPECT_EQ(CallLog(), (std::vector<std::string>{"exit 3 at 0.500000", "enter 4 at 0.000000"}));
	EXPECT_EQ(oEntity.GetState(), 4);
}

TEST_F(ABaseEntityTest, SharedNamesSurviveTheOthersDestruction)
{
	ATestEntity* pFirst = new ATestEntity;
	ATestEntity oSecond;
	pFirst->SetID(10);
	oSecond.SetID(11);
	pFirst->SetName("Door");
	oSecond.SetName("DOOR");
	oSecond.SetName("Gate");
	EXPECT_NE(ABaseEntity::FindNameID("door"), -1);

	delete pFirst;
	// oSecond has been renamed to Gate since, yet its earlier name still finds it: a new name is
	// added to the old ones.
	EXPECT_EQ(ABaseEntity::FindNameID("Door"), 11);
	EXPECT_EQ(ABaseEntity::FindNameID("gate"), 11);
	EXPECT_EQ(ABaseEntity::FindNameID("Window"), -1);
	EXPECT_EQ(ABaseEntity::FindIDEntity(10), nullptr);
}

TEST_F(ABaseEntityTest, AnEntityWithoutIdOrWithAnEmptyNameAddsNoName)
{
	ATestEntity oEntity;
	oEntity.SetName("Nameless");
	EXPECT_EQ(ABaseEntity::FindNameID("Nameless"), -1);
	oEntity.SetID(12);
	oEntity.SetName("");
	oEntity.SetName("Named");
	EXPECT_EQ(ABaseEntity::FindNameID("Named"), 12);
}

TEST_F(ABaseEntityTest, ExtentsGiveTheRadiusAndTheFootLiesHalfAHeightBelow)
{
	// The radius is the length of the x, y and z extents, (3, 4, 0) giving 5, and the foot is the
	// position lowered by the y extent: 5 - 2 = 3 in the second case.
	struct Case
	{
		TVector4 m_vExtents;
		TVector4 m_vPosition;
		TFLOAT m_fRadius;
		TVector4 m_vFoot;
	};
	// The w component of the extents never counts.
	const Case aCases[] = {
		{TVector4(3, 4, 0, 1), TVector4(0, 0, 0, 1), 5.0f, TVector4(0, -4, 0, 1)},
		{TVector4(0, 2, 0, 1), TVector4(0, 5, 0, 1), 2.0f, TVector4(0, 3, 0, 1)},
		{TVector4(0, 0, 0, 9), TVector4(1, 2, 3, 1), 0.0f, TVector4(1, 2, 3, 1)},
	};
	for (const Case& rCase : aCases) {
		ATestEntity oEntity;
		oEntity.SetBoundingExtents(rCase.m_vExtents);
		oEntity.SetPosition(rCase.m_vPosition);
		EXPECT_FLOAT_EQ(oEntity.GetBoundingRadius(), rCase.m_fRadius);
		EXPECT_TRUE(oEntity.GetFootPosition() == rCase.m_vFoot) << rCase.m_fRadius;
	}
}

TEST_F(ABaseEntityTest, SetFacingKeepsThePositionAndPointsTheForwardAxis)
{
	ATestEntity oEntity;
	oEntity.SetPosition(TVector4(7, 8, 9, 1));
	// Cleared after the move, so that finding the flag set at the end proves SetFacing raised it.
	oEntity.SetFlags(oEntity.GetFlags() & ~ABaseEntity::FLAG_TransformChanged);
	oEntity.SetFacing(TVector4(1, 0, 0, 0));
	EXPECT_TRUE(oEntity.GetPosition() == TVector4(7, 8, 9, 1));
	const TVector4& rvForward = oEntity.GetTransform().AsBasisVector4(2);
	EXPECT_NEAR(rvForward.x, 1.0f, 1e-5f);
	EXPECT_NEAR(rvForward.z, 0.0f, 1e-5f);
	EXPECT_TRUE(oEntity.IsFlagged(ABaseEntity::FLAG_TransformChanged));
}

TEST_F(ABaseEntityTest, TickingSwitchedOnTwiceMarksTheEntityStaleOnce)
{
	EntityTest::EntityLevel oLevel;
	ATestEntity* pEntity = oLevel.Create();
	ASSERT_NE(pEntity, nullptr);
	AEntityStaleNode& rStale = pEntity->GetCellPair().m_oStaleNode;

	pEntity->SetTicking(TFALSE);
	EXPECT_FALSE(rStale.IsLinked()) << "switching off an entity that never ticked does nothing";
	pEntity->SetTicking(TTRUE);
	// The node is already linked here and waits for the factory's tick; a second request must
	// leave it as it is.
	pEntity->SetTicking(TTRUE);
	EXPECT_TRUE(rStale.IsLinked());

	oLevel.m_pFactory->Tick(0.1f, TFALSE);
	EXPECT_FALSE(rStale.IsLinked());
	EXPECT_TRUE(pEntity->IsFlagged(ABaseEntity::FLAG_InAlwaysTickList));
	pEntity->SetTicking(TTRUE);
	EXPECT_FALSE(rStale.IsLinked()) << "already ticking: nothing to re-file";
}

TEST(AEntityComponent2Test, AFreshComponentIsEnabledAndKnowsItsOwner)
{
	ATestEntity oEntity;
	AEntityComponent2 oComponent(&oEntity);
	EXPECT_TRUE(oComponent.IsEnabled());
	EXPECT_EQ(oComponent.GetOwner(), &oEntity);
	oComponent.SetEnabled(TFALSE);
	EXPECT_FALSE(oComponent.IsEnabled());
}

} // namespace
