/*
 * Hides and shows terrain instances, together with their collision bodies, when they are touched
 * or triggered. A contact decides whether the touch counts and passes it to the building manager;
 * OnInstanceTrigger makes the change, either at once or by setting a transition flag and joining
 * the manager's updates. Tick then moves the scale and the glow and clears the flag at the end.
 * The glow is an extra texture pass appended to the instance's materials. Its clock, colour and
 * frame mark are static, so a new glow restarts the fade of those already running.
 */
#include "game/Buildings/AToggleVisInstance.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TRender.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/ATerrain2Interface.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using TerrainTypes::Instance;
using namespace TerrainTypes;

namespace {

// The message the instance links carry when a toggle is triggered.
constexpr TINT LINK_MESSAGE_TOGGLED = 1;
// The collision layer a toggle's bodies leave at creation (render geometry).
constexpr TINT LAYER_RENDER = 0x8;

TBOOL IsToggle(const Instance* a_pInstance)
{
	// The low three bits of m_uiFlags hold the instance type; the bits above them are the flags
	// that Has tests.
	const TBOOL bToggle = (a_pInstance->m_uiFlags & 7) == InstanceType_ToggleVis;
	TASSERT_SITE(bToggle, "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_ToggleVis", "TASSERT");
	return bToggle;
}

TBOOL Has(const Instance* a_pInstance, TUINT32 a_uiFlags)
{
	// One matching bit is enough, so passing both transition flags asks whether either transition
	// runs.
	return (a_pInstance->m_uiFlags & a_uiFlags) != 0;
}

AModelInstance2* ModelOf(const Instance* a_pInstance)
{
	return static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get());
}

void SetBodies(const Instance* a_pInstance, TBOOL a_bIn)
{
	ACollisionInstance2* pCollision = ATerrain2Interface::GetInstanceCollision(a_pInstance);
	if (pCollision == TNULL) return;
	if (a_bIn) pCollision->AddToSimulation(ACollisionInstance2::BODYKIND_All);
	else pCollision->RemoveFromSimulation(ACollisionInstance2::BODYKIND_All);
}

void JoinUpdates(Instance* a_pInstance)
{
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->AddUpdateInstance(a_pInstance);
}

// The world material of a list entry, null for another kind.
TWorldMaterialHAL* MaterialOf(const InstanceMaterialEntry& a_rEntry)
{
	TMaterial* pMaterial = static_cast<TMaterial*>(a_rEntry.material.Get());
	// The list entry holds an untyped pointer, so the class is checked before the downcast;
	// callers skip the null that another kind gives.
	return pMaterial != TNULL && pMaterial->IsA(&TGetClass(TWorldMaterialHAL)) ? static_cast<TWorldMaterialHAL*>(pMaterial)
	                                                                          : TNULL;
}

// Windows and stickers keep their own look while the rest glows.
TBOOL TakesGlow(const TWorldMaterialHAL* a_pMaterial)
{
	const TCHAR* szName = a_pMaterial->GetName();
	// A material without a name glows. The test below compares prefixes and is case-sensitive, so
	// "window_01" is left out as well.
	if (szName == TNULL || szName[0] == '\0') return TTRUE;
	return strncmp(szName, "window", 6) != 0 && strncmp(szName, "sticker", 7) != 0;
}

void AddGlowStages(Instance* a_pInstance)
{
	const InstanceMaterialList* pList = a_pInstance->materials;
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	// The glow blend lerps towards the shader's constants and never samples the stage's
	// texture: the manager's white texture fills it.
	TTexture* pGlow = pTextures != TNULL ? pTextures->GetWhiteTexture() : TNULL;
	for (TINT e = 0; e < pList->count; e++) {
		TWorldMaterialHAL* pMaterial = MaterialOf(pList->entries.Get()[e]);
		if (pMaterial == TNULL || !TakesGlow(pMaterial)) continue;
		// The transition begins here, once a material takes the glow, even if that material turns
		// out to have no free pass. With no such material the flag stays clear, and unless the
		// scale sets it the instance never joins the updates.
		a_pInstance->m_uiFlags |= InstanceFlags_TransitioningIn;
		AToggleVisInstance::ResetGlow();
		const TINT n = pMaterial->GetTextureNum();
		// A material without a free pass keeps its look.
		if (n >= TWorldMaterialHAL::s_iMaxPasses) continue;
		// Passes 0 to n - 1 are in use, so n is the first free one. The glow has to be the last
		// pass, because RemoveGlowStage looks for it there and nowhere else.
		pMaterial->SetTexture(n, pGlow);
		pMaterial->SetTexCoordGen(n, AToggleVisInstance::GLOW_TEXCOORD);
		pMaterial->SetMultiPassBlendType(n, AToggleVisInstance::BLEND_Glow);
		pMaterial->SetTextureNum(n + 1);
	}
}

} // namespace

