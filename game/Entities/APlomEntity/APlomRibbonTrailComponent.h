#pragma once
// The coloured ribbon that swirls around and behind the hero. A point circles the hero on a
// wobbling orbit; a three-point Hermite control path follows it one segment at a time; a strip
// of up to 128 vertex pairs is laid one segment behind the path's head, with a short arrow strip
// (the head) in front and a fade over the tail half. The hero sets the wanted length every
// frame; a hard impact sends the path through a generated burst shape (more orbit, a helix along
// the impact normal or a star in the camera plane) before it trails again. While the
// navigation ring is shown the component also draws the ring's two meshes around the hero.
//
// All geometry lives in ring buffers made by the constructor; nothing is allocated afterwards.
// Without usable properties (APlomRibbonProperties::Check) the component makes no meshes and
// draws nothing.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class APlomEntity;
class ARibbonTrailMaterial;
class ARibbonTrailMeshDynamic;
class ARibbonTrailMeshStatic;
struct PlomEntityProperties;
struct PlomRibbonProperties;

class APlomRibbonTrailComponent
{
public:
	enum MODE : TINT
	{
		MODE_TRAIL = 0,
		MODE_BURST = 1,
	};

	enum : TUINT32
	{
		FLAG_PathStarted = 1,
		FLAG_Visible = 8,
		FLAG_ShowRing = 16,
	};

	static constexpr TINT16 MAX_PAIRS = 128;
	static constexpr TINT16 HEAD_PAIRS = 10;
	static constexpr TINT MAX_BURST_POINTS = 10;
	static constexpr const TCHAR* RIBBON_TEXTURE = "textaribbon.tga";
	static constexpr const TCHAR* HEAD_TEXTURE = "textaarrow.tga";

	explicit APlomRibbonTrailComponent(APlomEntity* a_pPlom);
	~APlomRibbonTrailComponent();

	APlomRibbonTrailComponent(const APlomRibbonTrailComponent&) = delete;
	APlomRibbonTrailComponent& operator=(const APlomRibbonTrailComponent&) = delete;

	// The loaded record, null when there is none or it was refused.
	static const PlomRibbonProperties* GetProperties();

	void Update(TFLOAT a_fDeltaTime);
	void Render();

	// Clamped to 0..MAX_PAIRS; outside a burst it is also the wanted length now.
	TINT16 SetRequestedPairs(TINT16 a_iPairs);
	TINT16 GetRequestedPairs() const { return m_iRequestedPairs; }

	// The path restarts at a point (the hero is placed there).
	void ResetPath(const Varen::TVector4& a_rvPosition);
	// The whole trail restarts at the hero.
	void ResetTrail();
	// An impact along a normal; nothing during a burst or while the ring is shown.
	void StartBurst(const Varen::TVector4& a_rvNormal);
	void ClearStrip();

	// The navigation ring shows its meshes at an opening fraction and a width scale, or hides them.
	void SetRing(TBOOL a_bShow, TFLOAT a_fOpening, TFLOAT a_fWidth);
	void SetVisible(TBOOL a_bVisible);

	TINT GetMode() const { return m_eMode; }
	TUINT32 GetFlags() const { return m_uiRibbonFlags; }
	TUINT32 GetColour() const { return m_uiColour; }
	TINT16 GetNumPairs() const { return m_iNumPairs; }
	TINT16 GetTargetPairs() const { return m_iTargetPairs; }
	TINT16 GetHeadPair() const { return m_iHeadPair; }
	TFLOAT GetHeadLength() const { return m_fHeadLength; }
	TFLOAT GetRingAngle() const { return m_fRingAngle; }
	TINT16 GetNumBurstPoints() const { return m_iNumBurstPoints; }
	const Varen::TVector4& GetBurstPoint(TINT a_iIndex) const { return m_avBurstPoint[a_iIndex]; }
	ARibbonTrailMeshDynamic* GetRibbonMesh() const { return m_pRibbonMesh; }
	ARibbonTrailMeshDynamic* GetHeadMesh() const { return m_pHeadMesh; }
	ARibbonTrailMeshStatic* GetRingMeshA() const { return m_pRingMeshA; }
	ARibbonTrailMeshStatic* GetRingMeshB() const { return m_pRingMeshB; }

private:
	friend class APlomRibbonTrailTestAccess;
	using SegmentCallback = void (APlomRibbonTrailComponent::*)();

