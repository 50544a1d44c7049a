#include "engine/XUI/TXUIResource.h"

#include <cmath>
#include <cstring>

#include "engine/Varen/T2String16.h"
#include "engine/Varen/TUtil.h"
#include "engine/XUI/TXUI.h"
#include "engine/XUI/TXUIReader.h"
#include "engine/XUI/TXUIStringTable.h"
#include "engine/XUI/XURXUIElementData.h"

namespace Varen {

namespace {

struct XURObjectType
{
	const TWCHAR* m_wszName;
	TXUIResource::t_CreateObjectData m_fnCreate;
	TUINT32 m_uiSize;
};

// The scene file's type names, searched in this order. A record class fills its entry.
XURObjectType s_aXURObjectTypes[TXUIResource::NUM_OBJECT_TYPES] = {
    {u"XuiCanvas", TNULL, 0},         {u"XuiScene", TNULL, 0},         {u"XuiTabScene", TNULL, 0},
    {u"XuiFigure", TNULL, 0},         {u"XuiVisual", TNULL, 0},        {u"XuiImage", TNULL, 0},
    {u"XuiText", TNULL, 0},           {u"XuiButton", TNULL, 0},        {u"XuiGroup", TNULL, 0},
    {u"XuiImagePresenter", TNULL, 0}, {u"XuiTextPresenter", TNULL, 0}, {u"XuiNineGrid", TNULL, 0},
    {u"XuiSoundXAudio", TNULL, 0},    {u"XuiSoundXACT", TNULL, 0},     {u"XuiLabel", TNULL, 0},
    {u"XuiEdit", TNULL, 0},           {u"XuiMessageBoxButton", TNULL, 0}, {u"XuiNavButton", TNULL, 0},
    {u"XuiBackButton", TNULL, 0},     {u"XuiRadioButton", TNULL, 0},   {u"XuiCheckbox", TNULL, 0},
    {u"XuiProgressBar", TNULL, 0},    {u"XuiSlider", TNULL, 0},        {u"XuiList", TNULL, 0},
    {u"XuiCommonList", TNULL, 0},     {u"XuiRadioGroup", TNULL, 0},    {u"XuiScrollEnd", TNULL, 0},
    {u"XuiCaret", TNULL, 0},          {u"XuiListItem", TNULL, 0},      {u"XuiHtmlPresenter", TNULL, 0},
    {u"XuiHtmlElement", TNULL, 0},    {u"XuiHtmlControl", TNULL, 0},   {u"XuiControl", TNULL, 0},
    {u"XuiVideo", TNULL, 0},
};

XURObjectType* FindObjectType(const TWCHAR* a_wszName)
{
	if (a_wszName == TNULL) return TNULL;
	for (XURObjectType& rType : s_aXURObjectTypes) {
		if (T2String16::Compare(rType.m_wszName, a_wszName) == 0) return &rType;
	}
	return TNULL;
}

constexpr TWCHAR s_wszXUIEmpty[] = u"";

} // namespace

TXUIResource::TXUIResource()
    : m_pHeap(TNULL), m_asStringTable(TNULL), m_uiNumStrings(0), m_avVectorTable(TNULL), m_uiNumVectors(0),
      m_aqZRotTable(TNULL), m_uiNumRotations(0), m_pCustData(TNULL), m_uiCustDataSize(0), m_pRoot(TNULL),
      m_pStringTable(TNULL), m_iIDPathLength(0), m_iIDStackCount(1)
{
	m_wszIDPath[0] = 0;
	m_awszIDComparisonStack[0] = TNULL;
}

TXUIResource::~TXUIResource()
{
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
		for (TUINT32 i = 0; i < m_uiNumStrings; ++i) delete[] m_asStringTable[i];
		delete[] m_asStringTable;
		delete[] m_avVectorTable;
		delete[] m_aqZRotTable;
		delete[] m_pCustData;
		delete m_pRoot;
		delete m_pStringTable;
	}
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

TBOOL TXUIResource::LoadStringTable(TXUIReader& a_rReader)
{
	if (m_asStringTable != TNULL) return a_rReader.Fail("a second string table");

	// Count first: each string is its u16 length and that many units.
	const TUINT8* pBytes = a_rReader.GetPosition();
	TUINT32 uiSize = a_rReader.GetRemaining();
	TUINT32 uiCount = 0;
	for (TUINT32 uiOffset = 0; uiOffset < uiSize; ++uiCount) {
		if (uiSize - uiOffset < 2) return a_rReader.Fail("string length past the section");
		TUINT32 uiUnits = TUINT32((pBytes[uiOffset] << 8) | pBytes[uiOffset + 1]);
		uiOffset += 2;
		if (uiUnits > (uiSize - uiOffset) / 2) return a_rReader.Fail("string past the section");
		uiOffset += uiUnits * 2;
		if (uiCount + 1 >= TUINT16_MAX) return a_rReader.Fail("more strings than 16-bit indices reach");
	}

	m_asStringTable = new (TXUI::s_pHeap) TWCHAR*[uiCount + 1];
	m_uiNumStrings = uiCount + 1;
	m_asStringTable[0] = new (TXUI::s_pHeap) TWCHAR[1];
	m_asStringTable[0][0] = 0;
	for (TUINT32 i = 1; i <= uiCount; ++i) {
		TUINT16 uiLength;
		a_rReader.ReadUInt16(uiLength);
		TWCHAR* wszString = new (TXUI::s_pHeap) TWCHAR[uiLength + 1];
		a_rReader.ReadUInt16Array(reinterpret_cast<TUINT16*>(wszString), uiLength);
		wszString[uiLength] = 0;
		m_asStringTable[i] = wszString;
	}
	return !a_rReader.HasFailed();
}

TBOOL TXUIResource::LoadVectorTable(TXUIReader& a_rReader)
{
	if (m_avVectorTable != TNULL) return a_rReader.Fail("a second vector table");
	if (a_rReader.GetRemaining() % VECTOR_FILE_SIZE != 0) return a_rReader.Fail("vector section not a multiple of 12");
	TUINT32 uiCount = a_rReader.GetRemaining() / VECTOR_FILE_SIZE;
	if (uiCount == 0) return TTRUE;
	m_avVectorTable = new (TXUI::s_pHeap) TVector2[uiCount];
	m_uiNumVectors = uiCount;
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TVector2& rvVector = m_avVectorTable[i];
		a_rReader.ReadFloat(rvVector.x);
		a_rReader.ReadFloat(rvVector.y);
		a_rReader.Skip(4);
	}
	return !a_rReader.HasFailed();
}

