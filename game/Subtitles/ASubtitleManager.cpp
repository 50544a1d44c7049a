/*
 * Loads one language's subtitle container into a fixed buffer and lends out subtitles from a fixed
 * pool to show its tracks. A track is found by name and checked before a subtitle starts on it,
 * since the subtitle then reads it in place. A subtitle in the pool is either free, managed, which
 * Update advances and takes back by itself, or unmanaged, which its holder must advance and
 * release. Another language reuses the same buffer, so loading first detaches the subtitles in use
 * from their tracks.
 */
#include "game/Subtitles/ASubtitleManager.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"

using Varen::TVRB;
using Varen::TVRBSpan;

namespace {

constexpr TINT NUM_LOCALISED_FILES = 13;

// Language indices 1..13; the capital S of "Subs_LAS" is the file's own name.
const TCHAR* const s_aszSubtitleFiles[NUM_LOCALISED_FILES] = {
    "Data/Locale/Subtitles/subs_GBR.vrb", "Data/Locale/Subtitles/subs_NED.vrb", "Data/Locale/Subtitles/subs_GER.vrb",
    "Data/Locale/Subtitles/subs_ITA.vrb", "Data/Locale/Subtitles/subs_SPA.vrb", "Data/Locale/Subtitles/Subs_LAS.vrb",
    "Data/Locale/Subtitles/subs_FRE.vrb", "Data/Locale/Subtitles/subs_DAN.vrb", "Data/Locale/Subtitles/subs_NOR.vrb",
    "Data/Locale/Subtitles/subs_SWE.vrb", "Data/Locale/Subtitles/subs_FIN.vrb", "Data/Locale/Subtitles/subs_JPN.vrb",
    "Data/Locale/Subtitles/subs_KOR.vrb",
};
constexpr const TCHAR* ENGLISH_FILE = "Data/Locale/Subtitles/subs_ENG.vrb";

} // namespace

// The allocation cursor is initialised from m_pBuffer, so m_pBuffer has to be declared before it
// in the class.
ASubtitleManager::ASubtitleManager()
    : m_bPaused(TFALSE),
      m_pBuffer(static_cast<TUINT8*>(Varen::TMemory::AllocAligned(BUFFER_ALIGNMENT, sm_iMaxVRBBufferSize))),
      m_pBufferAllocPtr(m_pBuffer)
{
	// Must precede the first load, so that the container's memory comes from the buffer; "this"
	// returns to the callbacks as their user data.
	m_oVRB.SetMemoryFunctions(&AllocateFromBuffer, &FreeNothing, this);
	for (TINT i = 0; i < NUM_SUBTITLES; i++) m_oFreeSubList.PushBack(new ASubtitle);
}

// Holders must have released their unmanaged subtitles by now. Managed ones move to the free list
// first, so that the second loop deletes them too, and the container is closed while its buffer
// still exists.
ASubtitleManager::~ASubtitleManager()
{
	TASSERT_SITE(m_oUnManagedSubList.IsEmpty(), "m_oUnManagedSubList.IsEmpty()", "TASSERT");
	while (!m_oManagedSubList.IsEmpty()) ReleaseSubtitle(m_oManagedSubList.Back());
	while (!m_oFreeSubList.IsEmpty()) delete m_oFreeSubList.PopFront();
	m_oVRB.Close();
	Varen::TMemory::Free(m_pBuffer);
}

const TCHAR* ASubtitleManager::GetSubtitleFileName(TINT a_iLanguage)
{
	// Index 1 is the first entry, so 6 picks "Subs_LAS"; 0 and anything else outside the range
	// falls back to English.
	if (a_iLanguage >= 1 && a_iLanguage <= NUM_LOCALISED_FILES) return s_aszSubtitleFiles[a_iLanguage - 1];
	return ENGLISH_FILE;
}

