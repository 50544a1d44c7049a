#pragma once
// Turns a level's property record into a running level: a fixed sequence of load stages, one
// stage step per frame, behind the level's loading screen. A stage starts its operation when
// it is entered and waits for it in later frames before it enters the next one. After the
// last stage the screen asks the player to continue; then the state reports itself done and
// its removal pushes the in-game state it was created with.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/App/ALevelInformation.h"
#include "game/GameInterface/AGameState.h"

class AEntityLoader;

class AInGameState;

namespace TerrainTypes {
struct Header;
}

class ALoadLevelState : public AGameState
{
	TDECLARE_CLASS(ALoadLevelState, AGameState)

public:
	// Stages 0 to 18 load; their run order is 0, 1, 4, 2, 5, 6, 7, 8 .. 17, 3, 18.
	enum STATE : TINT
	{
		STATE_WaitForStreaming = 0,
		STATE_LoadingScreen = 1,
		STATE_LevelData = 2,
		STATE_Cameras = 3,
		STATE_Music = 4,
		STATE_Regions = 5,
		STATE_RegionSounds = 6,
		STATE_SoundBanks = 7,
		STATE_Particles = 8,
		STATE_SharedData = 9,
		STATE_World = 10,
		STATE_EnvParticles = 11,
		STATE_AINetwork = 12,
		STATE_LevelFX = 13,
		STATE_TerrainInstances = 14,
		STATE_StartCells = 15,
		STATE_EnvironmentFX = 16,
		STATE_Settle = 17,
		STATE_Entities = 18,
		STATE_WaitForOK = 19,
		STATE_Done = 20,
	};

	static constexpr TINT NUM_STORY_LEVELS = 10;
	// Characters of the loading screen's path, terminator included.
	static constexpr TINT LOADING_PATH_SIZE = 128;
	// Seconds.
	static constexpr TFLOAT FADE_IN_TIME = 0.5f;
	// Metres the start point is lowered by before the terrain looks up its start cell.
	static constexpr TFLOAT START_CELL_DROP = 10.0f;
	// The ground under a start point is looked for from this far above it to this far below.
	static constexpr TFLOAT START_GROUND_ABOVE = 1.0f;
	static constexpr TFLOAT START_GROUND_BELOW = 5.0f;
	// World units of one terrain cell.
	static constexpr TFLOAT TERRAIN_CELL_SIZE = 150.0f;
	static constexpr TFLOAT WORLD_MIN_Y = -500.0f;
	static constexpr TFLOAT WORLD_MAX_Y = 500.0f;
	static constexpr TFLOAT TALL_WORLD_MIN_Y = -1400.0f;
	static constexpr TFLOAT TALL_WORLD_MAX_Y = 1100.0f;
	// The level whose physics world is taller.
	static constexpr const TCHAR* TALL_WORLD_LEVEL = "spaceship";
	// The name the level's effect library is loaded under (the boot library's).
	static constexpr const TCHAR* LEVEL_EFFECTS_NAME = "data/Plom_FX/FXParticles";
	// Seconds per physics step, and the level's gravity along +y (down).
	static constexpr TFLOAT PHYSICS_TIME_STEP = 1.0f / 60.0f;
	static constexpr TFLOAT PHYSICS_GRAVITY = 80.0f;
	static constexpr TINT MODE_FreePaint = 1;
	// The symbol of the region records in the level's region data block.
	static constexpr const TCHAR* REGION_DATA_SYMBOL = "RegionRuntimeData";
	// World emitters of the level's ambient particles.
	static constexpr TINT MAX_ENV_EMITTERS = 500;
	// Characters of an environment file's path, terminator included.
	static constexpr TINT ENVIRONMENT_PATH_SIZE = 128;

	// For the class registry only.
	ALoadLevelState();
	// Takes ownership of a_pNextState. a_wszDisplayName may be null; it is kept, not copied.
	ALoadLevelState(AInGameState* a_pNextState, const ALevelInformation::LevelProperties* a_pLevel,
	                const TWCHAR* a_wszDisplayName = TNULL);
	// Deletes the in-game state when it was never pushed.
	~ALoadLevelState() override;

