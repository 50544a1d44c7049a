#include "game/Sound/AMusicManager.h"

#include <cstdio>

void AMusicManager::SetBossLevel(TINT a_iRound)
{
	m_iBossLevel = a_iRound;
	if (a_iRound < 0 || IsInkedSnapshotActive()) return;
	if (a_iRound >= FINAL_BOSS_ROUND) {
		SetSnapshot("bosslevelfinal");
		return;
	}
	TCHAR szSnapshot[16];
	std::snprintf(szSnapshot, sizeof(szSnapshot), "bosslevel%d", a_iRound + 1);
	SetSnapshot(szSnapshot);
}
