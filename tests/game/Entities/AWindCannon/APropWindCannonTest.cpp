// The wind cannon on the headless device's models beside a hero of the entity system: the lid's
// sequences through the states, the reach that catches and lets go, the squash on the spawn bone
// and the launch that lands at "TargetPos" in the physics world, free paint keeping it on, a lid
// without a skeleton, set-ups that fail disabling it with one Error line, and the barrel's
// sphere-mapped material on the skin shader.
#include "game/Entities/APropWindCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Physics/TPhysicsManager.h"
#include "engine/Physics/TPhysicsObjectContainer.h"
#include "engine/Varen/TSystemManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/PlacedRecord.h"
#include "tests/game/FXComposition/FXTestSupport.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/game/Shaders/SkinShaderTestSupport.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"

namespace {

using Cannon = APropWindCannon;
using P = VarenFormats::PlacedEntityBuilder::Param;
using Varen::TVector4;
using VarenFormats::ModelWriter;

// Nominal frame of the tests; the timed phases of the launch test use a 0.02 s frame instead.
constexpr float kCannonTestFrame = 1.0f / 60.0f;
// Both the length written into the lid's "Open" sequence and the time expected before the cannon
// seeks, so the two cannot drift apart.
constexpr float kCannonTestLidOpen = 0.5f;
constexpr float kCannonTestLidClose = 0.25f;
constexpr TINT kCannonTestID = 40;
constexpr TINT kCannonTestLidID = 41;
// ID of a second cannon, which the failing set-ups name as a lid to give a target of the wrong
// class.
constexpr TINT kCannonTestOtherID = 50;

// Builds a model file in memory with one LOD of a_iMeshes default meshes. The name given here is
// the one the placed records later use in their "Mesh" parameter, so the two must match. Empty
// bone and sequence lists give the lid without a skeleton.
std::vector<uint8_t> WriteCannonTestModel(const char* a_szName, TINT a_iMeshes, const std::vector<std::string>& a_rBones,
                                          const std::vector<ModelWriter::Sequence>& a_rSequences)
{
	ModelWriter oWriter;
	oWriter.SetModelName(a_szName);
	oWriter.SetLibraryName(a_szName);
	oWriter.SetBones(a_rBones);
	oWriter.SetSequences(a_rSequences);
	ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes.assign(size_t(a_iMeshes), ModelWriter::MeshDesc());
	oWriter.Model({oLOD});
	return oWriter.Finish();
}

// The players' heroes and the cannon's hum and entry animation, as the later subsystems give them.
class CannonNeighbours : public APropNeighbours
{
public:
	// Null for player 0 too until Hero() has run, so a test that makes no hero also covers seeking
	// with nobody to catch.
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override { return a_iPlayer == 0 ? m_pHero : nullptr; }
	void StartEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override { Log("hum on", a_iGroup, a_iSound); }
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override { Log("hum off", a_iGroup, a_iSound); }
	// Tests flip m_bEntering to hold the cannon in STATE_ENTER for as long as they like.
	TBOOL IsHeroCannonEntryRunning(APlomEntity*) override { return m_bEntering; }

