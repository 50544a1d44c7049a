/*
 * Builds a boss arena from data files held in memory and steps it frame by frame. The constructor
 * installs the fake neighbours, packs type records, state durations and projectile data into
 * m_oFiles and starts the entity system on them; entities then come from the factory and read
 * parameters written by Record. Triggers, the container and the despawn volume have to be added
 * before PlaceBoss, which links the boss to what exists by then and level-loads it last. Frame,
 * RunUntil and StartFight drive the placed boss, and the destructor takes the arena down again.
 */
#include "tests/game/Entities/ABoss/BossTestSupport.h"

#include <cstring>

#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/ABossTrigger/ABossTrigger.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/Entities/APropGrassBomb.h"
#include "game/Entities/APropHazard/AContainerHazard.h"
#include "game/Entities/Projectiles/AProjectile.h"
#include "game/Entities/Projectiles/AProjectileManager.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/ProjectileDataWriter.h"
#include "tools/formats/RecordImage.h"

namespace BossTest {

namespace {

// Copies the bit pattern instead of converting the number, so 0.5f becomes 0x3F000000, while a
// cast would give 0.
uint32_t Bits(float a_fValue)
{
	uint32_t uiBits;
	std::memcpy(&uiBits, &a_fValue, 4);
	return uiBits;
}

// Words of the record from byte 8 on.
std::vector<uint32_t> BossWords(const BossData& a_rData)
{
	// Words that nothing below sets stay 0.
	std::vector<uint32_t> vecWords((ABoss::DATA_SIZE - 8) / 4, 0);
	// Takes byte offsets within the whole record, whose first 8 bytes are not in the vector:
	// offset 8 is word 0 and offset 12 is word 1. An offset must be a multiple of four, at least 8
	// and below DATA_SIZE.
	auto Set = [&](uint32_t a_uiOffset, uint32_t a_uiWord) { vecWords[(a_uiOffset - 8) / 4] = a_uiWord; };
	Set(ABoss::DATA_ArmSpeedH, Bits(0.5f));
	Set(ABoss::DATA_ArmSpeedV, Bits(0.5f));
	Set(ABoss::DATA_ArmLimitH, Bits(0.8f));
	Set(ABoss::DATA_VulnerableTime, Bits(a_rData.m_fVulnerableTime));
	for (uint32_t i = 0; i < 4; i++) {
		const uint32_t uiRound = ABoss::DATA_Rounds + i * ABoss::DATA_RoundSize;
		const BossData::Round& rRound = a_rData.m_aRounds[i];
		Set(uiRound, Bits(rRound.m_fTurnSpeed));
		// The shot count is stored as a plain integer, between words that hold float bits.
		Set(uiRound + 4, uint32_t(rRound.m_iShots));
		Set(uiRound + 8, Bits(rRound.m_fShotInterval));
		Set(uiRound + 12, Bits(rRound.m_fVolleyPause));
	}
	Set(ABoss::DATA_TurnsRound, uint32_t(a_rData.m_iTurnsRound));
	Set(ABoss::DATA_BehindTime, Bits(a_rData.m_fBehindTime));
	Set(ABoss::DATA_TurnAngle, Bits(a_rData.m_fTurnAngle));
	Set(ABoss::DATA_TurnSpeed, Bits(a_rData.m_fTurnSpeed));
	// Raw words go in last so that they override the tuned values above at the same offset.
	for (const auto& rRaw : a_rData.m_vecRaw) Set(rRaw.first, rRaw.second);
	return vecWords;
}

VarenFormats::RecordImage StateData(const std::vector<float>& a_rDurations)
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteTimedStates(oImage, "ABoss", a_rDurations);
	return oImage;
}

} // namespace

