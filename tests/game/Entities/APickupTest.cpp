// Pickups on the real entity system, spatial hash, pools and collision queries: the state
// machine, motion, the kinds' effects on a player record, and the manager's touches and spawns.
// The players, the HUD, sounds and the locale are a recording stand-in.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/Varen/TUtil.h"
#include "game/Collision/ACollisionManager2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AEntityFactory.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/AEntitySystem.h"
#include "game/Entities/APickupData.h"
#include "game/Entities/APickupKinds.h"
#include "game/Entities/APickupManager.h"
#include "game/Entities/APickupNeighbours.h"
#include "game/Entities/APickupSolid.h"
#include "game/Entities/APooledEntityManager.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/Render/AInstanceRenderer.h"
#include "game/Render/AModelFactory.h"
#include "tests/game/Collision/CollisionTestSupport.h"
#include "tests/game/Entities/EntityDataFiles.h"
#include "tests/game/Entities/EntityTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/EntityDataBuilder.h"
#include "tools/formats/MovementDataWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"

using Varen::TMatrix44;
using Varen::TVector4;
using Param = VarenFormats::PlacedEntityBuilder::Param;

namespace {

// Casts each character to a char, which keeps the text right for the ASCII strings used here; a
// null pointer gives an empty string.
std::string Narrow(const TWCHAR* a_szText)
{
	std::string str;
	for (const TWCHAR* p = a_szText; p != nullptr && *p != 0; p++) str.push_back(char(*p));
	return str;
}

// Players, their heroes and records, and what pickups tell the HUD, sound and level.
class RecordingPickupWorld : public APickupNeighbours
{
public:
	// Installs itself and keeps what was installed before, so that the destructor can put it back
	// and no later test reaches a dead recorder.
	RecordingPickupWorld() : m_pPrevious(APickupNeighbours::Install(this)) {}
	~RecordingPickupWorld() override { APickupNeighbours::Install(m_pPrevious); }