	void Log(const char* a_szWhat, TINT a_iGroup, TINT a_iSound)
	{
		// Group 5 and sound 107 give "hum on 5/107", the form the expectations compare against.
		m_vecCalls.push_back(std::string(a_szWhat) + " " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}

	std::vector<std::string> m_vecCalls;
	APlomEntity* m_pHero = nullptr;
	TBOOL m_bEntering = TFALSE;
};

// At namespace scope because the log sink is a plain function and has no fixture to write to.
// SetUp empties it, since it outlives each test.
std::vector<std::string> s_vecCannonErrors;
void KeepCannonErrors(TINT a_iLevel, const TCHAR* a_szMessage)
{
	// The test models' meshes are not made, and the tests give the cannon no type record.
	const std::string strMessage(a_szMessage);
	// Keeps level 2 lines that name the wind cannon and drops the two complaints the test data
	// provokes by itself. Without this filter the check for exactly one error would count them as
	// well.
	if (a_iLevel == 2 && strMessage.find("Wind cannon") != std::string::npos &&
	    strMessage.find("collision body") == std::string::npos && strMessage.find("meshes") == std::string::npos)
		s_vecCannonErrors.push_back(a_szMessage);
}

class APropWindCannonTest : public GameRenderTest::FXFixture
{
protected:
	void SetUp() override
	{
		// The base fixture goes first and is torn down last, so the models and effects added below
		// live inside its lifetime.
		FXFixture::SetUp();
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCannonTestModel("windcannon.txs", Cannon::MESH_COUNT,
		                                                         {"root", "plom_spawn", "plom_spawnend"}, {{"shoot", 0.5f, 1}})),
		          nullptr);
		// Has the full mesh count and lacks only the two spawn bones, so a failed set-up with it
		// can be put down to the bones.
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCannonTestModel("nobone_cannon.txs", Cannon::MESH_COUNT, {"root"}, {})), nullptr);
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCannonTestModel("lid.txs", 1, {"root", "flap"},
		                                                         {{"Open", kCannonTestLidOpen, 1},
		                                                          {"Open_Loop", 1.0f},
		                                                          {"Close", kCannonTestLidClose, 1},
		                                                          {"Close_Loop", 1.0f}})),
		          nullptr);
		// No bones and no sequences: the cannon has no "Open" to wait for on this lid.
		ASSERT_NE(m_oContainers.LoadAndInit(WriteCannonTestModel("bare_lid.txs", 1, {}, {})), nullptr);
		m_oEffects.Add(Cannon::EFFECT_Entry);
		m_oEffects.Add(Cannon::EFFECT_Fire);
		ASSERT_TRUE(Varen::TSystemManager::Create());
		// Install returns the neighbours that were in place; TearDown puts them back so that later
		// tests do not reach into a destroyed fixture.
		m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
		m_pLevel = std::make_unique<HeroTest::HeroLevel>();
		// Installed after the models are loaded, so messages from loading them are not collected.
		m_pPreviousSink = Varen::TUtil::SetLogSink(KeepCannonErrors);
		s_vecCannonErrors.clear();
	}
	void TearDown() override
	{
		// The sink is restored before anything is destroyed, so messages from the teardown are not
		// kept.
		Varen::TUtil::SetLogSink(m_pPreviousSink);
		// Entities get OnDestroy while the level, the neighbours and the system manager still
		// exist, and only then are deleted. The hero goes before the level that made it, and the
		// system manager after both.
		for (auto& rpEntity : m_vecEntities) rpEntity->OnDestroy();
		m_vecEntities.clear();
		if (m_pHero != nullptr) m_pLevel->DestroyHero(m_pHero);
		m_pLevel.reset();
		// Cleared after the entities, whose parameters were read from records loaded with this
		// list.
		m_vecVRBs.clear();
		APropNeighbours::Install(m_pPrevious);
		Varen::TSystemManager::Destroy();
		FXFixture::TearDown();
	}

	const AEntityLoader::EntityData& Record(const char* a_szClass, const std::vector<P>& a_rParams,
	                                         const std::vector<int32_t>& a_rTargets)
	{
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = a_szClass;
		oEntity.m_vecParams = a_rParams;
		oEntity.m_vecTargets = a_rTargets;
		GameTest::ContainerFiles oFiles;
		return EntityTest::LoadPlacedRecord(oEntity, oFiles, m_vecVRBs);
	}
	template <class T>
	T& Make(const std::vector<P>& a_rParams, TINT a_iID, const TVector4& a_rvAt, const std::vector<int32_t>& a_rTargets = {})
	{
		// Handed to m_vecEntities at once, which owns it from then on. The returned reference is
		// valid until that list is cleared, as the tests with several cases do after each case.
		T* pEntity = new T;
		m_vecEntities.emplace_back(pEntity);
		pEntity->OnCreate();
		pEntity->SetID(a_iID);
		// The record is built under the class name of T, so one helper serves both props and
		// cannons. Parameters are read after OnCreate and SetID, and the position set afterwards
		// is the one that counts.
		pEntity->ReadParams(Record(TGetClass(T).GetName(), a_rParams, a_rTargets));
		pEntity->SetPosition(a_rvAt);
		// Clears the whole level-of-detail mask before setting the high bit, so that no other
		// level stays set beside it. At low detail the cannon would skip the wait for its lid.
		pEntity->SetFlags((pEntity->GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_HighLOD);
		return *pEntity;
	}
	// A cannon at the origin with its lid 8 above (y grows downwards), loaded.
	Cannon& MakeCannon(std::vector<P> a_vecParams, const char* a_szLid = "lid.txs", const char* a_szMesh = "windcannon.txs")
	{
		// Made before the cannon so that it comes first in m_vecEntities and Run updates it first.
		// It must also exist when OnLevelLoaded looks up the target ID.
		Make<AProp>({P::Text("Mesh", a_szLid)}, kCannonTestLidID, TVector4(0.0f, -8.0f, 0.0f, 1.0f));
		a_vecParams.insert(a_vecParams.begin(), P::Text("Mesh", a_szMesh));
		a_vecParams.push_back(P::Vector4("TargetPos", {40.0f, -10.0f, 30.0f, 1.0f}));
		Cannon& rCannon = Make<Cannon>(a_vecParams, kCannonTestID, TVector4(0.0f, 0.0f, 0.0f, 1.0f), {kCannonTestLidID});
		// The skeletons take their place before the level-loaded call reads the bones.
		Varen::TSystemManager::GetSingleton()->Update();
		rCannon.OnLevelLoaded();
		// On failure this prints the last collected error, which names the reason for the disabled
		// cannon.
		EXPECT_FALSE(rCannon.IsDisabled()) << (s_vecCannonErrors.empty() ? std::string() : s_vecCannonErrors.back());
		return rCannon;
	}
	APlomEntity& Hero()
	{
		// The pointer is kept twice: in the fixture for DestroyHero in TearDown, and in the
		// neighbours, where the cannon finds it as player 0.
		m_pHero = m_pLevel->CreateHero();
		EXPECT_NE(m_pHero, nullptr);
		m_oNeighbours.m_pHero = m_pHero;
		return *m_pHero;
	}
	static float Radius(const APlomEntity& a_rHero) { return APlomProperties::GetSizeProperties(a_rHero.GetPlomSize())->m_fRadius; }
	// The hero's body a_fReach beyond its radius from the lid, along x.
	static void PlaceAtReach(APlomEntity& a_rHero, const Cannon& a_rCannon, float a_fReach)
	{
		const TVector4& rvLid = a_rCannon.GetLid()->GetPosition();
		// Reach is measured to the hero's surface, so the radius is added to get the centre. With
		// the lid at x = 0, a reach of 4.9 puts the centre at 4.9 plus the radius; y and z equal
		// the lid's, which leaves x as the whole distance.
		a_rHero.SetBodyPosition(TVector4(rvLid.x + a_fReach + Radius(a_rHero), rvLid.y, rvLid.z, 1.0f));
	}
	static void Send(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		// Delivered directly, without a queue, so what the handler changes can be checked before
		// the next frame.
		a_rTo.OnMessage(a_pCaller, &oPacket);
	}
	// Frames of the system manager (skeletons advance once a frame) and of every entity made here,
	// the lid before its cannon.
	void Run(ABaseEntity&, TINT a_iFrames, float a_fDeltaTime = kCannonTestFrame)
	{
		for (TINT i = 0; i < a_iFrames; i++) {
			// Update takes no time argument, so a_fDeltaTime reaches only the entities. Tests that
			// time a lid sequence therefore keep the default frame.
			Varen::TSystemManager::GetSingleton()->Update();
			for (auto& rpEntity : m_vecEntities) rpEntity->OnUpdate(a_fDeltaTime);
		}
	}
	TINT RunUntil(Cannon& a_rCannon, Cannon::STATE a_eState, float a_fDeltaTime = kCannonTestFrame)
	{
		TINT iFrames = 0;
		// Stops after 600 frames, 10 s at the default frame, so a state that never comes fails an
		// expectation instead of hanging the run. Returns 0 when the cannon is already in the
		// state.
		while (a_rCannon.GetState() != a_eState && iFrames < 600) {
			Run(a_rCannon, 1, a_fDeltaTime);
			iFrames++;
		}
		return iFrames;
	}
	static TBOOL LidPlays(const Cannon& a_rCannon, const char* a_szSequence)
	{
		const AProp* pLid = a_rCannon.GetLid();
		// Checks both the current sequence and that it is playing, since a sequence can stay
		// current after it has ended.
		return pLid->GetCurrentSequence() == pLid->GetSequenceID(a_szSequence) && pLid->IsAnimationPlaying(pLid->GetCurrentSequence());
	}

	CannonNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	Varen::TUtil::LogSink m_pPreviousSink = nullptr;
	std::unique_ptr<HeroTest::HeroLevel> m_pLevel;
	// Not owned here: the level creates and destroys it.
	APlomEntity* m_pHero = nullptr;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	// The order of creation is also the order of update.
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

TEST_F(APropWindCannonTest, TheLidOpensToSeekAndClosesWhenSwitchedOff)
{
	Cannon& rCannon = MakeCannon({P::Int("StartOn", 1)});
	ASSERT_FALSE(rCannon.IsDisabled());
	// StartOn switches the cannon on, yet the lid moves only with the first update.
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_CLOSED);
	Run(rCannon, 1);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_OPENING);
	EXPECT_TRUE(LidPlays(rCannon, "Open"));
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"hum on 5/107"});
	EXPECT_NE(rCannon.GetSuctionInstance(), nullptr);

	// The lid's "Open" runs its length first.
	const TINT iFrames = RunUntil(rCannon, Cannon::STATE_SEEK);
	// Opening lasts 0.5 s, which is 30 frames. The margin of 3 frames, 0.05 s, allows for the
	// frame already run and for the order in which skeleton and cannon advance.
	EXPECT_NEAR(iFrames * kCannonTestFrame, kCannonTestLidOpen, 3.0f * kCannonTestFrame);
	EXPECT_TRUE(LidPlays(rCannon, "Open_Loop"));

	m_oNeighbours.m_vecCalls.clear();
	Send(rCannon, nullptr, Cannon::MESSAGE_Toggle);
	EXPECT_FALSE(rCannon.IsOn());
	// The hum stops with the message itself, while the state and the lid follow on the next frame.
	EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"hum off 5/107"});
	Run(rCannon, 1);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_CLOSING);
	EXPECT_TRUE(LidPlays(rCannon, "Close"));
	EXPECT_EQ(rCannon.GetSuctionInstance(), nullptr);
	RunUntil(rCannon, Cannon::STATE_CLOSED);
	EXPECT_TRUE(LidPlays(rCannon, "Close_Loop"));

	// At low detail the lid is not waited for.
	rCannon.SetFlags((rCannon.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | ABaseEntity::FLAG_LowLOD);
	Send(rCannon, nullptr, AEntityIOPacket::MESSAGE_TRIGGER);
	Run(rCannon, 1);
	// From closed, a single frame leads straight to seeking; at high detail the same frame only
	// reached STATE_OPENING.
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_SEEK);
}

