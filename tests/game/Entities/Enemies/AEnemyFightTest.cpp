// Baton soldiers in rings around a standing hero fight it with their real behaviour, schedule,
// navigator, path jobs and ground motor on a floor of the physics test world. The same fight
// fought twice in one process must end the same way.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Varen/TClass.h"
#include "engine/Math/TRandom.h"
#include "game/App/ARandom.h"
#include "game/Entities/AAIBaseSchedules.h"
#include "game/Entities/AAIWaypoint.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AGndMotorComponent.h"
#include "engine/Physics/TPhysicsManager.h"
#include "game/Entities/ABuildPathJobQueue.h"
#include "game/Entities/ASooty_Baton/ASooty_Baton.h"
#include "tests/game/Entities/AIPhysicsWorld.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tools/formats/EntityDataBuilder.h"

using EnemyTest::AHeroDouble;
using EnemyTest::EnemyLevel;
using EnemyTest::LevelData;
using Varen::TVector4;

namespace {

std::vector<std::string>& Strikes()
{
	static std::vector<std::string> s_vecStrikes;
	return s_vecStrikes;
}

} // namespace

// The game's baton soldier; its strikes are noted (the hero search belongs to the character).
class AFightBaton : public ASooty_Baton
{
	TDECLARE_CLASS(AFightBaton, ASooty_Baton)

public:
	TINT AttackInRadius(TFLOAT, TFLOAT, TFLOAT, TINT, TINT, TINT, TINT, TINT, TFLOAT) override
	{
		Strikes().push_back(std::to_string(m_iIndex) + "@" + std::to_string(ms_iFrame));
		return 0;
	}

	static TINT ms_iFrame;
	TINT m_iIndex = -1;
};

TDEFINE_CLASS(AFightBaton, ASooty_Baton);
TINT AFightBaton::ms_iFrame = 0;

namespace {

constexpr TFLOAT DT = 1.0f / 60.0f;
constexpr TUINT32 RANDOM_SEED = 1234;
constexpr TINT RANDOM_DRAWS = 100000;

LevelData FightData()
{
	LevelData oData;
	oData.m_aTypes[ENEMYTYPE_Baton].m_strClass = "AFightBaton";
	// Every ring lies well inside the leash around the soldiers' spawn places.
	oData.m_aTypes[ENEMYTYPE_Baton].m_fLeashRadius = 60.0f;
	return oData;
}

// Every state of the soldiers lasts half a second.
VarenFormats::RecordImage SoldierStates()
{
	VarenFormats::RecordImage oImage;
	VarenFormats::WriteTimedStates(oImage, "ASooty_Baton", std::vector<float>(18, 0.5f));
	return oImage;
}

struct Outcome
{
	std::vector<std::string> m_vecStrikes;
	std::vector<TVector4> m_vecPlaces;
};

// One fight: the level, the soldiers in rings of twenty around the hero, and its frames.
class Fight
{
public:
	explicit Fight(TINT a_iSoldiers) : m_oLevel(FightData())
	{
		Varen::TClass& rClass = TGetClass(AAIBaseSchedules);
		if (!rClass.IsInitialised()) rClass.Initialise();
		m_oRandom.GetRandom().SetSeed(RANDOM_SEED);
		// The soldiers' own draws come from a sequence of the same seed.
		Varen::TRandom oDraws(RANDOM_SEED);
		for (TINT i = 0; i < RANDOM_DRAWS; i++) m_oLevel.m_oNeighbours.m_dqRandom.push_back(oDraws.GetFloat());
		m_oWorld.MeshFloor(0.0f, 200.0f, 8);
		// Entity types are made on first use, so the data can still take the soldiers' states.
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		m_oLevel.m_oFiles.Add(AEntityData::GetFileName(AEntityData::FILE_StateData), SoldierStates());
		pData->Load();
		m_oLevel.CreatePools({{ENEMYTYPE_Baton, a_iSoldiers}});
		EnemyTest::AddHero(m_oLevel, m_oHero, TVector4(0, 0, 0, 1));
		for (TINT i = 0; i < a_iSoldiers; i++) {
			const TFLOAT fRadius = 6.0f + 3.0f * TFLOAT(i / 20);
			const TFLOAT fAngle = TFLOAT(i % 20) * 6.2831853f / 20.0f;
			const TVector4 vAt(fRadius * std::sin(fAngle), 0.0f, fRadius * std::cos(fAngle), 1.0f);
			AEnemy* pEnemy = m_oLevel.Manager().Spawn(ENEMYTYPE_Baton, vAt, TVector4(-vAt.x / fRadius, 0.0f, -vAt.z / fRadius, 0.0f),
			                                          TNULL, AEnemy::DROP_NONE, 0, TFALSE, TNULL, 0);
			EXPECT_NE(pEnemy, nullptr);
			AFightBaton* pBaton = Varen::TObject::DynamicCast<AFightBaton>(pEnemy);
			pBaton->m_iIndex = i;
			pBaton->SetFlags((pBaton->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
			pBaton->UpdateComponentLevel(ABaseEntity::FLAG_HighLOD, TFALSE);
			m_vecSoldiers.push_back(pBaton);
		}
		Strikes().clear();
		AFightBaton::ms_iFrame = 0;
	}
	~Fight() { Strikes().clear(); }

	Outcome Run(TINT a_iFrames)
	{
		for (AFightBaton::ms_iFrame = 0; AFightBaton::ms_iFrame < a_iFrames; AFightBaton::ms_iFrame++) {
			// As the in-game state ticks its world; the soldiers stay at high detail, the entity
			// factory's tick without its detail levels.
			m_oLevel.Manager().Update(DT);
			for (AFightBaton* pSoldier : m_vecSoldiers) pSoldier->OnUpdate(DT);
			m_oWorld.m_pManager->Update(DT);
			AGndMotorList::GetSingleton()->WakeNext();
			m_oQueue.Update(DT);
		}
		Outcome oOutcome{Strikes(), {}};
		for (AFightBaton* pSoldier : m_vecSoldiers) oOutcome.m_vecPlaces.push_back(pSoldier->GetPosition());
		return oOutcome;
	}

private:
	struct WaypointFreeList
	{
		~WaypointFreeList() { AAIWaypoint::DeleteFreeList(); }
	};

	ARandom m_oRandom;
	WaypointFreeList m_oWaypoints;
	AITest::PhysicsWorld m_oWorld;
	ABuildPathJobQueue m_oQueue;
	AHeroDouble m_oHero;
	EnemyLevel m_oLevel;
	std::vector<AFightBaton*> m_vecSoldiers;
};

TEST(EnemyFightTest, TheSameFightFoughtTwiceInOneProcessEndsTheSameWay)
{
	for (TINT iSoldiers : {50, 100, 150}) {
		Outcome aOutcomes[2];
		for (Outcome& rOutcome : aOutcomes) rOutcome = Fight(iSoldiers).Run(300);
		EXPECT_FALSE(aOutcomes[0].m_vecStrikes.empty()) << iSoldiers << " soldiers struck nothing";
		EXPECT_EQ(aOutcomes[0].m_vecStrikes, aOutcomes[1].m_vecStrikes) << iSoldiers;
		for (size_t i = 0; i < aOutcomes[0].m_vecPlaces.size(); i++) {
			EXPECT_EQ(aOutcomes[0].m_vecPlaces[i], aOutcomes[1].m_vecPlaces[i]) << iSoldiers << " soldiers, soldier " << i;
		}
	}
}

} // namespace
