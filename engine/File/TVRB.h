#pragma once
// Asset container: a tagged structured file of root form type "VRBF" holding a list of memory
// sections, their contents (raw or compressed), the 32-bit pointer relocations inside and
// between them, and a table of named symbols. Loading places the header block, every section
// and the symbol table through the container's memory callbacks, patches the pointers, and
// then a symbol's name gives the address of its record inside a section, used in place.
//
// Everything read from the file is checked before use: a malformed container fails with
// ERROR_BADCONTENT and no access leaves the header block, the symbol table or a section.
// No size is asked of the allocator before the file shows it can be filled: a section's
// memory is allocated when its contents are read, after its size was checked against their
// hunk. A load that fails leaves nothing loaded.

#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"

namespace Varen {

class TFile;
class TVSFReader;

class TVRB
{
public:
	enum : TINT
	{
		ERROR_OK = 0,
		// No file, or not a structured file.
		ERROR_CANNOTOPEN = 1,
		// The root form type is not "VRBF".
		ERROR_NOTVRB = 2,
		ERROR_BADCONTENT = 3,
	};

	// What a memory callback is asked to place.
	enum : TINT
	{
		MEMTYPE_HEADER = 0,
		MEMTYPE_SECTION = 1,
		MEMTYPE_SYMBOLTABLE = 2,
	};

	// Section flags; every bit is passed to the allocation callback.
	enum : TUINT32
	{
		// The section is freed once the asset initialisation is over.
		SECFLAG_FREEAFTERINIT = 0x8,
	};

	// Header versions above this one give each relocation its own target section; up to it a
	// pointer is relocated against the section that holds it.
	static constexpr TUINT32 VERSION_OWNSECTIONTARGET = 0x10000;

	// Alignment and flags are the section record's for a section and 0 otherwise. An
	// allocator that cannot serve the request returns null; the load then fails.
	typedef void* (*t_MemAllocator)(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags,
	                                void* a_pUserData);
	typedef void (*t_MemDeallocator)(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags,
	                                 void* a_pUserData);

	// File records, used in place.
	struct SecInfo
	{
		TUINT16 m_uiUnused;
		// Bytes; 0 in the file means DEFAULT_SECTION_ALIGNMENT.
		TUINT16 m_uiAlignment;
		TUINT32 m_uiSize;
		// Ignored in the file; the section's memory once allocated.
		TPtr32<void> m_pData;
		TUINT32 m_uiFlags;
	};

	struct Header
	{
		TUINT32 m_ui32Version;
		TINT32 m_i32SectionCount;
		SecInfo m_aSections[1];
	};

	struct TVRBSymbol
	{
		TINT16 m_iSection;
		// From the start of the name area, which follows the last record.
		TINT16 m_iNameOffset;
		TUINT16 m_uiUnused;
		TUINT16 m_uiHash;
		TUINT32 m_uiDataOffset;
	};

	struct SymbolTable
	{
		TINT32 m_i32SymbCount;
		TVRBSymbol m_aSymbols[1];
	};

	static constexpr TUINT32 HEADER_FIXED_SIZE = 8;
	static constexpr TUINT32 SYMBOLTABLE_FIXED_SIZE = 4;
	static constexpr TINT DEFAULT_SECTION_ALIGNMENT = 16;
	// Entries read at a time from a relocation table.
	static constexpr TINT RELOCATION_BATCH = 512;

	// Replaces the file reader: it lays the named container out through AllocateHeader,
	// AllocateSections and AllocateSymbolTable and returns an error code. Null restores the
	// built-in reader.
	typedef TINT (*t_ReadFunc)(TVRB& a_rVRB, const TCHAR* a_szFileName);
	static void SetReadFunc(t_ReadFunc a_fnRead);

	// Takes the current default callbacks.
	TVRB();
	~TVRB();

	TVRB(const TVRB&) = delete;
	TVRB& operator=(const TVRB&) = delete;

	void SetMemoryFunctions(t_MemAllocator a_fnAllocate, t_MemDeallocator a_fnFree, void* a_pUserData);
	// The callbacks that containers constructed later take. A null allocator restores the
	// built-in pair and a null user value.
	static void SetDefaultMemoryFunctions(t_MemAllocator a_fnAllocate, t_MemDeallocator a_fnFree,
	                                      void* a_pUserData);

	// Opens the file for reading through the file manager. The flags are not used.
	TINT Load(const TCHAR* a_szFileName, TINT a_iFlags);
	// Takes the file and releases it in every case; null gives ERROR_CANNOTOPEN.
	TINT LoadFromFile(TFile* a_pFile);
	// Frees every section, the header block and the symbol table; the container can load again.
	void Close();

	// Frees one section's memory (the asset initialisation drops sections it no longer needs).
	void DeleteSection(TINT a_iSection);
	void DeleteSymbolTable();