TEST_F(APropWindCannonTest, AHeroWithinReachIsCaughtAndLetGoBeyondIt)
{
	APlomEntity& rHero = Hero();
	Cannon& rCannon = MakeCannon({P::Int("StartOn", 1)});
	RunUntil(rCannon, Cannon::STATE_SEEK);
	const struct
	{
		// The two values bracket the catching distance of 5. The miss comes first because the
		// second case must leave the hero caught for the checks after the loop.
		float m_fReach;
		bool m_bCaught;
	} aCases[] = {{5.1f, false}, {4.9f, true}};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_fReach);
		PlaceAtReach(rHero, rCannon, rCase.m_fReach);
		Run(rCannon, 1);
		EXPECT_EQ(rCannon.GetState(), rCase.m_bCaught ? Cannon::STATE_CAUGHT : Cannon::STATE_SEEK);
		EXPECT_EQ(rCannon.GetHero(), rCase.m_bCaught ? &rHero : nullptr);
	}
	// The hero took the cannon as its launcher: its mouth is the lid.
	EXPECT_EQ(APlomNeighbours::Get().GetLauncherState(&rCannon), Cannon::STATE_CAUGHT);
	EXPECT_EQ(APlomNeighbours::Get().GetLauncherMouth(&rCannon), rCannon.GetLid()->GetPosition());

	// Moving the caught hero beyond reach lets it go at once, through the hero's own report.
	PlaceAtReach(rHero, rCannon, 5.1f);
	// No frame is run in between: setting the body's position is enough to make the hero report to
	// the cannon.
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_SEEK);
	EXPECT_EQ(rCannon.GetHero(), nullptr);
	// Let go, the hero no longer reports to the cannon.
	PlaceAtReach(rHero, rCannon, 4.9f);
	// Checked without running a frame, because the next update in STATE_SEEK would be free to
	// catch the hero again at 4.9.
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_SEEK);
}

