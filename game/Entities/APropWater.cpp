/*
 * Runs a pool whose surface moves between a full and an empty height and whose liquid can switch
 * between water and ink. A trigger, at once or after a delay, changes the liquid, the level or
 * both, and the per-frame update carries the change through until the pool stops ticking. Heights
 * are interpolated from the transforms saved at level load. Cross-fades use records in the world
 * shader that all pools share: pools triggered by the same entity join one record and fade
 * together. Sounds and navigation markers follow the level and the liquid.
 */
#include "game/Entities/APropWater.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Core/TDebug.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Platform/DX11/TWorldShaderDX11.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Shaders/TWorldShader.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Collision/ACollisionPhysics.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/ANavMarkers.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Render/AModelInstance2.h"

using Varen::TMatrix44;
using Varen::TVector4;
using Varen::TWorldMaterialHAL;
using Varen::TWorldShaderHAL;

TDEFINE_CLASS(APropWater, AProp);

// Shared by all pools, as the transition materials live in the world shader's records and not in a
// pool.
TBOOL APropWater::ms_bTransitionMaterialsCreated = TFALSE;
// True while no record has been looked up since the last clearing, so that a reset of many pools
// frees the records once.
TBOOL APropWater::ms_bTransitionsCleared = TFALSE;

namespace {

// The entity flag a pool sets once its times are read.
constexpr TUINT32 kWaterEntityFlagTimed = 0x40000;
// Creation values and order tables of the two transition materials.
constexpr TINT kWaterTransitionBlend = 10;
constexpr TINT kWaterTransitionTable = 10;
constexpr TINT kInkTransitionBlend = 8;
constexpr TINT kInkTransitionTable = 0;
// The cross-fade's value in a material's user data: minus the progress in 1/32767ths.
constexpr TFLOAT kWaterProgressScale = 32767.0f;
constexpr TINT kWaterMaterialStages = 5;

// Null when the world shader is not of the HAL type; callers then do without a cross-fade.
TWorldShaderHAL* WaterWorldShader() { return Varen::TObject::DynamicCast<TWorldShaderHAL>(Varen::TWorldShader::GetSingleton()); }

TWorldMaterialHAL* FindWaterMaterial(const TCHAR* a_szName)
{
	const Varen::TWorldMaterialList* pList = Varen::TWorldMaterialList::GetSingleton();
	return pList != TNULL ? Varen::TObject::DynamicCast<TWorldMaterialHAL>(pList->FindMaterial(a_szName)) : TNULL;
}

TWorldMaterialHAL* CreateWaterTransitionMaterial(TWorldShaderHAL* a_pShader, const TCHAR* a_szName, TINT a_iBlend,
                                                 TINT a_iTable)
{
	TWorldMaterialHAL* pMaterial = Varen::TObject::DynamicCast<TWorldMaterialHAL>(a_pShader->CreateMaterial(a_szName));
	if (pMaterial == TNULL) return TNULL;
	pMaterial->Create(a_iBlend);
	pMaterial->SetOrderTable(a_pShader->GetOrderTable(a_iTable), TTRUE);
	return pMaterial;
}

// Copies textures, stage settings, flags and name, so a transition material looks like its source
// and differs in the blend value and order table it was created with. The source's name replaces
// the one given at creation.
void CopyWaterMaterial(TWorldMaterialHAL* a_pDest, const TWorldMaterialHAL* a_pSource)
{
	TASSERT_SITE((a_pSource == TNULL) || a_pSource->IsA(&TGetClass(TWorldMaterialHAL)),
	             "( a_pSource == TNULL ) || a_pSource->IsA( &TGetClass( TWorldMaterialHAL ) )", "TASSERT");
	TASSERT_SITE((a_pDest == TNULL) || a_pDest->IsA(&TGetClass(TWorldMaterialHAL)),
	             "( a_pDest == TNULL ) || a_pDest->IsA( &TGetClass( TWorldMaterialHAL ) )", "TASSERT");
	if (a_pDest == TNULL || a_pSource == TNULL) return;
	a_pDest->SetTextureNum(a_pSource->GetNumTextures());
	for (TINT i = 0; i < kWaterMaterialStages; i++) {
		a_pDest->SetTexture(i, a_pSource->GetTexture(i));
		a_pDest->SetUVStream(i, a_pSource->GetUVStream(i));
		a_pDest->SetMultiPassBlendType(i, a_pSource->GetMultiPassBlendType(i));
		a_pDest->SetTexCoordGen(i, a_pSource->GetTexCoordGen(i));
	}
	a_pDest->SetFlags(a_pSource->GetFlags(), TTRUE);
	a_pDest->SetName(a_pSource->GetName());
}

// Takes the pointer by reference and clears it, so a second call on the same record does nothing.
void DestroyWaterMaterial(TWorldMaterialHAL*& a_rpMaterial)
{
	if (a_rpMaterial == TNULL) return;
	a_rpMaterial->OnDestroy();
	delete a_rpMaterial;
	a_rpMaterial = TNULL;
}

void SetWaterUserData(TWorldMaterialHAL* a_pMaterial, TINT a_iValue)
{
	if (a_pMaterial != TNULL) a_pMaterial->SetUserDataIndex(TWorldMaterialHAL::UData_0, TINT16(a_iValue));
}

AModelInstance2* WaterInstanceOf(const AEntityModelComponent* a_pModel)
{
	return a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
}

ACollisionInstance2* WaterCollisionOf(const AEntityModelComponent* a_pModel)
{
	const AModelInstance2* pInstance = WaterInstanceOf(a_pModel);
	return pInstance != TNULL ? pInstance->GetCollisionInstance() : TNULL;
}

// Reads a time or a depth; a value that is not finite (or a negative time) is refused.
TFLOAT CheckedWaterValue(TINT a_iID, const TCHAR* a_szName, TFLOAT a_fValue, TBOOL a_bTime, TFLOAT a_fDefault)
{
	// A fill time of -2 is refused, but a depth of -2 passes, since only times have to be zero or
	// more.
	if (std::isfinite(a_fValue) && (!a_bTime || a_fValue >= 0.0f)) return a_fValue;
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "APropWater %d: \"%s\" %g refused; %g taken", a_iID, a_szName, double(a_fValue), double(a_fDefault));
	return a_fDefault;
}

