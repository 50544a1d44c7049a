#pragma once
// The level's camera regions ("NEDCamera.vrb", symbol "CameraHeader"): boxes and vertical
// cylinders that carry the follow camera's distances and lists of fixed cameras, keyframe-sequence
// triggers and spline references. Every region and record has a flag word whose category bits
// the searches match against a mask. The records are used in place and keep their run-time
// counters and the enabled bit there.
//
// A block is checked whole when it is read (header, counts, every pointer with room for its
// records, terrain instance indices); a malformed block is refused with one log line and the
// level then has no regions. Reading a block resolves its instance indices in place, so a block is
// read once after it loads.

#include <cstddef>

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TQuaternion.h"
#include "engine/Math/TVector4.h"

namespace Varen {
class TVRB;
}

namespace TerrainTypes {
struct Instance;
}

class ANedCameraFunction
{
public:
	static constexpr const TCHAR* SYMBOL = "CameraHeader";

	// One numbering for regions and records. RS_ bits are search categories.
	enum : TINT32
	{
		RS_GENERAL = 0x1,
		RS_LANDMARK = 0x2,
		RS_LEVELSTART = 0x4,
		RS_RESPAWN = 0x8,
		RS_ZJUMP = 0x10,
		RS_ZJUMP_KIND1 = 0x20,
		RS_VISTA = 0x40,
		RS_SEQUENCE = 0x80,
		RS_SPLINE = 0x100,
		RS_CHALLENGE = 0x200,
		RS_HELP = 0x400,
		RS_HEROFLAG = 0x800,
		RS_CANNON = 0x1000,
		RF_TRACK = 0x2000,
		RF_LOOKATHERO = 0x4000,
		RF_CYLINDER = 0x8000,
		// Set on every region at load, cleared while a region is disabled.
		RS_ALWAYS = 0x10000,
		RF_HOLD = 0x20000,
		RF_RESET_ON_ENABLE = 0x40000,
		RF_SPLINE_NEAREST = 0x80000,
		RF_SPLINE_PLANE = 0x100000,
		RF_SPLINE_PLANE_LOOP = 0x200000,
		RF_SPLINE_LOOKAT = 0x400000,
	};

	// A box (centre, three unit axes, half extents along them) or, in a region with RF_CYLINDER,
	// a vertical cylinder whose record ends after its radius and height. The cylinder spans y
	// from centre.y - height (its top, the world being y-down) to centre.y.
	struct Volume
	{
		static constexpr TUINT32 BOX_SIZE = 76;
		static constexpr TUINT32 CYLINDER_SIZE = 24;

		struct Cylinder
		{
			TFLOAT m_fRadius;
			TFLOAT m_fHeight;
		};

		Varen::TVector4 m_vCentre;
		union
		{
			Varen::TVector4 m_avAxes[3];
			Cylinder m_oCylinder;
		};
		TFLOAT m_afHalfExtents[3];
	};

	// A fixed camera's terrain instance: the index in the file, the instance once read.
	union InstanceRef
	{
		TINT32 m_iIndex;
		Varen::TPtr32<TerrainTypes::Instance> m_pInstance;
	};

	struct FixedCam
	{
		Varen::TQuaternion m_qRotation;
		Varen::TVector4 m_vPosition;
		// Radians.
		TFLOAT m_fFOV;
		// Per second.
		TFLOAT m_fFOVBlendRate;
		// Seconds.
		TFLOAT m_fEnterDelay;
		TFLOAT m_fHoldTime;
		// Radians; outside (0, pi) no limit.
		TFLOAT m_fMaxSwingAngle;
		TINT32 m_iFLAGS;
		// -1: unlimited.
		TINT16 m_sMaxUses;
		// Times the follow camera switched away from it.
		TINT16 m_sUses;
		TINT16 m_sVistaID;
		TINT16 m_sReserved;
		Varen::TPtr32<InstanceRef> m_piInstances;
		TINT32 m_iNumInstances;
		// Travel overrides, each used when above 0.
		TFLOAT m_fAcceleration;
		TFLOAT m_fMaxSpeed;
		TFLOAT m_fDampeningDist;
		TFLOAT m_fSmoothingRate;
		TUINT32 m_auiReserved[2];
	};

	struct SequenceTrigger
	{
		TINT32 m_iSSCamID;
		TINT32 m_iFLAGS;
		// -1: unlimited.
		TINT32 m_iMaxUses;
		TINT32 m_iUses;
	};

	struct SplineRef
	{
		TINT32 m_iSSCamID;
		TINT32 m_iFLAGS;
		TFLOAT m_fRadius;
		TFLOAT m_fMinOffset;
		// Radians, 0 <= angle < pi / 2.
		TFLOAT m_fOffsetRadiantAngle;
		// Per second.
		TFLOAT m_fTrackRate;
		TFLOAT m_fTurnRate;
		TFLOAT m_fFOVBlendRate;
		// Seconds.
		TFLOAT m_fEnterDelay;
		TFLOAT m_fHoldTime;
		TFLOAT m_fAcceleration;
		TFLOAT m_fMaxSpeed;
		TFLOAT m_fDampeningDist;
		TFLOAT m_fSmoothingRate;
	};

