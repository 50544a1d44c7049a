/*
 * Times ray casts and sweeps with and without a helper phantom, names the surface below a
 * position, and builds, resets and tears down a scene of dynamic bodies around one static anchor.
 * The anchor pointer marks whether that scene exists, so UpdatePlayground and DestroyPlayground
 * return at once until CreatePlayground has run. Creation goes anchor, bodies, constraints, and
 * destruction starts with the constraints, so none of them outlives the bodies it joins. Bodies
 * and constraints are released through the physics manager, while the shape data is allocated and
 * deleted here.
 */
#include "game/Collision/ACollisionTest.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputInterface.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsConstraintContainer.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/APlayerManager.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Physics/TShapeBaseClass.h"
#include "engine/Varen/THPTimer.h"
#include "game/Collision/ACollisionCommon.h"

namespace TMath = Varen::TMath;
using Varen::TBoxData;
using Varen::TCapsuleData;
using Varen::TCylinderData;
using Varen::THPTimer;
using Varen::TMatrix44;
using Varen::TPhysicsContact;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TPhysicsPhantomContainer;
using Varen::TPhysicsRay;
using Varen::TShapeBaseClass;
using Varen::TSphereData;
using Varen::TVector4;

namespace {

constexpr TFLOAT SWEEP_RADIUS = 0.5f;
constexpr TFLOAT MATH_ANGLE = -9.424778f;
constexpr TFLOAT BODY_SPACING = 3.0f;
constexpr TFLOAT COLUMN_START = 15.0f;
constexpr TUINT32 BODY_LAYER = 0x040;
// 199 is 0x0C7, which contains BODY_LAYER, so the bodies' test mask includes their own layer as
// well as both static layers, 0x001 and 0x080.
constexpr TUINT32 BODY_TEST_FLAGS = 199;
// Added so the timed loops' results are used.
volatile TFLOAT s_fMathSink;

// The delta runs from the Reset at the start of a batch to the Update here, so nothing else may
// update the timer in between. A delta of 0.0025 gives 2.5.
TFLOAT Milliseconds(THPTimer& a_rTimer)
{
	a_rTimer.Update();
	return a_rTimer.GetDelta() * 1000.0f;
}

// The result has no rotation, and w is set to 1 whatever the caller passed.
TMatrix44 CollisionTestPlacedAt(const TVector4& a_rvPosition)
{
	TMatrix44 mOut = TMatrix44::IDENTITY;
	mOut.SetTranslation(TVector4(a_rvPosition.x, a_rvPosition.y, a_rvPosition.z, 1.0f));
	return mOut;
}

// These three index sets do not overlap. With index 2 taken by the compound body, 0, 1, 12 and 13
// remain and become spheres in CreateBody.
TBOOL IsBox(TINT i) { return (i >= 3 && i <= 5) || i == 14 || i == 15; }
TBOOL IsCapsule(TINT i) { return (i >= 6 && i <= 8) || i == 16 || i == 17; }
TBOOL IsCylinder(TINT i) { return (i >= 9 && i <= 11) || i == 18 || i == 19; }

// Timed batches of a ray cast by closest hit: the hits found, the milliseconds taken.
TFLOAT TimeRays(TPhysicsManager* a_pManager, const TPhysicsRay& a_rRay, TPhysicsPhantomContainer* a_pHelper, TINT& a_riHits)
{
	THPTimer oTimer;
	oTimer.Reset();
	a_riHits = 0;
	TPhysicsContact oHit;
	for (TINT i = 0; i < ACollisionTest::TIMING_RUNS; i++) a_riHits += a_pManager->CollideRay(a_rRay, oHit, a_pHelper);
	return Milliseconds(oTimer);
}

// The start matrix is rebuilt for each sweep, so its cost is part of the measured time. Plain and
// helper runs both pay it and stay comparable.
TFLOAT TimeSweeps(TPhysicsManager* a_pManager, const TSphereData& a_rSphere, const TVector4& a_rvStart,
                  const TVector4& a_rvEnd, TPhysicsPhantomContainer* a_pHelper)
{
	THPTimer oTimer;
	oTimer.Reset();
	TPhysicsContact oHit;
	for (TINT i = 0; i < ACollisionTest::TIMING_RUNS; i++)
		a_pManager->SweepShape(a_rSphere, CollisionTestPlacedAt(a_rvStart), a_rvEnd, ACollisionTest::STATIC_LAYERS, oHit, a_pHelper);
	return Milliseconds(oTimer);
}

} // namespace

