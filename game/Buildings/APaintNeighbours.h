#pragma once
// What the paintable world (buildings, landmarks, grass, trees, texture swaps, toggles and props)
// asks of the subsystems built after it: the players and their heroes, the heroes' colour tables,
// the game status and its level data, the current challenge, music and sound, and the
// colour-change shader. One instance is installed at a time (tests install a recording one); the
// default answers as a program without players: no hero exists, no multiplayer game runs and
// every call does nothing. Each operation moves to its real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class ABaseEntity;
class ABuildingInstance;
class ALandmarkInstance;
struct PaintableBlock;

namespace Varen {
class TTexture;
}

namespace TerrainTypes {
struct Instance;
}

class APaintNeighbours
{
public:
	// Paint colour indices of the heroes' colour tables.
	static constexpr TINT COLOUR_WHITE = 0;
	static constexpr TINT COLOUR_BLACK = 16;
	// The ink bit of a hero's colour; such a colour counts as COLOUR_BLACK.
	static constexpr TINT COLOUR_InkBit = 0x10;
	// The hero's flag word bit that lets a challenge choose its colour.
	static constexpr TUINT32 HEROFLAG_ChallengeColour = 0x200000;
	static constexpr TINT GAMETYPE_MP_NONE = -1;

	enum HEROSTATE : TINT
	{
		HEROSTATE_Other,
		HEROSTATE_Ballistic,
		HEROSTATE_StuckWall,
		HEROSTATE_LMark,
	};

	// The scoring record of the game status.
	struct ScoringProperties
	{
		TFLOAT m_fComboTime = 0.0f;
		TFLOAT m_fRepaintFactor = 1.0f;
		TFLOAT m_fMPFirstPaintFactor = 1.0f;
		TINT m_iBuildingPoints = 0;
		TINT m_iSecondBuildingPoints = 0;
		TINT m_iLandmarkTriggerPoints = 0;
		TINT m_iBillboardPoints = 0;
		TINT m_iBillboardPointsMP = 0;
		TINT m_iTreePoints = 0;
		TINT m_iTextureSwapPoints = 0;
		TFLOAT m_fRecolourFactor = 1.0f;
	};

	APaintNeighbours() = default;
	virtual ~APaintNeighbours() = default;

	APaintNeighbours(const APaintNeighbours&) = delete;
	APaintNeighbours& operator=(const APaintNeighbours&) = delete;

	// The installed instance, or the default one.
	static APaintNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static APaintNeighbours* Install(APaintNeighbours* a_pNeighbours);

	// APlayerManager's players, their heroes (null for none), its player record's
	// collected-pattern count, the next pattern of a player (-1 above 15), key-frame camera shots
	// and the camera-sequence test; without the manager no player exists.
	virtual TINT GetNumPlayers();
	virtual ABaseEntity* GetPlayerHero(TINT a_iPlayer);
	virtual ABaseEntity* GetCurrentPlayerHero();
	// A hero's player index (-1 for an entity that is no hero); until the player manager exists
	// the hero's neighbours answer it, as they answer the game status.
	virtual TINT GetPlayerIndex(ABaseEntity* a_pEntity);
	virtual TINT GetPatternCount(TINT a_iPlayer);
	virtual TINT NextPattern(TINT a_iPlayer);
	virtual void PlayKeyFrameCamera(TINT a_iPlayer, TINT a_iShot);
	virtual TBOOL IsInCameraSequence(TINT a_iPlayer);

