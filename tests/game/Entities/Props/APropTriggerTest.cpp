// Trigger volumes: what fires them and what they send, the first frame, paint, the message
// table, the pulse's arrival times and a body crossing a real trigger box.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropTrigger.h"
#include "game/Entities/AWaypointData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tools/formats/RecordImage.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using PropTest::MessageLog;
using P = PropTest::Records::Param;
using Varen::TMatrix44;
using Varen::TPhysicsManager;
using Varen::TPhysicsObjectContainer;
using Varen::TVector4;

constexpr TINT TARGET = 7;

// A trigger that logs what it hears, as "<message>", before it acts on it.
class AListeningTrigger : public APropTrigger
{
public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		m_vecHeard.push_back(a_pPacket->GetMessage());
		APropTrigger::OnMessage(a_pCaller, a_pPacket);
	}
	std::vector<TINT> m_vecHeard;
};

class APropTriggerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		MessageLog().clear();
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
	}
	void TearDown() override
	{
		m_vecTriggers.clear();
		m_vecTargets.clear();
		m_oLevel.DestroyHero(m_pHero);
	}

	APropTrigger& Trigger(const std::vector<P>& a_rParams, const std::vector<int32_t>& a_rTargets = {TARGET})
	{
		m_vecTriggers.push_back(std::make_unique<AListeningTrigger>());
		APropTrigger& rTrigger = *m_vecTriggers.back();
		rTrigger.ReadParams(m_oRecords.Make("APropTrigger", a_rParams, a_rTargets));
		rTrigger.OnLevelLoaded();
		return rTrigger;
	}

	PropTest::ALoggingTarget& Target(TINT a_iID, const TVector4& a_rvPosition = TVector4(0, 0, 0, 1))
	{
		m_vecTargets.push_back(std::make_unique<PropTest::ALoggingTarget>(a_iID));
		m_vecTargets.back()->SetPosition(a_rvPosition);
		return *m_vecTargets.back();
	}

	// Steps: a number is that message with no caller, "h<n>" from the hero, "e<n>" from an
	// entity that is no hero, "u<dt>" an update, "p<n>" gives the hero n paint points.
	void Run(APropTrigger& a_rTrigger, const std::string& a_strSteps)
	{
		std::istringstream oSteps(a_strSteps);
		std::string strStep;
		while (oSteps >> strStep) {
			const char c = strStep[0];
			if (c == 'u') {
				a_rTrigger.OnUpdate(std::stof(strStep.substr(1)));
				continue;
			}
			if (c == 'p') {
				m_pHero->SetPaintPoints(TUINT32(std::stoi(strStep.substr(1))));
				continue;
			}
			ABaseEntity* pCaller = c == 'h' ? static_cast<ABaseEntity*>(m_pHero) : c == 'e' ? &Bystander() : nullptr;
			AEntityIOPacket oPacket(std::stoi(pCaller != nullptr ? strStep.substr(1) : strStep), 0);
			a_rTrigger.OnMessage(pCaller, &oPacket);
		}
	}

	// A trigger whose box (half extents 1, 2, 1) stands on the origin, aimed at the target.
	AListeningTrigger& BoxTrigger(const std::vector<P>& a_rParams)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APropTrigger";
		oEntity.m_iID = 1000;
		oEntity.m_afExtents = {1, 2, 1, 1};
		oEntity.m_vecTargets = {TARGET};
		oEntity.m_vecParams = a_rParams;
		m_vecTriggers.push_back(std::make_unique<AListeningTrigger>());
		AListeningTrigger& rTrigger = *m_vecTriggers.back();
		rTrigger.ReadParams(m_oRecords.Make(oEntity));
		rTrigger.OnLevelLoaded();
		return rTrigger;
	}

	// A dynamic sphere of the hero's layer owned by the entity, moved from x = -6 to 6 at the
	// height a frame of physics at a time (trigger boxes are fixed: they hear moving bodies).
	void Walk(ABaseEntity& a_rEntity, ACollisionOwnerKind a_eKind, TFLOAT a_fY)
	{
		TMatrix44 oMatrix = TMatrix44::IDENTITY;
		oMatrix.SetTranslation(TVector4(-6, a_fY, 0, 1));
		ACollisionOwner oOwner{a_eKind, &a_rEntity};
		TPhysicsManager& rPhysics = m_oLevel.Physics();
		TPhysicsObjectContainer* pBody = rPhysics.CreatePOC(&oMatrix, &oOwner, TPhysicsManager::MotionType_Dynamic, 1);
		TPhysicsManager::SetSphereShape(pBody, 0.25f);
		rPhysics.SetCollisionLayer(pBody, 0x4);
		rPhysics.AddBody(pBody);
		for (TFLOAT x = -6.0f; x <= 6.0f; x += 0.5f) {
			oMatrix.SetTranslation(TVector4(x, a_fY, 0, 1));
			a_rEntity.SetPosition(oMatrix.GetTranslation());
			TPhysicsManager::UpdateBodyTransform(pBody);
			TPhysicsManager::ZeroVelocities(pBody);
			rPhysics.Update(1.0f / 60.0f);
		}
		rPhysics.RemoveBody(pBody);
		rPhysics.DestroyPOC(pBody);
	}

	PropTest::ALoggingTarget& Bystander()
	{
		if (m_pBystander == nullptr) m_pBystander = &Target(3);
		return *m_pBystander;
	}

	static std::string Joined(const std::vector<std::string>& a_rLog)
	{
		std::string str;
		for (const std::string& s : a_rLog) str += (str.empty() ? "" : " ") + s;
		return str;
	}

	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<PropTest::ALoggingTarget>> m_vecTargets;
	std::vector<std::unique_ptr<AListeningTrigger>> m_vecTriggers;
	PropTest::ALoggingTarget* m_pBystander = nullptr;
};

