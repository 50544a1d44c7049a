/*
 * Runs two kit worlds at a fixed time step and passes the results of each step back to the engine.
 * Update saves up frame time and spends it in pairs of BeginStep and EndStep: the first runs
 * movers and plug-ins and steps the worlds, the second writes transforms back and hands out the
 * recorded events. Bodies sit in lists by state, and queued adds, removes and destroys are flushed
 * at set points. Create must come before any stepping, and Destroy takes everything down in an
 * order that follows who points at whom. Constraint and mover calls are forwarded to their own
 * lists.
 */
#include "engine/Physics/TPhysicsManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Core/TMemoryListener.h"
#include "engine/Physics/TPhysicsCollisionFilter.h"
#include "engine/Physics/TPhysicsManagerCollisionListener.h"
#include "engine/Physics/TPhysicsPluginBase.h"
#include "engine/Physics/TPhysicsTriggerShape.h"
#include "platform/physics/KitContact.h"
#include "platform/physics/KitMemory.h"
#include "platform/physics/KitWorld.h"

namespace Varen {

TBOOL TPhysicsManager::ms_bBatchingEnabled = TFALSE;
// Flipped by EndFrame. Being static, it is shared by all managers and is not reset by Create.
TBOOL TPhysicsManager::ms_bFlushAddsFirst = TFALSE;
// A copy of the member pointer for KitAlloc, which is static and has no manager to ask.
TMemoryListener* TPhysicsManager::ms_pMemoryListener = TNULL;

namespace {

// Drops w: the engine vectors passed in here carry 1 there, the kit's get 0.
PhysicsKit::KitVector4 ToKit(const TVector4& a_rv) { return {a_rv.x, a_rv.y, a_rv.z, 0.0f}; }

// Stateless, so one serves both worlds of every manager.
const TPhysicsManagerCollisionFilter s_oCollisionFilter;

} // namespace

// Defaults: 60 steps a second in a box 1000 units a side around the origin. Gravity is positive on
// y because the game's up is negative y.
TPhysicsManager::InitData::InitData()
    : WorldBounds{1.0f / 60.0f, TVector4(-500, -500, -500, 1), TVector4(500, 500, 500, 1)}, m_vGravity(0, 9.8f, 0, 1), m_iUnusedLimit(3000), m_iMaxCustomMovers(2000), m_iMaxConstraints(200),
      m_iMaxCollisionCallbacks(800), m_iMaxTriggerCallbacks(100), m_iMaxConstraintBrokenCallbacks(100)
{}

// Sets plain starting values only; the worlds and event pools come with Create. The mover and
// constraint lists receive the manager while it is still being built, so their constructors must
// not use members declared after them.
TPhysicsManager::TPhysicsManager()
    : m_pMemoryListener(TNULL), m_pStackArea(TNULL), m_apWorlds{TNULL, TNULL}, m_iCurrentWorld(0),
      m_fAccumulator(0.0f), m_aiLastFrameStats{}, m_aiStats{}, m_pCollisionRecords(TNULL), m_iNumCollisionCallbacks(0),
      m_iMostCollisionCallbacks(0), m_pContactInfos(TNULL), m_iNumContactInfos(0), m_iLowestFreeContactInfo(0),
      m_pCollisionListener(TNULL), m_pTriggerShape(TNULL), m_customMovers(*this), m_iNumStepListeners(0),
      m_apStepListeners{}, m_uiCollisionGroup(0), m_constraints(*this),
      m_pTriggerEvents(TNULL), m_iNumTriggerCallbacks(0), m_iMostTriggerCallbacks(0), m_initialised(TFALSE),
      m_fFrameStepTime(m_initData.m_fTimeStep), m_bStepping(TFALSE), m_bDispatching(TFALSE),
      m_bBatchOperationInProgress(TFALSE),
      m_iNumStepsThisFrame(0), m_bDeferredFlushing(TFALSE), m_iFlushLimit(5), m_abWorldStepping{TFALSE, TFALSE},
      m_iTotalSteps(0), m_iNumPhantomAdds(0), m_iNumPhantomRemoves(0)
{}

TPhysicsManager::~TPhysicsManager()
{
	// Containers still listed belong to a manager that was never destroyed; the lists are
	// only unlinked so that their destructors find them empty.
	m_bodies.RemoveAll();
	m_activeBodiesStatic.RemoveAll();
	m_activeBodiesKeyframe.RemoveAll();
	m_activeBodiesDynamic.RemoveAll();
	m_addedBodies.RemoveAll();
	m_removedBodies.RemoveAll();
	m_destroyBodies.RemoveAll();
	m_phantoms.RemoveAll();
}

TPhysicsManager* TPhysicsManager::CreateSingleton() { return new (GetHeap()) TPhysicsManager(); }

TMemoryHeap* TPhysicsManager::GetHeap() { return TMemory::GetGlobalHeap(); }

// The allocator takes 32-bit sizes, so anything larger is refused here instead of being cut down
// by the cast: 0x100000010 would otherwise become a request for 16 bytes. A refusal reaches the
// listener, if one is set, and the kit gets null.
void* TPhysicsManager::KitAlloc(size_t a_uiSize, size_t a_uiAlignment)
{
	void* pMem = TNULL;
	// Without a global heap (the memory manager on its C run-time route) this takes the routed path.
	if (a_uiSize <= 0xFFFFFFF0u) pMem = TMemory::AllocAligned(TUINT32(a_uiAlignment), TUINT32(a_uiSize), GetHeap());
	if (pMem == TNULL && ms_pMemoryListener) ms_pMemoryListener->CannotAllocate(TUINT32(a_uiSize));
	return pMem;
}

void TPhysicsManager::KitFree(void* a_pMem) { TMemory::Free(a_pMem); }

void TPhysicsManager::Create(const InitData* a_pData)
{
	TASSERT(!m_initialised);
	// A second set-up would orphan the worlds and bodies of the first.
	if (m_initialised) return;
	// Null keeps the data already held: the defaults at first, or the values of the previous
	// set-up when Create follows a Destroy.
	if (a_pData) m_initData = *a_pData;

	m_iNumStepListeners = 0;
	m_initialised = TTRUE;
	m_fAccumulator = 0.0f;
	m_fFrameStepTime = m_initData.m_fTimeStep;
	m_bStepping = TFALSE;
	m_bBatchOperationInProgress = TFALSE;
	m_bDeferredFlushing = TFALSE;
	m_iFlushLimit = 5;
	m_iNumStepsThisFrame = 0;
	memset(m_aiStats, 0, sizeof(m_aiStats));
	memset(m_aiLastFrameStats, 0, sizeof(m_aiLastFrameStats));

	// Has to come before the first kit object is made, so that the kit's memory comes from
	// KitAlloc from the start. Destroy mirrors this by calling Quit after the worlds are gone.
	PhysicsKit::KitMemory::Start(KitAlloc, KitFree);
	m_pMemoryListener = new TMemoryListener();
	ms_pMemoryListener = m_pMemoryListener;
	// Kept for the layout of the kit's thread memory; Bullet does not use it.
	m_pStackArea = TMemory::Alloc(KIT_STACK_AREA_SIZE, GetHeap());

	m_iCurrentWorld = 0;
	PhysicsKit::KitWorldDesc oDesc;
	oDesc.m_vGravity = ToKit(m_initData.m_vGravity);
	oDesc.m_vBroadPhaseMin = ToKit(m_initData.m_vWorldMin);
	oDesc.m_vBroadPhaseMax = ToKit(m_initData.m_vWorldMax);
	oDesc.m_fExpectedMaxLinearVelocity = 330.0f;
	oDesc.m_fExpectedMinStepTime = m_initData.m_fTimeStep;
	oDesc.m_iSolverIterations = 4;
	oDesc.m_fSolverTau = 0.6f;
	oDesc.m_fSolverDamping = 1.0f;
	// Both worlds come from one description, so they start with the same gravity, bounds and
	// solver settings.
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		m_apWorlds[i] = new PhysicsKit::KitWorld(oDesc);
		m_apWorlds[i]->SetCollisionFilter(&s_oCollisionFilter);
		m_abWorldStepping[i] = TFALSE;
	}
	m_uiCollisionGroup = 0;
	m_constraints.Create();
	CreateEventPools();
	m_customMovers.Create();
}

