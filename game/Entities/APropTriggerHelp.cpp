/*
 * Decides when a help trigger may show its help and drives the one display that all of them share
 * through statics. Messages arm, disarm or fire a trigger; CanBeTriggeredBy filters entry, and
 * OnTriggered passes the trigger's settings to ShowHelp. Speech pages and boxes appear at once.
 * Full-screen help takes two steps: ShowHelp stores the topic and queues its container, and
 * OpenFullscreenHelp later builds the scene from the stored values. CloseFullscreenHelp must
 * follow to release the container and clear the topic.
 */
#include "game/Entities/APropTriggerHelp.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/File/TAssetInit.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/AEntityNeighbours.h"
#include "game/Entities/APropNeighbours.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameInterface/AInGameState.h"
#include "game/Locale/ALocaleManager.h"
#include "game/Memory/AMemory.h"

TDEFINE_CLASS(APropTriggerHelp, APropTrigger);

// Set once a scene or box has been put up, not when full-screen help is merely queued.
TBOOL APropTriggerHelp::ms_bShowing = TFALSE;
// Marks the current help as a tip, which an automatic trigger may replace.
TBOOL APropTriggerHelp::ms_bTip = TFALSE;
TBOOL APropTriggerHelp::ms_bBoxShowing = TFALSE;
TBOOL APropTriggerHelp::ms_bChallengeHelp = TFALSE;
TBOOL APropTriggerHelp::ms_bGameFullscreenHelp = TFALSE;
TBOOL APropTriggerHelp::ms_bFullscreenOpen = TFALSE;
APlomHelpHud* APropTriggerHelp::ms_pHudHelpBox = TNULL;
APlomHelpHud* APropTriggerHelp::ms_pLetterBoxHelpBox = TNULL;
// One bit for each tip kind already used up.
TUINT32 APropTriggerHelp::ms_uiTutorialMask = 0;
Varen::TXUIScene* APropTriggerHelp::ms_pReturnMenu = TNULL;
Varen::TVRB APropTriggerHelp::ms_oHelpVRB;
// -1 means no topic. ShowHelp fills this and the message id for OpenFullscreenHelp, which receives
// neither as an argument.
TINT8 APropTriggerHelp::ms_iCurrFullscreenTopic = -1;
TINT32 APropTriggerHelp::ms_iCurrFullscreenMessageID = -1;

namespace {

// The position is the topic number, so the order must match the level data. Topic 3 gives
// "help_compass", used for both the container path and the scene name. Topic 0 is the general
// page, titled from a message id.
constexpr const TCHAR* s_aszTopics[APropTriggerHelp::NUM_TOPICS] = {
    "helpfullscreen", "help_zjump",    "help_plomvision", "help_compass",      "help_getcolour",     "help_grymcameras",
    "help_jump",      "help_landmarks", "help_mixcolour", "help_fightback",    "help_cameras",       "help_sooties",
    "help_heavysooties", "help_elitesooties", "help_jetbikes", "help_turrets", "help_tanks",         "help_leechbots"};

struct TutorialString
{
	TUINT32 m_uiKind;
	TINT m_iString;
};

// Pairs a tip's bit with its locale string. 4096 and 8192 have no entry, so GetTutorialString
// gives -1 for them.
constexpr TutorialString s_aTutorialStrings[] = {
    {1, 887},   {2, 879},   {4, 880},    {8, 881},    {16, 882},    {32, 883},    {64, 884},
    {128, 885}, {256, 886}, {512, 889}, {1024, 888}, {2048, 890}, {16384, 898}, {32768, 899}};

// Level mode of free paint, in which no help shows.
constexpr TINT PROP_TRIGGER_HELP_LEVELMODE_FreePaint = 1;
constexpr TFLOAT TUTORIAL_TIME = 5.0f;
constexpr TINT PLAYER_0 = 0;

TBOOL IsTopic(TINT a_iTopic)
{
	return a_iTopic >= 0 && a_iTopic < APropTriggerHelp::NUM_TOPICS;
}

APlomEntity* PlayerHero()
{
	// May be null; both users test the result before reaching for the hero's help trigger.
	return APropNeighbours::Get().GetPlayerHero(PLAYER_0);
}

} // namespace

