/*
 * Runs single steps of the follow camera on a camera that the test supplies, without a whole frame
 * update. The calls forward to the camera's own methods and fill in what a test rarely varies,
 * such as the camera position taken from its current matrix or a frame time of 1/60 s. Results
 * come back as return values, through reference parameters, or as camera fields that the accessors
 * read afterwards. Whatever a step stores stays in the camera, so the order of calls on one camera
 * matters.
 */
#pragma once

// The follow camera's region, spline, zone and manual-input steps, opened for its tests.

#include "game/Cameras/ACameraManager.h"
#include "game/Cameras/APlomFollowCamera.h"

class FollowZoneTestAccess
{
public:
	using RegionSearch = APlomFollowCamera::RegionSearch;

	static RegionSearch Search(APlomFollowCamera& a_rCamera, TINT a_eCategory, const Varen::TVector4& a_rvHero,
	                           TBOOL a_bSplines)
	{
		// A new result for each call, so nothing from an earlier search carries over.
		RegionSearch oSearch;
		// The regions come from the camera manager's singleton, not from a_rCamera, so the manager
		// has to exist before this is called.
		a_rCamera.SearchRegions(a_eCategory, ACameraManager::GetSingleton()->GetNedCameraFunction(), a_rvHero,
		                        a_rCamera.GetMatrix().m_mTransform.GetTranslation(), a_bSplines, oSearch);
		return oSearch;
	}
	static TBOOL Fixed(APlomFollowCamera& a_rCamera, TFLOAT a_fSeconds, TINT a_eCategory, const Varen::TVector4& a_rvHero)
	{
		// The step's position, rotation, field of view and rate are dropped. A test judges the
		// outcome by the return value and by Current and Region.
		Varen::TVector4 vPos;
		Varen::TQuaternion q;
		TFLOAT fFOV = 0.0f;
		TFLOAT fRate = 0.0f;
		return a_rCamera.UpdateFixedCamera(a_fSeconds, a_eCategory, a_rvHero,
		                                   a_rCamera.GetMatrix().m_mTransform.GetTranslation(), vPos, q, fFOV, fRate);
	}
	static TBOOL Spline(APlomFollowCamera& a_rCamera, TFLOAT a_fSeconds, const Varen::TVector4& a_rvHero,
	                    Varen::TVector4& a_rvPos, TFLOAT& a_rfFOVRate)
	{
		Varen::TQuaternion q;
		TFLOAT fFOV = 0.0f;
		// The category is fixed to RC_GENERAL, and of the outputs only the position and the
		// field-of-view rate reach the caller.
		return a_rCamera.UpdateSpline(a_fSeconds, APlomFollowCamera::RC_GENERAL, a_rvHero,
		                              a_rCamera.GetMatrix().m_mTransform.GetTranslation(), a_rvPos, q, fFOV, a_rfFOVRate);
	}
	// Returns nothing: read the outcome with Distances and with the one-argument Zone below, which
	// shares the name but only returns the stored region.
	static void Zone(APlomFollowCamera& a_rCamera, TFLOAT a_fSeconds, const Varen::TVector4& a_rvHero, TFLOAT a_fRadius,
	                 TBOOL a_bSnap)
	{
		a_rCamera.UpdateCameraZone(a_fSeconds, a_rvHero, a_fRadius, a_bSnap);
	}
	static ANedCameraFunction::FixedCam* Current(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_pNedFixedCam; }
	static ANedCameraFunction::SplineRef* CurrentSpline(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_pCurrSpline; }
	static TUINT32 Region(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_uiFixedCamRegion; }
	// Refers to the live field, so copy the value before the next step if the two are to be
	// compared.
	static const Varen::TVector4& SplineHeroPos(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_vSplineHeroPos; }
	static const ANedCameraFunction::Region* Zone(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_pCameraZone; }
	static void Distances(const APlomFollowCamera& a_rCamera, TFLOAT& a_rfMin, TFLOAT& a_rfIdeal, TFLOAT& a_rfMax)
	{
		a_rfMin = a_rCamera.m_fMinDist;
		a_rfIdeal = a_rCamera.m_fIdealDist;
		a_rfMax = a_rCamera.m_fMaxDist;
	}
	// Passes a fixed 1/60 s, whereas Manual takes its time from the caller. A test that pairs them
	// should hand Manual the same step, or the two run on different clocks.
	static void ReadInput(APlomFollowCamera& a_rCamera) { a_rCamera.ReadInput(1.0f / 60.0f); }
	static TBOOL Manual(APlomFollowCamera& a_rCamera, TFLOAT a_fSeconds, Varen::TVector4& a_rvTarget,
	                    const Varen::TVector4& a_rvPivot, const Varen::TVector4& a_rvHeroDir, TFLOAT a_fRadius)
	{
		return a_rCamera.UpdateManual(a_fSeconds, a_rvTarget, a_rvPivot, a_rvHeroDir, a_fRadius);
	}
	static void Pitch(Varen::TVector4& a_rvOffset, TFLOAT a_fAngle, TFLOAT a_fSeconds)
	{
		// Static in the camera too, so it needs no instance; the result replaces a_rvOffset.
		APlomFollowCamera::PitchAroundHero(a_rvOffset, a_fAngle, a_fSeconds);
	}
	static TBOOL Death(APlomFollowCamera& a_rCamera, const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget,
	                   TINT a_iLast)
	{
		return a_rCamera.UpdateDeathCamera(a_rvPivot, a_rvTarget, a_iLast);
	}
	static TBOOL Challenge(APlomFollowCamera& a_rCamera, Varen::TVector4& a_rvLookAt, Varen::TVector4& a_rvTarget,
	                       TFLOAT& a_rfFOV, TFLOAT& a_rfRate)
	{
		// The four reference parameters go through as they are, with no starting values set here,
		// so the caller initialises them.
		return a_rCamera.UpdateChallengeCamera(1.0f / 60.0f, a_rvLookAt, a_rvTarget, a_rfFOV, a_rfRate);
	}
	static TBOOL FirstPerson(APlomFollowCamera& a_rCamera, const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget)
	{
		return a_rCamera.UpdateFirstPerson(a_rvPivot, a_rvTarget);
	}
	static TBOOL AnimationCamera(APlomFollowCamera& a_rCamera, const Varen::TVector4& a_rvPivot,
	                             Varen::TVector4& a_rvTarget, Varen::TQuaternion& a_rqRotation)
	{
		return a_rCamera.UpdateAnimationCamera(a_rvPivot, a_rvTarget, a_rqRotation);
	}
	static TBOOL Overhead(APlomFollowCamera& a_rCamera, const Varen::TVector4& a_rvPivot, Varen::TVector4& a_rvTarget)
	{
		return a_rCamera.UpdateOverhead(a_rvPivot, a_rvTarget);
	}
	// A writable reference, like YawRate and CurrentPos, so a test can set the state that a step
	// starts from.
	static TUINT32& InputFlags(APlomFollowCamera& a_rCamera) { return a_rCamera.m_uiInputFlags; }
	static TFLOAT& YawRate(APlomFollowCamera& a_rCamera) { return a_rCamera.m_fYawRate; }
	static TFLOAT HoldTime(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_fManualHoldTime; }
	static TBOOL ManualActive(const APlomFollowCamera& a_rCamera) { return a_rCamera.m_bManualActive; }
	// Writing here leaves the camera's matrix alone. Search, Fixed and Spline take the camera
	// position from that matrix, so they do not see a position set only through this field.
	static Varen::TVector4& CurrentPos(APlomFollowCamera& a_rCamera) { return a_rCamera.m_vCurrentPos; }};
