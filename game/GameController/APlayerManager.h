#pragma once
// The local players of a level: for each of at most four slots the hero, its cameras, lives,
// colour, patterns, stencils, bonus pieces and power-up, and the state of its camera changes.
// The in-game state creates, updates, resets and removes them; gameplay asks it for heroes.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TSingleton.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "game/GameController/APlayerManagerNeighbours.h"
#include "engine/GUI/T2GUIRectangle.h"
#include "engine/GUI/T2GUITextBox.h"

namespace Varen {
class TMatrix44;
class TQuaternion;
class TTexture;
} // namespace Varen

class ABaseEntity;
class ACamera;
class AKeyFrameCamera;
class APlomEntity;
class APlomFollowCamera;
class APlomLifeHud;
class APlomSessionAccess;
class AScriptedCamera;
namespace Varen {
class TXUIScene;
}

namespace TerrainTypes {
struct Instance;
}

class APlayerManager : public Varen::TSingleton<APlayerManager>
{
public:
	static constexpr TINT MAX_PLAYERS = 4;
	static constexpr TINT MAX_START_POSITIONS = 16;
	static constexpr TINT MAX_LIVES = 10;
	static constexpr TINT NUM_BONUS_SETS = 8;
	static constexpr TINT NUM_REGION_PATTERNS = 16;
	// Index of the barcode pattern record.
	static constexpr TINT BARCODE_PATTERN = 16;
	static constexpr TUINT8 NO_PLAYER = 255;
	// Patterns a player owns from the start of a sprint level.
	static constexpr TINT SPRINT_START_PATTERNS = 10;
	// The completion value of a bonus set's byte: all five pieces.
	static constexpr TUINT8 BONUS_SET_COMPLETE = 0x1F;
	static constexpr TINT NUM_BONUS_PIECES = 5;
	// Hero animation state of the level-start animation.
	static constexpr TINT ANIMSTATE_LevelStart = 15;
	// Size whose radius lowers a start point.
	static constexpr TINT START_POINT_SIZE = 10;
	static constexpr TFLOAT START_POINT_CLEARANCE = 0.5f;
	static constexpr TFLOAT MUSIC_RESUME_FADE = 0.25f;
	// Lives a player starts a level with, by level mode (the hero's property records carry no
	// such fields).
	static constexpr TINT LIVES_Normal = 3;
	static constexpr TINT LIVES_Sprint = 3;
	static constexpr TINT LIVES_FreePaint = 10;
	static constexpr TINT LIVES_Mode2 = 3;
	static constexpr TINT LIVES_Mode3 = 3;

	// Camera modes.
	enum CAMERAMODE : TINT
	{
		CAMERAMODE_None = -1,
		CAMERAMODE_Follow = 1,
		CAMERAMODE_Scripted = 2,
		CAMERAMODE_KeyFrame = 4,
	};
	// Camera transition states.
	enum TRANSITION : TINT
	{
		TRANSITION_Start = 0,
		TRANSITION_FadeOut = 1,
		TRANSITION_RespawnLoop = 2,
		TRANSITION_FadeIn = 3,
		TRANSITION_WaitHelp = 4,
		TRANSITION_Idle = 5,
	};

	// A pattern: a region's records 0..15 and the barcode record 16.
	using PatternRecord = APlayerManagerNeighbours::RegionPattern;

	// One player.
	struct PlomData
	{
		PlomData();

		void Reset();
		TBOOL IsInCameraSequence() const;
		TBOOL IsKeyFrameShotOf(TINT a_iShotFlags) const;
		void ResetLives();
		void LoseLife(TBOOL a_bQuiet);
		void AddLife();
		void UpdatePowerUp(TFLOAT a_fDeltaTime);
		TINT CountBonusPieces() const;
		TBOOL IsBonusSetComplete(TINT a_iSet) const;
		void InitPatterns();
		TINT FindNextPattern(TINT a_iCurrent) const;
		// The lives on the player's registered lives display.
		void ShowLives(TBOOL a_bAnimate) const;

