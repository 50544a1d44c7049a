/*
 * Builds the scene that the Z-jump tests act in and fills the component's lists by hand. SetUp
 * makes a hero, puts the camera behind it and creates a separate component for that hero. Place
 * then adds targets at offsets from the hero's body, and Group turns a target into a record inside
 * an active priority group. NodeChain supplies linked nodes on terrain instances, and
 * ZJumpProperties supplies the priority table that the level is created with. TearDown releases
 * all this in an order that leaves no pointer to a destroyed object in use.
 */
#include "tests/game/Entities/APlomEntity/APlomZJumpTestSupport.h"

#include <algorithm>

#include "engine/Core/TDebug.h"
#include "game/Entities/AEntityHash.h"
#include "game/Entities/APlomEntity/APlomEntity.h"

using namespace Varen;

namespace ZJumpTest {

// The owner record points back at this object, so the target must stay at one address while a body
// or contact refers to it. Insertion comes last, when position, class and radius are already set.
Target::Target(const TVector4& a_rvPosition, TINT a_iClass)
{
	SetPosition(a_rvPosition);
	SetClass(a_iClass);
	m_fBoundingRadius = 0.5f;
	m_oOwner.m_eKind = ACollisionOwnerKind::Entity;
	m_oOwner.m_pOwner = this;
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Insert(*this);
}

Target::~Target()
{
	if (AEntityHash* pHash = AEntityHash::GetSingleton()) pHash->Remove(*this);
}

void Target::SetPoolSerial(TINT a_iSerial)
{
	if (a_iSerial < 0) {
		if (IsPooled()) ClearPoolIndex();
		return;
	}
	SetFlags(GetFlags() | FLAG_Pooled);
	// The index keeps 16 bits, so 65535 is the highest serial that survives; 65536 would become 0.
	SetPoolIndex(TUINT16(a_iSerial));
}

const AZJumpData::Node* ZNeighbours::GetPlatformZJumpNode(ABaseEntity* a_pEntity)
{
	// The two lists run in parallel by index, but the node list may be shorter. A platform without
	// an entry there gives nullptr.
	for (size_t i = 0; i < m_vecPlatforms.size(); i++)
		if (m_vecPlatforms[i] == a_pEntity && i < m_vecPlatformNodes.size()) return m_vecPlatformNodes[i];
	return nullptr;
}

TBOOL ZNeighbours::Has(const std::vector<ABaseEntity*>& a_rList, ABaseEntity* a_pEntity)
{
	return std::find(a_rList.begin(), a_rList.end(), a_pEntity) != a_rList.end();
}

// The node vector gets its full size at once, because links point straight into it and a
// reallocation would break them. Matrices and instances grow one by one, so each sits in its own
// heap block with a fixed address.
NodeChain::NodeChain(const std::vector<TVector4>& a_rPositions) : m_vecNodes(a_rPositions.size())
{
	for (size_t i = 0; i < a_rPositions.size(); i++) {
		m_vecMatrices.push_back(std::make_unique<TMatrix44>(TMatrix44::IDENTITY));
		m_vecMatrices.back()->SetTranslation(a_rPositions[i]);
		m_vecInstances.push_back(std::make_unique<TerrainTypes::Instance>());
		TerrainTypes::Instance& rInstance = *m_vecInstances.back();
		rInstance.transform = reinterpret_cast<const TFLOAT*>(m_vecMatrices.back().get());
		rInstance.m_uiFlags = TerrainTypes::InstanceType_ZJumpNode;
		rInstance.zjump.m_iSet = 0;
		rInstance.zjump.m_iNode = TINT16(i);
		AZJumpData::Node& rNode = m_vecNodes[i];
		rNode.m_eType = AZJumpData::NodeType_Instance;
		rNode.m_pStandOn = &rInstance;
	}
	for (size_t i = 0; i < m_vecNodes.size(); i++) {
		// Slot 0 leads forward and slot 1 back. With three nodes, node 0 links to 1 and nothing,
		// node 1 to 2 and 0, node 2 to nothing and 1.
		m_vecNodes[i].m_apLinks[0] = i + 1 < m_vecNodes.size() ? &m_vecNodes[i + 1] : nullptr;
		m_vecNodes[i].m_apLinks[1] = i > 0 ? &m_vecNodes[i - 1] : nullptr;
	}
}

TUINT32 PriorityWord(TINT a_iNoPoints, TINT a_iPoints, TINT a_iInked)
{
	// PriorityWord(1, 2, 3) gives 0x00030201. The cast to eight bits keeps a negative number
	// inside its own byte: -1 becomes 0xFF.
	return TUINT32(TUINT8(a_iNoPoints)) | (TUINT32(TUINT8(a_iPoints)) << 8) | (TUINT32(TUINT8(a_iInked)) << 16);
}

VarenFormats::PlomPropertiesSpec ZJumpProperties(const std::vector<std::pair<TINT, TUINT32>>& a_rPriorities)
{
	VarenFormats::PlomPropertiesSpec oSpec = VarenFormats::DefaultPlomProperties();
	// Class 5 starts as 0x00050505. The given entries are written afterwards, so they win, and of
	// two entries for one class the later one counts.
	for (TINT i = 0; i < Z::ZPRIORITY_COUNT; i++) oSpec.m_vecPriorities[size_t(i)] = PriorityWord(i, i, i);
	for (const auto& rEntry : a_rPriorities) oSpec.m_vecPriorities[size_t(rEntry.first)] = rEntry.second;
	return oSpec;
}

std::vector<std::string> ZJumpFixture::s_vecAsserts;

ZJumpFixture::ZJumpFixture(const VarenFormats::PlomPropertiesSpec& a_rProperties) : m_oLevel(a_rProperties) {}

void ZJumpFixture::RecordAssert(const TCHAR* a_szExpression, const TCHAR*, TUINT, const TCHAR*)
{
	s_vecAsserts.push_back(a_szExpression);
}

void ZJumpFixture::SetUp()
{
	s_vecAsserts.clear();
	TDebug_ResetAssertSites();
	m_fnPreviousHook = TDebug_SetAssertHook(RecordAssert);
	m_pHero = m_oLevel.CreateHero();
	ASSERT_NE(m_pHero, nullptr);
	m_vHero = m_pHero->GetBodyPosition();
	// Behind the hero, looking along +z with a wide cone.
	TMatrix44& rView = m_oCamera.GetMatrix().m_mTransform;
	rView = TMatrix44::IDENTITY;
	rView.SetTranslation(TVector4(m_vHero.x, m_vHero.y, m_vHero.z - 20.0f, 1.0f));
	m_oCamera.GetMatrix().m_fFOV = 2.5f;
	m_oN.m_pPlayerCamera = &m_oCamera;
	m_pZ = std::make_unique<Z>(m_pHero);
}

void ZJumpFixture::TearDown()
{
	// The component goes first because it may still point at targets and at the hero. Targets take
	// themselves out of the entity hash as they are destroyed. The hero can be null when SetUp
	// stopped at its assertion. The previous hook returns only after this, so asserts raised while
	// cleaning up are still recorded.
	m_pZ.reset();
	m_vecTargets.clear();
	if (m_pHero != nullptr) m_oLevel.DestroyHero(m_pHero);
	TDebug_SetAssertHook(m_fnPreviousHook);
	TDebug_ResetAssertSites();
}

Target& ZJumpFixture::Place(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fZ, TINT a_iClass)
{
	m_vecTargets.push_back(
	    std::make_unique<Target>(TVector4(m_vHero.x + a_fX, m_vHero.y + a_fY, m_vHero.z + a_fZ, 1.0f), a_iClass));
	return *m_vecTargets.back();
}

Z::PriorityTarget& ZJumpFixture::Group(Target& a_rTarget, TFLOAT a_fScore, TUINT32 a_uiFlags)
{
	Z::PriorityTarget* pTarget = m_pZ->AllocTarget(a_fScore);
	EXPECT_NE(pTarget, nullptr);
	const TINT iClass = Z::GetEntityClass(&a_rTarget);
	pTarget->m_eType = Z::PriorityTarget::TARGET_ENTITY;
	pTarget->m_pObject = &a_rTarget;
	// An entity outside the pool has no serial, and -1 marks that.
	pTarget->m_iIndex = a_rTarget.IsPooled() ? TINT(a_rTarget.GetPoolIndex()) : -1;
	pTarget->m_iClass = iClass;
	pTarget->m_iPriority = Z::GetPriority(iClass, m_pHero);
	pTarget->m_uiFlags = a_uiFlags;
	pTarget->m_fScore = a_fScore;
	Z::PriorityGroup& rGroup = ZA::Group(*m_pZ, iClass);
	m_pZ->InsertIntoGroup(rGroup.m_Targets, *pTarget);
	// A second target of the same class finds its group already linked. It is taken out and
	// inserted again, so it is never in the active list twice and is placed with the new record in
	// it.
	if (rGroup.IsLinked()) rGroup.Remove();
	m_pZ->InsertGroup(ZA::ActiveGroups(*m_pZ), rGroup);
	return *pTarget;
}

std::vector<Z::PriorityTarget*> ZJumpFixture::CandidateList()
{
	// The pointers are in list order and still belong to the component; they are good only while
	// it lives.
	std::vector<Z::PriorityTarget*> vec;
	Z::TargetList& rList = ZA::Candidates(*m_pZ);
	for (Z::TargetList::Iterator it = rList.Begin(); it != rList.End(); ++it) vec.push_back(it.Get());
	return vec;
}

} // namespace ZJumpTest
