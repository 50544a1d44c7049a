/*
 * Runs a four-state hatch cycle from OnUpdate, with one timer serving first as the idle countdown
 * and then as the clock of the spawning phase. SpawnSoldier takes a soldier from the enemy
 * manager, stores it in the first empty slot and raises both the spawner's own count and the
 * class-wide one. The soldier's finishing message leads through OnSoldierFinished to FreeSlot,
 * which lowers both again. Messages arm, shut or close the hatch between updates by changing the
 * state and the flags. The despawn effect, the closed material and the global count are shared by
 * all spawners. OnCreate binds the data record that ReadParams takes the effect name from, so
 * creation comes first.
 */
#include "game/Entities/AStreetSpawner/AStreetSpawner.h"

#include "engine/Core/TDebug.h"
#include "engine/Render/TMaterial.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "engine/Varen/TUtil.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionObject.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityModelComponent.h"
#include "game/Entities/ASpawnerHatch.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"
#include "game/Render/AModelInstance2.h"
#include "game/Render/ARenderer.h"
#include "game/Render/AXYZViewportManager.h"

using Varen::TVector4;

TDEFINE_CLASS(AStreetSpawner, AVisibleEntity);

Varen::TParticleEffect* AStreetSpawner::sm_pDespawnEffect = TNULL;
Varen::TMaterial* AStreetSpawner::sm_pClosedMaterial = TNULL;
TINT32 AStreetSpawner::sm_iLiveCountGlobal = 0;

namespace {

constexpr TUINT8 STREET_SPAWNER_COLLISION_ACTIVE =
    ACollisionObject::FLAG_Active | ACollisionObject::FLAG_TransformChanged | ACollisionObject::FLAG_FollowOwner;

AModelInstance2* HatchOf(AEntityModelComponent* a_pComponent)
{
	return a_pComponent != TNULL ? a_pComponent->GetModelInstance() : TNULL;
}

} // namespace

AStreetSpawner::AStreetSpawner()
    : m_fnSavedRender(TNULL), m_pSavedRenderData(TNULL), m_apSpawned(TNULL), m_pSquad(TNULL), m_pCollisionObject(TNULL),
      m_fTimer(0.0f), m_fSpawnDelay(0.0f), m_iMaxSpawns(0), m_iLiveCount(0), m_iLastSpawned(-1), m_uiSpawnerFlags(0),
      m_uiSootyType(0), m_iLinkedInstance(-1)
{
	m_iState = STATE_Idle;
}

AStreetSpawner::~AStreetSpawner()
{
	// OnDestroy nulls both pointers deleted below, so these deletes do nothing after it and free
	// the memory when it has not run.
	sm_pDespawnEffect = TNULL;
	delete[] m_apSpawned;
	delete m_pCollisionObject;
}

// ---- Parameters and creation -------------------------------------------------------------------

