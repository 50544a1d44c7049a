/*
 * Holds a named value whose type is fixed by the constructor that builds it. The value lives in a
 * byte area inside the object: numbers are copied in and out as raw bytes, a bool uses the first
 * byte, and a string is stored as terminated text. Setters never change the type, so callers must
 * match it. The name is kept as a pointer, so its text must outlive the variable.
 */
#include "game/Console/AConsoleVar.h"

#include <cstring>

#include "engine/Core/TDebug.h"

AConsoleVar::AConsoleVar(const TCHAR* a_szName, TFLOAT a_fDefault) : m_eType(TYPE_FLOAT), m_acValue(), m_szName(a_szName)
{
	std::memcpy(m_acValue, &a_fDefault, sizeof(a_fDefault));
}

AConsoleVar::AConsoleVar(const TCHAR* a_szName, TINT a_iDefault) : m_eType(TYPE_INT), m_acValue(), m_szName(a_szName)
{
	TINT32 iValue = a_iDefault;
	std::memcpy(m_acValue, &iValue, sizeof(iValue));
}

AConsoleVar::AConsoleVar(const TCHAR* a_szName, TBOOL a_bDefault) : m_eType(TYPE_BOOL), m_acValue(), m_szName(a_szName)
{
	m_acValue[0] = a_bDefault ? 1 : 0;
}

AConsoleVar::AConsoleVar(const TCHAR* a_szName, const TCHAR* a_szDefault)
    : m_eType(TYPE_STRING), m_acValue(), m_szName(a_szName)
{
	StoreString(a_szDefault);
}

TINT AConsoleVar::GetInt() const
{
	TASSERT(TYPE_INT == m_eType);
	TINT32 iValue;
	std::memcpy(&iValue, m_acValue, sizeof(iValue));
	return iValue;
}

TFLOAT AConsoleVar::GetFloat() const
{
	TASSERT(TYPE_FLOAT == m_eType);
	TFLOAT fValue;
	std::memcpy(&fValue, m_acValue, sizeof(fValue));
	return fValue;
}

TBOOL AConsoleVar::GetBool() const
{
	TASSERT(TYPE_BOOL == m_eType);
	// Any non-zero byte is true, so an int or float area read as bool stays a valid bool.
	return m_acValue[0] != 0;
}

// Points into the variable itself, so a later SetString changes the text the caller sees.
const TCHAR* AConsoleVar::GetString() const
{
	TASSERT(TYPE_STRING == m_eType);
	return m_acValue;
}

void AConsoleVar::SetInt(TINT a_iValue)
{
	TASSERT(TYPE_INT == m_eType);
	TINT32 iValue = a_iValue;
	std::memcpy(m_acValue, &iValue, sizeof(iValue));
}

void AConsoleVar::SetFloat(TFLOAT a_fValue)
{
	TASSERT(TYPE_FLOAT == m_eType);
	std::memcpy(m_acValue, &a_fValue, sizeof(a_fValue));
}

void AConsoleVar::SetBool(TBOOL a_bValue)
{
	TASSERT(TYPE_BOOL == m_eType);
	m_acValue[0] = a_bValue ? 1 : 0;
}

void AConsoleVar::SetString(const TCHAR* a_szValue)
{
	TASSERT(TYPE_STRING == m_eType);
	StoreString(a_szValue);
}

// Longer text is cut: 40 characters keep the first 31, with the terminator at index 31. Null
// stores an empty string.
void AConsoleVar::StoreString(const TCHAR* a_szValue)
{
	TINT i = 0;
	if (a_szValue != TNULL) {
		for (; i < VALUE_SIZE - 1 && a_szValue[i] != '\0'; i++) m_acValue[i] = a_szValue[i];
	}
	m_acValue[i] = '\0';
}