TEST_F(APropWindCannonTest, TheHeroIsSquashedOnTheSpawnBoneAndLandsAtTheTarget)
{
	APlomEntity& rHero = Hero();
	Cannon& rCannon = MakeCannon({P::Int("StartOn", 1), P::Float("EnterWait", 0.1f), P::Float("LoadWait", 0.2f)});
	RunUntil(rCannon, Cannon::STATE_SEEK);
	PlaceAtReach(rHero, rCannon, 1.0f);
	Run(rCannon, 1);
	ASSERT_EQ(rCannon.GetState(), Cannon::STATE_CAUGHT);

	// The hero enters: its cannon state tells the cannon (message 18).
	rHero.SetState(APlomEntity::STATE_CANNON);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_ENTER);
	// The entry animation is waited for, then EnterWait.
	m_oNeighbours.m_bEntering = TTRUE;
	// 30 frames are 0.5 s, five times EnterWait. Still being in STATE_ENTER shows that the wait
	// does not elapse while the animation runs.
	Run(rCannon, 30);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_ENTER);
	m_oNeighbours.m_bEntering = TFALSE;
	// Counted from the end of the animation: 0.1 s is about 5 frames of 0.02 s, and the margin is
	// one and a half frames.
	EXPECT_NEAR(RunUntil(rCannon, Cannon::STATE_LOAD, 0.02f) * 0.02f, 0.1f, 0.03f);
	// Inside, the hero is held at the size the cannon gives it, on the spawn bone.
	EXPECT_EQ(rHero.GetPlomSize(), TINT(Cannon::INSIDE_SIZE));
	EXPECT_NEAR(RunUntil(rCannon, Cannon::STATE_FIRE, 0.02f) * 0.02f, 0.2f, 0.03f);
	EXPECT_NE(rCannon.GetFireInstance(), nullptr);

	std::vector<float> vecScales;
	while (rCannon.GetState() == Cannon::STATE_FIRE && vecScales.size() < 10) {
		Run(rCannon, 1, 0.02f);
		// Read only while still firing, so the frame that launches the hero adds no value. The
		// limit of 10 ends the loop if the launch never comes.
		if (rCannon.GetState() == Cannon::STATE_FIRE) vecScales.push_back(rCannon.GetFireScale());
	}
	// Firing lasts 0.07 s: frames at 0.02, 0.04 and 0.06 s fall inside it, and the fourth, at 0.08
	// s, launches.
	ASSERT_EQ(vecScales.size(), 3u);
	// The scale falls linearly from 1 towards 0.5 at 0.07 s, so the three values are about 0.857,
	// 0.714 and 0.571.
	for (size_t i = 0; i < vecScales.size(); i++) EXPECT_NEAR(vecScales[i], 1.0f - 0.02f * float(i + 1) * 0.5f / 0.07f, 1e-4f);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_SEEK);
	EXPECT_EQ(rCannon.GetHero(), nullptr);
	ASSERT_EQ(rHero.GetPlomState(), APlomEntity::STATE_BALLISTIC);
	ASSERT_TRUE(rHero.GetBody()->IsInSimulation());

	// The flight: fired from below the spawn-end point at the launch size's radius.
	const TFLOAT fRadius = APlomProperties::GetSizeProperties(TINT(Cannon::GetLaunchSize(&rHero)))->m_fRadius;
	const TVector4 vStart(rCannon.GetSpawnEnd().x, rCannon.GetSpawnEnd().y - fRadius, rCannon.GetSpawnEnd().z, 1.0f);
	TVector4 vExpected;
	const float fTime = APlomEntity::CalcLaunchVelocityForSpeed(
	    vStart, rCannon.GetTargetPos(), APlomProperties::GetCommonProperties()->m_fZJumpSpeed, APlomEntity::LAUNCH_GRAVITY, vExpected);
	// The helper returns the flight time; a value above 0 is needed before vExpected and the step
	// count below mean anything.
	ASSERT_GT(fTime, 0.0f);
	TVector4 v;
	// Read before the physics world is stepped, while the body still has its launch velocity and
	// gravity has not yet changed it.
	m_pLevel->Physics().GetLinearVelocity(rHero.GetBody(), v);
	EXPECT_NEAR(v.x, vExpected.x, 1e-3f);
	EXPECT_NEAR(v.y, vExpected.y, 1e-3f);
	EXPECT_NEAR(v.z, vExpected.z, 1e-3f);
	// Rounded to whole steps, so the body is compared up to half a frame away from the exact
	// landing time; the distance allowed below takes in that difference.
	const TINT iSteps = TINT(std::lround(fTime / kCannonTestFrame));
	for (TINT i = 0; i < iSteps; i++) m_pLevel->Physics().Update(kCannonTestFrame);
	EXPECT_LT(TVector4::Distance(rHero.GetBodyPosition(), rCannon.GetTargetPos()), 1.5f);
}

