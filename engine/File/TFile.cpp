/*
 * Implements the parts shared by concrete files and file systems. Opening and name queries go
 * through the file manager singleton, while release goes to the file system stored in the file.
 * Line reading and character or formatted output are built on the virtual Read and Write, so a
 * derived class supplies only the raw transfer. The path helpers work on text alone: ConcatPath
 * builds a raw join and SimplifyPath then normalises it.
 */
#include "engine/File/TFile.h"

#include "engine/File/TFileManager.h"
#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

namespace {


// Formatted text length to write: a text that did not fit keeps its first a_iSize - 1.
TINT ClampFormatted(TINT a_iLength, TINT a_iSize)
{
	// The terminator takes one place, so a length of 512 in a 512-character buffer already means
	// 511 to write. A negative length is treated as a full buffer too.
	return (a_iLength < 0 || a_iLength >= a_iSize) ? a_iSize - 1 : a_iLength;
}

} // namespace

TFile* TFile::Create(const TString8& a_rName, TUINT32 a_uiMode)
{
	TFileManager* pManager = TFileManager::GetSingleton();
	TASSERT(pManager != TNULL);
	if (pManager == TNULL)
		return TNULL;
	return pManager->CreateFile(a_rName, static_cast<TUINT16>(a_uiMode));
}

void TFile::Destroy()
{
	// Must stay the last use of this object, which the file system deletes.
	m_pFileSystem->DestroyFile(this);
}

void TFile::Destroy(TFile* a_pFile)
{
	if (a_pFile != TNULL)
		a_pFile->Destroy();
}

TBOOL TFile::GetFileInfo(const TString8& a_rName, TFileInfo& a_rInfo)
{
	TFileManager* pManager = TFileManager::GetSingleton();
	TASSERT(pManager != TNULL);
	return pManager != TNULL && pManager->GetFileInfo(a_rName, a_rInfo);
}

TINT TFile::Printf(const TCHAR* a_szFormat, ...)
{
	va_list vargs;
	va_start(vargs, a_szFormat);
	TINT iResult = VPrintf(a_szFormat, vargs);
	va_end(vargs);
	return iResult;
}

TINT TFile::ReadLine(TCHAR* a_pBuffer, TINT a_iLength)
{
	TINT iCount = 0;
	TCHAR cCharacter;
	// The count is tested before the read, so a full buffer consumes no further character and the
	// rest of the line is left for the next call.
	while (iCount < a_iLength && Read(&cCharacter, 1) == 1)
	{
		if (cCharacter == '\r' || cCharacter == '\n')
		{
			// With "\r\n" the '\r' ends the line and the next call skips the '\n'. Blank lines are
			// skipped the same way, so they never come back as empty results.
			if (iCount > 0)
				break;
			continue;
		}
		a_pBuffer[iCount++] = cCharacter;
	}
	if (a_iLength >= 0)
		a_pBuffer[iCount] = '\0';
	return iCount;
}

TString8 TFile::ConcatPath(const TString8& a_rBase, const TString8& a_rPath)
{
	TString8 sResult;
	TINT iBaseStart;
	TINT iPathStart;
	TINT iPathDevice = a_rPath.FindReverse(':');
	TINT iBaseDevice = a_rBase.FindReverse(':');
	// A device in the path wins over the base's. An absolute path without one still takes the
	// base's: "x:data" and "/a" give "x:/a".
	if (iPathDevice >= 0)
	{
		sResult.Copy(a_rPath, iPathDevice + 1);
		iPathStart = iPathDevice + 1;
	}
	else
	{
		if (iBaseDevice >= 0)
			sResult.Copy(a_rBase, iBaseDevice + 1);
		iPathStart = 0;
	}
	iBaseStart = iBaseDevice + 1;

	const TCHAR* pBaseRest = a_rBase.GetString() + iBaseStart;
	const TCHAR* pPathRest = a_rPath.GetString() + iPathStart;
	TBOOL bPathRelative = pPathRest[0] == '\0' || !IsSlash(pPathRest[0]);
	if (bPathRelative)
	{
		sResult.Concat(pBaseRest);
		TINT iBaseLength = a_rBase.Length();
		// Without the test for an empty base, "" joined with "a" would become the rooted "/a".
		if (pBaseRest[0] != '\0' && pPathRest[0] != '\0' && !IsSlash(a_rBase[iBaseLength - 1]))
			sResult.Concat("/");
	}
	sResult.Concat(pPathRest);
	return SimplifyPath(sResult);
}

