/*
 * Finds an entity record's parameters by name or type code and hands out their values; strings,
 * arrays and payloads stay in the loaded file and are pointed to, while vectors are copied.
 * IsContainedIn walks a record and checks what its parameters lead to. Keyed getters that follow a
 * pointer then work in one of two ways: while a FileScope holds a file they test the address
 * against it, and otherwise they rely on the type code that made the earlier check follow that
 * pointer. A getter that fails leaves the caller's output untouched.
 */
#include "game/Entities/AEntityParams.h"

#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TVRB.h"
#include "engine/Varen/T2String8.h"
#include "engine/File/TVRBSpan.h"

using namespace Varen;

namespace {

constexpr TINT ENTITY_PARAMS_MATRIX_FLOATS = 16;
constexpr TINT ENTITY_PARAMS_VECTOR_FLOATS = 4;

// The container of the parameters being read, while a FileScope lives.
const TVRB* s_pScopedFile = TNULL;

// One record of the payload type, which must exist.
template <class T>
TBOOL ContainsPayload(const TVRB& a_rVRB, const T* a_pPayload)
{
	return a_pPayload != TNULL && TVRBSpan::IsArrayOf(&a_rVRB, a_pPayload, 1);
}

// An array may hold integers, floats or vectors; any other element code fails the check, even for
// an empty array.
TBOOL ContainsArrayElements(const TVRB& a_rVRB, const AEntityParam::Array& a_rArray)
{
	const void* pData = a_rArray.m_pData.Get();
	switch (a_rArray.m_iDataType) {
	case AEntityParam::TYPE_INT32: return TVRBSpan::IsArrayOf(&a_rVRB, static_cast<const TINT32*>(pData), a_rArray.m_iCount);
	case AEntityParam::TYPE_FLOAT: return TVRBSpan::IsArrayOf(&a_rVRB, static_cast<const TFLOAT*>(pData), a_rArray.m_iCount);
	case AEntityParam::TYPE_VECTOR4: return TVRBSpan::IsArrayOf(&a_rVRB, static_cast<const TVector4*>(pData), a_rArray.m_iCount);
	default: return TFALSE;
	}
}

TBOOL ContainsReferenceList(const TVRB& a_rVRB, const AEntityParam::ReferenceList* a_pList)
{
	if (!ContainsPayload(a_rVRB, a_pList)) return TFALSE;
	// The count must stay below MAX_REFERENCES, so a list of exactly that many is refused too. It
	// can be read here because the list header was checked first.
	if (a_pList->m_iCount >= AEntityParam::ReferenceList::MAX_REFERENCES) return TFALSE;
	return TVRBSpan::IsArrayOf(&a_rVRB, a_pList->m_pItems.Get(), a_pList->m_iCount);
}

// Each level is checked before it is read through: the header, the array of shape pointers, each
// shape, then its matrix. One bad shape fails the lot.
TBOOL ContainsPhysics(const TVRB& a_rVRB, const AEntityParam::Physics* a_pPhysics)
{
	if (!ContainsPayload(a_rVRB, a_pPhysics)) return TFALSE;
	const TINT32 iShapes = a_pPhysics->m_iShapeCount;
	if (!TVRBSpan::IsArrayOf(&a_rVRB, a_pPhysics->m_pShapes.Get(), iShapes)) return TFALSE;
	for (TINT32 i = 0; i < iShapes; i++) {
		const AEntityParam::PhysicsShape* pShape = a_pPhysics->m_pShapes.Get()[i];
		if (!ContainsPayload(a_rVRB, pShape) || pShape->m_pMatrix.Get() == TNULL ||
		    !TVRBSpan::IsArrayOf(&a_rVRB, pShape->m_pMatrix.Get(), ENTITY_PARAMS_MATRIX_FLOATS))
			return TFALSE;
	}
	return TTRUE;
}

TUINT32 ElementSize(TINT32 a_eElementType)
{
	// Every code but the vector's counts as one 4-byte word.
	return a_eElementType == AEntityParam::TYPE_VECTOR4 ? sizeof(TVector4) : sizeof(TINT32);
}

// The word as a pointer to a_uiSize bytes, when the scoped file holds them or, outside a scope,
// when the parameter's code a_eCode made the file's check follow it; else null.
const void* Follow(const AEntityParam& a_rParam, TINT32 a_eCode, TUINT32 a_uiSize)
{
	const void* pData = a_rParam.m_pData.Get();
	// Inside a scope the type code is not consulted: a parameter with another code is still
	// followed if its address and size fit the file.
	if (s_pScopedFile != TNULL) return TVRBSpan::IsRecord(s_pScopedFile, pData, a_uiSize) ? pData : TNULL;
	return a_rParam.m_iDataType == a_eCode ? pData : TNULL;
}

// The array's elements read as a_eElementType lie in the scoped file or, outside a scope, inside
// the elements the file's check found (of the array's own type).
TBOOL ElementsInside(const AEntityParam::Array& a_rArray, TINT32 a_eElementType)
{
	const void* pData = a_rArray.m_pData.Get();
	const TUINT32 uiSize = ElementSize(a_eElementType);
	// An empty array hands out its data pointer whatever it holds.
	if (a_rArray.m_iCount == 0) return TTRUE;
	// The getters hand out typed pointers that callers read directly, so the address must suit the
	// type. For integers and floats that is a multiple of 4: 0x1008 passes, 0x1006 is refused.
	if (reinterpret_cast<TUINTPTR>(pData) % (a_eElementType == AEntityParam::TYPE_VECTOR4 ? alignof(TVector4) : 4) != 0)
		return TFALSE;
	if (s_pScopedFile != TNULL) return TVRBSpan::IsArray(s_pScopedFile, pData, a_rArray.m_iCount, uiSize);
	// The count stays the same whatever type is asked for, so elements no larger than the stored
	// ones cannot run past the end. Three vectors read as integers use 12 of 48 bytes and pass;
	// three integers read as vectors would need 48 of 12 and fail.
	return uiSize <= ElementSize(a_rArray.m_iDataType);
}

} // namespace

