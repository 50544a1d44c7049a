#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "tests/engine/TParticleSystem/ParticleTestSupport.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/ParticleLibraryWriter.h"

namespace {

using Varen::TMatrix44;
using Varen::TParticleEffect;
using Varen::TParticleEffectHandle;
using Varen::TParticleEffectInstance;
using Varen::TParticleEffectManager;
using Varen::TVector4;
using VarenFormats::ParticleLibraryWriter;

// Effects of one system without particles: "once" ends in its second update of 0.2 s, "loop"
// loops from 1 s back to 0 and never ends on its own.
class EffectHandleTest : public ParticleTest::ParticleSystemFixture
{
protected:
	void SetUp() override
	{
		ParticleSystemFixture::SetUp();
		ParticleLibraryWriter oWriter;
		ParticleLibraryWriter::Settings oSettings;
		oSettings.m_strName = "handle_plain";
		oWriter.m_vecSettings.push_back(oSettings);
		const std::vector<uint32_t> aNone = ParticleLibraryWriter::SystemKeyPayload(0.0f);
		ParticleTest::AddOneSystemEffect(oWriter, "once", "handle_plain", {{8, 0.0f, 1, 0, aNone}, {8, 0.25f, 1, 0, aNone}});
		ParticleTest::AddOneSystemEffect(oWriter, "loop", "handle_plain", {{8, 0.0f, 1, 1, aNone}, {8, 1.0f, 1, 2, aNone}});
		ASSERT_EQ(m_pSystem->LoadEffects(NewLibrary(oWriter), "handles", TTRUE), 0);
		m_pManager = m_pSystem->GetEffectManager();
		m_pOnce = m_pManager->FindEffect("once");
		m_pLoop = m_pManager->FindEffect("loop");
		ASSERT_TRUE(m_pOnce && m_pLoop);
	}
	void TearDown() override
	{
		m_pSystem->ReleaseAll();
		m_pSystem->UnloadEffects();
		ParticleSystemFixture::TearDown();
	}

