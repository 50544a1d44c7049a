// libFuzzer target: FX break-point containers ("FXBreakPoints.vrb", symbol "Main") bound by the
// break-point component, as the record of the model "flag" (the sample data's), to a skinned model
// made once ("hero.txs": sequences "Idle" and "Walk", bones Bone0-2) and updated over a second of animation at two speeds. Each input is the
// container, served as the entity data's break-point file; the other entity-data files are
// absent. The container lies in the low arena, so a read outside it is caught.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Render/TSkeletonInstance.h"
#include "game/Animation/AVarenAnimInterface2.h"
#include "game/Entities/AEntityData.h"
#include "game/Entities/AFXBreakpointComponent.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "tests/fuzz/FuzzContainers.h"
#include "tests/fuzz/FuzzSetup.h"
#include "tests/game/Render/GameRenderTestSupport.h"

using namespace Varen;

namespace {

constexpr int FRAMES = 60;
constexpr float FRAME_TIME = 1.0f / 60.0f;

struct Fixture
{
	GameRenderTest::TestRender m_oRender;
	GameRenderTest::NullSkinShader m_oSkinShader;
	GameRenderTest::MemoryContainers m_oContainers;
	AModelFactory* m_pFactory = nullptr;
	AModelInstance2* m_pModel = nullptr;
};

Fixture* s_pFixture = nullptr;
std::vector<uint8_t>* s_pInput = nullptr;

// Serves the input as the break-point file; the other entity-data files do not exist.
TINT ReadInput(TVRB& a_rVRB, const TCHAR* a_szFileName)
{
	if (std::strcmp(a_szFileName, AEntityData::GetFileName(AEntityData::FILE_FXBreakPoints)) != 0) return TVRB::ERROR_CANNOTOPEN;
	return a_rVRB.LoadFromFile(VarenFuzz::Files().Wrap(*s_pInput));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	if (VarenFuzz::Start() != 0) return 1;
	s_pFixture = new Fixture;
	if (!s_pFixture->m_oRender.Create()) return 1;
	if (s_pFixture->m_oContainers.LoadAndInit(GameRenderTest::WriteSkeletonModel("hero.txs", 2, 2)) == nullptr) return 1;
	s_pFixture->m_pFactory = new AModelFactory();
	s_pFixture->m_pModel = s_pFixture->m_pFactory->CreateInstance("hero.txs", TFALSE, TTRUE);
	if (s_pFixture->m_pModel == nullptr || s_pFixture->m_pModel->GetAnimInterface() == nullptr) return 1;
	TVRB::SetReadFunc(&ReadInput);
	TVRB::SetDefaultMemoryFunctions(&VarenFuzz::ContainerAllocate, &VarenTest::ArenaFree, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	std::vector<uint8_t> vecInput(a_pData, a_pData + a_uiSize);
	s_pInput = &vecInput;
	AEntityData oData;
	oData.Load();
	if (AFXBreakpointComponent* pComponent = AFXBreakpointComponent::Create("flag", nullptr, s_pFixture->m_pModel)) {
		TSkeletonInstance* pSkeleton = s_pFixture->m_pModel->GetAnimInterface()->GetSkeletonInstance();
		for (int iSequence = 0; iSequence < 2; iSequence++) {
			TAnimation* pAnimation = pSkeleton->AddAnimation(iSequence, 1.0f, 0.0f);
			pAnimation->SetSpeed(float(iSequence + 1));
			for (int i = 0; i < FRAMES; i++) {
				pAnimation->SetTime(FRAME_TIME * float(i));
				pComponent->OnUpdate(FRAME_TIME);
			}
			pSkeleton->RemoveAnimation(pAnimation, 0.0f);
			pComponent->OnUpdate(FRAME_TIME);
		}
		pComponent->SetEnabled(TFALSE);
		pComponent->OnReset();
		delete pComponent;
	}
	oData.Unload();
	s_pInput = nullptr;
	return 0;
}
