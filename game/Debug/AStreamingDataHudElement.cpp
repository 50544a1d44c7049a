/*
 * Builds a column of text boxes and, on each enabled update, rewrites the buffers behind them. The
 * figures come from three places: the streaming source is polled, the terrain's load queue is
 * measured, and the read callbacks only leave state behind for the next update. CreateLines does
 * the box setup, separately from the constructor. Update advances the timers partway through,
 * after the lines that print most of them, so those lines show the values as the previous update
 * left them.
 */
#include "game/Debug/AStreamingDataHudElement.h"

#include <cstdarg>

#include "engine/Varen/T2String16.h"
#include "game/Debug/ADebugLog.h"
#include "game/Debug/AStreamingDataSource.h"
#include "game/GUI/AGUIManager.h"
#include "game/GUI/AFontManager.h"
#include "game/Terrain2/ATerrain2.h"

namespace {

// Indexed by MusicState::m_iOpenState, so the order must follow its values 0 to 4, and the range
// check in Update must follow the number of entries.
const TWCHAR* const s_apOpenStates[] = {
	u"OpenState = READY!", u"OpenState = LOADING!", u"OpenState = ERROR!", u"OpenState = CONNECTING!",
	u"OpenState = BUFFERING!",
};

// Each value is a position in the column and an index into m_aLines. 16 is left out: Update does
// not write that line, so it stays empty and separates the disc line from those above.
enum : TINT
{
	LINE_Job = 0,
	LINE_SoundMemory = 1,
	LINE_MusicRead = 2,
	LINE_MusicPeak = 3,
	LINE_TerrainSinceRead = 4,
	LINE_TerrainBusy = 5,
	LINE_TerrainBusyPeak = 6,
	LINE_QueueSize = 7,
	LINE_ReadSize = 8,
	LINE_ReadTime = 9,
	LINE_PositionalInUse = 10,
	LINE_PositionalFree = 11,
	LINE_PositionalTotal = 12,
	LINE_MusicBeat = 13,
	LINE_MusicPosition = 14,
	LINE_MusicStream = 15,
	LINE_DiscRead = 17,
};

} // namespace

AStreamingDataHudElement::AStreamingDataHudElement()
    : m_bDisplayEnabled(TFALSE), m_pLog(new ADebugLog("SFS", "csv", -1))
{
	// Terminated here so that CreateLines hands each box a valid empty string even before the
	// first Update.
	for (Line& rLine : m_aLines) rLine.m_awcText[0] = 0;
	ResetCounters();
}

AStreamingDataHudElement::~AStreamingDataHudElement()
{
	// The last line hangs below the one before and leaves with it.
	for (TINT i = 0; i < NUM_LINES - 1; i++) m_aLines[i].m_oTextBox.Unlink();
	delete m_pLog;
}

void AStreamingDataHudElement::CreateLines()
{
	for (TINT i = 0; i < NUM_LINES; i++) {
		Varen::T2GUITextBox& rBox = m_aLines[i].m_oTextBox;
		rBox.Create(AFontManager::GetFont(AFontManager::FONT_Message), LINE_WRAP_WIDTH);
		rBox.SetAlignment(Varen::T2GUITextBox::ALIGN_CENTRE);
		rBox.SetColour(LINE_COLOUR);
		rBox.SetBoxDimensions(LINE_WIDTH, LINE_HEIGHT, TTRUE);
		rBox.SetVisible(TTRUE);
		// Given once: Update rewrites the buffer in place and does not call SetText again.
		rBox.SetText(m_aLines[i].m_awcText);
		rBox.SetMaxChars(-1);
		if (i == 0) {
			rBox.SetAnchorAndPivot(ANCHOR_TOPCENTRE, ANCHOR_TOPCENTRE);
			if (AGUIManager* pGUIManager = AGUIManager::GetSingleton()) {
				pGUIManager->GetSafeArea()->SetVisible(TTRUE);
				pGUIManager->GetSafeArea()->AddChildHead(&rBox);
			}
		} else {
			rBox.SetAnchorAndPivot(ANCHOR_BOTTOMCENTRE, ANCHOR_TOPCENTRE);
			m_aLines[i - 1].m_oTextBox.AddChildTail(&rBox);
		}
	}
}