	// Unload and delete the level's region manager, destroy its physics world, and unload its
	// data blocks with the level information; each does nothing when there is none.
	static void ReleaseRegions();
	static void ReleasePhysicsWorld();
	static void ReleaseLevelData();
	// The level's entities: the enemies and pools first, then the platforms' group nodes, so
	// that no entity goes while a list still holds it; last the IO entities' data.
	static void DestroyLevelEntities();
	// The entities, the navigation markers and the entity system's managers, when the system
	// has started.
	static void ReleaseEntities();
	// The jelly shader's level resources, every transition finished first.
	static void ReleaseJellyShader();
	// The world shader's water textures, which are the level's.
	static void ReleaseWaterTextures();
	// The world emitters, then the environment.
	static void ReleaseEnvironment();
	// The terrain interface with the terrain it owns, or the terrain alone before the interface.
	static void ReleaseTerrain();
	// The classes bound to the level's particle effects by name forget them and drop their
	// copies: run before the effect library goes.
	static void ReleaseEffectBindings();
	// What a load built goes, finished or not, as the level's teardown takes it: the jelly
	// shader's resources, the environment, the entities and the shadow, the terrain, regions,
	// physics world, effect bindings and data blocks.
	static void ReleasePartialLevel();

	TINT OnUpdate(TFLOAT a_fDeltaTime) override;
	void OnInsertion() override;
	void OnRemoval() override;

	// Stores the stage and runs its entry action.
	void SetState(TINT a_iState);
	TINT GetState() const { return m_State; }
	AInGameState* GetNextState() const { return m_pNextState; }
	// The player's press at the continue prompt; refused (reported) outside STATE_WaitForOK.
	void Continue();

	TBOOL IsLoadingScreenLoaded() const { return m_oLoadingScreenVRB.GetHeader() != TNULL; }

	// The loading screen's container (".vrb") or scene (".xur") name. a_iStoryLevel is -1
	// outside the story list; a_iLevelMode 1 is free paint.
	static const TCHAR* GetLoadingScreenName(TBOOL a_bScene, TBOOL a_bSprintLevel, TINT a_iStoryLevel,
	                                         TBOOL a_bMultiplayer, TINT a_iLevelMode);
	// The level's physics set-up: step, world corners, gravity and the limits of its pools.
	static void GetPhysicsInitData(const TCHAR* a_szLevelName, Varen::TPhysicsManager::InitData& a_rData);
	// The physics world's corners around the terrain's region 0 (origin and cell counts),
	// one cell of margin on each side.
	static void GetPhysicsWorldBounds(const TCHAR* a_szLevelName, TFLOAT a_fOriginX, TFLOAT a_fOriginZ,
	                                  TINT a_iCellsX, TINT a_iCellsZ, Varen::TVector4& a_rMin,
	                                  Varen::TVector4& a_rMax);
	// The environment file the level record's settings name selects: "data/envfx/<name>.vrb", or
	// the name of the default data block (the multiplayer one in multiplayer) for "default" in
	// any case, empty or null. False, with an empty text, for a name that would leave the folder
	// or does not fit.
	static TBOOL GetEnvironmentFile(const TCHAR* a_szSettings, TBOOL a_bMultiplayer, TCHAR* a_szOut, TINT a_iSize);

private:
	void EnterStage(TINT a_iState);
	// The stage's work of this frame; the update's result.
	TINT UpdateStage(TFLOAT a_fDeltaTime);
	void UpdateFadeIn();
	void BuildLoadingScreen();
	// The level's music data, or in multiplayer the next override track's.
	void LoadMusic();
	void StartLevelData();
	// Each returns whether the stage is done.
	TBOOL FinishLevelData();
	void CreateRegionManager();
	void EnterWorld();
	// The level's terrain from its data block; nothing, reported, when the block is refused.
	void CreateTerrain();
	TBOOL IsTerrainStreamed() const;
	// Made by the physics manager of the initialisation state; nothing without one.
	void CreatePhysicsWorld();
	TBOOL FinishWorld();
	// The level's effect library (its data block 2) becomes the particle system's main one.
	static void LoadLevelEffects();
	static void BindLevelSharedData();
	// The level's Z-jump points, navigation markers and waypoint sets from their data blocks.
	static void CreateLevelPoints();
	void CreateEnvParticles();
	void StartEnvironment();
	static TBOOL PollEnvironment();
	// One Warning line for each player start in the loaded world with no ground under it.
	void CheckStartGround() const;

	const TWCHAR* m_wszDisplayName;
	AInGameState* m_pNextState;
	TINT m_State;
	const ALevelInformation::LevelProperties* m_levelProperties;
	TBOOL m_bFadeInPending;
	Varen::TVRB m_oLoadingScreenVRB;
	// BuildLoadingScreen pushed an APlomLoadingScreen, which a finished load leaves in front.
	TBOOL m_bLoadingScreenPushed;
	// Alive through the entity stage.
	AEntityLoader* m_pEntityLoader;
	// The level's checked terrain header, in its data block; null without a sound one.
	const TerrainTypes::Header* m_pTerrainHeader;
};