	// What a frame reads of the hero.
	const PlomEntityProperties* SizeRecord() const;
	Varen::TVector4 DrawnPosition() const;
	Varen::TVector4 BodyVelocity() const;
	Varen::TVector4 OrbitPoint(const PlomEntityProperties& a_rSize) const;

	void UpdateColour(TFLOAT a_fDeltaTime);
	void UpdateHeadStrip(const PlomEntityProperties& a_rSize);

	// The path, the strip and the bursts (APlomRibbonTrailComponent_Path.cpp).
	void Spin(TFLOAT a_fDeltaTime, TFLOAT a_fRate);
	static void TurnTowards(const Varen::TVector4& a_rvFrom, const Varen::TVector4& a_rvTo, TFLOAT a_fFraction,
	                        Varen::TVector4& a_rvOut);
	void TrimTail(TFLOAT a_fDeltaTime, TFLOAT a_fDistance);
	void Advance(TFLOAT a_fDistance, SegmentCallback a_pfnNextControl);
	void NextTrailControl();
	void NextBurstControl();
	void ShiftControls();
	void SetTesselation(TFLOAT a_fScale);
	void UpdateLayPoint(TFLOAT a_fLerpT);
	void LayPair();
	void BuildOrbitBurst();
	void BuildHelixBurst(const Varen::TVector4& a_rvNormal);
	void BuildStarBurst();
	// The star path of a_iPoints tips (5, 7 or 9).
	void BuildStar(TINT a_iPoints);

	APlomEntity* m_pPlom;
	TINT m_eMode;
	TUINT32 m_uiRibbonFlags;
	Varen::TVector4 m_avControl[3];
	Varen::TVector4 m_avControlTangent[3];
	Varen::TVector4 m_avBurstPoint[MAX_BURST_POINTS];
	Varen::TVector4 m_avBurstTangent[MAX_BURST_POINTS];
	Varen::TVector4 m_vLayPos;
	Varen::TVector4 m_vLayTangent;
	Varen::TVector4 m_vHeadPos;
	Varen::TVector4 m_vHeadTangent;
	Varen::TVector4 m_vTailLeft;
	Varen::TVector4 m_vTailRight;
	Varen::TVector4 m_vOrbitPoint;
	Varen::TVector4 m_vSide;
	Varen::TVector4 m_vTargetSide;
	Varen::TVector4 m_vRingScale;
	Varen::TVector4 m_vOrbitDir;
	Varen::TVector4 m_vOrbitMotion;
	TFLOAT m_fSpinAngle;
	TFLOAT m_fControlDist;
	TFLOAT m_fLayDist;
	TFLOAT m_fTesselation;
	TFLOAT m_fTrimDist;
	TFLOAT m_fRingAngle;
	TFLOAT m_fHeadLength;
	TFLOAT m_fPulseAlpha;
	TFLOAT m_fPulseDir;
	TUINT32 m_uiColour;
	TINT16 m_iNumPairs;
	TINT16 m_iMinTrimPairs;
	TINT16 m_iTargetPairs;
	TINT16 m_iRequestedPairs;
	TINT16 m_iBurstIndex;
	TINT16 m_iNumBurstPoints;
	TINT16 m_iHeadPair;
	ARibbonTrailMaterial* m_pRibbonMaterial;
	ARibbonTrailMeshDynamic* m_pRibbonMesh;
	ARibbonTrailMaterial* m_pHeadMaterial;
	ARibbonTrailMeshDynamic* m_pHeadMesh;
	ARibbonTrailMeshStatic* m_pRingMeshA;
	ARibbonTrailMeshStatic* m_pRingMeshB;
};
