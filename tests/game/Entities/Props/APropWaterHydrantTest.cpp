// Water hydrants beside heroes of the entity system: the burst in the hero's colour, the spray's
// reach, the wash clock at the hero's own properties, one wash a frame however many hydrants
// spray, closing unseen and on reset, and player entities that are no hero.
#include "game/Entities/APropWaterHydrant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/game/Sound/SoundRecorders.h"
#include "tests/support/AssertCapture.h"

namespace {

using P = PropTest::Records::Param;
using H = APropWaterHydrant;
using Varen::TVector4;

// A frame of the game.
constexpr TFLOAT kHydrantFrame = 1.0f / 60.0f;

// Records the spray loop's starts and stops as text, and answers every visibility question from
// one flag.
class HydrantNeighbours : public APropNeighbours
{
public:
	TBOOL IsSphereVisible(const TVector4&, TFLOAT) override { return m_bSeen; }
	void StartEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecCalls.push_back("loop on " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}
	void StopEntitySound(ABaseEntity*, TINT a_iGroup, TINT a_iSound) override
	{
		m_vecCalls.push_back("loop off " + std::to_string(a_iGroup) + " " + std::to_string(a_iSound));
	}

	std::vector<std::string> m_vecCalls;
	// Seen by default, so an open hydrant stays open until a test clears this.
	TBOOL m_bSeen = TTRUE;
};

// An effect whose systems each start from a fixed colour, in blocks of the engine's heap.
class HydrantColourEffect
{
public:
	// Builds the chain that ColourOf later follows: effect, system, settings, colour init, data.
	// Block zeroes the memory, so whatever is not set here stays null or 0, including the colour
	// itself.
	HydrantColourEffect(const char* a_szName, const std::vector<const char*>& a_rSystems)
	{
		m_pEffect = New<Varen::TParticleEffect>();
		m_pEffect->m_uiVer = Varen::TParticleEffect::s_LatestVer;
		m_pEffect->m_szName = a_szName;
		m_pEffect->m_iNumSystems = TINT16(a_rSystems.size());
		// The systems share one block because they are indexed as an array.
		auto* pSystems = static_cast<Varen::TParticleEffectSystem*>(Block(a_rSystems.size() * sizeof(Varen::TParticleEffectSystem)));
		for (size_t i = 0; i < a_rSystems.size(); i++) {
			auto* pSettings = New<Varen::TGenericParticlesSettings>();
			auto* pInit = New<Varen::TParticleInit>();
			auto* pData = New<Varen::TParticleInitData>();
			pData->m_iType = Varen::TParticleInit::TYPECOLOUR_FIXED;
			pData->m_uiSize = sizeof(Varen::TParticleInitData);
			pInit->m_pData = pData;
			pSettings->m_szName = a_rSystems[i];
			// Only the colour slot is filled; the other init slots remain null.
			pSettings->m_apInits[Varen::TGenericParticlesSettings::INIT_COLOUR] = pInit;
			pSystems[i].m_pSettings = pSettings;
			pSystems[i].m_szSettingsName = a_rSystems[i];
		}
		m_pEffect->m_pSystems = pSystems;
	}
	// Frees raw memory without running destructors, which matches Block: it takes memory from
	// operator new and constructs nothing.
	~HydrantColourEffect()
	{
		for (void* p : m_vecBlocks) operator delete(p);
	}
	Varen::TParticleEffect* Effect() const { return m_pEffect; }
	// Reads the first payload word of the system's colour. Every link is followed unchecked, so
	// the system must have a colour init with data.
	static TUINT32 ColourOf(const Varen::TParticleEffect* a_pEffect, TINT a_iSystem)
	{
		return a_pEffect->GetSystem(a_iSystem)->GetSettings()->GetInit(Varen::TGenericParticlesSettings::INIT_COLOUR)->GetData()->m_auiPayload[0];
	}

private:
	// Every block is noted in m_vecBlocks, which owns it until the destructor; callers must not
	// free what they get.
	void* Block(size_t a_uiBytes)
	{
		void* p = operator new(a_uiBytes);
		std::memset(p, 0, a_uiBytes);
		m_vecBlocks.push_back(p);
		return p;
	}
	template <class T>
	T* New()
	{
		// No constructor runs: the zeroed bytes are used as the object, so T must be usable in
		// that state.
		return static_cast<T*>(Block(sizeof(T)));
	}

