/*
 * Moves a camera through one authored set of keyframes, or through a chain of sets linked by their
 * next ids. Load picks the set and the way it is evaluated, Play or Resume starts the clock, and
 * OnUpdate advances m_fTime, has SetTime evaluate the set into m_oKeyFrame and has Step move the
 * real transform towards that keyframe. The flag m_bSnap joins the two halves: code that finds a
 * cut raises it, and the next Step places the camera exactly and lowers it. Help triggers, fade
 * and skipping hang on the same update and work from the same current set.
 */
#include "game/Cameras/AKeyFrameCamera.h"

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/ACameraPlayers.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/Input/APlomInputMap.h"

using namespace Varen;

TDEFINE_CLASS(AKeyFrameCamera, ACamera);

namespace {

// Per second.
constexpr TFLOAT LINEAR_ROTATION_RATE = 2.5f;
// Both rates are fractions of the remaining gap, so a frame of 0.05 s closes 2.0 * 0.05 = 10% of
// the distance and the camera trails the moving keyframe.
constexpr TFLOAT LINEAR_POSITION_RATE = 2.0f;
// Scales the blend floor that carries the camera onto a held key.
constexpr TFLOAT HOLD_RATE_SCALE = 8.0f;
// IsSameKey uses this number in two ways: as a difference per quaternion component and as a
// squared distance, where 0.001 means about 0.032 world units.
constexpr TFLOAT SAME_KEY_TOLERANCE = 0.001f;

// Keeps a blend fraction from passing its target in a long frame: 2.5 * 0.6 s = 1.5 becomes 1,
// which lands on the target.
TFLOAT KeyFrameCameraClamp01(TFLOAT a_fValue) { return a_fValue < 0.0f ? 0.0f : (a_fValue > 1.0f ? 1.0f : a_fValue); }

// Null for a negative id, without a camera manager or for an id not found.
const ASSCameraFunction::SSCam* FindSet(TINT a_iID)
{
	ACameraManager* pManager = ACameraManager::GetSingleton();
	return a_iID >= 0 && pManager != TNULL ? pManager->GetSSCameraFunction().FindSet(a_iID) : TNULL;
}

} // namespace

AKeyFrameCamera::AKeyFrameCamera()
    : ACamera(CT_KEYFRAME), m_oKeyFrame(), m_pSSCam(TNULL), m_pCurrentKey(TNULL), m_pNextKey(TNULL),
      m_pNextNextKey(TNULL), m_fTime(0.0f), m_fTotalTime(0.0f), m_bPlaying(TFALSE), m_bSkipped(TFALSE),
      m_bSnap(TFALSE), m_bSpline(TFALSE), m_fHelpScanTimer(-1.0f)
{
	// The smoothed rotation needs no value here: Step does nothing without a set, and a successful
	// Load ends with a cut that fills it before a blend reads it.
	m_oKeyFrame.m_qRotation = TQuaternion::IDENTITY;
	m_oKeyFrame.m_fFOV = GetMatrix().m_fFOV;
}

AKeyFrameCamera::~AKeyFrameCamera() { m_pSSCam = TNULL; }

TBOOL AKeyFrameCamera::Load(TINT a_iSetID)
{
	return Load(FindSet(a_iSetID));
}

