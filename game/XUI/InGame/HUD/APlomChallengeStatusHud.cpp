/*
 * Shows what is left to do in a challenge, as counters in layouts of one to six paint figures or
 * as a generic text. SetChallenge plays the frames for the challenge type and fills the counters;
 * StepColourCount and SetTriggerCount then change single counters, and SetText writes free text.
 * The shared state is m_aiColourCount, with -1 for a counter not in use. Paint challenges index it
 * by colour slot and landmark challenges by position on screen, so their methods must not be
 * mixed. OnCreated has to run first, because it looks up the elements the others write to.
 */
#include "game/XUI/InGame/HUD/APlomChallengeStatusHud.h"

#include <cstdio>

#include "engine/Core/TDebug.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIFigure.h"
#include "game/Buildings/ALandmarkInstance.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/Challenges/AUberChallenge.h"
#include "game/Entities/APlomEntity/APlomColourComponent.h"

using namespace Varen;

TDEFINE_CLASS(APlomChallengeStatusHud, TXUIScene);

// Maps a slot to its colour index; the slot order is also the order of the figures in a paint
// layout. GetSlot searches it from colour to slot: colour 6 gives slot 4, and a colour not listed,
// such as 16, gives slot 0.
const TINT APlomChallengeStatusHud::s_aiSlotColours[iNUMCOLOURS] = {-1, 1, 2, 4, 6, 5, 3, 7};

namespace {

// The running challenge, an uber challenge's running part in its place.
AChallenge* StatusHudCurrentChallenge()
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	AChallenge* pChallenge = pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
	if (pChallenge != TNULL && pChallenge->GetType() == AChallenge::Type_Uber)
		pChallenge = static_cast<AUberChallenge*>(pChallenge)->GetCurrSubChallenge();
	return pChallenge;
}

// Opaque: white for a colour no table entry names.
TUINT32 StatusHudTint(TINT a_iColour)
{
	if (a_iColour <= 0) return APlomChallengeStatusHud::SLOT0_ARGB;
	// The paint colour's own alpha is replaced by 0xFF: 0x80204060 would become 0xFF204060.
	return 0xFF000000u | (APlomColourComponent::GetPaintARGB(TUINT(a_iColour)) & 0x00FFFFFFu);
}

// The landmark list of a landmark challenge's record; 0 entries without a record.
const ChallengeLink<ALandmarkInstance>* StatusHudLandmarks(AChallenge* a_pChallenge, TINT& a_riCount)
{
	// The cast holds only for a challenge of Type_Landmark, which is established before each call.
	const LandmarkChallengeData* pData = reinterpret_cast<const LandmarkChallengeData*>(a_pChallenge->GetData());
	const ChallengeLink<ALandmarkInstance>* pLinks = pData != TNULL ? pData->m_pLandmarks.Get() : TNULL;
	a_riCount = pLinks != TNULL ? TINT(pData->m_uiNumLandmarks) : 0;
	return pLinks;
}

void StatusHudSetText(TXUIElement* a_pControl, const TWCHAR* a_wszText)
{
	if (a_pControl != TNULL) static_cast<TXUIControl*>(a_pControl)->SetText(a_wszText, -1);
}

} // namespace

APlomChallengeStatusHud::~APlomChallengeStatusHud()
{
	AChallengeManager* pManager = AChallengeManager::GetSingleton();
	if (pManager != TNULL && pManager->GetStatusHud() == this) pManager->SetStatusHud(TNULL);
}

TINT APlomChallengeStatusHud::GetSlot(TINT a_iColour)
{
	for (TINT i = 0; i < iNUMCOLOURS; ++i)
		if (s_aiSlotColours[i] == a_iColour) return i;
	return 0;
}

// The layouts lie one after another in a flat array, layout n after the n(n-1)/2 entries of the
// smaller ones. Layout 1 uses entry 0, layout 2 entries 1 and 2, and the sixth figure of layout 6
// has 15 + 5 = 20. Arguments out of range give -1, which the getters turn into null.
TINT APlomChallengeStatusHud::PairIndex(TINT a_iNumColours, TINT a_iIndex)
{
	if (a_iNumColours < 1 || a_iNumColours > MAXSHOWN || a_iIndex < 0 || a_iIndex >= a_iNumColours) return -1;
	return a_iNumColours * (a_iNumColours - 1) / 2 + a_iIndex;
}

