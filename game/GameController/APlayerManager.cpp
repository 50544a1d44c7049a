/*
 * Keeps the slots of up to four local players and builds, updates, resets and tears down the hero
 * and cameras in them. SetNumPlayers has to come before CreatePlayers, which makes nobody while
 * the count is 0. CreatePlayer fills a slot and RemovePlayer empties it, and both end in
 * ShareHeroes, which passes the heroes and the current player to the console and cheat access.
 * Update then runs timers, input and camera regions per player before the cameras and the
 * letterbox. A slot is empty when its m_pPlom is null. Occupied slots can have gaps, and
 * m_iNumPlayers is the chosen number, which removing a player does not lower.
 */
#include "game/GameController/APlayerManager.h"

#include "engine/Platform/DX11/TTextureManager.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/AKeyFrameCamera.h"
#include "game/Cameras/APlomFollowCamera.h"
#include "game/Cameras/AScriptedCamera.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomSessionAccess.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

#include <cfloat>

using Varen::TVector4;

namespace {

// The two states of the Z-jump component that IsOtherPlayerTargeting counts as an attack in
// progress.
constexpr TINT kPlayerManagerZJumpAttacking = 8;
constexpr TINT kPlayerManagerZJumpAttackingEnd = 9;

// The HUD scene for a number of players.
struct PlayerManagerHudScene
{
	const TCHAR* m_szFile;
	const TWCHAR* m_wszScene;
};

// Indexed by the number of players minus one, so two players take entry 1, hud_2p.xur.
const PlayerManagerHudScene s_aPlayerManagerHudScenes[APlayerManager::MAX_PLAYERS] = {
	{"hud.xur", u"HUD"},
	{"hud_2p.xur", u"HUD_2P"},
	{"hud_3p.xur", u"HUD_3P"},
	{"hud_4p.xur", u"HUD_4P"},
};

AGameStatus* PlayerManagerStatus() { return AGameStatus::GetSingleton(); }

// Falls back to the normal mode while there is no game status, so callers need no check of their
// own.
TINT PlayerManagerLevelMode()
{
	return AGameStatus::IsSingletonCreated() ? PlayerManagerStatus()->GetLevelMode() : AGameStatus::Mode_Normal;
}

// False also when the game status or the level's properties are absent.
TBOOL PlayerManagerIsSprintLevel()
{
	if (!AGameStatus::IsSingletonCreated()) return TFALSE;
	const ALevelInformation::LevelProperties* pProps = PlayerManagerStatus()->GetLevelProps();
	return pProps != TNULL && pProps->m_sprintLevel != 0;
}

TBOOL PlayerManagerIsFreePaint() { return PlayerManagerLevelMode() == AGameStatus::Mode_FreePaint; }

} // namespace

// Player record

APlayerManager::PlomData::PlomData()
	: m_bInSequence(TFALSE)
	, m_aucBonusSets{}
	, m_bRespawning(TFALSE)
	, m_bRespawnBlend(TFALSE)
	, m_pPlom(TNULL)
	, m_pPlomCamera(TNULL)
	, m_pKeyFrameCamera(TNULL)
	, m_pScriptedCamera(TNULL)
	, m_pRespawnCamera(TNULL)
	, m_pBossCamera(TNULL)
	, m_pLifeHud(TNULL)
	, m_pCameraRegion(TNULL)
	, m_iColour(0)
	, m_uiController(NO_PLAYER)
	, m_iLives(0)
{
	// Sets the timers, camera states, power-up, pattern and shot fields that the initialiser list
	// leaves out, so a field added to Reset gets its first value here too.
	Reset();
}

// Clears the state of one play-through. The hero, the cameras, the life HUD, the colour, the
// controller and the lives are kept, so the code that reuses or empties a slot has to deal with
// those itself.
void APlayerManager::PlomData::Reset()
{
	m_bInSequence = TFALSE;
	for (TUINT8& rucSet : m_aucBonusSets)
		rucSet = 0;
	m_bRespawning = TFALSE;
	m_bRespawnBlend = TFALSE;
	m_pCameraRegion = TNULL;
	m_fPowerUpTimeLeft = 0.0f;
	m_fPowerUpDuration = 0.0f;
	m_fRegionLinger = 0.0f;
	m_eCameraTransition = TRANSITION_Idle;
	m_ePendingCameraMode = CAMERAMODE_None;
	m_eCameraMode = CAMERAMODE_None;
	// 255 means no power-up; UpdatePowerUp and UpdatePlayer write and test the same value.
	m_uiPowerUp = 255;
	m_uiPowerUpEnd = 255;
	// -1 means no current pattern; InitPatterns relies on it to pick the first one.
	m_iCurrentPattern = -1;
	m_iNumPatterns = 0;
	m_iQueuedAnimState = -1;
	m_bRegionFlag = TFALSE;
	m_pFixedCameraEntry = TNULL;
	m_uiPatternMask = 0;
	m_usStencilMask = 0;
	m_sShotTopic = -1;
	m_sShotMessage = -1;
}