TBOOL AKeyFrameCamera::Load(const SSCam* a_pSet)
{
	// The old set is dropped before the new one is tested, so after a failed load there is no set
	// and Step leaves the camera where it is.
	m_pSSCam = TNULL;
	m_fTime = 0.0f;
	m_fTotalTime = 0.0f;
	m_bSnap = TFALSE;
	m_bSpline = TFALSE;
	if (a_pSet == TNULL) return TFALSE;
	m_bSpline = (a_pSet->m_iFlags & ASSCameraFunction::SSF_SMOOTH) != 0;

	if (m_bSpline) {
		m_pCurrentKey = TNULL;
		m_pNextKey = TNULL;
		m_pNextNextKey = TNULL;
		m_bSnap = TTRUE;
		if (!ASSCameraFunction::EvaluateSmooth(a_pSet, 0.0f, m_oKeyFrame, &m_pCurrentKey, &m_pNextKey, &m_pNextNextKey))
			return TFALSE;
		m_pSSCam = a_pSet;
		const SSKeyFrame* pKeys = a_pSet->m_pKeyFrames.Get();
		const TINT iCount = a_pSet->m_iCount;
		// With key times 0, 1, 4, 6 and blend times 1 for key 1 and 2 for key 3, the shot lasts 6
		// - (1 + 2) = 3 seconds, the stretch from key 1 to key 2.
		m_fTotalTime = pKeys[iCount - 1].m_fTime;
		// The spline's first and last keys only shape the curve.
		if (iCount > 1) m_fTotalTime -= pKeys[1].m_fBlendTime + pKeys[iCount - 1].m_fBlendTime;
		if (m_fTotalTime <= 0.0f) m_fTotalTime = 0.0f;
	}
	else {
		const SSKeyFrame* pCurrent = TNULL;
		const SSKeyFrame* pPrevious = TNULL;
		if (!ASSCameraFunction::EvaluateLinear(a_pSet, 0.0f, m_oKeyFrame, &pCurrent, &pPrevious, &m_pNextKey,
		                                       &m_pNextNextKey))
			return TFALSE;
		ACameraPlayers::Get().OnKeyFrameSetChanged(a_pSet);
		m_pSSCam = a_pSet;
		m_fTotalTime = ASSCameraFunction::GetDuration(a_pSet);
		if (TakeLinearKey(pCurrent, pPrevious)) m_qSmoothedRotation = m_oKeyFrame.m_qRotation;
	}
	// Evaluates again through the normal path, which for a spline adds the offset that the
	// evaluation at 0 above leaves out. The forced cut then puts the camera there before the first
	// update.
	SetTime(m_fTime);
	m_bSnap = TTRUE;
	Step(0.0f);
	return TTRUE;
}

TBOOL AKeyFrameCamera::TakeLinearKey(const SSKeyFrame* a_pCurrent, const SSKeyFrame* a_pPrevious)
{
	// Only a change of key can cut, so a key is judged once, when it is entered. Successive key
	// times 2.0 and 2.0 make a cut, 2.0 and 2.5 a blend.
	if (a_pCurrent == m_pCurrentKey) return TFALSE;
	m_pCurrentKey = a_pCurrent;
	if (a_pCurrent == TNULL) return TFALSE;
	const TBOOL bCut = a_pCurrent->m_fTime <= 0.0f || (a_pPrevious != TNULL && a_pCurrent->m_fTime - a_pPrevious->m_fTime <= 0.0f);
	if (bCut) m_bSnap = TTRUE;
	return bCut;
}

void AKeyFrameCamera::Play()
{
	// Forgetting the keys makes SetTime treat the first one as newly entered. Without a set
	// playback still starts, but the next update ends it.
	m_pCurrentKey = TNULL;
	m_pNextKey = TNULL;
	m_pNextNextKey = TNULL;
	m_fTime = 0.0f;
	m_bPlaying = TTRUE;
	m_bSkipped = TFALSE;
	m_fHelpScanTimer = HELP_SCAN_INTERVAL;
	SetTime(0.0f);
	m_bSnap = TTRUE;
	Step(0.0f);
}

void AKeyFrameCamera::Resume()
{
	m_fHelpScanTimer = HELP_SCAN_INTERVAL;
	m_bPlaying = TTRUE;
	m_bSkipped = TFALSE;
	SetTime(m_fTime);
	m_bSnap = TTRUE;
	Step(0.0f);
}

void AKeyFrameCamera::Clear()
{
	m_bPlaying = TFALSE;
	m_bSkipped = TFALSE;
	m_pCurrentKey = TNULL;
	m_pNextKey = TNULL;
	m_pNextNextKey = TNULL;
	m_fTime = 0.0f;
}

void AKeyFrameCamera::ClearAll()
{
	Clear();
	m_fHelpScanTimer = -1.0f;
}

