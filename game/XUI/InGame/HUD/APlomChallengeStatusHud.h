#pragma once
// The challenge panel of the heads-up display while a challenge runs: the kind of challenge, a
// general counter, and for paint and landmark challenges up to six coloured counters (a tinted
// figure and the number of targets of that colour still to do). The main HUD hands it to the
// challenge manager; the challenges and the landmarks drive it.

#include "engine/Core/TTypes.h"
#include "engine/XUI/TXUIScene.h"
#include "game/Challenges/AChallengeData.h"

class AChallenge;
class ALandmarkInstance;

class APlomChallengeStatusHud : public Varen::TXUIScene
{
	TDECLARE_CLASS(APlomChallengeStatusHud, Varen::TXUIScene)

public:
	static constexpr TINT iNUMCOLOURS = 8;
	// Counters shown at most, and the figure/number pairs of the six layouts (1 + 2 + ... + 6).
	static constexpr TINT MAXSHOWN = 6;
	static constexpr TINT NUMPAIRS = MAXSHOWN * (MAXSHOWN + 1) / 2;
	static constexpr TINT COUNTTEXTLENGTH = 8;
	// Opaque white: the tint of slot 0.
	static constexpr TUINT32 SLOT0_ARGB = 0xFFFFFFFFu;

	// Load-order ids of the parts in "hud.xur".
	enum : TINT
	{
		ID_PaintGroup = 70,
		ID_KindControl = 157,
	};

	// A landmark trigger still needing hits: the hits and its required colour.
	struct TriggerCounter
	{
		TINT m_iCount;
		TINT m_iColour;
	};

	// The paint colour index each slot counts; -1 is a target that takes any colour.
	static const TINT s_aiSlotColours[iNUMCOLOURS];

	APlomChallengeStatusHud() = default;
	// Leaves the challenge manager.
	~APlomChallengeStatusHud() override;

	// The slot that counts a required colour: the first slot naming it, else slot 0.
	static TINT GetSlot(TINT a_iColour);

	// Configures the panel for the challenge's type.
	void SetChallenge(AChallenge* a_pChallenge);
	// A paint target of the required colour became done (false) or lost its paint (true).
	void StepColourCount(TINT a_iColour, TBOOL a_bUncomplete);
	// A trigger of a landmark of the running landmark challenge now needs a_iValue hits.
	void SetTriggerCount(ALandmarkInstance* a_pLandmark, TINT a_iTrigger, TINT a_iValue);
	// The remaining count of the running challenge, or null to clear it.
	using Varen::TXUIScene::SetText;
	void SetText(const TWCHAR* a_wszText);

	// The steps of the operations above once the challenge's data is read:
	// the counters of a paint challenge's targets;
	void ShowPaintCounts(const PaintChallengeData::Target* a_pTargets, TINT a_iNumTargets);
	// the counters of a landmark challenge's a_iNumActive triggers needing hits, the first
	// min(a_iNumActive, MAXSHOWN) of them in a_pShown;
	void ShowTriggerCounts(const TriggerCounter* a_pShown, TINT a_iNumActive);
	// the counter at a position of the shown landmark triggers;
	void SetTriggerCountAt(TINT a_iPosition, TINT a_iValue);
	// the text during a challenge of a type (the single counter of a civilian challenge).
	void ShowText(TINT a_iType, const TWCHAR* a_wszText);

	// Figure k and number control k of the layout for n counters (n 1..6, k below n); null
	// outside the layouts.
	Varen::TXUIElement* GetPaintFigure(TINT a_iNumColours, TINT a_iIndex) const;
	Varen::TXUIElement* GetPaintNumber(TINT a_iNumColours, TINT a_iIndex) const;

	TINT GetColourCount(TINT a_iSlot) const;
	const TWCHAR* GetCountText(TINT a_iSlot) const;
	TINT GetNumColours() const { return m_iNumColours; }

	// ---- TXUIScene ----
	void OnCreated() override;

private:
	static TINT PairIndex(TINT a_iNumColours, TINT a_iIndex);
	void SetupPaintCounts(AChallenge* a_pChallenge);
	void SetupLandmarkCounts(AChallenge* a_pChallenge);
	void RefreshLayout();
	void PlayLayout();
	void PlayKind(const TWCHAR* a_wszName);
	void PlayGroup(const TWCHAR* a_wszName);
	void PrintCount(TINT a_iCounter);
	void ShowCount(TINT a_iCounter, TINT a_iPosition);
	void TintFigure(TINT a_iNumColours, TINT a_iPosition, TUINT32 a_uiARGB);

	TINT m_aiColourCount[iNUMCOLOURS] = {-1, -1, -1, -1, -1, -1, -1, -1};
	TWCHAR m_awszCount[iNUMCOLOURS][COUNTTEXTLENGTH] = {};
	TINT m_iNumColours = 0;
	Varen::TXUIElement* m_pKind = TNULL;
	Varen::TXUIElement* m_pPaintGroup = TNULL;
	Varen::TXUIElement* m_pGenericCounter = TNULL;
	Varen::TXUIElement* m_apPaintFigures[NUMPAIRS] = {};
	Varen::TXUIElement* m_apPaintNumbers[NUMPAIRS] = {};
};
