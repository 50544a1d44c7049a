/*
 * Builds a small enemy level in memory and records what enemies do in it, so that tests can
 * compare plain lists. EnemyLevel turns a LevelData into an entity data image, loads it, starts
 * the entity system and creates the manager, after which CreatePools has to run before an enemy
 * can be spawned. Messages and behaviour jobs go to two logs shared by the whole process, which
 * each level clears when it starts and ends. Calls to the enemies' surroundings go to the
 * installed FakeEnemyNeighbours, which answers from fields the test sets and keeps its own list of
 * calls.
 */
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

#include <cstdio>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APooledEntityManager.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"

namespace EnemyTest {

TDEFINE_CLASS(ATestEnemy, AEnemy);

using Varen::TVector4;

// The entries hold bare pointers, so an old log could match a new entity at a reused address;
// EnemyLevel clears it for that reason among others.
std::vector<Message>& MessageLog()
{
	static std::vector<Message> s_vecLog;
	return s_vecLog;
}

std::vector<TINT32> MessagesTo(const ABaseEntity* a_pReceiver)
{
	std::vector<TINT32> vecIds;
	for (const Message& rMessage : MessageLog())
		if (rMessage.m_pReceiver == a_pReceiver) vecIds.push_back(rMessage.m_iMessage);
	return vecIds;
}

std::vector<std::string>& JobLog()
{
	static std::vector<std::string> s_vecLog;
	return s_vecLog;
}

void ARecordingEntity::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// The id and parameter are copied out, so the entry stays valid after a packet on the caller's
	// stack is gone.
	MessageLog().push_back({this, a_pCaller, a_pPacket->GetMessage(), a_pPacket->GetParam()});
}

// ---- Hero double ---------------------------------------------------------------------------------

AHeroDouble::AHeroDouble()
{
	m_Flags |= FLAG_Player | FLAG_Visible;
}

void AHeroDouble::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	MessageLog().push_back({this, a_pCaller, a_pPacket->GetMessage(), a_pPacket->GetParam()});
}

// With 100 points, a cost of 30 leaves 70 and returns 0. With 40 points, a cost of 100 returns 60
// and leaves the hero without paint.
TUINT32 AHeroDouble::SpendPaint(TUINT32 a_uiPoints, TBOOL a_bHarm)
{
	// Invulnerability counts only against harm, so a voluntary cost is still paid, while full
	// paint covers both. Both checks precede the one for a dead hero, so a protected dead hero
	// reports nothing missing.
	if (a_bHarm && (m_uiFlags & (FLAG_Invulnerable | AEnemyNeighbours::HEROFLAG_PhysicsSuspended)) != 0) return 0;
	if ((m_uiFlags & FLAG_FullPaint) != 0) return 0;
	if (m_iState == AEnemyNeighbours::HEROSTATE_Dead) return a_uiPoints;
	// The comparison is strict: paying exactly the last points returns 0 missing but still goes on
	// to the loss of paint below.
	if (m_uiPoints > a_uiPoints) {
		m_uiPoints -= a_uiPoints;
		return 0;
	}
	// Cannot wrap around, as the points are at most the amount here.
	const TUINT32 uiMissing = a_uiPoints - m_uiPoints;
	m_uiPoints = 0;
	if (m_iColour == COLOUR_INK) m_iState = AEnemyNeighbours::HEROSTATE_Dead;
	else m_iColour = 0;
	return uiMissing;
}

// ---- Neighbours ---------------------------------------------------------------------------------

FakeEnemyNeighbours::FakeEnemyNeighbours() : m_pPrevious(AEnemyNeighbours::Install(this)) {}

// Puts back the neighbours found at construction, so nested fakes have to be destroyed in reverse
// order.
FakeEnemyNeighbours::~FakeEnemyNeighbours()
{
	AEnemyNeighbours::Install(m_pPrevious);
}

ABaseEntity* FakeEnemyNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	return a_iPlayer >= 0 && a_iPlayer < TINT(m_vecHeroes.size()) ? m_vecHeroes[a_iPlayer] : TNULL;
}

TINT FakeEnemyNeighbours::GetPlayerIndex(ABaseEntity* a_pEntity)
{
	for (size_t i = 0; i < m_vecHeroes.size(); i++)
		if (m_vecHeroes[i] == a_pEntity) return TINT(i);
	return NO_PLAYER;
}

namespace {

// Membership in the player list is what makes the cast valid, since AddHero accepts only hero
// doubles. Other entities and null give null, and the getters below then answer with a neutral
// value.
AHeroDouble* AsHero(FakeEnemyNeighbours& a_rNeighbours, ABaseEntity* a_pEntity)
{
	return a_rNeighbours.GetPlayerIndex(a_pEntity) == AEnemyNeighbours::NO_PLAYER ? TNULL : static_cast<AHeroDouble*>(a_pEntity);
}

} // namespace

