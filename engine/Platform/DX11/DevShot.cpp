/*
 * Saves the back buffer to PNG files named after their scheduled time, under control of command
 * line switches. Update is the entry point: it reads the switches on first use, compares the clock
 * with the schedule and takes at most one due shot per call. A due shot is copied to a
 * CPU-readable texture, repacked as 24-bit BGR and written to disk. The schedule lives in
 * s_oState, which has no lock, so calls must not overlap between threads.
 */
#include "engine/Platform/DX11/DevShot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Varen/TUtil.h"
#include "platform/d3d11/D3D11TextureLoader.h"
#include "platform/win32/Win32Debug.h"
#include "platform/win32/Win32Time.h"

using namespace D3D11;

namespace Varen {

namespace {

struct DevShotState
{
	// Set on the first Initialise even when screenshots stay off, so the command line is parsed
	// once.
	TBOOL m_bInitialised;
	TBOOL m_bEnabled;
	TCHAR m_szPrefix[DevShot::PREFIX_SIZE];
	TFLOAT m_afShotTimes[DevShot::MAX_SHOT_TIMES];
	TBOOL m_abTaken[DevShot::MAX_SHOT_TIMES];
	// Length of both arrays above; 0 selects the repeating interval instead of the list.
	TINT32 m_iNumShotTimes;
	TFLOAT m_fInterval;
	TFLOAT m_fNextTime;
	TBOOL m_bActShots;
	// Shots asked for besides the schedule (RequestActShot), each taken once.
	TFLOAT m_afRequested[DevShot::MAX_REQUESTED_SHOTS];
	TINT32 m_iNumRequested;
};

DevShotState s_oState = {};
// Null selects the time since start.
DevShot::t_ClockFunc s_fnClock = TNULL;

TBOOL IsBlank(TCHAR a_cChar) { return a_cChar == ' ' || a_cChar == '\t'; }

// Reads comma-separated seconds until the first text that is no number: "5,12.5,30" gives three
// times, while "5,,30" gives only 5. Times beyond MAX_SHOT_TIMES are dropped.
void ReadShotTimes(const TCHAR* a_szList)
{
	const TCHAR* pCursor = a_szList;
	while (s_oState.m_iNumShotTimes < DevShot::MAX_SHOT_TIMES)
	{
		TCHAR* pEnd = TNULL;
		const TDOUBLE dTime = strtod(pCursor, &pEnd);
		if (pEnd == pCursor) break;
		s_oState.m_afShotTimes[s_oState.m_iNumShotTimes] = TFLOAT(dTime);
		s_oState.m_abTaken[s_oState.m_iNumShotTimes] = TFALSE;
		s_oState.m_iNumShotTimes++;
		pCursor = pEnd;
		if (*pCursor == ',') pCursor++;
	}
}

void ReadInterval()
{
	TCHAR szInterval[DevShot::INTERVAL_SIZE];
	TFLOAT fInterval = DevShot::DEFAULT_INTERVAL;
	if (DevShot::GetCommandLineValue("-devshotevery ", szInterval, sizeof(szInterval)))
		fInterval = TFLOAT(strtod(szInterval, TNULL));
	if (fInterval < DevShot::MIN_INTERVAL) fInterval = DevShot::MIN_INTERVAL;
	s_oState.m_fInterval = fInterval;
	// The first shot comes one full interval after clock zero, not at zero.
	s_oState.m_fNextTime = fInterval;
}

void FormatShotName(TFLOAT a_fShotTime, TCHAR* a_szFileName, TINT a_iFileNameSize)
{
	const TCHAR* szPrefix = s_oState.m_szPrefix;
	// Whole seconds print without a fraction: 30.0 gives prefix_30.png and 12.5 gives
	// prefix_12.5.png.
	if (a_fShotTime == TFLOAT(TINT(a_fShotTime)))
		snprintf(a_szFileName, size_t(a_iFileNameSize), "%s_%d.png", szPrefix, TINT(a_fShotTime));
	else
		snprintf(a_szFileName, size_t(a_iFileNameSize), "%s_%g.png", szPrefix, TDOUBLE(a_fShotTime));
}

// Index of the earliest requested time not later than a_fTime, or -1.
TINT FindDueRequestedShot(TFLOAT a_fTime)
{
	TINT iDue = -1;
	for (TINT i = 0; i < s_oState.m_iNumRequested; i++)
		if (s_oState.m_afRequested[i] <= a_fTime && (iDue < 0 || s_oState.m_afRequested[i] < s_oState.m_afRequested[iDue])) iDue = i;
	return iDue;
}

// Index of the earliest untaken time not later than a_fTime (the first on a tie), or -1.
TFLOAT ReadShotClock()
{
	return (s_fnClock != TNULL) ? s_fnClock() : DevShot::GetSecondsSinceStart();
}

// Searches for the smallest due time, so the list need not be sorted: with times 30,10 and the
// clock at 40, 10 is answered first and 30 on the next call once 10 is marked taken. The strict
// comparison keeps the first on a tie.
TINT FindDueShotTime(TFLOAT a_fTime)
{
	TINT iDue = -1;
	for (TINT i = 0; i < s_oState.m_iNumShotTimes; i++)
	{
		if (s_oState.m_abTaken[i] || s_oState.m_afShotTimes[i] > a_fTime) continue;
		if (iDue < 0 || s_oState.m_afShotTimes[i] < s_oState.m_afShotTimes[iDue]) iDue = i;
	}
	return iDue;
}

// The stand-in has no views of these two; back buffers of the platform may have them.
constexpr UINT FORMAT_B8G8R8A8_TYPELESS = 90;
constexpr UINT FORMAT_B8G8R8A8_UNORM_SRGB = 91;

// Bytes of a pixel in B, G, R order, or false for a format that is not converted.
TBOOL GetBGROrder(DXGI_FORMAT a_eFormat, TINT a_aiOrder[3])
{
	switch (UINT(a_eFormat))
	{
	case DXGI_FORMAT_R8G8B8A8_TYPELESS:
	case DXGI_FORMAT_R8G8B8A8_UNORM:
	case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
		// Memory holds R, G, B, A, so blue is byte 2: a pixel of 10, 20, 30, 255 is written as 30,
		// 20, 10. The fourth byte is dropped.
		a_aiOrder[0] = 2;
		a_aiOrder[1] = 1;
		a_aiOrder[2] = 0;
		return TTRUE;
	case DXGI_FORMAT_B8G8R8A8_UNORM:
	case DXGI_FORMAT_B8G8R8X8_UNORM:
	case FORMAT_B8G8R8A8_TYPELESS:
	case FORMAT_B8G8R8A8_UNORM_SRGB:
		a_aiOrder[0] = 0;
		a_aiOrder[1] = 1;
		a_aiOrder[2] = 2;
		return TTRUE;
	default: return TFALSE;
	}
}

} // namespace

// Finds the switch by plain substring search, so callers end a switch that takes a value with a
// blank; without it "-devshot" would also match "-devshotat". A value in double quotes may contain
// blanks. A switch with no value still answers true, with an empty buffer.
TBOOL DevShot::GetCommandLineValue(const TCHAR* a_szSwitch, TCHAR* a_szBuffer, TINT a_iBufferSize)
{
	if (a_iBufferSize <= 0) return TFALSE;
	a_szBuffer[0] = '\0';
	const TCHAR* pFound = strstr(Win32::GetCommandLineA(), a_szSwitch);
	if (pFound == TNULL) return TFALSE;

	const TCHAR* pCursor = pFound + strlen(a_szSwitch);
	while (IsBlank(*pCursor)) pCursor++;
	const TBOOL bQuoted = *pCursor == '"';
	if (bQuoted) pCursor++;
	TINT iLength = 0;
	// One byte is kept for the terminator; a longer value is cut.
	while (*pCursor != '\0' && iLength < a_iBufferSize - 1)
	{
		if (bQuoted ? *pCursor == '"' : IsBlank(*pCursor)) break;
		a_szBuffer[iLength++] = *pCursor++;
	}
	a_szBuffer[iLength] = '\0';
	return TTRUE;
}

TFLOAT DevShot::GetSecondsSinceStart()
{
	TINT64 iFrequency = 1;
	Win32::QueryPerformanceFrequency(&iFrequency);
	// Divided as doubles and narrowed last, since a large counter would lose precision as a float.
	return TFLOAT(TDOUBLE(Win32::GetCounterSinceStart()) / TDOUBLE(iFrequency));
}

TBOOL DevShot::Initialise()
{
	if (s_oState.m_bInitialised) return s_oState.m_bEnabled;
	s_oState.m_bInitialised = TTRUE;
	if (!GetCommandLineValue("-devshot ", s_oState.m_szPrefix, sizeof(s_oState.m_szPrefix)) ||
	    s_oState.m_szPrefix[0] == '\0')
		return TFALSE;
	s_oState.m_bEnabled = TTRUE;

	TCHAR szShotTimes[SHOT_TIMES_SIZE];
	if (GetCommandLineValue("-devshotat ", szShotTimes, sizeof(szShotTimes))) ReadShotTimes(szShotTimes);
	// Listed times win: the interval switch is read only if the list gave none.
	if (s_oState.m_iNumShotTimes == 0) ReadInterval();
	// Only the presence of the switch matters, so the buffer holds just the terminator.
	TCHAR szNone[1];
	s_oState.m_bActShots = GetCommandLineValue("-devshotacts", szNone, sizeof(szNone));
	TUtil::Log(TUtil::LOGLEVEL_INFO, "[devshot] saving screenshots to %s_<seconds>.png\n", s_oState.m_szPrefix);
	return TTRUE;
}

// Requested shots come first, then the list or the interval. The shot is used up here, before
// anything is saved, so a failed save is not tried again.
TBOOL DevShot::TakeDueShot(TFLOAT a_fTime, TCHAR* a_szFileName, TINT a_iFileNameSize)
{
	if (!s_oState.m_bEnabled) return TFALSE;
	TFLOAT fShotTime;
	const TINT iRequested = FindDueRequestedShot(a_fTime);
	if (iRequested >= 0)
	{
		fShotTime = s_oState.m_afRequested[iRequested];
		// The last entry fills the gap; order is free because the search looks for the smallest
		// time.
		s_oState.m_afRequested[iRequested] = s_oState.m_afRequested[--s_oState.m_iNumRequested];
	}
	else if (s_oState.m_iNumShotTimes > 0)
	{
		const TINT iDue = FindDueShotTime(a_fTime);
		if (iDue < 0) return TFALSE;
		s_oState.m_abTaken[iDue] = TTRUE;
		fShotTime = s_oState.m_afShotTimes[iDue];
	}
	else
	{
		if (a_fTime < s_oState.m_fNextTime) return TFALSE;
		fShotTime = s_oState.m_fNextTime;
		// With interval 10 and a shot due at 20, a call at 21 moves the next to 30. A call at 47
		// also names its shot 20, but 30 is already past, so the next becomes 57.
		s_oState.m_fNextTime += s_oState.m_fInterval;
		// After a long stall the schedule starts again from now instead of catching up.
		if (s_oState.m_fNextTime <= a_fTime) s_oState.m_fNextTime = a_fTime + s_oState.m_fInterval;
	}
	FormatShotName(fShotTime, a_szFileName, a_iFileNameSize);
	return TTRUE;
}

TFLOAT DevShot::GetNextTime() { return s_oState.m_fNextTime; }

// Makes the same tests as TakeDueShot without using the shot up, so asking repeatedly changes
// nothing in the schedule.
TBOOL DevShot::IsShotDueNow()
{
	if (!Initialise()) return TFALSE;
	const TFLOAT fTime = ReadShotClock();
	if (FindDueRequestedShot(fTime) >= 0) return TTRUE;
	if (s_oState.m_iNumShotTimes > 0) return FindDueShotTime(fTime) >= 0;
	return fTime >= s_oState.m_fNextTime;
}

void DevShot::RequestActShot()
{
	if (!Initialise() || !s_oState.m_bActShots) return;
	const TFLOAT fNow = ReadShotClock();
	// Counting from 1 puts the first shot one ACT_SHOT_INTERVAL after the request. Once the table
	// is full, the remaining shots are left out.
	for (TINT i = 1; i <= ACT_SHOTS && s_oState.m_iNumRequested < MAX_REQUESTED_SHOTS; i++)
	{
		const TFLOAT fTime = fNow + TFLOAT(i) * ACT_SHOT_INTERVAL;
		s_oState.m_afRequested[s_oState.m_iNumRequested++] = fTime;
		TCHAR szFileName[FILE_NAME_SIZE];
		FormatShotName(fTime, szFileName, sizeof(szFileName));
		TUtil::Log(TUtil::LOGLEVEL_INFO, "[devshot] %s due for the act above", szFileName);
	}
}

void DevShot::Update(ID3D11Device* a_pDevice, ID3D11DeviceContext* a_pContext, ID3D11Texture2D* a_pBackBuffer)
{
	if (!Initialise() || a_pBackBuffer == TNULL) return;
	const TFLOAT fTime = ReadShotClock();
	TCHAR szFileName[FILE_NAME_SIZE];
	if (!TakeDueShot(fTime, szFileName, sizeof(szFileName))) return;

	if (CaptureBackBuffer(a_pDevice, a_pContext, a_pBackBuffer, szFileName))
		TUtil::Log(TUtil::LOGLEVEL_INFO, "[devshot] %s saved (%.1fs)\n", szFileName, TDOUBLE(fTime));
	else
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "[devshot] couldn't save %s (%.1fs)\n", szFileName, TDOUBLE(fTime));
	fflush(stdout);
}

