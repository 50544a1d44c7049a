/*
 * Runs the paintable trees of the terrain. Each tree owns a dead and a living model, created
 * hidden or shown by CreateModels, and swaps between them through animations combined with keyed
 * squash-and-stretch scales. OnContact or Trigger leads to Paint or Revert, which store the target
 * colour, start the animations and join the building manager's updates; Tick then advances the
 * change until Finish settles which model shows. Black as the colour means unpainted. Tinted
 * copies of one particle effect are shared by the trees and must be built by InitEffects before
 * painting can show them. RenderCallback draws both models and can put a glint on one mesh.
 */
#include "game/Buildings/ATreeInstance.h"

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Platform/DX11/TTexture.h"
#include "engine/Platform/DX11/TTextureManager.h"
#include "engine/Platform/DX11/TWorldMaterialDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Buildings/ABuildingManager.h"
#include "game/Buildings/APaintNeighbours.h"
#include "game/Buildings/AWorldMaterialName.h"
#include "game/ParticleSystem/AParticleEffectHelper.h"
#include "game/Render/Material/AMaterialInfo.h"
#include "game/Render/AModelFactory.h"
#include "game/Terrain2/ATerrain2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;
using TerrainTypes::Instance;

const ATreeInstance::CurveKey ATreeInstance::s_aGrowCurve[NUM_GROW_KEYS] = {
    {0.00f, 0.01f, 0.01f}, {0.33f, 0.01f, 0.01f}, {0.36f, 0.2f, 0.2f},  {0.43f, 0.25f, 2.2f},
    {0.46f, 1.1f, 0.6f},   {0.53f, 1.0f, 1.1f},   {0.60f, 1.0f, 0.85f}, {0.66f, 1.0f, 1.0f},
};

// The time of the last key is also the moment at which a repainted tree turns from shrinking to
// growing in UpdateTransformation.
const ATreeInstance::CurveKey ATreeInstance::s_aShrinkCurve[NUM_SHRINK_KEYS] = {
    {0.00f, 1.0f, 1.0f}, {0.06f, 0.5f, 2.6f}, {0.10f, 0.6f, 0.1f}, {0.23f, 0.01f, 0.01f}};

// Indexed by colour. InitEffects reads from entry 1 on, so the first entry tints no effect.
const TUINT32 ATreeInstance::s_auiLeafColours[17] = {
    0xfff1d507, 0xff0e697b, 0xff668527, 0xffae280d, 0xfff38701, 0xffa582bc, 0xff706741, 0xffff9480, 0xff24d6cd,
    0xff8ce8b3, 0xff7342ba, 0xff005ea3, 0xff94e735, 0xffae780d, 0xffe340a7, 0xff2a2718, 0x00000000};

// One effect per paint colour, in slot colour - 1. The slots are null until InitEffects has run
// and again after DeinitEffects.
TParticleEffect* ATreeInstance::sm_pTreeEmergeEffects[NUM_EMERGE_EFFECTS] = {};

