// The wind zone: strengths taken once from words 6, 4 and 2 of the type record; pushes of
// strength x dt along the backward axis, sent as message 28 with a pointer to the push; the heroes
// it acts on (size, entering while off, leaving the box, four at most, heroes only); the blowing
// phases; the type-3 launch through the front; refused parameters (a Type above 3 among them);
// the developer mode's act line, once per entry.
#include "game/Entities/APropWindZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Physics/TPhysicsManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/DevKeyModeScope.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using P = PropTest::Records::Param;
using Varen::TVector4;
using Zone = APropWindZone;

// The game's frame.
constexpr float kWindZoneTestFrame = 1.0f / 60.0f;

// The level's entity data with the hero's type and the zone's, whose words 2, 4 and 6 are given.
void LoadWindZoneData(float a_fWord2, float a_fWord4, float a_fWord6)
{
	AEntityData* pData = AEntityData::GetSingleton();
	pData->Unload();
	VarenFormats::EntityDataBuilder oData;
	VarenFormats::EntityDataBuilder::Type oZone{"APropWindZone", "APropWindZone", ""};
	// Words from byte 8 on: 2 .. 6.
	oZone.m_vecWords = {VarenFormats::FloatWord(a_fWord2), 0, VarenFormats::FloatWord(a_fWord4), 0,
	                    VarenFormats::FloatWord(a_fWord6)};
	oData.m_vecTypes = {{"APlomEntity", "APlomEntity", ""}, oZone};
	oData.m_vecWordRecords = {{APickupData::SYMBOL, {APickupData::RECORD_VERSION, 7}}};
	VarenFormats::RecordImage oImage = oData.Build();
	VarenFormats::WriteMovementData(oImage, {80.0f, {8.0f, 1.0f, 8.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 1.0f},
	                                         {40.0f, 0.0f, 40.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}});
	// Files of their own: the level's reader goes with the first placed record made.
	GameTest::ContainerFiles oFiles;
	GameTest::AddEntityDataFiles(oFiles, oImage);
	pData->Load();
}

class APropWindZoneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		Zone::ResetWindStrengths();
		LoadWindZoneData(4.0f, 2.0f, 1.0f);
	}
	void TearDown() override
	{
		for (ABaseEntity* pEntity : m_vecEntities) m_oLevel.Entities().m_pFactory->DestroyEntity(pEntity);
		Zone::ResetWindStrengths();
	}

	// A zone made as the loader makes it, its box of half extents (4, 3, 6) turned a quarter about
	// y (its forward axis is +x, its push -x), placed at (10, 0, 0), at high detail.
	Zone& MakeZone(const std::vector<P>& a_rParams)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APropWindZone";
		oEntity.m_vecParams = a_rParams;
		oEntity.m_afMatrix = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 10, 0, 0, 1};
		oEntity.m_afExtents = {4, 3, 6, 1};
		Zone* pZone = static_cast<Zone*>(m_oLevel.Entities().m_pFactory->CreateEntity("APropWindZone"));
		m_vecEntities.push_back(pZone);
		pZone->SetID(m_iNextID++);
		pZone->ReadParams(m_oRecords.Make(oEntity));
		pZone->SetBoundingExtents(TVector4(4, 3, 6, 1));
		Varen::TMatrix44 oPlaced;
		std::copy(oEntity.m_afMatrix.begin(), oEntity.m_afMatrix.end(), &oPlaced.AsBasisVector4(0).x);
		pZone->SetTransform(oPlaced);
		SetLOD(*pZone, ABaseEntity::FLAG_HighLOD);
		return *pZone;
	}
	static void SetLOD(ABaseEntity& a_rEntity, TUINT32 a_uiLOD)
	{
		a_rEntity.SetFlags((a_rEntity.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | a_uiLOD);
	}
	APlomEntity& Hero()
	{
		APlomEntity* pHero = m_oLevel.CreateHero();
		EXPECT_NE(pHero, nullptr);
		m_vecEntities.push_back(pHero);
		return *pHero;
	}
	static TVector4 Centre(const Zone& a_rZone) { return a_rZone.GetPhysicsData()->m_oTransform.GetTranslation(); }
	static void Place(APlomEntity& a_rHero, const TVector4& a_rvAt)
	{
		a_rHero.SetBodyPosition(a_rvAt);
		a_rHero.ABaseEntity::SetPosition(a_rvAt);
		Varen::TPhysicsManager::ZeroVelocities(a_rHero.GetBody());
	}
	static void Send(Zone& a_rZone, ABaseEntity* a_pCaller, TINT a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rZone.OnMessage(a_pCaller, &oPacket);
	}
	TVector4 Velocity(APlomEntity& a_rHero)
	{
		TVector4 v;
		m_oLevel.Physics().GetLinearVelocity(a_rHero.GetBody(), v);
		return v;
	}
	// The velocity one frame of the zone gives the hero standing in its middle.
	TVector4 PushOnce(Zone& a_rZone, APlomEntity& a_rHero, float a_fDeltaTime = kWindZoneTestFrame)
	{
		Varen::TPhysicsManager::ZeroVelocities(a_rHero.GetBody());
		a_rZone.OnUpdate(a_fDeltaTime);
		return Velocity(a_rHero);
	}

	HeroTest::HeroLevel m_oLevel;
	PropTest::Records m_oRecords;
	std::vector<ABaseEntity*> m_vecEntities;
	TINT m_iNextID = 20;
};

