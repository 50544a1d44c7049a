#pragma once
// Shared fixtures of the entity tests: registered test entity classes that record what is done
// to them, a recording stand-in for the subsystems the framework calls (a 3 x 3 grid of real
// terrain cell records, the game status, the level's managers), the game renderer's viewports
// with a camera for each, and a level set up with entity data, the entity system and the spatial
// hash.

#include <functional>
#include <string>
#include <vector>

#include "engine/Math/TVector4.h"
#include "game/Cameras/ACamera.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"

namespace EntityTest {

// The calls the tests look at, in order, across every entity.
std::vector<std::string>& CallLog();

class ATestEntity : public ABaseEntity
{
	TDECLARE_CLASS(ATestEntity, ABaseEntity)

public:
	ATestEntity();

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnLODChanged(TUINT32 a_uiLODFlag) override;
	void OnOutOfBounds() override
	{
		m_iOutOfBounds++;
		if (m_fnOnOutOfBounds) m_fnOnOutOfBounds(*this);
	}
	void OnLevelLoaded() override;
	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnRender() override { m_iRenders++; }
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	void SetPoolOwner(void* a_pOwner) override { m_pPoolOwner = a_pOwner; }
	void* GetPoolOwner() override { return m_pPoolOwner; }
	void SetActive(TBOOL a_bActive) override { m_bActive = a_bActive; }
	void OnExitState(TINT a_iState) override;
	void OnEnterState(TINT a_iState) override;
	APathfindingComponent* GetPathfindingComponent() override { return m_pPathfinding; }

	const std::string& Label() const { return m_strLabel; }
	void SetLabel(const std::string& a_strLabel) { m_strLabel = a_strLabel; }

	TINT m_iUpdates = 0;
	TINT m_iOutOfBounds = 0;
	TINT m_iRenders = 0;
	TINT m_iLevelLoaded = 0;
	TINT m_iResets = 0;
	TBOOL m_bActive = TTRUE;
	std::vector<TUINT32> m_vecLODChanges;
	std::vector<TINT32> m_vecMessages;
	void* m_pPoolOwner = TNULL;
	// Not owned.
	APathfindingComponent* m_pPathfinding = TNULL;
	// Run inside OnUpdate, OnOutOfBounds and OnLevelLoaded.
	std::function<void(ATestEntity&)> m_fnOnUpdate;
	std::function<void(ATestEntity&)> m_fnOnOutOfBounds;
	std::function<void(ATestEntity&)> m_fnOnLevelLoaded;
	// Run by ReadParams with the record.
	static std::function<void(ATestEntity&, const AEntityLoader::EntityData&)> s_fnReadParams;

private:
	std::string m_strLabel;
};

class ATestEntityChild : public ATestEntity
{
	TDECLARE_CLASS(ATestEntityChild, ATestEntity)
};

class ATestPickup : public ATestEntity
{
	TDECLARE_CLASS(ATestPickup, ATestEntity)

public:
	ATestPickup();
};

// A 3 x 3 grid of 150-unit cells with its low corner at (-225, -225), cells 0..8 row by row.
class FakeNeighbours : public AEntityNeighbours
{
public:
	static constexpr TINT GRID = 3;
	static constexpr TFLOAT ORIGIN = -225.0f;
	static constexpr TFLOAT CELL = 150.0f;

	FakeNeighbours();
	~FakeNeighbours() override;

	TerrainTypes::Cell* Cell(TINT a_iIndex);
	// Cells become active (in this order) and loaded.
	void ActivateCells(const std::vector<TINT>& a_rCells);
	static Varen::TVector4 CellCentre(TINT a_iIndex);