	TINT GetNumPlayers() override { return m_iPlayers; }
	ABaseEntity* GetHero(TINT a_iPlayer) override { return m_apHeroes[a_iPlayer]; }
	// Searches the four hero slots without looking at m_iPlayers; a null or unknown hero gives -1,
	// which GetPlayerRecord turns into a null record.
	TINT GetPlayerIndex(ABaseEntity* a_pHero) override
	{
		for (TINT i = 0; i < 4; i++)
			if (a_pHero != nullptr && m_apHeroes[i] == a_pHero) return i;
		return -1;
	}
	// Hands out a pointer into m_aRecords, so what a pickup writes to its player can be read
	// straight from the array afterwards.
	APlayerManager::PlomData* GetPlayerRecord(ABaseEntity* a_pHero) override
	{
		const TINT i = GetPlayerIndex(a_pHero);
		return i < 0 ? nullptr : &m_aRecords[i];
	}
	// Body and foot position are both the entity's own position, so distances in the tests need no
	// offset for the hero's shape.
	TVector4 GetBodyPosition(ABaseEntity* a_pHero) override { return a_pHero->GetPosition(); }
	TFLOAT GetHeroRadius(ABaseEntity*) override { return m_fHeroRadius; }
	TMatrix44 GetHeroModelMatrix(ABaseEntity* a_pHero) override { return a_pHero->GetTransform(); }
	TVector4 GetHeroFootPosition(ABaseEntity* a_pHero) override { return a_pHero->GetPosition(); }
	void LeaveLostLifeState(ABaseEntity*) override { Note("leave lost life"); }
	void PlayHeroSoundFor(ABaseEntity*, TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*) override
	{
		Note("sound " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void AddPoints(TINT a_iPlayer, TINT a_iPoints) override
	{
		Note("points " + std::to_string(a_iPlayer) + " " + std::to_string(a_iPoints));
	}
	void AddLevelCount(LEVELCOUNT a_eCount, TINT a_iPlayer) override
	{
		Note("count " + std::to_string(a_eCount) + " " + std::to_string(a_iPlayer));
	}
	// The text is narrowed into the note and the position is dropped, so a test can match a
	// message as \"hud <type> <text>\".
	void ShowHudMessage(TINT a_iType, const TWCHAR* a_szText, const TVector4*) override
	{
		Note("hud " + std::to_string(a_iType) + " " + Narrow(a_szText));
	}
	void PlayLifeChange(TINT a_iPlayer) override { Note("life hud " + std::to_string(a_iPlayer)); }
	void PlayMusicEffect(const TCHAR* a_szName, const TVector4&) override { Note(std::string("music ") + a_szName); }
	void ShowTutorialHelp(TINT a_iTopic) override { Note("help " + std::to_string(a_iTopic)); }
	// The pointer leads into the string held by the map, so it stays valid while that entry is
	// left unchanged. An id missing from the map gives null.
	const TWCHAR* GetStringFor(TINT a_iStringId, const TCHAR*) override
	{
		auto it = m_mapStrings.find(a_iStringId);
		return it == m_mapStrings.end() ? nullptr : it->second.c_str();
	}

	void Note(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	// Matches the whole note exactly and tells neither order nor number; a test that needs to know
	// how often something happened counts m_vecCalls itself.
	bool Saw(const std::string& a_strCall) const
	{
		for (const std::string& r : m_vecCalls)
			if (r == a_strCall) return true;
		return false;
	}

	// Kept apart from the hero slots, so a test can have a hero in a slot and still report no
	// players.
	TINT m_iPlayers = 0;
	ABaseEntity* m_apHeroes[4] = {};
	APlayerManager::PlomData m_aRecords[4];
	TFLOAT m_fHeroRadius = 2.0f;
	// The formats behind the expected HUD texts: with 250 energy, string 190 becomes \"+250
	// energy\", and with 2000 points string 56 becomes \"Set bonus 2000\".
	std::map<TINT, std::u16string> m_mapStrings = {{56, u"Set bonus %d"}, {190, u"+%d energy"}, {209, u"Pattern!"}};
	std::vector<std::string> m_vecCalls;

private:
	APickupNeighbours* m_pPrevious;
};

// A stencil pickup whose state a test sets and whose simulation and landing hooks count.
class AProbePickup : public APickupStencil
{
public:
	// Writes the state alone: visibility, hash membership and ticking stay as they were, so a test
	// that needs them different must set them itself.
	void ForceState(TUINT8 a_uiState) { m_eState = a_uiState; }
	// Counts in place of the inherited behaviour, which is not called from here.
	void RemoveFromSimulation() override { m_iRemoved++; }
	void OnLanded() override { m_iLanded++; }

	TINT m_iRemoved = 0;
	TINT m_iLanded = 0;
};

// Blinks twice after half a second.
class ABlinkingPickup : public APickupSolid
{
public:
	// The energy kind serves only to construct the base; the delay and count below replace the
	// kind's own, so the blink test knows its timings.
	ABlinkingPickup() : APickupSolid(PICKUPKIND_Energy) {}
	TFLOAT GetBlinkDelay() override { return 0.5f; }
	TINT GetBlinkCount() override { return 2; }
	void RemoveFromSimulation() override { m_iRemoved++; }

	TINT m_iRemoved = 0;
};

constexpr TUINT32 PICKUP_LOW = ABaseEntity::FLAG_LowLOD;
constexpr TUINT32 PICKUP_HIGH = ABaseEntity::FLAG_HighLOD;

// The entity data maps every kind to its class and the life pool to APickupLife; a spatial hash,
// the pickup manager, the collision queries over the recording physics, and named effects.
class APickupTest : public testing::Test
{
protected:
	// The order matters: the data files must be in place before AEntityData loads them, and the
	// data loaded before the entity system starts, since the pickups' record is looked up at that
	// start. The hash needs the factory that the start creates.
	void SetUp() override
	{
		m_oLog.Clear();
		VarenFormats::EntityDataBuilder oData;
		for (const char* szClass : {"APickupBonus", "APickupEnergy", "APickupLife", "APickupPattern", "APickupPowerUp",
		                            "APickupStencil"})
			oData.m_vecTypes.push_back({szClass, szClass, ""});
		// Reads the member as it stands now, so a derived fixture that wants other data must
		// change it before calling this SetUp.
		oData.m_vecWordRecords = m_vecPickupData;
		VarenFormats::RecordImage oImage = oData.Build();
		// The characters' movement record, so that only the pickups' records are reported.
		VarenFormats::WriteMovementData(oImage, {80.0f, {8, 1, 8, 1}, {2, 1, 2, 1}, {40, 0, 40, 1}, {1, 0, 1, 1}});
		GameTest::AddEntityDataFiles(m_oFiles, oImage);
		(new AEntityData)->Load();
		StartEntitySystem();
		m_pFactory = AEntityFactory::GetSingleton();
		(new AEntityHash)->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
		m_pManager = new APickupManager;
		m_pCollision = std::make_unique<ACollisionManager2>();
		// The effects are registered under the manager's own names first, so that LoadEffects
		// finds each of them.
		for (TINT i = 0; i < APickupManager::PICKUPEFFECT_COUNT; i++) m_oEffects.Add(APickupManager::GetEffectName(i));
		APickupManager::LoadEffects();
		m_oHero.SetPosition(TVector4(0, 0, 0, 1));
		// Drops what the start-up logged, so that a test counting messages sees its own.
		m_oLog.Clear();
	}
	// Takes things down from the users to what they use: effects, pools and entities go while the
	// manager and the entity system still exist, and the entity data goes last because the running
	// system was started on it.
	void TearDown() override
	{
		APickupManager::ReleaseEffects();
		// The pools are reached through their singleton, which is checked for null before use.
		if (APooledEntityManager* pPools = APooledEntityManager::GetSingleton()) pPools->DestroyPools();
		m_pFactory->DestroyAllEntities();
		m_pManager->CheckLevelEnd();
		delete m_pManager;
		StopEntitySystem();
		AEntityData* pData = AEntityData::GetSingleton();
		pData->Unload();
		delete pData;
		// The query stamp is static and would outlive the fixture; putting it back to 1 gives the
		// next test the same start.
		AEntityHash::SetQueryStamp(1);
	}

	// A created pickup at the position, read from a placed record with the parameters unless
	// a_bPlaced is false, level-loaded and filed in the hash.
	template <class T>
	T& Make(const TVector4& a_rvPosition, const std::vector<Param>& a_rParams = {}, bool a_bPlaced = true)
	{
		// The pickup is handed to the factory and not deleted by the caller; the returned
		// reference is good until the factory destroys its entities, at the latest in TearDown.
		T* pPickup = new T;
		pPickup->OnCreate();
		m_pFactory->AddEntity(pPickup);
		// The position must be set before OnLevelLoaded, because that is where a respawning pickup
		// later returns. The parameters are read before it too, as they would be for a placed
		// entity.
		pPickup->SetPosition(a_rvPosition);
		if (a_bPlaced) pPickup->ReadParams(Record(a_rParams));
		pPickup->OnLevelLoaded();
		AEntityHash::GetSingleton()->Insert(*pPickup);
		return *pPickup;
	}

	// Builds a container holding one entity, loads it like a level file and returns that entity's
	// record. The record lies inside the loaded TVRB, which m_vecVRBs keeps until the fixture
	// ends, so the reference outlives this call.
	const AEntityLoader::EntityData& Record(const std::vector<Param>& a_rParams)
	{
		VarenFormats::PlacedEntityBuilder oBuilder;
		VarenFormats::PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = "APickup";
		oEntity.m_vecParams = a_rParams;
		oBuilder.m_vecEntities.push_back(oEntity);
		// Numbered by the containers loaded so far, placed0.vrb, placed1.vrb and so on, so that
		// several pickups in one test do not share a file.
		const std::string strName = "placed" + std::to_string(m_vecVRBs.size()) + ".vrb";
		m_oFiles.Add(strName, oBuilder.Build());
		m_vecVRBs.push_back(std::make_unique<Varen::TVRB>());
		// An EXPECT because the function returns a value; gtest's ASSERT macros can be used only
		// in functions returning void.
		EXPECT_EQ(m_vecVRBs.back()->Load(strName.c_str(), 0), Varen::TVRB::ERROR_OK);
		const auto* pList =
		    static_cast<const AEntityLoader::ParamList*>(m_vecVRBs.back()->GetSymbol(AEntityLoader::LIST_SYMBOL));
		return pList->m_pEntities.Get()[0];
	}

	// Puts the shared hero into the slot and sets the player count to 1 whatever the index; the
	// tests here use slot 0.
	void AddPlayer(TINT a_iPlayer = 0)
	{
		m_oPickupWorld.m_apHeroes[a_iPlayer] = &m_oHero;
		m_oPickupWorld.m_iPlayers = 1;
	}

	static void Tick(APickup& a_rPickup, TFLOAT a_fSeconds, TFLOAT a_fStep = 0.1f)
	{
		// The small margin keeps rounding in the summed time from adding a step: 4.9 s in steps of
		// 0.1 s gives 49 updates, even if the sum ends a little below 4.9.
		for (TFLOAT t = 0.0f; t < a_fSeconds - 1e-4f; t += a_fStep) a_rPickup.OnUpdate(a_fStep);
	}

	// The effect last started, or null.
	std::string LastEffect()
	{
		const Varen::TParticleEffectInstance* pLast = nullptr;
		// Walks the instances in use to the end of the list and keeps the final one, so the answer
		// rests on new instances being added at the end.
		for (auto* p = m_oEffects.Manager().GetFirstUsedInstance(); p != nullptr; p = Varen::TParticleEffectManager::GetNextInstance(p))
			pLast = p;
		if (pLast == nullptr) return "";
		// Compares effects by pointer to turn the instance back into a name; \"?\" means that
		// something plays which is not one of the manager's effects.
		for (TINT i = 0; i < APickupManager::PICKUPEFFECT_COUNT; i++)
			if (APickupManager::GetEffect(i) == pLast->GetEffect()) return APickupManager::GetEffectName(i);
		return "?";
	}

	static bool Visible(const ABaseEntity& a_rEntity) { return a_rEntity.IsFlagged(ABaseEntity::FLAG_Visible); }
	static bool Hashed(const ABaseEntity& a_rEntity) { return a_rEntity.IsFlagged(ABaseEntity::FLAG_Hashed); }
	static bool Ticking(const ABaseEntity& a_rEntity) { return a_rEntity.IsFlagged(ABaseEntity::FLAG_AlwaysTick); }

	// The pickups' record as plain words: a version, then 7, which is read back as the number of
	// kinds.
	std::vector<std::pair<std::string, std::vector<uint32_t>>> m_vecPickupData = {
	    {APickupData::SYMBOL, {APickupData::RECORD_VERSION, 7}}};
	GameTest::ContainerFiles m_oFiles;
	EntityTest::FakeNeighbours m_oWorld;
	CollisionTest::FakePhysics m_oPhysics;
	GameRenderTest::TestEffects m_oEffects;
	RecordingPickupWorld m_oPickupWorld;
	EntityTest::ATestEntity m_oHero;
	std::vector<std::unique_ptr<Varen::TVRB>> m_vecVRBs;
	// Declared after m_oPhysics, so it is destroyed before the physics its queries run on.
	std::unique_ptr<ACollisionManager2> m_pCollision;
	AEntityFactory* m_pFactory = nullptr;
	APickupManager* m_pManager = nullptr;
	VarenTest::LogCapture m_oLog;
};

// A missing RespawnTime and an explicit 0 must behave alike: the pickup leaves the hash and the
// simulation and is marked as not ticking.
TEST_F(APickupTest, WithoutRespawnTimeACollectedPickupIsGoneForGood)
{
	AddPlayer();
	for (const std::vector<Param>& rParams : {std::vector<Param>{}, std::vector<Param>{Param::Float("RespawnTime", 0.0f)}}) {
		AProbePickup& rPickup = Make<AProbePickup>(TVector4(5, 0, 0, 1), rParams);
		ASSERT_TRUE(Visible(rPickup) && Hashed(rPickup));
		rPickup.OnCollected(&m_oHero);
		EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Collected);
		EXPECT_FALSE(Visible(rPickup));
		EXPECT_FALSE(Hashed(rPickup));
		EXPECT_TRUE(rPickup.IsFlagged(ABaseEntity::FLAG_DontTick));
		EXPECT_FALSE(Ticking(rPickup));
		EXPECT_EQ(rPickup.m_iRemoved, 1);
		// Calls OnUpdate directly, which the DontTick flag does not prevent, to show that a
		// hundred seconds alone do not bring the pickup back.
		Tick(rPickup, 100.0f, 1.0f);
		EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Collected);
	}
}

TEST_F(APickupTest, ARespawningPickupComesBackAtItsLevelLoadedPositionAfterItsTime)
{
	AddPlayer();
	AProbePickup& rPickup = Make<AProbePickup>(TVector4(5, 0, 0, 1), {Param::Float("RespawnTime", 5.0f)});
	// Moved away after loading, so that the position checked below can come only from the one kept
	// at level load.
	rPickup.SetPosition(TVector4(50, 0, 0, 1));
	rPickup.OnCollected(&m_oHero);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Respawning);
	EXPECT_FALSE(Visible(rPickup));
	EXPECT_FALSE(Hashed(rPickup));
	// It has to go on ticking, since its own updates count down to the return; that is also why it
	// is not removed from the simulation.
	EXPECT_FALSE(rPickup.IsFlagged(ABaseEntity::FLAG_DontTick));
	EXPECT_EQ(rPickup.m_iRemoved, 0);
	// The move back happens on collection, while the pickup is still hidden, not when it
	// reappears.
	EXPECT_TRUE(rPickup.GetPosition() == TVector4(5, 0, 0, 1));
	Tick(rPickup, 4.9f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Respawning);
	// Two more steps bring the total to 5.1 s and past the 5 s limit; the check before them stood
	// at 4.9 s.
	Tick(rPickup, 0.2f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_TRUE(Visible(rPickup) && Hashed(rPickup));
	EXPECT_TRUE(rPickup.GetPosition() == TVector4(5, 0, 0, 1));
}

TEST_F(APickupTest, ASpawnedPickupFadesOverItsLastSecondOrWaitsOutItsDelay)
{
	AProbePickup& rFading = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
	// The arguments after the position are the delay and the lifetime, and -1 means none. Of the
	// 30 s, 28.9 pass as Idle; the next 0.2 s leaves 0.9 s, inside the last second, so flashing
	// starts.
	rFading.Spawn(TVector4(3, 0, 0, 1), -1.0f, 30.0f);
	EXPECT_TRUE(Ticking(rFading));
	Tick(rFading, 28.9f);
	EXPECT_EQ(rFading.GetPickupState(), APickup::PICKUPSTATE_Idle);
	rFading.OnUpdate(0.2f);
	EXPECT_EQ(rFading.GetPickupState(), APickup::PICKUPSTATE_Flashing);
	// Leaves about 0.5 s, and alpha is the part of the last second still to come, so it reads 0.5.
	// The 0.6 s step after it goes past the end.
	rFading.OnUpdate(0.4f);
	EXPECT_NEAR(rFading.GetAlpha(), 0.5f, 1e-3f);
	EXPECT_TRUE(Visible(rFading));
	rFading.OnUpdate(0.6f);
	EXPECT_EQ(rFading.GetPickupState(), APickup::PICKUPSTATE_Collected);
	EXPECT_FALSE(Visible(rFading));

	AProbePickup& rDelayed = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
	rDelayed.Spawn(TVector4(3, 0, 0, 1), 1.0f, -1.0f);
	EXPECT_EQ(rDelayed.GetPickupState(), APickup::PICKUPSTATE_Delayed);
	EXPECT_FALSE(Visible(rDelayed));
	rDelayed.OnUpdate(0.5f);
	EXPECT_EQ(rDelayed.GetPickupState(), APickup::PICKUPSTATE_Delayed);
	// The two halves add up to exactly 1 s, so a delay that has just reached its end already shows
	// the pickup.
	rDelayed.OnUpdate(0.5f);
	EXPECT_EQ(rDelayed.GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_TRUE(Visible(rDelayed));
	// Both count, although the first has been collected: these were made directly and did not come
	// from a pool.
	EXPECT_EQ(m_pManager->GetNumPickups(), 2);
}

// A drop onto a floor 0.7 units below: the sweep is prepared to hit it half-way along the step.
TEST_F(APickupTest, AFastDropBouncesWithFortyPercentAndASlowOneLandsOnTheFloor)
{
	// One floor body serves both rows; the physics answers with the prepared hit, so the floor
	// needs no real position.
	std::unique_ptr<CollisionTest::WorldThing> pFloor(new CollisionTest::WorldThing(Varen::TPhysicsObjectContainer::SHAPE_BOX));
	const struct
	{
		float m_fSpeed;
		bool m_bLands;
		float m_fVelocityY;
	} aRows[] = {
	    // 10 down reflects to 10 up, 40 % of it is 4, then a tenth of a second of gravity (8).
	    {10.0f, false, -4.0f + 8.0f},
	    {1.0f, true, 0.0f},
	};
	for (const auto& r : aRows) {
		AProbePickup& rPickup = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
		// World y points down, so a positive speed is a fall.
		rPickup.Drop(nullptr, TVector4(0, r.m_fSpeed, 0, 1));
		EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Moving);
		EXPECT_TRUE(Ticking(rPickup));
		// One answer for the one sweep of the update: a hit at half the step, with the normal
		// pointing up.
		m_oPhysics.Prepare({CollisionTest::FakePhysics::Hit(&pFloor->m_oBody, 0.5f, TVector4(0, -1, 0, 0))});
		rPickup.OnUpdate(0.1f);
		// Speed times time plus half of gravity times time squared. For the fast row that is 1.0 +
		// 0.4 = 1.4, so it stops at 0.7; for the slow one 0.1 + 0.4 = 0.5, so it stops at 0.25.
		const float fStep = r.m_fSpeed * 0.1f + 0.5f * APickup::GRAVITY * 0.01f;
		EXPECT_NEAR(rPickup.GetPosition().y, 0.5f * fStep, 1e-4f) << "stops where the sweep stopped";
		EXPECT_EQ(rPickup.GetPickupState(), r.m_bLands ? APickup::PICKUPSTATE_Idle : APickup::PICKUPSTATE_Moving);
		EXPECT_EQ(rPickup.m_iLanded, r.m_bLands ? 1 : 0);
		EXPECT_NEAR(rPickup.GetVelocity().y, r.m_fVelocityY, 1e-4f);
		EXPECT_EQ(Ticking(rPickup), !r.m_bLands) << "no delay, no lifetime: a landed pickup stops ticking";
	}
}

TEST_F(APickupTest, LaunchToFliesAnArcOntoItsTargetAndIgnoresATargetTooClose)
{
	AProbePickup& rPickup = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
	// The target is about 0.17 units away, which is too near for an arc: the pickup stays Idle and
	// does not begin to tick.
	rPickup.LaunchTo(TVector4(0, 0, 0, 1), TVector4(0.1f, 0.1f, 0.1f, 1), -1.0f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_FALSE(Ticking(rPickup));

	// 20 along x and 5 up (world -y).
	rPickup.LaunchTo(TVector4(0, 0, 0, 1), TVector4(20, -5, 0, 1), -1.0f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Moving);
	EXPECT_NE(rPickup.GetPickupFlags() & APickup::PICKUPFLAG_InFlight, 0);
	EXPECT_LT(rPickup.GetVelocity().y, 0.0f) << "thrown upwards";
	// The limit of 1000 frames, about 33 s of flight, makes a pickup that does not arrive fail the
	// checks below and not hang the run.
	TINT iFrames = 0;
	while (rPickup.GetPickupState() == APickup::PICKUPSTATE_Moving && iFrames++ < 1000) rPickup.OnUpdate(1.0f / 30.0f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
	// The tolerance is far smaller than a frame's travel, so the flight has to end on the target
	// itself and not wherever the final frame happened to reach.
	EXPECT_NEAR(rPickup.GetPosition().x, 20.0f, 1e-2f);
	EXPECT_NEAR(rPickup.GetPosition().y, -5.0f, 1e-2f);
	EXPECT_TRUE(m_oPhysics.m_vecQueries.empty()) << "an arc sweeps nothing";
}

TEST_F(APickupTest, ResetShowsACollectedPickupAtFullAlphaAndLowDetail)
{
	AProbePickup& rPickup = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
	rPickup.Spawn(TVector4(3, 0, 0, 1), -1.0f, 2.0f);
	rPickup.OnUpdate(1.5f);
	// After 1.5 s of a 2 s lifetime half a second is left; the update without time passes before
	// alpha is read, and 0.5 is expected.
	rPickup.OnUpdate(0.0f);
	ASSERT_NEAR(rPickup.GetAlpha(), 0.5f, 1e-4f);
	// Sets high detail and the valid bit, so that the reset has both to undo: afterwards the level
	// must be low and the valid bit clear.
	rPickup.SetFlags((rPickup.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | PICKUP_HIGH | ABaseEntity::FLAG_LODValid);
	rPickup.Collect();
	ASSERT_FALSE(Visible(rPickup));
	rPickup.OnReset(nullptr);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_TRUE(Visible(rPickup) && Hashed(rPickup));
	EXPECT_EQ(rPickup.GetAlpha(), 1.0f);
	EXPECT_EQ(rPickup.GetFlags() & (ABaseEntity::FLAG_LODMask_Level | ABaseEntity::FLAG_LODValid), PICKUP_LOW);
	// The reset keeps the spawn position; the origin, where the pickup was made, does not come
	// back.
	EXPECT_TRUE(rPickup.GetPosition() == TVector4(3, 0, 0, 1));
}

TEST_F(APickupTest, OnlyVisiblePickupsAtHighDetailQueueTheirMeshesWithTheSharedRotations)
{
	// Both must exist before the pickup is made, because its mesh names are turned into renderer
	// slots while it is being set up.
	auto pModels = std::make_unique<AModelFactory>();
	auto pInstances = std::make_unique<AInstanceRenderer>();
	{
		AProbePickup& rPickup = Make<AProbePickup>(TVector4(3, 0, 0, 1), {Param::Text("Mesh", "gem"), Param::Text("Mesh2", "ring")});
		ASSERT_NE(rPickup.GetMeshIndex(), APickup::NO_MESH);
		const AInstanceRenderer::Slot& rGem = pInstances->GetSlot(rPickup.GetMeshIndex());
		ASSERT_NE(rPickup.GetMesh2Index(), APickup::NO_MESH);
		const AInstanceRenderer::Slot& rRing = pInstances->GetSlot(rPickup.GetMesh2Index());
		// Queuing needs high detail and visibility together; the second and third rows each take
		// away one of them.
		const struct
		{
			TUINT32 m_uiLOD;
			bool m_bVisible;
			int m_iQueued;
		} aRows[] = {{PICKUP_HIGH, true, 1}, {ABaseEntity::FLAG_MediumLOD, true, 0}, {PICKUP_HIGH, false, 0}};
		for (const auto& r : aRows) {
			// Empties the slots, so that the counts below come from this row's update alone.
			pInstances->ResetFrame();
			rPickup.SetFlags((rPickup.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | r.m_uiLOD);
			rPickup.SetVisible(r.m_bVisible);
			rPickup.OnUpdate(0.0f);
			EXPECT_EQ(rGem.m_uiCount, r.m_iQueued);
			EXPECT_EQ(rRing.m_uiCount, r.m_iQueued);
		}
		pInstances->ResetFrame();
		rPickup.SetFlags((rPickup.GetFlags() & ~ABaseEntity::FLAG_LODMask_Level) | PICKUP_HIGH);
		rPickup.SetVisible(TTRUE);
		rPickup.OnUpdate(0.0f);
		ASSERT_EQ(rGem.m_uiCount, 1);
		// The slots hold pointers to the matrices, not copies, so comparing addresses tells which
		// of the manager's shared rotations was used.
		const TMatrix44* pGemRotation = rGem.m_pBuffers->m_ppOrientations[0];
		const TMatrix44* pRingRotation = rRing.m_pBuffers->m_ppOrientations[0];
		bool bGemFirstSet = false;
		bool bRingSecondSet = false;
		// Which rotation a pickup gets is left open, so any index will do; what counts is the set
		// it belongs to.
		for (TINT i = 0; i < APickupManager::ROTATION_COUNT; i++) {
			bGemFirstSet |= pGemRotation == &m_pManager->GetRotation(i, TFALSE);
			bRingSecondSet |= pRingRotation == &m_pManager->GetRotation(i, TTRUE);
		}
		EXPECT_TRUE(bGemFirstSet && bRingSecondSet) << "Mesh turns with the first set, Mesh2 against it";
		// The position is queued by address as well, so the pickup has to outlive the frame it was
		// queued in.
		EXPECT_EQ(rGem.m_pBuffers->m_ppPositions[0], &rPickup.GetPosition());
		// Empties the queue while the pickup that its pointers lead to still exists.
		pInstances->ResetFrame();
	}
	// The pickup uses slots of the renderer, so it is destroyed before the renderer and the
	// models; waiting for TearDown would be too late, since both are local to this test.
	m_pFactory->DestroyAllEntities();
	pInstances.reset();
	pModels.reset();
}

TEST_F(APickupTest, DetailChangesHideAlwaysAndShowOnlyPickupsInPlay)
{
	const struct
	{
		TUINT8 m_uiState;
		TUINT32 m_uiLOD;
		bool m_bVisible;
	} aRows[] = {
	    {APickup::PICKUPSTATE_Idle, PICKUP_LOW, false},      {APickup::PICKUPSTATE_Idle, PICKUP_HIGH, true},
	    {APickup::PICKUPSTATE_Flashing, PICKUP_HIGH, true},  {APickup::PICKUPSTATE_Collected, PICKUP_HIGH, false},
	    {APickup::PICKUPSTATE_Respawning, PICKUP_HIGH, false}, {APickup::PICKUPSTATE_Delayed, PICKUP_HIGH, false},
	};
	for (const auto& r : aRows) {
		AProbePickup& rPickup = Make<AProbePickup>(TVector4(0, 0, 0, 1), {}, false);
		// Starts with the opposite of what an Idle pickup should end with, visible for low detail
		// and hidden for high, so a call that does nothing fails the first two rows.
		rPickup.SetVisible(r.m_uiLOD == PICKUP_LOW);
		rPickup.ForceState(r.m_uiState);
		rPickup.OnLODChanged(r.m_uiLOD);
		EXPECT_EQ(Visible(rPickup), r.m_bVisible) << int(r.m_uiState) << " " << r.m_uiLOD;
		// The shadow's hidden flag must follow the pickup, or a hidden pickup would leave its
		// shadow behind.
		EXPECT_EQ(rPickup.GetShadow().GetFlags() & AShadow::FLAG_Hidden, r.m_bVisible ? 0 : AShadow::FLAG_Hidden);
	}
}

// Follows the timer through its three parts: the wait while Idle, the blinking while Fading, and
// the step after the final blink that collects the pickup and takes it out of the simulation.
TEST_F(APickupTest, ASolidPickupFadesAfterItsDelayBlinksItsCountAndLeavesPlay)
{
	ABlinkingPickup& rPickup = Make<ABlinkingPickup>(TVector4(0, 0, 0, 1), {}, false);
	rPickup.StartBlinking();
	rPickup.OnUpdate(0.25f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
	// 0.25 + 0.25 is exactly the delay of 0.5 s, so reaching the limit is enough to start fading.
	rPickup.OnUpdate(0.25f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Fading);
	// Then 0.1 s steps: faint, shown (one blink), faint, shown (two), gone.
	const float afAlpha[] = {APickupSolid::BLINK_ALPHA, 1.0f, APickupSolid::BLINK_ALPHA, 1.0f};
	for (float fAlpha : afAlpha) {
		rPickup.OnUpdate(0.1f);
		EXPECT_EQ(rPickup.GetAlpha(), fAlpha);
		EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Fading);
	}
	EXPECT_EQ(rPickup.GetBlinksLeft(), 0);
	rPickup.OnUpdate(0.1f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Collected);
	EXPECT_FALSE(Visible(rPickup) || Hashed(rPickup));
	EXPECT_EQ(rPickup.m_iRemoved, 1);

	// Gives back the fixed respawn number of blinks and not GetBlinkCount's 2, and leaves the
	// pickup shown with its timer stopped.
	rPickup.Respawn();
	EXPECT_EQ(rPickup.GetBlinksLeft(), APickupSolid::RESPAWN_BLINKS);
	EXPECT_EQ(rPickup.GetPickupFlags() & (APickupSolid::SOLIDFLAG_TimerRunning | APickupSolid::SOLIDFLAG_BlinkVisible),
	          APickupSolid::SOLIDFLAG_BlinkVisible);
	// Ten times the blink delay, so a timer still running would have moved the pickup out of Idle.
	Tick(rPickup, 5.0f);
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle) << "no timer runs after a respawn";
}

// The one number 250 must reach two places: the points of player 0 and, through string 190, the
// HUD text. With no RespawnTime given the pickup ends up Collected.
TEST_F(APickupTest, EnergyAddsItsPointsAndShowsThemThroughABoundedFormat)
{
	AddPlayer();
	APickupEnergy& rPickup = Make<APickupEnergy>(TVector4(0, 0, 0, 1), {Param::Int("Energy", 250)});
	rPickup.OnCollected(&m_oHero);
	EXPECT_TRUE(m_oPickupWorld.Saw("points 0 250"));
	EXPECT_TRUE(m_oPickupWorld.Saw("hud 2 +250 energy"));
	EXPECT_TRUE(m_oPickupWorld.Saw("sound 1 30"));
	EXPECT_TRUE(m_oPickupWorld.Saw("help 16384"));
	EXPECT_EQ(LastEffect(), "Plom_Pickup_Energy");
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Collected);
}

TEST_F(APickupTest, FormattingANumberIntoALocaleStringNeverOverrunsOrTrustsOtherConversions)
{
	// One plain number is filled in: %5d loses its width and gives 250, and %% becomes %. Another
	// conversion or a second number leaves the whole text as it is, so \"%d and %d\" keeps both.
	// The size includes the terminator: with 8, \"250 points for you\" is cut to the 7 characters
	// \"250 poi\". A null format gives empty text.
	const struct
	{
		const char16_t* m_szFormat;
		int m_iSize;
		const char* m_szExpected;
	} aRows[] = {
	    {u"+%d energy", 64, "+250 energy"},
	    {u"100%% of %5d", 64, "100% of 250"},
	    {u"no number", 64, "no number"},
	    {u"%s points", 64, "%s points"},
	    {u"%d and %d", 64, "%d and %d"},
	    {u"%d points for you", 8, "250 poi"},
	    {u"abc%", 64, "abc%"},
	    {nullptr, 64, ""},
	};
	for (const auto& r : aRows) {
		// One longer than the largest size used, so index m_iSize is inside the array for each row
		// and the mark there can be checked.
		TWCHAR aBuffer[65];
		for (TWCHAR& c : aBuffer) c = u'#';
		FormatPickupNumber(aBuffer, r.m_iSize, r.m_szFormat, 250);
		EXPECT_EQ(Narrow(aBuffer), r.m_szExpected);
		EXPECT_EQ(aBuffer[r.m_iSize], u'#') << "nothing written past the buffer";
	}
}

// Builds up set 3 step by step through one player's record: type 2 first, then 0, 1 and 3, then 4
// twice.
TEST_F(APickupTest, BonusSetsPlayTheirTagEffectAndCompleteOnlyWithAllFiveTypes)
{
	AddPlayer();
	for (TINT iSet = 0; iSet < APickupBonus::PT_TOTAL_BONUS_SETS; iSet++) {
		APickupBonus& rPickup =
		    Make<APickupBonus>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", 2), Param::Int("BonusSet", iSet)});
		rPickup.OnCollected(&m_oHero);
		// The effect's last letter follows the set: set 0 ends in A, set 3 in D.
		EXPECT_EQ(LastEffect(), std::string("Plom_Pickup_Tag") + char('A' + iSet));
	}
	// Each type is one bit of the set's byte, so type 2 gives 1 << 2 = 0x4.
	EXPECT_EQ(m_oPickupWorld.m_aRecords[0].m_aucBonusSets[3], 0x4);
	EXPECT_FALSE(m_oPickupWorld.Saw("points 0 2000")) << "type 2 alone is no complete set";

	// Adds bits 0x1, 0x2 and 0x8 to the 0x4, giving 0xF: four of five types, so still no bonus.
	for (TINT iType : {0, 1, 3}) {
		Make<APickupBonus>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", iType), Param::Int("BonusSet", 3)})
		    .OnCollected(&m_oHero);
	}
	EXPECT_FALSE(m_oPickupWorld.Saw("points 0 2000"));
	// The first 4 fills the final bit and pays the 2000 points; the second one is the duplicate.
	for (TINT iType : {4, 4}) {
		Make<APickupBonus>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", iType), Param::Int("BonusSet", 3)})
		    .OnCollected(&m_oHero);
	}
	EXPECT_EQ(m_oPickupWorld.m_aRecords[0].m_aucBonusSets[3], APickupBonus::BONUS_SET_COMPLETE);
	// Counted by hand, because Saw would be satisfied by one payment and by two.
	TINT iBonuses = 0;
	for (const std::string& r : m_oPickupWorld.m_vecCalls) iBonuses += r == "points 0 2000";
	EXPECT_EQ(iBonuses, 1) << "a duplicate after completion gives nothing more";
	EXPECT_TRUE(m_oPickupWorld.Saw("hud 2 Set bonus 2000"));
}

TEST_F(APickupTest, LivesPatternsPowerUpsAndStencilsWriteThePlayerRecord)
{
	AddPlayer();
	APlayerManager::PlomData& rRecord = m_oPickupWorld.m_aRecords[0];
	// Ten lives is the limit: a further life leaves the number at 10, while 3 goes up to 4.
	rRecord.m_iLives = 10;
	Make<APickupLife>(TVector4(0, 0, 0, 1)).OnCollected(&m_oHero);
	EXPECT_EQ(rRecord.m_iLives, 10);
	rRecord.m_iLives = 3;
	Make<APickupLife>(TVector4(0, 0, 0, 1)).OnCollected(&m_oHero);
	EXPECT_EQ(rRecord.m_iLives, 4);
	EXPECT_TRUE(m_oPickupWorld.Saw("leave lost life"));
	EXPECT_TRUE(m_oPickupWorld.Saw("sound 1 39"));
	EXPECT_EQ(LastEffect(), "Plom_Pickup_Life");

	// The same pattern is collected twice: the number goes up each time, but the mask holds bit 7
	// once, and 7 stays the current pattern.
	for (TINT i = 0; i < 2; i++) Make<APickupPattern>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", 7)}).OnCollected(&m_oHero);
	EXPECT_EQ(rRecord.m_iNumPatterns, 2);
	EXPECT_EQ(rRecord.m_uiPatternMask, 1u << 7);
	EXPECT_EQ(rRecord.m_iCurrentPattern, 7);
	EXPECT_TRUE(m_oPickupWorld.Saw("music pattern_pickup"));
	EXPECT_TRUE(m_oPickupWorld.Saw("hud 7 Pattern!"));

	Make<APickupPowerUp>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", 3)}).OnCollected(&m_oHero);
	EXPECT_EQ(rRecord.m_uiPowerUp, 3);
	// Duration and time left are both written as -1, not as a number of seconds.
	EXPECT_EQ(rRecord.m_fPowerUpDuration, -1.0f);
	EXPECT_EQ(rRecord.m_fPowerUpTimeLeft, -1.0f);

	Make<APickupStencil>(TVector4(0, 0, 0, 1), {Param::Int("PickupType", 9)}).OnCollected(&m_oHero);
	// The type is the bit index here too, so type 9 gives 1 << 9 = 512.
	EXPECT_EQ(rRecord.m_usStencilMask, 1u << 9);
}

// The rows lie just outside the ranges: bonus types end at 4, sets run from 0 to 7, power-ups end
// at 3 and stencils at 9. One negative set and one far too large pattern are tried as well.
TEST_F(APickupTest, AnOutOfRangeTypeOrSetIsRefusedWithOneLineAndHasNoEffect)
{
	AddPlayer();
	const struct
	{
		const char* m_szClass;
		std::vector<Param> m_vecParams;
	} aRows[] = {
	    {"APickupBonus", {Param::Int("PickupType", 5), Param::Int("BonusSet", 0)}},
	    {"APickupBonus", {Param::Int("PickupType", 0), Param::Int("BonusSet", 8)}},
	    {"APickupBonus", {Param::Int("PickupType", 0), Param::Int("BonusSet", -1)}},
	    {"APickupPattern", {Param::Int("PickupType", 16)}},
	    {"APickupPattern", {Param::Int("PickupType", 300)}},
	    {"APickupPowerUp", {Param::Int("PickupType", 4)}},
	    {"APickupStencil", {Param::Int("PickupType", 10)}},
	};
	for (const auto& r : aRows) {
		// Cleared before the pickup is made, because the refusal is logged while its parameters
		// are read and not when it is collected.
		m_oLog.Clear();
		m_oPickupWorld.m_vecCalls.clear();
		APickup* pPickup;
		// The class is a template argument and must be known when compiling, so the row's name is
		// mapped to it by hand.
		if (std::string(r.m_szClass) == "APickupBonus")
			pPickup = &Make<APickupBonus>(TVector4(0, 0, 0, 1), r.m_vecParams);
		else if (std::string(r.m_szClass) == "APickupPattern")
			pPickup = &Make<APickupPattern>(TVector4(0, 0, 0, 1), r.m_vecParams);
		else if (std::string(r.m_szClass) == "APickupPowerUp")
			pPickup = &Make<APickupPowerUp>(TVector4(0, 0, 0, 1), r.m_vecParams);
		else
			pPickup = &Make<APickupStencil>(TVector4(0, 0, 0, 1), r.m_vecParams);
		EXPECT_EQ(m_oLog.Messages().size(), 1u) << r.m_szClass;
		// Taken after creation and before collection, so the comparison below covers the
		// collection alone.
		const TINT iPlaying = m_oEffects.NumPlaying();
		pPickup->OnCollected(&m_oHero);
		// A refused pickup can still be picked up and disappears; it just gives nothing.
		EXPECT_EQ(pPickup->GetPickupState(), APickup::PICKUPSTATE_Collected);
		EXPECT_EQ(m_oEffects.NumPlaying(), iPlaying);
		EXPECT_TRUE(m_oPickupWorld.m_vecCalls.size() <= 1u) << "at most the placed count of the level";
	}
	// A fresh record supplies the starting pattern mask to compare with.
	const APlayerManager::PlomData oEmpty;
	const APlayerManager::PlomData& rRecord = m_oPickupWorld.m_aRecords[0];
	for (TINT i = 0; i < APlayerManager::NUM_BONUS_SETS; i++) EXPECT_EQ(rRecord.m_aucBonusSets[i], 0);
	EXPECT_EQ(rRecord.m_uiPatternMask, oEmpty.m_uiPatternMask);
	EXPECT_EQ(rRecord.m_iNumPatterns, 0);
	EXPECT_EQ(rRecord.m_uiPowerUp, 255) << "none";
	EXPECT_EQ(rRecord.m_usStencilMask, 0);
}

TEST_F(APickupTest, WithoutPlayersTheRotationsTurnAndNothingIsCollected)
{
	AProbePickup& rPickup = Make<AProbePickup>(TVector4(0, 0, 0, 1));
	// The hero stands on the pickup and is in its slot, but the number of players stays 0, and
	// that alone must stop the collection.
	m_oPickupWorld.m_apHeroes[0] = &m_oHero;
	// Goes through the game state services and not through the manager, so it also shows that the
	// manager is hooked up to the pickup system's tick.
	AGameStateServices::Get().Tick(AGameStateServices::SYSTEM_Pickups, 0.5f);
	for (TINT i = 0; i < APickupManager::ROTATION_COUNT; i++) {
		TMatrix44 oTurned = TMatrix44::IDENTITY;
		// Rotation i starts a quarter turn after the one before it (pi / 2 is about 1.5707963) and
		// turns one radian per second, so 0.5 s adds 0.5 to the first set and takes 0.5 from the
		// second.
		oTurned.RotateY(i * 1.5707963f);
		TMatrix44 oCounter = oTurned;
		oTurned.RotateY(0.5f);
		oCounter.RotateY(-0.5f);
		// A turn about y leaves the y parts alone, so x and z of the four basis vectors are
		// enough.
		for (TINT c = 0; c < 4; c++) {
			EXPECT_NEAR(m_pManager->GetRotation(i, TFALSE).AsBasisVector4(c).x, oTurned.AsBasisVector4(c).x, 1e-5f);
			EXPECT_NEAR(m_pManager->GetRotation(i, TFALSE).AsBasisVector4(c).z, oTurned.AsBasisVector4(c).z, 1e-5f);
			EXPECT_NEAR(m_pManager->GetRotation(i, TTRUE).AsBasisVector4(c).x, oCounter.AsBasisVector4(c).x, 1e-5f);
			EXPECT_NEAR(m_pManager->GetRotation(i, TTRUE).AsBasisVector4(c).z, oCounter.AsBasisVector4(c).z, 1e-5f);
		}
	}
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Idle);
}

// Each row puts one pickup in a forced state at a distance from the hero and reads from the
// stencil mask whether it was collected.
TEST_F(APickupTest, TheManagerCollectsTouchingIdleAndFlashingPickupsOnly)
{
	AddPlayer();
	// The hero's reach: its radius plus 1, plus the pickup's (the length of (2, 2, 2)).
	const TFLOAT fReach = m_oPickupWorld.m_fHeroRadius + 1.0f + std::sqrt(12.0f);
	// The reach is 2 + 1 + 3.46, about 6.46. A pickup exactly at that distance is taken, and one
	// at the next larger float is not, so the limit itself counts as touching.
	const struct
	{
		TUINT8 m_uiState;
		TFLOAT m_fDistance;
		bool m_bCollected;
	} aRows[] = {
	    {APickup::PICKUPSTATE_Idle, fReach, true},
	    {APickup::PICKUPSTATE_Idle, std::nextafter(fReach, 100.0f), false},
	    {APickup::PICKUPSTATE_Flashing, 1.0f, true},
	    {APickup::PICKUPSTATE_Moving, 1.0f, false},
	    {APickup::PICKUPSTATE_Respawning, 1.0f, false},
	    {APickup::PICKUPSTATE_Delayed, 1.0f, false},
	    {APickup::PICKUPSTATE_Collected, 1.0f, false},
	    {APickup::PICKUPSTATE_Fading, 1.0f, false},
	};
	for (const auto& r : aRows) {
		AProbePickup& rPickup = Make<AProbePickup>(TVector4(r.m_fDistance, 0, 0, 1), {Param::Int("PickupType", 1)});
		rPickup.ForceState(r.m_uiState);
		// Cleared so that a bit set by an earlier row cannot pass for this one.
		m_oPickupWorld.m_aRecords[0].m_usStencilMask = 0;
		m_pManager->Update(0.0f);
		EXPECT_EQ(m_oPickupWorld.m_aRecords[0].m_usStencilMask != 0, r.m_bCollected) << int(r.m_uiState) << " at " << r.m_fDistance;
		// Takes the pickup out of play whatever the row's outcome, so that the next row meets its
		// own pickup alone.
		rPickup.Collect();
	}
}

// The impostor and the real pickup are both 1 unit from the hero and so in reach. The real one
// must still be collected, so the mismatch skips one entity and does not end the search.
TEST_F(APickupTest, AnEntityOfAnotherClassInThePickupListsIsReportedAndSkipped)
{
	AddPlayer();
	EntityTest::ATestPickup* pImpostor = new EntityTest::ATestPickup;
	pImpostor->OnCreate();
	m_pFactory->AddEntity(pImpostor);
	pImpostor->SetPosition(TVector4(1, 0, 0, 1));
	AEntityHash::GetSingleton()->Insert(*pImpostor);
	AProbePickup& rPickup = Make<AProbePickup>(TVector4(-1, 0, 0, 1), {Param::Int("PickupType", 2)});
	// Catches the assertion, so that the test can check which condition failed.
	VarenTest::AssertCapture oAsserts;
	m_pManager->Update(0.0f);
	EXPECT_TRUE(oAsserts.Saw("IsA( &TGetClass( APickup ) )"));
	EXPECT_EQ(rPickup.GetPickupState(), APickup::PICKUPSTATE_Collected);
}

TEST_F(APickupTest, SpawnPickupTakesFromThePoolOnlyInNormalLevelModes)
{
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	// The pool holds two waiting pickups, which makes its count show whether a spawn took one: it
	// stays at 2 in level mode 1 and drops to 1 in mode 0.
	pPools->CreatePool(APooledEntityManager::POOL_Life, 2);
	pPools->OnLevelLoaded();
	m_oWorld.m_iLevelMode = 1;
	EXPECT_EQ(APickupManager::SpawnPickup(APooledEntityManager::POOL_Life, TVector4(4, 0, 0, 1), -1.0f, 30.0f), nullptr);
	EXPECT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_Life), 2);