void AStreetSpawner::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	// The effect is looked up once for the whole class: a spawner that finds the pointer already
	// set skips the search.
	const TCHAR* szEffect = m_oData.GetText(DATA_DespawnEffect);
	if (sm_pDespawnEffect == TNULL && szEffect != TNULL && szEffect[0] != '\0') {
		Varen::TParticleSystem* pParticles = Varen::TParticleSystem::GetSingleton();
		// A miss is reported by the lookup; the spawner despawns without an effect.
		sm_pDespawnEffect = pParticles != TNULL ? pParticles->GetEffectManager()->FindEffect(szEffect) : TNULL;
	}
	AVisibleEntity::ReadParams(a_rData);

	// Out-of-range values are pulled to the nearer end: -3 becomes 0 and 100 becomes 64. With 0
	// there is no slot array, and CanSpawn refuses every time because 0 live is already the
	// maximum.
	TINT32 iMaxSpawns = 0;
	if (a_rData.GetInt(iMaxSpawns, "MaxSpawns")) {
		if (iMaxSpawns < 0 || iMaxSpawns > MAX_SPAWNS) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Street spawner %d: MaxSpawns %d outside 0..%d, clamped", a_rData.m_iID, iMaxSpawns, MAX_SPAWNS);
			iMaxSpawns = iMaxSpawns < 0 ? 0 : MAX_SPAWNS;
		}
		delete[] m_apSpawned;
		// The trailing parentheses null every slot; SpawnSoldier finds a free slot by looking for
		// null.
		m_apSpawned = iMaxSpawns > 0 ? new AEnemy*[TUINT32(iMaxSpawns)]() : TNULL;
		m_iMaxSpawns = TINT16(iMaxSpawns);
	}
	TINT32 iSootyType = 0;
	if (a_rData.GetInt(iSootyType, "Sooty Type")) {
		// The soldier's type: 0 plain, 1 to 7 an elite of that colour.
		if (iSootyType < 0 || iSootyType > 7) {
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Street spawner %d: Sooty Type %d is not 0..7, taken as 0", a_rData.m_iID, iSootyType);
			iSootyType = 0;
		}
		m_uiSootyType = TUINT8(iSootyType);
	}
	// The presence of a delay is what makes a spawner timed. Without one neither start flag is
	// set, and the hatch opens only through Enable.
	if (a_rData.GetFloat(m_fSpawnDelay, "Spawn Delay")) {
		m_uiSpawnerFlags |= SPAWNERFLAG_Timed;
		TBOOL bStartEnabled = TTRUE;
		a_rData.GetBool(bStartEnabled, "Start Enabled");
		if (bStartEnabled) m_uiSpawnerFlags |= SPAWNERFLAG_StartEnabled | SPAWNERFLAG_Enabled;
	}
	// -1 means no link, and CanSpawn then skips the terrain test. A bad index falls back to -1, so
	// the spawner works as an unlinked one.
	TINT32 iLinked = -1;
	if (a_rData.GetInt(iLinked, "LinkedInstance")) {
		// Checked against the terrain, which is loaded before the level's entities.
		if (iLinked < -1 || iLinked >= AEnemyNeighbours::Get().GetNumTerrainInstances()) {
			if (iLinked != -1) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Street spawner %d: LinkedInstance %d names no terrain instance", a_rData.m_iID, iLinked);
			iLinked = -1;
		}
		m_iLinkedInstance = TINT16(iLinked);
	}
	// The group word holds the priority in its high byte and the collision group in its low byte.
	// An elite spawner (30, 0x1E) with group 0x20 ends up as 0x1E20. Each writer masks out only
	// its own byte, so this one leaves the group from OnCreate alone.
	const TUINT8 uiPriority = m_uiSootyType != 0 ? PRIORITY_Elite : PRIORITY_Plain;
	m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0x00FF) | (uiPriority << 8));
}

void AStreetSpawner::OnCreate()
{
	m_oData = AEnemyRecordView::ForType(GetEntityType(), DATA_RecordSize);
	AVisibleEntity::OnCreate();
	CreateHatchCollision();
	if (m_pCollisionObject == TNULL) {
		m_pCollisionObject = new ACollisionObject(this, ACollisionObject::OwnerType::Entity, ACollisionObject::COLLIDE_ALL);
		m_pCollisionObject->AddFlags(STREET_SPAWNER_COLLISION_ACTIVE);
		m_uiGroupFlags = TUINT16((m_uiGroupFlags & 0xFF00) | GROUP_Spawner);
	}
	AModelInstance2* pHatch = HatchOf(m_pModelComponent);
	Varen::TModelInstance* pEngine = pHatch != TNULL ? pHatch->GetModelInstance() : TNULL;
	if (pEngine == TNULL) return;
	// The previous render method and its data are kept because RenderHatch hands them on when it
	// draws. They must be read before the method is replaced, or the spawner would save its own
	// callback.
	m_fnSavedRender = pEngine->GetCustomRenderMethod();
	m_pSavedRenderData = pEngine->GetCustomRenderUserData();
	pEngine->SetCustomRenderMethod(RenderHatch, this);
	if (sm_pClosedMaterial == TNULL) CreateClosedMaterial();
}

void AStreetSpawner::CreateHatchCollision()
{
	ASpawnerHatch::CreateCollision(this, HatchOf(m_pModelComponent), COLLISION_LAYER);
}