// Each duration set here is a whole number of frames: 0.5 s is 4 frames of 0.125 s and 2 s is 16.
std::vector<float> StateDurations()
{
	std::vector<float> vecDurations(ABoss::BOSS_NumStates, 0.0f);
	vecDurations[ABoss::BOSS_Intro] = 2.0f;
	vecDurations[ABoss::BOSS_IntroEnd] = 1.0f;
	vecDurations[ABoss::BOSS_Ready] = 0.5f;
	vecDurations[ABoss::BOSS_ChargeStart] = 0.5f;
	vecDurations[ABoss::BOSS_ChargeEnd] = 0.5f;
	vecDurations[ABoss::BOSS_TurnCheck] = 1.0f;
	vecDurations[ABoss::BOSS_TurnEnd] = 0.5f;
	vecDurations[ABoss::BOSS_Stunned] = 1.0f;
	vecDurations[ABoss::BOSS_Recover] = 1.0f;
	vecDurations[ABoss::BOSS_Grabbed] = 0.5f;
	vecDurations[ABoss::BOSS_Release] = 0.5f;
	vecDurations[ABoss::BOSS_RoundLost] = 1.0f;
	vecDurations[ABoss::BOSS_NextRound] = 1.0f;
	vecDurations[ABoss::BOSS_Defeated] = 2.0f;
	return vecDurations;
}

void ALogEntity::OnMessage(ABaseEntity*, AEntityIOPacket* a_pPacket)
{
	m_rLog.push_back(m_strName + " " + std::to_string(a_pPacket->GetMessage()));
}

void BossNeighbours::SuspendHeroPhysics(ABaseEntity*, TBOOL a_bSuspend)
{
	// Only a change is logged, so a boss that asks for the same thing on many frames leaves a
	// single line.
	if (a_bSuspend != m_bHeroSuspended) Log(a_bSuspend ? "hero held" : "hero free");
	m_bHeroSuspended = a_bSuspend;
}

void BossNeighbours::EnterHeroBossState(ABaseEntity*, ABaseEntity*)
{
	Log("hero latched");
	// From here on GetHeroState answers with the boss state, as it would for a hero who had really
	// entered it.
	m_iHeroState = ABoss::HEROSTATE_Boss;
}

int BossNeighbours::Count(const std::string& a_strCall) const
{
	int iCount = 0;
	// Whole lines are compared, so counting "music 1" does not pick up "music 10".
	for (const std::string& rCall : m_vecLog) iCount += rCall == a_strCall;
	return iCount;
}

BossLevel::BossLevel(const BossData& a_rData)
    : m_oWater(m_vecWaterLog, "water"), m_oHero(m_vecWaterLog, "hero"), m_oDespawned(m_vecWaterLog, "despawned"),
      m_pPreviousNeighbours(AEnemyNeighbours::Install(&m_oNeighbours))
{
	VarenFormats::EntityDataBuilder oData;
	oData.m_vecTypes = {{"ABoss", "ABoss", a_rData.m_strModel, BossWords(a_rData)},
	                    {"ABossTrigger", "ABossTrigger", ""},
	                    {"AContainerHazard", "AContainerHazard", ""},
	                    VarenFormats::MakePhysicsType("APropGrassBomb", ""),
	                    {"APropTriggerTimeBonus", "APropTriggerTimeBonus", ""},
	                    {"APropTrigger", "APropTrigger", ""}};
	oData.m_vecWordRecords = {{APickupData::SYMBOL, {APickupData::RECORD_VERSION, 7}}};
	GameTest::AddEntityDataFiles(m_oFiles, oData.Build());
	m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), StateData(StateDurations()));
	GameTest::ContainerImage oShells;
	VarenFormats::WriteProjectileData(oShells, AProjectileManager::GetProjectileDataName(PROJECTILE_BossBullet),
	                                  VarenFormats::ProjectileData());
	// The last file to be added: everything the load below reads has to be in m_oFiles by now.
	m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_ProjectileData), oShells);
	(new AEntityData)->Load();
	StartEntitySystem();
	m_pFactory = AEntityFactory::GetSingleton();
	(new AEntityHash)->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);

	m_oWater.SetID(WATER_ID);
	m_oHero.SetID(HERO_ID);
	m_oDespawned.SetID(DESPAWNED_ID);
	m_oHero.SetFlags(m_oHero.GetFlags() | ABaseEntity::FLAG_Player);
	// 40 units along +z, which is straight ahead of a boss placed at the origin.
	m_oHero.SetPosition(Varen::TVector4(0.0f, 0.0f, 40.0f, 1.0f));
	m_oNeighbours.m_pHero = &m_oHero;
	m_oNeighbours.m_pWater = &m_oWater;
}

