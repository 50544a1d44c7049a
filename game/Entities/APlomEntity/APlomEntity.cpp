/*
 * Runs the hero as an entity: it builds the body, components, effect templates and drawing
 * resources, updates them each frame, draws them and takes them down again. OnCreate and OnDestroy
 * depend on their order, since some parts use others while they are made or deleted. OnUpdate
 * moves the shock wave and the components first, then handles requests and timers, and last clears
 * flags that have to be set anew before the next frame. Drawing has two paths: Render covers the
 * threads, the trail and the character, while the shock wave is drawn by a callback registered
 * with the entity factory.
 */
#include "game/Entities/APlomEntity/APlomEntity.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TRandom.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TSysShader.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomNavRingComponent.h"
#include "game/Entities/APlomEntity/APlomPaintTrail.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomRibbonTrailComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomSoundComponent.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/XUI/InGame/HUD/APlomAmmoHud.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

TDEFINE_CLASS(APlomEntity, ABaseEntity);

TBOOL APlomEntity::ms_bInvincible = TFALSE;
// Cosines let a tilt be tested on the dot product of two unit vectors. The test runs backwards: 15
// degrees is about 0.966, and a larger dot product means a smaller angle.
const TFLOAT APlomEntity::s_fCos70 = std::cos(70.0f * 3.14159265f / 180.0f);
const TFLOAT APlomEntity::s_fCos15 = std::cos(15.0f * 3.14159265f / 180.0f);

using Varen::TMatrix44;
using Varen::TVector4;

namespace {

const TVector4 POINT_ORIGIN(0, 0, 0, 1);
const TVector4 START_RESPAWN_POSITION(-40, -10, 33, 1);

// Spraying starts once the action is held this long and costs a point each interval after.
constexpr TFLOAT SPRAY_START_TIME = 0.2f;
constexpr TFLOAT SPRAY_POINT_INTERVAL = 0.15f;
constexpr TFLOAT THREAD_MIN_LENGTH = 0.05f;
constexpr TFLOAT THREAD_MAX_HALF_WIDTH = 0.2f;
constexpr TFLOAT THREAD_WIDTH_FACTOR = 0.3f;
// The shock wave runs slightly faster than real time.
constexpr TFLOAT SHOCKWAVE_RATE = 1.1f;
constexpr TFLOAT SHOCKWAVE_LIFT = 0.6f;
// The wave's model grows from this scale to Lerp(smallest, largest, size / 10).
constexpr TFLOAT SHOCKWAVE_START_SCALE = 0.01f;
constexpr TFLOAT SHOCKWAVE_SMALLEST_SIZE = 0.65f;
constexpr TFLOAT SHOCKWAVE_LARGEST_SIZE = 1.8f;
// Holds from the constructor until OnCreate works out the damping from the size record; without
// such a record it stays in force.
constexpr TFLOAT POSITION_SPRING_DAMPING = 9.0f;
constexpr TFLOAT RIPPLE_SCALE = 0.2f;

const TCHAR* const EFFECT_TEMPLATE_NAMES[] = {"Plom_Electrocution", "Plom_SpikeHaemorrhage", "Plom_Stunned",
                                              "Plom_Rockslide"};

// One generator shared by the callers in this file and built at the first call.
Varen::TRandom& Random()
{
	static Varen::TRandom s_oRandom;
	return s_oRandom;
}

void SetAxes(TVector4& a_rv, TFLOAT a_fValue)
{
	a_rv.Set(a_fValue, a_fValue, a_fValue, 0.0f);
}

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
    , m_pPaintTrail(TNULL)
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
    , m_apEffectTemplates{}
    , m_pHud(TNULL)
    , m_pAmmoHud(TNULL)
    , m_pEndingChallenge(TNULL)
    , m_iZPlayerAttackStage(0)
    , m_fZPlayerAttackTime(0.0f)
    , m_iCamShakeHotPlateID(-1)
    , m_iCamShakeID(-1)
    , m_fSizeChangeTime(0.0f)
    , m_pCurrentLandmark(TNULL)
    , m_iCurrentLandmarkTrigger(-1)
    , m_pHelpTrigger(TNULL)
    , m_pHudMessageTrigger(TNULL)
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
    , m_uiStepContacts(0)
{
	// The hero's size is not chosen yet, so the stiffness comes from the record of size 0. Without
	// that record it is 0 and the spring does not pull.
	const PlomEntityProperties* pSize0 = FindSizeProperties(0);
	SetAxes(m_oPositionSpring.m_vStiffness, pSize0 != TNULL ? pSize0->m_fSpringStiffness : 0.0f);
	SetAxes(m_oPositionSpring.m_vDamping, POSITION_SPRING_DAMPING);
	m_oScaleSpring.m_fStiffness = 20.0f;
	m_oScaleSpring.m_fDamping = 9.0f;
	const PlomEntityCommonProperties* pCommon = GetCommonProperties();
	if (pCommon != TNULL) m_fTurnRate = pCommon->m_fTurnRate;
	m_Flags |= FLAG_Player | FLAG_Visible;
	SetTicking(TTRUE);
	// Keeps the low byte and replaces the high one: 0x1234 would become 0x2434.
	m_uiGroupFlags = static_cast<TUINT16>((m_uiGroupFlags & 0xFF) | 0x2400);
}

APlomEntity::~APlomEntity()
{
	// A list must be empty when it goes: life pickups still in flight are let go.
	m_oLifeList.RemoveAll();
}

// Points follow the size: a level start size of 2 gives 30 points. Game type 1 gives 30 points
// whatever the level says, and size 3 or the rainbow size unless the size is locked; a locked hero
// keeps the level's size. The applied size stays at the level's value in both cases.
void APlomEntity::SetStartSizeAndPoints(TINT a_iGameType)
{
	// The level table's value indexes the size records: kept within the sizes points give.
	TINT iSize = std::clamp(APlomNeighbours::Get().GetLevelStartSize(), 0, PLOM_SIZE_MAX);
	m_iSize = iSize;
	m_iAppliedSize = iSize;
	if (a_iGameType == 1) {
		m_uiPoints = 30;
		if (!(m_uiFlags & BFLAG_SIZELOCKED)) m_iSize = (m_uiFlags & BFLAG_RAINBOW) ? PLOM_SIZE_RAINBOW : 3;
		return;
	}
	m_uiPoints = TUINT32(10 * iSize + 10);
}

void APlomEntity::OnCreate()
{
	ABaseEntity::OnCreate();
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();

	SetStartSizeAndPoints(APlomNeighbours::GAMETYPE_MP_NONE);
	m_oOwnerInfo.m_iOwnerType = 1;
	m_oOwnerInfo.m_pOwner = this;

	// Before the body: without a colour the body would get the inked mass.
	m_pColourComponent = new APlomColourComponent(this);
	CreateBody(0.0f);

	if (const PlomEntityProperties* pSize = FindSizeProperties(m_iSize)) {
		// The square root of 4 * stiffness * mass is the critical damping, at which a spring
		// settles without swinging past its target; the record's ratio scales it. With stiffness
		// 100, mass 1 and ratio 0.5 the root is 20 and the damping 10, so the spring overshoots a
		// little.
		TFLOAT fStiffness = m_oPositionSpring.m_vStiffness.x;
		SetAxes(m_oPositionSpring.m_vDamping,
		        Varen::TMath::Sqrt(4.0f * fStiffness * m_oPositionSpring.m_fMass) * pSize->m_fSpringDampingRatio);
		TFLOAT r = pSize->m_fRadius;
		SetBoundingExtents(TVector4(r, r, r, 0.0f));
		m_fBoundingRadius = r;
	}

	m_pPaintTrail = new APlomPaintTrail(this);
	m_pAnimationComponent = new APlomAnimationComponent(this);
	m_pNavRingComponent = new APlomNavRingComponent(this);
	// Ribbon trail.
	m_pRibbonTrailComponent = new APlomRibbonTrailComponent(this);
	m_pSoundComponent = new APlomSoundComponent(this);
	m_pZJumpComponent = new APlomZJumpComponent(this);
	m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Hero, 255);
	TASSERT(rNeighbours.HasGameStatus());
	// A game type of 0 or more means multiplayer, a negative one single player. The choice decides
	// the breakpoint file here and whether the shock wave's texture is looked up further down.
	TBOOL bMultiplayer = rNeighbours.GetMultiPlayerGameType() >= 0;
	m_pFXBreakpointComponent =
	    AFXBreakpointComponent::Create(bMultiplayer ? "plom_bodya_mp.vrb" : "plom_bodya.vrb", this, TNULL);

