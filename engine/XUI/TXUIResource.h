#pragma once
// One loaded XUI scene file: its string, vector, rotation and custom-data tables, the record
// tree, and the id path that names the element being created.
//
// The tables are read from the file's STRN, VECT, QUAT and CUST sections (formats in
// docs/formats.md, "XUR blocks"); every lookup checks its index against its table. Records
// are made by type name from the type table; a name whose record class is not built gives no
// record, and a block of that type is refused.

#include "engine/Core/TMemory.h"
#include "engine/Core/TTypes.h"
#include "engine/Math/TVector2.h"

namespace Varen {

struct TMemoryHeap;
class TXUIReader;
class TXUIStringTable;
class XURXUIObjectData;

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

	TXUIResource();
	// Destroys the pile when one was set, else frees every table and the record tree.
	~TXUIResource();

	TXUIResource(const TXUIResource&) = delete;
	TXUIResource& operator=(const TXUIResource&) = delete;

	// Not built yet: TXUIResource::LoadFromMemory, GetTotalSize and Load read the file header
	// and section table, run these readers over STRN, VECT, QUAT and CUST, and read DATA's one
	// root block with XURXUIObjectData::ReadBlock (an "XuiCanvas" ending at the section's end);
	// CreateScene, CreateSceneByIndex, CreateVisual and CreateCanvas build elements from it.

	// Section readers, each over exactly its section's bytes. False (with one Error line) on
	// a malformed section; the table is then empty.
	TBOOL LoadStringTable(TXUIReader& a_rReader);
	TBOOL LoadVectorTable(TXUIReader& a_rReader);
	TBOOL LoadQuaternionTable(TXUIReader& a_rReader);
	TBOOL LoadCustData(TXUIReader& a_rReader);
	// Frees every table and the record tree.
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
	// Sets the record class of a name of the type table (a record class's start-up, or a
	// test's fake); false for a name outside the table. Null takes the class away again.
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
	// The string table's text for the current id path, or null.
	const TWCHAR* GetLocalisedString() const;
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