namespace {

// White and black enclose the paint colours: a tree can take just the values strictly between
// them.
constexpr TINT COLOUR_WHITE = APaintNeighbours::COLOUR_WHITE;
constexpr TINT COLOUR_BLACK = APaintNeighbours::COLOUR_BLACK;
constexpr TINT SOUND_GROUP = 8;
constexpr TINT SOUND_TREE_PAINTED = 147;
constexpr TINT SOUND_TREE_GREYED = 148;
// The message the instance links carry when a tree is painted.
constexpr TINT LINK_MESSAGE_PAINTED = 1;
constexpr TUINT32 MATERIALFLAG_LEAF = 1;

TMatrix44 TreeInstanceReadMatrix(const TFLOAT* a_pfMatrix)
{
	// Copies bytes instead of casting the float array, so the array needs no matrix alignment; it
	// must be at least as large as a TMatrix44.
	TMatrix44 oMatrix;
	memcpy(&oMatrix, a_pfMatrix, sizeof(oMatrix));
	return oMatrix;
}

TVector4 Position(const Instance* a_pInstance)
{
	// Elements 12 to 14 of the transform are the translation.
	const TFLOAT* pf = a_pInstance->transform;
	return TVector4(pf[12], pf[13], pf[14], 1.0f);
}

TVector4 TreeInstanceBoundsCentre(const Instance* a_pInstance)
{
	const TFLOAT* pf = a_pInstance->bounds->centre;
	return TVector4(pf[0], pf[1], pf[2], 1.0f);
}

TBOOL IsTree(const Instance* a_pInstance)
{
	const TBOOL bTree = (a_pInstance->m_uiFlags & 7) == TerrainTypes::InstanceType_Tree;
	TASSERT_SITE(bTree, "( a_pInstance->m_uiFlags & 7 ) == TerrainTypes::InstanceType_Tree", "TASSERT");
	return bTree;
}

// The running animation of a sequence, null when it does not play.
TAnimation* Running(const AModelInstance2* a_pModel, TINT16 a_iSequence)
{
	// A negative id marks a sequence the tree does not have, the value the constructor sets.
	if (a_pModel == TNULL || a_iSequence < 0 || a_pModel->GetAnimInterface() == TNULL) return TNULL;
	TSkeletonInstance* pSkeleton = a_pModel->GetAnimInterface()->GetSkeletonInstance();
	return pSkeleton != TNULL ? pSkeleton->IsAnimating(a_iSequence) : TNULL;
}

TAnimation* Play(AModelInstance2* a_pModel, TINT16 a_iSequence, TFLOAT a_fSpeed)
{
	if (a_pModel == TNULL || a_pModel->GetAnimInterface() == TNULL) return TNULL;
	return a_pModel->GetAnimInterface()->PlayAnimation(a_iSequence, 0.0f, 1.0f, a_fSpeed);
}

// Plays backwards from the sequence's end.
void PlayBackwards(AModelInstance2* a_pModel, TINT16 a_iSequence)
{
	TAnimation* pAnimation = Play(a_pModel, a_iSequence, -1.0f);
	// Starting at the length puts the sequence at its end. UpdateTransformation then reads the
	// time as counting on from there: with a length of 2 s it runs from 2 to 4 while the sequence
	// position falls from 2 to 0.
	if (pAnimation != TNULL) pAnimation->SetTime(a_pModel->GetAnimInterface()->GetAnimationLength(a_iSequence));
}

TFLOAT Duration(const AModelInstance2* a_pModel, TINT16 a_iSequence)
{
	// The model and its animation interface must exist; callers have made sure of it by finding a
	// running animation or a valid sequence id first.
	return a_pModel->GetAnimInterface()->GetAnimationLength(a_iSequence);
}

void ShowModel(AModelInstance2* a_pModel, TBOOL a_bVisible)
{
	if (a_pModel != TNULL) a_pModel->SetFlag(AModelInstance2::FLAG_Visible, a_bVisible);
}

void StopAll(AModelInstance2* a_pModel)
{
	if (a_pModel == TNULL) return;
	if (a_pModel->GetAnimInterface() != TNULL) a_pModel->GetAnimInterface()->StopAllAnimations(0.0f);
	// The curves can leave a model at 0.01; without this it would be almost invisible when shown
	// next.
	a_pModel->SetScale(1.0f);
}

void TreeInstanceJoinUpdates(Instance* a_pInstance)
{
	if (ABuildingManager* pManager = ABuildingManager::GetSingleton()) pManager->AddUpdateInstance(a_pInstance);
}

TBOOL IsLeafMaterial(const TMaterial* a_pMaterial)
{
	const TCHAR* szName = AWorldMaterialName::Of(a_pMaterial);
	// The leaf names are looked for anywhere in the material name, so prefixes and suffixes do not
	// matter.
	return szName != TNULL && (strstr(szName, "tree04_leaf") != TNULL || strstr(szName, "tree_dam_leaf") != TNULL);
}

// ---- Emerge effects ---------------------------------------------------------------------------
// The engine cannot copy a particle effect. A colour's copy shares the source's systems but the
// leaves, whose settings, colour initialiser and colour timeline are copied so that their tint
// is the copy's own. Every block of a copy hangs on one chain freed with it.

constexpr const TCHAR* EMERGE_EFFECT = "Plom_TreeEmerge";
constexpr const TCHAR* EMERGE_LEAVES = "Plom_TreeEmerge_Leaves";

// Header in front of each allocated payload. With 8-byte pointers it takes 16 bytes, so the
// payload keeps the 16-byte alignment of the allocation.
struct CopyBlock
{
	CopyBlock* m_pNext;
	TUINT32 m_auiPadding[2];
};

// The effect must stay the first member: DeleteEmergeEffect gets the effect's pointer and casts it
// back to this type.
struct EmergeCopy
{
	TParticleEffect m_oEffect;
	CopyBlock* m_pBlocks;
};

// Allocates a header and payload in one piece, hangs it at the front of the copy's chain and fills
// the payload from the source. The copy is shallow: pointers inside it still lead to the source's
// data until the caller replaces them.
void* Allocate(EmergeCopy* a_pCopy, TUINT32 a_uiSize, const void* a_pSource)
{
	TUINT8* pBytes = new TUINT8[sizeof(CopyBlock) + a_uiSize];
	CopyBlock* pBlock = reinterpret_cast<CopyBlock*>(pBytes);
	pBlock->m_pNext = a_pCopy->m_pBlocks;
	a_pCopy->m_pBlocks = pBlock;
	memcpy(pBytes + sizeof(CopyBlock), a_pSource, a_uiSize);
	return pBytes + sizeof(CopyBlock);
}

void CopyColourTimeline(EmergeCopy* a_pCopy, TGenericParticlesSettings* a_pSettings)
{
	// The settings passed in are already the copy, but their timeline pointer still leads to the
	// source's, which is read here and replaced by the last line.
	const TParticleKeyframeTimeline* pSource = a_pSettings->GetTimeline(TGenericParticlesSettings::TIMELINE_COLOUR);
	if (pSource == TNULL) return;
	TParticleKeyframeTimeline* pTimeline =
	    static_cast<TParticleKeyframeTimeline*>(Allocate(a_pCopy, sizeof(*pSource), pSource));
	const TINT iKeys = pSource->GetNumKeyframes() > 0 ? pSource->GetNumKeyframes() : 0;
	// The new array first holds the source's key pointers; the loop below overwrites each one with
	// its own copy.
	TPtr32<TParticleKeyframe>* pKeys = static_cast<TPtr32<TParticleKeyframe>*>(
	    Allocate(a_pCopy, TUINT32(iKeys) * sizeof(TPtr32<TParticleKeyframe>), pSource->m_aLoopKeyframes.Get()));
	for (TINT k = 0; k < iKeys; k++) {
		const TParticleKeyframe* pKey = pSource->GetKeyframe(k);
		TParticleKeyframe* pKeyCopy = static_cast<TParticleKeyframe*>(Allocate(a_pCopy, sizeof(*pKey), pKey));
		const TParticleKeyframeData* pData = pKey->GetData();
		// Key data differ in size by kind and state their own size. A stated size below the base
		// struct is raised to it, so the copy never lacks the base fields.
		const TUINT32 uiSize = pData->m_uiSize < sizeof(TParticleKeyframeData) ? TUINT32(sizeof(TParticleKeyframeData)) : pData->m_uiSize;
		pKeyCopy->m_pData = static_cast<TParticleKeyframeData*>(Allocate(a_pCopy, uiSize, pData));
		pKeys[k] = pKeyCopy;
	}
	pTimeline->m_aLoopKeyframes = pKeys;
	a_pSettings->m_apTimelines[TGenericParticlesSettings::TIMELINE_COLOUR] = pTimeline;
}

// Gives one system settings of its own. The system must belong to the copy's array, because its
// settings pointer is redirected at the end. Initialisers and timelines other than the colour ones
// remain shared, so the source effect has to outlive the copy.
void CopyLeaves(EmergeCopy* a_pCopy, TParticleEffectSystem* a_pSystem)
{
	const TGenericParticlesSettings* pSource = a_pSystem->GetSettings();
	if (pSource == TNULL) return;
	TGenericParticlesSettings* pSettings =
	    static_cast<TGenericParticlesSettings*>(Allocate(a_pCopy, sizeof(*pSource), pSource));
	if (const TParticleInit* pInit = pSource->GetInit(TGenericParticlesSettings::INIT_COLOUR)) {
		TParticleInit* pInitCopy = static_cast<TParticleInit*>(Allocate(a_pCopy, sizeof(*pInit), pInit));
		const TParticleInitData* pData = pInit->GetData();
		const TUINT32 uiSize = pData->m_uiSize < sizeof(TParticleInitData) ? TUINT32(sizeof(TParticleInitData)) : pData->m_uiSize;
		pInitCopy->m_pData = static_cast<TParticleInitData*>(Allocate(a_pCopy, uiSize, pData));
		pSettings->m_apInits[TGenericParticlesSettings::INIT_COLOUR] = pInitCopy;
	}
	CopyColourTimeline(a_pCopy, pSettings);
	a_pSystem->m_pSettings = pSettings;
}

// Builds one tinted effect. The order matters: the system array is copied first, then the leaves
// get their own settings, and only then is the colour set, since setting it earlier would write
// into data shared with the source and with the other colours.
TParticleEffect* CopyEmergeEffect(const TParticleEffect* a_pSource, TUINT32 a_uiLeafColour)
{
	EmergeCopy* pCopy = new EmergeCopy{*a_pSource, TNULL};
	TParticleEffect* pEffect = &pCopy->m_oEffect;
	// The member-wise copy took over the source's list links, but the new effect is in no list.
	pEffect->m_pNext = TNULL;
	pEffect->m_pPrev = TNULL;
	const TINT iSystems = a_pSource->GetNumSystems() > 0 ? a_pSource->GetNumSystems() : 0;
	TParticleEffectSystem* pSystems = static_cast<TParticleEffectSystem*>(
	    Allocate(pCopy, TUINT32(iSystems) * sizeof(TParticleEffectSystem), a_pSource->m_pSystems.Get()));
	pEffect->m_pSystems = pSystems;
	for (TINT s = 0; s < iSystems; s++) {
		if (AParticleEffectHelper::IsSelected(pSystems[s].GetName(), EMERGE_LEAVES)) CopyLeaves(pCopy, &pSystems[s]);
	}
	AParticleEffectHelper::SetColour(pEffect, a_uiLeafColour, EMERGE_LEAVES);
	return pEffect;
}

// Takes only effects made by CopyEmergeEffect. The next pointer is read before its block is freed,
// because it lies inside that block.
void DeleteEmergeEffect(TParticleEffect* a_pEffect)
{
	EmergeCopy* pCopy = reinterpret_cast<EmergeCopy*>(a_pEffect);
	while (pCopy->m_pBlocks != TNULL) {
		CopyBlock* pNext = pCopy->m_pBlocks->m_pNext;
		delete[] reinterpret_cast<TUINT8*>(pCopy->m_pBlocks);
		pCopy->m_pBlocks = pNext;
	}
	delete pCopy;
}

} // namespace

