// The hero's stencil shadow: its model instances and stencil materials, the ground found below
// each hero in both physics worlds, the animations copied from the hero, and the two passes.

#include "game/Platform/DX11/AStencilShadow_DX11.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

namespace {

// Checks the class before casting, so the result is null both when no skin shader exists and when
// it is of another class. CreateMaterials then makes nothing, and the meshes keep the materials
// they were loaded with.
ASkinShaderHAL* SkinShader()
{
	ASkinShader* pShader = ASkinShader::GetSingleton();
	return (pShader != TNULL && pShader->IsA(&TGetClass(ASkinShaderHAL))) ? static_cast<ASkinShaderHAL*>(pShader)
	                                                                       : TNULL;
}

// Gives an empty pointer when there is no model manager, so callers test Get() before use.
TModelPtr FindModel(const TCHAR* a_szName)
{
	TModelManager* pModels = TModelManager::GetSingleton();
	return pModels != TNULL ? pModels->FindModel(a_szName) : TModelPtr();
}

// The character skeleton instance of the hero's animation component, or null.
TSkeletonInstance* HeroSkeleton(APlomEntity* a_pHero)
{
	// Tests every link of the chain. A null result is a normal case: MirrorAnimations then treats
	// the hero as playing nothing, drops the shadow's base animations and falls back to the ball
	// sequence.
	APlomAnimationComponent* pAnimation = a_pHero->GetAnimationComponent();
	AModelInstance2* pCharacter = pAnimation != TNULL ? pAnimation->GetModelInstance() : TNULL;
	TModelInstance* pInstance = pCharacter != TNULL ? pCharacter->GetModelInstance() : TNULL;
	return pInstance != TNULL ? pInstance->GetSkeletonInstance() : TNULL;
}

} // namespace

// The order matters: the model comes first, because the instances, the saved materials and the
// sequence maps are all taken from it. Every slot starts hidden, so nothing is drawn for a hero
// until an Update has found ground below it.
AStencilShadow::AStencilShadow()
    : m_apInstances{}, m_apPhantoms{}, m_apSecondPhantoms{}, m_abHidden{TTRUE, TTRUE, TTRUE, TTRUE},
      m_apLoadedMaterials{}, m_aapPassMaterials{}, m_iNumMeshes(0)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TASSERT_SITE(rNeighbours.HasPlayerManager(), "APlayerManager::IsSingletonCreated()", "TASSERT");
	TASSERT_SITE(rNeighbours.HasGameStatus(), "AGameStatus::IsSingletonCreated()", "TASSERT");
	// Gives GetShadowPosition a defined answer, the origin, for slots no Update has reached yet.
	for (TMatrix44& rMatrix : m_aoMatrices) rMatrix = TMatrix44::IDENTITY;

	const TBOOL bMultiplayer = rNeighbours.GetMultiPlayerGameType() != APlomNeighbours::GAMETYPE_MP_NONE;
	m_pModel = FindModel(bMultiplayer ? MODEL_NAME_MP : MODEL_NAME);
	// A missing model is reported by its lookup: no shadow is drawn.
	TModel* pModel = m_pModel.Get();
	// All slots get an instance up front, with or without a player, and all of them share the one
	// model. A material set on a mesh is therefore seen by every instance.
	for (TModelInstance*& rpInstance : m_apInstances) {
		rpInstance = pModel != TNULL ? pModel->CreateInstance() : TNULL;
		if (rpInstance != TNULL) rpInstance->SetFlag(TModelInstance::FLAG_DISTANCECULL, TFALSE);
	}
	CreateMaterials();
	if (pModel != TNULL) {
		// SetPassMaterials replaces the materials on the shared meshes, so the loaded ones are
		// saved here, before any Render, for the destructor to put back. Meshes past MAX_MESHES
		// are neither saved nor replaced.
		m_iNumMeshes = pModel->GetLOD(0).GetMeshCount();
		TASSERT_SITE(m_iNumMeshes <= MAX_MESHES, "iNumMeshes <= MAX_MESHES", "TASSERT");
		if (m_iNumMeshes > MAX_MESHES) m_iNumMeshes = MAX_MESHES;
		for (TINT i = 0; i < m_iNumMeshes; i++) m_apLoadedMaterials[i] = pModel->GetLOD(0).GetMesh(i)->GetMaterial();
	}
	MapSequences(bMultiplayer);
}

