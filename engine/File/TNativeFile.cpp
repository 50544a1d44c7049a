/*
 * Reads and writes a Win32 file handle through a block-aligned read buffer and a separate write
 * buffer. m_iPosition is the caller's place and m_iRealPosition the handle's; they may differ
 * after a seek or buffered read, and are brought together before the next direct transfer.
 * Buffered writes advance neither until they are flushed, so reading, seeking, telling and sizing
 * flush first. A buffered file being created is written under a temporary name and takes its real
 * name in Close.
 */
#include "engine/File/TNativeFile.h"

#include <atomic>
#include <cstring>

#include "engine/Core/TDebug.h"

namespace Varen {

namespace {

// The largest file offset a 32-bit position reaches.
constexpr TINT64 MAX_POSITION = TINT32_MAX;

// Gives files opened at the same time different temporary names, even for one target and from
// several threads.
std::atomic<TUINT32> s_uiTempCounter{ 0 };

// Rounds down to a block start, which needs BUFFER_SIZE to be a power of two. With 4096-byte
// blocks, offset 5000 gives 4096.
TINT BlockOf(TINT64 a_iOffset)
{
	return static_cast<TINT>(a_iOffset & ~static_cast<TINT64>(TNativeFile::BUFFER_SIZE - 1));
}

} // namespace

TNativeFile::TNativeFile(TFileSystem* a_pFileSystem)
    : TFile(a_pFileSystem)
    , m_hFile(Win32::INVALID_HANDLE_VALUE)
    , m_iPosition(-1)
    , m_iRealPosition(-1)
    , m_iBufferPosition(-1)
    , m_iBufferSize(0)
    , m_pBuffer(TNULL)
    , m_pWriteBuffer(TNULL)
    , m_iWriteBufferUsed(0)
    , m_bWriteBuffered(TTRUE)
    , m_bWriteFailed(TFALSE)
{
}

TNativeFile::~TNativeFile()
{
	// Only a file that was never opened, or was closed, gets here through DestroyFile.
	FreeBuffers();
}

TBOOL TNativeFile::Open(const TString8& a_rName, TUINT16 a_uiMode)
{
	TString8 sPath = GetFileSystem()->MakeInternalPath(a_rName);

	TUINT32 uiAccess = 0;
	if (a_uiMode & MODE_READ)
		uiAccess = Win32::GENERIC_READ;
	if (a_uiMode & MODE_WRITE)
		uiAccess |= Win32::GENERIC_WRITE;
	if (a_uiMode & MODE_READWRITE)
		uiAccess = Win32::GENERIC_READ | Win32::GENERIC_WRITE;

	TUINT32 uiShare = 0;
	// Without MODE_CREATE the file must already exist; CREATE_ALWAYS makes it or empties it.
	TUINT32 uiDisposition = Win32::OPEN_EXISTING;
	if (a_uiMode & MODE_CREATE)
	{
		uiShare = Win32::FILE_SHARE_READ;
		uiDisposition = Win32::CREATE_ALWAYS;
		if (uiAccess == 0)
			uiAccess = Win32::GENERIC_WRITE;
	}
	// Readers admit other readers, whereas an existing file opened for writing is shared with
	// nobody.
	if (!(uiAccess & Win32::GENERIC_WRITE))
		uiShare |= Win32::FILE_SHARE_READ;

	// Unbuffered files (logs) must show what they hold while they are written, so only
	// buffered ones go through a temporary name.
	TBOOL bReplace = (a_uiMode & MODE_CREATE) && !(a_uiMode & MODE_NOBUFFER);
	if (bReplace)
	{
		m_sReplacePath = sPath;
		// "a.dat" becomes "a.dat.~0.tmp" for the first such file, in the same folder as its
		// target.
		m_sTempPath = TString8::FromFormat("%s.~%u.tmp", sPath.GetString(), s_uiTempCounter.fetch_add(1));
	}
	const TString8& rOpenPath = bReplace ? m_sTempPath : sPath;
	m_hFile = Win32::CreateFileA(rOpenPath, uiAccess, uiShare, uiDisposition, Win32::FILE_ATTRIBUTE_NORMAL);
	if (m_hFile == Win32::INVALID_HANDLE_VALUE)
	{
		// A temporary path left behind would make Close of a later unbuffered open on this object
		// move or delete that file.
		m_sReplacePath.FreeBuffer();
		m_sTempPath.FreeBuffer();
		return TFALSE;
	}

	m_iPosition = 0;
	m_iRealPosition = 0;
	m_iBufferPosition = -1;
	m_iBufferSize = 0;
	m_iWriteBufferUsed = 0;
	m_bWriteFailed = TFALSE;
	if (a_uiMode & MODE_NOBUFFER)
	{
		// Both buffer pointers stay null, which sends Read and Write directly to the handle.
		m_bWriteBuffered = TFALSE;
	}
	else
	{
		m_pBuffer = new TUINT8[BUFFER_SIZE];
		m_pWriteBuffer = new TUINT8[BUFFER_SIZE];
		m_bWriteBuffered = TTRUE;
	}
	return TTRUE;
}

void TNativeFile::Close()
{
	if (m_hFile == Win32::INVALID_HANDLE_VALUE)
		return;
	FlushWriteBuffer();
	// A flush that fails to position the handle leaves its bytes behind without setting the flag,
	// so it is set here.
	if (m_iWriteBufferUsed > 0)
		m_bWriteFailed = TTRUE;
	// Closed before the move, because Win32 refuses to rename a file that is open without delete
	// sharing.
	Win32::CloseFileHandle(m_hFile);

	if (m_sTempPath.Length() > 0)
	{
		// A file whose bytes did not all reach the disk leaves the old one in place.
		if (m_bWriteFailed || !Win32::MoveFileReplaceA(m_sTempPath, m_sReplacePath))
			Win32::DeleteFileA(m_sTempPath);
		m_sTempPath.FreeBuffer();
		m_sReplacePath.FreeBuffer();
	}

	m_hFile = Win32::INVALID_HANDLE_VALUE;
	m_iPosition = -1;
	m_iRealPosition = -1;
	m_iBufferPosition = -1;
	m_iBufferSize = 0;
	m_iWriteBufferUsed = 0;
	FreeBuffers();
}

TINT TNativeFile::Read(void* a_pDestination, TINT a_iSize)
{
	FlushWriteBuffer();
	if (a_iSize < 1)
		return 0;
	if (m_pBuffer == TNULL)
		return ReadUnbuffered(a_pDestination, a_iSize);
	if (m_iPosition < 0)
		return 0;
	// Keeps the end of the read within a 32-bit position.
	if (m_iPosition + static_cast<TINT64>(a_iSize) > MAX_POSITION)
		a_iSize = static_cast<TINT>(MAX_POSITION - m_iPosition);

	TUINT8* pDestination = static_cast<TUINT8*>(a_pDestination);
	TINT iFirstBlock = BlockOf(m_iPosition);
	TINT iLastBlock = BlockOf(static_cast<TINT64>(m_iPosition) + a_iSize);
	TINT iBlock = iFirstBlock;
	TINT iResult = 0;

	// A read crossing blocks takes what the buffer has, reads up to the last block directly into
	// the destination, and takes the tail through the buffer. With 4096-byte blocks and block 0
	// loaded, 10000 bytes from 1000 are 3096 + 4096 + 2808.
	if (iFirstBlock != iLastBlock)
	{
		if (iFirstBlock == m_iBufferPosition)
		{
			TINT iAvailable = m_iBufferSize - (m_iPosition - iFirstBlock);
			if (iAvailable > 0)
			{
				memcpy(pDestination, m_pBuffer + (m_iPosition - iFirstBlock), iAvailable);
				m_iPosition += iAvailable;
				iResult += iAvailable;
			}
		}
		TINT iWanted = iLastBlock - m_iPosition;
		if (iWanted > 0)
		{
			TINT iRead = ReadUnbuffered(pDestination + iResult, iWanted);
			iResult += iRead;
			// A short read means the end of the file or an error, so the tail is not attempted.
			if (iRead < iWanted)
				return iResult;
		}
		iBlock = iLastBlock;
	}

	// A read ending exactly on a block boundary is already complete, and the next block is not
	// loaded.
	if (iResult == a_iSize || !LoadBuffer(iBlock))
		return iResult;

	TINT iOffset = m_iPosition - iBlock;
	TINT iCount = a_iSize - iResult;
	// Beyond the end of the file this becomes negative or zero, and nothing is copied.
	if (iCount > m_iBufferSize - iOffset)
		iCount = m_iBufferSize - iOffset;
	if (iCount > 0)
	{
		memcpy(pDestination + iResult, m_pBuffer + iOffset, iCount);
		m_iPosition += iCount;
		iResult += iCount;
	}
	return iResult;
}

TINT TNativeFile::Write(const void* a_pSource, TINT a_iSize)
{
	if (a_iSize < 1)
		return 0;
	if (m_iRealPosition != m_iPosition)
	{
		TASSERT(TFALSE == m_bWriteBuffered || m_iWriteBufferUsed == 0);
		if (!SyncRealPosition())
			return 0;
	}

	if (m_bWriteBuffered && m_pWriteBuffer != TNULL)
	{
		// Buffered bytes never exceed BUFFER_SIZE - 1. Larger requests go straight to the file,
		// after the pending bytes so that the order is kept.
		if (a_iSize + m_iWriteBufferUsed > BUFFER_SIZE - 1)
		{
			FlushWriteBuffer();
			// Bytes that could not be written out still fill the buffer.
			if (m_iWriteBufferUsed > 0)
				return 0;
		}
		if (a_iSize < BUFFER_SIZE)
		{
			// The result counts bytes accepted, not bytes on disk; a write error during a later
			// flush is recorded in m_bWriteFailed.
			memcpy(m_pWriteBuffer + m_iWriteBufferUsed, a_pSource, a_iSize);
			m_iWriteBufferUsed += a_iSize;
			return a_iSize;
		}
	}

	TUINT32 uiWritten = 0;
	TBOOL bWritten = Win32::WriteFile(m_hFile, a_pSource, static_cast<TUINT32>(a_iSize), &uiWritten);
	// Drops the read block if the written range overlaps it. The test needs the start position, so
	// it precedes the update below. With 4096-byte blocks, 100 bytes at 4090 reach into block
	// 4096.
	if (uiWritten > 0 && m_iBufferPosition >= 0 && m_iBufferPosition < m_iRealPosition + static_cast<TINT64>(uiWritten) &&
	    m_iRealPosition < m_iBufferPosition + BUFFER_SIZE)
	{
		m_iBufferPosition = -1;
		m_iBufferSize = 0;
	}
	m_iRealPosition += static_cast<TINT32>(uiWritten);
	m_iPosition = m_iRealPosition;
	if (!bWritten)
	{
		m_bWriteFailed = TTRUE;
		return 0;
	}
	return static_cast<TINT>(uiWritten);
}

TBOOL TNativeFile::SeekFrom(TINT a_iOffset, TINT a_iOrigin)
{
	FlushWriteBuffer();
	switch (a_iOrigin)
	{
	case TSEEK_SET:
		// Just records the place; the handle moves at the next transfer.
		m_iPosition = a_iOffset < 0 ? 0 : a_iOffset;
		return TTRUE;
	case TSEEK_CUR:
	{
		// Added in 64 bits so that the sum can be clamped before it is narrowed.
		TINT64 iPosition = static_cast<TINT64>(m_iPosition) + a_iOffset;
		m_iPosition = static_cast<TINT32>(iPosition < 0 ? 0 : iPosition > MAX_POSITION ? MAX_POSITION : iPosition);
		return TTRUE;
	}
	case TSEEK_END:
	{
		// The length is not tracked, so the system has to work out this position.
		TUINT32 uiPosition = Win32::SetFilePointer(m_hFile, a_iOffset, Win32::FILE_END);
		if (uiPosition == Win32::INVALID_SET_FILE_POINTER)
			return TFALSE;
		m_iRealPosition = static_cast<TINT32>(uiPosition);
		m_iPosition = m_iRealPosition;
		return TTRUE;
	}
	default:
		return TTRUE;
	}
}

TINT TNativeFile::Tell()
{
	// Buffered bytes are not yet in m_iPosition: at 100 with 20 pending, a successful flush makes
	// it 120.
	FlushWriteBuffer();
	return m_iPosition;
}

void TNativeFile::Flush()
{
	FlushWriteBuffer();
}

TINT TNativeFile::GetSize()
{
	FlushWriteBuffer();
	TUINT32 uiSize = Win32::SetFilePointer(m_hFile, 0, Win32::FILE_END);
	if (uiSize == Win32::INVALID_SET_FILE_POINTER)
		return 0;
	// Measuring moved the handle to the end. Recording that, with m_iPosition unchanged, makes the
	// next transfer move it back.
	m_iRealPosition = static_cast<TINT32>(uiSize);
	return m_iRealPosition;
}

TUINT64 TNativeFile::GetDate()
{
	TUINT64 uiTime = 0;
	if (m_hFile == Win32::INVALID_HANDLE_VALUE || !Win32::GetFileTime(m_hFile, &uiTime))
		return 0;
	return uiTime;
}

TINT TNativeFile::GetCChar()
{
	FlushWriteBuffer();
	if (m_pBuffer != TNULL && m_iPosition >= 0 && m_iBufferPosition == BlockOf(m_iPosition) &&
	    m_iPosition - m_iBufferPosition <= m_iBufferSize - 1)
	{
		// Bytes come back as 0 to 255, which keeps -1 free to mean that nothing was read.
		return m_pBuffer[m_iPosition++ - m_iBufferPosition];
	}
	TUINT8 uiByte;
	return Read(&uiByte, 1) == 1 ? uiByte : -1;
}

TINT TNativeFile::GetWChar()
{
	FlushWriteBuffer();
	// Both bytes must lie in the loaded block; a character crossing into the next one goes through
	// Read. The low byte comes first.
	if (m_pBuffer != TNULL && m_iPosition >= 0 && m_iBufferPosition == BlockOf(m_iPosition) &&
	    m_iPosition - m_iBufferPosition <= m_iBufferSize - 2)
	{
		TINT iOffset = m_iPosition - m_iBufferPosition;
		m_iPosition += 2;
		return m_pBuffer[iOffset] | (m_pBuffer[iOffset + 1] << 8);
	}
	TUINT8 aBytes[2];
	return Read(aBytes, 2) == 2 ? (aBytes[0] | (aBytes[1] << 8)) : -1;
}

TINT TNativeFile::PutCChar(TCHAR a_cCharacter)
{
	return WriteCChar(a_cCharacter);
}

TINT TNativeFile::PutWChar(TWCHAR a_cCharacter)
{
	return WriteWChar(a_cCharacter);
}

TINT TNativeFile::VPrintf(const TCHAR* a_szFormat, va_list a_vargs)
{
	return WriteFormatted(a_szFormat, a_vargs);
}

TINT TNativeFile::VWPrintf(const TWCHAR* a_szFormat, va_list a_vargs)
{
	return WriteFormattedW(a_szFormat, a_vargs);
}

TINT TNativeFile::FlushWriteBuffer()
{
	// Zero is returned both for nothing to do and for failure, so Write and Close check
	// m_iWriteBufferUsed instead.
	if (m_iWriteBufferUsed == 0)
		return 0;
	if (m_iRealPosition != m_iPosition)
	{
		TASSERT(TFALSE == m_bWriteBuffered || m_iWriteBufferUsed == 0);
		if (!SyncRealPosition())
			return 0;
	}

	TINT32 iStart = m_iRealPosition;
	TUINT32 uiWritten = 0;
	TBOOL bWritten = Win32::WriteFile(m_hFile, m_pWriteBuffer, static_cast<TUINT32>(m_iWriteBufferUsed), &uiWritten);
	TINT iWritten = static_cast<TINT>(uiWritten);
	if (iWritten > 0 && m_iBufferPosition >= 0 && m_iBufferPosition < iStart + iWritten &&
	    iStart < m_iBufferPosition + BUFFER_SIZE)
	{
		// The read buffer would show the bytes the file held before.
		m_iBufferPosition = -1;
		m_iBufferSize = 0;
	}
	m_iRealPosition += iWritten;
	m_iPosition = m_iRealPosition;
	if (!bWritten)
	{
		// Keep what did not reach the file, at the buffer's start.
		memmove(m_pWriteBuffer, m_pWriteBuffer + iWritten, m_iWriteBufferUsed - iWritten);
		// If 30 of 100 bytes were written, 70 remain for the next flush. The failure flag stays
		// set until the next Open, so Close discards a temporary file even if the retry succeeds.
		m_iWriteBufferUsed -= iWritten;
		m_bWriteFailed = TTRUE;
		return 0;
	}
	m_iWriteBufferUsed = 0;
	return iWritten;
}

// Leaves the read block alone. Zero can mean the end of the file or a failure.
TINT TNativeFile::ReadUnbuffered(void* a_pDestination, TINT a_iSize)
{
	FlushWriteBuffer();
	if (m_iRealPosition != m_iPosition && !SyncRealPosition())
		return 0;
	TUINT32 uiRead = 0;
	if (!Win32::ReadFile(m_hFile, a_pDestination, static_cast<TUINT32>(a_iSize), &uiRead))
		return 0;
	m_iRealPosition += static_cast<TINT32>(uiRead);
	m_iPosition = m_iRealPosition;
	return static_cast<TINT>(uiRead);
}

TBOOL TNativeFile::LoadBuffer(TINT a_iBlock)
{
	TASSERT(m_pBuffer != TNULL);
	if (m_pBuffer == TNULL)
		return TFALSE;
	if (a_iBlock == m_iBufferPosition)
		return TTRUE;
	if (m_iRealPosition != a_iBlock)
	{
		if (Win32::SetFilePointer(m_hFile, a_iBlock, Win32::FILE_BEGIN) != static_cast<TUINT32>(a_iBlock))
			return TFALSE;
		// Loading moves just the handle's position; m_iPosition remains the caller's.
		m_iRealPosition = a_iBlock;
	}
	TUINT32 uiRead = 0;
	if (!Win32::ReadFile(m_hFile, m_pBuffer, BUFFER_SIZE, &uiRead))
	{
		// A failed read may have overwritten part of the buffer, so its old block can no longer be
		// used.
		m_iBufferPosition = -1;
		m_iBufferSize = 0;
		return TFALSE;
	}
	m_iRealPosition += static_cast<TINT32>(uiRead);
	m_iBufferSize = static_cast<TINT32>(uiRead);
	m_iBufferPosition = a_iBlock;
	return TTRUE;
}

TBOOL TNativeFile::SyncRealPosition()
{
	if (m_iRealPosition == m_iPosition)
		return TTRUE;
	// On failure m_iRealPosition is left as it was, and callers give up before transferring at a
	// wrong place.
	if (Win32::SetFilePointer(m_hFile, m_iPosition, Win32::FILE_BEGIN) != static_cast<TUINT32>(m_iPosition))
		return TFALSE;
	m_iRealPosition = m_iPosition;
	return TTRUE;
}

void TNativeFile::FreeBuffers()
{
	delete[] m_pBuffer;
	delete[] m_pWriteBuffer;
	// Nulled so that the destructor does not free them again after Close.
	m_pBuffer = TNULL;
	m_pWriteBuffer = TNULL;
}

} // namespace Varen
