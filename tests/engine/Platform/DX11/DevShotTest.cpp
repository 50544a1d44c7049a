#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Platform/DX11/DevShot.h"
#include "platform/win32/Win32Debug.h"
#include "tests/engine/Platform/DX11/RenderFixture.h"
#include "tests/support/TempFileName.h"

using namespace D3D11;
using Varen::DevShot;

namespace VarenTest {

namespace {

float s_fNow = 0.0f;
float FakeClock() { return s_fNow; }

// Runs with the given command line, a fake clock and freshly read switches; puts back the
// process's own line afterwards.
class DevShotTest : public ::testing::Test
{
protected:
	DevShotTest() : m_strSavedLine(Win32::GetCommandLineA()) {}

	~DevShotTest() override
	{
		const char* szSaved = m_strSavedLine.c_str();
		Win32::SetCommandLine(1, &szSaved);
		DevShot::SetClock(nullptr);
		DevShot::Reset();
	}

	void UseCommandLine(const char* a_szLine)
	{
		Win32::SetCommandLine(1, &a_szLine);
		DevShot::Reset();
		DevShot::SetClock(&FakeClock);
	}

	// The file name of the shot due at a_fTime, or "" when none is.
	static std::string ShotAt(float a_fTime)
	{
		char szName[DevShot::FILE_NAME_SIZE];
		return DevShot::TakeDueShot(a_fTime, szName, sizeof(szName)) ? std::string(szName) : std::string();
	}