// The surface probe is the one switch that starts on. The null anchor means that no playground
// exists, and the pivots get their values in SetUpConstraints before they are read.
ACollisionTest::ACollisionTest()
    : m_bRayTiming(TFALSE), m_bTimerTest(TFALSE), m_bMathTiming(TFALSE), m_bSurfaceProbe(TTRUE), m_bResetPlayground(TFALSE),
      m_bAllSpheres(TFALSE), m_oAnchorTransform(TMatrix44::IDENTITY), m_pAnchor(TNULL), m_apBodies(), m_apShapes(),
      m_apConstraints(), m_fResetCoolDown(0.0f)
{
	for (TMatrix44& rTransform : m_aBodyTransforms) rTransform = TMatrix44::IDENTITY;
}

// Releases nothing of the playground: DestroyPlayground has to be called first, while the physics
// manager still exists.
ACollisionTest::~ACollisionTest() = default;

// Leaves w alone, so a point keeps its w of 1: adding (0, 20, 0, 0) to (1, 2, 3, 1) gives (1, 22,
// 3, 1).
void ACollisionTest::AddVector3(TVector4& a_rvTo, const TVector4& a_rvAdd)
{
	a_rvTo.x += a_rvAdd.x;
	a_rvTo.y += a_rvAdd.y;
	a_rvTo.z += a_rvAdd.z;
}

void ACollisionTest::RayTimingTest(const TVector4& a_rvHeroPosition)
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	// The switch is cleared only after these checks, so a request made before the physics manager
	// is ready stays pending until a later call.
	if (!m_bRayTiming || pManager == TNULL || !pManager->IsInitialised()) return;
	m_bRayTiming = TFALSE;
	const TVector4 vStart(a_rvHeroPosition.x, a_rvHeroPosition.y, a_rvHeroPosition.z, 1.0f);
	TVector4 vEnd = vStart;
	// Positive y is downwards: from a hero at y -2 the ray ends at y 18.
	AddVector3(vEnd, TVector4(0, PROBE_LENGTH, 0, 0));
	const TPhysicsRay oStatic = {vStart, vEnd, STATIC_LAYERS};
	const TPhysicsRay oDecal = {vStart, vEnd, DECAL_LAYERS};

	// Each batch restarts this count. The log lines print the number of runs, not the hits.
	TINT iHits;
	TFLOAT fStatic = TimeRays(pManager, oStatic, TNULL, iHits);
	TFLOAT fDecal = TimeRays(pManager, oDecal, TNULL, iHits);
	Varen::TDebug_Printf("ACollisionTest: StaticGeo Ray Test (%d) (%.2f ms) DecalGeo Ray Test (%d) (%.2f ms)\n", TIMING_RUNS,
	                     fStatic, TIMING_RUNS, fDecal);

	TPhysicsPhantomContainer* pHelper = pManager->CreateAABBPhantom();
	// The phantom is placed at the ray's start before the batches use it, and the same two rays
	// are cast again so that the times compare with the plain ones.
	pManager->AddPhantom(pHelper, vStart);
	fStatic = TimeRays(pManager, oStatic, pHelper, iHits);
	fDecal = TimeRays(pManager, oDecal, pHelper, iHits);
	Varen::TDebug_Printf("ACollisionTest: Helper Style Ray Test (%d) (%.2f ms) (%d) (%.2f ms)\n", TIMING_RUNS, fStatic,
	                     TIMING_RUNS, fDecal);
	// Destroyed here because pHelper is about to be reused and holds the only reference to this
	// phantom.
	pManager->DestroyPhantom(pHelper);

	TSphereData oSphere(SWEEP_RADIUS);
	Varen::TDebug_Printf("ACollisionTest: Swept Shape Test (%d) (%.2f ms)\n", TIMING_RUNS,
	                     TimeSweeps(pManager, oSphere, vStart, vEnd, TNULL));
	pHelper = pManager->CreateShapePhantom(oSphere);
	// The same mask that TimeSweeps passes to the sweep, so both sphere runs look at the same
	// layers.
	pManager->SetCollisionTestFlags(pHelper, STATIC_LAYERS);
	pManager->AddPhantom(pHelper, vStart);
	Varen::TDebug_Printf("ACollisionTest: Helper Style Swept Shape Test (%d) (%.2f ms)\n", TIMING_RUNS,
	                     TimeSweeps(pManager, oSphere, vStart, vEnd, pHelper));
	pManager->DestroyPhantom(pHelper);
}

