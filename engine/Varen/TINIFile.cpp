/*
 * Looks up single values in an INI file by section and key and converts them to the type asked
 * for. Open only works out and stores an absolute path; it does not touch the file, so a missing
 * file shows up later as missing values. Each getter goes through ReadValue, which loads the whole
 * file, scans it line by line up to the first matching key, copies the value out and frees the
 * text. The numeric and boolean getters share GetValue, which picks a ParseValue overload by type,
 * while the string getters apply their defaults themselves.
 */
#include "engine/Varen/TINIFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "engine/Core/TMemory.h"
#include "engine/Varen/T2String8.h"

namespace Varen {

// Longest path the system resolves, terminator excluded.
static constexpr TINT MAX_PATH_LENGTH = PATH_MAX - 1;

// Absolute form of a_szName with "." and ".." resolved; false when it cannot be had.
static TBOOL CanonicalisePath(const TCHAR* a_szName, TString8& a_rPath)
{
	TString8 strInput;
	if (a_szName[0] != '/' && a_szName[0] != '\\') {
		TCHAR szFolder[PATH_MAX];
		if (getcwd(szFolder, sizeof(szFolder)) == TNULL) return TFALSE;
		strInput = szFolder;
		strInput += "/";
	}
	strInput += a_szName;

	// Each component is appended; ".." takes the last one off again.
	TString8 strResult;
	TINT iLength = strInput.Length();
	// Works on the text alone, so neither the file nor its folders need to exist and links are not
	// followed. "/data/cfg/../a.ini" grows to "/data/cfg", shrinks to "/data" and ends as
	// "/data/a.ini".
	for (TINT iStart = 0; iStart < iLength;) {
		TINT iEnd = iStart;
		while (iEnd < iLength && strInput[iEnd] != '/' && strInput[iEnd] != '\\') iEnd++;
		TINT iPart = iEnd - iStart;
		const TCHAR* pPart = strInput.GetString(iStart);
		if (iPart == 2 && pPart[0] == '.' && pPart[1] == '.') {
			TINT iSlash = strResult.FindReverse('/');
			// A ".." at the root finds no slash and leaves the result empty, so the path never
			// climbs above "/".
			strResult.Truncate(iSlash < 0 ? 0 : iSlash);
		}
		else if (iPart > 0 && !(iPart == 1 && pPart[0] == '.')) {
			strResult += "/";
			strResult.Concat(pPart, iPart);
		}
		iStart = iEnd + 1;
	}
	if (strResult.Length() == 0) strResult = "/";
	// The output is assigned only after this check, so on failure the caller's string stays as it
	// was.
	if (strResult.Length() > MAX_PATH_LENGTH) return TFALSE;
	a_rPath = strResult;
	return TTRUE;
}

TINT TINIFile::Open(const TCHAR* a_szFileName)
{
	// Clearing first means a failed Open does not keep the previous file's path. The return value
	// is 0 either way; an empty GetPath is the sign of failure.
	m_strPath.AllocBuffer(0);
	if (a_szFileName != TNULL && a_szFileName[0] != '\0') CanonicalisePath(a_szFileName, m_strPath);
	return 0;
}

static TBOOL IsBlank(TCHAR a_cCharacter)
{
	// Lines are split at '\n' only, so counting '\r' as a blank is what strips the rest of a
	// Windows line ending.
	return a_cCharacter == ' ' || a_cCharacter == '\t' || a_cCharacter == '\r';
}

// Trims blanks off [a_rpStart, a_rpEnd).
static void Trim(const TCHAR*& a_rpStart, const TCHAR*& a_rpEnd)
{
	while (a_rpStart < a_rpEnd && IsBlank(*a_rpStart)) a_rpStart++;
	while (a_rpEnd > a_rpStart && IsBlank(a_rpEnd[-1])) a_rpEnd--;
}

static TBOOL NameEquals(const TCHAR* a_pStart, const TCHAR* a_pEnd, const TCHAR* a_szName)
{
	// The range is not terminated, so the lengths are compared first; without that, "Wid" would
	// match the start of "Width".
	size_t uiLength = a_pEnd - a_pStart;
	return strlen(a_szName) == uiLength && strncasecmp(a_pStart, a_szName, uiLength) == 0;
}

// The whole file in a block from the memory manager, terminated; null when it cannot be read.
static TCHAR* ReadWholeFile(const TCHAR* a_szPath)
{
	FILE* pFile = fopen(a_szPath, "rb");
	if (pFile == TNULL) return TNULL;

	TCHAR* pText = TNULL;
	if (fseek(pFile, 0, SEEK_END) == 0) {
		long lSize = ftell(pFile);
		// The upper bound leaves room for the terminator in the 32-bit size passed to Alloc.
		if (lSize >= 0 && lSize < TINT32_MAX && fseek(pFile, 0, SEEK_SET) == 0) {
			pText = static_cast<TCHAR*>(TMemory::Alloc(static_cast<TUINT32>(lSize) + 1));
			if (pText != TNULL) {
				size_t uiRead = fread(pText, 1, lSize, pFile);
				// Terminates at the count actually read, which may be less than the size measured.
				pText[uiRead] = '\0';
			}
		}
	}
	fclose(pFile);
	return pText;
}

// Returns 0 for a missing key and for an empty value alike, so callers cannot tell them apart.
// When a_iSize is positive the buffer is terminated on every path.
TINT TINIFile::ReadValue(const TCHAR* a_szSection, const TCHAR* a_szKey, TCHAR* a_pcBuffer, TINT a_iSize) const
{
	if (a_iSize <= 0) return 0;
	a_pcBuffer[0] = '\0';
	if (m_strPath.Length() == 0) return 0;

	TCHAR* pText = ReadWholeFile(m_strPath);
	if (pText == TNULL) return 0;

	// Editors may save the file as UTF-8 with a byte-order mark.
	const TCHAR* pFirstLine = pText;
	if (strncmp(pFirstLine, "\xEF\xBB\xBF", 3) == 0) pFirstLine += 3;

	TINT iCount = 0;
	TBOOL bInSection = TFALSE;
	TBOOL bSectionSeen = TFALSE;
	for (const TCHAR* pLine = pFirstLine; *pLine != '\0';) {
		const TCHAR* pLineEnd = pLine;
		while (*pLineEnd != '\0' && *pLineEnd != '\n') pLineEnd++;
		const TCHAR* pStart = pLine;
		const TCHAR* pEnd = pLineEnd;
		// The next line is set before any of the continue statements below, which would otherwise
		// loop on the same line forever.
		pLine = *pLineEnd == '\n' ? pLineEnd + 1 : pLineEnd;
		Trim(pStart, pEnd);

		// A ';' starts a comment only at the beginning of a line; after a value it is part of the
		// value.
		if (pStart == pEnd || *pStart == ';') continue;
		if (*pStart == '[') {
			// The next header ends the section, so a key further down the file is not considered.
			if (bInSection) break;
			const TCHAR* pClose = static_cast<const TCHAR*>(memchr(pStart, ']', pEnd - pStart));
			const TCHAR* pNameStart = pStart + 1;
			// A header without ']' takes the rest of the line as its name.
			const TCHAR* pNameEnd = pClose ? pClose : pEnd;
			Trim(pNameStart, pNameEnd);
			// Only the first section of a name is read.
			bInSection = !bSectionSeen && NameEquals(pNameStart, pNameEnd, a_szSection);
			bSectionSeen = bSectionSeen || bInSection;
			continue;
		}
		if (!bInSection) continue;

		// The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c".
		const TCHAR* pEquals = static_cast<const TCHAR*>(memchr(pStart, '=', pEnd - pStart));
		if (pEquals == TNULL) continue;
		const TCHAR* pKeyStart = pStart;
		const TCHAR* pKeyEnd = pEquals;
		Trim(pKeyStart, pKeyEnd);
		if (!NameEquals(pKeyStart, pKeyEnd, a_szKey)) continue;

		const TCHAR* pValueStart = pEquals + 1;
		const TCHAR* pValueEnd = pEnd;
		Trim(pValueStart, pValueEnd);
		// The length test keeps a lone quote from serving as both opening and closing one. Blanks
		// inside the quotes survive the trim: " Hi " in quotes gives 4 characters.
		if (pValueEnd - pValueStart >= 2 && (*pValueStart == '"' || *pValueStart == '\'') && pValueEnd[-1] == *pValueStart) {
			pValueStart++;
			pValueEnd--;
		}
		iCount = static_cast<TINT>(pValueEnd - pValueStart);
		if (iCount > a_iSize - 1) iCount = a_iSize - 1;
		memcpy(a_pcBuffer, pValueStart, iCount);
		a_pcBuffer[iCount] = '\0';
		// The first matching key ends the search even if its value is empty. Leaving by break
		// rather than return reaches the Free below.
		break;
	}
	TMemory::Free(pText);
	return iCount;
}

// A value's text read as each typed result; a bad text leaves the value as it was.
static TINT ParseValue(const TCHAR* a_szValue, TINT& a_riValue)
{
	a_riValue = T2String8::StringToInt(a_szValue);
	return TINIFile::RESULT_OK;
}

// Like the integer overload, this reports RESULT_OK for whatever the conversion yields; only the
// boolean one can reject a text.
static TINT ParseValue(const TCHAR* a_szValue, TFLOAT& a_rfValue)
{
	a_rfValue = T2String8::StringToFloat(a_szValue);
	return TINIFile::RESULT_OK;
}

static TINT ParseValue(const TCHAR* a_szValue, TBOOL& a_rbValue)
{
	if (T2String8::CompareNoCase(a_szValue, "true") == 0) a_rbValue = TTRUE;
	else if (T2String8::CompareNoCase(a_szValue, "false") == 0) a_rbValue = TFALSE;
	else return TINIFile::RESULT_BADVALUE;
	return TINIFile::RESULT_OK;
}

template <class V>
TINT TINIFile::GetValue(const TCHAR* a_szSection, const TCHAR* a_szKey, V& a_rValue, V a_Default) const
{
	a_rValue = a_Default;
	TCHAR szValue[VALUE_BUFFER_SIZE];
	if (ReadValue(a_szSection, a_szKey, szValue, VALUE_BUFFER_SIZE) == 0) return RESULT_NOVALUE;
	return ParseValue(szValue, a_rValue);
}

TINT TINIFile::GetInt(const TCHAR* a_szSection, const TCHAR* a_szKey, TINT& a_riValue, TINT a_iDefault)
{
	return GetValue(a_szSection, a_szKey, a_riValue, a_iDefault);
}

TINT TINIFile::GetFloat(const TCHAR* a_szSection, const TCHAR* a_szKey, TFLOAT& a_rfValue, TFLOAT a_fDefault)
{
	return GetValue(a_szSection, a_szKey, a_rfValue, a_fDefault);
}

TINT TINIFile::GetBool(const TCHAR* a_szSection, const TCHAR* a_szKey, TBOOL& a_rbValue, TBOOL a_bDefault)
{
	return GetValue(a_szSection, a_szKey, a_rbValue, a_bDefault);
}

TINT TINIFile::GetString(const TCHAR* a_szSection, const TCHAR* a_szKey, TCHAR* a_pcBuffer, TINT a_iBufferSize,
                         const TCHAR* a_szDefault)
{
	// Reads straight into the caller's buffer, so the cut depends on a_iBufferSize and not on
	// VALUE_BUFFER_SIZE.
	if (ReadValue(a_szSection, a_szKey, a_pcBuffer, a_iBufferSize) != 0) return RESULT_OK;
	// A buffer of one character holds just the terminator ReadValue wrote, so there is no room for
	// a default.
	if (a_szDefault != TNULL && a_iBufferSize > 1) T2String8::CopySafe(a_pcBuffer, a_szDefault, a_iBufferSize);
	return RESULT_NOVALUE;
}

TINT TINIFile::GetString(const TCHAR* a_szSection, const TCHAR* a_szKey, TString8* a_pString, const TCHAR* a_szDefault)
{
	TCHAR szValue[VALUE_BUFFER_SIZE];
	if (ReadValue(a_szSection, a_szKey, szValue, VALUE_BUFFER_SIZE) == 0) {
		// With a null default the string keeps its earlier contents, unlike the buffer overload,
		// which leaves an empty text.
		if (a_pString != TNULL && a_szDefault != TNULL) *a_pString = a_szDefault;
		return RESULT_NOVALUE;
	}
	if (a_pString != TNULL) *a_pString = szValue;
	return RESULT_OK;
}

} // namespace Varen