P Bool(const char* a_szKey) { return P::Int(a_szKey, 1); }

TEST_F(APropTriggerTest, WhatFiresATriggerAndWhatItSends)
{
	const P noTouch = P::Int("TriggerOnEntityTouch", 0);
	struct Case
	{
		const char* m_szName;
		std::vector<P> m_vecParams;
		const char* m_szSteps;
		// Messages that reached the target, "<message>/<param>" each.
		const char* m_szSent;
	} aCases[] = {
	    {"plain: 1, 40 and the hero's touch fire; others do not", {noTouch}, "1 1 40 h4 e4 2 37 38 45 13", "1/0 1/0 1/0 1/0"},
	    {"TriggerOnce", {noTouch, Bool("TriggerOnce")}, "1 h4 40 1", "1/0"},
	    {"TriggerOnce re-armed by leaving with ResetOnExit", {noTouch, Bool("TriggerOnce"), Bool("ResetOnExit")}, "1 1 2 1", "1/0 1/0"},
	    {"a delay holds the message; events during it are ignored", {noTouch, P::Float("Delay", 1)}, "1 u0.5 1 u0.4 u0.2 1 u1.1", "1/0 1/0"},
	    {"TriggerOnce with a delay ignores every later event", {noTouch, Bool("TriggerOnce"), P::Float("Delay", 1)}, "1 u2 1 u2", "1/0"},
	    {"45 ends a pending delay at once", {noTouch, P::Float("Delay", 5)}, "45 1 45 u1 45", "1/0"},
	    {"ChallengeResponse 0 fires on 37", {noTouch, P::Int("ChallengeResponse", 0)}, "38 37", "1/0"},
	    {"ChallengeResponse 1 fires on 38", {noTouch, P::Int("ChallengeResponse", 1)}, "37 38", "1/0"},
	    {"ChallengeResponse 2 fires on 36", {noTouch, P::Int("ChallengeResponse", 2)}, "37 38 36", "1/0"},
	    {"36 without it passes the reset on and re-arms", {noTouch, Bool("TriggerOnce")}, "1 36 1", "1/0 36/0 1/0"},
	    {"MessageID 1 halts", {noTouch, P::Int("MessageID", 1)}, "1", "13/0"},
	    {"MessageID 3 despawns with the effect", {noTouch, P::Int("MessageID", 3), Bool("PlayParticleEffect")}, "1", "44/1"},
	    {"a paint trigger fires when paid in full", {noTouch, P::Int("Paint Points Required", 30)}, "p10 h7 p25 h7", "1/0"},
	};
	Target(TARGET);
	for (const Case& c : aCases) {
		MessageLog().clear();
		APropTrigger& rTrigger = Trigger(c.m_vecParams);
		Run(rTrigger, c.m_szSteps);
		std::string strSent;
		for (const std::string& s : MessageLog())
			if (s.rfind("T7:", 0) == 0) strSent += (strSent.empty() ? "" : " ") + s.substr(3);
		EXPECT_EQ(strSent, c.m_szSent) << c.m_szName;
	}
}