// Casts a ray PROBE_LENGTH downwards and turns the surface flags of the contact into a name. A
// missing or uninitialised physics manager also answers "default".
const TCHAR* ACollisionTest::GetSurfaceUnderHero(const TVector4& a_rvHeroPosition)
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	if (!m_bSurfaceProbe || pManager == TNULL || !pManager->IsInitialised()) return "default";
	const TVector4 vStart(a_rvHeroPosition.x, a_rvHeroPosition.y, a_rvHeroPosition.z, 1.0f);
	TVector4 vEnd = vStart;
	AddVector3(vEnd, TVector4(0, PROBE_LENGTH, 0, 0));
	TPhysicsContact oHit;
	// The contact is read only after a reported hit.
	if (!pManager->CollideRay({vStart, vEnd, SURFACE_LAYERS}, oHit)) return "default";
	return ACollisionCommon::GetSurfaceName(oHit.m_uiSurfaceFlags);
}

void ACollisionTest::TimerTest()
{
	if (!m_bTimerTest) return;
	m_bTimerTest = TFALSE;
	THPTimer oTimer;
	oTimer.Reset();
	for (TINT i = 0; i < 8; i++) oTimer.Update();
}

void ACollisionTest::MathTimingTest()
{
	if (!m_bMathTiming) return;
	m_bMathTiming = TFALSE;
	struct Run
	{
		const TCHAR* m_szOptimised;
		const TCHAR* m_szPlain;
		TINT m_iKind;
	};
	// The kind selects the case in the loop's switch. Anything but 0 or 1 lands in the SinCos
	// default, so a new row needs its own case.
	const Run aRuns[] = {
		{"Optimised Sin()      %f seconds\n", "UnOptimised Sin()    %f seconds\n", 0},
		{"Optimised Cos()      %f seconds\n", "UnOptimised Cos()    %f seconds\n", 1},
		{"Optimised SinCos()   %f seconds\n", "UnOptimised SinCos() %f seconds\n", 2},
	};
	THPTimer oTimer;
	oTimer.Reset();
	for (const Run& rRun : aRuns) {
		// Starts a fresh interval, which keeps the printing of the previous row out of this one.
		oTimer.Update();
		TFLOAT fSum = 0.0f;
		for (TINT i = 0; i < MATH_RUNS; i++) {
			TFLOAT fSin, fCos;
			switch (rRun.m_iKind) {
			case 0: fSum += TMath::Sin(MATH_ANGLE); break;
			case 1: fSum += TMath::Cos(MATH_ANGLE); break;
			default: TMath::SinCos(MATH_ANGLE, fSin, fCos); fSum += fSin + fCos; break;
			}
		}
		// Stored before the closing Update, so the work behind the sum falls inside the timed
		// interval.
		s_fMathSink = fSum;
		oTimer.Update();
		Varen::TDebug_Printf(rRun.m_szOptimised, TDOUBLE(oTimer.GetDelta()));
		oTimer.Update();
		oTimer.Update();
		Varen::TDebug_Printf(rRun.m_szPlain, TDOUBLE(oTimer.GetDelta()));
	}
}