BossLevel::~BossLevel()
{
	// Pools and entities go while the entity system still runs and the data is still loaded. The
	// neighbours are put back last, so the fakes answer any call made during the teardown.
	if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
	m_pFactory->DestroyAllEntities();
	StopEntitySystem();
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	delete pData;
	// Puts the static query stamp back to 1, so that the next level does not start from this one's
	// count.
	AEntityHash::SetQueryStamp(1);
	AEnemyNeighbours::Install(m_pPreviousNeighbours);
}

// Writes one placed entity and loads it back, so entities read their parameters in the loaded
// form. m_vecRecords holds its files by pointer, so adding another does not move the earlier ones.
const AEntityLoader::EntityData& BossLevel::Record(const std::string& a_strClass, const std::vector<P>& a_rvecParams,
                                                   const std::vector<int32_t>& a_rvecTargets)
{
	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = a_strClass;
	oEntity.m_vecParams = a_rvecParams;
	oEntity.m_vecTargets = a_rvecTargets;
	return EntityTest::LoadPlacedRecord(oEntity, m_oFiles, m_vecRecords);
}

void BossLevel::AddTriggers(const std::vector<TINT>& a_rvecStages, const std::vector<int32_t>& a_rvecExtraTargets)
{
	// Targets are ids, so the boss can be named here before PlaceBoss has created it.
	std::vector<int32_t> vecTargets = {BOSS_ID};
	vecTargets.insert(vecTargets.end(), a_rvecExtraTargets.begin(), a_rvecExtraTargets.end());
	for (TINT iStage : a_rvecStages) {
		auto* pTrigger = static_cast<ABossTrigger*>(m_pFactory->CreateEntity("ABossTrigger"));
		// The count is read before the trigger is added, which gives ids 10, 11 and so on,
		// continuing over further calls. AllTargets relies on this unbroken run.
		pTrigger->SetID(FIRST_TRIGGER_ID + NumTriggers());
		pTrigger->ReadParams(Record("ABossTrigger", {P::Int("BossStage", iStage)}, vecTargets));
		m_vecTriggers.push_back(pTrigger);
	}
}

void BossLevel::AddDespawnVolume()
{
	m_pDespawnVolume = m_pFactory->CreateEntity("APropTrigger");
	m_pDespawnVolume->SetID(DESPAWN_VOLUME_ID);
	// The 3 is an index into the volume's message table and not the message the target hears.
	m_pDespawnVolume->ReadParams(Record("APropTrigger", {P::Int("MessageID", 3)}, {DESPAWNED_ID}));
}

void BossLevel::AddContainer(const std::vector<Varen::TVector4>& a_rvecPoints)
{
	m_pContainer = static_cast<AContainerHazard*>(m_pFactory->CreateEntity("AContainerHazard"));
	m_pContainer->SetID(CONTAINER_ID);
	std::vector<P> vecParams;
	std::vector<VarenFormats::PlacedEntityBuilder::Vector> vecPoints;
	// The w of each point is written as 1, whatever the caller's vector holds.
	for (const Varen::TVector4& rvPoint : a_rvecPoints) vecPoints.push_back({rvPoint.x, rvPoint.y, rvPoint.z, 1.0f});
	if (!vecPoints.empty()) vecParams.push_back(P::VectorArray("HazardPointList", vecPoints));
	m_pContainer->ReadParams(Record("AContainerHazard", vecParams, {}));
}

