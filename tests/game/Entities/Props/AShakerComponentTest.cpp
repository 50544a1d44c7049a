// The shaker component: the axis a hit picks, the first turn of a shake from behind, a whole
// shake back to rest, the two swing-speed-0 cases, a message during the bounce ignored, and the
// tuning record taken at the entity system's start and forgotten at its stop.
#include "game/Entities/AShakerComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Math/TMatrix44.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/RecordImage.h"

namespace {

using Varen::TMatrix44;
using Varen::TVector4;
using VarenFormats::FloatWord;

constexpr float kShakerTestPi = 3.14159265f;

// The level's entity data replaced by one holding the shaker record (word 0, then speed, angle,
// decay, bounce height, bounce speed), read again as the entity system's start reads it.
class AShakerComponentTest : public testing::Test
{
protected:
	void SetTuning(float a_fSpeed, float a_fAngle, float a_fDecay, float a_fHeight, float a_fBounceSpeed)
	{
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		VarenFormats::EntityDataBuilder oBuilder;
		oBuilder.m_vecWordRecords = {{AShakerComponent::DATA_SYMBOL,
		                              {0, FloatWord(a_fSpeed), FloatWord(a_fAngle), FloatWord(a_fDecay),
		                               FloatWord(a_fHeight), FloatWord(a_fBounceSpeed)}}};
		GameTest::ContainerFiles oFiles;
		GameTest::AddEntityDataFiles(oFiles, oBuilder.Build());
		pData->Load();
		AShakerComponent::ReloadData();
	}
	void TearDown() override { AShakerComponent::UnloadData(); }

	// A message from an entity at the offset from the owner.
	void HitFrom(AShakerComponent& a_rShaker, const TVector4& a_rvOffset)
	{
		m_oCaller.SetPosition(TVector4(m_oOwner.GetPosition().x + a_rvOffset.x, m_oOwner.GetPosition().y + a_rvOffset.y,
		                               m_oOwner.GetPosition().z + a_rvOffset.z, 1.0f));
		AEntityIOPacket oPacket(AEntityIOPacket::MESSAGE_TOUCHED);
		a_rShaker.OnMessage(&m_oCaller, &oPacket);
	}

