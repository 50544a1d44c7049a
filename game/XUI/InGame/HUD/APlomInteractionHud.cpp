/*
 * Drives a floating button prompt in one of two modes, fixed by the scene's id at creation. Each
 * Tick first moves the scene over the stored world anchor, then lets the A or Z mode pick a prompt
 * and a new anchor, so a new anchor takes effect on the following Tick. m_ePrompt remembers the
 * choice, and the show methods return early while it is unchanged, so an animation isn't restarted
 * every frame. Swing and attack messages play on a control of the main HUD instead of this scene's
 * visual.
 */
#include "game/XUI/InGame/HUD/APlomInteractionHud.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIText.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomInteractionHud, TXUIScene);

namespace {

// Hero flag of the level exit: no door prompt while it is set.
constexpr TUINT32 kInteractionLevelExitFlag = 0x40000000u;

const TWCHAR* InteractionLocale(TINT a_iString)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iString) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

TBOOL InteractionIdIs(const TXUIElement* a_pElement, const TWCHAR* a_wszId)
{
	return a_pElement->GetID() != TNULL && T2String16::Compare(a_pElement->GetID(), a_wszId) == 0;
}

TXUIElement* InteractionVisual(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl)))
	           ? static_cast<TXUIControl*>(a_pElement)->GetVisual()
	           : TNULL;
}

void InteractionShow(TXUIElement* a_pParent, const TWCHAR* a_wszName, TBOOL a_bShow)
{
	TXUIElement* pChild = a_pParent != TNULL ? a_pParent->FindChildElement(a_wszName) : TNULL;
	if (pChild != TNULL) pChild->SetVisible(a_bShow);
}

} // namespace

void APlomInteractionHud::OnCreated()
{
	// Any id other than InteractionHud2 selects the Z mode; the assert only reports an unexpected
	// one.
	if (!InteractionIdIs(this, u"InteractionHud2")) {
		TASSERT_SITE(InteractionIdIs(this, u"InteractZJumpAttack"), "!T2String16::Compare( GetID(), \"InteractZJumpAttack\" )",
		             "TASSERT");
		m_bZJumpAttack = TTRUE;
	}
	TXUIElement* pVisual = GetVisual();
	m_pScaleGroup = pVisual != TNULL ? pVisual->FindChildElement(u"ScaleGroup") : TNULL;
}

void APlomInteractionHud::Tick(TFLOAT a_fDeltaTime)
{
	FollowAnchor();
	if (m_bZJumpAttack)
		TickZButton();
	else
		TickAButton();
	// An ended scene is gone after its own update.
	const TBOOL bEnding = (m_uiSceneFlags & SCENEFLAG_ENDREQUESTED) != 0;
	TXUIScene::Tick(a_fDeltaTime);
	// bEnding is tested first so that no member is read once the scene may be gone.
	if (!bEnding && m_pScaleGroup != TNULL) UpdatePlatformElements(m_pScaleGroup, TFALSE);
}

void APlomInteractionHud::FollowAnchor()
{
	// The origin is the initial value and stands for no anchor yet, so the scene stays where it
	// is.
	if (m_vPosition.x == 0.0f && m_vPosition.y == 0.0f && m_vPosition.z == 0.0f) return;
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	// The projection overwrites its argument, so it works on a copy and m_vPosition stays in world
	// space.
	TVector4 vPoint = m_vPosition;
	if (!rN.ProjectToHeroView(rN.GetHero(0), vPoint)) return;
	// Centring example: a projected X of 400 and a width of 100 put the left edge at 350.
	SetPosition(vPoint.x - GetWidth() * 0.5f, vPoint.y - GetHeight() * 0.5f);
}

void APlomInteractionHud::TickAButton()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	APlomEntity* pHero = rN.GetHero(0);
	TVector4 vAnchor;
	// An offered challenge takes precedence over a wind cannon.
	if (rN.GetOfferedChallengePosition(vAnchor)) {
		m_vPosition = vAnchor;
		m_vPosition.y -= ENTITY_DROP;
		ShowAButton(PROMPT_Challenge);
	} else if (pHero != TNULL && rN.GetHeroState(pHero) != APlomEntity::STATE_CANNON &&
	           rN.GetWindCannonTarget(pHero, vAnchor)) {
		m_vPosition = vAnchor;
		m_vPosition.y -= ENTITY_DROP;
		ShowAButton(PROMPT_WindCannon);
	} else {
		// Hide plays once, because PROMPT_None fails this test on later ticks.
		if (m_ePrompt == PROMPT_WindCannon || m_ePrompt == PROMPT_Challenge) Hide();
		m_ePrompt = PROMPT_None;
	}
}

