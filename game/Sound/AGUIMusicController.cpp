/*
 * Moves list nodes between fixed pools and the registered scenes. RegisterScene takes a free
 * record, and CollectFrames sorts the scene's recognised frames into one list per kind, looking up
 * each frame's end partner at that time. The four music events go through PlayNext, which plays
 * one range per scene and moves that scene's cursor on. Entries keep pointers to the scene and its
 * named frames, so a scene has to be unregistered before either goes away.
 */
#include "game/Sound/AGUIMusicController.h"

#include "engine/Varen/T2String8.h"
#include "engine/Varen/TStringManager.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIScene.h"

using namespace Varen;

namespace {

struct GUIMusicPrefix
{
	const TCHAR* m_szPrefix;
	AGUIMusicController::KIND m_eKind;
};

// Tested in this order.
constexpr GUIMusicPrefix s_aGUIMusicPrefixes[] = {
    {"beat_", AGUIMusicController::KIND_BEAT},
    {"melody_", AGUIMusicController::KIND_MELODY},
    {"bar_", AGUIMusicController::KIND_BAR},
    {"scratch_", AGUIMusicController::KIND_SCRATCH},
};

// The length of "end_" without its terminator.
constexpr TINT GUIMUSIC_END_PREFIX_SIZE = 4;

// A frame's name in 8 bits; false for a frame without a name.
TBOOL GUIMusicFrameName(const TXUITimelineControl::NamedFrame& a_rFrame,
                        TCHAR (&a_rszName)[AGUIMusicController::MAX_FRAME_NAME + 1])
{
	if (a_rFrame.m_wszName == TNULL) return TFALSE;
	TStringManager::StringUnicodeToChar(a_rszName, a_rFrame.m_wszName, AGUIMusicController::MAX_FRAME_NAME);
	return TTRUE;
}

} // namespace

AGUIMusicController::AGUIMusicController() : m_pBeatScene(TNULL)
{
	// A node is in one list at a time, either a free list or one in use, and every node starts out
	// free.
	for (FrameEntry& rEntry : m_aoEntryPool)
		m_oFreeEntries.PushBack(&rEntry);
	for (MusicSceneRecord& rRecord : m_aoRecordPool)
		m_oFreeRecords.PushBack(&rRecord);
}

AGUIMusicController::~AGUIMusicController()
{
	// This brings the nodes in use back to the free lists, which are then emptied so that no node
	// is still linked when the pools are destroyed.
	UnregisterAllScenes();
	m_oFreeRecords.RemoveAll();
	m_oFreeEntries.RemoveAll();
}

AGUIMusicController::KIND AGUIMusicController::GetKind(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return KIND_NONE;
	for (const GUIMusicPrefix& rPrefix : s_aGUIMusicPrefixes) {
		// Only the prefix's length is compared: "BEAT_2" is a beat frame, while "beat" without the
		// underscore matches nothing.
		if (T2String8::CompareNoCase(a_szName, rPrefix.m_szPrefix, T2String8::Length(rPrefix.m_szPrefix)) == 0)
			return rPrefix.m_eKind;
	}
	return KIND_NONE;
}

void AGUIMusicController::RegisterScene(TXUIScene* a_pScene)
{
	if (a_pScene == TNULL || FindRecord(a_pScene) != TNULL || m_oFreeRecords.IsEmpty()) return;

	MusicSceneRecord* pRecord = m_oFreeRecords.PopFront();
	// A recycled record still has the counts and cursors of its last scene, so they are cleared
	// before use.
	pRecord->m_pScene = TNULL;
	for (TINT i = 0; i < KIND_NUMOF; ++i) {
		pRecord->m_aiCounts[i] = 0;
		pRecord->m_aiCursors[i] = 0;
	}

	// Zero means that no entry was taken, so the record's lists are still empty and it can go
	// straight back. This also happens when the entry pool has run dry.
	if (CollectFrames(a_pScene, *pRecord) < 1) {
		m_oFreeRecords.PushBack(pRecord);
		return;
	}
	pRecord->m_pScene = a_pScene;
	for (TINT i = 0; i < KIND_NUMOF; ++i)
		pRecord->m_aiCounts[i] = TINT16(pRecord->m_aoLists[i].Size());
	m_oScenes.PushBack(pRecord);
}

TINT AGUIMusicController::CollectFrames(TXUIScene* a_pScene, MusicSceneRecord& a_rRecord)
{
	TXUITimelineControl& rControl = *a_pScene->GetTimelineControl();
	TINT iAdded = 0;
	TCHAR szName[MAX_FRAME_NAME + 1];
	// Stops as soon as the entries run out: with 4 free entries and 6 matching frames, the first 4
	// are kept and the scene is still registered.
	for (TUINT32 i = 0; i < rControl.GetNumNamedFrames() && !m_oFreeEntries.IsEmpty(); ++i) {
		TXUITimelineControl::NamedFrame* pFrame = rControl.GetNamedFrame(i);
		if (!GUIMusicFrameName(*pFrame, szName)) continue;
		const KIND eKind = GetKind(szName);
		if (eKind == KIND_NONE) continue;

		FrameEntry* pEntry = m_oFreeEntries.PopFront();
		a_rRecord.m_aoLists[eKind].PushBack(pEntry);
		pEntry->m_pScene = a_pScene;
		pEntry->m_pFrame = pFrame;
		pEntry->m_pEndFrame = FindEndFrame(rControl, szName);
		++iAdded;
	}
	return iAdded;
}