	EntityTest::EntityLevel m_oLevel{TFALSE};
	EntityTest::ATestEntity m_oOwner;
	EntityTest::ATestEntity m_oCaller;
};

TEST_F(AShakerComponentTest, TheAxisIsTheDirectionsLargestOfFourTheFirstOnATie)
{
	const struct
	{
		TVector4 m_vDirection;
		TINT m_iAxis;
	} aCases[] = {
	    {TVector4(1, 0, 0, 0), 0},      {TVector4(-1, 0, 0, 0), 1},  {TVector4(0, 0, -1, 0), 2},
	    {TVector4(0, 0, 1, 0), 3},      {TVector4(0.7f, 0, -0.7f, 0), 0}, {TVector4(-0.6f, 0, 0.8f, 0), 3},
	    {TVector4(0, 1, 0, 0), 0},
	};
	for (const auto& rCase : aCases)
		EXPECT_EQ(AShakerComponent::ChooseAxis(rCase.m_vDirection), rCase.m_iAxis)
		    << rCase.m_vDirection.x << " " << rCase.m_vDirection.z;
}

TEST_F(AShakerComponentTest, AHitFromBehindTurnsAboutXFirstAndTheShakeEndsWhereItBegan)
{
	SetTuning(2.0f, 30.0f, 0.5f, 0.25f, 4.0f);
	m_oOwner.SetPosition(TVector4(3.0f, -2.0f, 5.0f, 1.0f));
	AShakerComponent oShaker(&m_oOwner);
	HitFrom(oShaker, TVector4(0.0f, 0.0f, -1.0f, 0.0f));
	ASSERT_EQ(oShaker.GetSwingIndex(), 0);
	EXPECT_EQ(oShaker.GetSwing(0).m_iAxis, 2);
	const float fAngle = 30.0f * kShakerTestPi / 180.0f;
	EXPECT_NEAR(oShaker.GetSwing(0).m_fAngle, fAngle, 1e-6f);
	EXPECT_NEAR(oShaker.GetSwing(1).m_fAngle, -0.5f * fAngle, 1e-6f);
	EXPECT_NEAR(oShaker.GetSwing(2).m_fAngle, 0.25f * fAngle, 1e-6f);

	// The first step: +speed x dt about the owner's own x axis.
	const float fDt = 1.0f / 60.0f;
	oShaker.OnUpdate(fDt);
	TMatrix44 oExpected = TMatrix44::IDENTITY;
	oExpected.RotateX(2.0f * fDt);
	for (TINT iRow = 0; iRow < 3; iRow++)
		for (TINT iCol = 0; iCol < 3; iCol++)
			EXPECT_NEAR(m_oOwner.GetTransform().AsBasisVector4(iRow).AsArray()[iCol], oExpected.AsBasisVector4(iRow).AsArray()[iCol],
			            1e-5f);
	// The owner dips while tilting out.
	EXPECT_LE(m_oOwner.GetPosition().y, -2.0f);

	TINT iFrames = 1;
	while (oShaker.IsShaking() && iFrames < 2000) {
		oShaker.OnUpdate(fDt);
		iFrames++;
	}
	EXPECT_FALSE(oShaker.IsShaking());
	EXPECT_EQ(oShaker.GetSwingIndex(), AShakerComponent::NUM_SWINGS);
	EXPECT_EQ(oShaker.GetBounceCount(), AShakerComponent::NUM_BOUNCES);
	EXPECT_NEAR(m_oOwner.GetTransform().AsBasisVector4(1).y, 1.0f, 1e-4f);
	EXPECT_NEAR(m_oOwner.GetTransform().AsBasisVector4(2).z, 1.0f, 1e-4f);
	EXPECT_NEAR(m_oOwner.GetPosition().y, -2.0f, 1e-5f);
}

TEST_F(AShakerComponentTest, WithSwingSpeedZeroANegativeHalfSwingEndsAtOnceAPositiveOneNever)
{
	SetTuning(0.0f, 20.0f, 0.5f, 0.1f, 1.0f);
	const struct
	{
		TVector4 m_vFrom;
		bool m_bEnds;
	} aCases[] = {
	    // Axis 1 (odd) negates the angle: the outward half aims below 0.
	    {TVector4(-1.0f, 0.0f, 0.0f, 0.0f), true},
	    {TVector4(1.0f, 0.0f, 0.0f, 0.0f), false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_vFrom.x);
		AShakerComponent oShaker(&m_oOwner);
		HitFrom(oShaker, rCase.m_vFrom);
		oShaker.OnUpdate(1.0f / 60.0f);
		// Ending the outward half starts the returning one.
		EXPECT_EQ(oShaker.IsReturning(), rCase.m_bEnds);
		for (TINT i = 0; i < 100; i++) oShaker.OnUpdate(1.0f / 60.0f);
		EXPECT_EQ(oShaker.GetSwingIndex(), 0);
	}
}

TEST_F(AShakerComponentTest, AMessageWhileOnlyTheBounceRunsIsIgnored)
{
	// Swings far quicker than the bounces.
	SetTuning(100.0f, 10.0f, 0.5f, 0.2f, 0.5f);
	AShakerComponent oShaker(&m_oOwner);
	HitFrom(oShaker, TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	TINT iFrames = 0;
	while (oShaker.GetSwingIndex() < AShakerComponent::NUM_SWINGS && iFrames++ < 1000) oShaker.OnUpdate(1.0f / 60.0f);
	ASSERT_EQ(oShaker.GetSwingIndex(), AShakerComponent::NUM_SWINGS);
	ASSERT_TRUE(oShaker.IsShaking());
	const TINT iBounce = oShaker.GetBounceCount();
	HitFrom(oShaker, TVector4(0.0f, 0.0f, 1.0f, 0.0f));
	EXPECT_EQ(oShaker.GetSwingIndex(), AShakerComponent::NUM_SWINGS);
	EXPECT_EQ(oShaker.GetBounceCount(), iBounce);
	EXPECT_EQ(oShaker.GetSwing(0).m_iAxis, 0);
}

TEST_F(AShakerComponentTest, TheRecordIsTakenAtTheEntitySystemsStartAndForgottenAtItsStop)
{
	SetTuning(1.5f, 12.0f, 0.75f, 0.3f, 2.0f);
	// The default neighbours drive the managers; the level's fake ones only record.
	AEntityNeighbours* pLevelNeighbours = AEntityNeighbours::Install(nullptr);
	AEntityNeighbours::Get().DestroyManager(AEntityNeighbours::MANAGER_ShakerData);
	EXPECT_EQ(AShakerComponent::GetData(), nullptr);
	// Without its record a shaker stays still.
	AShakerComponent oStill(&m_oOwner);
	HitFrom(oStill, TVector4(1.0f, 0.0f, 0.0f, 0.0f));
	EXPECT_FALSE(oStill.IsShaking());

	AEntityNeighbours::Get().CreateManager(AEntityNeighbours::MANAGER_ShakerData);
	AEntityNeighbours::Install(pLevelNeighbours);
	const AShakerComponent::Data* pData = AShakerComponent::GetData();
	ASSERT_NE(pData, nullptr);
	EXPECT_EQ(pData->m_fSwingSpeed, 1.5f);
	EXPECT_EQ(pData->m_fSwingAngle, 12.0f);
	EXPECT_EQ(pData->m_fSwingDecay, 0.75f);
	EXPECT_EQ(pData->m_fBounceHeight, 0.3f);
	EXPECT_EQ(pData->m_fBounceSpeed, 2.0f);

	// A value that is no number refuses the record.
	SetTuning(1.5f, std::nanf(""), 0.75f, 0.3f, 2.0f);
	EXPECT_EQ(AShakerComponent::GetData(), nullptr);
}

} // namespace