	std::string m_strSavedLine;
};

TEST_F(DevShotTest, CommandLineValues)
{
	struct Case
	{
		const char* m_szLine;
		const char* m_szSwitch;
		bool m_bFound;
		const char* m_szValue;
	};
	const Case aCases[] = {
		{"game -devshot shots/run -x", "-devshot ", true, "shots/run"},
		{"game -devshot   \"my shots/run 1\" -x", "-devshot ", true, "my shots/run 1"},
		{"game -devshot -window", "-devshot ", true, "-window"},
		{"game -devshot ", "-devshot ", true, ""},
		{"game -devshot", "-devshot ", false, ""},
		{"game -devshotat 1,2", "-devshot ", false, ""},
		// Cut to the buffer: 15 characters and the terminator.
		{"game -devshot abcdefghijklmnopqrstuvwxyz", "-devshot ", true, "abcdefghijklmno"},
	};
	for (const Case& rCase : aCases)
	{
		UseCommandLine(rCase.m_szLine);
		char szValue[16] = "junk";
		EXPECT_EQ(bool(DevShot::GetCommandLineValue(rCase.m_szSwitch, szValue, sizeof(szValue))), rCase.m_bFound)
		    << rCase.m_szLine;
		EXPECT_STREQ(szValue, rCase.m_szValue) << rCase.m_szLine;
	}
}

TEST_F(DevShotTest, AnEmptyOrMissingPrefixLeavesShotsOff)
{
	for (const char* szLine : {"game", "game -devshot", "game -devshot \"\" -devshotat 1"})
	{
		UseCommandLine(szLine);
		EXPECT_FALSE(DevShot::Initialise()) << szLine;
	}
}

TEST_F(DevShotTest, IntervalShotsAreNamedByTheirScheduledTime)
{
	// An interval below 1 becomes 1.
	UseCommandLine("game -devshot shots/run -devshotevery 0.5");
	ASSERT_TRUE(DevShot::Initialise());
	EXPECT_EQ(ShotAt(0.9f), "");
	EXPECT_EQ(ShotAt(1.02f), "shots/run_1.png");
	EXPECT_EQ(ShotAt(1.5f), "");
	EXPECT_EQ(ShotAt(2.0f), "shots/run_2.png");

	// Default 15 s: a shot at 15, then no frame until 47 names the shot "_30" and the next
	// is due a whole interval after that frame.
	UseCommandLine("game -devshot run");
	ASSERT_TRUE(DevShot::Initialise());
	EXPECT_EQ(ShotAt(15.0f), "run_15.png");
	EXPECT_EQ(ShotAt(47.0f), "run_30.png");
	EXPECT_FLOAT_EQ(DevShot::GetNextTime(), 62.0f);
	EXPECT_EQ(ShotAt(61.0f), "");
	EXPECT_EQ(ShotAt(62.0f), "run_62.png");

	// A value that does not parse counts as 0, and so as 1.
	UseCommandLine("game -devshot run -devshotevery soon");
	ASSERT_TRUE(DevShot::Initialise());
	EXPECT_FLOAT_EQ(DevShot::GetNextTime(), 1.0f);
}

TEST_F(DevShotTest, ListedTimesAreTakenOnceEachEarliestFirst)
{
	UseCommandLine("game -devshot run -devshotat 2.5,10,1 -devshotevery 3");
	ASSERT_TRUE(DevShot::Initialise());
	EXPECT_EQ(ShotAt(0.5f), "");
	// The first frame comes late: one shot per frame, in time order.
	EXPECT_EQ(ShotAt(12.0f), "run_1.png");
	EXPECT_EQ(ShotAt(12.1f), "run_2.5.png");
	EXPECT_EQ(ShotAt(12.2f), "run_10.png");
	EXPECT_EQ(ShotAt(100.0f), "");

	// Parsing stops at the first non-number.
	UseCommandLine("game -devshot run -devshotat 5,x,7");
	ASSERT_TRUE(DevShot::Initialise());
	EXPECT_EQ(ShotAt(8.0f), "run_5.png");
	EXPECT_EQ(ShotAt(9.0f), "");
}

// With "-devshotacts" an act asks for shots a moment apart after it, named by their times, besides
// the interval's; without the switch it asks for none, and the requests past the limit are dropped.
TEST_F(DevShotTest, AnActAsksForShotsAMomentApartBesidesTheSchedule)
{
	UseCommandLine("game -devshot run -devshotevery 3 -devshotacts");
	ASSERT_TRUE(DevShot::Initialise());
	s_fNow = 1.5f;
	DevShot::RequestActShot();
	EXPECT_FALSE(DevShot::IsShotDueNow());
	std::vector<std::string> vecTaken;
	for (int i = 1; i <= 2 * DevShot::ACT_SHOTS; i++) {
		s_fNow = 1.5f + float(i) * DevShot::ACT_SHOT_INTERVAL / 2.0f;
		if (DevShot::IsShotDueNow()) vecTaken.push_back(ShotAt(s_fNow));
		EXPECT_EQ(ShotAt(s_fNow), "");
	}
	EXPECT_EQ(vecTaken, (std::vector<std::string>{"run_1.6.png", "run_1.7.png", "run_1.8.png", "run_1.9.png"}));
	EXPECT_EQ(ShotAt(3.0f), "run_3.png");
	s_fNow = 4.0f;
	for (int i = 0; i < DevShot::MAX_REQUESTED_SHOTS; i++) DevShot::RequestActShot();
	int iTaken = 0;
	while (!ShotAt(5.0f).empty()) iTaken++;
	EXPECT_EQ(iTaken, DevShot::MAX_REQUESTED_SHOTS);

	UseCommandLine("game -devshot run -devshotevery 3");
	ASSERT_TRUE(DevShot::Initialise());
	s_fNow = 1.0f;
	DevShot::RequestActShot();
	EXPECT_EQ(ShotAt(2.0f), "");
	s_fNow = 0.0f;
}

// Reads a PNG written by a capture: width, height, channels and R, G, B bytes.
struct Image
{
	int m_iWidth = 0, m_iHeight = 0, m_iChannels = 0;
	std::vector<unsigned char> m_vecRGB;
};

Image LoadPNG(const std::string& a_strPath)
{
	Image oImage;
	unsigned char* pPixels = stbi_load(a_strPath.c_str(), &oImage.m_iWidth, &oImage.m_iHeight, &oImage.m_iChannels, 3);
	if (pPixels != nullptr)
	{
		oImage.m_vecRGB.assign(pPixels, pPixels + oImage.m_iWidth * oImage.m_iHeight * 3);
		stbi_image_free(pPixels);
	}
	return oImage;
}

class DevShotCapture : public RenderFixture
{
protected:
	void TearDown() override
	{
		DevShot::SetClock(nullptr);
		DevShot::Reset();
		const char* szSaved = m_strSavedLine.c_str();
		Win32::SetCommandLine(1, &szSaved);
		RenderFixture::TearDown();
	}

