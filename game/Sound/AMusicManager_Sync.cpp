// Music-synchronised sounds: the beat and bar queues, the sync points that empty them, music
// sound effects in the variant of the current chord, building-colour voices in the variant of the
// current melody, and the tracked sound loops that pauses and fades reach.

#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Sound/TSound.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"
#include "game/Sound/AGUIMusicController.h"
#include "game/Sound/AMusicManager.h"
#include "game/Sound/ASoundInterface.h"

using Varen::T2String8;
using Varen::TSound;
using Varen::TUtil;
using Varen::TVector4;

namespace {

// The chord text is built in a buffer of this size; GetMusicSFXEvent asks for half of it.
constexpr TINT CHORD_TEXT_SIZE = 256;
// Large enough for a chord name from any mask: all 22 components with their nine bars come to 59
// characters.
constexpr TINT CHORD_NAME_SIZE = 128;
constexpr TINT MUSIC_SFX_NAME_SIZE = 256;

// Chord mask bit i names component i. Components 11..19 are written after a "|".
constexpr const TCHAR* s_aszChordComponents[] = {
    "A",   "B",   "C",    "D",    "E",   "F",  "G",  "#",  "b", "--", "maj",
    "sus4", "6th", "7th", "--7", "-7b5", "maj7", "o", "o7", "+", "intro", "ending",
};
// There are 22 entries, so mask bits 22 and up name nothing and GetChordName ignores them.
constexpr TINT CHORD_COMPONENT_COUNT = sizeof(s_aszChordComponents) / sizeof(s_aszChordComponents[0]);
// Components 20 and 21, "intro" and "ending", lie outside the separated range and are joined
// without a bar: bits 0 and 20 give "Aintro".
constexpr TINT CHORD_FIRST_SEPARATED = 11;
constexpr TINT CHORD_LAST_SEPARATED = 19;

// Building colours 8..15 share the sound of colour 7; 16, the ink, is looked up as 8.
constexpr TINT COLOUR_SHARED_FIRST = 8;
constexpr TINT COLOUR_SHARED_LAST = 15;
constexpr TINT COLOUR_SHARED_SOUND = 7;
constexpr TINT COLOUR_INK = 16;
constexpr TINT COLOUR_INK_SOUND = 8;
// Multiplayer game types whose painters all hear their building colours.
constexpr TINT GAMETYPE_COLOURS_FOR_ALL_A = 1;
constexpr TINT GAMETYPE_COLOURS_FOR_ALL_B = 2;

// SFX_NAMED_GROUP is set although the group name is still null when the sound is queued;
// ResolveBuildingColourEvent fills the name in before PlaySyncSound looks the group up. Neither
// SFX_BAR nor SFX_GROUP is named here, so colour sounds wait in the beat queue.
constexpr TUINT32 BUILDING_COLOUR_FLAGS = AMusicManager::SFX_BUILDING_COLOUR | AMusicManager::SFX_MUSIC_PROJECT |
                                          AMusicManager::SFX_NAMED_GROUP | AMusicManager::SFX_POSITIONED;
// Markers that end a sound's snapshot on the next bar or beat.
constexpr TUINT32 END_SNAPSHOT_MARKER_FLAGS = AMusicManager::SFX_MARKER | AMusicManager::SFX_END_SNAPSHOT;
// PlayMusicSFX queues by group name in the effect project.
constexpr TUINT32 MUSIC_SFX_QUEUE_FLAGS = AMusicManager::SFX_NAMED_GROUP | AMusicManager::SFX_SFX_PROJECT;
// SFX_SNAPSHOT applies the snapshot when the sound plays, and SFX_END_SNAPSHOT then makes
// PlaySyncSound queue a marker that ends it. PlayGoodCombo adds SFX_BAR when the music has bars.
constexpr TUINT32 GOOD_COMBO_FLAGS = 0x1 | AMusicManager::SFX_NOT_TWICE | AMusicManager::SFX_SNAPSHOT |
                                     AMusicManager::SFX_END_SNAPSHOT;
constexpr TUINT32 QUEUE_EVENT_INDEX_FLAGS = 0x1;

// The one gate for FMOD in these functions: null both when there is no TSound and when it is not
// initialised, so callers test a single pointer.
FMOD::EventSystem* SyncEventSystem()
{
	const TSound* pSound = TSound::GetSingleton();
	return pSound != TNULL && pSound->IsInitialised() ? pSound->GetEventSystem() : TNULL;
}

TBOOL IsSyncSoundOn() { return SyncEventSystem() != TNULL; }

// The event's name; null when its information cannot be read.
const TCHAR* SyncEventName(FMOD::Event a_oEvent)
{
	char* szName = TNULL;
	if (a_oEvent.getInfo(TNULL, &szName, TNULL) != FMOD_OK) return TNULL;
	return szName;
}

// Whether an event name is one PlayMusicSFX builds for a caller's effect name: "<prefix><name>" or
// its chord variant "<prefix><name>|<chord>", ignoring case.
TBOOL IsMusicSFXEventName(const TCHAR* a_szEventName, const TCHAR* a_szPrefix, const TCHAR* a_szName)
{
	if (a_szEventName == TNULL || a_szName == TNULL) return TFALSE;
	const TINT iPrefix = TINT(std::strlen(a_szPrefix));
	const TINT iName = TINT(std::strlen(a_szName));
	if (T2String8::CompareNoCase(a_szEventName, a_szPrefix, iPrefix) != 0) return TFALSE;
	const TCHAR* szRest = a_szEventName + iPrefix;
	if (T2String8::CompareNoCase(szRest, a_szName, iName) != 0) return TFALSE;
	return szRest[iName] == '\0' || szRest[iName] == '|';
}

} // namespace

