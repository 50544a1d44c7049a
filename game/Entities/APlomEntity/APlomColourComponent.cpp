/*
 * Keeps a hero's paint colour index and derives from it the tints that other parts draw with.
 * AddColour mixes paint in and SetColour forces an index; both pass through ChangeColour, which
 * drives the ink HUD, stores the index, notifies the hero's neighbours and recomputes the tints.
 * OnUpdate swings a pulse position between 0 and 1, and UpdateTints turns it into two opposed
 * colours. The stored index may carry ink over a basic colour, so table reads go through
 * GetLookupColour.
 */
#include "game/Entities/APlomEntity/APlomColourComponent.h"

#include <cmath>

#include "engine/Core/TDebug.h"
#include "game/App/ARandom.h"
#include "game/Entities/APlomEntity/APlomAnimationComponent.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/Entities/APlomEntity/APlomProperties.h"
#include "game/Entities/APlomEntity/APlomZJumpComponent.h"
#include "game/Render/ARenderer.h"

using namespace Varen;

const TUINT32 APlomColourComponent::s_auiPaintColours[COLOUR_NUMOF] = {
	0x00FFFFFF, 0xFFF1D507, 0xFF0E697B, 0xFF668527, 0xFFAE280D, 0xFFF38701, 0xFFA582BC, 0xFF706741, 0xFFFF9480,
	0xFF24D6CD, 0xFF8CE8B3, 0xFF7342BA, 0xFF005EA3, 0xFF94E735, 0xFFAE780D, 0xFFE340A7, 0xFF2A2718,
};

APlomColourComponent::APlomColourComponent(ABaseEntity* a_pOwner)
    : AEntityComponent2(a_pOwner), m_fHue(0.0f), m_uiStartColour(0), m_uiMPColour(0), m_uiColour(0),
      m_uiPulseColourA(0), m_uiPulseColourB(0), m_uiRainbowColour(0), m_fPulse(0.0f), m_bRising(TTRUE)
{
	TASSERT((a_pOwner == TNULL) || a_pOwner->IsA(&TGetClass(APlomEntity)));
}

APlomEntity* APlomColourComponent::GetHero() const
{
	ABaseEntity* pOwner = GetOwner();
	return pOwner != TNULL && pOwner->IsA(&TGetClass(APlomEntity)) ? static_cast<APlomEntity*>(pOwner) : TNULL;
}

// Clears the tints to 0 instead of recomputing them, so they stay 0 until the next OnUpdate. The
// HUD and the neighbours are not told, unlike in SetColour, and the hue keeps its place.
void APlomColourComponent::Reset()
{
	m_uiColour = m_uiStartColour;
	m_uiPulseColourA = 0;
	m_uiPulseColourB = 0;
	m_uiRainbowColour = 0;
	m_fPulse = 0.0f;
	m_bRising = TTRUE;
}

void APlomColourComponent::SetPlayerColours(TUINT a_uiStartColour, TUINT a_uiMPColour)
{
	m_uiStartColour = a_uiStartColour;
	m_uiMPColour = a_uiMPColour;
}

// Yellow (1) and blue (2) share no bit and give green (3); red (4) on that gives brown (7). Yellow
// on green shares bit 0, so the result is plain yellow. Yellow on inked green (19) first drops to
// 16, then gives 17.
TUINT APlomColourComponent::MixColours(TUINT a_uiCurrent, TUINT a_uiAdded)
{
	if (a_uiAdded >= COLOUR_FIRST_FURTHER) return a_uiAdded;
	// Without this, 8 and yellow would join to 9, a different further colour.
	if (a_uiCurrent >= COLOUR_FIRST_FURTHER && a_uiCurrent < COLOUR_BLACK) return a_uiAdded;
	// Paint the colour already holds replaces it; the ink bit stays.
	if ((a_uiCurrent & a_uiAdded) != 0) a_uiCurrent &= COLOUR_InkBit;
	return a_uiCurrent | a_uiAdded;
}

TUINT32 APlomColourComponent::LerpColour(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fT)
{
	const TFLOAT t = a_fT < 0.0f ? 0.0f : a_fT > 1.0f ? 1.0f : a_fT;
	TUINT32 uiResult = 0;
	for (TUINT uiShift = 0; uiShift < 32; uiShift += 8) {
		const TINT iFrom = TINT((a_uiFrom >> uiShift) & 0xFF);
		const TINT iTo = TINT((a_uiTo >> uiShift) & 0xFF);
		// The difference may be negative, so the bytes are signed here: from 200 to 100 at 0.25
		// gives 200 - 25 = 175. Alpha is blended like the rest.
		const TINT iByte = iFrom + TINT(TFLOAT(iTo - iFrom) * t);
		uiResult |= (TUINT32(iByte) & 0xFFu) << uiShift;
	}
	return uiResult;
}

TUINT APlomColourComponent::GetRandomColour()
{
	ARandom* pRandom = ARandom::GetSingleton();
	TASSERT(pRandom != TNULL);
	return pRandom != TNULL ? pRandom->GetRandom().GetInt(7) + 1 : TUINT(COLOUR_YELLOW);
}

TUINT APlomColourComponent::GetNextRainbowColour(TUINT a_uiColour)
{
	switch (a_uiColour) {
	case COLOUR_YELLOW: return COLOUR_BROWN;
	case COLOUR_BROWN: return COLOUR_GREEN;
	case COLOUR_GREEN: return COLOUR_BLUE;
	case COLOUR_BLUE: return COLOUR_PURPLE;
	case COLOUR_PURPLE: return COLOUR_RED;
	case COLOUR_RED: return COLOUR_ORANGE;
	case COLOUR_ORANGE: return COLOUR_YELLOW;
	default: return COLOUR_ORANGE;
	}
}