		TBOOL m_bInSequence;
		TUINT8 m_aucBonusSets[NUM_BONUS_SETS];
		TBOOL m_bRespawning;
		TBOOL m_bRespawnBlend;
		APlomEntity* m_pPlom;
		APlomFollowCamera* m_pPlomCamera;
		AKeyFrameCamera* m_pKeyFrameCamera;
		AScriptedCamera* m_pScriptedCamera;
		AScriptedCamera* m_pRespawnCamera;
		AScriptedCamera* m_pBossCamera;
		APlomLifeHud* m_pLifeHud;
		ANedCameraFunction::SequenceTrigger* m_pCameraRegion;
		TFLOAT m_fPowerUpTimeLeft;
		TFLOAT m_fPowerUpDuration;
		TFLOAT m_fRegionLinger;
		TINT m_eCameraTransition;
		TINT m_ePendingCameraMode;
		TINT m_eCameraMode;
		TINT m_iColour;
		TUINT8 m_uiPowerUp;
		TUINT8 m_uiPowerUpEnd;
		TUINT8 m_uiController;
		TINT m_iCurrentPattern;
		TINT m_iLives;
		TINT m_iNumPatterns;
		TINT m_iQueuedAnimState;
		TBOOL m_bRegionFlag;
		ANedCameraFunction::FixedCam* m_pFixedCameraEntry;
		TUINT32 m_uiPatternMask;
		TUINT16 m_usStencilMask;
		TINT16 m_sShotTopic;
		TINT16 m_sShotMessage;
	};

	APlayerManager();
	~APlayerManager();

	// Creation, level start and end.
	void SetNumPlayers(TINT a_iDesiredPlayers);
	void SetPlayerColour(TINT a_iPlayer, TINT a_iColour);
	void CreatePlayers();
	void InitAllPatterns();
	void LoadPatternTextures();
	void ClearPatternTextures();
	void ResetPlayers();
	void Shutdown();
	APlomEntity* CreatePlayer(TUINT8 a_uiPlayer, TUINT8 a_uiController, const Varen::TVector4* a_pvStart = TNULL);
	void RemovePlayer(TUINT8 a_uiPlayer);
	void RemovePlayerByPlom(const APlomEntity* a_pPlom);
	void RemoveAllPlayers();
	void PlaceHeroes();
	void PlaceAtStartPoints();
	void PlaceAtStartPointsMP();
	void ApplyQueuedAnimState(TINT a_iPlayer);
	void SetupColours();
	void GetTeamColours(TINT& a_riColor1, TINT& a_riColor2) const;
	void CreateHud();

	// Per frame.
	void Update(TFLOAT a_fDeltaTime);
	void UpdatePlayer(TFLOAT a_fDeltaTime, TINT a_iPlayer);
	void RenderPlayers();

	// Queries.
	TINT GetNumPlayers() const { return m_iNumPlayers; }
	APlomEntity* GetPlayerPlom(TINT a_iPlayer) const;
	// The player's hero; null without a player manager.
	static APlomEntity* FindPlayerPlom(TINT a_iPlayer);
	APlomEntity* GetNthPlom(TINT a_iNth) const;
	APlomEntity* FindNthPlom(TINT a_iNth) const { return GetNthPlom(a_iNth); }
	TUINT8 GetPlayerIndexOfNth(TINT a_iNth) const;
	TUINT8 GetPlayerIndex(const ABaseEntity* a_pEntity) const;
	PlomData* GetPlomData(TUINT8 a_uiPlayer);
	PlomData* GetPlomData(const ABaseEntity* a_pEntity);
	PlomData* GetCurrentPlomData();
	APlomEntity* GetCurrentPlayerPlom() const;
	TUINT8 GetCurrentPlayerIndex() const { return m_uiCurrentPlayer; }
	APlomEntity* SetCurrentPlayerIndex(TINT a_iPlayer);
	void SetCurrentPlayer(const ABaseEntity* a_pPlom);
	TUINT8 GetController(TINT a_iPlayer) const;
	TINT GetPlayerColour(TINT a_iPlayer) const;
	TBOOL GetRegionFlag(TINT a_iPlayer) const;
	TBOOL HasFixedCameraEntry(TINT a_iPlayer) const;
	TINT GetNearestPlayer(const Varen::TVector4& a_rvPosition) const;
	TBOOL AreAllPlomsUnpainted() const;
	APlomEntity* GetFirstPaintedPlom() const;
	TBOOL IsOtherPlayerTargeting(const APlomEntity* a_pPlom) const;

