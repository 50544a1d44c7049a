// libFuzzer target: a level's camera regions ("NEDCamera.vrb"), camera sets ("SSCamera.vrb") and
// shakes ("CameraShake.vrb"), and the common shake templates ("Common/CameraShakeCommon.vrb"),
// through the container reader and the cameras' readers. An input is three files each after its
// 32-bit length (regions, sets, level shakes), then the templates' file. What the readers accept
// is used as the cameras use it: region and record searches at every region's centre, with the
// fixed cameras' instances touched; every set evaluated both ways and followed as a spline by
// each method; every template and level shake started, the shakes updated and applied to a
// camera.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TQuaternion.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Cameras/ACameraShakeFunction.h"
#include "game/Cameras/ANedCameraFunction.h"
#include "game/Cameras/ASSCameraFunction.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/fuzz/FuzzTouch.h"

using namespace Varen;

namespace {

constexpr TINT NUM_INSTANCES = 8;
constexpr TINT REGIONS_TRIED = 16;
constexpr TINT SETS_TRIED = 16;
constexpr TINT TEMPLATES_TRIED = 13;
constexpr TINT LEVEL_SHAKES_TRIED = 16;
constexpr TINT SHAKE_FRAMES = 4;

template <class T>
void TouchRecord(const T* a_pRecord)
{
	if (a_pRecord != TNULL) VarenFuzz::Touch(a_pRecord, sizeof(T));
}

void TouchFixedCam(const ANedCameraFunction::FixedCam* a_pCam, const TerrainTypes::Instance* a_pInstances)
{
	if (a_pCam == TNULL) return;
	TouchRecord(a_pCam);
	for (TINT i = 0; i < a_pCam->m_iNumInstances; i++) {
		// Resolved references must name the table's records.
		const TerrainTypes::Instance* pInstance = a_pCam->m_piInstances.Get()[i].m_pInstance.Get();
		if (pInstance < a_pInstances || pInstance >= a_pInstances + NUM_INSTANCES) __builtin_trap();
	}
}

// Searches at the region's centre with every category bit the region carries.
void SearchRegions(ANedCameraFunction& a_rNed, const TerrainTypes::Instance* a_pInstances)
{
	for (TINT i = 0; i < a_rNed.GetRegionCount() && i < REGIONS_TRIED; i++) {
		const ANedCameraFunction::Region* pRegion = a_rNed.GetRegion(i);
		TouchRecord(pRegion);
		const TVector4 vCentre = pRegion->m_pVolume->m_vCentre;
		const TVector4 vFrom(vCentre.x + 3.0f, vCentre.y - 2.0f, vCentre.z - 4.0f, 1.0f);
		const TINT iMask = pRegion->m_iFLAGS & 0x1FFF;
		TouchRecord(a_rNed.FindRegionAt(vCentre, iMask));
		TouchFixedCam(a_rNed.FindFixedCamera(vCentre, vFrom, iMask), a_pInstances);
		TouchRecord(a_rNed.FindSequence(vCentre, iMask));
		TouchRecord(a_rNed.FindSpline(vCentre, iMask));
		TouchFixedCam(a_rNed.FindVistaCamera(i), a_pInstances);
		a_rNed.SetForcedRegion(pRegion->m_iRegionID);
		TouchFixedCam(a_rNed.FindForcedFixedCamera(vCentre, vFrom), a_pInstances);
		TouchRecord(a_rNed.FindForcedSequence());
		a_rNed.EnableRegion(pRegion->m_iRegionID, (i & 1) != 0);
	}
	a_rNed.SetForcedRegion(-1);
	a_rNed.ResetUseCounts();
	a_rNed.EnableAllRegions(TTRUE);
}

void EvaluateSets(const ASSCameraFunction& a_rSS)
{
	for (TINT i = 0; i < a_rSS.GetSetCount() && i < SETS_TRIED; i++) {
		const ASSCameraFunction::SSCam* pSet = a_rSS.GetSet(i);
		TouchRecord(a_rSS.FindSet(pSet->m_iID));
		TouchRecord(a_rSS.FindSet(pSet->m_iNextID));
		const TFLOAT fDuration = ASSCameraFunction::GetDuration(pSet);
		for (TFLOAT fTime : {-1.0f, 0.0f, fDuration * 0.5f, fDuration, fDuration + 1.0f}) {
			ASSCameraFunction::SSKeyFrame oOut{};
			const ASSCameraFunction::SSKeyFrame* apKeys[4] = {};
			ASSCameraFunction::EvaluateLinear(pSet, fTime, oOut, &apKeys[0], &apKeys[1], &apKeys[2], &apKeys[3]);
			for (const ASSCameraFunction::SSKeyFrame* pKey : apKeys) TouchRecord(pKey);
			ASSCameraFunction::EvaluateSmooth(pSet, fTime, oOut, &apKeys[0], &apKeys[1], &apKeys[2]);
			for (const ASSCameraFunction::SSKeyFrame* pKey : apKeys) TouchRecord(pKey);
			VarenFuzz::Touch(&oOut, sizeof(oOut));
		}
		const TVector4 vTarget(1.0f, -1.0f, 2.0f, 1.0f);
		for (TINT iFlags : {TINT(ANedCameraFunction::RF_SPLINE_NEAREST), TINT(ANedCameraFunction::RF_SPLINE_PLANE),
		                    TINT(ANedCameraFunction::RF_SPLINE_PLANE_LOOP)}) {
			TVector4 vSpline(0.0f, 0.0f, 0.0f, 1.0f);
			TQuaternion qRotation;
			TFLOAT fFOV = 0.0f;
			ASSCameraFunction::Follow(pSet, pSet->m_vAxisStart, pSet->m_vAxisEnd, vTarget, vTarget, vSpline, qRotation, fFOV, 4.0f,
			                          1.0f, 0.3f, 2.0f, iFlags);
			VarenFuzz::Touch(&vSpline, sizeof(vSpline));
		}
	}
}

// Level shakes armed, started and stopped by id, templates started; frames of updates applied to
// a camera.
void RunShakes(const TVRB* a_pLevel, const TVRB* a_pCommon)
{
	ACameraShakeFunction oShakes;
	ACameraShakeFunction::LoadCommonShakes(a_pCommon);
	oShakes.LoadLevelData(a_pLevel);
	const ACameraShakeFunction::LevelShakes* pLevel = oShakes.GetLevelShakes();
	for (TINT i = 0; pLevel != TNULL && i < pLevel->m_iCount && i < LEVEL_SHAKES_TRIED; i++) {
		const TINT iID = pLevel->m_pShakes.Get()[i].m_iID;
		TouchRecord(oShakes.FindLevelShake(iID));
		oShakes.StartLevelShake(iID);
		if ((i & 1) != 0) oShakes.StopLevelLooping(iID);
	}
	for (TINT i = -1; i < TEMPLATES_TRIED; i++) {
		TouchRecord(ACameraShakeFunction::GetCommonShake(i));
		const TINT iID = oShakes.StartShake(i, TVector4(1.0f, -1.0f, 2.0f, 1.0f), 1.0f, i % 5 - 1);
		if ((i & 1) != 0) oShakes.StopLooping(iID);
	}
	// The shake's rotations draw on the game's random numbers.
	ARandom oRandom;
	ACamera oCamera;
	for (TINT i = 0; i < SHAKE_FRAMES; i++) {
		oShakes.Update(0.3f);
		oShakes.ApplyToCamera(&oCamera);
	}
	VarenFuzz::Touch(&oCamera.GetMatrix(), sizeof(TMatrix44));
	ACameraShakeFunction::UnloadCommonShakes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return VarenFuzz::Start();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecRegions = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecSets = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecLevelShakes = VarenFuzz::TakeFile(a_pData, a_uiSize);
	std::vector<uint8_t> vecCommonShakes(a_pData, a_pData + a_uiSize);
	TVRB oRegions, oSets, oLevelShakes, oCommonShakes;
	// Static, so that the references the reader stores lie below 4 GiB.
	static TerrainTypes::Instance s_aInstances[NUM_INSTANCES];
	if (VarenFuzz::LoadFile(oRegions, vecRegions)) {
		ANedCameraFunction oNed;
		if (oNed.Load(&oRegions, s_aInstances, NUM_INSTANCES)) SearchRegions(oNed, s_aInstances);
	}
	if (VarenFuzz::LoadFile(oSets, vecSets)) {
		ASSCameraFunction oSS;
		if (oSS.Load(&oSets)) EvaluateSets(oSS);
	}
	const TBOOL bLevelShakes = VarenFuzz::LoadFile(oLevelShakes, vecLevelShakes);
	const TBOOL bCommonShakes = VarenFuzz::LoadFile(oCommonShakes, vecCommonShakes);
	RunShakes(bLevelShakes ? &oLevelShakes : TNULL, bCommonShakes ? &oCommonShakes : TNULL);
	return 0;
}
