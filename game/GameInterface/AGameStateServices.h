#pragma once
// What the game states ask of neighbouring subsystems that do not exist yet: the level's
// managers, the user interface, the save file, music and the game-flow helper. One instance is
// installed at a time; tests install a recording one. The base answers as a program without
// those subsystems would: every manager is absent, queries give the neutral answer. Each
// operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"

class AApplication;
namespace Varen {
class TXUIScene;
}

class AGameStateServices
{
public:
	// The longest chain of back scenes DestroyActiveScenes follows.
	static constexpr TINT MAX_BACK_SCENES = 16;

	// Managers the in-game state and the sequence states tick, by the class that would own them.
	enum SYSTEM : TINT
	{
		SYSTEM_StreamingSound,    // AStreamingSoundPlayer
		SYSTEM_Cheats,            // ACheatManager
		SYSTEM_Buildings,         // ABuildingManager
		SYSTEM_Challenges,        // AChallengeManager
		SYSTEM_GameStatus,        // AGameStatus
		SYSTEM_PositionalSound,   // APositionalSoundManager
		SYSTEM_PhysicsSound,      // APhysicsSoundManager
		SYSTEM_Enemies,           // AEnemyManager
		SYSTEM_SpawnedCivs,       // ASpawnedCivManager
		SYSTEM_StencilShadow,     // AStencilShadow
		SYSTEM_Projectiles,       // AProjectileManager
		SYSTEM_Pickups,           // APickupManager
		SYSTEM_GndMotors,         // AGndMotorList
		SYSTEM_EnvironmentFX,     // AEnvironmentFX
		SYSTEM_EnvParticles,      // AEnvParticles
		SYSTEM_ShaderEffects,     // AShaderEffects
		SYSTEM_UIInput,           // TXUI::HandleInput
		SYSTEM_ControllerPopup,   // APlomControllerPopup::CheckControllers
		SYSTEM_Subtitle,          // ASubtitleManager::Update
	};

	// Where the game-flow helper (AGameControllerHelper) sends the game.
	enum ROUTE : TINT
	{
		ROUTE_FrontEndMainMenu,
		ROUTE_FrontEndLevelSelection,
		ROUTE_BossEnd,
	};

	// Level facts the game status, terrain and player manager would answer.
	enum LEVELFACT : TINT
	{
		LEVELFACT_EndSequenceRequested,
		LEVELFACT_TerrainLoading,
		LEVELFACT_CurrentCellReady,
		LEVELFACT_LevelOver,
		LEVELFACT_LevelCompleted,
		LEVELFACT_Multiplayer,
		LEVELFACT_Sprint,
		LEVELFACT_FreePaint,
		LEVELFACT_VistaRunning,      // the vista sequence is in a state other than 0 and 8
		LEVELFACT_HelpTopicShowing,  // APropTriggerHelp's current topic is not -1
		LEVELFACT_PauseBlockedByHud, // life-lost HUD, or a challenge-end HUD showing its result
	};

	// The kind of TXUI's active scene, by its class or name.
	enum SCENEKIND : TINT
	{
		SCENEKIND_None,         // a UI system with no active scene
		SCENEKIND_NoUI,         // no UI system: a program without a user interface
		SCENEKIND_InGame,       // APlomInGame, the in-game root
		SCENEKIND_Hud,          // APlomHud, the main HUD
		SCENEKIND_LetterBoxHud, // APlomLetterBoxHud
		SCENEKIND_Transition,   // a scene whose ID is "Transition"
		SCENEKIND_Other,
	};

	// User-interface facts TXUI answers; without it no transition is pending and menus take
	// input.
	enum UIFACT : TINT
	{
		UIFACT_TransitionPending,      // a TransTo/TransBackFrom scene is set or a press is pending
		UIFACT_MenuAcceptsInput,       // an active scene without back scene, and no transition
		UIFACT_LetterboxSceneStopped,  // the active scene is "LetterBox" and its timeline stopped
	};

	AGameStateServices();
	virtual ~AGameStateServices();

	AGameStateServices(const AGameStateServices&) = delete;
	AGameStateServices& operator=(const AGameStateServices&) = delete;

	// The installed instance, or a default one.
	static AGameStateServices& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AGameStateServices* Install(AGameStateServices* a_pServices);
	// The application whose pause flags the states set; null in tools and most tests.
	static void SetApplication(AApplication* a_pApplication) { ms_pApplication = a_pApplication; }
	static AApplication* GetApplication() { return ms_pApplication; }

	// The application's flags (AApplication); without an application they are kept here.
	virtual void SetTickEntitiesWhilePaused(TBOOL a_bTick);
	virtual TBOOL GetTickEntitiesWhilePaused();
	virtual void SetApplicationPaused(TBOOL a_bPaused);

	// Ticks the managers that exist; the others are absent.
	virtual void Tick(SYSTEM a_eSystem, TFLOAT a_fDeltaTime);
	// The controller popup's per-frame check during play; false while a missing controller
	// holds the game.
	virtual TBOOL CheckInGameControllers(TFLOAT a_fDeltaTime);
	virtual TBOOL GetLevelFact(LEVELFACT a_eFact);
	virtual TBOOL GetUIFact(UIFACT a_eFact);
	// AAssetStreaming has no active job.
	virtual TBOOL IsStreamingIdle();

