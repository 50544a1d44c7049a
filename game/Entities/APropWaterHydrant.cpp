/*
 * A prop that opens when a player hero touches or hits it, then sprays and washes the paint off
 * heroes near it until it leaves the view. A hit swaps the closed model for the second one, starts
 * sound and spray, and throws a burst in the hero's colour. While open it ticks: each update tests
 * its visibility, and each hero within the spray is washed, which removes the colour and moves the
 * points one at a time towards a common level. SetOpen is the one place that changes the open
 * state, so model, sound and spray stay in step. The two effects are static, shared by all
 * hydrants, and must be loaded before one opens.
 */
#include "game/Entities/APropWaterHydrant.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/AEntityPhysicsMover.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropNeighbours.h"
#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/AModelInstance2.h"
#include "game/Sound/ASoundInterface.h"

using Varen::TMatrix44;
using Varen::TVector4;

TDEFINE_CLASS(APropWaterHydrant, AProp);

// The spray is the manager's own effect and is only borrowed here; the burst is a clone owned by
// this class, because Burst recolours it.
Varen::TParticleEffect* APropWaterHydrant::sm_pSprayEffect = TNULL;
Varen::TParticleEffect* APropWaterHydrant::sm_pBurstEffect = TNULL;

// Indexed by the hero's colour number. Entry 0 is never used, as Burst returns early for colour 0.
const TUINT32 APropWaterHydrant::s_auiBurstColours[NUM_BURST_COLOURS] = {
    0x00FFFFFF, 0xFFF1D507, 0xFF0E697B, 0xFF668527, 0xFFAE280D, 0xFFF38701, 0xFFA582BC, 0xFF706741, 0xFFFF9480,
    0xFF24D6CD, 0xFF8CE8B3, 0xFF7342BA, 0xFF005EA3, 0xFF94E735, 0xFFAE780D, 0xFFE340A7, 0xFF2A2718,
};

namespace {

constexpr TFLOAT kHydrantHalfPi = 1.5707964f;
// The hero's points never refill past this.
constexpr TUINT32 kHydrantMaxPoints = 100;

Varen::TParticleEffectManager* HydrantEffectManager() { return AFXCompositionInstance::GetEffectManager(); }

Varen::TParticleEffectHandle StartHydrantEffect(Varen::TParticleEffect* a_pEffect, const TMatrix44& a_rMatrix)
{
	Varen::TParticleEffectManager* pEffects = HydrantEffectManager();
	Varen::TParticleEffectHandle hInstance = pEffects != TNULL ? pEffects->CreateInstance(a_pEffect) : TNULL;
	hInstance->SetMatrix(a_rMatrix);
	return hInstance;
}

// Accepts a null component, since a hydrant without a "Mesh2" has no second model.
void ShowHydrantModel(AEntityModelComponent* a_pModel, TBOOL a_bShown)
{
	AModelInstance2* pInstance = a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
	if (pInstance != TNULL) pInstance->SetFlag(AModelInstance2::FLAG_Visible, a_bShown);
}

void BlendHydrantModel(AEntityModelComponent* a_pModel)
{
	AModelInstance2* pInstance = a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
	Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	pEngine->EnableAlphaBlend(TTRUE);
	pEngine->SetAlpha(1.0f);
}

} // namespace

// Starts closed with no loop sound, which is the state SetOpen compares against on its first call.
APropWaterHydrant::APropWaterHydrant() : m_bOpen(TFALSE), m_bLoopPlaying(TFALSE), m_pSecondModel(TNULL) {}

// Stops the loop sound and the spray first, as both were started for this entity. SetOpen swaps
// the two component pointers, so the one deleted here is whichever model is not in use at that
// moment.
APropWaterHydrant::~APropWaterHydrant()
{
	StopLoop();
	KillSpray();
	delete m_pSecondModel;
}

// Unloads first, so that loading twice does not leak the earlier burst clone. Without an effect
// manager both pointers stay null.
void APropWaterHydrant::LoadEffects()
{
	UnloadEffects();
	Varen::TParticleEffectManager* pEffects = HydrantEffectManager();
	if (pEffects == TNULL) return;
	sm_pSprayEffect = pEffects->FindEffect(EFFECT_Spray);
	if (const Varen::TParticleEffect* pBurst = pEffects->FindEffect(EFFECT_Burst)) sm_pBurstEffect = pBurst->Clone();
}