APropTriggerHelp::APropTriggerHelp()
    : m_iMessageID(-1), m_iShotID(-1), m_iTopic(-1), m_iHelpType(HELPTYPE_None), m_iSpeaker(0), m_uiHelpFlags(0),
      m_fDisplayTime(DEFAULT_DISPLAY_TIME)
{
	ms_uiTutorialMask = 0;
}

Varen::TVRB* APropTriggerHelp::GetHelpVRB()
{
	// The pool is bound only while no container is loaded, so a loaded one keeps the memory it was
	// bound to.
	if (ms_oHelpVRB.GetHeader() == TNULL) AMemory::BindVRB(ms_oHelpVRB, AMemory::GetPool(AMemory::POOL_XUI));
	return &ms_oHelpVRB;
}

APropTriggerHelp::~APropTriggerHelp()
{
	HideHelp();
	ms_uiTutorialMask = 0;
	ms_oHelpVRB.Close();
	// The hero must not keep a trigger that is gone.
	ReleaseFromHero();
}

// ---- Parameters and level load ---------------------------------------------------------------

void APropTriggerHelp::ReadParams(const AEntityLoader::EntityData& a_rData)
{
	TINT32 iValue = -1;
	if (a_rData.GetInt(iValue, "LocaleID")) m_iMessageID = iValue;
	a_rData.GetInt(m_iShotID, "SSCAM_ID");
	// STRING_ID is only a second source, read when LocaleID gave no usable id.
	if (m_iMessageID < 0) a_rData.GetInt(m_iMessageID, "STRING_ID");
	// The topic names the files of the full-screen help: one outside the table is refused here.
	if (a_rData.GetInt(iValue, "Topic")) {
		// Topics 0 to 17 and -1, for none, are kept. 18 is logged and m_iTopic stays as it was.
		if (iValue == -1 || IsTopic(iValue))
			m_iTopic = TINT8(iValue);
		else
			Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Help trigger %d: Topic %d refused", a_rData.m_iID, iValue);
	}
	TINT8 iTriggerType = 0;
	a_rData.GetInt8(iTriggerType, "TriggerType");
	// Type 0 shows on entry and any other type only on request. A trigger without the parameter
	// starts from 0 too.
	SetHelpFlags(HELPFLAG_Automatic, iTriggerType == 0);
	a_rData.GetInt8(m_iHelpType, "HelpType");
	a_rData.GetFloat(m_fDisplayTime, "DisplayTime");
	a_rData.GetInt8(m_iSpeaker, "Speaker");
	// Each count point adds itself to the level's total while loading, the total that ShowHelp
	// later puts on the count page.
	if (m_iHelpType == HELPTYPE_CountPoint) APropNeighbours::Get().AddHelpPointToTotal();

	APropTrigger::ReadParams(a_rData);
	SetHashed(m_iHelpType == HELPTYPE_LetterBox);
}

void APropTriggerHelp::OnLevelLoaded()
{
	APropTrigger::OnLevelLoaded();
	ApplyArmingRule();
	// A help target loaded before this trigger armed itself before it knew it was linked.
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (pTarget != TNULL && pTarget->IsA(&TGetClass(APropTriggerHelp)))
			static_cast<APropTriggerHelp*>(pTarget)->ApplyArmingRule();
	}
}

void APropTriggerHelp::ApplyArmingRule()
{
	// A help that another trigger links to starts disarmed and waits for MESSAGE_ARM. A count
	// point ignores both the link and the challenge mark.
	const TBOOL bWaits = m_iHelpType != HELPTYPE_CountPoint &&
	                     (GetLinkingTrigger() != TNULL || (m_uiHelpFlags & HELPFLAG_ChallengeDisarmed));
	SetHelpFlags(HELPFLAG_Armed, !bWaits);
}

// ---- Messages and firing ---------------------------------------------------------------------

