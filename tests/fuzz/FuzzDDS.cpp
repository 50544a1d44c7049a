// libFuzzer target: the DDS reader over arbitrary bytes, into the layer's texture description
// without a device, with no size limit and with a small one. A description it accepts must
// be consistent and every level it describes must lie inside the file; the levels are read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "platform/d3d11/D3D11TextureLoader.h"

using namespace D3D11;

namespace {

volatile TUINT8 s_uiSink;

void Check(const TUINT8* a_pData, size_t a_uiSize, const DDSImage& a_rImage)
{
	const D3D11_TEXTURE2D_DESC& rDesc = a_rImage.m_oDesc;
	if (rDesc.Width == 0 || rDesc.Height == 0 || rDesc.MipLevels == 0 || rDesc.MipLevels > DDS_MAX_LEVELS ||
	    rDesc.ArraySize != 1)
		abort();
	for (UINT uiLevel = 0; uiLevel < rDesc.MipLevels; uiLevel++) {
		const D3D11_SUBRESOURCE_DATA& rLevel = a_rImage.m_aLevels[uiLevel];
		const TUINT8* pLevel = static_cast<const TUINT8*>(rLevel.pSysMem);
		if (pLevel < a_pData || pLevel > a_pData + a_uiSize ||
		    rLevel.SysMemSlicePitch > size_t(a_pData + a_uiSize - pLevel) || rLevel.SysMemPitch == 0 ||
		    rLevel.SysMemSlicePitch % rLevel.SysMemPitch != 0)
			abort();
		TUINT8 uiSum = 0;
		for (UINT i = 0; i < rLevel.SysMemSlicePitch; i++)
			uiSum += pLevel[i];
		s_uiSink = uiSum;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_uiSize)
{
	for (SIZE_T uiMaxSize : {SIZE_T(0), SIZE_T(4)}) {
		DDSImage oImage;
		if (SUCCEEDED(DecodeDDS(a_pData, a_uiSize, uiMaxSize, oImage)))
			Check(a_pData, a_uiSize, oImage);
	}
	return 0;
}
