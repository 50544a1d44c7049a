/*
 * Flies a camera from look and move input, lets it ride on a target entity, or steps it through
 * positions recorded in a text log. OnUpdate decides each frame: a lock or profile mode stops it
 * at once, a target comes next, and input is read when neither applies. Turning profile mode on
 * loads the current level's records into a list the camera owns, and StepProfilePosition then sets
 * the transform from one of them. The log is parsed by a small state machine on top of a reader
 * bounded by the text's size.
 */
#include "game/Cameras/AFreeCamera.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/Core/TDebug.h"
#include "engine/File/TFile.h"
#include "engine/Input/TInputDeviceController.h"
#include "engine/Input/TInputDeviceKeyboard.h"
#include "engine/Math/TMath.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector2.h"
#include "engine/Varen/TString8.h"
#include "game/App/ACurrentLevelInformation.h"
#include "game/Console/AConsoleVariables.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Memory/AMemory.h"

using namespace Varen;

TDEFINE_CLASS(AFreeCamera, ACamera);

namespace {

constexpr TFLOAT INPUT_EPSILON = 1.1920929e-7f;
// Input speed factors of the Shift and Control keys.
constexpr TFLOAT FAST_FACTOR = 10.0f;
constexpr TFLOAT SLOW_FACTOR = 0.1f;
// A number longer than this is cut; no float needs more.
constexpr TINT MAX_NUMBER_TEXT = 63;

const TCHAR* s_szStatsLogFileName = "StatsLog.txt";

TMemoryHeap* ProfilePool() { return AMemory::GetPool(AMemory::POOL_FrequentAllocations); }

// Reads the text of one StatsLog, which ends at m_pEnd whatever bytes it holds.
class StatsLogReader
{
public:
	StatsLogReader(const TCHAR* a_pText, TINT a_iSize) : m_pAt(a_pText), m_pEnd(a_pText + a_iSize) {}

	TBOOL AtEnd() const { return m_pAt >= m_pEnd; }

	void SkipWhitespace()
	{
		while (!AtEnd() && IsWhitespace(*m_pAt)) m_pAt++;
	}

	// Stays on the current line, so a missing value is not taken from the next one.
	void SkipBlanks()
	{
		while (!AtEnd() && (*m_pAt == ' ' || *m_pAt == '\t')) m_pAt++;
	}

	// Past the rest of the line and every line break after it.
	void NextLine()
	{
		while (!AtEnd() && *m_pAt != '\n' && *m_pAt != '\r') m_pAt++;
		while (!AtEnd() && (*m_pAt == '\n' || *m_pAt == '\r')) m_pAt++;
	}

	// Case ignored.
	TBOOL StartsWith(const TCHAR* a_szLabel) const
	{
		const size_t uiLength = std::strlen(a_szLabel);
		// Tested before the comparison, so a label cut short by the end of the text is not read
		// past it.
		if (size_t(m_pEnd - m_pAt) < uiLength) return TFALSE;
		for (size_t i = 0; i < uiLength; i++)
			if (Lower(m_pAt[i]) != Lower(a_szLabel[i])) return TFALSE;
		return TTRUE;
	}

	// Moves past a_szLabel when the text starts with it.
	TBOOL Take(const TCHAR* a_szLabel)
	{
		if (!StartsWith(a_szLabel)) return TFALSE;
		m_pAt += std::strlen(a_szLabel);
		return TTRUE;
	}

	// Up to the next whitespace; whether it equals a_szName, case ignored, within the first
	// MAX_LEVEL_NAME characters.
	TBOOL TakeNameEquals(const TCHAR* a_szName)
	{
		const TCHAR* pStart = m_pAt;
		while (!AtEnd() && !IsWhitespace(*m_pAt)) m_pAt++;
		size_t uiLength = size_t(m_pAt - pStart);
		if (uiLength > size_t(AFreeCamera::MAX_LEVEL_NAME)) uiLength = AFreeCamera::MAX_LEVEL_NAME;
		for (size_t i = 0; i < uiLength; i++)
			if (a_szName[i] == '\0' || Lower(pStart[i]) != Lower(a_szName[i])) return TFALSE;
		// The name must end where the word does: "cave" and "cave2" differ whichever of them is
		// the word. A name longer than the cut cannot match. The reader has moved past the whole
		// word in either case.
		return a_szName[uiLength] == '\0';
	}