// Creates no models yet; CreateModels does so later. Until then -1 stands for no sequence and no
// glint slot, and black for an unpainted tree.
ATreeInstance::ATreeInstance(AModel2* a_pModel, TBOOL a_bSoundBreakpoints)
    : AModelInstance2(a_pModel, a_bSoundBreakpoints, TFALSE), m_iGlintSlot(-1), m_pDeadTreeModel(TNULL),
      m_pTreeModel(TNULL), m_iTreeUpId(-1), m_iTreeDownId(-1), m_iColour(COLOUR_BLACK), m_bTransformed(TFALSE),
      m_bTransforming(TFALSE), m_apGlintMaterials{TNULL, TNULL}
{
	SetFlag(FLAG_EnvironmentTint, TFALSE);
}

ATreeInstance::~ATreeInstance()
{
	for (TMaterial*& rpMaterial : m_apGlintMaterials) {
		if (rpMaterial != TNULL) rpMaterial->DestroyMaterial();
		rpMaterial = TNULL;
	}
	// The models are given back to the factory that made them; if the factory is already gone they
	// are left alone.
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (pFactory != TNULL) {
		if (m_pTreeModel != TNULL) pFactory->DestroyInstance(m_pTreeModel);
		if (m_pDeadTreeModel != TNULL) pFactory->DestroyInstance(m_pDeadTreeModel);
	}
}

ATreeInstance* ATreeInstance::FromInstance(Instance* a_pInstance)
{
	if (a_pInstance == TNULL || !IsTree(a_pInstance)) return TNULL;
	// The record stores the pointer as an AModelInstance2, so the cast goes through that type
	// before going down to the tree. A record without a model gives null.
	return static_cast<ATreeInstance*>(static_cast<AModelInstance2*>(a_pInstance->modelInstance.Get()));
}

// ---- Creation ---------------------------------------------------------------------------------

const ATreeInstance::TreeData* ATreeInstance::CheckTreeData(const TVRB* a_pVRB, const Instance* a_pInstance)
{
	const TreeData* pData = reinterpret_cast<const TreeData*>(static_cast<TUINTPTR>(a_pInstance->typeData));
	// A tree without data has no models to show.
	if (pData == TNULL) return TNULL;
	const TCHAR* szReason = TNULL;
	// The record has to be proven inside the file before its name pointers are read, and each name
	// proven terminated before strlen walks it.
	if (!TVRBSpan::IsRecord(a_pVRB, pData, sizeof(TreeData))) szReason = "its tree data lies outside the file";
	else {
		for (const TCHAR* szName : {pData->m_szDeadTreeModel.Get(), pData->m_szTreeModel.Get()}) {
			// A missing name is allowed; that model is simply not created.
			if (szName == TNULL) continue;
			// The 4 stands for ".vrb". With the terminator, the longest name that passes has
			// MAX_NAME_LEN - 5 characters and fills CreateTreeModel's buffer exactly.
			if (!TVRBSpan::IsString(a_pVRB, szName)) szReason = "a model name runs outside the file";
			else if (strlen(szName) + 4 >= size_t(MAX_NAME_LEN)) szReason = "a model name is too long";
		}
	}
	if (szReason == TNULL) return pData;
	const TFLOAT* pf = a_pInstance->transform;
	TUtil::Log(TUtil::LOGLEVEL_ERROR, "Tree at (%.1f, %.1f, %.1f) left bare: %s", pf[12], pf[13], pf[14], szReason);
	return TNULL;
}