void APropTriggerHelp::OnMessage(ABaseEntity* a_pCaller, AEntityIOPacket* a_pPacket)
{
	const TINT iMessage = a_pPacket->GetMessage();
	// A count point fired by another entity is disarmed and shows nothing.
	if (iMessage == AEntityIOPacket::MESSAGE_TRIGGER && m_iHelpType == HELPTYPE_CountPoint) {
		SetHelpFlags(HELPFLAG_Armed, TFALSE);
		return;
	}
	const TBOOL bSpent = (m_uiTriggerFlags & TRIGGERFLAG_Fired) && (m_uiTriggerFlags & TRIGGERFLAG_TriggerOnce);
	// Automatic, disarmed and spent triggers take this branch, where arming messages are handled.
	// An armed trigger on request goes past it to the hero handling below.
	if (!(m_uiHelpFlags & HELPFLAG_Armed) || (m_uiHelpFlags & HELPFLAG_Automatic) || bSpent) {
		switch (iMessage) {
		case MESSAGE_ARM:
		// Arming leaves the challenge mark in place, so the next reset disarms the trigger again
		// through ApplyArmingRule.
		case MESSAGE_CHALLENGESTARTED: SetHelpFlags(HELPFLAG_Armed, TTRUE); return;
		case MESSAGE_CHALLENGELINKED:
		case MESSAGE_CHALLENGERESET:
		case MESSAGE_CHALLENGEENDED:
			SetHelpFlags(HELPFLAG_Armed, TFALSE);
			SetHelpFlags(HELPFLAG_ChallengeDisarmed, TTRUE);
			return;
		default: APropTrigger::OnMessage(a_pCaller, a_pPacket); return;
		}
	}
	// Armed and on request: the hero standing inside holds the trigger until it leaves.
	if (APlomEntity* pHero = PlayerHero()) {
		if (iMessage == AEntityIOPacket::MESSAGE_TOUCHED && pHero->GetHelpTrigger() != this) pHero->SetHelpTrigger(this);
		// Only the trigger being held is let go. If the hero has meanwhile entered an overlapping
		// help volume, leaving this one must not clear the other.
		if (iMessage == MESSAGE_LEFT && pHero->GetHelpTrigger() == this) pHero->SetHelpTrigger(TNULL);
	}
	APropTrigger::OnMessage(a_pCaller, a_pPacket);
}

TBOOL APropTriggerHelp::CanBeTriggeredBy(ABaseEntity* a_pActivator)
{
	const TUINT8 uiAutomaticArmed = HELPFLAG_Armed | HELPFLAG_Automatic;
	// Both bits must be set: flags of 0x8 alone, automatic but disarmed, are refused. A help on
	// screen also blocks entry unless it is a tip.
	if ((m_uiHelpFlags & uiAutomaticArmed) != uiAutomaticArmed || (ms_bShowing && !ms_bTip)) return TFALSE;
	APropNeighbours& rN = APropNeighbours::Get();
	if (rN.IsChallengeBriefingUp() || rN.IsUIChanging()) return TFALSE;
	if (rN.IsPlayerHeld(PLAYER_0)) return TFALSE;
	// The comparison works both ways: a letterbox help needs a running camera sequence, and every
	// other type needs none.
	if (rN.IsInCameraSequence(PLAYER_0) != (m_iHelpType == HELPTYPE_LetterBox)) return TFALSE;
	return APropTrigger::CanBeTriggeredBy(a_pActivator);
}

void APropTriggerHelp::OnTriggered()
{
	// An automatic help shows by itself once, and afterwards only on request.
	if (!(m_uiTriggerFlags & TRIGGERFLAG_TriggerOnce)) SetHelpFlags(HELPFLAG_Automatic, TFALSE);
	// The help is passed as no tip, so ShowHelp does not turn it away when another help is
	// showing.
	ShowHelp(this, m_iHelpType, m_iMessageID, m_iTopic, TFALSE, m_fDisplayTime, m_iSpeaker, TNULL, TFALSE);
}