// ---- Queues ----

TBOOL AMusicManager::QueueSyncSound(TINT16 a_iGroupId, TINT16 a_iSoundId, TFLOAT a_fTimeOut, TUINT32 a_uiFlags,
                                    const TVector4* a_pvPosition, const TCHAR* a_szGroupName,
                                    const TCHAR* a_szSnapshot, TINT a_iValue)
{
	if (!IsSyncSoundOn()) return TTRUE;
	if (m_pSSFreeList == TNULL) return TFALSE;

	SyncSound oCandidate{};
	oCandidate.m_uiFlags = a_uiFlags;
	oCandidate.m_iGroupId = a_iGroupId;
	oCandidate.m_iSoundId = a_iSoundId;
	oCandidate.m_szGroupName = (a_uiFlags & SFX_NAMED_GROUP) ? a_szGroupName : TNULL;
	// Tested before a record leaves the free list, so a refusal has nothing to give back. Building
	// colours are exempt because they are all queued with ids 0, 0 and no group name; their real
	// event is chosen only when they play.
	if ((a_uiFlags & SFX_NOT_TWICE) && !(a_uiFlags & SFX_BUILDING_COLOUR) && IsSyncSoundQueued(oCandidate)) return TFALSE;

	SyncSound* pSound = m_pSSFreeList;
	m_pSSFreeList = pSound->m_pNext;
	// A reference to the list head itself, so that assigning rpHead below changes the member of
	// whichever queue was picked.
	SyncSound*& rpHead = (a_uiFlags & SFX_BAR) ? m_pSSMusicBarUsedList : m_pSSUsedList;
	// SFX_FRONT puts the sound ahead of everything waiting. Otherwise it goes to the tail, and
	// since PlaySyncQueue starts at the head, sounds play in the order they were queued.
	if ((a_uiFlags & SFX_FRONT) || rpHead == TNULL) {
		pSound->m_pPrev = TNULL;
		pSound->m_pNext = rpHead;
		if (rpHead != TNULL) rpHead->m_pPrev = pSound;
		rpHead = pSound;
	} else {
		SyncSound* pLast = rpHead;
		while (pLast->m_pNext != TNULL) pLast = pLast->m_pNext;
		pLast->m_pNext = pSound;
		pSound->m_pPrev = pLast;
		pSound->m_pNext = TNULL;
	}

	pSound->m_uiFlags = a_uiFlags;
	pSound->m_iGroupId = a_iGroupId;
	pSound->m_iSoundId = a_iSoundId;
	pSound->m_iValue = a_iValue;
	pSound->m_fTimeOut = a_fTimeOut;
	// Without a position the origin is stored; PlaySyncSound reads it only for sounds with
	// SFX_POSITIONED.
	pSound->m_vPosition = a_pvPosition != TNULL ? *a_pvPosition : TVector4(0.0f, 0.0f, 0.0f, 1.0f);
	pSound->m_szGroupName = oCandidate.m_szGroupName;
	pSound->m_pSnapshot = (a_uiFlags & SFX_SNAPSHOT) ? FindSnapshot(a_szSnapshot) : TNULL;
	return TTRUE;
}

// Searches the queue the sound's flags name. Equal: the same event index and either the same
// group id or, for a sound named by group name, a queued one of an equal group name.
TBOOL AMusicManager::IsSyncSoundQueued(const SyncSound& a_rSound) const
{
	// A sound queued by name is never matched by group id: PlayMusicSFX gives every sound the id
	// -1, so only the group name tells them apart.
	const TBOOL bByName = (a_rSound.m_uiFlags & SFX_NAMED_GROUP) && a_rSound.m_szGroupName != TNULL;
	const SyncSound* pQueued = (a_rSound.m_uiFlags & SFX_BAR) ? m_pSSMusicBarUsedList : m_pSSUsedList;
	for (; pQueued != TNULL; pQueued = pQueued->m_pNext) {
		if (pQueued->m_iSoundId != a_rSound.m_iSoundId) continue;
		if (!bByName && pQueued->m_iGroupId == a_rSound.m_iGroupId) return TTRUE;
		if (bByName && pQueued->m_szGroupName != TNULL &&
		    T2String8::Compare(pQueued->m_szGroupName, a_rSound.m_szGroupName) == 0)
			return TTRUE;
	}
	return TFALSE;
}

// Unlinks a queued record and puts it on the free list. A record without a predecessor must be the
// head of one of the two queues, which is how the function finds the list to update without being
// told. It overwrites m_pNext, so loops over a queue must read the next record before calling it.
void AMusicManager::ReleaseSyncSound(SyncSound* a_pSyncSound)
{
	if (a_pSyncSound->m_pPrev != TNULL) {
		a_pSyncSound->m_pPrev->m_pNext = a_pSyncSound->m_pNext;
	} else if (m_pSSUsedList == a_pSyncSound) {
		m_pSSUsedList = a_pSyncSound->m_pNext;
	} else {
		TASSERT(m_pSSMusicBarUsedList == a_pSyncSound);
		if (m_pSSMusicBarUsedList == a_pSyncSound) m_pSSMusicBarUsedList = a_pSyncSound->m_pNext;
	}
	if (a_pSyncSound->m_pNext != TNULL) a_pSyncSound->m_pNext->m_pPrev = a_pSyncSound->m_pPrev;
	a_pSyncSound->m_pPrev = TNULL;
	a_pSyncSound->m_pNext = m_pSSFreeList;
	m_pSSFreeList = a_pSyncSound;
}

