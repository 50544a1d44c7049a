#pragma once
// The FX composition fixture: a plain model "box" and a skinned "hero" (bones Bone0-2), the
// particle effects "spark" and "smoke", the model factory, the FX composition manager and
// asset streaming; FX containers are written by the tools' writer and streamed in by name.

#include <functional>
#include <memory>
#include <vector>

#include "game/FXComposition/AFXCompositionInstance.h"
#include "game/FXComposition/AFXCompositionManager.h"
#include "game/IO/AAssetStreaming.h"
#include "game/Render/AModelFactory.h"
#include "tests/game/Render/GameRenderTestSupport.h"
#include "tools/formats/FXDataWriter.h"

namespace GameRenderTest {

using FXCommand = VarenFormats::FXDataWriter::Command;
using FXComposition = VarenFormats::FXDataWriter::Composition;

inline uint32_t F(float a_fValue)
{
	return VarenFormats::FXDataWriter::Float(a_fValue);
}

inline uint32_t I(int32_t a_iValue)
{
	return uint32_t(a_iValue);
}

inline FXCommand Cmd(float a_fStart, int a_iKind, std::vector<uint32_t> a_vecParams, uint8_t a_uiFlags = 0,
                     int a_iBoneParam = -1, const char* a_szBone = "")
{
	return FXCommand{a_fStart, int16_t(a_iKind), a_uiFlags, std::move(a_vecParams), a_iBoneParam, a_szBone};
}

class FXFixture : public RenderFixture
{
protected:
	static constexpr const char* FX_PATH = "data/test/fxdata.vrb";

	void SetUp() override;
	void TearDown() override;

	// Streams the container in through the manager; false when the load does not complete.
	bool LoadFX(const std::vector<uint8_t>& a_rBytes);
	// Updates asset streaming until the condition holds (bounded).
	bool Pump(const std::function<bool()>& a_fnDone);
	// Writes and loads one composition (models "box.vrb" and "hero.vrb", particles "spark" and
	// "smoke" unless given), binds a new instance to it and starts it at a_rMatrix.
	AFXCompositionInstance* Play(const std::vector<FXCommand>& a_vecCommands, const Varen::TMatrix44& a_rMatrix);
	AFXCompositionInstance* NewInstance();

	NullSkinShader m_oSkinShader;
	MemoryContainers m_oContainers;
	TestEffects m_oEffects;
	Varen::TParticleEffect* m_pSpark = nullptr;
	Varen::TParticleEffect* m_pSmoke = nullptr;
	AModelFactory* m_pFactory = nullptr;
	AFXCompositionManager* m_pManager = nullptr;
	AAssetStreaming* m_pStreaming = nullptr;
	std::vector<std::unique_ptr<AFXCompositionInstance>> m_vecInstances;
};

} // namespace GameRenderTest
