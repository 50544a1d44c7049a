#include "game/Entities/APlomEntity/APlomEntity.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"

TDEFINE_CLASS(APlomEntity, ABaseEntity);

TBOOL APlomEntity::ms_bInvincible = TFALSE;
const TFLOAT APlomEntity::s_fCos70 = std::cos(70.0f * 3.14159265f / 180.0f);
const TFLOAT APlomEntity::s_fCos15 = std::cos(15.0f * 3.14159265f / 180.0f);

namespace {

const Varen::TVector4 POINT_ORIGIN(0, 0, 0, 1);

} // namespace

APlomEntity::APlomEntity()
    : m_oPhysicsMatrix(Varen::TMatrix44::IDENTITY)
    , m_oModelMatrix(Varen::TMatrix44::IDENTITY)
    , m_eState(STATE_ROLL)
    , m_uiPoints(0)
    , m_iSize(0)
    , m_iAppliedSize(0)
    , m_fLandmarkGlowTime(0.0f)
    , m_pColourComponent(TNULL)
    , m_pDecalTrail(TNULL)
    , m_pRibbonTrailComponent(TNULL)
    , m_pSoundComponent(TNULL)
    , m_pZJumpComponent(TNULL)
    , m_pAnimationComponent(TNULL)
    , m_pFXBreakpointComponent(TNULL)
    , m_pNavRingComponent(TNULL)
    , m_pBody(TNULL)
    , m_oCollisionEventHandler(this)
    , m_oPhysicsMover(this)
    , m_oPhysicsPlugin(this)
    , m_pCollisionObject(TNULL)
    , m_pLiquidRayCastHelper(TNULL)
    , m_pUnk424(TNULL)
    , m_pJellyQueryHelper(TNULL)
    , m_pSoftCollisionQueryHelper(TNULL)
    , m_pPaintQueryHelper(TNULL)
    , m_pPaintQueryHelperOther(TNULL)
    , m_vSquashOffset(POINT_ORIGIN)
    , m_vModelCentre(POINT_ORIGIN)
    , m_vJellyPosition(POINT_ORIGIN)
    , m_vFacingDirection(0, 0, 1, 1)
    , m_qFacing(POINT_ORIGIN)
    , m_vRespawnPosition(POINT_ORIGIN)
    , m_vRespawnFacing(POINT_ORIGIN)
    , m_vAnchorPosition(POINT_ORIGIN)
    , m_vLastStepPosition(POINT_ORIGIN)
    , m_uiFlags(0)
    , m_uiPrevFlags(0)
    , m_uiButtons(0)
    , m_uiPrevButtons(0)
    , m_fStateTime(0.0f)
    , m_fJumpGrace(0.0f)
    , m_fFloatTime(0.0f)
    , m_fDrainTime(0.0f)
    , m_fDripTime(0.0f)
    , m_fSpinSprayTime(0.0f)
    , m_fSplashSquashScale(1.0f)
    , m_fRecoilTime(0.0f)
    , m_fZappedTime(0.0f)
    , m_fInkedTime(0.0f)
    , m_fDeathTime(0.0f)
    , m_fRippleTime(0.0f)
    , m_fIdleLookTime(0.0f)
    , m_fIdleLookReload(5.0f)
    , m_fGreetTime(0.0f)
    , m_fTurnRate(0.0f)
    , m_fInvulnerableTime(-1.0f)
    , m_fStuckTime(0.0f)
    , m_fMovingTime(0.0f)
    , m_fHydrantTime(0.0f)
    , m_fHydrantInterval(0.0f)
    , m_fRainbowColourTime(0.0f)
    , m_fRainbowTime(0.0f)
    , m_uiRainbowSavedPoints(0)
    , m_fSprayPointTime(0.0f)
    , m_fSprayTime(0.0f)
    , m_fControlDirectionHold(0.0f)
    , m_vControlDirection(1, 0, 0, 1)
    , m_vLaunchDirection(POINT_ORIGIN)
    , m_vLaunchPosition(POINT_ORIGIN)
    , m_vFallStart(POINT_ORIGIN)
    , m_iController(-1)
    , m_vSquashNormal(0, -1, 0, 1)
    , m_fSquash(1.0f)
    , m_fSquashScale(1.0f)
    , m_vStretchDirection(0, -1, 0, 1)
    , m_fStretch(1.0f)
    , m_fStretchScale(1.0f)
    , m_fStretchTime(0.0f)
    , m_pSplatMaterial(TNULL)
    , m_pSpareMaterial(TNULL)
    , m_pThreadMaterial(TNULL)
    , m_fThreadDistance(0.0f)
    , m_vThreadPosition(POINT_ORIGIN)
    , m_iLeechbotsAttached(0)
    , m_iMaxLeechbotsAttached(0)
    , m_uiHitCount(0)
    , m_uiProgressCount(0)
    , m_iProgressTarget(0)
    , m_apEffects{}
    , m_pHud(TNULL)
    , m_pColourListener(TNULL)
    , m_iZPlayerAttackStage(0)
    , m_fZPlayerAttackTime(0.0f)
    , m_iCamShakeHotPlateID(-1)
    , m_iCamShakeID(-1)
    , m_fSizeChangeTime(0.0f)
    , m_pCurrentLandmark(TNULL)
    , m_iCurrentLandmarkTrigger(-1)
    , m_pHelpTrigger(TNULL)
    , m_pHotPlate(TNULL)
    , m_pLauncher(TNULL)
    , m_pLevelExit(TNULL)
    , m_bPlomVisionOpen(TFALSE)
    , m_bLifeLostShown(TFALSE)
    , m_bRespawnHasFacing(TFALSE)
    , m_bRespawnWithCamera(TFALSE)
    , m_bRespawnCameraFlag(TFALSE)
    , m_fRespawnCameraTimeA(0.0f)
    , m_fRespawnCameraTimeB(1.0f)
    , m_bSpraying(TFALSE)
    , m_iPendingPoints(-1)
    , m_iPendingColour(-1)
    , m_pShockwaveModel(TNULL)
    , m_fShockwaveTime(0.0f)
    , m_fShockwaveDuration(0.0f)
    , m_fShockwaveAlpha(1.0f)
    , m_vShockwavePosition(POINT_ORIGIN)
    , m_vShockwaveDirection(POINT_ORIGIN)
    , m_pShockwaveTexture(TNULL)
    , m_oPrevPhysicsMatrix(Varen::TMatrix44::IDENTITY)
    , m_oCurPhysicsMatrix(Varen::TMatrix44::IDENTITY)
    , m_iLastPhysicsStep(0)
    , m_iStepsBetween(0)
    , m_oSmoothedMatrix(Varen::TMatrix44::IDENTITY)
{
	m_oScaleSpring.m_fStiffness = 20.0f;
	m_oScaleSpring.m_fDamping = 9.0f;
	m_Flags |= FLAG_Player | 0x4;
	SetTicking(TTRUE);
	m_uiGroupFlags = static_cast<TUINT16>((m_uiGroupFlags & 0xFF) | 0x2400);
}