// Returns null for an empty name, a missing factory or a failed load, and the rest of the class
// copes with either model being null.
AModelInstance2* ATreeInstance::CreateTreeModel(const TCHAR* a_szName, Instance* a_pInstance)
{
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	if (a_szName == TNULL || a_szName[0] == '\0' || pFactory == TNULL) return TNULL;
	TCHAR szFile[MAX_NAME_LEN];
	const TINT iWritten = snprintf(szFile, sizeof(szFile), "%s.vrb", a_szName);
	// A file name that was cut off is refused, as it could name a different model.
	if (iWritten <= 0 || iWritten >= MAX_NAME_LEN) return TNULL;
	AModelInstance2* pModel = pFactory->CreateInstance(szFile, TTRUE, TTRUE);
	if (pModel == TNULL) return TNULL;
	pModel->SetTransform(TreeInstanceReadMatrix(a_pInstance->transform));
	pModel->SetFlag(FLAG_Visible, TTRUE);
	TModelInstance* pEngineInstance = pModel->GetModelInstance();
	if (pEngineInstance == TNULL) return pModel;
	// The terrain record is the callback's user data, so it must stay in place for as long as the
	// model can be drawn.
	pEngineInstance->SetCustomRenderMethod(&ATreeInstance::RenderCallback, a_pInstance);
	TModelLOD& rLOD = pEngineInstance->GetModel()->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TMesh* pMesh = rLOD.GetMesh(i);
		TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
		// The flag is set on the material of the first detail level's mesh, not on this instance
		// alone.
		if (IsLeafMaterial(pMaterial)) pMaterial->SetFlags(MATERIALFLAG_LEAF, TTRUE);
	}
	return pModel;
}

// Fills in the two models and their animation ids from the record's data. A tree whose data are
// missing or refused keeps null models, and painting it then finishes at the first tick.
void ATreeInstance::CreateModels(Instance* a_pInstance)
{
	ATreeInstance* pTree = FromInstance(a_pInstance);
	// A record whose models exist already is not read again.
	if (pTree == TNULL || pTree->m_pDeadTreeModel != TNULL || pTree->m_pTreeModel != TNULL) return;
	ATerrain2* pTerrain = ATerrain2::GetInstance();
	const TreeData* pData = CheckTreeData(pTerrain != TNULL ? pTerrain->GetVRB() : TNULL, a_pInstance);
	if (pData == TNULL) return;
	pTree->m_pDeadTreeModel = CreateTreeModel(pData->m_szDeadTreeModel, a_pInstance);
	if (pTree->m_pDeadTreeModel != TNULL && pTree->m_pDeadTreeModel->GetAnimInterface() != TNULL)
		pTree->m_iTreeDownId = TINT16(pTree->m_pDeadTreeModel->GetAnimInterface()->GetSequenceID("tree_down"));
	pTree->m_pTreeModel = CreateTreeModel(pData->m_szTreeModel, a_pInstance);
	if (pTree->m_pTreeModel != TNULL) {
		// CreateTreeModel shows what it makes, but a new tree starts dead, so the living model is
		// hidden here.
		ShowModel(pTree->m_pTreeModel, TFALSE);
		if (pTree->m_pTreeModel->GetAnimInterface() != TNULL)
			pTree->m_iTreeUpId = TINT16(pTree->m_pTreeModel->GetAnimInterface()->GetSequenceID("tree_up"));
	}
}

// ---- Paint ------------------------------------------------------------------------------------

void ATreeInstance::OnContact(Instance* a_pInstance, ABaseEntity* a_pEntity, const TVector4& a_rvPosition)
{
	// A touch during a change is ignored, so Paint and Revert always start from a settled tree
	// when they are reached from here.
	ATreeInstance* pTree = FromInstance(a_pInstance);
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	if (pTree == TNULL || pTree->m_bTransforming || !rWorld.IsHero(a_pEntity)) return;

	TINT iColour = rWorld.GetHeroColour(a_pEntity);
	if (iColour & APaintNeighbours::COLOUR_InkBit) iColour = COLOUR_BLACK;
	// The challenge colour is applied after the ink test, so it overrides ink too; -1 and 0 leave
	// the hero's colour as it is.
	if (rWorld.GetHeroFlags(a_pEntity) & APaintNeighbours::HEROFLAG_ChallengeColour) {
		const TINT iChallenge = rWorld.GetChallengeColour(a_pInstance);
		if (iChallenge != -1 && iChallenge != 0) iColour = iChallenge;
	}
	if (iColour == COLOUR_BLACK) {
		// Ink does nothing to a tree that is already dead. Reverting also returns before
		// SpendPaint, so it costs no paint.
		if (!pTree->m_bTransformed) return;
		Revert(a_pInstance);
		const TINT iPlayer = rWorld.GetPlayerIndex(a_pEntity);
		const TINT iScore = rWorld.GetPlayerScore(iPlayer);
		const TINT iPoints = rWorld.GetScoringProperties().m_iTreePoints;
		// The loss is capped at what the player has: with 30 points and a tree worth 50, 30 are
		// taken and the score ends at 0 instead of -20.
		rWorld.AddPoints(iPlayer, -(iScore < iPoints ? iScore : iPoints), -1);
		return;
	}
	if (iColour == COLOUR_WHITE || iColour == pTree->m_iColour) return;
	Paint(a_pInstance, a_pEntity, a_rvPosition, iColour);
	rWorld.SpendPaint(a_pEntity, 1);
}

void ATreeInstance::Trigger(Instance* a_pInstance, ABaseEntity* a_pHero)
{
	if (FromInstance(a_pInstance) == TNULL) return;
	// A trigger skips OnContact's tests: no paint is spent, and a tree that is already painted
	// changes again, with a colour drawn at random.
	Paint(a_pInstance, a_pHero, TreeInstanceBoundsCentre(a_pInstance), APaintNeighbours::Get().GetRandomColour());
}

