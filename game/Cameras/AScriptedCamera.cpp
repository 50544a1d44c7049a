/*
 * Drives a camera from a bone of an animated model that it creates and owns. Load makes the
 * instance and looks up the bones, PlaySequence starts an animation on it, and each OnUpdate then
 * advances the model and copies the first bone's world matrix into the camera transform. Load must
 * succeed before a sequence can play. When the sequence finishes, the animation is stopped and the
 * camera keeps its last transform until something else sets it.
 */
#include "game/Cameras/AScriptedCamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TSkeleton.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"

using namespace Varen;

TDEFINE_CLASS(AScriptedCamera, ACamera);

// A quarter turn about x, without scale or translation: the camera's up row becomes the bone's
// negative z axis and its look row the bone's y axis.
const TMatrix44 AScriptedCamera::s_mBoneToCamera(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 0.0f, 1.0f);

namespace {

AVarenAnimInterface2* AnimOf(const AModelInstance2* a_pInstance)
{
	return a_pInstance != TNULL ? a_pInstance->GetAnimInterface() : TNULL;
}

// Null at either step gives null, so callers need one test for a missing model, interface or
// skeleton.
TSkeletonInstance* SkeletonOf(const AModelInstance2* a_pInstance)
{
	AVarenAnimInterface2* pAnim = AnimOf(a_pInstance);
	return pAnim != TNULL ? pAnim->GetSkeletonInstance() : TNULL;
}

} // namespace

AScriptedCamera::AScriptedCamera()
    : ACamera(CT_SCRIPTED), m_pModelInstance(TNULL), m_bPlaying(TFALSE), m_aBoneIDs{-1, -1}, m_iSequence(-1),
      m_pAnimation(TNULL), m_fBlendOutStart(0.0f), m_fBlendOutEnd(1.0f)
{
}

AScriptedCamera::~AScriptedCamera() { Unload(); }

TBOOL AScriptedCamera::Load(const TCHAR* a_szModel, const TCHAR* a_szCameraBone, const TCHAR* a_szSecondBone,
                            const TCHAR* a_szRequester)
{
	// Unloading first means a failed load leaves an empty camera, not the previous model.
	Unload();
	AModelFactory* pFactory = AModelFactory::GetSingleton();
	// The instance is unmanaged, so this class updates it in OnUpdate and destroys it in Unload.
	m_pModelInstance =
	    pFactory != TNULL ? pFactory->CreateUnmanagedInstance(a_szModel, TFALSE, 0, TTRUE, a_szRequester) : TNULL;
	TASSERT(m_pModelInstance != TNULL);
	if (m_pModelInstance == TNULL) return TFALSE;
	m_aBoneIDs[0] = TINT16(m_pModelInstance->GetBoneID(a_szCameraBone));
	if (a_szSecondBone != TNULL) m_aBoneIDs[1] = TINT16(m_pModelInstance->GetBoneID(a_szSecondBone));
	return TTRUE;
}

// Can be called repeatedly or with nothing loaded; it returns the fields to their constructed
// values.
void AScriptedCamera::Unload()
{
	if (m_pModelInstance != TNULL) {
		if (AModelFactory* pFactory = AModelFactory::GetSingleton()) pFactory->DestroyInstance(m_pModelInstance);
		m_pModelInstance = TNULL;
	}
	m_bPlaying = TFALSE;
	m_iSequence = -1;
	m_pAnimation = TNULL;
	m_aBoneIDs[0] = -1;
	m_aBoneIDs[1] = -1;
	m_fBlendOutStart = 0.0f;
	m_fBlendOutEnd = 1.0f;
}

TBOOL AScriptedCamera::PlaySequence(const TCHAR* a_szSequence)
{
	AVarenAnimInterface2* pAnim = AnimOf(m_pModelInstance);
	if (pAnim == TNULL) return TFALSE;
	// -1 means there is no such sequence; IsSequencePlaying tests for the same value.
	m_iSequence = TINT16(pAnim->GetSequenceID(a_szSequence));
	if (m_iSequence == -1) return TFALSE;
	m_pAnimation = pAnim->PlayAnimation(m_iSequence, 0.0f, 1.0f, 1.0f);
	if (m_pAnimation == TNULL) return TFALSE;
	m_bPlaying = TTRUE;
	return TTRUE;
}

