/*
 * Ties a game object to its engine model instance and draws it with its own scale, colours,
 * materials and lighting. SetModelInstance attaches the engine instance and registers RenderMeshes
 * as its custom render method; Render then culls, pushes the transform and comes back through that
 * callback into DrawMeshes. Renderer state and meshes are shared with other instances, so the
 * drawing code saves what it changes and puts it back. Until an engine instance is attached, most
 * queries answer with neutral values such as identity or -1.
 */
#include "game/Render/AModelInstance2.h"

#include "engine/Core/TDebug.h"
#include "engine/Platform/DX11/TWorldMeshDX11.h"
#include "engine/Render/TMaterial.h"
#include "engine/Render/TMesh.h"
#include "engine/Render/TModelInstance.h"
#include "engine/Render/TRender.h"
#include "engine/Render/TRenderContext.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Collision/ACollisionInstance2.h"
#include "game/Fx/AEnvironmentFX.h"
#include "game/Platform/DX11/ASkinShader_DX11.h"
#include "game/Render/AModel2.h"
#include "game/Render/Lighting/ALightingData.h"
#include "game/Render/Material/AMaterialManager.h"
#include "game/Shaders/ASkinShader/ASkinShader.h"
#include "game/Sound/ASoundBreakpointComponent.h"

using namespace Varen;

namespace {

// Reads alpha from the top byte, then red, green and blue, and returns them in x, y, z, w order
// with alpha last. 0x80FF0000 gives x = 1, y = 0, z = 0 and w = 128/255, about 0.5.
TVector4 UnpackColour(TUINT32 a_uiColour)
{
	return TVector4(TFLOAT((a_uiColour >> 16) & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 8) & 0xFF) / 255.0f,
	                TFLOAT(a_uiColour & 0xFF) / 255.0f, TFLOAT((a_uiColour >> 24) & 0xFF) / 255.0f);
}

TFLOAT Largest(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ)
{
	const TFLOAT fXY = a_fX > a_fY ? a_fX : a_fY;
	return fXY > a_fZ ? fXY : a_fZ;
}

// A skeleton with neither base nor overlay animations counts as still, and so does a missing one.
TBOOL IsAnimating(const TSkeletonInstance* a_pSkeleton)
{
	return a_pSkeleton != TNULL &&
	       (a_pSkeleton->GetBaseAnimationCount() > 0 || a_pSkeleton->GetOverlayAnimationCount() > 0);
}

TRenderContext* CurrentContext()
{
	TRender* pRender = TRender::GetSingleton();
	return pRender != TNULL ? pRender->GetCurrentRenderContext() : TNULL;
}

} // namespace

// Squared distances, compared without a square root: 40000 is 200 units, 62500 is 250 and 90000 is
// 300. IsOutsideView reads entry 1, or entry 2 for instances with the far draw distance.
TFLOAT AModelInstance2::sm_afLODDistances[NUM_LOD_DISTANCES] = {40000.0f, 40000.0f, 62500.0f, 90000.0f};

// Starts without an engine instance; AModel2 attaches one afterwards if it is loaded. The
// animation interface exists only for animated instances, so every use of it tests for null.
AModelInstance2::AModelInstance2(AModel2* a_pModel, TBOOL a_bSoundBreakpoints, TBOOL a_bAnimated)
    : m_uiLightColour(DEFAULT_LIGHT_COLOUR), m_uiAmbientColour(NO_COLOUR), m_pModel(a_pModel),
      m_pAnimInterface(a_bAnimated ? new AVarenAnimInterface2 : TNULL), m_pModelInstance(TNULL),
      m_vScale(1.0f, 1.0f, 1.0f, 1.0f), m_pCollisionInstance(TNULL), m_pSoundBreakpoints(TNULL), m_uiFlags(FLAGS_Initial),
      m_pMaterialOverride(TNULL), m_fLightTexMag(1.0f)
{
	if (!a_bSoundBreakpoints) return;
	m_pSoundBreakpoints = new ASoundBreakpointComponent(this);
	// A component without breakpoints is dropped at once, so a non-null pointer means that there
	// is something to play.
	if (!m_pSoundBreakpoints->HasBreakpoints()) {
		delete m_pSoundBreakpoints;
		m_pSoundBreakpoints = TNULL;
	}
}