// Starts a change to a paint colour. Both a dead and a painted tree are accepted; m_bTransformed
// still describes the old state here and is updated by Finish, while m_iColour already holds the
// target.
void ATreeInstance::Paint(Instance* a_pInstance, ABaseEntity* a_pHero, const TVector4& a_rvPosition, TINT a_iColour)
{
	ATreeInstance* pTree = FromInstance(a_pInstance);
	if (pTree == TNULL || pTree->m_bTransforming) return;
	const TBOOL bValid = a_iColour > COLOUR_WHITE && a_iColour < COLOUR_BLACK;
	TASSERT_SITE(bValid, "m_iColour > APlomColourComponent::COLOUR_WHITE && m_iColour < APlomColourComponent::COLOUR_BLACK",
	             "TASSERT");
	if (!bValid) return;
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	const TINT iPlayer = rWorld.GetPlayerIndex(a_pHero);
	const TINT iPoints = rWorld.GetScoringProperties().m_iTreePoints;
	pTree->m_iColour = a_iColour;
	// Has to be set by the first tick, since UpdateTransformation ends the record of a tree that
	// is not changing.
	pTree->m_bTransforming = TTRUE;
	TreeInstanceJoinUpdates(a_pInstance);

	if (pTree->m_bTransformed) {
		// A repaint shrinks the living tree first. The new colour is not applied yet;
		// UpdateTransformation does it when the tree has become tiny.
		PlayBackwards(pTree->m_pTreeModel, pTree->m_iTreeUpId);
		// The reduced award is cut to a whole number: 25 points at a factor of 0.5 give 12.
		rWorld.AwardPoints(iPlayer, TINT(TFLOAT(iPoints) * rWorld.GetScoringProperties().m_fRepaintFactor), a_rvPosition);
	}
	else {
		// The dead tree falls while the living one rises. The living tree is still hidden, so it
		// can take its colour straight away. Only this branch counts the tree as painted and fires
		// the links; a repaint does neither.
		Play(pTree->m_pDeadTreeModel, pTree->m_iTreeDownId, 1.0f);
		Play(pTree->m_pTreeModel, pTree->m_iTreeUpId, 1.0f);
		pTree->ApplyColour();
		rWorld.AwardPoints(iPlayer, iPoints, a_rvPosition);
		rWorld.AddPaintedTrees(iPlayer, 1);
		ABuildingManager::FireInstanceLinks(a_pInstance, LINK_MESSAGE_PAINTED);
	}

	TParticleSystem* pParticles = TParticleSystem::GetSingleton();
	TParticleEffect* pEffect = GetEmergeEffect(a_iColour);
	// Before InitEffects the effect is null, and the tree changes without particles.
	if (pParticles != TNULL && pEffect != TNULL) {
		pParticles->GetEffectManager()->CreateInstance(pEffect)->SetMatrix(TreeInstanceReadMatrix(a_pInstance->transform));
	}
	pTree->PlaySound(a_pInstance, SOUND_TREE_PAINTED);
	rWorld.NotifyTreeChanged(a_pInstance);
}

void ATreeInstance::Revert(Instance* a_pInstance)
{
	ATreeInstance* pTree = FromInstance(a_pInstance);
	if (pTree == TNULL) return;
	TASSERT_SITE(pTree->m_bTransformed, "pTree->m_bTransformed", "TASSERT");
	TASSERT_SITE(!pTree->m_bTransforming, "!pTree->m_bTransforming", "TASSERT");
	// Painted and settled are preconditions; a call that breaks them changes nothing, and so
	// cannot lower the painted count twice.
	if (!pTree->m_bTransformed || pTree->m_bTransforming) return;
	APaintNeighbours& rWorld = APaintNeighbours::Get();
	pTree->m_bTransforming = TTRUE;
	TreeInstanceJoinUpdates(a_pInstance);
	// Black as the target tells UpdateTransformation to bring the dead tree back instead of
	// growing a new one, and tells Finish which model to show.
	pTree->m_iColour = COLOUR_BLACK;
	PlayBackwards(pTree->m_pTreeModel, pTree->m_iTreeUpId);
	pTree->PlaySound(a_pInstance, SOUND_TREE_GREYED);
	rWorld.NotifyTreeChanged(a_pInstance);
	// Outside multiplayer the painted count belongs to player 0. In a multiplayer game the count
	// is not lowered.
	if (rWorld.GetMultiPlayerGameType() == APaintNeighbours::GAMETYPE_MP_NONE) rWorld.AddPaintedTrees(0, -1);
}

void ATreeInstance::PlaySound(Instance* a_pInstance, TINT a_iSound)
{
	APaintNeighbours::Get().PlayEvent3D(SOUND_GROUP, a_iSound, Position(a_pInstance));
}

void ATreeInstance::ApplyColour()
{
	if (m_pTreeModel == TNULL) return;
	// The colour is held per mesh, so the model must first be switched to its mesh settings. Only
	// mesh 0 is tinted.
	m_pTreeModel->SetFlag(FLAG_UseMeshSettings, TTRUE);
	m_pTreeModel->SetMeshFlag(0, MESHFLAG_Coloured, TTRUE);
	m_pTreeModel->SetMeshColour(0, APaintNeighbours::Get().GetTreeColour(m_iColour));
}

// ---- Transformation ---------------------------------------------------------------------------

TBOOL ATreeInstance::Tick(Instance* a_pInstance, TFLOAT a_fDeltaTime, TFLOAT)
{
	ATreeInstance* pTree = FromInstance(a_pInstance);
	// True ends the update record, so a record without a tree behind it is dropped.
	return pTree == TNULL || pTree->UpdateTransformation(a_fDeltaTime);
}

// Settles the change: the target colour decides which model stays visible, and both go back to
// full size with no animation running.
void ATreeInstance::Finish()
{
	m_bTransformed = m_iColour != COLOUR_BLACK;
	ShowModel(m_pTreeModel, m_bTransformed);
	ShowModel(m_pDeadTreeModel, !m_bTransformed);
	StopAll(m_pTreeModel);
	StopAll(m_pDeadTreeModel);
	m_bTransforming = TFALSE;
}

