#pragma once
// One loaded XUI scene file ("XUIB", ".xur"): its string, vector, rotation and custom-data
// tables, the record tree of its DATA section, and the id path that names the element being
// created.
//
// A file is read whole from memory (LoadFromMemory, over a byte span), from a path (Load: a
// plain ".xur" file, or a symbol of a ".vrb" container, with an optional string table), or, on
// the packed road, from a "txui" asset of a container being initialised, into a pile of the
// measured size (InitResourceAsset). Formats in docs/formats.md ("XUIB scene files", "XUR
// blocks"). Every offset, size, count and index is checked against the bytes and tables that
// hold it; a malformed file is refused with one Error line and leaves the resource empty.

#include "engine/Core/TMemory.h"
#include "engine/Core/TPointer32.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"

namespace Varen {

struct TMemoryHeap;
class TClass;
class TVRB;
class TXUICanvas;
class TXUIReader;
class TXUIResource;
class TXUIScene;
class TXUIStringTable;
class TXUIVisual;
class XURXUIObjectData;

// The record of a "txui" asset: a scene file carried by an asset container. Its pointer fields
// are relocated by the container's load; the last three are written when the asset is
// initialised and registered.
struct TXUIResourceAsset
{
	TUINT32 m_uiUnused;
	TPtr32<const TCHAR> m_pszName; // lower case, such as "ingame.xur"
	TPtr32<const TUINT8> m_pData;  // the scene file, header first; it runs to its section's end
	TPtr32<TXUIResource> m_pResource;
	TPtr32<TXUIResourceAsset> m_pNext;
	TPtr32<TXUIResourceAsset> m_pPrev;
};
static_assert(sizeof(TXUIResourceAsset) == 24);

class TXUIResource
{
public:
	typedef XURXUIObjectData* (*t_CreateObjectData)(TMemoryHeap* a_pHeap);

	// The id stack's entries, its null base entry included.
	static constexpr TINT ID_STACK_SIZE = 32;
	// Characters of the id path, terminator included.
	static constexpr TINT ID_PATH_SIZE = 1024;
	static constexpr TUINT32 VECTOR_FILE_SIZE = 12;
	static constexpr TUINT32 QUATERNION_FILE_SIZE = 16;
	static constexpr TINT NUM_OBJECT_TYPES = 34;

	// Four characters read as a big-endian word.
	static constexpr TUINT32 IDXUR = 0x58554942;       // "XUIB"
	static constexpr TUINT32 IDXURSTRING = 0x5354524E; // "STRN"
	static constexpr TUINT32 IDXURVEC = 0x56454354;    // "VECT"
	static constexpr TUINT32 IDXURQUAT = 0x51554154;   // "QUAT"
	static constexpr TUINT32 IDXURCUST = 0x43555354;   // "CUST"
	static constexpr TUINT32 IDXURDATA = 0x44415441;   // "DATA"
	static constexpr TUINT32 HEADER_SIZE = 20;
	// Where the section table starts when offset 20 holds no section id: after a 40-byte
	// extension block that carries nothing the reader uses.
	static constexpr TUINT32 EXTENDED_TABLE_OFFSET = 60;
	static constexpr TUINT32 SECTION_ENTRY_SIZE = 12;
	// Buffers of a container symbol name and of a class-override name, terminator included.
	static constexpr TINT SYMBOL_NAME_SIZE = 128;
	static constexpr TINT CLASS_NAME_SIZE = 128;
	static constexpr TINT MAX_OVERRIDE_CLASSES = 128;
	// Larger files are refused: their measure could pass 32 bits.
	static constexpr TUINT32 MAX_FILE_SIZE = 16 * 1024 * 1024;

	struct Header
	{
		TUINT32 m_uiFileID;
		TUINT32 m_uiField4; // the four fields at 4, 8, 10 and 14 carry nothing the reader uses
		TUINT16 m_uiField8;
		TUINT32 m_uiField10;
		TUINT32 m_uiField14;
		TUINT16 m_uiNumSections;
	};