void AStreetSpawner::CreateClosedMaterial()
{
	sm_pClosedMaterial = ASpawnerHatch::CreateClosedMaterial(HatchOf(m_pModelComponent), CLOSED_TEXTURE);
}

void AStreetSpawner::OnDestroy()
{
	// The material belongs to the class, not to this spawner. Nulling the pointer keeps the next
	// destroyed spawner from destroying it again and lets a later OnCreate make a new one.
	if (sm_pClosedMaterial != TNULL) {
		sm_pClosedMaterial->DestroyMaterial();
		sm_pClosedMaterial = TNULL;
	}
	delete[] m_apSpawned;
	m_apSpawned = TNULL;
	m_iMaxSpawns = 0;
	delete m_pCollisionObject;
	m_pCollisionObject = TNULL;
	ABaseEntity::OnDestroy();
}

// ---- Spawning ------------------------------------------------------------------------------------

TBOOL AStreetSpawner::CanSpawn() const
{
	// Checked twice per timed cycle: before the hatch opens and again at the spawn moment, since
	// other spawners may fill the global cap in between. With 9 street soldiers alive a tenth is
	// allowed; with 10 it is refused.
	if (m_iLiveCount >= m_iMaxSpawns) return TFALSE;
	if (sm_iLiveCountGlobal + 1 > GLOBAL_CAP) return TFALSE;
	return m_iLinkedInstance < 0 || IsLinkedInstanceOpen();
}

TBOOL AStreetSpawner::IsLinkedInstanceOpen() const
{
	// Both conditions must hold: the instance carries the opened flag, and no body of the linked
	// kinds still blocks it. The index must not be negative, which CanSpawn checks first.
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	return (rNeighbours.GetTerrainInstanceFlags(m_iLinkedInstance) & INSTANCE_Opened) != 0 &&
	       rNeighbours.IsTerrainInstanceClear(m_iLinkedInstance, LINKED_BODY_KINDS);
}

// One active viewport camera in range is enough. Without a renderer or viewports the answer is no,
// so a timed spawner stays shut. Squared distances are compared to spare the root: 175 units
// become 30625.
TBOOL AStreetSpawner::IsCameraNear() const
{
	const ARenderer* pRenderer = ARenderer::GetSingleton();
	const AXYZViewportManager* pViewports = pRenderer != TNULL ? pRenderer->GetViewportManager() : TNULL;
	if (pViewports == TNULL) return TFALSE;
	for (TINT i = 0; i < AXYZViewportManager::VIEWPORT_Count; i++) {
		const ACamera* pCamera = pViewports->IsViewportActive(i) ? pViewports->GetCamera(i) : TNULL;
		if (pCamera == TNULL) continue;
		const TVector4& rvCamera = pCamera->GetMatrix().m_mTransform.GetTranslation();
		if (TVector4::DistanceSq(rvCamera, GetPosition()) <= CAMERA_RANGE * CAMERA_RANGE) return TTRUE;
	}
	return TFALSE;
}

void AStreetSpawner::Enable()
{
	// A timed spawner that is already enabled ignores further triggers, so repeats do not restart
	// its countdown. The timer is set to zero, not to the delay, so the first idle update with a
	// positive time step already tries to open.
	if (m_uiSpawnerFlags & SPAWNERFLAG_Timed) {
		if (m_uiSpawnerFlags & (SPAWNERFLAG_Enabled | SPAWNERFLAG_Closed)) return;
		m_fTimer = 0.0f;
		m_Flags &= ~FLAG_DontTick;
		m_uiSpawnerFlags |= SPAWNERFLAG_Enabled;
		return;
	}
	if ((m_uiSpawnerFlags & SPAWNERFLAG_Closed) || m_iState != STATE_Idle || m_iLiveCount >= m_iMaxSpawns) return;
	// The opening lets a soldier out only while enabled.
	m_uiSpawnerFlags |= SPAWNERFLAG_Enabled;
	// UpdateIdle sets this flag on an untimed spawner; unless it is cleared, the opening would
	// never advance.
	m_Flags &= ~FLAG_DontTick;
	SetTicking(TTRUE);
	SetState(STATE_Opening);
}