	TerrainTypes::Cell* GetCellFromPos(const Varen::TVector4& a_rvPosition) override;
	TINT GetNumActiveCells() override { return TINT(m_vecActive.size()); }
	TerrainTypes::Cell* GetActiveCell(TINT a_iIndex) override { return Cell(m_vecActive[a_iIndex]); }
	const TerrainTypes::Region* GetCurrentRegion() override { return m_pRegion; }
	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	TINT GetLevelMode() override { return m_iLevelMode; }
	TBOOL IsMultiplayerLevel() override { return m_bMultiplayer; }
	void SetUpPaintableBlocks() override { Record("SetUpPaintableBlocks"); }
	void CreateLevelChallenges() override { Record("CreateLevelChallenges"); }
	void SkipLevelChallenges() override { Record("SkipLevelChallenges"); }
	void RunLandmarkPass() override { Record("RunLandmarkPass"); }
	// Answers that every enemy asked for was made.
	TINT32 CreateEnemies(TINT32 a_iType, TINT32 a_iCount) override;
	void CreateEnemyRecords(TINT32 a_iTotal) override { Record("CreateEnemyRecords " + std::to_string(a_iTotal)); }
	void LoadEnemyModels() override { Record("LoadEnemyModels"); }
	void FinishEnemies() override { Record("FinishEnemies"); }
	TINT GetCiviliansToPlace() override { return m_iCivilians; }
	void AddCiviliansToPlace(TINT a_iCount) override;
	void CreateCivilianRecords() override { Record("CreateCivilianRecords"); }
	void CreateManager(MANAGER a_eManager) override;
	void DestroyManager(MANAGER a_eManager) override;

	void Record(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// The calls whose text starts with the prefix.
	std::vector<std::string> CallsStartingWith(const std::string& a_strPrefix) const;

	std::vector<std::string> m_vecCalls;
	TINT m_iGameType = -1;
	TINT m_iLevelMode = -1;
	TBOOL m_bMultiplayer = TFALSE;
	TINT m_iCivilians = 0;
	const TerrainTypes::Region* m_pRegion = TNULL;

private:
	std::vector<TINT> m_vecActive;
	AEntityNeighbours* m_pPrevious;
};

// The game renderer's twelve viewports, over an engine renderer without a device, and a camera
// for each. A camera placed with Set is assigned to its viewport, which becomes active; the
// cameras see everything around them until SetInView(false) turns every one away.
class ViewportCameras
{
public:
	ViewportCameras();
	~ViewportCameras();

	void Set(TINT a_iViewport, const Varen::TVector4& a_rvPosition);
	// The viewport keeps its active flag and loses its camera.
	void Remove(TINT a_iViewport);
	void SetInView(TBOOL a_bInView);

private:
	ACamera m_aCameras[AXYZViewportManager::VIEWPORT_Count];
};

// Entity data that maps the test types to the test classes (class names in another case), the
// entity system started and a hash made over the fake grid. Every test case gets a fresh one and
// leaves nothing behind.
class EntityLevel
{
public:
	// Type names the entity data knows, and the class each names.
	static constexpr const TCHAR* TYPE_ENTITY = "TestEntity";
	static constexpr const TCHAR* TYPE_CHILD = "TestChild";
	static constexpr const TCHAR* TYPE_PICKUP = "TestPickup";
	// A record whose class is no registered class.
	static constexpr const TCHAR* TYPE_NO_CLASS = "Ghost";

	// Further types, each named after a class that the data maps to ATestEntity, and types the
	// data maps to the game's class of their own name.
	explicit EntityLevel(TBOOL a_bHash = TTRUE, const std::vector<std::string>& a_rMoreTypes = {},
	                     const std::vector<std::string>& a_rGameTypes = {});
	~EntityLevel();

	ATestEntity* Create(const TCHAR* a_szType = TYPE_ENTITY);
	ATestEntity* CreateAt(const Varen::TVector4& a_rvPosition, const TCHAR* a_szType = TYPE_ENTITY);

	GameTest::ContainerFiles m_oFiles;
	FakeNeighbours m_oWorld;
	ViewportCameras m_oCameras;
	AEntityFactory* m_pFactory;
};

} // namespace EntityTest