// Scopes nest: each remembers the file it replaced. The current file is one static for the whole
// program, so scopes must end in the reverse order of their start. A null file switches to the
// rules outside a scope.
AEntityParams::FileScope::FileScope(const TVRB* a_pFile) : m_pPrevious(s_pScopedFile)
{
	s_pScopedFile = a_pFile;
}

AEntityParams::FileScope::~FileScope()
{
	s_pScopedFile = m_pPrevious;
}

// The asserts report an element type other than the one asked for, but the result does not rest on
// them: ElementsInside decides whether the array can be read that way. Any code but integer or
// float is taken as vector.
const AEntityParam::Array* AEntityParam::GetTypedArray(TINT32 a_eElementType) const
{
	const Array* pArray = static_cast<const Array*>(Follow(*this, TYPE_ARRAY, sizeof(Array)));
	if (pArray == TNULL) return TNULL;
	switch (a_eElementType) {
	case TYPE_INT32: TASSERT_SITE(TYPE_INT32 == pArray->m_iDataType, "TYPE_INT32 == m_pArray->m_iDataType", "TASSERT"); break;
	case TYPE_FLOAT: TASSERT_SITE(TYPE_FLOAT == pArray->m_iDataType, "TYPE_FLOAT == m_pArray->m_iDataType", "TASSERT"); break;
	default: TASSERT_SITE(TYPE_VECTOR4 == pArray->m_iDataType, "TYPE_VECTOR4 == m_pArray->m_iDataType", "TASSERT"); break;
	}
	return ElementsInside(*pArray, a_eElementType) ? pArray : TNULL;
}

// Gives the element count, or -1 with a_rpData unchanged when the array cannot be read. An empty
// array is a success: it returns 0 and still sets the pointer, which must then not be read
// through.
TINT AEntityParam::GetArray(const TINT32*& a_rpData) const
{
	const Array* pArray = GetTypedArray(TYPE_INT32);
	if (pArray == TNULL) return -1;
	a_rpData = static_cast<const TINT32*>(pArray->m_pData.Get());
	return pArray->m_iCount;
}

TINT AEntityParam::GetArray(const TUINT32*& a_rpData) const
{
	const TINT32* pData;
	TINT iCount = GetArray(pData);
	// pData has no value unless the call succeeded, so it is copied only for a count of 0 or more.
	if (iCount >= 0) a_rpData = reinterpret_cast<const TUINT32*>(pData);
	return iCount;
}