// One tick of a change, returning true when it is over. Forward means a dead tree being painted;
// backwards with black means a revert; backwards with another colour means a repaint, which turns
// forward halfway. The living tree's animation is the clock for all three.
TBOOL ATreeInstance::UpdateTransformation(TFLOAT a_fDeltaTime)
{
	TASSERT(m_bTransforming);
	// A tree that is not changing has nothing to tick; its record ends.
	if (!m_bTransforming) return TTRUE;
	ShowModel(m_pTreeModel, TTRUE);
	// The animations advance before their times are read below, so the scale matches the pose of
	// this tick.
	if (m_pTreeModel != TNULL) m_pTreeModel->Update(a_fDeltaTime);
	if (m_pDeadTreeModel != TNULL) m_pDeadTreeModel->Update(a_fDeltaTime);

	TAnimation* pUp = Running(m_pTreeModel, m_iTreeUpId);
	// Without the living tree's animation nothing would ever end the change: it ends at once.
	if (pUp == TNULL) {
		Finish();
		return TTRUE;
	}
	const TFLOAT fDuration = Duration(m_pTreeModel, m_iTreeUpId);
	TBOOL bBackwards = pUp->GetSpeed() < 0.0f;
	// Backwards playback starts at the length and ends at twice that: with 2 s, a forward run ends
	// at time 2 and a backward one at 4.
	if (pUp->GetTime() >= (bBackwards ? 2.0f * fDuration : fDuration)) {
		Finish();
		return TTRUE;
	}

	if (bBackwards && m_iColour == COLOUR_BLACK) {
		const TFLOAT fLeft = 2.0f * fDuration - pUp->GetTime();
		const TBOOL bDown = m_pDeadTreeModel != TNULL && m_iTreeDownId >= 0;
		// The dead tree comes in late enough for both to end together. With 2 s for the living and
		// 1.5 s for the dead one, it starts once the living tree's time passes 2.5.
		if (bDown && fLeft < Duration(m_pDeadTreeModel, m_iTreeDownId)) {
			// Started once at the living tree's remaining time; both then run backwards together.
			TAnimation* pDown = Running(m_pDeadTreeModel, m_iTreeDownId);
			if (pDown == TNULL || pDown->GetSpeed() > 0.0f) {
				pDown = Play(m_pDeadTreeModel, m_iTreeDownId, -1.0f);
				if (pDown != TNULL) pDown->SetTime(fLeft);
			}
			ShowModel(m_pDeadTreeModel, TTRUE);
		}
	}
	else if (bBackwards && fDuration - pUp->GetSeqTime() > s_aShrinkCurve[NUM_SHRINK_KEYS - 1].m_fTime) {
		// Shrunk away: it grows again in the new colour from where the shrinking ended.
		const TFLOAT fElapsed = fDuration - pUp->GetSeqTime();
		// Example with a length of 1 s: at position 0.75 the elapsed 0.25 s is past the curve's
		// 0.23, so the animation runs forward from 0.25. The grow curve is still at 0.01 there,
		// the value the shrinking ended with, so the size does not jump.
		pUp->SetSpeed(1.0f);
		pUp->SetTime(fElapsed);
		// The rest of this tick must already use the grow curve; from the next tick on the
		// positive speed says the same.
		bBackwards = TFALSE;
		ApplyColour();
	}

	// The sequence position falls during backward play, so the length minus the position gives the
	// time since the shrinking began, which is what the curve expects.
	if (bBackwards) SetScaleFromCurve(m_pTreeModel, fDuration - pUp->GetSeqTime(), s_aShrinkCurve, NUM_SHRINK_KEYS);
	else SetScaleFromCurve(m_pTreeModel, pUp->GetSeqTime(), s_aGrowCurve, NUM_GROW_KEYS);

	// Without a falling animation the dead model is not scaled. False keeps the record ticking
	// until the living tree ends it.
	if (m_pDeadTreeModel == TNULL || m_iTreeDownId < 0) return TFALSE;
	TSkeletonInstance* pDeadSkeleton = m_pDeadTreeModel->GetAnimInterface()->GetSkeletonInstance();
	TASSERT_SITE(pDeadSkeleton == TNULL || m_iTreeDownId < pDeadSkeleton->GetSkeleton()->GetSequenceCount(),
	             "m_iTreeDownId < pDeadSkel->GetSequenceCount()", "TASSERT");
	TAnimation* pDown = Running(m_pDeadTreeModel, m_iTreeDownId);
	// Normal in a repaint, where the dead tree plays nothing, and also once its fall has run out.
	if (pDown == TNULL) return TFALSE;
	// Subtracts from the living tree's length, not the dead one's: the two positions fall in step,
	// so this is the time since the revert began.
	if (bBackwards) SetScaleFromCurve(m_pDeadTreeModel, fDuration - pDown->GetSeqTime(), s_aGrowCurve, NUM_GROW_KEYS);
	else SetScaleFromCurve(m_pDeadTreeModel, pDown->GetSeqTime(), s_aShrinkCurve, NUM_SHRINK_KEYS);
	return TFALSE;
}

// Sets a width and height scale from a keyed curve, with width used for both X and Z. Keys must be
// in ascending time; times before the first or after the last key take that key's value. The
// toggle-visibility instances use it with the same curves.
void ATreeInstance::SetScaleFromCurve(AModelInstance2* a_pModel, TFLOAT a_fTime, const CurveKey* a_pKeys, TINT a_iCount)
{
	if (a_pModel == TNULL || a_iCount <= 0) return;
	TINT i = 0;
	while (i < a_iCount && a_pKeys[i].m_fTime < a_fTime) i++;
	TFLOAT fXZ;
	TFLOAT fY;
	// Index 0 means at or before the first key, and a_iCount means after the last one; neither has
	// two keys to blend.
	if (i == 0 || i == a_iCount) {
		const CurveKey& rKey = a_pKeys[i == 0 ? 0 : a_iCount - 1];
		fXZ = rKey.m_fXZ;
		fY = rKey.m_fY;
	}
	else {
		const CurveKey& rFrom = a_pKeys[i - 1];
		const CurveKey& rTo = a_pKeys[i];
		// The from key is earlier than a_fTime and the to key is not, so the divisor is above
		// zero. On the grow curve, 0.395 lies halfway between 0.36 and 0.43 and gives a width of
		// 0.225 and a height of 1.2.
		const TFLOAT fT = (a_fTime - rFrom.m_fTime) / (rTo.m_fTime - rFrom.m_fTime);
		fXZ = rFrom.m_fXZ + (rTo.m_fXZ - rFrom.m_fXZ) * fT;
		fY = rFrom.m_fY + (rTo.m_fY - rFrom.m_fY) * fT;
	}
	a_pModel->SetScale(TVector4(fXZ, fY, fXZ, 1.0f));
}