AModelInstance2::~AModelInstance2()
{
	delete m_pSoundBreakpoints;
	// This must come before the animation interface is deleted, because the release still calls it
	// to clear its skeleton.
	AModelInstance2::ReleaseModelInstance();
	delete m_pAnimInterface;
}

// Takes ownership: ReleaseModelInstance deletes the pointer later. An engine instance already held
// is not deleted here, so release it before attaching another. Null is accepted and leaves the
// object without anything to draw.
void AModelInstance2::SetModelInstance(TModelInstance* a_pInstance)
{
	m_pModelInstance = a_pInstance;
	if (a_pInstance == TNULL) return;
	// The object goes along as user data, which is how the static RenderMeshes finds its way back
	// to it.
	a_pInstance->SetCustomRenderMethod(&AModelInstance2::RenderMeshes, this);
	if (m_pAnimInterface != TNULL) m_pAnimInterface->SetSkeletonInstance(a_pInstance->GetSkeletonInstance());
	if (m_pSoundBreakpoints != TNULL) m_pSoundBreakpoints->ResolveSequences(a_pInstance);
}

void AModelInstance2::ReleaseModelInstance()
{
	// The camera manager is told first, while the engine instance still exists.
	if (ACameraManager* pCameras = ACameraManager::GetSingleton()) pCameras->RemoveModelInstance(this);
	// The bodies leave the world before the engine instance they follow goes.
	delete m_pCollisionInstance;
	m_pCollisionInstance = TNULL;
	delete m_pModelInstance;
	m_pModelInstance = TNULL;
	// The interface got its skeleton from the engine instance just deleted, so it must let go of
	// it.
	if (m_pAnimInterface != TNULL) m_pAnimInterface->SetSkeletonInstance(TNULL);
}

void AModelInstance2::Update(TFLOAT a_fDeltaTime)
{
	if (m_pModelInstance == TNULL) return;
	// Breakpoints are handled before the engine instance advances, so they see the animation state
	// from before this step.
	if (m_pSoundBreakpoints != TNULL && !(m_uiFlags & FLAG_NoAnimSounds) && IsAnimating(m_pModelInstance->GetSkeletonInstance()))
		m_pSoundBreakpoints->Update(a_fDeltaTime);
	// Models without a skeleton have nothing to advance and skip the engine update.
	if (m_pModelInstance->GetSkeletonInstance() != TNULL) m_pModelInstance->Update(a_fDeltaTime);
}

TBOOL AModelInstance2::IsRenderable() const
{
	return m_pModelInstance != TNULL && (m_uiFlags & FLAG_Visible) && (m_uiFlags & FLAG_Drawable);
}

// Compares renderability before and after the change and moves the instance within its model's
// list only when it differs. Clearing FLAG_Visible on a drawable instance with an engine instance
// sends it to the back; without an engine instance it is not renderable either way and stays put.
// An instance not yet linked is left alone, since AModel2::CreateInstance picks its place. Flags
// that affect renderability must be changed through here, or the early stop in
// AModel2::RenderVisibleInstances would miss instances.
void AModelInstance2::SetFlag(TUINT16 a_uiFlags, TBOOL a_bSet)
{
	const TBOOL bWasRenderable = IsRenderable();
	m_uiFlags = TUINT16(a_bSet ? (m_uiFlags | a_uiFlags) : (m_uiFlags & ~a_uiFlags));
	const TBOOL bRenderable = IsRenderable();
	if (bRenderable != bWasRenderable && IsLinked()) m_pModel->ReorderInstance(this, bRenderable);
}

