/*
 * Builds a list from strings in its scene record and opens a scene when an item is pressed. Create
 * copies the text, image and navigation strings, derives the item count from the text, and cuts
 * each string into one line per item; the getters and OnItemPress then read those arrays through
 * GetLine. The list owns all these copies, and the destructor frees them. The line count must be
 * set before any splitting, because it bounds both the arrays and the reads.
 */
#include "engine/XUI/TXUICommonList.h"

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIResource.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/XURXUICommonListData.h"

namespace Varen {

namespace {

TObject* CreateXUICommonList()
{
	return new (TXUI::s_pHeap) TXUICommonList;
}

constexpr TWCHAR XUICOMMONLIST_CR = 13;
constexpr TWCHAR XUICOMMONLIST_LF = 10;
// Resource names are kept this long at most.
constexpr TINT XUICOMMONLIST_PATH_SIZE = 256;

TWCHAR* CopyXUIString(const TWCHAR* a_wszSource, TINT a_iLength)
{
	// One extra character holds the terminator. The caller owns the copy and releases it with
	// delete[].
	TWCHAR* wszCopy = new (TXUI::s_pHeap) TWCHAR[a_iLength + 1];
	for (TINT i = 0; i < a_iLength; ++i) wszCopy[i] = a_wszSource[i];
	wszCopy[a_iLength] = 0;
	return wszCopy;
}

} // namespace

TDEFINE_CLASS_FULL(TXUICommonList, TXUIList, &CreateXUICommonList, &TCreateObjectInPlace<TXUICommonList>,
                   &TClassNoOperation, &TClassNoOperation, 0, 1, alignof(TXUICommonList));

TXUICommonList::TXUICommonList() : m_awszItems{}, m_aapItemLines{}, m_uiNumLines(0) {}

TXUICommonList::~TXUICommonList()
{
	for (TINT iStrings = 0; iStrings < STRINGS_NUMOF; ++iStrings) {
		delete[] m_awszItems[iStrings];
		m_awszItems[iStrings] = TNULL;
		// Create can return before the line arrays exist, leaving them null.
		if (m_aapItemLines[iStrings] == TNULL) continue;
		for (TUINT32 i = 0; i < m_uiNumLines; ++i) delete[] m_aapItemLines[iStrings][i];
		delete[] m_aapItemLines[iStrings];
		m_aapItemLines[iStrings] = TNULL;
	}
}

TBOOL TXUICommonList::Create(TXUIResource* a_pResource, XURXUIElementData* a_pRecord, TBOOL a_bCreateChildren)
{
	TXUIList::Create(a_pResource, a_pRecord, a_bCreateChildren);
	XURXUICommonListData* pRecord = XURXUICommonListData::FromElementData(a_pRecord);
	// Without a text string the other two are ignored as well, and the list keeps the count its
	// base gave it.
	if (pRecord == TNULL || pRecord->m_auiItems[STRINGS_TEXT] == 0) return TTRUE;

	for (TINT iStrings = 0; iStrings < STRINGS_NUMOF; ++iStrings) {
		const TWCHAR* wszString = a_pResource->GetString(pRecord->m_auiItems[iStrings]);
		m_awszItems[iStrings] = CopyXUIString(wszString, T2String16::Length(wszString));
	}

	TUINT32 uiLineFeeds = 0;
	for (const TWCHAR* pChar = m_awszItems[STRINGS_TEXT]; *pChar != 0; ++pChar)
		if (*pChar == XUICOMMONLIST_LF) ++uiLineFeeds;
	// Items the base already counted use up part of the limit: with 10 present, 1014 line feeds
	// still fit. The comparison keeps the unsigned subtraction from wrapping when the limit is
	// already reached.
	TUINT32 uiRoom = m_uiNumItems < MAX_ITEMS ? MAX_ITEMS - m_uiNumItems : 0;
	if (uiLineFeeds > uiRoom) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI common list: %u lines cut to %u items\n", uiLineFeeds, MAX_ITEMS);
		uiLineFeeds = uiRoom;
	}
	m_uiNumItems += uiLineFeeds;
	if (m_uiNumItems == 0) return TTRUE;

	// Kept apart from m_uiNumItems, so that GetLine and the destructor use the allocated length
	// whatever happens to the item count later.
	m_uiNumLines = m_uiNumItems;
	for (TINT iStrings = 0; iStrings < STRINGS_NUMOF; ++iStrings) {
		m_aapItemLines[iStrings] = new (TXUI::s_pHeap) TWCHAR*[m_uiNumLines];
		// A string may have fewer lines than there are items. The entries it does not fill must be
		// null, since GetLine returns them and the destructor deletes them.
		for (TUINT32 i = 0; i < m_uiNumLines; ++i) m_aapItemLines[iStrings][i] = TNULL;
		SplitLines(m_awszItems[iStrings], m_aapItemLines[iStrings]);
	}

	TXUI* pXUI = TXUI::GetSingleton();
	if (pXUI == TNULL || (pXUI->GetCommonSkin() == TNULL && pXUI->GetSecondSkin() == TNULL)) return TTRUE;
	XURXUIObjectData* pVisual = FindTemplateVisual(a_pResource, a_pRecord);
	if (pVisual == TNULL) return TTRUE;
	for (TUINT32 i = 0; i < pVisual->GetNumChildren(); ++i) {
		// The first child accepted as a template wins; if none is, m_pItemTemplate stays as the
		// base create left it.
		if (XURXUIElementData* pTemplate = AsItemTemplate(pVisual->GetChild(i))) {
			m_pItemTemplate = pTemplate;
			break;
		}
	}
	return TTRUE;
}