	m_vRespawnPosition = START_RESPAWN_POSITION;
	m_vRespawnFacing = POINT_ORIGIN;
	m_bRespawnHasFacing = TFALSE;
	m_bRespawnCameraFlag = TFALSE;
	m_fRespawnCameraTimeA = 0.0f;
	m_fRespawnCameraTimeB = 1.0f;

	SetBodyPosition(m_vRespawnPosition);
	ZeroVelocities();
	// Target and position start at the same point with no velocity, so the spring is at rest. Had
	// the position stayed elsewhere, the first updates would pull it across to the target.
	m_oPositionSpring.m_vTarget = m_vRespawnPosition;
	m_oPositionSpring.m_vPosition = m_vRespawnPosition;
	m_oPositionSpring.m_vVelocity = POINT_ORIGIN;
	m_vSquashOffset = POINT_ORIGIN;
	m_vModelCentre = m_vRespawnPosition;

	CreateThreadResources();
	// Links the threads in array order: the first has no predecessor and the last no successor.
	// The whole chain then becomes the free list and the used list starts empty, so the two
	// together account for every thread.
	for (TINT i = 0; i < NUM_THREADS; i++) {
		m_aThreads[i].m_pPrev = i > 0 ? &m_aThreads[i - 1] : TNULL;
		m_aThreads[i].m_pNext = i + 1 < NUM_THREADS ? &m_aThreads[i + 1] : TNULL;
	}
	m_oFreeThreads = {&m_aThreads[0], &m_aThreads[NUM_THREADS - 1], NUM_THREADS};
	m_oUsedThreads = {};

	// The templates are the hero's own copies: the electrocution one of the level's loaded
	// effects, the others straight from the effect manager.
	static_assert(sizeof(EFFECT_TEMPLATE_NAMES) / sizeof(EFFECT_TEMPLATE_NAMES[0]) == EFFECT_TEMPLATE_COUNT);
	Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
	for (TINT i = 0; i < EFFECT_TEMPLATE_COUNT; i++) {
		Varen::TParticleEffect* pEffect = TNULL;
		if (i == EFFECT_ElectrocutionTemplate) pEffect = GetLoadedEffect(EFFECT_TEMPLATE_NAMES[i]);
		else if (pParticles != TNULL) pEffect = pParticles->GetEffectManager()->FindEffect(EFFECT_TEMPLATE_NAMES[i]);
		// The clone belongs to the hero and is deleted in OnDestroy. An effect that is not found
		// leaves null in its slot.
		m_apEffectTemplates[i] = pEffect != TNULL ? pEffect->Clone() : TNULL;
	}
	// By now the components exist, so whoever reaches the hero through the neighbours finds them
	// in place. OnDestroy undoes this step first, before anything is deleted.
	rNeighbours.RegisterHero(this);
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton())
		pFactory->AddRenderCallback(this, RenderShockwaveCallback);
	if (!bMultiplayer) m_pShockwaveTexture = FindShockwaveTexture();
	m_fShockwaveTime = 0.0f;
	m_fShockwaveDuration = 0.0f;
	m_fShockwaveAlpha = 1.0f;
	CreateShockwaveModel();
}

