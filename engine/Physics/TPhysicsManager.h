#pragma once
// The engine's one entry point to rigid-body physics: two kit worlds stepped at a fixed
// rate, the bodies in them, their shapes, membership and forces (see docs/physics.md).

#include <cstddef>

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Physics/TPhysicsCollisionInfo.h"
#include "engine/Physics/TPhysicsConstraintList.h"
#include "engine/Physics/TPhysicsMoverList.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Physics/TPhysicsPhantomContainer.h"
#include "engine/Varen/T2DList.h"
#include "engine/Varen/TSingleton.h"

namespace PhysicsKit {
class KitWorld;
class KitShape;
class KitPhantom;
struct KitMassProperties;
} // namespace PhysicsKit

namespace Varen {

struct TMemoryHeap;
class TMemoryListener;
class TPhysicsPluginBase;
class TPhysicsResponder;
class TPhysicsMeshContainer;
class TPhysicsHFContainer;
class TPhysicsManagerCollisionListener;
class TPhysicsTriggerShape;
struct TPhysicsMeshMaterial;
class TPhysicsMotionBase;
class TShapeBaseClass;
struct TPhysicsRay;
struct TPhysicsContact;

constexpr TINT PHYSICS_WORLDS = 2;
constexpr TFLOAT PHYSICS_MANAGER_ERROR = 0.0001f;

class TPhysicsManager : public TSingleton<TPhysicsManager>
{
public:
	// The start of InitData, read on its own.
	struct WorldBounds
	{
		TFLOAT m_fTimeStep;
		TVector4 m_vWorldMin;
		TVector4 m_vWorldMax;
	};

	struct InitData : public WorldBounds
	{
		TVector4 m_vGravity;
		TINT m_iUnusedLimit;
		TINT m_iMaxCustomMovers;
		TINT m_iMaxConstraints;
		TINT m_iMaxCollisionCallbacks;
		TINT m_iMaxTriggerCallbacks;
		TINT m_iMaxConstraintBrokenCallbacks;

		InitData();
	};

	enum MotionType : TINT
	{
		MotionType_Static = 0,
		MotionType_Keyframed = 1,
		MotionType_KeyframedReporting = 2,
		MotionType_Dynamic = 3,
	};

	// Running statistics counters, in their order.
	enum Statistic
	{
		STAT_BATCHES_ADDED,
		STAT_BATCHES_REMOVED,
		STAT_BODIES_ADDED_BY_BATCH,
		STAT_BODIES_REMOVED_BY_BATCH,
		STAT_BODIES_ADDED_SINGLY,
		STAT_BODIES_REMOVED_SINGLY,
		STAT_BODY_COUNT
	};

	static constexpr TINT MAX_STEP_LISTENERS = 100;
	static constexpr TINT KIT_BATCH_SIZE = 200;
	static constexpr TUINT32 KIT_STACK_AREA_SIZE = 0x60000;
	static constexpr TFLOAT KIT_CONVEX_RADIUS = 0.05f;
	static constexpr TFLOAT KIT_ROUND_RADIUS = 0.025f;

	TPhysicsManager();
	~TPhysicsManager();
	// The one manager of the program, on the physics heap.
	static TPhysicsManager* CreateSingleton();

	// Set-up, worlds and stepping.
	void Create(const InitData* a_pData);
	void Destroy();
	void Update(TFLOAT a_fFrameTime);
	void EndFrame();
	void BeginStep(TINT a_iWorld);
	void EndStep(TINT a_iWorld);
	void AddStepListener(TPhysicsPluginBase* a_pPlugin);
	void RemoveStepListener(TPhysicsPluginBase* a_pPlugin);
	void BeginBatch();
	void EndBatch();
	void SetBatchDeferral(TBOOL a_bOn, TINT a_iLimit);
	TBOOL IsBatchDeferralOn() const { return m_bDeferredFlushing; }
	TINT GetFlushLimit() const { return m_iFlushLimit; }
	TINT GetCurrentWorld() const { return m_iCurrentWorld; }
	TINT SetCurrentWorld(TINT a_world);
	const WorldBounds& GetWorldBounds() const;
	const InitData& GetInitData() const { return m_initData; }
	TINT GetNumStepsThisFrame() const { return m_iNumStepsThisFrame; }
	TFLOAT GetFrameStepTime() const { return m_fFrameStepTime; }
	TINT GetTotalSteps() const { return m_iTotalSteps; }
	// Frame time not yet stepped (below one fixed step after an update).
	TFLOAT GetTimeAccumulator() const { return m_fAccumulator; }
	TBOOL IsInitialised() const { return m_initialised; }
	TBOOL IsStepping() const { return m_bStepping; }
	TINT GetStatistic(Statistic a_eStat, TBOOL a_bLastFrame) const;
	// Kit memory statistics: peak bytes, bytes in use, bytes available, live blocks, allocations.
	void GetMemoryStatistics(TUINT32 a_auiOut[5]) const;
	static TMemoryHeap* GetHeap();