TBOOL TXUIResource::LoadQuaternionTable(TXUIReader& a_rReader)
{
	if (m_aqZRotTable != TNULL) return a_rReader.Fail("a second rotation table");
	if (a_rReader.GetRemaining() % QUATERNION_FILE_SIZE != 0) return a_rReader.Fail("rotation section not a multiple of 16");
	TUINT32 uiCount = a_rReader.GetRemaining() / QUATERNION_FILE_SIZE;
	if (uiCount == 0) return TTRUE;
	// The count is set once every entry is read, so a refused table holds none.
	m_aqZRotTable = new (TXUI::s_pHeap) TFLOAT[uiCount];
	for (TUINT32 i = 0; i < uiCount; ++i) {
		TFLOAT fX, fY, fZ, fW;
		a_rReader.ReadFloat(fX);
		a_rReader.ReadFloat(fY);
		a_rReader.ReadFloat(fZ);
		a_rReader.ReadFloat(fW);
		// The Z angle of the rotation's Euler angles, negated: t for a rotation about Z by t.
		TFLOAT fAngle = std::atan2(2.0f * (fZ * fW - fX * fY), 1.0f - 2.0f * (fY * fY + fZ * fZ));
		if (std::isnan(fAngle)) return a_rReader.Fail("rotation that is not a number");
		m_aqZRotTable[i] = fAngle;
	}
	m_uiNumRotations = uiCount;
	return TTRUE;
}

TBOOL TXUIResource::LoadCustData(TXUIReader& a_rReader)
{
	if (m_pCustData != TNULL) return a_rReader.Fail("a second custom-data block");
	TUINT32 uiSize = a_rReader.GetRemaining();
	if (uiSize == 0) return TTRUE;
	m_pCustData = new (TXUI::s_pHeap) TUINT8[uiSize];
	memcpy(m_pCustData, a_rReader.GetPosition(), uiSize);
	m_uiCustDataSize = uiSize;
	return a_rReader.Skip(uiSize);
}

