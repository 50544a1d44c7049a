/*
 * Simulates paint drops from a fixed pool and turns their flight into D3D11 line vertices. A
 * record sits in the free, used or decal list: SpawnParticle moves it into flight and KillParticle
 * hands it back. Update first fades the streak ring and rebuilds the line list, then moves the
 * drops, which lay or drag their streak ends and may cast a ray that ends in an effect or a decal.
 * QueueRender stores the camera matrix and adds a packet; Render later draws what the last Update
 * left. Create has to run before drawing, since it makes the packet carriers and the GPU objects.
 */
#include "game/Render/PaintParticleSystem/APaintParticleSystem.h"

#include <cstring>
#include <initializer_list>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMath.h"
#include "engine/Physics/TPhysicsContact.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsRay.h"
#include "engine/Platform/DX11/TRenderContextDX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Platform/DX11/TRenderPacket.h"
#include "engine/Render/TViewport.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/App/ARandom.h"
#include "game/Cameras/ACamera.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"
#include "game/Render/Decal/ADecalManager.h"
#include "game/Shaders/ALineShader/ALinePrograms_DX11.h"

using namespace D3D11;
using namespace Varen;

TDEFINE_CLASS(APaintParticleSystem, TShader);

APaintParticleSystem* APaintParticleSystem::s_Instance = TNULL;

namespace {

// One end of a streak segment as it lies in the vertex buffer. Render passes its size as the
// stride, so order and size of the fields have to agree with the input layout that ALinePrograms
// makes.
struct LineVertex
{
	TFLOAT x, y, z;
	TUINT32 uiColour;
};
static_assert(sizeof(LineVertex) == 16, "streak vertices are 16 bytes");

constexpr TUINT32 PAINT_PARTICLE_SYSTEM_ALPHA_MASK = 0xFF000000u;
// Seconds for a streak end to fade from full alpha while 100 lines or fewer exist, and its
// limit as the count nears 200.
constexpr TFLOAT FADE_TIME = 0.0625f;
constexpr TFLOAT FADE_TIME_CROWDED = 0.001f;
constexpr TINT CALM_LINES = 100;
// Squared distances from the camera: full alpha up to the first, none from the second.
constexpr TFLOAT FADE_NEAR_SQ = 1600.0f;
constexpr TFLOAT FADE_FAR_SQ = 4600.0f;
// Speed at which a decal reaches its full size; the ratio is clamped, so faster drops gain
// nothing.
constexpr TFLOAT SPEED_SCALE = 100.0f;
constexpr TFLOAT MIN_DECAL_SCALE = 0.2f;
constexpr TFLOAT MAX_DECAL_SCALE = 1.0f;
constexpr TFLOAT DECAL_OFFSET = 0.1f;
constexpr TFLOAT EFFECT_SCALE = 0.1f;
constexpr TINT APhysicsWorldType_GamePlay = 0;
// Collision meshes whose surface is "render".
constexpr TINT PHYSICS_WORLD_DECALS = 1;

TUINT32 Alpha(TUINT32 a_uiColour)
{
	return a_uiColour >> 24;
}

TUINT32 WithAlpha(TUINT32 a_uiColour, TUINT32 a_uiAlpha)
{
	// The old alpha byte is cleared before the new one goes in. With alpha 0x40, 0xFF102030
	// becomes 0x40102030.
	return (a_uiColour & ~PAINT_PARTICLE_SYSTEM_ALPHA_MASK) | (a_uiAlpha << 24);
}

// Both points inside the phantom's box on every axis; no phantom is a box of size 0 at the
// origin.
TBOOL InPhantomBox(const TPhysicsPhantomContainer* a_pPhantom, const TVector4& a_rvA, const TVector4& a_rvB)
{
	TVector4 vMin(0, 0, 0, 1);
	TVector4 vMax(0, 0, 0, 1);
	TPhysicsManager::GetPhantomAABB(a_pPhantom, vMin, vMax);
	// Centre and half size let one absolute difference test both faces of an axis. For x from 2 to
	// 6 the centre is 4 and the half size 2, so 6 passes and 6.5 fails.
	const TFLOAT afCentre[3] = {(vMin.x + vMax.x) * 0.5f, (vMin.y + vMax.y) * 0.5f, (vMin.z + vMax.z) * 0.5f};
	const TFLOAT afHalf[3] = {(vMax.x - vMin.x) * 0.5f, (vMax.y - vMin.y) * 0.5f, (vMax.z - vMin.z) * 0.5f};
	for (const TVector4* pPoint : {&a_rvA, &a_rvB}) {
		const TFLOAT afPoint[3] = {pPoint->x, pPoint->y, pPoint->z};
		// The test is negated so that a NaN coordinate, for which no comparison holds, counts as
		// outside; a point on a face counts as inside.
		for (TINT i = 0; i < 3; i++)
			if (!(TMath::Abs(afPoint[i] - afCentre[i]) <= afHalf[i])) return TFALSE;
	}
	return TTRUE;
}

// The phantom's collected set when the ray lies inside its box and it is in its world;
// otherwise the whole current world.
TPhysicsPhantomContainer* RayHelper(TPhysicsPhantomContainer* a_pPhantom, const TPhysicsRay& a_rRay)
{
	if (a_pPhantom == TNULL || !a_pPhantom->IsInSimulation()) return TNULL;
	// A box is convex, so with both ends inside the whole ray is inside. With one end outside, the
	// collected set could lack something the ray meets.
	return InPhantomBox(a_pPhantom, a_rRay.m_vStart, a_rRay.m_vEnd) ? a_pPhantom : TNULL;
}

} // namespace