TEST_F(APropWindCannonTest, InFreePaintEverySwitchingMessageLeavesItOn)
{
	const struct
	{
		TINT m_iLevelMode;
		TINT m_iMessage;
		bool m_bOn;
	} aCases[] = {
	    {1, Cannon::MESSAGE_ChallengeBuilt, true}, {1, Cannon::MESSAGE_ChallengeReset, true}, {1, Cannon::MESSAGE_Toggle, true},
	    {0, Cannon::MESSAGE_ChallengeBuilt, false}, {0, Cannon::MESSAGE_ChallengeReset, false},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(std::to_string(rCase.m_iLevelMode) + " " + std::to_string(rCase.m_iMessage));
		// Set before the cannon is made, because the level mode decides whether it starts on.
		m_pLevel->Entities().m_oWorld.m_iLevelMode = rCase.m_iLevelMode;
		// On from the start in free paint, by StartOn otherwise.
		Cannon& rCannon = MakeCannon({P::Int("StartOn", rCase.m_iLevelMode == 1 ? 0 : 1)});
		ASSERT_TRUE(rCannon.IsOn());
		Send(rCannon, nullptr, rCase.m_iMessage);
		EXPECT_EQ(rCannon.IsOn(), rCase.m_bOn);
		rCannon.OnDestroy();
		// The next case makes a lid and a cannon with the same IDs, so these must be gone first.
		m_vecEntities.clear();
	}
}