void AToggleVisInstance::ResetGlow()
{
	ms_fGlowClock = 0.0f;
}

void AToggleVisInstance::OnInstanceCreated(Instance* a_pInstance)
{
	if (!IsToggle(a_pInstance)) return;
	ACollisionInstance2* pCollision = ATerrain2Interface::GetInstanceCollision(a_pInstance);
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pCollision == TNULL || pPhysics == TNULL) return;
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		// Clears the render bit and keeps the others: a layer of 0x9 becomes 0x1.
		if (pBody != TNULL) pPhysics->SetCollisionLayer(pBody, TPhysicsManager::GetCollisionLayer(pBody) & ~LAYER_RENDER);
	}
}

void AToggleVisInstance::OnInstanceActivated(Instance* a_pInstance)
{
	if (!IsToggle(a_pInstance) || Has(a_pInstance, InstanceFlags_StartHidden)) return;
	// Instances that start hidden get their bodies from OnInstanceTrigger when they appear.
	if (Has(a_pInstance, InstanceFlags_Paintable)) SetBodies(a_pInstance, TTRUE);
}

void AToggleVisInstance::OnInstanceContact(Instance* a_pInstance, ABaseEntity* a_pEntity, const TVector4&)
{
	if (!IsToggle(a_pInstance) || !Has(a_pInstance, InstanceFlags_Paintable)) return;
	if (Has(a_pInstance, InstanceFlags_TransitioningIn | InstanceFlags_TransitioningOut)) return;
	if (a_pEntity == TNULL || !a_pEntity->IsFlagged(ABaseEntity::FLAG_Player)) return;
	const TINT iColour = APaintNeighbours::Get().GetHeroColour(a_pEntity);
	const TBOOL bInk = (iColour & APaintNeighbours::COLOUR_InkBit) != 0;
	const TBOOL bVisible = Has(a_pInstance, InstanceFlags_Visible);
	// Plain colour hides a visible instance; ink brings back a hidden one, and only with
	// ToggleBack. White paint does neither.
	if ((!bInk && iColour != APaintNeighbours::COLOUR_WHITE && bVisible) ||
	    (bInk && !bVisible && Has(a_pInstance, InstanceFlags_ToggleBack)))
		ABuildingManager::TriggerInstance(a_pInstance, a_pEntity);
}