APaintParticleSystem::PaintParticle::PaintParticle()
    : m_vPosition(0, 0, 0, 1), m_vVelocity(0, 0, 0, 1), m_uiColour(0xFFFFFFFFu), m_fSize(1.0f), m_fLife(0.0f),
      m_pDecalMaterial(TNULL), m_pEffect(TNULL), m_iHead(-1), m_pStaticGeo(TNULL), m_pDecalGeo(TNULL)
{
}

// Sets up the CPU side only; the GPU objects wait for Create. The colours are zeroed, and alpha 0
// marks a slot as dead.
APaintParticleSystem::APaintParticleSystem(TFLOAT a_fGravity)
    : m_fGravity(a_fGravity), m_bEnabled(TTRUE), m_oCameraMatrix(TMatrix44::IDENTITY), m_fSegmentTimer(0.0f),
      m_pVertexBuffer(TNULL), m_pReadPoints(new TVector3[MAX_POINTS]), m_pWritePoints(new TVector3[MAX_POINTS]),
      m_puiColours(new TUINT32[MAX_POINTS]()), m_auiLines(), m_iWritePos(0), m_iLineCount(0), m_pInputLayout(TNULL),
      m_pVertexShader(TNULL), m_pPixelShader(TNULL)
{
	// From here on a record is linked in one list at a time, a rule that SpawnParticle and
	// KillParticle keep.
	for (PaintParticle& rParticle : m_aParticles)
		m_lFreeList.PushBack(&rParticle);
	TASSERT(s_Instance == TNULL);
	s_Instance = this;
}

APaintParticleSystem::~APaintParticleSystem()
{
	TRenderDX11::ReleaseAndClear(m_pInputLayout);
	TRenderDX11::ReleaseAndClear(m_pVertexShader);
	TRenderDX11::ReleaseAndClear(m_pPixelShader);
	TRenderDX11::ReleaseAndClear(m_pVertexBuffer);
	delete[] m_pReadPoints;
	delete[] m_pWritePoints;
	delete[] m_puiColours;
	// Guarded so that the end of another object leaves the registered one in place.
	if (s_Instance == this) s_Instance = TNULL;
	m_lUsedList.RemoveAll();
	m_lDecalList.RemoveAll();
	m_lFreeList.RemoveAll();
}