TEST_F(APropWindCannonTest, ALidWithoutASkeletonStillOpensAndTheHeroIsCaught)
{
	APlomEntity& rHero = Hero();
	Cannon& rCannon = MakeCannon({P::Int("StartOn", 1)}, "bare_lid.txs");
	ASSERT_FALSE(rCannon.IsDisabled());
	Run(rCannon, 1);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_OPENING);
	Run(rCannon, 1);
	// Two frames in all, against about 30 with the animated lid: with no sequence to play, opening
	// ends on the next update.
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_SEEK);
	PlaceAtReach(rHero, rCannon, 2.0f);
	Run(rCannon, 1);
	EXPECT_EQ(rCannon.GetState(), Cannon::STATE_CAUGHT);
}

TEST_F(APropWindCannonTest, ASetUpThatFailsDisablesTheCannonWithOneErrorLine)
{
	APlomEntity& rHero = Hero();
	const struct
	{
		const char* m_szName;
		const char* m_szMesh;
		std::vector<int32_t> m_vecTargets;
		bool m_bTarget;
		// Part of the expected error text, which proves that the set-up failed for the intended
		// reason and not for another.
		const char* m_szReason;
	} aCases[] = {
	    {"no lid", "windcannon.txs", {}, true, "exactly one lid"},
	    {"two lids", "windcannon.txs", {kCannonTestLidID, kCannonTestLidID}, true, "exactly one lid"},
	    {"a cannon as lid", "windcannon.txs", {kCannonTestOtherID}, true, "not a plain prop"},
	    {"no spawn bones", "nobone_cannon.txs", {kCannonTestLidID}, true, "plom_spawn"},
	    {"no target", "windcannon.txs", {kCannonTestLidID}, false, "TargetPos"},
	};
	for (const auto& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		s_vecCannonErrors.clear();
		Make<AProp>({P::Text("Mesh", "lid.txs")}, kCannonTestLidID, TVector4(0.0f, -8.0f, 0.0f, 1.0f));
		// Present in each case but a target in only one. Its own OnLevelLoaded is not called, so
		// it adds no line to the errors counted below.
		Make<Cannon>({P::Text("Mesh", "windcannon.txs"), P::Vector4("TargetPos", {1, 2, 3, 1})}, kCannonTestOtherID,
		             TVector4(30.0f, 0.0f, 0.0f, 1.0f), {kCannonTestLidID});
		// Switched on from the start, so a cannon that was not disabled would open within the 60
		// frames run below.
		std::vector<P> vecParams = {P::Text("Mesh", rCase.m_szMesh), P::Int("StartOn", 1)};
		if (rCase.m_bTarget) vecParams.push_back(P::Vector4("TargetPos", {1, 2, 3, 1}));
		Cannon& rCannon = Make<Cannon>(vecParams, kCannonTestID, TVector4(0.0f, 0.0f, 0.0f, 1.0f), rCase.m_vecTargets);
		Varen::TSystemManager::GetSingleton()->Update();
		rCannon.OnLevelLoaded();
		EXPECT_TRUE(rCannon.IsDisabled());
		ASSERT_EQ(s_vecCannonErrors.size(), 1u);
		EXPECT_NE(s_vecCannonErrors[0].find(rCase.m_szReason), std::string::npos) << s_vecCannonErrors[0];
		// Nothing more happens: no lid is played, no hero caught, no message answered.
		rHero.SetBodyPosition(TVector4(0.0f, -8.0f, 0.0f, 1.0f));
		Run(rCannon, 60);
		Send(rCannon, nullptr, AEntityIOPacket::MESSAGE_TRIGGER);
		Send(rCannon, &rHero, Cannon::MESSAGE_HeroEntered);
		EXPECT_EQ(rCannon.GetState(), Cannon::STATE_CLOSED);
		EXPECT_EQ(rCannon.GetHero(), nullptr);
		for (auto& rpEntity : m_vecEntities) rpEntity->OnDestroy();
		m_vecEntities.clear();
	}
}

} // namespace