void AToggleVisInstance::OnInstanceTrigger(Instance* a_pInstance, ABaseEntity* a_pHero)
{
	if (!IsToggle(a_pInstance) || Has(a_pInstance, InstanceFlags_TransitioningIn | InstanceFlags_TransitioningOut)) return;
	// The links fire before the direction checks below, so a trigger that leaves the visibility as
	// it is still sends the message.
	ABuildingManager::FireInstanceLinks(a_pInstance, LINK_MESSAGE_TOGGLED);
	const TBOOL bToggleBack = Has(a_pInstance, InstanceFlags_ToggleBack);
	const TBOOL bStartHidden = Has(a_pInstance, InstanceFlags_StartHidden);

	if (Has(a_pInstance, InstanceFlags_Visible)) {
		// StartHidden without ToggleBack is a one-way appearance: once shown, the instance stays.
		if (bStartHidden && !bToggleBack) return;
		if (Has(a_pInstance, InstanceFlags_ScaleOnVisToggle)) {
			JoinUpdates(a_pInstance);
			// Visible stays set while the model shrinks; Tick clears it once the shrinking is
			// over, and takes the bodies out then too.
			a_pInstance->m_uiFlags |= InstanceFlags_TransitioningOut;
			return;
		}
		// Paintable instances keep their bodies while hidden, since an inked hero must still be
		// able to touch them to bring them back.
		if (!Has(a_pInstance, InstanceFlags_Paintable)) SetBodies(a_pInstance, TFALSE);
		a_pInstance->m_uiFlags &= ~InstanceFlags_Visible;
		return;
	}

	// The mirror case: without StartHidden and ToggleBack, hiding is final.
	if (!bStartHidden && !bToggleBack) return;
	a_pInstance->m_uiFlags |= InstanceFlags_Visible;
	if (Has(a_pInstance, InstanceFlags_Active)) SetBodies(a_pInstance, TTRUE);
	if (Has(a_pInstance, InstanceFlags_ScaleOnVisToggle)) {
		a_pInstance->m_uiFlags |= InstanceFlags_TransitioningIn;
		// Starts at the first key of the grow curve, so the model does not flash at full size
		// before the first tick.
		if (AModelInstance2* pModel = ModelOf(a_pInstance)) pModel->SetScale(0.01f);
	}
	if (Has(a_pInstance, InstanceFlags_GlowOnVisToggle) && a_pInstance->materials.Get() != TNULL) {
		APaintNeighbours& rWorld = APaintNeighbours::Get();
		TINT iColour = rWorld.GetHeroColour(a_pHero);
		// An inked hero glows black whatever colour lies under the ink bit.
		if (iColour & APaintNeighbours::COLOUR_InkBit) iColour = APaintNeighbours::COLOUR_BLACK;
		ms_uiGlowColour = rWorld.GetLandmarkGlowColour(iColour);
		AddGlowStages(a_pInstance);
	}
	// Either the scale or AddGlowStages may have set the flag; testing it once here joins the
	// updates for both.
	if (Has(a_pInstance, InstanceFlags_TransitioningIn)) JoinUpdates(a_pInstance);
}

TBOOL AToggleVisInstance::TickGlow(Instance* a_pInstance, TFLOAT a_fDeltaTime)
{
	TRender* pRender = TRender::GetSingleton();
	const TUINT32 uiFrame = pRender != TNULL ? pRender->GetFrameCount() : 0;
	// The first glowing toggle ticked in a frame advances the shared clock; the others stop here,
	// or the glow would run faster the more toggles were lit.
	if (uiFrame == ms_uiGlowFrame) return TFALSE;
	ms_uiGlowFrame = uiFrame;
	if (ms_fGlowClock < 0.0f) {
		// Reached by toggles ticked after another one has ended the shared glow: each still has
		// its own pass to take off.
		if (ms_fGlowClock == GLOW_IDLE) RemoveGlowStage(a_pInstance);
		return TTRUE;
	}
	ms_fGlowClock += a_fDeltaTime;
	if (ms_fGlowClock >= GLOW_TIME) {
		ms_fGlowClock = GLOW_IDLE;
		RemoveGlowStage(a_pInstance);
		return TTRUE;
	}
	// Rises over 0.5 s, holds, then falls from 1.5 s to 3 s. At 0.25 s the factor is 0.5, at 1 s
	// the quotient 2 is clamped to 1, and at 2.25 s it is back at 0.5.
	TFLOAT s = ms_fGlowClock < GLOW_FALL_START ? ms_fGlowClock / GLOW_RISE_TIME
	                                           : 1.0f - (ms_fGlowClock - GLOW_FALL_START) / (GLOW_TIME - GLOW_FALL_START);
	s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
	// The world shader's glow blend (type 22) lerps towards the colour by the factor.
	TWorldShaderHAL::s_vLerpConstRegister = TVector4(s, s, s, s);
	// Unpacks red, green and blue from bits 16, 8 and 0 into 0 to 1: 0xFF8000 gives about (1, 0.5,
	// 0).
	TWorldShaderHAL::s_vLerpConstColour =
	    TVector4(TFLOAT((ms_uiGlowColour >> 16) & 0xFF) / 255.0f, TFLOAT((ms_uiGlowColour >> 8) & 0xFF) / 255.0f,
	             TFLOAT(ms_uiGlowColour & 0xFF) / 255.0f, 0.0f);
	return TFALSE;
}

