#pragma once
// What the sample-level test's stages share: the level's camera, the frame's pixels, the log
// lines of a stretch of the run, the stand-ins for the player manager, waiting on frames and
// key taps.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Core/TTypes.h"
#include "engine/Math/TMatrix44.h"
#include "engine/Math/TVector4.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/APlomEntity/APlomNeighbours.h"
#include "game/GameInterface/AGameStateServices.h"
#include "tests/support/LogCapture.h"

namespace Varen {
class TRenderDX11;
}
class ACamera;
class AModelInstance2;
class APlomEntity;
class ASkinMaterialHAL;

namespace VarenTest {
namespace SampleLevel {

// Where the skin shader keeps its programs, below the working folder.
inline constexpr const char* SKIN_CACHE = "Data/Shaders/Skin";

// The camera manager's current camera, which the frame gives viewport 0: the free camera made
// with the manager, placed 5 units before the origin looking at it along +z.
// The free camera, where it is, made current and shown on the full screen in place of the
// players' view.
void ShowFreeCamera();

class LevelCamera
{
public:
	LevelCamera();
	~LevelCamera();

	ACamera* Get() const { return m_pCamera; }
	// The camera at a_vAt, still looking along +z.
	void MoveTo(const Varen::TVector4& a_vAt);

private:
	ACamera* m_pCamera;
	Varen::TMatrix44 m_mSaved;
	TFLOAT m_fSavedNear = 0.0f;
	// The players' view it replaced on the full screen (hero 0's camera), given back after.
	TBOOL m_bPlayersShown = TFALSE;
};

typedef std::vector<std::pair<std::string, std::filesystem::file_time_type>> FileTimes;

// The skin shader's cache files and their modification times.
FileTimes CacheFiles();

// The frame's pixels, row by row, red in the lowest byte; empty when it cannot be read.
struct Frame
{
	TUINT32 m_uiWidth = 0;
	TUINT32 m_uiHeight = 0;
	std::vector<TUINT32> m_vecPixels;
};

Frame ReadFrame(Varen::TRenderDX11* a_pRender);

// The frame's pixels near a colour (red in the lowest byte), counted, in the rows from a_uiFirstRow
// up to a_uiEndRow; -1 when the frame cannot be read.
int CountPixelsNear(Varen::TRenderDX11* a_pRender, TUINT32 a_uiColour, TUINT32 a_uiFirstRow = 0,
                    TUINT32 a_uiEndRow = UINT32_MAX);

// The colours (red in the lowest byte) of the frame's centre square, a_iHalf pixels each way
// from the middle, row by row.
std::vector<TUINT32> CentrePixels(Varen::TRenderDX11* a_pRender, int a_iHalf);

// The placed entity showing the region pack's flag, as its class will draw it: a model
// instance of its "Mesh" where it stands.
AModelInstance2* PlaceFlag();

// The material the flag's first mesh draws with.
ASkinMaterialHAL* FlagMaterial(AModelInstance2* a_pFlag);

// Pixels of the back buffer that are clearly magenta (red and blue high, green low).
int CountMagentaPixels(Varen::TRenderDX11* a_pRender);

// The log lines of a stretch of the run, by level.
class LogLines : public VarenTest::LogCapture
{
public:
	// Lines of the level, in order.
	std::vector<std::string> At(TINT a_iLevel) const;
	// Lines of the level starting with a_szPrefix, in order.
	std::vector<std::string> Starting(TINT a_iLevel, const char* a_szPrefix) const;
};

// The frame's pixels near a colour (red in the lowest byte): how many, and their mean column and
// row.
struct PixelPatch
{
	int m_iCount = 0;
	float m_fX = 0.0f;
	float m_fY = 0.0f;
};

PixelPatch FindPixelsNear(Varen::TRenderDX11* a_pRender, TUINT32 a_uiColour, int a_iTolerance);

// Runs frames until a_fnDone holds, at most a_iFrames of them; false when a frame fails or the
// wait runs out.
bool StageFramesUntil(const std::function<bool()>& a_fnFrame, int a_iFrames, const std::function<bool()>& a_fnDone);

// One press and release of the key of that input-map name, a frame each; false when a frame fails.
bool TapKey(const std::function<bool()>& a_fnFrame, const std::function<void(TINT, TBOOL)>& a_fnKey, const char* a_szKey);

// The active scene's class, and whether a transition to a scene runs or a press is pending, for a
// failure's message.
std::string ActiveSceneState();

// While it lives, the game keeps its save in a_szFolder of the working folder ("-devsavedir"), so
// that a screen that saves (the score screen, the sprint summary) saves without fault; the test
// programs have no user data folder.
class StageSaveFolder
{
public:
	explicit StageSaveFolder(const char* a_szFolder);
	~StageSaveFolder();
	StageSaveFolder(const StageSaveFolder&) = delete;
	StageSaveFolder& operator=(const StageSaveFolder&) = delete;
};

} // namespace SampleLevel
} // namespace VarenTest