// The body loops end only because DestroyPOC takes the front body off its list. Active bodies go
// first, then the destroys that were put off, then the inactive bodies. Movers, phantoms and
// worlds follow once no body is left.
void TPhysicsManager::Destroy()
{
	TASSERT(m_initialised);
	if (!m_initialised) return;
	// Kit constraints hold references on their kit bodies: they go before any body.
	m_constraints.Destroy();
	// The caller is expected to have closed any batch and flushed both queues before this point.
	TASSERT(m_addedBodies.IsEmpty());
	TASSERT(m_removedBodies.IsEmpty());
	TASSERT(m_bBatchOperationInProgress == TFALSE);

	while (!m_activeBodiesStatic.IsEmpty()) DestroyPOC(m_activeBodiesStatic.Front());
	TASSERT(m_activeBodiesStatic.IsEmpty());
	while (!m_activeBodiesKeyframe.IsEmpty()) DestroyPOC(m_activeBodiesKeyframe.Front());
	TASSERT(m_activeBodiesKeyframe.IsEmpty());
	while (!m_activeBodiesDynamic.IsEmpty()) DestroyPOC(m_activeBodiesDynamic.Front());
	TASSERT(m_activeBodiesDynamic.IsEmpty());
	FlushDestroyList();
	TASSERT(m_destroyBodies.IsEmpty());
	while (!m_bodies.IsEmpty()) DestroyPOC(m_bodies.Front());
	TASSERT(m_bodies.IsEmpty());
	// Bodies still queued (a caller error above) are taken out of the kit and destroyed, so
	// that no kit body outlives its world.
	while (!m_addedBodies.IsEmpty()) {
		TPhysicsObjectContainer* pBody = m_addedBodies.PopFront();
		// A body in the add queue has not entered a kit world yet, so it only needs its kit body
		// released.
		ReleaseKitBody(pBody);
		delete pBody;
	}
	while (!m_removedBodies.IsEmpty()) {
		TPhysicsObjectContainer* pBody = m_removedBodies.PopFront();
		// A queued remove has not been carried out yet: this body is still in its kit world and
		// must leave it before the kit body is released.
		RemoveFromKitWorld(&pBody, 1, pBody->m_iWorld);
		ReleaseKitBody(pBody);
		delete pBody;
	}

	m_customMovers.Destroy();
	// Kit phantoms point at their world.
	DestroyAllPhantoms();
	m_iNumStepListeners = 0;
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		delete m_apWorlds[i];
		m_apWorlds[i] = TNULL;
	}
	// After the worlds: their last contact points give their records back to the pool.
	DestroyEventPools();
	TMemory::Free(m_pStackArea);
	m_pStackArea = TNULL;
	PhysicsKit::KitMemory::Quit();
	// Cleared before the listener is deleted, so that KitAlloc cannot reach a dead object.
	ms_pMemoryListener = TNULL;
	delete m_pMemoryListener;
	m_pMemoryListener = TNULL;
	m_initialised = TFALSE;
}

