/*
 * Decides when one placed enemy is borrowed from the manager's pools and when it goes back. A
 * spawn starts from a rise to medium detail, from the end of a wait for a linked terrain instance,
 * or from the owning trigger, and all three go through SpawnEnemy. The enemy's end comes back as a
 * message, and most of those paths lead to Finish, which marks the wrapper done. The bits in
 * m_uiFlags carry this state between calls; the spawned bit and m_pSpawnedEnemy must change
 * together.
 */
#include "game/Entities/AEnemyWrapper/AEnemyWrapper.h"

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/ALeechbot2/ALeechBot2.h"
#include "game/Entities/APropTriggerEnemyGroup/APropTriggerEnemyGroup.h"
#include "game/Entities/ASquad/ASquad.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "game/Entities/Enemies/AEnemyNeighbours.h"

using Varen::TVector4;

TDEFINE_CLASS(AEnemyWrapper, ABaseEntity);

AEnemyWrapper::AEnemyWrapper()
    : m_pSpawnedEnemy(TNULL), m_iSpawner(-1), m_iOwnerTrigger(-1), m_iLinkedInstance(-1), m_iEnemyType(ENEMYTYPE_INVALID),
      m_uiFlags(0), m_uiCustomData(0)
{
	m_Flags |= FLAG_EnemyWrapper;
	SetHashed(TFALSE);
	// Ticking stays off until StartWaiting clears this flag.
	m_Flags |= FLAG_DontTick;
}

AEnemyWrapper::~AEnemyWrapper() = default;

// ---- Parameters ----------------------------------------------------------------------------------

namespace {

// The low byte of a byte-sized key; a value outside a byte is logged and leaves the key unread.
TBOOL ReadByte(const AEntityLoader::EntityData& a_rData, const TCHAR* a_szKey, TUINT8& a_ruiValue)
{
	TINT32 iValue = 0;
	if (!a_rData.GetInt(iValue, a_szKey)) return TFALSE;
	// Refused rather than cut to its low byte: 259 would otherwise pass as 3. The caller's value
	// stays as it was.
	if (iValue < 0 || iValue > 0xFF) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_WARNING, "Enemy wrapper %d: %s %d refused", a_rData.m_iID, a_szKey, iValue);
		return TFALSE;
	}
	a_ruiValue = TUINT8(iValue);
	return TTRUE;
}

} // namespace

void AEnemyWrapper::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	ABaseEntity::ReadParams(a_rData);
	TASSERT_SITE(a_rData.GetWaypointSetTargetCount() == 0,
	             "TSTATICCAST( const AEntityLoader::EntityData, &a_rParams )->GetWaypointSetTargetCount() == 0", "TASSERT");

	TINT32 iType = ENEMYTYPE_INVALID;
	const TBOOL bFound = a_rData.GetInt(iType, "EnemyType");
	TASSERT(bFound);
	// A type outside the manager's pools would index past them at every spawn.
	if (bFound && !AEnemyManager::IsValidType(iType)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy wrapper %d: EnemyType %d refused", a_rData.m_iID, iType);
		iType = ENEMYTYPE_INVALID;
	}
	m_iEnemyType = TINT8(iType);

	TUINT8 uiData = 0;
	if (ReadByte(a_rData, "CustomData", uiData)) m_uiCustomData = uiData;
	// The two keys are added into one byte, so the sum wraps: 200 and 100 give 44. With 3 and 128
	// the sum is 131, whose low 7 bits are still 3.
	if (ReadByte(a_rData, "CustomData2", uiData)) m_uiCustomData = TUINT8(m_uiCustomData + uiData);

	TBOOL bPersistent = TFALSE;
	if (a_rData.GetBool(bPersistent, "Persistent") && bPersistent) m_uiFlags |= WFLAG_PERSISTENT;

	TINT32 iInstance = -1;
	// A missing key keeps -1, which means no linked instance; the checks and lookups below rely on
	// that value.
	a_rData.GetInt(iInstance, "LinkedInstance");
	// The terrain is loaded before the placed entities, so its instance count is known here.
	if (iInstance != -1 && (iInstance < 0 || iInstance >= AEnemyNeighbours::Get().GetNumTerrainInstances())) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Enemy wrapper %d: LinkedInstance %d refused", a_rData.m_iID, iInstance);
		iInstance = -1;
	}
	m_iLinkedInstance = TINT16(iInstance);
}

// ---- Links ---------------------------------------------------------------------------------------

