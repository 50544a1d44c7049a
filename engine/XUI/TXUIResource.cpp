/*
 * Reads a binary scene file into tables of strings, vectors, rotations and custom data plus a tree
 * of object records, and builds scenes, visuals and canvases from that tree. Load, LoadFromMemory
 * and InitResourceAsset all lead to Parse, which reads the header and then hands each section to
 * its loader. Tables and records come from TXUI::s_pHeap, which may be a pile sized beforehand by
 * GetTotalSize, so what is counted must match what is allocated. The type table, the override
 * classes and the asset list are shared by all resources.
 */
#include "engine/XUI/TXUIResource.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>

#include "engine/Core/TMemoryHeap.h"
#include "engine/File/TAssetInit.h"
#include "engine/File/TFile.h"
#include "engine/File/TMakeFour.h"
#include "engine/File/TVRB.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/Varen/TClass.h"
#include "engine/Varen/TString8.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIStringTable.h"
#include "engine/XUI/TXUIVisual.h"
#include "engine/XUI/XURXUIButtonData.h"
#include "engine/XUI/XURXUICanvasData.h"
#include "engine/XUI/XURXUICaretData.h"
#include "engine/XUI/XURXUICheckBoxData.h"
#include "engine/XUI/XURXUICommonListData.h"
#include "engine/XUI/XURXUIControlData.h"
#include "engine/XUI/XURXUIEditData.h"
#include "engine/XUI/XURXUIElementData.h"
#include "engine/XUI/XURXUIFigureData.h"
#include "engine/XUI/XURXUIGroupData.h"
#include "engine/XUI/XURXUIHtmlData.h"
#include "engine/XUI/XURXUIImageData.h"
#include "engine/XUI/XURXUILabelData.h"
#include "engine/XUI/XURXUIListData.h"
#include "engine/XUI/XURXUIListItemData.h"
#include "engine/XUI/XURXUINineGridData.h"
#include "engine/XUI/XURXUIProgressBarData.h"
#include "engine/XUI/XURXUIRadioButtonData.h"
#include "engine/XUI/XURXUISceneData.h"
#include "engine/XUI/XURXUIScrollEndData.h"
#include "engine/XUI/XURXUITabSceneData.h"
#include "engine/XUI/XURXUISliderBarData.h"
#include "engine/XUI/XURXUISoundData.h"
#include "engine/XUI/XURXUITextData.h"
#include "engine/XUI/XURXUITextPresenterData.h"
#include "engine/XUI/XURXUIVideoData.h"