Varen::TTexture* APlomEntity::FindShockwaveTexture()
{
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	Varen::TTexture* pTexture = pTextures != TNULL ? pTextures->FindTexture(SHOCKWAVE_TEXTURE) : TNULL;
	// The stand-in for a missing texture is shared: it keeps its own addressing.
	if (pTexture == TNULL || pTexture == pTextures->GetInvalidTexture()) return TNULL;
	// This changes the found texture itself and not a copy: coordinates outside 0 to 1 repeat the
	// image.
	pTexture->SetWrap(Varen::TTexture::ADDRESS_WRAP, Varen::TTexture::ADDRESS_WRAP);
	return pTexture;
}

void APlomEntity::CreateShockwaveModel()
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	m_pShockwaveModel = pFactory != TNULL ? pFactory->CreateUnmanagedInstance(SHOCKWAVE_MODEL, TFALSE, 0, TFALSE) : TNULL;
	Varen::TModelInstance* pEngine = m_pShockwaveModel != TNULL ? m_pShockwaveModel->GetModelInstance() : TNULL;
	Varen::TModel* pModel = pEngine != TNULL ? pEngine->GetModel().Get() : TNULL;
	// Without a model or a level of detail there is no material to change; an instance made above
	// is kept as it is.
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	TASSERT(rLOD.GetMeshCount() == 1);
	Varen::TMesh* pMesh = rLOD.GetMeshCount() > 0 ? rLOD.GetMesh(0) : TNULL;
	// The distortion: the world shader's refraction of the screen behind the wave.
	auto* pMaterial = pMesh != TNULL ? Varen::TObject::DynamicCast<Varen::TWorldMaterialHAL>(pMesh->GetMaterial()) : TNULL;
	if (pMaterial != TNULL) pMaterial->SetBlendMode(Varen::TWorldMaterialHAL::BLENDMODE_HEAT_REFRACTION);
}

void APlomEntity::CreateThreadResources()
{
	// Without the system shader no splat is left and no thread is drawn.
	Varen::TSysShader* pSysShader = Varen::TSysShader::GetSingleton();
	if (pSysShader == TNULL) return;
	Varen::TTextureManager* pTextures = Varen::TTextureManager::GetSingleton();
	// The two materials differ in blend mode, flags and texture. Without a texture manager they
	// are still made, with a null texture.
	auto MakeMaterial = [&](TUINT32 a_uiBlendMode, TUINT32 a_uiFlags, const TCHAR* a_szTexture) {
		Varen::TSysMaterial* pMaterial = pSysShader->CreateMaterial(TNULL);
		pMaterial->Create(a_uiBlendMode);
		pMaterial->SetFlags(a_uiFlags, TTRUE);
		pMaterial->SetTextureNum(1);
		pMaterial->SetTexture(0, pTextures != TNULL ? pTextures->FindTexture(a_szTexture) : TNULL);
		return pMaterial;
	};
	m_pSplatMaterial = MakeMaterial(0, 1, "test_splat.tga");
	// One material serves all the thread meshes, so it is destroyed once, after the meshes. Its
	// flag leaves the target's alpha channel unwritten when a thread is drawn.
	m_pThreadMaterial = MakeMaterial(1, 1 | Varen::TMaterial::FLAGS_NO_ALPHA_WRITE, "thread.tga");
	for (PlomThread& rThread : m_aThreads) {
		Varen::TSysMesh* pMesh = pSysShader->CreateMesh(TNULL);
		// One quad.
		pMesh->Create(0, 4, 4);
		pMesh->SetMaterial(m_pThreadMaterial);
		rThread.m_pMesh = pMesh;
	}
}

void APlomEntity::DestroyThreadResources()
{
	for (PlomThread& rThread : m_aThreads) {
		if (rThread.m_pMesh != TNULL) rThread.m_pMesh->DestroyResource();
		rThread.m_pMesh = TNULL;
	}
	// The loop goes over the addresses of the members, so that the members themselves become null
	// and not copies of them. A second call then finds nothing left to destroy.
	for (Varen::TMaterial** ppMaterial : {&m_pSplatMaterial, &m_pSpareMaterial, &m_pThreadMaterial}) {
		if (*ppMaterial != TNULL) (*ppMaterial)->DestroyMaterial();
		*ppMaterial = TNULL;
	}
}

