#pragma once
// Fixture of the tree, texture-swap and toggle tests: the building fixture's city with
// neighbours that also record the calls of these kinds, player entities of a chosen colour, and
// a frame step that advances the system manager, the renderer's frame and the building manager.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Render/TRender.h"
#include "engine/Varen/TSystemManager.h"
#include "tests/game/Buildings/BuildingTestSupport.h"
#include "tests/game/Render/GameRenderTestSupport.h"

namespace BuildingTest {

class KindNeighbours : public RecordingNeighbours
{
public:
	// The map is asked first because the base version reads the matching Hero without a null
	// check, and a player entity has none.
	TINT GetHeroColour(ABaseEntity* a_pEntity) override
	{
		auto it = m_mapPlayers.find(a_pEntity);
		return it != m_mapPlayers.end() ? it->second : RecordingNeighbours::GetHeroColour(a_pEntity);
	}
	TBOOL IsHero(ABaseEntity* a_pEntity) override
	{
		return m_mapPlayers.count(a_pEntity) != 0 || RecordingNeighbours::IsHero(a_pEntity);
	}
	TUINT32 GetHeroFlags(ABaseEntity* a_pEntity) override
	{
		// Entities in the map have no flags set and, in GetPlayerIndex, all count as player 0.
		return m_mapPlayers.count(a_pEntity) != 0 ? 0 : RecordingNeighbours::GetHeroFlags(a_pEntity);
	}
	TINT GetPlayerIndex(ABaseEntity* a_pEntity) override
	{
		return m_mapPlayers.count(a_pEntity) != 0 ? 0 : RecordingNeighbours::GetPlayerIndex(a_pEntity);
	}
	TINT GetPlayerScore(TINT) override { return m_iScore; }
	void AddPaintedTrees(TINT a_iPlayer, TINT a_iDelta) override { Log(Text("Trees(%d,%d)", a_iPlayer, a_iDelta)); }
	void NotifyTreeChanged(TerrainTypes::Instance*) override { Log("TreeNotify"); }
	TUINT32 GetTreeColour(TINT a_iColour) override { return 0xFF000000u | TUINT32(a_iColour); }
	void PlaySwapSound(const TCHAR* a_szTexture, const Varen::TVector4&) override
	{
		Log(std::string("SwapSound(") + a_szTexture + ")");
	}
	// The colour sits in the third byte here but in the lowest in GetTreeColour: colour 3 gives
	// 0xFF030000 and 0xFF000003.
	TUINT32 GetLandmarkGlowColour(TINT a_iColour) override { return 0xFF000000u | (TUINT32(a_iColour) << 16); }

	static std::string Text(const char* a_szFormat, int a_iA, int a_iB)
	{
		char szText[64];
		std::snprintf(szText, sizeof(szText), a_szFormat, a_iA, a_iB);
		return szText;
	}

	std::map<ABaseEntity*, int> m_mapPlayers;
	int m_iScore = 0;
};

class KindsFixture : public BuildingFixture
{
protected:
	void SetUp() override
	{
		BuildingFixture::SetUp();
		// The base SetUp numbered only the heroes of m_oN, so those of m_oKinds are numbered again
		// here.
		for (int i = 0; i < RecordingNeighbours::NUM_HEROES; i++) m_oKinds.m_aHeroes[i].m_iPlayer = i;
		APaintNeighbours::Install(&m_oKinds);
		ASSERT_TRUE(m_oRender.Create());
		ASSERT_TRUE(m_oRender.CreateDisplay(m_oRender.m_oParams));
		ASSERT_TRUE(Varen::TSystemManager::Create());
	}

	void TearDown() override
	{
		// The system manager goes first, while the base fixture's objects and the installed
		// neighbours still exist.
		Varen::TSystemManager::Destroy();
		BuildingFixture::TearDown();
	}

	// A player entity (flag FLAG_Player) whose colour the neighbours give.
	ABaseEntity* Player(int a_iColour)
	{
		// The id is taken before the entity is added: 100 for the first, 102 when two entities of
		// either kind already exist.
		ProbeEntity* pEntity = AddEntity(int(100 + m_vecEntities.size()), false);
		pEntity->SetFlags(pEntity->GetFlags() | ABaseEntity::FLAG_Player);
		m_oKinds.m_mapPlayers[pEntity] = a_iColour;
		return pEntity;
	}

	void Contact(int a_iInstance, ABaseEntity* a_pEntity)
	{
		ABuildingManager::OnInstanceContact(Instance(a_iInstance), a_pEntity, Varen::TVector4(1, 2, 3, 1));
	}

	// One frame of a_fStep seconds.
	void Frame(float a_fStep = 1.0f / 60.0f)
	{
		// Both updates run inside the open scene, the system manager's before the building
		// manager's. Only the latter receives a_fStep.
		m_oRender.BeginScene();
		Varen::TSystemManager::GetSingleton()->Update();
		m_pManager->Update(a_fStep);
		m_oRender.EndScene();
	}

	void Frames(float a_fSeconds, float a_fStep = 1.0f / 60.0f)
	{
		for (float fTime = 0.0f; fTime < a_fSeconds - 1e-6f; fTime += a_fStep) Frame(a_fStep);
	}

	std::vector<std::string> TakeCalls()
	{
		std::vector<std::string> vecCalls;
		// Swapping empties the log, so the next call returns only what was recorded since.
		vecCalls.swap(m_oKinds.m_vecCalls);
		return vecCalls;
	}

	KindNeighbours m_oKinds;
	GameRenderTest::TestRender m_oRender;
};

} // namespace BuildingTest
