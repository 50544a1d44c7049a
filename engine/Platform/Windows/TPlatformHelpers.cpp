/*
 * Transcodes text between UTF-8 and UTF-16, sleeps the calling thread, and normalises paths and
 * creates folders. Each transcoder runs twice over the same text, first with a null output to
 * count and then into a buffer of that size, so both passes must take the same branches. The path
 * functions copy their input through CopyNative, which settles separators, the trailing '/' and
 * the length limit. TPath_GetFolder returns through TPath_Canonicalise, so both hand out the same
 * static buffer.
 */
#include "engine/Platform/Windows/TPlatformHelpers.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sched.h>
#include <sys/stat.h>

#include "engine/Varen/T2String16.h"
#include "engine/Varen/T2String8.h"
#include "engine/VarenTools/T2DynamicVector.h"

namespace Varen {

static constexpr TUINT32 REPLACEMENT_CHARACTER = 0xFFFD;

static void ReplaceSeparators(TString8& a_rPath, TCHAR a_cFrom, TCHAR a_cTo)
{
	for (TINT i = 0; i < a_rPath.Length(); i++) {
		if (a_rPath[i] == a_cFrom) a_rPath[i] = a_cTo;
	}
}

void TPathToBackslashes(TString8& a_rPath)
{
	ReplaceSeparators(a_rPath, '/', '\\');
}

void TPathToSlashes(TString8& a_rPath)
{
	ReplaceSeparators(a_rPath, '\\', '/');
}

// Writes the UTF-8 form of a_pcText to a_pOut (when not null); returns the byte count.
static TINT EncodeUTF8(const TWCHAR* a_pcText, TCHAR* a_pOut)
{
	TINT iCount = 0;
	auto Put = [&](TUINT32 a_uiByte) {
		if (a_pOut) a_pOut[iCount] = static_cast<TCHAR>(a_uiByte);
		iCount++;
	};
	for (const TWCHAR* p = a_pcText; *p != 0; p++) {
		TUINT32 uiCode = *p;
		// Reading p[1] stays inside the text because *p is not the terminator, and a terminator
		// there fails the range test. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
		if (uiCode >= 0xD800 && uiCode <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
			uiCode = 0x10000 + ((uiCode - 0xD800) << 10) + (p[1] - 0xDC00);
			p++;
		}
		else if (uiCode >= 0xD800 && uiCode <= 0xDFFF) {
			uiCode = REPLACEMENT_CHARACTER;
		}

		if (uiCode < 0x80) {
			Put(uiCode);
		}
		else if (uiCode < 0x800) {
			Put(0xC0 | (uiCode >> 6));
			Put(0x80 | (uiCode & 0x3F));
		}
		else if (uiCode < 0x10000) {
			// U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
			Put(0xE0 | (uiCode >> 12));
			Put(0x80 | ((uiCode >> 6) & 0x3F));
			Put(0x80 | (uiCode & 0x3F));
		}
		else {
			Put(0xF0 | (uiCode >> 18));
			Put(0x80 | ((uiCode >> 12) & 0x3F));
			Put(0x80 | ((uiCode >> 6) & 0x3F));
			Put(0x80 | (uiCode & 0x3F));
		}
	}
	return iCount;
}

// Writes the UTF-16 form of a_pcText to a_pOut (when not null); returns the unit count.
// Each maximal ill-formed part of a sequence becomes one U+FFFD.
static TINT DecodeUTF8(const TCHAR* a_pcText, TWCHAR* a_pOut)
{
	TINT iCount = 0;
	auto Put = [&](TUINT32 a_uiUnit) {
		if (a_pOut) a_pOut[iCount] = static_cast<TWCHAR>(a_uiUnit);
		iCount++;
	};
	// Unsigned bytes keep values from 0x80 up positive, which the range tests below rely on.
	const TUINT8* p = reinterpret_cast<const TUINT8*>(a_pcText);
	while (*p != 0) {
		TUINT32 uiLead = *p++;
		if (uiLead < 0x80) {
			Put(uiLead);
			continue;
		}

		TINT iTrail;
		TUINT32 uiCode;
		TUINT8 uiLow = 0x80, uiHigh = 0xBF; // allowed range of the first trail byte
		// C0 and C1 are left out because they could only spell codes below 0x80 in two bytes.
		if (uiLead >= 0xC2 && uiLead <= 0xDF) { iTrail = 1; uiCode = uiLead & 0x1F; }
		else if (uiLead >= 0xE0 && uiLead <= 0xEF) {
			iTrail = 2;
			uiCode = uiLead & 0x0F;
			// A lower trail byte after E0 would spell a code below 0x800, which has a shorter
			// form; after ED, one above 9F would spell a surrogate.
			if (uiLead == 0xE0) uiLow = 0xA0;
			if (uiLead == 0xED) uiHigh = 0x9F;
		}
		else if (uiLead >= 0xF0 && uiLead <= 0xF4) {
			iTrail = 3;
			uiCode = uiLead & 0x07;
			// The same limits for four bytes: F0 must reach 0x10000, and F4 must not pass
			// 0x10FFFF.
			if (uiLead == 0xF0) uiLow = 0x90;
			if (uiLead == 0xF4) uiHigh = 0x8F;
		}
		else {
			Put(REPLACEMENT_CHARACTER);
			continue;
		}

		TBOOL bValid = TTRUE;
		for (TINT i = 0; i < iTrail; i++) {
			TUINT8 uiByte = *p;
			TUINT8 uiMin = i == 0 ? uiLow : 0x80;
			TUINT8 uiMax = i == 0 ? uiHigh : 0xBF;
			// The terminator fails this test too, so a cut-off sequence never reads past the end.
			// The failing byte is not consumed and is read again as a lead: E2 82 41 gives U+FFFD,
			// then 'A'.
			if (uiByte < uiMin || uiByte > uiMax) {
				bValid = TFALSE;
				break;
			}
			uiCode = (uiCode << 6) | (uiByte & 0x3F);
			p++;
		}
		if (!bValid) {
			Put(REPLACEMENT_CHARACTER);
			continue;
		}
		if (uiCode >= 0x10000) {
			uiCode -= 0x10000;
			Put(0xD800 + (uiCode >> 10));
			Put(0xDC00 + (uiCode & 0x3FF));
		}
		else {
			Put(uiCode);
		}
	}
	return iCount;
}

TString8 TWideToUTF8(const TWCHAR* a_pcText)
{
	TString8 strResult;
	if (T2String16::Length(a_pcText) == 0) return strResult;

	TINT iSize = EncodeUTF8(a_pcText, TNULL) + 1;
	T2DynamicVector<TCHAR> vecBuffer(GetGlobalAllocator(), 0, -1);
	vecBuffer.SetSize(iSize);
	// If the vector could not reach the size, the result stays empty.
	if (vecBuffer.Size() == iSize) {
		EncodeUTF8(a_pcText, &vecBuffer[0]);
		strResult.Copy(&vecBuffer[0], iSize - 1);
	}
	return strResult;
}

TString16 TUTF8ToWide(const TCHAR* a_pcText)
{
	TString16 strResult;
	if (a_pcText == TNULL || T2String8::Length(a_pcText) == 0) return strResult;

	TINT iSize = DecodeUTF8(a_pcText, TNULL) + 1;
	T2DynamicVector<TWCHAR> vecBuffer(GetGlobalAllocator(), 0, -1);
	vecBuffer.SetSize(iSize);
	if (vecBuffer.Size() == iSize) {
		DecodeUTF8(a_pcText, &vecBuffer[0]);
		strResult.Copy(&vecBuffer[0], iSize - 1);
	}
	return strResult;
}

void TSleep(TINT a_iMilliseconds)
{
	if (a_iMilliseconds <= 0) {
		sched_yield();
		return;
	}
	// The split keeps the nanoseconds below one second, as nanosleep requires: 1500 ms is 1 s and
	// 500000000 ns.
	timespec oTime{a_iMilliseconds / 1000, (a_iMilliseconds % 1000) * 1000000L};
	// A signal ends the sleep early and leaves the remaining time in oTime, so the loop sleeps
	// only the rest.
	while (nanosleep(&oTime, &oTime) != 0 && errno == EINTR) {
	}
}

static TCHAR s_szPathBuffer[TPATH_BUFFER_SIZE];

static TBOOL IsSeparator(TCHAR a_cCharacter)
{
	return a_cCharacter == '/' || a_cCharacter == '\\';
}

// Copies a_szText to a_pOut with each '\' turned into '/', and with a trailing '/' when a_bFolder
// and the text is not empty. False when that does not fit a_iSize characters.
static TBOOL CopyNative(TCHAR* a_pOut, TINT a_iSize, const TCHAR* a_szText, TBOOL a_bFolder)
{
	TINT iLength = 0;
	for (; a_szText[iLength] != '\0'; iLength++) {
		// One place is kept for the terminator, so 4096 characters hold at most 4095 of text.
		if (iLength >= a_iSize - 1) return TFALSE;
		a_pOut[iLength] = IsSeparator(a_szText[iLength]) ? '/' : a_szText[iLength];
	}
	// An empty text gets no '/', which would turn it into the root.
	if (a_bFolder && iLength > 0 && a_pOut[iLength - 1] != '/') {
		if (iLength >= a_iSize - 1) return TFALSE;
		a_pOut[iLength++] = '/';
	}
	a_pOut[iLength] = '\0';
	return TTRUE;
}

// Whether the last component holds a '.'.
static TBOOL HasExtension(const TCHAR* a_szPath)
{
	TBOOL bDot = TFALSE;
	for (const TCHAR* p = a_szPath; *p != '\0'; p++) {
		// A dot in a folder name does not count: "a.b/c" has no extension.
		if (IsSeparator(*p)) bDot = TFALSE;
		else if (*p == '.') bDot = TTRUE;
	}
	return bDot;
}

// Writes a_szPath to a_pOut with "." components dropped and each ".." taking away the
// component before it; ".." at the root is dropped, leading ".." of a relative path kept.
// The output is never longer than the input.
static void ResolveDots(const TCHAR* a_szPath, TCHAR* a_pOut)
{
	TINT iOut = 0;
	TBOOL bAbsolute = a_szPath[0] == '/';
	if (bAbsolute) a_pOut[iOut++] = '/';
	const TINT iRoot = iOut;

	const TCHAR* p = a_szPath;
	while (*p != '\0') {
		while (*p == '/') p++;
		const TCHAR* pStart = p;
		while (*p != '\0' && *p != '/') p++;
		TINT iLength = TINT(p - pStart);
		if (iLength == 0) break;
		if (iLength == 1 && pStart[0] == '.') continue;

		// For "/a/b/../c" the output is "/a/b/" when ".." is met; iLast steps back to the 'b', the
		// output shrinks to "/a/", and the result is "/a/c".
		if (iLength == 2 && pStart[0] == '.' && pStart[1] == '.') {
			// Every component already written ends in '/', since more text followed it.
			TINT iLast = iOut - 1;
			while (iLast > iRoot && a_pOut[iLast - 1] != '/') iLast--;
			// A kept "../" is three characters and must not be cancelled by the next "..", so
			// "../../x" stays as it is. With nothing written iLast is -1, and the length test
			// fails before the output is read.
			TBOOL bLastIsParent = iOut - iLast == 3 && a_pOut[iLast] == '.' && a_pOut[iLast + 1] == '.';
			if (iOut > iRoot && !bLastIsParent) {
				iOut = iLast;
				continue;
			}
			if (bAbsolute) continue;
		}
		memcpy(a_pOut + iOut, pStart, iLength);
		iOut += iLength;
		if (*p == '/') a_pOut[iOut++] = '/';
	}
	a_pOut[iOut] = '\0';
}

TCHAR* TPath_Canonicalise(const TCHAR* a_szPath, const TCHAR* a_szBase)
{
	if (a_szPath == TNULL) return TNULL;
	// The path goes into the static buffer before a_szBase is read, so a_szBase must not be an
	// earlier result of these functions.
	if (!CopyNative(s_szPathBuffer, TPATH_BUFFER_SIZE, a_szPath, !HasExtension(a_szPath))) return TNULL;
	if (s_szPathBuffer[0] == '/' || a_szBase == TNULL) return s_szPathBuffer;

	TCHAR szJoined[TPATH_BUFFER_SIZE];
	if (!CopyNative(szJoined, TPATH_BUFFER_SIZE, a_szBase, TTRUE)) return TNULL;
	size_t uiBaseLength = strlen(szJoined);
	size_t uiPathLength = strlen(s_szPathBuffer);
	if (uiBaseLength + uiPathLength >= size_t(TPATH_BUFFER_SIZE)) return TNULL;
	memcpy(szJoined + uiBaseLength, s_szPathBuffer, uiPathLength + 1);

	// Joining "/data" and "../mods/a.txt" gives "/data/../mods/a.txt", which resolves to
	// "/mods/a.txt". The joined text already fits, so the output does too.
	ResolveDots(szJoined, s_szPathBuffer);
	return s_szPathBuffer;
}

TCHAR* TPath_GetFolder(const TCHAR* a_szPath)
{
	if (a_szPath == TNULL) return TNULL;
	TINT iLength = 0;
	for (TINT i = 0; a_szPath[i] != '\0'; i++) {
		// Keeps the separator in the folder: "a/b.txt" gives length 2, "a/".
		if (IsSeparator(a_szPath[i])) iLength = i + 1;
	}
	if (iLength >= TPATH_BUFFER_SIZE) return TNULL;

	TCHAR szFolder[TPATH_BUFFER_SIZE];
	memcpy(szFolder, a_szPath, iLength);
	szFolder[iLength] = '\0';
	return TPath_Canonicalise(szFolder, TNULL);
}

TBOOL TPath_CreateFolders(const TCHAR* a_szFolder)
{
	if (a_szFolder == TNULL || a_szFolder[0] == '\0') return TFALSE;
	TCHAR szPath[TPATH_BUFFER_SIZE];
	// The trailing '/' makes the loop create the last folder as well; starting at szPath + 1 skips
	// the root.
	if (!CopyNative(szPath, TPATH_BUFFER_SIZE, a_szFolder, TTRUE)) return TFALSE;

	// Failures along the way show in the final check.
	for (TCHAR* p = szPath + 1; *p != '\0'; p++) {
		if (*p != '/') continue;
		*p = '\0';
		mkdir(szPath, 0777);
		*p = '/';
	}
	struct stat oStat;
	return stat(szPath, &oStat) == 0 && S_ISDIR(oStat.st_mode);
}

} // namespace Varen