// A negative index is ignored without a report, while one at or above MAX_MESH_SETTINGS asserts
// and is then ignored. The colour shows only if the mesh has MESHFLAG_Coloured and the instance
// has FLAG_UseMeshSettings.
void AModelInstance2::SetMeshColour(TINT a_iMesh, TUINT32 a_uiColour)
{
	const TBOOL bValid = a_iMesh >= 0 && a_iMesh < MAX_MESH_SETTINGS;
	TASSERT(a_iMesh < MAX_MESH_SETTINGS);
	if (bValid) m_aMeshSettings[a_iMesh].m_uiColour = a_uiColour;
}

void AModelInstance2::SetMeshFlag(TINT a_iMesh, TUINT8 a_uiFlags, TBOOL a_bSet)
{
	const TBOOL bValid = a_iMesh >= 0 && a_iMesh < MAX_MESH_SETTINGS;
	TASSERT(a_iMesh < MAX_MESH_SETTINGS);
	if (!bValid) return;
	TUINT8& ruiFlags = m_aMeshSettings[a_iMesh].m_uiFlags;
	ruiFlags = TUINT8(a_bSet ? (ruiFlags | a_uiFlags) : (ruiFlags & ~a_uiFlags));
}

const AModelInstance2::MeshSetting& AModelInstance2::GetMeshSetting(TUINT8 a_iMesh) const
{
	TASSERT(a_iMesh < MAX_MESH_SETTINGS);
	// An index past the end falls back to the last entry, so the returned reference is valid in
	// every case.
	return m_aMeshSettings[a_iMesh < MAX_MESH_SETTINGS ? a_iMesh : MAX_MESH_SETTINGS - 1];
}

// This scale is kept apart from the engine transform. DrawMeshes applies it to the model-view
// matrix, GetBoneMatrix to bone positions and RenderInstance to the culling sphere, so a change to
// its meaning has to reach all three.
void AModelInstance2::SetScale(const TVector4& a_rvScale)
{
	TASSERT(a_rvScale.x > 0 && a_rvScale.x < 1000);
	TASSERT(a_rvScale.y > 0 && a_rvScale.y < 1000);
	TASSERT(a_rvScale.z > 0 && a_rvScale.z < 1000);
	TASSERT(a_rvScale.w == 1.0f);
	m_vScale = a_rvScale;
}

void AModelInstance2::SetScale(TFLOAT a_fScale)
{
	TASSERT(a_fScale > 0 && a_fScale < 1000);
	m_vScale = TVector4(a_fScale, a_fScale, a_fScale, 1.0f);
}

// The matrix is stored only in the engine instance. Without one it is lost, and GetTransform keeps
// returning identity, though a collision instance would still be moved.
void AModelInstance2::SetTransform(const TMatrix44& a_rMatrix)
{
	if (m_pModelInstance != TNULL) m_pModelInstance->GetTransform().SetMatrix(a_rMatrix);
	if (m_pCollisionInstance != TNULL) m_pCollisionInstance->UpdateTransform(a_rMatrix);
}

// Takes ownership and deletes the previous one. The check for the same pointer keeps a repeated
// call from deleting the object it is about to store.
void AModelInstance2::SetCollisionInstance(ACollisionInstance2* a_pCollisionInstance)
{
	if (a_pCollisionInstance == m_pCollisionInstance) return;
	delete m_pCollisionInstance;
	m_pCollisionInstance = a_pCollisionInstance;
}

void AModelInstance2::GetTransform(TMatrix44& a_rOut) const
{
	a_rOut = m_pModelInstance != TNULL ? m_pModelInstance->GetTransform().GetMatrix() : TMatrix44::IDENTITY;
}

void AModelInstance2::GetPosition(TVector4& a_rOut) const
{
	TMatrix44 oMatrix;
	GetTransform(oMatrix);
	a_rOut = oMatrix.GetTranslation();
}

// Replaces only the translation and goes through SetTransform, so rotation is kept and the
// collision instance follows.
void AModelInstance2::SetPosition(const TVector4& a_rvPosition)
{
	TMatrix44 oMatrix;
	GetTransform(oMatrix);
	oMatrix.SetTranslation(a_rvPosition);
	SetTransform(oMatrix);
}