void AStreetSpawner::StopSpawning()
{
	// An opening hatch is left to finish its animation; OnUpdate then finds the enabled flag gone
	// and goes to closing without spawning. An idle timed spawner is no longer armed.
	m_uiSpawnerFlags &= ~SPAWNERFLAG_Enabled;
	if (m_iState == STATE_Spawning) SetState(STATE_Closing);
}

TVector4 AStreetSpawner::GetSpawnPosition() const
{
	TVector4 vPosition = GetPosition();
	// Subtracting lifts the point, because y grows downwards: a hatch at y 10 gives a soldier at
	// 8.6.
	vPosition.y -= SPAWN_HEIGHT;
	return vPosition;
}

void AStreetSpawner::SpawnSoldier()
{
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	if (pManager == TNULL) return;
	TVector4 vFacing = m_oTransform.AsBasisVector4(2);
	vFacing.w = 1.0f;
	const TINT eType = m_uiSootyType != 0 ? ENEMYTYPE_BatonElite : ENEMYTYPE_Baton;
	AEnemy* pSoldier =
	    pManager->Spawn(eType, GetSpawnPosition(), vFacing, this, AEnemy::DROP_NONE, 0, TFALSE, m_pSquad, m_uiSootyType);
	// No soldier: the hatch still closes and waits its delay.
	if (pSoldier == TNULL) return;
	// CanSpawn has just found fewer live soldiers than slots, so a null slot exists as long as the
	// count matches the filled slots.
	TINT i = 0;
	while (i < m_iMaxSpawns && m_apSpawned[i] != TNULL) i++;
	TASSERT(i < m_iMaxSpawns);
	if (i >= m_iMaxSpawns) {
		// Unreachable while the counts hold; a soldier the spawner cannot hold goes back at once.
		pManager->Despawn(pSoldier);
		return;
	}
	m_apSpawned[i] = pSoldier;
	m_iLiveCount++;
	sm_iLiveCountGlobal++;
	// Remembered so that the closing state can hold this soldier in place.
	m_iLastSpawned = TINT16(i);
}

AEnemy* AStreetSpawner::GetSpawned(TINT a_iSlot) const
{
	// The range test lets callers pass -1, the value of m_iLastSpawned when nobody came out, and
	// get null.
	return a_iSlot >= 0 && a_iSlot < m_iMaxSpawns ? m_apSpawned[a_iSlot] : TNULL;
}

// ---- Frame ---------------------------------------------------------------------------------------

void AStreetSpawner::OnUpdate(TFLOAT a_fDeltaTime)
{
	AVisibleEntity::OnUpdate(a_fDeltaTime);
	// The shut flag lasts only until the next update, so IsDead answers true just briefly after a
	// slam.
	m_uiSpawnerFlags &= ~SPAWNERFLAG_Shut;
	switch (m_iState) {
	case STATE_Idle: UpdateIdle(a_fDeltaTime); break;
	case STATE_Opening:
		if (!IsStateFinished()) break;
		if (m_uiSpawnerFlags & SPAWNERFLAG_Enabled) {
			SetState(STATE_Spawning);
			m_fTimer = SPAWN_TIME;
		} else {
			SetState(STATE_Closing);
		}
		break;
	case STATE_Spawning: UpdateSpawning(a_fDeltaTime); break;
	case STATE_Closing:
		// The new soldier is put back on the spawn point each update until the hatch has closed.
		// If it finished in the meantime its slot is null and nothing is moved.
		if (AEnemy* pSoldier = GetSpawned(m_iLastSpawned)) pSoldier->SetPosition(GetSpawnPosition());
		if (IsStateFinished()) {
			m_iLastSpawned = -1;
			m_fTimer = m_fSpawnDelay;
			SetState(STATE_Idle);
		}
		break;
	default: break;
	}
}