namespace Varen {

namespace {

// Gives each record class a creator of the same signature, so that the type table can hold them as
// plain function pointers.
template <class T>
XURXUIObjectData* NewXURRecord(TMemoryHeap* a_pHeap)
{
	return new (a_pHeap) T;
}

// Ties a type name to the creator and size in use now. The built-in pair is kept beside them so
// that SetObjectDataClass can undo a replacement.
struct XURObjectType
{
	const TWCHAR* m_wszName;
	TXUIResource::t_CreateObjectData m_fnCreate;
	// Size of what m_fnCreate makes, before rounding. The two must change together, or the size
	// pass would count a different record from the one the load allocates.
	TUINT32 m_uiSize;
	// The engine's own record class of the name, which a null class restores.
	TXUIResource::t_CreateObjectData m_fnBuiltInCreate;
	TUINT32 m_uiBuiltInSize;
};

// Fills both pairs from the same record class, so an entry starts out with the engine's own.
#define XUR_BUILTIN_TYPE(NAME, RECORD)                                                                                 \
	{NAME, &NewXURRecord<RECORD>, TUINT32(sizeof(RECORD)), &NewXURRecord<RECORD>, TUINT32(sizeof(RECORD))}

// The scene file's type names, searched in this order. A type's record class comes with the
// element class it describes.
XURObjectType s_aXURObjectTypes[TXUIResource::NUM_OBJECT_TYPES] = {
    XUR_BUILTIN_TYPE(u"XuiCanvas", XURXUICanvasData), XUR_BUILTIN_TYPE(u"XuiScene", XURXUISceneData),
    XUR_BUILTIN_TYPE(u"XuiTabScene", XURXUITabSceneData),
    XUR_BUILTIN_TYPE(u"XuiFigure", XURXUIFigureData), XUR_BUILTIN_TYPE(u"XuiVisual", XURXUIVisualData),
    XUR_BUILTIN_TYPE(u"XuiImage", XURXUIImageData), XUR_BUILTIN_TYPE(u"XuiText", XURXUITextData),
    XUR_BUILTIN_TYPE(u"XuiButton", XURXUIButtonData), XUR_BUILTIN_TYPE(u"XuiGroup", XURXUIGroupData),
    XUR_BUILTIN_TYPE(u"XuiImagePresenter", XURXUIImagePresenterData),
    XUR_BUILTIN_TYPE(u"XuiTextPresenter", XURXUITextPresenterData),
    XUR_BUILTIN_TYPE(u"XuiNineGrid", XURXUINineGridData), XUR_BUILTIN_TYPE(u"XuiSoundXAudio", XURXUISoundXAudioData),
    XUR_BUILTIN_TYPE(u"XuiSoundXACT", XURXUISoundXACTData),
    XUR_BUILTIN_TYPE(u"XuiLabel", XURXUILabelData), XUR_BUILTIN_TYPE(u"XuiEdit", XURXUIEditData), XUR_BUILTIN_TYPE(u"XuiMessageBoxButton", XURXUIMsgBoxButtonData),
    XUR_BUILTIN_TYPE(u"XuiNavButton", XURXUINavButtonData), XUR_BUILTIN_TYPE(u"XuiBackButton", XURXUIBackButtonData),
    XUR_BUILTIN_TYPE(u"XuiRadioButton", XURXUIRadioButtonData),
    XUR_BUILTIN_TYPE(u"XuiCheckbox", XURXUICheckBoxData), XUR_BUILTIN_TYPE(u"XuiProgressBar", XURXUIProgressBarData),
    XUR_BUILTIN_TYPE(u"XuiSlider", XURXUISliderBarData), XUR_BUILTIN_TYPE(u"XuiList", XURXUIListData),
    XUR_BUILTIN_TYPE(u"XuiCommonList", XURXUICommonListData),
    XUR_BUILTIN_TYPE(u"XuiRadioGroup", XURXUIRadioGroupData), XUR_BUILTIN_TYPE(u"XuiScrollEnd", XURXUIScrollEndData),
    XUR_BUILTIN_TYPE(u"XuiCaret", XURXUICaretData), XUR_BUILTIN_TYPE(u"XuiListItem", XURXUIListItemData),
    XUR_BUILTIN_TYPE(u"XuiHtmlPresenter", XURXUIHTMLPresenterData),
    XUR_BUILTIN_TYPE(u"XuiHtmlElement", XURXUIHTMLElementData), XUR_BUILTIN_TYPE(u"XuiHtmlControl", XURXUIHTMLControlData), XUR_BUILTIN_TYPE(u"XuiControl", XURXUIControlData),
    XUR_BUILTIN_TYPE(u"XuiVideo", XURXUIVideoData),
};

#undef XUR_BUILTIN_TYPE

// Returns the live table entry, not a copy, so SetObjectDataClass can change it in place. Null for
// a null or unknown name.
XURObjectType* FindObjectType(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return TNULL;
	for (XURObjectType& rType : s_aXURObjectTypes) {
		if (T2String16::Compare(rType.m_wszName, a_wszName) == 0) return &rType;
	}
	return TNULL;
}

constexpr TWCHAR s_wszXUIEmpty[] = u"";
constexpr TWCHAR s_wszXUICanvasType[] = u"XuiCanvas";
constexpr TWCHAR s_wszXUISceneType[] = u"XuiScene";
constexpr TWCHAR s_wszXUIVisualType[] = u"XuiVisual";
constexpr const TCHAR* XUR_EXTENSION = ".xur";
constexpr const TCHAR* VRB_EXTENSION = ".vrb";
// The extension that the stem of a container's name leaves out.
constexpr TINT XUR_EXTENSION_LENGTH = 4;

// The bytes a pile takes for a block: blocks aligned to at most 16 bytes, each counted at a
// multiple of 16, lie one after another within the sum of their counts.
TUINT32 PileBlockSize(TUINT32 a_uiBytes)
{
	// Rounds up to the next multiple of 16: 1 gives 16, 16 stays 16, 17 gives 32.
	return (a_uiBytes + 15) & ~15u;
}

// Every table array comes from here, so the size pass counts what the load allocates. The
// element types need no destructor, so new[] adds no count in front of the array.
template <class T>
T* NewXURArray(TUINT32 a_uiCount, TUINT32* a_pruiSize)
{
	static_assert(std::is_trivially_destructible_v<T>);
	// A null a_pruiSize means a real load, where nobody needs the count.
	if (a_pruiSize) *a_pruiSize += PileBlockSize(a_uiCount * TUINT32(sizeof(T)));
	return new (TXUI::s_pHeap) T[a_uiCount];
}

TBOOL IsSectionID(TUINT32 a_uiID)
{
	// ReadHeader uses this twice: to tell where the section table starts and to refuse entries
	// with another id.
	return a_uiID == TXUIResource::IDXURSTRING || a_uiID == TXUIResource::IDXURVEC ||
	       a_uiID == TXUIResource::IDXURQUAT || a_uiID == TXUIResource::IDXURCUST || a_uiID == TXUIResource::IDXURDATA;
}

TBOOL IsPile(const TMemoryHeap* a_pHeap)
{
	// A null heap is not a pile; GetTotalSize relies on that when it sets TXUI::s_pHeap to null
	// for measuring.
	return a_pHeap != TNULL && (a_pHeap->flags & TMEMORYHEAP_ALLOCASPILE) != 0;
}

// The thread that installed the asset handlers: the one that runs the UI, the only one that
// may switch the XUI heap.
std::thread::id s_oXUIAssetThread;
// Registered "txui" assets, newest first.
TXUIResourceAsset* s_pXUIAssets = TNULL;

TClass* s_apXUIOverrideClasses[TXUIResource::MAX_OVERRIDE_CLASSES];
TINT s_iNumXUIOverrideClasses = 0;

// Bytes from a_pData to the end of the loaded section of a_rVRB that holds it; 0 when none.
TUINT32 BytesToSectionEnd(const TVRB& a_rVRB, const void* a_pData)
{
	// Works on integer addresses, since the pointer may belong to none of the sections. For a
	// section at 1000 of size 200, address 1050 lies 50 bytes in and the answer is 150.
	const TUINTPTR uiAddress = reinterpret_cast<TUINTPTR>(a_pData);
	for (TINT i = 0; i < a_rVRB.GetNumSections(); ++i) {
		const TVRB::SecInfo* pInfo = a_rVRB.GetSectionInfo(i);
		const TUINTPTR uiStart = (pInfo != TNULL) ? reinterpret_cast<TUINTPTR>(pInfo->m_pData.Get()) : 0;
		if (uiStart != 0 && uiAddress >= uiStart && uiAddress - uiStart < pInfo->m_uiSize)
			return TUINT32(uiStart + pInfo->m_uiSize - uiAddress);
	}
	return 0;
}

} // namespace

TXUIResource::TXUIResource()
    : m_oHeader{}, m_apSections(TNULL), m_pHeap(TNULL), m_asStringTable(TNULL), m_uiNumStrings(0), m_avVectorTable(TNULL), m_uiNumVectors(0),
      m_aqZRotTable(TNULL), m_uiNumRotations(0), m_pCustData(TNULL), m_uiCustDataSize(0), m_pRoot(TNULL),
      m_pStringTable(TNULL), m_iIDPathLength(0), m_iIDStackCount(1)
{
	m_wszIDPath[0] = 0;
	// Entry 0 is the base of the id stack. It stays null and is never popped, which is why the
	// count starts at 1.
	m_awszIDComparisonStack[0] = TNULL;
}

TXUIResource::~TXUIResource()
{
	// The tables and records lie in the pile, so destroying it frees them in one step and Release
	// has nothing to add.
	if (m_pHeap != TNULL) {
		TMemory::DestroyHeap(m_pHeap);
		return;
	}
	Release();
}

void TXUIResource::Release()
{
	// In a pile nothing is freed one by one: the pile goes whole.
	if (m_pHeap == TNULL) {
		// The strings are separate allocations, entry 0 included, and must go before the array
		// that points to them.
		for (TUINT32 i = 0; i < m_uiNumStrings; ++i) delete[] m_asStringTable[i];
		delete[] m_asStringTable;
		delete[] m_avVectorTable;
		delete[] m_aqZRotTable;
		delete[] m_pCustData;
		delete m_pRoot;
		delete m_pStringTable;
		delete[] m_apSections;
	}
	// Clearing is needed in both cases: the loaders take a non-null table as a sign that its
	// section was already read. m_pHeap is kept, so a resource that owns a pile still owns it
	// afterwards.
	m_oHeader = Header{};
	m_apSections = TNULL;
	m_asStringTable = TNULL;
	m_uiNumStrings = 0;
	m_avVectorTable = TNULL;
	m_uiNumVectors = 0;
	m_aqZRotTable = TNULL;
	m_uiNumRotations = 0;
	m_pCustData = TNULL;
	m_uiCustDataSize = 0;
	m_pRoot = TNULL;
	m_pStringTable = TNULL;
}

TBOOL TXUIResource::LoadStringTable(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	if (m_asStringTable != TNULL) return a_rReader.Fail("a second string table");

	// Count first: each string is its u16 length and that many units.
	const TUINT8* pBytes = a_rReader.GetPosition();
	// The counting pass looks at the raw bytes and leaves the cursor where it is, so the reads
	// further down start at the first string again.
	TUINT32 uiSize = a_rReader.GetRemaining();
	TUINT32 uiCount = 0;
	for (TUINT32 uiOffset = 0; uiOffset < uiSize; ++uiCount) {
		if (uiSize - uiOffset < 2) return a_rReader.Fail("string length past the section");
		// A length of 2 makes an entry of 2 + 4 = 6 bytes. The test below halves the bytes left
		// instead of doubling the length.
		TUINT32 uiUnits = TUINT32((pBytes[uiOffset] << 8) | pBytes[uiOffset + 1]);
		uiOffset += 2;
		if (uiUnits > (uiSize - uiOffset) / 2) return a_rReader.Fail("string past the section");
		uiOffset += uiUnits * 2;
		// Index 0 is taken by the empty string, so the file's strings start at 1. The last count
		// that passes is 65534, which makes 65535 entries with 65534 as the highest index.
		if (uiCount + 1 >= TUINT16_MAX) return a_rReader.Fail("more strings than 16-bit indices reach");
	}

	m_asStringTable = NewXURArray<TWCHAR*>(uiCount + 1, a_pruiSize);
	// Set before the strings are read. The counting pass has checked every length, so the reads
	// below cannot run short and each counted entry receives its string.
	m_uiNumStrings = uiCount + 1;
	m_asStringTable[0] = NewXURArray<TWCHAR>(1, a_pruiSize);
	m_asStringTable[0][0] = 0;
	for (TUINT32 i = 1; i <= uiCount; ++i) {
		TUINT16 uiLength;
		a_rReader.ReadUInt16(uiLength);
		// One unit more than the file holds, for the terminator that is added after the read.
		TWCHAR* wszString = NewXURArray<TWCHAR>(TUINT32(uiLength) + 1, a_pruiSize);
		a_rReader.ReadUInt16Array(reinterpret_cast<TUINT16*>(wszString), uiLength);
		wszString[uiLength] = 0;
		m_asStringTable[i] = wszString;
	}
	return !a_rReader.HasFailed();
}

TBOOL TXUIResource::LoadVectorTable(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	if (m_avVectorTable != TNULL) return a_rReader.Fail("a second vector table");
	if (a_rReader.GetRemaining() % VECTOR_FILE_SIZE != 0) return a_rReader.Fail("vector section not a multiple of 12");
	TUINT32 uiCount = a_rReader.GetRemaining() / VECTOR_FILE_SIZE;
	// An empty section is valid and allocates nothing; GetVector then has only its zero vector to
	// give.
	if (uiCount == 0) return TTRUE;
	m_avVectorTable = NewXURArray<TVector2>(uiCount, a_pruiSize);
	m_uiNumVectors = uiCount;
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TVector2& rvVector = m_avVectorTable[i];
		a_rReader.ReadFloat(rvVector.x);
		a_rReader.ReadFloat(rvVector.y);
		// An entry takes 12 bytes in the file, but only x and y are kept; the last 4 are passed
		// over so that the next entry starts in the right place.
		a_rReader.Skip(4);
	}
	return !a_rReader.HasFailed();
}