// Spends the saved time in whole steps and keeps the rest for the next frame. With steps of 1/60 s
// and nothing saved, a frame of 0.04 s runs two steps and keeps about 0.0067 s. The number of
// steps has no upper limit, so a frame of one second runs about 60. The time step must be above 0,
// or the loop would not end.
void TPhysicsManager::Update(TFLOAT a_fFrameTime)
{
	TASSERT(m_initialised);
	if (!m_initialised || a_fFrameTime < 0.00001f) return;

	// While this is set, EndStep leaves the destroy list alone. Bodies destroyed during any step
	// of the frame therefore stay until the flush at the end.
	m_bStepping = TTRUE;
	m_iNumStepsThisFrame = 0;
	m_fAccumulator += a_fFrameTime;
	// Holds the new frame time plus what was left over, not just the part the loop will step.
	m_fFrameStepTime = m_fAccumulator;
	while (m_fAccumulator >= m_initData.m_fTimeStep) {
		BeginStep(-1);
		EndStep(-1);
		m_iNumStepsThisFrame++;
		m_iTotalSteps++;
		m_fAccumulator -= m_initData.m_fTimeStep;
	}
	m_bStepping = TFALSE;
	FlushDestroyList();
}

void TPhysicsManager::EndFrame()
{
	// The counters are moved on before the flushes below, so whatever those count belongs to the
	// next frame.
	memcpy(m_aiLastFrameStats, m_aiStats, sizeof(m_aiStats));
	memset(m_aiStats, 0, sizeof(m_aiStats));
	if (!m_bDeferredFlushing) return;

	TINT iRemoves = m_removedBodies.Size();
	TINT iAdds = m_addedBodies.Size();
	// With deferral on, at most one kind of batch is flushed per frame, and the turn changes every
	// time. If both queues are filled and the flag is false, the removes go now and the adds next
	// frame. A queue that is alone is flushed whoever's turn it is.
	if (ms_bFlushAddsFirst) {
		if (iAdds > 0) FlushAdds();
		else if (iRemoves > 0) FlushRemoves();
	} else {
		if (iRemoves > 0) FlushRemoves();
		else if (iAdds > 0) FlushAdds();
	}
	ms_bFlushAddsFirst = !ms_bFlushAddsFirst;
}