// Ratio 0 is the full height and 1 the empty one: from 10 to 12 at 0.25 gives 10.5.
TFLOAT LerpWaterHeight(TFLOAT a_fFull, TFLOAT a_fEmpty, TFLOAT a_fRatio) { return a_fFull + (a_fEmpty - a_fFull) * a_fRatio; }

// Replaces y alone, so the placement in x and z and the rotation stay as they were.
void SetWaterHeight(TMatrix44& a_rMatrix, TFLOAT a_fHeight)
{
	TVector4 vPosition = a_rMatrix.GetTranslation();
	vPosition.y = a_fHeight;
	a_rMatrix.SetTranslation(vPosition);
}

} // namespace

APropWater::APropWater()
    : m_pSecondModel(TNULL), m_oMoveSound(), m_oBodyMatrix(TMatrix44::IDENTITY), m_oEntityMatrix(TMatrix44::IDENTITY),
      m_fEmptyBodyHeight(0.0f), m_fEmptyEntityHeight(0.0f), m_fLevelTimer(0.0f), m_fFillTime(0.0f), m_fDrainTime(0.0f),
      m_fWaterDepth(1.0f), m_fDelayOnTrigger(0.0f), m_fDelayTimer(0.0f), m_uiWaterFlags(0), m_pTransitionKey(TNULL),
      m_fBodyHeight(0.0f)
{
	SetConversionState(CONVERSION_None);
	SetHashed(TFALSE);
}

APropWater::~APropWater()
{
	StopMoveSound();
	StopLoopSounds();
	delete m_pSecondModel;
	// The first pool destroyed takes the shared materials with it and clears the flag, so later
	// destructors skip this. A converting pool that is triggered afterwards builds them again.
	if (ms_bTransitionMaterialsCreated) DestroyTransitionMaterials();
}

void APropWater::DestroyTransitionMaterials()
{
	if (TWorldShaderHAL* pShader = WaterWorldShader()) {
		for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) {
			TWorldShaderHAL::Transition& rRecord = pShader->GetTransitionRef(i);
			DestroyWaterMaterial(rRecord.m_pFirstMat);
			DestroyWaterMaterial(rRecord.m_pInkMat);
		}
	}
	ms_bTransitionMaterialsCreated = TFALSE;
}

void APropWater::SetLevelState(TINT a_eState)
{
	// The state sits in two bits of the flag word. They are cleared first, as an OR alone would
	// mix the old state with the new one, and the mask keeps the value from spilling into
	// neighbouring flags.
	m_uiWaterFlags = TUINT16((m_uiWaterFlags & ~(0x3 << LEVEL_SHIFT)) | ((a_eState & 0x3) << LEVEL_SHIFT));
}

void APropWater::SetConversionState(TINT a_eState)
{
	m_uiWaterFlags = TUINT16((m_uiWaterFlags & ~(0x3 << CONVERSION_SHIFT)) | ((a_eState & 0x3) << CONVERSION_SHIFT));
}

// ---- Set-up ----

void APropWater::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	AProp::ReadParams(a_rData);
	m_fAmbientScale = 1.0f;
	if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetLightTexMag(1.0f);
	ReadFlags(a_rData);
	ReadTimes(a_rData);
	SetFlags(GetFlags() | kWaterEntityFlagTimed);
	CreateCollisionInstance(TFALSE);
	// Needs the collision instance created on the line before, as it walks that instance's bodies.
	SetUpBodies();
	if (!(m_uiWaterFlags & WATERFLAG_StartsFull)) SetLevelState(LEVEL_Empty);

	const TCHAR* szMesh2 = TNULL;
	a_rData.GetString(szMesh2, "Mesh2");
	// Drops the model of an earlier read, so reading the parameters twice does not leak it.
	delete m_pSecondModel;
	m_pSecondModel = TNULL;
	// Only a pool that starts as ink or can turn into it gets the second model. It starts hidden,
	// and SetInk() exchanges it with the first.
	if ((m_uiWaterFlags & (WATERFLAG_ConvertToInk | WATERFLAG_Ink)) && szMesh2 != TNULL && szMesh2[0] != '\0') {
		m_pSecondModel = new AEntityModelComponent(this, szMesh2);
		if (AModelInstance2* pInstance = m_pSecondModel->GetModelInstance()) pInstance->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
	}

	TBOOL bFarClip = TFALSE;
	if (a_rData.GetBool(bFarClip, "RenderToFarClip") && bFarClip) {
		SetFlags(GetFlags() | FLAG_KeepModelVisibility);
		if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetFlag(AModelInstance2::FLAG_NoDistanceCull, TTRUE);
		// Both models get the flag because SetInk() can swap either of them into view.
		if (AModelInstance2* pInstance = WaterInstanceOf(m_pSecondModel))
			pInstance->SetFlag(AModelInstance2::FLAG_NoDistanceCull, TTRUE);
	}
}

