#pragma once
// A square depth-stencil target for drawing tests.

#include "platform/d3d11/D3D11.h"

namespace VarenTest {

// 24-bit depth and 8-bit stencil, a_uiSize on a side; null when the device refuses.
inline D3D11::ID3D11DepthStencilView* CreateDepthStencilView(D3D11::ID3D11Device* a_pDevice, D3D11::UINT a_uiSize)
{
	D3D11::D3D11_TEXTURE2D_DESC oDesc = {};
	oDesc.Width = a_uiSize;
	oDesc.Height = a_uiSize;
	oDesc.MipLevels = 1;
	oDesc.ArraySize = 1;
	oDesc.Format = D3D11::DXGI_FORMAT_R24G8_TYPELESS;
	oDesc.SampleDesc.Count = 1;
	oDesc.Usage = D3D11::D3D11_USAGE_DEFAULT;
	oDesc.BindFlags = D3D11::D3D11_BIND_DEPTH_STENCIL;
	D3D11::ID3D11Texture2D* pTexture = nullptr;
	if (FAILED(a_pDevice->CreateTexture2D(&oDesc, nullptr, &pTexture))) return nullptr;
	D3D11::D3D11_DEPTH_STENCIL_VIEW_DESC oViewDesc = {};
	oViewDesc.Format = D3D11::DXGI_FORMAT_D24_UNORM_S8_UINT;
	oViewDesc.ViewDimension = D3D11::D3D11_DSV_DIMENSION_TEXTURE2D;
	D3D11::ID3D11DepthStencilView* pView = nullptr;
	if (FAILED(a_pDevice->CreateDepthStencilView(pTexture, &oViewDesc, &pView))) pView = nullptr;
	pTexture->Release();
	return pView;
}

} // namespace VarenTest