ABaseEntity* AEnemyWrapper::GetOwnerTrigger() const
{
	// The link is kept as an entity id, not a pointer, and is looked up at each call.
	return m_iOwnerTrigger < 0 ? TNULL : ABaseEntity::FindIDEntity(m_iOwnerTrigger);
}

void AEnemyWrapper::SetOwnerTrigger(ABaseEntity* a_pTrigger)
{
	TASSERT_SITE(TNULL != a_pTrigger, "TNULL != a_pTrigger", "TASSERT");
	if (a_pTrigger == TNULL) return;
	TASSERT_SITE(-1 == m_iOwnerTrigger || a_pTrigger == GetOwnerTrigger(),
	             "-1 == m_iOwnerTrigger || a_pTrigger == GetOwnerTrigger()", "TASSERT");
	TASSERT_SITE(a_pTrigger->GetID() > -1, "a_pTrigger->GetID() > -1", "TASSERT");
	TASSERT_SITE(ABaseEntity::FindIDEntity(a_pTrigger->GetID()) == a_pTrigger,
	             "FindIDEntity( a_pTrigger->GetID() ) == a_pTrigger", "TASSERT");
	// From here on a rise in detail alone spawns nothing until the trigger has released the
	// wrapper once; see OnLODChanged.
	m_uiFlags |= WFLAG_OWNED;
	m_iOwnerTrigger = a_pTrigger->GetID();
}

ASquad* AEnemyWrapper::GetSquad() const
{
	return m_iSpawner < 0 ? TNULL : Varen::TObject::DynamicCast<ASquad>(ABaseEntity::FindIDEntity(m_iSpawner));
}

// The squad must not be null and must already be findable by its id, because m_iSpawner keeps just
// that id.
void AEnemyWrapper::SetSquad(ASquad* a_pSquad)
{
	TASSERT_SITE(!a_pSquad->IsPooled(), "!a_pSquad->IsPooled()", "TASSERT");
	m_iSpawner = a_pSquad->GetID();
	TASSERT_SITE(m_iSpawner > -1 && ABaseEntity::FindIDEntity(m_iSpawner) == a_pSquad,
	             "m_iSpawner > -1 && FindIDEntity( m_iSpawner ) == a_pSquad", "TASSERT");
}

TVector4 AEnemyWrapper::GetPosition() const
{
	return m_pSpawnedEnemy != TNULL ? m_pSpawnedEnemy->GetPosition() : GetTransform().GetTranslation();
}

TBOOL AEnemyWrapper::IsFullLeechBot() const
{
	// The top bit is ignored, so 0x83 counts as 3, a full leech bot.
	const TINT iKind = m_uiCustomData & 0x7F;
	return m_iEnemyType == ENEMYTYPE_LeechBot && iKind >= FULL_LEECHBOT_FIRST && iKind <= FULL_LEECHBOT_LAST;
}

TBOOL AEnemyWrapper::IsLinkedInstanceClear(TUINT32 a_uiBodyKinds) const
{
	return m_iLinkedInstance != -1 && AEnemyNeighbours::Get().IsTerrainInstanceClear(m_iLinkedInstance, a_uiBodyKinds);
}

TBOOL AEnemyWrapper::HasActiveLinkedBody(TUINT32 a_uiBodyKinds) const
{
	return m_iLinkedInstance != -1 && AEnemyNeighbours::Get().HasActiveTerrainBody(m_iLinkedInstance, a_uiBodyKinds);
}

// ---- Spawning and taking back --------------------------------------------------------------------

TFLOAT AEnemyWrapper::GetDropHeight(const ASquad* a_pSquad, TFLOAT a_fX, TINT16 a_iDropHeight, TINT16 a_iDropRange)
{
	TFLOAT fAcross;
	// With lowest x 10 and extent 20, a wrapper at x 15 gets 0.25; a drop height of 40 and a range
	// of 8 then give 42. The extent test also keeps a squad with no width from dividing by zero.
	if (a_pSquad != TNULL && a_pSquad->GetExtentX() > 0.0f) fAcross = (a_fX - a_pSquad->GetLowestX()) / a_pSquad->GetExtentX();
	else fAcross = AEnemyNeighbours::Get().GetRandomFloat();
	return TFLOAT(a_iDropHeight) + fAcross * TFLOAT(a_iDropRange);
}

