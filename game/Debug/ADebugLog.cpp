/*
 * Text passes from one shared scratch buffer into the log's own memory and on to disk. Each flush
 * opens the file, seeks to its end, writes and closes it, so no handle is held between writes.
 * Printf depends on the constructor's minimum buffer size: after a flush, one text of at most 1023
 * characters must fit.
 */
#include "game/Debug/ADebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/Core/TMemory.h"
#include "engine/File/TFile.h"
#include "engine/Varen/TString8.h"

namespace {

TCHAR s_acFormatBuffer[ADebugLog::DEBUGLOG_FMTSTR_BUFLEN];

} // namespace

ADebugLog::ADebugLog(const TCHAR* a_szBaseName, const TCHAR* a_szExtension, TINT a_iBufSize)
    : m_pBuffer(TNULL),
      m_iBufSize(a_iBufSize < 0 ? DEFAULT_BUFFER_SIZE : a_iBufSize),
      m_iUsed(0)
{
	std::snprintf(m_szFileName, sizeof(m_szFileName), "%s.%s", a_szBaseName, a_szExtension);
	TASSERT(m_iBufSize > DEBUGLOG_FMTSTR_BUFLEN);
	// Every formatted text must fit an empty buffer.
	if (m_iBufSize <= DEBUGLOG_FMTSTR_BUFLEN) m_iBufSize = DEBUGLOG_FMTSTR_BUFLEN + 1;
	TINT iBaseNameLen = TINT(std::strlen(a_szBaseName));
	TASSERT_MSG(iBaseNameLen <= 8, "Max filename len (8) exceeded.");
	// The routed allocation reaches the global heap, or the C run time before and after it.
	m_pBuffer = static_cast<TCHAR*>(Varen::TMemory::AllocAligned(4, TUINT32(m_iBufSize)));
}

ADebugLog::~ADebugLog()
{
	Flush();
	Varen::TMemory::Free(m_pBuffer);
}

void ADebugLog::Printf(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	std::vsnprintf(s_acFormatBuffer, DEBUGLOG_FMTSTR_BUFLEN, a_szFormat, vargs);
	va_end(vargs);

	TINT iLength = TINT(std::strlen(s_acFormatBuffer));
	// With 16384 bytes and 16000 used, 384 are left, so a text of 500 flushes first and is then
	// copied to offset 0.
	if (m_iBufSize - m_iUsed < iLength) Flush();
	std::memcpy(m_pBuffer + m_iUsed, s_acFormatBuffer, size_t(iLength));
	m_iUsed += iLength;
	if (m_iUsed >= m_iBufSize) Flush();
}

void ADebugLog::Flush()
{
	if (m_iUsed <= 0) return;
	TINT iBytes = m_iUsed;
	// Reset before the file is opened, so that Printf finds an empty buffer even when opening
	// fails.
	m_iUsed = 0;

	Varen::TString8 strName(m_szFileName);
	// Tried without MODE_CREATE first, because creating is how Clear empties the file and would
	// lose the earlier text.
	Varen::TFile* pFile = Varen::TFile::Create(strName, Varen::TFile::MODE_WRITE | Varen::TFile::MODE_NOBUFFER);
	if (pFile == TNULL) {
		pFile = Varen::TFile::Create(
		    strName, Varen::TFile::MODE_CREATE | Varen::TFile::MODE_WRITE | Varen::TFile::MODE_NOBUFFER);
	}
	TASSERT(pFile != TNULL);
	if (pFile == TNULL) return;
	pFile->Seek(0, Varen::TFile::TSEEK_END);
	pFile->Write(m_pBuffer, iBytes);
	Varen::TFile::Destroy(pFile);
}

void ADebugLog::Clear()
{
	Varen::TFile* pFile = Varen::TFile::Create(Varen::TString8(m_szFileName), Varen::TFile::MODE_CREATE | Varen::TFile::MODE_WRITE);
	TASSERT(pFile != TNULL);
	if (pFile != TNULL) Varen::TFile::Destroy(pFile);
}