	// The point the terrain streams around while set, ahead of the cameras'.
	void SetFocusOverride(const Varen::TVector4& a_rvPosition);
	// False while none is set.
	TBOOL GetFocusOverride(Varen::TVector4& a_rvOut) const;
	// Also returns the vista sequence to its first state.
	void ClearFocusOverride();

	// Patterns.
	PatternRecord* GetPatternRecord(TINT a_iIndex);
	TINT TakeCurrentPattern(TINT a_iPlayer);

private:
	void CreatePlayerCameras(PlomData& a_rData);
	static void DestroyPlayerCamera(ACamera* a_pCamera);
	// The console's and the cheats' view of the heroes and the current player.
	void ShareHeroes();
	// Step 3 of Update: the letterbox scene over the main HUD during a single player's shot.
	void UpdateLetterbox();
	// The start points of the level's point data for the placement.
	struct StartPoint
	{
		Varen::TVector4 m_vPosition;
		TBOOL m_bGateSequence;
	};
	static TINT CollectStartPoints(StartPoint* a_pPoints);
	static TINT CollectStartPointsMP(StartPoint* a_pPoints);
	void MoveToStartPoint(TINT a_iPlayer, const StartPoint& a_rPoint, TBOOL a_bLower);

	PlomData m_aPlomData[MAX_PLAYERS];
	TINT m_iNumPlayers;
	TUINT8 m_uiCurrentPlayer;
	PatternRecord m_oBarcodePattern;
	TBOOL m_bFocusOverride;
	Varen::TVector4 m_vFocusOverride;
	APlomSessionAccess* m_pSessionAccess;

	friend class APlayerManagerTestAccess;

public:
	// Cameras
	// Kinds of PlayBossCamera.
	enum BOSSCAMERA : TINT
	{
		BOSSCAMERA_Intro = 0,
		BOSSCAMERA_Death = 1,
	};

	ACamera* GetCurrentCamera(TUINT8 a_uiPlayer);
	ACamera* GetCurrentCamera(const APlomEntity* a_pPlom);
	APlomFollowCamera* GetPlomCamera(const APlomEntity* a_pPlom);
	APlomFollowCamera* GetPlayerFollowCamera(TINT a_iPlayer);
	AKeyFrameCamera* GetPlayerKeyFrameCamera(TINT a_iPlayer);
	AScriptedCamera* GetPlayerScriptedCamera(TINT a_iPlayer);
	AKeyFrameCamera* GetKeyFrameCameraOf(const APlomEntity* a_pPlom);
	AScriptedCamera* GetScriptedCameraOf(const APlomEntity* a_pPlom);
	TINT GetCameraMode(TINT a_iPlayer) const;
	void PlayKeyFrameCamera(TUINT8 a_uiPlayer, TINT a_iShot);
	void PlayRespawnCamera(TUINT8 a_uiPlayer, const Varen::TVector4& a_rvPosition, const Varen::TQuaternion* a_pFacing,
		TBOOL a_bBlend, TFLOAT a_fValueA, TFLOAT a_fValueB);
	void PlayBossCamera(TUINT8 a_uiPlayer, const Varen::TMatrix44& a_rTransform, TINT a_iKind);
	void ReturnToFollowCamera(TUINT8 a_uiPlayer);
	void SetShotHelp(const ASSCameraFunction::SSCam* a_pShot);
	void UpdateCameraRegion(TFLOAT a_fDeltaTime, TINT a_iPlayer, TBOOL a_bForced);
	void UpdateCameras(TFLOAT a_fDeltaTime);
	void QueueSSCamera(TUINT8 a_uiPlayer, TINT a_iID);
	TBOOL IsSSCameraQueued(TUINT8 a_uiPlayer, TINT a_iID) const;
	void HoldSSCameras();
	void ReleaseSSCameras();
	void AssignViewports();
	TBOOL IsInStartAnimation(const APlomEntity* a_pPlom) const;
	TFLOAT GetFollowCameraValue(const APlomEntity* a_pPlom) const;
	TFLOAT GetFixedCameraValue(TINT a_iPlayer) const;
	// The hero whose follow, key-frame, respawn or boss camera it is; null for none.
	APlomEntity* GetPlomForCamera(const ACamera* a_pCamera) const;

private:
	friend class APlayerManagerCamerasTestAccess;