TBOOL TXUIResource::LoadQuaternionTable(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	if (m_aqZRotTable != TNULL) return a_rReader.Fail("a second rotation table");
	if (a_rReader.GetRemaining() % QUATERNION_FILE_SIZE != 0) return a_rReader.Fail("rotation section not a multiple of 16");
	TUINT32 uiCount = a_rReader.GetRemaining() / QUATERNION_FILE_SIZE;
	if (uiCount == 0) return TTRUE;
	// The count is set once every entry is read, so a refused table holds none.
	m_aqZRotTable = NewXURArray<TFLOAT>(uiCount, a_pruiSize);
	for (TUINT32 i = 0; i < uiCount; ++i) {
		// Only the angle about Z is stored, one float for each 16-byte entry. Example: x = y = 0
		// and z = w = 0.7071 give atan2(1, 0), about 1.5708, a quarter turn.
		TFLOAT fX, fY, fZ, fW;
		a_rReader.ReadFloat(fX);
		a_rReader.ReadFloat(fY);
		a_rReader.ReadFloat(fZ);
		a_rReader.ReadFloat(fW);
		// The Z angle of the rotation's Euler angles, negated: t for a rotation about Z by t.
		TFLOAT fAngle = std::atan2(2.0f * (fZ * fW - fX * fY), 1.0f - 2.0f * (fY * fY + fZ * fZ));
		// Components that are not numbers, or infinities that cancel out, end up here as NaN.
		// Refusing the file keeps such an angle out of the table.
		if (std::isnan(fAngle)) return a_rReader.Fail("rotation that is not a number");
		m_aqZRotTable[i] = fAngle;
	}
	m_uiNumRotations = uiCount;
	return TTRUE;
}

TBOOL TXUIResource::LoadCustData(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	if (m_pCustData != TNULL) return a_rReader.Fail("a second custom-data block");
	TUINT32 uiSize = a_rReader.GetRemaining();
	if (uiSize == 0) return TTRUE;
	m_pCustData = NewXURArray<TUINT8>(uiSize, a_pruiSize);
	memcpy(m_pCustData, a_rReader.GetPosition(), uiSize);
	m_uiCustDataSize = uiSize;
	// The memcpy did not move the cursor, so it is moved over the copied bytes here; the result
	// also tells whether the reader was still good.
	return a_rReader.Skip(uiSize);
}

TBOOL TXUIResource::LoadData(TXUIReader& a_rReader, TUINT32* a_pruiSize)
{
	if (m_pRoot != TNULL) return a_rReader.Fail("a second data section");
	// The root's type, looked at before its record is made.
	if (a_rReader.GetRemaining() < 2) return a_rReader.Fail("data section without a root");
	// Peeks at the type index without moving the cursor, because ReadBlock has to start at the
	// same byte.
	const TUINT8* pType = a_rReader.GetPosition();
	const TUINT16 uiType = TUINT16((pType[0] << 8) | pType[1]);
	// The type is a string index, so the string section has to come before the data section in the
	// section table; otherwise IsStringIndex has no strings to accept. Index 0 is the empty string
	// and names no type.
	if (uiType == 0 || !IsStringIndex(uiType) || T2String16::Compare(GetString(uiType), s_wszXUICanvasType) != 0)
		return a_rReader.Fail("the root is not an XuiCanvas");

	XURXUIObjectData* pRoot = XURXUIObjectData::ReadBlock(this, a_rReader, a_pruiSize);
	if (pRoot == TNULL) return TFALSE;
	// The root is nobody's child.
	pRoot->SetTypeIndex(0);
	// Stored before the last check, so that if the section turns out too long, the caller's
	// Release finds the records and frees them.
	m_pRoot = pRoot;
	if (!a_rReader.IsAtEnd()) return a_rReader.Fail("the data section does not end at its root's end");
	return TTRUE;
}

// ---- The file ----