void APropTriggerHelp::ShowOnRequest()
{
	OnTriggered();
	// This path does not go through CanBeTriggeredBy or the base message handler, so the fired
	// flag is set by hand. For a trigger that fires once, it makes OnMessage treat it as spent.
	SetTriggerFlags(TRIGGERFLAG_Fired, TTRUE);
	// The hero has to touch the volume again before the trigger can be held for another request.
	ReleaseFromHero();
}

void APropTriggerHelp::ReleaseFromHero()
{
	APlomEntity* pHero = PlayerHero();
	if (pHero != TNULL && pHero->GetHelpTrigger() == this) pHero->SetHelpTrigger(TNULL);
}

void APropTriggerHelp::SendToTargets(ABaseEntity* a_pCaller)
{
	for (TINT i = 0; i < GetNumEntityTargets(); i++) {
		ABaseEntity* pTarget = GetEntityTarget(i);
		if (pTarget == TNULL) continue;
		const TBOOL bHelp = pTarget->IsA(&TGetClass(APropTriggerHelp));
		AEntityIOPacket oPacket(bHelp ? MESSAGE_ARM : GetMessageToSend(), 0);
		pTarget->OnMessage(a_pCaller, &oPacket);
	}
}

void APropTriggerHelp::SetBoundingExtents(Varen::TVector4 a_vHalfExtents)
{
	// The help type decides which base version runs, so m_iHelpType must be read before the
	// extents are set.
	if (m_iHelpType == HELPTYPE_LetterBox)
		AInvisibleEntity::SetBoundingExtents(a_vHalfExtents);
	else
		APropTrigger::SetBoundingExtents(a_vHalfExtents);
}

void APropTriggerHelp::OnReset(ABaseEntity* a_pCaller)
{
	HideHelp();
	ApplyArmingRule();
	// Lets MarkCountShown count this point again after the reset.
	SetHelpFlags(HELPFLAG_Counted, TFALSE);
	APropTrigger::OnReset(a_pCaller);
}

void APropTriggerHelp::MarkCountShown()
{
	if (m_uiHelpFlags & HELPFLAG_Counted) return;
	SetHelpFlags(HELPFLAG_Counted, TTRUE);
	APropNeighbours::Get().AddHelpPointFound();
}

// ---- The help display --------------------------------------------------------------------------

void APropTriggerHelp::HideHelp()
{
	// Only flags change here: no scene or box is closed, and a queued full-screen topic stays
	// stored.
	ms_bShowing = TFALSE;
	ms_bTip = TFALSE;
	ms_bBoxShowing = TFALSE;
	ms_bChallengeHelp = TFALSE;
}