void APlomEntity::OnUpdate(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	ABaseEntity::OnUpdate(a_fDeltaTime);
	UpdateShockwaveModel(a_fDeltaTime);
	UpdateControlReference(a_fDeltaTime);
	m_Flags |= FLAG_TransformChanged;
	if (m_fHoldTime > 0.0f) m_fHoldTime -= a_fDeltaTime;

	// The components, in this order: each may read what the ones before it set this frame.
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->Update(a_fDeltaTime);
	if (m_pColourComponent != TNULL) m_pColourComponent->OnUpdate(a_fDeltaTime);
	if (m_pPaintTrail != TNULL) m_pPaintTrail->Update();
	// The ribbon trail's and the sound component's turns, reached through the seam.
	rNeighbours.UpdateRibbonTrail(this, a_fDeltaTime);
	rNeighbours.UpdateSound(this, a_fDeltaTime);
	if (m_pZJumpComponent != TNULL) m_pZJumpComponent->Update(a_fDeltaTime);
	if (m_pNavRingComponent != TNULL) m_pNavRingComponent->Update(a_fDeltaTime);

	// The rebuild waits until the components have had their turn. The flag is cleared first, so a
	// request raised during the rebuild is kept for the next frame instead of being lost.
	if (m_uiFlags & BFLAG_REBUILDBODY) {
		m_uiFlags &= ~BFLAG_REBUILDBODY;
		RebuildBody();
	}
	UpdateLiquidRipple(a_fDeltaTime);
	// Not built yet: the shield loop (effect slot 10) following the model's shield bone;
	// APlomAnimationComponent keeps no shield bone and nothing starts the loop.

	if (!(m_uiFlags & BFLAG_PHYSICSSUSPENDED)) {
		if (m_fIdleLookTime > 0.0f) m_fIdleLookTime -= a_fDeltaTime;
		if (m_fGreetTime > 0.0f) m_fGreetTime -= a_fDeltaTime;
	}
	// Runs on while physics is suspended, unlike the two timers above. It may stop slightly below
	// zero, so a test for invulnerability has to ask for a value above zero and not for one
	// unequal to it.
	if (m_fInvulnerableTime > 0.0f) m_fInvulnerableTime -= a_fDeltaTime;
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->OnUpdate(a_fDeltaTime);

	// In single player the pending mark is dropped once the hero's life list is empty.
	if (rNeighbours.GetMultiPlayerGameType() < 0 && m_oLifeList.Size() == 0 &&
	    rNeighbours.IsLifePending(this))
		rNeighbours.SetLifePending(this, TFALSE);

	if (m_uiFlags & BFLAG_RAINBOW) UpdateRainbow(a_fDeltaTime);
	UpdateSpraying(a_fDeltaTime);
	if (m_fSizeChangeTime > 0.0f) m_fSizeChangeTime -= a_fDeltaTime;

	// The hydrant flag has to be set again before each update, because it is cleared below. The
	// first update that finds it missing while the previous flags still hold it is the moment of
	// leaving: the landed animation is requested once, and the next frame's previous flags no
	// longer have the bit.
	if (!(m_uiFlags & BFLAG_INHYDRANT)) {
		m_fHydrantTime = 0.0f;
		m_fHydrantInterval = 0.0f;
		if ((m_uiPrevFlags & BFLAG_INHYDRANT) && m_pAnimationComponent != TNULL) m_pAnimationComponent->RequestLandedAnim();
	}
	// The copy must come before the clear; the other way round the previous flags would lose the
	// hydrant bit and leaving it would go unnoticed.
	m_uiPrevFlags = m_uiFlags;
	m_uiFlags &= ~BFLAG_INHYDRANT;

	// Works like the hydrant flag: a landmark contact has to be reported anew between updates, or
	// the contact effect ends here.
	if (!(m_oMotion.m_uiContactFlags & CONTACT_LANDMARK)) {
		EndEffectSlot(EFFECT_Contact, TFALSE);
	}
	m_oMotion.m_uiContactFlags &= ~CONTACT_LANDMARK;
	TASSERT_MSG((m_iCamShakeHotPlateID >= 0) == (m_eState == STATE_HOTPLATE),
	            "( m_iCamShakeHotPlateID >= 0 ) == ( m_eState == STATE_HOTPLATE )");
}

// Leaves ripples on the liquid while the hero floats, faster as it moves faster. The interval
// falls from 0.5 seconds at rest to 0.3 at speed 5 and to 0.1 from speed 10 on; vertical speed
// does not count.
void APlomEntity::UpdateLiquidRipple(TFLOAT a_fDeltaTime)
{
	TVector4 vVelocity(0, 0, 0, 1);
	if (m_pBody != TNULL) Varen::TPhysicsManager::GetSingleton()->GetLinearVelocity(m_pBody, vVelocity);
	TFLOAT fInterval = Varen::TMath::Lerp(0.5f, 0.1f, std::min(vVelocity.MagnitudeXZ() / 10.0f, 1.0f));
	// The upper bound moves with the interval, so a speed-up shortens a wait already running: 0.45
	// seconds left at rest become 0.1 at speed 10.
	m_fRippleTime = std::clamp(m_fRippleTime - a_fDeltaTime, 0.0f, fInterval);
	if (m_eState != STATE_FLOAT || m_fRippleTime > 0.0f) return;
	// Up is -y, so this asks for a surface within 15 degrees of level. Leaving here does not
	// restart the timer, so a ripple follows as soon as the surface is level enough.
	if (TVector4::DotProduct3(m_oMotion.m_vLiquidNormal, TVector4(0, -1, 0, 0)) <= s_fCos15) return;
	m_fRippleTime = fInterval;
	if (m_oMotion.m_uiContactFlags & FLAG_HIT_WATER)
		APlomNeighbours::Get().StartEffect(this, "Plom_WaterRipple", m_oMotion.m_vLiquidSurface, RIPPLE_SCALE);
}

// Sprays paint in multiplayer while the brake is held. GetColour reports an inked basic colour as
// ink, so such a hero cannot spray, and neither can a white one.
void APlomEntity::UpdateSpraying(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TINT iColour = GetColour();
	TBOOL bSpray = (m_uiButtons & BUTTON_BRAKE) && iColour != COLOUR_WHITE && iColour != COLOUR_INK &&
	               rNeighbours.GetMultiPlayerGameType() >= 0;
	// This branch runs on each frame without spraying. The end animation therefore depends on the
	// flag still being set, which holds for one frame after the spray stops.
	if (!bSpray) {
		m_fSprayTime = 0.0f;
		m_bSpraying = TFALSE;
		if (m_uiFlags & BFLAG_SPRAYING) rNeighbours.SetAnimState(this, ANIMSTATE_SprayEnd);
		m_uiFlags &= ~BFLAG_SPRAYING;
		m_fSprayPointTime = 0.0f;
		EndEffectSlot(EFFECT_Spray, TFALSE);
		return;
	}
	m_fSprayTime += a_fDeltaTime;
	// A press of up to 0.2 seconds sprays nothing and costs nothing.
	if (m_fSprayTime <= SPRAY_START_TIME) return;
	m_bSpraying = TTRUE;
	// Sound and start animation belong to the first spraying frame, so the test has to come before
	// the flag is set below.
	if (!(m_uiFlags & BFLAG_SPRAYING)) {
		rNeighbours.StartSpraySound(this);
		rNeighbours.SetAnimState(this, ANIMSTATE_SprayStart);
	}
	m_uiFlags |= BFLAG_SPRAYING;
	m_fSprayPointTime += a_fDeltaTime;
	// The timer restarts from 0 and drops what ran over: with frames of 0.04 seconds a point goes
	// at 0.16 seconds, on the fourth frame. A single long frame costs one point, however long it
	// is.
	if (m_fSprayPointTime > SPRAY_POINT_INTERVAL) {
		m_fSprayPointTime = 0.0f;
		SpendPaint(1, TFALSE);
	}
	EmitSprayParticle(iColour);
}