// The six booleans share one value: an absent one repeats the value left by the one before.
void APropWater::ReadFlags(const AEntityLoader::EntityData& a_rData)
{
	// With "AllowFilling" true and "AllowDraining" absent, the pool may drain as well. The order
	// of the reads is therefore part of the result and must not change.
	TBOOL bValue = TFALSE;
	a_rData.GetBool(bValue, "AllowFilling");
	SetFlag(WATERFLAG_AllowFilling, bValue);
	a_rData.GetBool(bValue, "AllowDraining");
	SetFlag(WATERFLAG_AllowDraining, bValue);
	a_rData.GetBool(bValue, "Empty");
	// The flag is stored inverted, but bValue is carried on as read: an "Empty" of true with no
	// "ConvertFromInk" sets that flag too.
	SetFlag(WATERFLAG_StartsFull, !bValue);
	a_rData.GetBool(bValue, "ConvertFromInk");
	SetFlag(WATERFLAG_ConvertFromInk, bValue);
	a_rData.GetBool(bValue, "ConvertToInk");
	SetFlag(WATERFLAG_ConvertToInk, bValue);
	a_rData.GetBool(bValue, "Ink");
	SetFlag(WATERFLAG_Ink, bValue);
	// This one does not inherit: when it is absent the flag is set whatever value was carried
	// here, and only an explicit false clears it.
	const TBOOL bFound = a_rData.GetBool(bValue, "EmptyWhenDrained");
	SetFlag(WATERFLAG_EmptyWhenDrained, bValue || !bFound);
}

// Likewise the four floats: an absent one takes the value read before it.
void APropWater::ReadTimes(const AEntityLoader::EntityData& a_rData)
{
	const TINT iID = GetID();
	// A "FillTime" of 3 on its own gives 3 for the drain time, the depth and the delay as well.
	// What is carried on is the value as read, before the check replaces it.
	TFLOAT fValue = 0.0f;
	a_rData.GetFloat(fValue, "FillTime");
	m_fFillTime = CheckedWaterValue(iID, "FillTime", fValue, TTRUE, 0.0f);
	a_rData.GetFloat(fValue, "DrainTime");
	m_fDrainTime = CheckedWaterValue(iID, "DrainTime", fValue, TTRUE, 0.0f);
	a_rData.GetFloat(fValue, "WaterDepth");
	m_fWaterDepth = CheckedWaterValue(iID, "WaterDepth", fValue, TFALSE, 1.0f);
	a_rData.GetFloat(fValue, "DelayOnTrigger");
	m_fDelayOnTrigger = CheckedWaterValue(iID, "DelayOnTrigger", fValue, TTRUE, 0.0f);
}

void APropWater::SetUpBodies()
{
	ACollisionInstance2* pCollision = GetCollisionInstance();
	if (pCollision == TNULL) return;
	ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
	for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
		Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody;
		// Bodies on a LAYER_Keep layer stay as they are; the rest become liquid.
		if (pBody == TNULL || (TUINT32(Varen::TPhysicsManager::GetCollisionLayer(pBody)) & LAYER_Keep)) continue;
		rPhysics.SetCollisionLayer(pBody, LAYER_Liquid);
		rPhysics.SetCollisionTestFlags(pBody, 0);
	}
}

void APropWater::OnLevelLoaded()
{
	// The loader places the entity after ReadParams: the placed transform is known from here on,
	// and the bodies follow the model to it before the pool reads their full height.
	m_oEntityMatrix = GetTransform();
	// The y axis points down, so adding the depth puts the empty surface below the full one.
	m_fEmptyEntityHeight = m_oEntityMatrix.GetTranslation().y + m_fWaterDepth;
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
	ACollisionInstance2* pCollision = WaterCollisionOf(GetLiquidModel());
	if (pCollision != TNULL && pCollision->GetNumBodies() > 0 && pCollision->GetBodyInfo(0).m_pBody != TNULL) {
		// Body 0 speaks for all bodies: ApplyLevel() gives each of them a matrix derived from this
		// one.
		m_oBodyMatrix = pCollision->GetBodyInfo(0).m_oWorld;
		m_fEmptyBodyHeight = m_oBodyMatrix.GetTranslation().y + m_fWaterDepth;
	}
	TMatrix44 oBody = m_oBodyMatrix;
	TMatrix44 oEntity = m_oEntityMatrix;
	// The saved matrices stay at the full height and only the local copies are lowered, as
	// UpdateLevel() needs the full height as one end of its range.
	if (GetLevelState() != LEVEL_Full) {
		SetWaterHeight(oBody, m_fEmptyBodyHeight);
		SetWaterHeight(oEntity, m_fEmptyEntityHeight);
		SetLevelState(LEVEL_Empty);
	}
	ApplyLevel(oBody, oEntity);
	// Switches without a fade, since no trigger has given this pool a transition key yet.
	if (m_uiWaterFlags & WATERFLAG_Ink) SetInk(TTRUE, TFALSE);
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
	if (m_pSecondModel != TNULL) m_pSecondModel->SetTransform(GetTransform());
	// A drained pool counts as emptied only with EmptyWhenDrained; without it the low surface
	// stays in use and keeps its markers.
	const TBOOL bEmptied = GetLevelState() == LEVEL_Empty && (m_uiWaterFlags & WATERFLAG_EmptyWhenDrained);
	SetNavMarkersActive(!(IsInkShowing() || bEmptied));
	// Unresolved link targets stay: the pool sends nothing.
}