void AStreamingDataHudElement::ResetCounters()
{
	m_fTimeSinceQueueBusy = 0.0f;
	m_fQueueBusyTime = 0.0f;
	m_fQueueBusyPeak = 0.0f;
	m_iQueueSize = 0;
	m_iQueueSizePeak = 0;
	m_iReadSize = 0;
	m_iReadSizePeak = 0;
	m_bReading = TFALSE;
	m_fReadTime = 0.0f;
	m_fReadTimePeak = 0.0f;
	m_fTimeSinceReset = 0.0f;
}

void AStreamingDataHudElement::OnReadStart(TINT a_iSize)
{
	m_bReading = TTRUE;
	// The size stays after OnReadEnd, so the display goes on showing the last read. A read that
	// starts and ends between two updates still counts here and in the peak, but adds no read
	// time.
	m_iReadSize = a_iSize;
	if (a_iSize > m_iReadSizePeak) m_iReadSizePeak = a_iSize;
}

void AStreamingDataHudElement::OnReadEnd()
{
	m_bReading = TFALSE;
}

void AStreamingDataHudElement::ClearLog()
{
	m_pLog->Clear();
}

// a_iLine is not checked and must lie between 0 and NUM_LINES - 1. Text is formatted straight into
// the line's buffer, so an argument must not point into that same line.
void AStreamingDataHudElement::FormatLine(TINT a_iLine, const TWCHAR* a_wszFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_wszFormat);
	Varen::T2String16::FormatV(m_aLines[a_iLine].m_awcText, LINE_SIZE, a_wszFormat, vargs);
	va_end(vargs);
}

void AStreamingDataHudElement::Update(TFLOAT a_fDeltaTime)
{
	if (!m_bDisplayEnabled) {
		// Line 0 hides the lines hanging below it as well.
		m_aLines[0].m_oTextBox.SetVisible(TFALSE);
		// Repeated on every update while disabled, so that timing and peaks start from zero once
		// the display is enabled.
		ResetCounters();
		return;
	}
	AStreamingDataSource* pSource = AStreamingDataSource::Get();

	FormatLine(LINE_Job, u"Current job not set");
	TINT iCurrent = 0;
	TINT iPeak = 0;
	if (pSource != TNULL && pSource->GetSoundMemory(iCurrent, iPeak)) {
		TINT iPoolSize = pSource->GetSoundPoolSize();
		// The fraction is cut, not rounded: 3000000 of 8000000 bytes gives 37.5 and shows 37. A
		// pool size of zero shows 0 instead of dividing by it.
		TINT iPercent = iPoolSize > 0 ? TINT(TFLOAT(iCurrent) / TFLOAT(iPoolSize) * 100.0f) : 0;
		FormatLine(LINE_SoundMemory, u"Percent %d, Current: %d Peek: %d Max %d", iPercent, iCurrent, iPeak, iPoolSize);
	}
	else {
		FormatLine(LINE_SoundMemory, u"FMOD MEMORY ERROR");
	}
	FormatLine(LINE_MusicRead, u"Music READ Not Def for windows");
	FormatLine(LINE_MusicPeak, u"Music PEAK TIME Not Def for windows");
	FormatLine(LINE_TerrainSinceRead, u"Terrain Time Since Read %f", double(m_fTimeSinceQueueBusy));
	FormatLine(LINE_TerrainBusy, u"Terrain Process Queue Timer %f", double(m_fQueueBusyTime));
	FormatLine(LINE_TerrainBusyPeak, u"Terrain Process Queue Peak %f", double(m_fQueueBusyPeak));
	FormatLine(LINE_QueueSize, u"Queue size %d queue Peak %d", m_iQueueSize, m_iQueueSizePeak);
	FormatLine(LINE_ReadSize, u"FMOD read Size %d Peak %d", m_iReadSize, m_iReadSizePeak);
	FormatLine(LINE_ReadTime, u"FMOD read time %f Peak %f", double(m_fReadTime), double(m_fReadTimePeak));

	TINT iInUse = pSource != TNULL ? pSource->GetPositionalSoundsInUse() : 0;
	TINT iFree = pSource != TNULL ? pSource->GetPositionalSoundsFree() : 0;
	FormatLine(LINE_PositionalInUse, u"Num Positional sounds %d", iInUse);
	FormatLine(LINE_PositionalFree, u"Num Free Positional sounds %d", iFree);
	FormatLine(LINE_PositionalTotal, u"Add %d, Total 256", iInUse + iFree);

	// Zeroed so that the lines below have defined values to print when there is no source.
	AStreamingDataSource::MusicState oMusic = {};
	if (pSource != TNULL) pSource->GetMusicState(oMusic);
	// Beat and bar count from 0 and are shown from 1: beat 0 of 4 appears as "Beat 1/4".
	FormatLine(LINE_MusicBeat, u"Beat %d/%d  Bar %d/%d Next BeatPos %u Next Bar Pos %u", oMusic.m_iBeat + 1,
	           oMusic.m_iBeatsPerBar, oMusic.m_iBar + 1, oMusic.m_iBars, oMusic.m_uiNextBeatPos, oMusic.m_uiNextBarPos);
	FormatLine(LINE_MusicPosition, u"Pos %u, bModifiedPitch =%d bGotBeatPos=%d  bGotBarPos=%d", oMusic.m_uiStreamPos,
	           TINT(oMusic.m_bPitchShifted), TINT(oMusic.m_bGotBeatPos), TINT(oMusic.m_bGotBarPos));

	// Runs before the stream line is built, so the time since the reset printed there already
	// includes this update.
	UpdateCounters(a_fDeltaTime);

	const TWCHAR* wszOpenState = oMusic.m_iOpenState >= 0 && oMusic.m_iOpenState < 5
	                                 ? s_apOpenStates[oMusic.m_iOpenState]
	                                 : u"OpenState = UNKNOWN!";
	Varen::T2String16::CopySafe(m_aLines[LINE_MusicStream].m_awcText, wszOpenState, LINE_SIZE);
	// Each step appends to the line through a copy, so the line is never its own argument.
	TWCHAR awcPrevious[LINE_SIZE];
	if (oMusic.m_bStarving) {
		Varen::T2String16::CopySafe(awcPrevious, m_aLines[LINE_MusicStream].m_awcText, LINE_SIZE);
		FormatLine(LINE_MusicStream, u"%ls !STARVING!", awcPrevious);
	}
	// Copied afresh because the starving step may have lengthened the line. A starving stream in
	// state 4 with 4096 streamed, 12.5 seconds after the reset, reads "OpenState = BUFFERING!
	// !STARVING! streamed amount = 4096 Re-Create 12.500000".
	Varen::T2String16::CopySafe(awcPrevious, m_aLines[LINE_MusicStream].m_awcText, LINE_SIZE);
	FormatLine(LINE_MusicStream, u"%ls streamed amount = %u Re-Create %f", awcPrevious, oMusic.m_uiStreamedAmount,
	           double(m_fTimeSinceReset));

	FormatLine(LINE_DiscRead, m_bReading ? u"FMOD - PERFORMING DISC READ" : u"FMOD - NOT READING DISC");
}

