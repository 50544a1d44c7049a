/*
 * Plays small particle effects through the manager's pool and checks how instances are handed out,
 * stepped, held, stolen and ended. The fixture builds a library in memory, loads it through the
 * particle system and looks up its five effects, which the tests then turn into instances. Time
 * passes in fixed steps, through either the manager's update or the whole system's, so the update
 * in which an effect ends can be worked out from its keys. Results are read from finish callback
 * counts, from the used and free lists and from captured logs and asserts. A handle compares equal
 * to null once its instance has ended, so tests that must recognise the slot later take its raw
 * pointer while it still plays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TParticleSystem/TGenericParticles.h"
#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::PARTICLES_GENERIC;
using Varen::TGenericParticles;
using Varen::TParticleEffect;
using Varen::TParticleEffectHandle;
using Varen::TParticleEffectInstance;
using Varen::TParticleEffectManager;
using Varen::TParticleEffectSystem;
using VarenFormats::ParticleLibraryWriter;

// Loads the library afresh for each test, so no test sees instances or log state on the effects
// left by another. The effect pointers are borrowed from the manager and must not be used after
// UnloadEffects.
class EffectInstanceTest : public ParticleTest::ParticleSystemFixture
{
protected:
	void SetUp() override
	{
		// The base fixture supplies m_pSystem, so its set-up runs before the first use below.
		ParticleSystemFixture::SetUp();
		ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(Library()), "effects", TTRUE), 0);
		m_pManager = m_pSystem->GetEffectManager();
		m_pShort = m_pManager->FindEffect("short");
		m_pStealable = m_pManager->FindEffect("stealable");
		m_pLooping = m_pManager->FindEffect("looping");
		m_pBurst = m_pManager->FindEffect("burst");
		m_pFadeOut = m_pManager->FindEffect("fadeout");
		// A failed ASSERT here makes gtest skip the test body, so the tests use these pointers
		// without checking them again. TearDown still runs.
		ASSERT_TRUE(m_pShort && m_pStealable && m_pLooping && m_pBurst && m_pFadeOut);
	}
	void TearDown() override
	{
		// Reverse of the set-up: what is playing is released before the effects it plays are
		// unloaded, and the base fixture goes last.
		m_pSystem->ReleaseAll();
		m_pSystem->UnloadEffects();
		ParticleSystemFixture::TearDown();
	}

	// Settings "plain"; effects of one system over them: "short" (particle-system keys at 0 and
	// 0.25 s, amount 0: it ends in its second update of 0.2 s), "stealable" (the same, marked
	// stealable), "looping" (a loop from 1 s back to 0, never ending on its own) and "burst"
	// (as "short" at amount 1, ending with its particles) and "fadeout" (amount 1, then 0 at
	// its end). The particles live half a second.
	static ParticleLibraryWriter Library()
	{
		ParticleLibraryWriter oWriter;
		ParticleLibraryWriter::Settings oSettings;
		oSettings.m_strName = "plain";
		oSettings.m_aInits[2] = ParticleLibraryWriter::Init{16, ParticleLibraryWriter::FloatPayload(2.0f)};
		oWriter.m_vecSettings.push_back(oSettings);
		// The settings are stored as "plain" but named here in capitals, so the effects get their
		// settings only if the lookup ignores letter case.
		auto AddEffect = [&](const char* a_szName, bool a_bStealable, std::vector<ParticleLibraryWriter::Key> a_vecKeys) {
			ParticleTest::AddOneSystemEffect(oWriter, a_szName, "PLAIN", a_vecKeys, a_bStealable);
		};
		const std::vector<uint32_t> aNone = ParticleLibraryWriter::SystemKeyPayload(0.0f);
		// With the last key at 0.25 s, a first step of 0.2 s stays short of the end and a second,
		// to 0.4 s, passes it. Tests that step by 0.2 s count on this; another step size or key
		// time would move the end to a different update.
		AddEffect("short", false, {{8, 0.0f, 1, 0, aNone}, {8, 0.25f, 1, 0, aNone}});
		AddEffect("stealable", true, {{8, 0.0f, 1, 0, aNone}, {8, 0.25f, 1, 0, aNone}});
		// The fourth value sets this effect apart: 1 on the key at 0 s and 2 on the key at 1 s,
		// where the other effects have 0 on both.
		AddEffect("looping", false, {{8, 0.0f, 1, 1, aNone}, {8, 1.0f, 1, 2, aNone}});
		const std::vector<uint32_t> aAll = ParticleLibraryWriter::SystemKeyPayload(1.0f);
		AddEffect("burst", false, {{8, 0.0f, 1, 0, aAll}, {8, 0.25f, 1, 0, aAll}});
		AddEffect("fadeout", false, {{8, 0.0f, 1, 0, aAll}, {8, 0.25f, 1, 0, aNone}});
		return oWriter;
	}

	TParticleEffectManager* m_pManager = nullptr;
	TParticleEffect* m_pShort = nullptr;
	TParticleEffect* m_pStealable = nullptr;
	TParticleEffect* m_pLooping = nullptr;
	TParticleEffect* m_pBurst = nullptr;
	TParticleEffect* m_pFadeOut = nullptr;
};

TEST_F(EffectInstanceTest, LoadingResolvesSettingsByNameIntoEverySystemKey)
{
	const TParticleEffectSystem* pSystem = m_pShort->GetSystem(0);
	ASSERT_NE(pSystem->GetSettings(), nullptr);
	EXPECT_EQ(pSystem->GetSettings(), m_pManager->FindSettings("plain"));
	const auto* pTimeline = pSystem->m_pTimeline.Get();
	// Word 0 of a key's payload holds the settings as a 32-bit TPtr32 address, so it is compared
	// with what ToAddress gives for the pointer, not with the pointer itself.
	for (int i = 0; i < pTimeline->GetNumKeyframes(); i++)
		EXPECT_EQ(pTimeline->GetKeyframe(i)->GetData()->m_auiPayload[0],
		          Varen::TPtr32<Varen::TGenericParticlesSettings>::ToAddress(pSystem->GetSettings()));
	// From the second key on, the interpolate word holds the key before.
	EXPECT_EQ(pTimeline->GetKeyframe(1)->GetData()->m_auiPayload[1],
	          Varen::TPtr32<Varen::TParticleKeyframe>::ToAddress(pTimeline->GetKeyframe(0)));
}

// An effect name no library holds is named once, with the class that asked; letter case does not
// make another name, and a probe (null requester) is silent.
TEST_F(EffectInstanceTest, AMissingEffectIsNamedOnceWithTheClassThatAsked)
{
	VarenTest::LogCapture oLog;
	// Five lookups, two warnings: this one finds its effect, the null requester is silent, the
	// third warns, the fourth differs from it in letter case alone and adds nothing, and the fifth
	// warns under this file's name, the default requester.
	EXPECT_EQ(m_pManager->FindEffect("SHORT"), m_pShort);
	EXPECT_EQ(m_pManager->FindEffect("Plom_Probe", nullptr), nullptr);
	EXPECT_EQ(m_pManager->FindEffect("Plom_LeechBot_Explosion", "game/Entities/ALeechbot2/ALeechBot2.cpp"), nullptr);
	EXPECT_EQ(m_pManager->FindEffect("plom_leechbot_explosion"), nullptr);
	EXPECT_EQ(m_pManager->FindEffect("Plom_ExitPool"), nullptr);
	// The requester appears as its file name without folders or extension:
	// "game/Entities/ALeechbot2/ALeechBot2.cpp" becomes "ALeechBot2".
	EXPECT_EQ(oLog.Warnings(),
	          (std::vector<std::string>{"ALeechBot2: particle effect 'Plom_LeechBot_Explosion' not found; no effect plays",
	                                    "TParticleEffectInstanceTest: particle effect 'Plom_ExitPool' not found; no effect plays"}));
}

TEST_F(EffectInstanceTest, ResolveRefusesTenSystemsAndReportsAnotherVersion)
{
	// One effect header and whether Resolve accepts it. Nine systems is the highest count accepted
	// here; ten and a negative count are refused.
	struct EffectInstanceResolveCase
	{
		uint32_t m_uiVer;
		int16_t m_iSystems;
		bool m_bResolved;
	};
	const EffectInstanceResolveCase aCases[] = {
	    {TParticleEffect::s_LatestVer, 9, true},
	    {TParticleEffect::s_LatestVer, 10, false},
	    {TParticleEffect::s_LatestVer, -1, false},
	    {0x20000, 1, true},
	};
	// Ten zeroed systems back even the case of ten, so its refusal comes from the count and not
	// from a short array.
	TParticleEffectSystem aSystems[10] = {};
	VarenTest::AssertCapture oAsserts;
	for (const EffectInstanceResolveCase& rCase : aCases) {
		TParticleEffect oEffect{};
		oEffect.m_uiVer = rCase.m_uiVer;
		oEffect.m_iNumSystems = rCase.m_iSystems;
		oEffect.m_pSystems = aSystems;
		EXPECT_EQ(oEffect.Resolve(m_pManager) != TFALSE, rCase.m_bResolved) << rCase.m_iSystems;
	}
	// The case with version 0x20000 is expected to resolve as well, so a differing version is
	// reported through the assert but does not refuse the effect.
	EXPECT_TRUE(oAsserts.Saw("m_uiVer == s_LatestVer"));
}

TEST_F(EffectInstanceTest, PoolOf128HandsEndedInstancesOutFirst)
{
	std::vector<TParticleEffectHandle> vecInstances;
	vecInstances.push_back(m_pManager->CreateInstance(m_pShort));
	// Nothing else plays yet, so the first used instance is the short one. Its raw pointer is kept
	// because the handle will equal null once the effect ends.
	TParticleEffectInstance* pShortSlot = m_pManager->GetFirstUsedInstance();
	// Starts at 1 because the short effect already holds a slot: 1 + 127 fills the pool of 128.
	for (int i = 1; i < m_pManager->GetNumInstances(); i++) vecInstances.push_back(m_pManager->CreateInstance(m_pLooping));
	ASSERT_EQ(m_pManager->GetNumInstances(), 128);
	for (const TParticleEffectHandle& rhInstance : vecInstances) ASSERT_NE(rhInstance, nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(m_pShort), nullptr);

	m_pManager->Update(0.2f);
	m_pManager->Update(0.2f);
	// The second step passes 0.25 s and ends the short effect, leaving the 127 loops. Its slot is
	// then first in the free list, and the next creation takes it, which brings the loops to 128.
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 127);
	EXPECT_EQ(m_pManager->GetFirstFreeInstance(), pShortSlot);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLooping), pShortSlot);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLooping), nullptr);
	EXPECT_EQ(m_pManager->GetNumInstancesOfEffect(m_pLooping), 128);
}

TEST_F(EffectInstanceTest, EndWithNothingOnScreenCallsFinishOnceWithinTheSystemUpdate)
{
	int iEnds = 0;
	const TParticleEffectHandle hInstance = m_pManager->CreateInstance(m_pShort);
	TParticleEffectInstance* pSlot = m_pManager->GetFirstUsedInstance();
	hInstance->SetCallback(&ParticleTest::CountFinishes, &iEnds);
	// Steps the whole particle system rather than the manager alone, to show that the system's
	// update drives the instances and that the callback has run by the time it returns.
	m_pSystem->Update(0.2f);
	EXPECT_EQ(iEnds, 0);
	m_pSystem->Update(0.2f);
	EXPECT_EQ(iEnds, 1);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
	EXPECT_EQ(m_pManager->GetFirstFreeInstance(), pSlot);
	// A further update must not find the ended instance again and repeat its callback.
	m_pSystem->Update(0.2f);
	EXPECT_EQ(iEnds, 1);
}

TEST_F(EffectInstanceTest, EndedSystemFreesEmptyParticlesAtOnceAndLetsOthersFadeOut)
{
	// Baseline for both cases. The first case gives its node back before the second starts, so the
	// same number serves for each.
	const int iFree = m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC);
	// An effect and whether its particles are still visible when its timeline ends, and so must
	// outlive the instance.
	struct EffectInstanceEndCase
	{
		TParticleEffect* m_pEffect;
		bool m_bFading;
	};
	for (const EffectInstanceEndCase& rCase : {EffectInstanceEndCase{m_pFadeOut, false}, EffectInstanceEndCase{m_pBurst, true}}) {
		int iEnds = 0;
		const TParticleEffectHandle hInstance = m_pManager->CreateInstance(rCase.m_pEffect);
		hInstance->SetCallback(&ParticleTest::CountFinishes, &iEnds);
		m_pSystem->Update(0.2f);
		// Fetched between the two updates: the first has given the system its particles, and after
		// the second the handle no longer reaches the instance.
		TGenericParticles* pParticles = hInstance->GetSystemParticles(0);
		ASSERT_NE(pParticles, nullptr);
		m_pSystem->Update(0.2f);
		EXPECT_EQ(iEnds, 1);
		EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
		// The instance is free in both cases, but the burst's particles still occupy one node
		// while they fade, hence iFree - 1.
		EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC), rCase.m_bFading ? iFree - 1 : iFree);
		if (!rCase.m_bFading) continue;
		// They emit no more and die within their half-second lives.
		EXPECT_FALSE(pParticles->HasFlag(TGenericParticles::FLAGS_RESPAWN | TGenericParticles::FLAGS_KEEPALIVE));
		// Four steps of 0.2 s make 0.8 s, longer than the half-second lives, so the node must be
		// back by then. The finish callback has already run and must not run again for the
		// particles.
		for (int i = 0; i < 4; i++) m_pSystem->Update(0.2f);
		EXPECT_EQ(m_pSystem->GetNumFreeNodes(PARTICLES_GENERIC), iFree);
		EXPECT_EQ(iEnds, 1);
	}
}

TEST_F(EffectInstanceTest, StealingTakesOnlyStealableInstancesOnePerFrame)
{
	const TParticleEffectHandle hPlain = m_pManager->CreateInstance(m_pLooping);
	// The one instance playing is not stealable, so there is nothing to take even though it is the
	// oldest.
	EXPECT_EQ(m_pManager->StealInstance(), nullptr);
	EXPECT_FALSE(m_pManager->HasStealable());

	int iStolenEnds = 0;
	const TParticleEffectHandle hOldest = m_pManager->CreateInstance(m_pStealable);
	const TParticleEffectHandle hNewer = m_pManager->CreateInstance(m_pStealable);
	// Stealing marks the instance and returns it still in use. The callback set on the next line,
	// after the marking, is therefore still called when the instance ends.
	TParticleEffectInstance* pOldestSlot = m_pManager->StealInstance();
	hOldest->SetCallback(&ParticleTest::CountFinishes, &iStolenEnds);
	EXPECT_TRUE(m_pManager->HasStealable());
	EXPECT_EQ(hOldest, pOldestSlot);
	// Until the next update the marked instance plays on and is the one answered again.
	EXPECT_EQ(m_pManager->StealInstance(), pOldestSlot);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 3);
	// A step of zero length moves no timeline, so the end seen here comes from the mark alone. The
	// used count goes from 3 to 2.
	m_pManager->Update(0.0f);
	EXPECT_EQ(iStolenEnds, 1);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 2);
	EXPECT_EQ(m_pManager->GetFirstFreeInstance(), pOldestSlot);
	// With the oldest gone, the next steal falls to the newer stealable instance, while the plain
	// one created before both stays unmarked.
	EXPECT_EQ(hNewer, m_pManager->StealInstance());
	EXPECT_NE(hPlain->GetFlags() & TParticleEffectInstance::FLAG_KILL, TParticleEffectInstance::FLAG_KILL);
}

TEST_F(EffectInstanceTest, HoldKeepsFinishedSystemsAndReleaseReplaysThem)
{
	int iEnds = 0;
	const TParticleEffectHandle hInstance = m_pManager->CreateInstance(m_pShort);
	hInstance->SetCallback(&ParticleTest::CountFinishes, &iEnds);
	// Releasing a hold that was never taken changes nothing.
	hInstance->SetHeld(TFALSE);
	EXPECT_FALSE(hInstance->IsHeld());
	hInstance->SetHeld(TTRUE);
	// 0.8 s in total, well past the end at 0.25 s: the system finishes, but the hold keeps the
	// instance in use and its callback uncalled.
	for (int i = 0; i < 4; i++) m_pManager->Update(0.2f);
	EXPECT_EQ(iEnds, 0);
	EXPECT_TRUE(hInstance->IsSystemFinished(0));
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 1);
	// Holding again is the current value: nothing.
	hInstance->SetHeld(TTRUE);
	EXPECT_TRUE(hInstance->IsSystemFinished(0));

	hInstance->SetHeld(TFALSE);
	EXPECT_FALSE(hInstance->IsSystemFinished(0));
	// Release rewinds the finished system to -1, before its first key. After one step of 0.2 s the
	// index reads 1 although that key lies at 0.25 s, and the next step passes it and ends the
	// instance.
	EXPECT_EQ(hInstance->GetSystemState(0)->m_iKey, -1);
	m_pManager->Update(0.2f);
	EXPECT_EQ(iEnds, 0);
	EXPECT_EQ(hInstance->GetSystemState(0)->m_iKey, 1);
	m_pManager->Update(0.2f);
	EXPECT_EQ(iEnds, 1);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
}

TEST_F(EffectInstanceTest, EndLoopsAndStopEndALoopingInstance)
{
	int iEnds = 0;
	const TParticleEffectHandle hLooped = m_pManager->CreateInstance(m_pLooping);
	const TParticleEffectHandle hStopped = m_pManager->CreateInstance(m_pLooping);
	hLooped->SetCallback(&ParticleTest::CountFinishes, &iEnds);
	hStopped->SetCallback(&ParticleTest::CountFinishes, &iEnds);
	// Five seconds over a loop of one second: both instances must still be playing.
	for (int i = 0; i < 10; i++) m_pManager->Update(0.5f);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 2);
	hStopped->Stop();
	// One update is enough after Stop, wherever the loop stands.
	m_pManager->Update(0.5f);
	EXPECT_EQ(iEnds, 1);
	hLooped->EndLoops();
	// After EndLoops the timeline may still run to its last key. Three steps of 0.5 s cover 1.5 s,
	// more than one whole pass of the loop.
	for (int i = 0; i < 3; i++) m_pManager->Update(0.5f);
	EXPECT_EQ(iEnds, 2);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
}

TEST_F(EffectInstanceTest, CurrentInstanceSystemAndMatrixArePublishedOnlyDuringItsUpdate)
{
	// Filled in by the system callback through its void pointer, since a lambda passed as a plain
	// function pointer cannot capture.
	struct EffectInstanceSeen
	{
		TParticleEffectInstance* m_pInstance = nullptr;
		int m_iCalls = 0;
	};
	EffectInstanceSeen oSeen;
	const TParticleEffectHandle hInstance = m_pManager->CreateInstance(m_pLooping);
	hInstance->SetTranslation(Varen::TVector4(1.0f, 2.0f, 3.0f, 1.0f));
	auto* pParticles = static_cast<TGenericParticles*>(m_pSystem->GetParticles(PARTICLES_GENERIC));
	// The test takes these particles itself and hands them to the instance. Kill must give them
	// back, which the count of 0 used generic systems at the end checks.
	hInstance->SetSystemParticles(0, pParticles);
	hInstance->SetSystemCallback(
	    0,
	    [](Varen::TParticleTimelineState*, TGenericParticles*, void* a_pSeen) {
		    auto* pSeen = static_cast<EffectInstanceSeen*>(a_pSeen);
		    pSeen->m_pInstance = TParticleEffectInstance::s_pCurrentInstance;
		    pSeen->m_iCalls++;
	    },
	    &oSeen);
	m_pManager->Update(0.1f);
	EXPECT_EQ(oSeen.m_pInstance, hInstance);
	EXPECT_EQ(oSeen.m_iCalls, 1);
	// The current instance is cleared when the update is over, whereas the matrix keeps its last
	// value and can still be read below.
	EXPECT_EQ(TParticleEffectInstance::s_pCurrentInstance, nullptr);
	// The system's matrix (identity) carried into the instance's placement.
	EXPECT_EQ(TParticleEffectInstance::s_oCurrentMatrix.GetTranslation().x, 1.0f);
	EXPECT_EQ(TParticleEffectInstance::s_oCurrentMatrix.GetTranslation().z, 3.0f);
	{
		// A system index outside the effect is reported and ignored.
		VarenTest::AssertCapture oAsserts;
		// The looping effect has one system, so 0 is its sole valid index and 1 is the first one
		// outside.
		hInstance->SetSystemCallback(1, nullptr, nullptr);
		EXPECT_EQ(oAsserts.Count(), 1u);
	}
	hInstance->Kill();
	EXPECT_EQ(m_pSystem->GetNumUsedGenericSystems(), 0);
}

// Code that keeps a raw instance (from the used-list walk) past its end and then stops or kills
// it: before, the kill freed the free instance again, linking the free list into the used one,
// and the next update stepped an instance without an effect.
TEST_F(EffectInstanceTest, StoppingOrKillingAnEndedInstanceIsReportedAndLeavesBothListsWhole)
{
	// The returned handles are dropped at once; an instance plays on without one.
	m_pManager->CreateInstance(m_pShort);
	m_pManager->CreateInstance(m_pLooping);
	// The used list runs in order of creation, so the short effect comes first and the loop
	// follows it.
	TParticleEffectInstance* pEnded = m_pManager->GetFirstUsedInstance();
	TParticleEffectInstance* pPlaying = TParticleEffectManager::GetNextInstance(pEnded);
	m_pManager->Update(0.2f);
	m_pManager->Update(0.2f);
	ASSERT_EQ(pEnded->GetEffect(), nullptr);
	{
		VarenTest::AssertCapture oAsserts;
		// A raw pointer, unlike a handle, still reaches the ended instance, so these calls arrive
		// at a slot that is already in the free list.
		pEnded->Stop();
		pEnded->Kill();
		pEnded->Kill();
		EXPECT_TRUE(oAsserts.Saw("an ended effect instance is still held"));
	}
	EXPECT_EQ(m_pManager->GetFirstUsedInstance(), pPlaying);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 1);
	EXPECT_EQ(m_pManager->GetNumFreeInstances(), m_pManager->GetNumInstances() - 1);
	// Still the head of the free list, and the free count above is one below the pool size, so the
	// repeated kills did not insert the slot again.
	EXPECT_EQ(m_pManager->GetFirstFreeInstance(), pEnded);
	for (int i = 0; i < 3; i++) m_pManager->Update(0.2f);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 1);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLooping), pEnded);
}

// The update takes the next instance before it steps one; a finish callback that ends that next
// instance (and may start another in its place) must not send the walk into the free list, and
// every instance still playing is stepped once.
TEST_F(EffectInstanceTest, AFinishCallbackThatEndsTheNextInstanceLeavesTheOthersSteppedOnce)
{
	// What the finish callback needs to end the next instance and, if m_pRestart is not null,
	// start another from inside the manager's update.
	struct EffectInstanceChain
	{
		TParticleEffectManager* m_pManager;
		TParticleEffectHandle m_hVictim;
		TParticleEffect* m_pRestart;
		TParticleEffectHandle m_hRestarted;
	};
	for (const bool bRestart : {false, true}) {
		const TParticleEffectHandle hEnding = m_pManager->CreateInstance(m_pShort);
		const TParticleEffectHandle hVictim = m_pManager->CreateInstance(m_pLooping);
		const TParticleEffectHandle hLast = m_pManager->CreateInstance(m_pLooping);
		// Relies on an empty pool at the start of each pass: the ending instance is then first in
		// the used list and its successor is the victim. KillAll at the end of the pass provides
		// that.
		TParticleEffectInstance* pVictimSlot = TParticleEffectManager::GetNextInstance(m_pManager->GetFirstUsedInstance());
		EffectInstanceChain oChain{m_pManager, hVictim, bRestart ? m_pLooping : nullptr, {}};
		hEnding->SetCallback(
		    [](TParticleEffectInstance*, void* a_pChain) {
			    auto* pChain = static_cast<EffectInstanceChain*>(a_pChain);
			    pChain->m_hVictim->Kill();
			    if (pChain->m_pRestart != nullptr) pChain->m_hRestarted = pChain->m_pManager->CreateInstance(pChain->m_pRestart);
		    },
		    &oChain);
		m_pManager->Update(0.2f);
		m_pManager->Update(0.2f);
		// One step per update gives 0.2 + 0.2 = 0.4; a skipped step would leave 0.2 and a doubled
		// one 0.6. Exact comparison holds because adding a float to itself only doubles it.
		EXPECT_EQ(hLast->GetSystemState(0)->m_fTime, 0.4f) << bRestart;
		// The ending instance and the victim are gone, which leaves the last one, plus the
		// restarted one if there is any.
		EXPECT_EQ(m_pManager->GetNumUsedInstances(), bRestart ? 2 : 1);
		EXPECT_EQ(m_pManager->GetNumFreeInstances(), m_pManager->GetNumInstances() - m_pManager->GetNumUsedInstances());
		if (bRestart) {
			// The victim's instance, handed out again at the tail, is stepped at most once.
			ASSERT_EQ(oChain.m_hRestarted, pVictimSlot);
			EXPECT_LE(oChain.m_hRestarted->GetSystemState(0)->m_fTime, 0.2f);
		}
		m_pManager->KillAll();
	}

	// A finish callback that kills its own instance leaves it free once.
	m_pManager->CreateInstance(m_pShort)->SetCallback([](TParticleEffectInstance* a_pInstance, void*) { a_pInstance->Kill(); }, nullptr);
	// The effect ends in the second step, and its callback then kills the instance that is just
	// ending. A slot freed twice would show in the free count below.
	m_pManager->Update(0.2f);
	m_pManager->Update(0.2f);
	EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
	EXPECT_EQ(m_pManager->GetNumFreeInstances(), m_pManager->GetNumInstances());
}

TEST_F(EffectInstanceTest, RemovingAForeignEffectChangesNothing)
{
	// Lives on the stack and was never added to the manager, so removing it must leave both the
	// count and the lookup by name as they were.
	TParticleEffect oForeign{};
	const int iEffects = m_pManager->GetNumEffects();
	m_pManager->RemoveEffect(&oForeign);
	EXPECT_EQ(m_pManager->GetNumEffects(), iEffects);
	EXPECT_EQ(m_pManager->FindEffect("short"), m_pShort);
}

} // namespace