TBOOL APaintParticleSystem::Create()
{
	TASSERT(m_DummyMaterial.GetShader() == TNULL);
	// The dummy material and mesh have nothing of their own to draw. They name this shader as
	// their owner and are what QueueRender needs to add a packet.
	m_DummyMaterial.SetShader(this);
	m_DummyMaterial.Create();
	TASSERT(m_DummyMesh.GetOwnerShader() == TNULL);
	m_DummyMesh.SetOwnerShader(this);
	m_DummyMesh.Create();
	m_DummyMesh.Validate();
	m_oOrderTable.Create(this, ORDER_TABLE_PRIORITY, 255);
	TOrderTable::RegisterMaterial(&m_oOrderTable, &m_DummyMaterial);
	Reset();

	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	ALinePrograms::Create(pRender, m_pVertexShader, m_pInputLayout, m_pPixelShader);
	// Dynamic and writable by the CPU because Render refills it at each draw. 400 points of 16
	// bytes make 6400 bytes, enough for two ends of all 200 lines.
	m_pVertexBuffer = pRender->CreateBuffer(TRenderDX11::BUFFER_VERTEX, MAX_POINTS * sizeof(LineVertex), TNULL,
	                                        D3D11_USAGE_DYNAMIC, D3D11_CPU_ACCESS_WRITE);
	Validate();
	return TShader::Create();
}

void APaintParticleSystem::OnDestroy()
{
	// The material leaves the order table while it still exists, ahead of its own OnDestroy.
	if (m_DummyMaterial.GetRegMaterial() != TNULL) TOrderTable::DeregisterMaterial(m_DummyMaterial.GetRegMaterial());
	m_DummyMesh.Invalidate();
	if (m_DummyMesh.IsCreated()) m_DummyMesh.OnDestroy();
	if (m_DummyMaterial.IsCreated()) m_DummyMaterial.OnDestroy();
	// With all three lists empty, SpawnParticle returns -1 until Reset fills the free list again.
	m_lUsedList.RemoveAll();
	m_lDecalList.RemoveAll();
	m_lFreeList.RemoveAll();
	TShader::OnDestroy();
}

void APaintParticleSystem::Reset()
{
	// The links are part of the records themselves, so the lists are emptied before the same
	// records are pushed again.
	m_lUsedList.RemoveAll();
	m_lDecalList.RemoveAll();
	m_lFreeList.RemoveAll();
	for (PaintParticle& rParticle : m_aParticles)
		m_lFreeList.PushBack(&rParticle);
	// Every bit of every point set: no streak point sits anywhere.
	std::memset(m_pReadPoints, 0xFF, sizeof(TVector3) * MAX_POINTS);
	// Each float becomes a NaN. None of them is drawn, because the zeroed colours keep the slots
	// off the line list until a drop writes them.
	std::memset(m_pWritePoints, 0xFF, sizeof(TVector3) * MAX_POINTS);
	std::memset(m_puiColours, 0, sizeof(TUINT32) * MAX_POINTS);
	// From zero, the first positive time step takes the timer below zero, so the first drops get a
	// segment at once.
	m_fSegmentTimer = 0.0f;
	m_iWritePos = 0;
	m_iLineCount = 0;
}