// A key-frame camera that is still pending counts as well, so the answer is already true before
// the mode has switched.
TBOOL APlayerManager::PlomData::IsInCameraSequence() const
{
	return m_bInSequence || m_eCameraMode == CAMERAMODE_KeyFrame || m_ePendingCameraMode == CAMERAMODE_KeyFrame;
}

// Needs an exact match of the shot's whole flag value, not a shared bit. False outside a sequence,
// even if the key-frame camera still holds a shot.
TBOOL APlayerManager::PlomData::IsKeyFrameShotOf(TINT a_iShotFlags) const
{
	if (!IsInCameraSequence() || m_pKeyFrameCamera == TNULL) return TFALSE;
	const ASSCameraFunction::SSCam* pShot = m_pKeyFrameCamera->GetSSCam();
	return pShot != TNULL && pShot->m_iFlags == a_iShotFlags;
}

// Sets the starting lives by level mode and shows them with animation. A mode without a case
// returns early and leaves both the count and the display as they were.
void APlayerManager::PlomData::ResetLives()
{
	switch (PlayerManagerLevelMode()) {
	case AGameStatus::Mode_FreePaint: m_iLives = LIVES_FreePaint; break;
	case 2: m_iLives = LIVES_Mode2; break;
	case 3: m_iLives = LIVES_Mode3; break;
	// Mode -1 is treated like the normal mode, where a sprint level has its own constant.
	case -1:
	case AGameStatus::Mode_Normal: m_iLives = PlayerManagerIsSprintLevel() ? LIVES_Sprint : LIVES_Normal; break;
	default: return;
	}
	ShowLives(TTRUE);
}

void APlayerManager::PlomData::LoseLife(TBOOL a_bQuiet)
{
	// Stops at 0: with 1 life left the result is 0, and another loss keeps it at 0.
	m_iLives = m_iLives - 1 > 0 ? m_iLives - 1 : 0;
	ShowLives(!a_bQuiet);
}

void APlayerManager::PlomData::AddLife()
{
	const TINT iLives = m_iLives + 1;
	// Clamps to 0..MAX_LIVES, so a player with 10 lives stays at 10; the display is still
	// refreshed.
	m_iLives = iLives < 0 ? 0 : iLives > MAX_LIVES ? MAX_LIVES : iLives;
	ShowLives(TTRUE);
}

// Does nothing until a life HUD is registered for the player, so lives can change before the HUD
// exists.
void APlayerManager::PlomData::ShowLives(TBOOL a_bAnimate) const
{
	if (m_pLifeHud == TNULL || !IsSingletonCreated()) return;
	// The slot number is worked out from this record's place in the manager's array, so it is
	// meaningful just for records that live there, not for a copy.
	const TINT iPlayer = TINT(this - GetSingleton()->m_aPlomData);
	if (iPlayer >= 0 && iPlayer < MAX_PLAYERS) APlayerManagerNeighbours::Get().ShowLives(iPlayer, m_iLives, a_bAnimate);
}

void APlayerManager::PlomData::UpdatePowerUp(TFLOAT a_fDeltaTime)
{
	// A time of 0 or less means no timer is running, and m_uiPowerUp is then left untouched. With
	// 0.01 s left and a step of 0.02 s the time drops to -0.01, the power-up is cleared, and later
	// frames return here.
	if (m_fPowerUpTimeLeft <= 0.0f) return;
	m_fPowerUpTimeLeft -= a_fDeltaTime;
	if (m_fPowerUpTimeLeft <= 0.0f) m_uiPowerUp = 255;
}

// Adds up the low five bits of the sets, one bit a piece. Sets of 0x07 and 0x1F with the rest
// empty give 3 + 5 = 8; bits above the fifth are not counted.
TINT APlayerManager::PlomData::CountBonusPieces() const
{
	TINT iCount = 0;
	for (TUINT8 ucSet : m_aucBonusSets)
		for (TINT iPiece = 0; iPiece < NUM_BONUS_PIECES; iPiece++)
			iCount += (ucSet >> iPiece) & 1;
	return iCount;
}

TBOOL APlayerManager::PlomData::IsBonusSetComplete(TINT a_iSet) const
{
	TASSERT_SITE(a_iSet >= 0 && a_iSet < NUM_BONUS_SETS, "a_iSet >= 0 && a_iSet < APickupBonus::PT_TOTAL_BONUS_SETS",
		"TASSERT");
	// Repeats the assert as a real test, so a bad index returns false instead of reading outside
	// the array.
	if (a_iSet < 0 || a_iSet >= NUM_BONUS_SETS) return TFALSE;
	// Every piece of the set, not one particular piece.
	return (m_aucBonusSets[a_iSet] & BONUS_SET_COMPLETE) == BONUS_SET_COMPLETE;
}

// Gives a sprint level's player the first SPRINT_START_PATTERNS patterns that have a record. It
// adds to the mask and keeps a current pattern already chosen, so Reset has to run first for a
// fresh start.
void APlayerManager::PlomData::InitPatterns()
{
	if (!PlayerManagerIsSprintLevel() || !IsSingletonCreated()) return;
	APlayerManager* pManager = GetSingleton();
	TINT iAdded = 0;
	for (TINT i = 0; i < NUM_REGION_PATTERNS && iAdded < SPRINT_START_PATTERNS; i++) {
		// Indices without a record are passed over and do not use up the allowance: if record 3 is
		// absent and the others exist, the ten patterns are 0..2 and 4..10.
		if (pManager->GetPatternRecord(i) == TNULL) continue;
		m_uiPatternMask |= 1u << i;
		if (m_iCurrentPattern == -1) m_iCurrentPattern = i;
		iAdded++;
	}
}