void AStreetSpawner::UpdateIdle(TFLOAT a_fDeltaTime)
{
	SetTicking(TFALSE);
	// Armed means timed and enabled but not closed. The mask is 0x15 and the wanted value 0x5:
	// flags 0x7 pass because StartEnabled is masked out, while 0x15 fails on the closed bit.
	const TBOOL bArmed = (m_uiSpawnerFlags & (SPAWNERFLAG_Timed | SPAWNERFLAG_Enabled | SPAWNERFLAG_Closed)) ==
	                     (SPAWNERFLAG_Timed | SPAWNERFLAG_Enabled);
	if (!bArmed) {
		// With nothing to count down the updates are switched off; Enable or OnReset switches them
		// back on.
		m_Flags |= FLAG_DontTick;
		return;
	}
	m_fTimer -= a_fDeltaTime;
	if (m_fTimer >= 0.0f) return;
	m_fTimer = 0.0f;
	if (CanSpawn() && IsCameraNear()) {
		SetTicking(TTRUE);
		SetState(STATE_Opening);
		return;
	}
	// A refused attempt costs a whole further delay instead of being retried each update, so a
	// camera coming near may wait up to that long.
	m_fTimer = m_fSpawnDelay;
}

void AStreetSpawner::UpdateSpawning(TFLOAT a_fDeltaTime)
{
	const TFLOAT fOld = m_fTimer;
	m_fTimer -= a_fDeltaTime;
	// The clock runs down from 1, and comparing old and new values lets one soldier out on the
	// update that crosses the half: 0.51 to 0.49 spawns, 0.49 to 0.47 does not. A refusal here is
	// not retried in this phase.
	if (fOld > SPAWN_MOMENT && m_fTimer < SPAWN_MOMENT && CanSpawn()) SpawnSoldier();
	if (m_fTimer < 0.0f) SetState(STATE_Closing);
}

// Dropping to low detail abandons a running cycle. What is left on the clock then counts as idle
// time: with 0.7 s of the spawning phase left, a timed spawner tries again after about 0.7 s.
void AStreetSpawner::OnLODChanged(TUINT32 a_uiNewLOD)
{
	AVisibleEntity::OnLODChanged(a_uiNewLOD);
	// The timer keeps its value.
	if (a_uiNewLOD == FLAG_LowLOD && m_iState != STATE_Idle) SetState(STATE_Idle);
}

// ---- Messages ------------------------------------------------------------------------------------

void AStreetSpawner::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_Trigger:
	case MESSAGE_ChallengeEnded:
	case MESSAGE_ChallengeStarted: Enable(); break;
	case MESSAGE_Touched:
		// A mere touch does nothing; the hatch shuts only when the toucher is a hero in the slam
		// part of its Z-jump. MESSAGE_Slam shuts it without asking who sent it.
		if (a_pCaller != TNULL && a_pCaller->IsFlagged(FLAG_Player)) {
			AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
			const TBOOL bHero = rNeighbours.IsHero(a_pCaller);
			TASSERT_SITE(bHero, "a_pCaller->IsA( &TGetClass( APlomEntity ) )", "TASSERT");
			if (bHero && rNeighbours.GetHeroZJumpState(a_pCaller) == AEnemyNeighbours::ZJUMPSTATE_AttackSlam) Shut();
		}
		break;
	case MESSAGE_Slam: Shut(); break;
	case MESSAGE_Finished:
	case MESSAGE_OutOfRange:
	case MESSAGE_Recycled: {
		AEnemy* pSoldier = Varen::TObject::DynamicCast<AEnemy>(a_pCaller);
		TASSERT_SITE(a_pCaller == TNULL || pSoldier != TNULL, "a_pCaller == TNULL || a_pCaller->IsA( &TGetClass( AEnemy ) )",
		             "TASSERT");
		OnSoldierFinished(pSoldier);
		break;
	}
	case MESSAGE_CloseForGood: CloseForGood(); break;
	default: break;
	}
	AVisibleEntity::OnMessage(a_pCaller, a_pPacket);
}

void AStreetSpawner::Shut()
{
	// An idle hatch cannot be shut, so a slam on it neither lengthens the countdown nor sets the
	// flag.
	if (m_iState == STATE_Idle) return;
	SetState(STATE_Idle);
	m_uiSpawnerFlags |= SPAWNERFLAG_Shut;
	m_fTimer = 2.0f * m_fSpawnDelay;
}

