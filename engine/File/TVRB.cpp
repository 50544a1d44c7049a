/*
 * Loads a container of data sections, pointer relocations and named symbols from a tree of tagged
 * hunks, and answers lookups in it. Load either calls an installed read function or opens a file
 * and walks its hunks; both ways end in FinishLoad, which checks the symbols and closes the
 * container on failure. The header block holds the section records, so it must exist before
 * section data is read, and the data must be there before relocations patch it. Header, sections
 * and symbol table all come from the object's allocator and go back through its free function in
 * Close.
 */
#include "engine/File/TVRB.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TCompress_Decompress.h"
#include "engine/File/TFile.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVSFReader.h"
#include "engine/Varen/TString8.h"

namespace Varen {

namespace {

constexpr TUINT32 FORM_VRBF = TMAKEFOUR("VRBF");
constexpr TUINT32 HUNK_HEAD = TMAKEFOUR("HEAD");
constexpr TUINT32 HUNK_HDRX = TMAKEFOUR("HDRX");
constexpr TUINT32 HUNK_SECT = TMAKEFOUR("SECT");
constexpr TUINT32 HUNK_SECC = TMAKEFOUR("SECC");
constexpr TUINT32 HUNK_RELC = TMAKEFOUR("RELC");
constexpr TUINT32 HUNK_SYMB = TMAKEFOUR("SYMB");

// A "HEAD" section record: the first 12 bytes of SecInfo.
constexpr TUINT32 HEAD_RECORD_SIZE = 12;

// Most bytes a compressed stream can produce per byte of it: a back reference of the largest
// count takes at least three bytes (two count bytes and an offset byte).
constexpr TUINT64 MAX_OUTPUT_PER_STREAM_BYTE = TCompress::MAX_COUNT / 3 + 1;

// One entry of a "RELC" hunk.
struct Relocation
{
	TINT16 m_iSection;
	// Used only when the header's version is above VERSION_OWNSECTIONTARGET; otherwise the
	// pointer's own section is the target.
	TINT16 m_iTargetSection;
	// Of the 32-bit pointer inside its section.
	TUINT32 m_uiOffset;
};
static_assert(sizeof(Relocation) == 8);

TVRB::t_ReadFunc s_fnRead = TNULL;
TVRB::t_MemAllocator s_fnDefaultAllocate = &TVRB::DefaultAllocate;
TVRB::t_MemDeallocator s_fnDefaultFree = &TVRB::DefaultFree;
void* s_pDefaultUserData = TNULL;

} // namespace

// Applies to every container loaded by name afterwards; null brings back reading through TFile.
// LoadFromFile does not consult it.
void TVRB::SetReadFunc(t_ReadFunc a_fnRead)
{
	s_fnRead = a_fnRead;
}

// The default memory functions are copied now, so a later SetDefaultMemoryFunctions reaches only
// containers constructed after it.
TVRB::TVRB()
    : m_pHeader(TNULL), m_pSymbolTable(TNULL), m_fnAllocate(s_fnDefaultAllocate), m_fnFree(s_fnDefaultFree),
      m_pUserData(s_pDefaultUserData), m_uiHeaderSize(0), m_uiSymbolTableSize(0)
{
}

TVRB::~TVRB()
{
	Close();
}

// Call this while the container is empty: blocks are freed with whichever function is set at that
// moment, so changing it after a load would hand old blocks to a function that did not allocate
// them. Neither pointer is checked for null.
void TVRB::SetMemoryFunctions(t_MemAllocator a_fnAllocate, t_MemDeallocator a_fnFree, void* a_pUserData)
{
	m_fnAllocate = a_fnAllocate;
	m_fnFree = a_fnFree;
	m_pUserData = a_pUserData;
}

// A null allocator restores the built-in pair and clears the user data.
void TVRB::SetDefaultMemoryFunctions(t_MemAllocator a_fnAllocate, t_MemDeallocator a_fnFree, void* a_pUserData)
{
	if (a_fnAllocate != TNULL) {
		TASSERT_SITE(a_fnFree != TNULL, "TNULL != deallocator", "TASSERT");
		s_fnDefaultAllocate = a_fnAllocate;
		// Blocks must go back somewhere: without a free the built-in one is kept.
		s_fnDefaultFree = (a_fnFree != TNULL) ? a_fnFree : &DefaultFree;
		s_pDefaultUserData = a_pUserData;
		return;
	}
	TASSERT_SITE(a_fnFree == TNULL, "deallocator == TNULL", "TASSERT");
	s_fnDefaultAllocate = &DefaultAllocate;
	s_fnDefaultFree = &DefaultFree;
	s_pDefaultUserData = TNULL;
}

TINT TVRB::Load(const TCHAR* a_szFileName, TINT)
{
	TASSERT_MSG(TNULL == m_pHeader && TNULL == m_pSymbolTable, "close a container before loading it again");
	if (m_pHeader != TNULL || m_pSymbolTable != TNULL) return ERROR_BADCONTENT;
	if (s_fnRead != TNULL) return FinishLoad(s_fnRead(*this, a_szFileName));
	return LoadFromFile(TFile::Create(TString8(a_szFileName), TFile::MODE_READ));
}

TINT TVRB::LoadFromFile(TFile* a_pFile)
{
	TASSERT_MSG(TNULL == m_pHeader && TNULL == m_pSymbolTable, "close a container before loading it again");
	if (m_pHeader != TNULL || m_pSymbolTable != TNULL) {
		// The file was handed over to this method, so it is destroyed even when loading is
		// refused. What the container already holds stays untouched.
		TFile::Destroy(a_pFile);
		return ERROR_BADCONTENT;
	}

	TVSFReader oReader;
	TINT iResult = ERROR_OK;
	if (oReader.Open(a_pFile) != TVSFReader::RESULT_OK)
		iResult = ERROR_CANNOTOPEN;
	else if (oReader.GetRootFormType() != FORM_VRBF)
		iResult = ERROR_NOTVRB;
	else if (!ReadHunks(oReader))
		iResult = ERROR_BADCONTENT;
	oReader.Close(TTRUE);
	return FinishLoad(iResult);
}

TINT TVRB::FinishLoad(TINT a_iResult)
{
	// Symbols are checked only now, after all hunks, because a symbol table may precede the
	// sections its entries point into. This also covers whatever an installed read function filled
	// in.
	if (a_iResult == ERROR_OK && !SymbolsAreSound()) a_iResult = ERROR_BADCONTENT;
	if (a_iResult != ERROR_OK) Close();
	return a_iResult;
}

// The reader stands inside the current form: the root right after opening, or a "FORM"
// whose type was just read. Hunks handled here leave the reader anywhere inside their data.
TBOOL TVRB::ReadHunks(TVSFReader& a_rReader)
{
	// The form's size includes its four-byte type, which has already been read. The remainder is
	// counted in 64 bits so that a hunk claiming more than is left drives it below zero and ends
	// the loop instead of wrapping.
	TINT64 iRemaining = TINT64(a_rReader.GetHunkSize()) - 4;
	if (a_rReader.PushForm() != TVSFReader::RESULT_OK) return TFALSE;

	while (iRemaining > 0) {
		if (a_rReader.ReadHunkHeader() != TVSFReader::RESULT_OK) return TFALSE;
		// Hunks are padded to four bytes: one with 10 bytes of data takes 12 plus its header. For
		// a nested form the whole size is taken off here, and the recursive call keeps its own
		// remainder.
		iRemaining -= TVSFFile::RoundUp4(a_rReader.GetHunkSize()) + TVSFFile::HUNK_HEADER_SIZE;

		TBOOL bRead = TTRUE;
		switch (a_rReader.GetHunkTag()) {
		case HUNK_HEAD: bRead = ReadSectionList(a_rReader); break;
		case HUNK_HDRX: bRead = ReadHeaderImage(a_rReader); break;
		case HUNK_SECT: bRead = ReadSections(a_rReader); break;
		case HUNK_SECC: bRead = ReadCompressedSections(a_rReader); break;
		case HUNK_RELC: bRead = ReadRelocations(a_rReader); break;
		case HUNK_SYMB: bRead = ReadSymbolTable(a_rReader); break;
		case TVSFFile::TAG_FORM: {
			TUINT32 uiFormType;
			// The nested form ends where its own hunks end: nothing is left to skip.
			if (a_rReader.ReadFORM(uiFormType) != TVSFReader::RESULT_OK || !ReadHunks(a_rReader)) return TFALSE;
			continue;
		}
		// Unknown tags are not an error; SkipHunk passes over their data.
		default: break;
		}
		if (!bRead) return TFALSE;
		a_rReader.SkipHunk();
	}
	return a_rReader.PopForm() == TVSFReader::RESULT_OK;
}

TBOOL TVRB::ReadSectionList(TVSFReader& a_rReader)
{
	// A second section list would replace the first, whose sections the rest refers to.
	if (m_pHeader != TNULL || a_rReader.GetHunkSize() < 4) return TFALSE;
	// The record count comes from the hunk's size, not from the stored count: 28 bytes give (28 -
	// 4) / 12 = 2 records. If the stored count says 5, 2 are used; if it says 1, both are read but
	// only the first counts as a section.
	TINT32 numsections = TINT32((a_rReader.GetHunkSize() - 4) / HEAD_RECORD_SIZE);
	TINT32 iCount = a_rReader.ReadInt32();
	if (!AllocateHeader(numsections)) return TFALSE;
	TASSERT_SITE(iCount == numsections, "m_pHeader->m_i32SectionCount == numsections", "TASSERT");
	// The block has room for the records the hunk holds, and no more.
	m_pHeader->m_i32SectionCount = (iCount < 0) ? 0 : (iCount < numsections) ? iCount : numsections;

	for (TINT32 i = 0; i < numsections; ++i) {
		if (a_rReader.ReadRaw(&m_pHeader->m_aSections[i], HEAD_RECORD_SIZE) != TINT(HEAD_RECORD_SIZE)) return TFALSE;
		// Null marks a section without memory: the section readers allocate on seeing it, and
		// DeleteSection skips it.
		m_pHeader->m_aSections[i].m_pData = TNULL;
		m_pHeader->m_aSections[i].m_uiFlags = 0;
	}
	return TTRUE;
}

TBOOL TVRB::ReadHeaderImage(TVSFReader& a_rReader)
{
	TUINT32 uiSize = a_rReader.GetHunkSize();
	if (m_pHeader != TNULL || uiSize < HEADER_FIXED_SIZE) return TFALSE;
	void* pBlock = m_fnAllocate(MEMTYPE_HEADER, uiSize, 0, 0, m_pUserData);
	if (pBlock == TNULL) return TFALSE;
	memset(pBlock, 0, uiSize);
	// Owned from here on, with no sections until the image is checked.
	m_pHeader = static_cast<Header*>(pBlock);
	m_uiHeaderSize = uiSize;

	// Exactly the hunk's bytes: its padding does not fit the block.
	if (a_rReader.ReadHunkData(pBlock, uiSize) != TVSFReader::RESULT_OK) {
		// With the count at zero, the Close that follows a failed load frees the header alone and
		// does not walk unchecked records.
		m_pHeader->m_i32SectionCount = 0;
		return TFALSE;
	}
	TINT32 iCount = m_pHeader->m_i32SectionCount;
	// The product is formed in 64 bits; in 32 bits a huge count could wrap to a small size and
	// pass.
	if (iCount < 0 || HEADER_FIXED_SIZE + sizeof(SecInfo) * TUINT64(iCount) > uiSize) {
		m_pHeader->m_i32SectionCount = 0;
		return TFALSE;
	}
	// Pointer values stored in the image mean nothing in this process. Left in place, they would
	// make the section readers skip allocation and write to them, and Close would pass them to the
	// free function.
	for (TINT32 i = 0; i < iCount; ++i)
		m_pHeader->m_aSections[i].m_pData = TNULL;
	return TTRUE;
}

// Sections get their memory here, once their sizes are known to fit the hunk: a size read from
// the file is never allocated before it is checked.
TBOOL TVRB::ReadSections(TVSFReader& a_rReader)
{
	if (m_pHeader == TNULL) return TFALSE;
	// A 64-bit sum cannot wrap over the section count. Since the total fits the hunk, each size
	// does too, which bounds every allocation below.
	TUINT64 uiTotal = 0;
	for (TINT i = 0; i < m_pHeader->m_i32SectionCount; ++i)
		uiTotal += m_pHeader->m_aSections[i].m_uiSize;
	if (uiTotal > a_rReader.GetHunkSize()) return TFALSE;

	for (TINT i = 0; i < m_pHeader->m_i32SectionCount; ++i) {
		const SecInfo& rSection = m_pHeader->m_aSections[i];
		TINT iSize = TINT(rSection.m_uiSize);
		if (rSection.m_pData == TNULL && !AllocateSection(i)) return TFALSE;
		// Sections lie back to back in record order, with no padding between them.
		if (a_rReader.ReadRaw(rSection.m_pData, iSize) != iSize) return TFALSE;
	}
	return TTRUE;
}

// Each section is allocated once its block's header has shown that the block lies in the hunk
// and can produce the section's size.
TBOOL TVRB::ReadCompressedSections(TVSFReader& a_rReader)
{
	if (m_pHeader == TNULL) return TFALSE;
	for (TINT i = 0; i < m_pHeader->m_i32SectionCount; ++i) {
		const SecInfo& rSection = m_pHeader->m_aSections[i];
		// A block must fill its section exactly, or part of the section would be left unset.
		TCompress::Header oHeader;
		TINT iBlock = a_rReader.Tell();
		if (a_rReader.ReadRaw(&oHeader, TCompress::HEADER_SIZE) != TCompress::HEADER_SIZE) return TFALSE;
		TINT64 iLeft = TINT64(a_rReader.GetHunkSize()) - a_rReader.GetReadPos();
		// The header was only peeked at. The reader goes back to the block's start because
		// ReadCompressed is given the block as a whole, header included.
		a_rReader.Seek(iBlock);
		if (oHeader.m_uiSize != rSection.m_uiSize || oHeader.m_uiCompressedSize > iLeft ||
		    rSection.m_uiSize > oHeader.m_uiCompressedSize * MAX_OUTPUT_PER_STREAM_BYTE)
			return TFALSE;
		if (rSection.m_pData == TNULL && !AllocateSection(i)) return TFALSE;
		if (a_rReader.ReadCompressed(rSection.m_pData, rSection.m_uiSize) != TCompress::RESULT_OK) return TFALSE;
	}
	return TTRUE;
}

TBOOL TVRB::ReadRelocations(TVSFReader& a_rReader)
{
	if (m_pHeader == TNULL || a_rReader.GetHunkSize() < 4) return TFALSE;
	TINT32 iCount = a_rReader.ReadInt32();
	TASSERT_SITE(iCount >= 0, "iCurReloc == oTable.m_i32RelocCount", "TASSERT");
	// Three entries need 4 + 3 * 8 = 28 bytes, so a smaller hunk is refused before any entry is
	// applied.
	if (iCount < 0 || 4 + sizeof(Relocation) * TUINT64(iCount) > a_rReader.GetHunkSize()) return TFALSE;

	// A header built from a "HEAD" hunk keeps the version 0 left by AllocateHeader, so its
	// pointers are relocated against their own section.
	TBOOL bOwnTargets = m_pHeader->m_ui32Version > VERSION_OWNSECTIONTARGET;
	// The table is read in batches through a fixed array on the stack, so its length in the file
	// never decides an allocation.
	Relocation aTable[RELOCATION_BATCH];
	for (TINT32 iDone = 0; iDone < iCount;) {
		TINT iBatch = (iCount - iDone < RELOCATION_BATCH) ? iCount - iDone : RELOCATION_BATCH;
		TINT iBytes = iBatch * TINT(sizeof(Relocation));
		if (a_rReader.ReadRaw(aTable, iBytes) != iBytes) return TFALSE;
		for (TINT i = 0; i < iBatch; ++i) {
			const Relocation& rEntry = aTable[i];
			TINT iTarget = bOwnTargets ? rEntry.m_iTargetSection : rEntry.m_iSection;
			if (!Relocate(rEntry.m_iSection, iTarget, rEntry.m_uiOffset)) return TFALSE;
		}
		iDone += iBatch;
	}
	return TTRUE;
}

// Turns a stored offset into a 32-bit address in place. Afterwards the target section must not
// move, and each word may be listed only once, because the sum replaces the offset it was made
// from.
TBOOL TVRB::Relocate(TINT a_iSection, TINT a_iTargetSection, TUINT32 a_uiOffset)
{
	const SecInfo* pSection = GetSectionInfo(a_iSection);
	const SecInfo* pTarget = GetSectionInfo(a_iTargetSection);
	if (pSection == TNULL || pTarget == TNULL || pSection->m_pData == TNULL || pTarget->m_pData == TNULL) return TFALSE;
	// The whole word must lie inside the section: with a size of 16, offset 12 is the last one
	// accepted.
	if (TUINT64(a_uiOffset) + sizeof(TUINT32) > pSection->m_uiSize) return TFALSE;

	// The stored word is an offset into the target; its end is the last place it may name.
	TUINT8* pWord = static_cast<TUINT8*>(pSection->m_pData.Get()) + a_uiOffset;
	TUINT32 uiValue;
	// Copied bytewise because the offset need not be a multiple of four.
	memcpy(&uiValue, pWord, sizeof(uiValue));
	TUINT64 uiAddress = TUINT64(pTarget->m_pData.GetAddress()) + uiValue;
	if (uiValue > pTarget->m_uiSize || uiAddress > TUINT32_MAX) return TFALSE;
	uiValue = TUINT32(uiAddress);
	memcpy(pWord, &uiValue, sizeof(uiValue));
	return TTRUE;
}

TBOOL TVRB::ReadSymbolTable(TVSFReader& a_rReader)
{
	TUINT32 uiSize = a_rReader.GetHunkSize();
	if (m_pSymbolTable != TNULL || !AllocateSymbolTable(uiSize)) return TFALSE;
	return a_rReader.ReadHunkData(m_pSymbolTable, uiSize) == TVSFReader::RESULT_OK;
}

TBOOL TVRB::SymbolsAreSound() const
{
	if (m_pSymbolTable == TNULL) return TTRUE;
	// GetNumSymbols turns a bad count into 0, so a difference exposes it: a stored -1 yields 0 and
	// the load fails, while a true 0 passes.
	if (GetNumSymbols() != m_pSymbolTable->m_i32SymbCount) return TFALSE;
	for (TINT i = 0; i < GetNumSymbols(); ++i) {
		const TVRBSymbol* pSymbol = &m_pSymbolTable->m_aSymbols[i];
		if (GetSymbolName(pSymbol) == TNULL || GetSymbolAddress(pSymbol) == TNULL) return TFALSE;
	}
	return TTRUE;
}

// Sections go first, since their pointers, alignments and flags live in the header block. Pointers
// are nulled as blocks are freed, so calling it again does nothing and the container can be loaded
// anew.
void TVRB::Close()
{
	if (m_pHeader != TNULL) {
		for (TINT i = 0; i < m_pHeader->m_i32SectionCount; ++i)
			DeleteSection(i);
		m_fnFree(MEMTYPE_HEADER, m_pHeader, 0, 0, m_pUserData);
		m_pHeader = TNULL;
		m_uiHeaderSize = 0;
	}
	DeleteSymbolTable();
}

void TVRB::DeleteSection(TINT a_iSection)
{
	TASSERT_SITE(a_iSection >= 0, "index >= 0", "TASSERT");
	TASSERT_SITE(m_pHeader != TNULL && a_iSection < m_pHeader->m_i32SectionCount,
	             "index < m_pHeader->m_i32SectionCount", "TASSERT");
	SecInfo* pSecInfo = GetSectionInfo(a_iSection);
	TASSERT(TNULL != pSecInfo);
	if (pSecInfo == TNULL || pSecInfo->m_pData == TNULL) return;
	m_fnFree(MEMTYPE_SECTION, pSecInfo->m_pData, pSecInfo->m_uiAlignment, pSecInfo->m_uiFlags, m_pUserData);
	pSecInfo->m_pData = TNULL;
}

void TVRB::DeleteSymbolTable()
{
	if (m_pSymbolTable == TNULL) return;
	m_fnFree(MEMTYPE_SYMBOLTABLE, m_pSymbolTable, 0, 0, m_pUserData);
	m_pSymbolTable = TNULL;
	m_uiSymbolTableSize = 0;
}

TVRB::SecInfo* TVRB::GetSectionInfo(TINT a_iSection) const
{
	if (m_pHeader == TNULL || a_iSection < 0 || a_iSection >= m_pHeader->m_i32SectionCount) return TNULL;
	// A count read from a file may claim more records than the block holds.
	if (HEADER_FIXED_SIZE + sizeof(SecInfo) * (TUINT64(a_iSection) + 1) > m_uiHeaderSize) return TNULL;
	return &m_pHeader->m_aSections[a_iSection];
}

void* TVRB::GetSection(TINT a_iSection) const
{
	SecInfo* pSecInfo = GetSectionInfo(a_iSection);
	return (pSecInfo != TNULL) ? pSecInfo->m_pData.Get() : TNULL;
}

TBOOL TVRB::AllocateHeader(TINT32 a_iSectionCount)
{
	TASSERT(TNULL == m_pHeader);
	// Relocations and symbols name sections with 16-bit indices.
	if (m_pHeader != TNULL || a_iSectionCount < 0 || a_iSectionCount > TINT16_MAX) return TFALSE;
	TUINT32 uiSize = HEADER_FIXED_SIZE + sizeof(SecInfo) * TUINT32(a_iSectionCount);
	void* pBlock = m_fnAllocate(MEMTYPE_HEADER, uiSize, 0, 0, m_pUserData);
	if (pBlock == TNULL) return TFALSE;
	memset(pBlock, 0, uiSize);
	m_pHeader = static_cast<Header*>(pBlock);
	m_pHeader->m_i32SectionCount = a_iSectionCount;
	m_uiHeaderSize = uiSize;
	return TTRUE;
}

TBOOL TVRB::AllocateSections()
{
	TASSERT(TNULL != m_pHeader);
	if (m_pHeader == TNULL) return TFALSE;
	for (TINT i = 0; i < m_pHeader->m_i32SectionCount; ++i)
		if (!AllocateSection(i)) return TFALSE;
	return TTRUE;
}

TBOOL TVRB::AllocateSection(TINT a_iSection)
{
	SecInfo& rSection = m_pHeader->m_aSections[a_iSection];
	// The default is written back to the record, so DeleteSection later passes the free function
	// the same alignment the allocator got.
	if (rSection.m_uiAlignment == 0) rSection.m_uiAlignment = DEFAULT_SECTION_ALIGNMENT;
	// Only powers of two pass: 16 & 15 is 0, while 24 & 23 is 16 and is refused.
	if ((rSection.m_uiAlignment & (rSection.m_uiAlignment - 1)) != 0) return TFALSE;
	void* pData = m_fnAllocate(MEMTYPE_SECTION, rSection.m_uiSize, rSection.m_uiAlignment, rSection.m_uiFlags, m_pUserData);
	if (pData == TNULL) return TFALSE;
	// Section pointers are kept in 32 bits, and Relocate writes 32-bit addresses into the data. A
	// block that cannot be expressed that way is returned at once and the allocation fails.
	if (!TPtr32<void>::Fits(pData)) {
		TASSERT_MSG(TFALSE, "a container section lies above 4 GiB");
		m_fnFree(MEMTYPE_SECTION, pData, rSection.m_uiAlignment, rSection.m_uiFlags, m_pUserData);
		return TFALSE;
	}
	rSection.m_pData = pData;
	return TTRUE;
}

TBOOL TVRB::AllocateSymbolTable(TUINT32 a_uiSize)
{
	TASSERT(TNULL == m_pSymbolTable);
	if (m_pSymbolTable != TNULL || a_uiSize < SYMBOLTABLE_FIXED_SIZE) return TFALSE;
	void* pBlock = m_fnAllocate(MEMTYPE_SYMBOLTABLE, a_uiSize, 0, 0, m_pUserData);
	if (pBlock == TNULL) return TFALSE;
	memset(pBlock, 0, a_uiSize);
	m_pSymbolTable = static_cast<SymbolTable*>(pBlock);
	m_uiSymbolTableSize = a_uiSize;
	return TTRUE;
}

// Multiplies by 31 and keeps 16 bits: "AB" gives 65 * 31 + 66 = 2081. Characters are taken as
// signed, so a single byte 0xFF gives 65535 rather than 255. Stored hashes must be built the same
// way or FindSymbolIndex will miss the name.
TUINT16 TVRB::HashString(const TCHAR* a_szName)
{
	TUINT32 uiHash = 0;
	for (const TCHAR* p = a_szName; *p != '\0'; ++p)
		uiHash = (uiHash * 31 + TUINT32(TINT32(TINT8(*p)))) & 0xFFFF;
	return TUINT16(uiHash);
}

TINT TVRB::GetNumSymbols() const
{
	if (m_pSymbolTable == TNULL) return 0;
	// Records may be filled in by a reader other than the file's; the count is checked here too.
	TINT32 iCount = m_pSymbolTable->m_i32SymbCount;
	TUINT64 uiRecords = SYMBOLTABLE_FIXED_SIZE + sizeof(TVRBSymbol) * TUINT64(iCount);
	return (iCount >= 0 && uiRecords <= m_uiSymbolTableSize) ? iCount : 0;
}

TINT TVRB::FindSymbolIndex(const TCHAR* a_szName) const
{
	TUINT16 uiHash = HashString(a_szName);
	for (TINT i = 0; i < GetNumSymbols(); ++i) {
		const TVRBSymbol& rSymbol = m_pSymbolTable->m_aSymbols[i];
		// The hash only rules out entries cheaply; different names may share one, so strcmp
		// decides. Among equal names the first in the table wins.
		if (rSymbol.m_uiHash != uiHash) continue;
		const TCHAR* szName = GetSymbolName(&rSymbol);
		if (szName != TNULL && strcmp(szName, a_szName) == 0) return i;
	}
	return -1;
}

TVRB::TVRBSymbol* TVRB::FindSymbol(const TCHAR* a_szName) const
{
	// An unknown name gives index -1, which GetSymbolByIndex turns into null.
	return GetSymbolByIndex(FindSymbolIndex(a_szName));
}

TVRB::TVRBSymbol* TVRB::GetSymbolByIndex(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= GetNumSymbols()) return TNULL;
	return &m_pSymbolTable->m_aSymbols[a_iIndex];
}