TXUIElement* APlomChallengeStatusHud::GetPaintFigure(TINT a_iNumColours, TINT a_iIndex) const
{
	const TINT iPair = PairIndex(a_iNumColours, a_iIndex);
	return iPair >= 0 ? m_apPaintFigures[iPair] : TNULL;
}

TXUIElement* APlomChallengeStatusHud::GetPaintNumber(TINT a_iNumColours, TINT a_iIndex) const
{
	const TINT iPair = PairIndex(a_iNumColours, a_iIndex);
	return iPair >= 0 ? m_apPaintNumbers[iPair] : TNULL;
}

TINT APlomChallengeStatusHud::GetColourCount(TINT a_iSlot) const
{
	return (a_iSlot >= 0 && a_iSlot < iNUMCOLOURS) ? m_aiColourCount[a_iSlot] : -1;
}

const TWCHAR* APlomChallengeStatusHud::GetCountText(TINT a_iSlot) const
{
	return (a_iSlot >= 0 && a_iSlot < iNUMCOLOURS) ? m_awszCount[a_iSlot] : TNULL;
}

void APlomChallengeStatusHud::OnCreated()
{
	m_pKind = FindChildControlByID(ID_KindControl);
	m_pPaintGroup = FindChildElementByID(ID_PaintGroup);
	m_pGenericCounter = FindChildControl(u"GenericCounter");
	for (TINT n = 1; n <= MAXSHOWN; ++n) {
		TCHAR szName[24];
		TWCHAR wszName[24] = {};
		snprintf(szName, sizeof(szName), "ChallengePaint%d", n);
		for (TINT c = 0; szName[c] != '\0'; ++c) wszName[c] = TWCHAR(szName[c]);
		TXUIElement* pLayout = m_pPaintGroup != TNULL ? m_pPaintGroup->FindChildElement(wszName) : TNULL;
		for (TINT k = 0; k < n; ++k) {
			const TINT iPair = PairIndex(n, k);
			// Nulled before the layout is tested, so a missing layout leaves null entries that
			// tinting and text setting skip.
			m_apPaintFigures[iPair] = TNULL;
			m_apPaintNumbers[iPair] = TNULL;
			if (pLayout == TNULL) continue;
			snprintf(szName, sizeof(szName), "Paint%d", k + 1);
			TWCHAR wszFigure[24] = {};
			for (TINT c = 0; szName[c] != '\0'; ++c) wszFigure[c] = TWCHAR(szName[c]);
			TXUIElement* pFigure = pLayout->FindChildElement(wszFigure);
			// Only a figure takes a fill colour.
			m_apPaintFigures[iPair] = (pFigure != TNULL && pFigure->IsA(&TGetClass(TXUIFigure))) ? pFigure : TNULL;
			snprintf(szName, sizeof(szName), "PaintNumber%d", k + 1);
			TWCHAR wszNumber[24] = {};
			for (TINT c = 0; szName[c] != '\0'; ++c) wszNumber[c] = TWCHAR(szName[c]);
			m_apPaintNumbers[iPair] = pLayout->FindChildControl(wszNumber);
		}
	}
	for (TINT i = 0; i < iNUMCOLOURS; ++i) {
		m_aiColourCount[i] = -1;
		m_awszCount[i][0] = 0;
	}
	m_iNumColours = 0;
	if (m_pKind == TNULL || m_pPaintGroup == TNULL || m_pGenericCounter == TNULL)
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "Challenge status HUD: missing%s%s%s", m_pKind == TNULL ? " kind control" : "",
		           m_pPaintGroup == TNULL ? " paint group" : "", m_pGenericCounter == TNULL ? " GenericCounter" : "");
}