TBOOL TXUIResource::ReadHeader(TXUIReader& a_rReader)
{
	// Filled locally and copied to m_oHeader only after the checks, so a refused header leaves no
	// section count behind. The six reads take 4 + 4 + 2 + 4 + 4 + 2 = 20 bytes; one failure test
	// after them is enough, since a failure sticks.
	Header oHeader{};
	a_rReader.ReadUInt32(oHeader.m_uiFileID);
	a_rReader.ReadUInt32(oHeader.m_uiField4);
	a_rReader.ReadUInt16(oHeader.m_uiField8);
	a_rReader.ReadUInt32(oHeader.m_uiField10);
	a_rReader.ReadUInt32(oHeader.m_uiField14);
	a_rReader.ReadUInt16(oHeader.m_uiNumSections);
	if (a_rReader.HasFailed()) return TFALSE;
	if (oHeader.m_uiFileID != IDXUR) return a_rReader.Fail("not an XUIB scene file");
	if (oHeader.m_uiNumSections == 0) return a_rReader.Fail("no sections");

	// The table starts at 20 when a section id stands there, else after the extension block.
	TBOOL bAt20 = TFALSE;
	if (a_rReader.GetRemaining() >= 4) {
		// A look ahead only: when an id does stand here, the loop below must read it again as part
		// of the first entry.
		const TUINT8* pID = a_rReader.GetPosition();
		bAt20 = IsSectionID((TUINT32(pID[0]) << 24) | (TUINT32(pID[1]) << 16) | (TUINT32(pID[2]) << 8) | pID[3]);
	}
	if (!bAt20 && !a_rReader.Skip(EXTENDED_TABLE_OFFSET - HEADER_SIZE)) return TFALSE;
	// Tested before the allocation, so the array can never be larger than the file has entries
	// for.
	if (oHeader.m_uiNumSections > a_rReader.GetRemaining() / SECTION_ENTRY_SIZE)
		return a_rReader.Fail("section table past the end");

	m_oHeader = oHeader;
	// Allocated without counting, because this method has no size to add to; ReadSections adds the
	// array's bytes instead. If an entry is refused below, the array stays for the caller's
	// Release.
	m_apSections = NewXURArray<Section>(oHeader.m_uiNumSections, TNULL);
	for (TUINT32 i = 0; i < oHeader.m_uiNumSections; ++i) {
		Section& rSection = m_apSections[i];
		a_rReader.ReadUInt32(rSection.m_uiSectionID);
		a_rReader.ReadUInt32(rSection.m_uiOffset);
		a_rReader.ReadUInt32(rSection.m_uiSize);
		if (!IsSectionID(rSection.m_uiSectionID)) return a_rReader.Fail("unknown section id");
		// Added in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
		// pass.
		if (TUINT64(rSection.m_uiOffset) + rSection.m_uiSize > a_rReader.GetSize())
			return a_rReader.Fail("section past the end of the file");
	}
	return !a_rReader.HasFailed();
}

TBOOL TXUIResource::ReadSections(const TUINT8* a_pData, TUINT32* a_pruiSize)
{
	// Stands for the array ReadHeader allocated. Leaving it out would make the pile too small by
	// that block.
	if (a_pruiSize) *a_pruiSize += PileBlockSize(m_oHeader.m_uiNumSections * TUINT32(sizeof(Section)));
	// Sections are loaded in table order, not by kind, so a section that refers to another depends
	// on the file listing them in that order.
	for (TUINT32 i = 0; i < m_oHeader.m_uiNumSections; ++i) {
		const Section& rSection = m_apSections[i];
		// Each section has its own reader, so a loader cannot run on into the next section.
		// Offsets in its error lines count from the section's start, not the file's.
		TXUIReader oReader(a_pData + rSection.m_uiOffset, rSection.m_uiSize);
		TBOOL bRead = TFALSE;
		switch (rSection.m_uiSectionID) {
			case IDXURSTRING: bRead = LoadStringTable(oReader, a_pruiSize); break;
			case IDXURVEC: bRead = LoadVectorTable(oReader, a_pruiSize); break;
			case IDXURQUAT: bRead = LoadQuaternionTable(oReader, a_pruiSize); break;
			case IDXURCUST: bRead = LoadCustData(oReader, a_pruiSize); break;
			// ReadHeader has refused unknown ids, so only IDXURDATA arrives here.
			default: bRead = LoadData(oReader, a_pruiSize); break;
		}
		if (!bRead) return TFALSE;
	}
	return TTRUE;
}

TBOOL TXUIResource::Parse(const void* a_pData, TUINT32 a_uiSize)
{
	// Starts from an empty resource, as the loaders refuse a table that is already set. This also
	// drops the translation table in m_pStringTable; Load lifts it out beforehand for that reason.
	Release();
	TXUIReader oReader(a_pData, a_uiSize);
	if (a_uiSize > MAX_FILE_SIZE) {
		oReader.Fail("scene file larger than 16 MiB");
		return TFALSE;
	}
	if (ReadHeader(oReader) && ReadSections(static_cast<const TUINT8*>(a_pData), TNULL)) return TTRUE;
	// A failure may leave some tables filled and others not. They all go, so a failed parse leaves
	// an empty resource.
	Release();
	return TFALSE;
}

TBOOL TXUIResource::LoadFromMemory(const void* a_pData, TUINT32 a_uiSize)
{
	TMemoryHeap* pPile = TXUI::s_pHeap;
	if (IsPile(pPile)) {
		// Only the pile's own resource may fill it. Another one would later delete blocks one by
		// one that lie in a pile, because Release decides by m_pHeap.
		if (pPile != m_pHeap) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene file is loaded into a pile that is not its resource's\n");
			Release();
			return TFALSE;
		}
		// Measured first, so a file that does not fit is refused before any block is taken from
		// the pile, which could not give it back. For a resource with a heap the measuring runs in
		// a separate object and leaves this one untouched.
		const TUINT32 uiNeeded = GetTotalSize(a_pData, a_uiSize);
		TMemoryHeapStats oStats;
		TMemory::GetHeapStats(pPile, &oStats);
		// A size of 0 means the file itself was refused and the reader has reported why, so only a
		// lack of room is logged here.
		if (uiNeeded == 0 || uiNeeded > oStats.m_uiFree) {
			if (uiNeeded != 0)
				TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene file needs %u bytes, its pile holds %u\n", uiNeeded,
				           oStats.m_uiFree);
			Release();
			return TFALSE;
		}
	}
	return Parse(a_pData, a_uiSize);
}

TUINT32 TXUIResource::GetTotalSize(const void* a_pData, TUINT32 a_uiSize)
{
	// Measured off any pile, which gives nothing back, by a resource that frees what it reads.
	if (m_pHeap != TNULL || IsPile(TXUI::s_pHeap)) {
		TMemoryHeap* pHeap = TXUI::s_pHeap;
		// Takes the pile out of use while measuring and puts it back before returning. The
		// temporary resource has no heap of its own, so the inner call takes the direct path below
		// and does not recurse again. It is destroyed after the heap is restored, but its own
		// Release has emptied it by then.
		if (IsPile(pHeap)) TXUI::s_pHeap = TNULL;
		TXUIResource oMeasure;
		const TUINT32 uiSize = oMeasure.GetTotalSize(a_pData, a_uiSize);
		TXUI::s_pHeap = pHeap;
		return uiSize;
	}
	Release();
	// Measuring is a complete load with a counter attached, not an estimate, so it refuses the
	// same files that Parse refuses.
	TUINT32 uiSize = 0;
	TXUIReader oReader(a_pData, a_uiSize);
	TBOOL bRead = TFALSE;
	if (a_uiSize > MAX_FILE_SIZE) oReader.Fail("scene file larger than 16 MiB");
	else bRead = ReadHeader(oReader) && ReadSections(static_cast<const TUINT8*>(a_pData), &uiSize);
	Release();
	// A file that reads well has at least one section entry and so a size above 0, which leaves 0
	// free to mean refusal.
	return bRead ? PileBlockSize(uiSize) : 0;
}

