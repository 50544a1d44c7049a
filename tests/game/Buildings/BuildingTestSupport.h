#pragma once
// Shared fixture of the building tests: a terrain built with the terrain writer and served from
// memory, one ABuildingInstance per building record (as the terrain's creation makes them, without
// a drawn model), the building manager, and a recording APaintNeighbours whose call log shows the
// order of a paint's side effects.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Terrain2/ATerrain2.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/TerrainBuilder.h"

namespace BuildingTest {

// Heroes are stand-ins that only the neighbours read.
struct Hero
{
	int m_iColour = 2;
	TUINT32 m_uiFlags = 0;
	int m_iSize = 0;
	APaintNeighbours::HEROSTATE m_eState = APaintNeighbours::HEROSTATE_Other;
	int m_iPlayer = 0;
	TUINT32 m_uiARGB = 0xFF00FF00;
	int m_iMPColour = 5;
};

class RecordingNeighbours : public APaintNeighbours
{
public:
	static constexpr int NUM_HEROES = 4;

	ABaseEntity* HeroEntity(int a_iIndex) { return reinterpret_cast<ABaseEntity*>(&m_aHeroes[a_iIndex]); }
	Hero* HeroOf(ABaseEntity* a_pEntity);

	TINT GetNumPlayers() override { return m_iNumPlayers; }
	ABaseEntity* GetPlayerHero(TINT a_iPlayer) override;
	ABaseEntity* GetCurrentPlayerHero() override { return m_bNoHero ? nullptr : HeroEntity(0); }
	TINT GetPlayerIndex(ABaseEntity* a_pEntity) override;
	TINT GetPatternCount(TINT) override { return m_iPatternCount; }
	void PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot) override;

	TBOOL IsHero(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity) != nullptr; }
	TINT GetHeroColour(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_iColour; }
	TUINT32 GetHeroFlags(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_uiFlags; }
	TINT GetPlomSize(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_iSize; }
	HEROSTATE GetHeroState(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_eState; }
	TUINT32 GetHeroARGB(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_uiARGB; }
	// The stand-ins are no entities: the default answers would read them as heroes.
	TINT GetPaintPoints(ABaseEntity*) override { return 0; }
	Varen::TVector4 GetBodyPosition(ABaseEntity*) override { return Varen::TVector4(0, 0, 0, 1); }
	TINT GetMPColour(ABaseEntity* a_pEntity) override { return HeroOf(a_pEntity)->m_iMPColour; }
	void SpendPaint(ABaseEntity*, TINT a_iPoints) override;
	void PlayHeroSoundFor(ABaseEntity*, TINT a_iGroup, TINT a_iSound, TBOOL, const TCHAR*) override;

	// Bright shade 0xFF0000cc, dark shade 0xFF0000cc / 2 (0 and 16 as the default tables).
	TUINT32 GetBrightColour(TINT a_iColour) override;
	TUINT32 GetDarkColour(TINT a_iColour) override;
	TINT GetRandomColour() override { return m_iRandomColour; }

	TINT GetMultiPlayerGameType() override { return m_iGameType; }
	TINT GetLevelMode() override { return m_iLevelMode; }
	const ScoringProperties& GetScoringProperties() override { return m_oScoring; }
	TBOOL IsTargetBuilding(ABuildingInstance*) override { return m_bTarget; }
	void DetachGlint(ABuildingInstance* a_pBuilding) override;
	void PushFreeGlint(TINT a_iSlot) override;
	void ReleaseBuildingGlint(ABuildingInstance*) override { Log("ReleaseGlint"); }
	void AwardPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4&) override;

	void ScoreBuildingPaint(ABuildingInstance*, TINT a_iPlayer, const Varen::TVector4&, TINT, TBOOL a_bImmediate) override;
	void AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus) override;
	void OnBuildingPainted(ABuildingInstance*, TINT a_iPlayer, TBOOL a_bPainted, const Varen::TVector4&, TFLOAT) override;
	TINT GetComboState(TINT) override { return m_iComboState; }
	void IncrementCombo(TINT a_iPlayer) override;
	void StartCombo(TINT a_iPlayer, TINT a_iMode) override;
	void EndCombo(TINT a_iPlayer) override;
	void AddCiviliansToFree(TINT a_iCount) override;

	TINT GetChallengeColour(TerrainTypes::Instance*) override { return m_iChallengeColour; }
	void NotifyBuildingPainted(ABuildingInstance*) override { Log("Notify"); }
	void PlayBuildingColourSound(TINT a_iColour, TINT a_iPlayer, const Varen::TVector4&) override;
	void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override;
	void PlayEvent(TINT a_iGroup, TINT a_iSound) override;

	void StartTransition(ABuildingInstance*, TUINT32, TUINT32 a_uiTo, TINT a_iMode, TINT a_iPlayer, TFLOAT a_fSpeed) override;
	TBOOL IsBuildingInTransition(ABuildingInstance*) override { return m_bInTransition; }
	void FinishInstance(ABuildingInstance*) override { Log("Finish"); }

	TBOOL IsCivSpawner(ABaseEntity* a_pEntity) override { return m_setSpawners.count(a_pEntity) != 0; }
	void SetSpawnerBlock(ABaseEntity*, PaintableBlock*) override { Log("SpawnerBlock"); }
	TUINT8 GetSpawnerFlags(ABaseEntity*) override { return m_uiSpawnerFlags; }
	TINT GetSpawnerNumSplines(ABaseEntity*) override { return m_iSpawnerSplines; }
	TINT GetSpawnerNumCivs(ABaseEntity* a_pEntity) override;
	void GiveSpawnerCivilians(ABaseEntity* a_pEntity, TINT a_iCount, TBOOL a_bOnSplines) override;
	void SetCivColour(ABaseEntity*, TINT a_iColour) override;
	void StartCelebration(ABaseEntity*) override { Log("Celebrate"); }
	void ActivateSpawner(ABaseEntity* a_pEntity) override;
	void AddCiviliansToPlace(TINT a_iCount) override;
	void ShowHelp(TINT a_iKind, TINT a_iTextId, TFLOAT, const TWCHAR*) override;
	void ShowTutorialHelp(TINT a_iHelp) override;
	void QueueBuildingBanner() override { Log("Banner"); }
	TBOOL GetCameraPosition(Varen::TVector4& a_rvOut) override
	{
		a_rvOut = m_vCamera;
		return m_bCamera;
	}

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }

	Hero m_aHeroes[NUM_HEROES];
	std::vector<std::string> m_vecCalls;
	std::set<ABaseEntity*> m_setSpawners;
	// Civilians of each spawner, by entity id.
	std::map<int, int> m_mapSpawnerCivs;
	ScoringProperties m_oScoring;
	int m_iNumPlayers = 1;
	int m_iGameType = GAMETYPE_MP_NONE;
	int m_iLevelMode = -1;
	int m_iPatternCount = 0;
	int m_iChallengeColour = -1;
	int m_iComboState = 0;
	int m_iRandomColour = 4;
	TUINT8 m_uiSpawnerFlags = 0;
	int m_iSpawnerSplines = 0;
	bool m_bTarget = true;
	bool m_bInTransition = false;
	bool m_bNoHero = false;
	bool m_bCamera = true;
	Varen::TVector4 m_vCamera = Varen::TVector4(0, 0, 0, 1);
};

