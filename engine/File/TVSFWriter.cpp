/*
 * Writes a file of nested, tagged blocks whose sizes are unknown until their contents are written.
 * Open writes the root header, PushForm and BeginHunk write headers with a zero size, and PopForm
 * and EndHunk seek back, fill in the real size and return to the end. m_auiFormStart is a stack of
 * header offsets with m_iDepth as its height, so forms close in reverse order. The other methods
 * write through m_pFile, so Open must succeed first.
 */
#include "engine/File/TVSFWriter.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TFile.h"

namespace Varen {

TVSFWriter::TVSFWriter() : m_iDepth(0), m_auiFormStart()
{
}

TVSFWriter::~TVSFWriter()
{
	Close();
}

TINT TVSFWriter::Create(TVSFWriter*& a_rpWriter)
{
	a_rpWriter = new TVSFWriter();
	return a_rpWriter ? RESULT_OK : RESULT_OUTOFMEMORY;
}

TINT TVSFWriter::Open(const TCHAR* a_szName, TUINT32 a_uiFormType, TINT a_iEndian)
{
	m_iEndian = a_iEndian;
	m_pFile = TFile::Create(a_szName, TFile::MODE_WRITE | TFile::MODE_CREATE);
	if (!m_pFile)
		return RESULT_CANNOTCREATE;
	// The magic is characters, the same bytes in both orders.
	TUINT32 uiMagic = a_iEndian == ENDIAN_BIG ? MAGIC_BIG : MAGIC_LITTLE;
	m_pFile->Write(&uiMagic, 4);
	WriteWord(0);
	WriteWord(a_uiFormType);
	m_auiFormStart[0] = 0;
	m_iDepth = 1;
	return RESULT_OK;
}

void TVSFWriter::Close()
{
	if (!m_pFile)
		return;
	// The sizes are patched by seeking in the file, so this must happen before Destroy.
	while (m_iDepth > 0)
		PopForm();
	m_pFile->Destroy();
	m_pFile = TNULL;
}

TINT TVSFWriter::PushForm(TUINT32 a_uiFormType)
{
	TASSERT(m_iDepth < MAX_DEPTH);
	if (m_iDepth >= MAX_DEPTH)
		return 0;
	// Taken before the header is written, because PopForm finds the size word 4 bytes past this
	// offset.
	m_auiFormStart[m_iDepth] = TUINT32(m_pFile->Tell());
	m_iDepth++;
	return WriteWord(TAG_FORM) + WriteWord(0) + WriteWord(a_uiFormType);
}

TINT TVSFWriter::PopForm()
{
	if (m_iDepth < 1)
		return 0;
	m_iDepth--;
	TUINT32 uiStart = m_auiFormStart[m_iDepth];
	TINT iEnd = m_pFile->Tell();
	TINT iSize = iEnd - TINT(uiStart) - HUNK_HEADER_SIZE;
	m_pFile->Seek(TINT(uiStart) + 4, TFile::TSEEK_SET);
	WriteWord(TUINT32(iSize));
	m_pFile->Seek(iEnd, TFile::TSEEK_SET);
	return iSize;
}

TINT TVSFWriter::WriteHunk(TUINT32 a_uiTag, const void* a_pData, TUINT32 a_uiSize)
{
	TINT iWritten = WriteWord(a_uiTag) + WriteWord(a_uiSize);
	if (a_pData && a_uiSize)
		iWritten += m_pFile->Write(a_pData, TINT(a_uiSize));
	return iWritten + WritePadding();
}

TBOOL TVSFWriter::BeginHunk(TVSFHunkMark& a_rMark, TUINT32 a_uiTag)
{
	a_rMark.m_uiTag = a_uiTag;
	a_rMark.m_uiPosition = TUINT32(m_pFile->Tell());
	WriteHunk(a_uiTag, TNULL, 0);
	return TTRUE;
}

// Rewrites the whole header with the final size. The header must start on a 4-byte boundary, or
// WriteHunk's padding would overwrite the first data bytes. The padding added at the end is not
// counted in the hunk's size, but it does count in the enclosing form's.
TBOOL TVSFWriter::EndHunk(const TVSFHunkMark& a_rMark)
{
	TINT iEnd = m_pFile->Tell();
	m_pFile->Seek(TINT(a_rMark.m_uiPosition), TFile::TSEEK_SET);
	WriteHunk(a_rMark.m_uiTag, TNULL, TUINT32(iEnd - TINT(a_rMark.m_uiPosition) - HUNK_HEADER_SIZE));
	m_pFile->Seek(iEnd, TFile::TSEEK_SET);
	WritePadding();
	return TTRUE;
}

TINT TVSFWriter::WritePadding()
{
	static const TUINT8 s_aZeros[3] = {0, 0, 0};
	// At offset 13 this gives (4 - 1) & 3 = 3; at offset 12 the outer mask turns 4 into 0.
	TINT iPadding = (4 - (m_pFile->Tell() & 3)) & 3;
	return iPadding ? m_pFile->Write(s_aZeros, iPadding) : 0;
}

TINT TVSFWriter::WriteWord(TUINT32 a_uiValue)
{
	TUINT32 uiStored = ConvertEndian(a_uiValue);
	return m_pFile->Write(&uiStored, 4);
}

} // namespace Varen