	struct Section
	{
		TUINT32 m_uiSectionID;
		TUINT32 m_uiOffset; // from the start of the file
		TUINT32 m_uiSize;
	};

	TXUIResource();
	// Destroys the pile when one was set, else frees every table and the record tree.
	~TXUIResource();

	TXUIResource(const TXUIResource&) = delete;
	TXUIResource& operator=(const TXUIResource&) = delete;

	// ---- Loading ----
	// Reads a scene file from a_uiSize bytes, dropping any earlier load. Every table and record
	// goes on the current XUI heap; when that is a pile without room for what the size pass
	// measures, the load is refused before anything is allocated. False (one Error line, the
	// resource empty) for a malformed file.
	TBOOL LoadFromMemory(const void* a_pData, TUINT32 a_uiSize);
	// The bytes a LoadFromMemory of the same bytes allocates, each block counted as a pile
	// hands it out, rounded up to 16; 0 (one Error line) for a file the load would refuse. The
	// measure builds and frees its tables on the current XUI heap (the global heap while that
	// is a pile), and empties the resource unless it lives in a pile.
	TUINT32 GetTotalSize(const void* a_pData, TUINT32 a_uiSize);
	// A plain ".xur" file through the file manager, or with a_bFromVRB a ".vrb" name: the symbol
	// "<stem>_<stem>_xur" in a_pContainer when given and holding it, else "<stem>_xur" in the
	// named file loaded as a container (the stem is the last path component less its
	// extension, the names lower-cased). A name without the extension fails at once. With
	// a_bLoadStringTable a string table is loaded the same way from a_szStringTableFileName; a
	// table that fails is dropped and the load goes on without it.
	TBOOL Load(TBOOL a_bLoadStringTable, const TCHAR* a_szFileName, const TCHAR* a_szStringTableFileName,
	           TBOOL a_bFromVRB, TVRB* a_pContainer);
	const Header& GetHeader() const { return m_oHeader; }
	TUINT32 GetNumSections() const { return m_oHeader.m_uiNumSections; }
	const Section* GetSections() const { return m_apSections; }

	// ---- The packed road ----
	// The "txui" handlers of TAssetInit, installed (on the thread that runs the UI, which alone
	// may parse) or removed. Initialising an asset measures its scene file, carves a pile of
	// that size named "xui pile" from the XUI heap, parses into it and registers the asset; a
	// file that is refused, an asset outside its container, or a call off that thread is not
	// registered (one Error line). Deinitialising deletes the resource with its pile and
	// unregisters the asset.
	static void SetAssetHandlers(TBOOL a_bInstall);
	static void InitResourceAsset(void* a_pAsset);
	static void DeinitResourceAsset(void* a_pAsset);
	// The resource of the newest registered asset of that name (case ignored), or null.
	static TXUIResource* FindResource(const TCHAR* a_szName);
	// The name the resource is registered under; null for one outside the asset lists.
	static const TCHAR* FindResourceName(const TXUIResource* a_pResource);

	// ---- Records and creation ----
	// Root children whose type is "XuiScene" or "XuiVisual" and whose id equals the name
	// (case-sensitive), or null.
	XURXUIObjectData* FindSceneData(const TWCHAR* a_wszName) const;
	XURXUIObjectData* FindVisualData(const TWCHAR* a_wszName) const;
	XURXUIObjectData* GetFirstSceneData() const;
	// The root child at a_uiIndex when it is a scene record, else the first scene record.
	XURXUIObjectData* GetSceneDataByIndex(TUINT32 a_uiIndex) const;
	// Scenes, visuals and the canvas made from the records; null without a record. Scenes
	// start their load-order numbering at 0; visuals take none. Null as well while their
	// element classes are not built (see the marked gaps).
	TXUIScene* CreateScene(const TWCHAR* a_wszName);
	TXUIScene* CreateSceneByIndex(TUINT32 a_uiIndex);
	TXUIVisual* CreateVisual(const TWCHAR* a_wszName);
	TXUICanvas* CreateCanvas();
	// The classes a scene's ClassOverride may name. A name is looked up by the low bytes of its
	// code units, without regard to case; one of CLASS_NAME_SIZE characters or more names
	// none. Null when no registered class has the name: the scene is then plain.
	static TBOOL RegisterOverrideClass(TClass* a_pClass);
	static void UnregisterOverrideClass(TClass* a_pClass);
	static TClass* FindOverrideClass(const TWCHAR* a_wszName);