// Expects an initialised physics manager, which CreatePlayground has checked, and an index from 0
// to NUM_BODIES - 1. The index alone decides position, mass and shape, unless m_bAllSpheres
// overrides the shape.
void ACollisionTest::CreateBody(TINT a_iIndex)
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	TMatrix44& rTransform = m_aBodyTransforms[a_iIndex];
	// Up is negative y, so the column rises with the index: body 0 starts at y -15, body 3 at -24
	// and body 19 at -72.
	rTransform = CollisionTestPlacedAt(TVector4(0, -(BODY_SPACING * TFLOAT(a_iIndex) + COLUMN_START), 0, 1));
	// The address handed over is that of a member element, not of a local, so it stays valid as
	// long as this object does.
	TPhysicsObjectContainer* pBody = pManager->CreatePOC(&rTransform, TNULL, TPhysicsManager::MotionType_Dynamic, 1);
	TASSERT(pBody);
	m_apBodies[a_iIndex] = pBody;
	pBody->m_fMass = a_iIndex == 2 ? 40.0f : 10.0f;

	// m_bAllSpheres is read only while bodies are created. Changing it later has no effect on a
	// reset, which moves the existing bodies, but only after the playground is destroyed and
	// created again.
	if (!m_bAllSpheres && IsBox(a_iIndex)) {
		TBoxData* pBox = new TBoxData;
		pBox->m_vHalfExtents = TVector4(1, 1, 1, 1);
		TPhysicsManager::SetBoxShape(pBody, pBox->m_vHalfExtents);
		// Kept so that DestroyPlayground can delete it.
		m_apShapes[a_iIndex] = pBox;
	}
	else if (!m_bAllSpheres && IsCapsule(a_iIndex)) {
		TCapsuleData* pCapsule = new TCapsuleData(2.0f, 1.0f);
		TPhysicsManager::SetCapsuleShape(pBody, pCapsule->m_fHeight, pCapsule->m_fRadius);
		m_apShapes[a_iIndex] = pCapsule;
	}
	else if (!m_bAllSpheres && IsCylinder(a_iIndex)) {
		TCylinderData* pCylinder = new TCylinderData(0.5f, 1.0f);
		TPhysicsManager::SetCylinderShape(pBody, pCylinder->m_fHeight, pCylinder->m_fRadius);
		m_apShapes[a_iIndex] = pCylinder;
	}
	else if (!m_bAllSpheres && a_iIndex == 2) {
		// A compound: a sphere at the centre, a box 2 along +x, a capsule 3 and a cylinder 6 along +z.
		TSphereData* pSphere = new TSphereData(1.0f);
		// Only the sphere's data is allocated. The other three parts are built from literal sizes
		// and leave nothing more to delete.
		m_apShapes[a_iIndex] = pSphere;
		const TVector4 avOffsets[3] = {TVector4(2, 0, 0, 1), TVector4(0, 0, 3, 1), TVector4(0, 0, 6, 1)};
		TPhysicsManager::AddCSGSphere(pBody, TMatrix44::IDENTITY, pSphere->m_fRadius);
		TPhysicsManager::AddCSGBox(pBody, CollisionTestPlacedAt(avOffsets[0]), TVector4(1, 1, 1, 0));
		TPhysicsManager::AddCSGCapsule(pBody, CollisionTestPlacedAt(avOffsets[1]), 2.0f, 1.0f);
		TPhysicsManager::AddCSGCylinder(pBody, CollisionTestPlacedAt(avOffsets[2]), 2.0f, 1.0f);
		TVector4 vCentre(0, 0, 0, 1);
		for (const TVector4& rvOffset : avOffsets) AddVector3(vCentre, rvOffset);
		// The mean of the four part centres, with the sphere at the origin adding nothing to the
		// sum: (2, 0, 9) times 0.25 gives (0.5, 0, 2.25).
		TPhysicsManager::SetCentreOfMass(pBody, TVector4(vCentre.x * 0.25f, vCentre.y * 0.25f, vCentre.z * 0.25f, 1.0f));
	}
	else {
		TSphereData* pSphere = new TSphereData(1.0f);
		TPhysicsManager::SetSphereShape(pBody, pSphere->m_fRadius);
		m_apShapes[a_iIndex] = pSphere;
	}
	pBody->m_fFriction = 0.5f;
	pBody->m_fRestitution = 0.1f;
	pBody->m_fLinearDamping = 0.1f;
	pBody->m_fAngularDamping = 0.2f;
	pBody->m_fMaxLinearVelocity = 200.0f;
	pBody->m_fMaxAngularVelocity = 200.0f;
	pManager->SetCollisionLayer(pBody, BODY_LAYER);
	pManager->SetCollisionTestFlags(pBody, BODY_TEST_FLAGS);
	// Added last, so the body enters the world with its shape, limits and layers already set.
	pManager->AddBody(pBody);
	// The kit deactivates the body once it comes to rest (see ACollisionPhysics::Sleep).
}