void AKeyFrameCamera::JumpToKeyFrame(TINT a_iKeyFrame)
{
	// The range is checked only with a set to check it against.
	if (m_pSSCam == TNULL) return;
	TASSERT(a_iKeyFrame < m_pSSCam->m_iCount && a_iKeyFrame >= 0);
	const TINT iLast = m_pSSCam->m_iCount - 1;
	const TINT iKey = a_iKeyFrame < 0 ? 0 : (a_iKeyFrame > iLast ? iLast : a_iKeyFrame);
	// Changes the keyframe and the clock only; the transform follows when a later update or Resume
	// steps the camera.
	m_oKeyFrame = m_pSSCam->m_pKeyFrames.Get()[iKey];
	m_fTime = m_oKeyFrame.m_fTime;
}

void AKeyFrameCamera::SetTime(TFLOAT a_fTime)
{
	TASSERT(a_fTime >= 0 && a_fTime <= m_fTotalTime);
	if (m_pSSCam == TNULL) return;
	m_fTime = a_fTime < 0.0f ? 0.0f : (a_fTime > m_fTotalTime ? m_fTotalTime : a_fTime);

	if (m_bSpline) {
		// Shot time 0 belongs to the spline's second key, so that key's blend time is added: with
		// a blend time of 1, shot time 0.5 is evaluated at 1.5.
		const TFLOAT fEvaluate = m_pSSCam->m_iCount > 1 ? m_fTime + m_pSSCam->m_pKeyFrames.Get()[1].m_fBlendTime : m_fTime;
		const SSKeyFrame* pCurrent = TNULL;
		m_pNextKey = TNULL;
		const TBOOL bOk = ASSCameraFunction::EvaluateSmooth(m_pSSCam, fEvaluate, m_oKeyFrame, &pCurrent, &m_pNextKey,
		                                                    &m_pNextNextKey);
		TASSERT(bOk);
		if (pCurrent != m_pCurrentKey) {
			m_pCurrentKey = pCurrent;
			// A newly entered key without blend time has nothing to blend over, so the camera cuts
			// to it.
			if (pCurrent != TNULL && pCurrent->m_fBlendTime <= 0.0f) m_bSnap = TTRUE;
		}
		return;
	}
	const SSKeyFrame* pCurrent = TNULL;
	const SSKeyFrame* pPrevious = TNULL;
	const TBOOL bOk =
	    ASSCameraFunction::EvaluateLinear(m_pSSCam, m_fTime, m_oKeyFrame, &pCurrent, &pPrevious, &m_pNextKey, &m_pNextNextKey);
	TASSERT(bOk);
	TakeLinearKey(pCurrent, pPrevious);
}

void AKeyFrameCamera::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_bPlaying) {
		// The shot clock waits while the terrain around the view streams in.
		if (ACameraPlayers::Get().IsViewAreaReady()) m_fTime += a_fDeltaTime;
		if (m_fTime >= m_fTotalTime) {
			if (m_pSSCam == TNULL || m_pSSCam->m_iNextID < 0) {
				// The rest of this update still runs with the clamped time, so the camera takes
				// one more step towards the final keyframe.
				m_fTime = m_fTotalTime;
				m_bPlaying = TFALSE;
			}
			else {
				// Play clears the skip flag, so it is carried across by hand; otherwise the next
				// set would start driving the fade again after a skip. Time beyond the end is
				// dropped: the next set starts at 0. If it cannot be loaded, the following update
				// ends playback.
				const TBOOL bSkipped = m_bSkipped;
				Load(m_pSSCam->m_iNextID);
				Play();
				m_bSkipped = bSkipped;
			}
		}
		UpdateHelpTriggers(a_fDeltaTime);
		SetTime(m_fTime);
		Step(a_fDeltaTime);
		UpdateFade();
	}
	CheckSkip();
}

void AKeyFrameCamera::Step(TFLOAT a_fDeltaTime)
{
	// Without a set there is no keyframe to stand at.
	if (m_pSSCam == TNULL) return;
	if (m_bSpline)
		UpdateSpline(a_fDeltaTime);
	else
		UpdateLinear(a_fDeltaTime);
}

