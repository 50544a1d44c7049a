#pragma once
// A debugging list of audio memory figures: a header with the current usage against the audio
// memory's size, and up to 30 rows of a name, a size and that size's share of the usage. No
// part of the game creates it; a test build's screen owns it.
//
// The header hangs below the element; row 0's three boxes hang below the header at their
// columns, every later row's boxes below the boxes of the row before.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUIElement.h"
#include "engine/GUI/T2GUITextBox.h"

class AAudioMemoryHudElement : public Varen::T2GUIElement
{
public:
	static constexpr TINT MAX_ENTRIES = 30;
	// Bytes (11 MiB), shown as "Available".
	static constexpr TINT AUDIO_MEMORY_SIZE = 11534336;
	// UTF-16 units per text, the terminator included.
	static constexpr TINT TEXT_SIZE = 128;
	static constexpr TFLOAT HEADER_WIDTH = 600.0f;
	static constexpr TFLOAT COLUMN_WIDTH = 200.0f;

	// A row's boxes, left to right.
	enum COLUMN : TINT
	{
		COLUMN_NAME = 0,
		COLUMN_SIZE,
		COLUMN_SHARE,
		COLUMN_NUMOF,
	};
	// Horizontal positions of the columns.
	static constexpr TFLOAT COLUMN_X[COLUMN_NUMOF] = {50.0f, 150.0f, 350.0f};

	// Hidden, no rows.
	AAudioMemoryHudElement();
	~AAudioMemoryHudElement() override;

	// A row for a_szName; the usage becomes a_iTotal. The row's size is a_iSize, or for a_iSize
	// below 1 the growth since the last total. Every row's share is taken again against the new
	// total. Dropped when 30 rows exist.
	void AddEntry(const TCHAR* a_szName, TINT a_iTotal, TINT a_iSize);
	// No rows, usage 0.
	void Reset();
	// Shows or hides the header and every row's boxes.
	void SetVisible(TBOOL a_bVisible) override;

	TINT GetNumEntries() const { return m_iNumEntries; }
	// Bytes.
	TINT GetCurrentUsage() const { return m_iCurrentUsage; }
	TINT GetAvailable() const { return m_iAvailable; }
	Varen::T2GUITextBox& GetHeader() { return m_oHeader; }
	const TWCHAR* GetHeaderText() const { return m_awcHeader; }
	Varen::T2GUITextBox& GetEntryBox(TINT a_iRow, COLUMN a_eColumn) { return m_aEntries[a_iRow].m_aoBoxes[a_eColumn]; }
	const TWCHAR* GetEntryText(TINT a_iRow, COLUMN a_eColumn) const { return m_aEntries[a_iRow].m_aawcText[a_eColumn]; }

private:
	struct Entry
	{
		TINT m_iSize = 0;
		TWCHAR m_aawcText[COLUMN_NUMOF][TEXT_SIZE] = {};
		Varen::T2GUITextBox m_aoBoxes[COLUMN_NUMOF];
	};

	void LayoutHeader();
	// The share text of a row against the current usage.
	void FormatShare(Entry& a_rEntry);
	static void SetText(TWCHAR (&a_rawcText)[TEXT_SIZE], const TCHAR* a_szFormat, ...) TFORMAT(2, 3);

	Varen::T2GUITextBox m_oHeader;
	TWCHAR m_awcHeader[TEXT_SIZE];
	Entry m_aEntries[MAX_ENTRIES];
	TINT m_iNumEntries;
	TINT m_iCurrentUsage;
	TINT m_iAvailable;
};