// The closed flag must be set before the squad is told, because the squad counts a street spawner
// as finished only once it is closed for good. Soldiers still out keep their slots and report as
// usual.
void AStreetSpawner::CloseForGood()
{
	m_fTimer = m_fSpawnDelay;
	SetState(STATE_Idle);
	m_uiSpawnerFlags |= SPAWNERFLAG_Closed;
	// The squad checks whether all of it is finished.
	if (m_pSquad != TNULL) m_pSquad->OnMemberDied();
}

void AStreetSpawner::OnSoldierFinished(AEnemy* a_pSoldier)
{
	// A null soldier is made to match nothing; otherwise it would match the first empty slot and
	// lower the counts for nobody.
	TINT i = 0;
	while (i < m_iMaxSpawns && (a_pSoldier == TNULL || m_apSpawned[i] != a_pSoldier)) i++;
	TASSERT(i < m_iMaxSpawns);
	// A soldier the spawner does not hold (a stray or repeated report) changes no count.
	if (i >= m_iMaxSpawns) return;
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->Despawn(a_pSoldier);
	FreeSlot(i);
}

// The slot must hold a soldier: both counts drop unconditionally, so freeing an empty one would
// push them below the real number.
void AStreetSpawner::FreeSlot(TINT a_iSlot)
{
	m_apSpawned[a_iSlot] = TNULL;
	m_iLiveCount--;
	sm_iLiveCountGlobal--;
}

void AStreetSpawner::DespawnSoldiers(TBOOL a_bPlayEffect)
{
	for (TINT i = 0; i < m_iMaxSpawns; i++) {
		AEnemy* pSoldier = m_apSpawned[i];
		if (pSoldier == TNULL) continue;
		// The soldier's report (24) normally frees its slot; one that sends none is counted out here.
		pSoldier->Despawn(a_bPlayEffect);
		// The slot is compared again after the call because the report may already have freed it
		// through OnSoldierFinished; freeing it twice would lower the counts twice.
		if (m_apSpawned[i] == pSoldier) FreeSlot(i);
	}
}

void AStreetSpawner::DespawnAll() { DespawnSoldiers(TTRUE); }

void AStreetSpawner::Despawn(TBOOL a_bPlayEffect)
{
	AVisibleEntity::Despawn(a_bPlayEffect);
	DespawnSoldiers(a_bPlayEffect);
}

void AStreetSpawner::OnReset(ABaseEntity* a_pCaller)
{
	AVisibleEntity::OnReset(a_pCaller);
	m_fTimer = m_fSpawnDelay;
	SetState(STATE_Idle);
	SetTicking(TFALSE);
	// The slots are only forgotten here; no soldier is despawned and the global count is not
	// touched, as it is zeroed separately on a restart.
	for (TINT i = 0; i < m_iMaxSpawns; i++) m_apSpawned[i] = TNULL;
	m_uiSpawnerFlags &= ~(SPAWNERFLAG_Shut | SPAWNERFLAG_Closed);
	m_iLiveCount = 0;
	m_iLastSpawned = -1;
	// Goes back to the placed setting, so enabling or stopping during play does not survive a
	// reset.
	if (m_uiSpawnerFlags & SPAWNERFLAG_StartEnabled) {
		m_uiSpawnerFlags |= SPAWNERFLAG_Enabled;
		m_Flags &= ~FLAG_DontTick;
	} else {
		m_uiSpawnerFlags &= ~SPAWNERFLAG_Enabled;
	}
}

// ---- Drawing -------------------------------------------------------------------------------------

void AStreetSpawner::RenderHatch(Varen::TModelInstance* a_pModelInstance, void* a_pSpawner)
{
	const AStreetSpawner* pSpawner = static_cast<AStreetSpawner*>(a_pSpawner);
	ASpawnerHatch::Render(a_pModelInstance, pSpawner->IsClosed() ? sm_pClosedMaterial : TNULL, pSpawner->m_fnSavedRender,
	                      pSpawner->m_pSavedRenderData);
}