TXUITimelineControl::NamedFrame* AGUIMusicController::FindEndFrame(TXUITimelineControl& a_rControl,
                                                                   const TCHAR* a_szName)
{
	// Sized for the prefix, the longest frame name and the terminator, so the copy below needs no
	// bounds test.
	TCHAR szEnd[GUIMUSIC_END_PREFIX_SIZE + MAX_FRAME_NAME + 1] = "end_";
	TINT iLength = GUIMUSIC_END_PREFIX_SIZE;
	// Text from the "#" on is left out, so "beat_1#a" and "beat_1#b" both look for "end_beat_1".
	for (const TCHAR* p = a_szName; *p != '\0' && *p != '#'; ++p)
		szEnd[iLength++] = *p;
	szEnd[iLength] = '\0';

	TCHAR szName[MAX_FRAME_NAME + 1];
	for (TUINT32 i = 0; i < a_rControl.GetNumNamedFrames(); ++i) {
		TXUITimelineControl::NamedFrame* pFrame = a_rControl.GetNamedFrame(i);
		// Only the first iLength characters count, so "end_beat_1#x" and "end_beat_10" both match
		// "end_beat_1", and the one with the lower index is returned.
		if (GUIMusicFrameName(*pFrame, szName) && T2String8::CompareNoCase(szName, szEnd, iLength) == 0)
			return pFrame;
	}
	return TNULL;
}

void AGUIMusicController::UnregisterScene(TXUIScene* a_pScene)
{
	// The search starts afresh after each release, because ReleaseRecord unlinks the record just
	// found. A scene that is not registered ends the loop at once.
	for (MusicSceneRecord* pRecord = FindRecord(a_pScene); pRecord != TNULL; pRecord = FindRecord(a_pScene))
		ReleaseRecord(pRecord);
}

void AGUIMusicController::UnregisterAllScenes()
{
	while (!m_oScenes.IsEmpty())
		ReleaseRecord(m_oScenes.Front());
}

void AGUIMusicController::ReleaseRecord(MusicSceneRecord* a_pRecord)
{
	// The lists must be empty before the record is reused, since CollectFrames appends to them
	// without clearing.
	for (T2DList<FrameEntry>& rList : a_pRecord->m_aoLists) {
		while (!rList.IsEmpty())
			m_oFreeEntries.PushBack(rList.PopFront());
	}
	// The record has to leave the list of registered scenes before the same node can be linked
	// into the free list.
	a_pRecord->Remove();
	a_pRecord->m_pScene = TNULL;
	m_oFreeRecords.PushBack(a_pRecord);
}

void AGUIMusicController::OnBeat()
{
	PlayNext(KIND_BEAT);
	if (m_pBeatScene == TNULL) return;
	const TXUI* pXUI = TXUI::GetSingleton();
	// A transition or pending press holds back only the hook; the beat ranges above have already
	// played. Without an interface singleton the hook runs.
	if (pXUI != TNULL &&
	    (pXUI->GetTransToScene() != TNULL || pXUI->GetTransBackFromScene() != TNULL || pXUI->IsPressPending()))
		return;
	m_pBeatScene->OnMusicBeat();
}

void AGUIMusicController::OnBar()
{
	PlayNext(KIND_BAR);
}

void AGUIMusicController::OnMelodyChange()
{
	PlayNext(KIND_MELODY);
}

void AGUIMusicController::OnScratch()
{
	PlayNext(KIND_SCRATCH);
}

void AGUIMusicController::PlayNext(KIND a_eKind)
{
	for (T2DList<MusicSceneRecord>::Iterator it = m_oScenes.Begin(); it != m_oScenes.End(); ++it) {
		MusicSceneRecord& rRecord = *it.Get();
		const TINT iCount = rRecord.m_aiCounts[a_eKind];
		if (iCount <= 0) continue;
		TINT16& rCursor = rRecord.m_aiCursors[a_eKind];
		// The cursor wraps before use, not after the increment. With 3 ranges it plays 0, 1 and 2,
		// is left at 3, and becomes 0 on the next event. Each scene has a cursor per kind, so
		// scenes with different counts advance independently.
		rCursor = TINT16(rCursor % iCount);

		// The list is walked from its start to reach the entry at the cursor.
		T2DList<FrameEntry>::Iterator itEntry = rRecord.m_aoLists[a_eKind].Begin();
		for (TINT i = 0; i < rCursor && itEntry != rRecord.m_aoLists[a_eKind].End(); ++i)
			++itEntry;
		if (itEntry != rRecord.m_aoLists[a_eKind].End()) {
			const FrameEntry& rEntry = *itEntry.Get();
			rEntry.m_pScene->GetTimelineControl()->PlayRange(
			    rEntry.m_pFrame->m_wszName, rEntry.m_pEndFrame != TNULL ? rEntry.m_pEndFrame->m_wszName : TNULL);
		}
		rCursor = TINT16(rCursor + 1);
	}
}

TBOOL AGUIMusicController::IsRegistered(const TXUIScene* a_pScene) const
{
	return FindRecord(a_pScene) != TNULL;
}

TINT AGUIMusicController::GetNumEntries(const TXUIScene* a_pScene, KIND a_eKind) const
{
	const MusicSceneRecord* pRecord = FindRecord(a_pScene);
	// KIND_NONE is -1, so the lower bound keeps it from indexing the counts.
	if (pRecord == TNULL || a_eKind < 0 || a_eKind >= KIND_NUMOF) return 0;
	return pRecord->m_aiCounts[a_eKind];
}

AGUIMusicController::MusicSceneRecord* AGUIMusicController::FindRecord(const TXUIScene* a_pScene) const
{
	// Records enter this list with their scene set and leave it before the scene is cleared, so a
	// search for null finds nothing.
	for (T2DList<MusicSceneRecord>::Iterator it = m_oScenes.Begin(); it != m_oScenes.End(); ++it) {
		if (it->m_pScene == a_pScene) return it.Get();
	}
	return TNULL;
}