// Fills the pool first and then deals it out, one material for each pair of pass and mesh. A
// material stores a single pass and is filed in the order table of that pass, so the passes can't
// share one.
void AStencilShadow::CreateMaterials()
{
	ASkinShaderHAL* pShader = SkinShader();
	if (pShader == TNULL) return;
	for (MaterialNode& rNode : m_aoMatAlloc) {
		ASkinMaterial* pMat = pShader->CreateMaterial(TNULL);
		TASSERT_SITE((pMat == TNULL) || pMat->IsA(&TGetClass(ASkinMaterialHAL)),
		             "( pMat == TNULL ) || pMat->IsA( &TGetClass( ASkinMaterialHAL ) )", "TASSERT");
		// A node without a usable material stays off the free list, so the loop below can rely on
		// m_pMaterial being set in each node it pops.
		if (pMat == TNULL || !pMat->IsA(&TGetClass(ASkinMaterialHAL))) continue;
		rNode.m_pMaterial = static_cast<ASkinMaterialHAL*>(pMat);
		rNode.m_pMaterial->Create(ASkinMaterial::BLENDMODE_STENCIL);
		m_oMatFreeList.PushBack(&rNode);
	}
	for (TINT iPass = 0; iPass < NUM_PASSES; iPass++) {
		for (TINT iMesh = 0; iMesh < MAX_MESHES; iMesh++) {
			TASSERT(!m_oMatFreeList.IsEmpty());
			// When the pool runs dry, the remaining entries stay null and SetPassMaterials skips
			// them. Pass 0 is served completely before pass 1 gets its first material.
			if (m_oMatFreeList.IsEmpty()) return;
			MaterialNode* pNode = m_oMatFreeList.PopFront();
			pNode->m_pMaterial->SetBlendMode(ASkinMaterial::BLENDMODE_STENCIL, iPass);
			m_aapPassMaterials[iPass][iMesh] = pNode->m_pMaterial;
		}
	}
}

// Links the sequences of the two skeletons by name, in both directions. If the hero's sequence 5
// has the name of the shadow's sequence 2, m_aiHeroToShadow[5] becomes 2 and m_aiShadowToHero[2]
// becomes 5.
void AStencilShadow::MapSequences(TBOOL a_bMultiplayer)
{
	// Every entry starts empty: the reverse map is indexed by shadow sequence, which may exceed
	// the hero's count.
	for (TINT i = 0; i < MAX_SEQUENCES; i++) m_aiHeroToShadow[i] = m_aiShadowToHero[i] = -1;
	TModelPtr pHeroModel = FindModel(a_bMultiplayer ? HERO_MODEL_NAME_MP : HERO_MODEL_NAME);
	TSkeleton* pHeroSkeleton = pHeroModel.Get() != TNULL ? pHeroModel->GetSkeleton() : TNULL;
	TSkeleton* pShadowSkeleton = m_pModel.Get() != TNULL ? m_pModel->GetSkeleton() : TNULL;
	// With either skeleton absent both maps stay at -1, so no hero animation is copied and the
	// ball sequence finds no counterpart.
	if (pHeroSkeleton == TNULL || pShadowSkeleton == TNULL) return;

	TINT iSeqCount = pHeroSkeleton->GetSequenceCount();
	TASSERT(iSeqCount < MAX_SEQUENCES);
	if (iSeqCount > MAX_SEQUENCES) iSeqCount = MAX_SEQUENCES;
	for (TINT i = 0; i < iSeqCount; i++) {
		const TSkeletonSequence* pSequence = pHeroSkeleton->GetSequence(i);
		if (pSequence == TNULL) continue;
		const TINT iShadow = pShadowSkeleton->GetSequenceID(pSequence->GetName());
		// A shadow sequence past the reverse map is not used: the shadow could not tell when the
		// hero stops it.
		if (iShadow >= MAX_SEQUENCES) continue;
		m_aiHeroToShadow[i] = iShadow;
		if (iShadow >= 0) {
			m_aiShadowToHero[iShadow] = i;
			continue;
		}
		// Only a missing base animation is an error. MirrorAnimations copies the hero's base list
		// alone, so a missing overlay makes no difference to the shadow.
		if (!pSequence->IsOverlay()) TUtil::Log(TUtil::LOGLEVEL_ERROR, "Shadow is missing base animation \"%s\"", pSequence->GetName());
		TASSERT_SITE(pSequence->IsOverlay(), "pPlomModel->GetSkeleton()->GetSequence( i )->IsOverlay()",
		             "Shadow is missing base animation");
	}
}