TINT AModelInstance2::GetBoneID(const TCHAR* a_szName) const
{
	if (m_pModelInstance == TNULL || m_pModelInstance->GetSkeletonInstance() == TNULL) return -1;
	// The cast to sixteen bits turns an id of 0xFFFF into -1, the same answer as for a missing
	// skeleton.
	return TINT16(m_pModelInstance->GetSkeletonInstance()->GetBoneID(a_szName));
}

// On a missing skeleton or a negative id the output is left untouched, so callers must not read it
// then.
void AModelInstance2::GetBoneMatrix(TINT a_iBoneId, TMatrix44& a_rOut) const
{
	TASSERT(a_iBoneId >= 0);
	if (m_pModelInstance == TNULL || m_pModelInstance->GetSkeletonInstance() == TNULL || a_iBoneId < 0) return;
	m_pModelInstance->GetSkeletonInstance()->GetBoneTransform(a_iBoneId, a_rOut);
	// Only the translation is scaled; the bone's axes keep their length. A bone at (0, 2, 0) under
	// a scale of 1.5 ends up at (0, 3, 0).
	a_rOut.m_f41 *= m_vScale.x;
	a_rOut.m_f42 *= m_vScale.y;
	a_rOut.m_f43 *= m_vScale.z;
}

TBOOL AModelInstance2::GetBoneWorldMatrix(TINT a_iBoneId, TMatrix44& a_rOut) const
{
	TASSERT(a_iBoneId >= 0);
	// The same conditions under which GetBoneMatrix would return early, tested here so that oBone
	// is filled before it is multiplied.
	if (m_pModelInstance == TNULL || m_pModelInstance->GetSkeletonInstance() == TNULL || a_iBoneId < 0) return TFALSE;
	TMatrix44 oBone;
	GetBoneMatrix(a_iBoneId, oBone);
	a_rOut.Multiply(m_pModelInstance->GetTransform().GetMatrix(), oBone);
	return TTRUE;
}

// The sphere is in model space and leaves out m_vScale. Animated instances use the sphere of the
// current animation if there is one; otherwise the sphere of LOD 0 serves. Without an engine
// instance the radius is zero.
TSphere AModelInstance2::GetBoundingSphere() const
{
	if (m_pModelInstance == TNULL) return TSphere(TVector3(0.0f, 0.0f, 0.0f), 0.0f);
	const TSkeletonInstance* pSkeleton = m_pModelInstance->GetSkeletonInstance();
	if (m_pAnimInterface != TNULL && pSkeleton != TNULL) {
		const TSphere* pSphere = pSkeleton->GetAnimationBoundingSphere();
		if (pSphere != TNULL) return *pSphere;
	}
	return m_pModelInstance->GetModel()->GetLOD(0).GetBoundingSphere();
}

TSphere AModelInstance2::GetWorldBoundingSphere() const
{
	TSphere oSphere = GetBoundingSphere();
	if (m_pModelInstance == TNULL) return oSphere;
	TMatrix44::TransformVector(oSphere.m_vOrigin, m_pModelInstance->GetTransform().GetMatrix(), oSphere.m_vOrigin);
	return oSphere;
}

// Asks for FLAG_Visible but not FLAG_Drawable, so the flagged pass can draw an instance that
// RenderVisibleInstances leaves out.
void AModelInstance2::Render()
{
	if (m_pModelInstance != TNULL && (m_uiFlags & FLAG_Visible)) RenderInstance(m_pModelInstance);
}