TEST_F(APropWindZoneTest, StrengthsAreWords642OfTheFirstZonesRecordForEveryZone)
{
	EXPECT_EQ(Zone::GetWindStrength(0), 4.5e8f);
	MakeZone({P::Int("Type", 0)});
	EXPECT_FLOAT_EQ(Zone::GetWindStrength(0), 1.0f * Zone::STRENGTH_SCALE);
	EXPECT_FLOAT_EQ(Zone::GetWindStrength(1), 2.0f * Zone::STRENGTH_SCALE);
	EXPECT_FLOAT_EQ(Zone::GetWindStrength(2), 4.0f * Zone::STRENGTH_SCALE);
	EXPECT_EQ(Zone::GetWindStrength(3), 0.0f);

	// Read once: a later zone of other data keeps them.
	LoadWindZoneData(40.0f, 20.0f, 10.0f);
	MakeZone({P::Int("Type", 1)});
	EXPECT_FLOAT_EQ(Zone::GetWindStrength(0), 1.0f * Zone::STRENGTH_SCALE);
	EXPECT_FLOAT_EQ(Zone::GetWindStrength(2), 4.0f * Zone::STRENGTH_SCALE);
}

TEST_F(APropWindZoneTest, EachTypePushesAlongTheBackwardAxisByItsStrengthTimesDt)
{
	APlomEntity& rHero = Hero();
	// The push per unit of strength and second, the same for every type and frame length.
	float fPerStrength = 0.0f;
	const struct
	{
		TINT m_iType;
		float m_fDeltaTime;
	} aCases[] = {{0, kWindZoneTestFrame}, {1, kWindZoneTestFrame}, {2, kWindZoneTestFrame}, {2, 2.0f * kWindZoneTestFrame}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_iType);
		Zone& rZone = MakeZone({P::Int("Type", rCase.m_iType)});
		Place(rHero, Centre(rZone));
		Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		ASSERT_EQ(rZone.GetNumHeroes(), 1);
		const TVector4 v = PushOnce(rZone, rHero, rCase.m_fDeltaTime);
		// The zone's forward axis is +x: the push is along -x.
		EXPECT_LT(v.x, 0.0f);
		EXPECT_NEAR(v.y, 0.0f, 1e-3f * std::fabs(v.x));
		EXPECT_NEAR(v.z, 0.0f, 1e-3f * std::fabs(v.x));
		const float fRatio = -v.x / (Zone::GetWindStrength(rCase.m_iType) * rCase.m_fDeltaTime);
		if (fPerStrength == 0.0f) fPerStrength = fRatio;
		EXPECT_NEAR(fRatio, fPerStrength, 1e-4f * fPerStrength);
		Send(rZone, &rHero, APropTrigger::MESSAGE_LEFT);
		EXPECT_EQ(rZone.GetNumHeroes(), 0);
	}
}

