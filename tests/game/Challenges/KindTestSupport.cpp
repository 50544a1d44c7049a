/*
 * Stands in for the game around the challenge kinds and drives them. RecordingKinds installs
 * itself for its lifetime, logs actions as texts and answers queries from maps and sets that the
 * Add methods and the tests fill. It owns the buildings, trees, paths and fake objects it hands
 * out, so their pointers end with it. KindFixture makes a challenge current in both recorders,
 * starts it and steps it frame by frame.
 */
#include "tests/game/Challenges/KindTestSupport.h"

#include <algorithm>
#include <cstring>

#include "engine/Varen/TMissingAssets.h"
#include "game/Challenges/AChallenge.h"

using Varen::TVector4;

namespace KindTest {

RecordingKinds::RecordingKinds() : m_pCamera(std::make_unique<ACamera>()), m_pPrevious(Install(this)) {}

RecordingKinds::~RecordingKinds()
{
	// Restores the neighbour that was installed at construction; nested recorders must therefore
	// end in reverse order.
	Install(m_pPrevious);
}

void RecordingKinds::ChallengeSucceeded(AChallenge* a_pChallenge)
{
	Log("succeeded " + std::to_string(a_pChallenge->GetData()->m_iGUID));
}

void RecordingKinds::ChallengeFailed(AChallenge* a_pChallenge)
{
	Log("failed " + std::to_string(a_pChallenge->GetData()->m_iGUID));
}

void RecordingKinds::SetProgress(TINT a_iDone, TINT a_iTotal)
{
	Log("progress " + std::to_string(a_iDone) + "/" + std::to_string(a_iTotal));
}

AChallenge* RecordingKinds::FindChallenge(TINT a_iGUID)
{
	auto it = m_mapChallenges.find(a_iGUID);
	return it != m_mapChallenges.end() ? it->second : nullptr;
}

void RecordingKinds::SetStatusChallenge(AChallenge* a_pChallenge)
{
	Log("status " + std::to_string(a_pChallenge->GetData()->m_iGUID));
}

void RecordingKinds::CountStatusTarget(TINT a_iColour, TBOOL a_bUp)
{
	Log("count " + std::to_string(a_iColour) + (a_bUp ? " up" : " down"));
}

TBOOL RecordingKinds::GetHeroColourAndSize(TINT& a_riColour, TINT& a_riSize)
{
	// Both outputs are written even when m_bHero is false, so a caller learns of a missing hero
	// only from the result.
	a_riColour = m_iHeroColour;
	a_riSize = m_iHeroSize;
	return m_bHero;
}

TINT RecordingKinds::PopFreeGlint()
{
	// Slots come back last in, first out: after pushing 4 and then 7, the first pop gives 7, the
	// next 4, and then -1 for none left.
	if (m_vecFreeGlints.empty()) return -1;
	const TINT iSlot = m_vecFreeGlints.back();
	m_vecFreeGlints.pop_back();
	return iSlot;
}

TerrainTypes::Instance* RecordingKinds::GetTerrainInstance(TINT a_iIndex)
{
	auto it = m_mapInstances.find(a_iIndex);
	return it != m_mapInstances.end() ? it->second.get() : nullptr;
}

ALandmarkInstance* RecordingKinds::GetLandmark(TINT a_iIndex)
{
	TerrainTypes::Instance* pInstance = GetTerrainInstance(a_iIndex);
	if (pInstance == nullptr || pInstance->GetType() != TerrainTypes::InstanceType_Landmark) return nullptr;
	// AddLandmark stored the address of the AModelInstance2 part, so the cast goes back through
	// that type before going down to the landmark.
	return static_cast<ALandmarkInstance*>(static_cast<AModelInstance2*>(pInstance->modelInstance.Get()));
}

void RecordingKinds::SetChallengeLock(ALandmarkInstance*, TBOOL a_bLock)
{
	Log(a_bLock ? "lock on" : "lock off");
}

TINT RecordingKinds::GetTreeColour(ATreeInstance* a_pTree)
{
	auto it = m_mapTreeColours.find(a_pTree);
	// A tree that was never added reads as 16, the value IsTreePainted takes for unpainted.
	return it != m_mapTreeColours.end() ? it->second : 16;
}

ACar* RecordingKinds::FindCar(TINT a_iID)
{
	// Looks under kind -1, the default of AddEntity, so an entity added with another kind is not
	// found. An unknown id gives null, and operator[] leaves a null entry behind. Cars and
	// citizens share these keys.
	return reinterpret_cast<ACar*>(m_mapEntities[{a_iID, -1}]);
}

ACiv* RecordingKinds::FindCiv(TINT a_iID)
{
	return reinterpret_cast<ACiv*>(m_mapEntities[{a_iID, -1}]);
}

ABaseEntity* RecordingKinds::FindCombatTarget(TINT a_iID, TINT a_eKind)
{
	return m_mapEntities[{a_iID, a_eKind}];
}

ABaseEntity* RecordingKinds::AddEntity(TINT a_iID, TINT a_eKind)
{
	// The entity is a bare 16-byte block, good only for its address. Whatever reads the entity
	// needs a real one given through SetEntity.
	ABaseEntity* pEntity = Fake<ABaseEntity>();
	m_mapEntities[{a_iID, a_eKind}] = pEntity;
	return pEntity;
}

const AZJumpData::Set* RecordingKinds::GetZJumpSet(TINT a_iIndex)
{
	// The reference is to the map's own slot, so the first request fills it and later ones for the
	// same index get the same pointer. No index is ever reported as missing.
	const AZJumpData::Set*& rpSet = m_mapZJumpSets[a_iIndex];
	if (rpSet == nullptr) rpSet = Fake<AZJumpData::Set>();
	return rpSet;
}

const AWaypointSet* RecordingKinds::GetWaypointSet(TINT a_iIndex)
{
	auto it = m_mapPaths.find(a_iIndex);
	return it != m_mapPaths.end() ? it->second : nullptr;
}

Varen::TParticleEffect* RecordingKinds::FindEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester)
{
	// A miss is reported as the effect manager reports it.
	if (m_setMissingEffects.count(a_szName) != 0) {
		Varen::TMissingAssets::Report(Varen::TMissingAssets::KIND_PARTICLE_EFFECT, a_szName, a_szRequester, "no effect plays");
		return nullptr;
	}
	// The effect stands for its name: the marker log reads it back.
	return reinterpret_cast<Varen::TParticleEffect*>(const_cast<TCHAR*>(a_szName));
}