	// The hero (APlomEntity): whether an entity is one; its colour index (0..15, with
	// COLOUR_InkBit when inked), flag word, size index, state, paint points, body position; its
	// colour component's current ARGB colour and multiplayer colour; spending paint (no harm).
	// Entities that are no hero answer as a white hero at the origin.
	virtual TBOOL IsHero(ABaseEntity* a_pEntity);
	virtual TINT GetHeroColour(ABaseEntity* a_pEntity);
	virtual TUINT32 GetHeroFlags(ABaseEntity* a_pEntity);
	virtual TINT GetPlomSize(ABaseEntity* a_pEntity);
	virtual HEROSTATE GetHeroState(ABaseEntity* a_pEntity);
	virtual TINT GetPaintPoints(ABaseEntity* a_pEntity);
	virtual Varen::TVector4 GetBodyPosition(ABaseEntity* a_pEntity);
	virtual TUINT32 GetHeroARGB(ABaseEntity* a_pEntity);
	virtual TINT GetMPColour(ABaseEntity* a_pEntity);
	virtual void SpendPaint(ABaseEntity* a_pEntity, TINT a_iPoints);
	// The hero's sound component playing a sound of a group at the hero, a miss reported in the
	// requester's name. With a_bOnce it is the component's blocked-contact sound, held and not
	// started again while it still sounds.
	void PlayHeroSound(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound, TBOOL a_bOnce,
	                   const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayHeroSoundFor(a_pEntity, a_iGroup, a_iSound, a_bOnce, a_szRequester);
	}
	virtual void PlayHeroSoundFor(ABaseEntity* a_pEntity, TINT a_iGroup, TINT a_iSound, TBOOL a_bOnce, const TCHAR* a_szRequester);

	// APlomColourComponent's colour tables: bright and dark shade of a colour index 0..16, a
	// random basic colour 1..7 (1 without the game's random source); from the hero's loaded
	// properties "LockedBuildingColour", "LandmarkGlowColourMap" and the props' paint ambient and
	// light colours ("EnemyBodyColourMap", "EnemyLightColourMap"), which give grey and the bright
	// colour while none are loaded.
	virtual TUINT32 GetBrightColour(TINT a_iColour);
	virtual TUINT32 GetDarkColour(TINT a_iColour);
	virtual TINT GetRandomColour();
	virtual TUINT32 GetLockedBuildingColour();
	virtual TUINT32 GetLandmarkGlowColour(TINT a_iColour);
	virtual TUINT32 GetPaintAmbientColour(TINT a_iColour);
	virtual TUINT32 GetPaintLightColour(TINT a_iColour);

	// AGameStatus: the multiplayer game type (GAMETYPE_MP_NONE outside multiplayer or without a
	// game status) and the level mode (-1 none, 1 free paint).
	virtual TINT GetMultiPlayerGameType();
	virtual TINT GetLevelMode();
	// The game status's scoring record (all 0 and factors 1 without one), and bonus points
	// with their floating text (AGameStatus::AddBonusPoints).
	virtual const ScoringProperties& GetScoringProperties();
	virtual void AwardPoints(TINT a_iPlayer, TINT a_iPoints, const Varen::TVector4& a_rvPosition);
	// The game status's target buildings and paint glints (AGameStatus); without it no building
	// is a target and the building's glint index alone is kept.
	virtual TBOOL IsTargetBuilding(ABuildingInstance* a_pBuilding);
	// Detaches the building's glint: its slot and passes.
	virtual void DetachGlint(ABuildingInstance* a_pBuilding);
	virtual void PushFreeGlint(TINT a_iSlot);
	virtual void ReleaseBuildingGlint(ABuildingInstance* a_pBuilding);
	// Gives the building the paint-glint projection slot (8..90).
	virtual void AttachGlint(ABuildingInstance* a_pBuilding, TINT a_iSlot);

