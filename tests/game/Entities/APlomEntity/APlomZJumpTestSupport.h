#pragma once
// Fixtures of the Z-jump tests: a hero over a recording neighbourhood (boss, platforms, triggers,
// cars, other heroes), targets placed in the entity hash, a camera looking along +z at the hero,
// hand-made Z-jump nodes standing on terrain instances, and access to the component's insides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/TDebug.h"
#include "engine/Math/TMatrix44.h"
#include "game/Cameras/ACamera.h"
#include "game/Collision/ACollisionKinds.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Entities/APlomEntity/HeroTestSupport.h"

class APlomZJumpComponentTestAccess
{
public:
	using Z = APlomZJumpComponent;
	static Z::TargetList& Candidates(Z& a_rZ) { return *a_rZ.m_pCandidates; }
	static Z::TargetList& FreeTargets(Z& a_rZ) { return *a_rZ.m_pFreeTargets; }
	static Z::GroupList& ActiveGroups(Z& a_rZ) { return *a_rZ.m_pActiveGroups; }
	static Z::PriorityGroup& Group(Z& a_rZ, TINT a_iClass) { return a_rZ.m_aGroups[a_iClass]; }
	static Z::PriorityTarget& Record(Z& a_rZ, TINT a_iIndex) { return a_rZ.m_aTargets[a_iIndex]; }
	static Z::PriorityTarget*& Lock(Z& a_rZ) { return a_rZ.m_pCurrentPriorityLock; }
	static const AZJumpData::Node*& PlatformNode(Z& a_rZ) { return a_rZ.m_pPlatformNode; }
	static const AZJumpData::Node*& PrevPlatformNode(Z& a_rZ) { return a_rZ.m_pPrevPlatformNode; }
	static const AZJumpData::Point*& ExcludedPoint(Z& a_rZ) { return a_rZ.m_pExcludedPoint; }
	static TINT& State(Z& a_rZ) { return a_rZ.m_eState; }
	static TFLOAT& GatherTimer(Z& a_rZ) { return a_rZ.m_fGatherTimer; }
	static Varen::TVector4& TargetPos(Z& a_rZ) { return a_rZ.m_vTargetPos; }
};

namespace ZJumpTest {

using Z = APlomZJumpComponent;
using ZA = APlomZJumpComponentTestAccess;

// A placed entity the hero may aim at, filed in the entity hash while it lives.
class Target : public ABaseEntity
{
public:
	Target(const Varen::TVector4& a_rvPosition, TINT a_iClass);
	~Target() override;

	TBOOL IsTargetable() override { return m_bTargetable; }
	TBOOL IsTargetableFromBelow() override { return m_bFromBelow; }
	TINT GetColour() override { return m_iColour; }
	TFLOAT GetAttackSlamHeight() override { return m_fSlamHeight; }
	Varen::TVector4 GetZJumpTargetOffset() override { return m_vTargetOffset; }

	void SetClass(TINT a_iClass) { m_uiGroupFlags = TUINT16((a_iClass & 0xFF) << 8); }
	void SetRadius(TFLOAT a_fRadius) { m_fBoundingRadius = a_fRadius; }
	void SetHitPoints(TINT a_iHitPoints) { m_iHitPoints = TINT16(a_iHitPoints); }
	// Pooled with the serial, or back out of the pool (-1).
	void SetPoolSerial(TINT a_iSerial);

