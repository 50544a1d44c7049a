#pragma once
// The ways through the booted sample game that the whole-program benchmarks take: the level
// road (the engine's test bed loaded by name to its continue prompt, into play and back to the front end)
// and the front end's menus (the menu in front at rest, the level selection, a level chosen and
// its music panel open), as the player's presses take them.

#include <cstring>
#include <string>

#include "bench/BenchSampleGame.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/GameInterface/AGameStateController.h"
#include "game/GameInterface/AGameStateServices.h"
#include "game/GameInterface/AInGameState.h"
#include "game/GameInterface/ALoadLevelState.h"
#include "game/GameInterface/AXUIState.h"
#include "game/MemoryCard/APlayerProfileManager.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"
#include "game/XUI/FrontEnd/APlomLevelSelection.h"

namespace BenchSampleGame {

// The game at the front end, taken through the level road to a level of the table (the test bed
// unless another is named) and back.
class LevelGame : public Game
{
public:
	// The test bed is in the test table, the other levels in the menus'.
	explicit LevelGame(int a_iMaxFrames, const char* a_szLevel = SampleData::TEST_BED_LEVEL)
	    : Game(a_iMaxFrames, std::strcmp(a_szLevel, SampleData::TEST_BED_LEVEL) == 0), m_szLevel(a_szLevel),
	      m_strDisplayName(a_szLevel, a_szLevel + std::strlen(a_szLevel))
	{
	}

	// Loads the level up to the continue prompt, running its frames with a_fnFrame; the frames it
	// took, or -1.
	template <class F>
	int LoadToPrompt(F a_fnFrame)
	{
		ChooseAsTheMenusDo();
		AGameStateServices::Get().LoadLevelByName(m_szLevel, m_strDisplayName.c_str());
		const ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == TNULL) return -1;
		int iFrames = 0;
		for (; pLoad->GetState() != ALoadLevelState::STATE_WaitForOK; iFrames++)
			if (iFrames == m_iMaxFrames || !a_fnFrame()) return -1;
		return QuietLog::Errors() == 0 ? iFrames : -1;
	}
	int LoadToPrompt()
	{
		return LoadToPrompt([this] { return Frame(); });
	}

	// From the continue prompt into play, past the level's start.
	bool StartPlay()
	{
		ALoadLevelState* pLoad = Varen::TObject::DynamicCast<ALoadLevelState>(Current());
		if (pLoad == TNULL) return false;
		pLoad->Continue();
		return FramesUntil([&] {
			const AInGameState* pGame = Varen::TObject::DynamicCast<AInGameState>(Current());
			return pGame != TNULL && !pGame->IsLevelStartPending();
		});
	}

	// From play back to the front end, as the pause menu's quit takes the game, with nothing of
	// the level left streaming.
	bool Leave()
	{
		m_pApplication->GetStateController()->ResetToBase();
		return FramesUntil([] { return AGameStateServices::Get().IsStreamingIdle(); });
	}

private:
	// What the debug menu's lists set before they load a level: a sprint's index; for an arena,
	// one player and game type 2.
	void ChooseAsTheMenusDo() const
	{
		AGameStatus* pStatus = AGameStatus::GetSingleton();
		if (pStatus == TNULL) return;
		for (TINT i = 0; i < AGameStatus::SprintLevel_NUMOF; i++)
			if (std::strcmp(AGameStatus::GetSprintLevelName(i), m_szLevel) == 0) pStatus->SetSprintLevel(i);
		if (std::strncmp(m_szLevel, "MP_", 3) != 0) return;
		if (APlayerManager* pPlayers = APlayerManager::GetSingleton()) pPlayers->SetNumPlayers(1);
		pStatus->SetMultiPlayerGameType(ARENA_GAME_TYPE);
	}

	static constexpr TINT ARENA_GAME_TYPE = 2;
	const char* m_szLevel;
	std::u16string m_strDisplayName;
};