	// AGameStatus::LevelData, when the game status exists: building scores (OnBuildingPainted),
	// points with a bonus (-1 none), a building inked by the player (a_bPainted) or lost to
	// another (OnBuildingUnpainted, a_fSign the sign of its text), combos, civilians to free
	// (level count 6), first-kind landmarks and billboards (second-kind landmarks) completed.
	virtual void ScoreBuildingPaint(ABuildingInstance* a_pBuilding, TINT a_iPlayer, const Varen::TVector4& a_rvPosition,
	                                TINT a_iBonus, TBOOL a_bImmediate);
	virtual void AddPoints(TINT a_iPlayer, TINT a_iPoints, TINT a_iBonus);
	virtual void OnBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, TBOOL a_bPainted,
	                               const Varen::TVector4& a_rvPosition, TFLOAT a_fSign);
	virtual TINT GetComboState(TINT a_iPlayer);
	virtual void IncrementCombo(TINT a_iPlayer);
	virtual void StartCombo(TINT a_iPlayer, TINT a_iMode);
	virtual void EndCombo(TINT a_iPlayer);
	virtual void AddCiviliansToFree(TINT a_iCount);
	virtual void RemoveCivilianToFree();
	virtual void AddLandmarkCompleted(TINT a_iPlayer, TINT a_iCount);
	virtual void AddBillboardTransformed();

	// AChallengeManager: the colour the current challenge gives an instance (-1 for none) and
	// its notice of a building or landmark that changed colour.
	virtual TINT GetChallengeColour(TerrainTypes::Instance* a_pInstance);
	virtual void NotifyBuildingPainted(ABuildingInstance* a_pBuilding);
	// AChallengeManager's current challenge (the current part of a compound one) being a paint
	// challenge.
	virtual TBOOL IsPaintChallengeRunning();

	// AMusicManager: the building-colour sound of a building a player painted, and a music sound
	// effect (a_iKind its flags) in time with the music.
	virtual void PlayBuildingColourSound(TINT a_iColour, TINT a_iPlayer, const Varen::TVector4& a_rvPosition);
	virtual void PlayStinger(const TCHAR* a_szName, TINT a_iKind, const Varen::TVector4* a_pvPosition);
	// ASoundInterface::PlayEvent3D, a miss reported in the requester's name.
	void PlayEvent3D(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition,
	                 const TCHAR* a_szRequester = __builtin_FILE())
	{
		PlayEvent3DFor(a_iGroup, a_iSound, a_rvPosition, a_szRequester);
	}
	virtual void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4& a_rvPosition, const TCHAR* a_szRequester);
	virtual void PlayEvent(TINT /*a_iGroup*/, TINT /*a_iSound*/) {}

	// AJellyShader, when it exists: a building's colour-change transition (mode: the solid type
	// 0, 2, 3 or 4; player -1 for none; speed 1.0 or 2.0), whether one still runs for a building,
	// dropping it, and the texture-scale counter (-1 once the table is full; 0 without the shader).
	virtual void StartTransition(ABuildingInstance* a_pBuilding, TUINT32 a_uiFrom, TUINT32 a_uiTo, TINT a_iMode,
	                             TINT a_iPlayer, TFLOAT a_fSpeed);
	virtual TBOOL IsBuildingInTransition(ABuildingInstance* a_pBuilding);
	virtual void FinishInstance(ABuildingInstance* a_pBuilding);
	virtual TINT16 NextTexScaleIndex();

	// Colour change:
	// ACameraManager's active cameras, one per view of the player manager (one outside split
	// screen); 1 without the manager.
	virtual TINT GetNumActiveCameras();
	// APlayerManager's pattern record of a pattern index (16 the barcode record): its texture
	// (null for none) and its multipass blend type, its flag (1 without a record).
	virtual Varen::TTexture* GetPatternTexture(TINT a_iPattern);
	virtual TINT GetPatternBlendType(TINT a_iPattern);

	// Buildings and city blocks:
	// ACivSpawner (civilian door spawners): whether an entity is one; its block, flag byte,
	// linked splines, civilians and state; its door colour (only while plain), celebration
	// texture, activation, and the civilians it is given when its block disperses.
	virtual TBOOL IsCivSpawner(ABaseEntity* a_pEntity);
	virtual void SetSpawnerBlock(ABaseEntity* a_pSpawner, PaintableBlock* a_pBlock);
	virtual TUINT8 GetSpawnerFlags(ABaseEntity* a_pSpawner);
	virtual TINT GetSpawnerNumSplines(ABaseEntity* a_pSpawner);
	virtual TINT GetSpawnerNumCivs(ABaseEntity* a_pSpawner);
	virtual TINT GetSpawnerState(ABaseEntity* a_pSpawner);
	virtual void SetCivColour(ABaseEntity* a_pSpawner, TINT a_iColour);
	virtual void StartCelebration(ABaseEntity* a_pSpawner);
	virtual void ActivateSpawner(ABaseEntity* a_pSpawner);
	virtual void GiveSpawnerCivilians(ABaseEntity* a_pSpawner, TINT a_iCount, TBOOL a_bOnSplines);
	// ASpawnedCivManager's count of civilian records, raised by the blocks.
	virtual void AddCiviliansToPlace(TINT a_iCount);
	// A painted door surround counted and scored for the player at the position
	// (AGameStatus::LevelData::OnBuildingPainted).
	virtual void CountBuildingPainted(ABuildingInstance* a_pBuilding, TINT a_iPlayer, const Varen::TVector4& a_rvPosition);
	// APropTriggerHelp's help message (kind, text id, seconds, text) and tutorial help; the main
	// HUD's building banner.
	virtual void ShowHelp(TINT a_iKind, TINT a_iTextId, TFLOAT a_fValue, const TWCHAR* a_szText);
	virtual void ShowTutorialHelp(TINT a_iHelp);
	virtual void QueueBuildingBanner();
	// The camera manager's current camera position; false when the manager has no current
	// camera, the origin without a camera manager.
	virtual TBOOL GetCameraPosition(Varen::TVector4& a_rvOut);
	// The level's "PatternSettings" entry of the building's model (AJellyShader's lookup: a model
	// without one takes entry 0): the pattern's width and height in world units; false without a
	// usable table or entry.
	virtual TBOOL GetPatternSize(ABuildingInstance* a_pBuilding, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);

	// Props:
	// The camera manager's level shake of the id starts unless it runs already.
	virtual void TriggerLevelShake(TINT a_iShakeID);
	// Landmarks:
	// The user interface's scenes as a landmark sees them.
	enum SCENE : TINT
	{
		SCENE_None,
		SCENE_MainHud,
		SCENE_LetterBox,
		SCENE_Other,
	};
	// TXUI's active scene: none, the main HUD (an APlomHud), the scene of id "LetterBox", or another.
	virtual SCENE GetActiveScene();
	// A scene transition to or back from runs, or a button press is pending.
	virtual TBOOL IsSceneChangePending();
	// Scene 0 of "letterbox.xur" pushed from the active scene; the active scene popped. Nothing
	// without the UI system or the scene.
	virtual void PushLetterbox();
	virtual void PopScene();
	// The HUD's scenes and elements as opaque handles, for the triggers' markers. A scene of a
	// loaded scene resource made on the canvas (TXUI::CreateScene, not persistent): null without
	// the UI system, the resource or the scene (the last two reported in the requester's name,
	// TMissingAssets). TXUI::Reset deletes every scene of the canvas: whether a scene is still
	// there, and one still there taken off and deleted.
	void* CreateXUIScene(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester = __builtin_FILE())
	{
		return CreateXUISceneFor(a_szResource, a_szScene, a_szRequester);
	}
	// What CreateXUIScene does; the requester's default stays on the entry above, since a
	// virtual's default would follow the caller's static type.
	virtual void* CreateXUISceneFor(const TCHAR* a_szResource, const TCHAR* a_szScene, const TCHAR* a_szRequester);
	virtual TBOOL IsXUISceneOnCanvas(void* a_pScene);
	virtual void DestroyXUIScene(void* a_pScene);
	// The descendant of a scene by name (TXUIElement::FindChildElement; null when missing), and
	// whether an element is a TXUIFigure. The operations below do nothing for a null handle.
	virtual void* FindXUIElement(void* a_pScene, const TCHAR* a_szName);
	virtual TBOOL IsXUIFigure(void* a_pElement);
	// An element's visibility, size (0 x 0 for none) and position; a figure's fill (0xAARRGGBB).
	virtual void SetXUIVisible(void* a_pElement, TBOOL a_bVisible);
	virtual void GetXUISize(void* a_pElement, TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	virtual void SetXUIPosition(void* a_pElement, TFLOAT a_fX, TFLOAT a_fY);
	virtual void SetXUIFillColour(void* a_pFigure, TUINT32 a_uiColour);
	// The text presenters below a scene (TXUIScene::SetPresenters, data index 0) bound to a text
	// buffer, which they show as it changes.
	virtual void BindXUIText(void* a_pScene, const TWCHAR* a_pwszText);
	// The scene's TXUITimelineControl: stopped, the time of a named frame (0 when the scene has no
	// such frame), posed at a time without wrap.
	virtual void StopXUITimeline(void* a_pScene);
	virtual TFLOAT GetXUINamedFrameTime(void* a_pScene, const TCHAR* a_szFrame);
	virtual void SetXUITimelineTime(void* a_pScene, TFLOAT a_fTime);
	// ARenderer::WorldToGUI in the current viewport; the point stays as it is without a renderer.
	virtual void WorldToGUI(Varen::TVector4& a_rvPoint);
	// The hero's landmark state (APlomEntity): facing a direction, zeroing the body's
	// velocities, entering the landmark state at a trigger, hiding the landmark HUD elements (the
	// "SwingRemote" timeline "Hide" to "EndHide", APlomSizeHud::PlayExitLandmark, the HUD splats);
	// nothing for an entity that is no hero.
	virtual void FaceDirection(ABaseEntity* a_pEntity, const Varen::TVector4& a_rvDirection);
	virtual void ZeroHeroVelocities(ABaseEntity* a_pEntity);
	virtual void EnterLandmarkState(ABaseEntity* a_pEntity, ALandmarkInstance* a_pLandmark, TINT a_iTrigger);
	virtual void HideLandmarkHud(ABaseEntity* a_pEntity);
	// The hero's Z-jump component hears that the hero touched down (its target is dropped); the
	// hero leaves its landmark state, the painting completed; whether its Z-jump targets or flies
	// at (states 10 and 11) a trigger of the landmark.
	virtual void DropZJumpTarget(ABaseEntity* a_pEntity);
	virtual void LeaveLandmarkState(ABaseEntity* a_pEntity);
	virtual TBOOL IsZJumpingTo(ABaseEntity* a_pEntity, ALandmarkInstance* a_pLandmark);
	// The hero's paint meter shows the landmark's counter of its paints per trigger.
	virtual void ShowLandmarkPaint(ABaseEntity* a_pHero, TINT a_iCounter, TINT a_iPaintsPerTrigger);
	// The main HUD's paint splat (nothing without the HUD).
	virtual void ShowPaintSplat(ABaseEntity* a_pHero);
	// AChallengeManager's current challenge hearing of a completed landmark trigger and of a
	// landmark transformation; whether a landmark challenge runs (the current part of a compound
	// one); APlomChallengeStatusHud::SetTriggerCount of the challenge manager's status HUD.
	virtual void NotifyLandmarkTrigger(ALandmarkInstance* a_pLandmark);
	virtual void NotifyLandmarkTransform(ALandmarkInstance* a_pLandmark);
	virtual TBOOL IsLandmarkChallengeRunning();
	virtual void SetChallengeTriggerCount(ALandmarkInstance* a_pLandmark, TINT a_iTrigger, TINT a_iCount);
	// ACiv's 16-bit flags of the entity with an id; false when it is no civilian.
	virtual TBOOL GetCivStateFlags(TUINT16 a_uiEntityId, TUINT16& a_ruiFlags);

	// Trees, swaps and toggles:
	// AGameStatus::LevelData: a player's score, and the per-player painted-tree counter (+1
	// painted, -1 greyed); 0 and nothing without the game status.
	virtual TINT GetPlayerScore(TINT a_iPlayer);
	virtual void AddPaintedTrees(TINT a_iPlayer, TINT a_iDelta);
	// AChallengeManager's notice of a tree that changes colour.
	virtual void NotifyTreeChanged(TerrainTypes::Instance* a_pInstance);
	// The hero's loaded "TreeColourMap" entry of a colour index; the bright colour while none is loaded.
	virtual TUINT32 GetTreeColour(TINT a_iColour);
	// ASoundTextureSwapManager: the sounds of the named swapped-in texture at a position.
	virtual void PlaySwapSound(const TCHAR* a_szTexture, const Varen::TVector4& a_rvPosition);

private:
	static APaintNeighbours* ms_pInstalled;
};
