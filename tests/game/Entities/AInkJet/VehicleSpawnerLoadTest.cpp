// Ink jets and their launchers placed through the level's entity loader: a launcher finds its jet
// whether it is placed before or after it, and the jets it owns wait parked.

#include <gtest/gtest.h>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "game/Entities/AInkJetSpawner/AInkJetSpawner.h"
#include "game/Entities/AJetbikeSpawner/AJetbikeSpawner.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

// Builds a level container in memory from a table of placed entities, runs the entity loader over
// it, and then looks the entities up by id. Each launcher must hold the jet its target id names,
// the two targeted jets must be parked and dead, and the jet without a launcher must be neither.
TEST(VehicleSpawnerLoadTest, LaunchersFindTheirJetsWhateverThePlacementOrder)
{
	EntityTest::EntityLevel oLevel(TTRUE, {}, {"AInkJet", "AInkJetSpawner", "AJetbikeSpawner"});
	VarenFormats::PlacedEntityBuilder oBuilder;
	// Launcher 70 comes before its jet 72 and launcher 73 after its jet 71, so the table covers
	// both orders; nothing targets jet 74.
	const struct
	{
		const char* m_szClass;
		int32_t m_iID;
		std::vector<int32_t> m_vecTargets;
	} aPlaced[] = {
	    {"AJetbikeSpawner", 70, {72}}, {"AInkJet", 71, {}}, {"AInkJet", 72, {}}, {"AInkJetSpawner", 73, {71}}, {"AInkJet", 74, {}},
	};
	for (const auto& rPlaced : aPlaced) {
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = rPlaced.m_szClass;
		oEntity.m_iID = rPlaced.m_iID;
		oEntity.m_vecTargets = rPlaced.m_vecTargets;
		oBuilder.m_vecEntities.push_back(oEntity);
	}
	oLevel.m_oFiles.Add("vehiclespawners.vrb", oBuilder.Build());
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("vehiclespawners.vrb", 0), Varen::TVRB::ERROR_OK);
	AEntityLoader oLoader(&oVRB);
	// The cap of 1000 rounds ends the loop even if Update keeps asking for more, and the checks
	// below then run on what was loaded.
	for (TINT i = 0; i < 1000 && oLoader.Update(); i++) {
	}

	auto* pJetbikeSpawner = Varen::TObject::DynamicCast<AJetbikeSpawner>(ABaseEntity::FindIDEntity(70));
	auto* pLauncher = Varen::TObject::DynamicCast<AInkJetSpawner>(ABaseEntity::FindIDEntity(73));
	ASSERT_NE(pJetbikeSpawner, nullptr);
	ASSERT_NE(pLauncher, nullptr);
	EXPECT_EQ(pJetbikeSpawner->GetInkJet(), ABaseEntity::FindIDEntity(72));
	EXPECT_EQ(pLauncher->GetInkJet(), ABaseEntity::FindIDEntity(71));
	for (TINT iID : {71, 72}) {
		auto* pJet = Varen::TObject::DynamicCast<AInkJet>(ABaseEntity::FindIDEntity(iID));
		ASSERT_NE(pJet, nullptr);
		EXPECT_TRUE(pJet->IsParked()) << iID;
		EXPECT_TRUE(pJet->IsDead()) << iID;
	}
	auto* pFree = Varen::TObject::DynamicCast<AInkJet>(ABaseEntity::FindIDEntity(74));
	ASSERT_NE(pFree, nullptr);
	EXPECT_FALSE(pFree->IsParked());
	EXPECT_FALSE(pFree->IsDead());
}

} // namespace