// ---- Triggers ----

void APropWater::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT32 eMessage = a_pPacket->GetMessage();
	const TBOOL bTrigger =
	    eMessage == AEntityIOPacket::MESSAGE_TRIGGER || eMessage == MESSAGE_Trigger2 || eMessage == MESSAGE_Trigger3;
	if (bTrigger && !IsFlagged(FLAG_Despawned)) {
		SetTicking(TTRUE);
		// A trigger while the delay runs is dropped.
		if (m_fDelayTimer <= 0.0f) {
			// The caller is the key of the cross-fade, so pools set off by one switch find the
			// same record. A trigger dropped during the delay does not replace it.
			m_pTransitionKey = a_pCaller;
			if (m_fDelayOnTrigger <= 0.0f)
				Trigger();
			else
				m_fDelayTimer = m_fDelayOnTrigger;
		}
	}
	AProp::OnMessage(a_pCaller, a_pPacket);
}

// Handles the liquid first and the level second, so one trigger can start both.
void APropWater::Trigger()
{
	// A fade is played only with exactly one active camera; otherwise SetInk() changes the liquid
	// at once.
	TBOOL bSingle = APropNeighbours::Get().GetNumActiveCameras() == 1;
	if ((m_uiWaterFlags & (WATERFLAG_ConvertToInk | WATERFLAG_ConvertFromInk)) && !ms_bTransitionMaterialsCreated)
		bSingle = PrepareTransitionMaterials(bSingle);
	const TBOOL bInk = IsInkShowing();
	// Each conversion flag works in one direction. A pool with both set changes over on every
	// trigger, and one with ConvertToInk alone stays ink after the first.
	if (((m_uiWaterFlags & WATERFLAG_ConvertFromInk) && bInk) || ((m_uiWaterFlags & WATERFLAG_ConvertToInk) && !bInk))
		SetInk(!bInk, bSingle);

	switch (GetLevelState()) {
	case LEVEL_Full:
		if (m_uiWaterFlags & WATERFLAG_AllowDraining) {
			ASoundInterface::PlayEvent3D(SOUNDGROUP_Water, SOUND_DrainStart, GetPosition());
			StopLoopSounds();
			SetLevelState(LEVEL_Draining);
		}
		break;
	case LEVEL_Filling:
		// Turning round keeps the surface where it is; a trigger that cannot turn it leaves it.
		if (m_uiWaterFlags & WATERFLAG_AllowDraining) {
			SetLevelState(LEVEL_Draining);
			// Converts the time spent filling into the drain time that matches the same height.
			// One second into a fill of 4 the pool is still 0.75 empty, and with a drain time of 2
			// the timer becomes 1.5, which is also 0.75 empty.
			m_fLevelTimer = m_fFillTime > 0.0f ? (m_fFillTime - m_fLevelTimer) / m_fFillTime * m_fDrainTime : 0.0f;
		}
		break;
	case LEVEL_Draining:
		if (m_uiWaterFlags & WATERFLAG_AllowFilling) {
			SetLevelState(LEVEL_Filling);
			// The same in reverse: 0.5 seconds into a drain of 2 leaves 0.75 of the way, and with
			// a fill time of 4 the timer becomes 3, the point where 0.25 is still empty.
			m_fLevelTimer = m_fDrainTime > 0.0f ? (m_fDrainTime - m_fLevelTimer) / m_fDrainTime * m_fFillTime : 0.0f;
		}
		break;
	default:
		if (m_uiWaterFlags & WATERFLAG_AllowFilling) {
			SetLevelState(LEVEL_Filling);
			// The markers come back as filling begins, not when it ends, unless the pool shows
			// ink.
			SetNavMarkersActive(!IsInkShowing());
			ASoundInterface::PlayEvent3D(SOUNDGROUP_Water, SOUND_FillStart, GetPosition());
		}
		break;
	}
}