const TCHAR* TVRB::GetSymbolName(const TVRBSymbol* a_pSymbol) const
{
	if (a_pSymbol == TNULL || GetNumSymbols() == 0 || a_pSymbol->m_iNameOffset < 0) return TNULL;
	// Names start right behind the last record, so name offset 0 is the first byte after the
	// array.
	TUINT64 uiName = SYMBOLTABLE_FIXED_SIZE + sizeof(TVRBSymbol) * TUINT64(GetNumSymbols()) + a_pSymbol->m_iNameOffset;
	if (uiName >= m_uiSymbolTableSize) return TNULL;
	// The name and its terminator lie inside the table.
	const TCHAR* szName = reinterpret_cast<const TCHAR*>(m_pSymbolTable) + uiName;
	return (memchr(szName, '\0', m_uiSymbolTableSize - uiName) != TNULL) ? szName : TNULL;
}

const TCHAR* TVRB::GetSymbolNameByIndex(TINT a_iIndex) const
{
	return GetSymbolName(GetSymbolByIndex(a_iIndex));
}

void* TVRB::GetSymbolAddress(const TVRBSymbol* a_pSymbol) const
{
	if (a_pSymbol == TNULL) return TNULL;
	const SecInfo* pSecInfo = GetSectionInfo(a_pSymbol->m_iSection);
	// An offset equal to the size is refused, so no symbol can point into an empty section.
	// Relocate, in contrast, accepts a pointer to a section's end.
	if (pSecInfo == TNULL || pSecInfo->m_pData == TNULL || a_pSymbol->m_uiDataOffset >= pSecInfo->m_uiSize) return TNULL;
	return static_cast<TUINT8*>(pSecInfo->m_pData.Get()) + a_pSymbol->m_uiDataOffset;
}