void AMusicManager::ReleaseAllSyncSounds()
{
	// Each queue is spliced onto the free list as a whole by linking its tail to the old free
	// head. The m_pPrev links are left as they were, which does no harm because QueueSyncSound
	// sets both links when it reuses a record.
	for (SyncSound* pHead : {m_pSSUsedList, m_pSSMusicBarUsedList}) {
		if (pHead == TNULL) continue;
		SyncSound* pLast = pHead;
		while (pLast->m_pNext != TNULL) pLast = pLast->m_pNext;
		pLast->m_pNext = m_pSSFreeList;
		m_pSSFreeList = pHead;
	}
	m_pSSUsedList = TNULL;
	m_pSSMusicBarUsedList = TNULL;
}

// Drops sounds that waited too long for their beat or bar, without playing them. With a time-out
// of 0.5 and steps of 0.2 the value goes 0.3, 0.1, -0.1, and the record is freed on the third
// call. A sound queued with a negative time-out is freed on the first call.
void AMusicManager::UpdateSyncSoundTimeOuts(TFLOAT a_fDeltaTime)
{
	for (SyncSound* pHead : {m_pSSUsedList, m_pSSMusicBarUsedList}) {
		SyncSound* pNext = TNULL;
		for (SyncSound* pSound = pHead; pSound != TNULL; pSound = pNext) {
			pNext = pSound->m_pNext;
			if (pSound->m_fTimeOut >= 0.0f) pSound->m_fTimeOut -= a_fDeltaTime;
			if (pSound->m_fTimeOut < 0.0f) ReleaseSyncSound(pSound);
		}
	}
}

// A head with the group bit starts every grouped sound of its queue and answers false; otherwise
// the head alone starts and the answer is true.
TBOOL AMusicManager::PlaySyncQueue(SyncSound* a_pHead)
{
	if (a_pHead == TNULL) return TFALSE;
	if (!(a_pHead->m_uiFlags & SFX_GROUP)) {
		PlaySyncSound(a_pHead);
		ReleaseSyncSound(a_pHead);
		return TTRUE;
	}
	SyncSound* pNext = TNULL;
	for (SyncSound* pSound = a_pHead; pSound != TNULL; pSound = pNext) {
		// Read before playing. If the last sound queues an end-snapshot marker, the marker is
		// linked after it but pNext is already null, so it stays for a later sync point. A marker
		// met earlier in the walk has no group bit and is skipped too.
		pNext = pSound->m_pNext;
		if (!(pSound->m_uiFlags & SFX_GROUP)) continue;
		PlaySyncSound(pSound);
		ReleaseSyncSound(pSound);
	}
	return TFALSE;
}

// Starts the sound's event, then deals with its snapshot. A failed colour or group lookup returns
// early, so the snapshot is left alone as well. The caller releases the record in either case.
void AMusicManager::PlaySyncSound(SyncSound* a_pSyncSound)
{
	FMOD::EventSystem* pEventSystem = SyncEventSystem();
	if (pEventSystem == TNULL) return;
	const TUINT32 uiFlags = a_pSyncSound->m_uiFlags;
	if ((uiFlags & SFX_BUILDING_COLOUR) && !ResolveBuildingColourEvent(a_pSyncSound)) return;

	// Markers carry no event; they go straight to the snapshot step.
	if (!(uiFlags & SFX_MARKER)) {
		FMOD::EventProject* pProject = TNULL;
		if ((uiFlags & SFX_SFX_PROJECT) && m_pSFXProject != TNULL) pProject = m_pSFXProject;
		else if ((uiFlags & SFX_MUSIC_PROJECT) && m_pMusicProject != TNULL) pProject = m_pMusicProject;
		else pEventSystem->getProjectByIndex(0, &pProject);

		FMOD::Event oEvent;
		// Reads the record's flags again rather than the local copy, since
		// ResolveBuildingColourEvent may have changed them.
		if (a_pSyncSound->m_uiFlags & SFX_NAMED_GROUP) {
			FMOD::EventGroup* pGroup = TNULL;
			if (pProject == TNULL || a_pSyncSound->m_szGroupName == TNULL ||
			    pProject->getGroup(a_pSyncSound->m_szGroupName, false, &pGroup) != FMOD_OK || pGroup == TNULL) {
				TUtil::Log(TUtil::LOGLEVEL_WARNING, "AMusicManager: no event group '%s' for a synchronised sound",
				           a_pSyncSound->m_szGroupName != TNULL ? a_pSyncSound->m_szGroupName : "");
				return;
			}
			TSound::ErrorCheck(pGroup->getEventByIndex(a_pSyncSound->m_iSoundId, FMOD_EVENT_DEFAULT, &oEvent));
		} else {
			oEvent = ASoundInterface::KitEvent(
			    ASoundInterface::GetEvent(a_pSyncSound->m_iGroupId, a_pSyncSound->m_iSoundId, FMOD_EVENT_DEFAULT));
		}
		if (oEvent.GetHandle() != 0) {
			TSound::ErrorCheck(oEvent.start());
			if (uiFlags & SFX_POSITIONED) {
				FMOD_VECTOR oPosition;
				ASoundInterface::ToFMODVector(a_pSyncSound->m_vPosition, oPosition);
				oEvent.set3DAttributes(&oPosition, TNULL);
			}
			if (uiFlags & SFX_BUILDING_COLOUR) UpdateSectionLoops(oEvent, m_iMelodyValue);
			// The remaining time-out is handed over as the loop's value, which AddMusicSFXLoop
			// keeps only with SFX_LOOP_VALUE.
			if (uiFlags & SFX_LOOP) AddMusicSFXLoop(oEvent, uiFlags, a_pSyncSound->m_fTimeOut);
		}
	}

	// A snapshot that has to end needs two sync points. The first applies it and queues a marker
	// in the same queue, because SFX_BAR is copied over. The marker has no snapshot of its own, so
	// when its turn comes it takes the other branch and calls EndSnapshot.
	if (a_pSyncSound->m_pSnapshot != TNULL) {
		ApplySnapshot(a_pSyncSound->m_pSnapshot);
		if (uiFlags & SFX_END_SNAPSHOT)
			QueueSyncSound(0, 0, SYNC_TIME_OUT, END_SNAPSHOT_MARKER_FLAGS | (uiFlags & SFX_BAR), TNULL, TNULL, TNULL, 0);
	} else if (uiFlags & SFX_END_SNAPSHOT) {
		EndSnapshot();
	}
	pEventSystem->update();
}