TEST_F(APropTriggerTest, PaintIsPaidInPartsAndTheTriggerResetsToTheFullPrice)
{
	Target(TARGET);
	APropTrigger& rTrigger = Trigger({P::Int("TriggerOnEntityTouch", 0), P::Int("Paint Points Required", 30)});
	EXPECT_TRUE(rTrigger.IsTargetable());
	EXPECT_EQ(rTrigger.GetGroupFlags() >> 8, APropTrigger::ZJUMP_PRIORITY);
	Run(rTrigger, "p10 h7");
	EXPECT_EQ(rTrigger.GetHitPoints(), 20);
	EXPECT_EQ(m_pHero->GetPoints(), 0u);
	EXPECT_TRUE(MessageLog().empty());
	Run(rTrigger, "p25 h7");
	EXPECT_EQ(m_pHero->GetPoints(), 5u);
	EXPECT_EQ(Joined(MessageLog()), "T7:1/0");
	// A paint hit from an entity that is no player pays nothing.
	rTrigger.OnReset(nullptr);
	EXPECT_EQ(rTrigger.GetHitPoints(), 30);
	Run(rTrigger, "p40 e7");
	EXPECT_EQ(rTrigger.GetHitPoints(), 30);
}

TEST_F(APropTriggerTest, AFirstFrameTriggerFiresOnceWithoutActivatorOrBox)
{
	Target(TARGET);
	// The touch it asks for is overridden: no box is made.
	APropTrigger& rTrigger = Trigger({Bool("TriggerFirstFrame"), Bool("TriggerOnEntityTouch")});
	EXPECT_EQ(rTrigger.GetPhysicsData(), nullptr);
	Run(rTrigger, "u0.016 u0.016 u0.016 1");
	EXPECT_EQ(Joined(MessageLog()), "T7:1/0");
	EXPECT_EQ(rTrigger.GetActivator(), nullptr);
}

TEST_F(APropTriggerTest, MessageIDsMapToTheirMessagesAndOthersAreRefused)
{
	Target(TARGET);
	VarenTest::LogCapture oErrors;
	const TINT aiExpected[] = {1, 13, 18, 44, 46, 1, 1};
	const TINT aiValues[] = {0, 1, 2, 3, 4, 5, -1};
	for (TINT i = 0; i < 7; i++) {
		APropTrigger& rTrigger = Trigger({P::Int("TriggerOnEntityTouch", 0), P::Int("MessageID", aiValues[i])});
		EXPECT_EQ(rTrigger.GetMessageToSend(), aiExpected[i]) << aiValues[i];
		EXPECT_EQ(rTrigger.GetMessageParam(), 0);
	}
	EXPECT_EQ(oErrors.Errors().size(), 2u);
}

// Pulse speed 10 over frames of 0.25 s: a target is reached in the first frame whose radius
// passes it, so one exactly at a frame's radius waits a frame; a target that names no entity is
// not in the pulse at all.
TEST_F(APropTriggerTest, APulseReachesEachTargetWhenItsRadiusPassesIt)
{
	const TFLOAT afDistances[] = {25.0f, 4.9f, 10.0f, 5.0f, 24.9f, 9.9f};
	for (TINT i = 0; i < 6; i++) Target(10 + i, TVector4(afDistances[i], 0, 0, 1));
	APropTrigger& rTrigger = Trigger({P::Int("TriggerOnEntityTouch", 0), P::Float("Pulse Speed", 10)}, {10, 11, 999, 12, 13, 14, 15});
	Run(rTrigger, "1");
	EXPECT_TRUE(rTrigger.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_PulseRunning);
	std::vector<std::string> vecArrivals;
	for (TINT iFrame = 1; iFrame <= 12; iFrame++) {
		MessageLog().clear();
		rTrigger.OnUpdate(0.25f);
		for (const std::string& s : MessageLog()) vecArrivals.push_back(std::to_string(iFrame * 0.25f).substr(0, 4) + "@" + s);
	}
	EXPECT_EQ(Joined(vecArrivals),
	          "0.50@T11:1/0 0.75@T13:1/0 1.00@T15:1/0 1.25@T12:1/0 2.50@T14:1/0 2.75@T10:1/0");
	EXPECT_FALSE(rTrigger.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_PulseRunning);
	// Fired again, it starts over from the centre.
	Run(rTrigger, "1 u0.5");
	EXPECT_EQ(Joined(MessageLog()), "T11:1/0");
}