TBOOL DevShot::CaptureBackBuffer(ID3D11Device* a_pDevice, ID3D11DeviceContext* a_pContext,
                                 ID3D11Texture2D* a_pBackBuffer, const TCHAR* a_szFileName)
{
	D3D11_TEXTURE2D_DESC oDesc;
	a_pBackBuffer->GetDesc(&oDesc);
	D3D11_TEXTURE2D_DESC oStagingDesc = {};
	oStagingDesc.Width = oDesc.Width;
	oStagingDesc.Height = oDesc.Height;
	oStagingDesc.MipLevels = 1;
	oStagingDesc.ArraySize = 1;
	oStagingDesc.Format = oDesc.Format;
	oStagingDesc.SampleDesc.Count = 1;
	// The CPU cannot read the back buffer directly, so the pixels go through a staging texture of
	// the same size and format.
	oStagingDesc.Usage = D3D11_USAGE_STAGING;
	oStagingDesc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
	ID3D11Texture2D* pStaging = TNULL;
	if (FAILED(a_pDevice->CreateTexture2D(&oStagingDesc, TNULL, &pStaging)) || pStaging == TNULL) return TFALSE;

	if (oDesc.SampleDesc.Count < 2)
		a_pContext->CopyResource(pStaging, a_pBackBuffer);
	else
		a_pContext->ResolveSubresource(pStaging, 0, a_pBackBuffer, 0, oDesc.Format);
	D3D11_MAPPED_SUBRESOURCE oMapped;
	// Without a do-not-wait flag, this blocks until the GPU has finished the copy.
	if (FAILED(a_pContext->Map(pStaging, 0, D3D11_MAP_READ, 0, &oMapped)))
	{
		pStaging->Release();
		return TFALSE;
	}

	TINT aiOrder[3];
	const TBOOL bConverted = GetBGROrder(oDesc.Format, aiOrder);
	TUINT8* pBGR = TNULL;
	if (bConverted)
	{
		pBGR = new TUINT8[size_t(oDesc.Width) * oDesc.Height * 3];
		TUINT8* pOut = pBGR;
		for (UINT y = 0; y < oDesc.Height; y++)
		{
			// Rows are RowPitch bytes apart, which may exceed Width * 4 because of padding. The
			// output is packed: 1920 pixels take 5760 bytes.
			const TUINT8* pRow = static_cast<const TUINT8*>(oMapped.pData) + size_t(y) * oMapped.RowPitch;
			for (UINT x = 0; x < oDesc.Width; x++, pRow += 4)
			{
				*pOut++ = pRow[aiOrder[0]];
				*pOut++ = pRow[aiOrder[1]];
				*pOut++ = pRow[aiOrder[2]];
			}
		}
	}
	a_pContext->Unmap(pStaging, 0);
	pStaging->Release();

	// Tested only after the unmap and release, so both outcomes share that cleanup; pBGR is still
	// null here.
	if (!bConverted)
	{
		TUtil::Log(TUtil::LOGLEVEL_WARNING, "[devshot] unsupported back buffer format %d\n", TINT(oDesc.Format));
		return TFALSE;
	}
	const TBOOL bSaved = SavePNG(a_szFileName, oDesc.Width, oDesc.Height, pBGR);
	delete[] pBGR;
	return bSaved;
}