TINT FakeEnemyNeighbours::GetHeroState(ABaseEntity* a_pHero)
{
	AHeroDouble* pHero = AsHero(*this, a_pHero);
	return pHero != TNULL ? pHero->m_iState : 0;
}

TUINT32 FakeEnemyNeighbours::GetHeroFlags(ABaseEntity* a_pHero)
{
	AHeroDouble* pHero = AsHero(*this, a_pHero);
	return pHero != TNULL ? pHero->m_uiFlags : 0;
}

TFLOAT FakeEnemyNeighbours::GetHeroUntouchableTime(ABaseEntity* a_pHero)
{
	AHeroDouble* pHero = AsHero(*this, a_pHero);
	return pHero != TNULL ? pHero->m_fUntouchableTime : -1.0f;
}

void FakeEnemyNeighbours::ForgetZJumpTarget(ABaseEntity*)
{
	Record("ForgetZJumpTarget");
}

TINT FakeEnemyNeighbours::GetComboState(TINT a_iPlayer)
{
	// The mask keeps the index within the four slots, so player 5 shares slot 1. StartCombo uses
	// the same mask but records the number unmasked.
	return m_aiComboState[a_iPlayer & 3];
}

void FakeEnemyNeighbours::IncrementCombo(TINT a_iPlayer)
{
	// Only the call is recorded; the combo state stays as the test or StartCombo left it.
	Record("IncrementCombo " + std::to_string(a_iPlayer));
}

void FakeEnemyNeighbours::StartCombo(TINT a_iPlayer, TINT a_iState)
{
	m_aiComboState[a_iPlayer & 3] = a_iState;
	Record("StartCombo " + std::to_string(a_iPlayer) + " " + std::to_string(a_iState));
}

void FakeEnemyNeighbours::AddComboScore(TINT a_iPlayer, const TVector4& a_rvPosition, TINT a_iPoints)
{
	char acLine[96];
	// %g drops trailing zeros, so a position of 45.0 is recorded as 45 and expected lines have to
	// be written that way.
	std::snprintf(acLine, sizeof(acLine), "AddComboScore %d %d at %g %g %g", a_iPlayer, a_iPoints, a_rvPosition.x,
	              a_rvPosition.y, a_rvPosition.z);
	Record(acLine);
}

void FakeEnemyNeighbours::OnEnemyDestroyed(TINT a_iID)
{
	Record("OnEnemyDestroyed " + std::to_string(a_iID));
}

TBOOL FakeEnemyNeighbours::PlayEffectFor(const TCHAR* a_szName, const TVector4&, const TCHAR*)
{
	// The failed request gets a different prefix, so a search for "PlayEffect" finds only effects
	// that were played.
	if (m_bNoFreeInstance) {
		Record(std::string("no free effect ") + a_szName);
		return TFALSE;
	}
	Record(std::string("PlayEffect ") + a_szName);
	return TTRUE;
}

TFLOAT FakeEnemyNeighbours::GetRandomFloat()
{
	// Each call uses up one scripted value, so a test has to list them in the order in which the
	// code under test draws them.
	if (m_dqRandom.empty()) return 0.0f;
	const TFLOAT fValue = m_dqRandom.front();
	m_dqRandom.pop_front();
	return fValue;
}

std::vector<std::string> FakeEnemyNeighbours::CallsStartingWith(const std::string& a_strPrefix) const
{
	// A line shorter than the prefix does not match, and an empty prefix returns every call.
	std::vector<std::string> vecCalls;
	for (const std::string& rCall : m_vecCalls)
		if (rCall.compare(0, a_strPrefix.size(), a_strPrefix) == 0) vecCalls.push_back(rCall);
	return vecCalls;
}

// ---- Test kind --------------------------------------------------------------------------------------

namespace {

std::string LabelOf(const ABaseEntity* a_pEntity)
{
	const AEnemy* pEnemy = Varen::TObject::DynamicCast<AEnemy>(a_pEntity);
	// The label exists only on test enemies, so the kind is checked before the cast; other owners
	// are logged as "?".
	return pEnemy != TNULL && pEnemy->IsA(&TGetClass(ATestEnemy)) ? static_cast<const ATestEnemy*>(pEnemy)->m_strLabel : "?";
}

} // namespace

// The base version is not called, so an enemy with this behaviour never perceives anything: only
// the fact and order of the job are logged.
void RecordingBehaviour::UpdatePerception()
{
	JobLog().push_back("perceive " + LabelOf(GetOwner()));
}

void RecordingBehaviour::UpdateKnownEnemies(TFLOAT a_fElapsed)
{
	char acTime[32];
	std::snprintf(acTime, sizeof(acTime), "%g", a_fElapsed);
	JobLog().push_back("think " + LabelOf(GetOwner()) + " " + acTime);
}