// The box stands on its placed point: it spans y from -4 to 0, so a path at y = -3.5 crosses it and
// one at y = 1 passes below it.
TEST_F(APropTriggerTest, ABodyCrossingTheBoxEntersThenLeaves)
{
	Target(TARGET);
	AListeningTrigger& rTrigger = BoxTrigger({});
	ASSERT_NE(rTrigger.GetPhysicsData(), nullptr);
	ASSERT_NE(rTrigger.GetPhysicsData()->m_pBody, nullptr);
	EXPECT_TRUE(rTrigger.GetPhysicsData()->m_pBody->IsInSimulation());
	PropTest::ALoggingTarget& rWalker = Target(20);

	Walk(rWalker, ACollisionOwnerKind::Entity, -3.5f);
	EXPECT_EQ(rTrigger.m_vecHeard, (std::vector<TINT>{4, 2}));
	// The walker is told it entered; it is no hero, so nothing fires.
	EXPECT_EQ(Joined(MessageLog()).substr(0, 6), "T20:5/");
	EXPECT_FALSE(rTrigger.GetTriggerFlags() & APropTrigger::TRIGGERFLAG_EntityInside);

	rTrigger.m_vecHeard.clear();
	Walk(rWalker, ACollisionOwnerKind::Entity, 1.0f);
	EXPECT_TRUE(rTrigger.m_vecHeard.empty());
}

// A "TriggerOnce" box that "ResetOnExit" fires for the hero each time it comes in, with the hero
// as its activator.
TEST_F(APropTriggerTest, TheHeroCrossingABoxFiresItAndLeavingReArmsIt)
{
	Target(TARGET);
	AListeningTrigger& rTrigger = BoxTrigger({Bool("TriggerOnce"), Bool("ResetOnExit")});
	for (TINT iPass = 1; iPass <= 2; iPass++) {
		MessageLog().clear();
		Walk(*m_pHero, ACollisionOwnerKind::Hero, -3.5f);
		EXPECT_EQ(Joined(MessageLog()), "T7:1/0") << iPass;
		EXPECT_EQ(rTrigger.GetActivator(), m_pHero);
	}
}

// Two triggers that target each other: firing one reaches the other once, and the message that
// comes back along the loop is refused instead of firing the first again inside itself.
TEST_F(APropTriggerTest, ALoopOfLinksFiresEachTriggerOnce)
{
	Target(TARGET);
	for (const bool bOnce : {false, true}) {
		MessageLog().clear();
		VarenTest::LogCapture oErrors;
		std::vector<P> vecParams = {P::Int("TriggerOnEntityTouch", 0)};
		if (bOnce) vecParams.push_back(Bool("TriggerOnce"));
		APropTrigger oFirst;
		APropTrigger oSecond;
		oFirst.SetID(30);
		oSecond.SetID(31);
		oFirst.ReadParams(m_oRecords.Make("APropTrigger", vecParams, {31, TARGET}));
		oSecond.ReadParams(m_oRecords.Make("APropTrigger", vecParams, {30, TARGET}));
		oFirst.OnLevelLoaded();
		oSecond.OnLevelLoaded();
		Run(oFirst, "1");
		EXPECT_EQ(Joined(MessageLog()), "T7:1/0 T7:1/0") << bOnce;
		EXPECT_EQ(oErrors.Errors().size(), 1u) << bOnce;
		EXPECT_EQ(oSecond.GetLinkingTrigger(), &oFirst);
	}
}

