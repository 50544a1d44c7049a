#pragma once
// Plays an authored camera shot: one of the level's SS camera sets, evaluated at the shot time.
// The camera blends towards the evaluated keyframe (or cuts to it), drives the black fade of its
// viewport from the keys' fade values, chains to the set's next set at the end of the shot, and
// lets its player skip the shot. The sets live in the level's data, which the camera never owns.
//
// Each player owns one; the player manager loads a set, plays it, and ends the sequence when the
// camera stops playing or reports a skip.

#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ASSCameraFunction.h"

class AKeyFrameCamera : public ACamera
{
	TDECLARE_CLASS(AKeyFrameCamera, ACamera)

public:
	typedef ASSCameraFunction::SSCam SSCam;
	typedef ASSCameraFunction::SSKeyFrame SSKeyFrame;

	// Seconds between two searches for help triggers around the camera.
	static constexpr TFLOAT HELP_SCAN_INTERVAL = 0.2f;
	static constexpr TFLOAT HELP_SCAN_RADIUS = 10.0f;
	static constexpr TINT HELP_SCAN_CAPACITY = 500;

	AKeyFrameCamera();
	~AKeyFrameCamera() override;

	// The set of that id in the camera manager's level sets; false (nothing loaded) for a
	// negative id, no manager or an id not found. The chain and Skip look there too.
	TBOOL Load(TINT a_iSetID);
	// False, with no set and the times 0, for a null set or a set without keys.
	TBOOL Load(const SSCam* a_pSet);
	// From time 0 of the loaded set.
	void Play();
	// Keeps the pose.
	void Stop() { m_bPlaying = TFALSE; }
	// Plays on from the current time, cutting to it.
	void Resume();
	void Clear();
	void ClearAll();
	// An index outside the set is reported and clamped; nothing without a set.
	void JumpToKeyFrame(TINT a_iKeyFrame);
	// A time outside 0..total is reported and clamped.
	void SetTime(TFLOAT a_fTime);
	void Skip();

	TBOOL IsPlaying() const { return m_bPlaying; }
	TBOOL IsSkipped() const { return m_bSkipped; }
	const SSCam* GetSSCam() const { return m_pSSCam; }
	TFLOAT GetTime() const { return m_fTime; }
	TFLOAT GetTotalTime() const { return m_fTotalTime; }
	const SSKeyFrame& GetKeyFrame() const { return m_oKeyFrame; }

	void OnUpdate(TFLOAT a_fDeltaTime) override;

	// Both exist, rotations within 0.001 per component, positions within 0.001 squared.
	static TBOOL IsSameKey(const SSKeyFrame* a_pA, const SSKeyFrame* a_pB);
	static TBOOL IsSameRotation(const Varen::TQuaternion& a_rq, const SSKeyFrame& a_rKey, TFLOAT a_fTolerance);
	static TBOOL IsSamePosition(const Varen::TVector4& a_rv, const SSKeyFrame& a_rKey, TFLOAT a_fToleranceSq);
	// Divides all four components by the four-component length.
	static void NormaliseQuaternion(Varen::TQuaternion& a_rq);

private:
	// Takes a new current key; true when it lies at time 0 or at its predecessor's time, a cut.
	TBOOL TakeLinearKey(const SSKeyFrame* a_pCurrent, const SSKeyFrame* a_pPrevious);
	void Step(TFLOAT a_fDeltaTime);
	void UpdateLinear(TFLOAT a_fDeltaTime);
	void UpdateSpline(TFLOAT a_fDeltaTime);
	void ApplyPose(const Varen::TQuaternion& a_rqRotation, const Varen::TVector4& a_rvPosition);
	void UpdateHelpTriggers(TFLOAT a_fDeltaTime);
	// Message 1 to the letterbox help triggers near the camera that belong to any set or this one.
	void ScanHelpTriggers();
	void UpdateFade();
	void CheckSkip();
	// Whether a_pSet is among the first a_iCount sets of the chain from m_pSSCam.
	TBOOL IsInChain(const SSCam* a_pSet, TINT a_iCount) const;

	SSKeyFrame m_oKeyFrame;
	const SSCam* m_pSSCam;
	const SSKeyFrame* m_pCurrentKey;
	const SSKeyFrame* m_pNextKey;
	const SSKeyFrame* m_pNextNextKey;
	Varen::TQuaternion m_qSmoothedRotation;
	// Seconds.
	TFLOAT m_fTime;
	TFLOAT m_fTotalTime;
	TBOOL m_bPlaying;
	TBOOL m_bSkipped;
	TBOOL m_bSnap;
	TBOOL m_bSpline;
	// Seconds; negative while no search is due.
	TFLOAT m_fHelpScanTimer;
};