void AMusicManager::QueueEventIndex(TINT16 a_iIndex, TFLOAT a_fTimeOut)
{
	QueueSyncSound(-1, a_iIndex, a_fTimeOut, QUEUE_EVENT_INDEX_FLAGS, TNULL, TNULL, TNULL, 0);
}

// ---- Music sound effects ----

void AMusicManager::PlayMusicSFX(const TCHAR* a_szName, TUINT32 a_uiFlags, const TVector4& a_rvPosition,
                                 const TCHAR* a_szSnapshot)
{
	if (!IsSyncSoundOn() || m_oMusicData.GetSFXInfo() == TNULL) return;
	// The chord variant is picked here, at the time of the call. A queued effect keeps that event
	// index even if the chord changes before its bar or beat arrives.
	FMOD::Event oEvent = GetMusicSFXEvent(a_szName, TFALSE);
	if (oEvent.GetHandle() == 0) return;

	// SFX_START_NOW wins if both immediate flags are set, and the position is then not applied.
	// With neither flag only the event's index is queued, and PlaySyncSound fetches the event
	// again from the group.
	if (a_uiFlags & SFX_START_NOW) {
		TSound::ErrorCheck(oEvent.start());
	} else if (a_uiFlags & SFX_START_NOW_AT) {
		TSound::ErrorCheck(oEvent.start());
		FMOD_VECTOR oPosition;
		ASoundInterface::ToFMODVector(a_rvPosition, oPosition);
		oEvent.set3DAttributes(&oPosition, TNULL);
	} else {
		int iIndex = -1;
		if (TSound::ErrorCheck(oEvent.getInfo(&iIndex, TNULL, TNULL))) return;
		QueueSyncSound(-1, TINT16(iIndex), SYNC_TIME_OUT, a_uiFlags | MUSIC_SFX_QUEUE_FLAGS, &a_rvPosition,
		               m_oMusicData.GetSFXGroup(), a_szSnapshot, 0);
	}
	// Only effects started here are tracked here. A queued one is added by PlaySyncSound once it
	// starts, as tracking it now as well would use two records.
	if ((a_uiFlags & SFX_LOOP) && (a_uiFlags & (SFX_START_NOW | SFX_START_NOW_AT))) AddMusicSFXLoop(oEvent, 0, 1.0f);
}

// The effect group's event "<prefix><name>|<chord>" for the current chord, else "<prefix><name>".
FMOD::Event AMusicManager::GetMusicSFXEvent(const TCHAR* a_szName, TBOOL a_bInfoOnly)
{
	if (m_oMusicData.GetSFXInfo() == TNULL || m_pSFXProject == TNULL || a_szName == TNULL) return FMOD::Event();
	FMOD::EventGroup* pGroup = TNULL;
	if (m_pSFXProject->getGroup(m_oMusicData.GetSFXGroup(), false, &pGroup) != FMOD_OK || pGroup == TNULL)
		return FMOD::Event();

	const FMOD_EVENT_MODE uiMode = a_bInfoOnly ? FMOD_EVENT_INFOONLY : FMOD_EVENT_DEFAULT;
	TCHAR szChord[CHORD_NAME_SIZE];
	GetChordName(m_uiChordMask, szChord, CHORD_NAME_SIZE);
	TCHAR szEvent[MUSIC_SFX_NAME_SIZE];
	FMOD::Event oEvent;
	std::snprintf(szEvent, sizeof(szEvent), "%s%s|%s", m_oMusicData.GetSFXEventPrefix(), a_szName, szChord);
	if (pGroup->getEvent(szEvent, uiMode, &oEvent) == FMOD_OK) return oEvent;
	std::snprintf(szEvent, sizeof(szEvent), "%s%s", m_oMusicData.GetSFXEventPrefix(), a_szName);
	if (pGroup->getEvent(szEvent, uiMode, &oEvent) == FMOD_OK) return oEvent;
	return FMOD::Event();
}

// Walks the mask from bit 0 up, so the text follows the table order: mask 0x2004, bits 2 and 13,
// gives "C|7th", and GetMusicSFXEvent then asks for "<prefix><name>|C|7th". A mask with no known
// bit gives "None". The result is cut to a_iLength, with its terminator.
void AMusicManager::GetChordName(TUINT32 a_uiMask, TCHAR* a_szOut, TINT a_iLength)
{
	if (a_szOut == TNULL || a_iLength <= 0) return;
	TCHAR szText[CHORD_TEXT_SIZE] = "";
	TINT iUsed = 0;
	// Every component together is far shorter than the buffer.
	for (TINT i = 0; i < CHORD_COMPONENT_COUNT; ++i) {
		if (!(a_uiMask & (1u << i))) continue;
		const TBOOL bSeparated = i >= CHORD_FIRST_SEPARATED && i <= CHORD_LAST_SEPARATED;
		iUsed += std::snprintf(szText + iUsed, sizeof(szText) - iUsed, bSeparated ? "|%s" : "%s", s_aszChordComponents[i]);
	}
	if (iUsed == 0) std::snprintf(szText, sizeof(szText), "None");
	std::snprintf(a_szOut, a_iLength, "%s", szText);
}