AStencilShadow::~AStencilShadow()
{
	if (TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton()) {
		for (TINT i = 0; i < MAX_SHADOWS; i++) {
			if (m_apPhantoms[i] != TNULL) pPhysics->DestroyPhantom(m_apPhantoms[i]);
			if (m_apSecondPhantoms[i] != TNULL) pPhysics->DestroyPhantom(m_apSecondPhantoms[i]);
		}
	}
	// The loaded materials go back on the meshes before the pool is destroyed below; otherwise the
	// model, which others may still hold, would point at destroyed materials.
	if (TModel* pModel = m_pModel.Get()) {
		for (TINT i = 0; i < m_iNumMeshes; i++) pModel->GetLOD(0).GetMesh(i)->SetMaterial(m_apLoadedMaterials[i]);
	}
	for (TModelInstance*& rpInstance : m_apInstances) {
		delete rpInstance;
		rpInstance = TNULL;
	}
	// Unlinks the nodes that were never dealt out, as the loop below asserts that no node is still
	// in a list.
	m_oMatFreeList.RemoveAll();
	for (MaterialNode& rNode : m_aoMatAlloc) {
		TASSERT_SITE(TFALSE == rNode.IsLinked(), "TFALSE == m_oMatAlloc[ i ].IsLinked()", "TASSERT");
		if (rNode.m_pMaterial != TNULL) rNode.m_pMaterial->DestroyMaterial();
		rNode.m_pMaterial = TNULL;
	}
	m_pModel.Release();
}

// ---- Update --------------------------------------------------------------------------------

void AStencilShadow::CreatePhantoms(TINT a_iSlot, const TVector4& a_rvPosition)
{
	// Needs a physics manager, which Update has checked. A phantom is made once per slot and
	// world; if creation gives null, the next update tries again.
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (m_apPhantoms[a_iSlot] == TNULL) {
		m_apPhantoms[a_iSlot] = pPhysics->CreateAABBPhantom();
		if (m_apPhantoms[a_iSlot] != TNULL) {
			pPhysics->SetPhantomFilterInfo(m_apPhantoms[a_iSlot], GAMEPLAY_FILTER);
			pPhysics->AddPhantom(m_apPhantoms[a_iSlot], a_rvPosition);
		}
	}
	if (m_apSecondPhantoms[a_iSlot] == TNULL) {
		// The second phantom belongs to the other world, so that world is made current for its
		// creation and the caller's world is restored afterwards.
		const TINT iOldWorld = pPhysics->SetCurrentWorld(SECOND_WORLD);
		m_apSecondPhantoms[a_iSlot] = pPhysics->CreateAABBPhantom();
		if (m_apSecondPhantoms[a_iSlot] != TNULL) {
			pPhysics->SetPhantomFilterInfo(m_apSecondPhantoms[a_iSlot], SECOND_FILTER);
			pPhysics->AddPhantom(m_apSecondPhantoms[a_iSlot], a_rvPosition);
		}
		pPhysics->SetCurrentWorld(iOldWorld);
	}
}

