// The uber challenge over a chain of real kinds (car challenges, ticked by id) under one timer,
// and the null challenge: the chain marked and hidden, the events forwarded to the running
// sub-challenge, the next one started with the uber's time and its popup, any failure failing
// the whole, a retry from the first with full time, the landmark take-back, and the null kind's
// completion.
#include <gtest/gtest.h>

#include <vector>

#include "game/ARevolutionary/ARevolutionary.h"
#include "game/Challenges/ACarChallenge.h"
#include "game/Challenges/ANullChallenge.h"
#include "game/Challenges/AUberChallenge.h"
#include "tests/game/Challenges/KindTestSupport.h"

namespace {

using namespace VarenFormats;
using ChallengeTest::Challenge;

constexpr int32_t kUberGUID = 1;
constexpr int32_t kUberFirst = 2;
constexpr int32_t kUberSecond = 3;

class AUberChallengeTest : public KindTest::KindFixture
{
protected:
	// An uber of a_iTime seconds over car challenges 2 (car 200) and 3 (car 300), the second with
	// a description of its own.
	void BuildChain(int16_t a_iTime, int32_t a_iSecondText = 30, int16_t a_iSecondShot = -1)
	{
		ChallengeDataSpec oData;
		ChallengeSpec oUber = Challenge(CHALLENGEKIND_Uber, kUberGUID, a_iTime);
		oUber.m_aiWords[0] = kUberFirst;
		ChallengeSpec oFirst = Challenge(CHALLENGEKIND_Car, kUberFirst);
		oFirst.m_vecTargets = {200};
		oFirst.m_vecLinkedGUIDs = {kUberSecond};
		ChallengeSpec oSecond = Challenge(CHALLENGEKIND_Car, kUberSecond);
		oSecond.m_vecTargets = {300};
		oSecond.m_iDescriptionText = a_iSecondText;
		oSecond.m_iIntroShot = a_iSecondShot;
		oData.m_vecChallenges = {oUber, oFirst, oSecond};
		ChallengesData* pData = m_oLevel.LoadChecked(oData);
		ASSERT_NE(pData, nullptr);
		m_pUber = new AUberChallenge();
		m_pFirst = new ACarChallenge();
		m_pSecond = new ACarChallenge();
		m_vecChallenges.emplace_back(m_pUber);
		m_vecChallenges.emplace_back(m_pFirst);
		m_vecChallenges.emplace_back(m_pSecond);
		EXPECT_TRUE(m_pUber->Create(pData->FindRecord(kUberGUID)));
		EXPECT_TRUE(m_pFirst->Create(reinterpret_cast<CarChallengeData*>(pData->FindRecord(kUberFirst))));
		EXPECT_TRUE(m_pSecond->Create(reinterpret_cast<CarChallengeData*>(pData->FindRecord(kUberSecond))));
		for (AChallenge* pChallenge : {static_cast<AChallenge*>(m_pUber), static_cast<AChallenge*>(m_pFirst),
		                               static_cast<AChallenge*>(m_pSecond)}) {
			m_oBase.m_mapChallenges[pChallenge->GetData()->m_iGUID] = pChallenge;
			m_oKinds.m_mapChallenges[pChallenge->GetData()->m_iGUID] = pChallenge;
		}
		for (AChallenge* pChallenge : {static_cast<AChallenge*>(m_pUber), static_cast<AChallenge*>(m_pFirst),
		                               static_cast<AChallenge*>(m_pSecond)})
			pChallenge->ResolveLinks();
		m_pUber->MarkSubChallenges();
	}