TINT APaintParticleSystem::SpawnParticle(const TVector4& a_rvPosition, const TVector4& a_rvVelocity, TUINT32 a_uiColour,
                                         TFLOAT a_fSize, TMaterial* a_pDecalMaterial, TParticleEffect* a_pEffect,
                                         TPhysicsPhantomContainer* a_pStaticGeo, TPhysicsPhantomContainer* a_pDecalGeo)
{
	// A flying drop taken over leaves its streak to fade on its own.
	PaintParticle* pParticle = TNULL;
	// Records are pushed at the back, so the front of a list is its oldest.
	if (!m_lFreeList.IsEmpty())
		pParticle = m_lFreeList.PopFront();
	else if (!m_lUsedList.IsEmpty())
		pParticle = m_lUsedList.PopFront();
	else if (!m_lDecalList.IsEmpty())
		pParticle = m_lDecalList.PopFront();
	if (pParticle == TNULL) return -1;

	pParticle->m_vPosition = a_rvPosition;
	pParticle->m_vVelocity = a_rvVelocity;
	pParticle->m_uiColour = a_uiColour;
	pParticle->m_fSize = a_fSize;
	pParticle->m_fLife = PARTICLE_LIFE;
	pParticle->m_pDecalMaterial = a_pDecalMaterial;
	pParticle->m_pEffect = a_pEffect;
	// Cuts the record off from the streak of its last flight. Otherwise the new drop would drag
	// the old end point to itself and take its first colour from there.
	pParticle->m_iHead = -1;
	pParticle->m_pStaticGeo = a_pStaticGeo;
	pParticle->m_pDecalGeo = a_pDecalGeo;
	if (a_pDecalMaterial != TNULL)
		m_lDecalList.PushBack(pParticle);
	else
		m_lUsedList.PushBack(pParticle);
	// The id is the index into m_aParticles. It is reused along with the record, so it does not
	// tell one flight from the next.
	return TINT(pParticle - m_aParticles);
}

void APaintParticleSystem::Update(TFLOAT a_fDeltaTime)
{
	if (!m_bEnabled) return;
	// Uses the line count of the previous update, before the list is rebuilt below.
	const TINT iCrowding = m_iLineCount - CALM_LINES;
	m_fSegmentTimer -= a_fDeltaTime;
	// Beyond 100 lines the streaks fade faster, so that the line list never overflows.
	const TFLOAT fFadeTime =
	    iCrowding <= 0 ? FADE_TIME : TMath::LerpClamped(FADE_TIME, FADE_TIME_CROWDED, TFLOAT(iCrowding) / TFLOAT(CALM_LINES));
	// The alpha lost in this update. For a step of 0.01 s it is 40 with up to 100 lines (2.55 /
	// 0.0625 = 40.8, cut down), 80 with 150 lines, where the fade time is 0.03175, and far above
	// 255 with 200.
	const TINT iFade = TINT(a_fDeltaTime * 255.0f / fFadeTime);

	// Points that no drop touches have to survive the swap below, so the write buffer starts as a
	// copy of the read buffer.
	std::memcpy(m_pWritePoints, m_pReadPoints, sizeof(TVector3) * MAX_POINTS);
	m_iLineCount = 0;
	for (TINT i = 0; i < MAX_POINTS; i++) {
		const TINT iAlpha = TINT(Alpha(m_puiColours[i]));
		if (iAlpha <= 0) continue;
		if (iAlpha - iFade <= 0) {
			m_puiColours[i] = WithAlpha(m_puiColours[i], 0);
			continue;
		}
		m_puiColours[i] = WithAlpha(m_puiColours[i], TUINT32(iAlpha - iFade));
		// The odd slot is the newer end of a pair and decides whether the segment lives. Its start
		// may already have faded to nothing while the line is still drawn.
		if (i & 1) AppendLine(i);
	}

	for (T2DList<PaintParticle>* pList : {&m_lUsedList, &m_lDecalList}) {
		// A drop may leave the list during its own update.
		for (T2DList<PaintParticle>::Iterator it = pList->Begin(); it != pList->End();) {
			PaintParticle* pParticle = it.Get();
			// Advanced first because KillParticle links the node into the free list, and an
			// iterator still standing on it would walk on there.
			++it;
			UpdateParticle(pParticle, a_fDeltaTime);
		}
	}

	// Swapped once all drops have moved, so Render and GetPoint see finished points. The colours
	// have a single array and change in place.
	TVector3* pSwap = m_pReadPoints;
	m_pReadPoints = m_pWritePoints;
	m_pWritePoints = pSwap;
	// Restarted only after all drops have run, so that they all lay their segment in the same
	// update.
	if (m_fSegmentTimer < 0.0f) m_fSegmentTimer = SEGMENT_TIME;
}

