#pragma once
// What the help display and the help triggers ask of the subsystems built after them: the user
// interface (the active scene, transitions and presses, the help scenes and help boxes), the game
// status with its level data, the options, the challenge manager and the player manager. One
// instance is installed at a time (tests install a recording one); the default answers as a
// single-player program without those subsystems: no help scene or box exists, every count is 0
// and no level mode, sprint, multiplayer or story level is known. Each operation moves to its
// real owner once that exists.

#include "engine/Core/TTypes.h"

class APlomEntity;
class ABaseEntity;
class APlomHelpHud;
class APropTriggerHelp;
class TXUIScene;

class AHelpNeighbours
{
public:
	// The help scenes that CreateHelpScene makes, by the class scene 0 of their resource must
	// have.
	enum HELPSCENE : TINT
	{
		HELPSCENE_Speech,     // APlomHelpScene of "helphud.xur"
		HELPSCENE_FullScreen, // APlomHelpFullScreen of "<topic>.xur"
	};

	AHelpNeighbours() = default;
	virtual ~AHelpNeighbours() = default;

	AHelpNeighbours(const AHelpNeighbours&) = delete;
	AHelpNeighbours& operator=(const AHelpNeighbours&) = delete;

	// The installed instance, or the default one.
	static AHelpNeighbours& Get();
	// Returns the previous instance (null for the default); null restores the default.
	static AHelpNeighbours* Install(AHelpNeighbours* a_pNeighbours);

	// The user interface (TXUI): the active scene is the in-game root (APlomInGame); a TransTo or
	// TransBackFrom scene is set or a control press is pending. Both ask the game states' services.
	virtual TBOOL IsInGameRootActive();
	virtual TBOOL IsUIBusy();
	// Not built yet: TXUI::FindResource and TXUI::CreateSceneByIndex (scene 0), with the class test
	// of APlomHelpScene or APlomHelpFullScreen; null when the resource or the scene is missing.
	virtual TXUIScene* CreateHelpScene(const TCHAR* /*a_szResource*/, HELPSCENE) { return TNULL; }
	// Not built yet: TXUI::PushScene (a null a_pFrom: the current scene).
	virtual void PushScene(TXUIScene* /*a_pFrom*/, TXUIScene* /*a_pScene*/) {}
	// Not built yet: APlomHelpScene::SetText (the text replaces the message id's when not null),
	// SetSpeaker and ShowCountPage (found, total), and the help trigger a help scene remembers.
	virtual void SetHelpText(TXUIScene*, TINT /*a_iMessageID*/, const TWCHAR* /*a_wszText*/) {}
	virtual void SetHelpSpeaker(TXUIScene*, TINT /*a_iSpeaker*/) {}
	virtual void ShowHelpCountPage(TXUIScene*, TINT /*a_iFound*/, TINT /*a_iTotal*/) {}
	virtual void SetSceneHelpTrigger(TXUIScene*, APropTriggerHelp*) {}
	// Not built yet: APlomHelpFullScreen::SetTopic and SetTitle.
	virtual void SetFullscreenTopic(TXUIScene*, TINT /*a_iTopic*/) {}
	virtual void SetFullscreenTitle(TXUIScene*, const TWCHAR* /*a_wszTitle*/) {}
	// Not built yet: APlomHelpHud::ShowHelp (message id, seconds, speaker, text) and Hide.
	virtual void ShowHelpBox(APlomHelpHud*, TINT /*a_iMessageID*/, TFLOAT /*a_fTime*/, TINT /*a_iSpeaker*/,
	                         const TWCHAR* /*a_wszText*/) {}
	virtual void HideHelpBox(APlomHelpHud*) {}

	// Not built yet: AGameStatus: the level mode (1 free paint), the level properties' sprint
	// flag, the level data's multiplayer flag and the story level's index (-1 for none).
	virtual TINT GetLevelMode() { return -1; }
	virtual TBOOL IsSprintLevel() { return TFALSE; }
	virtual TBOOL IsMultiplayerLevel() { return TFALSE; }
	virtual TINT GetStoryLevelIndex() { return -1; }
	// Not built yet: the level data's counted help points: the level's total (element 5 of the
	// level totals) and player 0's found count.
	virtual void AddHelpPointToTotal() {}
	virtual void AddHelpPointFound() {}
	virtual TINT GetHelpPointsTotal() { return 0; }
	virtual TINT GetHelpPointsFound() { return 0; }
	// Not built yet: AOptions' flag 0x10, which allows the help scene and boxes outside the
	// in-game root scene.
	virtual TBOOL IsHelpAllowedAnywhere() { return TFALSE; }
	// Not built yet: AChallengeManager's briefing flag.
	virtual TBOOL IsChallengeBriefingUp() { return TFALSE; }
	// Not built yet: APlayerManager::GetPlayerPlom (null for none), the player record's hold flag
	// and APlayerManager::PlomData::IsInCameraSequence.
	virtual APlomEntity* GetPlayerHero(TINT /*a_iPlayer*/) { return TNULL; }
	virtual TBOOL IsPlayerHeld(TINT /*a_iPlayer*/) { return TFALSE; }
	virtual TBOOL IsInCameraSequence(TINT /*a_iPlayer*/) { return TFALSE; }
	// The entity of the hero's current Z-jump target (APlomZJumpComponent::GetCurrentTarget); null
	// for none or a target that is no entity.
	virtual ABaseEntity* GetZJumpTarget(APlomEntity* a_pHero);

private:
	static AHelpNeighbours* ms_pInstalled;
};