	static constexpr TINT MAX_QUEUED_SS_CAMERAS = 10;

	TBOOL EndRespawnCamera(TINT a_iPlayer);
	// The region search and the queued shots of UpdateCameraRegion.
	void UpdateRegionShot(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer, TBOOL a_bForced);
	void PlayQueuedSSCamera(TINT a_iPlayer);
	// The viewport showing the player's current camera, -1 for none.
	TINT GetCameraViewport(TINT a_iPlayer);
	// One step of the player's transition; false ends UpdateCameras for this frame.
	TBOOL StepCameraTransition(TFLOAT a_fDeltaTime, TINT a_iPlayer);
	void StartCameraChange(PlomData& a_rData, TINT a_iPlayer);
	TBOOL LeaveOldCamera(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer);
	void EndRespawnLoop(PlomData& a_rData, TINT a_iPlayer);
	void FadeInNewCamera(TFLOAT a_fDeltaTime, PlomData& a_rData, TINT a_iPlayer);
	void SwitchAfterHelp(PlomData& a_rData, TINT a_iPlayer);
	void UpdateRunningCamera(PlomData& a_rData, TINT a_iPlayer);
	// True when the finished shot's full-screen help was shown.
	static TBOOL ShowShotHelp(PlomData& a_rData);
	static void ResetFollowCamera(PlomData& a_rData);
	void StartShot(PlomData& a_rData, TINT a_iPlayer);
	static void BlendFollowFrom(PlomData& a_rData, const ACamera* a_pCamera);

	TINT m_uiNumQueuedSSCameras;
	TINT m_uiSSCameraDelay;
	TINT m_aiQueuedSSCameras[MAX_QUEUED_SS_CAMERAS];
	// End cameras

public:
	// Vistas
	// The vista sequence's states (m_eVistaState).
	enum VISTASTATE : TINT
	{
		VISTASTATE_Start = 0,
		VISTASTATE_Entering = 3,
		VISTASTATE_WaitForWorld = 4,
		VISTASTATE_Scoring = 6,
		VISTASTATE_Shown = 7,
		VISTASTATE_Leaving = 8,
	};

	// Colour slots of the vista score (AddVistaColour): 0 unpainted, 4 ink, the rest colours.
	static constexpr TINT NUM_VISTA_COLOUR_SLOTS = 9;
	static constexpr TINT VISTA_INK_SLOT = 4;
	// Patterns 0..15 of the region and the barcode pattern 16.
	static constexpr TINT NUM_VISTA_PATTERNS = 17;
	static constexpr TINT NUM_VISTA_LINES = 11;
	// UTF-16 units of a panel line, the terminator included.
	static constexpr TINT VISTA_LINE_LENGTH = 256;
	// Locale ids of the rank texts: no rank, and the best of the four ranks.
	static constexpr TINT VISTA_RANK_None = 83;
	static constexpr TINT VISTA_RANK_Best = 84;

	struct VistaScore
	{
		TINT m_iPlayer;
		TINT m_iColoursUsed;
		TINT m_iTotalPatternsUsed;
		TFLOAT m_fLPBPercent;
		TFLOAT m_fBTPercent;
		TFLOAT m_fColourSpread;
		TFLOAT m_fScore;
		TINT m_iMessage;
		TINT m_iRank;
		TINT m_iMostColour;
		TINT m_iLeastColour;
		TINT m_iLandmarksTotal;
		TINT m_iLandmarksPainted;
		TINT m_iPublicSpacesTotal;
		TINT m_iPublicSpacesPainted;
		TINT m_iBillboardsTotal;
		TINT m_iBillboardsPainted;
		TINT m_iTreesTotal;
		TINT m_iTreesPainted;
		TINT m_iBuildingsTotal;
		TINT m_iBuildingsPainted;
		TINT m_aiColourCounts[NUM_VISTA_COLOUR_SLOTS];
		TINT m_aiPatternCounts[NUM_VISTA_PATTERNS];
		TWCHAR m_wszMessage[VISTA_LINE_LENGTH];
	};