void AEnemyWrapper::SpawnEnemy(TUINT8 a_uiDropType, TUINT16 a_uiDropCount, TBOOL a_bFromTrigger)
{
	TASSERT_SITE(!(m_uiFlags & WFLAG_SPAWNED), "!( m_uiFlags & WFLAG_SPAWNED )", "TASSERT");
	// A second enemy would leave the first one active with an owner that forgot it.
	if (m_uiFlags & WFLAG_SPAWNED) return;
	// A refused type was logged when it was read.
	if (!AEnemyManager::IsValidType(m_iEnemyType)) return;
	// A mode that pools none of the type wants none: no pool has run dry.
	if (!AEnemyManager::IsPooledInLevelMode(m_iEnemyType)) return;
	AEnemyManager* pManager = AEnemyManager::GetSingleton();
	if (pManager == TNULL) return;

	TVector4 vPosition = GetTransform().GetTranslation();
	ASquad* pSquad = GetSquad();
	// A full leech bot released by the trigger starts hidden at the wrapper's own spot instead of
	// dropping in from above.
	const TBOOL bHide = a_bFromTrigger && IsFullLeechBot();
	if (a_bFromTrigger && !bHide) {
		const APropTriggerEnemyGroup* pGroup = Varen::TObject::DynamicCast<APropTriggerEnemyGroup>(GetOwnerTrigger());
		// An owner that is not an enemy group, or no owner, gives no drop at all.
		const TINT16 iDropHeight = pGroup != TNULL ? pGroup->GetDropHeight() : TINT16(0);
		const TINT16 iDropRange = pGroup != TNULL ? pGroup->GetDropRange() : TINT16(0);
		// y points down: the enemy starts this far higher.
		vPosition.y -= GetDropHeight(pSquad, vPosition.x, iDropHeight, iDropRange);
	}
	TVector4 vFacing = GetTransform().AsBasisVector4(2);
	vFacing.w = 1.0f;

	m_pSpawnedEnemy = pManager->Spawn(m_iEnemyType, vPosition, vFacing, this, a_uiDropType, TINT16(a_uiDropCount), TFALSE,
	                                  pSquad, m_uiCustomData);
	TASSERT_SITE(m_pSpawnedEnemy, "m_pSpawnedEnemy", "TASSERT");
	// The spawned bit is still clear here, so a later rise in detail or release can try again.
	if (m_pSpawnedEnemy == TNULL) return;
	m_uiFlags |= WFLAG_SPAWNED;
	if (!a_bFromTrigger) return;
	if (!bHide) m_pSpawnedEnemy->StartCatchUp();
	else if (ALeechBot2* pLeechBot = Varen::TObject::DynamicCast<ALeechBot2>(m_pSpawnedEnemy)) pLeechBot->Hide();
}

void AEnemyWrapper::DespawnEnemy()
{
	TASSERT_SITE(m_uiFlags & WFLAG_SPAWNED, "m_uiFlags & WFLAG_SPAWNED", "TASSERT");
	if (!(m_uiFlags & WFLAG_SPAWNED)) return;
	AEnemy* pEnemy = m_pSpawnedEnemy;
	// Both are cleared before the manager is called, so a call back into the wrapper during
	// Despawn finds nothing left to give back.
	m_uiFlags &= ~WFLAG_SPAWNED;
	m_pSpawnedEnemy = TNULL;
	if (AEnemyManager* pManager = AEnemyManager::GetSingleton()) pManager->Despawn(pEnemy);
}

// Also works with no enemy out: the wrapper is then just marked done, which stops the next rise in
// detail from spawning one.
void AEnemyWrapper::Finish()
{
	m_uiFlags |= WFLAG_DONE;
	if (m_uiFlags & WFLAG_SPAWNED) DespawnEnemy();
}

void AEnemyWrapper::OnEnemyFinished()
{
	// The group is told first, while the enemy is still held, so GetPosition still gives the
	// enemy's place; after Finish it falls back to the wrapper's own.
	if (APropTriggerEnemyGroup* pGroup = Varen::TObject::DynamicCast<APropTriggerEnemyGroup>(GetOwnerTrigger()))
		pGroup->OnEnemyFinished(this);
	Finish();
}

void AEnemyWrapper::RequestDespawn()
{
	Finish();
}

void AEnemyWrapper::SpawnForTrigger(TUINT8 a_uiDropType, TUINT16 a_uiDropCount)
{
	TASSERT_SITE(ENEMYTYPE_INVALID < GetEnemyType() && GetEnemyType() < ENEMYTYPE_COUNT,
	             "ENEMYTYPE_INVALID < GetEnemyType() && GetEnemyType() < ENEMYTYPE_COUNT", "TASSERT");
	// At low detail nothing spawns now, but the triggered bit set below lets the next rise to
	// medium spawn the enemy, at the wrapper's spot and without a drop.
	if (GetLOD() != FLAG_LowLOD && !(m_uiFlags & WFLAG_SPAWNED)) SpawnEnemy(a_uiDropType, a_uiDropCount, TTRUE);
	// Clearing done lets the trigger release the same wrapper again in a later wave.
	m_uiFlags &= ~WFLAG_DONE;
	m_uiFlags |= WFLAG_TRIGGERED;
}

