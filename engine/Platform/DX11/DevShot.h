#pragma once
// Unattended screenshots: with "-devshot <prefix>" on the command line, the presented frame
// is saved as "<prefix>_<seconds>.png" at the times "-devshotat" lists (comma-separated
// seconds since start, each once) or every "-devshotevery" seconds (default 15, at least 1).
// At most one shot per frame; a shot reads the back buffer back synchronously.

#include "engine/Core/TTypes.h"
#include "platform/d3d11/D3D11.h"

namespace Varen {

class DevShot
{
public:
	enum : TINT
	{
		MAX_SHOT_TIMES = 64,
		PREFIX_SIZE = 260,
		SHOT_TIMES_SIZE = 512,
		INTERVAL_SIZE = 32,
		FILE_NAME_SIZE = 292,
		MAX_REQUESTED_SHOTS = 32,
		ACT_SHOTS = 4,
	};

	static constexpr TFLOAT DEFAULT_INTERVAL = 15.0f;
	static constexpr TFLOAT MIN_INTERVAL = 1.0f;
	// Seconds between a developer act ("-devshotacts") and each of its ACT_SHOTS shots: what the
	// act set off (a shell fired, a door opening) is on its way over them.
	static constexpr TFLOAT ACT_SHOT_INTERVAL = 0.1f;

	typedef TFLOAT (*t_ClockFunc)();

	// Called once per frame with the finished back buffer, before it is presented. The first
	// call reads the switches.
	static void Update(D3D11::ID3D11Device* a_pDevice, D3D11::ID3D11DeviceContext* a_pContext,
	                   D3D11::ID3D11Texture2D* a_pBackBuffer);

	// The value after the first occurrence of a_szSwitch in the command line: blanks skipped,
	// then up to a closing double quote (when it starts with one) or the next blank, cut to
	// a_iBufferSize - 1 characters. False when the switch is absent; an empty value is true.
	static TBOOL GetCommandLineValue(const TCHAR* a_szSwitch, TCHAR* a_szBuffer, TINT a_iBufferSize);
	static TFLOAT GetSecondsSinceStart();
	// Saves R8G8B8A8 and B8G8R8A8/X8 back buffers; false for other formats and failures.
	static TBOOL CaptureBackBuffer(D3D11::ID3D11Device* a_pDevice, D3D11::ID3D11DeviceContext* a_pContext,
	                               D3D11::ID3D11Texture2D* a_pBackBuffer, const TCHAR* a_szFileName);
	// 24-bit PNG without alpha, top row first, from tightly packed B, G, R rows.
	static TBOOL SavePNG(const TCHAR* a_szFileName, TUINT32 a_uiWidth, TUINT32 a_uiHeight, const TUINT8* a_pBGR);

	// Reads the switches unless done already; whether shots are taken this run.
	static TBOOL Initialise();
	// The shot due at a_fTime, if any, marked taken (or the interval advanced), with its
	// file name. False when none is due or shots are off.
	static TBOOL TakeDueShot(TFLOAT a_fTime, TCHAR* a_szFileName, TINT a_iFileNameSize);
	// When the next interval shot is due.
	static TFLOAT GetNextTime();
	// Whether Update, called now, would save the frame (a frame no shot keeps need not be drawn).
	static TBOOL IsShotDueNow();
	// With "-devshotacts" as well as "-devshot": ACT_SHOTS shots ACT_SHOT_INTERVAL apart from now
	// on, besides the schedule, named by their times as the others and each logged ("[devshot]
	// <file> due for the act above") after the developer act that asks for them; at most
	// MAX_REQUESTED_SHOTS wait at once, later ones are dropped.
	static void RequestActShot();

	// Test seams: the clock Update reads (null for GetSecondsSinceStart), returning the
	// previous one; and forgetting the switches so that they are read again.
	static t_ClockFunc SetClock(t_ClockFunc a_fnClock);
	static void Reset();
};

} // namespace Varen
