#include "game/GameController/APlayerManager.h"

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
	Reset();
}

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
	m_uiPowerUp = 255;
	m_uiPowerUpEnd = 255;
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

TBOOL APlayerManager::PlomData::IsInCameraSequence() const { return TFALSE; }
TBOOL APlayerManager::PlomData::IsKeyFrameShotOf(TINT) const { return TFALSE; }
void APlayerManager::PlomData::ResetLives() {}
void APlayerManager::PlomData::LoseLife(TBOOL) {}
void APlayerManager::PlomData::AddLife() {}
void APlayerManager::PlomData::UpdatePowerUp(TFLOAT) {}
TINT APlayerManager::PlomData::CountBonusPieces() const { return 0; }
TBOOL APlayerManager::PlomData::IsBonusSetComplete(TINT) const { return TFALSE; }
void APlayerManager::PlomData::InitPatterns() {}
TINT APlayerManager::PlomData::FindNextPattern(TINT) const { return -1; }

APlayerManager::APlayerManager()
	: m_iNumPlayers(0)
	, m_uiCurrentPlayer(NO_PLAYER)
	, m_oBarcodePattern{"pattern_barcode.tga", TNULL, 0, BARCODE_PATTERN}
	, m_uiNumQueuedSSCameras(0)
	, m_uiSSCameraDelay(0)
	, m_aiQueuedSSCameras{}
	, m_eVistaState(0)
	, m_iVistaIndex(0)
	, m_pVistaCameraEntry(TNULL)
	, m_oVistaCamera{}
	, m_pVistaHud(TNULL)
{
}

APlayerManager::~APlayerManager() { RemoveAllPlayers(); }

void APlayerManager::SetNumPlayers(TINT) {}
void APlayerManager::SetPlayerColour(TINT, TINT) {}
void APlayerManager::CreatePlayers() {}
void APlayerManager::InitAllPatterns() {}
void APlayerManager::LoadPatternTextures() {}
void APlayerManager::ClearPatternTextures() {}
void APlayerManager::ResetPlayers() {}
void APlayerManager::Shutdown() {}
APlomEntity* APlayerManager::CreatePlayer(TUINT8, TUINT8, const Varen::TVector4*) { return TNULL; }
void APlayerManager::RemovePlayer(TUINT8) {}
void APlayerManager::RemovePlayerByPlom(const APlomEntity*) {}
void APlayerManager::RemoveAllPlayers() {}
void APlayerManager::PlaceHeroes() {}
void APlayerManager::PlaceAtStartPoints() {}
void APlayerManager::PlaceAtStartPointsMP() {}
void APlayerManager::ApplyQueuedAnimState(TINT) {}
void APlayerManager::SetupColours() {}
void APlayerManager::GetTeamColours(TINT&, TINT&) const {}
void APlayerManager::CreateHud() {}
void APlayerManager::Update(TFLOAT) {}
void APlayerManager::UpdatePlayer(TFLOAT, TINT) {}
void APlayerManager::RenderPlayers() {}
APlomEntity* APlayerManager::GetPlayerPlom(TINT) const { return TNULL; }
APlomEntity* APlayerManager::GetNthPlom(TINT) const { return TNULL; }
TUINT8 APlayerManager::GetPlayerIndexOfNth(TINT) const { return NO_PLAYER; }
TUINT8 APlayerManager::GetPlayerIndex(const ABaseEntity*) const { return NO_PLAYER; }
APlayerManager::PlomData* APlayerManager::GetPlomData(TUINT8) { return TNULL; }
APlayerManager::PlomData* APlayerManager::GetPlomData(const ABaseEntity*) { return TNULL; }
APlayerManager::PlomData* APlayerManager::GetCurrentPlomData() { return TNULL; }
APlomEntity* APlayerManager::GetCurrentPlayerPlom() const { return TNULL; }
APlomEntity* APlayerManager::SetCurrentPlayerIndex(TINT) { return TNULL; }
void APlayerManager::SetCurrentPlayer(const ABaseEntity*) {}
TUINT8 APlayerManager::GetController(TINT) const { return NO_PLAYER; }
TINT APlayerManager::GetPlayerColour(TINT) const { return 0; }
TBOOL APlayerManager::GetRegionFlag(TINT) const { return TFALSE; }
TBOOL APlayerManager::HasFixedCameraEntry(TINT) const { return TFALSE; }
TINT APlayerManager::GetNearestPlayer(const Varen::TVector4&) const { return 0; }
TBOOL APlayerManager::AreAllPlomsUnpainted() const { return TTRUE; }
APlomEntity* APlayerManager::GetFirstPaintedPlom() const { return TNULL; }
TBOOL APlayerManager::IsOtherPlayerTargeting(const APlomEntity*) const { return TFALSE; }
APlayerManager::PatternRecord* APlayerManager::GetPatternRecord(TINT) { return TNULL; }
TINT APlayerManager::TakeCurrentPattern(TINT) { return -1; }