// Finds the next owned pattern after a_iCurrent, going round past the end; -1 if the player owns
// none that has a record.
TINT APlayerManager::PlomData::FindNextPattern(TINT a_iCurrent) const
{
	if (!IsSingletonCreated()) return -1;
	APlayerManager* pManager = GetSingleton();
	// A start outside 0..15 becomes 0, so -1 (no pattern) and 15 (the last) both begin the search
	// at 0.
	const TINT iStart = (a_iCurrent + 1 >= 0 && a_iCurrent + 1 < NUM_REGION_PATTERNS) ? a_iCurrent + 1 : 0;
	for (TINT n = 0; n < NUM_REGION_PATTERNS; n++) {
		// Sixteen steps cover the whole ring and test a_iCurrent last. With patterns 2 and 5
		// owned, 2 leads to 5 and 5 wraps to 2; with 2 alone owned, 2 is returned again.
		const TINT i = (iStart + n) % NUM_REGION_PATTERNS;
		if ((m_uiPatternMask & (1u << i)) != 0 && pManager->GetPatternRecord(i) != TNULL) return i;
	}
	return -1;
}

// Manager

APlayerManager::APlayerManager()
	: m_iNumPlayers(0)
	, m_uiCurrentPlayer(NO_PLAYER)
	, m_oBarcodePattern{"pattern_barcode.tga", TNULL, 0, BARCODE_PATTERN, 0}
	, m_bFocusOverride(TFALSE)
	, m_vFocusOverride(0.0f, 0.0f, 0.0f, 1.0f)
	, m_pSessionAccess(new APlomSessionAccess)
	, m_uiNumQueuedSSCameras(0)
	, m_uiSSCameraDelay(0)
	, m_aiQueuedSSCameras{}
	, m_eVistaState(0)
	, m_iVistaIndex(0)
	, m_pVistaCameraEntry(TNULL)
	, m_oVistaCamera{}
	, m_awszVistaText{}
	, m_pVistaHud(TNULL)
{
	// Both registries point at the object this manager owns, so the destructor has to take them
	// back before deleting it.
	AConsolePlayerAccess::Set(m_pSessionAccess);
	ACheatGameAccess::Set(m_pSessionAccess);
}

APlayerManager::~APlayerManager()
{
	// Has to come before the delete below, because RemovePlayer calls ShareHeroes, which writes to
	// m_pSessionAccess.
	RemoveAllPlayers();
	// Clears a registry if it still holds this manager's object; one that has since been set to
	// something else is left alone.
	if (AConsolePlayerAccess::Get() == m_pSessionAccess) AConsolePlayerAccess::Set(TNULL);
	if (ACheatGameAccess::Get() == m_pSessionAccess) ACheatGameAccess::Set(TNULL);
	delete m_pSessionAccess;
}

// Publishes a snapshot of the heroes, so it has to run again after a change to a slot's hero or to
// the current player, or the console and the cheats would see the old state.
void APlayerManager::ShareHeroes()
{
	APlomEntity* apHeroes[MAX_PLAYERS];
	TINT iCount = 0;
	for (TINT i = 0; i < MAX_PLAYERS; i++) {
		apHeroes[i] = m_aPlomData[i].m_pPlom;
		// The count is the highest occupied slot plus one, not the number of heroes. Slots 0 and 2
		// give 3, with a null between them that the receiver must expect.
		if (apHeroes[i] != TNULL) iCount = i + 1;
	}
	m_pSessionAccess->SetHeroes(apHeroes, iCount);
	// NO_PLAYER is passed on as -1.
	m_pSessionAccess->SetCurrentPlayer(m_uiCurrentPlayer < MAX_PLAYERS ? TINT(m_uiCurrentPlayer) : -1);
}

void APlayerManager::SetNumPlayers(TINT a_iDesiredPlayers)
{
	TASSERT(a_iDesiredPlayers > 0 && a_iDesiredPlayers <= MAX_PLAYERS);
	if (a_iDesiredPlayers > 0 && a_iDesiredPlayers <= MAX_PLAYERS) m_iNumPlayers = a_iDesiredPlayers;
}

void APlayerManager::SetPlayerColour(TINT a_iPlayer, TINT a_iColour)
{
	// A negative index is turned into MAX_PLAYERS, which GetPlomData rejects. The cast alone would
	// wrap it, and -256 would become slot 0.
	if (PlomData* pData = GetPlomData(TUINT8(a_iPlayer < 0 ? MAX_PLAYERS : a_iPlayer))) pData->m_iColour = a_iColour;
}