void APropTriggerHelp::ShowHelp(APropTriggerHelp* a_pTrigger, TINT a_iHelpType, TINT a_iMessageID, TINT a_iTopic,
                                TBOOL a_bTip, TFLOAT a_fTime, TINT a_iSpeaker, const TWCHAR* a_wszText, TBOOL a_bForce)
{
	APropNeighbours& rN = APropNeighbours::Get();
	// Speech, full-screen and HUD box help depend on this; the letterbox box and the count page do
	// not.
	const TBOOL bHudAllowed = rN.IsHelpAllowedAnywhere() || rN.IsInGameRootActive();
	if (AEntityNeighbours::Get().GetLevelMode() == PROP_TRIGGER_HELP_LEVELMODE_FreePaint) return;
	if (!a_bForce && ms_bShowing && a_bTip) return;

	if (a_iHelpType == HELPTYPE_CountPoint || (a_iHelpType == HELPTYPE_Speech && bHudAllowed)) {
		// Without a user interface there is no scene and nothing shows.
		Varen::TXUIScene* pScene = rN.CreateHelpScene("helphud.xur", APropNeighbours::HELPSCENE_Speech);
		if (pScene == TNULL) return;
		rN.SetHelpText(pScene, a_iMessageID, a_wszText);
		rN.SetSceneHelpTrigger(pScene, a_pTrigger);
		if (a_iHelpType == HELPTYPE_CountPoint) {
			// Counts the point before the totals are read, so the page includes it: with 4 found
			// before, it shows 5.
			if (a_pTrigger != TNULL) a_pTrigger->MarkCountShown();
			rN.ShowHelpCountPage(pScene, rN.GetHelpPointsFound(), rN.GetHelpPointsTotal());
		} else {
			rN.SetHelpSpeaker(pScene, a_iSpeaker);
		}
		ms_bTip = a_bTip;
		ms_bShowing = TTRUE;
		return;
	}

	APlomHelpHud* pBox = TNULL;
	// The box pointers are null until SetHudHelpBox or SetLetterBoxHelpBox is given one; until
	// then such a help shows nothing.
	if (a_iHelpType == HELPTYPE_HudBox && a_iMessageID != -1 && bHudAllowed) pBox = ms_pHudHelpBox;
	if (a_iHelpType == HELPTYPE_LetterBox && a_iMessageID != -1) pBox = ms_pLetterBoxHelpBox;

	if (a_iHelpType == HELPTYPE_FullScreen && bHudAllowed) {
		TASSERT_SITE(a_iTopic != -1, "a_iFullScreenTopic != -1", "TASSERT");
		// The topic names the container's path: one outside the table builds none.
		if (!IsTopic(a_iTopic)) {
			if (a_iTopic != -1) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Full-screen help topic %d refused", a_iTopic);
			return;
		}
		AInGameState* pInGame = AInGameState::GetCurrent();
		TASSERT_SITE(pInGame != TNULL, "pGameState->IsA( &TGetClass( AInGameState ) )", "TASSERT");
		if (pInGame == TNULL) return;
		// From here IsFullscreenHelpPending is true, until the scene opens or the help is closed.
		ms_iCurrFullscreenTopic = TINT8(a_iTopic);
		ms_iCurrFullscreenMessageID = a_iMessageID;
		TCHAR szPath[HELP_PATH_SIZE];
		// The path has the form data/xui/, language code, topic name and .vrb. snprintf cuts a
		// longer one to the buffer and still ends it with a null.
		std::snprintf(szPath, sizeof(szPath), "data/xui/%s/%s.vrb", ALocaleManager::GetCurrentLanguageCode(),
		              GetTopicName(a_iTopic));
		// A HUD box still on screen is taken down before the full-screen help is queued.
		if (ms_bBoxShowing) {
			rN.HideHelpBox(ms_pHudHelpBox);
			ms_bBoxShowing = TFALSE;
		}
		pInGame->QueueFullscreenHelp(GetHelpVRB(), szPath, a_pTrigger);
	}

	if (pBox != TNULL) {
		rN.ShowHelpBox(pBox, a_iMessageID, a_fTime, a_iSpeaker, a_wszText);
		ms_bTip = a_bTip;
		ms_bShowing = TTRUE;
		ms_bBoxShowing = TTRUE;
	} else if (ms_bShowing) {
		ms_bTip = a_bTip;
	}
}

TINT APropTriggerHelp::GetTutorialString(TUINT32 a_uiKind)
{
	// Only an exact match counts, so two kinds joined, such as 3, give -1.
	for (const TutorialString& rEntry : s_aTutorialStrings)
		if (rEntry.m_uiKind == a_uiKind) return rEntry.m_iString;
	return -1;
}

void APropTriggerHelp::ShowTutorialHelp(TUINT32 a_uiKind)
{
	APropNeighbours& rN = APropNeighbours::Get();
	if (rN.IsSprintLevel() || AEntityNeighbours::Get().IsMultiplayerLevel() || rN.GetStoryLevelIndex() != 0) return;
	// Tested before the kind is marked as used, so a tip held back by another help can still come
	// later.
	if ((ms_uiTutorialMask & a_uiKind) || ms_bShowing || ms_bTip || rN.IsPlayerHeld(PLAYER_0)) return;
	// A kind without a string is used up all the same.
	ms_uiTutorialMask |= a_uiKind;
	const TINT iString = GetTutorialString(a_uiKind);
	if (iString < 0) return;
	// Kind 4, for example, shows string 880 for five seconds as a tip without a trigger. Asked for
	// again, it stops at the mask test.
	ShowHelp(TNULL, HELPTYPE_HudBox, iString, -1, TTRUE, TUTORIAL_TIME, 0, TNULL, TFALSE);
}

