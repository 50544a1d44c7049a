#include "game/XUI/FrontEnd/Lists/APlomAlphabetModifiers.h"

#include "engine/Core/TDebug.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUIListItem.h"
#include "game/XUI/FrontEnd/APlomGermanicNameEntry.h"

using namespace Varen;

TDEFINE_CLASS(APlomAlphabetModifiers, TXUICommonList);

namespace {

// The case item offers the other case.
constexpr TWCHAR s_wszModifiersToSmall[] = u"abc";
constexpr TWCHAR s_wszModifiersToCapitals[] = u"ABC";

} // namespace

APlomAlphabetModifiers::APlomAlphabetModifiers() : m_pOwner(TNULL), m_bUpperCase(TTRUE) {}

void APlomAlphabetModifiers::OnCreated()
{
	TXUICommonList::OnCreated();
	TXUIScene* pParent = GetParentScene();
	const TBOOL bGermanic = pParent != TNULL && pParent->IsA(&TGetClass(APlomGermanicNameEntry));
	TASSERT_SITE(bGermanic, "m_pNameEntry->IsA( &TGetClass( APlomGermanicNameEntry ) )", "TASSERT");
	m_pOwner = bGermanic ? static_cast<APlomGermanicNameEntry*>(pParent) : TNULL;
	if (GetNumItems() < TUINT32(NUM_ITEMS)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "APlomAlphabetModifiers: %u items, %d needed\n", GetNumItems(), NUM_ITEMS);
		return;
	}
	SetItemText(ITEM_CASE, s_wszModifiersToSmall);
	if (T2Locale* pLocale = T2Locale::GetSingleton()) {
		SetItemText(ITEM_DELETE, pLocale->GetString(STRING_DELETE));
		SetItemText(ITEM_APPLY, pLocale->GetString(STRING_APPLY));
	}
}

void APlomAlphabetModifiers::OnItemPress(TXUIListItem* a_pItem)
{
	switch (GetItemIndex(a_pItem)) {
	case ITEM_CASE:
		m_bUpperCase = !m_bUpperCase;
		if (m_pOwner != TNULL) m_pOwner->SetUpperCase(m_bUpperCase);
		if (GetItem(ITEM_CASE) != TNULL) SetItemText(ITEM_CASE, m_bUpperCase ? s_wszModifiersToSmall : s_wszModifiersToCapitals);
		break;
	case ITEM_DELETE:
		if (m_pOwner != TNULL) m_pOwner->DeleteCharacter();
		break;
	case ITEM_APPLY:
		if (m_pOwner != TNULL && m_pOwner->HasName())
			m_pOwner->ApplyName();
		else
			APlomMenu::PlayRefusedSound(a_pItem);
		break;
	default: break;
	}
	TXUICommonList::OnItemPress(a_pItem);
}