	// ---- Tables ----
	// Section readers, each over exactly its section's bytes. False (with one Error line) on
	// a malformed section. With a_pruiSize each adds what it allocates, as a pile takes it.
	TBOOL LoadStringTable(TXUIReader& a_rReader, TUINT32* a_pruiSize = TNULL);
	TBOOL LoadVectorTable(TXUIReader& a_rReader, TUINT32* a_pruiSize = TNULL);
	TBOOL LoadQuaternionTable(TXUIReader& a_rReader, TUINT32* a_pruiSize = TNULL);
	TBOOL LoadCustData(TXUIReader& a_rReader, TUINT32* a_pruiSize = TNULL);
	// The DATA section: one "XuiCanvas" block that ends at the section's end.
	TBOOL LoadData(TXUIReader& a_rReader, TUINT32* a_pruiSize = TNULL);
	// Frees every table, the record tree and the section array.
	void Release();

	// The string of an index; index 0, and an index past the table (reported), give "".
	const TWCHAR* GetString(TUINT16 a_uiIndex) const;
	// The 2D vector of an index; -1, and an index past the table (reported), give (0, 0).
	TVector2 GetVector(TINT a_iIndex) const;
	// The rotation about Z, radians in -PI..PI; -1, and an index past the table (reported),
	// give 0.
	TFLOAT GetZRotation(TINT a_iIndex) const;
	// The custom data at a_uiOffset with at least a_uiSize bytes after it, or null (reported)
	// when they do not lie inside the block.
	const TUINT8* GetCustData(TUINT32 a_uiOffset, TUINT32 a_uiSize = 1) const;
	TBOOL IsStringIndex(TUINT32 a_uiIndex) const { return a_uiIndex < m_uiNumStrings || a_uiIndex == 0; }
	TBOOL IsVectorIndex(TINT a_iIndex) const { return a_iIndex == -1 || TUINT32(a_iIndex) < m_uiNumVectors; }
	TBOOL IsRotationIndex(TINT a_iIndex) const { return a_iIndex == -1 || TUINT32(a_iIndex) < m_uiNumRotations; }
	TUINT32 GetNumStrings() const { return m_uiNumStrings; }
	TUINT32 GetNumVectors() const { return m_uiNumVectors; }
	TUINT32 GetNumRotations() const { return m_uiNumRotations; }
	TUINT32 GetCustDataSize() const { return m_uiCustDataSize; }

	// A new record of the class the type name of a_uiTypeIndex names, on the current XUI
	// heap; null for index 0, an index past the string table, a name outside the type table
	// or a type whose record class is not built.
	static XURXUIObjectData* CreateObjectData(const TXUIResource* a_pResource, TUINT16 a_uiTypeIndex);
	static XURXUIObjectData* CreateObjectData(const TWCHAR* a_wszTypeName);
	// The record's size rounded up to 16 bytes; 0 where CreateObjectData gives null.
	static TUINT32 GetObjectDataSize(const TXUIResource* a_pResource, TUINT16 a_uiTypeIndex);
	static TUINT32 GetObjectDataSize(const TWCHAR* a_wszTypeName);
	// Sets the record class of a name of the type table (a test's fake); false for a name
	// outside the table. Null restores the engine's own record class of the name ("XuiCanvas",
	// "XuiVisual", "XuiFigure" and "XuiText" so far; none for the others).
	static TBOOL SetObjectDataClass(const TWCHAR* a_wszTypeName, t_CreateObjectData a_fnCreate, TUINT32 a_uiSize);
	template <class T>
	static TBOOL SetObjectDataClass(const TWCHAR* a_wszTypeName)
	{
		return SetObjectDataClass(a_wszTypeName, &CreateRecord<T>, TUINT32(sizeof(T)));
	}

