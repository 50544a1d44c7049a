#pragma once
// What the level flow triggers (instant death, respawn point, level exit) ask of the subsystems
// built after them: the game status and its level data, the music, the user interface, the
// current camera and the hero's animation. One instance is installed at a time (tests install a
// recording one); the default answers as a single-player program without those subsystems: the
// user interface never changes scenes and every call does nothing. Each operation moves to its
// real owner once that exists.

#include "engine/Core/TTypes.h"
#include "engine/Math/TVector4.h"

class APlomEntity;

class ALevelFlowNeighbours
{
public:
	ALevelFlowNeighbours() = default;
	virtual ~ALevelFlowNeighbours() = default;

	ALevelFlowNeighbours(const ALevelFlowNeighbours&) = delete;
	ALevelFlowNeighbours& operator=(const ALevelFlowNeighbours&) = delete;

	// The installed instance, or the default one.
	static ALevelFlowNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static ALevelFlowNeighbours* Install(ALevelFlowNeighbours* a_pNeighbours);

	// Not built yet: AGameStatus::GetLevelData's m_bMultiplayer.
	virtual TBOOL IsMultiplayerLevel() { return TFALSE; }
	// Not built yet: the level data's pause flag (the level timer stands still while it is set).
	virtual void SetLevelPaused(TBOOL /*a_bPaused*/) {}
	// Not built yet: AGameStatus::OnLevelComplete.
	virtual void OnLevelComplete() {}
	// Not built yet: AMusicManager::PlayLevelComplete.
	virtual void PlayLevelCompleteMusic() {}
	// Not built yet: TXUI::GetTransToScene, TXUI::GetTransBackFrom and TXUI::IsPressPending: a
	// scene transition or a control press under way.
	virtual TBOOL IsUIChanging() { return TFALSE; }
	// Not built yet: scene 0 of "letterbox.xur" (TXUI::FindResource, TXUI::CreateSceneByIndex)
	// pushed from the current scene (TXUI::PushScene).
	virtual void PushLetterBox() {}
	// ACameraManager's current camera: its position; false without one.
	virtual TBOOL GetCurrentCameraPosition(Varen::TVector4& a_rvOut);
	// Whether the hero's level-exit animation still runs (APlomAnimationComponent); false without
	// the component.
	virtual TBOOL IsHeroExitAnimationRunning(APlomEntity* a_pHero);

private:
	static ALevelFlowNeighbours* ms_pInstalled;
};