TBOOL AToggleVisInstance::Tick(Instance* a_pInstance, TFLOAT a_fDeltaTime, TFLOAT a_fTime)
{
	TASSERT_SITE(Has(a_pInstance, InstanceFlags_ScaleOnVisToggle | InstanceFlags_GlowOnVisToggle),
	             "a_pInstance->m_uiFlags & ( TerrainTypes::InstanceFlags_ScaleOnVisToggle | "
	             "TerrainTypes::InstanceFlags_GlowOnVisToggle )",
	             "TASSERT");
	AModelInstance2* pModel = ModelOf(a_pInstance);
	if (Has(a_pInstance, InstanceFlags_TransitioningIn)) {
		TBOOL bFinished = TTRUE;
		if (Has(a_pInstance, InstanceFlags_ScaleOnVisToggle)) {
			ATreeInstance::SetScaleFromCurve(pModel, a_fTime, ATreeInstance::s_aGrowCurve, ATreeInstance::NUM_GROW_KEYS);
			// The times in the header must match the last keys of the tree curves, 0.66 and 0.23,
			// or the scale would stop short of its final value.
			bFinished = a_fTime >= APPEAR_TIME;
		}
		// With both effects the glow alone decides the end; at 3 s it outlasts the 0.66 s of
		// scaling.
		if (Has(a_pInstance, InstanceFlags_GlowOnVisToggle)) bFinished = TickGlow(a_pInstance, a_fDeltaTime);
		if (bFinished) {
			a_pInstance->m_uiFlags &= ~InstanceFlags_TransitioningIn;
			// Clearing the frame mark lets the next glowing toggle past the frame test in this
			// same frame, where it finds the clock idle and takes off its own pass.
			ms_uiGlowFrame = 0;
		}
		return bFinished;
	}
	const TBOOL bOut = Has(a_pInstance, InstanceFlags_TransitioningOut);
	TASSERT_SITE(bOut, "TFALSE && \"a_pInstance->IsFlagSet(TerrainTypes::InstanceFlags_TransitioningOut)\"", "TASSERT");
	// Neither transition runs: nothing is left to tick.
	if (!bOut) return TTRUE;
	ATreeInstance::SetScaleFromCurve(pModel, a_fTime, ATreeInstance::s_aShrinkCurve, ATreeInstance::NUM_SHRINK_KEYS);
	if (a_fTime <= DISAPPEAR_TIME) return TFALSE;
	a_pInstance->m_uiFlags &= ~(InstanceFlags_TransitioningOut | InstanceFlags_Visible);
	if (!Has(a_pInstance, InstanceFlags_Paintable)) SetBodies(a_pInstance, TFALSE);
	return TTRUE;
}

void AToggleVisInstance::RemoveGlowStage(Instance* a_pInstance)
{
	const InstanceMaterialList* pList = a_pInstance->materials;
	if (pList == TNULL) return;
	for (TINT e = 0; e < pList->count; e++) {
		TWorldMaterialHAL* pMaterial = MaterialOf(pList->entries.Get()[e]);
		if (pMaterial == TNULL || pMaterial->GetTextureNum() <= 0) continue;
		const TINT iLast = pMaterial->GetTextureNum() - 1;
		// Leaves materials without a glow pass untouched, so calling this twice or on an instance
		// that never glowed does nothing.
		if (pMaterial->GetMultiPassBlendType(iLast) != BLEND_Glow) continue;
		pMaterial->SetTexture(iLast, TNULL);
		pMaterial->SetTexCoordGen(iLast, 0);
		pMaterial->SetMultiPassBlendType(iLast, 1);
		pMaterial->SetTextureNum(iLast);
	}
}

void AToggleVisInstance::OnInstanceReset(Instance* a_pInstance)
{
	if (!IsToggle(a_pInstance)) return;
	if (Has(a_pInstance, InstanceFlags_ScaleOnVisToggle)) {
		// A shrink leaves the model at 0.01, so a new run has to restore full size.
		if (AModelInstance2* pModel = ModelOf(a_pInstance)) pModel->SetScale(1.0f);
	}
	if (Has(a_pInstance, InstanceFlags_GlowOnVisToggle)) {
		ms_uiGlowFrame = 0;
		RemoveGlowStage(a_pInstance);
	}
}