	Varen::TParticleEffect* m_pEffect;
	std::vector<void*> m_vecBlocks;
};

class APropWaterHydrantTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pPrevious = APropNeighbours::Install(&m_oNeighbours);
		m_pParticles->GetEffectManager()->AddEffect(m_oSpray.Effect());
		m_pParticles->GetEffectManager()->AddEffect(m_oBurst.Effect());
		// Comes after both effects have been added to the manager, so that they are there to be
		// loaded.
		H::LoadEffects();
	}
	// Hydrants go first, while the effects, the heroes and the fake neighbours they may use still
	// exist. The previous neighbours return last, once nothing of this test is left to call them.
	void TearDown() override
	{
		m_vecEntities.clear();
		H::UnloadEffects();
		for (APlomEntity* pHero : m_oLevel.m_oNeighbours.m_vecPlayerHeroes) m_oLevel.DestroyHero(pHero);
		APropNeighbours::Install(m_pPrevious);
	}

	H& Hydrant(const TVector4& a_rvAt = TVector4(0.0f, 0.0f, 0.0f, 1.0f))
	{
		H* pHydrant = new H;
		// The list owns the hydrant from here on. Since it holds pointers, the returned reference
		// stays valid when more hydrants are added, until TearDown clears the list.
		m_vecEntities.emplace_back(pHydrant);
		pHydrant->OnCreate();
		pHydrant->SetPosition(a_rvAt);
		// An empty record is enough: the hydrant takes its place from SetPosition above.
		pHydrant->ReadParams(m_oRecords.Make("APropWaterHydrant", {}));
		pHydrant->OnLevelLoaded();
		return *pHydrant;
	}
	// A player's hero with its body at the point; players count up as heroes are made.
	APlomEntity& Hero(const TVector4& a_rvBody)
	{
		APlomEntity* pHero = m_oLevel.CreateHero();
		m_oLevel.m_oNeighbours.m_vecPlayerHeroes.push_back(pHero);
		// The player count is kept equal to the list's length, so both must change together.
		m_oLevel.m_oNeighbours.m_iNumPlayers = TINT(m_oLevel.m_oNeighbours.m_vecPlayerHeroes.size());
		// The point goes into the physics matrix and not through SetPosition, as it is the body
		// that the spray is measured against.
		APlomEntityTestAccess::PhysicsMatrix(*pHero).SetTranslation(a_rvBody);
		return *pHero;
	}
	// The packet lives only for the length of the call.
	static void Touch(H& a_rHydrant, ABaseEntity* a_pCaller, TINT32 a_iMessage = AEntityIOPacket::MESSAGE_TOUCHED)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rHydrant.OnMessage(a_pCaller, &oPacket);
	}
	// One frame: the hydrants, then each hero's end of frame (its wash flag moves to last frame's).
	void Frame(const std::vector<H*>& a_rHydrants)
	{
		// All hydrants run before any hero's flags move on, so each of them sees the same flags of
		// the last frame.
		for (H* pHydrant : a_rHydrants) pHydrant->OnUpdate(kHydrantFrame);
		for (APlomEntity* pHero : m_oLevel.m_oNeighbours.m_vecPlayerHeroes) {
			TUINT32& ruiFlags = APlomEntityTestAccess::Flags(*pHero);
			// The copy must come before the clearing. A hero washed in this frame then shows the
			// flag among its previous flags during the next one, and loses it there a frame later
			// if no wash follows.
			APlomEntityTestAccess::PrevFlags(*pHero) = ruiFlags;
			ruiFlags &= ~TUINT32(APlomEntity::BFLAG_INHYDRANT);
		}
	}
	static TFLOAT Radius(APlomEntity& a_rHero) { return APlomEntity::GetSizeProperties(a_rHero.GetPlomSize())->m_fRadius; }

	HeroTest::HeroLevel m_oLevel;
	HydrantNeighbours m_oNeighbours;
	APropNeighbours* m_pPrevious = nullptr;
	SoundTest::SoundRecorder m_oSound;
	std::unique_ptr<Varen::TParticleSystem> m_pParticles = std::make_unique<Varen::TParticleSystem>(8);
	HydrantColourEffect m_oSpray{H::EFFECT_Spray, {"Plom_Water"}};
	// The order matters: the burst test reads paint as system 0, spray as 1 and debris as 2.
	HydrantColourEffect m_oBurst{H::EFFECT_Burst, {H::BURST_SYSTEM_Paint, H::BURST_SYSTEM_Spray, "Plom_Debris"}};
	PropTest::Records m_oRecords;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