void AStencilShadow::Update(TFLOAT a_fDeltaTime)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics == TNULL) return;
	// FindGround expects the gameplay world to be current and leaves it so. The world found here
	// is put back once all slots are done.
	const TINT iOldWorld = pPhysics->SetCurrentWorld(GAMEPLAY_WORLD);
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	TINT iPlayers = rNeighbours.GetNumPlayers();
	if (iPlayers > MAX_SHADOWS) iPlayers = MAX_SHADOWS;
	for (TINT i = 0; i < iPlayers; i++) {
		APlomEntity* pHero = rNeighbours.GetPlayerHero(i);
		// A slot without a hero keeps its matrix and hidden flag from the last update.
		if (pHero == TNULL) continue;
		// Players that join after the first update get their phantoms too.
		CreatePhantoms(i, pHero->GetPosition());
		UpdateSlot(i, pHero, a_fDeltaTime);
	}
	TASSERT_SITE(iOldWorld == GAMEPLAY_WORLD, "iOldWorld == APhysicsWorldType_GamePlay", "TASSERT");
	pPhysics->SetCurrentWorld(iOldWorld);
}

// Casts one ray straight down in both worlds and keeps the nearer hit. On failure a_rvContact is
// left untouched, so the caller must not read it.
TBOOL AStencilShadow::FindGround(TINT a_iSlot, const TVector4& a_rvStart, TVector4& a_rvContact)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	TPhysicsRay oRay;
	oRay.m_vStart = a_rvStart;
	oRay.m_vStart.w = 1.0f;
	// Down is +y.
	oRay.m_vEnd = TVector4(a_rvStart.x, a_rvStart.y + RAY_LENGTH, a_rvStart.z, 1.0f);
	// The box is the ray itself, with no width: its centre lies half a ray below the start and it
	// reaches half a ray up and down. The phantoms are moved to it before the casts that take them
	// as query helpers.
	const TVector4 vCentre(a_rvStart.x, a_rvStart.y + RAY_LENGTH * 0.5f, a_rvStart.z, 1.0f);
	const TVector4 vHalfExtents(0.0f, RAY_LENGTH * 0.5f, 0.0f, 0.0f);
	if (m_apPhantoms[a_iSlot] != TNULL) TPhysicsManager::UpdateQueryHelperAABB(m_apPhantoms[a_iSlot], vCentre, vHalfExtents);
	if (m_apSecondPhantoms[a_iSlot] != TNULL)
		TPhysicsManager::UpdateQueryHelperAABB(m_apSecondPhantoms[a_iSlot], vCentre, vHalfExtents);
	// Leaves before the world is switched, so the gameplay world is still current for the caller.
	if (!pPhysics->IsRayInWorld(oRay)) return TFALSE;

	TPhysicsContact oSecond;
	oRay.m_uiCollisionLayer = SECOND_LAYERS;
	pPhysics->SetCurrentWorld(SECOND_WORLD);
	const TBOOL bSecond = pPhysics->CollideRay(oRay, &oSecond, 1, m_apSecondPhantoms[a_iSlot]) > 0;
	pPhysics->SetCurrentWorld(GAMEPLAY_WORLD);
	TPhysicsContact oGameplay;
	oRay.m_uiCollisionLayer = GAMEPLAY_LAYERS;
	const TBOOL bGameplay = pPhysics->CollideRay(oRay, &oGameplay, 1, m_apPhantoms[a_iSlot]) > 0;
	if (!bSecond && !bGameplay) return TFALSE;
	// The second world's ground wins only when strictly nearer.
	const TBOOL bUseSecond = bSecond && (!bGameplay || oSecond.m_fFraction < oGameplay.m_fFraction);
	// Both casts use the same ray, so their fractions compare directly: 0.3 in the second world
	// beats 0.4 in the gameplay world, while 0.4 against 0.4 goes to the gameplay world.
	a_rvContact = bUseSecond ? oSecond.m_vPosition : oGameplay.m_vPosition;
	a_rvContact.w = 1.0f;
	return TTRUE;
}

