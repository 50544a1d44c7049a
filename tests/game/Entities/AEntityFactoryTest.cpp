/*
 * Drives the entity factory through a fake level and checks what it creates, files, updates and
 * renders. A test places entities and cameras, runs Tick or UpdateCellsAndLOD, then reads detail
 * flags, list membership and the counters kept by the test entities. State carries over between
 * passes: detail may climb one step at a time, a stale mark may wait for the next pass, and Render
 * clears transform flags, so the number and order of calls matter. Much of the checking concerns
 * entities that change lists while those lists are being walked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Render/ARendererServices.h"
#include "game/Terrain2/ATerrainValidator.h"
#include "tests/game/Entities/CharTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using EntityTest::ATestEntity;
using EntityTest::CallLog;
using EntityTest::EntityLevel;
using EntityTest::FakeNeighbours;
using Varen::TVector4;

constexpr TUINT32 LOW = ABaseEntity::FLAG_LowLOD;
constexpr TUINT32 MEDIUM = ABaseEntity::FLAG_MediumLOD;
constexpr TUINT32 HIGH = ABaseEntity::FLAG_HighLOD;
// The cell around the origin, reaching from -75 to 75, so small coordinates in the tests below
// land in it.
constexpr TINT CENTRE_CELL = 4;

// Masks out the other flags, so the result can be compared directly with LOW, MEDIUM or HIGH.
TUINT32 Level(const ABaseEntity* a_pEntity)
{
	return a_pEntity->GetFlags() & ABaseEntity::FLAG_LODMask_Level;
}

class AEntityFactoryTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	FakeNeighbours& World() { return m_oLevel.m_oWorld; }
	AEntityFactory& Factory() { return *m_oLevel.m_pFactory; }

	void SetCamera(TINT a_iViewport, const TVector4& a_rvPosition) { m_oLevel.m_oCameras.Set(a_iViewport, a_rvPosition); }

	// Whether the hash finds the entity within a radius of 1 around the point.
	TBOOL HashFinds(const ABaseEntity* a_pEntity, const TVector4& a_rvPoint)
	{
		// The query may return several entities that share the range, so the result is searched
		// for this one instead of being compared by count.
		TINT iCount = 0;
		ABaseEntity** ppFound =
		    AEntityHash::GetSingleton()->GetEntitiesInRange(a_rvPoint, 1.0f, iCount, TNULL, TFALSE, 500, TFALSE, TFALSE, TFALSE);
		for (TINT i = 0; i < iCount; i++)
			if (ppFound[i] == a_pEntity) return TTRUE;
		return TFALSE;
	}

	// Members are built in this order and destroyed in reverse, so the level exists before the log
	// capture and outlives it.
	EntityLevel m_oLevel;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AEntityFactoryTest, TypesResolveThroughEntityDataToAClassFoundWithoutCase)
{
	ATestEntity* pEntity = m_oLevel.Create(EntityLevel::TYPE_ENTITY);
	ASSERT_NE(pEntity, nullptr);
	EXPECT_TRUE(pEntity->IsExactly(&TGetClass(ATestEntity)));
	EXPECT_STREQ(pEntity->GetEntityType()->m_strName.GetString(), "data/entities/TestEntity");
	EXPECT_TRUE(pEntity->IsFlagged(ABaseEntity::FLAG_Created));
	EXPECT_TRUE(Factory().GetEntities().IsInList(pEntity));
	// No pass has run yet, so the new entity waits in the unlinked list even if its position lies
	// inside a cell.
	EXPECT_TRUE(Factory().GetUnlinkedEntities().IsInList(&pEntity->GetCellPair()));
	EXPECT_NE(pEntity->GetHashRef(), nullptr);
	EXPECT_EQ(Factory().GetEntityFlagsIndex(), 1);

	// A bare upper-case name reaches the same type object as the full path did, so the spelling
	// does not create a second type.
	ABaseEntity* pSame = Factory().CreateEntity("TESTENTITY");
	ASSERT_NE(pSame, nullptr);
	EXPECT_EQ(pSame->GetEntityType(), pEntity->GetEntityType());
	EXPECT_TRUE(Factory().CreateEntity(EntityLevel::TYPE_CHILD)->IsExactly(&TGetClass(EntityTest::ATestEntityChild)));

	// A type whose data names no class, and one without data: null, nothing created.
	EXPECT_EQ(Factory().CreateEntity(EntityLevel::TYPE_NO_CLASS), nullptr);
	EXPECT_EQ(Factory().CreateEntity("NoRecord"), nullptr);
	// Three creations succeeded and two failed. The flags index stands at 3 as well, so a failed
	// creation does not use one up.
	EXPECT_EQ(Factory().GetEntities().Size(), 3);
	EXPECT_EQ(Factory().GetEntityFlagsIndex(), 3);
}

// The table of types holds 128; the 129th must neither be stored past it nor walked into.
TEST_F(AEntityFactoryTest, The129thTypeIsRefusedAndKnownTypesStillWork)
{
	ASSERT_NE(m_oLevel.Create(EntityLevel::TYPE_ENTITY), nullptr);
	// Names without data take a table slot too, even though nothing is created: one real type plus
	// 127 unknown ones fill all 128.
	for (TINT i = 1; i < AEntityFactory::MAX_ENTITY_TYPES; i++)
		EXPECT_EQ(Factory().CreateEntity(("Unknown" + std::to_string(i)).c_str()), nullptr);
	EXPECT_EQ(Factory().GetNumEntityTypes(), AEntityFactory::MAX_ENTITY_TYPES);
	// The failed creations may have logged; from here on the one message expected is the refusal.
	m_oLog.Clear();

	// This type can be created in other tests, so null here comes from the full table and not from
	// missing data.
	EXPECT_EQ(Factory().CreateEntity(EntityLevel::TYPE_PICKUP), nullptr);
	EXPECT_EQ(Factory().GetNumEntityTypes(), AEntityFactory::MAX_ENTITY_TYPES);
	ASSERT_EQ(m_oLog.Messages().size(), 1u);
	EXPECT_NE(m_oLog.Messages()[0].find("refused"), std::string::npos);
	EXPECT_NE(m_oLevel.Create(EntityLevel::TYPE_ENTITY), nullptr);
}

TEST_F(AEntityFactoryTest, DetailDistanceGrowsWithTheRadiusBetweenTwoAndThirty)
{
	// The first value is the flat distance for ordinary entities above radius 30, the second the
	// one for entities flagged as large.
	AEntityFactory::SetLODDistances(300.0f, 400.0f);
	// The rise from 175 to 300 spread over the 28 units between radius 2 and 30, about 4.46 per
	// unit. The cases add 1 to it: radius 16 is 14 units in, giving 175 + 14 * 5.46 = 251.5.
	const TFLOAT fSlope = (300.0f - 175.0f) / 28.0f;
	struct Case
	{
		TFLOAT m_fRadius;
		TBOOL m_bLarge;
		TFLOAT m_fDistance;
	};
	const Case aCases[] = {
		{1.0f, TFALSE, 175.0f},
		{2.0f, TFALSE, 175.0f},
		{16.0f, TFALSE, 175.0f + 14.0f * (fSlope + 1.0f)},
		{30.0f, TFALSE, 175.0f + 28.0f * (fSlope + 1.0f)},
		{30.5f, TFALSE, 300.0f},
		{1.0f, TTRUE, 400.0f},
		{50.0f, TTRUE, 400.0f},
	};
	for (const Case& rCase : aCases) {
		ATestEntity oEntity;
		oEntity.SetBoundingExtents(TVector4(rCase.m_fRadius, 0, 0, 1));
		// The flag overrides the radius altogether: 1 and 50 both give 400.
		if (rCase.m_bLarge) oEntity.SetFlags(oEntity.GetFlags() | ABaseEntity::FLAG_UseLargeLODDistance);
		EXPECT_FLOAT_EQ(AEntityFactory::GetLODDistance(oEntity), rCase.m_fDistance) << rCase.m_fRadius;
	}
}

// A plain TEST, because each case needs a fresh level of its own; the fixture would keep a second
// one alive beside it.
TEST(AEntityFactoryDetail, DetailFollowsTheCamerasCellsAndFlags)
{
	struct Case
	{
		const char* m_szName;
		TFLOAT m_fCameraDistance; // < 0: no camera
		TUINT32 m_uiEntityFlags;
		TUINT32 m_uiCellFlags;
		TBOOL m_bInView;
		std::vector<TUINT32> m_vecLevels; // after each pass
	};
	const TUINT32 HELD = TerrainTypes::CellRuntimeFlag_Held;
	// Near and in view, an entity already filed at low detail climbs one step a pass, through
	// MEDIUM to HIGH. Out of view it stops at MEDIUM. The flags for always high and for ignoring
	// cells skip the middle step, and a held cell keeps whatever level the entity had.
	const Case aCases[] = {
		{"no camera", -1.0f, 0, 0, TTRUE, {LOW, LOW}},
		{"no camera, always high", -1.0f, ABaseEntity::FLAG_AlwaysHighLOD, 0, TTRUE, {HIGH}},
		{"exactly at the distance is near", 175.0f, 0, 0, TTRUE, {MEDIUM, HIGH, HIGH}},
		{"just beyond is far", 175.1f, 0, 0, TTRUE, {LOW}},
		{"near but out of view", 10.0f, 0, 0, TFALSE, {MEDIUM, MEDIUM}},
		{"ignore cell goes high at once", 10.0f, ABaseEntity::FLAG_IgnoreCellForLOD, 0, TTRUE, {HIGH}},
		{"a held cell freezes the detail", 10.0f, 0, HELD, TTRUE, {LOW, LOW}},
		{"a held cell does not hold an entity ignoring cells", 10.0f, ABaseEntity::FLAG_IgnoreCellForLOD, HELD, TTRUE, {HIGH}},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		EntityLevel oLevel;
		oLevel.m_oWorld.ActivateCells({CENTRE_CELL});
		ATestEntity* pEntity = oLevel.CreateAt(FakeNeighbours::CellCentre(CENTRE_CELL));
		// Filed in its cell at low detail before a camera comes.
		oLevel.m_pFactory->UpdateCellsAndLOD();
		ASSERT_EQ(pEntity->GetCellPair().m_pCell, oLevel.m_oWorld.Cell(CENTRE_CELL));
		ASSERT_EQ(Level(pEntity), LOW);
		// Drops the changes made while filing, so the record compared below starts from LOW.
		pEntity->m_vecLODChanges.clear();

		pEntity->SetFlags(pEntity->GetFlags() | rCase.m_uiEntityFlags);
		oLevel.m_oWorld.Cell(CENTRE_CELL)->m_uiFlags |= rCase.m_uiCellFlags;
		oLevel.m_oCameras.SetInView(rCase.m_bInView);
		// A camera in viewport 7, with viewport 0 left unset, must count just as well.
		if (rCase.m_fCameraDistance >= 0.0f) oLevel.m_oCameras.Set(7, TVector4(rCase.m_fCameraDistance, 0, 0, 1));
		std::vector<TUINT32> vecLevels;
		// The length of the expected list sets the number of passes.
		for (size_t i = 0; i < rCase.m_vecLevels.size(); i++) {
			oLevel.m_pFactory->UpdateCellsAndLOD();
			vecLevels.push_back(Level(pEntity));
		}
		EXPECT_EQ(vecLevels, rCase.m_vecLevels);
		// OnLODChanged runs once per real change.
		std::vector<TUINT32> vecChanges;
		// Rebuilds the expected notifications from the levels seen: MEDIUM, HIGH, HIGH gives
		// MEDIUM, HIGH, while LOW, LOW gives none.
		TUINT32 uiPrevious = LOW;
		for (TUINT32 uiLevel : vecLevels) {
			if (uiLevel != uiPrevious) vecChanges.push_back(uiLevel);
			uiPrevious = uiLevel;
		}
		EXPECT_EQ(pEntity->m_vecLODChanges, vecChanges);
	}
}

TEST_F(AEntityFactoryTest, AnEntityWithoutCellGoesHighOnlyWhenAlwaysHigh)
{
	// The camera stands on the very spot of both entities, so distance cannot be what keeps the
	// first one low.
	SetCamera(0, TVector4(1000, 0, 1000, 1));
	ATestEntity* pOutside = m_oLevel.CreateAt(TVector4(1000, 0, 1000, 1));
	ATestEntity* pAlwaysHigh = m_oLevel.CreateAt(TVector4(1000, 0, 1000, 1));
	pAlwaysHigh->SetFlags(pAlwaysHigh->GetFlags() | ABaseEntity::FLAG_AlwaysHighLOD);
	Factory().UpdateCellsAndLOD();
	EXPECT_EQ(Level(pOutside), LOW);
	EXPECT_EQ(Level(pAlwaysHigh), HIGH);
	// High detail does not give it a cell; it remains in the unlinked list.
	EXPECT_TRUE(Factory().GetUnlinkedEntities().IsInList(&pAlwaysHigh->GetCellPair()));
}

TEST_F(AEntityFactoryTest, EntitiesTooNearTheWorldsHeightLimitsAreOutOfBounds)
{
	World().ActivateCells({CENTRE_CELL});
	// The physics world's heights run from -500 to 500 by default; 25 units must remain.
	const std::pair<TFLOAT, TINT> aCases[] = {{-480.0f, 1}, {-475.0f, 0}, {0.0f, 0}, {475.0f, 0}, {480.0f, 1}};
	for (const auto& rCase : aCases) {
		ATestEntity* pEntity = m_oLevel.CreateAt(TVector4(0, rCase.first, 0, 1));
		ATestEntity* pTicking = m_oLevel.CreateAt(TVector4(0, rCase.first, 0, 1));
		pTicking->SetTicking(TTRUE);
		Factory().UpdateCellsAndLOD();
		EXPECT_EQ(pEntity->m_iOutOfBounds, rCase.second) << rCase.first;
		// Height plays no part in choosing the cell: an entity that is too high or too low is
		// still filed.
		EXPECT_EQ(pEntity->GetCellPair().m_pCell, World().Cell(CENTRE_CELL));
		// Filed: only an always-ticking entity is checked again, at every pass.
		pTicking->m_iOutOfBounds = 0;
		Factory().UpdateCellsAndLOD();
		Factory().UpdateCellsAndLOD();
		EXPECT_EQ(pEntity->m_iOutOfBounds, rCase.second) << rCase.first;
		// The counter was reset after filing, so two passes add 2 at a height of 480 and 0 within
		// the limits.
		EXPECT_EQ(pTicking->m_iOutOfBounds, 2 * rCase.second) << rCase.first;
	}

	// Leaving the grid re-files the entity without a cell, once.
	ATestEntity* pLeaving = m_oLevel.CreateAt(TVector4(0, 0, 0, 1));
	Factory().UpdateCellsAndLOD();
	pLeaving->SetPosition(TVector4(1000, 0, 0, 1));
	Factory().UpdateCellsAndLOD();
	Factory().UpdateCellsAndLOD();
	// The second pass finds it already among the unlinked entities and must not report it again.
	EXPECT_EQ(pLeaving->m_iOutOfBounds, 1);
	EXPECT_TRUE(Factory().GetUnlinkedEntities().IsInList(&pLeaving->GetCellPair()));
}

// Each entity is re-filed at most once a pass. A mark made on another entity while the stale
// list is re-filed is re-filed in the same pass; the entity being re-filed, whose out-of-bounds
// step switches it to always tick, marks itself again and is re-filed in the next pass.
TEST_F(AEntityFactoryTest, MarksOnOthersWhileRefilingAreRefiledInThePassAnEntitysOwnInTheNext)
{
	World().ActivateCells({4, 5});
	SetCamera(0, TVector4(0, 0, 0, 1));
	ATestEntity* pLost = m_oLevel.CreateAt(FakeNeighbours::CellCentre(4));
	ATestEntity* pMoved = m_oLevel.CreateAt(FakeNeighbours::CellCentre(4));
	// Without constant ticking both are kept in their cell's list, where the update depends on
	// detail.
	pLost->SetTicking(TFALSE);
	pMoved->SetTicking(TFALSE);
	// One tick is enough for HIGH: a new entity is filed and raised in the same pass when the
	// camera is already near. One filed earlier at low detail would need two.
	Factory().Tick(0.0f, TFALSE);
	ASSERT_EQ(Level(pLost), HIGH);

	// Runs during the tick's updates. The mark made here is handled before that same Tick returns.
	pLost->m_fnOnUpdate = [this](ATestEntity& a_rSelf) {
		a_rSelf.SetPosition(TVector4(1000.0f, 0.0f, 1000.0f, 1.0f));
		Factory().MarkStale(&a_rSelf);
	};
	// Runs while pLost itself is being re-filed, which makes this the interesting moment:
	// switching its ticking marks it again, and pMoved joins the list that is being worked
	// through.
	pLost->m_fnOnOutOfBounds = [this, pMoved](ATestEntity& a_rSelf) {
		a_rSelf.SetTicking(TTRUE);
		pMoved->SetPosition(FakeNeighbours::CellCentre(5));
		Factory().MarkStale(pMoved);
	};
	Factory().Tick(0.1f, TFALSE);
	EXPECT_TRUE(World().Cell(5)->m_pUnk38->IsInList(&pMoved->GetCellPair()));
	EXPECT_FALSE(pMoved->GetCellPair().m_oStaleNode.IsLinked());
	// Filed by its state before the switch, hence unlinked; its renewed mark takes it to the
	// always-tick list one tick later.
	EXPECT_TRUE(Factory().GetUnlinkedEntities().IsInList(&pLost->GetCellPair()));
	EXPECT_TRUE(pLost->GetCellPair().m_oStaleNode.IsLinked());

	// Otherwise a further update could mark it again and hide whether the pending mark was
	// cleared.
	pLost->m_fnOnUpdate = nullptr;
	Factory().Tick(0.1f, TFALSE);
	EXPECT_TRUE(Factory().GetAlwaysTickEntities().IsInList(&pLost->GetCellPair()));
	EXPECT_FALSE(pLost->GetCellPair().m_oStaleNode.IsLinked());
}

// Every walk steps past an entity before calling it, and a removal steps the walk past the
// entity removed, so what one entity does to itself or its neighbour never makes another tick
// twice or not at all.
TEST_F(AEntityFactoryTest, EntitiesThatDespawnRefileOrSwitchTickingLeaveTheOthersTickedOnce)
{
	World().ActivateCells({4, 5});
	SetCamera(0, TVector4(0, 0, 0, 1));
	std::vector<ATestEntity*> vecAll;
	// The creation order matters, since it puts entities with different behaviour next to each
	// other in the same lists. Labels identify them in failure messages.
	auto fnMake = [&](const char* a_szLabel, TINT a_iCell, TBOOL a_bTicking) {
		ATestEntity* pEntity = m_oLevel.CreateAt(FakeNeighbours::CellCentre(a_iCell));
		pEntity->SetLabel(a_szLabel);
		pEntity->SetTicking(a_bTicking);
		vecAll.push_back(pEntity);
		return pEntity;
	};
	ATestEntity* pA = fnMake("A despawns itself", 4, TTRUE);
	ATestEntity* pB = fnMake("B stops ticking", 4, TTRUE);
	fnMake("C ticks", 4, TTRUE);
	ATestEntity* pD = fnMake("D starts ticking", 4, TFALSE);
	ATestEntity* pE = fnMake("E moves to cell 5", 4, TFALSE);
	ATestEntity* pF = fnMake("F despawns its neighbour", 5, TFALSE);
	fnMake("G", 5, TFALSE);
	fnMake("H", 5, TFALSE);
	ATestEntity* pI = fnMake("I leaves the grid and flips its ticking when out of bounds", 4, TFALSE);
	Factory().Tick(0.0f, TFALSE);
	// A second pass after the tick brings the entities to high detail, so each one is due an
	// update in the tick under test.
	Factory().UpdateCellsAndLOD();
	for (ATestEntity* pEntity : vecAll) {
		ASSERT_EQ(Level(pEntity), HIGH) << pEntity->Label();
		pEntity->m_iUpdates = 0;
	}

	ATestEntity* pVictim = nullptr;
	pA->m_fnOnUpdate = [&](ATestEntity& a_rSelf) { Factory().DespawnEntity(&a_rSelf); };
	// B and D change between the always-tick list and a cell's list in the middle of the frame. If
	// the walk of the other list picked them up again, they would count two updates.
	pB->m_fnOnUpdate = [](ATestEntity& a_rSelf) { a_rSelf.SetTicking(TFALSE); };
	pD->m_fnOnUpdate = [](ATestEntity& a_rSelf) { a_rSelf.SetTicking(TTRUE); };
	// E moves to a cell that may still be waiting for its walk; it must not be updated there a
	// second time.
	pE->m_fnOnUpdate = [&](ATestEntity& a_rSelf) {
		a_rSelf.SetPosition(FakeNeighbours::CellCentre(5));
		Factory().MarkStale(&a_rSelf);
	};
	pF->m_fnOnUpdate = [&](ATestEntity& a_rSelf) {
		// Takes the following entity or, if F is last, the one before it. The end node has no
		// entity behind it and must not be cast. G and H share the cell, so there is a neighbour
		// on one side.
		Varen::T2GenericDList::Node* pNext = a_rSelf.GetCellPair().Next();
		auto* pList = World().Cell(5)->m_pUnk38.Get();
		if (pNext == pList->End().GetNode()) pNext = a_rSelf.GetCellPair().Prev();
		pVictim = static_cast<ATestEntity*>(static_cast<AEntityCellPair*>(static_cast<TerrainTypes::CellEntityList::Node*>(pNext))->m_pOwner);
		Factory().DespawnEntity(pVictim);
	};
	pI->m_fnOnUpdate = [&](ATestEntity& a_rSelf) {
		a_rSelf.SetPosition(TVector4(1000.0f, 0.0f, 1000.0f, 1.0f));
		Factory().MarkStale(&a_rSelf);
	};
	// A flip shows a repeat: handled twice in one pass, it would return to its old state.
	pI->m_fnOnOutOfBounds = [](ATestEntity& a_rSelf) { a_rSelf.SetTicking(!a_rSelf.IsFlagged(ABaseEntity::FLAG_AlwaysTick)); };
	Factory().Tick(0.1f, TFALSE);

	// Null would mean that F was never updated, and the counts below would prove nothing.
	ASSERT_NE(pVictim, nullptr);
	for (ATestEntity* pEntity : vecAll) {
		TINT iExpected = 1;
		// Despawned by F before its turn, or after it: once at most.
		if (pEntity == pVictim) EXPECT_LE(pEntity->m_iUpdates, 1) << pEntity->Label();
		else EXPECT_EQ(pEntity->m_iUpdates, iExpected) << pEntity->Label();
	}
	EXPECT_TRUE(Factory().GetDespawnedEntities().IsInList(pA));
	EXPECT_TRUE(Factory().GetDespawnedEntities().IsInList(pVictim));
	EXPECT_TRUE(World().Cell(4)->m_pUnk38->IsInList(&pB->GetCellPair()));
	EXPECT_TRUE(Factory().GetAlwaysTickEntities().IsInList(&pD->GetCellPair()));
	EXPECT_TRUE(World().Cell(5)->m_pUnk38->IsInList(&pE->GetCellPair()));
	// Despawning also takes the entity out of its cell or tick list, so no later walk can reach
	// it.
	EXPECT_FALSE(pA->GetCellPair().IsLinked());
	EXPECT_EQ(pI->m_iOutOfBounds, 1) << "re-filed once; its own new mark waits for the next pass";
	EXPECT_TRUE(pI->GetCellPair().m_oStaleNode.IsLinked());

	// The next frame ticks each live entity once more, D now at any detail.
	for (ATestEntity* pEntity : vecAll) {
		pEntity->m_fnOnUpdate = nullptr;
		pEntity->m_iUpdates = 0;
	}
	// Without a camera, entities in cells fall to low detail and are not updated; D, now in the
	// always-tick list, does not depend on detail.
	m_oLevel.m_oCameras.Remove(0);
	Factory().Tick(0.1f, TFALSE);
	EXPECT_EQ(pD->m_iUpdates, 1);
	EXPECT_EQ(pB->m_iUpdates, 0) << "in a cell at low detail";
	EXPECT_EQ(pA->m_iUpdates, 0) << "despawned";
}

TEST_F(AEntityFactoryTest, APickupsOnlyTickTicksOnlyPickups)
{
	World().ActivateCells({CENTRE_CELL});
	SetCamera(0, TVector4(0, 0, 0, 1));
	ATestEntity* pPickup = m_oLevel.CreateAt(TVector4(10, 0, 10, 1), EntityLevel::TYPE_PICKUP);
	ATestEntity* pOther = m_oLevel.CreateAt(TVector4(20, 0, 20, 1));
	ATestEntity* pTicking = m_oLevel.CreateAt(TVector4(30, 0, 30, 1));
	pTicking->SetTicking(TTRUE);
	Factory().Tick(0.0f, TFALSE);
	// Clears the transform flags left from creation, so those seen by the next tick come from the
	// moves below.
	Factory().Render();
	for (ATestEntity* pEntity : {pPickup, pOther, pTicking}) pEntity->m_iUpdates = 0;

	pOther->SetPosition(TVector4(60, 0, 60, 1));
	pPickup->SetPosition(TVector4(70, 0, 70, 1));
	// The second argument limits the tick to pickups: even the always-ticking entity is left out.
	Factory().Tick(0.1f, TTRUE);
	EXPECT_EQ(pPickup->m_iUpdates, 1);
	EXPECT_EQ(pOther->m_iUpdates, 0);
	EXPECT_EQ(pTicking->m_iUpdates, 0);
	EXPECT_TRUE(HashFinds(pPickup, TVector4(70, 0, 70, 1)));
	// The hash still holds its old place, although the entity has moved and carries the transform
	// flag.
	EXPECT_FALSE(HashFinds(pOther, TVector4(60, 0, 60, 1))) << "not re-hashed";
}

TEST_F(AEntityFactoryTest, TheTickRehashesOnlyEntitiesWhoseTransformChanged)
{
	ATestEntity* pEntity = m_oLevel.CreateAt(TVector4(0, 0, 0, 1));
	pEntity->SetTicking(TTRUE);
	Factory().Tick(0.0f, TFALSE);
	Factory().Render();
	EXPECT_FALSE(pEntity->IsFlagged(ABaseEntity::FLAG_TransformChanged));

	EXPECT_TRUE(HashFinds(pEntity, TVector4(0, 0, 0, 1)));

	// Moved without the flag: still filed under its old cells, so not found where it is.
	pEntity->SetPosition(TVector4(100, 0, 0, 1));
	// SetPosition raises the flag, so it has to be taken off again to imitate a silent move.
	pEntity->SetFlags(pEntity->GetFlags() & ~ABaseEntity::FLAG_TransformChanged);
	Factory().Tick(0.1f, TFALSE);
	EXPECT_FALSE(HashFinds(pEntity, TVector4(100, 0, 0, 1)));

	// The same position once more: setting it raises the flag even without a real move, and the
	// tick then corrects the hash.
	pEntity->SetPosition(TVector4(100, 0, 0, 1));
	Factory().Tick(0.1f, TFALSE);
	EXPECT_TRUE(HashFinds(pEntity, TVector4(100, 0, 0, 1)));
}

// The camera manager's current camera, which the frame draws a viewport without its own with.
class CurrentCameraServices : public ARendererServices
{
public:
	explicit CurrentCameraServices(const TVector4& a_rvPosition)
	{
		Varen::TMatrix44 oMatrix = Varen::TMatrix44::IDENTITY;
		oMatrix.SetTranslation(a_rvPosition);
		m_oCamera.SetTransform(oMatrix);
		m_pPrevious = ARendererServices::Install(this);
	}
	~CurrentCameraServices() override { ARendererServices::Install(m_pPrevious); }

	ACamera* GetCurrentCamera() override { return &m_oCamera; }

private:
	ACamera m_oCamera;
	ARendererServices* m_pPrevious;
};

// What the frame draws is in detail: an active viewport without a camera of its own measures from
// the camera it is drawn with, so the entities of a loaded cell near that camera tick.
TEST_F(AEntityFactoryTest, AViewportWithoutItsOwnCameraMeasuresFromTheCameraItIsDrawnWith)
{
	World().ActivateCells({CENTRE_CELL});
	m_oLevel.m_oCameras.Remove(0);
	ATestEntity* pEntity = m_oLevel.CreateAt(TVector4(10, 0, 10, 1));
	Factory().Tick(0.1f, TFALSE);
	EXPECT_EQ(Level(pEntity), LOW) << "no camera at all";
	EXPECT_EQ(pEntity->m_iUpdates, 0);

	// Viewport 0 still has no camera of its own; from here on the measuring falls back to this
	// one.
	CurrentCameraServices oCurrent(TVector4(0, 0, 0, 1));
	Factory().Tick(0.1f, TFALSE);
	EXPECT_EQ(Level(pEntity), MEDIUM);
	Factory().Tick(0.1f, TFALSE);
	EXPECT_EQ(Level(pEntity), HIGH);
	// Updated once at MEDIUM and once at HIGH. The first of these shows that detail is settled
	// before the updates of the same tick, since at LOW there was no update.
	EXPECT_EQ(pEntity->m_iUpdates, 2);
}

TEST_F(AEntityFactoryTest, APooledEntityTellsItsOwnerOncePerFallToLowDetail)
{
	World().ActivateCells({CENTRE_CELL});
	// The owner stands outside the grid; it is there just to collect the messages.
	ATestEntity* pOwner = m_oLevel.CreateAt(TVector4(1000, 0, 1000, 1));
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	pPools->SetMinPoolSize(APooledEntityManager::POOL_Life, 1);
	pPools->CreatePools();
	APooledEntity* pEntry = pPools->Spawn(APooledEntityManager::POOL_Life, TVector4(0, 0, 0, 1), TVector4(0, 0, 1, 0), pOwner);
	ASSERT_NE(pEntry, nullptr);

	// Camera near, away, away again, near, away.
	const std::pair<TBOOL, size_t> aSteps[] = {{TTRUE, 0}, {TFALSE, 1}, {TFALSE, 1}, {TTRUE, 1}, {TFALSE, 2}};
	for (const auto& rStep : aSteps) {
		if (rStep.first) SetCamera(3, TVector4(0, 0, 0, 1));
		else m_oLevel.m_oCameras.Remove(3);
		Factory().UpdateCellsAndLOD();
		EXPECT_EQ(pOwner->m_vecMessages.size(), rStep.second);
	}
	for (TINT32 iMessage : pOwner->m_vecMessages) EXPECT_EQ(iMessage, AEntityIOPacket::MESSAGE_OUTOFRANGE);
}

TEST_F(AEntityFactoryTest, RenderHooksRunAtHighDetailAndEveryWalkedTransformFlagClears)
{
	World().ActivateCells({CENTRE_CELL});
	// Both in the centre cell, which spans -75 to 75; the far one more than 175 away.
	SetCamera(0, TVector4(-74, 0, -74, 1));
	ATestEntity* pNear = m_oLevel.CreateAt(TVector4(-70, 0, -70, 1));
	// From (-74, -74) to (74, 74) is 148 on both axes, about 209, so it stays low though it shares
	// the cell.
	ATestEntity* pFar = m_oLevel.CreateAt(TVector4(74, 0, 74, 1));
	ATestEntity* pUnlinked = m_oLevel.CreateAt(TVector4(5000, 0, 0, 1));
	Factory().UpdateCellsAndLOD();
	// The walk clears the transform flag at low detail too, while the entity's own render hook
	// needs high detail.
	Factory().Render();
	EXPECT_EQ(pNear->m_iRenders, 1);
	EXPECT_EQ(pFar->m_iRenders, 0);
	EXPECT_FALSE(pNear->IsFlagged(ABaseEntity::FLAG_TransformChanged));
	EXPECT_FALSE(pFar->IsFlagged(ABaseEntity::FLAG_TransformChanged));
	EXPECT_TRUE(pUnlinked->IsFlagged(ABaseEntity::FLAG_TransformChanged)) << "the unlinked list is not walked";
}

TEST_F(AEntityFactoryTest, RenderCallbacksRunInOrderAndGoFirstRegisteredFirst)
{
	std::vector<int> vecCalls;
	// The callback is passed as a plain function pointer, so the lambda may not capture vecCalls;
	// a static can be used without capturing. It is set again on each run because it points to a
	// local.
	static std::vector<int>* s_pCalls;
	s_pCalls = &vecCalls;
	int aiTags[3] = {1, 2, 3};
	auto fnCall = [](void* a_pUser) { s_pCalls->push_back(*static_cast<int*>(a_pUser)); };
	Factory().AddRenderCallback(&aiTags[0], fnCall);
	Factory().AddRenderCallback(&aiTags[1], fnCall);
	// The same user pointer may be registered twice, and then runs twice.
	Factory().AddRenderCallback(&aiTags[0], fnCall);
	Factory().RunRenderCallbacks();
	EXPECT_EQ(vecCalls, (std::vector<int>{1, 2, 1}));

	// Removes one registration, the earliest with this pointer: 1, 2, 1 becomes 2, 1.
	Factory().RemoveRenderCallback(&aiTags[0]);
	vecCalls.clear();
	Factory().RunRenderCallbacks();
	EXPECT_EQ(vecCalls, (std::vector<int>{2, 1}));
	Factory().RemoveRenderCallback(&aiTags[0]);
	// This tag was never registered; removing it must leave the others alone.
	Factory().RemoveRenderCallback(&aiTags[2]);
	vecCalls.clear();
	Factory().RunRenderCallbacks();
	EXPECT_EQ(vecCalls, (std::vector<int>{2}));
}

TEST_F(AEntityFactoryTest, ResetBringsDespawnedEntitiesBackAtTheEnd)
{
	ATestEntity* pFirst = m_oLevel.Create();
	ATestEntity* pSecond = m_oLevel.Create();
	ATestEntity* pThird = m_oLevel.Create();
	pFirst->SetLabel("1");
	pSecond->SetLabel("2");
	pThird->SetLabel("3");
	Factory().DespawnEntity(pFirst);
	// Drops what creating and despawning logged, so the order compared is that of the resets
	// alone.
	CallLog().clear();
	Factory().ResetAllEntities();
	// Live entities are reset first, in creation order; the despawned one rejoins behind them.
	EXPECT_EQ(CallLog(), (std::vector<std::string>{"reset 2", "reset 3", "reset 1"}));
	EXPECT_TRUE(Factory().GetDespawnedEntities().IsEmpty());
	EXPECT_TRUE(Factory().GetUnlinkedEntities().IsInList(&pFirst->GetCellPair()));
	EXPECT_EQ(Level(pFirst), LOW);
}

TEST_F(AEntityFactoryTest, CellLoadAndUnloadSetTheDetailOfTheCellsEntities)
{
	World().ActivateCells({CENTRE_CELL});
	SetCamera(0, TVector4(0, 0, 0, 1));
	ATestEntity* pEntity = m_oLevel.CreateAt(TVector4(0, 0, 0, 1));
	ATestEntity* pIgnoring = m_oLevel.CreateAt(TVector4(1, 0, 0, 1));
	pIgnoring->SetFlags(pIgnoring->GetFlags() | ABaseEntity::FLAG_IgnoreCellForLOD);
	Factory().UpdateCellsAndLOD();
	ASSERT_EQ(Level(pEntity), HIGH);

	// Unloading pulls the cell's entities down to low at once, without a pass, but not one that
	// ignores cells.
	Factory().OnCellUnloaded(World().Cell(CENTRE_CELL));
	EXPECT_EQ(Level(pEntity), LOW);
	EXPECT_EQ(Level(pIgnoring), HIGH);
	// The test sets the flag by hand, because OnCellLoaded reads it and ignores a cell that is not
	// marked as loaded.
	World().Cell(CENTRE_CELL)->m_uiFlags &= ~TerrainTypes::CellRuntimeFlag_Loaded;
	Factory().OnCellLoaded(World().Cell(CENTRE_CELL));
	EXPECT_EQ(Level(pEntity), LOW) << "its cell is not loaded";
	World().Cell(CENTRE_CELL)->m_uiFlags |= TerrainTypes::CellRuntimeFlag_Loaded;
	Factory().OnCellLoaded(World().Cell(CENTRE_CELL));
	// Loading raises detail just to the middle step; reaching HIGH is left to later passes.
	EXPECT_EQ(Level(pEntity), MEDIUM);
}

TEST_F(AEntityFactoryTest, CellLoadAndUnloadResetTheGroundMotorsOfTheCellsCharacters)
{
	World().ActivateCells({CENTRE_CELL});
	ATestEntity* pEntity = m_oLevel.CreateAt(TVector4(0, 0, 0, 1));
	CharTest::RecordingMotor oMotor(pEntity);
	APathfindingComponent oPathfinding(pEntity, &oMotor);
	pEntity->m_pPathfinding = &oPathfinding;
	// A second entity in the cell, given no pathfinding here: the log must still show one motor
	// reset per call.
	m_oLevel.CreateAt(TVector4(1, 0, 0, 1));
	Factory().UpdateCellsAndLOD();
	CharTest::Log().clear();

	Factory().OnCellUnloaded(World().Cell(CENTRE_CELL));
	EXPECT_EQ(CharTest::Log(), std::vector<std::string>{"reset motor"});
	Factory().OnCellLoaded(World().Cell(CENTRE_CELL));
	EXPECT_EQ(CharTest::Log(), (std::vector<std::string>{"reset motor", "reset motor"}));
	// The component and its motor are locals and end before the level does, so the entity must not
	// keep a pointer to them.
	pEntity->m_pPathfinding = nullptr;
}

TEST_F(AEntityFactoryTest, CreateLevelPoolsSizesTheLevelsEnemiesAndPools)
{
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
	// Pairs of enemy type and count: two of type 3 and four of type 5, which makes the 6 enemy
	// records expected below.
	oTerrain.m_vecRegions[0].m_vecEnemies = {{3, 2}, {5, 4}};
	m_oLevel.m_oFiles.Add("terrain.vrb", oTerrain.Build());
	// Has to stay alive while the pools are made, since the header and the region handed to the
	// world point into the loaded file.
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	const TerrainTypes::Header* pHeader = ATerrainValidator::FindHeader(oVRB);
	ASSERT_NE(pHeader, nullptr);
	World().m_pRegion = pHeader->regions.Get();
	// More than the limit, so the pool and the placement call must both show the capped number,
	// 50.
	World().m_iCivilians = 100;
	World().m_vecCalls.clear();
	Factory().CreateLevelPools();
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	EXPECT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_Civilians), AEntityFactory::MAX_POOLED_CIVILIANS);
	for (TINT iPool = APooledEntityManager::POOL_TimeBonus30; iPool <= APooledEntityManager::POOL_Life; iPool++)
		EXPECT_EQ(pPools->GetNumWaiting(iPool), AEntityFactory::MIN_POOL_SIZE) << iPool;
	// Order counts: enemies are created type by type, then their records and models, and the
	// civilians follow.
	EXPECT_EQ(World().m_vecCalls, (std::vector<std::string>{"CreateEnemies 3 x2", "CreateEnemies 5 x4", "CreateEnemyRecords 6",
	                                                         "LoadEnemyModels", "AddCiviliansToPlace 50", "CreateCivilianRecords"}));
	World().m_vecCalls.clear();
	// Finishing is a separate step after creation and must not create anything a second time.
	Factory().FinishLevelPools();
	EXPECT_EQ(World().m_vecCalls, (std::vector<std::string>{"FinishEnemies"}));
}

} // namespace
