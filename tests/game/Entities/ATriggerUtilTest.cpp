// Link lists read from placed records: their layout, targets dropped once the level exists,
// messages along them in order, and link counts and ids out of range refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Varen/TUtil.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ATriggerUtil.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/TerrainBuilder.h"

namespace {

using VarenFormats::PlacedEntityBuilder;
using P = PlacedEntityBuilder::Param;

// Targets, buildings and shakes all write to this one list, which is what lets a test check the
// order across the kinds. SetUp clears it.
std::vector<std::string> s_vecTriggerLog;

// A target that logs "T<id>:<message>/<param>".
class ALoggingTarget : public EntityTest::ATestEntity
{
public:
	explicit ALoggingTarget(TINT a_iID) { SetID(a_iID); }
	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override
	{
		s_vecTriggerLog.push_back("T" + std::to_string(GetID()) + ":" + std::to_string(a_pPacket->GetMessage()) + "/" +
		                   std::to_string(a_pPacket->GetParam()));
	}
};

// The building manager asks for player 0's hero ("H") when a link triggers an instance.
class AShakeNeighbours : public APaintNeighbours
{
public:
	void TriggerLevelShake(TINT a_iShakeID) override { s_vecTriggerLog.push_back("S" + std::to_string(a_iShakeID)); }
	// Returns no hero; the "H0" entry is the only sign that a message got as far as a terrain
	// instance.
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		s_vecTriggerLog.push_back("H" + std::to_string(a_iPlayer));
		return nullptr;
	}
};

// Hands the list back unchanged; it lets the calls below write a braced list where a vector is
// wanted.
std::vector<uint32_t> Words(const std::vector<uint32_t>& a_rItems) { return a_rItems; }

class ATriggerUtilTest : public testing::Test
{
protected:
	void SetUp() override
	{
		s_vecTriggerLog.clear();
		m_oLog.Clear();
		// Install returns the neighbours that were active before. TearDown must put them back,
		// because the installed object is a member and dies with the fixture.
		m_pPrevious = APaintNeighbours::Install(&m_oNeighbours);
	}
	void TearDown() override
	{
		APaintNeighbours::Install(m_pPrevious);
		m_vecTargets.clear();
		m_vecVRBs.clear();
	}

	// Writes a container with a single placed entity, loads it and returns that entity's record.
	// The reference points into the loaded file, so the file is kept in m_vecVRBs and the record
	// stays valid until TearDown, however many more are loaded.
	const AEntityLoader::EntityData& Record(const std::vector<int32_t>& a_rTargets, const std::vector<P>& a_rParams)
	{
		PlacedEntityBuilder oBuilder;
		PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "Carrier";
		oEntity.m_iID = 1;
		oEntity.m_vecTargets = a_rTargets;
		oEntity.m_vecParams = a_rParams;
		oBuilder.m_vecEntities.push_back(oEntity);
		GameTest::ContainerFiles oFiles;
		oFiles.Add("links.vrb", oBuilder.Build());
		m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
		EXPECT_EQ(m_vecVRBs.back()->Load("links.vrb", 0), Varen::TVRB::ERROR_OK);
		const auto* pList = static_cast<const AEntityLoader::ParamList*>(m_vecVRBs.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
		return pList->m_pEntities.Get()[0];
	}

	// Each target is allocated on its own, so references stay valid when the vector grows. Targets
	// are indexed in the order they were made, not by id.
	ALoggingTarget& Target(TINT a_iID)
	{
		m_vecTargets.push_back(std::make_unique<ALoggingTarget>(a_iID));
		return *m_vecTargets.back();
	}

	// Lists the ids in link order, including any NO_LINK entries not yet dropped.
	static std::vector<int> TargetIDs(const ATriggerUtil& a_rLinks)
	{
		std::vector<int> vecIDs;
		for (int i = 0; i < a_rLinks.GetNumEntityTargets(); i++) vecIDs.push_back(a_rLinks.GetTargetID(i));
		return vecIDs;
	}

	AShakeNeighbours m_oNeighbours;
	APaintNeighbours* m_pPrevious = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	std::vector<std::unique_ptr<ALoggingTarget>> m_vecTargets;
	VarenTest::LogCapture m_oLog;
};

TEST_F(ATriggerUtilTest, EachKindOfLinkIsReadInItsOwnOrder)
{
	ATriggerUtil oLinks;
	// Every kind gets a different length and its own run of ids, 5 to 12 without repeats, so a
	// value read from the wrong kind's place cannot pass for the right one.
	oLinks.ReadParams(Record({5, 6}, {P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, Words({7, 8, 9})),
	                                  P::References("Sets", PlacedEntityBuilder::TYPE_NAVSETLIST, Words({10})),
	                                  P::References("Shakes", PlacedEntityBuilder::TYPE_CAMERALIST, Words({11, 12}))}));
	EXPECT_EQ(TargetIDs(oLinks), (std::vector<int>{5, 6}));
	ASSERT_EQ(oLinks.GetNumInstances(), 3);
	EXPECT_EQ(oLinks.GetInstanceID(0), 7);
	EXPECT_EQ(oLinks.GetInstanceID(2), 9);
	ASSERT_EQ(oLinks.GetNumNavSets(), 1);
	EXPECT_EQ(oLinks.GetNavSet(0), 10);
	ASSERT_EQ(oLinks.GetNumCameraShakes(), 2);
	EXPECT_EQ(oLinks.GetCameraShakeID(0), 11);
	EXPECT_EQ(oLinks.GetCameraShakeID(1), 12);
	// A setter changes its own kind only.
	oLinks.SetNavSet(0, 99);
	// A setter that wrote at the wrong offset would damage another kind's links, so a shake and an
	// instance are read again after nav set 0 becomes 99.
	EXPECT_EQ(oLinks.GetCameraShakeID(1), 12);
	EXPECT_EQ(oLinks.GetInstanceID(0), 7);
	EXPECT_TRUE(m_oLog.Errors().empty());
}

