/*
 * Rolls checked blocks of text as scrolling line scenes, paced by one countdown. OnCreated loads
 * the container and has ReadBlocks check it, which lets the rolling code follow its pointers and
 * ids without further tests. OnTransToComplete shows the first title; from then on Tick drives
 * Advance through lines and blocks, waits for the names to stop scrolling and counts down to
 * Close. m_fTimer holds the title, line and closing delays in turn. m_pBlocks points into
 * m_oContainer and is valid only while that stays open; when it is null, Tick closes the menu.
 */
#include "game/XUI/FrontEnd/APlomCreditsMenu.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/T2Locale/T2Locale.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUITimelineControl.h"
#include "game/XUI/FrontEnd/APlomFrontEnd.h"

using namespace Varen;

TDEFINE_CLASS(APlomCreditsMenu, APlomMenu);

APlomCreditsMenu::APlomCreditsMenu()
    : APlomMenu(CREDITS_MOVIE), m_pBlocks(TNULL), m_iCurrentBlock(0), m_iCurrentLine(0), m_iNextNameScene(0),
      m_iNextTitleScene(0), m_apNameScenes(), m_apTitleScenes(), m_fTimer(0.0f), m_bFinished(TFALSE)
{
}

APlomCreditsMenu::~APlomCreditsMenu()
{
	// The pointer leads into the container's data, so it is dropped before the container closes.
	m_pBlocks = TNULL;
	m_oContainer.Close();
	for (TXUIScene* pScene : m_apNameScenes) delete pScene;
	for (TXUIScene* pScene : m_apTitleScenes) delete pScene;
}

// ---- Reading ----

const APlomCreditsMenu::CreditsBlocks* APlomCreditsMenu::ReadBlocks(const TVRB& a_rVRB, TINT a_iNumStrings)
{
	// The checks build on each other: the record must lie inside the container before its count
	// and table pointer are read, and the table before its entries are followed. One bad block
	// rejects the whole roll.
	const CreditsBlocks* pBlocks = static_cast<const CreditsBlocks*>(a_rVRB.GetSymbol(CREDITS_SYMBOL));
	if (!TVRBSpan::IsRecord(&a_rVRB, pBlocks, sizeof(CreditsBlocks))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "APlomCreditsMenu: no sound \"%s\" record; no credits roll", CREDITS_SYMBOL);
		return TNULL;
	}
	const TPtr32<CreditsBlock>* pTable = pBlocks->m_pBlocks.Get();
	if (pBlocks->m_iNumBlocks < 0 || !TVRBSpan::IsArrayOf(&a_rVRB, pTable, pBlocks->m_iNumBlocks)) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR,
		           "APlomCreditsMenu: the table of %d blocks lies outside the container; no credits roll",
		           pBlocks->m_iNumBlocks);
		return TNULL;
	}
	for (TINT i = 0; i < pBlocks->m_iNumBlocks; i++) {
		if (!IsBlockSound(a_rVRB, pTable[i].Get(), a_iNumStrings)) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "APlomCreditsMenu: block %d is damaged; no credits roll", i);
			return TNULL;
		}
	}
	return pBlocks;
}

TBOOL APlomCreditsMenu::IsBlockSound(const TVRB& a_rVRB, const CreditsBlock* a_pBlock, TINT a_iNumStrings)
{
	if (!TVRBSpan::IsRecord(&a_rVRB, a_pBlock, sizeof(CreditsBlock))) return TFALSE;
	// A negative count becomes 0 here; cast directly, it would turn into a huge limit that lets
	// nearly every id through. With 500 strings, ids 0 to 499 pass and 500 fails.
	const TUINT32 uiNumStrings = a_iNumStrings > 0 ? TUINT32(a_iNumStrings) : 0;
	if (a_pBlock->m_uiTitle >= uiNumStrings) return TFALSE;
	const TUINT32* pLines = a_pBlock->m_pLines.Get();
	if (a_pBlock->m_iNumLines < 0 || !TVRBSpan::IsArrayOf(&a_rVRB, pLines, a_pBlock->m_iNumLines)) return TFALSE;
	for (TINT i = 0; i < a_pBlock->m_iNumLines; i++)
		if (pLines[i] >= uiNumStrings) return TFALSE;
	return TTRUE;
}