void AStencilShadow::UpdateSlot(TINT a_iSlot, APlomEntity* a_pHero, TFLOAT a_fDeltaTime)
{
	const TVector4 vStart = a_pHero->GetPosition();
	TVector4 vContact;
	TMatrix44& rMatrix = m_aoMatrices[a_iSlot];
	if (FindGround(a_iSlot, vStart, vContact)) {
		// The matrix is built anew at each update, so the scale applied below doesn't pile up from
		// frame to frame.
		rMatrix = TMatrix44::IDENTITY;
		const TVector4& rvFacing = a_pHero->GetFacingDirection();
		rMatrix.LookAtDirection(TVector4(-rvFacing.x, -rvFacing.y, -rvFacing.z, 0.0f), TVector4(0.0f, -1.0f, 0.0f, 0.0f));
		// The drawn ball may lag or lead the body: the shadow follows it across the ground.
		const TVector4& rvSmoothed = a_pHero->GetSmoothedMatrix().GetTranslation();
		// Only x and z follow the drawn ball. With the body at x 10, the ball drawn at 10.5 and
		// the contact at 10, the shadow lies at 10.5; its height stays that of the ground below
		// the body.
		rMatrix.SetTranslation(TVector4(vContact.x + rvSmoothed.x - vStart.x, vContact.y,
		                                vContact.z + rvSmoothed.z - vStart.z, 1.0f));
		const PlomEntityProperties* pSize = APlomEntity::GetSizeProperties(a_pHero->GetPlomSize());
		const TFLOAT fRadius = pSize != TNULL ? pSize->m_fRadius : 0.0f;
		// Unknown size properties give a radius of 0, and so a shadow scaled to nothing.
		const TFLOAT fBase = fRadius * SCALE_FACTOR;
		// As down is +y, adding the radius gives the bottom of the ball. The ray is vertical and
		// both w are 1, so the magnitude below is purely the vertical gap, counted as positive
		// even if the ground is above that point.
		const TVector4 vLowest(vStart.x, vStart.y + fRadius, vStart.z, 1.0f);
		const TFLOAT fHeight = (vContact - vLowest).Magnitude();
		// The shadow shrinks as the hero rises: full size at height 0, midway between the two
		// sizes at half of SCALE_FADE_HEIGHT, and fBase / FAR_SCALE_DIVISOR from SCALE_FADE_HEIGHT
		// upwards.
		const TFLOAT fScale = TMath::LerpClamped(fBase, fBase / FAR_SCALE_DIVISOR, fHeight / SCALE_FADE_HEIGHT);
		rMatrix.Scale(fScale, fScale, fScale);
		// In water or ink only the drawing stops; the matrix still holds the ground position for
		// GetShadowPosition.
		m_abHidden[a_iSlot] = (a_pHero->GetPlomFlags() & (APlomEntity::BFLAG_INWATER | APlomEntity::BFLAG_ININK)) != 0;
	} else {
		// Without ground the slot takes the hero's own transform, so GetShadowPosition reports the
		// hero's place rather than an old contact.
		rMatrix = a_pHero->GetTransform();
		m_abHidden[a_iSlot] = TTRUE;
	}
	if (m_apInstances[a_iSlot] != TNULL) m_apInstances[a_iSlot]->GetTransform().SetMatrix(rMatrix);
	// Runs for hidden slots too, so the pose already matches the hero when the shadow shows again.
	MirrorAnimations(a_iSlot, HeroSkeleton(a_pHero), APlomNeighbours::Get().GetBallSequence(), a_fDeltaTime);
}

