/*
 * Fills a fixed array of rows in order, each row holding its own text buffers and boxes. AddEntry
 * formats the next row, links its boxes under those of the row before and rewrites the shares of
 * the existing rows, because they depend on the new total. Reset unlinks the rows and zeroes the
 * usage. Both finish with LayoutHeader, which rewrites the header from the current figures.
 */
#include "game/Sound/AAudioMemoryHudElement.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Varen/TStringManager.h"

using namespace Varen;

AAudioMemoryHudElement::AAudioMemoryHudElement()
    : m_awcHeader{}, m_iNumEntries(0), m_iCurrentUsage(0), m_iAvailable(AUDIO_MEMORY_SIZE)
{
	m_oHeader.Create(TNULL, HEADER_WIDTH);
	m_oHeader.SetAlignment(T2GUITextBox::ALIGN_LEFT);
	m_oHeader.SetAnchorAndPivot(ANCHOR_TOPLEFT, ANCHOR_TOPLEFT);
	m_oHeader.SetText(m_awcHeader);
	AddChildTail(&m_oHeader);
	for (Entry& rEntry : m_aEntries) {
		for (TINT i = 0; i < COLUMN_NUMOF; ++i) {
			T2GUITextBox& rBox = rEntry.m_aoBoxes[i];
			rBox.Create(TNULL, COLUMN_WIDTH);
			rBox.SetAlignment(T2GUITextBox::ALIGN_LEFT);
			rBox.SetAnchorAndPivot(ANCHOR_BOTTOMLEFT, ANCHOR_TOPLEFT);
			rBox.SetText(rEntry.m_aawcText[i]);
		}
	}
	// With no rows yet, this only writes the header text for a usage of 0.
	Reset();
	SetVisible(TFALSE);
}

AAudioMemoryHudElement::~AAudioMemoryHudElement()
{
	// The boxes are members of this element, so they leave the tree here, before their own
	// destructors run.
	Reset();
	m_oHeader.Unlink();
}

void AAudioMemoryHudElement::AddEntry(const TCHAR* a_szName, TINT a_iTotal, TINT a_iSize)
{
	if (m_iNumEntries >= MAX_ENTRIES) return;

	Entry& rEntry = m_aEntries[m_iNumEntries];
	// The usage still holds the previous total here, so this must come before it is updated. With
	// a usage of 1000, a total of 1500 and a size of 0, the row gets 500.
	rEntry.m_iSize = a_iSize >= 1 ? a_iSize : a_iTotal - m_iCurrentUsage;
	SetText(rEntry.m_aawcText[COLUMN_NAME], "%s", a_szName != TNULL ? a_szName : "");
	SetText(rEntry.m_aawcText[COLUMN_SIZE], "Size %d", rEntry.m_iSize);
	for (TINT i = 0; i < COLUMN_NUMOF; ++i) {
		T2GUITextBox& rBox = rEntry.m_aoBoxes[i];
		T2GUIElement* pAbove = m_iNumEntries == 0 ? static_cast<T2GUIElement*>(&m_oHeader)
		                                          : &m_aEntries[m_iNumEntries - 1].m_aoBoxes[i];
		// Positions are relative to the parent box: row 0 carries the column offset and later rows
		// inherit it with an offset of 0.
		rBox.SetTransform(m_iNumEntries == 0 ? COLUMN_X[i] : 0.0f, 0.0f, 0.0f);
		rBox.SetVisible(m_oHeader.GetFlag(FLAGS_VISIBLE));
		pAbove->AddChildTail(&rBox);
	}
	++m_iNumEntries;

	m_iCurrentUsage = a_iTotal;
	// A first row of 1000 shows 100 percent; once a second row brings the total to 1500, it drops
	// to about 66.7.
	for (TINT i = 0; i < m_iNumEntries; ++i)
		FormatShare(m_aEntries[i]);
	LayoutHeader();
}

void AAudioMemoryHudElement::FormatShare(Entry& a_rEntry)
{
	const TFLOAT fShare = m_iCurrentUsage != 0 ? TFLOAT(a_rEntry.m_iSize) / TFLOAT(m_iCurrentUsage) * 100.0f : 0.0f;
	SetText(a_rEntry.m_aawcText[COLUMN_SHARE], " %f Percentage of used", fShare);
}

void AAudioMemoryHudElement::Reset()
{
	// Goes from the last row up, because each row's boxes are children of the boxes in the row
	// before.
	for (TINT i = m_iNumEntries - 1; i >= 0; --i) {
		for (T2GUITextBox& rBox : m_aEntries[i].m_aoBoxes)
			rBox.Unlink();
	}
	m_iNumEntries = 0;
	m_iCurrentUsage = 0;
	LayoutHeader();
}

void AAudioMemoryHudElement::LayoutHeader()
{
	// The product is taken in 64 bits, as a usage above 21474836 times 100 no longer fits in 32.
	// The result is cut to a whole number: 5767168 of 11534336 gives 50.
	const TINT iPercentage = TINT(TINT64(m_iCurrentUsage) * 100 / m_iAvailable);
	SetText(m_awcHeader, "Current usage = %d Available %d Percentage used %d", m_iCurrentUsage, m_iAvailable,
	        iPercentage);
	m_oHeader.SetText(m_awcHeader);
}

void AAudioMemoryHudElement::SetVisible(TBOOL a_bVisible)
{
	m_oHeader.SetVisible(a_bVisible);
	for (Entry& rEntry : m_aEntries) {
		for (T2GUITextBox& rBox : rEntry.m_aoBoxes)
			rBox.SetVisible(a_bVisible);
	}
}

void AAudioMemoryHudElement::SetText(TWCHAR (&a_rawcText)[TEXT_SIZE], const TCHAR* a_szFormat, ...)
{
	TCHAR szText[TEXT_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	// Text too long for the buffer is cut to leave room for the terminator, so a long name cannot
	// overrun it.
	std::vsnprintf(szText, sizeof(szText), a_szFormat, vargs);
	va_end(vargs);
	TStringManager::StringCharToUnicode(a_rawcText, szText, TEXT_SIZE - 1);
}
