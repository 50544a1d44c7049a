/*
 * Decides each tick, from the state of the single player's hero, which reason to shake applies,
 * and starts, feeds or completes the prompt to match. m_eShake remembers the reason on show and is
 * compared with the wanted one to find the start and the end. For grapplers and landmarks Tick
 * fills the bar itself; for the hero's own shaking the value comes in through SetProgress.
 * OnCreated has to find the two controls first, since the other methods work through them.
 */
#include "game/XUI/InGame/HUD/APlomShakeHud.h"

#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUIProgressBar.h"
#include "engine/XUI/TXUIText.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/XUI/InGame/HUD/AOverlayHudNeighbours.h"

using namespace Varen;

TDEFINE_CLASS(APlomShakeHud, TXUIScene);

namespace {

constexpr TINT kShakeHeroDriven = APlomEntity::STATE_HOTPLATE;
constexpr TINT kShakeLandmark = APlomEntity::STATE_LMARK;
constexpr TINT kShakeFull = 100;

// Never gives null, even without a locale or a string, so the result can go straight into the %ls
// format of StartPrompt.
const TWCHAR* ShakeLocale(TINT a_iString)
{
	const T2Locale* pLocale = T2Locale::GetSingleton();
	const TWCHAR* wszText = pLocale != TNULL ? pLocale->GetString(a_iString) : TNULL;
	return wszText != TNULL ? wszText : u"";
}

// A text element or a control shows the string in place.
void ShakeSetText(TXUIElement* a_pElement, const TWCHAR* a_wszText)
{
	if (a_pElement == TNULL) return;
	if (a_pElement->IsA(&TGetClass(TXUIText)))
		static_cast<TXUIText*>(a_pElement)->SetText(a_wszText);
	else if (a_pElement->IsA(&TGetClass(TXUIControl)))
		static_cast<TXUIControl*>(a_pElement)->SetText(a_wszText, -1);
}

TXUIElement* ShakeVisual(TXUIControl* a_pControl)
{
	return a_pControl != TNULL ? a_pControl->GetVisual() : TNULL;
}

TXUIElement* ShakeVisualChild(TXUIControl* a_pControl, const TWCHAR* a_wszName)
{
	TXUIElement* pVisual = ShakeVisual(a_pControl);
	return pVisual != TNULL ? pVisual->FindChildElement(a_wszName) : TNULL;
}

void ShakePlay(TXUIControl* a_pControl, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (TXUIElement* pVisual = ShakeVisual(a_pControl)) pVisual->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

TXUIControl* ShakeControl(TXUIElement* a_pElement)
{
	return (a_pElement != TNULL && a_pElement->IsA(&TGetClass(TXUIControl))) ? static_cast<TXUIControl*>(a_pElement)
	                                                                          : TNULL;
}

} // namespace

void APlomShakeHud::OnCreated()
{
	m_pProgress = ShakeControl(FindChildControlByID(ID_Progress));
	m_pPrompt = ShakeControl(FindChildControlByID(ID_Prompt));
	ShakeSetText(ShakeVisualChild(m_pProgress, u"Message"), ShakeLocale(STRING_SHAKE));
	Reset();
}

void APlomShakeHud::Reset()
{
	// A range that begins and ends on the same frame puts the visual in its final pose without
	// playing the flourish.
	ShakePlay(m_pProgress, u"EndShakeComplete", u"EndShakeComplete");
	ShakePlay(m_pPrompt, u"EndShakeComplete", u"EndShakeComplete");
	SetBarValue(0);
}

void APlomShakeHud::SetBarValue(TINT a_iPercent)
{
	// OnCreated accepts any control as the bar, so the exact type is checked before SetValue.
	if (m_pProgress != TNULL && m_pProgress->IsA(&TGetClass(TXUIProgressBar)))
		static_cast<TXUIProgressBar*>(m_pProgress)->SetValue(a_iPercent);
}

void APlomShakeHud::SetProgress(TINT a_iPercent)
{
	// m_eShake is set in Tick, so values that come in before Tick has seen the hero's state, or
	// under another reason, are ignored.
	if (m_eShake == SHAKE_Hero) SetBarValue(a_iPercent);
}

void APlomShakeHud::Tick(TFLOAT a_fDeltaTime)
{
	AOverlayHudNeighbours& rN = AOverlayHudNeighbours::Get();
	// With several players or no hero the block below is skipped and the prompt stays as it is.
	APlomEntity* pHero = rN.GetNumPlayers() == 1 ? rN.GetHero(0) : TNULL;
	if (pHero != TNULL) {
		const TINT iState = rN.GetHeroState(pHero);
		const TINT iProgress = rN.GetShakeProgress(pHero);
		// The order ranks the reasons: the hero's own state comes first, then a landmark not yet
		// loose, then attached leechbots. A landmark at 100 no longer counts, so leechbots still
		// attached take over the prompt.
		SHAKE eWanted = SHAKE_None;
		if (iState == kShakeHeroDriven)
			eWanted = SHAKE_Hero;
		else if (iState == kShakeLandmark && iProgress < kShakeFull)
			eWanted = SHAKE_Landmark;
		else if (rN.GetLeechbotsAttached(pHero) > 0)
			eWanted = SHAKE_Grapplers;

		const SHAKE eShown = m_eShake;
		if (eWanted != SHAKE_None) {
			m_eShake = eWanted;
			// The start animation plays only when nothing was shown. A change from one reason to
			// another keeps the prompt up and just changes what feeds the bar.
			if (eShown == SHAKE_None) {
				SetBarValue(0);
				StartPrompt();
			}
		}
		if (eWanted == SHAKE_Grapplers) SetBarValue(rN.GetGrapplerShakeOffPercent(pHero));
		if (eWanted == SHAKE_Landmark) SetBarValue(iProgress);
		if (eWanted == SHAKE_None && eShown != SHAKE_None) {
			// A landmark is dropped as a reason at 100, so the last value written was below that,
			// say 96. The bar is filled here before the flourish plays.
			if (eShown == SHAKE_Landmark) SetBarValue(kShakeFull);
			CompletePrompt();
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomShakeHud::StartPrompt()
{
	// The input device is read only as the prompt starts; a switch during it shows with the next
	// prompt.
	const TBOOL bPC = AOverlayHudNeighbours::Get().IsKeyboardMouse();
	if (TXUIElement* pPad = ShakeVisualChild(m_pPrompt, u"Shake")) pPad->SetVisible(!bPC);
	if (TXUIElement* pPC = ShakeVisualChild(m_pPrompt, u"Shake_pc")) pPC->SetVisible(bPC);
	if (bPC) {
		T2String16::Format(m_wszMessage, MESSAGELENGTH, u"%ls %ls", ShakeLocale(STRING_PC_PREFIX),
		                   ShakeLocale(STRING_PC_SHAKE));
		ShakeSetText(ShakeVisualChild(m_pProgress, u"Message"), m_wszMessage);
	} else {
		ShakeSetText(ShakeVisualChild(m_pProgress, u"Message"), ShakeLocale(STRING_SHAKE));
	}
	ShakePlay(m_pProgress, u"StartShake", u"EndStartShake");
	ShakePlay(m_pPrompt, u"StartShake", u"EndStartShake");
}

void APlomShakeHud::CompletePrompt()
{
	ShakePlay(m_pProgress, u"ShakeComplete", u"EndShakeComplete");
	ShakePlay(m_pPrompt, u"ShakeComplete", u"EndShakeComplete");
	// Back to none, so that the next reason starts the prompt again from an empty bar.
	m_eShake = SHAKE_None;
}
