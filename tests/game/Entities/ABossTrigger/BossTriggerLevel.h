#pragma once
// A boss stage in miniature, shared by the boss trigger tests and their benchmark: a terrain of
// building instances (each with a building model instance), platforms and boss triggers made from
// placed records as the loader makes them, and a stand-in for the game status's 90 glint
// projection slots that also records the glint calls.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/APlatformManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/PlacedEntityBuilder.h"

class ABaseEntity;
class ABossTrigger;
class ABuildingInstance;
class APropPlatform;
class AWaypointData;

namespace BossTriggerTest {

using P = VarenFormats::PlacedEntityBuilder::Param;

class GlintNeighbours : public AEnemyNeighbours
{
public:
	// The game status's filled pool: slots 8 to 89.
	static constexpr TINT FIRST_SLOT = 8;
	static constexpr TINT NUM_SLOTS = 82;

	GlintNeighbours() { FreeAllSlots(); }

	// All 90 slots free (as when the boss's intro ends), or none.
	void FreeAllSlots();
	void TakeAllSlots() { m_vecFree.clear(); }

	TINT PopFreeProjection() override;
	void PushFreeProjection(TINT a_iSlot) override { m_vecFree.push_back(a_iSlot); }
	void AnimateGlint(ABuildingInstance*, TFLOAT) override { m_iAnimated++; }
	void UpdateGlint(ABuildingInstance*, ACamera*, TINT a_iColour) override
	{
		m_iUpdated++;
		m_iAimColour = a_iColour;
	}
	TBOOL IsBuildingInTransition(ABuildingInstance* a_pBuilding) override { return m_setInTransition.count(a_pBuilding) != 0; }
	ACamera* GetCurrentCamera() override { return TNULL; }

	std::vector<TINT> m_vecFree;
	std::set<ABuildingInstance*> m_setInTransition;
	TINT m_iAnimated = 0;
	TINT m_iUpdated = 0;
	TINT m_iAimColour = -1;
};

class Level
{
public:
	// A terrain of a_iBuildings building instances in one cell, 4 units apart along x.
	explicit Level(TINT a_iBuildings);
	~Level();
	Level(const Level&) = delete;
	Level& operator=(const Level&) = delete;

	ABuildingInstance& Building(TINT a_iInstance) const;
	// A platform carrying the instances; on a waypoint set when the level has one (set 0, node
	// 0), which halts it at each end of the chain.
	APropPlatform& AddPlatform(TINT a_iID, const std::vector<uint32_t>& a_rvecInstances);
	// Any placed entity of a class, made as the loader makes it (created, parameters read and,
	// unless a_bLoadLater, level loaded); owned by the level.
	ABaseEntity& AddEntity(const std::string& a_strClass, TINT a_iID, const std::vector<int32_t>& a_rvecTargets = {},
	                       const std::vector<P>& a_rvecParams = {}, bool a_bLoadLater = false);
	ABossTrigger& AddTrigger(TINT a_iID, const std::vector<int32_t>& a_rvecTargets, const std::vector<P>& a_rvecParams = {});
	// Set 0: two nodes 10 units apart, each halting the platform (a negative wait).
	void UseHaltingPath();
	// Paints the instances in a colour as code does (no score, no transition).
	void Paint(const std::vector<TINT>& a_rvecInstances, TUINT8 a_uiColour);

	GlintNeighbours m_oGlints;

private:
	const AEntityLoader::EntityData& Record(const VarenFormats::PlacedEntityBuilder::Entity& a_rEntity);

	GameTest::ContainerFiles m_oFiles;
	AEnemyNeighbours* m_pPreviousNeighbours;
	APlatformManager m_oPlatforms;
	AAssetStreaming m_oStreaming;
	Varen::TVRB m_oTerrainVRB;
	ATerrain2 m_oTerrain;
	std::unique_ptr<Varen::TVRB> m_pWaypointVRB;
	std::unique_ptr<AWaypointData> m_pWaypoints;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecRecords;
	std::vector<std::unique_ptr<APropPlatform>> m_vecPlatforms;
	std::vector<std::unique_ptr<ABossTrigger>> m_vecTriggers;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

} // namespace BossTriggerTest