TINT TPhysicsManager::GetStatistic(Statistic a_eStat, TBOOL a_bLastFrame) const
{
	if (a_eStat < 0 || a_eStat >= STAT_BODY_COUNT) return 0;
	return a_bLastFrame ? m_aiLastFrameStats[a_eStat] : m_aiStats[a_eStat];
}

void TPhysicsManager::GetMemoryStatistics(TUINT32 a_auiOut[5]) const { PhysicsKit::KitMemory::GetStatistics(a_auiOut); }

// The worlds step one after the other on this thread, so nothing the step records is shared
// between threads.
void TPhysicsManager::BeginStep(TINT a_iWorld)
{
	// Every step starts with no events. Update can run several steps in a frame, so the events of
	// one step must be handed out by its EndStep before the next BeginStep.
	m_iNumCollisionCallbacks = 0;
	m_iNumTriggerCallbacks = 0;
	m_constraints.ResetBrokenEvents();
	// The check is finished for all selected worlds before any flag is set, so a refused call
	// marks none. After BeginStep(0), a BeginStep(-1) returns here and does not step world 1
	// either.
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		if (WorldMatches(a_iWorld, i) && m_abWorldStepping[i]) return;
	}
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		if (WorldMatches(a_iWorld, i)) m_abWorldStepping[i] = TTRUE;
	}
	// Movers and then plug-ins run before the kit steps, so what they do to bodies counts in this
	// same step.
	UpdateCustomMovers(a_iWorld);
	PreStepPlugins(a_iWorld);
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		if (WorldMatches(a_iWorld, i) && m_apWorlds[i]) m_apWorlds[i]->Step(m_initData.m_fTimeStep);
	}
}

// Closes a matching BeginStep. Each selected world must have been begun: after BeginStep(0) alone,
// EndStep(-1) returns with no effect.
void TPhysicsManager::EndStep(TINT a_iWorld)
{
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		if (WorldMatches(a_iWorld, i) && !m_abWorldStepping[i]) return;
	}
	for (TINT i = 0; i < PHYSICS_WORLDS; i++) {
		if (WorldMatches(a_iWorld, i)) m_abWorldStepping[i] = TFALSE;
	}
	// Comes before the events, so that responders and plug-ins read the transforms of the step
	// just finished.
	WriteBackTransforms(a_iWorld);
	m_constraints.RecordBrokenConstraints(a_iWorld);
	// Saved and restored rather than simply cleared, so that a step run from inside a callback
	// does not end the outer dispatch early.
	TBOOL bWasDispatching = m_bDispatching;
	m_bDispatching = TTRUE;
	DispatchCollisionRecords(a_iWorld);
	DispatchConstraintBrokenEvents(a_iWorld);
	DispatchTriggerEvents(a_iWorld);
	PostStepPlugins(a_iWorld);
	m_bDispatching = bWasDispatching;
	// Records being handed out name bodies by pointer, so destroyed ones are kept until the
	// outermost dispatch is over. Inside Update the flush waits further, until all the frame's
	// steps are done.
	if (!m_bStepping && !m_bDispatching) FlushDestroyList();
}