TBOOL APropWater::PrepareTransitionMaterials(TBOOL a_bSingle)
{
	TWorldMaterialHAL* pWater = FindWaterMaterial(MATERIAL_Water);
	TWorldMaterialHAL* pInk = FindWaterMaterial(MATERIAL_Ink);
	TWorldShaderHAL* pShader = WaterWorldShader();
	// Nothing is created before all three are found and one camera is confirmed. The created flag
	// stays false on this path, so the next trigger tries again.
	if (!a_bSingle || pWater == TNULL || pInk == TNULL || pShader == TNULL) return TFALSE;
	for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) {
		TWorldShaderHAL::Transition& rRecord = pShader->GetTransitionRef(i);
		rRecord.m_pFirstMat = CreateWaterTransitionMaterial(pShader, MATERIAL_WaterTransition, kWaterTransitionBlend,
		                                                    kWaterTransitionTable);
		rRecord.m_pInkMat = CreateWaterTransitionMaterial(pShader, MATERIAL_InkTransition, kInkTransitionBlend,
		                                                  kInkTransitionTable);
		rRecord.m_iKey = TRANSITION_FREE;
		CopyWaterMaterial(rRecord.m_pFirstMat, pWater);
		CopyWaterMaterial(rRecord.m_pInkMat, pInk);
	}
	// Set after every record has its pair, and cleared in DestroyTransitionMaterials(), which
	// frees them.
	ms_bTransitionMaterialsCreated = TTRUE;
	return TTRUE;
}

// ---- Per frame ----

void APropWater::OnUpdate(TFLOAT a_fDeltaTime)
{
	AProp::OnUpdate(a_fDeltaTime);
	if (m_fDelayTimer > 0.0f) {
		m_fDelayTimer -= a_fDeltaTime;
		if (m_fDelayTimer <= 0.0f) {
			// The overshoot is cut to exactly 0, the value OnMessage() and the ticking test below
			// read as no delay running.
			m_fDelayTimer = 0.0f;
			Trigger();
		}
	}
	if (GetConversionState() != CONVERSION_None) UpdateConversion(a_fDeltaTime);
	const TINT eLevel = GetLevelState();
	if (eLevel == LEVEL_Full || eLevel == LEVEL_Empty) {
		// A settled pool stops ticking once neither a delay nor a conversion is left; OnMessage()
		// switches it on again.
		if (m_fDelayTimer <= 0.0f && GetConversionState() == CONVERSION_None) SetTicking(TFALSE);
	}
	else if (GetConversionState() == CONVERSION_None) {
		UpdateLevel(a_fDeltaTime);
	}
}

void APropWater::UpdateConversion(TFLOAT a_fDeltaTime)
{
	// A record reported as new means the old one is gone: another pool with the same key finished
	// first and freed it. The lookup has then claimed a fresh record, which is freed below as this
	// pool finishes too.
	const Transition oTransition = FindTransition(TransitionKeyOf(m_pTransitionKey));
	if (oTransition.m_pShader != TNULL && !oTransition.m_bNew) {
		TWorldShaderHAL::Transition& rRecord = oTransition.m_pShader->GetTransitionRef(oTransition.m_iIndex);
		// Every pool in the record adds its part each frame, so the step is divided by their
		// number: three pools add a third each and the fade takes as long as with one. The lower
		// limit of 1 prevents a division by 0.
		rRecord.m_fProgress += TRANSITION_RATE * a_fDeltaTime / TFLOAT(std::max(rRecord.m_iCount, 1));
		if (rRecord.m_fProgress < 1.0f) {
			// A progress of 0.5 gives 16383 after truncation and is passed as -16383.
			const TINT iValue = -TINT(TINT16(rRecord.m_fProgress * kWaterProgressScale));
			const TBOOL bToInk = GetConversionState() == CONVERSION_ToInk;
			// The material of the liquid coming in receives the record's index and the one going
			// out receives the progress, so the two calls change places with the direction.
			SetWaterUserData(bToInk ? rRecord.m_pInkMat : rRecord.m_pFirstMat, oTransition.m_iIndex);
			SetWaterUserData(bToInk ? rRecord.m_pFirstMat : rRecord.m_pInkMat, iValue);
			return;
		}
	}
	if (oTransition.m_pShader != TNULL) oTransition.m_pShader->GetTransitionRef(oTransition.m_iIndex).m_iKey = TRANSITION_FREE;
	SetConversionState(CONVERSION_None);
	// Removes the transition material, so the shown model is drawn with its own again.
	if (AModelInstance2* pInstance = GetModelInstance()) pInstance->SetMaterialOverride(TNULL);
	SetTicking(TFALSE);
}

