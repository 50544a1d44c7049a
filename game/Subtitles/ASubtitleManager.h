#pragma once
// The subtitles: the subtitle container of the current language, loaded into one fixed buffer,
// and a pool of subtitles that show its tracks. Managed subtitles are advanced by the manager
// and go back to the pool once they show no line; unmanaged ones are advanced by their owner,
// who hands them back. Nothing is allocated after construction.

#include "engine/Core/TTypes.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/T2SList.h"
#include "engine/Varen/TSingleton.h"
#include "game/Subtitles/ASubtitle.h"

class ASubtitleManager : public Varen::TSingleton<ASubtitleManager>
{
public:
	static constexpr TINT32 VERSION = 256;
	static constexpr TUINT32 sm_iMaxVRBBufferSize = 0x21000;
	static constexpr TUINT32 BUFFER_ALIGNMENT = 16;
	// Blocks of the container are placed at least this aligned: its records hold 32-bit fields.
	static constexpr TUINT32 MIN_BLOCK_ALIGNMENT = 4;
	static constexpr TINT NUM_SUBTITLES = 10;
	static constexpr const TCHAR* VERSION_SYMBOL = "SubtitleVersion";

	ASubtitleManager();
	virtual ~ASubtitleManager();

	// The container of a language index: 1..13 their own, any other English.
	static const TCHAR* GetSubtitleFileName(TINT a_iLanguage);
	// Closes the container and loads the language's one into the buffer. Subtitles in use lose
	// their tracks first (the managed ones go back to the pool). A missing file, a missing or
	// wrong version leaves no container loaded.
	void LoadSubtitleFile(TINT a_iLanguage);
	TBOOL IsLoaded() const { return m_oVRB.GetHeader() != TNULL; }

	// The movie state's request when a movie starts. No track is handed out: always null.
	ASubtitle* GetSubtitle(const TCHAR* a_szMovie, TUINT32 a_uiMask, TFLOAT a_fValue, TINT a_iValue);
	// The track of that symbol; null when nothing is loaded, the symbol is absent or the track
	// does not lie whole inside the container (its lines and texts included).
	const ASubtitle::SubHeader* FindTrack(const TCHAR* a_szName) const;
	// A subtitle from the pool started on the named track, on the managed or unmanaged list;
	// null without such a track or with the pool empty.
	ASubtitle* StartSubtitle(const TCHAR* a_szTrack, TBOOL a_bManaged);
	// Resets the subtitle and puts it back in the pool; null and foreign subtitles are ignored.
	void ReleaseSubtitle(ASubtitle* a_pSubtitle);

	// Advances the managed subtitles unless paused and releases those that show no line.
	TBOOL Update(TFLOAT a_fDeltaTime);
	void SetPaused(TBOOL a_bPaused) { m_bPaused = a_bPaused; }
	TBOOL IsPaused() const { return m_bPaused; }

	TINT GetNumFree() const { return m_oFreeSubList.Size(); }
	TINT GetNumManaged() const { return m_oManagedSubList.Size(); }
	TINT GetNumUnmanaged() const { return m_oUnManagedSubList.Size(); }
	// The buffer the container lives in, and the bytes of it the container took.
	const TUINT8* GetBuffer() const { return m_pBuffer; }
	TUINT32 GetLoadedSize() const { return TUINT32(m_pBufferAllocPtr - m_pBuffer); }
	// The loaded container, for walks over its symbols.
	const Varen::TVRB& GetContainer() const { return m_oVRB; }

private:
	typedef Varen::T2SList<ASubtitle, 0> SubList;

	static void* AllocateFromBuffer(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags,
	                                void* a_pUserData);
	static void FreeNothing(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);
	static TBOOL Contains(const SubList& a_rList, const ASubtitle* a_pSubtitle);
	// A zero-terminated, 2-aligned UTF-16 text inside one section of the container.
	TBOOL IsText(const TWCHAR* a_wszText) const;
	TBOOL IsSoundTrack(const ASubtitle::SubHeader* a_pTrack) const;
	void CheckVersion();

	SubList m_oManagedSubList;
	SubList m_oUnManagedSubList;
	SubList m_oFreeSubList;
	TBOOL m_bPaused;
	Varen::TVRB m_oVRB;
	TUINT8* m_pBuffer;
	TUINT8* m_pBufferAllocPtr;
};
