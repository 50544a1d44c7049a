/*
 * Draws one model instance as a shaft that faces the camera, with an opacity set by its distance
 * from it. The constructor registers a callback with the entity factory, ReadParams finds the
 * model and the start flags, and each callback leads to Render, which returns early unless the ray
 * is shown and has a model. Trigger messages flip the visible bit and a reset puts back its start
 * value. OnDestroy and the destructor share one clean-up.
 */
#include "game/Entities/AGodRay.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModel.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TModelManager.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/IO/AAssetStreaming.h"

using namespace Varen;

TDEFINE_CLASS(AGodRay, ABaseEntity);

namespace {

constexpr TINT TXS_NAME_SIZE = 256;
constexpr TFLOAT FADE_IN_END = 30.0f;
constexpr TFLOAT FADE_IN_LENGTH = 25.0f;
constexpr TFLOAT FADE_OUT_START = 75.0f;
constexpr TFLOAT FADE_OUT_LENGTH = 125.0f;

// Trigger, and the two toggle messages of level scripting.
TBOOL IsToggleMessage(TINT32 a_iMessage)
{
	return a_iMessage == 1 || a_iMessage == 37 || a_iMessage == 40;
}

TVector4 GodRayCross(const TVector4& a_rA, const TVector4& a_rB)
{
	return TVector4(a_rA.y * a_rB.z - a_rA.z * a_rB.y, a_rA.z * a_rB.x - a_rA.x * a_rB.z, a_rA.x * a_rB.y - a_rA.y * a_rB.x, 0.0f);
}

TVector4& Row(TMatrix44& a_rMatrix, TINT a_iRow)
{
	return reinterpret_cast<TVector4*>(&a_rMatrix)[a_iRow];
}

} // namespace

AGodRay::AGodRay() : m_pModelInstance(TNULL), m_uiGodRayFlags(0), m_bCallbackAdded(TFALSE)
{
	SetHashed(TFALSE);
	if (AEntityFactory* pFactory = AEntityFactory::GetSingleton()) {
		// The pointer is both the key for the later removal and the user data that RenderCallback
		// casts back to AGodRay.
		pFactory->AddRenderCallback(this, RenderCallback);
		m_bCallbackAdded = TTRUE;
	}
}

AGodRay::~AGodRay()
{
	DestroyModelInstance();
}

// Clearing the pointer and the flag lets this run twice, from OnDestroy and again from the
// destructor, without a second delete or removal.
void AGodRay::DestroyModelInstance()
{
	delete m_pModelInstance;
	m_pModelInstance = TNULL;
	AEntityFactory* pFactory = AEntityFactory::GetSingleton();
	if (m_bCallbackAdded && pFactory != TNULL) pFactory->RemoveRenderCallback(this);
	m_bCallbackAdded = TFALSE;
}

void AGodRay::OnDestroy()
{
	DestroyModelInstance();
	ABaseEntity::OnDestroy();
}

void AGodRay::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	const TCHAR* szMesh = TNULL;
	TModelManager* pModels = TModelManager::GetSingleton();
	// An instance that already exists is kept: making another would lose the pointer to the first.
	if (a_rData.GetString(szMesh, "Mesh") && pModels != TNULL && m_pModelInstance == TNULL) {
		TCHAR szName[TXS_NAME_SIZE];
		const TINT iFilePart = AAssetStreaming::GetTXSFileName(szMesh, szName, TXS_NAME_SIZE);
		TModelPtr pModel = pModels->FindModel(szName + iFilePart);
		if (pModel.Get() != TNULL) {
			m_pModelInstance = pModel->CreateInstance();
			TMatrix44 oPlacement;
			const TFLOAT* pfMatrix = a_rData.m_pTransform.Get();
			for (TINT i = 0; i < 16; i++) reinterpret_cast<TFLOAT*>(&oPlacement)[i] = pfMatrix[i];
			if (m_pModelInstance != TNULL) m_pModelInstance->GetTransform().SetMatrix(oPlacement);
		}
	}
	TBOOL bValue = TFALSE;
	// A false value shows the ray at once. When the parameter is absent neither bit is set, so the
	// ray stays hidden until OnReset shows it.
	if (a_rData.GetBool(bValue, "Start Invisible")) {
		if (bValue) m_uiGodRayFlags |= GODRAYFLAG_StartInvisible;
		else m_uiGodRayFlags |= GODRAYFLAG_Visible;
	}
	if (a_rData.GetBool(bValue, "Toggle Vis When Triggered") && bValue) m_uiGodRayFlags |= GODRAYFLAG_ToggleOnTrigger;
}