// Throws one drop a call out of the top of the ball, with a little sideways scatter. Without the
// particle system or a size record there is no drop.
void APlomEntity::EmitSprayParticle(TINT a_iColour)
{
	APaintParticleSystem* pParticles = APaintParticleSystem::GetInstance();
	const PlomEntityProperties* pSize = FindSizeProperties(m_iSize);
	if (pParticles == TNULL || pSize == TNULL) return;
	Varen::TRandom& rRandom = Random();
	TFLOAT r = pSize->m_fRadius;
	TFLOAT s = pSize->m_fMaxSpin;
	// One draw a statement: the order of a call's arguments is the compiler's.
	const TFLOAT fDirectionX = rRandom.GetFloat(-0.3f, 0.3f);
	const TFLOAT fDirectionZ = rRandom.GetFloat(-0.3f, 0.3f);
	TVector4 vDirection(fDirectionX, -1.0f, fDirectionZ, 0.0f);
	TVector4 vVelocity = vDirection;
	// Spin times radius is the speed of the ball's surface, so drops leave at 0.9 to 1.2 times its
	// highest value. With radius 0.5 and a spin of 10 the factor lies between 4.5 and 6.
	vVelocity.Multiply(rRandom.GetFloat(0.9f * s, 1.2f * s) * r);
	TVector4 vOffset = vDirection;
	vOffset.Multiply(0.8f * r);
	// At 0.8 of the radius the drop starts inside the ball, above its centre, since y points down.
	TVector4 vStart = GetBodyPosition() + vOffset;
	// One drop in five carries the colour's spray effect and, by a draw of its own, one in five
	// leaves a splat.
	Varen::TParticleEffect* pEffect = rRandom.GetFloat() > 0.8f ? GetTintedEffect(a_iColour, TTRUE) : TNULL;
	Varen::TMaterial* pSplat = rRandom.GetFloat() > 0.8f ? m_pSplatMaterial : TNULL;
	pParticles->SpawnParticle(vStart, vVelocity, GetColourARGB(), 0.75f * r, pSplat, pEffect, m_pPaintQueryHelper,
	                          m_pPaintQueryHelperOther);
}

void APlomEntity::OnDestroy()
{
	APlomNeighbours::Get().UnregisterHero(this);
	// The callback holds a bare pointer to this hero and draws the shock wave's model, so it goes
	// before both.
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) pFactory->RemoveRenderCallback(this);
	m_pShockwaveTexture = TNULL;
	// A model that is not null came from the factory, which is why the factory is not tested
	// again.
	if (m_pShockwaveModel != TNULL) AModelFactory::GetSingleton()->DestroyInstance(m_pShockwaveModel);
	m_pShockwaveModel = TNULL;
	DestroyPhantoms();
	DestroyBody();
	DestroyThreadResources();
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) {
		pDecals->ClearDecals();
		pDecals->SetRainbow(TFALSE);
	}
	// Pointers are cleared as soon as their component is deleted, because methods such as
	// SetVisible and GetColour test them for null and may still be called during the teardown.
	delete m_pFXBreakpointComponent;
	m_pFXBreakpointComponent = TNULL;
	delete m_pAnimationComponent;
	m_pAnimationComponent = TNULL;
	delete m_pColourComponent;
	m_pColourComponent = TNULL;
	delete m_pPaintTrail;
	m_pPaintTrail = TNULL;
	delete m_pNavRingComponent;
	m_pNavRingComponent = TNULL;
	// The Z-jump component plays its sounds through the sound component.
	delete m_pZJumpComponent;
	m_pZJumpComponent = TNULL;
	delete m_pSoundComponent;
	m_pSoundComponent = TNULL;
	// Ribbon trail.
	delete m_pRibbonTrailComponent;
	m_pRibbonTrailComponent = TNULL;
	delete m_pCollisionObject;
	m_pCollisionObject = TNULL;
	// The running effects are ended before the templates are deleted below.
	KillEffectInstances();
	for (TINT i = 0; i < EFFECT_TEMPLATE_COUNT; i++) {
		Varen::TParticleEffect::DeleteClone(m_apEffectTemplates[i]);
		m_apEffectTemplates[i] = TNULL;
	}
	// The base class goes last, in mirror image of OnCreate, where it comes first.
	ABaseEntity::OnDestroy();
}

void APlomEntity::KillEffectInstances()
{
	for (TINT i = EFFECT_FIRST_INSTANCE; i < EFFECT_COUNT; i++) EndEffectSlot(i, TTRUE);
}

// The result is a reference, so a slot out of range gets a static empty handle; a local one would
// be gone by the time the caller reads it.
const Varen::TParticleEffectHandle& APlomEntity::GetEffectInstance(TINT a_iSlot) const
{
	static const Varen::TParticleEffectHandle s_hNone;
	TASSERT(a_iSlot >= EFFECT_FIRST_INSTANCE && a_iSlot < EFFECT_COUNT);
	if (a_iSlot < EFFECT_FIRST_INSTANCE || a_iSlot >= EFFECT_COUNT) return s_hNone;
	return m_ahEffects[a_iSlot - EFFECT_FIRST_INSTANCE];
}

Varen::TParticleEffectHandle* APlomEntity::EffectSlot(TINT a_iSlot)
{
	// Callers name their slot: never a template's.
	TASSERT(a_iSlot >= EFFECT_FIRST_INSTANCE && a_iSlot < EFFECT_COUNT);
	// Templates and instances share one numbering, but m_ahEffects holds the instances alone,
	// hence the shift: EFFECT_FIRST_INSTANCE is element 0. A template's slot would give a negative
	// index, so it yields null and callers have to test for that.
	if (a_iSlot < EFFECT_FIRST_INSTANCE || a_iSlot >= EFFECT_COUNT) return TNULL;
	return &m_ahEffects[a_iSlot - EFFECT_FIRST_INSTANCE];
}