// Puts the tree back to dead and settled at once, without animation, sound or change to scores and
// counts. The models and glint materials are kept for the next run.
void ATreeInstance::Reset(Instance* a_pInstance)
{
	ATreeInstance* pTree = FromInstance(a_pInstance);
	if (pTree == TNULL) return;
	pTree->m_bTransformed = TFALSE;
	pTree->m_bTransforming = TFALSE;
	pTree->m_iColour = COLOUR_BLACK;
	ShowModel(pTree->m_pDeadTreeModel, TTRUE);
	ShowModel(pTree->m_pTreeModel, TFALSE);
	StopAll(pTree->m_pDeadTreeModel);
	StopAll(pTree->m_pTreeModel);
}

// ---- Effects ----------------------------------------------------------------------------------

void ATreeInstance::InitEffects()
{
	TParticleSystem* pParticles = TParticleSystem::GetSingleton();
	TParticleEffect* pSource = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(EMERGE_EFFECT) : TNULL;
	if (pSource == TNULL) return;
	for (TINT i = 0; i < NUM_EMERGE_EFFECTS; i++) {
		TASSERT_SITE(TNULL == sm_pTreeEmergeEffects[i], "TNULL == sm_pTreeEmergeEffects[ i ]", "TASSERT");
		// A slot already filled is kept, since overwriting it would lose the only pointer to its
		// copy.
		if (sm_pTreeEmergeEffects[i] != TNULL) continue;
		// Slot i serves colour i + 1, the reverse of GetEmergeEffect: colour 1 uses slot 0 and
		// leaf colour 1.
		sm_pTreeEmergeEffects[i] = CopyEmergeEffect(pSource, s_auiLeafColours[i + 1]);
	}
}

void ATreeInstance::DeinitEffects()
{
	for (TParticleEffect*& rpEffect : sm_pTreeEmergeEffects) {
		if (rpEffect != TNULL) DeleteEmergeEffect(rpEffect);
		// Cleared so that InitEffects can fill the slots again.
		rpEffect = TNULL;
	}
}

TParticleEffect* ATreeInstance::GetEmergeEffect(TINT a_iColour)
{
	// White, black and values outside them have no effect; the range test also keeps the index
	// from going below the array.
	return a_iColour > COLOUR_WHITE && a_iColour < COLOUR_BLACK ? sm_pTreeEmergeEffects[a_iColour - 1] : TNULL;
}

// ---- Glint ------------------------------------------------------------------------------------

namespace {

constexpr const TCHAR* GLINT_TEXTURE = "building_glint.tga";
constexpr TINT GLINT_BLENDMODE = 13;
constexpr TINT BLEND_GLINT = 21;
constexpr TINT BLEND_GLINT_WINDOW = 20;

// Finds the material of one mesh in the first detail level. Null covers a missing model, mesh or
// material and a material of another class, and CreateGlintMaterials then leaves that slot empty.
TWorldMaterialHAL* GlintSource(const AModelInstance2* a_pModel, TINT a_iMesh)
{
	TModelInstance* pEngineInstance = a_pModel != TNULL ? a_pModel->GetModelInstance() : TNULL;
	if (pEngineInstance == TNULL) return TNULL;
	TModelLOD& rLOD = pEngineInstance->GetModel()->GetLOD(0);
	TMesh* pMesh = a_iMesh < rLOD.GetMeshCount() ? rLOD.GetMesh(a_iMesh) : TNULL;
	TMaterial* pMaterial = pMesh != TNULL ? pMesh->GetMaterial() : TNULL;
	if (pMaterial == TNULL) return TNULL;
	const TBOOL bWorld = pMaterial->IsA(&TGetClass(TWorldMaterialHAL));
	TASSERT_SITE(bWorld, "pMat->IsA( &TGetClass( TWorldMaterialHAL ) )", "TASSERT");
	return bWorld ? static_cast<TWorldMaterialHAL*>(pMaterial) : TNULL;
}

} // namespace