	// a_iCount numbers separated by commas; blanks after each comma are skipped.
	void TakeNumbers(TFLOAT* a_pfOut, TINT a_iCount)
	{
		// A closing bracket or whitespace is not consumed, so numbers that are missing come out as
		// 0. Asked for three, "1.5, 2)" gives 1.5, 2 and 0: the third pass starts at the bracket,
		// takes an empty text, and strtof returns 0 for it.
		for (TINT i = 0; i < a_iCount; i++) {
			const TCHAR* pStart = m_pAt;
			while (!AtEnd() && *m_pAt != ',' && *m_pAt != ')' && !IsWhitespace(*m_pAt)) m_pAt++;
			// strtof needs a terminated string, so the number is copied out. The tail of an
			// overlong one is dropped, as m_pAt is already behind it.
			TCHAR szNumber[MAX_NUMBER_TEXT + 1];
			size_t uiLength = size_t(m_pAt - pStart);
			if (uiLength > size_t(MAX_NUMBER_TEXT)) uiLength = MAX_NUMBER_TEXT;
			std::memcpy(szNumber, pStart, uiLength);
			szNumber[uiLength] = '\0';
			a_pfOut[i] = std::strtof(szNumber, TNULL);
			if (!AtEnd() && *m_pAt == ',') {
				m_pAt++;
				SkipBlanks();
			}
		}
	}

private:
	static TBOOL IsWhitespace(TCHAR a_c) { return a_c == ' ' || a_c == '\t' || a_c == '\n' || a_c == '\r' || a_c == '\v' || a_c == '\f'; }
	static TCHAR Lower(TCHAR a_c) { return a_c >= 'A' && a_c <= 'Z' ? TCHAR(a_c - 'A' + 'a') : a_c; }

	const TCHAR* m_pAt;
	const TCHAR* m_pEnd;
};

} // namespace

AFreeCamera::ProfileCamData::ProfileCamData() : m_vPosition(0.0f, 0.0f, 0.0f, 1.0f), m_qRotation(TQuaternion::IDENTITY) {}

AFreeCamera::AFreeCamera()
    : ACamera(CT_FREE), m_fFreeCamSpeed(DEFAULT_SPEED), m_oController(), m_pTargetEntity(TNULL), m_bLocked(TFALSE),
      m_bProfileMode(TFALSE), m_bProfileOption(TTRUE), m_iNumProfilePositions(0), m_iProfilePosition(0),
      m_pProfilePositions(TNULL)
{
	// The controller slot is copied once, at construction; without an input manager at that moment
	// the default slot stays.
	if (AInputManager2* pInput = AInputManager2::GetSingleton()) {
		if (const AInputManager2::DeviceSlot* pSlot = pInput->GetDeviceSlot(0)) m_oController = *pSlot;
	}
}

AFreeCamera::~AFreeCamera() { ClearProfilePositions(); }

void AFreeCamera::SetSpeed(TFLOAT a_fSpeed)
{
	TASSERT(a_fSpeed > 0.0f && "Free Camera Speed must be larger than zero\n");
	m_fFreeCamSpeed = a_fSpeed;
}

void AFreeCamera::SetProfileMode(TBOOL a_bProfileMode)
{
	// Loading alone does not move the camera; a call of StepProfilePosition(0) shows the first
	// record.
	if (a_bProfileMode == m_bProfileMode) return;
	if (a_bProfileMode)
		LoadProfilePositions();
	else
		ClearProfilePositions();
	m_bProfileMode = a_bProfileMode;
}

void AFreeCamera::SetProfileOption(TBOOL a_bOption)
{
	if (a_bOption == m_bProfileOption) return;
	m_bProfileOption = a_bOption;
	if (!m_bProfileMode) return;
	// The list has to go first, because LoadProfilePositions returns at once while one exists.
	ClearProfilePositions();
	LoadProfilePositions();
	StepProfilePosition(0);
}

void AFreeCamera::StepProfilePosition(TINT a_iStep)
{
	if (m_pProfilePositions == TNULL || m_iNumProfilePositions <= 0) return;
	// Steps stop at the ends and do not wrap: with 5 records, a step of 4 from index 3 gives 7,
	// cut to 4. The count test above matters here, since an empty list would give an upper limit
	// of -1.
	TINT iPosition = m_iProfilePosition + a_iStep;
	if (iPosition < 0) iPosition = 0;
	if (iPosition > m_iNumProfilePositions - 1) iPosition = m_iNumProfilePositions - 1;
	m_iProfilePosition = iPosition;

	ProfileList::Iterator it = m_pProfilePositions->Begin();
	for (TINT i = 0; i < iPosition; i++) ++it;
	TMatrix44 mTransform;
	mTransform.SetFromQuaternion(it->m_qRotation);
	mTransform.SetTranslation(it->m_vPosition);
	SetTransform(mTransform);
}

