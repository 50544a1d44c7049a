/*
 * Builds a small playable level for projectile tests and logs what the game does in it. The level
 * writes the entity data files, loads them, then starts the entity system and the spatial hash,
 * and its destructor takes them down. Messages to targets land in one static hit log, while calls
 * for sounds, shakes and turrets become text lines in the neighbours object. Both ends of a
 * level's life clear the hit log, so a test has to read its hits while the level exists.
 */
#include "tests/game/Entities/Projectiles/ProjectileTestSupport.h"

#include <algorithm>

#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"

namespace ProjectileTest {

std::vector<Hit>& HitLog()
{
	static std::vector<Hit> s_vecLog;
	return s_vecLog;
}

void Target::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	// The attack starts out default-constructed and is filled just for the four ids below, whose
	// parameter is dereferenced and so must not be null. It is copied, so the logged hit does not
	// depend on the packet afterwards.
	Hit oHit{this, a_pCaller, a_pPacket->GetMessage(), AAttackMessage()};
	const TINT32 iId = a_pPacket->GetMessage();
	if (iId == 6 || iId == 10 || iId == 11 || iId == 12) oHit.m_oAttack = *static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
	HitLog().push_back(oHit);
}

// Install hands back the neighbours that were active, and the destructor reinstalls them. Nested
// recorders must therefore end in reverse order of creation.
RecordingNeighbours::RecordingNeighbours() : m_pPrevious(AEnemyNeighbours::Install(this))
{
}

RecordingNeighbours::~RecordingNeighbours()
{
	AEnemyNeighbours::Install(m_pPrevious);
}

void RecordingNeighbours::PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*)
{
	Record("sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

void RecordingNeighbours::AddProjectileSound(const AProjectile*, TINT a_iGroup, TINT a_iSound)
{
	Record("loop on " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

void RecordingNeighbours::RemoveProjectileSound(const AProjectile*, TINT a_iGroup, TINT a_iSound)
{
	Record("loop off " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

void RecordingNeighbours::ForEachInstanceInSphere(const Varen::TVector4& a_rvCentre, TFLOAT a_fRadius,
                                                  t_InstanceCallback a_fnCallback, void* a_pUserData)
{
	// Logged once per walk, even when no instance lies in the sphere. A centre exactly at the
	// radius counts as inside.
	Record("instance walk");
	for (const auto& rEntry : m_vecInstances)
		if ((rEntry.second - a_rvCentre).Magnitude() <= a_fRadius) a_fnCallback(rEntry.first, a_pUserData);
}

void RecordingNeighbours::StartCameraShake(TINT a_iType, const Varen::TVector4&)
{
	Record("shake " + std::to_string(a_iType));
}

ABaseEntity* RecordingNeighbours::GetPlayerHero(TINT a_iPlayer)
{
	return a_iPlayer >= 0 && a_iPlayer < TINT(m_vecHeroes.size()) ? m_vecHeroes[a_iPlayer] : TNULL;
}

void RecordingNeighbours::AddEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound)
{
	Record("start " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

void RecordingNeighbours::RemoveEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound)
{
	Record("stop " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
}

TUINT32 RecordingNeighbours::SpendHeroPaint(ABaseEntity*, TUINT32 a_uiPoints, TBOOL)
{
	// Pays what is there and returns the unpaid rest: with 100 points, a price of 30 returns 0 and
	// leaves 70, then a price of 90 takes 70 and returns 20.
	const TUINT32 uiPaid = a_uiPoints < m_uiPaint ? a_uiPoints : m_uiPaint;
	m_uiPaint -= uiPaid;
	return a_uiPoints - uiPaid;
}

int RecordingNeighbours::Count(const std::string& a_strCall) const
{
	return int(std::count(m_vecCalls.begin(), m_vecCalls.end(), a_strCall));
}

ProjectileLevel::ProjectileLevel(const std::vector<std::pair<TINT, VarenFormats::ProjectileData>>& a_rRecords,
                                 TUINT32 a_uiTruncateAfter, const GameTest::ContainerImage& a_rEntityData)
{
	GameTest::ContainerImage oProjectiles;
	for (const auto& rRecord : a_rRecords) {
		const uint32_t uiRecord = VarenFormats::WriteProjectileData(
		    oProjectiles, AProjectileManager::GetProjectileDataName(rRecord.first), rRecord.second);
		// The cut is measured from the offset of the record just written; 0 leaves the records
		// whole.
		if (a_uiTruncateAfter != 0) oProjectiles.Truncate(uiRecord + a_uiTruncateAfter);
	}
	const GameTest::ContainerImage oEmpty;
	// Files without content of their own get an empty image, so each name in the range exists when
	// Load runs.
	for (TINT i = 0; i < AEntityData::FILE_Count; i++) {
		const GameTest::ContainerImage& rImage =
		    i == AEntityData::FILE_ProjectileData ? oProjectiles : (i == AEntityData::FILE_EntityData ? a_rEntityData : oEmpty);
		m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE(i)), rImage);
	}
	AEntityData* pData = new AEntityData;
	pData->Load();
	StartEntitySystem();
	AEntityHash* pHash = new AEntityHash;
	pHash->Init(AEntityFactory::GetSingleton(), -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	HitLog().clear();
}

ProjectileLevel::~ProjectileLevel()
{
	// The targets must go before the entity system stops; left to the member's own destruction
	// they would outlive it and the entity data.
	m_vecTargets.clear();
	StopEntitySystem();
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	delete pData;
	HitLog().clear();
}

Target& ProjectileLevel::AddTarget(const Varen::TVector4& a_rvPosition, TBOOL a_bBody)
{
	// Held by pointer, so the returned reference stays valid while the vector grows.
	m_vecTargets.push_back(std::make_unique<Target>(a_rvPosition));
	Target& rTarget = *m_vecTargets.back();
	if (a_bBody) m_oWorld.GiveBody(rTarget);
	AEntityHash::GetSingleton()->Insert(rTarget);
	return rTarget;
}

} // namespace ProjectileTest
