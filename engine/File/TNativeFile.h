#pragma once
// A file of the operating system. Reads go through one block buffer of BUFFER_SIZE bytes at
// multiples of BUFFER_SIZE; small writes gather in a write buffer of up to BUFFER_SIZE - 1
// bytes. Bytes wait in the write buffer only while the position equals the operating
// system's file pointer. MODE_NOBUFFER opens without either buffer.
// A buffered MODE_CREATE file is written under a temporary name and renamed over its own
// name when it is closed, so an interrupted write never leaves half a file.

#include "engine/File/TFile.h"
#include "platform/win32/Win32File.h"

namespace Varen {

class TNativeFile : public TFile
{
public:
	static constexpr TINT BUFFER_SIZE = 2048;

	explicit TNativeFile(TFileSystem* a_pFileSystem);
	// Does not close: TNativeFileSystem::DestroyFile does.
	~TNativeFile() override;

	TNativeFile(const TNativeFile&) = delete;
	TNativeFile& operator=(const TNativeFile&) = delete;

	TBOOL Open(const TString8& a_rName, TUINT16 a_uiMode);
	// Writes out pending bytes and closes; a temporarily named file then replaces its target,
	// unless its bytes could not all be written.
	void Close();

	TINT Read(void* a_pDestination, TINT a_iSize) override;
	TINT Write(const void* a_pSource, TINT a_iSize) override;
	TINT Tell() override;
	void Flush() override;
	TINT GetSize() override;
	TUINT64 GetDate() override;
	TINT GetCChar() override;
	TINT GetWChar() override;
	TINT PutCChar(TCHAR a_cCharacter) override;
	TINT PutWChar(TWCHAR a_cCharacter) override;
	TINT VPrintf(const TCHAR* a_szFormat, va_list a_vargs) override;
	TINT VWPrintf(const TWCHAR* a_szFormat, va_list a_vargs) override;

	TBOOL IsWriteBuffered() const { return m_bWriteBuffered; }
	TINT GetWriteBufferUsed() const { return m_iWriteBufferUsed; }

protected:
	// Positions past the end are allowed; before the start become 0.
	TBOOL SeekFrom(TINT a_iOffset, TINT a_iOrigin) override;

private:
	// Bytes written, 0 when none waited or writing failed (they are then kept).
	TINT FlushWriteBuffer();
	TINT ReadUnbuffered(void* a_pDestination, TINT a_iSize);
	TBOOL LoadBuffer(TINT a_iBlock);
	// Moves the operating system's pointer to the position unless it is there already.
	TBOOL SyncRealPosition();
	void FreeBuffers();

	Win32::HANDLE m_hFile;
	TINT32 m_iPosition;
	TINT32 m_iRealPosition;
	TINT32 m_iBufferPosition;
	TINT32 m_iBufferSize;
	TUINT8* m_pBuffer;
	TUINT8* m_pWriteBuffer;
	TINT32 m_iWriteBufferUsed;
	TBOOL m_bWriteBuffered;
	// Set while the file is written under a temporary name: the name it replaces on close.
	TString8 m_sReplacePath;
	TString8 m_sTempPath;
	TBOOL m_bWriteFailed;
};

} // namespace Varen