// Queued sounds of the effect's event index that came from PlayMusicSFX: the group name is the
// music data's own string, compared by address.
void AMusicManager::CancelMusicSFX(const TCHAR* a_szName)
{
	FMOD::Event oEvent = GetMusicSFXEvent(a_szName, TTRUE);
	int iIndex = -1;
	if (oEvent.GetHandle() == 0 || oEvent.getInfo(&iIndex, TNULL, TNULL) != FMOD_OK) return;
	const TCHAR* szGroup = m_oMusicData.GetSFXGroup();
	for (SyncSound* pHead : {m_pSSUsedList, m_pSSMusicBarUsedList}) {
		SyncSound* pNext = TNULL;
		for (SyncSound* pSound = pHead; pSound != TNULL; pSound = pNext) {
			pNext = pSound->m_pNext;
			if (pSound->m_iSoundId == iIndex && pSound->m_szGroupName == szGroup) ReleaseSyncSound(pSound);
		}
	}
}

TBOOL AMusicManager::PlayLevelComplete()
{
	if (IsInkedSnapshotActive()) return TFALSE;
	// Applied before the effect starts. If there is no snapshot of this name, the effect still
	// plays over the music as it is.
	if (const SnapshotKeyFrame* pSilent = FindSnapshot("silent")) ApplySnapshot(pSilent);
	if (m_oMusicData.GetSFXInfo() != TNULL) PlayMusicSFX("level_complete", SFX_START_NOW, TVector4(0.0f, 0.0f, 0.0f, 1.0f), TNULL);
	return TTRUE;
}

void AMusicManager::PlayGameOver()
{
	if (m_oMusicData.GetSFXInfo() != TNULL) PlayMusicSFX("game_over", SFX_START_NOW, TVector4(0.0f, 0.0f, 0.0f, 1.0f), TNULL);
}

TBOOL AMusicManager::PlayGoodCombo()
{
	if (IsInkedSnapshotActive()) return TFALSE;
	const AMusicData::SyncPoints* pSync = m_oMusicData.GetSyncPoints();
	// Without bars no sync point would empty the bar queue and the sound would only time out, so
	// the beat queue is used instead. SFX_NOT_TWICE drops a second combo while an equal one waits;
	// one queued under another chord may have a different event index and then counts as another
	// sound.
	const TUINT32 uiFlags = GOOD_COMBO_FLAGS | ((pSync != TNULL && pSync->m_iNumBars > 0) ? TUINT32(SFX_BAR) : 0u);
	PlayMusicSFX("good_combo", uiFlags, TVector4(0.0f, 0.0f, 0.0f, 1.0f), "combo");
	return TTRUE;
}

TINT AMusicManager::GetMusicSFXInfo(const TCHAR* a_szName)
{
	FMOD_EVENT_INFO oInfo{};
	FMOD::Event oEvent = GetMusicSFXEvent(a_szName, TTRUE);
	if (oEvent.GetHandle() != 0) oEvent.getInfo(TNULL, TNULL, &oInfo);
	return 0;
}

// ---- Building colours ----

void AMusicManager::PlayBuildingColourSound(TINT a_iColour, APlomEntity* a_pPainter, const TVector4* a_pvPosition)
{
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	const TINT iGameType = pStatus != TNULL ? pStatus->GetMultiPlayerGameType() : AGameStatus::GAMETYPE_MP_NONE;
	if (iGameType != AGameStatus::GAMETYPE_MP_NONE && iGameType != GAMETYPE_COLOURS_FOR_ALL_A &&
	    iGameType != GAMETYPE_COLOURS_FOR_ALL_B) {
		// Only the leader (ties included) hears the colours of the buildings they paint.
		const APlayerManager* pPlayers = APlayerManager::GetSingleton();
		// A missing player manager gives NO_PLAYER. The check below keeps indices from MAX_PLAYERS
		// up out of GetPoints. The status pointer needs no test in this block, since without it
		// the game type is GAMETYPE_MP_NONE.
		const TINT iPainter = pPlayers != TNULL ? pPlayers->GetPlayerIndex(a_pPainter) : APlayerManager::NO_PLAYER;
		if (iPainter >= AGameStatus::MAX_PLAYERS) return;
		const AGameStatus::LevelData& rLevel = pStatus->GetLevelData();
		// With points 5, 5 and 3 the first two players hear their colours and the third does not,
		// because only a strictly higher score silences the painter.
		for (TINT i = 0; i < AGameStatus::MAX_PLAYERS; ++i)
			if (rLevel.GetPoints(i) > rLevel.GetPoints(iPainter)) return;
	}
	PlayBuildingColourSoundPreview(a_iColour, a_pvPosition);
}

// Colour 12 is queued as 7, while the ink stays 16 and becomes 8 only in
// ResolveBuildingColourEvent. Turning it into 8 before this mapping would merge it with the shared
// colours. The event is left open here, so the voice follows the melody that is current when the
// beat comes.
void AMusicManager::PlayBuildingColourSoundPreview(TINT a_iColour, const TVector4* a_pvPosition)
{
	const TINT iColour = (a_iColour >= COLOUR_SHARED_FIRST && a_iColour <= COLOUR_SHARED_LAST) ? COLOUR_SHARED_SOUND
	                                                                                           : a_iColour;
	QueueSyncSound(0, 0, SYNC_TIME_OUT, BUILDING_COLOUR_FLAGS, a_pvPosition, TNULL, TNULL, iColour);
}