TBOOL DevShot::SavePNG(const TCHAR* a_szFileName, TUINT32 a_uiWidth, TUINT32 a_uiHeight, const TUINT8* a_pBGR)
{
	// Written beside the target and renamed, so that a crash never leaves half a file.
	TCHAR szTemporary[FILE_NAME_SIZE + 8];
	snprintf(szTemporary, sizeof(szTemporary), "%s.tmp", a_szFileName);
	if (!WritePNG24FromBGR(szTemporary, a_uiWidth, a_uiHeight, a_pBGR, a_uiWidth * 3))
	{
		remove(szTemporary);
		return TFALSE;
	}
	if (rename(szTemporary, a_szFileName) == 0) return TTRUE;
	// If the rename fails, for instance because the target exists and the platform refuses to
	// replace it, the new image is discarded.
	remove(szTemporary);
	return TFALSE;
}

// Answers the previous clock so that the caller can put it back; null returns to the time since
// start.
DevShot::t_ClockFunc DevShot::SetClock(t_ClockFunc a_fnClock)
{
	const t_ClockFunc fnPrevious = s_fnClock;
	s_fnClock = a_fnClock;
	return fnPrevious;
}

// Also clears m_bInitialised, so the next Initialise reads the command line again. The clock is
// held outside the state and stays set.
void DevShot::Reset() { s_oState = {}; }

} // namespace Varen