TBOOL AModelInstance2::IsOutsideView(const TSphere& a_rSphere) const
{
	// The renderer applies the camera of the viewport being drawn to the current context, so its
	// view matrix and planes are that camera's.
	TRenderContext* pContext = CurrentContext();
	// Reporting the instance as outside also protects RenderInstance, which uses the context
	// without a test once this check has passed.
	if (pContext == TNULL) return TTRUE;
	if (!(m_uiFlags & FLAG_NoDistanceCull)) {
		const TVector3& rvCamera = pContext->GetViewWorldMatrix().GetTranslation3();
		const TVector3 vDelta(a_rSphere.m_vOrigin.x - rvCamera.x, a_rSphere.m_vOrigin.y - rvCamera.y,
		                      a_rSphere.m_vOrigin.z - rvCamera.z);
		const TFLOAT fDistance = vDelta.x * vDelta.x + vDelta.y * vDelta.y + vDelta.z * vDelta.z;
		// At 210 units the squared distance is 44100: above 40000, so a normal instance is
		// dropped, but below 62500, so one with the far draw distance stays.
		if (fDistance > sm_afLODDistances[(m_uiFlags & FLAG_FarDrawDistance) ? 2 : 1]) return TTRUE;
	}
	// A sphere of zero radius skips the frustum test and counts as in view.
	if (a_rSphere.m_fRadius > 0.0f && !TRenderContext::CullSphereToFrustum(a_rSphere, pContext->GetWorldFrustumPlanes()))
		return TTRUE;
	return TFALSE;
}

// Returns false when the instance was culled, true once it has gone through the render callback.
// The cull happens before any renderer state is touched, so the early return has nothing to undo.
TBOOL AModelInstance2::RenderInstance(TModelInstance* a_pObj)
{
	TASSERT(a_pObj->IsEnabled());
	const TSphere oModelSphere = GetBoundingSphere();
	// The largest axis is used because a sphere has a single radius and must still cover a model
	// stretched along one axis: a scale of (1, 3, 1) counts as 3.
	const TFLOAT fInstanceScale = Largest(m_vScale.x, m_vScale.y, m_vScale.z);
	TTransformObject& rTransform = a_pObj->GetTransform();
	const TVector3& rvScale = rTransform.GetScale();
	TMatrix44 oLocal;
	rTransform.GetLocalMatrix(oLocal);
	TVector4 vBasisScale;
	oLocal.GetScale(vBasisScale);

	TSphere oSphere;
	const TVector3 vCentre(oModelSphere.m_vOrigin.x * rvScale.x * fInstanceScale,
	                       oModelSphere.m_vOrigin.y * rvScale.y * fInstanceScale,
	                       oModelSphere.m_vOrigin.z * rvScale.z * fInstanceScale);
	TMatrix44::TransformVector(oSphere.m_vOrigin, oLocal, vCentre);
	// The radius grows by the transform's scale, the instance scale and the scale held in the
	// local matrix. A radius of 2 with an instance scale of 1.5 and the others at 1 gives 3.
	oSphere.m_fRadius = oModelSphere.m_fRadius * Largest(rvScale.x, rvScale.y, rvScale.z) * fInstanceScale *
	                    Largest(vBasisScale.x, vBasisScale.y, vBasisScale.z);
	if (IsOutsideView(oSphere)) return TFALSE;

	sm_iNumRendered++;
	a_pObj->SetLOD(0);
	TRenderContext* pContext = CurrentContext();
	// Alpha starts at 1 and is set back to 1 after the draw, so one instance's transparency does
	// not leak into the next.
	pContext->SetAlphaBlend(1.0f);
	// Has to be matched by the Pop below, so no return may be added in between.
	rTransform.Push();
	if (a_pObj->IsAlphaBlendEnabled()) pContext->SetAlphaBlend(a_pObj->GetAlpha());
	TModelInstance::t_CustomRender fnRender = a_pObj->GetCustomRenderMethod();
	if (fnRender != TNULL) fnRender(a_pObj, a_pObj->GetCustomRenderUserData());
	pContext->SetAlphaBlend(1.0f);
	rTransform.Pop();
	return TTRUE;
}

void AModelInstance2::RenderMeshes(TModelInstance* a_pObj, void* a_pUserData)
{
	static_cast<AModelInstance2*>(a_pUserData)->DrawMeshes(a_pObj);
}