TINT AEntityParam::GetArray(const TFLOAT*& a_rpData) const
{
	const Array* pArray = GetTypedArray(TYPE_FLOAT);
	if (pArray == TNULL) return -1;
	a_rpData = static_cast<const TFLOAT*>(pArray->m_pData.Get());
	return pArray->m_iCount;
}

TINT AEntityParam::GetArray(const TVector4*& a_rpData) const
{
	const Array* pArray = GetTypedArray(TYPE_VECTOR4);
	if (pArray == TNULL) return -1;
	a_rpData = static_cast<const TVector4*>(pArray->m_pData.Get());
	return pArray->m_iCount;
}

// The type code chooses what the word is followed as, and the getters outside a scope count on the
// same choice. A new code whose payload a getter follows needs its own case here, or it would pass
// unchecked through the default. A parameter without a name is accepted; FindParamIndex passes
// over it.
TBOOL AEntityParam::IsContainedIn(const TVRB& a_rVRB) const
{
	if (!(m_szName == TNULL || TVRBSpan::IsString(&a_rVRB, m_szName))) return TFALSE;
	switch (m_iDataType) {
	case TYPE_STRING: return TVRBSpan::IsString(&a_rVRB, static_cast<const TCHAR*>(m_pData.Get()));
	case TYPE_VECTOR4: {
		const TFLOAT* pfVector = static_cast<const TFLOAT*>(m_pData.Get());
		// Checked as four floats and not as one TVector4, since the payload need not have a
		// vector's alignment.
		return pfVector != TNULL && TVRBSpan::IsArrayOf(&a_rVRB, pfVector, ENTITY_PARAMS_VECTOR_FLOATS);
	}
	case TYPE_ARRAY: {
		const Array* pArray = static_cast<const Array*>(m_pData.Get());
		return ContainsPayload(a_rVRB, pArray) && ContainsArrayElements(a_rVRB, *pArray);
	}
	case TYPE_INSTANCELIST:
	case TYPE_NAVSETLIST:
	case TYPE_CAMERALIST: return ContainsReferenceList(a_rVRB, static_cast<const ReferenceList*>(m_pData.Get()));
	case TYPE_PHYSICS: return ContainsPhysics(a_rVRB, static_cast<const Physics*>(m_pData.Get()));
	case TYPE_SOUNDACTION: {
		const SoundAction* pAction = static_cast<const SoundAction*>(m_pData.Get());
		return ContainsPayload(a_rVRB, pAction) && TVRBSpan::IsArrayOf(&a_rVRB, pAction->m_pItems.Get(), pAction->m_iCount);
	}
	case TYPE_RESPAWN: return ContainsPayload(a_rVRB, static_cast<const Respawn*>(m_pData.Get()));
	// Numbers, and codes no getter follows.
	default: return TTRUE;
	}
}

// Names match without regard to case, and the first match wins, so a later parameter of the same
// name is never reached by key. The search is linear; callers that read a value often should keep
// it.
TINT AEntityParams::FindParamIndex(const TCHAR* a_szKey) const
{
	TASSERT(a_szKey != TNULL);
	if (a_szKey == TNULL) return -1;
	for (TINT i = 0; i < m_iParamCount; i++) {
		const TCHAR* szName = m_pParams.Get()[i].m_szName;
		if (szName != TNULL && T2String8::CompareNoCase(szName, a_szKey) == 0) return i;
	}
	return -1;
}

const AEntityParam* AEntityParams::FindParam(const TCHAR* a_szKey) const
{
	TINT iIndex = FindParamIndex(a_szKey);
	return iIndex >= 0 ? &m_pParams.Get()[iIndex] : TNULL;
}

// The word is taken as it stands, without a look at the type code, so the caller must know what
// the key holds. A missing key leaves a_riValue alone, which lets a caller set its default
// beforehand.
TBOOL AEntityParams::GetInt(TINT32& a_riValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	a_riValue = pParam->m_iInt32;
	return TTRUE;
}