void AFreeCamera::MoveForward(TFLOAT a_fAmount) { Move(2, a_fAmount); }

void AFreeCamera::MoveBackward(TFLOAT a_fAmount) { Move(2, -a_fAmount); }

void AFreeCamera::MoveRight(TFLOAT a_fAmount) { Move(0, a_fAmount); }

void AFreeCamera::MoveLeft(TFLOAT a_fAmount) { Move(0, -a_fAmount); }

// The axis is a basis vector of the camera's own matrix, 0 for right and 2 for forward, so
// movement follows the view. At speed 5, an amount of 0.01 shifts the position by 0.05 times that
// vector.
void AFreeCamera::Move(TINT a_iAxis, TFLOAT a_fAmount)
{
	TMatrix44& rmTransform = GetMatrix().m_mTransform;
	const TVector4& rvAxis = rmTransform.AsBasisVector4(a_iAxis);
	const TFLOAT fScale = m_fFreeCamSpeed * a_fAmount;
	TVector4& rvPosition = rmTransform.GetTranslation();
	rvPosition.x += rvAxis.x * fScale;
	rvPosition.y += rvAxis.y * fScale;
	rvPosition.z += rvAxis.z * fScale;
}

void AFreeCamera::OnUpdate(TFLOAT a_fDeltaTime)
{
	if (m_bLocked || m_bProfileMode) return;
	// The manager's time is scaled by "slow_time"; the camera flies at real speed. Without a
	// usable scale there is no real time to fly by.
	const TFLOAT fSlowTime = g_oSlowTime.GetFloat();
	// The negated test also rejects NaN. It comes before the target is handled, so a target is not
	// followed on such frames either.
	if (!(fSlowTime > 0.0f)) return;
	// With a scale of 0.25, a step of 0.005 s becomes 0.02 s again.
	TFLOAT fDeltaTime = a_fDeltaTime / fSlowTime;

	// The entity is read through a plain pointer every frame, so the target must be cleared before
	// the entity is destroyed.
	if (m_pTargetEntity != TNULL) {
		const TMatrix44& rmEntity = m_pTargetEntity->GetTransform();
		GetMatrix().m_mTransform.SetTranslation(rmEntity.GetTranslation());
		const TVector4& rvForward = rmEntity.AsBasisVector4(2);
		SetDirection(TVector4(rvForward.x, rvForward.y, rvForward.z, 1.0f));
		return;
	}

	AInputManager2* pInput = AInputManager2::GetSingleton();
	if (pInput == TNULL) return;
	TInputDevice* pDevice = GetController().m_pDevice;
	TInputDeviceController* pController =
	    pDevice != TNULL && pDevice->IsA(&TGetClass(TInputDeviceController)) ? static_cast<TInputDeviceController*>(pDevice) : TNULL;
	TVector2 vLook;
	pInput->GetLookVector(vLook, pController);
	TVector2 vMove;
	pInput->GetMoveVector(vMove, pController);

	// Turning comes before the key factors change fDeltaTime, so Shift and Control alter the
	// flying speed but not the turning speed.
	if (TMath::Abs(vLook.x) > INPUT_EPSILON) Yaw(-vLook.x * fDeltaTime);
	if (TMath::Abs(vLook.y) > INPUT_EPSILON) Pitch(-vLook.y * fDeltaTime, PITCH_LIMIT);

	if (const TInputDeviceKeyboard* pKeyboard = pInput->GetKeyboard()) {
		// Both keys held cancel out: 10 times 0.1 is 1.
		if (pKeyboard->IsShiftDown()) fDeltaTime *= FAST_FACTOR;
		if (pKeyboard->IsControlDown()) fDeltaTime *= SLOW_FACTOR;
	}

	if (vMove.x > INPUT_EPSILON)
		MoveRight(vMove.x * fDeltaTime);
	else if (vMove.x < 0.0f)
		MoveLeft(-vMove.x * fDeltaTime);
	if (vMove.y > INPUT_EPSILON)
		MoveForward(vMove.y * fDeltaTime);
	else if (vMove.y < 0.0f)
		MoveBackward(-vMove.y * fDeltaTime);
}

// Only the pointer is kept, so the string must stay alive until the last load.
void AFreeCamera::SetStatsLogFileName(const TCHAR* a_szFileName) { s_szStatsLogFileName = a_szFileName; }

