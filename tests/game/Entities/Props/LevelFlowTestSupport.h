#pragma once
// Fixture of the level flow trigger tests: a hero of the entity system, placed records, logging
// targets, a particle system holding the exit-pool effect, and a recording stand-in for the
// subsystems the level flow triggers ask (game status, music, user interface, camera, the hero's
// exit animation).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "engine/TParticleSystem/TParticleSystem.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropNeighbours.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"
#include "tests/game/Entities/Props/PropTestSupport.h"
#include "tests/support/AssertCapture.h"

namespace LevelFlowTest {

using P = PropTest::Records::Param;

class RecordingFlow : public APropNeighbours
{
public:
	void SetLevelPaused(TBOOL a_bPaused) override { m_vecCalls.push_back(a_bPaused ? "pause" : "unpause"); }
	void OnLevelComplete() override { m_vecCalls.push_back("complete"); }
	void PlayLevelCompleteMusic() override { m_vecCalls.push_back("music"); }
	TBOOL IsUIChanging() override { return m_bUIChanging; }
	void PushLetterBox() override { m_vecCalls.push_back("letterbox"); }
	TBOOL GetCurrentCameraTransform(Varen::TMatrix44& a_rOut) override
	{
		a_rOut = Varen::TMatrix44::IDENTITY;
		a_rOut.SetTranslation(m_vCamera);
		return TTRUE;
	}
	TBOOL IsHeroExitAnimationRunning(APlomEntity*) override { return m_bHeroAnimating; }

	std::vector<std::string> m_vecCalls;
	TBOOL m_bUIChanging = TFALSE;
	TBOOL m_bHeroAnimating = TTRUE;
	Varen::TVector4 m_vCamera = Varen::TVector4(0.0f, 0.0f, 10.0f, 1.0f);
};

class LevelFlowFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		PropTest::MessageLog().clear();
		m_pPrevious = APropNeighbours::Install(&m_oFlow);
		m_pHero = m_oLevel.CreateHero();
		ASSERT_NE(m_pHero, nullptr);
		const char szName[] = "Plom_ExitPool";
		m_oEffect.m_uiVer = Varen::TParticleEffect::s_LatestVer;
		std::memcpy(m_szEffectName, szName, sizeof(szName));
		m_oEffect.m_szName = m_szEffectName;
		m_oEffect.m_iNumSystems = 1;
		m_oEffect.m_pSystems = &m_oEffectSystem;
		m_pParticles->GetEffectManager()->AddEffect(&m_oEffect);
	}
	void TearDown() override
	{
		m_vecEntities.clear();
		m_oLevel.DestroyHero(m_pHero);
		APropNeighbours::Install(m_pPrevious);
	}

	// An entity of the class made as the loader makes it: created, its id set, configured from
	// its record, placed. Owned by the fixture; the level is not loaded yet.
	template <class T>
	T& Make(const std::vector<P>& a_rParams, TINT a_iID, const std::vector<int32_t>& a_rTargets = {},
	        const Varen::TVector4& a_rvPosition = Varen::TVector4(0.0f, 0.0f, 0.0f, 1.0f))
	{
		T* pEntity = new T;
		m_vecEntities.emplace_back(pEntity);
		pEntity->OnCreate();
		pEntity->SetID(a_iID);
		pEntity->SetPosition(a_rvPosition);
		pEntity->ReadParams(m_oRecords.Make(TGetClass(T).GetName(), a_rParams, a_rTargets));
		return *pEntity;
	}
	PropTest::ALoggingTarget& Target(TINT a_iID)
	{
		auto* pTarget = new PropTest::ALoggingTarget(a_iID);
		m_vecEntities.emplace_back(pTarget);
		return *pTarget;
	}
	static void Message(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rTo.OnMessage(a_pCaller, &oPacket);
	}

	RecordingFlow m_oFlow;
	APropNeighbours* m_pPrevious = nullptr;
	HeroTest::HeroLevel m_oLevel;
	APlomEntity* m_pHero = nullptr;
	PropTest::Records m_oRecords;
	std::unique_ptr<Varen::TParticleSystem> m_pParticles = std::make_unique<Varen::TParticleSystem>(4);
	Varen::TParticleEffect m_oEffect{};
	Varen::TParticleEffectSystem m_oEffectSystem{};
	TCHAR m_szEffectName[16] = {};
	// Made last, gone first.
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

} // namespace LevelFlowTest