	// Kit allocation hooks over the physics heap; a refusal is told to the memory listener.
	static void* KitAlloc(size_t a_uiSize, size_t a_uiAlignment);
	static void KitFree(void* a_pMem);

	// The batching switch; off in the program. Tests turn it on to reach the batch machinery.
	static void SetBatchingEnabled(TBOOL a_bOn) { ms_bBatchingEnabled = a_bOn; }

	// Rigid bodies.
	TPhysicsObjectContainer* CreatePOC(TMatrix44* a_pTransform, void* a_pUserData, TINT a_iMotionType, TINT a_iQuality);
	TPhysicsObjectContainer* CreateTriggerPOC(TMatrix44* a_pTransform, void* a_pUserData);
	void DestroyPOC(TPhysicsObjectContainer* a_pBody);
	void AddBody(TPhysicsObjectContainer* a_pBody, TBOOL a_bForce = TFALSE);
	void RemoveBody(TPhysicsObjectContainer* a_pBody, TBOOL a_bForce = TFALSE);
	void FlushDestroyList();
	void SetMotionType(TPhysicsObjectContainer* a_pBody, TINT a_eMotionType);
	static void UpdateBodyTransform(TPhysicsObjectContainer* a_pBody, TBOOL a_bKeepAsleep = TFALSE);
	void SetCollisionLayer(TPhysicsObjectContainer* a_pBody, TINT a_iLayer);
	void SetCollisionTestFlags(TPhysicsObjectContainer* a_pBody, TINT a_iFlags);
	static TINT GetCollisionLayer(const TPhysicsObjectContainer* a_pBody);
	TUINT8 AllocateCollisionGroup();
	static void SetCollisionGroup(TPhysicsObjectContainer* a_pBody, TINT a_iGroup);
	void SetResponder(TPhysicsObjectContainer* a_pBody, TPhysicsResponder* a_pResponder);
	void GetLinearVelocity(const TPhysicsObjectContainer* a_pPOC, TVector4& a_rvOut) const;
	static void SetLinearVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity);
	static void SetAngularVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity);
	static void SetCentreOfMass(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvCentre);
	static void GetWorldCentreOfMass(const TPhysicsObjectContainer* a_pBody, TVector4& a_rvOut);
	TFLOAT GetMaxLinearVelocity(const TPhysicsObjectContainer* a_pPOC) const;
	static TUINT32 GetSurfaceFlags(const TPhysicsObjectContainer* a_pBody);

	// Shapes.
	static void SetSphereShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fRadius);
	static void SetBoxShape(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvHalfExtents);
	static void SetCapsuleShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fHeight, TFLOAT a_fRadius);
	static void SetCylinderShape(TPhysicsObjectContainer* a_pBody, TFLOAT a_fHeight, TFLOAT a_fRadius);
	static void SetPlaneShape(TPhysicsObjectContainer* a_pBody, const TVector4& a_rvNormal, const TVector4& a_rvPoint);
	static void SetMeshShape(TPhysicsObjectContainer* a_pBody, TPhysicsMeshContainer* a_pMesh);
	// Each answers false, changing nothing, when the child is refused.
	static TBOOL AddCSGSphere(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fRadius);
	static TBOOL AddCSGBox(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, const TVector4& a_rvHalfExtents);
	static TBOOL AddCSGCapsule(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fHeight,
	                           TFLOAT a_fRadius);
	static TBOOL AddCSGCylinder(TPhysicsObjectContainer* a_pBody, const TMatrix44& a_rPlacement, TFLOAT a_fHeight,
	                            TFLOAT a_fRadius);
	static TBOOL AddCSGChild(TPhysicsObjectContainer* a_pBody, TCSGNode* a_pNode, TFLOAT a_fBound);
	// The container is not owned; a_bOption sets the body's height-field option flag.
	static void SetHeightFieldShape(TPhysicsObjectContainer* a_pBody, TPhysicsHFContainer* a_pContainer, TBOOL a_bOption);
	// A stand-alone kit shape for a query; the caller removes its reference. Null, reported, for
	// a type CanCreateShape refuses.
	static PhysicsKit::KitShape* CreateShape(const TShapeBaseClass& a_rData);
	// Whether CreateShape makes a shape of this data's type; a refusal is reported.
	static TBOOL CanCreateShape(const TShapeBaseClass& a_rData);

	// Simulation membership and batches.
	void MoveToInactiveList(TPhysicsObjectContainer* a_pBody);
	void MoveToActiveList(TPhysicsObjectContainer* a_pBody);
	void QueueAdd(TPhysicsObjectContainer* a_pBody);
	void QueueRemove(TPhysicsObjectContainer* a_pBody);
	void FlushAdds();
	void FlushRemoves();
	static TINT GetKitMotionType(const TPhysicsObjectContainer* a_pBody, TINT a_iMotionType);
	static TINT GetKitQualityType(const TPhysicsObjectContainer* a_pBody, TINT a_iMotionType);
	static TINT GetBusierWorld(const T2DList<TPhysicsObjectContainer>& a_rList);
	PhysicsKit::KitWorld* GetWorld(TINT a_world) const;
	TPhysicsObjectContainer* GetFirstBody(TINT a_iSelector) const;
	TPhysicsObjectContainer* GetNextBody(TINT a_iSelector, TPhysicsObjectContainer* a_pBody) const;
	static TBOOL IsBodyInList(const TPhysicsObjectContainer* a_pBody, const T2DList<TPhysicsObjectContainer>& a_rList);
	static TBOOL IsDynamic(const TPhysicsObjectContainer* a_pBody) { return a_pBody->m_uiMotionType == MotionType_Dynamic; }
	// A world selector: a negative one selects every world.
	static TBOOL WorldMatches(TINT a_iSelected, TINT a_iWorld) { return a_iSelected < 0 || a_iSelected == a_iWorld; }
	const T2DList<TPhysicsObjectContainer>& GetInactiveBodies() const { return m_bodies; }
	const T2DList<TPhysicsObjectContainer>& GetAddBatch() const { return m_addedBodies; }
	const T2DList<TPhysicsObjectContainer>& GetRemoveBatch() const { return m_removedBodies; }
	const T2DList<TPhysicsObjectContainer>& GetDestroyList() const { return m_destroyBodies; }

	// Forces, impulses and keyframed motion.
	void GetAngularVelocity(const TPhysicsObjectContainer* a_pPOC, TVector4& a_rvOut) const;
	void ApplyForce(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvForce);
	void ApplyTorque(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvTorque);
	void ApplyForceAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint, const TVector4& a_rvForce);
	void ApplyMassForceAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint, const TVector4& a_rvAcceleration);
	void ApplyImpulse(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvImpulse);
	void ApplyImpulseAtPoint(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvPoint, const TVector4& a_rvImpulse);
	void ApplyExplosion(TPhysicsObjectContainer* a_pExcluded, const TVector4& a_rvCentre, TFLOAT a_fStrength,
	                    TFLOAT a_fRadius);
	static void ZeroVelocities(TPhysicsObjectContainer* a_pPOC);
	static void SetBodyTransform(TPhysicsObjectContainer* a_pPOC, const TMatrix44& a_rMatrix, TBOOL a_bActivate);
	static void DriveKeyframedBody(TPhysicsObjectContainer* a_pPOC, const TMatrix44& a_rTarget, TFLOAT a_fTime);

	// Constraints (null when the list is full) and custom movers.
	TPhysicsConstraintContainer* CreateConstraint(TPhysicsObjectContainer* a_pFirst, TPhysicsObjectContainer* a_pSecond,
	                                              TBOOL a_bWantRuntime);
	void AddConstraintToWorld(TPhysicsConstraintContainer* a_pConstraint);
	void RemoveConstraintFromWorld(TPhysicsConstraintContainer* a_pConstraint);
	void DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint);
	TINT FindConstraint(const TPhysicsConstraintContainer* a_pConstraint) const;
	TFLOAT GetConstraintImpulse(const TPhysicsConstraintContainer* a_pConstraint) const;
	static void SetupStiffSpring(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvA, const TVector4& a_rvB);
	static void SetupHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
	                       const TVector4& a_rvAxisPoint);
	static void SetupLimitedHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
	                              const TVector4& a_rvAxisPoint, TFLOAT a_fMin, TFLOAT a_fMax, TFLOAT a_fFriction);
	static void MakeBreakable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fThreshold);
	static void MakeMalleable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fStrength, TFLOAT a_fSecond);
	static void SetBreakableBodyParams(TPhysicsConstraintContainer* a_pConstraint, TPhysicsObjectContainer* a_pBody,
	                                   TFLOAT a_fEnable, TFLOAT a_fAngularDamping, TFLOAT a_fLinearDamping, TBOOL a_bBlend);
	static void SetWheelSteeringAngle(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fAngle);
	void AddCustomMover(TPhysicsMotionBase* a_pMover);
	void RemoveCustomMover(TPhysicsMotionBase* a_pMover);
	const TPhysicsConstraintList& GetConstraintList() const { return m_constraints; }
	const TPhysicsMoverList& GetMoverList() const { return m_customMovers; }

	// Step hooks.
	void UpdateCustomMovers(TINT a_iWorld) { m_customMovers.UpdateCustomMovers(a_iWorld); }
	void PreStepPlugins(TINT a_iWorld);
	void PostStepPlugins(TINT a_iWorld);
	void WriteBackTransforms(TINT a_iWorld);
	static void WriteBackTransform(TPhysicsObjectContainer* a_pBody);
	void SetSurfaceVelocity(TPhysicsObjectContainer* a_pPOC, const TVector4& a_rvVelocity);

	// Collision events: records of one step, handed out after it (added points at once).
	struct TriggerEvent
	{
		TPhysicsObjectContainer* m_pTrigger;
		TPhysicsObjectContainer* m_pOther; // may be null
		TBOOL m_bEntered;
	};

	// a_pavVelocities: A's and B's velocities as the step found the contact, before its solver;
	// null reads the bodies' velocities now.
	void RecordCollision(TPhysicsObjectContainer* a_pA, TPhysicsObjectContainer* a_pB, TUINT32 a_uiFlagsA,
	                     TUINT32 a_uiFlagsB, const TVector4& a_rvPosition, const TVector4& a_rvNormal, TUINT16 a_uiKind,
	                     TUINT16 a_uiKey, const TVector4* a_pavVelocities = TNULL);
	void DispatchCollisionRecords(TINT a_iWorld);
	// Marks every kept record of the step with this key cancelled.
	void CancelCollisionRecords(TUINT16 a_uiKey);
	TINT GetNumCollisionRecords() const { return m_iNumCollisionCallbacks; }
	TINT GetMostCollisionRecords() const { return m_iMostCollisionCallbacks; }
	const TPhysicsCollisionRecord& GetCollisionRecord(TINT a_iIndex) const { return m_pCollisionRecords[a_iIndex]; }
	// The mesh material of the triangle a contact touches (part and triangle from the kit,
	// -1 for none), or null; the surface flags are that material's, else the body's own.
	static const TPhysicsMeshMaterial* GetMeshMaterialAt(const TPhysicsObjectContainer* a_pBody, TINT a_iPart,
	                                                     TINT a_iTriangle);
	static TUINT32 GetSurfaceFlagsAt(const TPhysicsObjectContainer* a_pBody, TINT a_iPart, TINT a_iTriangle);
	// A cleared record of the pool, the lowest free one first; null when none is free.
	TPhysicsContactPointInfo* AllocContactPointInfo();
	void FreeContactPointInfo(TPhysicsContactPointInfo* a_pInfo);
	TPhysicsContactPointInfo* GetContactPointInfo(TINT a_iIndex) const { return &m_pContactInfos[a_iIndex]; }

	// Trigger and constraint-broken events.
	void AddTriggerEnterEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther);
	void AddTriggerLeaveEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther);
	void DispatchTriggerEvents(TINT a_iWorld);
	void DispatchConstraintBrokenEvents(TINT a_iWorld) { m_constraints.DispatchConstraintBrokenEvents(a_iWorld); }
	TINT GetNumTriggerEvents() const { return m_iNumTriggerCallbacks; }
	TINT GetMostTriggerEvents() const { return m_iMostTriggerCallbacks; }
	const TriggerEvent& GetTriggerEvent(TINT a_iIndex) const { return m_pTriggerEvents[a_iIndex]; }

	// Collision queries in the current world, hits nearest first. A helper of the right kind in
	// the simulation narrows what a query sees to what overlaps it; any other is ignored.
	TBOOL CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TINT CollideRay(const TPhysicsRay& a_rRay, TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                TPhysicsPhantomContainer* a_pHelper = TNULL);
	TINT CollideShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
	                  TPhysicsContact* a_pOut, TINT a_iMaxHits, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TBOOL CollideShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
	                   TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TINT SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
	                TUINT32 a_uiTestFlags, TPhysicsContact* a_pOut, TINT a_iMaxHits,
	                TPhysicsPhantomContainer* a_pHelper = TNULL);
	TBOOL SweepShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rStart, const TVector4& a_rvTarget,
	                 TUINT32 a_uiTestFlags, TPhysicsContact& a_rOut, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TBOOL IntersectShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
	                     TPhysicsObjectContainer** a_ppOut, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TINT IntersectShape(const TShapeBaseClass& a_rShape, const TMatrix44& a_rTransform, TUINT32 a_uiTestFlags,
	                    TPhysicsObjectContainer** a_ppOut, TINT a_iMax, TPhysicsPhantomContainer* a_pHelper = TNULL);
	TBOOL IsRayInWorld(const TPhysicsRay& a_rRay) const;
	TBOOL IsTransformInWorld(const TMatrix44& a_rTransform) const;
	TBOOL IsSweepInWorld(const TMatrix44& a_rTransform, const TVector4& a_rvTarget) const;
	// Bounds inclusive, on x, y and z.
	static TBOOL IsPointInAABB(const TVector4& a_rvPoint, const TVector4& a_rvMin, const TVector4& a_rvMax);
	// Corners and face normal of a hit mesh triangle or height-field cell triangle (found from the
	// contact's position); true only when a mesh material gave the surface flags.
	static TBOOL GetTriangleContactInfo(const TPhysicsObjectContainer* a_pBody, TINT a_iPart, TINT a_iTriangle,
	                                    TPhysicsContact& a_rContact);
	// The cell triangle of a height-field body under the contact's position, and its face normal.
	static void GetHeightFieldTriangle(const TPhysicsObjectContainer* a_pBody, TPhysicsContact& a_rContact);

	// Phantoms and query helpers.
	TPhysicsPhantomContainer* CreateShapePhantom(const TShapeBaseClass& a_rShape);
	TPhysicsPhantomContainer* CreateAABBPhantom();
	void AddPhantom(TPhysicsPhantomContainer* a_pContainer, const TVector4& a_rvPosition);
	void RemovePhantom(TPhysicsPhantomContainer* a_pContainer);
	void DestroyPhantom(TPhysicsPhantomContainer* a_pContainer);
	void SetPhantomFilterInfo(TPhysicsPhantomContainer* a_pContainer, TUINT32 a_uiFilterInfo);
	static TUINT32 GetCollisionTestFlags(const TPhysicsPhantomContainer* a_pContainer);
	static void SetCollisionTestFlags(TPhysicsPhantomContainer* a_pContainer, TUINT32 a_uiFlags);
	static void UpdateQueryHelperAABB(TPhysicsPhantomContainer* a_pContainer, const TVector4& a_rvCentre,
	                                  const TVector4& a_rvHalfExtents);
	static TBOOL IsQueryHelperInSimulation(const TPhysicsPhantomContainer* a_pContainer);
	// The box of an AABB phantom; false (outputs untouched) for any other phantom or none.
	static TBOOL GetPhantomAABB(const TPhysicsPhantomContainer* a_pContainer, TVector4& a_rvMin, TVector4& a_rvMax);
	TINT GetNumPhantomsInSimulation() const;
	TINT GetNumPhantomAdds() const { return m_iNumPhantomAdds; }
	TINT GetNumPhantomRemoves() const { return m_iNumPhantomRemoves; }
	// Each breach of a helper's contract is reported; the queries do not call these.
	static void CheckRayQueryHelper(const TPhysicsPhantomContainer* a_pHelper, const TPhysicsRay& a_rRay);
	static void CheckShapeQueryHelper(const TPhysicsPhantomContainer* a_pHelper, const TShapeBaseClass& a_rShape,
	                                  TUINT32 a_uiTestFlags);