TBOOL TXUIResource::Load(TBOOL a_bLoadStringTable, const TCHAR* a_szFileName, const TCHAR* a_szStringTableFileName,
                         TBOOL a_bFromVRB, TVRB* a_pContainer)
{
	Release();
	const TCHAR* szExtension = a_bFromVRB ? VRB_EXTENSION : XUR_EXTENSION;
	if (a_szFileName == TNULL || strstr(a_szFileName, szExtension) == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: '%s' is not a %s file\n", a_szFileName ? a_szFileName : "",
		           szExtension);
		return TFALSE;
	}

	if (a_bLoadStringTable && a_szStringTableFileName != TNULL) {
		TXUIStringTable* pStringTable = new (TXUI::s_pHeap) TXUIStringTable;
		if (pStringTable->Load(a_szStringTableFileName, a_bFromVRB, a_pContainer)) {
			m_pStringTable = pStringTable;
		} else {
			TUtil::Log(TUtil::LOGLEVEL_WARNING, "XUI: '%s' goes on without its string table\n", a_szFileName);
			delete pStringTable;
		}
	}

	TUINT8* pBuffer = TNULL;
	// Holds a container opened by this call. pData may point into it, so it has to stay open until
	// Parse has copied everything.
	TVRB oLocal;
	const TUINT8* pData = TNULL;
	TUINT32 uiSize = 0;
	TBOOL bFound = TFALSE;
	if (a_bFromVRB) {
		bFound = FindContainerSymbol(a_szFileName, a_pContainer, oLocal, pData, uiSize);
	} else {
		bFound = ReadPlainFile(a_szFileName, pBuffer, uiSize);
		pData = pBuffer;
	}
	// The string table survives a parse's release.
	TXUIStringTable* pStringTable = m_pStringTable;
	m_pStringTable = TNULL;
	// When no data was found, Parse is not called; the Release at the top has already emptied the
	// resource.
	TBOOL bLoaded = bFound && Parse(pData, uiSize);
	if (bLoaded) m_pStringTable = pStringTable;
	else delete pStringTable;
	// Every table is a copy: the bytes can go.
	if (pBuffer != TNULL) TMemory::Free(pBuffer);
	oLocal.Close();
	return bLoaded;
}

// Hands the buffer to the caller, who frees it. That holds for a false result too: after a short
// read a_rpBuffer is set, and Load frees it whenever it is not null.
TBOOL TXUIResource::ReadPlainFile(const TCHAR* a_szFileName, TUINT8*& a_rpBuffer, TUINT32& a_ruiSize)
{
	TFile* pFile = TFile::Create(TString8(a_szFileName), TFile::MODE_READ);
	if (pFile == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: cannot open '%s'\n", a_szFileName);
		return TFALSE;
	}
	const TINT iSize = pFile->GetSize();
	// A size of 0 or less allocates nothing and is reported below as a file that cannot be read.
	a_rpBuffer = (iSize > 0) ? static_cast<TUINT8*>(TMemory::Alloc(TUINT32(iSize), TXUI::s_pHeap)) : TNULL;
	const TBOOL bRead = a_rpBuffer != TNULL && pFile->Read(a_rpBuffer, iSize) == iSize;
	pFile->Destroy();
	if (!bRead) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: cannot read '%s'\n", a_szFileName);
		return TFALSE;
	}
	a_ruiSize = TUINT32(iSize);
	return TTRUE;
}

TBOOL TXUIResource::FindContainerSymbol(const TCHAR* a_szFileName, TVRB* a_pContainer, TVRB& a_rLocal,
                                        const TUINT8*& a_rpData, TUINT32& a_ruiSize)
{
	// The stem starts after the last separator of either kind, so for "ui/a\\menu.vrb" it starts
	// at "menu".
	const TCHAR* szSlash = strrchr(a_szFileName, '/');
	const TCHAR* szBackslash = strrchr(a_szFileName, '\\');
	const TCHAR* szStem = a_szFileName;
	if (szSlash != TNULL) szStem = szSlash + 1;
	if (szBackslash != TNULL && szBackslash + 1 > szStem) szStem = szBackslash + 1;
	const TINT iStemLength = T2String8::Length(szStem) - XUR_EXTENSION_LENGTH;
	// The longer name is the stem twice, one underscore and "_xur", so 2 * n + 5 characters and a
	// terminator. Stem "menu" gives "menu_menu_xur", 13 characters. The test also turns away a
	// name with nothing before its extension.
	if (iStemLength <= 0 || 2 * iStemLength + 5 >= SYMBOL_NAME_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: no symbol name fits '%s'\n", a_szFileName);
		return TFALSE;
	}

	TCHAR szSymbol[SYMBOL_NAME_SIZE];
	T2String8::Format(szSymbol, SYMBOL_NAME_SIZE, "%.*s_%.*s_xur", iStemLength, szStem, iStemLength, szStem);
	T2String8::ToLowerCase(szSymbol);
	const TVRB* pContainer = a_pContainer;
	// The caller's container is used only if it holds the longer name; otherwise the file is
	// opened here.
	if (pContainer == TNULL || pContainer->FindSymbol(szSymbol) == TNULL) {
		// A container opened here is searched by the shorter name. For stem "menu" the memmove
		// copies 5 bytes, "_xur" and its terminator, from offset 2 * 4 + 1 = 9 to offset 4, which
		// turns "menu_menu_xur" into "menu_xur".
		if (a_rLocal.Load(a_szFileName, 0) != TVRB::ERROR_OK) {
			TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: cannot load the container '%s'\n", a_szFileName);
			return TFALSE;
		}
		// The shorter name: "<stem>_xur".
		memmove(szSymbol + iStemLength, szSymbol + 2 * iStemLength + 1, 5);
		pContainer = &a_rLocal;
	}
	const TVRB::TVRBSymbol* pSymbol = pContainer->FindSymbol(szSymbol);
	a_rpData = static_cast<const TUINT8*>(pContainer->GetSymbolAddress(pSymbol));
	if (a_rpData == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: '%s' holds no symbol '%s'\n", a_szFileName, szSymbol);
		return TFALSE;
	}
	// GetSymbolAddress has checked the offset against the section's size.
	a_ruiSize = pContainer->GetSectionInfo(pSymbol->m_iSection)->m_uiSize - pSymbol->m_uiDataOffset;
	return TTRUE;
}

const TWCHAR* TXUIResource::GetString(TUINT16 a_uiIndex) const
{
	// Answered before the range check, so index 0 works even when no string table is loaded.
	if (a_uiIndex == 0) return s_wszXUIEmpty;
	TBOOL bInside = a_uiIndex < m_uiNumStrings;
	TASSERT_SITE(bInside, "a_uiIndex < m_uiNumStrings", "TASSERT");
	// An index outside the table asserts, and still gives the empty string so that callers never
	// receive null.
	return bInside ? m_asStringTable[a_uiIndex] : s_wszXUIEmpty;
}

TVector2 TXUIResource::GetVector(TINT a_iIndex) const
{
	// Index -1 stands for no vector and quietly gives zero. Other indices outside the table give
	// zero as well, but assert.
	TASSERT(a_iIndex >= -1);
	TBOOL bInside = a_iIndex >= 0 && TUINT32(a_iIndex) < m_uiNumVectors;
	TASSERT_SITE(bInside || a_iIndex == -1, "a_iIndex < m_uiNumVectors", "TASSERT");
	return bInside ? m_avVectorTable[a_iIndex] : TVector2(0.0f, 0.0f);
}