	// TXUI scenes; without TXUI there are none. CreateScene answers null when the resource or
	// the scene is missing (reported in the requester's name, TMissingAssets); a_wszScene null
	// means the resource's first scene. Pushing or popping a null scene does nothing.
	Varen::TXUIScene* CreateScene(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
	                              const TCHAR* a_szRequester = __builtin_FILE())
	{
		return CreateSceneFor(a_szResource, a_wszScene, a_szRequester);
	}
	// What CreateScene does; the requester's default stays on the entry above, since a virtual's
	// default would follow the caller's static type.
	virtual Varen::TXUIScene* CreateSceneFor(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
	                                         const TCHAR* a_szRequester);
	virtual void PushScene(Varen::TXUIScene* a_pScene);
	virtual void PopScene(Varen::TXUIScene* a_pScene);
	// TXUI::Reset.
	virtual void DestroyAllScenes();
	virtual Varen::TXUIScene* GetActiveScene();
	virtual SCENEKIND GetActiveSceneKind();
	virtual void SetActiveScene(Varen::TXUIScene* a_pScene);
	// For a menu's scene: the outermost scene among it and its ancestors.
	virtual void SetSceneVisible(Varen::TXUIScene* a_pScene, TBOOL a_bVisible);
	// The scene's element of that load-order id shown; nothing for a null scene or no such element.
	virtual void ShowSceneElement(Varen::TXUIScene* a_pScene, TINT a_iLoadOrderID);
	// The cursor trails of a front-end root scene (APlomFrontEnd) shown or hidden; nothing for
	// any other scene.
	virtual void SetFrontEndTrailsVisible(Varen::TXUIScene* a_pScene, TBOOL a_bVisible);
	// A front end rebuilt after a level (an APlomFrontEnd a_pFrontEnd): its first scene a_pScene
	// enters as its class needs (the level selection over the main menu); nothing otherwise.
	virtual void EnterFrontEndScene(Varen::TXUIScene* a_pFrontEnd, Varen::TXUIScene* a_pScene);
	// The persistent scene of that id, made from the resource the first time and found after
	// that, taken off the canvas; null when the resource or the scene is missing (reported as
	// CreateScene's).
	Varen::TXUIScene* CreateDetachedScene(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
	                                      const TCHAR* a_szRequester = __builtin_FILE())
	{
		return CreateDetachedSceneFor(a_szResource, a_wszScene, a_szRequester);
	}
	virtual Varen::TXUIScene* CreateDetachedSceneFor(const TCHAR* a_szResource, const TWCHAR* a_wszScene,
	                                                 const TCHAR* a_szRequester);
	// The persistent scene of that id (TXUI::FindScene) taken off its parent; null when none.
	virtual Varen::TXUIScene* DetachPersistentScene(const TWCHAR* a_wszScene);
	// a_pScene appended under a_pParent (T2GUIElement::AddChildTail); nothing when either is null.
	virtual void AddChildScene(Varen::TXUIScene* a_pParent, Varen::TXUIScene* a_pScene);
	// The scene plays between two named frames (PlayNamedFrameRangeByName); nothing for a null
	// scene.
	virtual void PlaySceneFrames(Varen::TXUIScene* a_pScene, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo);
	// TXUIScene::SetBackScene; nothing for a null scene.
	virtual void SetBackScene(Varen::TXUIScene* a_pScene, Varen::TXUIScene* a_pBackScene);
	// TXUIScene::SetPersistent when a_bPersistent, and the numbered variant of its transitions
	// unless a_iTransitionSuffix is -1; nothing for a null scene.
	virtual void SetSceneOptions(Varen::TXUIScene* a_pScene, TBOOL a_bPersistent, TINT a_iTransitionSuffix);
	// The active scene and every scene behind it (its back scenes, at most MAX_BACK_SCENES)
	// deleted, front to back.
	virtual void DestroyActiveScenes();
	// The UI system's canvas, which holds every scene, shown or hidden.
	virtual void SetCanvasVisible(TBOOL a_bVisible);

	// AGameControllerHelper::GoToFrontEnd (main menu or level selection) or GoToBossEnd.
	virtual void GoTo(ROUTE a_eRoute);
	// AGameControllerHelper::LoadLevelByName: false when the level table does not hold the name.
	virtual TBOOL LoadLevelByName(const TCHAR* a_szName, const TWCHAR* a_wszDisplayName);
	// AGameStatus::OnLevelComplete, before the boss ending.
	virtual void EndLevel();
	// APositionalSoundManager::SetPaused.
	virtual void SetPositionalSoundsPaused(TBOOL a_bPaused);
	// The game input map's Skip action (bit 0x10000) newly pressed by player 0.
	virtual TBOOL IsSkipPressed();
	// AScriptedCamera::IsSequencePlaying of the camera manager's first scripted camera, and its
	// StopSequence; false and nothing without one.
	virtual TBOOL IsCameraSequencePlaying();
	virtual void StopCameraSequence();


private:
	TBOOL m_bTickEntitiesWhilePaused;

	static AGameStateServices* ms_pInstalled;
	static AApplication* ms_pApplication;
};
