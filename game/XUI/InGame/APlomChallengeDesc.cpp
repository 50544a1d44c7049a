/*
 * Fills one text element with the description of the current challenge when the page is created.
 * The text stays empty-handed of any update afterwards, so a page made before the challenge is set
 * shows no description.
 */
#include "game/XUI/InGame/APlomChallengeDesc.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/XUI/TXUIControl.h"
#include "game/Challenges/AChallenge.h"
#include "game/Challenges/AChallengeData.h"
#include "game/Challenges/AChallengeManager.h"
#include "game/XUI/InGame/APlomTextPages.h"

using namespace Varen;

TDEFINE_CLASS(APlomChallengeDesc, APlomMenu);

APlomChallengeDesc::APlomChallengeDesc() : APlomMenu(NO_MOVIE)
{
}

void APlomChallengeDesc::OnCreated()
{
	APlomMenu::OnCreated();
	TXUIElement* pElement = FindChildElementByID(ID_Description);
	const AChallengeManager* pManager = AChallengeManager::GetSingleton();
	const AChallenge* pCurrChallenge = pManager != TNULL ? pManager->GetCurrentChallenge() : TNULL;
	TASSERT(TNULL != pCurrChallenge);
	// Without a challenge or its data, or with a string id of -1 below, the element keeps the text
	// of the scene file.
	if (pCurrChallenge == TNULL || pCurrChallenge->GetData() == TNULL) return;
	const TINT iStringID = pCurrChallenge->GetData()->m_iDescriptionText;
	if (iStringID == -1 || pElement == TNULL || !pElement->IsA(&TGetClass(TXUIControl))) return;
	TXUIControl* pText = static_cast<TXUIControl*>(pElement);
	const T2Locale* pLocale = T2Locale::GetSingleton();
	pText->SetText(pLocale != TNULL ? pLocale->GetString(iStringID) : TNULL, -1);
	const void* pFormat = TNULL;
	const void* pShared = TNULL;
	// Offset 0 asks for the format from the start of the string, as the text is shown whole and
	// not page by page.
	APlomTextPages::GetStringFormat(iStringID, 0, pFormat, pShared);
	pText->SetTextData(pFormat, pShared);
}