// The colour voice of the record's colour for the current melody: the record becomes an event
// index in a named group of the music project. The colour table is optional: without it no
// colour sounds, as every painted building asks.
TBOOL AMusicManager::ResolveBuildingColourEvent(SyncSound* a_pSyncSound)
{
	if (m_oMusicData.GetBuildingColourList() == TNULL || m_pMusicProject == TNULL) return TFALSE;
	const TINT iColour = a_pSyncSound->m_iValue == COLOUR_INK ? COLOUR_INK_SOUND : a_pSyncSound->m_iValue;
	const AMusicData::BuildingColourEntry* pEntry = TNULL;
	// Stops at the first record of the wanted colour. If that record has no entry for the current
	// melody the colour stays silent, and later records are not tried.
	for (TINT i = 0; i < AMusicData::SOUND_COLOUR_NUMOF && pEntry == TNULL; ++i) {
		const AMusicData::BuildingColour* pRecord = m_oMusicData.GetBuildingColour(i);
		if (pRecord == TNULL) return TFALSE;
		if (pRecord->m_iColour != iColour) continue;
		pEntry = m_oMusicData.FindBuildingColourEntry(i, m_iMelodyValue);
		if (pEntry == TNULL) return TFALSE;
	}
	if (pEntry == TNULL) return TFALSE;

	const TCHAR* szGroup = m_oMusicData.GetString(pEntry->m_uiEventGroup);
	const TCHAR* szEvent = m_oMusicData.GetString(pEntry->m_uiEventName);
	if (szGroup == TNULL || szEvent == TNULL) return TFALSE;
	FMOD::EventGroup* pGroup = TNULL;
	FMOD::Event oEvent;
	int iIndex = -1;
	if (m_pMusicProject->getGroup(szGroup, false, &pGroup) != FMOD_OK || pGroup == TNULL) return TFALSE;
	if (pGroup->getEvent(szEvent, FMOD_EVENT_INFOONLY, &oEvent) != FMOD_OK) return TFALSE;
	if (oEvent.getInfo(&iIndex, TNULL, TNULL) != FMOD_OK || iIndex < 0) return TFALSE;

	// Written only after every lookup has succeeded, so a failed call leaves the record unchanged.
	a_pSyncSound->m_uiFlags |= SFX_NAMED_GROUP;
	a_pSyncSound->m_szGroupName = szGroup;
	a_pSyncSound->m_iSoundId = TINT16(iIndex);
	a_pSyncSound->m_iGroupId = -1;
	return TTRUE;
}

// Voices still sounding at the given melody stay; the rest stop. The new event is then tracked
// when a voice record is free.
void AMusicManager::UpdateSectionLoops(FMOD::Event a_oEvent, TINT a_iMelody)
{
	for (auto it = m_oUsedSectionLoopList.Begin(); it != m_oUsedSectionLoopList.End();) {
		SectionLoop* pLoop = it.Get();
		FMOD_EVENT_STATE uiState = 0;
		const TBOOL bSounding = pLoop->m_oEvent.getState(&uiState) == FMOD_OK && (uiState & FMOD_EVENT_STATE_CHANNELSACTIVE);
		if (bSounding && pLoop->m_iMelody == a_iMelody) {
			++it;
			continue;
		}
		pLoop->m_oEvent.stop(false);
		// Erase gives the next position and takes the record out of the used list before it goes
		// on the free list, so a record is in one list at a time.
		it = m_oUsedSectionLoopList.Erase(it);
		m_oFreeSectionLoopList.PushFront(pLoop);
	}
	if (a_oEvent.GetHandle() == 0 || m_oFreeSectionLoopList.IsEmpty()) return;
	SectionLoop* pLoop = m_oFreeSectionLoopList.PopFront();
	pLoop->m_oEvent = a_oEvent;
	pLoop->m_iMelody = a_iMelody;
	m_oUsedSectionLoopList.PushBack(pLoop);
}

void AMusicManager::StopAllSectionLoops()
{
	while (!m_oUsedSectionLoopList.IsEmpty()) {
		SectionLoop* pLoop = m_oUsedSectionLoopList.PopFront();
		// Stops at once, while UpdateSectionLoops passes false and lets the event fade out.
		pLoop->m_oEvent.stop(true);
		m_oFreeSectionLoopList.PushFront(pLoop);
	}
}

// ---- Tracked sound loops ----

// With every record in use the oldest loop is stopped to make room.
void AMusicManager::AddMusicSFXLoop(FMOD::Event a_oEvent, TUINT32 a_uiFlags, TFLOAT a_fValue)
{
	if (m_oFreePLoopList.IsEmpty()) {
		// New loops are added at the back, so the front is the one tracked longest.
		PLoop* pOldest = m_oUsedPLoopList.PopFront();
		pOldest->m_oEvent.stop(false);
		m_oFreePLoopList.PushFront(pOldest);
	}
	TASSERT(m_oFreePLoopList.Size() > 0);
	PLoop* pLoop = m_oFreePLoopList.PopFront();
	pLoop->m_oEvent = a_oEvent;
	pLoop->m_fValue = (a_uiFlags & SFX_LOOP_VALUE) ? a_fValue : -1.0f;
	m_oUsedPLoopList.PushBack(pLoop);
}