// ---- Creation ----

void APlomCreditsMenu::OnCreated()
{
	APlomMenu::OnCreated();
	const TINT iResult = m_oContainer.Load(CREDITS_FILE, 0);
	if (iResult != TVRB::ERROR_OK) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR,
		           "APlomCreditsMenu: \"%s\" did not load (%d); the menu closes", CREDITS_FILE, iResult);
	} else {
		const T2Locale* pLocale = T2Locale::GetSingleton();
		// Without a locale the limit is 0, so the first block's title already fails and the
		// credits are rejected.
		m_pBlocks = ReadBlocks(m_oContainer, pLocale != TNULL ? pLocale->GetNumStrings() : 0);
		if (m_pBlocks == TNULL) m_oContainer.Close();
	}
	CreateLineScenes();
}

// Fills both rings. Entries stay null when the resource or a scene is missing, and ShowLine copes
// with that.
void APlomCreditsMenu::CreateLineScenes()
{
	TXUI* pXUI = TXUI::GetSingleton();
	TXUIResource* pResource = pXUI != TNULL ? pXUI->FindResource(CREDITS_RESOURCE) : TNULL;
	// A missing resource is reported by its lookup, in this class's name.
	if (pResource == TNULL) return;
	for (TXUIScene*& rpScene : m_apNameScenes) {
		rpScene = pXUI->CreateScene(pResource, u"NameScene", TFALSE);
		// The scene stays without a parent until ShowLine adds it; IsAnyNameScrolling relies on
		// this to pass over scenes not yet shown. The destructor deletes the scenes through the
		// ring arrays.
		if (rpScene != TNULL) rpScene->Unlink();
	}
	for (TXUIScene*& rpScene : m_apTitleScenes) {
		rpScene = pXUI->CreateScene(pResource, u"TitleScene", TFALSE);
		if (rpScene != TNULL) rpScene->Unlink();
	}
}

// ---- Transitions ----

void APlomCreditsMenu::TransTo()
{
	TXUIScene* pParent = GetParentScene();
	if (pParent != TNULL && pParent->IsA(&TGetClass(APlomFrontEnd))) {
		TASSERT_MSG(-1 != m_iBackgroundMovie, "-1 != m_iBackgroundMovie");
		static_cast<APlomFrontEnd*>(pParent)->PlayBackgroundMovie(CREDITS_INTRO_MOVIE, m_iBackgroundMovie, TFALSE,
		                                                           TFALSE, TFALSE);
	}
	TXUIScene::TransTo();
}

void APlomCreditsMenu::OnTransToComplete()
{
	// Both tests are needed: a failed load leaves no record, and a roll of zero blocks has no
	// first title to index.
	if (m_pBlocks != TNULL && m_iCurrentBlock < m_pBlocks->m_iNumBlocks) ShowBlockTitle();
	APlomMenu::OnTransToComplete();
}

// ---- Rolling ----

void APlomCreditsMenu::ShowLine(TUINT32 a_uiStringId, TBOOL a_bTitle)
{
	TINT& riNext = a_bTitle ? m_iNextTitleScene : m_iNextNameScene;
	TXUIScene* pScene = a_bTitle ? m_apTitleScenes[riNext] : m_apNameScenes[riNext];
	// The ring moves on even past a missing scene, which costs one line of text but does not stall
	// the roll. Name index 31 wraps to (31 + 1) % 32 = 0, so the 33rd name reuses the first one's
	// scene.
	riNext = (riNext + 1) % (a_bTitle ? NUM_TITLE_SCENES : NUM_NAME_SCENES);
	if (pScene == TNULL) return;

	AddChildTail(pScene);
	TXUIControl* pName = TXUICastControl(pScene->FindChildControl(u"Name"));
	const T2Locale* pLocale = T2Locale::GetSingleton();
	if (pName != TNULL && pLocale != TNULL) pName->SetText(pLocale->GetString(TINT(a_uiStringId)), -1);
	// A reused scene may still be running its earlier scroll; it is stopped before it plays again
	// from "Scroll".
	pScene->StopTimeline();
	pScene->PlayNamedFrameRangeByName(u"Scroll", u"EndScroll");
}