// Each pass opens a new hydrant by touch, closes it by hiding it, then opens it again for the
// reset. Hydrants and heroes of earlier passes stay in their lists until TearDown.
TEST_F(APropWaterHydrantTest, AHeroBurstsItOpenInItsColourAndItClosesUnseenAndOnReset)
{
	struct Case
	{
		const char* m_szName;
		TINT m_iColour;
		TUINT32 m_uiBurst;
	};
	// 0x10 | 3 is 19. Its low bits alone would pick entry 3, so expecting the ink entry shows that
	// the 0x10 bit wins over them.
	const Case aCases[] = {
	    {"yellow", 1, H::s_auiBurstColours[1]},
	    {"ink takes entry 16", 0x10 | 3, H::s_auiBurstColours[H::COLOUR_Ink]},
	    {"no colour: no burst", 0, 0},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oNeighbours.m_vecCalls.clear();
		H& rHydrant = Hydrant();
		// A hundred units away, far outside the spray, so the hero acts on the hydrant only
		// through the messages sent below.
		APlomEntity& rHero = Hero(TVector4(100.0f, 0.0f, 0.0f, 1.0f));
		// Cleared once hydrant and hero exist, so that only sounds from the touch onwards count.
		m_oSound.m_vecCalls.clear();
		APlomEntityTestAccess::SetColour(rHero, rCase.m_iColour);
		Varen::TParticleEffect* pBurst = H::GetBurstEffect();
		ASSERT_NE(pBurst, nullptr);
		// The effect is shared by all passes, so the last pass's colour has to go. Without this
		// the case with no colour would find the ink colour still there and not 0.
		for (TINT s = 0; s < 3; s++) pBurst->GetSystem(s)->GetSettings()->GetInit(Varen::TGenericParticlesSettings::INIT_COLOUR)->GetData()->m_auiPayload[0] = 0;

		Touch(rHydrant, &rHero);
		EXPECT_TRUE(rHydrant.IsOpen());
		EXPECT_TRUE(rHydrant.IsDead());
		EXPECT_NE(rHydrant.GetSprayInstance(), nullptr);
		// Only the low 24 bits are compared; the top byte may differ from the table.
		EXPECT_EQ(HydrantColourEffect::ColourOf(pBurst, 0) & 0xFFFFFF, rCase.m_uiBurst & 0xFFFFFF);
		EXPECT_EQ(HydrantColourEffect::ColourOf(pBurst, 1) & 0xFFFFFF, rCase.m_uiBurst & 0xFFFFFF);
		EXPECT_EQ(HydrantColourEffect::ColourOf(pBurst, 2), 0u) << "other systems keep their colour";
		EXPECT_EQ(m_oNeighbours.m_vecCalls, std::vector<std::string>{"loop on 8 150"});
		TBOOL bBurstSound = TFALSE;
		// Looks for the burst among all recorded sounds, so others may play beside it.
		for (const auto& rCall : m_oSound.m_vecCalls) bBurstSound |= rCall.m_iGroup == H::SOUNDGROUP_Hydrant && rCall.m_iSound == H::SOUND_Burst;
		EXPECT_TRUE(bBurstSound);

		// A second touch while open bursts nothing more.
		Touch(rHydrant, &rHero, H::MESSAGE_Hit);
		// The list still holds just the first "loop on", so the loop was not started again.
		EXPECT_EQ(m_oNeighbours.m_vecCalls.size(), 1u);

		m_oNeighbours.m_bSeen = TFALSE;
		rHydrant.OnUpdate(kHydrantFrame);
		EXPECT_FALSE(rHydrant.IsOpen()) << "closed once no view sees it";
		EXPECT_EQ(rHydrant.GetSprayInstance(), nullptr);
		EXPECT_EQ(m_oNeighbours.m_vecCalls.back(), "loop off 8 150");
		// Set back at once, as the flag is shared with the touch below and with the next pass.
		m_oNeighbours.m_bSeen = TTRUE;

		Touch(rHydrant, &rHero);
		rHydrant.OnReset(nullptr);
		EXPECT_FALSE(rHydrant.IsOpen()) << "closed on reset";
		EXPECT_FALSE(rHydrant.IsLoopPlaying());
	}
}