TFLOAT TXUIResource::GetZRotation(TINT a_iIndex) const
{
	// Follows the same rule as GetVector: -1 means no rotation, and an index outside the table
	// asserts and gives 0.
	TASSERT(a_iIndex >= -1);
	TBOOL bInside = a_iIndex >= 0 && TUINT32(a_iIndex) < m_uiNumRotations;
	TASSERT_SITE(bInside || a_iIndex == -1, "a_iIndex < m_uiNumRotations", "TASSERT");
	return bInside ? m_aqZRotTable[a_iIndex] : 0.0f;
}

const TUINT8* TXUIResource::GetCustData(TUINT32 a_uiOffset, TUINT32 a_uiSize) const
{
	// The offset is tested first, so the subtraction cannot go below 0. With 100 bytes held,
	// offset 90 and size 20 fail because only 10 remain.
	TBOOL bInside = a_uiOffset < m_uiCustDataSize && a_uiSize <= m_uiCustDataSize - a_uiOffset;
	TASSERT_SITE(bInside, "a_uiOffset < m_uiCustDataSize", "TASSERT");
	return bInside ? m_pCustData + a_uiOffset : TNULL;
}

XURXUIObjectData* TXUIResource::CreateObjectData(const TXUIResource* a_pResource, TUINT16 a_uiTypeIndex)
{
	if (a_uiTypeIndex == 0 || !a_pResource->IsStringIndex(a_uiTypeIndex)) return TNULL;
	return CreateObjectData(a_pResource->GetString(a_uiTypeIndex));
}

XURXUIObjectData* TXUIResource::CreateObjectData(const TWCHAR* a_wszTypeName)
{
	XURObjectType* pType = FindObjectType(a_wszTypeName);
	// The record is made in the heap current at the time of the call, so during a packed load it
	// lands in the pile.
	return (pType && pType->m_fnCreate) ? pType->m_fnCreate(TXUI::s_pHeap) : TNULL;
}

TUINT32 TXUIResource::GetObjectDataSize(const TXUIResource* a_pResource, TUINT16 a_uiTypeIndex)
{
	if (a_uiTypeIndex == 0 || !a_pResource->IsStringIndex(a_uiTypeIndex)) return 0;
	return GetObjectDataSize(a_pResource->GetString(a_uiTypeIndex));
}

TUINT32 TXUIResource::GetObjectDataSize(const TWCHAR* a_wszTypeName)
{
	XURObjectType* pType = FindObjectType(a_wszTypeName);
	// Rounded the same way as PileBlockSize, so record sizes can be added to the pile's total as
	// they are. 0 when CreateObjectData would make nothing.
	return (pType && pType->m_fnCreate) ? (pType->m_uiSize + 15) & ~15u : 0;
}

TBOOL TXUIResource::SetObjectDataClass(const TWCHAR* a_wszTypeName, t_CreateObjectData a_fnCreate, TUINT32 a_uiSize)
{
	XURObjectType* pType = FindObjectType(a_wszTypeName);
	if (pType == TNULL) return TFALSE;
	// A null creator brings back the built-in class and ignores a_uiSize. An override between
	// GetTotalSize and Parse would make the measured size wrong for that load.
	pType->m_fnCreate = a_fnCreate ? a_fnCreate : pType->m_fnBuiltInCreate;
	pType->m_uiSize = a_fnCreate ? a_uiSize : pType->m_uiBuiltInSize;
	return TTRUE;
}

TBOOL TXUIResource::PushID(const TWCHAR* a_wszId)
{
	if (a_wszId == TNULL) a_wszId = s_wszXUIEmpty;
	TINT iLength = T2String16::Length(a_wszId);
	TINT iSeparator = (m_iIDPathLength > 0) ? 1 : 0;
	// Both limits are checked before anything is written, so a refused push changes nothing and
	// must not be matched by a PopID, which would take off the id before it.
	TBOOL bFits = m_iIDStackCount < ID_STACK_SIZE && m_iIDPathLength + iSeparator + iLength < ID_PATH_SIZE;
	TASSERT_SITE(bFits, "m_oIDComparisonStack.Count() < 32", "TASSERT");
	if (!bFits) return TFALSE;

	// The dot goes only between ids: pushing "a" and then "b" gives "a.b", and the separator was
	// counted in the test above.
	if (iSeparator) m_wszIDPath[m_iIDPathLength++] = u'.';
	memcpy(m_wszIDPath + m_iIDPathLength, a_wszId, size_t(iLength) * sizeof(TWCHAR));
	m_iIDPathLength += iLength;
	m_wszIDPath[m_iIDPathLength] = 0;
	// The stack keeps the pointer, not a copy. The string has to stay alive and unchanged until
	// PopID, which measures it again to shorten the path.
	m_awszIDComparisonStack[m_iIDStackCount++] = a_wszId;
	return TTRUE;
}

void TXUIResource::PopID()
{
	TASSERT(m_iIDStackCount > 1);
	if (m_iIDStackCount <= 1) return;
	const TWCHAR* wszId = m_awszIDComparisonStack[--m_iIDStackCount];
	// Takes off the id and the dot before it: "a.b" of length 3 becomes 3 - 2 = 1. The first id
	// has no dot, so popping "a" gives -1, which the next line raises to 0.
	m_iIDPathLength -= T2String16::Length(wszId) + 1;
	if (m_iIDPathLength < 0) m_iIDPathLength = 0;
	m_wszIDPath[m_iIDPathLength] = 0;
}

const TWCHAR* TXUIResource::LookupIDString() const
{
	// The key is the whole path built by PushID, so the answer depends on which ids are pushed at
	// the moment.
	return m_pStringTable ? m_pStringTable->Lookup(m_wszIDPath) : TNULL;
}

void TXUIResource::SetStringTable(TXUIStringTable* a_pStringTable)
{
	// Outside a pile the resource owns its table and deletes the old one here; in a pile the old
	// one stays until the pile goes.
	if (m_pHeap == TNULL) delete m_pStringTable;
	m_pStringTable = a_pStringTable;
}

void TXUIResource::SetRoot(XURXUIObjectData* a_pRoot)
{
	// Ownership works as in SetStringTable: the new root belongs to the resource from here on.
	if (m_pHeap == TNULL) delete m_pRoot;
	m_pRoot = a_pRoot;
}

// ---- Records and creation ----

TBOOL TXUIResource::IsRootChildOfType(const XURXUIObjectData* a_pRecord, const TWCHAR* a_wszTypeName) const
{
	// Compares the names behind the indices, since a type index has meaning only within this
	// file's string table.
	return a_pRecord != TNULL && T2String16::Compare(GetString(a_pRecord->GetTypeIndex()), a_wszTypeName) == 0;
}

XURXUIObjectData* TXUIResource::FindRootChild(const TWCHAR* a_wszTypeName, const TWCHAR* a_wszName) const
{
	if (m_pRoot == TNULL || a_wszName == TNULL) return TNULL;
	// Looks only at the root's direct children; the first with the right type and id wins, so a
	// later duplicate is not reachable by name.
	for (TUINT32 i = 0; i < m_pRoot->GetNumChildren(); ++i) {
		XURXUIObjectData* pChild = m_pRoot->GetChild(i);
		if (IsRootChildOfType(pChild, a_wszTypeName) &&
		    T2String16::Compare(GetString(pChild->GetIdIndex()), a_wszName) == 0)
			return pChild;
	}
	return TNULL;
}