void APlayerManager::CreatePlayers()
{
	APlomEntity::ms_bInvincible = TFALSE;
	// Before a number of players is chosen there is nobody to make.
	if (m_iNumPlayers == 0) return;
	// The slot number doubles as the controller number: player 2 reads controller 2.
	for (TINT i = 0; i < m_iNumPlayers; i++)
		CreatePlayer(TUINT8(i), TUINT8(i));
	const TBOOL bMultiplayer = AGameStatus::IsSingletonCreated() && PlayerManagerStatus()->IsMultiplayer();
	// A multiplayer game with a single local player gets no HUD from here.
	if (!(bMultiplayer && m_iNumPlayers == 1)) CreateHud();
	PlaceHeroes();
	SetupColours();
}

void APlayerManager::CreateHud()
{
	// A count outside 1..MAX_PLAYERS falls back to the four-player scene: 0 gives index 3, while 2
	// gives index 1.
	const TINT iIndex = (m_iNumPlayers >= 1 && m_iNumPlayers <= MAX_PLAYERS ? m_iNumPlayers : MAX_PLAYERS) - 1;
	const PlayerManagerHudScene& rHud = s_aPlayerManagerHudScenes[iIndex];
	AGameStateServices& rServices = AGameStateServices::Get();
	// Without the resource there is no HUD.
	if (Varen::TXUIScene* pScene = rServices.CreateScene(rHud.m_szFile, rHud.m_wszScene)) rServices.SetActiveScene(pScene);
}

void APlayerManager::InitAllPatterns()
{
	for (TINT i = 0; i < m_iNumPlayers && i < MAX_PLAYERS; i++)
		m_aPlomData[i].InitPatterns();
}

void APlayerManager::LoadPatternTextures()
{
	APlayerManagerNeighbours& rNeighbours = APlayerManagerNeighbours::Get();
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	for (TINT i = 0; i < rNeighbours.GetNumRegionPatterns(); i++) {
		PatternRecord* pPattern = rNeighbours.GetRegionPattern(i);
		if (pPattern == TNULL) continue;
		// A miss is reported by the lookup; the invalid texture stands in.
		pPattern->m_pTex = pTextures != TNULL ? pTextures->FindTexture(pPattern->m_szName) : TNULL;
		// A flag of 1 becomes 2 and other values become 1, so repeated loads alternate between the
		// two.
		pPattern->m_iFlag = pPattern->m_iFlag == 1 ? 2 : 1;
	}
	m_oBarcodePattern.m_iFlag = 1;
	m_oBarcodePattern.m_pTex = pTextures != TNULL ? pTextures->FindTexture(m_oBarcodePattern.m_szName) : TNULL;
}

// Just forgets the texture pointers; no texture is released here. LoadPatternTextures looks them
// up again.
void APlayerManager::ClearPatternTextures()
{
	APlayerManagerNeighbours& rNeighbours = APlayerManagerNeighbours::Get();
	for (TINT i = 0; i < rNeighbours.GetNumRegionPatterns(); i++)
		if (PatternRecord* pPattern = rNeighbours.GetRegionPattern(i)) pPattern->m_pTex = TNULL;
	m_oBarcodePattern.m_pTex = TNULL;
}

void APlayerManager::Shutdown()
{
	RemoveAllPlayers();
	m_uiNumQueuedSSCameras = 0;
}

// Replaces whatever the slot held with a new hero, its cameras and its starting lives. Returns
// null, with the slot left empty, when no hero could be made.
APlomEntity* APlayerManager::CreatePlayer(TUINT8 a_uiPlayer, TUINT8 a_uiController, const TVector4* a_pvStart)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS || !AEntityFactory::IsSingletonCreated()) return TNULL;
	// Empties the slot first so that the old hero and cameras are destroyed. This also clears the
	// controller and may move the current player, so both are settled further down.
	RemovePlayer(a_uiPlayer);
	PlomData& rData = m_aPlomData[a_uiPlayer];
	ABaseEntity* pEntity = AEntityFactory::GetSingleton()->CreateEntity("APlomEntity");
	TASSERT_SITE((pEntity == TNULL) || pEntity->IsA(&TGetClass(APlomEntity)),
		"( pPlom == TNULL ) || pPlom->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
	if (pEntity == TNULL || !pEntity->IsA(&TGetClass(APlomEntity))) return TNULL;
	rData.m_pPlom = static_cast<APlomEntity*>(pEntity);
	// Comes after m_pPlom is set, because the follow camera takes the hero as its target.
	CreatePlayerCameras(rData);
	rData.m_eCameraMode = CAMERAMODE_Follow;
	rData.ResetLives();
	// With no current player, the one just created takes the role; an existing choice stands.
	if (m_uiCurrentPlayer == NO_PLAYER) m_uiCurrentPlayer = a_uiPlayer;
	rData.m_uiController = a_uiController;
	// The start is optional. Its y is reduced by 10 before the hero is placed, so 50 becomes 40.
	if (a_pvStart != TNULL)
		rData.m_pPlom->RespawnAt(TVector4(a_pvStart->x, a_pvStart->y - 10.0f, a_pvStart->z, a_pvStart->w), TTRUE, TFALSE);
	// RemovePlayer has already published the slot as empty, so the new hero has to be shared
	// again.
	ShareHeroes();
	return rData.m_pPlom;
}