const TWCHAR* TXUIResource::GetString(TUINT16 a_uiIndex) const
{
	if (a_uiIndex == 0) return s_wszXUIEmpty;
	TBOOL bInside = a_uiIndex < m_uiNumStrings;
	TASSERT_SITE(bInside, "a_uiIndex < m_uiNumStrings", "TASSERT");
	return bInside ? m_asStringTable[a_uiIndex] : s_wszXUIEmpty;
}

TVector2 TXUIResource::GetVector(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= -1);
	TBOOL bInside = a_iIndex >= 0 && TUINT32(a_iIndex) < m_uiNumVectors;
	TASSERT_SITE(bInside || a_iIndex == -1, "a_iIndex < m_uiNumVectors", "TASSERT");
	return bInside ? m_avVectorTable[a_iIndex] : TVector2(0.0f, 0.0f);
}

TFLOAT TXUIResource::GetZRotation(TINT a_iIndex) const
{
	TASSERT(a_iIndex >= -1);
	TBOOL bInside = a_iIndex >= 0 && TUINT32(a_iIndex) < m_uiNumRotations;
	TASSERT_SITE(bInside || a_iIndex == -1, "a_iIndex < m_uiNumRotations", "TASSERT");
	return bInside ? m_aqZRotTable[a_iIndex] : 0.0f;
}

const TUINT8* TXUIResource::GetCustData(TUINT32 a_uiOffset, TUINT32 a_uiSize) const
{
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
	return (pType && pType->m_fnCreate) ? (pType->m_uiSize + 15) & ~15u : 0;
}

TBOOL TXUIResource::SetObjectDataClass(const TWCHAR* a_wszTypeName, t_CreateObjectData a_fnCreate, TUINT32 a_uiSize)
{
	XURObjectType* pType = FindObjectType(a_wszTypeName);
	if (pType == TNULL) return TFALSE;
	pType->m_fnCreate = a_fnCreate;
	pType->m_uiSize = a_fnCreate ? a_uiSize : 0;
	return TTRUE;
}

TBOOL TXUIResource::PushID(const TWCHAR* a_wszId)
{
	if (a_wszId == TNULL) a_wszId = s_wszXUIEmpty;
	TINT iLength = T2String16::Length(a_wszId);
	TINT iSeparator = (m_iIDPathLength > 0) ? 1 : 0;
	TBOOL bFits = m_iIDStackCount < ID_STACK_SIZE && m_iIDPathLength + iSeparator + iLength < ID_PATH_SIZE;
	TASSERT_SITE(bFits, "m_oIDComparisonStack.Count() < 32", "TASSERT");
	if (!bFits) return TFALSE;

	if (iSeparator) m_wszIDPath[m_iIDPathLength++] = u'.';
	memcpy(m_wszIDPath + m_iIDPathLength, a_wszId, size_t(iLength) * sizeof(TWCHAR));
	m_iIDPathLength += iLength;
	m_wszIDPath[m_iIDPathLength] = 0;
	m_awszIDComparisonStack[m_iIDStackCount++] = a_wszId;
	return TTRUE;
}

void TXUIResource::PopID()
{
	TASSERT(m_iIDStackCount > 1);
	if (m_iIDStackCount <= 1) return;
	const TWCHAR* wszId = m_awszIDComparisonStack[--m_iIDStackCount];
	m_iIDPathLength -= T2String16::Length(wszId) + 1;
	if (m_iIDPathLength < 0) m_iIDPathLength = 0;
	m_wszIDPath[m_iIDPathLength] = 0;
}

const TWCHAR* TXUIResource::GetLocalisedString() const
{
	return m_pStringTable ? m_pStringTable->Lookup(m_wszIDPath) : TNULL;
}

void TXUIResource::SetStringTable(TXUIStringTable* a_pStringTable)
{
	if (m_pHeap == TNULL) delete m_pStringTable;
	m_pStringTable = a_pStringTable;
}

void TXUIResource::SetRoot(XURXUIObjectData* a_pRoot)
{
	if (m_pHeap == TNULL) delete m_pRoot;
	m_pRoot = a_pRoot;
}

} // namespace Varen