TString8 TFile::SimplifyPath(const TString8& a_rPath)
{
	TString8 sWork(a_rPath);
	for (TINT i = 0; i < sWork.Length(); i++)
	{
		if (sWork[i] == '\\')
			sWork[i] = '/';
	}

	TString8 sOut;
	TINT iIndex = 0;
	TINT iDevice = sWork.FindReverse(':');
	if (iDevice >= 0)
	{
		sOut.Copy(sWork, iDevice + 1);
		iIndex = iDevice + 1;
	}
	if (sWork[iIndex] == '/')
	{
		sOut.Concat("/");
		iIndex++;
	}
	const TINT iRootLength = sOut.Length();
	// Output below the floor cannot be removed by "..". Each ".." kept at the front raises it by
	// 3: "a/../../b" shrinks to "", becomes "../" with floor 3, and ends as "../b".
	TINT iFloor = iRootLength;
	// Gives the last segment a closing slash as well, so the search in the loop always finds an
	// end.
	sWork.Concat("/");

	while (iIndex < sWork.Length())
	{
		TINT iEnd = sWork.Find('/', iIndex);
		TINT iSegmentLength = iEnd - iIndex + 1;
		const TCHAR* pSegment = sWork.GetString() + iIndex;
		if (T2String8::Compare(pSegment, "../", 3) == 0)
		{
			if (sOut.Length() == iFloor)
			{
				sOut.Concat("../");
				iFloor += 3;
			}
			else if (sOut.Length() < 2)
			{
				// One character is too short for the search below, which would start at -1. This
				// happens with ".//..", where the output is just the empty segment's "/".
				sOut.Truncate(iFloor);
			}
			else
			{
				// Starts before the output's closing slash to find the one ending the previous
				// segment: "a/b/" is cut to "a/".
				TINT iSlash = sOut.FindReverse('/', sOut.Length() - 2);
				sOut.Truncate(iSlash < iFloor ? iFloor : iSlash + 1);
			}
		}
		else if (T2String8::Compare(pSegment, "./", 2) != 0)
		{
			sOut.Concat(pSegment, iSegmentLength);
		}
		iIndex += iSegmentLength;
	}

	// Drops the last segment's closing slash but keeps a device or root prefix whole.
	if (sOut.Length() > iRootLength)
		sOut.Truncate(sOut.Length() - 1);
	return sOut;
}

void TFile::SplitPath(const TString8& a_rPath, TString8& a_rDirectory, TString8& a_rFileName)
{
	// Without a separator the index reaches -1, leaving the directory empty and the whole path as
	// the file name.
	TINT iSplit = a_rPath.Length() - 1;
	while (iSplit >= 0 && a_rPath[iSplit] != ':' && !IsSlash(a_rPath[iSplit]))
		iSplit--;
	a_rDirectory.Copy(a_rPath, iSplit + 1);
	a_rFileName.Copy(a_rPath.GetString() + iSplit + 1);
}

TINT TFile::WriteCChar(TCHAR a_cCharacter)
{
	if (Write(&a_cCharacter, 1) != 1)
		return -1;
	return static_cast<TINT>(static_cast<TINT8>(a_cCharacter));
}

TINT TFile::WriteWChar(TWCHAR a_cCharacter)
{
	if (Write(&a_cCharacter, sizeof(TWCHAR)) != static_cast<TINT>(sizeof(TWCHAR)))
		return -1;
	return static_cast<TINT>(static_cast<TUINT16>(a_cCharacter));
}

TINT TFile::WriteFormatted(const TCHAR* a_szFormat, va_list a_vargs)
{
	TCHAR szBuffer[PRINTF_BUFFER_SIZE];
	TINT iLength = T2String8::FormatV(szBuffer, PRINTF_BUFFER_SIZE, a_szFormat, a_vargs);
	return Write(szBuffer, ClampFormatted(iLength, PRINTF_BUFFER_SIZE));
}

TINT TFile::WriteFormattedW(const TWCHAR* a_szFormat, va_list a_vargs)
{
	TWCHAR szBuffer[PRINTF_BUFFER_SIZE];
	TINT iLength = T2String16::FormatV(szBuffer, PRINTF_BUFFER_SIZE, a_szFormat, a_vargs);
	TINT iBytes = Write(szBuffer, ClampFormatted(iLength, PRINTF_BUFFER_SIZE) * static_cast<TINT>(sizeof(TWCHAR)));
	// An error code is passed on undivided, since -1 / 2 would turn into 0.
	return iBytes < 0 ? iBytes : iBytes / static_cast<TINT>(sizeof(TWCHAR));
}

TFileSystem::TFileSystem(const TCHAR* a_szName)
    : m_sName(a_szName)
{
}

TBOOL TFileSystem::RemoveFile(const TString8& /*a_rPath*/)
{
	return TTRUE;
}

TBOOL TFileSystem::GetFirstFile(const TString8& /*a_rDirectory*/, TString8& /*a_rFileName*/, TINT /*a_iFlags*/)
{
	return TFALSE;
}

TBOOL TFileSystem::GetNextFile(TString8& /*a_rFileName*/, TINT /*a_iFlags*/)
{
	return TFALSE;
}

void TFileSystem::SetPrefix(const TString8& a_rPrefix)
{
	m_sPrefix = a_rPrefix;
	for (TINT i = 0; i < m_sPrefix.Length(); i++)
	{
		if (m_sPrefix[i] == '/')
			m_sPrefix[i] = '\\';
	}
}

TBOOL TFileSystem::GetFileInfo(const TString8& a_rName, TFileInfo& a_rInfo)
{
	a_rInfo.m_sPath = MakeInternalPath(a_rName);
	a_rInfo.m_uiReserved1 = 0;
	a_rInfo.m_uiReserved2 = 0;
	// True for any name, so success does not show that the file exists.
	return TTRUE;
}

} // namespace Varen