void AKeyFrameCamera::UpdateLinear(TFLOAT a_fDeltaTime)
{
	if (m_bSnap) {
		// A cut also replaces the smoothed rotation; otherwise the next blend would start from the
		// direction held before the cut.
		m_qSmoothedRotation = m_oKeyFrame.m_qRotation;
		m_bSnap = TFALSE;
		ApplyPose(m_oKeyFrame.m_qRotation, m_oKeyFrame.m_vPosition);
		return;
	}
	TFLOAT fMinRequiredRate = 0.0f;
	// The pointer test comes first because IsSameKey is also true for a key compared with itself,
	// which is no hold between two keys.
	if (m_pNextKey != m_pNextNextKey && IsSameKey(m_pNextKey, m_pNextNextKey)) {
		// A hold follows the next key: the nearer the keyframe is to it, the faster the camera
		// must follow so that it arrives there.
		const TFLOAT fA = TVector4::Distance(m_oKeyFrame.m_vPosition, m_pNextKey->m_vPosition);
		// With the current key 10 units from the next and the keyframe 2.5 units from it, the rate
		// is 1 - 2.5 / 10 = 0.75. In a 0.05 s frame the floor becomes 0.75 * 0.05 * 8 = 0.3, above
		// the normal 0.1 for position.
		const TFLOAT fB = m_pCurrentKey != TNULL ? TVector4::Distance(m_pCurrentKey->m_vPosition, m_pNextKey->m_vPosition) : 0.0f;
		if (fB > fA && fB > 0.0f) fMinRequiredRate = 1.0f - fA / fB;
	}
	else if (IsSameKey(m_pNextKey, m_pCurrentKey))
		fMinRequiredRate = 1.0f;
	TASSERT(fMinRequiredRate >= 0.0f && fMinRequiredRate <= 1.0f);
	const TFLOAT fMin = KeyFrameCameraClamp01(fMinRequiredRate * a_fDeltaTime * HOLD_RATE_SCALE);

	const TMatrix44& rmTransform = GetMatrix().m_mTransform;
	// Rotation is filtered twice: the smoothed rotation follows the keyframe, and the camera
	// follows the smoothed rotation. This softens changes of turning speed at keys, while position
	// gets a single blend.
	const TFLOAT fRotationRate = KeyFrameCameraClamp01(TMath::Max(LINEAR_ROTATION_RATE * a_fDeltaTime, fMin));
	TQuaternion qSmoothed;
	TQuaternion::Slerp(qSmoothed, m_qSmoothedRotation, m_oKeyFrame.m_qRotation, fRotationRate);
	NormaliseQuaternion(qSmoothed);
	m_qSmoothedRotation = qSmoothed;
	TQuaternion qCamera;
	TMatrix44::ToQuaternion(qCamera, rmTransform);
	TQuaternion qRotation;
	TQuaternion::Slerp(qRotation, qCamera, m_qSmoothedRotation, fRotationRate);
	NormaliseQuaternion(qRotation);

	const TFLOAT fPositionRate = KeyFrameCameraClamp01(TMath::Max(LINEAR_POSITION_RATE * a_fDeltaTime, fMin));
	TVector4 vPosition;
	vPosition.Lerp4(rmTransform.GetTranslation(), m_oKeyFrame.m_vPosition, fPositionRate);
	ApplyPose(qRotation, vPosition);
}

void AKeyFrameCamera::UpdateSpline(TFLOAT a_fDeltaTime)
{
	if (m_bSnap) {
		m_qSmoothedRotation = m_oKeyFrame.m_qRotation;
		m_bSnap = TFALSE;
		ApplyPose(m_oKeyFrame.m_qRotation, m_oKeyFrame.m_vPosition);
		return;
	}
	const TMatrix44& rmTransform = GetMatrix().m_mTransform;
	TQuaternion qRotation;
	TMatrix44::ToQuaternion(qRotation, rmTransform);
	TVector4 vPosition = rmTransform.GetTranslation();
	// Once the camera is close enough and both keys agree, its pose is left alone, so it comes to
	// rest instead of creeping on by ever smaller steps.
	const TBOOL bHold = TVector4::DistanceSq(vPosition, m_oKeyFrame.m_vPosition) < m_pSSCam->m_fHoldDistanceSq &&
	                    IsSameRotation(qRotation, m_oKeyFrame, m_pSSCam->m_fHoldRotationTolerance) &&
	                    IsSameKey(m_pCurrentKey, m_pNextKey);
	if (!bHold) {
		// Both blends write to the variable they start from, so each reads its start from a copy.
		vPosition.Lerp4(TVector4(vPosition), m_oKeyFrame.m_vPosition, KeyFrameCameraClamp01(m_pSSCam->m_fPositionRate * a_fDeltaTime));
		const TQuaternion qFrom = qRotation;
		TQuaternion::Slerp(qRotation, qFrom, m_oKeyFrame.m_qRotation, KeyFrameCameraClamp01(m_pSSCam->m_fRotationRate * a_fDeltaTime));
	}
	NormaliseQuaternion(qRotation);
	ApplyPose(qRotation, vPosition);
}