// Runs inside RenderInstance, with the transform pushed and the instance's alpha set. It settles
// the mesh kind, applies scale and lighting, draws each mesh with its chosen material and colour,
// then restores the state it saved.
void AModelInstance2::DrawMeshes(TModelInstance* a_pObj)
{
	TSkeletonInstance* pSkeleton = a_pObj->GetSkeletonInstance();
	// Done here, after culling, so instances out of view do not pay for it.
	if (IsAnimating(pSkeleton)) pSkeleton->UpdateState(TFALSE);
	TModelLOD& rLOD = a_pObj->GetModel()->GetLOD(a_pObj->GetLOD());
	if (rLOD.GetMeshCount() == 0) return;

	TBOOL bSkinned;
	// The first mesh decides the kind for the whole model, once; later draws read the stored
	// flags. If it is null or of another class, neither flag is set and the instance is drawn
	// unskinned from then on. A LOD without meshes returned earlier and leaves the question open.
	if (m_uiFlags & FLAG_MeshKindPending) {
		TMesh* pFirst = rLOD.GetMesh(0);
		bSkinned = TFALSE;
		if (pFirst != TNULL && pFirst->IsA(&TGetClass(TWorldMeshHAL))) m_uiFlags |= FLAG_WorldMesh;
		else if (pFirst != TNULL && pFirst->IsA(&TGetClass(ASkinMeshHAL))) {
			m_uiFlags |= FLAG_SkinMesh;
			bSkinned = TTRUE;
		}
		m_uiFlags &= ~FLAG_MeshKindPending;
	} else
		bSkinned = (m_uiFlags & FLAG_SkinMesh) && !(m_uiFlags & FLAG_WorldMesh);

	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	if (bSkinned) pContext->SetSkeletonInstance(pSkeleton);

	const TBOOL bScaled = m_vScale.x != 1.0f || m_vScale.y != 1.0f || m_vScale.z != 1.0f || m_vScale.w != 1.0f;
	// Held by value, because the unscaled matrix is put back after the meshes are drawn.
	const TMatrix44 oModelView = pContext->GetModelViewMatrix();
	if (bScaled) {
		TMatrix44 oScaled = oModelView;
		oScaled.Scale(m_vScale);
		pContext->SetModelViewMatrix(oScaled);
	}
	if (AMaterialManager* pMaterials = AMaterialManager::GetSingleton())
		pMaterials->UpdateModelUVs(a_pObj->GetModel().Get());

	// SetupLighting overwrites both matrices and the ambient colour, so they are copied first for
	// the restore at the end.
	const TMatrix44 oLightDirection = pRender->GetLightDirectionMatrix();
	const TMatrix44 oLightColour = pRender->GetLightColourMatrix();
	const TVector4 vAmbient = pContext->GetAmbientColour();
	const TFLOAT fLightTexMag = pContext->GetLightTexMag();
	if (m_uiFlags & FLAG_LightTexMag) pContext->SetLightTexMag(m_fLightTexMag);
	SetupLighting(m_fLightTexMag, (m_uiFlags & FLAG_EnvironmentTint) != 0);
	const TBOOL bAltMaterials = bSkinned && (m_uiFlags & FLAG_SkinAltMaterial);

	for (TINT i = 0; i < rLOD.GetMeshCount(); i++) {
		TBOOL bColoured = TFALSE;
		// Meshes beyond MAX_MESH_SETTINGS have no settings and are drawn uncoloured.
		if ((m_uiFlags & FLAG_UseMeshSettings) && i < MAX_MESH_SETTINGS) {
			const MeshSetting& rSetting = m_aMeshSettings[i];
			bColoured = (rSetting.m_uiFlags & MESHFLAG_Coloured) != 0;
			// MESHFLAG_Drawn matters only for coloured meshes; an uncoloured one is drawn whatever
			// it says.
			if (bColoured && !(rSetting.m_uiFlags & MESHFLAG_Drawn)) continue;
		}
		TMesh* pMesh = rLOD.GetMesh(i);
		TASSERT(pMesh == TNULL || pMesh->IsA(&TGetClass(TMesh)));
		if (pMesh == TNULL) continue;
		// The second material of a skin mesh wins over the override, which wins over the mesh's
		// own material. A mesh without a second material falls back to the override.
		TMaterial* pChosen = m_pMaterialOverride;
		if (bAltMaterials) {
			TASSERT(pMesh == TNULL || pMesh->IsA(&TGetClass(ASkinMesh)));
			if (pMesh->IsA(&TGetClass(ASkinMesh)) && static_cast<ASkinMesh*>(pMesh)->GetSecondMaterial() != TNULL)
				pChosen = static_cast<ASkinMesh*>(pMesh)->GetSecondMaterial();
		}
		// The mesh belongs to the shared engine model, so its own material must return after the
		// draw or other instances would show the replacement.
		TMaterial* pKept = pMesh->GetMaterial();
		if (pChosen != TNULL) pMesh->SetMaterial(pChosen);
		if (bColoured) {
			const TFLOAT fAlpha = pContext->GetAlphaBlend();
			const TVector4 vKeptAmbient = pContext->GetAmbientColour();
			const TVector4 vColour = UnpackColour(m_aMeshSettings[i].m_uiColour);
			// The colour's alpha replaces the instance alpha for this mesh and is not multiplied
			// with it. 0x80FFFFFF draws at about half opacity, even on a fading instance.
			pContext->SetAlphaBlend(vColour.w);
			pContext->SetAmbientColour(vColour);
			pMesh->Render();
			pContext->SetAlphaBlend(fAlpha);
			pContext->SetAmbientColour(vKeptAmbient);
		} else
			pMesh->Render();
		if (pChosen != TNULL) pMesh->SetMaterial(pKept);
	}

	if (m_uiFlags & FLAG_LightTexMag) pContext->SetLightTexMag(fLightTexMag);
	if (bScaled) pContext->SetModelViewMatrix(oModelView);
	pContext->SetAmbientColour(vAmbient);
	pRender->SetLightDirectionMatrix(oLightDirection);
	pRender->SetLightColourMatrix(oLightColour);
}