	m_oWorld.m_iLevelMode = 0;
	APickup* pPickup = APickupManager::SpawnPickup(APooledEntityManager::POOL_Life, TVector4(4, 0, 0, 1), -1.0f, 30.0f);
	ASSERT_NE(pPickup, nullptr);
	EXPECT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_Life), 1);
	EXPECT_TRUE(pPickup->GetPosition() == TVector4(4, 0, 0, 1));
	EXPECT_EQ(pPickup->GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_TRUE(Visible(*pPickup) && Hashed(*pPickup) && Ticking(*pPickup));
	EXPECT_EQ(m_pManager->GetNumPickups(), 1);

	// Collected, it runs its callback once, leaves the hero's lost lives, goes back to its pool and
	// leaves the list.
	APickupLife* pLife = Varen::TObject::DynamicCast<APickupLife>(pPickup);
	ASSERT_NE(pLife, nullptr);
	Varen::T2DList<APickupLife::LifeNode> lLostLives;
	// Linked into a list local to the test, as if the hero had lost this life; collecting must
	// unlink it, which the empty list shows below.
	lLostLives.PushBack(&pLife->GetLifeNode());
	// Static because the callback is a lambda without captures and cannot reach a local variable.
	// It is set to 0 separately, since a static keeps its value if the test runs again in the same
	// process.
	static int s_iCallbacks;
	s_iCallbacks = 0;
	pPickup->SetCollectCallback([](APickup*, void*) { s_iCallbacks++; }, nullptr);
	AddPlayer();
	pPickup->OnCollected(&m_oHero);
	EXPECT_EQ(s_iCallbacks, 1);
	EXPECT_TRUE(lLostLives.IsEmpty());
	EXPECT_EQ(pPools->GetNumWaiting(APooledEntityManager::POOL_Life), 2);
	EXPECT_EQ(m_pManager->GetNumPickups(), 0);
}