	TBOOL m_bTargetable = TTRUE;
	TBOOL m_bFromBelow = TFALSE;
	TINT m_iColour = 0;
	TFLOAT m_fSlamHeight = 0.0f;
	Varen::TVector4 m_vTargetOffset = Varen::TVector4(0, 0, 0, 0);
	// Its body's owner record, for ray hits and for the ground the hero stands on.
	ACollisionOwner m_oOwner;
};

// Answers for the subsystems the Z-jump asks about, set per test.
class ZNeighbours : public HeroTest::FakeHeroNeighbours
{
public:
	ABaseEntity* GetBoss() override { return m_pBoss; }
	const AZJumpData::Node* GetPlatformZJumpNode(ABaseEntity* a_pEntity) override;
	TBOOL IsPlatform(ABaseEntity* a_pEntity) override { return Has(m_vecPlatforms, a_pEntity); }
	TBOOL IsPressureSwitch(ABaseEntity* a_pEntity) override { return Has(m_vecSwitches, a_pEntity); }
	TBOOL IsPropTrigger(ABaseEntity* a_pEntity) override { return Has(m_vecTriggers, a_pEntity); }
	TUINT32 GetPropTriggerFlags(ABaseEntity*) override { return m_uiTriggerFlags; }
	TBOOL IsCar(ABaseEntity* a_pEntity) override { return Has(m_vecCars, a_pEntity); }
	TINT GetCarType(ABaseEntity* a_pEntity) override { return IsCar(a_pEntity) ? m_iCarType : -1; }
	TBOOL CanAttackHero(APlomEntity*, ABaseEntity*) override { return m_bCanAttackHero; }
	TBOOL HasPlayerManager() override { return !m_vecHeroes.empty(); }
	APlomEntity* GetPlayerHero(TINT a_iPlayer) override
	{
		return a_iPlayer < TINT(m_vecHeroes.size()) ? m_vecHeroes[size_t(a_iPlayer)] : nullptr;
	}
	Varen::TClass* GetNavEntityClass(NAVENTITY a_eKind) override { return a_eKind == NAVENTITY_Hydrant ? m_pHydrantClass : nullptr; }

	static TBOOL Has(const std::vector<ABaseEntity*>& a_rList, ABaseEntity* a_pEntity);

	ABaseEntity* m_pBoss = nullptr;
	std::vector<ABaseEntity*> m_vecPlatforms;
	std::vector<const AZJumpData::Node*> m_vecPlatformNodes;
	std::vector<ABaseEntity*> m_vecSwitches;
	std::vector<ABaseEntity*> m_vecTriggers;
	std::vector<ABaseEntity*> m_vecCars;
	TUINT32 m_uiTriggerFlags = 0;
	TINT m_iCarType = 0;
	TBOOL m_bCanAttackHero = TTRUE;
	std::vector<APlomEntity*> m_vecHeroes;
	Varen::TClass* m_pHydrantClass = nullptr;
};

// A chain of hand-made nodes, each standing on a terrain instance of its own (type 7, with its
// transform), linked in a line.
class NodeChain
{
public:
	explicit NodeChain(const std::vector<Varen::TVector4>& a_rPositions);

	AZJumpData::Node* Node(TINT a_iIndex) { return &m_vecNodes[size_t(a_iIndex)]; }
	TerrainTypes::Instance* Instance(TINT a_iIndex) { return m_vecInstances[size_t(a_iIndex)].get(); }

private:
	std::vector<std::unique_ptr<Varen::TMatrix44>> m_vecMatrices;
	std::vector<std::unique_ptr<TerrainTypes::Instance>> m_vecInstances;
	std::vector<AZJumpData::Node> m_vecNodes;
};

// Priority table words: byte 0 without points, byte 1 with points, byte 2 inked.
TUINT32 PriorityWord(TINT a_iNoPoints, TINT a_iPoints, TINT a_iInked);
// Every class gets its own number in every column, but those given.
VarenFormats::PlomPropertiesSpec ZJumpProperties(const std::vector<std::pair<TINT, TUINT32>>& a_rPriorities = {});

class ZJumpFixture : public testing::Test
{
protected:
	explicit ZJumpFixture(const VarenFormats::PlomPropertiesSpec& a_rProperties = ZJumpProperties());

	void SetUp() override;
	void TearDown() override;

	// A target ahead of the hero (+z) at the offset from its body.
	Target& Place(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TINT a_iClass);
	// A record filled in as the gatherers do, of an entity, inserted into its group and the
	// group into the active list.
	Z::PriorityTarget& Group(Target& a_rTarget, TFLOAT a_fScore, TUINT32 a_uiFlags = 0);
	std::vector<Z::PriorityTarget*> CandidateList();
	TINT CountAsserts() const { return TINT(s_vecAsserts.size()); }

	static void RecordAssert(const TCHAR* a_szExpression, const TCHAR*, TUINT, const TCHAR*);
	static std::vector<std::string> s_vecAsserts;

	HeroTest::HeroLevel m_oLevel;
	ZNeighbours m_oN;
	ACamera m_oCamera;
	APlomEntity* m_pHero = nullptr;
	std::unique_ptr<Z> m_pZ;
	Varen::TVector4 m_vHero;
	std::vector<std::unique_ptr<Target>> m_vecTargets;
	Varen::TAssertHook m_fnPreviousHook = nullptr;
};

} // namespace ZJumpTest
