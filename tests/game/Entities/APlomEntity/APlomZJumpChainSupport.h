#pragma once
// Fixtures of the Z-jump state and chain tests: the level's Z-jump data written by the format's
// writer and loaded as a container (a chain of three instance nodes ahead of the hero, set 0, and
// a pair far away, set 1), terrain instances the nodes stand on, their markers, and neighbours
// that record what the chain tells the challenge and building managers.

#include <memory>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "game/Entities/AZJumpData.h"
#include "game/ParticleSystem/AEnvParticles.h"
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/ZJumpDataWriter.h"

namespace ZJumpTest {

class ChainNeighbours : public ZNeighbours
{
public:
	TINT GetGrappleCount(APlomEntity*) override { return m_iGrapples; }
	void OnZJumpSetCompleted(const AZJumpData::Set* a_pSet) override
	{
		Record("SetCompleted");
		m_pCompletedSet = a_pSet;
	}
	void OnZJumpInstanceHit(void* a_pInstance, APlomEntity*, const Varen::TVector4&) override
	{
		Record("InstanceHit");
		m_pHitInstance = a_pInstance;
	}
	TBOOL IsExactPropTrigger(ABaseEntity* a_pEntity) override { return IsPropTrigger(a_pEntity); }
	TINT GetPropTriggerID(ABaseEntity* a_pEntity) override { return IsPropTrigger(a_pEntity) ? m_iTriggerID : -1; }

	TINT m_iGrapples = 0;
	TINT m_iTriggerID = -1;
	const AZJumpData::Set* m_pCompletedSet = nullptr;
	void* m_pHitInstance = nullptr;
};

class ZJumpChainFixture : public ZJumpFixture
{
protected:
	// Node i of set 0 lies NODE_SPACING x i + CHAIN_START ahead of the hero (+z).
	static constexpr TFLOAT CHAIN_START = 30.0f;
	static constexpr TFLOAT NODE_SPACING = 10.0f;
	static constexpr TFLOAT HOP_TIME = 3.0f;

	explicit ZJumpChainFixture(const VarenFormats::ZJumpDataSpec& a_rSpec = ChainSpec());

	void SetUp() override;
	void TearDown() override;

	// Set 0: three instance nodes with points at its ends (the first of flag word 1); set 1: two
	// instance nodes with points at both ends.
	static VarenFormats::ZJumpDataSpec ChainSpec();

	AZJumpData::Node* Node(TINT a_iSet, TINT a_iNode) const;
	TerrainTypes::Instance& Instance(TINT a_iSet, TINT a_iNode);
	const AZJumpData::Point* Point(TINT a_iIndex) const { return m_pData->GetPoint(a_iIndex); }
	// The hero's body placed at a node, raised by a_fUp (y down).
	void PutHeroAt(const AZJumpData::Node* a_pNode, TFLOAT a_fUp = 0.0f, TFLOAT a_fAside = 0.0f);
	void PutHero(const Varen::TVector4& a_rvPosition);
	// The hero's body touches the instance a node stands on (null: nothing).
	void Touch(const AZJumpData::Node* a_pNode);
	// Press at the first point and hop to node 1 of set 0, landing on its instance.
	void HopToMiddleNode();
	TINT State() { return m_pZ->GetState(); }
	std::vector<std::string> Calls(const std::string& a_strPrefix) const { return m_oC.CallsStartingWith(a_strPrefix); }

	VarenFormats::ZJumpDataSpec m_oSpec;
	GameRenderTest::TestEffects m_oEffects{64};
	std::unique_ptr<AEnvParticles> m_pParticles;
	std::vector<Varen::TGenericParticlesSettings*> m_vecSettings;
	Varen::TVRB m_oVRB;
	AZJumpData* m_pData = nullptr;
	// Per set, per node.
	std::vector<std::vector<std::unique_ptr<Varen::TMatrix44>>> m_vecMatrices;
	std::vector<std::vector<std::unique_ptr<TerrainTypes::Instance>>> m_vecInstances;
	ACollisionOwner m_oContact{ACollisionOwnerKind::TerrainInstance, nullptr};
	// Installed over the base fixture's neighbours.
	ChainNeighbours m_oC;
};

} // namespace ZJumpTest
