#pragma once
// A trigger volume that puts a help text on screen: when the hero enters it (automatic), when the
// player asks for help inside it (on request), or when another entity fires it. It shows one of
// five displays (HELPTYPE). Help triggers chain: a help trigger that another trigger targets
// waits for message 43 before it shows on entry, and a help trigger's targets hear from it only
// when the help it opened is closed (43 to help triggers, its message to the others).
//
// The statics are the game's single help display, which challenges, the hero, pickups, the game
// status and the player manager use too: ShowHelp, ShowTutorialHelp, HideHelp and the full-screen
// help's container and topic. Creating or destroying any help trigger makes every tip kind
// available again.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "game/Entities/APropTrigger.h"

class APlomHelpHud;
namespace Varen {
class TXUIScene;
}

class APropTriggerHelp : public APropTrigger
{
	TDECLARE_CLASS(APropTriggerHelp, APropTrigger)

public:
	enum HELPTYPE : TINT
	{
		HELPTYPE_None = -1,
		HELPTYPE_Speech = 0,     // the speech-page help scene of "helphud.xur", with a speaker
		HELPTYPE_FullScreen = 1, // a full-screen help topic from its own container
		HELPTYPE_HudBox = 2,     // the HUD's help box with speaker heads
		HELPTYPE_LetterBox = 3,  // the letterbox view's help box; only while a camera sequence runs
		HELPTYPE_CountPoint = 4, // the speech-page scene with the level's count page
	};

	enum HELPFLAG : TUINT8
	{
		HELPFLAG_Armed = 0x1,
		// A challenge message disarmed it: the arming rule keeps it disarmed.
		HELPFLAG_ChallengeDisarmed = 0x2,
		// This counted help point has been counted.
		HELPFLAG_Counted = 0x4,
		// Shows when the hero enters; without it only on request.
		HELPFLAG_Automatic = 0x8,
	};

	// The messages a help trigger hears beyond a trigger's.
	enum HELPMESSAGE : TINT
	{
		MESSAGE_CHALLENGELINKED = 35,
		MESSAGE_ARM = 43,
	};

	// Topics of the full-screen help table.
	static constexpr TINT NUM_TOPICS = 18;
	static constexpr TFLOAT DEFAULT_DISPLAY_TIME = 5.0f;
	// Characters of a full-screen help container's path, terminator included.
	static constexpr TINT HELP_PATH_SIZE = 128;

	APropTriggerHelp();
	~APropTriggerHelp() override;