void APlomChallengeStatusHud::PlayKind(const TWCHAR* a_wszName)
{
	TXUIElement* pVisual = m_pKind != TNULL ? static_cast<TXUIControl*>(m_pKind)->GetVisual() : TNULL;
	if (pVisual != TNULL) pVisual->PlayNamedFrameRangeByName(a_wszName, a_wszName);
}

void APlomChallengeStatusHud::PlayGroup(const TWCHAR* a_wszName)
{
	if (m_pPaintGroup != TNULL) m_pPaintGroup->PlayNamedFrameRangeByName(a_wszName, a_wszName);
}

void APlomChallengeStatusHud::SetChallenge(AChallenge* a_pChallenge)
{
	if (a_pChallenge == TNULL) return;
	switch (a_pChallenge->GetType()) {
	case AChallenge::Type_Paint:
		PlayKind(u"Paint");
		SetupPaintCounts(a_pChallenge);
		break;
	case AChallenge::Type_Landmark:
		PlayKind(u"Landmark");
		SetupLandmarkCounts(a_pChallenge);
		break;
	case AChallenge::Type_Civilian:
		// A civilian challenge borrows the one-figure layout in white; its number is written later
		// by ShowText.
		PlayGroup(u"Paint1");
		PlayKind(u"Paint");
		TintFigure(1, 0, 0xFFFFFFFFu);
		break;
	case AChallenge::Type_Combat:
		PlayGroup(u"Combat");
		PlayKind(u"Combat");
		break;
	case AChallenge::Type_Race:
		PlayGroup(u"Race");
		PlayKind(u"Race");
		break;
	case AChallenge::Type_Car: PlayKind(u"Paint"); break;
	default: break;
	}
}

void APlomChallengeStatusHud::SetupPaintCounts(AChallenge* a_pChallenge)
{
	const PaintChallengeData* pData = reinterpret_cast<const PaintChallengeData*>(a_pChallenge->GetData());
	const PaintChallengeData::Target* pTargets = pData != TNULL ? pData->m_pTargets.Get() : TNULL;
	ShowPaintCounts(pTargets, pTargets != TNULL ? TINT(pData->m_uiNumTargets) : 0);
}

// Counts the targets per colour slot, then takes off those already done. Three targets wanting
// colour 4 with one done bring slot 3 from -1 to 3 and then to 2. A colour whose targets are all
// done ends at 0, not -1, which keeps it apart from a colour that was not asked for.
void APlomChallengeStatusHud::ShowPaintCounts(const PaintChallengeData::Target* a_pTargets, TINT a_iNumTargets)
{
	for (TINT& riCount : m_aiColourCount) riCount = -1;
	for (TINT t = 0; t < a_iNumTargets; ++t) {
		TINT& riCount = m_aiColourCount[GetSlot(a_pTargets[t].m_iWantedColour)];
		if (riCount == -1) riCount = 0;
		++riCount;
	}
	for (TINT t = 0; t < a_iNumTargets; ++t) {
		if (a_pTargets[t].m_iDone != 0) --m_aiColourCount[GetSlot(a_pTargets[t].m_iWantedColour)];
	}
	TINT iShown = 0;
	for (TINT iCount : m_aiColourCount) iShown += iCount > 0 ? 1 : 0;
	m_iNumColours = iShown < MAXSHOWN ? iShown : MAXSHOWN;
	RefreshLayout();
}

void APlomChallengeStatusHud::PlayLayout()
{
	static const TWCHAR* const s_awszLayouts[MAXSHOWN] = {u"Paint1", u"Paint2", u"Paint3",
	                                                      u"Paint4", u"Paint5", u"Paint6"};
	TASSERT(m_iNumColours > 0 && m_iNumColours < 7);
	if (m_iNumColours >= 1 && m_iNumColours <= MAXSHOWN) PlayGroup(s_awszLayouts[m_iNumColours - 1]);
}

