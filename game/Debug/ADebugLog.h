#pragma once
// A buffered text-file writer for debugging: formatted text collects in memory and is
// appended to the file "<base>.<extension>" in the working folder whenever the buffer fills
// or the owner flushes. Main thread only: all logs share one formatting buffer.

#include "engine/Core/TTypes.h"

class ADebugLog
{
public:
	// Bytes; formatted text is cut to one less.
	static constexpr TINT DEBUGLOG_FMTSTR_BUFLEN = 1024;
	static constexpr TINT DEFAULT_BUFFER_SIZE = 0x4000;
	static constexpr TINT MAX_BASE_NAME_LENGTH = 8;
	static constexpr TINT MAX_FILE_NAME_LENGTH = 254;

	// A negative a_iBufSize takes the default. A buffer that cannot hold one formatted text is
	// reported and enlarged until it can.
	ADebugLog(const TCHAR* a_szBaseName, const TCHAR* a_szExtension, TINT a_iBufSize = -1);
	// Writes what is still buffered.
	~ADebugLog();

	ADebugLog(const ADebugLog&) = delete;
	ADebugLog& operator=(const ADebugLog&) = delete;

	void Printf(const TCHAR* a_szFormat, ...) TFORMAT(2, 3);
	// Appends the buffered bytes to the file, creating it when it does not exist. When it
	// cannot be opened the bytes are reported and dropped.
	void Flush();
	// Empties the file.
	void Clear();

	TINT GetBufferSize() const { return m_iBufSize; }
	TINT GetUsed() const { return m_iUsed; }

private:
	// "<base>.<extension>", cut to MAX_FILE_NAME_LENGTH.
	TCHAR m_szFileName[MAX_FILE_NAME_LENGTH + 1];
	TCHAR* m_pBuffer;
	TINT32 m_iBufSize;
	TINT32 m_iUsed;
};
