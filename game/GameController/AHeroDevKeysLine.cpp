/*
 * Gathers frame time until a full interval has passed, then writes the state of the heroes and the
 * boss to the log. Tick drives LogHeroes, which calls LogBoss and flushes once at the end. The
 * singletons are read only when a line is due.
 */
#include "game/GameController/AHeroDevKeysLine.h"

#include "engine/Varen/TUtil.h"
#include "game/Entities/ABoss/ABoss.h"
#include "game/Entities/APlomEntity/APlomEntity.h"
#include "game/GameController/AGameStatus.h"
#include "game/GameController/APlayerManager.h"

void AHeroDevKeysLine::Tick(TFLOAT a_fDeltaTime, TBOOL a_bDevKeys, TFLOAT a_fGameSeconds)
{
	// The negated comparison turns away NaN as well as zero and negative times. With the mode off,
	// the time gathered so far is kept.
	if (!a_bDevKeys || !(a_fDeltaTime > 0.0f)) return;
	m_fSinceLine += a_fDeltaTime;
	// For example, 0.4 gathered plus a frame of 2.9 gives 3.3: one report is written and 0.3 is
	// carried over.
	if (m_fSinceLine < INTERVAL) return;
	// One line a second however long the frame: the rest of the frame counts towards the next.
	m_fSinceLine -= INTERVAL * TFLOAT(TINT(m_fSinceLine / INTERVAL));
	LogHeroes(a_fGameSeconds);
}

void AHeroDevKeysLine::LogHeroes(TFLOAT a_fGameSeconds)
{
	APlayerManager* pPlayers = APlayerManager::GetSingleton();
	// Without a player manager the boss line is skipped too.
	if (pPlayers == TNULL) return;
	const AGameStatus* pStatus = AGameStatus::GetSingleton();
	for (TINT i = 0; i < APlayerManager::MAX_PLAYERS; i++) {
		const APlayerManager::PlomData* pData = pPlayers->GetPlomData(TUINT8(i));
		// A non-null hero implies a non-null pData, which the lives below rely on.
		const APlomEntity* pHero = pData != TNULL ? pData->m_pPlom : TNULL;
		if (pHero == TNULL) continue;
		const Varen::TVector4 vAt = pHero->GetBodyPosition();
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_INFO, "[devkeys] hero %d at (%.2f, %.2f, %.2f) ground %d score %d lives %d (game %.2f)", i,
		           double(vAt.x), double(vAt.y), double(vAt.z), pHero->IsOnGround() ? 1 : 0,
		           pStatus != TNULL ? pStatus->GetLevelData().GetPoints(i) : 0, pData->m_iLives, double(a_fGameSeconds));
	}
	LogBoss(a_fGameSeconds);
	// Flushed at once, as the schedule's own lines are, for a reader that follows the log.
	Varen::TUtil::FlushLog();
}

void AHeroDevKeysLine::LogBoss(TFLOAT a_fGameSeconds)
{
	const ABoss* pBoss = ABoss::GetBoss();
	// Relies on the order of the state enum: states up to and including BOSS_Dormant log nothing.
	if (pBoss == TNULL || pBoss->GetState() <= ABoss::BOSS_Dormant) return;
	const Varen::TVector4& rvForward = pBoss->GetTransform().AsBasisVector4(2);
	Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_INFO, "[devkeys] boss state %d round %d life %d facing (%.2f, %.2f) (game %.2f)",
	                  TINT(pBoss->GetState()), TINT(pBoss->GetRound()), TINT(pBoss->GetLife()), double(rvForward.x),
	                  double(rvForward.z), double(a_fGameSeconds));
}