// Slots with nothing left take no position, so the others are packed without gaps in slot order.
// With 2 left in slot 1 and 3 in slot 4, the two-figure layout shows colour 1 at position 0 and
// colour 6 at position 1.
void APlomChallengeStatusHud::RefreshLayout()
{
	PlayLayout();
	TINT iPosition = 0;
	for (TINT s = 0; s < iNUMCOLOURS && iPosition < m_iNumColours; ++s) {
		if (m_aiColourCount[s] <= 0) continue;
		TintFigure(m_iNumColours, iPosition, StatusHudTint(s_aiSlotColours[s]));
		PrintCount(s);
		ShowCount(s, iPosition);
		++iPosition;
	}
}

void APlomChallengeStatusHud::PrintCount(TINT a_iCounter)
{
	TCHAR szCount[COUNTTEXTLENGTH];
	snprintf(szCount, sizeof(szCount), "%d", m_aiColourCount[a_iCounter]);
	TINT i = 0;
	for (; szCount[i] != '\0' && i < COUNTTEXTLENGTH - 1; ++i) m_awszCount[a_iCounter][i] = TWCHAR(szCount[i]);
	m_awszCount[a_iCounter][i] = 0;
}

void APlomChallengeStatusHud::ShowCount(TINT a_iCounter, TINT a_iPosition)
{
	StatusHudSetText(GetPaintNumber(m_iNumColours, a_iPosition), m_awszCount[a_iCounter]);
}

void APlomChallengeStatusHud::TintFigure(TINT a_iNumColours, TINT a_iPosition, TUINT32 a_uiARGB)
{
	if (TXUIElement* pFigure = GetPaintFigure(a_iNumColours, a_iPosition))
		static_cast<TXUIFigure*>(pFigure)->SetFillColour(a_uiARGB);
}

// The slot's position is the number of lower slots with something left, matching RefreshLayout.
// When the number of shown colours changes, the layout is redone: with 1 left in slot 1 and 2 in
// slot 4, completing colour 1 brings the one-figure layout and moves colour 6 to position 0.
void APlomChallengeStatusHud::StepColourCount(TINT a_iColour, TBOOL a_bUncomplete)
{
	const TINT iSlot = GetSlot(a_iColour);
	TINT iPosition = 0;
	for (TINT s = 0; s < iSlot; ++s) iPosition += m_aiColourCount[s] > 0 ? 1 : 0;
	TINT& riCount = m_aiColourCount[iSlot];
	if (riCount != 0) {
		riCount += a_bUncomplete ? 1 : -1;
		PrintCount(iSlot);
		if (iPosition < m_iNumColours) ShowCount(iSlot, iPosition);
	} else {
		TASSERT(TTRUE == a_bUncomplete);
		riCount = 1;
	}
	TINT iShown = 0;
	for (TINT iCount : m_aiColourCount) iShown += iCount > 0 ? 1 : 0;
	if (iShown > MAXSHOWN) iShown = MAXSHOWN;
	// When the last counter reaches 0 the one-figure layout stays up, since there is no layout for
	// zero colours.
	if (iShown > 0 && iShown != m_iNumColours) {
		m_iNumColours = iShown;
		RefreshLayout();
	}
}

void APlomChallengeStatusHud::SetupLandmarkCounts(AChallenge* a_pChallenge)
{
	TINT iNumLandmarks = 0;
	const ChallengeLink<ALandmarkInstance>* pLinks = StatusHudLandmarks(a_pChallenge, iNumLandmarks);
	TriggerCounter aShown[MAXSHOWN] = {};
	TINT iActive = 0;
	for (TINT t = 0; t < iNumLandmarks; ++t) {
		const ALandmarkInstance* pLandmark = pLinks[t].m_pObject;
		if (pLandmark == TNULL) continue;
		for (TINT i = 0; i < pLandmark->GetNumTriggers(); ++i) {
			const TINT iCount = pLandmark->GetTriggerCounter(i);
			if (iCount <= 0) continue;
			if (iActive < MAXSHOWN) aShown[iActive] = {iCount, pLandmark->GetTriggerColour(i)};
			// Goes on counting past six while only the first six are stored; ShowTriggerCounts
			// cuts the number down.
			++iActive;
		}
	}
	ShowTriggerCounts(aShown, iActive);
}