// The first matching case wins: swing, attack, locked node, Z-jump point, door, then nothing.
// Without a hero the current prompt is left as it is.
void APlomInteractionHud::TickZButton()
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	APlomEntity* pHero = rN.GetHero(0);
	if (pHero == TNULL) return;
	const TINT iState = rN.GetZJumpState(pHero);
	const TBOOL bTarget = rN.HasZJumpTarget(pHero);
	TVector4 vAnchor;

	if (iState == APlomZJumpComponent::STATE_TARGETING && bTarget && rN.IsSwingTarget(pHero)) {
		if (m_ePrompt == PROMPT_Swing) return;
		// The swing message appears on the main HUD, so this scene's own button must be hidden. A
		// previous attack message needs no hiding, as it uses the same control and is overwritten.
		if (m_ePrompt == PROMPT_ZJump || m_ePrompt == PROMPT_WindCannon || m_ePrompt == PROMPT_Challenge) Hide();
		m_ePrompt = PROMPT_Swing;
		ShowSwingMessage(STRING_SWING);
		return;
	}
	// At a point or an aim node the attack prompt needs no target; a landmark lock needs one the
	// hero can attack.
	if (iState == APlomZJumpComponent::STATE_ATPOINT || iState == APlomZJumpComponent::STATE_AIMNODE ||
	    (iState == APlomZJumpComponent::STATE_TARGETLMARK && bTarget && rN.CanAttackTarget(pHero))) {
		if (m_ePrompt == PROMPT_Attack) return;
		if (m_ePrompt == PROMPT_ZJump) Hide();
		m_ePrompt = PROMPT_Attack;
		ShowSwingMessage(STRING_ATTACK);
		return;
	}
	if (iState == APlomZJumpComponent::STATE_ONNODE) {
		if (rN.GetLockedTargetPosition(pHero, vAnchor)) m_vPosition = vAnchor;
		ShowZButton();
		return;
	}
	TBOOL bAnchor = iState != APlomZJumpComponent::STATE_HOP && rN.GetZJumpPointInReach(pHero, vAnchor);
	// Without a point in reach, interaction type 0 anchors the prompt to the hero instead.
	if (!bAnchor && rN.GetHudMessageInteractionType(pHero) == 0) {
		vAnchor = rN.GetHeroPosition(pHero);
		bAnchor = TTRUE;
	}
	if (bAnchor) {
		m_vPosition = vAnchor;
		m_vPosition.y -= POINT_DROP;
		ShowZButton();
		return;
	}
	if (IsDoorInReach(pHero, iState, bTarget, vAnchor)) {
		m_vPosition = vAnchor;
		m_vPosition.y -= ENTITY_DROP;
		ShowZButton();
		return;
	}
	if (m_ePrompt == PROMPT_None) return;
	// Both tests read the old prompt, so m_ePrompt is reset after them.
	if (m_ePrompt == PROMPT_ZJump) Hide();
	if ((m_ePrompt == PROMPT_Attack || m_ePrompt == PROMPT_Swing) && rN.GetHeroState(pHero) != APlomEntity::STATE_LMARK)
		HideSwing();
	m_ePrompt = PROMPT_None;
}

