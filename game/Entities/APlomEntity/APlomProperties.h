#pragma once
// The hero's tunable numbers, read from its properties container (the level's data block 3,
// "Entities/PlomProperties.vrb"): one common record, one record per size, the guide-ribbon
// record, the Z-target priorities and the colour maps.
//
// The common record, the size records and the colour maps are copied out of the container and
// the load-time values are derived in the copies, so a second load of the same container gives
// the same values and nothing points into a container after it is closed. The ribbon record and
// the priorities are read in place: they stay valid until Unload, which must come before the
// container is closed.
//
// A container is checked whole before anything is taken from it: a missing or short symbol,
// fewer than SIZE_RECORDS_MIN size records, a priority count other than ZPRIORITY_COUNT, a size
// with no radius or mass, no climb height or wall-jump distance, or stick thresholds out of order
// is logged as an Error naming the symbol or field, and no properties are loaded. The animation
// table is checked on its own: a bad one is logged and left out, the rest still loads.

#include "engine/Core/TTypes.h"

namespace Varen {
class TVRB;
}
struct PlomAnimationProperties;

// Common record, 296 bytes.
struct PlomEntityCommonProperties
{
	TFLOAT m_fStickInnerThreshold;
	TINT32 m_iStickInnerCurve; // 0 none, 1 linear, 2 exponential
	TFLOAT m_fStickInnerValue;
	TFLOAT m_fStickOuterThreshold;
	TINT32 m_iStickOuterCurve;
	TINT16 m_bWallInputCameraRelative;
	TINT16 m_iSpare22;
	TFLOAT m_fWallAlongDeadZone;
	TFLOAT m_fWallUpDeadZone;
	TFLOAT m_fWallStickForce;
	TFLOAT m_fWallGravityScale;
	TFLOAT m_fWallAlongFactor;
	TFLOAT m_fWallUpFactor;
	TINT32 m_bCanStickToWalls;
	TFLOAT m_fJumpCarryFactor;
	TFLOAT m_fZLockTime;
	// The Z-jump's lock range.
	TFLOAT m_fZTargetRadius;
	// How far above the hero a landmark trigger may lie to be locked.
	TFLOAT m_fZTargetHeightLimit;
	TFLOAT m_fZJumpSpeed;
	// Seconds on a chain node before the next hop must start.
	TFLOAT m_fZJumpHopTime;
	TFLOAT m_fReserved76;
	// The default height above a target at which the Z-jump aims.
	TFLOAT m_fZTargetHeightOffset;
	TFLOAT m_fSlamSpeed;
	TFLOAT m_fBrakeSlamSpeed;
	TFLOAT m_fWallClimbHeight;
	TFLOAT m_fJumpSpeed; // derived: sqrt(2 g climb height)
	TFLOAT m_fReserved100;
	TFLOAT m_fWallJumpDistance;
	TFLOAT m_fWallJumpSpeed; // derived: sqrt(g wall-jump distance)
	TFLOAT m_fWallJumpAngleBlend; // degrees in the container, radians (at most 80 degrees) once loaded
	TFLOAT m_fGroundFriction;
	TFLOAT m_fSwimDrag;
	TFLOAT m_fAngularDamping;
	TFLOAT m_fAirControl;
	TFLOAT m_fSwimForce;
	TFLOAT m_fControlHoldTime;
	TFLOAT m_fReserved140;
	TFLOAT m_fInkedPenalty; // at least 0.1 once loaded
	TFLOAT m_fInkedJumpSpeed; // derived
	TFLOAT m_fInkedWallJumpSpeed; // derived
	TFLOAT m_fTurnRate;
	TFLOAT m_fBallAlpha;
	TFLOAT m_fMorphFadeTime;
	TFLOAT m_fBallSpeedFactor;
	TFLOAT m_fCharSpeedFactor;
	TFLOAT m_fRunSpeedFactor;
	TFLOAT m_fIdleSpeedFactor;
	TFLOAT m_fFidgetTimeMin;
	TFLOAT m_fFidgetTimeMax;
	TFLOAT m_fBeatPulseSize;
	TFLOAT m_fBeatPulseStiffness;
	TFLOAT m_fBeatPulseDamping;
	TFLOAT m_fBarPulseSize;
	TFLOAT m_fBarPulseStiffness;
	TFLOAT m_fBarPulseDamping;
	TFLOAT m_fPlomKillRespawnTime;
	TFLOAT m_fInkDrainTime;
	TFLOAT m_fZapDuration;
	TFLOAT m_fReserved228;
	TFLOAT m_fShockOnTimeMin;
	TFLOAT m_fShockOnTimeMax;
	TFLOAT m_fShockOffTimeMin;
	TFLOAT m_fShockOffTimeMax;
	TFLOAT m_fShockAnimTimeMin;
	TFLOAT m_fShockAnimTimeMax;
	TFLOAT m_fRainbowDuration;
	TFLOAT m_fRainbowColourPeriod;
	TFLOAT m_fFloatDrainStart;
	TFLOAT m_fFloatDrainMin;
	TFLOAT m_fFloatDrainStep;
	TUINT32 m_uiFloatPoints;
	TFLOAT m_fHotPlateDrainTime;
	TFLOAT m_fHotPlatePickupValue;
	TFLOAT m_fSpikeLandSpeed;
	TFLOAT m_fSpikeDamageTime;
};
static_assert(sizeof(PlomEntityCommonProperties) == 296, "common record layout");