// Needs m_iCurrentBlock below the block count; the callers test that first. The title delay set
// here runs before the block's first line.
void APlomCreditsMenu::ShowBlockTitle()
{
	const CreditsBlock* pBlock = m_pBlocks->m_pBlocks.Get()[m_iCurrentBlock].Get();
	ShowLine(pBlock->m_uiTitle, TTRUE);
	m_iCurrentLine = 0;
	m_fTimer = m_pBlocks->m_fTitleDelay;
}

// A timer that ran below zero restarts at the full delay: the overshoot is not carried.
void APlomCreditsMenu::Advance(TFLOAT a_fDeltaTime)
{
	m_fTimer -= a_fDeltaTime;
	// One call takes at most one step, so a long frame shows a single line and not several at
	// once. With a delay of 0.5 and frames of 0.25, the second frame reaches 0 and steps.
	if (m_fTimer > TIMER_ROUNDING) return;

	const CreditsBlock* pBlock = m_pBlocks->m_pBlocks.Get()[m_iCurrentBlock].Get();
	if (m_iCurrentLine >= pBlock->m_iNumLines) {
		m_iCurrentBlock++;
		if (m_iCurrentBlock < m_pBlocks->m_iNumBlocks) ShowBlockTitle();
		return;
	}
	ShowLine(pBlock->m_pLines.Get()[m_iCurrentLine], TFALSE);
	m_iCurrentLine++;
	// The index has already moved on, so equality means that the line just shown was the block's
	// last.
	m_fTimer = m_iCurrentLine == pBlock->m_iNumLines ? m_pBlocks->m_fLastLineDelay : m_pBlocks->m_fLineDelay;
}

// Looks at the name ring alone; a title still scrolling does not hold up the closing.
TBOOL APlomCreditsMenu::IsAnyNameScrolling() const
{
	for (TXUIScene* pScene : m_apNameScenes)
		if (pScene != TNULL && pScene->GetParent() != TNULL && pScene->GetTimelineControl()->IsPlaying()) return TTRUE;
	return TFALSE;
}

void APlomCreditsMenu::Close()
{
	if (TXUI* pXUI = TXUI::GetSingleton()) pXUI->PopScene(this);
}

TBOOL APlomCreditsMenu::HandleButtonDown(TINT a_iButton, TINT a_iController)
{
	if (a_iButton != BUTTON_BACK) return TXUIScene::HandleButtonDown(a_iButton, a_iController);
	Close();
	return TTRUE;
}

void APlomCreditsMenu::Tick(TFLOAT a_fDeltaTime)
{
	TXUI* pXUI = TXUI::GetSingleton();
	// While a transition or press is pending the roll stands still, and that time is not taken
	// from the current delay.
	const TBOOL bBusy = pXUI == TNULL || pXUI->GetTransToScene() != TNULL ||
	                    pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending();
	if (!bBusy && m_pBlocks == TNULL) {
		Close();
	} else if (!bBusy) {
		if (m_iCurrentBlock < m_pBlocks->m_iNumBlocks) Advance(a_fDeltaTime);
		if (m_iCurrentBlock >= m_pBlocks->m_iNumBlocks && !m_bFinished) {
			// Tried again each free frame until the names are still. The timer is refilled at each
			// try, so the closing delay counts from the frame in which the last name is found
			// stopped, not from the last line shown.
			m_bFinished = !IsAnyNameScrolling();
			m_fTimer = m_pBlocks->m_fCloseDelay;
		}
		if (m_bFinished) {
			m_fTimer -= a_fDeltaTime;
			if (m_fTimer <= TIMER_ROUNDING) Close();
		}
	}
	TXUIScene::Tick(a_fDeltaTime);
}