TBOOL APlomInteractionHud::IsDoorInReach(APlomEntity* a_pHero, TINT a_iZJumpState, TBOOL a_bTarget,
                                         TVector4& a_rvDoor)
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	TINT iDoorState = 0;
	// a_rvDoor may be written even when the result is false, so callers may use it only on
	// success.
	if (!rN.GetDoor(a_rvDoor, iDoorState) || iDoorState != DOOR_OPENABLE) return TFALSE;
	if (a_iZJumpState == APlomZJumpComponent::STATE_ATTACKSLAM || a_iZJumpState == APlomZJumpComponent::STATE_ATTACKFLIGHT)
		return TFALSE;
	if (a_iZJumpState == APlomZJumpComponent::STATE_TARGETING && a_bTarget) return TFALSE;
	const TVector4 vHero = rN.GetHeroPosition(a_pHero);
	const TFLOAT fX = vHero.x - a_rvDoor.x;
	const TFLOAT fZ = vHero.z - a_rvDoor.z;
	// Height is ignored and the radius itself is excluded: offsets of 3 in X and 4 in Z give 5,
	// which a radius of 5 refuses.
	if (std::sqrt(fX * fX + fZ * fZ) >= rN.GetInteractionRadius()) return TFALSE;
	return (rN.GetHeroFlags(a_pHero) & kInteractionLevelExitFlag) == 0;
}

void APlomInteractionHud::ShowAButton(PROMPT a_ePrompt)
{
	if (m_ePrompt == a_ePrompt) return;
	m_ePrompt = a_ePrompt;
	PlayOnVisual(u"Show", u"EndShow");
	if (m_pScaleGroup != TNULL) m_pScaleGroup->PlayNamedFrameRangeByName(u"AButton", u"EndAButton");
}

void APlomInteractionHud::ShowZButton()
{
	if (m_ePrompt == PROMPT_ZJump) return;
	// Must come before m_ePrompt is overwritten, or the main HUD's message would stay up beside
	// the button.
	if (m_ePrompt == PROMPT_Attack || m_ePrompt == PROMPT_Swing) HideSwing();
	m_ePrompt = PROMPT_ZJump;
	PlayOnVisual(u"Show", u"EndShow");
	if (m_pScaleGroup != TNULL) m_pScaleGroup->PlayNamedFrameRangeByName(u"ZButton", u"EndZButton");
}

void APlomInteractionHud::PlayOnVisual(const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (TXUIElement* pVisual = GetVisual()) pVisual->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

void APlomInteractionHud::Hide()
{
	PlayOnVisual(u"Hide", u"EndHide");
	if (m_pScaleGroup != TNULL) m_pScaleGroup->StopTimeline();
}

TXUIElement* APlomInteractionHud::GetSwingPrompt()
{
	// A failed lookup isn't remembered, so the next call tries again.
	if (m_pSwingPrompt == TNULL) m_pSwingPrompt = AOverlayHudNeighbours::Get().GetMainHudControl(ID_SwingPrompt);
	return m_pSwingPrompt;
}

void APlomInteractionHud::HideSwing()
{
	if (TXUIElement* pVisual = InteractionVisual(GetSwingPrompt())) pVisual->PlayNamedFrameRangeByName(u"Hide", u"EndHide");
}

// With keyboard and mouse the text is the prefix, a space and a_iString, so a swing joins strings
// 877 and 492. On a pad a_iString is ignored, and string 813 serves both swing and attack.
void APlomInteractionHud::ShowSwingMessage(TINT a_iString)
{
	TXUIElement* pVisual = InteractionVisual(GetSwingPrompt());
	if (pVisual == TNULL) return;
	const TBOOL bPC = AOverlayHudNeighbours::Get().IsKeyboardMouse();
	InteractionShow(pVisual, u"Drum", TFALSE);
	InteractionShow(pVisual, u"lumrinswing", !bPC);
	InteractionShow(pVisual, u"swing_pc", bPC);
	if (bPC)
		T2String16::Format(m_wszMessage, MESSAGELENGTH, u"%ls %ls", InteractionLocale(STRING_PC_PREFIX),
		                   InteractionLocale(a_iString));
	else
		T2String16::Format(m_wszMessage, MESSAGELENGTH, u"%ls", InteractionLocale(STRING_PAD_MESSAGE));
	if (TXUIElement* pMessage = pVisual->FindChildElement(u"Message")) {
		// The message element may be a plain text or a control, and each has its own SetText.
		if (pMessage->IsA(&TGetClass(TXUIText)))
			static_cast<TXUIText*>(pMessage)->SetText(m_wszMessage);
		else if (pMessage->IsA(&TGetClass(TXUIControl)))
			static_cast<TXUIControl*>(pMessage)->SetText(m_wszMessage, -1);
	}
	pVisual->PlayNamedFrameRangeByName(u"Display", u"EndDisplay");
}