// Passes the change on to the parts that draw for themselves. The threads need no call here, since
// Render skips them while the animation component is hidden. A running shock wave is not affected.
void APlomEntity::SetVisible(TBOOL a_bVisible)
{
	ABaseEntity::SetVisible(a_bVisible);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->SetVisible(a_bVisible);
	if (m_pFXBreakpointComponent != TNULL) m_pFXBreakpointComponent->SetEnabled(a_bVisible);
	APlomNeighbours::Get().SetRibbonTrailVisible(this, a_bVisible);
}

void APlomEntity::SetFacing(const TVector4& a_rvDirection)
{
	// Stored as given, neither normalised nor levelled.
	m_vFacingDirection = a_rvDirection;
}

void APlomEntity::OnOutOfBounds()
{
	// A fall out of the world costs no life: the hero is put back at its respawn point.
	const TVector4 vFell = GetBodyPosition();
	Respawn(TTRUE, TTRUE, TNULL);
	APlomNeighbours::Get().CutCamera(this);
	// Read again after the respawn; vFell is a copy, so it still holds the place of the fall.
	const TVector4 vBack = GetBodyPosition();
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_INFO, "Hero %d fell out of the world at (%.2f, %.2f, %.2f): put back at (%.2f, %.2f, %.2f)",
	           APlomNeighbours::Get().GetPlayerIndex(this), double(vFell.x), double(vFell.y), double(vFell.z),
	           double(vBack.x), double(vBack.y), double(vBack.z));
	// Flushed at once for a reader that follows the log as it is written.
	Varen::TUtil::FlushLog();
}

// Gives the lookup index and not the stored one: inked green (19) comes back as 16, so callers can
// compare with a single ink value. Without a colour component the hero counts as white.
TINT APlomEntity::GetColour()
{
	if (m_pColourComponent == TNULL) return COLOUR_WHITE;
	return TINT(APlomColourComponent::GetLookupColour(m_pColourComponent->GetColour()));
}

TUINT32 APlomEntity::GetColourARGB() const
{
	return m_pColourComponent != TNULL ? m_pColourComponent->GetColourARGB()
	                                   : APlomColourComponent::GetPaintARGB(APlomColourComponent::COLOUR_WHITE);
}

void APlomEntity::SetColourIndex(TINT a_iColour)
{
	if (m_pColourComponent != TNULL) m_pColourComponent->SetColour(TUINT(a_iColour));
}

void APlomEntity::ResetColour()
{
	if (m_pColourComponent != TNULL) m_pColourComponent->Reset();
}

TINT APlomEntity::GetZJumpState() const
{
	return m_pZJumpComponent != TNULL ? m_pZJumpComponent->GetState() : TINT(APlomZJumpComponent::STATE_NONE);
}

TVector4 APlomEntity::GetSmoothedPosition() const
{
	TVector4 v = m_oSmoothedMatrix.GetTranslation();
	// Makes the result a point whatever the matrix holds in its fourth component, so that
	// translations apply to it.
	v.w = 1.0f;
	return v;
}

const TVector4& APlomEntity::GetLiquidSurface() const
{
	// The surface has a meaning only while the hero is in liquid, so callers check that first.
	TASSERT(IsInLiquid());
	return m_oMotion.m_vLiquidSurface;
}

void APlomEntity::SetAmmoHud(APlomAmmoHud* a_pAmmoHud)
{
	m_pAmmoHud = a_pAmmoHud;
	// Hands over the current colour at once, so a newly attached display need not wait for the
	// next change. Null detaches the display.
	if (m_pAmmoHud != TNULL) m_pAmmoHud->SetColour(TUINT32(GetColour()));
}

// Outside the three states that count progress the answer is 0. The fraction is cut off: 3 of 8
// gives 37. The result is not capped, so 9 of 8 gives 112.
TINT APlomEntity::GetProgressPercent() const
{
	if (m_eState != STATE_HOTPLATE && m_eState != STATE_LMARK && m_eState != STATE_BOSS) return 0;
	TINT16 iCount = static_cast<TINT16>(m_uiProgressCount);
	// A target of 0 counts as reached, which also keeps the division below from dividing by zero.
	if (m_iProgressTarget == 0) return 100;
	return static_cast<TINT>(TFLOAT(iCount) * 100.0f / TFLOAT(m_iProgressTarget));
}

// Works out a flat strip from the thread's end point to its anchor, turned towards the camera.
// False means there is nothing to draw and the output is left untouched: the thread has no hero
// colour or is too short.
TBOOL APlomEntity::BuildThreadQuad(const PlomThread& a_rThread, const TVector4& a_rvCameraForward, TFLOAT a_fBallAlpha,
                                   ThreadQuad& a_rOut)
{
	if (a_rThread.m_uiHeroColour == 0) return TFALSE;
	TVector4 vAlong = a_rThread.m_vEndPoint - a_rThread.m_vAnchorPoint;
	TFLOAT fLength = vAlong.Magnitude();
	// Also keeps the divisions by the length below from blowing up when both ends meet.
	if (fLength < THREAD_MIN_LENGTH) return TFALSE;
	vAlong.Multiply(1.0f / fLength);
	// A thread gets thinner as it is stretched: at length 3 the half width is 0.1. Up to length
	// 1.5 the cap of 0.2 applies.
	TFLOAT fHalfWidth = std::min(THREAD_WIDTH_FACTOR / fLength, THREAD_MAX_HALF_WIDTH);

	TVector4 vSide;
	// The cross product is at right angles to both the thread and the view, so the strip shows its
	// flat side. It is not normalised: a thread at 30 degrees to the view gets half the width, and
	// one straight along it shrinks to a line.
	vSide.CrossProduct(vAlong, a_rvCameraForward);
	vSide.Multiply(fHalfWidth);
	const TVector4& rEnd = a_rThread.m_vEndPoint;
	const TVector4& rAnchor = a_rThread.m_vAnchorPoint;
	a_rOut.m_avCorner[0] = rEnd - vSide;
	a_rOut.m_avCorner[1] = rAnchor - vSide;
	a_rOut.m_avCorner[2] = rEnd + vSide;
	a_rOut.m_avCorner[3] = rAnchor + vSide;

	TUINT32 uiAlpha = a_rThread.m_uiStuckColour >> 24;
	// Fades the end point's colour with the ball, so an alpha of 128 at ball alpha 0.5 becomes 64.
	// The anchor's colour keeps its own alpha.
	uiAlpha = static_cast<TUINT32>(std::lround(TFLOAT(uiAlpha) * std::clamp(a_fBallAlpha, 0.0f, 1.0f)));
	TUINT32 uiStuck = (a_rThread.m_uiStuckColour & 0x00FFFFFFu) | (uiAlpha << 24);
	// Bit 0 of the corner number picks the anchor, which has v = 1 and the hero's colour; bit 1
	// picks the side. Corner 2 is thus the end point on the far side, with u = 1 and v = 0. The
	// order has to match the corners filled in above.
	for (TINT i = 0; i < 4; i++) {
		a_rOut.m_afU[i] = (i & 2) ? 1.0f : 0.0f;
		a_rOut.m_afV[i] = (i & 1) ? 1.0f : 0.0f;
		a_rOut.m_auiColour[i] = (i & 1) ? a_rThread.m_uiHeroColour : uiStuck;
	}
	return TTRUE;
}