void ATreeInstance::CreateGlintMaterials()
{
	TTextureManager* pTextures = TTextureManager::GetSingleton();
	TTexture* pGlint = pTextures != TNULL ? pTextures->FindTexture(GLINT_TEXTURE) : TNULL;
	// Clamped so that the projected glint appears once instead of repeating across the tree.
	if (pGlint != TNULL) pGlint->SetWrap(TTexture::ADDRESS_CLAMP, TTexture::ADDRESS_CLAMP);
	TWorldShader* pShader = TWorldShader::GetSingleton();
	// Slot 0 belongs to mesh 1 of the living tree and slot 1 to mesh 0 of the dead one;
	// RenderCallback relies on the same pairing. The models must exist before this runs, but a
	// later call fills slots that are still empty.
	const TWorldMaterialHAL* apSources[2] = {GlintSource(m_pTreeModel, 1), GlintSource(m_pDeadTreeModel, 0)};
	for (TINT i = 0; i < 2; i++) {
		TWorldMaterialHAL* pSource = const_cast<TWorldMaterialHAL*>(apSources[i]);
		if (pSource == TNULL || m_apGlintMaterials[i] != TNULL || pShader == TNULL) continue;
		TWorldMaterial* pMaterial = pShader->CreateMaterial(TNULL);
		const TBOOL bWorld = pMaterial == TNULL || pMaterial->IsA(&TGetClass(TWorldMaterialHAL));
		TASSERT_SITE(bWorld, "pMaterial == TNULL || pMaterial->IsA( &TGetClass( TWorldMaterialHAL ) )", "TASSERT");
		if (pMaterial == TNULL || !bWorld) {
			// A material of an unexpected class cannot be used as a copy, so it is destroyed here
			// instead of being lost.
			if (pMaterial != TNULL) pMaterial->DestroyMaterial();
			continue;
		}
		TWorldMaterialHAL* pCopy = static_cast<TWorldMaterialHAL*>(pMaterial);
		pCopy->Create(0);
		AMaterialInfo::CopyMaterial(pCopy, pSource);
		// The glint goes on top as one more pass behind those taken from the source.
		const TINT n = pCopy->GetTextureNum();
		pCopy->SetTexture(n, pGlint);
		pCopy->SetTextureNum(n + 1);
		pCopy->SetTexCoordGen(n, TWorldMaterialHAL::TEXCOORDGEN_PROJECTED);
		const TCHAR* szName = pCopy->GetName();
		// Windows and stickers keep the blend mode they came with and get a pass blend of their
		// own; the rest switch both.
		if (szName != TNULL && (strncmp(szName, "window", 6) == 0 || strncmp(szName, "sticker", 7) == 0))
			pCopy->SetMultiPassBlendType(n, BLEND_GLINT_WINDOW);
		else {
			pCopy->SetBlendMode(GLINT_BLENDMODE);
			pCopy->SetMultiPassBlendType(n, BLEND_GLINT);
		}
		// The copy goes into the source's order table, so the highlighted mesh is sorted where the
		// plain one would be.
		pCopy->SetOrderTable(pSource->GetOrderTable(), TTRUE);
		m_apGlintMaterials[i] = pCopy;
	}
}

// ---- Drawing ----------------------------------------------------------------------------------

void ATreeInstance::RenderCallback(TModelInstance* a_pModelInstance, void* a_pUserData)
{
	Instance* pInstance = static_cast<Instance*>(a_pUserData);
	ATreeInstance* pTree = FromInstance(pInstance);
	const TerrainTypes::Cell* pCell = pInstance->cell;
	// A tree is drawn only while its terrain cell is loaded.
	if (pTree == TNULL || pCell == TNULL || !(pCell->m_uiFlags & TerrainTypes::CellRuntimeFlag_Loaded)) return;

	TRenderContext* pContext = TRender::GetSingleton()->GetCurrentRenderContext();
	const TVector3& rvCamera = pContext->GetViewWorldMatrix().GetTranslation3();
	const TFLOAT* pfCentre = pInstance->bounds->centre;
	const TFLOAT* pfExtents = pInstance->bounds->extents;
	const TFLOAT fX = pfCentre[0] - rvCamera.x;
	const TFLOAT fZ = pfCentre[2] - rvCamera.z;
	// Compares squared lengths, without a root and ignoring the camera's height. A tree 50 units
	// away with extents (3, 4, 0) gives 2500 - 25 = 2475, so larger trees stay visible from
	// slightly further off.
	const TFLOAT fExtents = pfExtents[0] * pfExtents[0] + pfExtents[1] * pfExtents[1] + pfExtents[2] * pfExtents[2];
	if (fX * fX + fZ * fZ - fExtents >= AModelInstance2::GetLODDistance(2)) return;

	// Both models share this callback and the same user data, so the engine instance tells which
	// of them is being drawn.
	AModelInstance2* pOwner = pTree->m_pTreeModel != TNULL && pTree->m_pTreeModel->GetModelInstance() == a_pModelInstance
	                              ? pTree->m_pTreeModel
	                              : pTree->m_pDeadTreeModel;
	// The glint of a tree a paint challenge points at: one mesh draws with its highlight copy.
	TMesh* pGlintMesh = TNULL;
	TMaterial* pOwnMaterial = TNULL;
	// No glint during a change, when both models may be visible and the one to highlight is not
	// settled.
	if (!pTree->m_bTransforming && pTree->m_iGlintSlot != -1) {
		const TBOOL bTree = pTree->m_bTransformed;
		TMaterial* pGlint = pTree->m_apGlintMaterials[bTree ? 0 : 1];
		const AModelInstance2* pShown = bTree ? pTree->m_pTreeModel : pTree->m_pDeadTreeModel;
		// Only the model that stands for the tree's settled state may glint; a call for the other
		// one draws plainly.
		const TBOOL bOwns = pShown != TNULL && pShown->GetModelInstance() == a_pModelInstance;
		TASSERT_SITE(bOwns || !bTree, "pTree->GetTreeModel()->GetModelInstance() == a_pModelInstance", "TASSERT");
		TASSERT_SITE(bOwns || bTree, "pTree->GetDeadTreeModel()->GetModelInstance() == a_pModelInstance", "TASSERT");
		TModelLOD& rLOD = a_pModelInstance->GetModel()->GetLOD(0);
		const TINT iMesh = bTree ? 1 : 0;
		if (bOwns && pGlint != TNULL && iMesh < rLOD.GetMeshCount() && (pGlintMesh = rLOD.GetMesh(iMesh)) != TNULL) {
			// The glint material draws the projected texture of the tree's glint slot.
			if (Varen::TWorldMaterialHAL* pWorld = Varen::TObject::DynamicCast<Varen::TWorldMaterialHAL>(pGlint))
				pWorld->SetUserDataIndex(Varen::TWorldMaterialHAL::UData_0, pTree->m_iGlintSlot);
			// The mesh belongs to the model, not to this instance, so its own material is
			// remembered and the swap lasts just for the draw below.
			pOwnMaterial = pGlintMesh->GetMaterial();
			pGlintMesh->SetMaterial(pGlint);
		}
	}
	if (pOwner != TNULL) AModelInstance2::RenderMeshes(a_pModelInstance, pOwner);
	// Must follow the drawing on every path that swapped; otherwise whatever else uses this mesh
	// would draw with this tree's glint.
	if (pGlintMesh != TNULL) pGlintMesh->SetMaterial(pOwnMaterial);
}