	// A 3 x 2 back buffer: top row red, green, blue; bottom row white, black, grey.
	ID3D11Texture2D* MakeBackBuffer(DXGI_FORMAT a_eFormat)
	{
		const bool bBGRA = a_eFormat == DXGI_FORMAT_B8G8R8A8_UNORM;
		auto Texel = [bBGRA](TUINT32 r, TUINT32 g, TUINT32 b) { return bBGRA ? RGBA(b, g, r, 255) : RGBA(r, g, b, 255); };
		const TUINT32 auiTexels[6] = {Texel(255, 0, 0),     Texel(0, 255, 0), Texel(0, 0, 255),
		                              Texel(255, 255, 255), Texel(0, 0, 0),   Texel(128, 128, 128)};
		D3D11_TEXTURE2D_DESC oDesc = {};
		oDesc.Width = 3;
		oDesc.Height = 2;
		oDesc.MipLevels = 1;
		oDesc.ArraySize = 1;
		oDesc.Format = a_eFormat;
		oDesc.SampleDesc.Count = 1;
		oDesc.Usage = D3D11_USAGE_DEFAULT;
		oDesc.BindFlags = D3D11_BIND_RENDER_TARGET;
		const D3D11_SUBRESOURCE_DATA oData = {auiTexels, 12, 24};
		ID3D11Texture2D* pTexture = nullptr;
		m_pDevice->CreateTexture2D(&oDesc, &oData, &pTexture);
		return pTexture;
	}

	std::string m_strSavedLine = Win32::GetCommandLineA();
};

TEST_F(DevShotCapture, SavesTheBackBufferTopRowFirstInRGBOrder)
{
	const std::string strPrefix = UniqueTempFileName("devshot");
	const std::string strLine = "game -devshot " + strPrefix + " -devshotat 1,2";
	const char* szLine = strLine.c_str();
	Win32::SetCommandLine(1, &szLine);
	DevShot::Reset();
	DevShot::SetClock(&FakeClock);

	const DXGI_FORMAT aeFormats[] = {DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_FORMAT_B8G8R8A8_UNORM};
	for (int i = 0; i < 2; i++)
	{
		ID3D11Texture2D* pBackBuffer = MakeBackBuffer(aeFormats[i]);
		ASSERT_NE(pBackBuffer, nullptr);
		s_fNow = float(i + 1);
		DevShot::Update(m_pDevice, m_pContext, pBackBuffer);
		pBackBuffer->Release();

		const std::string strFile = strPrefix + "_" + std::to_string(i + 1) + ".png";
		const Image oImage = LoadPNG(strFile);
		std::remove(strFile.c_str());
		ASSERT_EQ(oImage.m_iWidth, 3) << aeFormats[i];
		ASSERT_EQ(oImage.m_iHeight, 2);
		EXPECT_EQ(oImage.m_iChannels, 3);
		const std::vector<unsigned char> vecExpected = {255, 0, 0, 0,   255, 0,   0,   0,   255,
		                                                255, 255, 255, 0, 0, 0, 128, 128, 128};
		EXPECT_EQ(oImage.m_vecRGB, vecExpected) << aeFormats[i];
	}
}

TEST_F(DevShotCapture, UnsupportedFormatsAreNotSaved)
{
	const std::string strFile = UniqueTempFileName("devshot_float.png");
	ID3D11ShaderResourceView* pView =
	    m_pRender->CreateTexture(2, 2, DXGI_FORMAT_R32_FLOAT, nullptr, 0, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(pView, nullptr);
	ID3D11Resource* pResource = nullptr;
	pView->GetResource(&pResource);
	EXPECT_FALSE(DevShot::CaptureBackBuffer(m_pDevice, m_pContext, static_cast<ID3D11Texture2D*>(pResource),
	                                        strFile.c_str()));
	EXPECT_EQ(std::fopen(strFile.c_str(), "rb"), nullptr);
	pResource->Release();
	pView->Release();
}

} // namespace

} // namespace VarenTest