// Per-size record, 76 bytes; index = size 0..9, 10 for the rainbow size.
struct PlomEntityProperties
{
	TFLOAT m_fReserved0;
	TFLOAT m_fRibbonWidth;
	TFLOAT m_fSpringStiffness; // x mass once loaded
	TFLOAT m_fSpringDampingRatio;
	TFLOAT m_fContactOffset;
	TFLOAT m_fRadius;
	TFLOAT m_fMass;
	TFLOAT m_fDensity; // derived: mass / ball volume
	TFLOAT m_fRollTorque; // x radius x mass once loaded
	TFLOAT m_fRollImpulse; // x mass once loaded
	TFLOAT m_fFriction;
	TFLOAT m_fRestitution;
	TFLOAT m_fMaxSpeed;
	TFLOAT m_fSwimSpeed;
	TFLOAT m_fMaxSpin; // derived: max speed / radius
	TFLOAT m_fLaunchStretchTime;
	TFLOAT m_fSplatSquashThreshold;
	TFLOAT m_fReserved68;
	TFLOAT m_fSlamRadius; // x radius once loaded
};
static_assert(sizeof(PlomEntityProperties) == 76, "size record layout");

class APlomProperties
{
public:
	// The largest size a hero grows to; the rainbow size is one above it.
	static constexpr TINT PLOM_SIZE_ABS_MAX = 10;
	static constexpr TINT RAINBOW_SIZE = PLOM_SIZE_ABS_MAX;
	static constexpr TINT SIZE_RECORDS_MIN = RAINBOW_SIZE + 1;
	static constexpr TINT ZPRIORITY_INVALID = -1;
	static constexpr TINT ZPRIORITY_COUNT = 38;
	// The ribbon record's words read by the ribbon component end at this offset.
	static constexpr TUINT32 RIBBON_RECORD_SIZE = 84;
	static constexpr TINT COLOURS_PER_MAP = 16;
	static constexpr TFLOAT GRAVITY = 80.0f;
	static constexpr TFLOAT INKED_PENALTY_MIN = 0.1f;
	static constexpr TFLOAT WALL_JUMP_ANGLE_MAX = 80.0f;

	// The maps of 16 colours, one per paint colour 0..15.
	enum ColourMap : TINT
	{
		MAP_Body,
		MAP_Lip,
		MAP_Light,
		MAP_ClearBody,
		MAP_ClearLip,
		MAP_ClearLight,
		MAP_SkelLight,
		MAP_EnemyBody,
		MAP_EnemyLight,
		MAP_Glint,
		MAP_LandmarkGlow,
		MAP_Tree,
		MAP_NumOf
	};

	// The symbols, by exact name.
	static constexpr const TCHAR* SYMBOL_Common = "PlomEntityCommonProperties";
	static constexpr const TCHAR* SYMBOL_Sizes = "PlomEntityProperties";
	static constexpr const TCHAR* SYMBOL_NumSizes = "NumPlomEntitySizes";
	static constexpr const TCHAR* SYMBOL_Ribbon = "PlomRibbonProperties";
	static constexpr const TCHAR* SYMBOL_Priorities = "PlomZTargetPriorities";
	static constexpr const TCHAR* SYMBOL_NumPriorities = "NumPlomZTargetPriorities";
	static constexpr const TCHAR* SYMBOL_Animation = "PlomAnimationProperties";
	static constexpr const TCHAR* SYMBOL_Interpolation = "PlomColourInterpolationMap";
	static constexpr const TCHAR* SYMBOL_LockedBuilding = "LockedBuildingColour";

	// The file a reload reads into block 3.
	static constexpr const TCHAR* RELOAD_FILE = "data/Entities/PlomProperties.vrb";

	// Takes the level's data block 3 (with a_bReload, first reloads it from RELOAD_FILE) and
	// loads it. False, with nothing loaded, when there is no block or it is refused.
	static TBOOL LoadProperties(TBOOL a_bReload);
	// Checks the container and loads it; false, with nothing loaded, when it is refused.
	static TBOOL Load(const Varen::TVRB* a_pVRB);
	static void Unload();
	static TBOOL IsLoaded() { return ms_pCommon != TNULL; }

	// Null while nothing is loaded.
	static const PlomEntityCommonProperties* GetCommonProperties() { return ms_pCommon; }
	// Null for a size outside the loaded records.
	static const PlomEntityProperties* GetSizeProperties(TINT a_iSize);
	static TINT GetNumSizes() { return ms_iNumSizes; }
	static const void* GetRibbonProperties() { return ms_pRibbon; }
	// The animation table; null when it was refused (the hero then plays nothing).
	static PlomAnimationProperties* GetAnimationProperties() { return ms_pAnimation; }
	// The three signed bytes and the reserved byte of a category; null outside 0..37 (asserted).
	static const TINT8* GetZTargetPriority(TINT a_iCategory);

	// The 16 colours of a map as 0xAARRGGBB, null while nothing is loaded.
	static const TUINT32* GetColourMap(ColourMap a_eMap);
	// The 32 colours of the interpolation map, two per paint colour; null while nothing is loaded.
	static const TUINT32* GetInterpolationMap();
	static TBOOL GetLockedBuildingColour(TUINT32& a_ruiColour);

	// Colours are stored with their first and third bytes exchanged.
	static constexpr TUINT32 SwapStoredColour(TUINT32 a_uiColour)
	{
		return (a_uiColour & 0xFF00FF00u) | ((a_uiColour & 0xFFu) << 16) | ((a_uiColour >> 16) & 0xFFu);
	}

private:
	struct Loaded;

	static const PlomEntityCommonProperties* ms_pCommon;
	static const PlomEntityProperties* ms_pSizes;
	static TINT ms_iNumSizes;
	static const void* ms_pRibbon;
	static PlomAnimationProperties* ms_pAnimation;
	static const TINT8* ms_pPriorities;
	static Loaded* ms_pLoaded;
};