void APaintParticleSystem::AppendLine(TINT a_iSlot)
{
	// The limit holds because a pair enters the list at most once an update: the fade loop adds it
	// while its odd slot is alive, and AddStreakSegment adds it only when that slot was dead.
	TASSERT(m_iLineCount < MAX_LINES);
	if (m_iLineCount >= MAX_LINES) return;
	// Clearing the lowest bit turns either slot of a pair into its start: 7 becomes 6.
	m_auiLines[m_iLineCount++] = TUINT16(a_iSlot & ~1);
	TASSERT(m_iLineCount <= MAX_LINES);
}

void APaintParticleSystem::UpdateParticle(PaintParticle* a_pParticle, TFLOAT a_fDeltaTime)
{
	// A copy, since the position is changed through a reference below. Both the streak and the ray
	// start from it.
	const TVector4 vOldPosition = a_pParticle->m_vPosition;
	a_pParticle->m_fLife -= a_fDeltaTime;
	if (a_pParticle->m_fLife < 0.0f) {
		KillParticle(a_pParticle);
		return;
	}
	TVector4& rvPosition = a_pParticle->m_vPosition;
	const TVector4& rvVelocity = a_pParticle->m_vVelocity;
	rvPosition.x += rvVelocity.x * a_fDeltaTime;
	rvPosition.y += rvVelocity.y * a_fDeltaTime;
	rvPosition.z += rvVelocity.z * a_fDeltaTime;
	// Together with the velocity change further down this is exact for constant gravity. From
	// rest, with gravity 80 and a step of 0.1 s, y grows by 0.4 and the velocity by 8.
	rvPosition.y += m_fGravity * 0.5f * a_fDeltaTime * a_fDeltaTime;

	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	if (pPhysics != TNULL && pPhysics->IsInitialised()) {
		const TPhysicsManager::WorldBounds& rBounds = pPhysics->GetWorldBounds();
		const TBOOL bInside = rvPosition.x > rBounds.m_vWorldMin.x && rvPosition.x < rBounds.m_vWorldMax.x &&
		                      rvPosition.y > rBounds.m_vWorldMin.y && rvPosition.y < rBounds.m_vWorldMax.y &&
		                      rvPosition.z > rBounds.m_vWorldMin.z && rvPosition.z < rBounds.m_vWorldMax.z;
		// A drop on or past a world bound ends before its streak grows and before a ray is cast
		// from it.
		if (!bInside) {
			KillParticle(a_pParticle);
			return;
		}
	}
	a_pParticle->m_vVelocity.y += m_fGravity * a_fDeltaTime;
	// Comes before the hit test, so the streak reaches the new position even when the hit ends the
	// drop.
	AddStreakSegment(a_pParticle, vOldPosition);

	if (a_pParticle->m_pDecalMaterial == TNULL || pPhysics == TNULL || !pPhysics->IsInitialised()) return;
	TestParticle(a_pParticle, vOldPosition);
}

void APaintParticleSystem::AddStreakSegment(PaintParticle* a_pParticle, const TVector4& a_rvOldPosition)
{
	const TVector3 vNew(a_pParticle->m_vPosition.x, a_pParticle->m_vPosition.y, a_pParticle->m_vPosition.z);
	if (m_fSegmentTimer >= 0.0f) {
		// Between segments the moving end follows the drop at full alpha.
		if (a_pParticle->m_iHead >= 0) {
			// Writing the colour again undoes the fade that Update has just applied to this slot.
			// Once the drop is gone nobody does so, and the streak dies away.
			m_pWritePoints[a_pParticle->m_iHead] = vNew;
			m_puiColours[a_pParticle->m_iHead] = a_pParticle->m_uiColour;
		}
		return;
	}
	// The write position is always even: each segment takes a pair of slots.
	TINT iSlot = m_iWritePos;
	m_pWritePoints[iSlot] = TVector3(a_rvOldPosition.x, a_rvOldPosition.y, a_rvOldPosition.z);
	// The segment starts with the faded colour of the old head, so the streak shows no step at the
	// joint. The first segment of a flight starts at alpha 0.
	m_puiColours[iSlot] = a_pParticle->m_iHead < 0 ? WithAlpha(a_pParticle->m_uiColour, 0) : m_puiColours[a_pParticle->m_iHead];
	iSlot++;
	// Read before the colour is overwritten. A slot still alive was already listed by the fade
	// loop, and adding it again would draw the line twice.
	const TBOOL bWasDead = Alpha(m_puiColours[iSlot]) == 0;
	m_pWritePoints[iSlot] = vNew;
	m_puiColours[iSlot] = a_pParticle->m_uiColour;
	a_pParticle->m_iHead = iSlot;
	if (bWasDead) AppendLine(iSlot);
	iSlot++;
	// The ring wraps after the last pair: slots 398 and 399 lead to 400, which becomes 0. The
	// oldest segments are then overwritten.
	m_iWritePos = iSlot > MAX_POINTS - 1 ? 0 : iSlot;
}