void APropWaterHydrant::UnloadEffects()
{
	sm_pSprayEffect = TNULL;
	// Only the clone is deleted; the spray effect belongs to the manager and is just forgotten.
	Varen::TParticleEffect::DeleteClone(sm_pBurstEffect);
	sm_pBurstEffect = TNULL;
}

void APropWaterHydrant::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	m_fAmbientScale = 1.0f;
	if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetLightTexMag(1.0f);
	const TCHAR* szMesh2 = TNULL;
	a_rData.GetString(szMesh2, "Mesh2");
	// Frees the component of an earlier read, so reading the parameters again does not leak it.
	delete m_pSecondModel;
	m_pSecondModel = TNULL;
	if (szMesh2 != TNULL && szMesh2[0] != '\0') {
		m_pSecondModel = new AEntityModelComponent(this, szMesh2);
		if (AModelInstance2* pInstance = m_pSecondModel->GetModelInstance()) {
			// The second model stays hidden until SetOpen swaps it in; otherwise both models would
			// be drawn on top of each other.
			pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
			pInstance->SetLightTexMag(m_fAmbientScale);
		}
	}
	CreateBody(a_rData);
}

// Builds the collision body and its mover. Physics data from the level takes precedence; without
// it, a capsule is made from the class constants, turned a quarter circle about X and moved down
// by its radius. With no "Hydrant" description there is neither body nor mover.
void APropWaterHydrant::CreateBody(const AEntityLoader::EntityData& a_rData)
{
	const Varen::TVRB* pVRB;
	const AEntityPhysicsData::Description* pDescription = FindPhysicsDescription("Hydrant", pVRB);
	if (pDescription == TNULL) return;
	const AEntityParam::Physics* pParam = TNULL;
	if (a_rData.GetPhysicsData(pParam)) {
		CreatePhysicsFromData(pDescription, pVRB, *pParam, TFALSE);
	}
	else {
		AEntityPhysicsData::Shape oCapsule;
		oCapsule.m_eType = Varen::TShapeBaseClass::SHAPE_CAPSULE;
		oCapsule.m_oMatrix = TMatrix44::IDENTITY;
		oCapsule.m_oMatrix.RotateX(kHydrantHalfPi);
		oCapsule.m_oMatrix.SetTranslation(TVector4(0.0f, -CAPSULE_RADIUS, 0.0f, 1.0f));
		oCapsule.m_vParams = TVector4(CAPSULE_HEIGHT, CAPSULE_RADIUS, 0.0f, 0.0f);
		CreatePhysicsData(*pDescription, &oCapsule, 1, TFALSE);
	}
	if (GetPhysicsData() != TNULL) SetPhysicsMover(new AEntityPhysicsMover(this, GetPhysicsData()));
}

void APropWaterHydrant::OnLevelLoaded()
{
	AProp::OnLevelLoaded();
	SetVisible(TTRUE);
	SetOpen(TFALSE);
	SetTicking(TFALSE);
}