void RecordingBehaviour::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	JobLog().push_back("behaviour " + LabelOf(GetOwner()) + " " + std::to_string(a_pPacket->GetMessage()));
}

TBOOL RecordingSchedule::SetSchedule(TINT a_eSchedule)
{
	// The request is noted and reported as accepted, but no schedule is started.
	m_vecSchedules.push_back(a_eSchedule);
	return TTRUE;
}

AAIBehaviour* ATestEnemy::CreateBehaviour()
{
	m_pBehaviour = new RecordingBehaviour(this);
	return m_pBehaviour;
}

AAISchedule* ATestEnemy::CreateSchedule()
{
	// ATestEnemy::Schedule() casts m_pSchedule to this type without a check, so an override that
	// creates another kind would break it.
	m_pSchedule = new RecordingSchedule(this);
	return m_pSchedule;
}

// ---- Level -----------------------------------------------------------------------------------------

LevelData::LevelData()
{
	for (TINT i = 0; i < ENEMYTYPE_COUNT; i++) {
		m_aTypes[i].m_strClass = "ATestEnemy";
		m_aTypes[i].m_iEnemyType = i;
	}
}

namespace {

// The entity data of the level: the movement data, the manager's record and the four types'.
VarenFormats::RecordImage EntityDataImage(const LevelData& a_rData)
{
	VarenFormats::EntityDataBuilder oBuilder;
	VarenFormats::RecordImage oImage = oBuilder.Build();
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	if (a_rData.m_bManagerRecord) VarenFormats::WriteEnemyManagerData(oImage, a_rData.m_oManager);
	// The short type is held back here because truncation cuts off everything behind it; written
	// in its usual place, it would take later records along.
	for (TINT i = 0; i < ENEMYTYPE_COUNT; i++)
		if (i != a_rData.m_iShortType) VarenFormats::WriteEnemyData(oImage, AEnemyManager::GetTypeName(i), a_rData.m_aTypes[i]);
	if (AEnemyManager::IsValidType(a_rData.m_iShortType)) {
		const TINT iShort = a_rData.m_iShortType;
		const uint32_t uiRecord = VarenFormats::WriteEnemyData(oImage, AEnemyManager::GetTypeName(iShort), a_rData.m_aTypes[iShort]);
		// The image ends the given number of bytes after the record's start: a record at 1000 with
		// 16 bytes kept ends the image at 1016.
		oImage.Truncate(uiRecord + a_rData.m_uiShortBytes);
	}
	return oImage;
}

} // namespace

EnemyLevel::EnemyLevel(const LevelData& a_rData)
{
	// The files have to be in place before Load reads them, and the entity system has to run
	// before its factory can be fetched for the hash. The logs are cleared last, so nothing logged
	// during the setup reaches the test.
	GameTest::AddEntityDataFiles(m_oFiles, EntityDataImage(a_rData));
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	m_pFactory = AEntityFactory::GetSingleton();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	m_pManager = new AEnemyManager(&m_oAllocator);
	MessageLog().clear();
	JobLog().clear();
}

EnemyLevel::~EnemyLevel()
{
	// Teardown runs from the users to what they use: enemies, pools, remaining entities, the
	// manager, the entity system and finally the data. The pool manager may be absent, hence the
	// check.
	m_pManager->DestroyAll();
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
	m_pFactory->DestroyAllEntities();
	delete m_pManager;
	StopEntitySystem();
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	delete pData;
	MessageLog().clear();
	JobLog().clear();
}

void EnemyLevel::ReloadEntityData(const LevelData& a_rData)
{
	AEntityData* pData = AEntityData::GetSingleton();
	// The old data is unloaded before the files change. Pools and enemies that already exist are
	// not rebuilt here.
	pData->Unload();
	GameTest::AddEntityDataFiles(m_oFiles, EntityDataImage(a_rData));
	pData->Load();
}

void EnemyLevel::CreatePools(const std::vector<std::pair<TINT32, TINT32>>& a_rPairs)
{
	TINT iTotal = 0;
	for (const auto& rPair : a_rPairs) {
		// The pool is requested even for an invalid type, so tests can try one; only the labelling
		// is skipped, because there is no free list to walk.
		iTotal += m_pManager->CreatePool(rPair.first, rPair.second);
		if (!AEnemyManager::IsValidType(rPair.first)) continue;
		// Letters follow the free list's order, so the first enemy of type 0 is "0a" and the next
		// "0b".
		TINT iLetter = 0;
		for (AEnemyManager::EnemyList::Iterator it = m_pManager->GetFreeList(rPair.first).Begin();
		     it != m_pManager->GetFreeList(rPair.first).End(); ++it) {
			if (ATestEnemy* pEnemy = Varen::TObject::DynamicCast<ATestEnemy>(it->m_pEnemy))
				pEnemy->m_strLabel = std::to_string(rPair.first) + char('a' + iLetter);
			iLetter++;
		}
	}
	// The update nodes are shared by all types, so they are created once, from the sum over all
	// pairs.
	m_pManager->CreateUpdateNodes(iTotal);
	m_pManager->PrepareComponents();
	m_pManager->FinishLevelLoad();
}

