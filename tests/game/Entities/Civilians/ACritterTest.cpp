// Critters made by the entity factory from placed records, with state data whose reactions last
// half a second, in a level with the spatial hash; the scores go to a recording neighbour.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Entities/ACiv.h"
#include "game/Entities/ACritter.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/ARollingReach.h"
#include "game/Entities/AEntityIOPacket.h"
#include "tests/game/Entities/Civilians/CivTestSupport.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using Varen::TVector4;
using P = VarenFormats::PlacedEntityBuilder::Param;
using namespace CivTest;

constexpr float REACTION_TIME = STATE_TIME;
constexpr int CRITTER_POINTS = 75;

class ACritterTest : public CivFixture
{
protected:
	ACritterTest() { m_oNeighbours.m_aiScoring[ACritter::SCORING_CritterPoints] = CRITTER_POINTS; }

	ACritter& Make(const std::vector<P>& a_rParams, const TVector4& a_rvAt = TVector4(0.0f, 0.0f, 0.0f, 1.0f))
	{
		auto* pCritter = static_cast<ACritter*>(m_oLevel.m_pFactory->CreateEntity("ACritter"));
		EXPECT_NE(pCritter, nullptr);
		pCritter->SetPosition(a_rvAt);
		pCritter->SetBoundingExtents(TVector4(0.5f, 1.5f, 0.5f, 0.0f));
		pCritter->ReadParams(m_oRecords.Make("ACritter", a_rParams));
		pCritter->OnLevelLoaded();
		return *pCritter;
	}
};

TEST_F(ACritterTest, EachTypeIdlesAndReactsInItsOwnStatesAndGoesBackToIdle)
{
	struct Case
	{
		int m_iType;
		int m_iIdle;
		int m_iReaction;
	};
	for (const Case& rCase : {Case{0, 0, 1}, Case{1, 2, 3}, Case{2, 4, 5}}) {
		SCOPED_TRACE(rCase.m_iType);
		ACritter& rCritter = Make({P::Int("CritterType", rCase.m_iType), P::Int("Start Invisible", 0)});
		EXPECT_EQ(rCritter.GetState(), rCase.m_iIdle);
		EXPECT_TRUE(rCritter.IsFlagged(ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Hashed));
		EXPECT_FALSE(rCritter.IsFlagged(ABaseEntity::FLAG_CustomComponents));
		ASSERT_NE(rCritter.GetCollisionObject(), nullptr);
		EXPECT_EQ(rCritter.GetGroupFlags() & 0xFF, 0x20);
		EXPECT_GE(rCritter.GetCritterColour(), 1);
		Send(rCritter, AEntityIOPacket::MESSAGE_TOUCHED, &m_oHero);
		EXPECT_EQ(rCritter.GetState(), rCase.m_iReaction);
		rCritter.OnUpdate(0.3f);
		// A touch in the middle of the reaction does not start it again.
		Send(rCritter, ACritter::MESSAGE_ROLLEDBY, &m_oHero);
		rCritter.OnUpdate(0.3f);
		rCritter.OnUpdate(0.0f);
		EXPECT_EQ(rCritter.GetState(), rCase.m_iIdle) << "the reaction ran its 0.5 s from the first touch";
	}
}

TEST_F(ACritterTest, ARevealScoresOnlyForAHiddenCritterAndAResetHidesItAgain)
{
	ACritter& rCritter = Make({P::Int("CritterType", 1)}, TVector4(3.0f, 10.0f, 4.0f, 1.0f));
	EXPECT_FALSE(rCritter.IsFlagged(ABaseEntity::FLAG_Visible)) << "\"Start Invisible\" defaults to true";
	EXPECT_FALSE(rCritter.IsFlagged(ABaseEntity::FLAG_Hashed));

	Send(rCritter, AEntityIOPacket::MESSAGE_TRIGGER);
	ASSERT_EQ(m_oNeighbours.m_vecScores.size(), 1u);
	const Score& rScore = m_oNeighbours.m_vecScores[0];
	EXPECT_EQ(rScore.m_iPlayer, 0);
	EXPECT_EQ(rScore.m_iPoints, CRITTER_POINTS);
	EXPECT_FLOAT_EQ(rScore.m_vAt.y, 10.0f - 2.0f * 1.5f) << "raised by twice the half height; up is -y";
	EXPECT_FLOAT_EQ(rScore.m_vAt.x, 3.0f);
	EXPECT_TRUE(rCritter.IsFlagged(ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Hashed));
	EXPECT_EQ(rCritter.GetState(), 3);

	// Message 40 reveals too; on a visible critter it only plays the reaction again.
	rCritter.OnUpdate(REACTION_TIME);
	rCritter.OnUpdate(0.0f);
	EXPECT_EQ(rCritter.GetState(), 2);
	Send(rCritter, ACritter::MESSAGE_TOGGLE);
	EXPECT_EQ(m_oNeighbours.m_vecScores.size(), 1u);
	EXPECT_EQ(rCritter.GetState(), 3);

	rCritter.OnReset(nullptr);
	EXPECT_FALSE(rCritter.IsFlagged(ABaseEntity::FLAG_Visible | ABaseEntity::FLAG_Hashed));
	EXPECT_EQ(rCritter.GetState(), 2);
	Send(rCritter, AEntityIOPacket::MESSAGE_TRIGGER);
	EXPECT_EQ(m_oNeighbours.m_vecScores.size(), 2u) << "after a reset the reveal scores again";
}