// Subtracting 1 from y raises the point: body 2, created at y -21, gives -22.
TVector4 ACollisionTest::RaisedBodyPosition(TINT a_iIndex) const
{
	TVector4 vPosition = m_aBodyTransforms[a_iIndex].GetTranslation();
	AddVector3(vPosition, TVector4(0, -1, 0, 0));
	return vPosition;
}

// Writes to both constraints without a null check, so callers test them first. It also has to run
// while they are outside the world: before they are first added, or after a reset has removed
// them. From the creation transforms the ball pivot is (0.25, -22, 0) and the spring runs from
// (-0.5, -25, 0) to (0.5, -25, 0).
void ACollisionTest::SetUpConstraints()
{
	// A ball joint 0.25 along +x from body 2, raised by 1, holds body 1 to the anchor; a spring
	// between the points 0.5 either side of body 3, raised by 1, holds body 3.
	m_avPivots[0] = RaisedBodyPosition(2);
	AddVector3(m_avPivots[0], TVector4(0.25f, 0, 0, 0));
	m_avPivots[1] = RaisedBodyPosition(3);
	Varen::TPhysicsConstraintContainer* pBall = m_apConstraints[0];
	pBall->m_eType = Varen::TPhysicsConstraintContainer::TYPE_BALL_AND_SOCKET;
	pBall->m_avVectors[Varen::TPhysicsConstraintContainer::V_PIVOT] = m_avPivots[0];
	TVector4 vLeft = m_avPivots[1];
	TVector4 vRight = m_avPivots[1];
	AddVector3(vLeft, TVector4(-0.5f, 0, 0, 0));
	AddVector3(vRight, TVector4(0.5f, 0, 0, 0));
	TPhysicsManager::SetupStiffSpring(m_apConstraints[1], vLeft, vRight);
}

void ACollisionTest::CreatePlayground()
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	// A second call without DestroyPlayground in between does nothing, which keeps the existing
	// bodies from being overwritten and lost.
	if (pManager == TNULL || !pManager->IsInitialised() || m_pAnchor != TNULL) return;
	m_pAnchor = pManager->CreatePOC(&m_oAnchorTransform, TNULL, TPhysicsManager::MotionType_Static, 1);
	m_pAnchor->m_fMass = 10.0f;
	// Layer 0 and test flags 0 share no bit with any mask, so the anchor serves the constraints
	// without taking part in the layer tests.
	pManager->SetCollisionLayer(m_pAnchor, 0);
	pManager->SetCollisionTestFlags(m_pAnchor, 0);
	TPhysicsManager::SetSphereShape(m_pAnchor, 0.01f);
	pManager->AddBody(m_pAnchor);
	// The bodies must exist before the constraints below take numbers 1 and 3.
	for (TINT i = 0; i < NUM_BODIES; i++) CreateBody(i);
	m_apConstraints[0] = pManager->CreateConstraint(m_pAnchor, m_apBodies[1], TFALSE);
	m_apConstraints[1] = pManager->CreateConstraint(m_pAnchor, m_apBodies[3], TFALSE);
	// If either constraint is missing, neither enters the world. One that was made stays in its
	// slot for DestroyPlayground.
	if (m_apConstraints[0] == TNULL || m_apConstraints[1] == TNULL) return;
	SetUpConstraints();
	pManager->AddConstraintToWorld(m_apConstraints[0]);
	pManager->AddConstraintToWorld(m_apConstraints[1]);
}