TEST_F(APropWindZoneTest, OnlyListedHeroesOfTheRequiredSizeInsideTheBoxArePushed)
{
	APlomEntity& rHero = Hero();
	const TINT iSize = rHero.GetPlomSize();
	{
		SCOPED_TRACE("required size");
		Zone& rMatching = MakeZone({P::Int("RequiredSize", iSize)});
		Zone& rOther = MakeZone({P::Int("RequiredSize", iSize + 1)});
		Place(rHero, Centre(rMatching));
		Send(rMatching, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		Send(rOther, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		EXPECT_LT(PushOnce(rMatching, rHero).x, 0.0f);
		EXPECT_EQ(PushOnce(rOther, rHero).x, 0.0f);
		EXPECT_EQ(rOther.GetNumHeroes(), 1);
	}
	{
		SCOPED_TRACE("inside when switched on");
		Zone& rZone = MakeZone({P::Int("WindOn", 0)});
		Place(rHero, Centre(rZone));
		Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		Send(rZone, nullptr, APropTrigger::MESSAGE_CHALLENGEENDED);
		ASSERT_TRUE(rZone.IsWindOn());
		EXPECT_EQ(PushOnce(rZone, rHero).x, 0.0f);
		Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		EXPECT_LT(PushOnce(rZone, rHero).x, 0.0f);
		// A reset forgets the hero and takes the wind's placed state again.
		rZone.OnReset(nullptr);
		EXPECT_EQ(rZone.GetNumHeroes(), 0);
		EXPECT_FALSE(rZone.IsWindOn());
	}
	{
		SCOPED_TRACE("left the box");
		Zone& rZone = MakeZone({});
		Place(rHero, Centre(rZone));
		Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		Place(rHero, TVector4(10.0f, -40.0f, 0.0f, 1.0f));
		EXPECT_EQ(PushOnce(rZone, rHero).x, 0.0f);
		EXPECT_EQ(rZone.GetNumHeroes(), 0);
		EXPECT_FALSE(rZone.GetWindFlags() & Zone::WINDFLAG_HeroesListed);
	}
}

TEST_F(APropWindZoneTest, FourHeroesAreListedAndNothingButHeroes)
{
	Zone& rZone = MakeZone({});
	std::vector<APlomEntity*> vecHeroes;
	for (TINT i = 0; i < 5; i++) {
		vecHeroes.push_back(&Hero());
		Send(rZone, vecHeroes.back(), AEntityIOPacket::MESSAGE_TOUCHED);
	}
	// Entering twice lists once.
	Send(rZone, vecHeroes[0], AEntityIOPacket::MESSAGE_TOUCHED);
	ASSERT_EQ(rZone.GetNumHeroes(), Zone::MAX_HEROES);
	for (TINT i = 0; i < Zone::MAX_HEROES; i++) EXPECT_EQ(rZone.GetHero(i), vecHeroes[i]);
	Send(rZone, vecHeroes[1], APropTrigger::MESSAGE_LEFT);
	EXPECT_EQ(rZone.GetNumHeroes(), 3);
	EXPECT_EQ(rZone.GetHero(1), vecHeroes[2]);

	// A player entity that is no hero could not take the push.
	PropTest::ALoggingTarget oNotAHero(31);
	oNotAHero.SetFlags(oNotAHero.GetFlags() | ABaseEntity::FLAG_Player);
	Send(rZone, &oNotAHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_EQ(rZone.GetNumHeroes(), 3);
	Send(rZone, nullptr, APropTrigger::MESSAGE_LEFT);
	EXPECT_EQ(rZone.GetNumHeroes(), 3);
}

TEST_F(APropWindZoneTest, TheFirstPushOfEachEntryHasAnActLineInTheDeveloperMode)
{
	APlomEntity& rHero = Hero();
	Zone& rZone = MakeZone({});
	Place(rHero, Centre(rZone));
	const auto Pushes = [&](const VarenTest::LogCapture& a_rLog) {
		return a_rLog.Count(Varen::TUtil::LOGLEVEL_INFO, ("[devkeys] wind zone " + std::to_string(rZone.GetID()) + " pushes a hero").c_str());
	};
	{
		SCOPED_TRACE("out of the developer mode");
		VarenTest::LogCapture oLog;
		Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
		ASSERT_LT(PushOnce(rZone, rHero).x, 0.0f);
		EXPECT_EQ(Pushes(oLog), 0u);
		Send(rZone, &rHero, APropTrigger::MESSAGE_LEFT);
	}
	VarenTest::DevKeyModeScope oMode;
	ASSERT_TRUE(Varen::TInputDeviceKeyboard::IsDevKeyModeOn());
	VarenTest::LogCapture oLog;
	// Another hero pushed first; the hero enters behind it in the list, and the other leaves
	// before the zone blows again: the hero's first push still has its line.
	APlomEntity& rOther = Hero();
	Place(rOther, Centre(rZone));
	Send(rZone, &rOther, AEntityIOPacket::MESSAGE_TOUCHED);
	rZone.OnUpdate(kWindZoneTestFrame);
	EXPECT_EQ(Pushes(oLog), 1u);
	Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	Send(rZone, &rOther, APropTrigger::MESSAGE_LEFT);
	for (TINT i = 0; i < 10; i++) ASSERT_LT(PushOnce(rZone, rHero).x, 0.0f);
	EXPECT_EQ(Pushes(oLog), 2u) << "one line per entry, not per frame";
	Send(rZone, &rHero, APropTrigger::MESSAGE_LEFT);
	Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	PushOnce(rZone, rHero);
	PushOnce(rZone, rHero);
	EXPECT_EQ(Pushes(oLog), 3u) << "entered again";
	const std::vector<std::string> vecActs = oLog.StartingWith("[devkeys] wind zone");
	ASSERT_FALSE(vecActs.empty());
	EXPECT_NE(vecActs.front().find(" (game "), std::string::npos) << vecActs.front();
	// A launcher carries the hero through it: that is no push.
	Send(rZone, &rHero, APropTrigger::MESSAGE_LEFT);
	Zone& rLauncher = MakeZone({P::Int("Type", 3)});
	Place(rHero, Centre(rLauncher));
	Send(rLauncher, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	rLauncher.OnUpdate(kWindZoneTestFrame);
	EXPECT_NE(Velocity(rHero).MagnitudeSq(), 0.0f) << "carried";
	EXPECT_EQ(oLog.StartingWith("[devkeys] wind zone").size(), vecActs.size());
}

TEST_F(APropWindZoneTest, AZoneWithoutAnOnPhaseBlowsAlwaysACyclingOneAtHighDetailOnly)
{
	APlomEntity& rHero = Hero();
	Zone& rAlways = MakeZone({P::Float("OnDuration", -1.0f)});
	EXPECT_TRUE(rAlways.IsBlowing());
	SetLOD(rAlways, ABaseEntity::FLAG_MediumLOD);
	Place(rHero, Centre(rAlways));
	Send(rAlways, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	for (TINT i = 0; i < 120; i++) ASSERT_LT(PushOnce(rAlways, rHero).x, 0.0f) << i;
	SetLOD(rAlways, ABaseEntity::FLAG_LowLOD);
	EXPECT_EQ(PushOnce(rAlways, rHero).x, 0.0f);

	// 0.51 s on, 0.26 s off, starting with the first frame at high detail.
	Zone& rCycling = MakeZone({P::Float("OnDuration", 0.51f), P::Float("OffDuration", 0.26f)});
	EXPECT_FALSE(rCycling.IsBlowing());
	std::string strPhases;
	for (TINT i = 0; i < 50; i++) {
		rCycling.OnUpdate(kWindZoneTestFrame);
		strPhases += rCycling.IsBlowing() ? '+' : '-';
	}
	EXPECT_EQ(strPhases, std::string(31, '+') + std::string(16, '-') + std::string(3, '+'));
	// At medium detail the phase holds.
	SetLOD(rCycling, ABaseEntity::FLAG_MediumLOD);
	const float fTimer = rCycling.GetPhaseTimer();
	rCycling.OnUpdate(1.0f);
	EXPECT_EQ(rCycling.GetPhaseTimer(), fTimer);
}

TEST_F(APropWindZoneTest, TheLauncherFiresAHeroLeavingByTheFrontAtTheTarget)
{
	APlomEntity& rHero = Hero();
	const TVector4 vTarget(60.0f, -20.0f, 5.0f, 1.0f);
	const struct
	{
		const char* m_szName;
		bool m_bFrontOnly;
		float m_fLeaveX;
		TINT m_iSizeOffset;
		bool m_bLaunched;
	} aCases[] = {
	    // The push is -x: the front is toward -x.
	    {"front", true, 2.0f, 0, true},
	    {"back", true, 20.0f, 0, false},
	    {"back, any side", false, 20.0f, 0, true},
	    {"front, other size", true, 2.0f, 1, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		Zone& rZone = MakeZone({P::Int("Type", 3), P::Vector4("TargetPos", {vTarget.x, vTarget.y, vTarget.z, 1.0f}),
		                        P::Int("TargetOnExitFront", rCase.m_bFrontOnly ? 1 : 0),
		                        P::Int("RequiredSize", rHero.GetPlomSize() + rCase.m_iSizeOffset)});
		// The middle of the bottom edge of the back face: the box is 6 deep along +x and 3 high.
		EXPECT_EQ(rZone.GetLaunchStart(), TVector4(4.0f, -3.0f, 0.0f, 1.0f));
		Place(rHero, TVector4(rCase.m_fLeaveX, 0.0f, 0.0f, 1.0f));
		Send(rZone, &rHero, APropTrigger::MESSAGE_LEFT);
		const TVector4 v = Velocity(rHero);
		if (!rCase.m_bLaunched) {
			EXPECT_EQ(v.MagnitudeSq(), 0.0f);
			continue;
		}
		const float fReach = rHero.GetBoundingExtents().Magnitude();
		const TVector4 vStart(4.0f - fReach, -3.0f, 0.0f, 1.0f);
		TVector4 vExpected;
		ASSERT_GT(APlomEntity::CalcLaunchVelocityForSpeed(vStart, vTarget, APlomProperties::GetCommonProperties()->m_fZJumpSpeed,
		                                                  APlomEntity::LAUNCH_GRAVITY, vExpected),
		          0.0f);
		EXPECT_NEAR(v.x, vExpected.x, 1e-3f);
		EXPECT_NEAR(v.y, vExpected.y, 1e-3f);
		EXPECT_NEAR(v.z, vExpected.z, 1e-3f);
	}
}

// A refused parameter is an Error line; a missing effect is its lookup's Warning, in the zone's
// name, and no more.
TEST_F(APropWindZoneTest, RefusedParametersAreLoggedAndKeepTheirDefaults)
{
	Varen::TParticleSystem oParticles{8};
	VarenTest::LogCapture oLog;
	Zone& rZone = MakeZone({P::Int("Type", 7), P::Int("RequiredSize", 42), P::Float("OnDuration", std::nanf("")),
	                        P::Text("Particle", "NoSuchEffect")});
	EXPECT_EQ(rZone.GetType(), Zone::TYPE_Strong);
	EXPECT_EQ(rZone.GetRequiredSize(), Zone::ANY_SIZE);
	EXPECT_EQ(rZone.GetOnDuration(), -1.0f);
	EXPECT_EQ(oLog.Errors().size(), 3u);
	EXPECT_EQ(oLog.Warnings(), std::vector<std::string>{"APropWindZone: particle effect 'NoSuchEffect' not found; no effect plays"});
	// The refused type blows as the default one.
	APlomEntity& rHero = Hero();
	Place(rHero, Centre(rZone));
	Send(rZone, &rHero, AEntityIOPacket::MESSAGE_TOUCHED);
	EXPECT_LT(PushOnce(rZone, rHero).x, 0.0f);
}

} // namespace
