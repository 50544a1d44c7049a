#pragma once
// Shared fixture of the challenge-kind tests: a recording stand-in for what the kinds ask of the
// game (stand-in objects for cars, citizens, enemies, Z-jump sets and landmarks' triggers, real
// buildings, landmarks and trees over terrain instance records held in memory, waypoint sets
// built in memory), beside the base's recording neighbours and the entity system of the
// challenge tests.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/Buildings/ABuildingInstance.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Buildings/ATreeInstance.h"
#include "game/Cameras/ACamera.h"
#include "game/Challenges/AChallengeKindNeighbours.h"
#include "game/Entities/AWaypointData.h"
#include "game/Terrain2/TerrainTypes.h"
#include "tests/game/Challenges/ChallengeTestSupport.h"

namespace KindTest {

// Logs what the kinds do ("succeeded 5", "failed 5", "fail current", "progress 1/3", "status 5",
// "count 4 up", "citizens 2", "landmarks 1", "bonus 7", "subhelp 30", "showcase", "sound 1/43",
// "reward", "marker Plom_RaceMarker", "lock on"); answers from its fields.
class RecordingKinds : public AChallengeKindNeighbours
{
public:
	RecordingKinds();
	~RecordingKinds() override;

	void ChallengeSucceeded(AChallenge* a_pChallenge) override;
	void ChallengeFailed(AChallenge* a_pChallenge) override;
	void FailCurrentChallenge() override { Log("fail current"); }
	void SetProgress(TINT a_iDone, TINT a_iTotal) override;
	AChallenge* GetCurrentChallenge() override { return m_pCurrent; }
	AChallenge* FindChallenge(TINT a_iGUID) override;
	void PlayRewardEffect(const Varen::TVector4&) override { Log("reward"); }
	void SetStatusChallenge(AChallenge* a_pChallenge) override;
	void CountStatusTarget(TINT a_iColour, TBOOL a_bUp) override;
	TBOOL IsHeroFree() override { return m_bHeroFree; }
	TBOOL GetHeroColourAndSize(TINT& a_riColour, TINT& a_riSize) override;
	void TakeBackCitizensFreed(TINT a_iCount) override { Log("citizens " + std::to_string(a_iCount)); }
	void TakeBackLandmarksCompleted(TINT a_iCount) override { Log("landmarks " + std::to_string(a_iCount)); }
	TINT PopFreeGlint() override;
	void PushFreeGlint(TINT a_iSlot) override { m_vecFreeGlints.push_back(a_iSlot); }
	void ClearFreeGlints() override { m_vecFreeGlints.clear(); }
	ACamera* GetCurrentCamera() override { return m_bCamera ? m_pCamera.get() : nullptr; }
	void ShowTimeBonus(TINT a_iSeconds, const Varen::TVector4&) override { Log("bonus " + std::to_string(a_iSeconds)); }
	void ShowSubChallengeHelp(TINT a_iTextID, TFLOAT) override { Log("subhelp " + std::to_string(a_iTextID)); }
	void RequestHudShowcase() override { Log("showcase"); }
	TerrainTypes::Instance* GetTerrainInstance(TINT a_iIndex) override;
	ALandmarkInstance* GetLandmark(TINT a_iIndex) override;
	void SetWantedColour(ABuildingInstance* a_pBuilding, TUINT8 a_uiColour) override { m_mapWanted[a_pBuilding] = a_uiColour; }
	TBOOL IsBuildingInTransition(ABuildingInstance* a_pBuilding) override { return m_setInTransition.count(a_pBuilding) != 0; }
	void FinishTransitions() override { Log("finish transitions"); }
	TBOOL IsBillboard(ALandmarkInstance* a_pLandmark) override { return m_setBillboards.count(a_pLandmark) != 0; }
	TINT GetNumTriggers(ALandmarkInstance* a_pLandmark) override { return m_mapTriggers[a_pLandmark]; }
	TINT GetNumUnpaintedTriggers(ALandmarkInstance* a_pLandmark) override { return m_mapUnpainted[a_pLandmark]; }
	void SetChallengeLock(ALandmarkInstance* a_pLandmark, TBOOL a_bLock) override;
	void ResetLandmark(ALandmarkInstance*) override { Log("landmark reset"); }
	void PrepareTreeGlint(ATreeInstance*) override { Log("prepare tree"); }
	TINT GetTreeColour(ATreeInstance* a_pTree) override;
	TBOOL IsTreePainted(ATreeInstance* a_pTree) override { return GetTreeColour(a_pTree) != 16; }
	TBOOL IsTreeInView(ATreeInstance* a_pTree, ACamera*) override { return m_setTreesOutOfView.count(a_pTree) == 0; }
	Varen::TVector4 GetTreePosition(ATreeInstance* a_pTree) override { return m_mapTreePositions[a_pTree]; }
	ACar* FindCar(TINT a_iID) override;
	ACiv* FindCiv(TINT a_iID) override;
	TBOOL IsCarPainted(ACar* a_pCar) override { return m_setDone.count(a_pCar) != 0; }
	TBOOL IsCivFreed(ACiv* a_pCiv) override { return m_setDone.count(a_pCiv) != 0; }
	ABaseEntity* FindCombatTarget(TINT a_iID, TINT a_eKind) override;
	TINT GetNumGroupMembers(ABaseEntity* a_pGroup) override { return TINT(m_mapGroups[a_pGroup].size()); }
	ABaseEntity* GetGroupMember(ABaseEntity* a_pGroup, TINT a_iIndex) override { return m_mapGroups[a_pGroup][a_iIndex]; }
	TBOOL IsWrapperActive(ABaseEntity* a_pWrapper) override { return m_setInactive.count(a_pWrapper) == 0; }
	TBOOL IsWrapperDefeated(ABaseEntity* a_pWrapper) override { return m_setDone.count(a_pWrapper) != 0; }
	TBOOL IsEntityDead(ABaseEntity* a_pEntity) override { return m_setDone.count(a_pEntity) != 0; }
	TBOOL AreAllTanksDestroyed(ABaseEntity* a_pSpawner) override { return m_setDone.count(a_pSpawner) != 0; }
	const AZJumpData::Set* GetZJumpSet(TINT a_iIndex) override;
	const AWaypointSet* GetWaypointSet(TINT a_iIndex) override;
	Varen::TParticleEffect* FindEffectFor(const TCHAR* a_szName, const TCHAR* a_szRequester) override;
	AEnvEmitter* CreateMarker(Varen::TParticleEffect* a_pEffect, const Varen::TMatrix44& a_rmPlacement) override;
	void DestroyMarker(AEnvEmitter*) override { m_iMarkers--; }
	void PlayEvent3DFor(TINT a_iGroup, TINT a_iSound, const Varen::TVector4&, const TCHAR*) override;