// The hydrant stands at height 10, so the body must reach above 10 - 7 = 3 and begin below 10,
// with its centre less than 3.5 + r away to the side. All these limits are exclusive: a body
// exactly on one stays dry.
TEST_F(APropWaterHydrantTest, TheSprayReachesHeroesBesideAndWithinItsHeight)
{
	H& rHydrant = Hydrant(TVector4(0.0f, 10.0f, 0.0f, 1.0f));
	APlomEntity& rHero = Hero(TVector4(0.0f, 0.0f, 0.0f, 1.0f));
	// The cases are built from the hero's own radius, so they hold for whatever size it has.
	const TFLOAT r = Radius(rHero);
	struct Case
	{
		const char* m_szName;
		TVector4 m_vBody;
		bool m_bWashed;
	};
	const Case aCases[] = {
	    {"beside, inside", TVector4(3.4f + r, 8.0f, 0.0f, 1.0f), true},
	    {"beside, on the edge", TVector4(0.0f, 8.0f, 3.5f + r, 1.0f), false},
	    {"top at height - 7", TVector4(1.0f, 3.0f - r, 0.0f, 1.0f), false},
	    {"top just above height - 7", TVector4(1.0f, 3.01f - r, 0.0f, 1.0f), true},
	    {"bottom at the height", TVector4(1.0f, 10.0f + r, 0.0f, 1.0f), false},
	    {"bottom just below the height", TVector4(1.0f, 9.99f + r, 0.0f, 1.0f), true},
	};
	for (const Case& rCase : aCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Asks the reach test directly, so the hydrant needs neither to be open nor to run a
		// frame.
		EXPECT_EQ(H::IsInSpray(rHydrant.GetPosition(), rCase.m_vBody, r), rCase.m_bWashed);
	}
}

TEST_F(APropWaterHydrantTest, TheWashRefillsEveryTenthOfASecondAndDrainsFasterWithoutABreak)
{
	const PlomEntityCommonProperties& rCommon = *APlomEntity::GetCommonProperties();
	H& rHydrant = Hydrant();
	// One unit to the side and one below the hydrant, within the spray.
	APlomEntity& rLow = Hero(TVector4(1.0f, -1.0f, 0.0f, 1.0f));
	// Five points short of the float level, which leaves room for the gains counted below.
	rLow.SetPaintPoints(rCommon.m_uiFloatPoints - 5);
	Touch(rHydrant, &rLow);
	// Frame clears this flag at the end of each frame; doing it by hand after the touch lets the
	// first counted frame start the same way.
	APlomEntityTestAccess::Flags(rLow) &= ~TUINT32(APlomEntity::BFLAG_INHYDRANT);
	// Refill: +1 point as the wash clock passes each 0.1 s (the first at once: no interval yet).
	std::vector<TINT> vecGains;
	// Thirty frames are half a second, or about five intervals of 0.1 s; three gains are enough to
	// measure two gaps.
	for (TINT i = 0; i < 30; i++) {
		const TUINT32 uiBefore = rLow.GetPoints();
		Frame({&rHydrant});
		if (rLow.GetPoints() != uiBefore) vecGains.push_back(i);
	}
	ASSERT_GE(vecGains.size(), 3u);
	// 0.1 s at 60 frames a second: 6 or 7 frames, as the float clock rounds.
	EXPECT_GE(vecGains[2] - vecGains[1], 6);
	EXPECT_LE(vecGains[2] - vecGains[1], 7);
	EXPECT_GE(vecGains[1] - vecGains[0], 6);
	EXPECT_LE(vecGains[1] - vecGains[0], 7);
	EXPECT_EQ(rLow.GetColourComponent()->GetColour(), 0u) << "washed";

	// Drain: the first point after the first interval, then faster while the wash goes on.
	m_oLevel.m_oNeighbours.m_vecPlayerHeroes.clear();
	// The list was emptied first, as TearDown destroys every hero in it and would otherwise
	// destroy this one twice.
	m_oLevel.DestroyHero(&rLow);
	// The hydrant is still open from the first half, so no new touch is needed.
	APlomEntity& rHigh = Hero(TVector4(1.0f, -1.0f, 0.0f, 1.0f));
	// Ten points above the float level, more than the four losses that are waited for.
	rHigh.SetPaintPoints(rCommon.m_uiFloatPoints + 10);
	std::vector<TFLOAT> vecLosses;
	TFLOAT fTime = 0.0f;
	// Stops at the fourth loss; the 600 frames, ten seconds, only keep a drain that never comes
	// from looping forever.
	for (TINT i = 0; i < 600 && vecLosses.size() < 4; i++) {
		const TUINT32 uiBefore = rHigh.GetPoints();
		Frame({&rHydrant});
		fTime += kHydrantFrame;
		if (rHigh.GetPoints() < uiBefore) vecLosses.push_back(fTime);
	}
	ASSERT_EQ(vecLosses.size(), 4u);
	EXPECT_LT(vecLosses[0], 2.0f * kHydrantFrame) << "no interval yet: the first point goes at once";
	// Losses are seen only at the end of a frame, so both ends of a gap can be late; hence two
	// frames of tolerance.
	EXPECT_NEAR(vecLosses[1] - vecLosses[0], rCommon.m_fFloatDrainStart, 2.0f * kHydrantFrame);
	// The gap shrinks by one step after a loss but never goes below the minimum.
	EXPECT_NEAR(vecLosses[2] - vecLosses[1],
	            std::max(rCommon.m_fFloatDrainMin, rCommon.m_fFloatDrainStart - rCommon.m_fFloatDrainStep), 2.0f * kHydrantFrame);
}

