/*
 * Binds one named engine model and hands out game instances of it. Load turns the name into a file
 * name, asks the model manager for that model and binds the result; CreateInstance then attaches
 * an engine instance to each new game instance while the loaded flag is set. The instance list
 * doubles as draw order: renderable instances stand in front, and RenderVisibleInstances relies on
 * that to stop early. The name must be set before Load, and the instances must be destroyed before
 * the model is.
 */
#include "game/Render/AModel2.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Varen/TStringManager.h"
#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/AGrassInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Render/AModelInstance2.h"
#include "game/Terrain2/TerrainTypes.h"

using namespace Varen;

namespace {

constexpr TINT TXS_NAME_LENGTH = 1024;
constexpr TFLOAT FADE_START = 200.0f;
constexpr TFLOAT FADE_END = 210.0f;

} // namespace

// Keys are bare lower-case file names, because Load lowers the name and passes on only its file
// part.
const AModel2::AnimationLimit AModel2::sm_aAnimationLimits[NUM_ANIMATION_LIMITS] = {
    {"civ1.txs", 3}, {"civ2.txs", 3}, {"civ3.txs", 3}, {"civshell.txs", 3}, {"bossmech.txs", 10},
};

AModel2::AModel2() : m_uiFlags(FLAG_Render) {}

AModel2::~AModel2()
{
	Unload();
	TASSERT(m_lInstances.IsEmpty());
}

void AModel2::Load(const TCHAR* a_szRequester)
{
	TASSERT(TFALSE == (m_uiFlags & FLAG_Loaded));
	if (m_uiFlags & FLAG_Loaded) return;

	TString8 strName(m_strName);
	strName.ToLowerCase();
	TCHAR szTXS[TXS_NAME_LENGTH];
	const TINT iFilePart = AAssetStreaming::GetTXSFileName(strName.GetString(), szTXS, TXS_NAME_LENGTH);
	// GetTXSFileName returns the offset of the file part within szTXS, so this points into that
	// buffer and lives no longer than it.
	const TCHAR* szFileName = szTXS + iFilePart;

	TModelManager* pManager = TModelManager::GetSingleton();
	if (pManager == TNULL) return;
	TModelPtr pModel = pManager->FindModel(szFileName, a_szRequester);
	// Not found: the model stays unloaded and is not looked for again.
	if (!pModel.IsValid()) return;
	// The engine model made from a container's record stays bound to that container: there is
	// no separate reference to set.
	ApplyAnimationLimits(pModel, szFileName);
	BindModel(pModel);
}

void AModel2::ApplyAnimationLimits(const TModelPtr& a_pModel, const TCHAR* a_szFileName)
{
	TSkeleton* pSkeleton = a_pModel->GetSkeleton();
	for (const AnimationLimit& rLimit : sm_aAnimationLimits) {
		if (TStringManager::String8Compare(rLimit.m_szFileName, a_szFileName) != 0) continue;
		if (pSkeleton == TNULL) return;
		const TINT iMax = pSkeleton->GetMaxAnimations();
		// The limit can only lower the count: for civ1.txs a skeleton allowing 8 animations drops
		// to 3, while one allowing 2 keeps 2.
		pSkeleton->SetMaxAnimations(rLimit.m_iAnimations < iMax ? rLimit.m_iAnimations : iMax);
		return;
	}
}

void AModel2::BindModel(const TModelPtr& a_pModel)
{
	// CreateModelInstance reads m_pModel, so the handle has to be stored before the loop runs.
	m_pModel = a_pModel;
	for (T2DList<AModelInstance2>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it)
		it.Get()->SetModelInstance(CreateModelInstance());
	m_uiFlags |= FLAG_Loaded;
}

TModelInstance* AModel2::CreateModelInstance()
{
	TModelInstance* pInstance = m_pModel->CreateInstance();
	if (pInstance == TNULL) return TNULL;
	pInstance->SetFlag(TModelInstance::FLAG_DISTANCECULL, TTRUE);
	pInstance->SetFadeDistances(FADE_START, FADE_END);
	return pInstance;
}

void AModel2::Unload()
{
	if (!m_pModel.IsValid()) return;
	// Engine instances may still be referenced by the frame's queued draws.
	TRender* pRender = TRender::GetSingleton();
	if (pRender != TNULL && pRender->IsA(&TGetClass(TRenderDX11)))
		static_cast<TRenderDX11*>(pRender)->WaitForEndOfRender();
	for (T2DList<AModelInstance2>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it)
		it.Get()->ReleaseModelInstance();
	// With the flag clear, GetModelPtr returns the null handle and CreateInstance stops attaching
	// engine instances.
	m_uiFlags &= ~FLAG_Loaded;
}

AModelInstance2* AModel2::CreateInstance(TBOOL a_bSoundBreakpoints, TUINT32 a_uiInstanceType, TBOOL a_bAnimated)
{
	AModelInstance2* pInstance;
	// a_bAnimated reaches only the default class; the four special classes are constructed without
	// it.
	switch (a_uiInstanceType & TerrainTypes::InstanceType_Mask) {
	case TerrainTypes::InstanceType_Building: pInstance = new ABuildingInstance(this, a_bSoundBreakpoints); break;
	case TerrainTypes::InstanceType_Landmark: pInstance = new ALandmarkInstance(this, a_bSoundBreakpoints); break;
	case TerrainTypes::InstanceType_Tree: pInstance = new ATreeInstance(this, a_bSoundBreakpoints); break;
	case TerrainTypes::InstanceType_Grass: pInstance = new AGrassInstance(this, a_bSoundBreakpoints); break;
	default: pInstance = new AModelInstance2(this, a_bSoundBreakpoints, a_bAnimated); break;
	}
	// IsRenderable needs an engine instance, so it is attached before the list end is chosen. On a
	// model that is not loaded the new instance goes to the back.
	if (m_uiFlags & FLAG_Loaded) pInstance->SetModelInstance(CreateModelInstance());
	if (pInstance->IsRenderable()) m_lInstances.PushFront(pInstance);
	else m_lInstances.PushBack(pInstance);
	return pInstance;
}

// Leaves the model alive even if this was its last instance; AModelFactory::DestroyInstance checks
// for that afterwards.
void AModel2::DestroyInstance(AModelInstance2* a_pInstance)
{
	const TBOOL bInList = m_lInstances.IsInList(a_pInstance);
	TASSERT(bInList);
	if (!bInList) return;
	a_pInstance->Remove();
	delete a_pInstance;
}

void AModel2::ReorderInstance(AModelInstance2* a_pInstance, TBOOL a_bFront)
{
	a_pInstance->Remove();
	if (a_bFront) m_lInstances.PushFront(a_pInstance);
	else m_lInstances.PushBack(a_pInstance);
}

void AModel2::RenderVisibleInstances()
{
	for (T2DList<AModelInstance2>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it) {
		AModelInstance2* pInstance = it.Get();
		// Nothing behind this instance is renderable either, provided that each change of
		// renderability moves the instance, as AModelInstance2::SetFlag does.
		if (!pInstance->IsRenderable()) return;
		pInstance->Render();
	}
}

// The extra-pass flag plays no part in the list order, so the whole list has to be walked.
void AModel2::RenderFlaggedInstances()
{
	for (T2DList<AModelInstance2>::Iterator it = m_lInstances.Begin(); it != m_lInstances.End(); ++it) {
		AModelInstance2* pInstance = it.Get();
		if (pInstance->GetFlags() & AModelInstance2::FLAG_ExtraPass) pInstance->Render();
	}
}