	AUberChallenge* m_pUber = nullptr;
	ACarChallenge* m_pFirst = nullptr;
	ACarChallenge* m_pSecond = nullptr;
};

TEST_F(AUberChallengeTest, TheChainIsMarkedAndHidden)
{
	BuildChain(60);
	EXPECT_EQ(m_pUber->GetFirstSubChallenge(), m_pFirst);
	for (AChallenge* pSub : {static_cast<AChallenge*>(m_pFirst), static_cast<AChallenge*>(m_pSecond)}) {
		EXPECT_TRUE(pSub->GetData()->IsSubChallenge());
		ASSERT_NE(pSub->GetRevolutionary(), nullptr);
		EXPECT_FALSE(pSub->GetRevolutionary()->IsFlagged(ABaseEntity::FLAG_Visible));
		// Sub-challenges are never offered on their own.
		pSub->RefreshAvailability(TTRUE, TTRUE);
		EXPECT_FALSE(pSub->IsAvailable());
	}
	EXPECT_FALSE(m_pUber->GetData()->IsSubChallenge());
}

TEST_F(AUberChallengeTest, SubChallengesRunInTurnUnderTheUbersTimer)
{
	BuildChain(60);
	Run(*m_pUber);
	EXPECT_EQ(m_pUber->GetCurrSubChallenge(), m_pFirst);
	EXPECT_EQ(m_pFirst->GetTimeLeft(), 60.0f);
	KindFixture::Frames(*m_pUber, 2.0f);
	// Only the uber counts down.
	EXPECT_NEAR(m_pUber->GetTimeLeft(), 58.0f, 0.05f);
	EXPECT_EQ(m_pFirst->GetTimeLeft(), 60.0f);
	m_oKinds.Take();

	// Events reach the running sub-challenge; its success moves the chain on.
	m_pUber->OnCarPainted(200);
	m_pUber->Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 1/1", "succeeded 2"}));
	m_pUber->NextSubChallenge(m_pFirst);
	EXPECT_EQ(m_pUber->GetCurrSubChallenge(), m_pSecond);
	EXPECT_NEAR(m_pSecond->GetTimeLeft(), m_pUber->GetTimeLeft(), 1e-6f);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"status 3", "progress 0/1", "subhelp 30"}));
	m_pUber->OnCarPainted(300);
	m_pUber->Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"progress 1/1", "succeeded 3"}));
	// The last one succeeds the uber itself.
	m_pUber->NextSubChallenge(m_pSecond);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"succeeded 1"}));
}

TEST_F(AUberChallengeTest, ASubChallengeWithAnIntroShotShowsNoPopup)
{
	BuildChain(60, 30, 4);
	Run(*m_pUber);
	m_oKinds.Take();
	m_pUber->NextSubChallenge(m_pFirst);
	EXPECT_EQ(m_oKinds.Count("subhelp 30"), 0);
	EXPECT_EQ(m_oBase.Count("camera 4"), 1);
}

TEST_F(AUberChallengeTest, AnyFailureFailsTheWholeAndARetryStartsAgainWithFullTime)
{
	BuildChain(60);
	Run(*m_pUber);
	m_pUber->OnCarPainted(200);
	m_pUber->NextSubChallenge(m_pFirst);
	KindFixture::Frames(*m_pUber, 5.0f);
	m_oKinds.Take();
	m_pUber->SubChallengeFailed(m_pSecond);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"fail current"}));

	m_pUber->CountLandmarkTrigger();
	m_pUber->Reset(TTRUE);
	EXPECT_EQ(m_pUber->GetCurrSubChallenge(), nullptr);
	EXPECT_EQ(m_oKinds.Take(), (std::vector<std::string>{"landmarks 1"}));
	// The first sub-challenge's tick is gone with the reset.
	m_pUber->MarkRetry();
	Run(*m_pUber);
	EXPECT_EQ(m_pUber->GetCurrSubChallenge(), m_pFirst);
	EXPECT_EQ(m_pFirst->GetTimeLeft(), 60.0f);
	m_oKinds.Take();
	m_pUber->Update(ChallengeTest::FrameTime());
	EXPECT_EQ(m_oKinds.Count("succeeded 2"), 0);
	// A level restart takes nothing back.
	m_pUber->CountLandmarkTrigger();
	m_pUber->Reset(TFALSE);
	EXPECT_TRUE(m_oKinds.Take().empty());
}

TEST_F(AUberChallengeTest, TheUbersTimeOutIsReportedForTheUber)
{
	BuildChain(2);
	Run(*m_pUber);
	KindFixture::Frames(*m_pUber, 3.0f);
	EXPECT_GE(m_oBase.Count("failed 1"), 1);
	EXPECT_EQ(m_oBase.Count("failed 2"), 0);
}

TEST_F(AUberChallengeTest, ANullChallengeCompletesWithoutRewardAndShowcasesTheTimerForText942)
{
	const struct
	{
		int32_t m_iText;
		int m_iShowcases;
	} aCases[] = {{942, 1}, {941, 0}};
	int32_t iGUID = 40;
	for (const auto& rCase : aCases) {
		ChallengeSpec oSpec = Challenge(CHALLENGEKIND_Null, iGUID++);
		oSpec.m_iDescriptionText = rCase.m_iText;
		oSpec.m_uiFlags = ChallengeData::DATA_Difficulty2;
		ANullChallenge& rNull = Build<ANullChallenge, ChallengeData>(oSpec);
		EXPECT_EQ(rNull.GetType(), AChallenge::Type_Null);
		m_oKinds.Take();
		m_oBase.Take();
		rNull.Complete();
		EXPECT_TRUE(rNull.IsCompleted());
		EXPECT_EQ(m_oKinds.Count("showcase"), rCase.m_iShowcases);
		EXPECT_EQ(m_oBase.Count("points 125"), 0);
		EXPECT_EQ(m_oBase.Count("pickup 2"), 0);
	}
}

} // namespace