// The hero stands midway, one unit from each hydrant, so both sprays reach it in every frame.
TEST_F(APropWaterHydrantTest, TwoSprayingHydrantsWashAHeroOnceAFrame)
{
	const PlomEntityCommonProperties& rCommon = *APlomEntity::GetCommonProperties();
	H& rFirst = Hydrant(TVector4(-1.0f, 0.0f, 0.0f, 1.0f));
	H& rSecond = Hydrant(TVector4(1.0f, 0.0f, 0.0f, 1.0f));
	APlomEntity& rHero = Hero(TVector4(0.0f, -1.0f, 0.0f, 1.0f));
	// Starting from 0 points, a second of refill can add ten, so the float level must not stop it
	// earlier.
	ASSERT_GE(rCommon.m_uiFloatPoints, 10u);
	rHero.SetPaintPoints(0);
	Touch(rFirst, &rHero);
	Touch(rSecond, &rHero);
	// Read after both touches, so only what the frames add is counted.
	const TUINT32 uiStart = rHero.GetPoints();
	for (TINT i = 0; i < 60; i++) Frame({&rFirst, &rSecond});
	// One second of refill at one point each 0.1 s (counted on frames of 1/60 s): 9 or 10.
	EXPECT_GE(rHero.GetPoints() - uiStart, 8u);
	// This bound guards the single wash: 60 frames are ten intervals of 0.1 s, so one wash a frame
	// cannot give more than ten points.
	EXPECT_LE(rHero.GetPoints() - uiStart, 10u);
}

// The player flag alone is not enough. A flagged entity of another class raises the assertion and
// leaves the hydrant shut, and so does not count as a hero.
TEST_F(APropWaterHydrantTest, APlayerEntityThatIsNoHeroIsIgnored)
{
	H& rHydrant = Hydrant();
	EntityTest::ATestEntity oPlayer;
	oPlayer.SetFlags(oPlayer.GetFlags() | ABaseEntity::FLAG_Player);
	VarenTest::AssertCapture oCapture;
	Touch(rHydrant, &oPlayer);
	EXPECT_FALSE(rHydrant.IsOpen());
	// Matches the text of the asserted expression, spaces included, so rewording that assertion
	// means changing this line too.
	EXPECT_TRUE(oCapture.Saw("a_pCaller->IsA( &TGetClass( APlomEntity ) )"));
	EntityTest::ATestEntity oOther;
	Touch(rHydrant, &oOther);
	EXPECT_FALSE(rHydrant.IsOpen()) << "a caller without the player flag";
}

} // namespace
