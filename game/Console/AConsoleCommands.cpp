/*
 * Connects console command names to handlers through one table, which drives both registration and
 * removal. The handlers that deal in a value print it when the command stands alone and otherwise
 * set it from the second token. The player handlers find their target in the command name through
 * GetPlayerFromCommandName. Its -1 also covers a missing AConsolePlayerAccess, so they use the
 * access object unchecked after that test.
 */
#include "game/Console/AConsoleCommands.h"

#include "engine/Varen/T2String8.h"
#include "game/Console/AConsolePlayerAccess.h"
#include "game/Console/AConsoleState.h"

AConsolePlayerAccess* AConsolePlayerAccess::ms_pAccess = TNULL;

namespace {

// The hero's paint points run 0 to this.
constexpr TINT POINTS_MAX = 100;

TBOOL s_bCollisionDisplay = TFALSE;

typedef const Varen::TString8* Tokens;

TINT ClampInt(TINT a_iValue, TINT a_iMin, TINT a_iMax)
{
	return a_iValue < a_iMin ? a_iMin : (a_iValue > a_iMax ? a_iMax : a_iValue);
}

// Reads the second token, so callers make sure that the count is at least 2.
TINT TokenInt(Tokens a_pTokens) { return Varen::T2String8::StringToInt(a_pTokens[1].GetString()); }
TFLOAT TokenFloat(Tokens a_pTokens) { return Varen::T2String8::StringToFloat(a_pTokens[1].GetString()); }

// The memory pools keep no statistics to show: accepted, echoed and recorded only.
void MemShowStats(Tokens, TINT) {}
void MemShowStatsSimple(Tokens, TINT) {}
void MemMarkPoint(Tokens, TINT) {}
void MemShowPointDelta(Tokens, TINT) {}

// With a value, 0 washes the paint off instead of setting a colour, and anything above 16 counts
// as ink.
void Colour(Tokens a_pTokens, TINT a_iCount)
{
	TINT iPlayer = GetPlayerFromCommandName(a_pTokens);
	if (iPlayer < 0) return;
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	if (a_iCount < 2) {
		// A colour with the ink bit prints as plain 16, whatever its other bits: 0x13 shows 16.
		TINT iColour = pAccess->GetColour(iPlayer);
		AConsoleState::Print("%d\n",
		                     (iColour & AConsolePlayerAccess::COLOUR_INK) ? AConsolePlayerAccess::COLOUR_INK : iColour);
		return;
	}
	TINT iColour = ClampInt(TokenInt(a_pTokens), 0, AConsolePlayerAccess::COLOUR_INK);
	if (iColour == 0) pAccess->WashOffPaint(iPlayer);
	else pAccess->SetPaintColour(iPlayer, iColour);
}

void MPColour(Tokens a_pTokens, TINT a_iCount)
{
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	// This test comes before the player lookup, so a missing access object gets the message too.
	if (pAccess == TNULL || !pAccess->IsMultiplayer()) {
		AConsoleState::Print("Not multiplayer!\n");
		return;
	}
	TINT iPlayer = GetPlayerFromCommandName(a_pTokens);
	if (iPlayer < 0) return;
	if (a_iCount < 2) {
		AConsoleState::Print("%d\n", pAccess->GetStartColour(iPlayer));
		return;
	}
	TINT iColour = ClampInt(TokenInt(a_pTokens), 0, AConsolePlayerAccess::COLOUR_INK);
	TINT iCurrent = pAccess->GetColour(iPlayer);
	// The hero's present colour changes only if it is painted and not inked. From 5, a request for
	// 3 changes it along with the start and multiplayer colours; from 0 or ink only those two
	// change.
	if (iCurrent != 0 && !(iCurrent & AConsolePlayerAccess::COLOUR_INK)) pAccess->SetColour(iPlayer, iColour);
	pAccess->SetStartColour(iPlayer, iColour);
	pAccess->SetMPColour(iPlayer, iColour);
}

void Points(Tokens a_pTokens, TINT a_iCount)
{
	TINT iPlayer = GetPlayerFromCommandName(a_pTokens);
	if (iPlayer < 0) return;
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	if (a_iCount < 2) AConsoleState::Print("%d\n", pAccess->GetPaintPoints(iPlayer));
	else pAccess->SetPaintPoints(iPlayer, ClampInt(TokenInt(a_pTokens), 0, POINTS_MAX));
}

// The new value is reached by adding the difference: with 300 now, a request for 1000 adds 700.
void Energy(Tokens a_pTokens, TINT a_iCount)
{
	TINT iPlayer = GetPlayerFromCommandName(a_pTokens);
	if (iPlayer < 0) return;
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	TINT iCurrent = pAccess->GetLevelPoints(iPlayer);
	if (a_iCount < 2) {
		AConsoleState::Print("%d\n", iCurrent);
		return;
	}
	// The difference of two ints can leave the int range; the move goes through the normal
	// scoring path, so it is done in 64 bits and kept within it.
	long long llDelta = (long long)TokenInt(a_pTokens) - iCurrent;
	if (llDelta > TINT32_MAX) llDelta = TINT32_MAX;
	if (llDelta < TINT32_MIN) llDelta = TINT32_MIN;
	pAccess->AddLevelPoints(iPlayer, TINT(llDelta), -1);
}

void LevelTimeLeft(Tokens a_pTokens, TINT a_iCount)
{
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	if (pAccess == TNULL) return;
	if (a_iCount < 2) AConsoleState::Print("%f seconds\n", double(pAccess->GetLevelTimeLeft()));
	else pAccess->SetLevelTimeLeft(TokenFloat(a_pTokens));
}

// No access object and no running challenge give the same message.
void ChallengeTimeLeft(Tokens a_pTokens, TINT a_iCount)
{
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	if (pAccess == TNULL || !pAccess->HasCurrentChallenge()) {
		AConsoleState::Print("No challenge active.\n");
		return;
	}
	if (a_iCount < 2) AConsoleState::Print("%f seconds\n", double(pAccess->GetChallengeTimeLeft()));
	else pAccess->SetChallengeTimeLeft(TokenFloat(a_pTokens));
}

void ShowCollision(Tokens, TINT)
{
	s_bCollisionDisplay = !s_bCollisionDisplay;
}

struct CommandEntry
{
	const TCHAR* m_szName;
	AConsoleState::t_CommandHandler m_fnHandler;
};

// In registration order.
const CommandEntry s_aCommands[] = {
	{"mem_show_stats", MemShowStats},
	{"mem_show_stats_simple", MemShowStatsSimple},
	{"mem_mark_point", MemMarkPoint},
	{"mem_show_point_delta", MemShowPointDelta},
	{"p1_colour", Colour},
	{"p2_colour", Colour},
	{"p3_colour", Colour},
	{"p4_colour", Colour},
	{"p1_mp_colour", MPColour},
	{"p2_mp_colour", MPColour},
	{"p3_mp_colour", MPColour},
	{"p4_mp_colour", MPColour},
	{"p1_points", Points},
	{"p2_points", Points},
	{"p3_points", Points},
	{"p4_points", Points},
	{"p1_energy", Energy},
	{"p2_energy", Energy},
	{"p3_energy", Energy},
	{"p4_energy", Energy},
	{"lvl_timeleft", LevelTimeLeft},
	{"chal_timeleft", ChallengeTimeLeft},
	{"phys_show_collision", ShowCollision},
};

} // namespace

