/*
 * Provides a sink for output: writes report full success and only add to a counter, while reads
 * fail and the position stays 0. Character reads go through Read and so share its failure. The
 * file system mounts itself like any other, hands out a fresh file for each request and keeps no
 * list of them, so each must come back through DestroyFile.
 */
#include "engine/File/TNullFile.h"

#include "engine/File/TFileManager.h"

namespace Varen {

TINT TNullFile::Read(void* /*a_pDestination*/, TINT /*a_iSize*/)
{
	return -1;
}

TINT TNullFile::Write(const void* /*a_pSource*/, TINT a_iSize)
{
	m_iBytesWritten += a_iSize;
	return a_iSize;
}

TBOOL TNullFile::SeekFrom(TINT /*a_iOffset*/, TINT /*a_iOrigin*/)
{
	// Reports success for any target, yet Tell still returns 0 afterwards.
	return TTRUE;
}

TINT TNullFile::GetCChar()
{
	TUINT8 uiByte;
	// Read returns -1 here, so the result is -1 and the unset byte is never used.
	return Read(&uiByte, 1) == 1 ? uiByte : -1;
}

TINT TNullFile::GetWChar()
{
	TUINT16 uiUnit;
	return Read(&uiUnit, 2) == 2 ? uiUnit : -1;
}

TINT TNullFile::PutCChar(TCHAR a_cCharacter)
{
	return WriteCChar(a_cCharacter);
}

TINT TNullFile::PutWChar(TWCHAR a_cCharacter)
{
	return WriteWChar(a_cCharacter);
}

TINT TNullFile::VPrintf(const TCHAR* a_szFormat, va_list a_vargs)
{
	return WriteFormatted(a_szFormat, a_vargs);
}

TINT TNullFile::VWPrintf(const TWCHAR* a_szFormat, va_list a_vargs)
{
	return WriteFormattedW(a_szFormat, a_vargs);
}

TNullFileSystem::TNullFileSystem(const TCHAR* a_szName)
    : TFileSystem(a_szName)
{
	TFileManager* pManager = TFileManager::GetSingleton();
	TASSERT(pManager != TNULL);
	if (pManager != TNULL)
		pManager->MountFileSystem(this);
}

TNullFileSystem::~TNullFileSystem()
{
	if (TFileManager* pManager = TFileManager::GetSingleton())
		pManager->UnmountFileSystem(this);
}

TFile* TNullFileSystem::CreateFile(const TString8& /*a_rPath*/, TUINT16 /*a_uiMode*/)
{
	return new TNullFile(this);
}

void TNullFileSystem::DestroyFile(TFile* a_pFile)
{
	// No close step is needed because nothing is buffered or held open; a null pointer is accepted
	// by delete.
	delete a_pFile;
}

TString8 TNullFileSystem::MakeInternalPath(const TString8& /*a_rName*/)
{
	return TString8();
}

TBOOL TNullFileSystem::MakeDirectory(const TString8& /*a_rPath*/)
{
	return TFALSE;
}

} // namespace Varen