void AKeyFrameCamera::ApplyPose(const TQuaternion& a_rqRotation, const TVector4& a_rvPosition)
{
	TMatrix44 mat;
	mat.SetFromQuaternion(a_rqRotation);
	// The blend runs over all four components, so w is set back to 1 for a valid translation row.
	mat.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	TASSERT(mat.IsOrthogonal());
	TASSERT(mat.IsOrthonormal());
	SetTransform(mat);
	ACameraMatrix& rMatrix = GetMatrix();
	// The field of view comes straight from the evaluated keyframe without a second blend, and its
	// half-angle tangent has to change with it.
	rMatrix.m_fFOV = m_oKeyFrame.m_fFOV;
	rMatrix.m_fTanHalfFOV = TMath::Tan(m_oKeyFrame.m_fFOV * 0.5f);
}

void AKeyFrameCamera::UpdateHelpTriggers(TFLOAT a_fDeltaTime)
{
	if (m_pSSCam == TNULL || (m_pSSCam->m_iFlags & ASSCameraFunction::SSF_HELP) == 0) return;
	m_fHelpScanTimer -= a_fDeltaTime;
	if (m_fHelpScanTimer > 0.0f) return;
	ScanHelpTriggers();
	m_fHelpScanTimer = HELP_SCAN_INTERVAL;
}

void AKeyFrameCamera::ScanHelpTriggers()
{
	AEntityHash* pHash = AEntityHash::GetSingleton();
	if (pHash == TNULL) return;
	AEntityHashFilterOnlyThisType oFilter(&TGetClass(APropTriggerHelp));
	TINT iCount = 0;
	ABaseEntity** ppFound = pHash->GetEntitiesInRange(GetMatrix().m_mTransform.GetTranslation(), HELP_SCAN_RADIUS, iCount, &oFilter,
	                                                  TFALSE, HELP_SCAN_CAPACITY, TFALSE, TFALSE, TFALSE);
	// A null result ends the loop at once. The cast relies on the filter, which lets through this
	// exact type only.
	for (TINT i = 0; ppFound != TNULL && i < iCount; i++) {
		TASSERT(ppFound[i]->IsExactly(&TGetClass(APropTriggerHelp)));
		APropTriggerHelp* pHelp = static_cast<APropTriggerHelp*>(ppFound[i]);
		if (pHelp->GetHelpType() != APropTriggerHelp::HELPTYPE_LetterBox) continue;
		// A help of any set (-1) or of this one.
		if (pHelp->GetShotID() != -1 && pHelp->GetShotID() != m_pSSCam->m_iID) continue;
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TRIGGER, 0);
		pHelp->OnMessage(TNULL, &oPacket);
	}
}

void AKeyFrameCamera::UpdateFade()
{
	// After a skip the keys no longer touch the fade, so a fade started elsewhere is not
	// overwritten.
	if (m_pSSCam == TNULL || m_pCurrentKey == TNULL || m_bSkipped) return;
	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	const TINT iViewport = rPlayers.GetViewportForCamera(this);
	if (iViewport < 0) return;
	const TBOOL bIsFadingtoBlack = rPlayers.IsFadingOut(iViewport);
	const TBOOL bIsFadingFromBlack = rPlayers.IsFadingIn(iViewport);
	TASSERT(!(bIsFadingtoBlack && bIsFadingFromBlack));
	if (bIsFadingtoBlack) return;
	const TFLOAT fAlpha = m_oKeyFrame.m_fFade;
	if (bIsFadingFromBlack) {
		// A fade-in runs on until the shot asks for more black than it shows.
		if (fAlpha <= rPlayers.GetFadeAlpha(iViewport)) return;
		// If the fade-in still shows 0.6, a key value of 0.4 leaves it running, while 0.7 stops it
		// and takes over.
		rPlayers.StopFade(iViewport);
	}
	rPlayers.SetFadeAlpha(fAlpha, iViewport);
}