void APropWater::UpdateLevel(TFLOAT a_fDeltaTime)
{
	const TBOOL bFilling = GetLevelState() == LEVEL_Filling;
	const TFLOAT fDuration = bFilling ? m_fFillTime : m_fDrainTime;
	// A duration of 0 completes at once.
	TFLOAT fRatio = 1.0f;
	if (fDuration > 0.0f) {
		// Capped at the duration, so a long frame cannot carry the surface past its end.
		m_fLevelTimer = std::min(m_fLevelTimer + a_fDeltaTime, fDuration);
		fRatio = std::clamp(m_fLevelTimer / fDuration, 0.0f, 1.0f);
	}
	// The ratio says how empty the pool is, so filling counts it down: 1 second into 4 gives 0.75.
	if (bFilling) fRatio = 1.0f - fRatio;
	TMatrix44 oBody = m_oBodyMatrix;
	TMatrix44 oEntity = m_oEntityMatrix;
	// Starts from the saved full height each frame and not from the present one, so rounding does
	// not add up over many frames.
	SetWaterHeight(oBody, LerpWaterHeight(m_oBodyMatrix.GetTranslation().y, m_fEmptyBodyHeight, fRatio));
	SetWaterHeight(oEntity, LerpWaterHeight(m_oEntityMatrix.GetTranslation().y, m_fEmptyEntityHeight, fRatio));
	ApplyLevel(oBody, oEntity);
	UpdateMoveSound();
	const TBOOL bDone = fDuration <= 0.0f || m_fLevelTimer >= fDuration;
	if (bDone && bFilling) {
		m_fLevelTimer = 0.0f;
		SetLevelState(LEVEL_Full);
		UpdateLoopSound();
	}
	else if (bDone) {
		m_fLevelTimer = 0.0f;
		SetLevelState(LEVEL_Empty);
		if (m_uiWaterFlags & WATERFLAG_EmptyWhenDrained) {
			ASoundInterface::PlayEvent3D(SOUNDGROUP_Water, SOUND_Drained, GetPosition());
			SetNavMarkersActive(TFALSE);
		}
		else {
			// The pool stays in use at its low level, so the loop that stopped when draining began
			// starts again.
			UpdateLoopSound();
		}
	}
	// Runs again after the state may have changed: at Full or Empty this call stops the sound that
	// the one above kept going.
	UpdateMoveSound();
}

// Writes one matrix to all bodies of the liquid model and another to the entity, since body and
// entity can have different origins.
void APropWater::ApplyLevel(const TMatrix44& a_rBody, const TMatrix44& a_rEntity)
{
	if (ACollisionInstance2* pCollision = WaterCollisionOf(GetLiquidModel())) {
		ACollisionPhysics& rPhysics = ACollisionPhysics::Get();
		for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
			ACollisionInstance2::BodyInfo& rInfo = pCollision->GetBodyInfo(i);
			rInfo.m_oWorld = a_rBody;
			if (rInfo.m_pBody != TNULL) rPhysics.UpdateBodyTransform(rInfo.m_pBody);
		}
	}
	m_fBodyHeight = a_rBody.GetTranslation().y;
	SetTransform(a_rEntity);
}

// ---- Ink ----

AEntityModelComponent* APropWater::GetLiquidModel() const
{
	// SetInk() swaps the two components when ink shows, so this picks the same component before
	// and after the swap. The pool's bodies are therefore those of the model it was loaded with,
	// whichever liquid is visible.
	return IsInkShowing() && m_pSecondModel != TNULL ? m_pSecondModel : m_pModelComponent;
}

void APropWater::SetInk(TBOOL a_bInk, TBOOL a_bAnimated)
{
	// A call without a change must stop here, or the swap below would put the wrong model in
	// front.
	if (a_bInk == IsInkShowing()) return;
	// Fetched before the flag changes: between the flag and the swap, GetLiquidModel() would
	// return the other component.
	AEntityModelComponent* pWaterModel = GetLiquidModel();
	SetFlag(WATERFLAG_InkShowing, a_bInk);
	SetNavMarkersActive(!a_bInk && GetLevelState() != LEVEL_Empty);
	if (a_bAnimated) {
		SetConversionState(a_bInk ? CONVERSION_ToInk : CONVERSION_FromInk);
		SetTicking(TTRUE);
	}
	if (ACollisionInstance2* pCollision = WaterCollisionOf(pWaterModel)) {
		for (TINT i = 0; i < pCollision->GetNumBodies(); i++) {
			if (Varen::TPhysicsObjectContainer* pBody = pCollision->GetBodyInfo(i).m_pBody)
				pBody->m_uiSurfaceFlags = a_bInk ? SURFACE_Ink : SURFACE_Water;
		}
	}
	// The shown model is always the first component.
	if (m_pSecondModel != TNULL) {
		std::swap(m_pModelComponent, m_pSecondModel);
		AModelInstance2* pShown = WaterInstanceOf(m_pModelComponent);
		AModelInstance2* pHidden = WaterInstanceOf(m_pSecondModel);
		// The incoming model takes over the visibility of the outgoing one, so a pool that was
		// hidden stays hidden after the change.
		const TBOOL bVisible = pHidden != TNULL && (pHidden->GetFlags() & AModelInstance2::FLAG_Visible);
		if (pShown != TNULL) pShown->SetFlag(AModelInstance2::FLAG_Visible, bVisible);
		if (pHidden != TNULL) pHidden->SetFlag(AModelInstance2::FLAG_Visible, TFALSE);
		// ApplyLevel() does not place the hidden component itself, so the incoming one may still
		// be at an older height.
		m_pModelComponent->SetTransform(GetTransform());
	}
	if (GetConversionState() != CONVERSION_None) {
		AModelInstance2* pShown = GetModelInstance();
		const Varen::TModelInstance* pEngine = pShown != TNULL ? pShown->GetModelInstance() : TNULL;
		if (pEngine != TNULL && pEngine->GetModel().Get() != TNULL)
			TASSERT_SITE(0 < pEngine->GetModel().Get()->GetLODCount(),
			             "0 < m_pModelComponent->GetModelInstance()->GetModelInstance()->GetModel()->GetLODCount()", "TASSERT");
		const Transition oTransition = FindTransition(TransitionKeyOf(m_pTransitionKey));
		if (oTransition.m_pShader != TNULL) {
			TWorldShaderHAL::Transition& rRecord = oTransition.m_pShader->GetTransitionRef(oTransition.m_iIndex);
			// Counts the pools in this fade; UpdateConversion() divides its step by it.
			rRecord.m_iCount++;
			if (pShown != TNULL)
				pShown->SetMaterialOverride(GetConversionState() == CONVERSION_ToInk ? rRecord.m_pInkMat : rRecord.m_pFirstMat);
		}
	}
	if (GetLOD() != FLAG_LowLOD) {
		const TINT eLevel = GetLevelState();
		// A pool that is filling or draining gets no loop here; UpdateLevel() starts it on
		// arrival.
		if (eLevel == LEVEL_Full || (eLevel == LEVEL_Empty && !(m_uiWaterFlags & WATERFLAG_EmptyWhenDrained))) UpdateLoopSound();
	}
}