// The model and sequence id stay, so another PlaySequence needs no new Load.
void AScriptedCamera::StopSequence()
{
	if (AVarenAnimInterface2* pAnim = AnimOf(m_pModelInstance)) pAnim->StopAllAnimations(0.0f);
	m_pAnimation = TNULL;
	m_bPlaying = TFALSE;
}

// Asks the skeleton and not m_bPlaying, which records only what this class started and has not yet
// stopped.
TBOOL AScriptedCamera::IsSequencePlaying() const
{
	const TSkeletonInstance* pSkeleton = SkeletonOf(m_pModelInstance);
	return m_iSequence != -1 && pSkeleton != TNULL && pSkeleton->IsAnimating(m_iSequence) != TNULL;
}

// Also 0 once the sequence has finished, because OnUpdate then drops m_pAnimation.
TFLOAT AScriptedCamera::GetSequenceDuration() const
{
	return m_pAnimation != TNULL ? m_pAnimation->GetSkeletonSequence()->GetDuration() : 0.0f;
}

TFLOAT AScriptedCamera::GetSequenceTime() const { return m_pAnimation != TNULL ? m_pAnimation->GetTime() : 0.0f; }

TBOOL AScriptedCamera::GetBoneMatrix(TMatrix44& a_rOut, TINT a_iBone) const
{
	TASSERT(a_iBone >= 0 && a_iBone < NUM_BONES);
	const TINT iBoneID = a_iBone >= 0 && a_iBone < NUM_BONES ? m_aBoneIDs[a_iBone] : -1;
	if (iBoneID < 0 || m_pModelInstance == TNULL) {
		// A bad index, an unresolved bone or a missing model still gives the caller a usable
		// matrix.
		a_rOut = TMatrix44::IDENTITY;
		return TFALSE;
	}
	TMatrix44 mWorld;
	m_pModelInstance->GetTransform(mWorld);
	TMatrix44 mBone;
	m_pModelInstance->GetBoneMatrix(iBoneID, mBone);
	TMatrix44 mBoneWorld;
	// Bone to model, then model to world; the axis change goes last in the chain so that it acts
	// in the bone's own space.
	mBoneWorld.Multiply(mWorld, mBone);
	a_rOut.Multiply(mBoneWorld, s_mBoneToCamera);
	return TFALSE;
}

void AScriptedCamera::SetModelTransform(const TMatrix44& a_rTransform)
{
	if (m_pModelInstance != TNULL) m_pModelInstance->SetTransform(a_rTransform);
}

void AScriptedCamera::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_bPlaying && m_pModelInstance != TNULL) {
		m_pModelInstance->Update(a_fDeltaTime);
		if (IsSequencePlaying()) {
			TSkeletonInstance* pSkeleton = SkeletonOf(m_pModelInstance);
			if (pSkeleton->GetBaseAnimationCount() + pSkeleton->GetOverlayAnimationCount() > 0) {
				// The last frame of the sequence, not a pose past its end.
				if (m_pAnimation != TNULL && GetSequenceDuration() < m_pAnimation->GetTime())
					m_pAnimation->SetTime(GetSequenceDuration());
				// Runs after the time is held to the duration and before the bone is read: at 4.03
				// s of a 4 s sequence the time is first set back to 4.
				pSkeleton->UpdateState(TFALSE);
			}
			TMatrix44 mCamera;
			GetBoneMatrix(mCamera, 0);
			SetTransform(mCamera);
			// Tested after SetTransform, so the closing frame reaches the camera before the
			// animation is stopped.
			if (AnimOf(m_pModelInstance)->IsAnimationFinished(m_iSequence)) {
				AnimOf(m_pModelInstance)->StopAllAnimations(0.0f);
				m_pAnimation = TNULL;
				m_bPlaying = TFALSE;
			}
		}
	}
	// The base update runs whether or not a sequence plays, and after the new transform is in
	// place.
	ACamera::OnUpdate(a_fDeltaTime);
}
