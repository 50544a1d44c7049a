#pragma once
// The paint meter: the hero's paint amount as a number and a hero-shaped meter parked between
// its "Empty" and "Full" frames, tinted with the hero's colour. In single player it also shows
// the rainbow form with its count and, while the hero paints a landmark, the landmark's gauge.
// The hero drives it; landmarks and the game status call it too.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"

namespace Varen {
class TXUIText;
}

class APlomSizeHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomSizeHud, Varen::TXUIScene)

public:
	static constexpr TINT AMOUNTLENGTH = 8;
	static constexpr TINT COUNTLENGTH = 8;
	static constexpr TINT NUMTINTELEMENTS = 4;
	// Load-order ids of the single-player rainbow parts.
	static constexpr TINT ID_RainbowExtra = 185;
	static constexpr TINT ID_RainbowCount = 189;

	APlomSizeHud();
	~APlomSizeHud() override;

	// ---- TXUIScene ----
	void Tick(TFLOAT a_fDeltaTime) override;
	void OnCreated() override;

	// Stores the player and attaches the meter to that player's hero, when there is one.
	void SetPlayer(TUINT8 a_uiPlayer);
	// Slot 0..3 of the further elements that take the meter's colour; null empties it.
	void SetTintElement(TINT a_iIndex, Varen::TXUIElement* a_pElement);
	// Paint amount 0..100; the same amount again changes nothing.
	void SetPaintAmount(TINT a_iAmount);
	// Packed ARGB. The rainbow flag and count matter only in single player.
	using Varen::TXUIScene::SetColour;
	void SetColour(TUINT32 a_uiColour, TBOOL a_bRainbow, TFLOAT a_fRainbowCount);
	// The colour figure with an empty meter; the next amount is always shown.
	void Reset();
	// The hero starts painting a landmark with a_iRemaining of a_iTotal coats left.
	void ShowMeterGrow(TUINT32 a_uiColour, TINT a_iRemaining, TINT a_iTotal);
	// A landmark took a coat of paint.
	void ShowLandmarkPaint(TINT a_iRemaining, TINT a_iTotal);
	// The landmark gauge's exit, now or once the main HUD is the active scene again.
	void PlayExitLandmark();
	void RequestExitLandmark() { m_bExitLandmarkPending = TTRUE; }

	// ---- Accessors ----
	TUINT8 GetPlayer() const { return m_uiPlayer; }
	TINT GetShownAmount() const { return m_iShownAmount; }
	TUINT32 GetColour() const { return m_uiColour; }
	const TWCHAR* GetAmountText() const { return m_wszAmount; }
	const TWCHAR* GetRainbowCountText() const { return m_wszRainbowCount; }
	TINT GetShownRainbowCount() const { return m_iShownRainbowCount; }
	Varen::TXUIElement* GetTintElement(TINT a_iIndex) const;
	TBOOL IsExitLandmarkPending() const { return m_bExitLandmarkPending; }
	TFLOAT GetMeterEmptyTime() const { return m_fMeterEmpty; }
	TFLOAT GetMeterFullTime() const { return m_fMeterFull; }
	TFLOAT GetLandmarkEmptyTime() const { return m_fLandmarkEmpty; }
	TFLOAT GetLandmarkFullTime() const { return m_fLandmarkFull; }

private:
	TBOOL IsSinglePlayer() const;
	// The fill of a landmark with a_iRemaining of a_iTotal coats left, 0..1.
	static TFLOAT LandmarkFill(TINT a_iRemaining, TINT a_iTotal);
	void SetMeterTime(TFLOAT a_fTime);
	void SetLandmarkFill(TINT a_iRemaining, TINT a_iTotal);
	void ApplyColour(TUINT32 a_uiColour);
	void ShowColourFigure(TBOOL a_bColour);
	TBOOL IsHeroOnLandmark() const;

	TWCHAR m_wszAmount[AMOUNTLENGTH] = {};
	TWCHAR m_wszRainbowCount[COUNTLENGTH] = {};
	TINT m_iShownAmount = -1;
	TUINT32 m_uiColour = 0;
	Varen::TXUIElement* m_pPlom = TNULL;
	Varen::TXUIElement* m_pTop = TNULL;
	Varen::TXUIElement* m_pBody = TNULL;
	Varen::TXUIElement* m_pRainbowPlom = TNULL;
	Varen::TXUIElement* m_pRainbowExtra = TNULL;
	Varen::TXUIElement* m_pRainbowCount = TNULL;
	TUINT8 m_uiPlayer = 0;
	TINT m_iShownRainbowCount = -1;
	Varen::TXUIElement* m_apTintElements[NUMTINTELEMENTS] = {};
	Varen::TXUIElement* m_pLandmarkShake = TNULL;
	Varen::TXUIElement* m_pProgressBody = TNULL;
	Varen::TXUIElement* m_pLandmarkPaint = TNULL;
	TFLOAT m_fLandmarkEmpty = 0.0f;
	TFLOAT m_fLandmarkFull = 0.0f;
	TBOOL m_bExitLandmarkPending = TFALSE;
	Varen::TXUIElement* m_pPaintMeter = TNULL;
	Varen::TXUIElement* m_pPaintMeterInner = TNULL;
	TFLOAT m_fMeterEmpty = 0.0f;
	TFLOAT m_fMeterFull = 0.0f;
};