TINT32 APropWater::TransitionKeyOf(const ABaseEntity* a_pEntity)
{
	// Entity ids are below 1024: a caller without one keys as 1024, a null caller as 1025.
	if (a_pEntity == TNULL) return 1025;
	return a_pEntity->GetID() >= 0 ? TINT32(a_pEntity->GetID()) : 1024;
}

APropWater::Transition APropWater::FindTransition(TINT32 a_iKey)
{
	// A record may be claimed below, so the next reset has to free the records again.
	ms_bTransitionsCleared = TFALSE;
	TWorldShaderHAL* pShader = WaterWorldShader();
	if (pShader == TNULL) return {TNULL, 0, TTRUE};
	for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) {
		// The whole list is searched for the key before a free record is taken. Taking the first
		// free one at once could give a second record to a key held further along, and its pools
		// would fade apart.
		if (pShader->GetTransitionRef(i).m_iKey == a_iKey) return {pShader, i, TFALSE};
	}
	for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) {
		TWorldShaderHAL::Transition& rRecord = pShader->GetTransitionRef(i);
		if (rRecord.m_iKey != TRANSITION_FREE) continue;
		rRecord.m_iKey = a_iKey;
		rRecord.m_fProgress = 0.0f;
		rRecord.m_iCount = 0;
		SetWaterUserData(rRecord.m_pFirstMat, -1);
		SetWaterUserData(rRecord.m_pInkMat, -1);
		return {pShader, i, TTRUE};
	}
	// A fifth key at once shares record 0 with the key that holds it.
	return {pShader, 0, TFALSE};
}

void APropWater::ClearOverrideMaterials()
{
	// Both components are cleared, because a swap may have moved the one with the override to
	// second place.
	if (AModelInstance2* pInstance = WaterInstanceOf(m_pModelComponent)) pInstance->SetMaterialOverride(TNULL);
	if (AModelInstance2* pInstance = WaterInstanceOf(m_pSecondModel)) pInstance->SetMaterialOverride(TNULL);
}

// ---- Sounds and markers ----

void APropWater::UpdateMoveSound()
{
	const TINT eLevel = GetLevelState();
	if (eLevel == LEVEL_Full || eLevel == LEVEL_Empty) {
		StopMoveSound();
		return;
	}
	TFLOAT fPitch = MOVE_PITCH_INSTANT;
	if (eLevel == LEVEL_Filling && m_fFillTime > 0.0f) {
		const TFLOAT fRatio = m_fLevelTimer / m_fFillTime;
		// The pitch follows the square of the filled share, rising slowly at first: half full adds
		// a quarter of the range. Draining uses the remaining share, so it falls along the same
		// curve.
		fPitch = fRatio * fRatio * MOVE_PITCH_RANGE + MOVE_PITCH_BASE;
	}
	else if (eLevel == LEVEL_Draining && m_fDrainTime > 0.0f) {
		const TFLOAT fRatio = 1.0f - m_fLevelTimer / m_fDrainTime;
		fPitch = fRatio * fRatio * MOVE_PITCH_RANGE + MOVE_PITCH_BASE;
	}
	// The event is chosen when the sound starts. While it stays live, later calls only change its
	// pitch.
	if (!ASoundInterface::IsEventLive(m_oMoveSound))
		m_oMoveSound = ASoundInterface::PlayEvent3D(SOUNDGROUP_Water, IsInkShowing() ? SOUND_MoveInk : SOUND_MoveWater, GetPosition());
	ASoundInterface::SetEventPitch(m_oMoveSound, fPitch);
}

void APropWater::StopMoveSound() { ASoundInterface::StopAndClear(m_oMoveSound, TTRUE); }