TBOOL AEntityParams::GetFloat(TFLOAT& a_rfValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	a_rfValue = pParam->m_fFloat;
	return TTRUE;
}

TBOOL AEntityParams::GetString(const TCHAR*& a_rszValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	const TCHAR* szText = static_cast<const TCHAR*>(pParam->m_pData.Get());
	// In a scope the text itself is tested against the file; outside one, the string code shows
	// that the file's check covered it.
	if (s_pScopedFile != TNULL ? !TVRBSpan::IsString(s_pScopedFile, szText) : pParam->m_iDataType != AEntityParam::TYPE_STRING)
		return TFALSE;
	a_rszValue = szText;
	return TTRUE;
}

TBOOL AEntityParams::GetBool(TBOOL& a_rbValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	TASSERT_SITE(0 == pParam->m_iInt32 || 1 == pParam->m_iInt32,
	             "0 == m_pParams[ i ].m_iInt32 || 1 == m_pParams[ i ].m_iInt32", "TASSERT");
	// Any value but 0 reads as true, so a stored 2 trips the assert and gives true.
	a_rbValue = pParam->m_iInt32 != 0;
	return TTRUE;
}

TBOOL AEntityParams::GetUInt8(TUINT8& a_ruiValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	TASSERT_SITE(0 <= pParam->m_iInt32 && 0xFF >= pParam->m_iInt32,
	             "0 <= m_pParams[ i ].m_iInt32 && 0xFF >= m_pParams[ i ].m_iInt32", "TASSERT");
	// Keeps the low byte of a value out of range: 300 gives 44.
	a_ruiValue = TUINT8(pParam->m_iInt32 & 0xFF);
	return TTRUE;
}

TBOOL AEntityParams::GetInt8(TINT8& a_riValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	TASSERT_SITE(-0x80 <= pParam->m_iInt32 && 0x7F >= pParam->m_iInt32,
	             "-0x80 <= m_pParams[ i ].m_iInt32 && 0x7F >= m_pParams[ i ].m_iInt32", "TASSERT");
	// The low byte is reread as signed: -1 stays -1, while 200, out of range, gives -56.
	a_riValue = TINT8(TUINT8(pParam->m_iInt32 & 0xFF));
	return TTRUE;
}

TBOOL AEntityParams::GetInt16(TINT16& a_riValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	TASSERT_SITE(-0x8000 <= pParam->m_iInt32 && 0x7FFF >= pParam->m_iInt32,
	             "-0x8000 <= m_pParams[ i ].m_iInt32 && 0x7FFF >= m_pParams[ i ].m_iInt32", "TASSERT");
	// Works as GetInt8 does, with 16 bits: 40000 gives -25536.
	a_riValue = TINT16(TUINT16(pParam->m_iInt32 & 0xFFFF));
	return TTRUE;
}

TBOOL AEntityParams::GetSoundID(TINT16& a_riGroup, TINT16& a_riSound, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	// Two signed 16-bit numbers share the word, the group in the high half: 0x00030007 is group 3,
	// sound 7, and a word of -1 gives -1 for both. The unsigned copy keeps the shift free of the
	// sign.
	TUINT32 uiWord = TUINT32(pParam->m_iInt32);
	a_riGroup = TINT16(TUINT16(uiWord >> 16));
	a_riSound = TINT16(TUINT16(uiWord & 0xFFFF));
	return TTRUE;
}

TBOOL AEntityParams::GetVector4(TVector4& a_rvValue, const TCHAR* a_szKey) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	if (pParam == TNULL) return TFALSE;
	TASSERT_SITE(AEntityParam::TYPE_VECTOR4 == pParam->m_iDataType,
	             "AEntityParam::TYPE_VECTOR4 == m_pParams[ i ].m_iDataType", "TASSERT");
	// Follow decides, not the assert above: in a scope, a parameter with another code still gives
	// a vector if its bytes lie in the file.
	const void* pVector = Follow(*pParam, AEntityParam::TYPE_VECTOR4, sizeof(TVector4));
	if (pVector == TNULL) return TFALSE;
	// The payload is only 4-aligned in the file.
	std::memcpy(&a_rvValue, pVector, sizeof(TVector4));
	return TTRUE;
}