// ---- Detail, ticking, messages and reset ---------------------------------------------------------

void AEnemyWrapper::StartWaiting()
{
	m_uiFlags |= WFLAG_WAITING;
	m_Flags &= ~FLAG_DontTick;
}

void AEnemyWrapper::StopWaiting()
{
	m_Flags |= FLAG_DontTick;
	m_uiFlags &= ~WFLAG_WAITING;
}

void AEnemyWrapper::OnLODChanged(TUINT32 a_uiLODFlags)
{
	if (a_uiLODFlags == FLAG_LowLOD) {
		// Without the persistent bit, done stays set and the enemy does not return when the area
		// comes near again.
		if ((m_uiFlags & WFLAG_DONE) && (m_uiFlags & WFLAG_PERSISTENT)) m_uiFlags &= ~WFLAG_DONE;
		// A wait is given up at low detail; the next rise to medium tests the instance afresh. An
		// enemy already out is left alone here.
		if (m_uiFlags & WFLAG_WAITING) StopWaiting();
		return;
	}
	if (a_uiLODFlags != FLAG_MediumLOD) return;
	if (m_uiFlags & (WFLAG_DONE | WFLAG_SPAWNED)) return;
	if ((m_uiFlags & WFLAG_OWNED) && !(m_uiFlags & WFLAG_TRIGGERED)) return;
	AEnemyNeighbours& rNeighbours = AEnemyNeighbours::Get();
	// With a link, the instance must be active and have none of the listed bodies active. If
	// either fails the wrapper waits, and OnUpdate then looks at the active flag alone.
	const TBOOL bReady = m_iLinkedInstance == -1 || ((rNeighbours.GetTerrainInstanceFlags(m_iLinkedInstance) & INSTANCE_Active) &&
	                                                 IsLinkedInstanceClear(INSTANCE_BodyKinds));
	if (bReady) SpawnEnemy(DROP_NONE, 0, TFALSE);
	else StartWaiting();
}

void AEnemyWrapper::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (!(m_uiFlags & WFLAG_WAITING)) return;
	ABaseEntity::OnUpdate(a_fDeltaTime);
	TASSERT_SITE(m_iLinkedInstance != -1, "m_iLinkedInstance != -1", "TASSERT");
	if (!(AEnemyNeighbours::Get().GetTerrainInstanceFlags(m_iLinkedInstance) & INSTANCE_Active)) return;
	SpawnEnemy(DROP_NONE, 0, TFALSE);
	// The wait ends whether or not the spawn succeeded, so a failed one is not retried every tick.
	StopWaiting();
}

void AEnemyWrapper::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	switch (a_pPacket->GetMessage()) {
	case MESSAGE_Finished:
		OnEnemyFinished();
		break;
	case MESSAGE_Reset:
		// The message is passed on to an enemy that is out. A full leech bot that is not out
		// counts as finished instead, so its group still hears of it.
		if (m_uiFlags & WFLAG_SPAWNED) m_pSpawnedEnemy->OnMessage(this, a_pPacket);
		else if (IsFullLeechBot()) OnEnemyFinished();
		break;
	case MESSAGE_OutOfRange:
		// Not done: the enemy spawns again at the next change to medium detail.
		DespawnEnemy();
		break;
	case MESSAGE_Recycled:
		// The owner gets its own message here instead of the group's OnEnemyFinished, and gets it
		// before Finish lets the enemy go.
		if (ABaseEntity* pTrigger = GetOwnerTrigger()) {
			AEntityIOPacket oPacket(MESSAGE_OwnerRecycled, 0);
			pTrigger->OnMessage(this, &oPacket);
		}
		Finish();
		break;
	case AEntityIOPacket::MESSAGE_DESPAWN:
		// Ends the enemy without telling the owner trigger.
		Finish();
		break;
	default:
		break;
	}
}

void AEnemyWrapper::OnReset(ABaseEntity* a_pCaller)
{
	// The owned and persistent bits stay, since they come from the level setup and not from play.
	m_uiFlags &= ~(WFLAG_DONE | WFLAG_SPAWNED | WFLAG_TRIGGERED);
	// The enemy manager switches every enemy off at a restart.
	m_pSpawnedEnemy = TNULL;
	ABaseEntity::OnReset(a_pCaller);
}