// The first hit opens the hydrant, and every accepted hit washes the hero. The message goes on to
// the prop base in all cases.
void APropWaterHydrant::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 eMessage = a_pPacket->GetMessage();
	if ((eMessage == MESSAGE_Hit || eMessage == AEntityIOPacket::MESSAGE_TOUCHED) && a_pCaller != TNULL &&
	    a_pCaller->IsFlagged(FLAG_Player)) {
		// Another kind of player entity has no colour or wash clock: it is ignored.
		APlomEntity* pHero = Varen::TObject::DynamicCast<APlomEntity>(a_pCaller);
		TASSERT_SITE(pHero != TNULL, "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
		if (pHero != TNULL) {
			if (!m_bOpen) {
				SetTicking(TTRUE);
				SetOpen(TTRUE);
				RemoveFromSimulation();
				// Must come before WashPlom, which washes off the colour that the burst is tinted
				// with.
				Burst(pHero);
			}
			// A time step of zero washes the colour off at once but does not advance the points
			// timer; that is left to the updates.
			WashPlom(pHero, 0.0f);
		}
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}

void APropWaterHydrant::Burst(APlomEntity* a_pHero)
{
	const APlomColourComponent* pColour = a_pHero->GetColourComponent();
	TUINT32 uiColour = pColour != TNULL ? pColour->GetColour() : 0;
	// Any colour with the ink bit counts as plain ink. This has to precede the range check, which
	// would otherwise judge the raw value with its bit still set.
	if (uiColour & COLOUR_InkBit) uiColour = COLOUR_Ink;
	if (uiColour == 0 || uiColour >= TUINT32(NUM_BURST_COLOURS) || sm_pBurstEffect == TNULL) return;
	AParticleEffectHelper::SetColour(sm_pBurstEffect, s_auiBurstColours[uiColour], BURST_SYSTEM_Paint);
	AParticleEffectHelper::SetColour(sm_pBurstEffect, s_auiBurstColours[uiColour], BURST_SYSTEM_Spray);
	const TVector4& rvTranslation = GetPosition();
	TASSERT_SITE(rvTranslation.w == 1.0f, "rcTranslation.w == 1.0f", "TASSERT");
	TMatrix44 oAt = TMatrix44::IDENTITY;
	oAt.SetTranslation(rvTranslation);
	StartHydrantEffect(sm_pBurstEffect, oAt);
}

// Models and sounds change only when the state differs from m_bOpen, so m_bOpen is written last.
// Blending and the spray are handled on every call, which lets a repeated close serve as a reset.
void APropWaterHydrant::SetOpen(TBOOL a_bOpen)
{
	if (a_bOpen != m_bOpen) {
		std::swap(m_pModelComponent, m_pSecondModel);
		ShowHydrantModel(m_pSecondModel, TFALSE);
		// The incoming model takes the entity's transform before it is shown, so it appears where
		// the other one stood.
		if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
		ShowHydrantModel(m_pModelComponent, TTRUE);
		if (a_bOpen) {
			ASoundInterface::PlayEvent3D(SOUNDGROUP_Hydrant, SOUND_Burst, GetPosition());
			if (!m_bLoopPlaying) {
				APropNeighbours::Get().StartEntitySound(this, SOUNDGROUP_Hydrant, SOUND_Loop);
				m_bLoopPlaying = TTRUE;
			}
		}
		else {
			StopLoop();
		}
	}
	BlendHydrantModel(m_pModelComponent);
	BlendHydrantModel(m_pSecondModel);
	if (a_bOpen) {
		// A running spray is kept, so opening twice does not start a second instance over the held
		// handle.
		if (m_hSprayInstance == TNULL) {
			m_hSprayInstance = StartHydrantEffect(sm_pSprayEffect, GetTransform());
		}
	}
	else {
		KillSpray();
	}
	m_bOpen = a_bOpen;
}

void APropWaterHydrant::StopLoop()
{
	if (!m_bLoopPlaying) return;
	APropNeighbours::Get().StopEntitySound(this, SOUNDGROUP_Hydrant, SOUND_Loop);
	m_bLoopPlaying = TFALSE;
}

void APropWaterHydrant::KillSpray()
{
	m_hSprayInstance->Kill();
	m_hSprayInstance = TNULL;
}

void APropWaterHydrant::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	if (!m_bOpen) return;
	// Once out of view the hydrant closes and stops ticking, ready for another hit.
	if (!IsSeen()) {
		SetVisible(TTRUE);
		SetOpen(TFALSE);
		SetTicking(TFALSE);
	}
	WashPlayers(a_fDeltaTime);
}

// Tests a bounding sphere scaled by the largest axis, so uneven scaling cannot make it too small:
// radius 2 with scale (1, 3, 1) gives 6. Without a model the radius is 0 and only the position is
// tested.
TBOOL APropWaterHydrant::IsSeen() const
{
	const AModelInstance2* pInstance = GetModelInstance();
	const Varen::TModelInstance* pEngine = pInstance != TNULL ? pInstance->GetModelInstance() : TNULL;
	TFLOAT fRadius = 0.0f;
	if (pEngine != TNULL && pEngine->GetModel().Get() != TNULL) {
		Varen::TModel* pModel = const_cast<Varen::TModel*>(pEngine->GetModel().Get());
		const Varen::TVector4& rvScale = pInstance->GetScale();
		fRadius = pModel->GetLOD(0).GetBoundingSphere().GetRadius() * std::max({rvScale.x, rvScale.y, rvScale.z});
	}
	return APropNeighbours::Get().IsSphereVisible(GetPosition(), fRadius);
}