XURXUIObjectData* TXUIResource::FindSceneData(const TWCHAR* a_wszName) const
{
	return FindRootChild(s_wszXUISceneType, a_wszName);
}

XURXUIObjectData* TXUIResource::FindVisualData(const TWCHAR* a_wszName) const
{
	return FindRootChild(s_wszXUIVisualType, a_wszName);
}

XURXUIObjectData* TXUIResource::GetFirstSceneData() const
{
	if (m_pRoot == TNULL) return TNULL;
	for (TUINT32 i = 0; i < m_pRoot->GetNumChildren(); ++i) {
		if (IsRootChildOfType(m_pRoot->GetChild(i), s_wszXUISceneType)) return m_pRoot->GetChild(i);
	}
	return TNULL;
}

XURXUIObjectData* TXUIResource::GetSceneDataByIndex(TUINT32 a_uiIndex) const
{
	// The index counts all the root's children, not only scenes. With a visual, scene A and scene
	// B, index 2 gives B, while 0 (no scene) and 9 (past the end) both fall back to A.
	if (m_pRoot != TNULL && a_uiIndex < m_pRoot->GetNumChildren() &&
	    IsRootChildOfType(m_pRoot->GetChild(a_uiIndex), s_wszXUISceneType))
		return m_pRoot->GetChild(a_uiIndex);
	return GetFirstSceneData();
}

TXUIScene* TXUIResource::CreateScene(const TWCHAR* a_wszName)
{
	return CreateSceneFromRecord(FindSceneData(a_wszName));
}

TXUIScene* TXUIResource::CreateSceneByIndex(TUINT32 a_uiIndex)
{
	return CreateSceneFromRecord(GetSceneDataByIndex(a_uiIndex));
}

TXUIScene* TXUIResource::CreateSceneFromRecord(XURXUIObjectData* a_pRecord)
{
	if (a_pRecord == TNULL) return TNULL;
	// Building starts with an empty id path. An id left over from an unbalanced PushID would
	// otherwise stand in front of every path looked up for this scene.
	TASSERT(m_iIDStackCount == 1);
	TClass* pClass = a_pRecord->GetClass();
	if (pClass == TNULL || !pClass->IsA(&TGetClass(TXUIScene))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene record whose class is no scene\n");
		return TNULL;
	}
	// Only element-level records carry a run-time class.
	XURXUIElementData* pRecord = static_cast<XURXUIElementData*>(a_pRecord);
	XURXUIControlData* pControlRecord = XURXUIControlData::FromElementData(pRecord);
	// The override is a string index, with 0 for none. It is followed only if a registered class
	// of that name derives from TXUIScene, which the cast below depends on; otherwise the record's
	// own class is used.
	if (pControlRecord != TNULL && pControlRecord->m_uiClassOverride != 0) {
		TClass* pOverride = FindOverrideClass(GetString(pControlRecord->m_uiClassOverride));
		if (pOverride != TNULL && pOverride->IsA(&TGetClass(TXUIScene))) pClass = pOverride;
	}
	TObject* pObject = pClass->CreateObject();
	if (pObject == TNULL) return TNULL;
	TXUIScene* pScene = static_cast<TXUIScene*>(pObject);

	// A scene numbers its named elements from 0.
	TXUIElement::s_iUIDCounter = 0;
	// Both counters are static and shared by all elements. They are set before Create and cleared
	// again after it, so no numbering carries over into what is built next.
	TXUIElement::s_iGenerateUIDs = 0;
	pScene->Create(this, pRecord, TTRUE);
	TXUIElement::s_iUIDCounter = 0;
	TXUIElement::s_iGenerateUIDs = 0;
	// Called last, when Create has returned for the whole scene.
	pScene->OnCreated();
	return pScene;
}

TXUIVisual* TXUIResource::CreateVisual(const TWCHAR* a_wszName)
{
	XURXUIObjectData* pRecord = FindVisualData(a_wszName);
	if (pRecord == TNULL) return TNULL;
	TClass* pClass = pRecord->GetClass();
	// The class is only checked, not used to make the object: the visual is always a plain
	// TXUIVisual. The check also backs the cast of the record to element data below.
	if (pClass == TNULL || !pClass->IsA(&TGetClass(TXUIVisual))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a visual record whose class is no visual\n");
		return TNULL;
	}
	// A skin's elements take no load-order numbers.
	TXUIVisual* pVisual = new (TXUI::s_pHeap) TXUIVisual;
	// Counted up and down instead of set and cleared, so a visual made while another is being
	// built leaves the outer one's state as it was.
	TXUIElement::s_iGenerateUIDs++;
	pVisual->Create(this, static_cast<XURXUIElementData*>(pRecord), TTRUE);
	TXUIElement::s_iGenerateUIDs--;
	TASSERT(TXUIElement::s_iGenerateUIDs >= 0);
	return pVisual;
}

TXUICanvas* TXUIResource::CreateCanvas()
{
	if (m_pRoot == TNULL) return TNULL;
	// Only element-level records carry a run-time class.
	if (m_pRoot->GetClass() == TNULL) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene file whose root is no element\n");
		return TNULL;
	}
	TXUICanvas* pCanvas = new (TXUI::s_pHeap) TXUICanvas;
	// The canvas is made without its children; CreateScene and CreateVisual build those one at a
	// time when asked.
	pCanvas->Create(this, static_cast<XURXUIElementData*>(m_pRoot), TFALSE);
	return pCanvas;
}

TBOOL TXUIResource::RegisterOverrideClass(TClass* a_pClass)
{
	if (a_pClass == TNULL) return TFALSE;
	// Registering a class twice succeeds without a second entry, so a single unregister removes
	// it. False is left for null or a full table.
	for (TINT i = 0; i < s_iNumXUIOverrideClasses; ++i)
		if (s_apXUIOverrideClasses[i] == a_pClass) return TTRUE;
	if (s_iNumXUIOverrideClasses == MAX_OVERRIDE_CLASSES) return TFALSE;
	s_apXUIOverrideClasses[s_iNumXUIOverrideClasses++] = a_pClass;
	return TTRUE;
}

void TXUIResource::UnregisterOverrideClass(TClass* a_pClass)
{
	for (TINT i = 0; i < s_iNumXUIOverrideClasses; ++i) {
		if (s_apXUIOverrideClasses[i] != a_pClass) continue;
		// The last entry fills the gap, so the order of the table may change. That matters only if
		// two registered names are equal apart from case, as the search returns the first match.
		s_apXUIOverrideClasses[i] = s_apXUIOverrideClasses[--s_iNumXUIOverrideClasses];
		return;
	}
}

TClass* TXUIResource::FindOverrideClass(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL || a_wszName[0] == 0) return TNULL;
	const TINT iLength = T2String16::Length(a_wszName);
	// Tested before the copy, because szName has a fixed size; a length of CLASS_NAME_SIZE - 1
	// still leaves room for the terminator.
	if (iLength >= CLASS_NAME_SIZE) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a class override of %d characters names no class\n", iLength);
		return TNULL;
	}
	// The registry's names are 8-bit: each code unit keeps its low byte.
	TCHAR szName[CLASS_NAME_SIZE];
	// Runs up to and including iLength, which copies the terminator as well. Only the low byte
	// counts, so the unit 0x0141 becomes 0x41, the letter A.
	for (TINT i = 0; i <= iLength; ++i) szName[i] = TCHAR(a_wszName[i] & 0xFF);
	for (TINT i = 0; i < s_iNumXUIOverrideClasses; ++i) {
		if (T2String8::CompareNoCase(s_apXUIOverrideClasses[i]->GetName(), szName) == 0)
			return s_apXUIOverrideClasses[i];
	}
	return TNULL;
}