// Leaves the camera pointers null when there is no camera manager, so users of these pointers have
// to test them.
void APlayerManager::CreatePlayerCameras(PlomData& a_rData)
{
	if (!ACameraManager::IsSingletonCreated()) return;
	ACameraManager* pCameras = ACameraManager::GetSingleton();
	a_rData.m_pPlomCamera = Varen::TObject::DownCast<APlomFollowCamera>(pCameras->CreateCamera(ACamera::CT_FOLLOW));
	a_rData.m_pKeyFrameCamera = Varen::TObject::DownCast<AKeyFrameCamera>(pCameras->CreateCamera(ACamera::CT_KEYFRAME));
	a_rData.m_pRespawnCamera = Varen::TObject::DownCast<AScriptedCamera>(pCameras->CreateCamera(ACamera::CT_SCRIPTED));
	if (a_rData.m_pRespawnCamera != TNULL) a_rData.m_pRespawnCamera->Load("Plom_Respawn_Camera.vrb", "camera_Loc");
	// The scripted camera is the respawn camera under a second pointer, not a camera of its own.
	// RemovePlayer therefore destroys it once, through m_pRespawnCamera, and just clears this
	// pointer.
	a_rData.m_pScriptedCamera = a_rData.m_pRespawnCamera;
	const TBOOL bBossLevel = AGameStatus::IsSingletonCreated() && PlayerManagerStatus()->GetSPLevel() == 9;
	// The boss camera is made when a boss exists already or on single-player level 9; elsewhere
	// m_pBossCamera stays null.
	if (ABoss::GetBoss() != TNULL || bBossLevel) {
		a_rData.m_pBossCamera = Varen::TObject::DownCast<AScriptedCamera>(pCameras->CreateCamera(ACamera::CT_SCRIPTED));
		if (a_rData.m_pBossCamera != TNULL) a_rData.m_pBossCamera->Load("Bossmech_camera.vrb", "Bossmech_LB_Camera");
	}
	if (a_rData.m_pPlomCamera != TNULL) a_rData.m_pPlomCamera->SetTarget(a_rData.m_pPlom);
}

void APlayerManager::DestroyPlayerCamera(ACamera* a_pCamera)
{
	if (a_pCamera == TNULL) return;
	TASSERT(ARenderer::IsSingletonCreated());
	// The camera is taken out of the viewports before it is destroyed, so that no viewport is left
	// showing a dead camera.
	if (ARenderer::IsSingletonCreated() && ARenderer::GetSingleton()->GetViewportManager() != TNULL)
		ARenderer::GetSingleton()->GetViewportManager()->RemoveCamera(a_pCamera);
	if (ACameraManager::IsSingletonCreated()) ACameraManager::GetSingleton()->DestroyCamera(a_pCamera);
}

// Destroys the slot's cameras and hero and clears its state. An already empty slot is allowed and
// just has its controller cleared. The colour and the life HUD stay with the slot for the next
// hero.
void APlayerManager::RemovePlayer(TUINT8 a_uiPlayer)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	if (a_uiPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_uiPlayer];
	if (rData.m_pPlom != TNULL) {
		// The cameras go before the hero, since the follow camera targets it.
		DestroyPlayerCamera(rData.m_pPlomCamera);
		DestroyPlayerCamera(rData.m_pKeyFrameCamera);
		DestroyPlayerCamera(rData.m_pRespawnCamera);
		DestroyPlayerCamera(rData.m_pBossCamera);
		rData.m_pPlomCamera = TNULL;
		rData.m_pKeyFrameCamera = TNULL;
		rData.m_pRespawnCamera = TNULL;
		rData.m_pBossCamera = TNULL;
		rData.m_pScriptedCamera = TNULL;
		rData.m_ePendingCameraMode = CAMERAMODE_None;
		if (AEntityFactory::IsSingletonCreated()) AEntityFactory::GetSingleton()->DestroyEntity(rData.m_pPlom);
		rData.Reset();
	}
	rData.m_pPlom = TNULL;
	rData.m_uiController = NO_PLAYER;
	if (m_uiCurrentPlayer == a_uiPlayer) {
		m_uiCurrentPlayer = NO_PLAYER;
		// Hands the role to the lowest occupied slot: the loop runs downwards and the last hit
		// wins, so with heroes left in 1 and 3 the new current player is 1. With nobody left it
		// stays NO_PLAYER.
		for (TINT i = MAX_PLAYERS - 1; i >= 0; i--)
			if (m_aPlomData[i].m_pPlom != TNULL) m_uiCurrentPlayer = TUINT8(i);
	}
	ShareHeroes();
}

// An entity that is not one of the heroes, or null, is ignored.
void APlayerManager::RemovePlayerByPlom(const APlomEntity* a_pPlom)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pPlom);
	if (uiPlayer < MAX_PLAYERS) RemovePlayer(uiPlayer);
}

void APlayerManager::RemoveAllPlayers()
{
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--)
		RemovePlayer(TUINT8(i));
}

