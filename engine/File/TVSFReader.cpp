/*
 * Walks a tagged file by keeping two things in step: the file position and m_iReadPos, the bytes
 * consumed of the current hunk. Open validates the root and pushes it as the first form;
 * ReadHunkHeader then makes a hunk current, the read methods consume its data and SkipHunk moves
 * past the remainder. For a nested form, ReadFORM must come directly before PushForm, which
 * derives the form's offset from the position. The traversal methods run this sequence themselves
 * and hand each data hunk to a callback.
 */
#include "engine/File/TVSFReader.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TCompress_Decompress.h"
#include "engine/File/TFile.h"
#include "engine/Varen/TString8.h"

namespace Varen {

TVSFReader::TVSFReader()
	: m_iDepth(0), m_aForms(), m_oRoot(), m_uiRootFormType(0), m_oHunk(), m_iReadPos(0), m_iFileSize(0)
{
}

TVSFReader::~TVSFReader()
{
	PopForm();
	TFile::Destroy(m_pFile);
	m_pFile = TNULL;
	m_iDepth = 0;
}

TINT TVSFReader::Create(TVSFReader*& a_rpReader)
{
	a_rpReader = new TVSFReader();
	return a_rpReader ? RESULT_OK : RESULT_OUTOFMEMORY;
}

// The file belongs to the reader even when a check here fails, so a failed Open still needs Close
// (true) or the destructor to release it.
TINT TVSFReader::Open(TFile* a_pFile)
{
	m_iDepth = 0;
	m_pFile = a_pFile;
	if (!a_pFile)
		return RESULT_NOFILE;

	m_iFileSize = a_pFile->GetSize();
	m_iReadPos = 0;
	if (a_pFile->Read(&m_oRoot, HUNK_HEADER_SIZE) != HUNK_HEADER_SIZE)
		return RESULT_BADMAGIC;
	// The magic is compared as read, since it decides the byte order that ConvertEndian applies
	// from here on.
	if (m_oRoot.m_uiTag == MAGIC_LITTLE)
		m_iEndian = ENDIAN_LITTLE;
	else if (m_oRoot.m_uiTag == MAGIC_BIG)
		m_iEndian = ENDIAN_BIG;
	else
		return RESULT_BADMAGIC;
	m_oRoot.m_uiSize = ConvertEndian(m_oRoot.m_uiSize);
	if (m_oRoot.m_uiSize < 4)
		return RESULT_BADSIZE;
	// The root size leaves out the first 8 bytes: a file of 100 bytes may claim at most 92.
	if (TINT64(m_oRoot.m_uiSize) + HUNK_HEADER_SIZE > m_iFileSize)
		return RESULT_SHORTREAD;

	m_uiRootFormType = ConvertEndian(ReadUInt32());
	// The root becomes the current hunk so that PushForm, and later a traversal, can open it like
	// a nested form.
	m_oHunk = m_oRoot;
	return PushForm();
}

TINT TVSFReader::OpenByName(const TCHAR* a_szName)
{
	return Open(TFile::Create(a_szName, TFile::MODE_READ));
}

// Without a_bRelease the file is only let go of, and releasing it is left to the caller. Clearing
// the depth makes the destructor's PopForm return before it touches the null file.
void TVSFReader::Close(TBOOL a_bRelease)
{
	PopForm();
	if (a_bRelease && m_pFile)
		m_pFile->Destroy();
	m_pFile = TNULL;
	m_iDepth = 0;
}

TINT TVSFReader::PushForm()
{
	TUINT32 uiTag = m_oHunk.m_uiTag;
	if (uiTag != TAG_FORM && uiTag != MAGIC_LITTLE && uiTag != MAGIC_BIG)
		return RESULT_NOTFORM;
	if (m_oHunk.m_uiSize < 4)
		return RESULT_BADSIZE;
	if (m_iDepth >= MAX_DEPTH)
		return RESULT_TOODEEP;
	// The position must be just behind the form type, so 4 bytes back is where the form's size
	// starts counting. For the root that is 12 - 4 = 8.
	m_aForms[m_iDepth].m_uiPosition = TUINT32(Tell() - 4);
	m_aForms[m_iDepth].m_uiSize = m_oHunk.m_uiSize;
	m_iDepth++;
	return RESULT_OK;
}

TINT TVSFReader::PopForm()
{
	if (m_iDepth < 1)
		return RESULT_NOFORMOPEN;
	m_iDepth--;
	const FormEntry& rForm = m_aForms[m_iDepth];
	m_oHunk.m_uiSize = rForm.m_uiSize;
	TINT64 iRounded = RoundUp4(rForm.m_uiSize);
	m_pFile->Seek(TINT(rForm.m_uiPosition + iRounded), TFile::TSEEK_SET);
	// The closed form counts as fully consumed, so a SkipHunk after this moves nothing. A form of
	// size 10 at offset 20 ends at 32 with a read position of 12.
	m_iReadPos = TINT32(iRounded);
	return RESULT_OK;
}

TINT64 TVSFReader::GetFormEnd() const
{
	if (m_iDepth < 1)
		return m_iFileSize;
	const FormEntry& rForm = m_aForms[m_iDepth - 1];
	return TINT64(rForm.m_uiPosition) + rForm.m_uiSize;
}

TINT TVSFReader::ReadHunkHeader()
{
	HunkHeader oHeader;
	m_iReadPos = 0;
	if (m_pFile->Read(&oHeader, HUNK_HEADER_SIZE) != HUNK_HEADER_SIZE) {
		m_oHunk = HunkHeader();
		return RESULT_SHORTREAD;
	}
	m_oHunk.m_uiTag = ConvertEndian(oHeader.m_uiTag);
	m_oHunk.m_uiSize = ConvertEndian(oHeader.m_uiSize);
	// The position is now at the data, and the 64-bit sum cannot wrap. With a form ending at 100
	// and data starting at 92, a size of 12 is refused. The size is then cleared, so that a later
	// skip does not follow it.
	if (TINT64(Tell()) + m_oHunk.m_uiSize > GetFormEnd()) {
		m_oHunk.m_uiSize = 0;
		return RESULT_BADSIZE;
	}
	return RESULT_OK;
}

TINT TVSFReader::SkipHunk()
{
	// The seek is relative, so it is right only if every byte taken from the file was counted in
	// m_iReadPos. After 6 bytes of a 10-byte hunk it moves 6 more, to the padded end at 12; after
	// ReadHunkData has taken the padding it moves 0.
	TINT64 iRounded = RoundUp4(m_oHunk.m_uiSize);
	m_pFile->Seek(TINT(iRounded - m_iReadPos), TFile::TSEEK_CUR);
	m_iReadPos = TINT32(iRounded);
	return RESULT_OK;
}

TBOOL TVSFReader::SkipRest()
{
	SkipHunk();
	return TTRUE;
}

TINT TVSFReader::ReadFORM(TUINT32& a_ruiFormType)
{
	if (m_oHunk.m_uiTag != TAG_FORM)
		return RESULT_NOTFORM;
	if (m_oHunk.m_uiSize < 4)
		return RESULT_BADSIZE;
	a_ruiFormType = ConvertEndian(ReadUInt32());
	return RESULT_OK;
}

TINT TVSFReader::ReadHunkData(void* a_pDestination, TUINT32 a_uiCapacity)
{
	if (m_oHunk.m_uiTag == TAG_FORM)
		return RESULT_ISFORM;
	TASSERT(m_iReadPos == 0);
	// Data already consumed is not read again: the read stops at the hunk's end.
	TINT64 iCount = TINT64(m_oHunk.m_uiSize) - m_iReadPos;
	if (iCount < 0)
		iCount = 0;
	// Checked before reading, so data that is too large leaves the destination untouched.
	if (iCount > a_uiCapacity)
		return RESULT_BADSIZE;
	if (ReadRaw(a_pDestination, TINT(iCount)) != iCount)
		return RESULT_SHORTREAD;
	SkipPadding();
	return RESULT_OK;
}

// Counts what was really read, taking a failed read as 0 bytes. It does not stop at the hunk's
// end; callers that need that limit must apply it themselves.
TINT TVSFReader::ReadRaw(void* a_pDestination, TINT a_iCount)
{
	if (a_iCount <= 0)
		return 0;
	TINT iRead = m_pFile->Read(a_pDestination, a_iCount);
	if (iRead < 0)
		iRead = 0;
	m_iReadPos += iRead;
	return iRead;
}

TINT TVSFReader::SkipPadding()
{
	// At offset 30 this gives 2, at 32 it gives 0. It goes by the file offset, which matches the
	// rounding in SkipHunk because hunk data starts at a multiple of 4.
	TINT iPadding = (4 - (Tell() & 3)) & 3;
	TUINT8 aDiscard[3];
	return ReadRaw(aDiscard, iPadding);
}

TINT TVSFReader::ReadCompressed(void* a_pDestination, TUINT32 a_uiCapacity)
{
	TCompress::Header oHeader;
	TINT iStart = Tell();
	TINT iResult = TCompress::GetHeader(m_pFile, &oHeader);
	if (iResult != TCompress::RESULT_OK)
		return iResult;

	// The block must lie inside the rest of the hunk.
	TINT64 iLeft = TINT64(m_oHunk.m_uiSize) - m_iReadPos - TCompress::HEADER_SIZE;
	if (TINT64(oHeader.m_uiCompressedSize) > iLeft)
		iResult = TCompress::ERROR_STREAM;
	else
		iResult = TCompress::Decompress(m_pFile, &oHeader, a_pDestination, a_uiCapacity);
	// TCompress reads the file directly, bypassing ReadRaw, so the distance moved is added here,
	// on a failed block too. Otherwise SkipHunk would land in the wrong place.
	m_iReadPos += Tell() - iStart;

	if (iResult < 0)
		return iResult;
	return TUINT32(iResult) == oHeader.m_uiSize ? TCompress::RESULT_OK : TCompress::ERROR_SIZE;
}

TINT TVSFReader::Tell()
{
	return m_pFile->Tell();
}

TINT TVSFReader::Seek(TINT a_iPosition)
{
	TINT iFrom = Tell();
	m_pFile->Seek(a_iPosition, TFile::TSEEK_SET);
	m_iReadPos += Tell() - iFrom;
	return m_iReadPos;
}

TBOOL TVSFReader::GetPosition(TINT& a_riPosition)
{
	a_riPosition = Tell();
	return TTRUE;
}

TINT TVSFReader::TraverseForm(TraverseCallback a_fnCallback, void* a_pUserData)
{
	// Taken before the loop, because each ReadHunkHeader overwrites m_oHunk. The 4 bytes are the
	// form type, already read.
	TINT64 iRemaining = TINT64(m_oHunk.m_uiSize) - 4;
	TINT iResult = PushForm();
	if (iResult != RESULT_OK)
		return iResult;

	while (iRemaining > 0) {
		iResult = ReadHunkHeader();
		if (iResult != RESULT_OK)
			return iResult;
		// Subtracted before a nested form replaces m_oHunk. A form of size 24 leaves 20, which one
		// 10-byte hunk uses up as 12 + 8. If the last hunk's padding is not in the form's size,
		// the result goes below 0 and the loop still ends.
		iRemaining -= RoundUp4(m_oHunk.m_uiSize) + HUNK_HEADER_SIZE;

		if (m_oHunk.m_uiTag == TAG_FORM) {
			TUINT32 uiFormType;
			iResult = ReadFORM(uiFormType);
			// The nested walk ends in PopForm, which leaves the position at the next sibling's
			// header. A stop or an error inside it passes up through every level, and the forms
			// then stay on the stack.
			if (iResult == RESULT_OK)
				iResult = TraverseForm(a_fnCallback, a_pUserData);
			if (iResult != RESULT_OK)
				return iResult;
		} else {
			TBOOL bGoOn = a_fnCallback(this, m_oHunk.m_uiTag, a_pUserData);
			SkipHunk();
			if (!bGoOn)
				return RESULT_STOPPED;
		}
	}
	return PopForm();
}

TBOOL TVSFReader::Traverse(TraverseCallback a_fnCallback, void* a_pUserData)
{
	return TraverseForm(a_fnCallback, a_pUserData) == RESULT_OK;
}

TINT TVSFReader::TraverseRoot(TraverseCallback a_fnCallback, void* a_pUserData)
{
	if (Tell() != ROOT_HEADER_SIZE)
		return RESULT_BADPOSITION;
	// Open has already pushed the root and the walk pushes it again, so 30 of the 32 stack entries
	// remain for nested forms.
	return TraverseForm(a_fnCallback, a_pUserData);
}

TINT TVSFReader::TraverseFile(const TCHAR* a_szName, TUINT32 a_uiFormType, TraverseCallback a_fnCallback,
                              void* a_pUserData)
{
	TVSFReader oReader;
	TINT iResult = oReader.OpenByName(a_szName);
	// The file of a failed open is released by oReader's destructor.
	if (iResult != RESULT_OK)
		return iResult;
	if (oReader.GetRootFormType() != a_uiFormType)
		iResult = RESULT_WRONGTYPE;
	else
		iResult = oReader.TraverseRoot(a_fnCallback, a_pUserData);
	oReader.Close(TTRUE);
	return iResult;
}

TINT TVSFReader::ReadLength(TINT& a_riLength)
{
	TINT16 iLength = 0;
	if (Read(iLength) != 2)
		return RESULT_SHORTREAD;
	a_riLength = iLength;
	return a_riLength < 0 ? RESULT_BADSIZE : RESULT_OK;
}

TINT TVSFReader::ReadString(TCHAR* a_pBuffer, TINT a_iCapacity)
{
	TINT iLength = 0;
	a_pBuffer[0] = '\0';
	if (ReadLength(iLength) != RESULT_OK)
		return -1;
	if (iLength == 0)
		return 1;
	// With a capacity of 4 and a length of 10, 4 characters are stored, the terminator goes to
	// index 4 and the seek below passes the other 6.
	TINT iWanted = iLength < a_iCapacity ? iLength : a_iCapacity;
	TINT iRead = ReadRaw(a_pBuffer, iWanted);
	a_pBuffer[iRead] = '\0';
	// Characters that do not fit are skipped, so the next read starts after the string.
	if (iLength > iWanted)
		Seek(Tell() + iLength - iWanted);
	return iRead;
}

TINT TVSFReader::ReadString(TString8& a_rString)
{
	TINT iLength = 0;
	if (ReadLength(iLength) != RESULT_OK) {
		a_rString = "";
		return -1;
	}
	a_rString.AllocBuffer(iLength);
	// A length that differs means the buffer was not provided; the characters are then left
	// unread.
	if (a_rString.Length() != iLength)
		return -1;
	TINT iRead = ReadRaw(a_rString.GetString(0), iLength);
	// Cuts the string to what the file really held. An empty string returns 0 here, not 1 as in
	// the buffer form.
	a_rString.Truncate(iRead);
	return iRead;
}

} // namespace Varen