// A missing key and an unreadable array both return -1, while 0 means the array is there but
// empty. Testing for a count above 0 covers all three.
TINT AEntityParams::GetInt32Array(const TCHAR* a_szKey, const TINT32*& a_rpData) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	return pParam != TNULL ? pParam->GetArray(a_rpData) : -1;
}

TINT AEntityParams::GetInt32Array(const TCHAR* a_szKey, const TUINT32*& a_rpData) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	return pParam != TNULL ? pParam->GetArray(a_rpData) : -1;
}

TINT AEntityParams::GetFloatArray(const TCHAR* a_szKey, const TFLOAT*& a_rpData) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	return pParam != TNULL ? pParam->GetArray(a_rpData) : -1;
}

TINT AEntityParams::GetVector4Array(const TCHAR* a_szKey, const TVector4*& a_rpData) const
{
	const AEntityParam* pParam = FindParam(a_szKey);
	return pParam != TNULL ? pParam->GetArray(a_rpData) : -1;
}

// Searches by type code, not name, and stops at the first match even if its pointer is null.
// Unlike the keyed getters it tests nothing against a scoped file, so the record must have passed
// IsContainedIn before the result is read through.
const void* AEntityParams::FindPayload(TINT32 a_eType) const
{
	for (TINT i = 0; i < m_iParamCount; i++) {
		const AEntityParam& rParam = m_pParams.Get()[i];
		if (rParam.m_iDataType == a_eType) return rParam.m_pData.Get();
	}
	return TNULL;
}

// A null payload counts as no list. The instance, navigation set and camera lists share one
// layout, so the type code alone tells them apart.
TBOOL AEntityParams::GetInstanceList(const AEntityParam::ReferenceList*& a_rpList) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_INSTANCELIST);
	if (pPayload == TNULL) return TFALSE;
	a_rpList = static_cast<const AEntityParam::ReferenceList*>(pPayload);
	return TTRUE;
}

TBOOL AEntityParams::GetNavSetList(const AEntityParam::ReferenceList*& a_rpList) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_NAVSETLIST);
	if (pPayload == TNULL) return TFALSE;
	a_rpList = static_cast<const AEntityParam::ReferenceList*>(pPayload);
	return TTRUE;
}

TBOOL AEntityParams::GetCameraList(const AEntityParam::ReferenceList*& a_rpList) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_CAMERALIST);
	if (pPayload == TNULL) return TFALSE;
	a_rpList = static_cast<const AEntityParam::ReferenceList*>(pPayload);
	return TTRUE;
}

TBOOL AEntityParams::GetPhysicsData(const AEntityParam::Physics*& a_rpData) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_PHYSICS);
	if (pPayload == TNULL) return TFALSE;
	a_rpData = static_cast<const AEntityParam::Physics*>(pPayload);
	return TTRUE;
}

TBOOL AEntityParams::GetSoundActionData(const AEntityParam::SoundAction*& a_rpData) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_SOUNDACTION);
	if (pPayload == TNULL) return TFALSE;
	a_rpData = static_cast<const AEntityParam::SoundAction*>(pPayload);
	return TTRUE;
}

// As with the other payload getters, the result points into the file's data and must not be used
// after the file is unloaded.
TBOOL AEntityParams::GetRespawnData(const AEntityParam::Respawn*& a_rpData) const
{
	const void* pPayload = FindPayload(AEntityParam::TYPE_RESPAWN);
	if (pPayload == TNULL) return TFALSE;
	a_rpData = static_cast<const AEntityParam::Respawn*>(pPayload);
	return TTRUE;
}

// The parameter array is checked before the loop reads from it, and a single bad parameter fails
// the record.
TBOOL AEntityParams::IsContainedIn(const TVRB& a_rVRB) const
{
	if (!TVRBSpan::IsString(&a_rVRB, m_szClassName)) return TFALSE;
	if (!TVRBSpan::IsArrayOf(&a_rVRB, m_pParams.Get(), m_iParamCount)) return TFALSE;
	for (TINT i = 0; i < m_iParamCount; i++) {
		if (!m_pParams.Get()[i].IsContainedIn(a_rVRB)) return TFALSE;
	}
	return TTRUE;
}