// The hero at the origin faces -z; rays are answered in the order cast: for each direction the
// ray ahead, then (when it is free) the ray down at its end.
TEST_F(APickupTest, SpawnNearPlayerFindsFreeGroundAroundTheHeroOrFallsBackToItsFeet)
{
	std::unique_ptr<CollisionTest::WorldThing> pWall(new CollisionTest::WorldThing(Varen::TPhysicsObjectContainer::SHAPE_BOX));
	// Makes the answer for one ray: a single contact at the given fraction of its length, with the
	// normal pointing up.
	auto Hit = [&](float a_fFraction) { return std::vector<Varen::TPhysicsContact>{CollisionTest::FakePhysics::Hit(&pWall->m_oBody, a_fFraction, TVector4(0, -1, 0, 0))}; };
	APooledEntityManager* pPools = APooledEntityManager::GetSingleton();
	// Three waiting pickups, one for each of the spawns below.
	pPools->CreatePool(APooledEntityManager::POOL_Life, 3);
	pPools->OnLevelLoaded();
	AddPlayer();

	// A wall ahead; free to the side with ground 49 units down from one above.
	m_oPhysics.Prepare(Hit(0.5f));
	m_oPhysics.Prepare({});
	m_oPhysics.Prepare(Hit(0.5f));
	APickup* pSide = APickupManager::SpawnPickupNearPlayer(APooledEntityManager::POOL_Life, 0);
	ASSERT_NE(pSide, nullptr);
	// Which side is tried first is left open, so the sign of x is ignored.
	EXPECT_NEAR(std::fabs(pSide->GetPosition().x), 8.0f, 1e-4f);
	// The ray down starts at y = -1, one unit above, and is 100 long, so a hit at 0.5 gives -1 +
	// 50 = 49.
	EXPECT_NEAR(pSide->GetPosition().y, 49.0f, 1e-4f);
	EXPECT_NEAR(pSide->GetPosition().z, 0.0f, 1e-4f);
	EXPECT_EQ(pSide->GetPickupState(), APickup::PICKUPSTATE_Idle);
	EXPECT_EQ(pSide->GetLifeTime(), 30.0f);
	ASSERT_EQ(m_oPhysics.m_vecQueries.size(), 3u);
	EXPECT_EQ(m_oPhysics.m_vecQueries[0].m_uiLayers, APickupManager::NEAR_PLAYER_LAYERS);
	EXPECT_NEAR(m_oPhysics.m_vecQueries[0].m_vEnd.z, -8.0f, 1e-4f) << "the first ray goes ahead";

	// Walls all round: under the feet, a second later.
	m_oPhysics.m_vecQueries.clear();
	// Four blocked directions use up four answers and need no rays down; the fifth answer is for
	// the ray under the feet, where -1 + 0.01 * 100 = 0.
	for (TINT i = 0; i < 4; i++) m_oPhysics.Prepare(Hit(0.5f));
	m_oPhysics.Prepare(Hit(0.01f));
	APickup* pFeet = APickupManager::SpawnPickupNearPlayer(APooledEntityManager::POOL_Life, 0);
	ASSERT_NE(pFeet, nullptr);
	EXPECT_NEAR(pFeet->GetPosition().y, 0.0f, 1e-4f);
	EXPECT_EQ(pFeet->GetPickupState(), APickup::PICKUPSTATE_Delayed);
	EXPECT_FALSE(Visible(*pFeet));
	// Uses up the whole delay in one update, after which the pickup comes into play.
	pFeet->OnUpdate(1.0f);
	EXPECT_EQ(pFeet->GetPickupState(), APickup::PICKUPSTATE_Idle);

	// No ground within reach anywhere: at the feet themselves.
	m_oPhysics.m_vecQueries.clear();
	// Away from the origin, so that the hero's own feet cannot be mistaken for a default position.
	m_oHero.SetPosition(TVector4(10, 0, 10, 1));
	APickup* pNoGround = APickupManager::SpawnPickupNearPlayer(APooledEntityManager::POOL_Life, 0);
	ASSERT_NE(pNoGround, nullptr);
	EXPECT_TRUE(pNoGround->GetPosition() == TVector4(10, 0, 10, 1));
	EXPECT_EQ(pNoGround->GetPickupState(), APickup::PICKUPSTATE_Delayed);
	// With no answers prepared nothing is hit, so each of the four directions costs a ray ahead
	// and a ray down, and the feet one more: 4 * 2 + 1 = 9.
	EXPECT_EQ(m_oPhysics.m_vecQueries.size(), 9u);
}