TEST_F(ATriggerUtilTest, UnresolvedTargetsAreDroppedAndTheRestKeepTheirOrder)
{
	Target(3);
	Target(4);
	ATriggerUtil oLinks;
	// No targets 900 and 901 exist. OnLevelLoaded therefore shrinks the five links to three,
	// closing the gaps and keeping the repeated 4.
	oLinks.ReadParams(Record({3, 900, 4, 901, 4}, {}));
	oLinks.OnLevelLoaded();
	EXPECT_EQ(TargetIDs(oLinks), (std::vector<int>{3, 4, 4}));

	// A target listed twice gets the message twice; a despawned one is skipped.
	m_vecTargets[0]->SetFlags(m_vecTargets[0]->GetFlags() | ABaseEntity::FLAG_Despawned);
	// The target flagged above is the one with id 3, made first, so of the links 3, 4, 4 only the
	// last two deliver.
	oLinks.Send(nullptr, 7, 3);
	EXPECT_EQ(s_vecTriggerLog, (std::vector<std::string>{"T4:7/3", "T4:7/3"}));
}

TEST_F(ATriggerUtilTest, TheTriggerMessageReachesTargetsThenTheBuildingsThenStartsTheShakesLastFirst)
{
	// A terrain of three plain instances; a link beyond them names none.
	VarenFormats::TerrainBuilder oTerrain;
	oTerrain.m_vecRegions.push_back(VarenFormats::TerrainBuilder::GridRegion(0, 0, 1, 1));
	VarenFormats::TerrainBuilder::InstanceSpec oPlain;
	oPlain.m_uiFlags = 0;
	oPlain.m_strModel.clear();
	oTerrain.m_vecRegions[0].m_vecCells[0].m_vecInstances = {oPlain, oPlain, oPlain};
	GameTest::ContainerFiles oFiles;
	oFiles.Add("terrain.vrb", oTerrain.Build());
	Varen::TVRB oTerrainVRB;
	ASSERT_EQ(oTerrainVRB.Load("terrain.vrb", 0), Varen::TVRB::ERROR_OK);
	// Not named again below; declared before the terrain, it is also destroyed after it.
	AAssetStreaming oStreaming;
	ATerrain2 oTerrain2;
	ASSERT_TRUE(oTerrain2.Create(&oTerrainVRB, TTRUE, 1, 1));

	Target(2);
	Target(3);
	ATriggerUtil oLinks;
	// The shakes are listed before the buildings in the record, yet are expected last below, so
	// the sending order follows the kind of link and not the order of the parameters. Of the
	// instance ids, 2 and 0 exist and 7 is past the terrain's three.
	oLinks.ReadParams(Record({3, 2}, {P::References("Shakes", PlacedEntityBuilder::TYPE_CAMERALIST, Words({20, 21, 22})),
	                                  P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, Words({2, 7, 0}))}));
	oLinks.OnLevelLoaded();
	EXPECT_EQ(oLinks.GetInstance(0), &oTerrain2.GetInstances()[2]);
	EXPECT_EQ(oLinks.GetInstance(1), nullptr);

	oLinks.SendToTargets(nullptr);
	// Targets come in link order, 3 then 2, with message 1 and parameter 0. The two instances that
	// resolved ask for the hero once each, the null one is passed over, and the shakes 20, 21, 22
	// start from the back.
	EXPECT_EQ(s_vecTriggerLog, (std::vector<std::string>{"T3:1/0", "T2:1/0", "H0", "H0", "S22", "S21", "S20"}));
	// The terrain is released before Send is tried: Send goes to the entity targets alone, so
	// neither an "H" nor an "S" entry follows.
	oTerrain2.Release();
	s_vecTriggerLog.clear();
	oLinks.Send(nullptr, 5, 0);
	EXPECT_EQ(s_vecTriggerLog, (std::vector<std::string>{"T3:5/0", "T2:5/0"}));

	// No links: nothing sent, nothing started.
	s_vecTriggerLog.clear();
	ATriggerUtil oNone;
	oNone.ReadParams(Record({}, {}));
	oNone.SendToTargets(nullptr);
	EXPECT_EQ(oNone.GetNumEntityTargets() + oNone.GetNumInstances() + oNone.GetNumCameraShakes(), 0);
	EXPECT_TRUE(s_vecTriggerLog.empty());
}

