#include <gtest/gtest.h>

#include "game/Entities/ACiv.h"
#include "game/Entities/ASpawnedCivManager.h"
#include "game/Entities/AWaypointData.h"
#include "game/Render/AXYZViewportManager.h"
#include "tests/game/Entities/Civilians/SpawnedCivTestSupport.h"
#include "tests/support/AssertCapture.h"

using Varen::TVector4;
using VM = AXYZViewportManager;

namespace {

// Records without civilians: the civilian pool is empty, so every record stands in with the
// stand-in radius and the culling is the records' own.
class ASpawnedCivManagerRecordsTest : public CivTest::SpawnedCivFixture
{
protected:
	static constexpr TINT RECORDS = 8;

	ASpawnedCivManagerRecordsTest() : SpawnedCivFixture(0, RECORDS) {}

	ACivWrapper* Add(const TVector4& a_rvAt)
	{
		const TVector4 vFacing(0.0f, 0.0f, 1.0f, 1.0f);
		return m_pManager->AddCiv(&a_rvAt, &vFacing, nullptr);
	}

};

TEST_F(ASpawnedCivManagerRecordsTest, ARecordIsSeenWithinViewRadiusPlusItsOwnAndInFrontOfACamera)
{
	m_oLevel.m_oCameras.Set(VM::VIEWPORT_FullScreen, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	const TFLOAT fEdge = ASpawnedCivManager::VIEW_RADIUS + ASpawnedCivManager::STAND_IN_RADIUS;
	struct Case
	{
		const char* m_szWhat;
		TVector4 m_vAt;
		bool m_bSeen;
	};
	const Case aCases[] = {
		{"one unit behind", TVector4(0.0f, 0.0f, -1.0f, 1.0f), false},
		{"149 in front", TVector4(0.0f, 0.0f, 149.0f, 1.0f), true},
		{"just inside radius + own radius", TVector4(0.0f, 0.0f, fEdge - 0.01f, 1.0f), true},
		{"just beyond it", TVector4(0.0f, 0.0f, fEdge + 0.01f, 1.0f), false},
		{"level with the camera, to its side", TVector4(40.0f, 0.0f, 0.0f, 1.0f), true},
		{"in front but high above", TVector4(0.0f, -160.0f, 10.0f, 1.0f), false},
	};
	std::vector<ACivWrapper*> vecRecords;
	for (const Case& rCase : aCases) vecRecords.push_back(Add(rCase.m_vAt));
	for (ACivWrapper* pRecord : vecRecords) {
		ASSERT_NE(pRecord, nullptr);
		EXPECT_FLOAT_EQ(pRecord->GetRadius(), ASpawnedCivManager::STAND_IN_RADIUS) << "no pooled civilian";
		EXPECT_TRUE(m_pManager->IsNear(pRecord)) << "a new record starts near";
	}
	m_pManager->Update(0.1f);
	for (size_t i = 0; i < vecRecords.size(); i++) {
		EXPECT_EQ(m_pManager->IsNear(vecRecords[i]), aCases[i].m_bSeen) << aCases[i].m_szWhat;
		EXPECT_EQ(m_pManager->IsStill(vecRecords[i]), !aCases[i].m_bSeen) << aCases[i].m_szWhat << ": unseen, not walking";
	}
}

TEST_F(ASpawnedCivManagerRecordsTest, EitherOfTwoSplitScreenCamerasKeepsARecordNear)
{
	m_oLevel.m_oCameras.Set(VM::VIEWPORT_TopHalf, TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	m_oLevel.m_oCameras.Set(VM::VIEWPORT_BottomHalf, TVector4(500.0f, 0.0f, 0.0f, 1.0f));
	ACivWrapper* pFirst = Add(TVector4(0.0f, 0.0f, 20.0f, 1.0f));
	ACivWrapper* pSecond = Add(TVector4(500.0f, 0.0f, 20.0f, 1.0f));
	ACivWrapper* pNeither = Add(TVector4(250.0f, 0.0f, 20.0f, 1.0f));
	m_pManager->Update(0.1f);
	EXPECT_TRUE(m_pManager->IsNear(pFirst));
	EXPECT_TRUE(m_pManager->IsNear(pSecond));
	EXPECT_FALSE(m_pManager->IsNear(pNeither));

	// A viewport without its camera sees nothing; the record comes back when the camera does.
	m_oLevel.m_oCameras.Remove(VM::VIEWPORT_BottomHalf);
	m_pManager->Update(0.1f);
	EXPECT_FALSE(m_pManager->IsNear(pSecond));
	m_oLevel.m_oCameras.Set(VM::VIEWPORT_BottomHalf, TVector4(500.0f, 0.0f, 0.0f, 1.0f));
	m_pManager->Update(0.1f);
	EXPECT_TRUE(m_pManager->IsNear(pSecond));
	EXPECT_EQ(m_pManager->GetNumNear() + m_pManager->GetNumStill() + m_pManager->GetNumFree(), RECORDS)
	    << "each record is in exactly one list";
}

TEST_F(ASpawnedCivManagerRecordsTest, RecordsRunOutAndComeBackThroughRemoveAndRemoveAll)
{
	std::vector<ACivWrapper*> vecRecords;
	for (TINT i = 0; i < RECORDS; i++) vecRecords.push_back(Add(TVector4(TFLOAT(i), 0.0f, 10.0f, 1.0f)));
	EXPECT_EQ(Add(TVector4(0.0f, 0.0f, 0.0f, 1.0f)), nullptr) << "no free record";
	EXPECT_EQ(vecRecords[0], m_pManager->GetRecord(RECORDS - 1)) << "taken from the back of the free list";

	m_pManager->RemoveCiv(vecRecords[3]);
	EXPECT_EQ(m_pManager->GetNumFree(), 1);
	EXPECT_FALSE(vecRecords[3]->IsInHash());
	EXPECT_EQ(Add(TVector4(0.0f, 0.0f, 0.0f, 1.0f)), vecRecords[3]);

	m_oLevel.m_oCameras.Set(VM::VIEWPORT_FullScreen, TVector4(0.0f, 0.0f, 100.0f, 1.0f));
	m_pManager->Update(0.1f);
	ASSERT_GT(m_pManager->GetNumStill(), 0) << "the camera looks away from them";
	m_pManager->RemoveAll();
	EXPECT_EQ(m_pManager->GetNumFree(), RECORDS);
	for (ACivWrapper* pRecord : vecRecords) EXPECT_FALSE(pRecord->IsInHash());
}

TEST(ASpawnedCivManagerSetupTest, WithoutCapacityThereAreNoRecordsAndInitRunsOnce)
{
	EntityTest::EntityLevel oLevel;
	ASpawnedCivManager* pManager = new ASpawnedCivManager;
	pManager->AddCapacity(-4);
	pManager->Init(nullptr);
	EXPECT_EQ(pManager->GetNumRecords(), 0);
	const TVector4 vAt(0.0f, 0.0f, 0.0f, 1.0f);
	EXPECT_EQ(pManager->AddCiv(&vAt, &vAt, nullptr), nullptr);
	pManager->Update(0.1f);
	delete pManager;

	pManager = new ASpawnedCivManager;
	pManager->AddCapacity(2);
	pManager->Init(nullptr);
	{
		VarenTest::AssertCapture oAsserts;
		pManager->AddCapacity(3);
		pManager->Init(nullptr);
		EXPECT_EQ(oAsserts.Count(), 1u);
	}
	EXPECT_EQ(pManager->GetNumRecords(), 2) << "a second Init is refused";
	delete pManager;
}

TEST(ASpawnedCivManagerSetupTest, ManyRecordsEachOnACellCornerAllStayInTheHash)
{
	// 600 stand-ins, each straddling four hash cells: more references than the fixed 2,048.
	EntityTest::EntityLevel oLevel;
	ASpawnedCivManager* pManager = new ASpawnedCivManager;
	constexpr TINT SIDE_X = 25, SIDE_Z = 24;
	pManager->AddCapacity(SIDE_X * SIDE_Z);
	pManager->Init(nullptr);
	// The hash of a grid without cells spans 300 units from -150 in 19 cells.
	const TFLOAT fCell = 300.0f / 19.0f;
	const TVector4 vFacing(0.0f, 0.0f, 1.0f, 1.0f);
	for (TINT x = 0; x < SIDE_X; x++) {
		for (TINT z = 0; z < SIDE_Z; z++) {
			const TVector4 vAt((TFLOAT(x) + 0.5f) * fCell - 150.0f, 0.0f, (TFLOAT(z) + 0.5f) * fCell - 150.0f, 1.0f);
			ASSERT_NE(pManager->AddCiv(&vAt, &vFacing, nullptr), nullptr);
		}
	}
	TINT iOutside = 0;
	for (TINT i = 0; i < pManager->GetNumRecords(); i++) iOutside += pManager->GetRecord(i)->IsInHash() ? 0 : 1;
	EXPECT_EQ(iOutside, 0) << "a record out of the hash is never seen again";
	delete pManager;
}

// Records with civilians from a pool of 12, and a walking path along +z: links of 20 from z 10.
class ASpawnedCivManagerPoolTest : public CivTest::SpawnedCivFixture
{
protected:
	static constexpr TINT POOL = 12;

	ASpawnedCivManagerPoolTest() : SpawnedCivFixture(POOL, 16, {WalkSet()}) {}

	static VarenFormats::WaypointSetSpec WalkSet()
	{
		VarenFormats::WaypointSetSpec oSet =
		    VarenFormats::MakeWaypointChain({{0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 30.0f}, {0.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 70.0f}}, false);
		// Walkers of this set go on off-screen.
		oSet.m_uiFlags = 0x1;
		return oSet;
	}

	ACivWrapper* Add(const TVector4& a_rvAt)
	{
		const TVector4 vFacing(0.0f, 0.0f, 1.0f, 1.0f);
		return m_pManager->AddCiv(&a_rvAt, &vFacing, nullptr);
	}

	TINT NumWithCivilians(const std::vector<ACivWrapper*>& a_rRecords) const
	{
		TINT iCount = 0;
		for (const ACivWrapper* pRecord : a_rRecords) iCount += pRecord->GetCiv() != nullptr ? 1 : 0;
		return iCount;
	}
};

TEST_F(ASpawnedCivManagerPoolTest, AtMostFiveCiviliansComeToLifeAFrame)
{
	CameraAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	std::vector<ACivWrapper*> vecRecords;
	for (TINT i = 0; i < POOL; i++) vecRecords.push_back(Add(TVector4(TFLOAT(2 * i - POOL), 0.0f, 20.0f, 1.0f)));
	EXPECT_EQ(NumWithCivilians(vecRecords), POOL) << "each record takes a civilian when it is made";
	EXPECT_EQ(NumWaitingCivilians(), 0);

	// Out of view: every civilian goes back to the pool, the records stay where they were.
	CameraAt(TVector4(0.0f, 0.0f, 300.0f, 1.0f));
	m_pManager->Update(0.1f);
	EXPECT_EQ(NumWithCivilians(vecRecords), 0);
	EXPECT_EQ(NumWaitingCivilians(), POOL);
	EXPECT_EQ(m_pManager->GetNumStill(), POOL);

	CameraAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	const TINT aiExpected[] = {5, 10, 12};
	for (TINT iExpected : aiExpected) {
		m_pManager->Update(0.1f);
		EXPECT_EQ(NumWithCivilians(vecRecords), iExpected);
	}
	ACiv* pFirst = vecRecords[0]->GetCiv();
	EXPECT_EQ(pFirst->GetState(), ACiv::CIVSTATE_GreyType2) << "a grey civilian comes back grey, standing";
	EXPECT_TRUE(pFirst->IsFlagged(ABaseEntity::FLAG_Visible));
	EXPECT_FLOAT_EQ(pFirst->GetPosition().x, -TFLOAT(POOL));
	EXPECT_FLOAT_EQ(pFirst->GetPosition().z, 20.0f);
}

TEST_F(ASpawnedCivManagerPoolTest, AnEmptyPoolLeavesTheRecordStandingInUntilACivilianIsFree)
{
	CameraAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	std::vector<ACivWrapper*> vecRecords;
	for (TINT i = 0; i < POOL; i++) vecRecords.push_back(Add(TVector4(TFLOAT(i), 0.0f, 20.0f, 1.0f)));
	ACivWrapper* pLate = Add(TVector4(-5.0f, 0.0f, 25.0f, 1.0f));
	ASSERT_NE(pLate, nullptr);
	EXPECT_EQ(pLate->GetCiv(), nullptr);
	EXPECT_FLOAT_EQ(pLate->GetRadius(), ASpawnedCivManager::STAND_IN_RADIUS);
	EXPECT_NE(vecRecords[0]->GetRadius(), ASpawnedCivManager::STAND_IN_RADIUS) << "a civilian's own radius";
	m_pManager->Update(0.1f);
	EXPECT_EQ(pLate->GetCiv(), nullptr) << "still none free";

	m_pManager->RemoveCiv(vecRecords[3]);
	EXPECT_EQ(NumWaitingCivilians(), 1);
	m_pManager->Update(0.1f);
	ASSERT_NE(pLate->GetCiv(), nullptr);
	EXPECT_FLOAT_EQ(pLate->GetCiv()->GetPosition().z, 25.0f);
}

TEST_F(ASpawnedCivManagerPoolTest, AnUnseenWalkerGoesOnAndComesBackOnItsPathWhereItGotTo)
{
	CameraAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	const TVector4 vStart(0.0f, 0.0f, 10.0f, 1.0f);
	ACivWrapper* pRecord = Add(vStart);
	ACiv* pCiv = pRecord->GetCiv();
	ASSERT_NE(pCiv, nullptr);
	pCiv->Spawn(ASpawnedCivManager::POOLED_CIV_TYPE);
	pCiv->Liberate(4, TTRUE);
	pCiv->SetColour(4);
	pCiv->SetWaypointSet(0, 0, &vStart, nullptr);
	pCiv->ResumeWalking();
	// It first walks the link from where it stands to its start node, then on along the set.
	for (TINT i = 0; i < 200 && (pCiv->GetNextPoint() != 1 || pCiv->GetLinkParam() < 0.1f); i++) {
		pCiv->OnUpdate(0.1f);
		m_pManager->Update(0.1f);
	}
	ASSERT_EQ(pCiv->GetCurrentPoint(), 0);
	ASSERT_EQ(pCiv->GetNextPoint(), 1);
	const TFLOAT fSeenZ = pCiv->GetPosition().z;
	EXPECT_GT(fSeenZ, 11.0f) << "walking along +z";
	EXPECT_FLOAT_EQ(pRecord->GetPosition().z, fSeenZ) << "the record follows its civilian";

	// Out of view for 4 s: the civilian goes back, the record walks on by itself.
	CameraAt(TVector4(0.0f, 0.0f, -400.0f, 1.0f));
	m_pManager->Update(0.1f);
	EXPECT_EQ(pRecord->GetCiv(), nullptr);
	EXPECT_TRUE(m_pManager->IsWalking(pRecord));
	EXPECT_EQ(pRecord->GetColour(), 4) << "the freed colour is kept";
	for (TINT i = 0; i < 40; i++) m_pManager->Update(0.1f);
	const APropPlatform::RespawnData oData = pRecord->m_oRespawnData;
	EXPECT_NEAR(pRecord->GetPosition().z, fSeenZ + 4.0f * CivTest::WALK_SPEED, 0.3f);

	CameraAt(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	m_pManager->Update(0.1f);
	ACiv* pBack = pRecord->GetCiv();
	ASSERT_NE(pBack, nullptr);
	EXPECT_EQ(pBack->GetWaypointSet(), AWaypointData::GetSingleton()->GetSet(0));
	EXPECT_EQ(pBack->GetCurrentPoint(), oData.m_iCurPoint);
	EXPECT_EQ(pBack->GetNextPoint(), oData.m_iNextPoint);
	EXPECT_FLOAT_EQ(pBack->GetLinkParam(), oData.m_fLinkParam);
	EXPECT_NEAR(pBack->GetPosition().z, pRecord->GetPosition().z, 1e-3f);
	EXPECT_TRUE(pBack->IsTransformed());
	EXPECT_EQ(pBack->GetColourIndex(), 4);
}

} // namespace