// Restarts the players in place: heroes, cameras, colours and controllers are kept, and empty
// slots are skipped.
void APlayerManager::ResetPlayers()
{
	m_uiNumQueuedSSCameras = 0;
	m_uiSSCameraDelay = 0;
	APlomEntity::ms_bInvincible = TFALSE;
	for (PlomData& rData : m_aPlomData) {
		if (rData.m_pPlom == TNULL) continue;
		// Reset comes first because it clears the pattern mask and the camera mode, which
		// InitPatterns and the lines below fill in again.
		rData.Reset();
		rData.ResetLives();
		rData.InitPatterns();
		rData.m_pPlom->OnReset(TNULL);
		rData.m_pPlom->SuspendPhysics(TFALSE);
		rData.m_eCameraMode = CAMERAMODE_Follow;
		rData.m_ePendingCameraMode = CAMERAMODE_Follow;
		rData.m_eCameraTransition = TRANSITION_Idle;
		rData.m_bRespawning = TFALSE;
		rData.m_bRespawnBlend = TFALSE;
		if (rData.m_pPlomCamera != TNULL) rData.m_pPlomCamera->Reset();
	}
	PlaceHeroes();
	for (PlomData& rData : m_aPlomData) {
		if (rData.m_pPlom == TNULL) continue;
		// A second reset after PlaceHeroes, since the heroes the cameras target may have been
		// moved since the first.
		if (rData.m_pPlomCamera != TNULL) rData.m_pPlomCamera->Reset();
		// The first loop put both modes to follow, so this catches a key-frame mode entered since
		// then; one that is also pending is left to run.
		if (rData.m_eCameraMode == CAMERAMODE_KeyFrame && rData.m_ePendingCameraMode != CAMERAMODE_KeyFrame) {
			rData.m_eCameraMode = CAMERAMODE_Follow;
			rData.m_ePendingCameraMode = CAMERAMODE_Follow;
			rData.m_eCameraTransition = TRANSITION_Idle;
		}
	}
	// Viewports exist with the renderer only.
	if (ARenderer::IsSingletonCreated()) AssignViewports();
	SetupColours();
	HideVistaText();
	// Just the pointer is dropped, the scene itself is not destroyed here. On a finished level it
	// is kept.
	if (!(AGameStatus::IsSingletonCreated() && PlayerManagerStatus()->IsLevelFinished())) m_pVistaHud = TNULL;
}

// Per frame

void APlayerManager::Update(TFLOAT a_fDeltaTime)
{
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--)
		UpdatePlayer(a_fDeltaTime, i);
	// Runs after the players, so camera changes asked for during their update are seen in the same
	// frame.
	UpdateCameras(a_fDeltaTime);
	UpdateLetterbox();
}

void APlayerManager::UpdatePlayer(TFLOAT a_fDeltaTime, TINT a_iPlayer)
{
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return;
	PlomData& rData = m_aPlomData[a_iPlayer];
	if (rData.m_pPlom == TNULL) return;
	rData.UpdatePowerUp(a_fDeltaTime);
	rData.m_pPlom->UpdateInput(a_fDeltaTime, rData.m_uiController);
	// Follows UpdateInput, so in the frame a power-up runs out the hero's update still comes
	// before m_uiPowerUpEnd is cleared.
	if (rData.m_uiPowerUp == 255) rData.m_uiPowerUpEnd = 255;
	// Camera regions play no part in free paint.
	if (!PlayerManagerIsFreePaint()) UpdateCameraRegion(a_fDeltaTime, a_iPlayer, TFALSE);
}

void APlayerManager::UpdateLetterbox()
{
	TINT iPlayers = 0;
	TBOOL bKeyFrame = TFALSE;
	for (const PlomData& rData : m_aPlomData) {
		if (rData.m_pPlom == TNULL) continue;
		iPlayers++;
		// Overwritten for each hero found, which is fine because the value is used just when there
		// is exactly one.
		bKeyFrame = rData.m_eCameraMode == CAMERAMODE_KeyFrame;
	}
	if (iPlayers != 1 || !bKeyFrame) return;
	AGameStateServices& rServices = AGameStateServices::Get();
	// This runs every frame, so the letterbox is pushed just while the HUD is the active scene,
	// and not over a menu or another scene.
	if (rServices.GetActiveSceneKind() != AGameStateServices::SCENEKIND_Hud) return;
	if (rServices.GetUIFact(AGameStateServices::UIFACT_TransitionPending)) return;
	if (Varen::TXUIScene* pLetterbox = rServices.CreateScene("letterbox.xur", TNULL)) rServices.PushScene(pLetterbox);
}

void APlayerManager::RenderPlayers()
{
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--)
		if (m_aPlomData[i].m_pPlom != TNULL) m_aPlomData[i].m_pPlom->Render();
}

// Queries

APlomEntity* APlayerManager::FindPlayerPlom(TINT a_iPlayer)
{
	const APlayerManager* pPlayers = GetSingleton();
	return pPlayers != TNULL ? pPlayers->GetPlayerPlom(a_iPlayer) : TNULL;
}

APlomEntity* APlayerManager::GetPlayerPlom(TINT a_iPlayer) const
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	return (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? m_aPlomData[a_iPlayer].m_pPlom : TNULL;
}

APlomEntity* APlayerManager::GetNthPlom(TINT a_iNth) const
{
	const TUINT8 uiPlayer = GetPlayerIndexOfNth(a_iNth);
	return uiPlayer < MAX_PLAYERS ? m_aPlomData[uiPlayer].m_pPlom : TNULL;
}