void AGodRay::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	// With flags 0x6 (toggle and visible) one message leaves 0x2, hidden, and the next brings back
	// 0x6.
	if ((m_uiGodRayFlags & GODRAYFLAG_ToggleOnTrigger) && IsToggleMessage(a_pPacket->GetMessage()))
		m_uiGodRayFlags ^= GODRAYFLAG_Visible;
}

void AGodRay::OnReset(ABaseEntity* a_pCaller)
{
	ABaseEntity::OnReset(a_pCaller);
	if (m_uiGodRayFlags & GODRAYFLAG_StartInvisible) m_uiGodRayFlags &= ~GODRAYFLAG_Visible;
	else m_uiGodRayFlags |= GODRAYFLAG_Visible;
}

TFLOAT AGodRay::GetAlphaForDistance(TFLOAT a_fDistance)
{
	// At 17.5 units the near branch gives 1 - 12.5 / 25 = 0.5; at 100 the far one gives 1 - 25 /
	// 125 = 0.8.
	const TFLOAT fAlpha = a_fDistance <= FADE_IN_END ? 1.0f - (FADE_IN_END - a_fDistance) / FADE_IN_LENGTH
	                                                 : 1.0f - (a_fDistance - FADE_OUT_START) / FADE_OUT_LENGTH;
	// The clamp makes the plateau: at 50 units the far branch yields 1.2, and at 0 the near one
	// yields -0.2.
	return fAlpha < 0.0f ? 0.0f : (fAlpha > 1.0f ? 1.0f : fAlpha);
}

void AGodRay::RenderCallback(void* a_pUserData)
{
	AGodRay* pGodRay = static_cast<AGodRay*>(a_pUserData);
	TASSERT((pGodRay == TNULL) || pGodRay->IsA(&TGetClass(AGodRay)));
	if (pGodRay != TNULL) pGodRay->Render();
}

void AGodRay::Render()
{
	// A ray without a model has nothing to draw.
	TRender* pRender = TRender::GetSingleton();
	if (!IsShown() || m_pModelInstance == TNULL || pRender == TNULL) return;
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	if (pContext == TNULL) return;
	m_pModelInstance->SetLOD(0);
	if (m_pModelInstance->GetSkeletonInstance() != TNULL) pContext->SetSkeletonInstance(m_pModelInstance->GetSkeletonInstance());

	TMatrix44 oMatrix = m_pModelInstance->GetTransform().GetMatrix();
	const TMatrix44& rCamera = pContext->GetViewWorldMatrix();
	// Row 1 is the axis the shaft turns about and is never rewritten. Rows 0 and 2 are rebuilt
	// from it and the camera's row 2, so writing the matrix back each time adds up no drift.
	const TVector4 vUp = Row(oMatrix, 1);
	const TVector4 vSide = GodRayCross(vUp, reinterpret_cast<const TVector4*>(&rCamera)[2]);
	Row(oMatrix, 0) = vSide;
	Row(oMatrix, 2) = GodRayCross(vSide, vUp);
	m_pModelInstance->GetTransform().SetMatrix(oMatrix);

	const TVector4& vFacing = Row(oMatrix, 2);
	const TVector4& vCamera = rCamera.GetTranslation();
	const TVector4& vRay = oMatrix.GetTranslation();
	// Both positions are projected on the facing axis, so moving the camera sideways or along the
	// shaft does not change the fade by itself. Projections of 10 and 60 give 50.
	const TFLOAT fDistance = std::fabs((vFacing.x * vCamera.x + vFacing.y * vCamera.y + vFacing.z * vCamera.z) -
	                                   (vFacing.x * vRay.x + vFacing.y * vRay.y + vFacing.z * vRay.z));
	const TFLOAT fAlpha = GetAlphaForDistance(fDistance);
	// Leaving here, before the blend is set, means there is nothing to restore.
	if (fAlpha <= 0.0f) return;
	const TFLOAT fPrevious = pContext->GetAlphaBlend();
	pContext->SetAlphaBlend(fAlpha);
	// The instance's transform joins the world-view on the stack and sets the model-view the meshes take.
	TTransformObject& rTransform = m_pModelInstance->GetTransform();
	rTransform.Push();
	TModelLOD& rLOD = m_pModelInstance->GetModel()->GetLOD(0);
	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) rLOD.GetMeshes()[i]->Render();
	rTransform.Pop();
	// The blend belongs to the shared context, so whatever draws next must find the earlier value.
	pContext->SetAlphaBlend(fPrevious);
}