// ---- The packed road ----

void TXUIResource::SetAssetHandlers(TBOOL a_bInstall)
{
	// Uninstalling stores the id that belongs to no running thread, so a later InitResourceAsset
	// call would be refused on whatever thread it came.
	s_oXUIAssetThread = a_bInstall ? std::this_thread::get_id() : std::thread::id();
	TAssetInit::SetHandlers(TMAKEFOUR("txui"), a_bInstall ? &InitResourceAsset : TNULL,
	                        a_bInstall ? &DeinitResourceAsset : TNULL);
}

void TXUIResource::InitResourceAsset(void* a_pAsset)
{
	TXUIResourceAsset* pAsset = static_cast<TXUIResourceAsset*>(a_pAsset);
	// The asset list and TXUI::s_pHeap are changed below without a lock, so this has to stay on
	// one thread.
	if (std::this_thread::get_id() != s_oXUIAssetThread) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene asset is initialised off the UI thread: not registered\n");
		return;
	}
	const TVRB* pVRB = TAssetInit::GetInitialisingVRB();
	// The order matters: the record is shown to lie inside the container before its name pointer
	// is read, and the name is checked before it is logged or compared.
	if (pVRB == TNULL || !TVRBSpan::IsRecord(pVRB, pAsset, sizeof(TXUIResourceAsset)) ||
	    !TVRBSpan::IsString(pVRB, pAsset->m_pszName.Get())) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: a scene asset lies outside its container: not registered\n");
		return;
	}
	const TCHAR* szName = pAsset->m_pszName;
	// An asset that already holds a resource is left as it is, which keeps it from being linked
	// into the list twice.
	if (pAsset->m_pResource != TNULL) return;
	// An upper limit for the scene's size, taken from where the data lies; 0 when it points
	// outside the loaded sections.
	const TUINT32 uiSize = BytesToSectionEnd(*pVRB, pAsset->m_pData.Get());
	// The record is claimed as owned because its resource pointer and links are written below; the
	// name is only read.
	const TAssetInit::Claim aClaims[] = {
	    {pAsset, sizeof(TXUIResourceAsset), TAssetInit::Claim::KIND_OWNED},
	    {szName, TUINT32(T2String8::Length(szName) + 1), TAssetInit::Claim::KIND_READ},
	};
	if (uiSize == 0 || !TAssetInit::ClaimRecord(aClaims, TARRAYSIZE(aClaims))) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the scene asset '%s' has no data of its own: not registered\n",
		           szName);
		return;
	}

	// Made in the normal heap, not in its own pile, because its destructor is what destroys the
	// pile.
	TXUIResource* pResource = new (TXUI::s_pHeap) TXUIResource;
	const TUINT32 uiPileSize = pResource->GetTotalSize(pAsset->m_pData, uiSize);
	TBOOL bLoaded = TFALSE;
	// The pile is created only when measuring succeeded, and gets exactly the measured size.
	TMemoryHeap* pParent = (TXUI::s_pHeap != TNULL) ? TXUI::s_pHeap : TMemory::GetGlobalHeap();
	TMemoryHeap* pPile =
	    (uiPileSize != 0) ? TMemory::CreateSubHeap(pParent, uiPileSize, TMEMORYHEAP_ALLOCASPILE, "xui pile") : TNULL;
	if (pPile != TNULL) {
		// Set before Parse, so that a Release during a failed parse knows the blocks belong to a
		// pile and does not delete them singly.
		pResource->SetHeap(pPile);
		TMemoryHeap* pPrevious = TXUI::s_pHeap;
		// The loaders allocate from TXUI::s_pHeap, so the pile takes its place for the length of
		// the parse. It has to be put back on success and failure alike, before anything else
		// allocates.
		TXUI::s_pHeap = pPile;
		bLoaded = pResource->Parse(pAsset->m_pData, uiSize);
		TXUI::s_pHeap = pPrevious;
	}
	if (!bLoaded) {
		TUtil::Log(TUtil::LOGLEVEL_ERROR, "XUI: the scene asset '%s' is refused: not registered\n", szName);
		// Also destroys the pile if one was made. The asset itself has not been written yet, so it
		// stays unregistered.
		delete pResource;
		return;
	}

	pAsset->m_pResource = pResource;
	pAsset->m_pPrev = TNULL;
	// Goes in at the head, so the old head needs its back link set and the new one has none.
	pAsset->m_pNext = s_pXUIAssets;
	if (s_pXUIAssets != TNULL) s_pXUIAssets->m_pPrev = pAsset;
	s_pXUIAssets = pAsset;
}

void TXUIResource::DeinitResourceAsset(void* a_pAsset)
{
	TXUIResourceAsset* pAsset = static_cast<TXUIResourceAsset*>(a_pAsset);
	// Only a registered asset holds a resource; the others were never written.
	if (pAsset->m_pResource == TNULL) return;
	TBOOL bRegistered = TFALSE;
	// Membership is checked in the list itself, since a non-null pointer in the record does not
	// prove that this class put it there.
	for (TXUIResourceAsset* p = s_pXUIAssets; p != TNULL && !bRegistered; p = p->m_pNext) bRegistered = p == pAsset;
	if (!bRegistered) return;

	delete pAsset->m_pResource.Get();
	// Without a predecessor the asset is the head, so the list's start moves on instead.
	if (pAsset->m_pPrev != TNULL) pAsset->m_pPrev->m_pNext = pAsset->m_pNext;
	else s_pXUIAssets = pAsset->m_pNext;
	if (pAsset->m_pNext != TNULL) pAsset->m_pNext->m_pPrev = pAsset->m_pPrev;
	// Cleared so that the same record can be initialised and linked again later.
	pAsset->m_pResource = TNULL;
	pAsset->m_pNext = TNULL;
	pAsset->m_pPrev = TNULL;
}

TXUIResource* TXUIResource::FindResource(const TCHAR* a_szName)
{
	if (a_szName == TNULL) return TNULL;
	for (TXUIResourceAsset* pAsset = s_pXUIAssets; pAsset != TNULL; pAsset = pAsset->m_pNext) {
		// The newest asset comes first, so of two with the same name, ignoring case, the later one
		// is found until it is removed.
		if (T2String8::CompareNoCase(pAsset->m_pszName, a_szName) == 0) return pAsset->m_pResource;
	}
	return TNULL;
}

const TCHAR* TXUIResource::FindResourceName(const TXUIResource* a_pResource)
{
	// Matches by address. A resource read through Load is not in this list and gives null.
	for (TXUIResourceAsset* pAsset = s_pXUIAssets; pAsset != TNULL; pAsset = pAsset->m_pNext)
		if (pAsset->m_pResource == a_pResource) return pAsset->m_pszName;
	return TNULL;
}

} // namespace Varen