// Counts occupied slots from 0. With heroes in slots 1 and 3, a_iNth 0 gives 1 and a_iNth 1 gives
// 3; a negative or too large number gives NO_PLAYER.
TUINT8 APlayerManager::GetPlayerIndexOfNth(TINT a_iNth) const
{
	TINT iSeen = 0;
	for (TINT i = 0; i < MAX_PLAYERS; i++) {
		if (m_aPlomData[i].m_pPlom == TNULL) continue;
		if (iSeen++ == a_iNth) return TUINT8(i);
	}
	return NO_PLAYER;
}

TUINT8 APlayerManager::GetPlayerIndex(const ABaseEntity* a_pEntity) const
{
	// Empty slots hold null, so without this test a null entity would match an empty slot.
	if (a_pEntity == TNULL) return NO_PLAYER;
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--)
		if (m_aPlomData[i].m_pPlom == a_pEntity) return TUINT8(i);
	return NO_PLAYER;
}

APlayerManager::PlomData* APlayerManager::GetPlomData(TUINT8 a_uiPlayer)
{
	TASSERT_SITE(a_uiPlayer < MAX_PLAYERS, "a_uiPlayer >= 0 && a_uiPlayer < MAX_PLAYERS", "TASSERT");
	// The record of an empty slot is returned as well, so callers still have to check m_pPlom.
	return a_uiPlayer < MAX_PLAYERS ? &m_aPlomData[a_uiPlayer] : TNULL;
}

APlayerManager::PlomData* APlayerManager::GetPlomData(const ABaseEntity* a_pEntity)
{
	const TUINT8 uiPlayer = GetPlayerIndex(a_pEntity);
	TASSERT_SITE(uiPlayer < MAX_PLAYERS, "uiPlayer >= 0 && uiPlayer < MAX_PLAYERS", "TASSERT");
	return uiPlayer < MAX_PLAYERS ? &m_aPlomData[uiPlayer] : TNULL;
}

APlayerManager::PlomData* APlayerManager::GetCurrentPlomData()
{
	TASSERT_SITE(m_uiCurrentPlayer < MAX_PLAYERS, "uiPlayer >= 0 && uiPlayer < MAX_PLAYERS", "TASSERT");
	return m_uiCurrentPlayer < MAX_PLAYERS ? &m_aPlomData[m_uiCurrentPlayer] : TNULL;
}

APlomEntity* APlayerManager::GetCurrentPlayerPlom() const
{
	return m_uiCurrentPlayer < MAX_PLAYERS ? m_aPlomData[m_uiCurrentPlayer].m_pPlom : TNULL;
}

// An empty slot is accepted and becomes current, and the result is then null. An index out of
// range changes nothing and also returns null.
APlomEntity* APlayerManager::SetCurrentPlayerIndex(TINT a_iPlayer)
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	if (a_iPlayer < 0 || a_iPlayer >= MAX_PLAYERS) return TNULL;
	m_uiCurrentPlayer = TUINT8(a_iPlayer);
	ShareHeroes();
	return m_aPlomData[a_iPlayer].m_pPlom;
}

void APlayerManager::SetCurrentPlayer(const ABaseEntity* a_pPlom)
{
	// Null or an entity that is not a hero leaves no current player, unlike SetCurrentPlayerIndex,
	// which keeps the old one on bad input.
	m_uiCurrentPlayer = GetPlayerIndex(a_pPlom);
	ShareHeroes();
}

TUINT8 APlayerManager::GetController(TINT a_iPlayer) const
{
	return (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? m_aPlomData[a_iPlayer].m_uiController : NO_PLAYER;
}

TINT APlayerManager::GetPlayerColour(TINT a_iPlayer) const
{
	TASSERT_SITE(a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS, "a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS", "TASSERT");
	return (a_iPlayer >= 0 && a_iPlayer < MAX_PLAYERS) ? m_aPlomData[a_iPlayer].m_iColour : 0;
}

void APlayerManager::SetFocusOverride(const Varen::TVector4& a_rvPosition)
{
	m_vFocusOverride = a_rvPosition;
	m_bFocusOverride = TTRUE;
}

TBOOL APlayerManager::GetFocusOverride(Varen::TVector4& a_rvOut) const
{
	// a_rvOut is left untouched when no override is set.
	if (m_bFocusOverride) a_rvOut = m_vFocusOverride;
	return m_bFocusOverride;
}

void APlayerManager::ClearFocusOverride()
{
	m_bFocusOverride = TFALSE;
	m_eVistaState = VISTASTATE_Start;
}

TBOOL APlayerManager::GetRegionFlag(TINT a_iPlayer) const
{
	// A negative index is an accepted way to say no player, so it is answered before the assert.
	if (a_iPlayer < 0) return TFALSE;
	TASSERT(a_iPlayer < MAX_PLAYERS);
	return a_iPlayer < MAX_PLAYERS && m_aPlomData[a_iPlayer].m_bRegionFlag;
}

TBOOL APlayerManager::HasFixedCameraEntry(TINT a_iPlayer) const
{
	if (a_iPlayer < 0) return TFALSE;
	TASSERT(a_iPlayer < MAX_PLAYERS);
	return a_iPlayer < MAX_PLAYERS && m_aPlomData[a_iPlayer].m_pFixedCameraEntry != TNULL;
}

TINT APlayerManager::GetNearestPlayer(const TVector4& a_rvPosition) const
{
	TASSERT_SITE(m_iNumPlayers > 0, "m_iNumPlayers > 0", "GetNumPlayers()>0");
	// With one player the answer is slot 0 without looking at the slots.
	if (m_iNumPlayers == 1) return 0;
	TINT iNearest = 0;
	TFLOAT fNearest = FLT_MAX;
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--) {
		if (m_aPlomData[i].m_pPlom == TNULL) continue;
		const TFLOAT fDistance = TVector4::Distance(m_aPlomData[i].m_pPlom->GetPosition(), a_rvPosition);
		// The loop runs downwards with a strict comparison, so of two equally near heroes the
		// higher slot wins. If no hero exists the result is 0, so the slot returned is not proof
		// of a hero.
		if (fDistance < fNearest) {
			fNearest = fDistance;
			iNearest = i;
		}
	}
	return iNearest;
}