// Loops are named as the effect call names them, without the music data's event prefix. A loop
// whose information cannot be read any more (its event is gone) is let go too.
void AMusicManager::StopMusicSFXLoop(const TCHAR* a_szName)
{
	const TCHAR* szPrefix = m_oMusicData.GetSFXEventPrefix();
	for (auto it = m_oUsedPLoopList.Begin(); it != m_oUsedPLoopList.End();) {
		PLoop* pLoop = it.Get();
		const TCHAR* szEventName = SyncEventName(pLoop->m_oEvent);
		if (szEventName != TNULL && !IsMusicSFXEventName(szEventName, szPrefix, a_szName)) {
			++it;
			continue;
		}
		pLoop->m_oEvent.stop(false);
		it = m_oUsedPLoopList.Erase(it);
		m_oFreePLoopList.PushFront(pLoop);
	}
}

void AMusicManager::StopAllMusicSFXLoops()
{
	while (!m_oUsedPLoopList.IsEmpty()) {
		PLoop* pLoop = m_oUsedPLoopList.PopFront();
		pLoop->m_oEvent.stop(true);
		m_oFreePLoopList.PushFront(pLoop);
	}
}

void AMusicManager::SetMusicSFXLoopParameter(const TCHAR* a_szName, TFLOAT a_fValue)
{
	const TCHAR* szPrefix = m_oMusicData.GetSFXEventPrefix();
	for (auto it = m_oUsedPLoopList.Begin(); it != m_oUsedPLoopList.End(); ++it) {
		if (!IsMusicSFXEventName(SyncEventName(it->m_oEvent), szPrefix, a_szName)) continue;
		FMOD::EventParameter oParameter;
		float fMin = 0.0f;
		float fMax = 0.0f;
		if (it->m_oEvent.getParameterByIndex(-1, &oParameter) != FMOD_OK || oParameter.getRange(&fMin, &fMax) != FMOD_OK)
			continue;
		// The value is held within the parameter's own range: with a range of 0 to 1, a value of
		// 1.5 sets 1.
		oParameter.setValue(a_fValue < fMin ? fMin : (a_fValue > fMax ? fMax : a_fValue));
	}
}

void AMusicManager::SetMusicSFXLoopVolume(TFLOAT a_fVolume)
{
	for (auto it = m_oUsedPLoopList.Begin(); it != m_oUsedPLoopList.End(); ++it) it->m_oEvent.setVolume(a_fVolume);
}

void AMusicManager::SetMusicSFXLoopsPaused(TBOOL a_bPaused)
{
	for (auto it = m_oUsedPLoopList.Begin(); it != m_oUsedPLoopList.End(); ++it) it->m_oEvent.setPaused(a_bPaused);
}

// ---- Sync points ----

// From the cursor on, the first point at or after a_uiPosition becomes the cursor's next point.
// A previous point beyond the position means the stream looped: the search starts again at 0.
TBOOL AMusicManager::FindNextSyncPoint(TUINT32 a_uiPosition, TINT a_iCursor, const TUINT32* a_puiTimes, TINT a_iCount)
{
	if (m_oMusicData.GetSyncPoints() == TNULL || m_oChannel.GetHandle() == 0 || m_pSound == TNULL) return TFALSE;
	TINT& riIndex = m_aiSyncCursor[a_iCursor];
	// After the last point has been reached UpdateSync moves the cursor to a_iCount. This call
	// then only resets it to 0 and finds nothing; the next call searches from the start.
	if (riIndex >= a_iCount || riIndex < 0) {
		riIndex = 0;
		return TFALSE;
	}
	TINT i = riIndex;
	if (i > 0 && a_puiTimes[i - 1] > a_uiPosition) i = 0;
	for (; i < a_iCount; ++i) {
		// With times 0, 500 and 1000, cursor 1 and position 600, the point at 500 is skipped, 1000
		// becomes the next time and 500 the previous one. A point exactly at the position still
		// counts as ahead, and UpdateSync reaches it in the same pass.
		if (a_puiTimes[i] < a_uiPosition) continue;
		riIndex = i;
		m_auiNextSyncTime[a_iCursor] = a_puiTimes[i];
		m_auiPrevSyncTime[a_iCursor] = i > 0 ? a_puiTimes[i - 1] : 0;
		return TTRUE;
	}
	return TFALSE;
}

// Gives the value of the last change strictly before the position. With changes at 0, 1000 and
// 2000, position 1500 finds the second, while position 1000 still gives the first. A position
// before the first change also gives the first one's value.
TINT AMusicManager::GetMelodyAt(TUINT32 a_uiPosition)
{
	const AMusicData::SyncPoints* pSync = m_oMusicData.GetSyncPoints();
	if (pSync == TNULL || pSync->m_iNumMelodyChanges <= 0) return 0;
	const AMusicData::MelodyChange* pChanges = pSync->m_pMelodyChanges;
	if (m_iMelodyCursor >= pSync->m_iNumMelodyChanges || a_uiPosition < pChanges[m_iMelodyCursor].m_uiTime)
		m_iMelodyCursor = 0;
	TINT iFound = m_iMelodyCursor;
	for (TINT i = m_iMelodyCursor; i < pSync->m_iNumMelodyChanges && pChanges[i].m_uiTime < a_uiPosition; ++i) iFound = i;
	// The cursor is left one change behind the one found, so the next search looks at that change
	// again. A position earlier than the cursor's change, as after the stream loops, restarts from
	// 0.
	m_iMelodyCursor = iFound > 0 ? iFound - 1 : 0;
	return pChanges[iFound].m_iValue;
}