void APaintParticleSystem::ForgetPhantom(const TPhysicsPhantomContainer* a_pPhantom)
{
	// Goes through all records, whichever list they are in, so none keeps the pointer. RayHelper
	// turns the null into a search of the whole world.
	for (PaintParticle& rParticle : m_aParticles) {
		if (rParticle.m_pStaticGeo == a_pPhantom) rParticle.m_pStaticGeo = TNULL;
		if (rParticle.m_pDecalGeo == a_pPhantom) rParticle.m_pDecalGeo = TNULL;
	}
}

void APaintParticleSystem::TestParticle(PaintParticle* a_pParticle, const TVector4& a_rvOldPosition)
{
	TPhysicsManager* pPhysics = TPhysicsManager::GetSingleton();
	// The ray spans the whole step, so a fast drop cannot pass a thin wall between two updates.
	TPhysicsRay oRay{a_rvOldPosition, a_pParticle->m_vPosition, RAY_LAYER};
	TPhysicsPhantomContainer* pStaticGeo = RayHelper(a_pParticle->m_pStaticGeo, oRay);
	if (pStaticGeo != TNULL)
		TASSERT_SITE(TPhysicsManager::GetCollisionTestFlags(pStaticGeo) == RAY_LAYER,
		             "pPhysicsManager->GetCollisionTestFlags( pStaticGeo ) == 0xA1", "TASSERT");
	TPhysicsContact oContact;
	if (!pPhysics->CollideRay(oRay, oContact, pStaticGeo)) return;

	// Tested ahead of the kill flag, so a surface with both flags still starts the effect.
	if (oContact.m_uiSurfaceFlags & SURFACE_EFFECT) {
		TParticleSystem* pParticles = TParticleSystem::GetSingleton();
		TParticleEffectHandle hInstance;
		if (pParticles != TNULL) hInstance = pParticles->GetEffectManager()->CreateInstance(a_pParticle->m_pEffect);
		if (hInstance != TNULL) {
			TASSERT(oContact.m_vPosition.w == 1.0f);
			TMatrix44 oMatrix = hInstance->GetMatrix();
			oMatrix.SetTranslation(oContact.m_vPosition);
			oMatrix.Scale(EFFECT_SCALE, EFFECT_SCALE, EFFECT_SCALE);
			hInstance->SetMatrix(oMatrix);
		}
		// The drop ends here even when no effect instance could be made.
		KillParticle(a_pParticle);
		return;
	}
	if (oContact.m_uiSurfaceFlags & SURFACE_KILL) {
		KillParticle(a_pParticle);
		return;
	}
	if ((TPhysicsManager::GetCollisionLayer(oContact.m_pBody) & DECAL_LAYER) == 0) {
		// The world hit has no decal geometry of its own: the decal lands where the same ray
		// meets the render meshes.
		const TINT iOldWorld = pPhysics->SetCurrentWorld(PHYSICS_WORLD_DECALS);
		// The end points stay the same and only the layer changes. A hit overwrites the contact,
		// so the decal takes its position and normal from the render mesh.
		oRay.m_uiCollisionLayer = DECAL_LAYER;
		TPhysicsPhantomContainer* pDecalGeo = RayHelper(a_pParticle->m_pDecalGeo, oRay);
		if (pDecalGeo != TNULL)
			TASSERT_SITE(TPhysicsManager::GetCollisionTestFlags(pDecalGeo) == DECAL_LAYER,
			             "pPhysicsManager->GetCollisionTestFlags( pDecalGeo ) == 8", "TASSERT");
		const TBOOL bHit = pPhysics->CollideRay(oRay, oContact, pDecalGeo);
		// Put back before a miss returns, because the following drops cast their rays in whatever
		// world is current.
		pPhysics->SetCurrentWorld(iOldWorld);
		TASSERT(iOldWorld == APhysicsWorldType_GamePlay);
		// The drop flies on and is tested again at the next update.
		if (!bHit) return;
	}
	LeaveDecal(a_pParticle, oContact.m_vPosition, oContact.m_vNormal);
}