TUINT32 APlomColourComponent::GetPaintARGB(TUINT a_uiColour)
{
	const TUINT uiLookup = GetLookupColour(a_uiColour);
	return uiLookup < COLOUR_NUMOF ? s_auiPaintColours[uiLookup] : s_auiPaintColours[COLOUR_WHITE];
}

void APlomColourComponent::GetMixedColour(TUINT32& a_ruiARGB, TUINT a_uiColour) const
{
	TASSERT(a_uiColour < COLOUR_NUMOF);
	a_ruiARGB = GetPaintARGB(a_uiColour < COLOUR_NUMOF ? MixColours(m_uiColour, a_uiColour) : m_uiColour);
}

void APlomColourComponent::AddColour(TUINT a_uiColour)
{
	TASSERT(a_uiColour < COLOUR_NUMOF);
	// Paint that is no colour would mix into a value no table holds.
	if (a_uiColour >= COLOUR_NUMOF) return;
	ChangeColour(a_uiColour, MixColours(m_uiColour, a_uiColour));
}

void APlomColourComponent::SetColour(TUINT a_uiColour)
{
	TASSERT(a_uiColour <= COLOUR_MAX_STORED);
	if (a_uiColour > COLOUR_MAX_STORED) return;
	ChangeColour(a_uiColour, a_uiColour);
}

void APlomColourComponent::ChangeColour(TUINT a_uiPaint, TUINT a_uiNewColour)
{
	APlomNeighbours& rNeighbours = APlomNeighbours::Get();
	// The HUD looks at the paint and at whether the colour is exactly ink, not at the result.
	if (rNeighbours.GetNumPlayers() == 1 && !rNeighbours.IsMultiPlayerLevel()) {
		// m_uiColour is still the old colour here, so this must stay ahead of the store below.
		// Inked yellow (17) does not count as ink.
		if (a_uiPaint == COLOUR_BLACK && m_uiColour != COLOUR_BLACK)
			rNeighbours.PlayInkHudTimeline("Inked", "EndInked");
		else if (a_uiPaint != COLOUR_BLACK && m_uiColour == COLOUR_BLACK)
			rNeighbours.PlayInkHudTimeline("FromInked", "EndFromInked");
	}
	m_uiColour = a_uiNewColour;
	if (APlomEntity* pHero = GetHero()) {
		rNeighbours.OnColourChanged(pHero, m_uiColour);
		if (APlomZJumpComponent* pZJump = pHero->GetZJumpComponent()) pZJump->RefreshLockHud();
		if (APlomAnimationComponent* pAnimation = pHero->GetAnimationComponent()) pAnimation->RequestColourFlash();
	}
	// With no time passed the pulse stays put, but the tints already follow the new colour.
	OnUpdate(0.0f);
}

void APlomColourComponent::OnUpdate(TFLOAT a_fDeltaTime)
{
	APlomEntity* pHero = GetHero();
	if (pHero != TNULL && (pHero->GetPlomFlags() & APlomEntity::BFLAG_RAINBOW) != 0) {
		// At 180 degrees a second the circle takes two seconds; the wrap keeps the hue below 360.
		m_fHue = std::fmod(m_fHue + RAINBOW_HUE_RATE * a_fDeltaTime, 360.0f);
		TUINT32 uiRGB;
		ARenderer::HSVToRGB(m_fHue, 1.0f, 1.0f, &uiRGB);
		m_uiRainbowColour = uiRGB & 0x00FFFFFFu;
	}
	if (m_bRising) {
		m_fPulse += PULSE_RATE * a_fDeltaTime;
		// The turn needs an overshoot, which the clamp below then removes: 0.99 plus 0.02 gives
		// 1.01, turns the pulse and is held at 1.
		if (m_fPulse > 1.0f) m_bRising = TFALSE;
	} else {
		m_fPulse -= PULSE_RATE * a_fDeltaTime;
		if (m_fPulse < 0.0f) m_bRising = TTRUE;
	}
	m_fPulse = m_fPulse < 0.0f ? 0.0f : m_fPulse > 1.0f ? 1.0f : m_fPulse;
	UpdateTints();
}

void APlomColourComponent::UpdateTints()
{
	// The map holds pairs for the 16 paint colours only: ink, and a hero without properties,
	// pulse on the paint colour itself.
	const TUINT uiLookup = GetLookupColour(m_uiColour);
	const TUINT32* puiPairs = APlomProperties::GetInterpolationMap();
	TUINT32 uiFrom = GetPaintARGB(uiLookup);
	TUINT32 uiTo = uiFrom;
	if (puiPairs != TNULL && uiLookup < TUINT(APlomProperties::COLOURS_PER_MAP)) {
		// Two entries a colour: green (3) reads entries 6 and 7.
		uiFrom = puiPairs[uiLookup * 2];
		uiTo = puiPairs[uiLookup * 2 + 1];
	}
	m_uiPulseColourA = LerpColour(uiFrom, uiTo, m_fPulse);
	// The two tints run against each other: at 0.25 the first is a quarter of the way and the
	// second three quarters.
	m_uiPulseColourB = LerpColour(uiFrom, uiTo, 1.0f - m_fPulse);
}

const TUINT32* GetPlomBodyColourMap()
{
	return APlomProperties::GetColourMap(APlomProperties::MAP_Body);
}

const TUINT32* GetPlomLightColourMap()
{
	return APlomProperties::GetColourMap(APlomProperties::MAP_Light);
}