namespace {

using APropWindCannonBarrelTest = SkinTest::SkinDeviceTest;

} // namespace

// The barrel's material takes the sphere map as its first texture once; a second set-up (the
// model is shared by every cannon) finds it there and changes nothing.
TEST_F(APropWindCannonBarrelTest, TheBarrelIsSphereMappedOnceAndSeeThrough)
{
	Varen::TTexture* pBase = Texture(0xFF808080);
	Varen::TTexture* pSphereMap = Texture(0xFFFFFFFF);
	// Starts as wrapping and the stage below as another mode, so the clamping and the new mode can
	// be seen to come from the set-up.
	pSphereMap->SetWrap(Varen::TTexture::ADDRESS_WRAP, Varen::TTexture::ADDRESS_WRAP);
	ASkinMaterialHAL* pMaterial = Material(0, {pBase});
	pMaterial->SetTevMode(0, ASkinMaterialHAL::TEV_SPHERE_ADD);
	ASSERT_TRUE(pMaterial->GetFlags() & ASkinMaterial::SKINFLAG_ZWRITE);

	ASSERT_TRUE(Cannon::SetUpBarrelMaterial(*pMaterial, pSphereMap));
	EXPECT_EQ(pMaterial->GetTexture(0), pSphereMap);
	// Still one texture: the sphere map took the place of the base texture and was not added
	// beside it.
	EXPECT_EQ(pMaterial->GetNumTextures(), 1);
	EXPECT_EQ(pSphereMap->GetAddressU(), Varen::TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pSphereMap->GetAddressV(), Varen::TTexture::ADDRESS_CLAMP);
	EXPECT_EQ(pMaterial->GetTevMode(0), Cannon::BARREL_TEVMODE);
	EXPECT_EQ(pMaterial->GetTexCoordGen(0), ASkinMaterialHAL::TEXCOORD_SPHERE_MAP);
	EXPECT_EQ(pMaterial->GetBlendMode(), Cannon::BARREL_BLENDMODE);
	EXPECT_EQ(pMaterial->GetPass(), 0);
	const TUINT32 uiFlags = pMaterial->GetFlags();
	// Compares against the full mask, because a plain test of the masked value would pass with
	// just one of the three flags set.
	EXPECT_EQ(uiFlags & (ASkinMaterial::SKINFLAG_ALPHATABLE2 | ASkinMaterial::SKINFLAG_SPHEREMAP | Cannon::BARREL_CULL_NONE),
	          ASkinMaterial::SKINFLAG_ALPHATABLE2 | ASkinMaterial::SKINFLAG_SPHEREMAP | Cannon::BARREL_CULL_NONE);
	EXPECT_FALSE(uiFlags & ASkinMaterial::SKINFLAG_ZWRITE);
	// Filed with the see-through draws of the second alpha table.
	EXPECT_EQ(pMaterial->GetOrderTable(), m_pShader->GetAlphaOrderTable(2));

	// Address modes and stage mode are changed back on purpose: a second set-up that applied them
	// again would show in the checks below.
	pSphereMap->SetWrap(Varen::TTexture::ADDRESS_WRAP, Varen::TTexture::ADDRESS_WRAP);
	pMaterial->SetTevMode(0, ASkinMaterialHAL::TEV_SPHERE_ADD);
	// False means nothing was done, recognised by the sphere map already being the first texture.
	EXPECT_FALSE(Cannon::SetUpBarrelMaterial(*pMaterial, pSphereMap));
	EXPECT_EQ(pMaterial->GetFlags(), uiFlags);
	EXPECT_EQ(pMaterial->GetTevMode(0), ASkinMaterialHAL::TEV_SPHERE_ADD);
	EXPECT_EQ(pSphereMap->GetAddressU(), Varen::TTexture::ADDRESS_WRAP);
	EXPECT_EQ(pMaterial->GetOrderTable(), m_pShader->GetAlphaOrderTable(2));
}