void AStencilShadow::MirrorAnimations(TINT a_iSlot, TSkeletonInstance* a_pHero, TINT a_iBallSequence,
                                      TFLOAT a_fDeltaTime)
{
	TSkeletonInstance* pShadow = m_apInstances[a_iSlot] != TNULL ? m_apInstances[a_iSlot]->GetSkeletonInstance() : TNULL;
	if (pShadow == TNULL) return;
	const TINT iShadowSequences = pShadow->GetSkeleton()->GetSequenceCount();

	TBOOL bHeroAnimating = TFALSE;
	if (a_pHero != TNULL) {
		// Overlays count here although they are not copied: a hero playing just an overlay is not
		// idle, and the ball sequence is not started for it.
		bHeroAnimating = a_pHero->GetBaseAnimationCount() > 0 || a_pHero->GetOverlayAnimationCount() > 0;
		TDList<TAnimation>& rBase = a_pHero->GetBaseAnimations();
		for (auto it = rBase.Begin(); it != rBase.End(); ++it) {
			const TINT iPlomSeqNum = it->GetSequence();
			TASSERT(iPlomSeqNum < MAX_SEQUENCES);
			if (iPlomSeqNum < 0 || iPlomSeqNum >= MAX_SEQUENCES) continue;
			const TINT iAnimSeqNum = m_aiHeroToShadow[iPlomSeqNum];
			if (iAnimSeqNum < 0) continue;
			TASSERT(iAnimSeqNum < pShadow->GetSkeleton()->GetSequenceCount());
			if (iAnimSeqNum >= iShadowSequences) continue;
			TAnimation* pAnimation = pShadow->IsAnimating(iAnimSeqNum);
			if (pAnimation == TNULL) pAnimation = pShadow->AddAnimation(iAnimSeqNum, 1.0f, 0.0f);
			// The time is copied at every update, not only at the start, so the shadow can't drift
			// away from the hero's animation.
			if (pAnimation != TNULL) pAnimation->SetTime(it->GetSeqTime());
		}
	}

	// Shadow animations the hero no longer plays go at once, at most MAX_ANIMS an update.
	TAnimation* apRemove[MAX_ANIMS];
	// Collected first and removed afterwards, because removing an entry during the walk would take
	// it from under the iterator. Entries beyond MAX_ANIMS wait for the next update.
	TINT iNumAnimsToRemove = 0;
	TDList<TAnimation>& rShadowBase = pShadow->GetBaseAnimations();
	for (auto it = rShadowBase.Begin(); it != rShadowBase.End() && iNumAnimsToRemove < MAX_ANIMS; ++it) {
		const TINT iSequence = it->GetSequence();
		// A shadow sequence outside the map, or with no hero sequence, counts as not played by the
		// hero and is removed.
		const TINT iHero = (iSequence >= 0 && iSequence < MAX_SEQUENCES) ? m_aiShadowToHero[iSequence] : -1;
		if (a_pHero != TNULL && iHero >= 0 && a_pHero->IsAnimating(iHero) != TNULL) continue;
		apRemove[iNumAnimsToRemove++] = &*it;
	}
	for (TINT i = 0; i < iNumAnimsToRemove; i++) pShadow->RemoveAnimation(apRemove[i], 0.0f);

	// a_iBallSequence is numbered in the hero's skeleton, so it goes through the map like the
	// others. A negative or unmapped number starts nothing.
	if (!bHeroAnimating && a_iBallSequence >= 0 && a_iBallSequence < MAX_SEQUENCES) {
		const TINT iBall = m_aiHeroToShadow[a_iBallSequence];
		if (iBall >= 0 && iBall < iShadowSequences && pShadow->IsAnimating(iBall) == TNULL)
			pShadow->AddAnimation(iBall, 1.0f, 0.0f);
	}
	pShadow->UpdateTime(a_fDeltaTime);
	pShadow->UpdateState(TTRUE);
}

// ---- Render --------------------------------------------------------------------------------

TUINT8 AStencilShadow::GetIntensity(TINT a_iNumCameras, TINT a_iColour, TFLOAT a_fAlpha)
{
	// Colour and alpha count only with a single camera; with more, every shadow gets INTENSITY.
	TUINT8 uiIntensity = INTENSITY;
	if (a_iNumCameras <= 1) {
		if (a_iColour == 0) uiIntensity = WHITE_INTENSITY;
		if (a_fAlpha != 1.0f) {
			// Clamped before the conversion so that the product stays within a byte. The fraction
			// is cut off: an intensity of 101 at alpha 0.5 gives 50.
			const TFLOAT fAlpha = a_fAlpha < 0.0f ? 0.0f : (a_fAlpha > 1.0f ? 1.0f : a_fAlpha);
			uiIntensity = TUINT8(TINT(TFLOAT(uiIntensity) * fAlpha));
		}
	}
	return uiIntensity;
}