// Works out one light colour and one ambient colour and writes them to the renderer; DrawMeshes
// restores the old values afterwards. Only row 0 of the direction and colour matrices is replaced,
// so the other rows pass through unchanged.
void AModelInstance2::SetupLighting(TFLOAT a_fLightTexMag, TBOOL a_bEnvironmentTint)
{
	TRender* pRender = TRender::GetSingleton();
	TRenderContext* pContext = pRender->GetCurrentRenderContext();
	TMatrix44 oColours = pRender->GetLightColourMatrix();
	TVector4 vLevelLight = oColours.AsBasisVector4(0);
	// Without the level's light record the direction and colour stay as the renderer set them.
	const ALightingData* pLighting = ALightingData::GetSingleton();
	if (const ALightingData::Light* pLight = pLighting != TNULL ? pLighting->GetCurrent() : TNULL) {
		TASSERT(pLight->vLightDirection.w == 0.0f);
		TMatrix44 oDirections = pRender->GetLightDirectionMatrix();
		oDirections.AsBasisVector4(0) = ALightingData::ToVector4(pLight->vLightDirection);
		pRender->SetLightDirectionMatrix(oDirections);
		vLevelLight = ALightingData::ToVector4(pLight->vLightColour);
	}
	// The instance's own colour comes before the level's light, which comes before what the
	// renderer already had.
	TVector4 vLight = (m_uiFlags & FLAG_UseLightColour) ? UnpackColour(m_uiLightColour) : vLevelLight;
	TVector4 vAmbient = UnpackColour((m_uiFlags & FLAG_UseAmbientColour) ? m_uiAmbientColour : NO_COLOUR);
	if (a_bEnvironmentTint) {
		// Without environment settings the colours stay as they are.
		if (const AEnvironmentFX* pEnvironment = AEnvironmentFX::GetSingleton()) {
			TVector4 vTint;
			// The factor is handed to the tint, so this branch does not multiply by it again.
			pEnvironment->GetAmbientTint(&vTint, a_fLightTexMag);
			vLight.x *= vTint.x;
			vLight.y *= vTint.y;
			vLight.z *= vTint.z;
			vAmbient.x *= vTint.x;
			vAmbient.y *= vTint.y;
			vAmbient.z *= vTint.z;
		}
	} else if (!(m_uiFlags & FLAG_LightTexMag)) {
		vLight.x *= a_fLightTexMag;
		vLight.y *= a_fLightTexMag;
		vLight.z *= a_fLightTexMag;
		vAmbient.x *= a_fLightTexMag;
		vAmbient.y *= a_fLightTexMag;
		vAmbient.z *= a_fLightTexMag;
	}
	oColours.AsBasisVector4(0) = vLight;
	pRender->SetLightColourMatrix(oColours);
	pContext->SetAmbientColour(vAmbient);
}