// ---- Full-screen help --------------------------------------------------------------------------

const TCHAR* APropTriggerHelp::GetTopicName(TINT a_iTopic)
{
	return IsTopic(a_iTopic) ? s_aszTopics[a_iTopic] : TNULL;
}

void APropTriggerHelp::SetFullscreenTopic(TINT a_iTopic)
{
	if (a_iTopic != -1 && !IsTopic(a_iTopic)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Full-screen help topic %d refused", a_iTopic);
		return;
	}
	ms_iCurrFullscreenTopic = TINT8(a_iTopic);
}

void APropTriggerHelp::OpenFullscreenHelp(APropTriggerHelp* a_pTrigger)
{
	// Without a loaded container there are no assets to set up, but the scene is still tried.
	if (ms_oHelpVRB.GetHeader() != TNULL) {
		Varen::TMemoryHeap* pPrevious = AMemory::SetVRBHeap(AMemory::GetPool(AMemory::POOL_XUI));
		Varen::TAssetInit::InitAssets(&ms_oHelpVRB, TTRUE, 0);
		// Puts the earlier heap back at once, so the UI pool serves only this container's setup.
		AMemory::SetVRBHeap(pPrevious);
	}
	TASSERT_SITE(ms_iCurrFullscreenTopic != -1, "sm_iCurrFullscreenTopic != -1", "TASSERT");
	const TCHAR* szTopic = GetTopicName(ms_iCurrFullscreenTopic);
	APropNeighbours& rN = APropNeighbours::Get();
	TCHAR szResource[HELP_PATH_SIZE];
	Varen::TXUIScene* pScene = TNULL;
	// With no valid topic the name is null, no scene is made and the help is closed again below.
	if (szTopic != TNULL) {
		std::snprintf(szResource, sizeof(szResource), "%s.xur", szTopic);
		pScene = rN.CreateHelpScene(szResource, APropNeighbours::HELPSCENE_FullScreen);
	}
	// Nothing will close a scene that was not made: the container and the topic go now.
	if (pScene == TNULL) {
		CloseFullscreenHelp();
		return;
	}
	// A special topic has its number passed to the scene. The general page, topic 0, takes its
	// title from the stored message id and goes untitled without one.
	if (ms_iCurrFullscreenTopic != 0) {
		rN.SetFullscreenTopic(pScene, ms_iCurrFullscreenTopic);
	} else {
		TASSERT_SITE(ms_iCurrFullscreenMessageID != -1, "sm_iCurrFullscreenMessageID != -1", "TASSERT");
		const Varen::T2Locale* pLocale = Varen::T2Locale::GetSingleton();
		if (ms_iCurrFullscreenMessageID != -1 && pLocale != TNULL)
			rN.SetFullscreenTitle(pScene, pLocale->GetString(ms_iCurrFullscreenMessageID));
	}
	rN.SetSceneHelpTrigger(pScene, a_pTrigger);
	ms_bShowing = TTRUE;
	// Set only once the scene exists; this ends the pending state.
	ms_bFullscreenOpen = TTRUE;
	rN.PushScene(ms_pReturnMenu, pScene);
}

void APropTriggerHelp::CloseFullscreenHelp()
{
	// The assets are released before Close, while the container still has its header. One that
	// never loaded skips this step.
	if (ms_oHelpVRB.GetHeader() != TNULL) Varen::TAssetInit::DeinitAssets(&ms_oHelpVRB);
	ms_oHelpVRB.Close();
	// Clearing the topic together with ms_bFullscreenOpen matters: a topic left here would make
	// the help look pending again. ms_bShowing is not changed here.
	ms_iCurrFullscreenTopic = -1;
	ms_iCurrFullscreenMessageID = -1;
	ms_pReturnMenu = TNULL;
	ms_bGameFullscreenHelp = TFALSE;
	ms_bFullscreenOpen = TFALSE;
}
