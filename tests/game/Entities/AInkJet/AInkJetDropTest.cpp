// The ink jet's leech-bot drop through the enemy manager: three bots behind it, one a unit to each
// side, each raised a little more than the one before, and fewer when the pool runs out.

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

#include "game/Entities/AInkJet/AInkJet.h"
#include "game/Entities/Enemies/AEnemy.h"
#include "game/Entities/Enemies/AEnemyManager.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"

namespace {

using Varen::TVector4;

// A jet made without a route, whose class record is the test's buffer.
class ADroppingJet : public AInkJet
{
public:
	ADroppingJet()
	{
		OnCreate();
		m_oData = AEnemyRecordView(m_aRecord, TNULL, DATA_RecordSize, "AInkJet");
		const float fLimit = 50.0f;
		const float fLeechRadius = 5.0f;
		std::memcpy(m_aRecord + DATA_UnseenLimit, &fLimit, 4);
		std::memcpy(m_aRecord + DATA_LeechCheckRadius, &fLeechRadius, 4);
	}
	void Spot() { UpdateTarget(0.01f); }

	alignas(4) TUINT8 m_aRecord[DATA_RecordSize] = {};
};

struct DropLevel
{
	explicit DropLevel(TINT a_iLeechBots)
	{
		m_oLevel.CreatePools({{ENEMYTYPE_LeechBot, a_iLeechBots}});
		m_oLevel.m_oNeighbours.AddHero(&m_oHero);
		m_oLevel.m_oNeighbours.m_dqRandom = {0.5f, 0.5f, 0.5f};
		// The jet at (10, 0, 0) heads along +z; the hero is behind it.
		m_oJet.SetPosition(TVector4(10.0f, 0.0f, 0.0f, 1.0f));
		m_oHero.SetPosition(TVector4(10.0f, 0.0f, -5.0f, 1.0f));
		m_oJet.SetState(AInkJet::STATE_Spotted);
		m_oJet.SetState(AInkJet::STATE_AttackRun);
	}
	// Where the active leech bots stand, sorted by x.
	std::vector<TVector4> Dropped()
	{
		std::vector<TVector4> vecPositions;
		const AEnemyManager::EnemyList& rList = m_oLevel.Manager().GetActiveList(ENEMYTYPE_LeechBot);
		for (AEnemyManager::EnemyList::Iterator it = rList.Begin(); it != rList.End(); ++it)
			vecPositions.push_back(it->m_pEnemy->GetPosition());
		std::sort(vecPositions.begin(), vecPositions.end(), [](const TVector4& a, const TVector4& b) { return a.x < b.x; });
		return vecPositions;
	}

	EnemyTest::EnemyLevel m_oLevel;
	EnemyTest::AHeroDouble m_oHero;
	ADroppingJet m_oJet;
};

TEST(InkJetDropTest, ThreeLeechBotsDropBehindTheJetEachRaisedALittleMore)
{
	DropLevel oLevel(4);
	oLevel.m_oJet.Spot();
	const std::vector<TVector4> vecDropped = oLevel.Dropped();
	ASSERT_EQ(vecDropped.size(), 3u);
	// Middle at 6 behind, raised 0 + 0.1; the left one (-x) 0.3; the right one 0.5 (y grows down).
	const float afX[] = {9.0f, 10.0f, 11.0f};
	const float afY[] = {-0.3f, -0.1f, -0.5f};
	for (size_t i = 0; i < 3; i++) {
		SCOPED_TRACE(i);
		EXPECT_NEAR(vecDropped[i].x, afX[i], 1e-4f);
		EXPECT_NEAR(vecDropped[i].z, -6.0f, 1e-4f);
		EXPECT_NEAR(vecDropped[i].y, afY[i], 1e-4f);
	}
	oLevel.m_oJet.Spot();
	EXPECT_EQ(oLevel.Dropped().size(), 3u) << "once per run";
}

TEST(InkJetDropTest, AShortPoolDropsFewerButTheRunStillCountsAsDropped)
{
	DropLevel oLevel(1);
	oLevel.m_oJet.Spot();
	EXPECT_EQ(oLevel.Dropped().size(), 1u);
	EXPECT_TRUE(oLevel.m_oJet.GetJetFlags() & AInkJet::JETFLAG_Dropped);
}

} // namespace