APlomEntity::~APlomEntity() = default;

void APlomEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	ABaseEntity::OnUpdate(a_fDeltaTime);
}

void APlomEntity::OnOutOfBounds() {}

void APlomEntity::OnCreate()
{
	ABaseEntity::OnCreate();
}

void APlomEntity::OnDestroy()
{
	ABaseEntity::OnDestroy();
}

void APlomEntity::SetVisible(TBOOL a_bVisible)
{
	ABaseEntity::SetVisible(a_bVisible);
}

void APlomEntity::SetFacing(const Varen::TVector4& a_rvDirection)
{
	m_vFacingDirection = a_rvDirection;
}

TINT APlomEntity::GetColour()
{
	return COLOUR_WHITE;
}

void APlomEntity::OnReset(ABaseEntity* a_pCaller)
{
	ABaseEntity::OnReset(a_pCaller);
}

Varen::TVector4 APlomEntity::GetBodyPosition() const
{
	Varen::TVector4 v = m_oPhysicsMatrix.GetTranslation();
	v.w = 1.0f;
	return v;
}

void APlomEntity::APlomCollisionEventHandler::OnContactPointAdded(Varen::TPhysicsCollisionInfo&) {}
void APlomEntity::APlomCollisionEventHandler::OnContactProcess(Varen::TPhysicsCollisionInfo&) {}
void APlomEntity::APlomPhysicsMover::Update(TFLOAT, Varen::TPhysicsManager*) {}
void APlomEntity::APlomPhysicsPlugin::PreStep(TFLOAT, Varen::TPhysicsManager*) {}
void APlomEntity::APlomPhysicsPlugin::PostStep(Varen::TPhysicsManager*) {}
