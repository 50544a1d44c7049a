/*
 * Builds and tears down the world the composition tests run in, and drives asset streaming by hand
 * so that loads complete inside a test. Play chains the steps: write a container, load it, bind an
 * instance and start it.
 */
#include "tests/game/FXComposition/FXTestSupport.h"

#include <chrono>
#include <thread>

#include "game/Console/AConsoleVariables.h"

using namespace Varen;

namespace GameRenderTest {

void FXFixture::SetUp()
{
	RenderFixture::SetUp();
	MakeModel("box.txs", 1);
	ASSERT_NE(m_oContainers.LoadAndInit(WriteSkeletonModel("hero.txs", 2, 2)), nullptr);
	m_pSpark = m_oEffects.Add("spark");
	m_pSmoke = m_oEffects.Add("smoke");
	m_pFactory = new AModelFactory();
	m_pManager = new AFXCompositionManager();
	m_pStreaming = new AAssetStreaming();
}

void FXFixture::TearDown()
{
	g_oParticlesEnable.SetBool(TTRUE);
	g_oFXCompositionEnable.SetBool(TTRUE);
	// Instances go before the manager that tracks them and the factory that holds their models.
	m_vecInstances.clear();
	delete m_pManager;
	delete m_pStreaming;
	delete m_pFactory;
	RenderFixture::TearDown();
}

bool FXFixture::Pump(const std::function<bool()>& a_fnDone)
{
	// Sleeps 1 ms between up to 5000 tries, so a stuck load fails after about five seconds or
	// more.
	for (int i = 0; i < 5000; i++) {
		m_pStreaming->Update(0.0f);
		if (a_fnDone()) return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return false;
}

bool FXFixture::LoadFX(const std::vector<uint8_t>& a_rBytes)
{
	m_oContainers.Add(FX_PATH, a_rBytes);
	if (!m_pManager->Load(FX_PATH)) return false;
	return Pump([this]() { return m_pManager->PollLoad(); });
}

AFXCompositionInstance* FXFixture::NewInstance()
{
	// Each instance has its own allocation, so returned pointers stay valid when the vector grows.
	m_vecInstances.push_back(std::make_unique<AFXCompositionInstance>());
	return m_vecInstances.back().get();
}

AFXCompositionInstance* FXFixture::Play(const std::vector<FXCommand>& a_vecCommands, const TMatrix44& a_rMatrix)
{
	VarenFormats::FXDataWriter oWriter;
	oWriter.Add({"test", {"box.vrb", "data/hero.vrb"}, {"spark", "smoke"}, a_vecCommands});
	if (!LoadFX(oWriter.Finish())) return nullptr;
	AFXCompositionInstance* pInstance = NewInstance();
	if (!pInstance->Create("test")) return nullptr;
	pInstance->Start(a_rMatrix);
	return pInstance;
}

} // namespace GameRenderTest
