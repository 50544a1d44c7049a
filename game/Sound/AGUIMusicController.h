#pragma once
// Makes interface scenes move with the music. A registered scene's timeline frames named
// "beat_", "bar_", "melody_" or "scratch_" (any case) are collected once; on each beat, bar,
// melody change or scratch the music manager reports, every registered scene plays its next
// range of that kind, from the named frame to its "end_" partner. One beat scene (the menu
// shown) also gets its beat hook on every beat while the interface is idle.
//
// Fixed pools: 25 frame entries and 10 scene records, recycled through free lists; a scene
// beyond them, or a frame beyond them, is silently not taken.

#include "engine/Core/TTypes.h"
#include "engine/Varen/T2DList.h"
#include "engine/XUI/TXUITimelineControl.h"

namespace Varen {
class TXUIScene;
} // namespace Varen

class AGUIMusicController
{
public:
	static constexpr TINT MAX_FRAME_ENTRIES = 25;
	static constexpr TINT MAX_SCENES = 10;
	// Longest frame name compared, in characters.
	static constexpr TINT MAX_FRAME_NAME = 256;

	// The kinds of collected frames, in the order of a record's lists.
	enum KIND : TINT
	{
		KIND_BEAT = 0,
		KIND_BAR,
		KIND_MELODY,
		KIND_SCRATCH,
		KIND_NUMOF,
		KIND_NONE = -1,
	};

	// A scene whose hook runs on every beat while it is the beat scene.
	class BeatScene
	{
	public:
		virtual void OnMusicBeat() = 0;

	protected:
		~BeatScene() = default;
	};

	AGUIMusicController();
	~AGUIMusicController();

	AGUIMusicController(const AGUIMusicController&) = delete;
	AGUIMusicController& operator=(const AGUIMusicController&) = delete;

	// Collects the scene's frames; nothing for a scene already registered, without a free record,
	// or with no frame of any kind.
	void RegisterScene(Varen::TXUIScene* a_pScene);
	// Gives back the scene's record and entries.
	void UnregisterScene(Varen::TXUIScene* a_pScene);
	void UnregisterAllScenes();

	// Each plays the next range of its kind in every registered scene; OnBeat then calls the beat
	// scene's hook unless a transition or a press is pending.
	void OnBeat();
	void OnBar();
	void OnMelodyChange();
	void OnScratch();

	void SetBeatScene(BeatScene* a_pScene) { m_pBeatScene = a_pScene; }
	BeatScene* GetBeatScene() const { return m_pBeatScene; }

	// The kind a frame name's prefix gives; KIND_NONE for any other name.
	static KIND GetKind(const TCHAR* a_szName);

	TBOOL IsRegistered(const Varen::TXUIScene* a_pScene) const;
	// Entries collected for a registered scene's kind; 0 when it is not registered.
	TINT GetNumEntries(const Varen::TXUIScene* a_pScene, KIND a_eKind) const;
	TINT GetNumRegisteredScenes() const { return m_oScenes.Size(); }
	TINT GetNumFreeEntries() const { return m_oFreeEntries.Size(); }

private:
	struct FrameEntry : public Varen::T2DList<FrameEntry>::Node
	{
		Varen::TXUIScene* m_pScene = TNULL;
		Varen::TXUITimelineControl::NamedFrame* m_pFrame = TNULL;
		// Null when the frame has no "end_" partner.
		Varen::TXUITimelineControl::NamedFrame* m_pEndFrame = TNULL;
	};

	struct MusicSceneRecord : public Varen::T2DList<MusicSceneRecord>::Node
	{
		Varen::T2DList<FrameEntry> m_aoLists[KIND_NUMOF];
		Varen::TXUIScene* m_pScene = TNULL;
		// Fixed at registration.
		TINT16 m_aiCounts[KIND_NUMOF] = {};
		// The index of the range to play next in each list.
		TINT16 m_aiCursors[KIND_NUMOF] = {};
	};

	MusicSceneRecord* FindRecord(const Varen::TXUIScene* a_pScene) const;
	// Collects the frames of a_pScene into a_rRecord; returns how many.
	TINT CollectFrames(Varen::TXUIScene* a_pScene, MusicSceneRecord& a_rRecord);
	// The first frame of the control whose name begins, ignoring case, with "end_" and the part
	// of a_szName before its first "#"; null when none.
	static Varen::TXUITimelineControl::NamedFrame* FindEndFrame(Varen::TXUITimelineControl& a_rControl,
	                                                           const TCHAR* a_szName);
	void ReleaseRecord(MusicSceneRecord* a_pRecord);
	void PlayNext(KIND a_eKind);

	FrameEntry m_aoEntryPool[MAX_FRAME_ENTRIES];
	MusicSceneRecord m_aoRecordPool[MAX_SCENES];
	Varen::T2DList<FrameEntry> m_oFreeEntries;
	Varen::T2DList<MusicSceneRecord> m_oFreeRecords;
	Varen::T2DList<MusicSceneRecord> m_oScenes;
	BeatScene* m_pBeatScene;
};
