// The three kinds that tick a list off: cars painted, citizens freed and Z-jump sets completed.
// Targets satisfied at the start, ticks by id (every matching entry), success at the next update,
// the citizens handed back on a reset, and the Z-jump kind's silent count.
#include <gtest/gtest.h>

#include <vector>

#include "game/Challenges/ACarChallenge.h"
#include "game/Challenges/ACivilianChallenge.h"
#include "game/Challenges/AZJumpChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;

class ACarCivilianZJumpChallengeTest : public KindTest::KindFixture
{
protected:
	ChallengeSpec TickSpec(ChallengeKind a_eKind, int32_t a_iGUID, const std::vector<int32_t>& a_rvecTargets)
	{
		ChallengeSpec oSpec = Challenge(a_eKind, a_iGUID, 90);
		oSpec.m_vecTargets = a_rvecTargets;
		return oSpec;
	}
};

// Cars and citizens share every rule but the event and the reset; one table runs both.
TEST_F(ACarCivilianZJumpChallengeTest, CarsAndCitizensTickOffByIdFromTheStart)
{
	const struct
	{
		const char* m_szKind;
		ChallengeKind m_eKind;
	} aKinds[] = {{"car", CHALLENGEKIND_Car}, {"civilian", CHALLENGEKIND_Civilian}};
	int32_t iGUID = 30;
	for (const auto& rKind : aKinds) {
		SCOPED_TRACE(rKind.m_szKind);
		const int32_t iBase = iGUID * 10;
		ABaseEntity* pFirst = m_oKinds.AddEntity(iBase + 1);
		m_oKinds.AddEntity(iBase + 2);
		m_oKinds.AddEntity(iBase + 3);
		// Done before the start: the first target.
		m_oKinds.m_setDone.insert(pFirst);
		const ChallengeSpec oSpec = TickSpec(rKind.m_eKind, iGUID, {iBase + 1, iBase + 2, iBase + 3, iBase + 2});
		const bool bCar = rKind.m_eKind == CHALLENGEKIND_Car;
		AChallenge& rChallenge = bCar ? static_cast<AChallenge&>(Build<ACarChallenge, CarChallengeData>(oSpec))
		                              : static_cast<AChallenge&>(Build<ACivilianChallenge, CivilianChallengeData>(oSpec));
		auto Tick = [&](TINT a_iID) { bCar ? rChallenge.OnCarPainted(a_iID) : rChallenge.OnCivilianFreed(a_iID); };
		const std::string strGUID = std::to_string(iGUID);
		m_oKinds.Take();

		Run(rChallenge);
		EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status " + strGUID, "progress 1/4"}));
		EXPECT_EQ(rChallenge.GetPercentComplete(), 25);
		// The id listed twice ticks both entries.
		Tick(iBase + 2);
		EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 3/4"}));
		rChallenge.Update(ChallengeTest::FrameTime());
		EXPECT_EQ(m_oKinds.Count("succeeded " + strGUID), 0);
		// An id that is no target ticks nothing; the percentage reads the world, not the ticks.
		Tick(77);
		EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 3/4"}));
		EXPECT_EQ(rChallenge.GetPercentComplete(), 25);
		EXPECT_FALSE(rChallenge.AreGoalsMet());
		Tick(iBase + 3);
		rChallenge.Update(ChallengeTest::FrameTime());
		EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 4/4", "succeeded " + strGUID}));

		// A reset clears the ticks; the civilian kind hands back the four it had counted.
		rChallenge.Reset(TTRUE);
		EXPECT_EQ(m_oKinds.Take(), bCar ? std::vector<std::string>{} : std::vector<std::string>{"citizens 4"});
		rChallenge.Reset(TFALSE);
		EXPECT_TRUE(m_oKinds.Take().empty());
		iGUID++;
	}
}

TEST_F(ACarCivilianZJumpChallengeTest, AnEntityOfAnotherClassIsReportedAndLeftOut)
{
	VarenTest::LogCapture oErrors;
	ACarChallenge& rCars = Build<ACarChallenge, CarChallengeData>(TickSpec(CHALLENGEKIND_Car, 40, {401}));
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "Car Challenge was linked to an entity that was not a Car!"), 0u);
	ACivilianChallenge& rCivs = Build<ACivilianChallenge, CivilianChallengeData>(TickSpec(CHALLENGEKIND_Civilian, 41, {411}));
	EXPECT_NE(oErrors.Count(Varen::TUtil::LOGLEVEL_ERROR, "Civilian Challenge was linked to an entity that was not a Civ!"), 0u);
	// The id still ticks its entry.
	Run(rCars);
	rCars.OnCarPainted(401);
	m_oKinds.Take();
	rCars.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 40"}));
	EXPECT_EQ(rCivs.GetPercentComplete(), 0);
}

TEST_F(ACarCivilianZJumpChallengeTest, ZJumpSetsTickOffWithoutACountAndANullSetFails)
{
	AZJumpChallenge& rZJumps = Build<AZJumpChallenge, ZJumpChallengeData>(TickSpec(CHALLENGEKIND_ZJump, 50, {1, 2}));
	const AZJumpData::Set* pFirst = m_oKinds.GetZJumpSet(1);
	const AZJumpData::Set* pSecond = m_oKinds.GetZJumpSet(2);
	EXPECT_TRUE(rZJumps.HasSet(pFirst));
	EXPECT_FALSE(rZJumps.HasSet(m_oKinds.GetZJumpSet(3)));
	m_oKinds.Take();

	Run(rZJumps);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status 50", "progress -1/-1"}));
	EXPECT_FALSE(rZJumps.AreGoalsMet());
	rZJumps.OnZJumpSet(pFirst);
	rZJumps.Update(ChallengeTest::FrameTime());
	rZJumps.OnZJumpSet(pSecond);
	rZJumps.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 50"}));

	rZJumps.Reset(TTRUE);
	Run(rZJumps);
	rZJumps.OnZJumpSet(nullptr);
	rZJumps.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status 50", "progress -1/-1", "failed 50"}));
}

TEST_F(ACarCivilianZJumpChallengeTest, EmptyListsCompleteAtTheFirstUpdate)
{
	AZJumpChallenge& rZJumps = Build<AZJumpChallenge, ZJumpChallengeData>(TickSpec(CHALLENGEKIND_ZJump, 60, {}));
	ACarChallenge& rCars = Build<ACarChallenge, CarChallengeData>(TickSpec(CHALLENGEKIND_Car, 61, {}));
	// Nothing to paint is all painted.
	EXPECT_EQ(rCars.GetPercentComplete(), 100);
	Run(rZJumps);
	Run(rCars);
	m_oKinds.Take();
	rZJumps.Update(ChallengeTest::FrameTime());
	rCars.Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 60", "succeeded 61"}));
}

} // namespace