	// A stand-in object of the class: an address below 4 GiB that nothing reads through.
	template <class T>
	T* Fake()
	{
		m_vecFakes.push_back(std::make_unique<char[]>(16));
		return reinterpret_cast<T*>(m_vecFakes.back().get());
	}
	// An entity of the id (and combat kind) that the kinds find.
	ABaseEntity* AddEntity(TINT a_iID, TINT a_eKind = -1);
	// A real entity the kinds find under the id (and combat kind), for what reads the entity.
	void SetEntity(TINT a_iID, TINT a_eKind, ABaseEntity* a_pEntity) { m_mapEntities[{a_iID, a_eKind}] = a_pEntity; }
	// A real building, landmark or tree on a terrain instance record of that type at the index.
	ABuildingInstance* AddBuilding(TINT a_iIndex, TUINT8 a_uiColour = 0);
	ALandmarkInstance* AddLandmark(TINT a_iIndex, TINT a_iTriggers = 0);
	ATreeInstance* AddTree(TINT a_iIndex, TINT a_iColour, const Varen::TVector4& a_rvPosition);
	TerrainTypes::Instance* Instance(TINT a_iIndex) { return m_mapInstances[a_iIndex].get(); }
	// A path of nodes at the positions, each linked forward to the next; the start flag on a_iStart.
	const AWaypointSet* AddPath(TINT a_iIndex, const std::vector<Varen::TVector4>& a_rvecNodes, TINT a_iStart = 0);

	void Log(const std::string& a_strCall) { m_vecCalls.push_back(a_strCall); }
	std::vector<std::string> Take();
	int Count(const std::string& a_strCall) const;

