#pragma once
// The hero's paint colour: the colour index, the rule by which absorbed paint mixes with it,
// ink (which lies over a basic colour), the player's start and multiplayer colours, and the
// tints other parts draw with: two colours pulsing between the ends of the colour's
// interpolation pair, and in rainbow mode a colour running round the hue circle.
//
// Colour indices: bits 0..2 are the three primary paints, so mixed colours are their unions;
// 8..15 are further colours that do not mix; 16 is ink, and 17..23 ink over a basic colour.
// Every lookup reads a value with the ink bit as ink.

#include "engine/Core/TTypes.h"
#include "game/Entities/AEntityComponent2.h"

class ABaseEntity;
class APlomEntity;

class APlomColourComponent : public AEntityComponent2
{
public:
	enum COLOUR : TUINT
	{
		COLOUR_WHITE = 0,
		COLOUR_YELLOW = 1,
		COLOUR_BLUE = 2,
		COLOUR_GREEN = 3,
		COLOUR_RED = 4,
		COLOUR_ORANGE = 5,
		COLOUR_PURPLE = 6,
		COLOUR_BROWN = 7,
		COLOUR_FIRST_FURTHER = 8,
		COLOUR_BLACK = 16,
		COLOUR_NUMOF = 17,
		COLOUR_InkBit = 0x10,
		COLOUR_BasicMask = 0x7,
		// Ink over brown, the highest value a hero's colour takes.
		COLOUR_MAX_STORED = COLOUR_InkBit | COLOUR_BROWN,
	};

	// A full pulse swing, each way, takes 1 / PULSE_RATE seconds.
	static constexpr TFLOAT PULSE_RATE = 0.1f;
	// Degrees per second of the rainbow hue.
	static constexpr TFLOAT RAINBOW_HUE_RATE = 180.0f;

	// a_pOwner is a hero or null.
	explicit APlomColourComponent(ABaseEntity* a_pOwner);

	void OnUpdate(TFLOAT a_fDeltaTime) override;
	// The start colour, the tints at their start.
	void Reset();

	// Absorbs paint 0..16: mixes it with the current colour.
	void AddColour(TUINT a_uiColour);
	// Forces a colour 0..23 (ink over a basic colour included).
	void SetColour(TUINT a_uiColour);
	// The ARGB of the colour the hero would have after absorbing paint 0..16.
	void GetMixedColour(TUINT32& a_ruiARGB, TUINT a_uiColour) const;

	TUINT GetColour() const { return m_uiColour; }
	// The paint colour table's ARGB of the current colour.
	TUINT32 GetColourARGB() const { return GetPaintARGB(m_uiColour); }
	TUINT GetStartColour() const { return m_uiStartColour; }
	TUINT GetMPColour() const { return m_uiMPColour; }
	// The multiplayer set-up and the console set both together.
	void SetPlayerColours(TUINT a_uiStartColour, TUINT a_uiMPColour);
	void SetStartColour(TUINT a_uiColour) { m_uiStartColour = a_uiColour; }
	void SetMPColour(TUINT a_uiColour) { m_uiMPColour = a_uiColour; }
	TUINT32 GetPulseColourA() const { return m_uiPulseColourA; }
	TUINT32 GetPulseColourB() const { return m_uiPulseColourB; }
	// 0x00RRGGBB.
	TUINT32 GetRainbowColour() const { return m_uiRainbowColour; }
	TFLOAT GetPulsePosition() const { return m_fPulse; }
	TFLOAT GetHue() const { return m_fHue; }

	static TUINT MixColours(TUINT a_uiCurrent, TUINT a_uiAdded);
	// Byte by byte, t clamped to [0, 1].
	static TUINT32 LerpColour(TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fT);
	// A basic colour 1..7 from the game's random source.
	static TUINT GetRandomColour();
	// Yellow, brown, green, blue, purple, red, orange, yellow; orange for anything else.
	static TUINT GetNextRainbowColour(TUINT a_uiColour);
	// The index a colour is looked up by: 16 for any value with the ink bit.
	static TUINT GetLookupColour(TUINT a_uiColour)
	{
		return (a_uiColour & COLOUR_InkBit) != 0 ? TUINT(COLOUR_BLACK) : a_uiColour;
	}
	// The paint colour table's ARGB; white's for a value that is no colour.
	static TUINT32 GetPaintARGB(TUINT a_uiColour);
	static const TUINT32 s_auiPaintColours[COLOUR_NUMOF];

private:
	APlomEntity* GetHero() const;
	// The HUD's ink timelines, the change itself, the notices and the tints.
	void ChangeColour(TUINT a_uiPaint, TUINT a_uiNewColour);
	void UpdateTints();

	TFLOAT m_fHue;
	TUINT m_uiStartColour;
	TUINT m_uiMPColour;
	TUINT m_uiColour;
	TUINT32 m_uiPulseColourA;
	TUINT32 m_uiPulseColourB;
	TUINT32 m_uiRainbowColour;
	TFLOAT m_fPulse;
	TBOOL m_bRising;
};

// The loaded body and light colour maps (16 ARGB colours), null while the hero's properties
// are not loaded.
const TUINT32* GetPlomBodyColourMap();
const TUINT32* GetPlomLightColourMap();