	TParticleEffectManager* m_pManager = nullptr;
	TParticleEffect* m_pOnce = nullptr;
	TParticleEffect* m_pLoop = nullptr;
};

// The pool hands an ended instance's slot out first. A holder that kept its handle past the end
// (no finish callback, as the tank's damage effects) and then acts on it must not reach the
// effect that took the slot: before handles, its Kill ended the other owner's effect.
TEST_F(EffectHandleTest, AStaleHandleLeavesTheEffectThatTookItsSlotAlone)
{
	struct EffectHandleStaleCall
	{
		const char* m_szName;
		void (*m_fnCall)(const TParticleEffectHandle& a_rhStale, int* a_piStaleEnds);
	};
	const EffectHandleStaleCall aCalls[] = {
	    {"Kill", [](const TParticleEffectHandle& a_rh, int*) { a_rh->Kill(); }},
	    {"Stop", [](const TParticleEffectHandle& a_rh, int*) { a_rh->Stop(); }},
	    {"Update", [](const TParticleEffectHandle& a_rh, int*) { EXPECT_FALSE(a_rh->Update(0.5f)); }},
	    {"EndLoops", [](const TParticleEffectHandle& a_rh, int*) { a_rh->EndLoops(); }},
	    {"SetHeld", [](const TParticleEffectHandle& a_rh, int*) { a_rh->SetHeld(TTRUE); }},
	    {"SetCallback", [](const TParticleEffectHandle& a_rh, int* a_pi) { a_rh->SetCallback(&ParticleTest::CountFinishes, a_pi); }},
	    {"SetTranslation", [](const TParticleEffectHandle& a_rh, int*) { a_rh->SetTranslation(TVector4(9, 9, 9, 1)); }},
	    {"SetMatrix", [](const TParticleEffectHandle& a_rh, int*) { a_rh->SetMatrix(TMatrix44::IDENTITY); }},
	};
	for (const EffectHandleStaleCall& rCall : aCalls) {
		SCOPED_TRACE(rCall.m_szName);
		int iStaleEnds = 0;
		int iOtherEnds = 0;
		const TParticleEffectHandle hStale = m_pManager->CreateInstance(m_pOnce);
		TParticleEffectInstance* pSlot = m_pManager->GetFirstUsedInstance();
		m_pManager->Update(0.2f);
		m_pManager->Update(0.2f);
		ASSERT_EQ(hStale, nullptr) << "ended";

		const TParticleEffectHandle hOther = m_pManager->CreateInstance(m_pLoop);
		ASSERT_EQ(hOther, pSlot) << "the ended slot is handed out again";
		hOther->SetCallback(&ParticleTest::CountFinishes, &iOtherEnds);
		hOther->SetTranslation(TVector4(1, 2, 3, 1));
		m_pManager->Update(0.3f);
		{
			VarenTest::AssertCapture oAsserts;
			rCall.m_fnCall(hStale, &iStaleEnds);
			EXPECT_EQ(oAsserts.Count(), 0u) << "a stale handle is expected, not a fault";
		}

		EXPECT_EQ(m_pManager->GetNumUsedInstances(), 1);
		ASSERT_NE(hOther, nullptr);
		EXPECT_EQ(hOther->GetEffect(), m_pLoop);
		EXPECT_EQ(hOther->GetFlags(), 0u) << "neither held nor marked for kill";
		EXPECT_FALSE(hOther->IsSystemFinished(0));
		EXPECT_EQ(hOther->GetSystemState(0)->m_fTime, 0.3f) << "stepped by the manager only";
		EXPECT_EQ(hOther->GetSystemState(0)->m_iLoop, 1);
		EXPECT_TRUE(hOther->GetMatrix().GetTranslation().IsEqual(TVector4(1, 2, 3, 1)));
		EXPECT_EQ(hStale->GetEffect(), nullptr);
		EXPECT_TRUE(hStale->GetMatrix().GetTranslation().IsEqual(TMatrix44::IDENTITY.GetTranslation()))
		    << "what a stale holder reads back is neutral";

		m_pManager->Update(0.3f);
		EXPECT_NE(hOther, nullptr) << "still plays";
		hOther->Kill();
		EXPECT_EQ(iOtherEnds, 1) << "its own finish callback, once";
		EXPECT_EQ(iStaleEnds, 0);
		EXPECT_EQ(m_pManager->GetNumUsedInstances(), 0);
	}
}

// Every stale handle reaches the one ended stand-in: what a stale holder writes through it must not
// reach another stale holder, not even one that kept a reference to what it read before.
TEST_F(EffectHandleTest, AStaleHoldersWriteReachesNoOtherStaleReader)
{
	const TParticleEffectHandle hWriter = m_pManager->CreateInstance(m_pOnce);
	const TParticleEffectHandle hReader = m_pManager->CreateInstance(m_pOnce);
	m_pManager->Update(0.2f);
	m_pManager->Update(0.2f);
	ASSERT_EQ(hWriter, nullptr);
	ASSERT_EQ(hReader, nullptr);
	const TMatrix44& rRead = hReader->GetMatrix();
	TMatrix44 oPlaced = TMatrix44::IDENTITY;
	oPlaced.SetTranslation(TVector4(9, 9, 9, 1));
	hWriter->SetMatrix(oPlaced);
	hWriter->SetTranslation(TVector4(8, 8, 8, 1));
	EXPECT_TRUE(rRead.GetTranslation().IsEqual(TMatrix44::IDENTITY.GetTranslation()));
	EXPECT_TRUE(hReader->GetMatrix().GetTranslation().IsEqual(TMatrix44::IDENTITY.GetTranslation()));
}

// A full pool gives no instance. That is named once per effect, at Warning, with the pool's size
// and the class that asked (the caller's file by default); a null requester is a probe, silent.
TEST_F(EffectHandleTest, AnEmptyPoolIsNamedOncePerEffectWithItsSize)
{
	const TINT iPool = m_pManager->GetNumInstances();
	std::vector<TParticleEffectHandle> vecHeld;
	for (TINT i = 0; i < iPool; i++) vecHeld.push_back(m_pManager->CreateInstance(m_pLoop));
	ASSERT_EQ(m_pManager->GetNumFreeInstances(), 0);
	VarenTest::LogCapture oLog;
	EXPECT_EQ(m_pManager->CreateInstance(m_pOnce), nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(m_pOnce), nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLoop, nullptr), nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLoop, "game/Entities/APropTurret/APropTurret.cpp"), nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(m_pLoop), nullptr);
	EXPECT_EQ(m_pManager->CreateInstance(nullptr), nullptr);
	const std::string strPool = " (a pool of " + std::to_string(iPool) + "); the effect is not shown";
	EXPECT_EQ(oLog.WithLevels(), (std::vector<std::string>{
	                                 "1 TParticleEffectHandleTest: no free particle effect instance for 'once'" + strPool,
	                                 "1 APropTurret: no free particle effect instance for 'loop'" + strPool,
	                             }));
	vecHeld.front()->Kill();
	EXPECT_NE(m_pManager->CreateInstance(m_pOnce), nullptr);
}