XURXUIObjectData* TXUICommonList::FindTemplateVisual(TXUIResource* a_pResource, XURXUIElementData* a_pRecord) const
{
	TBOOL bSecondSkin;
	XURXUICommonListData* pRecord = XURXUICommonListData::FromElementData(a_pRecord);
	// Create calls this only after finding the common-list level in the record, so the pointer is
	// not tested again. A named visual is used alone; the type's visual is looked up only when the
	// record names none.
	if (pRecord->m_uiVisual != 0)
		return FindSkinVisual(a_pResource->GetString(pRecord->m_uiVisual), TFALSE, bSecondSkin);
	return FindTypeVisual(a_pResource, a_pRecord, bSecondSkin);
}

void TXUICommonList::SplitLines(const TWCHAR* a_wszString, TWCHAR** a_apLines)
{
	TUINT32 uiLine = 0;
	const TWCHAR* pLine = a_wszString;
	for (const TWCHAR* pChar = a_wszString; *pChar != 0; ++pChar) {
		// Only the pair ends a line; a lone CR or LF stays inside it. Reading pChar[1] at the last
		// character yields the terminator. Text after the last pair is not stored: "A\r\nB" gives
		// one item, "A", while "A\r\nB\r\n" gives two.
		if (pChar[0] != XUICOMMONLIST_CR || pChar[1] != XUICOMMONLIST_LF) continue;
		if (uiLine >= m_uiNumLines) {
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "XUI common list: lines past the %u items are dropped\n", m_uiNumLines);
			return;
		}
		a_apLines[uiLine++] = CopyXUIString(pLine, TINT(pChar - pLine));
		// Steps onto the LF; the loop's own increment then moves to the first character of the
		// next line.
		++pChar;
		pLine = pChar + 1;
	}
}

const TWCHAR* TXUICommonList::GetLine(TINT a_iStrings, TINT a_iItemIndex) const
{
	// The sign is tested before the cast, which would turn -1 into a huge index.
	if (m_aapItemLines[a_iStrings] == TNULL || a_iItemIndex < 0 || TUINT32(a_iItemIndex) >= m_uiNumLines) return TNULL;
	return m_aapItemLines[a_iStrings][a_iItemIndex];
}

const TWCHAR* TXUICommonList::GetItemText(TINT a_iItemIndex)
{
	return GetLine(STRINGS_TEXT, a_iItemIndex);
}

const TWCHAR* TXUICommonList::GetItemImage(TINT a_iItemIndex)
{
	return GetLine(STRINGS_IMAGE, a_iItemIndex);
}

const TWCHAR* TXUICommonList::GetItemNavPath(TINT a_iItemIndex) const
{
	return GetLine(STRINGS_NAVPATH, a_iItemIndex);
}

void TXUICommonList::OnItemPress(TXUIListItem* a_pItem)
{
	const TWCHAR* wszPath = GetItemNavPath(GetItemIndex(a_pItem));
	TXUI* pXUI = TXUI::GetSingleton();
	// An empty line is an item without a path: the lines of the items before a later path.
	if (wszPath == TNULL || wszPath[0] == 0 || pXUI == TNULL) return;

	TCHAR szName[XUICOMMONLIST_PATH_SIZE];
	TINT iLength = T2String16::Length(wszPath);
	// The buffer also holds the terminator, so 255 characters is the longest path accepted.
	if (iLength >= XUICOMMONLIST_PATH_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI common list: a navigation path of %d characters is refused\n", iLength);
		return;
	}
	// Keeps the low byte of each character, so only characters up to 255 come through unchanged.
	for (TINT i = 0; i < iLength; ++i) szName[i] = TCHAR(wszPath[i] & 0xFF);
	szName[iLength] = 0;
	T2String8::ToLowerCase(szName);

	TXUIResource* pResource = pXUI->FindResource(szName);
	if (pResource == TNULL) return;
	TXUIScene* pScene = pXUI->CreateSceneByIndex(pResource, 0);
	if (pScene == TNULL) return;
	// Hidden before it is linked into the tree, so that joining the outer scene does not by itself
	// show it.
	pScene->SetVisible(TFALSE);

	TXUIScene* pListScene = GetParentScene();
	TXUIScene* pOuterScene = pListScene != TNULL ? pListScene->GetParentScene() : TNULL;
	// The new scene goes under the scene that encloses the list's scene, not under the list's
	// scene itself. Without an enclosing scene it is not linked here, but it is still pushed.
	if (pOuterScene != TNULL) pOuterScene->AddChildTail(pScene);
	pXUI->PushScene(pListScene, pScene);
}

void TXUICommonList::ApplyTimelineProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                       TUINT32 a_uiFrom, TUINT32 a_uiTo, TFLOAT a_fScalar)
{
	if (a_uiObjectIndex > 0) {
		TXUIList::ApplyTimelineProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_uiFrom, a_uiTo, a_fScalar);
		return;
	}
	// The item strings are fixed at creation.
	TASSERT_SITE(a_uiPropIndex < XURXUICommonListData::Prop_NUMOF, "a_uiPropIndex < XURXUICommonListData::Prop_NUMOF",
	             "TASSERT");
}

void TXUICommonList::ApplyTimelineFloatProp(TXUIResource* a_pResource, TUINT32 a_uiObjectIndex, TUINT32 a_uiPropIndex,
                                            TFLOAT a_fFrom, TFLOAT a_fTo, TFLOAT a_fScalar)
{
	// Object 0 holds only strings, so a float change to it is ignored; object 1 reaches the list
	// level as 0.
	if (a_uiObjectIndex == 0) return;
	TXUIList::ApplyTimelineFloatProp(a_pResource, a_uiObjectIndex - 1, a_uiPropIndex, a_fFrom, a_fTo, a_fScalar);
}

} // namespace Varen