void APlomEntity::Render()
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	if (m_pAnimationComponent != TNULL && m_pAnimationComponent->IsVisible()) {
		ACamera* pCamera = GetCamera();
		// The camera's forward axis (its third row), negated.
		TVector4 vForward(0, 0, -1, 0);
		if (pCamera != TNULL) {
			const TVector4& rvAxis = pCamera->GetMatrix().m_mTransform.AsBasisVector4(2);
			vForward.Set(-rvAxis.x, -rvAxis.y, -rvAxis.z, 0.0f);
		}
		TFLOAT fBallAlpha = m_pAnimationComponent->GetBallAlpha();
		// Goes through the whole array and not the used list; BuildThreadQuad turns down threads
		// without a colour.
		for (const PlomThread& rThread : m_aThreads) {
			ThreadQuad oQuad;
			if (rThread.m_pMesh == TNULL || !BuildThreadQuad(rThread, vForward, fBallAlpha, oQuad)) continue;
			DrawThreadQuad(static_cast<Varen::TSysMesh*>(rThread.m_pMesh), oQuad);
		}
	}
	// Carried by the exit's door, the hero shows no trail: its path, laid while the body is moved
	// to the door's bone every frame, zigzags across the view.
	if (m_eState != STATE_LEVEL_EXIT) rNeighbours.RenderRibbonTrail(this);
	if (m_pAnimationComponent != TNULL) m_pAnimationComponent->Render();
}

// Writes the quad into the thread's mesh again for each drawing, because its corners depend on the
// camera. If the mesh cannot be locked, the thread is not drawn this time.
void APlomEntity::DrawThreadQuad(Varen::TSysMesh* a_pMesh, const ThreadQuad& a_rQuad)
{
	Varen::TSysMesh::LockBuffer oLock;
	if (!a_pMesh->Lock(&oLock) || oLock.pIndices == TNULL) return;
	auto* pVertices = static_cast<Varen::TSysMesh::Vertex*>(oLock.oVertices.apStreams[0]);
	for (TINT i = 0; i < 4; i++) {
		const TVector4& rCorner = a_rQuad.m_avCorner[i];
		// The values have to follow the member order of the vertex type: position, colour, texture
		// coordinates.
		pVertices[i] = {rCorner.x, rCorner.y, rCorner.z, a_rQuad.m_auiColour[i], a_rQuad.m_afU[i], a_rQuad.m_afV[i]};
		oLock.pIndices[i] = TUINT16(i);
	}
	a_pMesh->Unlock(4, 4);
	a_pMesh->Validate();
	a_pMesh->Render();
}

void APlomEntity::StartShockwave(const TVector4& a_rvPos, const TVector4& a_rvDir, TFLOAT a_fDuration, TFLOAT a_fAlpha,
                                 TBOOL a_bOrient)
{
	// The wave is timed without its model too; the model only draws it.
	if (m_fShockwaveTime > 0.0f) return;
	m_fShockwaveTime = a_fDuration;
	m_fShockwaveDuration = a_fDuration;
	m_fShockwaveAlpha = a_fAlpha;
	// Moves the centre 0.6 along +y, which is downwards here because up is -y.
	m_vShockwavePosition = a_rvPos + TVector4(0, SHOCKWAVE_LIFT, 0, 0);
	m_vShockwaveDirection = a_rvDir;
	PlaceShockwaveModel(a_bOrient);
	if (m_pShockwaveModel != TNULL) m_pShockwaveModel->SetScale(SHOCKWAVE_START_SCALE);
}

// Lets a running wave follow its source without touching its time or alpha. It orients the model
// even when the wave was started without orientation.
void APlomEntity::UpdateShockwave(const TVector4& a_rvPos, const TVector4& a_rvDir)
{
	if (m_fShockwaveTime <= 0.0f) return;
	m_vShockwavePosition = a_rvPos + TVector4(0, SHOCKWAVE_LIFT, 0, 0);
	m_vShockwaveDirection = a_rvDir;
	PlaceShockwaveModel(TTRUE);
}