AEnvEmitter* RecordingKinds::CreateMarker(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rmPlacement)
{
	const TVector4& rvAt = a_rmPlacement.GetTranslation();
	// The effect pointer is really the name's characters from FindEffectFor, so that string must
	// still be alive here and a real effect must not be passed. Of the position only x is logged,
	// cut to a whole number.
	Log(std::string("marker ") + reinterpret_cast<const TCHAR*>(a_pEffect) + " " + std::to_string(int(rvAt.x)));
	// DestroyMarker counts down again, so m_iMarkers is the number of markers still standing.
	m_iMarkers++;
	return Fake<AEnvEmitter>();
}

void RecordingKinds::PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const TVector4&, const TCHAR*)
{
	Log("sound " + std::to_string(a_iGroup) + "/" + std::to_string(a_iSound));
}

namespace {

std::unique_ptr<TerrainTypes::Instance> NewKindTestInstance(TUINT32 a_uiType, void* a_pModel)
{
	auto pInstance = std::make_unique<TerrainTypes::Instance>();
	// Clears the record before the two fields are set; done later it would wipe them. The type
	// becomes the whole flags word, with no other flag set.
	std::memset(static_cast<void*>(pInstance.get()), 0, sizeof(TerrainTypes::Instance));
	pInstance->m_uiFlags = a_uiType;
	pInstance->modelInstance = a_pModel;
	return pInstance;
}

} // namespace

ABuildingInstance* RecordingKinds::AddBuilding(TINT a_iIndex, TUINT8 a_uiColour)
{
	m_vecBuildings.push_back(std::make_unique<ABuildingInstance>(nullptr, TFALSE));
	ABuildingInstance* pBuilding = m_vecBuildings.back().get();
	// Use each index once: a second add at the same index frees the record that the earlier
	// building still points to.
	m_mapInstances[a_iIndex] = NewKindTestInstance(TerrainTypes::InstanceType_Building, static_cast<AModelInstance2*>(pBuilding));
	pBuilding->m_pTerrainInstance = m_mapInstances[a_iIndex].get();
	pBuilding->m_uiCurrentColour = a_uiColour;
	return pBuilding;
}