	// The symbol's data, or null when the symbol is absent, its section is freed or its record
	// points outside the section.
	void* GetSymbol(const TCHAR* a_szName) const;
	// Exact, case-sensitive names.
	TVRBSymbol* FindSymbol(const TCHAR* a_szName) const;
	// -1 when absent or without a symbol table.
	TINT FindSymbolIndex(const TCHAR* a_szName) const;
	// 0 without a table, or when its count claims more records than it holds.
	TINT GetNumSymbols() const;
	// Null without a table or for an index outside it.
	TVRBSymbol* GetSymbolByIndex(TINT a_iIndex) const;
	// Null unless the name and its terminator lie inside the table.
	const TCHAR* GetSymbolName(const TVRBSymbol* a_pSymbol) const;
	const TCHAR* GetSymbolNameByIndex(TINT a_iIndex) const;
	// The first symbol whose data lies at the address.
	TVRBSymbol* GetSymbolFromAddress(const void* a_pAddress) const;
	void* GetSymbolAddress(const TVRBSymbol* a_pSymbol) const;
	static TUINT16 HashString(const TCHAR* a_szName);

	Header* GetHeader() const { return m_pHeader; }
	SymbolTable* GetSymbolTable() const { return m_pSymbolTable; }
	TINT GetNumSections() const { return (m_pHeader != TNULL) ? m_pHeader->m_i32SectionCount : 0; }
	// Null for an index outside the header.
	SecInfo* GetSectionInfo(TINT a_iSection) const;
	void* GetSection(TINT a_iSection) const;

	// Reader steps. A header block for a_iSectionCount zeroed section records, version 0.
	TBOOL AllocateHeader(TINT32 a_iSectionCount);
	// Every section's data; an alignment of 0 becomes DEFAULT_SECTION_ALIGNMENT. False for an
	// alignment that is not a power of two, a refused allocation or one above 4 GiB. The file
	// reader allocates when it reads the contents, whose hunk bounds the sizes.
	TBOOL AllocateSections();
	TBOOL AllocateSymbolTable(TUINT32 a_uiSize);

	// A 32-bit address field of a file record; a block above 4 GiB cannot be stored (reported, 0).
	static TUINT32 ToAddress32(const void* a_pAddress) { return TPtr32<const void>::ToAddress(a_pAddress); }
	static void* FromAddress32(TUINT32 a_uiAddress)
	{
		return reinterpret_cast<void*>(static_cast<TUINTPTR>(a_uiAddress));
	}

	// The built-in callbacks: aligned engine memory, engine free.
	static void* DefaultAllocate(TINT a_iType, TUINT32 a_uiSize, TINT a_iAlignment, TUINT32 a_uiFlags,
	                             void* a_pUserData);
	static void DefaultFree(TINT a_iType, void* a_pMem, TINT a_iAlignment, TUINT32 a_uiFlags, void* a_pUserData);

private:
	// Closes the container unless the load succeeded and its symbols are sound.
	TINT FinishLoad(TINT a_iResult);
	TBOOL ReadHunks(TVSFReader& a_rReader);
	TBOOL ReadSectionList(TVSFReader& a_rReader);
	TBOOL ReadHeaderImage(TVSFReader& a_rReader);
	TBOOL ReadSections(TVSFReader& a_rReader);
	TBOOL ReadCompressedSections(TVSFReader& a_rReader);
	TBOOL AllocateSection(TINT a_iSection);
	TBOOL ReadRelocations(TVSFReader& a_rReader);
	TBOOL Relocate(TINT a_iSection, TINT a_iTargetSection, TUINT32 a_uiOffset);
	TBOOL ReadSymbolTable(TVSFReader& a_rReader);
	// Every record's name lies in the table, terminated, and its data inside a loaded section.
	TBOOL SymbolsAreSound() const;

	Header* m_pHeader;
	SymbolTable* m_pSymbolTable;
	t_MemAllocator m_fnAllocate;
	t_MemDeallocator m_fnFree;
	void* m_pUserData;
	// Bytes of the header block and of the symbol table, against which their counts are checked.
	TUINT32 m_uiHeaderSize;
	TUINT32 m_uiSymbolTableSize;
};

static_assert(sizeof(TVRB::SecInfo) == 16);
static_assert(offsetof(TVRB::SecInfo, m_uiAlignment) == 2 && offsetof(TVRB::SecInfo, m_uiSize) == 4);
static_assert(offsetof(TVRB::SecInfo, m_pData) == 8 && offsetof(TVRB::SecInfo, m_uiFlags) == 12);
static_assert(sizeof(TVRB::TVRBSymbol) == 12);
static_assert(offsetof(TVRB::TVRBSymbol, m_iNameOffset) == 2 && offsetof(TVRB::TVRBSymbol, m_uiHash) == 6);
static_assert(offsetof(TVRB::TVRBSymbol, m_uiDataOffset) == 8);
static_assert(offsetof(TVRB::Header, m_aSections) == TVRB::HEADER_FIXED_SIZE);
static_assert(offsetof(TVRB::SymbolTable, m_aSymbols) == TVRB::SYMBOLTABLE_FIXED_SIZE);

} // namespace Varen