// The level selection settled: no input blocked and its level panel's timeline still.
inline auto Settled(APlomLevelSelection* a_pLevels)
{
	return [a_pLevels] {
		return !Varen::TXUI::GetSingleton()->IsInputBlocked() && !a_pLevels->GetLevelPanel()->GetTimelineControl()->IsPlaying();
	};
}

// The game taken from the boot through the legal screen and the intro clips to the front end's
// menus.
class FrontEndGame : public Game
{
public:
	explicit FrontEndGame(int a_iMaxFrames) : Game(a_iMaxFrames) {}

	// The front end at rest: its root active, no transition or press running, the level
	// selection made from the streamed carousel.
	bool ReachFrontEnd()
	{
		return FramesUntil([this] {
			Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
			return Current() != TNULL && Current()->IsExactly(&TGetClass(AXUIState)) && pXUI != TNULL &&
			       Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene()) != TNULL && !pXUI->IsInputBlocked() &&
			       !m_pApplication->GetStateController()->IsFading(0) && pXUI->FindScene(u"LevelSelection") != TNULL;
		});
	}

	// From the menu in front into the level selection's map, settled, no level chosen; null when
	// the way was not there.
	APlomLevelSelection* OpenLevelSelection()
	{
		if (!ReachFrontEnd()) return TNULL;
		Varen::TXUI* pXUI = Varen::TXUI::GetSingleton();
		APlomFrontEnd* pRoot = Varen::TObject::DynamicCast<APlomFrontEnd>(pXUI->GetActiveScene());
		APlomLevelSelection* pLevels = Varen::TObject::DynamicCast<APlomLevelSelection>(pXUI->FindScene(u"LevelSelection"));
		Varen::TXUIScene* pFrom = Varen::TObject::DynamicCast<Varen::TXUIScene>(pRoot->GetFocusElement(0));
		if (pLevels == TNULL || pFrom == TNULL) return TNULL;
		// The profile of the splash's first run: slot 0, whose tracks and levels the menus offer.
		APlayerProfileManager* pProfiles = APlayerProfileManager::GetSingleton();
		if (pProfiles == TNULL) return TNULL;
		pProfiles->SetCurrentSaveSlot(0);
		pProfiles->SetCurrentProfileName(u"GobbixSave");
		if (pFrom != pLevels) {
			if (AGameStatus* pStatus = AGameStatus::GetSingleton()) pStatus->SetLevelMode(0);
			pLevels->Unlink();
			pRoot->AddChildTail(pLevels);
			pXUI->PushScene(pFrom, pLevels);
		}
		if (pLevels->GetLevelPanel() == TNULL || !FramesUntil(Settled(pLevels))) return TNULL;
		// Back to the map when a level is still chosen from the last visit.
		for (int i = 0; i < 3 && pLevels->IsLevelChosen(); i++) {
			pLevels->HandleButtonDown(Varen::TXUIScene::BUTTON_BACK, 0);
			if (!FramesUntil(Settled(pLevels))) return TNULL;
		}
		return pLevels->IsLevelChosen() ? TNULL : pLevels;
	}

	// From the menu in front into the level selection, level 0 chosen and its music panel open;
	// null when the way was not there.
	APlomLevelSelection* OpenMusicPanel()
	{
		APlomLevelSelection* pLevels = OpenLevelSelection();
		if (pLevels == TNULL) return TNULL;
		pLevels->OnPress(pLevels->GetLevelButton(0), 0);
		if (!FramesUntil(Settled(pLevels))) return TNULL;
		pLevels->OnPress(pLevels->GetPlayButton(), 0);
		if (!FramesUntil(Settled(pLevels))) return TNULL;
		return pLevels->GetMusicPanel() != TNULL && pLevels->GetMusicPanel()->IsVisible() ? pLevels : TNULL;
	}
};

} // namespace BenchSampleGame