TEST_F(ATriggerUtilTest, LinkCountsAndIdsOutOfRangeAreRefused)
{
	// Each kind in range, together past what 16-bit counts address: every link is refused.
	{
		ATriggerUtil oLinks;
		// 40000 targets and 30000 instances each fit in 16 bits, but their sum of 70000 is over
		// 65535. The whole record is refused with a single error.
		std::vector<uint32_t> vecInstances(30000, 1);
		oLinks.ReadParams(Record(std::vector<int32_t>(40000, 2), {P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, vecInstances)}));
		EXPECT_EQ(oLinks.GetNumEntityTargets(), 0);
		EXPECT_EQ(oLinks.GetNumInstances(), 0);
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
	}
	// One kind too long on its own: that kind alone is left empty.
	m_oLog.Clear();
	{
		ATriggerUtil oLinks;
		// 0x10000 is 65536 targets, one more than a 16-bit count can hold. The single shake in the
		// same record is still read.
		oLinks.ReadParams(Record(std::vector<int32_t>(0x10000, 2), {P::References("Shakes", PlacedEntityBuilder::TYPE_CAMERALIST, Words({4}))}));
		EXPECT_EQ(oLinks.GetNumEntityTargets(), 0);
		EXPECT_EQ(oLinks.GetNumCameraShakes(), 1);
		EXPECT_EQ(m_oLog.Errors().size(), 1u);
	}
	// Ids out of range link to nothing and are never sent to or started.
	m_oLog.Clear();
	{
		Target(6);
		ATriggerUtil oLinks;
		// Two bad target ids and two bad shake ids give the four errors. 0xFFFF fits in 16 bits,
		// yet it is refused as well.
		oLinks.ReadParams(Record({-5, 6, 0x10000}, {P::References("Shakes", PlacedEntityBuilder::TYPE_CAMERALIST, Words({0xFFFFFFFFu, 0xFFFF, 8}))}));
		// A refused id keeps its slot as NO_LINK, so the indices of the others do not shift until
		// OnLevelLoaded removes the empty slots and leaves only 6.
		EXPECT_EQ(TargetIDs(oLinks), (std::vector<int>{ATriggerUtil::NO_LINK, 6, ATriggerUtil::NO_LINK}));
		EXPECT_EQ(m_oLog.Errors().size(), 4u);
		// Sent before OnLevelLoaded on purpose: target 6 is already reached, and the NO_LINK slots
		// around it and the refused shakes are stepped over.
		oLinks.SendToTargets(nullptr);
		EXPECT_EQ(s_vecTriggerLog, (std::vector<std::string>{"T6:1/0", "S8"}));
		oLinks.OnLevelLoaded();
		EXPECT_EQ(TargetIDs(oLinks), (std::vector<int>{6}));
	}
}

} // namespace