TEST_F(APickupTest, ThePickupsDataRecordIsFoundWhenTheEntitySystemStarts)
{
	ASSERT_NE(APickupData::GetSingleton(), nullptr);
	ASSERT_NE(APickupData::GetSingleton()->GetRecord(), nullptr);
	// The second word of the fixture's record, read back through the loaded data.
	EXPECT_EQ(APickupData::GetSingleton()->GetRecord()->m_uiNumKinds, 7u);
	EXPECT_EQ(APickupData::GetSingleton()->CreatePickup(0), nullptr);
}

// Runs the fixture with damaged pickup data: parameter 0 leaves the record out and 1 gives it the
// version 99. Both changes come before the base SetUp, which builds the data files from
// m_vecPickupData.
class APickupBadDataTest : public APickupTest, public testing::WithParamInterface<int>
{
protected:
	void SetUp() override
	{
		if (GetParam() == 0) m_vecPickupData.clear();
		if (GetParam() == 1) m_vecPickupData[0].second[0] = 99;
		APickupTest::SetUp();
	}
};

TEST_P(APickupBadDataTest, AMissingOrMalformedRecordIsReportedOnceAndIgnored)
{
	EXPECT_EQ(APickupData::GetSingleton()->GetRecord(), nullptr);
	// SetUp has already started the system once and cleared the log, so the start is repeated here
	// to see its report.
	StopEntitySystem();
	m_oLog.Clear();
	StartEntitySystem();
	// The restart replaces the factory, so the fixture's pointer is renewed for TearDown, and a
	// new hash is set up on it.
	m_pFactory = AEntityFactory::GetSingleton();
	(new AEntityHash)->Init(m_pFactory, -525.0f, -525.0f, 525.0f, 525.0f, 66, 66);
	// Exactly one message: the record is reported when the system starts, and setting up the hash
	// adds nothing.
	EXPECT_EQ(m_oLog.Messages().size(), 1u);
	EXPECT_EQ(APickupData::GetSingleton()->GetRecord(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Records, APickupBadDataTest, testing::Values(0, 1));

} // namespace
