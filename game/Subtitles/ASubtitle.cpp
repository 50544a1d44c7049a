/*
 * Turns the line times of a track into the text to show now. Start clears the old state, takes the
 * track and lays out the text box; from then on Update moves the clock and SetTime picks the line
 * and hands its text to the box. The track and the current text are pointers into memory owned
 * elsewhere, so Reset must run before that memory is reused.
 */
#include "game/Subtitles/ASubtitle.h"

#include "engine/Core/TDebug.h"
#include "engine/GUI/T2GUI.h"
#include "engine/GUI/T2GUIElement.h"
#include "game/GUI/AFontManager.h"

namespace {

constexpr TFLOAT MILLISECONDS_PER_SECOND = 1000.0f;

} // namespace

ASubtitle::ASubtitle()
    : m_pSubHeader(TNULL), m_iCurrentLine(0), m_fCurrentTime(0.0f), m_pCurrentText(TNULL), m_fTimeScale(1.0f)
{
}

ASubtitle::~ASubtitle()
{
	m_oTextBox.Unlink();
}

void ASubtitle::Start(const SubHeader* a_pTrack)
{
	Reset();
	m_pSubHeader = a_pTrack;
	if (m_pSubHeader != TNULL && m_pSubHeader->m_iNumLines > 0 && m_pSubHeader->m_aLines[0].m_iStartTime <= 0)
		SetLine(0);
	// Comes last because it gives the box the text SetLine has just chosen.
	Show();
}

TBOOL ASubtitle::Update(TFLOAT a_fDeltaTime)
{
	SetTime(m_fCurrentTime + a_fDeltaTime);
	return m_pCurrentText != TNULL;
}

TFLOAT ASubtitle::ToSeconds(TINT32 a_iMilliseconds) const
{
	// Divided rather than multiplied by 0.001, so that whole seconds stay exact.
	return TFLOAT(a_iMilliseconds) * m_fTimeScale / MILLISECONDS_PER_SECOND;
}

void ASubtitle::SetTime(TFLOAT a_fTime)
{
	if (m_pSubHeader == TNULL) return;
	const TINT iNumLines = m_pSubHeader->m_iNumLines;
	TINT iLine = a_fTime >= m_fCurrentTime ? m_iCurrentLine : 0;
	while (iLine < iNumLines && ToSeconds(m_pSubHeader->m_aLines[iLine].m_iEndTime) <= a_fTime) iLine++;

	if (iLine < iNumLines) {
		const Line& rLine = m_pSubHeader->m_aLines[iLine];
		m_iCurrentLine = iLine;
		m_fCurrentTime = a_fTime;
		m_pCurrentText = a_fTime >= ToSeconds(rLine.m_iStartTime) ? rLine.m_pText.Get() : TNULL;
	}
	else {
		m_pCurrentText = TNULL;
	}
	m_oTextBox.SetText(m_pCurrentText);
	m_oTextBox.SetMaxChars(-1);
}

void ASubtitle::SetDuration(TFLOAT a_fSeconds)
{
	if (m_pSubHeader == TNULL || m_pSubHeader->m_iNumLines <= 0) return;
	const TINT32 iEnd = m_pSubHeader->m_aLines[m_pSubHeader->m_iNumLines - 1].m_iEndTime;
	// A track ending at 0 or earlier has no length to scale.
	if (iEnd <= 0) return;
	// A track ending at 4000 ms and given 8 seconds gets scale 2, so a line starting at 1000 ms
	// appears at 2.0. The file's own time is used, so a second call replaces the scale instead of
	// compounding it.
	m_fTimeScale = a_fSeconds * MILLISECONDS_PER_SECOND / TFLOAT(iEnd);
}

void ASubtitle::SetLine(TINT a_iLine)
{
	const TBOOL bInside = m_pSubHeader != TNULL && a_iLine >= 0 && a_iLine < m_pSubHeader->m_iNumLines;
	TASSERT_SITE(bInside, "a_iLine < m_pSubHeader->m_iNumLines", "TASSERT");
	if (!bInside) return;
	const Line& rLine = m_pSubHeader->m_aLines[a_iLine];
	m_iCurrentLine = a_iLine;
	m_fCurrentTime = ToSeconds(rLine.m_iStartTime);
	m_pCurrentText = rLine.m_pText.Get();
}

void ASubtitle::Reset()
{
	m_pSubHeader = TNULL;
	m_iCurrentLine = 0;
	m_fCurrentTime = 0.0f;
	m_pCurrentText = TNULL;
	m_fTimeScale = 1.0f;
	m_oTextBox.SetText(TNULL);
	m_oTextBox.Unlink();
}

void ASubtitle::Show()
{
	Varen::T2GUI* pGUI = Varen::T2GUI::GetInstance();
	Varen::T2GUIElement* pRoot = pGUI != TNULL ? pGUI->GetRootElement() : TNULL;
	if (pRoot == TNULL) return;
	const TFLOAT fWidth = pRoot->GetWidth();
	// The box may still hang under the root from an earlier call, and it is added again below.
	m_oTextBox.Unlink();
	m_oTextBox.Create(AFontManager::GetFont(AFontManager::FONT_Message), fWidth);
	m_oTextBox.SetAnchorAndPivot(Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE, Varen::T2GUIElement::ANCHOR_BOTTOMCENTRE);
	m_oTextBox.SetAlignment(Varen::T2GUITextBox::ALIGN_CENTRE);
	m_oTextBox.SetBoxDimensions(fWidth - MARGIN_WIDTH, BOX_HEIGHT, TTRUE);
	m_oTextBox.SetText(m_pCurrentText);
	m_oTextBox.SetMaxChars(-1);
	m_oTextBox.SetVisible(TTRUE);
	m_oTextBox.SetRenderMask(RENDER_MASK);
	pRoot->AddChildTail(&m_oTextBox);
}