void ASubtitleManager::LoadSubtitleFile(TINT a_iLanguage)
{
	// The tracks in use point into the buffer about to be overwritten.
	while (!m_oManagedSubList.IsEmpty()) ReleaseSubtitle(m_oManagedSubList.Back());
	// These lose their track but stay in their list, because their holders still keep the pointers
	// and release them later.
	for (SubList::Iterator it = m_oUnManagedSubList.Begin(); it != m_oUnManagedSubList.End(); ++it) it->Reset();

	// The old container is closed before its memory is cleared, and the cursor returns to the
	// start because single blocks are not given back.
	m_oVRB.Close();
	m_pBufferAllocPtr = m_pBuffer;
	memset(m_pBuffer, 0, sm_iMaxVRBBufferSize);
	const TCHAR* szFile = GetSubtitleFileName(a_iLanguage);
	const TINT err = m_oVRB.Load(szFile, 0);
	TASSERT_SITE(err == TVRB::ERROR_OK, "err == TVRB::ERROR_OK", "TASSERT");
	if (err != TVRB::ERROR_OK) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Subtitles: cannot load '%s' (error %d)", szFile, err);
		return;
	}
	CheckVersion();
}

void ASubtitleManager::CheckVersion()
{
	const TINT32* piVersion = static_cast<const TINT32*>(m_oVRB.GetSymbol(VERSION_SYMBOL));
	// The record is checked to lie in the container before its value is read; a failed check is
	// treated like a missing symbol.
	if (!TVRBSpan::IsRecord(&m_oVRB, piVersion, sizeof(TINT32))) piVersion = TNULL;
	TASSERT_SITE(TNULL != piVersion, "TNULL != piVersion", "TASSERT");
	TBOOL bSound = piVersion != TNULL;
	if (bSound) {
		TASSERT_SITE((*piVersion) == VERSION, "( *piVersion ) == VERSION", "TASSERT");
		bSound = *piVersion == VERSION;
	}
	if (!bSound) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Subtitles: the container has no \"%s\" %d", VERSION_SYMBOL, VERSION);
		m_oVRB.Close();
	}
}

ASubtitle* ASubtitleManager::GetSubtitle(const TCHAR*, TUINT32, TFLOAT, TINT)
{
	return TNULL;
}

const ASubtitle::SubHeader* ASubtitleManager::FindTrack(const TCHAR* a_szName) const
{
	if (!IsLoaded() || a_szName == TNULL) return TNULL;
	const ASubtitle::SubHeader* pTrack = static_cast<const ASubtitle::SubHeader*>(m_oVRB.GetSymbol(a_szName));
	if (pTrack == TNULL) return TNULL;
	if (!IsSoundTrack(pTrack)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Subtitles: track '%s' is malformed", a_szName);
		return TNULL;
	}
	return pTrack;
}

TBOOL ASubtitleManager::IsSoundTrack(const ASubtitle::SubHeader* a_pTrack) const
{
	// Each check covers what the next one reads: the fixed part holds the line count, the count
	// bounds the line array, and the lines hold the text pointers.
	if (!TVRBSpan::IsRecord(&m_oVRB, a_pTrack, ASubtitle::SUBHEADER_FIXED_SIZE)) return TFALSE;
	const TINT iNumLines = a_pTrack->m_iNumLines;
	if (!TVRBSpan::IsRecordArray(&m_oVRB, a_pTrack->m_aLines, iNumLines, sizeof(ASubtitle::Line))) return TFALSE;
	for (TINT i = 0; i < iNumLines; i++)
		if (!IsText(a_pTrack->m_aLines[i].m_pText.Get())) return TFALSE;
	return TTRUE;
}

TBOOL ASubtitleManager::IsText(const TWCHAR* a_wszText) const
{
	if (reinterpret_cast<TUINTPTR>(a_wszText) % alignof(TWCHAR) != 0) return TFALSE;
	if (!TVRBSpan::IsInside(&m_oVRB, a_wszText, sizeof(TWCHAR))) return TFALSE;
	// The units up to the end of the section holding the text, found in a few lookups rather
	// than one per unit; no section is larger than the buffer.
	TUINT32 uiUnits = 1;
	TUINT32 uiMaxUnits = sm_iMaxVRBBufferSize / sizeof(TWCHAR);
	// Binary search: uiUnits is known to fit, and nothing above uiMaxUnits does. If 5 units fit
	// and the maximum is 8, the middles 5, 7 and 6 narrow it to 5. The middle is rounded up
	// because with 4 and 5 left, rounding down would try 4 again without end.
	while (uiUnits < uiMaxUnits) {
		const TUINT32 uiMiddle = uiUnits + (uiMaxUnits - uiUnits + 1) / 2;
		if (TVRBSpan::IsInside(&m_oVRB, a_wszText, uiMiddle * sizeof(TWCHAR)))
			uiUnits = uiMiddle;
		else
			uiMaxUnits = uiMiddle - 1;
	}
	// A text without a terminator before its section ends is refused, as a reader would run on
	// past it.
	for (TUINT32 i = 0; i < uiUnits; i++)
		if (a_wszText[i] == u'\0') return TTRUE;
	return TFALSE;
}

