/*
 * Types a label's text out by giving the visual's text presenters a growing prefix of it. SetText
 * and RestartReveal arm the reveal, Tick lengthens the prefix as the countdown runs out, and
 * SetRevealed jumps to either end and disarms it.
 */
#include "game/XUI/ElementTypes/APlomTextReveal.h"

#include "engine/Varen/T2String16.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"

using namespace Varen;

TDEFINE_CLASS(APlomTextReveal, TXUILabel);

APlomTextReveal::APlomTextReveal()
    : m_fRevealInterval(DEFAULT_REVEAL_INTERVAL), m_fCountdown(DEFAULT_REVEAL_INTERVAL), m_iRevealedCount(0),
      m_iLength(0), m_bRevealing(TFALSE)
{
}

APlomTextReveal::~APlomTextReveal() = default;

void APlomTextReveal::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI != TNULL &&
	    (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending()))
		return;
	// m_bRevealing stays set after the last character; the count reaching the length is what ends
	// the steps.
	if (m_bRevealing && m_iRevealedCount < m_iLength) {
		m_fCountdown -= a_fDeltaTime;
		// The overshoot below zero is dropped: one character per frame at most.
		if (m_fCountdown <= 0.0f) {
			ShowCharacters(m_iRevealedCount + 1);
			// With the interval of 0.025 and frames of 0.016, the countdown goes 0.009, then
			// -0.007: a character every second frame.
			m_fCountdown = m_fRevealInterval;
		}
	}
	TXUILabel::Tick(a_fDeltaTime);
}

void APlomTextReveal::SetText(const TWCHAR* a_wszText, TINT)
{
	TXUILabel::SetText(a_wszText, 0);
	m_iLength = a_wszText != TNULL ? T2String16::Length(a_wszText) : 0;
	m_fCountdown = m_fRevealInterval;
	m_iRevealedCount = 0;
	m_bRevealing = TTRUE;
	TXUIScene::UpdatePlatformElements(this, TFALSE);
}

void APlomTextReveal::SetRevealed(TBOOL a_bRevealed)
{
	ShowCharacters(a_bRevealed ? m_iLength : 0);
	m_bRevealing = TFALSE;
}

void APlomTextReveal::RestartReveal()
{
	m_bRevealing = TTRUE;
	ShowCharacters(0);
}

void APlomTextReveal::ShowCharacters(TINT a_iCount)
{
	m_iRevealedCount = a_iCount;
	if (TXUIElement* pVisual = GetVisual()) pVisual->SetTextPresenters(GetText(), 0, a_iCount);
}
