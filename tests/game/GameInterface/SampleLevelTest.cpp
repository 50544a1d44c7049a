// The engine's test bed played in-process on the sample data set: the real application
// boots headless (renderer, game states, asset streaming, physics), the level road the menus
// take loads the level behind its loading screen with its FX compositions, its region pack and
// its environment (fog and background of the grey city, the world emitters), frames play it with bodies falling onto a floor, a composition's cube and a placed entity's
// flag drawn by the skin shader through the renderer's frame (the flag's stripes scrolling),
// the FX prop's particle plume is seen near the start and gone when killed, the last frame is
// saved as a PNG, a building painted from code in front of the camera shows
// the transition, then its new colour, and the teardown leaves nothing of the level. The first run
// writes the skin shader's programs to its cache; a second boot compiles none. Nothing is
// reported on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "engine/File/TFileManager.h"
#include "engine/File/TVRB.h"
#include "engine/Input/TInputDXInterface.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsMeshContainer.h"
#include "engine/Platform/DX11/DevShot.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TSkinShader.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TString16.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/App/AApplication.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/App/ARegionManager.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATextureSwapInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Collision/ACollisionCommon.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/AAINavigator.h"
#include "game/Entities/AAINetwork.h"
#include "game/Entities/AAIPath.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/ACivSpawner.h"
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityLoader.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/AGndMotorComponent.h"
#include "game/Entities/APathfindingComponent.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/AProp.h"
#include "game/Entities/APropDoor.h"
#include "game/Entities/APropHazard/APropHazard.h"
#include "game/Entities/APropPlatform.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/APropTriggerLevelComplete.h"
#include "game/Entities/APropTriggerTimeBonus.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/AWaypointData.h"
#include "game/Entities/AZJumpData.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyBehaviour.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Entities/Helpers/ASpawnPointPool.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Fx/Shadows/AShadow.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "tests/game/GameInterface/SampleLevelEndStage.h"
#include "tests/game/GameInterface/SampleLevelSprintEndStage.h"
#include "tests/game/GameInterface/SampleLevelGameStatus.h"
#include "tests/game/GameInterface/SampleLevelGlintStage.h"
#include "tests/game/GameInterface/SampleLevelParticleStage.h"
#include "tests/game/GameInterface/SampleLevelHelpStage.h"
#include "tests/game/GameInterface/SampleLevelPauseStage.h"
#include "tests/game/GameInterface/SampleLevelHudStage.h"
#include "tests/game/GameInterface/SampleLevelGuiStage.h"
#include "tests/game/GameInterface/SampleLevelInGameStage.h"
#include "tests/game/GameInterface/SampleLevelLiftStage.h"
#include "tests/game/GameInterface/SampleLevelScoringStage.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/Input/AInputMap.h"
#include "game/Input/APlomInputMap.h"
#include "game/Memory/AMemory.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleMaterialManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Platform/DX11/AStencilShadow_DX11.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/Sky/ASky_DX11.h"
#include "game/Shaders/AJellyShader.h"
#include "game/Terrain2/ACellBucket.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"
#include "platform/d3d11/D3D11TextureLoader.h"
#include "platform/win32/Win32Debug.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameController/APointDataFunction.h"
#include "tests/engine/Core/TempWorkingFolder.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/TestEnemy.h"
#include "tools/sampledata/SampleFXPack.h"
#include "tools/sampledata/SampleHero.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SampleParticles.h"
#include "tools/sampledata/SamplePointData.h"
#include "tests/game/GameInterface/SampleApplicationTest.h"
#include "tests/game/GameInterface/SampleLevelPlayersStage.h"
#include "tests/game/GameInterface/SampleLevelPointDataStage.h"
#include "tests/game/GameInterface/SampleLevelLoadingStage.h"
#include "tests/game/GameInterface/SampleLevelMusicStage.h"
#include "tests/game/GameInterface/SampleLevelSoundStage.h"
#include "tests/game/GameInterface/SampleLevelStages.h"
#include "tests/game/GameInterface/SampleLevelVistaStage.h"
#include "tests/game/GameInterface/SampleLevelWaterStage.h"
#include "tests/game/GameInterface/SampleLevelWindStage.h"
#include "tests/game/GameInterface/SampleLevelWorldSoundStage.h"
#include "tests/game/GameInterface/SampleLevelChallengeStage.h"
#include "tests/game/GameInterface/SampleLevelPoolShotStage.h"
#include "tests/game/GameInterface/SampleLevelHydrantStage.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tests/game/Input/GameInputTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace VarenTest {
namespace {

using namespace SampleLevel;

// The landmark triggers whose marker made its scene from the loaded HUD.
TINT CountLandmarkMarkerScenes(const ABuildingManager& a_rBuildings)
{
	TINT iScenes = 0;
	for (TINT i = 0; i < a_rBuildings.GetNumLandmarks(); i++) {
		const auto* pLandmark = static_cast<const ALandmarkInstance*>(a_rBuildings.GetLandmark(i));
		for (TINT t = 0; t < pLandmark->GetNumTriggers(); t++)
			if (pLandmark->GetTrigger(t)->m_oMarker.m_pScene != TNULL) iScenes++;
	}
	return iScenes;
}

class SampleLevelTest : public SampleApplicationTest
{
protected:
	bool PlaysTestBed() const override { return true; }
	// A frame also moves the screenshots' clock on.
	bool Frame() override
	{
		s_fShotClock += FRAME;
		return SampleApplicationTest::Frame();
	}

	// The first mouse moves by (x, y) pixels.
	void MoveMouse(TINT a_iX, TINT a_iY)
	{
		m_pMouse->PushItem(Input::DIMOFS_X, TUINT32(a_iX));
		m_pMouse->PushItem(Input::DIMOFS_Y, TUINT32(a_iY));
	}

