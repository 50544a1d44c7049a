/*
 * Exercises the fixed-size pool of effect instances and the list of effects that a manager keeps.
 * The fixture registers two effects with a manager of two slots; the tests look effects up, use up
 * the pool, end instances by stopping and by killing, and watch finish callbacks and slot reuse. A
 * last test does the same through a whole particle system, where releasing everything ends the
 * instances but leaves the effects listed.
 */
#include <gtest/gtest.h>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleSystem.h"

using namespace Varen;

namespace {

void CountManagerEnd(TParticleEffectInstance*, void* a_pCount)
{
	++*static_cast<int*>(a_pCount);
}

// The instance pool the game drives: records made below 4 GiB, where record pointers live.
class TParticleEffectManagerTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		for (int i = 0; i < 2; i++) {
			m_apEffects[i] = new TParticleEffect{};
			m_apEffects[i]->m_uiVer = TParticleEffect::s_LatestVer;
			m_apEffects[i]->m_szName = i == 0 ? "Spark" : "Smoke";
			m_apEffects[i]->m_iNumSystems = 1;
			m_oManager.AddEffect(m_apEffects[i]);
		}
	}

	void TearDown() override
	{
		// Instances refer to the effects they play and the manager outlives this method, so they
		// are ended before the effects are deleted.
		m_oManager.KillAll();
		for (TParticleEffect* pEffect : m_apEffects) delete pEffect;
	}

	// Two slots, so a third simultaneous instance must fail.
	TParticleEffectManager m_oManager{2};
	TParticleEffect* m_apEffects[2] = {};
};

TEST_F(TParticleEffectManagerTest, EffectsAreFoundIgnoringCaseAndRemovedOnlyWhenListed)
{
	EXPECT_EQ(m_oManager.FindEffect("spark"), m_apEffects[0]);
	EXPECT_EQ(m_oManager.GetNumEffects(), 2);
	TParticleEffect oStranger{};
	m_oManager.RemoveEffect(&oStranger);
	EXPECT_EQ(m_oManager.GetNumEffects(), 2);
	m_oManager.RemoveEffect(m_apEffects[0]);
	EXPECT_EQ(m_oManager.FindEffect("spark"), nullptr);
	EXPECT_EQ(m_oManager.FindEffect("SMOKE"), m_apEffects[1]);
}

TEST_F(TParticleEffectManagerTest, ThePoolRunsOutAndAnEndedInstanceIsTheNextHandedOut)
{
	const TParticleEffectHandle hFirst = m_oManager.CreateInstance(m_apEffects[0]);
	const TParticleEffectHandle hSecond = m_oManager.CreateInstance(m_apEffects[1]);
	ASSERT_NE(hFirst, nullptr);
	ASSERT_NE(hSecond, nullptr);
	// The used list starts with the instance made first. Its address is kept to recognise the slot
	// when it is handed out again.
	TParticleEffectInstance* pFirstSlot = m_oManager.GetFirstUsedInstance();
	EXPECT_EQ(m_oManager.CreateInstance(m_apEffects[0]), nullptr);
	int iEnded = 0;
	hFirst->SetCallback(&CountManagerEnd, &iEnded);
	// Stop does not end the instance at once: the callback comes with the next Update, and a
	// further Update does not repeat it.
	hFirst->Stop();
	EXPECT_EQ(iEnded, 0);
	m_oManager.Update(0.1f);
	EXPECT_EQ(iEnded, 1);
	EXPECT_EQ(m_oManager.GetNumUsedInstances(), 1);
	m_oManager.Update(0.1f);
	EXPECT_EQ(iEnded, 1);
	EXPECT_EQ(m_oManager.CreateInstance(m_apEffects[1]), pFirstSlot);
	hSecond->SetCallback(&CountManagerEnd, &iEnded);
	// Kill, by contrast, calls back before it returns, taking the shared counter from 1 to 2.
	hSecond->Kill();
	EXPECT_EQ(iEnded, 2);
	EXPECT_EQ(m_oManager.GetFirstUsedInstance(), pFirstSlot);
	EXPECT_EQ(TParticleEffectManager::GetNextInstance(pFirstSlot), nullptr);
}

TEST(TParticleSystemTest, ReleaseAllEndsEveryInstanceAndKeepsTheEffects)
{
	Varen::TParticleSystem oSystem(3);
	TParticleEffect oEffect{};
	oEffect.m_uiVer = TParticleEffect::s_LatestVer;
	oEffect.m_szName = "Spark";
	oEffect.m_iNumSystems = 1;
	TParticleEffectManager* pManager = oSystem.GetEffectManager();
	pManager->AddEffect(&oEffect);
	int iEnded = 0;
	// Takes all three slots, so the creation after ReleaseAll can succeed only if slots were given
	// back.
	for (int i = 0; i < 3; i++) pManager->CreateInstance(&oEffect)->SetCallback(&CountManagerEnd, &iEnded);
	oSystem.ReleaseAll();
	EXPECT_EQ(iEnded, 3);
	EXPECT_EQ(pManager->GetNumUsedInstances(), 0);
	EXPECT_EQ(pManager->FindEffect("spark"), &oEffect);
	EXPECT_NE(pManager->CreateInstance(&oEffect), nullptr) << "the pool is whole again";
	pManager->RemoveEffect(&oEffect);
}

} // namespace