// A name that is already registered keeps its first handler, as RegisterCommand ignores
// duplicates.
void RegisterConsoleCommands()
{
	for (const CommandEntry& rEntry : s_aCommands) AConsoleState::RegisterCommand(rEntry.m_szName, rEntry.m_fnHandler);
}

// UnregisterCommand removes one entry per call. Colour stands in the table four times, so it is
// passed four times and all four names go.
void UnregisterConsoleCommands()
{
	for (const CommandEntry& rEntry : s_aCommands) AConsoleState::UnregisterCommand(rEntry.m_fnHandler);
}

TINT GetPlayerFromCommandName(const Varen::TString8* a_pTokens)
{
	AConsolePlayerAccess* pAccess = AConsolePlayerAccess::Get();
	// The length is tested before the second character is read.
	if (pAccess == TNULL || a_pTokens[0].Length() < 2) return -1;
	// "p2_points" gives '2' - '1' = 1. A character below '1' gives a negative index, which the
	// next test rejects.
	TINT iPlayer = a_pTokens[0][1] - '1';
	if (iPlayer < 0 || iPlayer >= pAccess->GetNumPlayers() || !pAccess->HasHero(iPlayer)) return -1;
	return iPlayer;
}

TBOOL IsCollisionDisplayOn()
{
	return s_bCollisionDisplay;
}