void APropWaterHydrant::WashPlayers(TFLOAT a_fDeltaTime)
{
	APlomNeighbours& rPlayers = APlomNeighbours::Get();
	const TINT iPlayers = rPlayers.GetNumPlayers();
	for (TINT i = 0; i < iPlayers; i++) {
		APlomEntity* pHero = rPlayers.GetPlayerHero(i);
		if (pHero == TNULL) continue;
		const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(pHero->GetPlomSize());
		const TFLOAT fRadius = pSize != TNULL ? pSize->m_fRadius : 0.0f;
		if (IsInSpray(GetPosition(), pHero->GetBodyPosition(), fRadius)) WashPlom(pHero, a_fDeltaTime);
	}
}

// The spray is an upright cylinder reaching from the hydrant's position down by SPRAY_HEIGHT, and
// the body is widened by its radius on each side. With the hydrant at height 0, a body of radius 1
// at height 2 is outside, since its underside at 1 is above the top.
TBOOL APropWaterHydrant::IsInSpray(const TVector4& a_rvHydrant, const TVector4& a_rvBody, TFLOAT a_fRadius)
{
	const TFLOAT fDX = a_rvBody.x - a_rvHydrant.x;
	const TFLOAT fDZ = a_rvBody.z - a_rvHydrant.z;
	return std::sqrt(fDX * fDX + fDZ * fDZ) - a_fRadius < SPRAY_REACH && a_rvHydrant.y - SPRAY_HEIGHT < a_rvBody.y + a_fRadius &&
	       a_rvHydrant.y > a_rvBody.y - a_fRadius;
}

void APropWaterHydrant::WashPlom(APlomEntity* a_pHero, TFLOAT a_fDeltaTime)
{
	if (a_pHero == TNULL || a_pHero->IsWashImmune()) return;
	// While the in-hydrant flag stays set, further calls do nothing, so two overlapping sprays do
	// not wash a hero twice. Rainbow heroes are skipped altogether.
	if (a_pHero->m_uiFlags & (APlomEntity::BFLAG_RAINBOW | APlomEntity::BFLAG_INHYDRANT)) return;
	a_pHero->m_uiFlags |= APlomEntity::BFLAG_INHYDRANT;
	a_pHero->WashColour();
	const PlomEntityCommonProperties* pCommon = APlomEntity::GetCommonProperties();
	if (pCommon == TNULL) return;
	const TUINT32 uiPoints = a_pHero->GetPoints();
	TFLOAT& rfTime = a_pHero->m_fHydrantTime;
	TFLOAT& rfInterval = a_pHero->m_fHydrantInterval;
	// Above the common level points drain, below it they refill, and at the level neither happens.
	// Both directions share the hero's timer and interval. With a start of 0.5, a step of 0.1 and
	// a minimum of 0.2, an unbroken drain would use intervals of 0.5, 0.4, 0.3, 0.2 and then 0.2
	// again.
	if (uiPoints > pCommon->m_uiFloatPoints) {
		rfTime += a_fDeltaTime;
		if (rfTime > rfInterval) {
			a_pHero->SpendPaint(1, TFALSE);
			// A wash without a break speeds the drain up, down to the shortest interval.
			rfInterval = (a_pHero->m_uiPrevFlags & APlomEntity::BFLAG_INHYDRANT)
			                 ? std::max(pCommon->m_fFloatDrainMin, rfInterval - pCommon->m_fFloatDrainStep)
			                 : pCommon->m_fFloatDrainStart;
			rfTime = 0.0f;
		}
	}
	else if (uiPoints < pCommon->m_uiFloatPoints) {
		rfTime += a_fDeltaTime;
		if (rfTime > rfInterval) {
			if (uiPoints < kHydrantMaxPoints) a_pHero->AddPaintPoints(1);
			rfInterval = REFILL_INTERVAL;
			rfTime = 0.0f;
		}
	}
}

void APropWaterHydrant::OnLODChanged(TUINT32 a_uiNewLOD)
{
	// The loop stops only when the new level has the low flag without the high one; with both set
	// it plays on.
	if ((a_uiNewLOD & FLAG_LowLOD) && !(a_uiNewLOD & FLAG_HighLOD)) StopLoop();
	AProp::OnLODChanged(a_uiNewLOD);
}

void APropWaterHydrant::OnReset(ABaseEntity* a_pCaller)
{
	SetVisible(TTRUE);
	SetOpen(TFALSE);
	SetTicking(TFALSE);
	StopLoop();
	AProp::OnReset(a_pCaller);
}