ASubtitle* ASubtitleManager::StartSubtitle(const TCHAR* a_szTrack, TBOOL a_bManaged)
{
	// Looked up before the pool is touched, so an unknown or malformed track takes no subtitle.
	const ASubtitle::SubHeader* pTrack = FindTrack(a_szTrack);
	if (pTrack == TNULL || m_oFreeSubList.IsEmpty()) return TNULL;
	ASubtitle* pSubtitle = m_oFreeSubList.PopFront();
	(a_bManaged ? m_oManagedSubList : m_oUnManagedSubList).PushBack(pSubtitle);
	pSubtitle->Start(pTrack);
	return pSubtitle;
}

TBOOL ASubtitleManager::Contains(const SubList& a_rList, const ASubtitle* a_pSubtitle)
{
	for (SubList::Iterator it = a_rList.Begin(); it != a_rList.End(); ++it)
		if (it.Get() == a_pSubtitle) return TTRUE;
	return TFALSE;
}

void ASubtitleManager::ReleaseSubtitle(ASubtitle* a_pSubtitle)
{
	if (a_pSubtitle == TNULL) return;
	a_pSubtitle->Reset();
	// The list holding the node has to be known to move it. A subtitle that is already free is in
	// neither list, so it is reset again and stays where it is.
	if (Contains(m_oManagedSubList, a_pSubtitle))
		m_oManagedSubList.TransferNode(a_pSubtitle, m_oFreeSubList);
	else if (Contains(m_oUnManagedSubList, a_pSubtitle))
		m_oUnManagedSubList.TransferNode(a_pSubtitle, m_oFreeSubList);
}

TBOOL ASubtitleManager::Update(TFLOAT a_fDeltaTime)
{
	if (m_bPaused) return TTRUE;
	SubList::Iterator it = m_oManagedSubList.Begin();
	while (it != m_oManagedSubList.End()) {
		ASubtitle* pSubtitle = it.Get();
		// Stepped on before the release, which moves the node into the free list and would take
		// the iterator along.
		++it;
		// Update answers false whenever no text is current, so a gap between two lines releases a
		// managed subtitle just as the end of its track does.
		if (!pSubtitle->Update(a_fDeltaTime)) ReleaseSubtitle(pSubtitle);
	}
	return TTRUE;
}

void* ASubtitleManager::AllocateFromBuffer(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void* a_pUserData)
{
	ASubtitleManager* pManager = static_cast<ASubtitleManager*>(a_pUserData);
	TUINTPTR uiAlignment = MIN_BLOCK_ALIGNMENT;
	// The mask below works only for powers of two, so other requests get the minimum alignment.
	if (a_iAlignment > TINT(MIN_BLOCK_ALIGNMENT) && (a_iAlignment & (a_iAlignment - 1)) == 0)
		uiAlignment = TUINTPTR(a_iAlignment);
	const TUINTPTR uiCursor = reinterpret_cast<TUINTPTR>(pManager->m_pBufferAllocPtr);
	// Rounds up to the next aligned address: with alignment 16, 0x1005 becomes 0x1010, while
	// 0x1010 stays.
	const TUINTPTR uiStart = (uiCursor + uiAlignment - 1) & ~(uiAlignment - 1);
	const TUINTPTR uiEnd = reinterpret_cast<TUINTPTR>(pManager->m_pBuffer + sm_iMaxVRBBufferSize);
	// A container larger than the buffer fails to load rather than run past it.
	const TBOOL bFits = uiStart <= uiEnd && a_uiSize <= uiEnd - uiStart;
	TASSERT_SITE(bFits, "m_pBufferAllocPtr <= ( m_pBuffer + sm_iMaxVRBBufferSize )", "TASSERT");
	if (!bFits) return TNULL;
	TUINT8* pBlock = pManager->m_pBufferAllocPtr + (uiStart - uiCursor);
	pManager->m_pBufferAllocPtr = pBlock + a_uiSize;
	return pBlock;
}

// Blocks are reclaimed all at once, when LoadSubtitleFile sets the cursor back.
void ASubtitleManager::FreeNothing(TINT, void*, TINT, TUINT32, void*) {}
