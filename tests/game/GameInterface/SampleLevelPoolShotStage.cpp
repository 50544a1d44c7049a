/*
 * Proves on screen that the pool fills, by comparing two screenshots that the program takes of
 * itself. CheckPoolFillShots empties the pool, aims the camera, then runs frames with a replaced
 * command line and a clock of its own, sending the switch's trigger between the two shots.
 * PoolShotRegion gives the part of the screen the water crosses and ReadPoolShot turns each saved
 * file into pixels, which are then compared one by one. The command line and clock belong to the
 * whole process, so they are put back before the first check that can leave the function.
 */
#include "tests/game/GameInterface/SampleLevelPoolShotStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "game/Entities/AEntityIOPacket.h"
#include "game/Entities/APropSwitchPressure.h"
#include "game/Entities/APropWater.h"
#include "game/Render/ARenderer.h"
#include "platform/d3d11/D3D11TextureLoader.h"
#include "platform/win32/Win32Debug.h"
#include "tests/game/GameInterface/SampleLevelTestSupport.h"
#include "tools/sampledata/SampleLevel.h"

namespace VarenTest {
namespace SampleLevel {

namespace {

// The two file names below are built from this line's shot name and times, so all three change
// together.
constexpr const char* kPoolShotArguments = "gobbix -devshot pool -devshotat 0.1,2.6";
constexpr const char* kPoolShotEmpty = "pool_0.1.png";
constexpr const char* kPoolShotFull = "pool_2.6.png";
// The trigger comes 0.1 s after the first shot; the second shot 0.5 s after the fill time.
constexpr TFLOAT kPoolShotPressAt = 0.2f;
// Upper limit in game seconds, which leaves 1.4 s beyond the second shot's time before the wait is
// given up.
constexpr TFLOAT kPoolShotWait = 4.0f;
// The cube's half size, and the share of its region that changes.
constexpr TFLOAT kPoolShotHalf = 0.5f;
constexpr TFLOAT kPoolShotShare = 0.5f;

// Seconds since the shots were armed. The frame loop alone advances it, so the shots follow game
// time and not the speed of the machine.
TFLOAT s_fPoolShotClock = 0.0f;

TFLOAT PoolShotClock()
{
	return s_fPoolShotClock;
}

// A saved shot's pixels, red in the lowest byte; empty when it cannot be read. The file is
// removed.
Frame ReadPoolShot(const std::string& a_strFile)
{
	Frame oFrame;
	std::vector<TUINT8> vecBytes;
	{
		// The inner scope closes the stream before the removal, since Windows normally refuses to
		// delete a file that is still open.
		std::ifstream oFile(a_strFile, std::ios::binary);
		vecBytes.assign(std::istreambuf_iterator<char>(oFile), std::istreambuf_iterator<char>());
	}
	std::filesystem::remove(a_strFile);
	D3D11::RGBAImage oImage;
	// Testing for no bytes first keeps the decoder from being handed an empty buffer.
	if (vecBytes.empty() || FAILED(oImage.Decode(vecBytes.data(), vecBytes.size()))) return oFrame;
	oFrame.m_uiWidth = oImage.GetDesc().Width;
	oFrame.m_uiHeight = oImage.GetDesc().Height;
	const TUINT8* pPixels = oImage.GetPixels();
	// Packs four bytes per pixel into one value and drops alpha: bytes 10, 20, 30, FF (hex) become
	// 0x302010.
	for (size_t i = 0; i < size_t(oFrame.m_uiWidth) * oFrame.m_uiHeight; i++)
		oFrame.m_vecPixels.push_back(TUINT32(pPixels[4 * i]) | TUINT32(pPixels[4 * i + 1]) << 8 | TUINT32(pPixels[4 * i + 2]) << 16);
	return oFrame;
}

// The screen rectangle (left, top, right, bottom) of the last frame's boxes of half extent
// kPoolShotHalf about each centre.
std::vector<TFLOAT> PoolShotRegion(const std::vector<Varen::TVector4>& a_rvecCentres)
{
	ARenderer* pRenderer = ARenderer::GetSingleton();
	// The bounds start inside out, so the first corner replaces all four.
	std::vector<TFLOAT> vecBox = {1e9f, 1e9f, -1e9f, -1e9f};
	for (const Varen::TVector4& rvCentre : a_rvecCentres) {
		// Each of the three low bits picks a side on one axis: corner 5 (binary 101) is +x, -y,
		// +z.
		for (int iCorner = 0; iCorner < 8; iCorner++) {
			Varen::TVector4 vAt(rvCentre.x + ((iCorner & 1) ? kPoolShotHalf : -kPoolShotHalf),
			                    rvCentre.y + ((iCorner & 2) ? kPoolShotHalf : -kPoolShotHalf),
			                    rvCentre.z + ((iCorner & 4) ? kPoolShotHalf : -kPoolShotHalf), 1.0f);
			// Projects in place: afterwards vAt.x and vAt.y are screen coordinates, no longer a
			// world position.
			pRenderer->ProjectToScreen(vAt, pRenderer->GetViewportManager()->GetDefaultViewport());
			vecBox = {std::min(vecBox[0], vAt.x), std::min(vecBox[1], vAt.y), std::max(vecBox[2], vAt.x), std::max(vecBox[3], vAt.y)};
		}
	}
	return vecBox;
}

} // namespace

void CheckPoolFillShots(const std::function<bool()>& a_fnFrame, TFLOAT a_fFrameTime)
{
	auto* pPool = Varen::TObject::DynamicCast<APropWater>(ABaseEntity::FindIDEntity(SampleData::ID_WATER_POOL));
	auto* pSwitch = Varen::TObject::DynamicCast<APropSwitchPressure>(ABaseEntity::FindIDEntity(SampleData::ID_POOL_SWITCH));
	ASSERT_TRUE(pPool != nullptr && pSwitch != nullptr);
	AEntityIOPacket oReset(AEntityIOPacket::MESSAGE_RESET);
	pPool->OnMessage(nullptr, &oReset);
	ASSERT_EQ(pPool->GetLevelState(), APropWater::LEVEL_Empty);
	// Read after the reset, so this is the cube's centre at its empty height. The full centre has
	// a smaller y, because up is negative y here.
	const Varen::TVector4 vEmpty = pPool->GetPosition();
	const Varen::TVector4 vFull(vEmpty.x, vEmpty.y - SampleData::WATER_POOL_DEPTH, vEmpty.z, 1.0f);
	LevelCamera oCamera;
	ASSERT_NE(oCamera.Get(), nullptr);
	oCamera.MoveTo(Varen::TVector4(vEmpty.x, vEmpty.y - 1.0f, vEmpty.z - 8.0f, 1.0f));

	// Kept as a copy of the text, since the line is about to be replaced.
	const std::string strSavedLine = Win32::GetCommandLineA();
	const char* szLine = kPoolShotArguments;
	Win32::SetCommandLine(1, &szLine);
	Varen::DevShot::Reset();
	const Varen::DevShot::t_ClockFunc fnSavedClock = Varen::DevShot::SetClock(PoolShotClock);
	s_fPoolShotClock = 0.0f;
	bool bPressed = false;
	// -1 stays if the trigger is never sent, and -2 records that it was sent before the first
	// shot's file existed.
	int iStateInEmptyShot = -1;
	for (TFLOAT fWaited = 0.0f; fWaited < kPoolShotWait && !std::filesystem::exists(kPoolShotFull); fWaited += a_fFrameTime) {
		// With frames of 0.125 s, the first pass renders at 0.125, past the first shot's 0.1, and
		// the third pass finds the clock at 0.25 and sends the trigger, once.
		if (!bPressed && s_fPoolShotClock >= kPoolShotPressAt) {
			iStateInEmptyShot = std::filesystem::exists(kPoolShotEmpty) ? pPool->GetLevelState() : -2;
			// The switch, held down since the water stage, sends its trigger again.
			AEntityIOPacket oTrigger(AEntityIOPacket::MESSAGE_TRIGGER);
			pPool->OnMessage(pSwitch, &oTrigger);
			bPressed = true;
		}
		// Advanced before the frame runs, so that the frame already sees the new time.
		s_fPoolShotClock += a_fFrameTime;
		if (!a_fnFrame()) break;
	}
	Varen::DevShot::SetClock(fnSavedClock);
	Varen::DevShot::Reset();
	const char* szSaved = strSavedLine.c_str();
	Win32::SetCommandLine(1, &szSaved);
	// Has to be taken while oCamera is still in place, because it projects through the view of the
	// last frame. It spans both the empty and the full cube.
	const std::vector<TFLOAT> vecRegion = PoolShotRegion({vEmpty, vFull});
	ASSERT_TRUE(std::filesystem::exists(kPoolShotFull)) << "the second shot was saved";
	EXPECT_EQ(iStateInEmptyShot, APropWater::LEVEL_Empty) << "the first shot shows the pool empty";
	EXPECT_EQ(pPool->GetLevelState(), APropWater::LEVEL_Full);

	const Frame oEmpty = ReadPoolShot(kPoolShotEmpty);
	const Frame oFull = ReadPoolShot(kPoolShotFull);
	ASSERT_GT(oEmpty.m_uiWidth, 0u);
	ASSERT_EQ(oFull.m_vecPixels.size(), oEmpty.m_vecPixels.size());
	// The region must lie within the picture with room for the one-pixel margin used below. A pool
	// partly off screen would count area that has no pixels to change.
	ASSERT_GT(vecRegion[0], 1.0f);
	ASSERT_GT(vecRegion[1], 1.0f);
	ASSERT_LT(vecRegion[2], TFLOAT(oEmpty.m_uiWidth) - 2.0f);
	ASSERT_LT(vecRegion[3], TFLOAT(oEmpty.m_uiHeight) - 2.0f);
	int iInside = 0;
	int iOutside = 0;
	for (TUINT32 y = 0; y < oEmpty.m_uiHeight; y++) {
		for (TUINT32 x = 0; x < oEmpty.m_uiWidth; x++) {
			const size_t i = size_t(y) * oEmpty.m_uiWidth + x;
			if (oEmpty.m_vecPixels[i] == oFull.m_vecPixels[i]) continue;
			// One pixel of tolerance on each side absorbs rounding at the projected edges.
			const bool bInside = TFLOAT(x) >= vecRegion[0] - 1.0f && TFLOAT(x) <= vecRegion[2] + 1.0f &&
			                     TFLOAT(y) >= vecRegion[1] - 1.0f && TFLOAT(y) <= vecRegion[3] + 1.0f;
			(bInside ? iInside : iOutside)++;
		}
	}
	// In pixels: a region of 200 by 100 gives 20000, so more than 10000 pixels inside must differ.
	// Changes outside are only reported in the message.
	const TFLOAT fArea = (vecRegion[2] - vecRegion[0]) * (vecRegion[3] - vecRegion[1]);
	EXPECT_GT(TFLOAT(iInside), kPoolShotShare * fArea) << "of " << fArea << "; " << iOutside << " changed outside";
}

} // namespace SampleLevel
} // namespace VarenTest