void APaintParticleSystem::LeaveDecal(PaintParticle* a_pParticle, const TVector4& a_rvPosition, const TVector4& a_rvNormal)
{
	// Faster drops leave larger decals. A speed of 50 gives 0.5, so a drop of size 2 leaves a
	// decal of size 1; below a speed of 20 the scale stays at 0.2.
	TFLOAT fScale = a_pParticle->m_vVelocity.Magnitude() / SPEED_SCALE;
	TMath::Clamp(fScale, MIN_DECAL_SCALE, MAX_DECAL_SCALE);
	// Lifted a little along the normal, off the surface that was hit.
	TVector4 vCentre(a_rvPosition.x + a_rvNormal.x * DECAL_OFFSET, a_rvPosition.y + a_rvNormal.y * DECAL_OFFSET,
	                 a_rvPosition.z + a_rvNormal.z * DECAL_OFFSET, 1.0f);
	ARandom* pRandom = ARandom::GetSingleton();
	const TFLOAT fRandom = pRandom != TNULL ? pRandom->GetRandom().GetFloat() : 0.0f;
	if (ADecalManager* pDecals = ADecalManager::GetSingleton()) {
		// One random number sets both the angle and the last argument of AddDecal, so the two are
		// linked: angles up to half a turn go with 4, the rest with 2.
		pDecals->SetRotation(fRandom * TMath::TWO_PI);
		const TFLOAT fSize = a_pParticle->m_fSize * fScale;
		// The manager refuses what passes its five requests a frame.
		pDecals->AddDecal(vCentre, fSize, fSize, a_pParticle->m_uiColour, a_pParticle->m_pDecalMaterial,
		                  fRandom <= 0.5f ? 4 : 2);
	}
	// The drop is spent even when there is no decal manager or the request is refused.
	KillParticle(a_pParticle);
}

void APaintParticleSystem::KillParticle(PaintParticle* a_pParticle)
{
	if (a_pParticle == TNULL) return;
	TASSERT(m_lUsedList.IsInList( a_pParticle ) || m_lDecalList.IsInList( a_pParticle ));
	// Unlinks the record from whichever flying list holds it. Its streak points are left alone and
	// fade in Update.
	a_pParticle->Remove();
	m_lFreeList.PushBack(a_pParticle);
}

void APaintParticleSystem::QueueRender(ACamera* a_pCamera)
{
	if (!m_bEnabled) return;
	ARenderer* pRenderer = ARenderer::GetSingleton();
	AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	TViewport* pViewport = pViewports != TNULL ? pViewports->GetViewportForCamera(a_pCamera) : TNULL;
	if (pViewport == TNULL) return;
	TRenderPacket* pPacket = m_DummyMaterial.AddRenderPacket(&m_DummyMesh);
	if (pPacket != TNULL) pPacket->SetModelViewMatrix(pViewport->GetRenderContext()->GetWorldViewMatrix());
	// Render runs later from the packet and needs the camera position for the distance fade.
	m_oCameraMatrix = a_pCamera->GetMatrix().m_mTransform;
}