// Holders whose finish callback does more than forget match the instance they are given; the
// handle names it until the callback returns and nothing after, whichever way it ended.
TEST_F(EffectHandleTest, AHandleNamesItsInstanceInItsFinishCallbackAndNothingAfter)
{
	struct EffectHandleHolder
	{
		TParticleEffectHandle m_hInstance;
		int m_iMatched = 0;
	};
	for (const bool bKill : {false, true}) {
		SCOPED_TRACE(bKill ? "killed" : "ended");
		EffectHandleHolder oHolder;
		oHolder.m_hInstance = m_pManager->CreateInstance(bKill ? m_pLoop : m_pOnce);
		oHolder.m_hInstance->SetCallback(
		    [](TParticleEffectInstance* a_pInstance, void* a_pHolder) {
			    auto* pHolder = static_cast<EffectHandleHolder*>(a_pHolder);
			    if (pHolder->m_hInstance == a_pInstance && pHolder->m_hInstance != nullptr) pHolder->m_iMatched++;
		    },
		    &oHolder);
		if (bKill) oHolder.m_hInstance->Kill();
		for (int i = 0; i < 2; i++) m_pManager->Update(0.2f);
		EXPECT_EQ(oHolder.m_iMatched, 1);
		EXPECT_EQ(oHolder.m_hInstance, nullptr);
		EXPECT_FALSE(oHolder.m_hInstance);
	}
}

// A holder may outlive the particle system: its handle names nothing then, and acting on it
// reads nothing of the deleted pool (the sanitizer build would report it).
TEST(EffectHandleManagerTest, AHandleThatOutlivesItsManagerNamesNothing)
{
	TParticleEffect oEffect{};
	oEffect.m_uiVer = TParticleEffect::s_LatestVer;
	oEffect.m_iNumSystems = 1;
	auto pOld = std::make_unique<TParticleEffectManager>(1);
	const TParticleEffectHandle hOld = pOld->CreateInstance(&oEffect);
	ASSERT_NE(hOld, nullptr);
	pOld.reset();
	EXPECT_EQ(hOld, nullptr);

	TParticleEffectManager oNew(1);
	const TParticleEffectHandle hNew = oNew.CreateInstance(&oEffect);
	ASSERT_NE(hNew, nullptr);
	EXPECT_EQ(hOld, nullptr);
	hOld->Kill();
	EXPECT_EQ(oNew.GetNumUsedInstances(), 1);
	EXPECT_EQ(TParticleEffectHandle(), nullptr);
	hNew->Kill();
}

} // namespace