	void SelectVista(TINT a_iIndex)
	{
		m_iVistaIndex = a_iIndex;
		m_eVistaState = VISTASTATE_Start;
	}
	// One step of the sequence that shows a vista; true while it runs.
	TBOOL UpdateVista();
	TBOOL IsVistaShown() const { return m_eVistaState == VISTASTATE_Shown; }
	TINT GetVistaState() const { return m_eVistaState; }
	// Scores what the vista camera sees (or its own instance list) into the vista score record.
	void CalculateVistaScore(TINT a_iPlayer, const ANedCameraFunction::FixedCam* a_pEntry);
	const VistaScore& GetVistaScore(TINT a_iPlayer) const;
	// The camera of the vista shown; null when none is.
	ANedCameraFunction::FixedCam* GetVistaCamera() { return m_pVistaCameraEntry != TNULL ? &m_oVistaCamera : TNULL; }
	void SetVistaHud(Varen::TXUIScene* a_pHud) { m_pVistaHud = a_pHud; }
	Varen::TXUIScene* GetVistaHud() const { return m_pVistaHud; }
	void ShowVistaText(TBOOL a_bShow);
	void EndVista(TINT a_iPlayer);
	void BuildVistaText();
	void HideVistaText();
	const Varen::T2GUIRectangle& GetVistaPanel() const { return m_oVistaPanel; }
	const Varen::T2GUITextBox& GetVistaLine(TINT a_iLine) const { return m_aVistaLines[a_iLine]; }

	// Six outward planes of the view of a_rMatrix (looking along its z), a_fFOV radians wide and
	// high.
	static void BuildVistaFrustum(Varen::TPlane* a_pPlanes, const Varen::TMatrix44& a_rMatrix, TFLOAT a_fFOV,
	                              TFLOAT a_fNear, TFLOAT a_fFar);
	static void CountVistaInstance(VistaScore& a_rScore, TerrainTypes::Instance* a_pInstance);
	// Adds one to the slot of a paint colour; colours 8..15 and others have none.
	static void AddVistaColour(VistaScore& a_rScore, TINT a_iColour);
	// The locale id of a colour slot's name; -1 for no slot.
	static TINT GetColourNameId(TINT a_iSlot);
	// Percentages, colours, spread, rank, score and advice of a record whose counts are filled.
	static void RankVistaScore(VistaScore& a_rScore, TBOOL a_bRegionHasPatterns);

private:
	static void ResetVistaScore(VistaScore& a_rScore, TINT a_iPlayer);
	static void CountVistaFrustum(VistaScore& a_rScore, const ANedCameraFunction::FixedCam& a_rCamera);
	static void CountVistaItem(void* a_pItem, void* a_pUserData);
	static void ChooseVistaMessage(VistaScore& a_rScore, TINT a_iNextRow);
	void PushVistaHud(TBOOL a_bShowFirst);
	void WriteVistaLines();

	TINT m_eVistaState;
	TINT m_iVistaIndex;
	ANedCameraFunction::FixedCam* m_pVistaCameraEntry;
	ANedCameraFunction::FixedCam m_oVistaCamera;
	// Stand-ins for the 2D GUI's rectangle and text boxes; the panel is built hidden.
	// The score panel over the 2D GUI root, built hidden, and its lines, which draw the texts.
	Varen::T2GUIRectangle m_oVistaPanel;
	Varen::T2GUITextBox m_aVistaLines[NUM_VISTA_LINES];
	TWCHAR m_awszVistaText[NUM_VISTA_LINES][VISTA_LINE_LENGTH];
	Varen::TXUIScene* m_pVistaHud;

	static VistaScore m_soTempVistaScore;
	// End vistas
};
