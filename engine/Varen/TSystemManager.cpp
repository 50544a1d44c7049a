#include "engine/Varen/TSystemManager.h"

#include <ctime>

#include "engine/Varen/TScheduler.h"
#include "platform/win32/Win32Time.h"

namespace Varen {

TSystemManager::TSystemManager()
    : m_oPauseEmitter(this), m_pScheduler(TNULL), m_bPaused(TFALSE), m_fSecondAccumulator(0.0f),
      m_fAverageFps(0.0f), m_uiFrameCount(0)
{
	m_oTimer.Reset();
}

TSystemManager::~TSystemManager() = default;

TBOOL TSystemManager::Create()
{
	TSystemManager* pManager = new TSystemManager;
	pManager->m_pScheduler = new TScheduler;
	return TTRUE;
}

void TSystemManager::Destroy()
{
	TSystemManager* pManager = GetSingleton();
	TASSERT(TNULL != GetSingleton());
	if (pManager == TNULL)
		return;
	delete pManager->m_pScheduler;
	pManager->m_pScheduler = TNULL;
	delete pManager;
}

void TSystemManager::Update()
{
	// A developer run's frame clock moves on at the frame's boundary: the frame's time is one step.
	Win32::StepFrameClock();
	m_oTimer.Update();
	TFLOAT fFrameTime = m_oTimer.GetDelta();

	m_fSecondAccumulator += fFrameTime;
	if (m_fSecondAccumulator > 1.0f) {
		m_fSecondAccumulator = 0.0f;
		// Only this one frame's rate enters the blend; a frame of no time has none.
		if (fFrameTime > 0.0f)
			m_fAverageFps = 0.5f * (1.0f / fFrameTime) + 0.5f * m_fAverageFps;
	}
	m_uiFrameCount++;

	if (m_pScheduler != TNULL)
		m_pScheduler->Update(fFrameTime);
}

TBOOL TSystemManager::SetPaused(TBOOL a_bPaused)
{
	TBOOL bPrevious = m_bPaused;
	m_bPaused = a_bPaused;
	TBOOL bState = a_bPaused;
	m_oPauseEmitter.Throw(&bState);
	return bPrevious;
}

// Reports a value outside the field's width and keeps its low bits.
static TUINT8 DateByte(TINT a_iX)
{
	TASSERT_SITE((a_iX >= 0) && (a_iX <= TUINT8_MAX), "( a_iX >= 0 ) && ( a_iX <= TMath::TUINT8_MAX )",
	             "TASSERT");
	return TUINT8(a_iX);
}

static TUINT16 DateWord(TINT a_iX)
{
	TASSERT_SITE((a_iX >= 0) && (a_iX <= TUINT16_MAX),
	             "( a_iX >= 0 ) && ( a_iX <= TMath::TUINT16_MAX )", "TASSERT");
	return TUINT16(a_iX);
}

TBOOL TSystemManager::GetDate(TDate* a_pDate)
{
	TASSERT(a_pDate != TNULL);
	if (a_pDate == TNULL)
		return TFALSE;
	time_t iNow = time(TNULL);
	struct tm oLocal = {};
	localtime_r(&iNow, &oLocal);
	a_pDate->m_uiYear = DateWord(oLocal.tm_year + 1900);
	a_pDate->m_uiMonth = DateByte(oLocal.tm_mon);
	a_pDate->m_uiHour = DateByte(oLocal.tm_hour);
	a_pDate->m_uiMinute = DateByte(oLocal.tm_min);
	a_pDate->m_uiSecond = DateByte(oLocal.tm_sec);
	a_pDate->m_uiDayOfMonth = DateByte(oLocal.tm_mday);
	return TTRUE;
}

} // namespace Varen