AEnemy* EnemyLevel::Spawn(TINT a_eType, ABaseEntity* a_pOwner, const TVector4& a_rvPosition)
{
	// Spawns without a squad or drop; members of a squad are spawned through Manager() instead.
	return m_pManager->Spawn(a_eType, a_rvPosition, TVector4(0.0f, 0.0f, 1.0f, 0.0f), a_pOwner, AEnemy::DROP_NONE, 0, TFALSE,
	                         TNULL, 0);
}

// ---- Squads and placed wrappers ---------------------------------------------------

TBOOL FakeEnemyNeighbours::IsCurrentChallengeTarget(ABaseEntity* a_pEntity)
{
	for (const ABaseEntity* pTarget : m_vecChallengeTargets)
		if (pTarget == a_pEntity) return TTRUE;
	return TFALSE;
}

void FakeEnemyNeighbours::SpawnPickupNearPlayer(TINT a_ePoolType, TINT a_iPlayer)
{
	Record("pickup " + std::to_string(a_ePoolType) + " " + std::to_string(a_iPlayer));
}

TUINT32 FakeEnemyNeighbours::GetTerrainInstanceFlags(TINT a_iInstance)
{
	return a_iInstance >= 0 && a_iInstance < GetNumTerrainInstances() ? m_vecInstances[a_iInstance].m_uiFlags : 0;
}

TBOOL FakeEnemyNeighbours::IsTerrainInstanceClear(TINT a_iInstance, TUINT32 a_uiBodyKinds)
{
	// An unknown instance is neither clear here nor active in HasActiveTerrainBody, so the two are
	// not opposites. With active kinds 2, asking for kind 1 is clear and asking for 2 is not.
	if (a_iInstance < 0 || a_iInstance >= GetNumTerrainInstances()) return TFALSE;
	const TerrainInstance& rInstance = m_vecInstances[a_iInstance];
	return rInstance.m_bCollisionInstance && (rInstance.m_uiActiveBodyKinds & a_uiBodyKinds) == 0;
}

TBOOL FakeEnemyNeighbours::HasActiveTerrainBody(TINT a_iInstance, TUINT32 a_uiBodyKinds)
{
	if (a_iInstance < 0 || a_iInstance >= GetNumTerrainInstances()) return TFALSE;
	const TerrainInstance& rInstance = m_vecInstances[a_iInstance];
	// A single shared bit is enough: active kinds 2 match a query for 3.
	return rInstance.m_bCollisionInstance && (rInstance.m_uiActiveBodyKinds & a_uiBodyKinds) != 0;
}

// ---- Perception and surround records ---------------------------------------------

TDEFINE_CLASS(AWatchfulEnemy, ATestEnemy);

namespace {

// The real behaviour, with the stuck weight its enemy is given.
class WatchfulBehaviour : public AEnemyBehaviour
{
public:
	using AEnemyBehaviour::AEnemyBehaviour;

protected:
	// Read from the enemy at each call, so a test can change the weight after the spawn. The cast
	// holds because only AWatchfulEnemy creates this behaviour.
	TFLOAT GetStuckWeight() override { return static_cast<AWatchfulEnemy*>(GetOwner())->m_fStuckWeight; }
};

} // namespace

AAIBehaviour* AWatchfulEnemy::CreateBehaviour()
{
	// Replaces the recording behaviour, so these enemies add no lines to JobLog; the recording
	// schedule is inherited unchanged.
	m_pBehaviour = new WatchfulBehaviour(this);
	return m_pBehaviour;
}

LevelData WatchfulLevelData()
{
	LevelData oData;
	// Only the class name changes; the type numbers set by LevelData's constructor stay. Tests
	// that cast spawned enemies to AWatchfulEnemy depend on this data.
	for (VarenFormats::EnemyData& rType : oData.m_aTypes) rType.m_strClass = "AWatchfulEnemy";
	return oData;
}

void AddHero(EnemyLevel& a_rLevel, AHeroDouble& a_rHero, const TVector4& a_rvPosition)
{
	// The position is set first, so the hero is already in place when the neighbours and the
	// manager learn of it. Both are given a pointer to the caller's object, not a copy.
	a_rHero.SetPosition(a_rvPosition);
	a_rLevel.m_oNeighbours.AddHero(&a_rHero);
	a_rLevel.Manager().AddTarget(&a_rHero);
}

} // namespace EnemyTest