	void ReadParams(const AEntityLoader::EntityData& a_rData) override;
	void OnLevelLoaded() override;
	void OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket) override;
	void SetBoundingExtents(Varen::TVector4 a_vHalfExtents) override;
	void OnReset(ABaseEntity* a_pCaller) override;
	TBOOL CanBeTriggeredBy(ABaseEntity* a_pActivator) override;
	void OnTriggered() override;
	// 43 to every help target, the message id to the others; no despawn test, no building
	// instances, no camera shakes. The help scenes call it when they close.
	void SendToTargets(ABaseEntity* a_pCaller) override;

	// The player asked for help inside this on-request trigger.
	void ShowOnRequest();
	// Counts this help point for player 0, once until the trigger is reset.
	void MarkCountShown();

	TINT GetMessageID() const { return m_iMessageID; }
	TINT GetShotID() const { return m_iShotID; }
	TINT GetTopic() const { return m_iTopic; }
	TINT GetHelpType() const { return m_iHelpType; }
	TINT GetSpeaker() const { return m_iSpeaker; }
	TUINT8 GetHelpFlags() const { return m_uiHelpFlags; }
	TFLOAT GetDisplayTime() const { return m_fDisplayTime; }

	// Shows a help (a_pTrigger may be null; a non-null a_wszText replaces the message id's text).
	// Nothing in free paint, and a tip never replaces a help on screen unless forced.
	static void ShowHelp(APropTriggerHelp* a_pTrigger, TINT a_iHelpType, TINT a_iMessageID, TINT a_iTopic, TBOOL a_bTip,
	                     TFLOAT a_fTime, TINT a_iSpeaker, const TWCHAR* a_wszText, TBOOL a_bForce);
	// A tip of one kind (one bit), once per kind until a help trigger is created or destroyed;
	// only in the first story level, never in sprint or multiplayer levels.
	static void ShowTutorialHelp(TUINT32 a_uiKind);
	// The locale string of a tip kind, -1 for a kind without one.
	static TINT GetTutorialString(TUINT32 a_uiKind);
	static void HideHelp();
	// The in-game state calls it once the topic's container is loaded.
	static void OpenFullscreenHelp(APropTriggerHelp* a_pTrigger);
	// The full-screen help scene calls it when it is destroyed.
	static void CloseFullscreenHelp();
	// A full-screen topic was requested and is not open yet.
	static TBOOL IsFullscreenHelpPending() { return ms_iCurrFullscreenTopic != -1 && !ms_bFullscreenOpen; }

	static TBOOL IsShowing() { return ms_bShowing; }
	// The help scenes and boxes clear it when their help goes.
	static void ClearHelpShown() { ms_bShowing = TFALSE; }
	static APlomHelpHud* GetHudHelpBox() { return ms_pHudHelpBox; }
	static TBOOL IsTip() { return ms_bTip; }
	static TBOOL IsBoxShowing() { return ms_bBoxShowing; }
	static void SetBoxShowing(TBOOL a_bShowing) { ms_bBoxShowing = a_bShowing; }
	static void SetHudHelpBox(APlomHelpHud* a_pBox) { ms_pHudHelpBox = a_pBox; }
	static void SetLetterBoxHelpBox(APlomHelpHud* a_pBox) { ms_pLetterBoxHelpBox = a_pBox; }
	static void SetChallengeHelp(TBOOL a_bOn) { ms_bChallengeHelp = a_bOn; }
	static TBOOL IsChallengeHelp() { return ms_bChallengeHelp; }
	static void SetGameFullscreenHelp(TBOOL a_bOn) { ms_bGameFullscreenHelp = a_bOn; }
	static TBOOL IsGameFullscreenHelp() { return ms_bGameFullscreenHelp; }
	// A topic outside the table is refused (reported) and leaves the current one.
	static void SetFullscreenTopic(TINT a_iTopic);
	static TINT GetFullscreenTopic() { return ms_iCurrFullscreenTopic; }
	static TINT GetFullscreenMessageID() { return ms_iCurrFullscreenMessageID; }
	static void SetReturnMenu(Varen::TXUIScene* a_pMenu) { ms_pReturnMenu = a_pMenu; }
	// The topic container, its memory bound to the running game's UI pool (the pools go with
	// each run of the application, the container stays).
	static Varen::TVRB* GetHelpVRB();
	static TUINT32 GetTutorialMask() { return ms_uiTutorialMask; }
	// Null for a topic outside the table.
	static const TCHAR* GetTopicName(TINT a_iTopic);

private:
	// Armed unless another trigger targets it or a challenge disarmed it; counted help points
	// are always armed.
	void ApplyArmingRule();
	void SetHelpFlags(TUINT8 a_uiFlags, TBOOL a_bOn)
	{
		m_uiHelpFlags = TUINT8(a_bOn ? (m_uiHelpFlags | a_uiFlags) : (m_uiHelpFlags & ~a_uiFlags));
	}
	// Clears player 0's hero's help trigger when it is this one.
	void ReleaseFromHero();

	TINT32 m_iMessageID;
	TINT32 m_iShotID;
	TINT8 m_iTopic;
	TINT8 m_iHelpType;
	TINT8 m_iSpeaker;
	TUINT8 m_uiHelpFlags;
	TFLOAT m_fDisplayTime;

	static TBOOL ms_bShowing;
	static TBOOL ms_bTip;
	static TBOOL ms_bBoxShowing;
	static TBOOL ms_bChallengeHelp;
	static TBOOL ms_bGameFullscreenHelp;
	// Set while the full-screen help scene is open.
	static TBOOL ms_bFullscreenOpen;
	static APlomHelpHud* ms_pHudHelpBox;
	static APlomHelpHud* ms_pLetterBoxHelpBox;
	static TUINT32 ms_uiTutorialMask;
	static Varen::TXUIScene* ms_pReturnMenu;
	static Varen::TVRB ms_oHelpVRB;
	static TINT8 ms_iCurrFullscreenTopic;
	static TINT32 ms_iCurrFullscreenMessageID;
};