	// Loads the tutorial through the level road, plays two seconds of it with bodies, the cube
	// and the flag, and goes back to the front end.
	void PlayTutorial()
	{
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		// The entity data, as the front end's movie state loads it; the application deletes it.
		if (AEntityData::GetSingleton() == nullptr) {
			ASSERT_TRUE((new AEntityData)->Load());
		}
		LogLines oLog;
		AGameStateServices::Get().LoadLevelByName(SampleData::TEST_BED_LEVEL, u"Tutorial");
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		ASSERT_NE(pLoad, nullptr);
		TINT iNetworkFrames = 0;
		std::vector<TINT> vecStages;
		ASSERT_TRUE(FramesUntil([&] {
			iNetworkFrames += pLoad->GetState() == ALoadLevelState::STATE_AINetwork;
			if (vecStages.empty() || vecStages.back() != pLoad->GetState()) vecStages.push_back(pLoad->GetState());
			return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK;
		}));
		// With the sound system on, the music, region-sound and bank stages ran.
		for (TINT iStage : {ALoadLevelState::STATE_Music, ALoadLevelState::STATE_RegionSounds, ALoadLevelState::STATE_SoundBanks})
			EXPECT_NE(std::find(vecStages.begin(), vecStages.end(), iStage), vecStages.end()) << iStage;
		ASoundEvent oLoadingLoop;
		ASSERT_NO_FATAL_FAILURE(SampleLevelSound::CheckLoaded(oLoadingLoop));
		ASSERT_NO_FATAL_FAILURE(SampleLevelMusic::CheckLoaded());
		EXPECT_TRUE(pLoad->IsLoadingScreenLoaded());
		// The AI network of "Network.vrb", loaded a slice a frame.
		ASSERT_NE(AAINetwork::GetSingleton(), nullptr);
		EXPECT_EQ(AAINetwork::GetSingleton()->GetNodeCount(), 16);
		EXPECT_EQ(AAINetwork::GetSingleton()->GetLinkCount(), 21);
		EXPECT_GE(iNetworkFrames, 6);
		ARegionManager* pRegions = ARegionManager::GetSingleton();
		ASSERT_NE(pRegions, nullptr);
		ASSERT_EQ(pRegions->GetNumRegions(), 1);
		EXPECT_EQ(pRegions->GetRegionState(0)->m_iState, ARegionManager::REGIONSTATE_Loaded);
		EXPECT_EQ(pRegions->GetRegionState(0)->m_iAssetCount, 4) << "its own pack and the three shared ones";
		EXPECT_EQ(pRegions->GetNumPatternTextures(0), 2);
		// The streamed terrain started at player 1's start point, lowered.
		const APointDataFunction::Point* pStart =
		    AGameStatus::GetSingleton()->GetPointDataFunction().GetFirstPoint(APointDataFunction::POINT_PLAYER_1_START);
		ASSERT_NE(pStart, nullptr);
		EXPECT_EQ(ATerrain2Interface::GetInstance()->GetStartPosition().x, SampleData::PLAYER_1_START_X);
		EXPECT_EQ(ATerrain2Interface::GetInstance()->GetStartPosition().y,
		          pStart->GetPosition().y - ALoadLevelState::START_CELL_DROP);
		// The player manager found the region's pattern textures and the ink's barcode (16) by their names.
		for (TINT iPattern : {0, 1, 16}) {
			const APlayerManager::PatternRecord* pPattern = APlayerManager::GetSingleton()->GetPatternRecord(iPattern);
			ASSERT_NE(pPattern, nullptr);
			ASSERT_NE(pPattern->m_pTex.Get(), nullptr);
			EXPECT_NE(pPattern->m_pTex.Get(), Varen::TTextureManager::GetSingleton()->GetInvalidTexture()) << pPattern->m_szName.Get();
		}
		ASSERT_TRUE(pPhysics->IsInitialised());
		// The FX stage took the level's compositions.
		AFXCompositionManager* pFX = AFXCompositionManager::GetSingleton();
		ASSERT_NE(pFX, nullptr);
		EXPECT_TRUE(pFX->IsLoaded());
		EXPECT_TRUE(pFX->HasComposition("cube_pop"));
		EXPECT_TRUE(pFX->HasComposition("cube_spin"));
		// The environment stage applied the grey city of "envfx/default.vrb": fog (96, 104, 120)
		// from 150 to 600, the same colour behind everything.
		AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton();
		ASSERT_NE(pEnvironment, nullptr);
		EXPECT_EQ(pEnvironment->GetNumSettings(), 2);
		EXPECT_EQ(pEnvironment->GetBlend(), 0.0f);
		ARenderer* pRenderer = ARenderer::GetSingleton();
		ASSERT_NE(pRenderer, nullptr);
		EXPECT_TRUE(pRenderer->IsFogEnabled());
		EXPECT_FLOAT_EQ(pRenderer->GetFogColour().x, 96.0f / 255.0f);
		EXPECT_FLOAT_EQ(pRenderer->GetFogColour().y, 104.0f / 255.0f);
		EXPECT_FLOAT_EQ(pRenderer->GetFogColour().z, 120.0f / 255.0f);
		EXPECT_EQ(pRenderer->GetFogStart(), 150.0f);
		EXPECT_EQ(pRenderer->GetFogEnd(), 600.0f);
		EXPECT_EQ(pRenderer->GetBackgroundColour(), 0xFF606878u);
		EXPECT_NE(AEnvParticles::GetSingleton(), nullptr) << "made over the terrain's region";
		// The particles stage made the level's block 2 the particle system's library: its three
		// materials, one in each blend mode, drawable over the library's own texture; its
		// settings; its effects, every system bound to its settings.
		Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
		ASSERT_NE(pParticles, nullptr);
		EXPECT_EQ(pParticles->GetVRB(), ACurrentLevelInformation::GetSingleton()->GetDataBlock(ACurrentLevelInformation::DATABLOCK_FXParticles));
		EXPECT_EQ(pParticles->GetMaterialManager()->GetMaterialCount(), SampleData::SAMPLE_PARTICLE_MATERIAL_COUNT);
		for (const char* szMaterial : {"fx_paint_splat", "FX_GLOW_ADD", "fx_smoke"}) {
			const Varen::TParticleMaterial* pMaterial = pParticles->GetMaterialManager()->FindMaterial(szMaterial);
			ASSERT_NE(pMaterial, nullptr) << szMaterial;
			EXPECT_NE(pMaterial->GetRenderMaterial(), nullptr) << szMaterial;
			EXPECT_EQ(pMaterial->GetTexture(), Varen::TTextureManager::GetSingleton()->FindTexture(SampleData::SAMPLE_PARTICLE_TEXTURE))
			    << szMaterial;
			EXPECT_NE(pMaterial->GetTexture(), Varen::TTextureManager::GetSingleton()->GetInvalidTexture()) << szMaterial;
		}
		Varen::TParticleEffectManager* pEffectManager = pParticles->GetEffectManager();
		for (int i = 0; i < SampleData::SAMPLE_PARTICLE_SETTINGS_COUNT; i++) {
			const Varen::TGenericParticlesSettings* pSettings = pEffectManager->FindSettings(SampleData::SAMPLE_PARTICLE_SETTINGS[i]);
			ASSERT_NE(pSettings, nullptr) << SampleData::SAMPLE_PARTICLE_SETTINGS[i];
			EXPECT_NE(pSettings->m_pMaterial.Get(), nullptr) << SampleData::SAMPLE_PARTICLE_SETTINGS[i];
		}
		const std::vector<std::string> vecEffects = SampleData::SampleParticleEffects();
		EXPECT_EQ(pEffectManager->GetNumEffects(), TINT(vecEffects.size()));
		for (const std::string& rName : vecEffects) {
			const Varen::TParticleEffect* pEffect = pEffectManager->FindEffect(rName.c_str());
			ASSERT_NE(pEffect, nullptr) << rName;
			ASSERT_GE(pEffect->GetNumSystems(), 1) << rName;
			for (TINT iSystem = 0; iSystem < pEffect->GetNumSystems(); iSystem++)
				EXPECT_NE(pEffect->GetSystem(iSystem)->GetSettings(), nullptr) << rName << " " << iSystem;
		}
		// The terrain stages created the instances of the streamed region (11 cells in the start's
		// three rows, 8 in the bare area beyond two empty rows) and
		// loaded the start cell round the origin and its neighbours, every one of them: the
		// three with files from the worker, the start cell's and its right neighbour's with the
		// cell model; the third file's cell, farther right, stays out.
		ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
		ASSERT_NE(pTerrain, nullptr);
		EXPECT_FALSE(pTerrain->IsCreationPending());
		EXPECT_FALSE(pTerrain->IsLoading());
		EXPECT_EQ(pTerrain->GetCurrentCell(), 5);
		ATerrain2* pCells = ATerrain2::GetInstance();
		EXPECT_EQ(oLog.Starting(0, "Terrain: "), std::vector<std::string>{"Terrain: 17 instances created in 19 cells"});
		EXPECT_EQ(oLog.Starting(0, "Terrain cell ").size(), 9u);
		for (const char* szLine : {"Terrain cell 'cell_0_0' loaded", "Terrain cell 'cell_2_2' loaded",
		                           "Terrain cell 'cell_1_1' loaded from 'data/TestBed/cell_1_1.vrb'",
		                           "Terrain cell 'cell_2_1' loaded from 'data/TestBed/cell_2_1.vrb'"}) {
			const std::vector<std::string> vecLoaded = oLog.Starting(0, "Terrain cell ");
			EXPECT_NE(std::find(vecLoaded.begin(), vecLoaded.end(), szLine), vecLoaded.end()) << szLine;
		}
		EXPECT_EQ(oLog.Starting(2, "Terrain"), std::vector<std::string>{});
		TerrainTypes::Cell* pCell = pCells->GetCell(0, 5);
		EXPECT_TRUE(pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded);
		for (int i = 0; i < pCell->instanceCount; i++) EXPECT_EQ(pCell->instances.Get()[i].cell.Get(), pCell) << i;
		ASSERT_EQ(pCell->instanceCount, 8) << "and the three nodes of the Z-jump chain";
		EXPECT_NE(pCell->instances.Get()[3].materials.Get(), nullptr) << "the streamed building's materials from the cell file";
		// The hero's course: a slope, a wall and water, world meshes that wait for a hero near them.
		m_pCourse = ATerrain2Interface::GetInstanceCollision(&pCell->instances.Get()[4]);
		ASSERT_NE(m_pCourse, nullptr);
		ASSERT_EQ(m_pCourse->GetNumBodies(), 3) << "the slope, the wall and the water";
		for (TINT i = 0; i < 3; i++) EXPECT_FALSE(Varen::TPhysicsObjectContainer::IsInSimulation(m_pCourse->GetBodyInfo(i).m_pBody)) << i;
		for (TINT i = 0; i < 2; i++)
			EXPECT_NE(Varen::TPhysicsManager::GetCollisionLayer(m_pCourse->GetBodyInfo(i).m_pBody) & ACollisionCommon::LAYER_EntityStatic, 0) << i;
		EXPECT_EQ(Varen::TPhysicsManager::GetCollisionLayer(m_pCourse->GetBodyInfo(2).m_pBody) & ACollisionCommon::LAYER_Water,
		          TUINT32(ACollisionCommon::LAYER_Water));
		EXPECT_EQ(oLog.Starting(2, "Entities/PlomProperties.vrb"), std::vector<std::string>{});
		ASSERT_TRUE(APlomProperties::IsLoaded()) << "the hero's properties of block 3";
		EXPECT_EQ(APlomProperties::GetNumSizes(), 11);
		// The Z-jump's priority table: every class, the chain nodes' first.
		ASSERT_NE(APlomProperties::GetZTargetPriority(APlomProperties::ZPRIORITY_COUNT - 1), nullptr);
		EXPECT_EQ(APlomProperties::GetZTargetPriority(APlomProperties::ZPRIORITY_COUNT - 1)[1], 9);
		EXPECT_EQ(oLog.Starting(1, "Entities/PlomProperties.vrb"), std::vector<std::string>{});
		EXPECT_EQ(oLog.Starting(2, "CameraShakeCommon.vrb"), std::vector<std::string>{});
		ASSERT_NE(ACameraShakeFunction::GetCommonShake(11), nullptr) << "the common shakes of block 1";
		ASSERT_NE(AZJumpData::GetSingleton(), nullptr);
		EXPECT_EQ(AZJumpData::GetSingleton()->GetPoint(0)->m_pNode->m_pStandOn.Get(), &pCell->instances.Get()[2])
		    << "the Z-jump point stands on the cell's Z-jump instance";
		TerrainTypes::Cell* pModelCell = pCells->GetCell(0, 6);
		EXPECT_TRUE(pModelCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded);
		EXPECT_NE(pModelCell->streamData->modelInstance.Get(), nullptr) << "the cell model";
		// Cell 6 holds kinds 2 to 6: the tree has its two models with their sequences.
		ATreeInstance* pTree = ATreeInstance::FromInstance(&pModelCell->instances.Get()[1]);
		ASSERT_NE(pTree, nullptr);
		ASSERT_NE(pTree->GetTreeModel(), nullptr);
		ASSERT_NE(pTree->GetDeadTreeModel(), nullptr);
		EXPECT_GE(pTree->GetTreeUpId(), 0);
		EXPECT_GE(pTree->GetTreeDownId(), 0);
		EXPECT_NE(ATextureSwapInstance::GetSwapList(&pModelCell->instances.Get()[3]), nullptr);
		EXPECT_FALSE(pCells->GetCell(0, 7)->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded);
		EXPECT_EQ(pCells->GetNumCells(0), 19);
		const Varen::TVector4 vEmptySquare(300.0f, 0.0f, 150.0f, 1.0f);
		EXPECT_EQ(pCells->GetCellFromPos(0, &vEmptySquare, nullptr), -1) << "the empty square";
		EXPECT_EQ(pCells->GetNumFreeBuckets(), pCells->GetNumBuckets() - 9);
		// The physics world has one cell of margin around the terrain's cells from (-225, -225).
		EXPECT_EQ(pPhysics->GetInitData().m_vWorldMin.x, -375.0f);
		EXPECT_EQ(pPhysics->GetInitData().m_vWorldMax.z, 975.0f);

		ASSERT_NO_FATAL_FAILURE(SampleLevelLoading::ContinueFromLoadingScreen([&] { return Frame(); }, pLoad));
		AInGameState* pGame = nullptr;
		if (m_bShootDoor) {
			ASSERT_TRUE(FramesUntil([&] { return Varen::TObject::DynamicCast<AInGameState>(Current()) != nullptr; }));
			ASSERT_NO_FATAL_FAILURE(ShootDoor());
			ASSERT_NO_FATAL_FAILURE(ShootLift());
			ASSERT_NO_FATAL_FAILURE(ShootWrappers());
			ASSERT_NO_FATAL_FAILURE(ShootHotPlate());
			ASSERT_NO_FATAL_FAILURE(ShootCar());
		}
		m_bShootDoor = false;
		ASSERT_TRUE(FramesUntil([&] {
			pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
			return pGame != nullptr && !pGame->IsLevelStartPending();
		}));
		ASSERT_NO_FATAL_FAILURE(SeeStartingPlayer([&] { return Frame(); }, m_bSeeHero));
		ASSERT_NO_FATAL_FAILURE(SampleLevelSound::CheckPlaying(oLoadingLoop));
		// The stages after the players' own look at the level through the free camera, where the
		// level left it.
		ShowFreeCamera();
		ASSERT_NO_FATAL_FAILURE(CheckLevelTimer([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(SampleLevelGlint::CheckGlintBand(3));
		ASSERT_NO_FATAL_FAILURE(SampleLevelHud::CheckHud());
		ASSERT_NO_FATAL_FAILURE(SampleLevelInGame::CheckRootScene());
		ASSERT_NO_FATAL_FAILURE(SampleLevel::PauseAndResume([&] { return Frame(); }, [&](TINT a_iCode, TBOOL a_bDown) { Key(a_iCode, a_bDown); }));
		ASSERT_NO_FATAL_FAILURE(SampleLevelHelp::CheckHelpTopic([&] { return Frame(); }));
		// The loader made the sample's thirteen placed pickups, of every kind, and the extra-life
		// pool holds real life pickups; and the level-scripting block's time bonus.
		ASSERT_NE(APickupManager::GetSingleton(), nullptr);
		EXPECT_EQ(APickupManager::GetSingleton()->GetNumPickups(), 14);
		ASSERT_NO_FATAL_FAILURE(CheckSoldiers(oLog));
		ASSERT_NO_FATAL_FAILURE(CheckLeechBots());
		ASSERT_NO_FATAL_FAILURE(CheckStationaryLeechBot());
		ASSERT_NO_FATAL_FAILURE(CheckSquad());
		ASSERT_NO_FATAL_FAILURE(CheckStreetSpawnerAndGroup());
		ASSERT_NO_FATAL_FAILURE(CheckConveyorCiviliansAndCritters());
		ASSERT_NO_FATAL_FAILURE(CheckVehicles(oLog));
		ASSERT_NO_FATAL_FAILURE(CheckHazards());
		ASSERT_NO_FATAL_FAILURE(CheckGrassBombAndPaintBot());
		ASSERT_NO_FATAL_FAILURE(CheckWaterTextures(true));
		ASSERT_NO_FATAL_FAILURE(CheckPointData());
		EXPECT_EQ(APickupManager::GetSingleton()->GetNumTagPickups(), 3);
		EXPECT_EQ(APickupManager::GetSingleton()->GetNumPatternPickups(), 1);
		ASSERT_NO_FATAL_FAILURE(SampleLevelHud::CheckScoreCountsUp([&] { return Frame(); }));
		ASSERT_NE(APooledEntityManager::GetSingleton(), nullptr);
		EXPECT_GT(APooledEntityManager::GetSingleton()->GetNumWaiting(APooledEntityManager::POOL_Life), 0);
		// The ground-motor list runs with the entity system, on the sample's movement tuning.
		EXPECT_NE(AGndMotorList::GetSingleton(), nullptr);
		EXPECT_FALSE(AGndMotorComponent::IsUsingFallbackData());
		EXPECT_EQ(AGndMotorComponent::GetData().Gravity, 80.0f);
		// And the props on the region pack's cube, each with its model: three cubes, and of level
		// scripting two doors and a pressure switch, and the level exit's door and grate; and two
		// cube platforms; and the lift; and the car, the tank and the turret; and the hazards and the grass bomb.
		TINT iProps = 0;
		const Varen::T2DList<ABaseEntity>& rEntities = AEntityFactory::GetSingleton()->GetEntities();
		for (auto it = rEntities.Begin(); it != rEntities.End(); ++it) {
			if (!it->IsA(&TGetClass(AProp))) continue;
			iProps++;
			ASSERT_NE(it->GetModelComponent(), nullptr) << it->GetID();
			EXPECT_NE(it->GetModelComponent()->GetModelInstance(), nullptr) << it->GetID();
		}
		EXPECT_EQ(iProps, 3 + 3 + 2 + 2 + 1
		                      // The conveyor and the three placed civilians.
		                      + 1 + 3
		                      // The car, the tank and the turret.
		                      + 3
		                      // The hot plate, its switch and the electric trap; the grass bomb.
		                      + 3 + 1
		                      // The water pool and the hydrant.
		                      + 2
		                      // The wind cannon and its lid.
		                      + 2);
		// ---- The lift rides waypoint set 1, neither a conveyor nor hurting; the door spawner
		// belongs to the first city block, its door surround is instance 0 and its linked path
		// leads on; the block's eight civilians wait in the pool and have records with the entity
		// factory's 50 more.
		const auto* pLift = Varen::TObject::DynamicCast<APropPlatform>(ABaseEntity::FindIDEntity(SampleData::ID_LIFT));
		ASSERT_NE(pLift, nullptr);
		EXPECT_EQ(pLift->GetWaypointSet(), AWaypointData::GetSingleton()->GetSet(1));
		// A harmless lift, not a belt: its keys end the chained flags.
		EXPECT_FALSE(pLift->IsPlatformFlagged(APropPlatform::PLATFORMFLAG_Conveyor | APropPlatform::PLATFORMFLAG_DamageOnTouch));
		EXPECT_EQ(pLift->GetConveyor(), nullptr);
		const auto* pDoor = Varen::TObject::DynamicCast<ACivSpawner>(ABaseEntity::FindIDEntity(SampleData::ID_CIV_SPAWNER));
		ASSERT_NE(pDoor, nullptr);
		EXPECT_NE(pDoor->GetBlock(), nullptr);
		EXPECT_EQ(pDoor->GetDoorInstance(), 0);
		EXPECT_EQ(pDoor->GetNumLinkedSplines(), 1);
		EXPECT_FALSE(pDoor->UsesLinkedPoints());
		EXPECT_EQ(pDoor->GetState(), ACivSpawner::STATE_Closed);
		EXPECT_EQ(APooledEntityManager::GetSingleton()->GetNumWaiting(APooledEntityManager::POOL_Civilians), 8);
		ASSERT_NE(ASpawnedCivManager::GetSingleton(), nullptr);
		EXPECT_EQ(ASpawnedCivManager::GetSingleton()->GetNumRecords(), 8 + 50);
		// The level exit found its door and grate, and waits idle behind the closed door.
		const auto* pExit = Varen::TObject::DynamicCast<APropTriggerLevelComplete>(
		    ABaseEntity::FindIDEntity(SampleData::ID_LEVEL_EXIT));
		ASSERT_NE(pExit, nullptr);
		EXPECT_EQ(pExit->GetExitDoor(), ABaseEntity::FindIDEntity(SampleData::ID_EXIT_DOOR));
		EXPECT_EQ(pExit->GetGrate(), ABaseEntity::FindIDEntity(SampleData::ID_EXIT_GRATE));
		EXPECT_EQ(pExit->GetExitState(), APropTriggerLevelComplete::EXITSTATE_Idle);

		// Bodies the level's entities would own: a floor and a ball above it; the floor reaches
		// under the hero's start point.
		TFLOAT afVertices[12] = {-50, 0, -20, 20, 0, -20, 20, 0, 50, -50, 0, 50};
		TINT32 aiIndices[6] = {0, 1, 2, 0, 2, 3};
		Varen::TPhysicsMeshContainer* pMesh = Varen::TPhysicsMeshContainer::Create(afVertices, 4, aiIndices, 2, nullptr);
		Varen::TMatrix44 oFloorAt = Varen::TMatrix44::IDENTITY;
		Varen::TMatrix44 oBallAt = Varen::TMatrix44::IDENTITY;
		oBallAt.SetTranslation(Varen::TVector4(0, -20, 0, 1));
		Varen::TPhysicsObjectContainer* pFloor =
		    pPhysics->CreatePOC(&oFloorAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pFloor, pMesh);
		Varen::TPhysicsObjectContainer* pBall =
		    pPhysics->CreatePOC(&oBallAt, nullptr, Varen::TPhysicsManager::MotionType_Dynamic, 1);
		Varen::TPhysicsManager::SetSphereShape(pBall, 0.5f);
		for (Varen::TPhysicsObjectContainer* pBody : {pFloor, pBall}) {
			pPhysics->SetCollisionLayer(pBody, 1);
			pPhysics->SetCollisionTestFlags(pBody, 1);
			pPhysics->AddBody(pBody);
		}

		// The level's render mesh in physics world 1, which the terrain will load: a wall 2 units
		// behind the origin, facing the camera; a magenta paint decal on it, right of the cube.
		TFLOAT afWall[12] = {-20, -20, 2, 20, -20, 2, 20, 20, 2, -20, 20, 2};
		TINT32 aiWallIndices[6] = {0, 2, 1, 0, 3, 2};
		Varen::TPhysicsMeshContainer* pWallMesh = Varen::TPhysicsMeshContainer::Create(afWall, 4, aiWallIndices, 2, nullptr);
		Varen::TMatrix44 oWallAt = Varen::TMatrix44::IDENTITY;
		const TINT iOldWorld = pPhysics->SetCurrentWorld(1);
		Varen::TPhysicsObjectContainer* pWall =
		    pPhysics->CreatePOC(&oWallAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pWall, pWallMesh);
		pPhysics->SetCollisionLayer(pWall, ADecalManager::COLLISION_TEST_FLAGS);
		pPhysics->SetCollisionTestFlags(pWall, ADecalManager::COLLISION_TEST_FLAGS);
		pPhysics->AddBody(pWall);
		pPhysics->SetCurrentWorld(iOldWorld);
		Varen::TMaterial oDecalMaterial;
		oDecalMaterial.SetTextureNum(1);
		oDecalMaterial.SetTexture(0, Varen::TTextureManager::GetSingleton()->GetWhiteTexture());
		ASSERT_NE(ADecalManager::GetSingleton(), nullptr);
		ASSERT_TRUE(ADecalManager::GetSingleton()->AddDecal(Varen::TVector4(1.5f, 0, 1, 1), 0.5f, 1.5f, 0xFFFF00FFu,
		                                                    &oDecalMaterial, 1));

		// The spinning cube of the region pack at the origin, as an entity's effect would play
		// it, and the flag of the placed entity beside it, in front of the current camera.
		LevelCamera oCameras;
		ASSERT_NE(oCameras.Get(), nullptr) << "the camera manager has a current camera";
		EXPECT_EQ(ACameraManager::GetSingleton()->GetCurrentCameraType(), ACamera::CT_FREE);
		EXPECT_TRUE(ACameraManager::GetSingleton()->IsEnabled()) << "the in-game state activated the cameras";
		AFXCompositionInstance* pSpin = new AFXCompositionInstance;
		ASSERT_TRUE(pSpin->Create("cube_spin"));
		ASSERT_NE(pSpin->GetModel(0)->GetModelInstance(), nullptr) << "the cube model is bound";
		EXPECT_EQ(pSpin->GetModel(0)->GetModelInstance()->GetModel()->GetNumCollisionModels(), 2)
		    << "the cube's stone box with its water patch, and its pole";
		pSpin->Start(Varen::TMatrix44::IDENTITY);
		AModelInstance2* pFlag = PlaceFlag();
		ASSERT_NE(pFlag, nullptr) << "the placed entity names the flag";
		ASSERT_NE(pFlag->GetModelInstance(), nullptr) << "the flag model is bound";
		ASkinMaterialHAL* pStripes = FlagMaterial(pFlag);
		ASSERT_NE(pStripes, nullptr);

		// Hero 0, made by the player manager at the level's start, the current player whose body
		// position brings the course's bodies into the world.
		APlomEntity* pHero = APlayerManager::GetSingleton()->GetPlayerPlom(0);
		ASSERT_NE(pHero, nullptr);
		// It starts above the floor, which the test laid under its start.
		pHero->RespawnAt(Varen::TVector4(SampleData::PLAYER_1_START_X, -10.0f, SampleData::PLAYER_1_START_Z, 1.0f), TTRUE,
		                 TFALSE);
		pHero->SuspendPhysics(TFALSE);

		const TINT iSteps = pPhysics->GetTotalSteps();
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		const TUINT32 uiPresents = pRender->GetPresentCount();
		TFLOAT fHalfwayOffset = -1.0f;
		// The flag's orange and blue stripes, most of each seen in a frame: the cube the placed flag
		// pops in front of itself now and then may hide one of them.
		int iMostOrange = 0;
		int iMostBlue = 0;
		for (int i = 0; i < 120; i++) {
			ASSERT_TRUE(Frame());
			pSpin->Update(FRAME);
			if (i == 60) fHalfwayOffset = pStripes->GetUOffset(0);
			if (i % 20 != 19) continue;
			iMostOrange = std::max(iMostOrange, CountPixelsNear(pRender, 0x2080FF));
			iMostBlue = std::max(iMostBlue, CountPixelsNear(pRender, 0xFF4020));
		}
		EXPECT_EQ(pPhysics->GetTotalSteps(), iSteps + 120) << "one step in every frame of play";
		EXPECT_EQ(pRender->GetPresentCount(), uiPresents + 120) << "one presented frame in every frame";
		// The frame wrote the view's frustum into the current camera: behind it is outside.
		EXPECT_TRUE(oCameras.Get()->IsPointInFrustum(Varen::TVector3(0.0f, 0.0f, 10.0f)));
		EXPECT_FALSE(oCameras.Get()->IsPointInFrustum(Varen::TVector3(0.0f, 0.0f, -100.0f)));
		EXPECT_NEAR(oBallAt.GetTranslation().y, -0.5f, 0.005f) << "the ball rests on the floor";
		EXPECT_NEAR(pHero->GetBodyPosition().y, -pHero->GetRadius(), 0.05f) << "the hero fell onto the floor";
		EXPECT_NEAR(pHero->GetBodyPosition().z, 33.0f, 0.05f);
		for (TINT i = 0; i < 3; i++) EXPECT_TRUE(Varen::TPhysicsObjectContainer::IsInSimulation(m_pCourse->GetBodyInfo(i).m_pBody)) << i;
		// Level scripting, triggers: the first-frame trigger is placed without a box, and the
		// placed time bonus is good for 60 seconds. The entities of the loaded cells near the
		// camera the frame draws with are updated, so the trigger has fired by itself.
		{
			ABaseEntity* pFirstFrame = ABaseEntity::FindIDEntity(SampleData::ID_FIRSTFRAME_TRIGGER);
			ASSERT_TRUE(pFirstFrame != nullptr && pFirstFrame->IsA(&TGetClass(APropTrigger)));
			APropTrigger* pTrigger = static_cast<APropTrigger*>(pFirstFrame);
			EXPECT_TRUE(pTrigger->GetTriggerFlags() & APropTrigger::TRIGGERFLAG_TriggerFirstFrame);
			EXPECT_EQ(pTrigger->GetPhysicsData(), nullptr);
			EXPECT_TRUE(pTrigger->GetTriggerFlags() & APropTrigger::TRIGGERFLAG_Fired);
			ABaseEntity* pBonus = ABaseEntity::FindIDEntity(SampleData::ID_TIMEBONUS);
			ASSERT_TRUE(pBonus != nullptr && pBonus->IsA(&TGetClass(APropTriggerTimeBonus)));
			EXPECT_EQ(static_cast<APropTriggerTimeBonus*>(pBonus)->GetSeconds(), 60);
		}
		// Level scripting, doors: the first-frame trigger has opened the level-start door.
		{
			ABaseEntity* pDoor = ABaseEntity::FindIDEntity(SampleData::ID_LEVEL_START_DOOR);
			ASSERT_TRUE(pDoor != nullptr && pDoor->IsExactly(&TGetClass(APropDoor)));
			EXPECT_EQ(static_cast<APropDoor*>(pDoor)->GetDoorState(), APropDoor::DOORSTATE_Open);
		}
		// The world's sounds, in the first play.
		if (m_bDriveHero) {
			ASSERT_NO_FATAL_FAILURE(SampleLevelWorldSound::CheckWorldSounds([&] { return Frame(); }, FRAME, pHero));
		}
		// Driven in the first play.
		if (m_bDriveHero) {
			ASSERT_NO_FATAL_FAILURE(DriveHero(pHero));
		}
		// Seen in the first play.
		if (m_bSeeHero) {
			ASSERT_NO_FATAL_FAILURE(SeeHero(pHero));
			ASSERT_NO_FATAL_FAILURE(SeeShadow(pHero, oCameras));
		}
		// Regions, special modes and input: followed in the first play.
		if (m_bFollowHero) {
			ASSERT_NO_FATAL_FAILURE(FollowHero(pHero));
		}
		m_bFollowHero = false;
		// Hopping the Z-jump chain in the first play.
		if (m_bZJumpHero) {
			ASSERT_NO_FATAL_FAILURE(ZJumpHero(pHero));
		}
		m_bZJumpHero = false;
		// Perceived by a soldier in the first play.
		if (m_bFightHero) {
			ASSERT_NO_FATAL_FAILURE(SoldierPerceivesHero(pHero));
		}
		m_bFightHero = false;
		m_bSeeHero = false;
		m_bDriveHero = false;
		ASSERT_NO_FATAL_FAILURE(CheckWaterPoolHydrantAndTriggerCell([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(CheckPoolFillShots([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(CheckHeroDropsOntoHydrant([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(CheckWindZoneAndCannon([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(CheckLiftCheckPointAndAutosave([&] { return Frame(); }, FRAME));
		ASSERT_NO_FATAL_FAILURE(CheckPaintChallenge([&] { return Frame(); }, [&](TINT a_iCode, TBOOL a_bDown) { Key(a_iCode, a_bDown); },
		                                            [&](TINT a_iX, TINT a_iY) { MoveMouse(a_iX, a_iY); }, FRAME, oLog));
		APlayerManager::GetSingleton()->RemovePlayer(0);
		EXPECT_FALSE(pSpin->IsFinished());
		// The frame's scene draws the composition's cube and the test's flag, and the level's
		// entities in view at high detail draw themselves: the placed flag with the cube it pops,
		// the cube prop, the pressure switch and its door.
		// The decal as the play left it; the flag's cube then comes and goes, so a frame between
		// two pops draws one fewer.
		const int iDecalPixels = CountMagentaPixels(pRender);
		// The FX prop's plume near the start, seen by the level camera, which goes back after.
		ASSERT_NO_FATAL_FAILURE(SampleLevelParticles::CheckSmokeNearStart([&] { return Frame(); }, oCameras));
		oCameras.MoveTo(Varen::TVector4(0.0f, 0.0f, -5.0f, 1.0f));
		for (int i = 0; i < 240 && AModelInstance2::GetNumRendered() != 7; i++) ASSERT_TRUE(Frame());
		EXPECT_EQ(AModelInstance2::GetNumRendered(), 7);
		EXPECT_EQ(pStripes->GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_SCROLL);
		EXPECT_NE(pStripes->GetUOffset(0), fHalfwayOffset) << "the stripes scroll";
		// The flag's orange and blue stripes and the cube's grey are on screen.
		EXPECT_GT(iMostOrange, 500);
		EXPECT_GT(iMostBlue, 500);
		EXPECT_GT(CountPixelsNear(pRender, 0xB0B0B0), 500);
		// The sky covers the background. Above the horizon its base dome (every layer built)
		// shows the zenith colour of the grey city, right down to the horizon at mid-height;
		// below it the gradient's horizon colour is at the bottom of the level camera's view,
		// blended towards the zenith by the part of the turned quad beyond the screen.
		const ASky* pSky = AEnvironmentFX::GetSingleton()->GetSky();
		ASSERT_NE(pSky, nullptr);
		for (TINT i = 0; i < ASky::NUM_LAYERS; i++) {
			EXPECT_TRUE(pSky->IsLayerBuilt(i, TFALSE)) << "dome " << ASky::s_aszDomeModels[i];
			EXPECT_TRUE(pSky->IsLayerBuilt(i, TTRUE)) << "stars " << ASky::s_aszStarModels[i];
		}
		const float fScale = pSky->GetLastBackground().m_fScale;
		EXPECT_NEAR(fScale, Varen::TMath::Lerp(ASky::MAX_COVER_SCALE, 1.0f, 0.5f), 1e-4f);
		const float fEdge = 0.5f + 0.5f / fScale;
		const float afZenith[3] = {120.0f, 128.0f, 140.0f};
		const float afHorizon[3] = {176.0f, 180.0f, 188.0f};
		TUINT32 uiZenith = 0;
		TUINT32 uiBottom = 0;
		for (int c = 0; c < 3; c++) {
			uiZenith |= TUINT32(afZenith[c]) << (8 * c);
			uiBottom |= TUINT32(afZenith[c] + (afHorizon[c] - afZenith[c]) * fEdge + 0.5f) << (8 * c);
		}
		EXPECT_GT(CountPixelsNear(pRender, uiZenith, 0, 1), 1000) << "the dome in the top row";
		EXPECT_GT(CountPixelsNear(pRender, uiZenith, 330, 331), 800) << "the dome down to the horizon";
		EXPECT_GT(CountPixelsNear(pRender, uiBottom, 719, 720), 1000) << "the horizon in the bottom row";
		const SampleLevel::Frame oLastFrame = SampleLevel::ReadFrame(pRender);
		EXPECT_EQ(SampleLevel::CountPixelsNearOutside(oLastFrame, 0x786860, 8, SampleLevelHud::HudPartBoxes(oLastFrame)), 0)
		    << "no background colour left uncovered (the HUD's glyphs aside)";
		EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
		                                              pRender->GetBackBuffer(), "tutorial_last_frame.png"));
		EXPECT_GT(std::filesystem::file_size("tutorial_last_frame.png"), 0u);
		EXPECT_GT(iDecalPixels, 0) << "the decal is on screen";
		// Play left the terrain with nothing queued, and nothing was reported on the way.
		EXPECT_TRUE(pCells->GetLoadQueue().IsEmpty());
		EXPECT_TRUE(pCells->GetUnloadQueue().IsEmpty());
		EXPECT_EQ(oLog.At(2), std::vector<std::string>{});
		// The building manager holds the level's buildings and city blocks (read without an Error
		// line, above) and ticked the new buildings out of its active list.
		ABuildingManager* pBuildings = ABuildingManager::GetSingleton();
		ASSERT_NE(pBuildings, nullptr);
		// Four buildings and the grass; the landmark and the billboard.
		EXPECT_EQ(pBuildings->GetNumBuildings(), 5);
		EXPECT_EQ(pBuildings->GetNumLandmarks(), 2);
		EXPECT_EQ(CountLandmarkMarkerScenes(*pBuildings), 2) << "each trigger wears the HUD's \"LandmarkTarget\"";
		EXPECT_EQ(pBuildings->GetNumPaintableBlocks(), 3);
		ASSERT_NE(pBuildings->GetPaintableBlock(0), nullptr);
		EXPECT_EQ(pBuildings->GetPaintableBlock(0)->GetBuilding(1), nullptr) << "the Z-jump node";
		EXPECT_EQ(pBuildings->GetPaintableBlock(0)->GetBuilding(0), pBuildings->GetInstanceBuilding(0));
		// Landmarks tick every frame: only they stay active.
		EXPECT_EQ(pBuildings->GetNumActive(), 2);
		ASSERT_NO_FATAL_FAILURE(PaintSampleBuilding(oLog, oCameras));
		// The hero paints the building before its reload lays a pattern on it.
		const SampleLevelScoring::Before oBeforePaint = SampleLevelScoring::BeforeHeroPaint(3);
		const SampleLevelVista::Before oVistaBeforePaint = SampleLevelVista::ScoreBeforeHeroPaint();
		ASSERT_NO_FATAL_FAILURE(RollHeroIntoSampleBuilding());
		ASSERT_NO_FATAL_FAILURE(SampleLevelScoring::CheckHeroPaint(oBeforePaint));
		SampleLevelVista::CheckScoresMoreAfterHeroPaint(oVistaBeforePaint);
		ASSERT_NO_FATAL_FAILURE(ReloadPaintedBuilding(oLog));
		ASSERT_NO_FATAL_FAILURE(SampleLevelMusic::CheckPlaying([&] { return Frame(); }, FRAME));
		delete pSpin;
		AModelFactory::GetSingleton()->DestroyInstance(pFlag);

		ASSERT_NO_FATAL_FAILURE(StartPathUsers());
		// Streaming across cell borders: in the first play.
		if (m_bWalkFocus) {
			ASSERT_NO_FATAL_FAILURE(WalkFocusAcrossCells());
		}
		m_bWalkFocus = false;

		// Back to the front end, as the pause menu's quit takes the game.
		m_pApplication->GetStateController()->ResetToBase();
		CheckPathUsersLeftNothing();
		SampleLevelMusic::CheckUnloaded();
		EXPECT_FALSE(pPhysics->IsInitialised());
		EXPECT_EQ(ARegionManager::GetSingleton(), nullptr);
		EXPECT_EQ(ACurrentLevelInformation::GetSingleton(), nullptr);
		EXPECT_FALSE(APlomProperties::IsLoaded());
		EXPECT_EQ(ACameraShakeFunction::GetCommonShake(0), nullptr);
		EXPECT_EQ(AEnvironmentFX::GetSingleton(), nullptr);
		EXPECT_EQ(AEnvParticles::GetSingleton(), nullptr);
		// The level's end released the particles and unloaded its library: no effect, no material,
		// no instance or particle object in use.
		ASSERT_NO_FATAL_FAILURE(SampleLevelParticles::CheckNothingPlaying());
		EXPECT_EQ(Varen::TParticleSystem::GetSingleton()->GetEffectManager()->GetNumEffects(), 0);
		EXPECT_EQ(Varen::TParticleSystem::GetSingleton()->GetVRB(), nullptr);
		EXPECT_EQ(Varen::TParticleSystem::GetSingleton()->GetMaterialManager()->GetMaterialCount(), 0);
		EXPECT_EQ(ATerrain2Interface::GetInstance(), nullptr);
		EXPECT_EQ(AGndMotorList::GetSingleton(), nullptr);
		EXPECT_EQ(ATerrain2::GetInstance(), nullptr);
		EXPECT_FALSE(AStencilShadow::IsSingletonCreated());
		ASSERT_NO_FATAL_FAILURE(CheckWaterTextures(false));
		ASSERT_NO_FATAL_FAILURE(CheckPointDataCleared());
		EXPECT_FALSE(pRenderer->IsFogEnabled());
		EXPECT_EQ(pRenderer->GetBackgroundColour(), 0xFF000000u);
		EXPECT_EQ(m_pApplication->GetStateController()->GetFadeAlpha(0), 0.0f);
		delete pMesh;
		delete pWallMesh;
		// The asset streaming has nothing of the level left.
		EXPECT_TRUE(FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); }));
	}

	// Regions, special modes and input: a follow camera of the camera manager on hero 0, held
	// still (its physics suspended) on the floor in the start's camera zone: over the level's
	// regions and terrain it comes in from far behind and settles behind the hero within the
	// zone's ideal (less the probes' clearance) and largest distances from the hero's centre. Put into the region beside the start, the hero is seen from that
	// region's fixed camera once its one-second delay has run. The follow camera is then removed
	// and the hero goes back as it was.
	void FollowHero(APlomEntity* a_pHero)
	{
		ACameraManager* pManager = ACameraManager::GetSingleton();
		const ANedCameraFunction::Region* pZone =
		    pManager->GetNedCameraFunction().FindRegionAt(Varen::TVector4(-40.0f, -1.0f, 33.0f, 1.0f), ANedCameraFunction::RS_ALWAYS);
		ASSERT_NE(pZone, nullptr) << "the level's camera regions are loaded";
		APlomFollowCamera* pCamera = static_cast<APlomFollowCamera*>(pManager->CreateCamera(ACamera::CT_FOLLOW));
		ASSERT_NE(pCamera, nullptr);
		const Varen::TVector4 vWas = a_pHero->GetBodyPosition();
		const Varen::TVector4 vWasFacing = a_pHero->GetFacingDirection();
		const TFLOAT fRadius = a_pHero->GetRadius();
		a_pHero->SuspendPhysics(TTRUE);
		const Varen::TVector4 vHero(-25.0f, -fRadius, 45.0f, 1.0f);
		a_pHero->SetBodyPosition(vHero);
		a_pHero->SetFacing(Varen::TVector4(0.0f, 0.0f, -1.0f, 1.0f));
		// Starting far behind the hero, which stands still: the camera comes in on its own side.
		pCamera->SetPositionAndTarget(Varen::TVector4(-25.0f, -20.0f, 80.0f, 1.0f), vHero);
		pCamera->SetTarget(a_pHero);
		for (int i = 0; i < 180; i++) pCamera->OnUpdate(FRAME);
		const Varen::TVector4 vPivot(vHero.x, vHero.y - fRadius, vHero.z, 1.0f);
		const Varen::TVector4 vCamera = pCamera->GetMatrix().m_mTransform.GetTranslation();
		const TFLOAT fDist = Varen::TVector4::Distance(vCamera, vPivot);
		// A still hero's camera creeps in to the ideal distance less the probes' wall clearance.
		EXPECT_GE(fDist, pZone->m_fCameraIdealDist + fRadius - APlomFollowCamera::ms_fProbeRadius - 0.05f);
		EXPECT_LE(fDist, pZone->m_fCameraMaxDist + fRadius + 0.05f);
		EXPECT_GT(vCamera.z, vHero.z + 5.0f) << "behind the hero, which faces -z";
		EXPECT_LT(vCamera.y, vPivot.y) << "above it";

		const Varen::TVector4 vFixed(-15.0f, -12.0f, 60.0f, 1.0f);
		a_pHero->SetBodyPosition(Varen::TVector4(-15.0f, -fRadius, 45.0f, 1.0f));
		for (int i = 0; i < 54; i++) pCamera->OnUpdate(FRAME);
		EXPECT_GT(Varen::TVector4::Distance(pCamera->GetMatrix().m_mTransform.GetTranslation(), vFixed), 1.0f)
		    << "still the follow view before the delay has run";
		for (int i = 0; i < 12; i++) pCamera->OnUpdate(FRAME);
		EXPECT_LT(Varen::TVector4::Distance(pCamera->GetMatrix().m_mTransform.GetTranslation(), vFixed), 1e-3f)
		    << "the fixed camera after its delay";

		pManager->DestroyCamera(pCamera);
		a_pHero->SetFacing(vWasFacing);
		a_pHero->SetBodyPosition(vWas);
		a_pHero->SuspendPhysics(TFALSE);
	}

	// Hero 0 put 3 units before the fixed camera (its physics suspended), where its body projects
	// to the middle of the screen. Held in the air it turns into its ball, which shows the start
	// colour's body colour (white's, a warm white, unlit as the sample's white light is black);
	// standing still it turns into the character, smaller and lit by its rim. The hero goes back
	// as it was, and a last frame without it leaves the scene as it was.
	void SeeHero(APlomEntity* a_pHero)
	{
		APlomAnimationComponent* pAnimation = a_pHero->GetAnimationComponent();
		ASSERT_NE(pAnimation, nullptr);
		ASSERT_NE(pAnimation->GetBallBodyModel()->GetModelInstance(), nullptr) << "the character pack's ball is bound";
		ASSERT_NE(pAnimation->GetModelInstance()->GetModelInstance(), nullptr) << "and its character";
		ASSERT_EQ(a_pHero->GetColourComponent()->GetStartColour(), TUINT(APlomColourComponent::COLOUR_WHITE));
		// Red in the lowest byte.
		const TUINT32 uiBody = ((SampleData::HERO_WHITE_BODY >> 16) & 0xFF) | (SampleData::HERO_WHITE_BODY & 0xFF00) |
		                       ((SampleData::HERO_WHITE_BODY & 0xFF) << 16);
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		const Varen::TVector4 vWas = a_pHero->GetBodyPosition();
		const TINT eWasState = APlomEntityTestAccess::State(*a_pHero);
		a_pHero->SuspendPhysics(TTRUE);
		// Placed as the game places a hero: its ribbon trail restarts there, or it would stretch
		// from where the hero was across the view.
		const Varen::TVector4 vSeen(0.0f, 0.0f, -2.0f, 1.0f);
		a_pHero->SetBodyPosition(vSeen);
		APlomNeighbours::Get().RestartRibbonTrail(a_pHero, vSeen);
		TUINT32 uiBallMiddle = 0;
		TFLOAT fBallAlpha = 0.0f;
		int iMiddleBody = 0;
		int iMiddleCount = 0;
		TUINT32 uiCharacterMiddle = 0;
		int iBallPixels = 0;
		int iCharacterPixels = 0;
		{
			APlomEntityTestAccess::State(*a_pHero) = APlomEntity::STATE_BALLISTIC;
			ASSERT_TRUE(FramesUntil([&] { return pAnimation->GetState() == APlomAnimationComponent::STATE_BALL; }))
			    << "in the air the hero is a ball";
			// Most of the 17 x 17 pixels round the middle show the body colour: on some runs a small
			// overlay at the screen's middle covered its very pixel at half strength.
			auto fnBodyInMiddle = [&] {
				const std::vector<TUINT32> vecMiddle = CentrePixels(pRender, 8);
				if (vecMiddle.empty()) return false;
				uiBallMiddle = vecMiddle[vecMiddle.size() / 2];
				iMiddleBody = 0;
				for (TUINT32 uiPixel : vecMiddle) {
					bool bBody = true;
					for (int c = 0; c < 3; c++)
						bBody = bBody && std::abs(int((uiPixel >> (8 * c)) & 0xFF) - int((uiBody >> (8 * c)) & 0xFF)) <= 8;
					iMiddleBody += bBody ? 1 : 0;
				}
				iMiddleCount = int(vecMiddle.size());
				return iMiddleBody * 2 > iMiddleCount;
			};
			ASSERT_TRUE(Frame());
			for (int i = 0; i < 60 && !fnBodyInMiddle(); i++) ASSERT_TRUE(Frame());
			iBallPixels = CountPixelsNear(pRender, uiBody);
			fBallAlpha = pAnimation->GetBallAlpha();
			APlomEntityTestAccess::State(*a_pHero) = APlomEntity::STATE_ROLL;
			ASSERT_TRUE(FramesUntil([&] { return pAnimation->GetState() == APlomAnimationComponent::STATE_CHAR; }))
			    << "standing still it becomes the character";
			ASSERT_TRUE(Frame());
			uiCharacterMiddle = CentrePixels(pRender, 0)[0];
			iCharacterPixels = CountPixelsNear(pRender, uiBody);
		}
		APlomEntityTestAccess::State(*a_pHero) = eWasState;
		a_pHero->SetBodyPosition(vWas);
		APlomNeighbours::Get().RestartRibbonTrail(a_pHero, vWas);
		a_pHero->SuspendPhysics(TFALSE);
		ASSERT_TRUE(Frame());
		const TUINT32 uiSceneMiddle = CentrePixels(pRender, 0)[0];
		EXPECT_GT(iMiddleBody * 2, iMiddleCount)
		    << "the ball's body colour at the body (ball alpha " << fBallAlpha << ", " << iBallPixels
		    << " body-coloured pixels, middle 0x" << std::hex << uiBallMiddle << std::dec << ")";
		EXPECT_GT(iBallPixels, 20000) << "the ball fills much of the view";
		EXPECT_NE(uiCharacterMiddle, uiSceneMiddle) << "the character stands at the body";
		EXPECT_NE(uiCharacterMiddle, uiBallMiddle);
		EXPECT_LT(iCharacterPixels, iBallPixels / 4) << "the ball is gone";
		EXPECT_EQ(CountPixelsNear(pRender, uiBody), 0) << "nothing of the hero in the last frame";
	}

	// Hero 0 resting at its start beside the level's course, driven over it as a player drives
	// it, from the keyboard through controller 0 of the action map: the stick held forward (W;
	// steering as without a camera, forward is +x here) rolls it across the floor, a tap of "Jump" (Space) makes it fly and it lands rolling, and rolling on it
	// floats in the course's water.
	void DriveHero(APlomEntity* a_pHero)
	{
		DriveView oView;
		// The control reference the players' cameras left behind goes back to +x.
		APlomEntityTestAccess::ControlDirection(*a_pHero) = Varen::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
		const Varen::TVector4 vStart = a_pHero->GetBodyPosition();
		const TINT iW = AInputMap::FindCodeByName("KEY_W");
		Key(iW, TTRUE);
		for (int i = 0; i < 60; i++) ASSERT_TRUE(Frame());
		EXPECT_EQ(a_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
		EXPECT_GT(a_pHero->GetBodyPosition().x - vStart.x, 0.3f) << "rolled forward";
		EXPECT_NEAR(a_pHero->GetBodyPosition().z, vStart.z, 0.1f);
		EXPECT_LT(a_pHero->GetBodyPosition().x, -33.0f) << "short of the water";

		EXPECT_EQ(a_pHero->GetController(), 0);
		// Held for one frame, after that frame's step: the latch carries it to the next one.
		const TINT iSpace = AInputMap::FindCodeByName("KEY_SPACE");
		Key(iSpace, TTRUE);
		ASSERT_TRUE(Frame());
		EXPECT_EQ(a_pHero->GetPlomState(), APlomEntity::STATE_ROLL);
		EXPECT_NE(a_pHero->GetButtons() & APlomEntity::BUTTON_JUMP, 0u) << "latched from the keyboard";
		Key(iSpace, TFALSE);
		ASSERT_TRUE(Frame());
		EXPECT_EQ(a_pHero->GetPlomState(), APlomEntity::STATE_BALLISTIC) << "jumped";
		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetPlomState() == APlomEntity::STATE_ROLL; })) << "landed rolling";

		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetPlomState() == APlomEntity::STATE_FLOAT; })) << "reached the water";
		EXPECT_GT(a_pHero->GetBodyPosition().x, -33.0f);
		Key(iW, TFALSE);
		for (int i = 0; i < 30; i++) ASSERT_TRUE(Frame());
		EXPECT_EQ(a_pHero->GetPlomState(), APlomEntity::STATE_FLOAT) << "floats";
	}

	// Hero 0 back at its start, within reach of the entry node of the level's Z-jump chain (set 1,
	// three nodes towards -z): the target button (left control) takes the point, "Jump" hops it
	// onto the middle node's pad, the button again aims from there and "Jump" hops it to the last
	// node, which completes the set; touching down ends the chain.
	void ZJumpHero(APlomEntity* a_pHero)
	{
		using Z = APlomZJumpComponent;
		const AZJumpData* pData = AZJumpData::GetSingleton();
		ASSERT_NE(pData, nullptr);
		const AZJumpData::Point* pEntry = pData->GetPoint(1);
		ASSERT_NE(pEntry, nullptr);
		ASSERT_EQ(pEntry->m_pSet.Get(), pData->GetSet(1));
		for (TINT i = 0; i < pData->GetSet(1)->m_iNodeCount; i++)
			ASSERT_NE(pData->GetSet(1)->m_pNodes.Get()[i].m_pStandOn.Get(), nullptr) << "node " << i << " stands on its instance";
		a_pHero->SetBodyPosition(Varen::TVector4(-40.0f, -a_pHero->GetRadius() - 0.1f, 33.0f, 1.0f));
		a_pHero->ZeroVelocities();
		a_pHero->SetState(APlomEntity::STATE_BALLISTIC);
		ASSERT_TRUE(FramesUntil([&] { return a_pHero->GetPlomState() == APlomEntity::STATE_ROLL; })) << "at rest";
		for (int i = 0; i < 10; i++) ASSERT_TRUE(Frame());
		ASSERT_EQ(a_pHero->GetZJumpState(), Z::STATE_NONE);

		const TINT iLock = AInputMap::FindCodeByName("KEY_LCONTROL");
		const TINT iSpace = AInputMap::FindCodeByName("KEY_SPACE");
		const auto Tap = [&](TINT a_iKey) {
			Key(a_iKey, TTRUE);
			ASSERT_TRUE(Frame());
			Key(a_iKey, TFALSE);
			ASSERT_TRUE(Frame());
		};
		Key(iLock, TTRUE);
		ASSERT_TRUE(Frame());
		ASSERT_TRUE(Frame());
		ASSERT_EQ(a_pHero->GetZJumpState(), Z::STATE_ATPOINT) << "the entry point in reach";
		ASSERT_NO_FATAL_FAILURE(Tap(iSpace));
		Key(iLock, TFALSE);
		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetZJumpState() != Z::STATE_HOP; }));
		ASSERT_EQ(a_pHero->GetZJumpState(), Z::STATE_ONNODE) << "landed on the pad";
		ASSERT_TRUE(Frame());
		Key(iLock, TTRUE);
		ASSERT_TRUE(Frame());
		ASSERT_TRUE(Frame());
		ASSERT_EQ(a_pHero->GetZJumpState(), Z::STATE_AIMNODE) << "aiming from the pad";
		ASSERT_NO_FATAL_FAILURE(Tap(iSpace));
		Key(iLock, TFALSE);
		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetZJumpState() != Z::STATE_HOP; }));
		EXPECT_EQ(a_pHero->GetZJumpState(), Z::STATE_COMPLETE) << "the last node completes the set";
		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetZJumpState() == Z::STATE_NONE; })) << "touched down";
	}

	// The streamed building of the start cell (a world model of the cube's material, with its
	// cell's materials) in front of the camera, painted red from code without a painter: the
	// transition takes a slot and the pattern size of the building's model from
	// "PatternSettings"; the frames show the transition over the grey, then the red on the
	// grey texture once it has ended, the building shown and every slot free. The three moments
	// are saved as PNGs.
	void PaintSampleBuilding(const LogLines& a_rLog, LevelCamera& a_rCameras)
	{
		constexpr TUINT32 RED = 0xFFE03020;
		// The cube's grey texture (0xB0) tinted by the red, red in the lowest byte.
		constexpr TUINT32 RED_ON_GREY = (0xE0 * 0xB0 / 0xFF) | (0x30 * 0xB0 / 0xFF) << 8 | (0x20 * 0xB0 / 0xFF) << 16;
		const auto AllNear = [](const std::vector<TUINT32>& a_rPixels, TUINT32 a_uiColour) {
			return !a_rPixels.empty() && std::all_of(a_rPixels.begin(), a_rPixels.end(), [&](TUINT32 a_uiPixel) {
				for (int c = 0; c < 3; c++)
					if (std::abs(int((a_uiPixel >> (8 * c)) & 0xFF) - int((a_uiColour >> (8 * c)) & 0xFF)) > 8) return false;
				return true;
			});
		};
		const auto Capture = [](Varen::TRenderDX11* a_pRender, const char* a_szFile) {
			return Varen::DevShot::CaptureBackBuffer(a_pRender->GetDevice(), a_pRender->GetDeviceContext(),
			                                         a_pRender->GetBackBuffer(), a_szFile);
		};
		AJellyShader* pJelly = AJellyShader::GetSingleton();
		ASSERT_NE(pJelly, nullptr);
		ABuildingInstance* pBuilding = ABuildingManager::GetSingleton()->GetInstanceBuilding(3);
		ASSERT_NE(pBuilding, nullptr);
		TerrainTypes::Instance* pInstance = pBuilding->GetTerrainInstance();
		const TUINT32 uiEffect = TerrainTypes::InstanceFlags_LightMapped | TerrainTypes::InstanceFlags_ColourEffect |
		                         TerrainTypes::InstanceFlags_Paintable | TerrainTypes::InstanceFlags_Active;
		ASSERT_EQ(pInstance->m_uiFlags & uiEffect, uiEffect);
		ASSERT_NE(pInstance->materials.Get(), nullptr);
		const TUINT32 uiOldColour = pBuilding->GetAmbientColour();

		const std::vector<std::string> vecWarnings = a_rLog.At(1);
		// 5 units before the building at (0, 0, -40): its grey fills the middle of the frame.
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		a_rCameras.MoveTo(Varen::TVector4(0.0f, 0.0f, -45.0f, 1.0f));
		ASSERT_TRUE(Frame());
		const std::vector<TUINT32> vecBefore = CentrePixels(pRender, 2);
		EXPECT_TRUE(AllNear(vecBefore, 0xB0B0B0)) << std::hex << vecBefore[0];
		EXPECT_TRUE(Capture(pRender, "paint_before.png"));

		pBuilding->SetColour(RED, -1, TFALSE, -1);
		ASSERT_TRUE(pJelly->IsBuildingInTransition(pBuilding));
		const AJellyShader::BuildingConfig* pSlot = nullptr;
		for (TINT i = 0; i < AJellyShader::NUM_CONFIGS; i++)
			if (pJelly->GetConfig(i).m_oBuilding.m_pKey == pBuilding) pSlot = &pJelly->GetConfig(i);
		ASSERT_NE(pSlot, nullptr);
		EXPECT_EQ(pSlot->m_uiOldColour, uiOldColour);
		EXPECT_EQ(pSlot->m_uiNewColour, RED);
		EXPECT_FALSE(pSlot->m_bProjector) << "no painter";
		// The box's half extents (0.5) over its model's pattern size (2 x 2), not entry 0's (4 x 4).
		EXPECT_FLOAT_EQ(pBuilding->m_afTexScale[0], 0.25f);
		EXPECT_FLOAT_EQ(pBuilding->m_afTexScale[1], 0.25f);

		ASSERT_TRUE(Frame());
		ASSERT_TRUE(pJelly->IsBuildingInTransition(pBuilding)) << "on screen, the transition plays";
		const std::vector<TUINT32> vecDuring = CentrePixels(pRender, 2);
		EXPECT_FALSE(AllNear(vecDuring, 0xB0B0B0)) << std::hex << vecDuring[0];
		EXPECT_TRUE(Capture(pRender, "paint_during.png"));

		ASSERT_TRUE(FramesUntil([&] { return !pJelly->IsBuildingInTransition(pBuilding); }));
		for (TINT i = 0; i < AJellyShader::NUM_CONFIGS; i++) EXPECT_FALSE(pJelly->GetConfig(i).IsBusy()) << i;
		EXPECT_EQ(pBuilding->GetAmbientColour(), RED);
		EXPECT_TRUE(pInstance->m_uiFlags & TerrainTypes::InstanceFlags_Visible);
		ASSERT_TRUE(Frame());
		const std::vector<TUINT32> vecAfter = CentrePixels(pRender, 2);
		EXPECT_TRUE(AllNear(vecAfter, RED_ON_GREY)) << std::hex << vecAfter[0];
		EXPECT_TRUE(Capture(pRender, "paint_after.png"));
		EXPECT_EQ(a_rLog.At(2), std::vector<std::string>{});
		EXPECT_EQ(a_rLog.At(1), vecWarnings) << "no Warning line from the paint";
	}

	// ---- A painted building across a reload of its cell ----
	// The streamed building, red from PaintSampleBuilding and still in front of the camera, is
	// painted red again by player 0's hero (made for it), whose pattern (the cube's grey,
	// modulating) the transition lays on its materials as it ends. Then its cell, the start cell,
	// is unloaded and streamed in again in-process, and the terrain builds the building's
	// materials anew from the cell's file: the frame's centre shows the same colour before and
	// after. Both moments are saved as PNGs.
	class PatternNeighbours : public APaintNeighbours
	{
	public:
		ABaseEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : nullptr; }
		TINT NextPattern(TINT) override { return 0; }
		Varen::TTexture* GetPatternTexture(TINT) override { return m_pTexture; }

		ABaseEntity* m_pHero = nullptr;
		Varen::TTexture* m_pTexture = nullptr;
	};

	void ReloadPaintedBuilding(const LogLines& a_rLog)
	{
		constexpr TUINT32 RED = 0xFFE03020;
		const auto Near = [](const std::vector<TUINT32>& a_rA, const std::vector<TUINT32>& a_rB) {
			if (a_rA.empty() || a_rA.size() != a_rB.size()) return false;
			for (size_t i = 0; i < a_rA.size(); i++)
				for (int c = 0; c < 3; c++)
					if (std::abs(int((a_rA[i] >> (8 * c)) & 0xFF) - int((a_rB[i] >> (8 * c)) & 0xFF)) > 8) return false;
			return true;
		};
		const auto Capture = [](Varen::TRenderDX11* a_pRender, const char* a_szFile) {
			return Varen::DevShot::CaptureBackBuffer(a_pRender->GetDevice(), a_pRender->GetDeviceContext(),
			                                         a_pRender->GetBackBuffer(), a_szFile);
		};
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		AJellyShader* pJelly = AJellyShader::GetSingleton();
		ABuildingInstance* pBuilding = ABuildingManager::GetSingleton()->GetInstanceBuilding(3);
		ASSERT_NE(pBuilding, nullptr);
		TerrainTypes::Cell* pCell = pBuilding->GetTerrainInstance()->cell;
		ATerrain2* pCells = ATerrain2::GetInstance();
		const TINT iCell = pCells->GetCellIndex(0, pCell);
		ASSERT_EQ(iCell, 5);
		const std::vector<TUINT32> vecUnpatterned = CentrePixels(pRender, 2);

		PatternNeighbours oNeighbours;
		oNeighbours.m_pHero = AEntityFactory::GetSingleton()->CreateEntity("APlomEntity");
		ASSERT_NE(oNeighbours.m_pHero, nullptr);
		oNeighbours.m_pTexture = Varen::TTextureManager::GetSingleton()->FindTexture("cube_grey");
		ASSERT_NE(oNeighbours.m_pTexture, Varen::TTextureManager::GetSingleton()->GetInvalidTexture());
		APaintNeighbours* pPrevious = APaintNeighbours::Install(&oNeighbours);
		pBuilding->m_uiFlags |= ABuildingInstance::Flags_Painted;
		pBuilding->SetColour(RED, 0, TFALSE, -1);
		EXPECT_EQ(pBuilding->m_iPatternSet, 0) << "the hero's pattern";
		const bool bEnded = FramesUntil([&] { return !pJelly->IsBuildingInTransition(pBuilding); });
		const bool bShown = bEnded && Frame();
		const std::vector<TUINT32> vecPainted = CentrePixels(pRender, 2);
		EXPECT_TRUE(Capture(pRender, "reload_before.png"));

		pCells->RequestCell(0, iCell, TFALSE, TTRUE);
		const bool bWentOut = FramesUntil([&] { return !(pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded); });
		pCells->RequestCell(0, iCell, TTRUE, TTRUE);
		const bool bBack = bWentOut && FramesUntil([&] { return (pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded) != 0; });
		const bool bDrawn = bBack && Frame();
		const std::vector<TUINT32> vecReloaded = CentrePixels(pRender, 2);
		EXPECT_TRUE(Capture(pRender, "reload_after.png"));
		APaintNeighbours::Install(pPrevious);
		AEntityFactory::GetSingleton()->DestroyEntity(oNeighbours.m_pHero);
		ASSERT_TRUE(bEnded && bShown);
		EXPECT_FALSE(Near(vecPainted, vecUnpatterned)) << "the pattern shows: " << std::hex << vecPainted[0];
		ASSERT_TRUE(bWentOut);
		ASSERT_TRUE(bBack && bDrawn);
		EXPECT_TRUE(Near(vecReloaded, vecPainted)) << std::hex << vecReloaded[0] << " after, " << vecPainted[0] << " before";
		EXPECT_EQ(a_rLog.At(2), std::vector<std::string>{});
	}
	// ---- End of a painted building across a reload of its cell ----
	// ---- Painting by touch ----
	// A coloured hero rolls into the streamed building (painted red from code just before) and
	// its touch paints it: the building takes the hero's colour through its transition and the
	// frame shows the hero's bright shade on the grey, saved as "paint_by_hero.png". The
	// level's ground ends short of the building and its world model brings no collision: the
	// test lays a slab there and gives the building a box body named as the terrain names a body's
	// owner, the terrain instance.
	void RollHeroIntoSampleBuilding()
	{
		constexpr TINT HERO_COLOUR = 2;
		Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
		ABuildingInstance* pBuilding = ABuildingManager::GetSingleton()->GetInstanceBuilding(3);
		ASSERT_NE(pBuilding, nullptr);
		const Varen::TVector4 vBuilding = pBuilding->GetInstancePosition();
		TFLOAT afSlab[12] = {vBuilding.x - 12, 0, vBuilding.z - 4, vBuilding.x + 6, 0, vBuilding.z - 4,
		                     vBuilding.x + 6, 0, vBuilding.z + 4, vBuilding.x - 12, 0, vBuilding.z + 4};
		TINT32 aiSlab[6] = {0, 1, 2, 0, 2, 3};
		std::unique_ptr<Varen::TPhysicsMeshContainer> pSlabMesh(
		    Varen::TPhysicsMeshContainer::Create(afSlab, 4, aiSlab, 2, nullptr));
		Varen::TMatrix44 oSlabAt = Varen::TMatrix44::IDENTITY;
		Varen::TMatrix44 oBoxAt = Varen::TMatrix44::IDENTITY;
		oBoxAt.SetTranslation(vBuilding);
		ACollisionOwner oOwner{ACollisionOwnerKind::TerrainInstance, pBuilding->GetTerrainInstance()};
		Varen::TPhysicsObjectContainer* pSlab =
		    pPhysics->CreatePOC(&oSlabAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetMeshShape(pSlab, pSlabMesh.get());
		Varen::TPhysicsObjectContainer* pBox =
		    pPhysics->CreatePOC(&oBoxAt, &oOwner, Varen::TPhysicsManager::MotionType_Static, 1);
		Varen::TPhysicsManager::SetBoxShape(pBox, Varen::TVector4(0.5f, 0.5f, 0.5f, 0.0f));
		for (Varen::TPhysicsObjectContainer* pBody : {pSlab, pBox}) {
			pPhysics->SetCollisionLayer(pBody, 1);
			pPhysics->SetCollisionTestFlags(pBody, 1);
			pPhysics->AddBody(pBody);
		}

		// The hero comes to rest on the slab west of the building, then rolls east ("W").
		APlomEntity* pHero = APlayerManager::GetSingleton()->CreatePlayer(0, 0);
		ASSERT_NE(pHero, nullptr);
		// Steering as without a camera: forward is +x, towards the building.
		DriveView oView;
		APlomEntityTestAccess::ControlDirection(*pHero) = Varen::TVector4(1.0f, 0.0f, 0.0f, 0.0f);
		pHero->AbsorbPaint(HERO_COLOUR);
		pHero->SetBodyPosition(Varen::TVector4(vBuilding.x - 8.0f, -pHero->GetRadius() - 0.1f, vBuilding.z, 1.0f));
		pHero->ZeroVelocities();
		pHero->SetState(APlomEntity::STATE_BALLISTIC);
		EXPECT_TRUE(FramesUntil([&] { return pHero->GetPlomState() == APlomEntity::STATE_ROLL; })) << "on the slab";
		EXPECT_NE(pBuilding->GetCurrentColour(), HERO_COLOUR);
		const TINT iW = AInputMap::FindCodeByName("KEY_W");
		Key(iW, TTRUE);
		EXPECT_TRUE(FramesUntil([&] { return pBuilding->GetCurrentColour() == HERO_COLOUR; }))
		    << "the hero rolled into the building and painted it; it got to x " << pHero->GetBodyPosition().x;
		Key(iW, TFALSE);
		// Out of the picture.
		pHero->SuspendPhysics(TTRUE);
		pHero->SetBodyPosition(Varen::TVector4(vBuilding.x - 40.0f, -pHero->GetRadius(), vBuilding.z, 1.0f));

		AJellyShader* pJelly = AJellyShader::GetSingleton();
		ASSERT_NE(pJelly, nullptr);
		EXPECT_TRUE(FramesUntil([&] { return !pJelly->IsBuildingInTransition(pBuilding); }));
		const TUINT32 uiPainted = pBuilding->GetAmbientColour();
		EXPECT_NE(uiPainted, 0xFFE03020u) << "no longer the red painted from code";
		// The grey texture (0xB0) tinted by the painted shade, red in the lowest byte.
		TUINT32 uiExpected = 0;
		for (int c = 0; c < 3; c++) uiExpected |= ((uiPainted >> (16 - 8 * c)) & 0xFF) * 0xB0 / 0xFF << (8 * c);
		ASSERT_TRUE(Frame());
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		const std::vector<TUINT32> vecPixels = CentrePixels(pRender, 2);
		ASSERT_FALSE(vecPixels.empty());
		for (TUINT32 uiPixel : vecPixels)
			for (int c = 0; c < 3; c++)
				EXPECT_NEAR(int((uiPixel >> (8 * c)) & 0xFF), int((uiExpected >> (8 * c)) & 0xFF), 8) << std::hex << uiPixel;
		EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
		                                              pRender->GetBackBuffer(), "paint_by_hero.png"));

		APlayerManager::GetSingleton()->RemovePlayer(0);
		pPhysics->DestroyPOC(pSlab);
		pPhysics->DestroyPOC(pBox);
	}

	// ---- The hero's shadow ----
	// Hero 0 held in the air 3 units above the test's floor (physics suspended), where a grey slab
	// of the region pack's cube lies with its top on the floor, seen from above at 45 degrees: the
	// shadow's volume, cut by the slab, leaves a patch darker by the white hero's intensity (16)
	// below the ball on screen, and nothing of that grey before the hero is there.
	void SeeShadow(APlomEntity* a_pHero, LevelCamera& a_rCameras)
	{
		// The slab's grey (0xB0) less the white hero's intensity.
		constexpr TUINT32 SHADOWED = 0xA0A0A0;
		static_assert(AStencilShadow::WHITE_INTENSITY == 0xB0 - 0xA0);
		const Varen::TVector4 vGround(-10.0f, 0.0f, 10.0f, 1.0f);
		ASSERT_TRUE(AStencilShadow::IsSingletonCreated()) << "the level load made the shadow";
		APlomAnimationComponent* pAnimation = a_pHero->GetAnimationComponent();
		Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
		AModelInstance2* pSlab = AModelFactory::GetSingleton()->CreateInstance("cube.vrb", TFALSE, TFALSE);
		ASSERT_NE(pSlab, nullptr);
		ASSERT_NE(pSlab->GetModelInstance(), nullptr) << "the cube model is bound";
		Varen::TMatrix44 oSlabAt = Varen::TMatrix44::IDENTITY;
		oSlabAt.Scale(16.0f, 1.0f, 16.0f);
		oSlabAt.SetTranslation(Varen::TVector4(vGround.x, 0.5f, vGround.z, 1.0f));
		pSlab->SetTransform(oSlabAt);
		Varen::TMatrix44 oView = Varen::TMatrix44::IDENTITY;
		oView.LookAtDirection(Varen::TVector4(0.0f, 0.70710678f, 0.70710678f, 0.0f), Varen::TVector4(0.0f, -1.0f, 0.0f, 0.0f));
		oView.SetTranslation(Varen::TVector4(vGround.x, -6.0f, vGround.z - 6.0f, 1.0f));
		a_rCameras.Get()->SetTransform(oView);

		const Varen::TVector4 vWas = a_pHero->GetBodyPosition();
		const TINT eWasState = APlomEntityTestAccess::State(*a_pHero);
		const TUINT32 uiWasFlags = APlomEntityTestAccess::Flags(*a_pHero);
		PixelPatch oBefore;
		PixelPatch oShadow;
		PixelPatch oBall;
		{
			ASSERT_TRUE(Frame());
			oBefore = FindPixelsNear(pRender, SHADOWED, 4);
			a_pHero->SuspendPhysics(TTRUE);
			a_pHero->SetBodyPosition(Varen::TVector4(vGround.x, -3.0f, vGround.z, 1.0f));
			// Out of the water it floated in.
			APlomEntityTestAccess::Flags(*a_pHero) &= ~(APlomEntity::BFLAG_INWATER | APlomEntity::BFLAG_ININK);
			APlomEntityTestAccess::State(*a_pHero) = APlomEntity::STATE_BALLISTIC;
			ASSERT_TRUE(FramesUntil([&] { return pAnimation->GetState() == APlomAnimationComponent::STATE_BALL; }));
			for (int i = 0; i < 5; i++) ASSERT_TRUE(Frame());
			oShadow = FindPixelsNear(pRender, SHADOWED, 4);
			const TUINT32 uiBody = ((SampleData::HERO_WHITE_BODY >> 16) & 0xFF) | (SampleData::HERO_WHITE_BODY & 0xFF00) |
			                       ((SampleData::HERO_WHITE_BODY & 0xFF) << 16);
			oBall = FindPixelsNear(pRender, uiBody, 8);
			EXPECT_TRUE(Varen::DevShot::CaptureBackBuffer(pRender->GetDevice(), pRender->GetDeviceContext(),
			                                              pRender->GetBackBuffer(), "hero_shadow.png"));
		}
		Varen::TVector4 vShadowAt;
		AStencilShadow::GetSingleton()->GetShadowPosition(0, vShadowAt);
		EXPECT_FALSE(AStencilShadow::GetSingleton()->IsHidden(0));
		APlomEntityTestAccess::State(*a_pHero) = eWasState;
		APlomEntityTestAccess::Flags(*a_pHero) = uiWasFlags;
		a_pHero->SetBodyPosition(vWas);
		a_pHero->SuspendPhysics(TFALSE);
		AModelFactory::GetSingleton()->DestroyInstance(pSlab);
		a_rCameras.MoveTo(Varen::TVector4(0.0f, 0.0f, -5.0f, 1.0f));
		ASSERT_TRUE(Frame());

		EXPECT_NEAR(vShadowAt.x, vGround.x, 0.01f) << "on the floor below the hero";
		EXPECT_NEAR(vShadowAt.y, vGround.y, 0.01f);
		EXPECT_NEAR(vShadowAt.z, vGround.z, 0.01f);
		EXPECT_EQ(oBefore.m_iCount, 0) << "no shadow's grey before the hero is there";
		EXPECT_GT(oBall.m_iCount, 1000) << "the ball is in view";
		EXPECT_GT(oShadow.m_iCount, 2000) << "a darker patch of the slab";
		EXPECT_NEAR(oShadow.m_fX, oBall.m_fX, 20.0f) << "in the ball's column";
		EXPECT_GT(oShadow.m_fY, oBall.m_fY + 20.0f) << "below the ball on screen";
	}
	// ---- End of the hero's shadow ----
	// ---- Path jobs and waypoints at the level exit ---------------------------------------
	// A test enemy walks across the level towards a marker entity, which comes after it in the
	// entity list: the level exit destroys the enemy first, and the marker's destruction notes
	// what the path-job queue and the waypoint pool hold then, before the entity system stops.
	struct PathUseAtExit
	{
		TINT m_iFreeJobs = -1;
		TINT m_iPendingJobs = -1;
		bool m_bCurrentJob = true;
		TINT m_iFreeWaypoints = -1;
		TINT m_iWaypoints = -1;
	};
	static PathUseAtExit& AtExit()
	{
		static PathUseAtExit s_oAtExit;
		return s_oAtExit;
	}

	class ExitMarker : public ABaseEntity
	{
	public:
		void OnDestroy() override
		{
			ABuildPathJobQueue* pQueue = ABuildPathJobQueue::GetInstance();
			if (pQueue != nullptr)
				AtExit() = {pQueue->GetNumFreeJobs(), pQueue->GetNumPendingJobs(), pQueue->GetCurrentJob() != nullptr,
				                    AAIWaypoint::GetNumFree(), AAIWaypoint::GetNumAllocated()};
			ABaseEntity::OnDestroy();
		}
	};

	// Ground for enemies with the collision object the collision queries answer with, as the
	// terrain gives its instances: the rectangle from (a_fMinX, a_fMinZ) to (a_fMaxX, a_fMaxZ) on
	// the floor (y 0), in the world from its making. Unless taken out, the body goes with the
	// physics world. The path users' lies beside the floor above, which has no collision object:
	// on a shared plane the queries' equal-distance hits would come in the broadphase's order,
	// which any body added to the level changes, and the floor's hit answers with no object (the
	// enemy's goal would have no ground under it).
	struct EnemyGround
	{
		EnemyGround(TFLOAT a_fMinX, TFLOAT a_fMinZ, TFLOAT a_fMaxX, TFLOAT a_fMaxZ)
		    : m_afVertices{a_fMinX, 0, a_fMinZ, a_fMaxX, 0, a_fMinZ, a_fMaxX, 0, a_fMaxZ, a_fMinX, 0, a_fMaxZ}
		{
			std::memset(static_cast<void*>(&m_oInstance), 0, sizeof(m_oInstance));
			m_oInstance.collisionObject = &m_oObject;
			Varen::TPhysicsManager* pPhysics = Varen::TPhysicsManager::GetSingleton();
			m_pMesh = Varen::TPhysicsMeshContainer::Create(m_afVertices, 4, m_aiIndices, 2, nullptr);
			m_pBody = pPhysics->CreatePOC(&m_oAt, nullptr, Varen::TPhysicsManager::MotionType_Static, 1);
			Varen::TPhysicsManager::SetMeshShape(m_pBody, m_pMesh);
			m_pBody->m_pUserData = &m_oOwner;
			pPhysics->SetCollisionLayer(m_pBody, 1);
			pPhysics->SetCollisionTestFlags(m_pBody, 2);
			pPhysics->AddBody(m_pBody);
		}
		~EnemyGround() { delete m_pMesh; }
		EnemyGround(const EnemyGround&) = delete;
		EnemyGround& operator=(const EnemyGround&) = delete;

		ACollisionObject m_oObject{nullptr, ACollisionObject::OwnerType::World, 0xFF};
		TerrainTypes::Instance m_oInstance;
		ACollisionOwner m_oOwner{ACollisionOwnerKind::TerrainInstance, &m_oInstance};
		TFLOAT m_afVertices[12];
		TINT32 m_aiIndices[6] = {0, 1, 2, 0, 2, 3};
		Varen::TMatrix44 m_oAt = Varen::TMatrix44::IDENTITY;
		Varen::TPhysicsMeshContainer* m_pMesh = nullptr;
		Varen::TPhysicsObjectContainer* m_pBody = nullptr;
	};

	// ---- The enemy chain: a baton soldier perceives, closes in on and strikes the hero ----
	// Hero 0 is set down still on enemy ground beside the floor, the camera close by for full
	// detail; a baton soldier of the region's pool spawns 7 units away facing it. With no player
	// manager the soldier knows the hero through the heroes registered with the enemy manager: its
	// rationed perception finds the hero and the refresh makes it the target, with its surround
	// record. The hero takes its player step every frame, as under the player manager: the soldier
	// closes in on the ground under the hero's drawn ball (its shadow), and without that step the
	// shadow stays where an earlier stage left the hero, far off, and no path leads there.
	void SoldierPerceivesHero(APlomEntity* a_pHero)
	{
		AEnemyManager* pEnemies = AEnemyManager::GetSingleton();
		ASSERT_NE(pEnemies, nullptr);
		ASSERT_EQ(AEnemyNeighbours::Get().GetPlayerHero(0), a_pHero) << "the hero registered with the enemy manager";
		const auto pGround = std::make_unique<EnemyGround>(55.0f, -5.0f, 85.0f, 25.0f);
		const std::unique_ptr<Varen::TPhysicsObjectContainer, void (*)(Varen::TPhysicsObjectContainer*)> pTakeOut(
		    pGround->m_pBody, [](Varen::TPhysicsObjectContainer* a_pBody) { Varen::TPhysicsManager::GetSingleton()->DestroyPOC(a_pBody); });
		auto pCamera = std::make_unique<LevelCamera>();
		ASSERT_NE(pCamera->Get(), nullptr);
		pCamera->MoveTo(Varen::TVector4(70.0f, -2.0f, -4.0f, 1.0f));
		a_pHero->SetBodyPosition(Varen::TVector4(70.0f, -a_pHero->GetRadius(), 14.0f, 1.0f));
		a_pHero->ZeroVelocities();
		AEnemy* pSoldier = pEnemies->Spawn(ENEMYTYPE_Baton, Varen::TVector4(70.0f, 0.0f, 7.0f, 1.0f), Varen::TVector4(0.0f, 0.0f, 1.0f, 0.0f),
		                                   nullptr, AEnemy::DROP_NONE, 0, TFALSE, nullptr, 0);
		ASSERT_NE(pSoldier, nullptr);
		ASSERT_TRUE(pSoldier->IsA(&TGetClass(ASooty_Baton)));
		AEnemyBehaviour* pBehaviour = static_cast<AEnemyBehaviour*>(pSoldier->GetBehaviour());
		const bool bTargeted = FramesUntil([&] { return pBehaviour->GetTarget() == a_pHero; });
		EXPECT_TRUE(pBehaviour->IsKnownEnemy(a_pHero));
		EXPECT_EQ(pSoldier->GetComponentLevel(), AEnemy::COMPONENTLEVEL_All);
		EXPECT_EQ(pBehaviour->GetTargetRecord(), pEnemies->FindTarget(a_pHero));
		bool bStruck = false;
		if (bTargeted) {
			ASSERT_NO_FATAL_FAILURE(SoldierStrikesHero(pSoldier, a_pHero, bStruck));
		}
		EXPECT_EQ(pEnemies->Despawn(pSoldier), pSoldier);
		ASSERT_TRUE(bTargeted);
		ASSERT_TRUE(bStruck);
		// Two seconds more from the camera the later checks look through: the entities about it
		// come back to full detail.
		pCamera.reset();
		for (int i = 0; i < 120; i++) ASSERT_TRUE(Frame());
	}
	// The targeting soldier walks up to the hero and strikes it in its attack schedule; the
	// strike's message is the hero's ink attack: one paint point spent, the hero inked, recoiling
	// and knocked back along the blow, away from the soldier.
	void SoldierStrikesHero(AEnemy* a_pSoldier, APlomEntity* a_pHero, bool& a_rbStruck)
	{
		const TUINT32 uiPoints = a_pHero->GetPoints();
		ASSERT_GT(uiPoints, 1u) << "the hero can pay for the blow";
		const Varen::TVector4 vHeroAt = a_pHero->GetBodyPosition();
		const TFLOAT fStartGap = Varen::TVector4::Distance(a_pSoldier->GetPosition(), vHeroAt);
		a_rbStruck = FramesUntil([&] { return a_pHero->GetPoints() < uiPoints; });
		ASSERT_TRUE(a_rbStruck) << "the soldier never struck the hero";
		const AAISchedule* pSchedule = a_pSoldier->GetSchedule();
		EXPECT_EQ(pSchedule->GetCurrentSchedule(), AEnemyBehaviour::SCHEDULE_Attack);
		EXPECT_EQ(pSchedule->GetCurrentTask(), AITASK_Attack);
		const TFLOAT fGap = Varen::TVector4::Distance(a_pSoldier->GetPosition(), vHeroAt);
		EXPECT_LT(fGap, fStartGap - 2.0f) << "closed in from " << fStartGap;
		const TFLOAT fReach = a_pSoldier->GetBehaviour()->GetStandOffDistance();
		EXPECT_LE(fGap - a_pHero->GetBoundingRadius() - a_pSoldier->GetBoundingExtents().z, fReach) << "struck from within reach";
		EXPECT_EQ(a_pHero->GetPoints(), uiPoints - 1);
		EXPECT_NE(a_pHero->GetColour() & APlomEntity::COLOUR_INK, 0) << "inked by the blow";
		EXPECT_NE(a_pHero->GetPlomFlags() & APlomEntity::BFLAG_RECOIL, 0u);
		EXPECT_TRUE(FramesUntil([&] { return a_pHero->GetBodyPosition().z > vHeroAt.z + 2.0f; })) << "knocked back away from the soldier";
		// Back as it stood, for the stages after this one.
		a_pHero->WashColour();
		a_pHero->SetPaintPoints(uiPoints);
		APlomEntityTestAccess::Flags(*a_pHero) &= ~APlomEntity::BFLAG_RECOIL;
		a_pHero->SetBodyPosition(vHeroAt);
		a_pHero->ZeroVelocities();
	}
	// ---- End of the enemy chain ----

	// The enemy, ticked with the level, moves along a path a job built and has asked for another
	// path when the level ends.
	void StartPathUsers()
	{
		AtExit() = PathUseAtExit();
		m_pEnemyGround = std::make_unique<EnemyGround>(30.0f, -5.0f, 50.0f, 25.0f);

		AEntityFactory* pFactory = AEntityFactory::GetSingleton();
		AITest::ATestEnemy* pEnemy = AITest::MakeEnemy(Varen::TVector4(40.0f, 0.0f, 5.0f, 1.0f), ABaseEntity::FLAG_AlwaysTick);
		pFactory->AddEntity(pEnemy);
		ExitMarker* pMarker = new ExitMarker;
		pMarker->SetPosition(Varen::TVector4(40.0f, 0.0f, 14.0f, 1.0f));
		pMarker->OnCreate();
		pFactory->AddEntity(pMarker);
		pEnemy->Behaviour()->SetTarget(pMarker);
		AAINavigator* pNavigator = pEnemy->GetPathfindingComponent()->GetNavigator();
		ASSERT_TRUE(FramesUntil([&] {
			return pNavigator->GetState() == AAINavigator::STATE_Moving && pEnemy->GetSchedule()->GetCurrentTask() == AITASK_Approach;
		}));
		ASSERT_FALSE(pNavigator->CurrentPath()->m_Path.IsEmpty());
		ASSERT_NE(pNavigator->RequestPath(pEnemy->GetPosition(), Varen::TVector4(42.0f, 0.0f, 5.0f, 1.0f), 0.01f, 0, nullptr,
		                                  TTRUE, TFALSE),
		          nullptr);
	}

	// Every job free and every waypoint back in the pool when the enemy was gone; the pool deleted
	// with the entity system.
	void CheckPathUsersLeftNothing()
	{
		EXPECT_EQ(AtExit().m_iFreeJobs, ABuildPathJobQueue::NUM_JOBS);
		EXPECT_EQ(AtExit().m_iPendingJobs, 0);
		EXPECT_FALSE(AtExit().m_bCurrentJob);
		EXPECT_GT(AtExit().m_iWaypoints, 0);
		EXPECT_EQ(AtExit().m_iFreeWaypoints, AtExit().m_iWaypoints);
		EXPECT_EQ(AAIWaypoint::GetNumAllocated(), 0);
		EXPECT_EQ(ABuildPathJobQueue::GetInstance(), nullptr);
		m_pEnemyGround.reset();
	}
	std::unique_ptr<EnemyGround> m_pEnemyGround;
	// ---- End of path jobs and waypoints at the level exit -------------------------------

	// ---- Level scripting: the level-start door in the program's screenshots -------------
	// The shots' clock: seconds of frames since the in-game state came up.
	static TFLOAT ShotClock() { return s_fShotClock; }

	// A saved shot's pixels, red in the lowest byte; empty when it cannot be read.
	static struct Frame ReadShot(const std::string& a_strFile)
	{
		std::ifstream oFile(a_strFile, std::ios::binary);
		const std::vector<TUINT8> vecBytes((std::istreambuf_iterator<char>(oFile)), std::istreambuf_iterator<char>());
		D3D11::RGBAImage oImage;
		struct Frame oFrame;
		if (vecBytes.empty() || FAILED(oImage.Decode(vecBytes.data(), vecBytes.size()))) return oFrame;
		oFrame.m_uiWidth = oImage.GetDesc().Width;
		oFrame.m_uiHeight = oImage.GetDesc().Height;
		const TUINT8* pPixels = oImage.GetPixels();
		for (size_t i = 0; i < size_t(oFrame.m_uiWidth) * oFrame.m_uiHeight; i++)
			oFrame.m_vecPixels.push_back(TUINT32(pPixels[4 * i]) | TUINT32(pPixels[4 * i + 1]) << 8 |
			                             TUINT32(pPixels[4 * i + 2]) << 16);
		return oFrame;
	}

	// The program started with "gobbix <a_strArguments>" (its "-devshot" switches), its shots'
	// clock from 0: frames until the shot a_strLast is saved, a_fnEachFrame called before each
	// one. The command line and the clock go back as they were; false when the shot never came.
	template <class F>
	bool TakeShots(const std::string& a_strArguments, const std::string& a_strLast, F a_fnEachFrame)
	{
		const std::string strSavedLine = Win32::GetCommandLineA();
		const std::string strLine = "gobbix " + a_strArguments;
		const char* szLine = strLine.c_str();
		Win32::SetCommandLine(1, &szLine);
		Varen::DevShot::Reset();
		const Varen::DevShot::t_ClockFunc fnSavedClock = Varen::DevShot::SetClock(ShotClock);
		s_fShotClock = 0.0f;
		const bool bShot = FramesUntil([&] {
			a_fnEachFrame();
			return std::filesystem::exists(a_strLast);
		});
		Varen::DevShot::SetClock(fnSavedClock);
		Varen::DevShot::Reset();
		const char* szSaved = strSavedLine.c_str();
		Win32::SetCommandLine(1, &szSaved);
		return bShot;
	}

	// The screen rectangle (left, top, right, bottom) in which viewport 0 drew the last frame's
	// boxes of half extent a_fHalf about each of a_rvecCentres.
	static std::vector<TFLOAT> ScreenRegion(const std::vector<Varen::TVector4>& a_rvecCentres, TFLOAT a_fHalf)
	{
		ARenderer* pRenderer = ARenderer::GetSingleton();
		std::vector<TFLOAT> vecBox = {1e9f, 1e9f, -1e9f, -1e9f};
		for (const Varen::TVector4& rvCentre : a_rvecCentres) {
			for (int iCorner = 0; iCorner < 8; iCorner++) {
				Varen::TVector4 vAt(rvCentre.x + ((iCorner & 1) ? a_fHalf : -a_fHalf), rvCentre.y + ((iCorner & 2) ? a_fHalf : -a_fHalf),
				                    rvCentre.z + ((iCorner & 4) ? a_fHalf : -a_fHalf), 1.0f);
				pRenderer->ProjectToScreen(vAt, pRenderer->GetViewportManager()->GetDefaultViewport());
				vecBox = {std::min(vecBox[0], vAt.x), std::min(vecBox[1], vAt.y), std::max(vecBox[2], vAt.x),
				          std::max(vecBox[3], vAt.y)};
			}
		}
		return vecBox;
	}

	// The pixels that differ between two shots of one size: first those inside any of the screen
	// rectangles a_rvecRegions (left, top, right, bottom) widened by a_fMargin each way, then
	// those outside them all and outside the HUD's parts, whose numbers follow the level's clock.
	static std::pair<int, int> CountChanges(const struct Frame& a_rFirst, const struct Frame& a_rSecond,
	                                        const std::vector<std::vector<TFLOAT>>& a_rvecRegions, TFLOAT a_fMargin)
	{
		const std::vector<PixelBox> vecHud = SampleLevelHud::HudPartBoxes(a_rFirst);
		std::pair<int, int> oCounts(0, 0);
		for (TUINT32 y = 0; y < a_rFirst.m_uiHeight; y++) {
			for (TUINT32 x = 0; x < a_rFirst.m_uiWidth; x++) {
				const size_t i = size_t(y) * a_rFirst.m_uiWidth + x;
				if (a_rFirst.m_vecPixels[i] == a_rSecond.m_vecPixels[i]) continue;
				const bool bInside = std::any_of(a_rvecRegions.begin(), a_rvecRegions.end(), [&](const std::vector<TFLOAT>& a_rRegion) {
					return TFLOAT(x) >= a_rRegion[0] - a_fMargin && TFLOAT(x) <= a_rRegion[2] + a_fMargin &&
					       TFLOAT(y) >= a_rRegion[1] - a_fMargin && TFLOAT(y) <= a_rRegion[3] + a_fMargin;
				});
				if (bInside) {
					oCounts.first++;
					continue;
				}
				const bool bHud = std::any_of(vecHud.begin(), vecHud.end(), [&](const PixelBox& a_rBox) {
					return int(x) >= a_rBox.m_iLeft && int(x) < a_rBox.m_iRight && int(y) >= a_rBox.m_iTop && int(y) < a_rBox.m_iBottom;
				});
				if (!bHud) oCounts.second++;
			}
		}
		return oCounts;
	}

	// Both shots read and their files removed; each 1280 x 720.
	static void ReadShots(const std::string& a_strFirst, const std::string& a_strSecond, struct Frame& a_rFirst,
	                      struct Frame& a_rSecond)
	{
		a_rFirst = ReadShot(a_strFirst);
		a_rSecond = ReadShot(a_strSecond);
		std::filesystem::remove(a_strFirst);
		std::filesystem::remove(a_strSecond);
		ASSERT_EQ(a_rFirst.m_uiWidth, 1280u);
		ASSERT_EQ(a_rFirst.m_uiHeight, 720u);
		ASSERT_EQ(a_rSecond.m_vecPixels.size(), a_rFirst.m_vecPixels.size());
	}

	// The shots differ in more than a_fShare of the screen region (a pixel wider each way for the
	// edges' rounding; inside the screen) and nowhere else.
	static void ExpectChangedOnlyIn(const struct Frame& a_rFirst, const struct Frame& a_rSecond,
	                                const std::vector<TFLOAT>& a_rvecRegion, TFLOAT a_fShare)
	{
		ASSERT_GT(a_rvecRegion[0], 1.0f);
		ASSERT_GT(a_rvecRegion[1], 1.0f);
		ASSERT_LT(a_rvecRegion[2], 1278.0f);
		ASSERT_LT(a_rvecRegion[3], 718.0f);
		const std::pair<int, int> oChanged = CountChanges(a_rFirst, a_rSecond, {a_rvecRegion}, 1.0f);
		const TFLOAT fArea = (a_rvecRegion[2] - a_rvecRegion[0]) * (a_rvecRegion[3] - a_rvecRegion[1]);
		EXPECT_GT(TFLOAT(oChanged.first), a_fShare * fArea) << "of " << fArea;
		EXPECT_EQ(oChanged.second, 0);
	}

	// The program started with "-devshot door -devshotat 0.3,1.1" on the sample level, its camera
	// on the level-start door as the player manager's camera will be at the hero's start. The
	// level's entities first update after the in-game state's start delay (0.2 s), the
	// first-frame trigger fires a quarter of a second later and the door rises for half a second:
	// the first shot shows the door closed, the second open, and only in the door's region (its
	// cube closed and risen) do they differ. The level's fade-in from black, which starts with the
	// entities and would darken the whole first shot, is ended as soon as it starts.
	void ShootDoor()
	{
		ABaseEntity* pDoor = ABaseEntity::FindIDEntity(SampleData::ID_LEVEL_START_DOOR);
		ASSERT_TRUE(pDoor != nullptr && pDoor->IsExactly(&TGetClass(APropDoor)));
		const Varen::TVector4 vDoor = pDoor->GetPosition();
		LevelCamera oCamera;
		ASSERT_NE(oCamera.Get(), nullptr);
		oCamera.MoveTo(Varen::TVector4(vDoor.x, vDoor.y - 0.5f, vDoor.z - 6.0f, 1.0f));

		const std::string strClosed = "door_0.3.png";
		const std::string strOpen = "door_1.1.png";
		// The door's state in the frame that saved the first shot.
		TINT32 iStateShownClosed = -1;
		const bool bShot = TakeShots("-devshot door -devshotat 0.3,1.1", strOpen, [&] {
			AGameStateController* pController = AGameStateController::GetSingleton();
			if (pController->IsFadingIn(0)) {
				pController->StopFade(0);
				pController->SetFadeAlpha(0.0f, 0);
			}
			if (iStateShownClosed < 0 && std::filesystem::exists(strClosed))
				iStateShownClosed = static_cast<APropDoor*>(pDoor)->GetDoorState();
		});
		const TINT32 iState = static_cast<APropDoor*>(pDoor)->GetDoorState();
		const Varen::TVector4 vRisen(vDoor.x, vDoor.y - SampleData::DOOR_RISE, vDoor.z, 1.0f);
		const std::vector<TFLOAT> vecRegion = ScreenRegion({vDoor, vRisen}, 0.5f);
		ASSERT_TRUE(bShot);
		EXPECT_EQ(iStateShownClosed, APropDoor::DOORSTATE_Closed);
		EXPECT_EQ(iState, APropDoor::DOORSTATE_Open);

		struct Frame oClosed, oOpen;
		ASSERT_NO_FATAL_FAILURE(ReadShots(strClosed, strOpen, oClosed, oOpen));
		// The door rose by twice its height: most of the region changed. Meanwhile the player
		// manager's hero 0 dropped from above its start, beside the door, to the floor.
		const Varen::TVector4 vHeroHigh(SampleData::PLAYER_1_START_X, -8.0f, SampleData::PLAYER_1_START_Z, 1.0f);
		const Varen::TVector4 vHeroLow(SampleData::PLAYER_1_START_X, 0.0f, SampleData::PLAYER_1_START_Z, 1.0f);
		const std::vector<TFLOAT> vecHero = ScreenRegion({vHeroHigh, vHeroLow}, 3.0f);
		const TFLOAT fArea = (vecRegion[2] - vecRegion[0]) * (vecRegion[3] - vecRegion[1]);
		EXPECT_GT(TFLOAT(CountChanges(oClosed, oOpen, {vecRegion}, 1.0f).first), 0.5f * fArea) << "of " << fArea;
		EXPECT_EQ(CountChanges(oClosed, oOpen, {vecRegion, vecHero}, 1.0f).second, 0);
	}
	static inline TFLOAT s_fShotClock = 0.0f;
	// ---- End of the level-start door in the program's screenshots ----------------------

	// While it lives the heroes steer as without a camera (forward is +x): the test drives them
	// over the course laid out along +x, whatever view the level camera shows.
	class DriveView : public APlomNeighbours
	{
	public:
		DriveView() : m_pPrevious(Install(this)) {}
		~DriveView() override { Install(m_pPrevious); }
		ACamera* GetPlayerCamera(APlomEntity*) override { return nullptr; }
		ACamera* GetManagerCamera() override { return nullptr; }

	private:
		APlomNeighbours* m_pPrevious;
	};

	// ---- Vehicles: the car in the program's screenshots ----
	// "-devshot car -devshotat 0.1,0.5" with the camera 15 units behind the car and 2 above it,
	// looking along +z: the car rides on between the shots, so they differ.
	void ShootCar()
	{
		ABaseEntity* pCar = ABaseEntity::FindIDEntity(SampleData::ID_CAR);
		ASSERT_NE(pCar, nullptr);
		const Varen::TVector4 vStart = pCar->GetPosition();
		LevelCamera oCamera;
		ASSERT_NE(oCamera.Get(), nullptr);
		oCamera.MoveTo(Varen::TVector4(vStart.x, vStart.y - 2.0f, vStart.z - 15.0f, 1.0f));

		const std::string strFirst = "car_0.1.png";
		const std::string strSecond = "car_0.5.png";
		const bool bShot = TakeShots("-devshot car -devshotat 0.1,0.5", strSecond, [] {});
		const Varen::TVector4 vEnd = pCar->GetPosition();
		ASSERT_TRUE(bShot);
		const TFLOAT fMoved = std::abs(vEnd.x - vStart.x) + std::abs(vEnd.z - vStart.z);
		EXPECT_GT(fMoved, 1.0f) << "the car rode on";

		struct Frame oFirst, oSecond;
		ASSERT_NO_FATAL_FAILURE(ReadShots(strFirst, strSecond, oFirst, oSecond));
		size_t uiChanged = 0;
		for (size_t i = 0; i < oFirst.m_vecPixels.size(); i++) uiChanged += oFirst.m_vecPixels[i] != oSecond.m_vecPixels[i];
		EXPECT_GT(uiChanged, 100u);
	}
	// ---- End of the car in the program's screenshots ----


	// ---- The lift in the program's screenshots -----------------------------
	// "-devshot lift -devshotat 0.1,1.1" with the camera 14 units in front of the lift's path,
	// level with its middle: the lift rises at 4 units a second all the while, so the two shots
	// differ where it passed (its cube at both places, a quarter unit wider each way for its motion
	// within the frame that saved a shot) and nowhere else.
	void ShootLift()
	{
		ABaseEntity* pLift = ABaseEntity::FindIDEntity(SampleData::ID_LIFT);
		ASSERT_NE(pLift, nullptr);
		LevelCamera oCamera;
		ASSERT_NE(oCamera.Get(), nullptr);
		oCamera.MoveTo(Varen::TVector4(pLift->GetPosition().x, -7.0f, pLift->GetPosition().z - 14.0f, 1.0f));

		const std::string strFirst = "lift_0.1.png";
		const std::string strSecond = "lift_1.1.png";
		// The lift's place in the frames that saved the shots.
		std::vector<Varen::TVector4> vecAt;
		const bool bShot = TakeShots("-devshot lift -devshotat 0.1,1.1", strSecond, [&] {
			if (vecAt.empty() && std::filesystem::exists(strFirst)) vecAt.push_back(pLift->GetPosition());
		});
		if (bShot && vecAt.size() == 1) vecAt.push_back(pLift->GetPosition());
		const std::vector<TFLOAT> vecRegion =
		    vecAt.size() == 2 ? ScreenRegion(vecAt, 0.75f) : std::vector<TFLOAT>{0.0f, 0.0f, 0.0f, 0.0f};
		ASSERT_TRUE(bShot);
		ASSERT_EQ(vecAt.size(), 2u);
		// A second of rising (y points down) along the path's column.
		EXPECT_NEAR(vecAt[1].y - vecAt[0].y, -4.0f, 0.5f);
		EXPECT_FLOAT_EQ(vecAt[1].x, vecAt[0].x);
		EXPECT_FLOAT_EQ(vecAt[1].z, vecAt[0].z);

		struct Frame oFirst, oSecond;
		ASSERT_NO_FATAL_FAILURE(ReadShots(strFirst, strSecond, oFirst, oSecond));
		ASSERT_GT(vecRegion[1], 0.0f);
		ASSERT_LT(vecRegion[3], 720.0f);
		const std::pair<int, int> oChanged = CountChanges(oFirst, oSecond, {vecRegion}, 0.0f);
		// The cube left its first place and covers its second: two faces changed, each some 0.44 of
		// the square of the region's width (the region is 1.5 cubes wide).
		const TFLOAT fWidth = vecRegion[2] - vecRegion[0];
		EXPECT_GT(TFLOAT(oChanged.first), 0.5f * fWidth * fWidth) << "of " << fWidth << " wide";
		EXPECT_EQ(oChanged.second, 0);
	}
	// ---- End of the lift in the program's screenshots ------------------------------------

	// ---- Squads and placed enemy wrappers in the program's screenshots ----
	// "-devshot wrappers -devshotat 0.3,0.4" with the camera 15 units before the squad's wrappers,
	// level with them, looking along +z: come into detail range, each wrapper has borrowed a baton
	// soldier from the region's pool for the squad, drawn where it stands in the first shot. Then
	// each soldier is sent back as the entity factory sends a pooled enemy whose area dropped to
	// low detail, which leaves the place as in a sample without enemy pools: the second shot
	// differs from the first where the soldiers stood (their cubes, half as wide again, and their
	// shadows on the ground) and nowhere else.
	void ShootWrappers()
	{
		std::vector<AEnemyWrapper*> vecWrappers;
		for (TINT iID : {SampleData::ID_SQUAD_WRAPPER, SampleData::ID_SQUAD_WRAPPER_PERSISTENT}) {
			vecWrappers.push_back(Varen::TObject::DynamicCast<AEnemyWrapper>(ABaseEntity::FindIDEntity(iID)));
			ASSERT_NE(vecWrappers.back(), nullptr) << iID;
			ASSERT_EQ(vecWrappers.back()->GetSpawnedEnemy(), nullptr) << iID << " out of range so far";
		}
		const auto* pSquad = Varen::TObject::DynamicCast<ASquad>(ABaseEntity::FindIDEntity(SampleData::ID_SQUAD));
		ASSERT_NE(pSquad, nullptr);
		// Ground under the squad for the soldiers to stand on, taken out after the shots; on the
		// heap, whose addresses the collision records hold.
		const auto pGround = std::make_unique<EnemyGround>(SampleData::SQUAD_WRAPPER_X - 5.0f, SampleData::SQUAD_WRAPPER_Z - 5.0f,
		                                                   SampleData::SQUAD_WRAPPER_X + 15.0f, SampleData::SQUAD_WRAPPER_Z + 5.0f);
		const std::unique_ptr<Varen::TPhysicsObjectContainer, void (*)(Varen::TPhysicsObjectContainer*)> pTakeOut(
		    pGround->m_pBody, [](Varen::TPhysicsObjectContainer* a_pBody) { Varen::TPhysicsManager::GetSingleton()->DestroyPOC(a_pBody); });
		LevelCamera oCamera;
		ASSERT_NE(oCamera.Get(), nullptr);
		oCamera.MoveTo(Varen::TVector4(SampleData::SQUAD_WRAPPER_X + 5.0f, -1.0f, SampleData::SQUAD_WRAPPER_Z - 15.0f, 1.0f));

		const std::string strDrawn = "wrappers_0.3.png";
		const std::string strGone = "wrappers_0.4.png";
		// The soldiers in the frame that saved the first shot: their places, kinds and squad.
		bool bSentBack = false;
		std::vector<Varen::TVector4> vecAt;
		// Where each soldier's shadow lay and how far it reached.
		std::vector<std::pair<Varen::TVector4, TFLOAT>> vecShadows;
		TINT iBatons = 0;
		TINT iMembers = 0;
		const bool bShot = TakeShots("-devshot wrappers -devshotat 0.3,0.4", strGone, [&] {
			if (bSentBack || !std::filesystem::exists(strDrawn)) return;
			bSentBack = true;
			iMembers = pSquad->GetNumMembers();
			for (AEnemyWrapper* pWrapper : vecWrappers) {
				AEnemy* pSoldier = pWrapper->GetSpawnedEnemy();
				if (pSoldier == nullptr) continue;
				vecAt.push_back(pSoldier->GetPosition());
				if (const AShadow* pShadow = pSoldier->GetShadow()) {
					const TFLOAT fReach = SampleData::FX_SHADOW_HALF * std::max(pShadow->GetWidth(), pShadow->GetLength());
					vecShadows.push_back({pShadow->GetPosition(), fReach});
				}
				iBatons += pSoldier->IsA(&TGetClass(ASooty_Baton));
				AEntityIOPacket oOutOfRange(AEntityIOPacket::MESSAGE_OUTOFRANGE, 0);
				pWrapper->OnMessage(pSoldier, &oOutOfRange);
			}
		});
		ASSERT_TRUE(bShot);
		ASSERT_EQ(vecAt.size(), 2u) << "both wrappers spawned";
		EXPECT_EQ(iBatons, 2);
		EXPECT_EQ(iMembers, 2);
		std::vector<std::vector<TFLOAT>> vecRegions;
		for (const Varen::TVector4& rvAt : vecAt) vecRegions.push_back(ScreenRegion({rvAt}, 1.5f * SampleData::SOLDIER_CUBE_HALF));
		// A soldier's shadow on the ground goes with it.
		std::vector<std::vector<TFLOAT>> vecGone = vecRegions;
		for (const auto& [rvShadow, fHalf] : vecShadows) vecGone.push_back(ScreenRegion({rvShadow}, fHalf));
		for (AEnemyWrapper* pWrapper : vecWrappers) EXPECT_EQ(pWrapper->GetSpawnedEnemy(), nullptr) << pWrapper->GetID();
		EXPECT_EQ(pSquad->GetNumMembers(), 0);

		struct Frame oDrawn, oGone;
		ASSERT_NO_FATAL_FAILURE(ReadShots(strDrawn, strGone, oDrawn, oGone));
		for (const std::vector<TFLOAT>& rRegion : vecRegions) {
			ASSERT_GT(rRegion[0], 0.0f);
			ASSERT_LT(rRegion[2], 1280.0f);
			// A cube seen face on covers some 0.44 of its region.
			const TFLOAT fArea = (rRegion[2] - rRegion[0]) * (rRegion[3] - rRegion[1]);
			EXPECT_GT(TFLOAT(CountChanges(oDrawn, oGone, {rRegion}, 0.0f).first), 0.3f * fArea) << "of " << fArea;
		}
		EXPECT_EQ(CountChanges(oDrawn, oGone, vecGone, 0.0f).second, 0);
	}
	// ---- End of the squads and placed enemy wrappers in the program's screenshots ----

	// ---- Streaming: the focus taken across cell borders ----
	// The level camera, the streaming focus, goes from the start along +z, 10 units a frame,
	// across the start's rows and the two empty ones into the bare area of cells beyond: the
	// focus cell there and its neighbours load, and since the start's cells hold most buckets,
	// one of them gives its bucket up. With the camera back, the start's cells load again.
	static inline std::vector<TINT> s_vecCellsLoaded;
	static inline std::vector<TINT> s_vecCellsUnloaded;

	// Whether the focus cell and its neighbours are loaded and nothing is queued.
	static bool StreamedAroundFocus()
	{
		ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
		ATerrain2* pCells = ATerrain2::GetInstance();
		const TINT iCell = pTerrain->GetCurrentCell();
		if (iCell < 0 || !pCells->GetLoadQueue().IsEmpty() || !pCells->GetUnloadQueue().IsEmpty()) return false;
		if (!(pCells->GetCell(0, iCell)->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded)) return false;
		const TINT32* pVis = pTerrain->GetCellVis(iCell);
		for (TINT i = 0; i < TerrainTypes::CellVis::COUNT; i++) {
			if (pVis[i] != TerrainTypes::CellVis::NONE && !(pCells->GetCell(0, pVis[i])->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded))
				return false;
		}
		return true;
	}

	void WalkFocusAcrossCells()
	{
		ATerrain2* pCells = ATerrain2::GetInstance();
		ATerrain2Interface* pTerrain = ATerrain2Interface::GetInstance();
		ASSERT_TRUE(pCells != nullptr && pTerrain != nullptr);
		const TINT iStart = pTerrain->GetCurrentCell();
		const Varen::TVector4 vFar(0.0f, -2.0f, SampleData::FAR_CELLS_Z, 1.0f);
		TerrainTypes::Cell* pFar = nullptr;
		const TINT iFar = pCells->GetCellFromPos(0, &vFar, &pFar);
		ASSERT_GE(iFar, 0) << "the bare area has cells";
		s_vecCellsLoaded.clear();
		s_vecCellsUnloaded.clear();
		ASSERT_GE(pCells->AddCellLoadedCallback(RecordCellLoaded), 0);
		ASSERT_GE(pCells->AddCellUnloadedCallback(RecordCellUnloaded), 0);
		{
			LevelCamera oCamera;
			ASSERT_NE(oCamera.Get(), nullptr);
			for (TFLOAT fZ = 0.0f; fZ <= vFar.z; fZ += 10.0f) {
				oCamera.MoveTo(Varen::TVector4(0.0f, -2.0f, fZ, 1.0f));
				ASSERT_TRUE(Frame());
			}
			EXPECT_TRUE(FramesUntil(StreamedAroundFocus));
			EXPECT_EQ(pTerrain->GetCurrentCell(), iFar);
			EXPECT_GE(s_vecCellsLoaded.size(), 2u) << "the far cell and its neighbours";
			EXPECT_NE(std::find(s_vecCellsLoaded.begin(), s_vecCellsLoaded.end(), iFar), s_vecCellsLoaded.end());
			ASSERT_GE(s_vecCellsUnloaded.size(), 1u) << "a cell of the start gave its bucket up";
			for (TINT iCell : s_vecCellsUnloaded) {
				EXPECT_LT(iCell, iFar) << "only cells of the start's rows";
				EXPECT_FALSE(pCells->GetCell(0, iCell)->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded) << iCell;
			}
		}
		// The camera is back where it was: the start's cells, the one given up among them, load again.
		ASSERT_TRUE(Frame());
		EXPECT_TRUE(FramesUntil(StreamedAroundFocus));
		EXPECT_EQ(pTerrain->GetCurrentCell(), iStart);
		pCells->RemoveCellLoadedCallback(RecordCellLoaded);
		pCells->RemoveCellUnloadedCallback(RecordCellUnloaded);
	}
	static void RecordCellLoaded(ACellBucket* a_pBucket) { s_vecCellsLoaded.push_back(a_pBucket->GetCellIndex()); }
	static void RecordCellUnloaded(ACellBucket* a_pBucket) { s_vecCellsUnloaded.push_back(a_pBucket->GetCellIndex()); }
	// ---- End of streaming across cell borders ----

	// ---- Hazards: the hot plate and its switch ----
	// "-devshot plate -devshotat 0.1,1.4" with the camera 6 units before the hot plate, a little
	// above it, looking along +z. The plate, on since the level's start, is drawn with its hot
	// copy in the first shot; in that frame its switch sends it the trigger message, it fades
	// off for a second and is drawn with its cold copy in the second. The shots differ in the
	// plate's region (its cube, a pixel wider each way for the edges' rounding) and nowhere else.
	void ShootHotPlate()
	{
		auto* pPlate = Varen::TObject::DynamicCast<APropHazard>(ABaseEntity::FindIDEntity(SampleData::ID_HOTPLATE));
		ASSERT_NE(pPlate, nullptr);
		auto* pSwitch = Varen::TObject::DynamicCast<APropSwitchPressure>(ABaseEntity::FindIDEntity(SampleData::ID_HOTPLATE_SWITCH));
		ASSERT_NE(pSwitch, nullptr);
		const APropHazard::HotPlateData* pHotPlate = pPlate->GetHotPlateData();
		ASSERT_NE(pHotPlate, nullptr);
		EXPECT_NE(pHotPlate->m_pPlateMaterial, nullptr) << "the model's world material \"hotplate\"";
		EXPECT_NE(pHotPlate->m_pHotMaterial, nullptr);
		EXPECT_NE(pHotPlate->m_pColdMaterial, nullptr);
		const Varen::TVector4 vPlate = pPlate->GetPosition();
		LevelCamera oCamera;
		ASSERT_NE(oCamera.Get(), nullptr);
		oCamera.MoveTo(Varen::TVector4(vPlate.x, vPlate.y - 1.0f, vPlate.z - 6.0f, 1.0f));

		const std::string strOn = "plate_0.1.png";
		const std::string strOff = "plate_1.4.png";
		// The plate's state in the frame that saved the first shot, and right after the switch.
		TINT iShownOn = -1;
		TINT iSwitched = -1;
		const bool bShot = TakeShots("-devshot plate -devshotat 0.1,1.4", strOff, [&] {
			if (iShownOn >= 0 || !std::filesystem::exists(strOn)) return;
			iShownOn = TINT(pPlate->GetHazardState());
			pSwitch->SendToTargets(pSwitch);
			iSwitched = TINT(pPlate->GetHazardState());
		});
		const std::vector<TFLOAT> vecRegion = ScreenRegion({vPlate}, 0.5f);
		ASSERT_TRUE(bShot);
		EXPECT_EQ(iShownOn, TINT(APropHazard::HAZARDSTATE_ON));
		EXPECT_EQ(iSwitched, TINT(APropHazard::HAZARDSTATE_TURNINGOFF));
		EXPECT_EQ(pPlate->GetHazardState(), APropHazard::HAZARDSTATE_OFF);

		struct Frame oOn, oOff;
		ASSERT_NO_FATAL_FAILURE(ReadShots(strOn, strOff, oOn, oOff));
		// Seen face on from above its top, the cube fills nearly all its region: red-hot in the
		// first shot, dark grey in the second.
		ExpectChangedOnlyIn(oOn, oOff, vecRegion, 0.8f);
	}
	// ---- End of the hot plate and its switch ----

	// ---- The level on a boot whose skin shader has its programs cached ----
	// The level road into play, the players' view until the level has faded in, then the spinning
	// cube and the placed flag before the free camera for a third of a second; and back to the
	// front end. The flag's stripes come through the skin shader.
	void PlayTutorialFromCache()
	{
		if (AEntityData::GetSingleton() == nullptr) {
			ASSERT_TRUE((new AEntityData)->Load());
		}
		AGameStateServices::Get().LoadLevelByName(SampleData::TEST_BED_LEVEL, u"Tutorial");
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		ASSERT_NE(pLoad, nullptr);
		ASSERT_TRUE(FramesUntil([&] { return pLoad->GetState() == ALoadLevelState::STATE_WaitForOK; }));
		pLoad->Continue();
		ASSERT_TRUE(FramesUntil([&] {
			const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
			return pGame != nullptr && !pGame->IsLevelStartPending();
		}));
		ASSERT_NO_FATAL_FAILURE(SampleLevelGui::CheckStartFade([&] { return Frame(); }));
		const AGameStateController* pController = m_pApplication->GetStateController();
		ASSERT_TRUE(FramesUntil([&] { return !pController->IsFading(AXYZViewportManager::VIEWPORT_FullScreen); }))
		    << "the level's fade-in ends";
		ShowFreeCamera();
		{
			LevelCamera oCamera;
			ASSERT_NE(oCamera.Get(), nullptr);
			const auto pSpin = std::make_unique<AFXCompositionInstance>();
			ASSERT_TRUE(pSpin->Create("cube_spin"));
			pSpin->Start(Varen::TMatrix44::IDENTITY);
			AModelInstance2* pFlag = PlaceFlag();
			ASSERT_NE(pFlag, nullptr);
			Varen::TRenderDX11* pRender = Varen::TRenderDX11::GetSingleton();
			int iMostOrange = 0;
			for (int i = 0; i < 20; i++) {
				ASSERT_TRUE(Frame());
				pSpin->Update(FRAME);
				if (i % 10 == 9) iMostOrange = std::max(iMostOrange, CountPixelsNear(pRender, 0x2080FF));
			}
			EXPECT_GT(AModelInstance2::GetNumRendered(), 0);
			EXPECT_GT(iMostOrange, 500) << "the flag's stripes";
			AModelFactory::GetSingleton()->DestroyInstance(pFlag);
		}
		ASSERT_NO_FATAL_FAILURE(SampleLevel::CompleteLevel([&] { return Frame(); }, [&](TINT a_iCode, TBOOL a_bDown) { Key(a_iCode, a_bDown); }));
		m_pApplication->GetStateController()->ResetToBase();
		EXPECT_TRUE(FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); }));
	}
	// ---- End of the level on a cached boot ----

	bool m_bDriveHero = true;
	bool m_bSeeHero = true;
	bool m_bFollowHero = true;
	bool m_bZJumpHero = true;
	bool m_bFightHero = true;
	bool m_bShootDoor = true;
	bool m_bWalkFocus = true;
	ACollisionInstance2* m_pCourse = nullptr;
};