// Searches as GetMelodyAt does, but over the chord changes and with its own cursor. UpdateSync
// stores the mask, and GetMusicSFXEvent turns it into the variant's name.
TUINT32 AMusicManager::GetChordAt(TUINT32 a_uiPosition)
{
	const AMusicData::SyncPoints* pSync = m_oMusicData.GetSyncPoints();
	if (pSync == TNULL || pSync->m_iNumChordChanges <= 0) return 0;
	const AMusicData::ChordChange* pChanges = pSync->m_pChordChanges;
	if (m_iChordCursor >= pSync->m_iNumChordChanges || a_uiPosition < pChanges[m_iChordCursor].m_uiTime)
		m_iChordCursor = 0;
	TINT iFound = m_iChordCursor;
	for (TINT i = m_iChordCursor; i < pSync->m_iNumChordChanges && pChanges[i].m_uiTime < a_uiPosition; ++i) iFound = i;
	m_iChordCursor = iFound > 0 ? iFound - 1 : 0;
	return pChanges[iFound].m_uiChordMask;
}

// Chord and melody at the stream position, then the beats, bars and scratches that the position
// plus the look-ahead has reached.
void AMusicManager::UpdateSync()
{
	// Chord and melody use the plain position, without the look-ahead, and are set before any
	// queue plays, because building colours read m_iMelodyValue as they start. They are also
	// updated while the channel is paused; the sync points below are not.
	m_uiChordMask = GetChordAt(m_uiPosition);
	const TINT iMelody = GetMelodyAt(m_uiPosition);
	if (iMelody != m_iMelodyValue) {
		m_iMelodyValue = iMelody;
		m_pGUIMusicController->OnMelodyChange();
	}

	const AMusicData::SyncPoints* pSync = m_oMusicData.GetSyncPoints();
	if (pSync == TNULL || m_oChannel.GetHandle() == 0) return;
	bool bPaused = false;
	if (m_oChannel.getPaused(&bPaused) != FMOD_OK || bPaused) return;

	const TUINT32 uiPosition = m_uiPosition + SYNC_LOOK_AHEAD_MS;
	struct SyncList
	{
		SyncCursor m_eCursor;
		TUINT32 m_uiArmedFlag;
		const TUINT32* m_puiTimes;
		TINT m_iCount;
	};
	// The rows must stay in this order, bar, beat, scratch, because the code after the loop reads
	// abReached by row number.
	const SyncList aLists[SYNC_CURSOR_COUNT] = {
	    {SYNC_BAR, SET_BAR_ARMED, pSync->m_puiBars, pSync->m_iNumBars},
	    {SYNC_BEAT, SET_BEAT_ARMED, pSync->m_puiBeats, pSync->m_iNumBeats},
	    {SYNC_SCRATCH, SET_SCRATCH_ARMED, pSync->m_puiScratches, pSync->m_iNumScratches},
	};
	TBOOL abReached[SYNC_CURSOR_COUNT] = {};
	for (TINT i = 0; i < SYNC_CURSOR_COUNT; ++i) {
		const SyncList& rList = aLists[i];
		// A list is armed once its next point is known and then waits for the position to get
		// there. While SET_PITCH_SHIFTED is set no new point is looked up, but one already armed
		// can still be reached.
		if (!(m_ui32StreamFlags & rList.m_uiArmedFlag) && !(m_ui32StreamFlags & SET_PITCH_SHIFTED) &&
		    FindNextSyncPoint(uiPosition, rList.m_eCursor, rList.m_puiTimes, rList.m_iCount))
			m_ui32StreamFlags |= rList.m_uiArmedFlag;
		if (!(m_ui32StreamFlags & rList.m_uiArmedFlag)) continue;
		// The position fell behind the previous point, as when the stream loops, so the awaited
		// point is out of date. Disarming makes the next update search again.
		if (uiPosition < m_auiPrevSyncTime[rList.m_eCursor]) {
			m_ui32StreamFlags &= ~rList.m_uiArmedFlag;
			continue;
		}
		if (uiPosition < m_auiNextSyncTime[rList.m_eCursor]) continue;
		// During a pitch glide the beat stays armed and its cursor does not move, so it is held
		// back rather than counted as reached.
		if (rList.m_eCursor == SYNC_BEAT && (m_ui32StreamFlags & SET_PITCH_GLIDE)) continue;
		abReached[i] = TTRUE;
		m_ui32StreamFlags &= ~rList.m_uiArmedFlag;
		++m_aiSyncCursor[rList.m_eCursor];
	}

	TBOOL bBarPlayedOne = TFALSE;
	if (abReached[0]) {
		bBarPlayedOne = PlaySyncQueue(m_pSSMusicBarUsedList);
		m_pGUIMusicController->OnBar();
		PulseHeroes(TTRUE);
	}
	if (abReached[1]) {
		m_pGUIMusicController->OnBeat();
		PulseHeroes(TFALSE);
		// When a bar and a beat arrive together, a single sound from the bar queue holds the beat
		// queue back until a later beat. A grouped or empty bar queue answers false, and the beat
		// queue then plays as well.
		if (!bBarPlayedOne) PlaySyncQueue(m_pSSUsedList);
	}
	if (abReached[2]) m_pGUIMusicController->OnScratch();
}

// Every player's hero springs with the music: a bar always, a beat while no pulse runs.
void AMusicManager::PulseHeroes(TBOOL a_bBar)
{
	const APlayerManager* pPlayers = APlayerManager::GetSingleton();
	if (pPlayers == TNULL) return;
	for (TINT i = 0; i < AGameStatus::MAX_PLAYERS; ++i) {
		APlomEntity* pHero = pPlayers->GetPlayerPlom(i);
		if (pHero == TNULL) continue;
		if (a_bBar) pHero->OnMusicBar();
		else pHero->OnMusicBeat();
	}
}