void AKeyFrameCamera::CheckSkip()
{
	const TINT iController = ACameraPlayers::Get().GetControllerForCamera(this);
	if (iController < 0 || iController >= APlomInputMap::MAX_PLAYERS) return;
	const APlomInputMap* pInputMap = APlomInputMap::GetInstance();
	if (pInputMap != TNULL && pInputMap->WasPressed(iController, APlomInputMap::ACTION_Skip)) Skip();
}

void AKeyFrameCamera::Skip()
{
	// Playback is not stopped here; the players are told about the sets that would have followed
	// and then about the skip itself.
	m_bSkipped = TTRUE;
	ACameraPlayers& rPlayers = ACameraPlayers::Get();
	// Every remaining set of the chain is reported once; a chain that comes back to a set it
	// has passed ends there.
	const SSCam* pSet = m_pSSCam;
	// iWalked is the number of sets passed so far, the current one included. For a chain 1, 2, 3,
	// 2 this reports 2 and 3, then finds 2 among the first three sets and ends.
	for (TINT iWalked = 1; pSet != TNULL; iWalked++) {
		const SSCam* pNext = FindSet(pSet->m_iNextID);
		if (pNext == TNULL || IsInChain(pNext, iWalked)) break;
		rPlayers.OnKeyFrameSetChanged(pNext);
		pSet = pNext;
	}
	rPlayers.OnKeyFrameSequenceSkipped();
}

TBOOL AKeyFrameCamera::IsInChain(const SSCam* a_pSet, TINT a_iCount) const
{
	const SSCam* pSet = m_pSSCam;
	for (TINT i = 0; i < a_iCount && pSet != TNULL; i++) {
		if (pSet == a_pSet) return TTRUE;
		pSet = FindSet(pSet->m_iNextID);
	}
	return TFALSE;
}

TBOOL AKeyFrameCamera::IsSameKey(const SSKeyFrame* a_pA, const SSKeyFrame* a_pB)
{
	if (a_pA == TNULL || a_pB == TNULL) return TFALSE;
	return IsSameRotation(a_pA->m_qRotation, *a_pB, SAME_KEY_TOLERANCE) &&
	       IsSamePosition(a_pA->m_vPosition, *a_pB, SAME_KEY_TOLERANCE);
}

TBOOL AKeyFrameCamera::IsSameRotation(const TQuaternion& a_rq, const SSKeyFrame& a_rKey, TFLOAT a_fTolerance)
{
	const TQuaternion& rqKey = a_rKey.m_qRotation;
	// Compares component by component, so q and -q count as different although they turn alike.
	return TMath::Abs(a_rq.x - rqKey.x) < a_fTolerance && TMath::Abs(a_rq.y - rqKey.y) < a_fTolerance &&
	       TMath::Abs(a_rq.z - rqKey.z) < a_fTolerance && TMath::Abs(a_rq.w - rqKey.w) < a_fTolerance;
}

TBOOL AKeyFrameCamera::IsSamePosition(const TVector4& a_rv, const SSKeyFrame& a_rKey, TFLOAT a_fToleranceSq)
{
	return TVector4::DistanceSq(a_rv, a_rKey.m_vPosition) < a_fToleranceSq;
}

void AKeyFrameCamera::NormaliseQuaternion(TQuaternion& a_rq)
{
	const TFLOAT fLength = TMath::Sqrt(a_rq.x * a_rq.x + a_rq.y * a_rq.y + a_rq.z * a_rq.z + a_rq.w * a_rq.w);
	// A zero quaternion has no direction to keep and is left as it is, which avoids dividing by
	// zero.
	if (fLength > 0.0f) a_rq /= fLength;
}