void APlomEntity::PlaceShockwaveModel(TBOOL a_bOrient)
{
	if (m_pShockwaveModel == TNULL) return;
	TMatrix44 oMatrix = TMatrix44::IDENTITY;
	// A zero direction has no length to normalise, so the model then keeps the identity rotation.
	// The other up vector takes over within about 8 degrees of the vertical, where 0.99 of the
	// length is exceeded; looking along its own up vector would leave the sideways axis undefined.
	if (a_bOrient && m_vShockwaveDirection.MagnitudeSq() > 0.0f) {
		// Up is -y; a direction along it looks with +z as up instead.
		const TVector4 vUp = std::fabs(m_vShockwaveDirection.y) < 0.99f * m_vShockwaveDirection.Magnitude() ? TVector4(0, -1, 0, 0)
		                                                                                                  : TVector4(0, 0, 1, 0);
		TVector4 vForward = m_vShockwaveDirection;
		vForward.w = 0.0f;
		vForward.Normalise();
		oMatrix.LookAtDirection(vForward, vUp);
		oMatrix.RotateX(-Varen::TMath::HALF_PI);
	}
	// Set after the rotations, so that they cannot move the position.
	oMatrix.SetTranslation(m_vShockwavePosition);
	m_pShockwaveModel->SetTransform(oMatrix);
}

void APlomEntity::UpdateShockwaveModel(TFLOAT a_fDeltaTime)
{
	if (m_fShockwaveTime <= 0.0f) return;
	if (m_pShockwaveModel != TNULL && m_fShockwaveDuration > 0.0f) {
		const TFLOAT t = (m_fShockwaveDuration - m_fShockwaveTime) / m_fShockwaveDuration;
		// Bigger heroes make bigger waves: size 5 ends at 0.65 + 0.5 * 1.15 = 1.225. Halfway
		// through, the scale is about 0.62.
		const TFLOAT fSize = Varen::TMath::Lerp(SHOCKWAVE_SMALLEST_SIZE, SHOCKWAVE_LARGEST_SIZE, TFLOAT(m_iSize) / 10.0f);
		if (Varen::TModelInstance* pEngine = m_pShockwaveModel->GetModelInstance()) {
			// Starts from the instance's present matrix and replaces the position alone, which
			// keeps the orientation set by PlaceShockwaveModel.
			TMatrix44 oMatrix = pEngine->GetTransform().GetMatrix();
			oMatrix.SetTranslation(m_vShockwavePosition);
			m_pShockwaveModel->SetTransform(oMatrix);
		}
		m_pShockwaveModel->SetScale(Varen::TMath::Lerp(SHOCKWAVE_START_SCALE, fSize, t));
	}
	// Counts down after the drawing values are set, so the first update shows the start scale. A
	// duration of 1.1 is over after one second. The countdown runs without a model too, as
	// otherwise StartShockwave would refuse new waves for good.
	m_fShockwaveTime -= SHOCKWAVE_RATE * a_fDeltaTime;
}

// The pointer was registered as an APlomEntity, and a void pointer may only be cast back to the
// type it came from; registering a base pointer would need another cast here.
void APlomEntity::RenderShockwaveCallback(void* a_pHero)
{
	static_cast<APlomEntity*>(a_pHero)->RenderShockwave();
}

// The wave keeps its full alpha until the time left falls below fFade, then fades evenly to 0.
// With a fraction of 0.25 and a duration of 2, fFade is 1.5, and at 0.75 left the alpha is halved.
// An fFade of 0 or less would spoil the division, so it skips the fade.
TFLOAT APlomEntity::GetShockwaveDrawAlpha() const
{
	const TFLOAT fFade = (1.0f - SHOCKWAVE_FADE_FRACTION) * m_fShockwaveDuration;
	if (m_fShockwaveTime >= fFade || fFade <= 0.0f) return m_fShockwaveAlpha;
	return Varen::TMath::Lerp(0.0f, m_fShockwaveAlpha, m_fShockwaveTime / fFade);
}

void APlomEntity::RenderShockwave()
{
	if (m_fShockwaveTime <= 0.0f || m_pShockwaveModel == TNULL) return;
	Varen::TModelInstance* pEngine = m_pShockwaveModel->GetModelInstance();
	// Without an engine instance there is nowhere to put the alpha, so the model is drawn without
	// the fade.
	if (pEngine == TNULL) return m_pShockwaveModel->Render();
	// The instance's alpha is what the model render hands the render context.
	const TFLOAT fSavedAlpha = pEngine->GetAlpha();
	const TBOOL bSavedBlend = pEngine->IsAlphaBlendEnabled();
	pEngine->SetAlpha(GetShockwaveDrawAlpha());
	pEngine->EnableAlphaBlend(TTRUE);
	m_pShockwaveModel->Render();
	// The alpha and blend state belong to the instance and outlast the call, so both are put back
	// as they were.
	pEngine->SetAlpha(fSavedAlpha);
	pEngine->EnableAlphaBlend(bSavedBlend);
}

// The position from the physics matrix; GetSmoothedPosition reads the smoothed matrix instead, and
// the two can differ.
TVector4 APlomEntity::GetBodyPosition() const
{
	TVector4 v = m_oPhysicsMatrix.GetTranslation();
	v.w = 1.0f;
	return v;
}

// A free camera in the manager takes precedence over the player's own. Callers have to allow for
// null, as Render does.
ACamera* APlomEntity::GetCamera() const
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	ACamera* pCamera = rNeighbours.GetManagerCamera();
	if (pCamera != TNULL && pCamera->GetType() == ACamera::CT_FREE) return pCamera;
	return rNeighbours.GetPlayerCamera(const_cast<APlomEntity*>(this));
}

void APlomEntity::AddTargettingTurret()
{
	if (m_pSoundComponent != TNULL) {
		// Tested before the count goes up, so the targeted sound belongs to the first turret;
		// later ones are reported as extra until the count is back at 0.
		if (m_uiNumTurretsTargettingMe == 0) m_pSoundComponent->PlayTurretTargetedSound();
		else m_pSoundComponent->OnExtraTurretTargeting();
	}
	++m_uiNumTurretsTargettingMe;
}

void APlomEntity::RemoveTargettingTurret()
{
	TASSERT(m_uiNumTurretsTargettingMe > 0);
	// Each call answers one AddTargettingTurret. The test keeps an unmatched call from taking the
	// count below zero, after which the next first turret would no longer be recognised.
	if (m_uiNumTurretsTargettingMe > 0) --m_uiNumTurretsTargettingMe;
}