	struct Region
	{
		Varen::TPtr32<Volume> m_pVolume;
		Varen::TPtr32<FixedCam> m_pFixedCams;
		Varen::TPtr32<SequenceTrigger> m_pSequences;
		Varen::TPtr32<SplineRef> m_pSplines;
		TFLOAT m_fCameraMinDist;
		TFLOAT m_fCameraIdealDist;
		TFLOAT m_fCameraMaxDist;
		TFLOAT m_fReserved;
		TINT32 m_iFLAGS;
		TINT32 m_iRegionID;
		TINT32 m_iNumFixedCams;
		TINT32 m_iNumSequences;
		TINT32 m_iNumSplines;
	};

	struct Header
	{
		Varen::TPtr32<Region> m_pRegions;
		TINT32 m_iNumRegions;
	};

	ANedCameraFunction() : m_pRegions(TNULL), m_pForcedRegion(TNULL) {}

	// Reads block 11 of the current level, resolving instances against the terrain's.
	void LoadLevelData();
	// Reads "CameraHeader" of the block; fixed cameras' instance indices name entries of the
	// table. False, with no data, when the block lacks the symbol or is malformed.
	TBOOL Load(const Varen::TVRB* a_pVRB, TerrainTypes::Instance* a_pInstances, TINT a_iNumInstances);
	void Clear();

	const Header* GetHeader() const { return m_pRegions; }
	TINT GetRegionCount() const { return m_pRegions != TNULL ? m_pRegions->m_iNumRegions : 0; }
	Region* GetRegion(TINT a_iIndex) const;

	Region* FindRegion(TINT a_iID) const;
	void EnableRegion(TINT a_iID, TBOOL a_bEnable);
	void EnableAllRegions(TBOOL a_bEnable);
	void ResetUseCounts();

	Region* FindRegionAt(const Varen::TVector4& a_rvPoint, TINT a_iMask) const;
	static TBOOL IsInRegion(const Region* a_pRegion, const Varen::TVector4& a_rvPoint);

	FixedCam* FindFixedCamera(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvFrom, TINT a_iMask) const;
	FixedCam* FindForcedFixedCamera(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvFrom) const;
	static FixedCam* FindBestFixedCamera(const Varen::TVector4& a_rvPoint, const Varen::TVector4& a_rvFrom,
	                                     const Region* a_pRegion, TINT a_iMask);
	// Whether a camera at a_rvCam would swing the view around a_rvPoint, seen horizontally, by
	// no more than the limit from a camera at a_rvFrom.
	static TBOOL IsWithinSwingAngle(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvCam,
	                                const Varen::TVector4& a_rvPoint, TFLOAT a_fLimit);

	SequenceTrigger* FindSequence(const Varen::TVector4& a_rvPoint, TINT a_iMask) const;
	SequenceTrigger* FindForcedSequence() const;
	SplineRef* FindSpline(const Varen::TVector4& a_rvPoint, TINT a_iMask) const;
	FixedCam* FindVistaCamera(TINT a_iVista) const;

	// A negative id clears the forced region; an id no region has leaves it as it is.
	void SetForcedRegion(TINT a_iID);
	Region* GetForcedRegion() const { return m_pForcedRegion; }

	// c - A - B - C, c + A - B - C, c + A + B - C, c - A + B - C, then the same with + C, where A,
	// B and C are the axes scaled by their half extents.
	static void GetBoxCorners(Varen::TVector4* a_pvCorners, const Varen::TVector4& a_rvCentre,
	                          const Varen::TVector4* a_pvAxes, const TFLOAT* a_pfHalfExtents);

private:
	static TBOOL IsUsable(const FixedCam& a_rCam) { return a_rCam.m_sMaxUses == -1 || a_rCam.m_sUses < a_rCam.m_sMaxUses; }
	static TBOOL HasPlaysLeft(const SequenceTrigger& a_rTrigger)
	{
		return a_rTrigger.m_iMaxUses == -1 || a_rTrigger.m_iUses < a_rTrigger.m_iMaxUses;
	}

	Header* m_pRegions;
	Region* m_pForcedRegion;
};

static_assert(sizeof(ANedCameraFunction::Header) == 8);
static_assert(sizeof(ANedCameraFunction::Region) == 52);
static_assert(offsetof(ANedCameraFunction::Region, m_fCameraMinDist) == 16);
static_assert(offsetof(ANedCameraFunction::Region, m_iFLAGS) == 32);
static_assert(offsetof(ANedCameraFunction::Region, m_iNumSplines) == 48);
static_assert(offsetof(ANedCameraFunction::Volume, m_oCylinder) == 16);
static_assert(offsetof(ANedCameraFunction::Volume, m_afHalfExtents) == 64);
static_assert(sizeof(ANedCameraFunction::FixedCam) == 96);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_fFOV) == 32);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_iFLAGS) == 52);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_sMaxUses) == 56);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_sVistaID) == 60);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_piInstances) == 64);
static_assert(offsetof(ANedCameraFunction::FixedCam, m_fAcceleration) == 72);
static_assert(sizeof(ANedCameraFunction::SequenceTrigger) == 16);
static_assert(sizeof(ANedCameraFunction::SplineRef) == 56);
static_assert(offsetof(ANedCameraFunction::SplineRef, m_fAcceleration) == 40);
static_assert(sizeof(ANedCameraFunction::InstanceRef) == 4);