void AStreamingDataHudElement::UpdateCounters(TFLOAT a_fDeltaTime)
{
	m_fTimeSinceReset += a_fDeltaTime;
	// Cell loads waiting in the terrain's queue.
	const ATerrain2* pTerrain = ATerrain2::GetInstance();
	// A missing terrain counts as an empty queue, so the time since it was last busy keeps
	// growing.
	m_iQueueSize = pTerrain != TNULL ? pTerrain->GetLoadQueue().Size() : 0;
	if (m_bReading) {
		m_fReadTime += a_fDeltaTime;
		if (m_fReadTime > m_fReadTimePeak) m_fReadTimePeak = m_fReadTime;
	}
	else {
		// Cleared on the first update after the read ended; the peak keeps the longest time
		// reached.
		m_fReadTime = 0.0f;
	}
	if (m_iQueueSize > m_iQueueSizePeak) m_iQueueSizePeak = m_iQueueSize;
	// Exactly one of the two timers runs. Three updates of 0.5 seconds with cells waiting bring
	// the busy time and its peak to 1.5; the next one with an empty queue sets the busy time to 0,
	// the time since busy to 0.5 and leaves the peak at 1.5.
	if (m_iQueueSize == 0) {
		m_fQueueBusyTime = 0.0f;
		m_fTimeSinceQueueBusy += a_fDeltaTime;
	}
	else {
		m_fTimeSinceQueueBusy = 0.0f;
		m_fQueueBusyTime += a_fDeltaTime;
	}
	if (m_fQueueBusyTime > m_fQueueBusyPeak) m_fQueueBusyPeak = m_fQueueBusyTime;
}