// Here a counter's index is its position on screen, not a colour slot, so two triggers of the same
// colour keep separate counters.
void APlomChallengeStatusHud::ShowTriggerCounts(const TriggerCounter* a_pShown, TINT a_iNumActive)
{
	for (TINT& riCount : m_aiColourCount) riCount = -1;
	// At most six counters: the layouts have no room for more.
	m_iNumColours = a_iNumActive < MAXSHOWN ? (a_iNumActive > 0 ? a_iNumActive : 0) : MAXSHOWN;
	if (m_iNumColours == 0) return;
	PlayLayout();
	for (TINT i = 0; i < m_iNumColours; ++i) {
		m_aiColourCount[i] = a_pShown[i].m_iCount;
		PrintCount(i);
		TintFigure(m_iNumColours, i, StatusHudTint(a_pShown[i].m_iColour));
		ShowCount(i, i);
	}
}

// The position is the number of triggers with a positive counter before the wanted one, in the
// order SetupLandmarkCounts uses. If the first landmark has counters 2, 0 and 1 and the wanted
// trigger is the second of the next landmark, whose first is at 4, the position is 2 + 1 = 3.
void APlomChallengeStatusHud::SetTriggerCount(ALandmarkInstance* a_pLandmark, TINT a_iTrigger, TINT a_iValue)
{
	AChallenge* pChallenge = StatusHudCurrentChallenge();
	if (pChallenge == TNULL || pChallenge->GetType() != AChallenge::Type_Landmark || a_pLandmark == TNULL) return;
	TINT iNumLandmarks = 0;
	const ChallengeLink<ALandmarkInstance>* pLinks = StatusHudLandmarks(pChallenge, iNumLandmarks);
	TINT iTarget = 0;
	while (iTarget < iNumLandmarks && pLinks[iTarget].m_pObject != a_pLandmark) ++iTarget;
	if (iTarget == iNumLandmarks) return;
	TINT iPosition = 0;
	for (TINT t = 0; t <= iTarget; ++t) {
		const ALandmarkInstance* pLandmark = pLinks[t].m_pObject;
		if (pLandmark == TNULL) continue;
		// In the target landmark only the triggers before a_iTrigger count; earlier landmarks
		// count in full, and so does the target when the trigger number is past its end.
		const TINT iEnd =
		    (t == iTarget && a_iTrigger < pLandmark->GetNumTriggers()) ? a_iTrigger : pLandmark->GetNumTriggers();
		for (TINT i = 0; i < iEnd; ++i) iPosition += pLandmark->GetTriggerCounter(i) > 0 ? 1 : 0;
	}
	SetTriggerCountAt(iPosition, a_iValue);
	// A counter at 0 leaves the list and the later ones move up, so the layout is rebuilt. The
	// rebuild reads the landmarks' own counters, not a_iValue.
	if (a_iValue < 1) SetupLandmarkCounts(pChallenge);
}

void APlomChallengeStatusHud::SetTriggerCountAt(TINT a_iPosition, TINT a_iValue)
{
	// A trigger past the shown counters has no counter of its own.
	if (a_iPosition < 0 || a_iPosition >= m_iNumColours) return;
	TASSERT_SITE(m_aiColourCount[a_iPosition] != -1, "m_aiColourCount[ iTriggerIndex ] != -1", "TASSERT");
	m_aiColourCount[a_iPosition] = a_iValue;
	PrintCount(a_iPosition);
}

void APlomChallengeStatusHud::SetText(const TWCHAR* a_wszText)
{
	if (AChallenge* pChallenge = StatusHudCurrentChallenge()) ShowText(pChallenge->GetType(), a_wszText);
}

// The civilian text goes to the single number of the layout that SetChallenge plays for that type;
// the other types share the generic counter.
void APlomChallengeStatusHud::ShowText(TINT a_iType, const TWCHAR* a_wszText)
{
	if (a_iType == AChallenge::Type_Civilian)
		StatusHudSetText(GetPaintNumber(1, 0), a_wszText);
	else
		StatusHudSetText(m_pGenericCounter, a_wszText);
}
