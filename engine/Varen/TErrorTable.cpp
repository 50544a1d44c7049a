#include "engine/Varen/TErrorTable.h"

#include <cstdarg>
#include <cstring>

#include "engine/Varen/T2String8.h"

namespace Varen {

TErrorTable::TErrorTable(TINT a_iBufferSize, TINT a_iMaxEntries)
	: m_pcBuffer(TNULL), m_iBufferSize(a_iBufferSize < 0 ? 0 : a_iBufferSize), m_piOffsets(TNULL),
	  m_iMaxEntries(a_iMaxEntries < 0 ? 0 : a_iMaxEntries), m_iBytesUsed(0), m_iCount(0)
{
	m_pcBuffer = new TCHAR[m_iBufferSize];
	m_piOffsets = new TINT[m_iMaxEntries];
}

TErrorTable::~TErrorTable()
{
	delete[] m_pcBuffer;
	delete[] m_piOffsets;
}

void TErrorTable::AddError(const TCHAR* a_szFormat, ...)
{
	if (m_iCount >= m_iMaxEntries || m_iBytesUsed >= m_iBufferSize) return;

	TCHAR szMessage[FORMAT_BUFFER_SIZE];
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = T2String8::FormatV(szMessage, FORMAT_BUFFER_SIZE, a_szFormat, vargs);
	va_end(vargs);
	if (iResult <= 0) return;

	// A text of exactly the buffer's size was cut by one character.
	TINT iLength = T2String8::Length(szMessage);
	// The terminator must fit too, or reading the entry back would run past the buffer.
	if (iLength + 1 > m_iBufferSize - m_iBytesUsed) return;

	m_piOffsets[m_iCount] = m_iBytesUsed;
	memcpy(m_pcBuffer + m_iBytesUsed, szMessage, iLength + 1);
	m_iBytesUsed += iLength + 1;
	m_iCount++;
}

const TCHAR* TErrorTable::GetErrorString(TINT a_iIndex) const
{
	if (a_iIndex < 0 || a_iIndex >= m_iCount) return "invalid error id";
	return m_pcBuffer + m_piOffsets[a_iIndex];
}

} // namespace Varen