TEST_F(SampleLevelTest, TutorialLoadsPlaysAndLeavesNothingBehind)
{
	VarenTest::AssertCapture oCapture;
	// The start-up creates the managers, the physics manager among them, and starts the front end.
	ASSERT_TRUE(FramesUntil([&] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	EXPECT_TRUE(std::filesystem::exists(std::string(SKIN_CACHE) + "/hash.txt")) << "the skin shader's cache is set up";
	for (int iRound = 0; iRound < 2; iRound++) {
		SCOPED_TRACE(iRound);
		ASSERT_NO_FATAL_FAILURE(PlayTutorial());
	}
	// Every program the level drew with is in the cache, and a second boot draws the level from
	// it: no file is written again and none is added.
	const FileTimes vecWritten = CacheFiles();
	EXPECT_GE(vecWritten.size(), 3u) << "hash.txt, and programs of both kinds";
	ShutDown();
	ASSERT_NO_FATAL_FAILURE(Boot());
	ASSERT_TRUE(FramesUntil([&] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	ASSERT_NO_FATAL_FAILURE(PlayTutorialFromCache());
	EXPECT_EQ(CacheFiles(), vecWritten);
	EXPECT_EQ(oCapture.Count(), 0u) << (oCapture.Count() != 0 ? oCapture.Reports()[0].m_strExpression : "");
}

TEST_F(SampleLevelTest, TheSprintEndsOnTheSprintSummary)
{
	VarenTest::AssertCapture oCapture;
	ASSERT_TRUE(FramesUntil([&] { return Varen::TPhysicsManager::GetSingleton() != nullptr; }));
	ASSERT_NO_FATAL_FAILURE(SampleLevel::EndSprintOnSummary([&] { return Frame(); }));
	EXPECT_EQ(oCapture.Count(), 0u) << (oCapture.Count() != 0 ? oCapture.Reports()[0].m_strExpression : "");
}

} // namespace
} // namespace VarenTest