ALandmarkInstance* RecordingKinds::AddLandmark(TINT a_iIndex, TINT a_iTriggers)
{
	m_vecBuildings.push_back(std::make_unique<ALandmarkInstance>(nullptr, TFALSE));
	ALandmarkInstance* pLandmark = static_cast<ALandmarkInstance*>(m_vecBuildings.back().get());
	m_mapInstances[a_iIndex] = NewKindTestInstance(TerrainTypes::InstanceType_Landmark, static_cast<AModelInstance2*>(pLandmark));
	pLandmark->m_pTerrainInstance = m_mapInstances[a_iIndex].get();
	m_mapTriggers[pLandmark] = a_iTriggers;
	// Starts with all triggers unpainted. The two counts are separate, so a test shows painting by
	// lowering m_mapUnpainted itself.
	m_mapUnpainted[pLandmark] = a_iTriggers;
	return pLandmark;
}

ATreeInstance* RecordingKinds::AddTree(TINT a_iIndex, TINT a_iColour, const TVector4& a_rvPosition)
{
	m_vecTrees.push_back(std::make_unique<ATreeInstance>(nullptr, TFALSE));
	ATreeInstance* pTree = m_vecTrees.back().get();
	m_mapInstances[a_iIndex] = NewKindTestInstance(TerrainTypes::InstanceType_Tree, static_cast<AModelInstance2*>(pTree));
	m_mapTreeColours[pTree] = a_iColour;
	m_mapTreePositions[pTree] = a_rvPosition;
	return pTree;
}

const AWaypointSet* RecordingKinds::AddPath(TINT a_iIndex, const std::vector<TVector4>& a_rvecNodes, TINT a_iStart)
{
	const TINT iCount = TINT(a_rvecNodes.size());
	// Nodes and links live in arrays of their own, so the pointers kept in a set stay valid as
	// more paths are added.
	m_vecNodes.push_back(std::make_unique<AWaypointNode[]>(iCount));
	m_vecLinks.push_back(std::make_unique<AWaypointLink[]>(iCount));
	AWaypointNode* pNodes = m_vecNodes.back().get();
	AWaypointLink* pLinks = m_vecLinks.back().get();
	for (TINT i = 0; i < iCount; i++) {
		AWaypointNode& rNode = pNodes[i];
		std::memset(static_cast<void*>(&rNode), 0, sizeof(rNode));
		rNode.m_vPosition = a_rvecNodes[i];
		// A start outside the node range leaves the path with no root at all.
		rNode.m_uiFlags = i == a_iStart ? AWaypointNode::FLAG_Root : 0;
		// Each node but the last links forward to the next.
		pLinks[i].m_uiNode = TUINT16(i + 1);
		pLinks[i].m_uiFlags = AWaypointLink::FLAG_Forward;
		rNode.m_pLinks = &pLinks[i];
		// The last node's link points past the end, and its count of 0 keeps it out of use: three
		// nodes get link counts 1, 1 and 0.
		rNode.m_uiLinkCount = i + 1 < iCount ? 1 : 0;
	}
	m_vecSets.push_back(std::make_unique<AWaypointSet>());
	AWaypointSet* pSet = m_vecSets.back().get();
	// The count is stored in 16 bits, which limits a path to 32767 nodes.
	pSet->iNodeCount = TINT16(iCount);
	pSet->m_uiFlags = 0;
	pSet->m_uiUnused = 0;
	pSet->m_pNodes = pNodes;
	m_mapPaths[a_iIndex] = pSet;
	return pSet;
}

std::vector<std::string> RecordingKinds::Take()
{
	std::vector<std::string> vecCalls;
	// The swap empties the log, so a later Count sees only calls made after this Take.
	vecCalls.swap(m_vecCalls);
	return vecCalls;
}

int RecordingKinds::Count(const std::string& a_strCall) const
{
	return int(std::count(m_vecCalls.begin(), m_vecCalls.end(), a_strCall));
}

// ---- KindFixture -----------------------------------------------------------------------------

void KindFixture::Run(AChallenge& a_rChallenge)
{
	// Each recorder answers GetCurrentChallenge from its own field, so both are set before Start,
	// which may already ask.
	m_oBase.m_pCurrent = &a_rChallenge;
	m_oKinds.m_pCurrent = &a_rChallenge;
	a_rChallenge.Start();
}

void KindFixture::Frames(AChallenge& a_rChallenge, TFLOAT a_fSeconds)
{
	const TFLOAT fFrame = ChallengeTest::FrameTime();
	// Adding a half rounds to the nearest frame, so a quotient just under a whole number does not
	// lose one. With a step of 0.25, 1.2 seconds gives 4.8 and runs 5 frames, while 1.1 gives 4.4
	// and runs 4.
	const int iFrames = int(a_fSeconds / fFrame + 0.5f);
	for (int i = 0; i < iFrames; i++) a_rChallenge.Update(fFrame);
}

} // namespace KindTest