TUINT32 APaintParticleSystem::FadeByDistance(TUINT32 a_uiColour, TFLOAT a_fDistanceSq)
{
	TMath::Clamp(a_fDistanceSq, FADE_NEAR_SQ, FADE_FAR_SQ);
	const TUINT32 uiAlpha = Alpha(a_uiColour);
	// The share of alpha to take away grows linearly with the squared distance. Alpha 200 at 3100
	// loses 1500 * 200 / 3000 = 100 and keeps 100.
	const TUINT32 uiFade = TUINT32((a_fDistanceSq - FADE_NEAR_SQ) * TFLOAT(uiAlpha) / (FADE_FAR_SQ - FADE_NEAR_SQ));
	// Capped at the alpha itself, so that rounding cannot make the unsigned subtraction wrap.
	return WithAlpha(a_uiColour, uiAlpha - (uiFade < uiAlpha ? uiFade : uiAlpha));
}

void APaintParticleSystem::Render(TRenderPacket* a_pPacket)
{
	TRenderDX11* pRender = TRenderDX11::GetSingleton();
	if (m_pVertexBuffer == TNULL || m_pVertexShader == TNULL || m_pPixelShader == TNULL) return;
	const TRenderContextDX11* pContext = static_cast<const TRenderContextDX11*>(pRender->GetCurrentRenderContext());
	TMatrix44 oWVP;
	// The points are in world coordinates.
	oWVP.Multiply(pContext->GetProjectionMatrix(), a_pPacket->GetModelViewMatrix());
	pRender->SetVertexShaderConstants(0, &oWVP, 4);
	pRender->SetAlphaUpdate(-1.0f);
	pRender->SetAlphaWrite(TFALSE);
	// Streaks are hidden by nearer geometry but write no depth, so they do not hide what is drawn
	// after them.
	pRender->SetZMode(TTRUE, D3D11_COMPARISON_LESS_EQUAL, TFALSE);
	pRender->SetBlendMode(TTRUE, D3D11_BLEND_OP_ADD, D3D11_BLEND_SRC_ALPHA, D3D11_BLEND_INV_SRC_ALPHA);
	pRender->SetCullMode(D3D11_CULL_NONE);

	ID3D11DeviceContext* pDeviceContext = pRender->GetDeviceContext();
	D3D11_MAPPED_SUBRESOURCE oMapped;
	// Discard gives fresh memory instead of waiting for the GPU to finish with the last contents,
	// so all vertices to be drawn have to be written again.
	if (FAILED(pDeviceContext->Map(m_pVertexBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &oMapped))) return;
	LineVertex* pVertices = static_cast<LineVertex*>(oMapped.pData);
	const TVector4& vCamera = m_oCameraMatrix.GetTranslation();
	for (TINT i = 0; i < m_iLineCount; i++) {
		for (TINT k = 0; k < 2; k++) {
			// Line i fills vertices 2i and 2i + 1 from its even slot and the one after it.
			const TINT iSlot = m_auiLines[i] + k;
			const TVector3& vPoint = m_pReadPoints[iSlot];
			const TVector4 vPoint4(vPoint, 1.0f);
			pVertices[2 * i + k] = {vPoint.x, vPoint.y, vPoint.z,
			                        FadeByDistance(m_puiColours[iSlot], TVector4::DistanceSq(vPoint4, vCamera))};
		}
	}
	pDeviceContext->Unmap(m_pVertexBuffer, 0);
	// Checked after Unmap, since the buffer must not stay mapped; an empty list then needs no
	// draw.
	if (m_iLineCount == 0) return;
	pDeviceContext->IASetInputLayout(m_pInputLayout);
	pDeviceContext->VSSetShader(m_pVertexShader, TNULL, 0);
	pDeviceContext->PSSetShader(m_pPixelShader, TNULL, 0);
	pRender->DrawNonIndexed({D3D11_PRIMITIVE_TOPOLOGY_LINELIST, m_pVertexBuffer, TUINT32(2 * m_iLineCount),
	                         sizeof(LineVertex), 0, 0});
}
