// libFuzzer target: "StatsLog.txt" as the free camera reads it. Each input is the file of an
// in-memory file system; the camera loads the positions of the current level "tutorial" and
// steps through them by amounts taken from the input, and the parser runs on the raw bytes for
// a second level name and an empty one.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/App/ACurrentLevelInformation.h"
#include "game/Cameras/AFreeCamera.h"
#include "tests/fuzz/FuzzSetup.h"

namespace {

ALevelInformation::LevelProperties s_oLevel{};

void Parse(const uint8_t* a_pData, size_t a_uiSize, const TCHAR* a_szLevel)
{
	AFreeCamera::ProfileList oList;
	const TINT iCount =
	    AFreeCamera::ParseProfilePositions(reinterpret_cast<const TCHAR*>(a_pData), TINT(a_uiSize), a_szLevel, oList);
	if (iCount != oList.Size()) abort();
	while (!oList.IsEmpty()) {
		AFreeCamera::ProfileCamData* pRecord = oList.Begin().Get();
		pRecord->Remove();
		delete pRecord;
	}
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_oLevel.m_name = "tutorial";
	s_oLevel.m_directory = "Tutorial";
	AFreeCamera::SetStatsLogFileName("mem:StatsLog.txt");
	// The camera must reach the in-memory file, or every run would read nothing.
	const char szRecord[] = "Level: tutorial\nCam Pos: (1, 2, 3)\nCam Rot: (0, 0, 0, 1)\n";
	VarenFuzz::Files().Bytes("StatsLog.txt").assign(szRecord, szRecord + sizeof(szRecord) - 1);
	ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&s_oLevel);
	AFreeCamera* pCamera = new AFreeCamera;
	pCamera->SetProfileMode(TTRUE);
	const TINT iCount = pCamera->GetNumProfilePositions();
	delete pCamera;
	delete pLevel;
	if (iCount != 1) abort();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t>& rFile = VarenFuzz::Files().Bytes("StatsLog.txt");
	rFile.assign(a_pData, a_pData + a_uiSize);
	ACurrentLevelInformation* pLevel = new ACurrentLevelInformation(&s_oLevel);
	{
		AFreeCamera oCamera;
		oCamera.SetProfileMode(TTRUE);
		const TINT iCount = oCamera.GetNumProfilePositions();
		const TINT aSteps[] = {0, 1, a_uiSize > 0 ? TINT(int8_t(a_pData[0])) : 3, -1, 1000, -1000};
		for (TINT iStep : aSteps) {
			oCamera.StepProfilePosition(iStep);
			const TINT iPosition = oCamera.GetProfilePosition();
			if (iPosition < 0 || (iCount > 0 && iPosition >= iCount) || (iCount == 0 && iPosition != 0)) abort();
		}
		oCamera.SetProfileOption(TFALSE);
		if (oCamera.GetNumProfilePositions() != iCount) abort();
		oCamera.SetProfileMode(TFALSE);
	}
	delete pLevel;

	// The parser alone, on the bytes without a terminating zero.
	uint8_t* pCopy = static_cast<uint8_t*>(malloc(a_uiSize > 0 ? a_uiSize : 1));
	if (a_uiSize > 0) memcpy(pCopy, a_pData, a_uiSize);
	Parse(pCopy, a_uiSize, "harbour");
	Parse(pCopy, a_uiSize, "");
	free(pCopy);
	return 0;
}