// An entity that keeps the messages it receives.
class ProbeEntity : public ABaseEntity
{
public:
	void OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket) override { m_vecMessages.push_back(a_pPacket->GetMessage()); }
	std::vector<int> m_vecMessages;
};

class BuildingFixture : public testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	// Builds the terrain of one region of one cell holding a_rInstances, creates the terrain over
	// it (with MP data when asked) and one building per building record, as the terrain does.
	void CreateCity(const std::vector<VarenFormats::TerrainBuilder::InstanceSpec>& a_rInstances, bool a_bMPData = false);
	// Loads a_rImage as a container and sets up its blocks.
	void LoadBlocks(const VarenFormats::RecordImage& a_rImage);
	TerrainTypes::Instance* Instance(int a_iIndex) const { return m_pTerrain->GetTerrainInstance(a_iIndex); }
	ABuildingInstance* Building(int a_iIndex) const;
	// The hero touches the building; the paint happens in the manager's update that follows.
	void Touch(int a_iInstance, int a_iHero);
	void Tick(float a_fSeconds, float a_fStep = 1.0f / 60.0f);
	ProbeEntity* AddEntity(int a_iId, bool a_bSpawner);

	// Warning and Error lines logged since the test started.
	std::vector<std::string> Errors() const { return m_oLog.AtLeast(Varen::TUtil::LOGLEVEL_WARNING); }

	VarenTest::LogCapture m_oLog;
	RecordingNeighbours m_oN;
	std::unique_ptr<GameTest::ContainerFiles> m_pFiles;
	Varen::TVRB m_oTerrainVRB;
	Varen::TVRB m_oMPVRB;
	Varen::TVRB m_oBlocksVRB;
	AAssetStreaming* m_pStreaming = nullptr;
	ATerrain2* m_pTerrain = nullptr;
	ABuildingManager* m_pManager = nullptr;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
	std::vector<std::unique_ptr<ProbeEntity>> m_vecEntities;
};

// A building record at x = 10 x a_iSlot with the paintable flag and a_uiFlags.
VarenFormats::TerrainBuilder::InstanceSpec BuildingSpec(int a_iSlot, TUINT32 a_uiFlags = 0);

} // namespace BuildingTest
