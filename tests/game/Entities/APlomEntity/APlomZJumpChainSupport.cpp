/*
 * Builds a small Z-jump level in memory and drives the hero along its first chain. SetUp writes
 * the spec into an image, loads it as a container, places one terrain instance per node and
 * creates the component last, once the effect templates and the data exist. The helpers teleport
 * the hero, set its contact and call the component directly, so no time passes during a hop.
 * TearDown destroys the component before the data, and the data before the container it was loaded
 * from is closed.
 */
#include "tests/game/Entities/APlomEntity/APlomZJumpChainSupport.h"

#include "engine/TParticleSystem/TParticleEffectManager.h"
#include "engine/TParticleSystem/TParticleRecords.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "tools/formats/RecordImage.h"

using namespace Varen;

namespace ZJumpTest {

namespace {

// Set 1 lies far to the side, out of every reach of the hero.
constexpr TFLOAT FAR_SET_X = 500.0f;

} // namespace

ZJumpChainFixture::ZJumpChainFixture(const VarenFormats::ZJumpDataSpec& a_rSpec) : m_oSpec(a_rSpec) {}

VarenFormats::ZJumpDataSpec ZJumpChainFixture::ChainSpec()
{
	VarenFormats::ZJumpDataSpec oSpec;
	oSpec.m_vecSets = {{{1, 1, 1}}, {{1, 1}}};
	// Each entry is set, node and flag word. Its place in the list is the index that Point()
	// takes, so Point(1) is the one at node 2 of set 0.
	oSpec.m_vecPoints = {{0, 0, 1}, {0, 2, 0}, {1, 0, 0}, {1, 1, 0}};
	return oSpec;
}

void ZJumpChainFixture::SetUp()
{
	ZJumpFixture::SetUp();
	// Node landings shake the camera and paint; the screen effect and the markers need their
	// templates before the component and the data look them up.
	m_oEffects.Add("Plom_Env_ZJump_Screen");
	TParticleEffect* pMarker = m_oEffects.Add(AZJumpData::MARKER_EFFECT);
	// m_vecSettings keeps the settings for TearDown, which deletes them after the base fixture is
	// torn down.
	m_vecSettings.push_back(new TGenericParticlesSettings{});
	m_vecSettings.back()->m_fRadius = 1.0f;
	pMarker->GetSystem(0)->m_pSettings = m_vecSettings.back();
	const TerrainTypes::CellGrid oGrid{-1000.0f, -1000.0f, 4, 4};
	m_pParticles = std::make_unique<AEnvParticles>(64, oGrid);

	VarenFormats::RecordImage oImage;
	oImage.AppendWord(7);
	VarenFormats::WriteZJumpData(oImage, m_oSpec);
	m_oLevel.Entities().m_oFiles.Add("zjump.vrb", oImage);
	ASSERT_EQ(m_oVRB.Load("zjump.vrb", 0), TVRB::ERROR_OK);
	m_pData = new AZJumpData(&m_oVRB);

	m_vecMatrices.resize(m_oSpec.m_vecSets.size());
	m_vecInstances.resize(m_oSpec.m_vecSets.size());
	for (size_t s = 0; s < m_oSpec.m_vecSets.size(); s++) {
		for (size_t n = 0; n < m_oSpec.m_vecSets[s].m_vecNodeTypes.size(); n++) {
			const TFLOAT fX = m_vHero.x + (s == 0 ? 0.0f : FAR_SET_X);
			// Node 2 lies 30 + 10 x 2 = 50 units ahead of the hero.
			const TFLOAT fZ = m_vHero.z + CHAIN_START + NODE_SPACING * TFLOAT(n);
			// The instance stores the address of its matrix, so each matrix is allocated singly
			// and stays put when the vector grows.
			m_vecMatrices[s].push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
			m_vecMatrices[s].back()->SetTranslation(TVector4(fX, m_vHero.y, fZ, 1.0f));
			m_vecInstances[s].push_back(std::make_unique<TerrainTypes::Instance>());
			TerrainTypes::Instance& rInstance = *m_vecInstances[s].back();
			rInstance.transform = reinterpret_cast<const TFLOAT*>(m_vecMatrices[s].back().get());
			rInstance.m_uiFlags = TerrainTypes::InstanceType_ZJumpNode;
			rInstance.zjump.m_iSet = TINT16(s);
			rInstance.zjump.m_iNode = TINT16(n);
			// Entity nodes are stood on by the tests' own targets.
			AZJumpData::Node* pNode = m_pData->GetInstanceNode(TINT(s), TINT(n));
			if (pNode != nullptr) pNode->m_pStandOn = &rInstance;
		}
	}
	m_pData->CreateMarkerEffects();
	// The hero's flag word must not be empty for entry points to be found.
	APlomEntityTestAccess::Flags(*m_pHero) |= APlomEntity::BFLAG_DESCENDING;
	m_oC.m_pPlayerCamera = &m_oCamera;
	m_pZ = std::make_unique<Z>(m_pHero);
}

void ZJumpChainFixture::TearDown()
{
	// Every check the component reports is a fault of the sequence a test drives.
	for (const std::string& rAssert : s_vecAsserts) ADD_FAILURE() << "assertion: " << rAssert;
	m_pZ.reset();
	delete m_pData;
	m_pData = nullptr;
	m_pParticles.reset();
	m_oVRB.Close();
	ZJumpFixture::TearDown();
	for (TGenericParticlesSettings* pSettings : m_vecSettings) delete pSettings;
}

AZJumpData::Node* ZJumpChainFixture::Node(TINT a_iSet, TINT a_iNode) const
{
	// Works for entity nodes as well as instance nodes; a_iNode must lie within the set.
	return const_cast<AZJumpData::Node*>(m_pData->GetSet(a_iSet)->m_pNodes.Get()) + a_iNode;
}

TerrainTypes::Instance& ZJumpChainFixture::Instance(TINT a_iSet, TINT a_iNode)
{
	return *m_vecInstances[size_t(a_iSet)][size_t(a_iNode)];
}

void ZJumpChainFixture::PutHero(const TVector4& a_rvPosition)
{
	m_pHero->SetBodyPosition(a_rvPosition);
}

void ZJumpChainFixture::PutHeroAt(const AZJumpData::Node* a_pNode, TFLOAT a_fUp, TFLOAT a_fAside)
{
	TVector4 vAt = AZJumpData::GetNodePosition(a_pNode);
	// Up is negative y: raising a body at y 5 by 2 puts it at y 3.
	vAt.y -= a_fUp;
	vAt.x += a_fAside;
	PutHero(vAt);
}

void ZJumpChainFixture::Touch(const AZJumpData::Node* a_pNode)
{
	if (a_pNode == nullptr) {
		m_pZ->SetContact(nullptr);
		return;
	}
	// One contact record serves every touch, so touching another node replaces the node touched
	// before.
	m_oContact.m_pOwner = a_pNode->m_pStandOn.Get();
	m_pZ->SetContact(&m_oContact);
}

// The contact has to be set before OnHeroLanded, because a landing that does not touch the node's
// instance ends the chain. The contact stays on node 1 afterwards.
void ZJumpChainFixture::HopToMiddleNode()
{
	PutHeroAt(Node(0, 0));
	m_pZ->OnButtonPressed();
	ASSERT_EQ(State(), Z::STATE_ATPOINT);
	ASSERT_TRUE(m_pZ->StartAttack(1.0f));
	ASSERT_EQ(State(), Z::STATE_HOP);
	PutHeroAt(Node(0, 1));
	Touch(Node(0, 1));
	m_pZ->OnHeroLanded();
	ASSERT_EQ(State(), Z::STATE_ONNODE);
}

} // namespace ZJumpTest