// Heroes without a colour component are skipped, so with no heroes the answer is true.
TBOOL APlayerManager::AreAllPlomsUnpainted() const
{
	for (const PlomData& rData : m_aPlomData) {
		if (rData.m_pPlom == TNULL || rData.m_pPlom->GetColourComponent() == TNULL) continue;
		const TUINT uiColour = rData.m_pPlom->GetColourComponent()->GetColour();
		// A hero is painted when its colour is not 0 and lacks the ink bit; an inked hero counts
		// as unpainted. GetFirstPaintedPlom uses the same test and has to stay in step.
		if (uiColour != 0 && (uiColour & APlomColourComponent::COLOUR_InkBit) == 0) return TFALSE;
	}
	return TTRUE;
}

APlomEntity* APlayerManager::GetFirstPaintedPlom() const
{
	// Searches from the last slot down, so with 0 and 2 painted the hero of slot 2 is returned.
	for (TINT i = MAX_PLAYERS - 1; i >= 0; i--) {
		APlomEntity* pPlom = m_aPlomData[i].m_pPlom;
		if (pPlom == TNULL || pPlom->GetColourComponent() == TNULL) continue;
		const TUINT uiColour = pPlom->GetColourComponent()->GetColour();
		if (uiColour != 0 && (uiColour & APlomColourComponent::COLOUR_InkBit) == 0) return pPlom;
	}
	return TNULL;
}

// True when another hero is in one of the two attack states with a_pPlom as its current target;
// the hero's own attack is ignored.
TBOOL APlayerManager::IsOtherPlayerTargeting(const APlomEntity* a_pPlom) const
{
	for (TINT i = 0; i < m_iNumPlayers && i < MAX_PLAYERS; i++) {
		const APlomEntity* pOther = m_aPlomData[i].m_pPlom;
		if (pOther == TNULL || pOther == a_pPlom || pOther->GetZJumpComponent() == TNULL) continue;
		const APlomZJumpComponent* pZJump = pOther->GetZJumpComponent();
		if (pZJump->GetState() != kPlayerManagerZJumpAttacking && pZJump->GetState() != kPlayerManagerZJumpAttackingEnd)
			continue;
		const APlomZJumpComponent::PriorityTarget* pTarget = pZJump->GetCurrentTarget();
		// The target type is tested before m_pObject is compared, so targets of other kinds do not
		// match.
		if (pTarget != TNULL && pTarget->m_eType == APlomZJumpComponent::PriorityTarget::TARGET_ENTITY &&
			pTarget->m_pObject == a_pPlom)
			return TTRUE;
	}
	return TFALSE;
}

// Patterns

APlayerManager::PatternRecord* APlayerManager::GetPatternRecord(TINT a_iIndex)
{
	TASSERT(a_iIndex < 17);
	if (a_iIndex == BARCODE_PATTERN) return &m_oBarcodePattern;
	if (a_iIndex < 0 || a_iIndex > BARCODE_PATTERN) return TNULL;
	APlayerManagerNeighbours& rNeighbours = APlayerManagerNeighbours::Get();
	for (TINT i = 0; i < rNeighbours.GetNumRegionPatterns(); i++) {
		PatternRecord* pPattern = rNeighbours.GetRegionPattern(i);
		if (pPattern != TNULL && pPattern->m_iIndex == a_iIndex) return pPattern;
	}
	return TNULL;
}

// Hands out the current pattern and moves the player on to the next owned one, so two calls in a
// row can give different patterns. The pattern stays in the mask and comes round again. Returns -1
// for a bad player or when there is no current pattern.
TINT APlayerManager::TakeCurrentPattern(TINT a_iPlayer)
{
	PlomData* pData = GetPlomData(TUINT8(a_iPlayer < 0 ? MAX_PLAYERS : a_iPlayer));
	if (pData == TNULL) return -1;
	const TINT iPattern = pData->m_iCurrentPattern;
	pData->m_iCurrentPattern = pData->FindNextPattern(iPattern);
	return (iPattern >= 0 && iPattern < NUM_REGION_PATTERNS) ? iPattern : -1;
}