private:
	TBOOL BuildKitBody(TPhysicsObjectContainer* a_pBody);
	static PhysicsKit::KitShape* BuildKitShape(TPhysicsObjectContainer* a_pBody, PhysicsKit::KitMassProperties& a_rMass,
	                                           TFLOAT& a_rfPenetration);
	static PhysicsKit::KitShape* BuildCompoundShape(TPhysicsObjectContainer* a_pBody, PhysicsKit::KitMassProperties& a_rMass);
	void ReleaseKitBody(TPhysicsObjectContainer* a_pBody);
	void AddToKitWorld(TPhysicsObjectContainer** a_ppBodies, TINT a_iCount, TINT a_iWorld);
	void RemoveFromKitWorld(TPhysicsObjectContainer** a_ppBodies, TINT a_iCount, TINT a_iWorld);
	void FlushAllBatches();
	void CreateEventPools();
	void DestroyEventPools();
	void DispatchRecord(TPhysicsCollisionRecord& a_rRecord, TINT a_iWorld);
	void AddTriggerEvent(TPhysicsObjectContainer* a_pTrigger, TPhysicsObjectContainer* a_pOther, TBOOL a_bEntered);
	void AttachCollisionListener(TPhysicsObjectContainer* a_pBody);
	void DestroyAllPhantoms();
	PhysicsKit::KitPhantom* RayHelperOf(const TPhysicsPhantomContainer* a_pHelper) const;
	PhysicsKit::KitPhantom* ShapeHelperOf(const TPhysicsPhantomContainer* a_pHelper) const;

	InitData m_initData;
	TMemoryListener* m_pMemoryListener;
	void* m_pStackArea;
	PhysicsKit::KitWorld* m_apWorlds[PHYSICS_WORLDS];
	TINT m_iCurrentWorld;
	TFLOAT m_fAccumulator;
	T2DList<TPhysicsObjectContainer> m_bodies;
	T2DList<TPhysicsObjectContainer> m_activeBodiesStatic;
	T2DList<TPhysicsObjectContainer> m_activeBodiesKeyframe;
	T2DList<TPhysicsObjectContainer> m_activeBodiesDynamic;
	T2DList<TPhysicsObjectContainer> m_addedBodies;
	T2DList<TPhysicsObjectContainer> m_removedBodies;
	TINT m_aiLastFrameStats[STAT_BODY_COUNT];
	TINT m_aiStats[STAT_BODY_COUNT];
	T2DList<TPhysicsObjectContainer> m_destroyBodies;
	TPhysicsCollisionRecord* m_pCollisionRecords;
	TINT m_iNumCollisionCallbacks;
	TINT m_iMostCollisionCallbacks;
	TPhysicsContactPointInfo* m_pContactInfos;
	TINT m_iNumContactInfos;
	TINT m_iLowestFreeContactInfo; // m_iNumContactInfos: none free
	TPhysicsManagerCollisionListener* m_pCollisionListener;
	TPhysicsTriggerShape* m_pTriggerShape;
	TPhysicsMoverList m_customMovers;
	TINT m_iNumStepListeners;
	TPhysicsPluginBase* m_apStepListeners[MAX_STEP_LISTENERS];
	TUINT8 m_uiCollisionGroup;
	TPhysicsConstraintList m_constraints;
	TriggerEvent* m_pTriggerEvents;
	TINT m_iNumTriggerCallbacks;
	TINT m_iMostTriggerCallbacks;
	TBOOL m_initialised;
	TFLOAT m_fFrameStepTime;
	TBOOL m_bStepping;
	TBOOL m_bDispatching; // bodies destroyed by responders wait for the end of the step
	TBOOL m_bBatchOperationInProgress;
	TINT m_iNumStepsThisFrame;
	TBOOL m_bDeferredFlushing;
	TINT m_iFlushLimit;
	TBOOL m_abWorldStepping[PHYSICS_WORLDS];
	TINT m_iTotalSteps;
	T2DList<TPhysicsPhantomContainer> m_phantoms;
	TINT m_iNumPhantomAdds;
	TINT m_iNumPhantomRemoves;

	static TBOOL ms_bBatchingEnabled;
	static TBOOL ms_bFlushAddsFirst;
	static TMemoryListener* ms_pMemoryListener;
};

} // namespace Varen