APropGrassBomb& BossLevel::AddCompletionBomb()
{
	auto* pBomb = static_cast<APropGrassBomb*>(m_pFactory->CreateEntity("APropGrassBomb"));
	pBomb->SetID(BOMB_ID);
	// The five times rise in steps of half a second, which is 4 frames each.
	const std::vector<P> vecParams = {P::Int("Trigger Boss Level Completion", 1), P::Float("Stop Player Time", 0.5f),
	                                  P::Float("Start Transition Time", 1.0f), P::Float("Trigger Time", 1.5f),
	                                  P::Float("End Transition Time", 2.0f), P::Float("Return To Game Time", 2.5f)};
	pBomb->ReadParams(Record("APropGrassBomb", vecParams, {}));
	// The bomb is level-loaded here because PlaceBoss does not do it.
	pBomb->OnLevelLoaded();
	m_oNeighbours.m_pCompletionBomb = pBomb;
	return *pBomb;
}

// With two triggers and a container the list is 10, 11, 2, 3; without a container the 2 is left
// out.
std::vector<int32_t> BossLevel::AllTargets() const
{
	std::vector<int32_t> vecTargets;
	for (TINT i = 0; i < NumTriggers(); i++) vecTargets.push_back(FIRST_TRIGGER_ID + i);
	if (m_pContainer != TNULL) vecTargets.push_back(CONTAINER_ID);
	vecTargets.push_back(WATER_ID);
	return vecTargets;
}

ABoss& BossLevel::PlaceBoss() { return PlaceBoss(AllTargets()); }

// The boss is created and given its id before anything is level-loaded, so the triggers that
// target it can find it. It is loaded last, when its own targets are ready.
ABoss& BossLevel::PlaceBoss(const std::vector<int32_t>& a_rvecTargets)
{
	m_pBoss = static_cast<ABoss*>(m_pFactory->CreateEntity("ABoss"));
	m_pBoss->SetID(BOSS_ID);
	m_pBoss->ReadParams(Record("ABoss", {}, a_rvecTargets));
	if (m_pContainer != TNULL) m_pContainer->OnLevelLoaded();
	if (m_pDespawnVolume != TNULL) m_pDespawnVolume->OnLevelLoaded();
	for (ABossTrigger* pTrigger : m_vecTriggers) pTrigger->OnLevelLoaded();
	m_pBoss->OnLevelLoaded();
	return *m_pBoss;
}

void BossLevel::Frame()
{
	// Triggers run before the boss, so a completion reaches it ahead of its own update in the same
	// frame.
	if (m_bTriggersTick)
		for (ABossTrigger* pTrigger : m_vecTriggers) pTrigger->OnUpdate(FRAME);
	m_pBoss->OnUpdate(FRAME);
}

bool BossLevel::StartFight()
{
	Send(*m_pBoss, ABoss::MESSAGE_Start, TNULL);
	m_bTriggersTick = false;
	const bool bFighting = RunUntil(ABoss::BOSS_Fight);
	// Set whether or not the fight began, so a caller who had stopped the triggers finds them
	// ticking again.
	m_bTriggersTick = true;
	return bFighting;
}

void BossLevel::Restart()
{
	for (ABossTrigger* pTrigger : m_vecTriggers) pTrigger->OnReset(TNULL);
	if (m_pContainer != TNULL) m_pContainer->OnReset(TNULL);
	m_pBoss->OnReset(TNULL);
}

bool BossLevel::RunUntil(TINT a_iState, TINT a_iMaxFrames)
{
	// The state is tested before each frame, so a boss already there runs none. The default of 400
	// frames is 50 seconds.
	for (TINT i = 0; i < a_iMaxFrames && m_pBoss->GetState() != a_iState; i++) Frame();
	return m_pBoss->GetState() == a_iState;
}

void BossLevel::Send(ABaseEntity& a_rTo, TINT32 a_iMessage, ABaseEntity* a_pCaller)
{
	// The packet lives on the stack and is delivered at once, so a receiver must not keep the
	// pointer.
	AEntityIOPacket oPacket(a_iMessage);
	a_rTo.OnMessage(a_pCaller, &oPacket);
}

} // namespace BossTest
