#pragma once
// Fixture of the ink-jet and vehicle-spawner tests: the platform path fixture with a hero double
// that logs the attack type of each message, neighbours that let it pay paint and report its
// Z-jump state and record sounds, an ink jet whose class record is the test's own buffer, and
// placed spawners made as the loader makes them.

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/Entities/AAttackMessage.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AInkJet/AInkJet.h"
#include "tests/game/Entities/Enemies/EnemyTestSupport.h"
#include "tests/game/Entities/Platforms/PathTestSupport.h"

namespace InkJetSupport {

using Varen::TVector4;

// A jet whose class record is a buffer of the test's, and whose target and per-frame steps the
// test drives.
class ATestInkJet : public AInkJet
{
public:
	void OnCreate() override
	{
		AInkJet::OnCreate();
		m_oData = AEnemyRecordView(m_aRecord, TNULL, DATA_RecordSize, "AInkJet");
	}
	void SetData(TUINT32 a_uiOffset, float a_fValue) { std::memcpy(m_aRecord + a_uiOffset, &a_fValue, 4); }
	void Target(TINT a_iPlayer) { m_iTargetPlayer = TINT8(a_iPlayer); }
	void Spot(TFLOAT a_fDeltaTime) { UpdateTarget(a_fDeltaTime); }

	alignas(4) TUINT8 m_aRecord[DATA_RecordSize] = {};
};

// The hero double with the attack type of each message it gets and a Z-jump state the
// neighbours report.
class AAttackedHero : public EnemyTest::AHeroDouble
{
public:
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override
	{
		const TINT32 iMessage = a_pPacket->GetMessage();
		const bool bAttack = iMessage == 10 || iMessage == 34;
		const auto* pAttack = static_cast<const AAttackMessage*>(a_pPacket->GetParamPointer());
		m_vecReceived.push_back({iMessage, bAttack && pAttack != TNULL ? pAttack->m_eType : -1});
		EnemyTest::AHeroDouble::OnMessage(a_pCaller, a_pPacket);
	}

	std::vector<std::pair<TINT32, TINT32>> m_vecReceived;
	TINT m_iZJumpState = -1;
};

class InkJetNeighbours : public EnemyTest::FakeEnemyNeighbours
{
public:
	TBOOL IsHero(ABaseEntity* a_pEntity) override { return GetPlayerIndex(a_pEntity) != NO_PLAYER; }
	TINT GetHeroZJumpState(ABaseEntity* a_pHero) override { return static_cast<AAttackedHero*>(a_pHero)->m_iZJumpState; }
	TUINT32 SpendHeroPaint(ABaseEntity* a_pHero, TUINT32 a_uiPoints, TBOOL a_bHarm) override
	{
		return static_cast<AAttackedHero*>(a_pHero)->SpendPaint(a_uiPoints, a_bHarm);
	}
	void PlaySound3DFor(TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*) override
	{
		Record("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
	}
};

class InkJetFixture : public PathTest::PathFixture
{
protected:
	void SetUp() override
	{
		PathTest::PathFixture::SetUp();
		m_oEnemies.AddHero(&m_oHero);
	}
	void TearDown() override
	{
		m_vecEntities.clear();
		PathTest::PathFixture::TearDown();
	}

	// A jet on set 0 at node 0.
	ATestInkJet& MakeJet(const std::vector<std::string>& a_rvecOn = {}) { return Make<ATestInkJet>(PathTest::Keys(a_rvecOn)); }
	static void Send(ABaseEntity& a_rTo, ABaseEntity* a_pCaller, TINT32 a_iMessage)
	{
		AEntityIOPacket oPacket(a_iMessage);
		a_rTo.OnMessage(a_pCaller, &oPacket);
	}

	// A placed entity of the class with the targets, made as the loader makes it; owned by the
	// fixture.
	template <class T>
	T& MakeEntity(TINT a_iID, const std::vector<PathTest::P>& a_rParams, const std::vector<int32_t>& a_rvecTargets)
	{
		T* pEntity = new T;
		m_vecEntities.emplace_back(pEntity);
		pEntity->OnCreate();
		pEntity->SetID(a_iID);
		pEntity->ReadParams(Record(a_rParams, -1, 0, a_iID, a_rvecTargets));
		pEntity->OnLevelLoaded();
		return *pEntity;
	}

	InkJetNeighbours m_oEnemies;
	AAttackedHero m_oHero;
	std::vector<std::unique_ptr<ABaseEntity>> m_vecEntities;
};

} // namespace InkJetSupport