// Compares exact start addresses, so an address inside a symbol's data is not found. If several
// symbols share one address, the first is returned.
TVRB::TVRBSymbol* TVRB::GetSymbolFromAddress(const void* a_pAddress) const
{
	for (TINT i = 0; i < GetNumSymbols(); ++i) {
		TVRBSymbol* pSymbol = &m_pSymbolTable->m_aSymbols[i];
		if (GetSymbolAddress(pSymbol) == a_pAddress) return pSymbol;
	}
	return TNULL;
}

// Null for an unknown name as well as for a symbol whose section has no memory; the null result
// passes through each lookup step.
void* TVRB::GetSymbol(const TCHAR* a_szName) const
{
	return GetSymbolAddress(FindSymbol(a_szName));
}

void* TVRB::DefaultAllocate(TINT, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32, void*)
{
	// The header and the symbol table ask for alignment 0 and get DEFAULT_SECTION_ALIGNMENT here.
	return TMemory::AllocAligned(TUINT32(a_iAlignment > 0 ? a_iAlignment : DEFAULT_SECTION_ALIGNMENT), a_uiSize);
}

void TVRB::DefaultFree(TINT, void* a_pMem, TINT, TUINT32, void*)
{
	TMemory::Free(a_pMem);
}

} // namespace Varen