// The two loop flags record which loop is registered, so repeated calls do nothing and a change of
// liquid stops the old loop before the new one starts.
void APropWater::UpdateLoopSound()
{
	APropNeighbours& rN = APropNeighbours::Get();
	if (IsInkShowing() && !(m_uiWaterFlags & WATERFLAG_InkLoop)) {
		StopLoopSounds();
		rN.StartEntitySound(this, SOUNDGROUP_Loop, SOUND_LoopInk);
		SetFlag(WATERFLAG_InkLoop, TTRUE);
	}
	else if (!IsInkShowing() && !(m_uiWaterFlags & WATERFLAG_WaterLoop)) {
		StopLoopSounds();
		rN.StartEntitySound(this, SOUNDGROUP_Loop, SOUND_LoopWater);
		SetFlag(WATERFLAG_WaterLoop, TTRUE);
	}
}

void APropWater::StopLoopSounds()
{
	APropNeighbours& rN = APropNeighbours::Get();
	if (m_uiWaterFlags & WATERFLAG_InkLoop) rN.StopEntitySound(this, SOUNDGROUP_Loop, SOUND_LoopInk);
	if (m_uiWaterFlags & WATERFLAG_WaterLoop) rN.StopEntitySound(this, SOUNDGROUP_Loop, SOUND_LoopWater);
	// Cleared together, so that the next UpdateLoopSound() starts a loop again.
	SetFlag(WATERFLAG_InkLoop | WATERFLAG_WaterLoop, TFALSE);
}

void APropWater::SetNavMarkersActive(TBOOL a_bOn)
{
	ANavMarkers* pMarkers = ANavMarkers::GetInstance();
	if (pMarkers == TNULL) return;
	for (TINT i = 0; i < GetNumNavSets(); i++) pMarkers->SetSetEnabled(GetNavSet(i), a_bOn);
}

// ---- Entity life ----

void APropWater::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AProp::OnLODChanged(a_uiNewLOD);
	if (a_uiNewLOD == FLAG_LowLOD) {
		StopLoopSounds();
		StopMoveSound();
	}
	else if (GetLevelState() == LEVEL_Full) {
		UpdateLoopSound();
	}
}

void APropWater::AddToSimulation()
{
	AProp::AddToSimulation();
	// Both models' bodies join, as either component may be the one whose bodies carry the liquid.
	if (ACollisionInstance2* pCollision = WaterCollisionOf(m_pModelComponent)) pCollision->AddToSimulation(BODY_KINDS);
	if (ACollisionInstance2* pCollision = WaterCollisionOf(m_pSecondModel)) pCollision->AddToSimulation(BODY_KINDS);
}

void APropWater::RemoveFromSimulation()
{
	AProp::RemoveFromSimulation();
	if (ACollisionInstance2* pCollision = WaterCollisionOf(m_pModelComponent)) pCollision->RemoveFromSimulation(BODY_KINDS);
	if (ACollisionInstance2* pCollision = WaterCollisionOf(m_pSecondModel)) pCollision->RemoveFromSimulation(BODY_KINDS);
}

void APropWater::Despawn(TBOOL a_bPlayEffect)
{
	// The sounds are stopped before the base class despawns the entity they are tied to.
	StopMoveSound();
	StopLoopSounds();
	AProp::Despawn(a_bPlayEffect);
}

void APropWater::OnReset(ABaseEntity* a_pCaller)
{
	m_fLevelTimer = 0.0f;
	// Full is set first and corrected below for a pool that starts empty, so a level change in
	// progress is dropped in both cases.
	SetLevelState(LEVEL_Full);
	m_fDelayTimer = 0.0f;
	TMatrix44 oBody = m_oBodyMatrix;
	TMatrix44 oEntity = m_oEntityMatrix;
	if (!(m_uiWaterFlags & WATERFLAG_StartsFull)) {
		SetWaterHeight(oBody, m_fEmptyBodyHeight);
		SetWaterHeight(oEntity, m_fEmptyEntityHeight);
		SetLevelState(LEVEL_Empty);
	}
	// Runs after the level state is set, because SetInk() reads it for the markers and the loop
	// sound.
	SetInk((m_uiWaterFlags & WATERFLAG_Ink) != 0, TFALSE);
	ApplyLevel(oBody, oEntity);
	if (m_pModelComponent != TNULL) m_pModelComponent->SetTransform(GetTransform());
	if (m_pSecondModel != TNULL) m_pSecondModel->SetTransform(GetTransform());
	const TBOOL bUnusable = IsInkShowing() || GetLevelState() == LEVEL_Empty;
	SetNavMarkersActive(!(bUnusable && (m_uiWaterFlags & WATERFLAG_EmptyWhenDrained)));
	SetTicking(TFALSE);
	StopMoveSound();
	m_pTransitionKey = TNULL;
	// Follows SetInk(), which can still join a record and set an override when the reset
	// interrupts a conversion. Clearing the state and the overrides afterwards removes both.
	SetConversionState(CONVERSION_None);
	ClearOverrideMaterials();
	// The first pool to reset frees the records for all of them, and the others skip this until
	// FindTransition() runs again.
	if (!ms_bTransitionsCleared) {
		if (TWorldShaderHAL* pShader = WaterWorldShader()) {
			for (TINT i = 0; i < TWorldShaderHAL::MAX_TRANSITIONS; i++) pShader->GetTransitionRef(i).m_iKey = TRANSITION_FREE;
		}
		ms_bTransitionsCleared = TTRUE;
	}
	AProp::OnReset(a_pCaller);
}