TEST_F(ACritterTest, TheRollingHeroReachesOnlyVisibleCrittersInsideItsRadius)
{
	// Reaction radius 4: the hash asks within 3, the distance test admits below 5.
	ACritter& rNear = Make({P::Int("Start Invisible", 0)}, TVector4(2.0f, 0.0f, 0.0f, 1.0f));
	ACritter& rEdge = Make({P::Int("Start Invisible", 0)}, TVector4(0.0f, 4.9f, 0.0f, 1.0f));
	ACritter& rFar = Make({P::Int("Start Invisible", 0)}, TVector4(0.0f, 0.0f, 30.0f, 1.0f));
	ACritter& rHidden = Make({}, TVector4(1.0f, 0.0f, 0.0f, 1.0f));
	EntityTest::ATestEntity* pOther = m_oLevel.CreateAt(TVector4(1.0f, 0.0f, 1.0f, 1.0f));
	ASSERT_NE(pOther, nullptr);
	pOther->SetFlags(pOther->GetFlags() | ABaseEntity::FLAG_Visible);

	ARollingReach::ReactAround(&m_oHero, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 4.0f);
	EXPECT_EQ(rNear.GetState(), 1);
	EXPECT_EQ(rEdge.GetState(), 1) << "hashed in x and z, tested in 3D";
	EXPECT_EQ(rFar.GetState(), 0);
	EXPECT_EQ(rHidden.GetState(), 0) << "a hidden critter is out of the hash";
	EXPECT_TRUE(pOther->m_vecMessages.empty()) << "only critters are asked";

	ACritter& rAbove = Make({P::Int("Start Invisible", 0)}, TVector4(0.0f, -5.5f, 0.0f, 1.0f));
	ARollingReach::ReactAround(&m_oHero, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 4.0f);
	EXPECT_EQ(rAbove.GetState(), 0) << "5.5 above the hero is beyond radius + 1";

	// The smallest hero (radius 1) asks the hash without a radius of 0, which it refuses.
	ACritter& rUnder = Make({P::Int("Start Invisible", 0)}, TVector4(50.0f, 0.0f, 50.3f, 1.0f));
	ARollingReach::ReactAround(&m_oHero, TVector4(50.0f, 0.0f, 50.0f, 1.0f), 1.0f);
	EXPECT_EQ(rUnder.GetState(), 1);
}

// Counts, when a civilian first reacts to the inked hero rolling by, the critters already stirred.
class CivReactionProbe : public RecordingNeighbours
{
public:
	CivReactionProbe(ABaseEntity* a_pHero, const std::vector<ACritter*>& a_rCritters) : m_rCritters(a_rCritters)
	{
		m_pHero = a_pHero;
		m_iHeroColour = ACiv::COLOUR_Ink;
	}
	void StartHeroFaceOverride(ABaseEntity*, TFLOAT) override
	{
		if (m_iStirredBefore < 0) m_iStirredBefore = Stirred();
	}
	int Stirred() const
	{
		int iCount = 0;
		for (const ACritter* pCritter : m_rCritters) iCount += pCritter->GetState() == 1 ? 1 : 0;
		return iCount;
	}

	const std::vector<ACritter*>& m_rCritters;
	int m_iStirredBefore = -1;
};

TEST_F(ACritterTest, TheRollingHeroStirsEveryCritterBeforeAnyCivilianEachKindFromItsOwnQuery)
{
	// A freed civilian amid as many critters as one hash query returns, all within the reach.
	ACiv& rCiv = MakeCiv({P::Int("CivType", 2)}, TVector4(0.1f, 0.0f, 0.1f, 1.0f));
	rCiv.Liberate(3, TTRUE);
	rCiv.OnUpdate(STATE_TIME + 0.01f);
	std::vector<ACritter*> vecCritters;
	const float fStep = 0.15f;
	for (int i = 0; int(vecCritters.size()) < AEntityHash::MAX_RESULTS; i++) {
		const TVector4 vAt(fStep * float(i % 33 - 16), 0.0f, fStep * float(i / 33 - 16), 1.0f);
		if (vAt.x * vAt.x + vAt.z * vAt.z < 2.5f * 2.5f) vecCritters.push_back(&Make({P::Int("Start Invisible", 0)}, vAt));
	}
	CivReactionProbe oProbe(&m_oHero, vecCritters);

	ARollingReach::ReactAround(&m_oHero, TVector4(0.0f, 0.0f, 0.0f, 1.0f), 4.0f);
	EXPECT_EQ(oProbe.Stirred(), AEntityHash::MAX_RESULTS) << "the civilian shares no cap with the critters";
	EXPECT_EQ(rCiv.GetColourIndex(), ACiv::COLOUR_Ink) << "the inked hero reached the civilian";
	EXPECT_EQ(oProbe.m_iStirredBefore, AEntityHash::MAX_RESULTS) << "critters react first";
}

TEST_F(ACritterTest, AnOutOfRangeTypeIsReportedAndStillORedIn)
{
	VarenTest::AssertCapture oAsserts;
	ACritter& rCritter = Make({P::Int("CritterType", 4), P::Int("Start Invisible", 0)});
	EXPECT_TRUE(oAsserts.Saw("iType >= 0 && iType < Max"));
	EXPECT_EQ(rCritter.GetCritterFlags() & ACritter::CRITTERFLAG_StartInvisible, 0)
		<< "\"Start Invisible\" false clears the bit the type set";
	EXPECT_EQ(rCritter.GetCritterType(), 0);
}

TEST_F(ACritterTest, AMeshNameThatLeavesTheDataFolderIsRefused)
{
	for (const char* szMesh : {"../../etc/passwd", "/abs/model.vrb", "C:\\model.vrb"}) {
		SCOPED_TRACE(szMesh);
		LogLines oLog;
		Make({P::Text("Mesh", szMesh), P::Int("Start Invisible", 0)});
		EXPECT_EQ(oLog.Count("leaves the data folder"), 1);
	}
}

} // namespace
