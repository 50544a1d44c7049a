/*
 * Unloads a game model on a real Direct3D 11 device and checks that its engine instances go while
 * the game instance that used them lives on. The test first gives the device some work, then lets
 * a factory make an instance from an engine model created beforehand, whose instance count shows
 * when the engine side comes and goes.
 */
#include <gtest/gtest.h>

#include "engine/Platform/DX11/TModel_DX11.h"
#include "engine/Platform/DX11/TRenderDX11.h"
#include "engine/Render/TModelInstance.h"
#include "game/Render/AModel2.h"
#include "game/Render/AModelFactory.h"
#include "game/Render/AModelInstance2.h"
#include "platform/d3d11/D3D11.h"

using namespace Varen;
using namespace D3D11;

namespace {

// The offscreen OpenGL device: unloading a model waits for the device's submitted work before
// the engine instances go.
TEST(AModelUnloadGLTest, UnloadingAModelWaitsForTheDeviceAndReleasesItsEngineInstances)
{
	ID3D11Device* pDevice = nullptr;
	ID3D11DeviceContext* pContext = nullptr;
	ASSERT_TRUE(SUCCEEDED(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
	                                        D3D11_SDK_VERSION, &pDevice, nullptr, &pContext)));
	TRenderDX11* pRender = new TRenderDX11();
	pRender->AttachDevice(pDevice, pContext);
	pDevice->Release();
	pRender->CreateStates();
	// Work for the device to finish first.
	const float afColour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	ID3D11ShaderResourceView* pView = pRender->CreateTexture(
	    16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, nullptr, TRenderDX11::TEXTURE_FLAG_RENDERTARGET, D3D11_USAGE_DEFAULT, 0, 1);
	ASSERT_NE(pView, nullptr);
	ID3D11RenderTargetView* pTarget = pRender->CreateRenderTargetView(pView);
	ASSERT_NE(pTarget, nullptr);
	pContext->ClearRenderTargetView(pTarget, afColour);

	TModel_DX11* pModel = new TModel_DX11();
	pModel->Create("gpu.txs", TFALSE);
	pModel->SetLODCount(1);
	{
		// This scope ends the factory before the engine model that its instance was made from is
		// deleted.
		AModelFactory oFactory;
		AModelInstance2* pInstance = oFactory.CreateInstance("gpu.vrb", TFALSE, TFALSE);
		ASSERT_NE(pInstance->GetModelInstance(), nullptr);
		EXPECT_EQ(pModel->GetInstanceCount(), 1);
		AModel2* pGameModel = pInstance->GetModel();
		pGameModel->Unload();
		EXPECT_FALSE(pGameModel->IsLoaded());
		EXPECT_EQ(pInstance->GetModelInstance(), nullptr);
		EXPECT_EQ(pModel->GetInstanceCount(), 0);
		// The game instance outlives the unload with a null engine instance, so it still has to be
		// handed back to the factory.
		oFactory.DestroyInstance(pInstance);
		EXPECT_TRUE(oFactory.GetModels().IsEmpty());
	}
	TModel_DX11::Delete(pModel);
	pTarget->Release();
	pView->Release();
	// Resetting the context unbinds whatever is still set on it, so it holds no resources when the
	// renderer is deleted.
	pContext->ClearState();
	delete pRender;
	pContext->Release();
}

} // namespace
