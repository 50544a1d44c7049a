/*
 * Judges a car-painting goal on two measures: a tick kept per target, and the paint the cars carry
 * now. Create resolves target ids to cars, Start ticks those painted already, OnCarPainted ticks
 * others as reports arrive, and Update declares success from the ticks alone. The percentage and
 * AreGoalsMet ask the cars instead, so they may differ from the ticks.
 */
#include "game/Challenges/ACarChallenge.h"

#include "engine/Varen/TUtil.h"
#include "game/Challenges/AChallengeKindNeighbours.h"

ACarChallenge::ACarChallenge() : AChallenge(Type_Car) {}

CarChallengeData* ACarChallenge::GetCarData() const
{
	// Create hands the base &m_oHeader and this casts it back, which holds only while m_oHeader is
	// the record's first member.
	return reinterpret_cast<CarChallengeData*>(GetData());
}

TBOOL ACarChallenge::Create(CarChallengeData* a_pData)
{
	if (!AChallenge::Create(&a_pData->m_oHeader)) return TFALSE;
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	for (TUINT32 i = 0; i < a_pData->m_uiNumTargets; i++) {
		CarChallengeData::Target& rTarget = a_pData->m_pTargets.Get()[i];
		TASSERT(rTarget.m_iEntityID != -1);
		ACar* pCar = rN.FindCar(rTarget.m_iEntityID);
		if (pCar == TNULL) Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "Car Challenge was linked to an entity that was not a Car!");
		// Stored even when null: Start and CountPainted test for it, and the target still counts
		// towards the total.
		rTarget.m_pEntity = pCar;
		rTarget.m_iDone = 0;
	}
	return TTRUE;
}

TINT ACarChallenge::CountPainted() const
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	const CarChallengeData* pData = GetCarData();
	TINT iPainted = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		ACar* pCar = pData->m_pTargets.Get()[i].m_pEntity;
		if (pCar != TNULL && rN.IsCarPainted(pCar)) iPainted++;
	}
	return iPainted;
}

void ACarChallenge::Start()
{
	AChallengeKindNeighbours& rN = AChallengeKindNeighbours::Get();
	CarChallengeData* pData = GetCarData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CarChallengeData::Target& rTarget = pData->m_pTargets.Get()[i];
		if (rTarget.m_pEntity != TNULL && rN.IsCarPainted(rTarget.m_pEntity)) rTarget.m_iDone = 1;
	}
	rN.SetStatusChallenge(this);
	rN.SetProgress(CountPainted(), TINT(pData->m_uiNumTargets));
	AChallenge::Start();
}

void ACarChallenge::OnCarPainted(TINT a_iEntityID)
{
	CarChallengeData* pData = GetCarData();
	TINT iDone = 0;
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) {
		CarChallengeData::Target& rTarget = pData->m_pTargets.Get()[i];
		// Ticked before the count below, so this car is included: with 1 of 3 done, a new target
		// gives 2 of 3 and a repeated report leaves it at 2.
		if (rTarget.m_iEntityID == a_iEntityID) rTarget.m_iDone = 1;
		if (rTarget.m_iDone != 0) iDone++;
	}
	AChallengeKindNeighbours::Get().SetProgress(iDone, TINT(pData->m_uiNumTargets));
}

void ACarChallenge::Update(TFLOAT a_fDeltaTime)
{
	AChallenge::Update(a_fDeltaTime);
	// Read after the base update, which may just have reported the challenge failed for lack of
	// time.
	if (GetFlags() & (FLAG_Completed | FLAG_Failed)) return;
	const CarChallengeData* pData = GetCarData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++)
		if (pData->m_pTargets.Get()[i].m_iDone == 0) return;
	AChallengeKindNeighbours::Get().ChallengeSucceeded(this);
}

void ACarChallenge::Reset(TBOOL a_bRetry)
{
	AChallenge::Reset(a_bRetry);
	CarChallengeData* pData = GetCarData();
	for (TUINT32 i = 0; i < pData->m_uiNumTargets; i++) pData->m_pTargets.Get()[i].m_iDone = 0;
}

TINT ACarChallenge::GetPercentComplete()
{
	// CountPainted is multiplied before the division, so 2 of 3 gives 200 / 3 = 66 rather than 0.
	const TINT iTargets = TINT(GetCarData()->m_uiNumTargets);
	// No car to paint is all painted.
	return iTargets > 0 ? CountPainted() * 100 / iTargets : 100;
}

TBOOL ACarChallenge::AreGoalsMet()
{
	return CountPainted() == TINT(GetCarData()->m_uiNumTargets);
}