	// The element id path ("Scene.Panel.Title"). PushID fails (reported) and pushes nothing
	// when the stack is full or the path would not fit; its caller then pops nothing.
	TBOOL PushID(const TWCHAR* a_wszId);
	void PopID();
	const TWCHAR* GetIDPath() const { return m_wszIDPath; }
	TINT GetIDStackCount() const { return m_iIDStackCount; }
	// The string table's text for the current id path, or null without a table or entry.
	const TWCHAR* LookupIDString() const;
	void SetStringTable(TXUIStringTable* a_pStringTable);
	TXUIStringTable* GetStringTable() const { return m_pStringTable; }

	// The pile heap the resource lives in: destruction then destroys it whole.
	void SetHeap(TMemoryHeap* a_pHeap) { m_pHeap = a_pHeap; }
	TMemoryHeap* GetHeap() const { return m_pHeap; }

	XURXUIObjectData* GetRoot() const { return m_pRoot; }
	// Takes ownership of a record tree's root.
	void SetRoot(XURXUIObjectData* a_pRoot);

private:
	template <class T>
	static XURXUIObjectData* CreateRecord(TMemoryHeap* a_pHeap);

	// The header and the section table, checked against the span; false (failed) when they do
	// not lie in it.
	TBOOL ReadHeader(TXUIReader& a_rReader);
	// Runs each section's reader over its bytes, in table order; a_pruiSize measures instead.
	TBOOL ReadSections(const TUINT8* a_pData, TUINT32* a_pruiSize);
	// Release, then the header and the sections; false leaves the resource empty.
	TBOOL Parse(const void* a_pData, TUINT32 a_uiSize);
	// A plain file's bytes, in a buffer on the XUI heap that the caller frees.
	TBOOL ReadPlainFile(const TCHAR* a_szFileName, TUINT8*& a_rpBuffer, TUINT32& a_ruiSize);
	// The scene symbol of a container path (see Load) and its bytes up to its section's end;
	// a_rLocal holds the named file when a_pContainer lacks the symbol.
	TBOOL FindContainerSymbol(const TCHAR* a_szFileName, TVRB* a_pContainer, TVRB& a_rLocal, const TUINT8*& a_rpData,
	                          TUINT32& a_ruiSize);
	XURXUIObjectData* FindRootChild(const TWCHAR* a_wszTypeName, const TWCHAR* a_wszName) const;
	TXUIScene* CreateSceneFromRecord(XURXUIObjectData* a_pRecord);
	TBOOL IsRootChildOfType(const XURXUIObjectData* a_pRecord, const TWCHAR* a_wszTypeName) const;

	Header m_oHeader;
	Section* m_apSections;
	TMemoryHeap* m_pHeap;
	TWCHAR** m_asStringTable;
	TUINT32 m_uiNumStrings; // with the empty string at 0
	TVector2* m_avVectorTable;
	TUINT32 m_uiNumVectors;
	TFLOAT* m_aqZRotTable;
	TUINT32 m_uiNumRotations;
	TUINT8* m_pCustData;
	TUINT32 m_uiCustDataSize;
	XURXUIObjectData* m_pRoot;
	TXUIStringTable* m_pStringTable;
	TWCHAR m_wszIDPath[ID_PATH_SIZE];
	TINT m_iIDPathLength;
	const TWCHAR* m_awszIDComparisonStack[ID_STACK_SIZE];
	TINT m_iIDStackCount;
};

template <class T>
XURXUIObjectData* TXUIResource::CreateRecord(TMemoryHeap* a_pHeap)
{
	return new (a_pHeap) T;
}

} // namespace Varen