void TPhysicsManager::PreStepPlugins(TINT a_iWorld)
{
	for (TINT i = 0; i < m_iNumStepListeners; i++) {
		TPhysicsPluginBase* pPlugin = m_apStepListeners[i];
		if (!WorldMatches(a_iWorld, pPlugin->GetWorld())) continue;
		TASSERT(pPlugin->GetWorld() >= 0);
		TASSERT(pPlugin->GetWorld() < PHYSICS_WORLDS);
		// A selector of -1 matches every plug-in, even one whose world number is out of range, so
		// the number is checked again before it becomes the current world.
		if (pPlugin->GetWorld() < 0 || pPlugin->GetWorld() >= PHYSICS_WORLDS) continue;
		TINT iOldWorld = m_iCurrentWorld;
		// The plug-in's world is made current for the length of the call, so that what it asks of
		// the manager applies to that world. The caller's choice is put back afterwards.
		m_iCurrentWorld = pPlugin->GetWorld();
		pPlugin->PreStep(m_initData.m_fTimeStep, this);
		TASSERT(iOldWorld >= 0);
		TASSERT(iOldWorld < PHYSICS_WORLDS);
		m_iCurrentWorld = iOldWorld;
	}
}

void TPhysicsManager::PostStepPlugins(TINT a_iWorld)
{
	for (TINT i = 0; i < m_iNumStepListeners; i++) {
		if (WorldMatches(a_iWorld, m_apStepListeners[i]->GetWorld())) m_apStepListeners[i]->PostStep(this);
	}
}

// Removing first means a plug-in is never listed twice: adding it again moves it to the end and
// gives it the current world. To tie it to a certain world, call SetCurrentWorld beforehand.
void TPhysicsManager::AddStepListener(TPhysicsPluginBase* a_pPlugin)
{
	RemoveStepListener(a_pPlugin);
	TASSERT(m_iNumStepListeners < TINT(TARRAYSIZE(m_apStepListeners)));
	// A full array refuses the plug-in rather than writing past its end.
	if (m_iNumStepListeners >= MAX_STEP_LISTENERS) return;
	a_pPlugin->SetWorld(m_iCurrentWorld);
	m_apStepListeners[m_iNumStepListeners++] = a_pPlugin;
}

void TPhysicsManager::RemoveStepListener(TPhysicsPluginBase* a_pPlugin)
{
	for (TINT i = 0; i < m_iNumStepListeners; i++) {
		if (m_apStepListeners[i] != a_pPlugin) continue;
		// Closes the gap by moving the later entries down, which keeps the order in which plug-ins
		// are called. One that is not listed is ignored.
		for (TINT j = i + 1; j < m_iNumStepListeners; j++) m_apStepListeners[j - 1] = m_apStepListeners[j];
		m_iNumStepListeners--;
		return;
	}
}

void TPhysicsManager::BeginBatch()
{
	if (!ms_bBatchingEnabled) return;
	TASSERT(m_bBatchOperationInProgress == TFALSE);
	m_bBatchOperationInProgress = TTRUE;
}

// With deferral on, this only closes the batch, and the queues wait for EndFrame.
void TPhysicsManager::EndBatch()
{
	m_bBatchOperationInProgress = TFALSE;
	if (!m_bDeferredFlushing) FlushAllBatches();
}

void TPhysicsManager::FlushAllBatches()
{
	FlushRemoves();
	FlushAdds();
}

// The limit is stored even when the mode stays the same. Switching deferral off flushes at once,
// because EndFrame then no longer looks at the queues.
void TPhysicsManager::SetBatchDeferral(TBOOL a_bOn, TINT a_iLimit)
{
	m_iFlushLimit = a_iLimit;
	if (a_bOn == m_bDeferredFlushing) return;
	m_bDeferredFlushing = a_bOn;
	if (!a_bOn) FlushAllBatches();
}

// Returns the previous world so that a caller can switch for a while and then restore it. An index
// out of range changes nothing.
TINT TPhysicsManager::SetCurrentWorld(TINT a_world)
{
	TASSERT(a_world >= 0);
	TASSERT(a_world < PHYSICS_WORLDS);
	TINT iOld = m_iCurrentWorld;
	if (a_world >= 0 && a_world < PHYSICS_WORLDS) m_iCurrentWorld = a_world;
	return iOld;
}