	std::vector<std::string> m_vecCalls;
	std::map<TINT, AChallenge*> m_mapChallenges;
	AChallenge* m_pCurrent = nullptr;
	TBOOL m_bHeroFree = TFALSE;
	TBOOL m_bHero = TTRUE;
	TINT m_iHeroColour = 3;
	TINT m_iHeroSize = 0;
	std::vector<TINT> m_vecFreeGlints;
	std::unique_ptr<ACamera> m_pCamera;
	TBOOL m_bCamera = TTRUE;
	std::map<ABuildingInstance*, TINT> m_mapWanted;
	std::set<ABuildingInstance*> m_setInTransition;
	std::set<ALandmarkInstance*> m_setBillboards;
	std::map<ALandmarkInstance*, TINT> m_mapTriggers;
	std::map<ALandmarkInstance*, TINT> m_mapUnpainted;
	std::map<ATreeInstance*, TINT> m_mapTreeColours;
	std::set<ATreeInstance*> m_setTreesOutOfView;
	std::map<ATreeInstance*, Varen::TVector4> m_mapTreePositions;
	// Painted cars, freed citizens, defeated wrappers, dead cars and turrets, spent spawners.
	std::set<const void*> m_setDone;
	std::set<const void*> m_setInactive;
	std::map<ABaseEntity*, std::vector<ABaseEntity*>> m_mapGroups;
	std::set<std::string> m_setMissingEffects;
	int m_iMarkers = 0;

private:
	std::map<std::pair<TINT, TINT>, ABaseEntity*> m_mapEntities;
	std::map<TINT, const AZJumpData::Set*> m_mapZJumpSets;
	std::map<TINT, std::unique_ptr<TerrainTypes::Instance>> m_mapInstances;
	std::vector<std::unique_ptr<ABuildingInstance>> m_vecBuildings;
	std::vector<std::unique_ptr<ATreeInstance>> m_vecTrees;
	std::map<TINT, AWaypointSet*> m_mapPaths;
	std::vector<std::unique_ptr<char[]>> m_vecFakes;
	std::vector<std::unique_ptr<AWaypointSet>> m_vecSets;
	std::vector<std::unique_ptr<AWaypointNode[]>> m_vecNodes;
	std::vector<std::unique_ptr<AWaypointLink[]>> m_vecLinks;
	AChallengeKindNeighbours* m_pPrevious;
};

// Builds kinds from records of the challenge-data writer over the entity system of the challenge
// tests, with both recording neighbours installed.
class KindFixture : public testing::Test
{
protected:
	// With a physics world at the game's step and gravity when asked.
	explicit KindFixture(bool a_bPhysics = false) : m_oLevel(a_bPhysics) {}

	// Builds the challenge a_rSpec describes with its kind's own Create and makes it findable by GUID.
	template <class K, class R>
	K& Build(const VarenFormats::ChallengeSpec& a_rSpec)
	{
		VarenFormats::ChallengeDataSpec oData;
		oData.m_vecChallenges = {a_rSpec};
		ChallengesData* pData = m_oLevel.LoadChecked(oData);
		EXPECT_NE(pData, nullptr);
		auto pKind = std::make_unique<K>();
		K& rKind = *pKind;
		m_vecChallenges.push_back(std::move(pKind));
		if (pData == nullptr) return rKind;
		EXPECT_TRUE(rKind.Create(reinterpret_cast<R*>(pData->FindRecord(a_rSpec.m_iGUID))));
		m_oBase.m_mapChallenges[a_rSpec.m_iGUID] = &rKind;
		m_oKinds.m_mapChallenges[a_rSpec.m_iGUID] = &rKind;
		return rKind;
	}

	// The challenge as the manager runs it: current, started.
	void Run(AChallenge& a_rChallenge);
	// Updates at the game's frame time for a_fSeconds.
	static void Frames(AChallenge& a_rChallenge, TFLOAT a_fSeconds);

	ChallengeTest::ChallengeLevel m_oLevel;
	ChallengeTest::RecordingNeighbours m_oBase;
	RecordingKinds m_oKinds;
	std::vector<std::unique_ptr<AChallenge>> m_vecChallenges;
};

} // namespace KindTest