void AFreeCamera::LoadProfilePositions()
{
	if (m_pProfilePositions != TNULL) return;
	// The list exists even when the level or the log is missing. Profile mode then runs with a
	// count of 0, and StepProfilePosition does nothing.
	m_pProfilePositions = new (ProfilePool()) ProfileList;
	m_iNumProfilePositions = 0;
	m_iProfilePosition = 0;

	ACurrentLevelInformation* pLevel = ACurrentLevelInformation::GetSingleton();
	const TCHAR* szLevel = pLevel != TNULL && pLevel->GetLevel() != TNULL ? pLevel->GetLevel()->m_name.Get() : TNULL;
	if (szLevel == TNULL) return;

	TFile* pFile = TFile::Create(TString8(s_szStatsLogFileName), TFile::MODE_READ);
	if (pFile == TNULL) return;
	const TINT iSize = pFile->GetSize();
	// A file too large to be a log, or one that cannot be read whole, holds no positions.
	TCHAR* pText = iSize > 0 && iSize <= MAX_STATSLOG_SIZE ? new TCHAR[size_t(iSize) + 1] : TNULL;
	if (pText != TNULL && pFile->Read(pText, iSize) != iSize) {
		delete[] pText;
		pText = TNULL;
	}
	// Closed before the test below, so a failed read does not leave the file open.
	TFile::Destroy(pFile);
	if (pText == TNULL) return;
	pText[iSize] = '\0';
	m_iNumProfilePositions = ParseProfilePositions(pText, iSize, szLevel, *m_pProfilePositions);
	delete[] pText;
}

void AFreeCamera::ClearProfilePositions()
{
	if (m_pProfilePositions == TNULL) return;
	// Each record is unlinked before it is deleted; that keeps the list valid and is also what
	// ends the loop.
	while (!m_pProfilePositions->IsEmpty()) {
		ProfileCamData* pRecord = m_pProfilePositions->Begin().Get();
		pRecord->Remove();
		delete pRecord;
	}
	delete m_pProfilePositions;
	m_pProfilePositions = TNULL;
	m_iNumProfilePositions = 0;
	m_iProfilePosition = 0;
}

TINT AFreeCamera::ParseProfilePositions(const TCHAR* a_pText, TINT a_iSize, const TCHAR* a_szLevel, ProfileList& a_rList)
{
	// The order matters: iState++ below walks from position to rotation to complete. A record is
	// stored only after both lines were read, and TakeNumbers fills every element, so no value is
	// left over from an earlier record.
	enum
	{
		STATE_Level,
		STATE_Position,
		STATE_Rotation,
		STATE_Complete,
	};
	StatsLogReader oReader(a_pText, a_iSize > 0 ? a_iSize : 0);
	TINT iCount = 0;
	TINT iState = STATE_Level;
	TFLOAT afPosition[3] = {};
	TFLOAT afRotation[4] = {};
	auto fnStore = [&]() {
		ProfileCamData* pRecord = new (ProfilePool()) ProfileCamData;
		pRecord->m_vPosition.Set(afPosition[0], afPosition[1], afPosition[2], 1.0f);
		pRecord->m_qRotation.Set(afRotation[0], afRotation[1], afRotation[2], afRotation[3]);
		a_rList.PushBack(pRecord);
		iCount++;
	};

	for (;;) {
		oReader.SkipWhitespace();
		if (oReader.AtEnd()) break;
		// Storing consumes no text, so the line that triggered it is read again in the level state
		// and may itself open the next record.
		if (iState == STATE_Complete) {
			fnStore();
			iState = STATE_Level;
			continue;
		}
		if (iState == STATE_Level) {
			if (oReader.Take("Level:")) {
				oReader.SkipBlanks();
				if (oReader.TakeNameEquals(a_szLevel)) iState = STATE_Position;
			}
			// Runs for a match and a mismatch alike; after a mismatch, that level's camera lines
			// are skipped one by one in this same state.
			oReader.NextLine();
			continue;
		}
		// A level line inside a record abandons it and is read again as the start of one.
		if (oReader.StartsWith("Level:")) {
			iState = STATE_Level;
			continue;
		}
		// Other lines between the expected ones are skipped without a change of state. The label's
		// inner spaces and bracket must match exactly.
		if (oReader.Take(iState == STATE_Position ? "Cam Pos: (" : "Cam Rot: (")) {
			oReader.SkipBlanks();
			if (iState == STATE_Position)
				oReader.TakeNumbers(afPosition, 3);
			else
				oReader.TakeNumbers(afRotation, 4);
			iState++;
		}
		oReader.NextLine();
	}
	// The last record of a file need not be followed by another line.
	if (iState == STATE_Complete) fnStore();
	return iCount;
}