TPhysicsConstraintContainer* TPhysicsManager::CreateConstraint(TPhysicsObjectContainer* a_pFirst,
                                                               TPhysicsObjectContainer* a_pSecond, TBOOL a_bWantRuntime)
{
	return m_constraints.CreateConstraint(a_pFirst, a_pSecond, a_bWantRuntime);
}

void TPhysicsManager::AddConstraintToWorld(TPhysicsConstraintContainer* a_pConstraint)
{
	m_constraints.AddConstraintToWorld(a_pConstraint);
}

void TPhysicsManager::RemoveConstraintFromWorld(TPhysicsConstraintContainer* a_pConstraint)
{
	m_constraints.RemoveConstraintFromWorld(a_pConstraint);
}

void TPhysicsManager::DestroyConstraint(TPhysicsConstraintContainer* a_pConstraint)
{
	m_constraints.DestroyConstraint(a_pConstraint);
}

TINT TPhysicsManager::FindConstraint(const TPhysicsConstraintContainer* a_pConstraint) const
{
	return m_constraints.FindConstraint(a_pConstraint);
}

TFLOAT TPhysicsManager::GetConstraintImpulse(const TPhysicsConstraintContainer* a_pConstraint) const
{
	return m_constraints.GetConstraintImpulse(a_pConstraint);
}

// This set-up call and those below, down to the steering angle, are static: they change the
// constraint container alone and need no manager.
void TPhysicsManager::SetupStiffSpring(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvA,
                                       const TVector4& a_rvB)
{
	TPhysicsConstraintContainer::SetupStiffSpring(a_pConstraint, a_rvA, a_rvB);
}

void TPhysicsManager::SetupHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
                                 const TVector4& a_rvAxisPoint)
{
	TPhysicsConstraintContainer::SetupHinge(a_pConstraint, a_rvPivot, a_rvAxisPoint);
}

void TPhysicsManager::SetupLimitedHinge(TPhysicsConstraintContainer* a_pConstraint, const TVector4& a_rvPivot,
                                        const TVector4& a_rvAxisPoint, TFLOAT a_fMin, TFLOAT a_fMax, TFLOAT a_fFriction)
{
	TPhysicsConstraintContainer::SetupLimitedHinge(a_pConstraint, a_rvPivot, a_rvAxisPoint, a_fMin, a_fMax, a_fFriction);
}

void TPhysicsManager::MakeBreakable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fThreshold)
{
	TPhysicsConstraintContainer::MakeBreakable(a_pConstraint, a_fThreshold);
}

void TPhysicsManager::MakeMalleable(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fStrength, TFLOAT a_fSecond)
{
	TPhysicsConstraintContainer::MakeMalleable(a_pConstraint, a_fStrength, a_fSecond);
}

void TPhysicsManager::SetBreakableBodyParams(TPhysicsConstraintContainer* a_pConstraint, TPhysicsObjectContainer* a_pBody,
                                             TFLOAT a_fEnable, TFLOAT a_fAngularDamping, TFLOAT a_fLinearDamping,
                                             TBOOL a_bBlend)
{
	TPhysicsConstraintContainer::SetBreakableBodyParams(a_pConstraint, a_pBody, a_fEnable, a_fAngularDamping,
	                                                    a_fLinearDamping, a_bBlend);
}

void TPhysicsManager::SetWheelSteeringAngle(TPhysicsConstraintContainer* a_pConstraint, TFLOAT a_fAngle)
{
	TPhysicsConstraintContainer::SetWheelSteeringAngle(a_pConstraint, a_fAngle);
}

// Listed movers run in BeginStep, once per fixed step and not once per frame.
void TPhysicsManager::AddCustomMover(TPhysicsMotionBase* a_pMover) { m_customMovers.AddCustomMover(a_pMover); }

void TPhysicsManager::RemoveCustomMover(TPhysicsMotionBase* a_pMover) { m_customMovers.RemoveCustomMover(a_pMover); }

// Gives the base part of the stored set-up data by reference, so a later Create with new data
// shows through it.
const TPhysicsManager::WorldBounds& TPhysicsManager::GetWorldBounds() const
{
	return m_initData;
}

} // namespace Varen
