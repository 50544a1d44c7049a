/*
 * Checks how the adapters, outputs and display modes reported by DXGI become the renderer's
 * adapter and mode lists. An enumeration case describes a machine as plain data, AddAdapter wraps
 * it in fakes, and the factory override makes EnumerateAdapters walk them. The fakes answer from
 * the data they refer to, and the outputs also record the desktop-mode requests they get. The last
 * two tests skip the fakes and hand values straight to Mode::Set and MakeDesktopModeRequest.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "engine/Platform/DX11/TD3DAdapter.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Varen/TUtil.h"
#include "platform/d3d11/DXGI.h"
#include "tests/support/AssertCapture.h"
#include "tests/support/LogCapture.h"

using namespace D3D11;
using Varen::TD3DAdapter;
using Varen::TRenderAdapter;
using Varen::TRenderDX11;

namespace VarenTest {
namespace {

// A machine described by plain data: adapters, their outputs and each output's modes. The
// fakes live as long as the test and ignore reference counts.
struct FakeOutputData
{
	const char16_t* m_szName;
	RECT m_oDesktop;
	std::vector<DXGI_MODE_DESC> m_vecModes;
};

struct FakeAdapterData
{
	DXGI_ADAPTER_DESC m_oDesc;
	std::vector<FakeOutputData> m_vecOutputs;
};

// Fields not set here stay zero, so scaling is unspecified until FindClosestMatchingMode marks it.
// The rate is a fraction: 59940 over 1000 is 59.94 Hz.
DXGI_MODE_DESC Mode(UINT a_uiWidth, UINT a_uiHeight, UINT a_uiNumerator, UINT a_uiDenominator)
{
	DXGI_MODE_DESC oMode = {};
	oMode.Width = a_uiWidth;
	oMode.Height = a_uiHeight;
	oMode.RefreshRate = {a_uiNumerator, a_uiDenominator};
	oMode.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
	return oMode;
}

class FakeOutput final : public IDXGIOutput
{
public:
	FakeOutput(const FakeOutputData& a_rData, int a_iIndex) : m_rData(a_rData), m_iIndex(a_iIndex) {}

	ULONG AddRef() override { return 1; }
	ULONG Release() override { return 1; }
	HRESULT GetDesc(DXGI_OUTPUT_DESC* a_pDesc) override
	{
		*a_pDesc = {};
		// At most 31 characters are copied, and the zeroed description supplies the terminator in
		// the 32nd place.
		for (int i = 0; m_rData.m_szName[i] != 0 && i < 31; i++) a_pDesc->DeviceName[i] = m_rData.m_szName[i];
		a_pDesc->DesktopCoordinates = m_rData.m_oDesktop;
		a_pDesc->AttachedToDesktop = 1;
		// Each output reports the same monitor handle, so the handle cannot show which output
		// answered a desktop request; the scaling mark does that.
		a_pDesc->Monitor = 1;
		return S_OK;
	}
	HRESULT GetDisplayModeList(DXGI_FORMAT a_eFormat, UINT a_uiFlags, UINT* a_puiNumModes,
	                           DXGI_MODE_DESC* a_pModes) override
	{
		// These checks run when the code under test makes the call, so asking for another format
		// or leaving out interlaced modes fails the case.
		EXPECT_EQ(a_eFormat, DXGI_FORMAT_R8G8B8A8_UNORM);
		EXPECT_EQ(a_uiFlags, DXGI_ENUM_MODES_INTERLACED);
		// DXGI callers ask twice: with no array to learn the count, then with an array of that
		// size.
		if (a_pModes == nullptr)
		{
			*a_puiNumModes = UINT(m_rData.m_vecModes.size());
			return S_OK;
		}
		// The caller's count is the array's capacity, so it limits the copy; with room for 2 and 3
		// modes listed, 2 are written and reported.
		const UINT uiCount = std::min<UINT>(*a_puiNumModes, UINT(m_rData.m_vecModes.size()));
		for (UINT i = 0; i < uiCount; i++) a_pModes[i] = m_rData.m_vecModes[i];
		*a_puiNumModes = uiCount;
		return S_OK;
	}
	// Answers with the first mode, marked by this output's index in its scaling field.
	HRESULT FindClosestMatchingMode(const DXGI_MODE_DESC* a_pRequest, DXGI_MODE_DESC* a_pMatch, IUnknown*) override
	{
		m_vecRequests.push_back(*a_pRequest);
		*a_pMatch = m_rData.m_vecModes.empty() ? DXGI_MODE_DESC{} : m_rData.m_vecModes[0];
		// The mark starts at 1 because 0 is DXGI_MODE_SCALING_UNSPECIFIED: output 0 answers 1 and
		// output 1 answers 2.
		a_pMatch->Scaling = DXGI_MODE_SCALING(m_iIndex + 1);
		return S_OK;
	}

	std::vector<DXGI_MODE_DESC> m_vecRequests;

private:
	const FakeOutputData& m_rData;
	int m_iIndex;
};

class FakeAdapter final : public IDXGIAdapter1
{
public:
	explicit FakeAdapter(const FakeAdapterData& a_rData) : m_rData(a_rData)
	{
		for (size_t i = 0; i < a_rData.m_vecOutputs.size(); i++)
			m_vecOutputs.emplace_back(new FakeOutput(a_rData.m_vecOutputs[i], int(i)));
	}
	~FakeAdapter() override
	{
		for (FakeOutput* pOutput : m_vecOutputs) delete pOutput;
	}

	ULONG AddRef() override { return 1; }
	ULONG Release() override { return 1; }
	HRESULT GetDesc(DXGI_ADAPTER_DESC* a_pDesc) override
	{
		*a_pDesc = m_rData.m_oDesc;
		return S_OK;
	}
	HRESULT EnumOutputs(UINT a_uiOutput, IDXGIOutput** a_ppOutput) override
	{
		*a_ppOutput = nullptr;
		if (a_uiOutput >= m_vecOutputs.size()) return DXGI_ERROR_NOT_FOUND;
		*a_ppOutput = m_vecOutputs[a_uiOutput];
		return S_OK;
	}
	HRESULT GetParent(IDXGIFactory1**) override { return E_NOTIMPL; }

	std::vector<FakeOutput*> m_vecOutputs;

private:
	const FakeAdapterData& m_rData;
};

class FakeFactory final : public IDXGIFactory1
{
public:
	ULONG AddRef() override { return 1; }
	ULONG Release() override { return 1; }
	HRESULT EnumAdapters1(UINT a_uiAdapter, IDXGIAdapter1** a_ppAdapter) override
	{
		*a_ppAdapter = nullptr;
		if (a_uiAdapter >= m_vecAdapters.size()) return DXGI_ERROR_NOT_FOUND;
		*a_ppAdapter = m_vecAdapters[a_uiAdapter];
		return S_OK;
	}
	HRESULT CreateSwapChain(IUnknown*, DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**) override { return E_NOTIMPL; }
	HRESULT MakeWindowAssociation(HWND, UINT) override { return S_OK; }

	std::vector<FakeAdapter*> m_vecAdapters;
};

// The override is a plain function with no argument for a fixture, so the current case's factory
// is passed through this pointer. SetUp sets it and TearDown clears it.
FakeFactory* s_pFactory = nullptr;
HRESULT CreateFakeFactory(IDXGIFactory1** a_ppFactory)
{
	*a_ppFactory = s_pFactory;
	return S_OK;
}
HRESULT FailFactory(IDXGIFactory1** a_ppFactory)
{
	*a_ppFactory = nullptr;
	return E_FAIL;
}

class TD3DAdapterEnumeration : public ::testing::Test
{
protected:
	// The desktop-mode lookup reads the monitor of an output from the video system.
	void SetUp() override
	{
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
		m_oLog.Clear();
		// The earlier creator is saved here and put back in TearDown, which also undoes an
		// override made inside a case.
		m_fnPreviousFactory = SetDXGIFactoryOverride(CreateFakeFactory);
		s_pFactory = &m_oFactory;
		m_pRender = new TRenderDX11();
	}
	void TearDown() override
	{
		// The renderer goes before the fakes, so nothing it does while being destroyed can reach a
		// deleted adapter.
		delete m_pRender;
		SetDXGIFactoryOverride(m_fnPreviousFactory);
		for (FakeAdapter* pAdapter : m_oFactory.m_vecAdapters) delete pAdapter;
		s_pFactory = nullptr;
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	void AddAdapter(const FakeAdapterData& a_rData)
	{
		// FakeAdapter and its outputs keep references into the stored copy. A list leaves its
		// elements in place as it grows, whereas a vector could move them and leave earlier
		// adapters with dangling references.
		m_lstData.push_back(a_rData);
		m_oFactory.m_vecAdapters.push_back(new FakeAdapter(m_lstData.back()));
	}

	TD3DAdapter* Adapter(int a_iIndex)
	{
		// Walks the linked list without looking for its end, so a_iIndex must be below the count;
		// the cases assert the count first.
		TRenderAdapter* pAdapter = m_pRender->GetAdapterList().Head().Get();
		for (int i = 0; i < a_iIndex; i++) pAdapter = pAdapter->Next();
		return static_cast<TD3DAdapter*>(pAdapter);
	}

	static std::vector<TD3DAdapter::Mode*> Modes(TD3DAdapter* a_pAdapter)
	{
		// Copies the list into a vector for indexing. The modes stay with the adapter, so do not
		// keep these pointers across another EnumerateModes, which replaces the modes.
		std::vector<TD3DAdapter::Mode*> vecModes;
		for (auto it = a_pAdapter->GetModeList().Begin(); it != a_pAdapter->GetModeList().End(); ++it)
			vecModes.push_back(static_cast<TD3DAdapter::Mode*>(it.Get()));
		return vecModes;
	}

	bool Logged(const std::string& a_strText) const
	{
		for (const std::string& rLine : m_oLog.Messages())
			if (rLine.find(a_strText) != std::string::npos) return true;
		return false;
	}

	FakeFactory m_oFactory;
	std::list<FakeAdapterData> m_lstData;
	TRenderDX11* m_pRender = nullptr;
	VarenTest::LogCapture m_oLog;
	DXGIFactoryCreator m_fnPreviousFactory = nullptr;
};

DXGI_ADAPTER_DESC AdapterDesc(const char16_t* a_szName)
{
	DXGI_ADAPTER_DESC oDesc = {};
	for (int i = 0; a_szName[i] != 0; i++) oDesc.Description[i] = a_szName[i];
	oDesc.VendorId = 0x10DE;
	oDesc.DeviceId = 0x1234;
	oDesc.Revision = 7;
	// The cast comes first because 2048 * 1024 * 1024 is 2^31, one more than a 32-bit int can
	// hold.
	oDesc.DedicatedVideoMemory = SIZE_T(2048) * 1024 * 1024;
	// The low part is written first, then the high part. Their 16-bit halves, read from the high
	// part down, are 3, 4, 5 and 6, which the test expects as product, version, subversion and
	// build.
	oDesc.AdapterLuid = {0x00050006u, 0x00030004};
	return oDesc;
}

TEST_F(TD3DAdapterEnumeration, ModesOfEveryOutputInOrder)
{
	AddAdapter({AdapterDesc(u"Caf\u00e9 GPU \u0141"),
	            {{u"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {Mode(1280, 720, 60, 1), Mode(1920, 1080, 59940, 1000)}},
	             {u"\\\\.\\DISPLAY2", {1920, 0, 3200, 1024}, {Mode(1280, 1024, 75, 1)}}}});
	AddAdapter({AdapterDesc(u"Second"), {}});
	m_pRender->EnumerateAdapters();

	ASSERT_EQ(m_pRender->GetAdapterList().Count(), 2);
	TD3DAdapter* pAdapter = Adapter(0);
	EXPECT_EQ(pAdapter->GetAdapterIndex(), 0);
	EXPECT_EQ(Adapter(1)->GetAdapterIndex(), 1);
	// The expected text has each 16-bit character cut to its low byte: U+00E9 stays 0xE9, while
	// U+0141 becomes 0x41, the letter A.
	EXPECT_STREQ(pAdapter->GetDescription(), "Caf\xE9 GPU A");
	EXPECT_STREQ(pAdapter->GetDriver(), "");
	EXPECT_EQ(pAdapter->GetProductID(), 3u);
	EXPECT_EQ(pAdapter->GetVersion(), 4u);
	EXPECT_EQ(pAdapter->GetSubVersion(), 5u);
	EXPECT_EQ(pAdapter->GetBuild(), 6u);
	EXPECT_EQ(pAdapter->GetNumSupportedDevices(), 2);

	const std::vector<TD3DAdapter::Mode*> vecModes = Modes(pAdapter);
	ASSERT_EQ(vecModes.size(), 3u);
	// The mode index starts again at 0 for each output, so it takes the display index as well to
	// identify an entry: the third is display 1, mode 0.
	const int aModeIndex[] = {0, 1, 0};
	const int aDisplay[] = {0, 0, 1};
	const TUINT32 aWidth[] = {1280, 1920, 1280};
	const TUINT32 aRate[] = {60, 60, 75};
	for (size_t i = 0; i < vecModes.size(); i++)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(vecModes[i]->GetAdapter(), pAdapter);
		EXPECT_EQ(vecModes[i]->GetModeIndex(), aModeIndex[i]);
		EXPECT_EQ(vecModes[i]->GetDisplayIndex(), aDisplay[i]);
		EXPECT_EQ(vecModes[i]->GetWidth(), aWidth[i]);
		EXPECT_EQ(vecModes[i]->GetRefreshRate(), aRate[i]);
		EXPECT_TRUE(vecModes[i]->Is32Bit());
		EXPECT_FALSE(vecModes[i]->Is16Bit());
	}
	EXPECT_EQ(vecModes[2]->GetOutputDescription().DesktopCoordinates.left, 1920);

	// The desktop mode is the first monitor's answer.
	const TD3DAdapter::Mode& rDesktop = pAdapter->GetDesktopMode();
	EXPECT_EQ(rDesktop.GetAdapter(), pAdapter);
	EXPECT_EQ(rDesktop.GetDescription().Scaling, DXGI_MODE_SCALING(1));
	EXPECT_EQ(rDesktop.GetWidth(), 1280u);
	EXPECT_EQ(rDesktop.GetDisplayIndex(), 0);
	EXPECT_TRUE(Modes(Adapter(1)).empty());
	EXPECT_EQ(Adapter(1)->GetDesktopMode().GetWidth(), 0u);

	EXPECT_TRUE(Logged("Adapter: Caf\xE9 GPU A"));
	// The log prints the ids in decimal: 0x10DE is 4318 and 0x1234 is 4660.
	EXPECT_TRUE(Logged("Vendor: 4318, Device: 4660 Revision: 7"));
	EXPECT_TRUE(Logged("DedicatedVideoMemory : 2048.00 MB"));
	EXPECT_TRUE(Logged("SharedSystemMemory   : 0.00 MB"));
	// The size comes from the desktop rectangle: 3200 - 1920 = 1280 wide and 1024 - 0 = 1024 high.
	EXPECT_TRUE(Logged("Display[1]: \\\\.\\DISPLAY2 (1280x1024)"));
}

TEST_F(TD3DAdapterEnumeration, DesktopModeComesFromTheFirstOutputWithModes)
{
	AddAdapter({AdapterDesc(u"GPU"),
	            {{u"EMPTY", {0, 0, 800, 600}, {}}, {u"SECOND", {0, 0, 1024, 768}, {Mode(1024, 768, 60, 1)}}}});
	m_pRender->EnumerateAdapters();
	ASSERT_EQ(m_pRender->GetAdapterList().Count(), 1);
	TD3DAdapter* pAdapter = Adapter(0);
	ASSERT_EQ(Modes(pAdapter).size(), 1u);
	EXPECT_EQ(Modes(pAdapter)[0]->GetDisplayIndex(), 1);
	EXPECT_EQ(pAdapter->GetDesktopMode().GetDescription().Scaling, DXGI_MODE_SCALING(2));
	EXPECT_EQ(pAdapter->GetDesktopMode().GetDisplayIndex(), 1);
	// The output without modes was never asked for its desktop mode.
	EXPECT_TRUE(m_oFactory.m_vecAdapters[0]->m_vecOutputs[0]->m_vecRequests.empty());
	ASSERT_EQ(m_oFactory.m_vecAdapters[0]->m_vecOutputs[1]->m_vecRequests.size(), 1u);
	EXPECT_EQ(m_oFactory.m_vecAdapters[0]->m_vecOutputs[1]->m_vecRequests[0].Format, DXGI_FORMAT_R8G8B8A8_UNORM);

	// Enumerating again replaces the modes.
	pAdapter->EnumerateModes(m_pRender, m_oFactory.m_vecAdapters[0]);
	// Appending to the old list would give 2.
	EXPECT_EQ(Modes(pAdapter).size(), 1u);
}

TEST_F(TD3DAdapterEnumeration, FailedFactoryLeavesTheListEmpty)
{
	SetDXGIFactoryOverride(FailFactory);
	m_pRender->EnumerateAdapters();
	EXPECT_TRUE(m_pRender->GetAdapterList().IsEmpty());
}

TEST_F(TD3DAdapterEnumeration, DestroyAdaptersEmptiesTheList)
{
	AddAdapter({AdapterDesc(u"GPU"), {{u"ONE", {0, 0, 640, 480}, {Mode(640, 480, 60, 1)}}}});
	m_pRender->EnumerateAdapters();
	m_pRender->DestroyAdapters();
	EXPECT_TRUE(m_pRender->GetAdapterList().IsEmpty());
}

TEST(TD3DAdapterMode, RefreshRateColourDepthAndDevices)
{
	// Rates round to the nearest whole number: 60000 / 1001 is about 59.94 and gives 60, 143999 /
	// 1000 gives 144 and 1 / 3 gives 0. The 0 / 0 row requires a zero denominator to yield 0
	// rather than a division.
	const struct
	{
		UINT m_uiNumerator;
		UINT m_uiDenominator;
		TUINT32 m_uiRate;
	} aRates[] = {{59940, 1000, 60}, {60000, 1001, 60}, {75, 1, 75}, {0, 0, 0}, {1, 3, 0}, {143999, 1000, 144}};
	TD3DAdapter oAdapter;
	TD3DAdapter::Mode oMode;
	DXGI_OUTPUT_DESC oOutput = {};
	for (const auto& rRate : aRates)
	{
		oMode.Set(&oAdapter, 0, Mode(640, 480, rRate.m_uiNumerator, rRate.m_uiDenominator), 0, oOutput);
		EXPECT_EQ(oMode.GetRefreshRate(), rRate.m_uiRate) << rRate.m_uiNumerator << "/" << rRate.m_uiDenominator;
	}

	DXGI_MODE_DESC oDesc = Mode(640, 480, 60, 1);
	// The two flags are not opposites: B8G8R8A8 counts as neither 32-bit nor 16-bit, while
	// B8G8R8X8 counts as 32-bit.
	const struct
	{
		DXGI_FORMAT m_eFormat;
		bool m_b32;
		bool m_b16;
	} aFormats[] = {{DXGI_FORMAT_R8G8B8A8_UNORM, true, false}, {DXGI_FORMAT_B8G8R8X8_UNORM, true, false},
	                {DXGI_FORMAT_B8G8R8A8_UNORM, false, false}, {DXGI_FORMAT_B5G6R5_UNORM, false, true},
	                {DXGI_FORMAT_B5G5R5A1_UNORM, false, true}, {DXGI_FORMAT_B4G4R4A4_UNORM, false, true}};
	for (const auto& rFormat : aFormats)
	{
		oDesc.Format = rFormat.m_eFormat;
		oMode.Set(&oAdapter, 0, oDesc, 0, oOutput);
		EXPECT_EQ(oMode.Is32Bit(), rFormat.m_b32) << rFormat.m_eFormat;
		EXPECT_EQ(oMode.Is16Bit(), rFormat.m_b16) << rFormat.m_eFormat;
	}

	EXPECT_STREQ(oMode.GetDevice(0)->GetTypeName(), "HAL");
	EXPECT_STREQ(oMode.GetDevice(1)->GetTypeName(), "REF");
	EXPECT_EQ(oMode.GetDevice(1)->GetMode(), &oMode);
	EXPECT_FALSE(oMode.GetDevice(0)->SupportsWindowed());
	// The capture has to exist before the out-of-range calls, so that their failed assertions are
	// recorded. Saw is given the asserted expression as text, spacing included.
	AssertCapture oCapture;
	EXPECT_EQ(oMode.GetDevice(2), nullptr);
	EXPECT_EQ(oMode.GetDevice(-1), nullptr);
	EXPECT_TRUE(oCapture.Saw("( a_iDevice >= 0 ) && ( a_iDevice < NUMSUPPORTEDDEVICES )"));
	// Index 5 lies outside the depth-stencil formats, so the call is expected to assert and still
	// return false.
	EXPECT_FALSE(oMode.GetDevice(0)->IsDepthStencilFormatSupported(5));
	EXPECT_TRUE(oCapture.Saw("( TINT( a_iIndex ) >= 0 ) && ( TINT( a_iIndex ) < TRender::DEPTHSTENCILFORMAT_NUMOF )"));
}

TEST(TD3DAdapterMode, DesktopRequestTreatsFrequencyOneAsDefault)
{
	// A Windows display frequency of 0 or 1 means the hardware default, so both must become 0 / 0,
	// which leaves the rate open in the request. The rows from 2 upwards expect the frequency over
	// 1.
	const struct
	{
		DWORD m_uiFrequency;
		UINT m_uiNumerator;
		UINT m_uiDenominator;
	} aCases[] = {{0, 0, 0}, {1, 0, 0}, {2, 2, 1}, {60, 60, 1}};
	for (const auto& rCase : aCases)
	{
		DEVMODEA oSettings = {};
		oSettings.dmPelsWidth = 2560;
		oSettings.dmPelsHeight = 1440;
		oSettings.dmDisplayFrequency = rCase.m_uiFrequency;
		const DXGI_MODE_DESC oRequest = TD3DAdapter::MakeDesktopModeRequest(oSettings);
		EXPECT_EQ(oRequest.Width, 2560u);
		EXPECT_EQ(oRequest.Height, 1440u);
		EXPECT_EQ(oRequest.RefreshRate.Numerator, rCase.m_uiNumerator) << rCase.m_uiFrequency;
		EXPECT_EQ(oRequest.RefreshRate.Denominator, rCase.m_uiDenominator) << rCase.m_uiFrequency;
		EXPECT_EQ(oRequest.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
		EXPECT_EQ(oRequest.Scaling, DXGI_MODE_SCALING_UNSPECIFIED);
	}
}

} // namespace
} // namespace VarenTest
