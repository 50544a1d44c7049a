/*
 * Shows one timed message in a HUD panel. ShowHelp fills in the text, head and chatter and starts
 * the timer; Tick counts it down, cuts it short on a skip or a clean hero, then plays the closing
 * range and reports the end to APropTriggerHelp. A timer above zero is what marks a message as
 * showing. PlayHide and Hide end a message from outside and make no such report.
 */
#include "game/XUI/InGame/HUD/APlomHelpHud.h"

#include "engine/Core/TDebug.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APropTriggerHelp.h"
#include "game/GameController/APlayerManager.h"
#include "game/Input/APlomInputMap.h"
#include "game/XUI/InGame/APlomTextPages.h"

using namespace Varen;

TDEFINE_CLASS(APlomHelpHud, TXUIScene);

namespace {

constexpr TINT kHelpHudChatter[APlomHelpHud::iMAX] = {74, 72, 76, 73};

void HelpHudPlay(TXUIElement* a_pElement, const TWCHAR* a_wszFrom, const TWCHAR* a_wszTo)
{
	if (a_pElement != TNULL) a_pElement->PlayNamedFrameRangeByName(a_wszFrom, a_wszTo);
}

} // namespace

APlomHelpHud::APlomHelpHud() : m_fTimer(-1.0f), m_bInkedHelp(TFALSE), m_pTextFormat(TNULL), m_apHeads(), m_wszText()
{
}

APlomHelpHud::~APlomHelpHud()
{
	// The slot may already hold another prompt, which must stay. Left in place, this prompt's own
	// pointer would outlive it.
	if (APropTriggerHelp::GetHudHelpBox() == this) APropTriggerHelp::SetHudHelpBox(TNULL);
}

void APlomHelpHud::OnCreated()
{
	TXUIElement* pVisual = GetVisual();
	for (TINT i = 0; i < iMAX; ++i) {
		TWCHAR wszName[HEADNAME_SIZE];
		// The names count from one, so speaker 0 has "RevHead1". A head that is not found stays
		// null and is skipped later.
		T2String16::Format(wszName, HEADNAME_SIZE, u"RevHead%d", i + 1);
		m_apHeads[i] = pVisual != TNULL ? pVisual->FindChildElement(wszName) : TNULL;
	}
}

TXUIElement* APlomHelpHud::GetHead(TINT a_iSpeaker) const
{
	return (a_iSpeaker >= 0 && a_iSpeaker < iMAX) ? m_apHeads[a_iSpeaker] : TNULL;
}

// A speaker out of range takes the nearest entry: -2 gives the sound of speaker 0, and 9 that of
// speaker 3.
TINT APlomHelpHud::GetChatterSound(TINT a_iSpeaker)
{
	return kHelpHudChatter[a_iSpeaker < 0 ? 0 : a_iSpeaker >= iMAX ? iMAX - 1 : a_iSpeaker];
}

ASoundEvent APlomHelpHud::ShowHelp(TINT a_iStringID, TFLOAT a_fDuration, TINT a_iSpeaker, const TWCHAR* a_wszText)
{
	m_bInkedHelp = a_iStringID == STRING_INKED;
	const TWCHAR* wszText = a_wszText;
	if (wszText != TNULL) {
		T2String16::CopySafe(m_wszText, wszText, TEXT_SIZE);
		wszText = m_wszText;
	} else if (const T2Locale* pLocale = T2Locale::GetSingleton()) {
		wszText = pLocale->GetString(a_iStringID);
	}
	SetText(wszText, -1);

	const void* pShared = TNULL;
	// Cleared first, so a text given directly does not keep the format of the message before it.
	m_pTextFormat = TNULL;
	if (a_wszText == TNULL) APlomTextPages::GetStringFormat(a_iStringID, 0, m_pTextFormat, pShared);
	SetTextData(m_pTextFormat, pShared);

	// Tick closes the panel only from a timer above zero, so the duration must be positive for the
	// message to end by itself.
	m_fTimer = a_fDuration;
	HelpHudPlay(GetVisual(), u"Show", u"EndShow");

	HideHeads();
	TASSERT_SITE(a_iSpeaker >= 0 && a_iSpeaker < iMAX, "a_iSpeaker >= 0 && a_iSpeaker < iMAX", "TASSERT");
	// The assertion reports a bad speaker, and the clamp still keeps the index inside the table.
	const TINT iSpeaker = a_iSpeaker < 0 ? 0 : a_iSpeaker >= iMAX ? iMAX - 1 : a_iSpeaker;
	if (m_apHeads[iSpeaker] != TNULL) m_apHeads[iSpeaker]->SetOpacity(1.0f);
	LogShown(a_iStringID);
	return ASoundInterface::PlayEvent(SOUNDGROUP_GUI, GetChatterSound(iSpeaker), 0, TTRUE);
}

void APlomHelpHud::LogShown(TINT a_iStringID)
{
	if (!TInputDeviceKeyboard::IsDevKeyModeOn()) return;
	TUtil::Log(TUtil::LOGLEVEL_INFO, "[devkeys] help box %d shown (game %.2f)", a_iStringID,
	           double(TInputDeviceKeyboard::GetDevKeyGameSeconds()));
	TUtil::FlushLog();
}

TBOOL APlomHelpHud::IsHeroClean()
{
	const APlomEntity* pHero = APlayerManager::FindPlayerPlom(0);
	const APlomColourComponent* pColour = pHero != TNULL ? pHero->GetColourComponent() : TNULL;
	// Without a hero or a colour component the answer is false, so the inked message then waits
	// for its timer or a skip.
	return pColour != TNULL && (pColour->GetColour() & APlomColourComponent::COLOUR_InkBit) == 0;
}

void APlomHelpHud::Tick(TFLOAT a_fDeltaTime)
{
	if (m_fTimer > 0.0f) {
		const APlomInputMap* pInput = APlomInputMap::GetInstance();
		const TBOOL bSkip = pInput != TNULL && pInput->WasPressed(0, APlomInputMap::ACTION_Skip);
		if (bSkip || (m_bInkedHelp && IsHeroClean())) {
			m_bInkedHelp = TFALSE;
			// Zero less the frame time is not above zero, so an early end runs through the same
			// closing code as a normal expiry. That code runs once, since the next tick finds no
			// positive timer.
			m_fTimer = 0.0f;
		}
		m_fTimer -= a_fDeltaTime;
		if (m_fTimer <= 0.0f) {
			HelpHudPlay(GetVisual(), u"Hide", u"EndNormal");
			APropTriggerHelp::ClearHelpShown();
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}

void APlomHelpHud::HideHeads()
{
	for (TXUIElement* pHead : m_apHeads)
		if (pHead != TNULL) pHead->SetOpacity(0.0f);
}

// Setting the timer to -1 keeps Tick from closing the panel a second time, which also means
// ClearHelpShown is not called on this path.
void APlomHelpHud::EndMessage(const TWCHAR* a_wszFrom)
{
	HelpHudPlay(GetVisual(), a_wszFrom, u"EndNormal");
	m_fTimer = -1.0f;
	m_bInkedHelp = TFALSE;
	HideHeads();
}

void APlomHelpHud::PlayHide()
{
	EndMessage(u"Hide");
}

void APlomHelpHud::Hide()
{
	// Starting at the end frame skips the closing animation.
	EndMessage(u"EndNormal");
}