void ACollisionTest::UpdatePlayground(TFLOAT a_fDeltaTime)
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	if (pManager == TNULL || m_pAnchor == TNULL) return;
	// Clamping makes the cool-down end at exactly 0, which the equality test below relies on: 0.3
	// left minus a frame of 0.5 gives 0.
	m_fResetCoolDown = TMath::Max(m_fResetCoolDown - a_fDeltaTime, 0.0f);
	Varen::TInputInterface* pInput = Varen::TInputInterface::GetSingleton();
	Varen::TInputDeviceController* pPad = pInput != TNULL ? pInput->GetDeviceByIndex<Varen::TInputDeviceController>(0) : TNULL;
	// IsDown can hold over many frames, so the cool-down limits a held key to one reset per
	// RESET_COOL_DOWN.
	if (pPad != TNULL && pPad->IsDown(RESET_INPUT_CODE) && m_fResetCoolDown == 0.0f) {
		m_bResetPlayground = TTRUE;
		m_fResetCoolDown = RESET_COOL_DOWN;
	}
	// The flag is public, so setting it from outside also starts a reset, without waiting for the
	// cool-down.
	if (!m_bResetPlayground) return;
	// The column starts from the first hero, or the origin without one.
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	const APlomEntity* pHero = pPlayers != TNULL ? pPlayers->GetNthPlom(0) : TNULL;
	const TVector4 vOrigin = pHero != TNULL ? pHero->GetPosition() : TVector4(0, 0, 0, 1);
	for (TINT i = 0; i < NUM_BODIES; i++) {
		TVector4 vPosition = vOrigin;
		// Unlike at creation there is no COLUMN_START: body 0 lands on the origin itself and body
		// 3 lies 9 above it.
		AddVector3(vPosition, TVector4(0, -BODY_SPACING * TFLOAT(i), 0, 0));
		TPhysicsManager::SetBodyTransform(m_apBodies[i], CollisionTestPlacedAt(vPosition), TTRUE);
		// Without this the bodies would carry their old motion into the new column.
		TPhysicsManager::ZeroVelocities(m_apBodies[i]);
	}
	TPhysicsManager::SetBodyTransform(m_pAnchor, TMatrix44::IDENTITY, TFALSE);
	TPhysicsManager::ZeroVelocities(m_pAnchor);
	// Taken out of the world before SetUpConstraints rewrites their pivots, and added back
	// afterwards.
	for (Varen::TPhysicsConstraintContainer* pConstraint : m_apConstraints) {
		if (pConstraint != TNULL) pManager->RemoveConstraintFromWorld(pConstraint);
	}
	if (m_apConstraints[0] != TNULL && m_apConstraints[1] != TNULL) {
		SetUpConstraints();
		pManager->AddConstraintToWorld(m_apConstraints[0]);
		pManager->AddConstraintToWorld(m_apConstraints[1]);
	}
	m_bResetPlayground = TFALSE;
}

void ACollisionTest::DestroyPlayground()
{
	TPhysicsManager* pManager = TPhysicsManager::GetSingleton();
	if (pManager == TNULL || m_pAnchor == TNULL) return;
	for (Varen::TPhysicsConstraintContainer*& rpConstraint : m_apConstraints) {
		if (rpConstraint != TNULL) pManager->DestroyConstraint(rpConstraint);
		rpConstraint = TNULL;
	}
	for (TINT i = 0; i < NUM_BODIES; i++) {
		// The body goes before the shape data that was made for it.
		pManager->DestroyPOC(m_apBodies[i]);
		m_apBodies[i] = TNULL;
		delete m_apShapes[i];
		m_apShapes[i] = TNULL;
	}
	pManager->DestroyPOC(m_pAnchor);
	// A null anchor lets CreatePlayground build the scene again.
	m_pAnchor = TNULL;
}