// Changes the shared model rather than the instance, and nothing is put back afterwards. It must
// therefore run right before each Render of an instance, or the meshes would be queued with the
// materials of another pass.
void AStencilShadow::SetPassMaterials(TModelInstance* a_pInstance, TINT a_iPass)
{
	TASSERT(a_iPass < NUM_PASSES);
	if (a_pInstance == TNULL || a_iPass < 0 || a_iPass >= NUM_PASSES) return;
	TModel* pModel = a_pInstance->GetModel().Get();
	if (pModel == TNULL) return;
	TModelLOD& rLOD = pModel->GetLOD(0);
	const TINT iMeshes = rLOD.GetMeshCount() < MAX_MESHES ? rLOD.GetMeshCount() : MAX_MESHES;
	for (TINT i = 0; i < iMeshes; i++) {
		ASkinMaterialHAL* pMat = m_aapPassMaterials[a_iPass][i];
		// A mesh without a pass material keeps whatever material it has at that moment.
		if (pMat == TNULL) continue;
		TASSERT(pMat->GetBlendMode() == ASkinMaterial::BLENDMODE_STENCIL);
		TASSERT(pMat->GetPass() == a_iPass);
		rLOD.GetMesh(i)->SetMaterial(pMat);
	}
}

void AStencilShadow::Render()
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	const TINT iCameras = rNeighbours.GetNumActiveCameras();
	TINT iPlayers = rNeighbours.GetNumPlayers();
	if (iPlayers > MAX_SHADOWS) iPlayers = MAX_SHADOWS;
	for (TINT i = 0; i < iPlayers; i++) {
		APlomEntity* pHero = rNeighbours.GetPlayerHero(i);
		TModelInstance* pInstance = m_apInstances[i];
		if (pHero == TNULL || pInstance == TNULL || m_abHidden[i] || !pHero->IsFlagged(ABaseEntity::FLAG_Visible)) continue;
		const APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent();
		const TFLOAT fAlpha = pAnimation != TNULL ? pAnimation->GetAlpha() : 1.0f;
		// The intensity is a static of the shader shared by all shadows, so it is set anew for
		// each hero before its passes. A hero without an animation component counts as fully
		// opaque.
		ASkinShaderHAL::s_uiStencilIntensity = GetIntensity(iCameras, pHero->GetColour(), fAlpha);
		// Queues the same meshes once per pass. The materials set for the pass decide which order
		// table the packets land in.
		for (TINT iPass = 0; iPass < NUM_PASSES; iPass++) {
			SetPassMaterials(pInstance, iPass);
			pInstance->Render();
		}
	}
}

void AStencilShadow::GetShadowPosition(TINT a_iIndex, TVector4& a_rvOut) const
{
	TASSERT(a_iIndex < MAX_SHADOWS);
	// An index outside the slots leaves a_rvOut as the caller had it. Valid slots answer with the
	// last update's position, even while hidden.
	if (a_iIndex < 0 || a_iIndex >= MAX_SHADOWS) return;
	a_rvOut = m_aoMatrices[a_iIndex].GetTranslation();
}

TINT AStencilShadow::GetShadowSequence(TINT a_iHeroSequence) const
{
	// -1 stands both for a number out of range and for a sequence with no counterpart in the
	// shadow.
	return (a_iHeroSequence >= 0 && a_iHeroSequence < MAX_SEQUENCES) ? m_aiHeroToShadow[a_iHeroSequence] : -1;
}

TINT AStencilShadow::GetHeroSequence(TINT a_iShadowSequence) const
{
	// The reverse lookup, with the same meaning of -1; it also covers shadow sequences whose name
	// the hero's skeleton lacks.
	return (a_iShadowSequence >= 0 && a_iShadowSequence < MAX_SEQUENCES) ? m_aiShadowToHero[a_iShadowSequence] : -1;
}