// The hero's Z-jump asks its neighbours whether an entity is a trigger, of exactly that class,
// and for its flag word.
TEST_F(APropTriggerTest, TheHeroSeesTriggersAndTheirFlags)
{
	APlomNeighbours& rN = m_oLevel.m_oNeighbours;
	APropTrigger& rDerived = Trigger({P::Int("TriggerOnEntityTouch", 0), P::Int("Paint Points Required", 5), Bool("Use Slam Attack")});
	APropTrigger oPlain;
	PropTest::ALoggingTarget& rOther = Target(3);
	EXPECT_TRUE(rN.APlomNeighbours::IsPropTrigger(&rDerived));
	EXPECT_EQ(rN.APlomNeighbours::GetPropTriggerFlags(&rDerived), TUINT32(APropTrigger::TRIGGERFLAG_UseSlamAttack));
	EXPECT_TRUE(rN.APlomNeighbours::IsExactPropTrigger(&oPlain));
	EXPECT_FALSE(rN.APlomNeighbours::IsExactPropTrigger(&rOther));
	EXPECT_FALSE(rN.APlomNeighbours::IsPropTrigger(&rOther));
	EXPECT_EQ(rN.APlomNeighbours::GetPropTriggerFlags(&rOther), 0u);
}

// A waypoint file of one set of two nodes without links.
VarenFormats::RecordImage TwoNodeWaypoints()
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiHeader = oImage.AppendWord(1);
	const uint32_t uiSetsPointer = oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
	oImage.PatchPointer(uiSetsPointer, oImage.Size());
	oImage.AppendWord(2);
	const uint32_t uiNodesPointer = oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
	oImage.Align(16);
	oImage.PatchPointer(uiNodesPointer, oImage.Size());
	for (int i = 0; i < 2; i++) {
		const float afPosition[4] = {float(i), 0.0f, 0.0f, 1.0f};
		oImage.AppendFloats(afPosition, 4);
		oImage.AppendWord(0);
		oImage.AppendWord(0);
		oImage.AppendPointer(VarenFormats::RecordImage::NULL_TARGET);
		oImage.AppendWord(0);
	}
	oImage.Symbol(AWaypointData::SYMBOL, uiHeader);
	return oImage;
}

// Junction links naming no node of the level are dropped when the level is loaded; the others
// flip once however often the trigger fires, and flip back when restored.
TEST_F(APropTriggerTest, JunctionsFlipOnceAndLinksToNoNodeAreDropped)
{
	GameTest::ContainerFiles oFiles;
	oFiles.Add("waypoints.vrb", TwoNodeWaypoints());
	Varen::TVRB oVRB;
	ASSERT_EQ(oVRB.Load("waypoints.vrb", 0), Varen::TVRB::ERROR_OK);
	AWaypointData* pWaypoints = new AWaypointData(&oVRB);
	const AWaypointNode* pNode = pWaypoints->GetSet(0)->GetNode(1);

	VarenFormats::PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "APropTrigger";
	oEntity.m_iID = 1000;
	oEntity.m_vecParams = {P::Int("TriggerOnEntityTouch", 0)};
	oEntity.m_vecWaypointSets = {{0, 1}, {0, 2}, {4, 0}, {-1, 0}};
	VarenTest::LogCapture oErrors;
	APropTrigger oTrigger;
	oTrigger.ReadParams(m_oRecords.Make(oEntity));
	oTrigger.OnLevelLoaded();
	EXPECT_EQ(oTrigger.GetNumToggledNodes(), 1);
	EXPECT_EQ(oErrors.Errors().size(), 3u);

	Run(oTrigger, "1");
	EXPECT_EQ(pNode->m_uiFlags & AWaypointNode::FLAG_Junction, AWaypointNode::FLAG_Junction);
	Run(oTrigger, "1");
	EXPECT_EQ(pNode->m_uiFlags & AWaypointNode::FLAG_Junction, AWaypointNode::FLAG_Junction);
	oTrigger.RestoreToggledNodes();
	EXPECT_EQ(pNode->m_uiFlags & AWaypointNode::FLAG_Junction, 0);
	delete pWaypoints;
}

} // namespace