// The table is static, so a change affects every instance. Values are squared: pass 62500 for 250
// units.
void AModelInstance2::SetLODDistance(TINT a_iIndex, TFLOAT a_fSquaredDistance)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_LOD_DISTANCES);
	if (a_iIndex >= 0 && a_iIndex < NUM_LOD_DISTANCES) sm_afLODDistances[a_iIndex] = a_fSquaredDistance;
}

TFLOAT AModelInstance2::GetLODDistance(TINT a_iIndex)
{
	TASSERT(a_iIndex >= 0 && a_iIndex < NUM_LOD_DISTANCES);
	return a_iIndex >= 0 && a_iIndex < NUM_LOD_DISTANCES ? sm_afLODDistances[a_iIndex] : 0.0f;
}

// Fills the array without gaps, skipping meshes that have no skin material, and returns the number
// written, at most a_iMax. Materials shared by several meshes appear once for each.
TINT AModelInstance2::GetSkinMaterials(ASkinMaterialHAL** a_ppOut, TINT a_iMax) const
{
	Varen::TModel* pModel = m_pModelInstance != TNULL ? m_pModelInstance->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() < 1) return 0;
	const TINT iMeshes = pModel->GetLOD(0).GetMeshCount();
	TINT iCount = 0;
	for (TINT i = 0; i < iMeshes && iCount < a_iMax; i++)
		if (ASkinMaterialHAL* pMaterial = GetSkinMaterial(i)) a_ppOut[iCount++] = pMaterial;
	return iCount;
}

// The materials belong to the shared engine model, so other instances drawn with them are affected
// as well. A material used by two meshes receives the call twice.
void AModelInstance2::AddSphereMapPasses(Varen::TTexture* a_pSphereMap, TINT a_eBlendMode) const
{
	Varen::TModel* pModel = m_pModelInstance != TNULL ? m_pModelInstance->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() < 1) return;
	const TINT iMeshes = pModel->GetLOD(0).GetMeshCount();
	for (TINT i = 0; i < iMeshes; i++)
		if (ASkinMaterialHAL* pMaterial = GetSkinMaterial(i)) pMaterial->AddSphereMapPass(a_pSphereMap, a_eBlendMode);
}

// Looks only at LOD 0. Null covers each way of not having one: no engine instance, an index out of
// range, a mesh of another class or a material of another class.
ASkinMaterialHAL* AModelInstance2::GetSkinMaterial(TINT a_iMesh) const
{
	Varen::TModel* pModel = m_pModelInstance != TNULL ? m_pModelInstance->GetModel().Get() : TNULL;
	if (pModel == TNULL || pModel->GetLODCount() < 1) return TNULL;
	Varen::TModelLOD& rLOD = pModel->GetLOD(0);
	if (a_iMesh < 0 || a_iMesh >= rLOD.GetMeshCount()) return TNULL;
	Varen::TMesh* pMesh = rLOD.GetMesh(a_iMesh);
	Varen::TMaterial* pMaterial = pMesh != TNULL && pMesh->IsA(&TGetClass(ASkinMesh)) ? pMesh->GetMaterial() : TNULL;
	return pMaterial != TNULL && pMaterial->IsA(&TGetClass(ASkinMaterialHAL)) ? static_cast<ASkinMaterialHAL*>(pMaterial) : TNULL;
}
